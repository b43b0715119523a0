// The main frame's tools: mail to the application's developers, their page, the support
// mail of the built-ins, and the close refused while a batch job runs.
#include "frame/CMainFrame.h"

#include "FrameResources_p.h"
#include "frame/CChildFrame.h"
#include "frame/CLaunchpadFrameApp.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <quorcore/CqrnDispatch.h>
#include <quordata/CODBCRecord.h>
#include <quorkit/CCustomizeMenuTreeDlg.h>
#include <quorkit/CToolBarTrueColor.h>
#include <quorkit/SystemTools.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>
#include <ui/CWaitCursor.h>
#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>
#include <quillset/CWallPaperWnd.h>
#include <text/CaseRules.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <QCloseEvent>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QMenu>
#include <QToolBar>

namespace {

CLaunchpadFrameApp& App()
{
    return *CLaunchpadFrameApp::App();
}

// Every text of the mail procedure holds up to this many characters.
constexpr int MailTextSize = 262144;

// The running application's developer as the repository holds it.
struct DeveloperRow
{
    std::optional<std::string> mail;
    std::optional<std::vector<std::uint8_t>> letterTemplate;
    std::optional<std::vector<std::uint8_t>> page;
};

// The developer's row on the first connection; none when it cannot be read.
std::optional<DeveloperRow> ReadDeveloper()
{
    sSqlManager* connection = App().GetFirstConnect();
    if (!connection || !connection->IsOpen() || App().m_strDeveloperId.empty())
        return std::nullopt;
    try {
        CODBCRecord record(connection);
        record.AddParamValue(App().m_strDeveloperId.c_str(), SQL_PARAM_INPUT, 64, SQL_VARCHAR, 0);
        if (!record.Open(CRecordset::snapshot,
                         "SELECT [E_mail], [SupportLetterTemplate], [PageAbout] FROM "
                         "[dbo].[xDevelopers] WHERE [DevID] = ?")
            || record.IsEOF())
            return std::nullopt;
        DeveloperRow row;
        std::string mail;
        if (record.GetFieldData(0, mail, -1) >= 0)
            row.mail = mail;
        std::vector<std::uint8_t> bytes;
        if (record.GetFieldData(1, bytes) >= 0)
            row.letterTemplate = bytes;
        bytes.clear();
        if (record.GetFieldData(2, bytes) >= 0)
            row.page = bytes;
        return row;
    } catch (CException&) {
        return std::nullopt;
    }
}

void ReplaceAll(std::string& text, const std::string& word, const std::string& value)
{
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + value.size()))
        text.replace(at, word.size(), value);
}

// The letter the application's mail procedure writes for the running versions; empty
// when it writes none or fails.
std::string ProcedureMailText()
{
    sSqlManager* connection = App().GetFirstConnect();
    try {
        CODBCRecord record(connection);
        for (const std::string* version :
             {&CLaunchpadApp::s_version, &CLaunchpadApp::s_ver_app, &CLaunchpadApp::s_ver_runtime})
            record.AddParamValue(version->c_str(), SQL_PARAM_INPUT, MailTextSize, SQL_VARCHAR, 0);
        std::string text;
        if (record.Open(CRecordset::snapshot, "{CALL [dbo].[x_GetMailText]( ?, ?, ? )}")
            && !record.IsEOF() && record.GetFieldData(0, text, -1) >= 0)
            return text;
    } catch (CException&) {
    }
    return {};
}

}

void CMainFrame::OnSendMailToDevelopers()
{
    const std::optional<DeveloperRow> developer = ReadDeveloper();
    const std::string recipient = developer && developer->mail ? *developer->mail : "";
    std::string text = ProcedureMailText();
    if (text.empty() && developer && developer->letterTemplate) {
        text.assign(developer->letterTemplate->begin(), developer->letterTemplate->end());
        ReplaceAll(text, "_VERSION", CLaunchpadApp::s_version);
        ReplaceAll(text, "_VER_APP", CLaunchpadApp::s_ver_app);
        ReplaceAll(text, "_VER_RUNTIME", CLaunchpadApp::s_ver_runtime);
        ReplaceAll(text, "_VER_SQL", CLaunchpadApp::s_ver_sql);
    }
    SendMailMessage(false, recipient.c_str(), "Вопрос в службу техподдержки", text.c_str());
}

