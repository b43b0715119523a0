// The runtime document's closing: dependents first, then the item's procedure, the views'
// notice, the record set, the framework's closing and the local variables; the document is
// deleted once, after the outermost call that closed it.
#include "shell/CLaunchpadDoc.h"

#include "shell/CLaunchpadApp.h"
#include "shell/CRuntimeFrame.h"
#include "shell/sFormView.h"
#include "shell/sLUArray.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>

#include <QMdiArea>

#include <string>

bool CLaunchpadDoc::SaveModified()
{
    // Every close of the window's frame asks the document as its frame would.
    return CanCloseFrame(GetFrame());
}

bool CLaunchpadDoc::CanCloseFrame(CMDIChildWnd*)
{
    if (m_closeDecided)
        return true;
    const bool answer = CDocument::SaveModified();
    if (answer)
        m_closeDecided = 1;
    return answer;
}

void CLaunchpadDoc::PreCloseFrame(CMDIChildWnd* frame)
{
    if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame); runtime && runtime->IsModalLoopRunning())
        runtime->EndModalLoop(2);
}

void CLaunchpadDoc::CloseDependents()
{
    while (!m_childDocs.empty()) {
        QPointer<CLaunchpadDoc> child = m_childDocs.front();
        if (!child || !child->IsOpen()) {
            m_childDocs.erase(m_childDocs.begin());
            continue;
        }
        // A dialog of this browser closes without telling the browser of it.
        if (child->m_windowDoc == this)
            child->m_windowDoc = nullptr;
        child->OnCloseDocument();
        if (!m_childDocs.empty() && m_childDocs.front() == child)
            m_childDocs.erase(m_childDocs.begin());
    }
}

void CLaunchpadDoc::ReleaseTableOnClose()
{
    if (m_pTable) {
        if (sFieldsManager* fields = m_pTable->GetFields()) {
            if (!sFieldsManager::ValidPtr(fields))
                m_pTable->ForgetFields();
            else if (fields->GetDocument() == this)
                fields->SetDocument(nullptr);
        }
    }
    if (m_ownedTable) {
        DeleteOwnedTable();
    } else if (!m_boundQuery.empty() && (m_docState & OwnsTable)) {
        // A record set bound with "#" is the document's: its named query goes with it.
        if (CLaunchpadApp* app = CLaunchpadApp::App())
            app->doFree(m_boundQuery.c_str(), app->Queries());
        m_pTable = nullptr;
    }
    m_boundQuery.clear();
}

void CLaunchpadDoc::OnCloseDocument()
{
    if (m_closed || m_closing)
        return;
    if (IsBuilding()) {
        // The builder gives up at its next check; the template closes the document again.
        m_action = ActionClosed;
        const bool autoDelete = m_bAutoDelete;
        m_bAutoDelete = false;
        CDocument::OnCloseDocument();
        m_bAutoDelete = autoDelete;
        return;
    }
    m_closing = true;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (Views().empty())
        m_activeView = nullptr;
    if (app && app->GetLocalDocument() == this)
        app->SetActiveDocument(nullptr);
    m_manager = nullptr;
    m_activeView = nullptr;
    if (!(m_action & ActionClosed)) {
        if (!m_leaveAsked)
            DoResourceProcedure(4, -1, std::to_string(m_action).c_str());
        SaveOptions();
    }
    if (CMDIChildWnd* frame = GetFrame()) {
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
            runtime->ShowFrame(false);
        else
            frame->hide();
    }
    SendForEachView(VC_RESTORE_PARENT);

    // The document is deleted here at the end, not by the framework's closing.
    const bool autoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    QWidget* main = app ? app->GetMainWindow() : nullptr;
    if (!main && ui::DocumentArea())
        main = ui::DocumentArea()->window();
    if (main && main->isVisible()) {
        m_resource = nullptr;
        m_hasProcedure = 0;
        m_childFrame = nullptr;
        CloseDependents();
        if (m_parentDoc)
            RemovePointer(m_parentDoc->m_childDocs, this);
    }
    if (app)
        app->LookUpDocuments().ReleaseDocument(this, false);
    m_parentDoc = nullptr;

    std::vector<QPointer<QWidget>> views(Views().begin(), Views().end());
    for (const QPointer<QWidget>& view : views)
        if (auto* runtime = dynamic_cast<CRuntimeView*>(view.data()))
            runtime->OnViewMessage(UM_VIEW_NOTICE, VN_CLOSING, ViewArg());

    ReleaseTableOnClose();
    m_docState &= ~OwnsTable;
    m_manager = nullptr;
    SetModifiedFlag(false);
    m_action = ActionClosed;
    m_lookUpOwner = nullptr;
    emit Closing(this);

    CDocument::OnCloseDocument();
    FreeLocal();
    m_closed = true;
    m_closing = false;
    m_bAutoDelete = autoDelete;
    if (autoDelete)
        deleteLater();
}
