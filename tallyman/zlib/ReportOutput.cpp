// Report output: ropen, rset, rput and rclose, the RTF writer with its formatting codes, the
// text writer with its byte codes, the preview through the host, the shared main console
// and the report finish.
#include "ReportOutput.h"

#include "BuiltinHandlers.h"
#include "Consoles.h"
#include "Sessions.h"
#include "SupportServices.h"
#include "TQuery.h"
#include "TextFile.h"

#include <tallyman/ZEnvironment.h>

#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <cstdio>
#include <cstring>

namespace {

// Carries one report at a time from Ropen to Rclose. Ropen picks the channel by the first letters
// of the settings (RTF file, text file, else the host's preview), Rput formats each piece and
// sends it there, and Rclose ends the channel and hands a file to finishReport. The three calls
// share g_report, where an empty fileName means the preview and a set failed flag turns further
// output away until Rclose or Reset. RTF pieces go through RtfText, whose toggles live in g_rtf.
// File reports also show their text in the use-counted main console.
constexpr std::size_t TextSize = 8008;
// The answer of ReportHostWrite that makes Rput mark the report as failed.
constexpr int Refused = -216;

// The opening brace stays unmatched here; RtfClose writes its partner. The formatting codes rely
// on the font order: f1 is Arial, f2 Courier New, f3 Times New Roman. Code page 1251 tells the
// reader how to take the \'xx bytes.
constexpr std::string_view Header
    = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204{\\*"
      "\\fname Courier New;}Courier New;}{\\f1\\fswiss\\fprq2\\fcharset204{\\*\\fname Arial;}"
      "Arial;}{\\f2\\fmodern\\fprq1\\fcharset204{\\*\\fname Courier New;}Courier New;}{\\f3"
      "\\froman\\fprq2\\fcharset204 Times New Roman;}}{\\colortbl ;\\red0\\green0\\blue0;"
      "\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;\\red255"
      "\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255"
      "\\blue255;\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;"
      "\\red128\\green0\\blue128;\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128"
      "\\green128\\blue128;\\red192\\green192\\blue192;}\\viewkind1\\uc1\\pard\\cf1\\f0\\fs20\n"
      "\\paperh16840\\paperw11907\\margl1134\\margr567\\margt567\\margb567\n";

struct Report
{
    bool open = false;
    bool failed = false;
    bool rtf = false;
    std::string extension = ".txt";
    // Stays set after Rclose, so that the next Ropen can decide whether the old file has to go.
    std::string fileName;
    // The current file has been handed to the finish: from then on it is the host's.
    bool finished = false;
    ztext::TextFile textFile;
    // True while this report holds one use of the main console, so that Rclose gives back only
    // what Ropen took.
    bool consoleInUse = false;
};

struct RtfWriter
{
    std::string fileName;
    // The name is known but the file is not made yet; the first write or the close clears this.
    bool pendingOpen = false;
    std::FILE* file = nullptr;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool underline = false;
    // Set by the code \8R and cleared when RtfText returns, so it lasts to the end of one piece.
    bool raw = false;
};

struct MainConsoleState
{
    int index = -1;
    // The console is open while this is above 0; each successful take needs one release.
    int users = 0;
    bool consoleSwitch = false;
};

Report g_report;
RtfWriter g_rtf;
MainConsoleState g_console;

// Writes no closing brace; that is left to RtfClose. The pointer is cleared, so a second call does
// nothing.
void CloseRtfFile()
{
    if (g_rtf.file != nullptr)
        std::fclose(g_rtf.file);
    g_rtf.file = nullptr;
}

void RtfPrepare(const std::string& name)
{
    g_rtf.fileName = name;
    g_rtf.pendingOpen = true;
    // A file an unfinished report left open is closed as it is.
    CloseRtfFile();
    g_rtf.bold = g_rtf.italic = g_rtf.strike = g_rtf.underline = g_rtf.raw = false;
}

// The file is made by the first write (or the close), with its header; RTF line ends are
// LF, so the header is exactly as the viewers expect it.
void RtfCreate(ZEnvironment& env)
{
    // Cleared before the open, so a file that can't be made is tried and reported once, not at
    // each write.
    g_rtf.pendingOpen = false;
    g_rtf.file = std::fopen(folders::ToOsPath(g_rtf.fileName).c_str(), "wb");
    if (g_rtf.file == nullptr) {
        env.Information(false, 0,
                        text::Format("Невозможно открыть файл отчета %s", g_rtf.fileName.c_str()));
        return;
    }
    std::fwrite(Header.data(), 1, Header.size(), g_rtf.file);
}

int RtfWrite(ZEnvironment& env, std::string_view text)
{
    if (g_rtf.pendingOpen)
        RtfCreate(env);
    // Leaves before RtfText runs, so the toggles don't move for text that is not written.
    if (g_rtf.file == nullptr)
        return 0;
    const std::string bytes = zreport::RtfText(text);
    std::fwrite(bytes.data(), 1, bytes.size(), g_rtf.file);
    return 1;
}

void RtfClose(ZEnvironment& env)
{
    // A report without any text still becomes a complete file: the header and the closing brace.
    if (g_rtf.pendingOpen)
        RtfCreate(env);
    if (g_rtf.file != nullptr)
        std::fputc('}', g_rtf.file);
    CloseRtfFile();
    g_rtf.pendingOpen = false;
}

// A piece of preview text to the host; a host without a preview refuses it, as a host
// that will take no more does.
int ReportHostWrite(Z2VM& machine, const std::string& text)
{
    ZEnvironment& env = machine.environment();
    if (env.m_host.reportOutput == nullptr) {
        machine.zRuntimeError("Отчет на просмотр недоступен: программа не принимает текст "
                              "отчета");
        return Refused;
    }
    return env.m_host.reportOutput(text.c_str(), 1);
}

// Compares the start of the text without regard to case; the word itself must be given in
// capitals.
bool WordStarts(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (text::ToUpper(text[i]) != word[i])
            return false;
    return true;
}

// Reads the decimal digits at `at`; false when there are none.
bool ReadNumber(std::string_view text, std::size_t& at, int& number)
{
    // Moves the position past the digits it reads; without digits the position stays and the
    // number is 0.
    const std::size_t start = at;
    number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // The cap keeps a long run of digits from overflowing: the largest value before it is
        // 10000009.
        number = std::min(number * 10 + (text[at] - '0'), 1000000);
        ++at;
    }
    return at > start;
}

void AppendRtfCharacter(std::string& out, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Braces and backslashes are RTF syntax and need a backslash in front to be printed.
    if (c == '{' || c == '}' || c == '\\') {
        out += '\\';
        out += c;
    } else if (byte >= 0x80) {
        // Bytes from 0x80 up are written in hex, so that the file stays ASCII: 0xC0 becomes \'c0.
        out += text::Format("\\'%02x", byte);
    } else {
        out += c;
    }
}

}

