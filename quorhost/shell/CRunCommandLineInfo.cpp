// The runtime's command line.
#include "shell/CRunCommandLineInfo.h"

#include <quorcore/CommandLine.h>
#include <quorstores/CommonFunctions.h>
#include <text/Secret.h>

#include <cstring>
#include <string_view>

namespace {

// Turns the argument vector into the members the runtime starts from. ParseCommandLine walks the
// arguments once: IsSwitch sorts switches from plain parameters, ParseParam stores the value, and
// passwords are then blanked in argv itself. The argument list is copied after that walk, so it is
// taken from the blanked text. Storing has to come before blanking, because both work on the same
// characters.
bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A number at the start of the value in the base NumberBase10or16 gives it; `rest`
// receives what follows the number.
std::uint32_t ReadNumber(const char* value, const char*& rest)
{
    // In base 16, "0x1F" skips the prefix and gives 31; with no digit at all the number is 0 and
    // `rest` points to where digits were expected.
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
        // Unsigned arithmetic, so a number too long for 32 bits wraps instead of being refused.
        number = number * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    rest = c;
    return number;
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
    // A slash also begins a path, so it counts only before one letter that ends the argument or is
    // followed by a colon: "/C" and "/M:x" are switches, "/home/a" is a plain parameter.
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
            quorcore::HidePasswordArgument(value, m_warnedPassword);
        } else if (letter == 'J' || letter == 'j') {
            // Every span is found before the first is blanked, since the zero bytes would end the
            // string for a later search.
            const std::vector<text::PasswordSpan> spans = text::PasswordValues(value);
            for (const text::PasswordSpan& span : spans)
                Blank(value + span.offset, span.length);
            if (!spans.empty())
                quorcore::WarnOfPasswordOnCommandLine(m_warnedPassword);
        }
    }
    // A zeroed span ends the C string, so a copied J argument stops at its first password.
    m_arguments.clear();
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            m_arguments.emplace_back(argv[i]);
    quorcore::ReadPasswordDescriptor(m_strPassword);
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
    // "M:abc" gives the value "abc" and a lone "M" an empty one; a longer parameter without the
    // colon, such as "Mabc", is ignored.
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
        // What follows the number is the document, without its quotes: 12"my doc" read in base 10
        // gives flags 12 and the document my doc. Unlike a plain parameter, it replaces a name
        // already set.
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
        // Repeated switches add their bits. From a mask of 0, a bare Y leaves 0 and turns the
        // trace on, Y:2 leaves it off, and a further Y:1 makes 3 and turns it on.
        m_bOdbcTrace = m_odbcTraceMask == 0 || (m_odbcTraceMask & 1);
        break;
    }
    case 'Z': case 'z': m_strZoom = value; break;
    default: break;
    }
}
