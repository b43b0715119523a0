// Scripts that reach the server: plain SQL with substituted values, named transactions,
// failing statements inside them, ErrorOFF, SET and its attributes, USE, SQL blocks, the
// keywords that do not run here, cancelling, the trace and the login of a connection.
#include "ScriptHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sXSet.h>

#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/CodePages.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <sql.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Fixture of the tests below. GoogleTest builds a new one, and with it a new host, for each test.
// A test runs scripts through host and then looks at the result from two sides: Item and the
// Outside helpers read the database apart from the script's own transaction, while host.Text and
// host.main show what the interpreter keeps.
class ScriptSql : public testing::Test
{
protected:
    void SetUp() override
    {
        // The host member is already constructed when this runs, so its connections exist before
        // the tables are prepared.
        ScriptHost::PrepareTables();
    }

    // Gives the name stored under the id, or "(no row)". A row that a script has inserted but not
    // yet committed also reads as "(no row)", which the transaction tests rely on.
    static std::string Item(int id) { return ScriptHost::Item(id); }
    // The second argument is the result the failing script must end with; the returned text is
    // what was shown to the user.
    std::string RunFailing(const char* script, int result)
    {
        return host.RunFailing(script, result);
    }

    ScriptHost host;
};

TEST_F(ScriptSql, StatementsCarryTheVariablesValues)
{
    // A script that runs through gives the result of its last statement: 0 for SQL sent to the
    // server, -200 after LET, -101 after a SET of the interpreter's own, -113 after COMMIT and
    // -114 after ROLLBACK. Here the doubled quote is one quote in the variable's value, so it has
    // to be doubled again when nm is put into the INSERT, or the literal would end after the O.
    EXPECT_EQ(host.Run("ALIAS n = 3; ALIAS nm = 'O''Brien'; "
                       "INSERT INTO dbo.script_items (id, name) VALUES (n, nm)"),
              0);
    EXPECT_EQ(Item(3), "O'Brien");
    // A suffix quotes an unquoted value.
    EXPECT_EQ(host.Run("ALIAS n = 4; ALIAS raw = Ёлка; "
                       "INSERT INTO dbo.script_items (id, name) VALUES (n, raw[ '])"),
              0);
    EXPECT_EQ(Item(4), "Ёлка");
    EXPECT_EQ(host.Run("ALIAS n = 3; UPDATE dbo.script_items SET name = 'Три' WHERE id = n"), 0);
    EXPECT_EQ(Item(3), "Три");
    EXPECT_EQ(host.Run("ALIAS n = 4; DELETE FROM dbo.script_items WHERE id = n"), 0);
    EXPECT_EQ(Item(4), "(no row)");
    // A select without INTO runs on the server; its rows are read past.
    EXPECT_EQ(host.Run("SELECT name FROM dbo.script_items; LET after := 1"), -200);
    // The call escape and EXEC of a server procedure.
    ScriptHost::Outside("SELECT dbo.des_writeattrib('script_items', 'name', 72, 'x', 1)");
    // The attribute written just before gives the procedure something to remove, so the count of 0
    // is the work of this call.
    EXPECT_EQ(host.Run("Call des_delattrib('script_items')"), 0);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x$attribtable"), "0");
    // Nothing is left to delete by now; this checks only that the EXEC form is accepted and gives
    // 0.
    EXPECT_EQ(host.Run("Exec des_delattrib 'script_items'"), 0);
}

TEST_F(ScriptSql, AnOpenedConnectionKnowsItsServer)
{
    // PostgreSQL with the compatibility schema is the newest SQL Server to the texts.
    EXPECT_EQ(host.main.GetServerId(), sSqlManager::ServerMsSql9);
    EXPECT_EQ(host.Text("_SERVER"), "MSSQL9");
    EXPECT_EQ(host.Text("_HINTBROWSER"), "");
    // The script variable carries its own quotes, ready to stand in SQL as a literal, while
    // GetSUser gives the bare name.
    EXPECT_EQ(host.Text("SUSERID"), "'" + testsupport::TestDatabaseLogin() + "'");
    EXPECT_EQ(host.main.GetSUser(), testsupport::TestDatabaseLogin());
    EXPECT_EQ(host.main.GetDatabase(), testsupport::TestDatabaseName());
    const aAlias* collation = sSqlManager::GetVaraAlias("_CollateSTR", host.FixedVariables(),
                                                        0, nullptr);
    // An ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(collation, nullptr);
    // The leading space lets the clause follow an expression directly.
    EXPECT_STREQ(collation->GetText(), " COLLATE ci");
    // A clone has the other's facts and its own session.
    EXPECT_EQ(host.repository.GetServerId(), sSqlManager::ServerMsSql9);
    // Each PostgreSQL session has its own backend process, so two different pids prove two
    // sessions.
    EXPECT_NE(testsupport::QueryValue(host.repository, "SELECT pg_backend_pid()"),
              testsupport::QueryValue(host.main, "SELECT pg_backend_pid()"));
}

