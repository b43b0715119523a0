// The tree browser window: the view of a document whose browser query begins with TREE.
// It parses the tree text into the level table, sets the tree's look from the first
// level's flags, fills the first level and carries the window's commands and messages.
#pragma once
#include "browsers/sTreeView.h"

#include <shell/WindowOperations.h>
#include <shell/sFormView.h>

#include <cstdint>
#include <memory>
#include <string>

class sColumn;

// The tree text behind the leading TREE: level definitions separated by the word TREE,
// each a flag number, a query and the SHOW, EDIT, SEEK (first level) and ICON clauses. The
// pane text repeated from the level above is kept as "&". False when no level was found.
bool ParseTreeText(const std::string& text, sTreeLevels& levels, std::string& seek);

// A linked pane that lists a level's records in a grid.
class sTreeListPane : public QWidget, public sTreeLinkedPane
{
public:
    explicit sTreeListPane(QWidget* parent = nullptr);
    ~sTreeListPane() override;
    bool BuildByFieldsManager(sFieldsManager* manager, const CBRItem* item,
                              const std::string& text, std::uint32_t conversion,
                              std::uint32_t flags) override;
    void ResetColumns() override;
    bool HasColumns() const override;
    int AddRecord(sOneRecord* record, int index) override;
    void SetRecordCount(int count) override;
    void FocusFirst() override;
    bool ReRead() override;
    std::string ShownObject() const override { return {}; }
    sColumn& Grid() { return *m_grid; }

private:
    // The grid leaves the manager it was bound to.
    void Unbind();
    std::unique_ptr<sColumn> m_grid;
    sFieldsManager* m_manager = nullptr;
};

class sTreeWindow : public sFormView, public shell::TreeOperations
{
public:
    // Window state flags.
    enum State : std::uint32_t {
        InitialUpdateDone = 0x10000,
        Filled = 0x20000,
        StandAloneTree = 0x40000,
        ExpandAfterFill = 0x80000,
        LabelEditing = 0x100000,
    };

    explicit sTreeWindow(QWidget* parent = nullptr);
    ~sTreeWindow() override;

    ViewKind GetViewKind() const override { return ViewKind::Tree; }
    void OnInitialUpdate() override;
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    // The pane beside the tree, or null.
    void LinkPane(sTreeLinkedPane* pane);

    sTreeView& Tree() { return *m_tree; }
    sTreeLevels& Levels() { return m_levels; }
    std::uint32_t GetState() const { return m_state; }
    const std::string& SeekText() const { return m_seekText; }

    // Commands.
    void OnRefresh();   // 3774
    void OnReRead();    // 3806
    void OnSort() { m_tree->SortSiblings(); }   // 3779

    // The window built-ins' operations.
    bool GetParentText(int column, std::string& text) const override;
    void ExpandAll(int flags) override;
    int Level() const override { return m_tree->CurrentLevel(); }
    bool FindText(const std::string& text, const std::string& field, int flags) override;
    bool InsertItem(const std::string& text, int position) override;
    bool DeleteBranch(int flag) override;
    QWidget* InnerView(int index) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sTreeLevels m_levels;
    std::unique_ptr<sTreeView> m_tree;
    sTreeLinkedPane* m_pane = nullptr;
    std::string m_seekText;
    std::uint32_t m_state = 0;
};
