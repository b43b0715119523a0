// Sums of a pay table over the last 12 months inside a June run of 1,000 employees, each
// with 24 saved months: the program of the bonus (pay type 2, a standing payment of
// everyone's) asks Сумма_Вх for pay table 950 (account kind 1), 20 times an employee. Each
// repetition times the run with the sums and the same run whose program adds a constant as
// often, one after the other in turns, so that the sums' cost is their difference within one
// repetition, in processor time of this process and the server's; beside them, in the same
// repetition, the same sums as SUM statements through libpq, 20 an employee. Every way gives
// the same total. A run that recalculates everyone's April and May is timed the same way
// beside the run without requests.
#include "PayrollFirm.h"

#include <tallyman/TallymanExports.h>
#include <tallyman/ZHostCallbacks.h>

#include <quordata/CDatabaseEx.h>
#include <waypoint/ProfilePaths.h>

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

#include <QApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

namespace {

constexpr int Employees = 1000;
constexpr int FirstEmployee = 10001;
constexpr const char* JuneRun = "Z CalcSalary -12 1 0 0 6 2024 + 1";
// June 2023 to May 2024 of pay table 950 (the bonus and the tax), saved and current rows,
// summed Repeats times an employee so that the sums stand out of the run's own cost; the
// constant program runs the same loop.
constexpr int Repeats = 20;
constexpr const char* Summing
    = "{ number s, i; s = 0; i = 0; "
      "while (i < 20) { s = s + Сумма_Вх(950, 6, 2023, 5, 2024, 1, 1, 0); i = i + 1; } "
      "return s / 20; }";
constexpr const char* Constant
    = "{ number s, i; s = 0; i = 0; "
      "while (i < 20) { s = s + 58320; i = i + 1; } "
      "return s / 20; }";
// The constant program that also asks for April and May again in June's run.
constexpr const char* Recalculating
    = "{ number s, i; if (Месяц_ВО() == 6) { перерасчетЗП(4, 2024, 0, 0); "
      "перерасчетЗП(5, 2024, 0, 0); } s = 0; i = 0; "
      "while (i < 20) { s = s + 58320; i = i + 1; } "
      "return s / 20; }";

std::string ReadSql(const char* path)
{
    return text::Utf8ToCp1251(testsupport::ReadFile(path));
}

int PeriodField(int field, std::int32_t& value)
{
    value = field == 3 ? 2024 : field == 4 ? 6 : field == 7 ? 1 : 0;
    return 0;
}

// 1,000 employees with June's time sheet and 24 saved months (June 2022 to May 2024) of
// salary, bonus and tax.
const char* const Employees_Sql
    = "DELETE FROM dbo.sl_emp; DELETE FROM dbo.emps; DELETE FROM dbo.sl_tabel; "
      "DELETE FROM dbo.sl_cpay; DELETE FROM dbo.sl_cret; DELETE FROM dbo.sl_lpay; "
      "DELETE FROM dbo.sl_profit; DELETE FROM dbo.sl_lic; "
      "INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) SELECT g, 100000 + g, 1, "
      "'2020-01-01', NULL FROM generate_series(10001, 11000) g; "
      "INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id, "
      "categ_id, wage, dept_id, bal_account, sub_bal_acc) SELECT g, g, 1, '2020-01-01', 1, 1, "
      "1, 1, 20000, 10, '20', '01' FROM generate_series(10001, 11000) g; "
      "INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) SELECT "
      "'test-station', g, g::text, 'Работник ' || g, 10, 100000 + g FROM "
      "generate_series(10001, 11000) g; "
      "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
      "summa, d_from, d_to, n_dirm, id_main) SELECT g, m, 1, m / 12, m % 12, 20, 160, 0, 0, "
      "NULL, NULL, 0, 0 FROM generate_series(10001, 11000) g CROSS JOIN generate_series(24292, "
      "24294) m; "
      "INSERT INTO dbo.sl_cpay (emp_id, pay_id, prc, summa, d_from, d_to) SELECT g, 2, 10, 0, "
      "'2024-01-01', '2024-12-31' FROM generate_series(10001, 11000) g; "
      "INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, summa, cmonth, "
      "cmr, mmonth, firm_id, n_dirm, id_main, dept_id, categ_id, status_id, acc, sub) SELECT "
      "g, m / 12, m % 12, CASE p.pay WHEN 1 THEN 21 ELSE 0 END, 0, p.pay, 0, p.summa, m, 0, m, "
      "1, 0, 0, 10, 1, 1, '20', '01' FROM generate_series(10001, 11000) g CROSS JOIN "
      "generate_series(24270, 24293) m CROSS JOIN (VALUES (1, 20000), (2, 2000), (5, 2860)) "
      "AS p(pay, summa); "
      "CREATE INDEX ON dbo.sl_tabel (emp_id, cmonth); CREATE INDEX ON dbo.sl_lic (emp_id, "
      "cmonth); CREATE INDEX ON dbo.pr_trans (emp_id); CREATE INDEX ON dbo.pr_emp (card_id); "
      "CREATE INDEX ON dbo.sl_trace (emp_id, cmonth); ANALYZE";

struct SumsDatabase
{
    SumsDatabase()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "TallymanMonthSums_bench";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorMonthSumsBench").c_str());
        InitWaypoint(nullptr, nullptr);
        for (const char* script : {ZBENCH_APPLICATION_SQL, ZBENCH_PAYROLL_SCHEMA,
                                   ZBENCH_PAYROLL_FIRM})
            db.ExecuteSQL(ReadSql(script).c_str(), odbc::TextDialect::Native);
        db.ExecuteSQL(text::Utf8ToCp1251(Employees_Sql).c_str(), odbc::TextDialect::Native);
        callbacks.paramInt = &PeriodField;
        InitExtFunc(&callbacks);
        for (const auto& [pay, source] : ztest::PayrollPrograms)
            Store(std::atoi(pay), source);

        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        const std::string info = "host=" + server.socketFolder + " port=" + server.port
                                 + " dbname=" + testsupport::TestDatabaseName()
                                 + " user=" + server.login + " password=" + server.password;
        pq = PQconnectdb(info.c_str());
        if (PQstatus(pq) != CONNECTION_OK)
            std::abort();
    }
    ~SumsDatabase() { PQfinish(pq); }

