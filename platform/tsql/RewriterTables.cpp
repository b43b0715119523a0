// Tables in statements: temporary tables (#name, in the session's pg_temp), INSERT without
// INTO and into an identity column, SELECT … INTO, UPDATE and DELETE with a FROM list of
// their own, and IDENTITYCOL.
#include "Rewriter_p.h"

#include <text/CaseRules.h>

#include <algorithm>

namespace tsql {

using detail::FromItem;
using detail::Join;
using detail::NoToken;
using detail::Word;

namespace detail {

void SplitServerName(std::string_view name, std::string_view& schema, std::string_view& table)
{
    bool quoted = false;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '"')
            quoted = !quoted;
        else if (name[i] == '.' && !quoted)
            dot = i;
    }
    schema = dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
    table = dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool SameServerName(std::string_view left, std::string_view right)
{
    std::string_view leftSchema, leftTable, rightSchema, rightTable;
    SplitServerName(left, leftSchema, leftTable);
    SplitServerName(right, rightSchema, rightTable);
    return leftTable == rightTable
           && (leftSchema.empty() || rightSchema.empty() || leftSchema == rightSchema);
}

}

namespace {

// Words of a FROM list that no alias can be.
constexpr std::string_view JoinWords[] = {"apply", "cross",   "full",    "inner",      "left",
                                          "natural", "outer", "pivot",   "right",
                                          "tablesample", "unpivot"};

}

bool Rewriter::Impl::SameTable(std::string_view serverName, std::size_t from,
                               std::size_t to) const
{
    std::string name;
    RenderTableName(from, to, name);
    return detail::SameServerName(serverName, name);
}

// #name, [#name], dbo.#name, tempdb..#name: the session's temporary table, which lives in
// pg_temp whatever database or schema the text names; ##name is refused.
void Rewriter::Impl::HandleTemporaryName(std::size_t s)
{
    if (IsGlobalTemporary(s)) {
        std::string message = "the global temporary table ";
        detail::AppendNameValue(Text(s), Kind(s), message);
        message += " is not available on PostgreSQL, where a temporary table is the "
                   "session's own: use a #name, or a table of the database";
        Refuse(message);
        return;
    }
    if (!IsTemporary(s))
        return;
    std::size_t qualifier = s;
    while (qualifier >= 2 && IsPunctuation(qualifier - 1, ".")) {
        if (detail::IsNameToken(Kind(qualifier - 2)))
            qualifier -= 2;
        else if (qualifier >= 3 && IsPunctuation(qualifier - 2, ".")
                 && detail::IsNameToken(Kind(qualifier - 3)))
            qualifier -= 3;
        else
            break;
    }
    if (qualifier < s)
        Drop(qualifier, s - 1, false);
}

// INSERT [INTO] t …: PostgreSQL needs the INTO. While SET IDENTITY_INSERT is on for the
// table, the insert may give its identity column a value, which moves the table's identity
// past it as the row lands. SCOPE_IDENTITY() in its own values is the insert's before it.
void Rewriter::Impl::HandleInsert(StatementRange& statement)
{
    const std::size_t insert = statement.verb;
    std::size_t name = insert + 1;
    if (Is(name, Word::Into))
        ++name;
    else if (name <= statement.last && IsPlainName(name))
        Before(name, "INTO ");
    if (name > statement.last || !IsPlainName(name))
        return;
    const std::size_t nameEnd = TableNameEnd(name);
    std::size_t columns = NoToken;
    std::size_t source = nameEnd + 1;
    if (IsPunctuation(source, "(") && match[source] >= 0
        && !Is(source + 1, Word::Select) && !Is(source + 1, Word::With)) {
        columns = source;
        source = static_cast<std::size_t>(match[source]) + 1;
    }
    if (source > statement.last
        || !(Is(source, Word::Values) || Is(source, Word::Select) || Is(source, Word::With)
             || Is(source, Word::Exec) || Is(source, Word::Execute)
             || IsKeyword(source, "default") || IsPunctuation(source, "(")))
        return;
    if (!insertTable.empty())
        ReadScopeIdentityBefore(statement, name, nameEnd, source);
    if (identityInsert.empty() || !SameTable(identityInsert, name, nameEnd))
        return;
    Before(source, "OVERRIDING SYSTEM VALUE ");
    GiveIdentityPast(statement, columns, source);
}

