// The interpreter's connection: its data, mode word and scopes, opening (from a connect
// string, with the login asked for, or as a clone), the server facts it learns, and the
// transactions of scripts.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/ScriptEngine.h"
#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sStatement.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstring>

namespace {

// The SQL Server drivers whose connect strings carry the application name.
constexpr const char* SqlServerDrivers[] = {
    "SQL Server", "SQL Native Client", "SQL Server Native Client 10.0",
    "SQL Server Native Client 11.0", "ODBC Driver 11 for SQL Server",
    "ODBC Driver 13 for SQL Server", "ODBC Driver 17 for SQL Server",
};

// OpenEx uses the answer to decide whether an APP part is added to the connect string.
bool IsSqlServerDriver(const std::string& dataSource)
{
    for (const char* driver : SqlServerDrivers)
        if (IsDSNDriver(dataSource.c_str(), driver))
            return true;
    return false;
}

// Drivers of files that need no login.
bool IsFileDriver(const std::string& dataSource)
{
    for (const char* driver :
         {"Microsoft Text Driver", "Microsoft Excel Driver", "Microsoft dBase Driver"})
        if (IsDSNDriver(dataSource.c_str(), driver))
            return true;
    return false;
}

std::string ApplicationName()
{
    return sRuntimeHost::s_applicationName.empty() ? std::string("QuorT")
                                                   : sRuntimeHost::s_applicationName;
}

// This computer's name, at most 15 characters.
std::string HostName()
{
    // The buffer is zeroed and its last byte kept out of the call, because gethostname need not
    // terminate a name it had to cut.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    name[15] = 0;
    return name;
}

// One value for the whole process, refreshed by ReadServerDbName when it is not told to keep the
// names.
std::string g_hostName;

}

sSqlManager::sSqlManager()
{
    setup();
}

// Copies who and where to connect, but neither the open state nor the mode, cookies and open
// types, which start at their defaults. The new object still has to be opened, for example by
// OpenLikeMe.
sSqlManager::sSqlManager(const sSqlManager& other, const char* dataSource)
    : m_user(other.m_user), m_password(other.m_password),
      m_dictionary(dataSource ? dataSource : other.m_dictionary), m_database(other.m_database),
      m_server(other.m_server), m_serverVersion(other.m_serverVersion),
      m_serverKind(other.m_serverKind), m_dateFormat(other.m_dateFormat)
{
    setup();
    // setup() has just reset the kind to ServerUnknown, so the value from the initialiser list has
    // to be put back.
    m_serverKind = other.m_serverKind;
}

// The host hears of the end first, while the connection is still open and its members are intact.
// The password is wiped last, after Close has run any OnExit procedure.
sSqlManager::~sSqlManager()
{
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->ConnectionEnds(this);
    if (IsOpen())
        Close();
    text::Wipe(m_password);
}

// Both constructors run this after their initialiser lists, so whatever is assigned here overrides
// a copied value. The types and options match the defaults of SET OPENTYPE and SET OPTIONS.
void sSqlManager::setup()
{
    m_cookie = nullptr;
    m_cookieAlias = nullptr;
    m_blockOpenType = 3;
    m_queryOpenType = 3;
    m_rowOpenType = 1;
    m_queryOptions = 0;
    m_blockOptions = 0xA04;
    m_rowOptions = 0x2004;
    m_serverKind = ServerUnknown;
    m_mode = 0;
    m_level = 0;
    m_ownerValue = nullptr;
}

// The old password is wiped before the new one is read, so the argument must not point into
// m_password. Null gives an empty password.
void sSqlManager::SetPassword(const char* password)
{
    text::Wipe(m_password);
    m_password = password ? password : "";
}

