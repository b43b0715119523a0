// The runtime's pane splitter.
#include "shell/sMDISplitter.h"

#include "shell/CLaunchpadApp.h"

sMDISplitter::sMDISplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setChildrenCollapsible(true);
    if (CLaunchpadApp* app = CLaunchpadApp::App(); app && app->IsTerminalMode())
        setHandleWidth(15);
}

void sMDISplitter::OnSplitBtn(int direction, int hitCode)
{
    const bool rows = direction == 1 || direction == 2;
    if (rows != (orientation() == Qt::Vertical))
        return;
    switch (direction) {
    case 1:
        ToggleSplitPane(hitCode - 100, true);
        break;
    case 2:
        ToggleSplitPane(hitCode - 101, false);
        break;
    case 3:
        ToggleSplitPane(hitCode - 200, true);
        break;
    case 4:
        ToggleSplitPane(hitCode - 201, false);
        break;
    default:
        return;
    }
}

bool sMDISplitter::ToggleSplitPane(int index, bool towardsLower)
{
    QList<int> sizes = this->sizes();
    const int count = static_cast<int>(sizes.size());
    if (index < 0 || index >= count)
        return false;
    const int step = towardsLower ? -1 : 1;
    int other = index + step;
    while (other >= 0 && other < count && sizes[other] <= 0)
        other += step;
    if (other < 0 || other >= count)
        return false;
    if (sizes[index] != 0) {
        m_hidden[other] = sizes[other];
        sizes[index] += sizes[other];
        sizes[other] = 0;
    } else {
        const int kept = HiddenSize(index);
        sizes[index] = kept;
        sizes[other] -= kept;
    }
    setSizes(sizes);
    return true;
}

int sMDISplitter::HiddenSize(int index) const
{
    const auto kept = m_hidden.find(index);
    return kept == m_hidden.end() ? 0 : kept->second;
}
