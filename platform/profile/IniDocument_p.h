// The lines of one settings file, parsed so that a change touches only the lines it must:
// comments, blank lines, unknown lines and the spelling of untouched keys stay as written.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace profile::detail {

class IniDocument
{
public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    // The key's value as written (trimmed, quotes kept), or nothing.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;
    // Every key line of the section in file order, names and values trimmed, repeated
    // names included.
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

    // Each returns whether the document changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

private:
    enum class Kind { Other, Section, Key };
    struct Line
    {
        Kind kind = Kind::Other;
        std::string text;   // the line as written, without its line break
        std::string name;   // section or key name, trimmed
        std::string value;  // key value, trimmed
    };

    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(std::size_t sectionLine, std::string_view key) const;
    std::size_t SectionEnd(std::size_t sectionLine) const;

    std::vector<Line> m_lines;
    std::string m_newline = "\n";
    bool m_finalNewline = true;
};

}
