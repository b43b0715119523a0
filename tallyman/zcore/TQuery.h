// The SQL layer's query over the library's connection: one statement text whose :name
// parameters the scanner made ? markers, bound by address to the caller's variables,
// executed as a result set, a prepared statement or a direct statement by its kind, with
// the rows walked and the columns read as texts, integers and doubles. Errors are shown
// and leave the query in a state the later calls respect; nothing is thrown to the caller.
#pragma once
#include <quordata/CArrayPointParam.h>
#include <quordata/CODBCFieldInfoEx.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CODBCRecord;
class TParamStatement;

namespace zsql {

// Column classes of colType.
enum ColumnClass { ClassNone = 0, ClassNumber = 6, ClassInteger = 4, ClassDate = 9,
                   ClassBinary = -4, ClassLongText = -1, ClassText = 12 };
int ColumnClassOf(int sqlType);

// The mode of a query whose result is a few rows.
constexpr int SmallResult = 4;

// Query states.
enum QueryState { StateReady = 0, StateNotPrepared = 1, StateNotUsable = -1,
                  StateFailed = -2 };

// The long columns a result set reads whole, and the date format of dates read as text.
constexpr std::uint32_t LongColumnBytes = 520192;
inline constexpr const char* DateTextFormat = "%Y-%m-%d";

}

class TQuery
{
public:
    // Prepares the text at once. mode 3: an INSERT or UPDATE that returns rows; mode
    // zsql::SmallResult: a result of a few rows, read whole in one request to the server
    // instead of through a cursor.
    TQuery(const char* sql, int bulkRows = 1, int mode = 0);
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    // 0 ready, -1 not usable or failed (the error has been shown).
    int Prepare(const char* sql, int bulkRows, int mode);
    // Back to "not prepared"; Prepare must come before any other use.
    void Close();

    // Binds every parameter of that name (colon included, case ignored) to the value at
    // the address, read when the statement runs. Types: 1 or 12 text, -1 long text (size:
    // the buffer's bytes), 4 integer (size 1, 2 or 4), 6 number (size 8 double, else
    // float), -4 bytes (size: their count). 0 bound, 1 no such parameter, -1 not ready.
    int bindParamByName(const char* name, int type, int size, void* value, int unused = 0);

    // The end flag (0: a current row), or -1 when the query is not ready.
    int ExecSQL();
    // The end flag after moving on; -1 when not ready or without rows.
    int Next();

    // Columns from 1.
    int colType(int column);
    int colScale(int column);
    int colSize(int column);
    int colWidth(int column) { return colSize(column); }
    // The name after any qualifier; the text lives until the next call of any query.
    const char* colName(int column);
    int isNull(int column);
    // At most limit characters (-1: 32740) and a zero byte; the count.
    int Asstring(int column, char* buffer, int limit);
    // The bytes of a long value (-1: 1023 at most), without a terminator; the count. A
    // longer value is reported, unless `cut` is given to take the news.
    int Asmemo(int column, char* buffer, int limit, bool* cut = nullptr);
    std::int32_t Aslong(int column);
    double Asdouble(int column);

    const std::string& text() const { return m_sql; }
    int kind() const { return m_kind; }
    int state() const { return m_state; }
    int endFlag() const { return m_eof; }
    int columnCount() const { return m_columns; }
    int number() const { return m_number; }
    const std::string& bindText() const { return m_bindText; }
    // The last ExecSQL raised a database error (which has been shown).
    bool executionFailed() const { return m_executionFailed; }
    CArrayPointParam& parameters() { return m_params; }

private:
    int Fail(const char* caption, const std::string& message, int state);
    bool ColumnAvailable(int column) const;
    void OpenResult();
    std::uint32_t OpenOptions() const;
    void TakeResultShape();
    void BuildBindText();
    void TraceBinds();
    void ReportDatabaseError(const char* caption, const class CDBException& e,
                             const std::string& details);
    void ReadText(int column, std::string& value);
    // A column as a number; errors are shown under the caption.
    double ReadNumber(int column, const char* caption);
    int RunBatch();

    std::string m_sql = "?";
    int m_kind = 0;
    int m_state = zsql::StateNotPrepared;
    int m_eof = 1;
    int m_columns = 0;
    int m_bulkRows = 1;
    bool m_small = false;
    int m_number = 0;
    int m_rowInBlock = 0;
    bool m_executionFailed = false;
    // A variable was bound since the result was opened.
    bool m_rebound = false;
    CArrayPointParam m_params{1};
    std::unique_ptr<CODBCRecord> m_result;
    bool m_bulk = false;
    std::unique_ptr<TParamStatement> m_statement;
    std::vector<CODBCFieldInfoEx> m_fields;
    std::vector<int> m_classes;
    std::string m_bindText;
    std::string m_value;
    // A text of several statements with parameters: the statements, each with the
    // number of markers it holds, run one after the other.
    std::vector<std::pair<std::string, int>> m_batch;
};

// A query on the heap; null only when memory is exhausted.
std::unique_ptr<TQuery> newTQuery(const char* sql, int bulkRows, int mode);

namespace zsql {

// The shared support query of single-row lookups: closed and prepared again with the
// caller's text when it exists, else made. Freed by FreeSupportQuery; left as it is, with
// no statement sent, by AbandonSupportQuery when the library unloads.
TQuery& SupportQuery(const char* sql, int bulkRows);
void FreeSupportQuery();
void AbandonSupportQuery();


// A statement a caller holds back until it knows whether it can send it with a later one
// of its own: `send` runs once, before the next request of the shared connection reaches
// the server (a statement of the library's, or anything else sent on it), so that
// everything sent after it still comes after it. TakeDeferred takes it back unrun, empty
// when it has run or none was held back.
struct Deferred
{
    void (*send)(void* context) = nullptr;
    void* context = nullptr;
    explicit operator bool() const { return send != nullptr; }
};
void Defer(Deferred deferred);
Deferred TakeDeferred();

// Splits a statement text at its top-level ";" (outside quotes and brackets): the
// statements that are not blank, each with the count of ? markers it holds.
std::vector<std::pair<std::string, int>> SplitStatements(const std::string& text);

}