    void Store(int pay, const char* source)
    {
        std::string errors;
        if (!ztest::StorePayrollProgram(db, pay, source, errors)) {
            std::fprintf(stderr, "pay type %d: %s\n", pay, text::Cp1251ToUtf8(errors).c_str());
            std::abort();
        }
    }
    // June's pay type 2 over everyone, as the run wrote it.
    std::string RunTotal()
    {
        return testsupport::QueryValue(db,
                                       "SELECT count(*) || ' ' || coalesce(sum(summa), 0) FROM "
                                       "dbo.sl_lic WHERE cmonth = 24294 AND pay_id = 2",
                                       odbc::TextDialect::Native);
    }

    CDatabaseEx db;
    ZHostCallbacks callbacks;
    PGconn* pq = nullptr;
};

SumsDatabase& Database()
{
    static SumsDatabase database;
    return database;
}

// The recalculated months of June's run: the employees' April and May.
std::string RecalculatedMonths()
{
    return testsupport::QueryValue(
        Database().db,
        "SELECT count(DISTINCT (emp_id, cmr)) FROM dbo.sl_lic WHERE cmonth = 24294 AND cmr <> 0",
        odbc::TextDialect::Native);
}

// One June run of everyone with the bonus program given; false, with the error set, when its
// sums are not those of the others or, for the recalculating program, when it did not
// recalculate everyone's two months.
bool Run(benchmark::State& state, const char* program)
{
    SumsDatabase& d = Database();
    d.Store(2, program);
    zFunction(&d.db, JuneRun, nullptr, nullptr, &ztest::PayrollStation);
    if (program == Recalculating) {
        const std::string months = RecalculatedMonths();
        state.SetLabel(months + " months recalculated");
        if (months == "2000")
            return true;
        state.SkipWithError(("recalculated months: " + months).c_str());
        return false;
    }
    const std::string total = d.RunTotal();
    // 58,320 an employee: 12 months of 2,000 and 2,860.
    if (total == "1000 58320000.00")
        return true;
    state.SkipWithError(("the run's sums are " + total).c_str());
    return false;
}

// A moment of the benchmark: the wall clock's seconds and the processor seconds used so far
// by this process and by both its sessions' server processes.
struct Moment
{
    double wall = 0, processor = 0;
};

Moment Now()
{
    SumsDatabase& d = Database();
    static const std::string runServer
        = testsupport::QueryValue(d.db, "SELECT pg_backend_pid()", odbc::TextDialect::Native);
    static const std::string statementServer = std::to_string(PQbackendPID(d.pq));
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    const double servers
        = ztest::ServerMilliseconds(runServer) + ztest::ServerMilliseconds(statementServer);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count(),
            static_cast<double>(own.tv_sec) + static_cast<double>(own.tv_nsec) * 1e-9
                + servers / 1e3};
}

Moment Since(const Moment& start)
{
    const Moment now = Now();
    return {now.wall - start.wall, now.processor - start.processor};
}

