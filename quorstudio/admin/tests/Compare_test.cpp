// The database comparison on the fixture and a second repository cloned from it: the copy
// into the temporary tables, pairs of groups and roles, sessions killed in the middle, the
// dialog's states, the window's tabs and its close, the object comparison and its page.
#include "ArchiveFixture.h"

#include "admin/CCompareDBChildFrame.h"
#include "admin/CCompareObjectsDlg.h"
#include "admin/CDlgCompareDB.h"
#include "admin/COutCompareDlg.h"
#include "admin/CompareDatabases.h"

#include <editor/CChildFrameResSettings.h>
#include <editor/CResSettingsDoc.h>
#include <editor/CSegmentListView.h>
#include <editor/ObjectEditing.h>
#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <shell/CMainFrame.h>
#include <shell/COutputWnd.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/PlaceLabels.h>
#include <testing/TestDatabase.h>
#include <ui/MainWindow.h>
#include <ui/ProgressSink.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <map>
#include <set>
#include <chrono>
#include <memory>
#include <thread>

using studiotest::Query;
using studiotest::RunSql;

namespace {

// Takes the name without an extension and adds ".png" itself. The ASSERT returns from this helper
// only, so the calling test goes on with the failure recorded. The widget is shown and its events
// are run first, so the grab sees the finished layout.
void SavePicture(QWidget& widget, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    widget.show();
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromUtf8(name)
                                   + QStringLiteral(".png")));
}

std::string Text(const QString& text)
{
    return ui::FromQString(text);
}

// Both repositories: objects equal, different and present on one side, a name with a
// quote, modules, module links, groups, roles, extra segments (one bound to no role, one
// to two roles) and substitution objects.
constexpr char CommonRows[] =
    "INSERT INTO dbo.xobjects (id_objecttype, objectname, crc) VALUES (4, 'Same', 1), "
    "(1, 'O''Brien', 5), (2, 'Back\\slash \"q\" {x}', 3);"
    "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (10, 'Склад');"
    "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) VALUES "
    "(1, 'Кладовщик', 1, 1);";

// Rows of the designer's own database. Extra segment "Same" is bound to role 1 and "OnlyCurrent"
// to no role, which lets the tests tell comparing by group from comparing by role. The
// id_replacement values are looked up by their three type columns, so no number of the repository
// is written down here.
constexpr char CurrentRows[] =
    "INSERT INTO dbo.xobjects (id_objecttype, objectname, crc) VALUES (4, 'Diff', 1), "
    "(4, 'OnlyCurrent', 1);"
    "INSERT INTO dbo.xmodules (modulecode, crc) VALUES ('SALES', 1), ('STOCK', 1);"
    "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
    "('SALES', 4, 'Same'), ('STOCK', 4, 'Same');"
    "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) VALUES "
    "(2, 'Бухгалтер', 0, 1);"
    "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, crc) SELECT "
    "id_replacement, 'Same', 10, 1 FROM dbo.xreplacement WHERE id_objecttype = 4 AND "
    "id_basesegmenttype = 2 AND id_extsegmenttype = 1;"
    "INSERT INTO dbo.xuser_extrasegment (id_replacement, objectname, id_group, id_user) SELECT "
    "id_replacement, 'Same', 10, 1 FROM dbo.xreplacement WHERE id_objecttype = 4 AND "
    "id_basesegmenttype = 2 AND id_extsegmenttype = 1;"
    "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, crc) SELECT "
    "id_replacement, 'OnlyCurrent', 10, 1 FROM dbo.xreplacement WHERE id_objecttype = 4 AND "
    "id_basesegmenttype = 2 AND id_extsegmenttype = 3;"
    "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, crc) VALUES "
    "(4, 'Same', 10, 1), (4, 'OnlyCurrent', 10, 1);"
    "INSERT INTO dbo.xuser_objectsubst (id_objecttype, objectname, id_group, id_user) VALUES "
    "(4, 'Same', 10, 1);";

// The counterpart in the second database. A name on both sides with another crc counts as
// different: Diff 1 against 2, SALES 1 against 9. The joined VALUES make three extra segments:
// Same in group 10 with one role, Same in group 20 with two, and Diff in group 10 with none. The
// UPDATE gives the common role a different support flag.
constexpr char OtherRows[] =
    "INSERT INTO dbo.xobjects (id_objecttype, objectname, crc) VALUES (4, 'Diff', 2), "
    "(4, 'OnlyOther', 1);"
    "INSERT INTO dbo.xmodules (modulecode, crc) VALUES ('SALES', 9), ('EXTRA', 1);"
    "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
    "('SALES', 4, 'Same'), ('SALES', 4, 'Diff');"
    "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (20, 'Склад №2');"
    "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) VALUES "
    "(3, 'Кассир', 1, 0), (4, 'Кладовщик 2', 1, 1);"
    "UPDATE dbo.xusers SET os_supportenabled = 0 WHERE username = 'Кладовщик';"
    "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, crc) SELECT "
    "id_replacement, n, g, c FROM dbo.xreplacement, (VALUES ('Same', 10, 2), ('Diff', 10, 1), "
    "('Same', 20, 7)) AS v (n, g, c) WHERE id_objecttype = 4 AND id_basesegmenttype = 2 AND "
    "id_extsegmenttype = 1;"
    "INSERT INTO dbo.xuser_extrasegment (id_replacement, objectname, id_group, id_user) SELECT "
    "id_replacement, n, g, u FROM dbo.xreplacement, (VALUES ('Same', 10, 1), ('Same', 20, 3), "
    "('Same', 20, 4)) AS v (n, g, u) WHERE id_objecttype = 4 AND id_basesegmenttype = 2 AND "
    "id_extsegmenttype = 1;"
    "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, crc) VALUES "
    "(4, 'Same', 10, 2), (4, 'Diff', 20, 3);"
    "INSERT INTO dbo.xuser_objectsubst (id_objecttype, objectname, id_group, id_user) VALUES "
    "(4, 'Same', 10, 1), (4, 'Diff', 20, 4);";

