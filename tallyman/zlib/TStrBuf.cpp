// The text buffer of the template fillers and the texts they splice into XML parts.
#include "TStrBuf.h"

#include <office/Package.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// Keeps one growing text and edits it in place for the fillers, and holds the free functions that
// prepare XML texts or take them apart. The append family ends in append, which reserves storage
// ahead; the inserts and remove go through replace and share its range checks. Searches give an
// offset or -1, and a -1 passed on as a position finds and changes nothing. An offset behind an
// edit is stale afterwards and has to be searched for again.
TStrBuf& TStrBuf::append(std::string_view text)
{
    if (!text.empty()) {
        // A quarter of the length ahead, so that a document of many appends is not copied
        // whole each time.
        const std::size_t needed = m_text.size() + text.size();
        // With 8000 characters held and 100 to add, 10100 are reserved: the 8100 needed and a
        // quarter of 8000.
        if (needed >= m_text.capacity())
            m_text.reserve(needed + (m_text.size() > 4096 ? m_text.size() / 4 : 1024));
        m_text.append(text);
    }
    return *this;
}

TStrBuf& TStrBuf::appendChar(char c)
{
    return append(std::string_view(&c, 1));
}

TStrBuf& TStrBuf::appendInt(int value)
{
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%d", value);
    return append(std::string_view(digits, static_cast<std::size_t>(count)));
}

TStrBuf& TStrBuf::appendNum(double value)
{
    char number[64];
    // Up to this size the fixed form fits its 32 characters: at most 23 digits, a sign, a point
    // and six decimals make 31, and the end character is the last. Larger values go out with an
    // exponent.
    if (value > 1e23 || value < -1e23) {
        std::snprintf(number, sizeof number, "%.18g", value);
        return append(number);
    }
    if (value > -1e-23 && value < 1e-23)
        return append("0");
    std::snprintf(number, 32, "%.6lf", value);
    std::string text = number;
    if (!text.empty() && (text.back() < '0' || text.back() > '9'))
        text.pop_back();
    if (!text.empty() && text[0] == '.')
        text.insert(0, "0");
    // Zeros go from behind a point alone; cut from a whole number they would turn 100 into 1.
    // 12.500000 ends as 12.5, and 100.000000 loses its zeros and then the point.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A small negative value such as -0.0000004 is printed as -0.000000, which the cuts above
    // leave as -0.
    if (text == "-0")
        text = "0";
    return append(text);
}

int TStrBuf::truncate(int length)
{
    // A negative length, or one past the end, leaves the text as it is.
    if (length >= 0 && length < this->length())
        m_text.resize(static_cast<std::size_t>(length));
    return this->length();
}

void TStrBuf::reset(int capacity)
{
    m_text.clear();
    const int wanted = capacity < 0 ? -capacity : capacity;
    if (wanted > 0)
        m_text.reserve(static_cast<std::size_t>(wanted));
}

void TStrBuf::replace(int first, int last, std::string_view text)
{
    // A count of 0 is an insertion; first may then equal the length, with last one less, which
    // appends. In abcdef the range 2 to 3 has a count of 2 and, replaced by X, leaves abXef. A
    // range that reaches past the end changes nothing.
    const int count = last - first + 1;
    if (count < 0 || first < 0 || first > length() || last >= length())
        return;
    const std::size_t grown = m_text.size() - static_cast<std::size_t>(count) + text.size();
    if (grown > m_text.capacity())
        m_text.reserve(grown + (m_text.size() > 512 ? m_text.size() / 4 : 128));
    m_text.replace(static_cast<std::size_t>(first), static_cast<std::size_t>(count), text);
}

void TStrBuf::insertAfter(int position, std::string_view text)
{
    if (position >= 0)
        replace(position + 1, position, text);
}

