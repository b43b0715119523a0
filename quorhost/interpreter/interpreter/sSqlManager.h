// One connection of the runtime together with the interpreter bound to it: its mode word,
// the statement loop, the dispatcher of the 67 statement keywords, the executors of the
// control, variable and procedure statements, transactions, and script errors.
#pragma once
#include "interpreter/sDelBindParam.h"

#include <quordata/CDatabaseEx.h>

#include "interpreter/sUtil.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace interp {
class ScriptEngine;
}
namespace odbc {
class Statement;
}

class aAlias;
class CDBException;
class CProgressDlg;
class QWidget;
class CException;
class Collection_Alias;
class CLaunchpadDoc;
class sException;
class sField;
class sFieldsManager;
class sOneRecord;
class sStatement;
class sTable;
class sTextReport;

class sSqlManager : public CDatabaseEx
{
public:
    // Bits of the mode word.
    enum Mode : std::uint32_t {
        LocalBit = 0x10,
        TransactionBit = 0x80,
        ErrorOffBit = 0x100,
        GetFromEmsBit = 0x400,
        CtrlAliasBit = 0x800,
        IntoFunctionBit = 0x1000,
        IntoErrBreakBit = 0x2000,
        IntoExceptionBit = 0x4000,
        IntoDebugBit = 0x8000,
        StableBit = 0x10000,
        Oem2AnsiBit = 0x20000,
        ProgressBit = 0x40000,
        IntoExecuteBit = 0x80000,
        NoAutoFreeBit = 0x100000,
        BreakOnZeroBit = 0x400000,
        ThreadBit = 0x800000,
        LocalOnBit = 0x1000000,
        OnlyUsesFieldBit = 0x2000000,
        UsedForwardOnlyBit = 0x4000000,
        ProcessedOperatorErrorBit = 0x8000000,
    };

    // The server kinds of the kind word.
    enum ServerKind : std::uint32_t {
        ServerUnknown = 0x80000000,
        ServerMsSql6 = 0x1,
        ServerMsSql7 = 0x2,
        ServerMsSql8 = 0x22,
        ServerMsSql9 = 0x42,
        ServerOracle = 0x4,
        ServerOracle7 = 0x8,
    };

    sSqlManager();
    // A clone of `other`: the data source given or the other's, its login, and its server
    // facts and date format; the name stays empty.
    sSqlManager(const sSqlManager& other, const char* dataSource);
    ~sSqlManager() override;

    // Opening. A connect string with "DSN=" or a data-source-less one ("Driver=…");
    // without `keepSilent` the login is asked for when the settings say so or the string
    // lacks the login. 0 on failure or when the login was cancelled.
    using CDatabaseEx::OpenEx;
    virtual int OpenEx(const char* connect, std::uint32_t options, bool keepSilent);
    // Opens this object with the other's connect string and this object's login, or with
    // `connect` as it stands when given, never asking for a login; the server facts are
    // the other's. Flag 1 switches the connection to asynchronous execution, 2 allocates
    // the working statement.
    int OpenLikeMe(sSqlManager& other, int flags, const char* connect = nullptr);
    // What OpenLikeMe takes from the other connection, copied on the thread that uses it,
    // so that a connection opened on another thread never reads the other as it changes.
    // The connect string and the role's password are wiped when the copy goes.
    struct LikeMe
    {
        LikeMe() = default;
        LikeMe(const LikeMe&) = delete;
        LikeMe& operator=(const LikeMe&) = delete;
        ~LikeMe();
        bool open = false;
        bool thread = false;
        std::uint32_t serverKind = ServerUnknown;
        std::string connect;
        std::string dictionary;
        std::string server;
        std::string database;
        std::string serverVersion;
        std::string dateFormat;
        std::string suser;
        std::string role;
        std::string rolePassword;
    };
    void CopyForOpenLikeMe(LikeMe& copy) const;
    int OpenLikeMe(const LikeMe& other, int flags, const char* connect = nullptr);

    // The script engines: the host of a kind (3 VB, 2 J, anything else XML), made on first
    // use; the statements VB, J and XML with a body ("FREE" drops the engine); a variable
    // of an engine set by its prefixed name ("J.name"), false without a prefix.
    interp::ScriptEngine* CreateScript(int kind);
    interp::ScriptEngine* CreateVB() { return CreateScript(3); }
    interp::ScriptEngine* CreateJ() { return CreateScript(2); }
    interp::ScriptEngine* CreateXML() { return CreateScript(4); }
    // A host lent by a caller for a kind (not owned; null takes it back): the engine
    // statements of the connection use it before the connection's own. The previous one.
    interp::ScriptEngine* SetLocalEngine(int kind, interp::ScriptEngine* engine);
    interp::ScriptEngine* SetLocalVB(interp::ScriptEngine* engine) { return SetLocalEngine(3, engine); }
    interp::ScriptEngine* SetLocalJ(interp::ScriptEngine* engine) { return SetLocalEngine(2, engine); }
    interp::ScriptEngine* SetLocalXML(interp::ScriptEngine* engine) { return SetLocalEngine(4, engine); }
    int doVB_Jproc(char* text, int index, bool evaluate);
    bool putVBVariable(const char* name, const char* value, int scope, int type);
    // The value of "==" from an engine: "J(expression)" evaluated after substitution,
    // "J name(arguments)" a procedure of the engine evaluated, "J.name" its variable (8002
    // when it has none).
    std::string EngineValue(const char* source);
    // Binds a call's arguments to an engine procedure: `arguments` is the call's bracketed
    // list ("(a, b VAR c)", "(LET expressions)" or "(INTO query)"), `procedure` the
    // procedure's text, moved past its declaration "(p, q VAR r);". The values go into the
    // engine under the parameters' names, the caller's outputs under the engine's output
    // names; the pairs (caller name, engine name) to copy back after the run are listed.
    // Raises 8015 (with `errorText`) when the lists do not match.
    int BindEngineArguments(interp::ScriptEngine& engine, std::vector<std::string>& callerNames,
                            std::vector<std::string>& engineNames, const char* arguments,
                            const char*& procedure, const char* errorText);
    // Runs the OnExit procedure of the document (or the application), frees the working
    // statement and closes.
    void Close() override;
    // The server facts and connection variables (not with keep), then this connection
    // becomes the active one.
    void ReadServerDbName(bool keep);
    // The server's login name on this connection.
    std::string InitUserName();
    void SetAttributes(const char* name, const char* dataSource, const char* user,
                       const char* password);
    void SetAttributes(const char* name, const sSqlManager& other);
    bool operator==(const sSqlManager& other) const;

