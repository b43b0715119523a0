// The document behind every runtime window built from a repository object or from SQL text
// (browsers, dialogs, MDI windows): it takes the application's open request, builds the
// window's record set from the item's SQL, makes the title, calls the item's event
// procedure, refreshes its views, keeps the tree of parent, owner and dependent documents
// and closes in an order that lets the dependents and the procedure finish first.
//
// The template owns its documents; every other link to a document is a QPointer. A
// document that closes itself is deleted once, after the outermost call that closed it
// returns. An owned record set is held by the document; a borrowed field manager is asked
// of sFieldsManager::ValidPtr before it is used.
#pragma once
#include "shell/ViewProtocol.h"

#include <ui/Documents.h>

#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBRItem;
class CBRWindowItem;
class CMainDocOptions;
class CMDIChildWnd;
class CObjectOptions;
class QKeyEvent;
class QSplitter;
class sMDISplitter;
class CRuntimeFrame;
class sFieldsManager;
class sFormView;
class sSqlManager;
class sStatement;
class sTable;

class CLaunchpadDoc : public CDocument
{
    Q_OBJECT

public:
    // The action word: the window's action (bits 0x3E), pending refreshes, building and
    // closing.
    enum Action : std::uint32_t {
        ActionSome = 1,
        ActionEdit = 0x02,
        ActionDelete = 0x04,
        ActionAdd = 0x08,
        ActionView = 0x10,
        ActionSearch = 0x20,
        ActionMask = 0x3E,
        ActionRequery = 0x40,
        ActionRefetch = 0x80,
        ActionRebuild = 0x100,
        ActionRefresh = 0x10000,
        ActionPending = 0x101C0,
        // The document is closing; alone it is the whole value.
        ActionClosed = 0x8000,
        ActionBuilding = 0x20000,
        ActionReReading = 0x800000,
    };
    // Document state bits.
    enum DocState : std::uint32_t {
        DependentsMinimized = 0x01,
        OwnsTable = 0x02,
        Embedded = 0x04,
        LocalVariables = 0x08,
        HasSplitter = 0x10,
        NoDependentReRead = 0x40,
        ConditionNotSaved = 0x80,
    };
    // Show options (the open flags above bit 15 are copied into them).
    enum ShowOption : std::uint32_t {
        SelectionBrowser = 0x08,
        ModalWindow = 0x20,
        FetchAll = 0x400,
        ShowMainFrame = 0x2000,
        CallerUpdates = 0x20000,
        OtherFetches = 0x200000,
        StaysHidden = 0x400000,
        TreeWindow = 0x800000,
        MdiFlag2 = 0x1000000,
        ReadOnlyTerminal = 0x4000000,
        ModalFrame = 0x10000000,
        CrossTable = 0x40000000,
    };
    // Idle bits: 0x01 marked by a parent's re-read (refreshed when activated), 0x02 re-read
    // the dependent documents, 0x04 the TAB text is not run, 0x20 refresh, 0x8000 cleared
    // by the next pass.
    enum IdleBits : std::uint32_t { IdleMarked = 0x01, IdleReadDependents = 0x02,
                                    IdleNoTab = 0x04, IdleRefresh = 0x20, IdleOnce = 0x8000 };
    // The open commands; the second of each pair opens the window as a child of the active
    // document.
    enum OpenCommand : std::int32_t { CmdSystem = 33022, CmdBrowser = 33023, CmdDialog = 33024,
                                      CmdReport = 33025, CmdMdi = 33026, CmdProcedure = 33027,
                                      CmdDialogEdit = 33028, CmdLinkedProcedure = 33037,
                                      AnyDialogCommand = 66052 };

    CLaunchpadDoc();
    ~CLaunchpadDoc() override;

