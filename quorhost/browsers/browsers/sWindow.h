// The browser window's view: the table grid over the document's recordset, the texts above
// and below it from SQL, the big buttons of terminal mode; the key condition of the focused
// row, the record dialog opened on it with the browser object's rights, the commands, keys
// and view messages of a browser.
#pragma once
#include <grid/sShowTable.h>
#include <shell/WindowOperations.h>
#include <shell/sFormView.h>

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class CBRBrowser;
class CBRItem;
class CBRWindowItem;
class CBrowserOptions;
class CCmdUI;
class CMDIChildWnd;
class QPainter;
class QPrinter;
class QPushButton;
class CBRBrowser;
class sGridPrint;
class sMDISplitter;
class sTreeWindow;
class sWindowTreeLink;
class CPrintInfo;
class sColumn;
class sDialogDoc;
class sFieldsManager;
class sShowTable;
class sStatement;
class sStaticText;
class sTable;

namespace ui {
class CommandRouter;
}

class sWindow : public sFormView, public shell::BrowserListOperations
{
public:
    // Bits of the command mask.
    enum Mask : std::uint32_t {
        MaskInsert = 0x1,
        MaskEdit = 0x2,
        MaskDelete = 0x4,
        MaskNoSplit = 0x8,
        MaskNoSort = 0x10,
        MaskNoFilter = 0x20,
        MaskStatusButton = 0x40,
        MaskFirst = 0x200,
        MaskLast = 0x400,
        MaskNoOutput = 0x800,
        MaskNoSavedOptions = 0x1000,
        MaskView = 0x2000,
        MaskSelection = 0x4000,
        // A window without a stored browser object.
        MaskWithoutItem = 0xD7DF,
    };
    // Bits of the browser's style word read here.
    enum Style : std::uint32_t {
        StyleStatusButtons = 0x2,
        StyleListAbove = 0x4,
        StyleChoice = 0x8,
        StyleFetchAll = 0x400,
        StyleTree = 0x800000,
        StyleCrossTab = 0x40000000,
    };
    // The browser's commands.
    enum Command : std::uint32_t {
        CmdYes = 6,
        CmdOk = 1,
        CmdOkSave = 4021,
        CmdCancel = 2,
        CmdInsert = 3788,
        CmdUpdate = 3789,
        CmdDelete = 3791,
        CmdFirst = 59648,
        CmdLast = 59649,
        CmdReadAll = 3776,
        CmdSort = 3779,
        CmdExcel = 3804,
        CmdWord = 3805,
        CmdNotepad = 3881,
        CmdPrint = 57607,
        CmdPrintPreview = 57609,
        CmdReRead = 3806,
        CmdReReadAll = 3831,
        CmdRefresh = 3774,
        CmdListOptions = 3839,
        CmdCount = 3840,
        CmdEditInColumns = 3845,
        CmdResizeColumns = 3843,
        CmdColumnOptions = 3858,
        CmdLocatorFilter = 3836,
        CmdLinkPanes = 3824,
        CmdFilterBuilder = 3888,
        CmdHideColumn = 3898,
        CmdSplit = 57653,
        CmdDesigner = 9663,
        CmdPermissions = 3987,
        CmdPageUp = 1183,
        CmdPageDown = 1184,
        CmdSave = 57603,
        CmdSaveAs = 57604,
        CmdParentCancel = 3944,
    };
    // Results of the end script.
    enum EndResult : int { EndDone = 512, EndStopped = 1024, EndFailed = 32 };
    // The key column cache: no build yet, or several key columns.
    static constexpr int KeyUnset = -2;
    static constexpr int KeySeveral = -1;
    // Busy bits of the exports.
    static constexpr std::uint32_t BusyExcel = 0x1;
    static constexpr std::uint32_t BusyWord = 0x4;

