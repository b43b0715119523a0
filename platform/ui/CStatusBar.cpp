// The status bar's panes as labels of a QStatusBar.
#include "ui/CStatusBar.h"

#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent) {}

CStatusBar::~CStatusBar() = default;

bool CStatusBar::event(QEvent* event)
{
    // Qt's bar paints itself and every pane again at each layout request, whoever asked for
    // it: the window tabs laid over the message pane ask each time they show, hide or get a
    // tab. Where nothing laid out moved or changed what its height is reckoned from, the
    // bar looks the same and only the layout's own work is done.
    if (event->type() == QEvent::LayoutRequest) {
        std::vector<LaidOutWidget> now = LaidOut();
        const int fontHeight = fontMetrics().height();
        const bool same = now == m_laidOut && fontHeight == m_laidOutFontHeight;
        m_laidOut = std::move(now);
        m_laidOutFontHeight = fontHeight;
        if (same)
            return QWidget::event(event);
    }
    return QStatusBar::event(event);
}

std::vector<CStatusBar::LaidOutWidget> CStatusBar::LaidOut() const
{
    std::vector<LaidOutWidget> widgets;
    std::vector<const QLayout*> pending;
    if (layout())
        pending.push_back(layout());
    while (!pending.empty()) {
        const QLayout* current = pending.back();
        pending.pop_back();
        for (int index = 0; index < current->count(); ++index) {
            QLayoutItem* item = current->itemAt(index);
            if (QWidget* widget = item->widget())
                widgets.push_back({widget, widget->geometry(), widget->isVisible(),
                                   widget->minimumSize(), widget->minimumSizeHint(),
                                   widget->maximumHeight(), widget->sizePolicy()});
            else if (const QLayout* inner = item->layout())
                pending.push_back(inner);
        }
    }
    return widgets;
}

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
