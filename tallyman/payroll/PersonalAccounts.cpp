// The personal-accounts cache.
#include "PersonalAccounts.h"

#include "AccountsAndTrace.h"
#include "EmployeeBlock.h"
#include "EmployeeData.h"
#include "Evaluation.h"
#include "Messages.h"
#include "PayrollContext.h"
#include "TDate.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <odbc/CDatabase.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zpay {
namespace {

// Keeps one person's account and income rows in memory for a range of calculation months, so that
// repeated questions need no new query. LoadLic is the usual way in: another card empties the
// cache, a first request goes through FirstLoad, and later ones add missing months at either end
// through LoadLic0, which keeps the cached months one unbroken range. TakeRow turns each query row
// into cached rows of g_cache. The sorting, copying and summing functions see just what is cached,
// so a load has to come first. Months are counted as year * 12 + month: March 2024 is 24291.
const char* const BoundSql
    = "SELECT min(cmonth),max(cmonth) FROM sl_Lic WHERE emp_id IN (SELECT id FROM pr_emp WHERE "
      "card_id = :card) AND mMonth >= :tm1 AND mMonth <= :tm2 UNION ALL SELECT "
      "min(datepart(yy, d)* 12+ datepart(mm, d)),max(datepart(yy, d)* 12+ datepart(mm, d)) FROM "
      "sl_profit WHERE emp_id IN (SELECT id FROM pr_emp WHERE card_id = :card) AND d >= "
      "convert(datetime, :dff) AND d <= convert(datetime, :dft) ";

// The columns of an account row and of an income row (with its tax and tax3 in columns 30
// and 31), 44 each, and the sources of the income rows up to their condition on the card.
const char* const LicColumns
    = "1, l.id, l.emp_id, l.firm_id, 0 firm_acc_id,l.pay_id, l.Tyear, l.tMonth,0 day,l.days,"
      "l.hours, l.prc,l.Summa,0 sk,l.cMonth,l.cmr,l.n_dirm,l.id_main,l.tabel_id,0 profit_type,"
      "0 gni_id,0 sk_gni_id,l.DEPT_ID,l.ACC_ID,l.THEME_ID,l.CUST_ID,l.CATEG_ID,l.CATEG2_ID,"
      "l.STATUS_ID,0 tax,0 tax3 ,p.t_pay,l.sfinanc_id,l.n1,l.n2,0,0,0,0 rpv_id,0 dpay,l.acc,"
      "l.sub,l.trans_id,l.dept2_id";
// ReadRow takes the columns by position, and the UNION pairs them with LicColumns, so a column
// added or moved here has to change there, in the NULL padding of FirstLoadText and in ReadRow
// too. Tax and tax3 appear twice, as columns 30 and 31 for the tax row and as 34 and 35 for n1 and
// n2.
const char* const IncomeColumns
    = "2, p.id, p.emp_id, e.firm_id, 0 firm_acc_id,t.id, datepart(yy, p.d),datepart(mm, p.d),"
      "datepart(dd, p.d),0 days, 0 hours, 0 prc, p.Summa, p.priv sk, datepart(yy, p.d)* 12+ "
      "datepart(mm, p.d) cmonth, 0 cmr,p.n_dirm, p.id_main, 0 tabel_id,p.profit_type, t.gni_id, "
      "tpriv.gni_id,0 DEPT_ID ,t.ACC_ID, 0 THEME_ID, 0 CUST_ID, 0 CATEG_ID, 0 CATEG2_ID, "
      "0 STATUS_ID ,p.tax, p.tax3 ,t.t_pay,0 sfinanc,p.tax n1,p.tax3 n2, 0,0,0,0 rpv_id,0 dpay,"
      "t.acc,t.sub,0,0";
const char* const IncomeSources
    = " FROM pr_emp e JOIN sl_profit p ON e.id = p.emp_id JOIN sl_tprofit t ON p.tprofit_id = "
      "t.id LEFT OUTER JOIN sl_tprofit tpriv ON p.priv_tprofit_id = tpriv.id WHERE :how in (2, "
      "3) AND e.card_id ";
// The blank at the end is needed: FirstLoadText appends "UNION ALL" directly after this text.
const char* const IncomeDates = " AND p.d >= convert(datetime, :dff) AND p.d <= "
                                "convert(datetime, :dft) ";

// One statement serves all reloads because :how switches its halves: 1 leaves the account rows, 2
// the income rows, 3 both. It has no condition for the employee left out; TakeRow drops those rows
// instead.
const std::string& LoadSql()
{
    static const std::string text
        = std::string("SELECT ") + LicColumns
          + " FROM sl_Lic l, sl_pay p WHERE :how in (1, 3) AND l.pay_id = p.id AND l.emp_id IN "
            "(SELECT id FROM pr_emp WHERE card_id = :card) AND l.cMonth >= :cm1 AND l.cMonth <= "
            ":cm2 UNION ALL SELECT "
          + IncomeColumns + IncomeSources + "= :card" + IncomeDates;
    return text;
}


}