namespace zreport {

int TakeMainConsole()
{
    if (g_console.users == 0) {
        g_console.index = zConsoleOpen("Z информация", 0);
        // The count is still 0 here, so the next taker tries to open the console again.
        if (g_console.index < 0)
            return -1;
    }
    ++g_console.users;
    return g_console.index;
}

void ReleaseMainConsole()
{
    // A release without a matching take, such as one after Reset, is ignored.
    if (g_console.users == 0)
        return;
    if (--g_console.users == 0) {
        zConsoleClose(g_console.index);
        g_console.index = -1;
    }
}

int MainConsole()
{
    return g_console.index;
}

bool& ConsoleSwitch()
{
    return g_console.consoleSwitch;
}

void Reset()
{
    g_report.open = false;
    g_report.failed = false;
    g_report.textFile.Close();
    // Every console is closed after this, the main one with them.
    g_report.consoleInUse = false;
    g_console.index = -1;
    g_console.users = 0;
}

std::string_view RtfHeader()
{
    return Header;
}

// Walks the text once. A backslash with decimal digits is a code: \12 is a page break and \8 with
// a letter is formatting, so \8BTotal\8B gives "\b", "Total" and "\b0", with a line end after each
// control word. Since the toggles are kept in g_rtf, a piece may end in bold and the next one goes
// on in bold.
std::string RtfText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    const auto toggle = [&](bool& on, const char* start, const char* end) {
        on = !on;
        out += on ? start : end;
        // The line end closes the control word; without it the letters that follow would be read
        // as part of its name.
        out += '\n';
    };
    while (i < text.size()) {
        const char c = text[i];
        // In raw mode braces, backslashes and line ends pass unchanged, so the program can write
        // its own control words; only bytes from 0x80 up are still turned into hex.
        if (g_rtf.raw) {
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                out += text::Format("\\'%02x", static_cast<unsigned char>(c));
            ++i;
            continue;
        }
        // CR and LF each make a paragraph of their own, so a CR LF pair makes two.
        if (c == '\r' || c == '\n') {
            out += "\\par\n";
            ++i;
            continue;
        }
        if (c != '\\') {
            AppendRtfCharacter(out, c);
            ++i;
            continue;
        }
        std::size_t at = i + 1;
        int code = 0;
        // A backslash without digits is ordinary text: it is printed, and only it is consumed.
        if (!ReadNumber(text, at, code)) {
            out += "\\\\";
            ++i;
            continue;
        }
        i = at;
        if (code == 12) {
            out += "\\page\n";
            continue;
        }
        if (code != 8) {
            out += "\\\\";
            AppendRtfCharacter(out, static_cast<char>(code & 0xFF));
            continue;
        }
        // At the end of the text the letter is 0, which leads to the default case.
        const char letter = i < text.size() ? text::ToUpper(text[i]) : 0;
        switch (letter) {
        case 'B':
            toggle(g_rtf.bold, "\\b", "\\b0");
            ++i;
            break;
        case 'I':
            toggle(g_rtf.italic, "\\i", "\\i0");
            ++i;
            break;
        case 'U':
            toggle(g_rtf.underline, "\\ul", "\\ulnone");
            ++i;
            break;
        case 'S':
            toggle(g_rtf.strike, "\\strike", "\\strike0");
            ++i;
            break;
        case 'A':
        case 'C':
        case 'T': {
            out += letter == 'A' ? "\\f1" : letter == 'C' ? "\\f2" : "\\f3";
            ++i;
            int points = 0;
            // The size is optional and RTF counts it in half points: \8A12 gives "\f1\fs24", while
            // \8A changes the font alone.
            if (ReadNumber(text, i, points))
                out += text::Format("\\fs%d", 2 * points);
            out += '\n';
            break;
        }
        case 'P':
        case 'O': {
            ++i;
            const char second = i < text.size() ? text::ToUpper(text[i]) : 0;
            const char* words = nullptr;
            // After P the second letter sets the alignment (L, R or C), after O the page
            // orientation (L or P).
            if (letter == 'P')
                words = second == 'L' ? "\\pard\\ql" : second == 'R' ? "\\pard\\qr"
                        : second == 'C' ? "\\pard\\qc" : nullptr;
            else
                words = second == 'L' ? "\\lndscpsxn\\pgwsxn16840\\pghsxn11907"
                        : second == 'P'
                            ? "\\lndscpsxn\\pghsxn16840\\pgwsxn11907\\marglsxn567\\margrsxn851"
                              "\\margtsxn1134"
                            : nullptr;
            if (i < text.size())
                ++i;
            if (words == nullptr) {
                out += letter == 'P' ? "\\\\8P" : "\\\\8O";
                break;
            }
            out += words;
            out += '\n';
            int ignored = 0;
            // Digits after an alignment code are read past and have no effect; without this they
            // would be printed.
            if (letter == 'P')
                ReadNumber(text, i, ignored);
            break;
        }
        case 'R':
            g_rtf.raw = true;
            ++i;
            break;
        default:
            out += "\\\\8";
            if (text::IsAlpha(letter)) {
                out += text[i];
                ++i;
            }
            break;
        }
    }
    // Raw mode must not reach the next piece, whose text would otherwise go out unescaped.
    g_rtf.raw = false;
    return out;
}

