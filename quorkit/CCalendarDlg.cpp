// The calendar dialog on its template 1015: the date in and out, the placement against
// the screen, confirming by a second click and closing when the application is left.
#include "quorkit/CCalendarDlg.h"

#include "QuorKitResources_p.h"
#include "WindowRect_p.h"

#include <ui/Resources.h>

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

constexpr std::uint32_t CalendarTemplate = 1015;
constexpr int IdCalendar = 1016;

QDate DateOf(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    return QDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

}

CCalendarDlg::CCalendarDlg(QWidget* parent)
    : CDialog(CalendarTemplate, parent),
      m_date(COleDateTime::GetCurrentTime()),
      m_bHasParent(parent != nullptr)
{
    if (parent)
        m_rcParent = quorkit::WindowRect(*parent);
}

CCalendarDlg::~CCalendarDlg()
{
    disconnect(m_activation);
}

int CCalendarDlg::DoModal()
{
    CSetResourceHandle resources(&quorkit::Resources());
    return CDialog::DoModal();
}

void CCalendarDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IdCalendar, m_calendar);
}

bool CCalendarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The calendar's smallest size, in its font, is the dialog's client area: with the
    // caller's font always, with the dialog font where Qt's calendar needs more room than
    // the template gives.
    QSize size = m_calendar->size();
    if (m_pFont) {
        m_calendar->setFont(*m_pFont);
        size = m_calendar->minimumSizeHint();
    } else {
        size = size.expandedTo(m_calendar->minimumSizeHint());
    }
    m_calendar->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);

    // A dialog that is not moved is centred by QDialog, over its parent or the screen.
    if (!m_bCenter && m_bHasParent)
        PlaceUnderParent();

    if (const QDate date = DateOf(m_date); date.isValid())
        m_calendar->setSelectedDate(date);
    connect(m_calendar, &QCalendarWidget::clicked, this,
            [this](QDate date) { OnSelectMonthCalendar(date); });
    disconnect(m_activation);
    m_activation = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                           [this](Qt::ApplicationState state) {
                               OnActivateApp(state == Qt::ApplicationActive);
                           });
    return true;
}

void CCalendarDlg::PlaceUnderParent()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The window is made now, so that its size counts its frame, as the dialog's window
    // rectangle does when it is placed.
    winId();
    const QSize frame = frameGeometry().size();
    int x = m_rcParent.left();
    if (const int limit = area.x() + area.width() - scrollBar; x + frame.width() > limit)
        x = limit - frame.width();
    int y = m_rcParent.top() + m_rcParent.height();
    if (y + frame.height() > area.y() + area.height() - scrollBar)
        y = m_rcParent.top() - frame.height();
    move(x, y);
}

void CCalendarDlg::OnSelectMonthCalendar(const QDate& date)
{
    if (date == DateOf(m_date)) {
        OnOK();
        return;
    }
    const bool valid = m_date.GetStatus() == COleDateTime::valid;
    m_date = COleDateTime(date.year(), date.month(), date.day(), valid ? m_date.GetHour() : 0,
                          valid ? m_date.GetMinute() : 0, valid ? m_date.GetSecond() : 0);
}

void CCalendarDlg::OnOK()
{
    const QDate chosen = m_calendar->selectedDate();
    m_date = COleDateTime(chosen.year(), chosen.month(), chosen.day(), 0, 0, 0);
    CDialog::OnOK();
}

void CCalendarDlg::OnActivateApp(bool active)
{
    if (!active && isVisible())
        OnCancel();
}
