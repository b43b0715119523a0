// The rectangle trackers of the form editor: the framework's rubber-band and resize-handle
// tool (CRectTracker, ours), its grid-snapping, bounded form with status read-outs
// (CRectTrackerEx), and the tracker that drags a whole selection (CSelectTracker).
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

class CSelection;
class QPainter;
class QWidget;

// The outlines a tracker shows while it tracks, in the tracking window's coordinates.
struct TrackerFeedback
{
    std::vector<QRect> outlines;
};

class CRectTracker
{
public:
    enum StyleFlags : std::uint32_t {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4,
        resizeInside = 8, resizeOutside = 16, hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1, hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2,
        hitBottomLeft = 3, hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker();
    CRectTracker(const QRect& rect, std::uint32_t style);
    CRectTracker(const CRectTracker&) = default;
    CRectTracker& operator=(const CRectTracker&) = default;
    virtual ~CRectTracker();

    // The handle, the border or the inside under the point; hitNothing elsewhere.
    int HitTest(QPoint point) const;
    // The rectangle with its border and outside handles.
    QRect GetTrueRect() const;
    void Draw(QPainter& painter) const;
    // Sets the sizing or moving cursor on `window` for a hit other than the middle and
    // nothing; true when it did.
    bool SetCursor(QWidget& window, QPoint point) const;
    // Tracks a move or resize begun at `point` (in `window`'s coordinates) until the left
    // button is released (true when the rectangle changed) or the drag is cancelled with
    // Escape or the right button (false, the rectangle as it was).
    bool Track(QWidget* window, QPoint point, bool allowInvert = false,
               QWidget* clipTo = nullptr);
    bool TrackRubberBand(QWidget* window, QPoint point, bool allowInvert = true);

    // The outlines shown at the last step of the last tracking (for hosts and tests).
    const std::vector<QRect>& LastOutlines() const { return m_lastOutlines; }

    QRect m_rect;
    std::uint32_t m_nStyle = 0;
    QSize m_sizeMin;
    int m_nHandleSize;
    bool m_bAllowInvert = false;

    virtual void DrawTrackerRect(const QRect& rect, QWidget* clipTo, TrackerFeedback& feedback,
                                 QWidget* window);
    virtual void AdjustRect(int handle, QRect* rect);
    virtual void OnChangedRect(const QRect& old);
    virtual std::uint32_t GetHandleMask() const;
    virtual int GetHandleSize(const QRect* rect = nullptr) const;

protected:
    bool TrackHandle(int handle, QWidget* window, QPoint point, QWidget* clipTo);
    // Which edges a handle moves: -1 the left or top, 1 the right or bottom, 0 neither.
    static void HandleEdges(int handle, int& xEdge, int& yEdge);
    QRect HandleRect(int handle) const;

private:
    std::vector<QRect> m_lastOutlines;
};

class CRectTrackerEx : public CRectTracker
{
public:
    explicit CRectTrackerEx(QWidget* window = nullptr);
    CRectTrackerEx(const QRect& rect, std::uint32_t style, QWidget* window);
    CRectTrackerEx(const CRectTrackerEx&) = default;
    CRectTrackerEx& operator=(const CRectTrackerEx&) = default;
    ~CRectTrackerEx() override;

    void SetSnapGrid(int x, int y);
    // Null empties the bounds, which are then taken from the window's parent on first use.
    void SetCheckWithinParent(bool on, const QRect* rect);

    QWidget* m_wnd;
    int m_snapX = 0;
    int m_snapY = 0;
    QRect m_bounds;
    bool m_checkWithinParent = false;

    void AdjustRect(int handle, QRect* rect) override;
    void OnChangedRect(const QRect& old) override;

protected:
    void SnapGrid_XY(QRect* rect) const;
};

class CSelectTracker : public CRectTrackerEx
{
public:
    CSelectTracker(CSelection* selection = nullptr, QWidget* window = nullptr);
    CSelectTracker(const QRect& rect, std::uint32_t style, CSelection* selection,
                   QWidget* window);
    CSelectTracker(const CSelectTracker&) = default;
    CSelectTracker& operator=(const CSelectTracker&) = default;
    ~CSelectTracker() override;

    void SetDrawSelection(bool on) { m_drawSelection = on; }

    CSelection* m_selection;
    bool m_drawSelection = true;
    QRect m_startRect;
    bool m_startSet = false;

    void DrawTrackerRect(const QRect& rect, QWidget* clipTo, TrackerFeedback& feedback,
                         QWidget* window) override;
    std::uint32_t GetHandleMask() const override;
    void AdjustRect(int handle, QRect* rect) override;
};

// Snaps a coordinate to a step, truncating toward zero; a step of 0 or less leaves it.
inline int SnapToStep(int value, int step)
{
    return step > 0 ? value / step * step : value;
}
