// Reference data caches and the value getters.
#include "ReferenceData.h"

#include "EmployeeData.h"
#include "Messages.h"
#include "PersonalAccounts.h"
#include "SupportServices.h"
#include "TQuery.h"

#include <tallyman/Z2VM.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace zpay {
namespace {

// The values an assignment keeps once asked: its regional coefficient and the ids of the
// three regimes named by attributes 150 to 152.
struct AssignmentExtras
{
    // -1 marks a value not asked yet. valueOf() queries when it finds a negative number and stores
    // only non-negative ones, so a coefficient of 0 is kept as an answer and not queried again.
    double regional = -1;
    // Also -1 until asked. A name that matches no regime is stored as 0, so its query isn't
    // repeated either.
    int regimes[3] = {-1, -1, -1};
};

// The pay systems, external codes and assignments' values of one calculation-table
// context, kept under its identity: a new context, even one at the address of the last,
// starts empty.
struct Caches
{
    std::uint64_t owner = 0;
    std::vector<TPaySystem> paySystems;
    std::vector<std::array<std::int32_t, 6>> extPayCodes;
    // Set apart from extPayCodes being empty, so that a read that gave no rows still counts as
    // done.
    bool extLoaded = false;
    std::map<int, AssignmentExtras> extras;   // by assignment id
};
Caches g_caches;

// There is one cache set for the process, so a change of context drops everything and ends the
// life of references handed out for the previous one. Code that alternated between two contexts
// would reload at each switch.
Caches& CachesOf(const TCalcTableContext& context)
{
    if (g_caches.owner != context.identity) {
        g_caches = Caches{};
        g_caches.owner = context.identity;
    }
    return g_caches;
}

// A full cache overwrites its last entry.
template <typename Entry>
Entry& NewEntry(std::vector<Entry>& cache, std::size_t limit)
{
    // With a limit of 1000, the 1001st entry takes the place of the 1000th and the first 999 stay.
    // A reference to an earlier entry may therefore change its contents here, or dangle when
    // emplace_back() moves the vector: use an entry before asking for another.
    if (cache.size() >= limit) {
        cache.back() = Entry{};
        return cache.back();
    }
    return cache.emplace_back();
}

// Each branch of the union adds its rank as the second column, 0 for all firms, 1 for the firm and
// 2 for the employee, and the descending order puts the highest rank first. Gives 0 when there is
// no row.
double RegionalCoefficient(int employee)
{
    char sql[700];
    std::snprintf(sql, sizeof sql,
                  "select prc, 0 from sl_apay a, sl_pay p where a.pay_id = p.id and p.sname = "
                  "'_ВО_РК' and a.firm_id is null union select prc, 1 from sl_apay a, sl_pay p "
                  "where a.pay_id = p.id and p.sname = '_ВО_РК' and a.firm_id = (select "
                  "firm_id from pr_emp where id = %d) union select prc, 2 from sl_cpay a, "
                  "sl_pay p where a.emp_id = %d and a.pay_id = p.id and p.sname = '_ВО_РК' "
                  "order by 2 desc",
                  employee, employee);
    // The rows come the employee's own first, then the firm's, then all firms': the most
    // specific value is the first row.
    TQuery q(sql, 1, 0);
    return q.ExecSQL() == 0 ? q.Asdouble(1) : 0;
}

// All rows are read and the last one gives the id, so with duplicate names the result depends on
// the server's row order. 0 means that no regime has the name.
int RegimeByName(const char* name)
{
    char sql[128];
    std::snprintf(sql, sizeof sql, "select id from hr_regim where sname = '%s'", name);
    TQuery q(sql, 20, 0);
    int id = 0;
    for (int end = q.ExecSQL(); end == 0; end = q.Next())
        id = q.Aslong(1);
    return id;
}


// Only regime and attr choose the result; emp and the date serve the message. An attribute outside
// 301 to 308 gives -2, with the message unless quiet.
double RegimeAttribute(Z2VM& machine, int emp, int regime, int attr, int day, int month,
                       int year, bool quiet)
{
    const TWorkRegime& r = workRegimeEntry(*Tables(), regime, !quiet);
    switch (attr) {
    case 301: return r.regim_id;
    case 302: return r.regim_id_w;
    case 303: return r.regim_id_n;
    case 304:
    case 307: return r.period;
    case 305: return r.w_time;
    case 306: return r.d_time;
    case 308: return r.s_time;
    default:
        if (!quiet)
            machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьЗначение(%d, %d, %d, %d, "
                                   "%d, %d",
                                   emp, 109, attr, day, month, year);
        return -2;
    }
}

// Works as RegimeAttribute() does, over a pay system. Attribute 202, the currency text, isn't a
// number and is answered by textOf().
double PaySystemAttribute(Z2VM& machine, int emp, int id, int attr, int day, int month,
                          int year, bool quiet)
{
    const TPaySystem& s = paySystemEntry(*Tables(), id, !quiet);
    switch (attr) {
    case 201: return s.pay_id;
    case 203: return s.period;
    // 204 and 205 are complements: the query stores time 2 for 'ДЕНЬ' and 1 for anything else. A
    // pay system that wasn't found keeps time 0, so it gives 1 for 204 and 0 for 205.
    case 204: return s.time != 2 ? 1 : 0;
    case 205: return s.time == 2 ? 1 : 0;
    case 206: return s.pay_tbl_id;
    default:
        if (!quiet)
            machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьЗначение(%d, %d, %d, %d, "
                                   "%d, %d)",
                                   emp, 110, attr, day, month, year);
        return -2;
    }
}

// Returns a pointer into the account's own assignments, to be used before they are reloaded, or
// nullptr when none covers the date. The callers turn nullptr into -1, which keeps it apart from
// the -2 of a wrong attribute.
const TAssignment* AssignmentOn(Z2VM& machine, int emp, int day, int month, int year,
                                bool quiet)
{
    const TPersonalAccountContext& account = *Account();
    const int index = assignmentOnDate(account, day, month, year, emp);
    if (index < 0) {
        if (!quiet)
            machine.zRuntimeErrorF("нет назначений у работника(emp = %d) на %d %s %d", emp, day,
                                   genitiveMonthName(month), year);
        return nullptr;
    }
    return &account.assignments[static_cast<std::size_t>(index)];
}

}

