// The debugger through the real main frame on a repository clone: the output bar made only
// for a user with the debugging right, the trace tree's levels and stop points, the panes
// freeing variables and cached objects, and the debugger window with its placement.
#include "FrameApp.h"

#include <browsers/BrowserTemplate.h>
#include <forms/DialogTemplates.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/RIDlgFieldForm.h>
#include <stockroom/BRType.h>
#include <tools/CodeController.h>
#include <tools/DebugWindow.h>
#include <tools/DebuggerBar.h>
#include <tools/RuntimeTools.h>
#include <tools/StepDebugger.h>

#include <interpreter/Collection_Alias.h>
#include <interpreter/aAlias.h>
#include <quillset/CMultiEditEx.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/CWordPadView.h>
#include <quillset/RichEditFormats.h>
#include <quillset/SECEditEx.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/ObjectCache.h>
#include <interpreter/sSqlManager.h>
#include <profile/ApplicationProfile.h>
#include <testing/ModalDriver.h>
#include <waypoint/ProfilePaths.h>
#include <ui/Documents.h>
#include <ui/CAnimateCtrl.h>
#include <ui/IdleUpdate.h>
#include <ui/Resources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The name needs a suffix such as ".png", because QPixmap::save picks the picture format from it.
// A failed save is reported as a test failure but lets the test go on.
void SavePicture(QWidget& window, const char* name)
{
    // QPixmap::save does not create folders, so the path is made first. mkpath also succeeds when
    // the folder already exists, so repeated calls do no harm.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromUtf8(name)));
}

// The tree's items as "depth:text" in pre-order.
std::vector<std::string> Shape(QTreeWidget& tree)
{
    std::vector<std::string> shape;
    // The iterator visits a parent before its children and siblings in order, so the result reads
    // from top to bottom like the tree on the screen.
    for (QTreeWidgetItemIterator walk(&tree); *walk; ++walk) {
        // Depth is the number of ancestors. A top-level item has a null parent and so gets 0.
        int depth = 0;
        for (QTreeWidgetItem* up = (*walk)->parent(); up; up = up->parent())
            ++depth;
        shape.push_back(std::to_string(depth) + ":" + ui::FromQString((*walk)->text(0)));
    }
    return shape;
}

// Builds a trace line the way the parser expects it, with the indent between two dots: depth 2 and
// "L2" give ".  .L2", and depth 0 gives "..L0".
std::string Line(int depth, const std::string& text)
{
    return "." + std::string(static_cast<std::size_t>(depth), ' ') + "." + text;
}

