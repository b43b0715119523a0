// The T-SQL to PostgreSQL rewriter. One pass tokenizes, one finds the parentheses, one the
// statements and IF batches, one records edits against tokens (a statement's own forms as
// it is entered, then its expressions token by token), and the output is written from the
// tokens and their edits. All buffers live in the rewriter and are reused from text to text.
#include "tsql/Rewriter.h"

#include "Rewriter_p.h"

#include <text/CaseRules.h>

#include <algorithm>
#include <array>

namespace tsql {

using detail::NoToken;
using detail::Word;

namespace detail {

void AppendNameValue(std::string_view token, TokenKind kind, std::string& out)
{
    if (kind != TokenKind::QuotedIdentifier) {
        out.append(token);
        return;
    }
    const char close = token.front() == '[' ? ']' : '"';
    std::size_t end = token.size();
    if (end >= 2 && token.back() == close)
        --end;
    for (std::size_t i = 1; i < end; ++i) {
        out += token[i];
        if (token[i] == close && i + 1 < end && token[i + 1] == close)
            ++i;
    }
}

void AppendStringValue(std::string_view token, std::string& out)
{
    std::size_t begin = token.front() == '\'' ? 1 : 2;
    std::size_t end = token.size();
    if (end > begin && token.back() == '\'')
        --end;
    for (std::size_t i = begin; i < end; ++i) {
        out += token[i];
        if (token[i] == '\'' && i + 1 < end && token[i + 1] == '\'')
            ++i;
    }
}

namespace {

// A text between two `quote` characters, each of them inside it doubled.
void AppendQuoted(std::string_view value, char quote, std::string& out)
{
    out += quote;
    for (char c : value) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
}

}

void AppendQuotedString(std::string_view value, std::string& out)
{
    AppendQuoted(value, '\'', out);
}

namespace {

bool IsPlainAsciiName(std::string_view name)
{
    if (name.empty() || name.size() > 63)
        return false;
    const char first = name.front();
    if (!((first >= 'a' && first <= 'z') || first == '_'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
            return false;
    return true;
}

}

void AppendServerName(std::string_view value, std::string& out)
{
    const std::size_t start = out.size();
    for (char c : value)
        out += text::ToLower(c);
    const std::string_view folded(out.data() + start, out.size() - start);
    if (IsPlainAsciiName(folded) && !IsPostgresKeyword(folded))
        return;
    std::string quoted;
    AppendQuoted(folded, '"', quoted);
    out.replace(start, std::string::npos, quoted);
}

void AppendServerIdentifier(std::string_view name, std::string& out)
{
    if (IsPlainAsciiName(name) && !IsPostgresKeyword(name))
        out.append(name);
    else
        AppendQuoted(name, '"', out);
}

}

namespace {

bool HasNonAscii(std::string_view name)
{
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A bare T-SQL name that PostgreSQL reads as one name only when quoted: letters beyond
// ASCII, which it does not fold, or "#" and "@" inside, which it reads as operators (and
// "a#$q$" as "a", "#" and a dollar quote).
bool NeedsQuotesOnServer(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == '#' || c == '@';
    });
}

bool IsArithmetic(std::string_view punctuation)
{
    return punctuation == "+" || punctuation == "-" || punctuation == "*" || punctuation == "/"
           || punctuation == "%" || punctuation == "||" || punctuation == "&"
           || punctuation == "|" || punctuation == "^";
}

// Characters by what two of them written side by side do on the server: word characters
// (of a name, a number or a keyword) read as one token; two quotes of one kind read as one
// quote inside a quoted run; a word before a single quote makes a string of PostgreSQL's own
// (E'', B'', X'', N''), as "&" before a quote does (U&'', U&""); "--" and "/*" open comments.
constexpr std::uint8_t WordCharacter = 1, DoubleQuote = 2, SingleQuote = 4, Ampersand = 8,
                       Minus = 16, Slash = 32, Star = 64;

constexpr auto CharacterClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '$' || c == '#' || c == '@' || c >= 0x80)
            classes[static_cast<std::size_t>(c)] = WordCharacter;
    classes['"'] = DoubleQuote;
    classes['\''] = SingleQuote;
    classes['&'] = Ampersand;
    classes['-'] = Minus;
    classes['/'] = Slash;
    classes['*'] = Star;
    return classes;
}();

// For each class of a left character, the classes of a right one it would join.
constexpr auto JoiningClasses = [] {
    std::array<std::uint8_t, 128> joins{};
    joins[WordCharacter] = WordCharacter | SingleQuote;
    joins[DoubleQuote] = DoubleQuote;
    joins[SingleQuote] = SingleQuote;
    joins[Ampersand] = SingleQuote | DoubleQuote;
    joins[Minus] = Minus;
    joins[Slash] = Star;
    return joins;
}();

// Two tokens that T-SQL read apart, written side by side: a blank keeps them apart where
// PostgreSQL would read one token ("createdateFROM", "a""b", 'a''b', e'x', --1).
inline bool NeedsBlank(char left, char right)
{
    return (JoiningClasses[CharacterClasses[static_cast<unsigned char>(left)]]
            & CharacterClasses[static_cast<unsigned char>(right)])
           != 0;
}

// A T-SQL LIKE pattern turned into a PostgreSQL ILIKE pattern, or into an anchored
// regular expression when it has a character class of more than one character.
struct PatternTranslation
{
    std::string like;
    std::string regex;
    bool needsRegex = false;
};

void AppendRegexLiteral(char c, std::string& out)
{
    if (std::string_view(".^$|?*+()[]{}\\").find(c) != std::string_view::npos)
        out += '\\';
    out += c;
}

PatternTranslation TranslatePattern(std::string_view pattern, char escape)
{
    PatternTranslation t;
    t.regex = "^";
    auto literal = [&](char c) {
        if (c == '%' || c == '_' || c == '\\')
            t.like += '\\';
        t.like += c;
        AppendRegexLiteral(c, t.regex);
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (escape && c == escape && i + 1 < pattern.size()) {
            literal(pattern[++i]);
        } else if (c == '%') {
            t.like += '%';
            t.regex += ".*";
        } else if (c == '_') {
            t.like += '_';
            t.regex += '.';
        } else if (c == '[') {
            const std::size_t close = pattern.find(']', i + 2);
            if (close == std::string_view::npos) {
                literal(c);
                continue;
            }
            const std::string_view members = pattern.substr(i + 1, close - i - 1);
            if (members.size() == 1 && members[0] != '^') {
                literal(members[0]);
            } else {
                t.needsRegex = true;
                t.regex += '[';
                std::size_t m = 0;
                if (members[0] == '^') {
                    t.regex += '^';
                    m = 1;
                }
                for (; m < members.size(); ++m) {
                    const char member = members[m];
                    if (member == '\\' || member == '[' || member == ']')
                        t.regex += '\\';
                    t.regex += member;
                }
                t.regex += ']';
            }
            i = close;
        } else {
            literal(c);
        }
    }
    t.regex += '$';
    return t;
}

}

std::string_view RewriteResult::Spelling(std::size_t position, std::string_view reported) const
{
    if (labelsComplete && position < labels.size())
        return labels[position].spelling;
    for (const ColumnLabel& label : labels)
        if (!label.name.empty() && label.name == reported)
            return label.spelling;
    return reported;
}

void RewriteResult::Clear()
{
    text.clear();
    labels.clear();
    labelsComplete = false;
    error.clear();
    binaryLiterals.clear();
    rowSets.clear();
}

std::string ServerName(std::string_view name)
{
    std::string out;
    detail::AppendServerName(name, out);
    return out;
}

bool Rewriter::Impl::IsKeyword(std::size_t s, std::string_view lowerWord) const
{
    return s < sig.size() && Kind(s) == TokenKind::Identifier
           && text::EqualNoCase(Text(s), lowerWord);
}

std::string Rewriter::Impl::FoldedName(std::size_t s) const
{
    std::string name;
    detail::AppendNameValue(Text(s), Kind(s), name);
    text::MakeLower(name);
    return name;
}

void Rewriter::Impl::Append(std::uint32_t& offset, std::uint32_t& length, std::string_view piece)
{
    if (length == 0) {
        offset = Store(piece);
        length = static_cast<std::uint32_t>(piece.size());
        return;
    }
    // Keep the earlier piece first; copy through scratch since arena may move.
    scratch.assign(arena, offset, length);
    scratch.append(piece);
    offset = Store(scratch);
    length = static_cast<std::uint32_t>(scratch.size());
}

void Rewriter::Impl::Replace(std::size_t s, std::string_view with)
{
    detail::Edit& e = edits[sig[s]];
    e.replaced = true;
    e.replace = Store(with);
    e.replaceLength = static_cast<std::uint32_t>(with.size());
}

void Rewriter::Impl::Before(std::size_t s, std::string_view piece)
{
    detail::Edit& e = edits[sig[s]];
    Append(e.before, e.beforeLength, piece);
}