// The case of the keyword decides: EXECUTE undoes the procedure's work when it fails, execute
// leaves it in place.
TEST_F(ScriptSql, AnUpperCaseExecuteRunsInATransactionOfItsOwn)
{
    host.SaveProcedure("failing", "INSERT INTO dbo.script_items VALUES (80, 'x'); ERROR 5001 no");
    host.SaveProcedure("working", "INSERT INTO dbo.script_items VALUES (81, 'y')");
    // The procedure raises 5001, but the calling script ends with 8009. This run has to come
    // before the lower-case one, which leaves row 80 behind and would spoil the "(no row)" check.
    RunFailing("EXECUTE failing", 8009);
    EXPECT_EQ(Item(80), "(no row)");
    RunFailing("execute failing", 8009);
    EXPECT_EQ(Item(80), "x");
    EXPECT_EQ(host.Run("EXECUTE working"), 0);
    EXPECT_EQ(Item(81), "y");
    EXPECT_FALSE(host.main.IsTransactionPending());
}

// With quiet reports a failure is rolled back and reaches the caller of the run as its
// exception, at any depth of procedures, shown to nobody and without OnError; once the
// scope ends, failures are shown again.
TEST_F(ScriptSql, QuietReportsHandAFailureToTheCallerRolledBack)
{
    // A counter in place of a handler: had OnError run, errs would no longer be 0.
    host.SaveProcedure("OnError", "LET errs += 1");
    struct Case
    {
        const char* failing;
        int scriptCode;   // the script error's code; 0 for the server's
    };
    const Case cases[] = {
        {"ERROR 5001 нет склада", 5001},
        {"PROC p = { ERROR 5001 нет склада }; EXECUTE p", 5001},
        {"PROC p = { SELECT * FROM dbo.no_such_table }; EXECUTE p", 0},
        {"SELECT * FROM dbo.no_such_table", 0},
    };
    // Every case inserts row 90 before it fails, so finding no row afterwards shows that this
    // case's own transaction was rolled back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        const std::string script = std::string("ALIAS errs = 0; BEGIN TRANSACTION t1; "
                                               "INSERT INTO dbo.script_items VALUES (90, 'q'); ")
                                   + c.failing + "; LET after := 1";
        // No answer is prepared, as no box is expected; the driver's list must stay empty.
        testsupport::ModalDriver driver;
        // Without this flag a run that returned normally would skip both catch blocks and their
        // checks unnoticed.
        bool raised = false;
        {
            // The scope lives only in this inner block, so the state checked below is the one
            // after it has ended.
            sQuietReportsScope quiet(host.main);
            try {
                host.Run(script);
            } catch (const sException& e) {
                raised = true;
                // A script error arrives as sException with the number given to ERROR, 5001 in the
                // first two cases; for a server failure scriptCode is 0 and the other handler is
                // the expected one.
                EXPECT_EQ(e.m_code, c.scriptCode);
            } catch (const CDBException&) {
                raised = true;
                EXPECT_EQ(c.scriptCode, 0);
            }
        }
        EXPECT_TRUE(raised);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        EXPECT_EQ(host.Text("ERRS"), "0");
        EXPECT_EQ(host.Text("AFTER"), "(none)");
        EXPECT_EQ(Item(90), "(no row)");
        EXPECT_FALSE(host.main.is_transaction_On());
        EXPECT_EQ(host.main.GetLevel(), 0);
    }
    // The same error outside the scope: one box, answered with OK, and OnError runs once, taking
    // errs from 0 to 1.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    host.Run("ALIAS errs = 0; ERROR 5001 нет склада");
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(host.Text("ERRS"), "1");
}

