// The payroll run of 10,000 employees (five rows each: salary, bonus, the firm's payment,
// income tax, the loan) through CalcSalary with the test firm's programs, beside, in the
// same run, a libpq loop doing per employee the same (read the rows and the wage, compute in
// C++, delete and insert, commit) and one set-based INSERT ... SELECT of the same sums. Each
// checks that the month's sums per pay type are those of the others; the run and the loop
// report the processor time their server process spent per employee. QUOR_PAYROLL_EMPLOYEES
// sets a smaller count for quick comparisons.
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

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int FirstEmployee = 10001;

int EmployeeCount()
{
    const char* count = std::getenv("QUOR_PAYROLL_EMPLOYEES");
    const int n = count != nullptr ? std::atoi(count) : 0;
    return n > 0 && n <= 10000 ? n : 10000;
}
const int Employees = EmployeeCount();
constexpr const char* MayRun = "Z CalcSalary -12 1 0 0 5 2024 + 1";

std::string ReadSql(const char* path)
{
    return text::Utf8ToCp1251(testsupport::ReadFile(path));
}

// Field 23: the debug flags; 0x40 traces every statement the library runs.
int g_debugFlags = 0;

int PeriodField(int field, std::int32_t& value)
{
    value = field == 23 ? g_debugFlags : field == 3 ? 2024 : field == 4 ? 5 : field == 7 ? 1 : 0;
    return 0;
}

int g_executions = 0;
int CountLine(const char* text)
{
    if (std::strstr(text, "ms for Execute") != nullptr)
        ++g_executions;
    return 0;
}

const char* const Employees_Sql
    = "DELETE FROM dbo.sl_emp; DELETE FROM dbo.emps; DELETE FROM dbo.sl_tabel; "
      "DELETE FROM dbo.sl_cpay; DELETE FROM dbo.sl_cret; DELETE FROM dbo.sl_lpay; "
      "DELETE FROM dbo.sl_profit; "
      "INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) SELECT g, 100000 + g, 1, "
      "'2020-01-01', NULL FROM generate_series(10001, :last) g; "
      "INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id, "
      "categ_id, wage, dept_id, bal_account, sub_bal_acc) SELECT g, g, 1, '2020-01-01', 1, 1, "
      "1, 1, 20000 + (g % 20) * 1000, 10, '20', '01' FROM generate_series(10001, :last) g; "
      "INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) SELECT "
      "'test-station', g, g::text, 'Работник ' || g, 10, 100000 + g FROM "
      "generate_series(10001, :last) g; "
      "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
      "summa, d_from, d_to, n_dirm, id_main) SELECT g, 24293, 1, 2024, 5, 23, 184, 0, 0, NULL, "
      "NULL, 0, 0 FROM generate_series(10001, :last) g; "
      "INSERT INTO dbo.sl_cpay (emp_id, pay_id, prc, summa, d_from, d_to) SELECT g, 2, 10, 0, "
      "'2024-01-01', '2024-12-31' FROM generate_series(10001, :last) g; "
      "INSERT INTO dbo.sl_cret (emp_id, pay_id, prc, summa, d_from, d_to, summa_all, summa_r) "
      "SELECT g, 6, 0, 2000, '2024-01-01', '2024-12-31', 10000, 0 FROM "
      "generate_series(10001, :last) g; "
      "CREATE INDEX ON dbo.sl_tabel (emp_id, cmonth); CREATE INDEX ON dbo.sl_cpay (emp_id); "
      "CREATE INDEX ON dbo.sl_cret (emp_id); CREATE INDEX ON dbo.sl_lpay (emp_id); "
      "CREATE INDEX ON dbo.sl_lic (emp_id, cmonth); CREATE INDEX ON dbo.pr_trans (emp_id); "
      "CREATE INDEX ON dbo.pr_emp (card_id); CREATE INDEX ON dbo.sl_trace (emp_id, cmonth); "
      "CREATE INDEX ON dbo.prv_emp_categ2 (emp_id); CREATE INDEX ON dbo.sl_profit (emp_id); "
      "ANALYZE";

