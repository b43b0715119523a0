// The runtime's main loop on the demo, started in the test's own process: what each idle
// count does, queued idle texts, the end of a run at the end of an idle cycle, the message
// filter (splash, Alt with a letter, hot keys), the boxes' caption, and F8 through the
// real frame and the real watchdog.
#include "../frame/tests/FrameApp.h"
#include "DemoStart.h"

#include <demo/DemoApplication.h>
#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <frame/CMenuItemData.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CResourceManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sXSet.h>
#include <odbc/CDBException.h>
#include <quorkit/CHotKeyArray.h>
#include <quorkit/CListOfWindowDlg.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/Watchdog.h>
#include <shell/sFormView.h>
#include <shell/sThreadArray.h>
#include <text/Cp1251.h>
#include <waypoint/ProfilePaths.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/Documents.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTimer>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

std::string Count(const std::string& note)
{
    return demotest::Outside("SELECT count(*) FROM dbo.demo_log WHERE note = '" + note + "'");
}

// The demo started from its command line, as the program starts it.
class MainLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        FrameApp::ResetSettings();
        std::string message;
        ASSERT_TRUE(demotest::MakeDemo(message)) << message;
        demotest::WriteDataSource();
        ASSERT_TRUE(demotest::PasswordOnDescriptor());
        ASSERT_EQ(app.InitInstance(demotest::DemoArguments()), 1);
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        app.ExitInstance();
        waypoint::ResetProcessState();
        ::unsetenv("QUOR_PASSWORD_FD");
        CLaunchpadApp::m_idle = 3000;
        FrameApp::ResetSettings();
    }

    // Sends a key press to the frame through the application, as the window system does.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(frame, &event);
    }
    // Whether the message filter takes the key press.
    bool Filter(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return app.PreTranslateMessage(frame, &event);
    }
    // Runs `first` in the loop, then `then` once the loop has signalled the watchdog that it
    // is idle after `first` (input restarts its count, so that may take a while).
    void AfterIdleSignal(std::function<void()> first, std::function<void()> then)
    {
        auto* poll = new QTimer(frame);
        QTimer::singleShot(0, frame, [this, poll, first = std::move(first),
                                      then = std::move(then)]() mutable {
            first();
            const Clock::time_point done = Clock::now();
            QObject::connect(poll, &QTimer::timeout, frame, [this, poll, done, then] {
                const auto alive = app.GetWatchdog()->LastAlive();
                if (!alive || *alive < done)
                    return;
                poll->stop();
                then();
            });
            poll->start(10);
        });
    }
    QAction* TopLevel(const QString& caption)
    {
        for (QAction* action : frame->menuBar()->actions())
            if (action->text().remove(QLatin1Char('&')) == caption)
                return action;
        return nullptr;
    }

    CLaunchpadFrameApp app;
    CMainFrame* frame = nullptr;
};

}

TEST_F(MainLoop, CountZeroRunsTheUpdatePassAndCountOneShowsAnOpenTransaction)
{
    int passes = 0;
    ui::RegisterIdleHandler(this, [&passes] { ++passes; });
    CLaunchpadApp::m_flags |= CLaunchpadApp::FirstDocumentIdlePass
                              | CLaunchpadApp::DocumentIdlePassDone;
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(CLaunchpadApp::m_flags & 0xC0000000u, 0u);
    {
        // From count 2 on, a handle left published does not outlive the idle turn.
        const auto stale = reinterpret_cast<SQLHSTMT>(std::uintptr_t{0x5A5A});
        sLockCritical lock(stale, sXSet::m_crit_ODBC);
        EXPECT_TRUE(app.OnIdle(1));
        EXPECT_EQ(sXSet::GetRunningStatement(), stale);
        EXPECT_TRUE(app.OnIdle(2));
        EXPECT_EQ(sXSet::GetRunningStatement(), nullptr);
    }
    EXPECT_EQ(passes, 1) << "the update pass is count 0's alone";
    ui::UnregisterIdleHandler(this);

    struct Case
    {
        const char* what;
        bool transaction;
        bool terminal;
        const char* pane;
    };
    const Case cases[] = {
        {"in a transaction", true, false, "*TRANSACTION*"},
        {"outside one", false, false, ""},
        {"in terminal mode", true, true, ""},
    };
    sSqlManager* active = app.GetActiveConnect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->StatusBar()->SetPaneText(1, "");
        app.m_bTerminalMode = c.terminal;
        if (c.transaction)
            active->SetMode(sSqlManager::TransactionBit);
        CLaunchpadApp::m_flags |= 0xC0000000u;
        EXPECT_TRUE(app.OnIdle(1));
        EXPECT_EQ(CLaunchpadApp::m_flags & 0xC0000000u, 0u);
        EXPECT_EQ(frame->StatusBar()->GetPaneText(1), c.pane);
        active->ClrMode(sSqlManager::TransactionBit);
    }
    app.m_bTerminalMode = false;
}

