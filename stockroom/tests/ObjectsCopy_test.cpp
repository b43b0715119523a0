// Copying objects and modules between two databases of the fixture: dependent objects,
// module membership, copy directives, the integrity check, the protocol, and a copy that
// lands whole or not at all.
#include "LinkSeeds.h"
#include "RepositoryFixture.h"

#include <stockroom/BRDialogForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ObjectsCopy.h>

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using namespace samples;
using Query = CQueryObjectCopy;

// What the confirm function of a test does; the copy calls it inside its transaction.
std::function<int(CDatabaseEx*, Query&)> g_confirm;

// The request takes a plain function, while the tests need lambdas with captures; this passes the
// call on. A test that sets m_confirm must fill g_confirm first, because calling an empty
// std::function throws. The answer 1 lets the copy go on and 0 refuses it.
int Confirm(CDatabaseEx* destination, Query& query)
{
    return g_confirm(destination, query);
}

// The source is db, filled with the linked objects, and the destination is other. Changes to the
// source's objects go through designer, while rows that need exact values are written by SQL.
class ObjectsCopyTest : public samples::TwoRepositories
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        samples::TwoRepositories::SetUp();
        ASSERT_TRUE(SaveLinkedObjects(db));
        // Known values for the later comparison of columns. The empty description is the input for
        // the single space expected in the destination.
        Run("UPDATE dbo.xobjects SET editor = 'author', editdate = '2020-05-06 07:08:09', "
            "description = ''");
        g_confirm = nullptr;
        ASSERT_EQ(designer.Init(&db, 0, 0, 0, 0), 1);
        designer.SetExtSegmentStatus(0);
        designer.SetUserPermitionsStatus(0);
    }
    void TearDown() override
    {
        // The lambdas capture locals of the test by reference, so none may stay behind once the
        // test is over.
        g_confirm = nullptr;
        samples::TwoRepositories::TearDown();
    }

    // The name is appended directly, so the folder must come with its closing separator.
    std::string LogPath() const { return testsupport::ProcessFolder() + "copy.log"; }

    // A request of the objects with its protocol kept.
    Query Logged(TObjectArray objects)
    {
        Query query;
        query.m_objects = std::move(objects);
        query.m_keepLog = true;
        query.m_logPath = LogPath();
        return query;
    }

    // What another session sees of the destination.
    std::string Outside(std::string_view sql)
    {
        // A session of its own sees nothing that the copy has not committed, which makes it the
        // judge of what really landed. Values come back as text, hence the quoted numbers in the
        // expectations.
        return testsupport::QueryOnServer(otherName, sql);
    }

    CResourceManager designer;

    // Statuses are kept per type and then by name, so the type must be a valid index. 0xFFFF
    // stands for an object the request holds no status for, to tell it from one with a status of
    // zero.
    static std::uint16_t Status(const Query& query, const TObject& object)
    {
        const auto& map = query.m_status[static_cast<std::size_t>(object.m_type)];
        const auto found = map.find(object.m_name);
        return found == map.end() ? 0xFFFF : found->second;
    }
};

