// Message boxes on QMessageBox, with the framework's button sets, icons and results.
#include "ui/MessageBox.h"

#include "ui/MainWindow.h"
#include "ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QThread>

#include <text/Cp1251.h>

#include <cstdio>
#include <utility>

namespace ui {
namespace {

// Turns a style word into a modal Qt box and gives back the framework's number for the pressed
// button. The type bits pick a list of button records, and that list drives the default button,
// the Escape answer, the request given to the hook and the translation of the click back to a
// result. A call may be moved to the application's thread, then answered by the hook, then
// answered on standard error when there is no QApplication; otherwise the QMessageBox is shown.
// Hooks, runner and front live in function-local statics, and their setters return the previous
// value so that a caller can put it back.
struct ButtonKind
{
    QMessageBox::StandardButton button;
    int result;
    const char16_t* text;
};

constexpr ButtonKind ButtonOk{QMessageBox::Ok, IDOK, u"OK"};
constexpr ButtonKind ButtonCancel{QMessageBox::Cancel, IDCANCEL, u"Отмена"};
constexpr ButtonKind ButtonAbort{QMessageBox::Abort, IDABORT, u"Прервать"};
constexpr ButtonKind ButtonRetry{QMessageBox::Retry, IDRETRY, u"Повторить"};
constexpr ButtonKind ButtonIgnore{QMessageBox::Ignore, IDIGNORE, u"Пропустить"};
constexpr ButtonKind ButtonYes{QMessageBox::Yes, IDYES, u"Да"};
constexpr ButtonKind ButtonNo{QMessageBox::No, IDNO, u"Нет"};

// The buttons of a style's set, in the order the framework numbers them for the
// default-button bits.
std::vector<ButtonKind> ButtonsOfStyle(std::uint32_t style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ButtonOk, ButtonCancel};
    case MB_ABORTRETRYIGNORE: return {ButtonAbort, ButtonRetry, ButtonIgnore};
    case MB_YESNOCANCEL: return {ButtonYes, ButtonNo, ButtonCancel};
    case MB_YESNO: return {ButtonYes, ButtonNo};
    case MB_RETRYCANCEL: return {ButtonRetry, ButtonCancel};
    default: return {ButtonOk};
    }
}

std::size_t DefaultIndex(std::uint32_t style, std::size_t buttonCount)
{
    std::size_t index = 0;
    switch (style & MB_DEFMASK) {
    case MB_DEFBUTTON2: index = 1; break;
    case MB_DEFBUTTON3: index = 2; break;
    default: break;
    }
    // An index past the set falls back to the first button: MB_YESNO with MB_DEFBUTTON3 gives 2,
    // which is not below 2, so Yes becomes the default. Callers can therefore index the list
    // without a check of their own.
    return index < buttonCount ? index : 0;
}

// The button that Escape and the close box press: Cancel, else No, else Abort, else the
// box's one button.
const ButtonKind& EscapeButton(const std::vector<ButtonKind>& buttons)
{
    // The outer loop runs over the results, so preference beats position: in Yes/No/Cancel the
    // answer is Cancel although No stands earlier. A lone OK matches none of the three and is
    // taken by front(). The reference points into the caller's vector, which has to outlive it.
    for (int wanted : {IDCANCEL, IDNO, IDABORT})
        for (const ButtonKind& kind : buttons)
            if (kind.result == wanted)
                return kind;
    return buttons.front();
}

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

BeepHook& TheBeepHook()
{
    static BeepHook hook;
    return hook;
}

}

MessageIcon IconOfStyle(std::uint32_t style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP: return MessageIcon::Stop;
    case MB_ICONQUESTION: return MessageIcon::Question;
    case MB_ICONEXCLAMATION: return MessageIcon::Exclamation;
    case MB_ICONINFORMATION: return MessageIcon::Information;
    case MB_USERICON: return MessageIcon::Application;
    default: return MessageIcon::None;
    }
}

std::string MessageCaption(std::uint32_t style)
{
    const char* what = "Информация";
    switch (IconOfStyle(style)) {
    case MessageIcon::Question: what = "Вопрос"; break;
    case MessageIcon::Exclamation: what = "Предупреждение"; break;
    default: break;
    }
    // Without an application object the name stays empty and the caption is the bare word. With a
    // program named Editor a question style gives "Editor: Вопрос"; a stop icon or no icon keeps
    // the information word.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationName()
                                                          : QString();
    return program.isEmpty() ? std::string(what) : FromQString(program) + ": " + what;
}

QPixmap MessageIconPixmap(MessageIcon icon, const QWidget* widget)
{
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, widget);
    QIcon picture;
    switch (icon) {
    case MessageIcon::None: return {};
    case MessageIcon::Stop:
        picture = style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, widget);
        break;
    case MessageIcon::Question:
        picture = style->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, widget);
        break;
    case MessageIcon::Exclamation:
        picture = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget);
        break;
    case MessageIcon::Information:
        picture = style->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, widget);
        break;
    case MessageIcon::Application: picture = QApplication::windowIcon(); break;
    }
    // An application without a window icon ends here with a null pixmap, the same result as
    // MessageIcon::None.
    return picture.isNull() ? QPixmap() : picture.pixmap(size, size);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

