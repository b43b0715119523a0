// The project tree's items and the project's files.
#include "quorbundler/ProjectItems.h"

#include "Texts_p.h"
#include "quorbundler/PackArchive.h"
#include "quorbundler/TPath.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <text/Format.h>
#include <waypoint/FolderPaths.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace texts = bundler::texts;

std::string TProjectItemRoot::GetCaption() const
{
    return text::Format("Проект \"%s\"",
                        TPath(ProjectFolderOf(GetFileName())).NameWithExtension().c_str());
}

bool TProjectItemRoot::WriteToFile()
{
    return TPackRoot::WriteToFile() && WriteIntKey("KeyProjectVer", m_nVersion)
        && WriteTextKey("KeyProjectComment", m_strComment);
}

void TProjectItemRoot::ReadFromFile()
{
    TPackRoot::ReadFromFile();
    m_nVersion = ReadIntKey("KeyProjectVer", 0);
    m_strComment = ReadTextKey("KeyProjectComment");
}

void TProjectItemRoot::Serialize(TPackArchive& archive)
{
    archive.Text(m_strLabel);
    archive.Int32(m_nVersion);
    archive.Text(m_strComment);
}

TProjectItemEmptyTree::TProjectItemEmptyTree() : TProjectItem("Пустой проект", 0) {}
TProjectItemHeader::TProjectItemHeader() : TProjectPackItem(texts::HeaderCaption, 1) {}
TProjectItemOptions::TProjectItemOptions() : TProjectPackItem(texts::OptionsCaption, 2) {}
TProjectItemMaster::TProjectItemMaster() : TProjectPackItem(texts::MasterCaption, 3) {}
TProjectItemMasterBegin::TProjectItemMasterBegin()
    : TProjectPackItem("Диалог \"Приветствие\"", 4) {}
TProjectItemMasterLicense::TProjectItemMasterLicense()
    : TProjectPackItem(texts::LicenseCaption, 4) {}
TProjectItemMasterLogin::TProjectItemMasterLogin() : TProjectPackItem(texts::LoginCaption, 4) {}
TProjectItemMasterDatabase::TProjectItemMasterDatabase()
    : TProjectPackItem(texts::DatabaseCaption, 4) {}
TProjectItemMasterFinish::TProjectItemMasterFinish()
    : TProjectPackItem(texts::FinishCaption, 4) {}
TProjectItemScenary::TProjectItemScenary() : TProjectPackItem("Сценарий инсталляции", 5) {}

bool TProjectItemScenary::WriteToFile()
{
    if (!TPackScenary::WriteToFile()
        || !WriteKey("KeyScenaryLogFont", BytesToHex(m_font.data(), m_font.size())))
        return false;
    if (m_strScenaryFile.empty())
        return true;
    return folders::WriteWholeFile(folders::ToOsPath(TPath(m_strScenaryFile).Path()), m_strText);
}

void TProjectItemScenary::ReadFromFile()
{
    TPackScenary::ReadFromFile();
    std::vector<std::uint8_t> font;
    if (HexToBytes(ReadKey("KeyScenaryLogFont"), font) && font.size() == m_font.size())
        std::copy(font.begin(), font.end(), m_font.begin());
    if (m_strScenaryFile.empty())
        return;
    std::ifstream file(folders::ToOsPath(TPath(m_strScenaryFile).Path()), std::ios::binary);
    if (file)
        m_strText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TProjectItemBcpNode::TProjectItemBcpNode(std::string group, std::string folder)
    : TProjectItemFolder(std::move(group), 8, 9, folder)
{
    SetFileName(TPath(folder).Path() + "/bcp.ini");
}

std::string ProjectFolderOf(const std::string& projectPath)
{
    return TPath(projectPath).Folder();
}

TErrState EnsureProjectFolders(const std::string& projectFolder)
{
    const std::string base = TPath(projectFolder).Path();
    for (const char* name : {"Release", "BCP", "Other", "Scripts"}) {
        const std::string folder = base + "/" + name;
        if (TPath(folder).FolderExists().IsOk())
            continue;
        if (::mkdir(folders::ToOsPath(folder).c_str(), 0777) != 0)
            return TErrState(1, folder + ": " + SystemErrorText(errno));
    }
    const std::string scenario = base + "/Scenary.txt";
    if (!TPath(scenario).FileExists().IsOk()
        && !folders::WriteWholeFile(folders::ToOsPath(scenario), {}))
        return TErrState(1, scenario + ": " + SystemErrorText(errno));
    return {};
}

TErrState CreateProjectFiles(const std::string& location, const std::string& name,
                             std::string& projectPath)
{
    const std::string base = TPath(location).Path();
    if (!TPath(base).FolderExists().IsOk() && !CreateFullPath(base.c_str()))
        return TErrState(1, base + ": " + SystemErrorText(errno ? errno : EINVAL));
    const std::string folder = (base.ends_with('/') ? base : base + "/") + name;
    if (::mkdir(folders::ToOsPath(folder).c_str(), 0777) != 0)
        return TErrState(1, folder + ": " + SystemErrorText(errno));
    TErrState state = EnsureProjectFolders(folder);
    const std::string path = folder + "/" + name + ".qxp";
    if (!folders::WriteWholeFile(folders::ToOsPath(path), {}))
        return TErrState(1, path + ": " + SystemErrorText(errno));
    TProjectItemRoot root;
    root.SetFileName(path);
    if (!root.WriteToFile())
        return TErrState(1, path + ": " + SystemErrorText(errno ? errno : EIO));
    projectPath = path;
    return state;
}

TErrState CheckProjectFile(const std::string& projectPath)
{
    if (!TPath(projectPath).FileExists().IsOk())
        return TErrState(1, text::Format(texts::FileNotFound, projectPath.c_str()));
    TProjectItemRoot root;
    root.SetFileName(projectPath);
    root.ReadFromFile();
    if (root.m_strLabel != TPackRoot::DefaultLabel)
        return TErrState(1, texts::WrongLabel);
    if (root.m_nVersion != TProjectItemRoot::CurrentVersion)
        return TErrState(1, texts::WrongVersion);
    TPackScenary scenary;
    scenary.SetFileName(projectPath);
    scenary.ReadFromFile();
    if (scenary.m_bVariablesDamaged)
        return TErrState(1, texts::WrongVariablesCount);
    return {};
}