    // Transactions of scripts; 1 done, 0 not done (also on a connection that cannot
    // transact).
    int BeginTrans();
    int CommitTrans();
    int Rollback();

    // Runs script text on this connection: the statements one by one, each result in
    // SQL_CODE. The text is changed in place when comments are removed. The result code of
    // the last statement, or the one the run ended with; -100 without a connection. A GOTO
    // to a label no text holds, a BREAK value or a break that no run handled leave as
    // sException.
    int sqlPrepare(char* text, bool removeComments);

    // A procedure call: from the word EXECUTE on, with `statement` the statement buffer, or
    // a call used as a function (null), whose value is raised as -99.
    int exec_proc_fun(char* text, char** statement);
    // "{call name(arguments)}" of a call text.
    static std::string MakeCallString(const char* call);
    // A procedure called as a function (the name and its bracketed arguments): the value
    // its BREAK hands back, empty when it ends without one.
    std::string CallFunction(const char* call);

    // Control statements.
    // 1 when the condition holds: one "==" test is decided here, any other condition by the
    // server.
    int prepareIf(const char* condition)
    {
        return prepareIf(std::string_view(condition ? condition : ""));
    }
    int prepareIf(std::string_view condition);
    int doIf(char* text);
    int doWhile(char* text);
    int doDoWhile(char* text);
    int doSwitch(char* text);

    // Variable statements and the assignment services. Scope: 0 the connection's, above 0
    // a document's, below 0 a new variable of the current document, 777 a fixed variable
    // by its exact name.
    int doAlias(char* text, int scope);
    bool doPrefixLocal(char* text, int& code);
    int doLet(char* text, sFieldsManager* target, sFieldsManager* source, int scope);
    int doListAlias(char* text, int scope);
    int doArray(char* text);
    int doProc(char* text, bool local);
    int doReturn(const char* text, bool error);
    int putAlias(const char* name, const char* value, sFieldsManager* buffer, int scope,
                 int type, int mode);
    int put_aAlias(const char* value, const char* name, int scope, int type, int mode);
    void put_Int_Alias(const char* name, std::int32_t value, int scope);
    static std::int32_t get_Int_Alias(const char* name, int mode, sSqlManager* connection);
    static aAlias* GetVaraAlias(const char* name, const Collection_Alias& collection,
                                std::size_t count, const void* owner);
    static sSqlManager* Put_Result(std::int32_t value);
    static sSqlManager* Put_Seek(std::int32_t value);
    static sSqlManager* PutMainInteger(const char* name, std::int32_t value);
    static std::int32_t Get_Result(int mode);
    static std::int32_t Get_Seek(int mode);
    static bool Remove(const char* path);

    // The field form: the source field's value; a target that is a field of `buffer` (or
    // a "@query.field") takes it, any other name becomes a variable of the field's type.
    int putAlias(const char* name, sFieldsManager& source, int index, sFieldsManager* buffer,
                 int scope);

    // Script recordsets. SELECT … INTO: -203 with a row, -109 without (the targets then
    // take the empty values), 8017 for more targets than columns.
    int doInsert(char* text);
    // STABLE [n] @name|#name [text]: -208 on the first row, -109 empty, -207 unpositioned.
    int dosTable(char* text, bool local);
    // NEXT (0), _UPDATE (1), _INSERT (2), _DELETE (3), PREVIOUS (4), LAST (5) over a list
    // of query names; the last item's result.
    int doNext(char* text, int operation, const char* statement);
    // The body once per buffered record (or checked row of the list showing them).
    int doInMemoryScript(char* body, sFieldsManager* buffer, int ignored, int flags);
    // Rows of a query: counted by the server, or by fetching for UNION and DISTINCT; -1 on
    // a failure under ErrorOFF.
    long getCountRecords(const char* text, sTable* table, bool countGiven);
    // The identity this connection's last insert gave (of the table, when named), as text;
    // the index of the recordset's identity column (0 without one), -1 on failure.
    int GetAutoInc(std::string& result, sTable* table, const char* tableName,
                   const char* fieldName);
    // Removes the display headings in brackets from a select list; 0.
    static int del_subst_in_statement(std::string& text, bool force);
    // STRUCTURE name: the table's (or named query's) column list in the statement's place;
    // 8009 when the table cannot be read, 8027 for an unknown query.
    int doCreate(std::string& statement);
    // "name, options": the column list of a table or named query (options a number, or
    // the words WithTableName, NoFirstField, NoLastField, NoTimeStamp …); 8009 when the
    // list is empty or the table cannot be read, 8027 for an unknown query. With STRUCTURE
    // or WithType the object's creation script by the script generator (8009 when none).
    int doGetStructure(const char* text, std::string& result);
    // The first row of a query as its columns' texts, each followed by a blank; 0 when the
    // query cannot be opened.
    int read_sql_string(const char* sql, std::string& result, std::string* compiled);

    // Application roles. The password comes from the permission library's derivation at
    // each use and is always bound. False (traced with 8009) when the server refuses or
    // another role is active already; the same role again is true.
    using CDatabaseEx::SetAppRole;
    bool SetAppRole(std::string_view role);
    // The role with its schema, in one transaction; a new password for it.
    bool CreateAppRole(std::string_view role);
    bool AppRolePwd(std::string_view role);
    // XAPPLROLE "create|pwd|activate, role": 0, or 8009.
    int doAppRole(const char* text);

    // The progress window (operations 1 start, 2 position, 3 status, 4 end, 5 query,
    // 6 end all, 7 range): 1 when the user cancelled (the connection then rolled back), for
    // a start that found no window and for 2, 3, 5, 7 without one; -1 for an end without a
    // window, and while progress is suppressed or the connection serves a script thread.
    int toScrollBar(int operation, int number, const char* status);
    bool IsProgressVisible();
    bool IsProgressCanceled();
    void ProgressShow();
    void ProgressHide();
    // One user less; the last one deletes the window and suppresses progress.
    void DeleteProgress();
    CProgressDlg* GetProgress() const;

    // SYSTEM: the command line split into a program and its arguments (never a shell),
    // options after the first comma (Wait, DoModal, NoWindow): the exit code of a waited
    // run, else 0; raises -97 when the program does not start.
    int doSystem(const char* text, bool inheritHandles, bool noOptions);
    // UDF: the declensions into FIO, AVG_P into d1 and d2, the Z library call, the host's
    // plug-in functions; raises 8042 for an unknown function.
    int doUDF(const char* text);

