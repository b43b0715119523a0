// The substitution manager's test fixture.
#include "SubstitutionTesting.h"

#include <testing/TestDatabase.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QDir>

#include <chrono>
#include <thread>

namespace substtest {

// Gives every substitution test the same starting rows, a recorded set of message boxes and a way
// to break a session at a chosen moment. SetUp opens the designer's connection, installs the
// window and the box hook, and inserts the rows; TearDown takes the two global hooks away again.
// The SQL helpers reach the database by its name and not through db, so a test can still read the
// tables while db's session waits for a lock or after it has been terminated.
void RunSql(const std::string& sql)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), sql);
}

std::string Query(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

std::string TableText(const std::string& table)
{
    // Whole rows are cast to text, so a change in any column shows. The sort makes the result
    // independent of storage order, and coalesce turns the NULL that string_agg gives for no rows
    // into an empty string.
    return Query("SELECT coalesce(string_agg(t::text, ';' ORDER BY t::text), '') FROM " + table +
                 " t");
}

void SubstitutionTest::SetUp()
{
    ui::SetUiLanguage(ui::Language::Russian);
    // A failed open leaves SetUp here, but TearDown still runs, hence its IsOpen check.
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString("QuorSubstDesigner").c_str()));
    // The designer opens every editor it is asked for.
    window.openAnswer = 1;
    ui::SetMainWindow(&window);
    // With answers {IDYES}, the first box gets IDYES and a second one falls back to its first
    // button.
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& box) -> std::optional<int> {
        boxes.push_back(box.text);
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return box.buttons.empty() ? IDOK : box.buttons.front();
    });
    // A_B and AXB would both match the LIKE pattern A_B, yet only A_B gets a substitution row.
    RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname, groupcomment) VALUES "
           "(1001, 'Склад', 'запасы'), (1002, 'Касса', NULL);"
           "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Orders'), "
           "(1, 'A_B'), (1, 'AXB'), (1, 'О''Нил %'), (5, 'MainMenu');"
           "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('MOD1', 'Модуль');"
           "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
           "(1, 'Orders', 1001), (1, 'A_B', 1001), (1, 'О''Нил %', 1001), (5, 'MainMenu', 1002),"
           "(11, 'MOD1', 1001);"
           // Dialog LET before (1) and instead (2) of Orders in the stock group, LET before
           // of AXB in the till group, a module's constructor before.
           "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
           "VALUES (1, 'Orders', 1001, 'a'), (2, 'Orders', 1001, 'b'), (1, 'AXB', 1002, 'c');"
           "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
           "SELECT id_replacement, 'MOD1', 1001, 'd' FROM dbo.xreplacement WHERE "
           "id_objecttype = 11 AND id_basesegmenttype = 14 AND id_extsegmenttype = 1;"
           "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) "
           "VALUES (501, 'Кладовщик', 1, 0), (502, 'Кассир', 0, 0);"
           "INSERT INTO dbo.xuser_extrasegment VALUES (1, 'Orders', 1001, 501);"
           "INSERT INTO dbo.xuser_objectsubst VALUES (1, 'Orders', 1001, 502);");
}

void SubstitutionTest::TearDown()
{
    if (HasFailure())
        for (const std::string& box : boxes)
            ADD_FAILURE() << "box shown: " << box;
    // The hook holds this fixture's address, so it must be gone before the fixture is destroyed.
    ui::SetMessageBoxHook({});
    ui::SetMainWindow(nullptr);
    if (db.IsOpen())
        db.Close();
}

bool SubstitutionTest::KilledWhileBlocked(const std::string& lockSql,
                                          const std::function<void()>& action)
{
    CDatabaseEx other;
    EXPECT_TRUE(other.OpenEx(testsupport::TestConnectString("QuorSubstOther").c_str()));
    EXPECT_TRUE(other.BeginTrans());
    other.ExecuteSQL(lockSql.c_str(), odbc::TextDialect::Native);
    bool killed = false;
    std::thread killer([&killed] {
        // At most 100 polls of 50 ms, about five seconds plus query time; if no lock wait is seen,
        // killed stays false.
        for (int i = 0; i < 100 && !killed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (Query("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                      "'QuorSubstDesigner' AND datname = current_database() AND wait_event_type = 'Lock'") != "0") {
                Query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                      "application_name = 'QuorSubstDesigner' AND datname = current_database()");
                killed = true;
            }
        }
    });
    // The action runs on the test's own thread and blocks there, which is why the killer needs
    // another.
    action();
    // The join comes before killed is read, so the two threads do not touch it at once.
    killer.join();
    other.Rollback();
    other.Close();
    return killed;
}

void SubstitutionTest::SavePicture(QWidget& widget, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") +
                                   QLatin1String(name) + QStringLiteral(".png")));
}

}
