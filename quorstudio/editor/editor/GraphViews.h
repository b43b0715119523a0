// The object graph windows: a document per object, a frame with a tab per graph kind, and
// the tree views of the dependency, call and reverse call graphs with their marks,
// searches, tooltips and the unload into a table.
#pragma once
#include "editor/GraphTrees.h"

#include <ui/Documents.h>

#include <QDialog>
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CObjectLinkListGraph;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ui {
class CommandRouter;
struct Accelerator;
}

class CGraphObjsDocument : public CDocument
{
    Q_OBJECT

public:
    // Graph kinds, a bit set.
    enum : std::uint32_t { CallGraph = 1, DependsGraph = 2, ReverseCallGraph = 4 };

    TObjectGraph m_root;
    std::uint32_t m_graphKinds = 0;
    // Set by the graph command for the initial update, cleared afterwards; not owned.
    const CObjectLinkListGraph* m_pGraph = nullptr;

    // The root: the graph's own node when it holds the object, else only type and name.
    void SetRoot(const TObject& object, const CObjectLinkListGraph* graph);
};

class CGraphTreeBaseView;

// The tooltip of a graph tree: the calling segments of the item under the mouse.
class CGraphTipCtrl
{
public:
    explicit CGraphTipCtrl(CGraphTreeBaseView& view) : m_view(view) {}
    // A mouse move over the view at a point of its viewport.
    void OnMouseMove(const QPoint& point);
    QTreeWidgetItem* LastItem() const { return m_last; }
    const QString& Text() const { return m_text; }

private:
    CGraphTreeBaseView& m_view;
    QTreeWidgetItem* m_last = nullptr;
    QString m_text;
};

class CGraphTreeBaseView : public QTreeWidget
{
    Q_OBJECT

public:
    enum : std::uint32_t {
        ExpandAllCommand = 41051,
        FindCommand = 3961,
        FindNextCommand = 41055,
        CopyCommand = 57634,
        EditCommand = 42048,
        NextMarkedCommand = 41054,
        MarkBranchCommand = 41052,
        UnmarkBranchCommand = 41053,
        UnmarkAllCommand = 41104,
        IncludeInModuleCommand = 42015,
        ExcludeFromModuleCommand = 42017,
        ModuleEntriesCommand = 42066,
        CalledFromCommand = 41127,
        ObjectWindowCommand = 41216,
        UnloadCommand = 41256,
        ItemCountPane = 18400,
        Accelerators = 1104,
        ContextMenu = 1106,
        Pictures = 1195,
    };

    CGraphTreeBaseView(CGraphObjsDocument& document, QWidget* parent = nullptr);
    ~CGraphTreeBaseView() override;

    // Builds the tree from the document's graph; nothing when it has none.
    void OnInitialUpdate();
    // Fills the tree; the base builds nothing.
    virtual quorstudio::GraphTree BuildGraphTree(const TObjectGraph& root,
                                                 const CObjectLinkListGraph& graph,
                                                 const quorstudio::GraphCancelCheck& cancelled);
    // Whether the first root-level item is expanded after the build.
    virtual bool ExpandsFirstItem() const { return true; }
    // Whether the selected item is the caller of its parent (the reverse call graph).
    virtual bool SelectedItemCalls() const { return false; }

    CGraphObjsDocument& Document() const { return m_document; }
    ui::CommandRouter& Router() const { return *m_router; }
    const quorstudio::GraphTree& Tree() const { return m_tree; }
    CGraphTipCtrl& Tip() { return m_tip; }
    // The node of an item; null for none.
    const TObjectGraph* NodeOf(const QTreeWidgetItem* item) const;
    const quorstudio::GraphTreeItem* TreeItemOf(const QTreeWidgetItem* item) const;
    bool IsMarked(const QTreeWidgetItem* item) const;
    void SetMark(QTreeWidgetItem* item, bool marked);
    // Pre-order over every item, collapsed branches too; null after the last.
    static QTreeWidgetItem* NextItem(QTreeWidgetItem* item);
    // The item after the branch's last descendant; null at the end.
    static QTreeWidgetItem* BranchEnd(QTreeWidgetItem* item);
    int ItemCount() const;
    // Stops the build in progress at its next item.
    void CancelBuild() { m_cancelled = true; }
    bool WasCancelled() const { return m_cancelled; }

    void ExpandBranch();
    void MarkBranch(bool marked);
    void UnmarkAll();
    void NextMarked();
    // The last search key kept, found from the item after the selected one.
    void FindNext();
    void SetSearch(const quorstudio::GraphSearchKey& key);
    const quorstudio::GraphSearchKey& Search() const { return m_search; }
    void OpenSearch(std::int32_t type, const std::string& text);
    void CopySelected();
    void EditSelected();
    // The marked base objects, each once; true when modules were among them (said).
    bool CollectMarked(TObjectArray& objects);
    void IncludeInModule();
    void ExcludeFromModule();
    void ModuleEntries();
    void ShowCalledFrom();
    // The shared object window shown, active, with the selected item's node.
    void ShowObjectWindow();
    void Unload();

