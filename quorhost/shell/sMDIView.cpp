// The MDI window's container view.
#include "shell/sMDIView.h"

#include "LocalDocumentScope_p.h"
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CRuntimeFrame.h"
#include "shell/sMDIDocument.h"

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
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t TitleCompared = 20;

std::string PageTitle(QWidget& pane)
{
    if (!pane.windowTitle().isEmpty())
        return ui::FromQString(pane.windowTitle());
    if (auto* form = dynamic_cast<sFormView*>(&pane))
        if (CLaunchpadDoc* document = form->GetDocument())
            return document->GetTitle();
    return std::string();
}

}

sMDIView::sMDIView(QWidget* parent) : sFormView(parent)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(content);
    m_tabs->setObjectName(QStringLiteral("1022"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setDrawBase(true);
    m_tabs->hide();
    m_pages = new QStackedWidget(content);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    QObject::connect(m_tabs, &QTabBar::currentChanged, m_pages, [this](int index) {
        if (index >= 0 && index < m_pages->count())
            m_pages->setCurrentIndex(index);
    });
}

sMDIView::~sMDIView() = default;

sMDIDocument* sMDIView::GetMDIDocument() const
{
    return dynamic_cast<sMDIDocument*>(GetDocument());
}

void sMDIView::InitialUpdate(std::uint16_t flags)
{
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
    m_laidOut = true;
    document->SetMDIView(this);
    InitialUpdate(0);
    CMDIChildWnd* frame = document->GetChildFrame();
    std::string bottomLine;
    if (const CBRWindowItem* item = document->GetWindowItem()) {
        m_options = static_cast<std::uint16_t>(item->m_listOptions);
        if (m_options & 1)
            document->m_showOptions |= CLaunchpadDoc::ModalWindow;
        if (m_options & 2)
            document->m_showOptions |= CLaunchpadDoc::MdiFlag2;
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
            if (m_options & 0x2000)
                runtime->CreateToolBar(209, 366, 375, 375, 375);
            else
                runtime->CreateToolBar(139, 362, 371, 371, 371);
        }
        // The top status line, under the toolbars.
        if (const auto top = item->m_texts.find(2); top != item->m_texts.end())
            if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
                m_topLine = runtime->CreateStatusLine(top->second, true);
        if (frame && item->m_rect.right > item->m_rect.left && item->m_rect.bottom > item->m_rect.top)
            frame->resize(item->m_rect.right - item->m_rect.left,
                          item->m_rect.bottom - item->m_rect.top);
    }
    // The panes leave their own frames for this view; they go back when the window closes.
    for (const QPointer<QWidget>& pane : document->PaneViews())
        if (auto* form = dynamic_cast<sFormView*>(pane.data()))
            form->OnUserMsg(VC_SAVE_PARENT, ViewArg::OfView(form->parentWidget()));
    QWidget* first = document->LayoutPanes(*this);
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
    if (code != VN_CLOSING)
        return 64;
    if (m_closeText.empty())
        return VN_CLOSING;
    sSqlManager::Put_Result(11);
    if (CLaunchpadDoc* document = GetDocument())
        document->DoResourceProcedure(4, -1, nullptr);
    RunCloseText();
    m_closeText.clear();
    sSqlManager::Put_Result(0);
    return VN_CLOSING;
}

void sMDIView::RunCloseText()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    sSqlManager* connection = app ? app->GetActiveConnect() : nullptr;
    if (!connection)
        return;
    CLaunchpadDoc* document = GetDocument();
    LocalDocumentScope current(app, document);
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
    return m_tabs && m_tabs->isVisible() ? m_tabs->count() : (m_tabs ? m_tabs->count() : 0);
}

int sMDIView::AddPage(QWidget* pane, bool select)
{
    if (!pane || !m_tabs || !m_pages)
        return -1;
    m_pages->addWidget(pane);
    pane->show();
    const int index = m_tabs->addTab(ui::ToQString(PageTitle(*pane)));
    m_tabs->show();
    if (select)
        SelectPage(index);
    return index;
}

bool sMDIView::RemoveTab(int index)
{
    if (!m_tabs || index < 0 || index >= m_tabs->count())
        return false;
    if (QWidget* page = m_pages->widget(index))
        m_pages->removeWidget(page);
    m_tabs->removeTab(index);
    return true;
}

bool sMDIView::SelectPage(int index)
{
    if (!m_tabs || index < 0 || index >= m_tabs->count())
        return false;
    m_tabs->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
    return true;
}

int sMDIView::FindTab(const std::string& name, bool whole) const
{
    if (!m_tabs || name.empty())
        return -1;
    char* end = nullptr;
    const long number = std::strtol(name.c_str(), &end, 10);
    if (end && *end == '\0' && number >= 1)
        return number <= m_tabs->count() ? static_cast<int>(number - 1) : -1;
    const std::size_t length = whole ? name.size() : std::min(name.size(), TitleCompared);
    for (int i = 0; i < m_tabs->count(); ++i) {
        const std::string title = ui::FromQString(m_tabs->tabText(i));
        if (title.compare(0, length, name, 0, length) == 0 && title.size() >= length)
            return i;
    }
    return -1;
}

int sMDIView::GetCurrentPage() const
{
    sMDIDocument* document = GetMDIDocument();
    if (!document || document->PaneViews().empty())
        return -1;
    if (m_tabs && m_tabs->count() > 0)
        return m_tabs->currentIndex();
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
    const int count = static_cast<int>(document->PaneViews().size());
    const int pages = m_tabs ? m_tabs->count() : 0;
    const int current = GetCurrentPage();
    int index = -1;
    switch (command) {
    case PageFirst: index = 0; break;
    case PageLast: index = (pages > 0 ? pages : count) - 1; break;
    case PageNext: index = current < 0 ? -1 : current + 1; break;
    case PagePrevious: index = current < 0 ? -1 : current - 1; break;
    default: return -1;
    }
    if (pages > 0)
        return SelectPage(index) ? index : -1;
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
    if (m_tabs && m_tabs->count() > 0)
        return SelectPage(index) ? index : -1;
    ActivatePage(index);
    return index;
}

void sMDIView::SetPanes(QWidget* panes)
{
    if (!panes || !m_pages)
        return;
    m_tabs->hide();
    m_pages->addWidget(panes);
    m_pages->setCurrentWidget(panes);
    panes->show();
}

QWidget* sMDIView::SideBySideArea()
{
    if (!m_sideBySide) {
        m_sideBySide = new QWidget;
        m_pages->addWidget(m_sideBySide);
        m_pages->setCurrentWidget(m_sideBySide);
        m_tabs->hide();
    }
    return m_sideBySide;
}

void sMDIView::resizeEvent(QResizeEvent* event)
{
    sFormView::resizeEvent(event);
    if (m_sideBySide) {
        QRect extent;
        for (QWidget* child : m_sideBySide->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            extent = extent.united(child->geometry());
        m_sideBySide->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
    }
}

QTabBar* sMDIView::Tabs() const
{
    return m_tabs;
}