bool Has(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

TEST_F(ObjectsCopyTest, AMenuWithItsDependentsKeepsModulesInStep)
{
    // Sales exists in both: the dialog belongs to it in the source only. Stock exists in
    // both: the menu belongs to it in the destination only. Archive is the destination's.
    RunOther("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи'), "
             "('Stock', 'Склад'), ('Archive', 'Архив');"
             "INSERT INTO dbo.xmodule_object VALUES ('Stock', 5, 'MainMenu'), "
             "('Archive', 5, 'MainMenu')");
    // Stock is saved in the source without any member. The module thus exists on both sides, and
    // the menu's link in the destination has no counterpart.
    BRModuleForm stock;
    stock.m_objectType = BRTypeModule;
    stock.m_objectName = "Stock";
    ASSERT_EQ(designer.SaveResource(stock), RM_OK);
    Query query = Logged({SeedMenu});
    // From the menu the copy reaches the dialog and from there the script. Ping is not on that
    // path, so it must have no status at all.
    query.m_copyDependentObjects = true;
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 0);
    EXPECT_EQ(Status(query, SeedMenu), Query::StatusInserted);
    EXPECT_EQ(Status(query, SeedDialog), Query::StatusInserted);
    EXPECT_EQ(Status(query, SeedScript), Query::StatusInserted);
    EXPECT_EQ(Status(query, SeedPing), 0xFFFF);
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "3");
    // Copying a member leaves the module's own row alone: Sales was inserted without contents and
    // must still have none.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules WHERE modulecode = 'Sales' AND "
                      "objectdata IS NOT NULL"),
              "0");
    // The row as the source has it, with the compiled code and the source's editor.
    for (const char* column : {"objectdata", "compileddata", "crc", "editor", "editdate"}) {
        // One hash covers the three rows of a column, ordered by name so that both servers join
        // them alike.
        SCOPED_TRACE(column);
        const std::string sql =
            std::string("SELECT md5(string_agg(") + column + "::text, ',' ORDER BY objectname)) "
            "FROM dbo.xobjects WHERE objectname IN ('MainMenu', 'Orders', 'ZFill')";
        EXPECT_EQ(Outside(sql), testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql));
    }
    // string_agg skips nulls, so a column that is null on both sides would also compare equal.
    // This makes sure there is compiled code to compare.
    EXPECT_NE(Outside("SELECT compileddata FROM dbo.xobjects WHERE objectname = 'ZFill'"),
              "(null)");
    EXPECT_EQ(Outside("SELECT description FROM dbo.xobjects WHERE objectname = 'Orders'"), " ");
    // Orders joins Sales because the source has that link. MainMenu leaves Stock, which the source
    // knows without it, but stays in Archive, a module the source does not have.
    EXPECT_EQ(Outside("SELECT string_agg(modulecode || ':' || objectname, ',' ORDER BY "
                      "modulecode) FROM dbo.xmodule_object"),
              "Archive:MainMenu,Sales:Orders");

    const std::string log = ReadLogFile(LogPath());
    // Searching backwards from position 0 tests for a prefix: the protocol must open with this
    // line.
    EXPECT_EQ(log.rfind("------------- Начало процесса копирования --- ", 0), 0u) << log;
    // Dependent objects and the protocol were switched on by the test; the other signs show the
    // defaults of a request, with the views of lookup objects recreated.
    EXPECT_TRUE(Has(log, "Копирование объектов :\n\tМеню\t'MainMenu'\nОпции :\n\t- Проверять "
                         "целостность\n\t+ Копировать зависимые объекты\n\t- Выполнять "
                         "директиву копирования\n\t+ Пересоздавать View для объектов Lookup\n"
                         "\t+ Вести файл протокола\n\t- Запрашивать подтверждение операции\n\n"))
        << log;
    EXPECT_TRUE(Has(log, "PROCESS BEGIN: Список зависимых объектов\nPROCESS END: Список "
                         "зависимых объектов\n"))
        << log;
    EXPECT_TRUE(Has(log, "\t\t[Sales].[Диалоги 'Orders'] - Добавлен\n")) << log;
    EXPECT_TRUE(Has(log, "\t\t[Stock].[Меню 'MainMenu'] - Исключен\n")) << log;
    EXPECT_TRUE(Has(log, "PROCESS END: Завершение транзакции\n\n------------- Завершение "
                         "процесса копирования--- "))
        << log;

    // Copied again: updated in place; the destination's creation date stays.
    RunOther("UPDATE dbo.xobjects SET createdate = '2001-01-01'");
    // A new request, so that no status of the first copy can be mistaken for a result of the
    // second.
    Query again;
    again.m_objects = {SeedScript};
    EXPECT_EQ(ObjectsCopy(&db, &other, again), 0);
    EXPECT_EQ(Status(again, SeedScript), Query::StatusUpdated);
    EXPECT_EQ(Outside("SELECT createdate FROM dbo.xobjects WHERE objectname = 'ZFill'"),
              "2001-01-01 00:00:00");
}

