// The runtime as the interpreter sees it: the application's variables and run-time
// procedures, its connections, settings, state word and trace, its interface language and
// the look-ups the interpreter asks of it. The runtime's application derives from it, tests
// derive hosts of their own; one host is current per process.
#pragma once
#include "interpreter/Collection_Alias.h"
#include "interpreter/aSelect.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseEx;
class CLaunchpadDoc;
namespace interp {
class ScriptEngine;
}
class QWidget;
class sException;
class sField;
class sFieldsManager;
class CExternDLLPtrArrayEx;
class sSqlManager;
class sTable;

// The text report a connection writes (PREVIEW lines, heads and feet, query rows) and shows
// in an output mode (1 screen, 2 editor, 4 printer port, 8 printer, 16 kept for later).
class sTextReport
{
public:
    virtual ~sTextReport() = default;
    // Starts the report on a file name or title; false when it cannot.
    virtual bool Open(const char* text, int mode) = 0;
    // True when the text is a head or foot definition, which the report then keeps.
    virtual bool DefineHeadFoot(const char* text) = 0;
    // One line in a line style (0 the plain one).
    virtual void OutString(const char* text, int style) = 0;
    // A value of a variable or a field as one plain line: nothing in it is markup.
    virtual void OutValue(const char* text) { OutString(text, 0); }
    // The rows of a query.
    virtual void OutSelect(const char* query) = 0;
    virtual void SetMode(int mode) = 0;
    // Finishes the report in its output mode with the finishing argument (0 done, -100
    // cancelled).
    virtual void Finish(int argument) = 0;
    // Opens a report file and shows it in the report's mode; the statement's result.
    virtual int Show(const char* file) = 0;
};

// The fields of a runtime dialog as DRAWFIELD, DISFIELD and ENFIELD drive them.
class sDialogFields
{
public:
    // Whether the dialog may use a function of its own (9: enabling fields).
    virtual bool MayUseFunction(int function) = 0;
    virtual void EnableAll(bool enable) = 0;
    // Reloads every control bound to the field from its value; the controls reloaded.
    virtual int Reload(int field) = 0;
    // Enables or disables every control bound to the field (its companion window when it
    // has one, a field with a maximize button through its own switch); enabling focuses
    // the control unless it declines. The controls switched, 0 when none shows the field.
    virtual int Enable(int field, bool enable) = 0;
    // The dialog is told that a field changed.
    virtual void NotifyChanged() = 0;
    virtual void UpdateTabs() = 0;
    virtual void Focus() = 0;

protected:
    ~sDialogFields() = default;
};

// What the host knows of a runtime window's document right after it opened.
struct sWindowState
{
    bool hasFrame = false;
    // The document closed itself while it was being made.
    bool failed = false;
    // The document answered the request itself (nothing more to do).
    bool handled = false;
    // Modal marks of the document: 0x20 runs modally, 0x10000000 its frame does.
    std::uint32_t modal = 0;
    std::uint32_t flags = 0;
};

// What REPORT hands the host's report runner.
struct sReportRequest
{
    sSqlManager* connection = nullptr;
    std::string file;
    std::string title;
    QWidget* parent = nullptr;
    // Values the report asks for by name; false when there is none.
    bool (*value)(const char* name, std::string& value) = nullptr;
    std::string font;
    std::string query;
    // -1: the report's own count.
    int copies = -1;
    std::uint32_t flags = 0;
};

// A built-in function or a function of a loaded library: the connection, the argument
// text (changeable), the result text, the parent window and the callback that gives the
// value of a name. A result above 0 is an error code.
using PlugInFunction = std::int32_t (*)(CDatabaseEx* connection, char* arguments,
                                        std::string* result, QWidget* parent,
                                        bool (*valueOf)(const char* name, std::string& text));

class sRuntimeHost
{
public:
    // Becomes the current host; the previous one is current again when this one ends.
    sRuntimeHost();
    virtual ~sRuntimeHost();
    sRuntimeHost(const sRuntimeHost&) = delete;
    sRuntimeHost& operator=(const sRuntimeHost&) = delete;

    // The current host, or null before one exists.
    static sRuntimeHost* Current() { return s_current; }

