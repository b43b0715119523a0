// Pay type evaluation.
#include "Evaluation.h"

#include "PersonalAccounts.h"

#include "AccountsAndTrace.h"
#include "EmployeeData.h"
#include "Messages.h"
#include "PayTypes.h"
#include "PayrollContext.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <tallyman/Z2VM.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace zpay {
namespace {

// Bit value 2 of the debug mask switches the whole row trace: dumpTable returns at once without
// it, and computeRow skips building the text it would pass.
bool Dumping()
{
    return (ZLibrary::Instance().z_debug & 2) != 0;
}

// Zeroes a final sum too small to pay, and the sum of a row of type 3 or 4 whatever its size. The
// limit sits just under 0.01, so 0.004 becomes 0 while 0.01 stays even with a small floating-point
// error. computeRow makes the same test itself because it has an exception for the end row.
void ZeroRule(TCalcRow& row)
{
    if (std::fabs(row.s) < 0.0099 || row.t_pay == 3 || row.t_pay == 4)
        row.s = 0;
}

// Lists the pay codes of the running programs for the depth message, innermost first and at most
// 60 of them. The stack holds row numbers, not positions, so each is looked up again here; a row
// deleted meanwhile shows as 0.
std::string StackList()
{
    const PayStack& stack = Stack();
    const TPersonalAccountContext& account = *Account();
    std::string list = "...";
    for (int k = stack.depth - 1, shown = 0; k >= 0 && shown < 60; --k, ++shown) {
        if (k % 10 == 0)
            list += "\n   ";
        const int index = account.findNum(stack.nums[k]);
        // The arrow takes 3 characters and an int at most 11, so with the terminator the longest
        // entry needs 15 bytes.
        char entry[16];
        std::snprintf(entry, sizeof entry, " ->%3d",
                      index >= 0 ? account.rows[static_cast<std::size_t>(index)].cpay : 0);
        list += entry;
    }
    return list;
}

// Runs the code in the account's machine, or in a child of it when a program runs already.
double RunProgram(int number, const std::vector<std::uint8_t>& code, const char* argument)
{
    TPersonalAccountContext& account = *Account();
    PayStack& stack = Stack();
    std::unique_ptr<Z2VM> child;
    Z2VM* parent = account.vm;
    // A depth above 0 means account.vm is in the middle of a run, and loading new code into it
    // would replace the program it is executing. The child takes its place in account.vm for the
    // run, and the parent is put back before the child is destroyed at return.
    if (stack.depth > 0) {
        child = std::make_unique<Z2VM>(number, nullptr, 0, parent, &ZLibrary::Instance());
        account.vm = child.get();
    }
    account.vm->loadNumbered(number, code.data(), static_cast<std::int32_t>(code.size()));
    if (argument != nullptr)
        account.vm->setParams(1, &argument);
    // computeRow writes its row number at nums[depth] before this increment, so during the run the
    // entry of the running program is at depth - 1, where StackList begins.
    ++stack.depth;
    const double result = account.vm->run();
    --stack.depth;
    account.vm = parent;
    return result;
}

// Builds a row from nothing, for the start and end rows and for a row added while no row is
// current. Its dates span the whole given month, e.g. 1 to 30 for April. Without an assignment the
// analytics keep the defaults of TCalcRow. The caller still has to set the pay code, the sums and
// the row number.
TCalcRow EdgeRow(const TPersonalAccountContext& account, const TCalcTableContext& tables,
                 const TAssignment* a, int month, int year)
{
    TCalcRow row;
    // Day 0 asks for the category on the last day of the calculation month, even when the row is
    // made for another month.
    const int category = categoryOnDate(account, 0, account.calcMonth, account.calcYear,
                                        account.empId);
    if (category >= 0)
        row.cat2 = account.categories[static_cast<std::size_t>(category)].categ2_id;
    if (a != nullptr) {
        row.acc = a->acc_id;
        std::snprintf(row.accCode, sizeof row.accCode, "%s", a->Bal_Account);
        std::snprintf(row.subCode, sizeof row.subCode, "%s", a->Sub_Bal_Acc);
        row.theme = a->theme_id;
        row.sfin = a->sfinanc_id;
        row.cust = a->cust_id;
        row.activity = a->action_id;
        row.regim_id = a->Regim_id;
        row.stat = a->empstat_id;
        row.cat = a->categ_id;
        row.trans_id = a->id;
    }
    // The department comes from the calculation table, not from the assignment, unlike the other
    // analytics.
    row.dept = tables.deptId;
    row.d_from[0] = 1;
    row.d_from[1] = row.d_to[1] = month;
    row.d_from[2] = row.d_to[2] = year;
    row.d_to[0] = daysInMonth(month, year);
    // Type 4 is right for the start and end rows; addPayType replaces it for any other row.
    row.t_pay = 4;
    for (std::uint8_t& bits : row.emptyBits)
        bits = 0xff;
    return row;
}

// The assignment whose data an added row takes: the current row's linked one, else the one
// in force at the calculation month's end; refused with the first one in its place.
const TAssignment* AddedRowAssignment(TPersonalAccountContext& account,
                                      const TCalcTableContext& tables, const TCalcRow* current,
                                      bool edge)
{
    int index = -1;
    // The start and end rows ignore the current row's link and take the assignment of the month's
    // end.
    if (current != nullptr && current->ndirM == 4 && !edge)
        index = findAssignmentById(account, current->idMain, 0, 0);
    else
        index = assignmentOnDate(account, daysInMonth(tables.month, tables.year), tables.month,
                                 tables.year, account.empId);
    // Reached also when the current row is linked to an assignment that is no longer found. The
    // error is reported, but the row can still be built from the employee's first assignment.
    if (index < 0) {
        account.vm->zRuntimeErrorF("добавитьВО: Да ведь работник еще не работал в месяце <%s "
                                   "%dг.>",
                                   nominativeMonthName(tables.month), tables.year);
        for (std::size_t i = 0; i < account.assignments.size() && index < 0; ++i)
            if (account.assignments[i].emp_id == account.empId)
                index = static_cast<int>(i);
    }
    // The pointer leads into account.assignments and holds only while that vector is unchanged. It
    // is null when the employee has no assignment, so callers must test it.
    return index >= 0 ? &account.assignments[static_cast<std::size_t>(index)] : nullptr;
}

// The employee's benefit factor for a pay type in the calculation month, 1 without one: the
// statement is made on the account's first added row and kept, bound to its fields.
double BenefitOf(TPersonalAccountContext& account, int pay)
{
    std::unique_ptr<TQuery>& q = account.benefitStatement;
    // A statement that is not ready or whose last execution failed is dropped here and prepared
    // again below, so one failure does not spoil the later lookups.
    if (q != nullptr && (q->state() != zsql::StateReady || q->executionFailed()))
        q.reset();
    if (q == nullptr) {
        q = std::make_unique<TQuery>("select Prc/100 from sl_lpay  where emp_id = :emp and "
                                     "pay_id = :pay and d_from <= convert(datetime, :d2) and "
                                     "d_to >= convert(datetime, :d1) ",
                                     1, zsql::SmallResult);
        // The parameters are bound by address and read at each execution: the account's fields
        // must stay where they are for as long as the statement is kept.
        q->bindParamByName(":emp", 4, 4, &account.empId);
        q->bindParamByName(":pay", 4, 4, &account.benefitPay);
        q->bindParamByName(":d1", 12, sizeof account.monthStartText, account.monthStartText);
        q->bindParamByName(":d2", 12, sizeof account.monthEndText, account.monthEndText);
    }
    // The statement reads this field, not the argument, so it has to be set before ExecSQL.
    account.benefitPay = pay;
    return q->ExecSQL() == 0 ? q->Asdouble(1) : 1.0;
}

}

