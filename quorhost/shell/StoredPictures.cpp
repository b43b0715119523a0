// The runtime's picture lists over the picture store, and the folder picker of scripts.
#include "shell/StoredPictures.h"

#include "shell/CLaunchpadApp.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <quorkit/CBrowseForFolder.h>
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>
#include <text/CaseRules.h>
#include <ui/MainWindow.h>

#include <memory>
#include <mutex>
#include <string_view>

// Loads pictures by a comma-separated list of names, and lets scripts ask the user for a folder.
// LoadBitmapFromDB looks each name up in this shared map when caching is on, and otherwise, or on
// a miss, reads it through a database connection. The map is used under the SharedState lock,
// which is released while the database is read. pathdlg is independent of the map: it parses its
// text, runs the picker and passes the choice back.
CMapStrToPtrSBitmapEx CLaunchpadApp::s_bitmaps;

namespace {

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}

// Returns the first picture found, which need not belong to the first name, and appends each one
// found to `list` if given. Pictures loaded with `cache` stay in the shared map, so the caller
// must not delete them.
sBitmap* LoadBitmapFromDB(const char* names, std::vector<sBitmap*>* list, bool cache,
                          const char* developerId)
{
    if (!names || !*names || Trimmed(developerId ? developerId : "").empty())
        return nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    sSqlManager* connection = nullptr;
    // The thread's own connection is preferred to the resource connection; with neither, only
    // cached pictures can be found.
    if (app)
        connection = app->GetThreadConnect() ? app->GetThreadConnect() : app->GetResourceConnect();
    sBitmap* first = nullptr;
    std::vector<std::unique_ptr<sBitmap>> owned;
    const std::string_view all(names);
    std::size_t start = 0;
    // `start` ends one past the size, so a trailing comma yields one more, empty name, which is
    // skipped.
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string_view::npos)
            comma = all.size();
        const std::string name = text::ToLower(all.substr(start, comma - start));
        start = comma + 1;
        if (Trimmed(name).empty())
            continue;
        sBitmap* picture = nullptr;
        bool cached = false;
        if (cache) {
            std::lock_guard lock(CLaunchpadApp::SharedState());
            cached = CLaunchpadApp::s_bitmaps.Lookup(name, picture);
        }
        if (!cached && connection) {
            // Leading blanks and exclamation marks are dropped for the database but stay in the
            // cache key: "!Logo" is cached as "!logo" and read as "logo".
            const std::size_t begin = name.find_first_not_of(" !");
            const std::string stored = begin == std::string::npos ? std::string() : name.substr(begin);
            picture = stored.empty() ? nullptr
                                     : ::LoadBitmapFromDB(connection, stored.c_str(), "",
                                                          developerId);
            if (cache) {
                std::lock_guard lock(CLaunchpadApp::SharedState());
                // A failed load is stored as null too, so the name is remembered as having no
                // picture.
                CLaunchpadApp::s_bitmaps.ReplaceAt(name, picture);
            } else if (picture) {
                owned.emplace_back(picture);
            }
        }
        if (!picture)
            continue;
        if (list)
            list->push_back(picture);
        if (!first)
            first = picture;
    }
    // Without the cache the caller owns what it gets: what it cannot get goes.
    for (std::unique_ptr<sBitmap>& picture : owned)
        if (list || picture.get() == first)
            (void)picture.release();
    return first;
}

// The text holds title, initial folder and flags, separated by commas. The return value is 0 even
// when the user cancels; `result` is then left as it was.
extern "C" std::int32_t pathdlg(CDatabaseEx*, char* text, std::string* result)
{
    // Parsing works on a copy, which must outlive the pointers into it.
    std::string call = text ? text : "";
    char* at = call.data();
    char* folder = sUtil::NextChr(at, ',', 1);
    char* flagsText = sUtil::NextChr(folder, ',', 1);
    const std::string title = sUtil::delStrAsterisk(sUtil::delBlankEnter(at), false);
    const std::string initial = sUtil::delStrAsterisk(sUtil::delBlankEnter(folder), false);
    std::uint32_t flags = static_cast<std::uint32_t>(sUtil::Str2Long(sUtil::delBlankEnter(flagsText)));
    if (flags == 0)
        flags = 5;
    CSBDestination picker(ui::MainWindow(), title);
    picker.SetFlags(flags);
    if (!initial.empty())
        picker.SetInitialSelection(initial);
    if (picker.SelectFolder() && result)
        *result = picker.GetSelectedFolder();
    return 0;
}
