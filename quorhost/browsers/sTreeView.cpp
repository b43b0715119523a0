/*
 * Shows the rows of database queries as a tree, where each level has a query and a record manager,
 * and reads a level when the item above it is expanded. FillLevel opens the query with the
 * parent's record focused, makes an item per record and enters it in m_index, the map from records
 * to items. Each manager tells the tree through a LevelList when records go, so their items are
 * removed in time. A selection change focuses the record in its manager and passes through
 * SyncLinked to the linked pane. Busy, Expanding and m_busyWord hold these reactions back while
 * the tree changes itself.
 */
#include "browsers/sTreeView.h"

#include <grid/Locator.h>
#include <grid/sColumn.h>
#include <interpreter/QuotedLiteral.h>
#include <interpreter/sField.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <quorstores/sBitmap.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/StoredPictures.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/QtText.h>

#include <grid/sShowTable.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <quorpanes/CProgressDlg.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>

#include <cstring>

#include <algorithm>
#include <chrono>

namespace {

// Redraw off for a scope, restored on every way out.
class RedrawOff
{
public:
    // Remembers the earlier state, so nested scopes work: an inner one that finds updates already
    // off leaves them off, and the outermost turns them on again.
    explicit RedrawOff(QWidget& widget) : m_widget(widget), m_was(widget.updatesEnabled())
    {
        m_widget.setUpdatesEnabled(false);
    }
    ~RedrawOff() { m_widget.setUpdatesEnabled(m_was); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    QWidget& m_widget;
    bool m_was;
};

// The busy flag for a scope, put back as it was.
class BusyScope
{
public:
    // While Busy is set, expansion reads nothing and selection changes do not reach the linked
    // pane. Code that deletes items needs this, since a deletion can move the current item and
    // emit signals in the middle of the work.
    explicit BusyScope(sTreeView& tree) : m_tree(tree), m_was(tree.IsBusy())
    {
        m_tree.SetState(sTreeView::Busy);
    }
    ~BusyScope()
    {
        // An inner scope leaves the flag alone, so Busy ends with the scope that first set it.
        if (!m_was)
            m_tree.ClearState(sTreeView::Busy);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    sTreeView& m_tree;
    bool m_was;
};

// One switch shared by all trees of the process, read and set through LinkedPanesOption and
// SetLinkedPanesOption.
bool s_linkedPanes = true;

// Items made for one parent, put under it together when the fill ends, however it ends:
// one insertion for the view and its persistent indexes instead of one per item.
class PendingChildren
{
public:
    explicit PendingChildren(QTreeWidgetItem& holder) : m_holder(holder) {}
    ~PendingChildren() { Flush(); }
    PendingChildren(const PendingChildren&) = delete;
    PendingChildren& operator=(const PendingChildren&) = delete;
    void Add(QTreeWidgetItem* item) { m_items.append(item); }
    void Flush()
    {
        // Safe to call twice: FillLevel flushes before it looks at the tree, and the destructor
        // then finds an empty list. After addChildren the holder owns the items.
        if (m_items.isEmpty())
            return;
        m_holder.addChildren(m_items);
        m_items.clear();
    }

private:
    QTreeWidgetItem& m_holder;
    QList<QTreeWidgetItem*> m_items;
};

// The progress window of a long walk, with a cancel button; absent when it cannot be made.
class WalkProgress
{
public:
    explicit WalkProgress(QWidget* owner)
        : m_dialog(CProgressDlg::CreateProgressDlg(0x8, nullptr, owner))
    {
        if (m_dialog) {
            // An empty range shows activity without a known end, as the number of items in a walk
            // is not known beforehand.
            m_dialog->SetRange(0, 0);
            m_dialog->Show(true);
        }
    }
    ~WalkProgress()
    {
        if (m_dialog)
            m_dialog->DestroyWindow();
    }
    WalkProgress(const WalkProgress&) = delete;
    WalkProgress& operator=(const WalkProgress&) = delete;
    // Without a dialog the answer is false, so the walk simply runs to its end.
    bool Canceled() { return m_dialog && m_dialog->IsCanceled(); }
    CProgressDlg* Dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CProgressDlg> m_dialog;
};

}

// sTreeLevels.

void sTreeLevels::AppendCopyOf(int from)
{
    // The per-level vectors must keep equal lengths, as one level number indexes them all. The new
    // level gets an empty query and copies the rest; at() throws if the source level does not
    // exist.
    const auto f = static_cast<std::size_t>(from);
    queries.emplace_back();
    panes.push_back(panes.at(f));
    edits.push_back(edits.at(f));
    managers.push_back(managers.at(f));
    flags.push_back(flags.at(f));
}

// Takes ownership of a manager for as long as the level table lives and returns the plain pointer
// used in managers. Null is passed through and not stored.
sFieldsManager* sTreeLevels::Adopt(std::unique_ptr<sFieldsManager> manager)
{
    sFieldsManager* raw = manager.get();
    if (raw)
        owned.push_back(std::move(manager));
    return raw;
}

// The list through which one level's manager tells the tree of its records: a manager
// that frees a record, or all of them, removes every item that shows them first.
class sTreeView::LevelList : public sRecordList
{
public:
    LevelList(sTreeView& tree, sFieldsManager& manager) : m_tree(tree), m_manager(manager) {}