void Rewriter::Impl::After(std::size_t s, std::string_view piece)
{
    detail::Edit& e = edits[sig[s]];
    Append(e.after, e.afterLength, piece);
}

void Rewriter::Impl::Tail(std::size_t s, std::string_view piece)
{
    detail::Edit& e = edits[sig[s]];
    Append(e.tail, e.tailLength, piece);
}

void Rewriter::Impl::Drop(std::size_t from, std::size_t to, bool trailingSpace)
{
    std::size_t last = sig[to];
    if (trailingSpace && last + 1 < tokens.size() && tokens[last + 1].kind == TokenKind::Space)
        ++last;
    for (std::size_t t = sig[from]; t <= last; ++t)
        DropToken(t);
}

void Rewriter::Impl::MoveAfter(std::size_t anchor, std::size_t from, std::size_t to,
                               std::string_view prefix, std::string_view suffix)
{
    detail::Move move{};
    move.anchor = sig[anchor];
    move.from = sig[from];
    move.to = sig[to];
    move.prefix = Store(prefix);
    move.prefixLength = static_cast<std::uint32_t>(prefix.size());
    move.suffix = Store(suffix);
    move.suffixLength = static_cast<std::uint32_t>(suffix.size());
    moves.push_back(move);
    edits[move.anchor].anchor = true;
    for (std::size_t t = move.from; t <= move.to; ++t)
        edits[t].moved = true;
}

void Rewriter::Impl::Close(std::size_t s, std::uint16_t rank, std::string_view piece)
{
    closers.push_back(detail::Closer{sig[s], rank, Store(piece),
                                     static_cast<std::uint32_t>(piece.size())});
}

void Rewriter::Impl::ReplaceStatement(StatementRange& statement, std::string_view with)
{
    std::size_t last = statement.last;
    if (last > statement.first && IsPunctuation(last, ";"))
        --last;
    Replace(statement.first, with);
    for (std::size_t t = sig[statement.first] + 1; t <= sig[last]; ++t)
        DropToken(t);
}

void Rewriter::Impl::ReplaceByCall(StatementRange& statement, std::string_view function,
                                   std::string_view arguments)
{
    std::string call(CallVerb(statement));
    call += " FROM tsql.";
    call += function;
    call += '(';
    call += arguments;
    call += ')';
    ReplaceStatement(statement, call);
    statement.rewritten = true;
}

void Rewriter::Impl::CallAfter(const StatementRange& statement, std::string_view function,
                               std::string_view arguments)
{
    std::size_t end = statement.last;
    if (IsPunctuation(end, ";") && end > statement.first)
        --end;
    std::string call = "; ";
    call += CallVerb(statement);
    call += " FROM tsql.";
    call += function;
    call += '(';
    call += arguments;
    call += ')';
    Close(end, detail::StatementEndRank, call);
}

void Rewriter::Impl::DropStatement(StatementRange& statement)
{
    Drop(statement.first, statement.last, true);
    statement.dropped = true;
}

void Rewriter::Impl::Refuse(std::string_view message)
{
    if (result->error.empty())
        result->error.assign(message);
}

void Rewriter::Impl::RenderToken(std::size_t token, std::string& out) const
{
    const Token& t = tokens[token];
    const std::string_view piece = TokenText(text, t);
    switch (t.kind) {
    case TokenKind::Identifier:
        if (detail::IsTemporaryName(piece)) {
            out += "pg_temp.";
            detail::AppendServerName(piece, out);
        } else if (NeedsQuotesOnServer(piece)) {
            detail::AppendServerName(piece, out);
        } else {
            out.append(piece);
        }
        return;
    case TokenKind::QuotedIdentifier: {
        scratchName.clear();
        detail::AppendNameValue(piece, t.kind, scratchName);
        if (scratchName.empty()) {
            out.append(piece);
            return;
        }
        // A temporary table lives in the session's own schema, whatever the text calls it.
        if (detail::IsTemporaryName(scratchName))
            out += "pg_temp.";
        detail::AppendServerName(scratchName, out);
        return;
    }
    case TokenKind::NString:
        out.append(piece.substr(1));
        return;
    case TokenKind::HexNumber:
        out += "'\\x";
        for (char c : piece.substr(2))
            out += text::ToLower(c);
        out += "'::bytea";
        return;
    case TokenKind::SystemVariable: {
        const std::string_view name = piece.substr(2);
        if (text::EqualNoCase(name, "IDENTITY"))
            out += "tsql.last_identity()";
        else if (text::EqualNoCase(name, "SPID"))
            out += "pg_backend_pid()";
        else if (text::EqualNoCase(name, "TRANCOUNT"))
            out += context.transactionDepth > 0 ? '1' : '0';
        else if (text::EqualNoCase(name, "SERVERNAME"))
            detail::AppendQuotedString(context.serverName, out);
        else if (text::EqualNoCase(name, "VERSION"))
            out += "version()";
        else
            out.append(piece);
        return;
    }
    case TokenKind::Punctuation:
        if (piece == "!<")
            out += ">=";
        else if (piece == "!>")
            out += "<=";
        else
            out.append(piece);
        return;
    default:
        out.append(piece);
    }
}

void Rewriter::Impl::RenderTableName(std::size_t from, std::size_t to, std::string& out) const
{
    if (IsTemporary(to)) {
        RenderToken(sig[to], out);
        return;
    }
    for (std::size_t p = from; p <= to; ++p) {
        if (IsPunctuation(p, "."))
            out += '.';
        else
            RenderName(p, out);
    }
}

void Rewriter::Impl::EmitPiece(std::uint32_t offset, std::uint32_t length, std::string& out) const
{
    if (length == 0)
        return;
    if (!out.empty() && NeedsBlank(out.back(), arena[offset]))
        out += ' ';
    out.append(arena, offset, length);
}

inline void Rewriter::Impl::RenderApart(std::size_t token, std::string& out) const
{
    const std::size_t mark = out.size();
    RenderToken(token, out);
    if (mark > 0 && out.size() > mark && NeedsBlank(out[mark - 1], out[mark]))
        out.insert(mark, 1, ' ');
}

void Rewriter::Impl::RenderRange(std::size_t from, std::size_t to, std::string& out) const
{
    for (std::size_t t = sig[from]; t <= sig[to]; ++t)
        RenderApart(t, out);
}

void Rewriter::Impl::EmitToken(std::size_t token, std::string& out) const
{
    const detail::Edit& e = edits[token];
    if (!(e.beforeLength | e.afterLength | e.tailLength) && !e.replaced && !e.anchor) {
        // Most tokens are written as they are.
        RenderApart(token, out);
        return;
    }
    EmitPiece(e.before, e.beforeLength, out);
    if (e.replaced)
        EmitPiece(e.replace, e.replaceLength, out);
    else
        RenderApart(token, out);
    EmitPiece(e.after, e.afterLength, out);
    if (e.anchor)
        for (const detail::Move& move : moves) {
            if (move.anchor != token)
                continue;
            EmitPiece(move.prefix, move.prefixLength, out);
            for (std::size_t t = move.from; t <= move.to; ++t)
                EmitToken(t, out);
            EmitPiece(move.suffix, move.suffixLength, out);
        }
    EmitPiece(e.tail, e.tailLength, out);
}

void Rewriter::Impl::Render(std::string& out)
{
    out.reserve(text.size() + text.size() / 4 + 16);
    std::size_t c = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (!edits[t].moved)
            EmitToken(t, out);
        for (; c < closers.size() && closers[c].token == t; ++c)
            EmitPiece(closers[c].offset, closers[c].length, out);
    }
}

void Rewriter::Impl::FindStructure()
{
    sig.clear();
    words.clear();
    prefixedStrings.clear();
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (!IsSignificant(token))
            continue;
        sig.push_back(static_cast<std::uint32_t>(t));
        if (token.kind == TokenKind::Identifier) {
            words.push_back(detail::Classify(TokenText(text, token)));
            continue;
        }
        words.push_back(Word::None);
        if (token.kind == TokenKind::String || token.kind == TokenKind::QuotedIdentifier
            || (token.kind == TokenKind::Punctuation && text[token.begin] == '$'))
            CheckServerLexis(t);
    }
    match.assign(sig.size(), -1);
    depth.assign(sig.size(), 0);
    scratchStack.clear();
    for (std::size_t s = 0; s < sig.size(); ++s) {
        if (IsPunctuation(s, "(")) {
            depth[s] = static_cast<std::uint16_t>(scratchStack.size());
            scratchStack.push_back(static_cast<std::int32_t>(s));
        } else if (IsPunctuation(s, ")") && !scratchStack.empty()) {
            const std::int32_t open = scratchStack.back();
            scratchStack.pop_back();
            match[s] = open;
            match[static_cast<std::size_t>(open)] = static_cast<std::int32_t>(s);
            depth[s] = static_cast<std::uint16_t>(scratchStack.size());
        } else {
            depth[s] = static_cast<std::uint16_t>(scratchStack.size());
        }
    }
}

