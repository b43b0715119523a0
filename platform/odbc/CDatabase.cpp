// The connection: open, options, direct execution, transactions, and the one place where
// statement texts are rewritten for PostgreSQL.
#include "odbc/CDatabase.h"

#include "odbc/CDBException.h"
#include "odbc/ConnectAttributes.h"
#include "odbc/LazyStart.h"
#include "odbc/Messages.h"
#include "odbc/CRecordset.h"
#include "odbc/Statement.h"
#include "RowSource.h"
#include "SessionKey.h"
#include "TransactionControl.h"

#include <sqlext.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Secret.h>
#include <tsql/Rewriter.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

// The mark of a transaction BeginTrans began, a setting local to the transaction.
constexpr char TransactionMarkSet[] =
    "SELECT pg_catalog.set_config('quor.transaction', '1', true)";
constexpr char TransactionMarkRead[] =
    "SELECT pg_catalog.current_setting('quor.transaction', true)";

std::string InfoText(SQLHDBC connection, SQLUSMALLINT type)
{
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(connection, type, buffer, sizeof buffer, &length)))
        return {};
    return buffer;
}

// What the server's function of a name gives back (tsql::ProcedureKind): 'p' for a
// procedure, 'r' for rows, 'v' for one value or none; NULL when there is no such function or
// its overloads differ. The name is parsed by the server's own rules for qualified and
// quoted names, and an unqualified one is found along the search path.
constexpr char ProcedureKindQuery[] =
    "SELECT CASE WHEN bool_and(p.prokind = 'p') THEN 'p' "
    "WHEN bool_and(p.prokind <> 'p' AND p.proretset) THEN 'r' "
    "WHEN bool_and(p.prokind <> 'p' AND NOT p.proretset) THEN 'v' END "
    "FROM pg_catalog.pg_proc p, (SELECT pg_catalog.parse_ident(?) AS part) n "
    "WHERE p.proname = n.part[pg_catalog.cardinality(n.part)] "
    "AND CASE WHEN pg_catalog.cardinality(n.part) = 1 "
    "THEN pg_catalog.pg_function_is_visible(p.oid) "
    "ELSE p.pronamespace = "
    "pg_catalog.to_regnamespace(n.part[pg_catalog.cardinality(n.part) - 1]) END";

// The identity column of a table, named as a statement text names it; no row when the table
// has none or does not exist.
constexpr char IdentityColumnQuery[] =
    "SELECT a.attname FROM pg_catalog.pg_attribute a "
    "WHERE a.attrelid = pg_catalog.to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped "
    "AND (a.attidentity <> '' OR pg_catalog.pg_get_serial_sequence(a.attrelid::regclass::text, "
    "a.attname) IS NOT NULL) ORDER BY a.attnum LIMIT 1";

// What the rewriter asks of the server. The kinds of the procedures a connection's texts
// EXEC are asked once per name; a name the server does not know is asked again next time,
// as it may be created meanwhile. An identity column is asked every time: a table of the
// name may be made again, with another.
class ServerCatalog final : public tsql::ServerCatalog
{
public:
    explicit ServerCatalog(CDatabase& database) : m_database(database) {}

    tsql::ProcedureKind Kind(std::string_view name) override
    {
        if (const auto known = m_kinds.find(name); known != m_kinds.end())
            return known->second;
        std::string answer;
        if (!Ask(ProcedureKindQuery, name, answer) || answer.size() != 1)
            return tsql::ProcedureKind::Unknown;
        tsql::ProcedureKind kind = tsql::ProcedureKind::Unknown;
        switch (answer.front()) {
        case 'p': kind = tsql::ProcedureKind::Procedure; break;
        case 'r': kind = tsql::ProcedureKind::Rows; break;
        case 'v': kind = tsql::ProcedureKind::Value; break;
        default: return kind;
        }
        m_kinds.emplace(name, kind);
        return kind;
    }

    std::string IdentityColumn(std::string_view table) override
    {
        std::string column;
        if (!Ask(IdentityColumnQuery, table, column))
            column.clear();
        return column;
    }

