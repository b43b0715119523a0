// The runtime's application with its main frame: the command map of stored menu commands,
// the disabled commands, the picture map, the workstation switch (ARM), windows opened by
// commands, the update of the stored commands, menus and toolbars taken apart again, the
// help popup, the module icon and the desktop saved at exit.
#pragma once
#include "frame/CMenuItemData.h"

#include <shell/CLaunchpadApp.h>
#include <shell/Watchdog.h>
#include <shell/XServerKeys.h>

#include <QPointer>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCmdUI;
class CErrorHandler;
class CProcessManager;
class CRunCommandLineInfo;
class CDocTemplate;
class CLaunchpadDoc;
class CMainFrame;
class sDocTemplate;
class CMDIChildWnd;
class CToolBarTrueColor;
class QIcon;
class QMenu;
class QObject;
class QTimer;
class QWidget;
class sFormView;
class sTable;
struct TAppRole;

namespace frame {
class HostProgressSink;
}

class CLaunchpadFrameApp : public CLaunchpadApp
{
public:
    enum Command : std::uint32_t {
        ID_APP_ABOUT = 57664,
        ID_COME_BACK = 3807,
        ID_HELP_CONTENTS = 57671,
        ID_HELP_INDEX = 57666,
        ID_HELP_SEARCH = 57667,
        ID_HELP_FINDER = 57670,
        ID_HELP_USING = 57669,
        ID_BUTTON_DESIGNER = 3984,
    };

    CLaunchpadFrameApp();
    ~CLaunchpadFrameApp() override;

    // The application of the process, or null when the current host is none of these.
    static CLaunchpadFrameApp* App();

    CMainFrame* GetMainFrame() const;
    void SetMainFrame(CMainFrame* frame);

    // Stored menu commands by id.
    std::map<std::uint32_t, CMenuItemData>& MenuItems() { return m_menuItems; }
    // The first id from 33039 on that the command map does not hold.
    std::uint32_t FreeCommandId() const;
    // A stored menu's command was chosen: the main frame runs it.
    void MenuCommand(std::uint32_t id);
    // Commands the script disabled by name (DISCOM), and the test.
    std::set<std::string>& DisabledCommands() { return m_disabledCommands; }
    bool IsDiscomCMD(const std::string& name) const;

    // The terminal mode (-H) and the title of the command line.
    bool m_bTerminalMode = false;
    // The resource of the main frame's menu and icon: 348, 128 in a trace run, 396 in
    // terminal mode. In terminal mode, the on-screen keyboard program (kept only when the
    // file exists) and whether forms show a help button (section "TERMINAL").
    std::uint32_t m_nMainFrameResource = 348;
    std::string m_strScreenKeyboard;
    bool m_bHelpButton = false;
    // Whether the user may see the trace (function 16), asked at start-up.
    bool m_bTracePermission = false;
    std::string m_strTitle;
    bool IsTerminalMode() const override { return m_bTerminalMode; }
    bool HasMainWindow() const override;
    void RefreshTitle() override;
    void SetStatusText(const char* text) override;
    void PostCommand(int command, int code) override;

    // Workstations. The current workstation text (its menu name first) and the one of the
    // start, to which the return command comes back with its script.
    std::string m_strCurrentARM;
    // The compiled help file of context help, found on its first use.
    std::string m_strHelpFilePath;
    std::string m_strFirstARM;
    std::string m_strComeBackMenu;
    std::string m_strComeBackText;
    int doARM(const char* text) override;
    std::string CurrentWorkstation() const override { return m_strCurrentARM; }
    void OnComeBack();
    // The captions of the open windows' menu items, saved as the user's desktop rows.
    void SaveDeskTop();

    // Documents opened by commands: a command whose template is not there yet (its
    // window kind is not available) tells the user so and opens nothing.
    CLaunchpadDoc* OpenNewDocument(std::int32_t command, const char* text,
                                   std::uint32_t flags, sTable* table, const char* path,
                                   int activation, bool noReuse) override;
    // The command being run from a stored menu (a window keeps it as its desktop id).
    std::uint32_t m_nCurrentMenuCommand = 0;
    // Set once the start-up has ended; an error before ends the run.
    bool m_bStartUpComplete = false;
    // Whether the start-up started the editor library, which shut-down then stops.
    bool m_bEditorsStarted = false;
    // The setup bit of a system outside the NT family; start-up clears it here.
    static constexpr std::uint32_t NotNtFamily = 0x400000;

