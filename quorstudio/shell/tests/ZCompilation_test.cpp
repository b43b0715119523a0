// The designer's Z compilation on the fixture's repository, through the Z library it loads
// by name: procedures ordered by their imports (a cycle said once, a missing module said),
// compiled and stored with the output window's protocol; a session killed on the way; and
// the deferred actions in a batch run and in their dialog.
#include "StudioTesting.h"

#include <shell/CDeferredActionDlg.h>
#include <shell/CMainFrame.h>
#include <shell/COutputWnd.h>
#include <shell/ObjectLocator.h>
#include <shell/CProjectNavigateWnd.h>

#include <quorcore/CListBase.h>
#include <quordata/CDatabaseEx.h>
#include <shelfwork/CListModules.h>
#include <shelfwork/TObjectBrowser.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>

#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <ui/MessageBoxStyles.h>
#include <ui/ProgressSink.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDockWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace studiotest;

namespace {

// Procedures importing each other: MID imports BASE, TOP both; A and B import each other;
// LOST a module that is not there; BAD does not compile.
const std::vector<std::pair<std::string, std::string>> Procedures = {
    {"TOP", "import MID, BASE;\n{ return BASE.K + MID.more(3); }"},
    {"A", "import B;\n{ return 0; }"},
    {"LOST", "import NOSUCH;\n{ return 0; }"},
    {"MID", "import BASE;\nfunction more*(v) { return BASE.twice(v) + 1; }\n{ return 0; }"},
    {"BASE", "const K* = 40;\nfunction twice*(v) { return v * 2; }\n{ return 0; }"},
    {"B", "import A;\n{ return 0; }"},
    {"BAD", "{ return 0 +; }"},
};

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search goes on one character after a match, so overlapping occurrences count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The stored code's digest, "NULL" without code, "" without the procedure.
std::string Code(const std::string& name)
{
    return Query("SELECT coalesce(md5(compileddata), 'NULL') FROM dbo.xobjects WHERE "
                 "id_objecttype = 12 AND objectname = '" + name + "'");
}

void KillDesignerSession()
{
    // Sessions are picked by application name and database. The designer is not told: it notices
    // when it next uses its connection.
    RunSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
           "'QuorT' AND datname = current_database()");
}

// Progress that kills the designer's session at one of its steps.
class KillingProgress : public ui::ProgressSink
{
public:
    // Installs itself at construction and puts the earlier sink back at destruction, so its block
    // must enclose the whole run and such objects have to be nested. Steps are counted from 1.
    explicit KillingProgress(int step) : m_killAt(step), m_before(ui::CurrentProgressSink())
    {
        ui::SetProgressSink(this);
    }
    ~KillingProgress() override { ui::SetProgressSink(m_before); }
    int Begin(const ui::ProgressRecord&) override { return 1; }
    int Step(const char*) override
    {
        // The kill happens once, when the count reaches the number; later steps go past it. The
        // sink answers the same before and after, so the run has to notice the loss from its own
        // database calls.
        if (++m_steps == m_killAt)
            KillDesignerSession();
        return 1;
    }
    int End() override { return 1; }
    int AskStop() override { return 0; }

private:
    int m_killAt;
    int m_steps = 0;
    // Borrowed, not owned; it has to outlive this object because the destructor installs it again.
    ui::ProgressSink* m_before;
};

// The procedures written on a connection of the test's own, before a designer starts.
void SaveOnFixture(const std::vector<std::pair<std::string, std::string>>& procedures)
{
    CDatabaseEx database;
    ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
    CResourceManager manager;
    manager.Init(&database, 0, 0, 1, 0);
    for (const auto& [name, source] : procedures) {
        BRZScriptForm form;
        form.m_objectName = name;
        form.m_zText = source;
        // A failed ASSERT leaves only this function, which therefore returns void; the calling
        // test goes on.
        ASSERT_EQ(manager.SaveResource(form), RM_OK) << name;
    }
    database.Close();
}

