// The project check and the package build.
#include "quorbundler/ProjectJobs.h"

#include "Texts_p.h"
#include "quorbundler/PackItems.h"
#include "quorbundler/ProjectItems.h"
#include "quorbundler/TPackageBuilder.h"
#include "quorbundler/TPath.h"
#include "quorbundler/TableUnload.h"

#include <folders/Folders.h>
#include <quormover/QuorMover.h>
#include <scripts/CScriptUnloader.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <time/COleDateTime.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace texts = bundler::texts;
namespace fs = std::filesystem;

namespace {

std::string Now()
{
    return COleDateTime::GetCurrentTime().Format("%d.%m.%Y %H:%M:%S");
}

bool IsGuiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

void OnGuiThread(const std::function<void()>& work)
{
    if (IsGuiThread())
        work();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), work,
                                  Qt::BlockingQueuedConnection);
}

// The host as a worker sees it: every call is carried out on the GUI thread.
class GuiThreadHost : public IJobHost
{
public:
    explicit GuiThreadHost(IJobHost& host) : m_host(host) {}

    template <class F>
    auto Call(F f) const
    {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            OnGuiThread(f);
        } else {
            R result{};
            OnGuiThread([&] { result = f(); });
            return result;
        }
    }

    bool IsBusy() const override { return Call([&] { return m_host.IsBusy(); }); }
    void SetBusy(bool busy) override { Call([&] { m_host.SetBusy(busy); }); }
    bool IsOperationActive() const override
    {
        return Call([&] { return m_host.IsOperationActive(); });
    }
    void BeginOperation(const std::string& c) override { Call([&] { m_host.BeginOperation(c); }); }
    void StepOperation(const std::string& t) override { Call([&] { m_host.StepOperation(t); }); }
    void EndOperation() override { Call([&] { m_host.EndOperation(); }); }
    void ClearLog() override { Call([&] { m_host.ClearLog(); }); }
    void AppendLog(const std::string& line) override { Call([&] { m_host.AppendLog(line); }); }
    bool SaveProject() override { return Call([&] { return m_host.SaveProject(); }); }
    bool AskYesNo(const std::string& t) override { return Call([&] { return m_host.AskYesNo(t); }); }
    void ShowError(const std::string& t) override { Call([&] { m_host.ShowError(t); }); }
    void RefreshFiles() override { Call([&] { m_host.RefreshFiles(); }); }
    void OpenFolder(const std::string& f) override { Call([&] { m_host.OpenFolder(f); }); }
    std::string ProjectFile() const override { return Call([&] { return m_host.ProjectFile(); }); }
    std::string ServerAndDatabase() const override
    {
        return Call([&] { return m_host.ServerAndDatabase(); });
    }

private:
    IJobHost& m_host;
};

}

// ---------------------------------------------------------------------------------------

CBusyScope::CBusyScope(IJobHost& host, const std::string& caption) : m_host(host)
{
    if (m_host.IsOperationActive()) {
        m_bNested = true;
        return;
    }
    // The busy flag is the runner's, raised on the GUI thread before the worker started.
    m_host.BeginOperation(caption);
}

CBusyScope::~CBusyScope()
{
    if (m_bNested)
        return;
    m_host.EndOperation();
}

struct CJobRunner::Impl
{
    explicit Impl(IJobHost& h) : host(h), proxy(h) {}
    IJobHost& host;
    GuiThreadHost proxy;
    std::thread worker;
    std::atomic<bool> running{false};
};

CJobRunner::CJobRunner(IJobHost& host) : d(std::make_unique<Impl>(host)) {}

CJobRunner::~CJobRunner()
{
    Wait();
}

bool CJobRunner::Start(std::function<void(IJobHost&)> job)
{
    if (d->host.IsBusy() || d->running)
        return false;
    d->host.SetBusy(true);
    if (d->worker.joinable())
        d->worker.join();
    d->running = true;
    d->worker = std::thread([this, job = std::move(job)] {
        job(d->proxy);
        d->proxy.SetBusy(false);
        d->running = false;
    });
    return true;
}

bool CJobRunner::IsRunning() const
{
    return d->running;
}

