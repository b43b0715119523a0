// The pack items: their keys in the project file and their images in the package.
#include "quorbundler/PackItems.h"

#include "quorbundler/PackArchive.h"
#include "quorbundler/StoredPassword.h"
#include "quorbundler/TPath.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <profile/Profile.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <waypoint/ProfilePaths.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* LineBreakMark = "_CR_LF_";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

}

// ---------------------------------------------------------------------------------------
// TPackArchive

void TPackArchive::Int32(std::int32_t& value)
{
    if (m_writer)
        m_writer->WriteInt32(value);
    else
        value = m_reader->ReadInt32();
}

void TPackArchive::UInt32(std::uint32_t& value)
{
    if (m_writer)
        m_writer->WriteUInt32(value);
    else
        value = m_reader->ReadUInt32();
}

void TPackArchive::Double(double& value)
{
    if (m_writer)
        m_writer->WriteDouble(value);
    else
        value = m_reader->ReadDouble();
}

void TPackArchive::Text(std::string& value)
{
    if (m_writer)
        m_writer->WriteText(value);
    else
        value = m_reader->ReadText();
}

// ---------------------------------------------------------------------------------------
// TPackItem: the keys of one section. The project file's bytes are code page 1251.

std::string TPackItem::ReadKey(const char* key, const char* defaultValue) const
{
    std::string value;
    if (!profile::Lookup(m_strSection.c_str(), key, value, m_strFileName,
                         profile::Encoding::Cp1251))
        return defaultValue ? defaultValue : "";
    return value;
}

std::string TPackItem::ReadTextKey(const char* key) const
{
    return ReplaceAll(ReadKey(key), LineBreakMark, "\r\n");
}

std::int32_t TPackItem::ReadIntKey(const char* key, std::int32_t defaultValue) const
{
    std::string value;
    if (!profile::Lookup(m_strSection.c_str(), key, value, m_strFileName,
                         profile::Encoding::Cp1251))
        return defaultValue;
    return static_cast<std::int32_t>(std::atoi(value.c_str()));
}

bool TPackItem::WriteKey(const char* key, const std::string& value) const
{
    return profile::WriteString(m_strSection.c_str(), key, value.c_str(), m_strFileName,
                                profile::Encoding::Cp1251);
}

bool TPackItem::WriteTextKey(const char* key, const std::string& value) const
{
    return WriteKey(key, ReplaceAll(value, "\r\n", LineBreakMark));
}

bool TPackItem::WriteIntKey(const char* key, std::int32_t value) const
{
    return WriteKey(key, text::Format("%d", value));
}

// ---------------------------------------------------------------------------------------

bool TPackRoot::WriteToFile()
{
    return WriteKey("KeyProjectLabel", m_strLabel);
}

void TPackRoot::ReadFromFile()
{
    m_strLabel = ReadKey("KeyProjectLabel");
}

void TPackRoot::Serialize(TPackArchive& archive)
{
    archive.Text(m_strLabel);
}

bool TPackHeader::WriteToFile()
{
    return WriteKey("KeyHeaderDevId", m_strDevId)
        && WriteKey("KeyHeaderCompanyName", m_strCompanyName)
        && WriteTextKey("KeyHeaderComment", m_strComment)
        && WriteIntKey("KeyHeaderIsSystem", m_bIsSystem)
        && WriteKey("KeyHeaderRepVerOld", m_strRepVerOld)
        && WriteKey("KeyHeaderRepVerNew", m_strRepVerNew);
}

void TPackHeader::ReadFromFile()
{
    m_strDevId = ReadKey("KeyHeaderDevId");
    m_strCompanyName = ReadKey("KeyHeaderCompanyName");
    m_strComment = ReadTextKey("KeyHeaderComment");
    m_bIsSystem = ReadIntKey("KeyHeaderIsSystem", 0);
    m_strRepVerOld = ReadKey("KeyHeaderRepVerOld");
    m_strRepVerNew = ReadKey("KeyHeaderRepVerNew");
}

void TPackHeader::Serialize(TPackArchive& archive)
{
    archive.Text(m_strDevId);
    archive.Text(m_strCompanyName);
    archive.Int32(m_nPackageVersion);
    archive.Text(m_strComment);
    archive.Int32(m_bIsSystem);
    archive.Text(m_strRepVerOld);
    archive.Text(m_strRepVerNew);
}

