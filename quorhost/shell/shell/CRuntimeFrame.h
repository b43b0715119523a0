// What a runtime document asks of the frame its window lives in: showing, hiding and
// enabling it, its state flags, the documents whose title and state it shows, its title
// and icon, its toolbar, zooming, and the end of its modal run. The child frame implements
// it; the shell has no frames of its own.
#pragma once
#include <cstdint>
#include <string>

class CLaunchpadDoc;
class CMDIChildWnd;
class QIcon;
class QKeyEvent;
class QWidget;

class CRuntimeFrame
{
public:
    // State flags of the frame.
    enum State : std::uint32_t {
        NoOwnToolBar = 0x1,
        NoStatusBar = 0x2,
        ModalMark = 0x4,
        HiddenFrame = 0x8,
        TitleSuspended = 0x40,
        NoReBarBands = 0x80,
        // A hidden or embedded frame: no bars, no activation, no title.
        HiddenFrameFlags = 0x2CB,
        ClearedOnActivation = 0x800,
        ClosingSelectsView = 0x2000,
        TreeFrame = 0x4000,
        DestroyRequested = 0x8000,
        OwnsIcon = 0x10000,
    };

    virtual ~CRuntimeFrame() = default;

    // Shows (and enables) or hides the frame.
    virtual void ShowFrame(bool show) = 0;
    virtual void EnableFrame(bool enable) = 0;
    virtual std::uint32_t GetFrameState() const = 0;
    virtual void SetFrameState(std::uint32_t bits) = 0;
    virtual void ClrFrameState(std::uint32_t bits) = 0;
    // The documents whose state and title the frame shows (not owned).
    virtual CLaunchpadDoc* GetCurrent() const = 0;
    virtual void SetCurrent(CLaunchpadDoc* document) = 0;
    virtual CLaunchpadDoc* GetTitleDocument() const = 0;
    virtual void SetTitleDocument(CLaunchpadDoc* document) = 0;
    // The window text made again from the document's title.
    virtual void OnUpdateFrameTitle() = 0;
    // The frame's own small and large icon.
    virtual void SetFrameIcon(const QIcon& icon) = 0;
    // The frame's own toolbar from a toolbar resource and its bitmaps; false when none is
    // made.
    virtual bool CreateToolBar(std::uint32_t toolBar, std::uint32_t normal, std::uint32_t hot,
                               std::uint32_t disabled, std::uint32_t extra) = 0;
    // Fills the document area.
    virtual void ZoomFrame() = 0;
    // A frame message (0x464 the help id, 0x4C9 a request of its view): the answer; and the
    // same message or a command queued for the frame.
    virtual std::intptr_t FrameMessage(std::uint32_t message, std::intptr_t argument) = 0;
    virtual void PostFrameMessage(std::uint32_t message, std::intptr_t argument) = 0;
    virtual void PostFrameCommand(std::uint32_t command) = 0;
    // The view's menu and status line shown in the frame: the stored menu of the name
    // becomes the window menu; the status line of the description and button mask (its
    // clicks to the two windows) is shown, its bar's window returned (null: no bar).
    virtual void ChangeResursMenu(const std::string& name) { (void)name; }
    virtual QWidget* ChangeStatusLine(const std::string& description, std::uint32_t length,
                                      QWidget* window, QWidget* second)
    {
        (void)description, (void)length, (void)window, (void)second;
        return nullptr;
    }
    // The text of the status line (a browser's row number), and clearing it.
    virtual void SetStatusText(const std::string& text) { (void)text; }
    virtual void ClearStatusText() {}
    // A line of text only at the top of the frame's client area (under its toolbars) or at
    // its foot (over the status bar), showing the result of the SQL or text source; its
    // window, null when the frame can make none.
    virtual QWidget* CreateStatusLine(const std::string& source, bool top)
    {
        (void)source, (void)top;
        return nullptr;
    }
    // The frame's own translation of a key pressed in one of its views (its accelerators,
    // its status line's hot letters): true when the frame took the key.
    virtual bool PreTranslateKey(const QKeyEvent& key)
    {
        (void)key;
        return false;
    }
    // Whether a modal loop runs on the frame now, and ending it with a result.
    virtual bool IsModalLoopRunning() const = 0;
    virtual void EndModalLoop(int result) = 0;

    // The runtime frame of a frame, null for another kind.
    static CRuntimeFrame* Of(CMDIChildWnd* frame);
};