// Runs the OnExit procedure while the connection can still execute it, then drops the statements
// and disconnects. On a connection that is not open only the cleanup runs.
void sSqlManager::Close()
{
    if (IsOpen()) {
        if (sRuntimeHost* host = sRuntimeHost::Current()) {
            // In local mode the procedure is looked up for the local document, otherwise with
            // null.
            void* document = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
            if (const char* onExit = host->GetTextProc("OnExit", document)) {
                // sqlPrepare takes modifiable text, so it gets a copy and the host's procedure
                // stays unchanged.
                std::string text = onExit;
                try {
                    sqlPrepare(text.data(), true);
                } catch (const std::exception&) {
                    // Closing goes on: the procedure's errors were handled by its run.
                }
            }
        }
    }
    // The statements own handles that belong to this connection, so they are released before the
    // disconnect. The prepared text and its flag go with them, or a reopened connection would take
    // the old statement for prepared.
    m_statement.reset();
    m_writeStatement.reset();
    m_writeSql.clear();
    m_writePrepared = false;
    CDatabaseEx::Close();
}

// Two separate connections with the same connect string compare equal. Code that needs the very
// same object has to compare addresses.
bool sSqlManager::operator==(const sSqlManager& other) const
{
    return this == &other || m_strConnect == other.m_strConnect;
}

// Returns the mode word as it was before, so a caller can tell whether the bit was already set.
// The bit stays off where the connection cannot transact.
std::uint32_t sSqlManager::transaction_On()
{
    const std::uint32_t before = m_mode;
    if (CanTransact())
        m_mode |= TransactionBit;
    return before;
}

// The result is never null: the connection's own cookie comes first, then the alias set by SET
// LOCAL, then the connection itself as a bare identity.
void* sSqlManager::GetDocumentCookie()
{
    if (m_cookie)
        return m_cookie;
    if (m_cookieAlias)
        return m_cookieAlias;
    return this;
}

// The alias counts only while the local mode is on; a leftover one is not returned.
CLaunchpadDoc* sSqlManager::GetLocalCookie() const
{
    return GetLocalOn() ? m_cookieAlias : nullptr;
}

// "@@total" is global and "@total" is not. The tests run left to right, so a null, empty or
// one-character name is not read past its end.
bool sSqlManager::isItGlobal(const char* name)
{
    return name && name[0] == '@' && name[1] == '@';
}

// The statement is created on first use and then shared by later callers, so a new text replaces
// the results of the one before. The reference ends with Close, which destroys the statement.
odbc::Statement& sSqlManager::WorkingStatement()
{
    // A forward-only cursor holds this connection's handle: an idle clone runs the text.
    if (m_mode & UsedForwardOnlyBit) {
        // GetPoolConnect may hand back this same connection; the test keeps that case from
        // recursing without end and falls through to the own statement.
        sSqlManager* clone = GetPoolConnect(*this, false);
        if (clone != this)
            return clone->WorkingStatement();
    }
    if (!m_statement)
        m_statement = std::make_unique<odbc::Statement>(*this);
    return *m_statement;
}

// Without a statement of the caller's, the error is read from the connection's current m_hstmt.
void sSqlManager::ThrowDBException(SQLRETURN result, SQLHSTMT statement)
{
    CDatabaseEx::ThrowDBException(result, statement ? statement : m_hstmt);
}

void sSqlManager::SetAttributes(const char* name, const char* dataSource, const char* user,
                                const char* password)
{
    SetName(name);
    SetDictionary(dataSource);
    SetUser(user);
    SetPassword(password);
}

void sSqlManager::SetAttributes(const char* name, const sSqlManager& other)
{
    SetAttributes(name, other.m_dictionary.c_str(), other.m_user.c_str(),
                  other.m_password.c_str());
}