// Only where the order of markers in the output is the order of the tokens (nothing moved)
// and where a marker may stand: statements of their own, not a DO block's, in a text without
// markers of the caller's, whose numbers the new ones would shift.
void Rewriter::Impl::BindBinaryLiterals()
{
    // The driver has the server describe a statement's parameters, in one message of four
    // bytes a parameter that its client library takes up to 30,000 bytes long: a statement
    // of more markers loses the connection. Literals past that many stay in the text.
    constexpr std::size_t MostMarkers = (30000 - 6) / 4;
    if (!moves.empty() || inDoBody || textNesting > 0)
        return;
    for (const std::size_t t : sig)
        if (tokens[t].kind == TokenKind::Parameter)
            return;
    std::size_t markers = 0;
    std::uint32_t bytesMarker = 0;
    for (const StatementRange& statement : statements) {
        if (statement.syntax || statement.dropped || statement.rewritten || statement.batch >= 0
            || statement.kind != Word::Insert || words[statement.verb] != Word::Insert)
            continue;
        std::size_t values = statement.verb + 1;
        while (values <= statement.last
               && !(Is(values, Word::Values) && depth[values] == depth[statement.verb]))
            ++values;
        if (values > statement.last || markers == MostMarkers)
            continue;
        const std::size_t before = result->binaryLiterals.size();
        if (BindInsertRows(statement, values, MostMarkers - markers)) {
            markers += result->binaryLiterals.size() - before;
            continue;
        }
        for (std::size_t s = values + 1; s <= statement.last && markers < MostMarkers; ++s) {
            const Token& token = tokens[sig[s]];
            detail::Edit& e = edits[sig[s]];
            if (token.kind != TokenKind::HexNumber || token.length % 2 != 0 || e.replaced
                || e.moved || e.anchor)
                continue;
            if (bytesMarker == 0)
                bytesMarker = Store("?::bytea") + 1;
            e.replaced = true;
            e.replace = bytesMarker - 1;
            e.replaceLength = 8;
            result->binaryLiterals.push_back({token.begin + 2, token.length - 2});
            ++markers;
        }
    }
}

namespace {

void AppendJsonString(std::string_view value, std::string& out)
{
    constexpr char Digits[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(value, plain, i - plain);
        plain = i + 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += "\\u00";
            out += Digits[c >> 4];
            out += Digits[c & 15];
        }
    }
    out.append(value, plain, std::string_view::npos);
    out += '"';
}

}