    // Runs a script text on the connection (the Z library's host callback); a positive
    // result raises 8009, a database error is reported and raised again.
    static void DO_SQL(sSqlManager& connection, const char* text);

    // REPORT "name, title, declarations, flags, query, font": 0, -109 (not stored), 8076,
    // 8009 (the runner failed).
    int doReport(const char* text, QWidget* parent);
    // A report's query: a ":name" reference's value, else the text unquoted; with flag
    // 0x8000 variables substituted, with 0x4000 the table hint after each FROM table.
    std::string PrepareReportQuery(const std::string& element, std::uint32_t flags);

    // The pool of clones that run direct statements while a forward-only cursor holds a
    // connection's working statement: an idle clone with the same connect string, opened
    // when there is none (the connection itself when that fails). `markBusy` reserves it
    // until its UsedForwardOnly flag is cleared.
    static sSqlManager* GetPoolConnect(sSqlManager& connection, bool markBusy);
    // The pool's clones, closed and freed (the application's end; tests).
    static void FreePool();
    // Whether a clone of the pool shows its progress window.
    static bool PoolShowsProgress();

    // A batch, after an optional bracketed list of script variables (or query fields)
    // declared for it: their typed values stand for "@name" in the batch. The first row of
    // every result is read into the fixed variables its columns name (created with the
    // column's type when absent); unnamed columns are appended to `result`. 0; raises 8069
    // when the batch fails.
    int ExecuteSQLAndFetch(const char* text, std::string& result);
    // An argument list "(a, b VAR c)": the names before VAR into `parameters`, after it
    // into `names`. 8 when the text is no list (or, strict, an empty one); 0 for a leading
    // LET and 1 for a leading INTO (not strict); else 2.
    static int GetParams(const char* text, std::vector<std::string>& parameters,
                         std::vector<std::string>& names, bool strict);
    // Appends the items of a comma list, blanks and line ends normalised; the new count.
    static int GetParams(std::vector<std::string>& array, const char* text);
    // Opens the query at the head of a LET or ALIAS list; the text after it.
    char* ExecLetSelect(sTable& table, sFieldsManager* record, char* text,
                        sFieldsManager*& result);

    // A leading TRACE statement of a text (up to its ";") written to the trace; the pointer
    // then stands after it. False, the pointer unchanged, for a text without one.
    static bool ProcessCommandTrace(const char*& text);

    // SET (0: no word of its own, the statement goes to the server) and THIS.
    int doSet(char* text);
    int doThis(const char* text);

    // The window statements. DIALOG (command 33024, or 33028 with option bits 0xe), BROWSER
    // (33033) and MDI (33036): 0, 8009 for a document without a frame; a modal window's
    // result goes to _RESULT, a function's return from inside it is raised as -99.
    int doDialog(char* text, std::int32_t command, bool noOptions, std::uint32_t options,
                 bool modeless);
    int doBrowser(char* text, std::int32_t command, bool noOptions, std::uint32_t options);
    // The window a text's first item names: "@query" (its record buffer, its document,
    // its tree view), a document by name of the kinds, else (with a default) the active
    // runtime document or the local one, whose item is then left in the text. The
    // window is the document's first view or its own.
    static QWidget* GetRecipientWindow(std::string& text, sFieldsManager*& record,
                                       CLaunchpadDoc*& document, std::int32_t kinds,
                                       bool noDefault);
    // The window a name gives (a document's window), else the fallback.
    static QWidget* GetIntoWindow(const char* text, QWidget* fallback);
    // CON: progress position and text; -100 when the user cancelled the window.
    int doCon(const char* text, int ignored);
    // DISCOM (45) and ENCOM (46): command names disabled or enabled again.
    int doDisEnCom(char* text, int statement);
    // DRAWFIELD (44), DISFIELD (47), ENFIELD (48) over a dialog's fields: 0, 8074 for a
    // window that is no dialog, 347 for a field no control shows.
    int doDisEnDrawField(char* text, int statement);
    // MSG (53), PUT (54), KEY (59): groups of code, target and argument.
    int doPutKeyMsg(char* text, int statement);
    // The text report: PREVIEW lines (-215 opened, -216 shown, -214 head or foot, -217 a
    // line), SHOW, EDIT, LPT, PRN (modes 1, 2, 4, 8) and DELPREVIEW.
    int doPreView(char* text, int style);
    int doShow(const char* text, int argument, int mode);
    int delPreView(const char* text);
    sTextReport* GetPreview() const { return m_preview.get(); }
    // Finishes the open text report (0 done, -100 cancelled: a cancelled scan) in an output
    // mode (0: its own) and forgets it; nothing without one.
    void FinishPreview(int argument, int mode = 0);
    // XCHART: 0, or 8009 when the chart window does not open.
    int doChart(const char* text);
    // SHOWSQL: the traced names, show-SQL mode, the application's clearing, the object
    // cache, the fixed variables in the trace.
    int doShowSQL(const char* text);

    // The interpreter's exception: the text is the label, value or command line of -97 to
    // -99, and the statement of every other code, which is traced first.
    [[noreturn]] static void ThrowException(int code, const char* text, aAlias* value = nullptr);
    [[noreturn]] void ThrowDBException(SQLRETURN result,
                                       SQLHSTMT statement = SQL_NULL_HSTMT) override;

    // SQL_CODE of the application's variables: created as a Long when missing.
    void put_sql_code_1(long code);
    // Whether SQL_CODE as found last holds the code, which put_sql_code_1 would leave as it
    // is; for the statement loop.
    bool SqlCodeHolds(long code) const;
    // The owner of new local variables: the cookie, else the cookie alias, else the
    // connection itself.
    void* GetDocumentCookie();
    // The cookie alias when LocalOn is set, else null.
    CLaunchpadDoc* GetLocalCookie() const;
    int GetCurQueryTimeout() const { return static_cast<int>(GetQueryTimeout()); }
    static bool isItGlobal(const char* name);