namespace {

// The letter of a one-letter name token, folded; 0 for any other token.
char SingleLetter(std::string_view text, const Token& token)
{
    if (token.kind != TokenKind::Identifier || token.length != 1)
        return 0;
    return text::ToLower(text[token.begin]);
}

// Whether a bracketed name's token ends with its "]" ("]]" inside stands for itself).
bool BracketClosed(std::string_view name)
{
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] == ']') {
            if (i + 1 < name.size() && name[i + 1] == ']') {
                ++i;
                continue;
            }
            return true;
        }
    return false;
}

}

// Tokens lie side by side, so the token before a string is what the string is glued to.
void Rewriter::Impl::CheckServerLexis(std::size_t t)
{
    const Token& token = tokens[t];
    if (token.kind == TokenKind::String && t > 0) {
        const char letter = SingleLetter(text, tokens[t - 1]);
        const Token& before = tokens[t - 1];
        if (letter == 'e' || letter == 'b' || letter == 'x'
            || (before.kind == TokenKind::Punctuation && before.length == 1
                && text[before.begin] == '&' && t > 1
                && SingleLetter(text, tokens[t - 2]) == 'u'))
            prefixedStrings.push_back(static_cast<std::uint32_t>(t));
        return;
    }
    // A bracketed name that the text ends before its "]" runs to the end for T-SQL; the
    // server reads no bracket quoting, so it would find statements in what T-SQL reads as
    // the name.
    if (token.kind == TokenKind::QuotedIdentifier) {
        if (text[token.begin] == '[' && !BracketClosed(TokenText(text, token)))
            Refuse("an unclosed bracketed name ([…) cannot be sent to PostgreSQL: the server "
                   "would read statements where T-SQL reads a name");
        return;
    }
    // $$ and $tag$ open a dollar-quoted string on the server, where T-SQL reads a "$" and
    // a name: its end would be found elsewhere than T-SQL finds the end of the text's
    // strings and comments.
    if (token.kind != TokenKind::Punctuation || text[token.begin] != '$'
        || token.begin + 1 >= text.size())
        return;
    const char next = text[token.begin + 1];
    if (next == '$' || next == '_' || text::IsAlpha(next)
        || static_cast<unsigned char>(next) >= 0x80)
        Refuse("a dollar quote ($…$) cannot be sent to PostgreSQL: the server would read a "
               "string where T-SQL reads none");
}

// A string glued to E, B, X or U& that a statement's rewriting keeps (a select list's
// string alias becomes a name) would be an escape, bit or Unicode string on the server,
// whose end and value T-SQL does not know.
void Rewriter::Impl::RefusePrefixedStrings()
{
    for (const std::uint32_t t : prefixedStrings) {
        if (edits[t].replaced)
            continue;
        const Token& before = tokens[t - 1];
        const std::size_t from = before.kind == TokenKind::Punctuation ? tokens[t - 2].begin
                                                                       : before.begin;
        std::string message(text.substr(from, before.begin + before.length - from));
        message += "'…' cannot be sent to PostgreSQL: the server would read an escape, bit or "
                   "Unicode string where T-SQL reads a name and a string";
        Refuse(message);
        return;
    }
}

bool Rewriter::Impl::IsStatementWord(std::size_t s) const
{
    switch (words[s]) {
    case Word::Select:
    case Word::Insert:
    case Word::Update:
    case Word::Delete:
    case Word::Set:
    case Word::Declare:
    case Word::Exec:
    case Word::Execute:
    case Word::Create:
    case Word::Alter:
    case Word::Drop:
    case Word::Truncate:
    case Word::Grant:
    case Word::Revoke:
    case Word::Print:
    case Word::Return:
    case Word::Use:
    case Word::Merge:
    case Word::Begin:
    case Word::Commit:
    case Word::Rollback:
    case Word::If:
    case Word::While:
    case Word::With:
        return true;
    default:
        return false;
    }
}

// BEGIN of a block of statements, not of a transaction.
bool Rewriter::Impl::IsBlockBegin(std::size_t s) const
{
    return Is(s, Word::Begin) && !IsKeyword(s + 1, "tran") && !IsKeyword(s + 1, "transaction")
           && !IsKeyword(s + 1, "distributed") && !IsKeyword(s + 1, "try")
           && !IsKeyword(s + 1, "catch");
}

namespace {

// A word after ALTER TABLE … DROP or ALTER that names what a statement of its own drops or
// alters; after any other, DROP and ALTER belong to the ALTER TABLE (DROP COLUMN, ALTER
// COLUMN, DROP CONSTRAINT or DROP and a constraint's name).
constexpr std::string_view ObjectKindWords[] = {
    "assembly", "database", "fulltext", "function", "index", "login", "proc", "procedure",
    "role", "schema", "sequence", "statistics", "synonym", "table", "trigger", "type",
    "user", "view"};

}

// T-SQL runs statements written one after another without a separator; PostgreSQL needs
// one. A statement word at depth 0 starts a new statement unless it continues the current
// one (INSERT ... SELECT, UPDATE ... SET, UNION SELECT, a CTE's main verb, ON DELETE of a
// key, DROP COLUMN of an ALTER TABLE). Bodies of views, procedures and other DDL, of GRANT
// and REVOKE, and of the forms that are refused are left whole. Inside a block, END (not a
// CASE's) ends the statement; ELSE ends it anywhere.
std::size_t Rewriter::Impl::StatementEnd(std::size_t first, std::size_t limit, bool inBlock,
                                         std::size_t& verb) const
{
    const Word kind = words[first];
    verb = first;
    bool swallow = false;
    bool alterTable = false;
    switch (kind) {
    case Word::Create:
    case Word::Alter: {
        std::size_t object = first + 1;
        while (IsKeyword(object, "unique") || IsKeyword(object, "clustered")
               || IsKeyword(object, "nonclustered"))
            ++object;
        alterTable = kind == Word::Alter && IsKeyword(object, "table");
        // An alias type (CREATE TYPE name FROM type) is a statement of one line.
        swallow = !IsKeyword(object, "table") && !IsKeyword(object, "index")
                  && !(kind == Word::Create && IsKeyword(object, "type")
                       && detail::IsNameToken(Kind(object + 1))
                       && Is(NameEnd(object + 1) + 1, Word::From));
        break;
    }
    case Word::Grant:    // its rights are statement words: GRANT SELECT, INSERT ON …
    case Word::Revoke:
    case Word::Declare:
    case Word::While:
    case Word::Begin:
    case Word::Merge:
        swallow = true;
        break;
    default:
        break;
    }
    bool sourceSeen = false;  // INSERT: its SELECT or VALUES; WITH: its main verb
    bool setSeen = false;     // UPDATE: its SET
    int cases = 0;            // CASE … END open at depth 0
    for (std::size_t s = first + 1; s <= limit; ++s) {
        if (depth[s] != 0)
            continue;
        if (IsPunctuation(s, ";"))
            return s;
        const Word w = words[s];
        if (w == Word::Case) {
            ++cases;
            continue;
        }
        if (w == Word::End) {
            if (cases > 0)
                --cases;
            else if (inBlock)
                return s - 1;
            continue;
        }
        if (cases > 0)
            continue;
        if (w == Word::Else)
            return s - 1;
        if (swallow)
            continue;
        if (IsStatementWord(s)) {
            const Word previous = words[s - 1];
            bool continues = false;
            if (w == Word::Select)
                continues = previous == Word::Union || previous == Word::All
                            || previous == Word::Except || previous == Word::Intersect
                            || previous == Word::As  // CREATE TABLE … AS SELECT
                            || ((kind == Word::Insert || kind == Word::With) && !sourceSeen);
            else if (w == Word::Insert || w == Word::Update || w == Word::Delete)
                continues = (kind == Word::With && !sourceSeen)
                            || (previous == Word::On  // ON DELETE of a foreign key
                                && (kind == Word::Create || kind == Word::Alter));
            else if (w == Word::Exec || w == Word::Execute)
                continues = kind == Word::Insert && !sourceSeen;  // INSERT … EXEC
            else if (w == Word::Set)
                continues = (kind == Word::Update && !setSeen) || alterTable;
            else if (w == Word::With)
                continues = true;  // table hints, WITH TIES, WITH NOCHECK, WITH (FILLFACTOR …)
            else if (alterTable && (w == Word::Alter || w == Word::Drop))
                continues = !std::any_of(std::begin(ObjectKindWords), std::end(ObjectKindWords),
                                         [&](std::string_view k) { return IsKeyword(s + 1, k); });
            if (!continues)
                return s - 1;
        }
        if (kind == Word::Insert
            && (w == Word::Select || w == Word::Values || w == Word::Exec || w == Word::Execute))
            sourceSeen = true;
        if (kind == Word::With
            && (w == Word::Select || w == Word::Insert || w == Word::Update || w == Word::Delete)
            && !sourceSeen) {
            sourceSeen = true;
            verb = s;
        }
        if (kind == Word::Update && w == Word::Set)
            setSeen = true;
    }
    return limit;
}