    // Opening (the template calls it): takes the application's open request and builds the
    // window; false makes the template destroy the new frame.
    bool OnNewDocument() override;
    // Builds a browser, dialog or MDI window; non-zero on success.
    virtual int OpenWindow(std::int32_t command, int isText, const char* text);
    virtual int OpenDialog(std::int32_t command, int isText, const char* text);
    virtual int OpenMDI(std::int32_t command, int isText, const char* text);
    // MDI windows build their panes; 0 here.
    virtual int BuildsWindow(const std::string& text);
    // Loads a browser item and builds its record set; the item, or null.
    const CBRItem* GetWindowResurs_and_Table(int isText, const char* name, const std::string& sql,
                                             bool closeOld, std::int32_t command,
                                             bool wantCondition);
    // Builds and opens the record set of the text; the record set, or null.
    sTable* BuildsTable(std::string sql, std::uint32_t options, int openType,
                        const CBRItem* item);
    // Recognises "TREE …" (0x800000) or "CROSS …" (0x40000000); 1 when it took the text.
    int ConstractTree(const std::string& text, std::uint32_t kind);
    // table_sql, and a record set on the record-set connection when there is none yet.
    void SetSql(const std::string& sql, const std::string& condition);
    // Makes the window title from the title text (null: the stored template) and the
    // prefix, or with `keep` only refreshes the frame's title and icon.
    void ReReadTitle(const char* title, const char* prefix, bool keep);
    void GetDefaultTitle(std::string& title) const;
    bool IsItDialogDoc() const;
    bool IsTree() const { return (m_showOptions & TreeWindow) != 0; }
    bool IsCross() const { return (m_showOptions & CrossTable) != 0; }

    // Event procedures: "B:" or "D:" and the item's name (empty without an item).
    std::string GetResursProcName(const CBRItem* item = nullptr) const;
    void HasResourceProcedure();
    bool IsResourceProcedure() const { return m_hasProcedure != 0; }
    // Calls the item's procedure with the event code, the field (-1 none) and an extra
    // text: -1 without a procedure, -2 after an error, 1 when a dialog's edits did not
    // pass, else the procedure's _RESULT (0 gives 1).
    int DoResourceProcedure(int code, std::int16_t field, const char* text,
                            sFieldsManager* record = nullptr, const CBRItem* item = nullptr);
    // The record set's name and the current field published to the scripts.
    void PutNameField(std::int16_t field, sFieldsManager* record);
    void PutNameField(sSqlManager* connection, std::int16_t field);
    // Runs the window's TAB text (or the one given): -1 when it is not run.
    int DoTabSQL(std::int16_t field, sFieldsManager* record, const char* text = nullptr);

    // The refresh machinery.
    virtual void OnIdle();
    // 0 when there was nothing to refresh or the statement text did not change, else 1.
    virtual int ReCompile();
    void ReReadSelf(std::int32_t hint, int which, bool noLinks);
    virtual void ReReadLinkDoc(std::int32_t hint);
    void UpdateLinkDoc(std::int32_t hint, CLaunchpadDoc* except, bool rereadTitle,
                       bool activeOnly);
    bool UpdateActiveView(std::int32_t hint, const UpdateObject& object = {});
    // Every view with the hint and the object; the sender gets none.
    void UpdateAllViews(QWidget* sender, std::int32_t hint, const UpdateObject& object = {});
    using CDocument::UpdateAllViews;
    // Brings the document's window up for a new open request; false when it cannot take
    // one (the caller then closes it). The next idle pass refreshes the document.
    virtual bool Activate(int activation);

    // The document tree.
    int SetParent(CLaunchpadDoc* parent);
    void SetOwnerDoc(CLaunchpadDoc* owner);
    bool IsLinked(const CLaunchpadDoc* document) const;
    sFieldsManager* GetParentsFieldsManager(CLaunchpadDoc* document = nullptr) const;
    bool IsChildModified();
    std::int32_t GetDeskTopID() const;
    CLaunchpadDoc* GetParentDoc() const { return m_parentDoc; }
    // A condition of values (a record's key values as literals, typed values) marked as
    // such for a document that takes it as its record set's values filter.
    static std::string MarkedValues(const std::string& condition);
    // A condition split into what goes into the text before its substitution and what, a
    // condition marked with the mark of kept values, joins it after as the values filter.
    static void SplitCondition(const std::string& condition, std::string& filter,
                               std::string& values);
    CLaunchpadDoc* GetOwnerDoc() const { return m_ownerDoc; }
    CLaunchpadDoc* GetWindowDoc() const { return m_windowDoc; }
    void SetWindowDoc(CLaunchpadDoc* document) { m_windowDoc = document; }
    // The documents opened from this one, in opening order (gone ones skipped).
    std::vector<CLaunchpadDoc*> GetChildDoc() const;

