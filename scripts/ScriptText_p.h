// The quoting of names and texts inside generated T-SQL.
#pragma once
#include <string>
#include <string_view>

namespace scripts {

// A null or empty name: nothing to script.
inline bool IsEmptyName(const char* name)
{
    return name == nullptr || *name == '\0';
}

// "[name]" with every "]" of the name doubled.
std::string Bracketed(std::string_view name);
// The text with every "'" doubled, for a place between single quotes.
std::string Quoted(std::string_view text);

}
