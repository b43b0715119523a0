// The payroll built-ins over the personnel and payroll reference tables.
#include "ReferenceBuiltins.h"

#include "BuiltinHandlers.h"
#include "EmployeeData.h"
#include "Messages.h"
#include "MonthSums.h"
#include "PayrollContext.h"
#include "ReferenceData.h"
#include "Sessions.h"
#include "SupportServices.h"
#include "TQuery.h"
#include "TSessionCache.h"

#include <tallyman/Z2VM.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zpay {
namespace {

using namespace zbuiltin;

// Writes year, month and day as fixed-width text: day 5, month 3, 2024 gives "2024-03-05". That is
// ten characters and the terminator, so it fits the twelve bytes that the statements bind and pass
// to convert(datetime, ...).
void DateText(char (&text)[12], int day, int month, int year)
{
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
}

// The planned time of one employee and month, kept until the key changes; the statement
// over the saved rows and the dependants' statement live for the session.
struct PlanKey
{
    // The clip flag belongs to the key because the same employee and month give other figures when
    // the month is cut to the hire and dismissal dates.
    int employee = 0, month = 0, year = 0, clip = 0;
    bool operator==(const PlanKey&) const = default;
};
// The numbers and texts beside each statement are its bound parameters. Binding hands over their
// addresses, so they must live as long as the statement, and a caller sets them before ExecSQL
// instead of binding again.
struct SessionState
{
    // False while a new key is being worked out, so planDays and planHours count only once both
    // have been stored.
    bool planKnown = false;
    PlanKey planKey;
    int planDays = 0;
    double planHours = 0;
    int planPay = 0;   // the pay type "_ВО_планДниЧасы"; 0 while there is none

    std::unique_ptr<TQuery> savedTime;
    std::int32_t savedEmp = 0, savedFirm = 0, savedMonth = 0, savedPay = 0;

    std::unique_ptr<TQuery> dependants;
    std::int32_t depCard = 0, depPerson = 0;
    char depFrom[12] = {}, depTo[12] = {};
};
// One state shared by PlannedTime and CollectDeductions; resetReferenceCalls puts it back to
// empty.
SessionState g_state;

// A date of an array: day, month and year in elements 0 to 2; a missing element, or one
// out of the integers' range, is 0.
TDate ArrayDate(const double* array, std::int32_t cells)
{
    const auto at = [&](int i) {
        const std::int32_t value = array != nullptr && i < cells ? Z2VM::ToInt(array[i]) : 0;
        // INT32_MIN is the conversion's answer for a number it cannot hold, and it must not reach
        // the date as a day or year.
        return value == INT32_MIN ? 0 : value;
    };
    return TDate(at(0), at(1), at(2));
}

// The calendar counts: the days of a kind between two dates, and their hours.
double CalendarCount(Z2VM& machine, int kind, bool hours)
{
    // Arguments come off the machine last first, so the program's call is (regime, first date,
    // last date). The order of these three pops must stay as it is.
    std::int32_t cells2 = 0, cells1 = 0;
    const double* last = machine.popNumArray(cells2);
    const double* first = machine.popNumArray(cells1);
    const int regime = machine.popNum();
    const TDate d1 = ArrayDate(first, cells1);
    const TDate d2 = ArrayDate(last, cells2);
    int days = 0;
    double sum = 0, evening = 0, night = 0;
    // One call fills both the day count and the hours. The evening and night hours have to be
    // received but take no part in the result.
    calendarHours(regime, kind, d1.day, d1.month, d1.year, d2.day, d2.month, d2.year, days, sum,
                  evening, night);
    return hours ? sum : days;
}

// The regime holds from this day up to the day before the next period's day. In a 30-day month {1,
// 3} and {16, 5} mean regime 3 for days 1-15 and regime 5 for days 16-30.
struct Period
{
    int day = 1, regime = 0;
};

// The regime periods of a month from the employee's assignments, with his hire and
// dismissal dates, for an employee the personal-account context does not hold.
std::vector<Period> StoredPeriods(int employee, int month, int year, TDate& hired,
                                  TDate& dismissed)
{
    std::vector<Period> periods;
    char first[12], last[12];
    DateText(first, 1, month, year);
    DateText(last, daysInMonth(month, year), month, year);
    // A local copy of fixed width, because the parameter is bound by address as a four-byte
    // integer.
    std::int32_t emp = employee;
    // An assignment without an end date lasts on, as the employee's loader reads it.
    TQuery& q = zsql::SupportQuery(
        "select c.d_from,datepart(dd, c.d_from),datepart(mm, c.d_from),datepart(yy, c.d_from),"
        "c.Regim_id,datepart(dd, e.D_in),datepart(mm, e.D_in),datepart(yy, e.D_in),"
        "datepart(dd, e.D_out),datepart(mm, e.D_out),datepart(yy, e.D_out) from pr_trans c,"
        "pr_emp e where c.emp_id = :emp and c.d_from <= convert(datetime, :d2s) and (c.d_to is "
        "null or c.d_to >= convert(datetime, :d1s)) and c.emp_id = e.id order by 1 asc",
        20);
    q.bindParamByName(":emp", 4, 4, &emp);
    q.bindParamByName(":d1s", 12, sizeof first, first);
    q.bindParamByName(":d2s", 12, sizeof last, last);
    const TDate monthStart(1, month, year);
    // ExecSQL and Next give 0 while a row is at hand; another value ends the loop, and with no row
    // at all the list stays empty.
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        const TDate from(q.Aslong(2), q.Aslong(3), q.Aslong(4));
        const int regime = q.Aslong(5);
        // Both dates come from the employee's own record, so they repeat on each row. Without a
        // row the caller's dates are left as they were.
        hired = TDate(q.Aslong(6), q.Aslong(7), q.Aslong(8));
        dismissed = TDate(q.Aslong(9), q.Aslong(10), q.Aslong(11));
        // An assignment begun before this month counts from day 1. For March, a start on 10
        // February gives 1 and a start on 10 March gives 10; the query has already left out starts
        // after the month's end.
        const int day = TDate::less(monthStart, from) ? from.day : 1;
        // The list has to begin at day 1, so the days before the first assignment get its regime.
        // A first start on day 10 gives {1, r} here and {10, r} below.
        if (periods.empty() && day > 1)
            periods.push_back({1, regime});
        // Rows come in order of their start date, so of two assignments falling on the same day
        // the later one decides. Two that both began before the month meet on day 1 in this way.
        if (!periods.empty() && periods.back().day == day)
            periods.back().regime = regime;
        else
            periods.push_back({day, regime});
    }
    zsql::FreeSupportQuery();
    return periods;
}

