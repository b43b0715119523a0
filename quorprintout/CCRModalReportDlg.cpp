// The modal report viewer dialog.
#include <quorprintout/CCRModalReportDlg.h>

#include "QuorPrintoutResources_p.h"
#include "ReportViewers_p.h"

#include <ui/CWaitCursor.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QKeyEvent>
#include <QResizeEvent>

namespace {

// Shows one report in a maximized modal window, with a viewer control made by the registered
// engine. DoModal makes the library's resources current for the whole run of the dialog.
// DoDataExchange puts the viewer in the place of template control 7003, and OnInitDialog records
// the starting size, sets the minimum and hands the report to the viewer. Later resizes stretch
// the viewer by the change from the recorded size. Without an engine the viewer stays null and
// these steps pass it over.
constexpr int ViewerId = 7003;

QSize& SharedMinimum()
{
    // A side of -1 means not set yet. The first dialog to initialise stores its outer size here,
    // and later dialogs of every version take it as their minimum.
    static QSize minimum(-1, -1);
    return minimum;
}

std::uint32_t TemplateOf(ECRViewerType version)
{
    switch (version) {
    case ECRV_9: return 7002;
    case ECRV_10: return 7008;
    case ECRV_11: return 7012;
    case ECRV_11_SP4: return 7020;
    }
    return 7002;
}

}

CCRModalReportDlg::CCRModalReportDlg(ECRViewerType version, QWidget* parent)
    : CDialog(TemplateOf(version), parent), m_version(version)
{
}

CCRModalReportDlg::~CCRModalReportDlg() = default;

QSize CCRModalReportDlg::MinimumSize()
{
    return SharedMinimum();
}

int CCRModalReportDlg::DoModal()
{
    CSetResourceHandle resources(&quorprintout::Resources());
    return CDialog::DoModal();
}

report::ViewerControl* CCRModalReportDlg::GetViewerCtrl()
{
    // The viewer is made on first use and kept. A null result is not remembered as a failure, so
    // the next call tries again.
    if (!m_viewer) {
        report::ReportEngine* engine = report::RegisteredReportEngine();
        if (engine) {
            m_viewer = engine->CreateViewer(m_version, *this);
            if (m_viewer)
                quorprintout::ShowViewerErrors(*m_viewer, this);
        }
    }
    return m_viewer;
}

void CCRModalReportDlg::SetupViewer()
{
    if (report::ViewerControl* viewer = GetViewerCtrl())
        quorprintout::SetupViewer(*viewer, m_version, m_pReport,
                                  {m_bOptionA, m_bOptionB, m_bOptionC, m_bOptionD},
                                  quorprintout::SetupOrder::Dialog);
}

void CCRModalReportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    report::ViewerControl* viewer = GetViewerCtrl();
    // The exchange can run again when the viewer already holds the place; the comparison keeps it
    // from being substituted twice.
    if (viewer && ui::DialogItem(*this, ViewerId) != viewer)
        ui::SubclassDlgItem(*viewer, *this, ViewerId);
    DDX_Control(pDX, ViewerId, viewer);
}

bool CCRModalReportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pReport) {
        m_pReport->SetDialogParentWindow(this);
        setWindowTitle(ui::ToQString(m_pReport->GetReportTitle()));
    }
    {
        CWaitCursor wait;
        const QSize outer = frameGeometry().size();
        // Recorded before the window is maximized, so that the resize this causes is measured from
        // the template's size.
        m_nPrevWidth = outer.width();
        m_nPrevHeight = outer.height();
        QSize& minimum = SharedMinimum();
        if (minimum.width() == -1 || minimum.height() == -1)
            minimum = outer;
        // The frame's own part of the outer size does not count against the client area.
        const QSize frame = outer - size();
        // For example, an outer minimum of 800 by 600 with a frame taking 16 by 40 gives a client
        // minimum of 784 by 560.
        setMinimumSize(minimum - frame);
        SetupViewer();
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // The viewer took the place of the template's control: it gets the focus itself.
    if (m_viewer)
        m_viewer->setFocus(Qt::TabFocusReason);
    return false;
}

void CCRModalReportDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    QWidget* viewer = ui::DialogItem(*this, ViewerId);
    // A zero width means OnInitDialog has not recorded a size yet, so there is nothing to measure
    // a change from.
    if (!viewer || m_nPrevWidth == 0)
        return;
    const QSize outer = frameGeometry().size();
    QRect place = viewer->geometry();
    // Only the right and bottom edges move: if the outer width goes from 800 to 1000, the right
    // edge moves by 200 and the left stays.
    place.setRight(place.right() + outer.width() - m_nPrevWidth);
    place.setBottom(place.bottom() + outer.height() - m_nPrevHeight);
    viewer->setGeometry(place);
    m_nPrevWidth = outer.width();
    m_nPrevHeight = outer.height();
}

void CCRModalReportDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Cancel) {
        OnCancel();
        return;
    }
    // Every other key is the viewer's: Enter presses no button of the dialog.
    event->ignore();
}

// Qt child widgets pass a Tab move up to their window, so refusing it here keeps the focus in the
// viewer.
bool CCRModalReportDlg::focusNextPrevChild(bool)
{
    return false;
}