// Both arguments are an operator with its operand, such as "= :card", placed straight after a
// column name. The result has 47 columns: the 44 of a row, then the card, the part (1 accounts, 2
// incomes, 3 bounds) and an id. Sorting by the last three keeps each person's rows together, with
// his bounds behind them.
std::string FirstLoadText(const std::string& cards, const std::string& skipped)
{
    std::string padding;
    // A bounds row has three values of its own, 0, min and max, so 41 NULLs bring it to the 44
    // columns that the UNION needs.
    for (int column = 4; column <= 44; ++column)
        padding += ", NULL";
    // On PostgreSQL each employee record's rows are looked up by the record, as for one
    // person: a plan made while the month's rows were few would otherwise read all the
    // month's rows for every block of persons. OFFSET 0 keeps the planner from turning the
    // lookup back into a join of the whole tables.
    const CDatabase* db = SharedConnection();
    // Without a shared connection the plain join is used, as on the other servers.
    const bool byRecord = db != nullptr && db->Dialect() == odbc::ServerDialect::PostgreSql;
    // The employee's month is left out inside the statement in both forms. In the lateral form the
    // month conditions stand inside the subquery, so they apply before the rows are joined to
    // sl_pay.
    const std::string accounts
        = "SELECT " + std::string(LicColumns) + ", ke.card_id, 1, l.id FROM "
          + (byRecord ? "pr_emp ke CROSS JOIN LATERAL (SELECT * FROM sl_Lic WHERE emp_id = ke.id "
                        "AND cMonth >= :cm1 AND cMonth <= :cm2 AND NOT (cMonth = :skipcm AND "
                        "emp_id "
                          + skipped
                          + ") OFFSET 0) l, sl_pay p WHERE :how in (1, 3) AND l.pay_id = p.id "
                            "AND ke.card_id "
                          + cards
                      : "sl_Lic l, sl_pay p, pr_emp ke WHERE :how in (1, 3) AND l.pay_id = p.id "
                        "AND ke.id = l.emp_id AND ke.card_id "
                          + cards
                          + " AND l.cMonth >= :cm1 AND l.cMonth <= :cm2 AND NOT (l.cMonth = "
                            ":skipcm AND l.emp_id "
                          + skipped + ")");
    // Rows are chosen by mMonth but the span of cmonth is returned, as in BoundSql. A row with
    // mMonth 24291 and cmonth 24293 makes a request for 24291 reach to 24293. The employee left
    // out of the account rows still counts here.
    const std::string reach
        = byRecord ? "FROM pr_emp bk CROSS JOIN LATERAL (SELECT cmonth FROM sl_Lic WHERE emp_id = "
                     "bk.id AND mMonth >= :cm1 AND mMonth <= :cm2 OFFSET 0) bl WHERE bk.card_id "
                         + cards
                   : "FROM sl_Lic bl, pr_emp bk WHERE bk.id = bl.emp_id AND bl.mMonth >= :cm1 AND "
                     "bl.mMonth <= :cm2 AND bk.card_id "
                         + cards;
    // The 0 in the first column tells FirstLoad that a row carries bounds and is not to be cached.
    // GROUP BY gives a card without matching rows no bounds row at all.
    return accounts + " UNION ALL SELECT " + IncomeColumns + ", e.card_id, 2, p.id" + IncomeSources
           + cards + IncomeDates + "UNION ALL SELECT 0, min(bl.cmonth), max(bl.cmonth)" + padding
           + ", bk.card_id, 3, 0 " + reach
           + " GROUP BY bk.card_id UNION ALL SELECT 0, min(datepart(yy, bp.d)* 12+ datepart(mm, "
             "bp.d)), max(datepart(yy, bp.d)* 12+ datepart(mm, bp.d))"
           + padding
           + ", bk.card_id, 3, 1 FROM sl_profit bp, pr_emp bk WHERE bk.id = bp.emp_id AND "
             "bk.card_id "
           + cards
           + " AND bp.d >= convert(datetime, :dff) AND bp.d <= convert(datetime, :dft) GROUP BY "
             "bk.card_id ORDER BY 45, 46, 47";
}

namespace {

constexpr std::size_t FirstCapacity = 200;
constexpr std::size_t CapacityStep = 50;
constexpr int StaleRemovalLimit = 100;

// One person at a time, for the whole library. The statements are bound to the fields
// below once and rebound by value.
struct Cache
{
    int card = -1;
    // The calculation months now held in rows, both ends included; 0 in both means that none are
    // loaded.
    int cm1 = 0, cm2 = 0;
    // The months for which the reach of the rows is already known; cm1Bound 0 means not yet asked.
    // Inside this range boundCalcMonths answers from the cached rows without a query.
    int cm1Bound = 0, cm2Bound = 0;
    std::vector<TLicRow> rows;
    // Numbers the rows in the order of loading. resetPayContext leaves it running, so a new
    // person's rows go on from the last number.
    int serial = 0;
    // How many entries of rows are marked by a negative t and wait for removal.
    int staleCount = 0;
    int loads = 0;
    // Account rows left out of the loads: this employee's of this calculation month.
    int skippedEmployee = 0, skippedMonth = 0;

