// The view of a dialog form window of a running application: built once from its stored
// dialog object (or, without one, an automatic form of one labelled input line per record
// field), it shows one record of its document's record set, exchanges values between the
// record and its field controls, and writes the record through its record commands.
#pragma once
#include "forms/sLinkView.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <shell/WindowOperations.h>
#include <shell/sFormView.h>

#include <QPointer>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBRDialog;
class CBrowserOptions;
class CMaximizeCtrl;
class CException;
class CRIDActiveX;
class CDataExchange;
class CRIDInputLine;
class QHelpEvent;
class QKeyEvent;
class QPushButton;
class sDialogDoc;
class sField;
class sLookUp;
class sMDISplitter;
class sStatusLine;
class sMDIView;

namespace forms {
struct DialogTextItem;
}

class sDialog : public sFormView, public sDialogFields, public shell::DialogOperations
{
public:
    // Command buttons and their ids.
    enum ButtonId : int { IdOk = 1, IdCancel = 2, IdInsert = 1024, IdUpdate = 1025,
                          IdDelete = 1026, IdClose = 1027 };
    // Option bits of the dialog.
    enum Option : std::uint32_t {
        InsertDisabled = 0x1,
        UpdateDisabled = 0x2,
        DeleteDisabled = 0x4,
        Navigation = 0x20,
        NoOwnButtons = 0x40,
        InitNotModified = 0x80,
        NoOwnTransaction = 0x100,
        AlwaysClose = 0x800,
        ReReadAfterSave = 0x2000,
        WindowsCollected = 0x8000,
        ButtonsCurrent = 0x100000,
        SavedWithoutClosing = 0x1000000,
        OutsideSave = 0x2000000,
    };
    // The embedded option that marks the form built and its windows holding the record.
    static constexpr std::uint32_t FormBuilt = 0x8000000;
    // The application setting bit of the required-value checks.
    static constexpr std::uint32_t SetupRequiredChecks = 0x800;
    // The options every form view shares: keep a dialog open after a save, move between
    // fields with Enter.
    static std::uint32_t s_global_options;
    enum GlobalOption : std::uint32_t { KeepOpen = 0x2, StepByEnter = 0x8 };
    // The control id counter before a form's first field.
    static constexpr std::uint32_t FirstControlId = 1050;

    // The navigation limits: on the first row, on the last, cannot go back, cannot go on.
    static constexpr std::uint32_t AtFirst = 0x10000;
    static constexpr std::uint32_t AtLast = 0x20000;
    static constexpr std::uint32_t NoPrevious = 0x40000;
    static constexpr std::uint32_t NoNext = 0x80000;
    static constexpr std::uint32_t Limits = 0xF0000;
    // The record commands of navigation.
    enum MoveCommand : int { MoveFirst = 59648, MoveLast = 59649, MoveNext = 59650,
                             MovePrevious = 59651, MoveAfterDelete = 59652 };

    // Results of the record writes.
    enum WriteResult : int { WriteDone = -1, WriteNothing = 0, WriteFailed = 1 };
    // Phases of a record write: all steps at once, or the steps one by one for a save with
    // linked dialogs (only the assignments of the insert trigger again just before a write).
    enum WritePhase : std::uint32_t { PhaseAll = 0x1, PhaseCollect = 0x2, PhaseBefore = 0x4,
                                      PhaseWrite = 0x8, PhaseAfter = 0x10, PhaseCommit = 0x20,
                                      PhaseLetOnly = 0x40 };
    // The six trigger texts.
    enum TYPE_WRK_SQL : int { WrkUpdate = 0, WrkDelete = 1, WrkInsert = 2, WrkQbe = 3, WrkInit = 4,
                              WrkEnd = 5 };
    // Link flags of a linked dialog: first in the update, delete and insert order; not
    // linked at all; the dialog's insert, update and delete switches not passed on.
    enum LinkFlag : std::uint32_t { LinkOwnOptions = 0x1, LinkUpdateFirst = 0x4,
                                    LinkDeleteLast = 0x8, LinkInsertFirst = 0x10,
                                    LinkNone = 0x20 };