// INSERT INTO #t (columns) VALUES of many rows of literals alone: the server parses and
// plans every row of a VALUES list, which for thousands of rows costs more than storing
// them. The rows' values but their 0x literals go in one JSON text, bound, that the server
// turns into rows of the table by column name, each value through its column type's input
// as the literal's would go; the 0x literals stay markers, bound as bytes, in an array for
// each column of them that the rows take by their number. Taken only where this gives every
// row what the literals give: strings, whole numbers without leading zeros and NULL, and a
// column of 0x literals (of an even number of digits) holding nothing but them and NULL.
bool Rewriter::Impl::BindInsertRows(const StatementRange& statement, std::size_t values,
                                    std::size_t markersLeft)
{
    constexpr std::size_t FewestRows = 2;
    std::size_t name = statement.verb + 1;
    if (Is(name, Word::Into))
        ++name;
    if (name > statement.last || !IsPlainName(name))
        return false;
    const std::size_t nameEnd = TableNameEnd(name);
    const std::size_t open = nameEnd + 1;
    if (!IsTemporary(nameEnd) || !IsPunctuation(open, "(") || match[open] < 0
        || static_cast<std::size_t>(match[open]) + 1 != values || (values - 1 - open) % 2 != 0)
        return false;
    std::vector<std::string> keys;
    for (std::size_t s = open + 1; s < values - 1; s += 2) {
        if (!IsPlainName(s) || (s + 1 < values - 1 && !IsPunctuation(s + 1, ",")))
            return false;
        keys.push_back(FoldedName(s));
    }
    if (keys.empty())
        return false;
    // Per column, the 0x literal of each row (NoToken for NULL), when the column has one.
    std::vector<std::vector<std::size_t>> bytes(keys.size());
    std::vector<std::uint8_t> hasOther(keys.size());
    std::size_t byteMarkers = 0;
    std::string rows = "[";
    std::size_t count = 0;
    std::size_t s = values + 1;
    std::size_t lastRow = NoToken;
    for (;;) {
        if (!IsPunctuation(s, "(") || match[s] < 0)
            return false;
        const std::size_t close = static_cast<std::size_t>(match[s]);
        rows += count == 0 ? "{" : ",{";
        bool first = true;
        std::size_t t = s + 1;
        for (std::size_t column = 0; column < keys.size(); ++column, ++t) {
            if (column > 0) {
                if (t >= close || !IsPunctuation(t, ","))
                    return false;
                ++t;
            }
            if (t >= close)
                return false;
            const TokenKind kind = Kind(t);
            const bool isNull = IsKeyword(t, "null");
            if (kind == TokenKind::HexNumber) {
                if (Text(t).size() % 2 != 0 || hasOther[column])
                    return false;
                bytes[column].resize(count, NoToken);
                bytes[column].push_back(t);
                ++byteMarkers;
                continue;
            }
            if (!bytes[column].empty()) {
                if (!isNull)
                    return false;
                continue;
            }
            hasOther[column] = hasOther[column] || !isNull;
            if (!first)
                rows += ',';
            first = false;
            AppendJsonString(keys[column], rows);
            rows += ':';
            if (kind == TokenKind::String || kind == TokenKind::NString) {
                scratch.clear();
                detail::AppendStringValue(Text(t), scratch);
                AppendJsonString(scratch, rows);
            } else if (isNull) {
                rows += "null";
            } else {
                const bool negative = IsPunctuation(t, "-");
                if (negative) {
                    rows += '-';
                    ++t;
                }
                if (t >= close || Kind(t) != TokenKind::Number)
                    return false;
                const std::string_view digits = Text(t);
                // "-0" would reach a text column as written, where the literal gives "0".
                if (!std::all_of(digits.begin(), digits.end(),
                                 [](char c) { return c >= '0' && c <= '9'; })
                    || (digits.size() > 1 && digits[0] == '0') || (negative && digits == "0"))
                    return false;
                rows += digits;
            }
        }
        if (t != close)
            return false;
        rows += '}';
        ++count;
        lastRow = close;
        s = close + 1;
        if (s > statement.last || (s == statement.last && IsPunctuation(s, ";")))
            break;
        if (!IsPunctuation(s, ","))
            return false;
        ++s;
    }
    rows += ']';
    if (count < FewestRows || byteMarkers + 1 > markersLeft)
        return false;
    // Nothing else rewrote the rows.
    for (std::size_t t = sig[values]; t <= sig[lastRow]; ++t) {
        const detail::Edit& e = edits[t];
        if (e.beforeLength || e.afterLength || e.tailLength || e.replaced || e.moved
            || e.anchor)
            return false;
    }
    // The rows come in their order: the arrays are one row, computed once, beside them.
    std::string select = "SELECT ";
    std::string arrays;
    for (std::size_t column = 0, c = open + 1; column < keys.size(); ++column, c += 2) {
        if (column > 0)
            select += ", ";
        if (bytes[column].empty()) {
            select += "quor_rows.";
            RenderName(c, select);
            continue;
        }
        const std::string label = "b" + std::to_string(column);
        select += "quor_bytes." + label + "[quor_rows.ordinality]";
        arrays += arrays.empty() ? "(SELECT ARRAY[" : ", ARRAY[";
        bytes[column].resize(count, NoToken);
        for (std::size_t row = 0; row < count; ++row) {
            if (row > 0)
                arrays += ',';
            const std::size_t literal = bytes[column][row];
            if (literal == NoToken) {
                arrays += "NULL";
                continue;
            }
            arrays += "?::bytea";
            const Token& token = tokens[sig[literal]];
            result->binaryLiterals.push_back({token.begin + 2, token.length - 2});
        }
        arrays += "]::bytea[] AS " + label;
    }
    select += " FROM ";
    if (!arrays.empty())
        select += arrays + " OFFSET 0) quor_bytes, ";
    select += "json_populate_recordset(NULL::";
    RenderTableName(name, nameEnd, select);
    select += ", ?::json) WITH ORDINALITY quor_rows";
    Replace(values, select);
    for (std::size_t t = sig[values] + 1; t <= sig[lastRow]; ++t)
        DropToken(t);
    result->binaryLiterals.push_back({0, 0, static_cast<std::int32_t>(result->rowSets.size())});
    result->rowSets.push_back(std::move(rows));
    return true;
}

namespace {

constexpr std::string_view ScopeFrom = "tsql.scope_identity(";
constexpr std::string_view ScopeAlias = ") AS quor_scope (value)";

}

