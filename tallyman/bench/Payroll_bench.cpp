// The payroll run of 10,000 employees (salary, bonus, the firm's payment, income tax, the
// loan) through CalcSalary with the test firm's programs, a tenth of them moved on 16 May to
// another department, regime and pay system (two salary rows, each of its own assignment),
// beside, in the same run, a libpq loop doing per employee the same (read the rows with their
// assignments, compute in C++, delete and insert, commit) and one set-based INSERT ... SELECT
// of the same sums. Each checks that the month's sums per pay type and department are those
// of the others; the run and the loop report the processor time their server process spent
// per employee, the run also the requests it sent per employee (it reads and writes its
// employees by blocks). QUOR_PAYROLL_EMPLOYEES sets a smaller count for quick comparisons.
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

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fills dbo.sl_lic for one month in three ways and compares the results. The benchmarks share one
// PayrollDatabase, built by the first call of Database(): the library's run and the totals go
// through its db, the other two ways through its libpq session pq. Each way replaces the month's
// rows, then calls Agree, which keeps the first totals it sees and holds later ones against them.
// The employees' ids start at this number and run without gaps, which the SQL, the loop and the
// choice of moved employees rely on.
constexpr int FirstEmployee = 10001;

// An unset variable, text that is no number, zero, a negative number and anything above 10000 all
// give 10000; "500" gives 500. The result is therefore at least 1, and the divisions per employee
// below are defined.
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
    // The script is converted from UTF-8 to CP1251 before it is sent, as the employees' statements
    // with their Cyrillic names are.
    return text::Utf8ToCp1251(testsupport::ReadFile(path));
}

// Field 23: the debug flags; 0x40 traces every statement the library runs.
int g_debugFlags = 0;

// Fields 3 and 4 give the same year and month that MayRun names, so the two must change together.
// A field not listed reads as 0, and the return value is 0 for every field. Field 23 is read from
// the variable at each call, which lets CalcSalaryRun turn tracing on for single runs.
int PeriodField(int field, std::int32_t& value)
{
    value = field == 23 ? g_debugFlags : field == 3 ? 2024 : field == 4 ? 5 : field == 7 ? 1 : 0;
    return 0;
}

// Trace lines counted since the last reset; the lambda in CalcSalaryRun sets it to 0 before each
// traced run.
int g_executions = 0;
// Receives the library's debug lines through callbacks.debugLine and counts those holding this
// text, one per line; other lines are dropped.
int CountLine(const char* text)
{
    if (std::strstr(text, "ms for Execute") != nullptr)
        ++g_executions;
    return 0;
}

// Every tenth employee moved on 16 May: his second assignment (id + 100000) in the store
// (department 30, regime 2 of the six-day week, pay system 2 paid by pay type 4) and a time
// sheet row of each half linked to its assignment, as the test firm's moved employee.
const char* const Employees_Sql
    = "DELETE FROM dbo.sl_emp; DELETE FROM dbo.emps; DELETE FROM dbo.sl_tabel; "
      "DELETE FROM dbo.sl_cpay; DELETE FROM dbo.sl_cret; DELETE FROM dbo.sl_lpay; "
      "DELETE FROM dbo.sl_profit; "
      "INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) SELECT g, 100000 + g, 1, "
      "'2020-01-01', NULL FROM generate_series(10001, :last) g; "
      "INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id, "
      "categ_id, wage, dept_id, bal_account, sub_bal_acc) SELECT g, g, 1, '2020-01-01', 1, 1, "
      "1, 1, 20000 + (g % 20) * 1000, 10, '20', '01' FROM generate_series(10001, :last) g; "
      "INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id, "
      "categ_id, wage, dept_id, bal_account, sub_bal_acc) SELECT 100000 + g, g, 1, "
      "'2024-05-16', 2, 2, 2, 2, 26000 + (g % 20) * 1000, 30, '26', '02' FROM "
      "generate_series(10001, :last) g WHERE g % 10 = 0; "
      "INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) SELECT "
      "'test-station', g, g::text, 'Работник ' || g, CASE WHEN g % 10 = 0 THEN 30 ELSE 10 END, "
      "100000 + g FROM generate_series(10001, :last) g; "
      "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
      "summa, d_from, d_to, n_dirm, id_main) SELECT g, 24293, 1, 2024, 5, 23, 184, 0, 0, NULL, "
      "NULL, 0, 0 FROM generate_series(10001, :last) g WHERE g % 10 <> 0; "
      "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
      "summa, d_from, d_to, n_dirm, id_main) SELECT g, 24293, 1, 2024, 5, 11, 88, 0, 0, "
      "date '2024-05-01', date '2024-05-15', 4, g FROM generate_series(10001, :last) g WHERE "
      "g % 10 = 0 UNION ALL SELECT g, 24293, 4, 2024, 5, 14, 87, 0, 0, date '2024-05-16', "
      "date '2024-05-31', 4, 100000 + g FROM generate_series(10001, :last) g WHERE g % 10 = 0; "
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

