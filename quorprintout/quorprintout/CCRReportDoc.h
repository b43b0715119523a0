// The document of an MDI report window: the report with its viewer options, never saved,
// and the menu it gives its frame (the main window's menu with "Просмотр" as second item).
#pragma once
#include <quorprintout/ReportEngine.h>

#include <ui/Documents.h>

#include <memory>

class QMenu;
namespace ui {
class CommandRouter;
}

class CCRReportDoc : public CDocument
{
    Q_OBJECT
public:
    CCRReportDoc();
    ~CCRReportDoc() override;

    // Built on the first request from the main window's menu bar and the template's menu
    // (its commands routed by `router`), then given again; null when the main window has
    // no menu, so the frame shows the template's own.
    QMenu* GetDefaultMenu(ui::CommandRouter& router);

    // Nothing is ever written: the save questions answer yes without acting.
    bool SaveModified() override;
    bool DoSave(const char* path, bool replace = true) override;
    bool OnSaveDocument(const char* path) override;

    std::shared_ptr<report::OpenedReport> m_pReport;
    bool m_bOptionA = false;
    bool m_bOptionB = false;
    bool m_bOptionC = false;
    bool m_bOptionD = false;

private:
    std::unique_ptr<QMenu> m_menu;
};