    std::unique_ptr<TQuery> boundQuery;
    std::unique_ptr<TQuery> loadQuery;
    std::unique_ptr<TQuery> firstQuery;
    TResultRows firstRows;
    std::int32_t how = 0, bindCard = 0, from = 0, to = 0;
    char dff[12] = {}, dft[12] = {};
};
Cache g_cache;

bool Tracing()
{
    // All five bits of the mask must be set; a value of 0x0f, for example, does not trace.
    return (ZLibrary::Instance().z_debug & 0x4f) == 0x4f;
}

// Has to be called before each append. Capacity goes from 200 to 250 to 300 rather than doubling.
// Reserving moves the rows, so references into the vector taken earlier are no longer valid.
void Grow(std::vector<TLicRow>& rows)
{
    if (rows.size() < rows.capacity())
        return;
    rows.reserve(rows.capacity() < FirstCapacity ? FirstCapacity
                                                 : rows.capacity() + CapacityStep);
}

// The minus sign asks monthDateText for the last day of the month. From 24291 to 24293 gives
// 2024-03-01 and 2024-05-31. The texts go into the bound buffers, which the next execution reads.
void DateTexts(int from, int to)
{
    const std::string first = monthDateText(from, 0);
    const std::string last = monthDateText(-to, 0);
    std::snprintf(g_cache.dff, sizeof g_cache.dff, "%s", first.c_str());
    std::snprintf(g_cache.dft, sizeof g_cache.dft, "%s", last.c_str());
}

// A month of 0 means that there is no bound. Taking it as a value would pull the lower end down to
// 0 and make the load reach over all earlier months.
void Widen(int& from, int& to, int month)
{
    if (month == 0)
        return;
    from = std::min(from, month);
    to = std::max(to, month);
}

void DumpRows()
{
    zTrace("   №    а№    cm   cmr  t  pay   yy mm dd  days  hours    prc         s        sk    "
           "lic_id    emp_id      dept firm trans_no");
    int index = 0;
    for (const TLicRow& r : g_cache.rows)
        zTrace("%4d. %4d %5d %5d %2d %4d %4d %2d %2d %5.2f %6.2f %6.2f %9.2f %9.2f %9d %9d %9d "
               "%4d %d",
               index++, r.serial, r.cm, r.cmr, r.t, r.cpay, r.year, r.month, r.day, r.days,
               r.hours, r.prc, r.summa, r.sk, r.id, r.emp_id, r.dept_id, r.firm_id, r.trans_no);
}

// Mode -1 selects account rows, -2 incomes together with their tax rows, since TakeRow creates
// kind 3 out of kind 2 and a reload brings both back. Other modes fit each kind.
bool KindFits(int kind, int mode)
{
    const int k = std::abs(kind);
    if (mode == -1)
        return k == 1;
    if (mode == -2)
        return k == 2 || k == 3;
    return true;
}

// The count has to go back to 0 with the rows, because LoadLic compares it with the number of
// rows.
void RemoveStale()
{
    std::erase_if(g_cache.rows, [](const TLicRow& r) { return r.stale(); });
    g_cache.staleCount = 0;
}

// The income row's analytics from the person's assignment in force on its date.
void IncomeAnalytics(TLicRow& row)
{
    TPersonalAccountContext* account = Account();
    // The assignments belong to whichever person the account context holds. If that is another
    // card, the row keeps the values the query gave it.
    if (account == nullptr || account->cardId != g_cache.card)
        return;
    const TAnalytics a = assignmentAnalytics(*account, row.emp_id, row.day, row.month, row.year);
    row.dept_id = a.dept;
    // An account that came with the income type takes precedence; the assignment's is used just
    // where there is none.
    if (row.acc_id == 0)
        row.acc_id = a.acc;
    row.theme = a.theme;
    row.cust_id = a.cust;
    row.categ = a.categ;
    row.categ2 = a.categ2;
    row.sfinanc = a.sfin;
    row.status = a.status;
}

template <typename Source>
void ReadRow(Source& q, TLicRow& r)
{
    r.t = static_cast<std::int8_t>(q.Aslong(1));
    r.id = q.Aslong(2);
    r.emp_id = q.Aslong(3);
    // Both firm fields come from column 4; column 5 is a constant 0 in both selects and is not
    // read.
    r.firm_id = r.firm_acc_id = q.Aslong(4);
    r.cpay = static_cast<std::int16_t>(q.Aslong(6));
    r.year = static_cast<std::int16_t>(q.Aslong(7));
    r.month = static_cast<std::uint8_t>(q.Aslong(8));
    const int day = q.Aslong(9);
    // Account rows come with day 0 and get the last day of their month, so month and year have to
    // be read before the day.
    r.day = static_cast<std::uint8_t>(day > 0 ? day : daysInMonth(r.month, r.year));
    r.days = q.Asdouble(10);
    r.hours = q.Asdouble(11);
    r.prc = q.Asdouble(12);
    r.summa = q.Asdouble(13);
    r.sk = q.Asdouble(14);
    // A month number fits 16 bits: 24291 for March 2024, against a limit of 32767.
    r.cm = r.um = static_cast<std::int16_t>(q.Aslong(15));
    r.cmr = static_cast<std::int16_t>(q.Aslong(16));
    r.n_dirm = static_cast<std::int16_t>(q.Aslong(17));
    r.idmain = q.Aslong(18);
    r.tabel_id = q.Aslong(19);
    r.where_get = static_cast<std::int16_t>(q.Aslong(20));
    r.gni_id = q.Aslong(21);
    r.sk_gni_id = q.Aslong(22);
    r.dept_id = q.Aslong(23);
    r.acc_id = q.Aslong(24);
    r.theme = q.Aslong(25);
    r.cust_id = q.Aslong(26);
    r.categ = q.Aslong(27);
    r.categ2 = q.Aslong(28);
    r.status = q.Aslong(29);
    r.t_pay = static_cast<std::uint8_t>(q.Aslong(32));
    r.sfinanc = q.Aslong(33);
    // The cast cuts the fraction towards zero: a tax of 130.75 leaves 130 in n1. The tax row takes
    // the full amount from column 30.
    r.n1 = static_cast<std::int32_t>(q.Asdouble(34));
    r.n2 = static_cast<std::int32_t>(q.Asdouble(35));
    r.rpv_id = q.Aslong(39);
    r.dpay = q.Aslong(40);
    q.Asstring(41, r.acc, 33);
    q.Asstring(42, r.sub, 33);
    r.trans_id = q.Aslong(43);
    r.dept2_id = q.Aslong(44);
}

// The keys of the sort, recognised by their first characters in this order.
enum class Key {
    emp_id, firm_id, theme, tabel_id, cmr, cm, um, firm_acc_id, categ2, categ, cpay, year,
    month, days, day, hours, prc, summa, status, cust_id, acc_id, dept_id, sk_gni_id, gni_id,
    idmain, id, n_dirm, sk, where_get, t_pay, sfinanc, n1, n2, dept_isl, trans_no, no_tax,
    no_deduct, using_id, rpv_id, dpay, t
};
struct KeyName
{
    const char* name;
    std::size_t length;   // 0: the whole name
    Key key;
};
// ParseKeys takes the first entry whose name begins the item, so a longer name has to stand before
// its own beginning: cmr before cm, categ2 before categ, days before day, idmain before id. The
// entry t comes last because it would otherwise catch theme, tabel_id, t_pay and trans_no. A
// length such as 7 for firm_acc_id accepts any item starting with "firm_ac".
const KeyName KeyNames[] = {
    {"emp_id", 0, Key::emp_id},       {"firm_id", 0, Key::firm_id},
    {"theme", 0, Key::theme},         {"tabel_id", 0, Key::tabel_id},
    {"cmr", 0, Key::cmr},             {"cm", 0, Key::cm},
    {"um", 0, Key::um},               {"firm_acc_id", 7, Key::firm_acc_id},
    {"categ2", 0, Key::categ2},       {"categ", 0, Key::categ},
    {"cpay", 0, Key::cpay},           {"year", 0, Key::year},
    {"month", 0, Key::month},         {"days", 0, Key::days},
    {"day", 0, Key::day},             {"hours", 0, Key::hours},
    {"prc", 0, Key::prc},             {"summa", 0, Key::summa},
    {"status", 0, Key::status},       {"cust_id", 0, Key::cust_id},
    {"acc_id", 0, Key::acc_id},       {"dept_id", 0, Key::dept_id},
    {"sk_gni_id", 6, Key::sk_gni_id}, {"gni_id", 0, Key::gni_id},
    {"idmain", 5, Key::idmain},       {"id", 0, Key::id},
    {"n_dirm", 0, Key::n_dirm},       {"sk", 0, Key::sk},
    {"where_get", 0, Key::where_get}, {"t_pay", 0, Key::t_pay},
    {"sfinanc", 0, Key::sfinanc},     {"n1", 0, Key::n1},
    {"n2", 0, Key::n2},               {"dept_isl", 0, Key::dept_isl},
    {"trans_no", 0, Key::trans_no},   {"no_tax", 0, Key::no_tax},
    {"no_deduct", 0, Key::no_deduct}, {"using_id", 0, Key::using_id},
    {"rpv_id", 0, Key::rpv_id},       {"dpay", 0, Key::dpay},
    {"t", 0, Key::t},
};
constexpr std::size_t MaxSortKeys = 42;

// A double holds the 32-bit numbers exactly, so one comparison serves both ids and amounts. Kind t
// keeps its sign: a stale row with -1 sorts before a current one with 1.
double KeyValue(const TLicRow& r, Key key)
{
    switch (key) {
    case Key::emp_id: return r.emp_id;
    case Key::firm_id: return r.firm_id;
    case Key::theme: return r.theme;
    case Key::tabel_id: return r.tabel_id;
    case Key::cmr: return r.cmr;
    case Key::cm: return r.cm;
    case Key::um: return r.um;
    case Key::firm_acc_id: return r.firm_acc_id;
    case Key::categ2: return r.categ2;
    case Key::categ: return r.categ;
    case Key::cpay: return r.cpay;
    case Key::year: return r.year;
    case Key::month: return r.month;
    case Key::days: return r.days;
    case Key::day: return r.day;
    case Key::hours: return r.hours;
    case Key::prc: return r.prc;
    case Key::summa: return r.summa;
    case Key::status: return r.status;
    case Key::cust_id: return r.cust_id;
    case Key::acc_id: return r.acc_id;
    case Key::dept_id: return r.dept_id;
    case Key::sk_gni_id: return r.sk_gni_id;
    case Key::gni_id: return r.gni_id;
    case Key::idmain: return r.idmain;
    case Key::id: return r.id;
    case Key::n_dirm: return r.n_dirm;
    case Key::sk: return r.sk;
    case Key::where_get: return r.where_get;
    case Key::t_pay: return r.t_pay;
    case Key::sfinanc: return r.sfinanc;
    case Key::n1: return r.n1;
    case Key::n2: return r.n2;
    case Key::dept_isl: return r.dept_isl;
    case Key::trans_no: return r.trans_no;
    case Key::no_tax: return r.no_tax;
    case Key::no_deduct: return r.no_deduct;
    case Key::using_id: return r.using_id;
    case Key::rpv_id: return r.rpv_id;
    case Key::dpay: return r.dpay;
    case Key::t: return r.t;
    }
    return 0;
}

struct SortKey
{
    Key key;
    bool descending;
};

// Splits at commas and skips leading blanks, empty items and unknown names without a report. For
// "cm desc, days" it returns cm descending and days ascending. A null text gives no keys.
std::vector<SortKey> ParseKeys(const char* text)
{
    std::vector<SortKey> keys;
    std::string list = text != nullptr ? text : "";
    std::size_t start = 0;
    while (start <= list.size() && keys.size() < MaxSortKeys) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string item = list.substr(start, end - start);
        start = end + 1;
        // An item of blanks alone makes find_first_not_of return npos, which erases the whole
        // item, so the next test drops it.
        item.erase(0, item.find_first_not_of(' '));
        if (item.empty())
            continue;
        for (const KeyName& k : KeyNames) {
            const std::size_t length = k.length != 0 ? k.length : std::strlen(k.name);
            if (item.compare(0, length, k.name, length) == 0) {
                // The word has to be in lower case with a blank before it; otherwise the key sorts
                // ascending.
                keys.push_back({k.key, item.find(" desc") != std::string::npos});
                break;
            }
        }
    }
    return keys;
}

}

