// The login dialog offscreen on the fixture: the data sources of a test odbc.ini, typing
// login and password, connecting, remembering, a wrong password, trusted data sources,
// presets, its picture; the list fillers and the allowed drivers.
#include "TestDataSources.h"

#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>

#include <odbc/ConnectAttributes.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <testing/Typing.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// InitWaypoint appends to the process's search list: each test starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

using testsupport::ModalDriver;

// Copies the texts in list order, so that a test compares content and order in one step.
QStringList Entries(const QComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries.push_back(box.itemText(i));
    return entries;
}

// Gives each test the test data sources, the drivers allowed by default, a closed database and a
// count of requests to end the program.
class LoginDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare Russian captions and messages, so the language is set before a dialog
        // is built.
        ASSERT_TRUE(ui::SetUiLanguage(ui::Language::Russian));
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        testdata::WriteTestDataSources();
        // Replaces the ending of the program by a counter. The function holds this fixture's
        // address, so TearDown must put the previous one back before the fixture goes.
        m_previousEnd = quordata::SetEndProgramFunction([this] { ++m_endings; });
    }
    void TearDown() override { quordata::SetEndProgramFunction(m_previousEnd); }

    static QString Login() { return ui::ToQString(testsupport::TestDatabaseLogin()); }
    static QString Password() { return ui::ToQString(testsupport::TestDatabasePassword()); }

    // Types into an edit as the user does: focus, select what is there, type.
    static void Type(QLineEdit& edit, const QString& text)
    {
        // Selecting first makes the typed text replace the old one; otherwise it would be added to
        // it.
        edit.setFocus();
        edit.selectAll();
        testsupport::TypeText(edit, text);
    }

    // Asks the server under which name this very connection is registered, which shows that the
    // name given to the login reached it.
    std::string ApplicationName(CDatabaseEx& db)
    {
        return testsupport::QueryValue(db, "SELECT application_name FROM pg_stat_activity "
                                           "WHERE pid = pg_backend_pid()",
                                       odbc::TextDialect::Native);
    }

    // DoModal and message boxes block until they are answered, so each test registers its handlers
    // before the call that opens the window.
    ModalDriver m_driver;
    // The dialogs get the pointers of Names(). As a member, the list outlives the dialogs of a
    // test.
    quordata::LoginDrivers m_drivers;
    CDatabaseEx m_db;
    quordata::EndProgramFunction m_previousEnd;
    // A refused login must leave this at 0: it is reported to the user and does not end the
    // program.
    int m_endings = 0;
};

TEST_F(LoginDialog, ListsTheDataSourcesOfTheAllowedDrivers)
{
    CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    // The icon is loaded before DoModal, and the shown window must carry it.
    const ui::ResourceModule program("program", QStringLiteral(":/logintest"));
    dialog.LoadIconDlg(&program, 1007);
    EXPECT_FALSE(dialog.m_hIcon.isNull());
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        EXPECT_FALSE(shown.windowIcon().isNull());
        // The third data source, Elsewhere, belongs to a MySQL driver, which is not among the
        // allowed ones, so it is left out.
        EXPECT_EQ(Entries(*shown.m_cbDSN), QStringList({QStringLiteral("QuorTest"),
                                                        QStringLiteral("Trusted")}));
        EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("QuorTest"));
        EXPECT_TRUE(shown.m_cbDSN->isEnabled());
        // A data source is selected already, but with no login typed OK stays disabled.
        EXPECT_FALSE(shown.m_btnOK->isEnabled());
        EXPECT_EQ(shown.m_editPassword->echoMode(), QLineEdit::Password);
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancelling writes nothing to the section: the read falls back to its default, "none".
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "DSN", "none"), "none");
}