std::string PlainText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\r') {
            out += '\n';
            ++i;
            continue;
        }
        std::size_t at = i + 1;
        int code = 0;
        // Only the low byte of the number is kept: \12 gives a form feed, and \300 gives byte 44.
        if (c == '\\' && ReadNumber(text, at, code)) {
            out += static_cast<char>(code & 0xFF);
            i = at;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}

namespace zbuiltin {
namespace {

// A file that never reached the finish goes when the next report starts; one handed to the
// host stays for it.
void RemoveUnfinished()
{
    if (!g_report.fileName.empty() && !g_report.finished)
        std::remove(folders::ToOsPath(g_report.fileName).c_str());
}

}

// Answers 1 for a report that is opened or already open, -1 after a failure and 0 when the text
// file can't be created. Both arguments are popped before the first return, so the stack is left
// the same on every path.
double Ropen(Z2VM& machine)
{
    const StringArgument settingsArgument = PopString(machine);
    const StringArgument titleArgument = PopString(machine);
    if (g_report.failed)
        return -1;
    if (g_report.open)
        return 1;
    ZEnvironment& env = machine.environment();
    std::string_view settings(settingsArgument.text, settingsArgument.Length());
    const std::string title(titleArgument.text, titleArgument.Length());
    enum { Preview, Rtf, Text } kind = Preview;
    if (WordStarts(settings, "RTF"))
        kind = Rtf;
    else if (WordStarts(settings, "TXT"))
        kind = Text;
    // Only the three letters of the file kind are cut off; what follows them, or the whole text
    // for a preview, is run as SQL further down.
    if (kind != Preview)
        settings.remove_prefix(3);
    // Must come before the finished flag is cleared, or a file already handed to the host would be
    // deleted.
    RemoveUnfinished();
    g_report.finished = false;
    if (kind != Preview) {
        g_report.rtf = kind == Rtf;
        g_report.extension = kind == Rtf ? ".rtf" : ".txt";
        std::string name;
        makeOutFileName(">", name, 260, g_report.extension.c_str());
        g_report.fileName = name;
        if (name.empty()) {
            env.Information(false, 0, "Невозможно создать временный файл отчета ");
            g_report.failed = true;
            return -1;
        }
        if (g_report.rtf) {
            // Only the name is noted here, so an RTF file that can't be made is reported at the
            // first write; a text file is opened at once.
            RtfPrepare(name);
        } else if (!g_report.textFile.Open(name, "w")) {
            env.Information(false, 0,
                            text::Format("Невозможно создать файл отчета %s", name.c_str()));
            return 0;
        }
        g_report.consoleInUse = zreport::TakeMainConsole() >= 0;
    } else {
        g_report.rtf = false;
        g_report.extension = ".prv";
        // The empty name sends Rput and Rclose down the preview path.
        g_report.fileName.clear();
        try {
            ReportHostWrite(machine, title);
        } catch (...) {
            // A throwing host doesn't end the program's call: the report counts as failed, and
            // later Rset and Rput calls do nothing until Rclose.
            g_report.failed = true;
        }
    }
    if (!settings.empty())
        RunHostSql(machine, std::string(settings));
    g_report.open = true;
    return 1;
}

// Runs further settings as SQL while a report is going on; an empty text is accepted and does
// nothing.
double Rset(Z2VM& machine)
{
    const StringArgument settings = PopString(machine);
    if (g_report.failed)
        return -1;
    if (machine.takeSqlTextFailed(settings.address))
        return -1;
    if (settings.Length() > 0)
        RunHostSql(machine, std::string(settings.text, settings.Length()));
    return 0;
}

// For a file the result is that of the console output; for a preview it is the number of
// arguments, the format included. 0 means that nothing was taken.
double Rput(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.empty() || g_report.failed)
        return 0;
    std::string format = ">:<";
    if (IsStringReference(machine, args[0]))
        format = TextOfCell(machine, args[0]);
    else
        machine.zRuntimeError("rput(str...) 1-й аргумент должен быть строкой");
    std::string text = xput(machine, TextSize, format, args);
    ZEnvironment& env = machine.environment();
    if (!g_report.fileName.empty()) {
        if (g_report.rtf)
            RtfWrite(env, text);
        else if (g_report.textFile.IsOpen())
            g_report.textFile.Write(zreport::PlainText(text));
        const int result = g_report.consoleInUse ? zConsolePut(zreport::MainConsole(), text, 0)
                                                 : 0;
        if (result == 0)
            g_report.failed = true;
        return result;
    }
    // The preview gets CR between lines and no line end after the last: "a\nb\n" is sent as
    // "a\rb". Only one trailing CR is dropped, so an intended empty line stays.
    for (char& c : text)
        if (c == '\n')
            c = '\r';
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    int answer = 0;
    try {
        answer = ReportHostWrite(machine, text);
    } catch (...) {
        g_report.failed = true;
        return 0;
    }
    // Only this one answer stops the report; other answers of the host are not looked at.
    if (answer == Refused) {
        g_report.failed = true;
        return 0;
    }
    return static_cast<double>(args.size());
}