TEST_F(ObjectsCopyTest, TheConfirmationDecidesTheModuleLinks)
{
    // Ping is a member in the destination but not in the source, so its removal is proposed. Pong
    // is the reverse case, and its addition is proposed.
    RunOther("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Sales');"
             "INSERT INTO dbo.xmodule_object VALUES ('Sales', 4, 'Ping')");
    Run("INSERT INTO dbo.xmodule_object VALUES ('Sales', 4, 'Pong')");
    Query query = Logged({SeedPing, SeedPong});
    query.m_confirm = Confirm;
    g_confirm = [](CDatabaseEx*, Query& decided) {
        // Both proposals are refused: Ping stays in the module, Pong stays out.
        EXPECT_EQ(decided.m_moduleLinkChanges.size(), 2u);
        // Each proposal carries the wanted state of one link. Turning it round restores what the
        // destination had, and the copy must apply the changed values, not its own proposal.
        for (CObjectLinkModule& change : decided.m_moduleLinkChanges)
            for (CLinkModule& module : change.m_modules)
                module.m_wanted = !module.m_wanted;
        // The objects are still to be copied; just the links were refused.
        return 1;
    };
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 0);
    // With both proposals undone the module holds what it held before.
    EXPECT_EQ(Outside("SELECT string_agg(objectname, ',') FROM dbo.xmodule_object"), "Ping");
    const std::string log = ReadLogFile(LogPath());
    EXPECT_TRUE(Has(log, "[Sales].[Процедуры 'Ping'] - Исключение отменено пользователем\n"))
        << log;
    EXPECT_TRUE(Has(log, "[Sales].[Процедуры 'Pong'] - Добавление отменено пользователем\n"))
        << log;
    EXPECT_TRUE(Has(log, "\t+ Запрашивать подтверждение операции\n")) << log;
}

// Names as long as the columns hold reach the module contents whole.
TEST_F(ObjectsCopyTest, LongNamesKeepTheirModuleLinksWhole)
{
    // The two lengths differ, so the check below can tell a shortened module code from a shortened
    // object name.
    const std::string name(200, 'P');
    const std::string code(180, 'M');
    BRProcForm proc;
    proc.m_objectType = BRTypeProc;
    proc.m_objectName = name;
    ASSERT_EQ(designer.SaveResource(proc), RM_OK);
    // The module is created on both sides but the link in the source alone, so the copy has a link
    // to add.
    const std::string module = "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('" +
                               code + "', 'long')";
    Run(module + "; INSERT INTO dbo.xmodule_object VALUES ('" + code + "', 4, '" + name + "')");
    RunOther(module);
    Query query;
    query.m_objects = {TObject(BRTypeProc, name)};
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 0);
    EXPECT_EQ(Outside("SELECT length(modulecode) || '/' || length(objectname) FROM "
                      "dbo.xmodule_object"),
              "180/200");
    // Copied again, the link that exists is not added twice.
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 0);
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodule_object"), "1");
}

TEST_F(ObjectsCopyTest, ADirectiveOfTwoBatchesWhoseSecondFailsStillCommits)
{
    BRDialogForm dialog;
    ASSERT_EQ(designer.LoadResource(BRTypeDialog, "Orders", dialog), RM_OK);
    // In these tests element 14 of the window texts carries the copy directive. The GO line parts
    // it into two batches; the second names a table that does not exist.
    dialog.m_windowTexts[14] = "INSERT INTO [dbo].[copy_marks] VALUES (1)\nGO\n"
                               "INSERT INTO [dbo].[no_such_table] VALUES (2)";
    ASSERT_EQ(designer.SaveResource(dialog), RM_OK);
    RunOther("CREATE TABLE dbo.copy_marks (n int)");
    Query query = Logged({SeedDialog});
    query.m_executeDirective = true;
    // The answer 1 tells of an error, not of an empty result: the object and the first batch are
    // committed all the same. Callers have to look at the statuses to know what landed.
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 1);
    // The status is a set of flags: the row went in, and its directive failed.
    EXPECT_EQ(Status(query, SeedDialog), Query::StatusInserted | Query::StatusDirectiveFailed);
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Orders'"), "1");
    // The failed batch takes nothing with it, so the mark of the first batch stays.
    EXPECT_EQ(Outside("SELECT string_agg(n::text, ',') FROM dbo.copy_marks"), "1");
    const std::string log = ReadLogFile(LogPath());
    EXPECT_TRUE(Has(log, "SCRIPT DIRECTIVE COPY BEGIN: 'Orders'\nINSERT INTO")) << log;
    EXPECT_TRUE(Has(log, "ERROR BEGIN: ODBC EXECUTE SCRIPT для Диалоги 'Orders'\n")) << log;
    EXPECT_TRUE(Has(log, "ERROR END:\nSCRIPT DIRECTIVE COPY END: 'Orders'\n")) << log;
}

