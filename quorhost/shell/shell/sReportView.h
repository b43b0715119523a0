// The report view of dialogs and MDI windows.
#pragma once
#include "shell/sFormView.h"

class QResizeEvent;

// The plain view that hosts a report window inside dialogs and MDI windows: its first
// child window fills it.
class sReportView : public sFormView
{
public:
    explicit sReportView(QWidget* parent = nullptr);
    ~sReportView() override;

    void OnActivateView(bool activate, QWidget* activated, QWidget* deactivated) override;
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    // The report window the view shows (the view takes it as its widget).
    void SetReportWindow(QWidget* window);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