void CJobRunner::Wait()
{
    while (d->running) {
        if (QCoreApplication::instance() && IsGuiThread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (d->worker.joinable())
        d->worker.join();
}

// ---------------------------------------------------------------------------------------
// The check

namespace {

class Findings
{
public:
    Findings(IJobHost& host, std::vector<TLogMessage>& list) : m_host(host), m_list(list) {}
    void Add(int kind, std::string text)
    {
        TLogMessage message{kind, std::move(text)};
        m_host.AppendLog(message.Format());
        m_list.push_back(std::move(message));
    }
    void Error(std::string text) { Add(TLogMessage::Error, std::move(text)); }
    void Warning(std::string text) { Add(TLogMessage::Warning, std::move(text)); }
    void Information(std::string text) { Add(TLogMessage::Information, std::move(text)); }

private:
    IJobHost& m_host;
    std::vector<TLogMessage>& m_list;
};

std::string OsName(const fs::path& path)
{
    return path.filename().string();
}

// Entries of one folder in the order the file system lists them.
std::vector<fs::directory_entry> Entries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    return entries;
}

bool IsRealFolder(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error) && !entry.is_symlink(error);
}

// Folders whose name holds an apostrophe or a comma, each before its sub-folders.
void CollectBadFolderNames(const fs::path& folder, std::vector<std::string>& out)
{
    const std::string name = OsName(folder);
    if (name.find_first_of("',") != std::string::npos)
        out.push_back(folders::FromOsPath(folder.string()));
    for (const fs::directory_entry& entry : Entries(folder))
        if (IsRealFolder(entry))
            CollectBadFolderNames(entry.path(), out);
}

// The names the installer could not unpack as they are: links, names it cannot hold, and
// names one file system would take for one.
void CheckEntries(const fs::path& folder, Findings& findings)
{
    std::map<std::string, std::string> seen;   // upper-cased name -> name
    for (const fs::directory_entry& entry : Entries(folder)) {
        const std::string osName = OsName(entry.path());
        const std::string shown = folders::FromOsPath(entry.path().string());
        std::error_code error;
        if (entry.is_symlink(error)) {
            findings.Error(text::Format(texts::SymbolicLink, shown.c_str()));
            continue;
        }
        // A character outside code page 1251 comes back as "?".
        const std::string name = text::Utf8ToCp1251(osName);
        const bool representable = text::IsValidUtf8(osName)
            && std::count(name.begin(), name.end(), '?')
                == std::count(osName.begin(), osName.end(), '?');
        if (!representable || name.find('\\') != std::string::npos)
            findings.Error(text::Format(texts::BadEntryName, shown.c_str()));
        const auto [at, added] = seen.emplace(text::ToUpper(name), name);
        if (!added)
            findings.Error(text::Format(texts::SameNames,
                                        folders::FromOsPath(folder.string()).c_str(),
                                        at->second.c_str(), name.c_str()));
        if (IsRealFolder(entry))
            CheckEntries(entry.path(), findings);
    }
}

// Files matching the extension in the folder and below it, a folder's files first.
void CollectFiles(const fs::path& folder, const std::string& extension,
                  std::vector<std::string>& out)
{
    const std::vector<fs::directory_entry> entries = Entries(folder);
    for (const fs::directory_entry& entry : entries) {
        std::error_code error;
        if (entry.is_regular_file(error) && !entry.is_symlink(error)
            && text::EqualNoCase(entry.path().extension().string(), extension))
            out.push_back(folders::FromOsPath(entry.path().string()));
    }
    for (const fs::directory_entry& entry : entries)
        if (IsRealFolder(entry))
            CollectFiles(entry.path(), extension, out);
}

}

