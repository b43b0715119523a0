// The property pages of the project tree's nodes: each page owns its node's project item,
// is the node's data, and has a window (made from its template in the main window's page
// place) only while its node is selected. Controls, item and project file meet in
// UpdateItem; the folder pages add, rename and delete folders on disk at once.
#pragma once
#include <quorbundler/ProjectItems.h>
#include <quorcore/CSizingDialog.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CListFiles;
class CTreeProject;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class CommandRouter;
}

class QFont;

namespace bundlerui {
// The 60-byte logical-font record of the scenario editor and a font: the height in pixels
// at 96 dpi (negative: the character height), weight, italic, underline, strike-out, face.
QFont FontFromRecord(const std::array<std::uint8_t, 60>& record, const QFont& fallback);
std::array<std::uint8_t, 60> RecordFromFont(const QFont& font);
// The window message of a page with a file list: re-read the folder.
inline constexpr std::uint32_t WM_REFRESH_FILES = 0x83EF;
// The context commands of the tree.
inline constexpr std::uint32_t ID_TREE_ADD = 32830;
inline constexpr std::uint32_t ID_TREE_DELETE = 32832;
inline constexpr std::uint32_t ID_TREE_RENAME = 32834;
inline constexpr std::uint32_t ID_TREE_REFRESH = 32836;
// The text of a list's position indicator: "count : current" for a single-selection list,
// "count : current : selected" for a multi-selection one.
std::string ListPositionText(int count, int current, int selected, bool multiSelection);
// A folder name that a tree node may carry: no apostrophe, comma or double quote.
bool IsFolderNameAllowed(const std::string& name);
}

class CPageCommon : public CSizingDialog
{
public:
    CPageCommon(std::uint32_t templateId, QWidget* parent);
    ~CPageCommon() override;

    virtual TProjectItem* GetItem() = 0;
    // save: the controls into the item (when the window exists), then the item into its
    // file; load: the file into the item, then into the controls. False when a write failed.
    virtual bool UpdateItem(bool save);
    virtual std::string OnUpdateListPosition();
    std::string OnUpdateNodeName() const;
    virtual bool HasContextMenu() const { return true; }
    virtual QTreeWidget* GetList() { return nullptr; }
    // Puts the node under `parent` (null: at the top) and loads the item; pages that own
    // children add them after their node.
    virtual void AddToTree(CTreeProject& tree, QTreeWidgetItem* parent);
    // The window, made in the main window's page place; nothing when it exists.
    void ShowPage();
    // The controls into the item, the window's controls gone.
    void DestroyPage();
    bool HasWindow() const { return m_bHasWindow; }
    // The page's folder re-read, for pages with a file list.
    virtual void RefreshFiles() {}
    // The states of the page's controls and commands (the main loop's step).
    virtual void UpdateStates() {}
    ui::CommandRouter& Router() { return *m_router; }
    QTreeWidgetItem* Node() const { return m_pNode; }
    CTreeProject* Tree() const { return m_pTree; }
    // Controls <-> item.
    virtual void Exchange(bool save) { (void)save; }

    // The exchange of one control with a field.
    void ExchangeText(int id, std::string& value, bool save);
    void ExchangeInt(int id, std::int32_t& value, bool save);
    void ExchangeCheck(int id, std::int32_t& value, bool save);
    void EnableControl(int id, bool enable);
    // A read-only path field with its browse button inside its right edge.
    void InitBrowseField(int fieldId, int buttonId);

protected:
    bool OnInitDialog() override;
    void InitPanel() override {}
    // A page closes on no key.
    void OnOK() override {}
    void OnCancel() override {}
    void InsertNode(CTreeProject& tree, QTreeWidgetItem* parent);
    std::string ProjectFolder() const;
    // The rows of a file list, a variable list or an application list into the item.
    virtual void SaveLists() {}

    CTreeProject* m_pTree = nullptr;
    QTreeWidgetItem* m_pNode = nullptr;
    std::unique_ptr<ui::CommandRouter> m_router;
    bool m_bHasWindow = false;
};

