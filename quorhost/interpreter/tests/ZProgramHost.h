// A test host whose stored Z programs are compiled in the test by the Z library it loaded.
#pragma once
#include <quorstores/CExternDLL.h>
#include <tallyman/TallymanExports.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zhosttest {

// The host's program store answered from `programs`; `loads` counts the look-ups.
template <class Host>
class ZProgramHost : public Host
{
public:
    bool LoadZProgram(const std::string& name, std::vector<std::uint8_t>& code,
                      bool& substitution) override
    {
        ++loads;
        const auto found = programs.find(name);
        if (found == programs.end())
            return false;
        code = found->second;
        substitution = false;
        return true;
    }

    // The code of `source`, compiled on the host's main connection by the library's own
    // compiler; a failure (no library loaded, compile errors) fails the test.
    std::vector<std::uint8_t> Compile(const char* name, const char* source)
    {
        CExternDLLPtrArrayEx& libraries = this->LoadedLibraries();
        const int index = libraries.FindItem("TALLYMAN.DLL");
        if (index < 0) {
            ADD_FAILURE() << "the library is not loaded";
            return {};
        }
        auto compile = reinterpret_cast<ZCompileExtFuncFunction>(
            libraries.GetAt(index)->GetNonRegFun("ZCompileExtFunc"));
        if (!compile) {
            ADD_FAILURE() << "the library has no compiler";
            return {};
        }
        std::string errors;
        std::vector<std::uint8_t> code;
        EXPECT_EQ(compile(&this->main, name, source, &errors, &code, nullptr, nullptr), 0)
            << errors;
        return code;
    }

    std::map<std::string, std::vector<std::uint8_t>> programs;
    int loads = 0;
};

}
