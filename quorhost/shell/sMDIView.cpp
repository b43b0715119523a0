// The MDI window's container view.
#include "shell/sMDIView.h"

#include "LocalDocumentScope_p.h"
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CRuntimeFrame.h"
#include "shell/sMDIDocument.h"
#include "shell/sTabCtrl.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <except/CException.h>
#include <text/CaseRules.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

// Shows a document's panes in one of three forms held by a stacked widget, and carries out page
// commands on them. OnInitialUpdate reads the window item's options and texts, has the panes
// remember their parents and lets the document lay them out, which calls back into SetPanes,
// SideBySideArea or CreatePages. Page methods ask the tab control first and fall back on the
// document's pane list and the keyboard focus. When the window closes, OnViewMessage runs the
// stored close text.
sMDIView::sMDIView(QWidget* parent) : sFormView(parent)
{
    // The view shows one of: the tab pages, the splitters, the panes side by side.
    m_pages = new QStackedWidget;
    m_tabs = sTabCtrl::Make(m_pages);
    // Later methods test this window before they use m_tabs, and Tabs returns null without it.
    m_tabsWindow = m_tabs->Window();
    m_tabsWindow->setFocusPolicy(Qt::NoFocus);
    m_pages->addWidget(m_tabsWindow);
    setWidget(m_pages);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

sMDIView::~sMDIView() = default;

sMDIDocument* sMDIView::GetMDIDocument() const
{
    return dynamic_cast<sMDIDocument*>(GetDocument());
}

void sMDIView::InitialUpdate(std::uint16_t flags)
{
    // Flags are only added, never cleared; bit 1 ties the view to the right edge and bit 2 to the
    // bottom.
    m_options = static_cast<std::uint16_t>(m_options | flags);
    if (m_options & 1)
        m_anchor |= AnchorRight;
    if (m_options & 2)
        m_anchor |= AnchorBottom;
}

void sMDIView::OnInitialUpdate()
{
    if (m_laidOut)
        return;
    sMDIDocument* document = GetMDIDocument();
    if (!document)
        return;
    // Set before the work starts, so a call arriving during layout returns at once. Without a
    // document it stays false and a later call can still lay out.
    m_laidOut = true;
    // Until this is set, the document's AddPanes and RemovePage return -1.
    document->SetMDIView(this);
    InitialUpdate(0);
    CMDIChildWnd* frame = document->GetChildFrame();
    std::string bottomLine;
    if (const CBRWindowItem* item = document->GetWindowItem()) {
        m_options = static_cast<std::uint16_t>(item->m_listOptions);
        if (m_options & 1)
            document->m_showOptions |= CLaunchpadDoc::ModalWindow;
        // Must be set before LayoutPanes, which reads MdiFlag2 to choose the side-by-side form.
        if (m_options & 2)
            document->m_showOptions |= CLaunchpadDoc::MdiFlag2;
        // The texts are picked by number: 4 is run on closing, 3 is the bottom status line and 2
        // the top one.
        if (const auto close = item->m_texts.find(4); close != item->m_texts.end())
            m_closeText = close->second;
        if (const auto bottom = item->m_texts.find(3); bottom != item->m_texts.end())
            bottomLine = bottom->second;
        m_strMenuName = item->m_strMenu;
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
            runtime->ChangeResursMenu(item->m_strMenu);
        CLaunchpadApp* app = CLaunchpadApp::App();
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame);
            runtime && !(app && app->IsTerminalMode()) && !(m_options & 0x200)) {
            // Option 0x2000 only chooses between the two toolbars; 0x200 or terminal mode leaves
            // the toolbar out.
            if (m_options & 0x2000)
                runtime->CreateToolBar(209, 366, 375, 375, 375);
            else
                runtime->CreateToolBar(139, 362, 371, 371, 371);
        }
        // The top status line, under the toolbars.
        if (const auto top = item->m_texts.find(2); top != item->m_texts.end())
            if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
                m_topLine = runtime->CreateStatusLine(top->second, true);
        // An empty or reversed rectangle leaves the frame's size alone. Left 10 and right 410 give
        // a width of 400.
        if (frame && item->m_rect.right > item->m_rect.left && item->m_rect.bottom > item->m_rect.top)
            frame->resize(item->m_rect.right - item->m_rect.left,
                          item->m_rect.bottom - item->m_rect.top);
    }
    // The panes leave their own frames for this view; they go back when the window closes.
    for (const QPointer<QWidget>& pane : document->PaneViews())
        if (auto* form = dynamic_cast<sFormView*>(pane.data()))
            form->OnUserMsg(VC_SAVE_PARENT, ViewArg::OfView(form->parentWidget()));
    // Must follow the loop above: placing a pane gives it a new parent, and the one to go back to
    // would be lost.
    QWidget* first = document->LayoutPanes(*this);
    // The bottom line is made only when a pane was placed; without text 3 it is created empty.
    if (first)
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
            m_bottomLine = runtime->CreateStatusLine(bottomLine, false);
    if (auto* view = dynamic_cast<sFormView*>(first))
        view->setFocus();
    document->ReReadTitle(document->m_title.empty() ? nullptr : document->m_title.c_str(),
                          nullptr, false);
}

