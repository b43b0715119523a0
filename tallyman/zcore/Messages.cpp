// Message boxes, information, trace lines, debug output and the SQL layer's boxes.
#include "Messages.h"

#include "SupportServices.h"
#include "TDbSession.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <folders/Folders.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/MessageBox.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Every formatted message is cut to this many characters.
constexpr std::size_t MessageLimit = 8000;
// A new time stamp goes before a line written this long after the last one.
constexpr std::int64_t StampInterval = 30000;

// State of the file outlet: an empty name means the file has not been named yet, written chooses
// between truncating and appending, and a lastStamp of 0 forces a time stamp before the next line.
struct DebugFile
{
    std::string name;
    bool written = false;
    std::uint32_t lastStamp = 0;
};

DebugFile g_debugFile;
double g_userWaitTime = 0;
zmessages::EmployeeLineSource g_employeeLine = nullptr;

struct BeforeOutputCall
{
    zmessages::BeforeOutput call = nullptr;
    void* context = nullptr;
};
BeforeOutputCall g_beforeOutput;

void RunBeforeOutput()
{
    if (g_beforeOutput.call != nullptr)
        g_beforeOutput.call(g_beforeOutput.context);
}

std::string Cut(std::string text)
{
    if (text.size() > MessageLimit)
        text.resize(MessageLimit);
    return text;
}

// Readings of the steady clock, which a change of the system time does not move; only the
// difference of two readings has a meaning.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sets the debug flags to 0 for a scope: the debug writer's own work (naming its file,
// inserting a row) must not write debug lines itself.
class QuietDebug
{
public:
    QuietDebug() : m_saved(ZLibrary::Instance().z_debug) { ZLibrary::Instance().z_debug = 0; }
    ~QuietDebug() { ZLibrary::Instance().z_debug = m_saved; }
    QuietDebug(const QuietDebug&) = delete;
    QuietDebug& operator=(const QuietDebug&) = delete;

private:
    std::int32_t m_saved;
};

void WriteToFile(const std::string* employee, const std::string& text)
{
    // The name is worked out once and then kept. When none can be had, the line is dropped and the
    // next write tries again.
    if (g_debugFile.name.empty()) {
        QuietDebug quiet;
        g_debugFile.name = expandPathName(">zdebug.txt", false);
    }
    if (g_debugFile.name.empty())
        return;
    // The first successful open truncates what an earlier session left; later ones append.
    std::FILE* file = std::fopen(folders::ToOsPath(g_debugFile.name).c_str(),
                                 g_debugFile.written ? "a" : "w");
    if (file == nullptr)
        return;
    g_debugFile.written = true;
    const std::uint32_t now = zsql::TickCount();
    // Signed 64-bit arithmetic: a tick counter that has wrapped gives a large negative difference,
    // and llabs still brings a stamp. The distance runs from the last stamp, not the last line:
    // after a stamp at 100000, a line at 130000 gets none and one at 130001 does.
    const std::int64_t since = static_cast<std::int64_t>(now) - g_debugFile.lastStamp;
    if (std::llabs(since) > StampInterval || g_debugFile.lastStamp == 0) {
        g_debugFile.lastStamp = now;
        const std::time_t clock = std::time(nullptr);
        std::tm local{};
        localtime_r(&clock, &local);
        std::fprintf(file, "%02d:%02d:%02d\n", local.tm_hour, local.tm_min, local.tm_sec);
    }
    // The file is read by people: it is written in UTF-8.
    if (employee != nullptr)
        std::fprintf(file, "%s\n", text::Cp1251ToUtf8(*employee).c_str());
    std::fprintf(file, "%s\n", text::Cp1251ToUtf8(text).c_str());
    std::fclose(file);
}

void WriteToTable(const std::string* employee, const std::string& text)
{
    // With the flags at 0, zSqlTrace and zDebugWrite return at once, so a statement traced while
    // this insert runs cannot lead back here.
    QuietDebug quiet;
    char line[2000];
    TQuery insert("insert into sl_zdebug(s_id,s) values(CURSTATION,:str)", 1, 0);
    // The parameter is tied to the buffer, not to what it holds now: the one statement runs again
    // after the buffer is refilled, the employee line first and the text second.
    insert.bindParamByName(":str", 12, sizeof line, line);
    if (employee != nullptr && insert.state() == zsql::StateReady) {
        std::snprintf(line, sizeof line, "%s", employee->c_str());
        insert.ExecSQL();
    }
    // 1999 characters and the terminator fill the buffer exactly; the rest of a longer message
    // does not reach the table.
    std::snprintf(line, sizeof line, "%.1999s", text.c_str());
    insert.ExecSQL();
}

}