// The designer's session works on its own test database, and a second database is cloned for each
// test and dropped after it. Tests reach the second one through Source2() or through a dialog that
// opens a link of its own with otherConnect.
class Compare : public archivetest::DesignerFixture
{
protected:
    void SetUp() override
    {
        archivetest::DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        // Derived from the test database's name, so runs on differently named test databases do
        // not meet in the second one either.
        other = testsupport::TestDatabaseName() + "_compare";
        // A run that was broken off leaves its copy behind, and CREATE would then fail. The
        // statement goes to "postgres" because a session cannot drop the database it is connected
        // to; FORCE ends sessions still open there.
        testsupport::ExecuteOnServer("postgres",
                                     "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");
        // TEMPLATE copies tables, functions and data at once. PostgreSQL refuses this while
        // another session is connected to the template.
        testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + other + "\" TEMPLATE \""
                                                     + server.repositoryName + "\"");
        // Settings attached to a database itself do not come along with TEMPLATE, so they are
        // applied to the copy separately.
        testsupport::ExecuteOnServer(other, "SELECT tsql.apply_database_settings()");
        // The common rows go in first on both sides: the rows of each side refer to group 10 and
        // role 1.
        RunSql(CommonRows);
        RunSql(CurrentRows);
        testsupport::ExecuteOnServer(other, CommonRows);
        testsupport::ExecuteOnServer(other, OtherRows);
        otherConnect =
            testsupport::ServerConnectString(other, server.login, server.password, "QuorOther");
        // This flag lives outside the fixture and would otherwise carry over from a test that left
        // it set.
        admin::SetCompareDatabasesOpen(false);
    }

    // The fixture's link to the second database is closed first, then the designer's side comes
    // down, and only then is the database dropped, so the forced drop does not cut a link this
    // class still holds.
    void TearDown() override
    {
        source2.reset();
        archivetest::DesignerFixture::TearDown();
        testsupport::ExecuteOnServer("postgres",
                                     "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");
    }

    CDatabaseEx& Database() { return *app.GetDatabase(); }

    // Opened on first use, so tests that work only through dialogs hold no extra session. The
    // failure is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    CDatabaseEx& Source2()
    {
        if (!source2) {
            source2 = std::make_unique<CDatabaseEx>();
            EXPECT_TRUE(source2->OpenEx(otherConnect.c_str()));
        }
        return *source2;
    }

    // The first column of the first row, read natively on a connection ("(null)" for null).
    static std::string On(CDatabase& database, const std::string& sql)
    {
        odbc::Statement statement(database);
        statement.ExecuteDirect(sql, odbc::TextDialect::Native);
        // "(none)" stays when the query yields no row at all, which keeps that case apart from a
        // null value.
        std::string value = "(none)";
        if (statement.Fetch() && !statement.GetText(1, value))
            value = "(null)";
        statement.CloseCursor();
        return value;
    }

    // Runs on the designer's own session. Temporary tables are visible only to the session that
    // made them, so another connection could not check them.
    std::string OnDesigner(const std::string& sql) { return On(Database(), sql); }

    // Two procedures stored by the designer: Ping "SELECT 1;" and Pong "SELECT 2;".
    void StoreProcedures()
    {
        for (const auto& [name, script] :
             {std::pair{"Ping", "SELECT 1;"}, std::pair{"Pong", "SELECT 2;"}}) {
            // Stored through the resource manager rather than by SQL, so that objectdata and crc
            // are what the program itself writes; CopyProcedure then carries both over.
            BRProcForm proc;
            proc.m_objectType = BRTypeProc;
            proc.m_objectName = name;
            proc.m_scriptText = script;
            ASSERT_EQ(app.GetResourceManager()->SaveResource(proc), RM_OK);
        }
    }
    // The current database's procedure `from` stored in the second one as `to`.
    void CopyProcedure(const std::string& from, const std::string& to)
    {
        // Fetches both columns as one text, hex digits, a comma, then the crc. Hex has no comma,
        // so the first one is the border: "0a1b,77" gives the data 0a1b and the crc 77.
        const std::string row = Query("SELECT encode(objectdata, 'hex') || ',' || crc FROM "
                                      "dbo.xobjects WHERE objectname = '" + from + "'");
        // Always inserts a new row of kind 4, so `to` must not be there yet. Data and crc go over
        // unchanged, and a copy under the same name therefore compares as equal.
        testsupport::ExecuteOnServer(other, "INSERT INTO dbo.xobjects (id_objecttype, "
                                            "objectname, objectdata, crc) VALUES (4, '"
                                                + to + "', decode('" + row.substr(0, row.find(','))
                                                + "', 'hex'), " + row.substr(row.find(',') + 1)
                                                + ")");
    }

    // The temporary tables of the designer's session.
    std::string TemporaryTables()
    {
        // Counts ordinary tables of this session's temporary schema only, so indexes and the
        // temporary tables of other sessions stay out. Before the session has made its first one
        // the function gives 0 and the count is "0".
        return OnDesigner("SELECT count(*) FROM pg_class WHERE relnamespace = "
                          "pg_my_temp_schema() AND relkind = 'r'");
    }

    // Runs the copy as a dialog's OK would, with the sections given as a set of bits. `pairs`
    // switches the pairing on even when the list is empty, which is a case of its own. A failure
    // leaves as CompareCopyError.
    void Copy(std::uint32_t sections, bool pairs = false, bool groups = false,
              std::vector<TCorresponding> pairList = {})
    {
        admin::CompareChoice choice;
        choice.sections = sections;
        choice.setCorrespondence = pairs;
        choice.groups = groups;
        choice.pairs = std::move(pairList);
        admin::CopyCompareTables(Database(), Source2(), choice);
    }

    // Terminates the session of `pid` as soon as the second database's session waits for
    // the lock a holder takes on its roles table; runs `work` meanwhile.
    bool KillWhileSourceWaits(const std::string& pid, const std::function<void()>& work)
    {
        // The lock needs a session of its own: a session does not wait for locks it holds itself.
        CDatabaseEx holder;
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        if (!holder.OpenEx(testsupport::ServerConnectString(other, server.login, server.password,
                                                            "QuorHolder")
                               .c_str())
            || !holder.BeginTrans())
            return false;
        // ACCESS EXCLUSIVE conflicts even with a plain SELECT, so reading the roles stops here
        // until the holder rolls back. That gives a fixed point in the middle of the copy.
        holder.ExecuteSQL("LOCK TABLE dbo.xusers IN ACCESS EXCLUSIVE MODE",
                          odbc::TextDialect::Native);
        // Asked before the work starts, because from then on that connection is busy and belongs
        // to the copying thread.
        const std::string waiting = On(Source2(), "SELECT pg_backend_pid()");
        std::atomic<bool> killed{false};
        // Looks every 50 ms, 200 times at most, so for about 10 seconds. It goes by the server's
        // own view of the wait and not by a guessed delay, so the kill cannot come before the copy
        // has reached the lock.
        std::thread killer([&] {
            for (int attempt = 0; attempt < 200 && !killed; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (testsupport::QueryOnServer(other, "SELECT count(*) FROM pg_stat_activity "
                                                      "WHERE pid = " + waiting
                                                          + " AND wait_event_type = 'Lock'")
                    == "1") {
                    testsupport::QueryOnServer("postgres",
                                               "SELECT pg_terminate_backend(" + pid + ")");
                    killed = true;
                }
            }
        });
        // Keeps the lock until the kill was sent and 200 ms longer, so the session is gone before
        // the read could go on.
        std::thread release([&] {
            while (!killed)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            holder.Rollback();
        });
        // The work stays on the calling thread; the two helpers use the server through connections
        // of their own.
        work();
        // Both threads refer to locals of this function, and one uses the holder, so they are
        // joined before the holder closes.
        killer.join();
        release.join();
        holder.Close();
        return killed;
    }

    std::string other;
    std::string otherConnect;
    // Null until Source2() is first called; owned here and closed in TearDown.
    std::unique_ptr<CDatabaseEx> source2;
};

// A query with a single value and the text expected for it. Numbers are compared as text because
// On() returns text.
struct Count
{
    const char* sql;
    const char* expected;
};

// The numbers follow from the rows of the second database, since the temporary tables take their
// copy from there.
TEST_F(Compare, CopyFillsTheTablesOfTheChosenSections)
{
    Copy(admin::CompareBaseObjects | admin::CompareExtraSegments | admin::CompareSubstObjects
         | admin::CompareModules | admin::CompareRoles);
    // Objects: 3 common ones, Diff and OnlyOther make 5. Extra segments: Same in group 10 has one
    // role, Diff none, Same in group 20 two, so 1 + 1 + 2 = 4 rows, two of them in "Склад №2".
    // Roles: users 0, 1, 3 and 4.
    const Count counts[] = {
        {"SELECT count(*) FROM pg_temp.\"#xobjects_tmp\"", "5"},
        {"SELECT count(*) FROM pg_temp.\"#xobjects_tmp\" WHERE objectname = "
         "'Back\\slash \"q\" {x}'", "1"},
        {"SELECT count(*) FROM pg_temp.\"#xobjects_tmp\" WHERE objectname = 'O''Brien' AND crc = 5",
         "1"},
        {"SELECT count(*) FROM pg_temp.\"#xmodules_tmp\"", "2"},
        {"SELECT count(*) FROM pg_temp.\"#xmodule_object_tmp\"", "2"},
        // One row per segment and role, or one without a role.
        {"SELECT count(*) FROM pg_temp.\"#xcomparees\"", "4"},
        {"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE username IS NULL AND objectname = "
         "'Diff'", "1"},
        {"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE groupname = 'Склад №2'", "2"},
        {"SELECT min(replacementname) FROM pg_temp.\"#xcomparees\"", "SCRIPT - before"},
        {"SELECT count(*) FROM pg_temp.\"#xcompareos\"", "2"},
        {"SELECT count(*) FROM pg_temp.\"#xusers_tmp\"", "4"},
    };
    for (const Count& count : counts) {
        SCOPED_TRACE(count.sql);
        EXPECT_EQ(OnDesigner(count.sql), count.expected);
    }
    // Six tables, one for each name queried above; the drop has to remove them all.
    EXPECT_EQ(TemporaryTables(), "6");
    std::string error;
    EXPECT_TRUE(admin::DropCompareTables(Database(), error)) << error;
    EXPECT_EQ(TemporaryTables(), "0");
}

