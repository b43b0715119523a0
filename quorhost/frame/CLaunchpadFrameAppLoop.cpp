// The runtime's main loop: idle processing from a 1 ms timer, the message filter (splash,
// Alt with a letter, hot keys), the application's message boxes and the watchdog.
#include "frame/CLaunchpadFrameApp.h"

#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sXSet.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <quillset/EditorCollection.h>
#include <quorkit/CHotKeyArray.h>
#include <quorprintout/QuorPrintout.h>
#include <shell/RuntimeTools.h>
#include <shell/sFormView.h>
#include <shell/sLUArray.h>
#include <shell/sThreadArray.h>
#include <ui/AcceleratorFlags.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Application flags of the idle cycle.
constexpr std::uint32_t IdleCycleOpen = 0x2000000;
constexpr std::uint32_t AttributeError = 0x80000;
constexpr std::uint32_t StartUpDone = 0x100000;

constexpr std::uint16_t KeyF1 = 0x70;
constexpr std::uint16_t KeyF7 = 0x76;
constexpr std::uint32_t SelectWindowCommand = 3830;
constexpr std::uint32_t DebugOutputCommand = 3974;

// Input and activation restart the idle count (painting and timers do not); key presses
// and clicks then pass the application's message filter.
class MainLoopFilter : public QObject
{
public:
    explicit MainLoopFilter(CLaunchpadFrameApp& app) : m_app(app) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::WindowActivate:
            m_app.RestartIdle();
            break;
        default:
            break;
        }
        if (m_app.PreTranslateMessage(watched, event))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    CLaunchpadFrameApp& m_app;
};

// The character of a key in the standard layout, as the system translates it.
char SystemKeyCharacter(std::uint16_t key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return static_cast<char>(key);
    return 0;
}

QAction* FindCommandAction(QMenu* menu, std::uint32_t id)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindCommandAction(sub, id))
                return found;
            continue;
        }
        bool ok = false;
        if (action->data().toUInt(&ok) == id && ok)
            return action;
    }
    return nullptr;
}

}

void CLaunchpadFrameApp::StartWatchdog()
{
    // F8 cancels a statement that keeps the interface thread busy. The keys come from
    // what the interface thread saw and, on X, from the server itself.
    m_seenKeys = std::make_unique<shell::SeenKeys>();
    m_serverKeys = std::make_unique<shell::XServerKeys>();
    m_watchdog = std::make_unique<shell::Watchdog>([this] {
        return m_serverKeys->Available() ? m_seenKeys->Held() | m_serverKeys->Held()
                                         : m_seenKeys->Held();
    });
    // Registered suspended, then every thread of the list is resumed.
    m_watchdog->Start(Threads());
    Threads().ResumeThread();
}

void CLaunchpadFrameApp::SetSplashWindow(QWidget* splash)
{
    m_splash = splash;
}

QWidget* CLaunchpadFrameApp::SplashWindow() const
{
    return m_splash.data();
}

void CLaunchpadFrameApp::RestartIdle()
{
    m_idleCount = 0;
    if (m_idleTimer && !m_idleTimer->isActive())
        m_idleTimer->start();
}

