// The base of the help manager's resizable dialogs: a menu, a tool bar of 32 by 32
// pictures, accelerator keys, tips, a status bar with menu prompts, the main list's
// counters and a clock, and commands that the dialog leaves to its main list.
#pragma once
#include <quorcore/CImages.h>
#include <quorcore/CSizingDialog.h>
#include <ui/CommandRouter.h>

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CComboStatic;
class CDlgStatusBar;
class CDlgToolBar;
class CListBase;
class CRookHelpAssistant;
class QMenuBar;
struct THelpRef;

class CDlgBaseHelp : public CSizingDialog
{
public:
    // The status bar's panes: the list's counters, the prompts, the clock.
    static constexpr std::uint32_t CounterPaneId = 18400;
    static constexpr std::uint32_t PromptPaneId = 7005;
    static constexpr std::uint32_t ClockPaneId = 7009;
    // The prompt shown while nothing else is.
    static constexpr std::uint32_t IdlePromptId = 57345;
    static constexpr std::uint32_t HelpCommand = 47033;
    static constexpr std::uint32_t IconId = 7008;
    static constexpr int StatusBarHeight = 20;
    static constexpr int ClockPaneWidth = 100;

    // The dialog of template `templateId` with menu `menuId` (0: none). With a navigation
    // target, the pages its help window opens are looked for in the dialog's list
    // (FindTopic); the target may be a member of the derived dialog: it is first used
    // when the dialog starts.
    CDlgBaseHelp(std::uint32_t templateId, std::uint32_t menuId, QWidget* parent,
                 CRookHelpAssistant* navigationTarget);
    ~CDlgBaseHelp() override;

    // Runs with this library's resources current and the idle pass on.
    int DoModal() override;

    // The dialog's list: each dialog makes its list the main list and returns it.
    virtual CListBase* GetMainList() = 0;
    // Selects the row of the list that shows the page and gives its index; the base
    // selects nothing and gives -1.
    virtual int FindTopic(const THelpRef& reference);

    // The tool bar of resource `toolBarId` with the pictures of the two bitmaps (white is
    // their background), the hot ones shown under the mouse; true when it was made.
    bool CreateToolBar(std::uint32_t toolBarId, std::uint32_t normalBitmapId,
                       std::uint32_t hotBitmapId);
    // The prompt pane takes what the counters and the clock leave of `width`.
    void SizeStatusPanes(CDlgStatusBar* bar, int width);

    // Shows the part before the first line feed of this library's string `id` in the
    // prompt pane; the id shown before.
    std::uint32_t OnSetMessageString(std::uint32_t id);
    // The tip of a control or command: its string's part after the first line feed, else
    // GetToolTipText's, else the idle prompt (which the prompt pane shows as well); at most
    // 79 characters.
    std::string TipTextOf(std::uint32_t id);
    // The prompt of a menu item under the mouse: none for a separator or a popup, the
    // framework's prompt of a system command, else the command's own.
    static std::uint32_t MenuPromptId(std::uint32_t command, bool separatorOrPopup);
    // The idle pass of the modal loop: the bars' commands, at most every 500 ms the
    // dialog's controls, the status bar's place, and the prompt.
    void OnKickIdle();
    // The clock's tick: the idle prompt unless the mouse is over a control, and the time.
    void OnClockTick();

    ui::CommandRouter& Router() { return *m_router; }
    CDlgToolBar* ToolBar() const;
    CDlgStatusBar* StatusBar() const;
    QMenuBar* MenuBar() const;
    const CImages& NormalImages() const { return m_normalImages; }
    const CImages& HotImages() const { return m_hotImages; }
    std::uint32_t PromptId() const { return m_nPromptId; }
    std::uint32_t ShownPromptId() const { return m_nShownPromptId; }

protected:
    bool OnInitDialog() override;
    // The dialog's keys: accelerator table `id` of the resource chain.
    bool LoadAccelerators(std::uint32_t id);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    QPointer<CDlgToolBar> m_wndToolBar;
    QPointer<CDlgStatusBar> m_wndStatusBar;
    CListBase* m_pMainList = nullptr;
    CRookHelpAssistant* m_pNavigationTarget;
    QElapsedTimer m_lastControlUpdate;
    std::vector<ui::Accelerator> m_accelerators;
    CImages m_normalImages;
    CImages m_hotImages;
    QIcon m_icon;
    std::uint32_t m_nPromptId = 0;
    std::uint32_t m_nShownPromptId = 0;
    int m_nTimerId = 0;

private:
    void CreateMenuBar();
    void CreateStatusBar();
    // Puts the bars in their places and the panel between them.
    void PlaceBars();
    void UpdateDialogControls();
    bool IsMouseOverControl() const;

    std::uint32_t m_menuId;
    QPointer<QMenuBar> m_menuBar;
    bool m_menuOpen = false;
    // The panel's size as the template gives it, kept between the bars.
    QSize m_panelSize;
    std::unique_ptr<ui::CommandRouter> m_router;
};

// A help dialog whose main list shows one category of objects (0 base objects and modules,
// 1 substitution objects) and one link mode, chosen by menu commands and by two choice
// boxes; the help window it opened closes with it.
class CDlgChoiceHelp : public CDlgBaseHelp
{
public:
    CComboStatic* Categories() const;
    CComboStatic* Links() const;
    int Category() const { return m_category; }
    int LinkMode() const { return m_linkMode; }

protected:
    // A menu command that chooses a category or (else) a link mode.
    struct Choice
    {
        std::uint32_t command;
        bool category;
        int value;
    };

    // `listId`: the main list's control id, whose prompt shows over the list.
    CDlgChoiceHelp(std::uint32_t templateId, std::uint32_t menuId, QWidget* parent,
                   CRookHelpAssistant* navigationTarget, int listId, int category);
    ~CDlgChoiceHelp() override;

    // The commands choose their value; the menu checks the values shown.
    void WireChoices(std::initializer_list<Choice> choices);
    // The category box and the box of link modes of kind `linkKind`: choosing in them sets
    // the view. Made once, then subclassed to the template's controls; `list` is the main
    // list, over which its prompt shows.
    void ExchangeChoiceBoxes(QWidget* list, int linkKind, int categoryId, int linkId);
    void SetState(int category, int linkMode);
    // Shows the chosen category and link mode in the boxes and the list.
    virtual void ApplyView() = 0;

    void OnCancel() override;
    bool event(QEvent* event) override;

    QPointer<CComboStatic> m_categories;
    QPointer<CComboStatic> m_links;
    int m_category;
    int m_linkMode = 0;

private:
    int m_listId;
    QPointer<QWidget> m_promptList;
};