// The owner goes back to its initial value too. Planned times and work regimes aren't touched:
// they live in the context itself and go with it.
void clearReferenceCaches()
{
    g_caches = Caches{};
}

// Looks for the regime, year and month in the context and counts the calendar only on a miss. The
// year is compared as given, so 24 and 2024 would make two entries. The result is kept even when
// it is empty, so the message can appear only on the call that made the entry; a first call with
// report false silences the later ones.
const TPlanTime& planTimeEntry(TCalcTableContext& context, int regime, int month, int year,
                               bool report)
{
    for (const TPlanTime& entry : context.planTimes)
        if (entry.regime == regime && entry.year == year && entry.month == month)
            return entry;
    TPlanTime& entry = NewEntry(context.planTimes, PlanTimeLimit);
    entry.regime = regime;
    entry.year = year;
    entry.month = month;
    const int last = daysInMonth(month, year);
    calendarHours(regime, 1, 1, month, year, last, month, year, entry.days, entry.hours,
                  entry.evening, entry.night);
    // An empty plan alone isn't reported. The month is counted again with the second argument 0,
    // and the message appears only if that count gives 15 days or fewer: with 20 days there it
    // stays silent.
    if (report && (entry.days == 0 || entry.hours < 1.0)) {
        int days = 0;
        double hours = 0, evening = 0, night = 0;
        calendarHours(regime, 0, 1, month, year, last, month, year, days, hours, evening, night);
        if (days <= 15)
            zInfo(false, 0, "Нет плановых дней/часов за %d.%d по режиму %d", month, year, regime);
    }
    return entry;
}

