// The runtime's login dialog offscreen over a test odbc.ini: the module list from the
// settings file, the offered data sources, trusted data sources, the empty-user warning,
// the module cut at a blank, the focus, long passwords and its picture.
#include <quorstores/sDialogLogin.h>

#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <testing/Typing.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Initialising this constant makes the registration run with the file's static initialisation, so
// no test has to ask for it. The value itself is not read.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

using testsupport::ModalDriver;

// What the user field displays for a trusted data source. It is display text only: the dialog
// hands back an empty user name.
const QString TrustedText = QStringLiteral("Аутентификация средствами ОС");

// Keeps the order of the box, so comparing with an expected list checks the order of the entries
// as well as their presence.
QStringList Entries(const QComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries.push_back(box.itemText(i));
    return entries;
}

// Selecting everything first makes the typed text replace what the field held instead of being
// added to it.
void Type(QLineEdit& edit, const QString& text)
{
    edit.setFocus();
    edit.selectAll();
    testsupport::TypeText(edit, text);
}

// A PostgreSQL data source, a trusted one, one of the "SQL Server" driver and one of a
// driver the dialog does not offer.
void WriteDataSources(bool offered = true)
{
    // QuorTest and Trusted share these lines, so the Trusted_Connection entry is the only setting
    // that tells them apart.
    const std::string location = "Driver=PostgreSQL ANSI\nServername=localhost\nDatabase=quor\n";
    // Written in both cases, so with offered set to false the file still holds a data source, but
    // one whose driver the dialog leaves out.
    std::string ini = "[Elsewhere]\nDriver=MySQL\n\n";
    if (offered)
        ini += "[QuorTest]\n" + location + "\n[Trusted]\n" + location
               + "Trusted_Connection=Yes\n\n[Legacy]\nDriver=SQL Server\nServer=old\n";
    // ODBCINI has to be set before this runs, as its value is the path of the file that is
    // overwritten.
    testsupport::WriteFile(std::getenv("ODBCINI"), ini);
}

// Each test queues its handler with HandleDialog before calling DoModal. DoModal returns only when
// the dialog closes, so the handler is the place to look at the controls and must end by accepting
// or rejecting. The values in the dialog's members are checked after DoModal.
class RuntimeLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare captions and warnings with Russian texts, so the language is set
        // before a dialog is created.
        ASSERT_TRUE(ui::SetUiLanguage(ui::Language::Russian));
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    }

    // GoogleTest builds a new fixture object for each test, so the list of message boxes starts
    // empty every time.
    ModalDriver m_driver;
};