    // The active runtime document: the one of the main frame's active child, when that is
    // visible and not the top dialog frame (another document there leaves none active);
    // without an active child the one known before.
    CLaunchpadDoc* GetActiveDocument() override;
    // The frame of the dialog on top (null: none).
    QWidget* GetDescTopDialog() const;
    // The frame of the dialog on top, which never counts as the active document's.
    void SetDescTopDialog(QWidget* frame);
    // Debug mode, as the start-up read it, and off for good once there is no main frame or
    // its link to the program that started this one is gone.
    bool IsDebugMode() override;

    // The update of stored commands in the range: 1 when enabled. `fromApplication` marks
    // a caller that is the application itself (no check marks, no status text).
    int OnUpdateRange(CCmdUI* state, bool fromApplication, std::uint32_t first,
                      std::uint32_t last);
    // Menus and toolbars taken apart: their commands leave the command map and the hot keys.
    void DestroySubMenu(QMenu* menu);
    void DestroyMenu(QMenu* menu);
    void DestroyToolBar(CToolBarTrueColor* toolbar);
    // Forgets a command: its record and its hot keys.
    void ForgetCommand(std::uint32_t id);
    // Forgets the stored commands (33039 to 35039) of the menu and its sub-menus.
    void ForgetStoredCommands(QMenu* menu);

    // The help popup "&Помощь" of the module (menu 347 without a help file, else 195),
    // appended once; nothing in terminal mode.
    void AppendHelpMenu(QMenu* menu);
    // The position of the first top-level item of exactly that text, or -1.
    static int FindMenuItemByText(QMenu* menu, const char* text);
    // Empties the module menu toolbar (1) or the custom toolbar (2) of the frame.
    static void ClearFrameToolBar(CMainFrame* frame, int which);
    // The standard pictures of six commands in the first popup of the menu.
    static void SetMenuCheckBitmaps(QMenu* menu);
    // The same pictures on the commands of a popup itself.
    static void SetCheckBitmaps(QMenu* popup);
    // The help reference of the module record: its page, its help file (a blank is none)
    // and the developer id the file is stored under.
    void SetModuleHelp(std::string page, std::string file, std::string developerId);
    const std::string& ModuleHelpPage() const { return m_strModuleHelpPage; }
    const std::string& ModuleHelpFile() const { return m_strModuleHelpFile; }
    const std::string& ModuleDeveloperId() const { return m_strModuleDeveloperId; }
    // The help type: key "HelpType" of section "ARM" (0 when absent), read once.
    int GetHelpType();
    // The scanner's data: reads one record from the pipe and queues the call of its
    // procedure with the data and the scanner's section as text literals; a record not
    // read whole, or naming anything but a procedure, is dropped with a trace line. The
    // main frame is woken so that the next idle turn runs the call.
    void OnIncomeData(int channel, int descriptor);
    // Shows help: 0 contents, 1 index, 2 search. The application's own handler shows it
    // through the main frame (CMainFrame::ShowHtmlHelp).
    void SetHelpHandler(std::function<void(int)> handler);

    // The windows' icon, on the main window and as the application's (every window
    // without an icon of its own shows it): the module's, else the program's.
    void SetNewMainIcon();
    // The module's icon (its name in the module record, an ICO picture of the pictures
    // table); null without an icon name or such a picture.
    QIcon ModuleIcon();
    // The program's own icon, the one its desktop entry shows.
    static QIcon ProgramIcon();
    std::string m_strModuleIconName;
    // Opens the top-level menu at position `count` of the window's menu bar (with `open`
    // its drop-down shows).
    static void SelectMenuItem(QWidget* window, int count, bool open);

    // The command line of a system program: the one the "PROGRAMS" section names for its
    // number, else this desktop's (2008 the file manager over the home folder, 2009 the
    // terminal, 2019 the first date settings installed); empty when there is none.
    static std::string SystemProgram(std::int32_t number);