    explicit sWindow(QWidget* parent = nullptr);
    ~sWindow() override;

    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    void OnInitialUpdate() override;
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override;
    void OnActivateView(bool activate, QWidget* activated, QWidget* deactivated) override;
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    void OnWindowCommand(std::uint32_t command, std::intptr_t code) override;
    // The close-browser notice (0x80EF), the grid's double-click (0x80E9) and the options
    // request (0x464: 1 saves into, 2 restores from the options record passed, else the
    // document's own entry).
    std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                const ViewArg& argument) override;
    void OnUpdateCmdUI() override;
    void SaveOptions(void* options) override;

    // Applies a browser item (or none) to the view: columns, mask, texts, size; the
    // grid's first block. Non-zero on success.
    int ReInitialise(CLaunchpadDoc* document, sTable* table, int reinitialise,
                     const CBRItem* item, int textFlags);
    // Rebuilds the window over a field manager, or over a new query or object name; 1
    // when the grid then has columns and a field manager.
    int BuildByFieldsManager(sFieldsManager* manager, const CBRItem* item, const char* text,
                             int textFlags, std::uint32_t tableFlags);
    void SetPosItem(int force);
    // Closes a held record dialog, empties the grid's columns, hides the texts.
    void ResetColumns();
    // The highest list column above 0 that is a key column, or 0.
    short GetLastIndex() const;
    // The interior list, or null while no build has given it columns.
    sColumn* GetInterier() const;
    static int GetFontTextHeight(const sStaticText& text, const QFont& font);
    sTable* OnGetRecordset() const;

    // Reads the script variable _BRWRESOURCE (consumed) into the item: the window's layout
    // text. The item, or null when the variable does not exist.
    CBRBrowser* BuildFromString(CBRBrowser& item, CLaunchpadDoc* document);
    // A legacy window without a width gets one from its columns: at most 80 character
    // cells, at least the title's length within 36..80, and three scroll-bar widths; false
    // when the columns were wider than 80 cells.
    static bool FitFrameWidthToColumns(QRect& rect, const sColumn& grid, int titleLength);
    // The width of a character cell of the legacy layouts, in pixels.
    static double CellWidth();
    // Builds the cross tab of the document's CROSS text into the grid; 1 on success.
    int ConstractCrossTab(CLaunchpadDoc* document, const CBRItem* item);
    // Makes the tree pane in the splitter's first column with this view linked beside it;
    // 1 on success.
    int InitTree(CLaunchpadDoc* document, QSize size, sMDISplitter* splitter);
    sTreeWindow* TreePane() const;
    // The browser object the designer command opens: the document's named item, or null.
    const CBRItem* DesignerItem() const;
    // A button of the command with a stored picture (kind 0: its 16-colour form) before
    // the position on the frame's toolbar; 0 when the toolbar has one for the command
    // already, or the picture is not stored.
    static int AddToolBarButton(const char* picture, CMDIChildWnd* frame, std::uint32_t command,
                                int position, int kind);
    // The print job of the grid (57607: the print dialog, then the pages); the preview.
    void OnFilePrint();
    void OnFilePrintPreview();
    // Prints the grid onto a printer set up by the caller; the pages printed.
    unsigned PrintTo(QPrinter& printer);
    // The printing steps, run through the print loop.
    bool OnPreparePrinting(CPrintInfo* info);
    void OnBeginPrinting(QPainter* dc, CPrintInfo* info);
    void OnPrepareDC(QPainter* dc, CPrintInfo* info);
    void OnPrint(QPainter* dc, CPrintInfo* info);
    void OnEndPrinting(QPainter* dc, CPrintInfo* info);

    // The key condition of the manager's focused record (null: the grid's manager); the
    // values of a second manager's matching fields with two. Written into the statement
    // in condition mode; the text. Empty when no key column can name the row.
    std::string BuildWhere(sFieldsManager* manager, sStatement& statement, int singleKey);
    std::string BuildWhere(sFieldsManager* manager, sFieldsManager* second,
                           sStatement& statement, int singleKey);
    // The key condition for a record dialog whose own query takes no parameter.
    void BuildWhereForDialog(sStatement& statement, sTable* dialogTable, std::string& text);
    int DoEndSQL(int cancel);
    void ResetCompile(std::uint32_t flags, int a, int b);
    void OnResetCompileBut();
    void OnResetCompile();
    void OnResetWindows();
    void OnBuildWhere();
    void OnCountRecord();

    bool CanEdit(bool silent);
    bool CanInsert(bool silent);
    bool CanDelete(bool silent);
    // Opens the record dialog for the action (2 edit, 4 delete, 8 insert, 16 view).
    void FormOpen(std::uint32_t action, bool fromCommand);
    void OnWinEdit();
    void OnYes();
    void OnOK();
    void OnCancel();
    int OnCloseBrowser(int code);
    // The grid's context menu at the point (screen coordinates): menu 129 with the browser
    // object's extra items, its commands this window's, the document current meanwhile
    // with the current column's field published. Nothing in terminal mode.
    void OnContextMenu(const QPoint& point);
    static constexpr std::uint32_t GridContextMenu = 129;
    void OnPageUp();
    void OnPageDown();
    void RunExcel(const char* templateName);
    void RunWord(const char* templateName);
    void OnRunNotepad();
    void SaveOptions(CBrowserOptions& options);
    void RestoreOptions(const CBrowserOptions& options);
    // Re-parents the window and tells it the old parent (code 53); back with code 24.
    static void SetParent(QWidget* window, QWidget* parent);
    static void RestoreParent(sFormView* view);

    // Routes a command through the view's table; false when no handler takes it or its
    // update rule disables it.
    bool RunCommand(std::uint32_t command);
    // Whether the command's update rule enables it.
    bool IsCommandEnabled(std::uint32_t command);
    ui::CommandRouter& Router() { return *m_router; }

    // The list operations of the window built-ins, over the grid.
    int FocusedRow() const override;
    bool FocusRow(int row) override;
    bool FetchNextBlock() override;
    int FillAndSeek(const std::string& value, int field, int flags) override;
    int SetCheckBox(int flags, int value) override;
    int EditCol(const std::string& field, const std::string& initial, const std::string& source,
                std::string& result) override;
    int RowCount() const override;
    sOneRecord* RowRecord(int row) const override;
    sFieldsManager* ListFields() const override;
    int FlatMode() const override;

    sShowTable* Grid() const { return m_grid; }
    sStaticText* TopText() const { return m_topText; }
    sStaticText* BottomText() const { return m_bottomText; }
    // The terminal mode's five buttons (Insert, Update, Delete, Up, Down); null otherwise.
    QPushButton* TerminalButton(int index) const;
    std::uint32_t CommandMask() const { return m_commandRestrictions; }
    int KeyCache() const { return m_keyColumn; }
    sDialogDoc* HeldDialog() const;
    const std::string& EndText() const { return m_endText; }
    std::uint32_t EndBusy() const { return m_endBusy; }
    // Set while an accelerator key is translated.
    std::uint8_t m_accelerator = 0;
    // The view's legacy-layout flag: sizes in character cells.
    bool m_legacyLayout = false;
    // The record dialog object's name.
    std::string m_dialogName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class sWindowCommands;
    void InstallCommands();
    // Keys turned into commands; true when the key was consumed.
    bool PreTranslateKey(QKeyEvent& key);
    void PostCommand(std::uint32_t command);
    // The stored columns of the item over the grid's fields: headings, widths, flags.
    void ApplyItemColumns(const CBRBrowser& browser);
    void SizeFrame(const CBRWindowItem* item);
    bool HasHotKeyProcedure(std::uint16_t key);
    // The grid's own rule for record commands: columns and a usable grid.
    bool GridEditRule() const;
    bool ViewEnabled() const;
    void CloseHeldDialog();
    // The held dialog, when open, reads the grid's focused row.
    void ShowFocusedInHeldDialog();
    // Replaces, removes or adds the grid's row for a held dialog's change (or from the
    // table's current record).
    void UpdateGridRecord(std::int32_t hint, sTable* from = nullptr);
    // Removes the grid's row and frees its record.
    void DeleteGridRow(int row);
    // The grid's row whose key columns (field 0 without any) hold the record's values, the
    // record's fields matched by name in its own fields manager; -1 when none shows it.
    int RowOfRecord(const sOneRecord& record, sFieldsManager* recordFields) const;
    int FieldOfColumn(int column) const;
    // The interior list for a build over the manager, made on the first that needs it.
    sColumn* InteriorFor(const sFieldsManager* manager);
    // The rows of one page of the grid.
    int PageRows() const;
    void RequeryTexts(bool top, bool bottom, bool force);

    sShowTable* m_grid = nullptr;
    sColumn* m_inner = nullptr;
    sStaticText* m_topText = nullptr;
    sStaticText* m_bottomText = nullptr;
    QPushButton* m_buttons[5] = {};
    std::unique_ptr<ui::CommandRouter> m_router;
    std::unique_ptr<CBRItem> m_temporaryItem;
    QPointer<CMDIChildWnd> m_dialogFrame;
    QPointer<sDialogDoc> m_dialogDoc;
    std::string m_endText;
    std::uint32_t m_endBusy = 0;
    int m_keyColumn = KeyUnset;
    std::uint32_t m_viewFlags = 0;
    QFont* m_font = nullptr;
    std::string m_bottomSql;
    // Set while the filter builder's new rows are shown: its Apply has just run the
    // recordset, so the re-read takes its rows instead of running the statement again.
    bool m_freshRows = false;
    // The row focused when the filter builder opened, found again in its rows.
    sShowTable::FocusedRow m_keptRow;
    // The window's own parts made while it opens: the cross tab's rows, the tree's link,
    // the print job.
    std::unique_ptr<sFieldsManager> m_crossFields;
    std::unique_ptr<sWindowTreeLink> m_treeLink;
    std::unique_ptr<sGridPrint> m_print;
};
