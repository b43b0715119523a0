// Turns the system's T-SQL statement texts into PostgreSQL for the compatibility schema:
// names folded by code page 1251 rules, TOP, CONVERT, the @@ values, N'' strings, 0x
// literals, LIKE, date-part names, EXEC of a procedure, temporary tables, IF batches, joined
// UPDATE and DELETE, SET options, table definitions, and statements that T-SQL runs one
// after another without a separator. Works on tokens, so literals and comments stay as
// written; what it cannot turn safely it refuses before anything is sent (see README).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tsql {

// One column of the first select list: the name PostgreSQL reports for it and the
// spelling the text gave it (empty for an expression without alias, as SQL Server has).
struct ColumnLabel
{
    std::string name;
    std::string spelling;
};

// A 0x literal of the source text that the rewritten text holds as a parameter marker:
// where its hex digits (without "0x") are in the source, an even number of them. With
// `rowSet` of 0 or more, the marker of an INSERT's rows instead: the JSON text
// RewriteResult::rowSets[rowSet], bound as text.
struct BinaryLiteral
{
    std::uint32_t offset;
    std::uint32_t length;
    std::int32_t rowSet = -1;
};

struct RewriteResult
{
    std::string text;
    std::vector<ColumnLabel> labels;
    // False when the select list has a "*", after which positions are unknown.
    bool labelsComplete = false;
    // Set when the text cannot be rewritten safely; text is then not to be run.
    std::string error;
    // With bindBinaryLiterals: the literals whose markers the text holds, in marker order.
    // The caller binds their bytes as binary parameters.
    std::vector<BinaryLiteral> binaryLiterals;
    // The rows of the INSERTs into temporary tables whose VALUES became one marker.
    std::vector<std::string> rowSets;

    // The spelling of result column `position` (0-based) that the server reported as
    // `reported`: by position when the list is complete, else by name, else `reported`.
    std::string_view Spelling(std::size_t position, std::string_view reported) const;
    void Clear();
};

// What a server function called by EXEC gives back, which decides how it is called.
enum class ProcedureKind : std::uint8_t {
    Unknown,    // not found, or overloaded with different kinds: called as Rows
    Rows,       // a set-returning function (SETOF, TABLE): its rows are the result
    Value,      // a function of one value or of none (void): no result, as a T-SQL
                // procedure's return value gives none
    Procedure,  // a procedure: CALL
};

// What the rewriter asks of its connection's server: the kind of a function given to EXEC
// and the identity column that IDENTITYCOL names.
class ServerCatalog
{
public:
    virtual ~ServerCatalog() = default;
    // `name` as the rewritten text calls it: folded, quoted where needed, qualified or not.
    virtual ProcedureKind Kind(std::string_view name) = 0;
    // The name of the identity column of `table` (named as the rewritten text names it)
    // exactly as the server has it; empty when the table has none or does not exist.
    virtual std::string IdentityColumn(std::string_view table) = 0;
};

// What the rewriter knows of its connection.
struct RewriteContext
{
    // 1 inside a transaction of the connection, else 0: the value of @@TRANCOUNT.
    int transactionDepth = 0;
    // The value of @@SERVERNAME.
    std::string serverName;
    // The table of the last INSERT rewritten, as the server names it: the table whose
    // identity SCOPE_IDENTITY() reads.
    std::string lastInsertTable;
    // The table that SET IDENTITY_INSERT … ON named, as the server names it, until OFF:
    // inserts into it may give its identity column a value. Empty when none.
    std::string identityInsertTable;
    // Where EXEC learns what a procedure gives back (without one every procedure is called
    // as one that returns rows) and IDENTITYCOL its column (without one it is refused).
    // Not owned.
    ServerCatalog* catalog = nullptr;
};

class Rewriter
{
public:
    Rewriter();
    ~Rewriter();
    Rewriter(const Rewriter&) = delete;
    Rewriter& operator=(const Rewriter&) = delete;

    RewriteContext& Context();
    // Fills `result`, reusing its storage; buffers of the rewriter are reused too, so a
    // rewriter used for every statement of a connection allocates next to nothing.
    // With `bindBinaryLiterals`, for a text that holds no parameter markers of its own, the
    // 0x literals in the VALUES of an INSERT become markers (`?::bytea`) listed in
    // result.binaryLiterals: a driver handles long literals in a statement text slowly,
    // bound bytes fast. A literal of an odd number of digits stays, and the server refuses
    // it as before. Many rows of literals into a temporary table become one JSON text of
    // their values (result.rowSets) beside their bytes, which the server neither parses nor
    // plans row by row.
    void Rewrite(std::string_view text, RewriteResult& result, bool bindBinaryLiterals = false);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The refusal of a text holding a NUL byte: the server reads a statement text only up to
// its first NUL, so what follows would be checked here and never run there, or the reverse.
inline constexpr std::string_view NulByteRefusal =
    "a NUL byte cannot be sent to PostgreSQL in a statement text: the server would read the "
    "text only up to it";

// A name folded to lower case by code page 1251 rules, quoted for PostgreSQL when it is
// not a plain ASCII name or is one of PostgreSQL's keywords.
std::string ServerName(std::string_view name);

}