// Puts the account into its first phase for a new employee. computeRow and executePayType call it
// when they find phase -1, so whichever runs first starts the calculation, and setting the phase
// to 0 keeps the next call from starting it again.
void startEmployeeCalc()
{
    TPersonalAccountContext& account = *Account();
    account.phase = 0;
    Stack().depth = 0;
    Stack().base = 0;
    account.reruns.clear();
    account.earliestRerun = 30000;
    account.runMonthIndex = Tables()->calcMonth();
    // The employee's personal accounts of the last twelve months, loaded afresh.
    if (!account.accountsLoaded)
        loadEmployeeAccounts(false);
    // The flag serves one start only: accounts loaded beforehand are used by this calculation, and
    // the next start loads its own unless loadEmployeeAccounts is called again before it.
    account.accountsLoaded = false;
    dumpTable();
}

// Loads by month index, from the calculation month less 12 up to the month itself: for index 300
// it passes 288 and 300. Setting accountsLoaded at the end keeps startEmployeeCalc from loading
// over the result.
void loadEmployeeAccounts(bool withoutMonthRows)
{
    TPersonalAccountContext& account = *Account();
    resetPayContext();
    const int month = Tables()->calcMonth();
    if (withoutMonthRows)
        LoadLicWithout(account.cardId, month - 12, month, account.empId, month);
    else
        LoadLic(account.cardId, month - 12, month, 3);
    account.accountsLoaded = true;
}

