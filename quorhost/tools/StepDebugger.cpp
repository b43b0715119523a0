// The single-step dialog and its place in the main window: the wait with the main window's
// document area, tool bars and menu put aside, and the stepping switch.
#include "tools/StepDebugger.h"

#include "tools/CodeController.h"
#include "tools/DebuggerBar.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadApp.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QHideEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

namespace tools {

namespace {

// Holds an interpreter's statement until the user lets it go on. Texts and questions arrive as
// numbered codes: StepDebugger answers at once for worker threads, and for new texts while
// stepping is off or the bar is hidden, and passes the rest to the dialog. The dialog shows the
// text and, at code 2, runs a nested event loop. m_loop is set only while that loop runs; it tells
// whether a wait is on, and the step button, the wait's menu, code 4 and a closed bar end the wait
// through it. The document area, tool bars and menu put aside for the wait are then put back.
QMainWindow* MainWindow()
{
    if (QMdiArea* area = ui::DocumentArea())
        if (auto* window = qobject_cast<QMainWindow*>(area->window()))
            return window;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(top); window && window->isVisible())
            return window;
    return nullptr;
}

// The main window's user message that stops its busy animation.
constexpr std::int32_t StopAnimationCode = 2160;

bool MayDebug()
{
    const std::function<bool()>& right = CRookCodeController::DebugRight();
    // An empty function counts as no right; calling it would throw. The answer is not stored, so
    // each use asks anew.
    return right && right();
}

}

CSingleStepDebugDlg::CSingleStepDebugDlg(QWidget* parent)
    : QWidget(parent), m_toggle(new QToolButton(this)), m_next(new QToolButton(this)),
      m_receivedLabel(new QLabel(ui::ToQString("Исходный код:"), this)),
      m_substitutedLabel(new QLabel(ui::ToQString("Код после подстановки:"), this)),
      m_received(new QPlainTextEdit(this)), m_substituted(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("SingleStepDebug"));
    m_toggle->setToolTip(ui::ToQString("Вкл/Выкл пошаговое выполнение"));
    m_next->setToolTip(ui::ToQString("Выполнить"));
    m_next->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    // Enabled only for the length of a wait in OnStepCommand.
    m_next->setEnabled(false);
    for (QPlainTextEdit* field : {m_received, m_substituted}) {
        field->setReadOnly(true);
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    m_toggle->setGeometry(10, 10, 24, 24);
    m_next->setGeometry(10, 36, 24, 24);
    m_receivedLabel->move(44, 8);
    // The left and top edges set here are the anchor that LayoutCodeFields reads back at every
    // resize; it works out the widths, the heights and the second field's place itself.
    m_received->setGeometry(44, 26, 250, 60);
    m_substitutedLabel->move(44 + 250 + m_gap, 8);
    m_substituted->setGeometry(44 + 250 + m_gap, 26, 250, 60);
    setMinimumSize(560, 96);
    connect(m_toggle, &QToolButton::clicked, this, [this] { OnOK(); });
    connect(m_next, &QToolButton::clicked, this, [this] { OnNext(); });
    ShowToggleState();
}

CSingleStepDebugDlg::~CSingleStepDebugDlg()
{
    OnNext();
}

// The icon follows the runtime's switch, not a flag of the dialog, so code that flips the switch
// elsewhere has to call this afterwards, as Activate does.
void CSingleStepDebugDlg::ShowToggleState()
{
    m_toggle->setIcon(style()->standardIcon(sRuntimeHost::is_showSql_On() ? QStyle::SP_MediaPlay
                                                                          : QStyle::SP_MediaStop));
}

// The 1 given to exit becomes the result of exec and so of OnStepCommand. Without a wait nothing
// happens, so callers need not check first.
void CSingleStepDebugDlg::OnNext()
{
    if (m_loop)
        m_loop->exit(1);
}

// The switch goes off before the wait ends, so the statements that follow no longer stop. The one
// held is released with the same 1 as for a single step.
void CSingleStepDebugDlg::StepOff()
{
    sRuntimeHost::showSql_Off(0);
    ShowToggleState();
    m_received->clear();
    m_substituted->clear();
    OnNext();
}

void CSingleStepDebugDlg::OnOK()
{
    // The right is needed for the button in both directions; the wait's menu goes straight to
    // StepOff.
    if (!MayDebug())
        return;
    if (!sRuntimeHost::is_showSql_On()) {
        sRuntimeHost::showSql_On();
        ShowToggleState();
    } else {
        StepOff();
    }
}

