// Finding, merging and writing back the language settings files.
#include "quillset/LanguageFiles.h"

#include <folders/Folders.h>
#include <profile/Profile.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <waypoint/FolderPaths.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr std::size_t ValueBuffer = 1024;
// The default of -1 seen as an unsigned number: GetPrivProfileInt asks for -1 and takes this
// result to mean that the file lacks the key. A setting that really reads as this number counts as
// missing too.
constexpr unsigned int Absent = 0xFFFFFFFFu;

// The folders of the last LoadSecINIConfig, highest priority first. Each reader builds its paths
// from this list when it reads, not when it is made, so a new load also changes where existing
// readers look.
std::vector<std::string>& SearchFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

// The "*.ini" files of a folder, by name; the file search of the system has no order of
// its own, so name order makes a clash of display names decide the same way every time.
std::vector<std::string> IniFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that does not exist or cannot be opened simply has no files.
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The length check keeps size() - 4 below from wrapping round.
        if (name == "." || name == ".." || name.size() < 4)
            continue;
        if (!text::EqualNoCase(std::string_view(name).substr(name.size() - 4), ".ini"))
            continue;
        struct stat st {};
        // The folder and the name are joined without a separator, so folder has to end with a
        // slash. stat follows links, so a link to a regular file counts, while a directory called
        // "x.ini" does not.
        if (::stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Adds a folder to the search list, even if it holds no language, and collects its languages as
// display name to file name. A display name met again takes the later file name, both within a
// folder and across folders.
void Scan(const std::string& folder, std::map<std::string, std::string>& languages)
{
    SearchFolders().push_back(folder);
    for (const std::string& name : IniFiles(folder)) {
        const std::string displayName =
            profile::GetString("Parser", "DisplayName", "", 256, folder + name);
        // An ini file without a display name is not a language of its own, but a reader still uses
        // it if its file name matches that of a language found elsewhere.
        if (!displayName.empty())
            languages[displayName] = name;
    }
}

// A settings key is the section and the key name joined by a line feed: "Font\nSize" gives "Font"
// here and "Size" from KeyName. Without a line feed both return the whole text.
std::string Section(const std::string& key)
{
    return key.substr(0, key.find('\n'));
}

std::string KeyName(const std::string& key)
{
    return key.substr(key.find('\n') + 1);
}

// Three decimal numbers separated by commas; how many were read.
int ScanColor(const std::string& textValue, int rgb[3])
{
    return std::sscanf(textValue.c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
}

}

// The reference is to the live list, so its contents change with the next LoadSecINIConfig.
const std::vector<std::string>& GetSecINISearchFolders()
{
    return SearchFolders();
}

// Rebuilds the search list and registers each language found. The order of the scans is the order
// of priority: the user's folder, the folder for all users, the program's subfolder, the program
// folder. For most settings the first file with a value wins, so a user's file needs to hold only
// what differs from the shipped one.
void LoadSecINIConfig(const char* subFolder)
{
    SearchFolders().clear();
    std::map<std::string, std::string> languages;
    const bool withSub = subFolder && *subFolder;
    std::string folder;
    if (IsWinNT()) {
        // If the folder cannot be determined it is left out of the search, and the next one moves
        // up in priority.
        if (withSub ? GetUserSubFolderPath(subFolder, folder) : GetUserAppDataFolderPath(folder))
            Scan(folder, languages);
        folder.clear();
        if (withSub ? GetAllUserSubFolderPath(subFolder, folder, false)
                    : GetAllUserAppDataFolderPath(folder, false))
            Scan(folder, languages);
    }
    // The shipped languages: in the build tree the program folder, installed a folder of
    // the data folder.
    const std::string program = folders::Path(folders::Kind::Resources);
    if (withSub) {
        std::string sub = subFolder;
        // Callers may pass a Windows style path: "a\b" becomes "a/b/". back() is valid because
        // withSub rules out an empty name.
        std::replace(sub.begin(), sub.end(), '\\', '/');
        if (sub.back() != '/')
            sub += '/';
        Scan(program + sub, languages);
    }
    Scan(program, languages);

    // The reader gets the bare file name and looks for it in all search folders; the writer gets
    // one full path, in the first folder of the list. front() is valid because the program folder
    // has been added by now.
    for (const auto& [displayName, fileName] : languages)
        SECEditLangConfig::RegisterLanguage(
            displayName, std::make_unique<SECEditLangConfigIniReaderEx>(fileName),
            std::make_unique<SECEditLangConfigIniWriterEx>(SearchFolders().front() + fileName,
                                                           displayName));
}

SECEditLangConfigIniReaderEx::SECEditLangConfigIniReaderEx(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

SECEditLangConfigIniReaderEx::~SECEditLangConfigIniReaderEx() = default;

void SECEditLangConfigIniReaderEx::AddPath(const std::string& folder)
{
    m_paths.push_back(folder + m_fileName);
}

// Reads one language by laying the files of the same name in all search folders over each other.
// Returns 1 on success, and 0 for a null config, an empty search list or a step that failed.
int SECEditLangConfigIniReaderEx::Read(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    // Without the reset, what is read is added to what the config already holds.
    if (m_reset)
        config->Reset();
    for (const std::string& folder : SearchFolders())
        AddPath(folder);
    if (m_paths.empty())
        return 0;
    // Colours come first because tags and keywords name their colour group and are resolved to an
    // index at once. ReadEditing follows ReadKeywords because it may build the caseless keyword
    // map again. A step that returns 0 stops the ones after it.
    const bool ok = ReadColors(config) && ReadParser(config) && ReadFont(config)
                    && ReadKeywords(config) && ReadEditing(config);
    // The paths are valid for one reading only; left in place they would be doubled by the next
    // Read.
    m_paths.clear();
    return ok ? 1 : 0;
}

std::string SECEditLangConfigIniReaderEx::GetPrivProfileString(const char* section,
                                                               const char* key,
                                                               const char* defaultValue)
{
    // The first file with a non-empty value wins. An empty value counts as missing, so it cannot
    // hide a value from a folder of lower priority.
    for (const std::string& path : m_paths) {
        std::string value = profile::GetString(section, key, "", ValueBuffer, path);
        if (!value.empty())
            return value;
    }
    return defaultValue ? defaultValue : "";
}

// Normally returns the value of the first file that has the key. With takeLargest it compares all
// files: for 12, missing and 15 it returns 15 instead of 12. This is meant for counts, so that a
// user's file with a smaller count does not cut off entries that another file adds.
unsigned int SECEditLangConfigIniReaderEx::GetPrivProfileInt(const char* section,
                                                             const char* key,
                                                             int defaultValue,
                                                             bool takeLargest)
{
    bool found = false;
    unsigned int result = 0;
    for (const std::string& path : m_paths) {
        const unsigned int value = profile::GetInt(section, key, -1, path);
        if (value == Absent)
            continue;
        if (!takeLargest)
            return value;
        if (!found || value > result)
            result = value;
        found = true;
    }
    // A negative default passes through unsigned here and comes back unchanged when the caller
    // casts to int.
    return found ? result : static_cast<unsigned int>(defaultValue);
}

int SECEditLangConfigIniReaderEx::ReadColors(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    const unsigned int count = GetPrivProfileInt("ColorGroups", "NumGroups", 0, true);
    // Entries are numbered from 1 up to and including count; a gap in the numbering is skipped and
    // does not end the list.
    for (unsigned int i = 1; i <= count; ++i) {
        const std::string name =
            GetPrivProfileString("ColorGroups", text::Format("Group%u", i).c_str(), "");
        if (name.empty())
            continue;
        const char* section = name.c_str();
        SECEditColorGroup group;
        group.displayName = GetPrivProfileString(section, "DisplayName", section);
        group.configurable = static_cast<int>(GetPrivProfileInt(section, "Configurable", 1, false));
        const std::string foreground = GetPrivProfileString(section, "Foreground", "");
        if (!foreground.empty()) {
            int rgb[3] = {0, 0, 0};
            ScanColor(foreground, rgb);
            // Each part is cut to its low byte, so 300 becomes 44.
            group.foreground = RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
            group.foregroundAutomatic =
                static_cast<int>(GetPrivProfileInt(section, "ForeColorAutomatic", 0, false));
        } else {
            // Without a colour in the files the group follows the system's text colour; the 0 is
            // only a filler while the automatic flag is set.
            group.foreground = 0;
            group.foregroundAutomatic = 1;
        }
        const std::string background = GetPrivProfileString(section, "Background", "");
        if (background.empty()) {
            group.background = RGB(255, 255, 255);
            group.backgroundAutomatic = 1;
        } else {
            int rgb[3] = {0, 0, 0};
            // Only a complete triple is taken. Otherwise the background keeps the values a new
            // SECEditColorGroup starts with.
            if (ScanColor(background, rgb) == 3) {
                group.background = RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
                group.backgroundAutomatic =
                    static_cast<int>(GetPrivProfileInt(section, "BackColorAutomatic", 0, false));
            }
        }
        // A group that is already known is replaced in place, so that its index stays the same for
        // the tags and keywords that refer to it. A new group goes to the end, and its index is
        // the size before the push.
        if (const auto index = config->FindGroup(name)) {
            config->Groups()[*index] = group;
        } else {
            config->GroupIndex()[name] = static_cast<std::uint16_t>(config->Groups().size());
            config->Groups().push_back(group);
        }
    }
    // A missing group falls back to index 0, the first group read.
    config->m_textGroup = config->FindGroup("Text").value_or(0);
    config->m_selectionGroup = config->FindGroup("Text Selection").value_or(0);
    config->m_numberGroup = config->FindGroup("Number").value_or(0);
    config->m_operatorGroup = config->FindGroup("Operator").value_or(0);
    return 1;
}

// Fills the character sets and the tags. The groups have to be there already, since each tag
// stores the index of its group; an unknown group name gives index 0.
int SECEditLangConfigIniReaderEx::ReadParser(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    const std::pair<const char*, SECEditLangConfig::CharSet> sets[] = {
        {"Operators", SECEditLangConfig::Operators},
        {"Delimiters", SECEditLangConfig::Delimiters},
        {"KWStartChars", SECEditLangConfig::KeywordStart},
        {"KWMiddleChars", SECEditLangConfig::KeywordMiddle},
        {"KWEndChars", SECEditLangConfig::KeywordEnd},
    };
    for (const auto& [key, set] : sets)
        config->AddChars(set, GetPrivProfileString("Parser", key, ""));
    // The largest count of all files is used, and each field of a tag is then looked up on its
    // own, so one tag may be put together from several files.
    const unsigned int count = GetPrivProfileInt("Parser", "NumTags", 0, true);
    for (unsigned int i = 1; i <= count; ++i) {
        const std::string sectionName = text::Format("Tag%u", i);
        const char* section = sectionName.c_str();
        SECEditKeywordInfo tag;
        tag.colorGroup = config->FindGroup(GetPrivProfileString(section, "ColorGroup", ""))
                             .value_or(0);
        tag.beginTag = GetPrivProfileString(section, "BeginTag", "");
        tag.endTag = GetPrivProfileString(section, "EndTag", "");
        tag.escapeChar = GetPrivProfileString(section, "EscapeChar", "");
        tag.multiLine = static_cast<int>(GetPrivProfileInt(section, "MultiLine", 0, false));
        config->AddTag(tag);
    }
    return 1;
}

int SECEditLangConfigIniReaderEx::ReadKeywords(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    // Unlike single settings, keywords are collected from all files, so a user's file can add some
    // without repeating the shipped list.
    for (const std::string& path : m_paths)
        ReadKeywords(config, path);
    config->PopulateCaseKeywordMap();
    return 1;
}

int SECEditLangConfigIniReaderEx::ReadKeywords(SECEditLangConfig* config,
                                               const std::string& path)
{
    if (!config)
        return 0;
    for (const auto& [keyword, groupName] : profile::SectionEntries("Keywords", path)) {
        if (keyword.empty() || groupName.empty())
            continue;
        // A keyword whose group is unknown is dropped, not put into group 0 as a tag would be.
        const auto group = config->FindGroup(groupName);
        if (group)
            config->Keywords().emplace(keyword, *group);
    }
    return 1;
}

// The config's present values serve as defaults, so a key found in no file leaves its setting as
// it was.
int SECEditLangConfigIniReaderEx::ReadFont(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    config->m_faceName = GetPrivProfileString("Font", "FaceName", config->m_faceName.c_str());
    config->m_fontSize = static_cast<int>(
        GetPrivProfileInt("Font", "Size", config->m_fontSize, false));
    config->m_italic = static_cast<int>(GetPrivProfileInt("Font", "Italic", config->m_italic, false));
    config->m_bold = static_cast<int>(GetPrivProfileInt("Font", "Bold", config->m_bold, false));
    return 1;
}

int SECEditLangConfigIniReaderEx::ReadEditing(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    auto get = [&](const char* key, int defaultValue) {
        return static_cast<int>(GetPrivProfileInt("Editor", key, defaultValue, false));
    };
    config->m_tabSize = get("TabSize", 4);
    config->m_autoIndent = get("AutoIndent", 0);
    config->m_showWhitespace = get("ShowWhitespace", 0);
    config->m_virtualWhitespace = get("VirtualWhitespace", 0);
    config->m_replaceTabs = get("ReplaceTabs", 0);
    config->m_matchCase = get("MatchCase", 1);
    // ReadKeywords has filled the map before MatchCase was read, so it is filled again once case
    // is known not to matter.
    if (!config->m_matchCase)
        config->PopulateCaseKeywordMap();
    return 1;
}

SECEditLangConfigIniWriter::SECEditLangConfigIniWriter(std::string path)
    : m_path(std::move(path))
{
}

int SECEditLangConfigIniWriter::Write(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    // Only what changed since reading goes into the file: everything else keeps coming
    // from the copies a newer version of the program ships.
    const auto now = config->Settings();
    bool ok = true;
    for (const auto& [key, value] : now) {
        // A key that was not there at reading counts as changed and is written too.
        const auto was = config->m_readState.find(key);
        if (was != config->m_readState.end() && was->second == value)
            continue;
        // The write stands before "&& ok" so that one failure does not keep the remaining settings
        // from being written; the result still reports it.
        ok = profile::WriteString(Section(key).c_str(), KeyName(key).c_str(), value.c_str(),
                                  m_path)
             && ok;
    }
    return ok ? 1 : 0;
}

SECEditLangConfigIniWriterEx::SECEditLangConfigIniWriterEx(std::string path,
                                                           std::string displayName)
    : SECEditLangConfigIniWriter(std::move(path)), m_displayName(std::move(displayName))
{
}

// Writes the display name first, since Scan takes only files that have one as languages. This
// happens even if no setting has changed, and a failure here ends the writing before any setting
// is stored.
int SECEditLangConfigIniWriterEx::Write(SECEditLangConfig* config)
{
    if (!config)
        return 0;
    if (!profile::WriteString("Parser", "DisplayName", m_displayName.c_str(), Path()))
        return 0;
    return SECEditLangConfigIniWriter::Write(config);
}
