// Where a recordset's rows come from: the result the driver holds for its statement, or a
// server-side cursor of the recordset's own read in windows of rows. Both fill the
// columns bound on the recordset's statement.
#pragma once
#include <odbc/Odbc.h>

#include <memory>
#include <string>
#include <vector>

class CDatabase;

namespace odbc {
class Statement;
}

namespace odbc::detail {

class RowSource
{
public:
    virtual ~RowSource();

    // Reads what the first fetch needs, so that the result's columns can be described.
    virtual void Prime() {}
    // The rows a window of the server's cursor holds from the next window on.
    virtual void SetWindowRows(SQLULEN) {}

    // Rows first, first + 1, ... (from 1), as many as the statement's array size, into the
    // bound buffers; the rows fetched (0 beyond the end). Errors raise CDBException.
    virtual SQLULEN Fetch(long first) = 0;
    // Every row of the result, reading past the rest when not known yet.
    virtual long CountRows() = 0;
    // The whole value of a column of row `row` (from 1); `current` says that the row is
    // the statement's current row of a one-row rowset. False when it cannot be read again.
    virtual bool ReadWhole(long row, SQLUSMALLINT column, SQLSMALLINT cType, bool current,
                           std::string& value) = 0;
    // Frees what the server holds. Never raises.
    virtual void Close() noexcept = 0;
    // As Close, but a cursor that holds no more than the rows its first window read may
    // stay on the server until the next declaration on its session carries its close. For
    // a cursor outside any transaction only: one declared in a transaction that may still
    // roll back closes now.
    virtual void CloseLater() noexcept { Close(); }
    // For a cursor held past its transaction, of a recordset about to open again: one
    // that holds more than its first window leaves its close to the session's next
    // exchange that carries closes, which the recordset's open makes sure of (its
    // declaration, the end of its lazy start, or one of its own after its first window),
    // since freeing a held result of many rows takes the server a while the user need not
    // wait for; any other closes as CloseLater (`later`) or Close does.
    virtual void CloseWithNextOpen(bool later) noexcept { later ? CloseLater() : Close(); }
    // The text of the last statement sent for rows, for the trace.
    virtual std::string Kind() const = 0;
};

// The rows of a statement that was executed (or given a catalog function).
std::unique_ptr<RowSource> MakeDriverRowSource(Statement& statement, bool forwardOnly,
                                               SQLULEN* rowsFetched);

// A cursor declared with `declare` (a DECLARE ... WITH HOLD statement already executed
// under `name`), read on `statement` in windows of `windowRows` rows. `firstWindow` is,
// when not negative, the number of rows of a first window of `windowRows` the statement
// already holds (fetched in the declaration's exchange).
std::unique_ptr<RowSource> MakeCursorRowSource(Statement& statement, std::string name,
                                               SQLULEN windowRows, SQLULEN* rowsFetched,
                                               long firstWindow = -1);

// The closes of cursors left for a later exchange of their session (CloseLater), taken as
// one text ("CLOSE a;CLOSE b;", empty for none) that the caller sends before its own in the
// same exchange, outside a transaction. A cursor's close is not undone with a failed
// batch: sent, they are done, up to one whose cursor was closed by other means (34000).
struct CarriedCloses
{
    std::vector<std::string> names;
    std::string text;
};
CarriedCloses TakePendingCloses(const void* session);
// The session has ended: its cursors went with it.
void ForgetPendingCloses(const void* session);
// Whether a cursor holding more than its first window waits for its close on the session.
bool HeldClosePending(const void* session);

// Reads a column of the statement's current row whole (in pieces); false for NULL.
bool ReadColumnWhole(Statement& statement, SQLUSMALLINT column, SQLSMALLINT cType,
                     std::string& value);

}
