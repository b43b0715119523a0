// The fixture of the library host's database tests: a connection to the test process's
// repository with the application objects the library calls, made the library's
// connection, and the library's state back to a load's start around each test.
#pragma once
#include <quordata/CDatabaseEx.h>

#include <gtest/gtest.h>

#include <string>

namespace zhosttest {

// Installs (again) the PostgreSQL versions of the application objects.
void InstallApplicationObjects(CDatabase& db);

// The first value of a query, as PostgreSQL runs it.
std::string Value(CDatabase& db, const std::string& sql);

class Database : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Value(const std::string& sql) { return zhosttest::Value(db, sql); }

    CDatabaseEx db;
};

}
