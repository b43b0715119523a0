// The tree of a tree browser: records shown level by level, each level with its own query,
// record set and flags. Children are read when an item first expands (their parent's row
// substituted into the query) and dropped again on collapse unless the level keeps them.
// Items carry only their level and record; the text, colour and picture are read from the
// record when the item is painted.
#pragma once
#include <interpreter/sFieldsManager.h>
#include <quorkit/CTreeColorPrnCtrl.h>

#include <QIcon>
#include <QPointer>
#include <QTreeWidgetItem>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CBRItem;
class CProgressDlg;
class CLaunchpadDoc;
class QLabel;
class sSqlManager;
class sTreeView;

// The level table: entry i of each array describes level i. The table owns the fields
// managers it was given; two levels may share one.
struct sTreeLevels
{
    std::vector<std::string> queries;
    std::vector<std::string> panes;
    std::vector<std::string> edits;
    std::vector<sFieldsManager*> managers;
    std::vector<std::uint32_t> flags;
    // Picture names of the ICON clauses in their order (not by level).
    std::vector<std::string> icons;
    std::vector<std::unique_ptr<sFieldsManager>> owned;

    int Count() const { return static_cast<int>(queries.size()); }
    // A level whose texts, flags and manager are those of level `from`, the query empty.
    void AppendCopyOf(int from);
    // The manager is owned from here on (once, however many levels use it).
    sFieldsManager* Adopt(std::unique_ptr<sFieldsManager> manager);
    // Index errors on the level arrays raise std::out_of_range.
    std::uint32_t Flags(int level) const { return flags.at(static_cast<std::size_t>(level)); }
};

// Level flags.
enum TreeLevelFlag : std::uint32_t {
    LevelColumnMask = 0x0003,
    LevelExpression = 0x0004,
    LevelEditable = 0x0008,
    LevelKeepsChildren = 0x0010,
    LevelNoLines = 0x0020,
    LevelNoButtons = 0x0040,
    LevelNoRootLines = 0x0080,
    LevelSortable = 0x0100,
    LevelStandAlone = 0x0200,
    LevelRecursive = 0x0400,
    LevelExpandAll = 0x0800,
    LevelDraggable = 0x1000,
};

// The record of one tree item.
struct sTreeItem
{
    // Bit 16 of the level word: the item is known to have no children.
    static constexpr std::uint32_t NoChildren = 0x10000;
    std::uint32_t m_level = 0;
    sOneRecord* m_record = nullptr;
    int Level() const { return static_cast<int>(m_level & 0xFFFF); }
};

// A tree item: its text, picture and expand button come from its record when shown.
class sTreeWidgetItem : public QTreeWidgetItem
{
public:
    sTreeWidgetItem(sTreeView& tree, const sTreeItem& record);
    QVariant data(int column, int role) const override;
    // An edited text goes to the database; the item shows the record either way.
    void setData(int column, int role, const QVariant& value) override;
    bool operator<(const QTreeWidgetItem& other) const override;

    sTreeItem m_item;
    int m_image = -1;
    int m_selectedImage = -1;

private:
    sTreeView& m_tree;
};

// The pane beside the tree that shows the selected level: a browser view implements it.
class sTreeLinkedPane
{
public:
    virtual ~sTreeLinkedPane() = default;
    // Rebuilds the pane over the manager (the level's records) or from a text: a browser
    // object's name, or a layout text. False when it could not be built.
    virtual bool BuildByFieldsManager(sFieldsManager* manager, const CBRItem* item,
                                      const std::string& text, std::uint32_t conversion,
                                      std::uint32_t flags) = 0;
    virtual void ResetColumns() = 0;
    virtual bool HasColumns() const = 0;
    // The records of the rebuilt pane, one by one; a negative answer stops.
    virtual int AddRecord(sOneRecord* record, int index) = 0;
    virtual void SetRecordCount(int count) = 0;
    virtual void FocusFirst() = 0;
    // Re-reads its record set; false when it has none.
    virtual bool ReRead() = 0;
    // The browser object it shows, empty for none.
    virtual std::string ShownObject() const = 0;
    // The view the pane is in its frame, or null when it is no view of its own.
    virtual QWidget* PaneView() const { return nullptr; }
};

class sTreeView : public CTreeColorPrnCtrl
{
public:
    // Tree state flags.
    enum State : std::uint32_t {
        EditMode = 0x1,
        StandAlone = 0x2,
        Busy = 0x4,
        SyncPending = 0x8,
        Linked = 0x10,
        PaneListsItems = 0x20,
        PaneFromText = 0x40,
        SearchActive = 0x80,
        ContainsMode = 0x100,
        LastSearchFailed = 0x200,
        SeekMode = 0x400,
        MouseSelection = 0x800,
        Expanding = 0x1000,
    };
    // Selector of the level's own column.
    static constexpr int LevelColumn = -1;

    explicit sTreeView(QWidget* parent = nullptr);
    ~sTreeView() override;

