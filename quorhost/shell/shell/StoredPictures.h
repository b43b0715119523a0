// The runtime's stored pictures for its forms, browsers and menus: pictures named in a list,
// read once a run through the application's picture map; and the folder picker of scripts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CDatabaseEx;
class sBitmap;

// The pictures of the comma-separated names, of that developer, read on the application's
// thread connection: blanks and "!" before a name are not part of it, empty names are
// skipped. With `cache` the application's picture map (CLaunchpadApp::s_bitmaps, by
// lower-cased name) answers first, keeps each picture read and remembers a name the store
// did not have, so that nothing is asked twice; without it the caller owns what it gets.
// Every picture found goes to `list` (when given) in the names' order; the first one is
// returned, null when none was found, the names are empty or the developer id is blank.
sBitmap* LoadBitmapFromDB(const char* names, std::vector<sBitmap*>* list, bool cache,
                          const char* developerId);

// The folder picker of a script's call "title, initial folder, flags" (flags decimal or
// hexadecimal, 0 meaning 5), owned by the main window: the folder chosen becomes the
// result text, which a cancel leaves as it was. Always 0; the connection is not read.
extern "C" std::int32_t pathdlg(CDatabaseEx* connection, char* text, std::string* result);