// Each time-sheet row of May with its assignment (the one it is linked to, else the one in
// force at the month's end), that assignment's planned days, and the employee's month-end
// department.
const char* const RowsWithAssignments
    = "SELECT t.emp_id, t.pay_id, t.days, tr.wage, tr.dept_id, (SELECT count(*) FROM "
      "dbo.sl_calend WHERE regim_id = tr.regim_id AND t = 1 AND d BETWEEN '2024-05-01' AND "
      "'2024-05-31') AS plan, (SELECT dept_id FROM dbo.pr_trans WHERE emp_id = t.emp_id AND "
      "d_from <= '2024-05-31' ORDER BY d_from DESC LIMIT 1) AS month_dept FROM dbo.sl_tabel t "
      "CROSS JOIN LATERAL (SELECT wage, dept_id, regim_id FROM dbo.pr_trans WHERE (t.n_dirm = 4 "
      "AND id = t.id_main) OR (t.n_dirm <> 4 AND emp_id = t.emp_id AND d_from <= '2024-05-31') "
      "ORDER BY d_from DESC LIMIT 1) tr WHERE t.cmonth = 24293";

// Owns both connections and the state the benchmarks share. InitExtFunc is given the address of
// the member callbacks, and because the object is a function static that address stays valid
// through all the benchmarks.
struct PayrollDatabase
{
    PayrollDatabase()
    {
        // Must be set before the QApplication is constructed, which picks its platform plugin
        // then; offscreen lets it start without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps references to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "TallymanPayroll_bench";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorPayrollBench").c_str());
        InitWaypoint(nullptr, nullptr);
        // The scripts run in this order and before the employees' statements, which empty, fill
        // and index tables that must exist by then.
        for (const char* script : {ZBENCH_APPLICATION_SQL, ZBENCH_PAYROLL_SCHEMA,
                                   ZBENCH_PAYROLL_FIRM, ZBENCH_PAYROLL_TRANSFER})
            db.ExecuteSQL(ReadSql(script).c_str(), odbc::TextDialect::Native);
        std::string employees = Employees_Sql;
        const std::string last = std::to_string(FirstEmployee + Employees - 1);
        // Puts the last id in place of each :last. With 10000 employees it is 10001 + 10000 - 1 =
        // 20000, with 500 it is 10500. The search goes on from the place just replaced and ends,
        // since digits never form the placeholder again.
        for (std::size_t at = employees.find(":last"); at != std::string::npos;
             at = employees.find(":last", at))
            employees.replace(at, 5, last);
        db.ExecuteSQL(text::Utf8ToCp1251(employees).c_str(), odbc::TextDialect::Native);
        // Both callbacks are set before InitExtFunc is called with the structure, and so before
        // any program is stored or run.
        callbacks.paramInt = &PeriodField;
        callbacks.debugLine = &CountLine;
        InitExtFunc(&callbacks);
        std::string errors;
        for (const auto& [pay, source] : ztest::PayrollPrograms)
            if (!ztest::StorePayrollProgram(db, std::atoi(pay), source, errors))
                std::abort();
        // The second half's pay type is salaried as the first's.
        if (!ztest::StorePayrollProgram(db, 4, ztest::PayrollPrograms[0][1], errors))
            std::abort();

        // A second session to the same server, with a server process of its own, so the loop's
        // processor time can be read apart from that of the library's run.
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        const std::string info = "host=" + server.socketFolder + " port=" + server.port
                                 + " dbname=" + testsupport::TestDatabaseName()
                                 + " user=" + server.login + " password=" + server.password;
        pq = PQconnectdb(info.c_str());
        // PQconnectdb returns an object even when the connection fails, so the status is what
        // tells.
        if (PQstatus(pq) != CONNECTION_OK)
            std::abort();
    }
    ~PayrollDatabase() { PQfinish(pq); }