bool TPackHeader::operator==(const TPackHeader& o) const
{
    return m_strDevId == o.m_strDevId && m_strCompanyName == o.m_strCompanyName
        && m_nPackageVersion == o.m_nPackageVersion && m_strComment == o.m_strComment
        && m_bIsSystem == o.m_bIsSystem && m_strRepVerOld == o.m_strRepVerOld
        && m_strRepVerNew == o.m_strRepVerNew;
}

// ---------------------------------------------------------------------------------------

std::vector<std::uint8_t> TPackOptions::AppsImage() const
{
    archive::Writer writer;
    writer.WriteUInt32(static_cast<std::uint32_t>(m_apps.size()));
    for (const TCheckApp& app : m_apps) {
        writer.WriteText(app.m_strName);
        writer.WriteText(app.m_strVersion);
        writer.WriteText(app.m_strDevId);
    }
    return writer.TakeBytes();
}

void TPackOptions::LoadAppsImage(const std::vector<std::uint8_t>& image)
{
    archive::Reader reader(image);
    const std::uint32_t count = reader.ReadUInt32();
    reader.ExpectElements(count, 3);
    std::vector<TCheckApp> apps;
    for (std::uint32_t i = 0; i < count; ++i) {
        TCheckApp app;
        app.m_strName = reader.ReadText();
        app.m_strVersion = reader.ReadText();
        app.m_strDevId = reader.ReadText();
        apps.push_back(std::move(app));
    }
    m_apps.insert(m_apps.end(), apps.begin(), apps.end());
}

bool TPackOptions::WriteToFile()
{
    const std::vector<std::uint8_t> image = AppsImage();
    return WriteIntKey("KeyOptionsAdmPerm", m_bAdmPerm)
        && WriteIntKey("KeyOptionsRunConsole", m_bRunConsole)
        && WriteIntKey("KeyOptionsCheckRepVer", m_bCheckRepVer)
        && WriteKey("KeyOptionsRepVer", m_strRepVer)
        && WriteIntKey("KeyOptionsCheckNoUsers", m_bCheckNoUsers)
        && WriteIntKey("KeyOptionsSavePerm", m_bSavePerm)
        && WriteIntKey("KeyOptionsCheckApps", m_bCheckApps)
        && WriteKey("KeyOptionsCheckAppsArray", BytesToHex(image.data(), image.size()));
}

void TPackOptions::ReadFromFile()
{
    m_bAdmPerm = ReadIntKey("KeyOptionsAdmPerm", 1);
    m_bRunConsole = ReadIntKey("KeyOptionsRunConsole", 0);
    m_bCheckRepVer = ReadIntKey("KeyOptionsCheckRepVer", 0);
    m_strRepVer = ReadKey("KeyOptionsRepVer");
    m_bCheckNoUsers = ReadIntKey("KeyOptionsCheckNoUsers", 0);
    m_bSavePerm = ReadIntKey("KeyOptionsSavePerm", 0);
    m_bCheckApps = ReadIntKey("KeyOptionsCheckApps", 0);
    std::vector<std::uint8_t> image;
    if (HexToBytes(ReadKey("KeyOptionsCheckAppsArray"), image) && !image.empty()) {
        try {
            LoadAppsImage(image);
        } catch (const CArchiveException&) {
            // A block that does not load leaves the list as it was.
        }
    }
}