    // The statement handle of direct statements.
    odbc::Statement& WorkingStatement();
    bool HasWorkingStatement() const { return m_statement != nullptr; }
    // The status line: the text in pane 1 (nothing in terminal mode, on a script thread's
    // connection, on the repository connection, or while the application closes).
    static void StatusLine(const char* text, sSqlManager* connection);
    // Window results as the script's codes: IDOK 10, IDCANCEL 11 …
    static int FromWinCmdToDOS(int result);
    // The message codes MSG and PUT accept.
    static bool IsMessageCode(int code);
    // The server's count of open transactions: the connection's own on PostgreSQL.
    bool GetTrancount(int& count);
    // The variable types of the AS clause: the code of the word after a whole word AS
    // (cut off the text there), 0 when none.
    static int TakeTypeClause(char* text);

    // Texts and pointers of the connection.
    void* GetCookie() const { return m_cookie; }
    void SetCookie(void* cookie) { m_cookie = cookie; }
    CLaunchpadDoc* GetCookieAlias() const { return m_cookieAlias; }
    void SetCookieAlias(CLaunchpadDoc* document) { m_cookieAlias = document; }
    const std::string& GetUser() const { return m_user; }
    void SetUser(const char* user) { m_user = user ? user : ""; }
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(const char* password);
    const std::string& GetDictionary() const { return m_dictionary; }
    void SetDictionary(const char* dataSource) { m_dictionary = dataSource ? dataSource : ""; }
    const std::string& GetDatabase() const { return m_database; }
    const std::string& GetServer() const { return m_server; }
    const std::string& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name ? name : ""; }
    const std::string& GetServerVersion() const { return m_serverVersion; }
    std::uint32_t GetServerId() const { return m_serverKind; }
    void SetServerId(std::uint32_t kind) { m_serverKind = kind; }
    // Any SQL Server (or PostgreSQL with the compatibility schema).
    bool IsMsSqlServer() const
    {
        return (m_serverKind & ServerUnknown) == 0 && (m_serverKind & 0x3);
    }
    bool IsOracle() const { return (m_serverKind & ServerUnknown) == 0 && (m_serverKind & 0x4); }
    const std::string& GetSUser() const { return m_suser; }
    void SetSUser(const char* name) { m_suser = name ? name : ""; }
    const std::string& GetDateFormat() const { return m_dateFormat; }
    void SetDateFormat(const char* format) { m_dateFormat = format ? format : ""; }
    const std::string& GetProgressSettings() const { return m_progressSettings; }
    const std::string& GetTransactionName() const { return m_transactionName; }
    std::string& BreakValue() { return m_breakValue; }
    int GetLevel() const { return m_level; }
    void* GetOwnerValue() const { return m_ownerValue; }
    void SetOwnerValue(void* value) { m_ownerValue = value; }
    int GetQueryOpenType() const { return m_queryOpenType; }
    int GetRowOpenType() const { return m_rowOpenType; }
    int GetBlockOpenType() const { return m_blockOpenType; }
    std::uint32_t GetQueryOptions() const { return m_queryOptions; }
    std::uint32_t GetBlockOptions() const { return m_blockOptions; }
    std::uint32_t GetRowOptions() const { return m_rowOptions; }

    // The mode word. On sets a bit and returns the word before; Off takes such a word and
    // clears the bit only when it was clear there, so a pair restores the outer state.
    std::uint32_t GetMode() const { return m_mode; }
    std::uint32_t ModeOn(std::uint32_t bit)
    {
        const std::uint32_t before = m_mode;
        m_mode |= bit;
        return before;
    }
    void ModeOff(std::uint32_t bit, std::uint32_t before)
    {
        if (!(before & bit))
            m_mode &= ~bit;
    }
    void SetMode(std::uint32_t bits) { m_mode |= bits; }
    void ClrMode(std::uint32_t bits) { m_mode &= ~bits; }
    std::uint32_t local_On() { return ModeOn(LocalBit); }
    void local_Off(std::uint32_t before) { ModeOff(LocalBit, before); }
    std::uint32_t is_local_On() const { return m_mode & LocalBit; }
    // Sets the bit only when the driver supports transactions.
    std::uint32_t transaction_On();
    void transaction_Off(std::uint32_t before) { ModeOff(TransactionBit, before); }
    std::uint32_t is_transaction_On() const { return m_mode & TransactionBit; }
    std::uint32_t error_Off() { return ModeOn(ErrorOffBit); }
    void error_On(std::uint32_t before = 0) { ModeOff(ErrorOffBit, before); }
    std::uint32_t is_error_Off() const { return m_mode & ErrorOffBit; }
    // Quiet reports (sQuietReportsScope): a failing statement is rolled back as usual, but
    // its exception passes up to the caller of the run unreported, without OnError.
    bool is_quietReports_On() const { return m_quietReports > 0; }
    std::uint32_t getFromEMS_On() { return ModeOn(GetFromEmsBit); }
    void getFromEMS_Off(std::uint32_t before) { ModeOff(GetFromEmsBit, before); }
    std::uint32_t is_getFromEMS_On() const { return m_mode & GetFromEmsBit; }
    std::uint32_t ctrlAlias_On() { return ModeOn(CtrlAliasBit); }
    void ctrlAlias_Off(std::uint32_t before) { ModeOff(CtrlAliasBit, before); }
    std::uint32_t is_ctrlAlias_On() const { return m_mode & CtrlAliasBit; }
    std::uint32_t intoFunction_On() { return ModeOn(IntoFunctionBit); }
    void intoFunction_Off(std::uint32_t before) { ModeOff(IntoFunctionBit, before); }
    std::uint32_t is_intoFunction_On() const { return m_mode & IntoFunctionBit; }
    std::uint32_t intoErrBreak_On() { return ModeOn(IntoErrBreakBit); }
    void intoErrBreak_Off(std::uint32_t before) { ModeOff(IntoErrBreakBit, before); }
    std::uint32_t is_intoErrBreak_On() const { return m_mode & IntoErrBreakBit; }
    std::uint32_t intoException_On() { return ModeOn(IntoExceptionBit); }
    void intoException_Off(std::uint32_t before) { ModeOff(IntoExceptionBit, before); }
    std::uint32_t is_intoException_On() const { return m_mode & IntoExceptionBit; }
    std::uint32_t intoDebug_On() { return ModeOn(IntoDebugBit); }
    void intoDebug_Off(std::uint32_t before) { ModeOff(IntoDebugBit, before); }
    std::uint32_t is_intoDebug_On() const { return m_mode & IntoDebugBit; }
    std::uint32_t stable_On() { return ModeOn(StableBit); }
    void stable_Off(std::uint32_t before) { ModeOff(StableBit, before); }
    std::uint32_t is_stable_On() const { return m_mode & StableBit; }
    std::uint32_t Oem2Ansi_On() { return ModeOn(Oem2AnsiBit); }
    void Oem2Ansi_Off(std::uint32_t before) { ModeOff(Oem2AnsiBit, before); }
    std::uint32_t is_Oem2Ansi_On() const { return m_mode & Oem2AnsiBit; }
    std::uint32_t progress_On() { return ModeOn(ProgressBit); }
    void progress_Off(std::uint32_t before) { ModeOff(ProgressBit, before); }
    std::uint32_t is_progress_On() const { return m_mode & ProgressBit; }
    std::uint32_t intoExecute_On() { return ModeOn(IntoExecuteBit); }
    void intoExecute_Off(std::uint32_t before) { ModeOff(IntoExecuteBit, before); }
    std::uint32_t is_intoExecute_On() const { return m_mode & IntoExecuteBit; }
    void SetNoAutoFree() { SetMode(NoAutoFreeBit); }
    void ClrNoAutoFree() { ClrMode(NoAutoFreeBit); }
    std::uint32_t GetNoAutoFree() const { return m_mode & NoAutoFreeBit; }
    void SetBreakOnZero() { SetMode(BreakOnZeroBit); }
    void ClrBreakOnZero() { ClrMode(BreakOnZeroBit); }
    std::uint32_t GetBreakOnZero() const { return m_mode & BreakOnZeroBit; }
    void SetThread() { SetMode(ThreadBit); }
    void ClrThread() { ClrMode(ThreadBit); }
    std::uint32_t GetThread() const { return m_mode & ThreadBit; }
    void SetLocalOn() { SetMode(LocalOnBit); }
    void ClrLocalOn() { ClrMode(LocalOnBit); }
    std::uint32_t GetLocalOn() const { return m_mode & LocalOnBit; }
    void SetOnlyUsesField() { SetMode(OnlyUsesFieldBit); }
    void ClrOnlyUsesField() { ClrMode(OnlyUsesFieldBit); }
    std::uint32_t GetOnlyUsesField() const { return m_mode & OnlyUsesFieldBit; }
    void SetUsedForwardOnly() { SetMode(UsedForwardOnlyBit); }
    void ClrUsedForwardOnly() { ClrMode(UsedForwardOnlyBit); }
    std::uint32_t GetUsedForwardOnly() const { return m_mode & UsedForwardOnlyBit; }
    bool IsProcessedOperatorError() const { return (m_mode & ProcessedOperatorErrorBit) != 0; }

    // The pending edit of a recordset's record (1 update, 2 insert, 3 delete): the dirty
    // columns only, through the recordset's keyed row statements where its cursor is open
    // and scrollable, else through a statement generated from the query's one table and
    // condition; a row locked by another session (the wait bounded by the lock time-out) is
    // tried again outside a transaction, with its progress shown; a cancelled statement
    // ends the write. -103, -102 or -104; failures raise. A failed write leaves the record's
    // marks as they were when it was asked for.
    int WriteEdit(sTable& table, int operation, const char* statement);
    int WriteEdit(sTable& table, int operation, const char* statement,
                  const std::vector<std::uint8_t>& before);
    // The query's one table and its WHERE condition; false for a query of several tables.
    static bool QueryTarget(const std::string& sql, std::string& table, std::string& filter);
    // One attempt of a generated write, the text as the server reads it: prepared once on
    // the connection's write statement (on an idle clone while a forward-only cursor holds
    // the connection), the values bound. The rows it changed; with `checked` on SQL Server
    // a statement that changed more than one row is undone.
    long RunWrite(const std::string& sql, sDelBindParam& binds, bool checked, bool postgres);

