// Copying objects into a second repository database of the fixture: destinations that are
// the same database under another name refused, the request the dialog fills, and a copy
// cancelled in its confirmation or cut off by a killed destination leaving the destination
// as it was; the dialogs offscreen.
#include "AdminFixture.h"
#include "LinkSeeds.h"

#include <admin/CopyObjects.h>

#include <editor/CReCreateViewsDlg.h>
#include <quorcore/CBrowserEdit.h>
#include <shell/AppFunctions.h>
#include <shell/CMainFrame.h>

#include <quordata/CDatabaseEx.h>
#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <stockroom/ObjectsCopy.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace studiotest;

namespace {

// What a test's confirmation does inside the copy's transaction.
std::function<int(CDatabaseEx*, CQueryObjectCopy&)> g_confirm;

// Gives the copy an ordinary function whose address fits m_confirm, while the real work sits in
// the lambda a test stores in g_confirm. The lambda has to be stored before the copy starts,
// because calling an empty std::function throws std::bad_function_call.
int TestConfirm(CDatabaseEx* destination, CQueryObjectCopy& query)
{
    return g_confirm(destination, query);
}

// Each test runs against two databases: the designer's own, holding the sample objects, and a
// clone made before those samples were saved. The copy is written through the destination
// connection, while results are read back through separate server sessions.
class CopyObjects : public admintest::DesignerFixture
{
protected:
    // The base set-up runs first because the rest builds on its database. The clone must then
    // exist before the ODBC file names it, and it must be made before the samples are saved, or
    // the destination would already hold the objects to be copied.
    void SetUp() override
    {
        admintest::DesignerFixture::SetUp();
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        otherName = testsupport::TestDatabaseName() + "_copy";
        // A run that was cut short may have left the database behind, and CREATE DATABASE would
        // then fail. FORCE ends sessions still connected to it, which would otherwise block the
        // drop.
        testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + otherName
                                                     + "\" WITH (FORCE)");
        // TEMPLATE makes a file-level copy of the repository, schema and rows included. PostgreSQL
        // refuses it while another session is connected to the template database.
        testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + otherName
                                                     + "\" TEMPLATE \"" + server.repositoryName
                                                     + "\"");
        // PostgreSQL does not carry settings made with ALTER DATABASE ... SET over from a
        // template, so the clone gets its own call.
        testsupport::ExecuteOnServer(otherName, "SELECT tsql.apply_database_settings()");
        // A second data source of the designer's own database.
        const std::string location = "Driver=PostgreSQL ANSI\nServername=" + server.socketFolder
                                     + "\nPort=" + server.port + "\nDatabase=";
        // Three data sources result: QuorTest and QuorSame differ only in name and lead to the
        // designer's database, while QuorCopy leads to the clone. ODBCINI must be set by now,
        // since getenv returns null for an unset variable.
        testsupport::WriteFile(std::getenv("ODBCINI"),
                               "[QuorTest]\n" + location + testsupport::TestDatabaseName()
                                   + "\n\n[QuorSame]\n" + location
                                   + testsupport::TestDatabaseName() + "\n\n[QuorCopy]\n"
                                   + location + otherName + "\n");
        // Saved into the designer's database only. The clone already exists and stays without
        // these objects, which is why tests can expect a count of 0 there before a commit.
        ASSERT_TRUE(samples::SaveLinkedObjects(*AppDatabase()));
        g_confirm = nullptr;
    }
    void TearDown() override
    {
        // The global outlives the test, and a stored lambda may hold references into it, so it is
        // emptied before the fixture goes away.
        g_confirm = nullptr;
        // Several tests end with the connection still open. It is closed here in an orderly way
        // before the forced drop would cut it off from the server side.
        destination.Close();
        testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + otherName
                                                     + "\" WITH (FORCE)");
        admintest::DesignerFixture::TearDown();
    }

    // Builds a connect string from a data source name plus the test login, so the choice of
    // database rests entirely on the entry of that name in the ODBC file.
    static std::string WithLogin(const char* dsn)
    {
        odbc::ConnectAttributes attributes;
        attributes.Set("DSN", dsn);
        attributes.Set("UID", testsupport::TestDatabaseLogin());
        attributes.Set("PWD", testsupport::TestDatabasePassword());
        return attributes.ToString();
    }
    // Runs in a session apart from the destination member, so it sees committed data only. That
    // lets a test look at the database from outside while a copy is still in its transaction.
    std::string Other(const std::string& sql) { return testsupport::QueryOnServer(otherName, sql); }
    // Every object and module link of the destination, as one text.
    std::string DestinationState()
    {
        // The ORDER BY inside each aggregate makes two snapshots comparable as plain text, and md5
        // keeps large object data short. The inner coalesce matters because joining with a NULL
        // yields NULL, and string_agg would then skip that object altogether. The outer one covers
        // an empty table, where string_agg returns NULL; with no objects and no links the result
        // is just "|".
        return Other("SELECT coalesce(string_agg(id_objecttype || ':' || objectname || ':' || "
                     "md5(coalesce(objectdata, '')), ',' ORDER BY id_objecttype, objectname), '') "
                     "FROM dbo.xobjects")
               + "|"
               + Other("SELECT coalesce(string_agg(modulecode || ':' || objectname, ',' ORDER "
                       "BY modulecode, objectname), '') FROM dbo.xmodule_object");
    }
    // Returns false both for a cleared box and for an id that is not a button, so only a true
    // result proves that the control exists.
    static bool Checked(CDialog& dialog, int id)
    {
        auto* box = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id));
        return box && box->isChecked();
    }
    // An id that is not a button is passed over silently. Qt emits toggled only when the state
    // really changes, so setting a box to the state it already has triggers no dialog logic.
    static void SetChecked(CDialog& dialog, int id, bool on)
    {
        if (auto* box = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id)))
            box->setChecked(on);
    }

    // Name of the clone, derived from the test database's name. It contains no quotes of its own,
    // so the SQL that uses it as an identifier adds them.
    std::string otherName;
    // Passed by pointer to the dialogs and to ObjectsCopy, and left open when a dialog accepts it.
    // Tests that loop close it at the end of each round so that the next one starts without a
    // destination.
    CDatabaseEx destination;
};