    // The first entries of the fixed variables are the system variables, which freeing
    // "*" and raising a window's scope leave in place.
    static constexpr int SystemVariableCount = 19;
    // The application's global variables (system variables first), as the calling thread
    // works with them (see ThreadState).
    Collection_Alias& FixedVariables() { return ThreadStateOf().fixed; }
    // Procedures defined by scripts while the application runs, one variable each.
    Collection_Alias& RuntimeProcedures() { return ThreadStateOf().procedures; }

    // What a thread's scripts work with: the variables and run-time procedures, what
    // their look-ups keep between calls, and the executing connection. The host's own
    // serve the interface thread. A script worker has its own, with copies of the
    // variables and procedures taken on the thread that starts it (CopyForWorker): neither
    // thread reads what the other changes, and what a worker changes stays its own.
    struct ThreadState
    {
        Collection_Alias fixed;
        Collection_Alias procedures;
        // The worker's connection: look-ups without a scope take its local scope, and the
        // trace its depth and transaction, in place of the active connection's. Null for
        // the host's own.
        const sSqlManager* connection = nullptr;
        sSqlManager* executing = nullptr;
        // The text of the last field GetVarText read.
        std::string fieldText;
        std::string letMask;
        aAlias* letMaskVariable = nullptr;
        std::uint64_t letMaskGeneration = 0;
    };
    // A worker's state with copies of the variables and procedures the calling thread
    // works with.
    std::unique_ptr<ThreadState> CopyForWorker();
    // While it lives, the calling thread works with the state given (null: the host's
    // own): a worker with its own, the interface thread with the state of the worker
    // whose work it runs while that worker waits.
    class ThreadStateScope
    {
    public:
        explicit ThreadStateScope(ThreadState* state);
        ~ThreadStateScope();
        ThreadStateScope(const ThreadStateScope&) = delete;
        ThreadStateScope& operator=(const ThreadStateScope&) = delete;
        // The calling thread's state when it is not the host's own, else null.
        static ThreadState* Current();

    private:
        ThreadState* m_previous;
    };
    // The named queries of scripts.
    tabCollection& Queries() { return m_queries; }
    // The live field manager of a query name (or "@" and a manager's identity), or null.
    static sFieldsManager* findsFieldsManager(const char* name);
    int fixAlias() { return static_cast<int>(FixedVariables().GetSize()); }
    // Frees the last fixed variables until `count` remain; nothing for 0 or less.
    void freeFixAlias(int count) { freeFix(count, FixedVariables()); }

    // A global variable by name in a scope; without a cookie the active connection's local
    // scope when it has one switched on, else every scope.
    virtual aAlias* GetaAlias(const char* name, void* cookie);
    const char* GetText(const char* name, void* cookie);
    // The same in the run-time procedures.
    aAlias* GetProc(const char* name, void* cookie);
    const char* GetTextProc(const char* name, void* cookie);

    // A reference in script text: a colon and a variable name gives the variable's text and
    // type (a variable whose text is itself a colon and "@" is followed further); a text
    // without the colon is returned unchanged; nothing found gives null.
    virtual const char* GetVarText(const char* text, int& type, sField*& field,
                                   aAlias*& variable);

    // Frees the variables, run-time procedures and named queries of a scope (null:
    // nothing); `queries` lets the freed queries take their field managers along.
    virtual void freeLocal(const void* cookie, bool queries);
    // Frees entries from the end until `mark` remain; nothing for a mark of 0 or less.
    static void freeFix(int mark, Collection_Alias& collection);
    // FREE (the variables) and FREEPROC (the run-time procedures): a list of names, "*"
    // frees everything above the kept entries. The position of the last freed entry, -1
    // when the last name was not found, or the kept count after "*".
    int doFree(const char* list, Collection_Alias& collection);

