// The layout node that divides its rectangle between two panes by a bar: side by side
// for a vertical bar, one above the other for a horizontal one. The user drags the bar,
// shown meanwhile as a rubber band, as far as the pane it moves into keeps its minimum size.
#pragma once
#include "quorcore/CPanel.h"

#include <memory>

class QRubberBand;

class CSplitter : public CPanelBase
{
public:
    // No panes; `position` is the bar's distance from the rectangle's near edge (left or
    // top), `width` its thickness, both in pixels.
    CSplitter(int id, bool vertical, int position, int width);
    ~CSplitter() override;

    // Deletes the pane of that side and takes `pane` (may be null).
    void SetPanel(EPanelPos side, std::unique_ptr<CPanelBase> pane);
    CPanelBase* Pane(EPanelPos side) const;
    // The panel on a side of the splitter `id` (this one or one inside); null when that
    // pane is a splitter or empty, or no splitter has the id.
    CPanel* GetPanel(int id, EPanelPos side) const;
    // 2 when the point is on a vertical bar (this one's or one inside), 3 on a horizontal
    // one, 1 elsewhere.
    unsigned HitTest(const QRect& rect, const QPoint& point) const;
    // Sets the cursor of the window by HitTest: its own, west-east or north-south.
    void CheckCursor(QWidget* window, const QRect& rect, const QPoint& point) const;
    // The rectangle of a side's pane.
    void GetPanelRect(const QRect& rect, EPanelPos side, QRect& out) const;

    int GetId() const { return m_id; }
    int GetPosition() const { return m_position; }
    int GetBarWidth() const { return m_width; }
    bool IsVertical() const { return m_vertical; }

    bool IsSplitter() const override { return true; }
    bool BeginDrag(QWidget& dialog, const QRect& rect, const QPoint& point) override;
    bool Drag(QWidget& dialog, const QRect& rect, const QPoint& point) override;
    bool EndDrag(QWidget& dialog, const QRect& rect) override;
    void Draw(QPainter& painter, const QRect& rect) override;
    // Vertical: the widths and the bar add up, the taller height counts; horizontal the
    // other way round. An empty pane counts 0 by 0.
    QSize GetMinSize() const override;
    // The second pane keeps its minimum size as the bar moves toward the near edge; the
    // bar never moves back by itself.
    void Layout(const QRect& rect) override;
    void FixControls(QWidget* parent, const QRect& rect) override;
    void FixMinSize(const QRect& rect) override;

    // How far the bar may follow the point: the move, cut where the pane it moves into
    // reaches its minimum size.
    int GetDragDelta(const QRect& rect, const QPoint& point) const;

private:
    QRect PaneRect(const QRect& rect, EPanelPos side, int position) const;
    QRect BarRect(const QRect& rect, int position) const;
    void ShowTracker(QWidget& dialog, const QRect& rect);
    int Along(const QPoint& point) const;

    int m_position;
    int m_width;
    bool m_vertical;
    bool m_dragging = false;
    int m_dragPosition;
    int m_dragStart = 0;
    std::unique_ptr<CPanelBase> m_first;
    std::unique_ptr<CPanelBase> m_second;
    int m_id;
    std::unique_ptr<QRubberBand> m_tracker;
};