int TStrBuf::find(std::string_view pattern, int from) const
{
    if (from < 0 || from >= length())
        return -1;
    const std::size_t found = m_text.find(pattern, static_cast<std::size_t>(from));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int TStrBuf::findLast(std::string_view pattern, int from, int to) const
{
    if (from < 0 || to < 0 || from >= length() || to >= length() || (to != 0 && from > to))
        return -1;
    // With an end given the occurrence must lie wholly before it; without, it only has to
    // start at or before the last character.
    const std::size_t start = to == 0 ? m_text.size() - 1
                                      : static_cast<std::size_t>(to) + 1 - pattern.size();
    // For a pattern longer than the text up to the end position the subtraction above wraps round;
    // this test leaves before that start is used. With to = 9 and a pattern of 3 characters the
    // start is 7, so a match covers 7 to 9 at the latest.
    if (to != 0 && pattern.size() > static_cast<std::size_t>(to) + 1)
        return -1;
    const std::size_t found = m_text.rfind(pattern, start);
    if (found == std::string::npos || found < static_cast<std::size_t>(from))
        return -1;
    return static_cast<int>(found);
}

int TStrBuf::findTag(std::string_view name, int from) const
{
    if (name.empty() || from < 0 || from >= length())
        return -1;
    std::string tag;
    if (name[0] != '<')
        tag = "<";
    tag.append(name);
    std::size_t at = static_cast<std::size_t>(from);
    for (;;) {
        at = m_text.find(tag, at);
        if (at == std::string::npos)
            return -1;
        // The character after the name decides. When w:t is searched for and w:tbl comes first,
        // the b rejects that hit and the search goes on one character later. A name that ends the
        // text has nothing behind it and is no tag.
        const std::size_t after = at + tag.size();
        if (after < m_text.size()) {
            const char next = m_text[after];
            if (next == '/' || next == '>' || static_cast<unsigned char>(next) <= ' ')
                return static_cast<int>(at);
        }
        ++at;
    }
}

int TStrBuf::findLastTag(std::string_view name, int from, int to) const
{
    if (from < 0 || to < 0 || from >= length() || to >= length())
        return -1;
    const int limit = to == 0 ? length() - 1 : to;
    // The step is the tag's length with its opening bracket, so the next search starts behind the
    // name just found. Tags are walked from the front, and the last one that starts by the limit
    // is kept.
    const int step = static_cast<int>(name.size()) + (name.empty() || name[0] != '<' ? 1 : 0);
    int last = -1;
    for (int at = findTag(name, from); at >= 0 && at <= limit; at = findTag(name, at + step))
        last = at;
    return last;
}

std::string_view TStrBuf::at(int position, int count) const
{
    if (position < 0 || position >= length())
        return {};
    return std::string_view(m_text).substr(static_cast<std::size_t>(position),
                                           static_cast<std::size_t>(count));
}

namespace zdoc {

std::string xmlText(std::string_view text, bool keepBreaks)
{
    // Breaks are folded first; a form feed kept goes through as one, so the caller can
    // make its page break of it (XML itself cannot hold the character).
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!keepBreaks && (c == '\n' || c == '\f' || c == '\r')) {
            // The blanks, tabs and breaks behind a break go with it: a, CR, LF, two blanks, b
            // gives a, one blank, b. Blanks before the break stay.
            while (i + 1 < text.size()
                   && (text[i + 1] == '\r' || text[i + 1] == '\n' || text[i + 1] == ' '
                       || text[i + 1] == '\t'))
                ++i;
            folded += ' ';
        } else {
            folded += c;
        }
    }
    std::string out;
    out.reserve(folded.size() + folded.size() / 2);
    std::size_t start = 0;
    for (;;) {
        const std::size_t page = folded.find('\f', start);
        // On the last piece `page` is npos, and page - start is still far longer than the text, so
        // substr takes all that is left.
        out += office::XmlText(std::string_view(folded).substr(start, page - start));
        if (page == std::string::npos)
            break;
        out += '\f';
        start = page + 1;
    }
    return out;
}

std::string xmlDecode(std::string_view xml)
{
    std::string out(xml);
    // The ampersand comes last: decoded first, an escaped ampersand followed by lt; would turn
    // into a bracket, though it stands for those four characters as text. Each search goes on
    // behind the character just put in, so an ampersand made here is not decoded again.
    const std::pair<std::string_view, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    for (const auto& [entity, c] : entities)
        for (std::size_t at = out.find(entity); at != std::string::npos;
             at = out.find(entity, at + 1))
            out.replace(at, entity.size(), 1, c);
    return out;
}

namespace {

bool IsBlank(char c)
{
    // The zero character is no blank, because splitElement reads it as the sign of the end; the
    // loops that skip blanks stop on it. The unsigned cast keeps characters above 127 from
    // counting as blanks.
    return c != 0 && static_cast<unsigned char>(c) <= ' ';
}

}

