// The fixture's schema, made once in each test process's database.
#include "ScriptTestSchema.h"

#include <testing/TestDatabase.h>
#include <ui/Resources.h>

#include <fstream>
#include <sstream>

namespace scriptstest {

void ScriptDatabaseTest::SetUp()
{
    // The messages are compared in the system's own language.
    ui::SetUiLanguage(ui::Language::Russian);
    ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
    // A program run whole gives each test a new clone of the template.
    static std::string madeIn;
    if (madeIn != testsupport::TestDatabaseName()) {
        Run(ReadDataFile("fixture.sql"));
        madeIn = testsupport::TestDatabaseName();
    }
}

void ScriptDatabaseTest::Run(std::string_view sql)
{
    m_db.ExecuteSQL(std::string(sql).c_str(), odbc::TextDialect::Native);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string ReadDataFile(std::string_view name)
{
    return ReadFile(std::string(SCRIPTS_TEST_DATA) + "/" + std::string(name));
}

}
