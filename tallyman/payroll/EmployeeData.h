// Loading an employee for the calculation: who he is, the assignments of every employee
// record of his person, his second categories, and the month's rows from the time sheet,
// the standing payments and the deductions with a total.
#pragma once
#include "PayrollContext.h"

#include <string>
#include <utility>
#include <vector>

class Z2VM;

namespace zpay {

// The statements of a person's assignments with his second categories (ordered by card,
// the card in column 42) and of an employee's month rows (ordered by employee, column 41,
// with the firm's standing payments under 0): `cards` and `employees` are the condition on
// the key, one bound value ("= :card", "= :emp_id") or a list, so that one statement reads a
// block of them.
std::string AssignmentsText(const std::string& cards);
std::string MonthRowsText(const std::string& employees, bool closed);
// The columns their rows are keyed by.
constexpr int AssignmentsKeyColumn = 42;
constexpr int MonthRowsKeyColumn = 41;

// The statements of the personal-account context, prepared once and bound to its fields.
void prepareAccountStatements(TPersonalAccountContext& account);
void closeAccount(TPersonalAccountContext& account);

// empty: one zero row of the month instead of the month's rows. False when the employee
// has no valid data (he is left without assignments and rows).
bool loadEmployee(int employee, int card, const char* number, const char* name, bool empty);

// The rows of the calculation month of the account (its texts and month index) from the
// time sheet (the closed months' sheet when `closed`), the standing payments and the
// deductions.
void loadMonthRows(TPersonalAccountContext& account, TCalcTableContext& tables, bool closed);

int assignmentOnDate(const TPersonalAccountContext& account, int day, int month, int year,
                     int employee);
int findAssignmentById(const TPersonalAccountContext& account, int id, int month, int year);
// The employee's assignment in effect at the calculation month's end (the first when none).
const TAssignment* assignmentInEffect(const TPersonalAccountContext& account);
// The employee's second-category record in force on the date (day 0 or less: the month's
// last day), -1 when none.
int categoryOnDate(const TPersonalAccountContext& account, int day, int month, int year,
                   int employee);

// A row's values as its assignment gives them. A row linked to an assignment (ndirM 4)
// takes the linked assignment's value; a row not linked its own value when it is not 0,
// else the month-end assignment's. With fromAssignment set the value is the month-end
// assignment's whatever the row. The loader fills the empty fields of a row with them, so
// that a row of a part of the month is paid and booked as that part's assignment says.
int rowMainPay(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment);
int rowStatus(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment);
int rowRegime(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment);
int rowPaySystem(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment);
int rowCategory(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment);
// The second category of the month's end, else the row's.
int rowCategory2(const TPersonalAccountContext& account, const TCalcRow& row);
// A linked row whose assignment is gone takes the calculation table's department.
int rowDept(const TPersonalAccountContext& account, const TCalcTableContext& tables,
            const TCalcRow& row, bool fromAssignment);
int rowTheme(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment);
int rowCustomer(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment);
int rowFinSource(const TPersonalAccountContext& account, const TCalcRow& row,
                 bool fromAssignment);
// The row's account codes unless they are the payroll account's (ZRP_ACCOUNT), else the
// assignment's; a linked row takes its assignment's. Each target holds 34 bytes.
void rowAccountCodes(const TPersonalAccountContext& account, const TCalcRow& row, char* acc,
                     char* sub, bool fromAssignment);
// Stores the regime in the current row's linked assignment, else in the month-end one.
void setRowRegime(TPersonalAccountContext& account, int regime);
// The pay type is the main pay type of one of the employee's assignments.
bool isMainPayType(const TPersonalAccountContext& account, int pay);

// The analytics of the employee's assignment in force on a date (on the month's first day
// when none, else his first assignment), with the second category of the date.
struct TAnalytics
{
    std::int32_t dept = 0, acc = 0, theme = 0, sfin = 0, cust = 0, categ = 0, categ2 = 0,
                 status = 0;
};
TAnalytics assignmentAnalytics(TPersonalAccountContext& account, int employee, int day,
                               int month, int year);
// The key of the employee's assignment that best matches the analytics on a date (the
// month's last day when day is not positive): (position + 1) x 1000000 + |year - 2000| x
// 10000 + month x 100 + day of its start; 0 when he has none.
// The (employee, firm) pairs of the person's assignments that lead into the firm on a date
// (the month's last day when day is not positive), at most capacity - 1 of them.
std::vector<std::pair<int, int>> reorganisedEmployees(const TPersonalAccountContext& account,
                                                      int firm, int day, int month, int year,
                                                      std::size_t capacity);
int assignmentKeyFor(const TPersonalAccountContext& account, int employee, int id, int day,
                     int month, int year, int dept, int acc, int theme, int categ, int status,
                     int sfin);

// The employee's assignments of a month, ten numbers an entry from entry 0 (day 1, value
// 0 and the numbers of the assignment in force on the first day): `withRates` gives the
// wage, the firm and the assignment instead of the normalised wage, the main pay type, the
// status and the two coefficients. A negative year drops the current row's link to its
// assignment; a negative month keeps quiet when there is none. Stops, reported, where the
// next entry would not fit in `capacity` numbers. `out` holds at least entry 0; the count.
int monthAssignments(Z2VM& machine, TPersonalAccountContext& account, bool withRates,
                     int month, int year, std::size_t capacity, std::vector<double>& out);
// The employee's rank changes of a month, three numbers an entry (day, salary, rank). No
// rank salaries are kept, so no rank history is read: entry 0 is (1, 0, 0) and the count 0.
int monthRanks(std::vector<double>& out);

}
