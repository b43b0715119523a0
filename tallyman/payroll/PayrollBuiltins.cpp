// Built-in table 2, the payroll functions: their rows (the index of each is stored in
// compiled code and keeps its place) and their handlers over the two payroll contexts.
#include "AccountsAndTrace.h"
#include "BuiltinHandlers.h"
#include "EmployeeData.h"
#include "Evaluation.h"
#include "Messages.h"
#include "MonthSums.h"
#include "PayTypes.h"
#include "PayTrace.h"
#include "Payroll.h"
#include "PayrollContext.h"
#include "PayrollRun.h"
#include "PersonalAccounts.h"
#include "Recalculation.h"
#include "ReferenceBuiltins.h"
#include "ReferenceData.h"
#include "Sessions.h"
#include "SupportServices.h"
#include "TQuery.h"

#include <tallyman/ZBuiltinTable.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zbuiltin;
using namespace zpay;

// Answer of the row functions for an index out of range or an attribute that cannot be read or
// set. A frozen row is a different case and gives 0, or 1 for attribute 30.
constexpr double Missing = -123321;

// The machine knows the index of the built-in being called. Through it the shared helpers find the
// name for messages and the signature for dropping arguments, without being told by the handler.
const ZBuiltinRow& CalledRow(Z2VM& machine)
{
    return Table2()[machine.builtinRow()];
}

// The name a missing-context message gives: three functions report under another name.
const char* ReportedName(const char* name)
{
    // Rows 43 and 44 share one handler, as do rows 86 and 87, and the message uses the name of the
    // first row of the pair. Row 198 is reported without its ending.
    if (std::strcmp(name, "ИдСотрудника") == 0)
        return "ИдРаботника";
    if (std::strcmp(name, "Код_ВО") == 0)
        return "КодВО";
    if (std::strcmp(name, "СуммаПоВедомостям_ВО") == 0)
        return "СуммаПоВедомостям";
    return name;
}

// After false a handler must return at once and pop nothing, because haveContext has dealt with
// the arguments already.
bool Have(Z2VM& machine, Needs needs)
{
    return haveContext(machine, needs);
}

// The current row, or null (the arguments consumed) without the context or a current row.
TCalcRow* CurrentRow(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return nullptr;
    TCalcRow* row = Account()->currentRow();
    // Without a current row the handler will pop nothing, so its arguments are dropped here to
    // leave the stack balanced. A handler that gets null must therefore return without popping.
    if (row == nullptr)
        DropArguments(machine, CalledRow(machine));
    return row;
}

int Year(int year)
{
    return fixedYear(year);
}

// Pops the array argument itself, so a handler calls it once, at that argument's turn. A short
// array takes the first values: a date written into two cells leaves day and month. Cells past the
// values stay as they were.
void WriteArray(Z2VM& machine, std::initializer_list<double> values)
{
    std::int32_t cells = 0;
    double* array = machine.popNumArray(cells);
    int i = 0;
    for (double value : values) {
        if (i >= cells || array == nullptr)
            break;
        array[i++] = value;
    }
}

// The string argument is popped even when there is nothing to store into, which keeps the order of
// the remaining pops right.
void WriteText(Z2VM& machine, const char* text)
{
    const StringArgument target = PopString(machine);
    if (target.text != nullptr)
        StoreText(target, text);
}

// Row access by attribute over one of the three row sets.
double RowValue(std::vector<TCalcRow>& rows, int index, int attr, bool frozenRule)
{
    // Indexes count from 0 over the row set passed in. The caller must have checked the account
    // context, since the rows belong to it.
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return Missing;
    TCalcRow& row = rows[static_cast<std::size_t>(index)];
    // With the frozen rule, used for the current rows, a frozen row hides its values: attribute 30
    // answers 1 and all others 0. Recalculation and base rows are read as they are.
    if (frozenRule && row.frozen != 0)
        return attr == 30 ? 1 : 0;
    // The account id is worked out from the two codes on reading and stored back, because the
    // codes may have been set since without it, as SetAccountCodes does.
    if (attr == 21) {
        row.acc = accountIdOf(row.accCode, row.subCode);
        return row.acc;
    }
    double value = 0;
    return ReadField(row, attr, value) ? value : Missing;
}

double SetRowValue(std::vector<TCalcRow>& rows, int index, int attr, double value,
                   bool frozenRule)
{
    // Attribute 36 cannot be set through this function, and an attribute without a field kind is
    // unknown. Both give Missing before the row is touched.
    if (index < 0 || index >= static_cast<int>(rows.size()) || attr == 36
        || AttributeOf(attr).kind == FieldKind::None)
        return Missing;
    TCalcRow& row = rows[static_cast<std::size_t>(index)];
    // A frozen current row is left unchanged, and the answer 0 is the same as for a successful
    // write.
    if (frozenRule && row.frozen != 0)
        return 0;
    switch (attr) {
    // Changing the pay type takes its kind and its zero-writing flag along, so the three fields
    // agree. An id that is not loaded gives Missing and leaves the row as it was.
    case 5: {
        const TCalcTableContext* tables = Tables();
        const int slot = tables != nullptr ? findPayType(*tables, static_cast<int>(value)) : 0;
        if (slot == 0)
            return Missing;
        const TPayType& type = tables->payTypes[static_cast<std::size_t>(slot)];
        row.t_pay = type.t_pay;
        row.w_zero = type.w_zero;
        row.cpay = type.id;
        return 0;
    }
    // These two attributes are rounded before they are stored; the default branch stores the value
    // as given.
    case 11:
    case 12:
        WriteField(row, attr, RoundSum(value));
        return 0;
    // The id and the two codes are set together. Reading attribute 21 recomputes the id from the
    // codes, so an id stored alone would be lost.
    case 21:
        accountCodesOf(static_cast<int>(value), row.accCode, row.subCode);
        row.acc = static_cast<std::int32_t>(value);
        return 0;
    // The id is stored if the employee has such an assignment; an unknown one is ignored, and the
    // answer is 0 in both cases.
    case 59:
        if (findAssignmentById(*Account(), static_cast<int>(value), 0, 0) >= 0)
            row.trans_id = static_cast<std::int32_t>(value);
        return 0;
    default:
        WriteField(row, attr, value);
        return 0;
    }
}

// Used when the row that should be current cannot be found. The current index must be moved first,
// because resetCurrentPayType works on the current row.
void ResetToFirstRow()
{
    TPersonalAccountContext& account = *Account();
    account.current = 0;
    resetCurrentPayType();
}

// Context control and the run.

double LoadCT(Z2VM&)
{
    // A call that EnterFromThisThread refuses takes no tables and reports nothing. A successful
    // call has to be matched by UnLoadCT.
    if (EnterFromThisThread())
        AcquireTables();
    return 0;
}

double UnLoadCT(Z2VM& machine)
{
    // The order of the test matters: the release is tried after the thread check has passed, so a
    // refused call neither releases the tables nor raises the pairing error.
    if (EnterFromThisThread() && !ReleaseTables())
        machine.zRuntimeError("UnLoadCT без парного LoadCT");
    return 0;
}

double LoadPC(Z2VM&)
{
    // Same pairing as LoadCT, for the employee context: each acquisition here is given back by
    // UnLoadPC.
    if (EnterFromThisThread())
        AcquireAccount();
    return 0;
}

double UnLoadPC(Z2VM& machine)
{
    // ReleaseAccount answers false when there is nothing to release, and that becomes the error of
    // an unpaired call.
    if (EnterFromThisThread() && !ReleaseAccount())
        machine.zRuntimeError("UnLoadPC без парного LoadPC");
    return 0;
}

double CalcSalaryCall(Z2VM& machine)
{
    VariableArguments args(machine);
    // Defaults for the short forms: missing numbers are 0, the mode is '-' and the text is a
    // single point. A call with three arguments sets the kind, the id and the first passed-on
    // value.
    int numbers[6] = {};
    char mode = '-';
    std::string text = ".";
    const std::size_t n = args.size();
    // Four forms are accepted: no argument, the kind, the first three numbers, or all eight
    // arguments. Another count stops before the run is started.
    if (n != 0 && n != 1 && n != 3 && n != 8) {
        machine.zRuntimeError("Неверное число аргументов у расчетЗП");
        return 0;
    }
    // The first six arguments are numbers. The last two of the full form are strings and are read
    // separately below.
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 6); ++i)
        numbers[i] = static_cast<int>(args[i].number);
    if (n == 8) {
        const StringArgument seventh = StringOf(machine, args[6]);
        const StringArgument eighth = StringOf(machine, args[7]);
        // One character is taken as the mode. If the argument is no string the mode becomes '\0',
        // not the default '-'.
        mode = seventh.text != nullptr ? seventh.text[0] : '\0';
        text = eighth.text != nullptr ? std::string(eighth.text, eighth.Length()) : "";
    }
    CalcSalary(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], mode,
               text.c_str());
    return 0;
}

