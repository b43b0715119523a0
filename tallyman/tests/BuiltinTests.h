// What the tests of the built-ins share: programs run by the test host, the texts they
// show, and a fixture with a folder of its own that puts back what a test left open.
#pragma once
#include "ShownTexts.h"
#include "ZTestHost.h"

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztest {

// The result of a program the host ran, and every text it showed.
struct ProgramRun
{
    double value = 0;
    std::string output;
};

// Runs the program; it must compile without errors.
ProgramRun RunProgram(ZTestHost& host, const std::string& source);

// A program, the first text it shows ("" for none to check) and its result.
struct ValueCase
{
    const char* name;
    const char* source;
    const char* output;
    double value;
};
void RunValueCases(const ValueCase* cases, std::size_t count);

class Builtins : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return m_folder.Path() + name; }
    // The bytes of a file of the folder.
    std::string Bytes(const std::string& name) const;

    testsupport::TemporaryFolder m_folder;
};

}