// Opens in up to three attempts, asking for the login where needed, then learns the server facts
// and sets up the session. Returns 1 when open and 0 otherwise. A null or empty connect string
// uses the data source, user and password already stored.
int sSqlManager::OpenEx(const char* connect, std::uint32_t options, bool keepSilent)
{
    if (IsOpen())
        Close();
    sRuntimeHost* host = sRuntimeHost::Current();
    // A data source names the connection; a string with the driver and the server's
    // parts (as the test fixture and the run script connect) is taken as it stands.
    std::string base;
    // Parts missing from the string leave the stored values as they were. A string with neither
    // DSN nor Driver is refused before any attempt.
    if (connect && *connect) {
        std::string value;
        if (GetPartOfString(connect, "DSN=", value)) {
            m_dictionary = value;
        } else if (GetPartOfString(connect, "Driver=", value)) {
            // With a driver string there is no data source name, and the non-empty base tells the
            // loop below to use the string itself.
            m_dictionary.clear();
            base = connect;
        } else {
            return 0;
        }
        if (GetPartOfString(connect, "UID=", value))
            m_user = value;
        if (GetPartOfString(connect, "PWD=", value))
            SetPassword(value.c_str());
        // The same variable has just held the password, so it is wiped before it goes out of
        // scope.
        text::Wipe(value);
    }
    SetQueryTimeout(sRuntimeHost::m_timeout);

    // keepSilent only rules out asking because of the settings. A missing login or a failed first
    // attempt still leads to a request.
    bool askAtOnce = false;
    if (!keepSilent && host)
        askAtOnce = (sRuntimeHost::s_setup & 0x1000) || (sRuntimeHost::m_trace & 0x100)
                    || ((sRuntimeHost::m_flags & 0x1) && host->ModuleName().empty());
    const bool extended =
        !keepSilent && ((sRuntimeHost::m_flags & 0x40) || (sRuntimeHost::m_trace & 0x101));
    bool opened = false;
    // Each pass works out anew whether to ask, because the login request can change the data
    // source, user and password.
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        const bool trusted = !m_dictionary.empty() && IsTrustedConnection(m_dictionary.c_str());
        bool ask = askAtOnce || attempt > 0;
        // Completeness is checked only for a named data source. A driver string is tried as given
        // and leads to a request only at once by the settings or after a failure.
        if (base.empty()) {
            if (m_dictionary.empty())
                ask = true;
            else if (!trusted && (m_user.empty() || m_password.empty())
                     && !IsFileDriver(m_dictionary))
                ask = true;
        }
        if (ask) {
            sRuntimeHost::LoginRequest request;
            request.dataSource = m_dictionary;
            request.user = m_user;
            request.password = m_password;
            request.moduleName = host ? host->ModuleName() : std::string();
            request.extendedMode = extended;
            // With no host to ask, or when the request is declined, the loop ends and the method
            // takes the failure path with error_On.
            if (!host || !host->RequestLogin(request)) {
                text::Wipe(request.password);
                break;
            }
            m_user = request.user;
            SetPassword(request.password.c_str());
            text::Wipe(request.password);
            // Choosing a data source in the request replaces the driver string. The comparison has
            // to come before m_dictionary takes the new name, or the two would be equal.
            if (!base.empty() && !request.dataSource.empty()
                && request.dataSource != m_dictionary)
                base.clear();
            m_dictionary = request.dataSource;
            if (request.traceFlag)
                sRuntimeHost::m_trace |= 0x400;
            else
                sRuntimeHost::m_trace &= ~0x400u;
        }
        // A trusted data source carries its own authentication, so a stored or typed login is
        // dropped before the string is built.
        if (trusted) {
            m_user.clear();
            text::Wipe(m_password);
        }
        // Values are quoted, so a ";" or "}" in a login cannot add a part.
        std::string text = base;
        if (text.empty())
            SetPartOfString(text, "DSN=", m_dictionary.c_str());
        SetPartOfString(text, "UID=", m_user.c_str());
        SetPartOfString(text, "PWD=", m_password.c_str());
        if (base.empty() && IsSqlServerDriver(m_dictionary))
            SetPartOfString(text, "APP=", ApplicationName().c_str());
        try {
            // A failure is shown to the user and leaves opened false, so the next pass asks for
            // the login, up to the third attempt.
            opened = CDatabaseEx::OpenEx(text.c_str(), options | noOdbcDialog);
        } catch (const CDBException& e) {
            FatalDBError(e);
            ui::AppMessageBox(e.m_strError + e.m_strStateNativeOrigin, MB_ICONERROR | MB_OK);
        }
        // Reached after success and after a caught failure alike, so the string with the password
        // does not outlive the attempt.
        text::Wipe(text);
        // Another login cannot help a trusted data source, since it would be dropped again. Only
        // the extended mode goes on to ask.
        if (!opened && trusted && !extended)
            break;
    }
    if (!opened) {
        error_On();
        return 0;
    }

    // The server facts.
    bool keep = false;
    // An error while reading the facts does not undo the opening; it sets keep, and
    // ReadServerDbName then leaves the names and server aliases alone.
    try {
        std::string dbms;
        GetDBMSName(dbms, m_serverVersion);
        const int major = std::atoi(m_serverVersion.c_str());
        if (Dialect() == odbc::ServerDialect::PostgreSql) {
            // The compatibility schema makes the server the newest SQL Server to the
            // system's texts.
            m_serverKind = HasCompatibilitySchema() ? ServerMsSql9 : ServerUnknown;
        } else if (text::StartsWithNoCase(dbms, "Microsoft SQL Server")) {
            // Versions above 9 share the kind of 9: "15.00.2000" gives 15 and so ServerMsSql9,
            // while "08.00.0760" gives ServerMsSql8. Anything below 7 counts as ServerMsSql6.
            m_serverKind = major >= 9 ? ServerMsSql9 : major == 8 ? ServerMsSql8
                           : major == 7                 ? ServerMsSql7
                                                        : ServerMsSql6;
        } else if (text::EqualNoCase(dbms, "Oracle8") || text::EqualNoCase(dbms, "Oracle")) {
            m_serverKind = ServerOracle | (major <= 7 ? std::uint32_t{ServerOracle7} : 0u);
        } else {
            m_serverKind = ServerUnknown;
        }
        GetServerName(m_server);
        m_database = GetDatabaseName();
        // Where Oracle reports no database name, the user name stands in for it.
        if (IsOracle() && m_database.empty())
            m_database = m_user;
    } catch (const CDBException& e) {
        FatalDBError(e);
        keep = true;
    }
    SetLockTimeout();
    // Only SQL Server's driver knows these attributes.
    if (!IsOracle() && Dialect() == odbc::ServerDialect::SqlServer) {
        // Asynchronous execution starts switched off. If the driver refuses even that, the names
        // are kept and the further options are not tried.
        if (!SetConnectOption(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF)) {
            keep = true;
        } else {
            (void)SetConnectOption(107, 0);
            if (m_serverKind & 0x2)
                (void)SetConnectOption(1204, 1);
        }
    }
    try {
        // Creating the statement now shows at once whether the connection can carry one. If not,
        // the base class closes it directly, so no OnExit procedure runs for a connection that
        // never came into use.
        m_statement = std::make_unique<odbc::Statement>(*this);
    } catch (const CDBException& e) {
        FatalDBError(e);
        CDatabaseEx::Close();
        return 0;
    }
    // For other servers the names read above are kept, and the call only offers this connection to
    // the host as its first one.
    ReadServerDbName(keep || !IsMsSqlServer());
    if (IsMsSqlServer())
        InitUserName();
    // A silent opening leaves these shared aliases as they are, so a helper connection does not
    // replace the user and collation that scripts already see.
    if (!keepSilent) {
        put_aAlias(("'" + m_suser + "'").c_str(), "SUSERID", 777, AliasString, 0);
        std::string collation;
        // Both bits of a mask must be set: the bit 0x2 is common to the SQL Server kinds, and 0x20
        // or 0x40 narrows it to the 8 or 9 kind, as in ReadServerDbName.
        if ((m_serverKind & 0x22) == 0x22 || (m_serverKind & 0x42) == 0x42) {
            if (Dialect() == odbc::ServerDialect::PostgreSql)
                collation = "ci";
            else
                collation = GetDB_Name().empty() ? std::string() : GetDBCollationName();
        }
        // The alias starts with a blank so that a script can append it straight to an expression:
        // "ci" becomes " COLLATE ci". Without a collation it is defined but empty.
        put_aAlias(collation.empty() ? "" : (" COLLATE " + collation).c_str(), "_CollateSTR",
                   777, AliasString, 0);
    }
    return 1;
}

