// The module's own icon on the main window, read from the pictures table.
#include "frame/CLaunchpadFrameApp.h"

#include "frame/CMainFrame.h"

#include <interpreter/sSqlManager.h>
#include <stockroom/CRecModuleIco.h>
#include <quorkit/CBitmapEx.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>

#include <QIcon>

void CLaunchpadFrameApp::SetNewMainIcon()
{
    CMainFrame* frame = GetMainFrame();
    sSqlManager* connection = GetActiveConnect();
    if (m_strModuleIconName.empty() || !frame || !connection
        || !CRecModuleIco::IsDeveloperId(m_strDeveloperId))
        return;
    CWaitCursor wait;
    QIcon icon;
    try {
        CRecModuleIco picture(connection);
        picture.m_name = m_strModuleIconName;
        picture.m_developer = m_strDeveloperId;
        picture.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (!picture.IsEOF() && text::EqualNoCase(picture.m_type, "ICO"))
            icon = LoadICOFromArray(picture.m_data);
        picture.Close();
    } catch (const CException&) {
        // A module whose icon cannot be read keeps the program's own.
    }
    if (!icon.isNull())
        frame->setWindowIcon(icon);
}
