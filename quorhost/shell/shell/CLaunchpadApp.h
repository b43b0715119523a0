// The runtime's application object as far as it works without windows: the trace, the
// connections, the object cache of resource items, workstation settings, system variables,
// field attributes, hints, idle texts and hot keys. One per process, made by main or a test.
#pragma once
#include <interpreter/sRuntimeHost.h>

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CBRItem;
class CExternDLL;
class CExternDLLPtrArrayEx;
class CqrnDispatch;
class QRect;
class CRoleManager;
class CRookTwain;
class CMapStrToPtrSBitmapEx;
class sBitmap;
class TDesignerNewObject;
class sField;
class CPermissions;
struct TPOptions;
class CHotKeyArray;
class CResourceManager;
class CRuntimeTools;
class TEditObject;
class sFieldAttrib;
class CDocTemplate;
class CDocument;
class CLaunchpadDoc;
class CRunCommandLineInfo;
class QWidget;
class sDocTemplate;
class sFormView;
class sTable;
class sLUArray;
class sSqlManagerArray;
class sThreadArray;
class sThreadStruct;
namespace shell {
class HandOver;
}

namespace shell {
class ObjectCache;

// A request to put an application role, with its password, on the connections. Its own
// namespace keeps it apart from the permission library's role record of the same name.
struct TAppRole
{
    std::string m_strName;
    std::string m_strPassword;
    std::int32_t m_state = 0;
};
}

namespace ui {
class CommandRouter;
}

namespace shell {
// The named value histories of input lines, which the dialog forms keep.
class ValueHistories
{
public:
    virtual ~ValueHistories() = default;
    // Builds and caches the history from a SELECT or Exec text or a comma list of values.
    virtual bool LoadHistoryList(const std::string& name, const std::string& source,
                                 bool& flag, sField* field) = 0;
    virtual void RemoveHistoryList(const std::string& name) = 0;
};

// The input line whose typed text the idle processing completes from its value history.
class InputHistory
{
public:
    virtual ~InputHistory() = default;
    // Completes the text; false when there is nothing more to do for the line.
    virtual bool SeekInHistory() = 0;
};
}

class CLaunchpadApp : public sRuntimeHost
{
public:
    // Command ids of the application's own commands.
    enum Command : std::uint32_t {
        ID_CLOSE_ALL = 3809,
        ID_TRACE_SAVE = 3847,
        ID_TRACE_ONOFF = 3883,
        ID_ODBC_TRACE = 3953,
        ID_ODBC_TRACE_FILE = 3954,
    };

    CLaunchpadApp();
    ~CLaunchpadApp() override;

    // The application of the process, or null when the current host is none.
    static CLaunchpadApp* App();
    // Handles what is queued for the interface thread: everything, or with `onlyPosted`
    // only the messages posted to the program's windows and objects (no input, painting
    // or timers). For windows that wait in a loop of their own.
    static void PumpWaitingMessages(bool onlyPosted);

    // The trace. Lines are kept while the application flag 0x40 is on; with trace bit
    // 0x8000 a step-debugger stop text activates the step debugger once, traced or not.
    void PutInDebug(std::string_view text, int kind, long code) override;
    // Writes the trace to a file (null: m_TraceFile; a name without a folder goes to the
    // user's documents folder) and, with `show`, hands it to the desktop's viewer when it
    // holds lines. False when the file cannot be written.
    bool DumpTrace(const char* fileName, bool show);
    // Trace files are for people: UTF-8, readable by the user alone.
    bool DumpTrace(const char* fileName, const std::vector<std::string>& lines) override;
    static std::string GetTraceStringObjType(int kind);
    // The step-debugger stop texts (the debugger's stop-at command fills them).
    void AddStopText(const std::string& text);
    void RemoveStopText(const std::string& text) { m_stopTexts.erase(text); }
    void ClearStopTexts() { m_stopTexts.clear(); }
    const std::map<std::string, std::string>& StopTexts() const { return m_stopTexts; }
    // Brings the step-debugger window up; the main frame does it, nothing without one.
    virtual void ActivateStepDebugWnd();
    // The statement's step through the tools' step debugger; a statement of another thread
    // goes on at once (0 for code 3).
    std::intptr_t NotifyMainWindow(int code, const char* text) override;
    // The text goes to the debugger window of the tools.
    void ShowDebugText(const std::string& text) override;
    // The default trace file: "QuorHost.TRC" in the user's documents folder unless -O says.
    std::string m_TraceFile;

