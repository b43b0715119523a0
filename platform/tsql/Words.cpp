// Word tables of the rewriter, searched by binary search over sorted lower-case names.
#include "Words.h"

#include <algorithm>
#include <iterator>

namespace tsql::detail {

namespace {

// Answers two questions about a name by binary search: which Word the rewriter knows it as, and
// whether PostgreSQL has it as a keyword. Both tables are constant and must stay sorted by byte
// value, or the searches miss entries without any sign of it. Classify folds the case of its
// argument itself, while IsPostgresKeyword expects that done. IsOperandBoundary then works on the
// Word that Classify returned, not on the text.
struct Entry
{
    // Must be lower case, since it is compared with a folded key, and no longer than the buffer in
    // Classify.
    std::string_view name;
    Word word;
};

// Sorted by name.
constexpr Entry Words[] = {
    {"all", Word::All},
    {"alter", Word::Alter},
    {"and", Word::And},
    {"any", Word::Any},
    {"as", Word::As},
    {"begin", Word::Begin},
    {"between", Word::Between},
    {"by", Word::By},
    {"case", Word::Case},
    {"cast", Word::Cast},
    {"collate", Word::Collate},
    {"commit", Word::Commit},
    {"convert", Word::Convert},
    {"create", Word::Create},
    {"current_user", Word::CurrentUser},
    {"dateadd", Word::DateAdd},
    {"datediff", Word::DateDiff},
    {"datename", Word::DateName},
    {"datepart", Word::DatePart},
    {"declare", Word::Declare},
    {"delete", Word::Delete},
    {"distinct", Word::Distinct},
    {"drop", Word::Drop},
    {"else", Word::Else},
    {"end", Word::End},
    {"escape", Word::Escape},
    {"except", Word::Except},
    {"exec", Word::Exec},
    {"execute", Word::Execute},
    {"exists", Word::Exists},
    {"for", Word::For},
    {"from", Word::From},
    {"grant", Word::Grant},
    {"group", Word::Group},
    {"having", Word::Having},
    {"identitycol", Word::IdentityCol},
    {"if", Word::If},
    {"in", Word::In},
    {"insert", Word::Insert},
    {"intersect", Word::Intersect},
    {"into", Word::Into},
    {"is", Word::Is},
    {"join", Word::Join},
    {"like", Word::Like},
    {"merge", Word::Merge},
    {"nocount", Word::Nocount},
    {"not", Word::Not},
    {"on", Word::On},
    {"option", Word::Option},
    {"or", Word::Or},
    {"order", Word::Order},
    {"percent", Word::Percent},
    {"print", Word::Print},
    {"return", Word::Return},
    {"revoke", Word::Revoke},
    {"rollback", Word::Rollback},
    {"scope_identity", Word::ScopeIdentity},
    {"select", Word::Select},
    {"set", Word::Set},
    {"some", Word::Some},
    {"system_user", Word::SystemUser},
    {"then", Word::Then},
    {"ties", Word::Ties},
    {"top", Word::Top},
    {"truncate", Word::Truncate},
    {"union", Word::Union},
    {"update", Word::Update},
    {"use", Word::Use},
    {"values", Word::Values},
    {"when", Word::When},
    {"where", Word::Where},
    {"while", Word::While},
    {"with", Word::With},
};

// Sorted. PostgreSQL 15, src/include/parser/kwlist.h: RESERVED_KEYWORD,
// TYPE_FUNC_NAME_KEYWORD and COL_NAME_KEYWORD.
constexpr std::string_view PostgresKeywords[] = {
    "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric",
    "authorization", "between", "bigint", "binary", "bit", "boolean", "both", "case", "cast",
    "char", "character", "check", "coalesce", "collate", "collation", "column", "concurrently",
    "constraint", "create", "cross", "current_catalog", "current_date", "current_role",
    "current_schema", "current_time", "current_timestamp", "current_user", "dec", "decimal",
    "default", "deferrable", "desc", "distinct", "do", "else", "end", "except", "exists",
    "extract", "false", "fetch", "float", "for", "foreign", "freeze", "from", "full", "grant",
    "greatest", "group", "grouping", "having", "ilike", "in", "initially", "inner", "inout",
    "int", "integer", "intersect", "interval", "into", "is", "isnull", "join", "lateral",
    "leading", "least", "left", "like", "limit", "localtime", "localtimestamp", "national",
    "natural", "nchar", "none", "normalize", "not", "notnull", "null", "nullif", "numeric",
    "offset", "on", "only", "or", "order", "out", "outer", "overlaps", "overlay", "placing",
    "position", "precision", "primary", "real", "references", "returning", "right", "row",
    "select", "session_user", "setof", "similar", "smallint", "some", "substring",
    "symmetric", "table", "tablesample", "then", "time", "timestamp", "to", "trailing",
    "treat", "trim", "true", "union", "unique", "user", "using", "values", "varchar",
    "variadic", "verbose", "when", "where", "window", "with", "xmlattributes", "xmlconcat",
    "xmlelement", "xmlexists", "xmlforest", "xmlnamespaces", "xmlparse", "xmlpi", "xmlroot",
    "xmlserialize", "xmltable",
};

}

// Folds the name into a local buffer, so a lookup allocates nothing. An empty name finds the first
// entry, "all", differs from it and gives None.
Word Classify(std::string_view name)
{
    // Has room for the longest name in the table, "scope_identity" with 14 characters. Longer
    // names are turned away before the copy, so a new entry of more than 16 would never be found
    // unless this grows.
    char lower[16];
    if (name.size() > sizeof lower)
        return Word::None;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Folds only A to Z, whatever the locale. Cyrillic bytes pass unchanged and match no
        // entry.
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    const std::string_view key(lower, name.size());
    // Finds the first entry not below the key, which need not be the key itself: "table" lands on
    // "then". Hence the test for equality after it, and the one for the end, which a key above
    // "with" reaches.
    const auto found = std::lower_bound(std::begin(Words), std::end(Words), key,
                                        [](const Entry& e, std::string_view k) {
                                            return e.name < k;
                                        });
    return found != std::end(Words) && found->name == key ? found->word : Word::None;
}

// Lists the exceptions and lets the default take the rest, so a word added to the enum is a
// boundary until it is named here. None is an ordinary name and so no boundary: FROM gives true,
// DATEADD and a column's name give false.
bool IsOperandBoundary(Word word)
{
    switch (word) {
    case Word::None:
    case Word::Cast:
    case Word::Convert:
    case Word::DateAdd:
    case Word::DateDiff:
    case Word::DateName:
    case Word::DatePart:
    case Word::ScopeIdentity:
    case Word::CurrentUser:
    case Word::SystemUser:
    case Word::IdentityCol:
        return false;
    default:
        return true;
    }
}

// Compares byte for byte, so "select" is found and "SELECT" is not: the caller must fold the name
// first.
bool IsPostgresKeyword(std::string_view lowerName)
{
    return std::binary_search(std::begin(PostgresKeywords), std::end(PostgresKeywords),
                              lowerName);
}

}