// The planned days and hours of an employee in a month, both computed at once and kept
// for the next call with the same key.
double PlannedTime(Z2VM& machine, bool hours)
{
    const char* word = hours ? "Часы" : "Дни";
    VariableArguments args(machine);
    const std::size_t count = args.size();
    // The accepted forms are (month, year), (employee, month, year) and (employee, month, year,
    // clip).
    if (count < 2 || count > 4) {
        machine.zRuntimeErrorF("Неверное число аргументов у функции План%sРаботника", word);
        return 0;
    }
    const auto n = [&](std::size_t i) { return static_cast<int>(args[i].number); };
    // The account is looked at only when the context belongs to this thread; otherwise the call
    // goes on as if no account were open.
    TPersonalAccountContext* account = OwnedByThisThread() ? Account() : nullptr;
    int employee = 0, month = 0, year = 0, clip = 0;
    if (count == 2) {
        month = n(0);
        year = n(1);
        // The two-argument form names no employee, so it can only take the one of the open
        // account.
        if (account == nullptr) {
            machine.zRuntimeErrorF(
                "План%sРаботника(%d,%d) допустимо только в состоянии расчета ЗП", word, month,
                year);
            return 0;
        }
        employee = account->empId;
    } else {
        employee = n(0);
        month = n(1);
        year = n(2);
        clip = count == 4 ? n(3) : 0;
    }
    // This has to pass before Tables() is dereferenced below.
    if (!haveContext(machine, Needs::Tables, true))
        return 0;
    TCalcTableContext& tables = *Tables();
    // The signs carry meaning for monthAssignments, so they are set aside before the values are
    // made positive. Month -3 gives a false flag and month 3, and the flag turns it back into -3
    // for that call.
    const int signedYear = year;
    const bool assignmentFlag = month >= 0;
    month = std::abs(month);
    year = std::abs(year);
    const PlanKey key{employee, month, year, clip};
    SessionState& state = g_state;
    // A call for days followed by one for hours with the same key ends here the second time,
    // without a query.
    if (state.planKnown && state.planKey == key)
        return hours ? state.planHours : state.planDays;
    // The key is stored first and marked unknown, so leaving before keep runs cannot pass off the
    // previous key's figures as this one's.
    state.planKey = key;
    state.planKnown = false;
    // The results below leave through here, which stores both figures whichever was asked for. The
    // days are cut to a whole number: 7.5 is kept and returned as 7.
    const auto keep = [&](double days, double sum) {
        state.planKnown = true;
        state.planDays = static_cast<int>(days);
        state.planHours = sum;
        return hours ? state.planHours : state.planDays;
    };
    // The identifier is looked up once and then kept. While the pay type does not exist it stays
    // 0, and the lookup is repeated on the next call that the kept plan does not answer.
    if (state.planPay == 0) {
        TQuery& q = zsql::SupportQuery("select id from sl_pay where sname = '_ВО_планДниЧасы'", 1);
        state.planPay = q.ExecSQL() == 0 ? q.Aslong(1) : 0;
        zsql::FreeSupportQuery();
    }
    // The context can supply assignments and dates only for its own employee; for another one they
    // are read from the tables.
    const bool holds = account != nullptr && account->empId == employee;
    if (state.planPay != 0) {
        // For the month being calculated the open account's sums are asked first, and the saved
        // rows only when these give nothing.
        if (holds && tables.month == month && tables.year == year) {
            SumRequest q;
            q.code = state.planPay;
            q.firstMonth = q.lastMonth = month;
            q.firstYear = -year;   // the current row's link is not followed
            q.lastYear = year;
            q.kind = 1;
            q.bound = 1;
            // The same request runs twice with only the letter changed: 'd' for the days, then 'h'
            // for the hours.
            q.letter = 'd';
            const double days = sumOverMonths(q);
            q.letter = 'h';
            const double sum = sumOverMonths(q);
            // Zero days together with zero hours count as no plan given, and the search goes on to
            // the next source. One of them being non-zero is enough to accept both.
            if (days != 0 || sum != 0)
                return keep(days, sum);
        }
        // Prepared on first need and bound once to the fields of the state. If it cannot be made,
        // this source is passed over and the next call tries again.
        if (state.savedTime == nullptr) {
            state.savedTime = newTQuery("select sum(days), sum(hours) from sl_lic where emp_id = "
                                        ":emp and firm_id = :firm and mmonth = :cm and pay_id = "
                                        ":p_555 ",
                                        1, zsql::SmallResult);
            if (state.savedTime != nullptr) {
                state.savedTime->bindParamByName(":emp", 4, 4, &state.savedEmp);
                state.savedTime->bindParamByName(":firm", 4, 4, &state.savedFirm);
                state.savedTime->bindParamByName(":cm", 4, 4, &state.savedMonth);
                state.savedTime->bindParamByName(":p_555", 4, 4, &state.savedPay);
            }
        }
        if (state.savedTime != nullptr) {
            state.savedEmp = employee;
            state.savedFirm = tables.firmId;
            // Months are stored as one running number, year * 12 + month: March 2024 is 2024 * 12
            // + 3 = 24291.
            state.savedMonth = year * 12 + month;
            state.savedPay = state.planPay;
            if (state.savedTime->ExecSQL() == 0) {
                const double days = state.savedTime->Asdouble(1);
                const double sum = state.savedTime->Asdouble(2);
                // A sum without grouping returns a row even when nothing is saved, so the values
                // decide here and not the presence of a row.
                if (days != 0 || sum != 0)
                    return keep(days, sum);
            }
        }
    }

    // No plan was entered as a pay row, so it is counted from the employee's regimes and the
    // calendar.
    std::vector<Period> periods;
    TDate hired, dismissed;
    if (holds) {
        std::vector<double> entries;
        // An entry is ten numbers wide, with the starting day in element 0 and the regime in
        // element 3. The size 310 is room for 31 entries, one for each day of the longest month.
        const int entriesCount = std::min(
            monthAssignments(machine, *account, false, assignmentFlag ? month : -month,
                             signedYear, 310, entries),
            31);
        // The first entry is taken from day 1 whatever day it carries, so this list too covers the
        // month from its start, like that of StoredPeriods.
        for (int i = 0; i < entriesCount; ++i)
            periods.push_back({i == 0 ? 1 : static_cast<int>(entries[i * 10]),
                               static_cast<int>(entries[i * 10 + 3])});
        hired = account->hireDate;
        dismissed = account->dismissalDate;
    } else {
        periods = StoredPeriods(employee, month, year, hired, dismissed);
    }
    // An employee without assignments in the month has a plan of zero, and this answer is kept
    // like the others.
    if (periods.empty())
        return keep(0, 0);

    const int lastDay = daysInMonth(month, year);
    // A dismissal date before 1901 stands for none, and is moved far ahead so that the comparison
    // below does not cut the month.
    if (TDate::less(dismissed, TDate(1, 1, 1901)))
        dismissed = TDate(31, 12, 2099);
    TDate rangeFirst(1, month, year);
    TDate rangeLast(lastDay, month, year);
    // With clip set, only the employed part of the month counts: a hire on 10 March leaves 10-31
    // March. Without it the range is the whole month.
    if (clip != 0) {
        if (TDate::less(rangeFirst, hired))
            rangeFirst = hired;
        if (TDate::less(dismissed, rangeLast))
            rangeLast = dismissed;
    }
    double days = 0, sum = 0;
    // A hire after the month or a dismissal before it turns the range around. Dismissed on 20
    // February, March would run from 1 March to 20 February, and the plan stays zero.
    if (!TDate::less(rangeLast, rangeFirst)) {
        // A range that is not empty has both ends inside this month, so from here the day numbers
        // alone are enough.
        const int firstDay = rangeFirst.day;
        const int endDay = rangeLast.day;
        for (std::size_t i = 0; i < periods.size(); ++i) {
            const int start = periods[i].day;
            if (start < firstDay)
                continue;
            // A period ends the day before the next one begins, and no later than the range. With
            // periods at 1 and 16 and a dismissal on day 10, the first runs 1-10 and the second
            // would end before it starts.
            const int end = std::min(i + 1 < periods.size() ? periods[i + 1].day - 1 : endDay,
                                     endDay);
            // Such a period lies wholly after the range and adds nothing.
            if (end < start)
                continue;
            // One regime over the full month takes its figures from the plan-time entry; only a
            // part of a month is counted day by day from the calendar.
            if (start == 1 && end == lastDay) {
                const TPlanTime& plan
                    = planTimeEntry(tables, periods[i].regime, month, year, true);
                days += plan.days;
                sum += plan.hours;
                continue;
            }
            int counted = 0;
            double countedHours = 0, evening = 0, night = 0;
            // Kind 1 is the one that WorkDaysCall and WorkHoursCall use, so a part of a month is
            // counted as they count it.
            calendarHours(periods[i].regime, 1, start, month, year, end, month, year, counted,
                          countedHours, evening, night);
            days += counted;
            sum += countedHours;
        }
    }
    return keep(days, sum);
}

