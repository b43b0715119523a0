// Panels: controls anchored edge by edge to the panel's rectangle.
#include "quorcore/CPanel.h"

#include "Edges_p.h"

#include <ui/Colors.h>

#include <QPainter>
#include <QWidget>

using quorcore::Edges;

namespace {

// The near and far edges and the centre of one axis of the rectangle.
struct Axis
{
    int nearEdge;
    int farEdge;
    int Centre() const { return nearEdge + (farEdge - nearEdge) / 2; }
};

int FixedOffset(const CPanel::TLink& link, const Axis& axis, int edge)
{
    switch (link.type) {
    case LinkNear: return edge - axis.nearEdge;
    case LinkFar: return axis.farEdge - edge;
    case LinkCenter: return edge - axis.Centre();
    default: return link.offset;
    }
}

int PlacedEdge(const CPanel::TLink& link, const Axis& axis)
{
    switch (link.type) {
    case LinkNear: return axis.nearEdge + link.offset;
    case LinkFar: return axis.farEdge - link.offset;
    case LinkCenter: return axis.Centre() + link.offset;
    default: return 0;
    }
}

}

CPanelBase::~CPanelBase() = default;

bool CPanelBase::BeginDrag(QWidget&, const QRect&, const QPoint&)
{
    return false;
}

bool CPanelBase::Drag(QWidget&, const QRect&, const QPoint&)
{
    return false;
}

bool CPanelBase::EndDrag(QWidget&, const QRect&)
{
    return false;
}

CPanel::TControlLink::~TControlLink() = default;

CPanel::CPanel(const QSize& minimum) : m_minSize(CorrectMinSize(minimum)) {}

CPanel::CPanel(int cx, int cy) : CPanel(QSize(cx, cy)) {}

CPanel::~CPanel() = default;

QSize CPanel::CorrectMinSize(QSize size)
{
    if (size.width() <= 0)
        size.setWidth(3);
    if (size.height() <= 0)
        size.setHeight(3);
    return size;
}

void CPanel::AddControl(QWidget* control, ELinkType top, ELinkType left, ELinkType bottom,
                        ELinkType right)
{
    auto link = std::make_unique<TControlLink>();
    link->control = control;
    link->top.type = top;
    link->left.type = left;
    link->bottom.type = bottom;
    link->right.type = right;
    m_controls.Add(std::move(link));
}

void CPanel::SetMinSize(int cx, int cy)
{
    m_minSize = CorrectMinSize(QSize(cx, cy));
}

void CPanel::ReplaceMainControl(QWidget& old, QWidget& replacement)
{
    TListItem* item = m_controls.First();
    while (item) {
        auto* link = static_cast<TControlLink*>(item);
        TListItem* next = item->Next();
        if (link->control != &old) {
            m_controls.Remove(item, true);
        } else {
            auto copy = std::make_unique<TControlLink>();
            copy->control = &replacement;
            copy->parent = link->parent;
            copy->top = link->top;
            copy->left = link->left;
            copy->bottom = link->bottom;
            copy->right = link->right;
            m_controls.Insert(std::move(copy), m_controls.GetIndex(link) + 1);
        }
        item = next;
    }
}

void CPanel::Draw(QPainter& painter, const QRect& rect)
{
    // A sunken frame: the shadow's colour on the left and top, the light's on the right
    // and bottom.
    const Edges edges = Edges::Of(rect);
    const QPoint bottomLeft(edges.left, edges.bottom - 1);
    const QPoint topLeft(edges.left, edges.top);
    const QPoint topRight(edges.right - 1, edges.top);
    const QPoint bottomRight(edges.right - 1, edges.bottom - 1);
    const QPen previous = painter.pen();
    painter.setPen(QPen(ui::ToQColor(GetSysColor(COLOR_BTNSHADOW)), 1));
    painter.drawLine(bottomLeft, topLeft);
    painter.drawLine(topLeft, topRight);
    painter.setPen(QPen(ui::ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)), 1));
    painter.drawLine(topRight, bottomRight);
    painter.drawLine(bottomRight, bottomLeft);
    painter.setPen(previous);
}

void CPanel::Layout(const QRect& rect)
{
    const Edges edges = Edges::Of(rect);
    const Axis vertical{edges.top, edges.bottom};
    const Axis horizontal{edges.left, edges.right};
    for (TListItem* item = m_controls.First(); item; item = item->Next()) {
        const auto* link = static_cast<const TControlLink*>(item);
        if (!link->control)
            continue;
        Edges placed;
        placed.top = PlacedEdge(link->top, vertical);
        placed.bottom = PlacedEdge(link->bottom, vertical);
        placed.left = PlacedEdge(link->left, horizontal);
        placed.right = PlacedEdge(link->right, horizontal);
        // The rectangle is in the coordinates of the window the offsets were taken in.
        QPoint origin(0, 0);
        QWidget* parent = link->control->parentWidget();
        if (link->parent && parent && parent != link->parent)
            origin = parent->mapTo(link->parent, QPoint(0, 0));
        link->control->setGeometry(placed.Rect().translated(-origin));
        link->control->update();
    }
}

void CPanel::FixControls(QWidget* parent, const QRect& rect)
{
    const Edges edges = Edges::Of(rect);
    const Axis vertical{edges.top, edges.bottom};
    const Axis horizontal{edges.left, edges.right};
    for (TListItem* item = m_controls.First(); item; item = item->Next()) {
        auto* link = static_cast<TControlLink*>(item);
        if (!link->control)
            continue;
        link->parent = parent;
        QRect place = link->control->geometry();
        if (parent && link->control->parentWidget() && link->control->parentWidget() != parent)
            place.moveTopLeft(link->control->parentWidget()->mapTo(parent, place.topLeft()));
        const Edges control = Edges::Of(place);
        link->top.offset = FixedOffset(link->top, vertical, control.top);
        link->left.offset = FixedOffset(link->left, horizontal, control.left);
        link->bottom.offset = FixedOffset(link->bottom, vertical, control.bottom);
        link->right.offset = FixedOffset(link->right, horizontal, control.right);
    }
}

void CPanel::FixMinSize(const QRect& rect)
{
    m_minSize = rect.size();
}
