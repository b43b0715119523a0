// The splitter of runtime windows that hold several panes: one row or one column of panes,
// any of which may itself be a splitter across it. A pane can be collapsed into its
// neighbour and given back the size it had.
#pragma once
#include <QSplitter>

#include <map>

class sMDISplitter : public QSplitter
{
    Q_OBJECT

public:
    // In terminal mode the bars are 15 pixels wide, for a finger.
    explicit sMDISplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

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

private:
    std::map<int, int> m_hidden;
};
