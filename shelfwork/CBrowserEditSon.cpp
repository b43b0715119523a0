// The browse edit's context menu and its request to the owning dialog.
#include "shelfwork/CBrowserEditSon.h"

#include "shelfwork/LibraryFrame.h"

#include <quorkit/MenuTools.h>
#include <ui/CommandIds.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

namespace {

// Gives the edit a context menu whose entries act on its text or ask the window that holds it to
// edit the chosen object. The constructor registers a handler and an enabling rule per command on
// the router; a context menu event loads the menu from the library's resources, and the router
// then ties its entries to those handlers and rules.
constexpr std::uint32_t EditObjectCommand = 42064;
constexpr std::uint32_t ContextMenuId = 3007;
constexpr std::uint32_t EditClearCommand = 57632;

}

CBrowserEditSon::CBrowserEditSon(QWidget* parent)
    : CBrowserEdit(parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    m_router->OnCommand(EditObjectCommand, [this] { OnRookEditObj(); });
    m_router->OnUpdate(EditObjectCommand, [this](CCmdUI& state) { state.Enable(CanEditObject()); });
    // The handlers run long after the loop, so each keeps its own copy of id.
    for (const std::uint32_t id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                                   ID_EDIT_SELECT_ALL})
        m_router->OnCommand(id, [this, id] { OnCommand(id); });
    m_router->OnCommand(EditClearCommand, [this] { del(); });
    const auto editable = [this] { return !isReadOnly() && hasSelectedText(); };
    m_router->OnUpdate(ID_EDIT_UNDO, [this](CCmdUI& state) { state.Enable(isUndoAvailable()); });
    m_router->OnUpdate(ID_EDIT_CUT, [editable](CCmdUI& state) { state.Enable(editable()); });
    m_router->OnUpdate(EditClearCommand, [editable](CCmdUI& state) { state.Enable(editable()); });
    m_router->OnUpdate(ID_EDIT_COPY, [this](CCmdUI& state) { state.Enable(hasSelectedText()); });
    m_router->OnUpdate(ID_EDIT_PASTE, [this](CCmdUI& state) { state.Enable(!isReadOnly()); });
    m_router->OnUpdate(ID_EDIT_SELECT_ALL,
                       [this](CCmdUI& state) { state.Enable(!text().isEmpty()); });
}

CBrowserEditSon::~CBrowserEditSon() = default;

// isHidden looks at the button's own state, so a button in a window that is not on screen can
// still count as available.
bool CBrowserEditSon::CanEditObject() const
{
    const QPushButton* const button = GetButton();
    return button && !button->isHidden();
}

void CBrowserEditSon::OnRookEditObj()
{
    if (!CanEditObject())
        return;
    // The request waits for the event loop, and the QPointer turns null if the edit is destroyed
    // before then.
    QPointer<CBrowserEditSon> edit(this);
    QMetaObject::invokeMethod(
        this,
        [edit] {
            if (!edit)
                return;
            if (auto* owner = dynamic_cast<IBrowserEditOwner*>(edit->window()))
                owner->OnEditObject(*edit);
        },
        Qt::QueuedConnection);
}

void CBrowserEditSon::FillContextMenu(QMenu& menu)
{
    std::vector<ui::MenuItem> items;
    {
        // The block ends the handle's life as soon as the template is read.
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        ui::LoadMenuTemplate(ContextMenuId, items);
    }
    // The template's first item must be a popup, whose entries become the menu; otherwise the menu
    // stays empty.
    if (items.empty() || items.front().kind != ui::MenuItem::Kind::Popup)
        return;
    ui::BuildMenu(menu, items.front().items, *m_router);
    OnUpdateMenu(m_router.get(), &menu);
}

void CBrowserEditSon::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key opens it just inside the edit's top left corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                      : event->globalPos();
    QMenu menu(this);
    FillContextMenu(menu);
    menu.exec(at);
}
