// The session's caches: the compiled programs run in the session (the oldest dropped
// once it is full) and the answers of the HR_SETUP settings.
#pragma once
#include "../payroll/TDate.h"

#include <tallyman/ZCompiledCode.h>

#include <cstdint>
#include <string>
#include <vector>

struct HrSetupRequest
{
    int firm = 0;
    std::string name;
    std::string arm;
    std::string table;
    std::string rowId;
    int day = 0;
    int month = 0;
    int year = 0;
    std::string defaultValue;
};

class TSessionCache
{
public:
    // Room for `programs` programs, 5 at the least.
    explicit TSessionCache(int programs = 10);

    // The code's length (0 when absent) and the code; the name compared exactly, the
    // project ignoring case.
    std::size_t findCode(const std::string& name, const std::string& project,
                         ZCompiledCode& code, std::int32_t& crc) const;
    // Keeps a copy under name and project; returns the code's crc.
    std::int32_t addCode(const std::string& name, const std::string& project,
                         const ZCompiledCode& code);
    int programCount() const { return static_cast<int>(m_programs.size()); }

    // 0 with the value found in HR_SETUP, 1 with the request's default, in `out`. An answer
    // is kept for the firm that asked: a value for the dates it is valid, a missing one
    // for the day asked; a query that failed is not kept.
    int setupValue(const HrSetupRequest& request, std::string& out);
    int setupQueries() const { return m_setupQueries; }

private:
    struct Program
    {
        std::string name;
        std::string project;
        ZCompiledCode code;
        std::int32_t crc = 0;
    };
    struct Setting
    {
        std::string name;
        int firm = 0;
        std::string arm;
        std::string table;
        std::string rowId;
        std::string value;
        TDate validFrom;
        TDate validTo;
        bool notFound = false;
    };

    std::size_t m_capacity;
    std::vector<Program> m_programs;
    std::vector<Setting> m_settings;
    int m_setupQueries = 0;
};

// The cache of the running session; one is made when none exists.
TSessionCache& SessionCache();
