// The runtime's command line.
#include "shell/CRunCommandLineInfo.h"

#include <quorstores/CommonFunctions.h>
#include <text/Cp1251.h>
#include <text/Secret.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* PasswordDescriptorVariable = "QUOR_PASSWORD_FD";

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A number at the start of the value in the base NumberBase10or16 gives it; `rest`
// receives what follows the number.
std::uint32_t ReadNumber(const char* value, const char*& rest)
{
    const int base = NumberBase10or16(value);
    const char* c = value;
    if (base == 16) {
        const char* hex = c;
        if (*hex == '0')
            ++hex;
        if (*hex == 'x' || *hex == 'X')
            c = hex + 1;
    }
    std::uint32_t number = 0;
    for (;; ++c) {
        int digit;
        if (*c >= '0' && *c <= '9')
            digit = *c - '0';
        else if (base == 16 && *c >= 'a' && *c <= 'f')
            digit = *c - 'a' + 10;
        else if (base == 16 && *c >= 'A' && *c <= 'F')
            digit = *c - 'A' + 10;
        else
            break;
        number = number * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    rest = c;
    return number;
}

void WarnOnce(bool& warned)
{
    if (warned)
        return;
    warned = true;
    const std::string message = text::Cp1251ToUtf8(
        "Внимание: пароль в командной строке видят другие пользователи этой машины; "
        "передайте его через дескриптор, названный переменной QUOR_PASSWORD_FD.\n");
    std::fputs(message.c_str(), stderr);
}

void Blank(char* from, std::size_t length)
{
    std::memset(from, 0, length);
}

}

CRunCommandLineInfo::CRunCommandLineInfo() = default;

CRunCommandLineInfo::~CRunCommandLineInfo()
{
    text::Wipe(m_strPassword);
}

bool CRunCommandLineInfo::IsSwitch(const char* argument)
{
    if (!argument)
        return false;
    if (argument[0] == '-')
        return argument[1] != '\0';
    if (argument[0] != '/' || !IsAsciiLetter(argument[1]))
        return false;
    return argument[2] == '\0' || argument[2] == ':';
}

void CRunCommandLineInfo::ParseCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (!argument)
            continue;
        const bool isSwitch = IsSwitch(argument);
        ParseParam(isSwitch ? argument + 1 : argument, isSwitch, i + 1 == argc);
        if (!isSwitch || argument[2] != ':')
            continue;
        char* value = argument + 3;
        const char letter = argument[1];
        // Blanked first, warned after: once the warning is out, nothing shows the secret.
        if (letter == 'P' || letter == 'p') {
            const bool given = *value != '\0';
            Blank(value, std::strlen(value));
            if (given)
                WarnOnce(m_warnedPassword);
        } else if (letter == 'J' || letter == 'j') {
            const std::vector<text::PasswordSpan> spans = text::PasswordValues(value);
            for (const text::PasswordSpan& span : spans)
                Blank(value + span.offset, span.length);
            if (!spans.empty())
                WarnOnce(m_warnedPassword);
        }
    }
    m_arguments.clear();
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            m_arguments.emplace_back(argv[i]);
    ReadPasswordDescriptor();
}

void CRunCommandLineInfo::ParseParam(const char* parameter, bool isSwitch, bool)
{
    if (!parameter)
        return;
    if (!isSwitch) {
        // The first plain parameter is the document; the framework's shell commands are
        // never carried out by the runtime.
        if (m_strFileName.empty())
            m_strFileName = parameter;
        return;
    }
    const std::size_t length = std::strlen(parameter);
    const char* value;
    if (length >= 2 && parameter[1] == ':')
        value = parameter + 2;
    else if (length == 1)
        value = "";
    else
        return;
    const char letter = parameter[0];
    if (letter < 'C' || letter > 'z')
        return;
    switch (letter) {
    case 'C': case 'c': m_bDeveloperMode = true; break;
    case 'D': case 'd': m_strDataSource = value; break;
    case 'G': case 'g': m_bPermissionMessages = true; break;
    case 'H': case 'h': m_bTerminalMode = true; break;
    case 'J': case 'j': m_strThreadConnect = value; break;
    case 'M': case 'm': m_strModule = value; m_bModuleGiven = true; break;
    case 'O': case 'o': m_strTraceFile = value; break;
    case 'P': case 'p': m_strPassword = value; break;
    case 'Q': case 'q': {
        const char* rest = value;
        m_bTrace = true;
        m_traceFlags = ReadNumber(value, rest);
        std::string document;
        for (; *rest; ++rest)
            if (*rest != '"')
                document += *rest;
        if (!document.empty())
            m_strFileName = document;
        break;
    }
    case 'R': case 'r': m_strStartScript = value; break;
    case 'T': case 't': m_strTitle = value; break;
    case 'U': case 'u': m_strUser = value; break;
    case 'V': case 'v': m_bPermissionTrace = true; break;
    case 'W': case 'w': m_strWallpaper = value; break;
    case 'X': case 'x': m_bReload = true; break;
    case 'Y': case 'y': {
        const char* rest = value;
        m_odbcTraceMask |= ReadNumber(value, rest);
        m_bOdbcTrace = m_odbcTraceMask == 0 || (m_odbcTraceMask & 1);
        break;
    }
    case 'Z': case 'z': m_strZoom = value; break;
    default: break;
    }
}

bool CRunCommandLineInfo::ReadPasswordDescriptor()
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
    std::string password;
    bool ended = false;
    bool failed = false;
    char buffer[256];
    while (!ended) {
        const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            failed = true;
            break;
        }
        if (read == 0)
            break;
        for (ssize_t i = 0; i < read; ++i) {
            if (buffer[i] == '\n' || buffer[i] == '\r') {
                ended = true;
                break;
            }
            password += buffer[i];
        }
    }
    std::memset(buffer, 0, sizeof buffer);
    ::close(descriptor);
    if (failed) {
        std::fputs("QUOR_PASSWORD_FD: the descriptor cannot be read, ignored.\n", stderr);
        text::Wipe(password);
        return false;
    }
    text::Wipe(m_strPassword);
    m_strPassword = std::move(password);
    return true;
}
