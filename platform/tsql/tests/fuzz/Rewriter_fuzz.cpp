// The T-SQL rewriter over any text: it must end, in time bounded by the text, and the
// statements it makes must be the same statements to PostgreSQL: the separators of its text
// as the rewriter's own tokenizer reads them are the separators PostgreSQL's lexing finds
// (strings with their escapes, quoted names, dollar quotes, nested comments). A text that
// lexes apart on the two sides could carry a statement past a check made on one of them.
#include <tsql/Rewriter.h>
#include <tsql/Tokenizer.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IdentifierByte(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '_' || c >= 0x80;
}

// Whether the word before `at` (blanks passed over) is DO.
bool AfterDo(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0)
        --end;
    if (end < 2 || std::tolower(static_cast<unsigned char>(text[end - 1])) != 'o'
        || std::tolower(static_cast<unsigned char>(text[end - 2])) != 'd')
        return false;
    return end == 2 || !IdentifierByte(static_cast<unsigned char>(text[end - 3]));
}

// The statement separators of the text as the PostgreSQL server's lexer finds them: it
// reads a text up to its first NUL byte and ends a line comment at either line end.
int ServerSeparators(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    int separators = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '-' && next == '-') {
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
            continue;
        }
        if (c == '/' && next == '*') {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (text[i] == '/' && i + 1 < n && text[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else if (text[i] == '*' && i + 1 < n && text[i + 1] == '/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            continue;
        }
        if (c == ';') {
            ++separators;
            ++i;
        } else if (c == '\'' ) {
            // E'...' takes backslash escapes; the rewriter's connections run with standard
            // strings otherwise.
            const bool escapes = i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e')
                                 && (i < 2 || !(IdentifierByte(static_cast<unsigned char>(text[i - 2]))
                                                || text[i - 2] == '$'));
            ++i;
            while (i < n) {
                if (escapes && text[i] == '\\') {
                    i += 2;
                } else if (text[i] == '\'') {
                    if (i + 1 < n && text[i + 1] == '\'')
                        i += 2;
                    else
                        break;
                } else {
                    ++i;
                }
            }
            ++i;
        } else if (c == '"') {
            ++i;
            while (i < n && !(text[i] == '"' && !(i + 1 < n && text[i + 1] == '"')))
                i += text[i] == '"' ? 2 : 1;
            ++i;
        } else if (c == '$' && (i == 0 || !IdentifierByte(static_cast<unsigned char>(text[i - 1])))) {
            std::size_t end = i + 1;
            while (end < n && (std::isalnum(static_cast<unsigned char>(text[end])) != 0
                               || text[end] == '_' || static_cast<unsigned char>(text[end]) >= 0x80))
                ++end;
            if (end < n && text[end] == '$' && !std::isdigit(static_cast<unsigned char>(next))) {
                const std::string_view tag = text.substr(i, end - i + 1);
                const std::size_t close = text.find(tag, end + 1);
                // The body of a DO block is statements too: the rewriter's own block, whose
                // tag it chose to occur nowhere in the text, so that its end is its own.
                if (AfterDo(text, i))
                    separators += ServerSeparators(text.substr(
                        end + 1, (close == std::string_view::npos ? n : close) - end - 1));
                i = close == std::string_view::npos ? n : close + tag.size();
            } else {
                i = end;
            }
        } else if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'
                   || static_cast<unsigned char>(c) >= 0x80) {
            // A name goes on through digits and dollar signs: "a$$b" is one name, no quote.
            while (i < n && (IdentifierByte(static_cast<unsigned char>(text[i])) || text[i] == '$'))
                ++i;
        } else {
            ++i;
        }
    }
    return separators;
}

// The separators as the rewriter's tokenizer reads the same text.
int OwnSeparators(std::string_view text)
{
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(text, tokens);
    int separators = 0;
    for (const tsql::Token& token : tokens)
        if (token.kind == tsql::TokenKind::Punctuation && tsql::TokenText(text, token) == ";")
            ++separators;
    return separators;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    rewriter.Rewrite(text, result);
    if (!result.error.empty())
        return 0;
    const int own = OwnSeparators(result.text);
    const int server = ServerSeparators(result.text);
    if (own != server) {
        std::fprintf(stderr, "%d statements to the rewriter, %d to the server:\n%.*s\n=>\n%s\n",
                     own + 1, server + 1, static_cast<int>(size), text.data(),
                     result.text.c_str());
        std::abort();
    }
    return 0;
}
