// A statement handle of a connection, owned for its lifetime, with the calls the layer
// and the recordsets make on it. Every text goes through the connection's StatementText.
#pragma once
#include <odbc/Odbc.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CDatabase;
class CRecordset;

namespace tsql {
struct RewriteResult;
}

namespace odbc {

class Statement
{
public:
    // Allocates the handle; raises CDBException when the connection is closed or refuses.
    explicit Statement(CDatabase& database);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    SQLHSTMT Handle() const { return m_handle; }
    CDatabase& Database() const { return m_database; }

    void Prepare(std::string_view text, TextDialect dialect = TextDialect::TSql);
    // Runs the prepared text; a "{? = call …}" escape is sent directly, since the
    // PostgreSQL driver prepares it without its arguments.
    void Execute();
    // Executes a text once: directly, or prepared and executed inside a transaction.
    void ExecuteDirect(std::string_view text, TextDialect dialect = TextDialect::TSql);
    // Executes a native text of the layer's own, which always parses, directly even inside a
    // transaction: it saves the round trips of a prepare and its release.
    void ExecuteOwnText(std::string_view text);

    SQLSMALLINT ResultColumns();
    // False at the end of the rows.
    bool Fetch();
    // False when there is no further result.
    bool MoreResults();
    SQLLEN RowCount();
    // Reads and drops every row of every remaining result; errors raise.
    void DrainResults();

    // The whole value of a column of the current row as text (long values read in
    // pieces); false for a null value.
    bool GetText(SQLUSMALLINT column, std::string& value);
    // The column's name as the text wrote it: the select list's spelling where the
    // rewriter knows it, else the driver's name.
    std::string ColumnName(SQLUSMALLINT column);

    void Cancel();
    // Closes the cursor so the handle can run another text.
    void CloseCursor();

    // Raises the database exception unless the result passed (see Passed).
    void Check(SQLRETURN result);
    [[noreturn]] void Throw(SQLRETURN result);
    // Failed calls raise through `handler` (which must throw) instead: a recordset raises
    // its statement's errors its own way.
    void SetErrorHandler(std::function<void(SQLRETURN)> handler);

    // The statement is one of the recordset's own: while that recordset's lazy start is
    // open, its texts run inside it instead of ending it.
    void SetLazyStartOwner(const CRecordset* owner) { m_lazyOwner = owner; }
    const CRecordset* LazyStartOwner() const { return m_lazyOwner; }

    // The last text sent and what the rewriter knows of its select list.
    const tsql::RewriteResult& Rewrite() const { return *m_rewrite; }

private:
    std::string_view Text(std::string_view text, TextDialect dialect);
    // Sends a text as it stands, directly.
    void ExecuteSent(std::string_view text);

    CDatabase& m_database;
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
    // The open of the connection the handle belongs to (CDatabase::GetOpenSerial).
    std::uint64_t m_openSerial = 0;
    std::unique_ptr<tsql::RewriteResult> m_rewrite;
    std::function<void(SQLRETURN)> m_errorHandler;
    bool m_resultCall = false;
    const CRecordset* m_lazyOwner = nullptr;
};

// Reads a column of the statement's current row whole, in pieces: text (SQL_C_CHAR) or
// bytes (SQL_C_BINARY) into `value`; false for NULL. A column already read gives what
// is left of it. Errors raise CDBException for the statement of `database`.
bool GetWholeData(CDatabase* database, SQLHSTMT statement, SQLUSMALLINT column,
                  SQLSMALLINT cType, std::string& value);

}