// Tries three ways to reach the designer's own database, then a real second one, and finally the
// designer's database again, all within a single showing of the dialog.
TEST_F(CopyObjects, TheSameDatabaseUnderAnotherNameIsRefused)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    struct Case
    {
        const char* name;
        std::string connect;
    };
    // Comparing data source names would not be enough to refuse all three: QuorSame is a different
    // name, and the last connect string has no data source at all. What they share is the database
    // they end up in.
    const Case cases[] = {
        {"the designer's data source in other letters", WithLogin("quortest")},
        {"a second data source of the same database", WithLogin("QuorSame")},
        {"no data source, the same database",
         testsupport::ServerConnectString(testsupport::TestDatabaseName(), server.login,
                                          server.password)},
    };
    CQueryObjectCopy query;
    testsupport::ModalDriver driver;
    // The handler has to be registered before DoModal, which blocks until the dialog closes; the
    // lambda runs while it is open. A failing ASSERT inside leaves only the lambda, not the test.
    driver.HandleDialog<CQueryCopyObjectDlg>([&](CQueryCopyObjectDlg& dialog) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CQueryCopyObjectDlg::DestinationEdit));
        ASSERT_NE(edit, nullptr);
        // With an object already listed, a disabled OK button in the loop below can only be due to
        // the lack of a destination.
        dialog.AddObjects({samples::SeedDialog});
        for (const Case& c : cases) {
            // The vector gathers message texts across calls, so it is emptied for each case; the
            // comparison then demands exactly one box with exactly this text.
            boxes.clear();
            EXPECT_FALSE(dialog.ChooseDestination(c.connect)) << c.name;
            EXPECT_EQ(boxes, std::vector<std::string>{"Невозможно скопировать объекты в ту же БД!"})
                << c.name;
            EXPECT_FALSE(destination.IsOpen()) << c.name;
            EXPECT_TRUE(edit->text().isEmpty()) << c.name;
            EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled()) << c.name;
        }
        // The other database is taken, and a refusal afterwards keeps it.
        boxes.clear();
        EXPECT_TRUE(dialog.ChooseDestination(WithLogin("QuorCopy")));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(edit->text(), QStringLiteral("QuorCopy"));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        // The result tells whether the dialog holds a destination afterwards, not whether this
        // choice was taken. QUORTEST is the designer's database and is refused, yet the answer is
        // true because QuorCopy is still open.
        EXPECT_TRUE(dialog.ChooseDestination(WithLogin("QUORTEST")));
        EXPECT_TRUE(destination.IsOpen());
        dialog.SendCommand(IDCANCEL);
    });
    CQueryCopyObjectDlg dialog(app.MainFrame());
    dialog.m_pDestination = &destination;
    dialog.m_pQuery = &query;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.AllHandled());
}

