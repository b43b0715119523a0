// The recalculation of past months and the time compensation inside a recalculated month.
#include "Recalculation.h"

#include "EmployeeData.h"
#include "Evaluation.h"
#include "Messages.h"
#include "PayTypes.h"
#include "PayrollRun.h"
#include "ReferenceData.h"
#include "SupportServices.h"
#include "TDate.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <odbc/CDatabase.h>
#include <tallyman/Z2VM.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace zpay {
namespace {

// The format attribute makes the compiler check the arguments against the format, as it does for
// printf. The text is built in a 1024-byte buffer and vsnprintf cuts whatever is longer, so a long
// trace line loses its tail but cannot overrun.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The limit itself is not tiny, because the comparison is strict. Sums and percents are mostly
// tested against 0.0099, so that a difference of a whole hundredth still counts.
bool Tiny(double value, double limit)
{
    return std::fabs(value) < limit;
}

// December leaves the remainder 0 and has to be turned back into 12. For 12.2023 the index is 2023
// x 12 + 12 = 24288, and 24288 % 12 = 0 gives month 12.
int MonthOfIndex(int index)
{
    const int month = index % 12;
    return month == 0 ? 12 : month;
}
// The counterpart of MonthOfIndex: a December index divides into the next year, so one is taken
// off. 24288 / 12 = 2024 gives 2023, while 24289 gives month 1 of 2024.
int YearOfIndex(int index)
{
    return index % 12 == 0 ? index / 12 - 1 : index / 12;
}

std::string MonthLabel(int index)
{
    return Format("%02d.%d", MonthOfIndex(index), YearOfIndex(index));
}

// With no shared connection the answer is false, and ClosedMonth then takes the statement of the
// other dialect.
bool IsPostgreSql()
{
    const CDatabase* db = SharedConnection();
    return db != nullptr && db->Dialect() == odbc::ServerDialect::PostgreSql;
}

// The switches of the "_ВО_перерасчет" row of the employee's table.
struct Switches
{
    bool anyRecord = false;         // time-sheet rows match without their record ids
    bool assignmentCheck = false;   // the compensation's check of the month's assignments
};
// The switches are decimal digits of k2 in the first row with this pay type, and the digit 8 turns
// one on. 8 sets anyRecord, 80 sets assignmentCheck, 88 sets both. Slot 0 means that the pay type
// is unknown, which leaves both off. It has to run while account.rows still holds the rows of the
// run, before a past month replaces them.
Switches ReadSwitches(const TCalcTableContext& tables, const TPersonalAccountContext& account)
{
    Switches switches;
    const int slot = findPayTypeByName(tables, "_ВО_перерасчет");
    if (slot == 0)
        return switches;
    const int pay = tables.payTypes[static_cast<std::size_t>(slot)].id;
    for (const TCalcRow& row : account.rows)
        if (row.cpay == pay) {
            const int k2 = static_cast<int>(row.k2);
            switches.anyRecord = k2 % 10 == 8;
            switches.assignmentCheck = (k2 / 10) % 10 == 8;
            break;
        }
    return switches;
}

// The table id is looked up once and kept in the context: 0 means not asked yet, and -1 means that
// the query gave no row, so a missing table does not cost a query for each row tested.
int NoRecalcTable(TCalcTableContext& tables)
{
    if (tables.noRecalcTable == 0) {
        TQuery& q = zsql::SupportQuery("select id from sl_Pay_tbl where sname = '_тВх_нет_перер'", 1);
        tables.noRecalcTable = q.ExecSQL() == 0 ? q.Aslong(1) : -1;
        zsql::FreeSupportQuery();
    }
    return tables.noRecalcTable;
}

// The test table > 0 covers the -1 of a missing table, in which case no pay type is excluded.
bool NeverRecalculated(TCalcTableContext& tables, int pay, int month)
{
    const int table = NoRecalcTable(tables);
    return table > 0 && isPayInTable(tables, pay, table, month) != 0;
}

// The range is half open: the rows of month `to` stay. RecalculateMonth passes monthIndex and
// monthIndex + 1 to drop exactly one month.
void DropRecalcRows(TPersonalAccountContext& account, int from, int to)
{
    std::erase_if(account.recalcRows,
                  [&](const TCalcRow& row) { return row.cmr >= from && row.cmr < to; });
}

// The saved time changes of a month, taken back into the list.
void RerunTimeFromLic(TPersonalAccountContext& account, const TCalcTableContext& tables,
                      int monthIndex, std::vector<TRerun>& list)
{
    const int month = MonthOfIndex(monthIndex);
    const int year = YearOfIndex(monthIndex);
    calcTrace(Format(".. reRunTimeFromLic(m=%02d, y=%d, r_n = %d, r_d = %d)", month, year,
                     static_cast<int>(list.size()), static_cast<int>(list.capacity())));
    std::int32_t emp = account.empId, firm = tables.firmId, cm = monthIndex,
                 cm0 = account.runMonthIndex;
    // These are rows that earlier runs saved for this recalculated month: the month saved as cmr
    // and worked in the same month, with a calculation month before the run's. What the present
    // run may have saved is thereby left out.
    TQuery q("select Days,Hours,N_dirM,Id_Main,cmonth,pay_id from sl_Lic where emp_id = :emp and "
             "firm_id = :firm and cmr = :cm and pay_id in (select pay_id from hr_syspay) and "
             "mmonth = :cm and cmonth < :cm0 order by cmonth, id",
             20, zsql::SmallResult);
    q.bindParamByName(":emp", 4, 4, &emp);
    q.bindParamByName(":firm", 4, 4, &firm);
    q.bindParamByName(":cm", 4, 4, &cm);
    q.bindParamByName(":cm0", 4, 4, &cm0);
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        // The cast keeps the low byte, so a column that comes back as -22 is also recognised as
        // 234.
        const int kind = static_cast<std::uint8_t>(q.Aslong(3));
        // Id_Main of such a row holds the day range as from x 100 + to: 1015 means the 10th to the
        // 15th. A row without a range cannot be placed in the month and is passed over.
        const int range = q.Aslong(4);
        if (kind != 234 || range == 0)
            continue;
        TRerun entry;
        entry.month = month;
        entry.year = year;
        entry.monthIndex = monthIndex;
        entry.requestMonth = q.Aslong(5);
        entry.fromDay = range / 100;
        entry.toDay = range % 100;
        // The sign is turned because compensateTime subtracts an entry from the month's rows. A
        // saved change of -2 days becomes an entry of 2, and those 2 days are taken off the
        // freshly loaded time again.
        entry.days = -q.Asdouble(1);
        entry.hours = -q.Asdouble(2);
        calcTrace(Format(".. reRunTimeFromLic.AddRerun(%s, pay=%3d, days=%3.0f, hours=%7.2f, "
                         "from=%2d, to=%2d) r_n = %d, r_d = %d",
                         MonthLabel(entry.requestMonth).c_str(), q.Aslong(6), q.Asdouble(1),
                         q.Asdouble(2), entry.fromDay, entry.toDay, static_cast<int>(list.size()),
                         static_cast<int>(list.capacity())));
        addRerun(list, entry);
    }
    // addRerun compares a new entry with one neighbour, normally the one before it, so an entry
    // put in just ahead of the last one was not compared with the last. Taking the last out and
    // adding it again lets the two merge when their period is the same. The copy is made before
    // pop_back, which would leave a reference dangling.
    if (list.size() > 1) {
        const TRerun last = list.back();
        list.pop_back();
        addRerun(list, last);
    }
}

