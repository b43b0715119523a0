// Texts handed to the desktop: put on the clipboard, or dragged (the drag puts the text on
// the clipboard too). The object tree's script commands and drags use them, and so may any
// list or tree of the system.
#pragma once

class QObject;

// The text (code page 1251) as plain text on the clipboard; a null text changes nothing.
void _CopyToClipboard(const char* text);
// The same, then a drag of the text with the copy action only, from `source` (null: the
// application); it returns when the drag ends.
void _CopyTextToDragObj(const char* text, QObject* source = nullptr);