// Computes a row once and keeps the sum in it; later calls return the kept sum. The row's program
// may compute, add or delete other rows, so positions and references taken before the run can't be
// relied on after it: both the caller's row and this one are found again by their numbers. Returns
// 0 for an index outside the table.
double computeRow(int index)
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    if (account.phase == -1)
        startEmployeeCalc();
    if (index < 0 || index >= static_cast<int>(account.rows.size()))
        return 0;
    TCalcRow& row = account.rows[static_cast<std::size_t>(index)];
    if (row.computed != 0) {
        dumpTable(0, index);
        return row.s;
    }
    // A zero benefit factor would cancel any result, so the program is not run and the row counts
    // as computed.
    if (std::fabs(row.benefit) < 1e-12) {
        row.s = 0;
        row.computed = 1;
        dumpTable(1, index);
        return 0;
    }
    // Numbers stay with a row when others are inserted or erased before it; positions do not.
    const int callerNum = account.validCurrent() ? account.currentRow()->num : -1;
    const int rowNum = row.num;
    const int cpay = row.cpay;
    account.current = index;
    // A row that already has a sum runs the common program sumNotZeroPay, if one is set, instead
    // of its own: with s = 500 that one runs, with s = 0.0005 the row's own. The machine is still
    // numbered with the row's own code.
    const int program = std::fabs(row.s) > 0.001 && tables.sumNotZeroPay != 0
                            ? tables.sumNotZeroPay
                            : cpay;
    PayStack& stack = Stack();
    // A row is marked computed only after its program, so rows that need each other can nest until
    // this limit. Marking the row computed here ends such a circle: the next request returns the
    // sum it has.
    if (stack.depth >= MaxPayDepth) {
        zInfo(false, 0, "Превышена глубина стека вызовов видов оплат\nПоследние 60 вызовов\n%s",
              StackList().c_str());
        row.computed = 1;
        return 0;
    }
    stack.nums[stack.depth] = rowNum;
    const TPayType& type = payTypeProgram(tables, program);
    // The program runs from a copy, so its bytes last through the run whatever nested calls do
    // with the pay type referred to.
    const std::vector<std::uint8_t> code = type.code;
    if (Dumping()) {
        // Pay types are read without a project name ("."), so the tail names none.
        char tail[32];
        std::snprintf(tail, sizeof tail, " (crc = %d)", static_cast<int>(type.crc));
        dumpTable(2, index, 0, tail);
    }
    const double result = RunProgram(cpay, code, nullptr);
    const int caller = account.findNum(callerNum);
    if (caller >= 0) {
        account.current = caller;
    } else {
        // The caller's row is gone, or there was none; the first row becomes current, and only a
        // real loss is reported.
        account.current = 0;
        if (callerNum >= 0)
            zInfo(false, 0,
                  "Расчет строки (относ. номер %d код_ВО %d) привел к потере\nтекущей строки "
                  "(абсолютный номер %d)\n",
                  index, cpay, callerNum);
    }
    // A program may delete the very row it computes. There is then nowhere to store the result,
    // and the caller gets 0.
    const int own = account.findNum(rowNum);
    if (own < 0) {
        dumpTable(4, rowNum);
        zInfo(false, 0, "Расчет строки (относ. номер %d код_ВО %d) привел к ее исчезновению\n",
              index, cpay);
        return 0;
    }
    TCalcRow& done = account.rows[static_cast<std::size_t>(own)];
    done.s = result;
    done.computed = 1;
    if (std::fabs(done.s) < 0.0099 || done.t_pay == 3 || done.t_pay == 4) {
        // After a reset has set `restart`, an end row with a nonzero result stays uncomputed, so
        // that the next request runs it again. Its sum is zeroed like the others; the test must
        // come before that, while the result is still there.
        if (done.cpay == tables.empEndPay1 && account.restart && done.s != 0)
            done.computed = 0;
        done.s = 0;
    }
    // The benefit factor is applied once, after the program: a result of 1000 with factor 0.5
    // gives 500.
    done.s = RoundSum(done.s * done.benefit);
    dumpTable(3, own);
    return done.s;
}

