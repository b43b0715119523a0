// The folder picker: a dialog of folders of the file system (a tree from its root) with a
// title, an optional status line and OK and Cancel. While it is open, derived classes hear
// of its start and of every change of the selection, and may select a folder, enable OK
// and set the status line. Paths are code page 1251, without a closing "/".
#pragma once
#include <cstdint>
#include <string>

class QDialog;
class QLabel;
class QPushButton;
class QTreeView;
class QWidget;
class QFileSystemModel;

// Settings of the picker, with the numbers callers pass.
inline constexpr std::uint32_t BIF_RETURNONLYFSDIRS = 0x0001;   // always so here
inline constexpr std::uint32_t BIF_STATUSTEXT = 0x0004;         // a status line

class CBrowseForFolder
{
public:
    // An empty root is the file system's root.
    CBrowseForFolder(QWidget* owner = nullptr, const std::string& root = {},
                     const std::string& title = {});
    virtual ~CBrowseForFolder();
    CBrowseForFolder(const CBrowseForFolder&) = delete;
    CBrowseForFolder& operator=(const CBrowseForFolder&) = delete;

    // Ignored while the dialog is open.
    void SetOwner(QWidget* owner);
    void SetRoot(const std::string& root);
    void SetFlags(std::uint32_t flags);
    void SetTitle(const std::string& title);
    // The string of the resource chain; false, keeping the old title, for an id below 1 or
    // a string not found.
    bool SetTitle(int stringId);

    std::string GetTitle() const { return m_strTitle; }
    std::uint32_t GetFlags() const { return m_nFlags; }
    // Folders have no picture numbers here: 0.
    int GetImage() const { return 0; }
    std::string GetSelectedFolder() const { return m_strSelectedFolder; }

    // Runs the dialog; true when a folder was chosen.
    bool SelectFolder();

protected:
    // The dialog is shown.
    virtual void OnInit();
    // The selection changed; empty when nothing is selected.
    virtual void OnSelChanged(const std::string& path);

    // Each does nothing while the dialog is not open.
    void EnableOK(bool enable);
    void SetSelection(const std::string& path);
    void SetStatusText(const std::string& text);

private:
    std::string CurrentPath() const;

    QWidget* m_pOwner;
    std::string m_strRoot;
    std::string m_strTitle;
    std::uint32_t m_nFlags = BIF_RETURNONLYFSDIRS;
    std::string m_strSelectedFolder;
    // While open: the dialog and its parts, owned by the dialog on the stack of
    // SelectFolder.
    QDialog* m_pDialog = nullptr;
    QTreeView* m_pTree = nullptr;
    QFileSystemModel* m_pModel = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pOk = nullptr;
};

// The picker of a destination folder: it opens on a given folder and shows the path of the
// selection in its status line.
class CSBDestination : public CBrowseForFolder
{
public:
    CSBDestination(QWidget* owner = nullptr, const std::string& title = {});
    ~CSBDestination() override;
    void SetInitialSelection(const std::string& path) { m_strInitialSelection = path; }

protected:
    void OnInit() override;
    void OnSelChanged(const std::string& path) override;

private:
    std::string m_strInitialSelection;
};
