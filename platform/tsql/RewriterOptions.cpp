// SET statements of a session's options. Those PostgreSQL always keeps as T-SQL has them
// ON send nothing, and OFF is refused; IDENTITY_INSERT is a mark of the connection that
// later inserts read; LANGUAGE, DATEFORMAT and DATEFIRST become settings of the session that
// the schema's date functions and the server's reading of date texts follow.
#include "Rewriter_p.h"

#include <text/CaseRules.h>

#include <algorithm>

namespace tsql {

using detail::Word;

namespace {

// Reads the token after SET as the option's name and tries one branch after another. A branch ends
// by dropping the statement, putting a server call in its place, refusing it with a message, or
// returning with the statement unedited when its form is not one expected here. The
// IDENTITY_INSERT branch also keeps identityInsert, which the INSERT handling compares with its
// target table, so statements must pass through in the order of the text.
constexpr std::string_view KeptOptions[] = {"ansi_nulls",  "ansi_padding",
                                            "ansi_warnings", "arithabort",
                                            "concat_null_yields_null", "quoted_identifier"};

}

void Rewriter::Impl::HandleSet(StatementRange& statement)
{
    const std::size_t option = statement.first + 1;
    std::size_t last = statement.last;
    // With a closing semicolon left out, the tests of value against last hold for both spellings:
    // in SET DATEFORMAT dmy; last steps back from 3 to 2, where value is.
    if (last > statement.first && IsPunctuation(last, ";"))
        --last;
    if (option > last)
        return;
    if (Is(option, Word::Nocount)) {
        // The server sends no row counts that a client would have to skip.
        DropStatement(statement);
        return;
    }
    auto isKept = [&](std::size_t s) {
        return std::any_of(std::begin(KeptOptions), std::end(KeptOptions),
                           [&](std::string_view name) { return IsKeyword(s, name); });
    };
    if (isKept(option)) {
        std::size_t value = option;
        // Walks a comma list to the token behind its last name. SET ANSI_NULLS, QUOTED_IDENTIFIER
        // ON ends with value at 4, which is last. A name outside KeptOptions stops the walk early,
        // so value differs from last and the whole statement stays unedited.
        while (isKept(value)) {
            ++value;
            if (!IsPunctuation(value, ","))
                break;
            ++value;
        }
        if (value != last)
            return;
        if (Is(value, Word::On)) {
            DropStatement(statement);
        } else if (IsKeyword(value, "off")) {
            std::string message = "SET ";
            for (std::size_t s = option; s < value; ++s)
                message += IsPunctuation(s, ",") ? std::string(", ") : text::ToUpper(Text(s));
            message += " OFF cannot be kept on PostgreSQL, which always works as with the "
                       "option ON";
            Refuse(message);
        }
        return;
    }
    const std::size_t value = option + 1;
    if (IsKeyword(option, "identity_insert")) {
        if (value > last || !detail::IsNameToken(Kind(value)))
            return;
        const std::size_t nameTo = TableNameEnd(value);
        if (nameTo + 1 != last || !(Is(last, Word::On) || IsKeyword(last, "off")))
            return;
        // The mark changes while the text is rewritten, before any condition is evaluated.
        if (InBlock(statement)) {
            Refuse("SET IDENTITY_INSERT inside IF cannot be rewritten for PostgreSQL: the "
                   "connection keeps its mark whichever branch runs");
            return;
        }
        std::string table;
        RenderTableName(value, nameTo, table);
        if (Is(last, Word::On)) {
            // ON again for the marked table passes, and t matches dbo.t because SameServerName
            // ignores a schema that one side lacks.
            if (!identityInsert.empty() && !detail::SameServerName(identityInsert, table)) {
                Refuse("SET IDENTITY_INSERT is already ON for the table " + identityInsert
                       + ": set it OFF first");
                return;
            }
            identityInsert = table;
            // Makes IdentityPosition ask the catalog again instead of reusing the column it
            // remembered for this table name.
            identityColumnTable.clear();
            DropStatement(statement);
            return;
        }
        // OFF for another table leaves the mark in place, but the reseed call is still sent.
        if (!identityInsert.empty() && detail::SameServerName(identityInsert, table))
            identityInsert.clear();
        // Rows inserted with their own identity move the table's sequence past them.
        std::string argument;
        detail::AppendQuotedString(table, argument);
        ReplaceByCall(statement, "reseed_identity", argument);
        return;
    }
    const bool language = IsKeyword(option, "language");
    if (language || IsKeyword(option, "dateformat")) {
        if (value != last)
            return;
        std::string setting;
        // A string and a bare name both end as one quoted argument, so 'dmy' and dmy give the same
        // kind of call.
        if (Kind(value) == TokenKind::String || Kind(value) == TokenKind::NString)
            detail::AppendStringValue(Text(value), setting);
        else if (detail::IsNameToken(Kind(value)))
            detail::AppendNameValue(Text(value), Kind(value), setting);
        else
            return;
        std::string argument;
        detail::AppendQuotedString(setting, argument);
        ReplaceByCall(statement, language ? "set_language" : "set_dateformat", argument);
        return;
    }
    if (IsKeyword(option, "datefirst")) {
        if (value == last && Kind(value) == TokenKind::Number)
            ReplaceByCall(statement, "set_datefirst", Text(value));
        return;
    }
    if (IsKeyword(option, "rowcount")) {
        if (value != last || Kind(value) != TokenKind::Number)
            return;
        // Zero, also written 00, means no limit, and that already holds because other counts are
        // refused.
        if (Text(value).find_first_not_of('0') == std::string_view::npos) {
            DropStatement(statement);
            return;
        }
        std::string message = "SET ROWCOUNT ";
        message += Text(value);
        message += " cannot be rewritten for PostgreSQL: limit the query with TOP instead";
        Refuse(message);
    }
}

}