// The server numbers the new row before it reads the row's values, so SCOPE_IDENTITY() of
// the insert's own table, read there, would be the new row's. Read once from a function in
// FROM, it is the one before: VALUES of one row become a SELECT from it, and a SELECT joins
// it first. Other sources (rows of several VALUES, set operations) keep the call.
void Rewriter::Impl::ReadScopeIdentityBefore(StatementRange& statement, std::size_t name,
                                              std::size_t nameEnd, std::size_t source)
{
    std::size_t found = NoToken;
    for (std::size_t s = source; s + 2 <= statement.last && found == NoToken; ++s)
        if (Is(s, Word::ScopeIdentity) && IsPunctuation(s + 1, "(") && IsPunctuation(s + 2, ")"))
            found = s;
    if (found == NoToken || !SameTable(insertTable, name, nameEnd))
        return;
    std::string from(ScopeFrom);
    detail::AppendQuotedString(insertTable, from);
    from += ScopeAlias;
    const std::size_t last =
        IsPunctuation(statement.last, ";") ? statement.last - 1 : statement.last;
    if (Is(source, Word::Values)) {
        const std::size_t open = source + 1;
        if (!IsPunctuation(open, "(") || match[open] < 0
            || static_cast<std::size_t>(match[open]) != last)
            return;
        Replace(source, "SELECT");
        DropToken(sig[open]);
        DropToken(sig[last]);
        After(last, " FROM " + from);
    } else if (Is(source, Word::Select)) {
        const std::size_t end = QueryEnd(source, statement);
        if (Is(end + 1, Word::Union) || Is(end + 1, Word::Except) || Is(end + 1, Word::Intersect))
            return;
        std::size_t fromWord = NoToken;
        for (std::size_t f = source + 1; f <= end && fromWord == NoToken; ++f)
            if (depth[f] == depth[source] && Is(f, Word::From))
                fromWord = f;
        if (fromWord != NoToken) {
            After(fromWord, " " + from + " CROSS JOIN");
        } else {
            const std::size_t list = ClauseEnd(source, statement,
                                               {Word::Where, Word::Group, Word::Having,
                                                Word::Order, Word::Option, Word::For});
            After(list, " FROM " + from);
        }
    } else {
        return;
    }
    for (std::size_t s = source; s + 2 <= statement.last; ++s)
        if (Is(s, Word::ScopeIdentity) && IsPunctuation(s + 1, "(")
            && IsPunctuation(s + 2, ")")) {
            Replace(s, "quor_scope.value");
            Drop(s + 1, s + 2, false);
        }
}

// The position of the identity column in the insert's column list; NoToken without a list,
// a catalog, or the column in it.
std::size_t Rewriter::Impl::IdentityPosition(std::size_t columns)
{
    if (columns == NoToken || !context.catalog)
        return NoToken;
    if (identityColumnTable != identityInsert) {
        identityColumn = context.catalog->IdentityColumn(identityInsert);
        identityColumnTable = identityInsert;
    }
    if (identityColumn.empty())
        return NoToken;
    const std::size_t close = static_cast<std::size_t>(match[columns]);
    std::size_t position = 0;
    for (std::size_t s = columns + 1; s < close; ++s) {
        if (depth[s] != depth[columns] + 1)
            continue;
        if (IsPunctuation(s, ","))
            ++position;
        else if (detail::IsNameToken(Kind(s)) && FoldedName(s) == identityColumn)
            return position;
    }
    return NoToken;
}

// Wraps the identity's value of each row in tsql.identity_past: in every row of VALUES, or
// in the select list of a SELECT without set operations or "*". Another source (EXEC, a
// row without the column list) has the identity moved after the statement instead.
void Rewriter::Impl::GiveIdentityPast(StatementRange& statement, std::size_t columns,
                                      std::size_t source)
{
    std::string call = "tsql.identity_past(";
    detail::AppendQuotedString(identityInsert, call);
    call += ", ";
    // The value from `from` to `to`, item `position` of a list split at commas at `level`.
    auto wrap = [&](std::size_t from, std::size_t to, std::uint16_t level, std::size_t position) {
        std::size_t item = 0, first = from;
        for (std::size_t s = from; s <= to + 1; ++s) {
            if (s <= to && !(depth[s] == level && IsPunctuation(s, ",")))
                continue;
            if (item++ == position && first < s) {
                if (first + 1 == s && IsKeyword(first, "default"))
                    return true;
                Before(first, call);
                After(s - 1, ")");
                return true;
            }
            first = s + 1;
        }
        return false;
    };
    const std::size_t position = IdentityPosition(columns);
    bool wrapped = false;
    if (position != NoToken && Is(source, Word::Values)) {
        wrapped = true;
        for (std::size_t row = source + 1; IsPunctuation(row, "(") && match[row] > 0;) {
            const auto close = static_cast<std::size_t>(match[row]);
            wrapped = wrapped && wrap(row + 1, close - 1, depth[row] + 1, position);
            if (!IsPunctuation(close + 1, ","))
                break;
            row = close + 2;
        }
    } else if (position != NoToken && Is(source, Word::Select)) {
        const std::size_t end = QueryEnd(source, statement);
        std::size_t list = source + 1;
        if (Is(list, Word::Distinct) || Is(list, Word::All))
            ++list;
        const bool plain = !Is(list, Word::Top) && !Is(end + 1, Word::Union)
                           && !Is(end + 1, Word::Except) && !Is(end + 1, Word::Intersect);
        const std::size_t listEnd = ClauseEnd(list, statement,
                                              {Word::From, Word::Into, Word::Where, Word::Group,
                                               Word::Having, Word::Order, Word::Option,
                                               Word::For});
        bool star = false;
        for (std::size_t s = list; s <= listEnd; ++s)
            star = star || (depth[s] == depth[source] && IsPunctuation(s, "*")
                            && (s == list || IsPunctuation(s - 1, ",") || IsPunctuation(s - 1, ".")));
        if (plain && !star) {
            // The value without its alias: name = value, value [AS] alias.
            std::size_t item = 0, first = list;
            for (std::size_t s = list; s <= listEnd + 1 && !wrapped; ++s) {
                if (s <= listEnd && !(depth[s] == depth[source] && IsPunctuation(s, ",")))
                    continue;
                if (item++ == position) {
                    std::size_t a = first, b = s - 1;
                    if (a + 2 <= b && IsPlainName(a) && IsPunctuation(a + 1, "="))
                        a += 2;
                    else if (b > a && Is(b - 1, Word::As))
                        b -= 2;
                    else if (b > a && IsPlainName(b) && IsPrimaryEnd(b - 1)
                             && !IsPunctuation(b - 1, "."))
                        --b;
                    wrapped = a <= b && wrap(a, b, depth[source], 0);
                }
                first = s + 1;
            }
        }
    }
    if (!wrapped) {
        std::string argument;
        detail::AppendQuotedString(identityInsert, argument);
        CallAfter(statement, "reseed_identity", argument);
    }
}

