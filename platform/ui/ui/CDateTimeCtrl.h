// The window system's date picker: a date in the user's short form, typed or chosen from
// a calendar that drops down.
#pragma once
#include <QDateTimeEdit>

class CDateTimeCtrl : public QDateTimeEdit
{
public:
    // Today's date, no time of day.
    explicit CDateTimeCtrl(QWidget* parent = nullptr);
    ~CDateTimeCtrl() override;

    // The date shown; the window system's picker always holds a valid one.
    QDate GetDate() const { return date(); }
    void SetDate(const QDate& value);
};