// A directive batch that would end the copy's transaction half way is refused before it
// runs, and the copy goes on whole: refused by the confirmation, it leaves the destination
// as it was.
TEST_F(ObjectsCopyTest, ADirectiveThatEndsTheTransactionIsRefusedAndTheCopyStaysWhole)
{
    // Created once for all rounds, since each round must leave it empty again.
    RunOther("CREATE TABLE dbo.copy_marks (n int)");
    // The ending statement comes as a batch of its own, after a semicolon with its long form, as a
    // rollback, and at the end of an insert with nothing between them.
    for (const char* directive :
         {"INSERT INTO [dbo].[copy_marks] VALUES (1)\nGO\nCOMMIT\nGO\n"
          "INSERT INTO [dbo].[copy_marks] VALUES (2)",
          "INSERT INTO [dbo].[copy_marks] VALUES (1);\nCOMMIT TRANSACTION",
          "INSERT INTO [dbo].[copy_marks] VALUES (1)\nGO\nROLLBACK",
          "INSERT INTO [dbo].[copy_marks] VALUES (3) COMMIT"}) {
        SCOPED_TRACE(directive);
        BRDialogForm dialog;
        ASSERT_EQ(designer.LoadResource(BRTypeDialog, "Orders", dialog), RM_OK);
        dialog.m_windowTexts[14] = directive;
        ASSERT_EQ(designer.SaveResource(dialog), RM_OK);
        Query query = Logged({SeedDialog});
        query.m_executeDirective = true;
        query.m_confirm = Confirm;
        std::string seenOutside;
        g_confirm = [&](CDatabaseEx* destination, Query&) {
            // Asked after the directive was handled: the copy's transaction must still be open and
            // not have been lost on the way.
            EXPECT_TRUE(destination->IsTransactionPending());
            EXPECT_FALSE(destination->IsTransactionLost());
            // Had a commit got through, the other session would already see the dialog or a mark
            // here, and the refusal below could no longer take it back.
            seenOutside = Outside("SELECT count(*) FROM dbo.xobjects") + "/"
                          + Outside("SELECT count(*) FROM dbo.copy_marks");
            // Refusing makes the copy answer -1 and roll back, so anything found later would have
            // escaped the transaction.
            return 0;
        };
        EXPECT_EQ(ObjectsCopy(&db, &other, query), -1);
        EXPECT_EQ(seenOutside, "0/0");
        // Statuses tell what was done inside the transaction. The dialog counts as inserted even
        // though the rollback removed it.
        EXPECT_EQ(Status(query, SeedDialog),
                  Query::StatusInserted | Query::StatusDirectiveFailed);
        EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "0");
        EXPECT_EQ(Outside("SELECT count(*) FROM dbo.copy_marks"), "0");
        EXPECT_FALSE(other.IsTransactionPending());
        const std::string log = ReadLogFile(LogPath());
        EXPECT_TRUE(Has(log, "ERROR BEGIN: ODBC EXECUTE SCRIPT для Диалоги 'Orders'\n")) << log;
        EXPECT_TRUE(Has(log, "управляет транзакцией")) << log;
        EXPECT_TRUE(Has(log, "EXIT: Операция копирования отменена пользователем.\n")) << log;
    }
}