void sSqlManager::SetLockTimeout()
{
    // A lock another session holds is waited for only so long: the statement then fails
    // with a lock state (55P03 on PostgreSQL) that a write tries again, and the interface
    // thread is never held without bound.
    const std::uint32_t milliseconds = sRuntimeHost::s_lockTimeout * 1000;
    try {
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        // Zero means no limit on PostgreSQL but no waiting at all on SQL Server, where -1 waits
        // without limit. So s_lockTimeout 5 sends 5000 to both, and 0 sends 0 to the first and -1
        // to the second.
        if (Dialect() == odbc::ServerDialect::PostgreSql)
            ExecuteSQL(text::Format("SET lock_timeout = %u", milliseconds).c_str(),
                       odbc::TextDialect::Native);
        else if (IsMsSqlServer())
            ExecuteSQL(text::Format("SET LOCK_TIMEOUT %d", milliseconds
                                                               ? static_cast<int>(milliseconds)
                                                               : -1)
                           .c_str(),
                       odbc::TextDialect::Native);
    } catch (const CDBException& e) {
        // A refused setting is only logged; the connection stays open with the server's own lock
        // timeout.
        FatalDBError(e);
        interp::Trace(e.m_strError, 1, 8009);
    }
}

std::string sSqlManager::GetDBCollationName()
{
    try {
        // A statement of its own keeps the query from disturbing the shared one. An error or a
        // missing row gives an empty name, which OpenEx turns into an empty alias.
        odbc::Statement statement(*this);
        statement.ExecuteDirect("SELECT CONVERT(varchar(128), DATABASEPROPERTYEX(DB_NAME(), "
                                "'Collation'))",
                                odbc::TextDialect::Native);
        std::string name;
        if (statement.Fetch())
            statement.GetText(1, name);
        return name;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return {};
    }
}

