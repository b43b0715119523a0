// The package builder's one window: the project tree, the selected node's page, the log,
// the menu, the tool bar and the status bars; the host of the check, build and unload jobs.
#pragma once
#include "quorbundlerui/CDlgBase.h"

#include <quorbundler/ProjectJobs.h>

#include <memory>
#include <string>
#include <vector>

class CDatabaseEx;
class CErrorHandler;
class CTreeProject;
class QPlainTextEdit;

// The recent projects: up to ten paths under "PRG1" .. "PRG10" of "InstallManager".
class CRecentProjects
{
public:
    static constexpr int MaxCount = 10;
    // Reading gives ten entries, empty ones included; writing stores ten keys.
    static void Exchange(std::vector<std::string>& list, bool save);
    static void Add(const std::string& path);
    static void Remove(int index);
};

class CQuorBundlerDlg : public CDlgBaseProgress, public IJobHost
{
public:
    static constexpr std::uint32_t TemplateId = 102;
    // The connection may be null (no server: the title shows none, unloads are refused).
    CQuorBundlerDlg(CDatabaseEx* database, CErrorHandler& errors, std::string projectPath,
                    QWidget* parent = nullptr);
    ~CQuorBundlerDlg() override;

    CTreeProject* Tree() const { return m_tree; }
    QPlainTextEdit* Log() const { return m_log; }
    CDatabaseEx* Database() const { return m_pDatabase; }
    CErrorHandler& Errors() const { return m_errors; }
    void BuildRecentMenu(const std::string& current);
    void AfterOpen(const std::string& path);
    // The log line with `tabs` tabs in front.
    void AppendLog(const std::string& text, int tabs);
    // CP1251 with CR LF, whole or not at all.
    bool SaveLogTo(const std::string& path);
    bool IsProjectOpen() const;
    // The jobs of the tool bar and the menu.
    void StartCheck();
    void StartBuild();
    void StartUnloadTables();
    void StartUnloadSyncScripts();
    bool IsJobRunning() const;
    void WaitForJob();
    void ShowHelp(int kind);
    void OnClose();
    void OnRecentProject(int index);
    void OnNewProject();
    void OnOpenProject();
    void OnSaveProject();
    void OnSaveLog();
    void OnAboutDeveloper();
    void OnOptions();
    void OnAbout();
    void SetTitle();

    // The job host.
    bool IsBusy() const override { return m_bBusy; }
    void SetBusy(bool busy) override { m_bBusy = busy; }
    bool IsOperationActive() const override;
    void BeginOperation(const std::string& caption) override;
    void StepOperation(const std::string& text) override;
    void EndOperation() override;
    void ClearLog() override;
    void AppendLog(const std::string& line) override { AppendLog(line, 0); }
    bool SaveProject() override;
    bool AskYesNo(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void RefreshFiles() override;
    void OpenFolder(const std::string& folder) override;
    std::string ProjectFile() const override;
    std::string ServerAndDatabase() const override;

    void ContinueModal() override;

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override {}
    void OnCancel() override {}
    void closeEvent(QCloseEvent* event) override;
    void UpdateControls() override;

private:
    void RegisterCommands();

    CDatabaseEx* m_pDatabase;
    CErrorHandler& m_errors;
    std::string m_strProjectPath;
    CTreeProject* m_tree = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QWidget* m_pagePlace = nullptr;
    bool m_bBusy = false;
    bool m_bClosing = false;
    std::unique_ptr<CJobRunner> m_jobs;
};
