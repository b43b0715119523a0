// The entry points of the scanner plug-in, looked up by name by the loader (with
// PreCloseDLL of the plug-in contract, which stops every channel).
#pragma once
#include <quorstores/PlugInContract.h>

extern "C" {

// Runs one command of the text (fields separated by commas, trimmed, the word in any
// letter case): "START,<procedure>,<channel>" hands each block read on the channel to the
// runtime for the procedure, "KEYBOARD,<channel>" types each block into the program's
// focused window, "DROP,<channel>" stops one channel and "DROP" all. 0 on success, -1
// for a malformed command, a procedure name of anything but letters, digits, "_" and
// ".", a channel already started, or a thread that cannot be started. Of the other
// values only the text is used.
std::int32_t initscanner(CDatabaseEx* database, char* text, std::string* result,
                         QWidget* parent, PlugInValueCallback callback);

}