TEST_F(ScriptSql, NamedTransactionsEndOnlyByTheirName)
{
    // Names are compared without regard to case: COMMIT T1 ends t1.
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t1; INSERT INTO dbo.script_items VALUES (10, 'a'); "
                       "COMMIT T1"),
              -113);
    EXPECT_EQ(Item(10), "a");
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t1; INSERT INTO dbo.script_items VALUES (11, 'b'); "
                       "ROLLBACK t1"),
              -114);
    EXPECT_EQ(Item(11), "(no row)");
    // Another name ends nothing: the row stays unseen until the transaction ends.
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t1; INSERT INTO dbo.script_items VALUES (12, 'c'); "
                       "COMMIT other"),
              0);
    EXPECT_EQ(Item(12), "(no row)");
    EXPECT_TRUE(host.main.is_transaction_On());
    EXPECT_EQ(host.main.GetTransactionName(), "t1");
    // A second BEGIN inside it does nothing.
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t2"), 0);
    EXPECT_EQ(host.main.GetTransactionName(), "t1");
    // The ignored BEGIN t2 opened no inner level, so a single COMMIT of t1 makes row 12 visible.
    EXPECT_EQ(host.Run("COMMIT t1"), -113);
    EXPECT_EQ(Item(12), "c");
    EXPECT_FALSE(host.main.is_transaction_On());
    EXPECT_FALSE(host.main.IsTransactionPending());
    // COMMIT without a transaction clears the name and sends nothing.
    const auto requests = host.main.GetRequestCount();
    EXPECT_EQ(host.Run("COMMIT"), -113);
    EXPECT_EQ(host.main.GetRequestCount(), requests);
}

TEST_F(ScriptSql, AFailingStatementUndoesItsTransactionAndIsShownOnce)
{
    // The server's own text, once; nothing of the transaction stays; the script stops.
    const std::string shown = RunFailing(
        "BEGIN TRANSACTION t; INSERT INTO dbo.script_items VALUES (20, 'x'); "
        "INSERT INTO dbo.nosuch VALUES (1); LET after := 1",
        8009);
    EXPECT_NE(shown.find("nosuch"), std::string::npos) << shown;
    EXPECT_EQ(Item(20), "(no row)");
    EXPECT_EQ(host.Text("AFTER"), "(none)");
    EXPECT_FALSE(host.main.is_transaction_On());
    EXPECT_FALSE(host.main.IsTransactionPending());
    // With OnError, the script's result is what OnError gave.
    RunFailing("PROC OnError = { LET errs += 1 }; ALIAS errs = 0; BEGIN TRANSACTION t; "
               "INSERT INTO dbo.script_items VALUES (20, 'x'); INSERT INTO dbo.nosuch VALUES (1)",
               -200);
    // OnError ran once for the one failure, and its LET is where the -200 comes from in place of
    // 8009.
    EXPECT_EQ(host.Text("ERRS"), "1");
    EXPECT_EQ(Item(20), "(no row)");

    // Inside a procedure: shown once there, 8009 reaches the script.
    host.Reset();
    // The lower-case execute adds no transaction of its own, so the one undone here is the one the
    // procedure began. 8009 is expected again, which needs the OnError of the previous script to
    // be out of force.
    RunFailing("PROC p = { BEGIN TRANSACTION t; INSERT INTO dbo.script_items VALUES (21, 'x'); "
               "INSERT INTO dbo.nosuch VALUES (1) }; execute p; LET after := 1",
               8009);
    EXPECT_EQ(Item(21), "(no row)");
    EXPECT_EQ(host.Text("AFTER"), "(none)");

    // A stored text of the code, its "%s" filled with the server's text.
    ScriptHost::Outside("INSERT INTO dbo.x$error VALUES (-1, 'Сервер отказал: %s', 1)");
    const std::string stored = RunFailing("UPDATE dbo.nosuch SET a = 1", 8009);
    // rfind with position 0 looks only at the start of the text, so a result of 0 means "begins
    // with".
    EXPECT_EQ(stored.rfind("Сервер отказал: ", 0), 0u) << stored;
    EXPECT_NE(stored.find("nosuch"), std::string::npos) << stored;
}