double LoadEmpHandler(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 1;
    // Arguments are popped from the last to the first, here and in the other handlers with a fixed
    // count: the script writes LoadEmp(employee, mode), and the mode comes off first.
    const int mode = machine.popNum();
    std::int32_t employee = machine.popNum();
    // The search is limited to the current station, so an id that exists at another station counts
    // as not found.
    TQuery q("select e.emp_id,e.tab_n,e.fName,e.dept_id,e.card_id from sl_emp e where emp_id "
             "= :emp and s_id = curstation",
             1, 0);
    q.bindParamByName(":emp", 4, 4, &employee);
    TPersonalAccountContext& account = *Account();
    if (q.ExecSQL() != 0 || q.executionFailed()) {
        machine.zRuntimeErrorF("Работник emp_id= %d должен быть в SL_EMP или PRS_EMP", employee);
        // Another id space must not stand in for the card: no employee and no rows.
        account.empId = 0;
        account.cardId = 0;
        account.rows.clear();
        account.assignments.clear();
        // Phase -1 is set on both ways out. RecalcState answers 0 for it, so a newly loaded
        // employee is not taken for one under recalculation.
        account.phase = -1;
        return 1;
    }
    char number[16], name[64];
    q.Asstring(2, number, 15);
    q.Asstring(3, name, 63);
    // The department goes into the table context, not the employee's, so ИдПодразделения follows
    // the employee loaded last.
    Tables()->deptId = q.Aslong(4);
    const int card = q.Aslong(5);
    // The script's mode is turned round: mode 0 passes true as the last argument, any other value
    // false.
    loadEmployee(employee, card, number, name, mode == 0);
    account.phase = -1;
    return 0;
}

// The period and the run.

// A number of a context, or the default without it.
template <auto Field, int Default>
double TablesNumber(Z2VM& machine)
{
    // The context check also reports the missing context; the default is then returned as an
    // ordinary number, so a script cannot tell it from a real value.
    return Have(machine, Needs::Tables) ? Tables()->*Field : Default;
}
template <auto Field, int Default>
double AccountNumber(Z2VM& machine)
{
    return Have(machine, Needs::Account) ? Account()->*Field : Default;
}
// One template instance stands for each getter, and the pair is the member to read and its
// default. Outside LoadCT the month reads 12 and the year 2007, while the ids read 0.
constexpr auto CalcMonth = TablesNumber<&TCalcTableContext::month, 12>;
constexpr auto CalcYear = TablesNumber<&TCalcTableContext::year, 2007>;
constexpr auto CalcMonth0 = TablesNumber<&TCalcTableContext::month0, 12>;
constexpr auto CalcYear0 = TablesNumber<&TCalcTableContext::year0, 2007>;
constexpr auto FirmId = TablesNumber<&TCalcTableContext::firmId, 0>;
constexpr auto DeptId = TablesNumber<&TCalcTableContext::deptId, 0>;
constexpr auto RunId = AccountNumber<&TPersonalAccountContext::runId, 0>;
constexpr auto EmployeeId = AccountNumber<&TPersonalAccountContext::empId, 0>;
constexpr auto CardId = AccountNumber<&TPersonalAccountContext::cardId, 0>;
constexpr auto Advance = AccountNumber<&TPersonalAccountContext::advance, 0>;

double SheetName(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 0;
    WriteText(machine, Tables()->sheetName);
    return 0;
}

double GetLogParam(Z2VM& machine)
{
    // The period comes from the host, so this function needs neither LoadCT nor LoadPC.
    const ZCalcPeriod p = readHostPeriod();
    std::int32_t cells = 0;
    double* array = machine.popNumArray(cells);
    // The numbers are array cells, counted from 0. Cells 0, 6 and 7 are not in the list and keep
    // the caller's values, so a script should set them itself if it reads them.
    const std::pair<int, double> values[] = {
        {1, p.department}, {2, p.firm},        {3, p.employee},    {4, p.year},
        {5, p.month},      {8, p.value7},      {9, p.selection8},  {10, p.selection9},
        {11, p.selection10}, {12, p.selection11}, {13, p.wholeFirm}, {14, 0},
        {15, p.monthEnd},  {16, 1},            {17, 1},            {18, 3},
        {19, 0},
    };
    // A short array takes what fits: with 10 cells the indexes 1 to 5, 8 and 9 are written and the
    // rest left out.
    for (const auto& [index, value] : values)
        if (array != nullptr && index < cells)
            array[index] = value;
    return 0;
}

double RunKind(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 1;
    TPersonalAccountContext& account = *Account();
    VariableArguments args(machine);
    const auto store = [&](std::size_t i, double value) {
        // An argument that is not a reference to a number is skipped without an error.
        if (double* target = ReferenceOf(machine, args[i]).number)
            *target = value;
    };
    // Two references receive the delete mode and the calculation mode, and a third the host's
    // firm. A call without arguments just asks for the kind, which is returned in every form.
    if (args.size() == 2 || args.size() == 3) {
        store(0, account.deleteMode);
        store(1, account.calcMode);
        if (args.size() == 3)
            store(2, readHostPeriod().firm);
    } else if (!args.empty()) {
        machine.zRuntimeError("Неверное количество аргументов при вызове функции ВидРасчетаЗП(...)");
    }
    return account.runKind;
}

// The employee.

double TabN(Z2VM& machine)
{
    if (Have(machine, Needs::Account))
        WriteText(machine, Account()->tabN);
    return 0;
}
double FullName(Z2VM& machine)
{
    if (Have(machine, Needs::Account))
        WriteText(machine, Account()->fullName);
    return 0;
}
double HireDate(Z2VM& machine)
{
    if (Have(machine, Needs::Account)) {
        // Written in the order day, month, year, as for the dismissal date.
        const TDate& d = Account()->hireDate;
        WriteArray(machine, {double(d.day), double(d.month), double(d.year)});
    }
    return 0;
}
double DismissalDate(Z2VM& machine)
{
    if (Have(machine, Needs::Account)) {
        const TDate& d = Account()->dismissalDate;
        WriteArray(machine, {double(d.day), double(d.month), double(d.year)});
    }
    return 0;
}

// The values of the assignment in effect for the current row (a row not linked, or none:
// the month-end assignment's).
const TCalcRow& RowOrNone(const TPersonalAccountContext& account)
{
    // An empty row stands in when the current index is not valid, so the row functions can be
    // called without a null check. It is shared by all calls and must stay unchanged, hence the
    // const reference.
    static const TCalcRow None;
    return account.validCurrent() ? account.rows[static_cast<std::size_t>(account.current)]
                                  : None;
}
// Makes a handler from a function of the employee and a row, so the status, pay system and regime
// getters share their checks. Without assignments there is nothing to look up and the answer is 0.
template <int (*Value)(const TPersonalAccountContext&, const TCalcRow&, bool)>
double CurrentRowValue(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    const TPersonalAccountContext& account = *Account();
    return account.assignments.empty() ? 0 : Value(account, RowOrNone(account), false);
}
constexpr auto EmployeeStatus = CurrentRowValue<&rowStatus>;
constexpr auto PaySystem = CurrentRowValue<&rowPaySystem>;
constexpr auto WorkRegime = CurrentRowValue<&rowRegime>;
double SetWorkRegime(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The argument is popped after the context check; without the context it has been dropped
    // already.
    setRowRegime(*Account(), machine.popNum());
    return 0;
}
double MainPayType(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    VariableArguments args(machine);
    if (args.size() > 1)
        machine.zRuntimeError("Неверное количество аргументов при вызове функции ОсновнойВО(...)");
    // With one argument the answer depends on the tables alone: the main pay type of the given pay
    // system. Without arguments it is that of the current row, through its assignment.
    if (args.size() == 1 && Tables() != nullptr)
        return paySystemPay(*Tables(), static_cast<int>(args[0].number));
    const TPersonalAccountContext& account = *Account();
    return account.assignments.empty() ? 0 : rowMainPay(account, RowOrNone(account), false);
}

// Reference data.

double PlanHours(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 1;
    // The script's order is regime, month, year. The year goes through fixedYear before the
    // lookup, while the month is used as given.
    const int year = Year(machine.popNum());
    const int month = machine.popNum();
    const int regime = machine.popNum();
    return planTimeEntry(*Tables(), regime, month, year, true).hours;
}
double PlanDays(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 1;
    // Takes its arguments as PlanHours does and reads the same plan entry, but returns its days.
    const int year = Year(machine.popNum());
    const int month = machine.popNum();
    const int regime = machine.popNum();
    return planTimeEntry(*Tables(), regime, month, year, true).days;
}
double SalaryRegime(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 1;
    // This function, NormRegime and MainRegime look up the same entry and differ in the id they
    // return from it. Outside LoadCT all three answer 1, not 0.
    return workRegimeEntry(*Tables(), machine.popNum(), true).regim_id_w;
}
double NormRegime(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 1;
    return workRegimeEntry(*Tables(), machine.popNum(), true).regim_id_n;
}
double MainRegime(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 1;
    return workRegimeEntry(*Tables(), machine.popNum(), true).regim_id;
}

