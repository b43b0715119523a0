// The help dialogs' base on a dialog of its own over the files template: bars, panes,
// counters, the clock, prompts, tips, keys, command routing and navigation reports.
#include <quorguide/CDlgBaseHelp.h>
#include <quorguide/CListFilesChm.h>

#include "HelpDialogFixture.h"

#include <quillset/CDialogToolBar.h>
#include <quorcore/CPanel.h>

#include <testing/ModalDriver.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace {

using quorguidetest::Developer;
using quorguidetest::HelpDialogTest;

// A dialog of the base over the files template: its list, the files' menu, keys and tool
// bar; it records the commands it handles and the pages it is asked to find.
class ProbeDialog : public CDlgBaseHelp
{
public:
    // `target` is the assistant whose navigation reports the base follows. Tests that do not look
    // at navigation pass null, so the base has to work without one.
    ProbeDialog(CDatabase* database, CErrorHandler* errors, CRookHelpAssistant* target)
        : CDlgBaseHelp(7020, 7050, nullptr, target), m_database(database), m_errors(errors)
    {
        LoadAccelerators(7051);
        // Only these two of the files' commands get a handler. Others on the same menu, such as
        // 32895, have none and so show disabled, which the menu test relies on. The id is captured
        // by value because the handlers run long after the loop has ended.
        for (const std::uint32_t id : {32890u, 32893u})
            Router().OnCommand(id, [this, id] { commands.push_back(id); });
        // The flag is read on each update pass, not once here, so a test can flip it while the
        // dialog is running.
        Router().OnUpdate(7056, [this](CCmdUI& state) { state.Enable(listEnabled); });
    }
    CListBase* GetMainList() override { return m_list; }
    int FindTopic(const THelpRef& reference) override
    {
        // File name and link are joined into one text so that a test can compare a whole series of
        // reports with a plain vector; the base's own answer is still what the caller gets.
        found.push_back(reference.m_strFileName + "|" + reference.m_strLink);
        return CDlgBaseHelp::FindTopic(reference);
    }
    CListFilesChm* List() const { return m_list; }

    std::vector<std::uint32_t> commands;
    std::vector<std::string> found;
    // Read in OnInitDialog, so it has to be set before DoModal; changing it in a running dialog
    // has no effect.
    bool singleSelection = false;
    bool listEnabled = true;
    // When false, m_list stays null and GetMainList answers null for the whole run. It too must be
    // set before DoModal.
    bool makeList = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The list is made only when data goes to the controls, and only the first time: a second
        // DoModal on the same probe finds m_list set and attaches the same list to the new run's
        // item. The dialog is its Qt parent and deletes it, so m_list is a plain pointer that owns
        // nothing.
        if (!pDX->m_bSaveAndValidate && makeList) {
            if (!m_list)
                m_list = new CListFilesChm(m_database, m_errors, this);
            ui::SubclassDlgItem(*m_list, *this, 7056);
        }
    }
    // Near links on two sides and far links on the other two make the list stretch with its panel;
    // the resize test counts on this when it expects an unchanged gap between list and status bar.
    void InitPanel() override
    {
        if (m_list)
            static_cast<CPanel*>(m_pRoot.get())
                ->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
    }
    bool OnInitDialog() override
    {
        // The base goes first because the list comes into being in DoDataExchange, which has to
        // have run before m_list is used. When no list was made, the false returned here is also
        // what keeps the unguarded uses below from reaching a null pointer.
        if (!CDlgBaseHelp::OnInitDialog())
            return false;
        m_list->SetSingleSelection(singleSelection);
        m_list->InitImageList();
        m_list->Init();
        m_list->ResetData(false, 0);
        CreateToolBar(7040, 7060, 7059);
        return true;
    }
    // For other ids the text is left as it came, which lets the tips test see what the base falls
    // back to when neither the strings nor the dialog have a tip.
    void GetToolTipText(std::uint32_t id, std::string& text) override
    {
        if (id == 7005)
            text = "tip of the dialog";
    }