// Each test gets a clean table of procedures and actions and an application that is not started
// yet. Tests that need the main window call Launch first, since Save and Output reach through the
// running designer; the batch tests start one with their own arguments instead.
class DesignerZ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        // Tests count the rows of both tables as a whole, so leftovers of an earlier test would
        // change their results.
        RunSql("DELETE FROM dbo.xobjects WHERE id_objecttype = 12");
        RunSql("DELETE FROM dbo.xdeferredaction");
    }
    // Also runs for a test that never started `app` and after one that already ended it, so
    // ExitInstance has to bear both.
    void TearDown() override { app.ExitInstance(); }

    void Launch()
    {
        start = StartDesigner(app, LoginArguments());
    }
    void Save(const std::string& name, const std::string& source)
    {
        BRZScriptForm form;
        form.m_objectName = name;
        form.m_description = name;
        form.m_zText = source;
        // Goes through the designer's own resource manager and connection, unlike SaveOnFixture,
        // and so needs a started designer.
        ASSERT_EQ(app.GetResourceManager()->SaveResource(form), RM_OK) << name;
    }
    void SaveAll()
    {
        for (const auto& [name, source] : Procedures)
            Save(name, source);
    }
    // Needs a main window, which a batch run does not have; those tests read the log file instead.
    std::string Output() const { return app.MainFrame()->Output()->Messages(); }
    void AddAction(const std::string& command, const std::string& arguments,
                   const std::string& description, int passed = 0)
    {
        RunSql("INSERT INTO dbo.xdeferredaction (command, arguments, description, passed) VALUES ('"
               + command + "', '" + arguments + "', '" + description + "', "
               + std::to_string(passed) + ")");
    }
    std::string Pending()
    {
        // Without coalesce a row whose `passed` is NULL would drop out of the count, because NULL
        // <> 1 is not true in SQL.
        return Query("SELECT count(*) FROM dbo.xdeferredaction WHERE coalesce(passed, 0) <> 1");
    }

    CRookDesignerApp app;
    studiotest::Start start;
};

TEST_F(DesignerZ, ImportsComeFirstACycleIsSaidOnceAndAMissingModuleIsSaid)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    SaveAll();
    std::vector<TObjectSubst> keys;
    // The keys go in as the table lists them, with TOP first and BASE fifth, so the right order
    // cannot come out by chance.
    for (const auto& [name, source] : Procedures)
        keys.emplace_back(12, name);
    // The list is reordered in place. Neither the cycle nor the missing module makes the call
    // fail; both are only reported.
    ASSERT_TRUE(app.OrderZByImports(keys));
    std::vector<std::string> order;
    for (const TObjectSubst& key : keys)
        order.push_back(key.m_name);
    // Gives the position in the ordered list, so a smaller number means compiled earlier.
    const auto at = [&](const char* name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    ASSERT_EQ(order.size(), 7u) << "each procedure once, the missing module not";
    EXPECT_LT(at("BASE"), at("MID"));
    EXPECT_LT(at("MID"), at("TOP"));
    EXPECT_LT(at("B"), at("A")) << "A is met first, B ends before it";
    const std::string output = Output();
    // Starting from A the walk enters B, whose import leads back to A while A is still open. The
    // second count shows that the cycle is not reported again when B's own turn comes.
    EXPECT_EQ(Count(output, "Вызов IMPORT зациклен в ветке : 'A'; 'B'; \n"), 1u) << output;
    EXPECT_EQ(Count(output, "Вызов IMPORT зациклен"), 1u);
    EXPECT_EQ(Count(output, "'NOSUCH'\tотсутствует в БД!\n"), 1u) << output;
    EXPECT_NE(output.find("Сортировка списка Z-скриптов :\n"), std::string::npos);
}