std::size_t Rewriter::Impl::AddSyntax(std::size_t first, std::size_t last, Word kind,
                                      std::int32_t batch)
{
    StatementRange piece{first, last, kind, batch};
    piece.verb = first;
    piece.syntax = true;
    statements.push_back(piece);
    return last;
}

std::size_t Rewriter::Impl::ParseStatement(std::size_t first, std::size_t limit,
                                           std::int32_t batch)
{
    const bool inBlock = batch >= 0 || inDoBody;
    if (Is(first, Word::If))
        return ParseIf(first, limit, batch);
    if (inBlock && IsBlockBegin(first))
        return ParseBlock(first, limit, batch);
    StatementRange statement{first, first, words[first], batch};
    statement.last = StatementEnd(first, limit, inBlock, statement.verb);
    statements.push_back(statement);
    return statement.last;
}

// IF condition statement-or-block [ELSE statement-or-block]: the condition runs to the
// first statement word (or BEGIN) at its depth outside a CASE.
std::size_t Rewriter::Impl::ParseIf(std::size_t first, std::size_t limit, std::int32_t parent)
{
    const auto index = static_cast<std::int32_t>(batches.size());
    const auto nesting = static_cast<std::uint16_t>(
        parent < 0 ? 0 : batches[static_cast<std::size_t>(parent)].nesting + 1);
    batches.push_back(detail::IfBatch{first, first, first, parent, nesting});
    std::size_t s = first + 1;
    int cases = 0;
    for (; s <= limit; ++s) {
        if (depth[s] != 0)
            continue;
        const Word w = words[s];
        if (w == Word::Case) {
            ++cases;
        } else if (w == Word::End && cases > 0) {
            --cases;
        } else if (cases == 0
                   && (IsStatementWord(s) || IsPunctuation(s, ";") || w == Word::Else
                       || w == Word::End)) {
            break;
        }
    }
    if (s == first + 1) {
        Refuse("IF without a condition cannot be rewritten for PostgreSQL");
        return limit;
    }
    if (s > limit || !IsStatementWord(s)) {
        Refuse("IF without a statement after its condition cannot be rewritten for "
               "PostgreSQL");
        return limit;
    }
    batches[static_cast<std::size_t>(index)].conditionLast = s - 1;
    AddSyntax(first, s - 1, Word::If, index);
    std::size_t end = ParseBranch(s, limit, index);
    if (!result->error.empty())
        return limit;
    std::size_t next = end + 1;
    // A separator between a block and its ELSE.
    if (IsPunctuation(next, ";") && Is(next + 1, Word::Else)) {
        AddSyntax(next, next, Word::None, index);
        DropToken(sig[next]);
        ++next;
    }
    if (Is(next, Word::Else)) {
        AddSyntax(next, next, Word::Else, index);
        end = ParseBranch(next + 1, limit, index);
        if (!result->error.empty())
            return limit;
    }
    batches[static_cast<std::size_t>(index)].last = end;
    return end;
}

std::size_t Rewriter::Impl::ParseBranch(std::size_t first, std::size_t limit, std::int32_t batch)
{
    if (first > limit) {
        Refuse("IF … ELSE without a statement cannot be rewritten for PostgreSQL");
        return limit;
    }
    if (Is(first, Word::Begin) && (IsKeyword(first + 1, "try") || IsKeyword(first + 1, "catch"))) {
        Refuse("BEGIN TRY … BEGIN CATCH cannot be rewritten for PostgreSQL");
        return limit;
    }
    if (IsBlockBegin(first))
        return ParseBlock(first, limit, batch);
    return ParseStatement(first, limit, batch);
}

// BEGIN … END around the statements of a branch: PL/pgSQL's IF holds a list of statements
// itself, so the words go.
std::size_t Rewriter::Impl::ParseBlock(std::size_t begin, std::size_t limit, std::int32_t batch)
{
    AddSyntax(begin, begin, Word::Begin, batch);
    DropToken(sig[begin]);
    std::size_t s = begin + 1;
    for (;;) {
        if (s > limit) {
            Refuse("BEGIN without END cannot be rewritten for PostgreSQL");
            return limit;
        }
        if (depth[s] == 0 && Is(s, Word::End))
            break;
        if (depth[s] == 0 && IsPunctuation(s, ";")) {
            AddSyntax(s, s, Word::None, batch);
            DropToken(sig[s]);
            ++s;
            continue;
        }
        s = ParseStatement(s, limit, batch) + 1;
        if (!result->error.empty())
            return limit;
    }
    AddSyntax(s, s, Word::End, batch);
    DropToken(sig[s]);
    return s;
}

void Rewriter::Impl::FindStatements()
{
    statements.clear();
    batches.clear();
    units.clear();
    if (sig.empty())
        return;
    const std::size_t last = sig.size() - 1;
    std::size_t s = 0;
    while (s <= last) {
        if (depth[s] == 0 && IsPunctuation(s, ";")) {
            ++s;
            continue;
        }
        const std::size_t statement = statements.size();
        const auto batch = static_cast<std::int32_t>(batches.size());
        const std::size_t end = ParseStatement(s, last, -1);
        if (!result->error.empty())
            return;
        units.push_back(detail::Unit{s, end, Is(s, Word::If) ? batch : -1, statement});
        s = end + 1;
    }
}

bool Rewriter::Impl::SeparatorBetween(std::size_t from, std::size_t to) const
{
    for (std::size_t s = from; s <= to && s < sig.size(); ++s)
        if (depth[s] == 0 && IsPunctuation(s, ";") && !IsRemoved(s))
            return true;
    return false;
}

const std::string& Rewriter::Impl::DollarTag()
{
    if (!dollarTag.empty())
        return dollarTag;
    // A tag that occurs nowhere in the text cannot occur in what it becomes: names are only
    // folded, and the rewriter's own pieces hold none.
    const std::string lower = text::ToLower(text);
    for (int n = 0;; ++n) {
        dollarTag = n == 0 ? std::string("$quor$") : "$quor" + std::to_string(n) + "$";
        if (lower.find(dollarTag) == std::string::npos)
            return dollarTag;
    }
}

// What ends the statements where the text had nothing: a statement inside a DO block, an IF
// block and the DO block itself, and a statement followed by another.
void Rewriter::Impl::BuildClosers()
{
    for (const StatementRange& statement : statements)
        if (!statement.syntax && InBlock(statement) && !statement.dropped
            && !statement.terminated
            && !(IsPunctuation(statement.last, ";") && !IsRemoved(statement.last)))
            Close(statement.last, detail::StatementEndRank, ";");
    for (const detail::IfBatch& batch : batches) {
        Close(batch.conditionLast, detail::StatementEndRank, " THEN");
        Close(batch.last, static_cast<std::uint16_t>(detail::IfEndRank - batch.nesting),
              " END IF;");
        if (batch.parent < 0 && !inDoBody)
            Close(batch.last, detail::DoEndRank, " END" + DollarTag());
    }
    if (!inDoBody) {
        const detail::Unit* previous = nullptr;
        for (const detail::Unit& unit : units) {
            if (unit.batch < 0 && statements[unit.statement].dropped)
                continue;
            if (previous) {
                // An IF batch's separators are inside its DO block.
                const std::size_t from = previous->batch >= 0 ? previous->last + 1
                                                              : previous->last;
                if (!SeparatorBetween(from, unit.first - 1))
                    Close(previous->last, detail::SeparatorRank, ";");
            }
            previous = &unit;
        }
    }
    std::stable_sort(closers.begin(), closers.end(),
                     [](const detail::Closer& a, const detail::Closer& b) {
                         return a.token != b.token ? a.token < b.token : a.rank < b.rank;
                     });
}

// The last significant token of the query level that `select` opens.
std::size_t Rewriter::Impl::QueryEnd(std::size_t select, const StatementRange& statement) const
{
    const std::uint16_t level = depth[select];
    std::size_t last = select;
    for (std::size_t s = select + 1; s <= statement.last; ++s) {
        if (depth[s] < level)
            break;
        if (depth[s] == level
            && (IsPunctuation(s, ";") || words[s] == Word::Union || words[s] == Word::Except
                || words[s] == Word::Intersect))
            break;
        last = s;
    }
    return last;
}

std::size_t Rewriter::Impl::ClauseEnd(std::size_t first, const StatementRange& statement,
                                      std::initializer_list<Word> ends) const
{
    const std::uint16_t level = depth[first];
    std::size_t last = first;
    for (std::size_t s = first + 1; s <= statement.last; ++s) {
        if (depth[s] < level || (depth[s] == level && IsPunctuation(s, ";")))
            break;
        if (depth[s] == level && std::find(ends.begin(), ends.end(), words[s]) != ends.end())
            break;
        last = s;
    }
    return last;
}

