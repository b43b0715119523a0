// The menu and status-bar functions of the editor library: the common tools' menu update
// pass, menu search, menu copies and cursor placement (from QuorKit, the same functions),
// the library's colour menu (commands 18340 to 18356 in the default palette's colours) and
// the update pass of a status bar's panes.
#pragma once
#include <quorkit/CColorMenu.h>
#include <quorkit/MenuTools.h>
#include <ui/CommandRouter.h>

#include <cstdint>

class CStatusBar;

class CColorMenu : public quorkit::CColorMenu
{
public:
    static constexpr std::uint32_t FirstCommand = 18340;
    static constexpr std::uint32_t LastCommand = 18356;
    // "Автоматически": the window text colour of the moment.
    static constexpr std::uint32_t AutomaticCommand = 18356;

    // The 17 items, each drawn as a swatch of its colour and its text.
    explicit CColorMenu(QWidget* parent = nullptr);
    ~CColorMenu() override;

    // The colour of a command; the window text colour for the automatic item and any other.
    static COLORREF GetColor(std::uint32_t id);
    // The command of one of the menu's actions; 0 for none.
    static std::uint32_t CommandOf(const QAction* action);
};

// The update state of one status-bar pane: enabling and checking set the pane's style
// (disabled, popped out), the text is the pane's.
class CStatusCmdUI : public CCmdUI
{
public:
    CStatusCmdUI(CStatusBar& bar, std::uint32_t id, int index, int count);

    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(std::string_view text) override;

private:
    CStatusBar& m_bar;
};

// Runs the target's update handlers over the bar's panes (the main window's message bar
// without one); a pane without a handler keeps its state.
void OnUpdateStatusBar(ui::CommandRouter* target, CStatusBar* bar = nullptr);
