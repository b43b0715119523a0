// The form's keys before its fields see them: Alt with a label's hot letter, Enter by the
// kind of the focused widget, and the tool tips of the form's controls; the edit commands
// through the focused edit.
#include "forms/sDialog.h"

#include "forms/sFormTabCtrl.h"

#include <controls/ControlDefinitions.h>
#include <controls/sStaticText.h>
#include <frame/CChildFrame.h>
#include <interpreter/sUtil.h>
#include <shell/CLaunchpadApp.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolTip>

namespace {

// A tip keeps this many characters.
constexpr int TipLength = 79;

// The widgets that take Enter as a line break (several lines), or as their own key.
bool TakesEnter(const QWidget* widget)
{
    if (qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget))
        return true;
    // A web view's own widgets take their keys.
    for (const QWidget* up = widget; up; up = up->parentWidget())
        if (up->inherits("QWebEngineView") || up->inherits("QTextBrowser"))
            return true;
    return false;
}

bool IsFormCommandButton(int id)
{
    return (id >= sDialog::IdInsert && id <= sDialog::IdClose) || id == sDialog::IdOk
           || id == sDialog::IdCancel;
}

// The characters a key with Alt stands for: the runtime's own map of its key (the Russian
// layout), the key's own character, then what the keyboard typed; each upper-cased in the
// form's code page.
std::vector<char> HotLetters(const QKeyEvent& key)
{
    std::vector<char> letters;
    const std::uint16_t virtualKey =
        ui::VirtualKeyOf(key.key(), key.modifiers() & ~Qt::AltModifier);
    if (virtualKey > 32)
        if (const std::uint32_t mapped = CLaunchpadApp::sMapVirtualKey(virtualKey, 2))
            letters.push_back(sUtil::ToUpper(static_cast<char>(mapped)));
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        letters.push_back(static_cast<char>(virtualKey));
    const std::string typed = ui::FromQString(key.text());
    if (typed.size() == 1)
        letters.push_back(sUtil::ToUpper(typed[0]));
    return letters;
}

}

bool sDialog::FocusByHotLetter(const QKeyEvent& key, bool focus)
{
    for (const char letter : HotLetters(key))
        for (const auto& link : m_links) {
            auto* label = link ? dynamic_cast<sStaticText*>(link->m_label.data()) : nullptr;
            if (!label || !link->m_control || !label->isVisible())
                continue;
            if (label->OnUserMsg(controls::CodeHotLetter, static_cast<unsigned char>(letter))
                != controls::CodeHotLetter)
                continue;
            if (focus)
                link->m_control->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    return false;
}

bool sDialog::FilterFormEvent(QWidget* widget, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::ToolTip)
        return false;
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    if (type == QEvent::ToolTip)
        return ShowToolTip(*widget, static_cast<QHelpEvent&>(*event));
    auto& key = static_cast<QKeyEvent&>(*event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && key.key() > Qt::Key_Space
        && key.key() < Qt::Key_Escape) {
        const bool press = type == QEvent::KeyPress;
        if (FocusByHotLetter(key, press)) {
            // Before the menus' shortcuts: the key comes back as a press.
            key.accept();
            return true;
        }
        if (!press)
            return false;
        if (auto* tabs = findChild<forms::sFormTabCtrl*>()) {
            for (const char letter : HotLetters(key))
                if (tabs->SelectByHotLetter(letter))
                    return true;
        } else if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame())) {
            if (frame->PressHotButton(&key))
                return true;
        }
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        || (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return true;
    if (s_global_options & StepByEnter) {
        focusNextChild();
        return true;
    }
    if (TakesEnter(focus))
        return false;
    // A focused command button of the form is its own command; other buttons take Enter
    // as nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
        if (qobject_cast<QPushButton*>(button) && IsFormCommandButton(ui::DialogItemId(*button))
            && button->isEnabled())
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    if (!m_defaultButton)
        return false;
    if (QPushButton* button = Button(m_defaultButton); button && button->isEnabled()) {
        // The focus leaves the line first, so that its value is checked as on a click.
        button->setFocus(Qt::OtherFocusReason);
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }
    return true;
}

bool sDialog::ShowToolTip(QWidget& widget, const QHelpEvent& help)
{
    // The form's text for the control; a control without one shows its own text.
    QString tip = widget.toolTip();
    if (tip.isEmpty()) {
        if (auto* button = qobject_cast<QAbstractButton*>(&widget))
            tip = button->text().remove(QLatin1Char('&'));
        else if (auto* line = qobject_cast<QLineEdit*>(&widget); line && line->echoMode() == QLineEdit::Normal)
            tip = line->text();
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help.globalPos(), tip.left(TipLength), &widget);
    return true;
}

bool sDialog::OnEditCommand(std::uint32_t command)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return command == EditCopy || command == EditCut || command == EditPaste
               || command == EditUndo;
    const auto run = [command](auto* edit) {
        switch (command) {
        case EditCopy:
            edit->copy();
            return true;
        case EditCut:
            edit->cut();
            return true;
        case EditPaste:
            edit->paste();
            return true;
        case EditUndo:
            edit->undo();
            return true;
        default:
            return false;
        }
    };
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return run(line);
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus))
        return run(text);
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return run(text);
    return command == EditCopy || command == EditCut || command == EditPaste
           || command == EditUndo;
}