// Drops the queries before the fields they are bound to are overwritten. Serial numbers and the
// load count start again at 0, and the next load has to build its statement anew.
void clearPayContext()
{
    g_cache.boundQuery.reset();
    g_cache.loadQuery.reset();
    g_cache.firstQuery.reset();
    g_cache = Cache{};
}

// Forgets the person but keeps the prepared queries. The skipped employee and month must survive
// too: LoadLicWithout sets them before LoadLic, which calls this on a change of card.
void resetPayContext()
{
    g_cache.card = -1;
    g_cache.cm1 = g_cache.cm2 = 0;
    g_cache.cm1Bound = g_cache.cm2Bound = 0;
    g_cache.rows.clear();
    g_cache.staleCount = 0;
}

void freePayContext()
{
    clearPayContext();
    std::vector<TLicRow>().swap(g_cache.rows);
}

const std::vector<TLicRow>& licRows()
{
    return g_cache.rows;
}
int licCard()
{
    return g_cache.card;
}
int licFirstMonth()
{
    return g_cache.cm1;
}
int licLastMonth()
{
    return g_cache.cm2;
}
int licLoads()
{
    return g_cache.loads;
}

// A negative month asks for its last day, a positive one for its first. Format 0 gives 2024-05-31
// for -24293, any other format 31.05.2024.
std::string monthDateText(int month, int format)
{
    const bool last = month < 0;
    int m = std::abs(month);
    // Anything up to 22800, including 0, becomes 22800, which is December 1899, so the year in the
    // text never falls below 1899.
    if (m <= 22800)
        m = 22800;
    // Subtracting 1 first keeps December in its own year: 24300 gives 24299 / 12 = 2024 and month
    // 12, while a plain division would give 2025.
    const int year = (m - 1) / 12;
    const int mon = (m - 1) % 12 + 1;
    const int day = last ? daysInMonth(mon, year) : 1;
    char text[16];
    if (format == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, mon, day);
    else
        std::snprintf(text, sizeof text, "%02d.%02d.%4d", day, mon, year);
    return text;
}