// The copy needs a transaction of its own: begun inside the caller's, it copies nothing and
// leaves the caller's transaction and its work as they were.
TEST_F(ObjectsCopyTest, ACopyInsideTheCallersTransactionCopiesNothing)
{
    RunOther("CREATE TABLE dbo.copy_marks (n int)");
    ASSERT_TRUE(other.BeginTrans());
    // Left uncommitted on purpose: the row shows whether the copy commits or rolls back work that
    // is not its own.
    other.ExecuteSQL("INSERT INTO dbo.copy_marks VALUES (7)", odbc::TextDialect::Native);
    Query query = Logged({SeedPing});
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 1);
    // The object was taken into the request but never worked on.
    EXPECT_EQ(Status(query, SeedPing), Query::StatusChosen);
    EXPECT_TRUE(other.IsTransactionPending());
    // Read through the caller's own session, which would see even uncommitted rows, so the copy
    // wrote nothing at all.
    EXPECT_EQ(testsupport::QueryValue(other, "SELECT count(*) FROM dbo.xobjects",
                                      odbc::TextDialect::Native),
              "0");
    // The copy has not committed the caller's row; that the row appears after CommitTrans shows it
    // was not rolled back either.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.copy_marks"), "0");
    ASSERT_TRUE(other.CommitTrans());
    EXPECT_EQ(Outside("SELECT string_agg(n::text, ',') FROM dbo.copy_marks"), "7");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "0");
    const std::string log = ReadLogFile(LogPath());
    EXPECT_TRUE(Has(log, "ERROR:Транзакция копирования не начата в БД DEST")) << log;
    EXPECT_TRUE(Has(log, "EXIT: Операция копирования прервана!\n")) << log;
}

TEST_F(ObjectsCopyTest, ARefusedOrKilledCopyLeavesTheDestinationUnchanged)
{
    RunOther("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи')");
    Query refused;
    refused.m_objects = {SeedMenu};
    refused.m_copyDependentObjects = true;
    refused.m_confirm = Confirm;
    std::string seenOutside;
    g_confirm = [&](CDatabaseEx* destination, Query& query) {
        EXPECT_EQ(destination, &other);
        // The one proposal is to add Orders to Sales; neither the menu nor the script belongs to a
        // module here.
        EXPECT_EQ(query.m_moduleLinkChanges.size(), 1u);
        // Nothing of the open copy is seen by another session.
        seenOutside = Outside("SELECT count(*) FROM dbo.xobjects");
        return 0;
    };
    // -1 is the answer for a refusal by the user, distinct from 1 for a failure.
    EXPECT_EQ(ObjectsCopy(&db, &other, refused), -1);
    EXPECT_EQ(seenOutside, "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodule_object"), "0");
    EXPECT_FALSE(other.IsTransactionPending());

    // The destination's session ends before the commit: nothing lands.
    Query killed;
    killed.m_objects = {SeedMenu};
    killed.m_copyDependentObjects = true;
    killed.m_confirm = Confirm;
    // The sessions are ended from the postgres database, because a session on the destination
    // would match the condition and end itself. Answering 1 then sends the copy on to a commit
    // that cannot succeed.
    g_confirm = [&](CDatabaseEx*, Query&) {
        testsupport::ExecuteOnServer("postgres",
                                     "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                     "WHERE datname = '" + otherName + "'");
        return 1;
    };
    EXPECT_EQ(ObjectsCopy(&db, &other, killed), 1);
    // Asked through a new session, as the one behind other has been ended.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodule_object"), "0");
}

