// The progress dialog (template 6001) of the library's resources.
#include "quorcore/CDlgProgress.h"

#include "GuiThread_p.h"
#include "QuorCoreResources_p.h"

#include <ui/CProgressCtrl.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QLabel>

namespace {

// Shows the progress of a long job and lets the job ask whether the user wants to stop. Calls that
// touch the window are handed to the dialog's thread and skipped while m_windowExists is false.
// With m_bOwnThread the dialog has no parent and is kept alive by serving pending events inside
// the job's calls; otherwise it is repainted directly and has no reachable stop button. Show()
// comes first, since texts and positions set before it are dropped.
constexpr int IdText = 1026;
constexpr int IdBar = 1049;

}

CDlgProgress::CDlgProgress(QWidget* parent, bool ownThread)
    : CDialog(6001, ownThread ? nullptr : parent), m_pParentWnd(parent), m_bOwnThread(ownThread)
{
}

CDlgProgress::~CDlgProgress() = default;

void CDlgProgress::Show()
{
    Show(quorcore::IsGuiThread());
}

void CDlgProgress::Show(bool forGuiThread)
{
    // Shown from a busy GUI thread, the own-thread dialog is the only window that takes
    // input, as it was beside a thread that handled none; from another thread it is one
    // window among the others.
    const bool blocksTheProgram = m_bOwnThread && forGuiThread;
    quorcore::RunInThreadOf(*this, [this, blocksTheProgram] {
        if (m_windowExists)
            return;
        CSetResourceHandle resources(&quorcore::Resources());
        // Modality has to be set before the window is shown, as Qt does not apply a change to a
        // visible window.
        setWindowModality(blocksTheProgram ? Qt::ApplicationModal : Qt::NonModal);
        if (!Create(m_bOwnThread ? nullptr : m_pParentWnd))
            return;
        m_windowExists = true;
        // The busy caller may not return to the event loop for long, so the first picture is drawn
        // at once.
        if (!m_bOwnThread)
            repaint();
    });
}

void CDlgProgress::Hide()
{
    if (!m_windowExists)
        return;
    quorcore::RunInThreadOf(*this, [this] {
        // Tested again because the window may have been closed between the first test and the run
        // in its thread.
        if (m_windowExists)
            OnCancel();
    });
}

bool CDlgProgress::GetStopFlag()
{
    // Pending events are handled first, so a press on the stop button that still waits in the
    // queue is already counted in the answer.
    Serve();
    return m_bStopFlag;
}

void CDlgProgress::SetCaption(const char* text)
{
    const QString caption = ui::ToQString(text ? text : "");
    OnWindow([this, caption] { setWindowTitle(caption); });
}

void CDlgProgress::SetText(const char* text)
{
    const QString line = ui::ToQString(text ? text : "");
    OnWindow([this, line] {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IdText))) {
            label->setText(line);
            RepaintSoon(*label, m_textPainted);
        }
    });
}

void CDlgProgress::SetRange(int n)
{
    // An empty or negative range is ignored and the old one stays. Otherwise the position is put
    // back after the change: at 30, a new range of 200 leaves the bar at 30.
    if (n <= 0)
        return;
    OnWindow([this, n] {
        if (!m_bar)
            return;
        const int position = m_bar->GetPos();
        m_bar->SetPos(0);
        m_bar->SetRange32(0, n);
        m_bar->SetPos(position);
    });
}

void CDlgProgress::SetPos(int position)
{
    OnWindow([this, position] {
        if (m_bar)
            m_bar->SetPos(position);
        if (m_bar)
            RepaintSoon(*m_bar, m_barPainted);
    });
    Serve();
}

void CDlgProgress::OffsetPos(int delta)
{
    OnWindow([this, delta] {
        if (m_bar)
            m_bar->OffsetPos(delta);
        if (m_bar)
            RepaintSoon(*m_bar, m_barPainted);
    });
    Serve();
}

void CDlgProgress::StepIt()
{
    OnWindow([this] {
        if (m_bar)
            m_bar->StepIt();
        if (m_bar)
            RepaintSoon(*m_bar, m_barPainted);
    });
    Serve();
}

bool CDlgProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IdBar));
    if (m_bar)
        m_bar->SetStep(1);
    // Without its own thread nobody could press "Стоп": the window ends above it.
    if (!m_bOwnThread)
        if (QWidget* stop = GetDlgItem(IDCANCEL))
            setFixedSize(width(), stop->y());
    return true;
}

// Hide() ends here too, so an own-thread dialog reports the stop flag after being hidden as well.
// Clearing m_windowExists makes later window calls do nothing.
void CDlgProgress::OnCancel()
{
    if (!m_windowExists)
        return;
    if (m_bOwnThread) {
        m_bStopFlag = true;
        m_windowExists = false;
    }
    CDialog::OnCancel();
}

void CDlgProgress::OnWindow(const std::function<void()>& work)
{
    if (!m_windowExists)
        return;
    // work is captured by reference, so it has to run before this method returns.
    quorcore::RunInThreadOf(*this, [this, &work] {
        if (m_windowExists)
            work();
    });
}

void CDlgProgress::RepaintSoon(QWidget& window, QElapsedTimer& painted)
{
    if (m_bOwnThread)
        return;
    // The first call paints at once, and later ones only when RepaintEvery has passed since the
    // last paint. Text and bar have separate timers, so a fast-moving bar does not hold back a new
    // text.
    if (painted.isValid() && painted.elapsed() < RepaintEvery)
        return;
    painted.start();
    window.repaint();
}

void CDlgProgress::Serve()
{
    if (m_bOwnThread && m_windowExists)
        quorcore::ServePendingEvents();
}
