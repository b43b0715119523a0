// Splitting of command lines into words.
#include "quorcore/CommandLine.h"

namespace quorcore {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size())
        return words;

    std::string program;
    if (line[at] == '"') {
        const std::size_t end = line.find('"', at + 1);
        program = line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
        at = end == std::string_view::npos ? line.size() : end + 1;
    }
    while (at < line.size() && !IsBlank(line[at]))
        program += line[at++];
    words.push_back(std::move(program));

    for (;;) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            return words;
        std::string word;
        bool quoted = false;
        while (at < line.size() && (quoted || !IsBlank(line[at]))) {
            const char c = line[at];
            if (c == '\\') {
                std::size_t backslashes = 0;
                while (at < line.size() && line[at] == '\\') {
                    ++backslashes;
                    ++at;
                }
                if (at < line.size() && line[at] == '"') {
                    word.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        word += '"';
                        ++at;
                    }
                } else {
                    word.append(backslashes, '\\');
                }
            } else if (c == '"') {
                if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    word += '"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
            } else {
                word += c;
                ++at;
            }
        }
        words.push_back(std::move(word));
    }
}

}
