// The system variables on a repository clone: the application of the module and its
// version, the platform's and the server's versions, the version text with the system's
// libraries found loaded; on the thread connection, else on the first.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <shell/CBRItem.h>

#include <gtest/gtest.h>

namespace {

class SysVariables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside("DELETE FROM dbo.xmodules; DELETE FROM dbo.xapp; "
                          "INSERT INTO dbo.xapp (appname, appver) VALUES ('Торговля', '2.5.1');"
                          "INSERT INTO dbo.xmodules (modulecode, appname) VALUES "
                          "('SALES', 'Торговля'), ('LONE', 'Никакое')");
        app.SetModuleCode("SALES");
    }
    std::string Variable(const char* name)
    {
        const char* value = app.GetText(name, nullptr);
        return value ? value : "(none)";
    }
    ShellApp app;
};

TEST_F(SysVariables, TheVersionsAndTheVersionText)
{
    std::string name;
    std::string version = "untouched";
    EXPECT_TRUE(app.GetModuleAppInfo("sales", name, &version));
    EXPECT_EQ(name, "Торговля");
    EXPECT_EQ(version, "2.5.1");
    EXPECT_TRUE(app.GetModuleAppInfo("LONE", name, nullptr));
    EXPECT_EQ(name, "Никакое");
    name = "kept";
    EXPECT_FALSE(app.GetModuleAppInfo("x' OR '1'='1", name, &version));
    EXPECT_EQ(name, "kept");

    app.DoInit_SysVariables();
    EXPECT_EQ(Variable("_VER_APP"), "2.5.1");
    EXPECT_EQ(Variable("_VER_RUNTIME"), CLaunchpadApp::s_ver_runtime);
    EXPECT_EQ(std::count(CLaunchpadApp::s_ver_runtime.begin(),
                         CLaunchpadApp::s_ver_runtime.end(), '.'), 3);
    EXPECT_NE(Variable("_VER_SQL").find("PostgreSQL"), std::string::npos);
    const std::string text = Variable("_Version");
    EXPECT_EQ(text, CLaunchpadApp::s_version);
    EXPECT_EQ(text.rfind("Параметр\t\tЗначение\r\n____________\t\t______\r\n"
                         "Торговля\t\t2.5.1\r\nРежим работы\t\tЭксплуатация\r\n"
                         "Версия платформы Quor\t\t", 0), 0u) << text;
    for (const char* line : {"\r\nБД\t\t", "\r\nПользователь\t\t", "\r\nИсточник данных\t\t",
                             "\r\nВерсия репозитория Quor\t\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("\r\nБД\t\t" + app.GetFirstConnect()->GetDatabaseName()),
              std::string::npos);
    // The libraries of the system this process has loaded, and none it has not.
    EXPECT_NE(text.find("Stockroom"), std::string::npos) << text;
    EXPECT_EQ(text.find("Shelfwork"), std::string::npos);
}

TEST_F(SysVariables, AModulesNameByAPatternOfItsCode)
{
    ShellApp::Outside("UPDATE dbo.xmodules SET modulename = 'Продажи и склад' WHERE modulecode "
                      "= 'SALES'; INSERT INTO dbo.xmodules (modulecode, appname, modulename) "
                      "VALUES ('SAFE', 'Торговля', 'Сейф'), ('O''NEIL', 'Торговля', 'Кавычка')");
    struct Case
    {
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"SALES", "Продажи и склад"},
        {"sales", "Продажи и склад"},   // codes compare without regard to case
        {"SA%", "Сейф"},                // the first of the matches by code
        {"S_LES", "Продажи и склад"},
        {"O'NEIL", "Кавычка"},          // the code is a value, never statement text
        {"LONE", ""},                   // no name stored
        {"NONE", ""},
        {"x' OR '1'='1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(app.GetModuleNameByCode(c.code), c.name);
    }
}

TEST_F(SysVariables, WithoutAThreadConnectionTheFirstServes)
{
    ASSERT_NE(app.GetThreadConnectPtr(), nullptr);
    app.SetThreadConnect(nullptr);
    app.DoInit_SysVariables();
    EXPECT_EQ(Variable("_VER_APP"), "2.5.1");
    EXPECT_NE(Variable("_VER_SQL"), "(none)");
}

}
