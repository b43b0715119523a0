// The code editor's language settings files: INI files found in the user's, all users' and
// the program's folders, merged key by key into one configuration per language, and the
// changed settings written back into the user's copy.
#pragma once
#include <quillset/SECEditLangConfig.h>

#include <string>
#include <vector>

// Builds the search folders (user, all users, the program's sub folder, the program
// folder; subFolder may be null) and registers one language per display name found.
void LoadSecINIConfig(const char* subFolder);
// The search folders of the last LoadSecINIConfig, each ending with "/"; the first is the
// one changes are written to.
const std::vector<std::string>& GetSecINISearchFolders();

class SECEditLangConfigIniReaderEx : public SECEditLangConfig::Reader
{
public:
    explicit SECEditLangConfigIniReaderEx(std::string fileName);
    ~SECEditLangConfigIniReaderEx() override;

    int Read(SECEditLangConfig* config) override;

    // The first non-empty value over the copies, else the default.
    virtual std::string GetPrivProfileString(const char* section, const char* key,
                                             const char* defaultValue);
    // The first (or, with takeLargest, the largest) value other than -1, else the default.
    virtual unsigned int GetPrivProfileInt(const char* section, const char* key,
                                           int defaultValue, bool takeLargest);
    // Merges one copy's [Keywords] section, read whole: the first definition wins.
    virtual int ReadKeywords(SECEditLangConfig* config, const std::string& path);

    int ReadParser(SECEditLangConfig* config);
    int ReadEditing(SECEditLangConfig* config);
    int ReadFont(SECEditLangConfig* config);
    int ReadColors(SECEditLangConfig* config);
    int ReadKeywords(SECEditLangConfig* config);
    void AddPath(const std::string& folder);

private:
    std::string m_fileName;
    std::vector<std::string> m_paths;
    int m_reset = 1;
};

// Writes the settings that differ from those read, and the display name, into one file.
class SECEditLangConfigIniWriter : public SECEditLangConfig::Writer
{
public:
    explicit SECEditLangConfigIniWriter(std::string path);
    int Write(SECEditLangConfig* config) override;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

class SECEditLangConfigIniWriterEx : public SECEditLangConfigIniWriter
{
public:
    SECEditLangConfigIniWriterEx(std::string path, std::string displayName);
    int Write(SECEditLangConfig* config) override;

private:
    std::string m_displayName;
};
