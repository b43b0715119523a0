// The demo maker on a repository clone: what it writes and how the runtime reads it back,
// a second run that leaves one demo, a table of an earlier demo kept, and a failure in the
// middle that leaves nothing behind.
#include <demo/DemoApplication.h>

#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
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

std::string Outside(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

class DemoMaker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::ExecuteOnServer(
            testsupport::TestDatabaseName(),
            "DELETE FROM dbo.xmodule_object; DELETE FROM dbo.xmodules; DELETE FROM dbo.xobjects; "
            "DELETE FROM dbo.ximage; DELETE FROM dbo.xapp; DELETE FROM dbo.xdevelopers; "
            "DROP TABLE IF EXISTS dbo.demo_log; DROP TABLE IF EXISTS dbo.demo_client");
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
    }
    demo::Outcome Make()
    {
        std::string message;
        const demo::Outcome outcome = demo::MakeDemoApplication(database, message);
        last = message;
        return outcome;
    }

    CDatabaseEx database;
    std::string last;
};

}

TEST_F(DemoMaker, WritesTheDemoOnceAndTheRuntimeReadsItBack)
{
    ASSERT_EQ(Make(), demo::Outcome::Made) << last;
    EXPECT_EQ(Make(), demo::Outcome::AlreadyThere) << last;

    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules"), "1");
    EXPECT_EQ(Outside("SELECT string_agg(id_objecttype || ':' || objectname, ',' ORDER BY "
                      "id_objecttype, objectname) FROM dbo.xobjects"),
              "1:DEMO_CLIENT,2:DEMO_LOG,3:DEMO_DESK,4:DEMO_HELLO,4:DEMO_WAIT,5:DEMO");
    EXPECT_EQ(Outside("SELECT string_agg(id_objecttype || ':' || objectname, ',' ORDER BY "
                      "id_objecttype, objectname) FROM dbo.xmodule_object WHERE modulecode = "
                      "'DEMO'"),
              "1:DEMO_CLIENT,2:DEMO_LOG,3:DEMO_DESK,4:DEMO_HELLO,4:DEMO_WAIT,5:DEMO");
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
    EXPECT_EQ(QImage::fromData(icon.data(), static_cast<int>(icon.size()), "ico").size(),
              QSize(32, 32));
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
    EXPECT_EQ(module.m_constructorText.substr(module.m_constructorText.size() - 8), "ARM DEMO");
    EXPECT_NE(module.m_destructorText.find("INSERT INTO dbo.demo_log"), std::string::npos);
    EXPECT_EQ(module.m_moduleIcon, "DEMO");
    BRMenuForm menu;
    ASSERT_EQ(manager.LoadResource(5, "DEMO", menu), RM_OK);
    ASSERT_EQ(menu.m_items.size(), 6u);
    EXPECT_EQ(menu.m_items[0].m_itemKind, 9);
    EXPECT_EQ(menu.m_items[1].m_objectName, "DEMO_HELLO");
    EXPECT_EQ(menu.m_items[1].m_hotKey, demo::HelloHotKey);
    EXPECT_EQ(menu.m_items[2].m_objectName, "DEMO_WAIT");
    EXPECT_EQ(menu.m_items[2].m_hotKey, demo::WaitHotKey);
    EXPECT_EQ(menu.m_items[2].m_level, 1);
    EXPECT_EQ(menu.m_items[3].m_itemKind, 1);   // a browser
    EXPECT_EQ(menu.m_items[3].m_objectName, "DEMO_LOG");
    EXPECT_EQ(menu.m_items[4].m_itemKind, 4);   // an MDI window
    EXPECT_EQ(menu.m_items[4].m_objectName, "DEMO_DESK");
    EXPECT_EQ(menu.m_items[5].m_itemKind, 6);   // an edit dialog
    EXPECT_EQ(menu.m_items[5].m_objectName, "DEMO_CLIENT");
    BRMDIForm desk;
    ASSERT_EQ(manager.LoadResource(3, "DEMO_DESK", desk), RM_OK);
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
    EXPECT_EQ(wait.m_scriptText, "SELECT pg_sleep(60)");
    BRProcForm hello;
    ASSERT_EQ(manager.LoadResource(4, "demo_hello", hello), RM_OK);
    EXPECT_EQ(hello.m_scriptText.rfind("THIS ", 0), 0u);
}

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
    EXPECT_EQ(Make(), demo::Outcome::Failed);
    EXPECT_FALSE(last.empty());
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xobjects"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xapp"), "0");
    EXPECT_EQ(Outside("SELECT count(*) FROM pg_tables WHERE tablename = 'demo_log'"), "0");
    EXPECT_EQ(Outside("SELECT type FROM dbo.ximage"), "BMP");
    // The connection is usable again and the next run writes the demo.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), "DELETE FROM dbo.ximage");
    EXPECT_EQ(Make(), demo::Outcome::Made) << last;
}

TEST_F(DemoMaker, TheProgramRunTwiceLeavesOneDemo)
{
    for (int run = 0; run < 2; ++run) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUOR_DEMO_CONNECT"),
                           QString::fromStdString(testsupport::TestConnectString("QuorDemo")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUOR_DEMO_PROGRAM), {});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodules"), "1");
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.xmodule_object"), "6");
    // Without a connect string it says how to give one.
    QProcess bare;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QUOR_DEMO_CONNECT"));
    bare.setProcessEnvironment(environment);
    bare.start(QStringLiteral(QUOR_DEMO_PROGRAM), {});
    ASSERT_TRUE(bare.waitForFinished(60000));
    EXPECT_EQ(bare.exitCode(), 2);
    EXPECT_TRUE(bare.readAllStandardError().contains("QUOR_DEMO_CONNECT"));
}
