// The base of the views of runtime windows (dialogs, browsers, MDI windows, reports) with
// the view's own set of disabled commands, which the window statements change (DISCOM,
// ENCOM) and the command updates test beside the application's. The window kinds derive
// from it and answer the views' user message and commands.
#pragma once
#include "shell/CRuntimeView.h"

#include <QWidget>

#include <set>
#include <string>

class sFormView : public QWidget, public CRuntimeView
{
public:
    explicit sFormView(QWidget* parent = nullptr);
    ~sFormView() override;

    // A view without handlers of its own answers the user message with 0 and ignores
    // commands; the window kinds override both.
    std::intptr_t OnUserMsg(std::int32_t code, const char* argument) override;
    void OnWindowCommand(std::uint32_t command, std::intptr_t code) override;

    // The commands the view's scripts disabled by name, and the test.
    std::set<std::string>* DisabledCommands() override { return &m_disabledCommands; }
    bool IsDisabledCommand(const std::string& name) const;

private:
    std::set<std::string> m_disabledCommands;
};