// A failed query counts as a month that is not closed. The last argument differs because
// PostgreSQL does not accept the word default as a function argument.
bool ClosedMonth(const TPersonalAccountContext& account, const TCalcTableContext& tables,
                 int monthIndex)
{
    std::int32_t cm = monthIndex, firm = tables.firmId, emp = account.empId;
    TQuery q(IsPostgreSql() ? "select dbo.cm_closed(:cm, :firm,'E', :emp, curstation, NULL)"
                            : "select dbo.cm_closed(:cm, :firm,'E', :emp, curstation, default)",
             1, 0);
    q.bindParamByName(":cm", 4, 4, &cm);
    q.bindParamByName(":firm", 4, 4, &firm);
    q.bindParamByName(":emp", 4, 4, &emp);
    return q.ExecSQL() == 0 && q.Aslong(1) != 0;
}

// The month's rows from its time sheet (the closed months' one when it is closed) and the
// standing payments, each with the month as its recalculated month, without the pay types
// that are never recalculated; the start and end rows around them.
void LoadPastMonthRows(TPersonalAccountContext& account, TCalcTableContext& tables,
                       int monthIndex)
{
    const int month = MonthOfIndex(monthIndex);
    const int year = YearOfIndex(monthIndex);
    // The texts are in the form 2023-05-01 and 2023-05-31. They and the calculation month fields
    // are set before loadMonthRows is called, so that the context already describes the past month
    // while its rows are being loaded.
    std::snprintf(account.monthStartText, sizeof account.monthStartText, "%4d-%02d-%02d", year,
                  month, 1);
    std::snprintf(account.monthEndText, sizeof account.monthEndText, "%4d-%02d-%02d", year,
                  month, daysInMonth(month, year));
    account.calcYear = year;
    account.calcMonth = month;
    account.calcMonthIndex = monthIndex;
    loadMonthRows(account, tables, ClosedMonth(account, tables, monthIndex));
    // The excluded pay types go before the rows are numbered, so that num runs from 0 without gaps
    // and lastNum is the highest number in use. New rows take ++lastNum and would otherwise clash.
    std::erase_if(account.rows, [&](const TCalcRow& row) {
        return NeverRecalculated(tables, row.cpay, monthIndex);
    });
    for (std::size_t i = 0; i < account.rows.size(); ++i) {
        account.rows[i].cmr = monthIndex;
        account.rows[i].num = static_cast<int>(i);
    }
    account.lastNum = account.rows.empty() ? 0 : static_cast<int>(account.rows.size()) - 1;
    account.current = 0;
    // An empty month gets no start and end rows. RecalculateMonth recognises a month with nothing
    // to compute by its empty row list, and two service rows would hide that.
    if (account.rows.empty())
        return;
    // The current row is the first one while the start row is added and the last one while the end
    // row is added, and it goes back to 0 before the month is computed.
    addPayType(month, year, tables.empStartPay, 0, 0, 0, 0, 0);
    account.current = static_cast<int>(account.rows.size()) - 1;
    addPayType(month, year, tables.empEndPay1, 0, 0, 0, 0, 0);
    account.current = 0;
}

// The state a recalculation changes, put back on every way out; the child machine the
// recalculated months' programs run in goes with it.
class RecalcScope
{
public:
    // The old values are copied in the initialiser list, before the body changes the stack base
    // and the machine. The rows are copied whole, since each month replaces account.rows.
    // recalcRows, reruns and earliestRerun are not kept here on purpose of the scope: they carry
    // the outcome out of the recalculation.
    RecalcScope(TCalcTableContext& tables, TPersonalAccountContext& account)
        : m_tables(tables), m_account(account), m_year(tables.year), m_month(tables.month),
          m_day(tables.day), m_dept(tables.deptId), m_rows(account.rows),
          m_current(account.current), m_phase(account.phase), m_lastNum(account.lastNum),
          m_stackBase(Stack().base), m_calcYear(account.calcYear),
          m_calcMonth(account.calcMonth), m_calcMonthIndex(account.calcMonthIndex),
          m_machine(account.vm)
    {
        std::memcpy(m_start, account.monthStartText, sizeof m_start);
        std::memcpy(m_end, account.monthEndText, sizeof m_end);
        // Raising the base to the present depth keeps the entries of the calling program below the
        // base while the programs of the past months run. The destructor lowers it again.
        Stack().base = Stack().depth;
        // The child is made with the present machine as its argument and takes its place in
        // account.vm afterwards; the other order would hand the child to itself.
        m_child = std::make_unique<Z2VM>(0, nullptr, 0, account.vm, &ZLibrary::Instance());
        account.vm = m_child.get();
    }
    ~RecalcScope()
    {
        // The account gets its own machine back before the child is destroyed, so that account.vm
        // at no time points to a deleted machine.
        m_account.vm = m_machine;
        m_child.reset();
        m_tables.year = m_year;
        m_tables.month = m_month;
        m_tables.day = m_day;
        m_tables.deptId = m_dept;
        // The saved rows can be moved because the scope ends here. Pointers and references into
        // the rows of the recalculated month are invalid from this point.
        m_account.rows = std::move(m_rows);
        m_account.current = m_current;
        m_account.phase = m_phase;
        m_account.lastNum = m_lastNum;
        Stack().base = m_stackBase;
        m_account.calcYear = m_calcYear;
        m_account.calcMonth = m_calcMonth;
        m_account.calcMonthIndex = m_calcMonthIndex;
        std::memcpy(m_account.monthStartText, m_start, sizeof m_start);
        std::memcpy(m_account.monthEndText, m_end, sizeof m_end);
    }
    // A copy would restore the same state a second time, perhaps after it had moved on.
    RecalcScope(const RecalcScope&) = delete;
    RecalcScope& operator=(const RecalcScope&) = delete;

private:
    TCalcTableContext& m_tables;
    TPersonalAccountContext& m_account;
    int m_year, m_month, m_day, m_dept;
    std::vector<TCalcRow> m_rows;
    int m_current, m_phase, m_lastNum, m_stackBase;
    int m_calcYear, m_calcMonth, m_calcMonthIndex;
    // The sizes are taken from the context's own fields, so the memcpy calls fit both sides if
    // those fields are ever resized.
    char m_start[sizeof TPersonalAccountContext::monthStartText];
    char m_end[sizeof TPersonalAccountContext::monthEndText];
    Z2VM* m_machine;
    std::unique_ptr<Z2VM> m_child;
};

// A saved row of the month (or of an earlier recalculation of it) as the recomputed rows
// are matched against it.
struct SavedRow
{
    // The key serves for matching and stays as it was read. The amounts are kept beside it because
    // CompareWithSaved reduces them step by step, and what is left of them at the end becomes the
    // reversal.
    TCalcRow key;
    double days = 0, hours = 0, sum = 0;
};