    // The text of a call's procedure: a built-in or library function (null, its handler in
    // `handler` when a slot is given), else a run-time procedure, else a stored procedure
    // object. `bracket` receives the offset of the argument bracket in `call` (npos when it
    // has none). False when there is no procedure, and for a built-in asked with a slot.
    bool readProcedure(sSqlManager* connection, const char* call, std::size_t& bracket,
                       PlugInFunction* handler, bool removeBlanks, void* cookie,
                       std::string& text);
    // The text of a stored procedure object (kind 4); false when there is none, after the
    // load failure has been reported. The runtime reads it through its object cache.
    virtual bool LoadStoredProcedure(const char* name, bool removeBlanks, std::string& text);
    // Drops a stored procedure from the object cache, so the next call reads it again.
    virtual void ForgetStoredProcedure(const char* name);
    // The handler of a built-in function ("x" and the family name, upper case) or of a
    // library function ("dll_" and its name, lower case); null when there is none.
    static PlugInFunction GetxFunction(const std::string& name);
    // A function's masker gives its argument text as the trace may show it (secrets
    // replaced); a registration replaces an earlier one of the name.
    using CallTextMasker = std::string (*)(std::string_view arguments);
    static void RegisterFunction(const std::string& name, PlugInFunction handler,
                                 CallTextMasker masker = nullptr);
    // The family's calls work with windows or registered objects: made from a worker
    // thread, they run on the interface thread (RunOnInterfaceThread).
    static void SetInterfaceFunction(const std::string& name);
    // Calls a registered handler, on the interface thread when its family asks for it.
    static std::int32_t CallFunction(PlugInFunction handler, CDatabaseEx* connection,
                                     char* arguments, std::string* result);
    // The arguments of a call of the handler as the trace may show them.
    static std::string MaskArguments(PlugInFunction handler, std::string_view arguments);
    // The text with the arguments of every call of a function registered with a masker
    // ("x" and its name, then its bracket) masked by it.
    static std::string MaskCalls(std::string_view text);
    // 1 when the name is a built-in or library function; with `run` the call is made with
    // the arguments from the bracket on (its result in _DLL_RETURN), and 1 only when it
    // succeeded.
    int Exec_xdFunction(sSqlManager* connection, bool run, char bracket, const char* name,
                        char* arguments, PlugInFunction* handler);
    // The value of a name for library functions: a variable's text.
    static bool ValueCallback(const char* name, std::string& text);

    // The stored text of an error code in the language (the nearest language not above
    // it); false when none is stored. Read from the repository's text table of errors.
    virtual bool GetErrorText(int code, int language, std::string& text);
    // A text of the database's text table by id and kind; false when it holds none.
    virtual bool GetHint(std::uint32_t id, int kind, std::string& text);
    // A field attribute ("db.table.column", letter); false when there is none.
    virtual bool GetAttrib(std::string_view column, char letter, std::string& text);
    // Stores an attribute in the attribute cache; a letter 0 clears the column's entries,
    // an empty column the whole cache.
    virtual void StoreAttrib(std::string_view column, char letter, std::string_view text);
    // The date format of the main connection; empty when it has none.
    virtual std::string ConnectionDateFormat() const;
    // Shows a script error to the user.
    virtual void ReportError(const sException& error);

    // The connections of the application; the host does not own them. A connection that
    // ends leaves every slot it held (the active connection takes the interface thread's
    // executing slot). The executing connection is the calling thread's (ThreadState).
    sSqlManager* GetFirstConnect() const { return m_firstConnect; }
    sSqlManager* GetActiveConnect() const { return m_activeConnect; }
    sSqlManager* GetExecutingConnect() const;
    sSqlManager* GetResourceConnect() const { return m_resourceConnect; }
    sSqlManager* GetThreadConnectPtr() const { return m_threadConnect; }
    sSqlManager* GetLookUpConnect() const { return m_lookUpConnect; }
    void SetFirstConnect(sSqlManager* connection);
    void SetActiveConnect(sSqlManager* connection) { m_activeConnect = connection; }
    void ResetActiveConnect() { m_activeConnect = m_firstConnect; }
    void SetExecutingConnect(sSqlManager* connection) { ThreadStateOf().executing = connection; }
    void SetResourceConnect(sSqlManager* connection) { m_resourceConnect = connection; }
    void SetThreadConnect(sSqlManager* connection) { m_threadConnect = connection; }
    void SetLookUpConnect(sSqlManager* connection) { m_lookUpConnect = connection; }
    virtual void ConnectionEnds(const sSqlManager* connection);
    // An open connection by its name among the application's connections; null when none.
    virtual sSqlManager* GetConnect(const char* name);

    // The document of the running window script and the active runtime document.
    virtual CLaunchpadDoc* GetLocalDocument() const;
    virtual void SetActiveDocument(CLaunchpadDoc* document);
    // Documents of the windows that own queries, which the windows' side keeps: whether a
    // pointer still names a live document, its flag word (8: its scripts keep variables
    // of their own), and the closing of its window when the manager of its query goes
    // (flag 2 cleared first; nothing for a document without a frame).
    virtual bool IsLiveDocument(const CLaunchpadDoc* document) const;
    virtual std::uint32_t GetDocumentFlags(const CLaunchpadDoc* document) const;
    virtual void CloseQueryDocument(CLaunchpadDoc* document);

