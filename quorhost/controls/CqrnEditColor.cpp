// The coloured edit: colours before each paint, accelerator table 341, the clipboard and
// the shortcut keys.
#include "controls/CqrnEditColor.h"

#include "ControlsResources_p.h"
#include "controls/ControlDefinitions.h"

#include <quillset/TextUtilities.h>
#include <ui/CommandIds.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

namespace {

constexpr std::uint16_t VkBack = 0x08;

const std::vector<ui::Accelerator>& EditAccelerators()
{
    static const std::vector<ui::Accelerator> table = [] {
        CSetResourceHandle resources(&controls::Resources());
        std::vector<ui::Accelerator> entries;
        ui::LoadAccelerators(341, entries);
        return entries;
    }();
    return table;
}

}

CqrnEditColor::CqrnEditColor(QWidget* parent)
    : QLineEdit(parent), m_textColor(GetSysColor(COLOR_WINDOWTEXT)),
      m_backColor(GetSysColor(COLOR_WINDOW)), m_accelerators(EditAccelerators())
{
}

CqrnEditColor::~CqrnEditColor() = default;

void CqrnEditColor::SetBackColor(COLORREF color)
{
    m_backColor = color;
    m_colorsApplied = false;
}

void CqrnEditColor::SetTextColor(COLORREF color)
{
    m_textColor = color;
    m_colorsApplied = false;
}

void CqrnEditColor::CtlColor()
{
    if (m_followSettings) {
        const bool system = controls::UseWindowsColors();
        const COLORREF text = system ? GetSysColor(COLOR_WINDOWTEXT)
                                     : controls::ProfileColor(controls::ColorEditText, "8",
                                                              COLOR_WINDOWTEXT);
        COLORREF back;
        if (isEnabled())
            back = system ? GetSysColor(COLOR_WINDOW)
                          : controls::ProfileColor(controls::ColorEditBack, "5", COLOR_WINDOW);
        else
            back = system ? GetSysColor(COLOR_INACTIVEBORDER)
                          : controls::ProfileColor(controls::ColorDisabledBack, "11",
                                                   COLOR_INACTIVEBORDER);
        if (text != m_textColor)
            SetTextColor(text);
        if (back != m_backColor)
            SetBackColor(back);
    }
    ApplyColors();
}

void CqrnEditColor::ApplyColors()
{
    if (m_colorsApplied)
        return;
    m_colorsApplied = true;
    QPalette colors = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, ui::ToQColor(m_backColor));
        colors.setColor(group, QPalette::Text, ui::ToQColor(m_textColor));
    }
    setPalette(colors);
}

void CqrnEditColor::paintEvent(QPaintEvent* event)
{
    CtlColor();
    QLineEdit::paintEvent(event);
}

bool CqrnEditColor::event(QEvent* event)
{
    // The table's keys and the shortcut keys are the edit's, before any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ui::AcceleratorCommand(m_accelerators, *key) != 0) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CqrnEditColor::keyPressEvent(QKeyEvent* event)
{
    if (const std::uint32_t command = ui::AcceleratorCommand(m_accelerators, *event)) {
        OnCommand(command);
        return;
    }
    OnKeyDown(event);
}

void CqrnEditColor::OnKeyDown(QKeyEvent* event)
{
    if (!HandleShortcutKey(*event))
        QLineEdit::keyPressEvent(event);
}

bool CqrnEditColor::OnCommand(std::uint32_t command)
{
    switch (command) {
    case ID_EDIT_COPY:
        Copy();
        return true;
    case ID_EDIT_CUT:
        Cut();
        return true;
    case ID_EDIT_PASTE:
        Paste();
        return true;
    default:
        return false;
    }
}

bool CqrnEditColor::HandleShortcutKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const std::uint16_t key = ui::VirtualKeyOf(event.key(), modifiers);
    if (key == VkBack && (modifiers & Qt::AltModifier)) {
        undo();
        return true;
    }
    if (!(modifiers & Qt::ControlModifier))
        return false;
    switch (key) {
    case 'A':
        selectAll();
        return true;
    case 'C':
        Copy();
        return true;
    case 'X':
        Cut();
        return true;
    case 'Y':
        selectAll();
        Cut();
        return true;
    default:
        return false;
    }
}

void CqrnEditColor::Copy()
{
    const std::string selected = ui::FromQString(selectedText());
    if (!selected.empty())
        SaveTextToClipboard(selected.c_str());
}

void CqrnEditColor::Cut()
{
    Copy();
    if (!isReadOnly() && hasSelectedText())
        insert(QString());
}

void CqrnEditColor::Paste()
{
    std::string text;
    if (!isReadOnly() && ReadTextFromClipboard(text))
        insert(ui::ToQString(text));
}

int CqrnEditColor::CharX(int index) const
{
    // The line edit places its text itself; the caret's rectangle tells where the text
    // stands, measured from the caret's character.
    const QString shown = displayText();
    const QFontMetrics metrics = fontMetrics();
    const int caret = cursorPosition();
    const int caretX = cursorRect().left() + 5;
    return caretX + metrics.horizontalAdvance(shown.left(index))
           - metrics.horizontalAdvance(shown.left(caret));
}

void CqrnEditColor::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The clipboard entries go through the edit's own commands.
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        void (CqrnEditColor::*command)() = nullptr;
        if (name == QStringLiteral("edit-cut"))
            command = &CqrnEditColor::Cut;
        else if (name == QStringLiteral("edit-copy"))
            command = &CqrnEditColor::Copy;
        else if (name == QStringLiteral("edit-paste"))
            command = &CqrnEditColor::Paste;
        if (command) {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        } else if (!OffersPlainEditing()
                   && (name == QStringLiteral("edit-undo") || name == QStringLiteral("edit-redo")
                       || name == QStringLiteral("edit-delete"))) {
            action->setVisible(false);
        }
    }
    menu->exec(event->globalPos());
}
