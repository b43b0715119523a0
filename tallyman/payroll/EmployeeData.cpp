// The employee's data for the calculation.
#include "EmployeeData.h"

#include "AccountsAndTrace.h"
#include "Evaluation.h"
#include "Messages.h"
#include "EmployeeBlock.h"
#include "PayTypes.h"
#include "SupportServices.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <tallyman/Z2VM.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace zpay {

// A person's assignments (kind 0, column 41) and, after them, his second categories (kind
// 1: the category in column 3, the record in column 2, the dates' parts in columns 4-6 and
// 38-40); column 42 is the person's card.
std::string AssignmentsText(const std::string& cards)
{
    // The condition in `cards` goes into both halves of the union, so assignments and categories
    // are limited to the same persons. LoadAssignments reads the columns by position, so the
    // second select fills with NULL the places it has no value for. The order is card, kind,
    // calc_n (column 37), employee and start date: a person's assignments come before his
    // categories, and the assignments of one employee stand together in the order of their start.
    // LoadAssignments and assignmentOnDate rely on that order. Column 35 is Wage for a monthly pay
    // system whose regime has a regim_id, and Wage * Number_w when that is null.
    return "select c.D_from,c.emp_id,c.firm_id,datepart(dd, c.d_from),datepart(mm, c.d_from),"
           "datepart(yy, c.d_from),c.Syspay_id,c.Regim_id,s.Pay_id,c.empstat_id,c.categ_id,c.k1,"
           "c.k2,e.Avans,0,datepart(dd, e.d_in), datepart(mm, e.d_in), datepart(yy, e.d_in),"
           "datepart(dd, e.d_out),datepart(mm, e.d_out),datepart(yy, e.d_out),c.Bal_Account,"
           "c.Sub_Bal_Acc,c.theme_id,c.id,c.number_w,c.cust_id, 0 action_id,c.wage,c.dept_id,"
           "c.dept_id,-1,c.k1,c.k2,(case when s.pay_period = 'МЕСЯЦ' then case when "
           "isNull(r.regim_id, r.id) = r.regim_id then Wage else Wage * Number_w end else Wage "
           "end) AS wage_n,c.sfinanc_id,(SELECT top 1 calc_n FROM VPR_WK_TYPE wt, pr_trans cc "
           "WHERE wt.Work_Code = cc.empstat_id AND cc.emp_id = e.id ORDER BY cc.d_from DESC) AS "
           "calc_n, datepart(dd, c.d_to),datepart(mm, c.d_to),datepart(yy, c.d_to), 0 AS kind, "
           "e.card_id from pr_emp e,pr_trans c,hr_SysPay s,hr_regim r where e.card_id "
           + cards
           + " and e.id = c.emp_id and c.SysPay_id = s.id and c.Regim_id = r.id union all "
             "select NULL,g.emp_id,g.categ2_id,datepart(dd, g.d_from),datepart(mm, g.d_from),"
             "datepart(yy, g.d_from),NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
             "NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
             "NULL,NULL,datepart(dd, g.d_to),datepart(mm, g.d_to),datepart(yy, g.d_to),1,k.card_id "
             "from PRV_EMP_CATEG2 g, pr_emp k where g.emp_id = k.id and k.card_id "
           + cards + " order by 42, 41, 37, 2, 1";
}

// The month rows of the time sheet (that of the closed months when `closed`), the firm's
// and the employee's standing payments, his deductions and his benefits. Column 41 is the
// employee, 0 for the firm's payments, which no condition on the employee selects; column
// 42 the source, column 43 the source's row (the benefits have none): the rows come in that
// order.
std::string MonthRowsText(const std::string& employees, bool closed)
{
    // Five selects with the same 43 columns, read by position in loadMonthRows: a column added to
    // one must be added to the others. Column 17 carries 0 for the time sheet, 1 to 3 for the
    // payments and deductions, and -1 for the benefits. Time sheet rows are chosen by the month
    // number :cm, the others by overlap with the month: with :d1 2024-03-01 and :d2 2024-03-31 a
    // payment running from 15.02 to 10.03 is taken. The condition in `employees` is put into the
    // four selects that have an employee, and rows marked not approved are left out.
    return "select t.pay_id,p.t_pay,pay_ord,tYear,tMonth,time_dep,Days,Hours,Prc,Summa,"
           "datepart(dd, d_from),datepart(mm, d_from),datepart(yy, d_from),datepart(dd, d_to),"
           "datepart(mm, d_to),datepart(yy, d_to),0,t.id,0.0,0.0,k1,k2,t.id_Main,t.N_dirM,"
           "N_tab,case when isNULL(t.Acc, '') = '' then rtrim(pAcc) else rtrim(t.Acc) end,"
           "case when isNULL(t.Acc, '') = '' then rtrim(pSub) else rtrim(t.Sub) end,dept_id,"
           "(case when t.theme_id>0 then t.theme_id else p.theme_id end),t.cust_id,t.regim_id,"
           "0 categ_id,t.syspay_id,t.categ2_id,t.Acc,t.theme_id ,p.w_zero,t.sfinanc_id,"
           "t.trans_id,t.dept2_id,t.emp_id,0,t.id from "
           + std::string(closed ? "sl_ytabel" : "sl_tabel") + " t,sl_Pay p where emp_id "
           + employees
           + " and t.cmonth = :cm and isnull(t.not_approved, 0) <> 1 and t.pay_id = p.id  "
             "union all select a.pay_id,p.t_pay,pay_ord,0,0,time_dep,0.0,0.0,Prc,Summa,"
             "datepart(dd, d_from),datepart(mm, d_from),datepart(yy, d_from),datepart(dd, d_to),"
             "datepart(mm, d_to),datepart(yy, d_to),1,a.id,0.0,0.0,0.0,0.0,0,0,0,pAcc,pSub,0,"
             "p.theme_id,0,0,0,0,a.categ2_id,pAcc,p.theme_id,p.w_zero,a.sfinanc_id,0 trans_id,0,"
             "0,1,a.id from sl_apay a,sl_Pay p where (Firm_id is null or Firm_id = 0 or Firm_id "
             "= :firm) and d_from <= convert(datetime, :d2) and d_to >= convert(datetime, :d1) "
             "and a.Pay_id = p.id  union all select c.pay_id,p.t_pay,pay_ord,0,0,time_dep,0.0,"
             "0.0,Prc,Summa,datepart(dd, d_from),datepart(mm, d_from),datepart(yy, d_from),"
             "datepart(dd, d_to),datepart(mm, d_to),datepart(yy, d_to),2,c.id,0.0,0.0,0.0,0.0,"
             "c.id_Main,c.N_dirM,0,case when isNULL(c.Acc, '') = '' then rtrim(pAcc) else "
             "rtrim(c.Acc) end,case when isNULL(c.Acc, '') = '' then rtrim(pSub) else "
             "rtrim(c.Sub) end,0,(case when c.theme_id>0 then c.theme_id else p.theme_id end),"
             "c.cust_id,0,0,0,c.categ2_id,c.Acc,c.theme_id,p.w_zero,c.sfinanc_id,c.trans_id,0,"
             "c.emp_id,2,c.id from sl_cpay c,sl_Pay p where emp_id "
           + employees
           + " and c.pay_id = p.id and d_from <= convert(datetime, :d2) and d_to >= "
             "convert(datetime, :d1)  union all select u.pay_id,p.t_pay,pay_ord,0,0,time_dep,"
             "0.0,0.0,Prc,Summa,datepart(dd, d_from),datepart(mm, d_from),datepart(yy, d_from),"
             "datepart(dd, d_to),datepart(mm, d_to),datepart(yy, d_to),3,u.id,Summa_All,Summa_r,"
             "0.0,0.0,0,0,0,case when isNULL(u.Acc, '') = '' then rtrim(pAcc) else rtrim(u.Acc) "
             "end,case when isNULL(u.Acc, '') = '' then rtrim(pSub) else rtrim(u.Sub) end,0,"
             "(case when u.theme_id>0 then u.theme_id else p.theme_id end),u.cust_id,0,0,0,"
             "u.categ2_id,u.Acc,u.theme_id,p.w_zero,u.sfinanc_id,u.trans_id,0,u.emp_id,3,u.id "
             "from sl_cret u,sl_Pay p where emp_id "
           + employees
           + " and u.pay_id = p.id and d_from <= convert(datetime, :d2) and d_to >= "
             "convert(datetime, :d1)  union all select l.Pay_id,0,0,0,0,0,0.0,0.0,l.Prc,0.0,0,0,"
             "0,0,0,0,-1,0,0.0,0.0,0.0,0.0,0,0,0,NULL,NULL,0,0,0,0,0,0,0,NULL,0,0,0,0,0,l.emp_id,"
             "4,0 from sl_lpay l where l.emp_id "
           + employees
           + " and l.D_from <= convert(datetime, :d2) and l.D_to >= convert(datetime, :d1) "
             "order by 41, 42, 43";
}

