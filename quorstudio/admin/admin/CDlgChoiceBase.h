// The base of the designer's choice dialogs: a resizable dialog with a status bar along its
// bottom (the current list's counters and the hint of the control under the pointer), its
// commands handed to the current list, and OK enabled while the list has a selection.
#pragma once
#include <quorcore/CSizingDialog.h>

#include <ui/CommandRouter.h>

#include <QElapsedTimer>

#include <cstdint>
#include <string>
#include <vector>

class CDlgStatusBar;
class CListBase;
class QTimer;

namespace admin {

class CDlgChoiceBase : public CSizingDialog
{
public:
    CDlgChoiceBase(std::uint32_t templateId, QWidget* parent);
    ~CDlgChoiceBase() override;
    int DoModal() override;

    CDlgStatusBar* StatusBar() const { return m_statusBar; }
    // The list the dialog shows now, or null.
    virtual CListBase* GetCurrentList() = 0;
    // The hint of the control under the pointer (or the dialog's title), as a tick of the
    // hint timer puts it into pane 1.
    void UpdateHint();
    // The idle pass: the status bar's panes, and the controls at most every 500 ms.
    void OnIdle();

protected:
    // Without a current list the dialog refuses to start.
    bool OnInitDialog() override;
    // Commands the dialog does not handle go to the current list while it is shown.
    void OnCommand(int id) override;
    // The controls' states; the base enables OK while the current list has a selection.
    virtual void UpdateControls();
    void resizeEvent(QResizeEvent* event) override;
    // The accelerator table keys are translated with before the dialog sees them.
    void keyPressEvent(QKeyEvent* event) override;

    // Empty unless a subclass sets one.
    std::vector<ui::Accelerator> m_accelerators;

private:
    void PlaceStatusBar();

    CDlgStatusBar* m_statusBar = nullptr;
    QElapsedTimer m_lastUpdate;
    QTimer* m_hintTimer = nullptr;
    bool m_pendingUpdate = false;
};

}
