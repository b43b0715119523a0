// A batch with script variables declared for it, whose first row of every result lands in
// the fixed variables its columns name, and the argument lists of such calls.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <time/COleDateTime.h>
#include <tsql/Tokenizer.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A declared variable: its name without "@" and the literal of its typed value.
struct Declared
{
    std::string name;
    // Used by DeclareHead only; WriteInValues puts the literal straight into the text and needs no
    // type name.
    std::string serverType;
    std::string literal;
};

std::string QuotedText(std::string_view value)
{
    std::string quoted = "'";
    for (char c : value) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    quoted += '\'';
    return quoted;
}

// The literal is written from the variable's number or date, never from its text: a
// text that failed to read as a number stays stored beside the number read so far, and
// must not reach the statement.
Declared MakeDeclared(const std::string& name, int type, const char* text,
                      const aAlias* variable, bool postgres)
{
    Declared declared;
    declared.name = name;
    // Owns the temporary that `variable` may point to below, so it has to live until the switch
    // has read the value.
    std::unique_ptr<aAlias> reread;
    if (!variable && (type == AliasReal || type == AliasLong || type == AliasDate)) {
        // A query field: its text read as the type, so the same typed value decides.
        reread = std::make_unique<aAlias>("", name.c_str(), static_cast<sTypeAlias>(type),
                                          nullptr);
        reread->SetText(text, 0);
        variable = reread.get();
    }
    char number[64];
    switch (type) {
    case AliasReal: {
        double value = 0;
        *variable >> value;
        // Seventeen significant digits are enough for a double to be read back as the same value;
        // 0.1 is written as 0.10000000000000001.
        std::snprintf(number, sizeof number, "%.17g", value);
        declared.serverType = "float";
        // Parentheses keep a negative value from joining a "-" before it into a comment.
        declared.literal = value < 0 ? std::string("(") + number + ")" : number;
        break;
    }
    case AliasLong: {
        long value = 0;
        *variable >> value;
        std::snprintf(number, sizeof number, "%ld", value);
        declared.serverType = "int";
        // Negative values get parentheses here too: with -3, the PostgreSQL text 5-@x becomes
        // 5-(-3) and not 5--3, whose tail the server would skip as a comment.
        declared.literal = value < 0 ? std::string("(") + number + ")" : number;
        break;
    }
    case AliasDate: {
        declared.serverType = "datetime";
        // A date variable without a typed value is declared as NULL, not as an empty text or a
        // zero date.
        const void* data = variable->GetTypedData();
        if (!data) {
            declared.literal = "NULL";
            break;
        }
        const COleDateTime date(*static_cast<const double*>(data));
        const std::string iso = QuotedText(date.Format("%Y-%m-%d %H:%M:%S"));
        // On PostgreSQL the literal stands in the batch by itself and must carry its type; on SQL
        // Server the DECLARE gives it the type. Fractions of a second are not written.
        declared.literal = postgres ? "CAST(" + iso + " AS timestamp)" : iso;
        break;
    }
    default:
        // Every remaining type goes as quoted text, and a null text becomes an empty literal.
        declared.serverType = "varchar(max)";
        declared.literal = postgres ? "CAST(" + QuotedText(text ? text : "") + " AS text)"
                                    : QuotedText(text ? text : "");
        break;
    }
    return declared;
}

// PostgreSQL has no batch variables: each "@name" token of the batch becomes the value's
// literal. Literals, comments and quoted names are tokens of their own and stay as they are.
std::string WriteInValues(std::string_view batch, const std::vector<Declared>& declared)
{
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(batch, tokens);
    // Built as a separate string because the tokens are slices of the caller's batch, which the
    // caller replaces with this result only afterwards.
    std::string out;
    out.reserve(batch.size() + 64);
    for (const tsql::Token& token : tokens) {
        const std::string_view piece = tsql::TokenText(batch, token);
        const Declared* value = nullptr;
        if (token.kind == tsql::TokenKind::Variable) {
            const std::string_view name = piece.substr(1);
            // Names match without regard to case. The loop does not stop at a match, so of two
            // entries with the same name the later one gives the value.
            for (const Declared& candidate : declared)
                if (text::EqualNoCase(candidate.name, name))
                    value = &candidate;
        }
        // A variable that was not declared stays in the text as written, as does everything that
        // is not a variable.
        if (value)
            out += value->literal;
        else
            out += piece;
    }
    return out;
}

// A long x of 5 gives "DECLARE @x int SELECT @x=5 "; the closing blank keeps the next declaration
// or the batch itself from running into the value.
std::string DeclareHead(const std::vector<Declared>& declared)
{
    std::string head;
    for (const Declared& value : declared)
        head += "DECLARE @" + value.name + " " + value.serverType + " SELECT @" + value.name
                + "=" + value.literal + " ";
    return head;
}

}

// Appends to the array without clearing it, and returns its whole size, not the number added; the
// other GetParams compares sizes for that reason.
int sSqlManager::GetParams(std::vector<std::string>& array, const char* text)
{
    for (std::string piece : interp::SplitList(text ? text : "")) {
        sUtil::delBlankEnter(piece.data());
        // The trimming works in place on the characters and does not change the string's own size,
        // so the size is brought back to the terminator.
        piece.resize(std::strlen(piece.c_str()));
        array.push_back(std::move(piece));
    }
    return static_cast<int>(array.size());
}

