// The options table on a repository clone: a user's row inserted with the session's login
// and updated after, one row per login (an application role changes nothing), two first
// saves at once leaving one row, a save whose connection the server ends leaving the
// stored row whole, damaged blocks read as none, and entries matched by edit time.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/ProgramEnd.h>
#include <shell/CBRItem.h>
#include <shell/CMainDocOptions.h>
#include <shell/CxOptionsRec.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <tsql/Rewriter.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

std::unique_ptr<CBRBrowser> Browser(const char* name, const COleDateTime& editDate)
{
    auto item = std::make_unique<CBRBrowser>();
    item->m_strName = name;
    item->m_groupId = 3;
    item->m_editDate = editDate;
    return item;
}

CMainDocOptions OptionsOf(const CBRItem& item, const char* condition)
{
    CMainDocOptions options;
    options.placement.left = 5;
    options.placement.right = 405;
    options.placement.bottom = 300;
    CBrowserOptions& entry = options.BrowserEntry(item);
    entry.condition = condition;
    entry.columns.push_back({120, "", 0, 0, 0, 1, 2});
    return options;
}

std::string Condition(CDatabase* connection, const CBRItem& item)
{
    CMainDocOptions options;
    CxOptionsRec record(connection);
    if (record.Load(item, options) != 1)
        return "<none>";
    const CObjectOptions* entry = options.Find(item, true);
    return entry ? static_cast<const CBrowserOptions*>(entry)->condition : "<stale>";
}

class ViewOptionsTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside("DELETE FROM dbo.xoptions");
        editDate = COleDateTime(2025, 6, 7, 8, 9, 10);
        item = Browser("\xCA\xEB\xE8\xE5\xED\xF2\xFB'", editDate);
    }
    void TearDown() override { ShellApp::Outside("DELETE FROM dbo.xoptions"); }

    std::string Rows() const
    {
        return ShellApp::OutsideValue(
            "SELECT string_agg(login || ':' || length(optionsdata)::text, ',' ORDER BY login) "
            "FROM dbo.xoptions");
    }

    ShellApp app;
    COleDateTime editDate;
    std::unique_ptr<CBRBrowser> item;
};

}

TEST_F(ViewOptionsTable, AFirstSaveInsertsWithTheSessionsLoginAndASecondUpdates)
{
    CDatabase* connection = app.GetFirstConnect();
    EXPECT_EQ(Condition(connection, *item), "<none>");
    CxOptionsRec record(connection);
    ASSERT_EQ(record.Save(*item, OptionsOf(*item, "a = 1")), 1);
    EXPECT_EQ(ShellApp::OutsideValue(
                  "SELECT count(*) FROM dbo.xoptions WHERE login = '" + testsupport::TestDatabaseLogin()
                  + "'"),
              "1");
    EXPECT_EQ(ShellApp::OutsideValue("SELECT editdate FROM dbo.xoptions"), "2025-06-07 08:09:10");
    EXPECT_EQ(Condition(connection, *item), "a = 1");

    ASSERT_EQ(record.Save(*item, OptionsOf(*item, "b = 'x''y'")), 1);
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.xoptions"), "1");
    EXPECT_EQ(Condition(connection, *item), "b = 'x''y'");

    // The row's EditDate becomes the item's entry's time; half a second either side still
    // matches, more does not.
    item->m_editDate = COleDateTime(editDate.m_dt + 0.4 / 86400);
    EXPECT_EQ(Condition(connection, *item), "b = 'x''y'");
    item->m_editDate = COleDateTime(editDate.m_dt - 0.6 / 86400);
    EXPECT_EQ(Condition(connection, *item), "<stale>");
    // Another group, kind or name has no row.
    auto other = Browser("\xCA\xEB\xE8\xE5\xED\xF2\xFB", editDate);
    EXPECT_EQ(Condition(connection, *other), "<none>");
    other = Browser("\xCA\xEB\xE8\xE5\xED\xF2\xFB'", editDate);
    other->m_groupId = 4;
    EXPECT_EQ(Condition(connection, *other), "<none>");
}

// The record's PostgreSQL texts are its T-SQL texts as the rewriter turns them, so both
// servers run the same statements.
TEST_F(ViewOptionsTable, ThePostgreSqlTextsAreTheRewrittenTSqlTexts)
{
    CDatabase unopened;   // a server not known yet: the T-SQL texts
    CxOptionsRec tsqlTexts(&unopened);
    CxOptionsRec native(app.GetFirstConnect());
    ASSERT_EQ(native.StatementDialect(), odbc::TextDialect::Native);
    EXPECT_EQ(tsqlTexts.StatementDialect(), odbc::TextDialect::TSql);
    tsql::Rewriter rewriter;
    for (const auto which : {CxOptionsRec::Query::Select, CxOptionsRec::Query::Update,
                             CxOptionsRec::Query::Insert}) {
        tsql::RewriteResult rewritten;
        rewriter.Rewrite(tsqlTexts.StatementText(which), rewritten);
        EXPECT_TRUE(rewritten.error.empty()) << rewritten.error;
        EXPECT_EQ(native.StatementText(which), rewritten.text);
    }
}

