// Sums over months.
#include "MonthSums.h"

#include "AccountsAndTrace.h"
#include "BuiltinHandlers.h"
#include "EmployeeData.h"
#include "Evaluation.h"
#include "PayTypes.h"
#include "PayrollContext.h"
#include "PersonalAccounts.h"
#include "Sessions.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <tallyman/Z2VM.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace zpay {
namespace {

// Months around the calculation that the cache serves; others are read by a statement.
constexpr int CacheMonthsBack = 280;
constexpr int CacheMonthsAhead = 72;
constexpr std::size_t MaxEmployeeFirms = 200;

// Modes 1, 3 and 7 select a row by the month the work belongs to. Other modes select pay rows by
// the month they were calculated in.
bool ByWorkMonth(int mode)
{
    return mode == 1 || mode == 3 || mode == 7;
}

// Lists are arrays ended by a 0, so a null pointer and a leading 0 both mean no entries, and 0
// cannot itself be a list entry.
bool Empty(const double* list)
{
    return list == nullptr || *list == 0;
}

// The rule packs two tests. Below 20, one table of list1 must contain the id; above 20, all of
// them must; at exactly 20 the last one decides. The last digit then tests list2: 1 wants a table
// without the id, 2 wants no table with it, other digits look at the last table. Rule 12 with {5,
// 6, 0} and {9, 0} accepts an id that is in 5 or 6 and not in 9.
template <typename Member>
int ByRule(Member member, int id, int month, int rule, const double* list1, const double* list2)
{
    // An empty first list accepts nothing, whatever the second list holds.
    if (Empty(list1))
        return 0;
    const TCalcTableContext& tables = *Tables();
    int result = 0;
    for (const double* t = list1; *t != 0; ++t) {
        const bool in = member(tables, id, static_cast<int>(*t), month) != 0;
        if (rule < 20) {
            result = in ? 1 : 0;
            if (in)
                break;
        } else if (rule > 20) {
            result = in ? 1 : 0;
            if (!in)
                break;
        } else {
            result = in ? 1 : 0;
        }
    }
    // The second list can only narrow what the first one accepted, so it is not looked at after a
    // refusal.
    if (result == 0)
        return 0;
    const int ending = rule % 10;
    bool inLast = false;
    for (const double* t = list2; t != nullptr && *t != 0; ++t) {
        const bool in = member(tables, id, static_cast<int>(*t), month) != 0;
        if (ending == 1 && !in)
            return 1;
        if (ending == 2 && in)
            return 0;
        inLast = in;
    }
    // Reaching this point with ending 1 means each table of list2 held the id, or list2 was empty;
    // both refuse. With ending 2 the same empty list accepts.
    if (ending == 1)
        return 0;
    if (ending == 2)
        return 1;
    return inLast ? 0 : 1;
}

const char* ValueWord(char letter)
{
    switch (letter) {
    case 'h': return "Часы";
    case 'd': return "Дни";
    case 'p': return "Процент";
    default: return "Сумма";
    }
}

// An unknown letter gives 0 here, while ValueWord labels it as a sum in the trace.
double ValueOf(char letter, double days, double hours, double prc, double sum)
{
    switch (letter) {
    case 'd': return days;
    case 'h': return hours;
    case 'p': return prc;
    case 's': return sum;
    default: return 0;
    }
}

double RowValue(char letter, const TCalcRow& row)
{
    return ValueOf(letter, row.d, row.h, row.prc, row.s);
}

// What a sum adds up: plainly, or (kinds 7 and 8) the largest value per pay type and month.
class Accumulator
{
public:
    explicit Accumulator(bool maximum) : m_maximum(maximum) {}
    void add(int pay, int month, double value)
    {
        if (!m_maximum) {
            m_sum += value;
            return;
        }
        // The first value of a pair is stored as it is, not compared with 0, so negative amounts
        // keep their true maximum: -50 followed by -20 leaves -20.
        const auto [place, fresh] = m_largest.try_emplace({pay, month}, value);
        if (!fresh && value > place->second)
            place->second = value;
    }
    double result() const
    {
        if (!m_maximum)
            return m_sum;
        // The maxima of the separate pairs are added together. Values 100 and 150 for one pay type
        // in month 24010 and 80 in month 24011 give 150 + 80 = 230.
        double sum = 0;
        for (const auto& [key, value] : m_largest)
            sum += value;
        return sum;
    }

private:
    bool m_maximum;
    double m_sum = 0;
    // Keyed by pay type and month; stays empty when the accumulator sums plainly.
    std::map<std::pair<int, int>, double> m_largest;
};

}

