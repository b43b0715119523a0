// The settings records of an installation project: each knows its section of an ini-style
// file (the project file or a group's "bcp.ini"), writes and reads its keys there, and
// stores itself into or loads itself from the images of the package's segments.
#pragma once
#include <time/COleDateTime.h>

#include <cstdint>
#include <string>
#include <vector>

class TPackArchive;

class IPackItem
{
public:
    virtual ~IPackItem() = default;
    virtual void SetFileName(const std::string& path) = 0;
    // False when a key could not be written (the file or its folder is not writable).
    [[nodiscard]] virtual bool WriteToFile() = 0;
    virtual void ReadFromFile() = 0;
    virtual void Serialize(TPackArchive& archive) = 0;
};

class TPackItem : public IPackItem
{
public:
    explicit TPackItem(std::string section = {}) : m_strSection(std::move(section)) {}
    void SetFileName(const std::string& path) override { m_strFileName = path; }
    std::string GetFileName() const { return m_strFileName; }
    bool WriteToFile() override { return true; }
    void ReadFromFile() override {}
    void Serialize(TPackArchive&) override {}

    const std::string& Section() const { return m_strSection; }

    // The key's value from the item's section, whatever its length, or the default.
    std::string ReadKey(const char* key, const char* defaultValue = "") const;
    // ReadKey with every "_CR_LF_" turned back into CR LF.
    std::string ReadTextKey(const char* key) const;
    // The decimal value of the key (the C library's atoi rules), or the default when missing.
    std::int32_t ReadIntKey(const char* key, std::int32_t defaultValue) const;

protected:
    bool WriteKey(const char* key, const std::string& value) const;
    bool WriteTextKey(const char* key, const std::string& value) const;
    bool WriteIntKey(const char* key, std::int32_t value) const;

    std::string m_strFileName;
    std::string m_strSection;
};

class TPackRoot : public TPackItem
{
public:
    static constexpr const char* DefaultLabel = "Quor_INSTALL_PACK";
    TPackRoot() : TPackItem("SectionProject") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;

    std::string m_strLabel = DefaultLabel;
};

class TPackHeader : public TPackItem
{
public:
    TPackHeader() : TPackItem("SectionHeader") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackHeader& other) const;

    std::string m_strDevId;
    std::string m_strCompanyName;
    std::int32_t m_nPackageVersion = 2;
    std::string m_strComment;
    std::int32_t m_bIsSystem = 0;
    std::string m_strRepVerOld;
    std::string m_strRepVerNew;
};

struct TCheckApp
{
    std::string m_strName;
    std::string m_strVersion;
    std::string m_strDevId;
    bool operator==(const TCheckApp&) const = default;
};

class TPackOptions : public TPackItem
{
public:
    TPackOptions() : TPackItem("SectionOptions") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackOptions& other) const;

    // The list as the project file's byte block holds it: a 32-bit count and three texts each.
    std::vector<std::uint8_t> AppsImage() const;
    // Appends the applications of an image; throws CArchiveException on a damaged one.
    void LoadAppsImage(const std::vector<std::uint8_t>& image);

    std::int32_t m_bAdmPerm = 1;
    std::int32_t m_bRunConsole = 0;
    std::int32_t m_bCheckRepVer = 0;
    std::string m_strRepVer;
    std::int32_t m_bCheckNoUsers = 0;
    std::int32_t m_bSavePerm = 0;
    std::int32_t m_bCheckApps = 0;
    std::vector<TCheckApp> m_apps;
};

class TPackMaster : public TPackItem
{
public:
    TPackMaster() : TPackItem("SectionMaster") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackMaster& other) const;

    std::int32_t m_bUseSplash = 0;
    std::string m_strImageFile;   // relative to the project folder, "\" between levels
};

// The part every wizard dialog item begins with.
class TPackMasterCommon : public TPackItem
{
public:
    using TPackItem::TPackItem;
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool CommonEquals(const TPackMasterCommon& other) const;

    std::string m_strTitle;
    std::string m_strComment;
    std::string m_strHelpFile;
};