TEST_F(ObjectsCopyTest, RefusedRequestsCopyNothing)
{
    Query noModule;
    // Module mode without any module named is refused.
    noModule.m_moduleMode = true;
    EXPECT_EQ(ObjectsCopy(&db, &other, noModule), 1);

    Query unwritable;
    unwritable.m_objects = {SeedPing};
    unwritable.m_keepLog = true;
    // The path goes on below the protocol's own name, where no folder exists. A protocol that was
    // asked for but cannot be opened stops the copy before it writes.
    unwritable.m_logPath = LogPath() + "/no/such/folder.log";
    EXPECT_EQ(ObjectsCopy(&db, &other, unwritable), 1);
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "0");

    Query unknownModule;
    unknownModule.m_moduleMode = true;
    unknownModule.m_objects = {TObject(BRTypeModule, "Nowhere")};
    unknownModule.m_keepLog = true;
    unknownModule.m_logPath = LogPath();
    EXPECT_EQ(ObjectsCopy(&db, &other, unknownModule), 1);
    EXPECT_FALSE(other.IsTransactionPending());
    // The exit is written inside the module step, so the line that closes the step still follows
    // it.
    EXPECT_TRUE(Has(ReadLogFile(LogPath()), "ERROR:Модуль 'Nowhere' - не найден в БД SRC.\n"
                                            "EXIT: Операция копирования прервана!\n"
                                            "PROCESS END: Копирование модуля\n"));

    // An object the source lacks is reported and skipped.
    Query absent = Logged({TObject(BRTypeProc, "Nothing"), SeedPing});
    // Again 1 does not mean nothing was copied: the missing procedure is skipped and Ping still
    // lands.
    EXPECT_EQ(ObjectsCopy(&db, &other, absent), 1);
    EXPECT_EQ(Status(absent, TObject(BRTypeProc, "Nothing")), Query::StatusNotInSource);
    EXPECT_EQ(Status(absent, SeedPing), Query::StatusInserted);
    EXPECT_TRUE(Has(ReadLogFile(LogPath()),
                    "WARNING: Объект Процедуры 'Nothing' - не найден в БД SRC.\n"));
}

TEST_F(ObjectsCopyTest, TheProtocolIsAppendedWholeOrNotAtAll)
{
    // Its own line ending lets the raw comparison below notice any change to earlier text, even to
    // the line ends.
    const std::string earlier = "an earlier protocol\r\n";
    testsupport::WriteFile(LogPath(), earlier);
    {
        // The disk takes the earlier protocols again, but not this copy's lines.
        testsupport::FileSizeLimit full(earlier.size() + 16);
        Query query = Logged({SeedPing});
        // The objects are committed, so a protocol that cannot be saved does not turn the copy
        // into a failure.
        EXPECT_EQ(ObjectsCopy(&db, &other, query), 0);
    }
    // Read as raw bytes: the earlier protocol must be whole, with no partial lines of the new one
    // behind it.
    EXPECT_EQ(testsupport::ReadFile(LogPath()), earlier);
    // Temporary files would carry the protocol's name followed by a dot and more. The protocol
    // itself has no such dot and does not match.
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::ProcessFolder()))
        EXPECT_EQ(entry.path().filename().string().rfind("copy.log.", 0), std::string::npos)
            << entry.path() << " left behind";

    // The size limit ended with the block above, so the same request can now append its lines
    // after the earlier ones.
    Query query = Logged({SeedPing});
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 0);
    EXPECT_EQ(testsupport::ReadFile(LogPath()).substr(0, earlier.size()), earlier);
    EXPECT_TRUE(Has(ReadLogFile(LogPath()), "Начало процесса копирования"));
}