// Leave and sick leave: the record the current row links to.
double LeaveRecord(Z2VM& machine, const char* table, const char* key, const char* name,
                   const char* what)
{
    if (!haveContext(machine, Needs::Account))
        return 0;
    // The variables are popped from the last to the first: the program passes month, year, days,
    // hours.
    double* hours = machine.popRef();
    double* days = machine.popRef();
    double* year = machine.popRef();
    double* month = machine.popRef();
    // A variable that could not be resolved is skipped, and the others still get their values.
    const auto put = [](double* target, double value) {
        if (target != nullptr)
            *target = value;
    };
    const TCalcRow* row = Account()->currentRow();
    char sql[200];
    // Table and column names cannot be bound as parameters, so they are written into the text.
    // They come from the literals in LeaveCall and SickLeaveCall, and the other two values are
    // integers.
    std::snprintf(sql, sizeof sql,
                  "select datepart(yy, fromD),datepart(mm, fromD),rrdays,rrhours from %s where "
                  "pId = %d and %s = %d",
                  table, Account()->empId, key, row != nullptr ? row->idMain : 0);
    TQuery& q = zsql::SupportQuery(sql, 1);
    // The row is tested first, so without a current row the statement, which then holds id 0, is
    // not run.
    if (row != nullptr && q.ExecSQL() == 0) {
        put(month, q.Aslong(2));
        put(year, q.Aslong(1));
        put(days, q.Asdouble(3));
        put(hours, q.Asdouble(4));
    } else {
        machine.zRuntimeErrorF("Функция '%s(..)'\nНевозможно определить %s", name, what);
        // The variables are cleared after the message so that the program does not go on with
        // values from an earlier call.
        put(month, 0);
        put(year, 0);
        put(days, 0);
        put(hours, 0);
    }
    zsql::FreeSupportQuery();
    // The results travel through the variables; the function's own value is 0 on success and
    // failure alike.
    return 0;
}

