// The process's set of help windows and the requests made of it.
#include "help/HelpViewer.h"

#include "help/ChmFile.h"

#include <folders/Folders.h>
#include <ui/QtText.h>

#include <QPointer>
#include <QTextBrowser>

#include <filesystem>
#include <map>

namespace help {

namespace {

// An address as SplitAddress takes it apart. An empty page asks for the page already shown or, in
// a new window, the file's default page; an empty type still forms a window key of its own.
struct Address
{
    std::string path;
    std::string page;
    std::string type;
};

Address SplitAddress(std::string_view address)
{
    Address parts;
    // The first "::" ends the path, and the last ">" after it starts the type:
    // "a.chm::/html\p.htm>main" gives the path "a.chm", the page "html\p.htm" and the type "main".
    // Without "::", "a.chm>main" gives a path and a type but no page.
    const size_t separator = address.find("::");
    std::string_view rest;
    if (separator == std::string_view::npos) {
        const size_t type = address.rfind('>');
        parts.path = address.substr(0, type);
        if (type != std::string_view::npos)
            parts.type = address.substr(type + 1);
        return parts;
    }
    parts.path = address.substr(0, separator);
    rest = address.substr(separator + 2);
    const size_t type = rest.rfind('>');
    if (type != std::string_view::npos) {
        parts.type = rest.substr(type + 1);
        rest = rest.substr(0, type);
    }
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
        rest.remove_prefix(1);
    parts.page = rest;
    return parts;
}

using WindowKey = std::pair<std::string, std::string>;   // the path, the window type

// Closing a window deletes it but leaves its entry here with a null QPointer, so an entry that is
// found must still be tested before use.
std::map<WindowKey, QPointer<HelpWindow>>& Windows()
{
    static std::map<WindowKey, QPointer<HelpWindow>> windows;
    return windows;
}

LastError& Latest()
{
    static LastError error;
    return error;
}

HelpWindow* Fail(ErrorCode code, std::string description)
{
    Latest() = {code, std::move(description)};
    return nullptr;
}

// The window of the address's file and type, made when there is none; null on failure.
HelpWindow* WindowFor(const Address& address)
{
    // Cleared first, so that after a success GetLastError gives NoError and not an older failure.
    Latest() = {};
    if (address.path.empty())
        return Fail(NoFileName, "Не указан файл помощи.");
    const WindowKey key {address.path, address.type};
    if (const auto found = Windows().find(key); found != Windows().end() && found->second)
        return found->second;
    // With an error_code the file query reports trouble as "not a regular file" instead of
    // throwing.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(folders::ToOsPath(address.path), failure))
        return Fail(FileNotFound, "Файл помощи \"" + address.path + "\" не найден.");
    auto file = std::make_unique<ChmFile>();
    if (!file->Open(address.path))
        return Fail(NotHelpFile, "Файл \"" + address.path + "\" не является файлом помощи.");
    auto* window = new HelpWindow(std::move(file), address.path);
    // This also replaces the null entry that a closed window left under the same key.
    Windows()[key] = window;
    window->show();
    return window;
}

HelpWindow* ShowAddress(const Address& address, Pane pane)
{
    HelpWindow* window = WindowFor(address);
    if (!window)
        return nullptr;
    window->ShowPane(pane);
    // A window asked again without a page keeps the page it shows.
    if (!address.page.empty() || window->Browser()->source().isEmpty())
        window->ShowPage(address.page);
    window->raise();
    window->activateWindow();
    return window;
}

}

HelpWindow* Display(std::string_view address, Pane pane)
{
    return ShowAddress(SplitAddress(address), pane);
}

HelpWindow* DisplayIndex(std::string_view address, std::string_view keyword)
{
    // The address's page is shown first; ShowIndex may then replace it with the page of a keyword
    // that matches exactly.
    HelpWindow* window = ShowAddress(SplitAddress(address), Pane::Index);
    if (window)
        window->ShowIndex(keyword);
    return window;
}

HelpWindow* DisplaySearch(std::string_view address, std::string_view query, bool run)
{
    HelpWindow* window = ShowAddress(SplitAddress(address), Pane::Search);
    if (window)
        window->ShowSearch(query, run);
    return window;
}

HelpWindow* FindWindow(std::string_view path, std::string_view type)
{
    const auto found = Windows().find({std::string(path), std::string(type)});
    return found != Windows().end() ? found->second.data() : nullptr;
}

void CloseAll()
{
    for (auto& [key, window] : Windows()) {
        // Deleting a window nulls its QPointer but removes nothing from the map, so the loop can
        // go on; the entries are dropped together afterwards.
        if (window)
            delete window.data();
    }
    Windows().clear();
}

LastError GetLastError()
{
    return Latest();
}

bool TrackNavigation(std::string_view path, NavigationReport report, std::string_view type)
{
    HelpWindow* window = FindWindow(path, type);
    if (!window)
        return false;
    // Every connection of this window's Navigated signal is dropped, so a new report replaces the
    // former one instead of being called beside it.
    QObject::disconnect(window, &HelpWindow::Navigated, nullptr, nullptr);
    if (report) {
        QObject::connect(window, &HelpWindow::Navigated, window,
                         [report](const QString& address) { report(ui::FromQString(address)); });
    }
    return true;
}

}