// The common body of the two membership functions. They differ in the list that is searched and in
// the text of the argument error, which names the script function.
double InTable(Z2VM& machine, bool income, const char* message)
{
    if (!Have(machine, Needs::Tables))
        return 0;
    VariableArguments args(machine);
    if (args.size() != 2 && args.size() != 3) {
        machine.zRuntimeError(message);
        return 0;
    }
    const TCalcTableContext& tables = *Tables();
    // Without a third argument the calculation month is used. A given month must be an index of
    // year * 12 + month, because it is compared with the table's ranges as it is: 24087 for March
    // 2007, not 3.
    const int month = args.size() == 3 ? static_cast<int>(args[2].number) : tables.calcMonth();
    const int code = static_cast<int>(args[0].number);
    const int table = static_cast<int>(args[1].number);
    return income ? isIncomeInTable(tables, code, table, month)
                  : isPayInTable(tables, code, table, month);
}
// Minimum wages and the rank allowance. No table assigns regions to region keys, so a key
// names region 0.
double MinWage(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 0;
    VariableArguments args(machine);
    // The fourth argument is accepted but not read: region 0 goes to the lookup whatever key the
    // script names.
    if (args.size() < 2 || args.size() > 4) {
        machine.zRuntimeError("Неверное количество аргументов при вызове функции МинЗП(...)");
        return 0.0001;
    }
    const int month = static_cast<int>(args[0].number);
    const int year = static_cast<int>(args[1].number);
    // The two-argument form asks for type 1.
    const int type = args.size() >= 3 ? static_cast<int>(args[2].number) : 1;
    return minWage(*Tables(), month, year, type, 0);
}
double MinWage2(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 0;
    // The script's order is month, year, type, all three required. Unlike МинЗП it has a fixed
    // count, so no argument check is needed here.
    const int type = machine.popNum();
    const int year = machine.popNum();
    const int month = machine.popNum();
    return minWage(*Tables(), month, year, type, 0);
}
double FirmMinWage(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 0;
    const int year = machine.popNum();
    const int month = machine.popNum();
    // The same lookup as МинЗП, with the fixed type -5 in place of the script's.
    return minWage(*Tables(), month, year, -5, 0);
}
double RankAllowance(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 0;
    // The script's order is day, month, year, rank, the reverse of the pops. Arguments in another
    // order would not be noticed, since all four are plain numbers.
    const int rank = machine.popNum();
    const int year = machine.popNum();
    const int month = machine.popNum();
    const int day = machine.popNum();
    return rankSalary(day, month, year, rank);
}

double PayInTable(Z2VM& machine)
{
    return InTable(machine, false, "Неверное число аргументов у ВО_входит(...)");
}
double IncomeInTable(Z2VM& machine)
{
    return InTable(machine, true, "Неверное число аргументов у ДопДоход_входит(...)");
}
double ExternalCode(Z2VM& machine)
{
    if (!Have(machine, Needs::Tables))
        return 0;
    // The script's order is code, month, which.
    const int which = machine.popNum();
    const int month = machine.popNum();
    const int code = machine.popNum();
    return extPayCode(*Tables(), code, month, which);
}

// Rows.

double SetCurrent(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    const int index = machine.popNum();
    TPersonalAccountContext& account = *Account();
    // Indexes count from 0 here, unlike the row argument of КодВО, which counts from 1.
    if (index >= 0 && index < static_cast<int>(account.rows.size())) {
        account.current = index;
        return index;
    }
    machine.zRuntimeErrorF("ОШИБКА при вызове функции <setТекВО(%d)> строка <%d> уже удалена",
                           index, index);
    // A bad index does not leave the old row current: the first row becomes current and is reset,
    // and -1 tells the script so.
    ResetToFirstRow();
    return -1;
}
double GetCurrent(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    TPersonalAccountContext& account = *Account();
    // The current index may point past the rows after a deletion, so it is checked before it is
    // given out. This getter reports the fault but does not move the current row, as the setter
    // does.
    if (account.validCurrent())
        return account.current;
    machine.zRuntimeErrorF(
        "ОШИБКА при вызове функции <getТекВО(%d)> строка с номером <%d> уже удалена",
        account.current, account.current);
    return -1;
}
double SetCurrentByNum(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    const int num = machine.popNum();
    TPersonalAccountContext& account = *Account();
    // Finds the row by its own number, not by its place. The place can shift when rows are added
    // or removed, so a script that keeps a row for later should keep its number.
    const int index = account.findNum(num);
    if (index >= 0) {
        account.current = index;
        // The place is returned, not the number that was asked for.
        return index;
    }
    machine.zRuntimeErrorF(
        "ОШИБКА при вызове функции <setТекВО_Ном(%d)> строка с номером <%d> уже удалена", num,
        num);
    ResetToFirstRow();
    return -1;
}
double GetCurrentNum(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    VariableArguments args(machine);
    TPersonalAccountContext& account = *Account();
    // The current row unless one argument names another index. An index outside the rows, given or
    // current, is reported and gives -1.
    int index = account.current;
    if (args.size() > 1)
        machine.zRuntimeError("Неверное число аргументов у getТекВО_Ном");
    else if (args.size() == 1)
        index = static_cast<int>(args[0].number);
    if (index < 0 || index >= static_cast<int>(account.rows.size())) {
        machine.zRuntimeErrorF(
            "ОШИБКА при вызове функции <getТекВО_Ном(%d)> строка с номером <%d> уже удалена",
            index, index);
        return -1;
    }
    return account.rows[static_cast<std::size_t>(index)].num;
}

double ComputePayType(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The script's order is index, month, year, days, hours, percent, sum, final flag. All eight
    // are popped before any check, so every way out leaves the stack balanced.
    const bool final = machine.popNum() != 0;
    const double sum = machine.popDouble();
    const double percent = machine.popDouble();
    const double hours = machine.popDouble();
    const double days = machine.popDouble();
    const int year = machine.popNum();
    const int month = machine.popNum();
    const int index = machine.popNum();
    TPersonalAccountContext& account = *Account();
    const TCalcRow* current = account.currentRow();
    // Copied by value, since computing another row can add or delete rows and leave the pointer
    // dangling. The number in beforeNum is what finds the row again afterwards.
    TCalcRow before = current != nullptr ? *current : TCalcRow{};
    const int beforeNum = current != nullptr ? current->num : -1;
    // A bad index or a row without a pay type gives 0 before anything is changed, and the current
    // row stays where it was.
    if (index < 0 || index >= static_cast<int>(account.rows.size())
        || account.rows[static_cast<std::size_t>(index)].cpay == 0)
        return 0;
    // The target row must be current before it is given its values and computed. The caller's row
    // is brought back below.
    account.current = index;
    setRowResult(index, month, year, days, hours, percent, sum, final);
    // With the final flag the values given are the result, and the pay type's program is not run.
    if (!final)
        computeRow(index);
    // The old row is looked up by number, because its index may have changed. If it was at 4 and a
    // row before it was deleted, it is found at 3.
    const int back = account.findNum(beforeNum);
    if (back >= 0) {
        account.current = back;
        // Puts back the period and the values the caller's row had before the call, marked final
        // so that they are not computed anew.
        setRowResult(back, before.m, before.y, before.d, before.h, before.prc, before.s, true);
        return 1;
    }
    // The caller's own row is gone, or there was none. The first row takes its place, the script
    // gets an error, and 0 sets this apart from the 1 of a normal return.
    ResetToFirstRow();
    machine.zRuntimeError("ОШИБКА после вызова функции <рассчитатьВО()> текущий ВО удалился");
    return 0;
}

double ExecutePayType(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The result of the executed pay type is passed straight back to the script.
    return executePayType(machine.popNum());
}

double AddPayType(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The script's order is month, year, pay type code, days, hours, percent, sum, final flag. The
    // code stands third, where рассчитатьВО, also of eight arguments, has the year.
    const int final = machine.popNum();
    const double sum = machine.popDouble();
    const double percent = machine.popDouble();
    const double hours = machine.popDouble();
    const double days = machine.popDouble();
    const int code = machine.popNum();
    const int year = machine.popNum();
    const int month = machine.popNum();
    return addPayType(month, year, code, days, hours, percent, sum, final);
}

double ResetAll(Z2VM& machine)
{
    // Drops the calculation of the whole employee; ResetCurrent does so for the current pay type
    // alone.
    if (Have(machine, Needs::Account))
        resetCalculation();
    return 0;
}
double ResetCurrent(Z2VM& machine)
{
    if (Have(machine, Needs::Account))
        resetCurrentPayType();
    return 0;
}
double RecalcState(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    const int phase = Account()->phase;
    // Phases 1 and 3 count as recalculation. Any other phase, including the -1 of a newly loaded
    // employee, gives 0.
    return phase == 1 || phase == 3 ? 1 : 0;
}