struct PayrollDatabase
{
    PayrollDatabase()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "TallymanPayroll_bench";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorPayrollBench").c_str());
        InitWaypoint(nullptr, nullptr);
        for (const char* script : {ZBENCH_APPLICATION_SQL, ZBENCH_PAYROLL_SCHEMA,
                                   ZBENCH_PAYROLL_FIRM})
            db.ExecuteSQL(ReadSql(script).c_str(), odbc::TextDialect::Native);
        std::string employees = Employees_Sql;
        const std::string last = std::to_string(FirstEmployee + Employees - 1);
        for (std::size_t at = employees.find(":last"); at != std::string::npos;
             at = employees.find(":last", at))
            employees.replace(at, 5, last);
        db.ExecuteSQL(text::Utf8ToCp1251(employees).c_str(), odbc::TextDialect::Native);
        callbacks.paramInt = &PeriodField;
        callbacks.debugLine = &CountLine;
        InitExtFunc(&callbacks);
        std::string errors;
        for (const auto& [pay, source] : ztest::PayrollPrograms)
            if (!ztest::StorePayrollProgram(db, std::atoi(pay), source, errors))
                std::abort();

        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        const std::string info = "host=" + server.socketFolder + " port=" + server.port
                                 + " dbname=" + testsupport::TestDatabaseName()
                                 + " user=" + server.login + " password=" + server.password;
        pq = PQconnectdb(info.c_str());
        if (PQstatus(pq) != CONNECTION_OK)
            std::abort();
    }
    ~PayrollDatabase() { PQfinish(pq); }

    std::string Totals()
    {
        return testsupport::QueryValue(
            db,
            "SELECT count(*) || ' ' || (SELECT string_agg(pay_id || ':' || s, ' ' ORDER BY "
            "pay_id) FROM (SELECT pay_id, sum(summa) AS s FROM dbo.sl_lic WHERE cmonth = 24293 "
            "GROUP BY pay_id) t) FROM dbo.sl_lic WHERE cmonth = 24293",
            odbc::TextDialect::Native);
    }
    void Exec(const char* sql)
    {
        PGresult* result = PQexec(pq, sql);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            std::abort();
    }

    CDatabaseEx db;
    ZHostCallbacks callbacks;
    PGconn* pq = nullptr;
    std::string expected;
};

PayrollDatabase& Database()
{
    static PayrollDatabase database;
    return database;
}

void Agree(benchmark::State& state, PayrollDatabase& d)
{
    const std::string totals = d.Totals();
    if (d.expected.empty())
        d.expected = totals;
    else if (totals != d.expected)
        state.SkipWithError(("the sums differ: " + totals + " / " + d.expected).c_str());
    state.SetLabel(totals);
}

// The processor time, in milliseconds, that a session's server process has used so far: its
// user and system clock ticks, fields 14 and 15 of /proc/<pid>/stat (the cluster runs on this
// machine). The fields after the process name start at the state, field 3.
double ServerMilliseconds(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::atol(field.c_str());
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void CalcSalaryRun(benchmark::State& state)
{
    PayrollDatabase& d = Database();
    const std::string server
        = testsupport::QueryValue(d.db, "SELECT pg_backend_pid()", odbc::TextDialect::Native);
    const double serverBefore = ServerMilliseconds(server);
    for (auto _ : state)
        zFunction(&d.db, MayRun, nullptr, nullptr, &ztest::PayrollStation);
    state.counters["server_ms_per_employee"] = (ServerMilliseconds(server) - serverBefore)
                                               / Employees;
    Agree(state, d);
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakKilobytes()) / 1024;
    // The statements of one employee: a run of him with every statement traced, less those
    // of a run that finds nobody.
    const auto traced = [&](int employee) {
        g_debugFlags = 0x40;
        g_executions = 0;
        const std::string run = "Z CalcSalary -3 " + std::to_string(employee) + " 0 0 5 2024 + 1";
        zFunction(&d.db, run.c_str(), nullptr, nullptr, &ztest::PayrollStation);
        g_debugFlags = 0;
        return g_executions;
    };
    state.counters["statements_per_employee"] = traced(FirstEmployee) - traced(1);
}

double Round(double value, double step)
{
    return std::round(value / step) * step;
}