// Reads a list in round or curly brackets. The result is 0 after LET, 1 after INTO and 2
// otherwise; 8 means no opening bracket, or a strict call that added no parameter. Strict calls do
// not look for LET or INTO. Names after VAR go to `names`: "a, b VAR c, d" gives parameters a, b
// and names c, d.
int sSqlManager::GetParams(const char* text, std::vector<std::string>& parameters,
                           std::vector<std::string>& names, bool strict)
{
    const char* at = sUtil::skipBlank(text ? text : "");
    if (*at != '(' && *at != '{')
        return 8;
    std::string list = at;
    list = sUtil::skipBlank(sUtil::del_figurn(list.data(), false));
    int result = 2;
    if (!strict) {
        if (const char* word = sStatement::wordBegin(list.c_str(), "LET")) {
            list = word + 3;
            result = 0;
        } else if (const char* word = sStatement::wordBegin(list.c_str(), "INTO")) {
            list = word + 4;
            result = 1;
        }
    }
    std::size_t length = 0;
    if (const char* word = sStatement::wordWhole(list.c_str(), "VAR", 1, &length)) {
        // The names are read before the list is cut, because `word` points into the list and the
        // cut puts the terminator exactly there.
        GetParams(names, word + length);
        list.resize(static_cast<std::size_t>(word - list.c_str()));
    }
    // Counted after the VAR names are stored: ExecuteSQLAndFetch passes one vector for both lists,
    // and those names must not pass for parameters.
    const int before = static_cast<int>(parameters.size());
    if (GetParams(parameters, list.c_str()) == before && strict)
        return 8;
    return result;
}

// A text may open with a bracketed variable list ended by a semicolon. With a long n of 5, "(n);
// SELECT @n + 1" is sent to SQL Server after "DECLARE @n int SELECT @n=5 " and to PostgreSQL as
// SELECT 5 + 1; the column has no name, so `result` becomes "6". Named columns go to variables
// instead.
int sSqlManager::ExecuteSQLAndFetch(const char* text, std::string& result)
{
    result.clear();
    const char* at = text ? text : "";
    // The cast matters where char is signed: without it, letters above 127, such as Cyrillic ones,
    // would be negative and skipped as blanks.
    while (*at && static_cast<unsigned char>(*at) <= ' ')
        ++at;
    sRuntimeHost* host = sRuntimeHost::Current();
    const bool postgres = Dialect() != odbc::ServerDialect::SqlServer;
    std::string batch = at;
    if (*at == '(' || *at == '{') {
        std::string copy = at;
        char* end = sUtil::str_find_chr(copy.data(), ';', 1);
        // A pointer to the terminator counts as no semicolon found; the whole text is then the
        // list and the batch is empty.
        if (end && !*end)
            end = nullptr;
        std::string head = end ? copy.substr(0, static_cast<std::size_t>(end - copy.data()))
                               : copy;
        batch = end ? std::string(end + 1) : std::string();
        std::vector<std::string> names;
        if (GetParams(head.c_str(), names, names, true) == 0x8000)
            return 0;
        std::vector<Declared> declared;
        for (const std::string& listed : names) {
            if (!host)
                break;
            std::string name = listed;
            // The lookup wants the leading colon and the declaration must not have it, so x and :x
            // in the list name the same variable.
            const std::string reference = name[0] == ':' ? name : ":" + name;
            if (name[0] == ':')
                name.erase(0, 1);
            int type = 0;
            sField* field = nullptr;
            aAlias* variable = nullptr;
            const char* value = host->GetVarText(reference.c_str(), type, field, variable);
            // A name without a value is left out; the batch still runs.
            if (!value || type == AliasArray || type == AliasReference)
                continue;
            if (name[0] == '@') {
                // A query field ":@q.f" is declared by its field name.
                const std::size_t dot = name.find_last_of(".:");
                // ":@q.f" has lost its colon by now and is declared as f; "@x", with no dot or
                // colon, as x.
                name = dot == std::string::npos ? name.substr(1) : name.substr(dot + 1);
            }
            declared.push_back(MakeDeclared(name, type, value, variable, postgres));
        }
        if (!declared.empty())
            batch = postgres ? WriteInValues(batch, declared) : DeclareHead(declared) + batch;
    }
    // Done after the values are in the batch, so the declarations are lowered with it, while
    // quoted text values keep their case.
    if (sRuntimeHost::s_setup & 0x10)
        interp::LowerOutsideQuotes(batch);
    if (text::StartsWithNoCase(sUtil::skipBlank(batch.c_str()), "Call"))
        batch = MakeCallString(sUtil::skipBlank(batch.c_str()) + 4);

    try {
        odbc::Statement& statement = WorkingStatement();
        // `sent` is only a view, so the batch and this buffer both have to outlive the execution.
        std::string oem;
        odbc::TextDialect dialect = odbc::TextDialect::TSql;
        const std::string_view sent = TextToSend(batch, oem, dialect);
        // Held from before the execution until the cursor is closed, fetches included. On an
        // exception it is released before the outer handler runs, so the error is reported without
        // this hold on the lock.
        sLockCritical lock(statement.Handle(), sXSet::m_crit_ODBC);
        OnSetOptions(statement.Handle());
        try {
            statement.ExecuteDirect(sent, dialect);
            do {
                const SQLSMALLINT columns = statement.ResultColumns();
                // In a do-while, continue goes to the MoreResults test, so a result without
                // columns, such as an UPDATE's, or without rows is passed over and the variables
                // keep their values.
                if (columns == 0 || !statement.Fetch())
                    continue;
                // ODBC numbers columns from 1, and many drivers let SQLGetData read them only in
                // rising order, so the loop must not be reordered.
                for (SQLUSMALLINT j = 1; j <= static_cast<SQLUSMALLINT>(columns); ++j)
                    FetchColumnInto(statement, j, result);
            } while (statement.MoreResults());
        } catch (const CDBException&) {
            // The statement is not owned here, so its cursor is closed on the failing path as well
            // before the exception goes on.
            statement.CloseCursor();
            throw;
        }
        statement.CloseCursor();
    } catch (CDBException& failure) {
        sUtil::ReportError(failure, false, this, false);
        ThrowException(8069, failure.m_strError.c_str());
    }
    return 0;
}