// Answers the version question once with No and once with Yes, and expects the connection to be
// kept only after Yes.
TEST_F(CopyObjects, AnotherRepositoryVersionIsAskedAbout)
{
    testsupport::ExecuteOnServer(otherName, "UPDATE dbo.xrepositoryver SET modelsubver = 9");
    for (const int answer : {IDNO, IDYES}) {
        std::vector<std::string> questions;
        // Stands in for the user: the returned value becomes the answer to the box. The hook
        // refers to variables of the current loop round, so it is installed anew in each one.
        ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& box) -> std::optional<int> {
            questions.push_back(box.text);
            return answer;
        });
        CQueryObjectCopy query;
        CQueryCopyObjectDlg dialog(app.MainFrame());
        dialog.m_pDestination = &destination;
        dialog.m_pQuery = &query;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CQueryCopyObjectDlg>([&](CQueryCopyObjectDlg& shown) {
            EXPECT_EQ(shown.ChooseDestination(WithLogin("QuorCopy")), answer == IDYES);
            shown.SendCommand(IDCANCEL);
        });
        dialog.DoModal();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Версия БД приемника не соответсвует версии БД источника!\n"
                                "Приемник: 0.0.0.9\nИсточник: 0.0.0.1\nДанная операция может "
                                "повредить данные в БД приемника.\nПродолжить операцию?");
        EXPECT_EQ(destination.IsOpen(), answer == IDYES);
        // The Yes round leaves the connection open; after No it was not kept in the first place.
        destination.Close();
    }
    // The hook still refers to variables of the last round, which no longer exist, so it must not
    // stay installed.
    ui::SetMessageBoxHook({});
}