// Reads the start tag first and then one child after another; attributes and children go into the
// same list and count together, so two attributes and one child give 3. A child is cut by counting
// tags and keeps its own descendants in its text.
int splitElement(std::string_view element, std::vector<ElementPiece>& pieces)
{
    pieces.clear();
    if (element.size() < 4)
        return -1;
    if (element[0] != '<')
        return -2;
    const std::size_t size = element.size();
    auto ch = [&](std::size_t i) { return i < size ? element[i] : '\0'; };
    std::size_t i = 1;
    while (i < size && !IsBlank(element[i]) && element[i] != '/' && element[i] != '>')
        ++i;
    if (i == 1)
        return -3;
    int count = 0;
    if (IsBlank(ch(i))) {
        while (IsBlank(ch(i))) {
            while (IsBlank(ch(i)))
                ++i;
            if (i >= size)
                return -4;
            const std::size_t nameStart = i;
            while (i < size && !IsBlank(element[i]) && element[i] != '/' && element[i] != '>'
                   && element[i] != '=')
                ++i;
            const std::string_view name = element.substr(nameStart, i - nameStart);
            while (IsBlank(ch(i)))
                ++i;
            if (ch(i) != '=') {
                // A blank before the end of the start tag, after at least one attribute, brings
                // the loop here with no name; that is the tag's end and no error.
                if (count > 0 && name.empty())
                    break;
                return -5;
            }
            ++i;
            while (IsBlank(ch(i)))
                ++i;
            if (i >= size)
                return -6;
            if (element[i] != '"')
                return -7;
            const std::size_t valueStart = ++i;
            const std::size_t close = element.find('"', valueStart);
            if (close == std::string_view::npos)
                return -8;
            pieces.push_back({std::string(name),
                              std::string(element.substr(valueStart, close - valueStart))});
            ++count;
            i = close + 1;
        }
    }
    if (ch(i) == '/')
        ++i;
    if (i >= size)
        return count;
    if (element[i] != '>')
        return -10;
    ++i;
    while (IsBlank(ch(i)))
        ++i;
    // Text right behind the start tag makes the content one text child: the count starts at 1, as
    // if inside it, so the element's own end tag brings it to 0.
    int depth = (i < size && element[i] != '<') ? 1 : 0;
    while (i < size) {
        // The element's own end tag ends its children.
        if (depth == 0 && ch(i) == '<' && ch(i + 1) == '/')
            break;
        const std::size_t start = i;
        const bool textChild = depth == 1;
        std::size_t cut = std::string_view::npos;
        for (; i < size; ++i) {
            if (element[i] == '<' && ch(i + 1) == '/') {
                --depth;
                if (depth == 0) {
                    cut = i;
                    break;
                }
            } else if (element[i] == '<') {
                ++depth;
            } else if (element[i] == '/' && ch(i + 1) == '>') {
                if (--depth == 0) {
                    cut = i;
                    break;
                }
            }
        }
        if (cut == std::string_view::npos)
            return -12;
        const std::size_t close = element.find('>', cut);
        if (close == std::string_view::npos)
            return -12;
        const std::string_view child = textChild ? element.substr(start, cut - start)
                                                 : element.substr(start, close + 1 - start);
        pieces.push_back({std::string(child), std::string(child)});
        ++count;
        i = close + 1;
        depth = 0;
        while (IsBlank(ch(i)))
            ++i;
        if (i < size && element[i] != '<')
            return -2;
        if (textChild)
            break;
    }
    return count;
}

std::vector<std::string> splitArgs(std::string_view text)
{
    std::vector<std::string> args;
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '(' || c == ')'; };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // A run of blanks, commas and parentheses is one separator. An empty argument between others
    // is written as two backquotes, and a backquote without its partner takes the rest of the
    // text.
    while (i < text.size() && args.size() < 11) {
        std::size_t end;
        if (text[i] == '`') {
            end = text.find('`', i + 1);
            if (end == std::string_view::npos)
                end = text.size();
            args.emplace_back(text.substr(i + 1, end - i - 1));
        } else {
            end = i;
            while (end < text.size() && !separator(text[end]) && text[end] != '`')
                ++end;
            args.emplace_back(text.substr(i, end - i));
            // A backquote that ends a plain argument opens the next one.
            if (end < text.size() && text[end] == '`') {
                i = end;
                continue;
            }
        }
        i = end + 1;
        while (i < text.size() && separator(text[i]))
            ++i;
    }
    return args;
}

}