bool Rewriter::Impl::IsPrimaryEnd(std::size_t s) const
{
    switch (Kind(s)) {
    case TokenKind::Identifier:
        return !detail::IsOperandBoundary(words[s]) || words[s] == Word::End;
    case TokenKind::QuotedIdentifier:
    case TokenKind::String:
    case TokenKind::NString:
    case TokenKind::Number:
    case TokenKind::HexNumber:
    case TokenKind::Parameter:
    case TokenKind::Variable:
    case TokenKind::SystemVariable:
        return true;
    case TokenKind::Punctuation:
        return Text(s) == ")";
    default:
        return false;
    }
}

// The first token of the operand that ends at `end` (a column, a literal, a call, a
// parenthesised expression, joined by arithmetic operators); NoToken when there is none.
std::size_t Rewriter::Impl::OperandStart(std::size_t end) const
{
    std::size_t s = end;
    for (;;) {
        if (!IsPrimaryEnd(s))
            return NoToken;
        if (IsPunctuation(s, ")")) {
            if (match[s] < 0)
                return NoToken;
            s = static_cast<std::size_t>(match[s]);
            if (s > 0 && Kind(s - 1) == TokenKind::Identifier
                && !detail::IsOperandBoundary(words[s - 1]))
                --s;
            else if (s > 0 && Kind(s - 1) == TokenKind::QuotedIdentifier)
                --s;
        }
        while (s >= 2 && IsPunctuation(s - 1, ".") && detail::IsNameToken(Kind(s - 2)))
            s -= 2;
        if (s >= 2 && Kind(s - 1) == TokenKind::Punctuation && IsArithmetic(Text(s - 1))
            && IsPrimaryEnd(s - 2)) {
            s -= 2;
            continue;
        }
        return s;
    }
}

// The last token of the operand that starts at `start`.
std::size_t Rewriter::Impl::OperandEnd(std::size_t start) const
{
    std::size_t s = start;
    for (;;) {
        if (s >= sig.size())
            return NoToken;
        // A unary sign belongs to its operand.
        if ((IsPunctuation(s, "-") || IsPunctuation(s, "+")) && s + 1 < sig.size())
            ++s;
        if (IsPunctuation(s, "(")) {
            if (match[s] < 0)
                return NoToken;
            s = static_cast<std::size_t>(match[s]);
        } else if (detail::IsNameToken(Kind(s))
                   && (Kind(s) != TokenKind::Identifier
                       || !detail::IsOperandBoundary(words[s]))) {
            while (s + 2 < sig.size() && IsPunctuation(s + 1, ".")
                   && detail::IsNameToken(Kind(s + 2)))
                s += 2;
            if (IsPunctuation(s + 1, "(") && match[s + 1] >= 0)
                s = static_cast<std::size_t>(match[s + 1]);
        } else if (!IsPrimaryEnd(s) || IsPunctuation(s, ")")) {
            return NoToken;
        }
        if (s + 2 < sig.size() && Kind(s + 1) == TokenKind::Punctuation
            && IsArithmetic(Text(s + 1))) {
            s += 2;
            continue;
        }
        return s;
    }
}

// The last token of a possibly qualified name starting at `start`.
std::size_t Rewriter::Impl::NameEnd(std::size_t start) const
{
    std::size_t s = start;
    while (s + 2 < sig.size() && IsPunctuation(s + 1, ".") && detail::IsNameToken(Kind(s + 2)))
        s += 2;
    return s;
}

std::size_t Rewriter::Impl::TableNameEnd(std::size_t start) const
{
    std::size_t s = start;
    for (;;) {
        if (s + 2 < sig.size() && IsPunctuation(s + 1, ".") && detail::IsNameToken(Kind(s + 2)))
            s += 2;
        else if (s + 3 < sig.size() && IsPunctuation(s + 1, ".") && IsPunctuation(s + 2, ".")
                 && detail::IsNameToken(Kind(s + 3)))
            s += 3;  // database..table: the database's default schema
        else
            return s;
    }
}

// A T-SQL type name (with its length) in PostgreSQL. Without a length, a CAST's varchar is
// 30 characters long and a definition's 1; a decimal without a precision is (18,0). A
// definition's bit is tsql.bit, a number of 0 or 1, which the system's texts compare with
// 0 and 1; a CAST's is a boolean, as it was. A tinyint holds 0 to 255 (tsql.tinyint).
std::string Rewriter::Impl::TranslateType(std::size_t from, std::size_t to, bool definition,
                                          bool* isText) const
{
    if (isText)
        *isText = false;
    std::string original;
    RenderRange(from, to, original);
    std::size_t nameAt = NameEnd(from);
    if (!detail::IsNameToken(Kind(nameAt)) || nameAt != from)
        return original;
    std::string name = FoldedName(nameAt);
    std::string arguments;  // "(…)" as written, or empty
    bool max = false;
    if (nameAt + 1 <= to && IsPunctuation(nameAt + 1, "(")) {
        const std::size_t close =
            match[nameAt + 1] < 0 ? to : static_cast<std::size_t>(match[nameAt + 1]);
        for (std::size_t s = nameAt + 2; s < close; ++s)
            if (text::EqualNoCase(Text(s), "max"))
                max = true;
        RenderRange(nameAt + 1, close, arguments);
    }
    const std::string defaultLength = definition ? "(1)" : "(30)";
    auto textType = [&](std::string type) {
        if (isText)
            *isText = true;
        return type;
    };
    if (name == "varchar" || name == "nvarchar") {
        if (max)
            return textType("text");
        return textType("varchar" + (arguments.empty() ? defaultLength : arguments));
    }
    if (name == "char" || name == "nchar")
        return textType("char" + (arguments.empty() ? defaultLength : arguments));
    if (name == "ntext" || name == "text")
        return textType("text");
    if (name == "sysname")
        return textType("varchar(128)");
    if (name == "sql_variant")
        return "text";
    if (name == "datetime")
        return "timestamp(3)";
    if (name == "datetime2")
        return "timestamp" + arguments;
    if (name == "smalldatetime")
        return "timestamp(0)";
    if (name == "tinyint")
        return "tsql.tinyint";
    if (name == "int")
        return "integer";
    if (name == "bit")
        return definition ? "tsql.bit" : "boolean";
    if (name == "money")
        return "numeric(19,4)";
    if (name == "smallmoney")
        return "numeric(10,4)";
    if (name == "float")
        return arguments.empty() ? "double precision" : "float" + arguments;
    if (name == "uniqueidentifier")
        return "uuid";
    if (name == "varbinary" || name == "binary" || name == "image")
        return "bytea";
    if (name == "decimal" || name == "numeric")
        return name + (arguments.empty() ? std::string("(18,0)") : arguments);
    // Types that PostgreSQL knows by a keyword, not by a quoted name ([smallint] is int2).
    for (std::string_view keyword : {"bigint", "smallint", "real"})
        if (name == keyword)
            return name + arguments;
    return original;
}

void Rewriter::Impl::HandleSelect(std::size_t s, const StatementRange& statement)
{
    std::size_t listStart = s + 1;
    if (Is(listStart, Word::Distinct) || Is(listStart, Word::All))
        ++listStart;
    if (Is(listStart, Word::Top) && listStart + 1 < sig.size()) {
        const std::size_t top = listStart;
        if (IsPunctuation(top + 1, "(") && match[top + 1] <= 0) {
            Refuse("TOP ( without its closing parenthesis cannot be rewritten for PostgreSQL");
            return;
        }
        std::size_t valueFrom = top + 1;
        std::size_t valueTo = valueFrom;
        if (IsPunctuation(valueFrom, "(") && match[valueFrom] > 0) {
            valueTo = static_cast<std::size_t>(match[valueFrom]);
            ++valueFrom;
            --valueTo;
        }
        const std::size_t afterValue = IsPunctuation(top + 1, "(")
                                           ? static_cast<std::size_t>(match[top + 1]) + 1
                                           : valueTo + 1;
        const bool unsupported = Is(afterValue, Word::Percent) || Is(afterValue, Word::With);
        if (!unsupported && valueFrom <= valueTo) {
            for (std::size_t p = valueFrom; p <= valueTo; ++p)
                if (Kind(p) == TokenKind::Parameter)
                    for (std::size_t later = afterValue; later < sig.size(); ++later)
                        if (Kind(later) == TokenKind::Parameter) {
                            Refuse("TOP with a parameter marker ahead of other parameter "
                                   "markers cannot be rewritten for PostgreSQL without "
                                   "changing their order");
                            return;
                        }
            std::string limit = " LIMIT ";
            RenderRange(valueFrom, valueTo, limit);
            Drop(top, afterValue - 1, true);
            const std::size_t end = QueryEnd(s, statement);
            const bool inUnion =
                (s > 0 && (Is(s - 1, Word::Union) || Is(s - 1, Word::All)
                           || Is(s - 1, Word::Except) || Is(s - 1, Word::Intersect)))
                || Is(end + 1, Word::Union) || Is(end + 1, Word::Except)
                || Is(end + 1, Word::Intersect);
            if (inUnion) {
                Before(s, "(");
                limit += ')';
            }
            After(end, limit);
            listStart = afterValue;
        }
    }
    // The select list runs to the first clause word of its level.
    const std::uint16_t level = depth[s];
    std::size_t listEnd = listStart;
    std::size_t s2 = listStart;
    for (; s2 < sig.size() && s2 <= statement.last; ++s2) {
        if (depth[s2] < level)
            break;
        if (depth[s2] == level) {
            const Word w = words[s2];
            if (w == Word::From || w == Word::Into || w == Word::Where || w == Word::Group
                || w == Word::Having || w == Word::Order || w == Word::Union
                || w == Word::Except || w == Word::Intersect || w == Word::For
                || w == Word::Option || IsPunctuation(s2, ";"))
                break;
        }
        listEnd = s2;
    }
    if (s2 == listStart)
        return;
    const bool takeLabels = !labelsTaken && level == 0 && !statement.selectInto
                            && (statement.kind == Word::Select || statement.kind == Word::With);
    if (takeLabels) {
        labelsTaken = true;
        result->labelsComplete = true;
    }
    HandleSelectList(listStart, listEnd, takeLabels);
}