// Copies whole entries of `width` numbers into the array while they fit; their count.
int CopyEntries(const std::vector<double>& entries, int width, int count, double* array,
                std::int32_t cells)
{
    if (array == nullptr)
        return 0;
    // Only whole entries are copied: 25 cells at width 10 take two entries, 20 numbers, and the
    // last five cells stay untouched. The source must hold at least that many numbers.
    const int fit = std::min(count, static_cast<int>(cells) / width);
    for (int i = 0; i < fit * width; ++i)
        array[i] = entries[static_cast<std::size_t>(i)];
    return fit;
}

// The pairs (day, wage) of the first entry and of every entry whose wage changes.
std::vector<double> ChangedPairs(const std::vector<double>& entries, int width, int count)
{
    std::vector<double> pairs;
    for (int i = 0; i < count; ++i) {
        const double* entry = entries.data() + static_cast<std::size_t>(i) * width;
        // entry[1 - width] is the wage of the entry before, for width 10 nine numbers back, so the
        // first entry must be let through before it is read. Wages 500, 500, 600 on days 1, 10, 20
        // give (1, 500) and (20, 600).
        if (i == 0 || std::fabs(entry[1] - entry[1 - width]) > 0.001) {
            pairs.push_back(entry[0]);
            pairs.push_back(entry[1]);
        }
    }
    return pairs;
}

// Wages and RankWages are cut down to pairs of day and wage where the wage changes; the other
// kinds hand over their whole entries.
enum class History { Assignments, Rates, Wages, Ranks, RankWages };

// The five history built-ins share this body and its argument order: month, year, array, count
// variable. The kind selects the source and the width of an entry.
double MonthHistory(Z2VM& machine, History kind)
{
    if (!haveContext(machine, Needs::Account))
        return 0;
    double* countVariable = machine.popRef();
    std::int32_t cells = 0;
    double* array = machine.popNumArray(cells);
    const int year = machine.popNum();
    const int month = machine.popNum();
    TPersonalAccountContext& account = *Account();
    std::vector<double> entries;
    int written = 0;
    switch (kind) {
    case History::Assignments:
    case History::Rates: {
        // The size passed is that of the program's array in numbers, or 0 when there is none.
        const int count = monthAssignments(machine, account, kind == History::Rates, month, year,
                                           array != nullptr ? static_cast<std::size_t>(cells) : 0,
                                           entries);
        // One entry is copied even for a count of 0, which relies on the list holding a whole
        // entry then. The count variable still reports 0.
        CopyEntries(entries, 10, std::max(count, 1), array, cells);
        written = count;
        break;
    }
    case History::Wages: {
        // The search for changes needs the month's entries in full, so it asks for 31 entries of
        // ten whatever the program's array can hold. The array limits only the pairs copied
        // afterwards.
        const int count = std::min(monthAssignments(machine, account, false, month, year, 310,
                                                    entries),
                                   31);
        const std::vector<double> pairs = ChangedPairs(entries, 10, count);
        // Here the count is the number of pairs that found room, unlike the whole-entry kinds,
        // which report the count they were given.
        written = CopyEntries(pairs, 2, static_cast<int>(pairs.size() / 2), array, cells);
        break;
    }
    case History::Ranks: {
        const int count = monthRanks(entries);
        CopyEntries(entries, 3, std::max(count, 1), array, cells);
        written = count;
        break;
    }
    case History::RankWages: {
        const int count = monthRanks(entries);
        const std::vector<double> pairs = ChangedPairs(entries, 3, std::min(count, 33));
        written = CopyEntries(pairs, 2, static_cast<int>(pairs.size() / 2), array, cells);
        break;
    }
    }
    if (countVariable != nullptr)
        *countVariable = written;
    return 1;
}

// A deduction entry: month, type, amount, dependants, employee.
struct Deduction
{
    int month = 0, type = 0;
    double amount = 0;
    int dependants = 0, employee = 0;
};

