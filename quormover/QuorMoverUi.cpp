// The user's export and import: the wizard or the import dialog, then the engine.
#include "quormover/QuorMover.h"

#include "quormover/CDlgExportMain.h"
#include "quormover/CDlgImport.h"
#include "quormover/CExpManager.h"
#include "quormover/CImpManager.h"
#include "quormover/Installation.h"

#include "MoverResources_p.h"
#include "Texts_p.h"

#include <quorcore/CAnimation.h>
#include <quorcore/DeveloperSettings.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QWidget>

eExpErrState CExpManager::DoUIExport()
{
    if (!PrepareInOut())
        return Cancel();
    // Every export file names its maker: without a developer id the user is told which
    // setting holds it and may set it, before the wizard or any file.
    if (!quorcore::IsGuidText(quormover::InstallationDevId())) {
        GetErrorHandler().ErrMessageBox(NoDeveloperText(), m_pInOut->m_pParentWnd,
                                        ui::MessageCaption(MB_ICONWARNING).c_str(),
                                        MB_OK | MB_ICONWARNING);
        if (!quormover::RequestDeveloper(m_pInOut->m_pParentWnd)
            || !quorcore::IsGuidText(quormover::InstallationDevId()))
            return Cancel();
    }
    {
        CDlgExportMain wizard(*this);
        if (wizard.DoModal() != IDOK)
            return Cancel();
    }
    return RunExport();
}

eExpErrState CImpManager::DoUIImport()
{
    const auto cancel = [this] {
        m_strMessage += quormover::LoadText(quormover::TextImportCancelled);
        m_pInOut->m_eResult = eExpCancelled;
        return eExpCancelled;
    };
    if (!PrepareInOut())
        return cancel();
    {
        quormover::CDlgImport dialog(*this);
        if (dialog.DoModal() != IDOK)
            return cancel();
        m_strExpFilePath = dialog.m_strPath;
    }
    if (QWidget* main = ui::MainWindow())
        main->repaint();
    CAnimation::BeginAnimation(quormover::LoadText(quormover::TextImportCaption),
                               quormover::LoadText(quormover::TextImportLine), "", true);
    const eExpErrState result = DoImport();
    CAnimation::EndAnimation();
    return result;
}

eExpErrState DoUIObjectsExport(ExpInOut& io)
{
    CSetResourceHandle resources(&quormover::Resources());
    CExpManager context(io);
    return context.DoUIExport();
}

eExpErrState DoUIObjectsImport(ExpInOut& io)
{
    CSetResourceHandle resources(&quormover::Resources());
    CImpManager context(io);
    return context.DoUIImport();
}