double RecalcMonth(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    RecalcRequest request;
    // The script's order is month, year, days, hours.
    request.hours = machine.popDouble();
    request.days = machine.popDouble();
    request.year = machine.popNum();
    request.month = machine.popNum();
    const TPersonalAccountContext& account = *Account();
    const TDate& hire = account.hireDate;
    const TDate& out = account.dismissalDate;
    // The days are narrowed to the time of employment. For someone hired on 15 March 2007, a
    // request for March 2007 starts at day 15, and one for April at day 1.
    request.fromDay = hire.year == request.year && hire.month == request.month ? hire.day : 1;
    // Likewise the dismissal day ends the range in the month of dismissal; otherwise it runs to
    // the last day of the month, 28 for February 2007.
    request.toDay = out.year == request.year && out.month == request.month
                        ? out.day
                        : daysInMonth(request.month, request.year);
    recalculatePastMonths({request});
    return 0;
}

double RecalcMonths(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    machine.popNum();   // the flag
    // The number of months to take from the arrays, which may be longer. With 0 the loops below do
    // nothing and an empty request list is passed on.
    const int count = machine.popNum();
    static const char* const Names[6]
        = {"месяцев", "годов", "дней", "часов", "первых дней", "последних дней"};
    std::int32_t cells[6] = {};
    const double* arrays[6] = {};
    // Filled from the last to the first, because that is how the arguments come off the stack.
    // Index 0 is then the months and matches Names[0].
    for (int i = 5; i >= 0; --i)
        arrays[i] = machine.popNumArray(cells[i]);
    // All six arrays are checked before a request is built, so one short array stops the whole
    // call and no month is recalculated. The message names the array and its size.
    for (int i = 0; i < 6; ++i)
        if (arrays[i] == nullptr || count > cells[i]) {
            machine.zRuntimeErrorF("перерасчетыЗП: %d месяцев больше массива %s (%d)", count,
                                   Names[i], static_cast<int>(cells[i]));
            return 0;
        }
    std::vector<RecalcRequest> requests;
    // Element k of the six arrays makes one request. Unlike перерасчетЗП, the first and last day
    // come from the script and are not fitted to hiring or dismissal.
    for (int k = 0; k < count; ++k) {
        RecalcRequest r;
        r.month = static_cast<int>(arrays[0][k]);
        r.year = static_cast<int>(arrays[1][k]);
        r.days = arrays[2][k];
        r.hours = arrays[3][k];
        r.fromDay = static_cast<int>(arrays[4][k]);
        r.toDay = static_cast<int>(arrays[5][k]);
        requests.push_back(r);
    }
    // All months go in one call, not one by one.
    recalculatePastMonths(requests);
    return 0;
}

double RecalcDaysHours(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 1;
    // The script's order is days, hours. A null reference is skipped and the other value is still
    // written.
    double* hours = machine.popRef();
    double* days = machine.popRef();
    double d = 0, h = 0;
    leaveRecalcDaysHours(d, h);
    if (days != nullptr)
        *days = d;
    if (hours != nullptr)
        *hours = h;
    return 1;
}

// Chooses the row vector at compile time, so the three pairs of row functions share one body.
enum class RowSet { Current, Recalc, Base };
// Returns the live vector of the employee context, not a copy, so writes through it last. The
// caller must have checked the context, and the reference does not outlive it.
std::vector<TCalcRow>& RowsOf(RowSet set)
{
    TPersonalAccountContext& account = *Account();
    return set == RowSet::Current ? account.rows
           : set == RowSet::Recalc ? account.recalcRows
                                   : account.baseRows;
}
template <RowSet Set>
double GetRowAttribute(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The script's order is index, attribute.
    const int attr = machine.popNum();
    const int index = machine.popNum();
    // The frozen rule is switched on for the current rows alone. Recalculation and base rows give
    // their stored values even if they are marked frozen.
    return RowValue(RowsOf(Set), index, attr, Set == RowSet::Current);
}
template <RowSet Set>
double SetRowAttribute(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The script's order is index, attribute, value. The value is popped as a double, since sums
    // and percents have fractions.
    const double value = machine.popDouble();
    const int attr = machine.popNum();
    const int index = machine.popNum();
    return SetRowValue(RowsOf(Set), index, attr, value, Set == RowSet::Current);
}

double SetLink(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // Both arguments are popped before the row is looked up, so a missing current row changes
    // nothing and still leaves the stack balanced.
    const int idMain = machine.popNum();
    const int ndirM = machine.popNum();
    if (TCalcRow* row = Account()->currentRow()) {
        row->ndirM = static_cast<std::int16_t>(ndirM);
        row->idMain = idMain;
    }
    return 0;
}

double FieldWasEmptyCall(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    const int attr = machine.popNum();
    const int index = machine.popNum();
    const auto& rows = Account()->rows;
    // An index outside the rows answers 0, the same as a field that was not empty.
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return 0;
    return FieldWasEmpty(rows[static_cast<std::size_t>(index)], attr) ? 1 : 0;
}
double SetFieldEmptyCall(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    const int state = machine.popNum();
    const int attr = machine.popNum();
    const int index = machine.popNum();
    auto& rows = Account()->rows;
    // Attributes run from 0 to 62, and the bound is checked here before the row is changed. A
    // refused call gives 0, a successful one the state as given, so clearing the mark also gives
    // 0.
    if (index < 0 || index >= static_cast<int>(rows.size()) || attr < 0 || attr > 62)
        return 0;
    SetFieldEmpty(rows[static_cast<std::size_t>(index)], attr, state != 0);
    return state;
}

// Current-row getters and setters through the attribute table.
template <int Attr>
double GetField(Z2VM& machine)
{
    // The table gives these functions no arguments, so nothing has to be popped. Without a row, or
    // for an attribute ReadField cannot read, value keeps its 0.
    TCalcRow* row = CurrentRow(machine);
    double value = 0;
    if (row != nullptr)
        ReadField(*row, Attr, value);
    return value;
}
template <int Attr>
double SetField(Z2VM& machine)
{
    TCalcRow* row = CurrentRow(machine);
    if (row == nullptr)
        return 0;
    // Popped after the row is known to exist; for a missing row CurrentRow has dropped the
    // argument already, and a pop before the check would take one value too many.
    const double value = machine.popDouble();
    // The value is written without the special cases of SetRowValue: no rounding, and no test for
    // a frozen row.
    WriteField(*row, Attr, value);
    return 0;
}

// The no-argument form of Дни_ВО … Сумма_ВО: the current row's value; the sums over months
// The accumulated values: the current row's days, hours, percent or sum without arguments,
// else the total of a pay type (or of a pay table's pay types) over months.
constexpr std::size_t MaxListElements = 9000000;

// A copy of an array argument ending in 0 (the caller's array stays as it is); empty when
// the cell is no array of 1 to 9,000,000 elements.
std::vector<double> ListOf(Z2VM& machine, ZCell cell)
{
    const StringArgument array = StringOf(machine, cell);
    if (array.text == nullptr || array.cells < 1
        || static_cast<std::size_t>(array.cells) > MaxListElements)
        return {};
    // The array is copied by its declared size, not up to its first 0.
    const double* first = &machine.cellAt(array.address)->number;
    std::vector<double> list(first, first + array.cells);
    // The readers stop at a 0, so the last element is forced to it. The list {101, 102, 0} is
    // unchanged, while {101, 102, 103} loses its 103; a script's array needs one cell more than
    // its members.
    list.back() = 0;
    return list;
}