private:
    CDatabase* m_database;
    CErrorHandler* m_errors;
    CListFilesChm* m_list = nullptr;
};

// Runs the probe once: `check` gets it live, then Cancel ends it; DoModal's result.
int RunProbe(ProbeDialog& probe, const std::function<void(ProbeDialog&)>& check)
{
    // The handler has to be registered before DoModal, which does not return until the dialog
    // ends. Cancel is sent outside `check`: an ASSERT that fails in there returns from that lambda
    // only, so the dialog is still closed and the test does not hang.
    testsupport::ModalDriver driver;
    driver.HandleDialog<ProbeDialog>([&](ProbeDialog& dialog) {
        check(dialog);
        dialog.SendCommand(IDCANCEL);
    });
    return probe.DoModal();
}

// Pane 0 holds the counters, 1 the prompt and 2 the clock. The dialog must have its status bar, so
// this is not for a probe run without a list.
std::string PaneText(CDlgBaseHelp& dialog, int pane)
{
    return dialog.StatusBar()->GetPaneText(pane);
}

TEST_F(HelpDialogTest, BarsPanesAndPictures)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ProbeDialog probe(&m_db, &m_errors, &assistant);
    testsupport::ModalDriver driver;
    driver.HandleDialog<ProbeDialog>([](ProbeDialog& dialog) {
        EXPECT_FALSE(dialog.windowIcon().isNull());
        CDlgStatusBar* status = dialog.StatusBar();
        ASSERT_TRUE(status);
        ASSERT_EQ(status->GetCount(), 3);
        EXPECT_EQ(status->GetItemID(0), 18400u);
        EXPECT_EQ(status->GetItemID(1), 7005u);
        EXPECT_EQ(status->GetItemID(2), 7009u);
        EXPECT_EQ(PaneText(dialog, 1), "Утилита настройки подсистемы помощи приложений, "
                                       "разработанных на платформе QuorServer");
        // Until the clock's first tick its pane shows a blank.
        EXPECT_EQ(PaneText(dialog, 2), " ");
        EXPECT_EQ(ui::DialogItem(dialog, 0xE801), status);

        CDlgToolBar* tools = dialog.ToolBar();
        ASSERT_TRUE(tools);
        EXPECT_EQ(tools->GetDlgCtrlID(), 0xE800u);
        // The commands in bar order, with 0 standing for the separator. Of the 14 entries the
        // separator alone has no picture, which gives the 13 images expected in each image list
        // below.
        const std::vector<std::uint32_t> buttons = {57636, 46004, 46010, 46028, 47033, 2, 0,
                                                    32890, 32895, 32892, 32893, 32897, 32896,
                                                    32894};
        ASSERT_EQ(tools->GetButtonCount(), static_cast<int>(buttons.size()));
        for (int i = 0; i < tools->GetButtonCount(); ++i)
            EXPECT_EQ(tools->GetButtonId(i), buttons[static_cast<std::size_t>(i)]);
        EXPECT_EQ(tools->ImageSize(), QSize(32, 32));
        ASSERT_EQ(dialog.NormalImages().GetImageCount(), 13);
        ASSERT_EQ(dialog.HotImages().GetImageCount(), 13);
        EXPECT_EQ(dialog.NormalImages().GetImage(0).size(), QSize(32, 32));
        // The hot picture is the one shown under the mouse, and differs from the normal one.
        const QIcon icon = tools->GetButtonAction(0)->icon();
        EXPECT_NE(icon.pixmap(32, 32, QIcon::Active).toImage(),
                  icon.pixmap(32, 32, QIcon::Normal).toImage());
        // White is the pictures' background.
        EXPECT_EQ(dialog.NormalImages().GetImage(0).toImage().pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(tools->TipText(46010), "Обновить");

        ASSERT_TRUE(dialog.MenuBar());
        const QList<QAction*> popups = dialog.MenuBar()->actions();
        ASSERT_EQ(popups.size(), 2);
        EXPECT_EQ(popups[0]->text(), QStringLiteral("Управление файлами"));
        EXPECT_EQ(popups[1]->text(), QStringLiteral("Управление справочником"));

        // Menu, tool bar, the list and the status bar one below the other.
        const QRect list = dialog.List()->geometry();
        EXPECT_GE(tools->geometry().top(), dialog.MenuBar()->geometry().bottom());
        EXPECT_GT(list.top(), tools->geometry().bottom());
        EXPECT_LT(list.bottom(), status->geometry().top());
        EXPECT_GE(list.height(), 100);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(probe.DoModal(), IDCANCEL);

    // Run again, the dialog is made the same.
    const QSize first = probe.size();
    // Taken after the first run has ended, while the probe itself still exists, so these are the
    // final measures of that run for the second one to match.
    const QRect firstList = probe.List()->geometry();
    driver.HandleDialog<ProbeDialog>([&](ProbeDialog& dialog) {
        EXPECT_EQ(dialog.size(), first);
        EXPECT_EQ(dialog.List()->geometry(), firstList);
        // Counting the children catches bars made a second time on top of the first run's, which
        // might cover each other exactly and leave the geometry unchanged.
        EXPECT_EQ(dialog.findChildren<CDlgStatusBar*>().size(), 1);
        EXPECT_EQ(dialog.findChildren<CDlgToolBar*>().size(), 1);
        EXPECT_EQ(dialog.findChildren<QMenuBar*>().size(), 1);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(probe.DoModal(), IDCANCEL);
}

TEST_F(HelpDialogTest, CountersFollowTheListsSelection)
{
    StoreFiles({"a.chm", "b.chm", "c.chm", "d.chm", "e.chm"});
    struct Case
    {
        bool single;
        std::vector<int> selected;
        // Zero-based row of the current item, -1 for none.
        int focused;
        std::string counters;
    };
    // The parts are the row count, the current row counted from 1 (0 for none) and, only where
    // several rows may be selected, the number selected. With rows 1 and 3 selected and row 2
    // current, the first case gives 5, then 2 + 1 = 3, then 2.
    const std::vector<Case> cases = {
        {false, {1, 3}, 2, "5 : 3 : 2"},
        {true, {2}, 2, "5 : 3"},
        {false, {}, -1, "5 : 0 : 0"},
        {true, {}, -1, "5 : 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counters);
        ProbeDialog probe(&m_db, &m_errors, nullptr);
        probe.singleSelection = c.single;
        RunProbe(probe, [&](ProbeDialog& dialog) {
            CListFilesChm* list = dialog.List();
            ASSERT_EQ(list->GetItemCount(), 5);
            // Clears the current row as well as the selection, so the cases with -1 really start
            // from no current row.
            list->selectionModel()->clear();
            for (int row : c.selected)
                list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            // NoUpdate moves the current row without touching the selection; that is how row 2 can
            // be current while only rows 1 and 3 are selected.
            if (c.focused >= 0)
                list->selectionModel()->setCurrentIndex(list->model()->index(c.focused, 0),
                                                        QItemSelectionModel::NoUpdate);
            dialog.OnKickIdle();
            EXPECT_EQ(PaneText(dialog, 0), c.counters);
        });
    }
}

TEST_F(HelpDialogTest, ResizingKeepsTheStatusBarBelowAndTheClockPane)
{
    ProbeDialog probe(&m_db, &m_errors, nullptr);
    RunProbe(probe, [](ProbeDialog& dialog) {
        const QSize opened = dialog.size();
        const int listMargin = dialog.StatusBar()->geometry().top()
                               - dialog.List()->geometry().bottom();
        // Both directions, then width alone, then height alone. Each step is added to the opening
        // size, not to the step before.
        for (const QSize grow : {QSize(200, 150), QSize(37, 0), QSize(0, 91)}) {
            SCOPED_TRACE(grow.width() * 1000 + grow.height());
            dialog.resize(opened + grow);
            // Lets the pending resize and layout events run before anything is measured.
            QTest::qWait(0);
            CDlgStatusBar* status = dialog.StatusBar();
            EXPECT_EQ(status->geometry(),
                      QRect(0, dialog.height() - 20, dialog.width(), 20));
            // The clock pane keeps its 100 pixels and the counters pane its own width; the prompt
            // pane takes up the rest.
            EXPECT_EQ(status->Pane(2)->width(), 100);
            EXPECT_EQ(status->Pane(1)->width(),
                      dialog.width() - status->Pane(0)->width() - 100);
            EXPECT_EQ(dialog.ToolBar()->width(), dialog.width());
            EXPECT_EQ(status->geometry().top() - dialog.List()->geometry().bottom(),
                      listMargin);
        }
        // It never gets smaller than it opened.
        dialog.resize(opened - QSize(50, 50));
        QTest::qWait(0);
        EXPECT_GE(dialog.width(), opened.width());
        EXPECT_GE(dialog.height(), opened.height());
    });
}

TEST_F(HelpDialogTest, TheClockTicksEverySecond)
{
    ProbeDialog probe(&m_db, &m_errors, nullptr);
    RunProbe(probe, [](ProbeDialog& dialog) {
        ASSERT_EQ(PaneText(dialog, 2), " ");
        // Puts up a prompt other than the idle one, so that its return after the tick can be seen.
        dialog.OnSetMessageString(32890);
        // Long enough for one tick of the one-second clock, with some slack.
        QTest::qWait(1300);
        const QString clock = ui::ToQString(PaneText(dialog, 2));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d : \\d\\d : \\d\\d$"))
                        .match(clock)
                        .hasMatch())
            << clock.toStdString();
        // The mouse is over no control of the dialog: the idle prompt is back.
        EXPECT_EQ(PaneText(dialog, 1), "Утилита настройки подсистемы помощи");
        EXPECT_EQ(dialog.ShownPromptId(), 57345u);
    });
}

TEST_F(HelpDialogTest, TipsComeFromTheStringsTheDialogOrTheIdlePrompt)
{
    ProbeDialog probe(&m_db, &m_errors, nullptr);
    RunProbe(probe, [](ProbeDialog& dialog) {
        struct Case
        {
            std::uint32_t id;
            std::string tip;
            std::string prompt;   // the prompt pane afterwards
        };
        const std::string before = PaneText(dialog, 1);
        // The order matters: the last case changes the prompt pane, so any case placed after it
        // would no longer find `before` there.
        const std::vector<Case> cases = {
            {46010, "Обновить", before},
            {7056, "Файлы помощи загруженные в базу данных", before},
            // No second part: the dialog's own tip.
            {7005, "tip of the dialog", before},
            // Nothing at all: the idle prompt, shown in the prompt pane too.
            {1, "Утилита настройки подсистемы помощи", "Утилита настройки подсистемы помощи"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            EXPECT_EQ(dialog.TipTextOf(c.id), c.tip);
            EXPECT_EQ(PaneText(dialog, 1), c.prompt);
        }
        // The tip request of a control reaches the dialog.
        const QPoint overList = dialog.List()->geometry().center();
        // Sent to the dialog and not to the list, with the point in the dialog's coordinates, so
        // the dialog itself has to find which control lies under it.
        QHelpEvent request(QEvent::ToolTip, overList, dialog.mapToGlobal(overList));
        QApplication::sendEvent(&dialog, &request);
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Файлы помощи загруженные в базу данных"));
    });
}

TEST(MenuPromptId, SeparatorsPopupsSystemAndOwnCommands)
{
    struct Case
    {
        std::uint32_t command;
        bool separatorOrPopup;
        std::uint32_t prompt;
    };
    // System commands from 0xF000 up to but not including 0xF1F0 map to 0xEF00 plus their offset
    // divided by 16: 0xF060 has offset 0x60, which gives 6 and so 0xEF06. 0xF1F0 is just past that
    // range and keeps its own value, as ordinary commands do. A separator or popup gives 0
    // whatever its command.
    const Case cases[] = {
        {32890, true, 0},      {32890, false, 32890}, {0xF060, false, 0xEF06},
        {0xF000, false, 0xEF00}, {0xF1E0, false, 0xEF1E}, {0xF1F0, false, 0xF1F0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CDlgBaseHelp::MenuPromptId(c.command, c.separatorOrPopup), c.prompt);
    }
}

TEST_F(HelpDialogTest, MenuPromptsAndItemStates)
{
    ProbeDialog probe(&m_db, &m_errors, nullptr);
    RunProbe(probe, [](ProbeDialog& dialog) {
        QMenu* files = dialog.MenuBar()->actions()[0]->menu();
        ASSERT_TRUE(files);
        files->popup(dialog.mapToGlobal(QPoint(10, 10)));
        QTest::qWait(0);
        const QList<QAction*> items = files->actions();
        ASSERT_EQ(items.size(), 5);
        // The popup's items show their states: handled here, or not.
        EXPECT_TRUE(items[0]->isEnabled());    // 32890
        EXPECT_FALSE(items[1]->isEnabled());   // 32895
        items[0]->hover();
        // Hovering over a menu item only notes the prompt wanted; the pane follows at the next
        // idle pass, hence the OnKickIdle before the text is checked. Closing the menu works the
        // same way.
        EXPECT_EQ(dialog.PromptId(), 32890u);
        dialog.OnKickIdle();
        EXPECT_EQ(PaneText(dialog, 1), "Загрузить файл помощи в базу данных");
        EXPECT_EQ(dialog.ShownPromptId(), 32890u);
        files->close();
        QTest::qWait(0);
        EXPECT_EQ(dialog.PromptId(), 57345u);
        dialog.OnKickIdle();
        EXPECT_EQ(PaneText(dialog, 1), "Утилита настройки подсистемы помощи");
        // A tool bar button under the mouse shows its prompt.
        dialog.ToolBar()->GetButtonAction(2)->hover();
        // Unlike a menu item, a tool bar button changes the pane at once, with no idle pass
        // between.
        EXPECT_EQ(PaneText(dialog, 1), "Перечитать список");
        EXPECT_EQ(dialog.ShownPromptId(), 46010u);
        dialog.OnSetMessageString(57345);
        // The id shown before comes back from the next prompt.
        EXPECT_EQ(dialog.OnSetMessageString(46010), 57345u);
        EXPECT_EQ(PaneText(dialog, 1), "Перечитать список");
    });
}

TEST_F(HelpDialogTest, KeysAndCommandsReachTheDialogThenTheList)
{
    StoreFiles({"a.chm", "b.chm"});
    ProbeDialog probe(&m_db, &m_errors, nullptr);
    testsupport::ModalDriver driver;
    driver.HandleDialog<ProbeDialog>([&](ProbeDialog& dialog) {
        CListFilesChm* list = dialog.List();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Insert);
        QTest::keyClick(list, Qt::Key_U, Qt::ControlModifier);
        // A key of no command of the table goes to the list as usual.
        QTest::keyClick(list, Qt::Key_Down);
        // Insert gives 32890 and Ctrl+U gives 32893, in the order typed; the Down key adds
        // nothing, which shows it was not taken for a command.
        EXPECT_EQ(dialog.commands, (std::vector<std::uint32_t>{32890, 32893}));

        // Commands the list needs a selected row for.
        list->selectionModel()->clear();
        dialog.OnKickIdle();
        // Finds a button by its command id, so the checks do not depend on its place in the bar;
        // null when the bar has no such button.
        auto buttonOf = [&](std::uint32_t id) {
            for (int i = 0; i < dialog.ToolBar()->GetButtonCount(); ++i)
                if (dialog.ToolBar()->GetButtonId(i) == id)
                    return dialog.ToolBar()->GetButtonAction(i);
            return static_cast<QAction*>(nullptr);
        };
        EXPECT_FALSE(buttonOf(46028)->isEnabled());
        EXPECT_FALSE(buttonOf(57636)->isEnabled());
        EXPECT_TRUE(buttonOf(46010)->isEnabled());
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        dialog.OnKickIdle();
        EXPECT_TRUE(buttonOf(46028)->isEnabled());
        EXPECT_TRUE(buttonOf(57636)->isEnabled());

        // The dialog's controls follow their update handlers, at most twice a second.
        dialog.listEnabled = false;
        // Longer than the half second between two updates of the controls; without the wait the
        // idle pass could skip them and leave the list's state as it was.
        QTest::qWait(600);
        dialog.OnKickIdle();
        EXPECT_FALSE(list->isEnabled());
        dialog.listEnabled = true;
        QTest::qWait(600);
        dialog.OnKickIdle();
        EXPECT_TRUE(list->isEnabled());

        // The list's refresh from the dialog's tool bar reads the new row.
        StoreFiles({"c.chm"});
        // Storing a file does not refill the list by itself: it still shows the two old rows until
        // the refresh command runs.
        EXPECT_EQ(list->GetItemCount(), 2);
        buttonOf(46010)->trigger();
        EXPECT_EQ(list->GetItemCount(), 3);

        // The help command answers with its box.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "QuorGuideDesk Help");
        });
        buttonOf(47033)->trigger();
        // The close button ends the dialog.
        buttonOf(2)->trigger();
    });
    // The handler sends no Cancel of its own, so this result can only come from the close button,
    // whose command id 2 is IDCANCEL.
    EXPECT_EQ(probe.DoModal(), IDCANCEL);
}

TEST_F(HelpDialogTest, PagesTheHelpWindowOpensAreLookedFor)
{
    StoreFiles({"Guide.chm"});
    // Declared before the probe and so destroyed after it: the dialog holds a pointer to the
    // assistant for its whole life.
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ProbeDialog probe(&m_db, &m_errors, &assistant);
    RunProbe(probe, [&](ProbeDialog& dialog) {
        THelpRef page{"Guide.chm", Developer, "", "index.htm"};
        // Navigation is reported only with both the contents pane and `track`, so this call passes
        // the two together.
        ASSERT_EQ(assistant.ShowHelpPage(page, DisplayContents, nullptr, true), 1);
        // Calling an empty std::function would throw, so the test stops here if no report handler
        // was set.
        ASSERT_TRUE(m_platform.navigate);
        m_platform.navigate("mk:@MSITStore:/cache/Guide.chm::/sub/page.htm");
        // An address without a help file changes nothing.
        m_platform.navigate("about:blank");
        // From the first address the file name is the part after the last slash before ".chm", and
        // the link is what follows "::/". The second address has no such parts and adds no entry.
        EXPECT_EQ(dialog.found, (std::vector<std::string>{"Guide.chm|sub/page.htm"}));
        // The qualified call goes past the probe's override, so it adds nothing to `found` and
        // tests the base's own answer: no row found, and none selected.
        EXPECT_EQ(dialog.CDlgBaseHelp::FindTopic(page), -1);
        EXPECT_EQ(dialog.List()->GetSelectedCount(), 0);
    });
    // A report after the dialog has gone reaches nobody.
    m_platform.navigate("/cache/Guide.chm::/index.htm");
}

TEST_F(HelpDialogTest, WithoutAListTheDialogHasNoBars)
{
    ProbeDialog probe(&m_db, &m_errors, nullptr);
    // With no main list the probe's OnInitDialog has to return before its CreateToolBar call, so
    // the tool bar is missing along with the status bar.
    probe.makeList = false;
    RunProbe(probe, [](ProbeDialog& dialog) {
        EXPECT_FALSE(dialog.StatusBar());
        EXPECT_FALSE(dialog.ToolBar());
    });
}

}
