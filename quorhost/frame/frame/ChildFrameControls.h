// What a child frame needs of the runtime's controls, which live in a library above the
// frame: the status bar at its foot. The program registers the controls' implementation
// before the run; without one a frame has no status bar.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class QKeyEvent;
class QWidget;

// The child status bar as the frame drives it: a line of buttons from a stored menu and a
// status text.
class CChildStatusBarPort
{
public:
    virtual ~CChildStatusBarPort() = default;
    // The bar's window, which the frame lays out at the foot of its client area.
    virtual QWidget* Window() = 0;
    // Drops the line's buttons and makes them again from the description (a stored menu's
    // name) and the button mask; the clicks go to the two windows.
    virtual void RebuildStatusLine(const std::string& description, std::uint32_t mask,
                                   QWidget* standardTarget, QWidget* menuTarget) = 0;
    // Shows (or hides) the line's buttons as they are.
    virtual void ShowButton(bool show) = 0;
    // Presses the line's hot button of the key (Alt held); false when none answers.
    virtual bool PressHotButton(const QKeyEvent& event) = 0;
    virtual void SetText(const std::string& text) = 0;
    // Makes the bar a line of text only: the result of the SQL or text source, evaluated
    // now, with the type bits, on the status lines' colours.
    virtual void ShowSourceText(const std::string& source, std::uint32_t type) = 0;
};

class CChildFrameControls
{
public:
    virtual ~CChildFrameControls() = default;
    // A new status bar inside the parent; null when its template cannot be had.
    virtual CChildStatusBarPort* MakeStatusBar(QWidget* parent) = 0;

    // The controls the frames use (not owned); null: none.
    static void Set(CChildFrameControls* controls);
    static CChildFrameControls* Get();
};