int inTablesByRule(int id, int month, int rule, const double* list1, const double* list2)
{
    return ByRule(&isPayInTable, id, month, rule, list1, list2);
}

int incomeInTablesByRule(int id, int month, int rule, const double* list1, const double* list2)
{
    return ByRule(&isIncomeInTable, id, month, rule, list1, list2);
}

// Finds the pay type under which an income's tax is counted, by testing the four income tables in
// a fixed order; the first table holding the income decides, and 0 means none did. Table and pay
// type ids are looked up on the first call and kept in the context.
int taxPayTypeFor(TCalcTableContext& context, int income, int taxCode, int month)
{
    TTaxPayTypes& tax = context.taxPayTypes;
    if (!tax.known) {
        // The constant second column tells which name a row came from, so the result depends
        // neither on the order of the rows nor on all four names being present.
        TQuery q("select id, 13 tname from sl_pay_tbl where sname = '_тВх_подох_нал' union all "
                 "select id, 10 from sl_pay_tbl where sname = '_тВх_под_налКФ' union all select "
                 "id, 30 from sl_pay_tbl where sname = '_тВх_под_нал30' union all select id, 35 "
                 "from sl_pay_tbl where sname = '_тВх_под_нал35' ",
                 4, 0);
        for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
            const int which = q.Aslong(2);
            const int slot = which == 13 ? 0 : which == 10 ? 1 : which == 30 ? 2 : 3;
            tax.tables[slot] = q.Aslong(1);
        }
        const char* const names[] = {"_ВО_подох_нал", "_ВО_под_нал30", "_ВО_под_нал35",
                                     "_ВО_под_нал6",  "_ВО_под_нал9",  "_ВО_под_нал15",
                                     "_ВО_под_налКФ"};
        // The position of a name in this array is its index in tax.pays, which the choices below
        // use as plain numbers; reordering the names changes the result. A name that is not found
        // stores 0.
        for (int i = 0; i < 7; ++i) {
            const int slot = findPayTypeByName(context, names[i]);
            tax.pays[i] = slot != 0 ? context.payTypes[static_cast<std::size_t>(slot)].id : 0;
        }
        tax.known = true;
    }
    const int year = month / 12;
    // Picks by the year value: up to 2001 pays[1], 2002 to 2004 pays[3], 2005 to 2014 pays[4],
    // later pays[3] again. Month 24130 gives 24130 / 12 = 2010 and so pays[4].
    const auto yearRule = [&] {
        return year <= 2001 ? tax.pays[1] : year <= 2004 ? tax.pays[3]
               : year <= 2014 ? tax.pays[4]
                              : tax.pays[3];
    };
    // A table whose name was not found has id 0 and never matches, so the search moves on to the
    // next one.
    const auto in = [&](int slot) {
        return tax.tables[slot] != 0 && isIncomeInTable(context, income, tax.tables[slot], month);
    };
    if (in(0))
        return taxCode == 1010 ? yearRule() : tax.pays[0];
    if (in(1))
        return tax.pays[0];
    if (in(2))
        return taxCode == 1010 ? yearRule() : 340;
    if (in(3))
        return tax.pays[2];
    return 0;
}