    // The application's global table of "@@" statements, null when none. A null text
    // deletes it (0); a table already there stays as it is (0); otherwise a new one opens
    // on the active connection, read-only, on the text: 8009 when it fails, -208 on its
    // first row.
    int SetGlobalTable(const char* text);
    // DESTROY: the named queries of the list freed, newest first by name; "@@" or "*"
    // also deletes the global table, "*" frees every query. The position of the last
    // freed, -1 when the last name was not found.
    int doFree(const char* list, tabCollection& queries);
    sTable* GetGlobalTable() const { return m_globalTable.get(); }

    // The trace: one line per call while the application's trace flag 0x40 is on, in the
    // form ".%*c%c%-10s|%06ld|%6s|%s" (depth, transaction mark, time, milliseconds since the
    // previous line, code column, text). A kind above 0 shows the code; otherwise the code
    // column is "Object" for -777 and "______" else. Passwords in the text are masked.
    virtual void PutInDebug(std::string_view text, int kind, long code);
    // The trace lines kept so far; read on the interface thread while no worker runs, or
    // as a copy.
    const std::vector<std::string>& TraceLines() const { return m_traceLines; }
    std::vector<std::string> TraceCopy() const;
    void ClearDebug() { m_traceLines.clear(); }
    // One trace line without the time columns' values of the moment: for the format.
    static std::string FormatTraceLine(int depth, bool inTransaction, const char* time,
                                       std::uint32_t milliseconds, int kind, long code,
                                       std::string_view text);
    // Writes the lines to a trace file ("%d%m%Y%H%M%S.TRC" in the user's documents folder
    // without a name); false when it cannot be written.
    virtual bool DumpTrace(const char* fileName, const std::vector<std::string>& lines);

    // Pane 1 of the main frame's status bar; an empty text clears it.
    virtual void SetStatusText(const char* text);
    // The step debugger of the main window is told of a statement as received (1) and of
    // the text to run (2), where it may wait until the user lets the statement go on; 3
    // asks whether such a wait runs (1) or not (0); 4 releases a wait (a box or a report
    // is about to show). Without a debugger every answer is 1, but 0 for code 3.
    virtual std::intptr_t NotifyMainWindow(int code, const char* text);
    // When the designer started this runtime, its window comes to the front.
    virtual void BringDesignerToFront();
    virtual bool HasMainWindow() const;
    // Shows a text in the debugger window (the last SQL text of an error box's Cancel).
    virtual void ShowDebugText(const std::string& text);
    // Runs window, box and object work on the interface thread: at once there; from a
    // worker thread the runtime hands it over and waits. False when it could not run (the
    // runtime is ending); an exception of the work comes back to the caller.
    virtual bool RunOnInterfaceThread(const std::function<void()>& work);
    // A new script engine for the statements VB (kind 3), J (2) and XML (4), its errors
    // raised as 8009 once shown; null when the runtime has none (the statement is then not
    // available).
    virtual std::unique_ptr<interp::ScriptEngine> MakeScriptEngine(int kind);
    // Asks for the main window to close, after a quiet stop (9999).
    virtual void RequestClose();
    // Posts a command to the main frame (33022 with a code).
    virtual void PostCommand(int command, int code);
    // The terminal mode shows no status line.
    virtual bool IsTerminalMode() const;

    // The login of a connection that cannot open without one. The request holds the data
    // source, user, password and module as known; true with them filled in after OK, false
    // when cancelled (and without a dialog).
    struct LoginRequest
    {
        std::string dataSource;
        std::string user;
        std::string password;
        std::string moduleName;
        bool extendedMode = false;
        // Set by the dialog: the trace flag 0x400.
        bool traceFlag = false;
    };
    virtual bool RequestLogin(LoginRequest& request);
    // The module the runtime was started for; empty before one is known.
    virtual std::string ModuleName() const;

