// The object tree's behaviour: rebuild, lazy expansion, the commands with their enabling,
// the context menu of menu 14007 and the keys of table 14008, script texts on the
// clipboard, drags, and the search with the process's one find dialog.
#include "quordata/DatabaseObjectTree.h"

#include "ObjectScripts_p.h"
#include "ObjectTreeFill_p.h"
#include "QuorDataResources_p.h"

#include "quordata/CDatabaseEx.h"
#include "quordata/FatalDBError.h"
#include "quordata/ObjectScripts.h"

#include <odbc/CDBException.h>
#include <text/CaseRules.h>
#include <ui/CFindReplaceDialog.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <functional>

namespace {

// Shows the objects of a database connection as a tree, loads children when an item is expanded,
// and turns items into script text, drag text or search hits. Menu commands and keys meet in the
// command router held by Impl, which calls the handlers and asks the update handlers whether a
// command is enabled. The kind stored with an item decides what applies to it. Rebuild and
// expansion hand on the pictures that CreateImageList loads. The search settings and the open find
// dialog sit in one process-wide state that the trees share.
constexpr std::uint32_t StripBitmap = 14005;
constexpr std::uint32_t ContextMenu = 14007;
constexpr std::uint32_t Accelerators = 14008;
// Both roles belong to column 0, where Kind and SelectedImage read them. An item created without
// them reads as 0, not as -1, because an empty QVariant converts to 0.
constexpr int KindRole = Qt::UserRole;
constexpr int SelectedImageRole = Qt::UserRole + 1;

// Shows a database error after FatalDBError has let it pass.
void ShowDatabaseError(const CDBException& e)
{
    // This returns only when the link still stands and no fatal error has been shown before.
    // Otherwise the error is thrown again from here, so callers must put their own state in order
    // before they call this function.
    FatalDBError(e);
    CSetResourceHandle resources(&quordata::Resources());
    ui::AppMessageBox(e.m_strError, MB_ICONERROR);
}

}

_AFX_RESOURCE_TREEDB_STATE& AfxGetTreeDBState()
{
    // The state is built on the first call and then lives until the process ends, so a text
    // searched for in one tree is offered again in another.
    static _AFX_RESOURCE_TREEDB_STATE state;
    return state;
}

namespace quordata {

struct DatabaseObjectTree::Impl
{
    explicit Impl(QWidget& tree) : router(tree) {}