// Normalises its copy of the request and chooses where next() reads from: m_source 0 is the shared
// cache, 1 a prepared statement, -1 a statement that could not be made ready, for which next()
// reports the end at once.
MonthSumCursor::MonthSumCursor(const Request& request) : m_request(request)
{
    Request& r = m_request;
    // Kinds from 100 up select rows like the kind without the hundred: 107 works as 7.
    if (r.mode >= 100)
        r.mode -= 100;
    // Scopes 1 and 2 cover several employee records, so the accepted employee and firm pairs are
    // collected up front. Without a current account the list stays empty and Listed() refuses each
    // row.
    if (r.scope == 1 || r.scope == 2) {
        if (TPersonalAccountContext* account = Account()) {
            // Months are numbered year * 12 + month with month from 1 to 12, so 1 is taken off
            // before dividing. For 24120, 24119 / 12 = 2009 and 24119 % 12 + 1 = 12, December
            // 2009; a plain division would give 2010.
            const int year = (r.calcMonth - 1) / 12;
            const int month = (r.calcMonth - 1) % 12 + 1;
            m_employeeFirms = reorganisedEmployees(*account, r.firm, 0, month, year,
                                                   MaxEmployeeFirms);
        }
    }
    // Overlapping the window is enough; the interval need not lie inside it. With calculation
    // month 24120, the cache serves requests whose end is at least 23840 and whose start is at
    // most 24192.
    if (r.to >= r.calcMonth - CacheMonthsBack && r.from <= r.calcMonth + CacheMonthsAhead) {
        LoadLic(r.card, r.from, r.to, 3);
        m_source = 0;
        return;
    }
    if (r.mode == 0 || r.mode == 5)
        return;
    // Only the cursor's own numbers go into the text.
    const auto n = [](int value) { return std::to_string(value); };
    // next() reads these columns by position from 1 to 12, so the order here and there must change
    // together.
    std::string sql = "select pay_id,days,hours,prc,Summa,cmonth,cmr,emp_id,N_dirM,id_main,"
                      "tYear * 12 + tMonth,firm_id from sl_lic l where ";
    if (r.scope == 3)
        sql += "emp_id in (select id from pr_emp where card_id = " + n(r.card) + ") ";
    else if (r.scope == 1 || r.scope == 2)
        sql += "emp_id in (select id from pr_emp where card_id = " + n(r.card)
               + " and firm_id = " + n(r.firm) + ") ";
    else
        sql += "emp_id = " + n(r.employee) + " ";
    const bool work = ByWorkMonth(r.mode);
    // A single pay type takes precedence over a table. Table membership has its own validity
    // months, compared with the work month or the calculation month according to the mode.
    if (r.pay != 0)
        sql += "and pay_id = " + n(r.pay) + " ";
    else if (work)
        sql += "and pay_id in (select pay_id from sl_pay_pay where pay_tbl_id = " + n(r.payTable)
               + " and (l.tYear * 12 + l.tMonth) between cm_from and cm_to) ";
    else
        sql += "and pay_id in (select pay_id from sl_pay_pay where pay_tbl_id = " + n(r.payTable)
               + " and l.cmonth >= cm_from and l.cmonth <= cm_to) ";
    if (work) {
        if (r.from == r.to)
            sql += "and tYear = " + n((r.from - 1) / 12) + " and tMonth = "
                   + n((r.from - 1) % 12 + 1);
        else
            sql += "and tYear * 12 + tMonth >= " + n(r.from) + " and tYear * 12 + tMonth <= "
                   + n(r.to) + " ";
    } else {
        if (r.from == r.to)
            sql += "and cMonth = " + n(r.from) + " ";
        else
            sql += "and cMonth >= " + n(r.from) + " and cMonth <= " + n(r.to) + " ";
        // Rows calculated after the calculation month are left out in these modes, whatever the
        // end of the interval.
        sql += "and cMonth <= " + n(r.calcMonth);
    }
    m_query = std::make_unique<TQuery>(sql.c_str(), 60, 0);
    m_source = m_query->state() == zsql::StateReady ? 1 : -1;
}

