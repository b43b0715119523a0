// An OLE Automation date: days since 30 December 1899, the fraction being the time of day,
// with a validity status.
#pragma once

class COleDateTime
{
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    explicit COleDateTime(double days) : m_dt(days) {}

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    bool operator==(const COleDateTime&) const = default;

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;
};
