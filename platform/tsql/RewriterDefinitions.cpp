// Table and index definitions: T-SQL column types and identity columns, text columns in the
// case-insensitive collation, the clauses of SQL Server's storage (CLUSTERED, ON a file
// group, index options but the fill factor), WITH NOCHECK, a named default added FOR a
// column, a column's FOREIGN KEY REFERENCES and the trigger of bit columns. Trigger
// definitions, whose bodies are T-SQL, and full-text catalogs and indexes are refused.
#include "Rewriter_p.h"

#include <text/CaseRules.h>

namespace tsql {

using detail::NoToken;
using detail::Word;

void Rewriter::Impl::HandleDefinition(StatementRange& statement)
{
    const bool create = Is(statement.first, Word::Create);
    std::size_t object = statement.first + 1;
    if (create && IsKeyword(object, "or") && Is(object + 1, Word::Alter))
        object += 2;
    while (IsKeyword(object, "unique") || IsKeyword(object, "clustered")
           || IsKeyword(object, "nonclustered"))
        ++object;
    if (IsKeyword(object, "fulltext")) {
        RefuseFullText(statement);
        return;
    }
    if (IsKeyword(object, "trigger")) {
        Refuse(create ? "CREATE TRIGGER cannot run on PostgreSQL: a trigger's body is T-SQL, "
                        "which its code must give as a PostgreSQL text"
                      : "ALTER TRIGGER cannot run on PostgreSQL: a trigger's body is T-SQL, "
                        "which its code must give as a PostgreSQL text");
        return;
    }
    if (IsKeyword(object, "index")) {
        HandleClauses(statement.first, statement.last);
        return;
    }
    if (create && IsKeyword(object, "type") && object + 1 <= statement.last
        && detail::IsNameToken(Kind(object + 1))) {
        HandleCreateType(object, statement.last);
        return;
    }
    if (!IsKeyword(object, "table") || object + 1 > statement.last
        || !detail::IsNameToken(Kind(object + 1)))
        return;
    const std::size_t nameTo = TableNameEnd(object + 1);
    definition = &statement;
    definitionTable = object + 1;
    definitionTableEnd = nameTo;
    bitValuesKept = false;
    if (!create) {
        HandleAlterTable(statement, object);
        return;
    }
    if (IsTemporary(nameTo))
        Replace(object, "TEMP TABLE");
    const std::size_t open = nameTo + 1;
    if (IsPunctuation(open, "(") && match[open] > 0)
        HandleColumnList(open, static_cast<std::size_t>(match[open]));
    HandleClauses(statement.first, statement.last);
}

// PostgreSQL has no full-text catalogs or indexes of SQL Server's kind: CREATE, ALTER and
// DROP FULLTEXT are refused here, before the server would refuse them as a syntax error
// (in an IF batch's DO block even when its branch would not run).
void Rewriter::Impl::RefuseFullText(const StatementRange& statement)
{
    std::string message = text::ToUpper(Text(statement.first));
    message += " FULLTEXT cannot run on PostgreSQL, which has no full-text catalogs or indexes";
    Refuse(message);
}

// CREATE TYPE name FROM type [NULL | NOT NULL], an alias type, is PostgreSQL's domain: the
// type in PostgreSQL, a text type in the collation ci as a column's.
void Rewriter::Impl::HandleCreateType(std::size_t object, std::size_t last)
{
    const std::size_t from = NameEnd(object + 1) + 1;
    const std::size_t type = from + 1;
    if (from > last || !Is(from, Word::From) || type > last
        || !detail::IsNameToken(Kind(type)))
        return;
    Replace(object, "DOMAIN");
    Replace(from, "AS");
    ReplaceDefinedType(type, DefinedTypeEnd(type), false);
}

// The last token of a defined type: its name and its "(…)".
std::size_t Rewriter::Impl::DefinedTypeEnd(std::size_t type) const
{
    const std::size_t typeTo = NameEnd(type);
    if (IsPunctuation(typeTo + 1, "(") && match[typeTo + 1] > 0)
        return static_cast<std::size_t>(match[typeTo + 1]);
    return typeTo;
}

// The type of a definition in PostgreSQL, a text type in the collation ci unless `collated`.
void Rewriter::Impl::ReplaceDefinedType(std::size_t type, std::size_t typeTo, bool collated)
{
    bool isText = false;
    std::string translated = TranslateType(type, typeTo, true, &isText);
    if (isText && !collated)
        translated += " COLLATE ci";
    Replace(type, translated);
    if (typeTo > type)
        Drop(type + 1, typeTo, false);
}

// A call of a function of the schema after the definition, its first argument the table.
void Rewriter::Impl::CallAfterDefinition(std::string_view function, std::string_view arguments)
{
    std::string table;
    RenderTableName(definitionTable, definitionTableEnd, table);
    std::string all;
    detail::AppendQuotedString(table, all);
    all += arguments;
    CallAfter(*definition, function, all);
}

// PostgreSQL's defaults have no names: the name of a default is kept for the catalog's
// default constraints by a call after the definition.
void Rewriter::Impl::KeepDefaultName(std::size_t column, std::size_t name)
{
    std::string arguments = ", ";
    detail::AppendQuotedString(FoldedName(column), arguments);
    arguments += ", ";
    std::string written;
    detail::AppendNameValue(Text(name), Kind(name), written);
    detail::AppendQuotedString(written, arguments);
    CallAfterDefinition("name_default", arguments);
}

void Rewriter::Impl::HandleColumnList(std::size_t open, std::size_t close)
{
    const std::uint16_t level = static_cast<std::uint16_t>(depth[open] + 1);
    std::size_t itemStart = open + 1;
    for (std::size_t s = open + 1; s <= close; ++s)
        if (s == close || (depth[s] == level && IsPunctuation(s, ","))) {
            if (itemStart < s)
                HandleColumn(itemStart, s - 1);
            if (!result->error.empty())
                return;
            itemStart = s + 1;
        }
}

namespace {

constexpr std::string_view ConstraintWords[] = {"check", "constraint", "foreign", "index",
                                                "primary", "unique"};

}

// name type [COLLATE c] [IDENTITY [(seed, step)]] …: the type in PostgreSQL, a text type in
// the collation ci unless the column names one, and the identity as PostgreSQL's, refusing
// a value unless SET IDENTITY_INSERT allows it, as SQL Server does.
void Rewriter::Impl::HandleColumn(std::size_t first, std::size_t last)
{
    for (std::string_view word : ConstraintWords)
        if (IsKeyword(first, word))
            return;
    if (!IsPlainName(first) || first + 1 > last)
        return;
    const std::size_t type = first + 1;
    if (Is(type, Word::As)) {
        std::string message = "the computed column ";
        detail::AppendNameValue(Text(first), Kind(first), message);
        message += " cannot be rewritten for PostgreSQL, which needs the type of its value";
        Refuse(message);
        return;
    }
    if (!detail::IsNameToken(Kind(type)))
        return;
    const std::size_t typeTo = DefinedTypeEnd(type);
    const std::uint16_t level = depth[first];
    bool collated = false;
    for (std::size_t s = typeTo + 1; s <= last; ++s)
        collated = collated || (depth[s] == level && Is(s, Word::Collate));
    // A bit column takes 0 and 1 only, by a trigger the schema gives the table once it is
    // defined.
    if (!bitValuesKept && NameEnd(type) == type && FoldedName(type) == "bit") {
        bitValuesKept = true;
        CallAfterDefinition("keep_bit_values", {});
    }
    ReplaceDefinedType(type, typeTo, collated);
    for (std::size_t s = typeTo + 1; s <= last; ++s) {
        if (depth[s] != level)
            continue;
        if (IsKeyword(s, "constraint") && s + 2 <= last && detail::IsNameToken(Kind(s + 1))
            && IsKeyword(s + 2, "default"))
            KeepDefaultName(first, s + 1);
        // A column's own FOREIGN KEY REFERENCES t(c) is PostgreSQL's REFERENCES t(c).
        if (IsKeyword(s, "foreign") && IsKeyword(s + 1, "key") && IsKeyword(s + 2, "references"))
            Drop(s, s + 1, true);
        if (!IsKeyword(s, "identity") || Is(s - 1, Word::As))
            continue;
        std::string identity = "GENERATED ALWAYS AS IDENTITY";
        const std::size_t open = s + 1;
        if (IsPunctuation(open, "(") && match[open] > 0) {
            const std::size_t close = static_cast<std::size_t>(match[open]);
            std::size_t comma = NoToken;
            for (std::size_t p = open + 1; p < close; ++p)
                if (depth[p] == level + 1 && IsPunctuation(p, ","))
                    comma = p;
            if (comma != NoToken && comma > open + 1 && comma + 1 < close) {
                identity += " (START WITH ";
                RenderRange(open + 1, comma - 1, identity);
                identity += " INCREMENT BY ";
                RenderRange(comma + 1, close - 1, identity);
                identity += ')';
            }
            Drop(open, close, false);
        }
        Replace(s, identity);
    }
}

// ALTER TABLE t [WITH [NO]CHECK] ADD item, item …: PostgreSQL wants ADD before each item;
// WITH NOCHECK leaves the rows as they are (NOT VALID); ADD [CONSTRAINT n] DEFAULT x FOR c
// sets the column's default, and the name is kept for the catalog's default constraints.
void Rewriter::Impl::HandleAlterTable(StatementRange& statement, std::size_t tableWord)
{
    const std::size_t nameFrom = tableWord + 1;
    const std::size_t nameTo = TableNameEnd(nameFrom);
    std::size_t s = nameTo + 1;
    bool noCheck = false;
    if (Is(s, Word::With) && (IsKeyword(s + 1, "nocheck") || IsKeyword(s + 1, "check"))) {
        noCheck = IsKeyword(s + 1, "nocheck");
        Drop(s, s + 1, true);
        s += 2;
    }
    if (IsKeyword(s, "add")) {
        std::size_t end = statement.last;
        if (IsPunctuation(end, ";") && end > s)
            --end;
        const std::uint16_t level = depth[s];
        std::size_t itemStart = s + 1;
        std::size_t item = 0;
        for (std::size_t p = s + 1; p <= end + 1; ++p) {
            if (p <= end && !(depth[p] == level && IsPunctuation(p, ",")))
                continue;
            const std::size_t a = itemStart, b = p - 1;
            itemStart = p + 1;
            if (a > b)
                continue;
            std::size_t body = a, name = NoToken;
            if (IsKeyword(a, "constraint") && a + 2 <= b) {
                name = a + 1;
                body = a + 2;
            }
            std::size_t forWord = NoToken;
            if (IsKeyword(body, "default"))
                for (std::size_t f = body + 1; f < b; ++f)
                    if (depth[f] == level && Is(f, Word::For))
                        forWord = f;
            if (forWord != NoToken && forWord + 1 == b && detail::IsNameToken(Kind(b))) {
                std::string alter = "ALTER COLUMN ";
                RenderName(b, alter);
                alter += " SET DEFAULT";
                Replace(a, alter);
                if (body > a)
                    Drop(a + 1, body, false);
                Drop(forWord, b, false);
                if (item == 0)
                    Drop(s, s, true);
                if (name != NoToken)
                    KeepDefaultName(b, name);
            } else {
                if (item > 0)
                    Before(a, "ADD ");
                if (noCheck && (IsKeyword(body, "check") || IsKeyword(body, "foreign")))
                    Tail(b, " NOT VALID");
                else
                    HandleColumn(a, b);
            }
            if (!result->error.empty())
                return;
            ++item;
        }
    }
    HandleClauses(statement.first, statement.last);
}

// What SQL Server's storage adds to a definition: CLUSTERED and NONCLUSTERED, ROWGUIDCOL,
// NOT FOR REPLICATION, ON a file group or partition scheme, TEXTIMAGE_ON, index options
// but FILLFACTOR (which PostgreSQL has), and ASC or DESC in a key's columns.
void Rewriter::Impl::HandleClauses(std::size_t first, std::size_t last)
{
    for (std::size_t s = first; s <= last; ++s) {
        if (IsRemoved(s))
            continue;
        if (IsKeyword(s, "clustered") || IsKeyword(s, "nonclustered")
            || IsKeyword(s, "rowguidcol")) {
            Drop(s, s, true);
        } else if (Is(s, Word::Not) && Is(s + 1, Word::For) && IsKeyword(s + 2, "replication")) {
            Drop(s, s + 2, true);
            s += 2;
        } else if (IsKeyword(s, "textimage_on") || IsKeyword(s, "filestream_on")) {
            if (s + 1 <= last) {
                Drop(s, s + 1, true);
                ++s;
            }
        } else if (Is(s, Word::On) && s > first && s + 1 <= last
                   && detail::IsNameToken(Kind(s + 1)) && !Is(s + 1, Word::Delete)
                   && !Is(s + 1, Word::Update)
                   && (IsPunctuation(s - 1, ")")
                       || (Kind(s - 1) == TokenKind::Number && IsPunctuation(s - 2, "=")))) {
            std::size_t end = s + 1;
            if (IsPunctuation(end + 1, "(") && match[end + 1] > 0)
                end = static_cast<std::size_t>(match[end + 1]);
            Drop(s, end, true);
            s = end;
        } else if (Is(s, Word::With) && IsKeyword(s + 1, "fillfactor")
                   && IsPunctuation(s + 2, "=") && Kind(s + 3) == TokenKind::Number) {
            Replace(s, "WITH (fillfactor = " + std::string(Text(s + 3)) + ")");
            Drop(s + 1, s + 3, false);
            s += 3;
        } else if (Is(s, Word::With) && IsPunctuation(s + 1, "(") && match[s + 1] > 0
                   && detail::IsNameToken(Kind(s + 2)) && IsPunctuation(s + 3, "=")) {
            const std::size_t close = static_cast<std::size_t>(match[s + 1]);
            std::string fillFactor;
            for (std::size_t p = s + 2; p + 2 < close; ++p)
                if (depth[p] == depth[s + 1] + 1 && IsKeyword(p, "fillfactor")
                    && IsPunctuation(p + 1, "=") && Kind(p + 2) == TokenKind::Number)
                    fillFactor = Text(p + 2);
            if (fillFactor.empty()) {
                Drop(s, close, true);
            } else {
                Replace(s, "WITH (fillfactor = " + fillFactor + ")");
                Drop(s + 1, close, false);
            }
            s = close;
        } else if ((IsKeyword(s, "primary") && IsKeyword(s + 1, "key")) || IsKeyword(s, "unique")) {
            std::size_t open = IsKeyword(s, "unique") ? s + 1 : s + 2;
            while (IsKeyword(open, "clustered") || IsKeyword(open, "nonclustered"))
                ++open;
            if (!IsPunctuation(open, "(") || match[open] < 0)
                continue;
            const std::size_t close = static_cast<std::size_t>(match[open]);
            for (std::size_t p = open + 1; p < close; ++p)
                if (depth[p] == depth[open] + 1 && (IsKeyword(p, "asc") || IsKeyword(p, "desc")))
                    Drop(p, p, false);
        }
    }
}

}
