// The group frame: the window system's edges for its styles, then its own 3-D frame on
// the client area, clipped to it.
#include "quorkit/CGroupBoxCtrl.h"

#include <ui/Colors.h>
#include <ui/DialogTemplate.h>
#include <ui/WindowStyles.h>

#include <QPainter>

namespace {

// The window system's edge size (SM_CXEDGE, SM_CYEDGE).
constexpr int EdgeSize = 2;
constexpr std::uint32_t StaticStyles = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_USERITEM;

// The framework's Draw3dRect: top and left lines in one colour, right and bottom in the
// other.
void Draw3dRect(QPainter& painter, const QRect& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const int x = rect.x();
    const int y = rect.y();
    const int cx = rect.width();
    const int cy = rect.height();
    painter.fillRect(x, y, cx - 1, 1, ui::ToQColor(topLeft));
    painter.fillRect(x, y, 1, cy - 1, ui::ToQColor(topLeft));
    painter.fillRect(x + cx - 1, y, 1, cy, ui::ToQColor(bottomRight));
    painter.fillRect(x, y + cy - 1, cx, 1, ui::ToQColor(bottomRight));
}

// The edges of the non-client area from the outside in, drawn when there is a painter;
// returns the client area inside them.
QRect WindowEdges(QPainter* painter, QRect rect, std::uint32_t style, std::uint32_t exStyle)
{
    const auto edge = [&](int top, int bottom) {
        if (painter)
            Draw3dRect(*painter, rect, GetSysColor(top), GetSysColor(bottom));
        rect.adjust(1, 1, -1, -1);
    };
    if (exStyle & WS_EX_DLGMODALFRAME) {
        edge(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        edge(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        edge(COLOR_BTNFACE, COLOR_BTNFACE);
    } else if (style & WS_BORDER) {
        edge(COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    }
    // A sunken static gets the static edge, as the window system gives it.
    if ((exStyle & WS_EX_STATICEDGE) || (style & SS_SUNKEN))
        edge(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (exStyle & WS_EX_CLIENTEDGE) {
        edge(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        edge(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    return rect;
}

}

namespace quorkit {

CGroupBoxCtrl::CGroupBoxCtrl(QWidget* parent) : QWidget(parent) {}

CGroupBoxCtrl::~CGroupBoxCtrl() = default;

bool CGroupBoxCtrl::Create(std::uint32_t style, std::uint32_t exStyle, const QRect& rect,
                           QWidget* parent, std::uint32_t id)
{
    if (!parent)
        return false;
    m_style = style | StaticStyles;
    m_exStyle = exStyle;
    setParent(parent);
    setGeometry(rect);
    ui::SetDialogItemId(*this, static_cast<int>(id));
    setEnabled(!(m_style & WS_DISABLED));
    show();
    return true;
}

QRect CGroupBoxCtrl::ClientRect() const
{
    return WindowEdges(nullptr, rect(), m_style, m_exStyle);
}

void CGroupBoxCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = WindowEdges(&painter, rect(), m_style, m_exStyle);
    painter.setClipRect(client);
    painter.translate(client.topLeft());

    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    QRect frame(QPoint(0, 0), client.size());
    if (m_style & (WS_BORDER | SS_SUNKEN)) {
        const int half = EdgeSize / 2;
        frame.adjust(-half, -half, half, half);
        Draw3dRect(painter, frame, dark, light);
        frame.adjust(half, half, -half, -half);
        Draw3dRect(painter, frame, light, dark);
        return;
    }
    std::uint32_t exStyle = m_exStyle;
    if (!(exStyle & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME)))
        exStyle = WS_EX_CLIENTEDGE;
    // Grown by a whole edge, the frame lies outside the client area: the window system's
    // edges are what shows.
    frame.adjust(-EdgeSize, -EdgeSize, EdgeSize, EdgeSize);
    if (exStyle & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE))
        Draw3dRect(painter, frame, dark, light);
    else
        Draw3dRect(painter, frame, light, dark);
}

}