bool CMainFrame::HasDevelopersMail()
{
    const std::optional<DeveloperRow> developer = ReadDeveloper();
    return developer && developer->mail;
}

int CMainFrame::OnPageAbout()
{
    const std::optional<DeveloperRow> developer = ReadDeveloper();
    if (!developer || !developer->page) {
        CSetResourceHandle resources(&frame::Resources());
        ui::AppMessageBox(ui::LoadString(9), MB_OK | MB_ICONERROR);
        return 0;
    }
    const std::string temporary = GetTEMPFolderPath();
    if (temporary.empty())
        return 0;
    const std::string path = temporary + "PageAbout.html";
    folders::WholeFile file(folders::ToOsPath(path));
    if (!file.IsOpen()
        || !file.Write(std::string_view(reinterpret_cast<const char*>(developer->page->data()),
                                        developer->page->size()))
        || !file.Commit())
        return 0;
    CqrnIExplorer browser;
    if (!browser.Open())
        return 0;
    browser.SetVisible(true, true);
    browser.SetURL(path.c_str());
    return 1;
}

std::intptr_t CMainFrame::OnSupportMail()
{
    App().SendSupportMail(nullptr, nullptr, nullptr, false);
    return 1;
}

void CMainFrame::RegisterToolCommands()
{
    m_router->OnCommand(3856, [this] { OnSendMailToDevelopers(); });
    m_router->OnUpdate(3856, [this](CCmdUI& state) { state.Enable(HasDevelopersMail()); });
    m_router->OnCommand(3857, [this] { OnPageAbout(); });
    m_router->OnCommand(3938, [this] { OnCustomizeToolBar(); });
    // Context help asks for the help of the active window.
    m_router->OnCommand(CLaunchpadFrameApp::ID_HELP_USING,
                        [this] { WinHelp(ActiveHelpContext(), HelpContext); });
    // The active window closes as it would by itself: in terminal mode through its escape
    // command, else by a close of its own once this command is over.
    m_router->OnCommand(3853, [this] {
        QMdiSubWindow* active = m_mdiArea->activeSubWindow();
        if (!active)
            return;
        if (auto* child = dynamic_cast<CChildFrame*>(active); child && App().IsTerminalMode())
            child->PostFrameCommand(3944);
        else
            QMetaObject::invokeMethod(active, &QWidget::close, Qt::QueuedConnection);
    });
    m_router->OnUpdate(3853,
                       [this](CCmdUI& state) { state.Enable(m_mdiArea->activeSubWindow()); });
    m_router->OnCommand(61188, [this] {
        m_mdiArea->activateNextSubWindow();
        if (QMdiSubWindow* active = m_mdiArea->activeSubWindow())
            active->raise();
    });
}

void CLaunchpadFrameApp::SendSupportMail(const char* recipient, const char* subject,
                                         const char* text, bool direct)
{
    sSqlManager* connection = GetFirstConnect();
    if (!recipient && !subject && !text && connection) {
        // The application's own procedure decides whether its users mail at all.
        try {
            if (std::atoi(connection->CallFunction("x_supportmail()").c_str()) <= 0)
                return;
        } catch (CException& error) {
            sUtil::ReportError(error, true, connection, false);
        }
    }
    CWaitCursor wait;
    SendMailMessage(direct, recipient ? recipient : "", subject, text);
}

void CMainFrame::RemoveBand(QToolBar* toolbar)
{
    const int band = FindBand(toolbar);
    if (band < 0)
        return;
    removeToolBar(toolbar);
    m_bands.erase(m_bands.begin() + band);
}