TEST_F(DesignerZ, CompilingAllStoresCodeInImportOrderAndErrorsLeaveNoCode)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    SaveAll();
    // BAD had code once: its errors now leave it without.
    std::vector<TObjectSubst> base = {{12, "BASE"}};
    ASSERT_TRUE(app.ResetAndCompileZ(base, true));
    // BAD can never get code by compiling, so BASE's code is copied into its row. The check below
    // makes sure there is something to lose.
    RunSql("UPDATE dbo.xobjects SET compileddata = (SELECT compileddata FROM dbo.xobjects WHERE "
           "objectname = 'BASE' AND id_objecttype = 12) WHERE objectname = 'BAD'");
    ASSERT_NE(Code("BAD"), "NULL");

    app.MainFrame()->Output()->AddMessage("старый текст\r\n");
    // Command 1128 compiles all procedures. The line put into the output just before must be gone
    // afterwards.
    ASSERT_TRUE(app.MainFrame()->PostCommand(1128));
    const std::string output = Output();
    EXPECT_EQ(output.find("старый текст"), std::string::npos) << "cleared first";
    for (const char* name : {"BASE", "MID", "TOP"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Code(name), "NULL");
        EXPECT_NE(output.find("  Объект: '" + std::string(name) + "'\tсохранен.\n"),
                  std::string::npos)
            << output;
    }
    // A and B fail through their cycle, LOST through its import and BAD through its syntax. Only
    // BAD had code before, so it is the one that shows old code being removed.
    for (const char* name : {"A", "B", "LOST", "BAD"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Code(name), "NULL");
        EXPECT_NE(output.find("  Объект: '" + std::string(name) + "'\tне откомпилирован!\n"),
                  std::string::npos);
    }
    EXPECT_NE(output.find("Компиляция Z-процедур:\n"), std::string::npos);
    // All seven are read, the four above fail, and the remaining three are both compiled and
    // stored.
    EXPECT_NE(output.find("Количество скриптов для компиляции: 7; Пропущено: 0; Загружено из БД: "
                          "7; Откомпилировано: 3; Сохранено в БД: 3;\n"),
              std::string::npos)
        << output;
    EXPECT_TRUE(app.MainFrame()->Dock(CMainFrame::OutputDock)->isVisible());
    SavePicture(*app.MainFrame(), "designer-z-compilation.png");

    // The references of TOP's code are kept with it.
    BRZScriptForm top;
    ASSERT_EQ(app.GetResourceManager()->LoadResource(12, "TOP", top), RM_OK);
    TObjectSubst key(12, "TOP");
    BRZScriptForm loaded;
    ASSERT_TRUE(app.LoadZForm(key, loaded, false, 0));
    EXPECT_FALSE(loaded.m_compiledCode.empty());
    // The two references are TOP's imports, MID and BASE.
    EXPECT_EQ(loaded.m_referencedObjects.size(), 2u);

    // A list that was not reset skips what is compiled; a name that is not there fails it.
    app.ClearProtocol();
    // BASE still has its code and is skipped; NONE does not exist and makes the call return false.
    // Hence two scripts, one skipped and none loaded.
    EXPECT_FALSE(app.CompileZList({{12, "BASE"}, {12, "NONE"}}, "Список"));
    const std::string list = Output();
    EXPECT_NE(list.find("Список:\n"), std::string::npos);
    EXPECT_NE(list.find("  Объект: 'BASE'\tне требует компиляции\n"), std::string::npos) << list;
    EXPECT_NE(list.find("  Объект: 'NONE'\tотсутствует в БД!\n"), std::string::npos);
    EXPECT_NE(list.find("Количество скриптов для компиляции: 2; Пропущено: 1; Загружено из БД: 0;"),
              std::string::npos);
    // The three answers are 1 with code, 0 for a procedure without code and -1 for a name that is
    // not stored.
    EXPECT_EQ(app.IsZCompiled("BASE", 0), 1);
    EXPECT_EQ(app.IsZCompiled("BAD", 0), 0);
    EXPECT_EQ(app.IsZCompiled("NONE", 0), -1);
}

// Compiling every procedure reads their stored forms together; each procedure then costs
// the library's own reads and one store of its code, whose statement is prepared once a
// run. Four procedures more add four times that, and nothing else.
TEST_F(DesignerZ, CompilingAllReadsTheFormsTogetherAndSendsOneStoreAProcedure)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    // Each procedure imports only the one before it, and CHAIN0 imports nothing. A longer chain
    // thus adds procedures of the same shape, which keeps the cost of each one comparable.
    const auto source = [](int i) {
        return (i > 0 ? "import CHAIN" + std::to_string(i - 1) + ";\n" : std::string())
               + "function f*(v) { return v + " + std::to_string(i) + "; }\n{ return f(1); }";
    };
    CDatabaseEx& database = *app.GetDatabase();
    // What the library sends for one compilation of its own (after its first).
    std::vector<std::uint8_t> code;
    ASSERT_TRUE(app.CompileZ("CHAIN0", source(0), &code, nullptr, nullptr)) << Output();
    const std::uint64_t requests = database.GetRequestCount();
    const std::uint64_t prepares = database.GetPrepareCount();
    // The same text is compiled a second time and only this run is measured, so whatever the first
    // use of the library costs once stays out of the numbers.
    ASSERT_TRUE(app.CompileZ("CHAIN0", source(0), &code, nullptr, nullptr)) << Output();
    const std::uint64_t libraryRequests = database.GetRequestCount() - requests;
    const std::uint64_t libraryPrepares = database.GetPrepareCount() - prepares;

    struct Run
    {
        std::uint64_t requests;
        std::uint64_t prepares;
    };
    const auto compileAll = [&](int procedures) {
        for (int i = 0; i < procedures; ++i)
            Save("CHAIN" + std::to_string(i), source(i));
        // The counters are read after the saves, so only the compilation is measured. The saves
        // also drop the code of procedures compiled by an earlier run, so all of them are compiled
        // again.
        const std::uint64_t requestsBefore = database.GetRequestCount();
        const std::uint64_t preparesBefore = database.GetPrepareCount();
        EXPECT_TRUE(app.CompileAllZ(true)) << Output();
        return Run{database.GetRequestCount() - requestsBefore,
                   database.GetPrepareCount() - preparesBefore};
    };
    const Run four = compileAll(4);
    const Run eight = compileAll(8);
    // Subtracting the two runs removes what a run costs once. Were the library to send 3 requests,
    // four more procedures would cost 4 * (3 + 1) = 16. The measured CHAIN0 has no import while
    // the four added ones have one each, so an import may not add a request.
    EXPECT_EQ(eight.requests - four.requests, 4 * (libraryRequests + 1));
    // There is no "+ 1" here: the store's statement is prepared once in both runs and cancels out.
    EXPECT_EQ(eight.prepares - four.prepares, 4 * libraryPrepares);
    EXPECT_NE(Output().find("Количество скриптов для компиляции: 8; Пропущено: 0; Загружено из "
                            "БД: 8; Откомпилировано: 8; Сохранено в БД: 8;\n"),
              std::string::npos)
        << Output();
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(Code("CHAIN" + std::to_string(i)), "NULL") << i;
}

