// Finds the character literals of C and C++ texts that hold bytes outside ASCII.
#include "testing/SourceLiterals.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

// Scans C and C++ text for single-quoted literals holding a byte of 0x80 or above and reports the
// lines where they start. Comments, strings, raw strings and numbers are passed as whole tokens,
// so that quotes inside them do not open a literal. The folder walk feeds source files to this
// scan and turns its results into path:line entries.
bool IdentifierByte(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '_' || c >= 0x80;
}

// Whether the R at `at` begins a raw string: alone or after u8, u, U or L.
bool RawStringPrefix(std::string_view text, std::size_t at)
{
    std::size_t start = at;
    // Walks back to the start of the identifier: LR gives the prefix L and is accepted, while fooR
    // gives foo and leaves an ordinary string.
    while (start > 0 && IdentifierByte(static_cast<unsigned char>(text[start - 1])))
        --start;
    const std::string_view prefix = text.substr(start, at - start);
    return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

}

std::vector<int> NonAsciiCharLiteralLines(std::string_view text)
{
    std::vector<int> lines;
    int line = 1;
    const std::size_t size = text.size();
    std::size_t i = 0;
    // The position moves only through here, so line always counts the newlines passed.
    auto advance = [&](std::size_t to) {
        for (; i < to && i < size; ++i)
            if (text[i] == '\n')
                ++line;
    };
    while (i < size) {
        const char c = text[i];
        const char next = i + 1 < size ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            const std::size_t end = text.find('\n', i);
            advance(end == std::string_view::npos ? size : end);
        } else if (c == '/' && next == '*') {
            const std::size_t end = text.find("*/", i + 2);
            advance(end == std::string_view::npos ? size : end + 2);
        } else if (c == 'R' && next == '"' && RawStringPrefix(text, i)) {
            // R"delim( ... )delim"
            const std::size_t open = text.find('(', i + 2);
            if (open == std::string_view::npos) {
                advance(size);
                break;
            }
            // For R"ab(x)ab" the delimiter is ab, and only )ab" ends the string; quotes and
            // backslashes before that mean nothing.
            const std::string close = ")" + std::string(text.substr(i + 2, open - i - 2)) + "\"";
            const std::size_t end = text.find(close, open + 1);
            advance(end == std::string_view::npos ? size : end + close.size());
        } else if (c == '"' || c == '\'') {
            // A backslash before a newline carries the literal on to the next line, so its first
            // line is kept.
            const int startLine = line;
            bool nonAscii = false;
            std::size_t j = i + 1;
            // Stopping at the line end keeps a lone apostrophe, as in an #error text, from
            // swallowing what follows.
            for (; j < size && text[j] != c && text[j] != '\n'; ++j) {
                // The escaped byte is stepped onto, so the middle quote of '\'' does not end the
                // literal, yet the byte is still tested below.
                if (text[j] == '\\' && j + 1 < size)
                    ++j;
                if (static_cast<unsigned char>(text[j]) >= 0x80)
                    nonAscii = true;
            }
            if (c == '\'' && nonAscii)
                lines.push_back(startLine);
            advance(j < size && text[j] == c ? j + 1 : j);
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0
                   && (i == 0 || !IdentifierByte(text[i - 1]))) {
            // A number, with its digit separators and exponent signs: 1'000'000, 0x1p-3.
            std::size_t j = i + 1;
            // The separator in 1'000 is passed together with the digit after it. The 8 of u8'x'
            // does not come here, as it follows an identifier byte; otherwise its quote would pass
            // for a separator.
            while (j < size) {
                const unsigned char d = static_cast<unsigned char>(text[j]);
                if (std::isalnum(d) != 0 || d == '_' || d == '.')
                    ++j;
                else if (d == '\'' && j + 1 < size
                         && std::isalnum(static_cast<unsigned char>(text[j + 1])) != 0)
                    j += 2;
                else if ((d == '+' || d == '-')
                         && std::string_view("eEpP").find(text[j - 1]) != std::string_view::npos)
                    ++j;
                else
                    break;
            }
            advance(j);
        } else {
            advance(i + 1);
        }
    }
    return lines;
}

std::vector<std::string> NonAsciiCharLiteralPlaces(const std::string& folder, std::size_t& files)
{
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::vector<std::string> found;
    // The count lets the caller tell a search without findings from one that read no files.
    files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        // The root is not an entry of its own walk, so a root named build is still searched.
        if (it->is_directory() && (name == "build" || name.front() == '.')) {
            // Without this the next increment would descend into the skipped folder.
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file()
            || (extension != ".cpp" && extension != ".h" && extension != ".c"
                && extension != ".hpp" && extension != ".cc"))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ++files;
        for (const int line : NonAsciiCharLiteralLines(text))
            found.push_back(fs::relative(it->path(), root).string() + ":" + std::to_string(line));
    }
    return found;
}

}