// Runs a pay type's program on the current row and hands back the result without storing it in any
// row. Nothing is remembered, so each call runs the program again.
double executePayType(int code)
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    // An end type that is not set is 0, and the first test keeps code 0 from matching it.
    if (code != 0 && (code == tables.empEndPay1 || code == tables.empEndPay2)) {
        account.vm->zRuntimeErrorF("ОШИБКА нельзя применять функцию <выполнитьВО(%d)>", code);
        return 0;
    }
    if (account.phase == -1)
        startEmployeeCalc();
    PayStack& stack = Stack();
    if (stack.depth >= MaxPayDepth) {
        zInfo(false, 0, "Превышена глубина стека вызовов видов оплат\nПоследние 60 вызовов\n%s",
              StackList().c_str());
        return 0;
    }
    bool first = false;
    const TPayType& type = payTypeProgram(tables, code, &first);
    if (first)
        zTrace("load_pay(%d)  (crc = %d)", code, static_cast<int>(type.crc));
    const std::vector<std::uint8_t> program = type.code;
    const int currentNum = account.validCurrent() ? account.currentRow()->num : -1;
    // There is no row for this call, so the stack entry repeats the current row's number.
    stack.nums[stack.depth] = currentNum;
    // выполнитьВО always runs in a machine of its own.
    std::unique_ptr<Z2VM> child
        = std::make_unique<Z2VM>(code, nullptr, 0, account.vm, &ZLibrary::Instance());
    Z2VM* parent = account.vm;
    account.vm = child.get();
    account.vm->loadNumbered(code, program.data(), static_cast<std::int32_t>(program.size()));
    ++stack.depth;
    const double result = account.vm->run();
    --stack.depth;
    // The parent must be back in account.vm before the child is destroyed, or the account would
    // point to a dead machine.
    account.vm = parent;
    child.reset();
    if (first)
        zTrace(" ind %3d   выполнитьВО(%d) s = %.13g", account.current, code, result);
    const int back = account.findNum(currentNum);
    if (back >= 0) {
        account.current = back;
    } else {
        account.current = 0;
        resetCurrentPayType();
        parent->zRuntimeErrorF("ОШИБКА после вызова функции <выполнитьВО(%d)> текущий ВО удалился",
                               code);
    }
    return result;
}