SavedRow ReadSaved(TQuery& q)
{
    SavedRow saved;
    TCalcRow& r = saved.key;
    // The columns are read by position, so this order must follow both halves of the union in
    // CompareWithSaved. Column 1 is cmr in the first half and the saving month in the second;
    // column 17 is a constant and is not read.
    r.cmr = q.Aslong(1);
    r.cpay = q.Aslong(2);
    r.m = q.Aslong(3);
    r.y = q.Aslong(4);
    saved.days = q.Asdouble(5);
    saved.hours = q.Asdouble(6);
    r.prc = q.Asdouble(7);
    saved.sum = q.Asdouble(8);
    const int kind = q.Aslong(9);
    const int main = q.Aslong(10);
    r.dept = q.Aslong(11);
    r.theme = q.Aslong(12);
    r.cust = q.Aslong(13);
    r.cat = q.Aslong(14);
    r.stat = q.Aslong(15);
    r.cat2 = q.Aslong(16);
    q.Asstring(18, r.accCode, 33);
    q.Asstring(19, r.subCode, 33);
    const int tabel = q.Aslong(20);
    r.sfin = q.Aslong(21);
    r.n1 = q.Aslong(22);
    r.n2 = q.Aslong(23);
    r.trans_id = q.Aslong(24);
    r.dept2_id = q.Aslong(25);
    // The link as the recomputed rows carry it.
    r.ndir = static_cast<std::int16_t>(kind);
    r.rId = main;
    r.tabel_id = tabel;
    // Kind 234 holds a day range in Id_Main and not a record id, so the link is made from the
    // time-sheet id, with 1 standing in for 0. Saved tabel 0 gives rId 1 and leaves tabel_id 0.
    if (kind == 234) {
        r.ndir = 0;
        r.rId = std::max(tabel, 1);
    } else if (main == 0) {
        r.ndir = 0;
        r.rId = tabel;
    } else if (kind == 0) {
        // A row with no separate time-sheet record uses the main id for both links. With main 700
        // and tabel 12 the row is tied to 12 and keeps 700 as idMain.
        if (tabel == 0 || tabel == main)
            r.rId = r.tabel_id = main;
        else {
            r.idMain = main;
            r.rId = tabel;
        }
    } else if (kind == 33) {
        // Kind 33 keeps ndir and rId as set above. It lies inside the range 4 to 49 of the next
        // branch, so it must be tested first.
        r.ndirM = 0;
        r.idMain = 0;
    } else if (kind >= 4 && kind <= 49) {
        // The document moves to ndirM and idMain, and the time-sheet record becomes the direct
        // link. Kind 5 with main 700 and tabel 12 gives ndirM 5, idMain 700, ndir 0 and rId 12.
        r.ndirM = static_cast<std::int16_t>(kind);
        r.idMain = main;
        r.ndir = 0;
        r.rId = tabel;
    } else if (kind >= 1 && kind <= 3 && tabel != 0) {
        // Here the document stands in both places: ndir and rId still hold the kind and the main
        // id, and ndirM and idMain repeat them. Without a time-sheet id the latter two stay unset.
        r.ndirM = static_cast<std::int16_t>(kind);
        r.idMain = main;
    }
    return saved;
}

// The second department is written as the first when the row has none.
int SecondDept(const TCalcRow& row)
{
    return row.dept2_id != 0 ? row.dept2_id : row.dept;
}

// The departments are compared through SecondDept, so a row whose second department is 0 equals
// one that repeats its first department there.
bool SameAnalytics(const TCalcRow& a, const TCalcRow& b)
{
    return a.dept == b.dept && std::strcmp(a.accCode, b.accCode) == 0
           && std::strcmp(a.subCode, b.subCode) == 0 && SecondDept(a) == SecondDept(b)
           && a.theme == b.theme && a.cust == b.cust && a.cat == b.cat && a.cat2 == b.cat2
           && a.stat == b.stat && a.sfin == b.sfin && a.n1 == b.n1 && a.n2 == b.n2;
}

bool MatchesSaved(const TCalcRow& row, const TCalcRow& s)
{
    // The values 4 and 0 of ndirM are interchangeable, and idMain is then not compared. In the
    // other cases both fields must agree.
    const bool links = (row.ndirM == s.ndirM && row.idMain == s.idMain)
                       || (row.ndirM == 4 && s.ndirM == 0) || (row.ndirM == 0 && s.ndirM == 4);
    // A consumed row has a negative month and fails the first test, so it cannot be used against a
    // second saved row. A saved row without trans_id fits a row with any trans_id, but not the
    // other way round.
    return row.m > 0 && row.m == s.m && row.cpay == s.cpay && row.y == s.y && row.ndir == s.ndir
           && row.rId == s.rId && links && row.tabel_id == s.tabel_id && Tiny(row.prc - s.prc, 0.0099)
           && SameAnalytics(row, s) && (s.trans_id == 0 || row.trans_id == s.trans_id);
}

// The month is negated rather than the row erased, so the indexes stay valid during the comparison
// and AssignDepartments can bring the row back with its month intact. The test keeps a second call
// from turning it positive again.
void Consume(TCalcRow& row)
{
    if (row.m > 0)
        row.m = -row.m;
}

// Residues of floating-point subtraction are set to an exact 0, which is what lets
// CompareWithSaved test the results with == 0. Days and hours have the finer limit.
void ZeroTiny(double& s, double& d, double& h)
{
    if (Tiny(s, 0.0099))
        s = 0;
    if (Tiny(d, 0.0009))
        d = 0;
    if (Tiny(h, 0.0009))
        h = 0;
}

