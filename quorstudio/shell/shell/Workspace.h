// The designer's workspace file: a map of texts, "section@key" to value, in the archive
// format of the system's stored files, read as a whole when opened and written as a whole
// (only when something changed) when saved; the main frame's layout and the whole
// configuration profile live in it.
#pragma once
#include <map>
#include <string>
#include <vector>

class CMainFrame;
class CConfigProfile;

class SECPTNStrategyProfileBin
{
public:
    static constexpr std::uint32_t Version = 0x01000001;
    static constexpr const char* ChildPrefix = "ptn_Child";

    // Reads the file; a missing, short or damaged file or another version gives an empty map.
    explicit SECPTNStrategyProfileBin(std::string path);

    // The profile writer's rules: no section removes everything; a key with a value sets
    // it; a key with a missing or empty value removes it; no key removes the section's
    // entries. The dirty flag is the result.
    bool WriteProfileString(const char* section, const char* key, const char* value);
    // The profile reader's rules: with a key its value (or the default), at most size - 1
    // characters, terminated, its length the result; with no buffer the value's length.
    // With no key the section's key names, each terminated, then one more terminator,
    // stopped before a name that would pass size - 2 characters; the result the
    // characters written plus 2. An empty map reads as nothing (0).
    int GetProfileString(const char* section, const char* key, const char* defaultValue,
                         char* buffer, int size) const;

    // The workspace tree's nodes: a node's section is its path joined with ".".
    bool RemoveNode(const std::string& section);
    bool WriteKey(const std::string& section, const std::string& key, const std::string& value);
    bool WriteChildren(const std::string& section, const std::vector<std::string>& children);
    bool ReadNode(const std::string& section, std::vector<std::string>& children,
                  std::vector<std::string>& keys, std::vector<std::string>& values) const;
    bool ListKeys(const std::string& section, std::vector<std::string>& keys) const;

    // Writes the file anew through a temporary beside it, only when dirty; false when it
    // cannot be written (the old file then stays as it was).
    bool Save();
    bool IsDirty() const { return m_dirty; }
    const std::map<std::string, std::string>& Entries() const { return m_entries; }
    // The file's bytes for the map.
    std::vector<std::uint8_t> Serialize() const;

private:
    std::string m_path;
    std::map<std::string, std::string> m_entries;
    bool m_dirty = false;
};

// Opens and saves the designer's workspace: the main frame's state (its bars and docks,
// the user's toolbars, the workbook mode) and the application's configuration profile.
class SECWrkManagerDesignerEx
{
public:
    // The user's application-data folder + "QuorStudio.wsp"; empty when it cannot be found.
    static std::string WorkspacePath();

    // Applies the file to the frame and the profile; false when the file held nothing.
    static bool OpenWorkspace(const std::string& path, CMainFrame& frame, CConfigProfile& profile);
    static bool SaveWorkspace(const std::string& path, CMainFrame& frame,
                              const CConfigProfile& profile);
};
