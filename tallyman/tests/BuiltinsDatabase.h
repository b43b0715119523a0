// The fixture of the built-ins' database tests: the library driven through its entry
// points as a host drives it, on the fixture's database, with the host's side recorded.
#pragma once
#include "ShownTexts.h"
#include <tallyman/ZHostCallbacks.h>

#include <quordata/CDatabaseEx.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ztest {

// The host's one connection, open on the running case's database: the library keeps the
// first one it is given for its load, and the host closes and opens it again between cases.
CDatabaseEx& HostConnection();

// The host's side: the lines shown, the preview pieces, the compiled programs.
struct Host
{
    std::vector<std::string> lines;
    std::vector<std::string> preview;
    std::map<std::string, std::vector<std::uint8_t>> codes;
};
extern Host g_host;

class BuiltinsDatabase : public ::testing::Test
{
protected:
    void SetUp() override;

    // Compiles the program as the designer does and runs it as the host does.
    void Run(const std::string& source, const std::string& name = "prog");
    void AddCode(const std::string& name, const std::string& source);
    // The lines shown since the last call, one after the other.
    std::string Shown();
    std::string Value(const std::string& sql);

    ZHostCallbacks m_callbacks;
};

}