// A firm other than 0 makes the person a card number, searched through his employee records; firm
// 0 makes it an employee number. The capacity is counted in array numbers, five to an entry.
std::vector<Deduction> CollectDeductions(Z2VM& machine, int person, int firm, int months,
                                         int year, std::size_t capacity)
{
    // Too many months are reported and cut to a year, and the work goes on with twelve.
    if (months > 12) {
        machine.zRuntimeErrorF("Неверное число месяцев вычетов: %d", months);
        months = 12;
    }
    // A negative person marks an employee number and overrides the firm: person -25 with firm 3 is
    // searched as employee 25 with firm 0.
    if (person < 0) {
        person = -person;
        firm = 0;
    }
    SessionState& state = g_state;
    // The two halves of the union exclude each other through :card, so one statement serves both
    // kinds of search. The employee half returns 0 as its firm.
    if (state.dependants == nullptr) {
        state.dependants = newTQuery(
            "select e.firm_id,datepart(dd, c.D_from), datepart(mm, c.D_from), datepart(yy, "
            "c.D_from),datepart(dd, c.D_to), datepart(mm, c.D_to), datepart(yy, c.D_to),"
            "c.t_priv,c.N,c.emp_id from pr_emp e,sl_children c where :card = 1 and e.card_id = "
            ":emp and e.id = c.emp_id and c.D_to >= convert(datetime, :d1) and c.D_from <= "
            "convert(datetime, :d2) union all select 0,datepart(dd, D_from), datepart(mm, "
            "D_from), datepart(yy, D_from),datepart(dd, D_to), datepart(mm, D_to), datepart(yy, "
            "D_to),t_priv,N,emp_id from sl_children where :card = 0 and emp_Id = :emp and D_to "
            ">= convert(datetime, :d1) and D_from <= convert(datetime, :d2) ",
            20, 0);
        if (state.dependants == nullptr)
            return {};
        state.dependants->bindParamByName(":card", 4, 4, &state.depCard);
        state.dependants->bindParamByName(":emp", 4, 4, &state.depPerson);
        state.dependants->bindParamByName(":d1", 12, sizeof state.depFrom, state.depFrom);
        state.dependants->bindParamByName(":d2", 12, sizeof state.depTo, state.depTo);
    }
    state.depCard = firm != 0 ? 1 : 0;
    state.depPerson = person;
    // The dates span the full year, so the statement runs once and the months are told apart
    // below.
    DateText(state.depFrom, 1, 1, year);
    DateText(state.depTo, 31, 12, year);
    struct Record
    {
        TDate from, to;
        int type = 0;
        double amount = 0;
        int employee = 0;
    };
    std::vector<Record> records;
    TQuery& q = *state.dependants;
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        const int recordFirm = q.Aslong(1);
        // The card half returns the person's records from every firm, and those of other firms are
        // dropped here. A firm of 0 comes from the employee half and passes.
        if (recordFirm != 0 && recordFirm != firm)
            continue;
        records.push_back({TDate(q.Aslong(2), q.Aslong(3), q.Aslong(4)),
                           TDate(q.Aslong(5), q.Aslong(6), q.Aslong(7)), q.Aslong(8),
                           q.Asdouble(9), q.Aslong(10)});
    }
    std::vector<Deduction> entries;
    for (int m = 1; m <= months; ++m) {
        const TDate first(1, m, year);
        const TDate last(daysInMonth(m, year), m, year);
        for (const Record& r : records) {
            // One shared day is enough for a record to count in a month: from 15 March to 10 May
            // it counts in months 3, 4 and 5.
            if (TDate::less(last, r.from) || TDate::less(r.to, first))
                continue;
            // Equal records of one month become one entry with a higher count: two dependants of
            // type 1 with 500 each give a single entry with 500 and 2. This comes before the room
            // check because raising a count needs no room.
            auto same = std::find_if(entries.begin(), entries.end(), [&](const Deduction& e) {
                return e.month == m && e.type == r.type && e.amount == r.amount
                       && e.employee == r.employee;
            });
            if (same != entries.end()) {
                ++same->dependants;
                continue;
            }
            // The next entry must fit whole: with 12 cells two entries take 10, and a third would
            // need 15.
            if ((entries.size() + 1) * 5 > capacity) {
                zInfo(false, 0,
                      "Слишком много изменений вычетов у работника (card = %d) в месяце <%s "
                      "%dг.>\nУвеличьте размерность массива",
                      person, nominativeMonthName(m), year);
                // This leaves only the current month. Later months are still tried and can bring
                // the message again.
                break;
            }
            entries.push_back({m, r.type, r.amount, 1, r.employee});
        }
    }
    return entries;
}

// The arrays of a dependants' function, taken from the machine.
struct DeductionArrays
{
    DeductionArrays(Z2VM& machine, int count) : count(count)
    {
        // The last array is on top of the machine's stack, so filling from the end puts the
        // program's first array into target[0].
        for (int i = count - 1; i >= 0; --i)
            target[i] = machine.popNumArray(cells[i]);
    }
    int count = 0;
    std::int32_t cells[3] = {};
    double* target[3] = {};
};

// The sums of amount x dependants per month into the arrays of types 0, 1 and 2; with two
// arrays the second takes types 1 and 2.
void SumDeductions(Z2VM& machine, DeductionArrays& arrays, int person, int firm, int months,
                   int year)
{
    // The limit of 300 numbers, 60 entries, is that of the working list and does not depend on the
    // size of the program's arrays.
    const std::vector<Deduction> entries = CollectDeductions(machine, person, firm, months, year,
                                                             300);
    // The month count also serves as an array index, so it is held to 0-12. Clearing comes before
    // adding, and a month without dependants therefore reads 0.
    const int zeroed = std::clamp(months, 0, 12);
    for (int i = 0; i < arrays.count; ++i)
        for (int m = 0; m < zeroed && arrays.target[i] != nullptr && m < arrays.cells[i]; ++m)
            arrays.target[i][m] = 0;
    for (const Deduction& e : entries) {
        if (e.type < 0 || e.type > 2)
            continue;
        // With two arrays the index stops at 1, so type 2 joins type 1; with three each type has
        // its own.
        const int i = std::min(e.type, arrays.count - 1);
        // Months beyond the array's end are left out. An amount of 500 with 2 dependants adds 1000
        // to its month.
        if (arrays.target[i] != nullptr && e.month - 1 < arrays.cells[i])
            arrays.target[i][e.month - 1] += e.amount * e.dependants;
    }
}

