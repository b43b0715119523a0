// The single-step debugger: while stepping is on, the interpreter hands it every statement
// as written and after substitution, and it keeps the interpreter waiting in a nested loop
// of the interface thread until the user lets the statement go on. The document area and
// the main window's tool bars wait meanwhile; the main menu gives way to "Выполнить" and
// "Остановить".
#pragma once
#include "tools/DebuggerBar.h"

#include <shell/RuntimeTools.h>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QEventLoop;
class QLabel;
class QMainWindow;
class QPlainTextEdit;
class QToolButton;

namespace tools {

class CSingleStepDebugDlg : public QWidget
{
    Q_OBJECT

public:
    // Control ids and the main frame's commands during a wait.
    static constexpr int ToggleId = 1;
    static constexpr int NextId = 1174;
    static constexpr std::uint32_t ID_STEP_RUN = 3988;
    static constexpr std::uint32_t ID_STEP_STOP = 3989;

    explicit CSingleStepDebugDlg(QWidget* parent = nullptr);
    ~CSingleStepDebugDlg() override;

    // The interpreter's request: 1 the text as written, 2 the text after substitution
    // (waits), 3 whether a wait runs, 4 releases a wait. Stepping off: 1 at once.
    std::intptr_t OnStepCommand(int code, const char* text);
    // Ends a running wait; outside one nothing happens.
    void OnNext();
    // Switches stepping on or off (with the debugging right); off ends a running wait.
    void OnOK();
    bool IsWaiting() const { return m_loop != nullptr; }
    // The toggle's icon after stepping was switched elsewhere.
    void ShowToggleState();

    QPlainTextEdit& Received() const { return *m_received; }
    QPlainTextEdit& Substituted() const { return *m_substituted; }
    QToolButton& NextButton() const { return *m_next; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StepOff();
    void LayoutCodeFields();

    QToolButton* m_toggle;
    QToolButton* m_next;
    QLabel* m_receivedLabel;
    QLabel* m_substitutedLabel;
    QPlainTextEdit* m_received;
    QPlainTextEdit* m_substituted;
    QEventLoop* m_loop = nullptr;
    int m_gap = 7;
    int m_margin = 7;
};

// The step debugger of the program's main window: the dialog is the last tab of the
// debugger's output bar, docked at the window's bottom. The bar is made for a user with the
// debugging right only, by the main window in a debug run or when stepping first needs it.
class StepDebugger
{
public:
    StepDebugger();
    ~StepDebugger();
    StepDebugger(const StepDebugger&) = delete;
    StepDebugger& operator=(const StepDebugger&) = delete;

    // The main window's side of the request: only while stepping is on and the dialog's
    // bar is shown does the dialog get it; otherwise 0 for code 3 and 1 for the others.
    std::intptr_t OnStepCommand(int code, const char* text);
    // Stepping on, the bar shown and the dialog brought up.
    void Activate();
    CSingleStepDebugDlg* Dialog() const;
    OutputControlBar* Bar() const { return m_bar; }
    // The bar in the window (none without the debugging right); false when not made.
    bool Make(QMainWindow* window = nullptr);
    // Shows the bar with its panes refreshed when hidden, else hides it (3974).
    void ToggleBar();
    // The application's idle call while a statement waits: none of the application's own
    // idle work runs then; at the start of a quiet period, with the dialog and the main
    // window shown, the command-state pass does.
    CRuntimeTools::StepIdle IdleDuringWait(std::int32_t count) const;

private:
    QPointer<OutputControlBar> m_bar;
};

}
