// Test support of the database tests: the process's repository on a connection of the
// system's class, statements run as they are written for PostgreSQL, and values read back.
#pragma once
#include <stockroom/BRType.h>

#include <quordata/CDatabaseEx.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace samples {

// A new record of the kind with its name, as a resource object of the kind makes it.
template <class Form>
Form NewRecord(BRType kind, const char* name)
{
    Form form;
    form.m_objectType = kind;
    form.m_objectName = name;
    return form;
}

// A protocol or log written for people, as the system's text: it must be UTF-8 with every
// line ending in CR LF (checked), and comes back in code page 1251 with LF alone.
std::string ReadLogFile(const std::string& path);

class Repository : public ::testing::Test
{
protected:
    void SetUp() override;

    // Runs PostgreSQL text on the test's connection.
    void Run(std::string_view sql);
    // The first column of the first row; "(null)" for a null, "(no row)" without a row.
    std::string Value(std::string_view sql);

    CDatabaseEx db;
};

// The process's repository and a second, empty one of the same cluster (`other`), made
// for the test and dropped after it.
class TwoRepositories : public Repository
{
protected:
    void SetUp() override;
    void TearDown() override;

    // PostgreSQL text on the second repository, and a value read from it.
    void RunOther(std::string_view sql);
    std::string OtherValue(std::string_view sql);

    std::string otherName;
    CDatabaseEx other;
};

}
