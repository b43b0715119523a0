// The requests the system makes of its help viewer: show a page of a help file with a
// pane, the index at a keyword, the search with a query, close every window, the last
// error, and navigation reports. One set of windows exists per process, one window per
// help file and window type.
#pragma once
#include <help/HelpWindow.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace help {

// An address is "<path>::/<page>[>type]" (code page 1251): the help file's path, the page
// inside it ("/" or "\" between folders; none: the file's default page) and the window
// type (none: the default window). Each request gives the window, or null with the last
// error set.
HelpWindow* Display(std::string_view address, Pane pane = Pane::None);
HelpWindow* DisplayIndex(std::string_view address, std::string_view keyword);
HelpWindow* DisplaySearch(std::string_view address, std::string_view query, bool run);
// The window open on the file's path with that type, or null.
HelpWindow* FindWindow(std::string_view path, std::string_view type = {});
void CloseAll();

enum ErrorCode : int32_t {
    NoError = 0,
    FileNotFound = 1,   // no file at the path
    NotHelpFile = 2,    // the file is no compiled help file
    NoFileName = 3,     // the address names no file
};

// The outcome of the latest request; the description is code page 1251.
struct LastError
{
    int32_t code = NoError;
    std::string description;
};
LastError GetLastError();

// After each page the file's window shows, report(address) with "<path>::/<page>", the
// page in the "\" form of stored links. False when no window shows the file; null
// report: reports end.
using NavigationReport = std::function<void(const std::string& address)>;
bool TrackNavigation(std::string_view path, NavigationReport report, std::string_view type = {});

}