// A regime that isn't in the table still gets an entry, with its fields at their defaults, so the
// query and the message come once per regime and not at each call.
const TWorkRegime& workRegimeEntry(TCalcTableContext& context, int regime, bool report)
{
    for (const TWorkRegime& entry : context.workRegimes)
        if (entry.id == regime)
            return entry;
    TWorkRegime& entry = NewEntry(context.workRegimes, WorkRegimeLimit);
    entry.id = regime;
    // The three linked regimes fall back to the regime's own id when null. The period becomes a
    // code that grows with its length, from 1 for an hour to 7 for a year, and 0 for any other
    // text.
    TQuery q("select isnull(regim_id, id),isnull(regim_id_w, id),isnull(regim_id_n, id), d_time, "
             "w_time, w_days, s_time,case when s_period = 'ГОД' then 7 when s_period = "
             "'ПОЛУГОДИЕ' then 6 when s_period = 'КВАРТАЛ' then 5 when s_period = 'МЕСЯЦ' then 4 "
             "when s_period = 'НЕДЕЛЯ' then 3  when s_period = 'ДЕНЬ' then 2 when s_period = "
             "'ЧАС' then 1 else 0 end from hr_regim where id = :id",
             1, 0);
    std::int32_t id = regime;
    q.bindParamByName(":id", 4, 4, &id);
    if (q.ExecSQL() == 0) {
        entry.regim_id = q.Aslong(1);
        entry.regim_id_w = q.Aslong(2);
        entry.regim_id_n = q.Aslong(3);
        entry.d_time = q.Asdouble(4);
        entry.w_time = q.Asdouble(5);
        entry.w_days = q.Aslong(6);
        entry.s_time = q.Asdouble(7);
        entry.period = q.Aslong(8);
    } else if (report) {
        zInfo(false, 0, "Нет режима работы с кодом %d", regime);
    }
    return entry;
}

// Kept like the work regimes, but in this file's cache, so the lookup first goes through
// CachesOf() to be sure that the entries belong to this context.
const TPaySystem& paySystemEntry(TCalcTableContext& context, int id, bool report)
{
    Caches& caches = CachesOf(context);
    for (const TPaySystem& entry : caches.paySystems)
        if (entry.id == id)
            return entry;
    TPaySystem& entry = NewEntry(caches.paySystems, PaySystemLimit);
    entry.id = id;
    // The period codes are those of workRegimeEntry(). The time code is 2 for 'ДЕНЬ' and 1
    // otherwise, which PaySystemAttribute() relies on.
    TQuery q("select pay_id, iso, case when pay_period = 'ГОД' then 7 when pay_period = "
             "'ПОЛУГОДИЕ' then 6 when pay_period = 'КВАРТАЛ' then 5 when pay_period = 'МЕСЯЦ' "
             "then 4 when pay_period = 'НЕДЕЛЯ' then 3 when pay_period = 'ДЕНЬ' then 2 when "
             "pay_period = 'ЧАС' then 1 else 0 end ,case when time_period = 'ДЕНЬ' then 2 else 1 "
             "end, pay_tbl_id from hr_syspay where id = :id",
             1, 0);
    std::int32_t key = id;
    q.bindParamByName(":id", 4, 4, &key);
    if (q.ExecSQL() == 0) {
        entry.pay_id = q.Aslong(1);
        // iso has eight bytes: seven characters at most and the terminating zero.
        q.Asstring(2, entry.iso, 7);
        // The default currency applies only to a row that was found. An unknown pay system keeps
        // an empty iso, and textOf() then gives an empty text.
        if (entry.iso[0] == 0)
            std::snprintf(entry.iso, sizeof entry.iso, "RUR");
        entry.period = q.Aslong(3);
        entry.time = q.Aslong(4);
        entry.pay_tbl_id = q.Aslong(5);
    } else if (report) {
        zInfo(false, 0, "Нет системы оплаты с кодом %d", id);
    }
    return entry;
}

// Gives 0 for an unknown pay system, since the entry made for it keeps its default pay_id.
int paySystemPay(TCalcTableContext& context, int id)
{
    return paySystemEntry(context, id, true).pay_id;
}

void loadMinWages(TCalcTableContext& context)
{
    context.minWages.clear();
    // Rows of min_zp2 join the list as type -5 of region 0. The order by date over both tables is
    // a must: minWage() stops at the first matching entry that is too late.
    TQuery q("select datepart(yy, d),datepart(mm, d),t, summa,0,d from sl_minzp union all "
             "select datepart(yy, d),datepart(mm, d),-5,zp,0,d from min_zp2 order by 6 asc",
             20, 0);
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        TMinWage& entry = context.minWages.emplace_back();
        // Stored years are made four-digit here and the wanted year in minWage(), so that both
        // sides compare on the same scale.
        entry.year = fixedYear(q.Aslong(1));
        entry.month = q.Aslong(2);
        entry.type = q.Aslong(3);
        entry.amount = q.Asdouble(4);
        entry.region = q.Aslong(5);
    }
}

