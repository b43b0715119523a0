// The package builder's long jobs: the project check and the package build. A job runs on
// a worker thread of its own and reaches the main window only through the job host, each
// call carried out on the GUI thread while the worker waits. The busy flag is raised on the
// GUI thread before the worker starts, so a second command finds it raised.
#pragma once
#include <quorbundler/TLogMessage.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CScriptUnloader;

// What a job may ask of the main window.
class IJobHost
{
public:
    virtual ~IJobHost() = default;
    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // The progress bar with its caption, the page, tree and toolbar disabled; and back.
    virtual bool IsOperationActive() const = 0;
    virtual void BeginOperation(const std::string& caption) = 0;
    // The step under way, shown beside the bar while the operation runs.
    virtual void StepOperation(const std::string& text) = 0;
    virtual void EndOperation() = 0;
    virtual void ClearLog() = 0;
    virtual void AppendLog(const std::string& line) = 0;
    // Saves the open project; false when a write failed.
    virtual bool SaveProject() = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // The visible file page re-reads its folder.
    virtual void RefreshFiles() = 0;
    virtual void OpenFolder(const std::string& folder) = 0;
    // The project file open in the main window.
    virtual std::string ProjectFile() const = 0;
    // "server\database" of the builder's connection.
    virtual std::string ServerAndDatabase() const = 0;
};

// The job guard: raises the operation unless one is active already (a nested job).
class CBusyScope
{
public:
    CBusyScope(IJobHost& host, const std::string& caption);
    ~CBusyScope();
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;
    bool IsNested() const { return m_bNested; }

private:
    IJobHost& m_host;
    bool m_bNested = false;
};

// Runs one job at a time on a worker thread; the host's calls go to the GUI thread.
class CJobRunner
{
public:
    explicit CJobRunner(IJobHost& host);
    ~CJobRunner();   // waits for a running job
    CJobRunner(const CJobRunner&) = delete;
    CJobRunner& operator=(const CJobRunner&) = delete;

    // False, nothing started, when the host is busy. Called on the GUI thread.
    bool Start(std::function<void(IJobHost&)> job);
    bool IsRunning() const;
    // Waits for the job, serving the GUI thread's events meanwhile.
    void Wait();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The check of the project on disk: 0 no findings of error or warning, 1 an error, 2 warnings.
int CheckProject(IJobHost& host, bool standalone, std::vector<TLogMessage>* findings = nullptr);
// Saves, checks and builds "Release/Install.qxi"; reports through the host.
void CompilePackage(IJobHost& host);
// The worker entries of the two commands.
int CheckProjectThread(IJobHost* host);
int CompileThread(IJobHost* host);

// The unload of the scripts for synchronisation into "Scripts/Sync": the unloader has been
// made and its dialog answered on the GUI thread before the job.
void UnloadSyncScripts(IJobHost& host, CScriptUnloader& unloader);
