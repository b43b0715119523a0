// Unicode-safe edit and combo boxes.
#include "quillset/UnicodeControls.h"

#include "QuillsetResources_p.h"
#include "quillset/TextUtilities.h"

#include <ui/AcceleratorFlags.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>

CEditUnicode::CEditUnicode(QWidget* parent) : QLineEdit(parent)
{
    CSetResourceHandle resources(&quillset::Resources());
    ui::LoadAccelerators(2008, m_accel);
}

CEditUnicode::~CEditUnicode() = default;

bool CEditUnicode::GetSelectedText(std::string& selected) const
{
    if (!hasSelectedText() || text().isEmpty())
        return false;
    selected = ui::FromQString(selectedText());
    return true;
}

void CEditUnicode::OnEditCopy()
{
    std::string selected;
    if (GetSelectedText(selected))
        SaveTextToClipboard(selected.c_str());
}

void CEditUnicode::OnEditCut()
{
    if (isReadOnly() || !isEnabled() || !hasSelectedText())
        return;
    OnEditCopy();
    insert(QString());
}

void CEditUnicode::OnEditPaste()
{
    std::string pasted;
    if (isReadOnly() || !isEnabled() || !ReadTextFromClipboard(pasted))
        return;
    insert(ui::ToQString(pasted));
}

bool CEditUnicode::IsCommandEnabled(std::uint32_t id) const
{
    const bool writable = !isReadOnly() && isEnabled();
    switch (id) {
    case SelectAllCommand:
        return true;
    case CopyCommand:
        return hasSelectedText();
    case CutCommand:
        return writable && hasSelectedText();
    case PasteCommand: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return writable && (quillset::HasFormat(data, CF_UNICODETEXT)
                            || quillset::HasFormat(data, CF_TEXT));
    }
    case UndoCommand:
        return isUndoAvailable();
    default:
        return false;
    }
}

bool CEditUnicode::OnCommand(std::uint32_t id)
{
    switch (id) {
    case SelectAllCommand:
        selectAll();
        return true;
    case CopyCommand:
        OnEditCopy();
        return true;
    case CutCommand:
        OnEditCut();
        return true;
    case PasteCommand:
        OnEditPaste();
        return true;
    case UndoCommand:
        undo();
        return true;
    default:
        return false;
    }
}

void CEditUnicode::keyPressEvent(QKeyEvent* event)
{
    std::uint8_t flags = FVIRTKEY;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= FCONTROL;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= FSHIFT;
    if (event->modifiers() & Qt::AltModifier)
        flags |= FALT;
    const std::uint16_t key = ui::VirtualKeyOf(event->key(), event->modifiers());
    for (const ui::Accelerator& entry : m_accel)
        if (key && entry.key == key && entry.flags == flags && OnCommand(entry.command)) {
            event->accept();
            return;
        }
    QLineEdit::keyPressEvent(event);
}

void CEditUnicode::contextMenuEvent(QContextMenuEvent* event)
{
    struct Item { std::uint32_t id; const char16_t* text; };
    static constexpr Item Items[] = {
        {UndoCommand, u"&Отменить\tCtrl+Z"}, {0, nullptr},
        {CutCommand, u"&Вырезать\tCtrl+X"}, {CopyCommand, u"&Копировать\tCtrl+C"},
        {PasteCommand, u"Вс&тавить\tCtrl+V"}, {0, nullptr},
        {SelectAllCommand, u"Выделить &все\tCtrl+A"},
    };
    QMenu menu(this);
    for (const Item& item : Items) {
        if (!item.id) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf16(item.text));
        action->setEnabled(IsCommandEnabled(item.id));
        connect(action, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
    }
    menu.exec(event->globalPos());
}

CComboBoxUnicode::CComboBoxUnicode(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    SubclassControls();
}

CComboBoxUnicode::~CComboBoxUnicode() = default;

CEditUnicode* CComboBoxUnicode::SubclassControls()
{
    m_edit = Subclass(*this);
    return m_edit;
}

CEditUnicode* CComboBoxUnicode::Subclass(QComboBox& box)
{
    if (!box.isEditable())
        return nullptr;
    if (auto* edit = dynamic_cast<CEditUnicode*>(box.lineEdit()))
        return edit;
    auto* edit = new CEditUnicode(&box);
    box.setLineEdit(edit);
    return edit;
}

CComboBoxExUnicode::~CComboBoxExUnicode() = default;

void SetCBoxDroppedWidth(QComboBox& box)
{
    const QFontMetrics metrics(box.font());
    int needed = 0;
    for (int i = 0; i < box.count(); ++i)
        needed = std::max(needed, metrics.horizontalAdvance(box.itemText(i))
                                      + metrics.averageCharWidth());
    needed += box.style()->pixelMetric(QStyle::PM_ScrollBarExtent)
              + 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (needed > box.width())
        box.view()->setMinimumWidth(needed);
}