TEST_F(MainLoop, QueuedIdleTextsRunOneAtEachFiftiethCount)
{
    app.QueueIdleProc("INSERT INTO dbo.demo_log (note) VALUES ('first')", false);
    app.QueueIdleProc("INSERT INTO dbo.demo_log (note) VALUES ('second')", false);
    for (int count = 2; count < 50; ++count)
        EXPECT_TRUE(app.OnIdle(count));
    EXPECT_EQ(Count("first"), "0");
    EXPECT_TRUE(app.OnIdle(50));
    EXPECT_EQ(Count("first"), "1");
    EXPECT_EQ(Count("second"), "0") << "one queued text a turn";
    EXPECT_TRUE(app.OnIdle(99));
    EXPECT_EQ(Count("second"), "0");
    EXPECT_TRUE(app.OnIdle(100));
    EXPECT_EQ(Count("second"), "1");
    EXPECT_TRUE(app.IdleQueue().empty());
}

TEST_F(MainLoop, TheCycleEndsAtItsLastCountAndAForcedPassWaitsForIt)
{
    constexpr std::uint32_t CycleOpen = 0x2000000;
    EXPECT_TRUE(app.OnIdle(2999));
    EXPECT_NE(CLaunchpadApp::m_flags & CycleOpen, 0u);
    app.QueueIdleProc("INSERT INTO dbo.demo_log (note) VALUES ('forced')", false);
    // While the cycle is under way a forced pass does nothing.
    EXPECT_FALSE(app.OnIdle(-1));
    EXPECT_EQ(Count("forced"), "0");
    EXPECT_FALSE(app.OnIdle(3000)) << "no more idle time until the next input";
    EXPECT_EQ(CLaunchpadApp::m_flags & CycleOpen, 0u);
    EXPECT_EQ(Count("forced"), "1") << "the last count is an idle text's turn too";
    // Once it ended, a forced pass is the end of a cycle.
    app.QueueIdleProc("INSERT INTO dbo.demo_log (note) VALUES ('forced')", false);
    EXPECT_FALSE(app.OnIdle(-1));
    EXPECT_EQ(Count("forced"), "2");
    EXPECT_EQ(CLaunchpadApp::m_flags & CycleOpen, 0u);
}

TEST_F(MainLoop, ARunAskedToEndEndsAtTheEndOfTheIdleCycle)
{
    CLaunchpadApp::m_idle = 100;
    // The cycle ends at count 100 and the timer stops; input starts a new cycle, and the
    // end asked for meanwhile comes at that cycle's end. The first cycle is waited for by
    // its count, however slowly a loaded machine runs the 1 ms idle timer.
    std::optional<std::int32_t> stopped;
    std::optional<Clock::time_point> asked;
    QTimer poll;
    const auto begin = Clock::now();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (app.IdleCount() < 101 && Clock::now() - begin < 20s)
            return;
        poll.stop();
        stopped = app.IdleCount();
        // Still 101 a while later: the cycle is over, not merely at its last call.
        QTimer::singleShot(50ms, [&] {
            EXPECT_EQ(app.IdleCount(), *stopped) << "the idle calls went on after the cycle";
            Press(Qt::Key_Shift);
            QTimer::singleShot(10ms, [&] {
                asked = Clock::now();
                app.SetExit();
            });
        });
    });
    poll.start(10);
    EXPECT_EQ(app.Run(), 0);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(*stopped, 101) << "the last idle call of the first cycle was count 100";
    EXPECT_EQ(app.IdleCount(), 101) << "the run ended at the second cycle's end";
    ASSERT_TRUE(asked.has_value());
    // The second cycle had about 90 of its 1 ms calls left when the end was asked for.
    EXPECT_GE(Seconds(Clock::now() - *asked), 0.05);
}