TEST_F(ScriptSql, ErrorOffLetsTheNextStatementRun)
{
    EXPECT_EQ(host.Run("ErrorOFF; UPDATE dbo.nosuch SET a = 1; LET after := SQL_CODE"), -200);
    // The failed UPDATE left -1 in SQL_CODE, and the LET after it could still read that.
    EXPECT_EQ(host.Text("AFTER"), "-1");
    // Inside a transaction the failed statement alone is undone.
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t; INSERT INTO dbo.script_items VALUES (30, 'a'); "
                       "ErrorOFF; INSERT INTO dbo.nosuch VALUES (1); ErrorON; "
                       "INSERT INTO dbo.script_items VALUES (31, 'b'); COMMIT t"),
              -113);
    // After an error PostgreSQL refuses further statements in a transaction until something is
    // rolled back. Both rows being there shows that the failed INSERT was undone by itself,
    // leaving row 30 and the transaction usable.
    EXPECT_EQ(Item(30), "a");
    EXPECT_EQ(Item(31), "b");
    // The run's end switches it off again.
    EXPECT_FALSE(host.main.is_error_Off());
}

TEST_F(ScriptSql, StatementsOfLaterPartsFailAndSendNothing)
{
    // The text report needs a report writer, which this host does not have.
    const char* const statements[] = {
        "PREVIEW a line",       "> a line",              "SHOW report.txt",
        "@q SELECT 1",          "VB.Run",                "J x = 1",
        "XML y",                "EXECUTE VB.Run(1)",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        // Taken anew for each statement, so that an unchanged count afterwards proves this
        // statement never reached the server.
        const auto requests = host.main.GetRequestCount();
        const std::string shown = RunFailing(statement, 8100);
        EXPECT_EQ(shown.rfind("Оператор не выполняется этой версией среды", 0), 0u) << shown;
        EXPECT_EQ(host.main.GetRequestCount(), requests);
    }
}

TEST_F(ScriptSql, SetChangesSettingsOrGoesToTheServer)
{
    // NOCOUNT is not one of the interpreter's settings, so the statement is sent on and gives 0,
    // not -101.
    EXPECT_EQ(host.Run("SET NOCOUNT ON"), 0);
    EXPECT_EQ(host.Run("SET TIMEOUT = 30"), -101);
    EXPECT_EQ(host.main.GetQueryTimeout(), 30u);
    EXPECT_EQ(RunFailing("SET TIMEOUT = -1", 1), "***Error:1***");
    // The value refused at script level passes inside a procedure: the run ends with -101, and the
    // wait interval reads 150000 after it.
    EXPECT_EQ(host.Run("PROC p = { SET TIMEOUT = -1 }; EXECUTE p"), -101);
    EXPECT_EQ(sRuntimeHost::s_wait_interval, 150000u);
    EXPECT_EQ(host.Run("SET DATEMASK = '%d.%m.%Y'"), -101);
    EXPECT_EQ(host.main.GetDateFormat(), "%d.%m.%Y");
    // OPENTYPE takes its values in the order query, row, block, so 0, 2, 1 gives row 2 and block
    // 1. OPTIONS takes two, query 5 and block 6; the row options stay apart from both at 8196.
    EXPECT_EQ(host.Run("SET OPENTYPE = 0, 2, 1; SET OPTIONS = 5, 6"), -101);
    EXPECT_EQ(host.main.GetQueryOpenType(), 0);
    EXPECT_EQ(host.main.GetRowOpenType(), 2);
    EXPECT_EQ(host.main.GetBlockOpenType(), 1);
    EXPECT_EQ(host.main.GetQueryOptions(), 5u);
    EXPECT_EQ(host.main.GetBlockOptions(), 6u);
    EXPECT_EQ(host.main.GetRowOptions(), 8196u);
    // The first number holds bits to set, the second bits to clear: "0x20, 0" switches the bit on
    // and "0, 0x20" switches it off again.
    EXPECT_EQ(host.Run("SET SETUP = 0x20, 0"), -101);
    EXPECT_EQ(sRuntimeHost::s_setup & 0x20, 0x20u);
    EXPECT_EQ(host.Run("SET SETUP = 0, 0x20"), -101);
    EXPECT_EQ(sRuntimeHost::s_setup & 0x20, 0u);
    EXPECT_EQ(host.Run("SET CON = clip, 3"), -101);
    EXPECT_EQ(host.main.GetProgressSettings(), "clip, 3");
    // The connection is chosen by its name; a name that no connection has ends with 509.
    EXPECT_EQ(host.Run("SET LOOKUPDSN = repository"), -101);
    EXPECT_EQ(host.GetLookUpConnect(), &host.repository);
    EXPECT_EQ(RunFailing("SET LOOKUPDSN nowhere", 509), "***Error:509***");
    // The sign of the number decides how the block is kept: 5 makes it a standing one, -1 one that
    // runs once. The text is kept without its braces.
    EXPECT_EQ(host.Run("SET IDLE = 5, { LET x := 1 }; SET IDLE = -1, { LET y := 2 }"), -101);
    ASSERT_EQ(host.idle.size(), 2u);
    EXPECT_EQ(host.idle[0].first, "standing ");
    EXPECT_EQ(host.idle[0].second, "LET x := 1");
    EXPECT_EQ(host.idle[1].first, "once ");
    EXPECT_EQ(host.idle[1].second, "LET y := 2");
    EXPECT_EQ(RunFailing("SET LOCAL @q", 509), "***Error:509***");
}

