// The rewriter's state and passes, shared by its source files: Rewriter.cpp (tokens,
// statements, output and the expression forms), RewriterBatches.cpp (IF batches, EXEC of a
// text, what is refused), RewriterTables.cpp (temporary tables, INSERT, SELECT INTO, joined
// UPDATE and DELETE, IDENTITYCOL), RewriterDefinitions.cpp (table definitions) and
// RewriterOptions.cpp (SET).
#pragma once
#include "Words.h"
#include "tsql/Rewriter.h"
#include "tsql/Tokenizer.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tsql::detail {

constexpr std::size_t NoToken = static_cast<std::size_t>(-1);

inline bool IsNameToken(TokenKind kind)
{
    return kind == TokenKind::Identifier || kind == TokenKind::QuotedIdentifier;
}

// The name a name token stands for: a bracketed or double-quoted name without its quotes
// and with the doubled closing character made single.
void AppendNameValue(std::string_view token, TokenKind kind, std::string& out);
// The contents of a string token without its quotes (and N prefix), '' made single.
void AppendStringValue(std::string_view token, std::string& out);
void AppendQuotedString(std::string_view value, std::string& out);
// A name folded by code page 1251 rules, quoted where PostgreSQL needs it.
void AppendServerName(std::string_view value, std::string& out);
// A name the server already has (not folded), quoted where PostgreSQL needs it.
void AppendServerIdentifier(std::string_view name, std::string& out);
// A table name as the server reads it, parted at its last dot outside quotes.
void SplitServerName(std::string_view name, std::string_view& schema, std::string_view& table);
// Two names of one table: the same name, in the same schema where both give one.
bool SameServerName(std::string_view left, std::string_view right);
// A temporary table's name: "#" and at least one more character, but not "##".
inline bool IsTemporaryName(std::string_view value)
{
    return value.size() > 1 && value[0] == '#' && value[1] != '#';
}
inline bool IsGlobalTemporaryName(std::string_view value)
{
    return value.size() > 2 && value[0] == '#' && value[1] == '#';
}

// What the rewriter puts around, in place of, or after a token. Pieces are in the arena.
// `after` closes what handlers of expressions opened; `tail` closes what statement handlers
// opened, after every `after` of the token, whatever the order the handlers ran in.
struct Edit
{
    std::uint32_t before = 0, beforeLength = 0;
    std::uint32_t after = 0, afterLength = 0;
    std::uint32_t tail = 0, tailLength = 0;
    std::uint32_t replace = 0, replaceLength = 0;
    bool replaced = false;
    bool removed = false;  // replaced by nothing; its pieces are still written
    bool moved = false;    // written where a Move puts it, not in its place
    bool anchor = false;   // Moves are written after it
};

// Tokens written after another token's `after`, between a prefix and a suffix.
struct Move
{
    std::uint32_t anchor;  // token indexes
    std::uint32_t from, to;
    std::uint32_t prefix, prefixLength;
    std::uint32_t suffix, suffixLength;
};

// What ends a statement or a block where the text had nothing: written after every piece of
// the token, in the order of rank.
struct Closer
{
    std::uint32_t token;
    std::uint16_t rank;
    std::uint32_t offset, length;
};

// Ranks of closers on one token: a statement's own separator, then the IF blocks from the
// innermost out, then the end of the DO block, then the separator of the batch's statements.
constexpr std::uint16_t StatementEndRank = 0;
constexpr std::uint16_t IfEndRank = 100;  // minus the nesting of the IF
constexpr std::uint16_t DoEndRank = 200;
constexpr std::uint16_t SeparatorRank = 300;

// A statement, or a piece of an IF batch's syntax (its condition, BEGIN, END, ELSE).
struct StatementRange
{
    std::size_t first;  // significant token indexes
    std::size_t last;
    Word kind;
    std::int32_t batch = -1;   // the IF batch whose branch holds it
    std::size_t verb = 0;      // the main verb: first, or the verb after a WITH's queries
    bool syntax = false;       // a piece of IF syntax, no statement
    bool dropped = false;      // nothing of it is sent
    bool terminated = false;   // its rewritten text ends with its own separator
    bool selectInto = false;   // SELECT … INTO: no result, no labels
    bool rewritten = false;    // written whole by its handler: its tokens are done
};

// An IF of the text: its condition, and its end after the last branch.
struct IfBatch
{
    std::size_t ifToken;
    std::size_t conditionLast;
    std::size_t last;
    std::int32_t parent;  // the IF batch whose branch holds it, -1 at the top
    std::uint16_t nesting;
};

// A statement of the text at its top level: a statement, or a whole IF batch.
struct Unit
{
    std::size_t first, last;
    std::int32_t batch;      // the IF batch, or -1
    std::size_t statement;   // the statement, when no IF batch
};