// Defined here, where TQuery is a complete type, as the smart pointer's deleter needs it to be.
MonthSumCursor::~MonthSumCursor() = default;

// Both halves of the pair must match: a listed employee under another firm is refused.
bool MonthSumCursor::Listed(int employee, int firm) const
{
    return std::any_of(m_employeeFirms.begin(), m_employeeFirms.end(),
                       [&](const std::pair<int, int>& p) {
                           return p.first == employee && p.second == firm;
                       });
}

// Kind 1 is tested against pay type tables, other kinds against income tables. A table comes
// first, then the list rule; with neither, a pay row must equal the requested pay type while an
// income row is accepted as it is.
bool MonthSumCursor::Takes(int pay, int kind, int month) const
{
    const Request& r = m_request;
    const TCalcTableContext& tables = *Tables();
    if (kind == 1) {
        if (r.payTable != 0)
            return isPayInTable(tables, pay, r.payTable, month) != 0;
        if (r.listMode == 0)
            return pay == r.pay;
        return inTablesByRule(pay, month, r.listMode, r.tables1, r.tables2) != 0;
    }
    if (r.payTable != 0)
        return isIncomeInTable(tables, pay, r.payTable, month) != 0;
    if (r.listMode == 0)
        return true;
    return incomeInTablesByRule(pay, month, r.listMode, r.tables1, r.tables2) != 0;
}

bool MonthSumCursor::next(MonthSumRow& row)
{
    const Request& r = m_request;
    if (m_source == 1) {
        TQuery& q = *m_query;
        // ExecSQL() runs the statement and delivers its first row, and Next() the following ones,
        // hence the flag.
        const int end = m_first ? q.ExecSQL() : q.Next();
        m_first = false;
        if (end != 0)
            return false;
        row = MonthSumRow{};
        row.pay = q.Aslong(1);
        row.calcMonth = q.Aslong(6);
        row.cmr = q.Aslong(7);
        row.employee = q.Aslong(8);
        row.ndirM = q.Aslong(9);
        row.idMain = q.Aslong(10);
        row.workMonth = q.Aslong(11);
        row.firm = q.Aslong(12);
        row.kind = 1;
        // A row outside the scope is still returned, but its amounts keep the defaults of the
        // fresh MonthSumRow instead of being filled from the query.
        const bool counted = r.scope == 3 || (r.scope == 0 && row.employee == r.employee)
                             || ((r.scope == 1 || r.scope == 2) && Listed(row.employee, row.firm));
        if (counted) {
            row.days = q.Asdouble(2);
            row.hours = q.Asdouble(3);
            row.prc = q.Asdouble(4);
            row.sum = q.Asdouble(5);
        }
        return true;
    }
    if (m_source != 0)
        return false;
    // The cache is fetched anew on each call and the place in it is kept as an index, so no
    // reference into the vector is held between calls.
    const std::vector<TLicRow>& rows = licRows();
    while (m_position < rows.size()) {
        const TLicRow& lic = rows[m_position++];
        if (lic.stale())
            continue;
        if (r.scope == 0 && lic.emp_id != r.employee)
            continue;
        if ((r.scope == 1 || r.scope == 2) && !Listed(lic.emp_id, lic.firm_id))
            continue;
        int kind = lic.t;
        if (kind != 1 && !r.withIncome)
            continue;
        int pay = lic.cpay;
        // A row of kind 3 is turned into a pay row under the pay type its tax belongs to, and from
        // here on passes the same tests as kind 1.
        if (kind == 3) {
            kind = 1;
            pay = taxPayTypeFor(*Tables(), lic.cpay, lic.gni_id,
                                r.fixedMonth != 0 ? r.fixedMonth : lic.workMonth());
        }
        int month = lic.workMonth();
        // Pay rows move to their um month in calculation-month modes; income rows are placed by
        // work month in every mode.
        if (kind == 1 && !ByWorkMonth(r.mode)) {
            month = lic.um;
            if (month > r.calcMonth)
                continue;
        }
        if (month < r.from || month > r.to)
            continue;
        // Replaced after the interval check on purpose of order: the fixed month decides which
        // table contents apply, while the row's real month decides whether it is in the interval.
        if (r.fixedMonth != 0)
            month = r.fixedMonth;
        if (!Takes(pay, kind, month))
            continue;
        row.pay = pay;
        row.days = lic.days;
        row.hours = lic.hours;
        row.prc = lic.prc;
        row.sum = lic.summa;
        row.calcMonth = lic.cm;
        row.cmr = lic.cmr;
        row.employee = lic.emp_id;
        row.ndirM = lic.n_dirm;
        row.idMain = lic.idmain;
        row.workMonth = lic.workMonth();
        row.firm = lic.firm_id;
        row.kind = kind;
        return true;
    }
    return false;
}