TEST_F(ScriptSql, SetStoresFieldAttributesThroughBoundParameters)
{
    // Reads back the attribute of the name column whose type is the character code of the letter,
    // 72 for 'H'. max over no rows is NULL, which coalesce turns into "(none)", so a missing
    // attribute still gives one row. The cast keeps the code from being negative.
    const auto stored = [](char letter) {
        return ScriptHost::OutsideValue(
            "SELECT coalesce(max(t.text_attrib), '(none)') FROM dbo.x$attribtext t JOIN "
            "dbo.x$attrib a ON a.id_attrib = t.id_attrib JOIN dbo.x$attribtable f ON "
            "f.id_table = a.id_table WHERE f.name_table = 'script_items' AND a.field_name = "
            "'name' AND a.type_attrib = "
            + std::to_string(static_cast<unsigned char>(letter)));
    };
    // The value reaches the server as a value: quotes and brackets in it are text.
    EXPECT_EQ(host.Run("SET HEADING dbo.script_items.name = Имя'), ('x"), -101);
    EXPECT_EQ(stored('H'), "Имя'), ('x");
    // Quotes that enclose the whole value are dropped before it is stored; the stray ones in the
    // heading above were kept.
    EXPECT_EQ(host.Run("SET MASK dbo.script_items.name = '99.99'"), -101);
    EXPECT_EQ(stored('M'), "99.99");
    // NULL removes the attribute instead of storing a text.
    EXPECT_EQ(host.Run("SET MASK dbo.script_items.name = NULL"), -101);
    EXPECT_EQ(stored('M'), "(none)");
    EXPECT_NE(RunFailing("SET HEADING dbo.script_items.nosuch = x", 8009).find("nosuch"),
              std::string::npos);
    // A heading needs a table and a column, so a name without a dot is refused with 8088. With
    // NULL, as in the next run, a table alone is accepted and its column's heading goes.
    EXPECT_EQ(RunFailing("SET HEADING nodot = x", 8088), "***Error:8088***");
    EXPECT_EQ(host.Run("SET HEADING script_items = NULL"), -101);
    EXPECT_EQ(stored('H'), "(none)");
    // TITLE goes to the cache only.
    host.attributes.clear();
    EXPECT_EQ(host.Run("SET TITLE dbo.script_items.name = Заголовок"), -101);
    // A cache entry joins the column, the attribute's letter and the text with bars.
    EXPECT_EQ(host.attributes, std::vector<std::string>{"dbo.script_items.name|T|Заголовок"});
    EXPECT_EQ(stored('T'), "(none)");
}

TEST_F(ScriptSql, SqlBlocksRunOnAConnectionOfTheirOwn)
{
    // The block's work is not the transaction's: it stays after the rollback.
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t; SQL { INSERT INTO dbo.script_items VALUES (60, "
                       "'clone') }; INSERT INTO dbo.script_items VALUES (61, 'main'); "
                       "ROLLBACK t"),
              -114);
    EXPECT_EQ(Item(60), "clone");
    EXPECT_EQ(Item(61), "(no row)");
    // Once the block has ended, the script's main connection is the executing one again.
    EXPECT_EQ(host.GetExecutingConnect(), &host.main);
}

