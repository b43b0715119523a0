// The workspace file and what the designer keeps in it.
#include "shell/Workspace.h"
#include "shell/CMainFrame.h"

#include <quorcore/CConfigProfile.h>
#include <waypoint/FolderPaths.h>

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QAction>
#include <QFile>
#include <QSaveFile>
#include <QToolBar>

#include <cstdlib>
#include <cstring>

namespace {

// Keeps the designer's window layout, user toolbars and profile entries in one workspace file. In
// memory the file is a sorted map from "section@key" to a text; it is read whole on construction,
// changed in place and written back by Save when something differs. Opening applies the map to the
// frame and the profile, and saving empties it and fills it from their present state. Nested nodes
// are no real tree: a parent lists its children by number, and the child's own entries lie in a
// section with a dotted name.
constexpr char KeySeparator = '@';
constexpr const char* FrameNode = "MainFrame";
constexpr const char* ProfileNode = "CustomProfile";
constexpr const char* UserBarsNode = "UserToolBars";

// Gives "MainFrame@State", for example. A section name must not contain the separator: entries of
// "a@b" would also be listed as keys of "a".
std::string EntryKey(const std::string& section, const std::string& key)
{
    return section + KeySeparator + key;
}

}

// A missing file, another version and damaged content all leave the map empty; the caller is not
// told which it was.
SECPTNStrategyProfileBin::SECPTNStrategyProfileBin(std::string path) : m_path(std::move(path))
{
    QFile file(ui::ToQString(m_path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    try {
        archive::Reader reader(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(data.constData()),
            static_cast<std::size_t>(data.size())));
        if (reader.ReadUInt32() != Version)
            return;
        const std::uint32_t count = reader.ReadCount();
        // Read into a local map and moved over once complete, so a file that breaks off halfway
        // leaves no partial workspace.
        std::map<std::string, std::string> entries;
        for (std::uint32_t i = 0; i < count; ++i) {
            // The key is read in a statement of its own, since in one assignment the right side,
            // the value, would be read first.
            std::string key = reader.ReadText();
            entries[key] = reader.ReadText();
        }
        m_entries = std::move(entries);
    } catch (const std::exception&) {
        // A short or damaged file is an empty workspace.
        m_entries.clear();
    }
}

// A null section clears everything, a null key clears the section, and a null or empty value
// removes the entry. The result is the dirty flag, so it tells whether unsaved changes exist, not
// whether this call made one.
bool SECPTNStrategyProfileBin::WriteProfileString(const char* section, const char* key,
                                                  const char* value)
{
    if (!section) {
        if (!m_entries.empty())
            m_dirty = true;
        m_entries.clear();
        return m_dirty;
    }
    if (key) {
        const std::string entry = EntryKey(section, key);
        if (value && *value) {
            auto found = m_entries.find(entry);
            // Writing the value already stored does not mark the profile dirty, so Save can skip
            // the file.
            if (found == m_entries.end() || found->second != value) {
                m_entries[entry] = value;
                m_dirty = true;
            }
        } else if (m_entries.erase(entry)) {
            m_dirty = true;
        }
        return m_dirty;
    }
    // The prefix ends in the separator, so clearing "UserToolBars" leaves the sections of the
    // single bars, such as "UserToolBars.Bar1", alone. The map is sorted, so a section's entries
    // lie side by side and the loop stops at the first foreign one.
    const std::string prefix = std::string(section) + KeySeparator;
    for (auto entry = m_entries.lower_bound(prefix);
         entry != m_entries.end() && entry->first.compare(0, prefix.size(), prefix) == 0;) {
        entry = m_entries.erase(entry);
        m_dirty = true;
    }
    return m_dirty;
}

int SECPTNStrategyProfileBin::GetProfileString(const char* section, const char* key,
                                               const char* defaultValue, char* buffer,
                                               int size) const
{
    if (m_entries.empty() || !section)
        return 0;
    if (key) {
        const auto found = m_entries.find(EntryKey(section, key));
        const std::string value =
            found != m_entries.end() ? found->second : (defaultValue ? defaultValue : "");
        // Without a buffer the call reports the length of a stored value, not counting the
        // terminator; the default does not count.
        if (!buffer)
            return found != m_entries.end() ? static_cast<int>(value.size()) : 0;
        if (size <= 0)
            return 0;
        // Cuts the value to leave room for the terminator: "12345" in a buffer of 4 becomes "123"
        // and the result is 3.
        const int length = std::min(static_cast<int>(value.size()), size - 1);
        std::memcpy(buffer, value.data(), static_cast<std::size_t>(length));
        buffer[length] = '\0';
        return length;
    }
    std::vector<std::string> names;
    ListKeys(section, names);
    // Two bytes are the least that can hold an empty list, which is written as two terminators.
    if (!buffer || size < 2)
        return 0;
    int written = 0;
    for (const std::string& name : names) {
        // Names are copied whole or not at all. With a buffer of 7, "ab" takes 3 bytes, and "cd"
        // would reach 6, above 7 - 2 = 5, so the list ends after "ab".
        if (written + static_cast<int>(name.size()) + 1 > size - 2)
            break;
        std::memcpy(buffer + written, name.c_str(), name.size() + 1);
        written += static_cast<int>(name.size()) + 1;
    }
    buffer[written] = '\0';
    if (written == 0)
        buffer[1] = '\0';
    return written + 2;
}

bool SECPTNStrategyProfileBin::RemoveNode(const std::string& section)
{
    return WriteProfileString(section.c_str(), nullptr, nullptr);
}

bool SECPTNStrategyProfileBin::WriteKey(const std::string& section, const std::string& key,
                                        const std::string& value)
{
    return WriteProfileString(section.c_str(), key.c_str(), value.c_str());
}

// Numbers start at 1 and keep the order of the list. Higher numbers left from a longer list are
// not removed, so the section should be cleared first, as SaveWorkspace does.
bool SECPTNStrategyProfileBin::WriteChildren(const std::string& section,
                                             const std::vector<std::string>& children)
{
    bool all = true;
    for (std::size_t i = 0; i < children.size(); ++i)
        all = WriteKey(section, ChildPrefix + std::to_string(i + 1), children[i]) && all;
    return all;
}

// The keys come in sorted order without their section. False means that the section has no
// entries, which is the same as not existing.
bool SECPTNStrategyProfileBin::ListKeys(const std::string& section,
                                        std::vector<std::string>& keys) const
{
    keys.clear();
    const std::string prefix = section + KeySeparator;
    for (auto entry = m_entries.lower_bound(prefix);
         entry != m_entries.end() && entry->first.compare(0, prefix.size(), prefix) == 0; ++entry)
        keys.push_back(entry->first.substr(prefix.size()));
    return !keys.empty();
}

// Splits a section into numbered children and plain entries; keys[i] belongs to values[i]. A plain
// key that begins with the child prefix would be taken for a child.
bool SECPTNStrategyProfileBin::ReadNode(const std::string& section,
                                        std::vector<std::string>& children,
                                        std::vector<std::string>& keys,
                                        std::vector<std::string>& values) const
{
    children.clear();
    keys.clear();
    values.clear();
    std::vector<std::string> names;
    if (!ListKeys(section, names))
        return false;
    const std::string prefix = ChildPrefix;
    // Children in their numbered order.
    std::map<int, std::string> numbered;
    for (const std::string& name : names) {
        // at() finds each name, since the list was made from this same map.
        const std::string value = m_entries.at(EntryKey(section, name));
        if (name.compare(0, prefix.size(), prefix) == 0) {
            // The number becomes an integer key because the text order would put child 10 before
            // child 2.
            numbered[std::atoi(name.c_str() + prefix.size())] = value;
        } else {
            keys.push_back(name);
            values.push_back(value);
        }
    }
    for (auto& [number, child] : numbered)
        children.push_back(std::move(child));
    return true;
}

// The order of version, count and then key and value pairs must match what the constructor reads;
// a changed layout needs a new Version, so that older files are refused.
std::vector<std::uint8_t> SECPTNStrategyProfileBin::Serialize() const
{
    archive::Writer writer;
    writer.WriteUInt32(Version);
    writer.WriteCount(m_entries.size());
    for (const auto& [key, value] : m_entries) {
        writer.WriteText(key);
        writer.WriteText(value);
    }
    return writer.TakeBytes();
}

// With nothing changed it succeeds without touching the file.
bool SECPTNStrategyProfileBin::Save()
{
    if (!m_dirty)
        return true;
    const std::vector<std::uint8_t> bytes = Serialize();
    // QSaveFile writes beside the target and replaces it on commit, so a return before that leaves
    // the previous workspace as it was.
    QSaveFile file(ui::ToQString(m_path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
        != static_cast<qint64>(bytes.size()))
        return false;
    if (!file.commit())
        return false;
    // Cleared only after the commit, so that a failed save can be tried again.
    m_dirty = false;
    return true;
}

// Empty when the folder cannot be had. The file name is appended directly, so the folder has to
// end with its separator.
std::string SECWrkManagerDesignerEx::WorkspacePath()
{
    std::string folder;
    if (!GetUserAppDataFolderPath(folder))
        return {};
    return folder + "QuorStudio.wsp";
}

// False means that there was nothing to read, and then neither the frame nor the profile has been
// touched.
bool SECWrkManagerDesignerEx::OpenWorkspace(const std::string& path, CMainFrame& frame,
                                            CConfigProfile& profile)
{
    const SECPTNStrategyProfileBin strategy(path);
    if (strategy.Entries().empty())
        return false;
    std::vector<std::string> children;
    std::vector<std::string> keys;
    std::vector<std::string> values;
    if (strategy.ReadNode(ProfileNode, children, keys, values))
        for (std::size_t i = 0; i < keys.size(); ++i)
            profile.SetEntry(keys[i], values[i]);
    // The user's toolbars first, so that the frame's state finds them by name.
    if (strategy.ReadNode(UserBarsNode, children, keys, values)) {
        for (const std::string& bar : children) {
            std::vector<std::string> barChildren;
            std::vector<std::string> barKeys;
            std::vector<std::string> barValues;
            if (!strategy.ReadNode(std::string(UserBarsNode) + "." + bar, barChildren, barKeys,
                                   barValues))
                continue;
            std::string title;
            std::string commands;
            for (std::size_t i = 0; i < barKeys.size(); ++i) {
                if (barKeys[i] == "Title")
                    title = barValues[i];
                else if (barKeys[i] == "Commands")
                    commands = barValues[i];
            }
            QToolBar* toolBar = frame.AddUserToolBar(ui::ToQString(title));
            // Qt's saveState and restoreState know a toolbar by its object name, so this has to be
            // the name under which it was saved.
            toolBar->setObjectName(ui::ToQString(bar));
            std::size_t start = 0;
            while (start < commands.size()) {
                std::size_t end = commands.find(',', start);
                if (end == std::string::npos)
                    end = commands.size();
                // An empty or non-numeric piece converts to 0 and is skipped: "101,,205" adds 101
                // and 205.
                const unsigned long command =
                    std::strtoul(commands.substr(start, end - start).c_str(), nullptr, 10);
                if (command)
                    frame.AddUserToolBarCommand(toolBar, static_cast<std::uint32_t>(command));
                start = end + 1;
            }
        }
    }
    if (strategy.ReadNode(FrameNode, children, keys, values)) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == "State")
                frame.restoreState(QByteArray::fromHex(QByteArray::fromStdString(values[i])));
            else if (keys[i] == "WorkBookMode")
                frame.SetWorkbookMode(std::atoi(values[i].c_str()) != 0);
        }
    }
    return true;
}