    // Rows are the manager's records, as a second list copies them.
    int GetItemCount() const override { return m_manager.GetRecordsCount(); }
    bool HasCheckBoxes() const override { return false; }
    bool IsChecked(int) const override { return false; }
    sOneRecord* GetRecord(int row) const override { return m_manager.GetRecord(row); }
    void SetMark(int) override {}
    void SetCurrentRow(int row) override
    {
        // With several items for one record, the first in the index becomes current.
        if (sOneRecord* record = m_manager.GetRecord(row)) {
            const auto items = m_tree.ItemsOf(record);
            if (!items.empty())
                m_tree.setCurrentItem(items.front());
        }
    }
    int GetCurrentRow() const override
    {
        const sTreeItem* item = ItemOf(m_tree.currentItem());
        // Returns -1 when nothing is current. The current item may belong to another level, so the
        // row is looked up in this list's own manager.
        return item ? m_manager.IndexOf(item->m_record) : -1;
    }
    void ShowCurrent() override
    {
        const auto items = m_tree.ItemsOf(m_manager.GetCurRecord());
        if (!items.empty())
            m_tree.scrollToItem(items.front());
    }
    // The tree reads new records of a level when it expands, never from the other list.
    void AppendRecord(sOneRecord*) override {}
    void RemoveRecord(sOneRecord* record) override { m_tree.DropItemsOf({record}); }
    void DeleteItem(int row) override
    {
        if (sOneRecord* record = m_manager.GetRecord(row))
            m_tree.DropItemsOf({record});
    }
    // Moves the items of the old record to the new one without rebuilding them, so expansion and
    // selection survive. Returns 0 if no item showed the old record.
    int ReplaceRecord(sOneRecord* old, sOneRecord* record) override
    {
        auto found = m_tree.m_index.find(old);
        if (found == m_tree.m_index.end())
            return 0;
        // The vector is moved out before its entry is erased, because adding entries for the new
        // record changes the same map.
        std::vector<sTreeWidgetItem*> items = std::move(found->second);
        m_tree.m_index.erase(found);
        for (sTreeWidgetItem* item : items) {
            item->m_item.m_record = record;
            m_tree.m_index[record].push_back(item);
        }
        m_tree.viewport()->update();
        return 1;
    }
    void RemoveAll() override
    {
        // The records are collected first. Dropping an item can free the records of its
        // descendants, and where levels share this manager that would shift the rows during the
        // loop.
        std::vector<const sOneRecord*> records;
        for (int r = 0; r < m_manager.GetRecordsCount(); ++r)
            records.push_back(m_manager.GetRecord(r));
        m_tree.DropItemsOf(records);
    }
    void CopyItems(const sRecordList&) override {}
    void ChangeFlags(std::uint32_t, std::uint32_t) override {}
    void SetFieldsManager(sFieldsManager*) override {}
    bool ShowsTable(const sTable*) const override { return false; }
    int OnNext() override { return 0; }
    void ForgetManager() override { RemoveAll(); }

private:
    sTreeView& m_tree;
    sFieldsManager& m_manager;
};

// sTreeWidgetItem.

sTreeWidgetItem::sTreeWidgetItem(sTreeView& tree, const sTreeItem& record)
    : QTreeWidgetItem(UserType), m_item(record), m_tree(tree)
{
}

// Text, picture and drop highlight are computed on each request and not stored in the item. A
// changed record therefore needs just a repaint.
QVariant sTreeWidgetItem::data(int column, int role) const
{
    if (column != 0)
        return QTreeWidgetItem::data(column, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return ui::ToQString(m_tree.GetItemText(m_item, sTreeView::LevelColumn));
    case Qt::DecorationRole: {
        // The selected picture is used if there is one, else the normal one. An index outside
        // m_images gives no picture.
        const int image = isSelected() && m_selectedImage >= 0 ? m_selectedImage : m_image;
        if (image >= 0 && image < static_cast<int>(m_tree.m_images.size()))
            return m_tree.m_images[static_cast<std::size_t>(image)];
        return {};
    }
    case Qt::BackgroundRole:
        if (m_tree.m_dropTarget == this)
            return m_tree.palette().highlight();
        return {};
    default:
        return QTreeWidgetItem::data(column, role);
    }
}

void sTreeWidgetItem::setData(int column, int role, const QVariant& value)
{
    // The editor's result goes to EndLabelEdit, which writes the database and the record. The base
    // class does not store it, since data() reads the text from the record; a refused edit leaves
    // the old label showing.
    if (column == 0 && role == Qt::EditRole) {
        if (m_tree.EndLabelEdit(*this, ui::FromQString(value.toString())))
            emitDataChanged();
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

// Gives sortChildren its order, comparing the labels as shown, with level expressions already
// worked out.
bool sTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* item = dynamic_cast<const sTreeWidgetItem*>(&other);
    if (!item)
        return QTreeWidgetItem::operator<(other);
    // Whole texts, without case.
    return text::CompareNoCase(m_tree.GetItemText(m_item, sTreeView::LevelColumn),
                               m_tree.GetItemText(item->m_item, sTreeView::LevelColumn))
           < 0;
}

// sTreeView.

sTreeView::sTreeView(QWidget* parent) : CTreeColorPrnCtrl(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // With the view's own triggers off, an edit starts through EditLabel, which checks that the
    // level may be edited.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemExpanded, this, &sTreeView::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &sTreeView::OnItemCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this, &sTreeView::OnSelectionChanged);
}

sTreeView::~sTreeView()
{
    // Set before anything is taken apart, so that signals raised during destruction find the tree
    // busy and start no reading or syncing.
    m_busyWord |= 0x1;
    m_state |= Busy;
    // The managers outlive the tree: they let its lists go.
    for (auto& [manager, list] : m_lists)
        if (sFieldsManager::ValidPtr(manager))
            manager->FreeControl(list.get());
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        ReleaseSubtree(topLevelItem(i), false);
    m_index.clear();
}

void sTreeView::SetDocument(CLaunchpadDoc* document)
{
    m_document = document;
}

CLaunchpadDoc* sTreeView::Document() const
{
    return m_document.data();
}

void sTreeView::SetLinkedPane(sTreeLinkedPane* pane)
{
    m_pane = pane;
    // The Linked bit mirrors whether a pane is set, so it must be changed here and not apart from
    // m_pane.
    if (pane)
        m_state |= Linked;
    else
        m_state &= ~Linked;
}

// Returns the manager's list, creating and registering it on first use. Levels that share a
// manager share the list, so the tree registers once with each manager.
sTreeView::LevelList* sTreeView::ListOf(sFieldsManager* manager)
{
    auto found = m_lists.find(manager);
    if (found != m_lists.end())
        return found->second.get();
    auto list = std::make_unique<LevelList>(*this, *manager);
    LevelList* raw = list.get();
    m_lists.emplace(manager, std::move(list));
    manager->SetControl(raw);
    return raw;
}

sTreeItem* sTreeView::ItemOf(const QTreeWidgetItem* item)
{
    // Null or a foreign item gives null, which lets callers pass currentItem() or parent() without
    // a check of their own.
    auto* tree = dynamic_cast<const sTreeWidgetItem*>(item);
    return tree ? const_cast<sTreeItem*>(&tree->m_item) : nullptr;
}

sFieldsManager* sTreeView::ManagerOf(const sTreeItem& item) const
{
    // An item can carry a level the table does not have; it then has no manager, and callers treat
    // it as having no text and no record to focus.
    if (!m_levels || item.Level() >= m_levels->Count())
        return nullptr;
    return m_levels->managers[static_cast<std::size_t>(item.Level())];
}

// Makes the item's record the current one of its manager. Queries, label texts and conditions are
// filled from that current record, so this must come before them.
void sTreeView::FocusRecord(const sTreeItem& item) const
{
    if (sFieldsManager* manager = ManagerOf(item); manager && item.m_record)
        manager->SetFocusedRecord(item.m_record);
}

void sTreeView::Index(sTreeWidgetItem* item)
{
    m_index[item->m_item.m_record].push_back(item);
}

void sTreeView::Unindex(QTreeWidgetItem* item)
{
    // The index entry is found by the item's record pointer, so Unindex must run before m_record
    // is cleared. An entry left empty is erased, because ReleaseSubtree takes its presence as a
    // sign that the record is still shown.
    if (sTreeItem* record = ItemOf(item)) {
        auto found = m_index.find(record->m_record);
        if (found != m_index.end()) {
            std::erase(found->second, static_cast<sTreeWidgetItem*>(item));
            if (found->second.empty())
                m_index.erase(found);
        }
    }
    // Clears the remembered pointers to an item that is about to be deleted; otherwise a later
    // drag, drop or press would use freed memory.
    if (item == m_lastSynced)
        m_lastSynced = nullptr;
    if (item == m_dragged)
        m_dragged = nullptr;
    if (item == m_dropTarget)
        m_dropTarget = nullptr;
    if (item == m_pressItem)
        m_pressItem = nullptr;
    ForgetItem(item);
}

// Prepares a whole branch for deletion, children first: removes it from the index and, on request,
// frees its records. The widget items are not deleted here; the caller does that afterwards.
void sTreeView::ReleaseSubtree(QTreeWidgetItem* item, bool freeRecords)
{
    for (int c = item->childCount() - 1; c >= 0; --c)
        ReleaseSubtree(item->child(c), freeRecords);
    Unindex(item);
    // OnDrop compares this counter before and after the event procedure to learn whether items
    // were removed meanwhile.
    ++m_removals;
    if (!freeRecords)
        return;
    if (sTreeItem* record = ItemOf(item); record && record->m_record) {
        sFieldsManager* manager = ManagerOf(*record);
        sOneRecord* row = record->m_record;
        // The pointer is cleared before FreeRecord, so the item no longer refers to a record that
        // may be gone. The record is freed if its manager still holds it and no other item shows
        // it.
        record->m_record = nullptr;
        if (manager && manager->IndexOf(row) >= 0 && !m_index.count(row))
            manager->FreeRecord(row, ListOf(manager), -1);
    }
}

void sTreeView::DropItemsOf(const std::vector<const sOneRecord*>& records)
{
    BusyScope busy(*this);
    for (const sOneRecord* record : records) {
        auto found = m_index.find(record);
        if (found == m_index.end())
            continue;
        // A copy, because Unindex removes items from the stored vector and erases it when the last
        // one goes.
        const std::vector<sTreeWidgetItem*> items = found->second;
        for (sTreeWidgetItem* item : items) {
            // The item's own record is the manager's to free; its descendants' are the tree's.
            for (int c = item->childCount() - 1; c >= 0; --c)
                ReleaseSubtree(item->child(c), true);
            Unindex(item);
            ++m_removals;
            item->m_item.m_record = nullptr;
            delete item;
        }
    }
}

std::vector<QTreeWidgetItem*> sTreeView::ItemsOf(const sOneRecord* record) const
{
    std::vector<QTreeWidgetItem*> items;
    if (auto found = m_index.find(record); found != m_index.end())
        items.assign(found->second.begin(), found->second.end());
    return items;
}

int sTreeView::IndexedItemCount() const
{
    int count = 0;
    for (const auto& [record, items] : m_index)
        count += static_cast<int>(items.size());
    return count;
}

// Filling.

std::pair<int, int> sTreeView::LoadItemPicture(const std::string& names)
{
    // Adds the named pictures to m_images and returns the indexes of the normal and the selected
    // one, or -1 for both when there is no browser item, no developer id or no picture.
    if (!m_browserItem || m_browserItem->m_strDeveloperId.empty())
        return {-1, -1};
    std::vector<sBitmap*> pictures;
    LoadBitmapFromDB(names.c_str(), &pictures, true, m_browserItem->m_strDeveloperId.c_str());
    std::erase(pictures, nullptr);
    if (pictures.empty())
        return {-1, -1};
    const auto add = [this](sBitmap& picture) {
        // The small bitmap is preferred, and the picture's icon stands in when the bitmap is
        // empty.
        const QPixmap& small = picture.GetBMP16();
        m_images.push_back(small.isNull() ? picture.Icon() : QIcon(small));
        return static_cast<int>(m_images.size()) - 1;
    };
    const int normal = add(*pictures.front());
    // A single picture is added twice, so that the normal and selected pictures form a pair of
    // neighbouring indexes as they do for the levels.
    const int selected = pictures.size() > 1 ? add(*pictures[1]) : add(*pictures.front());
    m_pictureCount = static_cast<int>(m_images.size());
    return {normal, selected};
}

void sTreeView::ApplyColour(sTreeWidgetItem& item, sFieldsManager&)
{
    // No colour column or no record means the item keeps its default colours and the pictures of
    // its level.
    if (m_colorColumn < 0 || !item.m_item.m_record)
        return;
    const std::string text = item.m_item.m_record->GetFldText(m_colorColumn);
    std::string colour = text;
    // The byte 4 starts a picture name; the colour follows its "/".
    if (!text.empty() && text[0] == '\x04') {
        const std::size_t slash = text.find('/');
        // For the byte 4 followed by "pic/255", the slash is at 4, so the name is "pic" and the
        // colour "255". Without a slash the whole rest is the name and there is no colour.
        const std::string names = text.substr(1, slash == std::string::npos ? std::string::npos
                                                                             : slash - 1);
        colour = slash == std::string::npos ? std::string() : text.substr(slash + 1);
        if (!m_images.empty()) {
            const auto [normal, selected] = LoadItemPicture(names);
            // When loading fails, the image stays unset and SetLevelImages, which NewItem calls
            // next, gives the item its level's pair.
            if (normal >= 0) {
                item.m_image = normal;
                item.m_selectedImage = selected;
            }
        }
    }
    if (colour.empty())
        return;
    std::uint32_t background = NoColor;
    std::uint32_t foreground = NoColor;
    sColumn::DefineColorFromText(colour.c_str(), 0, &background, &foreground, false);
    if (foreground != NoColor && foreground != sColumn::NoColour)
        setItemColor(&item, foreground);
}

void sTreeView::SetLevelImages(sTreeWidgetItem& item) const
{
    // A picture set by ApplyColour takes precedence, which is why NewItem calls ApplyColour first.
    if (item.m_image >= 0)
        return;
    const int level = item.m_item.Level();
    if (m_levels && !m_levels->icons.empty()) {
        // Each level has two pictures in a row, normal and selected. With 4 pictures level 1 uses
        // 2 and 3; level 3 would need 6 and 7, so it falls back to the last pair, again 2 and 3.
        int image = 2 * level;
        if (image + 1 >= m_pictureCount)
            image = std::max(m_pictureCount - 2, 0);
        item.m_image = image;
        item.m_selectedImage = image + 1;
    } else {
        item.m_image = 0;
        item.m_selectedImage = 1;
    }
}

// Makes an item for a record, enters it in the index and sets its look, but does not put it into
// the tree. The caller must do that, through MakeItem or PendingChildren.
sTreeWidgetItem* sTreeView::NewItem(int level, sOneRecord* record, sFieldsManager& manager)
{
    auto* item = new sTreeWidgetItem(*this, sTreeItem{static_cast<std::uint32_t>(level), record});
    const bool last = level + 1 >= m_levels->Count();
    // The expand mark is shown on trust above the last level, since the children have not been
    // read. OnItemExpanded takes it away if the query gives none.
    item->setChildIndicatorPolicy(last ? QTreeWidgetItem::DontShowIndicator
                                       : QTreeWidgetItem::ShowIndicator);
    if (last)
        item->m_item.m_level |= sTreeItem::NoChildren;
    if (m_levels->Flags(level) & LevelEditable)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    Index(item);
    ApplyColour(*item, manager);
    SetLevelImages(*item);
    return item;
}

sTreeWidgetItem* sTreeView::MakeItem(int level, sOneRecord* record, sFieldsManager& manager,
                                     QTreeWidgetItem* parent, QTreeWidgetItem* after)
{
    sTreeWidgetItem* item = NewItem(level, record, manager);
    QTreeWidgetItem* holder = parent ? parent : invisibleRootItem();
    // The sibling is honoured only if it hangs under the given parent; otherwise the item goes to
    // the end.
    if (after && after->parent() == parent)
        holder->insertChild(holder->indexOfChild(after) + 1, item);
    else
        holder->addChild(item);
    return item;
}

// Reads one level under a parent, or the top level when parent is null. Returns 0 when the level
// is missing, its query does not open or it gives no row; a recursive level whose query opened
// gives 1. Existing children are not removed here, except on the recursive path.
int sTreeView::FillLevel(int level, QTreeWidgetItem* parent)
{
    if (!m_levels || level < 0 || level >= m_levels->Count())
        return 0;
    RedrawOff redraw(*this);
    const bool wasBusy = IsBusy();
    std::uint32_t flags = m_levels->Flags(level);
    if ((flags & LevelRecursive) && level > 0) {
        // A recursive level without a query of its own was appended by a recursive fill, so its
        // rows came from a higher level's query. The whole tree is then read again from the top.
        if (m_levels->queries[static_cast<std::size_t>(level)].empty()) {
            ClearAll();
            return FillLevel(0, nullptr);
        }
        // Up past the recursive levels to the item the hierarchy hangs from.
        int up = level - 1;
        QTreeWidgetItem* from = parent;
        // With levels 0 plain and 1 to 3 recursive, a call for level 3 climbs to level 0, where
        // the hierarchy is attached. Its children are deleted and the fill starts again at level
        // 1.
        while (up >= 0 && (m_levels->Flags(up) & LevelRecursive)) {
            from = from ? from->parent() : nullptr;
            --up;
        }
        // No plain level above means that the hierarchy starts at the top, so everything is
        // cleared and read again.
        if (!from || up < 0) {
            ClearAll();
            return FillLevel(0, nullptr);
        }
        DeleteChildren(from);
        if (sTreeItem* record = ItemOf(from))
            FocusRecord(*record);
        level = up + 1;
        parent = from;
        flags = m_levels->Flags(level);
    }
    CWaitCursor wait;
    sFieldsManager* manager = m_levels->managers[static_cast<std::size_t>(level)];
    std::string query = m_levels->queries[static_cast<std::size_t>(level)];
    if (manager)
        query = sUtil::skipNameSql(query.c_str());
    sFieldsManager* link = level > 0 ? m_levels->managers[static_cast<std::size_t>(level - 1)]
                                     : nullptr;
    if (level > 0 && parent)
        if (sTreeItem* record = ItemOf(parent))
            FocusRecord(*record);
    // The table is given the manager of the level above, so the parent's record has to be focused
    // before the query is opened.
    sTable table(m_connection, link);
    // A query that does not open leaves the level empty (the open reported why).
    try {
        if (!table.Open(CRecordset::forwardOnly, query.c_str(), 0x2A04, false))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    if (m_queryTables.size() < static_cast<std::size_t>(m_levels->Count()))
        m_queryTables.resize(static_cast<std::size_t>(m_levels->Count()));
    // Kept per level because EndLabelEdit needs a table name when the field itself does not give
    // one.
    m_queryTables[static_cast<std::size_t>(level)] = table.GetQueryTable();
    bool takenOver = false;
    if (!manager) {
        if (level > 0)
            if (const char* name = table.GetFields() ? table.GetFields()->GetManagerName()
                                                     : nullptr)
                for (int up = level - 1; up >= 0 && !manager; --up) {
                    // A level without a manager first looks upwards for one with the same name,
                    // ignoring case, and shares it. If none matches, it uses the fields of the
                    // table just opened.
                    sFieldsManager* other = m_levels->managers[static_cast<std::size_t>(up)];
                    const char* otherName = other ? other->GetManagerName() : nullptr;
                    if (otherName && text::EqualNoCase(otherName, name))
                        manager = other;
                }
        if (!manager) {
            manager = table.GetFields();
            takenOver = true;
        }
        // Levels a recursive fill appends copy this pointer.
        m_levels->managers[static_cast<std::size_t>(level)] = manager;
    }
    if (!manager)
        return 0;
    manager->SetDocument(m_document.data());
    // The tree must be registered with the manager before items show its records, so that a record
    // freed later takes its items along.
    ListOf(manager);
    int result = 1;
    QTreeWidgetItem* first = nullptr;
    int added = 0;
    PendingChildren pending(parent ? *parent : *invisibleRootItem());
    // Set by hand and not by a scope, because it has to end before the first item is selected
    // below while the flag found at entry is kept.
    m_state |= Busy;
    try {
        table.MoveFirstEx();
        if (flags & LevelRecursive) {
            // Recursive items are inserted at several depths, so their number is taken from the
            // growth of the index.
            const int before = IndexedItemCount();
            m_recursiveRow = 0;
            m_pending = nullptr;
            if (FillRecursive(table, *manager, level, parent, false, first) < 0)
                result = 0;
            added = IndexedItemCount() - before;
        } else {
            for (bool more = table.IsOnRow(); more;) {
                // The cursor delivers rows in blocks: the inner loop takes the rows of one block,
                // then MoveNextEx brings the next. An empty block ends the loop, which could
                // otherwise run on without progress.
                const int rows = static_cast<int>(table.GetRowsFetched());
                for (int i = 0; i < rows; ++i) {
                    sOneRecord* record = table.GetOneRecord(i, manager);
                    if (!record)
                        continue;
                    sTreeWidgetItem* item = NewItem(level, record, *manager);
                    pending.Add(item);
                    if (!first)
                        first = item;
                    ++added;
                }
                if (table.IsEOF() || rows == 0)
                    break;
                table.MoveNextEx();
                more = !table.IsEOF();
            }
            if (!added)
                result = 0;
        }
    } catch (CException& error) {
        // Reporting may itself throw a database exception, which is dropped here. Rows read before
        // the error stay in the tree.
        try {
            sUtil::ReportError(error, true, m_connection, false);
        } catch (const CException&) {
        }
    }
    // The items must be under their holder before the selection below, because an item outside the
    // tree cannot become current.
    pending.Flush();
    if (takenOver) {
        // The manager belongs to the local table and would end with it, while the items already
        // point to its records. Its ownership therefore moves to the level table before this
        // method returns.
        std::unique_ptr<sFieldsManager> released = table.DetachsFieldsManager();
        if (!released)
            released = table.ReleaseFields();
        m_levels->managers[static_cast<std::size_t>(level)] = m_levels->Adopt(std::move(released));
        if (m_levels->managers[static_cast<std::size_t>(level)] != manager)
            manager = m_levels->managers[static_cast<std::size_t>(level)];
    }
    if (!wasBusy)
        m_state &= ~Busy;
    // When nothing is current, the first new item is selected without signals, so filling does not
    // set off the linked pane.
    if (!currentItem() && added) {
        QTreeWidgetItem* chosen = first ? first : topLevelItem(0);
        if (sTreeItem* record = ItemOf(chosen)) {
            m_currentLevel = record->Level();
            FocusRecord(*record);
            SelectQuietly(chosen);
        }
    }
    return (flags & LevelRecursive) ? 1 : result;
}

int sTreeView::FillRecursive(sTable& table, sFieldsManager& manager, int depth,
                             QTreeWidgetItem* parent, bool, QTreeWidgetItem*& first)
{
    // Rows come depth first, each with its depth in column 1; a row deeper than the next
    // level hangs under the item inserted last at this depth.
    QTreeWidgetItem* lastHere = nullptr;
    // For rows A, B, C with depths 0, 1, 0: A is made at depth 0, B is deeper and a nested call
    // makes it under A. That call reads C, sees the smaller depth and returns with C still
    // pending, and the outer loop makes it.
    while (table.IsOnRow() || m_pending) {
        if (!m_pending) {
            sOneRecord* record = table.GetOneRecord(m_recursiveRow, &manager);
            const int d = std::atoi(record->GetFldText(1));
            m_pending = record;
            // A jump is limited to one level: a row of depth 5 read at depth 0 is treated as depth
            // 1, so no level is left without an item.
            m_pendingDepth = std::min(d, depth + 1);
        }
        if (m_pendingDepth == depth) {
            sTreeWidgetItem* item = MakeItem(depth, m_pending, manager, parent, nullptr);
            if (!first)
                first = item;
            lastHere = item;
            // Cleared once the row has an item. A row left in m_pending is what a nested call
            // hands back to its caller.
            m_pending = nullptr;
            if (!StepRecursive(table))
                break;
            continue;
        }
        if (m_pendingDepth < depth)
            return 0;
        // The level table grows as deep as the data, and this must happen before the nested call
        // makes items that look up their level.
        if (depth + 1 >= m_levels->Count())
            AppendLevelCopy(depth);
        if (FillRecursive(table, manager, depth + 1, lastHere ? lastHere : parent, false, first)
            < 0)
            return -1;
    }
    return 0;
}

bool sTreeView::StepRecursive(sTable& table)
{
    // One row at a time through the blocks of the cursor.
    if (++m_recursiveRow < static_cast<int>(table.GetRowsFetched()))
        return true;
    if (table.IsEOF())
        return false;
    // With 10 rows fetched, the indexes 0 to 9 are used up first; the next step fetches a new
    // block and starts again at 0. False means that there are no more rows.
    table.MoveNextEx();
    if (table.IsEOF() || !table.IsOnRow())
        return false;
    m_recursiveRow = 0;
    return true;
}

void sTreeView::AppendLevelCopy(int from)
{
    m_levels->AppendCopyOf(from);
    // The new level writes its labels into the same table.
    m_queryTables.resize(static_cast<std::size_t>(m_levels->Count()));
    // Resized first, so the table names stay as many as the levels.
    m_queryTables.back() = m_queryTables[static_cast<std::size_t>(from)];
}

int sTreeView::RemoveItem(QTreeWidgetItem* item)
{
    if (!item)
        return 0;
    BusyScope busy(*this);
    // Records and index entries are released while the item still exists; deleting the item then
    // also deletes its descendants.
    ReleaseSubtree(item, true);
    delete item;
    return 1;
}

int sTreeView::DeleteChildren(QTreeWidgetItem* item)
{
    // Null stands for the first top item, and an empty tree counts as success.
    if (!item)
        item = topLevelItem(0);
    if (!item)
        return 1;
    RedrawOff redraw(*this);
    BusyScope busy(*this);
    // Goes from the last child to the first, so a removal does not shift the indexes still to be
    // visited.
    for (int c = item->childCount() - 1; c >= 0; --c)
        if (!RemoveItem(item->child(c)))
            return 0;
    m_lastSynced = nullptr;
    return 1;
}

// Empties the tree first and the managers afterwards. With the index already empty, the managers'
// notices find no items to remove.
void sTreeView::ClearAll()
{
    RedrawOff redraw(*this);
    BusyScope busy(*this);
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        ReleaseSubtree(topLevelItem(i), false);
    clear();
    m_index.clear();
    m_pending = nullptr;
    if (m_levels)
        for (sFieldsManager* manager : m_levels->managers)
            if (manager)
                manager->FreeAllRecords();
}

// Reads an item's level again under its parent; a top level item means the whole tree is read
// again. Without an argument the current item is taken, then the first one. The item passed in
// does not survive, so callers must not use it afterwards.
void sTreeView::RefreshBranch(QTreeWidgetItem* item)
{
    CWaitCursor wait;
    RedrawOff redraw(*this);
    BusyScope busy(*this);
    if (!item)
        item = currentItem();
    if (!item)
        item = topLevelItem(0);
    if ((m_state & PaneListsItems) && m_pane)
        m_pane->ResetColumns();
    sTreeItem* record = ItemOf(item);
    if (!item || !record) {
        FillLevel(0, nullptr);
        return;
    }
    // Read before the children are deleted, because the item and its record go with them.
    const int level = record->Level();
    if (QTreeWidgetItem* parent = item->parent()) {
        // For a recursive level FillLevel finds the attachment point and deletes the old children
        // itself.
        if (!(m_levels->Flags(level) & LevelRecursive)) {
            DeleteChildren(parent);
            if (sTreeItem* up = ItemOf(parent))
                FocusRecord(*up);
        }
        FillLevel(level, parent);
    } else {
        ClearAll();
        FillLevel(0, nullptr);
    }
}

void sTreeView::RefreshAll()
{
    {
        // The inner block ends the busy state before SelectFirst, so a selection change made there
        // can reach the linked pane.
        BusyScope busy(*this);
        m_lastSynced = nullptr;
        RefreshBranch(topLevelItem(0));
    }
    SelectFirst();
}

void sTreeView::FreeRecord(sFieldsManager*, sOneRecord* record)
{
    DropItemsOf({record});
}

// Texts.

std::string sTreeView::GetItemText(const sTreeItem& item, int column) const
{
    sFieldsManager* manager = ManagerOf(item);
    if (!manager || !item.m_record)
        return {};
    const std::uint32_t flags = m_levels->Flags(item.Level());
    // A negative column means the level's own label column, taken from the low bits of its flags.
    // A column given by number returns the stored text without evaluating an expression.
    const int shown = column < 0 ? static_cast<int>(flags & LevelColumnMask) : column;
    std::string text = item.m_record->GetFldText(shown);
    if (column < 0 && (flags & LevelExpression)) {
        // The expression takes its values from the manager's current record, so this item's record
        // is focused for the moment and the former one is put back. Drawing a label therefore does
        // not move the current record.
        sOneRecord* saved = manager->GetCurRecord();
        manager->SetFocusedRecord(item.m_record);
        sStatement statement(text.c_str(), m_connection);
        statement.delStrAsterisk();
        statement + *manager;
        text = statement.getString() ? statement.getString() : "";
        manager->SetFocusedRecord(saved);
        // One leading "!" is removed from the evaluated text: "!Total" is shown as "Total".
        if (!text.empty() && text[0] == '!')
            text.erase(0, 1);
    }
    return text;
}

std::string sTreeView::GetItemTextAt(const QTreeWidgetItem* item, int column) const
{
    const sTreeItem* record = ItemOf(item);
    return record ? GetItemText(*record, column) : std::string();
}

QTreeWidgetItem* sTreeView::SelectedItem() const
{
    return currentItem();
}

// Brings the focus in line with the selection first, so the manager returned has the selected
// record as its current one. With nothing selected it is the top level's manager, or null without
// levels.
sFieldsManager* sTreeView::GetFocusedManager(QTreeWidgetItem** out)
{
    QTreeWidgetItem* item = SyncFocus();
    if (out)
        *out = item;
    if (sTreeItem* record = ItemOf(item))
        return ManagerOf(*record);
    return m_levels && m_levels->Count() ? m_levels->managers[0] : nullptr;
}

QTreeWidgetItem* sTreeView::SyncFocus()
{
    QTreeWidgetItem* item = currentItem();
    // Walks up to the root, so that the managers along the path stand on the records of this
    // branch. Where levels share a manager, the ancestor focused last wins.
    for (QTreeWidgetItem* at = item; at; at = at->parent())
        if (sTreeItem* record = ItemOf(at))
            FocusRecord(*record);
    // The selected level's records are the document's current record set.
    if (sTreeItem* record = ItemOf(item); record && m_document)
        if (sFieldsManager* manager = ManagerOf(*record))
            m_document->SetManager(manager);
    return item;
}

void sTreeView::SelectQuietly(QTreeWidgetItem* item)
{
    // Blocks the tree's own signals, so OnSelectionChanged does not run; the caller has to focus
    // the record itself.
    const QSignalBlocker blocker(this);
    setCurrentItem(item);
}

// Script services.

bool sTreeView::InsertItem(const std::string& text, std::uint32_t flags)
{
    if (!m_levels || !m_levels->Count())
        return false;
    // Flag 0x1 puts the item at the end of the top level and wins over 0x4, which puts it under
    // the current item. With neither it goes straight after the current item. Without a current
    // item 0x1 is assumed.
    QTreeWidgetItem* reference = (flags & 0x1) ? topLevelItem(0) : currentItem();
    if (!reference) {
        reference = topLevelItem(0);
        flags |= 0x1;
    }
    const sTreeItem* referenceRecord = ItemOf(reference);
    const int level = (flags & 0x1) || !referenceRecord ? 0 : referenceRecord->Level();
    sFieldsManager* manager = m_levels->managers[static_cast<std::size_t>(level)];
    if (!manager)
        return false;
    ListOf(manager);
    // The record gets one place per field and at least one, even when the manager has no fields
    // yet. It exists in the manager only; nothing here writes to the database.
    sOneRecord* record = manager->AddRecord(std::make_unique<sOneRecord>(
        static_cast<std::size_t>(std::max(manager->GetSize(), 1))));
    manager->SetFocusedRecord(record);
    record->SetFldText(static_cast<int>(m_levels->Flags(level) & LevelColumnMask), text);
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* after = nullptr;
    if (flags & 0x1)
        parent = nullptr;
    else if (flags & 0x4)
        parent = reference;
    else {
        parent = reference ? reference->parent() : nullptr;
        after = reference;
    }
    sTreeWidgetItem* item = MakeItem(level, record, *manager, parent, after);
    if (flags & 0x8) {
        // Flag 0x8 marks the item as childless, so expanding it runs no query.
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        item->m_item.m_level |= sTreeItem::NoChildren;
    }
    // Flag 0x2 copies the neighbour's text colour, unless the record itself already gave the new
    // item one.
    if ((flags & 0x2) && reference && getItemColor(item) == NoColor)
        if (const COLORREF colour = getItemColor(reference); colour != NoColor)
            setItemColor(item, colour);
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

int sTreeView::DeleteBranch(std::uint32_t flags)
{
    QTreeWidgetItem* item = (flags & 0x1) ? topLevelItem(0) : currentItem();
    if (!item)
        item = topLevelItem(0);
    if (!item)
        return 0;
    BusyScope busy(*this);
    return RemoveItem(item);
}

// Sorting and navigation.

bool sTreeView::CanSort() const
{
    const sTreeItem* record = ItemOf(currentItem());
    return record && m_levels && (m_levels->Flags(record->Level()) & LevelSortable);
}

void sTreeView::SortSiblings()
{
    if (!CanSort())
        return;
    QTreeWidgetItem* parent = currentItem()->parent();
    if (!parent)
        parent = invisibleRootItem();
    // The direction is 0 until the first sort, then 1 or -1. It is turned after each sort, so
    // repeated calls alternate between ascending and descending; typing sorts only while it is
    // still 0.
    if (m_sortDirection == 0)
        m_sortDirection = 1;
    parent->sortChildren(0, m_sortDirection > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_sortDirection = -m_sortDirection;
}

void sTreeView::SelectFirst()
{
    if (QTreeWidgetItem* item = topLevelItem(0)) {
        setCurrentItem(item);
        scrollToItem(item);
    }
}

void sTreeView::SelectLast()
{
    if (const int count = topLevelItemCount()) {
        setCurrentItem(topLevelItem(count - 1));
        scrollToItem(currentItem());
    }
}

void sTreeView::SelectNext()
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return SelectFirst();
    // Expanded first, which reads the children if needed, so that the walk can step into them.
    item->setExpanded(true);
    QTreeWidgetItem* next = NextInWalk(item, false);
    if (next) {
        setCurrentItem(next);
        scrollToItem(next);
    }
}

void sTreeView::SelectPrevious()
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    QTreeWidgetItem* holder = item->parent() ? item->parent() : invisibleRootItem();
    const int index = holder->indexOfChild(item);
    QTreeWidgetItem* target = nullptr;
    if (index > 0) {
        target = holder->child(index - 1);
        // The item before an item in depth first order is the deepest last descendant of its
        // previous sibling. A first child goes back to its parent.
        while (target->childCount())
            target = target->child(target->childCount() - 1);
    } else {
        target = item->parent();
    }
    if (target) {
        setCurrentItem(target);
        scrollToItem(target);
    }
}

// Gives the next item depth first: the first child, else the next sibling, else the next sibling
// of the nearest ancestor that has one. Null marks the end of the tree. With expand set, unread
// children are read on the way.
QTreeWidgetItem* sTreeView::NextInWalk(QTreeWidgetItem* item, bool expand)
{
    if (expand && !item->isExpanded()) {
        // Expanding keeps selection changes during the read away from the linked pane. It is
        // cleared only if this call set it, since ExpandAll and nested steps use it too.
        const bool was = m_state & Expanding;
        m_state |= Expanding;
        item->setExpanded(true);
        if (!was)
            m_state &= ~Expanding;
    }
    if (item->childCount())
        return item->child(0);
    for (QTreeWidgetItem* at = item; at; at = at->parent()) {
        QTreeWidgetItem* holder = at->parent() ? at->parent() : invisibleRootItem();
        const int index = holder->indexOfChild(at);
        if (index + 1 < holder->childCount())
            return holder->child(index + 1);
    }
    return nullptr;
}

// Expansion and selection.

void sTreeView::OnItemExpanded(QTreeWidgetItem* item)
{
    sTreeItem* record = ItemOf(item);
    // During a fill or a removal an expansion must not start another fill.
    if (!record || !record->m_record || IsBusy() || !m_levels)
        return;
    FocusRecord(*record);
    // Children already there are not read again, and an item known to be childless does not run
    // its query a second time.
    if (item->childCount() || (record->m_level & sTreeItem::NoChildren))
        return;
    const int level = record->Level();
    const int next = level + 1;
    const auto childless = [&] {
        record->m_level |= sTreeItem::NoChildren;
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        viewport()->update(visualItemRect(item));
    };
    // A recursive level is filled as a whole with its query, so an item without children there has
    // none to read.
    if (next >= m_levels->Count() || (m_levels->Flags(next) & LevelRecursive)) {
        childless();
        return;
    }
    const auto n = static_cast<std::size_t>(next);
    const auto own = static_cast<std::size_t>(level);
    if (m_levels->queries[n].empty()) {
        // An empty level repeats the one above it, as deep as the data goes.
        if (next + 1 >= m_levels->Count()) {
            // Queries "Q" and "" become "Q", "Q" and "": the empty level takes over the query
            // above it, and a new empty level follows for the next expansion. It is appended
            // before the fill, so the new items are not on the last level and keep their expand
            // mark.
            AppendLevelCopy(next);
            m_levels->managers.back() = m_levels->managers[own];
        }
        m_levels->queries[n] = m_levels->queries[own];
        m_levels->panes[n] = m_levels->panes[own];
        m_levels->edits[n] = m_levels->edits[own];
        m_levels->flags[n] = m_levels->flags[own];
    }
    FillLevel(next, item);
    if (!item->childCount())
        childless();
    else if (!currentItem())
        setCurrentItem(item->child(0));
}

void sTreeView::OnItemCollapsed(QTreeWidgetItem* item)
{
    sTreeItem* record = ItemOf(item);
    if (!record || !record->m_record || !m_levels)
        return;
    const int level = record->Level();
    // Such levels keep their children: some are marked to do so, and recursive ones were read in
    // one pass and cannot be read again branch by branch.
    if (m_levels->Flags(level) & (LevelKeepsChildren | LevelRecursive))
        return;
    CWaitCursor wait;
    // The pane lists records of another level, which may be about to be freed, so it is emptied
    // before the children are deleted.
    if ((m_state & PaneListsItems) && level != m_shownLevel && m_pane) {
        m_pane->ResetColumns();
        m_shownLevel = -1;
    }
    {
        BusyScope busy(*this);
        // Re-read on the next expand.
        DeleteChildren(item);
    }
    if (m_shownLevel < 0)
        SyncLinked(item, false, true);
}

void sTreeView::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // When the current item is gone or has no record, the previous one takes its place.
    QTreeWidgetItem* item = ItemOf(current) && ItemOf(current)->m_record ? current : previous;
    sTreeItem* record = ItemOf(item);
    if (!record || !record->m_record)
        return;
    // While the tree works on itself, or when panes are not linked and the change did not come
    // from the mouse, just the level and the focused record are updated.
    if ((m_state & (Busy | Expanding))
        || (!LinkedPanesOption() && !(m_state & MouseSelection))) {
        m_currentLevel = record->Level();
        FocusRecord(*record);
        return;
    }
    // A new selection ends the running search. SearchNext selects its match too, so it saves
    // m_state before and puts it back after.
    m_state &= ~(SearchActive | LastSearchFailed);
    m_lastSynced = nullptr;
    m_currentLevel = record->Level();
    FocusRecord(*record);
    if (m_state & Linked) {
        SyncLinked(item, false, true);
        m_state &= ~MouseSelection;
        if (currentItem() != item)
            m_lastSynced = nullptr;
    }
}

// Searching.

sOneRecord* sTreeView::FindText(const std::string& wanted, bool expand, int column,
                                bool ignoreCase, QTreeWidgetItem* start, bool substring)
{
    // Leading blanks are ignored in the wanted and in the shown text; a text of blanks alone finds
    // nothing.
    std::size_t lead = wanted.find_first_not_of(' ');
    if (lead == std::string::npos)
        return nullptr;
    const std::string text = wanted.substr(lead);
    QTreeWidgetItem* item = start ? start : topLevelItem(0);
    if (!item)
        return nullptr;
    const bool wasBusy = IsBusy();
    // Without expand the walk stays within the items already read.
    if (!expand)
        m_state |= Busy;
    RedrawOff redraw(*this);
    const auto restore = [&] {
        if (!wasBusy)
            m_state &= ~Busy;
        m_state &= ~Expanding;
    };
    std::unique_ptr<WalkProgress> progress;
    try {
        // A given start item is not examined itself; the search begins after it. Without one it
        // begins with the first item.
        if (start)
            item = NextInWalk(item, expand);
        for (; item; item = NextInWalk(item, expand)) {
            sTreeItem* record = ItemOf(item);
            if (!record)
                break;
            if (!progress && !m_embedded)
                progress = std::make_unique<WalkProgress>(window());
            std::string shown = GetItemText(*record, column);
            shown.erase(0, std::min(shown.find_first_not_of(' '), shown.size()));
            // A cancel stops at the item reached, which counts as found.
            bool found = progress && progress->Canceled();
            if (!found && substring)
                found = text::FindNoCase(shown, text) != std::string::npos;
            else if (!found)
                found = ignoreCase ? text::EqualNoCase(shown, text) : shown == text;
            if (found) {
                // The progress window closes and the state is restored before the selection, so
                // the change is handled as a normal one and may reach the linked pane.
                progress.reset();
                restore();
                m_lastSynced = nullptr;
                setCurrentItem(item);
                scrollToItem(item);
                return record->m_record;
            }
        }
    } catch (...) {
    }
    restore();
    return nullptr;
}

bool sTreeView::ExpandAll(QTreeWidgetItem* item, bool firstChain)
{
    QTreeWidgetItem* start = item ? item : topLevelItem(0);
    if (!start)
        return false;
    RedrawOff redraw(*this);
    m_state |= Expanding;
    // The first item decides for the whole walk: if it is open everything is collapsed, otherwise
    // everything is expanded.
    const bool collapse = start->isExpanded();
    try {
        std::unique_ptr<WalkProgress> progress;
        if (!item || !firstChain)
            progress = std::make_unique<WalkProgress>(window());
        // WalkCanceled reads this plain pointer, so it is cleared on both ways out. The dialog
        // ends with the block, and a pointer left behind would be dangling.
        m_progress = progress ? progress->Dialog() : nullptr;
        m_cancelAskedAt = 0;
        m_walkCanceled = false;
        if (item) {
            ExpandBranch(start, firstChain, collapse);
        } else {
            for (int i = 0; i < topLevelItemCount(); ++i)
                if (!ExpandBranch(topLevelItem(i), firstChain, collapse) || WalkCanceled())
                    break;
        }
        m_progress = nullptr;
    } catch (...) {
        m_progress = nullptr;
        m_state &= ~Expanding;
        throw;
    }
    if (QTreeWidgetItem* shown = currentItem() ? currentItem() : start)
        scrollToItem(shown);
    m_state &= ~Expanding;
    // The pane was held back by Expanding, so it is brought up to date once the flag is off.
    Reselect();
    return true;
}

bool sTreeView::ExpandBranch(QTreeWidgetItem* item, bool firstChain, bool collapse)
{
    if (!item)
        return true;
    // An item known to have no children shows the same either way: expanding it would
    // only have the view store its state.
    const sTreeItem* record = ItemOf(item);
    const bool childless =
        !item->childCount() && record && (record->m_level & sTreeItem::NoChildren);
    if (!childless || (collapse && item->isExpanded()))
        item->setExpanded(!collapse);
    for (int c = 0; c < item->childCount(); ++c) {
        if (WalkCanceled())
            break;
        if (!ExpandBranch(item->child(c), false, collapse))
            return false;
        if (firstChain)
            break;
    }
    return true;
}

bool sTreeView::WalkCanceled()
{
    // The window sees its Cancel in a pass of the event loop, which costs more than an
    // expansion: the walk lets one run every 50 ms, enough to repaint and to cancel.
    if (m_walkCanceled || !m_progress)
        return m_walkCanceled;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (m_cancelAskedAt && now - m_cancelAskedAt < 50)
        return false;
    // A call 20 ms after the last check answers false without asking the window. Once cancelled,
    // the answer stays true until ExpandAll starts a new walk.
    m_cancelAskedAt = now;
    m_walkCanceled = m_progress->IsCanceled();
    return m_walkCanceled;
}

// Builds the condition for a seek in upper case. Typing a_b gives the pattern A\_B%, or %A\_B% for
// a search inside the text, so the underscore matches itself. A leading "?" is removed and the
// rest taken as a pattern, without a % added.
std::string sTreeView::SeekCondition(const std::string& field, const std::string& typed,
                                     bool contains)
{
    std::string upper = typed;
    text::MakeUpper(upper);
    std::string pattern;
    if (!upper.empty() && upper[0] == '?') {
        // A pattern as typed: its wildcards stay, a backslash matches itself.
        for (char c : upper.substr(1)) {
            pattern += c;
            if (c == '\\')
                pattern += '\\';
        }
    } else {
        for (char c : upper) {
            if (c == '\\' || c == '%' || c == '_')
                pattern += '\\';
            pattern += c;
        }
        pattern = contains ? "%" + pattern + "%" : pattern + "%";
    }
    return "UPPER(" + field + ") LIKE " + interp::QuotedLiteral(pattern) + " ESCAPE '\\'";
}

bool sTreeView::AskSearchText(const std::string& typed)
{
    const grid::Locator& locator = grid::CurrentLocator();
    const sTreeItem* record = ItemOf(currentItem());
    sFieldsManager* manager = record ? ManagerOf(*record) : nullptr;
    if (!locator || !manager)
        return false;
    sField* field = manager->GetsField(
        static_cast<int>(m_levels->Flags(record->Level()) & LevelColumnMask));
    if (!field)
        return false;
    grid::LocatorRequest request;
    // Unnumbered
    QWidget* window = parentWidget() ? parentWidget() : this;
    request.point = window->mapToGlobal(QPoint(0, 0));
    request.text = typed;
    request.title = (m_state & SeekMode) ? grid::LocatorSearchTitle : grid::LocatorRestrictTitle;
    request.type = (m_state & ContainsMode) ? grid::LocatorContains : grid::LocatorStarts;
    request.historyKey = std::string(*field->GetFldHeading() ? field->GetFldHeading()
                                                             : field->GetFldName())
                             .substr(0, 255);
    request.field = field;
    request.font = font();
    request.owner = this;
    request.hideEquivalent = true;
    // The locator runs while the tree waits and the tree may be destroyed meanwhile, so the
    // guarded pointer is tested before a member is touched.
    const QPointer<sTreeView> self(this);
    const grid::LocatorAnswer answer = locator(request);
    if (!self || !answer.confirmed || answer.text.empty())
        return false;
    std::string text = answer.text;
    // A "?" pattern is the database's, only where a seek asks it.
    if (text.front() == '?' && !((m_state & SeekMode) && !m_seekText.empty()))
        text.erase(0, 1);
    // The choices made in the locator are kept in the state bits, so they apply to this search and
    // are offered the next time.
    if (answer.title == grid::LocatorSearchTitle)
        m_state |= SeekMode;
    else
        m_state &= ~SeekMode;
    if (answer.type == grid::LocatorContains)
        m_state |= ContainsMode;
    else
        m_state &= ~ContainsMode;
    m_searchText = std::move(text);
    return true;
}

// Finds m_searchText from the given item on and selects the match; returns 1 if it selects one,
// else 0. A new search in seek mode first asks the database for a matching top level row and
// starts at that item, while findNext walks on from the item after the given one.
int sTreeView::SearchNext(QTreeWidgetItem* item, bool findNext)
{
    QTreeWidgetItem* start = item;
    bool examineStart = false;
    if (!findNext && (m_state & SeekMode) && !m_seekText.empty() && m_levels
        && m_levels->Count() && m_levels->managers[0]) {
        sFieldsManager* manager = m_levels->managers[0];
        const int column = static_cast<int>(m_levels->Flags(0) & LevelColumnMask);
        sField* field = manager->GetsField(column);
        if (!field)
            return 0;
        std::string name = field->GetFldName();
        if (!(field->GetFlags() & sField::Calculated))
            name = sUtil::QuoteDottedName(name);
        const std::string condition = SeekCondition(name, m_searchText, m_state & ContainsMode);
        sStatement statement(m_seekText.c_str(), m_connection);
        // If no hint place takes the condition, it is added at the end, with AND where the
        // statement already has a WHERE.
        if (!statement.BuildHintWhere(condition.c_str())) {
            const bool hasWhere = !statement.getKeyWord("WHERE").empty();
            statement.concat(hasWhere ? " AND " : " WHERE ");
            statement.concat(condition.c_str());
        }
        std::string value;
        bool row = false;
        {
            sTable seek(m_connection, manager);
            try {
                if (seek.Open(CRecordset::forwardOnly, statement.getString(), 0, false)) {
                    seek.MoveFirstEx();
                    if (seek.IsOnRow()) {
                        value = seek.GetFldText(0);
                        row = true;
                    }
                }
            } catch (CException& error) {
                try {
                    sUtil::ReportError(error, true, m_connection, false);
                } catch (const CException&) {
                }
                return 0;
            }
        }
        const auto notFound = [] {
            ui::MessageBeep(0);
            ui::AppMessageBox("Значение не найдено!", MB_ICONINFORMATION | MB_OK);
            return 0;
        };
        if (!row)
            return notFound();
        value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
        // Keys of an integer field are compared as numbers, so "007" and "7" match; other keys
        // must be equal as text once leading blanks are gone.
        const bool numeric = manager->GetsField(0)
                             && (manager->GetsField(0)->GetFlags() & sField::Integer);
        QTreeWidgetItem* root = item;
        while (root && root->parent())
            root = root->parent();
        const int from = root ? indexOfTopLevelItem(root) : 0;
        QTreeWidgetItem* match = nullptr;
        for (int step = 0; step < topLevelItemCount() && !match; ++step) {
            // The top items are tried from the current root onwards and around the end: from 3 of
            // 5 the order is 3, 4, 0, 1, 2.
            QTreeWidgetItem* candidate = topLevelItem((from + step) % topLevelItemCount());
            std::string key = GetItemTextAt(candidate, 0);
            key.erase(0, std::min(key.find_first_not_of(' '), key.size()));
            if (numeric ? std::atol(key.c_str()) == std::atol(value.c_str()) : key == value)
                match = candidate;
        }
        if (!match)
            return notFound();
        const std::uint32_t state = m_state;
        setCurrentItem(match);
        m_state = state;
        start = match;
        // The item found by the seek may itself hold the match, so unlike an ordinary start item
        // it is examined.
        examineStart = true;
    }
    std::string wanted = m_searchText;
    if (!wanted.empty() && wanted[0] == '?')
        wanted.erase(0, 1);
    text::MakeLower(wanted);
    m_searchText = text::ToLower(m_searchText);
    QTreeWidgetItem* found = nullptr;
    if (!wanted.empty()) {
        RedrawOff redraw(*this);
        CWaitCursor wait;
        WalkProgress progress(window());
        QTreeWidgetItem* at = start ? start : topLevelItem(0);
        if (at && !examineStart && start)
            at = NextInWalk(at, true);
        for (; at; at = NextInWalk(at, true)) {
            // A cancelled walk selects the item it has reached and counts as found, so no message
            // appears.
            if (progress.Canceled()) {
                found = at;
                break;
            }
            std::string shown = text::ToLower(GetItemTextAt(at, LevelColumn));
            shown.erase(0, std::min(shown.find_first_not_of(' '), shown.size()));
            const std::size_t position = shown.find(wanted);
            // In contains mode a match may lie anywhere in the label; otherwise the label has to
            // begin with the text.
            if ((m_state & ContainsMode) ? position != std::string::npos : position == 0) {
                found = at;
                break;
            }
        }
    }
    if (!found) {
        ui::MessageBeep(0);
        ui::AppMessageBox("Значение не найдено!", MB_ICONINFORMATION | MB_OK);
        return 0;
    }
    const std::uint32_t state = m_state;
    setCurrentItem(found);
    scrollToItem(found);
    m_state = state;
    return 1;
}

// Label editing and dragging.

std::string sTreeView::SelectedCondition(sFieldsManager& manager)
{
    // The first field serves as the key. A numeric field with the value 15 gives [ID] = 15, a text
    // is quoted, and a null value becomes IS NULL, since a comparison with null matches no row.
    sField* field = manager.GetsField(0);
    sOneRecord* record = manager.GetCurRecord();
    if (!field || !record)
        return {};
    const std::string name = "[" + std::string(field->GetNoPointName()) + "]";
    if (record->IsNull(0))
        return name + " IS NULL";
    const std::string value = record->GetFldText(0);
    const bool number = (field->GetFlags() & (sField::Numeric | sField::Integer))
                        && interp::IsPlainNumber(value);
    return name + " = " + (number ? value : interp::QuotedLiteral(value));
}

int sTreeView::EditLabel(QTreeWidgetItem* item)
{
    // The edit is refused while the last selection came from the mouse; keyPressEvent clears that
    // bit before it calls here.
    if (!item || (m_state & MouseSelection) || !m_labelEditing)
        return 0;
    const sTreeItem* record = ItemOf(item);
    if (!record || !(m_levels->Flags(record->Level()) & LevelEditable))
        return 0;
    m_editingLabel = true;
    editItem(item, 0);
    return 1;
}

bool sTreeView::EndLabelEdit(sTreeWidgetItem& item, const std::string& typed)
{
    // Resets the editing flag on each of the returns below.
    struct Clear
    {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_editingLabel};
    std::size_t lead = 0;
    // Skips leading blanks and control characters, that is bytes below "!". A label made up of
    // these alone is refused.
    while (lead < typed.size() && static_cast<unsigned char>(typed[lead]) < '!')
        ++lead;
    const std::string value = typed.substr(lead);
    if (value.empty() || !item.m_item.m_record)
        return false;
    sFieldsManager* manager = ManagerOf(item.m_item);
    if (!manager)
        return false;
    const int level = item.m_item.Level();
    const int column = static_cast<int>(m_levels->Flags(level) & LevelColumnMask);
    sField* field = manager->GetsField(column);
    if (!field || !m_connection)
        return false;
    // SelectedCondition builds the key from the manager's current record, so the edited record
    // must be focused first, or the update would address another row.
    manager->SetFocusedRecord(item.m_item.m_record);
    std::string table;
    if (!field->GetFldTable(table) && static_cast<std::size_t>(level) < m_queryTables.size())
        table = m_queryTables[static_cast<std::size_t>(level)];
    // The database is written first, and the record in memory follows only on success, so the
    // label does not show a value that was not stored.
    if (!sShowTable::WriteColumn(*m_connection, *field, table, SelectedCondition(*manager), value))
        return false;
    item.m_item.m_record->SetFldText(column, value);
    viewport()->update(visualItemRect(&item));
    return true;
}

void sTreeView::BeginDrag(QTreeWidgetItem* item, const QPoint& at)
{
    if (!ItemOf(item) || !ItemOf(item)->m_record)
        return;
    // An item that is not current is only selected; dragging it takes another press.
    if (item != currentItem()) {
        setCurrentItem(item);
        return;
    }
    m_dragged = item;
    m_dragging = true;
    m_dropTarget = nullptr;
    delete m_dragImage;
    m_dragImage = new QLabel(viewport());
    m_dragImage->setPixmap(viewport()->grab(visualItemRect(item)));
    m_dragImage->setWindowOpacity(0.7);
    m_dragImage->adjustSize();
    m_dragImage->move(at);
    m_dragImage->show();
}

void sTreeView::OnDrop(bool cancel)
{
    if (!m_dragging)
        return;
    delete m_dragImage;
    m_dragImage = nullptr;
    m_dragging = false;
    // Target and source are copied and the drag state is cleared before the procedure runs, so a
    // refresh or another event during it does not find a drag still going on.
    QTreeWidgetItem* target = cancel ? nullptr : m_dropTarget;
    QTreeWidgetItem* dragged = m_dragged;
    m_dropTarget = nullptr;
    m_dragged = nullptr;
    viewport()->update();
    sTreeItem* draggedRecord = ItemOf(dragged);
    sTreeItem* targetRecord = ItemOf(target);
    if (!target || target == dragged || !draggedRecord || !targetRecord
        || !draggedRecord->m_record || !targetRecord->m_record)
        return;
    QTreeWidgetItem* draggedParent = dragged->parent();
    QTreeWidgetItem* targetParent = target->parent();
    // The texts are taken now, because the refresh below deletes items; the dragged one is found
    // again by its text.
    const std::string targetText = GetItemText(*targetRecord, 0);
    const std::string draggedText = GetItemText(*draggedRecord, 0);
    FocusRecord(*draggedRecord);
    const std::uint64_t removals = m_removals;
    // The answer -2 ends the drop without a refresh.
    if (RunEvent(2094, 0, targetText, ManagerOf(*draggedRecord)) == -2)
        return;
    // The procedure rebuilt the tree itself.
    if (m_removals != removals)
        return;
    // Null stands for the invisible root, which is above everything.
    const auto isAncestor = [](QTreeWidgetItem* above, QTreeWidgetItem* item) {
        if (!above)
            return true;
        for (QTreeWidgetItem* at = item; at; at = at->parent())
            if (at == above)
                return true;
        return false;
    };
    try {
        QTreeWidgetItem* lookUnder = nullptr;
        // Refreshes the smallest part that covers both places. Two siblings need one level read
        // again; if one parent lies above the other, refreshing the upper one's children covers
        // both. Unrelated branches mean reading the whole tree.
        if (draggedParent == targetParent) {
            RefreshBranch(dragged);
            lookUnder = draggedParent;
        } else if (isAncestor(targetParent, draggedParent)) {
            RefreshBranch(target);
            lookUnder = targetParent;
        } else if (isAncestor(draggedParent, targetParent)) {
            RefreshBranch(dragged);
            lookUnder = draggedParent;
        } else {
            RefreshAll();
        }
        if (!FindText(draggedText, true, 0, true, lookUnder, false) && m_pane)
            MarkLinkedStale();
    } catch (...) {
    }
}

// Passes an event to the document's resource procedure. Without a document the answer is -1, which
// OnDrop and the double click handler treat as not stopping them.
int sTreeView::RunEvent(int code, std::int16_t field, const std::string& text,
                        sFieldsManager* manager)
{
    if (!m_document)
        return -1;
    return m_document->DoResourceProcedure(code, field, text.c_str(), manager, m_browserItem);
}

// The order of the tests is part of the behaviour: Escape ends a drag even when the tree is busy,
// and the keys for expanding go to the base class before typing is taken as a search.
void sTreeView::keyPressEvent(QKeyEvent* event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        OnDrop(true);
        return;
    }
    if (IsBusy()) {
        CTreeColorPrnCtrl::keyPressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QString typed = event->text();
    const char c = typed.size() == 1 ? ui::FromQString(typed)[0] : '\0';
    if (c == '*' || c == '+' || c == '-') {
        CTreeColorPrnCtrl::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace && !(m_state & SearchActive)) {
        RefreshBranch(currentItem());
        return;
    }
    if ((m_state & EditMode) || (ctrl && event->key() == Qt::Key_E)) {
        // EditLabel refuses while this bit is set. If no edit starts, the key goes on to the tests
        // below.
        m_state &= ~MouseSelection;
        if (EditLabel(currentItem()))
            return;
    }
    if (ctrl && event->key() == Qt::Key_L) {
        if (m_searchText.empty()) {
            ui::MessageBeep(0);
            return;
        }
        if (m_state & LastSearchFailed)
            SelectFirst();
        // Set after SelectFirst, because the selection change made there can clear the search
        // bits.
        m_state |= SearchActive;
        if (SearchNext(currentItem(), true))
            m_state &= ~LastSearchFailed;
        else
            m_state |= LastSearchFailed;
        return;
    }
    // Outside a search the space key shows the item in the linked pane again; during a search it
    // falls through and is typed text.
    if (c == ' ' && !(m_state & SearchActive)) {
        if (QTreeWidgetItem* item = currentItem())
            if (sTreeItem* record = ItemOf(item)) {
                m_currentLevel = record->Level();
                FocusRecord(*record);
                if (m_state & Linked) {
                    // Forgetting the shown level and clearing the 0x2 bit lets SyncLinked run even
                    // for the level already displayed.
                    m_shownLevel = -1;
                    m_busyWord &= ~0x2u;
                    SyncLinked(item, true, true);
                }
            }
        return;
    }
    // Compared as unsigned, so letters outside ASCII count as typed text and control characters do
    // not.
    if (!ctrl && static_cast<unsigned char>(c) >= ' ' && c != '\0') {
        // Typing searches: the locator opens with the character typed, over the level's
        // column, and the text it gives is looked for from the selected item.
        if (CanSort() && m_sortDirection == 0)
            SortSiblings();
        m_state |= SearchActive;
        if (!AskSearchText(ui::FromQString(typed)))
            return;
        if (SearchNext(currentItem(), false))
            m_state &= ~LastSearchFailed;
        else
            m_state |= LastSearchFailed;
        return;
    }
    CTreeColorPrnCtrl::keyPressEvent(event);
}

void sTreeView::mousePressEvent(QMouseEvent* event)
{
    // Set before the base class handles the press, since that changes the selection and
    // OnSelectionChanged looks at this bit.
    m_state |= MouseSelection;
    m_pressPoint = event->position().toPoint();
    m_pressItem = itemAt(m_pressPoint);
    // A press that selects the item starts no drag: only the selected item is dragged.
    m_pressOnSelected = m_pressItem && m_pressItem == currentItem();
    CTreeColorPrnCtrl::mousePressEvent(event);
}

void sTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!m_dragging && (event->buttons() & Qt::LeftButton) && m_dragAllowed && m_pressItem
        && (at - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        QTreeWidgetItem* pressed = m_pressItem;
        // Cleared as soon as the distance is reached, so one press starts at most one drag.
        m_pressItem = nullptr;
        if (m_pressOnSelected)
            BeginDrag(pressed, at);
    }
    if (m_dragging) {
        if (m_dragImage)
            m_dragImage->move(at + QPoint(8, 8));
        QTreeWidgetItem* under = itemAt(at);
        // Over empty space the last target is kept, so a release there drops on the item
        // highlighted last.
        if (under && under != m_dropTarget) {
            m_dropTarget = under;
            viewport()->update();
        }
        return;
    }
    // A tree selects by pressing, never by dragging over items.
    if (!(event->buttons() & Qt::LeftButton))
        CTreeColorPrnCtrl::mouseMoveEvent(event);
}

void sTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressItem = nullptr;
    if (m_dragging) {
        OnDrop(false);
        return;
    }
    CTreeColorPrnCtrl::mouseReleaseEvent(event);
}

void sTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CTreeColorPrnCtrl::mouseDoubleClickEvent(event);
    QTreeWidgetItem* item = currentItem() ? currentItem() : itemAt(event->position().toPoint());
    sTreeItem* record = ItemOf(item);
    if (!record || !record->m_record)
        return;
    FocusRecord(*record);
    if (m_document) {
        const int result = RunEvent(46, -1, std::to_string(record->Level()), ManagerOf(*record));
        // The results 0 and -2 mean that nothing more is to be done; with any other result, or
        // without a document, onChooseOrEdit is called.
        if (result == 0 || result == -2)
            return;
    }
    if (onChooseOrEdit)
        onChooseOrEdit(item);
}