std::intptr_t sMDIView::OnUserMsg(std::int32_t code, const ViewArg& argument)
{
    if (code == 2150) {
        sUtil::OnSizeXY(this, m_anchor);
        return code;
    }
    if (code == VC_RESTORE_PARENT) {
        // The view goes back to its own parent first, then its panes to theirs. The document's
        // pane list is empty afterwards, so a later close finds nothing left to restore.
        const std::intptr_t handled = sFormView::OnUserMsg(code, argument);
        if (sMDIDocument* document = GetMDIDocument())
            RestoreViewParents(document->PaneViews(), nullptr);
        (void)handled;
        return code;
    }
    return sFormView::OnUserMsg(code, argument);
}

std::intptr_t sMDIView::OnViewMessage(std::uint32_t message, std::int32_t code,
                                      const ViewArg& argument)
{
    if (message != UM_VIEW_NOTICE)
        return sFormView::OnViewMessage(message, code, argument);
    // Other notices are answered with 64. Closing is answered with its own code, whether or not
    // there is a text to run.
    if (code != VN_CLOSING)
        return 64;
    if (m_closeText.empty())
        return VN_CLOSING;
    // The result is 11 while the resource procedure and the close text run, and is set back to 0
    // afterwards.
    sSqlManager::Put_Result(11);
    if (CLaunchpadDoc* document = GetDocument())
        document->DoResourceProcedure(4, -1, nullptr);
    RunCloseText();
    // Emptied so that a second closing notice does not run the text again.
    m_closeText.clear();
    sSqlManager::Put_Result(0);
    return VN_CLOSING;
}

// Fills the close text with the fields of the document's table, if it has one, and runs it.
// Without an active connection nothing is run.
void sMDIView::RunCloseText()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    sSqlManager* connection = app ? app->GetActiveConnect() : nullptr;
    if (!connection)
        return;
    CLaunchpadDoc* document = GetDocument();
    LocalDocumentScope current(app, document);
    // An error in the text is reported here, so the CException does not escape into the closing of
    // the window.
    try {
        sStatement statement(m_closeText.c_str(), connection);
        if (sTable* table = document ? document->GetsTable() : nullptr)
            if (sFieldsManager* fields = table->GetFields())
                statement + *fields;
        std::string text = statement.getString();
        connection->sqlPrepare(text.data(), true);
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
    }
}

int sMDIView::PageCount() const
{
    return m_tabsWindow ? m_tabs->GetItemCount() : 0;
}

// Brings the tab pages to the front even when another form was showing. Returns -1 without a pane
// or a tab window.
int sMDIView::AddPage(QWidget* pane, bool select)
{
    if (!pane || !m_tabsWindow)
        return -1;
    m_pages->setCurrentWidget(m_tabsWindow);
    return m_tabs->AddPage(pane, select);
}

QWidget* sMDIView::CreatePages(const std::vector<QPointer<QWidget>>& panes)
{
    if (!m_tabsWindow)
        return nullptr;
    m_pages->setCurrentWidget(m_tabsWindow);
    return m_tabs->CreatePages(panes, GetDocument(), m_tabsWindow->rect(), 0);
}

bool sMDIView::RemoveTab(int index)
{
    return m_tabsWindow && m_tabs->DeleteItem(index);
}

int sMDIView::SelectTab(const std::string& text)
{
    return m_tabsWindow ? m_tabs->SelectTab(text, false) : -1;
}

int sMDIView::FindTab(const std::string& name, bool whole) const
{
    if (!m_tabsWindow || name.empty())
        return -1;
    return m_tabs->FindTab(name, whole);
}

// Uses the selected tab if there is one. With splitters or side-by-side panes it looks for the
// active document's view among the panes, and gives -1 when the active view belongs elsewhere.
int sMDIView::GetCurrentPage() const
{
    sMDIDocument* document = GetMDIDocument();
    if (!document || document->PaneViews().empty())
        return -1;
    if (m_tabsWindow && m_tabs->GetCurSel() >= 0)
        return m_tabs->GetCurSel();
    QWidget* active = nullptr;
    if (CLaunchpadApp* app = CLaunchpadApp::App())
        if (CLaunchpadDoc* current = app->GetActiveDocument())
            active = current->GetActiveView();
    const auto& views = document->PaneViews();
    for (std::size_t i = 0; i < views.size(); ++i)
        if (active && views[i] == active)
            return static_cast<int>(i);
    return -1;
}