TEST_F(Compare, OnlyTheRolesFillOnlyTheirTableButMakeAllSix)
{
    Copy(admin::CompareRoles);
    EXPECT_EQ(TemporaryTables(), "6");
    EXPECT_EQ(OnDesigner("SELECT count(*) FROM pg_temp.\"#xusers_tmp\""), "4");
    // A count of "0" also proves that the table exists, since the query on a missing one would
    // fail.
    for (const char* table : {"#xobjects_tmp", "#xmodules_tmp", "#xmodule_object_tmp",
                              "#xcomparees", "#xcompareos"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(OnDesigner(std::string("SELECT count(*) FROM pg_temp.\"") + table + "\""), "0");
    }
}

// A pair (current, second) gives the copied rows of the second name the current one, so that the
// two are compared as the same. Rows whose name has no pair must keep theirs, and so must rows
// without a role.
TEST_F(Compare, PairsRenameOnlyTheRowsThatHaveAPair)
{
    struct Case
    {
        bool groups;
        std::vector<TCorresponding> pairs;
        std::vector<Count> counts;
    };
    // By groups, the two rows of "Склад №2" join the two of "Склад", which makes 4. By roles,
    // "Кладовщик 2" turns into "Кладовщик": 1 + 1 = 2 extra segment rows. The roles table is
    // expected to be filled as well, though CompareRoles is not among the sections. "Бухгалтер" is
    // paired with a name the second database lacks, so nothing gets renamed to it and its count is
    // 0.
    const Case cases[] = {
        {true,
         {{"Склад", "Склад №2"}},
         {{"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE groupname = 'Склад'", "4"},
          {"SELECT count(*) FROM pg_temp.\"#xcompareos\" WHERE groupname = 'Склад'", "2"},
          {"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE username IS NULL", "1"}}},
        {false,
         {{"Кладовщик", "Кладовщик 2"}, {"Бухгалтер", "Нет такой"}},
         {{"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE username = 'Кладовщик'", "2"},
          {"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE username = 'Кассир'", "1"},
          {"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE username IS NULL", "1"},
          {"SELECT count(*) FROM pg_temp.\"#xcompareos\" WHERE username = 'Кладовщик'", "2"},
          {"SELECT count(*) FROM pg_temp.\"#xusers_tmp\" WHERE username = 'Кладовщик'", "2"},
          {"SELECT count(*) FROM pg_temp.\"#xusers_tmp\" WHERE username = 'Бухгалтер'", "0"},
          {"SELECT count(*) FROM pg_temp.\"#xusers_tmp\" WHERE username = 'Для всех'", "1"}}},
        // The check without pairs makes and drops the pair tables and changes nothing.
        {false, {}, {{"SELECT count(*) FROM pg_temp.\"#xcomparees\" WHERE username = 'Кассир'",
                      "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups ? "groups" : "roles");
        Copy(admin::CompareExtraSegments | admin::CompareSubstObjects, true, c.groups, c.pairs);
        for (const Count& count : c.counts) {
            SCOPED_TRACE(count.sql);
            EXPECT_EQ(OnDesigner(count.sql), count.expected);
        }
        // Still six, so the helper tables for the pairs are gone by the time the copy returns.
        EXPECT_EQ(TemporaryTables(), "6");
        std::string error;
        // Each turn must drop its tables, as the next copy creates the same names in the same
        // session.
        EXPECT_TRUE(admin::DropCompareTables(Database(), error)) << error;
    }
}

// The name is taken beforehand so that the creation itself fails. What counts is the state
// afterwards: no open transaction, no table left over, and a session that can copy again.
TEST_F(Compare, ACopyThatFailsLeavesNoTableAndASecondOneWorks)
{
    // A table the batch makes already there: the creation fails, the transaction goes back.
    OnDesigner("CREATE TEMP TABLE \"#xusers_tmp\" (x int); SELECT 1");
    try {
        Copy(admin::CompareRoles);
        // Reached only when the copy throws nothing, which would otherwise go unnoticed.
        ADD_FAILURE() << "the copy succeeded";
    } catch (const admin::CompareCopyError& e) {
        EXPECT_EQ(std::string(e.what()), "Ошибка! Не удалось создать временные таблицы.");
        EXPECT_FALSE(e.DatabaseText().empty());
    }
    EXPECT_FALSE(Database().IsTransactionPending());
    // The one table left is the one the test made itself; none of the batch's own remain.
    EXPECT_EQ(TemporaryTables(), "1");
    // The SELECT 1 at the end gives the helper a row to fetch after a statement that returns none.
    OnDesigner("DROP TABLE \"#xusers_tmp\"; SELECT 1");
    Copy(admin::CompareRoles);
    EXPECT_EQ(TemporaryTables(), "6");
}

// Losing the second link is an error of the copy and not the end of the program: the designer's
// side rolls back, the tables are gone and a later copy works.
TEST_F(Compare, SecondDatabaseKilledMidCopy)
{
    // Here the killed session is the waiting one itself.
    const std::string pid = On(Source2(), "SELECT pg_backend_pid()");
    bool failed = false;
    // The exception has to be caught inside the work. If it left KillWhileSourceWaits, the threads
    // there would be destroyed unjoined, and that ends the process.
    EXPECT_TRUE(KillWhileSourceWaits(pid, [&] {
        try {
            Copy(admin::CompareBaseObjects | admin::CompareRoles);
        } catch (const admin::CompareCopyError& e) {
            failed = true;
            EXPECT_EQ(std::string(e.what()),
                      "Ошибка! Не удалось скопировать данные во временные таблицы.");
        }
    }));
    EXPECT_TRUE(failed);
    EXPECT_EQ(TemporaryTables(), "0");
    // The fixture counts how often the program was told to end; a lost second database must not
    // add to it.
    EXPECT_EQ(endings, 0);
    // The dialog opens the lost link again; its OK then copies.
    CDlgCompareDB dialog(Database());
    ASSERT_TRUE(dialog.OpenSource2(otherConnect));
    // Kills the dialog's idle link behind its back, so the dialog learns of the loss only when its
    // OK uses the link.
    testsupport::QueryOnServer("postgres", "SELECT pg_terminate_backend(" +
                                               On(*dialog.Source2(), "SELECT pg_backend_pid()") + ")");
    // Leaves these four sections out, so the copy behind OK is small; the roles table is the one
    // checked below.
    for (QCheckBox* box : {&dialog.BaseObjects(), &dialog.Modules(), &dialog.SubstObjects(),
                           &dialog.ExtraSegments()})
        box->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(TemporaryTables(), "6");
    EXPECT_EQ(OnDesigner("SELECT count(*) FROM pg_temp.\"#xusers_tmp\""), "4");
}

// The counterpart with the designer's session as the victim. The copy waits on the second database
// meanwhile and meets the dead link only when it next turns to the designer's side. This loss does
// end the program, and it must be reported just once.
TEST_F(Compare, DesignersSessionKilledMidCopyEndsTheProgramOnce)
{
    // Both session numbers are read up front, because the connections are in use once the dialog's
    // OK runs.
    const std::string pid = OnDesigner("SELECT pg_backend_pid()");
    CDlgCompareDB dialog(Database());
    ASSERT_TRUE(dialog.OpenSource2(otherConnect));
    // The dialog's own second connection is the one that waits for the lock.
    CDatabaseEx* waitingOn = dialog.Source2();
    const std::string waiting = On(*waitingOn, "SELECT pg_backend_pid()");
    CDatabaseEx holder;
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    ASSERT_TRUE(holder.OpenEx(
        testsupport::ServerConnectString(other, server.login, server.password, "QuorHolder").c_str()));
    // The lock is taken before the dialog's OK starts, so the copy is certain to run into it.
    ASSERT_TRUE(holder.BeginTrans());
    holder.ExecuteSQL("LOCK TABLE dbo.xusers IN ACCESS EXCLUSIVE MODE", odbc::TextDialect::Native);
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        for (int attempt = 0; attempt < 200 && !killed; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (testsupport::QueryOnServer(other, "SELECT count(*) FROM pg_stat_activity WHERE pid = "
                                                      + waiting + " AND wait_event_type = 'Lock'")
                == "1") {
                testsupport::QueryOnServer("postgres", "SELECT pg_terminate_backend(" + pid + ")");
                // Gives the server time to end the session before `killed` lets the other thread
                // free the lock.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                killed = true;
            }
        }
    });
    std::thread release([&] {
        while (!killed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        holder.Rollback();
    });
    // The lost link's handler shows it, ends the program and abandons the operation.
    bool abandoned = false;
    // Blocks on this thread until the lock is freed. The exception is caught here so that both
    // threads are still joined below.
    try {
        dialog.accept();
    } catch (const CDBException& e) {
        // Tells a lost link from an ordinary database error, which would also arrive as
        // CDBException.
        abandoned = e.m_connectionLost;
    }
    killer.join();
    release.join();
    EXPECT_TRUE(killed);
    EXPECT_TRUE(abandoned);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // One end and one message, although undoing the copy also meets the dead link.
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(boxes.size(), 1u);
    // Asks the server itself, so the test cannot pass with the session still alive.
    EXPECT_EQ(testsupport::QueryOnServer("postgres", "SELECT count(*) FROM pg_stat_activity WHERE "
                                                     "pid = " + pid),
              "0");
}

// Follows the buttons through the dialog's life: without a second database, with one, with the
// support options cleared, and after a reopen that fails.
TEST_F(Compare, DialogStatesAndAFailedReopen)
{
    CDlgCompareDB dialog(Database());
    EXPECT_FALSE(dialog.OkButton().isEnabled());
    EXPECT_TRUE(dialog.ByRoles().isChecked());
    ASSERT_TRUE(dialog.OpenSource2(otherConnect));
    // The fixture's string names no data source: the field shows the database.
    EXPECT_EQ(Text(dialog.Source2Edit().text()), other);
    EXPECT_TRUE(dialog.OkButton().isEnabled());

    // Clearing both support options clears and disables the pair check.
    dialog.SetCorrespondence().setChecked(true);
    EXPECT_TRUE(dialog.PairList().isEnabled());
    // One of the two support options is enough to keep the pair check; only when the second one
    // goes too is it cleared.
    dialog.SubstObjects().setChecked(false);
    EXPECT_TRUE(dialog.SetCorrespondence().isChecked());
    dialog.ExtraSegments().setChecked(false);
    EXPECT_FALSE(dialog.SetCorrespondence().isChecked());
    EXPECT_FALSE(dialog.SetCorrespondence().isEnabled());
    EXPECT_FALSE(dialog.ByGroups().isEnabled());
    EXPECT_FALSE(dialog.PairList().isEnabled());

    // A reopen that fails forgets the second database: OK stays off.
    EXPECT_FALSE(dialog.OpenSource2(otherConnect + ";Database=no_such_database_here"));
    // Connect string and source name have to be emptied as well, not just the button switched off,
    // so nothing still points at the database opened before.
    EXPECT_TRUE(dialog.Source2Connect().empty());
    EXPECT_TRUE(dialog.Source2DSN().empty());
    EXPECT_FALSE(dialog.OkButton().isEnabled());
    // The failed open has to tell the user; the fixture records the message boxes.
    EXPECT_FALSE(boxes.empty());
}

// Takes pairs through the dialog's whole handling: adding, sorting, removing, the choice offered
// for the next pair, and the switch between roles and groups.
TEST_F(Compare, PairsAreRemovedByNameAfterASortAndNamesPairedAreNotOffered)
{
    CDlgCompareDB dialog(Database());
    ASSERT_TRUE(dialog.OpenSource2(otherConnect));
    dialog.SetCorrespondence().setChecked(true);
    dialog.AddPair({"Бухгалтер", "Кассир"});
    dialog.AddPair({"Кладовщик", "Кладовщик 2"});
    dialog.PairList().SortByColumn(0);   // descending first
    ASSERT_EQ(Text(dialog.PairList().topLevelItem(0)->text(0)), "Кладовщик");
    // After the sort the row at place 1 is "Бухгалтер", which was added first and is pair 0.
    // Removing by the row's place would take "Кладовщик" instead, so this tells the two ways
    // apart.
    dialog.PairList().topLevelItem(1)->setSelected(true);
    dialog.OnRemovePair();
    ASSERT_EQ(dialog.Pairs().size(), 1u);
    EXPECT_EQ(dialog.Pairs().front().m_current, "Кладовщик");

    // The pair dialog offers roles that have assignments, without those paired already.
    std::vector<TCorresponding> pairs = dialog.Pairs();
    RunSql("INSERT INTO dbo.xusers (id_user, username) VALUES (9, 'O''Neil');"
           "INSERT INTO dbo.xuser_objectsubst VALUES (4, 'Same', 10, 9)");
    // `false` asks for roles rather than groups. The dialog is given the vector itself, reads the
    // paired names from it and adds the new pair to it on OK.
    CDlgCorresponding pairDialog(pairs, false, Database(), *dialog.Source2());
    ASSERT_TRUE(pairDialog.Fill());
    // On the current side "Кладовщик" and the new "O'Neil" have assignments, and the first is
    // paired already, so one name is left. On the second side "Кладовщик 2" is the paired one,
    // which leaves "Кассир" and "Кладовщик".
    std::vector<std::string> current, second;
    for (int i = 0; i < pairDialog.CurrentNames().count(); ++i)
        current.push_back(Text(pairDialog.CurrentNames().itemText(i)));
    for (int i = 0; i < pairDialog.Source2Names().count(); ++i)
        second.push_back(Text(pairDialog.Source2Names().itemText(i)));
    EXPECT_EQ(current, (std::vector<std::string>{"O'Neil"}));
    EXPECT_EQ(second, (std::vector<std::string>{"Кассир", "Кладовщик"}));
    // Neither side has a name chosen yet, and OK needs one on both.
    EXPECT_FALSE(pairDialog.OkButton().isEnabled());
    pairDialog.CurrentNames().setCurrentIndex(0);
    pairDialog.Source2Names().setCurrentIndex(0);
    EXPECT_TRUE(pairDialog.OkButton().isEnabled());
    SavePicture(pairDialog, "correspondence");
    pairDialog.accept();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs.back().m_current, "O'Neil");
    EXPECT_EQ(pairs.back().m_source2, "Кассир");

    // Switching the mode drops the pairs.
    dialog.ExtraSegments().setChecked(true);
    dialog.ByGroups().click();
    EXPECT_TRUE(dialog.Pairs().empty());
    EXPECT_EQ(dialog.PairList().topLevelItemCount(), 0);
    EXPECT_EQ(Text(dialog.PairList().headerItem()->text(0)), "Текущий источник (Имя группы)");
    dialog.AddPair({"Склад", "Склад №2"});
    dialog.resize(460, 560);
    SavePicture(dialog, "compare-db-dialog");
}

// Reads the five lists of a comparison by groups, then closes the window and checks what that
// leaves behind. The lists hold differences only, so what is equal on both sides must be missing
// from them.
TEST_F(Compare, WindowShowsEveryStateOnItsTabsAndItsCloseDropsTheTables)
{
    // The tables have to be there before the window is made, because it fills its lists from them.
    Copy(admin::CompareBaseObjects | admin::CompareExtraSegments | admin::CompareSubstObjects
         | admin::CompareModules | admin::CompareRoles | admin::CompareByGroups,
         true, true, {{"Склад", "Склад №2"}});
    // The window is made directly here, so the test sets the flag; the window's close has to clear
    // it again.
    admin::SetCompareDatabasesOpen(true);
    // On the heap, because it is closed and deleted halfway through the test and the state is
    // checked after that.
    auto* frame = new admin::CCompareDBChildFrame(
        admin::CompareRoles | admin::CompareModules | admin::CompareBaseObjects
            | admin::CompareExtraSegments | admin::CompareSubstObjects | admin::CompareByGroups,
        otherConnect);
    QTabWidget& tabs = frame->Tabs();
    ASSERT_EQ(tabs.count(), 5);
    const char* titles[] = {"Базовые объекты", "Доп. сегменты", "Объекты замещения",
                            "Состав модулей", "Настройки ролей"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Text(tabs.tabText(i)), titles[i]);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_FALSE(frame->AllEmpty());

    // name, type, current, source 2
    std::map<std::string, std::string> base;
    CCompareDBList& baseList = *frame->List(0);
    // The key joins name and type, so an object and a module of the same name would stay apart.
    for (int row = 0; row < baseList.GetItemCount(); ++row)
        base[baseList.GetItemText(row, 0) + "/" + baseList.GetItemText(row, 1)] =
            baseList.GetItemText(row, 2) + "/" + baseList.GetItemText(row, 3);
    // Same, O'Brien and the name with the backslash have the same crc on both sides and do not
    // appear. Diff has 1 against 2 and SALES 1 against 9; the other four exist on one side only.
    const std::map<std::string, std::string> expected = {
        {"Diff/Процедуры", "Не равен/Не равен"}, {"OnlyCurrent/Процедуры", "Есть/Нет"},
        {"OnlyOther/Процедуры", "Нет/Есть"},    {"SALES/Модули", "Не равен/Не равен"},
        {"STOCK/Модули", "Есть/Нет"},           {"EXTRA/Модули", "Нет/Есть"}};
    EXPECT_EQ(base, expected);
    // Modules are kind 11 with the module picture.
    for (int row = 0; row < baseList.GetItemCount(); ++row)
        if (baseList.GetItemText(row, 1) == "Модули") {
            EXPECT_EQ(baseList.GetItemData(row), 11);
            EXPECT_EQ(baseList.GetItemImage(row), 5);
        }

    // Extra segments by groups: the pair made "Склад №2" compare as "Склад"; the segment
    // of no role is listed.
    CCompareDBList& segments = *frame->List(1);
    // Collected in a set, because the order of the rows is not part of the check; rows that read
    // alike fall together.
    std::set<std::string> segmentRows;
    for (int row = 0; row < segments.GetItemCount(); ++row)
        segmentRows.insert(segments.GetItemText(row, 0) + "/" + segments.GetItemText(row, 1)
                           + "/" + segments.GetItemText(row, 4) + "/"
                           + segments.GetItemText(row, 5));
    // Diff and OnlyCurrent are bound to no role and still appear, because groups are compared
    // here.
    EXPECT_EQ(segmentRows, (std::set<std::string>{"Склад/Same/Не равен/Не равен",
                                                  "Склад/Diff/Нет/Есть",
                                                  "Склад/OnlyCurrent/Есть/Нет"}));
    CCompareDBList& subst = *frame->List(2);
    std::set<std::string> substRows;
    for (int row = 0; row < subst.GetItemCount(); ++row)
        substRows.insert(subst.GetItemText(row, 0) + "/" + subst.GetItemText(row, 1) + "/"
                         + subst.GetItemText(row, 3) + "/" + subst.GetItemText(row, 4));
    // Diff belongs to "Склад №2" in the second database and is listed under "Склад" only thanks to
    // the pair.
    EXPECT_EQ(substRows, (std::set<std::string>{"Склад/Same/Не равен/Не равен",
                                                "Склад/Diff/Нет/Есть",
                                                "Склад/OnlyCurrent/Есть/Нет"}));

    CCompareDBList& modules = *frame->List(3);
    std::set<std::string> links;
    for (int row = 0; row < modules.GetItemCount(); ++row)
        links.insert(modules.GetItemText(row, 0) + "/" + modules.GetItemText(row, 1) + "/"
                     + modules.GetItemText(row, 3));
    // SALES links Same on both sides, so that link is left out. STOCK/Same is known to the current
    // side only and SALES/Diff to the second only.
    EXPECT_EQ(links, (std::set<std::string>{"STOCK/Same/Есть", "SALES/Diff/Нет"}));

    // Roles: the side without the user has empty support columns.
    CCompareDBList& roles = *frame->List(4);
    std::map<std::string, std::string> users;
    for (int row = 0; row < roles.GetItemCount(); ++row) {
        // Cells 1 to 3 are the current side and 4 to 6 the second: whether the role is there, then
        // its two support flags. "Кладовщик" has 1, 1 against 1, 0 and so ends in "Да|Нет|".
        std::string cells;
        for (int c = 1; c < 7; ++c)
            cells += roles.GetItemText(row, c) + "|";
        users[roles.GetItemText(row, 0)] = cells;
    }
    EXPECT_EQ(users["Кладовщик"], "Есть|Да|Да|Есть|Да|Нет|");
    EXPECT_EQ(users["Бухгалтер"], "Есть|Нет|Да|Нет|||");
    EXPECT_EQ(users["Кассир"], "Нет|||Есть|Да|Нет|");
    // Rows of this tab are links between a module and an object, and the commands for single
    // objects are not offered for them.
    EXPECT_FALSE(modules.HasObjectCommands());
    EXPECT_TRUE(baseList.HasObjectCommands());

    frame->resize(820, 420);
    SavePicture(*frame, "compare-db-window");
    // While it is open the frame offers no second comparison of databases; the comparison
    // of objects stays on.
    ASSERT_NE(app.MainFrame(), nullptr);
    ui::CommandRouter& commands = app.MainFrame()->Router();
    // The state is worked out on request, so both commands are updated before their actions are
    // read.
    commands.UpdateCommand(41183, true);
    commands.UpdateCommand(41085, true);
    EXPECT_FALSE(commands.Action(41183).isEnabled());
    EXPECT_TRUE(commands.Action(41085).isEnabled());

    // A table gone meanwhile: the close still drops the rest and clears the flag.
    OnDesigner("DROP TABLE pg_temp.\"#xcomparees\"; SELECT 1");
    frame->close();
    // The close alone does not free the window here. Flag and tables are looked at only after it
    // is completely gone.
    delete frame;
    EXPECT_FALSE(admin::IsCompareDatabasesOpen());
    EXPECT_EQ(TemporaryTables(), "0");
    commands.UpdateCommand(41183, true);
    EXPECT_TRUE(commands.Action(41183).isEnabled());
}

// Compared by role, a segment enters the lists through its role. Those without one, such as
// OnlyCurrent, drop out, unlike in the comparison by groups.
TEST_F(Compare, ByRolesTheListsLeaveOutWhatNoRoleHas)
{
    Copy(admin::CompareExtraSegments | admin::CompareSubstObjects);
    admin::CCompareDBChildFrame frame(admin::CompareExtraSegments | admin::CompareSubstObjects,
                                      otherConnect);
    ASSERT_EQ(frame.Tabs().count(), 2);
    struct Case
    {
        int tab;
        int states;   // the column of the current side's state
        std::set<std::string> rows;
    };
    // Role 1 has Same in both databases with crc 1 against 2, hence unequal. Same in group 20
    // belongs to "Кассир" and "Кладовщик 2" in the second database only. Of the substitution
    // objects, Diff belongs to "Кладовщик 2".
    const Case cases[] = {
        {0, 5, {"Кладовщик/Same/Не равен/Не равен", "Кассир/Same/Нет/Есть",
                "Кладовщик 2/Same/Нет/Есть"}},
        {1, 4, {"Кладовщик/Same/Не равен/Не равен", "Кладовщик 2/Diff/Нет/Есть"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        CCompareDBList& list = *frame.List(c.tab);
        EXPECT_EQ(list.GetColumnHeading(0), "Роль");
        std::set<std::string> rows;
        // Joins role, object name and the two state cells. The states start at column 5 on one tab
        // and at 4 on the other, so the case carries the number.
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows.insert(list.GetItemText(row, 0) + "/" + list.GetItemText(row, 2) + "/"
                        + list.GetItemText(row, c.states) + "/"
                        + list.GetItemText(row, c.states + 1));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(Compare, IdenticalSectionsSayThatTheDatabasesMatch)
{
    // The roles of the second database made equal to the current ones.
    testsupport::ExecuteOnServer(other, "DELETE FROM dbo.xuser_extrasegment; DELETE FROM "
                                        "dbo.xuser_objectsubst; DELETE FROM dbo.xusers WHERE "
                                        "id_user > 1; UPDATE dbo.xusers SET os_supportenabled = 1;"
                                        "INSERT INTO dbo.xusers VALUES (2, 'Бухгалтер', 0, 1)");
    // Modules are copied too and do differ, but the window below is asked for roles only. Its
    // verdict therefore covers just the sections it shows.
    Copy(admin::CompareRoles | admin::CompareModules);
    admin::CCompareDBChildFrame frame(admin::CompareRoles, otherConnect);
    ASSERT_EQ(frame.Tabs().count(), 1);
    EXPECT_EQ(frame.List(0)->GetItemCount(), 0);
    EXPECT_TRUE(frame.AllEmpty());
    frame.ReportIdentity();
    // The message goes to the fixture's recorded boxes, so no one has to answer it.
    EXPECT_TRUE(HasBox(admin::CCompareDBChildFrame::Identical));
}

// A request of many difference records, each with two sections.
CQueryObjectCompare ManyRecords(int count)
{
    CQueryObjectCompare query;
    query.m_firstConnect = "DSN=First;UID=u";
    query.m_secondConnect = "DSN=First;UID=u";
    query.m_objectType = 4;
    query.m_first = TObjectFullData(4, "Base");
    for (int i = 0; i < count; ++i) {
        const std::string name = "P" + std::to_string(i);
        query.m_objects.emplace_back(4, name);
        CDifferObject difference;
        difference.m_firstName = "Base";
        difference.m_secondName = name;
        // Odd records differ and even ones are equal, so a row's verdict also shows whether it
        // belongs to the expected record.
        difference.m_verdict = i % 2 ? eCompareDifferent : eCompareEqual;
        // The first section is always equal and the second carries the record's verdict.
        difference.m_sections = {{2, -1, eCompareEqual}, {33, -1, difference.m_verdict}};
        query.m_differences.push_back(difference);
    }
    return query;
}

// 70000 records need numbers above 65535. Kept in 16 bits, 69999 would wrap to 69999 - 65536 =
// 4463, and the last row would open P4463.
TEST_F(Compare, OutputPaneRowsCarryWideRecordNumbers)
{
    admin::COutCompareDlg pane;
    pane.Fill(ManyRecords(70000));
    QTreeWidget& right = pane.Right();
    ASSERT_EQ(right.topLevelItemCount(), 70000);
    EXPECT_EQ(pane.Left().topLevelItemCount(), 1);
    QTreeWidgetItem* last = right.topLevelItem(69999);
    // Record 69999 is odd and therefore one of those that differ.
    EXPECT_EQ(Text(last->text(3)), "NOT EQ");
    EXPECT_EQ(Text(last->child(1)->text(0)), "Свойства");
    // A section row of the last record opens the last counterpart.
    right.clearSelection();
    last->child(0)->setSelected(true);
    // The pane's commands act on the tree set as target, so it has to be named before the command
    // runs.
    pane.SetTarget(&right);
    // Emptied first, so the single entry found below comes from this command.
    window->shown.clear();
    pane.OnOpen();
    ASSERT_EQ(window->shown.size(), 1u);
    EXPECT_EQ(window->shown.front(), "2:4:P69999");

    // Deleting a first section row deletes its record, as every other section row does.
    QTreeWidgetItem* record = right.topLevelItem(65536);
    right.clearSelection();
    // Record 65536 is the first whose number would wrap to 0, so a short number would delete P0
    // instead. After the right deletion P65537 moves up into its place.
    record->child(0)->setSelected(true);
    pane.OnDelete();
    EXPECT_EQ(right.topLevelItemCount(), 69999);
    EXPECT_EQ(Text(right.topLevelItem(65536)->text(0)), "P65537");

    // Deleting on the left does nothing; copy puts the name on the clipboard.
    pane.SetTarget(&pane.Left());
    pane.Left().topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(pane.CanDelete());
    // The copy works on the left tree, although deleting does not.
    pane.OnCopy();
    EXPECT_EQ(Text(QApplication::clipboard()->text()), "Base");
}

// The host's progress of a long operation, recorded.
class RecordedProgress : public ui::ProgressSink
{
public:
    RecordedProgress() : m_before(ui::CurrentProgressSink()) { ui::SetProgressSink(this); }
    ~RecordedProgress() override { ui::SetProgressSink(m_before); }
    int Begin(const ui::ProgressRecord& record) override
    {
        begun.push_back(record);
        return 1;
    }
    // Counts and then answers 1 by way of the comma operator, the same answer as Begin gives.
    int Step(const char*) override { return ++steps, 1; }
    int End() override { return ++ends, 1; }
    // 0 is the answer that does not stop the operation, so the pane fills completely.
    int AskStop() override { return 0; }

    std::vector<ui::ProgressRecord> begun;
    int steps = 0;
    int ends = 0;

private:
    // Borrowed, only to be put back; it has to outlive this object.
    ui::ProgressSink* m_before;
};

// Six records, one for each state, all with the same six sections, make a grid of states and
// pictures. The same filling also shows how the pane reports its progress.
TEST_F(Compare, OutputPaneShowsSectionAndStatePicturesAndItsProgress)
{
    CQueryObjectCompare query;
    query.m_firstConnect = "DSN=First;UID=u";
    query.m_secondConnect = "DSN=Second;UID=u";
    query.m_objectType = 1;
    query.m_first = TObjectFullData(1, "Orders");
    // One record per state, each with a section of every picture and that state.
    for (const eCompare state : {eCompareEqual, eCompareDifferent, eCompareAbsent,
                                 eCompareOnlySecond, eCompareOnlyFirst, eCompareFailed}) {
        query.m_objects.emplace_back(1, "Orders");
        CDifferObject difference;
        difference.m_firstName = difference.m_secondName = "Orders";
        difference.m_verdict = state;
        // The order matters: a row's place in its record, 0 to 5, stands for this code in the
        // table of pictures below.
        for (const int code : {2, 29, 32, 33, 34, 21})
            difference.m_sections.push_back({code, -1, state});
        query.m_differences.push_back(difference);
    }
    admin::COutCompareDlg pane;
    // Installed after the pane is made and before it is filled, so the one Begin expected belongs
    // to the filling.
    RecordedProgress progress;
    pane.Fill(query);
    ASSERT_EQ(progress.begun.size(), 1u);
    EXPECT_EQ(progress.begun[0].text, "Формирование :");
    // 6 records give an upper bound of 12, while the steps come to 1 for the left tree and 6 for
    // the right, together 7.
    EXPECT_EQ(progress.begun[0].upper, 12) << "twice the records";
    EXPECT_EQ(progress.begun[0].step, 1);
    EXPECT_EQ(progress.steps, 7) << "the left tree's row and the right tree's six";
    EXPECT_EQ(progress.ends, 1);

    const auto picture = [](const QTreeWidgetItem* row) {
        return row->data(0, admin::COutCompareDlg::PictureRole).toInt();
    };
    // The right tree: the start picture, 20 on for a record that differs, 60 for an error.
    struct Row
    {
        int record;
        int section;   // -1: the record's own row
        int picture;
    };
    // Record 1 differs: its own picture is 1 + 20 = 21, and its first section has 12 + 20 = 32.
    // Record 2, absent, keeps the plain 1. Records 3 and 4, present on one side only, shift by 20
    // as well. Record 5 failed and shows 60 whatever the section.
    const Row rows[] = {
        {0, -1, 1},  {0, 0, 12}, {0, 1, 17}, {0, 2, 15}, {0, 3, 16}, {0, 4, 18}, {0, 5, 12},
        {1, -1, 21}, {1, 0, 32}, {1, 1, 37}, {1, 2, 35}, {1, 3, 36}, {1, 4, 38}, {1, 5, 32},
        {2, -1, 1},  {2, 1, 17},
        {3, -1, 21}, {3, 2, 35},
        {4, -1, 21}, {4, 3, 36},
        {5, -1, 60}, {5, 0, 60}, {5, 4, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.record) + "/" + std::to_string(row.section));
        const QTreeWidgetItem* top = pane.Right().topLevelItem(row.record);
        ASSERT_NE(top, nullptr);
        // Section -1 picks the record's own row; other numbers are the place among its children.
        const QTreeWidgetItem* item = row.section < 0 ? top : top->child(row.section);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(picture(item), row.picture);
        // The number alone is not enough; there must also be a picture to draw for it.
        EXPECT_FALSE(item->icon(0).isNull());
    }
    // The left tree shows the current object with no difference picture.
    const QTreeWidgetItem* left = pane.Left().topLevelItem(0);
    EXPECT_EQ(picture(left), 1);
    EXPECT_EQ(picture(left->child(2)), 15);
    pane.resize(900, 420);
    SavePicture(pane, "compare-output-pictures");
}

// The search starts after the selected row and asks before it goes on from the top. The recorded
// boxes show how often it asked.
TEST_F(Compare, OutputPaneSearchAsksOnceToStartAgain)
{
    admin::COutCompareDlg pane;
    pane.Fill(ManyRecords(5));
    QTreeWidget& right = pane.Right();
    right.topLevelItem(3)->setSelected(true);
    pane.SetTarget(&right);
    // The answer waiting for the next box: OK to starting again.
    answers = {IDOK};
    // Kind 0 sets no limit, and `true` asks for the whole name; "p1" finds P1, so case is ignored.
    // The search begins below row 3 and meets row 1 only after starting again, hence one box.
    EXPECT_TRUE(pane.Search("p1", 0, true));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(right.topLevelItem(1)->isSelected());
    boxes.clear();
    EXPECT_TRUE(pane.Search("P", 4, false));   // a part of the name, from the next row
    EXPECT_TRUE(right.topLevelItem(2)->isSelected());
    EXPECT_TRUE(boxes.empty());
    answers = {IDOK};
    EXPECT_FALSE(pane.Search("nothing", 0, false));
    // Two boxes: the question whether to start again, then the message that nothing was found.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(pane.Search("P1", 2, true));   // another kind
}

// Two extra segments of one object give two records. On the right they must share one row for the
// object and not stand as two objects with the same name.
TEST_F(Compare, SegmentModeGroupsASegmentsRecordsUnderItsObject)
{
    CQueryObjectCompare query;
    query.m_mode = CQueryObjectCompare::ModeExtraSegments;
    query.m_objectType = 4;
    query.m_first = TObjectFullData(4, "Same");
    for (int mode : {1, 3}) {
        TObjectFullData segment(4, "Same");
        segment.m_baseSegmentName = "SCRIPT";
        // Kind 1 is the segment before the base segment and kind 3 the one after it, as the row
        // text "SCRIPT - after" further down shows for the second record.
        segment.m_extSegmentTypeId = mode;
        query.m_objects.push_back(segment);
        CDifferObject difference;
        difference.m_firstName = difference.m_secondName = "Same";
        difference.m_verdict = eCompareDifferent;
        query.m_differences.push_back(difference);
    }
    admin::COutCompareDlg pane;
    pane.Fill(query);
    ASSERT_EQ(pane.Right().topLevelItemCount(), 1);
    QTreeWidgetItem* object = pane.Right().topLevelItem(0);
    // The shared row stands for no single record, which -1 expresses; its children are the
    // records.
    EXPECT_EQ(admin::COutCompareDlg::RowData(object).record, -1);
    ASSERT_EQ(object->childCount(), 2);
    EXPECT_EQ(Text(object->child(1)->text(0)), "SCRIPT - after");
    object->child(0)->setSelected(true);
    pane.SetTarget(&pane.Right());
    EXPECT_FALSE(pane.CanCopy());
    EXPECT_FALSE(pane.CanShowModules());
}

TEST_F(Compare, ObjectComparisonOfTwoDatabases)
{
    // A stored procedure of each database with the same name and different scripts.
    RunSql("UPDATE dbo.xobjects SET objectdata = NULL WHERE objectname = 'Diff'");
    // The first connection stays empty; the current database comes in through the dialog's second
    // argument.
    CQueryObjectCompare query;
    query.m_secondConnect = otherConnect;
    query.m_objectType = 11;
    query.m_first = TObjectFullData(11, "SALES");
    query.m_first.m_category = 3;
    query.m_objects.push_back(query.m_first);
    // The dialog works on the caller's query and writes to it on OK; the mode read after accept
    // comes from there.
    admin::CCompareObjectsDlg dialog(query, Database());
    // A module request shows the module categories with "Базовые объекты" chosen.
    EXPECT_EQ(Text(dialog.Kinds().currentText()), "Модули");
    ASSERT_EQ(dialog.CurrentCategory().count(), 2);
    EXPECT_EQ(Text(dialog.CurrentCategory().itemText(1)), "Доп. сегменты");
    // The request came with category 3, and still the first entry is chosen.
    EXPECT_EQ(dialog.CurrentCategory().currentIndex(), 0);
    EXPECT_EQ(dialog.Objects().topLevelItemCount(), 1);
    EXPECT_TRUE(dialog.OkButton().isEnabled());
    // The same object twice is one row.
    dialog.AddSource2Objects({query.m_first});
    EXPECT_EQ(dialog.Objects().topLevelItemCount(), 1);
    dialog.resize(760, 420);
    SavePicture(dialog, "compare-objects");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(query.m_mode, CQueryObjectCompare::ModeModules);

    // Choosing extra segments on the second side moves the current side there too.
    dialog.Kinds().setCurrentIndex(dialog.Kinds().findData(4));
    // Extra segments are compared with extra segments only, so the current side follows, and the
    // second side's own choice is then locked.
    dialog.Source2Category().setCurrentIndex(2);
    EXPECT_EQ(dialog.CurrentCategory().currentIndex(), 2);
    EXPECT_FALSE(dialog.Source2Category().isEnabled());
    EXPECT_TRUE(dialog.NameEdit().text().isEmpty());
    // Menus never ignore service characters.
    dialog.Kinds().setCurrentIndex(dialog.Kinds().findData(5));
    EXPECT_FALSE(dialog.IgnoreService().isEnabled());
}

// No second connection is given, so both sides are the current database, and the object would meet
// itself.
TEST_F(Compare, AnObjectComparedWithItselfIsRefused)
{
    CQueryObjectCompare query;
    query.m_objectType = 4;
    query.m_first = TObjectFullData(4, "Same");
    query.m_objects.push_back(query.m_first);
    admin::CCompareObjectsDlg dialog(query, Database());
    dialog.accept();
    // The refusal keeps the dialog open with its result unchanged, so the same dialog can be
    // corrected and accepted below.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(HasBox(admin::CCompareObjectsDlg::SelfCompared));
    // Against its own archive copy it is accepted.
    dialog.Source2Archive().setChecked(true);
    // The object is entered again after the switch, so the list holds it for the archive side.
    dialog.AddSource2Objects({query.m_first});
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A name as long as the name column holds is taken by the dialog and compared.
TEST_F(Compare, NamesUpToTheColumnsLengthAreCompared)
{
    for (const std::size_t length : {std::size_t{33}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        // One byte is one letter in the program's text, so `length` counts both bytes and letters.
        const std::string name(length, '\xC6');   // Ж
        BRProcForm proc;
        proc.m_objectType = BRTypeProc;
        proc.m_objectName = name;
        proc.m_scriptText = "SELECT 1;";
        ASSERT_EQ(app.GetResourceManager()->SaveResource(proc), RM_OK);
        // Found by its length rather than by its name. PostgreSQL's length() counts characters,
        // and no other object here has a name of 33 or 255.
        const std::string row = Query("SELECT encode(objectdata, 'hex') || ',' || crc FROM "
                                      "dbo.xobjects WHERE length(objectname) = "
                                      + std::to_string(length));
        testsupport::ExecuteOnServer(other, "INSERT INTO dbo.xobjects (id_objecttype, objectname, "
                                            "objectdata, crc) VALUES (4, '" + name + "', decode('"
                                                + row.substr(0, row.find(',')) + "', 'hex'), "
                                                + row.substr(row.find(',') + 1) + ")");
        CQueryObjectCompare query;
        query.m_secondConnect = otherConnect;
        query.m_objectType = 4;
        query.m_first = TObjectFullData(4, name);
        query.m_objects.push_back(query.m_first);
        {
            // The block ends the dialog before the query it refers to is used for the comparison.
            admin::CCompareObjectsDlg dialog(query, Database());
            EXPECT_EQ(dialog.NameEdit().text().size(), static_cast<int>(length));
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        // The dialog must have accepted the name silently; if not, the first message is printed
        // with the failure.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        // Data and crc were copied as they are, so only a name cut short on the way could spoil
        // the result.
        EXPECT_EQ(CompareObjects(&Database(), &Source2(), query), eCompareEqual);
        ASSERT_EQ(query.m_differences.size(), 1u);
        EXPECT_EQ(query.m_differences[0].m_firstName, name);
    }
}

// Runs the path from the comparison itself to the page: CompareObjects puts the differences into
// the query, and the pane makes its rows from them.
TEST_F(Compare, ComparedObjectsFillTheOutputPage)
{
    // The second database gets the first procedure as it is and the second under another
    // name.
    StoreProcedures();
    // Ping goes over unchanged and must come out equal. Pang has Pong's "SELECT 2;" and is
    // compared with Ping's "SELECT 1;".
    CopyProcedure("Ping", "Ping");
    CopyProcedure("Pong", "Pang");
    CQueryObjectCompare query;
    query.m_firstConnect = Database().GetShortConnect();
    query.m_secondConnect = otherConnect;
    query.m_objectType = 4;
    query.m_first = TObjectFullData(4, "Ping");
    query.m_objects = {TObjectFullData(4, "Ping"), TObjectFullData(4, "Pang")};
    // One difference among the objects is enough for the overall result to be different, even
    // though the first pair is equal.
    EXPECT_EQ(CompareObjects(&Database(), &Source2(), query), eCompareDifferent);
    ASSERT_EQ(query.m_differences.size(), 2u);
    // A reference to the page the program itself uses, not a pane made for this test; that is why
    // it can be found in the output window.
    admin::COutCompareDlg& pane = admin::CompareOutputPane();
    // The page is the one in the designer's output window, in the place kept for it.
    ASSERT_NE(app.MainFrame(), nullptr);
    COutputWnd& output = *app.MainFrame()->Output();
    const int tab = output.indexOf(&pane);
    ASSERT_GE(tab, 0);
    EXPECT_EQ(Text(output.tabText(tab)), "Сравнение");
    pane.Fill(query);
    ASSERT_EQ(pane.Right().topLevelItemCount(), 2);
    EXPECT_EQ(Text(pane.Right().topLevelItem(0)->text(3)), "EQ");
    EXPECT_EQ(Text(pane.Right().topLevelItem(1)->text(3)), "NOT EQ");
    EXPECT_EQ(Text(pane.Right().topLevelItem(1)->text(0)), "Pang");
    EXPECT_EQ(Text(pane.Left().topLevelItem(0)->text(0)), "Ping");
    pane.resize(900, 300);
    SavePicture(pane, "compare-output");
}

// Two databases, the procedure's script changed in the second: its SCRIPT row opens the
// procedure at its script, on either side, in the designer's editor; the record's own row
// at its properties.
TEST_F(Compare, ASectionRowOpensItsObjectAtThatSection)
{
    using stockroom::PlaceProperties;
    using stockroom::PlaceScript;
    // The second database's Ping carries Pong's script.
    StoreProcedures();
    // Gives the second database a Ping with the script "SELECT 2;", so an opened editor shows by
    // its text which database it read from.
    CopyProcedure("Pong", "Ping");
    CQueryObjectCompare query;
    query.m_firstConnect = Database().GetShortConnect();
    query.m_secondConnect = otherConnect;
    query.m_objectType = BRTypeProc;
    query.m_first = TObjectFullData(BRTypeProc, "Ping");
    query.m_objects = {TObjectFullData(BRTypeProc, "Ping")};
    EXPECT_EQ(CompareObjects(&Database(), &Source2(), query), eCompareDifferent);
    admin::COutCompareDlg pane;
    pane.Fill(query);

    // The designer's own main window answers the pane.
    CMainFrame& frame = *app.MainFrame();
    // The other tests let the fixture's window record what is opened. Here the real frame takes
    // its place, so that editors really open.
    ui::SetMainWindow(&frame);
    // Finds a section by its label among the children of the first record; null when the tree is
    // empty or the label is missing.
    const auto sectionRow = [](QTreeWidget& tree, const char* text) -> QTreeWidgetItem* {
        QTreeWidgetItem* record = tree.topLevelItem(0);
        for (int i = 0; record && i < record->childCount(); ++i)
            if (Text(record->child(i)->text(0)) == text)
                return record->child(i);
        return nullptr;
    };
    struct Case
    {
        bool right;
        const char* section;   // null: the record's own row
        int code;
        int mode;
        const char* script;
    };
    // The order is part of the test. Left and right open their windows first, then each is asked
    // for again at another place, and the last case repeats the first. A window already open must
    // come to the front and move to the place wanted.
    const Case cases[] = {
        {false, "SCRIPT", PlaceScript, quorstudio::OpenObjectMode, "SELECT 1;"},
        {true, "SCRIPT", PlaceScript, quorstudio::OpenOtherDatabaseMode, "SELECT 2;"},
        {true, nullptr, PlaceProperties, quorstudio::OpenOtherDatabaseMode, "SELECT 2;"},
        {false, nullptr, PlaceProperties, quorstudio::OpenObjectMode, "SELECT 1;"},
        {false, "SCRIPT", PlaceScript, quorstudio::OpenObjectMode, "SELECT 1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.right ? "right " : "left ") + (c.section ? c.section : "own"));
        QTreeWidget& tree = c.right ? pane.Right() : pane.Left();
        QTreeWidgetItem* item = c.section ? sectionRow(tree, c.section) : tree.topLevelItem(0);
        ASSERT_NE(item, nullptr);
        if (c.right && c.section) {
            EXPECT_EQ(Text(item->text(3)), "NOT EQ");
        }
        // Clears the row left from an earlier turn, so that the pane sees only the one chosen now.
        tree.clearSelection();
        item->setSelected(true);
        pane.SetTarget(&tree);
        pane.OnOpen();
        // Lets the opened window become the active one before the front window is asked for.
        QApplication::processEvents();
        auto* editor =
            qobject_cast<CChildFrameResSettings*>(frame.DocumentArea()->activeSubWindow());
        ASSERT_NE(editor, nullptr) << "no editor came to the front";
        // The mode tells the two sides apart, since the procedure is called Ping in both
        // databases.
        EXPECT_EQ(editor->Document().m_nOpenMode, c.mode);
        auto* proc = dynamic_cast<BRProcForm*>(editor->Document().m_pForm.get());
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(proc->m_objectName, "Ping");
        EXPECT_EQ(proc->m_scriptText, c.script);
        // The editor must stand at the section of the clicked row, or at the properties for the
        // record's own row.
        EXPECT_EQ(editor->SegmentList()->GetSelectedSegmentCode(), c.code);
        if (c.code == PlaceScript)
            SavePicture(frame, c.right ? "compare-opened-source2" : "compare-opened-current");
    }
    // Each side has its one window, brought to the front again.
    EXPECT_EQ(frame.DocumentArea()->subWindowList().size(), 2);
    // Hands the role of main window back to the fixture's recording one, so that the real frame
    // does not stay in its place after this test.
    ui::SetMainWindow(window.get());
}

}
