// Modal windows in tests: a process-wide hook and a watch that hand each box and modal
// window to the driver alive, which answers it from its list of expected windows.
#include "testing/ModalDriver.h"

#include "testing/TestEnvironment.h"

#include <text/Cp1251.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

// Answers modal windows from a queue of expected steps, first in, first out. A message box request
// reaches the newest driver through the hook, which answers it at once or, for a live box, gives
// no answer so that the box is shown. A timer-driven watch passes visible modal windows, live
// boxes among them, to OnModalWindow. Unexpected windows fail the test and are cancelled or
// closed, and steps left over when the driver ends fail it too. The hook and the watch share the
// list of living drivers.
struct ModalDriver::Step
{
    enum class Kind { AnswerBox, LiveBox, Dialog };
    Kind kind = Kind::AnswerBox;
    int answer = IDCANCEL;
    BoxCheck check;
    std::function<void(QMessageBox&)> boxHandler;
    std::string typeName;
    std::function<bool(QWidget&)> dialogHandler;
};

namespace {

// Living drivers in the order of their construction. The last one is asked, so a driver made
// inside another's scope takes over until it is destroyed.
std::vector<ModalDriver*>& Drivers()
{
    static std::vector<ModalDriver*> drivers;
    return drivers;
}

std::string Describe(const ui::MessageBoxRequest& request)
{
    return "message box \"" + text::Cp1251ToUtf8(request.caption) + "\": \""
           + text::Cp1251ToUtf8(request.text) + "\"";
}

std::string Describe(const QWidget& window)
{
    return std::string(window.metaObject()->className()) + " \""
           + window.windowTitle().toStdString() + "\"";
}

void CloseWindow(QWidget& window)
{
    // reject ends a dialog's exec with the Rejected result; other widgets have only close.
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

// Looks for a modal window every few milliseconds of any event loop; each is handled
// once, from a call of its own, so a handler may open further modal windows.
class ModalWatch : public QObject
{
public:
    explicit ModalWatch(QObject* parent) : QObject(parent)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
    }

private:
    void Look()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        // A window stays active over many ticks while its handler runs; the list keeps those ticks
        // from handing it over again.
        for (const QPointer<QWidget>& handled : m_handled)
            if (handled == window)
                return;
        // A QPointer becomes null when its widget is destroyed, so entries of deleted windows are
        // dropped here.
        m_handled.erase(std::remove_if(m_handled.begin(), m_handled.end(),
                                       [](const QPointer<QWidget>& w) { return w.isNull(); }),
                        m_handled.end());
        m_handled.emplace_back(window);
        QPointer<QWidget> target(window);
        // The call runs after Look has returned, so a handler with an event loop of its own does
        // not hold up the timer's slot. The window may be gone by then, hence the second test of
        // pointer and visibility.
        QTimer::singleShot(0, this, [this, target] {
            if (!target || !target->isVisible())
                return;
            if (Drivers().empty()) {
                ADD_FAILURE() << "a window nobody expected: " << Describe(*target);
                CloseWindow(*target);
            } else {
                Drivers().back()->OnModalWindow(*target);
            }
            // Handled and closed: the same window shown again is a window of its own.
            m_handled.erase(std::remove(m_handled.begin(), m_handled.end(), target),
                            m_handled.end());
        });
    }

    QTimer m_timer;
    std::vector<QPointer<QWidget>> m_handled;
};

void InstallMessageBoxHook()
{
    ui::SetMessageBoxHook([](const ui::MessageBoxRequest& request) -> std::optional<int> {
        // With no driver alive the box is answered with IDCANCEL instead of being shown, so the
        // run does not wait for a user.
        if (Drivers().empty()) {
            ADD_FAILURE() << "a window nobody expected: " << Describe(request);
            return IDCANCEL;
        }
        return Drivers().back()->OnMessageBox(request);
    });
}

// A test may put hooks of its own in place; the next test of a program run whole gets the
// guard again, and no hook that refers to an ended test.
void ReinstallHooks()
{
    InstallMessageBoxHook();
    ui::SetBeepHook({});
}

// The first call needs a living QApplication, because the watch is made only once and takes qApp
// as its parent.
void EnsureInstalled()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    InstallMessageBoxHook();
    new ModalWatch(qApp);   // the application owns it
    AddTestReset(ReinstallHooks);
}

}

ModalDriver::ModalDriver()
{
    EnsureInstalled();
    Drivers().push_back(this);
}