    // Runtime services of the SET statement and of USE.
    virtual void AddToIdleProc(const char* text, bool standing);
    virtual void SetIdleInterval(int interval);
    // The language number of a language name: 1 for every name.
    static int GetLanguage(const char* name);
    // Drops the caches of texts that depend on the language.
    virtual void LanguageChanged();
    // The repository database changed: the caches that depend on it go.
    virtual void SetResourceDB(bool changed);
    virtual void CloseLookUpDocuments();
    // The look-up window that shows the recordset closes.
    virtual void CloseLookUpByTable(const sTable* table);
    // Switches the workstation; the statement's code.
    virtual int doARM(const char* text);
    // Activates an application role on the thread connection and every open connection of
    // the application; false at the first refusal. By default the connections of the
    // host's slots.
    virtual bool SetAppRoleOnConnections(const char* role, const char* password);
    // The libraries the program loaded by name (the Z library among them); they stay
    // loaded until the program ends.
    virtual CExternDLLPtrArrayEx& LoadedLibraries();
    // A statement of object syntax ("name.member ..." and creations); this host has no
    // objects and raises the not-available error.
    virtual int ObjectStatement(sSqlManager& connection, const char* statement);
    // The compiled code of a stored Z program by name; `substitution` when it comes from a
    // substitution object. False when there is none.
    virtual bool LoadZProgram(const std::string& name, std::vector<std::uint8_t>& code,
                              bool& substitution);
    // The report store: brings the stored file of the name and kind (2: reports) into the
    // user's folder; 0 with its path, -109 when it is not stored, 8076 when it cannot be
    // brought. By default nothing is stored.
    virtual int FetchStoredFile(const std::string& name, int kind, int mode, std::string& path);
    // Shows an HTML file in the runtime's HTML view (address bar hidden).
    virtual void OpenHtmlView(const std::string& path);
    // Opens a file with the desktop's program for its kind.
    virtual void OpenWithDesktop(const std::string& path);
    // The connection of report engines; by default the first connection.
    virtual sSqlManager* GetReportConnection();
    // Runs a report engine's file; false with the engine's error text.
    virtual bool RunReport(const sReportRequest& request, std::string& error);
    // Library commands running now (the Z call counts itself in and out).
    int m_nBatchCount = 0;

    // The windows of the window statements. A window is the host's widget (a view, a
    // frame, the main window); a document is the host's and only passed back. By default
    // the host has no windows: nothing is found, nothing opens, nothing is sent.
    // A document by name among the open runtime documents of the command kinds (0 any,
    // 66052 either dialog); the active MDI child's runtime document.
    virtual CLaunchpadDoc* FindWindowDocument(const char* name, std::int32_t kinds);
    virtual CLaunchpadDoc* GetActiveWindowDocument();
    // The document's first view, else its own window; null for none or a document gone.
    virtual QWidget* DocumentWindow(CLaunchpadDoc* document);
    // The tree view a query's records feed, null when none.
    virtual QWidget* QueryTreeView(const sFieldsManager* record);
    // The active view of the active MDI child, that child, the main window.
    virtual QWidget* GetActiveView();
    virtual QWidget* GetActiveChildFrame();
    virtual QWidget* GetMainWindow();
    // Opens a runtime window by its command code (33023 browser, 33024 search dialog,
    // 33028 edit dialog, 33026 MDI window …) with the text and option bits; its
    // document, or null when none opened.
    virtual CLaunchpadDoc* OpenWindow(std::int32_t command, const char* text,
                                      std::uint32_t flags);
    virtual sWindowState GetWindowState(const CLaunchpadDoc* document);
    // Closes the document's frame once the events come back to the loop.
    virtual void PostCloseWindow(CLaunchpadDoc* document);
    // Closes the document and its windows at once (nothing for one gone).
    virtual void CloseWindowDocument(CLaunchpadDoc* document);
    // Puts the document's frame where the window is and hides that window.
    virtual void PlaceWindowLike(CLaunchpadDoc* document, QWidget* window);
    virtual void ClearWindowModal(CLaunchpadDoc* document);
    // Runs the document's frame modally over the owner; the window result (IDOK …), -99
    // when a function returned from inside it.
    virtual int RunWindowModal(CLaunchpadDoc* document, QWidget* owner);
    virtual void ActivateWindow(CLaunchpadDoc* document);
    // The connection of the document's recordset, null when it has none.
    virtual sSqlManager* WindowConnection(CLaunchpadDoc* document);
    // The views' user message 0x80F0 with a code and an optional text: sent (the answer),
    // posted (the host keeps its own copy of the text until it is handled), or sent to
    // every view of a document.
    virtual std::intptr_t SendUserMessage(QWidget* window, std::int32_t code,
                                          const char* argument);
    virtual void PostUserMessage(QWidget* window, std::int32_t code,
                                 std::optional<std::string> argument);
    virtual void SendToViews(CLaunchpadDoc* document, std::int32_t code, const char* argument);
    // A command to a window (33022 with a code, or a code itself).
    virtual void SendWindowCommand(QWidget* window, std::uint32_t command, std::intptr_t code);
    // Window updates of the window's frame held back (true) and let go again. Letting go
    // of null says a held window was deleted meanwhile: a frame it leaves is let go.
    virtual void LockWindowUpdate(QWidget* window, bool lock);
    // A command name disabled or enabled again in the view's map (null: the
    // application's); false when the view keeps no map.
    virtual bool SetCommandDisabled(QWidget* view, const std::string& name, bool disabled);
    // The command states of the view's frame are brought up to date.
    virtual void UpdateCommandState(QWidget* view);
    // The fields of the window when it is a dialog, else null.
    virtual sDialogFields* GetDialogFields(QWidget* window);
    // The script message box: kind (icon), style (buttons in the low byte, default button
    // in the high byte), caption and a second text; the button pressed.
    virtual int ScriptMessageBox(const std::string& text, int kind, int style,
                                 const std::string& caption, const std::string& second);
    // A text report for the connection in an output mode; null when the runtime has no
    // report writer.
    virtual std::unique_ptr<sTextReport> MakeTextReport(sSqlManager& connection, int mode);
    // Opens and activates the chart window of the name; false when it does not open.
    virtual bool OpenChartWindow(const std::string& name);
    // SHOWSQL Clear: the pending object deleted, every runtime window closed, the resource
    // items and the object cache emptied.
    virtual void ClearApplicationObjects();
    // The object cache switched on or off (off also empties it).
    virtual void SetObjectCache(bool on);
    // The names the statement trace follows (trace bit 0x10), and the no-cache mode.
    std::vector<std::string>& TracedNames() { return m_tracedNames; }
    static bool s_noCache;

