// The kit's registry of languages and one language's configuration.
#include "quillset/SECEditLangConfig.h"

#include "quillset/SECEdit.h"

#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>

namespace {

// Keeps one map from language name to its reader, writer and configuration, and implements the
// configuration's own tables and lookups. GetLanguage runs the reader when a language is first
// asked for and keeps a Settings snapshot of the result; WriteLanguage compares a fresh snapshot
// with it to decide whether the writer has to run. SECEdit models register as observers and are
// told when settings change and when the configuration is destroyed, which happens when its
// language is registered again or all languages are unregistered.
struct Registration
{
    std::unique_ptr<SECEditLangConfig::Reader> reader;
    std::unique_ptr<SECEditLangConfig::Writer> writer;
    std::unique_ptr<SECEditLangConfig> config;   // once read
    // Set after a failed read, so later GetLanguage calls return null without running the reader
    // again. RegisterLanguage clears it.
    bool readFailed = false;
};

std::map<std::string, Registration>& Registry()
{
    // Built on the first call, so a language can be registered from another file's static
    // initialiser whatever the initialisation order.
    static std::map<std::string, Registration> registry;
    return registry;
}

// Joins section and key with a line break so that different pairs stay apart: "ab" with "c" and
// "a" with "bc" would both give "abc" without it.
std::string Key(const char* section, const std::string& key)
{
    return std::string(section) + '\n' + key;
}

}

// Gives the channels in decimal, red first: RGB(255, 128, 0) becomes "255,128,0".
std::string ColorText(COLORREF color)
{
    return text::Format("%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
}

SECEditLangConfig::SECEditLangConfig(std::string name) : m_name(std::move(name)) {}

SECEditLangConfig::~SECEditLangConfig()
{
    // Walks a copy, because a model that answers by calling RemoveObserver would otherwise change
    // the vector under the loop.
    for (SECEdit* model : std::vector<SECEdit*>(m_observers))
        model->LanguageDropped(this);
}

// Registering a name again replaces its reader and writer and destroys a configuration already
// read. Pointers that GetLanguage returned for that name are then invalid, and the next
// GetLanguage reads afresh.
void SECEditLangConfig::RegisterLanguage(const std::string& name, std::unique_ptr<Reader> reader,
                                         std::unique_ptr<Writer> writer)
{
    Registration& entry = Registry()[name];
    entry.reader = std::move(reader);
    entry.writer = std::move(writer);
    entry.config.reset();
    entry.readFailed = false;
}

void SECEditLangConfig::UnregisterAllLanguages()
{
    Registry().clear();
}

std::vector<std::string> SECEditLangConfig::GetLanguageList()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : Registry())
        names.push_back(name);
    return names;
}

// The registry keeps ownership of the returned object. Null means that the name is unknown, that
// it has no reader, or that its read failed.
SECEditLangConfig* SECEditLangConfig::GetLanguage(std::string_view name)
{
    const auto it = Registry().find(std::string(name));
    if (it == Registry().end())
        return nullptr;
    Registration& entry = it->second;
    if (!entry.config && !entry.readFailed && entry.reader) {
        // The reader fills an object the registry does not hold yet, so a failed read leaves no
        // half-filled configuration behind.
        auto config = std::make_unique<SECEditLangConfig>(it->first);
        if (entry.reader->Read(config.get())) {
            // The state as read is the baseline that WriteLanguage compares against.
            config->m_readState = config->Settings();
            entry.config = std::move(config);
        } else {
            entry.readFailed = true;
        }
    }
    return entry.config.get();
}

std::vector<SECEditLangConfig*> SECEditLangConfig::LoadedLanguages()
{
    std::vector<SECEditLangConfig*> loaded;
    for (auto& [name, entry] : Registry())
        if (entry.config)
            loaded.push_back(entry.config.get());
    return loaded;
}

// A null name stands for all languages. Returns 0 if at least one writer failed, otherwise 1, also
// when nothing needed writing or the name matched nothing. A failure does not stop the loop.
int SECEditLangConfig::WriteLanguage(const char* name)
{
    int result = 1;
    for (auto& [languageName, entry] : Registry()) {
        if (name && languageName != name)
            continue;
        if (!entry.config || !entry.writer || entry.config->Settings() == entry.config->m_readState)
            continue;
        // The baseline moves after a successful write; after a failed one the difference remains,
        // so the next call tries again.
        if (entry.writer->Write(entry.config.get()))
            entry.config->m_readState = entry.config->Settings();
        else
            result = 0;
    }
    return result;
}

void SECEditLangConfig::Reset()
{
    m_sets = {};
    m_tags.clear();
    m_groups.clear();
    m_groupIndex.clear();
    m_keywords.clear();
    m_foldedKeywords.clear();
    m_textGroup = m_selectionGroup = m_numberGroup = m_operatorGroup = 0;
    m_tabSize = 4;
    m_autoIndent = m_showWhitespace = m_virtualWhitespace = m_replaceTabs = 0;
    m_matchCase = 1;
}

void SECEditLangConfig::AddChars(CharSet set, std::string_view chars)
{
    // Plain char may be signed: byte 0xE9 could read as -23, and the cast turns it into index 233.
    for (char c : chars)
        m_sets[set][static_cast<unsigned char>(c)] = true;
}

std::string SECEditLangConfig::CharsOf(CharSet set) const
{
    std::string chars;
    // Starts at 1, so a NUL character in the set is left out of the text.
    for (int c = 1; c < 256; ++c)
        if (m_sets[set][c])
            chars += static_cast<char>(c);
    return chars;
}