TEST_F(ScriptSql, UseOpensTheConnectionOnAnotherDatabase)
{
    const std::string other = testsupport::TestDatabaseName() + "_use";
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    // Clears away what an interrupted earlier run may have left. The commands go through the
    // postgres database because a database cannot be dropped from a session inside it, and FORCE
    // ends sessions that still hold it, which would otherwise make the DROP fail.
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other
                                                 + "\" WITH (FORCE)");
    // Copied from the repository database so that the dbo schema is there for the CREATE TABLE
    // below.
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + other + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    const std::string here = host.main.GetDatabase();
    EXPECT_EQ(host.Run(("USE [" + other + "]; CREATE TABLE dbo.used_here (a int)").c_str()), 0);
    EXPECT_EQ(host.main.GetDatabase(), other);
    // A count of 0 needs the table to exist in the other database; were it missing, the query
    // would fail.
    EXPECT_EQ(testsupport::QueryOnServer(other, "SELECT count(*) FROM dbo.used_here"), "0");
    // Not inside a transaction: its work would be lost.
    const std::string refused = RunFailing(
        ("BEGIN TRANSACTION t; USE [" + here + "]").c_str(), 8009);
    EXPECT_NE(refused.find("транзакции"), std::string::npos) << refused;
    EXPECT_EQ(host.main.GetDatabase(), other);
    // The name is accepted without brackets too.
    EXPECT_EQ(host.Run(("USE " + here).c_str()), 0);
    EXPECT_EQ(host.main.GetDatabase(), here);
    // A database that does not exist leaves the connection where it was.
    RunFailing("USE nosuch_database_here", 8009);
    EXPECT_EQ(host.main.GetDatabase(), here);
    // The name alone would not show that the connection still works, so a row is written through
    // it.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (70, 'back')"), 0);
    EXPECT_EQ(Item(70), "back");
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other
                                                 + "\" WITH (FORCE)");
}