double Rclose(Z2VM& machine)
{
    int& state = zsession::Documents().report;
    // The first close of a report in the session gives 1, later ones 2.
    state = state == 0 ? 1 : 2;
    ZEnvironment& env = machine.environment();
    if (!g_report.fileName.empty()) {
        if (g_report.rtf)
            RtfClose(env);
        else
            g_report.textFile.Close();
        if (g_report.consoleInUse) {
            // The hold is dropped before the release, so the same use can't be given back twice.
            g_report.consoleInUse = false;
            zreport::ReleaseMainConsole();
        }
        // Set before the finish runs, so the next Ropen leaves the file alone even if the finish
        // doesn't get to its end.
        g_report.finished = true;
        finishReport(g_report.fileName);
    } else {
        try {
            // The preview gets an empty text as its last piece. Exceptions are swallowed so that
            // the flags below are reset in any case.
            if (env.m_host.reportOutput != nullptr)
                env.m_host.reportOutput("", 1);
        } catch (...) {
        }
    }
    g_report.textFile.Close();
    // Clearing the failure here is what lets a new report start after a broken one.
    g_report.failed = false;
    g_report.open = false;
    return 0;
}

}

void finishReport(const std::string& path)
{
    {
        // The inner block ends the query's life before a viewer is started.
        char name[300] = "Zreport_file";
        std::string value = path;
        TQuery parameter("exec put_Param :pn, :pv;", 20, 0);
        parameter.bindParamByName(":pn", 12, sizeof name, name);
        // The length counts the closing zero byte of the value.
        parameter.bindParamByName(":pv", 12, static_cast<int>(value.size() + 1), value.data());
        parameter.ExecSQL();
    }
    std::string viewer;
    hrSetupValue("sl_DocView", "wordpad.exe", viewer, 0, 0, 0, 0);
    std::string upperViewer = viewer;
    for (char& c : upperViewer)
        c = text::ToUpper(c);
    // A path of four characters or fewer has no name before an ending, so it is treated as having
    // none.
    std::string ending = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : ending)
        c = text::ToUpper(c);
    // Notepad would show the control words of an RTF file as text, so the setting is overruled for
    // that ending.
    if (ending == ".RTF" && upperViewer.compare(0, 7, "NOTEPAD") == 0) {
        viewer = "wordpad.exe";
        upperViewer = "WORDPAD.EXE";
    }
    // The programs of the other system (wordpad.exe, notepad.exe) and no program at all
    // mean the desktop's program for the file; another is started with the file.
    const bool windowsProgram
        = upperViewer.size() > 4 && upperViewer.compare(upperViewer.size() - 4, 4, ".EXE") == 0;
    // With "wordpad.exe" or an empty setting the desktop chooses the program; a setting such as
    // "/usr/bin/viewer" is started with the path as its argument.
    if (viewer.empty() || windowsProgram)
        launcher::OpenFile(path);
    else
        launcher::StartProgram(viewer, {path});
}
