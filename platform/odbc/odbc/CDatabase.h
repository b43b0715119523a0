// The ODBC connection, in place of the framework's: open with a connect string, options
// of every statement, direct execution, transactions. Every statement text of the layer
// passes StatementText, where T-SQL is rewritten for PostgreSQL.
#pragma once
#include <odbc/Odbc.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tsql {
struct RewriteResult;
}

namespace odbc {
class LazyStartReads;
class Savepoint;
class Statement;
namespace detail {
struct SessionKey;
}

// A program's data-source prompt (its login dialog): given the caller's connect string, it
// puts a whole one in its place and returns true, or false when the user cancels. It runs
// on the thread that opens the connection.
using ConnectPrompt = std::function<bool(std::string& connect)>;
// Registers the prompt (an empty one removes it); returns the previous one.
ConnectPrompt SetConnectPrompt(ConnectPrompt prompt);
}

class CDatabase;
class CDBException;
class CRecordset;
[[noreturn]] void AfxThrowDBException(SQLRETURN retCode, CDatabase* db, SQLHSTMT statement);

class CDatabase
{
public:
    // Open options, as the framework numbers them.
    enum OpenOptions : std::uint32_t {
        openExclusive = 0x01,
        openReadOnly = 0x02,
        useCursorLib = 0x04,
        noOdbcDialog = 0x08,
        forceOdbcDialog = 0x10,
    };

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // The driver never prompts: there is no dialog of the driver's on this platform, so a
    // connect string that lacks something fails instead. A string that names no data
    // source and no driver (as "ODBC;"), opened without noOdbcDialog, goes to the program's
    // data-source prompt (odbc::SetConnectPrompt) instead; without one, or when the user
    // cancels it, nothing is opened. Returns false when the prompt or the driver reports
    // that the connection was cancelled; errors raise CDBException.
    virtual bool OpenEx(const char* connect, std::uint32_t options = 0);
    // The framework's older form: a data source name and the rest of a connect string;
    // without a data source name the data-source prompt may be asked.
    virtual bool Open(const char* dataSource, bool exclusive = false, bool readOnly = false,
                      const char* connect = "ODBC;", bool useCursorLib = true);
    // Rolls back a pending transaction, then disconnects. Never raises.
    virtual void Close();
    bool IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }

    // The connect string exactly as the caller gave it to OpenEx.
    const std::string& GetConnect() const { return m_strConnect; }
    std::string GetDatabaseName() const;
    bool CanUpdate() const { return m_bUpdatable; }
    bool CanTransact() const { return m_bTransactions; }
    odbc::ServerDialect Dialect() const { return m_dialect; }

    // Seconds; the framework's default is 15 for both.
    void SetLoginTimeout(std::uint32_t seconds) { m_dwLoginTimeout = seconds; }
    void SetQueryTimeout(std::uint32_t seconds) { m_dwQueryTimeout = seconds; }

    // Called for every statement the layer allocates, before it runs.
    virtual void OnSetOptions(SQLHSTMT statement);

    // Runs a statement text (several statements allowed) and reads past every result,
    // raising the first error; a text that fails in the middle leaves nothing of its
    // earlier statements behind.
    void ExecuteSQL(const char* sql, odbc::TextDialect dialect = odbc::TextDialect::TSql);

    // Inside a transaction every statement is prepared and then executed, because the
    // PostgreSQL driver rolls back the whole transaction on a syntax error sent directly.
    // A failed statement is undone alone (the driver sets a savepoint around each), and the
    // transaction goes on; see IsTransactionLost for when it cannot.
    bool BeginTrans();
    // Raises when the transaction is lost: it is rolled back instead, and nothing of it is
    // written.
    bool CommitTrans();
    bool Rollback();
    bool IsTransactionPending() const { return m_bTransactionPending; }
    // The server ended the pending transaction after an error of one of its statements
    // (SQLSTATE 25P02, or the driver rolled it back whole, which a statement text of
    // several statements that does not parse makes it do): its work is gone. The error that
    // lost it says so; every later statement is refused with 25P02, without being sent,
    // and a commit raises, until Rollback ends the transaction.
    bool IsTransactionLost() const { return m_transactionLost; }
    // After work whose statements may end the server's transaction unseen (the batches of a
    // stored script): raises, the transaction lost as above, when the server's transaction
    // is no longer the one BeginTrans began. A statement that ends a transaction (COMMIT,
    // ROLLBACK, BEGIN, SAVEPOINT …) is refused anyway, before it is sent, while one is
    // pending. Nothing happens outside a transaction or on SQL Server.
    void CheckTransactionHolds();
    // A recordset's lazy start (CRecordset::lazyStart) holds its read-only transaction open.
    bool IsLazyStartOpen() const;
    // Ends it with a commit; a failure is kept for its recordset, which raises it once.
    // Every statement of the layer does this first, except the recordset's own and those
    // under odbc::LazyStartReads. Never raises.
    void EndLazyStart(bool commit = true) noexcept;
    // The recordset whose lazy start is open, or null.
    const CRecordset* LazyStartOwner() const;

    // An error on this connection has shown that the link to the server is gone.
    bool IsConnectionLost() const { return m_linkLost; }

    // The framework's return-code test: success, success with information, no data.
    bool Check(SQLRETURN result) const { return odbc::Passed(result); }
    // Raises the database exception of a failed call on this connection.
    [[noreturn]] virtual void ThrowDBException(SQLRETURN result,
                                               SQLHSTMT statement = SQL_NULL_HSTMT);

    // The text to send for a statement: T-SQL rewritten when the server is PostgreSQL.
    // `rewrite` receives the result (text and the select list's spellings) and keeps it;
    // its error, for a text that cannot be sent (a NUL byte in any text to PostgreSQL),
    // is the caller's to raise.
    std::string_view StatementText(std::string_view text, odbc::TextDialect dialect,
                                   tsql::RewriteResult& rewrite);

    // The requests this connection has sent to the server: statements executed, catalog
    // queries and transaction ends, each one exchange with the server. For measuring and
    // tests; nothing of the layer depends on it.
    std::uint64_t GetRequestCount() const { return m_requestCount; }
    void CountRequest()
    {
        ++m_requestCount;
        if (m_beforeRequest.send)
            RunBeforeRequest();
    }
    // A caller's statement held back until the connection's next request: `send` runs once,
    // just before that request goes to the server (whoever sends it), so that everything
    // sent later still comes after it. TakeBeforeRequest takes it back unrun (empty when it
    // has run or none is held).
    struct BeforeRequest
    {
        void (*send)(void* context) = nullptr;
        void* context = nullptr;
        explicit operator bool() const { return send != nullptr; }
    };
    void SetBeforeRequest(BeforeRequest before) { m_beforeRequest = before; }
    BeforeRequest TakeBeforeRequest()
    {
        const BeforeRequest taken = m_beforeRequest;
        m_beforeRequest = {};
        return taken;
    }
    // The texts this connection's statements have prepared, for measuring and tests.
    std::uint64_t GetPrepareCount() const { return m_prepareCount; }
    void CountPrepare() { ++m_prepareCount; }

    // A number of its own for each open of a connection in the process (0 while closed):
    // the driver hands out freed handle values again, so a holder of a handle tells a
    // reopened connection from the one it knew by this number.
    std::uint64_t GetOpenSerial() const { return m_openSerial; }

    // The recordsets open on this connection, in the order they were opened.
    const std::vector<CRecordset*>& GetRecordsets() const;
    // The server is PostgreSQL with the compatibility schema (asked once per connection):
    // the system's T-SQL runs there as on SQL Server.
    bool HasCompatibilitySchema();

    SQLHDBC m_hdbc = SQL_NULL_HDBC;
    // The base's statement handle, as the framework has it; statements of the layer have
    // their own.
    SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
    std::string m_strConnect;
    std::uint32_t m_dwLoginTimeout = 15;
    std::uint32_t m_dwQueryTimeout = 15;
    std::uint32_t m_dwUpdateOptions = 0;
    bool m_bUpdatable = false;
    bool m_bTransactions = false;
    bool m_bTransactionPending = false;
    // Fetched texts lose their trailing blanks.
    bool m_bStripTrailingSpaces = false;

