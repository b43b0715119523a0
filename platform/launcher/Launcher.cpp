// Requests to the desktop through QDesktopServices and QProcess, or to the hook in place.
#include "launcher/Launcher.h"

#include <text/Cp1251.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace launcher {
namespace {

struct HookHolder
{
    std::mutex mutex;
    Hook hook;
};

HookHolder& TheHook()
{
    static HookHolder holder;
    return holder;
}

QString ToQt(std::string_view cp1251)
{
    return QString::fromStdString(text::Cp1251ToUtf8(cp1251));
}

bool Desktop(const Request& request)
{
    switch (request.target) {
    case Target::File:
        // The desktop's services live in the GUI application; without one nothing opens.
        return QGuiApplication::instance()
               && QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(request.what)));
    case Target::Address: {
        const QUrl address(ToQt(request.what), QUrl::StrictMode);
        return QGuiApplication::instance() && address.isValid()
               && QDesktopServices::openUrl(address);
    }
    case Target::Program: {
        QStringList arguments;
        for (const std::string& argument : request.arguments)
            arguments << ToQt(argument);
        return QProcess::startDetached(ToQt(request.what), arguments);
    }
    }
    return false;
}

bool Launch(Request request)
{
    Hook hook;
    {
        HookHolder& holder = TheHook();
        std::lock_guard lock(holder.mutex);
        hook = holder.hook;
    }
    return hook ? hook(request) : Desktop(request);
}

}

bool OpenFile(std::string_view path)
{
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

Hook SetHook(Hook hook)
{
    HookHolder& holder = TheHook();
    std::lock_guard lock(holder.mutex);
    std::swap(holder.hook, hook);
    return hook;
}

}
