// The frame of every runtime window (browser, dialog, MDI window, report): its state flags,
// the documents whose title and state it shows, its title with the modified mark, its own
// icon, its activation, its close (asked of its document), its modal run, and its bars: the
// rebar (the client's top toolbar area) with the menu toolbar and the own toolbar, the
// child status bar at the foot, and the window menu that the main frame's menu bar shows
// while the frame is active.
#pragma once
#include "frame/CFlatToolBar.h"

#include <quillset/CMDIChildFrameEx.h>
#include <shell/CRuntimeFrame.h>

#include <QEventLoop>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace launcher {
class KeptProgram;
}

class CChildStatusBarPort;
class CLaunchpadDoc;
class QKeyEvent;


class CChildFrame : public CMDIChildFrameEx, public CRuntimeFrame
{
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    // A frame created hidden (state 0x8) or while an embedded window is being made gets the
    // flags of a frame without bars (0x2CB); in terminal mode any other frame gets 0x80.
    bool OnCreate() override;
    // Nothing for a hidden frame; the flag 0x800 goes, the frame is activated (maximised
    // in terminal mode) when enabled, and its document's title is made again.
    void ActivateFrame(int show = -1) override;

    void ShowFrame(bool show) override;
    void EnableFrame(bool enable) override;
    std::uint32_t GetFrameState() const override { return m_state; }
    void SetFrameState(std::uint32_t bits) override { m_state |= bits; }
    void ClrFrameState(std::uint32_t bits) override { m_state &= ~bits; }
    CLaunchpadDoc* GetCurrent() const override;
    void SetCurrent(CLaunchpadDoc* document) override;
    CLaunchpadDoc* GetTitleDocument() const override;
    void SetTitleDocument(CLaunchpadDoc* document) override;
    // The window text is the document's title with "*" when it is modified; an embedded
    // document's frame keeps the text it has.
    void OnUpdateFrameTitle() override;
    const std::string& GetTitle() const { return m_strTitle; }
    void SetFrameIcon(const QIcon& icon) override;
    // The own toolbar from the toolbar resource and its bitmaps (0 hot: the normal one; 0
    // disabled or extra: the hot one): the designer drop-down in a debug run, the terminal
    // buttons in terminal mode, a band of the rebar unless 0x80 is set. False when the
    // frame has no own toolbar (0x1) or the bar cannot be loaded.
    bool CreateToolBar(std::uint32_t toolBar, std::uint32_t normal, std::uint32_t hot,
                       std::uint32_t disabled, std::uint32_t extra) override;
    // The menu toolbar from a menu text (null: the script variable _TOOLBAR, then freed);
    // an empty text leaves none.
    void CreateMenuToolBar(const char* text);
    CFlatToolBar* OwnToolBar() const { return m_ownToolBar; }
    // The tool bar of a terminal window that is no child frame of this kind, from the
    // frame's resources: the bar's buttons and pictures (no disabled pictures) on the
    // router's commands, then the terminal buttons; null when it cannot be loaded.
    static CFlatToolBar* MakeTerminalToolBar(QWidget* parent, ui::CommandRouter& router,
                                             std::uint32_t toolBar, std::uint32_t normal,
                                             std::uint32_t hot);
    CToolBarTrueColor* MenuToolBar() const { return m_menuToolBar; }
    // The user's custom toolbar for this window's menu, a band of the main frame that goes
    // with the frame.
    CToolBarTrueColor*& CustomToolBar() { return m_customToolBar; }
    // The child status bar; null without one (0x2, or no controls).
    CChildStatusBarPort* StatusBar() const;

    // The window menu: the stored menu of the name merged into the main frame's default
    // menu. `ResursMenu` only names it; `ChangeResursMenu` frees the commands and hot keys
    // of the one built before and builds it again.
    void ResursMenu(const std::string& name) { m_strMenuName = name; }
    const std::string& MenuName() const { return m_strMenuName; }
    void ChangeResursMenu(const std::string& name) override;
    // The menu the main frame shows while this frame is active, built on first need; the
    // stored items the active view disables are greyed. A frame that is not modal and names
    // no stored menu shows the main frame's own menu (`WindowMenu` stays null).
    // Null in terminal mode.
    QMenu* OnUpdateFrameMenu();
    QMenu* WindowMenu() const { return m_windowMenu.get(); }
    // The command ids of the stored popup merged into the window menu.
    const std::vector<std::uint32_t>& MenuCommands() const { return m_commands; }
    // A changed description or length rebuilds the status line, the same ones only show
    // its buttons again; the status bar or null.
    QWidget* ChangeStatusLine(const std::string& description, std::uint32_t length,
                              QWidget* window, QWidget* second) override;
    void SetStatusText(const std::string& text) override;
    void ClearStatusText() override;
    // A text line in a fixed band of the client area's top or bottom toolbar area.
    QWidget* CreateStatusLine(const std::string& source, bool top) override;
    // The designer choice (0 object, 1 menu, 2 status line, 3 help manager) of the button
    // 9663, for every frame.
    void SetDesignerChoice(int choice);
    // Bitmaps 390 to 393 on the designer drop-down's items.
    static int AddBitmapsInDropline(QMenu* menu);

