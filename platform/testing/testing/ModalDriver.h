// The modal-window driver of the widget tests: it answers message boxes in order, hands a
// test each live dialog it expects, and fails the test on any window nobody expected
// (closing it, so nothing waits for a user; the CTest time-out covers the rest).
#pragma once
#include <ui/MessageBox.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace testsupport {

// One driver per test, on the stack; the latest one alive gets the windows. Its
// destructor fails the test for every expected window that never came.
class ModalDriver
{
public:
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    using BoxCheck = std::function<void(const ui::MessageBoxRequest&)>;
    // The next window is a message box; it is answered with `answer` without being shown,
    // after `check` has looked at it.
    ModalDriver& AnswerMessageBox(int answer, BoxCheck check = {});
    // The next window is a message box, shown for real and handed to `handler`, which
    // must close it (click a button, press a key).
    ModalDriver& HandleMessageBox(std::function<void(QMessageBox&)> handler);
    // The next window is a modal T (a dialog class), handed live to `handler`, which must
    // close it.
    template <class T>
    ModalDriver& HandleDialog(std::function<void(T&)> handler)
    {
        return AddDialogStep(typeid(T).name(), [handler](QWidget& window) {
            T* typed = dynamic_cast<T*>(&window);
            if (typed)
                handler(*typed);
            return typed != nullptr;
        });
    }

    // Every message box seen so far, answered or shown.
    const std::vector<ui::MessageBoxRequest>& MessageBoxes() const { return m_boxes; }
    bool AllHandled() const { return m_steps.empty(); }

    struct Step;
    // Called by the process-wide hook and window watch.
    std::optional<int> OnMessageBox(const ui::MessageBoxRequest& request);
    void OnModalWindow(QWidget& window);

private:
    ModalDriver& AddDialogStep(const char* typeName, std::function<bool(QWidget&)> handler);

    std::deque<Step> m_steps;
    std::vector<ui::MessageBoxRequest> m_boxes;
};

// Chooses `path` in a live file dialog as a user would: its folder set, its name typed into
// the dialog's file name line, and the dialog's own accept, which checks the file. An
// empty path cancels the dialog.
void ChooseInFileDialog(QFileDialog& dialog, const std::string& path);

// Installs the message-box hook and the watch for modal windows; with no driver alive,
// every box and modal window fails the test. The Qt test main calls it.
void InstallModalWindowGuard();

}
