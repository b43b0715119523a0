// Parsing and editing of settings file lines.
#include "IniDocument_p.h"

#include <text/CaseRules.h>

namespace profile::detail {

// Turns the text of a settings file into a list of lines, and answers lookups and edits by
// scanning that list. Parse marks a line as section header, key or other, and Serialize joins the
// stored texts again, so a line no edit touched keeps its text. A section is the run of lines from
// its header to the next header, found afresh through FindSection and SectionEnd on each call.
// Line indices therefore hold just until the next insert or erase. Names compare without regard to
// case, and the first match wins.
IniDocument IniDocument::Parse(std::string_view text)
{
    IniDocument document;
    // Empty text keeps the defaults, a line feed and a final break, so the first key set in a new
    // file ends with a line break.
    if (text.empty())
        return document;
    document.m_finalNewline = text.back() == '\n';
    bool sawCarriageReturn = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // A carriage return belongs to the line break only before a line feed: the last
        // line's own stays its text, so that writing the file back keeps it.
        if (end < text.size() && !raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
            sawCarriageReturn = true;
        }
        // Steps past the break. "a=1\n" has size 4, so start becomes 4 and the loop ends without
        // adding an empty second line.
        start = end + 1;

        Line line;
        line.text = std::string(raw);
        const std::string_view trimmed = text::TrimView(raw);
        // A semicolon is the sole comment sign here: "#a=1" goes on to the key branch and becomes
        // a key named "#a".
        if (trimmed.empty() || trimmed.front() == ';') {
            line.kind = Kind::Other;
        } else if (trimmed.front() == '[') {
            line.kind = Kind::Section;
            std::string_view name = trimmed.substr(1);
            const std::size_t close = name.find(']');
            // The closing bracket is optional and text behind it is ignored for the name: "[ab"
            // and "[ ab ] x" both give "ab".
            if (close != std::string_view::npos)
                name = name.substr(0, close);
            line.name = std::string(text::TrimView(name));
        } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
            // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". Lines
            // without one stay Other and are kept just as text.
            line.kind = Kind::Key;
            line.name = std::string(text::TrimView(trimmed.substr(0, equals)));
            line.value = std::string(text::TrimView(trimmed.substr(equals + 1)));
        }
        document.m_lines.push_back(std::move(line));
    }
    // One carriage return before a line feed is enough to set the break that Serialize uses for
    // the whole document.
    if (sawCarriageReturn)
        document.m_newline = "\r\n";
    return document;
}

std::string IniDocument::Serialize() const
{
    std::string out;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].text;
        if (i + 1 < m_lines.size() || m_finalNewline)
            out += m_newline;
    }
    return out;
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && text::EqualNoCase(m_lines[i].name, section))
            return i;
    return std::nullopt;
}

// Returns the index one past the section's last line, which is the next header or the end of the
// list. The argument must be the index of a header: with [a], x=1, [b], passing 0 gives 2.
std::size_t IniDocument::SectionEnd(std::size_t sectionLine) const
{
    std::size_t i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

std::optional<std::size_t> IniDocument::FindKey(std::size_t sectionLine, std::string_view key) const
{
    const std::size_t end = SectionEnd(sectionLine);
    for (std::size_t i = sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key && text::EqualNoCase(m_lines[i].name, key))
            return i;
    return std::nullopt;
}

std::optional<std::string_view> IniDocument::Find(std::string_view section,
                                                  std::string_view key) const
{
    const auto sectionLine = FindSection(section);
    if (!sectionLine)
        return std::nullopt;
    const auto keyLine = FindKey(*sectionLine, key);
    if (!keyLine)
        return std::nullopt;
    // The view points into the stored line, so it must be used or copied before the document is
    // changed or destroyed.
    return std::string_view(m_lines[*keyLine].value);
}

// A header that appears twice is listed twice, though FindSection reaches just the first of them.
std::vector<std::string> IniDocument::Sections() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (line.kind == Kind::Section)
            names.push_back(line.name);
    return names;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const
{
    std::vector<std::string> names;
    const auto sectionLine = FindSection(section);
    if (!sectionLine)
        return names;
    const std::size_t end = SectionEnd(*sectionLine);
    for (std::size_t i = *sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key)
            names.push_back(m_lines[i].name);
    return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(
    std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    const auto sectionLine = FindSection(section);
    if (!sectionLine)
        return entries;
    const std::size_t end = SectionEnd(*sectionLine);
    for (std::size_t i = *sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key)
            entries.emplace_back(m_lines[i].name, m_lines[i].value);
    return entries;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Line keyLine;
    keyLine.kind = Kind::Key;
    keyLine.name = std::string(text::TrimView(key));
    keyLine.value = std::string(text::TrimView(value));

    auto sectionLine = FindSection(section);
    if (!sectionLine) {
        // A blank line sets the new section apart, unless the document is empty or already ends
        // with a blank line.
        if (!m_lines.empty() && !text::TrimView(m_lines.back().text).empty())
            m_lines.push_back(Line{});
        Line header;
        header.kind = Kind::Section;
        header.name = std::string(text::TrimView(section));
        header.text = "[" + header.name + "]";
        m_lines.push_back(std::move(header));
        sectionLine = m_lines.size() - 1;
    }
    if (const auto existing = FindKey(*sectionLine, key)) {
        Line& line = m_lines[*existing];
        // Reporting no change lets the caller skip the write. The line also keeps its spacing, as
        // its text is left alone.
        if (line.value == keyLine.value)
            return false;
        line.value = keyLine.value;
        // The name keeps the spelling found in the file, but the spacing is dropped: setting
        // "Width = 5" to 7 through the key "WIDTH" gives "Width=7".
        line.text = line.name + "=" + line.value;
        return true;
    }
    // A new key goes behind the section's last key, ahead of blank lines and comments
    // that lead into the next section.
    std::size_t insertAt = *sectionLine + 1;
    const std::size_t end = SectionEnd(*sectionLine);
    // With [a], x=1, a blank line and [b], the index moves from 1 to 2. In a section without keys
    // it stays right behind the header.
    for (std::size_t i = *sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind != Kind::Other)
            insertAt = i + 1;
    keyLine.text = keyLine.name + "=" + keyLine.value;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(keyLine));
    return true;
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key)
{
    const auto sectionLine = FindSection(section);
    if (!sectionLine)
        return false;
    const auto keyLine = FindKey(*sectionLine, key);
    if (!keyLine)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*keyLine));
    return true;
}

bool IniDocument::RemoveSection(std::string_view section)
{
    const auto sectionLine = FindSection(section);
    if (!sectionLine)
        return false;
    // The range runs up to the next header, so comments and blank lines standing ahead of that
    // header are erased as well.
    const std::size_t end = SectionEnd(*sectionLine);
    // The blank lines that set the section apart go with it.
    std::size_t begin = *sectionLine;
    // A comment above the header stops this walk and stays in the file.
    while (begin > 0 && m_lines[begin - 1].kind == Kind::Other
           && text::TrimView(m_lines[begin - 1].text).empty())
        --begin;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(begin),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

}