    sDialog();
    ~sDialog() override;

    ViewKind GetViewKind() const override { return ViewKind::Dialog; }
    void OnInitialUpdate() override;
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override;
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                const ViewArg& argument) override;

    // Building.
    int BuildFields(const CBRDialog& item, std::uint32_t& id, int& lowest, int& lastBottom,
                    int& rightmost, std::uint32_t& firstFocus, std::int16_t& links);
    // A descendant's trigger text of the index with its words parent.LET, parent.BEFORE,
    // parent.AFTER (record texts), parent.INIT (the INIT text), parent.QBE and parent.END
    // replaced by the parent level's parts ("!" for a part it does not have).
    static void InheritTrigger(int index, std::string& trigger, const std::string& parent);
    // The form of a text description (the designer's dynamic resource); the number of
    // field links made.
    std::int16_t BuildFromString(const std::string& text, std::uint32_t& id, int& lowest,
                                 int& lastBottom, int& rightmost, std::uint32_t& firstFocus);
    // The control of an input line item (stored, or of a text description's E, M, C or R
    // line) with its label and link: a radio or check group, a picture, a memo field, a
    // lookup or an input line with its icon button; the control's rectangle grows by `grow`
    // pixels at the bottom. 1 made, 0 no control made (the item is skipped), -1 a window
    // could not be made (the builder stops).
    int BuildInputItem(const CRIDInputLine& input, bool memo, const QRect& rect,
                       std::uint32_t options, sField* field, std::int16_t fieldNo,
                       const std::string& caption, int grow, std::uint32_t& id,
                       std::uint32_t& firstFocus, std::int16_t& links);
    // The automatic form: one label and input line per field of the record set.
    void BuildAutomatic(std::uint32_t& id, int& lowest, int& lastBottom, int& rightmost,
                        std::uint32_t& firstFocus, std::int16_t& links);
    // The control object of an item kind (1 input line, 2 lookup field, 8 and 14 memo
    // fields with their size and memo options, 15 picture field); null for a kind not made
    // here (said in the trace), and for a lookup without its query (said with 8114). The
    // fields of `IsBoundEditorField` are made by the bound editors' maker, `extra` naming
    // their file table; the other memo fields keep their text in the record.
    static QWidget* GetDialogEdit(QWidget* parent, QRect& rect, int kind, std::uint32_t& options,
                                  sField* field, sFieldsManager* fields, std::int16_t fieldNo,
                                  const std::string& name, const std::string& extra = {},
                                  std::uint32_t memoSize = 0, std::uint32_t memoOptions = 0);
    // Whether the field of an item kind is a bound editor: a picture, a plain or rich text
    // whose value is the key of a file table row (memo option 0x100), or an HTML page.
    static bool IsBoundEditorField(int kind, std::uint32_t memoOptions);
    // The lookup field of an input line item (its query the item's text, its key and text
    // columns, the lookup it is linked to, 1-based), in the form's lookups; null without a
    // query (said with 8114).
    QWidget* GetLookUpEdit(const CRIDInputLine& item, const QRect& rect, std::uint32_t options,
                           sField* field, std::int16_t fieldNo, const std::string& name,
                           const std::string& query);
    // A radio (option 0x8000) or check group (0x4000) of an input line item with its label,
    // its buttons the items of `source`; 1 made.
    int InsertRadioCheck(const CRIDInputLine& item, const QRect& rect, std::uint32_t options,
                         sField* field, std::int16_t fieldNo, const std::string& caption,
                         const std::string& source, std::uint32_t& id, std::uint32_t& firstFocus,
                         std::int16_t& links);
    const std::vector<QPointer<sLookUp>>& LookUps() const { return m_lookUps; }
    // The calculated fields evaluated again, with the edited values collected first when
    // asked; the number of evaluations that gave new texts.
    int ReCalcFields(bool collect);
    // The edit commands, through the focused edit of the form.
    enum EditCommand : std::uint32_t { EditCopy = 57634, EditCut = 57635, EditPaste = 57637,
                                       EditUndo = 57643 };
    // Copy, cut, paste and undo on the focused edit; true for those commands.
    bool OnEditCommand(std::uint32_t command);
    // A field's report of a change (message 0x8B0): the document marked modified; 1.
    static constexpr std::uint32_t UM_SET_MODIFY_ITEM = 0x8B0;
    std::intptr_t OnSetModifyItem();
    // The coded requests the form itself answers; false for the others.
    bool DialogUserMsg(std::int32_t code, const ViewArg& argument, std::intptr_t& answer);
    // The record shown again (code 2071): 4 when the re-read closed the dialog, else 2071.
    int ReRead();
    // The record set queried again for "condition, action" (code 2035; the form's own
    // action without a number): 2035 done or nothing to do in no mode, 0 when it failed and
    // the form was cancelled.
    int ReQueryByRequest(const std::string& request);
    // The field whose window has the focus (code 2149): published as the document's
    // current field, else its TAB text run; 2149.
    int CurrentField(bool publish);
    // The form as the argument of the requests it passes to its field windows.
    std::intptr_t DialogArgument();
    // The code a window refuses the focus with when offered it.
    static constexpr std::int32_t CodeTakeFocus = 39;
    // The link of the named field of the record set, or null.
    sLinkView* LinkOfName(const std::string& name) const;
    void OnActivateView(bool activate, QWidget* activated, QWidget* deactivated) override;
    // The form's entry of the group's saved options (a CMainDocOptions) found or appended
    // with the form's object, and the options of its lookups' browsers put into it.
    void SaveOptions(void* options) override;
    // The saved options of the browsers the form's lookups open, read with the form's own
    // when it opens.
    const std::vector<CBrowserOptions>& BrowserOptions() const { return m_browserOptions; }
    // Alt with a key: whether a shown label has its hot letter (either keyboard layout),
    // its field focused when asked.
    bool FocusByHotLetter(const QKeyEvent& key, bool focus);
    // A memo field of kind 8 or 14 by its memo options (0x4 code, else plain); null for an
    // HTML field, which this program does not make.
    static QWidget* GetMemoEdit(QWidget* parent, const QRect& rect, int kind,
                                std::uint32_t options, std::uint32_t memoSize,
                                std::uint32_t memoOptions, const std::string& name,
                                const std::string& extra);
    // The code field of memo option 0x4 (the field's flag word, its file table and the
    // extension of its language), made on the program's side; without a maker, or when it
    // makes none, the form makes its own code field over the field's value.
    using CodeFieldMaker = std::function<CMaximizeCtrl*(
        QWidget* parent, std::uint32_t flags, const std::string& table,
        const std::string& extension)>;
    static void SetCodeFieldMaker(CodeFieldMaker maker);
    static CodeFieldMaker& CodeFieldMakerSlot();
    // A control of the class table at its stored place with its label; a program id
    // without a class shows itself there instead.
    void InsertOcx(const CRIDActiveX& item, std::uint32_t& id, int& lowest, int& lastBottom,
                   int& rightmost);
    // The field's label and control in place and their link registered; 1 done.
    int CreateEditLabelAndLink(std::uint32_t& id, QWidget* control, const QRect& rect,
                               const std::string& caption, const QRect& labelRect,
                               std::uint32_t& firstFocus, std::int16_t fieldNo, sField* field,
                               std::int16_t& links, bool hidden, std::uint32_t options,
                               const std::string& hint, std::uint32_t labelOptions);
    // An embedded browser (kind 0) or dialog (1) of the form, opened once the form is built.
    void AddEmbedded(std::int16_t fieldNo, const QRect& rect, std::uint32_t& id, int kind,
                     std::uint32_t options, const std::string& name, int& lowest,
                     int& rightmost);
    // A row (a column when three character rows high) of buttons of the menu, else of the
    // second name, in the rectangle; the low byte of the options the line's state. The
    // first focus falls after the buttons when none was set.
    void InsertButtonLine(const char* menuName, const std::string& secondName,
                          std::uint32_t options, const QRect& rect, std::uint32_t& id,
                          std::uint32_t& firstFocus, int& lowest, int& rightmost);
    sStatusLine* ButtonLine() const;
    // The build flags of an embedded browser with the options.
    void NoteEmbeddedBrowser(std::uint32_t options);
    void InsertStaticText(const std::string& text, std::uint32_t& id, std::uint32_t options,
                          QRect rect, int& lowest, int& lastBottom, int& rightmost);
    void InsertBox(std::uint32_t options, const QRect& rect, int& lowest, int& lastBottom,
                   int& rightmost);
    // The caption of a heading: "~" none, the first "~" the hot letter; an empty heading
    // takes the field's name.
    static std::string ConvertHeading(const std::string& heading, const std::string& name);
    static void ExtendExtents(const QRect& rect, int& lowest, int& lastBottom, int& rightmost);

    // Exchange.
    int SetGetData(CDataExchange& exchange, int index);
    // The exchange of a memo link: its segment of the record's memo (the whole memo for the
    // memo column) read into the control, or the control's text stored there; a text the
    // memo cannot hold whole asks 9653 whether to edit it again.
    int ExchangeMemo(CDataExchange& exchange, sLinkView& link, sTable& table);
    void DoDataExchange(CDataExchange& exchange);
    // 1 done; 0 refused (a saving one before the form is built, or one already running)
    // or failed.
    int UpdateData(bool save);
    QWidget* FindWindowA(std::int16_t fieldNo, sLinkView** link = nullptr, int start = 0) const;
    int FindsLinkViewIndex(std::int16_t fieldNo, int start = 0) const;
    // An edit of a field window: the document is modified, the buttons follow.
    void ChangeDocument(QWidget* control);

    // Triggers. A text is "(assignments); BEFORE {statement}; statement": the parts into the
    // outputs given; the character that opened the before block ('{' without one).
    static char SplitTriggerText(const std::string& text, std::string* let, std::string* before,
                                 std::string* after);
    // One phase of a trigger; failures raise the interpreter's exceptions.
    void DoTrigger(int index, std::uint32_t action, bool before, std::uint32_t phase);
    // 1 the INIT text ran, -1 there is none, 0 it failed (reported).
    int DoInitSQL();
    // The TAB text for the field (-1 none): the document's result when 0 or below, else 1.
    int DoTabSQL(std::int16_t field);
    void SetSdOptions(CLaunchpadDoc* document, std::uint16_t bits);
    // Notices of fields and the document: 14 a field was left, 16 collect, 256 the END
    // text, 512 the Cancel text.
    std::intptr_t OnCloseBrowser(std::int32_t code, const ViewArg& argument);

    // Record commands.
    int InsertRecord(sDialogDoc* document, std::vector<QPointer<QWidget>>& controls,
                     std::uint32_t phase = PhaseAll);
    int UpdateRecord(sDialogDoc* document, std::vector<QPointer<QWidget>>& controls,
                     std::uint32_t phase = PhaseAll);
    bool DeleteRecord(sDialogDoc* document, std::uint32_t phase = PhaseAll);
    // The saves with the linked dialogs: their records and this one's in one transaction.
    // Insert: 0 done with linked dialogs, 1 failed; without any InsertRecord's result.
    int InsertLinkDialog(sDialogDoc* document);
    // Update of the record; without a change and without `save` nothing is written.
    bool UpdateLinkDialog(bool save, sDialogDoc* document);
    bool DeleteLinkDialog(sDialogDoc* document);
    // A dialog whose record is saved with this one's; `state` is the dialog's linking word.
    void LinkDocForEdit(std::uint32_t& state, CLaunchpadDoc* linked, std::uint32_t flags);
    void OnInsert();
    void OnUpdateCommand();
    void OnDelete();
    void OnOK();
    void OnCancel();
    void OnDlgsave(bool moveOn);
    // The dialog's commands, from its status line, its frame and scripts.
    void OnWindowCommand(std::uint32_t command, std::intptr_t code) override;
    // Clears the fields for a new record.
    void OnAddRecord();
    // The form's object in the designer (function 11) and the access-rights manager on it
    // (function 15); without the user's function nothing happens.
    void OnButtonDesigner();
    void OnButtonPermissions();
    // Navigation over the record set: 1 moved, 0 stayed or closed.
    virtual int OnMove(int command);
    // The record command passed to the browser the dialog shows a row of: 1 when the
    // dialog shows a row (the one the browser moved to, or its own where the browser is at
    // its end), 0 when it closed, -1 without such a browser.
    int MoveParentRow(int command);
    // The room the command buttons take: with `okSpace` the height of an OK dialog's row,
    // else the width of the button column where it reaches below `yLimit`.
    int OnGetDlgSpace(bool okSpace, int yLimit) const;
    bool IsInsertEnable() const;
    bool IsUpdateEnable() const;
    bool IsDeleteEnable() const;
    void OnUpdateDlgsave();
    // The fields and buttons for the document's action.
    bool SetDefaultButton();
    void MoveButton();

    // The refresh of the windows for a new mode, with the document's events 57 and 2071
    // unless `events` is clear (the start-up runs its own) or the hint has 0x40.
    void Refresh(std::int32_t hint, bool events = true);

    // The fields as the enable, disable and redraw statements drive them.
    bool MayUseFunction(int function) override;
    void EnableAll(bool enable) override;
    int Reload(int field) override;
    int Enable(int field, bool enable) override;
    void NotifyChanged() override;
    void UpdateTabs() override;
    void Focus() override;
    // The link states the enable and disable statements set.
    enum LinkState : std::uint32_t { LinkDisabled = 0x1, LinkEnabled = 0x2 };

    // Embedded views, tabs and splitters. An entry of the form's own embedded browsers and
    // dialogs (their stored items), opened once the form is built.
    struct EmbeddedEntry
    {
        std::int16_t fieldNo = 0;
        QRect rect;
        std::uint32_t id = 0;
        // 0 a browser, 1 a dialog.
        int kind = 0;
        std::uint32_t options = 0;
        std::string name;
    };
    using ViewArray = std::vector<QPointer<QWidget>>;
    // The flags one tab or splitter build shares: the dialog itself is a page or pane, the
    // build is for tab pages, the tab container was used as an item, the last item asked
    // for the focus, field controls were made pages.
    enum ContainerFlag : std::uint32_t { ContainsDialog = 0x1, ForTabs = 0x2,
                                         ContainsTabView = 0x4, WantsFocus = 0x8,
                                         FieldPages = 0x10 };
    // What the builders collected: embedded browsers (1) and dialogs (2), a tab list (4), a
    // splitter (8), the dialog itself a page (0x10000).
    enum BuildFlag : std::uint32_t { BuildBrowser = 0x1, BuildDialog = 0x2, BuildTabs = 0x4,
                                     BuildSplitter = 0x8, BuildDialogPage = 0x10000 };
    // The form's tab container view, made once in the rectangle; null when it cannot be.
    sMDIView* CreateMDIView(const QRect& rect, std::uint32_t& id, QWidget* parent, bool addLink);
    // One item of a tab list or splitter text made and appended to `views`: 0 when it
    // failed (its window not made or not opened, its report or statement gave an error),
    // after which the caller stops its list; 1 otherwise, also for an item that makes
    // nothing. `itemDoc` gets the document of the item made; `opening` opens it.
    int InsertItem(const std::string& text, std::uint32_t& id, ViewArray& views,
                   std::uint32_t& container, int& count, CLaunchpadDoc*& itemDoc,
                   CLaunchpadDoc* opening, int defaultWidth, int defaultHeight, int size);
    // The tab list's items as pages of the tab container; the window that takes the focus
    // (the dialog unless an item asked for it), null when no page was made.
    QWidget* CreateTab(std::uint32_t& id, QWidget* parent, std::uint32_t& container);
    // The splitter texts' panes (at most seven) in a splitter; the window that takes the
    // focus, null with fewer than two panes.
    QWidget* CreateSplitter(std::uint32_t& id, QWidget* parent, std::uint32_t& container);
    // A page off the tab container: false for an index beyond the tabs or pages. With
    // `keep` the page stays as it is; otherwise a field window is hidden, a view's document
    // closes (leaving the linked lists) and any other window goes.
    bool DelTabItem(int index, bool keep);
    sMDIView* TabView() const;
    const ViewArray& TabPages() const { return m_tabPages; }
    const ViewArray& EmbeddedViews() const { return m_views; }
    const ViewArray& PaneViews() const { return m_paneViews; }
    const std::vector<QPointer<sMDISplitter>>& Splitters() const { return m_splitters; }
    // The collected tab and splitter values (the builders fill them).
    std::string m_tabList;
    std::string m_tabProcedure;
    std::uint16_t m_tabOptions = 0;
    std::uint16_t m_tabNumber = 0;
    std::array<std::string, 7> m_splitTexts;
    std::uint16_t m_splitOptions = 0;
    std::uint16_t m_splitCount = 0;
    std::vector<int> m_splitSizes;
    std::uint32_t m_buildFlags = 0;
    std::vector<EmbeddedEntry> m_embedded;
    // Sizes of the old text format are in characters (width ×4, height ×12).
    bool m_oldFormat = false;

    // The dialog built-ins' operations. ChangeInsertToUpdate writes the new record and
    // goes on editing it: -102 done, 0 not in insert mode or not written, 8009 when the
    // row written cannot be read back (the dialog is then cancelled). AddView and DelView
    // add and remove pages of the MDI window that holds the form.
    int ChangeInsertToUpdate() override;
    int AddView(const std::string& name, bool select) override;
    int DelView(const std::string& name, bool exact) override;
    bool ExecWB(const sParamStringArray& arguments, std::string& result) override;
    bool LinkBrowser(CLaunchpadDoc& browser) override;
    shell::PageOperations* PageView() override;

    sDialogDoc* GetDialogDoc() const;
    sTable* GetRecordset() const;
    const sLinkViewArray& Links() const { return m_links; }
    QPushButton* Button(int id) const;
    std::uint32_t GetOptions() const { return m_options; }
    void SetOptions(std::uint32_t bits) { m_options |= bits; }
    std::uint32_t GetMode() const { return m_mode; }
    int GetDefaultButtonId() const { return m_defaultButton; }
    const sOneRecord& OldRecord() const { return m_oldRecord; }
    const std::vector<QPointer<CLaunchpadDoc>>& InsertList() const { return m_insertList; }
    const std::vector<QPointer<CLaunchpadDoc>>& UpdateList() const { return m_updateList; }
    QWidget* Client() const { return m_client; }

    std::array<std::string, 6> m_triggers;

