// Pieces the form editor's classes share inside the library.
#pragma once
#include <string>

class QWidget;

namespace quillset {

// The width of the tracker border around items and of the gap around the form: the
// system profile's "oleinplaceborderwidth" of section "windows", read once (default 4).
int FormHandleSize();

// Shows the two texts in panes 18400 and 18402 of the first status bar (id 0xE801) below
// `start` or one of its parents that has both panes.
void ShowFormStatus(QWidget* start, const std::string& position, const std::string& size);

}
