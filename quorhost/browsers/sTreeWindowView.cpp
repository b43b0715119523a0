// The tree window as a view of its frame: its first activation, its activation and
// deactivation beside the linked pane, its context menu and tool tip, and its printout.
#include "browsers/sTreeWindow.h"

#include "BrowserRecords_p.h"
#include "BrowsersResources_p.h"

#include <frame/CLaunchpadFrameApp.h>
#include <frame/sUtilMenu.h>
#include <interpreter/sFieldsManager.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CRuntimeFrame.h>
#include <shell/ViewProtocol.h>
#include <ui/CPrintDriver.h>
#include <ui/CommandRouter.h>
#include <ui/Resources.h>

#include <algorithm>

namespace {

// The context menu of the tree window.
constexpr std::uint32_t TreeContextMenu = 180;
// The event procedure's code after the window is built.
constexpr int AfterBuild = 57;
// The document's pending re-reads.
constexpr std::uint32_t PendingReReads = 0xC0;
// This is one of the two bits of PendingReReads (0x80 | 0x40 = 0xC0), so clearing that pair clears
// this one as well.
constexpr std::uint32_t ReReadPending = 0x80;
constexpr std::size_t ToolTipLength = 70;

// The tree window's printing steps: the tree control prints itself.
class TreePrintView : public ui::CPrintView
{
public:
    explicit TreePrintView(sTreeWindow& window) : m_window(window) {}
    bool OnPreparePrinting(CPrintInfo* info) override
    {
        CLaunchpadDoc* document = m_window.GetDocument();
        // The title goes to the tree control because the later printing steps are all passed on to
        // it; without a document the window's own title stands in.
        m_window.Tree().m_strHeader = document ? document->GetTitle() : m_window.m_strViewTitle;
        return ui::CPrintView::OnPreparePrinting(info);
    }
    void OnBeginPrinting(QPainter* dc, CPrintInfo* info) override
    {
        m_window.Tree().OnBeginPrinting(dc, info);
    }
    void OnPrepareDC(QPainter* dc, CPrintInfo* info) override
    {
        m_window.Tree().OnPrepareDC(dc, info);
    }
    void OnPrint(QPainter* dc, CPrintInfo* info) override { m_window.Tree().OnPrint(dc, info); }
    void OnEndPrinting(QPainter* dc, CPrintInfo* info) override
    {
        m_window.Tree().OnEndPrinting(dc, info);
    }

private:
    sTreeWindow& m_window;
};

}

// The work is done once. The flag is set before any view is activated, so a call that comes back
// in during the work returns at once with the width. The first run of a stand-alone tree returns
// 0; later calls return the width for it too.
std::intptr_t sTreeWindow::FirstActivation()
{
    if (m_state & FirstActivationDone)
        return width();
    m_state |= FirstActivationDone;
    CLaunchpadDoc* document = GetDocument();
    CMDIChildWnd* frame = GetParentFrame();
    // A stand-alone tree fills its frame: its browser view beside it stays hidden.
    const bool standAlone = m_state & StandAloneTree;
    if (m_state & ExpandAfterFill)
        m_tree->ExpandAll(nullptr, false);
    auto* paneView = m_pane ? dynamic_cast<sFormView*>(m_pane->PaneView()) : nullptr;
    if (!paneView) {
        m_tree->setFocus();
        if (frame)
            ActivateInFrame(frame, this);
    } else if (frame) {
        // The tree is activated first and the pane's view second, so the pane has the last word on
        // which view the frame treats as active.
        ActivateInFrame(frame, this);
        ActivateInFrame(frame, paneView);
    }
    // A current item that the fill has already chosen is kept, and an empty tree has no item to
    // take.
    if (!standAlone && m_tree->topLevelItemCount() && !m_tree->currentItem())
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    if (!(GetEmbeddedOptions() & EmbeddedView) && frame)
        if (auto* runtime = CRuntimeFrame::Of(frame); runtime && !(runtime->GetFrameState() & 0x8))
            runtime->OnUpdateFrameTitle();
    if (document && (document->m_action & PendingReReads)) {
        m_tree->RefreshLinked();
        document->ClrBitAction(PendingReReads);
    }
    if (document && m_browserItem)
        document->DoResourceProcedure(AfterBuild, -1, "", nullptr, m_browserItem);
    return standAlone ? 0 : width();
}