namespace {

// The kind (column 41) of the assignments read's category rows; the card's column is
// AssignmentsKeyColumn.
constexpr int CategoryKind = 1;

// The source (column 42) of the month rows, keyed by the employee (MonthRowsKeyColumn): the
// time sheet's come before the firm's standing payments, the employee's own after them.
constexpr int MonthRowsSourceColumn = 42;
// loadMonthRows takes the rows of this source in its first pass over the employee's rows.
constexpr int TimeSheetSource = 0;
// Sources above this one are the employee's own, so loadMonthRows tests them with a plain
// comparison, which lets the benefit rows (source 4) through as well.
constexpr int FirmSource = 1;

// The month rows statement's kind (column 17) of the employee's benefit rows, which come
// with his rows and only set their benefit factor.
constexpr int BenefitKind = -1;


// Turns a missing part of a date into 1, so that a date whose three parts read as 0 becomes
// 01.01.0001, which sorts before real dates. The check for a dismissal year above 1 in
// loadMonthRows depends on this.
int Part(int value)
{
    return value == 0 ? 1 : value;
}

using Row = TResultRows::Row;

// The statements select a date as three neighbouring columns in the order day, month, year;
// `column` is that of the day.
TDate DateOf(const Row& q, int column)
{
    return TDate(Part(q.Aslong(column)), Part(q.Aslong(column + 1)), Part(q.Aslong(column + 2)));
}

// A running month number that can be compared and subtracted across years: March 2024 is 2024 * 12
// + 3 = 24291. The way back must subtract 1 first, as LoadAssignments does, or December would fall
// into the next year: 24288 gives 24287 / 12 = 2023 and 24287 % 12 + 1 = 12.
int MonthOf(const TDate& date)
{
    return date.year * 12 + date.month;
}

void Text(const Row& q, int column, char* target, int limit)
{
    q.Asstring(column, target, limit);
}

// The values of the month rows statements. The statements hold the addresses of these fields, so a
// new employee needs only new values here before the next read, and the object must not move or go
// while a statement bound to it lives.
struct MonthBinds
{
    std::int32_t emp = 0, cm = 0, firm = 0;
    char d1[12] = {}, d2[12] = {};
};

// `b` must outlive the statement, for what is bound is its storage and not the present values. The
// open and the closed month statement are both bound to g_loads.month.
void BindMonth(TQuery& q, MonthBinds& b)
{
    q.bindParamByName(":emp_id", 4, 4, &b.emp);
    q.bindParamByName(":cm", 4, 4, &b.cm);
    q.bindParamByName(":firm", 4, 4, &b.firm);
    q.bindParamByName(":d1", 12, sizeof b.d1, b.d1);
    q.bindParamByName(":d2", 12, sizeof b.d2, b.d2);
}

// The loader's statements, prepared on the first employee of the personal-account context
// and kept with it, bound to the values below, and the rows the last of them read. One that
// failed is made again.
struct LoadStatements
{
    std::unique_ptr<TQuery> assignments, monthRows, closedMonthRows;
    std::int32_t card = 0;
    MonthBinds month;
    TResultRows rows;
};
LoadStatements g_loads;

// Returns the statement in the slot, making it when the slot is empty or when the one there is no
// longer ready or has failed. `text` and `bind` are called only when a statement is made, so the
// long text is not put together for every employee, and what `bind` binds must live as long as the
// slot.
template <typename Text, typename Bind>
TQuery& Kept(std::unique_ptr<TQuery>& slot, Text text, Bind bind)
{
    if (slot != nullptr && (slot->state() != zsql::StateReady || slot->executionFailed()))
        slot.reset();
    if (slot == nullptr) {
        slot = std::make_unique<TQuery>(text().c_str(), 20, zsql::SmallResult);
        bind(*slot);
    }
    return *slot;
}

// The order of the month's rows: month, then the pay type's order, then the period, then the
// source of the row. Between different pay types a month after the calculation month counts as the
// calculation month. In a run for March an April row of one pay type and a March row of another
// are therefore ordered by pay_ord, while March and April rows of the same pay type stay in the
// order of their months.
bool RowLess(const TCalcRow& a, const TCalcRow& b, int calcMonth)
{
    int ma = a.month(), mb = b.month();
    if (a.cpay != b.cpay) {
        ma = std::min(ma, calcMonth);
        mb = std::min(mb, calcMonth);
    }
    const auto key = [](const TCalcRow& r, int month) {
        // A date is packed as month number * 32 + day; as a day is at most 31 it can't reach into
        // the next month. 15.03.2024 gives 24291 * 32 + 15 = 777327. The TDate made here has day 1
        // only because MonthOf ignores the day.
        return std::make_tuple(month, r.pay_ord, MonthOf(TDate(1, r.d_from[1], r.d_from[2])) * 32 + r.d_from[0],
                               MonthOf(TDate(1, r.d_to[1], r.d_to[2])) * 32 + r.d_to[0], r.ndirM,
                               r.idMain, r.ndir, r.rId);
    };
    return key(a, ma) < key(b, mb);
}

// Rows of run modes 1..7: zero-sum or foreign rows dropped where a proper row of the same
// pay type and month carries the sum. The mode modulo 4 says which (1 the zero-sum ones, 2
// the foreign ones, 3 both), so that modes 0 and 4 drop none; from 5 on only rows of the
// calculation month go.
void DropByRunMode(std::vector<TCalcRow>& rows, int runMode, int calcMonth)
{
    // Mode 5, for example, gives rule 1, so it drops zero-sum rows, and being 5 or more it does so
    // only in the calculation month.
    const int rule = runMode % 4;
    if (rule == 0)
        return;
    // Rows are only marked in the search and removed together afterwards, so that the indexes stay
    // valid while pairs are compared.
    std::vector<bool> drop(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TCalcRow& c = rows[i];
        const bool zero = std::fabs(c.s) < 0.001;
        // A row with ndir 2 and ndirM 0, straight from a standing payment, is foreign. A time
        // sheet row that took its ndir from ndirM in loadMonthRows has both equal and counts as
        // proper.
        const bool foreign = c.ndir != 0 && c.ndir != c.ndirM;
        if (!zero && !foreign)
            continue;
        if (runMode >= 5 && c.month() != calcMonth)
            continue;
        if ((rule == 1 && !zero) || (rule == 2 && !foreign))
            continue;
        // The row that justifies the drop must itself have a sum and not be foreign. Such a row is
        // never a candidate for dropping, so it stays, and what is dropped does not depend on the
        // order of the rows. Without such a row the zero-sum or foreign one is kept.
        for (std::size_t j = 0; j < rows.size(); ++j)
            if (j != i && !drop[j] && rows[j].cpay == c.cpay && rows[j].month() == c.month()
                && std::fabs(rows[j].s) >= 0.001
                && (rows[j].ndir == 0 || rows[j].ndir == rows[j].ndirM)) {
                drop[i] = true;
                break;
            }
    }
    // Moves the kept rows forward in place, which preserves their sorted order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!drop[i])
            rows[kept++] = rows[i];
    rows.resize(kept);
}

// Sets the month that later steps read from the account: the texts bound as :d1 and :d2, and the
// year and month MonthEndIndex works with. It must run before the assignments and month rows are
// loaded.
void FillMonthTexts(TPersonalAccountContext& account, const TCalcTableContext& tables)
{
    std::snprintf(account.monthStartText, sizeof account.monthStartText, "%4d-%02d-%02d",
                  tables.year, tables.month, 1);
    // The last day follows the year, so February 2024 ends as 2024-02-29 and February 2023 as
    // 2023-02-28.
    std::snprintf(account.monthEndText, sizeof account.monthEndText, "%4d-%02d-%02d",
                  tables.year, tables.month, daysInMonth(tables.month, tables.year));
    account.calcYear = tables.year;
    account.calcMonth = tables.month;
    account.calcMonthIndex = tables.calcMonth();
}

// What the assignments' read found of the loaded employee's own records.
struct AssignmentsRead
{
    int count = 0;   // the assignments read, before any is refused
    int firm = 0;    // the firm of the last of his own, 0 without one
};

// Fills the assignments and the second categories of the person, including those of his other
// employee records, and takes the advance, hire date and dismissal date of the loaded employee.
// Rows that start too late are skipped, and an assignment in a department that has ended is split
// in two. The assignment list is left empty when the employee's last accepted assignment is not in
// the run's firm, which loadEmployee treats as a failure.
AssignmentsRead LoadAssignments(TPersonalAccountContext& account, TCalcTableContext& tables,
                                int periodDay)
{
    account.assignments.clear();
    // The rows a block read brought for him, else those of his person's own statement.
    const TResultRows* rows = BlockAssignments(account.cardId);
    if (rows == nullptr) {
        TQuery& q = Kept(
            g_loads.assignments, [] { return AssignmentsText("= :card"); },
            [](TQuery& k) { k.bindParamByName(":card", 4, 4, &g_loads.card); });
        // The statement reads the card from this field when it runs, so it must be set before
        // Read.
        g_loads.card = account.cardId;
        g_loads.rows.Read(q, AssignmentsKeyColumn);
        rows = &g_loads.rows;
    }
    const TResultRows::Range range = rows->RowsOf(account.cardId);
    const int calcMonth = tables.calcMonth();
    // The firm of the last accepted assignment of the loaded employee; -1 means he has none, and
    // the comparison with the run's firm below then empties the list.
    int lastRecord = -1;
    // Splits the last assignment of the loaded employee when its department is no longer valid in
    // the calculation month. The old part ends with the department, and a copy carries on in the
    // run's department from the next day. Assignments of the person's other employee records, and
    // those already in the run's department, are left as they are.
    const auto dissolved = [&](std::size_t index) {
        TAssignment& last = account.assignments[index];
        if (last.emp_id != account.empId || last.dept_id == tables.deptId)
            return;
        const int valid = loadDeptInfo(last.dept_id, calcMonth);
        if (valid >= 1)
            return;
        // A result of 0 ends the department with the calculation month; a negative one is the
        // month number of its end with the sign turned. -24290 gives year 24289 / 12 = 2024 and
        // month 24289 % 12 + 1 = 2, so the old part ends on 29.02.2024 and the copy starts on
        // 01.03.2024.
        const int endMonth = valid == 0 ? calcMonth : -valid;
        const int y = (endMonth - 1) / 12, m = (endMonth - 1) % 12 + 1;
        last.d_to = TDate(daysInMonth(m, y), m, y);
        // The copy is finished before push_back, since growing the vector may move its elements
        // and leave `last` dangling.
        TAssignment copy = last;
        copy.d_from = addDays(last.d_to, 1);
        copy.d_to = TDate(31, 12, 2099);
        copy.dept_id = copy.dept2 = tables.deptId;
        copy.isolatedDept = -1;
        account.assignments.push_back(copy);
    };
    account.categories.clear();
    // The categories in the order of their start, then of the record; those without a
    // start last.
    std::vector<std::pair<bool, TCategoryPeriod>> categories;
    for (std::size_t index = range.first; index < range.second; ++index) {
        const Row q = rows->At(index);
        // A category row fills only a few columns and has its own meaning for column 3, so it must
        // leave the loop before the assignment fields are read.
        if (q.Aslong(41) == CategoryKind) {
            TCategoryPeriod c;
            c.categ2_id = q.Aslong(3);
            c.d_from = DateOf(q, 4);
            // A missing end is read as 31.12.2099, so that a category without one covers later
            // dates too.
            c.d_to = TDate(q.isNull(38) ? 31 : q.Aslong(38), q.isNull(39) ? 12 : q.Aslong(39),
                           q.isNull(40) ? 2099 : q.Aslong(40));
            c.emp_id = q.Aslong(2);
            // The flag records a missing start, which can't be told any more from the date itself
            // once DateOf has made it 01.01.0001.
            categories.emplace_back(q.isNull(4) != 0, c);
            continue;
        }
        TAssignment a;
        a.emp_id = q.Aslong(2);
        // The rows come grouped by employee, so a change of emp_id means that the previous
        // employee's assignments are complete. His last one is made open-ended first and only then
        // offered to `dissolved`, which may shorten it again and add its continuation.
        const bool newRecord = !account.assignments.empty()
                               && account.assignments.back().emp_id != a.emp_id;
        if (newRecord) {
            account.assignments.back().d_to = TDate(31, 12, 2099);
            dissolved(account.assignments.size() - 1);
        }
        a.firm_id = q.Aslong(3);
        a.d_from = DateOf(q, 4);
        const int fromMonth = MonthOf(a.d_from);
        // An assignment starts too late when it begins after the calculation month, or within it
        // after the period's day or in another firm. It is skipped only if the employee already
        // has an assignment in the run's firm. With period day 15, a transfer on 20.03 is passed
        // over when he has one from 01.02; if it is his first it is kept, so that he is not left
        // without any.
        if (fromMonth > calcMonth
            || (fromMonth == calcMonth && (a.d_from.day > periodDay || a.firm_id != tables.firmId))) {
            bool earlier = false;
            for (const TAssignment& e : account.assignments)
                if (e.emp_id == a.emp_id && e.firm_id == tables.firmId)
                    earlier = true;
            if (earlier) {
                if ((ZLibrary::Instance().z_debug & 0x0e) != 0)
                    zTrace("   skip record %02d.%02d.%04d %9d %8d", a.d_from.day,
                           a.d_from.month, a.d_from.year, a.emp_id, a.firm_id);
                continue;
            }
        }
        a.Syspay_id = q.Aslong(7);
        a.Regim_id = q.Aslong(8);
        a.Pay_id = q.Aslong(9);
        a.empstat_id = q.Aslong(10);
        a.categ_id = q.Aslong(11);
        a.k1 = q.Asdouble(12);
        a.k2 = q.Asdouble(13);
        Text(q, 22, a.Bal_Account, 33);
        Text(q, 23, a.Sub_Bal_Acc, 33);
        a.theme_id = q.Aslong(24);
        a.id = q.Aslong(25);
        a.number_w = q.Asdouble(26);
        a.cust_id = q.Aslong(27);
        a.action_id = q.Aslong(28);
        a.wage = q.Asdouble(29);
        a.dept_id = q.Aslong(30);
        a.dept2 = q.Aslong(31);
        a.isolatedDept = -1;
        // Without a share of a post the wage per post is 0, whatever column 35 holds, since for
        // some monthly systems the select returns the full wage there.
        a.wage_n = std::fabs(a.number_w) < 0.001 ? 0 : q.Asdouble(35);
        a.sfinanc_id = q.Aslong(36);
        a.d_to = q.isNull(38) ? TDate(31, 12, 2099) : DateOf(q, 38);
        // These columns belong to the employee's record and repeat on each of his assignments.
        // Rows of the person's other records must not touch them, or the hire and dismissal dates
        // of another job would be used.
        if (a.emp_id == account.empId) {
            account.advance = q.Asdouble(14);
            account.hireDate = DateOf(q, 16);
            account.dismissalDate = q.isNull(19) ? TDate() : DateOf(q, 19);
            lastRecord = a.firm_id;
        }
        account.assignments.push_back(a);
    }
    // The last assignment has no next one to close it. `dissolved` runs first: if it adds a
    // continuation, that is the one made open-ended and the shortened one keeps its end; otherwise
    // the assignment itself is extended to 31.12.2099, also when a later one was skipped.
    if (!account.assignments.empty()) {
        dissolved(account.assignments.size() - 1);
        account.assignments.back().d_to = TDate(31, 12, 2099);
    }
    account.assignments.shrink_to_fit();
    // The count is taken before the list may be emptied, so loadEmployee can report what was found
    // for a refused employee. It includes continuations added by `dissolved`.
    const AssignmentsRead read{static_cast<int>(account.assignments.size()),
                               std::max(lastRecord, 0)};
    // An employee whose last accepted assignment is in another firm, or who has none, does not
    // belong to this run.
    if (lastRecord != tables.firmId)
        account.assignments.clear();
    // categoryOnDate takes the last period that covers a date, so this order decides which of two
    // overlapping categories wins: the later start, and one without a start over both.
    std::stable_sort(categories.begin(), categories.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return b.first;
        if (TDate::less(a.second.d_from, b.second.d_from)
            || TDate::less(b.second.d_from, a.second.d_from))
            return TDate::less(a.second.d_from, b.second.d_from);
        return a.second.emp_id < b.second.emp_id;
    });
    for (const auto& category : categories)
        account.categories.push_back(category.second);
    return read;
}