TEST_F(LoginDialog, ConnectsAndRemembersTheDataSourceAndLogin)
{
    {
        // The block ends this dialog before the second one is built, so what the second shows can
        // come only from the profile.
        CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
        // With this call OK connects the given database itself, and the dialog closes only when
        // that succeeds. The second argument becomes the application name.
        dialog.ConnectOnOK(&m_db, "QuorStudio", 0);
        m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
            Type(*shown.m_editUser, Login());
            EXPECT_TRUE(shown.m_btnOK->isEnabled());
            Type(*shown.m_editPassword, Password());
            shown.m_btnOK->click();
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        std::string connect;
        dialog.GetConnectStr(connect);
        std::string password;
        // Read through the attribute parser, because a value with special characters stands quoted
        // in the string.
        EXPECT_TRUE(odbc::ConnectAttributes(connect).Get("PWD", password));
        EXPECT_EQ(password, testsupport::TestDatabasePassword());
    }
    // The database belongs to the fixture and stays open after the dialog is gone.
    ASSERT_TRUE(m_db.IsOpen());
    EXPECT_EQ(m_db.GetSuser_sname(), testsupport::TestDatabaseLogin());
    EXPECT_EQ(ApplicationName(m_db), "QuorStudio");
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "UID", ""), testsupport::TestDatabaseLogin());
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "DSN", ""), "QuorTest");
    // Login and data source are remembered, the password is not: the default comes back.
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "PWD", "none"), "none");

    // The constructor already reads the remembered values, so the members are filled before the
    // dialog is shown.
    CLoginDlg again(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    EXPECT_EQ(again.m_strUser, testsupport::TestDatabaseLogin());
    EXPECT_EQ(again.m_strDSN, "QuorTest");
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        EXPECT_EQ(shown.m_editUser->text(), Login());
        EXPECT_EQ(shown.m_editPassword->text(), QString());
        EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("QuorTest"));
        // The remembered login is enough to enable OK, even with an empty password.
        EXPECT_TRUE(shown.m_btnOK->isEnabled());
        // Escape pressed inside an edit must still cancel the dialog.
        QTest::keyClick(shown.m_editUser, Qt::Key_Escape);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(LoginDialog, AWrongPasswordIsShownAndTheDialogStays)
{
    CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    dialog.ConnectOnOK(&m_db, nullptr, 0);
    m_driver.HandleDialog<CLoginDlg>([this](CLoginDlg& shown) {
        Type(*shown.m_editUser, Login());
        Type(*shown.m_editPassword, QStringLiteral("неверный"));
        // Registered before the click: the box opens inside click(), which returns only after the
        // answer.
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            // The server's text, in whichever language it speaks, names the login.
            EXPECT_NE(request.text.find("\"" + testsupport::TestDatabaseLogin() + "\""),
                      std::string::npos)
                << request.text;
            EXPECT_EQ(request.icon, ui::MessageIcon::Stop);
        });
        shown.m_btnOK->click();
        // The handler is still running within DoModal here, so the state after a refusal can be
        // checked while the dialog is up.
        EXPECT_TRUE(shown.isVisible());
        EXPECT_FALSE(m_db.IsOpen());
        // A refused password counts as an ordinary error: no fatal message and no request to end
        // the program.
        EXPECT_FALSE(quordata::IsFatalErrorShown());
        EXPECT_EQ(m_endings, 0);
        // The refused password is selected, so typing replaces it.
        EXPECT_EQ(shown.m_editPassword->selectedText(), QStringLiteral("неверный"));
        // TypeText alone, without the selecting that Type does, so the text is right only if the
        // dialog has left the old password selected.
        testsupport::TypeText(*shown.m_editPassword, Password());
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(m_db.IsOpen());
    // One box for two attempts: the second connected without a message.
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
    // The login is kept once a later attempt succeeds, although the first one failed.
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "UID", ""), testsupport::TestDatabaseLogin());
}

// A driver may end a connect with "no data" and nothing to say (a prompt the user
// cancelled, where the driver has one): the dialog says that the connection is not open.
class SilentlyRefused : public CDatabaseEx
{
public:
    // Returns false without throwing, the one outcome in which the dialog has no error text to
    // pass on.
    bool OpenEx(const char*, std::uint32_t) override
    {
        ++attempts;
        return false;
    }
    int attempts = 0;
};

TEST_F(LoginDialog, AConnectEndedWithoutAnErrorIsShownAndTheDialogStays)
{
    // Declared before the dialog, which connects through its address, so it is destroyed after it.
    SilentlyRefused refused;
    CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    dialog.ConnectOnOK(&refused, nullptr, 0);
    m_driver.HandleDialog<CLoginDlg>([&](CLoginDlg& shown) {
        Type(*shown.m_editUser, Login());
        Type(*shown.m_editPassword, Password());
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text,
                      "Соединение не открыто: драйвер отказался соединяться, не назвав "
                      "причины.\nПроверьте источник данных, имя пользователя и пароль и "
                      "попробуйте ещё раз.");
            EXPECT_EQ(request.icon, ui::MessageIcon::Stop);
        });
        shown.m_btnOK->click();
        EXPECT_TRUE(shown.isVisible());
        // One click makes one attempt; the dialog does not try again by itself.
        EXPECT_EQ(refused.attempts, 1);
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
    // Values are remembered only after a successful OK, so the refused data source is not stored.
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "DSN", "none"), "none") << "nothing kept";
}