void sTreeWindow::OnActivateView(bool activate, QWidget* activated, QWidget* deactivated)
{
    CLaunchpadDoc* document = GetDocument();
    if (document)
        document->ClrBitAction(PendingReReads);
    constexpr std::uint32_t BaseFirst = InitialUpdateEarly | NoDocumentActivation;
    // The whole mask is compared, so both bits must be set; a view with just one of them takes the
    // plain path below.
    if (activate && (GetEmbeddedOptions() & BaseFirst) == BaseFirst) {
        sFormView::OnActivateView(activate, activated, deactivated);
        if (document && m_browserItem)
            document->SetResource(m_browserItem);
        m_tree->SyncFocus();
    } else {
        sFormView::OnActivateView(activate, activated, deactivated);
    }
    if (activate) {
        if (document && (document->m_action & ReReadPending))
            document->ReReadSelf(64, 1, false);
        RefrashStatusLine(true, false);
        return;
    }
    // A linked tree gives the focus to its pane with the selection not shown there yet.
    QWidget* paneView = m_pane ? m_pane->PaneView() : nullptr;
    // A current item equal to the one last synchronised is already shown in the pane, so moving
    // back and forth between tree and pane does not select it again.
    if (!sTreeView::LinkedPanesOption() && paneView && activated == paneView
        && deactivated == this && m_tree->currentItem() != m_tree->LastSynced())
        m_tree->Reselect();
}

void sTreeWindow::OnContextMenu(const QPoint& point)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    CLaunchpadDoc* document = GetDocument();
    if (!app || app->IsTerminalMode())
        return;
    // The menu's scripts see this window's document, level and object.
    CLaunchpadDoc* previous = app->GetActiveDocument();
    if (document) {
        app->SetActiveDocument(document);
        if (sFieldsManager* manager = m_tree->GetFocusedManager())
            document->PutNameField(-2, manager);
        if (m_browserItem)
            document->SetResource(m_browserItem);
    }
    // A negative level, as when there is no current one, is passed to the menu as 0.
    const int level = std::max(m_tree->CurrentLevel(), 0);
    CSetResourceHandle resources(&browsers::Resources());
    sUtilMenu::ContextMenu(this, TreeContextMenu, point, *m_router, m_contextMenuText.c_str(),
                           level);
    // A menu command may have closed the document that was active before, so the saved pointer is
    // put back only while the application still counts it as live. A null is put back as it was.
    if (document && (!previous || app->IsLiveDocument(previous)))
        app->SetActiveDocument(previous);
}

std::string sTreeWindow::WindowToolTip() const
{
    const CLaunchpadDoc* document = GetDocument();
    const std::string title = document ? document->GetTitle() : m_strViewTitle;
    // A title of 90 bytes gives its first 70; a shorter one comes back whole.
    return title.substr(0, std::min(title.size(), ToolTipLength));
}

unsigned sTreeWindow::PrintTo(QPrinter& printer)
{
    // The print view is a local that refers to this window, so the printing has to end before the
    // call returns; nothing may keep the view.
    TreePrintView view(*this);
    return browsers::PrintPages(view, printer);
}

void sTreeWindow::OnFilePrint()
{
    TreePrintView view(*this);
    browsers::PrintThroughDialog(view, *this);
}

void sTreeWindow::OnFilePrintPreview()
{
    TreePrintView view(*this);
    // The preview's caption is the window's own title, while the printed header prefers the
    // document's.
    browsers::PrintPreview(view, *this, m_strViewTitle);
}