namespace zmessages {

QWidget* OwnerWindow()
{
    return QApplication::instance() != nullptr ? ShownWindow(QApplication::activeWindow())
                                               : nullptr;
}

QWidget* ShownWindow(QWidget* window)
{
    // Climbs from window to window, not widget to widget: a hidden window's parent is replaced by
    // the top-level window that holds it.
    while (window != nullptr && !window->isVisible())
        window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    return window;
}

double& UserWaitTime()
{
    return g_userWaitTime;
}

UserWaitScope::UserWaitScope()
{
    // The hook runs before the clock is read, so its work is not counted as the user's time.
    RunBeforeOutput();
    m_start = Seconds();
}

UserWaitScope::~UserWaitScope()
{
    g_userWaitTime += Seconds() - m_start;
}

void SetBeforeOutput(BeforeOutput call, void* context)
{
    g_beforeOutput = {call, context};
}

void SetEmployeeLineSource(EmployeeLineSource source)
{
    g_employeeLine = source;
}

const std::string& DebugFileName()
{
    return g_debugFile.name;
}

void ResetDebugFile()
{
    // The next write names the file afresh and opens it with "w", which drops the lines already in
    // it.
    g_debugFile = DebugFile{};
}

}

int zMessageBox(const std::string& text, const char* caption, unsigned boxType)
{
    int answer = 0;
    {
        // The inner block ends the timing as soon as the box is answered; writing the log line
        // below is not waiting time.
        const zmessages::UserWaitScope wait;
        answer = ui::MessageBox(zmessages::OwnerWindow(), text, caption, boxType);
    }
    if (ZLibrary::Instance().z_debug != 0)
        zDebugWrite(false, text::Format("%d = messageBox(%-.4096s)", answer, text.c_str()));
    return answer;
}

int zInfoText(bool force, unsigned boxType, const std::string& text)
{
    const std::string shown = Cut(text);
    // A forced box is shown whatever the flags are.
    if (!force && (ZLibrary::Instance().z_debug & 0x20) != 0) {
        zDebugWrite(true, shown);
        return boxType != 0 ? IDYES : IDOK;
    }
    return zMessageBox(shown, "Z информация", boxType);
}

int zInfo(bool force, unsigned boxType, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string message = text::FormatV(format, args);
    va_end(args);
    return zInfoText(force, boxType, message);
}

void zTrace(const char* format, ...)
{
    // Leaves before formatting, so a trace line costs next to nothing while debugging is off.
    if (ZLibrary::Instance().z_debug == 0)
        return;
    std::va_list args;
    va_start(args, format);
    const std::string message = text::FormatV(format, args);
    va_end(args);
    zDebugWrite(false, Cut(message));
}

void zDebugWrite(bool flagged, const std::string& text)
{
    ZLibrary& library = ZLibrary::Instance();
    const std::int32_t flags = library.z_debug;
    if (flags == 0)
        return;
    // With only the bits 0x20 and 0x10 (and 0x01 for the file) set, plain lines are dropped and
    // flagged ones pass. Another bit lets plain lines through again: 0x60 is not in the list.
    if (!flagged && (flags == 0x30 || flags == 0x31 || flags == 0x20 || flags == 0x21))
        return;
    // Comes after both early returns, so a dropped line does not set off the hook.
    RunBeforeOutput();
    std::string employee;
    const bool withEmployee = flagged && (flags & 0x02) == 0 && g_employeeLine != nullptr
                              && g_employeeLine(employee);
    const std::string* employeeLine = withEmployee ? &employee : nullptr;
    // One outlet per line: bit 0x01 chooses the file, else the host takes it if it has a callback,
    // else the table.
    if ((flags & 0x01) != 0) {
        WriteToFile(employeeLine, text);
    } else if (library.m_host.debugLine != nullptr) {
        if (employeeLine != nullptr)
            library.m_host.debugLine(employeeLine->c_str());
        library.m_host.debugLine(text.c_str());
    } else {
        WriteToTable(employeeLine, text);
    }
}

int zDbMessage(const char* caption, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string message = Cut(text::FormatV(format, args));
    va_end(args);
    ZLibrary& library = ZLibrary::Instance();
    // The host gets the message even when the box below is replaced by a debug line.
    if (library.m_host.trace != nullptr)
        library.m_host.trace(message.c_str(), 1);
    if ((library.z_debug & 0x10) != 0) {
        zDebugWrite(true, message);
        return (library.z_debug & 0x20) != 0 ? IDYES : IDNO;
    }
    const bool question = caption != nullptr && std::string_view(caption) == "Вопрос";
    RunBeforeOutput();
    return ui::MessageBox(zmessages::OwnerWindow(), message, caption,
                          question ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONERROR);
}

int zSqlTrace(const char* format, ...)
{
    ZLibrary& library = ZLibrary::Instance();
    if ((library.z_debug & 0x40) == 0)
        return 0;
    std::va_list args;
    va_start(args, format);
    const std::string line = Cut(text::FormatV(format, args));
    va_end(args);
    // A write of the line into the database must not hide the error before it.
    const std::int32_t code = library.m_sqlCode;
    const std::string error = library.m_sqlErrorText.substr(0, 2000);
    zDebugWrite(false, line);
    if (code != 0) {
        library.m_sqlCode = code;
        library.m_sqlErrorText = error;
    }
    return 1;
}