    // Given by the window before the first fill.
    void SetConnection(sSqlManager* connection) { m_connection = connection; }
    sSqlManager* Connection() const { return m_connection; }
    void SetDocument(CLaunchpadDoc* document);
    CLaunchpadDoc* Document() const;
    void SetLevels(sTreeLevels* levels) { m_levels = levels; }
    sTreeLevels* Levels() const { return m_levels; }
    void SetBrowserItem(const CBRItem* item) { m_browserItem = item; }
    void SetColorColumn(int column) { m_colorColumn = column; }
    void SetLinkSql(std::string text) { m_linkSql = std::move(text); }
    void SetSeekText(std::string text) { m_seekText = std::move(text); }
    void SetLinkedPane(sTreeLinkedPane* pane);
    sTreeLinkedPane* LinkedPane() const { return m_pane; }
    // Label editing of the tree (first-level flag 0x8).
    void EnableLabelEdit(bool on) { m_labelEditing = on; }
    void EnableDragging(bool on) { m_dragAllowed = on; }
    // An embedded window's walks show no progress window.
    void SetEmbedded(bool on) { m_embedded = on; }

    std::uint32_t GetState() const { return m_state; }
    void SetState(std::uint32_t bits) { m_state |= bits; }
    void ClearState(std::uint32_t bits) { m_state &= ~bits; }
    bool IsBusy() const { return m_state & Busy; }
    int CurrentLevel() const { return m_currentLevel; }
    int ShownLevel() const { return m_shownLevel; }
    int SortDirection() const { return m_sortDirection; }

    // Filling and deleting.
    // The children of the parent (the roots for null) from the level's query; 1 when rows
    // came or the level is recursive, 0 when its query failed or an item could not go in.
    int FillLevel(int level, QTreeWidgetItem* parent);
    // The item goes with its descendants; their records leave their managers.
    int RemoveItem(QTreeWidgetItem* item);
    // The descendants of the item (null: of the first root).
    int DeleteChildren(QTreeWidgetItem* item);
    // Every item and every level's records.
    void ClearAll();
    void RefreshBranch(QTreeWidgetItem* item);
    void RefreshAll();
    // Fields manager `manager` frees `record`: every item that shows it goes, with its
    // descendants.
    void FreeRecord(sFieldsManager* manager, sOneRecord* record);

    // Texts.
    static sTreeItem* ItemOf(const QTreeWidgetItem* item);
    // The text of column `column` of the record (LevelColumn: the level's own column).
    std::string GetItemText(const sTreeItem& item, int column) const;
    std::string GetItemTextAt(const QTreeWidgetItem* item, int column) const;
    // The fields manager of the selected item's level (the first level's without one).
    sFieldsManager* GetFocusedManager(QTreeWidgetItem** item = nullptr);
    // The selected record and its ancestors' become their managers' focused ones.
    QTreeWidgetItem* SyncFocus();
    QTreeWidgetItem* SelectedItem() const;
    // Items showing the record (none when it has gone).
    std::vector<QTreeWidgetItem*> ItemsOf(const sOneRecord* record) const;
    int IndexedItemCount() const;

    // Script services.
    bool InsertItem(const std::string& text, std::uint32_t flags);
    int DeleteBranch(std::uint32_t flags);

    // Sorting and navigation.
    void SortSiblings();
    bool CanSort() const;
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();

    // Searching: the record of the item found (selected and shown), or null.
    sOneRecord* FindText(const std::string& text, bool expand, int column, bool ignoreCase,
                         QTreeWidgetItem* start, bool substring);
    bool ExpandAll(QTreeWidgetItem* item, bool firstChain);
    bool ExpandBranch(QTreeWidgetItem* item, bool firstChain, bool collapse);
    // The type-ahead search from the item; 1 when found.
    int SearchNext(QTreeWidgetItem* item, bool findNext);
    // The locator over the selected item's level column, opened with the text typed: the
    // search text, the seek and contains modes it gives; false when the user cancelled or
    // gave nothing, or no locator could open.
    bool AskSearchText(const std::string& typed);
    const std::string& SearchText() const { return m_searchText; }
    void SetSearchText(std::string text) { m_searchText = std::move(text); }
    // The seek condition the database is asked with for a typed text.
    static std::string SeekCondition(const std::string& field, const std::string& typed,
                                     bool contains);

    // Label editing and dragging.
    int EditLabel(QTreeWidgetItem* item);
    // Writes the edited text; false when it was refused (the record keeps its text).
    bool EndLabelEdit(sTreeWidgetItem& item, const std::string& text);
    bool IsDragging() const { return m_dragging; }
    QTreeWidgetItem* DropTarget() const { return m_dropTarget; }
    // Ends a drag; with `cancel` nothing is dropped.
    void OnDrop(bool cancel);
    // The row condition of the focused record of the manager (its column 0).
    static std::string SelectedCondition(sFieldsManager& manager);