    ui::CommandRouter router;
    TreePictures pictures;
    // The pointer does not own the item. It must be cleared whenever the items are deleted, or a
    // drag would read a freed one.
    QTreeWidgetItem* pressed = nullptr;   // the item a drag starts from
};

DatabaseObjectTree::DatabaseObjectTree(QWidget* parent)
    : QTreeWidget(parent), d(std::make_unique<Impl>(*this))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));

    ui::CommandRouter& router = d->router;
    const std::pair<std::uint32_t, void (DatabaseObjectTree::*)()> commands[] = {
        {IdRefresh, &DatabaseObjectTree::OnRefresh},
        {IdGenSelect, &DatabaseObjectTree::OnGenSelect},
        {IdGenInsert, &DatabaseObjectTree::OnGenInsert},
        {IdGenUpdate, &DatabaseObjectTree::OnGenUpdate},
        {IdGenDelete, &DatabaseObjectTree::OnGenDelete},
        {IdGenExecute, &DatabaseObjectTree::OnGenExecute},
        {IdFind, &DatabaseObjectTree::OnFind},
        {IdFindNext, &DatabaseObjectTree::OnFindNext},
    };
    // The init capture copies the handler: C++17 does not let a lambda capture a structured
    // binding by name, and a reference would dangle once the table goes out of scope with the
    // constructor.
    for (const auto& [id, handler] : commands)
        router.OnCommand(id, [this, handler = handler] { (this->*handler)(); });
    // IdRefresh has no update handler here, and the two find commands share one, so they are
    // enabled and disabled together.
    const std::pair<std::uint32_t, void (DatabaseObjectTree::*)(CCmdUI&)> updates[] = {
        {IdGenSelect, &DatabaseObjectTree::OnUpdateGenSelect},
        {IdGenInsert, &DatabaseObjectTree::OnUpdateGenInsert},
        {IdGenUpdate, &DatabaseObjectTree::OnUpdateGenUpdate},
        {IdGenDelete, &DatabaseObjectTree::OnUpdateGenDelete},
        {IdGenExecute, &DatabaseObjectTree::OnUpdateGenExecute},
        {IdFind, &DatabaseObjectTree::OnUpdateFind},
        {IdFindNext, &DatabaseObjectTree::OnUpdateFind},
    };
    for (const auto& [id, handler] : updates)
        router.OnUpdate(id, [this, handler = handler](CCmdUI& state) { (this->*handler)(state); });

    // The tree's own keys, which work while it has the focus.
    std::vector<ui::Accelerator> table;
    {
        // The inner block limits the switch of resources to the reading of the table.
        CSetResourceHandle resources(&Resources());
        ui::LoadAccelerators(Accelerators, table);
    }
    router.SetAccelerators(table);
    // This has to follow SetAccelerators. Qt's default context is the whole window, where the same
    // keys would also fire while another widget has the focus.
    for (const ui::Accelerator& entry : table)
        router.Action(entry.command).setShortcutContext(Qt::WidgetShortcut);

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Painting is held back so that the children appear at once and not one by one.
        setUpdatesEnabled(false);
        const int kind = Kind(item);
        if (kind == NodeFolder || kind == NodeFolderOpen) {
            // A folder needs no query on expansion; it only changes its picture.
            SetTreeItemImages(*item, NodeFolderOpen, NodeFolderOpen, d->pictures);
        } else if (CDatabaseEx* database = Connection()) {
            try {
                ExpandObjectTreeItem(*this, *item, *database, d->pictures);
            } catch (const CDBException& e) {
                // Painting is switched on before the error is shown, for two reasons: the message
                // box runs an event loop in which the tree must be able to repaint, and
                // ShowDatabaseError may throw, which would skip the call at the end and leave the
                // tree frozen.
                setUpdatesEnabled(true);
                ShowDatabaseError(e);
            }
        }
        setUpdatesEnabled(true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        const int kind = Kind(item);
        if (kind == NodeFolder || kind == NodeFolderOpen)
            SetTreeItemImages(*item, NodeFolder, NodeFolder, d->pictures);
    });
}

DatabaseObjectTree::~DatabaseObjectTree() = default;

int DatabaseObjectTree::Kind(const QTreeWidgetItem* item)
{
    // The -1 for a null item lets callers pass currentItem() unchecked.
    return item ? item->data(0, KindRole).toInt() : -1;
}

int DatabaseObjectTree::SelectedImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, SelectedImageRole).toInt() : -1;
}

std::string DatabaseObjectTree::ItemText(const QTreeWidgetItem* item)
{
    return item ? ui::FromQString(item->text(0)) : std::string();
}

ui::CommandRouter& DatabaseObjectTree::Router()
{
    return d->router;
}

bool DatabaseObjectTree::IsConnectionOpen() const
{
    // The update handlers of the script commands ask this each time, so the commands go grey as
    // soon as the connection is closed or gone.
    const CDatabaseEx* database = Connection();
    return database && database->IsOpen();
}

