// The status bar's panes as labels of a QStatusBar.
#include "ui/CStatusBar.h"

#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <QLabel>
#include <QMainWindow>

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent) {}

CStatusBar::~CStatusBar() = default;

bool CStatusBar::SetIndicators(const std::uint32_t* ids, int count)
{
    for (PaneInfo& pane : m_panes) {
        removeWidget(pane.label);
        delete pane.label;
    }
    m_panes.clear();
    if (!ids || count <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        PaneInfo pane;
        pane.id = ids[i];
        pane.label = new QLabel(this);
        pane.label->setFrameShape(QFrame::Panel);
        if (pane.id == 0) {
            pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
            addWidget(pane.label, 1);
        } else {
            // The id's string is the widest text the pane shows, and its first text.
            const QString text = ui::ToQString(ui::LoadString(pane.id));
            pane.label->setText(text);
            pane.label->setMinimumWidth(pane.label->fontMetrics().horizontalAdvance(text) + 8);
            addPermanentWidget(pane.label);
        }
        ShowStyle(pane);
        m_panes.push_back(pane);
    }
    return true;
}

std::uint32_t CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(std::uint32_t id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<std::size_t>(i)].id == id)
            return i;
    return -1;
}

QLabel* CStatusBar::Pane(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].label
                                            : nullptr;
}

std::string CStatusBar::GetPaneText(int index) const
{
    const QLabel* label = Pane(index);
    return label ? ui::FromQString(label->text()) : std::string();
}

bool CStatusBar::SetPaneText(int index, const std::string& text)
{
    QLabel* label = Pane(index);
    if (!label)
        return false;
    label->setText(ui::ToQString(text));
    label->repaint();
    return true;
}

std::uint32_t CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].style
                                            : 0;
}

void CStatusBar::SetPaneStyle(int index, std::uint32_t style)
{
    if (index < 0 || index >= GetCount())
        return;
    PaneInfo& pane = m_panes[static_cast<std::size_t>(index)];
    if (pane.style == style)
        return;
    pane.style = style;
    ShowStyle(pane);
}

void CStatusBar::ShowStyle(const PaneInfo& pane)
{
    pane.label->setEnabled(!(pane.style & SBPS_DISABLED));
    const bool borders = !(pane.style & SBPS_NOBORDERS);
    pane.label->setLineWidth(borders ? 1 : 0);
    if (!borders)
        pane.label->setFrameShadow(QFrame::Plain);
    else
        pane.label->setFrameShadow(pane.style & SBPS_POPOUT ? QFrame::Raised : QFrame::Sunken);
}

namespace ui {

CStatusBar* MessageBar()
{
    auto* frame = qobject_cast<QMainWindow*>(MainWindow());
    // Asking the main window for its status bar would make one.
    return frame ? frame->findChild<CStatusBar*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

}