TEST_F(RuntimeLogin, OffersTheModulesOfTheSettingsAndAddsTheGivenOne)
{
    WriteDataSources();
    WritePrivateProfileStringPP("MODULES", "1", "SALES Продажи");
    WritePrivateProfileStringPP("MODULES", "2", "STOCK");
    // Number 3 is missing on purpose. The numbered entries are read up to the first gap, so LATER
    // must not appear in the list.
    WritePrivateProfileStringPP("MODULES", "4", "LATER");
    // ACCOUNTS is not among the settings, so it is appended after SALES and STOCK and becomes the
    // current entry. With the module list on, a given data source is only preselected: the box
    // keeps all three and stays enabled.
    sDialogLogin dialog("quort", nullptr, "ACCOUNTS", true);
    m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
        EXPECT_TRUE(shown.m_cbModule->isVisible());
        EXPECT_TRUE(shown.m_staticModule->isVisible());
        EXPECT_TRUE(shown.m_staticDSN->isEnabled());
        EXPECT_TRUE(shown.m_cbDSN->isEnabled());
        EXPECT_TRUE(shown.m_cbModule->isEditable());
        EXPECT_EQ(Entries(*shown.m_cbModule),
                  QStringList({QStringLiteral("SALES Продажи"), QStringLiteral("STOCK"),
                               QStringLiteral("ACCOUNTS")}));
        EXPECT_EQ(shown.m_cbModule->currentText(), QStringLiteral("ACCOUNTS"));
        // The order is that of the ini file. Elsewhere is absent because its driver is not
        // offered.
        EXPECT_EQ(Entries(*shown.m_cbDSN),
                  QStringList({QStringLiteral("QuorTest"), QStringLiteral("Trusted"),
                               QStringLiteral("Legacy")}));
        // The given data source is found by its beginning, whatever the letter case.
        EXPECT_EQ(shown.m_cbDSN->currentText(), QStringLiteral("QuorTest"));
        EXPECT_FALSE(shown.windowIcon().isNull());
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(RuntimeLogin, AGivenModuleIsFoundByItsBeginningAndCutAtABlank)
{
    WriteDataSources();
    WritePrivateProfileStringPP("MODULES", "1", "STOCK");
    WritePrivateProfileStringPP("MODULES", "2", "SALES Продажи за месяц");
    // "sal" matches the start of the second entry regardless of letter case. That entry is
    // selected and nothing is appended, so the count stays 2.
    sDialogLogin dialog(nullptr, "ivanov", "sal", true);
    m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
        EXPECT_EQ(shown.m_cbModule->count(), 2);
        EXPECT_EQ(shown.m_cbModule->currentText(), QStringLiteral("SALES Продажи за месяц"));
        EXPECT_EQ(shown.m_editUser->text(), QStringLiteral("ivanov"));
        Type(*shown.m_editPassword, QStringLiteral("тайна"));
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The text up to the first blank is returned: "SALES Продажи за месяц" becomes "SALES",
    // without the description shown in the list.
    EXPECT_EQ(dialog.m_strModule, "SALES");
    // No data source was given, so the first one offered was current.
    EXPECT_EQ(dialog.m_strDSN, "QuorTest");
    EXPECT_EQ(dialog.m_strUser, "ivanov");
    EXPECT_EQ(dialog.m_strPassword, "тайна");
    EXPECT_FALSE(dialog.m_bTrace);
}

TEST_F(RuntimeLogin, WithoutModulesAnEmptyModuleSelectsTheFirstAndAnEmptyListNone)
{
    WriteDataSources();
    WritePrivateProfileStringPP("MODULES", "1", "STOCK");
    WritePrivateProfileStringPP("MODULES", "2", "SALES");
    // A null module appends nothing, and the first entry of the settings becomes current.
    sDialogLogin dialog(nullptr, nullptr, nullptr, true);
    m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
        EXPECT_EQ(shown.m_cbModule->currentText(), QStringLiteral("STOCK"));
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(RuntimeLogin, WithoutOfferedDataSourcesOKIsDisabled)
{
    WriteDataSources(false);
    // The outcome must not depend on whether the dialog shows the module list.
    for (const bool modules : {true, false}) {
        sDialogLogin dialog(nullptr, nullptr, nullptr, modules);
        m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
            EXPECT_EQ(shown.m_cbDSN->count(), 0);
            EXPECT_FALSE(shown.m_btnOK->isEnabled());
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << modules;
    }
}

TEST_F(RuntimeLogin, AGivenDataSourceIsTheOnlyOneAndStaysDisabled)
{
    WriteDataSources();
    // With the module list off, a given data source is fixed: it is the sole entry and its box is
    // disabled, unlike the preselection made when the list is on.
    sDialogLogin dialog("Legacy", nullptr, nullptr, false);
    m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
        EXPECT_EQ(Entries(*shown.m_cbDSN), QStringList({QStringLiteral("Legacy")}));
        EXPECT_FALSE(shown.m_cbDSN->isEnabled());
        EXPECT_FALSE(shown.m_staticDSN->isEnabled());
        EXPECT_FALSE(shown.m_cbModule->isVisible());
        EXPECT_TRUE(shown.m_editUser->isEnabled());
        // Without a user name the focus stays in the user field.
        EXPECT_EQ(QApplication::focusWidget(), shown.m_editUser);
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(RuntimeLogin, ATrustedDataSourceShowsTheSystemLoginAndEmptiesTheValues)
{
    WriteDataSources();
    sDialogLogin dialog(nullptr, "petrov", nullptr, false);
    m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
        // The user name was supplied, so the focus moves on to the first field still to be filled.
        EXPECT_EQ(QApplication::focusWidget(), shown.m_editPassword);
        Type(*shown.m_editPassword, QStringLiteral("secret"));
        shown.m_cbDSN->setCurrentText(QStringLiteral("Trusted"));
        // QComboBox emits activated only for a choice made by the user, not for setCurrentText.
        // The test emits it to make the dialog react as it would to a real choice.
        emit shown.m_cbDSN->activated(shown.m_cbDSN->currentIndex());
        EXPECT_EQ(shown.m_editUser->text(), TrustedText);
        EXPECT_TRUE(shown.m_editPassword->text().isEmpty());
        EXPECT_FALSE(shown.m_editUser->isEnabled());
        EXPECT_FALSE(shown.m_editPassword->isEnabled());
        // Back to a data source with a password login: what was typed is shown again.
        shown.m_cbDSN->setCurrentText(QStringLiteral("QuorTest"));
        emit shown.m_cbDSN->activated(shown.m_cbDSN->currentIndex());
        // The dialog keeps the typed values apart from what the fields display, so the system
        // login text does not overwrite them.
        EXPECT_EQ(shown.m_editUser->text(), QStringLiteral("petrov"));
        EXPECT_EQ(shown.m_editPassword->text(), QStringLiteral("secret"));
        EXPECT_TRUE(shown.m_editPassword->isEnabled());
        shown.m_cbDSN->setCurrentText(QStringLiteral("Trusted"));
        emit shown.m_cbDSN->activated(shown.m_cbDSN->currentIndex());
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strDSN, "Trusted");
    // The accepted choice is the trusted source, so user and password come back empty although
    // "petrov" and "secret" were entered before.
    EXPECT_EQ(dialog.m_strUser, "");
    EXPECT_EQ(dialog.m_strPassword, "");
}

TEST_F(RuntimeLogin, AnEmptyUserIsRefusedWithAWarning)
{
    WriteDataSources();
    sDialogLogin dialog(nullptr, nullptr, nullptr, false);
    m_driver.HandleDialog<sDialogLogin>([this](sDialogLogin& shown) {
        // Blanks alone count as empty, because the name is trimmed before it is checked.
        Type(*shown.m_editUser, QStringLiteral("   "));
        // The answer has to be prepared before the click: the click opens the warning and returns
        // only once it has been answered.
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Имя пользователя не должно быть пустым!");
            EXPECT_EQ(request.caption, "Предупреждение");
            EXPECT_EQ(request.icon, ui::MessageIcon::Exclamation);
        });
        shown.m_btnOK->click();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), shown.m_editUser);
        // The refused text is left selected, so that typing replaces it straight away.
        EXPECT_EQ(shown.m_editUser->selectedText(), shown.m_editUser->text());
        Type(*shown.m_editUser, QStringLiteral("  sidorov "));
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One box in all, so the second OK passed without a warning. The blanks around the name were
    // then trimmed: "  sidorov " becomes "sidorov".
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialog.m_strUser, "sidorov");
    EXPECT_EQ(dialog.m_strDSN, "QuorTest");
}

