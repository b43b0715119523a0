// Date built-ins: a date is an array of three numbers (day, month, year), a period one of
// (days, months, years); the calendar arithmetic is that of the payroll code's dates.
#include "BuiltinHandlers.h"
#include "TDate.h"

#include <text/CaseRules.h>
#include <text/Format.h>

#include <cstdlib>
#include <cstring>

namespace zbuiltin {
namespace {

// Indexed by month minus one, so callers must check the range 1 to 12 first.
const char* const MonthNames[12] = {"январь", "февраль", "март",     "апрель",
                                    "май",    "июнь",    "июль",     "август",
                                    "сентябрь", "октябрь", "ноябрь", "декабрь"};
const char* const MonthNamesGenitive[12] = {"января",   "февраля", "марта",  "апреля",
                                            "мая",      "июня",    "июля",   "августа",
                                            "сентября", "октября", "ноября", "декабря"};

// The three numbers of a date or period array; null, after the report, for an array of
// fewer elements.
double* Triple(Z2VM& machine, const char* call)
{
    std::int32_t cells = 0;
    // The array is popped whether or not it is large enough. Callers rely on this: they pop all
    // their arguments first and test for null afterwards, so a failed call leaves the stack as a
    // successful one does.
    double* numbers = machine.popNumArray(cells);
    if (cells >= 3)
        return numbers;
    machine.zRuntimeErrorF("Мала размерность массива в функции %s: %d элемента вместо 3", call,
                           cells);
    return nullptr;
}

// Each element goes through ToInt on its own; the order day, month, year must match the one
// StoreDate writes.
TDate DateOf(const double* numbers)
{
    return TDate(Z2VM::ToInt(numbers[0]), Z2VM::ToInt(numbers[1]), Z2VM::ToInt(numbers[2]));
}

TDatePeriod PeriodOf(const double* numbers)
{
    return TDatePeriod(Z2VM::ToInt(numbers[0]), Z2VM::ToInt(numbers[1]),
                       Z2VM::ToInt(numbers[2]));
}

void Store(double* numbers, std::int32_t first, std::int32_t second, std::int32_t third)
{
    numbers[0] = first;
    numbers[1] = second;
    numbers[2] = third;
}

void StoreDate(double* numbers, const TDate& date)
{
    Store(numbers, date.day, date.month, date.year);
}

// A date and a number or a period, and the result date: the arguments of the shifts.
template <class Shift>
double ShiftDate(Z2VM& machine, const char* call, Shift shift)
{
    // Arguments come off the stack in reverse: the result array was passed last, the date first.
    double* result = Triple(machine, call);
    const ZCell amount = machine.popCell();
    double* date = Triple(machine, call);
    if (result == nullptr || date == nullptr)
        return 0;
    // The shifted date is computed completely before it is stored, so source and result may be the
    // same array.
    StoreDate(result, shift(DateOf(date), amount));
    return 1;
}

// The same scheme as ShiftDate, with an array of three numbers as the middle argument instead of
// one cell.
double ShiftByPeriod(Z2VM& machine, const char* call,
                     TDate (*shift)(TDate date, const TDatePeriod& period))
{
    double* result = Triple(machine, call);
    const double* period = Triple(machine, call);
    const double* date = Triple(machine, call);
    if (result == nullptr || period == nullptr || date == nullptr)
        return 0;
    StoreDate(result, shift(DateOf(date), PeriodOf(period)));
    return 1;
}

// The leading decimal integer of at most nine characters of the piece, 0 without digits.
int NumberOf(std::string_view piece)
{
    // Nine digits give at most 999999999, which fits an int, so atoi cannot overflow. It skips
    // leading blanks and stops at the first other character: " 12x" gives 12.
    return std::atoi(std::string(piece.substr(0, 9)).c_str());
}

}

// Дата and Период: the three numbers into the array, as they are.
double SetDate(Z2VM& machine)
{
    // The row number just picks the name for the report; dates and periods are stored alike.
    double* numbers = Triple(machine, machine.builtinRow() == 81 ? "Период" : "Дата");
    const double third = machine.popDouble();
    const double second = machine.popDouble();
    const double first = machine.popDouble();
    if (numbers == nullptr)
        return 0;
    // The values are stored as doubles without rounding or a calendar check; other built-ins apply
    // ToInt when they read them.
    numbers[0] = first;
    numbers[1] = second;
    numbers[2] = third;
    return 1;
}

double DateLess(Z2VM& machine)
{
    // The second argument is popped first, hence b before a: the call answers whether the first
    // date is before the second.
    const double* b = Triple(machine, "ДатаМеньшеДаты");
    const double* a = Triple(machine, "ДатаМеньшеДаты");
    if (a == nullptr || b == nullptr)
        return 0;
    return TDate::less(DateOf(a), DateOf(b)) ? 1 : 0;
}

double DateEqual(Z2VM& machine)
{
    const double* b = Triple(machine, "ДатаРавнаДате");
    const double* a = Triple(machine, "ДатаРавнаДате");
    if (a == nullptr || b == nullptr)
        return 0;
    return TDate::equal(DateOf(a), DateOf(b)) ? 1 : 0;
}

double DatePlusDays(Z2VM& machine)
{
    return ShiftDate(machine, "ДатаПлюсДни", [](const TDate& date, ZCell days) {
        // The amount cell is read as a number here; ShiftDate passes it on without looking at it.
        return addDays(date, Z2VM::ToInt(days.number));
    });
}

double DateMinusDays(Z2VM& machine)
{
    return ShiftDate(machine, "ДатаМинусДни", [](const TDate& date, ZCell days) {
        return subDays(date, Z2VM::ToInt(days.number));
    });
}

double DateMinusDate(Z2VM& machine)
{
    const double* b = Triple(machine, "ДатаМинусДата");
    const double* a = Triple(machine, "ДатаМинусДата");
    if (a == nullptr || b == nullptr)
        return 0;
    // The operands keep the order of the call, the first date and then the second, although they
    // were popped the other way round.
    return daysBetween(DateOf(a), DateOf(b));
}

double DatePlusPeriod(Z2VM& machine)
{
    return ShiftByPeriod(machine, "ДатаПлюсПериод", addPeriod);
}

double DateMinusPeriod(Z2VM& machine)
{
    return ShiftByPeriod(machine, "ДатаМинусПериод", subPeriod);
}

// The result array is the last argument. Both dates are turned into TDate values before it is
// written, so it may be one of the input arrays.
double PeriodBetweenDates(Z2VM& machine)
{
    double* result = Triple(machine, "ПериодМеждуДатами");
    const double* b = Triple(machine, "ПериодМеждуДатами");
    const double* a = Triple(machine, "ПериодМеждуДатами");
    if (result == nullptr || a == nullptr || b == nullptr)
        return 0;
    const TDatePeriod period = TDate::diff(DateOf(a), DateOf(b));
    Store(result, period.days, period.months, period.years);
    return 1;
}

double DaysOfMonth(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() != 1 && args.size() != 2) {
        machine.zRuntimeError("Неверное число аргументов у ДнейМесяца");
        return 0;
    }
    // Without a year 1995 is used, which is not a leap year, so February is counted as in a common
    // year.
    const std::int32_t year = args.size() == 2 ? Z2VM::ToInt(args[1].number) : 1995;
    return daysInMonth(Z2VM::ToInt(args[0].number), year);
}