    // The start-up from the program's arguments (the first is the program): the command
    // line, the first connection, the module, the main frame shown and the module's start
    // text run. Nonzero to enter the main loop, 0 when the run ends.
    int InitInstance(const std::vector<std::string>& arguments);
    // The same on the process's own arguments, whose secrets are blanked where they stand.
    int InitInstance(int argc, char** argv);
    // The main loop until the run ends; its exit code.
    int Run();
    // The whole run of the program: start-up, the main loop, shut-down. An exception that
    // leaves start-up is reported as the loop reports one (a line on standard error for
    // anything that is not a standard exception) and the run ends with 1, as does a
    // start-up that declines.
    int RunProgram(int argc, char** argv);
    // One idle call with the count since the last input (negative: a forced end-of-cycle
    // pass); true while it wants more calls. Count 0 runs the update pass, 1 shows an open
    // transaction, every 50th the idle texts, every 100th signals the watchdog, and the
    // cycle's end (m_idle) ends a run asked to end.
    bool OnIdle(std::int32_t count);
    // Restarts the idle count: input, a posted command or an activation came.
    void RestartIdle();
    std::int32_t IdleCount() const { return m_idleCount; }
    // The application's message filter: true when the event is consumed. Any key or click
    // while the splash picture is up closes it; once started, Alt with a letter of either
    // keyboard layout opens the top-level menu it marks, and hot keys post their commands.
    bool PreTranslateMessage(QObject* receiver, QEvent* event);
    // An exception that left the main loop, which then ends with 0: the trace dumped and
    // shown in a traced run, the error in a box captioned "Ошибка" without owner.
    void OnLoopException(const std::exception& error);
    // The application's message boxes: captioned "Внимание".
    // Support mail: with no texts the application's x_supportmail() decides first; then
    // the mail program's window.
    void SendSupportMail(const char* recipient, const char* subject, const char* text,
                         bool direct) override;
    // The built-ins' requests to the designer go to the main frame's link.
    void RequestDesignerEdit(const TEditObject& object) override;
    void RequestDesignerNew(const TDesignerNewObject& object) override;
    int DoMessageBox(const std::string& caption,
                     const std::function<int(const std::string&)>& show);
    // The splash picture while it is up (a program-wide value).
    void SetSplashWindow(QWidget* splash);
    QWidget* SplashWindow() const;
    // The watchdog thread, registered in the thread list and resumed with it.
    void StartWatchdog();
    shell::Watchdog* GetWatchdog() const { return m_watchdog.get(); }
    // Shut-down: the module's exit text runs, then the watchdog is joined, before any
    // connection goes; the main frame closes.
    int ExitInstance();
    // The login dialog for a connection that lacks its login; it can change the user, the
    // password and (without a module yet) the module. False when cancelled.
    bool RequestLogin(LoginRequest& request) override;
    // The program's folder (from /proc/self/exe), without a trailing slash.
    static std::string s_app_path;
    // Set by QUOR_EXIT_AFTER_START=1: the main loop ends at its first idle call.
    bool m_bExitAfterStart = false;