// Marks the fields whose column came as null, a difference that is lost once the values are read
// as 0. It must run before loadMonthRows puts in its defaults.
void MarkEmpty(const Row& q, TCalcRow& row)
{
    // Pairs of a column of MonthRowsText and the field number SetFieldEmpty takes. The first
    // numbers follow the select's column order and must change with it.
    static const int Columns[][2] = {
        {4, 6},   {5, 7},   {7, 8},   {8, 9},   {9, 10},  {10, 11}, {11, 23}, {12, 24},
        {13, 25}, {14, 26}, {15, 27}, {16, 28}, {21, 14}, {22, 15}, {23, 2},  {24, 4},
        {25, 16}, {28, 22}, {30, 33}, {31, 35}, {32, 17}, {33, 43}, {34, 18}, {35, 21},
        {36, 20}, {38, 55}, {39, 59}, {40, 61},
    };
    for (const auto& [column, attr] : Columns)
        if (q.isNull(column))
            SetFieldEmpty(row, attr, true);
}

}

// Builds the employee's rows for the month: binds the values, reads the rows from the armed block
// or by its own statement, turns each into a TCalcRow, then sorts, drops, renumbers and finally
// applies the benefits. It needs the assignments and categories loaded before, because empty
// fields, links and account codes are filled from them.
void loadMonthRows(TPersonalAccountContext& account, TCalcTableContext& tables, bool closed)
{
    account.rows.clear();
    account.lastNum = 0;
    MonthBinds& binds = g_loads.month;
    binds.emp = account.empId;
    binds.cm = account.calcMonthIndex;
    binds.firm = tables.firmId;
    // The texts set by FillMonthTexts are copied, because the statement is bound to these buffers
    // and not to the account.
    std::snprintf(binds.d1, sizeof binds.d1, "%s", account.monthStartText);
    std::snprintf(binds.d2, sizeof binds.d2, "%s", account.monthEndText);
    // Points into account.assignments, so that list must not change while the rows are taken.
    const TAssignment* monthEnd = assignmentInEffect(account);
    const PayConstants& constants = Constants();
    // The rows a block read brought for him, else those of his own statement.
    const TResultRows* rows
        = closed ? nullptr : BlockMonthRows(binds.emp, binds.cm, binds.firm, binds.d1, binds.d2);
    // For the closed months the block is never asked, so this branch always reads them by their
    // own statement.
    if (rows == nullptr) {
        const auto bindRows = [](TQuery& k) { BindMonth(k, g_loads.month); };
        TQuery& q
            = closed ? Kept(
                  g_loads.closedMonthRows, [] { return MonthRowsText("= :emp_id", true); },
                  bindRows)
                     : Kept(
                         g_loads.monthRows, [] { return MonthRowsText("= :emp_id", false); },
                         bindRows);
        // This replaces the rows of the assignments read, which is fine because LoadAssignments
        // has copied all it needs into the account.
        g_loads.rows.Read(q, MonthRowsKeyColumn);
        rows = &g_loads.rows;
    }
    const TDate dismissal = account.dismissalDate;
    std::vector<std::pair<int, double>> benefits;
    const auto take = [&](const Row& q) {
        // Benefits are only collected here: they apply to rows that are still to be sorted and
        // thinned out. Leaving early also keeps them out of the pay type filter and the
        // calculation mode's check.
        if (q.Aslong(17) == BenefitKind) {
            benefits.emplace_back(q.Aslong(1), q.Asdouble(9));
            return;
        }
        TCalcRow row;
        row.cpay = q.Aslong(1);
        row.t_pay = static_cast<std::uint8_t>(q.Aslong(2));
        if (tables.filtered() && !tables.inFilter(row.cpay))
            return;
        // Modes 2, 3 and 5 let through only rows with t_pay 1, 2 and 4 respectively; the other
        // modes take every type.
        const int mode = account.calcMode;
        if ((mode == 2 && row.t_pay != 1) || (mode == 3 && row.t_pay != 2)
            || (mode == 5 && row.t_pay != 4))
            return;
        MarkEmpty(q, row);
        row.pay_ord = q.Aslong(3);
        // The firm's and the employee's standing payments come with year and month 0 and are
        // placed in the calculation month.
        row.y = q.Aslong(4) == 0 ? tables.year : q.Aslong(4);
        row.m = q.Aslong(5) == 0 ? tables.month : q.Aslong(5);
        row.time_dep = static_cast<std::uint8_t>(q.Aslong(6));
        row.d = row.d0 = q.Asdouble(7);
        row.h = row.h0 = q.Asdouble(8);
        row.prc = q.Asdouble(9);
        row.s = row.s0 = q.Asdouble(10);
        const int fromDay = q.Aslong(11);
        row.d_from[0] = fromDay == 0 ? 1 : fromDay;
        row.d_from[1] = q.Aslong(12) == 0 ? row.m : q.Aslong(12);
        row.d_from[2] = q.Aslong(13) == 0 ? row.y : q.Aslong(13);
        // A row can't begin before the hire date: a standing payment from 01.01 for someone hired
        // on 12.03 starts on 12.03.
        if (TDate::less(TDate(row.d_from[0], row.d_from[1], row.d_from[2]), account.hireDate)) {
            row.d_from[0] = account.hireDate.day;
            row.d_from[1] = account.hireDate.month;
            row.d_from[2] = account.hireDate.year;
        }
        const int toDay = q.Aslong(14);
        // The month and year of the end are set before its day, because the default day depends on
        // the length of that month.
        row.d_to[1] = q.Aslong(15) == 0 ? row.m : q.Aslong(15);
        row.d_to[2] = q.Aslong(16) == 0 ? row.y : q.Aslong(16);
        // An end day given by the source is used as it stands. Without one the row ends on the
        // dismissal day if he leaves in the row's month, else on the month's last day: for a
        // dismissal on 10.03 a March row ends on the 10th and a February row on the 28th or 29th.
        // A dismissal year of 1 or less means no dismissal.
        row.d_to[0] = toDay != 0 ? toDay
                      : (dismissal.year == row.y && dismissal.month == row.m && dismissal.year > 1)
                          ? dismissal.day
                          : daysInMonth(row.d_to[1], row.d_to[2]);
        row.num = static_cast<int>(account.rows.size());
        row.ndir = static_cast<std::int16_t>(q.Aslong(17));
        row.rId = q.Aslong(18);
        row.k1 = q.Asdouble(21);
        row.k2 = q.Asdouble(22);
        row.idMain = q.Aslong(23);
        row.ndirM = static_cast<std::int16_t>(q.Aslong(24));
        // A row with ndirM 4 is linked to the assignment whose id is in idMain. That assignment
        // must be the employee's own and touch the row's month. Otherwise the link is traced and
        // removed, and the row is then treated like one that was never linked.
        if (row.ndirM == 4 && row.idMain != 0
            && findAssignmentById(account, row.idMain, row.m, row.y) < 0) {
            zTrace("ERR: cpay =%4d s = %.13g  m = %2d y = %4d d = %3.0f h = %6.2f Ссылка на "
                   "назначение (%d) - неверна",
                   row.cpay, row.s, row.m, row.y, row.d, row.h, row.idMain);
            row.idMain = 0;
        }
        // Covers both links removed just above and rows that came with ndirM 4 but no id. After
        // this, ndirM 4 always goes with a nonzero idMain that was found.
        if (row.ndirM == 4 && row.idMain == 0)
            row.ndirM = 0;
        // A time sheet row made from a payment or deduction takes on that source's identity, and
        // its own id is kept in tabel_id. Time sheet row 500 with ndirM 2 and idMain 77 becomes
        // ndir 2 and rId 77, with tabel_id 500.
        if (row.ndir == 0) {
            row.tabel_id = row.rId;
            if (row.ndirM >= 1 && row.ndirM <= 3) {
                row.ndir = row.ndirM;
                row.rId = row.idMain;
            }
        }
        row.N_tab = static_cast<std::int16_t>(q.Aslong(25));
        Text(q, 26, row.accCode, 33);
        Text(q, 27, row.subCode, 33);
        // The general payroll account on an accrual row is replaced by the account of the row's
        // assignment. This must follow the link check above, since a valid link decides which
        // assignment is meant.
        if (row.t_pay == 1 && constants.payrollAccount == row.accCode
            && constants.payrollSubAccount == row.subCode)
            rowAccountCodes(account, row, row.accCode, row.subCode, false);
        row.w_zero = static_cast<std::uint8_t>(q.Aslong(37));
        row.dept = q.Aslong(28);
        row.theme = q.Aslong(29);
        row.cust = q.Aslong(30);
        row.regim_id = q.Aslong(31);
        row.cat = q.Aslong(32);
        row.syspay_id = q.Aslong(33);
        row.cat2 = q.Aslong(34);
        row.sfin = q.Aslong(38);
        // A field the source left empty takes the value of the row's own assignment: the
        // linked one for a row of a part of the month, else the month-end one.
        if (row.dept == 0)
            row.dept = rowDept(account, tables, row, false);
        if (row.theme == 0)
            row.theme = rowTheme(account, row, false);
        if (row.cust == 0)
            row.cust = rowCustomer(account, row, false);
        if (row.regim_id == 0)
            row.regim_id = rowRegime(account, row, false);
        if (row.cat == 0)
            row.cat = rowCategory(account, row, false);
        if (row.syspay_id == 0)
            row.syspay_id = rowPaySystem(account, row, false);
        // The second category has no link to follow: it is the one in force at the end of the
        // calculation month.
        if (row.cat2 == 0)
            row.cat2 = rowCategory2(account, row);
        if (row.sfin == 0)
            row.sfin = rowFinSource(account, row, false);
        const int trans = q.Aslong(39);
        // An assignment id from the source is kept only if it is still among the employee's
        // assignments. Otherwise the row gets the id of its linked assignment, or of the month-end
        // one, or 0 without any.
        row.trans_id = trans != 0 && findAssignmentById(account, trans, 0, 0) >= 0 ? trans : 0;
        row.dept2_id = q.Aslong(40);
        if (row.trans_id == 0)
            row.trans_id = row.ndirM == 4 ? row.idMain : (monthEnd != nullptr ? monthEnd->id : 0);
        // The factor for a row without a benefit; the loop at the end changes it for pay types
        // that have one.
        row.benefit = 1;
        row.stat = rowStatus(account, row, false);
        row.mainPay = rowMainPay(account, row, false);
        row.activity = monthEnd != nullptr ? monthEnd->action_id : 0;
        account.rows.push_back(row);
    };
    // The time sheet's rows, the firm's standing payments, then the employee's own.
    const TResultRows::Range own = rows->RowsOf(account.empId);
    // The firm's payments have no employee and are stored under key 0, which is why they are
    // looked up apart from his own rows.
    const TResultRows::Range firm = rows->RowsOf(0);
    // Three passes fix the order in which rows are added. It matters because the sort below is
    // stable: rows with equal keys stay in the order time sheet, firm, employee.
    for (std::size_t i = own.first; i < own.second; ++i)
        if (rows->At(i).Aslong(MonthRowsSourceColumn) == TimeSheetSource)
            take(rows->At(i));
    for (std::size_t i = firm.first; i < firm.second; ++i)
        if (rows->At(i).Aslong(MonthRowsSourceColumn) == FirmSource)
            take(rows->At(i));
    for (std::size_t i = own.first; i < own.second; ++i)
        if (rows->At(i).Aslong(MonthRowsSourceColumn) > FirmSource)
            take(rows->At(i));
    const int calcMonth = tables.calcMonth();
    std::stable_sort(account.rows.begin(), account.rows.end(),
                     [&](const TCalcRow& a, const TCalcRow& b) { return RowLess(a, b, calcMonth); });
    DropByRunMode(account.rows, constants.runMode, calcMonth);
    // Sorting and dropping have broken the numbers given while reading; from here on num is again
    // the row's index.
    for (std::size_t i = 0; i < account.rows.size(); ++i)
        account.rows[i].num = static_cast<int>(i);
    // 0 stands both for an empty list and for a single row, so rows.empty() has to be asked to
    // tell them apart.
    account.lastNum = account.rows.empty() ? 0 : static_cast<int>(account.rows.size()) - 1;

    // Runs after the rows are final. When a pay type has several benefit rows, a later one can
    // replace the factor set by an earlier one.
    for (const auto& [pay, prc] : benefits) {
        for (TCalcRow& row : account.rows) {
            if (row.cpay != pay)
                continue;
            // A benefit of 0 percent cancels the row (factor 0), but not a time sheet row that
            // already has a sum, which keeps its factor. Any other percentage becomes a fraction:
            // 50 gives 0.5.
            if (std::fabs(prc) < 1e-12) {
                if (std::fabs(row.s) < 1e-12 || row.ndir != 0)
                    row.benefit = 0;
            } else {
                row.benefit = prc / 100;
            }
        }
    }
}