// One body for all the sum functions: Letter picks the value, ByTable sums the pay types of a pay
// table in place of one pay type, and Person widens the sum from the employee to the person. The
// number of arguments picks the form; each form fills a SumRequest, which is checked and handed to
// sumOverMonths.
template <char Letter, bool ByTable, bool Person>
double Accumulated(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    VariableArguments args(machine);
    const std::size_t count = args.size();
    // The script name is put together from the template's parameters for the messages: 's',
    // ByTable and Person give СуммаФЛ_Вх.
    const char* word = Letter == 'd' ? "Дни" : Letter == 'h' ? "Часы" : Letter == 'p' ? "Процент"
                                                                                     : "Сумма";
    const auto name = [&](bool person) {
        return std::string(word) + (person ? "ФЛ" : "") + (ByTable ? "_Вх" : "_ВО");
    };
    // Reports the error and supplies the 0 that the handler returns, so a refused call reads as an
    // empty sum.
    const auto refuse = [&](const char* prefix, bool person) {
        machine.zRuntimeError((prefix + name(person)).c_str());
        return 0.0;
    };
    if (count == 0) {
        // The form without arguments reads the current row in all variants; ByTable and Person
        // make no difference to it.
        const TCalcRow* row = Account()->currentRow();
        if (row == nullptr)
            return 0;
        return Letter == 'd' ? row->d : Letter == 'h' ? row->h : Letter == 'p' ? row->prc : row->s;
    }
    // 8: the extra number of a pay table, or the natural-person mode of a pay type.
    const bool accepted
        = count == 1 || count == 2 || count == 3 || count == 5 || count == 7
          || (count == 8 && ByTable != Person) || (count == 9 && ByTable && Person)
          || (count == 10 && ByTable && !Person) || (count == 11 && ByTable && Person);
    // All variants take 1, 2, 3, 5 or 7 arguments. Eight belong to Сумма_Вх and СуммаФЛ_ВО, nine
    // and eleven to СуммаФЛ_Вх, ten to Сумма_Вх; the same holds for days, hours and percent where
    // they have such a variant.
    if (!accepted)
        return refuse("Неверное число аргументов у ", Person);
    const auto n = [&](std::size_t i) { return static_cast<int>(args[i].number); };
    const TCalcTableContext& tables = *Tables();
    SumRequest q;
    q.letter = Letter;
    q.person = Person ? 1 : 0;
    // The person mode is 1, 2 or 3; any other number is taken as 1 and is not an error.
    const auto personMode = [](int mode) { return mode >= 1 && mode <= 3 ? mode : 1; };
    // Declared outside the branch that fills them because the request keeps bare pointers into
    // them until sumOverMonths returns.
    std::vector<double> list1, list2;
    // With one code or table in front the months begin at argument 1; with two lists and a
    // selector in front they begin at 3.
    std::size_t range = 1;   // where the months begin
    if (count >= 10) {
        // The selector is the rule code by which membership in the two lists is combined. It is
        // checked before the arrays are copied, as they may be large.
        q.selector = n(2);
        if (q.selector != 11 && q.selector != 12 && q.selector != 21 && q.selector != 22)
            return refuse("Неверно значение 3-го аргумента функции  ", count == 11);
        list2 = ListOf(machine, args[1]);
        // An empty copy means the argument was no usable array. A real one has at least the
        // closing 0, so an array of a single 0 passes.
        if (list2.empty())
            return refuse("Не является массивом второй аргумент функции  ", count == 11);
        list1 = ListOf(machine, args[0]);
        if (list1.empty())
            return refuse("Не является массивом первый аргумент функции  ", count == 11);
        q.list1 = list1.data();
        q.list2 = list2.data();
        range = 3;
    } else if (ByTable) {
        q.table = n(0);
    } else {
        q.code = n(0);
    }
    switch (count) {
    // The sum of the run month. The person is reset to 0, so even a ФЛ function sums the employee
    // alone in this form. A second argument names the sheet.
    case 1:
    case 2:
        q.firstMonth = q.lastMonth = tables.month;
        q.firstYear = q.lastYear = tables.year;
        q.person = 0;
        if (count == 2)
            q.sheet = n(1);
        break;
    // One month given by month and year, with 1 for both the kind and the bound.
    case 3:
        q.firstMonth = q.lastMonth = n(1);
        q.firstYear = q.lastYear = n(2);
        q.kind = 1;
        q.bound = 1;
        break;
    // One month as before, with the kind and the bound named by the script.
    case 5:
        q.firstMonth = q.lastMonth = n(1);
        q.firstYear = q.lastYear = n(2);
        q.kind = n(3);
        q.bound = n(4);
        break;
    default:
        // Six numbers from the start of the months: first month and year, last month and year,
        // kind, bound. With 7 arguments these are 1 to 6; with 10 they are 3 to 8, and argument 9
        // is the extra number.
        q.firstMonth = n(range);
        q.firstYear = n(range + 1);
        q.lastMonth = n(range + 2);
        q.lastYear = n(range + 3);
        q.kind = n(range + 4);
        q.bound = n(range + 5);
        // Eight arguments mean different things: the last is the person mode in СуммаФЛ_ВО but the
        // extra number in Сумма_Вх.
        if (count == 8 && Person)
            q.person = personMode(n(7));
        else if (count == 8)
            q.extra = n(7);
        else if (count == 9) {
            // With 9 and with 11 arguments the person mode comes first and the extra number last.
            q.person = personMode(n(7));
            q.extra = n(8);
        } else if (count == 10) {
            q.extra = n(9);
        } else if (count == 11) {
            q.person = personMode(n(9));
            q.extra = n(10);
        }
        break;
    }
    // A kind may carry 100 on top: 103 is checked as 3. The request keeps the full 103, so
    // sumOverMonths still sees the difference. Kinds 0 to 5, 7 and 8 pass.
    const int kind = q.kind >= 100 ? q.kind - 100 : q.kind;
    if (kind < 0 || kind > 8 || kind == 6)
        return refuse("Неверное значение параметра - тип лицевого счета у ", q.person != 0);
    // The bound is a small number from -3 to 1, or one of at least 24000 in size with either sign.
    // So -3 and 24087 pass, while 2 and -4 are refused.
    if ((q.bound > -24000 && q.bound < -3) || (q.bound > 1 && q.bound < 24000))
        return refuse("Неверное значение параметра - учесть перерасчет у ", q.person != 0);
    return sumOverMonths(q);
}

double SetSum(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    VariableArguments args(machine);
    double value = args.empty() ? 0 : args[0].number;
    // The one-argument form sets a final sum; a second argument of 0 makes it not final.
    bool final = true;
    if (args.size() == 2)
        final = args[1].number != 0;
    else if (args.size() != 1)
        machine.zRuntimeError("Неверное число аргументов у setСумма_ВО");
    setCurrentSum(value, final);
    return 0;
}

double SetAssignment(Z2VM& machine)
{
    TCalcRow* row = CurrentRow(machine);
    if (row == nullptr)
        return 0;
    const int id = machine.popNum();
    // An id that is not among the employee's assignments is ignored, and the row keeps its old
    // one.
    if (findAssignmentById(*Account(), id, 0, 0) >= 0)
        row->trans_id = id;
    return 0;
}

double AccountCodes(Z2VM& machine)
{
    TCalcRow* row = CurrentRow(machine);
    if (row == nullptr)
        return 0;
    // The script's order is account, subaccount, so the subaccount is popped and written first.
    // Swapping these two calls would swap the codes.
    WriteText(machine, row->subCode);
    WriteText(machine, row->accCode);
    return 0;
}
double SetAccountCodes(Z2VM& machine)
{
    TCalcRow* row = CurrentRow(machine);
    if (row == nullptr)
        return 0;
    const StringArgument sub = PopString(machine);
    const StringArgument acc = PopString(machine);
    // Each code is cut to 33 characters, and an argument that is no string clears the code. The
    // row's account id is not touched here; RowValue recomputes it from the codes when attribute
    // 21 is read.
    std::snprintf(row->subCode, sizeof row->subCode, "%.33s", sub.text != nullptr ? sub.text : "");
    std::snprintf(row->accCode, sizeof row->accCode, "%.33s", acc.text != nullptr ? acc.text : "");
    return 0;
}

double RowPeriod(Z2VM& machine)
{
    TCalcRow* row = CurrentRow(machine);
    if (row != nullptr)
        WriteArray(machine, {double(row->d_from[0]), double(row->d_from[1]),
                             double(row->d_from[2]), double(row->d_to[0]), double(row->d_to[1]),
                             double(row->d_to[2])});
    return 0;
}

double PayCode(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    VariableArguments args(machine);
    TPersonalAccountContext& account = *Account();
    if (args.empty()) {
        const TCalcRow* row = account.currentRow();
        return row != nullptr ? row->cpay : 0;
    }
    if (args.size() > 1)
        machine.zRuntimeError("Неверное число аргументов у КодВО");
    const int i = static_cast<int>(args[0].number);
    // The row argument counts from 1: КодВО(1) reads rows[0]. Outside 1 to the number of rows the
    // answer is 0, without a message.
    if (i < 1 || i > static_cast<int>(account.rows.size()))
        return 0;
    return account.rows[static_cast<std::size_t>(i - 1)].cpay;
}

double KindOrZero(Z2VM& machine, bool kind)
{
    if (!Have(machine, Needs::Account))
        return 0;
    VariableArguments args(machine);
    if (args.empty()) {
        const TCalcRow* row = Account()->currentRow();
        // Without arguments the row's own copy of the attribute is read, which may differ from the
        // loaded pay type's.
        return row == nullptr ? 0 : kind ? row->t_pay : row->w_zero;
    }
    if (args.size() > 1)
        machine.zRuntimeError(kind ? "Неверное число аргументов у Тип_ВО"
                                   : "Неверное число аргументов у Писать0_ВО");
    const TCalcTableContext& tables = *Tables();
    // An unknown code finds slot 0, so the answer is that of the default program's entry and no
    // bounds check is needed.
    const TPayType& type
        = tables.payTypes[static_cast<std::size_t>(findPayType(tables, static_cast<int>(args[0].number)))];
    return kind ? type.t_pay : type.w_zero;
}
double PayKind(Z2VM& machine)
{
    return KindOrZero(machine, true);
}
double WriteZero(Z2VM& machine)
{
    return KindOrZero(machine, false);
}