TEST_F(LoginDialog, ItsPictureAndRussianTexts)
{
    CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Соединение с сервером"));
        // The size in pixels pins the layout; a change of font or resource shows up here.
        EXPECT_EQ(shown.size(), QSize(375, 151));
        QStringList labels;
        // The label that carries a pixmap is the picture and is checked by size. The others are
        // collected as texts, where "&" marks the access key.
        for (const QLabel* label : shown.findChildren<QLabel*>())
            if (label->pixmap().isNull())
                labels.push_back(label->text());
            else
                EXPECT_EQ(label->pixmap().size(), QSize(96, 96));
        EXPECT_EQ(labels, QStringList({QStringLiteral("&DSN:"), QStringLiteral("&Имя:"),
                                       QStringLiteral("&Пароль:")}));
        EXPECT_EQ(shown.m_btnOK->text(), QStringLiteral("OK"));
        // The cancel button is looked up by its control id, hence the cast to read its caption.
        EXPECT_EQ(qobject_cast<QPushButton*>(shown.GetDlgItem(IDCANCEL))->text(),
                  QStringLiteral("Отмена"));
        Type(*shown.m_editUser, QStringLiteral("Иванов"));
        Type(*shown.m_editPassword, QStringLiteral("секрет"));
        // Saving does not create directories, so the path is made first; mkpath also succeeds when
        // it exists.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        // grab() renders the widget itself, so the picture needs no visible screen. The path is
        // joined from adjacent literals, so the macro must be a string literal.
        EXPECT_TRUE(shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/login-dialog.png")));
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(LoginDialog, TrustedDataSourcesNeedNoLogin)
{
    CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        // Typed before the switch, so that there is something to hide and to bring back.
        Type(*shown.m_editUser, QStringLiteral("Иванов"));
        Type(*shown.m_editPassword, QStringLiteral("пароль"));
        // The arrow key moves the selection from entry 0, QuorTest, to entry 1, Trusted, as a user
        // would do it.
        QTest::keyClick(shown.m_cbDSN, Qt::Key_Down);
        EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("Trusted"));
        EXPECT_FALSE(shown.m_editUser->isEnabled());
        EXPECT_FALSE(shown.m_editPassword->isEnabled());
        // The disabled edit shows a notice in place of the login. This text is not a user name and
        // must not get into the connect string.
        EXPECT_EQ(shown.m_editUser->text(), QStringLiteral("Аутентификация средствами ОС"));
        EXPECT_EQ(shown.m_editPassword->text(), QString());
        EXPECT_TRUE(shown.m_btnOK->isEnabled());
        // What was typed comes back with a data source of password login.
        QTest::keyClick(shown.m_cbDSN, Qt::Key_Up);
        EXPECT_TRUE(shown.m_editUser->isEnabled());
        EXPECT_EQ(shown.m_editUser->text(), QStringLiteral("Иванов"));
        EXPECT_EQ(shown.m_editPassword->text(), QStringLiteral("пароль"));
        // Switched to Trusted once more, so that OK is pressed while the typed login is hidden.
        QTest::keyClick(shown.m_cbDSN, Qt::Key_Down);
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    std::string connect;
    dialog.GetConnectStr(connect);
    // Neither "Иванов" nor the notice is passed on: both attributes are present and empty.
    EXPECT_EQ(connect, "DSN=Trusted;UID=;PWD=");
    // The login is stored as an empty value; a missing key would have given the default, "none".
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "UID", "none"), "");
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "DSN", ""), "Trusted");
}