TEST(TraceTree, EveryLineLandsAtItsOwnDepthAndADeepJumpGoesOneLevelDown)
{
    struct Case
    {
        // The indents written into the lines, and the levels where the items must end up. Both
        // lists have the same length within a case, since the expected shape is numbered from the
        // second one.
        std::vector<int> depths;
        std::vector<int> placed;
    };
    const Case cases[] = {
        {{0, 1, 2, 1, 0}, {0, 1, 2, 1, 0}},
        {{0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}},
        // A drop of several levels lands at the line's own depth.
        {{0, 1, 2, 3, 1}, {0, 1, 2, 3, 1}},
        // A jump of several levels goes one level below the last line.
        {{0, 3, 3, 0}, {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        tools::CDebugWndTree tree;
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < c.depths.size(); ++at)
            lines.push_back(Line(c.depths[at], "L" + std::to_string(at)));
        // Placement depends on the line before. With indents 0, 3, 3, 0 the second line goes to 1,
        // the third is still deeper than that and goes to 2, and the last returns to 0.
        tree.AddTraceLines(lines);
        std::vector<std::string> expected;
        for (std::size_t at = 0; at < c.placed.size(); ++at)
            expected.push_back(std::to_string(c.placed[at]) + ":L" + std::to_string(at));
        EXPECT_EQ(Shape(tree), expected);
    }
    // The depth is the count of spaces between the two leading dots, so adjacent dots mean 0.
    EXPECT_EQ(tools::ParseTraceLine("..x").depth, 0);
    EXPECT_EQ(tools::ParseTraceLine(". .x").depth, 1);
}

// A key needs three bars and is the text after the third. The script follows its own rule: a third
// column of "Object" wraps the key in xEDIT{...}, one bar gives the text after it without a
// semicolon, and "a|b|c" has no key yet still gives itself as a script.
TEST(TraceTree, KeysAndScriptsOfTheLines)
{
    struct Case
    {
        const char* text;
        const char* key;
        bool scripted;
        const char* script;
    };
    const Case cases[] = {
        {"_10:00:00  |000001|___202|SELECT 1", "SELECT 1", true, "SELECT 1;"},
        {"_10:00:00  |000001|Object|DIALOG D1", "DIALOG D1", true, "xEDIT{DIALOG D1}"},
        {"_10:00:00  |000001", "", true, "000001"},
        {"no bars", "", false, ""},
        {"a|b|c", "", true, "a|b|c;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tools::TraceLineKey(c.text), c.key) << c.text;
        std::string script;
        EXPECT_EQ(tools::TraceLineScript(c.text, script), c.scripted) << c.text;
        // For a line without bars the call returns false, and what it leaves in the out string is
        // not checked.
        if (c.scripted) {
            EXPECT_EQ(script, c.script) << c.text;
        }
    }
}

// Fixture for tests that need a real frame. The folder is declared first and therefore destroyed
// last, so the files stay on disk until the application object is gone.
class Debugger : public ::testing::Test
{
protected:
    // The application and its runtime tools are members, so they are already constructed when this
    // runs. What is set here can only affect work they do later.
    void SetUp() override
    {
        // The tests compare tab and menu titles with Russian texts, so the language must be fixed
        // before a frame is built.
        ui::SetUiLanguage(ui::Language::Russian);
        ASSERT_TRUE(folder.isValid());
        ::setenv("QUOR_PROGRAM_DIR", (folder.path().toStdString() + "/").c_str(), 1);
        ::setenv("HOME", folder.path().toStdString().c_str(), 1);
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        profile::SetApplicationProfileName(folder.path().toStdString() + "/quor.ini");
        // DebugRight() hands out a reference to a function shared by the whole process. The old
        // one is kept so that TearDown can put it back.
        m_right = tools::CRookCodeController::DebugRight();
        // The function reads mayDebug when it is called, so a test can change the answer between
        // two frames. It captures this fixture and must not stay installed after it.
        tools::CRookCodeController::DebugRight() = [this] { return mayDebug; };
        CLaunchpadApp::info_On();
        app.SetRuntimeTools(&runtime);
        // Dropping and creating the table gives each test an empty one, whatever an earlier run
        // left there.
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.debug_runs; "
                          "CREATE TABLE dbo.debug_runs (n integer)");
    }
    // Runs after a failed test as well. The flags reset here are static and would otherwise carry
    // over into the next test.
    void TearDown() override
    {
        sRuntimeHost::showSql_Off(0);
        // Clears only the bits 0x40 and 0x01 and leaves the others as they are. The stop point
        // test sets 0x40.
        sRuntimeHost::m_flags &= ~0x41u;
        sRuntimeHost::m_trace &= ~0x8000u;
        app.ClearStopTexts();
        // A test may end without a document area, so the pointer is checked before its windows are
        // closed.
        if (QMdiArea* area = ui::DocumentArea())
            for (QMdiSubWindow* window : area->subWindowList())
                window->close();
        // Windows deleted through deleteLater are only queued for deletion. Sending these events
        // now destroys them while the application and the runtime tools still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tools::CRookCodeController::DebugRight() = m_right;
    }
    // The fixed size keeps the saved pictures comparable. The frame must also be shown, because a
    // child widget does not report itself visible while its parent is hidden.
    CMainFrame& Frame()
    {
        CMainFrame& frame = app.MakeFrame();
        frame.resize(1000, 640);
        frame.show();
        return frame;
    }
    // sqlPrepare takes a pointer to writable text, so it gets a local copy and the caller's string
    // stays unchanged. Tests that need success compare the result with 0.
    int Run(const std::string& script)
    {
        std::string text = script;
        return app.GetFirstConnect()->sqlPrepare(text.data(), true);
    }
    // The table's numbers in ascending order, whatever the order of insertion: rows 2 and 1 give
    // "1,2". string_agg over no rows is NULL, which coalesce turns into an empty string.
    // Duplicates are kept.
    static std::string Rows()
    {
        return FrameApp::OutsideValue(
            "SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') FROM dbo.debug_runs");
    }
    // Null when the frame was made without the debugging right, so the tests check it before use.
    // It is asked for anew each time, because a new frame brings another bar.
    tools::OutputControlBar* Bar() { return runtime.Stepper().Bar(); }

    QTemporaryDir folder;
    // The answer that the installed right function gives. It has to be set before Frame() for the
    // bar to follow it.
    bool mayDebug = true;
    FrameApp app;
    tools::RuntimeTools runtime;
    std::function<bool()> m_right;
};

TEST_F(Debugger, TheBarComesOnlyWithTheRightAndShowsItsSixTabs)
{
    mayDebug = false;
    Frame();
    EXPECT_EQ(Bar(), nullptr);
    // Destroys the frame made without the right, so that the next one is built under the changed
    // answer.
    app.frame.reset();

    mayDebug = true;
    CMainFrame& frame = Frame();
    ASSERT_NE(Bar(), nullptr);
    QTabWidget& tabs = Bar()->Tabs();
    // Fatal on purpose: the loop below indexes a list of six picture names by tab number and must
    // not run past its end.
    ASSERT_EQ(tabs.count(), 6);
    EXPECT_EQ(tabs.tabText(0), ui::ToQString("Трассировка"));
    EXPECT_EQ(tabs.tabText(5), ui::ToQString("Пошаговая отладка"));
    // 3974 hides the bar and shows it again.
    EXPECT_TRUE(Bar()->isVisible());
    frame.Router().Route(3974);
    EXPECT_FALSE(Bar()->isVisible());
    frame.Router().Route(3974);
    EXPECT_TRUE(Bar()->isVisible());

    Run("ALIAS dbg_text = 'abc'");
    Bar()->RefreshPanes();
    const char* names[] = {"output-bar-trace.png", "output-bar-variables.png",
                           "output-bar-queries.png", "output-bar-procedures.png", nullptr,
                           "output-bar-step.png"};
    // The objects tab is pictured with objects in it, by the objects' test.
    for (int tab = 0; tab < tabs.count(); ++tab) {
        if (!names[tab])
            continue;
        tabs.setCurrentIndex(tab);
        // Lets the newly chosen tab finish its layout and painting before it is grabbed.
        QApplication::processEvents();
        SavePicture(frame, names[tab]);
    }
}

TEST_F(Debugger, FreeingVariablesKeepsTheSystemOnesAndScriptsRecreateThem)
{
    Frame();
    ASSERT_NE(Bar(), nullptr);
    // Variables of the script above the system ones.
    for (std::size_t at = app.FixedVariables().GetSize();
         at < static_cast<std::size_t>(sRuntimeHost::SystemVariableCount); ++at)
        Run("ALIAS dbg_fill" + std::to_string(at) + " = 0");
    Run("ALIAS dbg_a = 'x'; ALIAS dbg_b = 'y'");
    tools::CDebugVarListCtrl& pane = Bar()->Variables();
    pane.Fill();
    // Stays -1 when the name is missing. The pane lists names in upper case although the script
    // wrote dbg_a.
    int row = -1;
    for (int at = 0; at < pane.RowCount(); ++at)
        if (pane.CellText(at, 0) == "DBG_A")
            row = at;
    ASSERT_GE(row, 0);
    std::string script;
    ASSERT_TRUE(pane.GetItemScript(row, script));
    // The script rebuilds the variable with its value and type, so running it brings back what was
    // deleted.
    EXPECT_EQ(script, "Alias{DBG_A = ('x')} As String;");
    pane.SelectRow(row);
    // The command acts on the selected row, so the selection has to come first. DBG_B must survive
    // it.
    pane.Router().Route(tools::ID_PANE_DELETE);
    EXPECT_EQ(app.GetaAlias("DBG_A", nullptr), nullptr);
    EXPECT_NE(app.GetaAlias("DBG_B", nullptr), nullptr);
    pane.Router().Route(tools::ID_PANE_CLEAR_ALL);
    EXPECT_EQ(app.GetaAlias("DBG_B", nullptr), nullptr);
    // Only an upper limit is checked, because the fillers that took places below the system count
    // may stay.
    EXPECT_LE(app.FixedVariables().GetSize(),
              static_cast<std::size_t>(sRuntimeHost::SystemVariableCount));
    // The pane is not refilled here by the test, so the equal counts show that the command itself
    // brought the rows up to date.
    EXPECT_EQ(static_cast<std::size_t>(pane.RowCount()), app.FixedVariables().GetSize());
    EXPECT_NE(app.GetaAlias("SQL_CODE", nullptr), nullptr);
}

TEST_F(Debugger, AStopPointHaltsTheNextRunOnceAndCtrlF9ClearsThemAll)
{
    Frame();
    ASSERT_NE(Bar(), nullptr);
    sRuntimeHost::m_flags |= 0x40;
    // A first run without a stop point, whose traced statements give the tree its items.
    Run("INSERT INTO dbo.debug_runs VALUES (1); INSERT INTO dbo.debug_runs VALUES (2)");
    tools::CDebugWndTree& tree = Bar()->Tree();
    tree.Rebuild();
    QTreeWidgetItem* stop = nullptr;
    // There is no break, so if the statement was traced more than once the last matching item is
    // taken.
    for (QTreeWidgetItemIterator walk(&tree); *walk; ++walk)
        if (tools::TraceLineKey(ui::FromQString((*walk)->text(0)))
            == "INSERT INTO dbo.debug_runs VALUES (2)")
            stop = *walk;
    ASSERT_NE(stop, nullptr);
    tree.setCurrentItem(stop);
    // With false the call toggles the stop point of the current item, which is why the item is
    // made current first. With true, as at the end of this test, it clears them all.
    tree.OnToggleBreakpoint(false);
    EXPECT_TRUE(tree.IsBreakpointItem(stop));
    SavePicture(*Bar(), "trace-tree.png");

    std::string waited;
    std::string rowsDuring;
    // Polls every 10 ms until the step dialog is waiting, then looks around and lets the statement
    // go. Run does not return while the statement waits, so these checks have to come from a
    // timer.
    std::function<void()> look = [&] {
        tools::CSingleStepDebugDlg* dialog = runtime.Stepper().Dialog();
        if (!dialog || !dialog->IsWaiting()) {
            QTimer::singleShot(10, look);
            return;
        }
        waited = dialog->Substituted().toPlainText().toStdString();
        // Read before OnNext, so it shows the state at the stop: the first insert is done and the
        // second is not.
        rowsDuring = Rows();
        SavePicture(*app.frame, "step-dialog.png");
        dialog->OnNext();
    };
    // Armed before Run is called. It fires once events are processed, which here happens inside
    // the wait.
    QTimer::singleShot(0, look);
    // Removes the rows of the first run, so that the counts below belong to the second run alone.
    FrameApp::Outside("DELETE FROM dbo.debug_runs");
    EXPECT_EQ(Run("INSERT INTO dbo.debug_runs VALUES (1); INSERT INTO dbo.debug_runs VALUES (2)"),
              0);
    EXPECT_EQ(waited, "INSERT INTO dbo.debug_runs VALUES (2)");
    EXPECT_EQ(rowsDuring, "1");
    EXPECT_EQ(Rows(), "1,2");
    // The stop point fired once; stepping stays on.
    EXPECT_TRUE(app.StopTexts().empty());
    EXPECT_TRUE(sRuntimeHost::is_showSql_On());
    sRuntimeHost::showSql_Off(0);

    // Two stop points, then Ctrl+F9 takes them all.
    tree.Rebuild();
    // Marks two statements with different keys. insert() reports false for a key already seen, so
    // a statement traced twice is not toggled twice, and lines without a key are passed over.
    std::set<std::string> keys;
    for (QTreeWidgetItemIterator walk(&tree); *walk && keys.size() < 2; ++walk)
        if (const std::string key = tools::TraceLineKey(ui::FromQString((*walk)->text(0)));
            !key.empty() && keys.insert(key).second) {
            tree.setCurrentItem(*walk);
            tree.OnToggleBreakpoint(false);
        }
    EXPECT_EQ(app.StopTexts().size(), 2u);
    tree.OnToggleBreakpoint(true);
    EXPECT_TRUE(app.StopTexts().empty());
    // Clearing the last stop points must also drop this bit from the trace flags.
    EXPECT_FALSE(sRuntimeHost::m_trace & 0x8000u);
}

TEST_F(Debugger, TheDebuggerWindowCollectsTextsAndKeepsItsPlacement)
{
    Frame();
    // With false the text is added to the debugger window already open, so the next call returns
    // the same document. With true, further down, another window is opened.
    tools::CRookDebugDoc* first = tools::ShowTextInDebugWindow("SELECT 1;\n", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tools::ShowTextInDebugWindow("SELECT 2;\n", false), first);
    EXPECT_NE(first->GetEdit().GetEditText().find("SELECT 2;"), std::string::npos);
    EXPECT_NE(first->GetEdit().GetEditText().find("SELECT 1;"), std::string::npos);
    if (auto* shown = dynamic_cast<tools::CDebugWndFrame*>(ui::DocumentArea()->activeSubWindow())) {
        shown->setGeometry(10, 10, 620, 300);
        SavePicture(*app.frame, "debugger-window.png");
    }
    tools::CRookDebugDoc* second = tools::ShowTextInDebugWindow(nullptr, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    auto* frame = dynamic_cast<tools::CDebugWndFrame*>(ui::DocumentArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    frame->setGeometry(20, 30, 400, 250);
    // An edit still marked as modified would bring up a question on closing, so the mark is taken
    // off first.
    second->GetEdit().SetModified(false);
    frame->close();
    QCoreApplication::processEvents();
    // The placement is recorded when the window closes and is kept outside the window object, so
    // it can be read afterwards.
    const ui::WindowPlacement kept = tools::CDebugWndFrame::Placement();
    ASSERT_EQ(kept.length, 44);
    EXPECT_EQ(kept.left, 20);
    // The record holds edges, not sizes: a top of 30 and a height of 250 give a bottom of 280.
    EXPECT_EQ(kept.bottom, 280);
    tools::CDebugWndFrame::SavePlacement();
    // Blanks the copy in memory between saving and loading. Without this the comparison would pass
    // even if nothing had been stored.
    tools::CDebugWndFrame::Placement() = ui::WindowPlacement{.length = 0};
    tools::CDebugWndFrame::LoadPlacement();
    EXPECT_EQ(tools::CDebugWndFrame::Placement(), kept);
    // The collected texts are the user's: closing would ask about them.
    first->GetEdit().SetModified(false);
    first->SetModifiedFlag(false);
}

TEST_F(Debugger, CachedObjectsInUseStayAndFreeOnesAreLoadedAfresh)
{
    browsers::BrowserTemplate browsers(app);
    Frame();
    ASSERT_NE(Bar(), nullptr);
    app.SaveProcedure("DBG_PROC", "INSERT INTO dbo.debug_runs VALUES (1)");
    // Running the procedure puts it into the object cache, where the pane can list it.
    EXPECT_EQ(Run("EXECUTE DBG_PROC"), 0);
    CChildFrame* window = app.OpenBrowserFrame("DBG_LIST");
    ASSERT_NE(window, nullptr);
    tools::CObjectListCtrl& pane = Bar()->Objects();
    pane.Fill();
    // Searches the pane as last filled and does not refresh it. The result is -1 for a missing
    // name, so "at least 0" means present and "below 0" means gone. Cached names are listed in
    // lower case.
    const auto rowOf = [&](const std::string& name) {
        for (int row = 0; row < pane.RowCount(); ++row)
            if (pane.CellText(row, 0) == name)
                return row;
        return -1;
    };
    ASSERT_GE(rowOf("dbg_proc"), 0);
    EXPECT_EQ(pane.CellText(rowOf("dbg_proc"), 1), "EXECUTE");
    ASSERT_GE(rowOf("dbg_list"), 0);
    EXPECT_EQ(pane.CellText(rowOf("dbg_list"), 1), "BROWSER");
    std::string script;
    ASSERT_TRUE(pane.GetItemScript(rowOf("dbg_list"), script));
    EXPECT_EQ(script, "xEDIT{BROWSER dbg_list}");
    Bar()->Tabs().setCurrentWidget(&pane);
    QApplication::processEvents();
    SavePicture(*Bar(), "output-bar-objects.png");

    // The open browser keeps its object; the procedure goes and is read again.
    pane.Router().Route(tools::ID_PANE_CLEAR_ALL);
    EXPECT_GE(rowOf("dbg_list"), 0);
    EXPECT_LT(rowOf("dbg_proc"), 0);
    app.SaveProcedure("DBG_PROC", "INSERT INTO dbo.debug_runs VALUES (2)");
    EXPECT_EQ(Run("EXECUTE DBG_PROC"), 0);
    // Tells the two versions of the procedure apart: a body still taken from the cache would have
    // given "1,1".
    EXPECT_EQ(Rows(), "1,2");

    // Closed, the browser's object goes too.
    window->close();
    // The window has to be really destroyed, not just closed, before its object counts as unused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pane.Fill();
    pane.SelectRow(rowOf("dbg_list"));
    pane.Router().Route(tools::ID_PANE_DELETE);
    EXPECT_LT(rowOf("dbg_list"), 0);
}

TEST_F(Debugger, AWaitSetsTheProgressAsideStopsTheAnimationAndRunsNoIdleText)
{
    struct Case
    {
        // Whether the wait happens inside a transaction, and whether the animation is expected to
        // be playing during the wait and after it.
        bool inTransaction;
        bool animationAfter;
    };
    // Inside a transaction the busy animation goes on playing.
    const Case cases[] = {{false, false}, {true, true}};
    const std::uint32_t setup = CLaunchpadApp::s_setup;
    // The bit is needed only while the frame is built with its animation. It is put back right
    // after, so the static setup does not stay changed for other tests.
    CLaunchpadApp::s_setup |= 0x80000;
    CMainFrame& frame = Frame();
    CLaunchpadApp::s_setup = setup;
    ASSERT_NE(Bar(), nullptr);
    ASSERT_NE(frame.Animation(), nullptr);
    sSqlManager& connection = *app.GetFirstConnect();
    int commandPasses = 0;
    // Counts how often the commands are updated. The handler is registered under this fixture's
    // address, which is also the key for removing it.
    ui::RegisterIdleHandler(this, [&commandPasses] { ++commandPasses; });
    for (const Case& c : cases) {
        runtime.ActivateStepDebugWnd();
        tools::CSingleStepDebugDlg& dialog = *runtime.Stepper().Dialog();
        FrameApp::Outside("DELETE FROM dbo.debug_runs");
        if (c.inTransaction) {
            ASSERT_EQ(connection.BeginTrans(), 1);
        }
        ASSERT_EQ(connection.toScrollBar(1, 10, "Идёт работа"), 1);
        ASSERT_TRUE(connection.IsProgressVisible());
        frame.OnUserMsg(CMainFrame::PlayAnimation, 0);
        ASSERT_TRUE(frame.Animation()->IsPlaying());
        // Queues a statement for idle time. Its row 99 must not appear while another statement
        // waits, but must appear afterwards.
        app.AddToIdleProc("INSERT INTO dbo.debug_runs VALUES (99)", false);
        // The starting values are the opposite of what is expected, so the checks fail if the
        // callback never ran.
        int passesDuring = 0;
        bool progressDuring = true;
        bool playingDuring = !c.animationAfter;
        std::vector<bool> idleWanted;
        std::function<void()> look = [&] {
            if (!dialog.IsWaiting()) {
                QTimer::singleShot(10, look);
                return;
            }
            progressDuring = connection.IsProgressVisible();
            playingDuring = frame.Animation()->IsPlaying();
            // Two quiet periods of a whole idle cycle each: only their first calls update
            // the commands, and the queued idle text waits with the statement.
            commandPasses = 0;
            // The upper bound is included, so each period makes twice IdlePeriod plus one calls.
            // Only the call with count 0 may update the commands, which makes two updates in all.
            for (int period = 0; period < 2; ++period)
                for (std::int32_t count = 0; count <= 2 * CLaunchpadApp::IdlePeriod; ++count)
                    idleWanted.push_back(app.OnIdle(count));
            passesDuring = commandPasses;
            dialog.OnNext();
        };
        QTimer::singleShot(0, look);
        // The polling callback presses Next once and does not arm itself again, so only one of
        // these two calls may wait. A second wait would have nobody to end it.
        EXPECT_EQ(dialog.OnStepCommand(1, "INSERT INTO dbo.debug_runs VALUES (1)"), 1);
        EXPECT_EQ(dialog.OnStepCommand(2, "INSERT INTO dbo.debug_runs VALUES (1)"), 1);
        EXPECT_FALSE(progressDuring);
        EXPECT_EQ(playingDuring, c.animationAfter);
        EXPECT_EQ(passesDuring, 2);
        // OnIdle must not ask for more idle time during the wait, in either period.
        EXPECT_EQ(std::count(idleWanted.begin(), idleWanted.end(), true), 0);
        // Still empty: the step calls only pass the statement's text through and do not execute
        // it, and the queued text has not run either.
        EXPECT_EQ(Rows(), "");
        // After the wait the progress window is back and the idle text runs as usual.
        EXPECT_TRUE(connection.IsProgressVisible());
        EXPECT_EQ(frame.Animation()->IsPlaying(), c.animationAfter);
        // Stepping is switched off first, so that the queued statement is not itself held when the
        // idle calls run it.
        sRuntimeHost::showSql_Off(0);
        for (std::int32_t count = 0; count <= 2 * CLaunchpadApp::IdlePeriod; ++count)
            app.OnIdle(count);
        // A row inserted in an open transaction is not visible to other connections, so the commit
        // comes before the table is read.
        if (c.inTransaction) {
            EXPECT_EQ(connection.CommitTrans(), 1);
        }
        EXPECT_EQ(Rows(), "99");
        connection.toScrollBar(6, 0, nullptr);
        frame.OnUserMsg(CMainFrame::StopAnimation, 0);
    }
    // The handler refers to a local counter and must be gone before this function returns.
    ui::UnregisterIdleHandler(this);
}

TEST_F(Debugger, TextAndRichTextWindowsShowTheModuleMenuWithTheirOwnCommands)
{
    CMainFrame& frame = Frame();
    QMenu* module = frame.GetMenu();
    ASSERT_NE(module, nullptr);
    // The merged list below is built by inserting after the first title, so the module's menu
    // needs at least one item.
    if (module->actions().isEmpty()) {
        module->addMenu(ui::ToQString("Файл"))->addAction(QStringLiteral("-"));
        module->addMenu(ui::ToQString("Окно"))->addAction(QStringLiteral("-"));
    }
    const auto titles = [](const QList<QAction*>& actions) {
        std::vector<std::string> texts;
        for (QAction* action : actions)
            texts.push_back(ui::FromQString(action->text()));
        return texts;
    };
    const auto barTitles = [&] { return titles(frame.menuBar()->actions()); };
    // The module's menu with the template's pop-ups after its first item.
    const auto merged = [&](std::vector<std::string> own) {
        std::vector<std::string> texts = titles(module->actions());
        // With "Файл" and "Окно" in the module's menu and "Правка" as its own pop-up, the result
        // is "Файл", "Правка", "Окно".
        texts.insert(texts.begin() + 1, own.begin(), own.end());
        return texts;
    };
    // The command's item under the menu bar's pop-up.
    const auto item = [&frame](const char* popup, std::uint32_t id) -> QAction* {
        // Looks only at the direct items of the pop-up with this title and matches the command
        // number stored in the action's data. Null means that the pop-up or the command is not
        // there.
        for (QAction* top : frame.menuBar()->actions())
            if (top->menu() && top->text() == ui::ToQString(popup))
                for (QAction* action : top->menu()->actions())
                    if (action->data().toUInt() == id)
                        return action;
        return nullptr;
    };

    CDocument* text = tools::GetEditDocTemplate()->OpenDocumentFile(nullptr, true);
    ASSERT_NE(text, nullptr);
    // Lets the activation of the new window be handled, after which the menu bar shows that
    // window's menu.
    QApplication::processEvents();
    const std::vector<std::string> textMenu = merged({"Правка"});
    EXPECT_EQ(barTitles(), textMenu);
    auto* edit = dynamic_cast<CMultiEditEx*>(text->Views().front());
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("первая строка");
    QAction* selectAll = item("Правка", 57642);
    ASSERT_NE(selectAll, nullptr);
    // The idle pass brings the view's commands up to date, as after any input.
    ui::RunIdleUpdate();
    // QAction::trigger does nothing while the action is disabled, hence the update just before it.
    selectAll->trigger();
    int start = -1;
    int end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    // The selection is counted in characters: six, a space and six make 13. In UTF-8 bytes the
    // same text would be 25 long.
    EXPECT_EQ(end, 13);
    // Built once a document: a later change of the module's menu does not reach it.
    module->addMenu(ui::ToQString("Справка"));
    EXPECT_EQ(titles(tools::DefaultMenuOf(text)->actions()), textMenu);

    const QString path = folder.filePath(QStringLiteral("letter.rtf"));
    {
        // The file object lives only in this block. Leaving it closes the file and writes out its
        // contents before the template opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi abc\\par}");
    }
    CDocument* rich =
        tools::GetWordPadDocTemplate()->OpenDocumentFile(path.toLocal8Bit().constData(), true);
    ASSERT_NE(rich, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(barTitles(), merged({"Правка", "Формат"}));
    auto* page = dynamic_cast<CWordPadView*>(rich->Views().front());
    ASSERT_NE(page, nullptr);
    QAction* center = item("Формат", 18368);
    ASSERT_NE(center, nullptr);
    ui::RunIdleUpdate();
    center->trigger();
    EXPECT_EQ(page->GetParaFormatSelection().wAlignment, PFA_CENTER);
    SavePicture(frame, "rich-text-window.png");

    // Back in the text window its own menu returns.
    if (QMdiSubWindow* first = CMDIChildWnd::FrameOf(edit))
        ui::DocumentArea()->setActiveSubWindow(first);
    QApplication::processEvents();
    EXPECT_EQ(barTitles(), textMenu);
    // Both documents were worked on, so their modified marks are removed to let TearDown close
    // them without a question.
    for (CDocument* document : {text, rich})
        document->SetModifiedFlag(false);
}

TEST_F(Debugger, TheReportKindsOpenTheRichTextWindowOnceItsTemplateHasItsPlace)
{
    CMainFrame& frame = Frame();
    // Returns the full path of the written file. The file is closed when the lambda ends, so the
    // caller gets a path to complete contents.
    const auto write = [this](const char* name, const char* rtf) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        return path.toStdString();
    };
    const std::string order = write("order.rtf", "{\\rtf1\\ansi Order \\b 965\\b0\\par}");
    const std::string linked = write("linked.rtf", "{\\rtf1\\ansi Linked\\par}");
    const auto windows = [] { return ui::DocumentArea()->subWindowList().size(); };

    // Without the template the report kind says it is not available and opens nothing.
    {
        // The answer has to be prepared before the call, because the message box is modal and
        // would hold up the test until somebody answers it.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("REPORT"), std::string::npos) << box.text;
        });
        EXPECT_EQ(app.OpenNewDocument(33025, "", 0, nullptr, order.c_str(), 0, false), nullptr);
    }
    EXPECT_EQ(windows(), 0);

    // From here on the same command finds the rich text template and opens a window instead of a
    // message.
    tools::EditorTemplates editors(app);
    struct Case
    {
        std::int32_t command;
        const std::string& path;
        const char* text;
        const char* picture;
    };
    const Case cases[] = {{33025, order, "Order 965", "report-kind-window.png"},
                          {33035, linked, "Linked", "report-kind-linked-window.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The window of the previous case stays open, so the count is compared with the one just
        // before and not with a fixed number.
        const auto before = windows();
        app.OpenNewDocument(c.command, "", 0, nullptr, c.path.c_str(), 0, false);
        QApplication::processEvents();
        ASSERT_EQ(windows(), before + 1);
        auto* child = dynamic_cast<CMDIChildWnd*>(ui::DocumentArea()->activeSubWindow());
        ASSERT_NE(child, nullptr);
        auto* page = dynamic_cast<CWordPadView*>(child->GetActiveView());
        ASSERT_NE(page, nullptr);
        // Only the plain text is compared: the bold marks around 965 leave no trace in it, and
        // trimming takes off the line end left by the closing paragraph.
        EXPECT_EQ(page->toPlainText().trimmed(), QString::fromLatin1(c.text));
        EXPECT_EQ(child->GetActiveDocument()->GetPathName(), c.path);
        SavePicture(frame, c.picture);
    }
}

TEST_F(Debugger, AnOpenDialogKeepsItsCachedObjectAndAClosedOneGoes)
{
    forms::DialogTemplates dialogs{app};
    Frame();
    ASSERT_NE(Bar(), nullptr);
    FrameApp::Outside("INSERT INTO dbo.debug_runs VALUES (5)");
    // The smallest dialog that can be opened: a window with one query and one input field. It is
    // saved first, because the open command below finds it by name.
    BRDialogForm form;
    form.m_objectType = BRTypeDialog;
    form.m_objectName = "DBG_CARD";
    form.m_title = "Карточка";
    form.m_windowTexts[1] = "SELECT n FROM dbo.debug_runs";
    form.m_windowRect = {0, 0, 300, 120};
    auto field = std::make_unique<RIDInputLineForm>();
    field->m_flags = RIDlgFieldForm::KindInputLine;
    field->m_fieldNumber = 1;
    field->m_rect = {12, 24, 200, 44};
    field->m_labelRect = {12, 6, 200, 22};
    field->m_properties[1] = "Число";
    // The form takes ownership of the field, and the local pointer is null from here on.
    form.m_fields.push_back(std::move(field));
    app.Save(form);
    CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdDialogEdit, "DBG_CARD",
                                                  CLaunchpadDoc::ActionEdit, nullptr, nullptr,
                                                  0, false);
    ASSERT_NE(document, nullptr);
    QWidget* window = document->GetChildFrame();
    ASSERT_NE(window, nullptr);
    tools::CObjectListCtrl& pane = Bar()->Objects();
    // Refills the pane on every call, so the answer reflects the cache at that moment and the row
    // number is fit to be passed to SelectRow at once.
    const auto rowOf = [&pane] {
        pane.Fill();
        for (int row = 0; row < pane.RowCount(); ++row)
            if (pane.CellText(row, 0) == "dbg_card")
                return row;
        return -1;
    };
    ASSERT_GE(rowOf(), 0);
    EXPECT_EQ(pane.CellText(rowOf(), 1), "DIALOG");
    // Neither the line's delete nor clearing the pane takes the object of the open dialog.
    pane.SelectRow(rowOf());
    pane.Router().Route(tools::ID_PANE_DELETE);
    EXPECT_GE(rowOf(), 0);
    pane.Router().Route(tools::ID_PANE_CLEAR_ALL);
    EXPECT_GE(rowOf(), 0);

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the window destroyed, the same delete command that was refused above must now take the
    // object.
    pane.SelectRow(rowOf());
    pane.Router().Route(tools::ID_PANE_DELETE);
    EXPECT_LT(rowOf(), 0);
}

TEST_F(Debugger, RowsIntoVariablesWaitAndABoxLetsTheStatementGo)
{
    CMainFrame& frame = Frame();
    ASSERT_NE(Bar(), nullptr);
    // The variable must exist with a known value, so that its state before the statement can be
    // told from the 7 that the statement assigns.
    Run("ALIAS dbg_n = 0");
    runtime.ActivateStepDebugWnd();
    std::vector<std::string> texts;
    std::string before;
    int boxes = 0;
    // Serves two waits in turn. The first records the statement and puts up a message box, and the
    // second ends stepping through the menu.
    std::function<void()> look = [&] {
        tools::CSingleStepDebugDlg* dialog = runtime.Stepper().Dialog();
        if (!dialog || !dialog->IsWaiting()) {
            QTimer::singleShot(10, look);
            return;
        }
        texts.push_back(dialog->Received().toPlainText().toStdString());
        if (texts.size() == 1) {
            // The variables pane shows the state before the statement.
            tools::CDebugVarListCtrl& pane = Bar()->Variables();
            for (int row = 0; row < pane.RowCount(); ++row)
                if (pane.CellText(row, 0) == "DBG_N")
                    before = pane.CellText(row, 1);
            // Next is not pressed in this branch: the message box during the wait is what lets the
            // statement go. The handler answers it at once and counts that it came up exactly
            // once.
            app.DoMessageBox("", [&](const std::string&) {
                ++boxes;
                return IDOK;
            });
            // Arms the callback again for the second wait.
            QTimer::singleShot(10, look);
        } else {
            // "Остановить" (3989) in the wait's menu ends stepping.
            QAction* stop = nullptr;
            if (QWidget* menu = frame.menuWidget())
                for (QAction* action : menu->actions())
                    if (action->data().toInt() == 3989)
                        stop = action;
            EXPECT_NE(stop, nullptr);
            // If the menu item is missing, the dialog is closed directly, so that the test fails
            // on the check above instead of hanging in the wait.
            if (stop)
                stop->trigger();
            else
                dialog->OnOK();
        }
    };
    QTimer::singleShot(0, look);
    EXPECT_EQ(Run("SELECT 7 INTO dbg_n; INSERT INTO dbo.debug_runs VALUES (dbg_n); "
                  "INSERT INTO dbo.debug_runs VALUES (8)"),
              0);
    // Fatal on purpose, since both entries are read by index below.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "SELECT 7 INTO dbg_n");
    EXPECT_EQ(before, "0");
    EXPECT_EQ(boxes, 1);
    // The INTO executor's query is prepared as a table, which waits too.
    EXPECT_EQ(texts[1].rfind("SELECT 7", 0), 0u) << texts[1];
    // The first insert stores the 7 fetched into the variable. Both inserts went through without
    // another stop, because stepping had ended at the second wait.
    EXPECT_EQ(Rows(), "7,8");
    EXPECT_FALSE(sRuntimeHost::is_showSql_On());
}

}