void Rewriter::Impl::HandleSelectList(std::size_t from, std::size_t to, bool takeLabels)
{
    const std::uint16_t level = depth[from];
    std::size_t itemStart = from;
    for (std::size_t s = from; s <= to + 1; ++s) {
        const bool atEnd = s > to;
        if (!atEnd && !(depth[s] == level && IsPunctuation(s, ",")))
            continue;
        const std::size_t a = itemStart;
        const std::size_t b = atEnd ? to : s - 1;
        itemStart = s + 1;
        if (a > b)
            continue;
        ColumnLabel label;
        bool star = false;
        if (a + 2 <= b && IsPlainName(a) && IsPunctuation(a + 1, "=")) {
            // name = expression: PostgreSQL would read a comparison.
            detail::AppendNameValue(Text(a), Kind(a), label.spelling);
            std::string alias = " AS ";
            RenderName(a, alias);
            Drop(a, a + 1, true);
            After(b, alias);
        } else if (b > a
                   && (IsPlainName(b) || Kind(b) == TokenKind::String
                       || Kind(b) == TokenKind::NString)
                   && (Is(b - 1, Word::As)
                       || (IsPrimaryEnd(b - 1) && !IsPunctuation(b - 1, ".")))) {
            // expression [AS] alias; a string alias becomes a name. PostgreSQL takes a
            // keyword (0 day) for an alias only after AS, and a reserved one only quoted.
            if (!Is(b - 1, Word::As))
                Before(b, "AS ");
            if (detail::IsNameToken(Kind(b))) {
                detail::AppendNameValue(Text(b), Kind(b), label.spelling);
                if (Kind(b) == TokenKind::Identifier && !HasNonAscii(Text(b))
                    && detail::IsPostgresKeyword(text::ToLower(Text(b)))) {
                    std::string name;
                    detail::AppendServerName(label.spelling, name);
                    Replace(b, name);
                }
            } else {
                detail::AppendStringValue(Text(b), label.spelling);
                std::string name;
                detail::AppendServerName(label.spelling, name);
                Replace(b, name);
            }
        } else if (IsPunctuation(b, "*")) {
            star = true;
        } else if (NameEnd(a) == b && IsPlainName(b)) {
            detail::AppendNameValue(Text(b), Kind(b), label.spelling);
        }
        if (!takeLabels)
            continue;
        if (star) {
            result->labelsComplete = false;
            continue;
        }
        if (!label.spelling.empty()) {
            label.name = label.spelling;
            text::MakeLower(label.name);
        }
        result->labels.push_back(std::move(label));
    }
}

void Rewriter::Impl::HandleConvert(std::size_t s)
{
    const std::size_t open = s + 1;
    if (!IsPunctuation(open, "(") || match[open] < 0)
        return;
    const std::size_t close = static_cast<std::size_t>(match[open]);
    const std::uint16_t level = depth[open] + 1;
    std::size_t first = NoToken, second = NoToken;
    for (std::size_t p = open + 1; p < close; ++p)
        if (depth[p] == level && IsPunctuation(p, ",")) {
            if (first == NoToken)
                first = p;
            else if (second == NoToken)
                second = p;
        }
    if (first == NoToken || first == open + 1 || first + 1 == close)
        return;
    const std::string type = TranslateType(open + 1, first - 1, false);
    Replace(s, "CAST");
    Drop(open + 1, first, true);
    if (second == NoToken) {
        Before(close, " AS " + type);
    } else {
        After(open, "tsql.convert_text(");
        Before(close, ") AS " + type);
    }
}

void Rewriter::Impl::HandleCast(std::size_t s)
{
    const std::size_t open = s + 1;
    if (!IsPunctuation(open, "(") || match[open] < 0)
        return;
    const std::size_t close = static_cast<std::size_t>(match[open]);
    const std::uint16_t level = depth[open] + 1;
    std::size_t as = NoToken;
    for (std::size_t p = open + 1; p < close; ++p)
        if (depth[p] == level && words[p] == Word::As)
            as = p;
    if (as == NoToken || as + 1 >= close)
        return;
    std::string original;
    RenderRange(as + 1, close - 1, original);
    const std::string type = TranslateType(as + 1, close - 1, false);
    if (type == original)
        return;
    Replace(as + 1, type);
    if (as + 2 <= close - 1)
        Drop(as + 2, close - 1, false);
}

// Two string literals compared: T-SQL compares them in the database's collation, which
// ignores case; PostgreSQL would take the default one, which does not. The right one gets
// the collation of name columns, which decides the comparison.
void Rewriter::Impl::HandleLiteralComparison(std::size_t s)
{
    static constexpr std::string_view Comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    if (s == 0 || s + 1 >= sig.size())
        return;
    const auto isString = [this](std::size_t t) {
        return Kind(t) == TokenKind::String || Kind(t) == TokenKind::NString;
    };
    if (!isString(s - 1) || !isString(s + 1) || Is(s + 2, Word::Collate))
        return;
    for (const std::string_view comparison : Comparisons)
        if (IsPunctuation(s, comparison)) {
            After(s + 1, " COLLATE ci");
            return;
        }
}

// x [NOT] LIKE p [ESCAPE e]: the nondeterministic collation of name columns refuses LIKE,
// so the left side is compared under ICU's root collation, case-insensitively as T-SQL
// compares names (the database's own rules, locale C, know only ASCII letters). It is
// taken as text first, as T-SQL converts a number or a date it matches; PostgreSQL would
// refuse the collation of a number. A pattern with character classes becomes a regular
// expression, matched case-sensitively on both sides folded to lower case: the server's
// case-insensitive regular expressions in a single-byte database fold by other rules.
void Rewriter::Impl::HandleLike(std::size_t s)
{
    if (s == 0)
        return;
    const bool negated = Is(s - 1, Word::Not);
    const std::size_t leftEnd = negated ? s - 2 : s - 1;
    if (negated && s < 2)
        return;
    const std::size_t leftStart = OperandStart(leftEnd);
    const std::size_t pattern = s + 1;
    if (leftStart == NoToken || pattern >= sig.size())
        return;
    const std::size_t patternEnd = OperandEnd(pattern);
    if (patternEnd == NoToken)
        return;
    std::size_t escapeFrom = NoToken, escapeTo = NoToken;
    if (Is(patternEnd + 1, Word::Escape) && patternEnd + 2 < sig.size()) {
        escapeFrom = patternEnd + 2;
        escapeTo = OperandEnd(escapeFrom);
        if (escapeTo == NoToken)
            return;
    }
    const bool literalPattern = pattern == patternEnd
                                && (Kind(pattern) == TokenKind::String
                                    || Kind(pattern) == TokenKind::NString);
    char escape = 0;
    bool literalEscape = true;
    if (escapeFrom != NoToken) {
        std::string value;
        if (escapeFrom == escapeTo && (Kind(escapeFrom) == TokenKind::String
                                       || Kind(escapeFrom) == TokenKind::NString)) {
            detail::AppendStringValue(Text(escapeFrom), value);
            escape = value.size() == 1 ? value[0] : 0;
            literalEscape = value.size() == 1;
        } else {
            literalEscape = false;
        }
    }

    PatternTranslation t;
    const bool literal = literalPattern && literalEscape;
    if (literal) {
        std::string value;
        detail::AppendStringValue(Text(pattern), value);
        t = TranslatePattern(value, escape);
    }
    const bool regex = !literal || t.needsRegex;
    if (regex) {
        Before(leftStart, "pg_catalog.lower((");
        After(leftEnd, ")::text COLLATE \"und-x-icu\") COLLATE \"C\"");
    } else {
        Before(leftStart, "(");
        After(leftEnd, ")::text COLLATE \"und-x-icu\"");
    }
    if (negated)
        Drop(s - 1, s - 1, true);
    if (literal) {
        // The regular expression's escapes are of punctuation only: folding it changes
        // nothing but its letters.
        if (t.needsRegex)
            text::MakeLower(t.regex);
        std::string replaced;
        detail::AppendQuotedString(t.needsRegex ? t.regex : t.like, replaced);
        Replace(pattern, replaced);
        Replace(s, t.needsRegex ? (negated ? "!~" : "~") : (negated ? "NOT ILIKE" : "ILIKE"));
        if (escapeFrom != NoToken)
            Drop(patternEnd + 1, escapeTo, false);
        return;
    }
    Replace(s, negated ? "!~" : "~");
    Before(pattern, "pg_catalog.lower(tsql.like_regex(");
    std::string tail;
    if (escapeFrom != NoToken) {
        tail = ", ";
        RenderRange(escapeFrom, escapeTo, tail);
    }
    tail += ") COLLATE \"und-x-icu\") COLLATE \"C\"";
    After(patternEnd, tail);
    if (escapeFrom != NoToken)
        Drop(patternEnd + 1, escapeTo, false);
}