// Message 1028's compiling flags: 32 compiles a text under the name "0" with the stored
// procedures' code for its imports and keeps nothing; 16 and 32 never open the key they
// do not carry.
TEST_F(DesignerZ, TheOpenMessagesTextFlagCompilesATextAndKeepsNothing)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    // Index 4 is BASE in the table above; reordering that table would break this and the later
    // tests that use the index.
    Save("BASE", Procedures[4].second);
    std::vector<TObjectSubst> base = {{12, "BASE"}};
    // The import in the first case takes BASE's stored code, so BASE has to be compiled before.
    ASSERT_TRUE(app.ResetAndCompileZ(base, true)) << Output();
    const std::string baseCode = Code("BASE");
    ASSERT_NE(baseCode, "NULL");
    quorstudio::ObjectLocator& locator = *app.MainFrame()->Locator();

    struct Case
    {
        const char* source;
        int result;
        const char* said;   // in the protocol
        const char* box;    // the library's own message
    };
    const Case cases[] = {
        {"import BASE;\n{ return BASE.twice(BASE.K); }", 1, nullptr, nullptr},
        {"{ return 0 +; }", 0, "(1,13)", nullptr},
        {"import NOSUCH;\n{ return 0; }", 0, nullptr, "NOSUCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        app.ClearProtocol();
        testsupport::ModalDriver driver;
        // An answer is prepared only for the case that shows a box; AllHandled at the end then
        // proves that the box really came.
        if (c.box)
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
                EXPECT_NE(box.text.find(c.box), std::string::npos) << box.text;
            });
        EXPECT_EQ(locator.CompileZText(c.source), c.result) << Output();
        if (c.said) {
            EXPECT_NE(Output().find(c.said), std::string::npos) << Output();
        }
        EXPECT_TRUE(driver.AllHandled());
    }
    // Only BASE is stored. A text kept under its temporary name would make the count 2.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjects WHERE id_objecttype = 12"), "1")
        << "nothing stored under the text's name";
    EXPECT_EQ(Code("BASE"), baseCode);

    int opened = 0;
    // The opener counts its calls and reports success. Opening without flags returns 1 and calls
    // it; with either flag the result is 0 and the count has to stay at 1.
    locator.SetEditorOpener([&](const TESObject&, int) { return ++opened > 0; });
    ASSERT_EQ(locator.Open(quorstudio::OpenObjectMessage, 0, TESObject(12, -1, "BASE", 0)), 1);
    for (const unsigned flags : {unsigned{quorstudio::OpenCompileList},
                                 unsigned{quorstudio::OpenCompileText}}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(locator.Open(quorstudio::OpenObjectMessage, flags,
                               TESObject(12, -1, "BASE", 0)), 0);
    }
    EXPECT_EQ(opened, 1);
}

TEST_F(DesignerZ, SubstitutionVersionsGivenToEveryUserAreCompiledOnlyWithTheFlag)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    Save("BASE", Procedures[4].second);
    Save("MID", Procedures[3].second);
    RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (7, 'Филиал')");
    BRZScriptForm branch;
    branch.m_objectName = "BASE";
    // The group's version has another constant and another factor, so it is a different procedure
    // under the same name.
    branch.m_zText = "const K* = 50;\nfunction twice*(v) { return v * 4; }\n{ return 0; }";
    ASSERT_EQ(app.GetResourceManager()->SaveSubsituteResource(7, branch), RM_OK);
    // The row is written for user 0, not for the login that runs the test, and has to take effect
    // all the same.
    RunSql("INSERT INTO dbo.xuser_objectsubst (id_objecttype, objectname, id_group, id_user) "
           "VALUES (12, 'BASE', 7, 0)");
    const auto branchCode = [] {
        // Substitution versions lie in a table of their own, so their code is looked up by group
        // and apart from Code.
        return Query("SELECT coalesce(md5(compileddata), 'NULL') FROM dbo.xobjectssubst WHERE "
                     "objectname = 'BASE' AND id_group = 7");
    };

    // With the flag: the group's version stands for the procedure, and MID imports it.
    ASSERT_TRUE(app.CompileAllZ(true)) << Output();
    EXPECT_NE(Output().find("  Объект: 'BASE'; Группа 'Филиал'\tсохранен.\n"), std::string::npos)
        << Output();
    EXPECT_NE(branchCode(), "NULL");
    EXPECT_EQ(Code("BASE"), "NULL") << "the base version is not the one compiled";
    // BASE's base version has no code at this point, so MID's import can only have been met by the
    // group's version.
    EXPECT_NE(Code("MID"), "NULL");

    // Without: the substitution versions play no part.
    RunSql("UPDATE dbo.xobjectssubst SET compileddata = NULL");
    // The command flips the flag. The group's code was cleared just before, so code found there
    // later would have to come from the second run.
    ASSERT_TRUE(app.MainFrame()->PostCommand(1130));
    ASSERT_FALSE(app.m_bUseSubstitutions);
    ASSERT_TRUE(app.CompileAllZ(true)) << Output();
    EXPECT_NE(Output().find("  Объект: 'BASE'\tсохранен.\n"), std::string::npos) << Output();
    // The first run wrote a line with the group's name, so the output must no longer hold that
    // run's text when this is read.
    EXPECT_EQ(Output().find("Группа"), std::string::npos);
    EXPECT_NE(Code("BASE"), "NULL");
    EXPECT_EQ(branchCode(), "NULL");
}

