// The date picking dialog (template 1015): one month calendar with ISO week numbers,
// dropped down under its parent (or above it near the bottom of the screen); a click on
// the selected day confirms it.
#pragma once
#include <time/COleDateTime.h>
#include <ui/CDialog.h>

#include <QMetaObject>
#include <QRect>

#include <cstdint>

class QCalendarWidget;
class QDate;
class QFont;

class CCalendarDlg : public CDialog
{
public:
    // The parent's rectangle is taken now; without a parent the dialog is centred.
    explicit CCalendarDlg(QWidget* parent);
    ~CCalendarDlg() override;

    // IDOK when a date was chosen, which m_date then holds at 00:00:00; IDCANCEL
    // otherwise (m_date may have changed meanwhile).
    int DoModal() override;

    COleDateTime m_date;              // the date shown selected: now, unless the caller sets it
    const QFont* m_pFont = nullptr;   // when set, the calendar takes it and sizes the dialog
    std::int32_t m_bCenter = 0;       // nonzero: centred instead of dropped down

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSelectMonthCalendar(const QDate& date);
    void OnActivateApp(bool active);

private:
    void PlaceUnderParent();

    QRect m_rcParent;
    bool m_bHasParent;
    QCalendarWidget* m_calendar = nullptr;
    QMetaObject::Connection m_activation;
};