// Sets the boxes for each row, presses OK and compares the request the dialog filled. No copying
// is done here.
TEST_F(CopyObjects, OkFillsTheRequest)
{
    struct Case
    {
        const char* name;
        // What is set in the dialog; the second group of flags is what must come out in the
        // request.
        bool module, dependents, integrity, confirm, log;
        // The request afterwards.
        bool checkIntegrity, copyDependents, keepLog, withConfirm;
    };
    // In the second row the integrity box is ticked, but so is the dependents box, and the request
    // has checkIntegrity false and copyDependents true. In the last row both boxes are ticked too,
    // yet module mode leaves both flags false.
    const Case cases[] = {
        {"list, integrity checked with a confirmation", false, false, true, true, true, true,
         false, true, true},
        {"list, dependents override the integrity check", false, true, true, true, true, false,
         true, true, true},
        {"list, no confirmation: no integrity check, no log", false, false, true, false, false,
         false, false, false, false},
        {"module: the list's choices stay unset", true, true, true, true, true, false, false,
         true, true},
    };
    for (const Case& c : cases) {
        CQueryObjectCopy query;
        // A starting value that differs from the dialog's own file name, so a path ending in
        // CopyObjects.log can only have come from the dialog, and only when logging is on.
        query.m_logPath = "untouched.log";
        testsupport::ModalDriver driver;
        driver.HandleDialog<CQueryCopyObjectDlg>([&](CQueryCopyObjectDlg& dialog) {
            // The defaults.
            for (const int id : {CQueryCopyObjectDlg::DirectiveBox, CQueryCopyObjectDlg::LookupBox,
                                 CQueryCopyObjectDlg::ConfirmBox, CQueryCopyObjectDlg::LogBox,
                                 CQueryCopyObjectDlg::ListMode})
                EXPECT_TRUE(Checked(dialog, id)) << c.name << " " << id;
            EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
            ASSERT_TRUE(dialog.ChooseDestination(WithLogin("QuorCopy")));
            // Modules, system objects and repeats are not listed.
            EXPECT_FALSE(dialog.AddObjects({samples::SeedModule, TObject(6, "System")}));
            // True as soon as something was added, even though one of the three is dropped: ORDERS
            // repeats the sample dialog Orders in other letters, so two rows remain.
            EXPECT_TRUE(dialog.AddObjects({samples::SeedDialog, samples::SeedScript,
                                           TObject(BRTypeDialog, "ORDERS")}));
            EXPECT_EQ(dialog.List().GetItemCount(), 2);
            SetChecked(dialog, CQueryCopyObjectDlg::ConfirmBox, c.confirm);
            SetChecked(dialog, CQueryCopyObjectDlg::DependentsBox, c.dependents);
            // setChecked works on a disabled box as well. In the rows with dependents on or the
            // confirmation off, the box therefore ends up ticked but disabled, and the request
            // shows that the tick alone does not count.
            SetChecked(dialog, CQueryCopyObjectDlg::IntegrityBox, c.integrity);
            SetChecked(dialog, CQueryCopyObjectDlg::LogBox, c.log);
            EXPECT_EQ(dialog.GetDlgItem(CQueryCopyObjectDlg::IntegrityBox)->isEnabled(),
                      c.confirm && !c.dependents)
                << c.name;
            auto* log = dynamic_cast<CBrowserEdit*>(dialog.GetDlgItem(CQueryCopyObjectDlg::LogEdit));
            ASSERT_TRUE(log && log->GetButton());
            EXPECT_EQ(log->GetButton()->isEnabled(), c.log) << c.name;
            if (c.module) {
                // Switched last, so that the list and its boxes are already filled and the request
                // can show that they are ignored. OK goes grey at once because the two listed
                // objects do not count in this mode; typing a module name brings it back.
                SetChecked(dialog, CQueryCopyObjectDlg::ModuleMode, true);
                EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled()) << "no module chosen";
                EXPECT_FALSE(dialog.GetDlgItem(CQueryCopyObjectDlg::AddButton)->isEnabled());
                qobject_cast<QLineEdit*>(dialog.GetDlgItem(CQueryCopyObjectDlg::ModuleEdit))
                    ->setText(QStringLiteral("Sales"));
            }
            EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled()) << c.name;
            if (c.module && c.log)
                SavePicture(dialog, "copy-objects.png");
            dialog.SendCommand(IDOK);
        });
        CQueryCopyObjectDlg dialog(app.MainFrame());
        dialog.m_pDestination = &destination;
        dialog.m_pQuery = &query;
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        // The request is read after DoModal returns, since pressing OK is what fills it.
        EXPECT_EQ(query.m_moduleMode, c.module) << c.name;
        EXPECT_EQ(query.m_checkIntegrity, c.checkIntegrity) << c.name;
        EXPECT_EQ(query.m_copyDependentObjects, c.copyDependents) << c.name;
        EXPECT_EQ(query.m_keepLog, c.keepLog) << c.name;
        EXPECT_EQ(query.m_logPath.ends_with("CopyObjects.log"), c.keepLog) << c.name;
        EXPECT_EQ(query.m_confirm != nullptr, c.withConfirm) << c.name;
        // These two hold for every row, as no row touches the directive or lookup boxes and their
        // defaults go through.
        EXPECT_TRUE(query.m_executeDirective);
        EXPECT_TRUE(query.m_remakeViews);
        if (c.module) {
            // The typed name becomes a single object of the module type, and the two objects in
            // the list are left out of the request.
            ASSERT_EQ(query.m_objects.size(), 1u);
            EXPECT_TRUE(query.m_objects[0].IsEqual(TObject(BRTypeModule, "Sales")));
        } else {
            ASSERT_EQ(query.m_objects.size(), 2u) << c.name;
            EXPECT_TRUE(query.m_objects[0].IsEqual(samples::SeedDialog));
            EXPECT_TRUE(query.m_objects[1].IsEqual(samples::SeedScript));
        }
        EXPECT_TRUE(destination.IsOpen()) << "the connection stays open for the copy";
        // The next row expects OK to be disabled until it chooses a destination itself.
        destination.Close();
    }
}

