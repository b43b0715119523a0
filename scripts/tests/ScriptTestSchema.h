// The fixture of the script generator's database tests: a connection to the test
// process's database, which holds the schema of tests/data/fixture.sql.
#pragma once
#include <quordata/CDatabaseEx.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace scriptstest {

class ScriptDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void Run(std::string_view sql);

    CDatabaseEx m_db;
};

// A file's bytes as they stand ("" when it cannot be read).
std::string ReadFile(const std::string& path);
// A file of tests/data, its bytes as they stand.
std::string ReadDataFile(std::string_view name);

}