// SELECT … INTO t FROM …: CREATE TABLE t AS SELECT … FROM …, which also holds in a DO block
// (where SELECT INTO would fill variables); INTO #t makes a temporary table.
void Rewriter::Impl::HandleSelectInto(StatementRange& statement)
{
    const std::uint16_t level = depth[statement.first];
    std::size_t into = NoToken;
    for (std::size_t s = statement.first + 1; s <= statement.last; ++s) {
        if (depth[s] != level)
            continue;
        if (Is(s, Word::Into)) {
            into = s;
            break;
        }
        if (Is(s, Word::From) || Is(s, Word::Where) || Is(s, Word::Union) || IsPunctuation(s, ";"))
            return;
    }
    if (into == NoToken || into + 1 > statement.last || !detail::IsNameToken(Kind(into + 1)))
        return;
    const std::size_t nameTo = TableNameEnd(into + 1);
    std::string create = IsTemporary(nameTo) ? "CREATE TEMP TABLE " : "CREATE TABLE ";
    RenderTableName(into + 1, nameTo, create);
    create += " AS ";
    Before(statement.first, create);
    Drop(into, nameTo, true);
    statement.selectInto = true;
}

namespace {

bool IsOuterJoin(Join join)
{
    return join == Join::Outer || join == Join::Other;
}

}

// The items of the FROM list from `first` to `last`: tables, derived tables and functions,
// with aliases and hints, joined by commas and JOINs. False for a list of another form
// (a parenthesised join, a join without ON).
bool Rewriter::Impl::ParseFrom(std::size_t first, std::size_t last)
{
    fromItems.clear();
    const std::uint16_t level = depth[first];
    auto isJoinWord = [&](std::size_t s) {
        return Is(s, Word::Join)
               || std::any_of(std::begin(JoinWords), std::end(JoinWords),
                              [&](std::string_view w) { return IsKeyword(s, w); });
    };
    std::size_t s = first;
    std::size_t chain = 0;
    Join join = Join::First;
    std::size_t joinFrom = NoToken, joinTo = NoToken;
    for (;;) {
        if (s > last)
            return false;
        FromItem item;
        item.first = s;
        item.join = join;
        item.joinFrom = joinFrom;
        item.joinTo = joinTo;
        item.chain = chain;
        if (IsPunctuation(s, "(")) {
            if (match[s] < 0 || !(Is(s + 1, Word::Select) || Is(s + 1, Word::With)))
                return false;
            s = static_cast<std::size_t>(match[s]) + 1;
        } else if (IsPlainName(s)) {
            const std::size_t end = TableNameEnd(s);
            if (IsPunctuation(end + 1, "(")) {
                if (match[end + 1] < 0)
                    return false;
                s = static_cast<std::size_t>(match[end + 1]) + 1;
            } else {
                item.nameFrom = s;
                item.nameTo = end;
                s = end + 1;
            }
        } else {
            return false;
        }
        if (s <= last && Is(s, Word::As)) {
            if (s + 1 > last || !detail::IsNameToken(Kind(s + 1)))
                return false;
            item.alias = s + 1;
            s += 2;
        } else if (s <= last && IsPlainName(s) && !isJoinWord(s)) {
            item.alias = s++;
        }
        if (s <= last && item.nameFrom == NoToken && IsPunctuation(s, "(") && match[s] >= 0)
            s = static_cast<std::size_t>(match[s]) + 1;  // a derived table's column names
        if (s <= last && Is(s, Word::With) && IsPunctuation(s + 1, "(") && match[s + 1] >= 0)
            s = static_cast<std::size_t>(match[s + 1]) + 1;  // table hints
        item.last = s - 1;
        if (join == Join::Inner || join == Join::Outer) {
            if (!Is(s, Word::On) || s + 1 > last)
                return false;
            item.onFrom = ++s;
            for (; s <= last; ++s)
                if (depth[s] == level && (IsPunctuation(s, ",") || isJoinWord(s)))
                    break;
            item.onTo = s - 1;
        }
        fromItems.push_back(item);
        if (s > last)
            return true;
        if (depth[s] != level)
            return false;
        if (IsPunctuation(s, ",")) {
            join = Join::Comma;
            joinFrom = joinTo = s++;
            ++chain;
            continue;
        }
        joinFrom = s;
        if (Is(s, Word::Join)) {
            join = Join::Inner;
        } else if (IsKeyword(s, "inner") && Is(s + 1, Word::Join)) {
            join = Join::Inner;
            ++s;
        } else if (IsKeyword(s, "cross") && Is(s + 1, Word::Join)) {
            join = Join::Cross;
            ++s;
        } else if (IsKeyword(s, "left") || IsKeyword(s, "right") || IsKeyword(s, "full")) {
            join = Join::Outer;
            if (IsKeyword(s + 1, "outer"))
                ++s;
            if (!Is(s + 1, Word::Join))
                return false;
            ++s;
        } else if ((IsKeyword(s, "cross") || IsKeyword(s, "outer")) && IsKeyword(s + 1, "apply")) {
            join = Join::Other;
            ++s;
        } else {
            return false;
        }
        joinTo = s++;
    }
}

