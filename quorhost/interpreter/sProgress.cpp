// The progress window of a connection's long operations: opened on first use, counted by
// its nested users, moved, closed, and asked whether the user cancelled.
#include "interpreter/sSqlManager.h"

#include "interpreter/sRuntimeHost.h"

#include <quorpanes/CProgressDlg.h>

#include <cstdlib>
#include <string>

namespace {

// The progress settings "clip,options"; without a comma no clip and no options.
void ReadProgressSettings(const std::string& settings, std::string& clip, unsigned long& options)
{
    clip.clear();
    options = 0;
    const std::size_t comma = settings.find(',');
    if (comma == std::string::npos)
        return;
    clip = settings.substr(0, comma);
    // Base 0 lets the options be decimal, hexadecimal or octal: "x,0x10" gives 16. Text that is no
    // number gives 0.
    options = std::strtoul(settings.c_str() + comma + 1, nullptr, 0);
}

}

void sSqlManager::ProgressDeleter::operator()(CProgressDlg* window) const
{
    delete window;
}

CProgressDlg* sSqlManager::GetProgress() const
{
    return m_progress.get();
}

bool sSqlManager::IsProgressVisible()
{
    if (!m_progress)
        return false;
    // The object can outlive its window. Dropping it with its count here lets the next start open
    // a new one.
    if (!m_progress->IsExistWindow()) {
        m_progress.reset();
        m_progressUsers = 0;
        return false;
    }
    return m_progress->IsShow();
}

void sSqlManager::ProgressShow()
{
    if (m_progress)
        m_progress->Show(true);
}

void sSqlManager::ProgressHide()
{
    if (m_progress)
        m_progress->Show(false);
}

bool sSqlManager::IsProgressCanceled()
{
    if (!m_progress || !m_progress->IsCanceled())
        return false;
    // A cancel is reported once: the window is destroyed with it, so the next call answers false.
    // The connection's work is rolled back on the way.
    m_progressUsers = 0;
    Rollback();
    m_progress.reset();
    return true;
}

void sSqlManager::DeleteProgress()
{
    // Of three nested users the first two calls only count down to 1; the third closes the window.
    if (--m_progressUsers > 0)
        return;
    m_progress.reset();
    SetMode(ProgressBit);
    m_progressUsers = 0;
}

void sSqlManager::EndRunProgress()
{
    // A window a run left open goes with the run; the next run's progress shows as usual.
    m_progress.reset();
    m_progressUsers = 0;
}

// Answers 0 for a request carried out, -1 when no progress is shown, and 1 for a cancel or a
// missing window, but also for a start that opened the window.
int sSqlManager::toScrollBar(int operation, int number, const char* status)
{
    if (operation == 4 || operation == 6) {
        if (!m_progress)
            return -1;
        // Zeroing the count makes DeleteProgress close the window however many users are left,
        // where operation 4 ends one user.
        if (operation == 6)
            m_progressUsers = 0;
        DeleteProgress();
        // DeleteProgress sets ProgressBit when it closes. Left set, it would turn away the next
        // start below.
        if (!m_progress)
            ClrMode(ProgressBit);
        return 0;
    }
    if (IsProgressCanceled()) {
        ClrMode(ProgressBit);
        return 1;
    }
    if (GetThread() || (m_mode & ProgressBit)) {
        // A start made while progress is off is still counted, so that its own operation 4 does
        // not close the outer user's window.
        if (operation == 1 && m_progress)
            ++m_progressUsers;
        return -1;
    }
    if (!m_progress) {
        // After a cancel inside a nested scan the outer scan finds no window here, gets 1 for its
        // next move and stops too.
        if (operation != 1)
            return 1;
        std::string clip;
        unsigned long options = 0;
        ReadProgressSettings(m_progressSettings, clip, options);
        if (options >= 0x8000) {
            SetMode(ProgressBit);
            return -1;
        }
        m_progress.reset(CProgressDlg::CreateProgressDlg(static_cast<std::uint16_t>(options),
                                                         clip.empty() ? nullptr : clip.c_str(),
                                                         nullptr));
        if (m_progress) {
            m_progressUsers = 1;
            m_progress->SetRange(0, number > 0 ? number : 20);
            if (status)
                m_progress->SetStatus(status);
            m_progress->Show(true);
        }
        return 1;
    }
    switch (operation) {
    case 1:
        ++m_progressUsers;
        if (status)
            m_progress->SetStatus(status);
        return 0;
    case 2:
        // Inner users do not move the bar.
        if (m_progressUsers == 1)
            m_progress->SetPos(number);
        if (status)
            m_progress->SetStatus(status);
        return 0;
    case 3:
        if (status)
            m_progress->SetStatus(status);
        return 0;
    case 5:
        return 1;
    case 7:
        m_progress->SetRange(0, number);
        if (status)
            m_progress->SetStatus(status);
        return 0;
    default:
        return 0;
    }
}
