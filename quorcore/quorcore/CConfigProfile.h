// The configuration profile: texts addressed by section and key, held in memory (the
// designer keeps them in its workspace file). Numbers are stored as decimal texts, byte
// blocks as upper-case hexadecimal texts, two digits a byte, high digit first.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CConfigProfile
{
public:
    CConfigProfile();
    virtual ~CConfigProfile();

    // The stored text, or the default when the entry is absent.
    std::string ReadResourceProfileString(const char* section, const char* key,
                                          const char* defaultValue) const;
    // The stored text (or the default) read as a decimal number; a text that is not a
    // number reads as 0.
    std::int32_t ReadResourceProfileLong(const char* section, const char* key,
                                         std::int32_t defaultValue) const;
    // 1 and one byte per pair of digits when the entry holds a text; 0 with the bytes
    // left as they were when it is absent, 0 with them emptied when its text is empty. A
    // digit outside "0123456789ABCDEF" counts as 0; a last unpaired digit is dropped.
    int ReadResourceProfileStruct(const char* section, const char* key,
                                  std::vector<std::uint8_t>& bytes) const;

    void WriteResourceProfileString(const char* section, const char* key, const char* value);
    void WriteResourceProfileLong(const char* section, const char* key, std::int32_t value);
    // An empty block stores an empty text, which reads back as absent.
    void WriteResourceProfileStruct(const char* section, const char* key,
                                    const std::vector<std::uint8_t>& bytes);

    // Every entry under its combined key, for the workspace that keeps them; SetEntry
    // puts one back as it was kept.
    const std::map<std::string, std::string>& Entries() const { return m_entries; }
    void SetEntry(const std::string& combinedKey, const std::string& value)
    {
        m_entries[combinedKey] = value;
    }

protected:
    // "<section>.<key>", case-sensitive.
    static std::string GenerateMapKey(const char* section, const char* key);

private:
    std::map<std::string, std::string> m_entries;
};