// Gives a short month label for the trace. In run month 24123 (March), 24121 gives 1 and 24120
// gives 12, December of the year before. A month 12 or more back gives the negative distance, so
// 24111 gives -12; a future month gives more than 12, so 24124 gives 13.
int monthLabel(int month, int runMonth)
{
    const int d = runMonth - month;
    if (d >= 12)
        return -d;
    if (d < 0)
        return 12 - d;
    const int r = runMonth % 12 == 0 ? 12 : runMonth % 12;
    return d >= r ? r - d + 12 : r - d;
}

// Adds up four sources in turn: saved rows, recalculation rows, current rows and, in a
// recalculation, base rows. The filters keep a row from being counted both as saved and as
// current. Summing 's' can run the programs of current rows, so this function may be entered again
// from within itself.
double sumOverMonths(const SumRequest& q)
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    const int v = tables.calcMonth();
    const int u = tables.year0 * 12 + tables.month0;
    // A negative first year is a flag to ignore the link of the current row; the year itself is
    // taken without its sign.
    const bool ignoreLink = q.firstYear < 0;
    const int w = std::abs(q.firstYear) * 12 + q.firstMonth;
    const int a = std::abs(q.lastYear) * 12 + q.lastMonth;
    if (a < w)
        return 0;
    const int k = q.kind >= 100 ? q.kind - 100 : q.kind;
    const TCalcRow* current = account.currentRow();
    // When the running row has ndirM 4, the saved, recalculation and current rows are limited to
    // those with ndirM 4 and the same idMain; 0 means no such limit.
    const int link = !ignoreLink && current != nullptr && current->ndirM == 4 ? current->idMain : 0;
    // 24001 is 2000 * 12 + 1, January 2000, so a bound this large is a month in which to look up
    // table membership. Smaller values act as switches for the row filters.
    const bool groupByBound = std::abs(q.bound) >= 24001;
    const int phase = account.phase;
    const bool recalculating = phase == 1 || phase == 3;

    const bool detailed = (ZLibrary::Instance().z_debug & 8) != 0
                          || zsession::PayrollTrace().flag != 0;
    std::string header;
    std::string detail;
    if (detailed) {
        char text[256];
        const char* word = ValueWord(q.letter);
        const char* person = q.person != 0 ? "ФЛ" : "";
        if (q.selector != 0)
            std::snprintf(text, sizeof text, "%s%s_Вх([%g,..], [%g,..], %d, %d,%d, %d,%d, %d, %d",
                          word, person, q.list1 != nullptr ? q.list1[0] : 0.0,
                          q.list2 != nullptr ? q.list2[0] : 0.0, q.selector, q.firstMonth,
                          q.firstYear, q.lastMonth, q.lastYear, q.kind, q.bound);
        else
            std::snprintf(text, sizeof text, "%s%s%s(%d, %d,%d, %d,%d, %d, %d", word, person,
                          q.table != 0 ? "_Вх" : "_ВО", q.table != 0 ? q.table : q.code,
                          q.firstMonth, q.firstYear, q.lastMonth, q.lastYear, q.kind, q.bound);
        header = text;
        if (link != 0) {
            std::snprintf(text, sizeof text, ", lnk: %d)", link);
            header += text;
        } else {
            header += ")";
        }
        // Written before any row is computed, so the trace of nested evaluations comes after the
        // sum that caused them.
        if ((ZLibrary::Instance().z_debug & 8) != 0)
            calcTrace(header + " ......");
    }
    // Stops collecting once 1000 characters are reached, which limits the trace but not the sum.
    const auto note = [&](const char* prefix, int first, int second, double value) {
        if (!detailed || detail.size() >= 1000)
            return;
        detail += prefix + std::to_string(first) + "," + std::to_string(second) + ","
                  + zbuiltin::numToStr(value);
    };
    Accumulator total(k == 7 || k == 8);
    // Follows the cursor's precedence of table, then list rule, then single code, so rows in
    // memory are chosen like saved ones.
    const auto matches = [&](int pay, int groupMonth) {
        if (q.table != 0)
            return isPayInTable(tables, pay, q.table, groupMonth) != 0;
        if (q.selector != 0)
            return inTablesByRule(pay, groupMonth, q.selector, q.list1, q.list2) != 0;
        return pay == q.code;
    };

    // Saved rows.
    if (k != 0 && k != 5) {
        MonthSumCursor::Request r;
        r.card = account.cardId;
        r.employee = account.empId;
        r.pay = q.table != 0 || q.selector != 0 ? 0 : q.code;
        r.payTable = q.table;
        r.calcMonth = v;
        r.from = w;
        r.to = a;
        r.mode = k;
        r.fixedMonth = groupByBound ? std::abs(q.bound) : 0;
        r.scope = q.person;
        r.firm = tables.firmId;
        r.withIncome = q.table != 0 || q.selector != 0;
        r.listMode = q.selector;
        r.tables1 = q.list1;
        r.tables2 = q.list2;
        MonthSumCursor cursor(r);
        MonthSumRow row;
        while (cursor.next(row)) {
            if (row.calcMonth > u)
                continue;
            if (link != 0 && !(row.ndirM == 4 && row.idMain == link))
                continue;
            if (row.cmr != 0 && (q.bound == -2 || q.bound == -3))
                continue;
            // Rows of this same employee and firm may also be present in memory; those of the
            // person's other records are not, and must be taken from here.
            const bool own = row.employee == account.empId && row.firm == tables.firmId
                             && row.kind == 1;
            if (recalculating) {
                // Own rows of the run month are dropped, as are those of the calculation month
                // with cmr 0. Kind 4 keeps the latter, since it returns before current rows are
                // added; kind 3 loses them to the work-month check below.
                if (own && (row.calcMonth == u || (row.calcMonth == v && row.cmr == 0 && k != 3
                                                   && k != 4)))
                    continue;
                if (row.cmr != 0 && q.bound < 1)
                    continue;
                if ((k == 2 || k == 4 || k == 8) && row.calcMonth > v)
                    continue;
                if ((k == 1 || k == 3 || k == 7)
                    && ((row.calcMonth == v && row.cmr == 0) || row.cmr == v))
                    continue;
            } else {
                if (row.calcMonth > v)
                    continue;
                // The account's own rows for this month are added later from account.rows, so
                // counting the saved copies would double them.
                if (own && row.calcMonth == v)
                    continue;
            }
            const double value = ValueOf(q.letter, row.days, row.hours, row.prc, row.sum);
            total.add(row.pay, row.workMonth, value);
            note("  d", monthLabel(row.workMonth, u), row.pay, value);
        }
    }

    // Recalculation rows.
    if (q.bound > 0 || q.bound == -2) {
        for (std::size_t i = 0; i < account.recalcRows.size(); ++i) {
            const TCalcRow& row = account.recalcRows[i];
            if (link != 0 && !(row.ndirM == 4 && row.idMain == link))
                continue;
            // Kind 0 places each row in the calculation month. Calculation-month kinds place it at
            // the interval's end when the run month lies inside, otherwise at w - 1, which the
            // range check below rejects.
            int month = row.month();
            if (k == 0)
                month = v;
            else if (k == 2 || k == 4 || k == 8)
                month = w <= u && u <= a ? a : w - 1;
            if (!matches(row.cpay, q.bound > 24000 ? q.bound : month))
                continue;
            if (month < w || month > a || month > u || row.cmr == v)
                continue;
            const double value = RowValue(q.letter, row);
            total.add(row.cpay, row.month(), value);
            note("  p", static_cast<int>(i), row.cpay, value);
        }
    }
    // Kinds 3 and 4 cover saved and recalculation rows and leave out the current calculation.
    if (k == 3 || k == 4)
        return total.result();

    // Current rows: a row whose program is running (on the stack above the recalculation's
    // base) is not summed into itself.
    const PayStack& stack = Stack();
    // Entries below stack.base belong to the evaluation that started the recalculation and do not
    // count as running here.
    const auto running = [&](const TCalcRow& row) {
        for (int i = stack.base; i < stack.depth; ++i)
            if (stack.nums[i] == row.num)
                return true;
        return false;
    };
    const bool ownMonth = k == 1 || k == 3 || k == 5 || k == 7;
    // Uses an index and rereads the size on each pass, because computeRow() can add or remove rows
    // and would invalidate iterators.
    for (std::size_t i = 0; i < account.rows.size(); ++i) {
        {
            const TCalcRow& row = account.rows[i];
            if (row.frozen != 0 || row.N_tab == 255 || (q.sheet >= 0 && row.N_tab != q.sheet))
                continue;
            if (link != 0 && !(row.ndirM == 4 && row.idMain == link))
                continue;
            // Without this a row summing its own pay type would start its program again and
            // recurse. A row already computed is counted even if it is on the stack.
            if (q.letter == 's' && row.computed == 0 && running(row))
                continue;
            const int month = ownMonth ? row.month() : v;
            const int groupMonth = groupByBound ? std::abs(q.bound) : month;
            if (!matches(row.cpay, groupMonth) || month < w || month > a)
                continue;
        }
        // Only sums need the row's program to have run; days, hours and percent are read as they
        // stand.
        if (q.letter == 's')
            computeRow(static_cast<int>(i));
        // The program may have removed rows, leaving this index past the end.
        if (i >= account.rows.size())
            break;
        // The reference is taken again because the vector may have moved its elements during
        // computeRow(); the earlier one ends with its block for the same reason.
        const TCalcRow& row = account.rows[i];
        const double value = RowValue(q.letter, row);
        total.add(row.cpay, row.month(), value);
        note("  ", static_cast<int>(i), row.cpay, value);
    }

    // Base rows of a recalculation.
    if (recalculating && (k == 1 || k == 3 || k == 7)) {
        // Base rows are read as they are, never computed here, so those without a result are
        // skipped along with frozen ones.
        for (std::size_t i = 0; i < account.baseRows.size(); ++i) {
            const TCalcRow& row = account.baseRows[i];
            if (row.computed == 0 || row.frozen != 0)
                continue;
            const int month = row.month();
            if (!matches(row.cpay, groupByBound ? std::abs(q.bound) : month) || month < w
                || month > a)
                continue;
            const double value = RowValue(q.letter, row);
            total.add(row.cpay, month, value);
            note("  f", static_cast<int>(i), row.cpay, value);
        }
    }
    const double result = total.result();
    if (detailed) {
        char line[2048];
        std::snprintf(line, sizeof line, "%s=%.13g (%-.900s)", header.c_str(), result,
                      detail.c_str());
        rowTrace(-1, line);
    }
    return result;
}

}
