// The view of an MDI report window: the viewer control of one version filling it, with the
// page, refresh and print commands.
#pragma once
#include <quorprintout/ReportEngine.h>

#include <ui/CommandRouter.h>

#include <QPointer>
#include <QWidget>

class CCRReportDoc;

class CCRViewReport : public QWidget
{
    Q_OBJECT
public:
    CCRViewReport(ECRViewerType version, CCRReportDoc& document, QWidget* parent = nullptr);
    ~CCRViewReport() override;

    ui::CommandRouter& Router() { return m_router; }
    report::ViewerControl* GetViewerCtrl() const { return m_viewer; }
    virtual void OnInitialUpdate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool CanGoForward();

    ECRViewerType m_version;
    QPointer<CCRReportDoc> m_document;
    QPointer<report::ViewerControl> m_viewer;
    ui::CommandRouter m_router;
    bool m_initialised = false;
};