// Takes the calculation back to its start: rows that are not frozen get their initial sum s0 and
// lose the computed mark, and those generated by other rows are removed. Frozen rows stay as they
// are, even generated ones. Refused in phases 2 and 3.
void resetCalculation()
{
    TPersonalAccountContext& account = *Account();
    if (account.phase == 2 || account.phase == 3) {
        zInfo(false, 0, "Функция 'СброситьРасчет()' не может вызываться в конце расчета\n");
        return;
    }
    TCalcRow* current = account.currentRow();
    // A generated row would be erased by the reset while its own program is still running.
    if (current != nullptr && current->generatedBy != 0) {
        zInfo(false, 0,
              "Сгенерированный вид оплаты (%d - [%d,%d], %d.%d) не может вызывать\nфункцию "
              "СброситьРасчет()",
              current->cpay, account.current, current->generatedBy, current->m, current->y);
        return;
    }
    // computeRow reads this flag when it decides whether the end row has to be computed again.
    account.restart = true;
    const int num = current != nullptr ? current->num : -1;
    for (TCalcRow& row : account.rows)
        if (row.frozen == 0) {
            row.s = row.s0;
            row.computed = 0;
        }
    std::erase_if(account.rows,
                  [](const TCalcRow& row) { return row.frozen == 0 && row.generatedBy != 0; });
    if (account.phase == 1) {
        // Inside a recalculated month only that month's differences go: those of the months
        // recalculated before it stay for the run.
        const int month = Tables()->calcMonth();
        std::erase_if(account.recalcRows, [&](const TCalcRow& row) { return row.cmr == month; });
        if (account.recalcRows.empty())
            account.recalcRows.shrink_to_fit();
    } else {
        account.recalcRows = {};
        account.baseRows = {};
        account.reruns.clear();
    }
    // Erasing rows shifts the positions, so the current row is found again by its number; without
    // one the first row becomes current.
    const int back = account.findNum(num);
    account.current = back >= 0 ? back : 0;
    deleteTraceRows(true, account.empId, Tables()->calcMonth(), 0);
    dumpTable();
}