// Takes the work months asked for and widens them to the calculation months in which their rows
// were computed. The result is never narrower than the request, since widening starts from it.
void boundCalcMonths(int card, int& from, int& to)
{
    if (g_cache.cm1Bound != 0 && from >= g_cache.cm1Bound && to <= g_cache.cm2Bound) {
        // The months are copied because Widen changes from and to inside the loop. Otherwise one
        // row computed in 24293 would stretch a request for 24291, and rows of work month 24292
        // would begin to count as well.
        const int first = from, last = to;
        for (const TLicRow& r : g_cache.rows)
            if (r.workMonth() >= first && r.workMonth() <= last)
                Widen(from, to, r.um);
        return;
    }
    if (g_cache.boundQuery == nullptr) {
        g_cache.boundQuery = std::make_unique<TQuery>(BoundSql, 1, zsql::SmallResult);
        TQuery& q = *g_cache.boundQuery;
        q.bindParamByName(":card", 4, 4, &g_cache.bindCard);
        q.bindParamByName(":tm1", 4, 4, &g_cache.from);
        q.bindParamByName(":tm2", 4, 4, &g_cache.to);
        q.bindParamByName(":dff", 12, sizeof g_cache.dff, g_cache.dff);
        q.bindParamByName(":dft", 12, sizeof g_cache.dft, g_cache.dft);
    }
    g_cache.bindCard = card;
    g_cache.from = from;
    g_cache.to = to;
    DateTexts(from, to);
    int first = from, last = to;
    TQuery& q = *g_cache.boundQuery;
    // The statement returns up to two rows, one for the accounts and one for the incomes, each
    // with its lowest and highest month.
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        Widen(first, last, q.Aslong(1));
        Widen(first, last, q.Aslong(2));
    }
    from = first;
    to = last;
    if (g_cache.cm1Bound == 0) {
        g_cache.cm1Bound = first;
        g_cache.cm2Bound = last;
        return;
    }
    if (first > g_cache.cm2Bound)
        first = g_cache.cm2Bound + 1;
    if (last < g_cache.cm1Bound)
        last = g_cache.cm1Bound - 1;
    // The known range stays one piece, gaps included: 24290 to 24292 joined with 24295 to 24296
    // becomes 24290 to 24296. LoadLic fills the same gap with rows.
    g_cache.cm1Bound = std::min(g_cache.cm1Bound, first);
    g_cache.cm2Bound = std::max(g_cache.cm2Bound, last);
}