void SECEditLangConfig::AddTag(const SECEditKeywordInfo& tag)
{
    for (std::size_t length = 1; length < tag.beginTag.size(); ++length)
        m_tags[tag.beginTag.substr(0, length)].reset();
    m_tags[tag.beginTag] = tag;
}

// An empty optional reports an unknown name, since 0 is a valid group index.
std::optional<std::uint16_t> SECEditLangConfig::FindGroup(const std::string& sectionName) const
{
    const auto it = m_groupIndex.find(sectionName);
    if (it == m_groupIndex.end())
        return std::nullopt;
    return it->second;
}

std::string SECEditLangConfig::GroupSectionName(std::uint16_t index) const
{
    for (const auto& [name, i] : m_groupIndex)
        if (i == index)
            return name;
    return {};
}

// Rebuilds the upper-case index that KeywordGroup uses when case is ignored. It has to run after
// m_keywords changes, or those lookups answer from the old words. Words that differ in case alone
// share one entry: "If" and "IF" both fold to "IF", and emplace keeps the group met first.
void SECEditLangConfig::PopulateCaseKeywordMap()
{
    m_foldedKeywords.clear();
    for (const auto& [word, group] : m_keywords)
        m_foldedKeywords.emplace(text::ToUpper(word), group);
}

std::optional<std::uint16_t> SECEditLangConfig::KeywordGroup(std::string_view word) const
{
    if (m_matchCase) {
        const auto it = m_keywords.find(std::string(word));
        if (it != m_keywords.end())
            return it->second;
        return std::nullopt;
    }
    const auto it = m_foldedKeywords.find(text::ToUpper(word));
    if (it != m_foldedKeywords.end())
        return it->second;
    return std::nullopt;
}

// A model is held once however often it is added, so it gets one call per change and one
// RemoveObserver is enough.
void SECEditLangConfig::AddObserver(SECEdit* model)
{
    if (std::find(m_observers.begin(), m_observers.end(), model) == m_observers.end())
        m_observers.push_back(model);
}

void SECEditLangConfig::RemoveObserver(SECEdit* model)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), model),
                      m_observers.end());
}

void SECEditLangConfig::NotifyChanged()
{
    for (SECEdit* model : std::vector<SECEdit*>(m_observers))
        model->LanguageSettingsChanged();
}

// Flattens the configuration into text pairs, so that two states can be compared with ==. A
// setting missing here would not count as a change in WriteLanguage.
std::map<std::string, std::string> SECEditLangConfig::Settings() const
{
    std::map<std::string, std::string> s;
    s[Key("Parser", "Operators")] = CharsOf(Operators);
    s[Key("Parser", "Delimiters")] = CharsOf(Delimiters);
    s[Key("Parser", "KWStartChars")] = CharsOf(KeywordStart);
    s[Key("Parser", "KWMiddleChars")] = CharsOf(KeywordMiddle);
    s[Key("Parser", "KWEndChars")] = CharsOf(KeywordEnd);
    int tagNumber = 0;
    for (const auto& [begin, tag] : m_tags) {
        if (!tag)
            continue;
        const std::string section = text::Format("Tag%d", ++tagNumber);
        s[Key(section.c_str(), "ColorGroup")] = GroupSectionName(tag->colorGroup);
        s[Key(section.c_str(), "BeginTag")] = tag->beginTag;
        s[Key(section.c_str(), "EndTag")] = tag->endTag;
        s[Key(section.c_str(), "EscapeChar")] = tag->escapeChar;
        s[Key(section.c_str(), "MultiLine")] = std::to_string(tag->multiLine);
    }
    s[Key("Parser", "NumTags")] = std::to_string(tagNumber);
    int groupNumber = 0;
    for (std::uint16_t i = 0; i < m_groups.size(); ++i) {
        const std::string section = GroupSectionName(i);
        // A group that no section name points to is skipped before groupNumber rises, so the Group
        // numbers stay consecutive and agree with NumGroups.
        if (section.empty())
            continue;
        const SECEditColorGroup& g = m_groups[i];
        s[Key("ColorGroups", text::Format("Group%d", ++groupNumber))] = section;
        const char* name = section.c_str();
        s[Key(name, "DisplayName")] = g.displayName;
        s[Key(name, "Configurable")] = std::to_string(g.configurable);
        s[Key(name, "Foreground")] = ColorText(g.foreground);
        s[Key(name, "ForeColorAutomatic")] = std::to_string(g.foregroundAutomatic);
        s[Key(name, "Background")] = ColorText(g.background);
        s[Key(name, "BackColorAutomatic")] = std::to_string(g.backgroundAutomatic);
    }
    s[Key("ColorGroups", "NumGroups")] = std::to_string(groupNumber);
    for (const auto& [word, group] : m_keywords)
        s[Key("Keywords", word)] = GroupSectionName(group);
    s[Key("Editor", "TabSize")] = std::to_string(m_tabSize);
    s[Key("Editor", "AutoIndent")] = std::to_string(m_autoIndent);
    s[Key("Editor", "ShowWhitespace")] = std::to_string(m_showWhitespace);
    s[Key("Editor", "VirtualWhitespace")] = std::to_string(m_virtualWhitespace);
    s[Key("Editor", "ReplaceTabs")] = std::to_string(m_replaceTabs);
    s[Key("Editor", "MatchCase")] = std::to_string(m_matchCase);
    s[Key("Font", "FaceName")] = m_faceName;
    s[Key("Font", "Size")] = std::to_string(m_fontSize);
    s[Key("Font", "Italic")] = std::to_string(m_italic);
    s[Key("Font", "Bold")] = std::to_string(m_bold);
    return s;
}
