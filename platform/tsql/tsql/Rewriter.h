// Turns the system's T-SQL statement texts into PostgreSQL for the compatibility schema:
// names folded by code page 1251 rules, TOP, CONVERT, the @@ values, N'' strings, 0x
// literals, SET NOCOUNT, LIKE, date-part names, EXEC of a procedure, and statements that
// T-SQL runs one after another without a separator. Works on tokens, so literals and
// comments stay as written.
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

struct RewriteResult
{
    std::string text;
    std::vector<ColumnLabel> labels;
    // False when the select list has a "*", after which positions are unknown.
    bool labelsComplete = false;
    // Set when the text cannot be rewritten safely; text is then not to be run.
    std::string error;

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

// Tells the rewriter what kind of function a name given to EXEC is; the connection asks
// its server.
class ProcedureCatalog
{
public:
    virtual ~ProcedureCatalog() = default;
    // `name` as the rewritten text calls it: folded, quoted where needed, qualified or not.
    virtual ProcedureKind Kind(std::string_view name) = 0;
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
    // Where EXEC learns what a procedure gives back; without one every procedure is called
    // as one that returns rows. Not owned.
    ProcedureCatalog* procedures = nullptr;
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
    void Rewrite(std::string_view text, RewriteResult& result);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A name folded to lower case by code page 1251 rules, quoted for PostgreSQL when it is
// not a plain ASCII name or is one of PostgreSQL's keywords.
std::string ServerName(std::string_view name);

}