// One argument of an EXEC: `[@name =] value`, tokens by significant index.
struct ExecArgument
{
    std::size_t name;  // the @name token, or NoToken for a positional argument
    std::size_t from;
    std::size_t to;
    bool isDefault;
    bool isWord;  // a bare or bracketed word, which T-SQL passes as a string
};

// How an item of a FROM list is joined to the items before it.
enum class Join : std::uint8_t { First, Comma, Inner, Cross, Outer, Other };

// One item of a FROM list, tokens by significant index.
struct FromItem
{
    std::size_t first, last;            // the item: a table, a derived table or a function
    std::size_t nameFrom = NoToken;     // a table's name
    std::size_t nameTo = NoToken;
    std::size_t alias = NoToken;
    Join join = Join::First;
    std::size_t joinFrom = NoToken;     // the comma or the join's words before the item
    std::size_t joinTo = NoToken;
    std::size_t onFrom = NoToken;       // the ON condition, without ON
    std::size_t onTo = NoToken;
    std::size_t chain = 0;              // items joined by JOIN share a chain; commas part them
};

}

namespace tsql {

struct Rewriter::Impl
{
    using Word = detail::Word;
    using StatementRange = detail::StatementRange;

    RewriteContext context;

    std::string_view text;
    RewriteResult* result = nullptr;
    std::vector<Token> tokens;
    std::vector<std::uint32_t> sig;      // token index of each significant token
    std::vector<Word> words;             // per significant token
    std::vector<std::int32_t> match;     // matching parenthesis, per significant token
    std::vector<std::uint16_t> depth;    // parenthesis depth, per significant token
    std::vector<StatementRange> statements;
    std::vector<detail::IfBatch> batches;
    std::vector<detail::Unit> units;
    std::vector<detail::Edit> edits;     // per token
    std::vector<detail::Move> moves;
    std::vector<detail::Closer> closers;
    std::string arena;
    std::string scratch;
    mutable std::string scratchName;
    std::vector<std::int32_t> scratchStack;
    std::vector<detail::ExecArgument> execArguments;
    std::vector<detail::FromItem> fromItems;
    // Strings written right after E, B, X or U&, which PostgreSQL reads as strings of its
    // own kinds (token indexes).
    std::vector<std::uint32_t> prefixedStrings;
    std::string insertTable;             // what context.lastInsertTable becomes
    std::string pendingInsertTable;      // the INSERT's, insertTable after its last token
    std::size_t pendingInsertEnd = detail::NoToken;
    std::string identityColumn;          // of identityColumnTable, as the catalog gave it
    std::string identityColumnTable;
    std::string identityInsert;          // what context.identityInsertTable becomes
    std::string dollarTag;               // of the DO blocks, chosen on the first one
    bool labelsTaken = false;
    // The text is run inside a DO block (the text of an EXECUTE in an IF branch): every
    // statement is a statement of PL/pgSQL.
    bool inDoBody = false;
    int textNesting = 0;                 // EXECUTE texts around this one
    bool bindBinaryLiterals = false;     // of this Run: see Rewriter::Rewrite
    std::unique_ptr<Impl> nested;        // rewrites the text of an EXECUTE

    void Run(std::string_view source, RewriteResult& out);

    // Accessors by significant index; they run for every token of every text.
    std::string_view Text(std::size_t s) const
    {
        const Token& token = tokens[sig[s]];
        return std::string_view(text.data() + token.begin, token.length);
    }
    TokenKind Kind(std::size_t s) const { return tokens[sig[s]].kind; }
    bool IsPunctuation(std::size_t s, std::string_view p) const
    {
        if (s >= sig.size())
            return false;
        const Token& token = tokens[sig[s]];
        const char* at = text.data() + token.begin;
        return token.kind == TokenKind::Punctuation && token.length == p.size() && at[0] == p[0]
               && (p.size() == 1 || at[1] == p[1]);
    }
    bool Is(std::size_t s, Word w) const { return s < sig.size() && words[s] == w; }
    // A bare word of no meaning to the rewriter's table, compared ignoring case.
    bool IsKeyword(std::size_t s, std::string_view lowerWord) const;
    // A name that is not one of the rewriter's words.
    bool IsPlainName(std::size_t s) const
    {
        return detail::IsNameToken(Kind(s))
               && (Kind(s) != TokenKind::Identifier || words[s] == Word::None);
    }
    // The name folded as the server folds it, unquoted: what a name column of the catalog
    // holds.
    std::string FoldedName(std::size_t s) const;
    // A name starting with "#" (bare or bracketed): a temporary table, or with "##" a
    // global one.
    bool StartsWithHash(std::size_t s) const
    {
        const std::string_view t = Text(s);
        return (Kind(s) == TokenKind::Identifier && t.front() == '#')
               || (Kind(s) == TokenKind::QuotedIdentifier && t.size() > 2 && t[1] == '#');
    }
    bool IsTemporary(std::size_t s) const
    {
        if (!StartsWithHash(s))
            return false;
        const std::string_view t = Kind(s) == TokenKind::Identifier ? Text(s) : Text(s).substr(1);
        return t.size() > 1 && t[1] != '#' && t[1] != ']' && t[1] != '"';
    }
    bool IsGlobalTemporary(std::size_t s) const
    {
        if (!StartsWithHash(s))
            return false;
        const std::string_view t = Kind(s) == TokenKind::Identifier ? Text(s) : Text(s).substr(1);
        return t.size() > 1 && t[1] == '#';
    }
    bool InBlock(const StatementRange& statement) const
    {
        return statement.batch >= 0 || inDoBody;
    }

