// A point in time in whole seconds since 1970, read in local time, in place of the
// framework's CTime.
#pragma once
#include <ctime>
#include <string>

class CTime
{
public:
    CTime() = default;
    explicit CTime(std::time_t time) : m_time(time) {}
    // Local time; `dst` as in struct tm (-1: the system decides). Throws
    // CInvalidArgException when the fields make no time.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;      // 1..12
    int GetDay() const;        // 1..31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday

    // strftime of the local time.
    std::string Format(const char* format) const;

    auto operator<=>(const CTime&) const = default;

private:
    std::tm Local() const;
    std::time_t m_time = 0;
};