    // The windows of the window statements: documents through OpenNewDocument, their
    // frames in the main frame's document area, the main frame's own user message and
    // commands, runtime views through CRuntimeView, dialogs through their fields. Window
    // kinds that have no template yet open nothing; the chart window is not available.
    CLaunchpadDoc* FindWindowDocument(const char* name, std::int32_t kinds) override;
    CLaunchpadDoc* GetActiveWindowDocument() override;
    QWidget* DocumentWindow(CLaunchpadDoc* document) override;
    // The active document's view when it is a runtime form view (sFormView), else null.
    QWidget* GetActiveView() override;
    QWidget* GetActiveChildFrame() override;
    QWidget* GetMainWindow() override;
    CLaunchpadDoc* OpenWindow(std::int32_t command, const char* text,
                              std::uint32_t flags) override;
    sWindowState GetWindowState(const CLaunchpadDoc* document) override;
    void PostCloseWindow(CLaunchpadDoc* document) override;
    void CloseWindowDocument(CLaunchpadDoc* document) override;
    void PlaceWindowLike(CLaunchpadDoc* document, QWidget* window) override;
    void ClearWindowModal(CLaunchpadDoc* document) override;
    // The frame runs over its owner (disabled meanwhile) until the document closes; its
    // result is what EndWindowModal gave, IDCLOSE when the window was closed otherwise.
    int RunWindowModal(CLaunchpadDoc* document, QWidget* owner) override;
    // Ends a modal run with its result; the window closes.
    void EndWindowModal(CLaunchpadDoc* document, int result);
    void ActivateWindow(CLaunchpadDoc* document) override;
    sSqlManager* WindowConnection(CLaunchpadDoc* document) override;
    std::intptr_t SendUserMessage(QWidget* window, std::int32_t code,
                                  const char* argument) override;
    void PostUserMessage(QWidget* window, std::int32_t code,
                         std::optional<std::string> argument) override;
    void SendToViews(CLaunchpadDoc* document, std::int32_t code, const char* argument) override;
    void SendWindowCommand(QWidget* window, std::uint32_t command, std::intptr_t code) override;
    void LockWindowUpdate(QWidget* window, bool lock) override;
    bool SetCommandDisabled(QWidget* view, const std::string& name, bool disabled) override;
    void UpdateCommandState(QWidget* view) override;
    sDialogFields* GetDialogFields(QWidget* window) override;
    bool OpenChartWindow(const std::string& name) override;
    void ClearApplicationObjects() override;
    void SetObjectCache(bool on) override;
    // The frame in the document area that shows the document, null when none.
    CMDIChildWnd* FrameOfDocument(const CLaunchpadDoc* document) const;

private:
    // Parts of the start-up; false ends the run.
    bool StartUpFolders();
    void StartUpOdbcTrace(const CRunCommandLineInfo& info);
    bool StartUpDeferredActions();
    bool StartUpScript(const std::string& name);
    void StartUpSplash();
    // The trace written to m_TraceFile and shown, when the run keeps one (flag 0x40), asks
    // for it at its end (trace bit 0x800) and the user may see the trace.
    void DumpTraceAtEnd();
    void RegisterFrameCommands();
    void RegisterApplicationCommands();
    bool SelectMenuByLetter(std::uint16_t virtualKey);
    bool HotKey(std::uint16_t virtualKey, Qt::KeyboardModifiers modifiers);
    // A hot key's command posted to the main frame when its update enables it; true.
    bool PostHotKeyCommand(std::uint32_t command);
    // Forgets the commands from `first` to `last` of the menu and its sub-menus.
    void ForgetCommands(QMenu* menu, std::uint32_t first, std::uint32_t last);
    // The host services the libraries ask for: the progress sink over the main frame and
    // the permission library's role requests, registered once the frame exists and taken
    // away before it goes.
    void RegisterHostServices();
    void UnregisterHostServices();
    // A role request of the permission library: activation on every connection; non-zero
    // when done on all of them, 0 for a failure or another command.
    int OnPrivRole(std::uint32_t command, const TAppRole& role);

    QPointer<CMainFrame> m_mainFrame;
    // Before the frame: the frame's process link reports through it until the frame goes.
    std::unique_ptr<CErrorHandler> m_linkErrors;
    std::unique_ptr<CMainFrame> m_frame;
    // The MDI windows' template, the application's own.
    std::unique_ptr<sDocTemplate> m_mdiTemplate;
    std::unique_ptr<frame::HostProgressSink> m_progressSink;
    std::unique_ptr<QTimer> m_idleTimer;
    QPointer<QWidget> m_splash;
    std::unique_ptr<shell::SeenKeys> m_seenKeys;
    std::unique_ptr<shell::XServerKeys> m_serverKeys;
    std::unique_ptr<shell::Watchdog> m_watchdog;
    std::string m_strExitText;
    bool m_bExitDone = false;
    std::int32_t m_idleCount = 0;
    std::map<std::uint32_t, CMenuItemData> m_menuItems;
    std::set<std::string> m_disabledCommands;
    std::function<void(int)> m_helpHandler;
    int m_helpType = -1;
    QPointer<QWidget> m_topDialogFrame;
    std::unique_ptr<QObject> m_incomeData;
    std::string m_strModuleHelpPage;
    std::string m_strModuleHelpFile;
    std::string m_strModuleDeveloperId;
    // Results of modal runs ended by EndWindowModal, by document.
    std::map<const CLaunchpadDoc*, int> m_modalResults;
    // Frames whose updates a statement holds back, with the window it named.
    struct LockedWindow
    {
        QPointer<QWidget> asked;
        QPointer<QWidget> held;
    };
    std::vector<LockedWindow> m_lockedWindows;
};
