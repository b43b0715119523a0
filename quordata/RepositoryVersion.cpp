// The repository version check: the version numbers of [dbo].[xRepositoryVer] against the
// program's version, with the library's messages.
#include "quordata/CDatabaseEx.h"

#include "FirstRow_p.h"
#include "QuorDataResources_p.h"

#include <odbc/CDBException.h>
#include <text/Format.h>
#include <ui/MessageBoxStyles.h>

#include <exception>

namespace {

constexpr std::uint32_t MessageMisfit = 20201;
constexpr std::uint32_t MessageNoVersion = 20202;
constexpr std::uint32_t MessageDriverError = 20203;

constexpr const char* VersionQueries[] = {
    "SELECT TOP (1) [ResVer] FROM [dbo].[xRepositoryVer]",
    "SELECT TOP (1) [ResSubVer] FROM [dbo].[xRepositoryVer]",
    "SELECT TOP (1) [ModelVer] FROM [dbo].[xRepositoryVer]",
    "SELECT TOP (1) [ModelSubVer] FROM [dbo].[xRepositoryVer]",
};

// The number of a version text between dot `index` and the next one, as the system's
// decimal reader takes it: an optional sign and digits up to the first other character;
// missing or not a number gives 0.
int VersionPart(const std::string& version, int index)
{
    std::size_t start = 0;
    for (int dot = 0; dot < index; ++dot) {
        start = version.find('.', start);
        if (start == std::string::npos)
            return 0;
        ++start;
    }
    std::size_t i = start;
    const bool negative = i < version.size() && version[i] == '-';
    if (negative)
        ++i;
    std::uint32_t value = 0;   // wraps as the 32-bit reader does
    for (; i < version.size() && version[i] >= '0' && version[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(version[i] - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

// Runs one version query: true with the value, false when it has no row. Database errors
// raise.
bool ReadVersionNumber(CDatabaseEx& database, const std::string& sql, std::int32_t& value)
{
    quordata::FirstRow row(database, sql);
    if (!row.Found())
        return false;
    row.Int32(1, value);
    return true;
}

}

bool CDatabaseEx::GetVersion(const std::string& sql, std::int32_t& value)
{
    try {
        if (ReadVersionNumber(*this, sql, value))
            return true;
        quordata::ShowMessage(MessageNoVersion, {}, MB_ICONERROR);
        return false;
    } catch (const CDBException& e) {
        quordata::ShowMessage(MessageDriverError, {e.m_strError}, MB_ICONERROR);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

std::string CDatabaseEx::GetVersion()
{
    try {
        std::int32_t parts[4] = {};
        for (int i = 0; i < 4; ++i)
            if (!ReadVersionNumber(*this, VersionQueries[i], parts[i])) {
                quordata::ShowMessage(MessageNoVersion, {}, MB_ICONERROR);
                return {};
            }
        return text::Format("%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    } catch (const CDBException& e) {
        quordata::ShowMessage(MessageDriverError, {e.m_strError}, MB_ICONERROR);
        return {};
    }
}

bool CDatabaseEx::CheckModelVer(const std::string& required)
{
    std::int32_t resVer = 0;
    std::int32_t modelVer = 0;
    if (!GetVersion(VersionQueries[0], resVer) || !GetVersion(VersionQueries[2], modelVer))
        return false;
    const int second = VersionPart(required, 1);
    const int third = VersionPart(required, 2);
    if (second == resVer && third == modelVer)
        return true;
    const std::string requiredText = text::Format("%d.x.%d.x", second, third);
    std::string dataSource;
    try {
        GetDSN(dataSource);
    } catch (const CDBException&) {
        // The message names what it can; the check has failed anyway.
    }
    const std::string current = GetVersion();
    quordata::ShowMessage(MessageMisfit, {dataSource, current, requiredText}, MB_ICONERROR);
    return false;
}
