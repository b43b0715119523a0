// The configuration profile in memory.
#include "quorcore/CConfigProfile.h"

#include "DecimalText_p.h"

#include <text/Format.h>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Upper-case digits only: any other character, lower-case letters too, counts as 0.
std::uint8_t DigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return static_cast<std::uint8_t>(digit - '0');
    if (digit >= 'A' && digit <= 'F')
        return static_cast<std::uint8_t>(digit - 'A' + 10);
    return 0;
}

}

CConfigProfile::CConfigProfile() = default;

CConfigProfile::~CConfigProfile() = default;

std::string CConfigProfile::GenerateMapKey(const char* section, const char* key)
{
    return text::Format("%s.%s", section ? section : "", key ? key : "");
}

std::string CConfigProfile::ReadResourceProfileString(const char* section, const char* key,
                                                      const char* defaultValue) const
{
    const auto found = m_entries.find(GenerateMapKey(section, key));
    if (found != m_entries.end())
        return found->second;
    return defaultValue ? defaultValue : "";
}

std::int32_t CConfigProfile::ReadResourceProfileLong(const char* section, const char* key,
                                                     std::int32_t defaultValue) const
{
    const auto found = m_entries.find(GenerateMapKey(section, key));
    if (found == m_entries.end())
        return defaultValue;
    return quorcore::ReadDecimal(found->second);
}

int CConfigProfile::ReadResourceProfileStruct(const char* section, const char* key,
                                              std::vector<std::uint8_t>& bytes) const
{
    const auto found = m_entries.find(GenerateMapKey(section, key));
    if (found == m_entries.end())
        return 0;
    const std::string& digits = found->second;
    bytes.clear();
    if (digits.empty())
        return 0;
    bytes.reserve(digits.size() / 2);
    for (std::size_t at = 0; at + 1 < digits.size(); at += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(DigitValue(digits[at]) << 4 | DigitValue(digits[at + 1])));
    return 1;
}

void CConfigProfile::WriteResourceProfileString(const char* section, const char* key,
                                                const char* value)
{
    m_entries[GenerateMapKey(section, key)] = value ? value : "";
}

void CConfigProfile::WriteResourceProfileLong(const char* section, const char* key,
                                              std::int32_t value)
{
    WriteResourceProfileString(section, key, text::Format("%d", value).c_str());
}

void CConfigProfile::WriteResourceProfileStruct(const char* section, const char* key,
                                                const std::vector<std::uint8_t>& bytes)
{
    std::string digits;
    digits.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        digits.push_back(HexDigits[byte >> 4]);
        digits.push_back(HexDigits[byte & 15]);
    }
    m_entries[GenerateMapKey(section, key)] = std::move(digits);
}
