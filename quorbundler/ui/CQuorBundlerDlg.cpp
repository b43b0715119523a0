// The package builder's main window and its recent projects.
#include "quorbundlerui/CQuorBundlerDlg.h"

#include "BundlerUi_p.h"
#include "quorbundlerui/BundlerDialogs.h"
#include "quorbundlerui/CDlgUnloadBcp.h"
#include "quorbundlerui/CPageCommon.h"
#include "quorbundlerui/CTreeProject.h"

#include <quorbundler/TPath.h>
#include <quorbundler/TableUnload.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CPanel.h>
#include <quorcore/CSplitter.h>
#include <quordata/CDatabaseEx.h>

#include <folders/Folders.h>
#include <help/HelpViewer.h>
#include <text/Format.h>
#include <text/CaseRules.h>
#include <scripts/CDlgReplaceFile.h>
#include <scripts/CScriptUnloader.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <waypoint/ProfilePaths.h>

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <fstream>

namespace {

constexpr const char* Section = "InstallManager";
constexpr int RecentPosition = 4;

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Settings writes without a settings file are skipped: the log says so once.
bool CanWriteSettings()
{
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    if (!paths.empty())
        return true;
    static bool told = false;
    if (!told) {
        told = true;
        qWarning("QuorBundler: no settings file; settings are not stored");
    }
    return false;
}

}

void CRecentProjects::Exchange(std::vector<std::string>& list, bool save)
{
    if (!save) {
        list.clear();
        for (int i = 1; i <= MaxCount; ++i)
            list.push_back(GetPrivateProfileStringPP(Section, text::Format("PRG%d", i).c_str(), ""));
        return;
    }
    if (!CanWriteSettings())
        return;
    for (int i = 1; i <= MaxCount; ++i) {
        const std::size_t index = static_cast<std::size_t>(i - 1);
        const std::string value = index < list.size() ? list[index] : std::string();
        WritePrivateProfileStringPP(Section, text::Format("PRG%d", i).c_str(), value.c_str());
    }
}

void CRecentProjects::Add(const std::string& path)
{
    if (path.empty())
        return;
    std::vector<std::string> list;
    Exchange(list, false);
    std::erase_if(list, [&](const std::string& entry) { return text::EqualNoCase(entry, path); });
    list.insert(list.begin(), path);
    if (list.size() > MaxCount)
        list.resize(MaxCount);
    Exchange(list, true);
}

void CRecentProjects::Remove(int index)
{
    std::vector<std::string> list;
    Exchange(list, false);
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    const std::string entry = list[static_cast<std::size_t>(index)];
    std::erase_if(list, [&](const std::string& e) { return text::EqualNoCase(e, entry); });
    Exchange(list, true);
}

CQuorBundlerDlg::CQuorBundlerDlg(CDatabaseEx* database, CErrorHandler& errors,
                                 std::string projectPath, QWidget* parent)
    : CDlgBaseProgress(TemplateId, parent), m_pDatabase(database), m_errors(errors),
      m_strProjectPath(std::move(projectPath)), m_jobs(std::make_unique<CJobRunner>(*this))
{
    RegisterCommands();
}

CQuorBundlerDlg::~CQuorBundlerDlg()
{
    m_jobs.reset();
}