// The linked pane.

bool sTreeView::LinkedPanesOption()
{
    return s_linkedPanes;
}

void sTreeView::SetLinkedPanesOption(bool on)
{
    s_linkedPanes = on;
}

// Switches linking on or off. On the way on, the pane is marked stale and synced with the current
// item; on the way off, the shown level is forgotten so that a later sync starts afresh.
void sTreeView::OnLinkPanes()
{
    if (LinkedPanesOption()) {
        SetLinkedPanesOption(false);
        m_shownLevel = -1;
        return;
    }
    if (m_state & Linked)
        MarkLinkedStale();
    SetLinkedPanesOption(true);
    Reselect();
}

int sTreeView::Reselect()
{
    m_state &= ~SyncPending;
    QTreeWidgetItem* item = currentItem();
    sTreeItem* record = ItemOf(item);
    if (!record || !record->m_record)
        return 0;
    SyncLinked(item, false, true);
    return 1;
}

// Brings the linked pane in line with an item. If its level is already shown, a pane built from
// text is read again, and one listing items is left alone. Otherwise the pane is built for the new
// level.
void sTreeView::SyncLinked(QTreeWidgetItem* item, bool force, bool explicitly)
{
    if (!(m_state & Linked) || !m_pane || (m_busyWord & 0x2) || (m_state & SyncPending)
        || (m_state & StandAlone) || (m_busyWord & 0x4))
        return;
    sTreeItem* record = ItemOf(item);
    if (!record || !record->m_record)
        return;
    // The 0x2 bit stops a nested call caused by the pane's own reactions; the Running object
    // clears it on each return.
    m_busyWord |= 0x2;
    struct Running
    {
        std::uint32_t& word;
        ~Running() { word &= ~0x2u; }
    } running{m_busyWord};
    if (!currentItem())
        FocusRecord(*record);
    const int level = record->Level();
    const std::string& pane = m_levels->panes[static_cast<std::size_t>(level)];
    // The level is compared, not the item, so moving between siblings does not build the pane
    // anew.
    if (level == m_shownLevel) {
        if (m_state & PaneFromText) {
            m_pane->ReRead();
            return;
        }
        if (!force || pane.empty())
            return;
    }
    if (level < m_levels->Count() && (LinkedPanesOption() || explicitly)) {
        m_lastSynced = item;
        if (m_pane->HasColumns()) {
            // A pane text starting with "&" belongs to a level above, so the pane is read again in
            // place and keeps its columns.
            if (pane.empty() || pane[0] != '&')
                ShowLinkedLevel(level, ManagerOf(*record), item);
            else if (explicitly)
                RefreshLinked();
            else
                MarkLinkedStale();
        } else {
            ShowLinkedLevel(level, ManagerOf(*record), item);
        }
    }
}