    // The calculator's result mask: the value of _LETMASK, refreshed before statements run.
    void RefreshLetMask();
    // RefreshLetMask, and whether the mask is now empty; at once while the variable found
    // before stands and is empty as the mask is.
    bool RefreshLetMaskEmpty();
    const std::string& LetMask() { return ThreadStateOf().letMask; }

    // The interface language: above 1 the database's texts, above 2 "NULL" in place of
    // "(пусто)".
    static int s_language;
    // Trace bits: 0x1 statements, 0x10 watches the variables named by the debugging
    // statement, 0x40 transaction details, 0x100 login dialog first, 0x400 set by the login
    // dialog, 0x1000 the interpreter's statements and expressions.
    static std::uint32_t m_trace;
    // The application's state word: 0x1 info, 0x2 show SQL, 0x4 OEM to ANSI, 0x8 delete
    // blanks, 0x10 control-code escapes left as written, 0x20 a scan runs, 0x40 the trace
    // and SQL-debug mode, 0x100 closing, 0x200 modal, 0x8000 exiting, 0x400000 designer,
    // 0x800000 administrator, 0x4000000 no hot keys.
    static std::uint32_t m_flags;
    // Setup bits: 0x10 SQL texts in lower case (outside quotes and brackets), 0x1000 always
    // ask for the login, 0x40000 report files without dates, 0x2000000 no error boxes.
    static std::uint32_t s_setup;
    // The query time-out of every connection, in seconds.
    static std::uint32_t m_timeout;
    // How long a statement of every connection waits for a lock another session holds, in
    // seconds (0: without bound); then it fails with a lock state that writes try again.
    static std::uint32_t s_lockTimeout;
    // The watchdog's wait interval in milliseconds, and the configured one (0: none).
    static std::uint32_t s_wait_interval;
    static std::uint32_t s_configured_wait_interval;
    // The ODBC application name of the run ("QuorT" when none is set).
    static std::string s_applicationName;