    // Gives the month as one text: the row count, then pay/department:sum for each group. The
    // ORDER BY inside string_agg makes equal sums give equal text whatever order the rows were
    // written in. For 10000 employees the loop writes 9000 * 5 + 1000 * 6 = 51000 rows, as a moved
    // employee has two salary rows.
    std::string Totals()
    {
        return testsupport::QueryValue(
            db,
            "SELECT count(*) || ' ' || (SELECT string_agg(pay_id || '/' || dept_id || ':' || s, "
            "' ' ORDER BY pay_id, dept_id) FROM (SELECT pay_id, dept_id, sum(summa) AS s FROM "
            "dbo.sl_lic WHERE cmonth = 24293 GROUP BY pay_id, dept_id) t) FROM dbo.sl_lic WHERE "
            "cmonth = 24293",
            odbc::TextDialect::Native);
    }
    // For statements whose rows are not needed. The status is read before PQclear frees the
    // result; anything but success ends the process.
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
    // Empty until the first benchmark reaches Agree, then the reference for the rest.
    std::string expected;
};

PayrollDatabase& Database()
{
    // Built on the first call. Each benchmark calls this before its timed loop, so the setup is in
    // nobody's time.
    static PayrollDatabase database;
    return database;
}

// Called after the timed loop, so the totals query is not timed. The comparison is of text, so a
// difference of 0.01 in one group is an error. When a filter selects a single benchmark, its
// totals become the reference and nothing is compared.
void Agree(benchmark::State& state, PayrollDatabase& d)
{
    const std::string totals = d.Totals();
    if (d.expected.empty())
        d.expected = totals;
    else if (totals != d.expected)
        state.SkipWithError(("the sums differ: " + totals + " / " + d.expected).c_str());
    state.SetLabel(totals);
}