// Sums the rows of one kind, 1 for accrued and 2 for deducted. Current rows count once they are
// computed; recalculation rows all count. With computed rows of 1000 and 200 and one of 500 not
// yet computed, the total is 1200.
double Total(int kind, bool recalc)
{
    double sum = 0;
    const TPersonalAccountContext& account = *Account();
    for (const TCalcRow& row : recalc ? account.recalcRows : account.rows)
        if (row.t_pay == kind && (recalc || row.computed != 0))
            sum += row.s;
    return sum;
}
double TotalAccrued(Z2VM& machine)
{
    return Have(machine, Needs::Account) ? Total(1, false) : 0;
}
double TotalDeducted(Z2VM& machine)
{
    return Have(machine, Needs::Account) ? Total(2, false) : 0;
}
// Over the pay sheets saved for the month, from the personal accounts.
double SheetTotal(int kind, int pay)
{
    const TPersonalAccountContext& account = *Account();
    const TCalcTableContext* tables = Tables();
    if (tables == nullptr)
        return 0;
    // The sheets are those of the loaded employee in the context's firm and calculation month. The
    // letter 's' asks for the sum.
    return savedSheetSum(account.empId, tables->firmId, tables->calcMonth(), kind, 's', pay);
}
double TotalAccruedSaved(Z2VM& machine)
{
    // Pay type 0 goes with the kind where no single pay type is meant; SavedSumOf passes a real
    // code in its place.
    return Have(machine, Needs::Account) ? SheetTotal(1, 0) : 0;
}
double TotalDeductedSaved(Z2VM& machine)
{
    return Have(machine, Needs::Account) ? SheetTotal(2, 0) : 0;
}
double SavedSumOf(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    const int code = machine.popNum();
    const TCalcTableContext* tables = Tables();
    if (tables == nullptr)
        return 0;
    // The pay type must be loaded, because its kind is needed for the query as well as its code.
    // An unknown code gives 0 without a message.
    const int slot = findPayType(*tables, code);
    if (slot == 0)
        return 0;
    return SheetTotal(tables->payTypes[static_cast<std::size_t>(slot)].t_pay, code);
}

double TotalAccruedRecalc(Z2VM& machine)
{
    return Have(machine, Needs::Account) ? Total(1, true) : 0;
}
double TotalDeductedRecalc(Z2VM& machine)
{
    return Have(machine, Needs::Account) ? Total(2, true) : 0;
}

double ValueOf(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The script's order is kind, attribute, day, month, year, employee.
    const int emp = machine.popNum();
    const int year = machine.popNum();
    const int month = machine.popNum();
    const int day = machine.popNum();
    const int attr = machine.popNum();
    const int kind = machine.popNum();
    return valueOf(machine, emp, kind, attr, day, month, year);
}
double TextOf(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // As in ValueOf, with the target string as the third argument, between the attribute and the
    // day. It has to be popped at exactly that point.
    const int emp = machine.popNum();
    const int year = machine.popNum();
    const int month = machine.popNum();
    const int day = machine.popNum();
    const StringArgument out = PopString(machine);
    const int attr = machine.popNum();
    const int kind = machine.popNum();
    return textOf(machine, emp, kind, attr, out, day, month, year);
}
double ArrayOf(Z2VM& machine)
{
    if (!Have(machine, Needs::Account))
        return 0;
    // The array is the third argument here too, but there is no employee argument; the date ends
    // the list.
    const int year = machine.popNum();
    const int month = machine.popNum();
    const int day = machine.popNum();
    std::int32_t cells = 0;
    double* array = machine.popNumArray(cells);
    const int attr = machine.popNum();
    const int kind = machine.popNum();
    return arrayOp(machine, kind, attr, array, cells, day, month, year);
}

// Shorthand for the table below, undefined again after it. The number is the attribute that
// ReadField or WriteField works on.
#define GET(a) GetField<a>
#define SET(a) SetField<a>
// Packs a signature into one number: the argument kind in the low 8 bits and the count above them.
// A count of 3 adds 3 * 256 = 768.
constexpr std::uint32_t Sig(int kind, int count)
{
    return static_cast<std::uint32_t>(kind) | (static_cast<std::uint32_t>(count) << 8);
}
// Packs the types of up to eight arguments, two bits each, with the first argument lowest; the
// third one's type sits in bits 4 and 5. Type codes must fit into 0 to 3. Arguments left out get
// 0.
constexpr std::uint32_t M(int a = 0, int b = 0, int c = 0, int d = 0, int e = 0, int f = 0,
                          int g = 0, int h = 0)
{
    return static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(b) << 2)
           | (static_cast<std::uint32_t>(c) << 4) | (static_cast<std::uint32_t>(d) << 6)
           | (static_cast<std::uint32_t>(e) << 8) | (static_cast<std::uint32_t>(f) << 10)
           | (static_cast<std::uint32_t>(g) << 12) | (static_cast<std::uint32_t>(h) << 14);
}
constexpr int N = Number, V = NumberReference, A = NumberArray, S = String;
// None, List and One are the most frequent signatures: no arguments, a variable number, and
// exactly one.
constexpr std::uint32_t None = Sig(Fixed, 0);
constexpr std::uint32_t List = Sig(Values, 0);
constexpr std::uint32_t One = Sig(Fixed, 1);

