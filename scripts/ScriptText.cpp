// Names and texts inside generated T-SQL: a name between brackets, a text between quotes.
#include "ScriptText_p.h"

namespace scripts {
namespace {

std::string Doubled(std::string_view text, char mark)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (const char c : text) {
        out += c;
        if (c == mark)
            out += c;
    }
    return out;
}

}

std::string Bracketed(std::string_view name)
{
    return "[" + Doubled(name, ']') + "]";
}

std::string Quoted(std::string_view text)
{
    return Doubled(text, '\'');
}

}
