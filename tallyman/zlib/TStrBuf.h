// The growable 8-bit text in which the template fillers hold each XML part, with the
// search and splice operations they edit it by, and the texts they splice in: XML content
// text, the pieces of one element and the arguments of a command.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Offsets are 0-based; "not found" is -1. Positions outside the text find nothing and
// change nothing.
class TStrBuf
{
public:
    TStrBuf() = default;
    explicit TStrBuf(int capacity) { m_text.reserve(capacity > 0 ? capacity : 0); }

    const std::string& str() const { return m_text; }
    const char* text() const { return m_text.c_str(); }
    int length() const { return static_cast<int>(m_text.size()); }
    bool empty() const { return m_text.empty(); }

    // Chained appends of texts and numbers.
    TStrBuf& append(std::string_view text);
    TStrBuf& operator+=(std::string_view text) { return append(text); }
    TStrBuf& appendChar(char c);
    TStrBuf& appendInt(int value);
    // The short form: six decimals at most, trailing zeros and a last point removed.
    TStrBuf& appendNum(double value);
    // Cuts the text to the length when it is shorter; the length kept.
    int truncate(int length);
    void assign(const TStrBuf& other) { m_text = other.m_text; }

    void set(std::string_view text) { m_text.assign(text); }
    void concat(std::string_view text) { m_text.append(text); }
    // Empties the text; the storage is kept for what comes next.
    void reset(int capacity = 0);
    // Frees the storage.
    void release() { std::string().swap(m_text); }

    // Replaces the inclusive range first..last by the text: last = first - 1 inserts at
    // first, an empty text deletes.
    void replace(int first, int last, std::string_view text);
    void insertAt(int position, std::string_view text) { replace(position, position - 1, text); }
    // Inserts after the character at `position`.
    void insertAfter(int position, std::string_view text);
    // Removes the inclusive range.
    void remove(int first, int last) { replace(first, last, {}); }

    // The first occurrence at or after `from`.
    int find(std::string_view pattern, int from) const;
    // The last occurrence starting at or after `from` and lying wholly at or before `to`
    // (to = 0: anywhere up to the end).
    int findLast(std::string_view pattern, int from, int to) const;
    // The first start or empty-element tag of the element ("w:t" or "<w:t"): the name
    // must be followed by a blank, "/" or ">", so "<w:t" is not "<w:tbl".
    int findTag(std::string_view name, int from) const;
    // The last such tag starting at or before `to` (0: the last character).
    int findLastTag(std::string_view name, int from, int to) const;
    // The text from `position`, at most `count` characters (for trace lines).
    std::string_view at(int position, int count) const;

private:
    std::string m_text;
};

namespace zdoc {

// A code page 1251 text as XML element content in UTF-8: the five markup characters
// escaped, characters XML cannot hold left out. Without keepBreaks a line feed, form feed
// or carriage return and every break, blank and tab after it become one blank; with it
// they stay (a form feed too, for the caller's page breaks).
std::string xmlText(std::string_view text, bool keepBreaks);

// The five markup characters' references of XML text back to the characters.
std::string xmlDecode(std::string_view xml);

// The attributes (name, value) or else the children (their markup in both) of one element.
struct ElementPiece
{
    std::string name;
    std::string value;
};
// The count of attributes and children, or a negative code: -1 too short, -2 no "<" or
// text after a child, -3 no name, -4..-8 a broken attribute, -10 a broken start tag, -12
// a child without its end.
int splitElement(std::string_view element, std::vector<ElementPiece>& pieces);

// A command's argument text cut at blanks, commas and parentheses; an argument in
// backquotes keeps them all. At most 11 arguments.
std::vector<std::string> splitArgs(std::string_view text);

}