    // The state word's switches: On sets the bit and returns the word before; Off with
    // that word clears the bit only when it was clear then; is_ tests it.
    static std::uint32_t FlagOn(std::uint32_t bit)
    {
        const std::uint32_t before = m_flags;
        m_flags |= bit;
        return before;
    }
    static void FlagOff(std::uint32_t bit, std::uint32_t before)
    {
        if (!(before & bit))
            m_flags &= ~bit;
    }
    static std::uint32_t info_On() { return FlagOn(0x1); }
    static void info_Off(std::uint32_t before) { FlagOff(0x1, before); }
    static std::uint32_t is_info_On() { return m_flags & 0x1; }
    static std::uint32_t showSql_On() { return FlagOn(0x2); }
    static void showSql_Off(std::uint32_t before) { FlagOff(0x2, before); }
    static std::uint32_t is_showSql_On() { return m_flags & 0x2; }
    static std::uint32_t OEM2ANSI_On() { return FlagOn(0x4); }
    static void OEM2ANSI_Off(std::uint32_t before) { FlagOff(0x4, before); }
    static std::uint32_t is_OEM2ANSI_On() { return m_flags & 0x4; }
    static std::uint32_t delBlank_On() { return FlagOn(0x8); }
    static void delBlank_Off(std::uint32_t before) { FlagOff(0x8, before); }
    static std::uint32_t is_delBlank_On() { return m_flags & 0x8; }
    static std::uint32_t noPutSlash_On() { return FlagOn(0x10); }
    static void noPutSlash_Off(std::uint32_t before) { FlagOff(0x10, before); }
    static std::uint32_t is_noPutSlash_On() { return m_flags & 0x10; }
    static std::uint32_t intoScan_On() { return FlagOn(0x20); }
    static void intoScan_Off(std::uint32_t before) { FlagOff(0x20, before); }
    static std::uint32_t is_intoScan_On() { return m_flags & 0x20; }
    static void SetExitInstanse() { m_flags |= 0x100; }
    static std::uint32_t GetExitInstanse() { return m_flags & 0x100; }
    static std::uint32_t SetModal() { return FlagOn(0x200) & 0x200; }
    static void ClrModal(std::uint32_t before) { FlagOff(0x200, before); }
    static std::uint32_t GetModal() { return m_flags & 0x200; }
    static void SetExit() { m_flags |= 0x8000; }
    static std::uint32_t GetExit() { return m_flags & 0x8000; }
    static void SetIsDesigner() { m_flags |= 0x400000; }
    static std::uint32_t GetIsDesigner() { return m_flags & 0x400000; }
    static void SetIsAdmin() { m_flags |= 0x800000; }
    static std::uint32_t GetIsAdmin() { return m_flags & 0x800000; }
    static void SetNoHotKey() { m_flags |= 0x4000000; }
    static void ClrNoHotKey() { m_flags &= ~0x4000000u; }
    static std::uint32_t GetNoHotKey() { return m_flags & 0x4000000; }
    static void SetDBState(std::uint32_t bits) { m_flags |= bits; }
    static void ClrDBState(std::uint32_t bits) { m_flags &= ~bits; }
    static std::uint32_t GetDBState(std::uint32_t mask) { return m_flags & mask; }

private:
    // Every statement asks for these: they are read in place.
    ThreadState& ThreadStateOf() { return s_threadState ? *s_threadState : m_state; }
    const ThreadState& ThreadStateOf() const
    {
        return s_threadState ? *s_threadState : m_state;
    }
    static inline sRuntimeHost* s_current = nullptr;
    // The calling thread's state when it is not the host's own.
    static inline thread_local ThreadState* s_threadState = nullptr;
    // The scope of a look-up without one: the local scope of the calling thread's
    // connection (a worker's), else of the active connection, when it has one switched on.
    void* LookUpCookie(void* cookie);

    ThreadState m_state;
    tabCollection m_queries;
    std::unique_ptr<sTable> m_globalTable;
    sSqlManager* m_firstConnect = nullptr;
    sSqlManager* m_activeConnect = nullptr;
    sSqlManager* m_resourceConnect = nullptr;
    sSqlManager* m_threadConnect = nullptr;
    sSqlManager* m_lookUpConnect = nullptr;
    std::vector<std::string> m_traceLines;
    std::vector<std::string> m_tracedNames;
    std::uint64_t m_previousTick = 0;
    sRuntimeHost* m_previous;
    struct RegisteredFunction
    {
        PlugInFunction handler = nullptr;
        CallTextMasker masker = nullptr;
        bool interfaceThread = false;
    };
    static std::map<std::string, RegisteredFunction> s_functions;
};
