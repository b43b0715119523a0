// Checks of the texts Z programs show.
#include "ShownTexts.h"

#include <gtest/gtest.h>

namespace ztest {

// Looks for each expected text from the end of the last one found, so order counts and matches
// cannot overlap, and builds Z literals by putting a backslash before quotes and backslashes.
void ExpectShown(const std::string& output, const std::vector<std::string>& shown)
{
    std::size_t at = 0;
    for (const std::string& text : shown) {
        const std::size_t found = output.find(text, at);
        EXPECT_NE(found, std::string::npos) << "\"" << text << "\" in\n" << output;
        // A missing text leaves the position where it was, so the texts after it are still looked
        // for.
        if (found != std::string::npos)
            at = found + text.size();
    }
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}
