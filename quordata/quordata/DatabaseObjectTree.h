// What the two object trees of the library share: the objects of the database behind a
// connection (server, database, folders of tables, views, procedures and functions by
// owner, their columns, indexes, keys, dependencies and parameters, types, users and
// roles), read from the catalog when first expanded; the context menu and keys; script
// texts on the clipboard; drags; and the find state shared by every tree of the process.
#pragma once
#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>

class CCmdUI;
class CDatabaseEx;
class CFindReplaceDialog;

namespace ui {
class CommandRouter;
}

// The find state of every object tree of the process, made on first use.
struct _AFX_RESOURCE_TREEDB_STATE
{
    QPointer<CFindReplaceDialog> m_pFindDialog;   // the open find dialog, or null
    std::string m_strFind;                        // the text last searched for
    bool m_bMatchCase = false;
    bool m_bSearchDown = true;
    bool m_bWholeWord = false;
};
_AFX_RESOURCE_TREEDB_STATE& AfxGetTreeDBState();

namespace quordata {

// An item's kind is its picture's index in the library's picture strip (bitmap 14005).
enum TreeNodeKind : int {
    NodeDatabase = 0,
    NodeColumn = 1,
    NodeTable = 2,
    NodeFolderOpen = 3,
    NodeFolder = 4,
    NodeIndex = 5,
    NodeReferencingTable = 7,
    NodeParameter = 8,
    NodeServer = 9,
    NodeView = 10,
    NodeProcedure = 11,
    NodeFunction = 12,
    NodeKey = 13,
    NodeReferencedTable = 18,
    NodeDataType = 20,
    NodeUser = 21,
    NodeRole = 22,
    NodeOwner = 23,
};

// The tree's commands, as its menu (14007) and keys (14008) name them.
enum TreeCommand : std::uint32_t {
    IdRefresh = 32772,
    IdGenSelect = 32773,
    IdGenInsert = 32774,
    IdGenUpdate = 32775,
    IdGenDelete = 32776,
    IdGenExecute = 32777,
    IdFindNext = 32778,
    IdFind = 57636,
};

class DatabaseObjectTree : public QTreeWidget
{
public:
    ~DatabaseObjectTree() override;

    // An item's kind (TreeNodeKind); -1 for none.
    static int Kind(const QTreeWidgetItem* item);
    // The picture it shows when selected.
    static int SelectedImage(const QTreeWidgetItem* item);
    // An item's text in code page 1251.
    static std::string ItemText(const QTreeWidgetItem* item);

    // The tree's command router: its actions carry the keys and serve the context menu.
    ui::CommandRouter& Router();

    // The handlers of the tree's commands, acting on the caret (current) item.
    virtual void OnRefresh() = 0;
    void OnGenSelect();
    void OnGenInsert();
    void OnGenUpdate();
    void OnGenDelete();
    void OnGenExecute();
    void OnFind();
    void OnFindNext();
    void OnUpdateGenSelect(CCmdUI& state);
    void OnUpdateGenInsert(CCmdUI& state);
    void OnUpdateGenUpdate(CCmdUI& state);
    void OnUpdateGenDelete(CCmdUI& state);
    void OnUpdateGenExecute(CCmdUI& state);
    void OnUpdateFind(CCmdUI& state);
    // Shows the context menu at `screenPoint` when it lies in the tree, else at its centre.
    void OnContextMenu(const QPoint& screenPoint);
    // Drags the text of `item` (the names under a closed folder).
    void OnBegindrag(QTreeWidgetItem* item);
    // The text a drag of `item` hands over.
    static std::string DragText(const QTreeWidgetItem* item);

protected:
    explicit DatabaseObjectTree(QWidget* parent);

    // The connection the tree shows, or null.
    virtual CDatabaseEx* Connection() const = 0;
    // The generators run only on an open connection.
    bool IsConnectionOpen() const;
    // Buttons and lines, the selection always shown, whole rows, dragging.
    void SetTreeStyle();
    // The pictures from bitmap 14005 of this library, cyan transparent.
    void CreateImageList();
    // Deletes every item, then fills the tree when the connection is open.
    void Rebuild();

    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // The next (or previous) item of the same parent; null past the end.
    QTreeWidgetItem* Sibling(QTreeWidgetItem* item, bool next) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

}