void CQuorBundlerDlg::RegisterCommands()
{
    ui::CommandRouter& router = Router();
    const auto notBusy = [this](CCmdUI& state) { state.Enable(!m_bBusy); };
    const auto withProject = [this](CCmdUI& state) { state.Enable(!m_bBusy && IsProjectOpen()); };
    router.OnCommand(32772, [this] { OnNewProject(); });
    router.OnUpdate(32772, notBusy);
    router.OnCommand(32774, [this] { OnOpenProject(); });
    router.OnUpdate(32774, notBusy);
    router.OnCommand(32776, [this] { OnSaveProject(); });
    router.OnUpdate(32776, withProject);
    router.OnCommand(32779, [this] { OnSaveLog(); });
    router.OnUpdate(32779, [this](CCmdUI& state) {
        state.Enable(!m_bBusy && m_log && !m_log->document()->isEmpty());
    });
    router.OnCommand(32781, [this] { StartUnloadTables(); });
    router.OnUpdate(32781, [this](CCmdUI& state) {
        state.Enable(!m_bBusy && IsProjectOpen() && m_pDatabase && m_pDatabase->IsOpen());
    });
    router.OnCommand(32784, [this] { OnOptions(); });
    router.OnUpdate(32784, notBusy);
    router.OnCommand(32786, [this] { StartUnloadSyncScripts(); });
    router.OnUpdate(32786, [this](CCmdUI& state) {
        state.Enable(!m_bBusy && IsProjectOpen() && m_pDatabase && m_pDatabase->IsOpen());
    });
    router.OnCommand(32788, [this] { StartCheck(); });
    router.OnUpdate(32788, withProject);
    router.OnCommand(32790, [this] { StartBuild(); });
    router.OnUpdate(32790, withProject);
    for (std::uint32_t id = FirstRecentId; id <= LastRecentId; ++id)
        router.OnCommand(id, [this, id] { OnRecentProject(static_cast<int>(id - FirstRecentId)); });
    router.OnCommand(57671, [this] { ShowHelp(1); });
    router.OnCommand(57670, [this] { ShowHelp(1); });
    router.OnCommand(57666, [this] { ShowHelp(2); });
    router.OnCommand(57667, [this] { ShowHelp(3); });
    router.OnCommand(32847, [this] { OnAboutDeveloper(); });
    router.OnCommand(57664, [this] { OnAbout(); });
}

bool CQuorBundlerDlg::OnInitDialog()
{
    CDlgBaseProgress::OnInitDialog();
    CreateToolBar();
    LoadAccelerators(132);
    if (!m_tree || !m_log)
        return false;
    m_log->setReadOnly(true);
    m_pagePlace->hide();
    m_tree->Init(this);
    SetTitle();
    BuildRecentMenu({});
    if (QMenu* operations = Popup(1)) {
        QAction& sync = Router().Action(32786);
        sync.setText(QStringLiteral("С&крипты для синхронизации…"));
        operations->addAction(&sync);
    }
    const std::string path = Trimmed(m_strProjectPath);
    if (!path.empty())
        m_tree->OpenProject(path);
    return true;
}

void CQuorBundlerDlg::InitPanel()
{
    m_tree = dynamic_cast<CTreeProject*>(GetDlgItem(1000));
    m_log = qobject_cast<QPlainTextEdit*>(GetDlgItem(1001));
    m_pagePlace = GetDlgItem(1005);
    auto* root = dynamic_cast<CSplitter*>(Root());
    if (!root || !m_tree || !m_log || !m_pagePlace)
        return;
    if (CPanel* logPanel = root->GetPanel(1, PanelSecond))
        logPanel->AddControl(m_log, LinkNear, LinkNear, LinkFar, LinkFar);
    if (CPanel* treePanel = root->GetPanel(2, PanelFirst))
        treePanel->AddControl(m_tree, LinkNear, LinkNear, LinkFar, LinkFar);
    if (CPanel* pagePanel = root->GetPanel(2, PanelSecond))
        pagePanel->AddControl(m_pagePlace, LinkNear, LinkNear, LinkFar, LinkFar);
}

void CQuorBundlerDlg::SetTitle()
{
    std::string server, database, user;
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        server = m_pDatabase->GetSERVERNAME();
        database = m_pDatabase->GetDB_Name();
        user = m_pDatabase->GetCurrentuser();
    }
    setWindowTitle(ui::ToQString(text::Format("QuorBundler - %s\\%s(%s)", server.c_str(),
                                              database.c_str(), user.c_str())));
}

