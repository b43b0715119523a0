// Splitting of command lines into words, and the password on a descriptor.
#include "quorcore/CommandLine.h"

#include <text/Cp1251.h>
#include <text/Secret.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorcore {

namespace {

constexpr const char* PasswordDescriptorVariable = "QUOR_PASSWORD_FD";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}

// The first word follows simpler rules than the others: quotes only group it and a backslash is
// plain text. The later words know escaped quotes. A line that is empty or all blanks gives no
// words.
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
        // A quote that is never closed takes the rest of the line. Text right after the closing
        // quote still joins the name: "a b"c gives a bc.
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
        // A blank ends the word only outside quotes. The word is stored even when nothing was
        // added to it, so "" passes an empty argument.
        bool quoted = false;
        while (at < line.size() && (quoted || !IsBlank(line[at]))) {
            const char c = line[at];
            if (c == '\\') {
                std::size_t backslashes = 0;
                while (at < line.size() && line[at] == '\\') {
                    ++backslashes;
                    ++at;
                }
                // Backslashes are special only in front of a quote, where each pair gives one.
                // Three and a quote give one backslash and a literal quote; two and a quote give
                // one backslash, and the quote, not yet consumed, opens or closes quoting in the
                // next round. Elsewhere, as in C:\dir, they stay as they are.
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
                // Inside quotes a doubled quote is a literal one and the quoting goes on: "a""b"
                // gives a"b.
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

namespace quorcore {

// Works once per setting of the variable, since the variable is removed even when its value is
// refused. On false, `password` keeps its old value; on true it may be empty, when the descriptor
// gives an empty line or nothing.
bool ReadPasswordDescriptor(std::string& password)
{
    const char* variable = std::getenv(PasswordDescriptorVariable);
    if (!variable)
        return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(variable, &end, 10);
    // Standard input, output and error are never a password's: reading the terminal or
    // closing it would be all a caller's slip gets.
    const bool valid = end != variable && *end == '\0' && errno == 0 && number > 2
        && number <= 1 << 20;
    // The variable goes first, so that no child started from here on sees it.
    ::unsetenv(PasswordDescriptorVariable);
    if (!valid) {
        std::fputs("QUOR_PASSWORD_FD: no usable descriptor named, ignored.\n", stderr);
        return false;
    }
    const int descriptor = static_cast<int>(number);
    std::string read;
    bool ended = false;
    bool failed = false;
    char buffer[256];
    while (!ended) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            failed = true;
            break;
        }
        if (count == 0)
            break;
        // The password ends at the first line break or at the end of the data. Bytes read after
        // the break are dropped, and the descriptor is closed below, so nothing else can be passed
        // behind the password.
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n' || buffer[i] == '\r') {
                ended = true;
                break;
            }
            read += buffer[i];
        }
    }
    std::memset(buffer, 0, sizeof buffer);
    ::close(descriptor);
    if (failed) {
        std::fputs("QUOR_PASSWORD_FD: the descriptor cannot be read, ignored.\n", stderr);
        text::Wipe(read);
        return false;
    }
    text::Wipe(password);
    password = std::move(read);
    return true;
}

void WarnOfPasswordOnCommandLine(bool& warned)
{
    // The caller keeps the flag, so several password arguments sharing one flag give a single
    // warning.
    if (warned)
        return;
    warned = true;
    const std::string message = text::Cp1251ToUtf8(
        "Внимание: пароль в командной строке видят другие пользователи этой машины; "
        "передайте его через дескриптор, названный переменной QUOR_PASSWORD_FD.\n");
    std::fputs(message.c_str(), stderr);
}

// `value` must be writable, as an argv entry is, and the caller must have copied the password
// before: afterwards the argument reads as an empty text.
void HidePasswordArgument(char* value, bool& warned)
{
    if (!value || *value == '\0')
        return;
    // Blanked first, warned after: once the warning is out, nothing shows the secret.
    std::memset(value, 0, std::strlen(value));
    WarnOfPasswordOnCommandLine(warned);
}

}