    void Clear() { m_kinds.clear(); }

private:
    // The first column of the query's first row, the query's one marker bound to `name`.
    bool Ask(const char* query, std::string_view name, std::string& answer)
    {
        odbc::Statement statement(m_database);
        m_database.OnSetOptions(statement.Handle());
        SQLLEN length = static_cast<SQLLEN>(name.size());
        statement.Check(SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_CHAR,
                                         SQL_VARCHAR, name.size(), 0,
                                         const_cast<char*>(name.data()), length, &length));
        statement.ExecuteDirect(query, odbc::TextDialect::Native);
        return statement.Fetch() && statement.GetText(1, answer);
    }

    CDatabase& m_database;
    std::map<std::string, tsql::ProcedureKind, std::less<>> m_kinds;
};

}

struct CDatabase::Impl
{
    explicit Impl(CDatabase& database) : catalog(database) {}

    tsql::Rewriter rewriter;
    ServerCatalog catalog;
    std::vector<CRecordset*> recordsets;
    std::optional<bool> compatibilitySchema;
    // The recordset whose lazy start holds a read-only transaction open, and the depth of
    // the scopes whose statements run inside it.
    CRecordset* lazyStarter = nullptr;
    int insideLazyStart = 0;
    std::shared_ptr<const odbc::detail::SessionKey> session;
    // The text StatementText rewrites next is ExecuteSQL's, which binds its literals.
    bool bindBinaryLiterals = false;
};

CDatabase::CDatabase() : d(std::make_unique<Impl>(*this)) {}

CDatabase::~CDatabase()
{
    Close();
    text::Wipe(m_strConnect);
}

namespace {

std::mutex g_promptMutex;

odbc::ConnectPrompt& Prompt()
{
    static odbc::ConnectPrompt prompt;
    return prompt;
}

// A connect string with nothing to connect to: no data source, file data source or driver.
bool NamesNoSource(const std::string& connect)
{
    const odbc::ConnectAttributes attributes(connect.substr(0, 5) == "ODBC;" ? connect.substr(5)
                                                                              : connect);
    return !attributes.Has("DSN") && !attributes.Has("FILEDSN") && !attributes.Has("DRIVER");
}

}

odbc::ConnectPrompt odbc::SetConnectPrompt(ConnectPrompt prompt)
{
    const std::lock_guard lock(g_promptMutex);
    ConnectPrompt previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

bool CDatabase::OpenEx(const char* connect, std::uint32_t options)
{
    Close();
    text::Wipe(m_strConnect);
    m_strConnect = connect ? connect : "";
    if (!(options & noOdbcDialog) && NamesNoSource(m_strConnect)) {
        odbc::ConnectPrompt prompt;
        {
            const std::lock_guard lock(g_promptMutex);
            prompt = Prompt();
        }
        if (!prompt || !prompt(m_strConnect)) {
            text::Wipe(m_strConnect);
            return false;
        }
    }

    SQLHDBC connection = SQL_NULL_HDBC;
    SQLRETURN result = SQLAllocHandle(SQL_HANDLE_DBC, odbc::EnvironmentHandle(), &connection);
    if (!SQL_SUCCEEDED(result))
        throw CDBException::FromHandles(result, nullptr, nullptr, false);
    struct ConnectionGuard
    {
        SQLHDBC& handle;
        ~ConnectionGuard()
        {
            if (handle)
                SQLFreeHandle(SQL_HANDLE_DBC, handle);
        }
    } guard{connection};

    SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_dwLoginTimeout)), 0);
    if (options & openReadOnly)
        SQLSetConnectAttr(connection, SQL_ATTR_ACCESS_MODE,
                          reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    std::string driverText = odbc::DriverConnectString(m_strConnect, options & openReadOnly);
    result = odbc::DriverConnect(connection, driverText);
    text::Wipe(driverText);
    if (result == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(result)) {
        CDBException refused = CDBException::FromHandles(result, connection, nullptr, false);
        // Before a session has its database, the server writes its texts in UTF-8 whatever
        // the client's code page (a refused password in the server's own language).
        if (refused.m_strError.end()
                != std::find_if(refused.m_strError.begin(), refused.m_strError.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; })
            && text::IsValidUtf8(refused.m_strError))
            refused.m_strError = text::Utf8ToCp1251(refused.m_strError);
        throw refused;
    }

    m_hdbc = connection;
    connection = SQL_NULL_HDBC;
    static std::atomic<std::uint64_t> openCount{0};
    m_openSerial = ++openCount;
    odbc::detail::ConnectionOpened(m_openSerial);
    m_bUpdatable = !(options & openReadOnly);
    ReadServerInformation();
    return true;
}