bool CLaunchpadFrameApp::OnIdle(std::int32_t count)
{
    // While a statement waits in the step debugger only the command states are brought up
    // to date, once a quiet period: an idle text would run inside the waiting statement.
    if (CRuntimeTools* tools = GetRuntimeTools())
        switch (tools->IdleDuringStepWait(count)) {
        case CRuntimeTools::StepIdle::NoWait:
            break;
        case CRuntimeTools::StepIdle::CommandPass:
            ui::RunIdleUpdate();
            m_flags &= ~(FirstDocumentIdlePass | DocumentIdlePassDone);
            return false;
        case CRuntimeTools::StepIdle::Quiet:
            return false;
        }
    // Inside a modal run the frame refreshes its commands at the start of a cycle.
    if (CChildFrame* modal = CChildFrame::RunningModal())
        modal->OnKickIdle(count);
    if (m_bExitAfterStart) {
        std::fprintf(stderr, "QuorHost: started, ending at the first idle call\n");
        QCoreApplication::exit(0);
        return false;
    }
    if (count < 0) {
        // A forced end-of-cycle pass, unless a cycle is under way.
        if (m_flags & IdleCycleOpen)
            return false;
        count = static_cast<std::int32_t>(m_idle);
    } else if (count == 0) {
        ui::RunIdleUpdate();
        m_flags &= ~(FirstDocumentIdlePass | DocumentIdlePassDone);
        return true;
    } else {
        m_flags &= ~AttributeError;
        if (count == 1) {
            m_flags &= ~(FirstDocumentIdlePass | DocumentIdlePassDone);
            sSqlManager* active = GetActiveConnect();
            CMainFrame* frame = GetMainFrame();
            if (!m_bTerminalMode && active && frame && active->is_transaction_On()
                && frame->StatusBar()) {
                frame->StatusBar()->SetPaneText(1, "*TRANSACTION*");
                frame->StatusBar()->repaint();
            }
            return true;
        }
    }
    // One view waiting for its deferred first update gets it per idle call.
    RunDeferredInitialUpdate();
    // A handle left published by a lock that never ended does not outlive the idle turn.
    sXSet::ClearRunningStatement();
    if (count % 100 == 0 && m_watchdog)
        m_watchdog->SignalAlive();
    if (GetActiveConnect())
        DoIdleProc(count);
    CompleteInputHistory(count);
    DocumentIdlePass(count);
    if (count % static_cast<std::int32_t>(m_idle) != 0) {
        m_flags |= IdleCycleOpen;
        return true;
    }
    // The end of the cycle: a run asked to end ends here.
    if (GetExit())
        QCoreApplication::exit(0);
    else
        m_flags &= ~IdleCycleOpen;
    return false;
}

int CLaunchpadFrameApp::Run()
{
    if (GetExit()) {
        if (m_bTracePermission && (m_trace & 0x800))
            DumpTrace(nullptr, true);
        ExitInstance();
        return 0;
    }
    // Idle calls come from a precise 1 ms timer while OnIdle wants more; input, posted
    // commands and activation start the count again.
    ui::SetIdleUpdateDrivenByProgram(true);
    m_idleTimer = std::make_unique<QTimer>();
    m_idleTimer->setTimerType(Qt::PreciseTimer);
    m_idleTimer->setInterval(1);
    QObject::connect(m_idleTimer.get(), &QTimer::timeout, [this] {
        if (!OnIdle(m_idleCount++))
            m_idleTimer->stop();
    });
    MainLoopFilter filter(*this);
    qApp->installEventFilter(&filter);
    const ui::AppMessageBoxFront previous = ui::SetAppMessageBoxFront(
        [this](std::string_view, std::uint32_t, const std::string& caption,
               const ui::AppMessageBoxShow& show) { return DoMessageBox(caption, show); });
    m_idleCount = 0;
    m_idleTimer->start();
    const int code = QApplication::exec();
    ui::SetAppMessageBoxFront(previous);
    qApp->removeEventFilter(&filter);
    m_idleTimer.reset();
    ui::SetIdleUpdateDrivenByProgram(false);
    DumpTraceAtEnd();
    return code;
}

void CLaunchpadFrameApp::OnLoopException(const std::exception& error)
{
    std::fprintf(stderr, "QuorHost: %s\n", error.what());
    if (m_bTracePermission && ((m_flags & 0x40) || (m_trace & 0x801)))
        DumpTrace(nullptr, true);
    // A database error shows its text; another says what it was.
    const auto* database = dynamic_cast<const CDBException*>(&error);
    ui::MessageBox(nullptr, database ? database->m_strError : std::string(error.what()),
                   "Ошибка", MB_ICONERROR | MB_OK);
}

