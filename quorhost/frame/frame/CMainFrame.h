// The runtime's main window: the document area with its wallpaper, the toolbar bands (main
// toolbar, module menu toolbar, custom toolbar, animation), the status bar of seven panes,
// the frame menu built from stored menus, the dispatch of stored menu commands and the
// frame's user messages, the saved placement and the saved desktop.
#pragma once
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <quorcore/CProcessManager.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAnimateCtrl;
class CBRItem;
class CCalculatorDlg;
class CChildFrame;
class CErrorHandler;
class TDesignerNewObject;
class CLaunchpadDoc;
class CStatusBar;
class CToolBarTrueColor;
class CWallPaperWnd;
class sSqlManager;
class QMdiArea;
class QToolBar;

namespace ui {
class CommandRouter;
}

// The toolbar bands of the frame's top area, in band order; a band that starts a row
// follows a toolbar break.
struct ReBarBand
{
    QPointer<QToolBar> bar;
    bool newRow = false;
    int idealWidth = 0;
    int minChildWidth = 0;
    int minChildHeight = 0;
    bool hidden = false;
    bool maximized = false;
};

class TEditObject;

namespace shell {
struct TAppRole;
}

class CMainFrame : public QMainWindow, public CExchangeTarget
{
public:
    // The frame's user message and its codes.
    static constexpr std::uint32_t UserMessage = 0x80F0;
    enum UserCode : std::int32_t { SetUpCustomToolBar = 58, PlayAnimation = 2159,
                                   StopAnimation = 2160, BuildModuleToolBar = 2171 };
    // Context help: the base of a window's help context and the requests.
    static constexpr std::uint32_t HelpContextBase = 0x20000;
    enum HelpCommand : std::uint32_t { HelpContext = 0x1, HelpIndex = 0x3, HelpFinder = 0xB };
    // Control ids of the bars.
    static constexpr std::uint32_t MainToolBarId = 0xE800;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // A request to open a repository object in the designer, for the current module and
    // the connection's user: the designer is started when it does not run, then asked to
    // open the object and brought to the front. An empty name is said to the user.
    void OnEditObjDesigner(const TEditObject& object);
    // A request to make a new object in the designer; 0.
    std::intptr_t OnDesignerNewObject(const TDesignerNewObject* object);
    // The help manager for the item's object, over the main connection; false without an
    // item or when it cannot be shown.
    bool CallHelpManager(const CBRItem* item);
    std::intptr_t OnHelpManager(const CBRItem* item);
    // The application role: mode 0 creates it on the server, 1 puts it on every
    // connection; 1 on success.
    std::intptr_t OnPrivRole(int mode, const shell::TAppRole& role);
    // 1 when the user may use the permission function (a refusal says so), else 0.
    std::intptr_t OnGetPermissions(std::uint32_t function);
    // The designer linked to this run: started from here, or the one that started it.
    bool IsDesignerStarted();
    // Brings a linked designer forward; else starts QuorStudio beside this program for the
    // main connection's source and user, the password handed over the link's private
    // channel. False when the user may not use the designer or it could not be started.
    bool StartDesigner();
    // The designer button: the workstation's menu object, or its settings with choice 1.
    void OnButtonDesigner();
    // Mail to the application's developers: their address, the letter of the mail
    // procedure or their template with the versions filled in, in the mail program's window.
    void OnSendMailToDevelopers();
    // Whether the developers have a mail address.
    bool HasDevelopersMail();
    // The developers' page, written to the user's temporary folder and shown in the web
    // browser: 1; 0 without a page (said), when it cannot be written or no browser starts.
    int OnPageAbout();
    // The custom toolbar of the frame (null) or of a child window rebuilt from the saved
    // desktop's kind-1 rows and the menu shown: its band goes when no button is left.
    void SetUpCustomToolBarOf(CChildFrame* child);
    // The customisation dialog over the menu shown; OK replaces the kind-1 rows and
    // rebuilds the active window's custom toolbar, or the frame's.
    void OnCustomizeToolBar();
    // The wallpaper's picture file of a name: quotes and outer blanks gone, "\" read as
    // "/", the name kept as written; a bare name is in the program folder. Empty for a
    // web address and for an extension that is no wallpaper format or that no image
    // reader here knows.
    static std::string WallPaperFile(const std::string& name);
    // The wallpaper of the command line's name, else of "WALLPAPER" in section "ARM".
    void SetUpWallPaper();
    // The built-ins' support mail, which the application's procedure allows; 1.
    std::intptr_t OnSupportMail();
    // The window list over the frame: a window brought to the front or the chosen ones
    // closed.
    void OnSelectWindow();
    // Whether the window commands (next window, close all, the window list) apply: the
    // active window, enabled again, is visible and runs no modal loop of its own.
    bool WindowCommandsApply();
    // The colour set-up of the program (command 3802), which the browsers give: it runs
    // over the frame, preselecting the colour entry of the active browser's focused row.
    using ColourSetup = std::function<void(CMainFrame&)>;
    static void SetColourSetup(ColourSetup setup);
    void OnColourSetup();
    // Whether a print preview is shown in the frame; the answer to 0x496, which the
    // plug-in pages ask before they translate a key.
    bool IsPreviewMode() const;
    std::intptr_t OnPreviewQuery() const { return IsPreviewMode() ? 1 : 0; }
    // The tip of a toolbar button of the command: its prompt, else its string cleaned,
    // cut to 78 characters as the narrow request takes it.
    static std::string ToolTipText(std::uint32_t id);
    // The message pane's neighbours: the position pane (disabled, "Ln 0 Col 0") and the
    // overtype pane (disabled), updated in the idle pass.
    void UpdateStatusPanes();
    // What the designer sends over the link: its SQL, scripts and questions run on the main
    // connection; the reply record, or null.
    std::unique_ptr<TData> OnExternalCommand(const COPYDATASTRUCT& data);
    std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) override;
    std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) override;

    // Makes the bars as the application's state says (terminal mode, connection details,
    // debug run, the animation bit); false when a bar could not be made.
    bool OnCreate();

    // The frame menu, which stored menus are built into, and the menu bar showing it.
    QMenu* GetMenu() const { return m_menu; }
    // Replaces the frame menu by the menu of the application's main frame resource (348,
    // 128 in a trace run, 396 in terminal mode).
    void LoadDefaultMenu();
    // Shows the menu shown before (the frame menu when none) in the menu bar again after
    // it changed.
    void DrawMenuBar();
    // Shows a window's menu in the menu bar; null: the frame menu.
    void ShowWindowMenu(QMenu* menu);
    QMenu* ShownMenu() const { return m_shownMenu ? m_shownMenu.data() : m_menu; }
    // Whether the frame has a menu with items.
    bool IsMenuValid() const;
    void CreateDesignerMenu();
    QMenu* ModuleMenu() const { return m_moduleMenu; }

    ui::CommandRouter& Router() { return *m_router; }
    QMdiArea* GetDesktopWnd() const { return m_mdiArea; }
    CStatusBar* StatusBar() const { return m_wndStatusBar; }
    CToolBarTrueColor* MainToolBar() const { return m_wndToolBar; }
    CToolBarTrueColor* MenuToolBar() const { return m_wndMenuToolBar; }
    CToolBarTrueColor* CustomToolBar() const { return m_wndCustomToolBar; }
    CAnimateCtrl* Animation() const { return m_wndAnimate; }
    std::vector<ReBarBand>& Bands() { return m_bands; }
    // The band of a toolbar, -1 when none.
    int FindBand(const QToolBar* toolbar) const;
    // The wallpaper painting on the document area's viewport; the frame owns it.
    void SetWallPaper(std::unique_ptr<CWallPaperWnd> wallPaper);

    // A toolbar's bitmaps as given: 0 hot is the normal one, 0 disabled or extra the hot.
    static void ToolBarBitmapDefaults(std::uint32_t normal, std::uint32_t& hot,
                                      std::uint32_t& disabled, std::uint32_t& extra);
    // One true-colour toolbar from the bitmaps (0 hot: the normal one; 0 disabled or
    // extra: the hot one), added to the bands; false in terminal mode or on failure.
    bool CreateMyToolBar(CToolBarTrueColor*& toolbar, std::uint32_t toolbarId,
                         std::uint32_t normal, std::uint32_t hot, std::uint32_t disabled,
                         std::uint32_t extra);
    // Rebuilds the toolbar from the commands of the stored menus of a menu text.
    void CreateMenuToolBar(CToolBarTrueColor*& toolbar, const char* text, int mode);
    // Sizes the bands from `first` (clamped to the last) by the toolbar's first button and
    // button count, then maximises bands 1 to the last.
    static void ReBarMaximizeBand(std::vector<ReBarBand>& bands, const QToolBar* toolbar,
                                  int first);

    // Connection details are shown (in-memory trace or trace bit 0x1).
    static bool ShowConnectionDetails();
    void OnUpdateFrameTitle();
    // The saved placement of "WindowPos" applied (all ten values), else the show command.
    void RestorePos(int showCommand);
    void SavePos();
    // The prompt of a command: the application's text, the menu's, the command map's.
    static bool GetMessageStringFromMenu(std::uint32_t id, std::string& text, QMenu* menu);
    // The prompt of a command, shown in the message pane; empty for command 0.
    std::string GetMessageString(std::uint32_t id);
    // Runs, as a menu runs it, the command of the toolbar's first button whose prompt (with
    // the frame menu) is the text exactly, letter case included; false without a toolbar
    // or a button of that prompt.
    bool InvokeToolbarCommand(CToolBarTrueColor* toolbar, const std::string& text);

    // The user's desktop rows of kind 0 (windows at exit) and 1 (custom toolbar): mode 0
    // reads into `list`, 1 deletes, 2 inserts `text`.
    static bool ReadSavedDeskTop(short mode, int kind, const std::string& text,
                                 std::vector<std::string>* list);
    // The stored menu shown in the frame menu (set by child frames).
    static std::string m_strCurMenuName;

    // A command: from a menu (`source` null), a toolbar of the frame or of a child, or
    // posted with its text (`text` not null). Nonzero when handled.
    enum class Source { Menu, ModuleToolBar, CustomToolBar, ChildCustomToolBar, Posted,
                        OtherControl };
    int OnCommand(std::uint32_t id, Source source, const char* text = nullptr,
                  std::intptr_t argument = 0);
    // The system programs of the command kind and of the user message.
    enum SystemProgramNumber : std::int32_t { DateSettingsProgram = 2019,
                                              CalculatorProgram = 2021 };
    // Starts the system program of the number (the settings', else this desktop's); the
    // calculator without one is the kit's own, a date settings program missing is said.
    int OnFrameCommand(std::int32_t number, std::intptr_t argument);
    // The kit's desk calculator beside the frame, brought forward when it is open.
    void OpenCalculator();
    int OnFrameReport(std::int32_t number, std::intptr_t argument);
    int OnFrameScript(const char* name, std::intptr_t argument, std::int32_t kind);
    // The procedure linked to a window (33037) over its document: the active view stores
    // its edits first (a refusal clears `goAhead` and nothing runs); the text runs with the
    // current record substituted, and the code it leaves goes to the document's views.
    void RunLinkedProcedure(CLaunchpadDoc& document, const std::string& procedure,
                            sSqlManager& connection, int& goAhead);
    // The user message 0x80F0.
    std::intptr_t OnUserMsg(std::int32_t code, std::intptr_t argument);
    // A message posted: handled once the event loop is back.
    void PostUserMsg(std::int32_t code, std::intptr_t argument);
    // Runs a stored menu's start text as the frame runs a posted procedure command.
    int RunStartText(const std::string& text, bool linked);
    // Help on the pane (0 contents, 1 index, 2 search): the active runtime window's own
    // help, else, or when that fails and the user agrees, the module's. Nothing while
    // Shift is held.
    void ShowHtmlHelp(int pane);
    // The frame's help message (0x41B): help on the pane; 0.
    std::intptr_t OnHelpMessage(int pane);
    // The help request of the keyboard (F1): the active window's context help when it has
    // a help id, else the help message with pane 0; true.
    bool OnHelpInfo();
    // Context help: with compiled help (help type above 0) the help file's topic
    // (data - 0x20000, HELP_CONTEXT), index, search or contents; otherwise the help
    // window for the page of id data - 0x20000, or the stored browser "pr_staffHelpTree"
    // for data 0 or 0x20000.
    void WinHelp(std::uint32_t data, std::uint32_t command);
    // The help context of the active window: 0x20000 plus its help id.
    std::uint32_t ActiveHelpContext() const;
    // The link to the designer that started this run, which the frame owns; null when none.
    void SetProcessLink(std::unique_ptr<CProcessManager> link);
    CProcessManager* ProcessLink() const { return m_pProcessManager.get(); }
    bool m_bAnimationPlays = false;
    // The interpreter's code of the last procedure run.
    int m_nLastScriptCode = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The frame's toolbars ask it for their buttons' tips.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowMenuOnBar(QMenu* menu);
    void RegisterDesignerCommands();
    void RegisterToolCommands();
    void RegisterWindowCommands();
    void RemoveBand(QToolBar* toolbar);
    // A close while a batch job shows its progress is refused with a word to the user.
    void RefuseCloseDuringBatch(QCloseEvent& event, bool& refused);
    // The drop-down of the main toolbar's designer button (menu 346) and its two choices.
    void AddDesignerDropDown(CToolBarTrueColor& bar, int firstImage);
    void SetDesignerChoice(int choice);

    std::unique_ptr<ui::CommandRouter> m_router;
    QMdiArea* m_mdiArea = nullptr;
    std::unique_ptr<CWallPaperWnd> m_pWallPaper;
    CStatusBar* m_wndStatusBar = nullptr;
    CToolBarTrueColor* m_wndToolBar = nullptr;
    CToolBarTrueColor* m_wndMenuToolBar = nullptr;
    CToolBarTrueColor* m_wndCustomToolBar = nullptr;
    CAnimateCtrl* m_wndAnimate = nullptr;
    std::vector<ReBarBand> m_bands;
    QMenu* m_menu = nullptr;
    QPointer<QMenu> m_moduleMenu;
    QPointer<QMenu> m_shownMenu;
    std::unique_ptr<CErrorHandler> m_linkErrors;
    std::unique_ptr<CProcessManager> m_pProcessManager;
    QPointer<CCalculatorDlg> m_calculator;
};