TEST_F(ObjectsCopyTest, AModuleCopyAndTheIntegrityCheck)
{
    // The destination's module holds an object the source's does not; its name stays.
    RunOther("INSERT INTO dbo.xmodules (modulecode, modulename, description) VALUES "
             "('Sales', 'Old name', 'own');"
             "INSERT INTO dbo.xmodule_object VALUES ('Sales', 4, 'Ping')");
    // The module calls the dialog, which needs the Z procedure outside the module.
    BRModuleForm module;
    // The module is loaded and saved again so that its script names the dialog. The dialog in turn
    // needs ZFill, which is not a member and, as dependent objects are not asked for, is not
    // copied.
    ASSERT_EQ(designer.LoadResource(BRTypeModule, "Sales", module), RM_OK);
    module.m_constructorText = "DIALOG Orders";
    ASSERT_EQ(designer.SaveResource(module), RM_OK);
    Query query;
    query.m_moduleMode = true;
    query.m_objects = {SeedModule};
    query.m_checkIntegrity = true;
    query.m_keepLog = true;
    query.m_logPath = LogPath();
    // An object found missing by the integrity check is reported but does not change the answer
    // from 0.
    EXPECT_EQ(ObjectsCopy(&db, &other, query), 0);
    EXPECT_EQ(Status(query, SeedModule), Query::StatusUpdated);
    // The dialog is compared in the low byte, so a flag set above it does not decide the test.
    EXPECT_EQ(Status(query, SeedDialog) & 0xFF, Query::StatusInserted);
    EXPECT_EQ(Status(query, SeedPing), Query::StatusOnlyInDestinationModule);
    EXPECT_EQ(Status(query, SeedScript), Query::StatusMissingInDestination);
    // The destination keeps its own name and description for a module it already has, while the
    // contents compared next are the source's.
    EXPECT_EQ(Outside("SELECT modulename || '/' || description FROM dbo.xmodules"),
              "Old name/own");
    const std::string data = "SELECT md5(objectdata) || crc FROM dbo.xmodules";
    EXPECT_EQ(Outside(data), testsupport::QueryOnServer(testsupport::TestDatabaseName(), data));
    // Orders is linked as in the source, and the link of Ping, which the source's module lacks, is
    // gone. The procedure has no object row here; it was a member by name.
    EXPECT_EQ(Outside("SELECT string_agg(objectname, ',' ORDER BY objectname) FROM "
                      "dbo.xmodule_object"),
              "Orders");
    const std::string log = ReadLogFile(LogPath());
    // In module mode the options start with the directive. An object copy lists integrity and
    // dependent objects before it.
    EXPECT_TRUE(Has(log, "Копирование модуля : 'Sales'\nОпции :\n\t- Выполнять")) << log;
    EXPECT_TRUE(Has(log, "\tСписок объектов отсутствующих в БД DEST :\n\t\tZ процедуры\t"
                         "'ZFill'\n"))
        << log;
    EXPECT_TRUE(Has(log, "\t\t[Sales].[Процедуры 'Ping'] - Исключен\n")) << log;
}