void prepareAccountStatements(TPersonalAccountContext& account)
{
    // The save's insert statement and the loader's statements are made on first use.
    account.insertStatements.clear();
    account.replaceStatements.clear();
    // Also drops the rows last read and the bound values, so the next load starts with empty slots
    // and Kept makes the statements anew.
    g_loads = LoadStatements{};
}

// g_loads is global and does not go away with the account, so its statements have to be released
// here explicitly.
void closeAccount(TPersonalAccountContext& account)
{
    account.insertStatements.clear();
    account.replaceStatements.clear();
    account.benefitStatement.reset();
    g_loads = LoadStatements{};
}

// The index of the employee's last assignment that has begun by the date, or -1. Ends are not
// looked at: the list is in the order of starts, so each later assignment takes over from the one
// before. With day 0 or less the 1st is meant, and if nothing has begun by then his first
// assignment is returned. For one starting on 10.03, day 0 finds it and day 5 gives -1.
int assignmentOnDate(const TPersonalAccountContext& account, int day, int month, int year,
                     int employee)
{
    const TDate date(day <= 0 ? 1 : day, month, year);
    int found = -1;
    int first = -1;
    for (std::size_t i = 0; i < account.assignments.size(); ++i) {
        const TAssignment& a = account.assignments[i];
        if (a.emp_id != employee)
            continue;
        if (first < 0)
            first = static_cast<int>(i);
        if (!TDate::less(date, a.d_from))
            found = static_cast<int>(i);
    }
    if (found < 0 && day <= 0)
        return first;
    return found;
}

