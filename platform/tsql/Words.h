// The words the rewriter acts on, and PostgreSQL's keywords, which a name must be quoted
// to use.
#pragma once
#include <cstdint>
#include <string_view>

namespace tsql::detail {

enum class Word : std::uint8_t {
    None,
    All,
    Alter,
    And,
    Any,
    As,
    Begin,
    Between,
    By,
    Case,
    Cast,
    Collate,
    Commit,
    Convert,
    Create,
    CurrentUser,
    DateAdd,
    DateDiff,
    DateName,
    DatePart,
    Declare,
    Delete,
    Distinct,
    Drop,
    Else,
    End,
    Escape,
    Except,
    Exec,
    Execute,
    Exists,
    For,
    From,
    Grant,
    Group,
    Having,
    IdentityCol,
    If,
    In,
    Insert,
    Intersect,
    Into,
    Is,
    Join,
    Like,
    Merge,
    Nocount,
    Not,
    On,
    Option,
    Or,
    Order,
    Percent,
    Print,
    Return,
    Revoke,
    Rollback,
    ScopeIdentity,
    Select,
    Set,
    Some,
    SystemUser,
    Then,
    Ties,
    Top,
    Truncate,
    Union,
    Update,
    Use,
    Values,
    When,
    Where,
    While,
    With,
};

// The word of a bare name, compared ignoring case; None for any other name.
Word Classify(std::string_view name);

// A word that ends an operand: every word above but the function names and the values
// (IDENTITYCOL, CURRENT_USER, SYSTEM_USER).
bool IsOperandBoundary(Word word);

// PostgreSQL 15's reserved, type-or-function and column-name keywords (lower case).
bool IsPostgresKeyword(std::string_view lowerName);

}