// The index is not checked here, so callers must pass one inside the pane list. A pane that is not
// a form view gets no focus.
void sMDIView::ActivatePage(int index)
{
    sMDIDocument* document = GetMDIDocument();
    if (!document)
        return;
    const QPointer<QWidget>& pane = document->PaneViews()[static_cast<std::size_t>(index)];
    if (auto* form = dynamic_cast<sFormView*>(pane.data()))
        form->setFocus();
}

int sMDIView::SelectPageByCommand(std::uint32_t command)
{
    sMDIDocument* document = GetMDIDocument();
    if (!document || document->PaneViews().empty())
        return -1;
    // The range test lets the default case below stand for the previous page, so a new command
    // placed between these two values would need its own case.
    if (command < PageFirst || command > PagePrevious)
        return -1;
    // A negative answer from the tabs is not final; the pane list is tried next.
    if (m_tabsWindow && m_tabs->GetItemCount() > 0)
        if (const int selected = m_tabs->SelectByCommand(command, false); selected >= 0)
            return selected;
    const int count = static_cast<int>(document->PaneViews().size());
    const int current = GetCurrentPage();
    int index = -1;
    switch (command) {
    case PageFirst: index = 0; break;
    case PageLast: index = count - 1; break;
    // There is no wrap-around: after index 2 of three panes, next gives 3 and the method returns
    // -1. An unknown current page must be caught here, as -1 + 1 would select page 0.
    case PageNext: index = current < 0 ? -1 : current + 1; break;
    default: index = current < 0 ? -1 : current - 1; break;
    }
    if (index < 0 || index >= count)
        return -1;
    ActivatePage(index);
    return index;
}

int sMDIView::SelectPageByName(const std::string& name, bool whole)
{
    sMDIDocument* document = GetMDIDocument();
    if (!document || document->PaneViews().empty())
        return -1;
    const int index = FindTab(name, whole);
    const int count = static_cast<int>(document->PaneViews().size());
    if (index < 0 || index >= count)
        return -1;
    if (m_tabsWindow && index < m_tabs->GetItemCount()) {
        // SelectTab takes the page number as text counted from 1, so index 2 is passed as "3".
        m_tabs->SelectTab(std::to_string(index + 1), true);
        return index;
    }
    ActivatePage(index);
    return index;
}

void sMDIView::SetPanes(QWidget* panes)
{
    if (!panes || !m_pages)
        return;
    // The stacked widget takes ownership of the panes and shows one child at a time, so adding
    // them is not enough; they must also be made current.
    m_pages->addWidget(panes);
    m_pages->setCurrentWidget(panes);
    panes->show();
}

// Created on the first call and reused afterwards, so all side-by-side panes share one parent.
QWidget* sMDIView::SideBySideArea()
{
    if (!m_sideBySide) {
        m_sideBySide = new QWidget;
        m_pages->addWidget(m_sideBySide);
        m_pages->setCurrentWidget(m_sideBySide);
    }
    return m_sideBySide;
}

void sMDIView::resizeEvent(QResizeEvent* event)
{
    sFormView::resizeEvent(event);
    // The tab pages follow the view's size; the current one is shown.
    sMDIDocument* document = GetMDIDocument();
    // Skipped with no tabs, when minimized, and for side-by-side windows, whose panes are not on
    // tabs.
    if (m_tabsWindow && m_tabs->GetItemCount() > 0 && !isMinimized()
        && !(document && (document->m_showOptions & CLaunchpadDoc::MdiFlag2)))
        m_tabs->ShowCurrentPage(false);
    if (m_sideBySide) {
        QRect extent;
        // Direct children only, since deeper widgets have coordinates relative to another parent.
        for (QWidget* child : m_sideBySide->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            extent = extent.united(child->geometry());
        // QRect::right is left + width - 1, hence the + 1: a pane at 200 with width 100 ends at
        // 299 and needs 300. With no children the empty rectangle gives 0.
        m_sideBySide->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
    }
}

sTabCtrl* sMDIView::Tabs() const
{
    return m_tabsWindow ? m_tabs : nullptr;
}

// Goes through the document, which builds the pane and then calls AddPage here, so the pane list
// and the tabs grow together. DeletePage takes the same route through RemovePage.
int sMDIView::AddPageOf(const std::string& text, bool select)
{
    sMDIDocument* document = GetMDIDocument();
    return document ? document->AddPanes(text, select) : -1;
}

int sMDIView::DeletePage(const std::string& name, bool flag)
{
    sMDIDocument* document = GetMDIDocument();
    return document ? document->RemovePage(name, flag) : -1;
}