    // The application's commands; the main frame's router hands it what it does not handle.
    ui::CommandRouter& Commands();

    // What the command line gave that the parts here read: the module, the trace file and
    // flags, the thread connection's text, the wallpaper, the zoom and developer mode.
    void ApplyCommandLine(const CRunCommandLineInfo& info);
    // The wallpaper picture -W names.
    static std::string s_wallpaper;

    // The user's rights on the system's functions, loaded at start-up, with the options of
    // the command line (-V traces refusals, -G shows every refusal).
    CPermissions& Permissions() { return *m_permissions; }
    void SetPermissionOptions(bool trace, bool messages);
    // Whether the user may use the function; silent asks without the refusal's box.
    bool MayUseFunction(std::uint32_t function, bool silent);

    // The user's locale copied into the interpreter's number and date formats. The short
    // date must carry its year: two digits are widened to "yyyy" (said in the trace);
    // false for a format without a year.
    bool CopyLocale();
    // A short date format made to carry a four-digit year; false when it has no year.
    static bool WidenShortDate(std::string& format, bool& widened);
    // A separator character reduced to its low six bits; below a blank, the fallback.
    static char ReducedSeparator(char character, char fallback);
    // The user's short date format with its four-digit year, and 1 when it puts the month
    // first, which the date input reads.
    static std::string s_strShortDate;
    static std::int32_t s_TypeParseDate;
    const std::string& GetModuleCode() const { return m_moduleCode; }
    void SetModuleCode(const std::string& code) { m_moduleCode = code; }
    std::string ModuleName() const override { return m_moduleCode; }

    // The connections. The application owns them: the list of named connections (the
    // first one included), the thread connection and the report connection.
    sSqlManager* GetConnect(const char* name) override;
    // The index of the connection made active, or -1; the title is refreshed either way.
    int SetActiveConnect(const char* name);
    using sRuntimeHost::SetActiveConnect;
    // 1 when a connection was switched away from and closed (never the first), else 0.
    int Logout(const char* name);
    // A new connection, not yet open, already active and in the list.
    sSqlManager* GetNewSqlManager();
    // The thread connection when there is one, else the active connection.
    sSqlManager* GetThreadConnect();
    // Makes the thread connection and opens it (with -J's text, else as a clone of the
    // first); without success the slot stays empty. True when it is open.
    bool OpenThreadConnect();
    // Puts the role on the thread connection, then on every listed connection; false at
    // the first refusal.
    bool SetAppRole(const shell::TAppRole& role);
    // The connection for report engines, opened on first use as a clone of the first with
    // its role (and, on SQL Server, its language and date settings); null when it cannot.
    sSqlManager* GetReportConnect();
    sSqlManagerArray& Connections() { return *m_connections; }
    // The workstation's number from the server (dbo.des_getcurstation) into the integer
    // variable CURSTATION of the active connection. True when it is set, or when there is
    // no connection or no row; false after a database error (shown) or a value that is
    // neither an integer nor a text.
    bool GetCurStation();
    sLUArray& LookUpDocuments() { return *m_lookUps; }
    // Whether a batch operation runs or a connection shows its progress window: one of the
    // list, the open thread connection or a clone of the interpreter's pool.
    bool IsProgressDlg() const;
    // Main-window title refresh after a switch; the main frame does it.
    virtual void RefreshTitle();