bool CQuorBundlerDlg::IsProjectOpen() const
{
    return m_tree && m_tree->IsProjectOpen();
}

void CQuorBundlerDlg::BuildRecentMenu(const std::string& current)
{
    QMenu* project = Popup(0);
    if (!project)
        return;
    const QList<QAction*> actions = project->actions();
    if (actions.size() > RecentPosition && actions[RecentPosition]->menu()
        && text::EqualNoCase(ui::FromQString(actions[RecentPosition]->text()),
                             bundlerui::String(149)))
        delete actions[RecentPosition]->menu();
    std::vector<std::string> list;
    CRecentProjects::Exchange(list, false);
    auto* popup = new QMenu(ui::ToQString(bundlerui::String(149)), project);
    for (std::size_t i = 0; i < list.size() && !list[i].empty(); ++i) {
        const std::uint32_t id = FirstRecentId + static_cast<std::uint32_t>(i);
        QAction* item = popup->addAction(ui::ToQString(
            text::Format("%d %s", static_cast<int>(i) + 1, list[i].c_str())));
        item->setData(id);
        item->setCheckable(true);
        item->setChecked(text::EqualNoCase(list[i], current));
        connect(item, &QAction::triggered, this, [this, id] { Router().Route(id); });
        connect(item, &QAction::hovered, this, [this, id] { SetMessageString(id); });
    }
    if (popup->isEmpty()) {
        delete popup;
        return;
    }
    const QList<QAction*> now = project->actions();
    project->insertMenu(now.size() > RecentPosition ? now[RecentPosition] : nullptr, popup);
}

void CQuorBundlerDlg::AfterOpen(const std::string& path)
{
    CRecentProjects::Add(path);
    BuildRecentMenu(path);
}

void CQuorBundlerDlg::AppendLog(const std::string& text, int tabs)
{
    if (!m_log)
        return;
    const std::string line = std::string(static_cast<std::size_t>(std::max(tabs, 0)), '\t') + text;
    m_log->appendPlainText(ui::ToQString(line));
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

bool CQuorBundlerDlg::SaveLogTo(const std::string& path)
{
    std::string text = ui::FromQString(m_log->toPlainText());
    std::string lines;
    lines.reserve(text.size() + text.size() / 20);
    for (const char c : text) {
        if (c == '\n')
            lines += "\r\n";
        else
            lines += c;
    }
    if (!lines.empty())
        lines += "\r\n";
    QSaveFile file(QString::fromStdString(folders::ToOsPath(path)));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(lines.data(), static_cast<qint64>(lines.size()))
               != static_cast<qint64>(lines.size())
        || !file.commit()) {
        m_errors.ErrMessageBox(text::Format("Файл %s: %s", path.c_str(),
                                            ui::FromQString(file.errorString()).c_str()),
                               this, nullptr, MB_ICONSTOP);
        return false;
    }
    return true;
}

void CQuorBundlerDlg::OnSaveLog()
{
    if (m_bBusy)
        return;
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                        QStringLiteral("Файлы txt(*.txt)"),
                                                        nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    std::string path = ui::FromQString(chosen);
    if (TPath(path).Extension().empty())
        path += ".txt";
    if (TPath(path).FileExists().IsOk()) {
        CDlgReplaceFile question(this);
        question.m_fileName = TPath(path).NameWithExtension();
        question.m_bSingleFile = true;
        question.DoModal();
        if (!question.m_bYes)
            return;
    }
    SaveLogTo(path);
}

void CQuorBundlerDlg::OnNewProject()
{
    if (m_bBusy)
        return;
    // A project that could not be saved stays open, its edits kept.
    if (IsProjectOpen() && !SaveProject())
        return;
    CDlgNewProject dialog(this);
    if (dialog.DoModal() == IDOK)
        m_tree->NewProject(dialog.m_strLocation, dialog.m_strName);
}