    // Edits.
    std::uint32_t Store(std::string_view piece)
    {
        const auto offset = static_cast<std::uint32_t>(arena.size());
        arena.append(piece);
        return offset;
    }
    void Append(std::uint32_t& offset, std::uint32_t& length, std::string_view piece);
    void Replace(std::size_t s, std::string_view with);
    void Before(std::size_t s, std::string_view piece);
    void After(std::size_t s, std::string_view piece);
    void Tail(std::size_t s, std::string_view piece);
    void DropToken(std::size_t token)
    {
        edits[token].replaced = true;
        edits[token].replaceLength = 0;
        edits[token].removed = true;
    }
    // Drops the tokens from significant `from` to `to` and, with `trailingSpace`, the
    // blank that follows them.
    void Drop(std::size_t from, std::size_t to, bool trailingSpace);
    bool IsRemoved(std::size_t s) const { return edits[sig[s]].removed; }
    // Writes the tokens from significant `from` to `to` after `anchor`'s pieces instead of
    // in their place, between `prefix` and `suffix`.
    void MoveAfter(std::size_t anchor, std::size_t from, std::size_t to, std::string_view prefix,
                   std::string_view suffix);
    void Close(std::size_t s, std::uint16_t rank, std::string_view piece);
    // Replaces a whole statement by `with`, keeping a separator it ends with.
    void ReplaceStatement(StatementRange& statement, std::string_view with);
    // Replaces a whole statement by a call of a function of the schema that gives no result.
    void ReplaceByCall(StatementRange& statement, std::string_view function,
                       std::string_view arguments);
    void DropStatement(StatementRange& statement);
    // A call of a function of the schema after a statement, in a statement of its own.
    void CallAfter(const StatementRange& statement, std::string_view function,
                   std::string_view arguments);

    // Output.
    void RenderToken(std::size_t token, std::string& out) const;
    // RenderToken after what `out` holds, with a blank between where the server would read
    // the two as one token. Inline, for Rewriter.cpp alone: EmitToken writes every token.
    inline void RenderApart(std::size_t token, std::string& out) const;
    // The tokens of significant tokens `from` to `to` and what lies between, each apart from
    // what precedes it where the server would read the two as one token.
    void RenderRange(std::size_t from, std::size_t to, std::string& out) const;
    void RenderName(std::size_t s, std::string& out) const
    {
        scratchName.clear();
        detail::AppendNameValue(Text(s), Kind(s), scratchName);
        detail::AppendServerName(scratchName, out);
    }
    // A possibly qualified table name from `from` to `to` as the server names it; a
    // temporary table's in pg_temp, whatever database or schema the text gave it.
    void RenderTableName(std::size_t from, std::size_t to, std::string& out) const;
    void EmitToken(std::size_t token, std::string& out) const;
    void EmitPiece(std::uint32_t offset, std::uint32_t length, std::string& out) const;
    void Render(std::string& out);

    // Structure.
    void FindStructure();
    // The forms the server would read otherwise than T-SQL: dollar quotes (refused at once)
    // and prefixed strings (kept in prefixedStrings), of token `t`, a string or a "$".
    void CheckServerLexis(std::size_t t);
    void RefusePrefixedStrings();
    void FindStatements();
    std::size_t ParseStatement(std::size_t first, std::size_t limit, std::int32_t batch);
    std::size_t StatementEnd(std::size_t first, std::size_t limit, bool inBlock,
                             std::size_t& verb) const;
    std::size_t ParseIf(std::size_t first, std::size_t limit, std::int32_t parent);
    std::size_t ParseBranch(std::size_t first, std::size_t limit, std::int32_t batch);
    std::size_t ParseBlock(std::size_t begin, std::size_t limit, std::int32_t batch);
    std::size_t AddSyntax(std::size_t first, std::size_t last, Word kind, std::int32_t batch);
    bool IsStatementWord(std::size_t s) const;
    bool IsBlockBegin(std::size_t s) const;
    void BuildClosers();
    bool SeparatorBetween(std::size_t from, std::size_t to) const;
    const std::string& DollarTag();