// With keep set, the names and aliases stay untouched and only the last step runs.
void sSqlManager::ReadServerDbName(bool keep)
{
    if (!keep) {
        try {
            g_hostName = HostName();
            if (IsMsSqlServer()) {
                sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
                m_server = GetSERVERNAME();
                m_database = GetDB_Name();
            } else if (IsOracle()) {
                ExecuteSQL("alter session set nls_date_format='YYYY-MM-DD hh24:mi:ss'",
                           odbc::TextDialect::Native);
            }
            const char* server = "UNKNOWN";
            // The narrower kinds are tested first. The kind 0x42 also contains 0x2, so testing 0x2
            // earlier would report every newer server as MSSQL7.
            if ((m_serverKind & 0x42) == 0x42)
                server = "MSSQL9";
            else if ((m_serverKind & 0x22) == 0x22)
                server = "MSSQL8";
            else if (m_serverKind & 0x2)
                server = "MSSQL7";
            else if (IsOracle())
                server = "ORA8";
            if (m_serverKind & ServerUnknown)
                server = "UNKNOWN";
            put_aAlias(server, "_SERVER", 777, AliasString, 0);
            // Table hints are SQL Server's own; PostgreSQL reads without locks anyway.
            const bool hints = IsMsSqlServer() && Dialect() == odbc::ServerDialect::SqlServer;
            put_aAlias(hints ? "WITH(NOLOCK)" : "", "_HINTBROWSER", 777, AliasString, 0);
            // These aliases are defined as empty, so a script that names one finds it even before
            // anything gives it a value.
            for (const char* name :
                 {"_HINTDIALOG", "_HINTEDIT", "_HINTLOCK", "_STRERROR", "_AppRole"})
                put_aAlias("", name, 777, AliasString, 0);
        } catch (const CDBException& e) {
            FatalDBError(e);
        } catch (const std::exception&) {
        }
    }
    // This also runs after a caught error. A connection becomes the host's first only while the
    // host has no active one.
    sRuntimeHost* host = sRuntimeHost::Current();
    if (host && !host->GetActiveConnect())
        host->SetFirstConnect(this);
}

std::string sSqlManager::InitUserName()
{
    // Cleared first, so a failed query leaves an empty name and not that of an earlier login. The
    // failure is shown but does not stop the opening.
    m_suser.clear();
    try {
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        m_suser = GetSuser_sname();
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::AppMessageBox(e.m_strError, MB_ICONERROR | MB_OK);
    }
    return m_suser;
}