void CQuorBundlerDlg::OnOpenProject()
{
    if (m_bBusy)
        return;
    if (IsProjectOpen() && !SaveProject())
        return;
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("Файлы проекта(*.qxp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile(QStringLiteral("QuorProject.qxp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_tree->OpenProject(ui::FromQString(dialog.selectedFiles().front()));
}

void CQuorBundlerDlg::OnSaveProject()
{
    if (m_bBusy || !IsProjectOpen())
        return;
    SaveProject();
}

void CQuorBundlerDlg::OnRecentProject(int index)
{
    if (m_bBusy)
        return;
    std::vector<std::string> list;
    CRecentProjects::Exchange(list, false);
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    const std::string path = list[static_cast<std::size_t>(index)];
    if (!path.empty() && TPath(path).FileExists().IsOk()) {
        if (IsProjectOpen() && !SaveProject())
            return;
        m_tree->OpenProject(path);
        return;
    }
    if (m_errors.ErrMessageBox("Файл проекта не найден. Удалить ссылку? ", this, nullptr,
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CRecentProjects::Remove(index);
    BuildRecentMenu(IsProjectOpen() ? m_tree->ProjectPath() : std::string());
}

void CQuorBundlerDlg::ShowHelp(int kind)
{
    const std::string file = folders::Path(folders::Kind::Resources) + "Quor Designer.chm";
    if (!TPath(file).FileExists().IsOk()) {
        ui::MessageBox(this, text::Format("Файл : %s не существует.", file.c_str()), nullptr,
                       MB_OK | MB_ICONERROR);
        return;
    }
    const std::string topic = file + "::/begin.html";
    if (kind == 2)
        help::DisplayIndex(topic, "");
    else if (kind == 3)
        help::DisplaySearch(topic, "", false);
    else
        help::Display(topic, help::Pane::Contents);
}

void CQuorBundlerDlg::OnAboutDeveloper()
{
    const std::string page = folders::Path(folders::Kind::Resources) + "Address.html";
    if (!TPath(page).FileExists().IsOk()) {
        ui::MessageBox(this, text::Format("Файл : %s не существует.", page.c_str()), nullptr,
                       MB_OK | MB_ICONERROR);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folders::ToOsPath(page))));
}

void CQuorBundlerDlg::StartCheck()
{
    if (m_bBusy || !IsProjectOpen())
        return;
    m_jobs->Start([](IJobHost& host) { CheckProjectThread(&host); });
}

void CQuorBundlerDlg::StartBuild()
{
    if (m_bBusy || !IsProjectOpen())
        return;
    m_jobs->Start([](IJobHost& host) { CompileThread(&host); });
}

void CQuorBundlerDlg::StartUnloadTables()
{
    if (m_bBusy || !IsProjectOpen() || !m_pDatabase || !m_pDatabase->IsOpen())
        return;
    CDlgUnloadBcp dialog(m_pDatabase, m_tree->GetProjectFolder(), this);
    if (dialog.DoModal() != IDOK)
        return;
    CDatabaseEx* database = m_pDatabase;
    const std::string folder = m_tree->GetProjectFolder();
    const TUnloadParams params = dialog.m_params;
    m_jobs->Start([database, folder, params](IJobHost& host) {
        UnloadBcp(host, *database, folder, params);
    });
}

void CQuorBundlerDlg::StartUnloadSyncScripts()
{
    if (m_bBusy || !IsProjectOpen() || !m_pDatabase || !m_pDatabase->IsOpen())
        return;
    const std::string folder = m_tree->GetProjectFolder() + "/Scripts/Sync";
    // Shared by this call and the job that runs it: the unloader lives until the job ends.
    auto unloader = std::make_shared<CScriptUnloader>(*m_pDatabase, this, folder.c_str());
    if (!unloader->GetScriptDataFromDlg())
        return;
    m_jobs->Start([unloader](IJobHost& host) { UnloadSyncScripts(host, *unloader); });
}

void CQuorBundlerDlg::OnAbout()
{
    CDlgAboutInstallManager dialog(this);
    dialog.DoModal();
}

void CQuorBundlerDlg::OnOptions()
{
    if (m_bBusy)
        return;
    CDlgOptions dialog(this);
    dialog.DoModal();
}

bool CQuorBundlerDlg::IsJobRunning() const
{
    return m_jobs && m_jobs->IsRunning();
}

void CQuorBundlerDlg::WaitForJob()
{
    if (m_jobs)
        m_jobs->Wait();
}

void CQuorBundlerDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnClose();
}