// Finds an assignment of the loaded employee by id, or returns -1. With a month and year given it
// must also touch that month, counted in whole months: one from 15.01 to 20.03.2024 matches
// January, February and March. A month or year of 0 turns this check off.
int findAssignmentById(const TPersonalAccountContext& account, int id, int month, int year)
{
    const int wanted = year * 12 + month;
    for (std::size_t i = 0; i < account.assignments.size(); ++i) {
        const TAssignment& a = account.assignments[i];
        if (a.emp_id != account.empId || a.id != id)
            continue;
        if (month == 0 || year == 0
            || (MonthOf(a.d_from) <= wanted && wanted <= MonthOf(a.d_to)))
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The assignment in force on the last day of the calculation month. If none has begun by then it
// falls back to the first in the list, so -1 comes back only for an empty list and callers can use
// any other result as an index.
int MonthEndIndex(const TPersonalAccountContext& account)
{
    if (account.assignments.empty())
        return -1;
    const int index = assignmentOnDate(account, daysInMonth(account.calcMonth, account.calcYear),
                                       account.calcMonth, account.calcYear, account.empId);
    return index < 0 ? 0 : index;
}

// The assignment a row is linked to (ndirM 4), found by its id alone; -1 when gone.
int LinkedIndex(const TPersonalAccountContext& account, const TCalcRow& row)
{
    return row.ndirM == 4 ? findAssignmentById(account, row.idMain, 0, 0) : -1;
}

// A number of the row's assignment: a linked row's from its assignment (`whenGone` when
// that is gone, the month-end assignment's without it), a row not linked its own when it
// has one, else the month-end assignment's (`none` without any assignment).
std::int32_t Pick(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment,
                  std::int32_t TAssignment::*field, std::int32_t own,
                  std::optional<std::int32_t> whenGone, std::int32_t none = 0)
{
    // Worked out first because most paths below may need it as their fallback.
    const int monthEnd = MonthEndIndex(account);
    const std::int32_t last
        = monthEnd >= 0 ? account.assignments[static_cast<std::size_t>(monthEnd)].*field : none;
    // `fromAssignment` passes over both the link and the row's own value.
    if (fromAssignment)
        return last;
    if (row.ndirM == 4) {
        const int linked = LinkedIndex(account, row);
        return linked >= 0 ? account.assignments[static_cast<std::size_t>(linked)].*field
                           : whenGone.value_or(last);
    }
    // 0 counts as no value: with 12 at the month's end, a row holding 7 keeps 7 and a row holding
    // 0 gets 12.
    return own != 0 ? own : last;
}

}

// The pointer refers to an element of the account's list and is valid only until that list
// changes; null when there are no assignments.
const TAssignment* assignmentInEffect(const TPersonalAccountContext& account)
{
    const int index = MonthEndIndex(account);
    return index >= 0 ? &account.assignments[static_cast<std::size_t>(index)] : nullptr;
}

// The index of the employee's category on the date, both ends included, or -1. Day 0 or less means
// the last day of the month, whereas assignmentOnDate takes the first. The search runs to the end,
// so of several that cover the date the last in the list wins.
int categoryOnDate(const TPersonalAccountContext& account, int day, int month, int year,
                   int employee)
{
    const TDate date(day > 0 ? day : daysInMonth(month, year), month, year);
    int found = -1;
    for (std::size_t i = 0; i < account.categories.size(); ++i) {
        const TCategoryPeriod& c = account.categories[i];
        if (c.emp_id == employee && !TDate::less(date, c.d_from) && !TDate::less(c.d_to, date))
            found = static_cast<int>(i);
    }
    return found;
}

// A row has no main pay type of its own, so 0 is passed as its value and a row that is not linked
// takes the month-end assignment's.
int rowMainPay(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::Pay_id, 0, std::nullopt);
}