// A module copy brings what the module names: its developer, its application (the module
// naming it in the destination too) and its icon, each column as the source holds it, a row
// the destination has replaced; new rows keep their creation dates, a row in place its own.
TEST_F(ObjectsCopyTest, AModuleCopyBringsItsDeveloperApplicationAndIcon)
{
    // This one id is written to the module, the application, the developer and the icon, so the
    // copy can follow it from the module to the rest.
    const std::string dev = "8f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8";
    BRModuleForm module;
    ASSERT_EQ(designer.LoadResource(BRTypeModule, "Sales", module), RM_OK);
    module.m_moduleIcon = "SALES_ICON";
    ASSERT_EQ(designer.SaveResource(module), RM_OK);
    // Written by SQL to fix exact dates and awkward contents: doubled quotes, a null column and
    // raw bytes, each of which must arrive as it is.
    Run("UPDATE dbo.xmodules SET appname = 'Склад', devid = '" + dev
        + "', createdate = '2001-02-03 04:05:06';"
          "UPDATE dbo.xobjects SET createdate = '2002-03-04 05:06:07';"
          "INSERT INTO dbo.xmodule_object VALUES ('Sales', 4, 'Ping');"
          "INSERT INTO dbo.xapp VALUES ('Склад', '2.0', 'Права ''Кварц''', '" + dev + "');"
          "INSERT INTO dbo.xdevelopers VALUES ('" + dev + "', 'Кварц', 'mail@kvarts.test', "
          "'\\x424d00ff'::bytea, NULL, convert_to('<html/>', 'UTF8'));"
          "INSERT INTO dbo.ximage VALUES ('" + dev + "', 'SALES_ICON', 'ICO', 16, 16, "
          "'\\x00000100ff'::bytea)");
    // The destination has an older version of the application and the dialog.
    RunOther("INSERT INTO dbo.xapp VALUES ('Склад', '1.0', NULL, NULL);"
             "INSERT INTO dbo.xobjects (id_objecttype, objectname, createdate) VALUES "
             "(1, 'Orders', '1999-01-01 00:00:00')");
    Query query = Logged({SeedModule});
    query.m_moduleMode = true;
    ASSERT_EQ(ObjectsCopy(&db, &other, query), 0) << ReadLogFile(LogPath());
    ASSERT_EQ(query.m_companions.size(), 3u);
    // The order is fixed: developer, application, icon. The application is an update, because the
    // destination already has a row of that name with version 1.0; the other two are new there.
    const std::pair<CCopyCompanion::Kind, std::uint16_t> expected[] = {
        {CCopyCompanion::Developer, Query::StatusInserted},
        {CCopyCompanion::Application, Query::StatusUpdated},
        {CCopyCompanion::Icon, Query::StatusInserted},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(query.m_companions[i].m_kind, expected[i].first) << i;
        EXPECT_EQ(query.m_companions[i].m_status, expected[i].second) << i;
    }
    // Column by column, as another session reads both databases.
    const std::string source = testsupport::TestDatabaseName();
    for (const char* table : {"xapp", "xdevelopers", "ximage"}) {
        // Whole rows are turned to text, so a null column leaves a visible gap in the comparison,
        // and sorting by that text makes the order the same on both sides.
        const std::string rows = std::string("SELECT string_agg(t::text, '~' ORDER BY t::text) "
                                             "FROM dbo.") + table + " t";
        EXPECT_EQ(Outside(rows), testsupport::QueryOnServer(source, rows)) << table;
    }
    // The module is new in the destination, so it takes the source's creation date along with the
    // application and developer.
    EXPECT_EQ(Outside("SELECT appname || '/' || devid || '/' || createdate FROM dbo.xmodules"),
              "Склад/" + dev + "/2001-02-03 04:05:06");
    // Orders was already there and keeps 1999, although the source says 2002. Ping is new and
    // takes the source's date.
    EXPECT_EQ(Outside("SELECT string_agg(id_objecttype || ' ' || objectname || ' ' || createdate, "
                      "',' ORDER BY 1) FROM dbo.xobjects WHERE objectname IN ('Orders', 'Ping')"),
              "1 Orders 1999-01-01 00:00:00,4 Ping 2002-03-04 05:06:07");
    const std::string log = ReadLogFile(LogPath());
    EXPECT_TRUE(Has(log, "\tРазработчик '" + dev + "' - Добавлен\n"
                         "\tПриложение 'Склад' - Заменен\n"
                         "\tПиктограмма 'SALES_ICON' - Добавлен\n"))
        << log;

    // A module naming an application the source has not: said, the module names none there.
    RunOther("DELETE FROM dbo.xmodule_object; DELETE FROM dbo.xmodules; DELETE FROM dbo.xapp");
    Run("DELETE FROM dbo.xapp");
    Query again = Logged({SeedModule});
    again.m_moduleMode = true;
    EXPECT_EQ(ObjectsCopy(&db, &other, again), 1);
    // The application that cannot be found still has its entry, so the positions of the three
    // companions do not shift.
    ASSERT_EQ(again.m_companions.size(), 3u);
    EXPECT_EQ(again.m_companions[1].m_status, Query::StatusNotInSource);
    // A null name is turned into a marker, which keeps it apart from an empty string. The module
    // itself is copied in spite of the answer 1.
    EXPECT_EQ(Outside("SELECT coalesce(appname, '<none>') FROM dbo.xmodules"), "<none>");
    EXPECT_TRUE(Has(ReadLogFile(LogPath()), "\tПриложение 'Склад' - Не найден в БД SRC\n"));
}

}