TEST_F(ViewOptionsTable, EachLoginKeepsItsRowAlsoUnderAnApplicationRole)
{
    const std::string suffix = testsupport::TestDatabaseName();
    const std::string login = "viewer_" + suffix;
    const std::string role = "viewing_" + suffix;
    ShellApp::Outside("CREATE ROLE \"" + login + "\" LOGIN PASSWORD 'look';"
                      "GRANT USAGE ON SCHEMA dbo TO \"" + login + "\";"
                      "GRANT SELECT, INSERT, UPDATE ON dbo.xoptions TO \"" + login + "\";"
                      "SELECT tsql.create_application_role('" + role + "', 'rolepass');"
                      "GRANT USAGE ON SCHEMA dbo TO \"" + role + "\";"
                      "GRANT SELECT, INSERT, UPDATE ON dbo.xoptions TO \"" + role + "\"");
    {
        CDatabase* mine = app.GetFirstConnect();
        CxOptionsRec record(mine);
        ASSERT_EQ(record.Save(*item, OptionsOf(*item, "mine")), 1);

        CDatabaseEx viewer;
        ASSERT_TRUE(viewer.OpenEx(
            testsupport::ServerConnectString(suffix, login, "look").c_str()));
        EXPECT_EQ(Condition(&viewer, *item), "<none>");
        CxOptionsRec theirs(&viewer);
        ASSERT_EQ(theirs.Save(*item, OptionsOf(*item, "theirs")), 1);
        EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.xoptions"), "2");
        EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.xoptions WHERE login = '"
                                         + login + "'"),
                  "1");

        // Under the role the login is still the session's: the same row is found and
        // updated.
        viewer.SetAppRole(role.c_str(), "rolepass");
        ASSERT_TRUE(viewer.IsSetRole());
        EXPECT_EQ(Condition(&viewer, *item), "theirs");
        CxOptionsRec underRole(&viewer);
        ASSERT_EQ(underRole.Save(*item, OptionsOf(*item, "theirs again")), 1);
        EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.xoptions"), "2");
        EXPECT_EQ(Condition(&viewer, *item), "theirs again");
        EXPECT_EQ(Condition(mine, *item), "mine");
        viewer.Close();
    }
    ShellApp::Outside("DELETE FROM dbo.xoptions;"
                      "SELECT tsql.drop_application_role('" + role + "');"
                      "DROP OWNED BY \"" + login + "\"; DROP ROLE \"" + login + "\"");
}