    // Documents. The runtime templates sit at their positions in the template list; an
    // empty position waits for its window kind.
    enum TemplatePosition : int { DebuggerTemplate, ModalCodeEditTemplate, BrowserTemplate,
                                  DialogSearchTemplate, DialogEditTemplate, MdiTemplate,
                                  RichTextTemplate, TextEditTemplate, ChartTemplate,
                                  TemplatePositions };
    void SetDocTemplate(int position, CDocTemplate* docTemplate);
    CDocTemplate* GetDocTemplateAt(int position) const;
    // The template of an open command (-1: none; 0 browser, 1 search dialog, 2 edit
    // dialog, 3 MDI window, 4 rich text).
    static int CmdToTypeObject(std::int32_t command);
    // The template of the command at its position, the request taking the command and the
    // text; for a linked command the active child's runtime document becomes the active
    // document when none is known. Null for a command without a template.
    virtual CDocTemplate* GetDocTemplate(std::int32_t command, const char* text);
    // Reuses an open document of the name and command when allowed, else has the template
    // open one; null when there is no template or the open failed. The request is cleared
    // afterwards in every case.
    virtual CLaunchpadDoc* OpenNewDocument(std::int32_t command, const char* text,
                                           std::uint32_t flags, sTable* table,
                                           const char* path, int activation, bool noReuse);
    // What the application leaves for the document a template is about to make; the
    // document takes it and clears it.
    struct OpenRequest
    {
        std::int32_t command = 0;
        std::string text;
        std::uint32_t flags = 0;
        sTable* table = nullptr;
        std::int32_t desktopId = 0;
        // A condition and an order of the caller for the new record set.
        std::string filter;
        std::string order;
    };
    OpenRequest m_openRequest;
    // The active runtime document: here the one remembered; the main frame's application
    // looks at its active child first.
    virtual CLaunchpadDoc* GetActiveDocument();
    // The views whose first update waits for the idle loop or their first activation.
    static std::vector<QPointer<sFormView>> s_idle_init;
    // The first waiting view leaves the list and, when its first update ran early, runs
    // it once more (from the main loop's idle pass, one view a call); false when none
    // waits.
    bool RunDeferredInitialUpdate();
    // The main frame's strip of window tabs, which the documents add themselves to,
    // select and leave. Not owned; none until the strip exists.
    class DocumentTabs
    {
    public:
        virtual ~DocumentTabs() = default;
        // Adds the document's tab, or selects it when it is there.
        virtual void AddDocument(CLaunchpadDoc* document) = 0;
        virtual void RemoveDocument(CLaunchpadDoc* document) = 0;
    };
    void SetDocumentTabs(DocumentTabs* tabs) { m_documentTabs = tabs; }
    // The runtime's tools (reports, the file store, temporary files); not owned, none
    // until the program puts them in place.
    void SetRuntimeTools(CRuntimeTools* tools) { m_runtimeTools = tools; }
    CRuntimeTools* GetRuntimeTools() const { return m_runtimeTools; }
    std::unique_ptr<sTextReport> MakeTextReport(sSqlManager& connection, int mode) override;
    int FetchStoredFile(const std::string& name, int kind, int mode, std::string& path) override;
    void SelectDocumentTab(CLaunchpadDoc* document);
    void RemoveDocumentTab(CLaunchpadDoc* document);
    CLaunchpadDoc* FindDocument(const char* name, std::int32_t command);
    bool IsValidDocument(const CDocument* document, std::int32_t command) const;
    // True when no open runtime document is built from the item.
    bool CanDeleteResource(const CBRItem* item) const;
    void CloseAllLaunchpadDoc();
    // Closes windows. Without allDocuments the main frame's close-all command does it;
    // with it every template is visited: the runtime templates close their runtime
    // documents and the others keep theirs, unless everyTemplate, when every template
    // closes all its documents (a changed one asked about first).
    void CloseAll(bool allDocuments, bool everyTemplate);
    // The documents' part of an idle call with count n: counts 0 and 1 clear both pass
    // bits; once n × 90 exceeds the idle cycle and no pass ran in it, every template's
    // documents get two idle passes, the first with both bits, the second with the
    // second bit only. True when the passes ran.
    static constexpr std::uint32_t FirstDocumentIdlePass = 0x40000000;
    static constexpr std::uint32_t DocumentIdlePassDone = 0x80000000;
    bool DocumentIdlePass(std::int32_t idleCount);
    // A document ends: items only it held are freed.
    void DocumentEnds(CLaunchpadDoc* document);
    CLaunchpadDoc* GetLocalDocument() const override;
    void SetActiveDocument(CLaunchpadDoc* document) override;
    void CloseLookUpDocuments() override;
    void CloseLookUpByTable(const sTable* table) override;
    // The documents of the runtime templates, as the interpreter's queries reach them.
    bool IsLiveDocument(const CLaunchpadDoc* document) const override;
    std::uint32_t GetDocumentFlags(const CLaunchpadDoc* document) const override;
    void CloseQueryDocument(CLaunchpadDoc* document) override;

