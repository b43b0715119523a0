// The demo maker on a repository clone: what it writes and how the runtime reads it back,
// a second run that leaves one demo, an older demo replaced without its tables' rows, a
// table of an earlier demo kept, and a failure in the middle that leaves nothing behind.
#include <demo/DemoApplication.h>

#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ResultCodes.h>
#include <testing/TestDatabase.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Results come back as one text, so queries for several values join them in SQL and the test
// compares a single string. The call names the test database and does not use the fixture's own
// connection.
std::string Outside(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

// GoogleTest builds a new fixture for each test, so no connection and no message passes from one
// test to the next. What does outlast a test is the content of the server, and SetUp clears that.
class DemoMaker : public ::testing::Test
{
protected:
    // Clearing happens before a test and not after it, so what an aborted run left behind does no
    // harm, and the tables of a failed test can still be looked at. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override
    {
        // The demo's tables are dropped in one statement, which lets PostgreSQL settle references
        // among them whatever their order. IF EXISTS is needed because a test may have ended
        // without any of them. A table added to the demo has to be added here too, or its rows
        // leak into the next test.
        testsupport::ExecuteOnServer(
            testsupport::TestDatabaseName(),
            "DELETE FROM dbo.xmodule_object; DELETE FROM dbo.xmodules; DELETE FROM dbo.xobjects; "
            "DELETE FROM dbo.ximage; DELETE FROM dbo.xapp; DELETE FROM dbo.xdevelopers; "
            "DELETE FROM dbo.x_chart_view; DELETE FROM dbo.x_chart_frame; "
            "DROP TABLE IF EXISTS dbo.demo_log, dbo.demo_client, dbo.demo_cities, "
            "dbo.demo_customers, dbo.demo_pictures, dbo.demo_goods, dbo.demo_orders, "
            "dbo.demo_order_lines, dbo.demo_movements");
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
    }
    // The demo with a small movements table; the full one is the program's.
    demo::Outcome Make()
    {
        std::string message;
        // The third argument sets the number of rows in demo_movements; the tests below count on
        // exactly 1000.
        const demo::Outcome outcome = demo::MakeDemoApplication(database, message, 1000);
        last = message;
        return outcome;
    }

    // Both the demo maker and the resource managers of the tests work through this connection. As
    // a member it outlives the managers, which are locals of the test bodies.
    CDatabaseEx database;
    // The message of the latest Make(), shown when an outcome is not the expected one and examined
    // itself by the tests of failures.
    std::string last;
};

}