int CLaunchpadFrameApp::ExitInstance()
{
    if (m_bExitDone)
        return 0;
    m_bExitDone = true;
    s_idle_init.clear();
    CloseAllCRApplication();
    m_splash.clear();
    SetExitInstanse();
    // The module's exit text; whatever it does, shut-down goes on.
    sSqlManager* first = GetFirstConnect();
    if (m_bStartUpComplete && !(m_trace & 0x4000) && !m_strExitText.empty() && first
        && first->IsOpen() && GetExecutingConnect()) {
        std::string text = m_strExitText;
        try {
            GetExecutingConnect()->sqlPrepare(text.data(), true);
        } catch (...) {
        }
    }
    try {
        WriteARMSection();
    } catch (const std::exception& e) {
        // Without a settings file to write to, shut-down goes on and says so.
        std::fprintf(stderr, "QuorHost: the workstation settings were not written: %s\n",
                     e.what());
    }
    m_menuItems.clear();
    m_disabledCommands.clear();
    LookUpDocuments().CloseAll();
    sXSet::ClearRunningStatement();
    // Every thread of the list ends, the watchdog among them, before anything goes. A
    // worker that does not end within the bound keeps everything it uses: the program
    // ends here without destroying anything.
    StopWorkersOrEnd(std::chrono::seconds(10));
    // The temporary files of reports and stored copies go once no script can add one.
    if (CRuntimeTools* tools = GetRuntimeTools())
        tools->RemoveTemporaryFiles();
    m_watchdog.reset();
    m_serverKeys.reset();
    m_seenKeys.reset();
    UnregisterHostServices();
    m_frame.reset();
    // The editor library stops after the frame and its editor windows, which use it while
    // they close, and after the threads.
    if (m_bEditorsStarted) {
        m_bEditorsStarted = false;
        ExitEditorCollection();
    }
    return 0;
}

int CLaunchpadFrameApp::DoMessageBox(const std::string&,
                                     const std::function<int(const std::string&)>& show)
{
    // A statement waiting in the step debugger goes on before the box shows.
    if (GetMainFrame())
        NotifyMainWindow(4, nullptr);
    // A designer debugging this run comes forward with the box, so its user sees it.
    if (CMainFrame* frame = GetMainFrame(); frame && frame->IsDesignerStarted())
        frame->ProcessLink()->ActivateOpponentWindow();
    // The application's boxes say "Внимание" in place of the program's name.
    return show("Внимание");
}

void CLaunchpadFrameApp::RequestDesignerEdit(const TEditObject& object)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->OnEditObjDesigner(object);
}

void CLaunchpadFrameApp::RequestDesignerNew(const TDesignerNewObject& object)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->OnDesignerNewObject(&object);
}

bool CLaunchpadFrameApp::PreTranslateMessage(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool keyDown = type == QEvent::KeyPress;
    bool buttonDown = false;
    if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        buttonDown = button == Qt::LeftButton || button == Qt::RightButton
                     || button == Qt::MiddleButton;
    }
    if (!keyDown && !buttonDown)
        return false;
    // Any key or click while the splash picture is up only closes the picture.
    if (QWidget* splash = m_splash.data()) {
        m_splash.clear();
        splash->close();
        return true;
    }
    CMainFrame* frame = GetMainFrame();
    if (!keyDown || !(m_flags & StartUpDone) || !frame)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const std::uint16_t virtualKey = ui::VirtualKeyOf(key->key(), key->modifiers());
    if (!virtualKey)
        return false;
    // Not while a modal window or a menu has the keyboard.
    const bool live = !GetNoHotKey() && frame->isEnabled() && !QApplication::activeModalWidget()
                      && !QApplication::activePopupWidget();
    if (!live)
        return false;
    if ((key->modifiers() & Qt::AltModifier) && SelectMenuByLetter(virtualKey))
        return true;
    return HotKey(virtualKey, key->modifiers());
}

