// The report output of Z programs: one report at a time, written as an RTF file, a text
// file or sent piece by piece to the host's preview; the main console "Z информация" that
// file reports and put share; the finish that records a report file and opens it.
#pragma once
#include <string>
#include <string_view>

namespace zreport {

// The main console, shared through a use count: the first taker opens it, the last one to
// let go closes it. The console's index, -1 when none can be opened.
int TakeMainConsole();
void ReleaseMainConsole();
// The index of the main console, -1 while it is closed.
int MainConsole();
// While the switch is on, put shows its text in the main console.
bool& ConsoleSwitch();

// The session's reset: no report is open or failed, a text file is closed, and the main
// console is forgotten with the report's hold of it (the caller closes every console).
void Reset();

// The RTF text of a piece of report text, with the formatting codes turned into control
// words; the toggles of bold, italic, underline and strike-through go on across calls
// until the next report.
std::string RtfText(std::string_view text);
// The header every RTF report begins with.
std::string_view RtfHeader();
// The bytes a text report writes for a piece of text (before the line ends of the text
// mode): CR as LF, a backslash and digits as the byte of that code.
std::string PlainText(std::string_view text);

}

// Stores the report file's full name as the session parameter "Zreport_file" and opens the
// file in the viewer of the setting "sl_DocView".
void finishReport(const std::string& path);
