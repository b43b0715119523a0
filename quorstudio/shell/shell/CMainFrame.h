// The designer's main window: the workbook of object editors (tabbed MDI children), the
// menu bar that follows the active child, nine toolbars, the status bar, the docking bars
// of the object manager, the substitution manager and the output window, and the answers
// to the requests of the designer's libraries.
#pragma once
#include "shell/IDesignerFrame.h"

#include <admin/IDesignerWindow.h>
#include <dropline/IDesignerWindow.h>
#include <quorwidgets/IDesignerWindow.h>
#include <shelfwork/IDesignerWindow.h>
#include <tabulator/IDesignerWindow.h>

#include <quillset/CFormEditorController.h>
#include <quorcore/CProcessManager.h>

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCustomizeSheet;
class CDlgProgress;
class CStatusBar;
class COutputWnd;
class CProjectNavigateWnd;
class CRookDesignerApp;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace ui {
class CommandRouter;
class ProgressSink;
}

namespace quorstudio {
class ObjectLocator;
class RuntimeLink;
}

class CMainFrame : public QMainWindow,
                   public quorstudio::IDesignerFrame,
                   public shelfwork::IDesignerWindow,
                   public quorwidgets::IDesignerWindow,
                   public dropline::IDesignerWindow,
                   public tabulator::IDesignerWindow,
                   public admin::IDesignerWindow,
                   public IFormToolBarsHost,
                   public CExchangeTarget
{
public:
    // Toolbars and bars by their ids.
    enum : std::uint32_t {
        FileBar = 59392,
        EditBar = 59396,
        ViewBar = 59398,
        DesignBar = 59399,
        CodeEditorBar = 59397,
        ListEditorBar = 59404,
        MenuEditorBar = 59405,
        LayoutBar = 59400,
        ControlsBar = 59401,
        NavigatorDock = 59402,
        OutputDock = 59403,
        SubstituteDock = 59408,
        StatusBar = 59393,
    };
    // The status bar's panes that the windows fill.
    enum : std::uint32_t { PositionPane = 18400, SizePane = 18402 };
    // The object context of the whole program.
    enum Context : int { BaseObjects = 0, SubstituteObjects = 1, RuntimeContext = 2 };
    // The menu of the frame without a child, and of the object editors.
    static constexpr std::uint32_t FrameMenu = 1007;
    static constexpr std::uint32_t EditorMenu = 1008;
    // The dynamic property of an MDI child that names its menu resource.
    static constexpr const char* MenuProperty = "quorMenuResource";
    // The dialog canvas's menu: the form editors' bars ("Layout", "Элементы диалога") are
    // shown while the active child shows it.
    static constexpr std::uint32_t DialogCanvasMenu = 1111;
    // The File menu's recent files: the first one's command, the rest follow it.
    static constexpr std::uint32_t FirstRecentFileCommand = 57616;
    // The workbook mode: the children as tabs, or as windows of their own.
    static constexpr std::uint32_t WorkbookModeCommand = 41018;

    explicit CMainFrame(CRookDesignerApp& app);
    ~CMainFrame() override;

    // The window's bars, menus and docks; false when one of them cannot be made.
    bool Create();
    void AppendTitle(const std::string& suffix);
    // The process link to the runtime program, owned by the frame from now on.
    void SetProcessLink(std::unique_ptr<CProcessManager> link);
    CProcessManager* ProcessLink() const { return m_processLink.get(); }
    // The runtime program's start, commands and requests; opening and locating objects.
    quorstudio::RuntimeLink* Runtime() const { return m_runtime.get(); }
    quorstudio::ObjectLocator* Locator() const { return m_locator.get(); }
    // The navigator's and the output window's list settings from the profile.
    void LoadListSettings();
    void SaveListSettings();
    // Runs the command through the frame's routing, as a menu would.
    bool PostCommand(std::uint32_t id);

    ui::CommandRouter& Router() { return *m_router; }
    QMdiArea* DocumentArea() const { return m_mdi; }
    COutputWnd* Output() const { return m_output; }
    CProjectNavigateWnd* Navigator() const { return m_navigator; }
    QDockWidget* Dock(std::uint32_t id) const;
    QToolBar* ToolBar(std::uint32_t id) const;
    const std::vector<std::uint32_t>& HiddenToolBars() const { return m_hiddenToolBars; }
    // The menu resource shown now.
    std::uint32_t CurrentMenu() const { return m_currentMenu; }
    // Rebuilds the menu bar from the active child's menu (the frame's without a child).
    void UpdateMenu();
    bool IsWorkbookMode() const;
    void SetWorkbookMode(bool workbook);
    // A child's tab: the name of its object for an object editor, else the child's title.
    QString TabLabel(QMdiSubWindow& child) const;
    // Adds a user toolbar with the name, docked at the top.
    QToolBar* AddUserToolBar(const QString& name);
    // A button of the command on a user toolbar; false for another bar or a command there.
    bool AddUserToolBarCommand(QToolBar* bar, std::uint32_t command);
    const std::vector<QToolBar*>& UserToolBars() const { return m_userToolBars; }
    // The customize sheet while it is open (command 1034), else null.
    CCustomizeSheet* CustomizeSheet() const;

    static int CurrentContext() { return s_context; }
    void SetContext(int context);
    // The help file's page: contents (0), index (1) or search (2). 0.
    int ShowHelpFile(int what);
    // Progress of the frame's dialog: 1 start, 2 step, 3 end, 4 ask whether stopped.
    int Progress(int action, const char* caption, int lower, int upper, bool ownThread);

    // quorstudio::IDesignerFrame
    void WriteOutput(const std::string& text, bool clear) override;
    void ResetNavigator(bool modules, bool page) override;
    void ResetTemplates() override;
    std::string CurrentModule() override;
    void ShowEditorToolbars(bool show) override;
    // IFormToolBarsHost: a form editor's view became the active one, or stopped being it.
    void OnShowFormToolBars(bool show) override;
    CStatusBar* StatusBarPanes() const { return m_statusBar; }

    // shelfwork::IDesignerWindow and quorwidgets::IDesignerWindow
    int ChooseObjects(QWidget* owner, TObjectBrowser& request) override;
    // admin::IDesignerWindow (ShowObject as the object management's)
    bool ChooseObjects(QWidget* owner, TObjectArray& objects) override;
    void ShowObjectOfKind(const TObject& object) override;
    void RefreshObjectManager() override;
    void RefreshSubstitutionManager(bool keepSelection) override;
    void ShowFullScreen(QWidget* view) override;
    void SetFrameIcon(QWidget* frame, const QIcon& icon) override;
    int OpenEditor(int message, unsigned flags, const TESObject& key) override;
    void ShowSectionInActiveEditor(int section) override;
    bool ObjectExists(const TObject& object) override;
    // shelfwork::IDesignerWindow and dropline::IDesignerWindow
    bool OpenObject(const TObject& object) override;
    bool OpenTemplate(const TObject& object) override;
    void CompileZProcedures(const std::vector<TObjectSubst>& objects) override;
    int ShowObject(unsigned flags, const shelfwork::TOpenObjectParams& params) override;
    void RefreshNavigators(bool moduleTree, bool objectPage) override;
    void RefreshTemplates(bool moduleTree, bool objectPage) override;
    void OpenSubstituteObject(const TESObject& object) override;
    void RefreshSubstitutionManager() override;
    void ShowObjectBackup(const TObjectBkp& copy) override;
    void ShowSubstituteBackup(const TESObjectBkp& copy) override;
    void ShowExtSegmentBackup(const TESObjectBkp& copy) override;
    void OpenHelpManager(const std::vector<TESObject>& objects) override;
    void ShowObjectGraphs(const TObjectArray& objects) override;
    void GetApplicationSelection(std::string& text, bool& pseudoEntry) override;
    std::string NewObjectDeveloperId() override;
    bool NewObjectsUnprotected() override;
    // quorwidgets::IDesignerWindow
    int AskRuntime(int request, const std::string& text, std::string& answer,
                   std::vector<std::string>* columns) override;
    int DescribeDatabaseObject(const std::string& text, std::vector<std::string>* columns,
                               std::string* answer, bool fieldList) override;
    void EditObject(const TObject& object) override;
    // dropline::IDesignerWindow
    int ChooseObjectOfKind(QWidget* owner, TObject& object) override;
    int ChoosePicture(QWidget* owner, const std::string& developerId, const std::string& current,
                      std::string& chosen) override;
    int ChooseReport(QWidget* owner, const std::string& current, std::string& chosen) override;
    // tabulator::IDesignerWindow
    int ChooseObjectOfKind(QWidget* owner, int kind, std::string& name) override;
    int ChooseObjectName(int kind, std::string& name) override;
    void EditObjectNamed(int kind, const std::string& name) override;

    // CExchangeTarget: the runtime program's requests.
    std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) override;
    std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ProgressSink;

    void CreateToolBars();
    QToolBar* DefineToolBar(std::uint32_t id, const char* title,
                            const std::vector<std::uint32_t>& buttons, Qt::ToolBarArea area,
                            bool visible);
    QToolBar* DefineResourceToolBar(std::uint32_t id, const char* title, std::uint32_t resource,
                                    Qt::ToolBarArea area);
    void CreateStatusBar();
    void CreateDocks();
    void RegisterCommands();
    // The keys of the menu's accelerator table and the frame's, on the frame's commands.
    void InstallKeys(std::uint32_t menu);
    void ToggleDock(std::uint32_t id);
    // The recent files' items after the first one's in the File menu; the update pass
    // names and shows them.
    void AddRecentFileItems(QMenu& popup);
    void RegisterRecentFileCommands();
    void OpenRecentFile(std::size_t index);
    // The tabs' labels, once the area has named them after the children's titles.
    void LabelTabsLater();
    void LabelTabs();
    void ShowContextMenu();
    void ActivateChild(bool next);
    void CloseActive();
    void CloseAll();
    void SearchObjects();
    void Customize();
    // Command 1128: every Z procedure compiled again, the output cleared first.
    void CompileAllZ();

    CRookDesignerApp& m_app;
    std::unique_ptr<ui::CommandRouter> m_router;
    QMdiArea* m_mdi = nullptr;
    std::map<std::uint32_t, QToolBar*> m_toolBars;
    std::map<std::uint32_t, QDockWidget*> m_docks;
    std::vector<std::uint32_t> m_hiddenToolBars;
    std::vector<QToolBar*> m_userToolBars;
    QToolButton* m_contextButton = nullptr;
    CStatusBar* m_statusBar = nullptr;
    CProjectNavigateWnd* m_navigator = nullptr;
    COutputWnd* m_output = nullptr;
    std::unique_ptr<CProcessManager> m_processLink;
    std::unique_ptr<quorstudio::RuntimeLink> m_runtime;
    std::unique_ptr<quorstudio::ObjectLocator> m_locator;
    std::unique_ptr<CDlgProgress> m_progress;
    std::unique_ptr<ProgressSink> m_progressSink;
    QString m_baseTitle;
    std::uint32_t m_currentMenu = 0;
    QPointer<CCustomizeSheet> m_customize;
    bool m_labellingTabs = false;
    QString m_recentFilePlaceholder;

    static int s_context;
};
