// The base of the views of runtime windows (dialogs, browsers, MDI windows, reports) with
// the view's own set of disabled commands, which the command updates test beside the
// application's. The window kinds derive from it.
#pragma once
#include <QWidget>

#include <set>
#include <string>

class sFormView : public QWidget
{
public:
    explicit sFormView(QWidget* parent = nullptr);
    ~sFormView() override;

    // The commands the view's scripts disabled by name (DISCOM), and the test.
    std::set<std::string>& DisabledCommands() { return m_disabledCommands; }
    bool IsDisabledCommand(const std::string& name) const;

private:
    std::set<std::string> m_disabledCommands;
};