void TPackOptions::Serialize(TPackArchive& archive)
{
    archive.Int32(m_bAdmPerm);
    archive.Int32(m_bRunConsole);
    archive.Int32(m_bCheckRepVer);
    archive.Text(m_strRepVer);
    // Three fields the installer's format keeps and this system does not use.
    std::int32_t unusedZero = 0;
    std::int32_t unusedOne = 1;
    double unusedDouble = 0.0;
    archive.Int32(unusedZero);
    archive.Int32(unusedOne);
    archive.Double(unusedDouble);
    archive.Int32(m_bCheckNoUsers);
    archive.Int32(m_bSavePerm);
    archive.Int32(m_bCheckApps);
    if (archive.IsStoring()) {
        archive.Writer().WriteUInt32(static_cast<std::uint32_t>(m_apps.size()));
        for (TCheckApp& app : m_apps) {
            archive.Text(app.m_strName);
            archive.Text(app.m_strVersion);
            archive.Text(app.m_strDevId);
        }
    } else {
        const std::uint32_t count = archive.Reader().ReadUInt32();
        archive.Reader().ExpectElements(count, 3);
        for (std::uint32_t i = 0; i < count; ++i) {
            TCheckApp app;
            archive.Text(app.m_strName);
            archive.Text(app.m_strVersion);
            archive.Text(app.m_strDevId);
            m_apps.push_back(std::move(app));
        }
    }
}

bool TPackOptions::operator==(const TPackOptions& o) const
{
    return m_bAdmPerm == o.m_bAdmPerm && m_bRunConsole == o.m_bRunConsole
        && m_bCheckRepVer == o.m_bCheckRepVer && m_strRepVer == o.m_strRepVer
        && m_bCheckNoUsers == o.m_bCheckNoUsers && m_bSavePerm == o.m_bSavePerm
        && m_bCheckApps == o.m_bCheckApps && m_apps == o.m_apps;
}

// ---------------------------------------------------------------------------------------

bool TPackMaster::WriteToFile()
{
    return WriteIntKey("KeyMasterUseSplash", m_bUseSplash)
        && WriteKey("KeyMasterImageFile", m_strImageFile);
}

void TPackMaster::ReadFromFile()
{
    m_bUseSplash = ReadIntKey("KeyMasterUseSplash", 0);
    m_strImageFile = ReadKey("KeyMasterImageFile");
}

void TPackMaster::Serialize(TPackArchive& archive)
{
    archive.Int32(m_bUseSplash);
    archive.Text(m_strImageFile);
}

bool TPackMaster::operator==(const TPackMaster& o) const
{
    return m_bUseSplash == o.m_bUseSplash && m_strImageFile == o.m_strImageFile;
}

bool TPackMasterCommon::WriteToFile()
{
    return WriteKey("KeyMasterCmnTitle", m_strTitle)
        && WriteTextKey("KeyMasterCmnComment", m_strComment)
        && WriteKey("KeyMasterCmnHelpFile", m_strHelpFile);
}

void TPackMasterCommon::ReadFromFile()
{
    m_strTitle = ReadKey("KeyMasterCmnTitle");
    m_strComment = ReadTextKey("KeyMasterCmnComment");
    m_strHelpFile = ReadKey("KeyMasterCmnHelpFile");
}

void TPackMasterCommon::Serialize(TPackArchive& archive)
{
    archive.Text(m_strTitle);
    archive.Text(m_strComment);
    archive.Text(m_strHelpFile);
}

bool TPackMasterCommon::CommonEquals(const TPackMasterCommon& o) const
{
    return m_strTitle == o.m_strTitle && m_strComment == o.m_strComment
        && m_strHelpFile == o.m_strHelpFile;
}

bool TPackMasterBegin::WriteToFile()
{
    return TPackMasterCommon::WriteToFile() && WriteIntKey("KeyMasterBeginUseDlg", m_bUseDlg);
}

void TPackMasterBegin::ReadFromFile()
{
    TPackMasterCommon::ReadFromFile();
    m_bUseDlg = ReadIntKey("KeyMasterBeginUseDlg", 1);
}

void TPackMasterBegin::Serialize(TPackArchive& archive)
{
    TPackMasterCommon::Serialize(archive);
    archive.Int32(m_bUseDlg);
}

bool TPackMasterBegin::operator==(const TPackMasterBegin& o) const
{
    return CommonEquals(o) && m_bUseDlg == o.m_bUseDlg;
}

bool TPackMasterLicense::WriteToFile()
{
    return TPackMasterCommon::WriteToFile() && WriteIntKey("KeyMasterLicUseDlg", m_bUseDlg)
        && WriteKey("KeyMasterLicText", m_strLicText);
}

void TPackMasterLicense::ReadFromFile()
{
    TPackMasterCommon::ReadFromFile();
    m_bUseDlg = ReadIntKey("KeyMasterLicUseDlg", 1);
    m_strLicText = ReadKey("KeyMasterLicText");
}