// A row holds the script name, the signature, the argument types and the handler. DropArguments
// goes by the row, so a signature has to agree with what its handler pops. The comment in front of
// a row is its index; new functions go before the closing null row, with the expected count below
// raised.
const ZBuiltinRow Rows[] = {
    /*   0 */ {" ??", 0, 0, nullptr},
    /*   1 */ {"Раб_Дни", Sig(Fixed, 3), M(N, A, A), WorkDaysCall},
    /*   2 */ {"Вых_Дни", Sig(Fixed, 3), M(N, A, A), DaysOffCall},
    /*   3 */ {"Празд_Дни", Sig(Fixed, 3), M(N, A, A), HolidaysCall},
    /*   4 */ {"Раб_Часы", Sig(Fixed, 3), M(N, A, A), WorkHoursCall},
    /*   5 */ {"ПланЧасы", Sig(Fixed, 3), M(N, N, N), PlanHours},
    /*   6 */ {"ПланДни", Sig(Fixed, 3), M(N, N, N), PlanDays},
    /*   7 */ {"РежимДляОклада", One, M(N), SalaryRegime},
    /*   8 */ {"РежимНорма", One, M(N), NormRegime},
    /*   9 */ {"ОсновнойРежим", One, M(N), MainRegime},
    /*  10 */ {"ВО_входит", List, 0, PayInTable},
    /*  11 */ {"ДопДоход_входит", List, 0, IncomeInTable},
    /*  12 */ {"МесяцРасчета", None, 0, CalcMonth},
    /*  13 */ {"ГодРасчета", None, 0, CalcYear},
    /*  14 */ {"МинЗП", List, 0, MinWage},
    /*  15 */ {"МинЗПпредприятия", Sig(Fixed, 2), M(N, N), FirmMinWage},
    /*  16 */ {"МинЗП2", Sig(Fixed, 3), M(N, N, N), MinWage2},
    /*  17 */ {"ИдФирмы", None, 0, FirmId},
    /*  18 */ {"ИдПодразделения", None, 0, DeptId},
    /*  19 */ {"getLogParam", One, M(A), GetLogParam},
    /*  20 */ {"LoadCT", None, 0, LoadCT},
    /*  21 */ {"UnLoadCT", None, 0, UnLoadCT},
    /*  22 */ {"расчетЗП", List, 0, CalcSalaryCall},
    /*  23 */ {"LoadPC", None, 0, LoadPC},
    /*  24 */ {"UnLoadPC", None, 0, UnLoadPC},
    /*  25 */ {"LoadEmp", Sig(Fixed, 2), M(N, N), LoadEmpHandler},
    /*  26 */ {"ИдРасчета", None, 0, RunId},
    /*  27 */ {"setТекВО", One, M(N), SetCurrent},
    /*  28 */ {"getТекВО", None, 0, GetCurrent},
    /*  29 */ {"setТекВО_Ном", One, M(N), SetCurrentByNum},
    /*  30 */ {"getТекВО_Ном", List, 0, GetCurrentNum},
    /*  31 */ {"рассчитатьВО", Sig(Fixed, 8), 0, ComputePayType},
    /*  32 */ {"выполнитьВО", One, M(N), ExecutePayType},
    /*  33 */ {"добавитьВО", Sig(Fixed, 8), 0, AddPayType},
    /*  34 */ {"СброситьРасчет", None, 0, ResetAll},
    /*  35 */ {"СброситьРасчет_ВО", None, 0, ResetCurrent},
    /*  36 */ {"СостояниеПерерасчета", None, 0, RecalcState},
    /*  37 */ {"перерасчетЗП", Sig(Fixed, 4), 0, RecalcMonth},
    /*  38 */ {"РасчСтрока", Sig(Fixed, 2), 0, GetRowAttribute<RowSet::Current>},
    /*  39 */ {"setРасчСтрока", Sig(Fixed, 3), 0, SetRowAttribute<RowSet::Current>},
    /*  40 */ {"СтрокаПерерасчета", Sig(Fixed, 2), 0, GetRowAttribute<RowSet::Recalc>},
    /*  41 */ {"setСтрокаПерерасчета", Sig(Fixed, 3), 0, SetRowAttribute<RowSet::Recalc>},
    /*  42 */ {"setПривязка_ВО", Sig(Fixed, 2), 0, SetLink},
    /*  43 */ {"ИдРаботника", None, 0, EmployeeId},
    /*  44 */ {"ИдСотрудника", None, 0, EmployeeId},
    /*  45 */ {"ИдФизЛица", None, 0, CardId},
    /*  46 */ {"Таб_N", One, M(S), TabN},
    /*  47 */ {"ФИО", One, M(S), FullName},
    /*  48 */ {"ДатаПриема", One, M(A), HireDate},
    /*  49 */ {"ДатаУвольнения", One, M(A), DismissalDate},
    /*  50 */ {"СтатусРаботника", None, 0, EmployeeStatus},
    /*  51 */ {"Стаж", Sig(Fixed, 3), M(N, A, A), ServiceLength},
    /*  52 */ {"РежимРаботы", None, 0, WorkRegime},
    /*  53 */ {"setРежимРаботы", One, M(N), SetWorkRegime},
    /*  54 */ {"СистемаОплаты", None, 0, PaySystem},
    /*  55 */ {"ОсновнойВО", List, 0, MainPayType},
    /*  56 */ {"ВидРасчетаЗП", Sig(References, 0), 0, RunKind},
    /*  57 */ {"?СтажВыслуги", Sig(Fixed, 6), M(N, N, N, V, V, V), PaySystem},
    /*  58 */ {"ПланДниРаботника", List, 0, EmployeePlanDays},
    /*  59 */ {"ПланЧасыРаботника", List, 0, EmployeePlanHours},
    /*  60 */ {"Аванс", None, 0, Advance},
    /*  61 */ {"Оклады", Sig(Fixed, 4), M(N, N, A, V), Wages},
    /*  62 */ {"ОкладыПоЗванию", Sig(Fixed, 4), M(N, N, A, V), RankWages},
    /*  63 */ {"Перемещения", Sig(Fixed, 4), M(N, N, A, V), Assignments},
    /*  64 */ {"Ставки", Sig(Fixed, 4), M(N, N, A, V), Rates},
    /*  65 */ {"Чины", Sig(Fixed, 4), M(N, N, A, V), Ranks},
    /*  66 */ {"НадбавкаЗаЧин", Sig(Fixed, 4), 0, RankAllowance},
    /*  67 */ {"ЛьготыФЛ_ПН", Sig(Fixed, 6), M(N, N, N, N, A, V), Deductions},
    /*  68 */ {"Иждивенцы", Sig(Fixed, 5), M(N, N, N, A, A), Dependants},
    /*  69 */ {"ИждивенцыФЛ", Sig(Fixed, 5), M(N, N, A, A, A), PersonDependants},
    /*  70 */ {"Иждивенцы2", Sig(Fixed, 6), M(N, N, N, A, A, A), Dependants2},
    /*  71 */ {"Иждивенцы2ФЛ", Sig(Fixed, 7), M(N, N, N, N, A, A, A), PersonDependants2},
    /*  72 */ {"ВсегоНачислено", None, 0, TotalAccrued},
    /*  73 */ {"ВсегоУдержано", None, 0, TotalDeducted},
    /*  74 */ {"ВсегоНачисленоПоПерерасчету", None, 0, TotalAccruedRecalc},
    /*  75 */ {"ВсегоУдержаноПоПерерасчету", None, 0, TotalDeductedRecalc},
    /*  76 */ {"Отпуск", Sig(Fixed, 4), M(V, V, V, V), LeaveCall},
    /*  77 */ {"Больничный", Sig(Fixed, 4), M(V, V, V, V), SickLeaveCall},
    /*  78 */ {"ДнейЧасовПерерасчета", Sig(Fixed, 2), M(V, V), RecalcDaysHours},
    /*  79 */ {"ЗависитОтВремени", None, 0, GET(29)},
    /*  80 */ {"Льгота_ВО", None, 0, GET(13)},
    /*  81 */ {"Ид_ВО", None, 0, GET(1)},
    /*  82 */ {"Период_ВО", One, M(A), RowPeriod},
    /*  83 */ {"ИдГлавн", None, 0, GET(2)},
    /*  84 */ {"Справочник", None, 0, GET(3)},
    /*  85 */ {"СправочникГл", None, 0, GET(4)},
    /*  86 */ {"КодВО", List, 0, PayCode},
    /*  87 */ {"Код_ВО", List, 0, PayCode},
    /*  88 */ {"Год_ВО", None, 0, GET(6)},
    /*  89 */ {"Месяц_ВО", None, 0, GET(7)},
    /*  90 */ {"Дни_ВО", List, 0, Accumulated<'d', false, false>},
    /*  91 */ {"Часы_ВО", List, 0, Accumulated<'h', false, false>},
    /*  92 */ {"Процент_ВО", List, 0, Accumulated<'p', false, false>},
    /*  93 */ {"Сумма_ВО", List, 0, Accumulated<'s', false, false>},
    /*  94 */ {"k1_ВО", None, 0, GET(14)},
    /*  95 */ {"k2_ВО", None, 0, GET(15)},
    /*  96 */ {"Nтабеля_ВО", None, 0, GET(16)},
    /*  97 */ {"Катег_ВО", None, 0, GET(17)},
    /*  98 */ {"Катег2_ВО", None, 0, GET(18)},
    /*  99 */ {"СчетЗатрат_ВО", Sig(Fixed, 2), M(S, S), AccountCodes},
    /* 100 */ {"Тема_ВО", None, 0, GET(20)},
    /* 101 */ {"Подразделение_ВО", None, 0, GET(22)},
    /* 102 */ {"Заказ_ВО", None, 0, GET(33)},
    /* 103 */ {"Статус_ВО", None, 0, GET(19)},
    /* 104 */ {"РежимРаботы_ВО", None, 0, GET(35)},
    /* 105 */ {"ВидДеятельности_ВО", None, 0, GET(34)},
    /* 106 */ {"СистемаОплаты_ВО", None, 0, GET(43)},
    /* 107 */ {"ОсновнойВО_ВО", None, 0, GET(44)},
    /* 108 */ {"?Оклад_ВО", None, 0, GET(6)},
    /* 109 */ {"setЛьгота_ВО", One, M(N), SET(13)},
    /* 110 */ {"setГод_ВО", One, M(N), SET(6)},
    /* 111 */ {"setМесяц_ВО", One, M(N), SET(7)},
    /* 112 */ {"setДни_ВО", One, M(N), SET(8)},
    /* 113 */ {"setЧасы_ВО", One, M(N), SET(9)},
    /* 114 */ {"setПроцент_ВО", One, M(N), SET(10)},
    /* 115 */ {"setСумма_ВО", List, 0, SetSum},
    /* 116 */ {"setk1_ВО", One, M(N), SET(14)},
    /* 117 */ {"setk2_ВО", One, M(N), SET(15)},
    /* 118 */ {"setNтабеля_ВО", One, M(N), SET(16)},
    /* 119 */ {"setКатег_ВО", One, M(N), SET(17)},
    /* 120 */ {"setКатег2_ВО", One, M(N), SET(18)},
    /* 121 */ {"setСчетЗатрат_ВО", Sig(Fixed, 2), M(S, S), SetAccountCodes},
    /* 122 */ {"setТема_ВО", One, M(N), SET(20)},
    /* 123 */ {"setПодразделение_ВО", One, M(N), SET(22)},
    /* 124 */ {"setЗаказ_ВО", One, M(N), SET(33)},
    /* 125 */ {"setСтатус_ВО", One, M(N), SET(19)},
    /* 126 */ {"setРежимРаботы_ВО", One, M(N), SET(35)},
    /* 127 */ {"setВидДеятельности_ВО", One, M(N), SET(34)},
    /* 128 */ {"setСистемаОплаты_ВО", One, M(N), SET(43)},
    /* 129 */ {"setОсновнойВО_ВО", One, M(N), SET(44)},
    /* 130 */ {"?setОклад_ВО", None, 0, GET(6)},
    /* 131 */ {"Дни_Вх", List, 0, Accumulated<'d', true, false>},
    /* 132 */ {"Часы_Вх", List, 0, Accumulated<'h', true, false>},
    /* 133 */ {"Процент_Вх", List, 0, Accumulated<'p', true, false>},
    /* 134 */ {"Сумма_Вх", List, 0, Accumulated<'s', true, false>},
    /* 135 */ {"СуммаФЛ_ВО", List, 0, Accumulated<'s', false, true>},
    /* 136 */ {"СуммаФЛ_Вх", List, 0, Accumulated<'s', true, true>},
    /* 137 */ {"ДопДоход", Sig(Fixed, 6), M(N, N, N, N, A, V), ExtraIncome},
    /* 138 */ {"ДопДоход_Вх", Sig(Fixed, 7), M(N, N, N, N, N, A, V), ExtraIncomeIn},
    /* 139 */ {"ДопДоходФЛ", Sig(Fixed, 6), M(N, N, N, N, A, V), PersonExtraIncome},
    /* 140 */ {"ДопДоходФЛ_Вх", Sig(Fixed, 7), M(N, N, N, N, N, A, V), PersonExtraIncomeIn},
    /* 141 */ {"Параметр_ВО", List, 0, PayParameter},
    /* 142 */ {"СтрокПараметр_ВО", List, 0, PayParameterText},
    /* 143 */ {"КонстантаПрограммы", List, 0, ProgramConstant},
    /* 144 */ {"ДопПоле1_ВО", None, 0, GET(38)},
    /* 145 */ {"ДопПоле2_ВО", None, 0, GET(39)},
    /* 146 */ {"ДопПоле3_ВО", None, 0, GET(40)},
    /* 147 */ {"ДопПоле4_ВО", None, 0, GET(41)},
    /* 148 */ {"ДопПоле5_ВО", None, 0, GET(42)},
    /* 149 */ {"setДопПоле1_ВО", One, M(N), SET(38)},
    /* 150 */ {"setДопПоле2_ВО", One, M(N), SET(39)},
    /* 151 */ {"setДопПоле3_ВО", One, M(N), SET(40)},
    /* 152 */ {"setДопПоле4_ВО", One, M(N), SET(41)},
    /* 153 */ {"setДопПоле5_ВО", One, M(N), SET(42)},
    /* 154 */ {"__ПолучитьЗначение", Sig(Fixed, 6), 0, ValueOf},
    /* 155 */ {"__ПолучитьСтрЗначение", Sig(Fixed, 7), M(N, N, S), TextOf},
    /* 156 */ {"перерасчетыЗП", Sig(Fixed, 8), M(A, A, A, A, A, A), RecalcMonths},
    /* 157 */ {"__ПолучитьМасЗначение", Sig(Fixed, 6), M(N, N, A), ArrayOf},
    /* 158 */ {"ПолеБылоПусто", Sig(Fixed, 2), 0, FieldWasEmptyCall},
    /* 159 */ {"setПолеПусто", Sig(Fixed, 3), 0, SetFieldEmptyCall},
    /* 160 */ {"Тип_ВО", List, 0, PayKind},
    /* 161 */ {"Писать0_ВО", List, 0, WriteZero},
    /* 162 */ {"ВншКод_ВО", Sig(Fixed, 3), 0, ExternalCode},
    /* 163 */ {"ДопПоле6_ВО", None, 0, GET(45)},
    /* 164 */ {"ДопПоле7_ВО", None, 0, GET(46)},
    /* 165 */ {"ДопПоле8_ВО", None, 0, GET(47)},
    /* 166 */ {"ДопПоле9_ВО", None, 0, GET(48)},
    /* 167 */ {"ДопПоле10_ВО", None, 0, GET(49)},
    /* 168 */ {"ДопПоле11_ВО", None, 0, GET(50)},
    /* 169 */ {"ДопПоле12_ВО", None, 0, GET(51)},
    /* 170 */ {"ДопПоле13_ВО", None, 0, GET(52)},
    /* 171 */ {"ДопПоле14_ВО", None, 0, GET(53)},
    /* 172 */ {"ДопПоле15_ВО", None, 0, GET(54)},
    /* 173 */ {"setДопПоле6_ВО", One, M(N), SET(45)},
    /* 174 */ {"setДопПоле7_ВО", One, M(N), SET(46)},
    /* 175 */ {"setДопПоле8_ВО", One, M(N), SET(47)},
    /* 176 */ {"setДопПоле9_ВО", One, M(N), SET(48)},
    /* 177 */ {"setДопПоле10_ВО", One, M(N), SET(49)},
    /* 178 */ {"setДопПоле11_ВО", One, M(N), SET(50)},
    /* 179 */ {"setДопПоле12_ВО", One, M(N), SET(51)},
    /* 180 */ {"setДопПоле13_ВО", One, M(N), SET(52)},
    /* 181 */ {"setДопПоле14_ВО", One, M(N), SET(53)},
    /* 182 */ {"setДопПоле15_ВО", One, M(N), SET(54)},
    /* 183 */ {"РасчСтрока0", Sig(Fixed, 2), 0, GetRowAttribute<RowSet::Base>},
    /* 184 */ {"setРасчСтрока0", Sig(Fixed, 3), 0, SetRowAttribute<RowSet::Base>},
    /* 185 */ {"МесяцРасчета0", None, 0, CalcMonth0},
    /* 186 */ {"ГодРасчета0", None, 0, CalcYear0},
    /* 187 */ {"ИстФинанс_ВО", None, 0, GET(55)},
    /* 188 */ {"setИстФинанс_ВО", One, M(N), SET(55)},
    /* 189 */ {"n1_ВО", None, 0, GET(56)},
    /* 190 */ {"setn1_ВО", One, M(N), SET(56)},
    /* 191 */ {"n2_ВО", None, 0, GET(57)},
    /* 192 */ {"setn2_ВО", One, M(N), SET(57)},
    /* 193 */ {"ВедомостьРасчета", One, M(S), SheetName},
    /* 194 */ {"Перемещение_ВО", None, 0, GET(59)},
    /* 195 */ {"setПеремещение_ВО", One, M(N), SetAssignment},
    /* 196 */ {"ВсегоНачисленоПоВедомостям", None, 0, TotalAccruedSaved},
    /* 197 */ {"ВсегоУдержаноПоВедомостям", None, 0, TotalDeductedSaved},
    /* 198 */ {"СуммаПоВедомостям_ВО", One, M(N), SavedSumOf},
    /* 199 */ {"Подразделение2_ВО", None, 0, GET(61)},
    /* 200 */ {"setПодразделение2_ВО", One, M(N), SET(61)},
    {nullptr, 0, 0, nullptr},
};
#undef GET
#undef SET
// Counts the placeholder, 200 functions and the closing null row. It catches a row added or lost,
// but not two rows that change places.
static_assert(sizeof Rows / sizeof Rows[0] == 202, "200 payroll rows between the placeholder and the end");

}