    // Passes.
    void Process();
    void ProcessStatement(StatementRange& statement);
    std::size_t QueryEnd(std::size_t select, const StatementRange& statement) const;
    std::size_t OperandStart(std::size_t end) const;
    std::size_t OperandEnd(std::size_t start) const;
    std::size_t NameEnd(std::size_t start) const;
    // The last token of a table's name: also database..table.
    std::size_t TableNameEnd(std::size_t start) const;
    // The last token of the clause that starts at `first` (at its depth): before the first
    // of `ends` at that depth, before a ";" or the statement's end.
    std::size_t ClauseEnd(std::size_t first, const StatementRange& statement,
                          std::initializer_list<Word> ends) const;
    bool IsPrimaryEnd(std::size_t s) const;
    std::string TranslateType(std::size_t from, std::size_t to, bool definition,
                              bool* isText = nullptr) const;
    // "SELECT" for a statement of its own, "PERFORM" inside a DO block.
    std::string_view CallVerb(const StatementRange& statement) const
    {
        return InBlock(statement) ? "PERFORM" : "SELECT";
    }

    void Refuse(std::string_view message);
    void HandleSelect(std::size_t s, const StatementRange& statement);
    void HandleSelectList(std::size_t from, std::size_t to, bool takeLabels);
    void HandleConvert(std::size_t s);
    void HandleCast(std::size_t s);
    void HandleLike(std::size_t s);
    void HandleLiteralComparison(std::size_t s);
    void HandleDatePart(std::size_t s);
    std::size_t HandleExec(std::size_t s, StatementRange& statement);
    std::size_t HandleExecText(std::size_t s, std::size_t end, StatementRange& statement);
    void RefuseExec(std::string_view procedure, std::string_view reason);
    void HandleCallEscape(std::size_t s);

    // RewriterBatches.cpp
    void CheckBatch(const detail::IfBatch& batch);
    void CheckBlockStatement(const StatementRange& statement);
    void CheckVariable(std::size_t s);
    bool RewriteText(std::string_view source, bool intoBlock, std::string& out);

    // RewriterTables.cpp
    void HandleTemporaryName(std::size_t s);
    void HandleInsert(StatementRange& statement);
    // The 0x literals in the VALUES of the text's INSERTs as parameter markers.
    void BindBinaryLiterals();
    bool BindInsertRows(const StatementRange& statement, std::size_t values,
                        std::size_t markersLeft);
    // SCOPE_IDENTITY() in the values of an INSERT into the table from `name` to `nameEnd`.
    void ReadScopeIdentityBefore(StatementRange& statement, std::size_t name,
                                 std::size_t nameEnd, std::size_t source);
    std::size_t IdentityPosition(std::size_t columns);
    void GiveIdentityPast(StatementRange& statement, std::size_t columns, std::size_t source);
    void HandleSelectInto(StatementRange& statement);
    void HandleUpdate(StatementRange& statement);
    void HandleDelete(StatementRange& statement);
    void HandleIdentityCol(std::size_t s, const StatementRange& statement);
    bool ParseFrom(std::size_t first, std::size_t last);
    bool BindTarget(std::size_t targetFrom, std::size_t targetTo, std::size_t fromWord,
                    std::size_t fromLast, std::size_t where, std::size_t whereLast,
                    bool isDelete);
    bool SameTable(std::string_view serverName, std::size_t from, std::size_t to) const;

    // RewriterDefinitions.cpp: the statement and table of the definition being rewritten.
    const StatementRange* definition = nullptr;
    std::size_t definitionTable = 0, definitionTableEnd = 0;
    bool bitValuesKept = false;  // the definition calls tsql.keep_bit_values already
    void HandleDefinition(StatementRange& statement);
    void RefuseFullText(const StatementRange& statement);
    void CallAfterDefinition(std::string_view function, std::string_view arguments);
    void HandleCreateType(std::size_t object, std::size_t last);
    std::size_t DefinedTypeEnd(std::size_t type) const;
    void ReplaceDefinedType(std::size_t type, std::size_t typeTo, bool collated);
    void HandleColumnList(std::size_t open, std::size_t close);
    void HandleColumn(std::size_t first, std::size_t last);
    void KeepDefaultName(std::size_t column, std::size_t name);
    void HandleAlterTable(StatementRange& statement, std::size_t tableWord);
    void HandleClauses(std::size_t first, std::size_t last);

    // RewriterOptions.cpp
    void HandleSet(StatementRange& statement);
};

}
