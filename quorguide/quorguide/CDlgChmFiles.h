// The help files stored in the database, and the commands on them: load one from disk,
// delete, write out, unpack its pages, view it, add its pages to the contents, rebuild
// the contents.
#pragma once
#include <quorguide/CDlgBaseHelp.h>
#include <quorguide/CRookHelpAssistant.h>

#include <QPointer>

class CDatabase;
class CErrorHandler;
class CListFilesChm;

class CDlgChmFiles : public CDlgBaseHelp
{
public:
    static constexpr int ListId = 7056;
    static constexpr std::uint32_t LoadCommand = 32890;
    static constexpr std::uint32_t WriteOutCommand = 32892;
    static constexpr std::uint32_t RebuildCommand = 32893;
    static constexpr std::uint32_t ViewCommand = 32894;
    static constexpr std::uint32_t DeleteCommand = 32895;
    static constexpr std::uint32_t UnpackCommand = 32896;
    static constexpr std::uint32_t AddContentsCommand = 32897;

    CDlgChmFiles(CDatabase* database, CErrorHandler* errors, QWidget* parent = nullptr);
    ~CDlgChmFiles() override;

    CListBase* GetMainList() override;
    CListFilesChm* List() const;
    CRookHelpAssistant& Assistant() { return m_assistant; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InitPanel() override;

private:
    // The file of the selected row; false when no row is selected.
    bool SelectedFile(TChmFile& file) const;
    void OnLoadFile();
    void OnDeleteFile();
    // Writes the selected file out (InstallFile) or unpacks it into a folder the user
    // chooses.
    using FolderAction = bool (CRookHelpAssistant::*)(const char*, const char*, const char*);
    void IntoChosenFolder(FolderAction action);
    void OnViewFile();
    void OnAddContents();
    void OnRebuildContents();

    CDatabase* m_database;
    CErrorHandler* m_errors;
    CRookHelpAssistant m_assistant;
    QPointer<CListFilesChm> m_list;
};
