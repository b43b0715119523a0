// The package builder's main-window base: a resizable dialog with a menu bar, a tool bar
// and a status bar whose message pane shows the prompt of the highlighted command, tips
// from the string table, command routing and the update pass of a frame window; and the
// second status bar with a busy progress bar while a job runs.
#pragma once
#include <quorcore/CSizingDialog.h>

#include <QElapsedTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStatusBar;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QToolBar;

namespace ui {
class CommandRouter;
struct Accelerator;
struct MenuItem;
}

namespace bundlerui {
// A command's prompt (the first line of its string) and tip (the second, at most 80
// characters); a command from 10005 to 10014 takes the text of its recent-project item
// after its leading number and blank, or nothing when that text does not begin so.
std::string PromptOf(std::uint32_t id, const std::string& recentItemText = {});
std::string TipOf(std::uint32_t id);
// The tip of a command's string: its second line, at most 80 characters.
std::string TipOfText(const std::string& text);
}

class CDlgBase : public CSizingDialog
{
public:
    static constexpr std::uint32_t MenuId = 129;
    static constexpr std::uint32_t ToolBarId = 130;
    static constexpr std::uint32_t IdleMessageId = 57345;
    static constexpr std::uint32_t FirstRecentId = 10005;
    static constexpr std::uint32_t LastRecentId = 10014;

    CDlgBase(std::uint32_t templateId, QWidget* parent = nullptr);
    ~CDlgBase() override;

    int DoModal() override;
    ui::CommandRouter& Router() { return *m_router; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QToolBar* ToolBar() const { return m_toolBar; }
    CStatusBar* StatusBar() const { return m_statusBar; }
    // The popup at `index` of the menu bar; null past the last.
    QMenu* Popup(int index) const;
    // The modal loop's step: the bars' command states every pass, the controls' at most
    // every 500 ms, the idle prompt once no command is highlighted.
    virtual void ContinueModal();
    // The prompt of `id` into the message pane (the framework's set-message-string).
    void SetMessageString(std::uint32_t id);
    void ShowIdlePrompt();
    std::string MessageText() const;
    std::uint32_t ShownPromptId() const { return m_nShownPrompt; }

protected:
    bool OnInitDialog() override;
    bool CreateToolBar();
    // The update handlers of the controls (run at most every 500 ms).
    virtual void UpdateControls() {}
    void LoadAccelerators(std::uint32_t id);
    void resizeEvent(QResizeEvent* event) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    virtual void PlaceBars();
    int BarsTop() const;

    std::unique_ptr<ui::CommandRouter> m_router;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    CStatusBar* m_statusBar = nullptr;
    std::uint32_t m_nCurrentPrompt = 0;
    std::uint32_t m_nShownPrompt = 0;
    QElapsedTimer m_lastUpdate;
    bool m_bUpdatedOnce = false;

private:
    void BuildMenuBar();
};

class CDlgBaseProgress : public CDlgBase
{
public:
    using CDlgBase::CDlgBase;
    ~CDlgBaseProgress() override;

    // The job's bar: title, step and end; a step or a text without a running bar does
    // nothing, an end without one shows the normal status bar only.
    void ProgressStart(const std::string* title);
    void ProgressStep(const std::string* text);
    void ProgressText(const std::string* title);
    void ProgressEnd();
    bool IsProgressShown() const { return m_progressBar != nullptr; }
    CStatusBar* ProgressStatusBar() const { return m_progressStatus; }
    QProgressBar* ProgressBar() const { return m_progressBar; }

protected:
    void PlaceBars() override;

private:
    CStatusBar* m_progressStatus = nullptr;
    QProgressBar* m_progressBar = nullptr;
};