// DATEADD(day, …): the part is a bare word in T-SQL and a text for the schema's function.
void Rewriter::Impl::HandleDatePart(std::size_t s)
{
    const std::size_t open = s + 1;
    if (!IsPunctuation(open, "(") || open + 2 >= sig.size()
        || !detail::IsNameToken(Kind(open + 1)) || !IsPunctuation(open + 2, ","))
        return;
    std::string literal;
    detail::AppendQuotedString(FoldedName(open + 1), literal);
    Replace(open + 1, literal);
}

void Rewriter::Impl::RefuseExec(std::string_view procedure, std::string_view reason)
{
    std::string message = "EXEC of procedure \"";
    message.append(procedure);
    message += "\" ";
    message.append(reason);
    Refuse(message);
}

// EXEC[UTE] procedure [[@name =] value [, …]]: a call of the server function of that name,
// written for what it gives back (see README). T-SQL's values are constants, markers and
// bare words (passed as strings); a T-SQL variable has no PostgreSQL form in a statement
// text, so a text that needs one is refused rather than sent to fail or do otherwise.
// Inside a DO block the call gives no result: a function of rows would lose them, and is
// refused. Returns the last token of the EXEC.
std::size_t Rewriter::Impl::HandleExec(std::size_t s, StatementRange& statement)
{
    constexpr std::string_view NoName =
        "EXEC without a procedure name cannot be rewritten for PostgreSQL";
    std::size_t end = statement.last;
    if (end > s && IsPunctuation(end, ";"))
        --end;
    std::size_t p = s + 1;
    if (p > end) {
        Refuse(NoName);
        return end;
    }
    if (IsPunctuation(p, "("))
        return HandleExecText(s, end, statement);
    if (Kind(p) == TokenKind::Variable && !IsPunctuation(p + 1, "=")) {
        Refuse("EXEC of a procedure named by a variable cannot run on PostgreSQL, where a "
               "statement text has no T-SQL variables");
        return end;
    }
    const bool returnVariable = Kind(p) == TokenKind::Variable;
    if (returnVariable)
        p += 2;
    if (p > end || !IsPlainName(p)) {
        Refuse(NoName);
        return end;
    }
    const std::size_t nameEnd = NameEnd(p);
    std::string written;  // the name as the text spells it, for messages
    std::string name;     // as the server reads it
    for (std::size_t part = p; part <= nameEnd; part += 2) {
        if (part != p) {
            written += '.';
            name += '.';
        }
        const std::size_t partStart = written.size();
        detail::AppendNameValue(Text(part), Kind(part), written);
        detail::AppendServerName(std::string_view(written).substr(partStart), name);
    }
    scratchName.clear();
    detail::AppendNameValue(Text(nameEnd), Kind(nameEnd), scratchName);
    if (text::EqualNoCase(scratchName, "sp_executesql")) {
        Refuse("sp_executesql cannot run on PostgreSQL: its statement text would reach the "
               "server as T-SQL, without being rewritten");
        return end;
    }
    if (returnVariable) {
        RefuseExec(written, "into a return variable cannot run on PostgreSQL, where a "
                            "statement text has no T-SQL variables; a procedure's value is "
                            "read with {? = call …}");
        return end;
    }

    auto unexpected = [&](std::size_t at) {
        std::string reason = "cannot be rewritten for PostgreSQL: ";
        if (at > end) {
            reason += "an argument is missing at the end";
        } else if (Kind(at) == TokenKind::String || Kind(at) == TokenKind::NString) {
            reason += "unexpected string";
        } else {
            reason += "unexpected \"";
            reason.append(Text(at).substr(0, 40));
            reason += '"';
        }
        RefuseExec(written, reason);
        return end;
    };
    execArguments.clear();
    bool outputMarkers = false;
    bool namedSeen = false;
    std::size_t a = nameEnd + 1;
    while (a <= end) {
        detail::ExecArgument argument{NoToken, a, a, false, false};
        if (Kind(a) == TokenKind::Variable && IsPunctuation(a + 1, "=")) {
            argument.name = a;
            namedSeen = true;
            a += 2;
            if (a > end)
                return unexpected(a);
        } else if (namedSeen) {
            RefuseExec(written, "has a positional argument after a named one");
            return end;
        }
        argument.from = argument.to = a;
        switch (Kind(a)) {
        case TokenKind::String:
        case TokenKind::NString:
        case TokenKind::Number:
        case TokenKind::HexNumber:
        case TokenKind::Parameter:
        case TokenKind::SystemVariable:
            break;
        case TokenKind::Identifier:
            if (text::EqualNoCase(Text(a), "DEFAULT"))
                argument.isDefault = true;
            else if (words[a] != Word::None)
                return unexpected(a);
            else if (!text::EqualNoCase(Text(a), "NULL"))
                argument.isWord = true;
            break;
        case TokenKind::QuotedIdentifier:
            argument.isWord = true;
            break;
        case TokenKind::Variable: {
            std::string reason = "with the variable ";
            reason.append(Text(a));
            reason += " cannot run on PostgreSQL, where a statement text has no T-SQL "
                      "variables; pass a value or a parameter marker";
            RefuseExec(written, reason);
            return end;
        }
        case TokenKind::Punctuation:
            if ((Text(a) == "-" || Text(a) == "+") && a + 1 <= end
                && Kind(a + 1) == TokenKind::Number) {
                argument.to = a + 1;
                break;
            }
            return unexpected(a);
        default:
            return unexpected(a);
        }
        a = argument.to + 1;
        if (a <= end && Kind(a) == TokenKind::Identifier
            && (text::EqualNoCase(Text(a), "OUTPUT") || text::EqualNoCase(Text(a), "OUT"))) {
            if (Kind(argument.from) != TokenKind::Parameter) {
                RefuseExec(written, "has an OUTPUT argument that is no parameter marker: only "
                                    "a marker can take a value back on PostgreSQL");
                return end;
            }
            if (argument.name != NoToken) {
                std::string reason = "has the named output argument ";
                reason.append(Text(argument.name));
                reason += ", which cannot be rewritten for PostgreSQL; pass output markers by "
                          "position";
                RefuseExec(written, reason);
                return end;
            }
            outputMarkers = true;
            ++a;
        }
        execArguments.push_back(argument);
        if (a > end)
            break;
        if (!IsPunctuation(a, ","))
            return unexpected(a);
        ++a;
        if (a > end)
            return unexpected(a);
    }
    // DEFAULT leaves a parameter to its default: a named one is left out; a positional one
    // only where no positional argument follows it, since PostgreSQL has no word for it.
    bool valueFollows = false;
    for (auto argument = execArguments.rbegin(); argument != execArguments.rend(); ++argument) {
        if (argument->name != NoToken)
            continue;
        if (!argument->isDefault) {
            valueFollows = true;
        } else if (valueFollows) {
            RefuseExec(written, "has DEFAULT before a positional argument, which PostgreSQL "
                                "cannot pass; name the arguments after it");
            return end;
        }
    }

    const bool insertSource = statement.kind == Word::Insert;
    const bool inBlock = InBlock(statement) && !insertSource;
    ProcedureKind kind = ProcedureKind::Rows;
    if (!outputMarkers && !insertSource && context.catalog)
        kind = context.catalog->Kind(name);
    if (inBlock && (kind == ProcedureKind::Rows || kind == ProcedureKind::Unknown)) {
        RefuseExec(written, "returns rows, which the DO block that an IF batch becomes "
                            "cannot give back");
        return end;
    }
    std::string call;
    if (outputMarkers)
        call = "{call ";  // the driver fills the output markers from the call's row
    else if (kind == ProcedureKind::Value)
        call = inBlock ? "PERFORM FROM " : "SELECT FROM ";  // no columns: no result
    else if (kind == ProcedureKind::Procedure)
        call = "CALL ";
    else
        call = "SELECT * FROM ";
    call += name;
    call += '(';
    bool first = true;
    for (const detail::ExecArgument& argument : execArguments) {
        if (argument.isDefault)
            continue;
        if (!first)
            call += ", ";
        first = false;
        if (argument.name != NoToken) {
            detail::AppendServerName(Text(argument.name).substr(1), call);
            call += " => ";
        }
        if (argument.isWord) {
            scratchName.clear();
            detail::AppendNameValue(Text(argument.from), Kind(argument.from), scratchName);
            detail::AppendQuotedString(scratchName, call);
        } else {
            RenderRange(argument.from, argument.to, call);
        }
    }
    call += ')';
    if (outputMarkers)
        call += '}';
    Replace(s, call);
    for (std::size_t t = sig[s] + 1; t <= sig[end]; ++t)
        DropToken(t);
    return end;
}