double minWage(const TCalcTableContext& context, int month, int year, int type, int region)
{
    year = fixedYear(year);
    // Months are numbered in one run across years: December 2023 is 2023 * 12 + 12 = 24288 and
    // January 2024 is 24289, so a plain comparison orders them.
    const int wanted = year * 12 + month;
    const auto lookup = [&](int inRegion, double& amount) {
        bool found = false;
        for (const TMinWage& entry : context.minWages) {
            if (entry.type != type || entry.region != inRegion)
                continue;
            // The entries are in date order, so the later ones of this type and region can't apply
            // either. Until then each match overwrites the amount, which leaves the latest one in
            // effect.
            if (entry.year * 12 + entry.month > wanted)
                break;
            amount = entry.amount;
            found = true;
        }
        return found;
    };
    double amount = 0;
    // A region falls back to region 0 also when it has entries but all of them start after the
    // wanted month. lookup() leaves the amount untouched when it finds nothing.
    if ((region != 0 && lookup(region, amount)) || lookup(0, amount))
        return amount;
    zInfo(false, 0, "Не задана минимальная зарплата за %d.%d (тип %d регион %d)", month, year,
          type, region);
    // Not 0, so a caller can't recognise a missing wage by testing for zero.
    return 0.001;
}

double rankSalary(int day, int month, int year, int rank)
{
    if (rank == 0)
        return 0;
    zInfo(false, 0, "Не заданы оклады по чину %d на %d.%d.%d", rank, day, month,
          fixedYear(year));
    return 0.001;
}

int extPayCode(TCalcTableContext& context, int pay, int month, int which)
{
    Caches& caches = CachesOf(context);
    if (!caches.extLoaded) {
        // Set before the query, so a failed or empty read isn't tried again for this context.
        caches.extLoaded = true;
        TQuery q("select id pay_id, 23500 cm_from, 31200 cm_to, -1 kd1, -1 kd2, -1 kd3 from "
                 "sl_pay ",
                 100, 0);
        for (int end = q.ExecSQL(); end == 0; end = q.Next())
            caches.extPayCodes.push_back({q.Aslong(1), q.Aslong(2), q.Aslong(3), q.Aslong(4),
                                          q.Aslong(5), q.Aslong(6)});
    }
    if (which < 1 || which > 3)
        return -1;
    // The month is compared with the bounds read from the query, 23500 to 31200, so it is a
    // running number and not 1 to 12. The first entry that fits wins.
    for (const auto& entry : caches.extPayCodes)
        if (entry[0] == pay && entry[1] <= month && month <= entry[2])
            return entry[2 + which];
    // Also the answer for a code number other than 1 to 3. A valid one picks the column after the
    // pay id and the two bounds: code 1 is entry[3], code 3 is entry[5].
    return -1;
}

