// The tree browser window: the view of a document whose browser query begins with TREE.
// It parses the tree text into the level table, sets the tree's look from the first
// level's flags, fills the first level and carries the window's commands and messages.
#pragma once
#include "browsers/sTreeView.h"

#include <shell/WindowOperations.h>
#include <shell/sFormView.h>

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class CBRItem;
class CMDIChildWnd;
class sColumn;
class sDialogDoc;
class sStatement;
class QPrinter;

namespace ui {
class CommandRouter;
}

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
        LabelBeingEdited = 0x200000,
        FirstActivationDone = 0x400000,
        FrameOptionsRead = 0x800000,
    };
    // The window's commands.
    enum Command : std::uint32_t {
        CmdOk = 1,
        CmdCancel = 2,
        CmdYes = 6,
        CmdOkSave = 4021,
        CmdInsert = 3788,
        CmdUpdate = 3789,
        CmdDelete = 3791,
        CmdRefresh = 3774,
        CmdReRead = 3806,
        CmdReadAll = 3776,
        CmdSort = 3779,
        CmdFirst = 59648,
        CmdLast = 59649,
        CmdNext = 59650,
        CmdPrevious = 59651,
        CmdLinkPanes = 3824,
        CmdEditInColumns = 3845,
        CmdSeekMode = 3836,
        CmdFindNext = 4012,
        CmdDesigner = 9663,
        CmdPermissions = 3987,
        CmdPageUp = 1183,
        CmdPageDown = 1184,
        CmdSave = 57603,
        CmdSaveAs = 57604,
        CmdSplit = 57653,
        CmdPrint = 57607,
        CmdPrintPreview = 57609,
    };
    // Bits of the command mask read here.
    enum Mask : std::uint32_t {
        MaskInsert = 0x1,
        MaskEdit = 0x2,
        MaskDelete = 0x4,
        MaskNoSavedOptions = 0x1000,
        MaskView = 0x2000,
        MaskSelection = 0x4000,
    };

    explicit sTreeWindow(QWidget* parent = nullptr);
    ~sTreeWindow() override;

    ViewKind GetViewKind() const override { return ViewKind::Tree; }
    void OnInitialUpdate() override;
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override;
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    void OnWindowCommand(std::uint32_t command, std::intptr_t code) override;
    // The close-browser notice (0x80EF).
    std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                const ViewArg& argument) override;
    void OnUpdateCmdUI() override;
    // Clears the document's pending re-reads; on activation the document's item becomes the
    // window's and a pending re-query of the document runs; a linked tree losing the focus
    // to its pane with the option off brings the pane up to date.
    void OnActivateView(bool activate, QWidget* activated, QWidget* deactivated) override;
    // The first activation, once (code 21 with the window as its argument): the branches
    // expanded when asked, the window or its pane active, the frame's saved options read,
    // the first item selected, the event procedure 57. The window's width; 0 for a
    // stand-alone tree's first run.
    std::intptr_t FirstActivation();
    // The context menu at the point (screen coordinates): menu 180 with the browser
    // object's menu text and the current level.
    void OnContextMenu(const QPoint& point);
    // The tool tip of the window: the document's title, its first 70 characters.
    std::string WindowToolTip() const;
    // The tree printed onto a printer set up by the caller; the pages printed.
    unsigned PrintTo(QPrinter& printer);
    void OnFilePrint();          // 57607
    void OnFilePrintPreview();   // 57609
    const std::string& ContextMenuText() const { return m_contextMenuText; }
    // The pane beside the tree, or null.
    void LinkPane(sTreeLinkedPane* pane);

    sTreeView& Tree() { return *m_tree; }
    sTreeLevels& Levels() { return m_levels; }
    std::uint32_t GetState() const { return m_state; }
    const std::string& SeekText() const { return m_seekText; }

    // Record dialogs, choice and closing. The record dialog for the action (2 edit, 4
    // delete, 8 insert, 16 view) on the selected item, restricted to its record.
    void EditRecord(std::uint32_t action);
    // False when F6 has a key procedure; else the browser object's right to edit.
    bool MayEdit(bool silent);
    // The end script: 512 done (or none), 1024 stopped with -99, 32 failed.
    int RunEndText(bool cancel);
    void OnChoose();         // 1
    void OnCancelWindow();   // 2
    void OnChooseOrEdit();   // 6 and 4021
    int OnCloseBrowser(int code);
    // The condition on column 0 of the manager's focused record (null: the selected
    // level's, the item remembered), written into the statement after AND; the text.
    std::string AddSelectedCondition(sFieldsManager* manager, sStatement& statement);
    std::string AddSelectedCondition2(sFieldsManager* manager, sFieldsManager* second,
                                      sStatement& statement);
    sDialogDoc* HeldDialog() const;
    const std::string& EndText() const { return m_endText; }
    const std::string& DialogName() const { return m_dialogName; }
    std::uint32_t CommandMask() const { return m_commandRestrictions; }
    // Routes a command through the window's table; false when no handler takes it or its
    // update rule disables it.
    bool RunCommand(std::uint32_t command);
    bool IsCommandEnabled(std::uint32_t command);
    // Set while a key posts a record command: its update rule then skips the rights.
    std::uint8_t m_accelerator = 0;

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class sTreeWindowCommands;
    void InstallCommands();
    // Keys turned into commands; true when the key was consumed.
    bool PreTranslateKey(QKeyEvent& key);
    void PostCommand(std::uint32_t command);
    // The browser object's texts: dialog name, mask, end script; choice-list mode.
    void ReadBrowserItem();
    // The item a record command works on: its record and level, found again by record.
    QTreeWidgetItem* RememberedItem() const;
    void Remember(QTreeWidgetItem* item);
    void CloseHeldDialog();
    // The dialog's run after its query: shown, or the missing row said.
    bool ShowDialog(sDialogDoc& dialog, std::uint32_t action, bool needsRecord);
    // The column-0 text of the record set's current row, or empty.
    static std::string FirstColumnText(const CLaunchpadDoc* document);

    sTreeLevels m_levels;
    std::unique_ptr<ui::CommandRouter> m_router;
    QPointer<sDialogDoc> m_dialogDoc;
    QPointer<CMDIChildWnd> m_dialogFrame;
    const CBRItem* m_browserItem = nullptr;
    std::string m_dialogName;
    std::string m_endText;
    std::string m_contextMenuText;
    // The record set a dialog opened from here takes as its parent (code 25 and 26).
    sFieldsManager* m_dialogParent = nullptr;
    sOneRecord* m_rememberedRecord = nullptr;
    int m_rememberedLevel = -1;
    std::unique_ptr<sTreeView> m_tree;
    sTreeLinkedPane* m_pane = nullptr;
    std::string m_seekText;
    std::uint32_t m_state = 0;
};