// Takes the saved rows of the month off the recomputed ones; what the recomputed rows do
// not cover is reversed in a row of its own.
void CompareWithSaved(TPersonalAccountContext& account, TCalcTableContext& tables, int monthIndex)
{
    std::int32_t emp = account.empId, firm = tables.firmId, cm = monthIndex,
                 cm0 = account.runMonthIndex;
    // The first half reads the rows the month was originally paid with (cmr = 0), the second what
    // later runs before this one added for it. The order by t11 settles the original rows first.
    // Together they are what has already been accounted for the month, and the comparison leaves
    // the difference from it.
    TQuery q("select cmr,Pay_id,tMonth,tYear,Days,Hours,Prc,Summa,N_dirM,Id_Main,dept_id,"
             "theme_id,cust_id,Categ_id,Status_id,Categ2_id,0 acc_id,Acc,Sub,tabel_id,sfinanc_id, "
             "n1, n2, trans_id, dept2_id, 1 t11, '.' tname, id from sl_Lic where emp_id = :emp "
             "and firm_id = :firm and cmonth = :cm and cmr = 0 union all select cmonth,Pay_id,"
             "tMonth,tYear,Days,Hours,Prc,Summa,N_dirM,Id_Main,dept_id,theme_id,cust_id,Categ_id,"
             "Status_id,Categ2_id,0 acc_id,Acc,Sub,tabel_id,sfinanc_id, n1, n2, trans_id, "
             "dept2_id, 2 t11, '.' tname, id from sl_Lic where emp_id = :emp and firm_id = "
             ":firm and cmr = :cm and cmonth >= :cm and cmonth < :cm0 order by t11, tname, id",
             20, zsql::SmallResult);
    q.bindParamByName(":emp", 4, 4, &emp);
    q.bindParamByName(":firm", 4, 4, &firm);
    q.bindParamByName(":cm", 4, 4, &cm);
    q.bindParamByName(":cm0", 4, 4, &cm0);
    std::vector<SavedRow> list;
    std::vector<std::string> heads;
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        list.push_back(ReadSaved(q));
        heads.push_back(q.Aslong(26) == 1
                            ? std::string(".. комп. Lic")
                            : ".. предыдущий перерасчет(" + MonthLabel(q.Aslong(1)) + ")");
    }
    // Each saved row is set against the recomputed rows until its amounts are used up. One saved
    // row may empty several recomputed rows, and one recomputed row may absorb several saved ones.
    for (std::size_t k = 0; k < list.size(); ++k) {
        SavedRow& saved = list[k];
        const TCalcRow& s = saved.key;
        const std::string head
            = heads[k]
              + Format(" pay %3d m %2d ndir %3d rId %8d tabel %8d d %3.0f h %6.2f s %f", s.cpay,
                       s.m, s.ndir, s.rId, s.tabel_id, saved.days, saved.hours, saved.sum);
        bool done = false;
        for (std::size_t i = 0; i < account.rows.size() && !done; ++i) {
            TCalcRow& row = account.rows[i];
            if (!MatchesSaved(row, s))
                continue;
            // The recomputed row covers the saved sum and keeps the difference: 1000 recomputed
            // against 800 saved leaves 200 to be paid. A row whose own sum is tiny goes to the
            // other branch, where days and hours alone decide whether the saved row is used up.
            if (saved.sum <= row.s && !Tiny(row.s, 0.0099)) {
                row.d -= saved.days;
                row.h -= saved.hours;
                row.s -= saved.sum;
                ZeroTiny(row.s, row.d, row.h);
                calcTrace(Format("%s %f : учли в s %f d %3.0f h %6.2f (ind = %d) X", head.c_str(),
                                 saved.sum, row.s, row.d, row.h, static_cast<int>(i)));
                if (row.s == 0 && row.d == 0 && row.h == 0)
                    Consume(row);
                done = true;
            } else {
                // The saved row is larger, so the recomputed one is used up and the search goes on
                // with the rest. With 500 recomputed and 800 saved, 300 remain; if no further row
                // matches, the reversal below is written with -300.
                saved.sum -= row.s;
                saved.days -= row.d;
                saved.hours -= row.h;
                calcTrace(Format("%s %f : вычли s %f d %3.0f h %6.2f (ind = %d)", head.c_str(),
                                 saved.sum, row.s, row.d, row.h, static_cast<int>(i)));
                row.s = row.d = row.h = 0;
                Consume(row);
                ZeroTiny(saved.sum, saved.days, saved.hours);
                done = saved.sum == 0 && saved.days == 0 && saved.hours == 0;
            }
        }
        // Pay types that are not recalculated were removed from the loaded month, so finding no
        // match for them is expected and must not reverse them. An empty list gives no row to copy
        // the reversal from.
        if (done || NeverRecalculated(tables, s.cpay, monthIndex) || account.rows.empty())
            continue;
        calcTrace(Format("%s %f : НЕ НАЙДЕНО", head.c_str(), saved.sum));
        // The first row serves as the pattern for the fields not set below. The link, the
        // departments and the analytics come from the saved row, so that the reversal lands where
        // the original amount was booked.
        TCalcRow reversal = account.rows.front();
        reversal.cmr = monthIndex;
        reversal.y = s.y;
        reversal.m = s.m;
        reversal.cpay = s.cpay;
        reversal.prc = s.prc;
        reversal.s = reversal.s0 = -saved.sum;
        reversal.d = -saved.days;
        reversal.h = -saved.hours;
        reversal.ndir = s.ndir;
        reversal.rId = s.rId;
        reversal.ndirM = s.ndirM;
        reversal.idMain = s.idMain;
        reversal.tabel_id = s.tabel_id;
        reversal.dept = s.dept;
        reversal.dept2_id = s.dept2_id;
        reversal.theme = s.theme;
        reversal.cust = s.cust;
        reversal.cat = s.cat;
        reversal.cat2 = s.cat2;
        reversal.stat = s.stat;
        reversal.sfin = s.sfin;
        reversal.n1 = s.n1;
        reversal.n2 = s.n2;
        std::memcpy(reversal.accCode, s.accCode, sizeof reversal.accCode);
        std::memcpy(reversal.subCode, s.subCode, sizeof reversal.subCode);
        reversal.acc = 0;
        // A saved row without trans_id leaves the reversal with that of the pattern row.
        if (s.trans_id != 0)
            reversal.trans_id = s.trans_id;
        reversal.df = 0;
        reversal.benefit = 1;
        reversal.generatedBy = 0;
        reversal.pay_ord = 1000;
        // The sums are final, so the row is marked as computed. df is 0 because a reversal carries
        // no period of changed time.
        reversal.computed = 1;
        const int slot = findPayType(tables, s.cpay);
        reversal.t_pay = tables.payTypes[static_cast<std::size_t>(slot)].t_pay;
        reversal.w_zero = tables.payTypes[static_cast<std::size_t>(slot)].w_zero;
        reversal.num = ++account.lastNum;
        // A later saved row with the same key can meet this reversal. After a reversal of -300, a
        // saved sum of 200 becomes 200 - (-300) = 500, the reversal is consumed, and one row of
        // -500 takes its place. `s` points into `list`, so growing account.rows does not disturb
        // it.
        account.rows.push_back(reversal);
    }
}

void AssignDepartments(TPersonalAccountContext& account, int monthDept, int runDept,
                       int runMonth, bool allToRun)
{
    // This has to follow CompareWithSaved, which matches on the department the row was saved with.
    // A consumed row with a df is made active again, because its period of changed time still has
    // to reach the recalculation rows although its amounts came to nothing.
    for (TCalcRow& row : account.rows) {
        if (row.m < 0) {
            if (row.df == 0)
                continue;
            row.m = -row.m;
        }
        // Rows of the month's own department move to the department of the run. Another department
        // is kept if loadDeptInfo finds it in the run month, and is replaced by the run's
        // department if not.
        if (allToRun || row.dept == monthDept)
            row.dept = runDept;
        else if (loadDeptInfo(row.dept, runMonth) <= 0)
            row.dept = runDept;
    }
}

// `row` is the new row and `r` the one already in the list, and the test is not symmetric. With
// anyRecord the record ids are not compared; the listed row must then be tied directly to its
// time-sheet record. The df must agree, or be present in the new row and missing in the listed
// one, a case that MergeIntoRecalcRows settles.
bool SameRecalcKey(const TCalcRow& row, const TCalcRow& r, bool anyRecord)
{
    const bool record = anyRecord ? r.ndir == 0 && r.rId == r.tabel_id : row.rId == r.rId;
    return r.cpay == row.cpay && r.m == row.m && r.y == row.y && r.ndir == row.ndir && record
           && r.ndirM == row.ndirM && r.idMain == row.idMain && Tiny(r.prc - row.prc, 0.0099)
           && r.dept == row.dept && std::strcmp(r.accCode, row.accCode) == 0
           && std::strcmp(r.subCode, row.subCode) == 0 && r.trans_id == row.trans_id
           && SecondDept(r) == SecondDept(row) && r.theme == row.theme && r.cust == row.cust
           && r.cat == row.cat && r.cat2 == row.cat2 && r.stat == row.stat && r.sfin == row.sfin
           && r.n1 == row.n1 && r.n2 == row.n2 && r.cmr == row.cmr
           && (r.df == row.df || (row.df != 0 && r.df == 0));
}

