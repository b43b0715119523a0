// The one waiting window of the process: a caption, two text lines, a looping clip and an
// optional "Отмена" button, shown while a long operation works. CAnimation is its
// class-level interface; CDlgAnimate the window (template 6012, clip 6013, icon 6014).
// The window lives in the GUI thread: calls from other threads are queued to it, and a
// caller that keeps the GUI thread busy has its pending events (the clip's frames, the
// button, Escape) handled in every call but BeginAnimation and EndAnimation. While a
// caller on the GUI thread shows it, it is the only window of the program that takes input.
#pragma once
#include <ui/CDialog.h>

#include <atomic>

class CAnimateCtrl;

class CDlgAnimate : public CDialog
{
public:
    explicit CDlgAnimate(QWidget* parent = nullptr);
    ~CDlgAnimate() override;

    bool IsCancelled() const { return m_bCancelled; }
    CAnimateCtrl* Animation() const { return m_animation; }

protected:
    bool OnInitDialog() override;
    // Ignored with the no-cancel flag of the current run; otherwise sets the cancelled
    // flag and ends the window.
    void OnCancel() override;

private:
    CAnimateCtrl* m_animation = nullptr;
    std::atomic<bool> m_bCancelled{false};
};

class CAnimation
{
public:
    // Shows the window with its caption and texts (code page 1251; a null text leaves the
    // line empty); nothing when a window is shown already. With `noCancel` the window has
    // no working "Отмена" and Escape does not close it.
    static void BeginAnimation(const char* caption, const char* text1, const char* text2,
                               bool noCancel);
    // Closes the window, when there is one, and returns once it is gone.
    static void EndAnimation();
    // Each only when the window exists and the text is not null.
    static void SetCaption(const char* caption);
    static void SetText(const char* text1, const char* text2);
    // True when there is no window or the user cancelled it.
    static bool IsCancelAnimation();
    // Nonzero while the window exists.
    static int IsAnimation();
    // The window, or null (for a host that places it, and for tests).
    static CDlgAnimate* Window();
};