TEST_F(LoginDialog, ARefusedTrustedLoginKeepsWhatWasTyped)
{
    CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    dialog.ConnectOnOK(&m_db, nullptr, 0);
    m_driver.HandleDialog<CLoginDlg>([this](CLoginDlg& shown) {
        Type(*shown.m_editUser, Login());
        Type(*shown.m_editPassword, Password());
        QTest::keyClick(shown.m_cbDSN, Qt::Key_Down);
        EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("Trusted"));
        // The server wants a password after all: its refusal is shown, the dialog stays.
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            // Only the presence of a text is checked, since its wording is the server's.
            EXPECT_FALSE(request.text.empty());
            EXPECT_EQ(request.icon, ui::MessageIcon::Stop);
        });
        shown.m_btnOK->click();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_FALSE(m_db.IsOpen());
        // Going back to the password login after the refusal must restore both typed values, so
        // the next click can connect with them.
        QTest::keyClick(shown.m_cbDSN, Qt::Key_Up);
        EXPECT_EQ(shown.m_editUser->text(), Login());
        EXPECT_EQ(shown.m_editPassword->text(), Password());
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(m_db.IsOpen());
    EXPECT_EQ(m_db.GetSuser_sname(), testsupport::TestDatabaseLogin());
    EXPECT_EQ(m_endings, 0);
}

TEST_F(LoginDialog, PresetLockedMissingAndExcludedDataSources)
{
    {
        CLoginDlg locked("u", "Trusted", true, nullptr, m_drivers.Names(), m_drivers.Count());
        m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
            EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("Trusted"));
            // A preset data source that exists and is locked can be seen but not changed.
            EXPECT_FALSE(shown.m_cbDSN->isEnabled());
            shown.reject();
        });
        EXPECT_EQ(locked.DoModal(), IDCANCEL);
    }
    {
        CLoginDlg missing("u", "Missing", true, nullptr, m_drivers.Names(), m_drivers.Count());
        // A preset that is not in the list is reported, the first entry is selected and the lock
        // is given up. Otherwise the user would be tied to a data source nobody asked for.
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Запрашиваемый DSN - \"Missing\" отсутствует!\n"
                                    "Выберите DSN из списка.");
            EXPECT_EQ(request.caption, "Предупреждение");
            EXPECT_EQ(request.icon, ui::MessageIcon::Information);
        });
        m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
            EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("QuorTest"));
            EXPECT_TRUE(shown.m_cbDSN->isEnabled());
            EXPECT_EQ(shown.m_editUser->text(), QStringLiteral("u"));
            shown.reject();
        });
        EXPECT_EQ(missing.DoModal(), IDCANCEL);
        // The string can be read after a cancel too. It names the data source that was selected,
        // not the missing one.
        std::string connect;
        missing.GetConnectStr(connect);
        EXPECT_EQ(connect, "DSN=QuorTest;UID=u;PWD=");
    }
    {
        // The remembered data source is the one left out: the first entry, no message.
        WritePrivateProfileStringPP("COMPARE", "DSN", "QuorTest");
        CLoginDlg excluded(nullptr, "COMPARE", m_drivers.Names(), m_drivers.Count(), true,
                           "QuorTest");
        // The section holds a data source, so the lock stands, even though that one is left out of
        // the list.
        EXPECT_TRUE(excluded.m_bLockDSN);
        m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
            EXPECT_EQ(Entries(*shown.m_cbDSN), QStringList{QStringLiteral("Trusted")});
            shown.reject();
        });
        EXPECT_EQ(excluded.DoModal(), IDCANCEL);
    }
    // A lock without a remembered data source is dropped.
    CLoginDlg unlocked(nullptr, "EMPTY", m_drivers.Names(), m_drivers.Count(), true);
    EXPECT_FALSE(unlocked.m_bLockDSN);
    // The same holds for the constructor with a preset: with no data source given there is nothing
    // to lock.
    CLoginDlg noDataSource("u", nullptr, true, nullptr, nullptr, 0);
    EXPECT_FALSE(noDataSource.m_bLockDSN);
}