void CQuorBundlerDlg::OnClose()
{
    if (m_bBusy || m_bClosing)
        return;
    if (ui::MessageBox(this, "Работа приложения будет завершена.\nЗавершить?", nullptr,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A project that could not be saved keeps the window open: the edits are not lost.
    if (IsProjectOpen() && !SaveProject())
        return;
    m_bClosing = true;
    EndDialog(IDOK);
}

bool CQuorBundlerDlg::IsOperationActive() const
{
    return IsProgressShown();
}

void CQuorBundlerDlg::BeginOperation(const std::string& caption)
{
    ProgressStart(&caption);
    if (m_tree)
        m_tree->setEnabled(false);
    if (CPageCommon* page = m_tree ? m_tree->SelectedPage() : nullptr)
        page->setEnabled(false);
    if (m_toolBar)
        m_toolBar->setEnabled(false);
}

void CQuorBundlerDlg::StepOperation(const std::string& text)
{
    ProgressStep(&text);
}

void CQuorBundlerDlg::EndOperation()
{
    ProgressEnd();
    if (m_tree)
        m_tree->setEnabled(true);
    if (CPageCommon* page = m_tree ? m_tree->SelectedPage() : nullptr)
        page->setEnabled(true);
    if (m_toolBar)
        m_toolBar->setEnabled(true);
}

void CQuorBundlerDlg::ClearLog()
{
    if (m_log)
        m_log->clear();
}

bool CQuorBundlerDlg::SaveProject()
{
    if (!IsProjectOpen())
        return true;
    return m_tree->SaveNode(m_tree->topLevelItem(0));
}

bool CQuorBundlerDlg::AskYesNo(const std::string& text)
{
    return m_errors.ErrMessageBox(text, this, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CQuorBundlerDlg::ShowError(const std::string& text)
{
    m_errors.ErrMessageBox(text, this, nullptr, MB_ICONSTOP);
}

void CQuorBundlerDlg::RefreshFiles()
{
    if (CPageCommon* page = m_tree ? m_tree->SelectedPage() : nullptr; page && page->HasWindow())
        page->RefreshFiles();
}

void CQuorBundlerDlg::OpenFolder(const std::string& folder)
{
    (void)TPath(folder).OpenInShell();
}

std::string CQuorBundlerDlg::ProjectFile() const
{
    return m_tree ? m_tree->ProjectPath() : std::string();
}

std::string CQuorBundlerDlg::ServerAndDatabase() const
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return {};
    return m_pDatabase->GetSERVERNAME() + "\\" + m_pDatabase->GetDB_Name();
}

void CQuorBundlerDlg::ContinueModal()
{
    CDlgBaseProgress::ContinueModal();
    if (!isVisible() || !m_statusBar)
        return;
    if (CPageCommon* page = m_tree ? m_tree->SelectedPage() : nullptr) {
        m_statusBar->SetPaneText(0, page->OnUpdateListPosition());
        if (m_nCurrentPrompt == 0)
            m_statusBar->SetPaneText(1, page->OnUpdateNodeName());
    }
}

void CQuorBundlerDlg::UpdateControls()
{
    if (CPageCommon* page = m_tree ? m_tree->SelectedPage() : nullptr; page && page->HasWindow())
        page->UpdateStates();
}
