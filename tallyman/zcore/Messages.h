// The library's only ways to the user and to the debug output: message boxes with a log
// line and the time the user took, the information box, trace lines, the debug writer
// with its three outlets (the file zdebug.txt, the host, the table sl_zdebug), the error
// and question box of the SQL layer, and the SQL trace.
#pragma once
#include <string>

class QWidget;

// A modal box over the active window; the button's code (IDOK 1, IDYES 6, IDNO 7 …).
int zMessageBox(const std::string& text, const char* caption, unsigned boxType);
// "Z информация"; with force 0 and debug bit 0x20 a flagged debug line instead, answered
// 6 for a box type other than 0, else 1.
int zInfo(bool force, unsigned boxType, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int zInfoText(bool force, unsigned boxType, const std::string& text);
// A debug line while the debug flags are not 0.
void zTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void zDebugWrite(bool flagged, const std::string& text);
// Error box of the SQL layer (a question box when the caption is "Вопрос"); under debug
// bit 0x10 a flagged debug line instead, answered yes with bit 0x20 too, else no.
int zDbMessage(const char* caption, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// A line of the SQL trace (debug bit 0x40); nonzero when written.
int zSqlTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace zmessages {

// The window a box or a dialog of the library is placed over: the active window, or, while
// that is hidden, the nearest shown window it belongs to; null when there is none (or no
// application). A window just closed stays the active one until the window system names
// the next, and a closed console is deleted a moment later: a dialog it owned would be
// deleted with it while it waits, and one held on the stack then destroyed twice.
QWidget* OwnerWindow();
// `window` when it is shown, else the nearest shown window it belongs to, or null.
QWidget* ShownWindow(QWidget* window);

// Seconds the user spent answering boxes and prompts; the payroll run resets and reads it.
double& UserWaitTime();
// Adds the time it lives to the user's waiting time: it goes around a box or a dialog.
class UserWaitScope
{
public:
    UserWaitScope();
    ~UserWaitScope();
    UserWaitScope(const UserWaitScope&) = delete;
    UserWaitScope& operator=(const UserWaitScope&) = delete;

private:
    double m_start = 0;
};
// Called before anything goes to the user or to the debug output (a box, a dialog, a debug
// line): the payroll run writes the employees it has calculated, so that what the user and
// the host see finds them written. One at a time; a null call removes it.
using BeforeOutput = void (*)(void* context);
void SetBeforeOutput(BeforeOutput call, void* context);
// The text of the employee line of flagged debug lines, while the payroll code has one.
using EmployeeLineSource = bool (*)(std::string& line);
void SetEmployeeLineSource(EmployeeLineSource source);
// The debug file as the first write made it (empty before), for tests and the host.
const std::string& DebugFileName();
// Forgets the debug file and its time stamp, as at load.
void ResetDebugFile();

}