TEST_F(MainLoop, ARunThatMustEndBeforeItsLoopShutsDownAtOnce)
{
    const std::string exits = Count("exit");
    app.SetExit();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.IdleCount(), 0);
    EXPECT_EQ(Count("exit"), std::to_string(std::stoi(exits) + 1)) << "the exit text ran";
}

TEST_F(MainLoop, ShutDownRunsTheExitTextWritesTheSettingsWithoutThePasswordAndEndsTheThreads)
{
    ASSERT_NE(app.Threads().FindThread("DELETE FROM"), nullptr) << "the watchdog's entry";
    ASSERT_EQ(InitWaypoint(nullptr, "QuorHost.ini"), 1);
    const std::string exits = Count("exit");
    app.ExitInstance();
    EXPECT_EQ(Count("exit"), std::to_string(std::stoi(exits) + 1));
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    ASSERT_FALSE(paths.empty());
    const std::string written = testsupport::ReadFile(text::Cp1251ToUtf8(paths.front()));
    EXPECT_NE(written.find("MODULE=DEMO"), std::string::npos) << written;
    EXPECT_NE(written.find("UID=" + testsupport::TestDatabaseLogin()), std::string::npos);
    EXPECT_EQ(written.find("PWD"), std::string::npos) << written;
    EXPECT_EQ(written.find(testsupport::TestDatabasePassword()), std::string::npos);
    // The threads ended while the connections they use were still there.
    EXPECT_EQ(app.Threads().GetSize(), 0u);
    EXPECT_EQ(app.GetWatchdog(), nullptr);
    EXPECT_TRUE(app.GetFirstConnect()->IsOpen());
    EXPECT_EQ(app.ExitInstance(), 0) << "a second shut-down does nothing";
    EXPECT_EQ(Count("exit"), std::to_string(std::stoi(exits) + 1));
}

TEST_F(MainLoop, AnExceptionThatLeavesTheLoopIsShownAndATracedRunDumpsItsTrace)
{
    struct Case
    {
        const char* what;
        std::uint32_t trace;
        bool database;
        const char* text;
        bool dumped;
        bool mayTrace = true;
    };
    const Case cases[] = {
        {"database error", 0, true, "нет связи с сервером", false},
        {"other error", 0, false, "bad_alloc", false},
        {"database error in a traced run", 0x800, true, "нет связи с сервером", true},
        {"a user without the trace right", 0x800, true, "нет связи с сервером", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.m_TraceFile = testsupport::ProcessFolder() + "loop.TRC";
        std::remove(app.m_TraceFile.c_str());
        CLaunchpadApp::m_trace = c.trace;
        app.m_bTracePermission = c.mayTrace;
        CLaunchpadApp::m_flags |= 0x40;
        app.PutInDebug("a traced line", 0, 0);
        CLaunchpadApp::m_flags &= ~0x40u;
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(ui::ToQString(box.caption), QStringLiteral("Ошибка"));
            EXPECT_EQ(box.icon, ui::MessageIcon::Stop);
            EXPECT_EQ(box.owner, nullptr);
        });
        if (c.database)
            app.OnLoopException(CDBException(SQL_ERROR, c.text));
        else
            app.OnLoopException(std::runtime_error(c.text));
        EXPECT_EQ(testsupport::FileExists(app.m_TraceFile), c.dumped);
    }
    CLaunchpadApp::m_trace = 0;
}