// Runs the same copy twice through the real confirmation dialog, first cancelled and then
// accepted.
TEST_F(CopyObjects, CancelInTheConfirmationLeavesTheDestinationAsItWas)
{
    // The clone was made before the samples were saved, so the module is inserted by hand to give
    // the copied dialog's link something to attach to.
    testsupport::ExecuteOnServer(otherName, "INSERT INTO dbo.xmodules (modulecode, modulename) "
                                            "VALUES ('Sales', 'Продажи')");
    ASSERT_TRUE(destination.OpenEx(testsupport::ServerConnectString(otherName,
                                                                     testsupport::TestDatabaseLogin(),
                                                                     testsupport::TestDatabasePassword())
                                       .c_str()));
    const std::string before = DestinationState();
    // Cancel comes first on purpose. The accepted round expects both objects to be new, with
    // "Добавлен" for Orders and a count of 0 before the commit, which holds only if the cancelled
    // round left nothing behind.
    for (const bool accept : {false, true}) {
        CQueryObjectCopy query;
        query.m_objects = {samples::SeedDialog, samples::SeedPing};
        query.m_confirm = &CCopyObjectsConfirmDlg::Confirm;
        testsupport::ModalDriver driver;
        // ObjectsCopy opens this dialog through m_confirm from within its transaction, so the
        // protocol already lists what was written although none of it is committed.
        driver.HandleDialog<CCopyObjectsConfirmDlg>([&](CCopyObjectsConfirmDlg& dialog) {
            CProtocolObjListCtl& protocol = dialog.Protocol();
            ASSERT_EQ(protocol.GetItemCount(), 2);
            auto* notCopied = qobject_cast<QLabel*>(
                dialog.GetDlgItem(CCopyObjectsConfirmDlg::NotCopiedLabel));
            ASSERT_NE(notCopied, nullptr);
            EXPECT_NE(notCopied->text().indexOf(QStringLiteral("не переносит модули")), -1);
            EXPECT_EQ(protocol.GetItemText(0, 0), "Orders");
            EXPECT_EQ(protocol.GetItemText(0, 1), "Диалоги");
            EXPECT_EQ(protocol.GetItemText(0, 2), "Копирование объекта");
            EXPECT_EQ(protocol.GetItemText(0, 3), "Добавлен");
            EXPECT_EQ(protocol.GetItemText(1, 0), "Ping");
            // The dialog's module link into Sales, offered and confirmed; the user refuses it.
            ASSERT_EQ(dialog.Objects().GetItemCount(), 1);
            EXPECT_EQ(dialog.Objects().GetItemText(0, 0), "Orders");
            CModulesLnkListCtl& modules = dialog.Modules();
            ASSERT_EQ(modules.GetItemCount(), 1);
            EXPECT_EQ(modules.GetItemText(0, 0), "Sales");
            EXPECT_EQ(modules.GetItemText(0, 2), "Включить");
            // State images follow the list-view check box convention: 2 is ticked, 1 is cleared.
            // The link starts at 2, and toggling takes it to 1, which refuses it.
            EXPECT_EQ(modules.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
            modules.ToggleSelected();
            EXPECT_EQ(modules.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
            // Inside the transaction the objects are there for the destination's session.
            EXPECT_EQ(Other("SELECT count(*) FROM dbo.xobjects"), "0")
                << "another session sees nothing before the commit";
            if (accept) {
                dialog.resize(760, 520);
                SavePicture(dialog, "copy-confirm.png");
            }
            dialog.SendCommand(accept ? IDOK : IDCANCEL);
        });
        // Returns only after the confirmation has closed: -1 when the user cancelled, 0 when the
        // copy was committed.
        const int result = ObjectsCopy(AppDatabase(), &destination, query);
        EXPECT_TRUE(driver.AllHandled());
        if (!accept) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(DestinationState(), before);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Other("SELECT string_agg(objectname, ',' ORDER BY objectname) FROM "
                            "dbo.xobjects"),
                      "Orders,Ping");
            // The refused link was not made.
            EXPECT_EQ(Other("SELECT count(*) FROM dbo.xmodule_object"), "0");
        }
    }
}