// The dependants' functions with the person (and the firm) as arguments: the arrays come
// last and are taken first.
double DependantsOf(Z2VM& machine, int arrays, bool withFirm)
{
    // The constructor pops the arrays, so this declaration must stay ahead of the pops for year,
    // months, firm and person.
    DeductionArrays target(machine, arrays);
    const int year = machine.popNum();
    const int months = machine.popNum();
    // Without a firm argument the 0 makes CollectDeductions read the person as an employee number.
    const int firm = withFirm ? machine.popNum() : 0;
    const int person = machine.popNum();
    // The arguments are already off the stack here, so it is left the same whether or not the
    // context can be entered.
    if (EnterFromThisThread())
        SumDeductions(machine, target, person, firm, months, year);
    return 0;
}

// The extra income of the context's employee, or of his person in a firm, by income kind.
double ExtraIncomeOf(Z2VM& machine, bool person, bool filtered)
{
    if (!haveContext(machine, Needs::Account))
        return 0;
    // The search by person also needs the firm, which only the table context holds.
    if (person && !haveContext(machine, Needs::Tables))
        return 0;
    double* countVariable = machine.popRef();
    std::int32_t cells = 0;
    double* array = machine.popNumArray(cells);
    const int lastYear = machine.popNum();
    const int lastMonth = machine.popNum();
    const int firstYear = machine.popNum();
    const int firstMonth = machine.popNum();
    // The filter is the program's first argument and so comes off last, and only for the built-ins
    // that have one.
    const int filter = filtered ? machine.popNum() : 0;
    const TPersonalAccountContext& account = *Account();
    std::string sql;
    char part[200];
    if (person) {
        std::snprintf(part, sizeof part, "%d", Tables()->firmId);
        sql = "SELECT /*+ ORDERED INDEX(e pr_emp_card_fk_i) INDEX(p sl_profit_emp_dto_i) */ "
              "t.id,t.gni_id,Sum(p.summa),Sum(p.priv),Sum(p.tax) FROM pr_emp e,sl_profit p,"
              "sl_tprofit t WHERE e.card_id = :pId and e.firm_id = ";
        sql += part;
        sql += " AND e.id = p.emp_id ";
    } else {
        sql = "SELECT /*+ ORDERED INDEX(p sl_profit_emp_dto_i) */ t.id,t.gni_id,Sum(p.summa),"
              "Sum(p.priv),Sum(p.tax) FROM sl_profit p,sl_tprofit t WHERE emp_id = :pId ";
    }
    // The sign selects the meaning: -7 keeps income kind 7 alone, 7 keeps the kinds linked to pay
    // type 7 on the income's date, and 0 adds no condition.
    if (filter < 0) {
        std::snprintf(part, sizeof part, "AND p.tprofit_id = %d ", -filter);
        sql += part;
    } else if (filter > 0) {
        std::snprintf(part, sizeof part,
                      "AND p.tprofit_id in (select tprofit_id from sl_tprofit_pay where "
                      "pay_tbl_id = %d and p.d between d_from and d_to) ",
                      filter);
        sql += part;
    }
    sql += "AND p.d >= convert(datetime, :dff) AND p.d <= convert(datetime, :dft) AND "
           "p.tprofit_id = t.id GROUP BY t.id,t.gni_id";
    // Bound by address, so it has to stay in place until the rows have been read; the same holds
    // for the two date texts.
    std::int32_t who = person ? account.cardId : account.empId;
    char from[12], to[12];
    // Whole months are covered: from month 2 to month 3 of 2024 the range is 2024-02-01 to
    // 2024-03-31.
    DateText(from, 1, firstMonth, firstYear);
    DateText(to, daysInMonth(lastMonth, lastYear), lastMonth, lastYear);
    TQuery& q = zsql::SupportQuery(sql.c_str(), 20);
    q.bindParamByName(":pId", 4, 4, &who);
    q.bindParamByName(":dff", 12, sizeof from, from);
    q.bindParamByName(":dft", 12, sizeof to, to);
    int count = 0;
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        // Reading stops without a message when the next six numbers do not fit: 14 cells take two
        // entries.
        if (array == nullptr || (count + 1) * 6 > cells)
            break;
        double* entry = array + count * 6;
        // The entry's order differs from the statement's: kind, the three sums, then gni_id in
        // element 4, and a 0 in the last.
        entry[0] = q.Aslong(1);
        entry[1] = q.Asdouble(3);
        entry[2] = q.Asdouble(4);
        entry[3] = q.Asdouble(5);
        entry[4] = q.Aslong(2);
        entry[5] = 0;
        ++count;
    }
    zsql::FreeSupportQuery();
    if (countVariable != nullptr)
        *countVariable = count;
    return 1;
}

// A number when the whole text is one, else 0.
double NumberOfText(const std::string& text)
{
    // The character check keeps out what strtod would otherwise accept, such as "inf", "nan",
    // hexadecimal numbers and leading spaces.
    if (text.empty() || text.find_first_not_of("+-0123456789.eE") != std::string::npos)
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The text must be used up to its end: "1.5" gives 1.5, while "12-3" stops at the minus and
    // gives 0.
    return end != nullptr && *end == '\0' ? value : 0;
}

