// The modal report viewer: a sizable dialog filled by the viewer control of one version,
// shown maximized, that never gets smaller than the first such dialog of the process was.
#pragma once
#include <quorprintout/ReportEngine.h>

#include <ui/CDialog.h>

#include <QPointer>

#include <memory>

class CCRModalReportDlg : public CDialog
{
public:
    CCRModalReportDlg(ECRViewerType version, QWidget* parent = nullptr);
    ~CCRModalReportDlg() override;

    // Runs with this library's resources current.
    int DoModal() override;

    virtual report::ViewerControl* GetViewerCtrl();
    virtual void SetupViewer();

    std::shared_ptr<report::OpenedReport> m_pReport;
    bool m_bOptionA = false;
    bool m_bOptionB = false;
    bool m_bOptionC = false;
    bool m_bOptionD = false;
    int m_nPrevWidth = 0;
    int m_nPrevHeight = 0;

    // The least size of every modal report dialog: -1 until the first one initialises.
    static QSize MinimumSize();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Backtab belong to the viewer control, not to the dialog's focus chain.
    bool focusNextPrevChild(bool next) override;

private:
    ECRViewerType m_version;
    QPointer<report::ViewerControl> m_viewer;
};
