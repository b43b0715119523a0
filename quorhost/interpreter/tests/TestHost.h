// A host for the interpreter's tests: the application's variables, texts of a database's
// text table and field attributes from tables the test fills.
#pragma once
#include <interpreter/aAlias.h>
#include <interpreter/sRuntimeHost.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

// Answers the interpreter's questions from members that a test fills beforehand, and gathers the
// codes of reported errors. Variables go in through Add, which hands them to the runtime's own
// list and returns a reference for later changes.
class TestHost : public sRuntimeHost
{
public:
    TestHost() { s_language = 1; }
    ~TestHost() override
    {
        // The trace and flag words are static and outlive this object, so a test's settings would
        // otherwise reach the next test.
        s_language = 1;
        m_trace = 0;
        m_flags = 0;
    }

    aAlias& Add(std::unique_ptr<aAlias> variable)
    {
        // Taken before the move, which empties the pointer but leaves the object where it is.
        aAlias& added = *variable;
        FixedVariables().Add(std::move(variable));
        return added;
    }
    aAlias& AddVariable(const char* name, const char* value, sTypeAlias type,
                        void* cookie = nullptr)
    {
        // The constructor takes the value before the name.
        return Add(std::make_unique<aAlias>(value, name, type, cookie));
    }

    bool GetHint(std::uint32_t id, int kind, std::string& text) override
    {
        const auto found = hints.find({id, kind});
        if (found == hints.end())
            return false;
        text = found->second;
        return true;
    }
    bool GetAttrib(std::string_view column, char letter, std::string& text) override
    {
        const auto found = attributes.find({std::string(column), letter});
        if (found == attributes.end())
            return false;
        text = found->second;
        return true;
    }
    std::string ConnectionDateFormat() const override { return dateFormat; }
    void ReportError(const sException& error) override;

    std::map<std::pair<std::uint32_t, int>, std::string> hints;
    std::map<std::pair<std::string, char>, std::string> attributes;
    std::string dateFormat;
    std::vector<int> reported;
};