// Both runs come first and the checks after them, so whatever the second run wrote twice would
// show up in the counts and lists below.
TEST_F(DemoMaker, WritesTheDemoOnceAndTheRuntimeReadsItBack)
{
    ASSERT_EQ(Make(), demo::Outcome::Made) << last;
    EXPECT_EQ(Make(), demo::Outcome::AlreadyThere) << last;

    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules"), "1");
    // Pairs of type number and name, sorted by number and then by name, so type 12 follows 5.
    // DEMO_CUSTOMER_ORDERS stands before DEMO_CUSTOMERS, which is the order of a collation that
    // passes over the underscore; plain byte order would swap them. The list has 20 entries, the
    // same 20 that other tests expect in xmodule_object, so a new demo object changes all these
    // places.
    const std::string objects =
        "1:DEMO_CLIENT,1:DEMO_CUSTOMER,1:DEMO_GOODS_CARD,1:DEMO_NEW_CUSTOMER_CARD,2:DEMO_CITIES,2:DEMO_CUSTOMER_ORDERS,"
        "2:DEMO_CUSTOMERS,2:DEMO_GOODS,2:DEMO_LOG,2:DEMO_MOVEMENTS,2:DEMO_ORDERS,3:DEMO_DESK,"
        "4:DEMO_HELLO,4:DEMO_NEW_CUSTOMER,4:DEMO_ORDER_REPORT,4:DEMO_ORDER_WORDS,"
        "4:DEMO_SALES_CHART,4:DEMO_WAIT,5:DEMO,12:DEMO_WORDS";
    // Type 11 is the module's own object, loaded further down as a BRModuleForm. It is left out
    // here because the module's list in the next query does not contain the module itself.
    EXPECT_EQ(Outside("SELECT string_agg(id_objecttype || ':' || objectname, ',' ORDER BY "
                      "id_objecttype, objectname) FROM dbo.xobjects WHERE id_objecttype <> 11"),
              objects);
    EXPECT_EQ(Outside("SELECT string_agg(id_objecttype || ':' || objectname, ',' ORDER BY "
                      "id_objecttype, objectname) FROM dbo.xmodule_object WHERE modulecode = "
                      "'DEMO'"),
              objects);
    EXPECT_EQ(Outside("SELECT appver FROM dbo.xapp"), demo::Version);
    // The joins give one row only if the application, the module and the developer agree on both
    // appname and devid; a mismatch in either gives 0.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xapp a JOIN dbo.xmodules m ON m.appname = "
                      "a.appname JOIN dbo.xdevelopers d ON d.devid = a.devid AND d.devid = "
                      "m.devid"),
              "1");
    EXPECT_EQ(Outside("SELECT type || ' ' || size_x || 'x' || size_y FROM dbo.ximage WHERE "
                      "name = 'DEMO'"),
              "ICO 32x32");
    // The picture as the runtime reads it: the bytes of an icon file.
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    ASSERT_TRUE(database.GetOneRecord("SELECT [data] FROM [dbo].[xImage]", row));
    std::vector<std::uint8_t> icon;
    row[0]->m_varValue.GetData(icon);
    // Bytes that cannot be decoded give a null image of size 0x0, so the size check also proves
    // that the picture is readable.
    EXPECT_EQ(QImage::fromData(icon.data(), static_cast<int>(icon.size()), "ico").size(),
              QSize(32, 32));
    // The insert leaves out logged, so the check after it shows that the table's default fills in
    // the time.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "INSERT INTO dbo.demo_log (station, note) VALUES (7, 'x')");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log WHERE logged IS NOT NULL"), "1");

    CResourceManager manager;
    ASSERT_TRUE(manager.Init(&database, 0, 0, 0, 0));
    manager.SetExtSegmentStatus(0);
    manager.SetUserPermitionsStatus(0);
    BRModuleForm module;
    ASSERT_EQ(manager.LoadResource(11, "DEMO", module), RM_OK);
    // The start text makes the log browser's event procedure, then switches to the demo.
    EXPECT_EQ(module.m_constructorText.rfind("PROC B:DEMO_LOG = {", 0), 0u);
    // "ARM DEMO" is eight characters long, so this compares exactly the end of the text.
    EXPECT_EQ(module.m_constructorText.substr(module.m_constructorText.size() - 8), "ARM DEMO");
    EXPECT_NE(module.m_destructorText.find("INSERT INTO dbo.demo_log"), std::string::npos);
    EXPECT_EQ(module.m_moduleIcon, "DEMO");
    BRMenuForm menu;
    ASSERT_EQ(manager.LoadResource(5, "DEMO", menu), RM_OK);
    // One leading item and the fourteen listed below. It is an ASSERT because the lines after it
    // index into the items.
    ASSERT_EQ(menu.m_items.size(), 15u);
    EXPECT_EQ(menu.m_items[0].m_itemKind, 9);
    std::string items;
    // Item 0 is of kind 9 and was checked on its own; the rest must all sit on level 1. Each adds
    // "kind:name " to the text, so an item without an object shows as "8: ".
    for (std::size_t i = 1; i < menu.m_items.size(); ++i) {
        EXPECT_EQ(menu.m_items[i].m_level, 1);
        items += std::to_string(menu.m_items[i].m_itemKind) + ":" + menu.m_items[i].m_objectName
                 + " ";
    }
    EXPECT_EQ(items, "1:DEMO_CUSTOMERS 1:DEMO_GOODS 1:DEMO_ORDERS 1:DEMO_MOVEMENTS "
                     "5:DEMO_NEW_CUSTOMER 5:DEMO_ORDER_REPORT 5:DEMO_SALES_CHART "
                     "5:DEMO_ORDER_WORDS 8: 5:DEMO_HELLO 5:DEMO_WAIT 1:DEMO_LOG 4:DEMO_DESK "
                     "6:DEMO_CLIENT ");
    // Indexes 10 and 11 are DEMO_HELLO and DEMO_WAIT in the list above. Moving a menu item means
    // changing these numbers as well.
    EXPECT_EQ(menu.m_items[10].m_hotKey, demo::HelloHotKey);
    EXPECT_EQ(menu.m_items[11].m_hotKey, demo::WaitHotKey);
    // The Z procedure is stored with its compiled code.
    BRZScriptForm words;
    ASSERT_EQ(manager.LoadResource(12, "DEMO_WORDS", words), RM_OK);
    EXPECT_FALSE(words.m_compiledCode.empty());
    // Searches the stored bytes themselves, because a form that was loaded does not show by itself
    // what the repository holds.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'DEMO_WORDS' AND "
                      "position('numAlpha'::bytea in objectdata) > 0"),
              "1");
    BRMDIForm desk;
    ASSERT_EQ(manager.LoadResource(3, "DEMO_DESK", desk), RM_OK);
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with the given words.
    EXPECT_EQ(desk.m_windowTexts[1].rfind("{-1, 2, 1, 2};", 0), 0u);
    EXPECT_NE(desk.m_windowTexts[4].find("desk closed"), std::string::npos);
    BRBrowserForm log;
    ASSERT_EQ(manager.LoadResource(2, "DEMO_LOG", log), RM_OK);
    EXPECT_EQ(log.m_title.rfind("\\4DEMO/", 0), 0u);
    EXPECT_NE(log.m_title.find("@id"), std::string::npos);
    EXPECT_EQ(log.m_windowTexts[1].rfind("SELECT id, station, note, logged FROM dbo.demo_log", 0),
              0u);
    BRProcForm wait;
    ASSERT_EQ(manager.LoadResource(4, "DEMO_WAIT", wait), RM_OK);
    // Only the text is compared. Running it would hold the connection for 60 seconds.
    EXPECT_EQ(wait.m_scriptText, "SELECT pg_sleep(60)");
    BRProcForm hello;
    // The object is stored as DEMO_HELLO; asking for it in small letters shows that loading by
    // name ignores case.
    ASSERT_EQ(manager.LoadResource(4, "demo_hello", hello), RM_OK);
    EXPECT_EQ(hello.m_scriptText.rfind("THIS ", 0), 0u);
}

