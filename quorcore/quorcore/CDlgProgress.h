// The progress dialog of long operations: a text line, a progress bar and a "Стоп" button.
// Its window lives in the GUI thread (it is made there). In the own-thread mode the caller
// works on while the dialog stays alive: a caller on the GUI thread has the dialog's
// pending events handled in SetPos, StepIt, OffsetPos and GetStopFlag (the rest of the
// program waits meanwhile, as behind a busy thread), a caller on another thread reaches
// the dialog through queued calls. In the caller-thread mode it is a plain modeless
// window whose texts and bar are repainted at once (a few times a second at most), without
// a "Стоп" button.
#pragma once
#include <ui/CDialog.h>

#include <QElapsedTimer>

#include <atomic>

class CProgressCtrl;

class CDlgProgress : public CDialog
{
public:
    // The own-thread dialog has no owner window; the other one lies over `parent`.
    CDlgProgress(QWidget* parent, bool ownThread);
    ~CDlgProgress() override;

    // Shows the dialog; nothing when its window exists already.
    void Show();
    // Shows it for a caller on the GUI thread or on another one (whose work the GUI thread
    // runs for it): only for the first does the own-thread dialog hold the input.
    void Show(bool forGuiThread);
    // Ends the dialog; nothing without its window. The own-thread window is gone after
    // it (and the stop flag set); the caller-thread window is only hidden, so that a later
    // Show of the same object shows nothing.
    void Hide();
    // True once the own-thread dialog was ended by "Стоп", Escape or Hide.
    bool GetStopFlag();

    // Texts in code page 1251; nothing without a window.
    void SetCaption(const char* text);
    void SetText(const char* text);
    // For n > 0: the range 0..n, the position kept.
    void SetRange(int n);
    void SetPos(int position);
    void OffsetPos(int delta);
    // One step of 1.
    void StepIt();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    // Runs `work` on the window in the GUI thread when the window exists.
    void OnWindow(const std::function<void()>& work);
    // The own-thread dialog's pending events, for a caller on the GUI thread.
    void Serve();
    // Beside a busy caller on the GUI thread a changed bar or text is painted at once, at
    // most every RepaintEvery ms; between those paints it waits for the event loop.
    void RepaintSoon(QWidget& window, QElapsedTimer& painted);
    static constexpr int RepaintEvery = 50;

    QWidget* m_pParentWnd;
    bool m_bOwnThread;
    std::atomic<bool> m_bStopFlag{false};
    std::atomic<bool> m_windowExists{false};
    CProgressCtrl* m_bar = nullptr;
    QElapsedTimer m_barPainted;
    QElapsedTimer m_textPainted;
};