// Merges the recomputed rows of a month into the recalculation rows.
void MergeIntoRecalcRows(TPersonalAccountContext& account, bool anyRecord)
{
    for (std::size_t i = 0; i < account.rows.size(); ++i) {
        // A copy is taken because its df may be cleared below before it is stored; the month's own
        // row stays as it was.
        TCalcRow row = account.rows[i];
        if (row.m < 0)
            continue;
        if (row.cmr == 0) {
            calcTrace(Format("  .. пропустить (cmr = 0) cpay %3d m %2d d %3.0f h %6.2f s %f",
                             row.cpay, row.m, row.d, row.h, row.s));
            continue;
        }
        // A row without a sum is dropped when it has no time and no df either. One with time or a
        // df is kept if its pay type is a main one, has w_zero set, or has t_pay of 3 or more.
        if (Tiny(row.s, 0.0099)
            && ((Tiny(row.d, 0.0099) && Tiny(row.h, 0.0099) && row.df == 0)
                || (row.t_pay < 3 && row.w_zero == 0 && !isMainPayType(account, row.cpay))))
            continue;
        std::vector<TCalcRow>& recalc = account.recalcRows;
        std::string line
            = Format("  .. ind %3d в j = %d:  pay %3d m %2d d %3.0f h %6.2f ndir %3d rId %8d s %f "
                     "df %d",
                     static_cast<int>(i), static_cast<int>(recalc.size()), row.cpay, row.m, row.d,
                     row.h, row.ndir, row.rId, row.s, row.df);
        // The search stops at the first row with the same key. If that one can take neither the
        // amounts nor the df, the new row is appended without looking further.
        std::size_t j = 0;
        while (j < recalc.size() && !SameRecalcKey(row, recalc[j], anyRecord))
            ++j;
        if (j < recalc.size()) {
            TCalcRow& found = recalc[j];
            // Amounts are added when the df is the same: a reversal of -300 and a payment of 300
            // with one key meet here and leave 0, which DropSpentRecalcRows then removes.
            if (found.df == row.df && (found.tabel_id == row.tabel_id || anyRecord)) {
                found.d += row.d;
                found.h += row.h;
                found.s += row.s;
                std::string replaced;
                // The listed row takes over the record of the newer one, so that the summed row
                // refers to the record met last.
                if (anyRecord && found.tabel_id != row.tabel_id) {
                    found.tabel_id = row.tabel_id;
                    found.rId = row.rId;
                    replaced = Format(" с заменой tabel_id на %d", row.tabel_id);
                }
                calcTrace(Format("%s\n              учли в j = %d:   d %3.0f h %6.2f s %f%s",
                                 line.c_str(), static_cast<int>(j), found.d, found.h, found.s,
                                 replaced.c_str()));
                continue;
            }
            // When the listed row has the same time but no df, the df moves to it and the new row
            // is stored without one. The period of the change is thus recorded once.
            if (row.df != 0 && found.df == 0 && found.tabel_id == row.tabel_id
                && Tiny(found.d - row.d, 0.0099) && Tiny(found.h - row.h, 0.0099)) {
                found.df = row.df;
                row.df = 0;
                line += Format("\n              перенесли df в j = %d", static_cast<int>(j));
            }
        }
        calcTrace(line);
        recalc.push_back(row);
    }
}

void DropSpentRecalcRows(TPersonalAccountContext& account)
{
    // Rows that have cancelled out go, but a df keeps a row with no amounts, since it marks a
    // period whose time was changed.
    std::erase_if(account.recalcRows, [](const TCalcRow& r) {
        return r.m < 0
               || (Tiny(r.d, 0.0099) && Tiny(r.h, 0.0099) && Tiny(r.s, 0.0099) && r.df == 0);
    });
}


// Recomputes one month; false when its time changes could not be placed.
bool RecalculateMonth(TPersonalAccountContext& account, TCalcTableContext& tables, int monthIndex,
                      bool firstPass, std::vector<TRerun>& list, const Switches& switches,
                      int calcMonth, int runDept)
{
    const int month = MonthOfIndex(monthIndex);
    const int year = YearOfIndex(monthIndex);
    // The phase is set again for each month because the end row below switches it to 3. Phase 1
    // also tells a nested recalculatePastMonths that it is called from inside a recalculation.
    account.phase = 1;
    tables.year = year;
    tables.month = month;
    tables.day = 0;
    // The second pass visits the month again; without this its new rows would be added to those of
    // the first pass and the difference would count twice.
    DropRecalcRows(account, monthIndex, monthIndex + 1);
    LoadPastMonthRows(account, tables, monthIndex);
    // The month's own department: that of the assignment in force at its end.
    const int monthDept = rowDept(account, tables, TCalcRow{}, true);
    // The programs of the month's rows see the department of that time. The run's department comes
    // in `runDept`, which was read before the first month changed this field.
    tables.deptId = monthDept;
    // With no rows the comparison is skipped too, so nothing already saved for the month is
    // reversed.
    if (account.rows.empty()) {
        calcTrace(" А считать то нечего");
        return true;
    }
    calcTrace(Format("..%02d.%d  Перерасчет %02d.%d", MonthOfIndex(calcMonth),
                     YearOfIndex(calcMonth), month, year));
    // The list lives through both passes, so the saved changes are read in the first one; reading
    // them again would double their days and hours.
    if (firstPass)
        RerunTimeFromLic(account, tables, monthIndex, list);
    dumpTable();
    // The time must be corrected before computeAllRows, since the sums are to come from the
    // changed days and hours. On failure nothing is merged for the month, and the caller gives up
    // the rest of the pass.
    if (compensateTime(month, year, switches.assignmentCheck, list) != 0) {
        const std::string text = Format("неверные изменения дней или часов в %02d.%d\nПерерасчет "
                                        "игнорируется",
                                        month, year);
        calcTrace(text);
        zInfo(false, 0, "%s- %s\n%s", account.tabN, account.fullName, text.c_str());
        return false;
    }
    dumpTable();
    computeAllRows();
    // The row at the back is used a second time: its pay type becomes empEndPay2 and its computed
    // mark is cleared, so that computeRow works it out again. Phase 3 lasts for this one call, and
    // recalculatePastMonths refuses to start in it.
    if (!account.rows.empty() && tables.empEndPay2 != 0) {
        account.phase = 3;
        TCalcRow& last = account.rows.back();
        last.cpay = tables.empEndPay2;
        last.computed = 0;
        computeRow(static_cast<int>(account.rows.size()) - 1);
        account.phase = 1;
    }
    // The constant is read for the run's month, not the past one. With the value 1 every row that
    // stays active goes to the department of the run.
    std::string constant;
    hrSetupValue("ПодрПерерасчета", "0", constant, tables.firmId, 0, MonthOfIndex(calcMonth),
                 YearOfIndex(calcMonth));
    const bool allToRun = std::atoi(constant.c_str()) == 1;
    // compensateTime gives an added row ndirM 99, while ReadSaved sets no ndirM above 49. Left as
    // it is, the value would keep the row from matching what was saved for it.
    for (TCalcRow& row : account.rows)
        if ((row.ndirM == 97 || row.ndirM == 98 || row.ndirM == 99) && row.idMain == 0)
            row.ndirM = 0;
    calcTrace(".. расчетная таблица перед компенсацией");
    dumpTable();
    CompareWithSaved(account, tables, monthIndex);
    AssignDepartments(account, monthDept, runDept, calcMonth, allToRun);
    // The loop appends rows, so the count is fixed first and the new pairs are not split again.
    const std::size_t count = account.rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        TCalcRow& row = account.rows[i];
        if (row.m < 0 || row.df == 0 || !isMainPayType(account, row.cpay))
            continue;
        // The time change is written as two rows that cancel out: the first holds the change and
        // the df, the second its opposite without a df. With dChange -2 they carry -2 and 2 days,
        // so the month's total is unchanged while the changed period has a row of its own. The
        // original row gives up its df to the first.
        TCalcRow first = row;
        first.d = row.dChange;
        first.h = row.hChange;
        first.s = first.s0 = 0;
        first.num = ++account.lastNum;
        TCalcRow second = first;
        second.d = -row.dChange;
        second.h = -row.hChange;
        second.df = 0;
        second.num = ++account.lastNum;
        // This comes before the two push_back calls, which may reallocate the rows and leave `row`
        // dangling.
        row.df = 0;
        account.rows.push_back(first);
        account.rows.push_back(second);
    }
    calcTrace(".. расчетная таблица после компенсации");
    dumpTable();
    calcTrace(Format(".. вставить в pp  pp_n = %d", static_cast<int>(account.recalcRows.size())));
    MergeIntoRecalcRows(account, switches.anyRecord);
    calcTrace(Format(".. после вставки pp_n = %d", static_cast<int>(account.recalcRows.size())));
    const std::size_t before = account.recalcRows.size();
    // Besides the rows that cancelled out in this month, this clears whatever else in the list has
    // come to nothing.
    DropSpentRecalcRows(account);
    if (account.recalcRows.size() != before)
        calcTrace(Format(".. после удаления нулевых строк pp_n = %d",
                         static_cast<int>(account.recalcRows.size())));
    return true;
}

}