// Rebuilds the whole workspace from the present state; OpenWorkspace reads back the same nodes and
// keys, so both have to change together.
bool SECWrkManagerDesignerEx::SaveWorkspace(const std::string& path, CMainFrame& frame,
                                            const CConfigProfile& profile)
{
    SECPTNStrategyProfileBin strategy(path);
    // The old entries are cleared first, or toolbars and profile entries removed since the last
    // save would come back.
    strategy.WriteProfileString(nullptr, nullptr, nullptr);
    // Off is written as "0", because an empty value would remove the entry.
    strategy.WriteKey(FrameNode, "WorkBookMode", frame.IsWorkbookMode() ? "1" : "0");
    strategy.WriteKey(FrameNode, "State", frame.saveState().toHex().toStdString());
    for (const auto& [key, value] : profile.Entries())
        strategy.WriteKey(ProfileNode, key, value);
    std::vector<std::string> bars;
    for (QToolBar* bar : frame.UserToolBars()) {
        const std::string name = ui::FromQString(bar->objectName());
        bars.push_back(name);
        std::string commands;
        // Actions without a numeric command in their data, such as separators, give 0 and are left
        // out.
        for (QAction* action : bar->actions())
            if (const std::uint32_t id = action->data().toUInt(); id)
                commands += (commands.empty() ? "" : ",") + std::to_string(id);
        const std::string section = std::string(UserBarsNode) + "." + name;
        strategy.WriteKey(section, "Title", ui::FromQString(bar->windowTitle()));
        // A bar without commands gets no such entry and comes back with its title alone.
        strategy.WriteKey(section, "Commands", commands);
    }
    // The list of names is what OpenWorkspace walks; a bar missing from it would not be restored
    // even with its own section written.
    strategy.WriteChildren(UserBarsNode, bars);
    return strategy.Save();
}
