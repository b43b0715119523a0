// What the browser window and the tree window share about their records: the browser
// object's rights, Ctrl held, the key procedures, and the end script; their designer
// command and their printouts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CBRItem;
class CLaunchpadDoc;
class CRuntimeFrame;
class QPrinter;
class QWidget;
class sFormView;

namespace ui {
class CommandRouter;
class CPrintView;
}

namespace browsers {

// Permission functions of the record commands.
inline constexpr std::uint32_t FunctionInsert = 8;
inline constexpr std::uint32_t FunctionEdit = 9;
inline constexpr std::uint32_t FunctionDelete = 10;
// The keys of the record procedures: F6 edit, F7 insert, F8 delete, F9 view.
inline constexpr std::uint16_t KeyEdit = 117;
inline constexpr std::uint16_t KeyInsert = 118;
inline constexpr std::uint16_t KeyDelete = 119;
inline constexpr std::uint16_t KeyView = 120;
// Results of the end script: done (or none), stopped by the script's -99, failed.
inline constexpr int EndDone = 512;
inline constexpr int EndStopped = 1024;
inline constexpr int EndFailed = 32;

bool CtrlHeld();
// The browser object's right to the function; yes without an item or a permission set.
bool MayUseFunction(const CLaunchpadDoc* document, std::uint32_t function, bool silent);
// Whether the key has a procedure in the view's or the program's hot-key table.
bool HasHotKeyProcedure(sFormView& view, std::uint16_t key);
// Runs the end script with _RESULT 11 (cancel) or 10, the document current meanwhile and
// its table substituted; EndDone, EndStopped or EndFailed (the error reported).
int RunEndScript(const std::string& script, CLaunchpadDoc* document, bool cancel);
// The close notice (0x80EF): 64 for a code other than 256, 256 without an end script;
// else the close procedure, then the script when it asks for it (emptied: it runs once).
int CloseNotice(int code, std::string& endScript, CLaunchpadDoc* document);
// A lookup field waiting on a choice list gets the document, posted (notice code 1).
void PostChoice(QWidget* owner, CLaunchpadDoc* document);
// A choice made: the modal loop ends with -99 after a stopping end script, else 1; a frame
// without a loop is hidden.
void EndChoice(CRuntimeFrame& frame, int end);
// Whether the command's update rule, found along the router's chain, enables it.
bool CommandEnabled(ui::CommandRouter& router, std::uint32_t command);
// The command routed from the event loop, while the view still exists.
void PostRoutedCommand(QWidget& view, std::function<void()> route);

// The designer command (9663): allowed with the designer's function and a browser object.
bool MayOpenInDesigner(const CBRItem* item);
// Opens the object in the designer: with the designer link mode 3 the object's help
// manager, else the object the mode picks (the object itself, its menu or status line).
void OpenInDesigner(const CBRItem* item);

// The view's pages onto a printer set up by the caller (its page range kept); the pages
// printed.
unsigned PrintPages(ui::CPrintView& view, QPrinter& printer);
// The print dialog, then the pages.
void PrintThroughDialog(ui::CPrintView& view, QWidget& parent);
// A modal preview of the pages under the title.
void PrintPreview(ui::CPrintView& view, QWidget& parent, const std::string& title);

}