namespace {

// The query's current row into the cache, with an income's tax row after it.
template <typename Source>
void TakeRow(Source& q)
{
    TLicRow read;
    ReadRow(q, read);
    // LoadSql does not exclude these rows itself, so this test is what keeps them out of a reload.
    // A skipped month of 0 switches it off.
    if (read.t == 1 && read.emp_id == g_cache.skippedEmployee && read.cm == g_cache.skippedMonth
        && g_cache.skippedMonth != 0)
        return;
    Grow(g_cache.rows);
    TLicRow& row = g_cache.rows.emplace_back(read);
    row.serial = g_cache.serial++;
    if (row.t != 2)
        return;
    IncomeAnalytics(row);
    const double tax = q.Asdouble(30);
    const double tax3 = q.Asdouble(31);
    if (tax == 0 && tax3 == 0)
        return;
    Grow(g_cache.rows);
    // The copy is taken from the vector again because Grow may have moved the rows and left the
    // reference above dangling. It comes after IncomeAnalytics, so the tax row carries the same
    // department, theme and other analytics as its income.
    TLicRow taxRow = g_cache.rows.back();
    taxRow.t = 3;
    taxRow.summa = tax;
    taxRow.sk = tax3;
    taxRow.serial = g_cache.serial++;
    g_cache.rows.push_back(taxRow);
}

// A first read of several persons binds neither the card nor the employee left out: its
// caller binds those of its conditions.
void BindLoad(TQuery& q, bool first = false, bool single = true)
{
    q.bindParamByName(":how", 4, 4, &g_cache.how);
    if (single)
        q.bindParamByName(":card", 4, 4, &g_cache.bindCard);
    if (first && single) {
        q.bindParamByName(":skip", 4, 4, &g_cache.skippedEmployee);
        q.bindParamByName(":skipcm", 4, 4, &g_cache.skippedMonth);
    }
    q.bindParamByName(":cm1", 4, 4, &g_cache.from);
    q.bindParamByName(":cm2", 4, 4, &g_cache.to);
    q.bindParamByName(":dff", 12, sizeof g_cache.dff, g_cache.dff);
    q.bindParamByName(":dft", 12, sizeof g_cache.dft, g_cache.dft);
}

void SetLoadBinds(int how, int card, int from, int to)
{
    g_cache.how = how;
    g_cache.bindCard = card;
    g_cache.from = from;
    g_cache.to = to;
    DateTexts(from, to);
}

// A person with nothing cached: the bounds and the rows of the months asked in one
// statement. Where his rows reach beyond those months, the whole reach is loaded as one
// instead, as if the bounds had been read first. The cached months and bounds are set.
void FirstLoad(int card, int from, int to)
{
    // The rows a block read brought for him, else those of his own statement.
    const TResultRows* rows
        = BlockAccounts(card, from, to, g_cache.skippedEmployee, g_cache.skippedMonth);
    if (rows == nullptr) {
        if (g_cache.firstQuery == nullptr) {
            g_cache.firstQuery = std::make_unique<TQuery>(
                FirstLoadText("= :card", "= :skip").c_str(), 60, zsql::SmallResult);
            BindLoad(*g_cache.firstQuery, true);
        }
        SetLoadBinds(3, card, from, to);
        g_cache.firstRows.Read(*g_cache.firstQuery, FirstLoadKeyColumn);
        rows = &g_cache.firstRows;
    }
    // Kept so that rows thrown away below do not use up serial numbers.
    const int serial = g_cache.serial;
    int first = from, last = to;
    const TResultRows::Range range = rows->RowsOf(card);
    for (std::size_t index = range.first; index < range.second; ++index) {
        const TResultRows::Row q = rows->At(index);
        // The bounds come behind the person's rows, so the rows are already cached by the time it
        // is known whether the months asked for were enough.
        if (q.Aslong(1) == 0) {
            Widen(first, last, q.Aslong(2));
            Widen(first, last, q.Aslong(3));
            continue;
        }
        TakeRow(q);
    }
    g_cache.cm1Bound = first;
    g_cache.cm2Bound = last;
    // Asked for 24291 alone and told that rows reach 24293, the cache is emptied and 24291 to
    // 24293 is read in one load. LoadLic0 counts that load itself; the other branch counts its
    // own, so loads rises by one either way.
    if (first != from || last != to) {
        g_cache.rows.clear();
        g_cache.serial = serial;
        LoadLic0(first, last, 3);
    } else {
        ++g_cache.loads;
        if (Tracing()) {
            zTrace("LoadLic0(%d, %d, %d)  lic.cm1 = %d  lic.cm2 = %d", from, to, 3, g_cache.cm1,
                   g_cache.cm2);
            DumpRows();
        }
    }
    // Set even when no row was found, so a repeated request for the same months does not query
    // again.
    g_cache.cm1 = first;
    g_cache.cm2 = last;
}

}

// Binds the months, dates and :how to the cache's fields. With records set, the statement text
// passes through TResultRows::RecordsText first.
std::unique_ptr<TQuery> NewFirstLoads(const std::string& cards, const std::string& skipped,
                                      bool records)
{
    const std::string text = FirstLoadText(cards, skipped);
    auto q = std::make_unique<TQuery>((records ? TResultRows::RecordsText(text) : text).c_str(), 60,
                                      zsql::SmallResult);
    BindLoad(*q, true, false);
    return q;
}

bool ReadFirstLoads(TQuery& q, int from, int to, TResultRows& rows,
                    const std::vector<int>* classes)
{
    // Overwrites the bind fields shared with the single-person queries. Those set all of them
    // again before they execute, so nothing has to be restored; the cached rows are not touched.
    SetLoadBinds(3, 0, from, to);
    return classes != nullptr ? rows.ReadRecords(q, *classes, FirstLoadKeyColumn)
                              : rows.Read(q, FirstLoadKeyColumn);
}

// Appends the rows of g_cache.card and leaves cm1 and cm2 to the caller, which must not ask for
// months already cached unless it has cleared or marked them, or they would be held twice. Returns
// -1 for a reversed range and -2 for an unknown how, in both cases before anything is read.
int LoadLic0(int from, int to, int how)
{
    if (to < from)
        return -1;
    if (how < 1 || how > 3)
        return -2;
    if (g_cache.loadQuery == nullptr) {
        g_cache.loadQuery = std::make_unique<TQuery>(LoadSql().c_str(), 60, zsql::SmallResult);
        BindLoad(*g_cache.loadQuery);
    }
    SetLoadBinds(how, g_cache.card, from, to);
    ++g_cache.loads;
    TQuery& q = *g_cache.loadQuery;
    for (int end = q.ExecSQL(); end == 0; end = q.Next())
        TakeRow(q);
    if (Tracing()) {
        zTrace("LoadLic0(%d, %d, %d)  lic.cm1 = %d  lic.cm2 = %d", from, to, how, g_cache.cm1,
               g_cache.cm2);
        DumpRows();
    }
    return 0;
}