template <class TItem>
class CPageItem : public CPageCommon
{
public:
    using CPageCommon::CPageCommon;
    TProjectItem* GetItem() override { return &m_item; }
    TItem& Item() { return m_item; }

protected:
    TItem m_item;
};

class CPageEmptyTree : public CPageItem<TProjectItemEmptyTree>
{
public:
    explicit CPageEmptyTree(QWidget* parent) : CPageItem(138, parent) {}
    bool HasContextMenu() const override { return false; }
};

class CPageProject : public CPageItem<TProjectItemRoot>
{
public:
    explicit CPageProject(QWidget* parent) : CPageItem(19016, parent) {}
    void AddToTree(CTreeProject& tree, QTreeWidgetItem* parent) override;
    void Exchange(bool save) override;
};

class CPageHeader : public CPageItem<TProjectItemHeader>
{
public:
    explicit CPageHeader(QWidget* parent) : CPageItem(15003, parent) {}
    void Exchange(bool save) override;
    void UpdateStates() override;

protected:
    bool OnInitDialog() override;
};

class CListCheckApps;

class CPageOptions : public CPageItem<TProjectItemOptions>
{
public:
    explicit CPageOptions(QWidget* parent);
    ~CPageOptions() override;
    void Exchange(bool save) override;
    void UpdateStates() override;
    QTreeWidget* GetList() override;

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void SaveLists() override;

private:
    CListCheckApps* m_list = nullptr;
};

class CPageMaster : public CPageItem<TProjectItemMaster>
{
public:
    explicit CPageMaster(QWidget* parent);
    void AddToTree(CTreeProject& tree, QTreeWidgetItem* parent) override;
    void Exchange(bool save) override;
    void UpdateStates() override;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
};

// The fields every wizard dialog has: title, comment, help file.
template <class TItem>
class CPageItemMasterCommon : public CPageItem<TItem>
{
public:
    CPageItemMasterCommon(std::uint32_t templateId, QWidget* parent);
    void Exchange(bool save) override;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    // A file of "Other" chosen into the field, through the item.
    void ChooseFile(int fieldId, std::string& field, const char* mask);
};

class CPageMasterBegin : public CPageItemMasterCommon<TProjectItemMasterBegin>
{
public:
    explicit CPageMasterBegin(QWidget* parent) : CPageItemMasterCommon(23004, parent) {}
    void Exchange(bool save) override;
};

class CPageMasterLicense : public CPageItemMasterCommon<TProjectItemMasterLicense>
{
public:
    explicit CPageMasterLicense(QWidget* parent);
    void Exchange(bool save) override;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
};

class CPageMasterLogin : public CPageItemMasterCommon<TProjectItemMasterLogin>
{
public:
    explicit CPageMasterLogin(QWidget* parent) : CPageItemMasterCommon(19010, parent) {}
    void Exchange(bool save) override;
};

class CPageMasterDatabase : public CPageItemMasterCommon<TProjectItemMasterDatabase>
{
public:
    explicit CPageMasterDatabase(QWidget* parent) : CPageItemMasterCommon(19008, parent) {}
    void Exchange(bool save) override;
    void UpdateStates() override;
};

class CPageMasterFinish : public CPageItemMasterCommon<TProjectItemMasterFinish>
{
public:
    explicit CPageMasterFinish(QWidget* parent) : CPageItemMasterCommon(19007, parent) {}
};

class CListVars;
class CTabCtlex;
class QPlainTextEdit;

class CPageScenary : public CPageItem<TProjectItemScenary>
{
public:
    explicit CPageScenary(QWidget* parent);
    ~CPageScenary() override;
    void AddToTree(CTreeProject& tree, QTreeWidgetItem* parent) override;
    void Exchange(bool save) override;
    QTreeWidget* GetList() override;
    // 0 the scenario text, 1 the variables.
    void SelectTab(int index);
    QPlainTextEdit* Editor() const { return m_editor; }
    CListVars* Variables() const { return m_vars; }
    // The font dialog's choice into the item and the editor.
    void ChooseFont();

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void SaveLists() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyFont();
    void PlaceTabs();

    CTabCtlex* m_tab = nullptr;
    QWidget* m_tabScenary = nullptr;
    QWidget* m_tabVars = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    CListVars* m_vars = nullptr;
};