void sTreeView::ShowLinkedLevel(int level, sFieldsManager* manager, QTreeWidgetItem* item)
{
    if (!m_pane || (m_state & (SyncPending | StandAlone)) || (m_busyWord & 0x4))
        return;
    m_shownLevel = level;
    int at = level;
    // "&" refers to the level above: with "BROWSER A", "&", "&" level 2 goes back to level 0 and
    // uses its text.
    while (at > 0 && m_levels->panes[static_cast<std::size_t>(at)] == "&")
        --at;
    std::string pane = m_levels->panes[static_cast<std::size_t>(at)];
    BusyScope busy(*this);
    if (!pane.empty()) {
        m_state &= ~PaneListsItems;
        std::size_t length = 0;
        const char* head = sUtil::skipBlank(pane.c_str());
        bool built = false;
        if (sStatement::wordBegin(head, "BROWSER", &length)) {
            std::string name = sUtil::skipBlank(head + length);
            if (manager) {
                // The manager's current record fills in the name, so the browser shown can depend
                // on the selected row. That record must be focused beforehand.
                sStatement statement(name.c_str(), m_connection);
                statement + *manager;
                name = statement.getString() ? statement.getString() : "";
            }
            if (!name.empty() && name[0] == '!')
                name.erase(0, 1);
            // The same object is already shown, so reading it again is enough.
            if (text::EqualNoCase(m_pane->ShownObject(), name)) {
                RefreshLinked();
                return;
            }
            built = m_pane->BuildByFieldsManager(nullptr, nullptr, name, 0x20000, 0x80FF);
        } else {
            built = m_pane->BuildByFieldsManager(nullptr, m_browserItem, pane, 0x20000, 0x80FF);
        }
        if (built)
            m_state |= PaneFromText;
        return;
    }
    m_state &= ~PaneFromText;
    // An empty pane text means that the pane lists the item's level: the item and its siblings, in
    // tree order.
    QTreeWidgetItem* holder = item && item->parent() ? item->parent() : invisibleRootItem();
    if (!m_pane->BuildByFieldsManager(manager, m_browserItem, std::string(), 0x20000, 0x80FF))
        return;
    if (!item)
        return;
    m_state |= PaneListsItems;
    int added = 0;
    for (int c = 0; c < holder->childCount(); ++c) {
        sTreeItem* sibling = ItemOf(holder->child(c));
        if (!sibling || !sibling->m_record)
            continue;
        // The records are handed over by pointer together with their row; a refusal ends the
        // listing early.
        if (m_pane->AddRecord(sibling->m_record, added) < 0)
            return;
        ++added;
    }
    m_pane->SetRecordCount(added);
    m_pane->FocusFirst();
}

void sTreeView::RefreshLinked()
{
    if (!(m_state & Linked) || !m_pane || (m_busyWord & 0x4))
        return;
    // The 0x4 bit keeps SyncLinked and ShowLinkedLevel out while the pane reads its rows again.
    m_busyWord |= 0x4;
    if (!m_pane->ReRead()) {
        // If the pane could not read again, both bits are cleared before SyncLinked, which returns
        // at once while either is set. The shown level is reset so that the pane is built anew.
        m_busyWord &= ~0x4u;
        m_state &= ~SyncPending;
        if (QTreeWidgetItem* item = currentItem()) {
            m_shownLevel = -1;
            SyncLinked(item, true, true);
        }
    }
    m_busyWord &= ~0x4u;
}

void sTreeView::MarkLinkedStale()
{
    m_staleLinked = true;
}
