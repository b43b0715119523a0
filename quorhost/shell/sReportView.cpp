// The report view of dialogs and MDI windows.
#include "shell/sReportView.h"

#include "shell/CLaunchpadApp.h"

#include <QResizeEvent>

sReportView::sReportView(QWidget* parent) : sFormView(parent)
{
    setWidgetResizable(true);
}

sReportView::~sReportView() = default;

void sReportView::OnActivateView(bool activate, QWidget* activated, QWidget* deactivated)
{
    sFormView::OnActivateView(activate, activated, deactivated);
    if (CLaunchpadApp* app = CLaunchpadApp::App())
        app->SetActiveDocument(nullptr);
    if (activate)
        RefrashStatusLine(false, true);
}

std::intptr_t sReportView::OnUserMsg(std::int32_t code, const ViewArg& argument)
{
    if (code == 0)
        return 0;
    return sFormView::OnUserMsg(code, argument);
}

void sReportView::SetReportWindow(QWidget* window)
{
    setWidget(window);
}

void sReportView::resizeEvent(QResizeEvent* event)
{
    sFormView::resizeEvent(event);
    // The report window fills the view (the scroll area keeps it at the viewport's size).
    if (!window()->isMinimized())
        if (QWidget* report = widget()) {
            report->resize(viewport()->size());
            report->update();
        }
}