// A mode below 0 asks for a refresh from the database: -1 for accounts, -2 for incomes, others for
// both. Any other mode loads just the months still missing.
int LoadLic(int card, int from, int to, int mode)
{
    // This comes before the check of the arguments, so a call with card 0 or a reversed range
    // returns -1 but has already dropped the former person's rows.
    if (card != g_cache.card) {
        resetPayContext();
        g_cache.card = card;
    }
    if (to < from || card <= 0)
        return -1;
    const bool tracing = Tracing();
    if (tracing)
        zTrace("LoadLic(%d, %d, %d, %d)  lic.cm1 = %d  lic.cm2 = %d  lic.cm1_bound = %d  "
               "lic.cm2_bound = %d",
               card, from, to, mode, g_cache.cm1, g_cache.cm2, g_cache.cm1Bound,
               g_cache.cm2Bound);
    if (mode < 0 && !g_cache.rows.empty()) {
        int first = from, last = to;
        boundCalcMonths(card, first, last);
        if (g_cache.cm1 >= first && g_cache.cm2 <= last) {
            // Everything cached is refreshed: the range is loaded again whole below.
            g_cache.rows.clear();
            g_cache.staleCount = 0;
            g_cache.cm1 = g_cache.cm2 = 0;
        } else if (g_cache.cm1 <= last && first <= g_cache.cm2) {
            // Marking has to come before the reload, or the new rows would be marked as well. With
            // 24289 to 24293 cached, mode -1 for 24291 turns the matching account rows from 1 to
            // -1 and reads that month again with how 1. A negated kind also fails the tests for t
            // equal to 1 further down.
            for (TLicRow& r : g_cache.rows)
                if (!r.stale() && r.um >= first && r.um <= last && KindFits(r.t, mode)) {
                    r.t = static_cast<std::int8_t>(-r.t);
                    ++g_cache.staleCount;
                }
            if (g_cache.staleCount == static_cast<int>(g_cache.rows.size())) {
                g_cache.rows.clear();
                g_cache.staleCount = 0;
            } else if (g_cache.staleCount > StaleRemovalLimit) {
                // Up to 100 marked rows stay in place, which saves moving the rest of the vector
                // after each small refresh.
                RemoveStale();
            }
            // The marked kinds are read again where the ranges overlap; months beyond the
            // cached range are loaded whole as any request's.
            const int result = LoadLic0(std::max(first, g_cache.cm1),
                                        std::min(last, g_cache.cm2), -mode <= 3 ? -mode : 3);
            // When the range goes beyond the cached months, the code continues below and loads the
            // remaining part.
            if (first >= g_cache.cm1 && last <= g_cache.cm2)
                return result;
        }
    }
    // Needs a cache with no bounds, no months and no rows. After a full refresh above the bounds
    // are still set, so the next branch does the loading.
    if (g_cache.cm1Bound == 0 && g_cache.cm1 == 0 && g_cache.cm2 == 0 && g_cache.rows.empty()) {
        FirstLoad(card, from, to);
        from = g_cache.cm1;
        to = g_cache.cm2;
    } else if (boundCalcMonths(card, from, to); g_cache.cm1 == 0 && g_cache.cm2 == 0) {
        LoadLic0(from, to, 3);
        g_cache.cm1 = from;
        g_cache.cm2 = to;
    } else if (from < g_cache.cm1 || to > g_cache.cm2) {
        if (from > g_cache.cm2)
            from = g_cache.cm2 + 1;
        if (to < g_cache.cm1)
            to = g_cache.cm1 - 1;
        if (from < g_cache.cm1) {
            // Loads up to the edge of the cached range, not just to the end of the request. With
            // 24291 to 24293 cached, a request for 24286 to 24288 reads 24286 to 24290, which
            // leaves no gap that cm1 and cm2 could not express.
            LoadLic0(from, g_cache.cm1 - 1, 3);
            g_cache.cm1 = from;
        }
        if (to > g_cache.cm2) {
            LoadLic0(g_cache.cm2 + 1, to, 3);
            g_cache.cm2 = to;
        }
    }
    if (tracing)
        zTrace("LoadLic(%d, %d, %d, %d)  lic.cm1 = %d  lic.cm2 = %d  lic.cm1_bound = %d  "
               "lic.cm2_bound = %d",
               card, from, to, mode, g_cache.cm1, g_cache.cm2, g_cache.cm1Bound,
               g_cache.cm2Bound);
    return 0;
}

// The exclusion applies to what this call loads. Rows of the employee's month that are already
// cached stay, and months loaded without them remain so until they are refreshed or the cache is
// reset.
int LoadLicWithout(int card, int from, int to, int employee, int month)
{
    // The destructor ends the exclusion on each way out, an exception included, so later loads
    // take all rows again.
    struct Skipping
    {
        Skipping(int employee, int month)
        {
            g_cache.skippedEmployee = employee;
            g_cache.skippedMonth = month;
        }
        ~Skipping() { g_cache.skippedEmployee = g_cache.skippedMonth = 0; }
        Skipping(const Skipping&) = delete;
        Skipping& operator=(const Skipping&) = delete;
    } skipping(employee, month);
    return LoadLic(card, from, to, 3);
}

// Meant for a loop over index from 0: it returns the number of values for a row and 0 just past
// the last one. Other indexes give -3, a null or too small buffer -4. The end is tested first, so
// there the buffer may be null.
int licRowValues(int index, double* values, int capacity)
{
    const int count = static_cast<int>(g_cache.rows.size());
    if (index == count)
        return 0;
    if (index < 0 || index > count)
        return -3;
    if (values == nullptr || capacity < LicRowValueCount)
        return -4;
    const TLicRow& r = g_cache.rows[static_cast<std::size_t>(index)];
    // The caller receives the values by position, so this order is part of the interface.
    const double v[LicRowValueCount] = {
        double(r.serial),   double(r.t),       double(r.cpay),      double(r.id),
        double(r.emp_id),   double(r.firm_id), double(r.firm_acc_id), double(r.year),
        double(r.month),    double(r.day),     r.days,              r.hours,
        r.prc,              r.summa,           r.sk,                double(r.cm),
        double(r.cmr),      double(r.where_get), double(r.n_dirm),  double(r.idmain),
        double(r.tabel_id), double(r.gni_id),  double(r.sk_gni_id), double(r.dept_id),
        double(r.acc_id),   double(r.theme),   double(r.cust_id),   double(r.categ),
        double(r.categ2),   double(r.status),  double(r.t_pay),     double(r.sfinanc),
        double(r.n1),       double(r.n2),      double(r.no_tax),    double(r.no_deduct),
        double(r.using_id), double(r.rpv_id),  double(r.dpay),
    };
    std::copy(std::begin(v), std::end(v), values);
    return LicRowValueCount;
}