// On Linux ru_maxrss is in kilobytes. It is the peak of the whole process since its start, the
// setup included, and never goes down.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void CalcSalaryRun(benchmark::State& state)
{
    PayrollDatabase& d = Database();
    // The process id is asked for before the request counter is read, so this query is not counted
    // as one of the run's.
    const std::string server
        = testsupport::QueryValue(d.db, "SELECT pg_backend_pid()", odbc::TextDialect::Native);
    const double serverBefore = ztest::ServerMilliseconds(server);
    const std::uint64_t requestsBefore = d.db.GetRequestCount();
    for (auto _ : state)
        zFunction(&d.db, MayRun, nullptr, nullptr, &ztest::PayrollStation);
    // Divides by the employees alone, which is right for the single iteration registered below;
    // more iterations would need their number in the divisor too.
    state.counters["server_ms_per_employee"] = (ztest::ServerMilliseconds(server) - serverBefore)
                                               / Employees;
    // What reached the server: the run's statements by blocks of employees.
    state.counters["requests_per_employee"]
        = static_cast<double>(d.db.GetRequestCount() - requestsBefore) / Employees;
    // Must follow the reading of the request counter: the totals query goes through the same
    // connection and would add to it.
    Agree(state, d);
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakKilobytes()) / 1024;
    // The statements of one employee calculated by himself: a run of him with every
    // statement traced, less those of a run that finds nobody.
    const auto traced = [&](int employee) {
        // Tracing is on for this run alone and off again before the return, so the timed run has
        // no tracing in it. For 10001 the command becomes "Z CalcSalary -3 10001 0 0 5 2024 + 1".
        g_debugFlags = 0x40;
        g_executions = 0;
        const std::string run = "Z CalcSalary -3 " + std::to_string(employee) + " 0 0 5 2024 + 1";
        zFunction(&d.db, run.c_str(), nullptr, nullptr, &ztest::PayrollStation);
        g_debugFlags = 0;
        return g_executions;
    };
    // Id 1 lies below FirstEmployee, so his run leaves just the statements that do not depend on
    // an employee; if it took 30 and the other 45, the counter would be 15.
    state.counters["statements_per_employee"] = traced(FirstEmployee) - traced(1);
    // 10001 + 9 = 10010 is the first id divisible by 10, so the first moved employee; he exists
    // when the count is at least 10.
    state.counters["statements_per_moved_employee"] = traced(FirstEmployee + 9) - traced(1);
}

// Rounds to the nearest multiple of step, halves away from zero, as round does on numeric in
// SetBased. Round(2859.5, 1) is 2860 and Round(14347.826, 0.01) is 14347.83.
double Round(double value, double step)
{
    return std::round(value / step) * step;
}

