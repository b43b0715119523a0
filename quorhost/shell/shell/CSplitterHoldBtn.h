// The arrow button over a splitter bar in terminal mode: a frameless top-most tool window
// shaped as its two arrows, centred on the bar. Releasing a button, a key or the wheel over
// an arrow moves the bar's panes that way; over neither, after a lost capture or two
// seconds without a choice it closes.
#pragma once
#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

class sMDISplitter;

class CSplitterHoldBtn : public QWidget
{
    Q_OBJECT

public:
    // Over the bar with the hit-test code (100+k between rows, 200+k between columns),
    // centred on the point in screen coordinates. Shown without activation; it takes the
    // mouse and starts its timer.
    CSplitterHoldBtn(sMDISplitter& splitter, QPoint center, int hitCode);
    ~CSplitterHoldBtn() override;

    int HitCode() const { return m_hitCode; }
    bool IsColumns() const { return m_columns; }
    // The direction a position in the button asks for: the first two fifths give 1 (rows,
    // up) or 3 (columns, left), the last two fifths 2 (down) or 4 (right), the middle 0.
    int DirectionAt(QPoint position) const;
    // The window's shape: the two arrows.
    static QRegion Shape(bool columns);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Gives the splitter the direction of the position (none: nothing) and closes.
    void Choose(QPoint position);

    QPointer<sMDISplitter> m_splitter;
    int m_hitCode;
    bool m_columns;
    QBasicTimer m_timer;
};