// A null list means no filter. In a list, null entries are passed over and case is ignored, so
// "postgresql ansi" matches PostgreSQL ANSI.
TEST_F(LoginDialog, DriverListsFilterTheDataSources)
{
    struct Case
    {
        std::vector<const char*> drivers;
        // Tells a null list from an empty one, since the vector alone cannot express it.
        bool nullList;
        const char* entries;
    };
    const Case cases[] = {
        {{}, true, "Elsewhere,QuorTest,Trusted"},
        {{nullptr, "postgresql ansi"}, false, "QuorTest,Trusted"},
        {{"MySQL"}, false, "Elsewhere"},
        {{"SQL Server"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // This copy lives to the end of the pass, so the pointer array stays valid while the
        // dialog is shown.
        std::vector<const char*> drivers = c.drivers;
        CLoginDlg dialog("u", nullptr, false, nullptr, c.nullList ? nullptr : drivers.data(),
                         static_cast<std::int16_t>(drivers.size()));
        m_driver.HandleDialog<CLoginDlg>([&c](CLoginDlg& shown) {
            // The combo box is in alphabetical order: Elsewhere comes first here, though it is the
            // last one defined.
            EXPECT_EQ(Entries(*shown.m_cbDSN).join(QLatin1Char(',')),
                      QString::fromLatin1(c.entries));
            // The login "u" is preset, so only an empty list can keep OK disabled.
            EXPECT_EQ(shown.m_btnOK->isEnabled(), *c.entries != '\0');
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST_F(LoginDialog, PasswordsOfTheServersLength)
{
    CLoginDlg dialog(nullptr, "CONNECT", m_drivers.Names(), m_drivers.Count());
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        EXPECT_EQ(shown.m_editPassword->maxLength(), 128);
        EXPECT_EQ(shown.m_editUser->maxLength(), 32);
        // Two characters above the limit are typed; the edit drops them and keeps 128.
        Type(*shown.m_editPassword, QString(130, QLatin1Char('p')));
        EXPECT_EQ(shown.m_editPassword->text().size(), 128);
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(LoginDialog, ConnectStringsQuoteTheirValues)
{
    // The values hold the characters that have a meaning in a connect string. No window is shown;
    // only the building of the string is tested.
    CLoginDlg dialog("us;er", "Quor}Test", false, nullptr, nullptr, 0);
    dialog.m_strPassword = "a;b}c={d";
    std::string connect;
    dialog.GetConnectStr(connect);
    // A value with special characters is put in braces and each closing brace in it is doubled:
    // Quor}Test becomes {Quor}}Test}. An opening brace inside stays single.
    EXPECT_EQ(connect, "DSN={Quor}}Test};UID={us;er};PWD={a;b}}c={d}");
    dialog.GetODBCConnectStr(connect);
    EXPECT_EQ(connect, "ODBC;DSN={Quor}}Test};UID={us;er};PWD={a;b}}c={d}");
    std::string value;
    // Skips the five characters of "ODBC;" and reads the password back: the outer braces go and
    // the doubled one becomes single again.
    EXPECT_TRUE(GetPartOfString(connect.c_str() + 5, "PWD=", value));
    EXPECT_EQ(value, "a;b}c={d");
}

TEST_F(LoginDialog, OpenExLogonDlgAsksForTheLogin)
{
    const std::string login = testsupport::TestDatabaseLogin();
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        EXPECT_EQ(shown.m_editUser->text(), Login());
        // The last argument of the call below is true and locks the data source.
        EXPECT_FALSE(shown.m_cbDSN->isEnabled());
        Type(*shown.m_editPassword, Password());
        shown.m_btnOK->click();
    });
    // The call shows the dialog, connects this database and returns true only once it is open. The
    // third argument is the application name the server then reports.
    EXPECT_TRUE(m_db.OpenExLogonDlg("QuorTest", login.c_str(), "QuorHost", 0,
                                    m_drivers.Names(), m_drivers.Count(), true));
    ASSERT_TRUE(m_db.IsOpen());
    EXPECT_EQ(ApplicationName(m_db), "QuorHost");
    std::string password;
    // The password typed in the dialog can be read from the database object afterwards.
    m_db.GetPassword(password);
    EXPECT_EQ(password, testsupport::TestDatabasePassword());
    // Closed first, so that IsOpen() after the cancelled call tells something about that call.
    m_db.Close();

    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) { shown.reject(); });
    EXPECT_FALSE(m_db.OpenExLogonDlg("QuorTest", login.c_str(), nullptr, 0, m_drivers.Names(),
                                     m_drivers.Count(), false));
    EXPECT_FALSE(m_db.IsOpen());

    // A trusted data source is tried first; the server wants a password, so the dialog
    // asks after all.
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("Trusted"));
        EXPECT_FALSE(shown.m_editUser->isEnabled());
        shown.reject();
    });
    EXPECT_FALSE(m_db.OpenExLogonDlg("Trusted", "x", nullptr, 0, m_drivers.Names(),
                                     m_drivers.Count(), false));
    // The refused attempt without a password did not count as a reason to end the program.
    EXPECT_EQ(m_endings, 0);
    // Without a login the trusted data source is not tried: the dialog comes at once.
    m_driver.HandleDialog<CLoginDlg>([](CLoginDlg& shown) {
        EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("Trusted"));
        shown.reject();
    });
    EXPECT_FALSE(m_db.OpenExLogonDlg("Trusted", nullptr, nullptr, 0, m_drivers.Names(),
                                     m_drivers.Count(), false));
}