void TPackMasterLicense::Serialize(TPackArchive& archive)
{
    TPackMasterCommon::Serialize(archive);
    archive.Int32(m_bUseDlg);
    archive.Text(m_strLicText);
}

bool TPackMasterLicense::operator==(const TPackMasterLicense& o) const
{
    return CommonEquals(o) && m_bUseDlg == o.m_bUseDlg && m_strLicText == o.m_strLicText;
}

TPackMasterLogin::~TPackMasterLogin()
{
    text::Wipe(m_strPassword);
    text::Wipe(m_strUnreadablePassword);   // a project may hold a password in clear
}

bool TPackMasterLogin::WriteToFile()
{
    // A password this user cannot read is another's to change: it stays as it is stored.
    const bool keepStored = m_bPasswordUnreadable && m_strPassword.empty();
    const std::optional<std::string> sealed =
        keepStored ? m_strUnreadablePassword : bundler::SealPassword(m_strPassword);
    const bool written = sealed && TPackMasterCommon::WriteToFile()
        && WriteKey("KeyMasterLoginODBC", m_strODBC)
        && WriteKey("KeyMasterLoginServer", m_strServer)
        && WriteKey("KeyMasterLoginUser", m_strUser)
        && WriteKey("KeyMasterLoginPsw", *sealed)
        && WriteIntKey("KeyMasterLoginTrusted", m_bTrusted);
    if (written && !keepStored) {
        m_bPasswordUnreadable = false;
        text::Wipe(m_strUnreadablePassword);
    }
    return written;
}

void TPackMasterLogin::ReadFromFile()
{
    TPackMasterCommon::ReadFromFile();
    m_strODBC = ReadKey("KeyMasterLoginODBC", "SQL Server");
    m_strServer = ReadKey("KeyMasterLoginServer");
    m_strUser = ReadKey("KeyMasterLoginUser");
    text::Wipe(m_strPassword);
    m_bPasswordUnreadable = false;
    text::Wipe(m_strUnreadablePassword);
    std::string stored = ReadKey("KeyMasterLoginPsw");
    if (!stored.empty()) {
        std::optional<std::string> password = bundler::OpenPassword(stored);
        if (password) {
            m_strPassword = std::move(*password);
        } else {
            m_bPasswordUnreadable = true;
            m_strUnreadablePassword = std::move(stored);
        }
    }
    m_bTrusted = ReadIntKey("KeyMasterLoginTrusted", 0);
}

void TPackMasterLogin::Serialize(TPackArchive& archive)
{
    TPackMasterCommon::Serialize(archive);
    archive.Text(m_strServer);
    archive.Text(m_strUser);
    archive.Text(m_strPassword);
    archive.Int32(m_bTrusted);
    archive.Text(m_strODBC);
}

bool TPackMasterLogin::operator==(const TPackMasterLogin& o) const
{
    return CommonEquals(o) && m_strODBC == o.m_strODBC && m_strServer == o.m_strServer
        && m_strUser == o.m_strUser && m_strPassword == o.m_strPassword
        && m_bTrusted == o.m_bTrusted;
}

bool TPackMasterDatabase::WriteToFile()
{
    return TPackMasterCommon::WriteToFile()
        && WriteIntKey("KeyMasterDbInstallType", m_nInstallType)
        && WriteKey("KeyMasterDbName", m_strDbName)
        && WriteKey("KeyMasterDbNameTemp", m_strDbNameTemp)
        && WriteKey("KeyMasterDbFile", m_strDbFile)
        && WriteKey("KeyMasterDbTrans", m_strDbTrans);
}

void TPackMasterDatabase::ReadFromFile()
{
    TPackMasterCommon::ReadFromFile();
    m_nInstallType = ReadIntKey("KeyMasterDbInstallType", 0);
    m_strDbName = ReadKey("KeyMasterDbName");
    m_strDbNameTemp = ReadKey("KeyMasterDbNameTemp");
    m_strDbFile = ReadKey("KeyMasterDbFile");
    m_strDbTrans = ReadKey("KeyMasterDbTrans");
}