// Cuts the connection between the last write and the commit, and expects the server to have
// dropped the whole transaction.
TEST_F(CopyObjects, AKilledDestinationLeavesItAsItWas)
{
    ASSERT_TRUE(destination.OpenEx(testsupport::ServerConnectString(otherName,
                                                                     testsupport::TestDatabaseLogin(),
                                                                     testsupport::TestDatabasePassword())
                                       .c_str()));
    const std::string before = DestinationState();
    CQueryObjectCopy query;
    query.m_objects = {samples::SeedMenu, samples::SeedDialog, samples::SeedPing};
    query.m_copyDependentObjects = true;
    query.m_confirm = &TestConfirm;
    // Everything is written and about to commit when the destination's session ends.
    g_confirm = [&](CDatabaseEx*, CQueryObjectCopy&) {
        // Issued from the postgres database, so the condition on datname matches the destination's
        // session but not the one running this statement.
        testsupport::ExecuteOnServer("postgres",
                                     "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                     "WHERE datname = '" + otherName + "'");
        // Answers in place of the user so that the copy goes on and meets the dead connection by
        // itself.
        return 1;
    };
    int result = 0;
    // A lost connection may surface as a CDBException or as a non-zero result. Both count as
    // failure here; only a 0, claiming success, would be wrong.
    try {
        result = ObjectsCopy(AppDatabase(), &destination, query);
    } catch (const CDBException&) {
        result = 1;
    }
    EXPECT_NE(result, 0);
    // The fixture's own connection is dead, but DestinationState reads through new sessions.
    // PostgreSQL rolls back an open transaction when its session ends, so the snapshots must
    // match.
    EXPECT_EQ(DestinationState(), before);
    // The designer's own connection is untouched.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Orders'"), "1");
}

// Goes the whole way from the menu command to the final message, with the command using its own
// connection instead of the fixture's destination member.
TEST_F(CopyObjects, TheCommandCopiesAndReportsTheOutcome)
{
    CMainFrame* frame = app.MainFrame();
    // The handlers must be in the router before the command is routed, and the dialog's handler
    // must be waiting as well, because Route does not return until the dialog has closed.
    admin::InstallCopyCommands(*frame, frame->Router());
    testsupport::ModalDriver driver;
    driver.HandleDialog<CQueryCopyObjectDlg>([&](CQueryCopyObjectDlg& dialog) {
        ASSERT_TRUE(dialog.ChooseDestination(WithLogin("QuorCopy")));
        dialog.AddObjects({samples::SeedPing});
        // With the confirmation off, no second dialog opens, and none is prepared for in the
        // driver.
        SetChecked(dialog, CQueryCopyObjectDlg::ConfirmBox, false);
        SetChecked(dialog, CQueryCopyObjectDlg::LogBox, false);
        dialog.SendCommand(IDOK);
    });
    boxes.clear();
    captions.clear();
    EXPECT_TRUE(frame->Router().Route(41113));
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(boxes, std::vector<std::string>{"Операция успешно завершена"});
    EXPECT_EQ(captions, std::vector<std::string>{ui::MessageCaption(MB_ICONINFORMATION)});
    EXPECT_EQ(Other("SELECT string_agg(objectname, ',') FROM dbo.xobjects"), "Ping");
    frame->Router().UpdateCommand(41113, true);
    EXPECT_TRUE(frame->Router().Action(41113).isEnabled());
}

// The confirmation of a module copy lists what came with the module (its developer,
// application and icon) and says under the lists what a copy does not carry.
TEST_F(CopyObjects, TheConfirmationOfAModuleCopyListsWhatCameWithIt)
{
    // One identifier shared by the module, the application and the developer row; it is also the
    // name under which the developer appears in the protocol.
    const std::string dev = "8f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8";
    // The module refers to its application by name and to its developer by id, so both rows must
    // exist under the same values for the copy to bring them along.
    RunSql("UPDATE dbo.xmodules SET appname = 'Склад', devid = '" + dev + "';"
           "INSERT INTO dbo.xapp VALUES ('Склад', '2.0', NULL, '" + dev + "');"
           "INSERT INTO dbo.xdevelopers (devid, companyname) VALUES ('" + dev + "', 'Кварц')");
    ASSERT_TRUE(destination.OpenEx(WithLogin("QuorCopy").c_str()));
    CQueryObjectCopy query;
    query.m_moduleMode = true;
    query.m_objects = {samples::SeedModule};
    query.m_confirm = &CCopyObjectsConfirmDlg::Confirm;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CCopyObjectsConfirmDlg>([&](CCopyObjectsConfirmDlg& dialog) {
        CProtocolObjListCtl& protocol = dialog.Protocol();
        std::vector<std::string> rows;
        // Keeps only the rows marked as copied along with the module, so the protocol entries for
        // other steps do not affect the comparison.
        for (int row = 0; row < protocol.GetItemCount(); ++row)
            if (protocol.GetItemText(row, 2) == "Копирование с модулем")
                rows.push_back(protocol.GetItemText(row, 0) + "|" + protocol.GetItemText(row, 1)
                               + "|" + protocol.GetItemText(row, 3));
        // Comparing whole vectors fixes the order as well, developer before application, and rules
        // out further rows. The extra parentheses keep the commas inside the braces from splitting
        // the macro's arguments.
        EXPECT_EQ(rows, (std::vector<std::string>{dev + "|Разработчики|Добавлен",
                                                  "Склад|Приложения|Добавлен"}));
        auto* label =
            qobject_cast<QLabel*>(dialog.GetDlgItem(CCopyObjectsConfirmDlg::NotCopiedLabel));
        ASSERT_NE(label, nullptr);
        // The label must match the text made for this very request; the search for one word after
        // it shows that the two are not merely equal because both are empty.
        EXPECT_EQ(ui::FromQString(label->text()), CCopyObjectsConfirmDlg::NotCopiedText(query));
        EXPECT_NE(label->text().indexOf(QStringLiteral("отчеты")), -1);
        dialog.resize(760, 520);
        SavePicture(dialog, "copy-confirm-module.png");
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(ObjectsCopy(AppDatabase(), &destination, query), 0);
    EXPECT_TRUE(driver.AllHandled());
    // Read in a separate session after the commit, so the values prove that the module's
    // application name and its developer really arrived.
    EXPECT_EQ(Other("SELECT appname FROM dbo.xmodules WHERE modulecode = 'Sales'"), "Склад");
    EXPECT_EQ(Other("SELECT companyname FROM dbo.xdevelopers"), "Кварц");
}

}