bool CDatabase::Open(const char* dataSource, bool exclusive, bool readOnly,
                     const char* connect, bool useCursorLib)
{
    std::string text = connect ? connect : "";
    if (dataSource && *dataSource) {
        odbc::ConnectAttributes attributes(text.substr(0, 5) == "ODBC;" ? text.substr(5) : text);
        attributes.Set("DSN", dataSource);
        text = "ODBC;" + attributes.ToString();
    }
    std::uint32_t options = dataSource && *dataSource ? std::uint32_t(noOdbcDialog) : 0u;
    if (exclusive)
        options |= openExclusive;
    if (readOnly)
        options |= openReadOnly;
    if (useCursorLib)
        options |= CDatabase::useCursorLib;
    const bool opened = OpenEx(text.c_str(), options);
    text::Wipe(text);
    return opened;
}

namespace {

// The server's process number of the session, on a handle of its own; 0 when not read.
int ReadBackendProcess(SQLHDBC connection)
{
    SQLHSTMT probe = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &probe)))
        return 0;
    SQLINTEGER backend = 0;
    SQLLEN length = 0;
    const bool read =
        SQL_SUCCEEDED(SQLExecDirect(
            probe, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT pg_backend_pid()")),
            SQL_NTS))
        && SQL_SUCCEEDED(SQLFetch(probe))
        && SQL_SUCCEEDED(SQLGetData(probe, 1, SQL_C_SLONG, &backend, sizeof backend, &length))
        && length != SQL_NULL_DATA;
    SQLFreeHandle(SQL_HANDLE_STMT, probe);
    return read ? backend : 0;
}

}

void CDatabase::ReadServerInformation()
{
    m_dialect = InfoText(m_hdbc, SQL_DBMS_NAME) == "PostgreSQL" ? odbc::ServerDialect::PostgreSql
                                                                 : odbc::ServerDialect::SqlServer;
    SQLUSMALLINT capable = 0;
    SQLGetInfo(m_hdbc, SQL_TXN_CAPABLE, &capable, sizeof capable, nullptr);
    m_bTransactions = capable != SQL_TC_NONE;
    if (InfoText(m_hdbc, SQL_DATA_SOURCE_READ_ONLY) == "Y")
        m_bUpdatable = false;

    tsql::RewriteContext& context = d->rewriter.Context();
    context = tsql::RewriteContext();
    d->catalog.Clear();
    context.catalog = &d->catalog;
    // Over a Unix socket the driver names the socket's folder: the machine is the server.
    std::string server = InfoText(m_hdbc, SQL_SERVER_NAME);
    if (server.empty() || server.front() == '/' || server == "localhost") {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0)
            server = host;
    }
    context.serverName = server;

    if (m_dialect == odbc::ServerDialect::PostgreSql)
        if (const int backend = ReadBackendProcess(m_hdbc); backend > 0)
            d->session = std::make_shared<const odbc::detail::SessionKey>(backend, m_strConnect);
}

std::shared_ptr<const odbc::detail::SessionKey> CDatabase::Session() const
{
    return d->session;
}

