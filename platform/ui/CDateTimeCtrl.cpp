// The date picker over QDateTimeEdit with its calendar pop-up.
#include "ui/CDateTimeCtrl.h"

#include <QLocale>

CDateTimeCtrl::CDateTimeCtrl(QWidget* parent) : QDateTimeEdit(QDate::currentDate(), parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
}

CDateTimeCtrl::~CDateTimeCtrl() = default;

void CDateTimeCtrl::SetDate(const QDate& value)
{
    if (value.isValid())
        setDate(value);
}
