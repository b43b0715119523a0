// The small dialogs of the package builder: a new project, a folder's name, a variable,
// the settings of the table unload.
#pragma once
#include <ui/CDialog.h>

#include <string>
#include <vector>

class QTreeWidget;

class CDlgNewProject : public CDialog
{
public:
    explicit CDlgNewProject(QWidget* parent = nullptr);
    int DoModal() override;
    std::string m_strName;
    std::string m_strLocation;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
};

// A new sub-folder of `parentFolder`, or the folder `oldPath` renamed; made on disk here.
class CDlgNewFolder : public CDialog
{
public:
    CDlgNewFolder(std::string parentFolder, QWidget* parent, std::string oldPath = {});
    int DoModal() override;
    std::string m_strName;
    std::string m_strParentFolder;
    std::string m_strOldPath;
    bool m_bSuccess = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CDlgVariable : public CDialog
{
public:
    explicit CDlgVariable(QWidget* parent = nullptr);
    int DoModal() override;
    std::string m_strName;
    std::string m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CTreeDirs;
class CListFiles;

// A file of a folder of the project chosen: the result is its path relative to the project
// folder, "\" between the levels ("Other\Help\begin.txt").
class CDlgChooseFile : public CDialog
{
public:
    static constexpr int AddFileId = 1030;

    // `masks` separated by ";".
    CDlgChooseFile(std::string rootFolder, std::string masks, QWidget* parent = nullptr,
                   std::string rootCaption = "Прочие файлы ");
    int DoModal() override;
    // A file from elsewhere copied into the folder chosen in the tree (a file of that name
    // there is replaced only when the user says so), then chosen in the list; false when
    // it was not copied (told).
    bool AddFile(const std::string& path);
    std::string m_strResult;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    void FillFiles();
    std::string SelectedFolder() const;

    std::string m_strRoot;
    std::string m_strMasks;
    std::string m_strRootCaption;
    CTreeDirs* m_tree = nullptr;
    QTreeWidget* m_files = nullptr;
};

class CDatabaseEx;

// An application of the repository's "[xApp]", or one typed in.
class CDlgChooseApp : public CDialog
{
public:
    explicit CDlgChooseApp(QWidget* parent = nullptr, CDatabaseEx* database = nullptr);
    int DoModal() override;
    std::string m_strName;
    std::string m_strVersion;
    std::string m_strDevId;

    // The connection the dialog reads "[xApp]" from (the program's).
    static void SetDatabase(CDatabaseEx* database);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    struct TApp { std::string name, version, devId; };
    std::vector<TApp> m_apps;
    CDatabaseEx* m_pDatabase;
};

// The about box: the program's version, the project and package format versions.
class CDlgAboutInstallManager : public CDialog
{
public:
    explicit CDlgAboutInstallManager(QWidget* parent = nullptr);
    int DoModal() override;
    std::string m_strProgramVersion;
    std::string m_strProjectVersion;
    std::string m_strPackageVersion;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