void CDatabase::Close()
{
    if (!IsOpen())
        return;
    // The recordsets' statements go with the connection.
    while (!d->recordsets.empty())
        d->recordsets.back()->Close();
    if (m_bTransactionPending) {
        SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
        m_bTransactionPending = false;
        m_transactionLost = false;
    }
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    odbc::detail::ConnectionClosed(m_openSerial, d->session.get());
    d->session.reset();
    m_openSerial = 0;
    m_bUpdatable = false;
    m_bTransactions = false;
    m_linkLost = false;
    d->rewriter.Context() = tsql::RewriteContext();
    d->catalog.Clear();
    d->compatibilitySchema.reset();
}

const std::vector<CRecordset*>& CDatabase::GetRecordsets() const
{
    return d->recordsets;
}

void CDatabase::AddRecordset(CRecordset* recordset)
{
    d->recordsets.push_back(recordset);
}

void CDatabase::RemoveRecordset(CRecordset* recordset)
{
    std::erase(d->recordsets, recordset);
}

bool CDatabase::HasCompatibilitySchema()
{
    if (!IsOpen() || m_dialect != odbc::ServerDialect::PostgreSql)
        return false;
    if (!d->compatibilitySchema) {
        odbc::Statement statement(*this);
        statement.ExecuteDirect("SELECT 1 FROM pg_namespace WHERE nspname = 'tsql'",
                                odbc::TextDialect::Native);
        d->compatibilitySchema = statement.Fetch();
    }
    return *d->compatibilitySchema;
}

std::string CDatabase::GetDatabaseName() const
{
    if (!IsOpen())
        return {};
    return InfoText(m_hdbc, SQL_DATABASE_NAME);
}

void CDatabase::OnSetOptions(SQLHSTMT statement)
{
    if (m_dwQueryTimeout != static_cast<std::uint32_t>(-1))
        SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_dwQueryTimeout)), 0);
}

namespace {

// The value of each hex digit.
struct HexDigits
{
    unsigned char value[256];
    constexpr HexDigits() : value()
    {
        for (int c = 0; c < 10; ++c)
            value['0' + c] = static_cast<unsigned char>(c);
        for (int c = 0; c < 6; ++c) {
            value['a' + c] = static_cast<unsigned char>(10 + c);
            value['A' + c] = static_cast<unsigned char>(10 + c);
        }
    }
};
constexpr HexDigits Hex;

// Binds the bytes of the 0x literals of `source` that the rewriter made markers of, decoded
// into `bytes`, and the rows of INSERTs it made one marker of as their text; both must
// outlive the execute: the driver reads them then.
void BindLiteralBytes(odbc::Statement& statement, std::string_view source,
                      const tsql::RewriteResult& rewrite, std::string& bytes,
                      std::vector<SQLLEN>& lengths)
{
    const std::vector<tsql::BinaryLiteral>& literals = rewrite.binaryLiterals;
    std::size_t total = 0;
    for (const tsql::BinaryLiteral& literal : literals)
        total += literal.length / 2;
    // Sized once, before the first bind: the driver keeps the pointers.
    bytes.resize(total + 1);
    lengths.resize(literals.size());
    char* at = bytes.data();
    for (std::size_t i = 0; i < literals.size(); ++i) {
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        if (literals[i].rowSet >= 0) {
            const std::string& rows = rewrite.rowSets[static_cast<std::size_t>(literals[i].rowSet)];
            lengths[i] = static_cast<SQLLEN>(rows.size());
            statement.Check(SQLBindParameter(
                statement.Handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR,
                rows.size(), 0, const_cast<char*>(rows.data()),
                static_cast<SQLLEN>(rows.size()), &lengths[i]));
            continue;
        }
        const auto* digits =
            reinterpret_cast<const unsigned char*>(source.data()) + literals[i].offset;
        const std::size_t size = literals[i].length / 2;
        for (std::size_t k = 0; k < size; ++k)
            at[k] = static_cast<char>(Hex.value[digits[2 * k]] << 4 | Hex.value[digits[2 * k + 1]]);
        lengths[i] = static_cast<SQLLEN>(size);
        statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT,
                                         SQL_C_BINARY, SQL_LONGVARBINARY, size, 0, at,
                                         static_cast<SQLLEN>(size), &lengths[i]));
        at += size;
    }
}

}