void addRerun(std::vector<TRerun>& list, const TRerun& entry)
{
    // Room is made ten entries at a time. The capacity appears in the trace as r_d, so the growth
    // step shows there.
    if (list.size() == list.capacity())
        list.reserve(list.size() + 10);
    // The request month comes first, so the changes of earlier runs stand before those of this
    // run, and within one run the entries go by month and period.
    const auto key = [](const TRerun& r) {
        return std::tuple(r.requestMonth, r.monthIndex, r.fromDay, r.toDay);
    };
    std::size_t at = 0;
    // The search goes past equal keys, so a new entry comes after those already there.
    while (at < list.size() && !(key(entry) < key(list[at])))
        ++at;
    // One entry is considered for merging: the one before the place of insertion, or the first
    // when the new entry would come in front of it.
    TRerun* neighbour = list.empty()           ? nullptr
                        : at == 0              ? &list.front()
                        : at == list.size()    ? &list.back()
                                               : &list[at - 1];
    // The request month is not compared, so changes asked for in different months add up if their
    // period and origin agree: 2 days and -2 days for the 10th to the 15th leave one entry with 0.
    // The merged entry keeps the request month of the older one.
    if (neighbour != nullptr && neighbour->monthIndex == entry.monthIndex
        && neighbour->fromDay == entry.fromDay && neighbour->toDay == entry.toDay
        && neighbour->requested == entry.requested) {
        neighbour->days += entry.days;
        neighbour->hours += entry.hours;
        return;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
    calcTrace(Format(".. AddRerun(m=%02d, y=%d  days=%3.0f, hours=%5.2f, from=%d, to=%d  cmp = "
                     "%d) r_n = %d, r_d = %d",
                     entry.month, entry.year, entry.days, entry.hours, entry.fromDay, entry.toDay,
                     entry.requestMonth, static_cast<int>(list.size()),
                     static_cast<int>(list.capacity())));
}

// Applies the list's changes for one month to the loaded rows: positive days and hours are taken
// off, negative ones added. Returns 0 when every entry was placed, also when there was none, and
// -1 at the first that was not. Rows changed before a failure stay changed, so the caller must not
// go on to use them.
int compensateTime(int month, int year, bool assignmentCheck, std::vector<TRerun>& list)
{
    TPersonalAccountContext& account = *Account();
    const int monthIndex = year * 12 + month;
    const int lastDay = daysInMonth(month, year);
    if (assignmentCheck) {
        std::vector<double> entries;
        // The assignments come as groups of ten values, of which the first four are compared with
        // those of the group before. With no group or a single one nothing can differ, and the
        // month counts as one assignment.
        const int count = monthAssignments(*account.vm, account, false, month, year, 310, entries);
        bool single = true;
        // Entries 0 to count - 1: one assignment in force all month when they all agree.
        for (int e = 1; e < count && single; ++e)
            for (int k = 0; k < 4; ++k)
                if (entries[static_cast<std::size_t>(e * 10 + k)]
                    != entries[static_cast<std::size_t>((e - 1) * 10 + k)])
                    single = false;
        if (single) {
            double days = 0, hours = 0;
            for (const TRerun& r : list)
                if (r.monthIndex == monthIndex && r.requested == 0) {
                    days += r.days;
                    hours += r.hours;
                }
            // Changes of earlier runs that come to nothing over the month, such as 2 days and -2
            // days, are cleared so that they are not moved between the rows one by one. Requested
            // entries are not touched.
            if (Tiny(days, 0.001) && Tiny(hours, 0.001))
                for (TRerun& r : list)
                    if (r.monthIndex == monthIndex && r.requested == 0)
                        r.days = r.hours = 0;
        }
    }
    const auto isMainRow = [&](const TCalcRow& row) {
        return row.y == year && row.m == month && isMainPayType(account, row.cpay);
    };
    bool any = false;
    for (TRerun& entry : list) {
        if (entry.monthIndex != monthIndex)
            continue;
        any = true;
        // The period is kept inside the month and is at least one day long: a request up to the
        // 31st ends on the 28th in a February of 28 days, and a period of 0 to 0 becomes the 1st.
        const int from = std::max(entry.fromDay, 1);
        const int to = std::max(std::min(entry.toDay, lastDay), from);
        calcTrace(Format("..  Перерасчет %02d.%d  %3.0f дней %5.2f часов в периоде %02d.%02d - "
                         "%02d.%02d",
                         month, year, entry.days, entry.hours, from, month, to, month));
        double days = Tiny(entry.days, 0.001) ? 0 : entry.days;
        double hours = Tiny(entry.hours, 0.001) ? 0 : entry.hours;
        if (days == 0 && hours == 0)
            continue;
        // Taking days off while adding hours, or the reverse, cannot be spread over the rows in
        // one direction, so the entry is refused.
        if ((days > 0 && hours < 0) || (days < 0 && hours > 0))
            return -1;
        // The row covering each day; -1 once the day is handled.
        int wday[32] = {};
        // Counts the days each row has won from another one. wday holds the row index plus 1,
        // which leaves 0 for a day that no main row covers.
        std::vector<int> takenOver(account.rows.size(), 0);
        bool anyMain = false;
        for (std::size_t i = 0; i < account.rows.size(); ++i) {
            const TCalcRow& row = account.rows[i];
            if (!isMainRow(row))
                continue;
            anyMain = true;
            // The days are clamped to the bounds of wday and visited from the last to the first,
            // so a row that wins a limited number of contested days wins the later ones.
            for (int d = std::min(row.d_to[0], 31); d >= std::max(row.d_from[0], 1); --d) {
                const int other = wday[d] - 1;
                if (other < 0) {
                    wday[d] = static_cast<int>(i) + 1;
                    continue;
                }
                const TCalcRow& held = account.rows[static_cast<std::size_t>(other)];
                // A contested day passes to the later row if that row has no sum while the holder
                // has one, or if it has more days than it has already won. A row of 2 days over
                // the contested 10th to 14th gets the 14th and the 13th by the second rule.
                if ((Tiny(row.s, 1e-12) && !Tiny(held.s, 1e-12)) || row.d > takenOver[i]) {
                    wday[d] = static_cast<int>(i) + 1;
                    ++takenOver[i];
                }
            }
        }
        if (!anyMain) {
            const std::string text = Format("нет начислений по основному ВО в месяце %d.%d\n"
                                            "Перерасчет игнорируется",
                                            month, year);
            calcTrace(text);
            zInfo(false, 0, "%s- %s\n%s", account.tabN, account.fullName, text.c_str());
            return -1;
        }
        std::string map = "wday: ";
        for (int d = 1; d <= 31; ++d)
            map += Format(" %d", wday[d] > 0 ? wday[d] - 1 : 0);
        calcTrace(map);
        // The signs agree at this point, so this is true when time is to be added to the rows.
        const bool adding = days <= 0 && hours <= 0;
        for (int day = from; day <= lastDay && (days != 0 || hours != 0);) {
            const int slot = wday[day];
            if (slot == 0 && adding) {
                int index = -1;
                // Time added on an uncovered day goes to the row that covers the day before the
                // period, which is stretched to its end, or else to the row of the day after it,
                // which then starts earlier. This way no new row is needed.
                if (from > 1 && wday[from - 1] > 0) {
                    index = wday[from - 1] - 1;
                    account.rows[static_cast<std::size_t>(index)].d_to[0] = to;
                } else if (to < lastDay && wday[to + 1] > 0) {
                    index = wday[to + 1] - 1;
                    account.rows[static_cast<std::size_t>(index)].d_from[0] = from;
                }
                if (index >= 0) {
                    TCalcRow& row = account.rows[static_cast<std::size_t>(index)];
                    // The amounts are negative here, so subtracting increases the row: 10 days
                    // less -2 gives 12.
                    row.d -= days;
                    row.h -= hours;
                } else {
                    // With no adjoining row a new one is made, with the pay type that valueOf
                    // gives for the first day of the period.
                    const int pay = static_cast<int>(
                        valueOf(*account.vm, account.empId, 1, 201, from, month, year));
                    const int current = account.current;
                    // The current row is remembered by its number, because adding a row may shift
                    // the positions. The old index is the fallback if the number is not found.
                    const int currentNum = account.validCurrent() ? account.currentRow()->num : -1;
                    account.current = 0;
                    index = addPayType(month, year, pay, -days, -hours, 0, 0, 0);
                    const int back = account.findNum(currentNum);
                    account.current = back >= 0 ? back : current;
                    if (index < 0) {
                        calcTrace(Format(".. Не получается компенсировать время. Осталось %3.0f "
                                         "дней %5.2f часов",
                                         days, hours));
                        return -1;
                    }
                    TCalcRow& row = account.rows[static_cast<std::size_t>(index)];
                    // The limits are stored as day, month and year in elements 0, 1 and 2. The row
                    // gets cmr by hand because it was added after LoadPastMonthRows marked the
                    // others; MergeIntoRecalcRows passes over rows where it is 0.
                    row.d_from[0] = from;
                    row.d_to[0] = to;
                    row.d_from[1] = row.d_to[1] = month;
                    row.d_from[2] = row.d_to[2] = year;
                    row.cmr = monthIndex;
                    row.df = 0;
                    row.ndir = 0;
                    row.ndirM = 99;
                    row.idMain = 0;
                    // The first day of the period serves as the link, in both fields, which is the
                    // form ReadSaved gives a saved row without a main id.
                    row.rId = row.tabel_id = from;
                    for (int d = day; d <= to; ++d)
                        wday[d] = index + 1;
                }
                TCalcRow& row = account.rows[static_cast<std::size_t>(index)];
                calcTrace(Format("         учли   %3.0f дней %5.2f часов в строке с индексом %d  "
                                 "(df = %d  f= %d)",
                                 days, hours, index, row.df, entry.requested));
                // The change is also tallied in the row for requested entries. Changes of earlier
                // runs are left out, so RecalculateMonth does not write them as new ones.
                if (entry.requested != 0) {
                    row.dChange -= days;
                    row.hChange -= hours;
                }
                days = hours = 0;
                break;
            }
            // A day already handled, or one without a row when time is to be taken off, is stepped
            // over.
            if (slot <= 0) {
                ++day;
                continue;
            }
            const int index = slot - 1;
            TCalcRow& row = account.rows[static_cast<std::size_t>(index)];
            const int first = std::max(row.d_from[0], from);
            const int last = std::min(row.d_to[0], to);
            // A row that covers the whole period is offered the full remainder. Otherwise its
            // share is worked out from the calendar below.
            double dayShare = days, hourShare = hours;
            if (first != from || last != to) {
                const int regime = static_cast<int>(
                    valueOf(*account.vm, account.empId, 1, 109, day, month, year));
                int overlapDays = 0, periodDays = 0;
                double overlapHours = 0, periodHours = 0, e = 0, n = 0;
                calendarHours(regime, 1, first, month, year, last, month, year, overlapDays,
                              overlapHours, e, n);
                calendarHours(regime, 1, row.d_from[0], month, year, row.d_to[0], month, year,
                              periodDays, periodHours, e, n);
                dayShare = 0;
                hourShare = 0;
                // The share is the row's original time in proportion to the calendar days inside
                // the period, rounded to whole days. With d0 = 18, 5 overlapping days of 20 give
                // 4.5, which becomes 5. Hours are not rounded: 40 of 160 with h0 = 144 give 36.
                if (row.d0 != 0 && days != 0 && periodDays > 0)
                    dayShare = std::floor(double(overlapDays) / periodDays * std::fabs(row.d0) + 0.5);
                if (row.h0 != 0 && hours != 0 && periodHours > 0)
                    hourShare = overlapHours / periodHours * std::fabs(row.h0);
                dayShare = days < 0 ? -dayShare : dayShare;
                hourShare = hours < 0 ? -hourShare : hourShare;
            }
            // Limits a share to what is still to be placed: with 2 remaining, a share of 5 becomes
            // 2 and a share of 1 stays. A difference below 0.001 also takes the whole remainder,
            // so that no splinter is left for another row.
            const auto settle = [](double share, double remaining) {
                if (Tiny(remaining, 0.001))
                    return 0.0;
                if (Tiny(share - remaining, 0.001) || std::fabs(share) > std::fabs(remaining))
                    return remaining;
                return share;
            };
            dayShare = settle(dayShare, days);
            hourShare = settle(hourShare, hours);
            // A row does not go below zero. With 6 hours in the row and a share of 8, the share
            // becomes 6 and the other 2 stay for the next rows. A negative share adds time and
            // does not reach this limit in a row with time of its own.
            if (row.h - hourShare < 0) {
                hourShare = row.h;
                row.h = 0;
            } else {
                row.h -= hourShare;
            }
            if (row.d - dayShare < 0) {
                dayShare = row.d;
                row.d = 0;
            } else {
                row.d -= dayShare;
            }
            days -= dayShare;
            hours -= hourShare;
            if (Tiny(days, 0.001))
                days = 0;
            if (Tiny(hours, 0.001))
                hours = 0;
            calcTrace(Format("         учли   %3.0f дней %5.2f часов в строке с индексом %d  df = "
                             "%d (d:%.0f h:%.2f) f= %d",
                             dayShare, hourShare, index, row.df, row.d, row.h, entry.requested));
            if (entry.requested != 0) {
                row.dChange -= dayShare;
                row.hChange -= hourShare;
                if (dayShare != 0 || hourShare != 0) {
                    // df holds the changed days as from x 100 + to, and a further request widens
                    // it within the limits of the row. A row of the 1st to the 31st with df 1015
                    // and a new period of the 8th to the 20th gets 820.
                    if (row.df != 0) {
                        int dfFrom = row.df / 100, dfTo = row.df % 100;
                        if (from < dfFrom)
                            dfFrom = std::max(row.d_from[0], from);
                        if (to > dfTo)
                            dfTo = std::min(row.d_to[0], to);
                        row.df = dfFrom * 100 + dfTo;
                    } else {
                        row.df = first * 100 + last;
                    }
                }
            }
            if (days == 0 && hours == 0) {
                // When time was taken off one end of the row, its limits shrink: a row of the 1st
                // to the 31st that loses the 20th to the 31st ends on the 19th. A period in the
                // middle leaves the limits alone, since one row cannot hold a gap.
                if (dayShare >= 0 && hourShare >= 0) {
                    if (row.d_to[0] == to && row.d_from[0] < from)
                        row.d_to[0] = from - 1;
                    else if (row.d_from[0] == from && row.d_to[0] > to)
                        row.d_from[0] = to + 1;
                }
                break;
            }
            // The row has given what it can for this entry, so its days up to the end of the
            // period are closed and the search moves to the next row.
            for (int d = day; d <= to; ++d)
                if (wday[d] == slot)
                    wday[d] = -1;
            while (day <= lastDay && wday[day] == -1)
                ++day;
        }
        // No day is left to look at and time remains, so the whole month is given up rather than
        // recalculated with part of the change.
        if (days != 0 || hours != 0) {
            calcTrace(Format(".. Не получается компенсировать время. Осталось %3.0f дней %5.2f "
                             "часов",
                             days, hours));
            dumpTable();
            return -1;
        }
    }
    if (!any)
        calcTrace(Format("..  Перерасчет %02d.%d без изменения времени", month, year));
    return 0;
}

void recalculatePastMonths(const std::vector<RecalcRequest>& requests)
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    // By phases 2 and 3 the run is at its end, and rows added then would come too late for it.
    if (account.phase == 2 || account.phase == 3) {
        zInfo(false, 0, "Функция 'перерасчетЗП' не может вызываться в конце расчета\n");
        return;
    }
    if (requests.empty())
        return;
    // A new start is taken whenever the firm changes, so it ends as the first assignment of the
    // last unbroken series in one firm. With firms 1, 1, 2, 2 that is the third assignment.
    const TAssignment* start = nullptr;
    for (const TAssignment& a : account.assignments)
        if (a.emp_id == account.empId && (start == nullptr || a.firm_id != start->firm_id))
            start = &a;
    if (start == nullptr) {
        zInfo(false, 0, "%s- %s\nперерасчетЗП: Неверные назначения у работника", account.tabN,
              account.fullName);
        return;
    }
    const int calcMonth = tables.calcMonth();
    const int startIndex = start->d_from.year * 12 + start->d_from.month;
    const int hireIndex = account.hireDate.year * 12 + account.hireDate.month;
    // `local` is the working list and may merge or gain entries; `accepted` keeps the requests as
    // they came, to be remembered in account.reruns.
    std::vector<TRerun> local;
    std::vector<TRerun> accepted;
    for (const RecalcRequest& request : requests) {
        TRerun entry;
        entry.month = request.month;
        entry.year = request.year;
        entry.monthIndex = request.year * 12 + request.month;
        entry.fromDay = request.fromDay;
        entry.toDay = request.toDay;
        // A month before the hire is recalculated from the hire day on.
        if (account.hireDate.year > 1 && entry.monthIndex < hireIndex) {
            entry.monthIndex = hireIndex;
            entry.month = account.hireDate.month;
            entry.year = account.hireDate.year;
            entry.fromDay = account.hireDate.day;
            entry.toDay = daysInMonth(entry.month, entry.year);
        }
        entry.days = request.days;
        entry.hours = request.hours;
        entry.requested = 1;
        entry.requestMonth = calcMonth;
        // A month is taken if it is not the run's own, lies at most 48 months before it and is not
        // later than the earliest month recalculated so far. Inside a recalculation it must be
        // strictly earlier, or a month's program could ask for the same month without end.
        const bool taken = entry.monthIndex != account.runMonthIndex
                           && account.runMonthIndex - entry.monthIndex <= 48
                           && entry.monthIndex <= account.earliestRerun
                           && !(account.phase == 1 && entry.monthIndex == account.earliestRerun);
        if (!taken)
            continue;
        // Months before the employee joined the present firm are refused, and so is a period in
        // the joining month that begins or ends before the joining day.
        if (entry.monthIndex < startIndex
            || (entry.monthIndex == startIndex
                && (entry.fromDay < start->d_from.day || entry.toDay < start->d_from.day))) {
            calcTrace(Format("..%02d.%d  Перерасчет %02d.%d ИГНОРИРУЕТСЯ (другая организация)",
                             MonthOfIndex(calcMonth), YearOfIndex(calcMonth), entry.month,
                             entry.year));
            zInfo(false, 0, "%s- %s\nПерерасчет %02d.%d ИГНОРИРУЕТСЯ (другая организация)\n",
                  account.tabN, account.fullName, entry.month, entry.year);
            continue;
        }
        addRerun(local, entry);
        accepted.push_back(entry);
    }
    if (local.empty()) {
        calcTrace(Format("..%02d.%d  Перерасчет %02d.%d ИГНОРИРУЕТСЯ (уже был или невозможен)",
                         MonthOfIndex(calcMonth), YearOfIndex(calcMonth), requests[0].month,
                         requests[0].year));
        return;
    }
    // The entries all have the same request month, so the list is ordered by month and its front
    // is the earliest.
    account.earliestRerun = local.front().monthIndex;
    if (account.phase == 0) {
        // The months from the earliest on are about to be recalculated from the beginning, so
        // changes accepted by previous calls have to be applied again. The new requests join
        // account.reruns after this loop, otherwise they would enter `local` twice.
        for (const TRerun& r : account.reruns)
            if (r.monthIndex >= account.earliestRerun)
                addRerun(local, r);
        for (const TRerun& r : accepted)
            addRerun(account.reruns, r);
        account.earliestRerun = local.front().monthIndex;
    }
    // The switches, the base rows and the run's department are read before RecalcScope and the
    // first month, which replace the rows and the department.
    const Switches switches = ReadSwitches(tables, account);
    NoRecalcTable(tables);
    if (account.phase == 0)
        account.baseRows = account.rows;
    const int first = local.front().monthIndex;
    const int runDept = tables.deptId;
    RecalcScope scope(tables, account);
    // A call from inside a recalculated month recomputes the earlier months without the requested
    // time changes. Those changes are not added to account.reruns either.
    if (account.phase != 0)
        local.clear();
    account.phase = 1;
    // One past month needs a single pass. From two months on, the second pass recomputes each
    // month when the rows of the later ones are already in the list: a run of month 24290 starting
    // at 24288 makes two passes over two months.
    const int passes = calcMonth - first < 2 ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        // Cleared once for the whole range. Within the passes each month drops its own rows, so
        // those of the other months stay available.
        if (pass == 0)
            DropRecalcRows(account, first, calcMonth);
        for (int m = first; m < calcMonth; ++m)
            if (!RecalculateMonth(account, tables, m, pass == 0, local, switches, calcMonth,
                                  runDept))
                break;
    }
    std::erase_if(account.recalcRows, [](const TCalcRow& r) { return r.m < 0; });
    calcTrace(Format("Конец Перерасчета за %02d.%d  pp_n = %d", MonthOfIndex(first),
                     YearOfIndex(first), static_cast<int>(account.recalcRows.size())));
}

