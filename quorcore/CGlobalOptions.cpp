// The designer's named options.
#include "quorcore/CGlobalOptions.h"

#include "DecimalText_p.h"

#include <text/Format.h>

// Keeps named options as text, starting with three defaults. The number and bool overloads convert
// to and from that text, so a value set as one type can be read as another.
CGlobalOptions::CGlobalOptions()
    : m_options{{"bListGrid", "1"}, {"bListSortByServer", "0"}, {"nCountRecentFiles", "6"}}
{
}

CGlobalOptions::~CGlobalOptions() = default;

// Returns 1 if the option exists, otherwise 0 with the value cleared. A null name counts as an
// empty one.
int CGlobalOptions::Get(const char* name, std::string& value) const
{
    const auto found = m_options.find(name ? name : "");
    if (found == m_options.end()) {
        value.clear();
        return 0;
    }
    value = found->second;
    return 1;
}

int CGlobalOptions::Get(const char* name, std::int32_t& value) const
{
    std::string text;
    const int found = Get(name, text);
    value = found ? quorcore::ReadDecimal(text) : 0;
    return found;
}

int CGlobalOptions::Get(const char* name, bool& value) const
{
    std::int32_t number = 0;
    const int found = Get(name, number);
    // Nonzero numbers read as true, so "6" does too.
    value = number != 0;
    return found;
}

void CGlobalOptions::Set(const char* name, const char* value)
{
    m_options[name ? name : ""] = value ? value : "";
}

void CGlobalOptions::Set(const char* name, std::int32_t value)
{
    Set(name, text::Format("%d", value).c_str());
}

void CGlobalOptions::Set(const char* name, bool value)
{
    Set(name, value ? "1" : "0");
}