TEST_F(DemoMaker, TheSampleRowsHoldNamesWithYoAndApostrophesANullPhoneAndAZeroLimit)
{
    ASSERT_EQ(Make(), demo::Outcome::Made) << last;
    // Without coalesce the customer with the null phone would vanish: joining null with || gives
    // null, and string_agg passes over nulls. The inner join likewise drops a customer whose city
    // does not exist, so the five entries also prove the references to the cities.
    EXPECT_EQ(Outside("SELECT string_agg(c.name || '|' || coalesce(c.phone, '<null>') || '|' || "
                      "c.credit_limit || '|' || t.name, ';' ORDER BY c.id) FROM "
                      "dbo.demo_customers c JOIN dbo.demo_cities t ON t.id = c.city_id"),
              "Ёлкин Пётр Семёнович|+7 486 255-12-34|50000.00|Орёл;"
              "Д'Артаньян Шарль|<null>|0.00|Москва;"
              "ООО «Берёзка»|+7 812 310-00-01|125000.50|Санкт-Петербург;"
              "О'Коннор Мэри|+1 212 555-01-99|7500.00|Нью-Йорк;"
              "Соловьёва Алёна|+7 495 123-45-67|20000.00|Королёв");
    // Every order has lines, and the orders fall into six months.
    EXPECT_EQ(Outside("SELECT count(DISTINCT to_char(ordered, 'YYYY-MM')) || ' ' || count(*) "
                      "FROM dbo.demo_orders o WHERE EXISTS (SELECT 1 FROM dbo.demo_order_lines l "
                      "WHERE l.order_id = o.id)"),
              "6 12");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_movements"), "1000");
    EXPECT_EQ(Outside("SELECT count(*) FROM pg_indexes WHERE tablename = 'demo_movements'"), "1");
    // Each of the goods has its picture, a bitmap file in the demo's file table.
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    // The trace adds the number of the goods to a failure message, since the assertions are the
    // same for all four.
    for (int goods = 1; goods <= 4; ++goods) {
        SCOPED_TRACE(goods);
        ASSERT_TRUE(database.GetOneRecord(("SELECT p.[data] FROM [dbo].[demo_goods] g JOIN "
                                           "[dbo].[demo_pictures] p ON p.[id] = g.[picture] "
                                           "WHERE g.[id] = " + std::to_string(goods)).c_str(),
                                          row));
        std::vector<std::uint8_t> bytes;
        row[0]->m_varValue.GetData(bytes);
        EXPECT_EQ(QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "bmp").size(),
                  QSize(96, 96));
    }
    // The chart's query and its window's one cell.
    EXPECT_EQ(Outside("SELECT chart_type || ' ' || title FROM dbo.x_chart_view WHERE name = "
                      "'DEMO_SALES'"),
              "3 Продажи по месяцам");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.x_chart_frame WHERE name = 'DEMO_SALES' AND "
                      "view_col_1 = 'DEMO_SALES'"),
              "1");
}