private:
    friend class sSqlManagerModeScope;
    friend class sQuietReportsScope;
    friend class sDelBindParam;
    struct Outcome;
    struct Scratch;

    void setup();
    struct Piece;
    // The statement loop; returns with a control signal pending where the exception of
    // the original would pass up. A text that its caller runs again unchanged (a loop's
    // body, an IF's branch) may come with the pieces it is split into, kept by the caller:
    // split on the first run, they serve every run after it.
    int RunScript(char* text, bool removeComments, std::vector<Piece>* kept = nullptr);
    // Cuts the statement (or TRACE) at the pointer out of the script; the rest after it.
    char* SplitStatement(char* pointer, Piece& piece);
    void SplitScript(char* script, std::vector<Piece>& pieces);
    // The script's statements from the pointer; `codePut` tells whether SQL_CODE was last
    // given the result, with nothing run since.
    int RunStatements(Scratch& texts, char* script, char*& pointer, int result,
                      std::vector<Piece>* kept, bool& codePut);
    // The dispatcher of one statement; `statement` (in texts.buffer) may be replaced by a
    // substituted text. With a piece of a script run again, what it finds out of the text
    // alone is kept there.
    int sqlCompile(Scratch& texts, char*& statement, bool dotFlag, Piece* piece);
    int RunKeyword(Scratch& texts, int index, char*& statement, char* arguments);
    // A LET of a text run again whose list is parsed, or an IF whose parts are kept, while
    // nothing traces or shows it: RunKeptPiece runs it as sqlCompile would.
    bool IsKeptPiece(const Piece& piece) const;
    int RunKeptPiece(Scratch& texts, Piece& piece);
    // An IF: its branch chosen by doIf and run.
    int RunIf(char* statement);
    // An IF of a text run again, from its parts cut once (KeepIfParts); what RunIf does
    // with the text, without cutting it again.
    int RunKeptIf(Piece& piece, char* statement);
    int RunIfParts(Piece& piece);
    static void KeepIfParts(Piece& piece, const char* statement);
    // A WHILE of a text run again, from its condition and body cut once (KeepLoopParts),
    // the body's split kept with them: what doWhile does with the text.
    int RunKeptWhile(Piece& piece, char* arguments);
    static void KeepLoopParts(Piece& piece, const char* arguments);
    int RunWhile(std::string_view condition, char* body, std::vector<Piece>* kept);
    int PlainSql(char*& statement, int index);
    int ExecuteDirect(std::string_view text);
    void FetchColumnInto(odbc::Statement& statement, SQLUSMALLINT column, std::string& unnamed);
    void RoleFailure(const CDBException& failure);
    // Writes of a named query's current record (1 update, 2 insert, 3 delete); -103, -102
    // or -104. The table and condition come from the query's text.
    int WriteQueryRow(sTable& table, int operation, const char* statement);
    [[noreturn]] static void RefuseWrite(const std::string& message, const char* statement);
    // A user function's result: the function's value inside an expression, else the
    // variable's.
    int UdfResult(const char* variable, const std::string& value);
    int MonthBounds(const char* text);
    // The picture functions on the connection's picture store: index 9 shows, 10 reads a
    // file into the store (the id into bmp_id), 11 shows with writing allowed.
    int StoredPicture(sSqlManager& connection, const char* text, int index);
    int ZCall(sSqlManager& connection, const char* command);
    // The end of the outermost run: a window left open goes.
    void EndRunProgress();
    struct ProgressDeleter
    {
        void operator()(CProgressDlg* window) const;
    };
    std::unique_ptr<CProgressDlg, ProgressDeleter> m_progress;
    // The open text report, finished with 0 when the connection ends.
    struct PreviewFinisher
    {
        void operator()(sTextReport* report) const;
    };
    std::unique_ptr<sTextReport, PreviewFinisher> m_preview;
    // The window statements' dispatch, on the interface thread.
    int RunWindowKeyword(int index, char*& statement, char* arguments);
    int RunWindowStatement(int index, char*& statement, char* arguments);
    // The connection's engines of the statements VB, J and XML, made on first use.
    std::unique_ptr<interp::ScriptEngine> m_engines[3];
    interp::ScriptEngine* m_localEngines[3] = {};
    // An engine procedure: its call's bracketed arguments and its text (declaration first).
    struct EngineProcedure
    {
        std::string arguments;
        std::string text;
    };
    // The stored procedure "J.name" of a call "name(arguments)"; 8042 when there is none.
    void ReadEngineProcedure(int kind, const char* call, EngineProcedure& procedure);
    // Copies the engine's outputs back into the caller's names: the last assignment's
    // result, 0 without outputs.
    int CopyEngineOutputs(interp::ScriptEngine& engine, const std::vector<std::string>& callerNames,
                          const std::vector<std::string>& engineNames);
    // Opens a window for DIALOG or BROWSER and runs it: the shared steps after the options.
    int RunWindow(char* text, std::int32_t command, std::uint32_t passed,
                  std::uint32_t options, bool dialog, bool modeless, std::uint32_t callerBits);
    // A break out of the statement with a text, as BREAK without a value gives it.
    int BreakOut(std::string_view text);

    int m_progressUsers = 0;
    // A change of a role's definition with its derived password, the ODBC trace paused.
    using RoleChange = std::function<void(const std::string& name, const std::string& password)>;
    bool ChangeAppRole(std::string_view role, const RoleChange& change);
    // The statements that go through the host: roles, windows, reports, programs, user
    // functions and the script engines' statements.
    int RunHostKeyword(int index, char*& statement, char* arguments);
    // The text as it goes to the server: converted to the OEM page (after the rewriter)
    // when this connection asks for it, `held` then keeping it.
    std::string_view TextToSend(std::string_view text, std::string& held,
                                odbc::TextDialect& dialect);
    int SqlBlock(char* arguments);
    int BreakStatement(char* arguments);
    int ErrorStatement(char* arguments);
    int UseDatabase(std::string_view text, std::string_view workstation);
    int EndTransaction(bool commit);
    std::string GetDBCollationName();
    // The lock time-out of the runtime (sRuntimeHost::s_lockTimeout) on the new session.
    void SetLockTimeout();
    [[noreturn]] void Unavailable(const char* statement);

    // Script errors: what the loop does with an exception or a signal that reached it.
    // The end of a run after CatchError: its result, the signal it passes, or 8009 raised.
    int EndRun(const Outcome& outcome);
    Outcome CatchError(int code, bool scriptException, const CException* exception,
                       const char* statementText, const char* scriptText);
    // The OnError or OnBreak procedure of the document (or the application), with SQL_CODE
    // set to the code: a run-time one, freed once it ran, or a stored one. False when
    // there is none.
    bool RunErrorProcedure(const char* name, int code, int& result);
    void SetLevelToZero(int result);

    // Control signals (GOTO -98, BREAK with a value -99, break -100) travel as results
    // inside the interpreter; they are exceptions only where a caller outside it sees
    // them.
    int Signal(int code, std::string_view text);
    bool SignalPending() const { return m_signal != 0; }
    void ClearSignal();
    [[noreturn]] void ThrowSignal();

    // Procedures.
    struct Library;
    int exec_proc_param(char*& call, std::string& callerNames, std::string& body,
                        Library& library);
    int exec_proc_param(char* arguments, char* parameters, int mode);
    void exec_proc_varparam(char* callerNames, char* parameters);
    // The parameters from the first row of "SELECT" and the select list (an argument list
    // with INTO).
    int ParamsFromQuery(const char* selectList, char* parameters);
    int return_varproc(const char* callerNames, std::size_t mark, std::size_t keep);
    int ScanDriver(char* text, char* body, bool removeComments);
    // Runs a loop's body once: false when the loop ends, `result` then its result (8009
    // for an error already handled in the body, -100 for a break, a pending signal's code).
    bool RunPass(char* body, int& result, std::vector<Piece>* kept = nullptr);
    int CountedScan(char* body, bool counted, long count);
    // _JJ, the passes done, as put_Int_Alias sets it.
    void PassCount(long passes);
    int ListScan(char* source, char* body);
    // SCAN over a query text or a named query.
    int QueryScan(char* source, char* body, long count, bool counted);
    // A one-row read: the first row and no cursor left. False when it failed and the
    // recordset still reports itself open; 8009 with `failed` raised for any other failure.
    bool OpenOneRow(sTable& table, const char* sql, const char* failed);
    // The names and SQL types of a table's (or named query's) columns; 8009 or 8027.
    int ColumnsOf(const std::string& name, std::vector<std::pair<std::string, int>>& columns);
    // A SELECT, INSERT INTO or Exec before EXECUTE: the body for its current record.
    int RecordDriver(const std::string& driver, char* body);
    // The body once per record of the recordset (flags: 1 positioned, 2 the current record
    // only, 8 free the cursor first, 0x10 every row into memory first, 0x40 no end test).
    int doScript(char* body, sTable* table, int flags, long records);

    // Assignments of LET and the calculated items.
    // The assignment list of a LET, as its text gives it.
    struct AssignmentItem
    {
        std::string text;
        std::string name;
        std::string expression;
        int mode = 0;
        bool copy = false;
        // A plain "=": the value is a column of the query of every such item's expression.
        bool query = false;
        bool busy = false;
        bool simpleName = false;
        // The expression is one "@@name(...)" call: its value is taken as the text it is.
        bool wholeCall = false;
        std::unique_ptr<sStatement> substitution;
        // The name is a script engine's variable.
        bool engineName = false;
        // The variable the name found from the scope, while the collection has not changed
        // since.
        aAlias* variable = nullptr;
        std::uint64_t generation = 0;
        const void* owner = nullptr;
        // The expression read as terms, for the calculator.
        sUtil::Terms terms;
    };
    struct Assignments
    {
        int type = 0;
        std::vector<AssignmentItem> items;
        // Whether an item is a query item.
        bool queries = false;
        // Whether the list is of the form QuickLet takes, by its text; unknown at first.
        enum QuickForm : std::uint8_t { QuickUnknown, QuickOne, QuickNone } quick = QuickUnknown;
    };
    Assignments& ParseAssignments(const char* text);
    void ParseAssignmentItems(char* body, Assignments& parsed);
    int RunLet(Piece& piece, char* arguments);
    // Whether a LET names record buffers (DEFAULT) or begins with a query.
    static bool LetNeedsRecords(const char* text);
    // A LET whose names are fields of the target and whose expressions read the fields of
    // the source record (DEFAULT buffers, a leading query's row, or the caller's).
    int LetWithRecords(const char* text, sFieldsManager* target, sFieldsManager* source,
                       int scope);
    // A kept LET of one item whose expression the calculator worked out before from its
    // kept steps or literal, into a variable it found: what execString does, without the
    // calculator's feed and the general assignment. False, with nothing done, where
    // execString is to run it.
    bool QuickLet(Assignments& assignments, int& result);
    // With a target the names are its fields (or variables); with a source its current
    // record's fields are written into every expression first.
    int execString(Assignments& assignments, int scope, sFieldsManager* target = nullptr,
                   sFieldsManager* source = nullptr);
    // The items with a plain "=": their expressions run as one query by the server, its
    // columns assigned to their names in order. Error 8041 when its columns do not match
    // the items; a query the server refuses is reported by its recordset and gives 8009.
    void AssignQueryItems(Assignments& assignments, int scope, sFieldsManager* target,
                          sFieldsManager* source);
    // With `whole` the value is that whole number's digits as std::to_chars writes them,
    // which an empty value leaves to be written where they are read.
    int AssignItem(AssignmentItem& item, std::string& value, int scope, int type,
                   const long long* whole = nullptr);
    // The item's value with the source's fields and the variables written into its
    // expression, then calculated unless the type is String; the calculator's kind (0 for
    // String).
    int SubstituteAndCalculate(AssignmentItem& item, sUtil& calculator, std::string& value,
                               int type, sFieldsManager* source);
    // The record buffers of an ALIAS: the DEFAULT target (whose fields the names are), the
    // source of field values, and the leading query that gave one.
    struct AliasSources
    {
        sFieldsManager* target = nullptr;
        sFieldsManager* source = nullptr;
        std::unique_ptr<sTable> query;
        AliasSources();
        ~AliasSources();
    };
    // The list of an ALIAS or LET: its DEFAULT and AS clauses and comments gone; with
    // sources, a leading query opened (without, DEFAULT and leading queries are refused).
    char* AssignmentBody(std::string& copy, int& type, AliasSources* sources = nullptr);
    void TakeDefaultClause(std::string& copy, AliasSources& sources);
    aAlias* FindVariable(const char* name, bool exactName);

    int SetStatement(int word, char* target, char* value, const char* language);
    int SetAttribute(char letter, char* target, char* value, int language);

    void* m_cookie = nullptr;
    CLaunchpadDoc* m_cookieAlias = nullptr;
    int m_blockOpenType = 3;
    int m_queryOpenType = 3;
    int m_rowOpenType = 1;
    std::uint32_t m_queryOptions = 0;
    std::uint32_t m_blockOptions = 0xA04;
    std::uint32_t m_rowOptions = 0x2004;
    std::string m_progressSettings;
    std::string m_user;
    std::string m_password;
    std::string m_dictionary;
    std::string m_database;
    std::string m_server;
    std::string m_name;
    std::string m_serverVersion;
    std::uint32_t m_serverKind = ServerUnknown;
    std::string m_suser;
    std::unique_ptr<odbc::Statement> m_statement;
    // The last generated row write: sent with its values at once the first time, prepared
    // when the same text comes again, so a script writing one row again and again sends
    // only the values, and one writing row after row by key one message a row.
    std::unique_ptr<odbc::Statement> m_writeStatement;
    std::string m_writeSql;
    bool m_writePrepared = false;
    std::string m_breakValue;
    std::string m_dateFormat;
    std::uint32_t m_mode = 0;
    std::string m_transactionName;
    int m_level = 0;
    int m_quietReports = 0;
    void* m_ownerValue = nullptr;

    int m_signal = 0;
    std::string m_signalText;
    // The bound values of the statement being dispatched, for the one text it sends.
    sDelBindParam* m_pendingBinds = nullptr;

    // SQL_CODE as last found, with the collection's generation it was found in.
    aAlias* m_sqlCode = nullptr;
    std::uint64_t m_sqlCodeGeneration = 0;
    aAlias* m_passCount = nullptr;
    std::uint64_t m_passCountGeneration = 0;
    const void* m_passCountOwner = nullptr;
    // Working texts of one executor's run, reused from statement to statement: each run
    // of the loop, each condition and each LET takes a set of its own for its time, so a
    // procedure called from inside (a function in a substituted text) gets others.
    // One statement of a script as the loop cut it out.
    struct Piece
    {
        static constexpr int Unknown = -2;
        enum Kind : std::uint8_t { Statement, Short, Empty, Trace, End } kind = End;
        bool dot = false;
        // No statement follows in the script.
        bool last = false;
        // The statement without its comments, or the text a TRACE writes.
        std::string text;
        // The dispatcher's keyword index of the text; Unknown until it was found.
        int index = Unknown;
        // Where the keyword's arguments begin in the text, once found; -1 before.
        int argumentsAt = -1;
        // A LET's parsed assignments, while the parses kept have not been dropped.
        Assignments* assignments = nullptr;
        std::uint64_t assignmentsGeneration = 0;
        // An IF's parts as doIf cuts them out of the text: its condition, and each branch
        // as RunScript runs it, without its braces and comments. IfText while the text
        // takes doIf's path, which reports a failure where it happens.
        enum IfForm : std::uint8_t { IfUnknown, IfKept, IfText } ifForm = IfUnknown;
        // An ELSE whose branch doIf runs (three characters or more).
        bool elseRuns = false;
        std::string ifCondition;
        std::string thenBranch;
        std::string elseBranch;
        // The branches' statements as RunScript splits them.
        std::vector<Piece> thenPieces;
        std::vector<Piece> elsePieces;
        // A WHILE's condition and body as doWhile cuts them out of the text, and the body's
        // statements; LoopText while the text takes doWhile's path.
        enum LoopForm : std::uint8_t { LoopUnknown, LoopKept, LoopText } loopForm = LoopUnknown;
        std::string loopCondition;
        std::string loopBody;
        std::vector<Piece> loopPieces;
    };

    struct Scratch
    {
        // The statement as it was cut out of the script (a piece's text) and the buffer
        // the dispatcher works on.
        const std::string* current = nullptr;
        std::string buffer;
        // The script split last, and its pieces; a statement cut out of another text.
        std::string splitScript;
        std::vector<Piece> pieces;
        // The script split before it, with its pieces: an IF's two branches take turns.
        std::string otherScript;
        std::vector<Piece> otherPieces;
        Piece single;
        std::unique_ptr<sStatement> substitution;
        // The values its substitution bound.
        sDelBindParam binds;
        // A condition as given, what its text alone decides, its copy, its substituted text
        // and the two sides of a local test.
        std::string conditionKey;
        std::string conditionBody;
        // The query of a DEFAULT clause, whose current record the condition reads.
        std::string conditionDefault;
        bool conditionLocal = false;
        std::string condition;
        std::unique_ptr<sStatement> condition2;
        std::string leftText;
        std::string rightText;
        // A condition of one comparison of two words ("i <= 10000"): its operator, whose
        // answer is known here when both words stand for whole numbers; else empty.
        std::string_view relation;
        // The sides of a local test as its text gives them, read as terms.
        std::string leftSide;
        std::string rightSide;
        bool inequality = false;
        sUtil::Terms leftTerms;
        sUtil::Terms rightTerms;
    };
    class ScratchFrame
    {
    public:
        explicit ScratchFrame(sSqlManager& owner) : m_owner(owner), texts(owner.ScratchAt()) {}
        ~ScratchFrame() { --m_owner.m_scratchDepth; }
        ScratchFrame(const ScratchFrame&) = delete;
        ScratchFrame& operator=(const ScratchFrame&) = delete;

    private:
        sSqlManager& m_owner;

    public:
        Scratch& texts;
    };
    std::vector<std::unique_ptr<Scratch>> m_scratch;
    // The working texts of the next depth, made the first time it is reached.
    Scratch& ScratchAt()
    {
        if (m_scratch.size() <= m_scratchDepth)
            AddScratch();
        return *m_scratch[m_scratchDepth++];
    }
    void AddScratch();
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    // LET texts as parsed, by their text.
    std::unordered_map<std::string, std::unique_ptr<Assignments>, TextHash, std::equal_to<>>
        m_assignments;
    int m_assignmentsInUse = 0;
    std::uint64_t m_assignmentsGeneration = 0;
    std::size_t m_scratchDepth = 0;
};

