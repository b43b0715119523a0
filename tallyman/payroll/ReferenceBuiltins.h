// The payroll built-ins over the reference data of the personnel and payroll tables: the
// calendar counts, an employee's planned time, leave and sick leave, length of service,
// assignment and rank history, dependants, extra income, program constants and pay-type
// parameters. Their rows are in built-in table 2 (PayrollBuiltins.cpp).
#pragma once

class Z2VM;

namespace zpay {

enum class Needs { Tables, Account };

// The context rule of the payroll built-ins: without the context the message names the
// function and the caller answers its default. The call's arguments are consumed unless
// the caller took them already.
bool haveContext(Z2VM& machine, Needs needs, bool argumentsTaken = false);

// The planned-time cache and the statements kept for the session, dropped with its
// contexts.
void resetReferenceCalls();

double WorkDaysCall(Z2VM& machine);
double DaysOffCall(Z2VM& machine);
double HolidaysCall(Z2VM& machine);
double WorkHoursCall(Z2VM& machine);
double EmployeePlanDays(Z2VM& machine);
double EmployeePlanHours(Z2VM& machine);
double LeaveCall(Z2VM& machine);
double SickLeaveCall(Z2VM& machine);
double ServiceLength(Z2VM& machine);
double Assignments(Z2VM& machine);
double Rates(Z2VM& machine);
double Wages(Z2VM& machine);
double Ranks(Z2VM& machine);
double RankWages(Z2VM& machine);
double Dependants(Z2VM& machine);
double Dependants2(Z2VM& machine);
double PersonDependants(Z2VM& machine);
double PersonDependants2(Z2VM& machine);
double Deductions(Z2VM& machine);
double ExtraIncome(Z2VM& machine);
double ExtraIncomeIn(Z2VM& machine);
double PersonExtraIncome(Z2VM& machine);
double PersonExtraIncomeIn(Z2VM& machine);
double ProgramConstant(Z2VM& machine);
double PayParameter(Z2VM& machine);
double PayParameterText(Z2VM& machine);

}