void CDatabase::ExecuteSQL(const char* sql, odbc::TextDialect dialect)
{
    odbc::Statement statement(*this);
    OnSetOptions(statement.Handle());
    const std::string_view source = sql ? sql : "";
    // Nothing else is bound to this statement, so the rewriter may add markers: the driver
    // takes a long 0x literal in a statement text slowly, its bytes bound fast.
    tsql::RewriteResult rewrite;
    {
        struct BindingScope
        {
            bool& flag;
            ~BindingScope() { flag = false; }
        };
        d->bindBinaryLiterals = true;
        const BindingScope scope{d->bindBinaryLiterals};
        StatementText(source, dialect, rewrite);
    }
    if (!rewrite.error.empty())
        throw CDBException(SQL_ERROR, rewrite.error + "\n");
    std::string bytes;
    std::vector<SQLLEN> lengths;
    if (!rewrite.binaryLiterals.empty())
        BindLiteralBytes(statement, source, rewrite, bytes, lengths);
    // Rewritten once: a second rewrite would see the context the first one left.
    statement.ExecuteDirect(rewrite.text, odbc::TextDialect::Native);
    statement.DrainResults();
}

bool CDatabase::BeginTrans()
{
    if (!IsOpen())
        ThrowDBException(SQL_INVALID_HANDLE);
    // A script's transaction never holds a browser's lazy start: the cursor is built whole
    // before the script's work begins.
    EndLazyStart();
    if (m_bTransactionPending || !m_bTransactions)
        return false;
    const SQLRETURN result = SQLSetConnectAttr(
        m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (!SQL_SUCCEEDED(result))
        ThrowDBException(result);
    m_bTransactionPending = true;
    m_transactionLost = false;
    d->rewriter.Context().transactionDepth = 1;
    if (m_dialect == odbc::ServerDialect::PostgreSql) {
        // The transaction's mark, which lives and dies with it: a failed statement that
        // made the driver roll the transaction back whole leaves a transaction without it.
        try {
            // With the connection's statement time limit, so that the driver need not set
            // the session's limit to another value for this statement and back for the next.
            odbc::Statement mark(*this);
            OnSetOptions(mark.Handle());
            mark.ExecuteOwnText(TransactionMarkSet);
        } catch (const CDBException&) {
            EndTransaction(SQL_ROLLBACK);
            throw;
        }
    }
    return true;
}

void CDatabase::EndTransaction(SQLSMALLINT completion)
{
    if (!IsOpen())
        ThrowDBException(SQL_INVALID_HANDLE);
    // Whatever the outcome, the transaction is over: a failed commit has rolled back.
    m_bTransactionPending = false;
    m_transactionLost = false;
    d->rewriter.Context().transactionDepth = 0;
    // Once the link is gone the driver reports a commit of nothing as a success; the
    // transaction's work is lost and the caller must hear so.
    if (m_linkLost) {
        CDBException e(SQL_ERROR, odbc::MessageText(odbc::Message::ConnectionLost),
                       "State:08S01,Native:0,Origin:\n");
        e.m_connectionLost = true;
        throw e;
    }
    CountRequest();
    const SQLRETURN ended =
        odbc::Call([&] { return SQLEndTran(SQL_HANDLE_DBC, m_hdbc, completion); });
    if (!SQL_SUCCEEDED(ended)) {
        // The reason (a deferred constraint, a lost link) is read before anything else
        // runs on the connection and clears it.
        const CDBException failure = CDBException::FromHandles(ended, m_hdbc, nullptr, true);
        m_linkLost = m_linkLost || failure.m_connectionLost;
        SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        throw failure;
    }
    const SQLRETURN restored = SQLSetConnectAttr(
        m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!SQL_SUCCEEDED(restored))
        ThrowDBException(restored);
}

bool CDatabase::CommitTrans()
{
    if (!m_bTransactionPending)
        return false;
    if (m_transactionLost) {
        // The server would answer a commit of an aborted transaction with a rollback, and
        // the driver would call that a success.
        EndTransaction(SQL_ROLLBACK);
        throw CDBException(SQL_ERROR,
                           odbc::MessageText(odbc::Message::LostTransactionNotCommitted),
                           "State:25P02,Native:0,Origin:\n");
    }
    EndTransaction(SQL_COMMIT);
    return true;
}

bool CDatabase::Rollback()
{
    if (!m_bTransactionPending)
        return false;
    EndTransaction(SQL_ROLLBACK);
    return true;
}

bool CDatabase::IsLazyStartOpen() const
{
    return d->lazyStarter != nullptr;
}

const CRecordset* CDatabase::LazyStartOwner() const
{
    return d->lazyStarter;
}

namespace {

// A transaction statement of the lazy start's own, on a handle outside the layer's
// statements; its failure, or none.
std::optional<CDBException> SendOwnTransactionStatement(CDatabase& database, const char* text)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLRETURN result = SQLAllocHandle(SQL_HANDLE_STMT, database.m_hdbc, &statement);
    std::optional<CDBException> failure;
    if (SQL_SUCCEEDED(result))
        result = odbc::Call([&] {
            return SQLExecDirect(statement,
                                 reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS);
        });
    if (!SQL_SUCCEEDED(result))
        failure = CDBException::FromHandles(result, database.m_hdbc, statement, true);
    if (statement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return failure;
}

}

void CDatabase::BeginLazyStart(CRecordset* recordset)
{
    // The transaction is the server's, begun by a statement of its own: the driver's
    // savepoint around a statement would undo a READ ONLY set inside a transaction it
    // began (a subtransaction ends with its parent's access mode).
    CountRequest();
    if (std::optional<CDBException> failure = SendOwnTransactionStatement(*this, "BEGIN READ ONLY")) {
        m_linkLost = m_linkLost || failure->m_connectionLost;
        throw *failure;
    }
    d->lazyStarter = recordset;
}

void CDatabase::EndLazyStart(bool commit) noexcept
{
    CRecordset* owner = d->lazyStarter;
    if (!owner)
        return;
    d->lazyStarter = nullptr;
    CountRequest();
    std::optional<CDBException> failure =
        SendOwnTransactionStatement(*this, commit ? "COMMIT" : "ROLLBACK");
    if (failure) {
        m_linkLost = m_linkLost || failure->m_connectionLost;
        // A failed COMMIT has rolled back; anything short of that is ended here.
        SendOwnTransactionStatement(*this, "ROLLBACK");
        if (commit)
            owner->NoteLazyStartFailure(*failure);
    }
    // The cursor this start's query replaced goes now that the new one is shown.
    SendHeldCloses();
}

void CDatabase::SendHeldCloses() noexcept
{
    if (m_bTransactionPending || d->lazyStarter || !IsOpen() || m_linkLost)
        return;
    const auto session = Session();
    if (!session || !odbc::detail::HeldClosePending(session.get()))
        return;
    const odbc::detail::CarriedCloses closes = odbc::detail::TakePendingCloses(session.get());
    CountRequest();
    std::optional<CDBException> failure = SendOwnTransactionStatement(*this, closes.text.c_str());
    if (!failure)
        return;
    // One of them was closed by other means and stopped the text: the others one by one.
    for (const std::string& name : closes.names) {
        if (failure && failure->m_connectionLost) {
            m_linkLost = true;
            return;
        }
        failure = SendOwnTransactionStatement(*this, ("CLOSE " + name).c_str());
    }
}

odbc::LazyStartReads::LazyStartReads(CDatabase& database) : m_database(database)
{
    ++m_database.d->insideLazyStart;
}

odbc::LazyStartReads::~LazyStartReads()
{
    --m_database.d->insideLazyStart;
}

void CDatabase::ThrowDBException(SQLRETURN result, SQLHSTMT statement)
{
    AfxThrowDBException(result, this, statement);
}

void CDatabase::NoteFailureInTransaction(CDBException& failure)
{
    m_failedRequest = m_requestCount;
    if (m_transactionLost || m_dialect != odbc::ServerDialect::PostgreSql)
        return;
    if (failure.HasState("25P02") || !TransactionSurvives()) {
        LoseTransaction();
        failure.m_strError += odbc::MessageText(odbc::Message::TransactionLostByError);
    }
}

bool CDatabase::TransactionSurvives()
{
    // A handle of its own, outside the layer's statements: its failure must not come back
    // here, and the question is the layer's own, not a request of the caller's.
    SQLHSTMT probe = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &probe)))
        return false;
    char mark[16] = {};
    SQLLEN length = 0;
    const bool marked =
        SQL_SUCCEEDED(odbc::Call([&] {
            return SQLExecDirect(probe,
                                 reinterpret_cast<SQLCHAR*>(const_cast<char*>(TransactionMarkRead)),
                                 SQL_NTS);
        }))
        && SQL_SUCCEEDED(odbc::Call([&] { return SQLFetch(probe); }))
        && SQL_SUCCEEDED(SQLGetData(probe, 1, SQL_C_CHAR, mark, sizeof mark, &length))
        && length != SQL_NULL_DATA && std::string_view(mark) == "1";
    SQLFreeHandle(SQL_HANDLE_STMT, probe);
    return marked;
}

