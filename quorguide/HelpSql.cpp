// Quoting of texts in statements and the developer ids of the model.
#include "HelpSql_p.h"

#include <cctype>

namespace quorguide {

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted;
}

bool CanonicalDeveloperId(std::string_view text, std::string& canonical)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return false;
    std::string lower;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(c))
            return false;
        lower += static_cast<char>(std::tolower(c));
    }
    canonical = lower;
    return true;
}

bool SameDeveloper(std::string_view left, std::string_view right)
{
    std::string a;
    std::string b;
    if (CanonicalDeveloperId(left, a) && CanonicalDeveloperId(right, b))
        return a == b;
    return left == right;
}

}