TEST_F(MainLoop, AKeyOrAClickWhileTheSplashIsUpOnlyClosesIt)
{
    struct Case
    {
        const char* what;
        QEvent::Type type;
        Qt::MouseButton button;
        bool closes;
    };
    const Case cases[] = {
        {"key", QEvent::KeyPress, Qt::NoButton, true},
        {"left click", QEvent::MouseButtonPress, Qt::LeftButton, true},
        {"right click on the frame", QEvent::NonClientAreaMouseButtonPress, Qt::RightButton, true},
        {"middle click", QEvent::MouseButtonPress, Qt::MiddleButton, true},
        {"mouse move", QEvent::MouseMove, Qt::NoButton, false},
        {"key release", QEvent::KeyRelease, Qt::NoButton, false},
    };
    testsupport::ModalDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* splash = new QWidget;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
        QPointer<QWidget> watched = splash;
        app.SetSplashWindow(splash);
        bool consumed = false;
        if (c.type == QEvent::KeyPress || c.type == QEvent::KeyRelease) {
            // F5 would run the demo's greeting: while the splash is up it does not.
            QKeyEvent event(c.type, Qt::Key_F5, Qt::NoModifier);
            consumed = app.PreTranslateMessage(frame, &event);
        } else {
            QMouseEvent event(c.type, QPointF(5, 5), QPointF(5, 5), c.button, c.button,
                              Qt::NoModifier);
            consumed = app.PreTranslateMessage(frame, &event);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(consumed, c.closes);
        EXPECT_EQ(watched.isNull(), c.closes);
        EXPECT_EQ(app.SplashWindow() == nullptr, c.closes);
        if (watched) {
            app.SetSplashWindow(nullptr);
            delete watched.data();
        }
    }
    EXPECT_TRUE(driver.MessageBoxes().empty()) << "the greeting's box never came";
}

TEST_F(MainLoop, AltWithALetterOfEitherLayoutOpensTheMenuItMarks)
{
    QAction* demo = TopLevel(QStringLiteral("Демо"));
    QAction* window = TopLevel(QStringLiteral("Окно"));
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(window, nullptr);
    struct Case
    {
        const char* what;
        int key;
        QAction* opened;
    };
    // Д lies on L and О on J; Qt names a Russian letter's key by its capital.
    const Case cases[] = {
        {"Alt+L", Qt::Key_L, demo},
        {"Alt+Д", 0x414, demo},
        {"Alt+J", Qt::Key_J, window},
        {"Alt+О", 0x41E, window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Filter(c.key, Qt::AltModifier));
        ASSERT_NE(c.opened->menu(), nullptr);
        EXPECT_TRUE(c.opened->menu()->isVisible());
        c.opened->menu()->hide();
        QCoreApplication::processEvents();
    }
    // A letter no top-level text marks falls through to the hot keys: unbound it goes on,
    // bound it runs its command.
    EXPECT_FALSE(Filter(Qt::Key_Z, Qt::AltModifier));
    QAction* hello = nullptr;
    for (QAction* action : demo->menu()->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Привет")))
            hello = action;
    ASSERT_NE(hello, nullptr);
    app.AddKey(0xC00 | 'Z', hello->data().toUInt());
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_TRUE(Filter(Qt::Key_Z, Qt::AltModifier));
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled()) << "the greeting ran";
    // Alt+0 posts the window list's command: the list opens over the frame.
    QWidget* listParent = nullptr;
    driver.HandleDialog<CListOfWindowDlg>([&listParent](CListOfWindowDlg& list) {
        listParent = list.parentWidget();
        list.reject();
    });
    EXPECT_TRUE(Filter(Qt::Key_0, Qt::AltModifier));
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(listParent, app.GetMainFrame());
    // Without hot keys neither works.
    app.SetNoHotKey();
    EXPECT_FALSE(Filter(Qt::Key_L, Qt::AltModifier));
    EXPECT_FALSE(demo->menu()->isVisible());
    app.ClrNoHotKey();
}