    // The picture of an image with an overlay (0 none, 1..3).
    QIcon Picture(int image, int overlay) const;

signals:
    // A module's contents changed through a module command.
    void ModulesChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Fill();
    void Progress(int action, const char* text = nullptr, int upper = 0);
    std::uint32_t KeyCommand(const QKeyEvent& event) const;

    CGraphObjsDocument& m_document;
    std::unique_ptr<ui::CommandRouter> m_router;
    std::vector<ui::Accelerator> m_keys;
    std::vector<QIcon> m_pictures;
    quorstudio::GraphTree m_tree;
    quorstudio::GraphSearchKey m_search;
    CGraphTipCtrl m_tip;
    bool m_cancelled = false;
};

class CGraphTreeDepends : public CGraphTreeBaseView
{
public:
    using CGraphTreeBaseView::CGraphTreeBaseView;
    quorstudio::GraphTree BuildGraphTree(const TObjectGraph& root, const CObjectLinkListGraph& graph,
                                         const quorstudio::GraphCancelCheck& cancelled) override;
};

class CGraphTreeCall : public CGraphTreeBaseView
{
public:
    using CGraphTreeBaseView::CGraphTreeBaseView;
    quorstudio::GraphTree BuildGraphTree(const TObjectGraph& root, const CObjectLinkListGraph& graph,
                                         const quorstudio::GraphCancelCheck& cancelled) override;
    bool ExpandsFirstItem() const override { return false; }
};

class CGraphTreeCallReverse : public CGraphTreeBaseView
{
public:
    using CGraphTreeBaseView::CGraphTreeBaseView;
    quorstudio::GraphTree BuildGraphTree(const TObjectGraph& root, const CObjectLinkListGraph& graph,
                                         const quorstudio::GraphCancelCheck& cancelled) override;
    bool SelectedItemCalls() const override { return true; }
};

// The window of one object's graphs: a tab per graph kind of the document.
class CGraphObjChildFrame : public CMDIChildWnd
{
    Q_OBJECT

public:
    explicit CGraphObjChildFrame(CGraphObjsDocument& document, QWidget* parent = nullptr);
    ~CGraphObjChildFrame() override;

    QTabWidget& Tabs() const { return *m_tabs; }
    std::vector<CGraphTreeBaseView*> Views() const;
    // Every tab's tree built from the document's graph.
    void OnInitialUpdate();

private:
    CGraphObjsDocument& m_document;
    QTabWidget* m_tabs;
};

// The search dialog of a graph tree: the type, the text with the designer's history and
// the whole-word box; "Найти" hands the key to the tree, which finds the next match.
class CGraphSearhDlg : public QDialog
{
    Q_OBJECT

public:
    CGraphSearhDlg(CGraphTreeBaseView& view, std::int32_t type, const std::string& text);

    QComboBox& Types() const { return *m_types; }
    QComboBox& Texts() const { return *m_texts; }
    QCheckBox& WholeWord() const { return *m_wholeWord; }
    QPushButton& FindButton() const { return *m_find; }
    void OnFind();

private:
    void FillHistory(const QString& keep);

    CGraphTreeBaseView& m_view;
    QComboBox* m_types;
    QComboBox* m_texts;
    QCheckBox* m_wholeWord;
    QPushButton* m_find;
};

// Through which segments one object of a graph calls another.
class CDlgSegmentsInfo : public QDialog
{
    Q_OBJECT

public:
    CDlgSegmentsInfo(QWidget* parent, const TObjectGraph& caller, const TObjectGraph& called,
                     const std::vector<std::string>& segments);

    QLineEdit& Called() const { return *m_called; }
    QLineEdit& Caller() const { return *m_caller; }
    QListWidget& Segments() const { return *m_segments; }

private:
    QLineEdit* m_called;
    QLineEdit* m_caller;
    QListWidget* m_segments;
};

// The table name and the append box of the unload.
class CGraphUnloadTableDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CGraphUnloadTableDlg(QWidget* parent);

    QLineEdit& Name() const { return *m_name; }
    QCheckBox& Append() const { return *m_append; }
    QPushButton& OkButton() const { return *m_ok; }

private:
    QLineEdit* m_name;
    QCheckBox* m_append;
    QPushButton* m_ok;
};

class QMdiArea;

namespace quorstudio {

// One graph window per object, in order, in the document area: the document given the
// kinds, the graph and the object's node; the trees built; the title "Графы объекта
// [(type) name]", with "[Роль: role]" for a role. The windows keep no reference to the
// graph. The frames made.
std::vector<CGraphObjChildFrame*> OpenObjectGraphs(QMdiArea& area, const TObjectArray& objects,
                                                   std::uint32_t kinds, const std::string& role,
                                                   const CObjectLinkListGraph& graph);

}

namespace quorstudio {

// Message 1038 (command 41026 without objects): the graph building dialog over the main
// window, the links of every object read for the dialog's user, a window per object; 1,
// 0 when the links could not be read, -1 when cancelled or nothing was chosen.
int RunGraphCommand(const TObjectArray* objects);

}
