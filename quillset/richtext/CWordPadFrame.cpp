// The rich-text frame.
#include "quillset/CWordPadFrame.h"

#include "QuillsetResources_p.h"
#include "quillset/CFormatBar.h"
#include "quillset/CRulerBar.h"
#include "quillset/CWordPadDoc.h"
#include "quillset/CWordPadView.h"
#include "quillset/EditorSettings.h"
#include "quillset/MenuFunctions.h"
#include "quillset/RtfOptions.h"

#include <quorkit/CToolBarTrueColor.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds the toolbar, format bar and ruler around a rich-text view and keeps their layout per
// document type. OnCreate has to succeed first, since it makes the bars the other methods use.
// Commands enter through the view's router, whose next router is the frame's, where the color
// menu, pen and options commands are registered. Saved layouts are applied and stored in
// OnBarState, while the button toolbar also has its position written on closing.
constexpr std::uint32_t IdCharColor = 18365, IdPenToggle = 18377, IdViewOptions = 18322;
constexpr std::uint32_t ToolBarResource = 18276;
constexpr const char* ToolBarKey = "RTFEditPos";

}

CWordPadFrame::CWordPadFrame(QWidget* parent) : CMDIChildFrameEx(parent)
{
    Router().OnCommand(IdCharColor, [this] { OnCharColor(); });
    Router().OnCommand(IdPenToggle, [this] { OnPenToggle(); });
    Router().OnCommand(IdViewOptions, [this] {
        if (auto* document = dynamic_cast<CWordPadDoc*>(GetActiveDocument()))
            document->OnViewOptions();
    });
}

CWordPadFrame::~CWordPadFrame() = default;

bool CWordPadFrame::OnCreate()
{
    auto* view = dynamic_cast<CWordPadView*>(GetActiveView());
    if (!view)
        return false;
    // The toolbars are built on the view's router, so this link must exist for buttons whose
    // commands the frame registered.
    view->Router().SetNext(&Router());
    m_toolBar = CreateViewToolBar(view->Router(), ToolBarResource, ToolBarKey);
    if (!m_toolBar)
        return false;
    m_toolBar->setProperty("barId", ToolBarId);
    ShowToolBarButtons(PlainButtons);
    CSetResourceHandle resources(&quillset::Resources());
    m_toolBar->setWindowTitle(ui::ToQString(ui::LoadString(18168)));
    if (Client().toolBarArea(m_toolBar) == Qt::TopToolBarArea)
        Client().addToolBarBreak(Qt::TopToolBarArea);
    CreateFormatBar(&Client(), m_formatBar, view->Router());
    m_formatBar->setProperty("barId", CFormatBar::BarId);
    Client().addToolBar(Qt::TopToolBarArea, m_formatBar);
    Client().addToolBarBreak(Qt::TopToolBarArea);
    m_rulerHolder = new QToolBar(&Client());
    // QMainWindow::saveState identifies toolbars by object name, so changing this name detaches
    // the ruler from layouts already saved.
    m_rulerHolder->setObjectName(QStringLiteral("Ruler"));
    m_rulerHolder->setMovable(false);
    m_rulerHolder->setFloatable(false);
    m_ruler = new CRulerBar(m_rulerHolder);
    m_rulerHolder->addWidget(m_ruler);
    Client().addToolBar(Qt::TopToolBarArea, m_rulerHolder);
    m_ruler->SetView(view);

    m_formatBar->FollowView(*view);
    return true;
}

void CWordPadFrame::OnBarState(bool restore, int type)
{
    if (type == -1)
        return;
    // This is a reference into the stored layouts, so the assignment below updates the stored
    // entry itself.
    QByteArray& layout = DockStateForDocType(type, true);
    if (!restore) {
        layout = Client().saveState();
        return;
    }
    if (!layout.isEmpty())
        Client().restoreState(layout);
    // Hiding comes after restoreState, which could otherwise show the bars again from the saved
    // layout.
    if (IsTextDocType(type)) {
        m_formatBar->hide();
        m_rulerHolder->hide();
    }
}

void CWordPadFrame::closeEvent(QCloseEvent* event)
{
    WriteToolBarPos(m_toolBar, ToolBarKey);
    CMDIChildFrameEx::closeEvent(event);
}

void CWordPadFrame::ShowToolBarButtons(int count)
{
    if (!m_toolBar)
        return;
    // The bar is made afresh from its resource, so the buttons come back in their order.
    CSetResourceHandle resources(&quillset::Resources());
    if (m_toolBar->GetButtonCount() < count)
        m_toolBar->LoadToolBar(ToolBarResource, ToolBarResource, 0, 0, RGB(255, 0, 255));
    // Buttons go from the end, so the first ones keep their order; growing from a shorter bar
    // needs the reload above first.
    while (m_toolBar->GetButtonCount() > count)
        m_toolBar->DeleteButton(m_toolBar->GetButtonCount() - 1);
}

void CWordPadFrame::OnPenToggle()
{
    m_penButtonsAll = !m_penButtonsAll;
    // OnCreate starts with PlainButtons, a third count that toggling does not return to.
    ShowToolBarButtons(m_penButtonsAll ? AllButtons : PenButtons);
}

void CWordPadFrame::OnCharColor()
{
    auto* view = dynamic_cast<CWordPadView*>(GetActiveView());
    if (!view)
        return;
    m_formatBar->PopUpColorMenu(view->Router());
}
