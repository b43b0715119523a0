// IF batches, EXECUTE of a statement text, and the T-SQL that has no PostgreSQL form in a
// statement text. An IF batch becomes one DO block, run in the caller's transaction: its
// condition and branches are rewritten as any text, its branches hold statements without
// results, and a DO block takes no parameters.
#include "Rewriter_p.h"

#include <text/CaseRules.h>

namespace tsql {

using detail::NoToken;
using detail::Word;

namespace {

// Whether a quoted run (a string, an N string, a quoted name) ends with its closing
// character; the closing character doubled inside stands for itself.
bool RunClosed(std::string_view run, std::size_t from, char close)
{
    for (std::size_t i = from; i < run.size(); ++i)
        if (run[i] == close) {
            if (i + 1 < run.size() && run[i + 1] == close) {
                ++i;
                continue;
            }
            return i + 1 == run.size();
        }
    return false;
}

// Whether a block comment's nested comments all end within it.
bool CommentClosed(std::string_view comment)
{
    int depth = 0;
    for (std::size_t i = 0; i + 1 < comment.size(); ++i) {
        if (comment[i] == '/' && comment[i + 1] == '*') {
            ++depth;
            ++i;
        } else if (comment[i] == '*' && comment[i + 1] == '/') {
            --depth;
            ++i;
        }
    }
    return depth == 0;
}

enum class TextEnd { Closed, Open, LineComment };

// How a text ends for what is written after it: its last token closed, still open (a
// string, a quoted name or a block comment the text ends inside), or a line comment.
TextEnd LastTokenEnd(std::string_view text)
{
    std::vector<Token> tokens;
    Tokenize(text, tokens);
    if (tokens.empty())
        return TextEnd::Closed;
    const Token& last = tokens.back();
    const std::string_view run = TokenText(text, last);
    switch (last.kind) {
    case TokenKind::String:
        return RunClosed(run, 1, '\'') ? TextEnd::Closed : TextEnd::Open;
    case TokenKind::NString:
        return RunClosed(run, 2, '\'') ? TextEnd::Closed : TextEnd::Open;
    case TokenKind::QuotedIdentifier:
        return RunClosed(run, 1, run.front() == '[' ? ']' : '"') ? TextEnd::Closed
                                                                  : TextEnd::Open;
    case TokenKind::Comment:
        if (run.starts_with("--"))
            return TextEnd::LineComment;
        return CommentClosed(run) ? TextEnd::Closed : TextEnd::Open;
    default:
        return TextEnd::Closed;
    }
}

}

void Rewriter::Impl::CheckBatch(const detail::IfBatch& batch)
{
    for (std::size_t s = batch.ifToken; s <= batch.last; ++s)
        if (Kind(s) == TokenKind::Parameter) {
            Refuse("IF batches with parameter markers cannot be rewritten for PostgreSQL: "
                   "the DO block they become takes no parameters");
            return;
        }
}

// The statements a branch may hold: those that give no result.
void Rewriter::Impl::CheckBlockStatement(const StatementRange& statement)
{
    const Word verb = words[statement.verb];
    switch (verb) {
    case Word::Insert:
    case Word::Update:
    case Word::Delete:
    case Word::Truncate:
    case Word::Create:
    case Word::Alter:
    case Word::Drop:
    case Word::Grant:
    case Word::Revoke:
    case Word::Merge:
    case Word::Exec:
    case Word::Execute:
    case Word::Set:
        return;
    case Word::Select:
        if (statement.selectInto)
            return;
        Refuse("SELECT that returns rows inside IF cannot be rewritten for PostgreSQL: the DO "
               "block that an IF batch becomes gives no results");
        return;
    case Word::Begin:
    case Word::Commit:
    case Word::Rollback: {
        std::string message = text::ToUpper(Text(statement.verb));
        message += " inside IF cannot be rewritten for PostgreSQL: the DO block that an IF "
                   "batch becomes runs in the caller's transaction";
        Refuse(message);
        return;
    }
    default:
        break;
    }
    std::string message = Kind(statement.verb) == TokenKind::Identifier
                              ? text::ToUpper(Text(statement.verb))
                              : std::string("this statement");
    message += " inside IF cannot be rewritten for PostgreSQL";
    Refuse(message);
}

// T-SQL variables live in a batch of the server, which a PostgreSQL statement text does
// not have; of the @@ values only those the rewriter writes have a form.
void Rewriter::Impl::CheckVariable(std::size_t s)
{
    const std::string_view name = Text(s);
    if (Kind(s) == TokenKind::Variable) {
        if (name.size() < 2)
            return;  // "@" alone is an operator
        std::string message = "the T-SQL variable ";
        message.append(name);
        message += " cannot run on PostgreSQL, where a statement text has no variables";
        Refuse(message);
        return;
    }
    const std::string_view value = name.substr(2);
    for (std::string_view known : {"IDENTITY", "SPID", "TRANCOUNT", "SERVERNAME", "VERSION"})
        if (text::EqualNoCase(value, known))
            return;
    std::string message = "the T-SQL value ";
    message.append(name);
    message += " has no PostgreSQL form";
    Refuse(message);
}

// EXEC[UTE] ('text'): the text is T-SQL like any other, rewritten and put in the place of
// the EXEC; inside a DO block its statements become statements of the block.
std::size_t Rewriter::Impl::HandleExecText(std::size_t s, std::size_t end,
                                           StatementRange& statement)
{
    const std::size_t open = s + 1;
    if (match[open] < 0 || static_cast<std::size_t>(match[open]) != end || open + 2 != end
        || (Kind(open + 1) != TokenKind::String && Kind(open + 1) != TokenKind::NString)) {
        Refuse("EXEC of a statement text cannot run on PostgreSQL unless the text is one "
               "string literal, which is rewritten like any text");
        return end;
    }
    std::string source;
    detail::AppendStringValue(Text(open + 1), source);
    std::string rewritten;
    const bool inBlock = InBlock(statement);
    if (!RewriteText(source, inBlock, rewritten))
        return end;
    if (text::TrimView(rewritten).empty()) {
        DropStatement(statement);
        return end;
    }
    Replace(s, rewritten);
    // Inside a block the text's statements end with their own separators.
    const std::size_t last = inBlock ? statement.last : end;
    for (std::size_t t = sig[s] + 1; t <= sig[last]; ++t)
        DropToken(t);
    statement.terminated = inBlock;
    statement.rewritten = true;
    return statement.last;
}

bool Rewriter::Impl::RewriteText(std::string_view source, bool intoBlock, std::string& out)
{
    constexpr int MostNesting = 8;
    if (textNesting >= MostNesting) {
        Refuse("EXEC of a statement text nested more than 8 deep cannot be rewritten for "
               "PostgreSQL");
        return false;
    }
    if (!nested)
        nested = std::make_unique<Impl>();
    nested->context = context;
    nested->context.lastInsertTable = insertTable;
    nested->context.identityInsertTable = identityInsert;
    nested->inDoBody = intoBlock;
    nested->textNesting = textNesting + 1;
    RewriteResult inner;
    nested->Run(source, inner);
    if (!inner.error.empty()) {
        Refuse(inner.error);
        return false;
    }
    for (const Token& token : nested->tokens)
        if (token.kind == TokenKind::Parameter) {
            // In T-SQL it is text of a string; written into the statement it would become a
            // marker that nothing binds.
            Refuse("a parameter marker inside the text of EXEC cannot be rewritten for "
                   "PostgreSQL");
            return false;
        }
    // The text goes inside the statement or block that holds the EXEC: what follows it
    // there must not be read into its last token, on the server or by the checks here.
    switch (LastTokenEnd(inner.text)) {
    case TextEnd::Open:
        Refuse("EXEC of a statement text that ends inside a string, a quoted name or a "
               "comment cannot be rewritten for PostgreSQL");
        return false;
    case TextEnd::LineComment:
        inner.text += '\n';
        break;
    case TextEnd::Closed:
        break;
    }
    insertTable = nested->context.lastInsertTable;
    identityInsert = nested->context.identityInsertTable;
    out = std::move(inner.text);
    return true;
}

}