    // The shared state: the object cache, the idle texts and the caches of hints and field
    // attributes are reached from the interface thread and from script worker threads,
    // one at a time under this lock. Workers use only the interpreter host's entries
    // (stored procedures, idle texts, hints, attributes), which copy out what they answer
    // while they hold it; the members that hand out pointers into the caches (items,
    // attribute records, documents) belong to the interface thread and check it. Only the
    // interface thread changes the object cache, so its own look-ups take no lock; a
    // worker's miss reads the stored procedure without caching it, and a worker's drop
    // is done by the interface thread at its next look-up. The lock is taken before the
    // ODBC statement lock, never while holding it.
    static std::recursive_mutex& SharedState();
    bool IsInterfaceThread() const { return std::this_thread::get_id() == m_interfaceThread; }

    // The object cache. The item of a kind by name (any case) or id, loaded on a miss;
    // `fromCache` receives 1 for a hit, `status` 0 whenever an item comes back. Null for
    // nothing to look for, a kind without items, a failed load (reported).
    CBRItem* GetResourceItem(std::int32_t kind, const char* name, std::int32_t id = 0,
                             int* fromCache = nullptr, int* status = nullptr,
                             bool parentFlag = false);
    // Whether the item is in the cache now.
    bool IsCached(const CBRItem* item) const;
    int IsResourceIncludedInModule(const CBRItem* item, const std::string& module);
    // Frees what no document uses; what documents still hold goes to the retired items.
    void RemoveAllResMap();
    void SetResourceDB(bool changed) override;
    // The condition for a stored object by id or by name (a date-edit part after an
    // apostrophe counts only when it reads as a date); false when none can be made.
    static bool BuildWhere(std::string& condition, std::string& owner, const char* name,
                           std::int32_t id);
    // What the designer is asked to open for a window: by the "DesignerChildFrame"
    // setting its menu (1), its status line menu (2), or the window's object itself.
    static void GetDesignerObjectChild(const CBRItem* item, TEditObject& record);
    shell::ObjectCache& Cache() { return *m_cache; }
    // The loader of stored objects, bound to the repository connection at start-up.
    CResourceManager& ResourceManager() { return *m_resourceManager; }
    // Items dropped from the cache while a document still used them.
    std::size_t RetiredCount() const;
    // Application flag 0x80: cached items are read again whenever possible.
    static constexpr std::uint32_t ReloadFlag = 0x80;
    // Whether every loaded object is checked to be the module's.
    std::uint32_t m_moduleCheck = 0;
    // Stored procedures come from the cache.
    bool LoadStoredProcedure(const char* name, bool removeBlanks, std::string& text) override;
    void ForgetStoredProcedure(const char* name) override;

    // Workstation settings: section "ARM" of the settings file Waypoint finds, written to
    // the user's copy; colours in section "COLOR". A password is read only from the
    // user's own copy when nobody else may read it, and never written.
    void ReadARMSection();
    void WriteARMSection();
    // A colour number 1 to 255 (cached; from the settings, the given default or the
    // built-in one) or a colour value; the result carries bit 0x8000000 (255 alone when a
    // given empty default is all there is).
    std::uint32_t GetProfileColor(std::uint32_t value, const char* defaultText = nullptr);
    // The name the settings give a colour number; empty when none.
    std::string GetProfileColorName(int number) const;
    static void DefineZoom(const char* text);
    // The installed font family Qt matches to a name from the settings.
    static std::string MatchedFontFamily(const std::string& name);
    // The database start-up opens (USERDB), empty for the data source's own.
    std::string m_strUserDatabase;
    // The idle interval in milliseconds, a multiple of 100 from 100 on.
    static std::uint32_t m_idle;
    static std::string s_viewver;
    static std::string s_strTmpHtmlPath;
    static std::string s_FontList;
    static std::string s_FontButton;
    static std::string s_FontDialog;
    static std::int32_t m_eCallDesignerMainFrame;
    static std::int32_t m_eCallDesignerChildFrame;
    // The forms' global options and the colour set-up's system-colour switch, kept here
    // until the windows that own them exist.
    static std::uint32_t s_global_form_options;
    static std::int32_t s_use_windows_color;
    static std::int32_t s_zoomX;
    static std::int32_t s_zoomY;