// UPDATE t SET … FROM … / DELETE [FROM] t FROM …: where the target (by its table's name,
// or by an alias the FROM list gives) is an item of the FROM list, T-SQL changes that item's
// rows; PostgreSQL would join the target to the item as a second table and change every row
// of the target. So the item leaves the list and its alias goes to the target; the inner
// joins of its chain become commas and their ON conditions join the WHERE. A target that
// the list does not hold means the same on both servers.
bool Rewriter::Impl::BindTarget(std::size_t targetFrom, std::size_t targetTo,
                                std::size_t fromWord, std::size_t fromLast, std::size_t where,
                                std::size_t whereLast, bool isDelete)
{
    const std::string_view what = isDelete ? "DELETE … FROM" : "UPDATE … FROM";
    auto refuse = [&](std::string_view reason) {
        std::string message(what);
        message += ' ';
        message.append(reason);
        Refuse(message);
        return false;
    };
    const std::string targetName = FoldedName(targetTo);
    const bool targetQualified = targetTo > targetFrom;
    std::string target;
    RenderTableName(targetFrom, targetTo, target);
    if (fromWord + 1 > fromLast || !ParseFrom(fromWord + 1, fromLast)) {
        for (std::size_t s = fromWord + 1; s <= fromLast; ++s)
            if (detail::IsNameToken(Kind(s)) && FoldedName(s) == targetName)
                return refuse("with a FROM list of this form cannot be rewritten for "
                              "PostgreSQL where it names the target");
        if (isDelete)
            Replace(fromWord, "USING");
        return true;
    }
    std::size_t bound = NoToken;
    bool byAlias = false;
    if (!targetQualified)
        for (std::size_t i = 0; i < fromItems.size(); ++i)
            if (fromItems[i].alias != NoToken && FoldedName(fromItems[i].alias) == targetName) {
                bound = i;
                byAlias = true;
            }
    if (bound == NoToken) {
        // The table's one reference, or of several the one without an alias.
        std::size_t found = 0, unaliased = 0, unaliasedItem = NoToken;
        for (std::size_t i = 0; i < fromItems.size(); ++i)
            if (fromItems[i].nameFrom != NoToken
                && SameTable(target, fromItems[i].nameFrom, fromItems[i].nameTo)) {
                bound = i;
                ++found;
                if (fromItems[i].alias == NoToken) {
                    unaliasedItem = i;
                    ++unaliased;
                }
            }
        if (found > 1) {
            if (unaliased != 1)
                return refuse("whose FROM list holds its target table more than once cannot "
                              "be rewritten for PostgreSQL: name the target by the alias of "
                              "the one to change");
            bound = unaliasedItem;
        }
        if (found == 0) {
            if (isDelete)
                Replace(fromWord, "USING");
            return true;
        }
    }
    const FromItem item = fromItems[bound];
    if (item.nameFrom == NoToken)
        return refuse("whose target is a derived table cannot be rewritten for PostgreSQL");
    std::size_t chainFirst = bound;
    while (chainFirst > 0 && fromItems[chainFirst - 1].chain == item.chain)
        --chainFirst;
    std::size_t chainEnd = bound + 1;
    while (chainEnd < fromItems.size() && fromItems[chainEnd].chain == item.chain)
        ++chainEnd;
    for (std::size_t i = chainFirst; i < chainEnd; ++i)
        if (IsOuterJoin(fromItems[i].join))
            return refuse("whose target takes part in an outer join cannot be rewritten for "
                          "PostgreSQL");
    // The ON conditions move to the WHERE, behind the FROM list: a parameter marker between
    // would change places with theirs.
    const std::size_t destination = where != NoToken ? where : fromLast;
    bool movedMarker = false;
    for (std::size_t i = chainFirst; i < chainEnd; ++i)
        if (fromItems[i].onFrom != NoToken)
            for (std::size_t s = fromItems[i].onFrom; s <= fromItems[i].onTo; ++s)
                movedMarker = movedMarker || Kind(s) == TokenKind::Parameter;
    if (movedMarker) {
        const std::size_t firstMoved = fromItems[chainFirst + 1].onFrom;  // the first ON
        for (std::size_t s = firstMoved; s <= destination; ++s) {
            bool inCondition = false;
            for (std::size_t i = chainFirst; i < chainEnd; ++i)
                inCondition = inCondition
                              || (fromItems[i].onFrom != NoToken && s >= fromItems[i].onFrom
                                  && s <= fromItems[i].onTo);
            if (!inCondition && Kind(s) == TokenKind::Parameter)
                return refuse("cannot be rewritten for PostgreSQL without changing the order "
                              "of its parameter markers");
        }
    }

    for (std::size_t i = chainFirst + 1; i < chainEnd; ++i) {
        const FromItem& joined = fromItems[i];
        Replace(joined.joinFrom, ",");
        if (joined.joinTo > joined.joinFrom)
            Drop(joined.joinFrom + 1, joined.joinTo, false);
        if (joined.onFrom != NoToken)
            DropToken(sig[joined.onFrom - 1]);
    }
    // The item leaves the list with the separator before it, or after it when it is first.
    if (bound > 0) {
        Drop(item.joinFrom, item.last, false);
        if (isDelete)
            Replace(fromWord, "USING");
    } else if (fromItems.size() > 1) {
        Drop(item.first, fromItems[1].joinTo, true);
        if (isDelete)
            Replace(fromWord, "USING");
    } else {
        Drop(fromWord, item.last, true);
    }
    if (item.alias != NoToken) {
        std::string alias = " AS ";
        RenderName(item.alias, alias);
        if (byAlias) {
            std::string table;
            RenderTableName(item.nameFrom, item.nameTo, table);
            Replace(targetFrom, table + alias);
        } else {
            After(targetTo, alias);
        }
    }
    bool conditions = false;
    for (std::size_t i = chainFirst; i < chainEnd; ++i)
        conditions = conditions || fromItems[i].onFrom != NoToken;
    if (!conditions)
        return true;
    if (where != NoToken) {
        for (std::size_t i = chainFirst; i < chainEnd; ++i)
            if (fromItems[i].onFrom != NoToken)
                MoveAfter(where, fromItems[i].onFrom, fromItems[i].onTo, " (", ") AND");
        Tail(where, " (");
        Tail(whereLast, ")");
        return true;
    }
    // Without a WHERE the conditions follow what is left of the FROM list.
    auto inCondition = [&](std::size_t s) {
        for (std::size_t i = chainFirst; i < chainEnd; ++i)
            if (fromItems[i].onFrom != NoToken && s >= fromItems[i].onFrom
                && s <= fromItems[i].onTo)
                return true;
        return false;
    };
    std::size_t anchor = fromLast;
    while (anchor > targetFrom && (IsRemoved(anchor) || inCondition(anchor)))
        --anchor;
    bool firstCondition = true;
    for (std::size_t i = chainFirst; i < chainEnd; ++i)
        if (fromItems[i].onFrom != NoToken) {
            MoveAfter(anchor, fromItems[i].onFrom, fromItems[i].onTo,
                      firstCondition ? " WHERE (" : " AND (", ")");
            firstCondition = false;
        }
    return true;
}