sSqlManager::LikeMe::~LikeMe()
{
    // The copy holds the connect string and the role's password in plain text, so both are wiped
    // as soon as the copy ends.
    text::Wipe(connect);
    text::Wipe(rolePassword);
}

// Collects everything that OpenLikeMe reads from the original, so the clone can then be opened
// from the copy alone. The open flag is taken too, since a closed original cannot be cloned.
void sSqlManager::CopyForOpenLikeMe(LikeMe& copy) const
{
    copy.open = IsOpen();
    copy.thread = GetThread() != 0;
    copy.serverKind = m_serverKind;
    copy.connect = GetConnect();
    copy.dictionary = m_dictionary;
    copy.server = m_server;
    copy.database = m_database;
    copy.serverVersion = m_serverVersion;
    copy.dateFormat = m_dateFormat;
    copy.suser = m_suser;
    copy.role = m_appRoleName;
    copy.rolePassword = m_appRolePassword;
}

int sSqlManager::OpenLikeMe(sSqlManager& other, int flags, const char* connect)
{
    LikeMe copy;
    other.CopyForOpenLikeMe(copy);
    return OpenLikeMe(copy, flags, connect);
}

// Makes a single attempt without asking or showing anything; a failure just returns 0. Bit 1 of
// the flags turns on the asynchronous mode, and bit 2 creates the working statement at once.
int sSqlManager::OpenLikeMe(const LikeMe& other, int flags, const char* connect)
{
    if (!other.open)
        return 0;
    SetQueryTimeout(sRuntimeHost::m_timeout);
    SetLoginTimeout(40);
    std::string text;
    if (connect) {
        text = connect;
    } else {
        // The other's string as it stands, with this object's login.
        text = other.connect;
        // The stored string may begin with the "ODBC;" prefix of CDatabase, which is not part of
        // what the driver expects; its five characters are removed.
        if (text.compare(0, 5, "ODBC;") == 0)
            text.erase(0, 5);
        // The data source is replaced only when this object names a different one, whereas the
        // login is always this object's own.
        if (!m_dictionary.empty() && m_dictionary != other.dictionary)
            SetPartOfString(text, "DSN=", m_dictionary.c_str());
        SetPartOfString(text, "UID=", m_user.c_str());
        SetPartOfString(text, "PWD=", m_password.c_str());
    }
    bool opened = false;
    try {
        opened = CDatabaseEx::OpenEx(text.c_str(), 0);
    } catch (const CDBException&) {
        opened = false;
    }
    text::Wipe(text);
    if (!opened)
        return 0;
    // The facts are copied instead of being queried again, so a clone opens without the round
    // trips that OpenEx makes.
    m_server = other.server;
    m_database = other.database;
    m_serverKind = other.serverKind;
    m_serverVersion = other.serverVersion;
    m_dateFormat = other.dateFormat;
    m_suser = other.suser;
    // The lock timeout, the date format and the application role belong to a server session, so
    // the new session needs them set again.
    SetLockTimeout();
    if (other.thread)
        SetThread();
    try {
        if (flags & 1)
            (void)SetAsyncModeOn();
        if (flags & 2)
            m_statement = std::make_unique<odbc::Statement>(*this);
        if (IsOracle())
            ExecuteSQL("alter session set nls_date_format='YYYY-MM-DD hh24:mi:ss'",
                       odbc::TextDialect::Native);
        else
            CopyAppRole(other.role, other.rolePassword);
    } catch (const CDBException&) {
        // A clone without its role or date format would behave differently from the original, so
        // it is closed and reported as a failure.
        CDatabaseEx::Close();
        return 0;
    }
    return 1;
}