    // System variables: the versions of the application, the platform and the server and
    // the version text, set as global variables on the thread connection, else the first.
    void DoInit_SysVariables();
    // The application of a module and its version; false, outputs untouched, when none.
    bool GetModuleAppInfo(const std::string& module, std::string& appName,
                          std::string* version);
    // The name of the first module (by code) whose code the pattern matches as LIKE
    // matches, on the first connection; empty when none matches or the name is no text.
    std::string GetModuleNameByCode(const std::string& code);
    // "Параметр"/"Значение" lines joined by CR LF, on the first connection.
    std::string BuildVersionText(const std::string& appName);
    // The version list's rows (parameter, value): the application with its version, the
    // mode as given, the platform, the repository, the first connection's source, user,
    // database, server and driver, then the system's libraries found loaded. For the
    // about box (`aboutBox`) the server's and the login's queries that fail leave their
    // value empty, and the loaded Qt and code editor libraries follow with their versions.
    std::vector<std::pair<std::string, std::string>> VersionRows(const std::string& appName,
                                                                 const std::string& mode,
                                                                 bool aboutBox);
    // Whether the run is in debug mode: on only when the program that started this one over
    // the process link (HWND_EXCHANGE, a live link) also set QUOR_DEBUG_MODE=1, and only
    // while that link lives (the main frame knows it).
    virtual bool IsDebugMode();
    // Reads QUOR_DEBUG_MODE and removes it, so no program started from here inherits it.
    // The link removes its own variable.
    void ReadDebugMode(bool startedOverLink);
    bool m_bDebugMode = false;
    // The developer id of the running application: the module object's.
    std::string m_strDeveloperId;
    static std::string s_ver_app;
    static std::string s_ver_runtime;
    static std::string s_ver_sql;
    static std::string s_version;

    // Idle texts: queued ones run once each, the standing one at every idle turn until it
    // fails. The index of a queued text (0 for the standing one).
    int QueueIdleProc(const char* text, bool standing);
    void AddToIdleProc(const char* text, bool standing) override;
    // The idle work at idle turns that are multiples of the idle period; false when there
    // is no standing text at such a turn.
    bool DoIdleProc(std::int32_t idleCount);
    static constexpr std::int32_t IdlePeriod = 50;
    const std::vector<std::string>& IdleQueue() const { return m_idleQueue; }

    // A text of the repository's designer strings: kind 0 the dialogs' hints (cache only),
    // 1 to 5 read once and then answered from the cache, absent ones too. `text` carries
    // the context of kind 3 in and the answer out; true for a text that is not empty.
    static bool GetHint(std::string& text, std::uint32_t id, int kind, bool skipCache);
    bool GetHint(std::uint32_t id, int kind, std::string& text) override;
    // The hints the dialogs define (kind 0).
    static void SetHint(std::uint32_t id, const std::string& text);

    // Field attributes by "db.table.field" and letter (H, M, R, V, D, I, E), read a table
    // at a time in the runtime's language with languages 0 and 1 as fall-back, and cached,
    // tables without attributes too. Letter 0 drops the field's record, 0xFF asks for the
    // record; a table name alone drops the table.
    const char* GetAttrib(const char* reference, char letter, const char* store,
                          sSqlManager* connection, sFieldAttrib** record = nullptr);
    bool GetAttrib(std::string_view column, char letter, std::string& text) override;
    void StoreAttrib(std::string_view column, char letter, std::string_view text) override;

    // Binds a key word (virtual key in the low byte; bits 8-9 Ctrl, 10-11 Alt, 12-13 Shift)
    // to a command in the view's table, or the application's without one.
    int AddKey(std::uint32_t keyWord, std::uint32_t command, CHotKeyArray* viewKeys = nullptr);
    CHotKeyArray& HotKeys() { return *m_hotKeys; }