void TPackMasterDatabase::Serialize(TPackArchive& archive)
{
    TPackMasterCommon::Serialize(archive);
    archive.Int32(m_nInstallType);
    archive.Text(m_strDbName);
    archive.Text(m_strDbNameTemp);
    archive.Text(m_strDbFile);
    archive.Text(m_strDbTrans);
}

bool TPackMasterDatabase::operator==(const TPackMasterDatabase& o) const
{
    return CommonEquals(o) && m_nInstallType == o.m_nInstallType
        && m_strDbNameTemp == o.m_strDbNameTemp && m_strDbName == o.m_strDbName
        && m_strDbFile == o.m_strDbFile && m_strDbTrans == o.m_strDbTrans;
}

// ---------------------------------------------------------------------------------------

namespace {

struct VariablesCount
{
    std::int32_t held;   // the variables to read: at most the keys of the section
    bool damaged;        // the file states more than that
};

// The count of variables the section states, bounded by the keys the section holds besides
// the count: a count beyond them (a damaged file, or a hostile one) would have the reader
// make a variable of every missing key, up to two thousand million of them.
VariablesCount StoredVariablesCount(const TPackItem& section)
{
    const std::int32_t stated = section.ReadIntKey("KeyVariablesCount", 0);
    if (stated <= 0)
        return {0, false};
    const std::size_t keys =
        profile::KeyNames(section.Section().c_str(), section.GetFileName(),
                          profile::Encoding::Cp1251).size();
    const auto held = static_cast<std::int32_t>(keys > 0 ? keys - 1 : 0);
    return stated <= held ? VariablesCount{stated, false} : VariablesCount{held, true};
}

}

bool TPackScenary::WriteToFile()
{
    if (!WriteIntKey("KeyScenaryCount", m_nCount))
        return false;
    struct Writer : TPackItem
    {
        using TPackItem::TPackItem;
        using TPackItem::WriteKey;
        using TPackItem::WriteIntKey;
    } section("SectionVariables");
    section.SetFileName(m_strFileName);
    // The keys of a longer list stay in the file, emptied, so a shorter list reads whole;
    // of a damaged count only the keys the section holds.
    const std::int32_t oldCount = StoredVariablesCount(section).held;
    for (std::int32_t i = 0; i < oldCount; ++i) {
        if (!section.WriteKey(text::Format("KeyVariablesName%d", i).c_str(), "")
            || !section.WriteKey(text::Format("KeyVariablesValue%d", i).c_str(), ""))
            return false;
    }
    if (!section.WriteIntKey("KeyVariablesCount", static_cast<std::int32_t>(m_vars.size())))
        return false;
    for (std::size_t i = 0; i < m_vars.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!section.WriteKey(text::Format("KeyVariablesName%d", index).c_str(),
                              m_vars[i].m_strName)
            || !section.WriteKey(text::Format("KeyVariablesValue%d", index).c_str(),
                                 m_vars[i].m_strValue))
            return false;
    }
    return true;
}

void TPackScenary::ReadFromFile()
{
    m_nCount = ReadIntKey("KeyScenaryCount", 5);
    if (m_nCount == 0)
        m_nCount = 5;
    TPackItem section("SectionVariables");
    section.SetFileName(m_strFileName);
    const VariablesCount count = StoredVariablesCount(section);
    m_bVariablesDamaged = count.damaged;
    if (count.damaged)
        return;
    for (std::int32_t i = 0; i < count.held; ++i) {
        TPackVar var;
        var.m_strName = section.ReadKey(text::Format("KeyVariablesName%d", i).c_str());
        var.m_strValue = section.ReadKey(text::Format("KeyVariablesValue%d", i).c_str());
        m_vars.push_back(std::move(var));
    }
}

void TPackScenary::Serialize(TPackArchive& archive)
{
    archive.Int32(m_nCount);
    if (archive.IsStoring()) {
        archive.Writer().WriteUInt32(static_cast<std::uint32_t>(m_vars.size()));
        for (TPackVar& var : m_vars) {
            archive.Text(var.m_strName);
            archive.Text(var.m_strValue);
        }
    } else {
        const std::uint32_t count = archive.Reader().ReadUInt32();
        archive.Reader().ExpectElements(count, 2);
        m_vars.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            TPackVar var;
            archive.Text(var.m_strName);
            archive.Text(var.m_strValue);
            m_vars.push_back(std::move(var));
        }
    }
}