int CheckProject(IJobHost& host, bool standalone, std::vector<TLogMessage>* out)
{
    std::vector<TLogMessage> local;
    std::vector<TLogMessage>& list = out ? *out : local;
    list.clear();
    CBusyScope guard(host, texts::CheckCaption);
    if (standalone)
        host.ClearLog();
    Findings findings(host, list);
    findings.Information(text::Format(texts::CheckStart, Now().c_str()));

    const std::string projectFile = TPath(host.ProjectFile()).Path();
    const std::string projectFolder = ProjectFolderOf(projectFile);
    const std::string projectName = TPath(projectFolder).NameWithExtension();
    const fs::path osFolder = folders::ToOsPath(projectFolder);
    TFilePackageHeader header;
    TSegmentData0 segment;
    header.SetFileName(projectFile);
    header.m_root.ReadFromFile();
    header.m_header.ReadFromFile();
    segment.SetFileName(projectFile);
    segment.ReadFromFile();

    host.StepOperation(texts::StepFolders);
    std::vector<std::string> badFolders;
    for (const char* root : {"BCP", "Scripts", "Other"})
        if (fs::is_directory(fs::symlink_status(osFolder / root)))
            CollectBadFolderNames(osFolder / root, badFolders);
    for (const std::string& folder : badFolders)
        findings.Error(text::Format(texts::BadFolderName, folder.c_str()));
    for (const char* root : {"Scripts", "Other", "BCP"}) {
        const fs::path path = osFolder / root;
        if (fs::is_symlink(fs::symlink_status(path)))
            findings.Error(text::Format(texts::SymbolicLink,
                                        folders::FromOsPath(path.string()).c_str()));
        else if (fs::is_directory(fs::symlink_status(path)))
            CheckEntries(path, findings);
    }

    host.StepOperation(texts::StepVariables);
    if (segment.m_scenary.m_bVariablesDamaged)
        findings.Error(texts::WrongVariablesCount);
    for (const TPackVar& var : segment.m_scenary.m_vars)
        if (!IsValidVariableName(var.m_strName))
            findings.Error(text::Format(texts::BadVariableName, var.m_strName.c_str()));

    // Each group's tables travel as the unload writes them and the installer reads them.
    host.StepOperation(texts::StepGroups);
    std::vector<std::string> groups;
    TPath(projectFolder + "/BCP").ListFolders(groups);
    std::sort(groups.begin(), groups.end());
    for (const std::string& group : groups) {
        if (!TPath(group + "/bcp.ini").FileExists().IsOk())
            continue;
        TPackBcpGroup settings;
        settings.SetFileName(group + "/bcp.ini");
        settings.ReadFromFile();
        std::string normalized;
        const std::string fault = CopyOptionsFault(settings.m_strWith, normalized);
        if (!fault.empty())
            findings.Error(text::Format(texts::GroupCopyOptions,
                                        TPath(group).NameWithExtension().c_str(),
                                        settings.m_strWith.c_str(), fault.c_str()));
    }

    auto checkFile = [&](const char* caption, const std::string& setting) {
        const std::string full = projectFolder + "/" + setting;
        if (!TPath(full).FileExists().IsOk())
            findings.Error(text::Format(texts::MissingDialogFile, caption,
                                        TextAfterLast(full, projectName).c_str()));
    };
    host.StepOperation(texts::StepDialogFiles);
    if (segment.m_master.m_bUseSplash)
        checkFile(texts::MasterCaption, segment.m_master.m_strImageFile);
    if (segment.m_license.m_bUseDlg)
        checkFile(texts::LicenseCaption, segment.m_license.m_strLicText);
    if (!segment.m_license.m_strHelpFile.empty())
        checkFile(texts::LicenseCaption, segment.m_license.m_strHelpFile);
    if (!segment.m_login.m_strHelpFile.empty())
        checkFile(texts::LoginCaption, segment.m_login.m_strHelpFile);
    if (!segment.m_database.m_strHelpFile.empty())
        checkFile(texts::DatabaseCaption, segment.m_database.m_strHelpFile);
    if (!segment.m_finish.m_strHelpFile.empty())
        checkFile(texts::FinishCaption, segment.m_finish.m_strHelpFile);

    host.StepOperation(texts::StepSettings);
    const TPackHeader& packHeader = header.m_header;
    const TPackOptions& options = segment.m_options;
    if (packHeader.m_bIsSystem && packHeader.m_strRepVerOld.empty())
        findings.Error(text::Format(texts::EmptyField, texts::HeaderCaption, texts::RepVerOldField));
    if (packHeader.m_bIsSystem && packHeader.m_strRepVerNew.empty())
        findings.Error(text::Format(texts::EmptyField, texts::HeaderCaption, texts::RepVerNewField));
    if (options.m_bCheckRepVer && options.m_strRepVer.empty())
        findings.Error(text::Format(texts::EmptyField, texts::OptionsCaption,
                                    texts::CheckRepVerField));
    if (packHeader.m_bIsSystem && options.m_bCheckRepVer && !options.m_strRepVer.empty()
        && options.m_strRepVer != packHeader.m_strRepVerOld)
        findings.Error(texts::RepVerMismatch);
    if (options.m_bCheckApps && options.m_apps.empty())
        findings.Error(text::Format(texts::NoCheckApps, texts::OptionsCaption));

    // The installer's default password travels in the package as it is.
    if (segment.m_login.m_bPasswordUnreadable)
        findings.Warning(text::Format(texts::PasswordUnreadable, texts::LoginCaption));
    else if (!segment.m_login.m_strPassword.empty())
        findings.Warning(text::Format(texts::PasswordInClear, texts::LoginCaption));

    host.StepOperation(texts::StepNested);
    const fs::path other = osFolder / "Other";
    std::vector<std::string> packages;
    std::vector<std::string> exports;
    if (fs::is_directory(fs::symlink_status(other))) {
        CollectFiles(other, ".qxi", packages);
        CollectFiles(other, ".qxe", exports);
    }
    for (const std::string& file : packages) {
        const std::string relative = TextAfterLast(file, projectName);
        TPackageBuilder reader(file);
        TFilePackageHeader nested;
        const TErrState state = reader.ReadHeader(nested);
        if (!state.IsOk())
            findings.Error(text::Format(texts::NestedUnpack, relative.c_str()) + "\r\n"
                           + state.m_text);
        else if (nested.m_header.m_nPackageVersion != packHeader.m_nPackageVersion)
            findings.Error(text::Format(texts::NestedVersion, relative.c_str()));
    }
    for (const std::string& file : exports) {
        const std::string relative = TextAfterLast(file, projectName);
        const int fd = ::open(folders::ToOsPath(file).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::string message = text::Format(texts::ExportOpen, relative.c_str(),
                                               SystemErrorText(errno).c_str());
            if (message.size() > 256)
                message.resize(256);
            findings.Error(message);
        } else {
            ::close(fd);
        }
        ExpFileData data;
        if (!GetExpFileData(file.c_str(), data)) {
            findings.Error(text::Format(texts::ExportHeader, relative.c_str()));
        } else {
            const int version = std::atoi(data.m_strFileVersion.c_str());
            if (version != 1)
                findings.Error(text::Format(texts::ExportVersion, relative.c_str(), version, 1));
        }
    }

    findings.Information(text::Format(texts::CheckEnd, Now().c_str()));
    const int type = segment.m_database.m_nInstallType;
    if ((type == 0 || type == 2) && !options.m_bAdmPerm)
        findings.Error(texts::InstallTypeRights);

    int result = 0;
    for (const TLogMessage& message : list) {
        if (message.m_nKind == TLogMessage::Error)
            return 1;
        if (message.m_nKind == TLogMessage::Warning)
            result = 2;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// The build

namespace {

TErrState BuildSteps(IJobHost& host, TPackageBuilder& builder, const std::string& projectFile)
{
    if (CheckProject(host, false) == 1)
        return TErrState(1, texts::CheckFailed);
    const std::string projectFolder = ProjectFolderOf(projectFile);
    const std::string release = projectFolder + "/Release";
    // An earlier package stays until the new one is whole.
    if (!TPath(release).FolderExists().IsOk()
        && ::mkdir(folders::ToOsPath(release).c_str(), 0777) != 0)
        return TErrState(1, text::Format(texts::CreateFolderFailed, release.c_str()));
    host.StepOperation(texts::StepHeaderSegment);
    TErrState state = builder.MakeHeaderSegment(projectFile);
    if (state.IsOk()) {
        host.StepOperation(text::Format(texts::StepSegment, 0));
        state = builder.MakeSegment0(projectFile);
    }
    if (state.IsOk()) {
        host.StepOperation(text::Format(texts::StepSegment, 1));
        state = builder.MakeSegment1(projectFolder);
    }
    if (state.IsOk()) {
        host.StepOperation(text::Format(texts::StepSegment, 2));
        state = builder.MakeSegment2(projectFolder);
    }
    if (state.IsOk()) {
        host.StepOperation(texts::StepPackage);
        state = builder.WritePackage();
    }
    return state;
}

}

void CompilePackage(IJobHost& host)
{
    const bool saved = host.SaveProject();
    CBusyScope guard(host, texts::CompileCaption);
    host.ClearLog();
    const std::string where = host.ServerAndDatabase();
    host.AppendLog(text::Format(texts::CompileStart, where.c_str(), Now().c_str()));
    const std::string projectFile = TPath(host.ProjectFile()).Path();
    const std::string release = ProjectFolderOf(projectFile) + "/Release";
    TErrState state;
    {
        TPackageBuilder builder(release + "/Install.qxi");
        try {
            state = saved ? BuildSteps(host, builder, projectFile)
                          : TErrState(1, texts::SaveFailed);
        } catch (const std::exception& error) {
            std::string message = error.what();
            if (message.size() > 256)
                message.resize(256);
            state = TErrState(1, std::string(texts::PackSegments) + "\r\n" + message);
        } catch (...) {
            state = TErrState(1, texts::UnknownCompileError);
        }
    }
    if (!state.IsOk()) {
        host.AppendLog(state.m_text);
        host.AppendLog(text::Format(texts::CompileFailed, where.c_str(), Now().c_str()));
        host.ShowError(texts::CompileFailedBox);
    } else {
        host.AppendLog(text::Format(texts::CompileDone, where.c_str(), Now().c_str()));
        if (host.AskYesNo(texts::CompileOpenFolder))
            host.OpenFolder(release);
    }
}

int CheckProjectThread(IJobHost* host)
{
    if (host)
        CheckProject(*host, true);
    return 0;
}

int CompileThread(IJobHost* host)
{
    if (host)
        CompilePackage(*host);
    return 0;
}

void UnloadSyncScripts(IJobHost& host, CScriptUnloader& unloader)
{
    CBusyScope guard(host, "Выгрузка скриптов для синхронизации");
    unloader.ExecScriptDataThreads();
    host.RefreshFiles();
}