void LibpqLoop(benchmark::State& state)
{
    PayrollDatabase& d = Database();
    // RowsWithAssignments ends inside its WHERE clause, so a further condition can be appended
    // here while SetBased takes it whole. Ordering by d_from puts the first half of a moved
    // employee's month before the second.
    const std::string rows = std::string(RowsWithAssignments) + " AND t.emp_id = $1 ORDER BY "
                                                                "t.d_from";
    // The four statements are prepared once, before the timed loop and before the server's
    // processor time is first read, so their parsing is in neither figure.
    PGresult* r = PQprepare(d.pq, "rows", rows.c_str(), 1, nullptr);
    PQclear(r);
    // The left joins keep an employee without a bonus or a loan. The columns are read by position
    // below: bonus percent, loan, payment, tax percent.
    r = PQprepare(d.pq, "employee",
                  "SELECT cp.prc, cr.summa, (SELECT summa FROM dbo.sl_apay WHERE pay_id = 3), "
                  "(SELECT prc FROM dbo.sl_apay WHERE pay_id = 5) FROM dbo.pr_emp e LEFT JOIN "
                  "dbo.sl_cpay cp ON cp.emp_id = e.id AND cp.pay_id = 2 LEFT JOIN dbo.sl_cret cr "
                  "ON cr.emp_id = e.id AND cr.pay_id = 6 WHERE e.id = $1",
                  1, nullptr);
    PQclear(r);
    r = PQprepare(d.pq, "delete", "DELETE FROM dbo.sl_lic WHERE emp_id = $1 AND cmonth = 24293",
                  1, nullptr);
    PQclear(r);
    r = PQprepare(d.pq, "insert",
                  "INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, "
                  "summa, cmonth, cmr, mmonth, firm_id, dept_id, categ_id, status_id, acc, sub) "
                  "VALUES ($1, 2024, 5, $2, 0, $3, $4, $5, 24293, 0, 24293, 1, $6, 1, 1, '20', "
                  "'01')",
                  6, nullptr);
    PQclear(r);
    const std::string server = std::to_string(PQbackendPID(d.pq));
    const double serverBefore = ztest::ServerMilliseconds(server);
    struct Line
    {
        int pay;
        double days, prc, sum;
        int dept;
    };
    // Declared outside the loop so that clear() keeps its memory from one employee to the next.
    std::vector<Line> lines;
    for (auto _ : state) {
        for (int emp = FirstEmployee; emp < FirstEmployee + Employees; ++emp) {
            const std::string id = std::to_string(emp);
            // Points into id, which must live until the last statement of this employee.
            // Parameters and results are in text format, hence the conversions with atof and atoi.
            const char* one[] = {id.c_str()};
            PGresult* sheet = PQexecPrepared(d.pq, "rows", 1, one, nullptr, nullptr, 0);
            PGresult* own = PQexecPrepared(d.pq, "employee", 1, one, nullptr, nullptr, 0);
            // At least one time-sheet row and exactly one row of his own data are needed, since
            // both are read below without further checks. Both results are freed on this way out
            // too.
            if (PQresultStatus(sheet) != PGRES_TUPLES_OK || PQntuples(sheet) < 1
                || PQresultStatus(own) != PGRES_TUPLES_OK || PQntuples(own) != 1) {
                PQclear(sheet);
                PQclear(own);
                state.SkipWithError("the employee's rows are missing");
                return;
            }
            lines.clear();
            double salaries = 0;
            for (int row = 0; row < PQntuples(sheet); ++row) {
                const double days = std::atof(PQgetvalue(sheet, row, 2));
                const double wage = std::atof(PQgetvalue(sheet, row, 3));
                const double plan = std::atof(PQgetvalue(sheet, row, 5));
                // Each row is rounded before it is added, so the base of the bonus and the tax is
                // the sum of the amounts stored. A wage of 30000 for 11 days of a 23-day plan
                // gives 14347.83.
                const double salary = Round(wage * days / plan, 0.01);
                salaries += salary;
                lines.push_back({std::atoi(PQgetvalue(sheet, row, 1)), days, 0, salary,
                                 std::atoi(PQgetvalue(sheet, row, 4))});
            }
            // The month-end department is the same in each of the employee's rows, so the first
            // serves. It is read before PQclear, which frees the text PQgetvalue points to.
            const int monthDept = std::atoi(PQgetvalue(sheet, 0, 6));
            PQclear(sheet);
            // A null column comes from PQgetvalue as an empty string, which atof turns into 0.
            const double bonusPercent = std::atof(PQgetvalue(own, 0, 0));
            const double loan = std::atof(PQgetvalue(own, 0, 1));
            const double payment = std::atof(PQgetvalue(own, 0, 2));
            const double taxPercent = std::atof(PQgetvalue(own, 0, 3));
            PQclear(own);
            // The bonus comes before the tax because it is part of the taxed amount: salaries of
            // 21000 at 10 percent give 2100.00, and the tax is then taken on 23100 plus the
            // payment. The loan is left out of that base.
            const double bonus = Round(salaries * bonusPercent / 100, 0.01);
            // The step of 1 rounds the tax to whole units, unlike the other amounts; SetBased
            // rounds it to 0 decimals to match.
            const double tax = Round((salaries + bonus + payment) * taxPercent / 100, 1);
            // These four lines go to the month-end department, while a salary line keeps that of
            // its own assignment: a moved employee has salaries in 10 and 30 and the rest in 30.
            lines.push_back({2, 0, bonusPercent, bonus, monthDept});
            lines.push_back({3, 0, 0, payment, monthDept});
            lines.push_back({5, 0, taxPercent, tax, monthDept});
            lines.push_back({6, 0, 0, loan, monthDept});
            // One transaction per employee. The delete comes first, so his rows from an earlier
            // benchmark are replaced and not added to.
            d.Exec("BEGIN");
            PQclear(PQexecPrepared(d.pq, "delete", 1, one, nullptr, nullptr, 0));
            for (const Line& line : lines) {
                char values[5][32];
                std::snprintf(values[0], sizeof values[0], "%d", line.pay);
                std::snprintf(values[1], sizeof values[1], "%.2f", line.days);
                std::snprintf(values[2], sizeof values[2], "%.2f", line.prc);
                std::snprintf(values[3], sizeof values[3], "%.2f", line.sum);
                std::snprintf(values[4], sizeof values[4], "%d", line.dept);
                // The order is that of the placeholders, not of values: $2 is the days and $3 the
                // pay type, so values[1] stands before values[0].
                const char* params[] = {id.c_str(), values[1], values[0],
                                        values[2],  values[3], values[4]};
                PQclear(PQexecPrepared(d.pq, "insert", 6, params, nullptr, nullptr, 0));
            }
            d.Exec("COMMIT");
        }
    }
    state.counters["server_ms_per_employee"] = (ztest::ServerMilliseconds(server) - serverBefore)
                                               / Employees;
    Agree(state, d);
}