TEST_F(RuntimeLogin, KeepsAPasswordOf128CharactersPresetByTheCaller)
{
    WriteDataSources();
    const std::string password(128, 'p');
    sDialogLogin dialog("QuorTest", "user", nullptr, false);
    // The preset is 128 + 3 = 131 characters long. The field keeps the first 128, so the returned
    // password ends before "cut".
    dialog.m_strPassword = password + "cut";
    m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
        EXPECT_EQ(shown.m_editPassword->text().size(), 128);
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strPassword, password);
}

TEST_F(RuntimeLogin, ItsTemplateAndPicture)
{
    WriteDataSources();
    WritePrivateProfileStringPP("MODULES", "1", "SALES Продажи");
    sDialogLogin dialog(nullptr, "Иванов", nullptr, true);
    // Called before DoModal so that the 96 by 96 picture is there when the dialog is shown.
    dialog.SetLogoBird();
    m_driver.HandleDialog<sDialogLogin>([](sDialogLogin& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Соединение с сервером"));
        EXPECT_EQ(shown.size(), QSize(375, 151));
        EXPECT_EQ(shown.m_picture->pixmap().size(), QSize(96, 96));
        EXPECT_EQ(shown.m_staticModule->text(), QStringLiteral("Модуль:"));
        EXPECT_EQ(shown.m_staticDSN->text(), QStringLiteral("DSN:"));
        Type(*shown.m_editPassword, QStringLiteral("секрет"));
        // Saving does not create directories, so the path is made first. mkpath also succeeds when
        // the directory already exists.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        // The macro has to expand to a string literal, since it is joined with the file name at
        // compile time.
        EXPECT_TRUE(shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sDialogLogin.png")));
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}