    // Views, frames and connections.
    // A window reference "name, …", "@query, …" or "@, …": the view output gets the
    // document's active view; the rest of the text after the comma.
    static const char* FindActivView(const char* text, sFormView*& view, std::int32_t kind);
    // The keyboard moved on from a view of the frame: Ctrl+Tab (not in a modal window)
    // asks the main window for the next window, F6 is the frame's own key first; otherwise
    // the next form view of the frame (Shift: the previous, either way round) becomes its
    // active view, the focus going where the focus chain goes when that is in it. When the
    // frame keeps the view, the focus goes round the view's own controls. True when the
    // key was used.
    bool SelectNextWindow(sFormView* view, const QKeyEvent& key);
    // A negative code to every view, else to one (the tree view of a TREE, the active view,
    // the first); the answer of the last view asked.
    std::intptr_t SendForEachView(std::int32_t code, const ViewArg& argument = {});
    sFormView* FindViewByRunTimeClass(const std::function<bool(const QWidget&)>& isOfClass) const;
    sFormView* GetFirstView();
    // The first view of a kind (sFormView::ViewKind), or null.
    sFormView* FindViewOfKind(int kind) const;
    template <class Kind>
    sFormView* FindViewOfKind(Kind kind) const { return FindViewOfKind(static_cast<int>(kind)); }
    sFormView* GetActiveView() const;
    void SetActiveView(sFormView* view);
    // The frame of the active view, else the document's frame.
    CMDIChildWnd* GetFrame() const;
    CMDIChildWnd* GetChildFrame() const;
    void SetChildFrame(CMDIChildWnd* frame);
    CRuntimeFrame* GetRuntimeFrame() const;
    CMDIChildWnd* ShowFrame(bool show, bool update);
    void BuildWhereForDialog(sStatement* statement, std::string* text, sTable* table);
    sSqlManager* GetSqlManager(bool checkBusy, sFieldsManager* record) const;

    // Closing.
    virtual bool CanCloseFrame(CMDIChildWnd* frame);
    // The framework's question before a close is the frame's.
    bool SaveModified() override;
    virtual void PreCloseFrame(CMDIChildWnd* frame);
    void OnCloseDocument() override;
    // Closes the document and its windows.
    void CloseDocument() { OnCloseDocument(); }
    // Still open (not closed or closing).
    bool IsOpen() const { return !m_closed; }
    // Its record set is being built (BuildsTable runs).
    bool IsBuilding() const { return (m_action & ActionBuilding) || m_buildDepth > 0; }

    // Commands 3794 (minimise or restore the dependent windows) and 3795 (only the
    // dependent windows stay on the screen), with their update states; the document's
    // commands are on the command router while its frame is active.
    enum : std::uint32_t { ID_LINKDOC_MINMAX = 3794, ID_ONLY_LINKDOC = 3795 };
    void OnLinkDocMinMax();
    bool CanLinkDocMinMax(bool* checked = nullptr) const;
    void OnOnlyLinkDoc();
    bool CanOnlyLinkDoc() const;

    // The document's name: the alias, else the item's name.
    std::string GetNameDocument() const;
    // The item of the object cache the window is built from (not owned); the cache keeps it
    // alive while the document holds it.
    const CBRItem* GetResource() const { return m_resource; }
    const CBRWindowItem* GetWindowItem() const;
    void SetResource(const CBRItem* item);

    // The record set: borrowed, or owned by the document (state 0x02).
    sTable* GetsTable() const { return m_pTable; }
    void SetsTable(sTable* table);
    void SetOwnedTable(std::unique_ptr<sTable> table);
    // The owned record set handed to a new owner; the document goes on showing it.
    std::unique_ptr<sTable> TakeOwnedTable();
    // The owned record set lets its field manager go and is deleted.
    void DeleteOwnedTable();
    sFieldsManager* GetLinkManager() const;
    void SetLinkManager(sFieldsManager* record) { m_linkManager = record; }
    // The manager when it is still live.
    sFieldsManager* GetManager() const;
    void SetManager(sFieldsManager* record) { m_manager = record; }

    const std::string& GetTableSQL() const { return m_tableSql; }
    const std::string& GetTabSQL() const { return m_tabSql; }
    bool IsTabSQL() const { return m_tabSql.size() > 2; }
    const std::string& GetTitleTemplate() const { return m_title; }