    // The application's threads by name (the watchdog, script workers); stopped and
    // waited for before the connections go.
    sThreadArray& Threads() { return *m_threads; }
    // Work of windows, boxes and registered objects that worker threads hand over to the
    // interface thread (also used by the progress sink).
    shell::HandOver& HandOver() { return *m_handOver; }
    bool RunOnInterfaceThread(const std::function<void()>& work) override;
    // The engines of the VB, J and XML statements: JScript for J and XML; VBScript raises
    // 8009 after its message.
    std::unique_ptr<interp::ScriptEngine> MakeScriptEngine(int kind) override;
    // THREAD: "WAIT @name, milliseconds" waits for a worker, or stops it with 0 or less;
    // "@name [LOGIN|NOLOGIN [SAVE [n]] [LOW] [HIGH] [connect text]], script" starts one.
    static std::int32_t xDoThread(CDatabaseEx* connection, char* text, std::string* result,
                                  QWidget* parent, bool (*valueOf)(const char*, std::string&));
    // The worker's exit code as WAIT answers it: with a time above 0 the code before a
    // wait of that long (259 while it runs); with 0 or less the worker is stopped, its
    // statement cancelled, and waited for at most the wait limit (0, or 259 with a box
    // when it does not end). 0 for a name not running.
    int WaitForWorker(const std::string& name, long milliseconds);
    // How long a stopped worker is waited for before it is left to end on its own.
    void SetWorkerWaitLimit(std::chrono::milliseconds limit) { m_workerWaitLimit = limit; }
    // The exit's step for the workers: every stop event set, their statements cancelled,
    // their hand-overs answered as cancelled, then each waited for at most `bound`. The
    // number still running, said on standard error; they keep what they use.
    std::size_t StopWorkers(std::chrono::milliseconds bound);
    // StopWorkers, and when a worker still runs after it, the end of the process there
    // (status 0, the run folder removed, the streams flushed): such a worker uses the
    // application, its connections and the interpreter's state, so none of them may be
    // destroyed under it. Every exit of the program goes through here.
    void StopWorkersOrEnd(std::chrono::milliseconds bound);
    // The character of a virtual key (mapping type 2), given in the other keyboard layout
    // when the key carries a letter there: Q gives Й, Й gives Q ... the apostrophe key
    // gives Э; 0 for no key or another mapping type.
    static std::uint32_t sMapVirtualKey(std::uint32_t key, std::uint32_t mapType);

    // What the interpreter's statements ask of the runtime: the role walk, the libraries
    // the program loaded (unloaded when the application ends), the stored Z programs of
    // the object cache, the HTML window without its address bar, the desktop's program
    // for a file, and the report engine on the report connection.
    bool SetAppRoleOnConnections(const char* role, const char* password) override;
    CExternDLLPtrArrayEx& LoadedLibraries() override;
    // The run's stored pictures by lower-cased name, owned by the map; a name the store did
    // not have holds null.
    static CMapStrToPtrSBitmapEx s_bitmaps;
    // The stored object of that kind and name leaves the object cache (retired while a
    // document holds it) and the loader's cache, so that its next use reads it again.
    void DropResourceItem(std::int32_t kind, const std::string& name);
    // The run's scanner, made at its first use; released, the next use makes a new one.
    CRookTwain& Scanner();
    void ReleaseScanner();
    bool LoadZProgram(const std::string& name, std::vector<std::uint8_t>& code,
                      bool& substitution) override;
    void OpenHtmlView(const std::string& path) override;
    void OpenWithDesktop(const std::string& path) override;
    sSqlManager* GetReportConnection() override { return GetReportConnect(); }
    bool RunReport(const sReportRequest& request, std::string& error) override;

    // The built-in functions: the families registered into the interpreter's table once
    // the workstation is known (the main connection's _RESULT and the chosen connection's
    // _SEEK and DLGACTION set to 0 first); a failure is reported and ends the registration.
    void DoInit_xFunction();