bool CLaunchpadFrameApp::SelectMenuByLetter(std::uint16_t virtualKey)
{
    CMainFrame* frame = GetMainFrame();
    QMenuBar* bar = frame->menuBar();
    if (!bar || bar->actions().isEmpty())
        return false;
    // The runtime's own table gives the key's letter of the other layout; the system's
    // translation, the standard layout's.
    const char character = static_cast<char>(sMapVirtualKey(virtualKey, 2));
    if (character == '0') {
        QMetaObject::invokeMethod(
            frame, [frame] { frame->OnCommand(SelectWindowCommand, CMainFrame::Source::Posted); },
            Qt::QueuedConnection);
        return true;
    }
    if (static_cast<unsigned char>(character) <= ' ')
        return false;
    const QList<QAction*> items = bar->actions();
    for (const char wanted : {character, SystemKeyCharacter(virtualKey)}) {
        if (!wanted)
            continue;
        for (int position = 1; position < items.size(); ++position) {
            std::string text = ui::FromQString(items.at(position)->text());
            if (text.size() > 259)
                text.resize(259);
            const std::size_t mark = text.find('&');
            if (mark == std::string::npos || mark + 1 >= text.size())
                continue;
            if (sUtil::ToUpper(text[mark + 1]) == wanted) {
                SelectMenuItem(frame, position, true);
                return true;
            }
        }
    }
    return false;
}

bool CLaunchpadFrameApp::HotKey(std::uint16_t virtualKey, Qt::KeyboardModifiers modifiers)
{
    CMainFrame* frame = GetMainFrame();
    if (modifiers & Qt::ShiftModifier) {
        // Shift+F1 belongs to the step debugger's windows; Shift+F7 shows its output pane.
        if (virtualKey == KeyF1) {
            if (CRuntimeTools* tools = GetRuntimeTools(); tools && m_nMainFrameResource == 128)
                tools->ShowTextInDebugWindow(nullptr, true);
            return true;
        }
        if (virtualKey == KeyF7) {
            QMetaObject::invokeMethod(
                frame, [frame] { frame->OnCommand(DebugOutputCommand, CMainFrame::Source::Posted); },
                Qt::QueuedConnection);
            return true;
        }
    }
    // A child window of another kind than the runtime's form views keeps its own keys; an
    // active form view's own table answers first, then the application's.
    auto* view = dynamic_cast<sFormView*>(GetActiveView());
    if (!view && frame->GetDesktopWnd() && frame->GetDesktopWnd()->activeSubWindow())
        return false;
    const std::uint8_t held = ui::AcceleratorModifiers(modifiers);
    if (view)
        if (const std::uint32_t command = view->GetHotKey().FindCommand(virtualKey, held)) {
            if (!MenuItems().count(command)) {
                // A key of a command that is gone goes with it.
                view->GetHotKey().RemoveCmd(command);
                return false;
            }
            return PostHotKeyCommand(command);
        }
    CHotKeyArray& keys = HotKeys();
    const std::uint32_t command = keys.FindCommand(virtualKey, held);
    if (!command)
        return false;
    const auto record = MenuItems().find(command);
    if (record == MenuItems().end()) {
        keys.RemoveCmd(command);
        return false;
    }
    if (record->second.m_nCommand == 0xFFFF)
        return false;
    return PostHotKeyCommand(command);
}

bool CLaunchpadFrameApp::PostHotKeyCommand(std::uint32_t command)
{
    CMainFrame* frame = GetMainFrame();
    QAction* action = FindCommandAction(frame->GetMenu(), command);
    QAction spare;
    CCmdUI state(command, action ? *action : spare);
    if (OnUpdateRange(&state, true, FirstMenuCommand, LastMenuCommand) == 1)
        QMetaObject::invokeMethod(
            frame, [this, command] { MenuCommand(command); }, Qt::QueuedConnection);
    return true;
}