TEST_F(MainLoop, HotKeysPostTheirCommandsAndAKeyWhoseCommandIsGoneGoes)
{
    testsupport::ModalDriver driver;
    const std::string before = Count("DEMO_HELLO");
    // F5 runs the greeting once the loop is back: its box, then its row.
    driver.AnswerMessageBox(IDOK);
    EXPECT_TRUE(Filter(Qt::Key_F5));
    EXPECT_EQ(Count("DEMO_HELLO"), before) << "posted, not run inside the filter";
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(Count("DEMO_HELLO"), std::to_string(std::stoi(before) + 1));

    // With a modifier it is another key.
    EXPECT_FALSE(Filter(Qt::Key_F5, Qt::ControlModifier));
    // Without hot keys, or while a modal window is up, the key goes on.
    app.SetNoHotKey();
    EXPECT_FALSE(Filter(Qt::Key_F5));
    app.ClrNoHotKey();

    // A key bound to a command without a record is dropped the first time it is pressed.
    app.AddKey(0x78, 34999);
    EXPECT_EQ(app.HotKeys().FindCommand(0x78, 0), 34999u);
    EXPECT_FALSE(Filter(Qt::Key_F9));
    EXPECT_EQ(app.HotKeys().FindCommand(0x78, 0), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(Count("DEMO_HELLO"), std::to_string(std::stoi(before) + 1));
}

TEST_F(MainLoop, HotKeysReachTheApplicationUnderAFormViewButNotUnderAnotherChild)
{
    frame->show();
    CLaunchpadDoc formDocument;
    CDocument otherDocument;
    struct Case
    {
        const char* what;
        CDocument* document;
        bool formView;
        bool taken;
    };
    const Case cases[] = {
        {"a runtime form view", &formDocument, true, true},
        {"another kind of child window", &otherDocument, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* view = c.formView ? new sFormView : new QWidget;
        auto* child = new CMDIChildWnd;
        child->SetDocument(c.document);
        child->setWidget(view);
        child->SetActiveView(view);
        c.document->AddView(view);
        frame->GetDesktopWnd()->addSubWindow(child);
        child->show();
        frame->GetDesktopWnd()->setActiveSubWindow(child);
        ASSERT_EQ(frame->GetDesktopWnd()->activeSubWindow(), child);

        testsupport::ModalDriver driver;
        if (c.taken)
            driver.AnswerMessageBox(IDOK);
        EXPECT_EQ(Filter(Qt::Key_F5), c.taken);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driver.AllHandled());
        c.document->RemoveView(view);
        delete child;
    }
}

TEST_F(MainLoop, AFormViewsOwnHotKeyComesBeforeTheApplications)
{
    frame->show();
    // F5 is the application's key of the greeting; the form's own F5 runs a procedure of
    // its own, which writes a row of its own.
    BRProcForm procedure;
    procedure.m_objectType = BRTypeProc;
    procedure.m_objectName = "DEMO_FORM_KEY";
    procedure.m_developerId = demo::DeveloperId;
    procedure.m_scriptText =
        "INSERT INTO dbo.demo_log (station, note) VALUES (CURSTATION, 'DEMO_FORM_KEY')";
    ASSERT_EQ(app.ResourceManager().SaveResource(procedure), RM_OK);
    CLaunchpadDoc formDocument;
    auto* view = new sFormView;
    auto* child = new CMDIChildWnd;
    child->SetDocument(&formDocument);
    child->setWidget(view);
    child->SetActiveView(view);
    formDocument.AddView(view);
    frame->GetDesktopWnd()->addSubWindow(child);
    child->show();
    frame->GetDesktopWnd()->setActiveSubWindow(child);
    ASSERT_EQ(app.GetActiveView(), view);
    constexpr std::uint32_t FormCommand = 34100;
    constexpr std::uint32_t Gone = 34101;
    app.MenuItems()[FormCommand] = CMenuItemData{"DEMO_FORM_KEY", 33027, "Форма", false, ""};
    const int greetings = std::stoi(Count("DEMO_HELLO"));
    struct Case
    {
        const char* what;
        std::uint32_t formCommand;   // the form's F5, 0 none
        bool taken;
        int greetings;               // rows written by each procedure so far
        int formRows;
        bool formKeyKept;
    };
    const Case cases[] = {
        {"the form's key runs the form's command", FormCommand, true, 0, 1, true},
        {"a form's key whose command is gone goes, and the key with it", Gone, false, 0, 1,
         false},
        {"a key the form has not is the application's", 0, true, 1, 1, false},
    };
    int shownGreetings = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->GetHotKey().clear();
        if (c.formCommand)
            view->GetHotKey().AddKey(0x74, 0, c.formCommand);
        testsupport::ModalDriver driver;
        if (c.greetings > shownGreetings)
            driver.AnswerMessageBox(IDOK);
        shownGreetings = c.greetings;
        EXPECT_EQ(Filter(Qt::Key_F5), c.taken);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(Count("DEMO_HELLO"), std::to_string(greetings + c.greetings));
        EXPECT_EQ(Count("DEMO_FORM_KEY"), std::to_string(c.formRows));
        EXPECT_EQ(view->GetHotKey().FindCommand(0x74, 0) != 0, c.formKeyKept);
    }
    app.MenuItems().erase(FormCommand);
    formDocument.RemoveView(view);
    delete child;
}