void SetBased(benchmark::State& state)
{
    PayrollDatabase& d = Database();
    // Works in steps named by the WITH parts: s rounds each salary row, e adds them up per
    // employee, b adds the bonus, and the INSERT joins the salary rows with four rows made from
    // each row of b. All rows of an employee carry the same month_dept, so min() merely satisfies
    // the GROUP BY. UNION ALL keeps rows that happen to be equal, which a plain UNION would merge.
    const std::string insert
        = std::string("WITH r AS (") + RowsWithAssignments
          + "), s AS (SELECT r.*, round(r.wage * r.days / r.plan, 2) AS salary FROM r), "
            "firm AS (SELECT (SELECT summa FROM dbo.sl_apay WHERE pay_id = 3) AS payment, "
            "(SELECT prc FROM dbo.sl_apay WHERE pay_id = 5) AS tax), "
            "e AS (SELECT s.emp_id, min(s.month_dept) AS dept, sum(s.salary) AS salary, cp.prc "
            "AS bprc, cr.summa AS loan, f.payment, f.tax FROM s LEFT JOIN dbo.sl_cpay cp ON "
            "cp.emp_id = s.emp_id AND cp.pay_id = 2 LEFT JOIN dbo.sl_cret cr ON cr.emp_id = "
            "s.emp_id AND cr.pay_id = 6 CROSS JOIN firm f GROUP BY s.emp_id, cp.prc, cr.summa, "
            "f.payment, f.tax), "
            "b AS (SELECT e.*, round(salary * bprc / 100, 2) AS bonus FROM e) "
            "INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, summa, "
            "cmonth, cmr, mmonth, firm_id, dept_id, categ_id, status_id, acc, sub) "
            "SELECT s.emp_id, 2024, 5, s.days, 0, s.pay_id, 0, s.salary, 24293, 0, 24293, 1, "
            "s.dept_id, 1, 1, '20', '01' FROM s UNION ALL "
            "SELECT b.emp_id, 2024, 5, 0, 0, v.pay, v.prc, v.summa, 24293, 0, 24293, 1, b.dept, "
            "1, 1, '20', '01' FROM b CROSS JOIN LATERAL (VALUES (2, b.bprc, b.bonus), (3, 0, "
            "b.payment), (5, b.tax, round((b.salary + b.bonus + b.payment) * b.tax / 100, 0)), "
            "(6, 0, b.loan)) AS v(pay, prc, summa)";
    for (auto _ : state) {
        d.Exec("BEGIN");
        // Clears the whole month in one statement, inside the same transaction as the insert, so
        // other sessions see either the old rows or the new ones.
        d.Exec("DELETE FROM dbo.sl_lic WHERE cmonth = 24293");
        d.Exec(insert.c_str());
        d.Exec("COMMIT");
    }
    Agree(state, d);
}

}

// Benchmarks run in the order registered, so this one sets the totals the next two are held
// against. Real time is used because much of the work is done in the server's process, which this
// process's own processor time leaves out.
BENCHMARK(CalcSalaryRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibpqLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SetBased)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