namespace zpay {

bool haveContext(Z2VM& machine, Needs needs, bool argumentsTaken)
{
    // On a refused thread the call is dropped without a message, before any context is looked at.
    if (!EnterFromThisThread()) {
        // A handler that has popped its arguments before the check passes true; dropping them
        // again would take values that belong to the caller.
        if (!argumentsTaken)
            DropArguments(machine, CalledRow(machine));
        return false;
    }
    const bool present = needs == Needs::Tables ? Tables() != nullptr : Account() != nullptr;
    if (present)
        return true;
    const ZBuiltinRow& row = CalledRow(machine);
    // The arguments are dropped by the signature of the called row, so the handler can simply
    // return its default.
    if (!argumentsTaken)
        DropArguments(machine, row);
    // The message names the script function and the call that makes the missing context: LoadCT()
    // for the tables, LoadPC() for the employee.
    zInfo(false, 0, "z: функция %s(...) должна быть вызвана в контексте %s",
          ReportedName(row.name), needs == Needs::Tables ? "LoadCT()" : "LoadPC()");
    return false;
}

}

namespace zbuiltin {

const ZBuiltinRow* Table2()
{
    return Rows;
}

int Table2Size()
{
    // The closing null row is not counted: 202 entries give 201, so the valid indexes are 0 to
    // 200, the placeholder included.
    return static_cast<int>(sizeof Rows / sizeof Rows[0]) - 1;
}

}

void payTracePrint(int pay, const std::string& text)
{
    TPersonalAccountContext* account = zpay::Account();
    // Both contexts are needed for the calculation's trace. If either is missing the line goes to
    // the debug trace, and the pay number is not passed along.
    if (account == nullptr || zpay::Tables() == nullptr) {
        payTraceDebug(text);
        return;
    }
    zpay::rowTrace(pay, text);
}