// A folder node's item: the folder and its own name as caption.
class TProjectItemDir : public TProjectItem
{
public:
    TProjectItemDir(std::string caption, int image, int selectedImage)
        : TProjectItem(std::move(caption), image), m_nSelectedImage(selectedImage) {}
    int GetSelectedImage() const override { return m_nSelectedImage; }
    const std::string& Folder() const { return m_strFolder; }
    // A node of a sub-folder takes the folder's name as its caption.
    void SetFolder(const std::string& folder, bool nameAsCaption);

private:
    int m_nSelectedImage;
    std::string m_strFolder;
};

// The folder commands of a folder node: add, rename and delete a sub-folder.
class CPageFolder : public CPageCommon
{
public:
    CPageFolder(std::uint32_t templateId, QWidget* parent, bool canAdd, bool canChange);
    virtual const std::string& Folder() const = 0;
    virtual bool HasFiles() const;
    // The page of a new sub-folder's node.
    virtual std::unique_ptr<CPageCommon> MakeChildPage(const std::string& folder) = 0;
    // Asks a new folder's name and adds its node (selected, saved at once).
    void AddFolder();
    void RenameFolder();
    void DeleteFolder();

protected:
    virtual void SetFolderPath(const std::string& folder) = 0;
    // The nodes of the folder's sub-folders, for the folders whose nodes nest.
    virtual void AddChildNodes() {}
    bool m_bCanAdd;
    bool m_bCanChange;
};

// The pages of "Scripts", "Other" and their sub-folders: a path line and a file list.
class CPageFiles : public CPageFolder
{
public:
    // kind 1 scripts, 2 other files; `top` for the folder's own node.
    CPageFiles(QWidget* parent, int kind, bool top, const std::string& folder);
    ~CPageFiles() override;
    TProjectItem* GetItem() override { return &m_item; }
    const std::string& Folder() const override { return m_item.Folder(); }
    void AddToTree(CTreeProject& tree, QTreeWidgetItem* parent) override;
    std::unique_ptr<CPageCommon> MakeChildPage(const std::string& folder) override;
    QTreeWidget* GetList() override;
    void RefreshFiles() override;
    void UpdateStates() override;
    CListFiles* Files() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void SetFolderPath(const std::string& folder) override;
    void AddChildNodes() override;

private:
    int m_nKind;
    TProjectItemDir m_item;
    CListFiles* m_list = nullptr;
};

class CPageBcp : public CPageFolder
{
public:
    CPageBcp(QWidget* parent, const std::string& folder);
    TProjectItem* GetItem() override { return &m_item; }
    const std::string& Folder() const override { return m_item.Folder(); }
    void AddToTree(CTreeProject& tree, QTreeWidgetItem* parent) override;
    std::unique_ptr<CPageCommon> MakeChildPage(const std::string& folder) override;
    void UpdateStates() override;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void SetFolderPath(const std::string& folder) override;

private:
    TProjectItemDir m_item;
};

class TProjectItemBcpGroup : public TProjectItemDir, public TPackBcpGroup
{
public:
    TProjectItemBcpGroup() : TProjectItemDir({}, 8, 9) {}
    // The group's settings file follows its folder.
    void SetGroupFolder(const std::string& folder);
};

class CPageBcpNode : public CPageFolder
{
public:
    CPageBcpNode(QWidget* parent, const std::string& folder);
    ~CPageBcpNode() override;
    TProjectItem* GetItem() override { return &m_item; }
    TProjectItemBcpGroup& Item() { return m_item; }
    const std::string& Folder() const override { return m_item.Folder(); }
    void AddToTree(CTreeProject& tree, QTreeWidgetItem* parent) override;
    std::unique_ptr<CPageCommon> MakeChildPage(const std::string&) override { return nullptr; }
    bool HasFiles() const override;
    QTreeWidget* GetList() override;
    void RefreshFiles() override;
    void Exchange(bool save) override;
    CListFiles* Files() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void SetFolderPath(const std::string& folder) override;

private:
    TProjectItemBcpGroup m_item;
    CListFiles* m_list = nullptr;
};
