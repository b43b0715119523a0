// The one front end of every message box of the system: the framework's style bits and
// results as numbers, Russian button texts, and a hook through which tests answer boxes.
#pragma once
#include <ui/MessageBoxStyles.h>

#include <QPixmap>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace ui {

enum class MessageIcon { None, Stop, Question, Exclamation, Information, Application };

// The icon of a style's icon bits (MB_USERICON is the application's icon).
MessageIcon IconOfStyle(std::uint32_t style);
// The picture of an icon as message boxes and the system's own message dialogs show it;
// a null pixmap for None, and for Application when the program has no window icon.
QPixmap MessageIconPixmap(MessageIcon icon, const QWidget* widget);

// The caption a box gets when its caller gives none.
inline constexpr const char* DefaultMessageCaption = "Ошибка";

// The caption of a box that says no error, as the programs title their own: the program's
// name and what the box is, by the style's icon: "QuorStudio: Вопрос" for a question,
// "…: Предупреждение" for a warning, "…: Информация" otherwise.
std::string MessageCaption(std::uint32_t style);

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

// How a box asked for on another thread than the interface thread is shown there: the
// runner runs the work on the interface thread and waits for it; false when it could not
// (the box then answers as Escape). Without a runner the box is shown where it is asked.
using InterfaceThreadRunner = std::function<bool(const std::function<void()>& work)>;
InterfaceThreadRunner SetInterfaceThreadRunner(InterfaceThreadRunner runner);

// Shows a modal box over `owner` (none: over the application) and returns the result
// (IDOK …). A null caption gives DefaultMessageCaption. Unknown button sets give MB_OK;
// a default button beyond the set is the first. Escape and the close box press Cancel,
// else No, else Abort, else the box's one button. Without a QApplication nobody can
// answer: the text goes to standard error with the answer taken, which is Escape's.
int MessageBox(QWidget* owner, std::string_view text, const char* caption,
               std::uint32_t style);

// The framework's application message box: the application's name as caption, over the
// main window; or what the program's front makes of it.
int AppMessageBox(std::string_view text, std::uint32_t style);
// A program's own step before its application message boxes: it is given the text, the
// style and the caption the box would have, and shows the box through `show` with the
// caption it chooses. One front at a time; returns the previous one.
using AppMessageBoxShow = std::function<int(const std::string& caption)>;
using AppMessageBoxFront = std::function<int(std::string_view text, std::uint32_t style,
                                             const std::string& caption,
                                             const AppMessageBoxShow& show)>;
AppMessageBoxFront SetAppMessageBoxFront(AppMessageBoxFront front);

// The window system's sound for a kind of message (MB_ICONASTERISK, MB_ICONEXCLAMATION …),
// as controls give it for a refused key: QApplication::beep, unless a hook takes it.
void MessageBeep(std::uint32_t type);
// One hook at a time (tests count the beeps); returns the previous one.
using BeepHook = std::function<void(std::uint32_t type)>;
BeepHook SetBeepHook(BeepHook hook);

}