double PayTypeParameter(Z2VM& machine, bool asText)
{
    const char* name = asText ? "СтрокПараметр_ВО" : "Параметр_ВО";
    if (!haveContext(machine, Needs::Tables))
        return 0;
    VariableArguments args(machine);
    const std::size_t count = args.size();
    // The number form is (name) or (name, pay type); the text form has the receiving variable as
    // one more argument at the end.
    const std::size_t least = asText ? 2 : 1;
    if (count != least && count != least + 1) {
        machine.zRuntimeErrorF("Неверное число аргументов у %s", name);
        return 0;
    }
    int code = 0;
    // With the optional argument present the pay type is the second one in both forms; otherwise
    // it is that of the current row.
    if (count == least + 1) {
        code = static_cast<int>(args[1].number);
    } else if (Account() == nullptr) {
        // After this message the search still runs, with pay type 0. An account without a current
        // row also leaves 0, but without a message.
        machine.zRuntimeErrorF("функция %s доступна только в контексте расчета", name);
    } else if (const TCalcRow* row = Account()->currentRow()) {
        code = row->cpay;
    }
    const TCalcTableContext& tables = *Tables();
    HrSetupRequest request;
    request.firm = tables.firmId;
    request.name = TextOfCell(machine, args[0]);
    request.arm = "SL";
    request.table = "SL_PAY";
    request.rowId = std::to_string(code);
    // A table context without a day asks for the setting as of the month's last day: February 2024
    // gives 29.
    request.day = tables.day != 0 ? tables.day : daysInMonth(tables.month, tables.year);
    request.month = tables.month;
    request.year = tables.year;
    std::string value;
    const int found = SessionCache().setupValue(request, value);
    if (asText) {
        // The target is the last argument, whether or not the pay type stands before it.
        const StringArgument target = StringOf(machine, args[count - 1]);
        if (target.text != nullptr)
            StoreText(target, value);
        return found;
    }
    // A missing setting, an empty one and one that is not a number all come out as 0 here; only
    // the text form returns the search result.
    return NumberOfText(value.substr(0, 200));
}

}

void resetReferenceCalls()
{
    // Assigning a fresh state destroys both statements and forgets the kept plan and the pay
    // type's identifier, so the next calls prepare and look up again.
    g_state = SessionState{};
}

// The kind passed on selects the days: 1 working days, 0 days off, 2 holidays. WorkHoursCall uses
// kind 1 again but returns the hours.
double WorkDaysCall(Z2VM& machine)
{
    return CalendarCount(machine, 1, false);
}
double DaysOffCall(Z2VM& machine)
{
    return CalendarCount(machine, 0, false);
}
double HolidaysCall(Z2VM& machine)
{
    return CalendarCount(machine, 2, false);
}
double WorkHoursCall(Z2VM& machine)
{
    return CalendarCount(machine, 1, true);
}

double EmployeePlanDays(Z2VM& machine)
{
    return PlannedTime(machine, false);
}
double EmployeePlanHours(Z2VM& machine)
{
    return PlannedTime(machine, true);
}

// The key column is compared with the idMain of the current row, so the program must be working on
// a row made from a leave; SickLeaveCall does the same for sick leave.
double LeaveCall(Z2VM& machine)
{
    return LeaveRecord(machine, "pr_leave", "Auto_leave", "Отпуск", "отпуск");
}
double SickLeaveCall(Z2VM& machine)
{
    return LeaveRecord(machine, "pr_ill", "Auto_ill", "Больничный", "больничный");
}

// Length of service on a date of the caller's array, which gets the date as counted.
double ServiceLength(Z2VM& machine)
{
    if (!haveContext(machine, Needs::Account))
        return 0;
    std::int32_t resultCells = 0, dateCells = 0;
    double* result = machine.popNumArray(resultCells);
    double* date = machine.popNumArray(dateCells);
    const int kind = machine.popNum();
    const TPersonalAccountContext& account = *Account();
    const auto at = [&](int i) {
        // A missing element reads as 0, which lies outside each of the ranges below and so takes
        // the default.
        return date != nullptr && i < dateCells ? static_cast<int>(date[i]) : 0;
    };
    int day = at(0), month = at(1), year = at(2);
    // Each part is replaced on its own. A date of 0, 0, 0 in a calculation for March 2024 becomes
    // 1 March 2024.
    if (day < 1 || day > 31)
        day = 1;
    if (month < 1 || month > 12)
        month = account.calcMonth;
    if (year < 1900 || year > 2099)
        year = account.calcYear;
    // Done after month and year are settled, since the month's length depends on them: day 31 in
    // April becomes 30.
    day = std::min(day, daysInMonth(month, year));
    const double normalised[3] = {static_cast<double>(day), static_cast<double>(month),
                                  static_cast<double>(year)};
    // The date goes back before the query, so the program sees the day used even when no length of
    // service is found.
    for (int i = 0; i < 3 && date != nullptr && i < dateCells; ++i)
        date[i] = normalised[i];
    // Cleared first, so a query without a row leaves zeros and not the array's earlier content.
    for (int i = 0; i < 3 && result != nullptr && i < resultCells; ++i)
        result[i] = 0;
    std::int32_t n = kind;
    std::int32_t card = account.cardId;
    char d1[12];
    DateText(d1, day, month, year);
    TQuery q("select dbo.pr_fn_calc_staj_tot(:n, :card, convert(datetime, :d1), 'Y'),"
             "dbo.pr_fn_calc_staj_tot(:n, :card, convert(datetime, :d1), 'M'),"
             "dbo.pr_fn_calc_staj_tot(:n, :card, convert(datetime, :d1), 'D') ",
             1, 0);
    q.bindParamByName(":n", 4, 4, &n);
    q.bindParamByName(":card", 4, 4, &card);
    q.bindParamByName(":d1", 12, sizeof d1, d1);
    double values[3] = {};
    bool any = false;
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        // The statement returns years, months, days; the result array has the order of a date,
        // with days first.
        values[0] = q.Aslong(3);
        values[1] = q.Aslong(2);
        values[2] = q.Aslong(1);
        any = true;
    }
    for (int i = 0; any && i < 3 && result != nullptr && i < resultCells; ++i)
        result[i] = values[i];
    return 1;
}