void CMainFrame::SetUpCustomToolBarOf(CChildFrame* child)
{
    if (App().IsTerminalMode())
        return;
    // The frame's own toolbar follows the menu key; a child's shows the rows of the key
    // it was customised under, the one current when it asks.
    if (!child && m_strCurMenuName.empty() && App().CurrentWorkstation().empty())
        return;
    CToolBarTrueColor*& toolbar = child ? child->CustomToolBar() : m_wndCustomToolBar;
    std::vector<std::string> list;
    if (!ReadSavedDeskTop(0, 1, {}, &list))
        return;
    if (list.empty()) {
        RemoveBand(toolbar);
        return;
    }
    if (!toolbar && !CreateMyToolBar(toolbar, 200, 200, 0, 0, 0))
        return;
    toolbar->setObjectName(QStringLiteral("CustomToolBar"));
    QMenu* menu = ShownMenu();
    if (menu && CCustomizeMenuTreeDlg::BuildToolbar(*menu, &list, *toolbar, 1, false)
        && toolbar->GetButtonCount() > 0) {
        if (FindBand(toolbar) < 0) {
            addToolBar(Qt::TopToolBarArea, toolbar);
            m_bands.push_back(ReBarBand{toolbar, false});
        }
        toolbar->show();
        ReBarMaximizeBand(m_bands, toolbar, FindBand(toolbar));
    } else {
        RemoveBand(toolbar);
    }
}

void CMainFrame::OnCustomizeToolBar()
{
    QMenu* menu = ShownMenu();
    if (!menu)
        return;
    std::vector<std::string> list;
    if (!ReadSavedDeskTop(0, 1, {}, &list))
        return;
    CCustomizeMenuTreeDlg dialog(this, *menu, list, 1);
    if (dialog.DoModal() != IDOK)
        return;
    // The key's rows are replaced in one transaction: a failure leaves the old ones.
    sSqlManager* connection = App().GetResourceConnect();
    if (!connection)
        return;
    const bool own = connection->BeginTrans();
    bool written = ReadSavedDeskTop(1, 1, {}, nullptr);
    for (const std::string& item : list)
        written = written && ReadSavedDeskTop(2, 1, item, nullptr);
    if (own) {
        if (written)
            written = connection->CommitTrans();
        else
            connection->Rollback();
    }
    if (!written)
        return;
    auto* child = dynamic_cast<CChildFrame*>(m_mdiArea->activeSubWindow());
    OnUserMsg(SetUpCustomToolBar, reinterpret_cast<std::intptr_t>(child));
}

std::string CMainFrame::WallPaperFile(const std::string& name)
{
    std::string file;
    for (char c : name)
        if (c != '"')
            file += c;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!file.empty() && blank(file.back()))
        file.pop_back();
    file.erase(0, file.find_first_not_of(" \t"));
    file = folders::FromWindowsSeparators(file);
    const std::string upper = text::ToUpper(file);
    if (file.empty() || upper.find("WWW.") != std::string::npos)
        return {};
    // The picture formats of the wallpaper, by extension, as the image readers name them.
    static const std::pair<const char*, const char*> Formats[] = {
        {".JPG", "jpeg"}, {".BMP", "bmp"}, {".DIB", "bmp"}, {".GIF", "gif"},
        {".PCX", "pcx"},  {".TIF", "tiff"}, {".TGA", "tga"}};
    const std::size_t dot = upper.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : upper.substr(dot);
    const auto format = std::find_if(std::begin(Formats), std::end(Formats),
                                     [&](const auto& entry) { return extension == entry.first; });
    if (format == std::end(Formats)
        || !QImageReader::supportedImageFormats().contains(QByteArray(format->second)))
        return {};
    // A picture named without a folder is one shipped with the programs.
    if (file.find('/') == std::string::npos)
        file = folders::Path(folders::Kind::Resources) + file;
    return file;
}

void CMainFrame::SetUpWallPaper()
{
    const std::string name = CLaunchpadApp::s_wallpaper.empty()
                                 ? GetPrivateProfileStringPP("ARM", "WALLPAPER", "")
                                 : CLaunchpadApp::s_wallpaper;
    CWallPaperProperty property;
    property.pictureFile = WallPaperFile(name);
    property.textSeconds = GetPrivateProfileIntPP("ARM", "ShowInfoTimer", 0);
    auto wallPaper = std::make_unique<CWallPaperWnd>(m_mdiArea->viewport());
    wallPaper->SetWPProperty(property);
    SetWallPaper(std::move(wallPaper));
}

void CMainFrame::RefuseCloseDuringBatch(QCloseEvent& event, bool& refused)
{
    refused = App().IsProgressDlg();
    if (!refused)
        return;
    CSetResourceHandle resources(&frame::Resources());
    ui::AppMessageBox(ui::LoadString(9847), MB_OK | MB_ICONINFORMATION);
    event.ignore();
}