// When the linked assignment is gone the row keeps its own status instead of taking the month-end
// one.
int rowStatus(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::empstat_id, row.stat, row.stat);
}

// When the linked assignment is gone the month-end assignment's regime is used, not the row's own.
int rowRegime(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::Regim_id, row.regim_id, std::nullopt);
}

int rowPaySystem(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::Syspay_id, row.syspay_id,
                std::nullopt);
}

int rowCategory(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::categ_id, row.cat, row.cat);
}

// Comes from the category periods and not from the assignments; the row's own value is returned
// only when no period covers the month's end.
int rowCategory2(const TPersonalAccountContext& account, const TCalcRow& row)
{
    const int index = categoryOnDate(account, 0, account.calcMonth, account.calcYear,
                                     account.empId);
    return index >= 0 ? account.categories[static_cast<std::size_t>(index)].categ2_id : row.cat2;
}

// The run's department stands in both when the linked assignment is gone and when there are no
// assignments at all.
int rowDept(const TPersonalAccountContext& account, const TCalcTableContext& tables,
            const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::dept_id, row.dept, tables.deptId,
                tables.deptId);
}

int rowTheme(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::theme_id, row.theme, row.theme);
}

int rowCustomer(const TPersonalAccountContext& account, const TCalcRow& row, bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::cust_id, row.cust, row.cust);
}

int rowFinSource(const TPersonalAccountContext& account, const TCalcRow& row,
                 bool fromAssignment)
{
    return Pick(account, row, fromAssignment, &TAssignment::sfinanc_id, row.sfin, row.sfin);
}

// Chooses the assignment whose account codes apply: the month-end one on request, the linked one
// for a linked row, and the month-end one for a row on the general payroll account. In the other
// cases, and when the chosen assignment does not exist, the row's own codes are returned. `acc`
// and `sub` must each have room for as many bytes as the row's accCode field.
void rowAccountCodes(const TPersonalAccountContext& account, const TCalcRow& row, char* acc,
                     char* sub, bool fromAssignment)
{
    const PayConstants& constants = Constants();
    int source = -1;
    if (fromAssignment)
        source = MonthEndIndex(account);
    else if (row.ndirM == 4)
        source = LinkedIndex(account, row);
    else if (constants.payrollAccount == row.accCode && constants.payrollSubAccount == row.subCode)
        source = MonthEndIndex(account);
    // The targets may be the row's own fields.
    char codes[2][sizeof row.accCode];
    const bool own = source < 0;
    const TAssignment* a = own ? nullptr : &account.assignments[static_cast<std::size_t>(source)];
    std::snprintf(codes[0], sizeof codes[0], "%s", own ? row.accCode : a->Bal_Account);
    std::snprintf(codes[1], sizeof codes[1], "%s", own ? row.subCode : a->Sub_Bal_Acc);
    // Both codes are complete in the local buffers before either target is written. Writing
    // directly could overwrite a row field that is still to be read, as in the call from
    // loadMonthRows.
    std::memcpy(acc, codes[0], sizeof codes[0]);
    std::memcpy(sub, codes[1], sizeof codes[1]);
}