// The older demo is made by ageing a current one, partly by SQL and partly through the resource
// manager. The test needs a demo::Version that ranks after 1.9 and before 10.0, the two versions
// it writes into xapp.
TEST_F(DemoMaker, AnOlderDemoIsReplacedAndTheUsersRowsAndObjectsStay)
{
    ASSERT_EQ(Make(), demo::Outcome::Made) << last;
    // An older demo: its version, a browser of another title, an object it lacked; the user's
    // rows in the demo's tables and an object of the user's own.
    testsupport::ExecuteOnServer(
        testsupport::TestDatabaseName(),
        "UPDATE dbo.xapp SET appver = '1.9'; "
        "DELETE FROM dbo.xobjects WHERE objectname = 'DEMO_ORDERS'; "
        "INSERT INTO dbo.demo_customers (name, credit_limit) VALUES ('Пользовательский', 1); "
        "UPDATE dbo.demo_cities SET name = 'Орёл-на-Оке' WHERE id = 3; "
        "INSERT INTO dbo.demo_movements VALUES (5000, now(), 1, 1, 1)");
    CResourceManager manager;
    ASSERT_TRUE(manager.Init(&database, 0, 0, 0, 0));
    manager.SetExtSegmentStatus(0);
    manager.SetUserPermitionsStatus(0);
    BRBrowserForm goods;
    // The changed title is loaded and saved through the manager, so the stored object stays well
    // formed and differs from the demo's in its title alone.
    ASSERT_EQ(manager.LoadResource(2, "DEMO_GOODS", goods), RM_OK);
    goods.m_title = "Старые товары";
    ASSERT_EQ(manager.SaveResource(goods), RM_OK);
    // An object that is in the repository but not in the demo's module; the replacement has to
    // pass it by.
    BRProcForm mine;
    mine.m_objectType = 4;
    mine.m_objectName = "МОЯ_ПРОЦЕДУРА";
    mine.m_scriptText = "THIS моя";
    ASSERT_EQ(manager.SaveResource(mine), RM_OK);

    EXPECT_EQ(Make(), demo::Outcome::Replaced) << last;
    EXPECT_EQ(Outside("SELECT appver FROM dbo.xapp"), demo::Version);
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules"), "1");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'DEMO_ORDERS'"), "1");
    // This manager loaded and saved DEMO_GOODS before the replacement, and Make() knows nothing of
    // it. Without the clearing, the next load could return the old title from its cache.
    manager.ClearCach(2, "DEMO_GOODS");
    ASSERT_EQ(manager.LoadResource(2, "DEMO_GOODS", goods), RM_OK);
    EXPECT_EQ(goods.m_title, "Товары");
    // Still the 20 objects of the demo: replacing neither doubles the entries nor takes the user's
    // procedure into the module.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodule_object"), "20");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.ximage"), "1");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.x_chart_view"), "1");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'МОЯ_ПРОЦЕДУРА'"),
              "1");
    // The tables keep every row as the user left it.
    EXPECT_EQ(Outside("SELECT count(*) || ' ' || max(name) FILTER (WHERE credit_limit = 1) FROM "
                      "dbo.demo_customers"),
              "6 Пользовательский");
    EXPECT_EQ(Outside("SELECT name FROM dbo.demo_cities WHERE id = 3"), "Орёл-на-Оке");
    // The 1000 rows of Make() and the user's row with id 5000, just as the six customers are the
    // five samples and one more. A replacement may neither empty the tables nor fill them again.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_movements"), "1001");

    // A newer demo than this one is left alone.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "UPDATE dbo.xapp SET appver = '10.0'");
    EXPECT_EQ(Make(), demo::Outcome::AlreadyThere) << last;
    EXPECT_EQ(Outside("SELECT appver FROM dbo.xapp"), "10.0");
}