// Code 3 asks whether a wait is on, 4 ends it, 1 shows the received text, and 2 shows the
// substituted text and waits. Any other code gets 1.
std::intptr_t CSingleStepDebugDlg::OnStepCommand(int code, const char* text)
{
    if (code == 3)
        return m_loop ? 1 : 0;
    if (code == 4) {
        OnNext();
        return 1;
    }
    // Statements can also run from inside the nested loop. They get 1 at once, so they neither
    // open a second loop nor overwrite the texts on show.
    if (!sRuntimeHost::is_showSql_On() || m_loop)
        return 1;
    if (code == 1) {
        m_received->setPlainText(ui::ToQString(text ? text : ""));
        m_substituted->clear();
        return 1;
    }
    if (code != 2)
        return 1;
    m_substituted->setPlainText(ui::ToQString(text ? text : ""));

    // The main window waits with the statement: its document area and tool bars, with
    // its menu replaced by the wait's two commands.
    QPointer<QWidget> active = QApplication::activeWindow();
    QMainWindow* main = MainWindow();
    // Widgets in a disabled window take no input, and the step button and menu sit in this one. It
    // is enabled for the wait and disabled again at the end.
    const bool mainDisabled = main && !main->isEnabled();
    if (mainDisabled)
        main->setEnabled(true);
    // Only what is switched off here is listed, so a widget that was disabled before stays so.
    // QPointer is needed because events run during the wait and may delete a widget.
    std::vector<QPointer<QWidget>> disabled;
    if (QMdiArea* area = ui::DocumentArea(); area && area->isEnabled()) {
        area->setEnabled(false);
        disabled.emplace_back(area);
    }
    QPointer<QMenuBar> stepMenu;
    QWidget* oldMenu = nullptr;
    if (main) {
        for (QToolBar* bar : main->findChildren<QToolBar*>())
            if (bar->isEnabled() && !isAncestorOf(bar) && !bar->isAncestorOf(this)) {
                bar->setEnabled(false);
                disabled.emplace_back(bar);
            }
        // Taken off the window first, since setMenuWidget deletes the menu it replaces and this
        // one is wanted back after the wait.
        oldMenu = main->menuWidget();
        if (oldMenu) {
            oldMenu->setParent(nullptr);
            oldMenu->hide();
        }
        stepMenu = new QMenuBar;
        stepMenu->addAction(ui::ToQString("Выполнить"), this, [this] { OnNext(); })
            ->setData(static_cast<int>(ID_STEP_RUN));
        stepMenu->addAction(ui::ToQString("Остановить"), this, [this] { StepOff(); })
            ->setData(static_cast<int>(ID_STEP_STOP));
        main->setMenuWidget(stepMenu);
        stepMenu->show();
    }
    // A widget holding the mouse, such as an open popup's owner, would swallow the clicks meant
    // for the step button.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // The main connection's progress window steps aside while the statement waits, and
    // outside a transaction the main window's busy animation stops.
    sRuntimeHost* host = sRuntimeHost::Current();
    // A connection exists only if there is a host, so the later uses of host under a connection
    // check need no check of their own.
    sSqlManager* connection = host ? host->GetFirstConnect() : nullptr;
    const bool progressHidden = connection && connection->IsProgressVisible();
    if (progressHidden)
        connection->ProgressHide();
    if (connection && !connection->is_transaction_On())
        if (QWidget* window = host->GetMainWindow())
            host->SendUserMessage(window, StopAnimationCode, nullptr);

    m_next->setEnabled(true);
    QEventLoop loop;
    // The loop lives on this stack frame, so the pointer is set just before exec and cleared right
    // after it.
    m_loop = &loop;
    const int result = loop.exec();
    m_loop = nullptr;
    m_next->setEnabled(false);

    if (main) {
        QWidget* shown = main->menuWidget();
        if (oldMenu) {
            main->setMenuWidget(oldMenu);
            oldMenu->show();
        } else {
            main->setMenuWidget(nullptr);
        }
        if (shown && shown != oldMenu)
            shown->deleteLater();
    }
    for (const QPointer<QWidget>& window : disabled)
        if (window)
            window->setEnabled(true);
    // The first connection may have changed while events ran; the window is shown again only if it
    // is still the same one.
    if (progressHidden && host->GetFirstConnect() == connection)
        connection->ProgressShow();
    if (active)
        active->activateWindow();
    if (mainDisabled && main)
        main->setEnabled(false);
    return result;
}

void CSingleStepDebugDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutCodeFields();
}