// Changes the regime in the assignment, not in the current row, so whatever later reads that
// assignment sees the new one. It is the assignment the current row is linked to, else the
// month-end one; without assignments nothing happens.
void setRowRegime(TPersonalAccountContext& account, int regime)
{
    const TCalcRow* row = account.currentRow();
    int index = row != nullptr ? LinkedIndex(account, *row) : -1;
    if (index < 0)
        index = MonthEndIndex(account);
    if (index >= 0)
        account.assignments[static_cast<std::size_t>(index)].Regim_id = regime;
}

// Looks at all loaded assignments, including those of the person's other employee records.
bool isMainPayType(const TPersonalAccountContext& account, int pay)
{
    return std::any_of(account.assignments.begin(), account.assignments.end(),
                       [&](const TAssignment& a) { return a.Pay_id == pay; });
}

// Collects the analytic values of an employee on a date. A date before his first assignment falls
// back to that first one; an employee without any gets a default result. The account is not const
// because the looked-up account id is stored in the assignment.
TAnalytics assignmentAnalytics(TPersonalAccountContext& account, int employee, int day,
                               int month, int year)
{
    TAnalytics result;
    int index = assignmentOnDate(account, day, month, year, employee);
    if (index < 0)
        index = assignmentOnDate(account, 1, month, year, employee);
    if (index < 0) {
        const auto first = std::find_if(account.assignments.begin(), account.assignments.end(),
                                        [&](const TAssignment& a) { return a.emp_id == employee; });
        if (first == account.assignments.end())
            return result;
        index = static_cast<int>(first - account.assignments.begin());
    }
    TAssignment& a = account.assignments[static_cast<std::size_t>(index)];
    // The id is looked up from the two codes once and kept, so later calls for the same assignment
    // skip the lookup when one was found.
    if (a.acc_id == 0)
        a.acc_id = chartAccountId(a.Bal_Account, a.Sub_Bal_Acc);
    result.dept = a.dept_id;
    result.acc = a.acc_id;
    result.theme = a.theme_id;
    result.sfin = a.sfinanc_id;
    result.cust = a.cust_id;
    result.categ = a.categ_id;
    result.status = a.empstat_id;
    // The 1st of the month is tried second, so a category that ended on 10.03 is still found for
    // 20.03 when no other covers that day.
    int category = categoryOnDate(account, day, month, year, employee);
    if (category < 0)
        category = categoryOnDate(account, 1, month, year, employee);
    result.categ2 = category >= 0 ? account.categories[static_cast<std::size_t>(category)].categ2_id
                                  : 0;
    return result;
}

// Lists pairs of employee and firm for those who work in `firm` on the date, with the firms of
// their earlier assignments too. Someone in firm 1 from 2020 and in firm 2 from 2024 gives, for
// firm 2 in 2024, both (id, 1) and (id, 2). Assignments that begin after the date add nothing.
std::vector<std::pair<int, int>> reorganisedEmployees(const TPersonalAccountContext& account,
                                                      int firm, int day, int month, int year,
                                                      std::size_t capacity)
{
    const int d = day > 0 ? day : daysInMonth(month, year);
    const TDate date(d, month, year);
    std::vector<std::pair<int, int>> pairs;
    for (const TAssignment& a : account.assignments) {
        const std::pair<int, int> pair{a.emp_id, a.firm_id};
        if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end())
            continue;
        const int inForce = assignmentOnDate(account, d, month, year, a.emp_id);
        if (inForce < 0
            || account.assignments[static_cast<std::size_t>(inForce)].firm_id != firm
            || TDate::less(date, a.d_from))
            continue;
        // One place of the capacity stays free, so a capacity of 10 gives at most 9 pairs. The
        // next one raises a runtime error if a machine is attached; in either case the pairs found
        // so far are returned.
        if (pairs.size() + 1 >= capacity) {
            if (account.vm != nullptr)
                account.vm->zRuntimeErrorF("Слишком много реорганизованных работников для "
                                           "организации id = %d\nна дату %02d.%02d.%d",
                                           firm, d, month, year);
            break;
        }
        pairs.push_back(pair);
    }
    return pairs;
}

// Finds the employee's assignment that best fits the id, date and analytic values, and returns it
// as a number key, or 0 when there is none. A direct hit by id or by date comes first; after that
// the assignments are walked from the 1st of the month in search of matching analytics.
int assignmentKeyFor(const TPersonalAccountContext& account, int employee, int id, int day,
                     int month, int year, int dept, int acc, int theme, int categ, int status,
                     int sfin)
{
    const TDate date(day > 0 ? day : daysInMonth(month, year), month, year);
    // The key joins the index counted from 1 with the start date: the first assignment, from
    // 15.03.2024, gives 1000000 + 24 * 10000 + 3 * 100 + 15 = 1240315. Counting from 1 keeps every
    // key apart from the 0 for not found. The year's part fits its two digits for 1901 to 2099.
    const auto keyOf = [&](std::size_t i) {
        const TDate& from = account.assignments[i].d_from;
        return static_cast<int>(i + 1) * 1000000 + std::abs(from.year - 2000) * 10000
               + from.month * 100 + from.day;
    };
    for (std::size_t i = 0; i < account.assignments.size(); ++i) {
        const TAssignment& a = account.assignments[i];
        if (a.emp_id != employee)
            continue;
        // In this pass the end day is not included, and without a day only the id can match.
        if ((id != 0 && a.id == id)
            || (day > 0 && !TDate::less(date, a.d_from) && TDate::less(date, a.d_to)))
            return keyOf(i);
    }
    // The date the walk has reached. It begins on the 1st and moves with each assignment that
    // covers it.
    TDate running(1, month, year);
    int candidate = -1;
    for (std::size_t i = 0; i < account.assignments.size(); ++i) {
        const TAssignment& a = account.assignments[i];
        if (a.emp_id != employee)
            continue;
        const bool covers = !TDate::less(running, a.d_from) && !TDate::less(a.d_to, running);
        if (covers) {
            // Moves on to the end of this assignment, but not past the wanted date.
            running = TDate::less(a.d_to, date) ? a.d_to : date;
            // The first covering assignment is the candidate; one in the wanted department
            // replaces it if the candidate's department is another. It is used only if no
            // assignment matches in all analytic values.
            if (candidate < 0
                || (a.dept_id == dept
                    && account.assignments[static_cast<std::size_t>(candidate)].dept_id != dept))
                candidate = static_cast<int>(i);
            const bool coversDate
                = day <= 0 || (!TDate::less(date, a.d_from) && !TDate::less(a.d_to, date));
            if (a.dept_id == dept && a.acc_id == acc && a.theme_id == theme && a.categ_id == categ
                && a.empstat_id == status && a.sfinanc_id == sfin && coversDate)
                return keyOf(i);
        } else if (TDate::less(running, a.d_from)) {
            // An assignment that begins after the date reached becomes the candidate, whatever was
            // chosen before.
            candidate = static_cast<int>(i);
        }
    }
    return candidate < 0 ? 0 : keyOf(static_cast<std::size_t>(candidate));
}