// Kinds 109 and 110 ask a regime or a pay system directly, kind 1 goes through the assignment in
// force on the date. The result shares its range with the error codes: -1 for no assignment, -2
// for a wrong kind or attribute.
double valueOf(Z2VM& machine, int emp, int kind, int attr, int day, int month, int year)
{
    // The sign of the month is a flag: -3 means March without messages. It must be read before
    // std::abs() removes it.
    const bool quiet = month < 0;
    month = std::abs(month);
    TPersonalAccountContext& account = *Account();
    if (emp == 0)
        emp = account.empId;
    // For kinds 109 and 110 the day argument carries the id of the regime or pay system, not a
    // day.
    if (kind == 109)
        return RegimeAttribute(machine, emp, day, attr, day, month, year, quiet);
    if (kind == 110)
        return PaySystemAttribute(machine, emp, day, attr, day, month, year, quiet);
    if (kind != 1) {
        // A wrong kind is reported even in a quiet call.
        machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьЗначение(%d, %d, %d, %.13g, "
                               "%.13g, %.13g)",
                               emp, kind, attr, double(day), double(month), double(year));
        return -2;
    }
    const TDate date(day <= 0 ? 1 : day, month, year);
    // Attributes 170 and 171 need only the account's dates, so they are answered before an
    // assignment is looked for. Both ends count as employed: hired on the 10th and dismissed on
    // the 20th gives 1 on the 10th and the 20th, and 0 on the 9th and the 21st.
    if (attr == 170)
        return !TDate::less(account.hireDate, date) && !TDate::less(account.dismissalDate, date)
                   ? 1
                   : 0;
    // The year test keeps a blank dismissal date from counting as a past one.
    if (attr == 171)
        return account.dismissalDate.year > 1 && TDate::less(account.dismissalDate, date) ? 1 : 0;
    const TAssignment* a = AssignmentOn(machine, emp, day, month, year, quiet);
    if (a == nullptr)
        return -1;
    // operator[] makes the entry on first use. The reference stays good while the map grows, but
    // not across a change of context.
    AssignmentExtras& extras = CachesOf(*Tables()).extras[a->id];
    switch (attr) {
    case 101: return a->id;
    case 102: return a->wage_n;
    case 103: return a->wage;
    case 104: return a->number_w;
    case 106: return a->dept_id;
    case 107: return std::max(a->isolatedDept, 0);
    case 108: return a->dept2;
    case 109: return a->Regim_id;
    case 110: return a->Syspay_id;
    case 111: return a->acc_id;
    case 113: return a->theme_id;
    case 114: return a->cust_id;
    case 115: return a->empstat_id;
    case 116: return a->action_id;
    case 117: return a->categ_id;
    case 119:
    case 121: return a->k1;
    case 120:
    case 122: return a->k2;
    case 123: return a->sfinanc_id;
    case 130:
    case 131:
    case 132:
        // The absolute value keeps a negative percentage from looking like the -1 of a value not
        // asked yet.
        if (extras.regional < 0)
            extras.regional = std::fabs(RegionalCoefficient(emp));
        return extras.regional;
    // An employee without a category on the date gives 0, not the -1 used for a missing
    // assignment.
    case 118: {
        const int category = categoryOnDate(account, day <= 0 ? 1 : day, month, year, emp);
        if (category >= 0)
            return account.categories[static_cast<std::size_t>(category)].categ2_id;
        if (!quiet)
            machine.zRuntimeErrorF("нет настраиваемой аналитики2 у работника(emp = %d) на %d %s "
                                   "%d",
                                   emp, day, genitiveMonthName(month), year);
        return 0;
    }
    // Gives the code of a wrong attribute but without a message, even when the call isn't quiet.
    case 140: return -2;
    case 141: {
        // The salary of the last rank entry of the month that starts on or before the day.
        std::vector<double> ranks;
        const int count = monthRanks(ranks);
        double salary = 0;
        // Each entry takes three numbers, its first day and salary leading. With entries from day
        // 1 at 5000 and from day 15 at 6000, day 10 gives 5000 and day 15 gives 6000. The first
        // entry counts even if it starts after the day, and the entries must come in order of
        // their days, as the last match wins.
        for (int entry = 0; entry < count; ++entry)
            if (entry == 0 || ranks[static_cast<std::size_t>(entry) * 3] <= day)
                salary = ranks[static_cast<std::size_t>(entry) * 3 + 1];
        return salary;
    }
    case 150:
    case 151:
    case 152: {
        static const char* const Names[3] = {"_рр_5д_40ч", "_рр_6д_40ч", "_рр_отпуск"};
        int& id = extras.regimes[attr - 150];
        if (id < 0)
            id = RegimeByName(Names[attr - 150]);
        return id;
    }
    // From here on the attributes of kinds 110 and 109 are answered for the assignment's own pay
    // system and regime. 202 is left out of the ranges and ends as a wrong attribute, being a
    // text.
    case 201: return PaySystemAttribute(machine, emp, a->Syspay_id, 201, day, month, year, quiet);
    default:
        break;
    }
    if (attr >= 203 && attr <= 206)
        return PaySystemAttribute(machine, emp, a->Syspay_id, attr, day, month, year, quiet);
    if (attr >= 301 && attr <= 308)
        return RegimeAttribute(machine, emp, a->Regim_id, attr, day, month, year, quiet);
    if (!quiet)
        machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьЗначение(%d, %d, %d, %d, %d, "
                               "%d)",
                               emp, kind, attr, day, month, year);
    return -2;
}