    // The libraries and objects of scripts. DLL loads a library (noting the classes it
    // added to the class table) and checks its IMPORT list, or unloads it after the
    // objects of its classes went; OCX runs object statements; OCXFREE releases objects by
    // name or "*" all (-104 when something went). The objects are registered by name
    // (compared without regard to case) and belong to the interface thread.
    static std::int32_t xDoDLL(CDatabaseEx* connection, char* text, std::string* result,
                               QWidget* parent, bool (*valueOf)(const char*, std::string&));
    static std::int32_t xOcxMethod(CDatabaseEx* connection, char* text, std::string* result,
                                   QWidget* parent, bool (*valueOf)(const char*, std::string&));
    static std::int32_t xFreeOcx(CDatabaseEx* connection, char* text, std::string* result,
                                 QWidget* parent, bool (*valueOf)(const char*, std::string&));
    // Object statements split at ";": "$" script text (8009 when it fails), creations
    // ("ProgId AS name [INTO window, x, y, width, height, style]"), member calls, reads
    // into variables and puts; a failure raises the interpreter's exception.
    static int xOcxMethodProperty(sSqlManager* connection, const char* text);
    // Creates or finds the object a creation text names: 8050 without "AS", 0 for a name
    // registered already, -1 after creating an object, -2 after registering a property of
    // one; the new name is appended (comma-separated) to `names` when given.
    static int xDoOcx(sSqlManager* connection, const char* text, CqrnDispatch*& object,
                      std::uint32_t style, const QRect* rectangle, QWidget* parent,
                      std::string* names, std::string* createdName = nullptr);
    // The registry: null for a name not registered; a new object replaces (and deletes)
    // one of the same name; false for a name not registered.
    static CqrnDispatch* FindOcx(const char* name);
    static void RegisterOcx(const std::string& name, std::unique_ptr<CqrnDispatch> object);
    static bool FreeOcx(const char* name);
    static void FreeAllOcx();
    static std::vector<std::string> OcxNames();
    // The objects of the classes the library added go, and so do the classes.
    static void ReleaseLibraryClasses(const CExternDLL* library);
    // Object statements of scripts, and a registered object's name as a variable of type 7.
    int ObjectStatement(sSqlManager& connection, const char* statement) override;
    const char* GetVarText(const char* text, int& type, sField*& field,
                           aAlias*& variable) override;
    // The privileged role objects of the PROLE built-in; they go before the connections.
    CRoleManager& RoleManager() { return *m_roleManager; }
    void ConnectionEnds(const sSqlManager* connection) override;
    // What the built-ins ask of the windows above the shell, which those windows answer;
    // here they raise the not-available error. Support mail (recipient, subject and text
    // absent: the application's own mail procedure decides), and the designer asked to
    // edit an object or to make a new one.
    virtual void SendSupportMail(const char* recipient, const char* subject, const char* text,
                                 bool direct);
    virtual void RequestDesignerEdit(const TEditObject& object);
    virtual void RequestDesignerNew(const TDesignerNewObject& object);
    // After rows were added to or deleted from a query's row list, a list window showing
    // them is rebuilt with the focus on the row; nothing without one.
    virtual void RefreshRecordList(sFieldsManager& fields, int focusRow);
    // The value histories; null until the dialog forms are there.
    shell::ValueHistories* ValueHistories() const { return m_valueHistories; }
    void SetValueHistories(shell::ValueHistories* histories) { m_valueHistories = histories; }
    // The input line the idle processing completes, kept with the window that guards it:
    // once that window has gone the line is none. Null stops the completion.
    void SetInputHistory(shell::InputHistory* line, QObject* guard)
    {
        m_inputHistory = guard ? line : nullptr;
        m_inputHistoryGuard = guard;
    }
    shell::InputHistory* GetInputHistory() const
    {
        return m_inputHistoryGuard ? m_inputHistory : nullptr;
    }
    // The completion of the idle call with count n: every idle period's fiftieth; a line
    // with nothing more to do is forgotten. True when it ran.
    bool CompleteInputHistory(std::int32_t idleCount)
    {
        shell::InputHistory* line = GetInputHistory();
        if (!line || m_idle == 0 || (static_cast<std::int64_t>(idleCount) * 50) % m_idle != 0)
            return false;
        if (!line->SeekInHistory())
            SetInputHistory(nullptr, nullptr);
        return true;
    }
    // The task name the main window's title shows after its own.
    const std::string& TaskName() const { return m_strTaskName; }
    void SetTaskName(const std::string& name) { m_strTaskName = name; }
    // The workstation last switched to; the main frame knows it.
    virtual std::string CurrentWorkstation() const;
    // The program's arguments as the command line parser kept them (passwords blanked).
    const std::vector<std::string>& CommandLineArguments() const { return m_arguments; }
    // A colour of the colour table by number, with its name when one is given; and the
    // stored colour of a number (the table, else the settings), false when none is stored.
    void SetProfileColor(int number, std::uint32_t color, const std::string* name);
    bool FindProfileColor(int number, std::uint32_t& color);
    // The colour table as it stands, by number.
    const std::map<int, std::uint32_t>& ProfileColors() const { return m_colors; }

protected:
    // The save-file question of command 3847; empty when cancelled. Tests answer it.
    virtual std::string AskTraceFileName();

private:
    void RegisterTraceCommands(ui::CommandRouter& router);
    // The caches of texts read from the repository go with it.
    void ResourceDatabaseChanged();