// Loads one employee into the shared account: resets what the previous one left, sets the month,
// then reads the assignments and after them the month rows, which depend on them. At the end the
// run's start and end pay types are added. Returns false, after a message, when he has no usable
// assignment in the run's firm; with `empty` he gets one blank row instead of his month rows.
bool loadEmployee(int employee, int card, const char* number, const char* name, bool empty)
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    zTrace("Загрузка данных для   %s: %s [emp_id = %d  card_id = %d  dept_id = %d]", number,
           name, employee, card, tables.deptId);
    // The loads below find the employee and the person through these two fields, so they are set
    // before anything is read.
    account.empId = employee;
    account.cardId = card;
    account.accountsLoaded = false;
    std::snprintf(account.tabN, sizeof account.tabN, "%s", number);
    std::snprintf(account.fullName, sizeof account.fullName, "%s", name);
    account.hireDate = TDate();
    account.dismissalDate = TDate();
    account.advance = 0;
    account.rows.clear();
    account.recalcRows.clear();
    account.baseRows.clear();
    account.current = 0;
    account.lastNum = 0;
    FillMonthTexts(account, tables);
    // Without a day set for the run the period reaches to the end of the month, so no assignment
    // of the calculation month is too late by its day.
    const int periodDay = tables.day != 0 ? tables.day : daysInMonth(tables.month, tables.year);
    const AssignmentsRead read = LoadAssignments(account, tables, periodDay);
    if ((ZLibrary::Instance().z_debug & 0x0e) != 0)
        for (std::size_t i = 0; i < account.assignments.size(); ++i) {
            const TAssignment& a = account.assignments[i];
            zTrace("%02d.%02d.%04d %9d %8d %8d %8d %2d %11.10g %11.10g %d (%d)", a.d_from.day,
                   a.d_from.month, a.d_from.year, a.emp_id, a.firm_id, a.dept_id, a.dept2,
                   a.empstat_id, a.wage_n, a.wage, a.id, static_cast<int>(i));
        }
    if (account.assignments.empty()) {
        zInfo(false, 0,
              "Неверные данные для работника\n%s- %s\n(card_id = %d emp_id = %d hw_n = %d  f = "
              "%d  ct->firm = %d)",
              number, name, card, employee, read.count, read.firm, tables.firmId);
        // The categories were filled even though the assignments were refused, and are cleared so
        // that nothing of this person remains.
        account.categories.clear();
        return false;
    }
    // The blank row carries the run's month and department, so the steps below have a row to work
    // from.
    if (empty) {
        TCalcRow row;
        row.y = tables.year;
        row.m = tables.month;
        row.dept = tables.deptId;
        account.rows.push_back(row);
    } else {
        loadMonthRows(account, tables, false);
    }
    // `current` is set to the first row before the start pay type is added and to the last row
    // before the end one, then back to the first for the calculation.
    account.current = 0;
    addPayType(tables.month, tables.year, tables.empStartPay, 0, 0, 0, 0, 0);
    account.current = static_cast<int>(account.rows.size()) - 1;
    addPayType(tables.month, tables.year, tables.empEndPay1, 0, 0, 0, 0, 0);
    account.current = 0;
    return true;
}

namespace {

// Writes the ten numbers that describe one assignment; `entry` must have room for them. With
// `withRates` the full wage replaces the wage per post, places 4 and 5 are 0, and places 7 and 8
// hold the firm and the assignment's id instead of k1 and k2.
void FillEntry(double* entry, const TAssignment& a, bool withRates, int day)
{
    entry[0] = day;
    entry[1] = withRates ? a.wage : a.wage_n;
    entry[2] = a.Syspay_id;
    entry[3] = a.Regim_id;
    entry[4] = withRates ? 0 : a.Pay_id;
    entry[5] = withRates ? 0 : a.empstat_id;
    entry[6] = a.categ_id;
    entry[7] = withRates ? a.firm_id : a.k1;
    entry[8] = withRates ? a.id : a.k2;
    entry[9] = a.number_w;
}

}

// Fills `out` with ten numbers for the state on the 1st and ten for each assignment that starts
// later in the month, and returns the number of entries. The signs are switches: a negative month
// suppresses the error when nothing is found, a negative year ignores the current row's link. With
// a link only the linked assignment is taken.
int monthAssignments(Z2VM& machine, TPersonalAccountContext& account, bool withRates,
                     int month, int year, std::size_t capacity, std::vector<double>& out)
{
    const bool quiet = month < 0;
    const bool keepLink = year >= 0;
    // The signs have been read into the flags above; from here on the plain month and year are
    // needed.
    month = std::abs(month);
    year = std::abs(year);
    const char* monthName = nominativeMonthName(month);
    const TCalcRow* row = account.currentRow();
    const int link = keepLink && row != nullptr && row->ndirM == 4 ? row->idMain : 0;
    const TDate first(1, month, year);
    const TDate last(daysInMonth(month, year), month, year);

    out.assign(10, 0.0);
    // A template for the first entry: the employee's last assignment begun by the 1st, else his
    // first one.
    const TAssignment* start = nullptr;
    for (const TAssignment& a : account.assignments)
        if (a.emp_id == account.empId && !TDate::less(first, a.d_from))
            start = &a;
    if (start == nullptr)
        for (const TAssignment& a : account.assignments)
            if (a.emp_id == account.empId) {
                start = &a;
                break;
            }
    if (start != nullptr) {
        FillEntry(out.data(), *start, withRates, 1);
        // The wage stays 0 until the loop finds an assignment that really applies on the 1st and
        // overwrites the entry, so days before a start in mid-month carry no pay.
        out[1] = 0;
        if (withRates)
            out[8] = out[9] = 0;
    }

    int count = 0;
    for (const TAssignment& a : account.assignments) {
        if (a.emp_id != account.empId || (link != 0 && a.id != link))
            continue;
        // Later assignments of the employee start later still, so the walk can end here.
        if (TDate::less(last, a.d_from))
            break;
        // Each assignment begun by the 1st overwrites the first entry, so the last of them
        // remains, as the one in force when the month starts.
        if (!TDate::less(first, a.d_from)) {
            FillEntry(out.data(), a, withRates, 1);
            count = 1;
            continue;
        }
        // Keeps the zero-wage entry for the days before the first start. Someone hired on 12.03
        // gets two entries, day 1 with wage 0 and day 12 with his wage. A linked assignment has no
        // such entry before it and goes into the first place itself.
        if (count == 0 && link == 0)
            count = 1;
        // The capacity counts numbers, not entries: with count 1 the next entry needs 20. When it
        // does not fit an error is raised and the entries stored so far are returned.
        if (capacity < static_cast<std::size_t>(count) * 10 + 10) {
            machine.zRuntimeErrorF("%s- %s\nСлишком много назначений у работника в месяце <%s "
                                   "%dг.>\nУвеличьте размерность массива для перемещений",
                                   account.tabN, account.fullName, monthName, year);
            break;
        }
        out.resize(static_cast<std::size_t>(count) * 10 + 10, 0.0);
        FillEntry(out.data() + static_cast<std::size_t>(count) * 10, a, withRates, a.d_from.day);
        ++count;
    }
    // Nothing was found: he has no assignments, they begin after the month, or the linked one is
    // missing. The message mentions the link only if he does have assignments.
    if (count == 0 && !quiet) {
        bool any = false;
        for (const TAssignment& a : account.assignments)
            any = any || a.emp_id == account.empId;
        machine.zRuntimeErrorF("%s- %s\nнет назначений у работника на %s %d%s", account.tabN,
                               account.fullName, monthName, year,
                               link != 0 && any ? "\nИсчезло привязанное назначение или месяц не "
                                                  "соответствует назначению"
                                                : "");
    }
    return count;
}

int monthRanks(std::vector<double>& out)
{
    out.assign({1, 0, 0});
    return 0;
}

}