double Assignments(Z2VM& machine)
{
    return MonthHistory(machine, History::Assignments);
}
double Rates(Z2VM& machine)
{
    return MonthHistory(machine, History::Rates);
}
double Wages(Z2VM& machine)
{
    return MonthHistory(machine, History::Wages);
}
double Ranks(Z2VM& machine)
{
    return MonthHistory(machine, History::Ranks);
}
double RankWages(Z2VM& machine)
{
    return MonthHistory(machine, History::RankWages);
}

double Dependants(Z2VM& machine)
{
    return DependantsOf(machine, 2, false);
}
double Dependants2(Z2VM& machine)
{
    return DependantsOf(machine, 3, false);
}
// The person and firm come from the contexts, so the program passes only months, year and three
// arrays. The card number goes with the firm, which selects the search over the person's employee
// records.
double PersonDependants(Z2VM& machine)
{
    if (!haveContext(machine, Needs::Account) || !haveContext(machine, Needs::Tables))
        return 0;
    DeductionArrays arrays(machine, 3);
    const int year = machine.popNum();
    const int months = machine.popNum();
    SumDeductions(machine, arrays, Account()->cardId, Tables()->firmId, months, year);
    return 0;
}
double PersonDependants2(Z2VM& machine)
{
    return DependantsOf(machine, 3, true);
}
double Deductions(Z2VM& machine)
{
    double* countVariable = machine.popRef();
    std::int32_t cells = 0;
    double* array = machine.popNumArray(cells);
    const int year = machine.popNum();
    const int months = machine.popNum();
    const int firm = machine.popNum();
    const int person = machine.popNum();
    if (!EnterFromThisThread())
        return 0;
    // Without an array the capacity is 0 and no entry is accepted, so the loop below does not
    // touch a null pointer. With one, CollectDeductions has already kept the entries within its
    // cells.
    const std::size_t capacity = array != nullptr ? static_cast<std::size_t>(cells) : 0;
    const std::vector<Deduction> entries
        = CollectDeductions(machine, person, firm, months, year, capacity);
    int i = 0;
    for (const Deduction& e : entries) {
        double* entry = array + i * 5;
        entry[0] = e.month;
        entry[1] = e.type;
        entry[2] = e.amount;
        entry[3] = e.dependants;
        entry[4] = e.employee;
        ++i;
    }
    if (countVariable != nullptr)
        *countVariable = i;
    return 0;
}

double ExtraIncome(Z2VM& machine)
{
    return ExtraIncomeOf(machine, false, false);
}
double ExtraIncomeIn(Z2VM& machine)
{
    return ExtraIncomeOf(machine, false, true);
}
double PersonExtraIncome(Z2VM& machine)
{
    return ExtraIncomeOf(machine, true, false);
}
double PersonExtraIncomeIn(Z2VM& machine)
{
    return ExtraIncomeOf(machine, true, true);
}

// A setting of HR_SETUP by its name and area: 0 found, 1 the default given.
double ProgramConstant(Z2VM& machine)
{
    VariableArguments args(machine);
    const std::size_t count = args.size();
    if (count == 0)
        return 0;
    // Seven arguments are name, area, day, month, year, default and target. A firm in front makes
    // eight, a table and row after the area make nine, and both together ten.
    if (count < 7 || count > 10) {
        machine.zRuntimeError("Неверное число аргументов у КонстантаПрограммы");
        return 1;
    }
    const bool withFirm = count == 10 || count == 8;
    const bool withTable = count == 10 || count == 9;
    std::size_t i = 0;
    // Each read moves on to the next argument, so the request must be filled in exactly the order
    // in which the program passes them.
    const auto number = [&] { return static_cast<int>(args[i++].number); };
    const auto text = [&] { return TextOfCell(machine, args[i++]); };
    HrSetupRequest request;
    if (withFirm) {
        // A firm given by the program comes first, then that of this thread's table context, and
        // outside a calculation that of the host's period.
        request.firm = number();
    } else if (OwnedByThisThread() && Tables() != nullptr) {
        request.firm = Tables()->firmId;
    } else {
        request.firm = readHostPeriod().value7;
    }
    request.name = text();
    request.arm = text();
    if (withTable) {
        request.table = text();
        request.rowId = text();
    } else {
        request.table = "HR";
    }
    request.day = number();
    request.month = number();
    request.year = number();
    request.defaultValue = text();
    std::string value;
    const int found = SessionCache().setupValue(request, value);
    // After the reads above the index stands on the last argument, the variable that receives the
    // text.
    const StringArgument target = StringOf(machine, args[i]);
    if (target.text != nullptr)
        StoreText(target, value);
    return found;
}

double PayParameter(Z2VM& machine)
{
    return PayTypeParameter(machine, false);
}
double PayParameterText(Z2VM& machine)
{
    return PayTypeParameter(machine, true);
}

}
