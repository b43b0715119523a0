// The progress bar's operations over QProgressBar, which shows the position.
#include "ui/CProgressCtrl.h"

#include <algorithm>

CProgressCtrl::CProgressCtrl(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    QProgressBar::setRange(m_lower, m_upper);
    setValue(m_position);
}

CProgressCtrl::~CProgressCtrl() = default;

void CProgressCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // Qt's bar shows a busy indicator for an empty range and resets the value it holds
    // when the range leaves it, so the range it gets is never empty and the position is
    // set again after it.
    QProgressBar::setRange(std::min(lower, upper), std::max(upper, lower + 1));
    Show(Clamp(m_position));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

int CProgressCtrl::SetPos(int position)
{
    const int previous = m_position;
    Show(Clamp(position));
    return previous;
}

int CProgressCtrl::OffsetPos(int delta)
{
    return SetPos(m_position + delta);
}

int CProgressCtrl::SetStep(int step)
{
    const int previous = m_step;
    m_step = step;
    return previous;
}

int CProgressCtrl::StepIt()
{
    const int previous = m_position;
    int next = m_position + m_step;
    const int span = m_upper - m_lower;
    if (span > 0) {
        if (next > m_upper)
            next = m_lower + (next - m_lower) % span;
        else if (next < m_lower)
            next = m_upper - (m_lower - next) % span;
    }
    Show(Clamp(next));
    return previous;
}

int CProgressCtrl::Clamp(int position) const
{
    return m_lower <= m_upper ? std::clamp(position, m_lower, m_upper) : m_lower;
}

void CProgressCtrl::Show(int position)
{
    m_position = position;
    setValue(position);
}
