// Named options with defaults that the designer holds for its whole run and hands to the
// libraries. Names are case-sensitive; values are texts.
#pragma once
#include <cstdint>
#include <map>
#include <string>

class CGlobalOptions
{
public:
    // Sets the defaults: bListGrid "1", bListSortByServer "0", nCountRecentFiles "6".
    CGlobalOptions();
    virtual ~CGlobalOptions();

    // 1 and the value when the option exists; 0 and an empty text, 0 or false when not.
    // A text that is not a number reads as 0; a flag is true when its number is not 0.
    int Get(const char* name, std::string& value) const;
    int Get(const char* name, std::int32_t& value) const;
    int Get(const char* name, bool& value) const;

    void Set(const char* name, const char* value);
    void Set(const char* name, std::int32_t value);   // stored as "%d"
    void Set(const char* name, bool value);           // stored as "1" or "0"

private:
    std::map<std::string, std::string> m_options;
};