TEST_F(MainLoop, TheApplicationsBoxesSayAttention)
{
    testsupport::ModalDriver driver;
    std::vector<std::string> captions;
    const auto seen = [&captions](const ui::MessageBoxRequest& box) {
        captions.push_back(box.caption);
    };
    driver.AnswerMessageBox(IDOK, seen).AnswerMessageBox(IDOK, seen);
    QCoreApplication::setApplicationName(QStringLiteral("QuorHost"));
    // A box of the framework's kind while the loop runs, and one after it has ended.
    CLaunchpadApp::m_idle = 100;
    QTimer::singleShot(0, [this] {
        ui::AppMessageBox("Сообщение", MB_OK);
        app.SetExit();
    });
    app.Run();
    ui::AppMessageBox("Сообщение", MB_OK);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(ui::ToQString(captions[0]), QStringLiteral("Внимание"));
    EXPECT_EQ(ui::ToQString(captions[1]), QStringLiteral("QuorHost"));
}

TEST(PumpWaitingMessages, AllThatWaitsOrOnlyWhatWasPosted)
{
    int posted = 0;
    int timed = 0;
    QObject target;
    QMetaObject::invokeMethod(&target, [&posted] { ++posted; }, Qt::QueuedConnection);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timed] { ++timed; });
    timer.start(0);
    CLaunchpadApp::PumpWaitingMessages(true);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(timed, 0) << "a timer is no posted message";
    CLaunchpadApp::PumpWaitingMessages(false);
    EXPECT_EQ(timed, 1);
    EXPECT_EQ(posted, 1);
}

// The watchdog through the real frame, its real 5 s limit and the demo's long item. The
// limit counts from the loop's last idle signal: the item starts once the loop has given
// one since the key, and the cancel is measured from the loop's and the watchdog's own
// time stamps, so however slowly a loaded machine runs the loop, the limit holds.
TEST_F(MainLoop, F8HeldCancelsTheLongItemFiveToNineSecondsAfterTheLoopWasLastIdle)
{
    shell::Watchdog* watchdog = app.GetWatchdog();
    ASSERT_NE(watchdog, nullptr);
    testsupport::ModalDriver driver;
    std::optional<Clock::time_point> lastIdle;
    std::optional<Clock::time_point> cancelled;
    std::string text;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
        // The loop is still held by the item: its last signal is the one before the item.
        lastIdle = watchdog->LastAlive();
        cancelled = watchdog->LastCancel();
        text = box.text;
    });
    Clock::time_point started;
    AfterIdleSignal(
        [this] { Press(Qt::Key_F8); },
        [&] {
            started = Clock::now();
            Press(Qt::Key_F11);
            // Posted after the item's command, so it runs once the long item is over.
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); },
                                      Qt::QueuedConnection);
        });
    app.Run();
    ASSERT_TRUE(cancelled.has_value()) << "the statement was not cancelled";
    ASSERT_TRUE(lastIdle.has_value());
    EXPECT_LT(*lastIdle, started);
    const double seconds = Seconds(*cancelled - *lastIdle);
    EXPECT_GE(seconds, 5.0);
    EXPECT_LE(seconds, 9.0);
    EXPECT_NE(text.find("57014"), std::string::npos) << text;
    // In the user's language where the server has it.
    if (demotest::Outside("SHOW lc_messages").rfind("ru_RU", 0) == 0) {
        EXPECT_NE(text.find("выполнение оператора отменено по запросу пользователя"),
                  std::string::npos)
            << text::Cp1251ToUtf8(text);
    }
    EXPECT_EQ(driver.MessageBoxes().size(), 1u) << "the server's text is shown once";
    EXPECT_EQ(watchdog->Cancelled(), 1);
}

TEST_F(MainLoop, CtrlF8LetsASevenSecondStatementComplete)
{
    shell::Watchdog* watchdog = app.GetWatchdog();
    ASSERT_NE(watchdog, nullptr);
    testsupport::ModalDriver driver;
    double seconds = 0;
    std::optional<Clock::time_point> lastIdle;
    Clock::time_point begin;
    AfterIdleSignal([this] { Press(Qt::Key_F8, Qt::ControlModifier); },
                    [&] {
                        std::string sql = "SELECT pg_sleep(7)";
                        begin = Clock::now();
                        app.GetExecutingConnect()->sqlPrepare(sql.data(), true);
                        seconds = Seconds(Clock::now() - begin);
                        lastIdle = watchdog->LastAlive();
                        QCoreApplication::exit(0);
                    });
    app.Run();
    EXPECT_GE(seconds, 7.0);
    // The watchdog was armed before the statement, which outlasted its limit and a poll.
    ASSERT_TRUE(lastIdle.has_value());
    EXPECT_LT(*lastIdle, begin);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(watchdog->Cancelled(), 0);
}