void CDatabase::RunBeforeRequest()
{
    // Taken first: the held statement's own request must not run it again.
    const BeforeRequest before = TakeBeforeRequest();
    before.send(before.context);
}

void CDatabase::LoseTransaction()
{
    m_transactionLost = true;
    // Whatever the driver began in place of the lost transaction ends here too, so that
    // nothing after the loss can be committed.
    SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
}

std::string_view CDatabase::StatementText(std::string_view text, odbc::TextDialect dialect,
                                          tsql::RewriteResult& rewrite)
{
    if (m_transactionLost)
        throw CDBException(SQL_ERROR, odbc::MessageText(odbc::Message::TransactionLost),
                           "State:25P02,Native:0,Origin:\n");
    // Another statement never runs in a browser's read-only transaction: it might write,
    // and its work would wait for (or be lost with) the browser's commit.
    if (d->lazyStarter && d->insideLazyStart == 0)
        EndLazyStart();
    if (m_dialect == odbc::ServerDialect::PostgreSql && dialect == odbc::TextDialect::TSql) {
        d->rewriter.Rewrite(text, rewrite, d->bindBinaryLiterals);
    } else {
        rewrite.Clear();
        if (m_dialect == odbc::ServerDialect::PostgreSql
            && text.find('\0') != std::string_view::npos)
            rewrite.error.assign(tsql::NulByteRefusal);
        else
            rewrite.text.assign(text);
    }
    // A COMMIT or ROLLBACK of the text would end the transaction half way, and the driver
    // would begin another for what follows, which the layer would take for its own.
    if (m_bTransactionPending && m_dialect == odbc::ServerDialect::PostgreSql
        && rewrite.error.empty()) {
        const std::string_view control = odbc::detail::TransactionControlWord(rewrite.text);
        if (!control.empty())
            throw CDBException(
                SQL_ERROR,
                odbc::MessageText(odbc::Message::TransactionStatementRefused,
                                  {text::ToUpper(control)}),
                "State:25000,Native:0,Origin:\n");
    }
    return rewrite.text;
}

void CDatabase::CheckTransactionHolds()
{
    if (!m_bTransactionPending || m_dialect != odbc::ServerDialect::PostgreSql)
        return;
    if (m_transactionLost)
        throw CDBException(SQL_ERROR, odbc::MessageText(odbc::Message::TransactionLost),
                           "State:25P02,Native:0,Origin:\n");
    if (TransactionSurvives())
        return;
    LoseTransaction();
    throw CDBException(SQL_ERROR, odbc::MessageText(odbc::Message::TransactionEndedUnseen),
                       "State:25P02,Native:0,Origin:\n");
}
