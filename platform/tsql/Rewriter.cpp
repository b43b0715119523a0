// The T-SQL to PostgreSQL rewriter. One pass tokenizes, one finds the parentheses and the
// statements, one records edits against tokens, and the output is written from the tokens
// and their edits. All buffers live in the rewriter and are reused from text to text.
#include "tsql/Rewriter.h"

#include "Words.h"
#include "tsql/Tokenizer.h"

#include <text/CaseRules.h>

#include <algorithm>

namespace tsql {

using detail::Word;

namespace {

constexpr std::size_t NoToken = static_cast<std::size_t>(-1);

bool IsNameToken(TokenKind kind)
{
    return kind == TokenKind::Identifier || kind == TokenKind::QuotedIdentifier;
}

// The name a name token stands for: a bracketed or double-quoted name without its
// quotes and with the doubled closing character made single.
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

// The contents of a string token without its quotes (and N prefix), '' made single.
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

void AppendQuotedString(std::string_view value, std::string& out)
{
    out += '\'';
    for (char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
}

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

void AppendServerName(std::string_view value, std::string& out)
{
    const std::size_t start = out.size();
    for (char c : value)
        out += text::ToLower(c);
    const std::string_view folded(out.data() + start, out.size() - start);
    if (IsPlainAsciiName(folded) && !detail::IsPostgresKeyword(folded))
        return;
    std::string quoted = "\"";
    for (char c : folded) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    out.replace(start, std::string::npos, quoted);
}

bool HasNonAscii(std::string_view name)
{
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsArithmetic(std::string_view punctuation)
{
    return punctuation == "+" || punctuation == "-" || punctuation == "*" || punctuation == "/"
           || punctuation == "%" || punctuation == "||" || punctuation == "&"
           || punctuation == "|" || punctuation == "^";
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

struct Edit
{
    std::uint32_t before = 0, beforeLength = 0;
    std::uint32_t after = 0, afterLength = 0;
    std::uint32_t replace = 0, replaceLength = 0;
    bool replaced = false;
};

struct StatementRange
{
    std::size_t first;  // significant token indexes
    std::size_t last;
    Word kind;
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
}

std::string ServerName(std::string_view name)
{
    std::string out;
    AppendServerName(name, out);
    return out;
}

struct Rewriter::Impl
{
    RewriteContext context;

    std::string_view text;
    RewriteResult* result = nullptr;
    std::vector<Token> tokens;
    std::vector<std::uint32_t> sig;      // token index of each significant token
    std::vector<Word> words;             // per significant token
    std::vector<std::int32_t> match;     // matching parenthesis, per significant token
    std::vector<std::uint16_t> depth;    // parenthesis depth, per significant token
    std::vector<StatementRange> statements;
    std::vector<Edit> edits;             // per token
    std::string arena;
    std::string scratch;
    std::vector<std::int32_t> scratchStack;
    std::vector<bool> dropped;           // per statement: removed as a whole
    std::vector<ExecArgument> execArguments;
    std::string insertTable;
    bool labelsTaken = false;

    void Run(std::string_view source, RewriteResult& out);

    // Accessors by significant index.
    std::string_view Text(std::size_t s) const { return TokenText(text, tokens[sig[s]]); }
    TokenKind Kind(std::size_t s) const { return tokens[sig[s]].kind; }
    bool IsPunctuation(std::size_t s, std::string_view p) const
    {
        return s < sig.size() && Kind(s) == TokenKind::Punctuation && Text(s) == p;
    }
    bool Is(std::size_t s, Word w) const { return s < sig.size() && words[s] == w; }
    // A name that is not one of the rewriter's words.
    bool IsPlainName(std::size_t s) const
    {
        return IsNameToken(Kind(s)) && (Kind(s) != TokenKind::Identifier || words[s] == Word::None);
    }

    // Edits.
    std::uint32_t Store(std::string_view piece)
    {
        const auto offset = static_cast<std::uint32_t>(arena.size());
        arena.append(piece);
        return offset;
    }
    void Append(std::uint32_t& offset, std::uint32_t& length, std::string_view piece)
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
    void Replace(std::size_t s, std::string_view with)
    {
        Edit& e = edits[sig[s]];
        e.replaced = true;
        e.replace = Store(with);
        e.replaceLength = static_cast<std::uint32_t>(with.size());
    }
    void Before(std::size_t s, std::string_view piece)
    {
        Edit& e = edits[sig[s]];
        Append(e.before, e.beforeLength, piece);
    }
    void After(std::size_t s, std::string_view piece)
    {
        Edit& e = edits[sig[s]];
        Append(e.after, e.afterLength, piece);
    }
    void DropToken(std::size_t token)
    {
        edits[token].replaced = true;
        edits[token].replaceLength = 0;
    }
    // Drops the tokens from significant `from` to `to` and, with `trailingSpace`, the
    // blank that follows them.
    void Drop(std::size_t from, std::size_t to, bool trailingSpace)
    {
        std::size_t last = sig[to];
        if (trailingSpace && last + 1 < tokens.size() && tokens[last + 1].kind == TokenKind::Space)
            ++last;
        for (std::size_t t = sig[from]; t <= last; ++t)
            DropToken(t);
    }

    // Output.
    void RenderToken(std::size_t token, std::string& out) const;
    void RenderRange(std::size_t from, std::size_t to, std::string& out) const
    {
        for (std::size_t t = sig[from]; t <= sig[to]; ++t)
            RenderToken(t, out);
    }
    void RenderName(std::size_t s, std::string& out) const
    {
        scratchName.clear();
        AppendNameValue(Text(s), Kind(s), scratchName);
        AppendServerName(scratchName, out);
    }
    mutable std::string scratchName;

    // Passes.
    void FindStructure();
    void FindStatements();
    void Process();
    std::size_t QueryEnd(std::size_t select, const StatementRange& statement) const;
    std::size_t OperandStart(std::size_t end) const;
    std::size_t OperandEnd(std::size_t start) const;
    std::size_t NameEnd(std::size_t start) const;
    bool IsPrimaryEnd(std::size_t s) const;
    std::string TranslateType(std::size_t from, std::size_t to) const;

    void HandleSelect(std::size_t s, const StatementRange& statement);
    void HandleSelectList(std::size_t from, std::size_t to, bool takeLabels);
    void HandleConvert(std::size_t s);
    void HandleCast(std::size_t s);
    void HandleLike(std::size_t s);
    void HandleDatePart(std::size_t s);
    void HandleInsert(std::size_t s);
    std::size_t HandleExec(std::size_t s, const StatementRange& statement);
    void RefuseExec(std::string_view procedure, std::string_view reason);
    void HandleCallEscape(std::size_t s);
};

void Rewriter::Impl::RenderToken(std::size_t token, std::string& out) const
{
    const Token& t = tokens[token];
    const std::string_view piece = TokenText(text, t);
    switch (t.kind) {
    case TokenKind::Identifier:
        if (HasNonAscii(piece))
            AppendServerName(piece, out);
        else
            out.append(piece);
        return;
    case TokenKind::QuotedIdentifier: {
        scratchName.clear();
        AppendNameValue(piece, t.kind, scratchName);
        if (scratchName.empty())
            out.append(piece);
        else
            AppendServerName(scratchName, out);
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
            AppendQuotedString(context.serverName, out);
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

void Rewriter::Impl::FindStructure()
{
    sig.clear();
    words.clear();
    for (std::size_t t = 0; t < tokens.size(); ++t)
        if (IsSignificant(tokens[t])) {
            sig.push_back(static_cast<std::uint32_t>(t));
            words.push_back(tokens[t].kind == TokenKind::Identifier
                                ? detail::Classify(TokenText(text, tokens[t]))
                                : Word::None);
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

// T-SQL runs statements written one after another without a separator; PostgreSQL needs
// one. A statement word at depth 0 starts a new statement unless it continues the
// current one (INSERT ... SELECT, UPDATE ... SET, UNION SELECT, a CTE's main verb).
// Bodies of DDL, of GRANT and REVOKE, and of control flow are left whole.
void Rewriter::Impl::FindStatements()
{
    statements.clear();
    bool open = false;
    StatementRange current{0, 0, Word::None};
    bool sourceSeen = false;  // INSERT: its SELECT or VALUES; WITH: its main verb
    bool setSeen = false;     // UPDATE: its SET
    auto close = [&](std::size_t last) {
        if (open) {
            current.last = last;
            statements.push_back(current);
        }
        open = false;
    };
    for (std::size_t s = 0; s < sig.size(); ++s) {
        if (depth[s] == 0 && IsPunctuation(s, ";")) {
            close(s);
            continue;
        }
        const Word w = words[s];
        bool starts = false;
        if (depth[s] == 0 && !IsPunctuation(s, "(")) {
            switch (w) {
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
                starts = true;
                break;
            default:
                break;
            }
        }
        if (starts && open) {
            const Word kind = current.kind;
            const Word previous = s > 0 ? words[s - 1] : Word::None;
            switch (kind) {
            case Word::Create:
            case Word::Alter:
            case Word::Grant:   // its rights are statement words: GRANT SELECT, INSERT ON …
            case Word::Revoke:
            case Word::Declare:
            case Word::If:
            case Word::While:
            case Word::Begin:
            case Word::Merge:
                starts = false;
                break;
            default:
                break;
            }
            if (starts && w == Word::Select) {
                if (previous == Word::Union || previous == Word::All
                    || previous == Word::Except || previous == Word::Intersect
                    || ((kind == Word::Insert || kind == Word::With) && !sourceSeen))
                    starts = false;
            } else if (starts && (w == Word::Insert || w == Word::Update || w == Word::Delete)) {
                if (kind == Word::With && !sourceSeen)
                    starts = false;
            } else if (starts && (w == Word::Exec || w == Word::Execute)) {
                // INSERT … EXEC takes the procedure's rows.
                if (kind == Word::Insert && !sourceSeen)
                    starts = false;
            } else if (starts && w == Word::Set) {
                if (kind == Word::Update && !setSeen)
                    starts = false;
            } else if (starts && w == Word::With) {
                starts = false;  // table hints and WITH TIES stay in their statement
            }
        }
        if (starts || !open) {
            if (open)
                close(s - 1);
            current = StatementRange{s, s, w};
            open = true;
            sourceSeen = false;
            setSeen = false;
            continue;
        }
        if (depth[s] == 0) {
            if ((current.kind == Word::Insert
                 && (w == Word::Select || w == Word::Values || w == Word::Exec
                     || w == Word::Execute))
                || (current.kind == Word::With
                    && (w == Word::Select || w == Word::Insert || w == Word::Update
                        || w == Word::Delete)))
                sourceSeen = true;
            if (current.kind == Word::Update && w == Word::Set)
                setSeen = true;
        }
    }
    close(sig.empty() ? 0 : sig.size() - 1);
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
        while (s >= 2 && IsPunctuation(s - 1, ".") && IsNameToken(Kind(s - 2)))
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
        } else if (IsNameToken(Kind(s)) && (Kind(s) != TokenKind::Identifier
                                            || !detail::IsOperandBoundary(words[s]))) {
            while (s + 2 < sig.size() && IsPunctuation(s + 1, ".") && IsNameToken(Kind(s + 2)))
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
    while (s + 2 < sig.size() && IsPunctuation(s + 1, ".") && IsNameToken(Kind(s + 2)))
        s += 2;
    return s;
}

// A T-SQL type name (with its length) in PostgreSQL; a CAST without a length means 30.
std::string Rewriter::Impl::TranslateType(std::size_t from, std::size_t to) const
{
    std::string original;
    RenderRange(from, to, original);
    std::size_t nameAt = NameEnd(from);
    if (!IsNameToken(Kind(nameAt)))
        return original;
    std::string name;
    AppendNameValue(Text(nameAt), Kind(nameAt), name);
    text::MakeLower(name);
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
    if (name == "varchar" || name == "nvarchar") {
        if (max)
            return "text";
        return "varchar" + (arguments.empty() ? std::string("(30)") : arguments);
    }
    if (name == "char" || name == "nchar")
        return "char" + (arguments.empty() ? std::string("(30)") : arguments);
    if (name == "ntext" || name == "text" || name == "sql_variant")
        return "text";
    if (name == "datetime")
        return "timestamp(3)";
    if (name == "datetime2")
        return "timestamp" + arguments;
    if (name == "smalldatetime")
        return "timestamp(0)";
    if (name == "tinyint")
        return "smallint";
    if (name == "int")
        return "integer";
    if (name == "bit")
        return "boolean";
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
    if (name == "sysname")
        return "varchar(128)";
    return original;
}

void Rewriter::Impl::HandleSelect(std::size_t s, const StatementRange& statement)
{
    std::size_t listStart = s + 1;
    if (Is(listStart, Word::Distinct) || Is(listStart, Word::All))
        ++listStart;
    if (Is(listStart, Word::Top) && listStart + 1 < sig.size()) {
        const std::size_t top = listStart;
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
                            result->error = "TOP with a parameter marker ahead of other "
                                            "parameter markers cannot be rewritten for "
                                            "PostgreSQL without changing their order";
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
    const bool takeLabels = !labelsTaken && level == 0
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
            AppendNameValue(Text(a), Kind(a), label.spelling);
            std::string alias = " AS ";
            RenderName(a, alias);
            Drop(a, a + 1, true);
            After(b, alias);
        } else if (b > a
                   && (IsPlainName(b) || Kind(b) == TokenKind::String
                       || Kind(b) == TokenKind::NString)
                   && (Is(b - 1, Word::As)
                       || (IsPrimaryEnd(b - 1) && !IsPunctuation(b - 1, ".")))) {
            // expression [AS] alias; a string alias becomes a name.
            if (IsNameToken(Kind(b))) {
                AppendNameValue(Text(b), Kind(b), label.spelling);
            } else {
                AppendStringValue(Text(b), label.spelling);
                std::string name;
                AppendServerName(label.spelling, name);
                Replace(b, name);
            }
        } else if (IsPunctuation(b, "*")) {
            star = true;
        } else if (NameEnd(a) == b && IsPlainName(b)) {
            AppendNameValue(Text(b), Kind(b), label.spelling);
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
    const std::string type = TranslateType(open + 1, first - 1);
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
    const std::string type = TranslateType(as + 1, close - 1);
    if (type == original)
        return;
    Replace(as + 1, type);
    if (as + 2 <= close - 1)
        Drop(as + 2, close - 1, false);
}

// x [NOT] LIKE p [ESCAPE e]: the nondeterministic collation of name columns refuses LIKE,
// so the left side is compared under the default collation, case-insensitively as T-SQL
// compares names. It is taken as text first, as T-SQL converts a number or a date it
// matches; PostgreSQL would refuse the collation of a number. A pattern with character
// classes becomes a regular expression.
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
            AppendStringValue(Text(escapeFrom), value);
            escape = value.size() == 1 ? value[0] : 0;
            literalEscape = value.size() == 1;
        } else {
            literalEscape = false;
        }
    }

    Before(leftStart, "(");
    After(leftEnd, ")::text COLLATE \"default\"");
    if (negated)
        Drop(s - 1, s - 1, true);
    if (literalPattern && literalEscape) {
        std::string value;
        AppendStringValue(Text(pattern), value);
        const PatternTranslation t = TranslatePattern(value, escape);
        std::string replaced;
        AppendQuotedString(t.needsRegex ? t.regex : t.like, replaced);
        Replace(pattern, replaced);
        Replace(s, t.needsRegex ? (negated ? "!~*" : "~*") : (negated ? "NOT ILIKE" : "ILIKE"));
        if (escapeFrom != NoToken)
            Drop(patternEnd + 1, escapeTo, false);
        return;
    }
    Replace(s, negated ? "!~*" : "~*");
    Before(pattern, "tsql.like_regex(");
    if (escapeFrom == NoToken) {
        After(patternEnd, ")");
        return;
    }
    std::string tail = ", ";
    RenderRange(escapeFrom, escapeTo, tail);
    tail += ')';
    After(patternEnd, tail);
    Drop(patternEnd + 1, escapeTo, false);
}

// DATEADD(day, …): the part is a bare word in T-SQL and a text for the schema's function.
void Rewriter::Impl::HandleDatePart(std::size_t s)
{
    const std::size_t open = s + 1;
    if (!IsPunctuation(open, "(") || open + 2 >= sig.size() || !IsNameToken(Kind(open + 1))
        || !IsPunctuation(open + 2, ","))
        return;
    std::string part;
    AppendNameValue(Text(open + 1), Kind(open + 1), part);
    text::MakeLower(part);
    std::string literal;
    AppendQuotedString(part, literal);
    Replace(open + 1, literal);
}

void Rewriter::Impl::HandleInsert(std::size_t s)
{
    std::size_t name = s + 1;
    if (Is(name, Word::Into))
        ++name;
    if (name >= sig.size() || !IsNameToken(Kind(name)))
        return;
    const std::size_t end = NameEnd(name);
    insertTable.clear();
    for (std::size_t p = name; p <= end; p += 2) {
        if (p != name)
            insertTable += '.';
        RenderName(p, insertTable);
    }
}

void Rewriter::Impl::RefuseExec(std::string_view procedure, std::string_view reason)
{
    result->error = "EXEC of procedure \"";
    result->error.append(procedure);
    result->error += "\" ";
    result->error.append(reason);
}

// EXEC[UTE] procedure [[@name =] value [, …]]: a call of the server function of that name,
// written for what it gives back (see README). T-SQL's values are constants, markers and
// bare words (passed as strings); a T-SQL variable has no PostgreSQL form in a statement
// text, so a text that needs one is refused rather than sent to fail or do otherwise.
// Returns the last token of the EXEC.
std::size_t Rewriter::Impl::HandleExec(std::size_t s, const StatementRange& statement)
{
    constexpr std::string_view NoName =
        "EXEC without a procedure name cannot be rewritten for PostgreSQL";
    std::size_t end = statement.last;
    if (end > s && IsPunctuation(end, ";"))
        --end;
    std::size_t p = s + 1;
    if (p > end) {
        result->error = NoName;
        return end;
    }
    if (IsPunctuation(p, "(")) {
        result->error = "EXEC of a statement text cannot run on PostgreSQL: the text would "
                        "reach the server as T-SQL, without being rewritten";
        return end;
    }
    if (Kind(p) == TokenKind::Variable && !IsPunctuation(p + 1, "=")) {
        result->error = "EXEC of a procedure named by a variable cannot run on PostgreSQL, "
                        "where a statement text has no T-SQL variables";
        return end;
    }
    const bool returnVariable = Kind(p) == TokenKind::Variable;
    if (returnVariable)
        p += 2;
    if (p > end || !IsPlainName(p)) {
        result->error = NoName;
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
        AppendNameValue(Text(part), Kind(part), written);
        AppendServerName(std::string_view(written).substr(partStart), name);
    }
    scratchName.clear();
    AppendNameValue(Text(nameEnd), Kind(nameEnd), scratchName);
    if (text::EqualNoCase(scratchName, "sp_executesql")) {
        result->error = "sp_executesql cannot run on PostgreSQL: its statement text would "
                        "reach the server as T-SQL, without being rewritten";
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
        ExecArgument argument{NoToken, a, a, false, false};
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
    ProcedureKind kind = ProcedureKind::Rows;
    if (!outputMarkers && !insertSource && context.procedures)
        kind = context.procedures->Kind(name);
    std::string call;
    if (outputMarkers)
        call = "{call ";  // the driver fills the output markers from the call's row
    else if (kind == ProcedureKind::Value)
        call = "SELECT FROM ";  // no columns: the caller sees no result
    else if (kind == ProcedureKind::Procedure)
        call = "CALL ";
    else
        call = "SELECT * FROM ";
    call += name;
    call += '(';
    bool first = true;
    for (const ExecArgument& argument : execArguments) {
        if (argument.isDefault)
            continue;
        if (!first)
            call += ", ";
        first = false;
        if (argument.name != NoToken) {
            AppendServerName(Text(argument.name).substr(1), call);
            call += " => ";
        }
        if (argument.isWord) {
            scratchName.clear();
            AppendNameValue(Text(argument.from), Kind(argument.from), scratchName);
            AppendQuotedString(scratchName, call);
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
        || !text::EqualNoCase(Text(p), "call") || !IsNameToken(Kind(p + 1)))
        return;
    const std::size_t nameEnd = NameEnd(p + 1);
    if (IsPunctuation(nameEnd + 1, "}"))
        After(nameEnd, "()");
}

void Rewriter::Impl::Process()
{
    std::size_t statementIndex = 0;
    dropped.assign(statements.size(), false);
    std::size_t previous = NoToken;  // the last statement kept
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const StatementRange& st = statements[i];
        if (st.kind == Word::Set && Is(st.first + 1, Word::Nocount)) {
            // The server sends no row counts that a client would have to skip.
            dropped[i] = true;
            Drop(st.first, st.last, true);
            continue;
        }
        // A separator where T-SQL had none.
        if (previous != NoToken && !IsPunctuation(statements[previous].last, ";"))
            After(statements[previous].last, ";");
        previous = i;
        if (IsPunctuation(st.first, "{"))
            HandleCallEscape(st.first);
    }
    for (std::size_t s = 0; s < sig.size(); ++s) {
        while (statementIndex + 1 < statements.size() && statements[statementIndex].last < s)
            ++statementIndex;
        const StatementRange& st = statements[statementIndex];
        if (dropped[statementIndex])
            continue;
        switch (words[s]) {
        case Word::Select:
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
            HandleInsert(s);
            break;
        case Word::Exec:
        case Word::Execute:
            // A statement of its own, or the source of an INSERT; inside a control-flow
            // batch, which PostgreSQL cannot run anyway, it is left as written.
            if (depth[s] == 0 && (s == st.first || st.kind == Word::Insert))
                s = HandleExec(s, st);
            break;
        case Word::CurrentUser:
            // T-SQL's CURRENT_USER is a sysname, which compares with names in their
            // collation; PostgreSQL's is of type name, whose collation clashes with theirs.
            // Statements that name a role (GRANT ... TO CURRENT_USER) keep the keyword.
            if (st.kind != Word::Grant && st.kind != Word::Revoke && st.kind != Word::Alter
                && st.kind != Word::Create && st.kind != Word::Drop)
                Replace(s, "CAST(" + std::string(Text(s)) + " AS tsql.sysname)");
            break;
        case Word::ScopeIdentity:
            if (IsPunctuation(s + 1, "(") && IsPunctuation(s + 2, ")")) {
                std::string call = "tsql.scope_identity(";
                if (insertTable.empty())
                    call += "NULL";
                else
                    AppendQuotedString(insertTable, call);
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
}

void Rewriter::Impl::Run(std::string_view source, RewriteResult& out)
{
    text = source;
    result = &out;
    out.Clear();
    arena.clear();
    labelsTaken = false;
    insertTable = context.lastInsertTable;
    Tokenize(source, tokens);
    edits.assign(tokens.size(), Edit{});
    FindStructure();
    FindStatements();
    Process();
    if (!out.error.empty())
        return;
    out.text.reserve(source.size() + source.size() / 4 + 16);
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Edit& e = edits[t];
        out.text.append(arena, e.before, e.beforeLength);
        if (e.replaced)
            out.text.append(arena, e.replace, e.replaceLength);
        else
            RenderToken(t, out.text);
        out.text.append(arena, e.after, e.afterLength);
    }
    context.lastInsertTable = insertTable;
}

Rewriter::Rewriter() : d(std::make_unique<Impl>()) {}

Rewriter::~Rewriter() = default;

RewriteContext& Rewriter::Context()
{
    return d->context;
}

void Rewriter::Rewrite(std::string_view text, RewriteResult& result)
{
    d->Run(text, result);
}

}