void DatabaseObjectTree::SetTreeStyle()
{
    setRootIsDecorated(false);           // no lines at the root
    setItemsExpandable(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setDragEnabled(true);
    // Items can be dragged out as text, but the view takes no drops, so a drag cannot rearrange
    // the tree.
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void DatabaseObjectTree::CreateImageList()
{
    CSetResourceHandle resources(&Resources());
    d->pictures.Load(ui::LoadBitmap(StripBitmap));
}

void DatabaseObjectTree::Rebuild()
{
    // The tree is emptied before the connection is looked at, so a missing or closed connection
    // leaves an empty tree and not the objects of the previous one.
    clear();
    // clear() has just deleted the item this may have pointed to.
    d->pressed = nullptr;
    CDatabaseEx* database = Connection();
    if (!database || !database->IsOpen())
        return;
    try {
        FillObjectTree(*this, *database, d->pictures);
    } catch (const CDBException& e) {
        ShowDatabaseError(e);
    }
}

// Runs a generator on the caret item and puts its text on the clipboard; a database error
// is shown and leaves the clipboard as it was.
static void Generate(DatabaseObjectTree& tree, CDatabaseEx* database,
                     const std::function<bool(CDatabase&, const std::string&, std::string&)>& make)
{
    // The checks of the update handlers are repeated because a handler can also be called
    // directly, and the generator takes the database by reference.
    if (!database || !database->IsOpen() || !tree.currentItem())
        return;
    try {
        std::string text;
        // A generator that returns false also leaves the clipboard alone.
        if (make(*database, DatabaseObjectTree::ItemText(tree.currentItem()), text))
            _CopyToClipboard(text.c_str());
    } catch (const CDBException& e) {
        ShowDatabaseError(e);
    }
}

void DatabaseObjectTree::OnGenSelect()
{
    Generate(*this, Connection(), ScriptSelect);
}

void DatabaseObjectTree::OnGenInsert()
{
    Generate(*this, Connection(), ScriptInsert);
}

void DatabaseObjectTree::OnGenUpdate()
{
    Generate(*this, Connection(), ScriptUpdate);
}

void DatabaseObjectTree::OnGenDelete()
{
    Generate(*this, Connection(), ScriptDelete);
}

void DatabaseObjectTree::OnGenExecute()
{
    // ScriptExecute takes one argument more than the other generators, so the lambda supplies it.
    // An item of any kind other than NodeFunction is scripted with false.
    const bool function = Kind(currentItem()) == NodeFunction;
    Generate(*this, Connection(), [function](CDatabase& db, const std::string& item,
                                             std::string& text) {
        return ScriptExecute(db, item, function, text);
    });
}

namespace {

// Enables a command when the connection is open, an item is current and its kind is in the list.
// An empty list leaves the command disabled.
void EnableFor(CCmdUI& state, const QTreeWidgetItem* item, bool open,
               std::initializer_list<int> kinds)
{
    bool wanted = false;
    for (int kind : kinds)
        wanted = wanted || DatabaseObjectTree::Kind(item) == kind;
    state.Enable(open && item && wanted);
}

}

void DatabaseObjectTree::OnUpdateGenSelect(CCmdUI& state)
{
    // Views are accepted for a select only; insert, update and delete are offered for tables
    // alone.
    EnableFor(state, currentItem(), IsConnectionOpen(), {NodeTable, NodeView});
}

void DatabaseObjectTree::OnUpdateGenInsert(CCmdUI& state)
{
    EnableFor(state, currentItem(), IsConnectionOpen(), {NodeTable});
}

void DatabaseObjectTree::OnUpdateGenUpdate(CCmdUI& state)
{
    EnableFor(state, currentItem(), IsConnectionOpen(), {NodeTable});
}

void DatabaseObjectTree::OnUpdateGenDelete(CCmdUI& state)
{
    EnableFor(state, currentItem(), IsConnectionOpen(), {NodeTable});
}

void DatabaseObjectTree::OnUpdateGenExecute(CCmdUI& state)
{
    EnableFor(state, currentItem(), IsConnectionOpen(), {NodeProcedure, NodeFunction});
}

// No open connection is asked for, because the search walks items that are already in the tree.
void DatabaseObjectTree::OnUpdateFind(CCmdUI& state)
{
    const int kind = Kind(currentItem());
    // Without a current item the kind is -1 and fails the first test. The gap from 14 to 17 and
    // the upper bound NodeOwner match the kinds for which OnFindNext reports a miss at once, so a
    // change here belongs there too.
    state.Enable(kind >= 1 && kind <= NodeOwner && kind != NodeServer
                 && !(kind >= 14 && kind <= 17));
}

void DatabaseObjectTree::OnContextMenu(const QPoint& screenPoint)
{
    std::vector<ui::MenuItem> items;
    {
        CSetResourceHandle resources(&Resources());
        // The template must begin with a popup, whose entries become the context menu; with
        // anything else no menu opens.
        if (!ui::LoadMenuTemplate(ContextMenu, items) || items.empty()
            || items[0].kind != ui::MenuItem::Kind::Popup)
            return;
    }
    QMenu menu(this);
    ui::BuildMenu(menu, items[0].items, d->router);
    // The states are refreshed after the menu is built and before it opens, so they fit the item
    // that is current now.
    d->router.UpdateCommands();
    const QRect client = viewport()->rect();
    const QPoint inside = viewport()->mapFromGlobal(screenPoint);
    // A point outside the viewport is replaced by its centre, which keeps the menu over the tree.
    menu.exec(client.contains(inside) ? screenPoint : viewport()->mapToGlobal(client.center()));
}

void DatabaseObjectTree::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key has no point: the menu opens at the tree's centre.
    OnContextMenu(event->reason() == QContextMenuEvent::Keyboard
                      ? viewport()->mapToGlobal(viewport()->rect().center())
                      : event->globalPos());
    event->accept();
}

void DatabaseObjectTree::mousePressEvent(QMouseEvent* event)
{
    // A right click opens the menu of the caret item: the selection stays where it is.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // The item is noted before the base class handles the press. Over empty space it is null, and
    // startDrag then falls back on the current item.
    d->pressed = itemAt(event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
}

void DatabaseObjectTree::hideEvent(QHideEvent* event)
{
    QTreeWidget::hideEvent(event);
    // The dialog is shared, so hiding a tree closes it even if another tree opened it. The close
    // is queued and runs from the event loop after the hide is done; with the dialog as context
    // object, Qt drops the call if the dialog is destroyed first.
    if (CFindReplaceDialog* dialog = AfxGetTreeDBState().m_pFindDialog)
        QMetaObject::invokeMethod(dialog, [dialog] { dialog->close(); }, Qt::QueuedConnection);
}

void DatabaseObjectTree::startDrag(Qt::DropActions)
{
    OnBegindrag(d->pressed ? d->pressed : currentItem());
}

// Gives the text to drop into an editor: for a folder the names of its children as a list, for
// another item its own leading name. A null item gives an empty text.
std::string DatabaseObjectTree::DragText(const QTreeWidgetItem* item)
{
    if (!item)
        return {};
    if (Kind(item) == NodeFolder) {
        std::string text;
        for (int i = 0; i < item->childCount(); ++i) {
            const std::string child = ItemText(item->child(i));
            if (i > 0)
                text += ", ";
            // The part from the bracket on is dropped: children "id(int)" and "name" give "id,
            // name". Without a bracket, find returns npos and substr keeps the whole text.
            text += child.substr(0, child.find('('));
        }
        return text;
    }
    const std::string text = ItemText(item);
    // The text ends before the first blank, line break, semicolon, bracket or comma, so "Orders
    // (dbo)" gives "Orders".
    return text.substr(0, text.find_first_of(" \t\r\n;({,"));
}

void DatabaseObjectTree::OnBegindrag(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const std::string text = DragText(item);
    _CopyTextToDragObj(text.c_str(), this);
}

void DatabaseObjectTree::OnFind()
{
    _AFX_RESOURCE_TREEDB_STATE& state = AfxGetTreeDBState();
    // An open dialog is brought to the front and not made again. Its signals stay connected to the
    // tree that opened it.
    if (CFindReplaceDialog* open = state.m_pFindDialog) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new CFindReplaceDialog;
    std::uint32_t flags = 0;
    if (state.m_bSearchDown)
        flags |= FR_DOWN;
    if (state.m_bWholeWord)
        flags |= FR_WHOLEWORD;
    if (state.m_bMatchCase)
        flags |= FR_MATCHCASE;
    if (!dialog->Create(true, state.m_strFind, {}, flags, this))
        return;
    dialog->setWindowTitle(QStringLiteral("Поиск объектов БД"));
    dialog->activateWindow();
    // The dialog is published only after Create has succeeded, so that the next OnFind does not
    // raise a window that was never made.
    state.m_pFindDialog = dialog;
    // Clearing the pointer on closing is what lets the next OnFind make a new dialog.
    connect(dialog, &CFindReplaceDialog::Closing, this, [this] {
        AfxGetTreeDBState().m_pFindDialog = nullptr;
        setFocus();
    });
    connect(dialog, &CFindReplaceDialog::FindNextRequested, this, [this, dialog] {
        // The choices go into the shared state first because OnFindNext reads them only from
        // there. That also lets the find-next command repeat a search after the dialog is closed,
        // and a new dialog start with the last settings.
        _AFX_RESOURCE_TREEDB_STATE& shared = AfxGetTreeDBState();
        shared.m_strFind = dialog->GetFindString();
        shared.m_bMatchCase = dialog->MatchCase();
        shared.m_bSearchDown = dialog->SearchDown();
        shared.m_bWholeWord = dialog->MatchWholeWord();
        OnFindNext();
    });
}

QTreeWidgetItem* DatabaseObjectTree::Sibling(QTreeWidgetItem* item, bool next) const
{
    QTreeWidgetItem* parent = item->parent();
    // Top-level items have no parent and are counted through the tree itself. Going up from index
    // 0 gives -1, and going down from the last item gives the count; both mean no sibling.
    const int index = (parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item))
                      + (next ? 1 : -1);
    if (index < 0 || index >= (parent ? parent->childCount() : topLevelItemCount()))
        return nullptr;
    return parent ? parent->child(index) : topLevelItem(index);
}

// Searches among the siblings of the current item, or among the children of a current folder,
// without descending into deeper levels.
void DatabaseObjectTree::OnFindNext()
{
    const _AFX_RESOURCE_TREEDB_STATE& state = AfxGetTreeDBState();
    QTreeWidgetItem* caret = currentItem();
    if (state.m_strFind.empty() || !caret)
        return;
    // Without case matching both sides are lowered; the pattern is lowered once here and each item
    // text inside the loop.
    const std::string pattern = state.m_bMatchCase ? state.m_strFind
                                                   : text::ToLower(state.m_strFind);
    const auto notFound = [this] {
        {
            CSetResourceHandle resources(&Resources());
            ui::AppMessageBox("Значение не найдено!", MB_OK);
        }
        setFocus();
    };
    const int kind = Kind(caret);
    QTreeWidgetItem* start = nullptr;
    bool down = state.m_bSearchDown;
    // On these two kinds the command ends silently, whereas the next branch tells the user that
    // nothing was found.
    if (kind == NodeDatabase || kind == NodeServer) {
        return;
    } else if ((kind >= 14 && kind <= 17) || kind > NodeOwner) {
        notFound();
        return;
    } else if (kind == NodeFolder || kind == NodeFolderOpen) {
        // A folder is searched from its first child, downward whatever the direction.
        if (kind == NodeFolder)
            caret->setExpanded(true);
        if (caret->childCount() == 0)
            return;
        start = caret->child(0);
        down = true;
    } else {
        // The search starts beside the current item, so repeating the command moves on from the
        // last hit and does not find it again.
        start = Sibling(caret, down);
    }
    // The loop stops at the end of the siblings and does not wrap: from index 2 of 5 it tests 3
    // and 4 going down, or 1 and 0 going up.
    for (QTreeWidgetItem* item = start; item; item = Sibling(item, down)) {
        const std::string itemText = ItemText(item);
        // Whole word here means the entire item text: "Orders" does not hit "Orders (dbo)", while
        // the plain search finds it as a part.
        const bool match = state.m_bWholeWord
                               ? (state.m_bMatchCase ? itemText == pattern
                                                     : text::EqualNoCase(itemText, pattern))
                               : (state.m_bMatchCase ? itemText : text::ToLower(itemText))
                                         .find(pattern)
                                     != std::string::npos;
        if (match) {
            // The hit becomes the current item and so the starting point of the next search.
            setCurrentItem(item);
            setFocus();
            return;
        }
    }
    notFound();
}

}