class TPackMasterBegin : public TPackMasterCommon
{
public:
    TPackMasterBegin() : TPackMasterCommon("SectionMasterBegin") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackMasterBegin& other) const;

    std::int32_t m_bUseDlg = 1;
};

class TPackMasterLicense : public TPackMasterCommon
{
public:
    TPackMasterLicense() : TPackMasterCommon("SectionMasterLic") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackMasterLicense& other) const;

    std::int32_t m_bUseDlg = 1;
    std::string m_strLicText;
};

class TPackMasterLogin : public TPackMasterCommon
{
public:
    TPackMasterLogin() : TPackMasterCommon("SectionMasterLogin") {}
    ~TPackMasterLogin() override;
    TPackMasterLogin(const TPackMasterLogin&) = default;
    TPackMasterLogin& operator=(const TPackMasterLogin&) = default;
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackMasterLogin& other) const;

    std::string m_strODBC;
    std::string m_strServer;
    std::string m_strUser;
    std::string m_strPassword;
    std::int32_t m_bTrusted = 0;
    // Set by ReadFromFile when a stored password did not open with the user's key (another
    // user's project, or a password stored in clear): the password then reads empty, and
    // WriteToFile writes the stored text back unchanged until a new password is given.
    bool m_bPasswordUnreadable = false;
    std::string m_strUnreadablePassword;
};

class TPackMasterDatabase : public TPackMasterCommon
{
public:
    TPackMasterDatabase() : TPackMasterCommon("SectionMasterDb") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackMasterDatabase& other) const;

    std::int32_t m_nInstallType = 0;   // 0 new database, 1 update, 2 through a temporary one
    std::string m_strDbNameTemp;
    std::string m_strDbName;
    std::string m_strDbFile;
    std::string m_strDbTrans;
};

class TPackMasterFinish : public TPackMasterCommon
{
public:
    TPackMasterFinish() : TPackMasterCommon("SectionMasterFinish") {}
    bool operator==(const TPackMasterFinish& other) const { return CommonEquals(other); }
};

struct TPackVar
{
    std::string m_strName;
    std::string m_strValue;
    bool operator==(const TPackVar&) const = default;
};

class TPackScenary : public TPackItem
{
public:
    TPackScenary() : TPackItem("SectionScenary") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TPackScenary& other) const;

    std::int32_t m_nCount = 5;
    std::vector<TPackVar> m_vars;
    // Set by ReadFromFile when the file states more variables than its section holds keys:
    // a damaged file, of which no variable is read.
    bool m_bVariablesDamaged = false;
};

class TPackBcpGroup : public TPackItem
{
public:
    TPackBcpGroup() : TPackItem("SectionBcpGroup") {}
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;

    std::int32_t m_nBeforeIns = 1;   // 0 TRUNCATE, 1 DELETE, 2 nothing
    std::string m_strSchema;
    std::string m_strWith;
};

// What the header segment holds.
class TFilePackageHeader : public TPackItem
{
public:
    void SetFileName(const std::string& path) override;
    bool WriteToFile() override;
    // Reads both members; the compile date becomes the moment of reading.
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;

    std::uint32_t m_dwWord = 0;
    TPackRoot m_root;
    TPackHeader m_header;
    COleDateTime m_dateCompile{0.0};
};

// What the first data segment holds.
class TSegmentData0 : public TPackItem
{
public:
    void SetFileName(const std::string& path) override;
    bool WriteToFile() override;
    void ReadFromFile() override;
    void Serialize(TPackArchive& archive) override;
    bool operator==(const TSegmentData0& other) const;

    TPackOptions m_options;
    TPackMaster m_master;
    TPackMasterBegin m_begin;
    TPackMasterLicense m_license;
    TPackMasterLogin m_login;
    TPackMasterDatabase m_database;
    TPackMasterFinish m_finish;
    TPackScenary m_scenary;
};

// Installer variable names: a letter, then letters and digits (code page 1251 letters).
bool IsValidVariableName(const std::string& name);
bool IsBuiltInConstantName(const std::string& name);
bool IsBuiltInVariableName(const std::string& name);