protected:
    // The keys the dialog takes before its fields: Ctrl+F2 saves and stays, PageUp and
    // PageDown move to the previous and next record (with Ctrl the first and last).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The form's keys (Alt with hot letters, Enter) and tool tips over its widgets; true
    // when the event was taken.
    bool FilterFormEvent(QWidget* widget, QEvent* event);
    bool ShowToolTip(QWidget& widget, const QHelpEvent& help);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The right of the function in the object's permissions (granted without any).
    bool MayUseFunction(int function) const;
    // The dialog's transaction, begun unless the dialog has none of its own or one is open.
    bool BeginOwnTransaction();
    // The trigger's statement run on the record set's connection with the old and the
    // edited record as "@old" and "@new".
    void RunTriggerStatement(const std::string& statement);
    // A linked save's failure: rolled back, marks of documents and windows put back, said
    // once.
    void UndoLinkedSave(CException& error, const std::vector<QPointer<CLaunchpadDoc>>& documents,
                        const std::vector<QPointer<QWidget>>& controls);
    static sDialog* DialogOf(CLaunchpadDoc* document);
    // The phases of a linked save, each for every dialog before the next, in one
    // transaction; a step that is not done raises and nothing is kept.
    using LinkedStep = std::function<bool(sDialog&, sDialogDoc*, std::uint32_t)>;
    void SaveLinked(const std::vector<QPointer<CLaunchpadDoc>>& documents, bool letAgain,
                    const LinkedStep& step);
    bool IsCommandDisabled(const char* code) const;
    void MakeButtons();
    // Every field window that says it was modified.
    void CollectModifiedControls(std::vector<QPointer<QWidget>>& controls) const;
    static void MarkModified(const std::vector<QPointer<QWidget>>& controls);
    // The record set into the old-record copy.
    void CopyOldRecord();
    // Field windows editable or read-only for the mode.
    void ApplyEditable();
    void CloseDialog(int result);
    // The window's title rebuilt from the document's (the mode's name without one).
    void ReReadTitle();
    // The frame sized to show the whole form.
    void FitFrame();
    // The frame centred in the window area or maximised as the form was stored.
    void PlaceFrame();
    // The form as the application's desktop dialog (a form only shown, kept hidden).
    void MakeDesktopDialog();
    // The form's embedded entries opened, then its splitter and tabs made, then the views
    // laid out (a "{...}" text of a calculated column arranges them); false when one could
    // not be opened (the document is busy then).
    bool BuildEmbedded(std::uint32_t& id);
    void ArrangeEmbedded(std::uint32_t& id);
    // The object text with the record's values substituted (a leading "!" skipped).
    std::string SubstitutedObject(const std::string& text) const;
    // Whether the document edits a record another dialog holds (it never writes it).
    static bool SharesRecord(const CLaunchpadDoc* document);
    // The container view in place of the form in its frame; false outside a frame.
    bool PutContainerInFrame(QWidget& container);
    // A widget in the form's place in its frame that a splitter fills; null outside one.
    QWidget* SplitterHolder();

    QWidget* m_client = nullptr;
    // The buttons MakeButtons made: OK, Cancel, then Insert to Close.
    std::array<QPointer<QPushButton>, 6> m_buttons;
    sLinkViewArray m_links;
    std::int16_t m_linkCount = 0;
    std::uint32_t m_options = 0;
    std::uint32_t m_mode = 0;
    std::uint32_t m_guard = 0;
    int m_defaultButton = 0;
    std::uint32_t m_firstFocus = 0;
    QRect m_formRect;
    int m_lowest = 0;
    int m_lastBottom = 0;
    int m_rightmost = 0;
    sOneRecord m_oldRecord;
    std::vector<QPointer<CLaunchpadDoc>> m_insertList;
    std::vector<QPointer<CLaunchpadDoc>> m_updateList;
    std::vector<QPointer<CLaunchpadDoc>> m_deleteList;
    std::uint32_t m_linkState = 0;
    // The transaction the running linked save began.
    bool m_linkedTransaction = false;
    bool m_exchanging = false;
    bool m_centre = false;
    bool m_maximise = false;
    // Where the frame stood once placed, before it was shown.
    QRect m_placed;
    // The width the form was built at.
    int m_formWidth = 0;
    // The form's buttons of a stored menu (a button line item or an "N" line).
    QPointer<sStatusLine> m_buttonLine;
    bool m_fitted = false;
    // The form's lookup fields, in the order they were made.
    std::vector<QPointer<sLookUp>> m_lookUps;
    std::vector<CBrowserOptions> m_browserOptions;
    // The names of the form's controls of the class table.
    std::string m_ocxNames;
    // Embedded views, tab pages and splitters.
    // The tab container (an sMDIView).
    QPointer<sFormView> m_tabView;
    ViewArray m_views;
    ViewArray m_tabPages;
    ViewArray m_paneViews;
    std::vector<QPointer<sMDISplitter>> m_splitters;
    std::uint32_t m_embedLinkState = 0;
};
