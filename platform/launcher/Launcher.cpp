// Requests to the desktop through xdg-utils, QDesktopServices and QProcess, or to the hook
// in place.
#include "launcher/Launcher.h"

#include <text/Cp1251.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace launcher {
namespace {

// The hook for the whole process with the mutex that guards it; CurrentHook and SetHook take the
// lock for each access.
struct HookHolder
{
    std::mutex mutex;
    Hook hook;
};

// A local static is made on first use, and only once even with several threads, so a hook can be
// set from another static object's constructor.
HookHolder& TheHook()
{
    static HookHolder holder;
    return holder;
}

QString ToQt(std::string_view cp1251)
{
    return QString::fromStdString(text::Cp1251ToUtf8(cp1251));
}

// Whether the desktop names a program for the file's type, or for a type it belongs to
// (a CSV file is text): xdg-mime answers with the program's desktop entry, or nothing.
bool HasProgramFor(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid())
        return false;
    // The file's own type is asked for first and the types it derives from after it, so text/csv
    // comes before text/plain and the first one with a program settles the answer.
    QStringList types{type.name()};
    types += type.allAncestors();
    for (const QString& name : types) {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"),
                                                  QStringLiteral("default"), name});
        // If xdg-mime cannot be started, or hangs, the answer is no and the remaining types are
        // not tried. The waits block the calling thread, up to five seconds each.
        if (!query.waitForStarted(5000))
            return false;
        if (!query.waitForFinished(5000)) {
            query.kill();
            // Waits for the killed process to be gone before the QProcess object is destroyed.
            query.waitForFinished(1000);
            return false;
        }
        // Success with empty output means that no program is set for this type, so the exit code
        // alone does not decide.
        if (query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
            && !query.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool Desktop(const Request& request)
{
    switch (request.target) {
    case Target::File: {
        // Files open in the GUI application only. The desktop's opener, xdg-open (the one
        // QDesktopServices starts too), starts whether or not a program takes the file, and
        // starting it is all that can be seen: the desktop is asked for the program first.
        const QString path = ToQt(request.what);
        return QGuiApplication::instance() && HasProgramFor(path)
               && QProcess::startDetached(QStringLiteral("xdg-open"), {path});
    }
    case Target::Address: {
        // Strict mode makes a malformed address invalid, where Qt's tolerant mode would try to
        // correct it.
        const QUrl address(ToQt(request.what), QUrl::StrictMode);
        return QGuiApplication::instance() && address.isValid()
               && QDesktopServices::openUrl(address);
    }
    case Target::Program: {
        QStringList arguments;
        for (const std::string& argument : request.arguments)
            arguments << ToQt(argument);
        // True says that the program was started, not that it went on to succeed. Unlike the two
        // cases above, this one needs no GUI application.
        return QProcess::startDetached(ToQt(request.what), arguments);
    }
    }
    return false;
}

// Returns a copy, so the hook runs after the lock is released; a hook that itself calls SetHook
// then does not deadlock.
Hook CurrentHook()
{
    HookHolder& holder = TheHook();
    std::lock_guard lock(holder.mutex);
    return holder.hook;
}

bool Launch(Request request)
{
    Hook hook = CurrentHook();
    return hook ? hook(request) : Desktop(request);
}

}

bool OpenFile(std::string_view path)
{
    // An empty path fails here, before a hook could see or record the request. The two functions
    // below do the same.
    return !path.empty() && Launch({Target::File, std::string(path), {}});
}

bool OpenAddress(std::string_view address)
{
    return !address.empty() && Launch({Target::Address, std::string(address), {}});
}

bool StartProgram(std::string_view program, const std::vector<std::string>& arguments)
{
    return !program.empty() && Launch({Target::Program, std::string(program), arguments});
}

bool HasProgram(std::string_view program)
{
    if (program.empty())
        return false;
    const QString name = ToQt(program);
    // A name with a slash is taken as a path and checked directly, without a search on PATH; a
    // folder fails even if its execute bit is set.
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo file(name);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(name).isEmpty();
}

Hook SetHook(Hook hook)
{
    HookHolder& holder = TheHook();
    std::lock_guard lock(holder.mutex);
    // After the swap the parameter holds the previous hook, which the caller can pass back later
    // to restore it.
    std::swap(holder.hook, hook);
    return hook;
}

}

namespace launcher {

// A program started through a hook has no process, only the hooked flag; one started for real has
// the process object. IsRunning accepts either.
struct KeptProgram::Impl
{
    std::unique_ptr<QProcess> process;
    bool hooked = false;
};

KeptProgram::KeptProgram() : d(std::make_unique<Impl>()) {}

KeptProgram::~KeptProgram()
{
    End();
}

bool KeptProgram::Start(std::string_view program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return false;
    // A running program makes this succeed without a second start, even when another program or
    // other arguments are given.
    if (IsRunning())
        return true;
    if (Hook hook = CurrentHook()) {
        // If the hook refuses, the flag stays false and the next Start asks again.
        d->hooked = hook({Target::Program, std::string(program), arguments});
        return d->hooked;
    }
    QStringList list;
    for (const std::string& argument : arguments)
        list << ToQt(argument);
    d->process = std::make_unique<QProcess>();
    d->process->setProgram(ToQt(program));
    d->process->setArguments(list);
    // The program's output goes to this process's own output channels, so nothing has to read it
    // here.
    d->process->setProcessChannelMode(QProcess::ForwardedChannels);
    d->process->start();
    if (!d->process->waitForStarted(5000)) {
        // Drops the failed process, so the object is again as it was before any start.
        d->process.reset();
        return false;
    }
    return true;
}

bool KeptProgram::IsRunning() const
{
    return d->hooked || (d->process && d->process->state() != QProcess::NotRunning);
}

// Does nothing when no program is kept, so it can be called repeatedly and from the destructor. A
// program that ignores the request to end holds the caller for up to about two seconds, one before
// the kill and one after.
void KeptProgram::End()
{
    // Under a hook, clearing the flag is the whole end: the hook is not told.
    d->hooked = false;
    if (!d->process)
        return;
    if (d->process->state() != QProcess::NotRunning) {
        d->process->terminate();
        if (!d->process->waitForFinished(1000)) {
            d->process->kill();
            d->process->waitForFinished(1000);
        }
    }
    d->process.reset();
}

}
