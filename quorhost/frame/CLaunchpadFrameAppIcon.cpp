// The windows' icon: the module's own, read from the pictures table, else the program's.
#include "frame/CLaunchpadFrameApp.h"

#include "frame/CMainFrame.h"

#include <interpreter/sSqlManager.h>
#include <stockroom/CRecModuleIco.h>
#include <quorkit/CBitmapEx.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/ProgramIcon.h>

#include <QApplication>
#include <QIcon>

QIcon CLaunchpadFrameApp::ProgramIcon()
{
    return ui::ProgramLetterIcon(QColor(30, 90, 50), QColor(60, 150, 90));
}

QIcon CLaunchpadFrameApp::ModuleIcon()
{
    sSqlManager* connection = GetActiveConnect();
    if (m_strModuleIconName.empty() || !connection
        || !CRecModuleIco::IsDeveloperId(m_strDeveloperId))
        return {};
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
        // A module whose icon cannot be read shows the program's.
    }
    return icon;
}

void CLaunchpadFrameApp::SetNewMainIcon()
{
    QIcon icon = ModuleIcon();
    if (icon.isNull())
        icon = ProgramIcon();
    // Every window without an icon of its own shows the application's: the child windows,
    // the dialogs, the boxes and the previews, whatever window they belong to.
    QApplication::setWindowIcon(icon);
    if (CMainFrame* frame = GetMainFrame())
        frame->setWindowIcon(icon);
}