void CSingleStepDebugDlg::LayoutCodeFields()
{
    const QRect client = rect();
    const int left = m_received->geometry().left();
    const int top = m_received->geometry().top();
    const int bottom = client.bottom() - m_margin;
    // The room right of the first field's left edge, less margin and gap, is halved. If both were
    // 10, a client 560 wide, whose right() is 559, would give (559 - 44 - 10 - 10) / 2 = 247 for
    // each field. With no room left the fields keep their old places.
    const int width = (client.right() - left - m_margin - m_gap) / 2;
    if (width <= 0 || bottom <= top)
        return;
    m_received->setGeometry(left, top, width, bottom - top);
    const int secondLeft = left + width + m_gap;
    m_substitutedLabel->move(secondLeft, m_substitutedLabel->y());
    m_substituted->setGeometry(secondLeft, top, width, bottom - top);
}

// Spontaneous hides come from the window system, as when the window is minimised, and leave
// stepping on. StepOff also frees a statement that waits, whose button is now out of sight.
void CSingleStepDebugDlg::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The bar closed (not merely another tab in front): stepping ends.
    if (!event->spontaneous() && parentWidget() && !parentWidget()->isVisible()
        && sRuntimeHost::is_showSql_On())
        StepOff();
}

StepDebugger::StepDebugger() = default;

StepDebugger::~StepDebugger()
{
    // The bar is a child of the main window, which may have deleted it already; the QPointer is
    // then null and the delete does nothing.
    delete m_bar.data();
}

CSingleStepDebugDlg* StepDebugger::Dialog() const
{
    return m_bar ? &m_bar->StepDialog() : nullptr;
}

// May be called again and again: once the bar exists the answer is true without asking for the
// right. Without a window given, the main window is looked up.
bool StepDebugger::Make(QMainWindow* window)
{
    if (m_bar)
        return true;
    QMainWindow* main = window ? window : MainWindow();
    if (!main || !MayDebug())
        return false;
    auto* bar = new OutputControlBar(main);
    main->addDockWidget(Qt::BottomDockWidgetArea, bar);
    main->resizeDocks({bar}, {130}, Qt::Vertical);
    m_bar = bar;
    return true;
}

void StepDebugger::ToggleBar()
{
    if (!m_bar)
        return;
    if (m_bar->isHidden()) {
        // OnStepCommand skips the panes of a bar that is not visible, so they are brought up to
        // date before it shows.
        m_bar->RefreshPanes();
        m_bar->show();
    } else {
        m_bar->hide();
    }
}

void StepDebugger::Activate()
{
    if (!sRuntimeHost::is_showSql_On())
        sRuntimeHost::showSql_On();
    if (!Make())
        return;
    m_bar->show();
    m_bar->raise();
    m_bar->RefreshPanes();
    m_bar->ActivateStepDebugTab();
    // Stepping may have been switched on above without the dialog's button, so its icon is set to
    // match.
    m_bar->StepDialog().ShowToggleState();
}

// While a statement waits, counts 0, 1, 2 give CommandPass, Quiet, Quiet, provided the dialog and
// the main window are visible; otherwise count 0 is Quiet too.
CRuntimeTools::StepIdle StepDebugger::IdleDuringWait(std::int32_t count) const
{
    CSingleStepDebugDlg* dialog = Dialog();
    if (!dialog || !dialog->IsWaiting())
        return CRuntimeTools::StepIdle::NoWait;
    const QMainWindow* main = MainWindow();
    if (count == 0 && dialog->isVisible() && main && main->isVisible())
        return CRuntimeTools::StepIdle::CommandPass;
    return CRuntimeTools::StepIdle::Quiet;
}

std::intptr_t StepDebugger::OnStepCommand(int code, const char* text)
{
    // The wait belongs to the interface thread; a statement of a worker goes on at once.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return code == 3 ? 0 : 1;
    CSingleStepDebugDlg* dialog = Dialog();
    // Passed on even with stepping off or the bar hidden, so a wait can still be seen and ended.
    // Without a dialog the answers are those of a dialog that is not waiting.
    if (code == 4 || code == 3)
        return dialog ? dialog->OnStepCommand(code, text) : (code == 3 ? 0 : 1);
    if (!sRuntimeHost::is_showSql_On() || !dialog || !m_bar->isVisible())
        return 1;
    // The panes show the state before the statement while it waits.
    if (code == 2 && !dialog->IsWaiting())
        m_bar->RefreshPanes();
    return dialog->OnStepCommand(code, text);
}

}
