// The rich-text frame.
#include "quillset/CWordPadFrame.h"

#include "quillset/CFormatBar.h"
#include "quillset/CRulerBar.h"
#include "quillset/CWordPadView.h"
#include "quillset/MenuFunctions.h"
#include "quillset/RtfOptions.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr std::uint32_t IdCharColor = 18365;

}

CWordPadFrame::CWordPadFrame(QWidget* parent) : CMDIChildFrameEx(parent)
{
    Router().OnCommand(IdCharColor, [this] { OnCharColor(); });
}

CWordPadFrame::~CWordPadFrame() = default;

bool CWordPadFrame::OnCreate()
{
    auto* view = dynamic_cast<CWordPadView*>(GetActiveView());
    if (!view)
        return false;
    view->Router().SetNext(&Router());
    CreateFormatBar(&Client(), m_formatBar, view->Router());
    m_formatBar->setProperty("barId", CFormatBar::BarId);
    Client().addToolBar(Qt::TopToolBarArea, m_formatBar);
    Client().addToolBarBreak(Qt::TopToolBarArea);
    m_rulerHolder = new QToolBar(&Client());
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
    QByteArray& layout = DockStateForDocType(type, true);
    if (!restore) {
        layout = Client().saveState();
        return;
    }
    if (!layout.isEmpty())
        Client().restoreState(layout);
    if (IsTextDocType(type)) {
        m_formatBar->hide();
        m_rulerHolder->hide();
    }
}

void CWordPadFrame::OnCharColor()
{
    auto* view = dynamic_cast<CWordPadView*>(GetActiveView());
    if (!view)
        return;
    m_formatBar->PopUpColorMenu(view->Router());
}
