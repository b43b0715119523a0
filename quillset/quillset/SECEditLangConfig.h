// The code editor kit's languages: one configuration per language (character sets, tags,
// colour groups, keywords, editing and font settings), filled by a reader and stored by a
// writer that the loader registers, read on first use and written back when changed.
#pragma once
#include <ui/Colors.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SECEdit;

// A tagged region: a comment or a string, from its begin tag to its end tag.
struct SECEditKeywordInfo
{
    std::string beginTag;
    std::string endTag;
    std::string escapeChar;
    std::uint16_t colorGroup = 0;
    int multiLine = 0;
};

struct SECEditColorGroup
{
    COLORREF foreground = 0;
    COLORREF background = RGB(255, 255, 255);
    int foregroundAutomatic = 0;
    int backgroundAutomatic = 0;
    std::uint16_t reserved = 0;
    std::string displayName;
    int configurable = 1;
};

class SECEditLangConfig
{
public:
    // Fills a configuration; 1 on success.
    class Reader
    {
    public:
        virtual ~Reader() = default;
        virtual int Read(SECEditLangConfig* config) = 0;
    };
    // Stores a configuration; 1 on success.
    class Writer
    {
    public:
        virtual ~Writer() = default;
        virtual int Write(SECEditLangConfig* config) = 0;
    };

    explicit SECEditLangConfig(std::string name);
    ~SECEditLangConfig();
    SECEditLangConfig(const SECEditLangConfig&) = delete;
    SECEditLangConfig& operator=(const SECEditLangConfig&) = delete;

    // The registry of languages (process-wide, user-interface thread). A second
    // registration of a name replaces the first and its read configuration.
    static void RegisterLanguage(const std::string& name, std::unique_ptr<Reader> reader,
                                 std::unique_ptr<Writer> writer);
    static void UnregisterAllLanguages();
    // The registered names, in name order.
    static std::vector<std::string> GetLanguageList();
    // The language's configuration, read by its reader on first use; null for a name
    // nobody registered or whose reading failed.
    static SECEditLangConfig* GetLanguage(std::string_view name);
    // The configurations read so far.
    static std::vector<SECEditLangConfig*> LoadedLanguages();
    // Writes the language (null: every read language) through its writer, only when it
    // was changed since it was read; 1 when every write needed succeeded.
    static int WriteLanguage(const char* name = nullptr);

    const std::string& GetName() const { return m_name; }
    // Empties every table and puts the defaults back.
    void Reset();

    // Character sets of the parser.
    enum CharSet { Operators, Delimiters, KeywordStart, KeywordMiddle, KeywordEnd,
                   CharSetCount };
    void AddChars(CharSet set, std::string_view chars);
    bool IsInSet(CharSet set, char c) const
    {
        return m_sets[set][static_cast<unsigned char>(c)];
    }
    std::string CharsOf(CharSet set) const;

    // Tags: a begin tag's record, or an empty entry marking a prefix of a longer tag.
    std::map<std::string, std::optional<SECEditKeywordInfo>>& Tags() { return m_tags; }
    const std::map<std::string, std::optional<SECEditKeywordInfo>>& Tags() const
    {
        return m_tags;
    }
    // Enters a tag: every prefix of its begin tag loses its record and becomes a prefix
    // entry, then the whole begin tag gets the record.
    void AddTag(const SECEditKeywordInfo& tag);

    std::vector<SECEditColorGroup>& Groups() { return m_groups; }
    const std::vector<SECEditColorGroup>& Groups() const { return m_groups; }
    std::map<std::string, std::uint16_t>& GroupIndex() { return m_groupIndex; }
    const std::map<std::string, std::uint16_t>& GroupIndex() const { return m_groupIndex; }
    // The index of a group section name, or nothing.
    std::optional<std::uint16_t> FindGroup(const std::string& sectionName) const;
    // The section name of a group index; empty when none has it.
    std::string GroupSectionName(std::uint16_t index) const;

    std::uint16_t m_textGroup = 0;
    std::uint16_t m_selectionGroup = 0;
    std::uint16_t m_numberGroup = 0;
    std::uint16_t m_operatorGroup = 0;

    // Keyword -> colour group; keys as written.
    std::map<std::string, std::uint16_t>& Keywords() { return m_keywords; }
    const std::map<std::string, std::uint16_t>& Keywords() const { return m_keywords; }
    // Builds the case-folded keyword table used when keywords do not match case.
    void PopulateCaseKeywordMap();
    // The group of a word, by the language's case rule; nothing when it is no keyword.
    std::optional<std::uint16_t> KeywordGroup(std::string_view word) const;

    // Editing settings.
    int m_tabSize = 4;
    int m_autoIndent = 0;
    int m_showWhitespace = 0;
    int m_virtualWhitespace = 0;
    int m_replaceTabs = 0;
    int m_matchCase = 1;
    // Font.
    std::string m_faceName = "DejaVu Sans Mono";
    int m_fontSize = 10;
    int m_italic = 0;
    int m_bold = 0;

    // The models that use this language, told of its changes.
    void AddObserver(SECEdit* model);
    void RemoveObserver(SECEdit* model);
    const std::vector<SECEdit*>& Observers() const { return m_observers; }
    // Tells every model that the settings changed (colours, font, editing).
    void NotifyChanged();

    // What the writer compares against: the settings as they were read.
    std::map<std::string, std::string> m_readState;
    // Every setting as "section\nkey" -> value text, in the language file's form.
    std::map<std::string, std::string> Settings() const;

private:
    std::string m_name;
    std::array<std::array<bool, 256>, CharSetCount> m_sets{};
    std::map<std::string, std::optional<SECEditKeywordInfo>> m_tags;
    std::vector<SECEditColorGroup> m_groups;
    std::map<std::string, std::uint16_t> m_groupIndex;
    std::map<std::string, std::uint16_t> m_keywords;
    std::map<std::string, std::uint16_t> m_foldedKeywords;
    std::vector<SECEdit*> m_observers;
};

// The text of a colour in the language files, "r,g,b".
std::string ColorText(COLORREF color);