void Rewriter::Impl::HandleUpdate(StatementRange& statement)
{
    const std::size_t update = statement.verb;
    const std::size_t target = update + 1;
    if (target > statement.last || !IsPlainName(target))
        return;
    const std::size_t targetTo = TableNameEnd(target);
    const std::uint16_t level = depth[update];
    std::size_t set = NoToken, from = NoToken, where = NoToken;
    for (std::size_t s = targetTo + 1; s <= statement.last; ++s) {
        if (depth[s] != level)
            continue;
        if (set == NoToken) {
            if (Is(s, Word::Set))
                set = s;
        } else if (Is(s, Word::From) && from == NoToken && where == NoToken) {
            from = s;
        } else if (Is(s, Word::Where)) {
            where = s;
            break;
        } else if (Is(s, Word::Option)) {
            break;
        }
    }
    if (set == NoToken)
        return;
    // SET t.column = …: PostgreSQL names the target's columns without a table.
    const std::size_t listLast = (from != NoToken ? from : where != NoToken ? where
                                                                            : statement.last + 1)
                                 - 1;
    bool itemStart = true;
    for (std::size_t s = set + 1; s <= listLast; ++s) {
        if (depth[s] == level && IsPunctuation(s, ",")) {
            itemStart = true;
            continue;
        }
        if (!itemStart)
            continue;
        itemStart = false;
        if (!IsPlainName(s))
            continue;
        const std::size_t nameEnd = NameEnd(s);
        if (nameEnd > s && IsPunctuation(nameEnd + 1, "="))
            Drop(s, nameEnd - 1, false);
    }
    if (from == NoToken)
        return;
    const std::size_t fromLast = ClauseEnd(from, statement, {Word::Where, Word::Option});
    const std::size_t whereLast =
        where == NoToken ? NoToken : ClauseEnd(where, statement, {Word::Option});
    BindTarget(target, targetTo, from, fromLast, where, whereLast, false);
}