// A scoped change of a connection's mode word (and its owner value); its end restores
// what the change touched.
class sSqlManagerModeScope
{
public:
    // Every statement makes one: the scope is read in place.
    sSqlManagerModeScope(sSqlManager& connection, std::uint32_t setMask, std::uint32_t clearMask,
                         void* ownerValue = nullptr)
        : m_connection(connection), m_savedOwner(connection.m_ownerValue), m_setMask(setMask),
          m_clearMask(clearMask), m_savedMode(connection.m_mode)
    {
        connection.m_mode |= setMask;
        connection.m_mode &= ~clearMask;
        if (ownerValue)
            connection.m_ownerValue = ownerValue;
    }
    sSqlManagerModeScope(sSqlManager& connection, void* ownerValue)
        : sSqlManagerModeScope(connection, 0, 0, ownerValue)
    {
    }
    ~sSqlManagerModeScope()
    {
        std::uint32_t& mode = m_connection.m_mode;
        m_connection.m_ownerValue = m_savedOwner;
        const std::uint32_t localOn = sSqlManager::LocalOnBit;
        if (!((m_savedMode & m_setMask) && (m_savedMode & localOn)))
            mode &= ~((m_setMask | localOn) & ~m_savedMode);
        mode |= m_clearMask & m_savedMode;
        if (!(m_savedMode & sSqlManager::ProgressBit))
            mode &= ~sSqlManager::ProgressBit;
        const std::uint32_t exact = sSqlManager::IntoFunctionBit | sSqlManager::IntoExecuteBit;
        mode = (mode & ~exact) | (m_savedMode & exact);
    }
    sSqlManagerModeScope(const sSqlManagerModeScope&) = delete;
    sSqlManagerModeScope& operator=(const sSqlManagerModeScope&) = delete;

private:
    sSqlManager& m_connection;
    void* m_savedOwner;
    std::uint32_t m_setMask;
    std::uint32_t m_clearMask;
    std::uint32_t m_savedMode;
};

// Quiet reports on a connection while the scope lives: the failures of the runs inside
// reach the caller as exceptions, and nobody is shown them.
class sQuietReportsScope
{
public:
    explicit sQuietReportsScope(sSqlManager& connection) : m_connection(connection)
    {
        ++m_connection.m_quietReports;
    }
    ~sQuietReportsScope() { --m_connection.m_quietReports; }
    sQuietReportsScope(const sQuietReportsScope&) = delete;
    sQuietReportsScope& operator=(const sQuietReportsScope&) = delete;

private:
    sSqlManager& m_connection;
};

// The scope of one procedure call: the connection's cookie is the call's identity while it
// lives; its end frees the call's local variables and procedures and restores the cookie.
class sCookieScope
{
public:
    sCookieScope(void* cookie, void** field);
    ~sCookieScope();
    // The cookie the field held before.
    void* Saved() const { return m_saved; }
    sCookieScope(const sCookieScope&) = delete;
    sCookieScope& operator=(const sCookieScope&) = delete;

private:
    void* m_cookie;
    void** m_field;
    void* m_saved;
};