    std::uint32_t GetDocState() const { return m_docState; }
    void SetDocState(std::uint32_t bits) { m_docState |= bits; }
    void ClrDocState(std::uint32_t bits) { m_docState &= ~bits; }
    bool IsEmbedded() const { return (m_docState & Embedded) != 0; }
    bool GetDelTable() const { return (m_docState & OwnsTable) != 0; }
    bool GetModal() const { return (m_showOptions & (ModalWindow | ModalFrame)) != 0; }
    bool IsModal() const { return GetModal(); }
    // Modal: the show option 0x20 and 0x10000000, and the frame's modal mark.
    void SetModal();
    void ClrModal();
    bool IsFetchAll() const { return (m_showOptions & FetchAll) != 0; }
    void SetAction(std::uint32_t action) { m_action = action; }
    void SetBitAction(std::uint32_t bits) { m_action |= bits; }
    void ClrBitAction(std::uint32_t bits) { m_action &= ~bits; }
    bool IsClosing() const { return m_action == ActionClosed; }

    std::uint32_t m_action = 1;
    std::string m_title;
    // The item's condition, which joins the record set's condition.
    std::string m_extraCondition;
    std::string m_openParameters;
    std::int32_t m_desktopId = 0;
    const char* m_fieldVarName = nullptr;
    const char* m_setVarName = "WINNAME";
    std::uint32_t m_helpId = 0;
    std::function<void(CLaunchpadDoc*)> m_idleCallback;
    // The record set holding a changed row while the views are told of an update.
    sTable* m_tempTable = nullptr;
    // The look-up field that opened this browser; null when it is free for reuse.
    QPointer<QObject> m_lookUpOwner;
    std::uint32_t m_showOptions = 0;
    std::uint32_t m_sdOptions = 0;
    std::string m_documentName;
    std::uint8_t m_hasProcedure = 0;
    std::uint32_t m_idleCount = 32;
    std::uint8_t m_linkedToActive = 0;
    std::uint8_t m_closeDecided = 0;

    // Saved view options. The group's main document (not embedded, and without a parent
    // or linked to the active document) holds them for every window of the group; they
    // are read once when its window is built and written once when it closes.
    bool IsMainDoc() const;
    CLaunchpadDoc* GetMainDoc();
    CMainDocOptions* GetMainOptions();
    // The entry of the item in the group's options when it was saved for the item as it
    // is now, else null.
    CObjectOptions* GetResOptions(const CBRItem& item);
    // Reads the group's options unless Shift is held; the condition saved for this
    // browser when there is one, else empty.
    std::string ReadOptions();
    // Writes the group's options unless Ctrl is held.
    void SaveOptions();
    // This document's splitter sizes and browser condition, its views' and its
    // dependents' options into the group's options.
    void SaveSplitBrowserOptions(CMainDocOptions& options);
    // Gives the frame its saved placement; true when it did.
    bool RestoreOptionsFramePos(CMDIChildWnd* frame);
    // Saved options are used at all (the colour set-up's bit 0x02, not the set-up's 0x80,
    // not in terminal mode, not for a selection browser).
    bool OptionsAllowed() const;
    // The condition the user added to the browser's own: what follows the source's
    // WHERE text and an AND, else the whole WHERE text.
    static std::string AddedCondition(const std::string& where, const std::string& sourceWhere);
    QSplitter* GetSplitter() const;
    void SetSplitter(QSplitter* splitter);
    // The keyboard modifiers held now (Qt::KeyboardModifiers); tests put their own.
    static std::function<std::uint32_t()> s_heldModifiers;
    // Options added to a browser's recordset when it opens: the browser windows' grid
    // reads a lazily started cursor and ends its transaction after the first paint.
    static std::uint32_t s_browserOpenOptions;