TEST_F(DesignerZ, AMissingLibraryIsSaidOnEachAttempt)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    Save("BASE", Procedures[4].second);
    // Replaces the name under which the library is looked up with one that cannot be found.
    app.m_strZLibraryName = "NOSUCHZLIBRARY.DLL";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(app.CompileAllZ(false));
        // The count is 1 after the first attempt and 2 after the second: the output is not cleared
        // in between, and the repeated failure is reported again.
        EXPECT_EQ(Count(Output(), "Ошибка загрузки Z-библиотеки\n"),
                  static_cast<std::size_t>(attempt));
    }
    EXPECT_EQ(app.ZLibraryVersion(), "");
    EXPECT_EQ(Code("BASE"), "NULL");
    // With the right name back, the same designer compiles, so a failed load must not be
    // remembered as final.
    app.m_strZLibraryName = "TALLYMAN.DLL";
    EXPECT_TRUE(app.CompileAllZ(true));
    EXPECT_NE(Code("BASE"), "NULL");
}

TEST_F(DesignerZ, ASessionKilledDuringTheCompilationLeavesEachProcedureOldOrNewCode)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    for (const auto& [name, source] : Procedures)
        if (name == "BASE" || name == "MID" || name == "TOP")
            Save(name, source);
    ASSERT_TRUE(app.CompileAllZ(true)) << Output();
    std::map<std::string, std::string> before;
    // The digests of the first compilation are what the codes are compared with after the kill.
    for (const char* name : {"BASE", "MID", "TOP"})
        before[name] = Code(name);
    // New sources, so new code differs from the old; a saved source drops its code, which
    // is put back as the old code.
    RunSql("CREATE TABLE old_code AS SELECT objectname, compileddata FROM dbo.xobjects WHERE "
           "id_objecttype = 12");
    // All three sources change, so each procedure's new code can be told from its old one.
    Save("BASE", "const K* = 41;\nfunction twice*(v) { return v * 3; }\n{ return 1; }");
    Save("MID", "import BASE;\nfunction more*(v) { return BASE.twice(v) + 2; }\n{ return 1; }");
    Save("TOP", "import MID, BASE;\n{ return BASE.K + MID.more(4); }");
    RunSql("UPDATE dbo.xobjects o SET compileddata = k.compileddata FROM old_code k WHERE "
           "o.objectname = k.objectname AND o.id_objecttype = 12; DROP TABLE old_code");
    // Makes sure that the old code is in place under the new sources; otherwise the comparisons
    // after the kill would prove nothing.
    for (const char* name : {"BASE", "MID", "TOP"})
        ASSERT_EQ(Code(name), before[name]);
    {
        // Three steps of the ordering, then the first procedure compiled and stored.
        KillingProgress progress(4);
        // What the lost connection writes to stderr is caught and thrown away, to keep the test's
        // own output readable.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(app.CompileAllZ(true));
        testing::internal::GetCapturedStderr();
    }
    int changed = 0;
    for (const char* name : {"BASE", "MID", "TOP"}) {
        SCOPED_TRACE(name);
        const std::string now = Code(name);
        // "NULL" would mean that the code was cleared before its replacement was there, and an
        // empty text that the procedure itself is gone.
        EXPECT_NE(now, "NULL") << "no procedure lost its code";
        EXPECT_NE(now, "");
        changed += now != before[name];
    }
    EXPECT_EQ(Code("BASE") != before["BASE"], true) << "BASE's new code was stored";
    // Only BASE was stored before the session ended. MID fails when it is read, so it and TOP keep
    // their old code.
    EXPECT_EQ(changed, 1);
    EXPECT_NE(Output().find("  Объект: 'MID'\tне зачитан!\n"), std::string::npos) << Output();
}

