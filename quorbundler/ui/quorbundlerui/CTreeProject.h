// The project tree of the main window: one node per page, the project created, opened,
// re-read and saved here; the selected node's page shown in the main window.
#pragma once
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPageCommon;
class CQuorBundlerDlg;

namespace ui {
class CommandRouter;
}

class CTreeProject : public QTreeWidget
{
public:
    explicit CTreeProject(QWidget* parent = nullptr);
    ~CTreeProject() override;

    // The pictures, keys and the empty tree.
    void Init(CQuorBundlerDlg* mainWindow);
    void ShowEmpty();
    bool NewProject(const std::string& location, const std::string& name);
    // False, the tree unchanged, when the file is missing or not a project of this system.
    bool OpenProject(const std::string& path);
    // The node's page and those of its children, depth first; false when a write failed.
    bool SaveNode(QTreeWidgetItem* node);
    void Refresh();
    bool IsProjectOpen() const { return topLevelItemCount() > 0 && m_strProjectPath.size(); }
    const std::string& ProjectPath() const { return m_strProjectPath; }
    std::string GetProjectFolder() const;
    CPageCommon* PageOf(QTreeWidgetItem* node) const;
    CPageCommon* SelectedPage() const;
    // Keeps the page and lets it put its node (and its children's) under `parent`.
    CPageCommon* AddPage(std::unique_ptr<CPageCommon> page, QTreeWidgetItem* parent);
    // Removes the node with its children and their pages.
    void DeleteNode(QTreeWidgetItem* node);
    // The same once the command that asks it has returned (its page goes with the node).
    void DeleteNodeLater(QTreeWidgetItem* node);
    CQuorBundlerDlg* MainWindow() const { return m_pMainWindow; }
    ui::CommandRouter& Router() { return *m_router; }
    // Every node's caption, depth first, indented by level (for tests and the log).
    std::vector<std::string> Captions() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // `reread` is the same project read again: what opening it tells was told already.
    bool Open(const std::string& path, bool reread);
    void BuildTree();
    void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void ClearAll();

    CQuorBundlerDlg* m_pMainWindow = nullptr;
    std::string m_strProjectPath;
    std::vector<std::unique_ptr<CPageCommon>> m_pages;
    std::unique_ptr<ui::CommandRouter> m_router;
    bool m_bClearing = false;
};