// The program itself on an X server: the long item by its hot key, then F8 held at the
// server while the window is blocked and sees no keys. The watchdog asks the server.
TEST(QuorHostOnX, F8HeldAtTheServerCancelsTheLongItemWhileTheWindowIsBlocked)
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; tools/setup installs xvfb, xauth and xdotool";
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    demotest::WriteDataSource();
    QTemporaryDir folder;
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    testsupport::WriteFile(passwordFile.toStdString(), testsupport::TestDatabasePassword() + "\n");

    // The script under the X server: the program, its window focused, the greeting (F5)
    // first: its box shows once the loop runs, and the loop stays idle under it for 3 s,
    // so the watchdog is armed however slowly a loaded machine counts idle turns. Then
    // F11, F8 held when the test says so, and let go at the end.
    const QString script = QStringLiteral(
        "\"$0\" -D:QuorTest -U:\"$1\" -M:DEMO 3<\"$2\" & host=$!\n"
        "window=$(timeout 60 xdotool search --sync --onlyvisible --pid $host | head -n 1)\n"
        "if [ -z \"$window\" ]; then echo 'no window'; kill $host; exit 2; fi\n"
        "others() { xdotool search --onlyvisible --pid $host | grep -vx \"$window\"; }\n"
        "xdotool windowfocus --sync $window key F5\n"
        "box=''\n"
        "for i in $(seq 600); do box=$(others | head -n 1); [ -n \"$box\" ] && break; "
        "sleep 0.1; done\n"
        "if [ -z \"$box\" ]; then echo 'no greeting'; kill $host; exit 2; fi\n"
        "sleep 3\n"
        "xdotool windowfocus --sync $box key Return\n"
        "for i in $(seq 600); do [ -z \"$(others)\" ] && break; sleep 0.1; done\n"
        "xdotool windowfocus --sync $window key F11\n"
        "echo pressed\n"
        "read go\n"
        "xdotool keydown F8\n"
        "echo held\n"
        "read done\n"
        "xdotool keyup F8\n"
        "kill $host\n"
        "wait $host\n"
        "exit 0\n");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QUOR_PASSWORD_FD"), QStringLiteral("3"));
    environment.remove(QStringLiteral("QUOR_EXIT_AFTER_START"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"),
                   QStringLiteral("-screen 0 1024x768x24 -nolisten tcp"), QStringLiteral("/bin/sh"),
                   QStringLiteral("-c"), script, QStringLiteral(QUOR_HOST_PROGRAM),
                   ui::ToQString(testsupport::TestDatabaseLogin()), passwordFile});
    QByteArray output;
    const auto waitFor = [&](const QByteArray& line, std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (!output.contains(line) && Clock::now() < end
               && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            output += process.readAll();
        }
        return output.contains(line);
    };
    const auto running = [] {
        return demotest::Outside("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                 "current_database() AND pid <> pg_backend_pid() AND state = "
                                 "'active' AND query LIKE '%pg_sleep(60)%'");
    };
    ASSERT_TRUE(waitFor("pressed\n", 90s)) << output.toStdString();
    const auto statementEnd = Clock::now() + 15s;
    while (running() != "1" && Clock::now() < statementEnd)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(running(), "1") << "F11 did not start the long item\n" << output.toStdString();
    process.write("go\n");
    ASSERT_TRUE(waitFor("held\n", 10s)) << output.toStdString();
    const auto held = Clock::now();
    while (running() != "0" && Clock::now() - held < 12s)
        std::this_thread::sleep_for(100ms);
    const double seconds = Seconds(Clock::now() - held);
    EXPECT_EQ(running(), "0") << "still running " << seconds << " s after F8";
    EXPECT_LE(seconds, 9.0);
    process.write("done\n");
    EXPECT_TRUE(process.waitForFinished(30000));
    output += process.readAll();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
}