void leaveRecalcDaysHours(double& days, double& hours)
{
    // The results are zeroed first, so a wrong row or a failed query leaves the caller with 0 and
    // not with old values.
    days = 0;
    hours = 0;
    TPersonalAccountContext& account = *Account();
    const TCalcRow* row = account.currentRow();
    const int ndirM = row != nullptr ? row->ndirM : 0;
    const int cpay = row != nullptr ? row->cpay : 0;
    // A missing current row counts as ndirM 0 and is turned away here, so `row` is not null below.
    if (ndirM != 5 && ndirM != 6) {
        zInfo(false, 0,
              "В/О %d. Функция 'ДниЧасыПерерасчета(..)' применима только для видов оплат, "
              "связанных с отпусками или больничными",
              cpay);
        return;
    }
    const bool leave = ndirM == 5;
    char sql[200];
    // ndirM 5 looks in the leave table and 6 in the sick-leave one. The record is found by the
    // row's idMain together with the employee, so an id that belongs to someone else gives no
    // result.
    std::snprintf(sql, sizeof sql, "select rrdays,rrhours from %s where pId = %d and %s = %d",
                  leave ? "pr_leave" : "pr_ill", account.empId, leave ? "Auto_leave" : "Auto_ill",
                  row->idMain);
    TQuery& q = zsql::SupportQuery(sql, 1);
    if (q.ExecSQL() == 0) {
        days = q.Asdouble(1);
        hours = q.Asdouble(2);
    } else {
        zInfo(false, 0, "В/О %d. Функция 'ДниЧасыПерерасчета(..)'\nНевозможно определить %s",
              cpay, leave ? "отпуск" : "больничный");
    }
    zsql::FreeSupportQuery();
}

}
