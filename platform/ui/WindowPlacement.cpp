// An MDI child window's placement in the 44-byte record.
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace ui {

namespace {

// Turns the state and geometry of an MDI child window into a fixed record of eleven 32-bit
// integers, and applies such a record back to a window. A tracker object, owned by the window,
// keeps the last normal rectangle in a dynamic property while the window moves. Reading a
// placement takes that property when the window is minimised or maximised; applying one writes it
// directly. Both attach the tracker first, but tracking is best started while the window is still
// normal, because a window already maximised has no rectangle to note.
constexpr char NormalGeometry[] = "_quor_normal_geometry";
constexpr char TrackerName[] = "_quor_placement_tracker";

// Keeps the window's last normal rectangle in a property, since a sub-window gives its
// restore geometry to nobody.
class NormalGeometryTracker : public QObject
{
public:
    explicit NormalGeometryTracker(QMdiSubWindow* window) : QObject(window), m_window(window)
    {
        // The lookup in TrackWindowPlacement goes by this name, so a second call finds the
        // tracker.
        setObjectName(QLatin1String(TrackerName));
        // Noted at once, since the window may be maximised before it ever moves.
        Note();
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        // A sub-window's state is set before it moves to its maximised or minimised place,
        // so only moves in the normal state are noted.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize
            || event->type() == QEvent::Show)
            Note();
        // False lets the event go on to the window itself.
        return false;
    }

    void Note()
    {
        if (m_window
            && !(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
            m_window->setProperty(NormalGeometry, m_window->geometry());
    }

private:
    QPointer<QMdiSubWindow> m_window;
};

}

void TrackWindowPlacement(QMdiSubWindow& window)
{
    // The window is the parent, so it deletes the tracker with itself.
    if (!window.findChild<QObject*>(QLatin1String(TrackerName), Qt::FindDirectChildrenOnly))
        new NormalGeometryTracker(&window);
}

namespace {

void PutInt(std::uint8_t* at, std::int32_t value)
{
    // Low byte first: -2 becomes 0xFFFFFFFE and is stored as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t GetInt(const std::uint8_t* at)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

}

std::array<std::uint8_t, WindowPlacement::Size> WindowPlacement::ToBytes() const
{
    std::array<std::uint8_t, Size> bytes{};
    // The order here is the layout and must match FromBytes: `left`, at index 7, starts at byte
    // 28.
    const std::int32_t values[] = {length, flags, showCmd, minX, minY, maxX, maxY,
                                   left, top, right, bottom};
    for (std::size_t i = 0; i < std::size(values); ++i)
        PutInt(bytes.data() + 4 * i, values[i]);
    return bytes;
}

bool WindowPlacement::FromBytes(std::span<const std::uint8_t> bytes)
{
    // The size is tested first, so the length is not read from a short span. On failure no field
    // has changed.
    if (bytes.size() != Size || GetInt(bytes.data()) != static_cast<std::int32_t>(Size))
        return false;
    std::int32_t* fields[] = {&length, &flags, &showCmd, &minX, &minY, &maxX, &maxY,
                              &left, &top, &right, &bottom};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = GetInt(bytes.data() + 4 * i);
    return true;
}

WindowPlacement GetWindowPlacement(QMdiSubWindow& window)
{
    TrackWindowPlacement(window);
    WindowPlacement placement;
    const Qt::WindowStates state = window.windowState();
    // A window with both state flags counts as minimised.
    placement.showCmd = (state & Qt::WindowMinimized)   ? WindowPlacement::ShowMinimized
                        : (state & Qt::WindowMaximized) ? WindowPlacement::ShowMaximized
                                                        : WindowPlacement::ShowNormal;
    QRect normal = window.geometry();
    if (placement.showCmd != WindowPlacement::ShowNormal) {
        const QVariant kept = window.property(NormalGeometry);
        if (kept.canConvert<QRect>() && kept.toRect().isValid())
            normal = kept.toRect();
    }
    // With left 10 and width 100, right becomes 110, where QRect::right() would give 109.
    placement.left = normal.left();
    placement.top = normal.top();
    // The record's rectangle ends after its last pixel.
    placement.right = normal.left() + normal.width();
    placement.bottom = normal.top() + normal.height();
    return placement;
}

bool SetWindowPlacement(QMdiSubWindow& window, const WindowPlacement& placement)
{
    // Wrong lengths and empty rectangles are refused before the window is touched.
    if (placement.length != static_cast<std::int32_t>(WindowPlacement::Size)
        || placement.right <= placement.left || placement.bottom <= placement.top)
        return false;
    TrackWindowPlacement(window);
    const QRect normal(placement.left, placement.top, placement.right - placement.left,
                       placement.bottom - placement.top);
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        window.showNormal();
    window.setGeometry(normal);
    // Stored without waiting for the tracker, as a hidden widget gets its move events on being
    // shown.
    window.setProperty(NormalGeometry, normal);
    // The state comes last, so restoring the window later returns it to the new rectangle.
    if (placement.showCmd == WindowPlacement::ShowMaximized)
        window.showMaximized();
    else if (placement.showCmd == WindowPlacement::ShowMinimized)
        window.showMinimized();
    return true;
}

}