TEST_F(DesignerZ, TheBatchRunWritesItsLogAndEndsWithTheStatus)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string log = ui::FromQString(folder.path()) + "/batch.log";
    std::string version;
    {
        // A designer is started just to ask for the library's version, which the actions must
        // name, and is ended before the batch runs begin.
        CRookDesignerApp probe;
        ASSERT_TRUE(StartDesigner(probe, LoginArguments()).started);
        version = probe.ZLibraryVersion();
        probe.ExitInstance();
    }
    ASSERT_FALSE(version.empty());
    ASSERT_NE(version.find('.'), std::string::npos) << version;
    // One batch run: the actions put into the table, where the log goes, the exit status, texts
    // the log must hold in this order, the number of actions still pending afterwards and whether
    // BASE got code.
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::string>> actions;   // command, arguments, description
        std::string logPath;
        int status;
        std::vector<std::string> lines;   // in the log, in this order
        const char* pending;
        bool compiled;
    };
    // The arguments are the version, a comma and a number; spaces around them do no harm. An
    // unknown command gives status 2 but does not stop the next action: "Nope" stays pending while
    // CompileZ behind it runs. A log that cannot be created does not stop the work either, and the
    // status stays 0.
    const Case cases[] = {
        {"nothing pending", {}, log, 0, {"\tОперации отсутствуют\r\n"}, "0", false},
        {"CompileZ passing",
         {{"CompileZ", " " + version + " , 0", "Перекомпиляция"}}, log, 0,
         {"Отложенные операции список :\r\n\t- 000 Перекомпиляция\r\n",
          "  Объект: 'BASE'\tсохранен.\r\n"},
         "0", true},
        {"an unknown command",
         {{"Nope", "", "Неизвестная"}, {"CompileZ", version + ",1", "Вторая"}}, log, 2,
         {"\t- 000 Неизвестная\r\n\t- 001 Вторая\r\n",
          "Предупреждение.\rКоманда 'Nope' не определена.\r\n"},
         "1", true},
        {"another version", {{"CompileZ", "0.00.00.000,1", "Версия"}}, log, 2,
         {"Для перекомпиляции Z-процедур требуется версия '0.00.00.000'.\r\nТекущая версия "
          "Z-библиотеки(Tallyman.dll): '" + version + "'. Перекомпиляция невозможна!\r\n"},
         "1", false},
        {"a version alone", {{"CompileZ", version + ",", "Один"}}, log, 2,
         {"Операция 'CompileZ' : неверно переданы параметры!\r\n"}, "1", false},
        {"a log that cannot be made",
         {{"CompileZ", version + ",0", "Без протокола"}},
         ui::FromQString(folder.path()) + "/no/such/folder/batch.log", 0, {}, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case clears the tables itself.
        RunSql("DELETE FROM dbo.xdeferredaction");
        RunSql("DELETE FROM dbo.xobjects WHERE id_objecttype = 12");
        // Removes the log of the case before, so its text cannot pass for this one's; a file that
        // is not there is no problem.
        std::remove(log.c_str());
        for (const auto& action : c.actions)
            AddAction(action[0], action[1], action[2]);
        // No designer is running at this point, so BASE is written over the test's own connection,
        // and without code.
        SaveOnFixture({Procedures[4]});
        CRookDesignerApp batch;
        std::vector<std::string> arguments = LoginArguments();
        arguments.push_back("-A:" + c.logPath);
        const studiotest::Start run = StartDesigner(batch, arguments);
        // A batch run counts as not started even when it succeeds, since no main window comes up.
        // Its outcome is the exit code, and it must not wait for an answer in a message box.
        EXPECT_FALSE(run.started);
        EXPECT_EQ(batch.ExitCode(), c.status);
        EXPECT_EQ(batch.MainFrame(), nullptr);
        EXPECT_TRUE(run.boxes.empty());
        batch.ExitInstance();
        EXPECT_EQ(Pending(), c.pending);
        if (c.status == 0) {
            // After a full success the rows are deleted, not just marked as passed.
            EXPECT_EQ(Query("SELECT count(*) FROM dbo.xdeferredaction"), "0") << "emptied";
        }
        EXPECT_EQ(Code("BASE") != "NULL", c.compiled);
        // Without a log there is only the complaint on stderr to check, so the rest of the loop is
        // skipped.
        if (c.logPath != log) {
            EXPECT_NE(run.errors.find("cannot be created"), std::string::npos) << run.errors;
            continue;
        }
        std::ifstream file(log, std::ios::binary);
        ASSERT_TRUE(file.good());
        std::stringstream read;
        read << file.rdbuf();
        // The log is UTF-8; it is brought to Windows-1251 before the expected texts are looked
        // for.
        const std::string text = text::Utf8ToCp1251(read.str());
        EXPECT_EQ(text.rfind("--------------- Начало (", 0), 0u) << text;
        EXPECT_NE(text.find(") : Отложенные операции ---------------\r\n"), std::string::npos);
        // Each search starts where the last text was found, which checks the order as well. After
        // a miss the loop ends, because a search from npos could only fail again.
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            at = text.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << text;
            if (at == std::string::npos)
                break;
        }
        EXPECT_NE(text.find("--------------- Завершение ("), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
}

TEST_F(DesignerZ, ABatchRunWhoseSessionIsKilledPassesNothing)
{
    // All seven procedures are stored, so the ordering has enough steps for the kill to fall
    // inside it.
    SaveOnFixture(Procedures);
    std::string version;
    {
        CRookDesignerApp probe;
        ASSERT_TRUE(StartDesigner(probe, LoginArguments()).started);
        version = probe.ZLibraryVersion();
        probe.ExitInstance();
    }
    AddAction("CompileZ", version + ",0", "Перекомпиляция");
    QTemporaryDir folder;
    const std::string log = ui::FromQString(folder.path()) + "/batch.log";
    std::vector<std::string> arguments = LoginArguments();
    arguments.push_back("-A:" + log);
    {
        // Killed while the procedures are ordered.
        KillingProgress progress(2);
        const studiotest::Start run = StartDesigner(app, arguments);
        EXPECT_FALSE(run.started);
    }
    // The exact status is left open; what matters is that it does not look like success.
    EXPECT_NE(app.ExitCode(), 0);
    app.ExitInstance();
    EXPECT_EQ(Pending(), "1") << "the action stays pending";
    std::ifstream file(log, std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = text::Utf8ToCp1251(read.str());
    // The heading shows that the compilation had begun when the session ended, and the closing
    // line that the log is still finished after the loss.
    EXPECT_NE(text.find("Компиляция Z-процедур:\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("сохранен."), std::string::npos) << text;
    EXPECT_NE(text.find("--------------- Завершение ("), std::string::npos);
}

TEST_F(DesignerZ, TheDialogRunsThePendingActionsAndStaysOpen)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    Save("BASE", Procedures[4].second);
    const std::string version = app.ZLibraryVersion();
    // One action is already passed and one is pending, so both states show in the list.
    AddAction("CompileZ", version + ",0", "Уже выполнена", 1);
    AddAction("CompileZ", version + ",0", "Перекомпиляция Z-процедур");
    // An ASSERT in the handler leaves only the handler. The flag is set near its end and tells the
    // test that the steps before it were reached.
    bool ran = false;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDeferredActionDlg>([&](CDeferredActionDlg& dialog) {
        QTreeWidget* list = dialog.List();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // State 1 is an action that has passed, state 2 one still to be run.
        EXPECT_EQ(CDeferredActionDlg::ItemState(*list->topLevelItem(0)), 1);
        EXPECT_EQ(CDeferredActionDlg::ItemState(*list->topLevelItem(1)), 2);
        EXPECT_EQ(ui::FromQString(list->topLevelItem(1)->text(0)), "Перекомпиляция Z-процедур");
        QWidget* run = dialog.GetDlgItem(IDOK);
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(run->isEnabled());
        SavePicture(dialog, "designer-deferred-actions.png");
        // IDOK runs the pending actions instead of closing the dialog. Afterwards nothing is
        // pending, so the button is disabled.
        dialog.SendCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
        EXPECT_EQ(CDeferredActionDlg::ItemState(*list->topLevelItem(1)), 1);
        EXPECT_FALSE(run->isEnabled());
        SavePicture(dialog, "designer-deferred-actions-done.png");
        ran = true;
        // Only this closes the dialog; without it the command posted below would not return.
        dialog.SendCommand(IDCANCEL);
    });
    ASSERT_TRUE(app.MainFrame()->PostCommand(1162));
    EXPECT_TRUE(ran);
    const std::string output = Output();
    // A "+" marks an action already passed and a "-" a pending one. The dialog numbers them from
    // 001, the batch log from 000.
    const std::string expected[] = {
        "Начало: Отложенные операции\n",
        "Отложенные операции список :\n\t+ 001. Уже выполнена\n\t- 002. Перекомпиляция Z-процедур\n",
        "  Объект: 'BASE'\tсохранен.\n",
        "Все отложенные операции выполнены успешно!\n",
        "Завершение: Отложенные операции\n",
    };
    std::size_t at = 0;
    for (const std::string& line : expected) {
        at = output.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << output;
        if (at == std::string::npos)
            break;
    }
    EXPECT_EQ(output.rfind("Начало", 0), 0u) << "the output was cleared first";
    // Success removes both rows, also the one that had passed before.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xdeferredaction"), "0");
    EXPECT_NE(Code("BASE"), "NULL");

    // Everything done before the dialog opens: nothing to run; a failing one says so.
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::string>> actions;
        bool runEnabled;
        const char* last;
    };
    // The third text of an action serves twice, as its description and, turned into a number
    // below, as its `passed` value: "1" is done and "0" pending.
    const Case cases[] = {
        {"all done", {{"CompileZ", version + ",0", "1"}}, false, nullptr},
        {"one failing", {{"Nope", "", "0"}}, true,
         "Не удалось выполнить одну или несколько отложенных операций. Смотрите протокол!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSql("DELETE FROM dbo.xdeferredaction");
        for (const auto& action : c.actions)
            AddAction(action[0], action[1], action[2], std::stoi(action[2]));
        // Each case has its own driver, so AllHandled speaks for this case's dialog alone.
        testsupport::ModalDriver next;
        next.HandleDialog<CDeferredActionDlg>([&](CDeferredActionDlg& dialog) {
            QWidget* run = dialog.GetDlgItem(IDOK);
            EXPECT_EQ(run->isEnabled(), c.runEnabled);
            if (c.runEnabled) {
                dialog.SendCommand(IDOK);
                // A failed action keeps its pending state, so the button stays enabled for another
                // try.
                EXPECT_TRUE(run->isEnabled()) << "still pending";
                EXPECT_EQ(CDeferredActionDlg::ItemState(*dialog.List()->topLevelItem(0)), 2);
            }
            dialog.SendCommand(IDCANCEL);
        });
        app.MainFrame()->PostCommand(1162);
        if (c.last) {
            EXPECT_NE(Output().find(c.last), std::string::npos) << Output();
        }
        EXPECT_TRUE(next.AllHandled());
    }
    // Left by the last case: the failing action is neither deleted nor marked as passed.
    EXPECT_EQ(Pending(), "1");
    // The message's lone CR is not a line end in the pane.
    EXPECT_NE(Output().find("Предупреждение.Команда 'Nope' не определена.\n"), std::string::npos)
        << Output();
}

TEST_F(DesignerZ, TheSubstitutionsFlagIsACheckedCommand)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    // Substitutions are on in a new designer; the command turns them off and, sent again, on.
    EXPECT_TRUE(app.m_bUseSubstitutions);
    ASSERT_TRUE(app.MainFrame()->PostCommand(1130));
    EXPECT_FALSE(app.m_bUseSubstitutions);
    app.MainFrame()->PostCommand(1130);
    EXPECT_TRUE(app.m_bUseSubstitutions);
}

TEST_F(DesignerZ, TheFocusedObjectIsTheSelectedRowOfTheFocusedList)
{
    Launch();
    ASSERT_TRUE(start.started) << start.errors;
    RunSql("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('FOCUS', 'Фокус')");
    CMainFrame& frame = *app.MainFrame();
    CProjectNavigateWnd& navigator = *frame.Navigator();
    // The module was added after the designer had loaded its lists, so they have to be read again
    // to show it.
    navigator.ResetData(true, true);
    // Qt gives the keyboard focus only inside the active window, so the frame is made active
    // before a list is focused.
    QApplication::setActiveWindow(&frame);
    frame.activateWindow();

    TObjectLocation location;
    navigator.SetFocusToList(0, true);
    // Lets the pending focus events arrive before the navigator is asked.
    QApplication::processEvents();
    navigator.Templates().clearSelection();
    EXPECT_FALSE(navigator.GetFocusedObject(location));
    // The call returns false and still fills in which kind of list has the focus.
    EXPECT_TRUE(location.m_bTemplate) << "a template list without a row";
    EXPECT_FALSE(navigator.IsObjectFocused());

    navigator.SetFocusToList(11, false);
    QApplication::processEvents();
    CListModules& modules = navigator.Modules().List();
    // The row is found by its code in the first column because its position depends on the other
    // modules; -1 means not found.
    int row = -1;
    for (int i = 0; i < modules.GetItemCount(); ++i)
        if (modules.GetItemText(i, 0) == "FOCUS")
            row = i;
    ASSERT_GE(row, 0);
    // The flag is given as state and as mask, so only the selection of this row is changed.
    modules.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(navigator.GetFocusedObject(location));
    EXPECT_EQ(location.m_object.m_type, 11);
    EXPECT_EQ(location.m_object.m_name, "FOCUS");
    // The same `location` held true from the template list, so the call has to set this member
    // again in both directions.
    EXPECT_FALSE(location.m_bTemplate);
    EXPECT_TRUE(navigator.IsObjectFocused());

    // The row stays selected; only the focus is taken away, and that alone makes the answer false.
    modules.clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(navigator.GetFocusedObject(location)) << "no list has the focus";
}

}
