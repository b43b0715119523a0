// The splitter of runtime windows that hold several panes: one row or one column of panes,
// any of which may itself be a splitter across it. A pane can be collapsed into its
// neighbour and given back the size it had; in terminal mode a hold button over a bar does
// it with a finger.
#pragma once
#include <QPointer>
#include <QSplitter>

#include <map>

class CSplitterHoldBtn;

class sMDISplitter : public QSplitter
{
    Q_OBJECT

public:
    // In terminal mode the bars are 15 pixels wide, for a finger.
    explicit sMDISplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Closes a hold button still shown.
    ~sMDISplitter() override;

    // The hold button's arrows over the bar with the hit-test code: 1 the rows' bar
    // 100+k towards row k-1, 2 towards row k, 3 and 4 the same for the columns' bar
    // 200+k. A direction across this splitter's panes changes nothing. Laid out again.
    void OnSplitBtn(int direction, int hitCode);
    // A shown pane takes in the nearest shown pane in the direction, which remembers its
    // size; a collapsed pane gets its remembered size back from that neighbour. False when
    // there is no such neighbour.
    bool ToggleSplitPane(int index, bool towardsLower);
    // The size a collapsed pane had, 0 when none is remembered.
    int HiddenSize(int index) const;

    // A mouse move over the bar before pane `index` (1 and up), at the position in the
    // splitter: in terminal mode, unless the setting "MouseMoveLDown" of "TERMINAL" asks
    // for the left button held, a hold button comes up at the bar's middle. True when one
    // was made; a button already shown takes the move.
    bool OnBarMouseMove(int index, QPoint position, Qt::MouseButtons buttons);
    // The bar's hit-test code: 100+index between rows, 200+index between columns.
    int BarCode(int index) const;
    CSplitterHoldBtn* HoldButton() const;

protected:
    QSplitterHandle* createHandle() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<int, int> m_hidden;
    QPointer<CSplitterHoldBtn> m_hold;
};