TEST_F(LoginDialog, ListFillers)
{
    const std::vector<std::string> postgres{"PostgreSQL ANSI"};
    QComboBox box;
    // Left in the box to show that the filler clears it: the result has two entries, not three.
    box.addItem(QStringLiteral("old"));
    EXPECT_TRUE(FillDSNList(&box, &postgres));
    EXPECT_EQ(Entries(box), QStringList({QStringLiteral("QuorTest"), QStringLiteral("Trusted")}));
    EXPECT_EQ(box.currentIndex(), 0);
    // Filling again with no filter gives the three data sources alone, with the former two not
    // repeated.
    EXPECT_TRUE(FillDSNList(&box, nullptr));
    EXPECT_EQ(box.count(), 3);

    QListWidget listBox;
    EXPECT_TRUE(FillDSNList(&listBox, &postgres));
    ASSERT_EQ(listBox.count(), 2);
    EXPECT_EQ(listBox.item(1)->text(), QStringLiteral("Trusted"));
    EXPECT_EQ(listBox.currentRow(), 0);

    QTreeWidget list;
    // The tree gets its two columns and their headings from the filler itself.
    EXPECT_TRUE(FillDSNList(&list, nullptr));
    ASSERT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Наименование"));
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Драйвер"));
    // The first column is one and a half times as wide as its heading in the header's font. The
    // product is taken before the division: a heading of 81 pixels gives 121.
    const QFontMetrics metrics(list.header()->font());
    EXPECT_EQ(list.header()->sectionSize(0),
              metrics.horizontalAdvance(QStringLiteral("Наименование")) * 3 / 2);
    // In the order of the definitions.
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("QuorTest"));
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("PostgreSQL ANSI"));
    EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("Elsewhere"));
    EXPECT_EQ(list.topLevelItem(2)->text(1), QStringLiteral("MySQL"));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));

    QComboBox drivers;
    // The filter is a part of the driver's name, whatever its case: "postgres" finds PostgreSQL
    // ANSI.
    _AddODBCDriversList(&drivers, "postgres");
    EXPECT_EQ(Entries(drivers), QStringList{QStringLiteral("PostgreSQL ANSI")});
    drivers.addItem(QStringLiteral("other"));
    drivers.setCurrentIndex(1);
    // Unlike the data source fillers, this one adds to what is there: the count grows from two to
    // three, and the user's selection stays at entry 1.
    _AddODBCDriversList(&drivers, nullptr);
    EXPECT_EQ(drivers.count(), 3);
    EXPECT_EQ(drivers.currentIndex(), 1);
    // PostgreSQL ANSI matches this filter too but is already listed; a name is not added twice.
    _AddODBCDriversList(&drivers, "SQL");
    EXPECT_EQ(drivers.count(), 3);
}

TEST_F(LoginDialog, TheAllowedDriversAreASetting)
{
    const std::vector<std::string>& names = m_drivers.List();
    EXPECT_EQ(m_drivers.Count(), 9);
    EXPECT_EQ(names.front(), "SQL Server");
    EXPECT_EQ(names[6], "ODBC Driver 17 for SQL Server");
    EXPECT_EQ(names[7], "PostgreSQL ANSI");
    EXPECT_EQ(names[8], "PostgreSQL Unicode");
    // Names() gives the same drivers in the same order as List(), as C strings for the dialogs.
    EXPECT_STREQ(m_drivers.Names()[7], "PostgreSQL ANSI");

    // The setting is split at semicolons. Blanks around a name are cut, the one inside "Other
    // Driver" stays, and empty pieces are dropped, so two names remain.
    WritePrivateProfileStringPP("ODBC", "LoginDrivers", " Other Driver ; MySQL;;");
    // A new object, because m_drivers was built before the setting was written.
    quordata::LoginDrivers configured;
    EXPECT_EQ(configured.List(), (std::vector<std::string>{"Other Driver", "MySQL"}));
}

}