TEST_F(ScriptSql, TheRunningStatementCanBeCancelledFromAnotherThread)
{
    std::atomic<bool> cancelled{false};
    // Taken on this thread, since inside the lambda get_id would give the watchdog's own id.
    const std::thread::id script = std::this_thread::get_id();
    std::thread watchdog([&cancelled, script] {
        // 2000 passes of 10 ms bound the wait to roughly the 20 seconds of pg_sleep, so the thread
        // ends and can be joined even if no statement ever appears.
        for (int i = 0; i < 2000 && !cancelled; ++i) {
            if (const SQLHSTMT running = sXSet::GetRunningStatement(script)) {
                // The handle is published when the thread holds the ODBC lock, which may be before
                // the server has begun the query. The pause lets it start, as cancelling a
                // statement that is not yet running has no effect.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                SQLCancel(running);
                cancelled = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const std::string shown = RunFailing("SELECT pg_sleep(20); LET after := 1", 8009);
    // Joined before the checks: a std::thread destroyed while still joinable terminates the
    // program.
    watchdog.join();
    EXPECT_TRUE(cancelled);
    // 57014 is PostgreSQL's SQLSTATE for a cancelled query, which tells this failure from any
    // other.
    EXPECT_NE(shown.find("57014"), std::string::npos) << shown;
    EXPECT_EQ(host.Text("AFTER"), "(none)");
    // Without an argument it asks about the calling thread, whose handle must be withdrawn once
    // the statement is over.
    EXPECT_EQ(sXSet::GetRunningStatement(), nullptr);
}

TEST_F(ScriptSql, OemTextsAreOfTheirConnectionAlone)
{
    host.main.Oem2Ansi_On();
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (40, 'Ёжик')"), 0);
    // Only main was switched, so its text arrived in code page 866; the same word sent through
    // repository below arrives unchanged.
    EXPECT_EQ(Item(40), text::Cp1251ToCodePage("Ёжик", text::CodePage::Oem866));
    // sqlPrepare takes a writable buffer, hence a std::string and not a literal.
    std::string text = "INSERT INTO dbo.script_items VALUES (41, 'Ёжик')";
    EXPECT_EQ(host.repository.sqlPrepare(text.data(), true), 0);
    EXPECT_EQ(Item(41), "Ёжик");
}

TEST_F(ScriptSql, LowerCaseSettingLeavesQuotedTextAlone)
{
    // This bit makes the interpreter put SQL into lower case before sending it.
    sRuntimeHost::s_setup |= 0x10;
    EXPECT_EQ(host.Run("INSERT INTO DBO.SCRIPT_ITEMS (ID, NAME) VALUES (50, 'MiXeD [Ё]')"), 0);
    // Comparing as bytea is exact byte by byte, so no case-insensitive collation can hide a
    // changed letter.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT name FROM dbo.script_items WHERE id = 50 AND "
                                       "name::bytea = 'MiXeD [Ё]'::bytea"),
              "MiXeD [Ё]");
    // The names of the condition and its FROM are lowered as well, while the literal keeps its
    // case; the THEN branch leaves 1 in r.
    EXPECT_EQ(host.Run("IF NAME = 'MiXeD [Ё]' AND ID = 50 FROM DBO.SCRIPT_ITEMS THEN LET r := 1 "
                       "ELSE LET r := 2"),
              -200);
    EXPECT_EQ(host.Text("R"), "1");
}

TEST_F(ScriptSql, TheTraceHoldsNoPassword)
{
    // Switches the trace on; without this bit the host keeps no lines.
    sRuntimeHost::m_flags |= 0x40;
    // The first password ends at the semicolon that also ends the statement, the second at the
    // quote that closes a literal, so both ends of the masking are covered.
    EXPECT_EQ(host.Run("TRACE connect with PWD=secret1;LET c := 'DSN=x;PWD=secret2'; "
                       "TRACE the last words"),
              -200);
    EXPECT_TRUE(host.Traced("|connect with PWD=***"));
    // The lambda is called only when the check fails, and then prints the whole trace.
    EXPECT_TRUE(host.Traced("|the last words")) << [this] {
        std::string all;
        for (const std::string& line : host.TraceLines())
            all += line + "\n";
        return all;
    }();
    EXPECT_TRUE(host.Traced("LET c := 'DSN=x;PWD=***"));
    for (const std::string& line : host.TraceLines()) {
        // The common beginning of secret1 and secret2, so either one left in any line is found.
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.rfind(".", 0), 0u) << line;
    }
}

TEST_F(ScriptSql, ConnectionsAskForTheLoginTheyLack)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    // The file named by ODBCINI is where the driver manager looks for the user's data sources. The
    // entry has neither user nor password, so both must come from the connect string or from the
    // login request.
    testsupport::WriteFile(std::getenv("ODBCINI"),
                           "[QuorScript]\nDriver=PostgreSQL ANSI\nServername="
                               + server.socketFolder
                               + "\nPort=" + server.port + "\nDatabase="
                               + testsupport::TestDatabaseName() + "\n");
    // Neither a data source nor a driver: nothing is asked, nothing opens.
    sSqlManager none;
    EXPECT_EQ(none.OpenEx("UID=u;PWD=p", 0, false), 0);
    EXPECT_TRUE(host.loginsAsked.empty());
    // A login without a password is asked for; cancelling opens nothing.
    odbc::ConnectAttributes connect;
    connect.Set("DSN", "QuorScript");
    connect.Set("UID", testsupport::TestDatabaseLogin());
    sSqlManager asked;
    // host.logins is still empty, which stands for a user who cancels.
    EXPECT_EQ(asked.OpenEx(connect.ToString().c_str(), 0, false), 0);
    // An ASSERT, because the checks after it index the first request.
    ASSERT_EQ(host.loginsAsked.size(), 1u);
    EXPECT_EQ(host.loginsAsked[0].dataSource, "QuorScript");
    EXPECT_EQ(host.loginsAsked[0].user, testsupport::TestDatabaseLogin());
    // A wrong password is shown and asked again; the right one opens.
    sRuntimeHost::LoginRequest wrong;
    wrong.dataSource = "QuorScript";
    wrong.user = testsupport::TestDatabaseLogin();
    wrong.password = "wrong";
    sRuntimeHost::LoginRequest right = wrong;
    right.password = testsupport::TestDatabasePassword();
    // The answers are given in this order: the wrong password first, then the right one.
    host.logins = {wrong, right};
    host.loginsAsked.clear();
    testsupport::ModalDriver driver;
    // One box is expected, for the wrong password; answering it lets the second request follow.
    driver.AnswerMessageBox(IDOK);
    sSqlManager opened;
    EXPECT_EQ(opened.OpenEx(connect.ToString().c_str(), 0, false), 1);
    EXPECT_EQ(host.loginsAsked.size(), 2u);
    EXPECT_EQ(opened.GetUser(), testsupport::TestDatabaseLogin());
    // The server itself names the user, which shows that the session was opened with the login
    // given.
    EXPECT_EQ(testsupport::QueryValue(opened, "SELECT current_user"),
              testsupport::TestDatabaseLogin());
    // The password in braces, so that its ";" and "}" stay its own.
    EXPECT_NE(opened.GetConnect().find("PWD={"), std::string::npos);
}

}
