// The edit commands of the library's edits over QLineEdit and QClipboard.
#include "EditCommands_p.h"

#include "QuorCoreResources_p.h"

#include <ui/CommandIds.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>


namespace quorcore {
namespace {

constexpr std::uint32_t EditAccelerators = 2008;

}

bool CopyTextToClipboard(const char* text)
{
    if (!text)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setText(ui::ToQString(text));
    // The clipboard takes ownership of the data object, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

bool ReadClipboardText(std::string& text)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard may have no data object at all, so both pointers are tested before the text is
    // asked for.
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return false;
    text = ui::FromQString(data->text());
    return true;
}

bool ClipboardOffersText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

EditCommands::EditCommands(QLineEdit& edit) : m_edit(edit), m_router(edit)
{
    {
        // The inner block ends the life of this object right after the table is loaded, before the
        // handlers are registered.
        CSetResourceHandle resources(&Resources());
        ui::LoadAccelerators(EditAccelerators, m_accelerators);
    }
    // The handlers below hold this closure by value and, through it, a pointer to this object;
    // that is one reason why the class must not be copied.
    const auto editable = [this] { return !m_edit.isReadOnly() && m_edit.isEnabled(); };
    m_router.OnCommand(ID_EDIT_COPY, [this] { Copy(); });
    m_router.OnUpdate(ID_EDIT_COPY,
                      [this](CCmdUI& command) { command.Enable(m_edit.hasSelectedText()); });
    m_router.OnCommand(ID_EDIT_CUT, [this] { Cut(); });
    m_router.OnUpdate(ID_EDIT_CUT, [this, editable](CCmdUI& command) {
        command.Enable(editable() && m_edit.hasSelectedText());
    });
    m_router.OnCommand(ID_EDIT_PASTE, [this] { Paste(); });
    m_router.OnUpdate(ID_EDIT_PASTE, [editable](CCmdUI& command) {
        command.Enable(editable() && ClipboardOffersText());
    });
    m_router.OnCommand(ID_EDIT_UNDO, [this] { m_edit.undo(); });
    m_router.OnUpdate(ID_EDIT_UNDO,
                      [this](CCmdUI& command) { command.Enable(m_edit.isUndoAvailable()); });
    m_router.OnCommand(ID_EDIT_SELECT_ALL, [this] { SelectAll(); });
}

EditCommands::~EditCommands() = default;

bool EditCommands::GetSelectedText(std::string& text) const
{
    if (!m_edit.hasSelectedText() || m_edit.text().isEmpty())
        return false;
    text = ui::FromQString(m_edit.selectedText());
    return true;
}

bool EditCommands::IsEditCommand(std::uint32_t id)
{
    return id == ID_EDIT_COPY || id == ID_EDIT_CUT || id == ID_EDIT_PASTE || id == ID_EDIT_UNDO
           || id == ID_EDIT_SELECT_ALL;
}

// Runs the command's update rule first and then reads the state it left on the action, so the
// answer fits the selection, clipboard and read-only state of this moment. Other ids are turned
// away before they reach the router.
bool EditCommands::IsEnabled(std::uint32_t id)
{
    if (!IsEditCommand(id))
        return false;
    m_router.UpdateCommand(id, true);
    return m_router.Action(id).isEnabled();
}

// The rule is checked again at the moment of running, so a cut key pressed in a read-only edit
// changes nothing, even though no menu was there to grey the entry out.
bool EditCommands::Run(std::uint32_t id)
{
    if (!IsEnabled(id))
        return false;
    return m_router.Route(id);
}

std::uint32_t EditCommands::CommandOfKey(const QKeyEvent& event) const
{
    return ui::AcceleratorCommand(m_accelerators, event);
}

void EditCommands::ShowContextMenu(QContextMenuEvent& event)
{
    // The window system's edit menu, its entries running the commands here (the line
    // edit's own menu would copy and paste past the code page).
    QMenu menu(&m_edit);
    // The enabled state is taken once, while the menu is built; choosing the entry goes through
    // Run, which checks it anew.
    const auto add = [this, &menu](const QString& text, std::uint32_t id) {
        QAction* action = menu.addAction(text);
        action->setData(id);
        action->setEnabled(IsEnabled(id));
        QObject::connect(action, &QAction::triggered, &m_edit, [this, id] { Run(id); });
    };
    add(QStringLiteral("&Отменить"), ID_EDIT_UNDO);
    menu.addSeparator();
    add(QStringLiteral("&Вырезать"), ID_EDIT_CUT);
    add(QStringLiteral("&Копировать"), ID_EDIT_COPY);
    add(QStringLiteral("Вст&авить"), ID_EDIT_PASTE);
    // Deleting has no command id among the edit commands, so it carries its own enabling rule and
    // acts on the line edit directly.
    QAction* erase = menu.addAction(QStringLiteral("&Удалить"));
    erase->setEnabled(!m_edit.isReadOnly() && m_edit.hasSelectedText());
    QObject::connect(erase, &QAction::triggered, &m_edit, [this] { m_edit.del(); });
    menu.addSeparator();
    add(QStringLiteral("Выделить в&се"), ID_EDIT_SELECT_ALL);
    // exec returns only when the menu is closed, so the menu can live on the stack.
    menu.exec(event.globalPos());
}

void EditCommands::Copy()
{
    std::string text;
    if (GetSelectedText(text))
        CopyTextToClipboard(text.c_str());
}

void EditCommands::Cut()
{
    std::string text;
    if (!GetSelectedText(text))
        return;
    CopyTextToClipboard(text.c_str());
    // Inserting an empty string replaces the selection with nothing, as an edit that undo can take
    // back.
    m_edit.insert(QString());
}

void EditCommands::Paste()
{
    std::string text;
    if (ReadClipboardText(text))
        m_edit.insert(ui::ToQString(text));
}

void EditCommands::SelectAll()
{
    // The caret stays at the start, so the text does not scroll to its end.
    const int length = static_cast<int>(m_edit.text().size());
    // For a text of five characters this is setSelection(5, -5): the selection is anchored at 5
    // and runs back to 0.
    m_edit.setSelection(length, -length);
}

// A key press of an edit command arrives here twice, first as a shortcut check and then as the
// press itself. Accepting the check makes Qt deliver the key to the edit instead of firing a
// shortcut.
bool HandleEditKeyEvent(EditCommands& commands, QEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    auto& key = static_cast<QKeyEvent&>(event);
    const std::uint32_t command = commands.CommandOfKey(key);
    if (command == 0)
        return false;
    event.accept();
    // Only the press runs the command, otherwise one key would paste twice. The result of Run is
    // ignored on purpose of the contract: a disabled command's key is taken as well.
    if (event.type() == QEvent::KeyPress)
        commands.Run(command);
    return true;
}

}
