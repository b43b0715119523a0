// Help of the main frame: the active runtime window's help page, then the module's.
#include "frame/CMainFrame.h"

#include "frame/CLaunchpadFrameApp.h"

#include <interpreter/sSqlManager.h>
#include <quorguide/QuorGuide.h>
#include <quorkit/KeyboardState.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <ui/Documents.h>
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
    OnHelpMessage(0);
    return true;
}
