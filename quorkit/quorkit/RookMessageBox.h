// The message box of the system's programs: short texts in the front end's box, long
// ones in the library's own scrolling dialog (CMessageDlg).
#pragma once
#include <string>
#include <string_view>

class QWidget;

// Shows `text` and returns the pressed button's number (IDOK …). `kind` chooses icon and
// default caption (0 none, 1 stop, 2 question, 3 exclamation, 4 information, 5 the
// application's icon); `buttons` holds the button set in its low byte and the default
// button in its high byte. A null parent means the main window; caption and help may be
// null. Backslash escapes are expanded only with `expandEscapes`, for texts written in
// scripts: other texts (driver errors, paths) are shown as they are.
int RookMessageBox(const char* text, unsigned char kind, unsigned short buttons,
                   const char* caption, QWidget* parent, const char* help,
                   bool expandEscapes = false);

namespace quorkit {

// Texts longer than this go to the own dialog.
inline constexpr std::size_t LongMessageLength = 1024;

// Expands the escapes of a script's text: \" \' \\, \n and \r (both CR LF), \t, and
// numbers (\65, \x41, \0b hexadecimal when a letter appears); a number 0 ends the text.
std::string ExpandEscapes(std::string_view text);

}