// Reorders the cached rows themselves, so licRows and licRowValues show the new order too. Without
// a recognised key nothing moves.
void sortLicRows(const char* text)
{
    const std::vector<SortKey> keys = ParseKeys(text);
    if (Tracing()) {
        std::string line;
        char number[32];
        for (const SortKey& k : keys) {
            std::snprintf(number, sizeof number, " %g", double(static_cast<int>(k.key)));
            line += number;
        }
        zTrace("sort by %s", text != nullptr ? text : "");
        zTrace("%s", line.c_str());
    }
    if (keys.empty())
        return;
    std::vector<TLicRow>& rows = g_cache.rows;
    // ReadRow does not fill trans_no, so it is worked out here, and just when the sort asks for
    // it. Without an account context the rows keep the value they have.
    if (std::any_of(keys.begin(), keys.end(),
                    [](const SortKey& k) { return k.key == Key::trans_no; }))
        if (TPersonalAccountContext* account = Account())
            for (TLicRow& r : rows)
                r.trans_no = assignmentKeyFor(*account, r.emp_id, r.n_dirm == 4 ? r.idmain : 0,
                                              std::abs(r.t) == 1 ? 0 : r.day, r.month, r.year,
                                              r.dept_id, r.acc_id, r.theme, r.categ, r.status,
                                              r.sfinanc);
    const auto before = [&](const TLicRow& a, const TLicRow& b) {
        for (const SortKey& k : keys) {
            const double x = KeyValue(a, k.key), y = KeyValue(b, k.key);
            if (x != y)
                return k.descending ? x > y : x < y;
        }
        return false;
    };
    // Selection: each place takes the first remaining row in key order.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (before(rows[j], rows[best]))
                best = j;
        if (best != i)
            std::swap(rows[i], rows[best]);
    }
    if (Tracing())
        DumpRows();
}

// Rebuilds calculation rows from the cached account rows of one calculation month, returning
// copies. The work month of a row may be an earlier one: with calcMonth 24293 a row for 24291 is
// dated 1 to 31 March 2024. If that month is not loaded, the result is empty.
std::vector<TCalcRow> savedRowsOfMonth(int employee, int firm, int calcMonth, bool sorted)
{
    std::vector<TCalcRow> saved;
    for (const TLicRow& r : g_cache.rows) {
        if (r.t != 1 || r.emp_id != employee || r.firm_id != firm || r.cm != calcMonth)
            continue;
        TCalcRow row;
        row.d_from[0] = 1;
        row.d_from[1] = row.d_to[1] = r.month;
        row.d_from[2] = row.d_to[2] = r.year;
        row.d_to[0] = daysInMonth(r.month, r.year);
        row.cpay = r.cpay;
        row.y = r.year;
        row.m = r.month;
        row.d = row.d0 = r.days;
        row.h = row.h0 = r.hours;
        row.prc = r.prc;
        row.s = row.s0 = r.summa;
        row.cmr = r.cmr;
        row.ndir = row.ndirM = r.n_dirm;
        row.rId = row.idMain = r.idmain;
        if (r.n_dirm == 234)
            row.df = r.idmain;
        row.tabel_id = r.tabel_id;
        row.dept = r.dept_id;
        row.acc = r.acc_id;
        std::snprintf(row.accCode, sizeof row.accCode, "%s", r.acc);
        std::snprintf(row.subCode, sizeof row.subCode, "%s", r.sub);
        row.theme = r.theme;
        row.cust = r.cust_id;
        row.cat = r.categ;
        row.cat2 = r.categ2;
        row.stat = r.status;
        row.sfin = r.sfinanc;
        row.n1 = r.n1;
        row.n2 = r.n2;
        row.t_pay = r.t_pay;
        row.trans_id = r.trans_id;
        row.dept2_id = r.dept2_id;
        row.pay_ord = r.id;
        row.computed = 1;
        row.frozen = 1;
        // The number is the position in the order of the cache; the sort below moves the rows
        // without renumbering them.
        row.num = static_cast<std::int32_t>(saved.size());
        saved.push_back(row);
    }
    // Sorts by the id of the account row, which makes the result independent of an earlier
    // sortLicRows.
    if (sorted)
        std::stable_sort(saved.begin(), saved.end(), [](const TCalcRow& a, const TCalcRow& b) {
            return a.pay_ord < b.pay_ord;
        });
    return saved;
}

double savedSheetSum(int employee, int firm, int calcMonth, int kind, char letter, int pay)
{
    double sum = 0;
    for (const TLicRow& r : g_cache.rows) {
        if (r.t != 1 || r.emp_id != employee || r.firm_id != firm || r.cm != calcMonth
            || r.t_pay != kind || r.rpv_id == 0 || (pay != 0 && r.cpay != pay))
            continue;
        // A letter other than s, h, d or p adds 0 for each row.
        sum += letter == 's' ? r.summa
               : letter == 'h' ? r.hours
               : letter == 'd' ? r.days
               : letter == 'p' ? r.prc
                               : 0;
    }
    return sum;
}

}