double MonthName(Z2VM& machine)
{
    const std::int32_t form = machine.popNum();
    const StringArgument dest = PopString(machine);
    const std::int32_t month = machine.popNum();
    // A month outside 1 to 12 is stored as "?" and the tables are not touched.
    const char* name = "?";
    if (month >= 1 && month <= 12)
        name = (form == 0 ? MonthNames : MonthNamesGenitive)[month - 1];
    StoreOrReport(machine, dest, name, "НМесяц(месяц, назнач, форма)");
    // The form is returned whatever was stored, so the result does not tell whether the month was
    // valid.
    return form;
}

// Reads a date written with ".", "/" or "-" between its numbers in the order given (day,
// month, year by default), or as ddmmyy or ddmmyyyy; a year of two digits is of 1950-2049.
double DateFromText(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() != 2 && args.size() != 3) {
        machine.zRuntimeError("Неверное число аргументов у ДатаИзСтроки(...)");
        return 0;
    }
    const StringArgument textArgument = StringOf(machine, args[0]);
    const StringArgument dateArgument = StringOf(machine, args[1]);
    if (textArgument.text == nullptr || dateArgument.text == nullptr) {
        machine.zRuntimeError("ДатаИзСтроки(строка, дата[, порядок]): аргумент не является "
                              "переменной");
        return 0;
    }
    // The cell count is tested before the memory is used as an array of three doubles below; with
    // fewer cells Store would write past its end.
    if (dateArgument.cells < 3) {
        machine.zRuntimeErrorF("Мала размерность массива в функции ДатаИзСтроки: %d элемента "
                               "вместо 3",
                               dateArgument.cells);
        return 0;
    }
    // StringOf gives the argument's memory as characters; for the date argument it is the number
    // array itself, so the results are written straight into the program's variable.
    double* date = reinterpret_cast<double*>(dateArgument.text);
    const std::string written(textArgument.text, textArgument.Length());
    std::string order = "dmy";
    if (args.size() == 3) {
        const StringArgument orderArgument = StringOf(machine, args[2]);
        if (orderArgument.text != nullptr)
            order.assign(orderArgument.text, std::min<std::size_t>(orderArgument.Length(), 14));
        // An order of five or more characters is taken as letters with separators between them, so
        // positions 0, 2 and 4 count: "m/d/y" becomes "mdy". Up to four characters are kept as
        // given.
        if (order.size() > 4)
            order = {order[0], order[2], order[4]};
        for (char& c : order)
            c = text::ToLower(c);
    }
    int numbers[3] = {0, 0, 0};
    char separator = 0;
    // The candidates are tried in this order, not by their place in the text: "1-2.3" is split at
    // the dot.
    for (const char candidate : {'.', '/', '-'})
        if (written.find(candidate) != std::string::npos) {
            separator = candidate;
            break;
        }
    int day = 0;
    int month = 0;
    int year = 0;
    if (separator != 0) {
        const std::size_t first = written.find(separator);
        const std::size_t second = written.find(separator, first + 1);
        numbers[0] = NumberOf(std::string_view(written).substr(0, first));
        // With a single separator all but the first number stay 0, so the validity test below
        // refuses the text.
        if (second != std::string::npos) {
            numbers[1] = NumberOf(std::string_view(written).substr(first + 1, second - first - 1));
            numbers[2] = NumberOf(std::string_view(written).substr(second + 1));
        }
        // Each letter names the number at its own position: "5/12/24" with "mdy" gives month 5,
        // day 12, year 24. A part that no letter names stays 0 and fails the check.
        for (std::size_t i = 0; i < 3 && i < order.size(); ++i) {
            if (order[i] == 'd')
                day = numbers[i];
            else if (order[i] == 'm')
                month = numbers[i];
            else if (order[i] == 'y')
                year = numbers[i];
        }
    } else if (written.size() == 8 || written.size() == 6) {
        // Without a separator the positions are fixed and the order argument is not used: "311224"
        // gives 31, 12 and 24, "31122024" gives the year 2024. Any other length leaves zeros,
        // which are refused.
        day = NumberOf(std::string_view(written).substr(0, 2));
        month = NumberOf(std::string_view(written).substr(2, 2));
        year = NumberOf(std::string_view(written).substr(4));
    }
    // Tested on the year as read, before it is widened: a missing year reads as 0 and would
    // otherwise become 2000 and pass.
    const bool yearWritten = year >= 1 && year <= 9999;
    // For example 24 becomes 2024, 75 becomes 1975 and 995 becomes 1995; from 1000 on the year
    // stays as written.
    if (year >= 0 && year < 50)
        year += 2000;
    else if (year >= 50 && year < 100)
        year += 1900;
    else if (year >= 100 && year < 1000)
        year += 1000;
    const bool shortMonth = month == 4 || month == 6 || month == 9 || month == 11;
    // The leap year test works on the widened year, so 29.02.24 is accepted as a day of 2024 and
    // 29.02.23 is refused.
    const bool valid = yearWritten && day >= 1 && day <= 31 && month >= 1 && month <= 12
                       && !(shortMonth && day > 30) && !(month == 2 && day > 29)
                       && !(month == 2 && day == 29 && !isLeapYear(year));
    if (!valid) {
        machine.zRuntimeErrorF("ДатаИзСтроки(%s, [%d,%d,%d], %s)  - строка не является датой",
                               written.c_str(), day, month, year, order.c_str());
        // A refused text still overwrites the array, with 1.2.1903, so the caller must look at the
        // result 0. The earlier returns for wrong arguments leave the array as it was.
        Store(date, 1, 2, 1903);
        return 0;
    }
    Store(date, day, month, year);
    return 1;
}

}