// Undoes the current row alone: restores its initial sum and deletes the rows it generated, frozen
// or not. A row not yet computed is left untouched, along with what it has generated. A frozen row
// is never reset.
void resetCurrentPayType()
{
    TPersonalAccountContext& account = *Account();
    if (account.phase == 2 || account.phase == 3) {
        zInfo(false, 0, "Функция 'СброситьРасчет_ВО()' не может вызываться в конце расчета\n");
        return;
    }
    TCalcRow* row = account.currentRow();
    if (row == nullptr || row->frozen != 0)
        return;
    const bool was = row->computed != 0;
    row->computed = 0;
    if (!was)
        return;
    row->s = row->s0;
    // Taken before the loop below, since erasing rows can put another row where `row` points.
    const int num = row->num;
    const int calcMonth = Tables()->calcMonth();
    deleteTraceRows(false, account.empId, calcMonth, num);
    for (std::size_t i = 0; i < account.rows.size();) {
        const TCalcRow& r = account.rows[i];
        // generatedBy holds the generator's number plus 1, as 0 means not generated: the rows of
        // row 7 carry 8.
        if (r.generatedBy != num + 1) {
            ++i;
            continue;
        }
        // The trace and the deletion of trace rows both read the row, so they come before the
        // erase. The index is not advanced after it, because the next row has moved into this
        // place.
        dumpTable(6, account.findNum(num), static_cast<int>(i));
        dumpTable();
        deleteTraceRows(false, account.empId, calcMonth, r.num);
        account.rows.erase(account.rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    account.current = std::max(account.findNum(num), 0);
    dumpTable();
}

// Adds a row for a pay type and returns its position, or -1 when it is refused. The start and end
// rows are built by EdgeRow; any other row copies the current one and then takes its accounts from
// the pay type. A nonzero `final` means the sum is given and no program will run for it; otherwise
// computeRow works it out later.
int addPayType(int month, int year, int code, double days, double hours, double percent,
               double sum, int final)
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    if (account.phase == 2 || account.phase == 3) {
        zInfo(false, 0, "Функция 'добавитьВО' не может вызываться в конце расчета\n");
        return -1;
    }
    // Slot 0 means not found, so no usable pay type may be kept there.
    const int slot = findPayType(tables, code);
    if (slot == 0) {
        if ((ZLibrary::Instance().z_debug & 2) != 0)
            zInfo(false, 0, "добавитьВО: нет такого ВО %d\n", code);
        return -1;
    }
    const TPayType& type = tables.payTypes[static_cast<std::size_t>(slot)];
    const int count = static_cast<int>(account.rows.size());
    const bool isStart = code == tables.empStartPay;
    const bool isEnd = code == tables.empEndPay1;
    const bool edge = isStart || isEnd;
    // A type 4 row is accepted only at the edges: the start type while the first row is current,
    // the end type while the last row is current and is not already an end row. Either is accepted
    // in an empty table. Other codes of type 4 are refused.
    if (type.t_pay == 4) {
        const bool startOk = isStart && (account.current == 0 || count == 0);
        const bool endOk = isEnd && (account.current == count - 1 || count == 0)
                           && (count == 0 || account.rows.back().cpay != tables.empEndPay1);
        if (!startOk && !endOk)
            return -1;
    }
    // This points into account.rows and is valid only until the insertion below. Nothing may be
    // added while the row of empEndPay2 is current.
    const TCalcRow* current = account.currentRow();
    if (current != nullptr && current->cpay == tables.empEndPay2 && tables.empEndPay2 != 0)
        return -1;
    const TAssignment* a = AddedRowAssignment(account, tables, current, edge);
    TCalcRow row;
    if (edge || current == nullptr) {
        row = EdgeRow(account, tables, a, month, year);
        row.pay_ord = isStart ? 0 : 1000;
        if (!edge)
            row.t_pay = type.t_pay;
    } else {
        // The copy brings along the dates, department and links of the current row; whatever must
        // differ is overwritten below.
        row = *current;
        if (row.rId == 0)
            DetachFromSource(row);
        row.generatedBy = current->num + 1;
        // The link to an assignment goes when the new row is for another month: a row added for
        // April from a linked May row starts unlinked.
        if (row.ndirM == 4 && (row.m != month || row.y != year)) {
            row.ndirM = 0;
            row.idMain = 0;
        }
    }
    row.m = month;
    row.y = year;
    row.cpay = code;
    row.d = days;
    row.h = hours;
    row.prc = percent;
    // s0 keeps the given sum, to which both resets return.
    row.s = row.s0 = RoundSum(sum);
    row.computed = final != 0 ? 1 : 0;
    // Set explicitly, because the copied row may be frozen, and a frozen row would ignore
    // setCurrentSum and the resets.
    row.frozen = 0;
    row.benefit = 1;
    // A row added while a past month is recalculated belongs to that month's recalculation.
    if (account.phase == 1 && row.cmr == 0)
        row.cmr = tables.calcMonth();
    // A fresh number for each added row; a copied one would make findNum ambiguous.
    row.num = ++account.lastNum;
    if (!edge) {
        row.benefit = BenefitOf(account, code);
        row.t_pay = type.t_pay;
        row.w_zero = type.w_zero;
        row.acc = type.acc_id;
        std::snprintf(row.accCode, sizeof row.accCode, "%s", type.pAcc);
        std::snprintf(row.subCode, sizeof row.subCode, "%s", type.pSub);
        if (Constants().addPayMode == 0)
            row.theme = type.theme_id;
        // A type 1 row booked to the general payroll account takes the account codes of the
        // assignment instead, so that it follows the employee's own booking.
        if (row.t_pay == 1 && Constants().payrollAccount == row.accCode
            && Constants().payrollSubAccount == row.subCode && a != nullptr) {
            std::snprintf(row.accCode, sizeof row.accCode, "%s", a->Bal_Account);
            std::snprintf(row.subCode, sizeof row.subCode, "%s", a->Sub_Bal_Acc);
        }
        // A theme of 0 counts as not given, and the assignment's is used.
        if (row.theme == 0 && a != nullptr)
            row.theme = a->theme_id;
    }
    if (final != 0)
        ZeroRule(row);
    if (std::fabs(row.benefit) < 1e-12) {
        row.s = 0;
        row.computed = 1;
    } else if (row.computed != 0 && row.benefit != 1) {
        // computeRow returns a computed row's sum as it stands, so a final sum has to be reduced
        // here: 1000 with factor 0.5 is stored as 500. A sum that is not final is left whole,
        // since computeRow applies the factor after the program.
        row.s = RoundSum(row.s * row.benefit);
    }
    // These attributes now have values, so their empty marks, copied or set by EdgeRow, are
    // cleared.
    for (int attr : {5, 6, 7, 8, 9, 10, 11})
        SetFieldEmpty(row, attr, false);
    int at;
    // The start row goes first, a row added from the end row goes before it so that the end stays
    // last, and any other goes right after the current one: with row 2 current the new row gets
    // position 3.
    if (isStart && (account.current == 0 || count == 0))
        at = 0;
    else if (current != nullptr && current->cpay == tables.empEndPay1 && tables.empEndPay1 != 0)
        at = account.current;
    else
        at = count == 0 ? 0 : account.current + 1;
    // The insertion can move the whole table, so pointers and references to its rows must not be
    // used after it. account.current keeps its value.
    account.rows.insert(account.rows.begin() + at, row);
    if (!edge && at > 0) {
        dumpTable(5, at - 1, at);
        dumpTable();
    }
    return at;
}

// Sets the sum of the current row unless it is frozen. Without `final` the computed mark stays as
// it was. When computeRow is running this row, the program's result replaces the sum afterwards.
void setCurrentSum(double value, bool final)
{
    TCalcRow* row = Account()->currentRow();
    if (row == nullptr || row->frozen != 0)
        return;
    row->s = RoundSum(value);
    if (final) {
        row->computed = 1;
        ZeroRule(*row);
    }
}

// Overwrites a row by position, frozen or not, and clears the computed mark when the result is not
// final. s0 is not changed, so a reset brings back the earlier initial sum, and the benefit factor
// is not applied here.
void setRowResult(int index, int month, int year, double days, double hours, double percent,
                  double sum, bool final)
{
    TPersonalAccountContext& account = *Account();
    if (index < 0 || index >= static_cast<int>(account.rows.size()))
        return;
    TCalcRow& row = account.rows[static_cast<std::size_t>(index)];
    row.d = days;
    row.h = hours;
    row.y = year;
    row.m = month;
    row.prc = percent;
    row.s = RoundSum(sum);
    row.computed = final ? 1 : 0;
    if (final)
        ZeroRule(row);
}

// Runs a pay type's program with one text argument and no row of its own: the result goes to the
// caller only. When another program is already running, this one gets a child machine, as in
// RunProgram.
double runTableProgram(int pay, const char* argument)
{
    TCalcTableContext& tables = *Tables();
    bool first = false;
    const TPayType& type = payTypeProgram(tables, pay, &first);
    zTrace("load_pay(%d)  (crc = %d)", pay, static_cast<int>(type.crc));
    const std::vector<std::uint8_t> code = type.code;
    return RunProgram(pay, code, argument);
}

void calcTrace(const std::string& text)
{
    // Mode -2 has no case of its own in dumpTable and ends in the default one, which prints at
    // most 980 bytes of the text.
    dumpTable(-2, 0, 0, text.substr(0, 4090).c_str());
}

// Modes 0 to 6 and -5 write a single event and return, an unknown mode writes the text, and only
// -1 goes on to list the whole table. The meaning of `index` depends on the mode: a position in
// the rows for most, but for 4 the number of a row that no longer exists.
void dumpTable(int mode, int index, int other, const char* text)
{
    if (!Dumping())
        return;
    const TPersonalAccountContext& account = *Account();
    // Three spaces for each nested program, up to eight levels: depth 2 indents by 6, depth 12 by
    // 24.
    const int indent = std::min(std::max(Stack().depth, 0), 8) * 3;
    // The recalculation of a past month marks its lines.
    const bool recalculating = account.phase == 1 || account.phase == 3;
    const char* prefix = recalculating ? "..ПР " : "";
    const int more = indent + 10 + (recalculating ? 5 : 0);
    const auto row = [&](int i) -> const TCalcRow* {
        return i >= 0 && i < static_cast<int>(account.rows.size())
                   ? &account.rows[static_cast<std::size_t>(i)]
                   : nullptr;
    };
    // An empty row stands in for a position outside the table, such as the -1 of a failed search,
    // so that tracing never reads past the rows.
    static const TCalcRow None;
    const TCalcRow& r = row(index) != nullptr ? *row(index) : None;
    switch (mode) {
    case -1:
        break;
    case 0:
    case 1:
        zTrace("%*s%s ind %3d num = %3d cpay =%4d s = %.13g  m = %2d y = %4d  %s", indent, "",
               prefix, index, r.num, r.cpay, r.s, r.m, r.y,
               mode == 0 ? "УЖЕ РАССЧИТАН" : "ПРОЦЕНТ ИЗМЕНЕНИЯ 0 (не рассчитываем)");
        return;
    case 2:
    case 3:
        zTrace("%*s%s%cind %3d num = %3d cpay =%4d s = %.13g  m = %2d y = %4d%s", indent, "",
               prefix, mode == 2 ? ' ' : '_', index, r.num, r.cpay, r.s, r.m, r.y,
               mode == 2 ? text : "");
        return;
    case 4:
        zTrace("%*s%s удалилась строка с num = %3d", indent, "", prefix, index);
        return;
    case 5:
    case -5: {
        const TCalcRow& added = row(other) != nullptr ? *row(other) : None;
        zTrace("%*s%s Добавить_ВО pay = %d m= %d y= %d s = %.13g pr = %d %s ind = %d pay = %d",
               indent, "", prefix, added.cpay, added.m, added.y, added.s, added.computed,
               mode == 5 ? "AFTER" : "BEFORE", index, r.cpay);
        return;
    }
    case 6: {
        const TCalcRow& removed = row(other) != nullptr ? *row(other) : None;
        zTrace("%*s%s Удалить_ВО i = %d pay = %d сгенерированных ind = %d, pay = %d", indent, "",
               prefix, other, removed.cpay, index, r.cpay);
        return;
    }
    default:
        zTrace("%*s%s %-.980s", indent, "", prefix, text);
        return;
    }
    const auto dump = [&](int i, const TCalcRow& d, bool recalc) {
        char tail[64];
        if (recalc)
            std::snprintf(tail, sizeof tail, "cmr = %d n1 = %d n2 = %d", d.cmr, d.n1, d.n2);
        else
            std::snprintf(tail, sizeof tail, "cmr = %d n1= %d n2 = %d trans_id= %d dept2_id= %d",
                          d.cmr, d.n1, d.n2, d.trans_id, d.dept2_id);
        // The mark before the prefix tells computed rows from the others, which show a dot; G
        // marks a generated row. The two continuation lines are indented by `more` to stand under
        // the first.
        zTrace("%*s%c%s..ind%c%3d num = %3d  cpay =%4d s = %.13g  m = %2d y = %4d d = %3.0f h = "
               "%6.2f prc= %6.2f %02d.%02d.%d-%02d.%02d.%d\n%*s ndir = %3d rId =%9d  ndirM = %3d "
               "idMain =%9d tabel_id =%9d df =%5d\n%*s dept = %d theme = %d sfin = %d cust = %d "
               "acc = %d stat = %d cat = %d cat2 = %d %s",
               indent, "", d.computed != 0 ? '\xD0' : '.', prefix, d.generatedBy != 0 ? 'G' : ' ',
               i, d.num, d.cpay, d.s, d.m, d.y, d.d, d.h, d.prc, d.d_from[0], d.d_from[1],
               d.d_from[2], d.d_to[0], d.d_to[1], d.d_to[2], more, "", d.ndir, d.rId, d.ndirM,
               d.idMain, d.tabel_id, d.df, more, "", d.dept, d.theme, d.sfin, d.cust, d.acc, d.stat,
               d.cat, d.cat2, tail);
    };
    for (std::size_t i = 0; i < account.rows.size(); ++i)
        dump(static_cast<int>(i), account.rows[i], false);
    // With index 0 the listing ends with the month's own rows; the recalculation rows follow only
    // for another index.
    if (index == 0 || account.recalcRows.empty())
        return;
    zTrace("%*s%sПерерасчет", indent, "", prefix);
    for (std::size_t i = 0; i < account.recalcRows.size(); ++i)
        dump(static_cast<int>(i), account.recalcRows[i], true);
}

}
