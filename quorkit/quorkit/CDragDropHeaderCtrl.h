// The header of the editable list: a column head is dragged with the mouse, a small
// triangle at the header's bottom edge marks where it would go, and on release the
// callback is asked to move the column.
#pragma once
#include <QHeaderView>
#include <QRect>

#include <functional>
#include <vector>

class CDragDropHeaderCtrl : public QHeaderView
{
public:
    // `from` is the dragged column, `to` the column it goes before (the column count:
    // after the last).
    using Callback = std::function<void(int from, int to)>;

    explicit CDragDropHeaderCtrl(QWidget* parent = nullptr);
    CDragDropHeaderCtrl(Callback callback, QWidget* parent = nullptr);
    ~CDragDropHeaderCtrl() override;

    // Without a callback a column drop does nothing.
    void SetCallback(Callback callback);
    bool IsDragging() const { return m_bDragging; }
    // The rectangle of the marker drawn last, empty when none is shown.
    QRect MarkerRect() const { return m_markerRect; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bArmed = false;
    bool m_bDragging = false;
    std::vector<int> m_widths;
    int m_nSource = 0;
    int m_nTarget = 0;
    QRect m_markerRect;
    Callback m_callback;
};