ModalDriver::~ModalDriver()
{
    auto& drivers = Drivers();
    // Removed by value before the leftovers are reported, so drivers may end in any order and
    // neither hook nor watch reaches this one again.
    drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
    for (const Step& step : m_steps) {
        switch (step.kind) {
        case Step::Kind::AnswerBox:
        case Step::Kind::LiveBox:
            ADD_FAILURE() << "an expected message box never came";
            break;
        case Step::Kind::Dialog:
            ADD_FAILURE() << "an expected " << step.typeName << " never came";
            break;
        }
    }
}

// Queues a box that is answered without being shown. Calls can be chained, and their order is the
// order in which the windows must come.
ModalDriver& ModalDriver::AnswerMessageBox(int answer, BoxCheck check)
{
    Step step;
    step.kind = Step::Kind::AnswerBox;
    step.answer = answer;
    step.check = std::move(check);
    m_steps.push_back(std::move(step));
    return *this;
}

// Queues a box that is really shown. Its step is met twice: OnMessageBox leaves it at the front,
// and OnModalWindow removes it and runs the handler.
ModalDriver& ModalDriver::HandleMessageBox(std::function<void(QMessageBox&)> handler)
{
    Step step;
    step.kind = Step::Kind::LiveBox;
    step.boxHandler = std::move(handler);
    m_steps.push_back(std::move(step));
    return *this;
}

// The handler returns false for a window that is not the expected one; typeName serves only the
// message about a dialog that never came.
ModalDriver& ModalDriver::AddDialogStep(const char* typeName,
                                        std::function<bool(QWidget&)> handler)
{
    Step step;
    step.kind = Step::Kind::Dialog;
    step.typeName = typeName;
    step.dialogHandler = std::move(handler);
    m_steps.push_back(std::move(step));
    return *this;
}

std::optional<int> ModalDriver::OnMessageBox(const ui::MessageBoxRequest& request)
{
    // Recorded before any decision, so unexpected boxes are in the list as well.
    m_boxes.push_back(request);
    // A Dialog step at the front is not used up by the unexpected box and still waits for its
    // dialog.
    if (m_steps.empty() || m_steps.front().kind == Step::Kind::Dialog) {
        ADD_FAILURE() << "a window nobody expected: " << Describe(request);
        return IDCANCEL;
    }
    if (m_steps.front().kind == Step::Kind::LiveBox)
        return std::nullopt;   // shown for real; the watch hands it over
    // Taken off the queue before the check runs, so a further box raised from the check meets the
    // next step.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.check)
        step.check(request);
    // A test must not give an answer the user could not give: with only IDOK in buttons, the
    // answer IDYES leaves offered false and fails the test.
    bool offered = false;
    for (int button : request.buttons)
        offered = offered || button == step.answer;
    EXPECT_TRUE(offered) << "the answer " << step.answer << " is not a button of the "
                         << Describe(request);
    return step.answer;
}

void ModalDriver::OnModalWindow(QWidget& window)
{
    // The handler may delete the window, so it is touched afterwards only through this pointer.
    QPointer<QWidget> guard(&window);
    if (m_steps.empty()) {
        ADD_FAILURE() << "a window nobody expected: " << Describe(window);
        CloseWindow(window);
        return;
    }
    // The step is used up even if the window does not match it. With an AnswerBox step in front,
    // handled stays false and the window is closed as unexpected.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    bool handled = false;
    if (step.kind == Step::Kind::LiveBox) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            step.boxHandler(*box);
            handled = true;
        }
    } else if (step.kind == Step::Kind::Dialog) {
        handled = step.dialogHandler(window);
    }
    if (!handled) {
        ADD_FAILURE() << "a window nobody expected: " << Describe(window);
        if (guard)
            CloseWindow(*guard);
        return;
    }
    // A window left visible would keep its modal loop, and with it the tested code, waiting.
    if (guard && guard->isVisible()) {
        ADD_FAILURE() << "the test left " << Describe(*guard) << " open";
        CloseWindow(*guard);
    }
}

// Without a driver, modal windows from now on fail the test that opens them.
void InstallModalWindowGuard()
{
    EnsureInstalled();
}

void ChooseInFileDialog(QFileDialog& dialog, const std::string& path)
{
    // An empty path stands for the user's cancel.
    if (path.empty()) {
        dialog.reject();
        return;
    }
    const QString chosen = ui::ToQString(path);
    // For /tmp/a/report.txt the last slash is at 6: the directory becomes /tmp/a/ and the name
    // report.txt.
    const qsizetype slash = chosen.lastIndexOf(u'/');
    dialog.setDirectory(chosen.left(slash + 1));
    // This child exists in Qt's own file dialog, not in a native one; without it the assertion
    // leaves the function with the dialog still open.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(chosen.mid(slash + 1));
    // The file dialog's own accept (protected there), which checks the file.
    static_cast<QDialog&>(dialog).accept();
}

}