private:
    friend void AfxThrowDBException(SQLRETURN, CDatabase*, SQLHSTMT);
    friend class CRecordset;
    friend class odbc::Savepoint;
    friend class odbc::LazyStartReads;
    friend class odbc::Statement;
    // The server's process of this session and its connect text, for cancels sent from
    // other threads; null while closed or on another server kind.
    std::shared_ptr<const odbc::detail::SessionKey> Session() const;
    // Opens the read-only transaction of a lazy start for the recordset.
    void BeginLazyStart(CRecordset* recordset);
    // Sends the closes waiting on the session when one of them is of a cursor held past
    // its transaction, outside every transaction; nothing inside one. Never raises.
    void SendHeldCloses() noexcept;
    void AddRecordset(CRecordset* recordset);
    void RemoveRecordset(CRecordset* recordset);

    void EndTransaction(SQLSMALLINT completion);
    void ReadServerInformation();
    // After a statement of the pending transaction failed with `failure`: notes the
    // failure and, when the transaction did not survive it, loses it (and says so in
    // `failure`).
    void NoteFailureInTransaction(CDBException& failure);
    // Whether the server's transaction is still the one BeginTrans began (its mark is there).
    bool TransactionSurvives();
    void RunBeforeRequest();
    void LoseTransaction();

    struct Impl;
    std::unique_ptr<Impl> d;
    odbc::ServerDialect m_dialect = odbc::ServerDialect::SqlServer;
    bool m_linkLost = false;
    bool m_transactionLost = false;
    std::uint64_t m_requestCount = 0;
    BeforeRequest m_beforeRequest;
    std::uint64_t m_prepareCount = 0;
    std::uint64_t m_openSerial = 0;
    // The request whose statement failed last, for the savepoints: a savepoint of the driver's
    // undid it.
    std::uint64_t m_failedRequest = 0;
};