void LibpqLoop(benchmark::State& state)
{
    PayrollDatabase& d = Database();
    PGresult* r = PQprepare(d.pq, "rows",
                            "SELECT t.days, tr.wage, cp.prc, cr.summa, (SELECT summa FROM "
                            "dbo.sl_apay WHERE pay_id = 3), (SELECT prc FROM dbo.sl_apay WHERE "
                            "pay_id = 5), (SELECT count(*) FROM dbo.sl_calend WHERE regim_id = 1 "
                            "AND t = 1 AND d BETWEEN '2024-05-01' AND '2024-05-31') FROM "
                            "dbo.sl_tabel t JOIN dbo.pr_trans tr ON tr.emp_id = t.emp_id LEFT "
                            "JOIN dbo.sl_cpay cp ON cp.emp_id = t.emp_id AND cp.pay_id = 2 LEFT "
                            "JOIN dbo.sl_cret cr ON cr.emp_id = t.emp_id AND cr.pay_id = 6 WHERE "
                            "t.emp_id = $1 AND t.cmonth = 24293",
                            1, nullptr);
    PQclear(r);
    r = PQprepare(d.pq, "delete", "DELETE FROM dbo.sl_lic WHERE emp_id = $1 AND cmonth = 24293",
                  1, nullptr);
    PQclear(r);
    r = PQprepare(d.pq, "insert",
                  "INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, "
                  "summa, cmonth, cmr, mmonth, firm_id, dept_id, categ_id, status_id, acc, sub) "
                  "VALUES ($1, 2024, 5, $2, 0, $3, $4, $5, 24293, 0, 24293, 1, 10, 1, 1, '20', "
                  "'01')",
                  5, nullptr);
    PQclear(r);
    const std::string server = std::to_string(PQbackendPID(d.pq));
    const double serverBefore = ServerMilliseconds(server);
    for (auto _ : state) {
        for (int emp = FirstEmployee; emp < FirstEmployee + Employees; ++emp) {
            const std::string id = std::to_string(emp);
            const char* one[] = {id.c_str()};
            PGresult* rows = PQexecPrepared(d.pq, "rows", 1, one, nullptr, nullptr, 0);
            if (PQresultStatus(rows) != PGRES_TUPLES_OK || PQntuples(rows) != 1) {
                PQclear(rows);
                state.SkipWithError("the employee's rows are missing");
                return;
            }
            const double days = std::atof(PQgetvalue(rows, 0, 0));
            const double wage = std::atof(PQgetvalue(rows, 0, 1));
            const double bonusPercent = std::atof(PQgetvalue(rows, 0, 2));
            const double loan = std::atof(PQgetvalue(rows, 0, 3));
            const double payment = std::atof(PQgetvalue(rows, 0, 4));
            const double taxPercent = std::atof(PQgetvalue(rows, 0, 5));
            const double plan = std::atof(PQgetvalue(rows, 0, 6));
            PQclear(rows);
            const double salary = Round(wage * days / plan, 0.01);
            const double bonus = Round(salary * bonusPercent / 100, 0.01);
            const double tax = Round((salary + bonus + payment) * taxPercent / 100, 1);
            const double lines[5][4] = {{1, days, 0, salary},
                                        {2, 0, bonusPercent, bonus},
                                        {3, 0, 0, payment},
                                        {5, 0, taxPercent, tax},
                                        {6, 0, 0, loan}};
            d.Exec("BEGIN");
            PQclear(PQexecPrepared(d.pq, "delete", 1, one, nullptr, nullptr, 0));
            for (const auto& line : lines) {
                char values[4][32];
                for (int i = 0; i < 4; ++i)
                    std::snprintf(values[i], sizeof values[i], "%.2f", line[i]);
                std::snprintf(values[0], sizeof values[0], "%d", static_cast<int>(line[0]));
                const char* params[] = {id.c_str(), values[1], values[0], values[2], values[3]};
                PQclear(PQexecPrepared(d.pq, "insert", 5, params, nullptr, nullptr, 0));
            }
            d.Exec("COMMIT");
        }
    }
    state.counters["server_ms_per_employee"] = (ServerMilliseconds(server) - serverBefore)
                                               / Employees;
    Agree(state, d);
}

void SetBased(benchmark::State& state)
{
    PayrollDatabase& d = Database();
    for (auto _ : state) {
        d.Exec("BEGIN");
        d.Exec("DELETE FROM dbo.sl_lic WHERE cmonth = 24293");
        d.Exec("WITH plan AS (SELECT count(*) AS days FROM dbo.sl_calend WHERE regim_id = 1 AND "
               "t = 1 AND d BETWEEN '2024-05-01' AND '2024-05-31'), "
               "firm AS (SELECT (SELECT summa FROM dbo.sl_apay WHERE pay_id = 3) AS payment, "
               "(SELECT prc FROM dbo.sl_apay WHERE pay_id = 5) AS tax), "
               "s AS (SELECT t.emp_id, t.days, cp.prc AS bprc, cr.summa AS loan, f.payment, "
               "f.tax, round(tr.wage * t.days / p.days, 2) AS salary FROM dbo.sl_tabel t JOIN "
               "dbo.pr_trans tr ON tr.emp_id = t.emp_id LEFT JOIN dbo.sl_cpay cp ON cp.emp_id = "
               "t.emp_id AND cp.pay_id = 2 LEFT JOIN dbo.sl_cret cr ON cr.emp_id = t.emp_id AND "
               "cr.pay_id = 6 CROSS JOIN plan p CROSS JOIN firm f WHERE t.cmonth = 24293), "
               "b AS (SELECT s.*, round(salary * bprc / 100, 2) AS bonus FROM s) "
               "INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, summa, "
               "cmonth, cmr, mmonth, firm_id, dept_id, categ_id, status_id, acc, sub) SELECT "
               "b.emp_id, 2024, 5, v.days, 0, v.pay, v.prc, v.summa, 24293, 0, 24293, 1, 10, 1, "
               "1, '20', '01' FROM b CROSS JOIN LATERAL (VALUES (1, b.days, 0, b.salary), (2, 0, "
               "b.bprc, b.bonus), (3, 0, 0, b.payment), (5, 0, b.tax, round((b.salary + b.bonus "
               "+ b.payment) * b.tax / 100, 0)), (6, 0, 0, b.loan)) AS v(pay, days, prc, summa)");
        d.Exec("COMMIT");
    }
    Agree(state, d);
}

}

BENCHMARK(CalcSalaryRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibpqLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SetBased)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
