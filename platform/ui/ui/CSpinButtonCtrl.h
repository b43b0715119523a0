// The window system's up-down control: two arrows beside an edit. It keeps no number of
// its own here: each press tells its owner how far the position would move, as the
// window system's notification of a position change does.
#pragma once
#include <QWidget>

class QToolButton;

class CSpinButtonCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);
    ~CSpinButtonCtrl() override;

    // Presses an arrow as the user does (up: true).
    void Press(bool up);

signals:
    // The change of position a press asks for. The window system's control runs from 100
    // down to 0 unless given a range, so the up arrow asks for -1 and the down arrow for
    // +1; owners that take the number in their edit minus the change count up with the up
    // arrow.
    void DeltaPos(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