    // F6: the visible form view before the active one (the last before the first) becomes
    // active; a view that does not take it is passed over.
    void OnNextView();
    // The terminal menu (101): the stored menu as a popup below the own toolbar.
    void OnTerminalMenu();
    QMenu* TerminalMenu() const { return m_terminalMenu; }
    // The on-screen keyboard (104): started when it does not run, ended when it does.
    void OnScreenKeyboard();
    static launcher::KeptProgram& ScreenKeyboard();
    // Alt with a key above the space bar presses the status line's hot button of that
    // letter: true when one did.
    bool PressHotButton(QKeyEvent* event);
    // The frame's accelerators (Escape, Ctrl+F4, F6), then its hot buttons; nothing for a
    // hidden frame.
    bool PreTranslateKey(const QKeyEvent& key) override;
    void ZoomFrame() override;
    std::intptr_t FrameMessage(std::uint32_t message, std::intptr_t argument) override;
    void PostFrameMessage(std::uint32_t message, std::intptr_t argument) override;
    void PostFrameCommand(std::uint32_t command) override;
    bool IsModalLoopRunning() const override { return m_modalLoop != nullptr; }
    void EndModalLoop(int result) override;
    std::uint32_t GetHelpId() const { return m_helpId; }

    // The modal run: every other child and the main frame's toolbars are disabled (only the
    // parent when that runs modally itself), the application's hot keys are off, a nested
    // loop runs on the frame until its end gives the result; everything comes back
    // however it ended. 5 when the frame runs modally already; 2 when it was closed,
    // destroyed or an exception ended it. A frame deleted meanwhile goes afterwards.
    int DoModal(CChildFrame* parent);
    // The innermost frame running modally; null when none.
    static CChildFrame* RunningModal();
    // An exception that left a handler during a modal run ends that run with 2 and is
    // reported; false when no frame runs modally (the program then ends).
    static bool OnLoopException(const std::exception& error);
    // The idle pass inside a modal run: counts 0 and 101 refresh the frame's title,
    // commands, own toolbar and views.
    void OnKickIdle(std::int32_t count);

    // The loop of a modal run: the frame is marked modal and its end ends that loop. The
    // result it ended with, or -1.
    void BeginModalLoop(QEventLoop* loop);
    int EndOfModalLoop();

    // Escape and Ctrl+F4 (3944): the document's views are told; a modal run ends when the
    // document agrees, a frame without one is closed.
    void OnEscape();

protected:
    // A close is ignored while 0x800 or 0x2000 blocks it; the document is asked first.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void InstallKeys();
    CLaunchpadDoc* Document() const;
    void CreateBars();
    static void AddTerminalButtons(CFlatToolBar& bar);
    void AddDesignerButton(CFlatToolBar& bar);
    void ShowDesignerDropDown();
    void PlaceBand(CToolBarTrueColor* bar);
    void ForgetMenuCommands();
    void GreyDisabledItems();

    std::uint32_t m_state = 0;
    QPointer<CLaunchpadDoc> m_current;
    QPointer<CLaunchpadDoc> m_titleDocument;
    std::string m_strTitle;
    std::uint32_t m_helpId = 0;
    QPointer<QEventLoop> m_modalLoop;
    int m_modalResult = -1;
    bool m_modalEnded = false;

    QPointer<CFlatToolBar> m_ownToolBar;
    QPointer<CToolBarTrueColor> m_menuToolBar;
    CToolBarTrueColor* m_customToolBar = nullptr;
    QPointer<QWidget> m_statusWindow;
    std::unique_ptr<QMenu> m_windowMenu;
    // The stored menu built from the name, whose items the window menu's copies run.
    std::unique_ptr<QMenu> m_storedPopup;
    std::string m_strMenuName;
    std::vector<std::uint32_t> m_commands;
    std::string m_strStatusText;
    std::uint32_t m_statusLength = 0;
    bool m_statusMade = false;
    QPointer<QMenu> m_terminalMenu;
};