// False means that the count could not be read, and count is then 0. On PostgreSQL the answer is
// only ever 0 or 1.
bool sSqlManager::GetTrancount(int& count)
{
    count = 0;
    if (Dialect() == odbc::ServerDialect::PostgreSql) {
        // The connection's own depth: the prepare rule of the layer and @@TRANCOUNT of the
        // rewriter go by it.
        count = IsTransactionPending() ? 1 : 0;
        return true;
    }
    try {
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        count = CDatabaseEx::GetTrancount();
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

// Returns 1 when this call set the transaction bit, whether by starting a transaction or by taking
// over an open one, and 0 when it was already set or nothing could start. A driver error is
// thrown.
int sSqlManager::BeginTrans()
{
    if (!CanTransact())
        return 0;
    int count = 0;
    if (IsMsSqlServer()) {
        // If the count cannot be read it stays 0, and the mode bit below decides alone.
        GetTrancount(count);
        if (sRuntimeHost::m_trace & 0x40)
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->PutInDebug("BEGIN TRANSACTION", 1, count);
    }
    // The server may already be inside a transaction that a script's own text began. It is then
    // adopted by setting the bit, and no second one is started.
    if (count > 0) {
        StatusLine("*TRANSACTION*", this);
        if (is_transaction_On())
            return 0;
        transaction_On();
        return 1;
    }
    if (is_transaction_On())
        return 0;
    try {
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        if (!CDatabase::BeginTrans())
            return 0;
    } catch (const CDBException& e) {
        // Reported here; the caller receives it marked as reported.
        CDBException reported = e;
        sUtil::ReportError(reported, true, this, false);
        throw reported;
    }
    // Set only after the driver has succeeded, so a failed start leaves no bit for EndTransaction
    // to act on.
    transaction_On();
    StatusLine("*TRANSACTION*", this);
    return 1;
}

int sSqlManager::CommitTrans()
{
    return EndTransaction(true);
}

int sSqlManager::Rollback()
{
    return EndTransaction(false);
}

// Common end for commit and rollback. Returns 1 on success and also when there was nothing to end,
// and 0 when the connection cannot transact or the driver failed.
int sSqlManager::EndTransaction(bool commit)
{
    if (!CanTransact())
        return 0;
    sRuntimeHost* host = sRuntimeHost::Current();
    const char* word = commit ? "COMMIT" : "ROLLBACK";
    int count = is_transaction_On() ? 1 : 0;
    if (IsMsSqlServer()) {
        // A failed GetTrancount has already set count to 0, so the value is rebuilt from the mode
        // bit; otherwise an open transaction could be taken for none.
        if (!GetTrancount(count))
            count = is_transaction_On() ? 1 : 0;
        if ((sRuntimeHost::m_trace & 0x40) && host)
            host->PutInDebug(word, 1, count);
    }
    // Both the count and the driver's own flag must say that nothing is pending. Then only the
    // leftovers are cleared: name, bit and status line.
    if (count == 0 && !IsTransactionPending()) {
        m_transactionName.clear();
        ClrMode(TransactionBit);
        StatusLine("", this);
        return 1;
    }
    // The bit is cleared before the driver is called, so it is off even when the commit or
    // rollback fails.
    ClrMode(TransactionBit);
    StatusLine("", this);
    int result = 1;
    try {
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        if (commit)
            CDatabase::CommitTrans();
        else
            CDatabase::Rollback();
        if ((sRuntimeHost::m_trace & 0x40) && host)
            host->PutInDebug(word, 1, commit ? -113 : -114);
    } catch (const CDBException& e) {
        // Unlike in BeginTrans, the error is reported and not thrown; the caller learns of it only
        // through the 0.
        CDBException report = e;
        sUtil::ReportError(report, false, this, false);
        result = 0;
    }
    m_transactionName.clear();
    return result;
}

// Puts the cookie into the field for the life of this object and remembers the old value. Nested
// scopes on one field have to end in reverse order, and the field must outlive the scope. With a
// null field only the freeing at the end takes place.
sCookieScope::sCookieScope(void* cookie, void** field)
    : m_cookie(cookie), m_field(field), m_saved(field ? *field : nullptr)
{
    if (field)
        *field = cookie;
}

sCookieScope::~sCookieScope()
{
    // The locals of the cookie are freed while the field still holds it; the previous cookie
    // returns only afterwards.
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->freeLocal(m_cookie, true);
    if (m_field)
        *m_field = m_saved;
}
