// Help of the main frame: the active runtime window's help page, then the module's.
#include "frame/CMainFrame.h"

#include "frame/CChildFrame.h"
#include "frame/CLaunchpadFrameApp.h"
#include "frame/sHelpShow.h"

#include <interpreter/sSqlManager.h>
#include <quorguide/QuorGuide.h>
#include <quorkit/KeyboardState.h>
#include <quorstores/RookHelp.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <ui/CommandHelp.h>
#include <ui/Documents.h>
#include <ui/QtText.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QMdiArea>

void CMainFrame::ShowHtmlHelp(int pane)
{
    if (GetPressedExtKey() & FSHIFT)
        return;
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app)
        return;
    CDatabase* connection = app->GetFirstConnect();
    const auto display = [&](const std::string& page, const std::string& file,
                             const std::string& developerId) {
        return DisplayHtmlHelp(connection, page.c_str(), file.c_str(), developerId.c_str(),
                               this, static_cast<eDisplayPane>(pane));
    };
    auto* child = dynamic_cast<CMDIChildWnd*>(m_mdiArea->activeSubWindow());
    auto* document =
        child ? dynamic_cast<CLaunchpadDoc*>(child->GetActiveDocument()) : nullptr;
    if (const CBRItem* item = document ? document->GetResource() : nullptr) {
        if (display(item->m_strHelpPage, item->m_strHelpFile, item->m_strDeveloperId))
            return;
        if (ui::AppMessageBox(" Запустить файл помощи модуля? ", MB_OKCANCEL) != IDOK)
            return;
    }
    display(app->ModuleHelpPage(), app->ModuleHelpFile(), app->ModuleDeveloperId());
}

std::intptr_t CMainFrame::OnHelpMessage(int pane)
{
    ShowHtmlHelp(pane);
    return 0;
}

bool CMainFrame::OnHelpInfo()
{
    const std::uint32_t context = ActiveHelpContext();
    if (context != HelpContextBase && !(GetPressedExtKey() & FSHIFT))
        WinHelp(context, HelpContext);
    else
        OnHelpMessage(0);
    return true;
}

std::uint32_t CMainFrame::ActiveHelpContext() const
{
    // A window that chooses its help by what it shows answers first.
    if (const auto* own = dynamic_cast<const ui::ICommandHelp*>(m_mdiArea->activeSubWindow()))
        if (const std::uint32_t context = own->OnCommandHelp())
            return context;
    const auto* child = dynamic_cast<const CChildFrame*>(m_mdiArea->activeSubWindow());
    return HelpContextBase + (child ? child->GetHelpId() : 0);
}

void CMainFrame::WinHelp(std::uint32_t data, std::uint32_t command)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app)
        return;
    if (app->GetHelpType() > 0) {
        // Only compiled help needs the help file; the help window reads the database.
        if (app->m_strHelpFilePath.empty()) {
            std::string path;
            if (!RookHelpPatchChm(app->GetFirstConnect(), path, app->m_strCurrentARM.c_str(),
                                  true))
                return;
            app->m_strHelpFilePath = path;
        }
        const char* file = app->m_strHelpFilePath.c_str();
        switch (command) {
        case HelpContext:
            RookHelpChm(app->GetResourceConnect(), file,
                        static_cast<int>(data - HelpContextBase));
            break;
        case HelpIndex:
            RookHelpIndexChm(file, "");
            break;
        case HelpFinder:
            RookFindHelpChm(file, "");
            break;
        default:
            RookHelpContextChm(file);
            break;
        }
        return;
    }
    if (data != 0 && data != HelpContextBase) {
        const std::string caption = ui::FromQString(windowTitle());
        sHelpShow window(static_cast<short>(data - HelpContextBase), caption.c_str(), nullptr,
                         nullptr);
        window.DoModal();
        return;
    }
    sSqlManager* previous = app->GetActiveConnect();
    app->SetActiveConnect(app->GetResourceConnect());
    CLaunchpadDoc* document = app->OpenNewDocument(33023, "pr_staffHelpTree", 0, nullptr,
                                                   nullptr, 0, false);
    app->SetActiveConnect(previous);
    if (CMDIChildWnd* frame = document ? app->FrameOfDocument(document) : nullptr) {
        frame->show();
        frame->ActivateFrame();
    }
}