// Puts one column of the current row where its name says: without a name its text is added to
// `unnamed`, otherwise it goes to the fixed variable of that name, created when there is none.
void sSqlManager::FetchColumnInto(odbc::Statement& statement, SQLUSMALLINT column,
                                  std::string& unnamed)
{
    // Room for 40 characters and the terminator. The driver reports the full length even when it
    // cuts the name, so for a name of 50 the length is 50 and the minimum below keeps 40.
    SQLCHAR nameBuffer[41] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    statement.Check(SQLDescribeCol(statement.Handle(), column, nameBuffer, sizeof nameBuffer,
                                   &nameLength, &sqlType, &size, &digits, &nullable));
    std::string value;
    // The driver's name, not the rewriter's spelling: that one knows only the batch's
    // first select list.
    const std::string name(reinterpret_cast<const char*>(nameBuffer),
                           std::min<std::size_t>(nameLength, sizeof nameBuffer - 1));
    // PostgreSQL calls an expression without an alias ?column?, where SQL Server gives an empty
    // name; both count as unnamed.
    if (name.empty() || name == "?column?") {
        statement.GetText(column, value);
        // The blank depends on the column number, not on what is already collected: a row of 1 and
        // 2 gives "1 2", and the first column of a later result is added without one.
        if (column > 1)
            unnamed += ' ';
        unnamed += value;
        return;
    }
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return;
    char normalized[aAlias::NameSize];
    // Lookup and creation use the same normalized spelling, so the next row or batch finds the
    // variable created here.
    aAlias::MakeName(normalized, name.c_str());
    aAlias* variable = FindVariable(normalized, true);
    if (!variable) {
        // Only a new variable takes its type from the column; an existing one keeps its own, and
        // the value is read as that type.
        auto created = std::make_unique<aAlias>(
            "", normalized, static_cast<sTypeAlias>(aAlias::GetTypeFromSQL(sqlType)), nullptr);
        // The plain pointer is taken before ownership moves to the host's fixed variables, since
        // `created` is empty afterwards.
        variable = created.get();
        host->FixedVariables().Add(std::move(created));
    }
    SQLLEN indicator = 0;
    switch (variable->GetType()) {
    // Arrays and references are left as they are, and the column is not read.
    case AliasArray:
    case AliasReference:
        return;
    case AliasReal: {
        // A database NULL is stored as 0, so a script cannot tell the two apart in a numeric
        // variable.
        double number = 0;
        statement.Check(SQLGetData(statement.Handle(), column, SQL_C_DOUBLE, &number,
                                   sizeof number, &indicator));
        *variable = indicator == SQL_NULL_DATA ? 0.0 : number;
        return;
    }
    case AliasLong: {
        // SQL_C_SLONG writes 32 bits, while long has 64 on some platforms, so the value is read
        // into an SQLINTEGER and widened afterwards.
        SQLINTEGER number = 0;
        statement.Check(SQLGetData(statement.Handle(), column, SQL_C_SLONG, &number,
                                   sizeof number, &indicator));
        *variable = static_cast<long>(indicator == SQL_NULL_DATA ? 0 : number);
        return;
    }
    default:
        // All other types, dates among them, are fetched as text and left to SetText to read.
        statement.GetText(column, value);
        variable->SetText(value.c_str(), 0);
        return;
    }
}

std::string interp::QuotedLiteral(std::string_view value)
{
    // The outer quotes are part of the result, so an empty value gives two quotes and the literal
    // can be placed in a statement as it is. The reserve covers a value without quotes; each
    // doubled quote adds one character more.
    std::string literal;
    literal.reserve(value.size() + 2);
    literal += '\'';
    for (char c : value) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    literal += '\'';
    return literal;
}