    std::map<std::string, std::string> m_stopTexts;
    std::string m_moduleCode;
    std::string m_threadConnectText;
    std::unique_ptr<QWidget> m_commandWindow;
    std::unique_ptr<ui::CommandRouter> m_commands;
    std::unique_ptr<sSqlManagerArray> m_connections;
    std::unique_ptr<sSqlManager> m_threadConnection;
    std::unique_ptr<sSqlManager> m_reportConnection;
    std::unique_ptr<sLUArray> m_lookUps;
    std::unique_ptr<shell::ObjectCache> m_cache;
    std::unique_ptr<CResourceManager> m_resourceManager;
    std::vector<CDocTemplate*> m_templates;
    QPointer<CLaunchpadDoc> m_activeDocument;
    DocumentTabs* m_documentTabs = nullptr;
    CRuntimeTools* m_runtimeTools = nullptr;
    bool m_quietMissing = false;
    std::map<int, std::uint32_t> m_colors;
    std::map<int, std::string> m_colorNames;
    std::vector<std::string> m_idleQueue;
    shell::InputHistory* m_inputHistory = nullptr;
    QPointer<QObject> m_inputHistoryGuard;
    std::string m_standingIdle;
    using FieldAttributes = std::map<std::string, sFieldAttrib>;
    // Table (lower case) to its fields' attributes; null for a table without any.
    std::map<std::string, std::unique_ptr<FieldAttributes>> m_attributes;
    std::unique_ptr<CHotKeyArray> m_hotKeys;
    // Made before the threads, so it outlives them.
    std::unique_ptr<shell::HandOver> m_handOver;
    std::chrono::milliseconds m_workerWaitLimit{10000};
    std::function<bool(const std::function<void()>&)> m_previousRunner;
    void RunWorker(std::shared_ptr<void> start, sThreadStruct& record);
    std::unique_ptr<sThreadArray> m_threads;
    // Declared after the connections, so it goes before them.
    std::unique_ptr<CRoleManager> m_roleManager;
    shell::ValueHistories* m_valueHistories = nullptr;
    std::string m_strTaskName;
    std::vector<std::string> m_arguments;
    std::unique_ptr<TPOptions> m_permissionOptions;
    std::unique_ptr<CPermissions> m_permissions;
    FieldAttributes* LoadFieldAttributes(const std::string& database, const std::string& table,
                                         sSqlManager* connection);
    // A stored procedure's text for a worker thread.
    bool ReadProcedureForWorker(const char* name, std::string& text);
    // The interface thread drops what workers asked it to.
    void ApplyWorkerForgets();
    std::vector<std::string> m_forgottenByWorkers;
    std::atomic<bool> m_workerForgets{false};
    CBRItem* FindOrLoadItem(std::int32_t kind, const char* name, std::int32_t id, int* fromCache,
                            int* status, bool parentFlag);
    std::thread::id m_interfaceThread = std::this_thread::get_id();
    // Made on first use; its end unloads the libraries.
    struct LibrariesEnd
    {
        void operator()(CExternDLLPtrArrayEx* libraries) const;
    };
    std::unique_ptr<CExternDLLPtrArrayEx, LibrariesEnd> m_DllHandle;
    std::unique_ptr<CRookTwain> m_scanner;
};