    // The linked pane.
    int Reselect();
    // The item last shown in the linked pane, or null.
    QTreeWidgetItem* LastSynced() const { return m_lastSynced; }
    void SyncLinked(QTreeWidgetItem* item, bool force, bool explicitly);
    void ShowLinkedLevel(int level, sFieldsManager* manager, QTreeWidgetItem* item);
    void RefreshLinked();
    void MarkLinkedStale();
    // The global linked-panes option (command 3824).
    static bool LinkedPanesOption();
    static void SetLinkedPanesOption(bool on);
    void OnLinkPanes();

    // The window's handlers of the tree's events: event procedures of the browser object.
    std::function<void(QTreeWidgetItem*)> onChooseOrEdit;

    // The stored pictures of the names (normal, then selected; one name serves both) added
    // to the item images: their indexes, -1 when none was found or the browser object has
    // no developer.
    std::pair<int, int> LoadItemPicture(const std::string& names);
    int PictureCount() const { return m_pictureCount; }
    void SetPictureCount(int count) { m_pictureCount = count; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class sTreeWidgetItem;
    class LevelList;

    // The list through which a manager tells the tree of its records.
    LevelList* ListOf(sFieldsManager* manager);
    void Index(sTreeWidgetItem* item);
    void Unindex(QTreeWidgetItem* item);
    // The item's subtree leaves the index and its records leave their managers.
    void ReleaseSubtree(QTreeWidgetItem* item, bool freeRecords);
    // Items showing the records go without freeing them (the manager frees them).
    void DropItemsOf(const std::vector<const sOneRecord*>& records);
    int FillRecursive(sTable& table, sFieldsManager& manager, int depth,
                      QTreeWidgetItem* parent, bool last, QTreeWidgetItem*& first);
    // A level like level `from`, its query empty.
    void AppendLevelCopy(int from);
    // The next row of a recursive fill; false at the end of the rows.
    bool StepRecursive(sTable& table);
    // An item of the record, indexed and coloured, not yet in the tree.
    sTreeWidgetItem* NewItem(int level, sOneRecord* record, sFieldsManager& manager);
    sTreeWidgetItem* MakeItem(int level, sOneRecord* record, sFieldsManager& manager,
                              QTreeWidgetItem* parent, QTreeWidgetItem* after);
    void ApplyColour(sTreeWidgetItem& item, sFieldsManager& manager);
    void SetLevelImages(sTreeWidgetItem& item) const;
    sFieldsManager* ManagerOf(const sTreeItem& item) const;
    void FocusRecord(const sTreeItem& item) const;
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // The next item of a depth-first walk; with `expand` every item passed is expanded.
    QTreeWidgetItem* NextInWalk(QTreeWidgetItem* item, bool expand);
    void SelectQuietly(QTreeWidgetItem* item);
    // Whether the expand-all's progress window was cancelled.
    bool WalkCanceled();
    void BeginDrag(QTreeWidgetItem* item, const QPoint& at);
    int RunEvent(int code, std::int16_t field, const std::string& text, sFieldsManager* manager);

    sTreeLevels* m_levels = nullptr;
    std::unordered_map<sFieldsManager*, std::unique_ptr<LevelList>> m_lists;
    std::unordered_map<const sOneRecord*, std::vector<sTreeWidgetItem*>> m_index;
    sSqlManager* m_connection = nullptr;
    QPointer<CLaunchpadDoc> m_document;
    const CBRItem* m_browserItem = nullptr;
    sTreeLinkedPane* m_pane = nullptr;
    std::string m_linkSql;
    std::string m_seekText;
    std::string m_searchText;
    std::uint32_t m_state = 0;
    std::uint32_t m_busyWord = 0;
    QTreeWidgetItem* m_lastSynced = nullptr;
    int m_sortDirection = 0;
    int m_colorColumn = -1;
    int m_pictureCount = 0;
    int m_currentLevel = -1;
    int m_shownLevel = -1;
    bool m_labelEditing = false;
    bool m_dragAllowed = false;
    bool m_dragging = false;
    QTreeWidgetItem* m_dragged = nullptr;
    QTreeWidgetItem* m_dropTarget = nullptr;
    QLabel* m_dragImage = nullptr;
    QPoint m_pressPoint;
    QTreeWidgetItem* m_pressItem = nullptr;
    bool m_pressOnSelected = false;
    // Counts item deletions, so a drop sees whether its procedure rebuilt the tree.
    std::uint64_t m_removals = 0;
    // The row a recursive fill holds for an ancestor call, and its depth.
    sOneRecord* m_pending = nullptr;
    int m_pendingDepth = 0;
    int m_recursiveRow = 0;
    std::vector<std::string> m_queryTables;
    bool m_editingLabel = false;
    bool m_embedded = false;
    // The progress window of the expand-all running, for its cancel.
    CProgressDlg* m_progress = nullptr;
    // When the walk last asked the progress window (steady clock, ms), and its answer once
    // it was yes.
    std::int64_t m_cancelAskedAt = 0;
    bool m_walkCanceled = false;
    bool m_staleLinked = false;

public:
    // The item images: a normal and a selected one per level or record picture.
    std::vector<QIcon> m_images;
    bool IsEditingLabel() const { return m_editingLabel; }
    bool IsLinkedStale() const { return m_staleLinked; }
};