// The run with the program given and the run with the constant, in turns at going first,
// their times in `with` and `without`; a first run of June before them makes every timed
// run a recalculation of a month already saved.
bool RunsInTurn(benchmark::State& state, const char* program, Moment& with, Moment& without)
{
    static bool warmed = false;
    static int turn = 0;
    if (!warmed && !Run(state, Constant))
        return false;
    warmed = true;
    const bool programFirst = turn++ % 2 == 1;
    for (int step = 0; step < 2; ++step) {
        const bool given = (step == 0) == programFirst;
        const Moment start = Now();
        if (!Run(state, given ? program : Constant))
            return false;
        (given ? with : without) = Since(start);
    }
    return true;
}

// The same sums as statements, Repeats an employee; false, with the error set, when they
// differ from the run's.
bool StatementSums(benchmark::State& state)
{
    SumsDatabase& d = Database();
    static const bool prepared = [&] {
        PGresult* result = PQprepare(
            d.pq, "sum",
            "SELECT coalesce(sum(summa), 0) FROM dbo.sl_lic l JOIN dbo.sl_pay_pay p ON "
            "p.pay_id = l.pay_id AND p.pay_tbl_id = 950 WHERE l.emp_id = $1 AND l.cmonth "
            "BETWEEN 24282 AND 24293",
            1, nullptr);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return ok;
    }();
    if (!prepared) {
        state.SkipWithError(PQerrorMessage(d.pq));
        return false;
    }
    double total = 0;
    for (int emp = FirstEmployee; emp < FirstEmployee + Employees; ++emp) {
        const std::string id = std::to_string(emp);
        const char* one[] = {id.c_str()};
        double employee = 0;
        for (int repeat = 0; repeat < Repeats; ++repeat) {
            PGresult* sum = PQexecPrepared(d.pq, "sum", 1, one, nullptr, nullptr, 0);
            if (PQresultStatus(sum) != PGRES_TUPLES_OK || PQntuples(sum) != 1) {
                state.SkipWithError(PQresultErrorMessage(sum));
                PQclear(sum);
                return false;
            }
            employee += std::atof(PQgetvalue(sum, 0, 0));
            PQclear(sum);
        }
        total += employee / Repeats;
    }
    if (total == 58320000.0)
        return true;
    state.SkipWithError(("the statements' sums are " + std::to_string(total)).c_str());
    return false;
}

// A repetition's time is the processor time of the sums inside the run (this process's and
// the server's): the run with them less the run with the constant. The counters give that
// cost per sum and the statements' cost per sum in processor and wall time, and both runs'
// wall times. Processor time keeps the other work of a loaded machine out of a difference
// that is small beside the runs.
void SumsInRun(benchmark::State& state)
{
    constexpr double Sums = static_cast<double>(Employees) * Repeats;
    for (auto _ : state) {
        Moment with, without;
        if (!RunsInTurn(state, Summing, with, without))
            return;
        const Moment start = Now();
        if (!StatementSums(state))
            return;
        const Moment statements = Since(start);
        state.SetIterationTime(with.processor - without.processor);
        state.counters["run_us_per_sum"] = (with.processor - without.processor) * 1e6 / Sums;
        state.counters["statement_us_per_sum"] = statements.processor * 1e6 / Sums;
        state.counters["run_wall_us_per_sum"] = (with.wall - without.wall) * 1e6 / Sums;
        state.counters["statement_wall_us_per_sum"] = statements.wall * 1e6 / Sums;
        state.counters["run_ms"] = with.wall * 1e3;
        state.counters["constant_run_ms"] = without.wall * 1e3;
    }
}

// Every employee's June asks for April and May again: a repetition's time is the processor
// time of the 2,000 recalculated months, the run with the requests less the run without them.
void RecalculationsInRun(benchmark::State& state)
{
    for (auto _ : state) {
        Moment with, without;
        if (!RunsInTurn(state, Recalculating, with, without))
            return;
        state.SetIterationTime(with.processor - without.processor);
        state.counters["us_per_month"]
            = (with.processor - without.processor) * 1e6 / (2.0 * Employees);
        state.counters["wall_us_per_month"] = (with.wall - without.wall) * 1e6 / (2.0 * Employees);
        state.counters["run_ms"] = with.wall * 1e3;
        state.counters["constant_run_ms"] = without.wall * 1e3;
    }
}

}

BENCHMARK(SumsInRun)
    ->Iterations(1)
    ->Repetitions(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A run recalculating 2,000 months takes about 20 s: three repetitions.
BENCHMARK(RecalculationsInRun)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