bool TPackScenary::operator==(const TPackScenary& o) const
{
    return m_nCount == o.m_nCount && m_vars == o.m_vars;
}

// ---------------------------------------------------------------------------------------

bool TPackBcpGroup::WriteToFile()
{
    return WriteIntKey("KeyGroupBcpBeforeIns", m_nBeforeIns)
        && WriteKey("KeyGroupBcpSchem", m_strSchema)
        && WriteKey("KeyGroupBcpWith", m_strWith);
}

void TPackBcpGroup::ReadFromFile()
{
    m_nBeforeIns = ReadIntKey("KeyGroupBcpBeforeIns", 1);
    m_strSchema = ReadKey("KeyGroupBcpSchem",
        GetPrivateProfileStringPP("InstallManager", "Schema", "dbo").c_str());
    m_strWith = ReadKey("KeyGroupBcpWith",
        GetPrivateProfileStringPP("InstallManager", "Bulk", "FORMAT text, HEADER true").c_str());
}

void TPackBcpGroup::Serialize(TPackArchive& archive)
{
    archive.Int32(m_nBeforeIns);
    archive.Text(m_strSchema);
    archive.Text(m_strWith);
}

// ---------------------------------------------------------------------------------------

void TFilePackageHeader::SetFileName(const std::string& path)
{
    m_root.SetFileName(path);
    m_header.SetFileName(path);
}

bool TFilePackageHeader::WriteToFile()
{
    return m_root.WriteToFile() && m_header.WriteToFile();
}

void TFilePackageHeader::ReadFromFile()
{
    m_root.ReadFromFile();
    m_header.ReadFromFile();
    m_dateCompile = COleDateTime::GetCurrentTime();
}

void TFilePackageHeader::Serialize(TPackArchive& archive)
{
    archive.UInt32(m_dwWord);
    m_root.Serialize(archive);
    m_header.Serialize(archive);
    if (archive.IsStoring())
        archive.Writer().WriteOleDate(m_dateCompile);
    else
        m_dateCompile = archive.Reader().ReadOleDate();
}

void TSegmentData0::SetFileName(const std::string& path)
{
    m_options.SetFileName(path);
    m_master.SetFileName(path);
    m_begin.SetFileName(path);
    m_license.SetFileName(path);
    m_login.SetFileName(path);
    m_database.SetFileName(path);
    m_finish.SetFileName(path);
    m_scenary.SetFileName(path);
}

bool TSegmentData0::WriteToFile()
{
    return m_options.WriteToFile() && m_master.WriteToFile() && m_begin.WriteToFile()
        && m_license.WriteToFile() && m_login.WriteToFile() && m_database.WriteToFile()
        && m_finish.WriteToFile() && m_scenary.WriteToFile();
}

void TSegmentData0::ReadFromFile()
{
    m_options.ReadFromFile();
    m_master.ReadFromFile();
    m_begin.ReadFromFile();
    m_license.ReadFromFile();
    m_login.ReadFromFile();
    m_database.ReadFromFile();
    m_finish.ReadFromFile();
    m_scenary.ReadFromFile();
}

void TSegmentData0::Serialize(TPackArchive& archive)
{
    m_options.Serialize(archive);
    m_master.Serialize(archive);
    m_begin.Serialize(archive);
    m_license.Serialize(archive);
    m_login.Serialize(archive);
    m_database.Serialize(archive);
    m_finish.Serialize(archive);
    m_scenary.Serialize(archive);
}

bool TSegmentData0::operator==(const TSegmentData0& o) const
{
    return m_options == o.m_options && m_master == o.m_master && m_begin == o.m_begin
        && m_license == o.m_license && m_login == o.m_login && m_database == o.m_database
        && m_finish == o.m_finish && m_scenary == o.m_scenary;
}

// ---------------------------------------------------------------------------------------

bool IsValidVariableName(const std::string& name)
{
    if (name.empty() || !text::IsAlpha(name.front()))
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return text::IsAlphaNumeric(c); });
}