namespace {

InterfaceThreadRunner& TheRunner()
{
    static InterfaceThreadRunner runner;
    return runner;
}

}

// The runner has to finish the function it is given before it returns true, because that function
// writes to local variables of the waiting MessageBox call. False means the function was not run.
InterfaceThreadRunner SetInterfaceThreadRunner(InterfaceThreadRunner runner)
{
    return std::exchange(TheRunner(), std::move(runner));
}

int MessageBox(QWidget* owner, std::string_view text, const char* caption,
               std::uint32_t style)
{
    const std::vector<ButtonKind> kinds = ButtonsOfStyle(style);
    // A box belongs to the interface thread: another thread's is shown there.
    QCoreApplication* application = QCoreApplication::instance();
    // The nested call made on the application's thread fails this test, so there is one hop and no
    // further recursion. Without an application or a runner the call simply goes on in the calling
    // thread.
    if (application && QThread::currentThread() != application->thread() && TheRunner()) {
        const std::string copied(text);
        // The null caption is remembered apart from the empty one: the nested call replaces null
        // with the default caption but shows an empty caption as it is.
        const std::string copiedCaption = caption ? caption : "";
        int result = EscapeButton(kinds).result;
        if (!TheRunner()([&] {
                result = MessageBox(owner, copied, caption ? copiedCaption.c_str() : nullptr,
                                    style);
            }))
            return EscapeButton(kinds).result;
        return result;
    }
    MessageBoxRequest request;
    request.text = std::string(text);
    request.caption = caption ? caption : DefaultMessageCaption;
    request.style = style;
    request.icon = IconOfStyle(style);
    for (const ButtonKind& kind : kinds)
        request.buttons.push_back(kind.result);
    request.defaultButton = kinds[DefaultIndex(style, kinds.size())].result;
    request.owner = owner;
    // The hook is asked after the thread hop and before the check for a QApplication, so it can
    // also answer in a program without windows. An empty optional lets the box appear as usual.
    if (Hook())
        if (const std::optional<int> answer = Hook()(request))
            return *answer;
    // A program without windows (a batch run, a tool) cannot ask: it reports the text on
    // standard error and answers as Escape would, never "Yes" to a question nobody saw.
    const ButtonKind& escape = EscapeButton(kinds);
    // The cast gives null both when there is no application and when it is a plain
    // QCoreApplication, so both cases take the console path.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const std::string report = request.caption + ": " + request.text
                                   + "\n(окно не показано; ответ: «"
                                   + FromQString(QString::fromUtf16(escape.text)) + "»)\n";
        // The report is converted to UTF-8 in one go, so each part joined to it has to be in code
        // page 1251; that is why the UTF-16 button label passes through FromQString.
        std::fputs(text::Cp1251ToUtf8(report).c_str(), stderr);
        std::fflush(stderr);
        return escape.result;
    }

    QMessageBox box(owner);
    box.setWindowTitle(ToQString(request.caption));
    box.setText(ToDisplayText(request.text));
    // Plain text keeps Qt from reading angle brackets in a message as markup.
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case MessageIcon::None: break;
    case MessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Application:
        // QMessageBox has no standard icon for the program itself, so this one is set as a pixmap.
        box.setIconPixmap(MessageIconPixmap(request.icon, &box));
        break;
    }
    const int escapeResult = escape.result;
    for (const ButtonKind& kind : kinds) {
        QPushButton* button = box.addButton(kind.button);
        button->setText(QString::fromUtf16(kind.text));
        // One button can take both roles: a lone OK is the default and the Escape button.
        if (kind.result == request.defaultButton)
            box.setDefaultButton(button);
        if (kind.result == escapeResult)
            box.setEscapeButton(button);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return escapeResult;
    // The click is mapped back through the same records that made the buttons, for example
    // QMessageBox::Retry to IDRETRY.
    const QMessageBox::StandardButton pressed = box.standardButton(clicked);
    for (const ButtonKind& kind : kinds)
        if (kind.button == pressed)
            return kind.result;
    return escapeResult;
}

namespace {

AppMessageBoxFront& Front()
{
    static AppMessageBoxFront front;
    return front;
}

}

AppMessageBoxFront SetAppMessageBoxFront(AppMessageBoxFront front)
{
    return std::exchange(Front(), std::move(front));
}

int AppMessageBox(std::string_view text, std::uint32_t style)
{
    const std::string caption = FromQString(QGuiApplication::applicationDisplayName());
    // The lambda holds only a view of the text, so a front has to call it before AppMessageBox
    // returns. The front may pass another caption, or answer without calling it and so show no
    // box.
    const AppMessageBoxShow show = [text, style](const std::string& shownCaption) {
        return MessageBox(MainWindow(), text, shownCaption.c_str(), style);
    };
    if (Front())
        return Front()(text, style, caption, show);
    return show(caption);
}

void MessageBeep(std::uint32_t type)
{
    // A hook replaces the sound entirely, and it alone receives the type; QApplication::beep()
    // takes none.
    if (TheBeepHook())
        TheBeepHook()(type);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

BeepHook SetBeepHook(BeepHook hook)
{
    return std::exchange(TheBeepHook(), std::move(hook));
}

}