    // Embedded windows: a browser, dialog or report opened as a full document whose views
    // then live in this document's window, its own frame hidden.
    using ViewArray = std::vector<QPointer<QWidget>>;
    using FrameArray = std::vector<QPointer<CMDIChildWnd>>;
    // Opens the object text as an embedded document and places its views side by side in
    // the rectangle (its left edge moves past them); the frames and views are appended
    // to the arrays. The number of views placed, 0 when the open failed.
    int BuildsWindowEmbedded(FrameArray* frames, ViewArray& views, QRect& rect,
                             const char* text, std::uint32_t openFlags, CLaunchpadDoc** created,
                             CLaunchpadDoc* link, std::int32_t command, const char* menu,
                             const char* status, sTable* table, std::uint8_t dialogOption,
                             std::uint32_t embedFlags);
    // Where `count` views go in the rectangle, in placing order: two views and a preferred
    // width that leaves room give that width and the rest; otherwise equal shares; 2
    // pixels between them.
    static std::vector<QRect> EmbeddedViewPlaces(int count, int preferredWidth, const QRect& rect);
    // The view at the index moves into the parent; null past the array.
    static QWidget* InsertView(ViewArray& views, int index, QWidget* parent);
    // The view at the index becomes the splitter's next pane, its size the pane's.
    static QWidget* InsertViewEx(int index, QSplitter& splitter, ViewArray& views);
    // The splitter of a layout: panes rows (orientation below 1) or columns, at most 16;
    // a layout byte n above 1 makes the pane a splitter of the next n views across. The
    // item's saved sizes are applied. The first view placed, or null.
    QWidget* InsertMDISplitter(std::vector<QPointer<sMDISplitter>>& splitters, QWidget* parent,
                               std::int16_t orientation, ViewArray& views, int panes,
                               const std::uint8_t* layout);

signals:
    // The document ends; the shell frees items only it still held.
    void Closing(CLaunchpadDoc* document);

protected:
    std::string m_tableSql;
    std::string m_tabSql;
    // The active view's answer to a code (0 without an active view).
    std::intptr_t SendToActiveView(std::int32_t code, const ViewArg& argument);
    // The views saving their edits into the record (hint 0x4000); false when one refused.
    // `others` asks every view but the active one, else every view.
    bool SaveViewsEdits(bool others);
    // The document's local variables go (the fixed variables it created, its queries).
    void FreeLocal();
    // The record-set connection (the interpreter's current one).
    static sSqlManager* RecordSetConnection();
    // Sets `m_pTable`'s condition and order with the item's condition joined to it. A
    // condition kept with KeptValuesMark in front is the filter builder's, of typed values:
    // it becomes the record set's values filter, which is never substituted.
    void SetTableCondition(const std::string& filter, const std::string& order);
    static constexpr const char* KeptValuesMark = "/*{VALUES}*/";
    // The record set's connection becomes this document's scope.
    void BindConnection(sSqlManager* connection);

private:
    int OpenByCommand(std::int32_t command, std::uint32_t flags, int isText,
                      const std::string& object);
    // Takes the open text's record-set reference; true when the open ends there.
    bool BindRecordSet(const std::string& reference, std::uint32_t flags, bool& bound);
    // The window parameters into this document's variables; the pieces after them in
    // `rest`. False when the actual list does not parse (reported); a list that does not
    // match raises 8015.
    bool MakeParameters(std::string& sql, sSqlManager* connection, bool declares,
                        std::string& rest);
    // The condition the user saved for the item's name when it is newer than the item.
    std::string SavedCondition(const CBRItem& item, sSqlManager* connection) const;
    sTable* OpenBuiltTable(bool created, std::string& query, std::string& filter,
                           const std::string& order, std::uint32_t options, int openType,
                           const CBRItem* item);
    // The bitmap named by a title ("\4name/…") as the frame's icon, once per frame.
    void SetTitleIcon(const std::string& picture);
    void CloseDependents();
    void ReleaseTableOnClose();
    std::vector<QPointer<CLaunchpadDoc>> ChildrenForRefresh();

    const CBRItem* m_resource = nullptr;
    QPointer<sFormView> m_activeView;
    QPointer<CMDIChildWnd> m_childFrame;
    sTable* m_pTable = nullptr;
    std::unique_ptr<sTable> m_ownedTable;
    sFieldsManager* m_linkManager = nullptr;
    sFieldsManager* m_manager = nullptr;
    std::uint32_t m_docState = 0;
    QPointer<CLaunchpadDoc> m_windowDoc;
    std::vector<QPointer<CLaunchpadDoc>> m_childDocs;
    QPointer<CLaunchpadDoc> m_parentDoc;
    QPointer<CLaunchpadDoc> m_ownerDoc;
    // The named query bound with "#", which goes when the document closes.
    std::string m_boundQuery;
    // Closed: OnCloseDocument ran to its end.
    bool m_closed = false;
    // Set while OnCloseDocument runs, so that a close from inside it does nothing.
    bool m_closing = false;
    std::unique_ptr<CMainDocOptions> m_mainOptions;
    QPointer<QSplitter> m_splitter;
    bool m_optionsSaved = false;
    bool m_readOptionsAllowed = true;
    bool m_saveOptionsAllowed = true;
    // Set while BuildsTable runs, from its first step to its last: a close that arrives
    // meanwhile (from a script or a nested event loop) only marks the document closed, so
    // neither the document nor its record set goes under the build.
    int m_buildDepth = 0;
};

// Removes the first entry equal to the document; nothing when absent.
void RemovePointer(std::vector<QPointer<CLaunchpadDoc>>& documents, const CLaunchpadDoc* document);