// The clash has to be found before anything is written: afterwards the foreign object is still the
// only one and no demo table exists.
TEST_F(DemoMaker, AnObjectOfAnotherDeveloperUnderADemosNameStopsTheDemo)
{
    CResourceManager manager;
    ASSERT_TRUE(manager.Init(&database, 0, 0, 0, 0));
    manager.SetExtSegmentStatus(0);
    manager.SetUserPermitionsStatus(0);
    BRProcForm mine;
    mine.m_objectType = 4;
    mine.m_objectName = demo::WordsProcedure;
    mine.m_scriptText = "THIS моя";
    ASSERT_EQ(manager.SaveResource(mine), RM_OK);
    EXPECT_EQ(Make(), demo::Outcome::Failed);
    // The message must name the object in the way, so that the user knows what to rename.
    EXPECT_NE(last.find(demo::WordsProcedure), std::string::npos) << last;
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "1");
    EXPECT_EQ(Outside("SELECT count(*) FROM pg_tables WHERE tablename LIKE 'demo%'"), "0");
    BRProcForm kept;
    // Makes the manager read the object anew, so that the text compared is the repository's and
    // not the one kept from saving.
    manager.ClearCach(4, demo::WordsProcedure);
    ASSERT_EQ(manager.LoadResource(4, demo::WordsProcedure, kept), RM_OK);
    EXPECT_EQ(kept.m_scriptText, "THIS моя");
}

// The table is there but the module is not, so the outcome is Made and not Replaced. The result
// "earlier" shows that the old row stayed and that no second note joined it.
TEST_F(DemoMaker, ATableOfAnEarlierDemoKeepsItsRows)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "CREATE TABLE dbo.demo_log (id serial, station int, note "
                                 "varchar(255), logged timestamp DEFAULT now()); INSERT INTO "
                                 "dbo.demo_log (note) VALUES ('earlier')");
    ASSERT_EQ(Make(), demo::Outcome::Made) << last;
    EXPECT_EQ(Outside("SELECT string_agg(note, ',') FROM dbo.demo_log"), "earlier");
}

TEST_F(DemoMaker, AFailureInTheMiddleLeavesNothingWritten)
{
    // The icon's key is taken: its insert fails after the objects and the table were written.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 std::string("INSERT INTO dbo.ximage (devid, name, type) VALUES ('")
                                     + demo::DeveloperId + "', 'DEMO', 'BMP')");
    // PostgreSQL can roll back CREATE TABLE like any other change, so the demo's tables are held
    // to the same rule as its rows: after a failure none may remain.
    EXPECT_EQ(Make(), demo::Outcome::Failed);
    EXPECT_FALSE(last.empty());
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xapp"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM pg_tables WHERE tablename LIKE 'demo%'"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.x_chart_view"), "0");
    // The row in the way is of type BMP while the demo's icon is ICO, so this shows that the row
    // left is the one from the test.
    EXPECT_EQ(Outside("SELECT type FROM dbo.ximage"), "BMP");
    // The connection is usable again and the next run writes the demo.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), "DELETE FROM dbo.ximage");
    EXPECT_EQ(Make(), demo::Outcome::Made) << last;
}

// Runs the built program as a separate process, with its own connection and the full movements
// table. The second run must also end with 0, since main returns 1 only for a failed outcome and
// an existing demo is none.
TEST_F(DemoMaker, TheProgramRunTwiceLeavesOneDemo)
{
    for (int run = 0; run < 2; ++run) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUOR_DEMO_CONNECT"),
                           QString::fromStdString(testsupport::TestConnectString("QuorDemo")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUOR_DEMO_PROGRAM), {});
        // False after 60 seconds, and also when the program could not be started at all.
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules"), "1");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodule_object"), "20");
    // Count, distinct count and highest id are all 1000000 and the lowest is 1, so the ids run
    // without gaps or repeats and the second run added no rows.
    EXPECT_EQ(Outside("SELECT count(*) || ' ' || count(DISTINCT id) || ' ' || min(id) || ' ' || "
                      "max(id) FROM dbo.demo_movements"),
              "1000000 1000000 1 1000000");
    // Without a connect string it says how to give one.
    QProcess bare;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable may be set in the environment of the test run itself, so it is taken out of the
    // copy given to the program.
    environment.remove(QStringLiteral("QUOR_DEMO_CONNECT"));
    bare.setProcessEnvironment(environment);
    bare.start(QStringLiteral(QUOR_DEMO_PROGRAM), {});
    ASSERT_TRUE(bare.waitForFinished(60000));
    // Status 2 is the answer to a wrong call and comes before a connection is tried; 1 would mean
    // a failed one.
    EXPECT_EQ(bare.exitCode(), 2);
    EXPECT_TRUE(bare.readAllStandardError().contains("QUOR_DEMO_CONNECT"));
}
