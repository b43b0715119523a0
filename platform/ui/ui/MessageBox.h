// The one front end of every message box of the system: the framework's style bits and
// results as numbers, Russian button texts, and a hook through which tests answer boxes.
#pragma once
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// Button sets (the low four bits of a style).
inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr std::uint32_t MB_TYPEMASK = 0xF;
// Icons.
inline constexpr std::uint32_t MB_ICONHAND = 0x10;
inline constexpr std::uint32_t MB_ICONSTOP = 0x10;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30;
inline constexpr std::uint32_t MB_ICONASTERISK = 0x40;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr std::uint32_t MB_USERICON = 0x80;
inline constexpr std::uint32_t MB_ICONMASK = 0xF0;
// Default button.
inline constexpr std::uint32_t MB_DEFBUTTON1 = 0x000;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr std::uint32_t MB_DEFMASK = 0xF00;
// Modality: every box here is modal to the application.
inline constexpr std::uint32_t MB_APPLMODAL = 0x0000;
inline constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr std::uint32_t MB_TASKMODAL = 0x2000;

// Results: the identifier of the button pressed.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;

namespace ui {

enum class MessageIcon { None, Stop, Question, Exclamation, Information, Application };

// The icon of a style's icon bits (MB_USERICON is the application's icon).
MessageIcon IconOfStyle(std::uint32_t style);
// The picture of an icon as message boxes and the system's own message dialogs show it;
// a null pixmap for None, and for Application when the program has no window icon.
QPixmap MessageIconPixmap(MessageIcon icon, const QWidget* widget);

// The caption a box gets when its caller gives none.
inline constexpr const char* DefaultMessageCaption = "Ошибка";

// A box about to be shown, as the hook sees it. Texts are code page 1251.
struct MessageBoxRequest
{
    std::string text;
    std::string caption;           // after the default is applied
    std::uint32_t style = 0;
    MessageIcon icon = MessageIcon::None;
    std::vector<int> buttons;      // the results of the box's buttons, in their order
    int defaultButton = IDOK;
    QWidget* owner = nullptr;
};

// A hook answers a box instead of the user: it returns the result, or nothing to let the
// box be shown for real. One hook at a time; returns the previous one.
using MessageBoxHook = std::function<std::optional<int>(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows a modal box over `owner` (none: over the application) and returns the result
// (IDOK …). A null caption gives DefaultMessageCaption. Unknown button sets give MB_OK;
// a default button beyond the set is the first. Escape and the close box press Cancel,
// a lone OK, No or Abort, whichever the box has.
int MessageBox(QWidget* owner, std::string_view text, const char* caption,
               std::uint32_t style);

// The framework's application message box: the application's name as caption, over the
// main window.
int AppMessageBox(std::string_view text, std::uint32_t style);

}