// {call p} and {? = call p}: the driver adds the empty argument list only to an unqualified
// name, so a qualified one would reach the server as a table name.
void Rewriter::Impl::HandleCallEscape(std::size_t s)
{
    std::size_t p = s + 1;
    if (p + 1 < sig.size() && Kind(p) == TokenKind::Parameter && IsPunctuation(p + 1, "="))
        p += 2;
    if (p + 1 >= sig.size() || Kind(p) != TokenKind::Identifier
        || !text::EqualNoCase(Text(p), "call") || !detail::IsNameToken(Kind(p + 1)))
        return;
    const std::size_t nameEnd = NameEnd(p + 1);
    if (IsPunctuation(nameEnd + 1, "}"))
        After(nameEnd, "()");
}

// A statement's own forms, written as it is entered, before its expressions.
void Rewriter::Impl::ProcessStatement(StatementRange& statement)
{
    if (statement.syntax) {
        if (statement.kind != Word::If || statement.batch < 0)
            return;
        const detail::IfBatch& batch = batches[static_cast<std::size_t>(statement.batch)];
        if (batch.ifToken != statement.first)
            return;
        CheckBatch(batch);
        if (batch.parent < 0 && !inDoBody)
            Replace(statement.first, "DO " + DollarTag() + "BEGIN IF");
        return;
    }
    if (IsPunctuation(statement.first, "{"))
        HandleCallEscape(statement.first);
    switch (words[statement.verb]) {
    case Word::Set:
        if (statement.kind == Word::Set)
            HandleSet(statement);
        break;
    case Word::Declare:
        if (statement.first + 1 < sig.size() && Kind(statement.first + 1) == TokenKind::Variable)
            Refuse("DECLARE of T-SQL variables cannot run on PostgreSQL, where a statement "
                   "text has no variables");
        break;
    case Word::While:
        Refuse("WHILE loops cannot be rewritten for PostgreSQL");
        break;
    case Word::Use:
        Refuse("USE cannot switch the database of a PostgreSQL connection: connect to the "
               "database instead");
        break;
    case Word::Create:
    case Word::Alter:
        HandleDefinition(statement);
        break;
    case Word::Drop:
        if (IsKeyword(statement.first + 1, "fulltext"))
            RefuseFullText(statement);
        break;
    case Word::Insert:
        HandleInsert(statement);
        break;
    case Word::Update:
        HandleUpdate(statement);
        break;
    case Word::Delete:
        HandleDelete(statement);
        break;
    case Word::Select:
        if (statement.kind == Word::Select)
            HandleSelectInto(statement);
        break;
    default:
        break;
    }
    if (result->error.empty() && !statement.dropped && InBlock(statement))
        CheckBlockStatement(statement);
}

void Rewriter::Impl::Process()
{
    // A text of separators alone holds no statement to rewrite.
    if (statements.empty())
        return;
    std::size_t index = 0;      // the statement of token s
    std::size_t processed = 0;  // statements whose own forms are written
    auto enter = [&](std::size_t upTo) {
        for (; processed <= upTo && processed < statements.size(); ++processed) {
            ProcessStatement(statements[processed]);
            if (!result->error.empty())
                return false;
        }
        return true;
    };
    for (std::size_t s = 0; s < sig.size(); ++s) {
        // An INSERT's table is SCOPE_IDENTITY()'s once the INSERT has ended.
        if (pendingInsertEnd != NoToken && s > pendingInsertEnd) {
            insertTable.swap(pendingInsertTable);
            pendingInsertEnd = NoToken;
        }
        while (index + 1 < statements.size() && statements[index].last < s)
            ++index;
        if (!enter(index))
            return;
        StatementRange& st = statements[index];
        if (st.dropped || st.rewritten)
            continue;
        const TokenKind kind = Kind(s);
        if (kind == TokenKind::Variable || kind == TokenKind::SystemVariable)
            CheckVariable(s);
        else if (kind == TokenKind::Punctuation)
            HandleLiteralComparison(s);
        else if (detail::IsNameToken(kind) && StartsWithHash(s))
            HandleTemporaryName(s);
        switch (words[s]) {
        case Word::Select:
            // GRANT SELECT names a right.
            if (st.kind != Word::Grant && st.kind != Word::Revoke)
                HandleSelect(s, st);
            break;
        case Word::Convert:
            HandleConvert(s);
            break;
        case Word::Cast:
            HandleCast(s);
            break;
        case Word::Like:
            HandleLike(s);
            break;
        case Word::DateAdd:
        case Word::DateDiff:
        case Word::DateName:
        case Word::DatePart:
            HandleDatePart(s);
            break;
        case Word::Insert:
            // The table whose identity a later SCOPE_IDENTITY() of the text reads.
            if (s == st.verb && !st.syntax) {
                std::size_t name = s + 1;
                if (Is(name, Word::Into))
                    ++name;
                if (name < sig.size() && detail::IsNameToken(Kind(name))) {
                    pendingInsertTable.clear();
                    RenderTableName(name, TableNameEnd(name), pendingInsertTable);
                    pendingInsertEnd = st.last;
                }
            }
            break;
        case Word::Exec:
        case Word::Execute:
            // A statement of its own, or the source of an INSERT.
            if (depth[s] == 0 && (s == st.first || st.kind == Word::Insert))
                s = HandleExec(s, st);
            break;
        case Word::IdentityCol:
            HandleIdentityCol(s, st);
            break;
        case Word::CurrentUser:
            // T-SQL's CURRENT_USER is a sysname, which compares with names in their
            // collation; PostgreSQL's is of type name, whose collation clashes with theirs.
            // Statements that name a role (GRANT ... TO CURRENT_USER) keep the keyword.
            if (st.kind != Word::Grant && st.kind != Word::Revoke && st.kind != Word::Alter
                && st.kind != Word::Create && st.kind != Word::Drop)
                Replace(s, "CAST(" + std::string(Text(s)) + " AS tsql.sysname)");
            break;
        case Word::SystemUser:
            // The login, which PostgreSQL 15 names only as session_user.
            Replace(s, "tsql.suser_sname()");
            break;
        case Word::ScopeIdentity:
            if (IsPunctuation(s + 1, "(") && IsPunctuation(s + 2, ")") && !edits[sig[s]].replaced) {
                std::string call = "tsql.scope_identity(";
                if (insertTable.empty())
                    call += "NULL";
                else
                    detail::AppendQuotedString(insertTable, call);
                call += ')';
                Replace(s, call);
                Drop(s + 1, s + 2, false);
            }
            break;
        default:
            break;
        }
        if (!result->error.empty())
            return;
    }
    if (pendingInsertEnd != NoToken) {
        insertTable.swap(pendingInsertTable);
        pendingInsertEnd = NoToken;
    }
    enter(statements.size());
}

void Rewriter::Impl::Run(std::string_view source, RewriteResult& out)
{
    text = source;
    result = &out;
    out.Clear();
    arena.clear();
    moves.clear();
    closers.clear();
    dollarTag.clear();
    labelsTaken = false;
    insertTable = context.lastInsertTable;
    pendingInsertEnd = NoToken;
    identityInsert = context.identityInsertTable;
    if (source.find('\0') != std::string_view::npos) {
        Refuse(NulByteRefusal);
        return;
    }
    Tokenize(source, tokens);
    edits.assign(tokens.size(), detail::Edit{});
    FindStructure();
    FindStatements();
    if (out.error.empty())
        Process();
    if (out.error.empty())
        RefusePrefixedStrings();
    if (!out.error.empty()) {
        out.labels.clear();
        out.labelsComplete = false;
        return;
    }
    if (bindBinaryLiterals)
        BindBinaryLiterals();
    BuildClosers();
    Render(out.text);
    context.lastInsertTable = insertTable;
    context.identityInsertTable = identityInsert;
}

Rewriter::Rewriter() : d(std::make_unique<Impl>()) {}

Rewriter::~Rewriter() = default;

RewriteContext& Rewriter::Context()
{
    return d->context;
}

void Rewriter::Rewrite(std::string_view text, RewriteResult& result, bool bindBinaryLiterals)
{
    d->bindBinaryLiterals = bindBinaryLiterals;
    d->Run(text, result);
    d->bindBinaryLiterals = false;
}

}