void Rewriter::Impl::HandleDelete(StatementRange& statement)
{
    const std::size_t del = statement.verb;
    std::size_t target = del + 1;
    const bool hasFrom = Is(target, Word::From);
    if (hasFrom)
        ++target;
    if (target > statement.last || !IsPlainName(target))
        return;
    if (!hasFrom)
        Before(target, "FROM ");
    const std::size_t targetTo = TableNameEnd(target);
    const std::size_t from = targetTo + 1;
    if (!Is(from, Word::From) || depth[from] != depth[del])
        return;
    const std::size_t fromLast = ClauseEnd(from, statement, {Word::Where, Word::Option});
    const std::size_t where = Is(fromLast + 1, Word::Where) ? fromLast + 1 : NoToken;
    const std::size_t whereLast =
        where == NoToken ? NoToken : ClauseEnd(where, statement, {Word::Option});
    BindTarget(target, targetTo, from, fromLast, where, whereLast, true);
}

// IDENTITYCOL names the identity column of its query's table (or of the one its qualifier
// names), which the connection's catalog knows.
void Rewriter::Impl::HandleIdentityCol(std::size_t s, const StatementRange& statement)
{
    const std::size_t qualifier =
        s >= 2 && IsPunctuation(s - 1, ".") && detail::IsNameToken(Kind(s - 2)) ? s - 2
                                                                                : NoToken;
    const std::string qualifierName = qualifier == NoToken ? std::string() : FoldedName(qualifier);
    std::size_t tableFrom = NoToken, tableTo = NoToken;
    auto pick = [&]() {
        for (const FromItem& item : fromItems) {
            if (item.nameFrom == NoToken)
                continue;
            if (qualifier == NoToken ? fromItems.size() == 1
                                     : (item.alias != NoToken
                                            ? FoldedName(item.alias) == qualifierName
                                            : FoldedName(item.nameTo) == qualifierName)) {
                tableFrom = item.nameFrom;
                tableTo = item.nameTo;
                return;
            }
        }
    };
    std::size_t select = NoToken;
    for (std::size_t q = s; q-- > statement.first;)
        if (Is(q, Word::Select) && depth[q] <= depth[s] && QueryEnd(q, statement) >= s) {
            select = q;
            break;
        }
    if (select != NoToken) {
        const std::size_t end = QueryEnd(select, statement);
        for (std::size_t f = select + 1; f <= end; ++f)
            if (depth[f] == depth[select] && Is(f, Word::From)) {
                const std::size_t last = ClauseEnd(
                    f, statement, {Word::Where, Word::Group, Word::Having, Word::Order,
                                   Word::Union, Word::Except, Word::Intersect, Word::Option,
                                   Word::For});
                if (f < last && ParseFrom(f + 1, last))
                    pick();
                break;
            }
    } else if (Is(statement.verb, Word::Update) || Is(statement.verb, Word::Delete)) {
        std::size_t target = statement.verb + 1;
        if (Is(target, Word::From))
            ++target;
        if (target <= statement.last && IsPlainName(target)) {
            const std::size_t targetTo = TableNameEnd(target);
            if (qualifier == NoToken || FoldedName(targetTo) == qualifierName) {
                tableFrom = target;
                tableTo = targetTo;
            }
        }
    }
    if (tableFrom == NoToken) {
        Refuse("IDENTITYCOL cannot be rewritten for PostgreSQL where its table is not one "
               "table of the query or named by its qualifier");
        return;
    }
    std::string table;
    RenderTableName(tableFrom, tableTo, table);
    if (!context.catalog) {
        Refuse("IDENTITYCOL cannot be rewritten for PostgreSQL without the connection's "
               "catalog");
        return;
    }
    const std::string column = context.catalog->IdentityColumn(table);
    if (column.empty()) {
        std::string message = "IDENTITYCOL: the table ";
        message += table;
        message += " has no identity column";
        Refuse(message);
        return;
    }
    std::string name;
    detail::AppendServerIdentifier(column, name);
    Replace(s, name);
}

}