// The other first save inserts while this one has found no row: the key keeps the other's
// row, and this save updates it.
TEST_F(ViewOptionsTable, OfTwoFirstSavesTheKeyKeepsOneRowAndTheLoserUpdates)
{
    const std::string database = testsupport::TestDatabaseName();
    CDatabase* connection = app.GetFirstConnect();
    const std::string login = testsupport::QueryValue(*connection, "SELECT session_user");
    CMainDocOptions first = OptionsOf(*item, "first");
    const std::vector<std::uint8_t> firstBytes = first.ToBytes();
    std::string hex;
    for (std::uint8_t byte : firstBytes) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    // The other session inserts the same key and holds its transaction until this save's
    // insert waits for it.
    std::thread other([&] {
        testsupport::ExecuteOnServer(
            database,
            "BEGIN; INSERT INTO dbo.xoptions (id_objecttype, objectname, id_group, login, "
            "editdate, optionsdata) VALUES (2, '\xCA\xEB\xE8\xE5\xED\xF2\xFB''', 3, '"
                + login + "', '2025-06-07 08:09:10', '\\x" + hex + "');"
            "DO $$ BEGIN FOR i IN 1..400 LOOP "
            "EXIT WHEN EXISTS (SELECT 1 FROM pg_locks WHERE NOT granted "
            "AND locktype = 'transactionid'); PERFORM pg_sleep(0.05); END LOOP; END $$;"
            "COMMIT");
    });
    // Wait until the other row is inserted (and not yet committed).
    for (int i = 0; i < 200 && ShellApp::OutsideValue(
                                   "SELECT count(*) FROM pg_stat_activity WHERE state = "
                                   "'active' AND query LIKE '%FOR i IN 1..400%' AND pid <> "
                                   "pg_backend_pid()")
                                   != "1";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CxOptionsRec record(connection);
    EXPECT_EQ(record.Save(*item, OptionsOf(*item, "second")), 1);
    other.join();
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.xoptions"), "1");
    EXPECT_EQ(Condition(connection, *item), "second");
}

// The save's UPDATE waits for a row lock held elsewhere when the server ends its session:
// the save reports failure and the row keeps the bytes it had.
TEST_F(ViewOptionsTable, ASaveWhoseConnectionIsEndedLeavesTheStoredRowWhole)
{
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    CDatabase* connection = app.GetFirstConnect();
    CxOptionsRec record(connection);
    CMainDocOptions old = OptionsOf(*item, "old");
    old.browser_options[0].excel_template.assign(100000, 'e');
    ASSERT_EQ(record.Save(*item, old), 1);
    const std::string stored = ShellApp::OutsideValue("SELECT md5(optionsdata) FROM dbo.xoptions");

    CDatabase saver;
    ASSERT_TRUE(saver.OpenEx(testsupport::TestConnectString().c_str()));
    const std::string pid = testsupport::QueryValue(saver, "SELECT pg_backend_pid()");
    const std::string database = testsupport::TestDatabaseName();
    std::thread holder([&database] {
        try {
            testsupport::ExecuteOnServer(database,
                                         "BEGIN; SELECT 1 FROM dbo.xoptions FOR UPDATE; "
                                         "SELECT pg_sleep(20); COMMIT");
        } catch (const std::exception&) {
            // Ended by the other session.
        }
    });
    // Until the holder has the table's row-share lock, which it takes with its rows.
    for (int i = 0; i < 200 && ShellApp::OutsideValue(
                                   "SELECT count(*) FROM pg_locks WHERE granted AND relation = "
                                   "'dbo.xoptions'::regclass AND mode = 'RowShareLock'")
                                   != "1";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::thread ender([&database, &pid] {
        testsupport::ExecuteOnServer(
            database,
            "DO $$ BEGIN FOR i IN 1..400 LOOP "
            "EXIT WHEN EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = " + pid
                + " AND wait_event_type = 'Lock'); PERFORM pg_sleep(0.05); END LOOP; "
                  "PERFORM pg_terminate_backend(" + pid + "); "
                  "PERFORM pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE "
                  "'%FOR UPDATE; SELECT pg_sleep(20)%' AND pid <> pg_backend_pid() "
                  "AND datname = current_database(); END $$");
    });
    CMainDocOptions changed = OptionsOf(*item, "new");
    changed.browser_options[0].excel_template.assign(200000, 'n');
    CxOptionsRec saving(&saver);
    EXPECT_EQ(saving.Save(*item, changed), 0);
    ender.join();
    holder.join();
    EXPECT_EQ(ShellApp::OutsideValue("SELECT md5(optionsdata) FROM dbo.xoptions"), stored);
    EXPECT_EQ(Condition(connection, *item), "old");
    quordata::SetEndProgramFunction(previous);
}

TEST_F(ViewOptionsTable, ADamagedBlockReadsAsNone)
{
    CDatabase* connection = app.GetFirstConnect();
    CxOptionsRec record(connection);
    ASSERT_EQ(record.Save(*item, OptionsOf(*item, "whole")), 1);
    EXPECT_EQ(Condition(connection, *item), "whole");
    for (const char* damage :
         {"substr(optionsdata, 1, length(optionsdata) - 1)", "'\\x2c000000'::bytea",
          "optionsdata || '\\x00'::bytea", "NULL"}) {
        ShellApp::Outside(std::string("UPDATE dbo.xoptions SET optionsdata = ") + damage);
        CMainDocOptions options;
        // Trailing bytes after a whole block are not read; the rest gives nothing.
        const int read = CxOptionsRec(connection).Load(*item, options);
        if (std::string(damage).find("||") != std::string::npos)
            EXPECT_EQ(read, 1) << damage;
        else
            EXPECT_EQ(read, 0) << damage;
        ShellApp::Outside("DELETE FROM dbo.xoptions");
        ASSERT_EQ(record.Save(*item, OptionsOf(*item, "whole")), 1);
    }
}

// A dialog saved again in the designer loses its own entry; the entry of the browser
// embedded in it, with its own identity, still matches.
TEST_F(ViewOptionsTable, AStaleEntryIsIgnoredWhileAnEmbeddedBrowsersStillMatches)
{
    CBRDialog dialog;
    dialog.m_strName = "\xCA\xE0\xF0\xF2\xEE\xF7\xEA\xE0";
    dialog.m_groupId = 3;
    dialog.m_editDate = editDate;
    CMainDocOptions options;
    options.DialogEntry(dialog).sizes.cols = {200, 300};
    options.BrowserEntry(*item).condition = "embedded";
    CDatabase* connection = app.GetFirstConnect();
    ASSERT_EQ(CxOptionsRec(connection).Save(dialog, options), 1);

    dialog.m_editDate = COleDateTime(2025, 6, 8, 0, 0, 0);
    CMainDocOptions read;
    ASSERT_EQ(CxOptionsRec(connection).Load(dialog, read), 1);
    EXPECT_EQ(read.Find(dialog, true), nullptr);
    const auto* embedded = static_cast<const CBrowserOptions*>(read.Find(*item, true));
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->condition, "embedded");
}