// Gives 0 when the text was found, -1 without an assignment and -2 for a wrong kind or attribute.
// The destination may be absent; the result is then the same and nothing is stored.
double textOf(Z2VM& machine, int emp, int kind, int attr, const zbuiltin::StringArgument& out,
              int day, int month, int year)
{
    const bool quiet = month < 0;
    month = std::abs(month);
    // Emptied first, so that each failing path below leaves an empty text and not the caller's old
    // one.
    if (out.text != nullptr)
        zbuiltin::StoreText(out, "");
    if (emp == 0)
        emp = Account()->empId;
    const auto wrong = [&]() {
        if (!quiet)
            machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьСтрЗначение(%d, %d, %d, "
                                   "str, %d, %d, %d)",
                                   emp, kind, attr, day, month, year);
        return -2.0;
    };
    const auto store = [&](const char* text) {
        if (out.text != nullptr)
            zbuiltin::StoreText(out, text);
        return 0.0;
    };
    if (kind == 1) {
        const TAssignment* a = AssignmentOn(machine, emp, day, month, year, quiet);
        if (a == nullptr)
            return -1;
        if (attr == 128)
            return store(a->Bal_Account);
        if (attr == 129)
            return store(a->Sub_Bal_Acc);
        if (attr == 202)
            return store(paySystemEntry(*Tables(), a->Syspay_id, !quiet).iso);
        return wrong();
    }
    // As in valueOf(), the day argument is the pay system's id here.
    if (kind == 110)
        return attr == 202 ? store(paySystemEntry(*Tables(), day, !quiet).iso) : wrong();
    machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьСтрЗначение(%d, %d, %d, str, "
                           "%.13g, %.13g, %.13g)",
                           emp, kind, attr, double(day), double(month), double(year));
    return -2;
}

// Kind 7 works on the personal account's rows. The other kinds have no array attributes: they make
// the same lookups, and so the same messages, as the other getters and then give -2.
double arrayOp(Z2VM& machine, int kind, int attr, double* array, int size, int day, int month,
               int year)
{
    const bool quiet = month < 0 || year < 0;
    if (kind == 7) {
        if (attr == 190) {
            const int card = array != nullptr && size > 0 ? Z2VM::ToInt(array[0]) : 0;
            LoadLic(card, day, month, year);
            return 0;
        }
        if (attr == 191) {
            // The array holds the key list as text.
            std::string keys;
            if (array != nullptr && size > 0) {
                // The length is bounded by the array's bytes, so a text that fills it needs no
                // terminating zero: 4 numbers hold up to 32 characters.
                const char* bytes = reinterpret_cast<const char*>(array);
                keys.assign(bytes, strnlen(bytes, static_cast<std::size_t>(size) * sizeof(double)));
            }
            sortLicRows(keys.c_str());
            return 0;
        }
        if (attr == 192)
            return licRowValues(day, array, size);
        // For kind 7 only a negative year silences the message; a negative month doesn't.
        if (year >= 0)
            machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьМасЗначение(%d, %d, arr, "
                                   "%d, %d, %d)",
                                   kind, attr, day, month, year);
        return -2;
    }
    if (kind == 1) {
        // The first element names the employee if it is positive; otherwise the account's own
        // employee is meant.
        const int emp = array != nullptr && size > 0 && array[0] > 0
                            ? Z2VM::ToInt(array[0])
                            : Account()->empId;
        if (AssignmentOn(machine, emp, day, std::abs(month), year, quiet) == nullptr)
            return -1;
        if (!quiet)
            machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьМасЗначение(%d, %d, arr, "
                                   "%d, %d, %d)",
                                   kind, attr, day, month, year);
        return -2;
    }
    if (kind == 110) {
        // Called for its message about an unknown pay system; the entry itself isn't used.
        paySystemEntry(*Tables(), day, !quiet);
        if (!quiet)
            machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьМасЗначение(%d, %d, arr, "
                                   "%d, %d, %d)",
                                   kind, attr, day, month, year);
        return -2;
    }
    if (kind == 4 || kind == 5 || kind == 106 || kind == 109)
        return -2;
    machine.zRuntimeErrorF("неверный атрибут функции __ПолучитьМасЗначение(%d, %d, arr, %.13g, "
                           "%.13g, %.13g)",
                           kind, attr, double(day), double(month), double(year));
    return -2;
}

}
