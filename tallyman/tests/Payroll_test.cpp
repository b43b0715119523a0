// The payroll engine: the calculation row's attributes, pay tables and netting as plain
// tables of cases, and payroll runs through the entry points on a small firm's database.
#include "AccountsAndTrace.h"
#include "BuiltinsDatabase.h"
#include "Consoles.h"
#include "EmployeeData.h"
#include "Evaluation.h"
#include "PayTypes.h"
#include "PayrollFirm.h"
#include "Payroll.h"
#include "PayrollContext.h"
#include "PersonalAccounts.h"
#include "SaveRows.h"
#include "Sessions.h"
#include "SupportServices.h"
#include "TSessionCache.h"

#include <tallyman/TallymanExports.h>

#include <odbc/CDatabase.h>
#include <quordata/ProgramEnd.h>

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <folders/Folders.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/MessageBox.h>

#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

namespace {

using namespace zpay;

// Attributes.

TEST(PayrollRow, AttributesNameTheirFieldsWithTheirWidths)
{
    struct Case
    {
        int attr;
        double written;
        double read;
    };
    const Case cases[] = {
        {5, 17.9, 17},          {11, 10.006, 10.006},   {21, 4.5, 4},
        {36, 3, 3},             {59, -2.7, -2},         {3, 65537, 1},   // 16 bits
        {30, 258, 2},                                                    // 8 bits
        {38, 1.25, 1.25},       {54, 2.5, 2.5},         {61, 9, 9},
    };
    for (const Case& c : cases) {
        TCalcRow row;
        ASSERT_TRUE(WriteField(row, c.attr, c.written)) << c.attr;
        double value = 0;
        ASSERT_TRUE(ReadField(row, c.attr, value)) << c.attr;
        EXPECT_DOUBLE_EQ(value, c.read) << c.attr;
    }
    TCalcRow row;
    double value = 0;
    for (int attr : {0, 62, 63, -1})
        EXPECT_FALSE(ReadField(row, attr, value)) << attr;
    row.s = 1;
    WriteField(row, 11, 7);
    EXPECT_EQ(row.s, 7);
    WriteField(row, 25, 2024);
    EXPECT_EQ(row.d_from[2], 2024);
    WriteField(row, 45, 3);
    EXPECT_EQ(row.extra[5], 3);
}

TEST(PayrollRow, EmptyMarksAreOneBitPerAttribute)
{
    TCalcRow row;
    SetFieldEmpty(row, 9, true);
    EXPECT_EQ(row.emptyBits[1], 0x40);
    EXPECT_TRUE(FieldWasEmpty(row, 9));
    EXPECT_FALSE(FieldWasEmpty(row, 8));
    SetFieldEmpty(row, 63, true);
    EXPECT_FALSE(FieldWasEmpty(row, 63));
    SetFieldEmpty(row, 9, false);
    EXPECT_EQ(row.emptyBits[1], 0);
    EXPECT_EQ(RoundSum(10.005), 10.01);
    EXPECT_EQ(RoundSum(-10.005), -10.01);
}

// Pay tables.

TEST(PayTables, MembersAreFoundInTheirListsAndMonthRanges)
{
    TCalcTableContext context;
    TPayTable table;
    table.id = 950;
    table.payTypes = {2, 5};
    table.payTypeRanges = {7, 24290, 24295};
    table.incomeTypes = {11};
    context.payTables = {table};
    struct Case
    {
        int pay, table, month, expected;
    };
    const Case cases[] = {
        {2, 950, 24293, 1}, {7, 950, 24290, 1}, {7, 950, 24295, 1}, {7, 950, 24296, 0},
        {7, 950, 24289, 0}, {3, 950, 24293, 0}, {2, 951, 24293, 0}, {2, 0, 24293, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPayInTable(context, c.pay, c.table, c.month), c.expected)
            << c.pay << " " << c.table << " " << c.month;
    EXPECT_EQ(isIncomeInTable(context, 11, 950, 1), 1);
    EXPECT_EQ(isIncomeInTable(context, 2, 950, 24293), 0);
}

// Netting the new rows against the saved ones.

TCalcRow Row(int pay, double sum, double days = 0, int kind = 1)
{
    TCalcRow row;
    row.cpay = pay;
    row.s = sum;
    row.d = days;
    row.t_pay = static_cast<std::uint8_t>(kind);
    row.m = 5;
    row.y = 2024;
    row.rId = 7;
    row.dept = row.dept2_id = 10;
    return row;
}

std::map<int, double> Sums(const std::vector<TCalcRow>& rows)
{
    std::map<int, double> sums;
    for (const TCalcRow& row : rows)
        sums[row.cpay] += row.s;
    return sums;
}

TEST(PayrollSave, NewRowsAreNettedAgainstTheSavedOnes)
{
    struct Case
    {
        const char* what;
        std::vector<TCalcRow> rows;
        std::vector<TCalcRow> saved;
        std::map<int, double> written;
    };
    const Case cases[] = {
        {"nothing saved: every row once", {Row(1, 100), Row(2, 50)}, {}, {{1, 100}, {2, 50}}},
        {"the same values: nothing", {Row(1, 100)}, {Row(1, 100)}, {}},
        {"a larger sum: the difference", {Row(1, 120)}, {Row(1, 100)}, {{1, 20}}},
        {"a smaller sum: the difference", {Row(1, 80)}, {Row(1, 100)}, {{1, -20}}},
        {"a pay type gone: its reversal", {Row(1, 100)}, {Row(1, 100), Row(6, 40, 2)},
         {{6, -40}}},
        {"a zero row is not written", {Row(1, 0.0098)}, {}, {}},
        {"0.0099 is a sum", {Row(1, 0.0099)}, {}, {{1, 0.0099}}},
        {"kind 4 is never written", {Row(900, 5, 0, 4), Row(1, 10)}, {}, {{1, 10}}},
        {"another department is another row", {[] { TCalcRow r = Row(1, 100); r.dept = r.dept2_id = 11; return r; }()},
         {Row(1, 100)}, {{1, 0}}},
    };
    for (const Case& c : cases) {
        TPersonalAccountContext account;
        TCalcTableContext tables;
        account.rows = c.rows;
        const std::vector<TCalcRow> written = nettedRows(account, tables, c.saved);
        std::map<int, double> expected = c.written;
        std::map<int, double> got = Sums(written);
        if (std::string(c.what).starts_with("another")) {
            ASSERT_EQ(written.size(), 2u) << c.what;
            EXPECT_EQ(written[0].s + written[1].s, 0) << c.what;
            continue;
        }
        ASSERT_EQ(got.size(), expected.size()) << c.what;
        for (const auto& [pay, sum] : expected)
            EXPECT_NEAR(got[pay], sum, 1e-9) << c.what << " pay " << pay;
    }
}

TEST(PayrollSave, ZeroRowsOfAMainPayTypeAreWrittenUnlessFiltered)
{
    TPersonalAccountContext account;
    TAssignment assignment;
    assignment.Pay_id = 1;
    assignment.emp_id = 1;
    account.assignments = {assignment};
    TCalcTableContext tables;
    account.rows = {Row(1, 0, 3)};
    EXPECT_EQ(nettedRows(account, tables, {}).size(), 1u);
    tables.payTypeFilter = {1};
    EXPECT_EQ(nettedRows(account, tables, {}).size(), 0u);
}

// Runs on the firm.


// Host fields: 1 the pay table, 3 and 4 the period, 7 the firm, 23 the debug flags (boxes,
// SQL errors and trace lines as debug lines).
int g_payTable = 0;
int g_month = 5;
int g_debugFlags = 0x38;
std::function<void(const std::string&)> g_onLine;

int PeriodField(int field, std::int32_t& value)
{
    value = field == 23 ? g_debugFlags
            : field == 3 ? 2024
            : field == 4 ? g_month
            : field == 7 ? 1
            : field == 1 ? g_payTable
                         : 0;
    return 0;
}

int HostLine(const char* text)
{
    ztest::g_host.lines.emplace_back(text);
    if (g_onLine)
        g_onLine(text);
    return 0;
}

class PayrollRun : public ztest::BuiltinsDatabase
{
protected:
    void SetUp() override
    {
        BuiltinsDatabase::SetUp();
        g_payTable = 0;
        g_month = 5;
        g_debugFlags = 0x38;
        g_onLine = nullptr;
        Sql(ReadSql(ZTEST_PAYROLL_SCHEMA));
        Sql(ReadSql(ZTEST_PAYROLL_FIRM));
        for (const auto& [pay, source] : ztest::PayrollPrograms)
            StoreProgram(std::atoi(pay), source);
        m_callbacks.paramInt = &PeriodField;
        m_callbacks.debugLine = &HostLine;
        InitExtFunc(&m_callbacks);
    }

    static std::string ReadSql(const char* path)
    {
        return text::Utf8ToCp1251(testsupport::ReadFile(path));
    }
    void Sql(const std::string& text)
    {
        ztest::HostConnection().ExecuteSQL(text.c_str(), odbc::TextDialect::Native);
    }
    void StoreProgram(int pay, const std::string& source)
    {
        std::string errors;
        ASSERT_TRUE(ztest::StorePayrollProgram(ztest::HostConnection(), pay, source, errors))
            << pay << ": " << text::Cp1251ToUtf8(errors);
    }
    void StoreBytes(int pay, const std::string& bytes, bool encode)
    {
        ztest::StorePayrollProgramBytes(ztest::HostConnection(), pay, bytes, encode);
    }
    void Calc(const std::string& arguments)
    {
        EXPECT_EQ(zFunction(&ztest::HostConnection(), ("Z CalcSalary " + arguments).c_str(),
                            nullptr, nullptr, &ztest::PayrollStation),
                  0);
    }
    // "emp cmonth pay: sum days" per line, in order.
    std::string Accounts(CDatabase& db, const std::string& where = "true")
    {
        return testsupport::QueryValue(
            db,
            "SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM (SELECT "
            "emp_id || ' ' || cmonth || ' ' || pay_id || ': ' || sum(summa) || ' ' || "
            "sum(days) AS line FROM dbo.sl_lic WHERE "
                + where + " GROUP BY emp_id, cmonth, pay_id) t",
            odbc::TextDialect::Native);
    }
    std::string Accounts(const std::string& where = "true")
    {
        return Accounts(ztest::HostConnection(), where);
    }
    std::string Log()
    {
        return Value("SELECT coalesce(string_agg(p || ' ' || coalesce(nemps, -1), ',' ORDER BY "
                     "id), '') FROM dbo.z_using");
    }
    // A run that a lost link may end; how often the lost link ended the program.
    int RunUntilLost(const std::string& arguments);
    // A run whose connection a second one ends as the employee's start row runs (pay type
    // 900 holds the probe); how often the lost link ended the program.
    int RunKilledAt(int employee, const std::string& arguments, const char* probe);
    // A run during which another connection holds the rows of `employee`: once a write of
    // the run waits for them, `whileWaiting` runs in another thread with the run's server
    // process id; then the other connection lets them go. With `lost`, the run is one that
    // a lost link may end, and the result how often it ended the program; `waited` tells
    // whether a write waited.
    int RunWhileAWriteWaits(const std::string& arguments, int employee, bool lost,
                            const std::function<void(const std::string&)>& whileWaiting,
                            bool& waited);
    // The same, the run's connection ended while its write waits.
    int RunKilledWhileWaiting(const std::string& arguments, int employee, bool& killed);
    // The run's connection ended as the third employee's start row runs: the two before
    // him stay whole, nothing of his lands.
    void ExpectTheTwoBeforeALossKept(const char* probe);
};

// Computed by hand: salary = wage x days / 23 planned days in May, 20 in June; the bonus
// 10 % of the salary; the firm's 1000 (half for 102); tax 13 % of the accruals to the
// rouble; the loan 2000.
const char* const May
    = "101 24293 1: 30000.00 23.000\n"
      "101 24293 2: 3000.00 0.000\n"
      "101 24293 3: 1000.00 0.000\n"
      "101 24293 5: 4420.00 0.000\n"
      "101 24293 6: 2000.00 0.000\n"
      "102 24293 1: 13913.04 16.000\n"
      "102 24293 3: 500.00 0.000\n"
      "102 24293 5: 1874.00 0.000\n"
      "103 24293 1: 45652.17 23.000\n"
      "103 24293 3: 1000.00 0.000\n"
      "103 24293 5: 6065.00 0.000\n"
      "105 24293 1: 25000.00 23.000\n"
      "105 24293 3: 1000.00 0.000\n"
      "105 24293 5: 3380.00 0.000\n"
      "106 24293 1: 36000.00 23.000\n"
      "106 24293 3: 1000.00 0.000\n"
      "106 24293 5: 4810.00 0.000";
const char* const June
    = "101 24294 1: 30000.00 20.000\n"
      "101 24294 2: 3000.00 0.000\n"
      "101 24294 3: 1000.00 0.000\n"
      "101 24294 5: 4420.00 0.000\n"
      "101 24294 6: 2000.00 0.000\n"
      "102 24294 1: 20000.00 20.000\n"
      "102 24294 3: 500.00 0.000\n"
      "102 24294 5: 2665.00 0.000\n"
      "103 24294 1: 50000.00 20.000\n"
      "103 24294 3: 1000.00 0.000\n"
      "103 24294 5: 6630.00 0.000\n"
      "105 24294 1: 25000.00 20.000\n"
      "105 24294 3: 1000.00 0.000\n"
      "105 24294 5: 3380.00 0.000\n"
      "106 24294 1: 36000.00 20.000\n"
      "106 24294 3: 1000.00 0.000\n"
      "106 24294 5: 4810.00 0.000";

TEST_F(PayrollRun, BothMonthsGiveTheSumsComputedByHand)
{
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(Accounts(), May) << Shown();
    Calc("-12 1 0 0 6 2024 + 1");
    EXPECT_EQ(Accounts("cmonth = 24294"), June) << Shown();
    EXPECT_EQ(Accounts("cmonth = 24293"), May) << "June's run keeps May";
    EXPECT_EQ(Log(), "+ 5,+ 5");
    EXPECT_EQ(Value("SELECT count(DISTINCT dept_id) || ' ' || min(dept_id) FROM dbo.sl_lic "
                    "WHERE emp_id = 106"),
              "1 21")
        << "the dissolved department's successor";
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.sl_lic WHERE emp_id = 103 AND pay_id = 1 AND "
                    "cmonth = 24293"),
              "2")
        << "one row per assignment";
}


// The start row of each employee says who is being calculated.
const char* const Probe = "{ z_debug(\"probe %g\", ИдРаботника()); return 0; }";
// The same as a box, which is shown without the trace too (debug flags 0x30, when the run
// writes its employees by blocks): the employees waiting in the block are written before it.
const char* const BoxProbe = "{ put(\"probe %g\", ИдРаботника()); return 0; }";
// Debug flags and the probe that shows: with the trace, each employee written by himself;
// without it, the employees written by blocks.
struct ProbeRun
{
    int flags;
    const char* probe;
};
const ProbeRun TraceAndBlocks[] = {{0x38, Probe}, {0x30, BoxProbe}};

bool IsProbe(const std::string& line, int employee)
{
    return line.find("probe " + std::to_string(employee)) != std::string::npos;
}

int PayrollRun::RunUntilLost(const std::string& arguments)
{
    int ended = 0;
    const auto previous = quordata::SetEndProgramFunction([&] { ++ended; });
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        try {
            zFunction(&ztest::HostConnection(), ("Z CalcSalary " + arguments).c_str(), nullptr,
                      nullptr, &ztest::PayrollStation);
        } catch (const CDBException&) {
            // The ending that tests put in place of the program's returns.
        }
    }
    quordata::SetEndProgramFunction(previous);
    // The program would end here; the run's console, which the unwinding left open, goes
    // with it, so that the next run opens its own.
    zpay::RunState& run = zpay::Run();
    if (run.console >= 0)
        zConsoleClose(run.console);
    run.console = -1;
    run.consoleUsers = 0;
    return ended;
}

int PayrollRun::RunKilledAt(int employee, const std::string& arguments, const char* probe)
{
    StoreProgram(900, probe);
    const std::string pid = Value("SELECT pg_backend_pid()");
    g_onLine = [&](const std::string& line) {
        if (IsProbe(line, employee))
            testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                         "SELECT pg_terminate_backend(" + pid + ")");
    };
    const int ended = RunUntilLost(arguments);
    g_onLine = nullptr;
    return ended;
}

int PayrollRun::RunWhileAWriteWaits(const std::string& arguments, int employee, bool lost,
                                    const std::function<void(const std::string&)>& whileWaiting,
                                    bool& waited)
{
    CDatabaseEx other;
    other.OpenEx(testsupport::TestConnectString("QuorPayrollOther").c_str());
    EXPECT_TRUE(other.IsOpen());
    other.BeginTrans();
    other.ExecuteSQL(("UPDATE dbo.sl_lic SET summa = summa WHERE emp_id = "
                      + std::to_string(employee))
                         .c_str(),
                     odbc::TextDialect::Native);
    const std::string pid = Value("SELECT pg_backend_pid()");
    std::atomic<bool> done = false;
    std::thread watcher([&] {
        for (int tries = 0; tries < 200 && !done; ++tries) {
            if (testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                           "SELECT count(*) FROM pg_stat_activity WHERE pid = "
                                               + pid + " AND wait_event_type = 'Lock'")
                == "1") {
                whileWaiting(pid);
                done = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        }
        // The run's write goes on (or fails on its ended link) once the rows are let go.
        other.Rollback();
    });
    int ended = 0;
    if (lost)
        ended = RunUntilLost(arguments);
    else
        Calc(arguments);
    watcher.join();
    waited = done;
    return ended;
}

int PayrollRun::RunKilledWhileWaiting(const std::string& arguments, int employee, bool& killed)
{
    return RunWhileAWriteWaits(
        arguments, employee, true,
        [](const std::string& pid) {
            testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                         "SELECT pg_terminate_backend(" + pid + ")");
        },
        killed);
}

void PayrollRun::ExpectTheTwoBeforeALossKept(const char* probe)
{
    EXPECT_EQ(RunKilledAt(103, "-12 1 0 0 5 2024 + 1", probe), 1)
        << "the lost link is reported once and ends the program";
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT string_agg(DISTINCT emp_id::text, ' ' ORDER BY "
                                         "emp_id::text) FROM dbo.sl_lic"),
              "101 102")
        << "the two before him whole, nothing of the third";
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT count(*) || ' ' || sum(summa) FROM dbo.sl_lic"),
              "8 56707.04");
}

// With the trace, and without it when the employees are written by blocks.
TEST_F(PayrollRun, AnEmployeeIsSeenFromOutsideOnceHeIsCommitted)
{
    CDatabaseEx other;
    other.OpenEx(testsupport::TestConnectString("QuorPayrollOther").c_str());
    ASSERT_TRUE(other.IsOpen());
    for (const ProbeRun& run : TraceAndBlocks) {
        SCOPED_TRACE(run.flags);
        g_debugFlags = run.flags;
        StoreProgram(900, run.probe);
        std::string seen;
        g_onLine = [&](const std::string& line) {
            if (IsProbe(line, 103))
                seen = testsupport::QueryValue(other,
                                               "SELECT string_agg(DISTINCT emp_id::text, ' ' "
                                               "ORDER BY emp_id::text) FROM dbo.sl_lic",
                                               odbc::TextDialect::Native);
        };
        Calc("-12 1 0 0 5 2024 + 1");
        EXPECT_EQ(seen, "101 102") << "the two before him, not himself";
        EXPECT_EQ(Accounts(other), May);
        g_onLine = nullptr;
        Sql("DELETE FROM dbo.sl_lic; DELETE FROM dbo.z_using");
    }
}

TEST_F(PayrollRun, ARerunReplacesTheMonthsRows)
{
    Calc("-12 1 0 0 5 2024 + 1");
    Sql("UPDATE dbo.sl_tabel SET days = 20 WHERE emp_id = 101 AND cmonth = 24293");
    Calc("-12 1 0 0 5 2024 + 1");
    // 30000 x 20 / 23, its 10 %, the 1000 and 13 % of the three.
    EXPECT_EQ(Accounts("emp_id = 101"), "101 24293 1: 26086.96 20.000\n"
                                        "101 24293 2: 2608.70 0.000\n"
                                        "101 24293 3: 1000.00 0.000\n"
                                        "101 24293 5: 3860.00 0.000\n"
                                        "101 24293 6: 2000.00 0.000");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.sl_lic"), "18");
    EXPECT_EQ(Log(), "+ 5,+ 5");
}

// A rerun of an employee deletes his trace and rows of the month in one statement, before
// his new rows are written, and reads his accounts with the months they reach in one; the
// other employees and the other month keep their rows.
TEST_F(PayrollRun, ARerunDeletesTheEmployeesTraceAndRowsInOneStatement)
{
    Calc("-12 1 0 0 5 2024 + 1");
    Calc("-12 1 0 0 6 2024 + 1");
    Sql("INSERT INTO dbo.sl_trace (emp_id, firm_id, cmonth, ind) VALUES (101, 1, 24293, 0), "
        "(101, 1, 24294, 0), (102, 1, 24293, 0)");
    Sql("UPDATE dbo.sl_tabel SET days = 20 WHERE emp_id = 101 AND cmonth = 24293");
    std::vector<std::string> deletes;
    int accountReads = 0;
    g_onLine = [&](const std::string& line) {
        if (line.find("ms for Execute") == std::string::npos)
            return;
        if (line.find("delete from") != std::string::npos)
            deletes.push_back(line);
        accountReads += line.find("SELECT 1, l.id, l.emp_id") != std::string::npos
                        || line.find("SELECT min(cmonth)") != std::string::npos;
    };
    g_debugFlags |= 0x40;
    Calc("-3 101 0 0 5 2024 + 1");
    g_debugFlags &= ~0x40;
    g_onLine = nullptr;
    EXPECT_EQ(accountReads, 1) << Shown();
    ASSERT_EQ(deletes.size(), 1u) << Shown();
    EXPECT_NE(deletes[0].find("with trace as (delete from sl_trace where emp_id = ?"),
              std::string::npos)
        << deletes[0];
    EXPECT_EQ(Value("SELECT string_agg(emp_id || ' ' || cmonth, ',' ORDER BY emp_id, cmonth) "
                    "FROM dbo.sl_trace"),
              "101 24294,102 24293");
    EXPECT_EQ(Accounts("emp_id = 101 AND cmonth = 24293"), "101 24293 1: 26086.96 20.000\n"
                                                           "101 24293 2: 2608.70 0.000\n"
                                                           "101 24293 3: 1000.00 0.000\n"
                                                           "101 24293 5: 3860.00 0.000\n"
                                                           "101 24293 6: 2000.00 0.000");
    const std::string may = May;
    EXPECT_EQ(Accounts("emp_id <> 101 AND cmonth = 24293"), may.substr(may.find("\n102 ") + 1));
    EXPECT_EQ(Accounts("cmonth = 24294"), June);
}

// An employee's delete of his month goes in his insert's statement when nothing reaches the
// server between his start and his save; a statement his calculation sends finds the delete
// done before it (a program reading his rows of the month finds none).
TEST_F(PayrollRun, TheMonthsDeleteGoesWithTheInsertUnlessAStatementComesBefore)
{
    struct Case
    {
        const char* what;
        const char* start;   // the employee start row's program (pay type 900)
        int inserts;         // inserts sent by themselves
        const char* read;    // what the start program read: employee and his rows
    };
    const Case cases[] = {
        // The first employee's calculation reads the calendar and the chart of accounts:
        // his delete goes first.
        {"nothing between", "{ number r; r = 0; return r; }", 1, ""},
        {"a program reading his rows of the month",
         "{ number c, e, n; c = topen(\"select count(*) from sl_Lic where emp_id = :e and "
         "cmonth = 24293\", 1);\n"
         "  e = ИдРаботника(); tbind_num(c, \":e\", e); tget(c, n); tclose(c);\n"
         "  z_debug(\"rows %g %g\", e, 1000 + n); return 0; }",
         5, "rows 101 1000,rows 102 1000,rows 103 1000,rows 105 1000,rows 106 1000,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calc("-12 1 0 0 5 2024 + 1");
        const std::string rows = Value("SELECT count(*) FROM dbo.sl_lic");
        StoreProgram(900, c.start);
        int deletes = 0, inserts = 0;
        std::string read;
        g_onLine = [&](const std::string& line) {
            if (line.rfind("rows ", 0) == 0)
                read += line + ",";
            if (line.find("ms for Execute") == std::string::npos)
                return;
            deletes += line.find("with trace as (delete from sl_trace") != std::string::npos;
            inserts += line.find("insert into sl_Lic") != std::string::npos;
        };
        g_debugFlags |= 0x40;
        Calc("-12 1 0 0 5 2024 + 1");
        g_debugFlags &= ~0x40;
        g_onLine = nullptr;
        EXPECT_EQ(deletes, 5) << "one delete an employee, alone or in his insert";
        EXPECT_EQ(inserts, c.inserts);
        EXPECT_EQ(read, c.read) << "his rows deleted before the program's statement";
        EXPECT_EQ(Accounts(), May) << Shown();
        EXPECT_EQ(Value("SELECT count(*) FROM dbo.sl_lic"), rows);
        Sql("DELETE FROM dbo.sl_lic; DELETE FROM dbo.z_using");
    }
}

// The link ends while an employee's write waits for rows another connection holds: the
// employees before him stay as saved, nothing of his write lands, his earlier rows stay.
TEST_F(PayrollRun, ALostConnectionDuringAnEmployeesWriteLeavesHisRowsAsTheyWere)
{
    Calc("-12 1 0 0 5 2024 + 1");
    Sql("UPDATE dbo.sl_tabel SET days = 20 WHERE cmonth = 24293 AND days = 23; "
        "UPDATE dbo.sl_tabel SET days = 12 WHERE cmonth = 24293 AND emp_id = 103 AND days = 13");
    bool killed = false;
    const int ended = RunKilledWhileWaiting("-12 1 0 0 5 2024 + 1", 103, killed);
    ASSERT_TRUE(killed) << "the write never waited";
    EXPECT_EQ(ended, 1);
    const std::string accounts = testsupport::QueryOnServer(
        testsupport::TestDatabaseName(),
        "SELECT string_agg(emp_id || ' ' || pay_id || ': ' || summa || ' ' || days, E'\\n' "
        "ORDER BY emp_id, pay_id) FROM dbo.sl_lic");
    EXPECT_NE(accounts.find("101 1: 26086.96 20.000\n"), std::string::npos)
        << "the first saved anew:\n" << accounts;
    EXPECT_NE(accounts.find("103 1: 17391.30 10.000\n103 1: 28260.87 13.000\n"),
              std::string::npos)
        << "his earlier rows:\n" << accounts;
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT count(*) || ' ' || count(*) FILTER (WHERE emp_id "
                                         "= 103) FROM dbo.sl_lic"),
              "18 4")
        << accounts;
}

// What a run reads once and keeps for its employees (the chart's accounts, the statements
// and their plans) lasts that run only: a change another connection commits between two
// runs is what the second run calculates with.
TEST_F(PayrollRun, AChangeMadeBetweenRunsIsSeenByTheNextRun)
{
    struct Case
    {
        const char* what;
        const char* before;   // committed by the other connection ahead of the first run
        const char* change;   // committed by it between the runs
        const char* query;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"the firm's payment", "", "UPDATE dbo.sl_apay SET summa = 1500 WHERE pay_id = 3",
         "SELECT string_agg(pay_id || ': ' || summa, ' ' ORDER BY pay_id) FROM dbo.sl_lic "
         "WHERE emp_id = 101 AND pay_id IN (3, 5)",
         "3: 1000.00 5: 4420.00", "3: 1500.00 5: 4485.00"},
        {"a wage", "", "UPDATE dbo.pr_trans SET wage = 33000 WHERE id = 201",
         "SELECT string_agg(pay_id || ': ' || summa, ' ' ORDER BY pay_id) FROM dbo.sl_lic "
         "WHERE emp_id = 101 AND pay_id IN (1, 2, 5)",
         "1: 30000.00 2: 3000.00 5: 4420.00", "1: 33000.00 2: 3300.00 5: 4849.00"},
        {"the chart's account",
         "INSERT INTO dbo.setup VALUES (1); INSERT INTO dbo.gl_planacc VALUES (1); INSERT INTO "
         "dbo.gl_accvsfirms VALUES (1, 1, 1); INSERT INTO dbo.gl_accchart VALUES (7001, 1, "
         "'20', '01', 'Основное производство')",
         "UPDATE dbo.gl_accchart SET id = 7002",
         "SELECT max(acc_id)::text FROM dbo.sl_lic WHERE emp_id = 101",
         "7001", "7002"},
    };
    CDatabaseEx other;
    other.OpenEx(testsupport::TestConnectString("QuorPayrollOther").c_str());
    ASSERT_TRUE(other.IsOpen());
    const auto onOther = [&](const char* sql) {
        if (*sql != 0)
            other.ExecuteSQL(text::Utf8ToCp1251(sql).c_str(), odbc::TextDialect::Native);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onOther(c.before);
        Calc("-12 1 0 0 5 2024 + 1");
        EXPECT_EQ(Value(c.query), c.first) << Shown();
        onOther(c.change);
        Calc("-12 1 0 0 5 2024 + 1");
        EXPECT_EQ(Value(c.query), c.second) << Shown();
        // Back to the firm's own data for the next case.
        Sql(ReadSql(ZTEST_PAYROLL_SCHEMA));
        Sql(ReadSql(ZTEST_PAYROLL_FIRM));
        for (const auto& [pay, source] : ztest::PayrollPrograms)
            StoreProgram(std::atoi(pay), source);
    }
}

// The run has the server keep one plan for each of its statements; the session's own plan
// mode is back once it ends.
TEST_F(PayrollRun, TheSessionsPlanModeIsBackAfterARun)
{
    Sql("SET plan_cache_mode = force_custom_plan");
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(Accounts(), May) << Shown();
    EXPECT_EQ(Value("SELECT current_setting('plan_cache_mode')"), "force_custom_plan");
    Sql("RESET plan_cache_mode");
}

TEST_F(PayrollRun, APayTableRunRecalculatesOnlyItsPayTypes)
{
    Calc("-12 1 0 0 5 2024 + 1");
    const std::string kept = Value("SELECT string_agg(id::text, ',' ORDER BY id) FROM dbo.sl_lic "
                                   "WHERE pay_id NOT IN (2, 5)");
    Sql("UPDATE dbo.sl_cpay SET prc = 20 WHERE emp_id = 101 AND pay_id = 2");
    g_payTable = 950;
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(Value("SELECT string_agg(id::text, ',' ORDER BY id) FROM dbo.sl_lic WHERE pay_id "
                    "NOT IN (2, 5)"),
              kept)
        << "rows of the other pay types stay as they were saved";
    // The saved rows count in the totals: the bonus is 20 % of salary and payment.
    EXPECT_EQ(Accounts("emp_id = 101"), "101 24293 1: 30000.00 23.000\n"
                                        "101 24293 2: 6200.00 0.000\n"
                                        "101 24293 3: 1000.00 0.000\n"
                                        "101 24293 5: 4836.00 0.000\n"
                                        "101 24293 6: 2000.00 0.000");
    EXPECT_EQ(Accounts("emp_id = 103"), "103 24293 1: 45652.17 23.000\n"
                                        "103 24293 3: 1000.00 0.000\n"
                                        "103 24293 5: 6065.00 0.000");
    // Only the differences were added beside the saved rows.
    const auto rows = [&](int pay) {
        return Value("SELECT string_agg(summa::text, ' ' ORDER BY id) FROM dbo.sl_lic WHERE "
                     "emp_id = 101 AND pay_id = "
                     + std::to_string(pay));
    };
    EXPECT_EQ(rows(2), "3000.00 3200.00");
    EXPECT_EQ(rows(5), "4420.00 416.00");

    // The bonus gone: its rows are reversed, the tax nets down to 13 % of 31000.
    Sql("DELETE FROM dbo.sl_cpay WHERE emp_id = 101 AND pay_id = 2");
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(Accounts("emp_id = 101 AND pay_id IN (2, 5)"), "101 24293 2: 0.00 0.000\n"
                                                             "101 24293 5: 4030.00 0.000");
    // The first reversal nets into the second: one row takes back both.
    EXPECT_EQ(rows(2), "3000.00 3200.00 -6200.00");
    EXPECT_EQ(Value("SELECT string_agg(id::text, ',' ORDER BY id) FROM dbo.sl_lic WHERE pay_id "
                    "NOT IN (2, 5)"),
              kept);
}

TEST_F(PayrollRun, ARunEndProgramAnsweringOneRepeatsThePassOnce)
{
    StoreProgram(904, "{ number k; k = GMget(7); GMput(7, k + 1); if (k == 0) return 1; "
                      "return 0; }");
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(Accounts(), May) << "the second pass replaced the first's rows";
    EXPECT_EQ(Log(), "+ 5");
    int ends = 0;
    for (const std::string& line : ztest::g_host.lines)
        ends += line.find("load_pay(904)") != std::string::npos;
    EXPECT_EQ(ends, 2);
}

// With the trace, and without it, when the first employee's rows wait in the run's block
// as the user cancels.
TEST_F(PayrollRun, ACancelKeepsTheOthersRows)
{
    for (const ProbeRun& run : TraceAndBlocks) {
        SCOPED_TRACE(run.flags);
        g_debugFlags = run.flags;
        Calc("-12 1 0 0 5 2024 + 1");
        const std::string others = Accounts("emp_id <> 101");
        StoreProgram(900, run.probe);
        Sql("UPDATE dbo.sl_tabel SET days = 20 WHERE cmonth = 24293 AND days = 23");
        g_onLine = [&](const std::string& line) {
            if (IsProbe(line, 101))
                QTest::mouseClick(zconsole::Window(zpay::Run().console)->CancelButton(),
                                  Qt::LeftButton);
        };
        Calc("-12 1 0 0 5 2024 + 1");
        g_onLine = nullptr;
        EXPECT_EQ(Value("SELECT sum(days) FROM dbo.sl_lic WHERE emp_id = 101 AND pay_id = 1"),
                  "20.000")
            << "the first was calculated anew";
        EXPECT_EQ(Accounts("emp_id <> 101"), others) << "the others keep their rows";
        EXPECT_EQ(Log(), "+ 5,! 1");
        Sql("DELETE FROM dbo.sl_lic; DELETE FROM dbo.z_using; UPDATE dbo.sl_tabel SET days = 23 "
            "WHERE cmonth = 24293 AND days = 20");
        StoreProgram(900, "{ return 0; }");
    }
}

// With the trace each employee is written by himself; without it (debug flags 0x30) the
// employees are written by blocks, and a block the server refuses is followed by each
// employee's own write: either way the refused row costs its employee only.
TEST_F(PayrollRun, ARefusedRowRollsItsEmployeeBackAndNamesHim)
{
    for (const int flags : {0x38, 0x30}) {
        SCOPED_TRACE(flags);
        g_debugFlags = flags;
        Calc("-12 1 0 0 5 2024 + 1");
        Sql("ALTER TABLE dbo.sl_lic ADD CONSTRAINT refuse_102 CHECK (emp_id <> 102) NOT VALID");
        Sql("UPDATE dbo.sl_tabel SET days = 20 WHERE cmonth = 24293 AND days = 23");
        Shown();
        Calc("-12 1 0 0 5 2024 + 1");
        const std::string shown = Shown();
        EXPECT_NE(shown.find("Расчет ЗП не сохранен для работников:\n002 - Борисов Б."),
                  std::string::npos)
            << shown;
        EXPECT_EQ(Accounts("emp_id = 102"), "102 24293 1: 13913.04 16.000\n"
                                            "102 24293 3: 500.00 0.000\n"
                                            "102 24293 5: 1874.00 0.000")
            << "his earlier rows whole";
        EXPECT_EQ(Value("SELECT string_agg(emp_id || ':' || days, ' ' ORDER BY emp_id) FROM "
                        "dbo.sl_lic WHERE pay_id = 1 AND emp_id <> 103"),
                  "101:20.000 102:16.000 105:20.000 106:20.000")
            << "the others saved";
        EXPECT_EQ(Log(), "+ 5,! 4");
        Sql("ALTER TABLE dbo.sl_lic DROP CONSTRAINT refuse_102; DELETE FROM dbo.sl_lic; "
            "DELETE FROM dbo.z_using; UPDATE dbo.sl_tabel SET days = 23 WHERE cmonth = 24293 "
            "AND days = 20");
    }
}

TEST_F(PayrollRun, ALostConnectionKeepsTheEmployeesSavedBeforeIt)
{
    ExpectTheTwoBeforeALossKept(Probe);
}

// Without the trace the two wait in the run's block until the third one's box.
TEST_F(PayrollRun, ALostConnectionKeepsTheEmployeesOfTheBlockWrittenBeforeIt)
{
    g_debugFlags = 0x30;
    ExpectTheTwoBeforeALossKept(BoxProbe);
}

// Refusals and limits: the message, and what the log holds afterwards.
TEST_F(PayrollRun, BadInputsAreRefusedWithTheirMessages)
{
    Sql("INSERT INTO dbo.sl_closed VALUES (24294, 1)");
    struct Case
    {
        const char* arguments;
        const char* message;   // "" none
        const char* log;
    };
    const Case cases[] = {
        {"-12 1 0 0 5 0 + 1", "", ""},
        {"-3 0 0 0 5 2024 + 1", "Не заданы параметры расчета (tp = -3  tpid = 0) ...", ""},
        {"-12 1 0 0 6 2024 + 1", "Увы, этот месяц уже закрыт ...", "# 0"},
    };
    for (const Case& c : cases) {
        Shown();
        Sql("DELETE FROM dbo.z_using");
        Calc(c.arguments);
        const std::string shown = Shown();
        if (*c.message == 0)
            EXPECT_EQ(shown.find("Не "), std::string::npos) << c.arguments << "\n" << shown;
        else
            EXPECT_NE(shown.find(c.message), std::string::npos) << c.arguments << "\n" << shown;
        EXPECT_EQ(Log(), c.log) << c.arguments;
        EXPECT_EQ(Value("SELECT count(*) FROM dbo.sl_lic"), "0") << c.arguments;
    }
}

TEST_F(PayrollRun, AnEmployeeWithoutDepartmentIsSkippedAndKeepsHisRows)
{
    Calc("-12 1 0 0 5 2024 + 1");
    Sql("UPDATE dbo.sl_emp SET dept_id = 0 WHERE emp_id = 102");
    Sql("UPDATE dbo.sl_tabel SET days = 1 WHERE emp_id = 102");
    Shown();
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_NE(Shown().find("Неверное подразделение у работника 002 - Борисов Б.\nРасчет ЗП для "
                           "него игнорируется"),
              std::string::npos);
    EXPECT_EQ(Value("SELECT sum(days) FROM dbo.sl_lic WHERE emp_id = 102 AND pay_id = 1"),
              "16.000");
    EXPECT_EQ(Log(), "+ 5,+ 4");
}

TEST_F(PayrollRun, AShortProgramIsReplacedByTheDefaultOne)
{
    StoreBytes(3, std::string(59, 'x'), false);
    Calc("-12 1 0 0 5 2024 + 1");
    const std::string shown = Shown() + "\n" + [] {
        std::string all;
        for (const std::string& line : ztest::g_host.preview)
            all += line;
        return all;
    }();
    EXPECT_NE(shown.find("Для вида оплаты с кодом 3 длина кода программы менее 60."),
              std::string::npos)
        << shown;
}

// Programs run on their own, with the contexts they make.
class PayrollPrograms : public PayrollRun
{
protected:
    // The program's statements, ending with a return.
    std::string RunZ(std::string source)
    {
        source.insert(source.rfind('}'), "return 0; ");
        std::string errors;
        std::vector<std::uint8_t> code;
        EXPECT_EQ(ZCompileExtFunc(&ztest::HostConnection(), "prog", source.c_str(), &errors,
                                  &code, nullptr, nullptr),
                  0)
            << errors;
        ztest::g_host.codes["prog"] = code;
        Shown();
        EXPECT_EQ(zFunction(&ztest::HostConnection(), "Z prog", nullptr, nullptr,
                            &ztest::PayrollStation),
                  0);
        return Shown();
    }
};

TEST_F(PayrollPrograms, ContextFunctionsKeepTheirRules)
{
    struct Case
    {
        const char* source;
        const char* shown;
    };
    // Numbers are shown plus 10: a zero shows as a blank.
    const Case cases[] = {
        {"{ z_debug(\"%g\", МесяцРасчета()); }",
         "z: функция МесяцРасчета(...) должна быть вызвана в контексте LoadCT()\n12"},
        {"{ z_debug(\"%g\", ИдСотрудника() + 10); }",
         "z: функция ИдРаботника(...) должна быть вызвана в контексте LoadPC()\n10"},
        {"{ LoadCT(); z_debug(\"%g %g %g\", МесяцРасчета(), ГодРасчета(), ИдФирмы()); UnLoadCT(); "
         "z_debug(\"%g\", Z_Context() + 10); }",
         "5 2024 1\n10"},
        {"{ LoadPC(); LoadPC(); UnLoadPC(); z_debug(\"%g\", Z_Context() + 10); UnLoadPC(); "
         "z_debug(\"%g\", Z_Context() + 10); }",
         "11\n10"},
        {"{ UnLoadPC(); z_debug(\"%g\", Z_Context() + 10); }", "UnLoadPC без парного LoadPC"},
        {"{ LoadPC(); z_debug(\"%g %g\", LoadEmp(999, 1) + 10, ИдРаботника() + 10); UnLoadPC(); }",
         "Работник emp_id= 999 должен быть в SL_EMP или PRS_EMP"},
        {"{ LoadPC(); z_debug(\"%g %g\", LoadEmp(999, 1) + 10, ИдРаботника() + 10); UnLoadPC(); }",
         "\n11 10\n"},
        {"{ расчетЗП(1, 2); }", "Неверное число аргументов у расчетЗП"},
        {"{ LoadPC(); z_debug(\"%g %g %g\", LoadEmp(101, 1) + 10, КодВО(1), КодВО(0) + 10); "
         "UnLoadPC(); }",
         "\n10 900 10\n"},
    };
    for (const Case& c : cases) {
        const std::string shown = RunZ(c.source);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.source << "\n" << shown;
    }
}

TEST_F(PayrollRun, ANestedRunAndARecursionAreRefused)
{
    StoreProgram(2, "{ расчетЗП(-12, 1, 0, 0, 5, 2024, \"+\", \"1\"); return 1; }");
    StoreProgram(3, "{ return выполнитьВО(3) + 1; }");
    Sql("UPDATE dbo.sl_apay SET summa = 0 WHERE pay_id = 3");
    Calc("-12 1 0 0 5 2024 + 1");
    const std::string shown = Shown();
    EXPECT_NE(shown.find("Расчет ЗП уже выполняется: вложенный запуск не допускается"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Превышена глубина стека вызовов видов оплат"), std::string::npos);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.z_using"), "1") << "no nested run was logged";
    EXPECT_EQ(Log(), "+ 5");
}


TEST_F(PayrollRun, TheQuestionNamesTheSelectionAndTheMonth)
{
    g_debugFlags = 0;
    std::string question;
    {
        testsupport::ModalDriver driver;
        driver.HandleMessageBox([&](QMessageBox& box) {
            question = text::Utf8ToCp1251(box.text().toStdString());
            QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
            EXPECT_TRUE(box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/payroll-question.png")));
            box.button(QMessageBox::No)->click();
        });
        Calc("3 103 0 0 5 2024 + 1");
    }
    EXPECT_EQ(question, "Предыдущий расчет будет удален !!!\nРассчитать\nработника 003 Васильев "
                        "В.\nза 5 месяц 2024 года");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.z_using"), "0") << "No writes nothing";
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDYES);
        Calc("3 103 0 0 5 2024 + 1");
    }
    EXPECT_EQ(Accounts(), "103 24293 1: 45652.17 23.000\n"
                          "103 24293 3: 1000.00 0.000\n"
                          "103 24293 5: 6065.00 0.000");
}

TEST_F(PayrollRun, TheConsoleShowsTheProgress)
{
    StoreProgram(900, Probe);
    int value = -1, maximum = -1;
    g_onLine = [&](const std::string& line) {
        if (!IsProbe(line, 103))
            return;
        ZConsoleDialog* window = zconsole::Window(zpay::Run().console);
        ASSERT_NE(window, nullptr);
        QProgressBar* bar = window->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        value = bar->value();
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        maximum = bar->maximum();
        EXPECT_TRUE(window->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/payroll-console.png")));
    };
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(value, 3) << "the third of";
    EXPECT_EQ(maximum, 5);
    EXPECT_EQ(zpay::Run().console, -1) << "closed at the end";
}


TEST_F(PayrollRun, TraceRowsCarryTheFirmTheyAreDeletedBy)
{
    Calc("-12 1 0 0 5 2024 + 1");   // the library keeps the host's connection
    AcquireAccount();   // takes the period's trace switch, which is off
    zsession::PayrollTrace().flag = 1;
    ASSERT_TRUE(loadEmployee(101, 1101, "001", "Антонов А.", false));
    EXPECT_EQ(rowTrace(1, "первая"), 0);
    EXPECT_EQ(rowTrace(2, "вторая"), 0);
    EXPECT_EQ(rowTrace(99, "нет"), 2);
    EXPECT_EQ(Value("SELECT string_agg(firm_id || ' ' || cmonth || ' ' || ind, ',' ORDER BY ind) "
                    "FROM dbo.sl_trace"),
              "1 24293 0,1 24293 1")
        << "ind is the row's number: the loaded rows are 0, 1 … after the start row";
    deleteTraceRows(false, 101, 24293, 0);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.sl_trace"), "1");
    deleteTraceRows(true, 101, 24293, 0);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.sl_trace"), "0");
    zsession::PayrollTrace().flag = 0;
    EXPECT_EQ(rowTrace(1, "выкл"), 1);
    ReleaseAccount();
}


// Rows added and reset on one employee's table: start, salary, bonus, payment, tax, loan, end.
TEST_F(PayrollRun, AddedRowsTakeTheirPlaceAndAResetRemovesThem)
{
    Calc("-12 1 0 0 5 2024 + 1");
    AcquireAccount();
    TPersonalAccountContext& account = *Account();
    const auto load = [&] {
        ASSERT_TRUE(loadEmployee(101, 1101, "001", "Антонов А.", false));
        account.phase = 0;
    };
    load();
    std::vector<int> codes;
    for (const TCalcRow& row : account.rows)
        codes.push_back(row.cpay);
    EXPECT_EQ(codes, (std::vector<int>{900, 1, 2, 3, 5, 6, 901}));
    struct Case
    {
        int current, code, index;
    };
    const Case cases[] = {
        {2, 3, 3},      // right after the row that adds
        {6, 3, 6},      // before the end row
        {2, 903, -1},   // a kind-4 pay type other than the start and end
        {2, 999, -1},   // no such pay type
        {2, 901, -1},   // the end row from inside the table
    };
    for (const Case& c : cases) {
        load();
        account.current = c.current;
        const int adder = account.rows[static_cast<std::size_t>(c.current)].num;
        EXPECT_EQ(addPayType(5, 2024, c.code, 1, 2, 3, 10.005, 0), c.index)
            << c.current << " " << c.code;
        if (c.index < 0)
            continue;
        const TCalcRow& added = account.rows[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(added.s, 10.01);
        EXPECT_EQ(added.generatedBy, adder + 1);
        EXPECT_EQ(account.rows.back().cpay, 901) << "the end row stays last";
    }
    load();
    account.current = 2;
    addPayType(5, 2024, 3, 0, 0, 0, 7, 1);
    account.rows[1].s = 99;
    account.rows[1].computed = 1;
    resetCalculation();
    EXPECT_TRUE(account.restart);
    EXPECT_EQ(account.rows.size(), 7u) << "the added row went";
    EXPECT_EQ(account.rows[1].s, account.rows[1].s0);
    EXPECT_EQ(account.rows[1].computed, 0);
    EXPECT_EQ(account.current, 2);
    account.phase = 2;
    EXPECT_EQ(addPayType(5, 2024, 3, 0, 0, 0, 7, 1), -1) << "not at the end of the calculation";
    ReleaseAccount();
}


TEST_F(PayrollRun, AnotherThreadFindsNoContextAndIsRefused)
{
    Calc("-12 1 0 0 5 2024 + 1");
    AcquireAccount();
    EXPECT_EQ(PayrollEngine().contextState(), 1);
    int state = -9;
    bool entered = true;
    std::thread other([&] {
        state = PayrollEngine().contextState();
        entered = EnterFromThisThread();
    });
    other.join();
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(entered);
    ReleaseAccount();
    std::thread after([&] { entered = EnterFromThisThread(); });
    after.join();
    EXPECT_TRUE(entered) << "free again once the contexts are gone";
}


// The personal-accounts cache.

class PersonalAccountsCache : public PayrollPrograms
{
protected:
    void SetUp() override
    {
        PayrollPrograms::SetUp();
        RunZ("{ }");   // the library keeps the host's connection
        clearPayContext();
    }
    void TearDown() override
    {
        freePayContext();
        PayrollPrograms::TearDown();
    }
    // A saved row of the employee: calculation month, work month, pay type, sum.
    void Lic(int emp, int cmonth, int mmonth, int pay, double sum, int categ = 0,
             int categ2 = 0)
    {
        char sql[600];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, "
                      "summa, cmonth, cmr, mmonth, firm_id, n_dirm, id_main, tabel_id, dept_id, "
                      "acc_id, theme_id, cust_id, categ_id, categ2_id, status_id, sfinanc_id, "
                      "n1, n2, trans_id, dept2_id, acc, sub) VALUES (%d, %d, %d, 0, 0, %d, 0, "
                      "%.2f, %d, 0, %d, 1, 0, 0, 0, 10, 0, 0, 0, %d, %d, 1, 0, 0, 0, 0, 10, "
                      "'20', '01')",
                      emp, (mmonth - 1) / 12, (mmonth - 1) % 12 + 1, pay, sum, cmonth, mmonth,
                      categ, categ2);
        Sql(sql);
    }
    static int Live(int kind)
    {
        int count = 0;
        for (const TLicRow& r : licRows())
            count += r.t == kind;
        return count;
    }
    static std::vector<double> Column(int value)
    {
        std::vector<double> column;
        double v[LicRowValueCount];
        for (int i = 0; licRowValues(i, v, LicRowValueCount) == LicRowValueCount; ++i)
            column.push_back(v[value]);
        return column;
    }
};

TEST_F(PersonalAccountsCache, LoadsOnlyTheMissingMonthsAndStaysContiguous)
{
    for (int cm = 24195; cm <= 24305; ++cm)
        Lic(105, cm, cm, 1, cm);
    Lic(104, 24210, 24205, 1, 1);   // the person's earlier record, paid late
    struct Step
    {
        int from, to;
        int cm1, cm2, loads;
    };
    const Step steps[] = {
        {24203, 24210, 24203, 24210, 1},
        {24200, 24205, 24200, 24210, 2},   // only 24200..24202 read
        {24300, 24301, 24200, 24301, 3},   // 24211..24301 read: no gap
        {24204, 24208, 24200, 24301, 3},   // cached: nothing read
    };
    for (const Step& s : steps) {
        EXPECT_EQ(LoadLic(1104, s.from, s.to, 3), 0);
        EXPECT_EQ(licFirstMonth(), s.cm1) << s.from;
        EXPECT_EQ(licLastMonth(), s.cm2) << s.from;
        EXPECT_EQ(licLoads(), s.loads) << s.from;
        std::vector<double> ids = Column(3);
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(s.cm2 - s.cm1 + 2)) << s.from;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no row twice";
    }

    clearPayContext();
    EXPECT_EQ(LoadLic(1104, 24205, 24205, 3), 0);
    EXPECT_EQ(licLastMonth(), 24210) << "the late row's calculation month widens the range";
    EXPECT_EQ(Live(1), 7);
    EXPECT_EQ(LoadLic(1104, 24206, 24205, 3), -1);
    EXPECT_EQ(LoadLic(0, 24205, 24205, 3), -1);
    EXPECT_EQ(licCard(), 0) << "another card resets the cache";
    EXPECT_TRUE(licRows().empty());
}

TEST_F(PersonalAccountsCache, IncomesComeWithTheirTaxAndTheAssignmentsAnalytics)
{
    Calc("-12 1 0 0 5 2024 + 1");
    AcquireAccount();
    ASSERT_TRUE(loadEmployee(101, 1101, "001", "Антонов А.", false));
    ASSERT_EQ(LoadLic(1101, 24290, 24294, 3), 0);
    EXPECT_EQ(Live(1), 5);
    EXPECT_EQ(Live(2), 2);
    EXPECT_EQ(Live(3), 1) << "the untaxed income has no tax row";
    for (const TLicRow& r : licRows()) {
        if (r.t == 1)
            continue;
        EXPECT_EQ(r.dept_id, 10);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.cm, r.year * 12 + r.month);
        if (r.t == 3) {
            EXPECT_EQ(r.summa, 650);
            EXPECT_EQ(r.gni_id, 2000);
            EXPECT_EQ(r.day, 12);
        }
    }

    // The saved rows of the month as calculation rows, in the order they were saved.
    const std::vector<TCalcRow> saved = savedRowsOfMonth(101, 1, 24293, true);
    std::vector<double> sums;
    for (const TCalcRow& row : saved) {
        sums.push_back(row.s);
        EXPECT_EQ(row.frozen, 1);
        EXPECT_EQ(row.computed, 1);
        EXPECT_EQ(row.d_to[0], 31);
    }
    EXPECT_EQ(sums, (std::vector<double>{30000, 3000, 1000, 4420, 2000}));
    EXPECT_TRUE(savedRowsOfMonth(101, 2, 24293, true).empty()) << "another firm";
    EXPECT_EQ(savedSheetSum(101, 1, 24293, 1, 's', 0), 0) << "no row carries a pay sheet";
    ReleaseAccount();
}

// A read made before the transaction that deletes one employee's rows of the month gives
// what a read after the delete gives: the same rows, serials and months, on the path that
// reads the months asked and on the one that reads the whole reach of the person's rows.
TEST_F(PersonalAccountsCache, AReadAheadOfTheMonthsDeleteLeavesOutOnlyTheRowsItDeletes)
{
    struct Row
    {
        int emp, cm, serial;
        double sum;
        bool operator==(const Row&) const = default;
    };
    const auto rows = [] {
        std::vector<Row> taken;
        for (const TLicRow& r : licRows())
            taken.push_back({r.emp_id, r.cm, r.serial - licRows().front().serial, r.summa});
        return taken;
    };
    for (const bool lateRow : {false, true}) {
        Sql("DELETE FROM dbo.sl_lic");
        Lic(105, 24293, 24293, 1, 100);   // his rows of the month, deleted by the run
        Lic(105, 24293, 24293, 3, 110);
        Lic(105, 24292, 24292, 1, 200);   // his earlier month
        Lic(104, 24293, 24293, 1, 300);   // the person's other record, same month
        if (lateRow)
            Lic(104, 24295, 24293, 1, 400);   // paid later: the reach goes beyond the months

        clearPayContext();
        ASSERT_EQ(LoadLicWithout(1104, 24281, 24293, 105, 24293), 0);
        const std::vector<Row> ahead = rows();
        const int first = licFirstMonth(), last = licLastMonth();
        ASSERT_EQ(LoadLic(1104, 24293, 24293, -1), 0);
        EXPECT_EQ(std::count_if(licRows().begin(), licRows().end(),
                                [](const TLicRow& r) { return r.t == 1 && r.emp_id == 105
                                                              && r.cm == 24293; }),
                  2)
            << "a later read takes his rows of the month again";

        Sql("DELETE FROM dbo.sl_lic WHERE emp_id = 105 AND cmonth = 24293");
        clearPayContext();
        ASSERT_EQ(LoadLic(1104, 24281, 24293, 3), 0);
        EXPECT_EQ(ahead, rows()) << lateRow;
        EXPECT_EQ(ahead.size(), lateRow ? 3u : 2u) << lateRow;
        EXPECT_EQ(first, licFirstMonth()) << lateRow;
        EXPECT_EQ(last, licLastMonth()) << lateRow;
        EXPECT_EQ(last, lateRow ? 24295 : 24293);
    }
}

TEST_F(PersonalAccountsCache, ARefreshReadsTheMarkedKindsAgainOnce)
{
    Calc("-12 1 0 0 5 2024 + 1");
    ASSERT_EQ(LoadLic(1101, 24290, 24294, 3), 0);
    Lic(101, 24293, 24293, 3, 7);
    ASSERT_EQ(LoadLic(1101, 24293, 24293, -1), 0);
    EXPECT_EQ(Live(1), 6) << "the new row, the others once";
    EXPECT_EQ(Live(-1), 5) << "the replaced account rows are stale";
    EXPECT_EQ(Live(2) + Live(3), 3) << "incomes were not marked";
    ASSERT_EQ(LoadLic(1101, 24293, 24293, -3), 0);
    EXPECT_EQ(Live(1), 6);
    EXPECT_EQ(Live(2) + Live(3), 3);
    EXPECT_EQ(Live(-1), 11) << "a stale row is never marked again";
    double sum = 0;
    for (const TLicRow& r : licRows())
        if (r.t == 1)
            sum += r.summa;
    EXPECT_EQ(sum, 40427);
}

TEST_F(PersonalAccountsCache, RowValuesAndSorting)
{
    Calc("-12 1 0 0 5 2024 + 1");
    Lic(101, 24291, 24291, 3, 1, 1, 2);
    Lic(101, 24291, 24291, 3, 2, 2, 1);
    ASSERT_EQ(LoadLic(1101, 24290, 24294, 3), 0);
    const int count = static_cast<int>(licRows().size());
    double v[LicRowValueCount + 1];
    struct Case
    {
        int index, capacity, result;
    };
    const Case cases[] = {
        {0, LicRowValueCount, LicRowValueCount},
        {count - 1, LicRowValueCount + 1, LicRowValueCount},
        {count, LicRowValueCount, 0},
        {count + 1, LicRowValueCount, -3},
        {-1, LicRowValueCount, -3},
        {0, LicRowValueCount - 1, -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(licRowValues(c.index, v, c.capacity), c.result) << c.index << " " << c.capacity;

    sortLicRows("cm desc, id_main");
    const std::vector<double> cm = Column(15);
    EXPECT_TRUE(std::is_sorted(cm.rbegin(), cm.rend()));
    const std::vector<double> id = Column(3);
    const std::vector<double> kind = Column(1);
    for (std::size_t i = 1; i < cm.size(); ++i) {
        if (cm[i] == cm[i - 1] && kind[i] == kind[i - 1]) {
            EXPECT_LT(id[i - 1], id[i]) << "\"id_main\" is read as id";
        }
    }

    // categ2 is recognised before categ: the two rows come in their second category's order.
    sortLicRows("  categ2 desc");
    const std::vector<double> sums = Column(13);
    EXPECT_EQ(sums[0], 1);
    EXPECT_EQ(sums[1], 2);
    sortLicRows("categ desc");
    EXPECT_EQ(Column(13)[0], 2);
}

TEST_F(PersonalAccountsCache, ARunLoadsTheLastTwelveMonths)
{
    StoreProgram(900, "{ number v[39], i, s; i = 0; s = 0;\n"
                      "  while (__ПолучитьМасЗначение(7, 192, v, i, 0, 0) == 39) {\n"
                      "    if (v[1] == 1) s = s + v[13]; i = i + 1; }\n"
                      "  z_debug(\"cache %g %g\", ИдРаботника(), s); return 0; }");
    Lic(101, 24281, 24281, 3, 1);
    Lic(101, 24282, 24282, 3, 10);
    Calc("-12 1 0 0 5 2024 + 1");
    g_month = 6;
    Shown();
    Calc("-12 1 0 0 6 2024 + 1");
    const std::string shown = Shown();
    // May's saved rows and month 24282, twelve months back; June's own were deleted.
    EXPECT_NE(shown.find("cache 101 40430\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("cache 102 16287.04\n"), std::string::npos) << shown;
}

TEST_F(PayrollPrograms, MinimumWagesAndTheRankAllowance)
{
    struct Case
    {
        const char* source;
        const char* shown;
    };
    const Case cases[] = {
        {"{ LoadCT(); z_debug(\"%g %g %g %g %g %g\", МинЗП(5, 2024), МинЗП(6, 24), "
         "МинЗП(5, 2024, 2), МинЗПпредприятия(5, 2024), МинЗП2(6, 2024, 1), МинЗП(5, 2024, 1, "
         "77)); UnLoadCT(); }",
         "19242 20000 15000 25000 20000 19242"},
        {"{ LoadCT(); z_debug(\"%g\", МинЗП(2, 2024, 2)); UnLoadCT(); }",
         "Не задана минимальная зарплата за 2.2024 (тип 2 регион 0)\n0.001"},
        {"{ LoadCT(); z_debug(\"%g\", МинЗП(5)); UnLoadCT(); }",
         "Неверное количество аргументов при вызове функции МинЗП(...)"},
        {"{ LoadCT(); z_debug(\"%g\", МинЗП(5)); UnLoadCT(); }", "\n0.0001\n"},
        {"{ LoadCT(); z_debug(\"%g %g\", НадбавкаЗаЧин(1, 5, 2024, 0) + 10, НадбавкаЗаЧин(1, 5, "
         "24, 3)); UnLoadCT(); }",
         "Не заданы оклады по чину 3 на 1.5.2024\n10 0.001"},
        {"{ z_debug(\"%g\", МинЗП(5, 2024) + 10); }",
         "z: функция МинЗП(...) должна быть вызвана в контексте LoadCT()\n10"},
        {"{ z_debug(\"%g\", СуммаПоВедомостям_ВО(1) + 10); }",
         "z: функция СуммаПоВедомостям(...) должна быть вызвана в контексте LoadPC()\n10"},
    };
    for (const Case& c : cases) {
        const std::string shown = RunZ(c.source);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.source << "\n" << shown;
    }
}


// Sums over months, through the functions, on June with May saved.
TEST_F(PayrollPrograms, SumsOverMonthsTakeTheirFormsKindsAndBounds)
{
    Calc("-12 1 0 0 5 2024 + 1");
    g_month = 6;
    Sql("INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, summa, cmonth, "
        "cmr, mmonth, firm_id, n_dirm, id_main, dept_id, acc, sub) VALUES "
        "(101, 2024, 5, 0, 0, 1, 0, 500, 24293, 0, 24293, 1, 0, 0, 10, '20', '01'), "
        "(101, 2000, 5, 0, 0, 1, 0, 111, 24005, 0, 24005, 1, 0, 0, 10, '20', '01')");
    struct Case
    {
        const char* expression;
        const char* shown;
    };
    // May saved: salary 30000 and 500 (23 days), bonus 3000, payment 1000, tax 4420, loan
    // 2000; June's current salary row 30000 (20 days).
    const Case cases[] = {
        {"Сумма_ВО(1)", "=30000\n"},   // the current month's rows only
        {"Сумма_ВО(1, 0)", "=30000\n"},
        {"Сумма_ВО(1, 3) + 10", "=10\n"},   // no row of sheet 3
        {"Сумма_ВО(1, 5, 2024)", "=30500\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 1, 1)", "=60500\n"},
        {"Дни_ВО(1, 5, 2024, 6, 2024, 1, 1)", "=43\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 0, 1)", "=30000\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 2, 1)", "=60500\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 3, 1)", "=30500\n"},   // saved rows only
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 4, 1)", "=30500\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 5, 1)", "=30000\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 105, 1)", "=30000\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 7, 1)", "=60000\n"},   // the larger May row only
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 8, 1)", "=60000\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 1, -3)", "=60500\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 1, 24000)", "=60500\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 1, -24294)", "=60500\n"},
        {"Сумма_ВО(1, 6, 2024, 5, 2024, 1, 1) + 10", "=10\n"},   // ends before it starts
        {"Сумма_Вх(950, 5, 2024)", "=7420\n"},
        {"Сумма_Вх(950, 5, 2024, 6, 2024, 3, 1, 0)", "=7420\n"},
        {"СуммаФЛ_ВО(1, 5, 2024, 5, 2024, 3, 1, 7)", "=30500\n"},
        {"СуммаФЛ_Вх(950, 5, 2024, 5, 2024, 3, 1, 3, 0)", "=7420\n"},
        {"Сумма_Вх() + 10", "=10\n"},   // the current row's, the start row's 0
        // Far months come through a statement, near ones from the cache: they add up.
        {"Сумма_ВО(1, 5, 2000, 5, 2000, 3, 1)", "=111\n"},
        {"Сумма_ВО(1, 6, 2000, 6, 2024, 3, 1)", "=30500\n"},
        {"Сумма_ВО(1, 5, 2000, 6, 2024, 3, 1)", "=30611\n"},
        // Refused forms and values.
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 6, 1) + 10",
         "Неверное значение параметра - тип лицевого счета у Сумма_ВО"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 106, 1) + 10", "=10\n"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 1, -4) + 10",
         "Неверное значение параметра - учесть перерасчет у Сумма_ВО"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 1, 2) + 10",
         "Неверное значение параметра - учесть перерасчет у Сумма_ВО"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 9, 1) + 10",
         "Неверное значение параметра - тип лицевого счета у Сумма_ВО"},
        {"Дни_ВО(1, 5, 2024, 6, 2024, 1, 1, 0) + 10", "Неверное число аргументов у Дни_ВО"},
        {"Сумма_ВО(1, 5, 2024, 6) + 10", "Неверное число аргументов у Сумма_ВО"},
        {"Сумма_Вх(950, 5, 2024, 6, 2024, 1, 1, 0, 0) + 10", "Неверное число аргументов у Сумма_Вх"},
        {"СуммаФЛ_Вх(950, 5, 2024, 6, 2024, 1, 1, 0) + 10",
         "Неверное число аргументов у СуммаФЛ_Вх"},
        {"СуммаФЛ_ВО(1, 5, 2024, 6, 2024, 6, 1, 2) + 10",
         "Неверное значение параметра - тип лицевого счета у СуммаФЛ_ВО"},
    };
    for (const Case& c : cases) {
        const std::string shown = RunZ(std::string("{ LoadPC(); LoadEmp(101, 1); z_debug(\"=%g\", ")
                                       + c.expression + "); UnLoadPC(); }");
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.expression << "\n" << shown;
    }

    // The arrays' forms: the copies end in 0, the caller's arrays stay.
    const struct
    {
        const char* call;
        const char* shown;
    } arrays[] = {
        {"Сумма_Вх(a, b, 12, 5, 2024, 5, 2024, 3, 1, 0)", "=7420 7\n"},
        {"Сумма_Вх(a, b, 11, 5, 2024, 5, 2024, 3, 1, 0) + 10", "=10 7\n"},
        {"СуммаФЛ_Вх(a, b, 12, 5, 2024, 5, 2024, 3, 1, 1, 0)", "=7420 7\n"},
        {"Сумма_Вх(a, b, 13, 5, 2024, 5, 2024, 3, 1, 0) + 10",
         "Неверно значение 3-го аргумента функции  Сумма_Вх"},
        {"Сумма_Вх(a, 5, 12, 5, 2024, 5, 2024, 3, 1, 0) + 10",
         "Не является массивом второй аргумент функции  Сумма_Вх"},
        {"Сумма_Вх(5, b, 12, 5, 2024, 5, 2024, 3, 1, 0) + 10",
         "Не является массивом первый аргумент функции  Сумма_Вх"},
    };
    for (const auto& c : arrays) {
        const std::string shown = RunZ(
            std::string("{ number a[2], b[1], r; a[0] = 950; a[1] = 7; b[0] = 0; LoadPC(); "
                        "LoadEmp(101, 1); r = ")
            + c.call + "; z_debug(\"=%g %g\", r, a[1]); UnLoadPC(); }");
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.call << "\n" << shown;
    }
}

// The detail line of a sum: the call as read, the result, then per summed row its source
// ("d" saved, with the month as seen from the run, "p" recalculated, "" current), its index
// or month, its pay type and its value. June with May saved: May's salary 30000 and an
// added 500, June's current salary row 30000 (row 1, after the start row).
TEST_F(PayrollPrograms, ASumsDetailNamesEachRowItTook)
{
    Calc("-12 1 0 0 5 2024 + 1");
    g_month = 6;
    g_debugFlags |= 2;   // the calculation's trace
    Sql("INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, summa, cmonth, "
        "cmr, mmonth, firm_id, n_dirm, id_main, dept_id, acc, sub) VALUES "
        "(101, 2024, 5, 0, 0, 1, 0, 500, 24293, 0, 24293, 1, 0, 0, 10, '20', '01')");
    struct Case
    {
        const char* expression;
        const char* line;
    };
    const Case cases[] = {
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 1, 1)",
         "Сумма_ВО(1, 5,2024, 6,2024, 1, 1)=60500 (  d5,1,30000  d5,1,500  1,1,30000)"},
        {"Дни_ВО(1, 5, 2024, 6, 2024, 1, 1)",
         "Дни_ВО(1, 5,2024, 6,2024, 1, 1)=43 (  d5,1,23  d5,1,0  1,1,20)"},
        // The maximum names every row it weighed.
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 7, 1)",
         "Сумма_ВО(1, 5,2024, 6,2024, 7, 1)=60000 (  d5,1,30000  d5,1,500  1,1,30000)"},
        {"Сумма_ВО(1, 5, 2024, 6, 2024, 5, 1)", "Сумма_ВО(1, 5,2024, 6,2024, 5, 1)=30000 (  1,1,30000)"},
        // May's bonus and tax of the pay table.
        {"СуммаФЛ_Вх(950, 5, 2024, 5, 2024, 1, 1, 3, 0)",
         "СуммаФЛ_Вх(950, 5,2024, 5,2024, 1, 1)=7420 (  d5,2,3000  d5,5,4420)"},
        {"Сумма_Вх(a, b, 12, 5, 2024, 5, 2024, 1, 1, 0)",
         "Сумма_Вх([950,..], [0,..], 12, 5,2024, 5,2024, 1, 1)=7420 (  d5,2,3000  d5,5,4420)"},
    };
    for (const Case& c : cases) {
        const std::string shown = RunZ(std::string("{ number a[2], b[1]; a[0] = 950; b[0] = 0; "
                                                   "LoadPC(); LoadEmp(101, 1); z_debug(\"=%g\", ")
                                       + c.expression + "); UnLoadPC(); }");
        EXPECT_NE(shown.find(c.line), std::string::npos) << c.expression << "\n" << shown;
    }
    // Without the detail switch only the result is shown.
    g_debugFlags = 0x32;
    const std::string shown = RunZ("{ LoadPC(); LoadEmp(101, 1); z_debug(\"=%g\", "
                                   "Сумма_ВО(1, 5, 2024, 6, 2024, 1, 1)); UnLoadPC(); }");
    EXPECT_NE(shown.find("=60500"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Сумма_ВО(1, 5,2024"), std::string::npos) << shown;
}

TEST_F(PayrollRun, AProgramSummingItsOwnPayTypeLeavesItsRowOut)
{
    StoreProgram(3, "{ return Сумма_ВО() + Сумма_ВО(3); }");
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(Accounts(), May) << Shown();
    EXPECT_EQ(Shown().find("Превышена глубина"), std::string::npos);
}

// The past months' rows a run keeps beside its own: "emp cmr pay: sum days hours
// kind/record count", the record the time sheet's or the standing payment's.
class Recalculation : public PayrollRun
{
protected:
    std::string RecalcRows(const std::string& where = "true")
    {
        return Value("SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM (SELECT "
                     "emp_id || ' ' || cmr || ' ' || pay_id || ': ' || sum(summa) || ' ' || "
                     "sum(days) || ' ' || sum(hours) || ' ' || min(n_dirm) || '/' || "
                     "min(id_main) || ' ' || count(*) AS line FROM dbo.sl_lic WHERE cmr <> 0 AND "
                     + where + " GROUP BY emp_id, cmr, pay_id) t");
    }
    // May and June as saved, then a raise of the second employee's wage from his hire.
    void SavedMonths()
    {
        Calc("-12 1 0 0 5 2024 + 1");
        Calc("-12 1 0 0 6 2024 + 1");
        Sql("UPDATE dbo.pr_trans SET wage = 22000 WHERE id = 202");
    }
};

// The first employee's sick leave takes two days and 16 hours off June; the raised wage
// makes the second employee's programs ask for May and June again.
const char* const SickLeave = "{ перерасчетЗП(6, 2024, 2, 16); return Сумма_ВО(); }";
const char* const RaisedWage
    = "{ number d[6], w, plan;\n"
      "  if (ИдРаботника() == 102) перерасчетЗП(5, 2024, 0, 0);\n"
      "  Период_ВО(d);\n"
      "  w = __ПолучитьЗначение(1, 102, d[0], d[1], d[2], 0);\n"
      "  plan = ПланДни(РежимРаботы_ВО(), Месяц_ВО(), Год_ВО());\n"
      "  return round(w * РасчСтрока(getТекВО(), 8) / plan, 0.01); }";

// By hand. 101, June: salary 30000 x 18 / 20 = 27000, bonus 2700, tax 13 % of 30700 = 3991:
// the differences -3000 (with the time taken off, days 1 to 30), -300 and -429; the payment
// and the loan (never recalculated) as saved. 102: May 22000 x 16 / 23 = 15304.35 (+1391.31),
// tax of 15804.35 = 2055 (+181); June 22000 (+2000), tax of 22500 = 2925 (+260).
const char* const JulyRecalculation
    = "101 24294 1: -3000.00 -2.000 -16.000 234/130 1\n"
      "101 24294 2: -300.00 0.000 0.000 2/1 1\n"
      "101 24294 5: -429.00 0.000 0.000 1/2 1\n"
      "102 24293 1: 1391.31 0.000 0.000 0/2 1\n"
      "102 24293 5: 181.00 0.000 0.000 1/2 1\n"
      "102 24294 1: 2000.00 0.000 0.000 0/8 1\n"
      "102 24294 5: 260.00 0.000 0.000 1/2 1";

TEST_F(Recalculation, AJulyRunKeepsTheDifferencesOfTheRequestedMonths)
{
    SavedMonths();
    Calc("-12 1 0 0 7 2024 + 1");
    const std::string ownJuly = Accounts("cmonth = 24295 AND cmr = 0");
    Sql("DELETE FROM dbo.sl_lic WHERE cmonth = 24295");
    StoreProgram(8, SickLeave);
    StoreProgram(1, RaisedWage);
    Calc("-12 1 0 0 7 2024 + 1");
    EXPECT_EQ(RecalcRows(), JulyRecalculation) << Shown();
    EXPECT_EQ(Accounts("cmonth = 24295 AND cmr = 0"), ownJuly)
        << "the run's own month is computed as without the requests";
    EXPECT_EQ(Value("SELECT count(DISTINCT cmonth) FROM dbo.sl_lic WHERE cmr <> 0"), "1");
    Calc("-12 1 0 0 7 2024 + 1");
    EXPECT_EQ(RecalcRows(), JulyRecalculation) << "a second run writes the same rows";
    EXPECT_EQ(Accounts("cmonth = 24295 AND cmr = 0"), ownJuly);
}

TEST_F(Recalculation, ALostConnectionWhileRecalculatingWritesNothingOfTheEmployee)
{
    SavedMonths();
    // The salary program of a recalculated month says whose it is.
    std::string program = RaisedWage;
    program.insert(program.find("Период_ВО"),
                   "if (СостояниеПерерасчета() == 1) z_debug(\"probe %g\", ИдРаботника());\n  ");
    StoreProgram(1, program);
    const std::string pid = Value("SELECT pg_backend_pid()");
    g_onLine = [&](const std::string& line) {
        if (IsProbe(line, 102))
            testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                         "SELECT pg_terminate_backend(" + pid + ")");
    };
    const int ended = RunUntilLost("-12 1 0 0 7 2024 + 1");
    g_onLine = nullptr;
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT string_agg(DISTINCT emp_id::text, ' ') FROM "
                                         "dbo.sl_lic WHERE cmonth = 24295"),
              "101")
        << "the one before him whole, nothing of him";
}

// The leave's 10 days and 80 hours, the sick leave's 3 and 24, and 1 returned; the bonus
// is neither.
TEST_F(Recalculation, LeaveAndSickLeaveGiveTheirRecalculationDaysAndHours)
{
    g_month = 7;
    const char* const program
        = "{ number d, h, r; d = 5; h = 5; r = ДнейЧасовПерерасчета(d, h); return d * 100 + h + "
          "r; }";
    for (int pay : {2, 7, 8})
        StoreProgram(pay, program);
    Calc("-12 1 0 0 7 2024 + 1");
    EXPECT_EQ(Accounts("cmonth = 24295 AND pay_id IN (2, 7, 8)"),
              "101 24295 2: 1.00 0.000\n"
              "101 24295 7: 1081.00 10.000\n"
              "101 24295 8: 325.00 3.000")
        << Shown();
    EXPECT_NE(Shown().find("В/О 2. Функция 'ДниЧасыПерерасчета(..)' применима только для видов "
                           "оплат, связанных с отпусками или больничными"),
              std::string::npos);
}

// A request of the salary program of one employee in July, and the salary rows it
// leaves for past months ("cmr: sum days" per month), with the raised wage of 102 above.
TEST_F(Recalculation, RequestsAndTimeChangesGiveTheirMonthsRows)
{
    SavedMonths();
    const std::string arrays = "number m[2], y[2], d[2], h[2], f[2], t[2]; y[0] = 2024; "
                               "y[1] = 2024; ";
    struct Case
    {
        int employee;
        std::string call;
        const char* rows;
        const char* shown;   // a text the run shows, or ""
        const char* sql;     // the case's change of the firm, or ""
    };
    const Case cases[] = {
        {102, "перерасчетЗП(7, 2024, 0, 0);", "",
         "..07.2024  Перерасчет 07.2024 ИГНОРИРУЕТСЯ (уже был или невозможен)", ""},
        {101, "перерасчетЗП(6, 2020, 0, 0);", "",
         "..07.2024  Перерасчет 06.2020 ИГНОРИРУЕТСЯ (уже был или невозможен)", ""},
        // 49 months back, but before the hire: from the hire month.
        {102, "перерасчетЗП(6, 2020, 0, 0);", "24293: 1391.31 0.000\n24294: 2000.00 0.000",
         "Конец Перерасчета за 05.2024", ""},
        {102, "перерасчетЗП(6, 2024, 0, 0);", "24294: 2000.00 0.000", "", ""},
        // Before the hire: from the hire month, two passes.
        {102, "перерасчетЗП(4, 2024, 0, 0);", "24293: 1391.31 0.000\n24294: 2000.00 0.000", "",
         ""},
        {102, "m[0] = 6; m[1] = 5; f[0] = 1; f[1] = 10; t[0] = 30; t[1] = 31; "
              "перерасчетыЗП(m, y, d, h, f, t, 2, 0);",
         "24293: 1391.31 0.000\n24294: 2000.00 0.000", "", ""},
        // Days before the assignment's first day belong to another firm.
        {102, "m[0] = 5; f[0] = 1; t[0] = 31; перерасчетыЗП(m, y, d, h, f, t, 1, 0);", "",
         "Перерасчет 05.2024 ИГНОРИРУЕТСЯ (другая организация)", ""},
        // The later request of one call is after the earliest month: nothing more.
        {102, "перерасчетЗП(5, 2024, 0, 0); перерасчетЗП(6, 2024, 3, 0);",
         "24293: 1391.31 0.000\n24294: 2000.00 0.000", "", ""},
        // Nothing changed: every saved row is matched.
        {101, "перерасчетЗП(6, 2024, 0, 0);", "", "", ""},
        // Five days of days 10 to 20 off a row of the whole month: 30000 x 15 / 20.
        {101, "m[0] = 6; d[0] = 5; f[0] = 10; t[0] = 20; перерасчетыЗП(m, y, d, h, f, "
                       "t, 1, 0);",
         "24294: -7500.00 -5.000", "", ""},
        {101, "перерасчетЗП(6, 2024, 2, -16);", "", "неверные изменения дней или часов в 06.2024",
         ""},
        {101, "m[0] = 6; m[1] = 6; перерасчетыЗП(m, y, d, h, f, t, 3, 0);", "",
         "перерасчетыЗП", ""},
        // June's sheet now starts on the 4th: three days added before it widen it back to
        // the month as saved.
        {101, "m[0] = 6; d[0] = -3; f[0] = 1; t[0] = 3; перерасчетыЗП(m, y, d, h, f, t, 1, 0);",
         "", "",
         "UPDATE dbo.sl_tabel SET d_from = '2024-06-04', days = 17 WHERE emp_id = 101 AND "
         "cmonth = 24294"},
        // From the 10th on, 15 days: two days of the 1st to the 3rd border no row and make
        // one of their own; 30000 x 15 / 20 + 30000 x 2 / 20 against the saved 30000.
        {101, "m[0] = 6; d[0] = -2; f[0] = 1; t[0] = 3; перерасчетыЗП(m, y, d, h, f, t, 1, 0);",
         "24294: -4500.00 -3.000", "",
         "UPDATE dbo.sl_tabel SET d_from = '2024-06-10', days = 15 WHERE emp_id = 101 AND "
         "cmonth = 24294"},
        {101, "перерасчетЗП(6, 2024, 2, 16);", "",
         "нет начислений по основному ВО в месяце 6.2024",
         "DELETE FROM dbo.sl_tabel WHERE emp_id = 101 AND cmonth = 24294"},
        // June closed: its sheet is the closed months' one, 18 days against the saved 20.
        {101, "перерасчетЗП(6, 2024, 0, 0);", "24294: -3000.00 -2.000", "",
         "INSERT INTO dbo.sl_closed VALUES (24294, 1); INSERT INTO dbo.sl_ytabel (emp_id, cmonth, "
         "pay_id, tyear, tmonth, days, hours, prc, summa, d_from, d_to, n_dirm, id_main) VALUES "
         "(101, 24294, 1, 2024, 6, 18, 144, 0, 0, NULL, NULL, 0, 0)"},
        // Worked for another firm until May: its months are not this firm's to recalculate.
        {101, "перерасчетЗП(5, 2024, 0, 0);", "",
         "001- Антонов А.\nПерерасчет 05.2024 ИГНОРИРУЕТСЯ (другая организация)",
         "UPDATE dbo.pr_trans SET d_from = '2024-06-01' WHERE id = 201; INSERT INTO dbo.pr_trans "
         "(id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id, categ_id, wage, dept_id, "
         "bal_account, sub_bal_acc) VALUES (203, 101, 2, '2020-01-01', 1, 1, 1, 1, 30000, 10, "
         "'20', '01')"},
    };
    Calc("-12 1 0 0 7 2024 + 1");
    const std::string ownJuly = Accounts("cmonth = 24295 AND cmr = 0");
    g_debugFlags |= 2;   // the calculation's trace
    for (const Case& c : cases) {
        Sql("DELETE FROM dbo.sl_lic WHERE cmonth = 24295");
        if (*c.sql != 0)
            Sql(c.sql);
        StoreProgram(1, "{ number dates[6], w, plan; " + arrays + "if (ИдРаботника() == "
                            + std::to_string(c.employee) + ") { " + c.call
                            + " } Период_ВО(dates); w = __ПолучитьЗначение(1, 102, dates[0], "
                              "dates[1], dates[2], 0); plan = ПланДни(РежимРаботы_ВО(), "
                              "Месяц_ВО(), Год_ВО()); return round(w * РасчСтрока(getТекВО(), "
                              "8) / plan, 0.01); }");
        Shown();
        Calc("-12 1 0 0 7 2024 + 1");
        const std::string shown = Shown();
        EXPECT_EQ(Value("SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM (SELECT "
                        "cmr || ': ' || sum(summa) || ' ' || sum(days) AS line FROM dbo.sl_lic "
                        "WHERE cmr <> 0 AND pay_id = 1 AND emp_id = "
                        + std::to_string(c.employee) + " GROUP BY cmr) t"),
                  c.rows)
            << c.call << "\n" << shown;
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.call << "\n" << shown;
        if (*c.sql == 0) {
            EXPECT_EQ(Accounts("cmonth = 24295 AND cmr = 0"), ownJuly)
                << c.call << ": the run's own rows as without the request";
        }
    }
}

// The switches of the employee's "_ВО_перерасчет" row (its k2): with 8 in the units a
// recomputed sheet row and the reversal of the saved one merge although their sheet
// records differ. June closed and read from its closed sheet (a new record, 18 days of
// 144 hours) against the saved row of record 7 (20 days, 160 hours, 30000).
TEST_F(Recalculation, TheRecalculationRowsSwitchMergesRowsOfOtherSheetRecords)
{
    SavedMonths();
    Sql("INSERT INTO dbo.sl_pay (id, sname, t_pay, w_zero, pay_ord, time_dep, pacc, psub) VALUES "
        "(906, '_ВО_перерасчет', 4, 0, 5, 0, '', ''); "
        "INSERT INTO dbo.sl_closed VALUES (24294, 1); INSERT INTO dbo.sl_ytabel (emp_id, cmonth, "
        "pay_id, tyear, tmonth, days, hours, prc, summa, d_from, d_to, n_dirm, id_main) VALUES "
        "(101, 24294, 1, 2024, 6, 18, 144, 0, 0, NULL, NULL, 0, 0)");
    StoreProgram(906, "{ return 0; }");
    StoreProgram(1, std::string(RaisedWage).replace(std::string(RaisedWage).find("102) "
                                                                                 "перерасчетЗП(5"),
                                                    std::string("102) перерасчетЗП(5").size(),
                                                    "101) перерасчетЗП(6"));
    const struct
    {
        int k2;
        const char* rows;
    } cases[] = {
        {0, "101 24294 1: -3000.00 -2.000 -16.000 0/7 2"},
        {8, "101 24294 1: -3000.00 -2.000 -16.000 0/7 1"},
        {80, "101 24294 1: -3000.00 -2.000 -16.000 0/7 2"},   // the other switch only
        {88, "101 24294 1: -3000.00 -2.000 -16.000 0/7 1"},
    };
    for (const auto& c : cases) {
        Sql("DELETE FROM dbo.sl_lic WHERE cmonth = 24295; DELETE FROM dbo.sl_tabel WHERE pay_id = "
            "906; INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, "
            "prc, summa, k2, n_dirm, id_main) VALUES (101, 24295, 906, 2024, 7, 0, 0, 0, 0, "
            + std::to_string(c.k2) + ", 0, 0)");
        Calc("-12 1 0 0 7 2024 + 1");
        EXPECT_EQ(RecalcRows("emp_id = 101 AND pay_id = 1"), c.rows) << c.k2 << "\n" << Shown();
    }
}

// With 8 in the tens the compensation first checks the month's assignments: in a month of
// one assignment the time changes of earlier recalculations that cancel out are dropped.
// June recalculated May with two days more over the 1st to the 10th and two days less
// over the 11th to the 20th; July recalculates May again.
TEST_F(Recalculation, TheAssignmentCheckDropsEarlierTimeChangesThatCancelOut)
{
    SavedMonths();
    Sql("INSERT INTO dbo.sl_pay (id, sname, t_pay, w_zero, pay_ord, time_dep, pacc, psub) VALUES "
        "(906, '_ВО_перерасчет', 4, 0, 5, 0, '', '')");
    StoreProgram(906, "{ return 0; }");
    StoreProgram(1, std::string(RaisedWage).replace(std::string(RaisedWage).find("102) "),
                                                    std::string("102) ").size(), "101) "));
    g_debugFlags |= 2;   // the calculation's trace
    const struct
    {
        int k2;
        double second;   // the days of the second change
        const char* first;
    } cases[] = {
        {0, -2, "..  Перерасчет 05.2024   -2 дней -16.00 часов в периоде 01.05 - 10.05"},
        {80, -2, "..  Перерасчет 05.2024    0 дней  0.00 часов в периоде 01.05 - 10.05"},
        {80, -1, "..  Перерасчет 05.2024   -2 дней -16.00 часов в периоде 01.05 - 10.05"},
        {8, -2, "..  Перерасчет 05.2024   -2 дней -16.00 часов в периоде 01.05 - 10.05"},
    };
    for (const auto& c : cases) {
        const std::string second = std::to_string(c.second);
        Sql("DELETE FROM dbo.sl_lic WHERE cmonth >= 24294 AND cmr <> 0; DELETE FROM dbo.sl_lic "
            "WHERE cmonth = 24295; DELETE FROM dbo.sl_tabel WHERE pay_id = 906; "
            "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
            "summa, k2, n_dirm, id_main) VALUES (101, 24295, 906, 2024, 7, 0, 0, 0, 0, "
            + std::to_string(c.k2)
            + ", 0, 0); INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, "
              "summa, cmonth, cmr, mmonth, firm_id, n_dirm, id_main, dept_id, acc, sub) VALUES "
              "(101, 2024, 5, 2, 16, 1, 0, 0, 24294, 24293, 24293, 1, 234, 110, 10, '20', '01'), "
              "(101, 2024, 5, " + second + ", " + second + " * 8, 1, 0, 0, 24294, 24293, 24293, "
              "1, 234, 1120, 10, '20', '01')");
        Shown();
        Calc("-12 1 0 0 7 2024 + 1");
        const std::string shown = Shown();
        EXPECT_NE(shown.find(c.first), std::string::npos) << c.k2 << " " << c.second << "\n"
                                                          << shown;
    }
}

// A program error inside a recalculated month: the salary program of the past months
// writes past its array. The requesting program sees the contexts as before the request:
// the calculation month, year and department, its current row and its number, the rows'
// pay types, the phase and its own row left out of its sum (the stack base).
TEST_F(Recalculation, AnErrorInsideARecalculatedMonthLeavesTheContextsAsBefore)
{
    SavedMonths();
    Calc("-12 1 0 0 7 2024 + 1");
    const std::string ownJuly = Accounts("cmonth = 24295 AND cmr = 0");
    Sql("DELETE FROM dbo.sl_lic WHERE cmonth = 24295");
    const std::string state
        = "z_debug(\"%s %g %g %g %g %g %g %g\", tag, МесяцРасчета(), ГодРасчета(), "
          "ИдПодразделения(), getТекВО(), getТекВО_Ном() + 10, СостояниеПерерасчета() + 10, "
          "Сумма_ВО(1) + 10); i = 0; while (i < 8) { z_debug(\"%s row %g\", tag, "
          "РасчСтрока(i, 5)); i = i + 1; } ";
    StoreProgram(1, "{ number dates[6], w, plan, bad[1], k, i; string tag;\n"
                    "  if (ИдРаботника() == 101 && СостояниеПерерасчета() == 0) {\n"
                    "    tag = \"before\"; " + state + "\n    перерасчетЗП(5, 2024, 0, 0);\n"
                    "    tag = \"after\"; " + state + "}\n"
                    "  if (СостояниеПерерасчета() == 1) { k = 5; bad[k] = 1; }\n"
                    "  Период_ВО(dates); w = __ПолучитьЗначение(1, 102, dates[0], dates[1], "
                    "dates[2], 0); plan = ПланДни(РежимРаботы_ВО(), Месяц_ВО(), Год_ВО());\n"
                    "  return round(w * РасчСтрока(getТекВО(), 8) / plan, 0.01); }");
    Shown();
    Calc("-12 1 0 0 7 2024 + 1");
    const std::string shown = Shown();
    // The lines of one tag, the tag taken off.
    const auto linesOf = [&](const std::string& tag) {
        std::string lines;
        for (std::size_t at = shown.find(tag + " "); at != std::string::npos;
             at = shown.find(tag + " ", at + 1)) {
            const std::size_t end = shown.find('\n', at);
            lines += shown.substr(at + tag.size(), end - at - tag.size()) + "\n";
        }
        return lines;
    };
    // July 2024, department 10, the salary row 1 current, phase 0, the own row not summed
    // (numbers that may be 0 are shown plus 10, as a zero shows as a blank).
    const std::string before = linesOf("before");
    const std::string first = before.substr(0, before.find('\n'));
    EXPECT_EQ(first.substr(0, 13), " 7 2024 10 1 ") << shown;
    EXPECT_EQ(first.substr(first.size() - 6), " 10 10") << shown;
    EXPECT_EQ(linesOf("after"), before) << shown;
    EXPECT_NE(shown.find("z runtime Error"), std::string::npos) << "the error was met inside";
    EXPECT_EQ(Accounts("cmonth = 24295 AND cmr = 0"), ownJuly)
        << "the run goes on with its own month as without the request";
}

// The reference functions: a program per case and a text its output holds, computed by
// hand from the firm. Numbers that may be 0 are shown plus 10, as a zero shows as a blank.
struct ShownCase
{
    std::string source;
    const char* shown;
};

class ReferenceFunctions : public PayrollPrograms
{
protected:
    // The pieces of `expected` between "|" follow each other in the output.
    static bool Holds(const std::string& shown, const std::string& expected)
    {
        std::size_t at = 0, from = 0;
        while (from <= expected.size()) {
            const std::size_t bar = std::min(expected.find('|', from), expected.size());
            at = shown.find(expected.substr(from, bar - from), at);
            if (at == std::string::npos)
                return false;
            from = bar + 1;
        }
        return true;
    }
    template <std::size_t N>
    void Expect(const ShownCase (&cases)[N])
    {
        for (const ShownCase& c : cases) {
            const std::string shown = RunZ(c.source);
            EXPECT_TRUE(Holds(shown, c.shown)) << c.source << "\n" << shown;
        }
    }
    // The statements of a program that makes the current row the first of the pay type.
    static std::string RowOf(int pay)
    {
        return "i = 0; while (i < 30) { if (РасчСтрока(i, 5) == " + std::to_string(pay)
               + ") break; i = i + 1; } setТекВО(i); ";
    }
};

// July: 22 working days of 175 hours (a holiday on the 3rd, a shortened day before it).
TEST_F(ReferenceFunctions, CalendarCountsAndPlannedTime)
{
    const ShownCase cases[] = {
        {"{ number a[3], b[3]; a[0] = 1; a[1] = 7; a[2] = 2024; b[0] = 31; b[1] = 7; b[2] = "
         "2024; z_debug(\"=%g %g %g %g\", Раб_Дни(1, a, b), Вых_Дни(1, a, b), Празд_Дни(1, a, b), "
         "Раб_Часы(1, a, b)); }",
         "=22 8 1 175\n"},
        {"{ number a[3], b[3]; a[0] = 1; a[1] = 7; a[2] = 2024; b[0] = 3; b[1] = 7; b[2] = 2024; "
         "z_debug(\"=%g %g\", Раб_Дни(1, a, b), Раб_Часы(1, a, b)); }",
         "=2 15\n"},
        {"{ number a[3], b[3]; a[0] = 1; a[1] = 7; a[2] = 2024; b[0] = 31; b[1] = 7; b[2] = "
         "2024; z_debug(\"=%g\", Раб_Дни(1, b, a) + 10); }",
         "=10\n"},   // the last date first: an empty range
        // Without the personal-account context, from the stored assignments: the hire on
        // the 10th counts from day 1, or from the 10th with the clip flag.
        {"{ LoadCT(); z_debug(\"=%g %g %g %g\", ПланДниРаботника(102, 5, 2024), "
         "ПланЧасыРаботника(102, 5, 2024), ПланДниРаботника(102, 5, 2024, 1), "
         "ПланЧасыРаботника(102, 5, 2024, 1)); UnLoadCT(); }",
         "=23 184 16 128\n"},
        {"{ LoadCT(); z_debug(\"=%g %g\", ПланДниРаботника(102, 7, 2024), ПланДниРаботника(101, "
         "-7, -2024)); UnLoadCT(); }",
         "=22 22\n"},
        // From the context's assignments: a wage change on the 15th keeps the month whole.
        {"{ LoadPC(); LoadEmp(103, 1); z_debug(\"=%g %g %g\", ПланДниРаботника(5, 2024), "
         "ПланЧасыРаботника(5, 2024), ПланДниРаботника(7, 2024)); UnLoadPC(); }",
         "=23 184 22\n"},
        {"{ LoadPC(); LoadEmp(102, 1); z_debug(\"=%g %g\", ПланДниРаботника(102, 5, 2024, 1), "
         "ПланДниРаботника(5, 2024)); UnLoadPC(); }",
         "=16 23\n"},
        // Refusals.
        {"{ LoadCT(); z_debug(\"=%g\", ПланДниРаботника(5, 2024) + 10); UnLoadCT(); }",
         "ПланДниРаботника(5,2024) допустимо только в состоянии расчета ЗП"},
        {"{ LoadCT(); z_debug(\"=%g\", ПланЧасыРаботника(5) + 10); UnLoadCT(); }",
         "Неверное число аргументов у функции ПланЧасыРаботника"},
        {"{ z_debug(\"=%g\", ПланДниРаботника(102, 5, 2024) + 10); }",
         "z: функция ПланДниРаботника(...) должна быть вызвана в контексте LoadCT()\n=10\n"},
    };
    Expect(cases);
}

// The month's saved rows of "_ВО_планДниЧасы" answer first; a key asked again reads nothing.
TEST_F(ReferenceFunctions, PlannedTimeIsReadOncePerKey)
{
    Sql("INSERT INTO dbo.sl_pay (id, sname, t_pay) VALUES (555, '_ВО_планДниЧасы', 4)");
    Sql("INSERT INTO dbo.sl_lic (emp_id, tyear, tmonth, days, hours, pay_id, prc, summa, cmonth, "
        "cmr, mmonth, firm_id, n_dirm, id_main, dept_id) VALUES (103, 2024, 6, 21, 150, 555, 0, "
        "0, 24294, 0, 24294, 1, 0, 0, 10)");
    g_debugFlags |= 0x40;
    const std::string shown
        = RunZ("{ LoadCT(); z_debug(\"=%g %g %g\", ПланДниРаботника(103, 6, 2024), "
               "ПланДниРаботника(103, 6, 2024), ПланЧасыРаботника(103, 6, 2024)); "
               "z_debug(\"=%g\", ПланДниРаботника(103, 6, 2024, 1)); UnLoadCT(); }");
    EXPECT_TRUE(Holds(shown, "=21 21 150\n|=21\n")) << shown;
    std::size_t reads = 0;
    for (std::size_t at = shown.find("BIND for"); at != std::string::npos;
         at = shown.find("BIND for", at + 1))
        reads += shown.compare(shown.find(' ', at + 9) + 1, 33,
                               "select sum(days), sum(hours) from")
                 == 0;
    EXPECT_EQ(reads, 2u) << "one for each key\n" << shown;
    g_debugFlags &= ~0x40;

    // In the context's calculation month, the employee's own rows; without them, his
    // assignments.
    g_month = 6;
    const std::string june = "{ LoadPC(); LoadEmp(103, 1); z_debug(\"=%g %g\", "
                             "ПланДниРаботника(6, 2024), ПланЧасыРаботника(6, 2024)); "
                             "UnLoadPC(); }";
    EXPECT_TRUE(Holds(RunZ(june), "=21 150\n"));
    Sql("DELETE FROM dbo.sl_lic WHERE pay_id = 555");
    EXPECT_TRUE(Holds(RunZ(june), "=20 160\n"));
}

TEST_F(ReferenceFunctions, LeaveServiceAndHistory)
{
    g_month = 7;
    const std::string leave = "{ number i, m, y, d, h; LoadPC(); LoadEmp(101, 1); ";
    const ShownCase cases[] = {
        {leave + RowOf(7)
             + "Отпуск(m, y, d, h); z_debug(\"=%g %g %g %g\", m, y, d, h); UnLoadPC(); }",
         "=7 2024 10 80\n"},
        {leave + RowOf(8)
             + "Больничный(m, y, d, h); z_debug(\"=%g %g %g %g\", m, y, d, h); UnLoadPC(); }",
         "=7 2024 3 24\n"},
        {leave + RowOf(1) + "m = 5; Отпуск(m, y, d, h); z_debug(\"=%g %g %g %g\", m + 10, y + 10, "
         "d + 10, h + 10); UnLoadPC(); }",
         "Функция 'Отпуск(..)'\nНевозможно определить отпуск|\n=10 10 10 10\n"},
        {leave + RowOf(7) + "Больничный(m, y, d, h); z_debug(\"=%g\", d + 10); UnLoadPC(); }",
         "Невозможно определить больничный|\n=10\n"},
        // Length of service on a date that does not exist, counted on the month's last day,
        // which goes back into the array; a date out of range takes the calculation month.
        {"{ number d[3], r[3]; LoadPC(); LoadEmp(101, 1); d[0] = 31; d[1] = 2; d[2] = 2023; "
         "z_debug(\"=%g %g %g %g %g\", Стаж(1, d, r), d[0], r[0], r[1], r[2]); UnLoadPC(); }",
         "=1 28 27 1 3\n"},
        {"{ number d[3], r[3]; LoadPC(); LoadEmp(101, 1); d[0] = 40; d[1] = 13; d[2] = 1800; "
         "Стаж(1, d, r); z_debug(\"=%g %g %g %g %g %g\", d[0], d[1], d[2], r[0] + 10, r[1], r[2]); "
         "UnLoadPC(); }",
         "=1 7 2024 10 6 4\n"},
        {"{ number d[3], r[3]; LoadPC(); LoadEmp(105, 1); d[0] = 31; d[1] = 7; d[2] = 2024; "
         "Стаж(1, d, r); z_debug(\"=%g %g %g\", r[0] + 10, r[1], r[2]); UnLoadPC(); }",
         "=10 7 5\n"},   // both records of the person
        {"{ number d[3], r[3]; z_debug(\"=%g\", Стаж(1, d, r) + 10); }",
         "z: функция Стаж(...) должна быть вызвана в контексте LoadPC()\n=10\n"},
    };
    Expect(cases);

    g_month = 5;
    const ShownCase history[] = {
        // The hire on the 10th: day 1 with no wage and the assignment's numbers, then day 10.
        {"{ number a[30], n; LoadPC(); LoadEmp(102, 1); z_debug(\"=%g %g %g %g %g %g %g\", "
         "Перемещения(5, 2024, a, n), n, a[0], a[1] + 10, a[3], a[10], a[11]); UnLoadPC(); }",
         "=1 2 1 10 1 10 20000\n"},
        {"{ number a[30], n; LoadPC(); LoadEmp(103, 1); Ставки(5, 2024, a, n); "
         "z_debug(\"=%g %g %g %g %g %g %g %g\", n, a[1], a[8], a[10], a[11], a[14] + 10, a[17], "
         "a[18]); UnLoadPC(); }",
         "=2 40000 301 15 50000 10 1 302\n"},
        {"{ number p[10], n; LoadPC(); LoadEmp(103, 1); Оклады(5, 2024, p, n); "
         "z_debug(\"=%g %g %g %g %g\", n, p[0], p[1], p[2], p[3]); UnLoadPC(); }",
         "=2 1 40000 15 50000\n"},
        {"{ number p[10], n; LoadPC(); LoadEmp(101, 1); Оклады(5, 2024, p, n); "
         "z_debug(\"=%g %g %g\", n, p[0], p[1]); UnLoadPC(); }",
         "=1 1 30000\n"},
        {"{ number p[2], n; LoadPC(); LoadEmp(103, 1); Оклады(5, 2024, p, n); "
         "z_debug(\"=%g %g\", n, p[1]); UnLoadPC(); }",
         "=1 40000\n"},   // the pairs that fit
        {"{ number a[19], n; LoadPC(); LoadEmp(103, 1); Перемещения(5, 2024, a, n); "
         "z_debug(\"=%g %g\", n, a[1]); UnLoadPC(); }",
         "003- Васильев В.\nСлишком много назначений у работника в месяце <май 2024г.>\n"
         "Увеличьте размерность массива для перемещений|\n=1 40000\n"},
        {"{ number a[30], n; LoadPC(); LoadEmp(101, 1); Перемещения(4, 2019, a, n); "
         "z_debug(\"=%g\", n + 10); UnLoadPC(); }",
         "001- Антонов А.\nнет назначений у работника на апрель 2019|\n=10\n"},
        {"{ number a[30], n; LoadPC(); LoadEmp(101, 1); Перемещения(-4, 2019, a, n); "
         "z_debug(\"=%g\", n + 10); UnLoadPC(); }",
         "\n=10\n"},
        {"{ number c[6], p[4], n, k; LoadPC(); LoadEmp(101, 1); Чины(5, 2024, c, n); "
         "ОкладыПоЗванию(5, 2024, p, k); z_debug(\"=%g %g %g\", n + 10, c[0], k + 10); UnLoadPC(); }",
         "=10 1 10\n"},   // no rank history is kept
    };
    Expect(history);
}

// Person 1104 has two employee records: 104 until 2023 and 105 from 2024.
TEST_F(ReferenceFunctions, DependantsAndExtraIncome)
{
    const ShownCase dependants[] = {
        // Two of one type and amount count 2; the first record's ends in February.
        {"{ number a[3], b[3]; Иждивенцы(105, 3, 2024, a, b); z_debug(\"=%g %g %g %g %g\", "
         "a[0], a[1], a[2], b[1] + 10, b[2]); }",
         "=2800 2800 2800 10 3000\n"},
        {"{ number a[3], b[3], c[3]; Иждивенцы2(-105, 3, 2024, a, b, c); z_debug(\"=%g %g %g\", "
         "a[2], b[2], c[2] + 10); }",
         "=2800 3000 10\n"},
        {"{ number a[3], b[3], c[3]; Иждивенцы2ФЛ(1104, 1, 3, 2024, a, b, c); "
         "z_debug(\"=%g %g %g %g\", a[0], a[1], a[2], b[2]); }",
         "=4200 4200 2800 3000\n"},
        {"{ number a[3], b[3], c[3]; Иждивенцы2ФЛ(1104, 2, 3, 2024, a, b, c); "
         "z_debug(\"=%g\", a[0] + 10); }",
         "=10\n"},   // another firm's person has none
        {"{ number a[3], b[3], c[3]; LoadCT(); LoadPC(); LoadEmp(105, 1); ИждивенцыФЛ(3, 2024, a, "
         "b, c); z_debug(\"=%g %g\", a[0], b[2]); UnLoadPC(); UnLoadCT(); }",
         "=4200 3000\n"},
        {"{ number e[50], n; ЛьготыФЛ_ПН(1104, 1, 3, 2024, e, n); z_debug(\"=%g %g\", n, e[3] + "
         "e[8]); }",
         "=6 3\n"},
        {"{ number e[10], n; ЛьготыФЛ_ПН(1104, 1, 3, 2024, e, n); z_debug(\"=%g\", n); }",
         "Слишком много изменений вычетов у работника (card = 1104) в месяце <февраль "
         "2024г.>\nУвеличьте размерность массива"},
        {"{ number e[10], n; ЛьготыФЛ_ПН(1104, 1, 3, 2024, e, n); z_debug(\"=%g\", n); }",
         "\n=2\n"},
        // A person without dependants gets zeros; a 13th month is refused and not written.
        {"{ number a[14], b[14]; a[0] = 5; a[11] = 5; a[12] = 5; Иждивенцы(101, 12, 2024, a, b); "
         "z_debug(\"=%g %g %g\", a[0] + 10, a[11] + 10, a[12]); }",
         "=10 10 5\n"},
        {"{ number a[14], b[14]; a[11] = 5; a[12] = 5; Иждивенцы(105, 13, 2024, a, b); "
         "z_debug(\"=%g %g\", a[11], a[12]); }",
         "Неверное число месяцев вычетов: 13|\n=2800 5\n"},
        {"{ number a[2], b[2]; Иждивенцы(105, 12, 2024, a, b); z_debug(\"=%g\", a[1]); }",
         "=2800\n"},   // the arrays take no more than they hold
    };
    Expect(dependants);

    Sql("INSERT INTO dbo.sl_profit (emp_id, tprofit_id, d, summa, priv, tax) VALUES "
        "(105, 7, '2024-05-05', 3000, 0, 390), (104, 8, '2024-05-10', 500, 0, 0)");
    const ShownCase incomes[] = {
        {"{ number a[12], n; LoadPC(); LoadEmp(101, 1); ДопДоход(4, 2024, 5, 2024, a, n); "
         "z_debug(\"=%g %g %g %g\", n, a[0] + a[6], a[1] + a[7], a[3] + a[9]); UnLoadPC(); }",
         "=2 15 6200 650\n"},
        {"{ number a[12], n; LoadPC(); LoadEmp(101, 1); ДопДоход_Вх(-7, 4, 2024, 5, 2024, a, n); "
         "z_debug(\"=%g %g %g %g %g %g\", n, a[0], a[1], a[2] + 10, a[3], a[4]); UnLoadPC(); }",
         "=1 7 5000 10 650 2000\n"},
        {"{ number a[12], n; LoadPC(); LoadEmp(101, 1); ДопДоход_Вх(951, 4, 2024, 5, 2024, a, n); "
         "z_debug(\"=%g %g %g %g %g\", n, a[0], a[1], a[2], a[4]); UnLoadPC(); }",
         "=1 8 1200 100 1010\n"},
        {"{ number a[12], n; LoadPC(); LoadEmp(101, 1); ДопДоход_Вх(950, 4, 2024, 5, 2024, a, n); "
         "z_debug(\"=%g\", n + 10); UnLoadPC(); }",
         "=10\n"},
        {"{ number a[6], n; LoadPC(); LoadEmp(101, 1); ДопДоход(4, 2024, 5, 2024, a, n); "
         "z_debug(\"=%g\", n); UnLoadPC(); }",
         "=1\n"},   // the entries that fit
        {"{ number a[12], n; LoadPC(); LoadEmp(101, 1); ДопДоход(5, 2024, 5, 2024, a, n); "
         "z_debug(\"=%g %g\", n, a[0]); UnLoadPC(); }",
         "=1 7\n"},
        {"{ number a[12], n, m; LoadCT(); LoadPC(); LoadEmp(105, 1); ДопДоход(5, 2024, 5, 2024, a, "
         "n); ДопДоходФЛ(5, 2024, 5, 2024, a, m); z_debug(\"=%g %g %g\", n, m, a[1] + a[7]); "
         "UnLoadPC(); UnLoadCT(); }",
         "=1 2 3500\n"},
        {"{ number a[12], n; LoadCT(); LoadPC(); LoadEmp(105, 1); ДопДоходФЛ_Вх(-8, 5, 2024, 5, "
         "2024, a, n); z_debug(\"=%g %g\", n, a[1]); UnLoadPC(); UnLoadCT(); }",
         "=1 500\n"},
        {"{ number a[12], n; z_debug(\"=%g\", ДопДоход(5, 2024, 5, 2024, a, n) + 10); }",
         "z: функция ДопДоход(...) должна быть вызвана в контексте LoadPC()\n=10\n"},
    };
    Expect(incomes);
}

TEST_F(ReferenceFunctions, ConstantsAndParameters)
{
    const ShownCase cases[] = {
        // Without a firm argument or a context, the host's firm.
        {"{ string s[20]; z_debug(\"=%g %s\", КонстантаПрограммы(\"ЗП_Аванс\", \"SL\", 1, 5, 2024, "
         "\"0\", s) + 10, s); }",
         "=10 40\n"},
        {"{ string s[20]; z_debug(\"=%g %s\", КонстантаПрограммы(2, \"ЗП_Аванс\", \"SL\", 1, 5, "
         "2024, \"0\", s) + 10, s); }",
         "=10 55\n"},
        {"{ string s[20]; z_debug(\"=%g %s\", КонстантаПрограммы(1, \"ЗП_Норма\", \"SL\", \"SL_PAY\", "
         "\"1\", 1, 5, 2024, \"-\", s) + 10, s); }",
         "=10 восемь\n"},
        {"{ string s[20]; z_debug(\"=%g %s\", КонстантаПрограммы(\"ЗП_Норма\", \"SL\", \"SL_PAY\", "
         "\"2\", 1, 5, 2024, \"-\", s), s); }",
         "=1 -\n"},
        {"{ string s[20]; z_debug(\"=%g %s\", КонстантаПрограммы(\"Нет\", \"SL\", 1, 5, 2024, "
         "\"деф\", s), s); }",
         "=1 деф\n"},
        {"{ string s[20]; z_debug(\"=%g\", КонстантаПрограммы(\"Нет\", \"SL\", 1, 5, 2024, s)); }",
         "Неверное число аргументов у КонстантаПрограммы|\n=1\n"},
        {"{ z_debug(\"=%g\", КонстантаПрограммы() + 10); }", "=10\n"},
        // Pay-type parameters: a number only when the whole text is one with a point.
        {"{ LoadCT(); z_debug(\"=%g %g %g\", Параметр_ВО(\"Коэфф\", 1), Параметр_ВО(\"Коэфф\", 2) + "
         "10, Параметр_ВО(\"Коэфф\", 3) + 10); UnLoadCT(); }",
         "=12.5 10 10\n"},
        {"{ string s[20]; LoadCT(); z_debug(\"=%g %s\", СтрокПараметр_ВО(\"Коэфф\", 3, s) + 10, s); "
         "UnLoadCT(); }",
         "=10 12.5 руб\n"},
        {"{ string s[20]; LoadCT(); s = \"x\"; z_debug(\"=%g [%s]\", СтрокПараметр_ВО(\"Нет\", 1, s), "
         "s); UnLoadCT(); }",
         "=1 []\n"},
        {"{ number i; LoadPC(); LoadEmp(101, 1); " + RowOf(1)
             + "z_debug(\"=%g\", Параметр_ВО(\"Коэфф\")); UnLoadPC(); }",
         "=12.5\n"},   // the current row's pay type
        {"{ LoadCT(); z_debug(\"=%g\", Параметр_ВО(\"Коэфф\") + 10); UnLoadCT(); }",
         "функция Параметр_ВО доступна только в контексте расчета|\n=10\n"},
        {"{ LoadCT(); z_debug(\"=%g\", Параметр_ВО(\"Коэфф\", 1, 2) + 10); UnLoadCT(); }",
         "Неверное число аргументов у Параметр_ВО|\n=10\n"},
        {"{ string s[20]; LoadCT(); z_debug(\"=%g\", СтрокПараметр_ВО(s) + 10); UnLoadCT(); }",
         "Неверное число аргументов у СтрокПараметр_ВО|\n=10\n"},
        {"{ z_debug(\"=%g\", Параметр_ВО(\"Коэфф\", 1) + 10); }",
         "z: функция Параметр_ВО(...) должна быть вызвана в контексте LoadCT()\n=10\n"},
    };
    Expect(cases);

    // The same parameter for the same pay type and date is read once.
    RunZ("{ LoadCT(); Параметр_ВО(\"Коэфф\", 1); UnLoadCT(); }");
    const int queries = SessionCache().setupQueries();
    EXPECT_NE(RunZ("{ LoadCT(); z_debug(\"=%g %g\", Параметр_ВО(\"Коэфф\", 1), Параметр_ВО(\"Коэфф\", "
                   "1)); UnLoadCT(); }")
                  .find("=12.5 12.5\n"),
              std::string::npos);
    EXPECT_EQ(SessionCache().setupQueries(), queries);
}

// A July run whose programs call the reference functions: the rows of pay types 1, 7 and 8
// hold sums computed by hand from their results.
class ReferenceRun : public ReferenceFunctions
{
protected:
    void SetUp() override
    {
        ReferenceFunctions::SetUp();
        g_month = 7;
        // Years of service x 100 + planned days + the pay type's parameter.
        StoreProgram(1, "{ number d[3], r[3]; d[0] = 31; d[1] = 7; d[2] = 2024; Стаж(1, d, r); "
                        "return r[2] * 100 + ПланДниРаботника(7, 2024) + Параметр_ВО(\"Коэфф\", "
                        "1); }");
        StoreProgram(7, "{ number m, y, d, h; Отпуск(m, y, d, h); return d * 100 + h + m; }");
        StoreProgram(8, "{ number m, y, d, h; Больничный(m, y, d, h); return d * 100 + h; }");
    }
};

// Service on 31.7.2024: 4 years for those hired in 2020, 0 for the hire of May, 5 for the
// person of two records; 22 planned days; the parameter 12.5.
const char* const JulyReference
    = "101 24295 1: 434.50 9.000\n"
      "101 24295 7: 1087.00 10.000\n"
      "101 24295 8: 324.00 3.000\n"
      "102 24295 1: 34.50 22.000\n"
      "103 24295 1: 434.50 22.000\n"
      "105 24295 1: 534.50 22.000\n"
      "106 24295 1: 434.50 22.000";

TEST_F(ReferenceRun, ARunWritesTheSumsOfTheirResults)
{
    Calc("-12 1 0 0 7 2024 + 1");
    EXPECT_EQ(Accounts("cmonth = 24295 AND pay_id IN (1, 7, 8)"), JulyReference) << Shown();
}

TEST_F(ReferenceRun, ALostConnectionKeepsTheEmployeesSavedBeforeIt)
{
    StoreProgram(900, Probe);
    const std::string perEmployee
        = "SELECT coalesce(string_agg(emp_id || ': ' || n || ' ' || s, ', ' ORDER BY emp_id), '') "
          "FROM (SELECT emp_id, count(*) AS n, sum(summa) AS s FROM dbo.sl_lic ";
    Calc("-12 1 0 0 7 2024 + 1");
    const std::string whole = Value(perEmployee + "WHERE emp_id IN (101, 102) GROUP BY emp_id) t");
    Sql("DELETE FROM dbo.sl_lic");
    EXPECT_EQ(RunKilledAt(103, "-12 1 0 0 7 2024 + 1", Probe), 1);
    EXPECT_NE(whole, "");
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         perEmployee + "GROUP BY emp_id) t"),
              whole)
        << "the two before him whole, nothing of the third";
}


// The employee moved on 16 May to another department, regime and pay system (107, see
// payroll-transfer.sql); the second half's pay type 4 is salaried as pay type 1.
class Transfer : public PayrollPrograms
{
protected:
    void SetUp() override
    {
        PayrollPrograms::SetUp();
        Sql(ReadSql(ZTEST_PAYROLL_TRANSFER));
        StoreProgram(4, ztest::PayrollPrograms[0][1]);
    }
    // "pay dept sum days assignment status category category2 account" per row of May.
    std::string MayRows(int employee = 107)
    {
        return Value("SELECT string_agg(pay_id || ' ' || dept_id || ' ' || summa || ' ' || days "
                     "|| ' ' || trans_id || ' ' || status_id || ' ' || categ_id || ' ' || "
                     "categ2_id || ' ' || acc || '.' || sub, E'\\n' ORDER BY pay_id, dept_id) "
                     "FROM dbo.sl_lic WHERE cmonth = 24293 AND emp_id = "
                     + std::to_string(employee));
    }
    void Constant(const char* name, const char* value)
    {
        Sql(std::string("DELETE FROM dbo.hr_setup WHERE name = '") + name + "'");
        if (value != nullptr)
            Sql(std::string("INSERT INTO dbo.hr_setup (name, firm_id, arm, table_name, value, "
                            "d_from, d_to) VALUES ('")
                + name + "', 1, 'HR', 'HR', '" + value + "', '2024-01-01', '2024-12-31')");
    }
};

// By hand. The 1st to the 15th: the first assignment's wage 46000 x 11 days / 23 planned
// days of the five-day week = 22000.00, booked to the shop (10) with its status and
// category 1; the 16th to the 31st: 54000 x 14 / 27 planned days of the six-day week =
// 28000.00, booked to the store (30) with status and category 2. The firm's payment 1000
// and the tax, 13 % of 51000 = 6630, have no assignment of their own: the month-end one's.
// Every row takes the second category of the month's end, 6. The accruals carry their pay
// type's account 20.01 unless it is the payroll account (ZRP_ACCOUNT), in which case they
// carry their own assignment's: the first half 20.01, the rest 26.02. Without a point the
// constant keeps the sub-account read before it (01, from the case before), so "20" names
// 20.01 again.
TEST_F(Transfer, EachHalfOfTheMonthIsPaidAndBookedAsItsAssignmentSays)
{
    struct Case
    {
        const char* account;   // ZRP_ACCOUNT, or none (70)
        const char* rows;
    };
    const Case cases[] = {
        {nullptr,
         "1 10 22000.00 11.000 701 1 1 6 20.01\n"
         "3 30 1000.00 0.000 702 2 2 6 20.01\n"
         "4 30 28000.00 14.000 702 2 2 6 20.01\n"
         "5 30 6630.00 0.000 702 2 2 6 68.01"},
        {"20.01",
         "1 10 22000.00 11.000 701 1 1 6 20.01\n"
         "3 30 1000.00 0.000 702 2 2 6 26.02\n"
         "4 30 28000.00 14.000 702 2 2 6 26.02\n"
         "5 30 6630.00 0.000 702 2 2 6 68.01"},
        {"20",
         "1 10 22000.00 11.000 701 1 1 6 20.01\n"
         "3 30 1000.00 0.000 702 2 2 6 26.02\n"
         "4 30 28000.00 14.000 702 2 2 6 26.02\n"
         "5 30 6630.00 0.000 702 2 2 6 68.01"},
        {"70",
         "1 10 22000.00 11.000 701 1 1 6 20.01\n"
         "3 30 1000.00 0.000 702 2 2 6 20.01\n"
         "4 30 28000.00 14.000 702 2 2 6 20.01\n"
         "5 30 6630.00 0.000 702 2 2 6 68.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account != nullptr ? c.account : "none");
        Constant("ZRP_ACCOUNT", c.account);
        Calc("-3 107 0 0 5 2024 + 1");
        EXPECT_EQ(MayRows(), c.rows) << Shown();
    }
}

// The built-ins of the assignment read the current row's: the first half's row (1) its
// regime 1, status 1, pay system 1 and main pay type 1; the second half's (2) and the
// firm's payment, which is linked to no assignment (3), the month-end one's 2, 2, 2 and 4.
// A regime set on the first half's row goes to its assignment, not to the month-end one.
TEST_F(Transfer, TheAssignmentsBuiltinsReadTheCurrentRowsAssignment)
{
    const std::string shown = RunZ(
        "{ number i; LoadPC(); LoadEmp(107, 1);"
        "  i = 1; while (i <= 3) { setТекВО(i); z_debug(\"row %g: %g %g %g %g\", i, "
        "РежимРаботы(), СтатусРаботника(), СистемаОплаты(), ОсновнойВО()); i = i + 1; }"
        "  setТекВО(1); setРежимРаботы(9);"
        "  z_debug(\"regimes %g %g\", __ПолучитьЗначение(1, 109, 1, 5, 2024, 0), "
        "__ПолучитьЗначение(1, 109, 20, 5, 2024, 0));"
        "  UnLoadPC(); }");
    ztest::ExpectShown(shown, {"row 1: 1 1 1 1", "row 2: 2 2 2 4", "row 3: 2 2 2 4",
                               "regimes 9 2"});
}

// The second category of a date (attribute 118): 5 until the 15th, 6 from the 16th; none
// for the first employee, reported unless the month is negative; the rank salary (141) is 0
// without a word while no rank salaries are kept. Zeros are shown plus 10.
TEST_F(Transfer, TheSecondCategoryAndTheRankSalaryOfADate)
{
    const std::string shown = RunZ(
        "{ LoadPC(); LoadEmp(107, 1);"
        "  z_debug(\"categories %g %g\", __ПолучитьЗначение(1, 118, 10, 5, 2024, 0), "
        "__ПолучитьЗначение(1, 118, 20, 5, 2024, 0));"
        "  z_debug(\"rank %g\", __ПолучитьЗначение(1, 141, 10, 5, 2024, 0) + 10);"
        "  LoadEmp(101, 1);"
        "  z_debug(\"quiet %g\", __ПолучитьЗначение(1, 118, 10, -5, 2024, 0) + 10);"
        "  z_debug(\"none %g\", __ПолучитьЗначение(1, 118, 10, 5, 2024, 0) + 10);"
        "  UnLoadPC(); }");
    ztest::ExpectShown(shown, {"categories 5 6", "rank 10", "quiet 10",
                               "нет настраиваемой аналитики2 у работника(emp = 101) на 10 мая "
                               "2024",
                               "none 10"});
    EXPECT_EQ(shown.find("неверный атрибут"), std::string::npos) << shown;
}

// Run modes (ZRP_RUNMODE_??) on the first employee's May with, beside his 23 days of salary
// without a sum (A), a salary row of 5000 (B) and one of April (days 5, no sum, A') beside
// April's 2000 (B'), and a time-sheet payment of 300 beside the firm's 1000. By hand: A
// 30000 x 23 / 23 = 30000, A' 30000 x 5 / 22 April days = 6818.18. A zero-sum row is
// dropped where a row of its pay type and month carries a sum (modes 1, 3, 5, 7, but 5 and 7
// only in May); a row of another source (the firm's payment) where a time-sheet row of its
// pay type and month carries one (modes 2, 3, 6, 7). Mode 4 drops nothing; 9 is refused
// and counts as 0.
TEST_F(PayrollRun, TheRunModeDropsTheRowsItNames)
{
    Sql("INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, summa, "
        "n_dirm, id_main) VALUES (101, 24293, 1, 2024, 5, 0, 0, 0, 5000, 0, 0), "
        "(101, 24293, 1, 2024, 4, 5, 40, 0, 0, 0, 0), (101, 24293, 1, 2024, 4, 0, 0, 0, 2000, 0, "
        "0), (101, 24293, 3, 2024, 5, 0, 0, 0, 300, 0, 0)");
    struct Case
    {
        const char* mode;
        const char* may;     // salary of May, of April and the payment
        const char* shown;   // or ""
    };
    const char* const all = "4 1: 8818.18\n5 1: 35000.00\n5 3: 1300.00";
    const Case cases[] = {
        {"0", all, ""},
        {"1", "4 1: 2000.00\n5 1: 5000.00\n5 3: 1300.00", ""},
        {"2", "4 1: 8818.18\n5 1: 35000.00\n5 3: 300.00", ""},
        {"3", "4 1: 2000.00\n5 1: 5000.00\n5 3: 300.00", ""},
        {"4", all, ""},
        {"5", "4 1: 8818.18\n5 1: 5000.00\n5 3: 1300.00", ""},
        {"6", "4 1: 8818.18\n5 1: 35000.00\n5 3: 300.00", ""},
        {"7", "4 1: 8818.18\n5 1: 5000.00\n5 3: 300.00", ""},
        {"9", all,
         "Неверно указан режим расчета ss = <9> (константа sl_RunMode_?" "?)\nПринимается равным "
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // "?" "?" keeps the two question marks from reading as a trigraph.
        Sql(std::string("DELETE FROM dbo.hr_setup WHERE name = 'ZRP_RUNMODE_?" "?'; INSERT INTO "
                        "dbo.hr_setup (name, firm_id, arm, table_name, value, d_from, d_to) "
                        "VALUES ('ZRP_RUNMODE_?" "?', 1, 'HR', 'HR', '")
            + c.mode + "', '2024-01-01', '2024-12-31')");
        Shown();
        Calc("-3 101 0 0 5 2024 + 1");
        const std::string shown = Shown();
        EXPECT_EQ(Value("SELECT string_agg(tmonth || ' ' || pay_id || ': ' || s, E'\\n' ORDER BY "
                        "tmonth, pay_id) FROM (SELECT tmonth, pay_id, sum(summa) AS s FROM "
                        "dbo.sl_lic WHERE emp_id = 101 AND pay_id IN (1, 3) GROUP BY tmonth, "
                        "pay_id) t"),
                  c.may)
            << shown;
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
}

// A row a program adds takes the employee's benefit for its pay type: the second employee
// is paid half of pay type 3 and nothing of pay type 7. By hand, May: salary 20000 x 16 / 23
// = 13913.04, the firm's payment 1000 x 0.5 = 500; the start row's program adds 600 of pay
// type 3, paid 300 whether it is final or computed later, so that pay type 3 makes 800 and
// the tax 13 % of 14713.04 = 1913; the 600 of pay type 7 are paid 0 and the tax stays 13 %
// of 14413.04 = 1874.
TEST_F(PayrollRun, AnAddedRowTakesTheEmployeesBenefit)
{
    Sql("INSERT INTO dbo.sl_lpay (emp_id, pay_id, prc, d_from, d_to) VALUES (102, 7, 0, "
        "'2024-01-01', '2024-12-31')");
    StoreProgram(7, "{ return Сумма_ВО(); }");
    struct Case
    {
        int pay, final;
        const char* rows;
    };
    const Case cases[] = {
        {3, 0, "102 24293 1: 13913.04 16.000\n102 24293 3: 800.00 0.000\n"
               "102 24293 5: 1913.00 0.000"},
        {3, 1, "102 24293 1: 13913.04 16.000\n102 24293 3: 800.00 0.000\n"
               "102 24293 5: 1913.00 0.000"},
        {7, 0, "102 24293 1: 13913.04 16.000\n102 24293 3: 500.00 0.000\n"
               "102 24293 5: 1874.00 0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pay) + " " + std::to_string(c.final));
        StoreProgram(900, "{ if (ИдРаботника() == 102) добавитьВО(Месяц_ВО(), Год_ВО(), "
                              + std::to_string(c.pay) + ", 0, 0, 0, 600, "
                              + std::to_string(c.final) + "); return 0; }");
        Calc("-3 102 0 0 5 2024 + 1");
        EXPECT_EQ(Accounts("emp_id = 102"), c.rows) << Shown();
    }
}

// Past months recalculated in July for the second employee's raised wage (22000, see
// JulyRecalculation): May 22000 x 16 / 23 = 15304.35 (+1391.31 to the saved 13913.04) and
// June 22000 (+2000). When the start row's program adds 500 of pay type 7 in each
// recalculated month, that row is a difference of its month too, and the tax differences
// grow by 13 % of it: May 13 % of 16304.35 = 2120 (+246 to 1874), June 13 % of 23000 = 2990
// (+325 to 2665). When the salary program resets the calculation once inside June's
// recalculation, June is computed again from its start and May's differences stay.
TEST_F(Recalculation, RowsAddedAndAResetInsideARecalculatedMonthKeepEachMonthsDifferences)
{
    SavedMonths();
    StoreProgram(7, "{ return Сумма_ВО(); }");
    struct Case
    {
        const char* name;
        const char* start;    // the start row's program
        const char* salary;   // inserted before the salary program's computation
        const char* rows;
    };
    const char* const adds = "{ if (СостояниеПерерасчета() == 1 && ИдРаботника() == 102) "
                             "добавитьВО(Месяц_ВО(), Год_ВО(), 7, 0, 0, 0, 500, 0); return 0; }";
    const char* const resets = "if (СостояниеПерерасчета() == 1 && Месяц_ВО() == 6 && "
                               "ДопПоле1_ВО() == 0) { setДопПоле1_ВО(1); СброситьРасчет(); }\n  ";
    const Case cases[] = {
        {"adds", adds, "",
         "102 24293 1: 1391.31 0.000 0.000 0/2 1\n"
         "102 24293 5: 246.00 0.000 0.000 1/2 1\n"
         "102 24293 7: 500.00 0.000 0.000 0/-1 1\n"
         "102 24294 1: 2000.00 0.000 0.000 0/8 1\n"
         "102 24294 5: 325.00 0.000 0.000 1/2 1\n"
         "102 24294 7: 500.00 0.000 0.000 0/-1 1"},
        {"resets", "{ return 0; }", resets,
         "102 24293 1: 1391.31 0.000 0.000 0/2 1\n"
         "102 24293 5: 181.00 0.000 0.000 1/2 1\n"
         "102 24294 1: 2000.00 0.000 0.000 0/8 1\n"
         "102 24294 5: 260.00 0.000 0.000 1/2 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM dbo.sl_lic WHERE cmonth = 24295");
        std::string salary = RaisedWage;
        salary.insert(salary.find("Период_ВО"), c.salary);
        StoreProgram(1, salary);
        StoreProgram(900, c.start);
        Calc("-3 102 0 0 7 2024 + 1");
        EXPECT_EQ(RecalcRows(), c.rows) << Shown();
    }
}

// The caches of a calculation-table context go with it: a context made again in the same
// program, most likely at the same address, reads what the database holds then. Before: pay
// system 1 pays pay type 1, no regional coefficient, no six-day regime; after: pay type 2,
// 15 % for every firm, the regime of id 2. Zeros are shown plus 10.
TEST_F(PayrollPrograms, AContextMadeAgainReadsItsReferenceDataAfresh)
{
    const char* const values
        = "  a[k] = __ПолучитьЗначение(110, 201, 1, 5, 2024, 0) + 10; "
          "a[k + 1] = __ПолучитьЗначение(1, 130, 15, 5, 2024, 0) + 10; "
          "a[k + 2] = __ПолучитьЗначение(1, 151, 15, 5, 2024, 0) + 10; ";
    const std::string shown = RunZ(
        std::string("{ number a[6], k; LoadPC(); LoadEmp(101, 1); k = 0;") + values
        + "UnLoadPC();"
          "  DO_SQL(\"update hr_syspay set pay_id = 2 where id = 1\");"
          "  DO_SQL(\"insert into sl_pay (id, sname, t_pay) values (20, '_ВО_РК', 1)\");"
          "  DO_SQL(\"insert into sl_apay (pay_id, firm_id, prc, summa, d_from, d_to) values "
          "(20, NULL, 15, 0, '2024-01-01', '2024-12-31')\");"
          "  DO_SQL(\"insert into hr_regim (id, sname) values (2, '_рр_6д_40ч')\");"
          "  LoadPC(); LoadEmp(101, 1); k = 3;"
        + values
        + "UnLoadPC();"
          "  z_debug(\"before %g %g %g after %g %g %g\", a[0], a[1], a[2], a[3], a[4], a[5]); }");
    ztest::ExpectShown(shown, {"before 11 10 10 after 12 25 12"});
}

// With the listings constant on, each pay type's program is written to z/p<code>.a of the
// document folder, which is made when missing: its code length and the code.
TEST_F(PayrollRun, ProgramListingsAreWrittenToTheDocumentFolder)
{
    Sql("INSERT INTO dbo.hr_setup (name, firm_id, arm, table_name, value, d_from, d_to) VALUES "
        "('sl_prt_pay_prg', 1, 'HR', 'HR', 'Yes', '2024-01-01', '2024-12-31')");
    const std::filesystem::path folder(folders::ToOsPath(expandPathName(">z", false)));
    std::filesystem::remove_all(folder);
    Calc("-3 101 0 0 5 2024 + 1");
    const std::string shown = Shown();
    EXPECT_EQ(shown.find("Невозможно создать файл"), std::string::npos) << shown;
    for (const auto& [pay, source] : ztest::PayrollPrograms) {
        SCOPED_TRACE(pay);
        std::string errors;
        std::vector<std::uint8_t> code;
        ASSERT_EQ(ZCompileExtFunc(&ztest::HostConnection(), "p", source, &errors, &code, nullptr,
                                  nullptr),
                  0);
        const std::string name = text::Format("p%03d.a", std::atoi(pay));
        const std::string listing = testsupport::ReadFile((folder / name).string());
        EXPECT_EQ(listing.substr(0, listing.find("--- C o d e ---")),
                  text::Format("В/О %d  len = %d\n\n\n", std::atoi(pay),
                               static_cast<int>(code.size())));
        EXPECT_NE(listing.find("--- C o d e ---\n  0 "), std::string::npos)
            << "the code from its first instruction on";
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "p007.a")) << "pay type 7 has no program";
}

// A program is kept from 60 to 200000 bytes and replaced by the default one outside: the
// bonus program returning 777, its code padded with zeros to each length, gives the first
// employee 777 or, replaced, nothing (the default program shows the pay type it misses).
TEST_F(PayrollRun, AProgramIsKeptWithinItsBoundsOnly)
{
    std::string errors;
    std::vector<std::uint8_t> code;
    ASSERT_EQ(ZCompileExtFunc(&ztest::HostConnection(), "p", "{ return 777; }", &errors, &code,
                              nullptr, nullptr),
              0);
    ASSERT_LE(code.size(), 59u);
    struct Case
    {
        std::size_t bytes;
        const char* bonus;   // the first employee's May bonus
        const char* shown;
    };
    const Case cases[] = {
        {59, "", "Для вида оплаты с кодом 2 длина кода программы менее 60."},
        {60, "777.00", ""},
        {200000, "777.00", ""},
        {200001, "", "Для вида оплаты с кодом 2 длина кода программы более 200000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string bytes(code.begin(), code.end());
        bytes.resize(c.bytes, '\0');
        StoreBytes(2, bytes, true);
        Shown();
        Calc("-3 101 0 0 5 2024 + 1");
        const std::string shown = Shown() + [] {
            std::string all;
            for (const std::string& line : ztest::g_host.preview)
                all += line;
            return all;
        }();
        EXPECT_EQ(Value("SELECT coalesce(string_agg(summa::text, ' '), '') FROM dbo.sl_lic WHERE "
                        "emp_id = 101 AND pay_id = 2"),
                  c.bonus)
            << shown;
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
}

// The calculation's trace (debug flag 2) as the first employee's May is computed: the bonus
// sums the salary again (already computed), the loan has a benefit of 0, the start row adds
// 100 of pay type 3 and the end row resets the start row's pay type, which removes it; each
// line indented three blanks a level of nesting. Rows stand: the start row, the added row,
// the salary (row number 0), the bonus, the payment, the tax, the loan (4), the end row.
// Then the save's list (any debug flag): its five rows (the loan paid 0 is not among them),
// the added row first, none saved before.
TEST_F(PayrollRun, TheCalculationsTraceNamesEachStep)
{
    g_debugFlags |= 2;
    Sql("INSERT INTO dbo.sl_lpay (emp_id, pay_id, prc, d_from, d_to) VALUES (101, 6, 0, "
        "'2024-01-01', '2024-12-31')");
    StoreProgram(2, "{ return round(Сумма_ВО(1) * Процент_ВО() / 100, 0.01); }");
    StoreProgram(900, "{ if (ИдРаботника() == 101) добавитьВО(Месяц_ВО(), Год_ВО(), 3, 0, 0, 0, "
                      "100, 0); return 0; }");
    StoreProgram(901, "{ setТекВО(0); СброситьРасчет_ВО(); return 0; }");
    Calc("-3 101 0 0 5 2024 + 1");
    const std::string shown = Shown();
    ztest::ExpectShown(
        shown,
        {"    Добавить_ВО pay = 3 m= 5 y= 2024 s = 100 pr = 0 AFTER ind = 0 pay = 900",
         "\n ind   2 num =   0 cpay =   1 s = 0  m =  5 y = 2024 (crc = ",
         "\n_ind   2 num =   0 cpay =   1 s = 30000  m =  5 y = 2024\n",
         "\n    ind   2 num =   0 cpay =   1 s = 30000  m =  5 y = 2024  УЖЕ РАССЧИТАН\n",
         "\n ind   6 num =   4 cpay =   6 s = 0  m =  5 y = 2024  ПРОЦЕНТ ИЗМЕНЕНИЯ 0 (не "
         "рассчитываем)\n",
         "\n    Удалить_ВО i = 1 pay = 3 сгенерированных ind = 0, pay = 900\n",
         "SaveToDB: pn_n = 5  ps_n = 0\n",
         "\n...ind   1 num =   0  cpay =   1 s = 30000  m =  5 y = 2024 d =  23 h = 184.00 "
         "01.05.2024-31.05.2024\n           ndir =   0 rId =",
         "SaveToDB: write db wr_n = 5  pn_n = 5  ps_n = 0\n"});
}

// In a recalculated month every line of the trace is marked and its continuation lines are
// five blanks further in; the dump before the save lists the recalculation rows after the
// month's own (the second employee's raised wage asks for May and June again, as above).
TEST_F(Recalculation, TheTraceMarksTheRecalculatedMonths)
{
    SavedMonths();
    g_debugFlags |= 2;
    StoreProgram(1, RaisedWage);
    Calc("-3 102 0 0 7 2024 + 1");
    const std::string shown = Shown();
    ztest::ExpectShown(
        shown,
        {"   ..ПР  ind   1 num =   0 cpay =   1 s = 0  m =  5 y = 2024 (crc = ",
         "   ...ПР ..ind   1 num =   0  cpay =   1 s = 0  m =  5 y = 2024",
         "\n" + std::string(18, ' ') + " ndir =   0 rId =",
         "\nПерерасчет\n",
         " cpay =   1 s = 1391.31  m =  5 y = 2024",
         "cmr = 24293 n1 = 0 n2 = 0\n"});
}

// An employee without an assignment of the month: refused with what was read (one
// assignment of firm 2, or none), or, hired in May and calculated for an April time sheet,
// given his start and end rows from his first assignment with the refusal of the rows'
// assignment, and calculated.
TEST_F(PayrollRun, AnEmployeeWithoutAnAssignmentOfTheMonthIsReported)
{
    struct Case
    {
        const char* sql;
        const char* run;
        const char* shown;
        bool calculated;
    };
    const Case cases[] = {
        {"UPDATE dbo.pr_trans SET firm_id = 2 WHERE id = 201", "-3 101 0 0 5 2024 + 1",
         "Неверные данные для работника\n001- Антонов А.\n(card_id = 1101 emp_id = 101 hw_n = 1 "
         " f = 2  ct->firm = 1)",
         false},
        {"DELETE FROM dbo.pr_trans WHERE id = 201", "-3 101 0 0 5 2024 + 1",
         "Неверные данные для работника\n001- Антонов А.\n(card_id = 1101 emp_id = 101 hw_n = 0 "
         " f = 0  ct->firm = 1)",
         false},
        {"INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
         "summa, n_dirm, id_main) VALUES (102, 24292, 1, 2024, 4, 0, 0, 0, 0, 0, 0)",
         "-3 102 0 0 4 2024 + 1",
         "добавитьВО: Да ведь работник еще не работал в месяце <апрель 2024г.>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Sql(c.sql);
        Shown();
        Calc(c.run);
        const std::string shown = Shown();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_EQ(Accounts() != "", c.calculated) << Accounts();
    }
}


// Without the trace (debug flags 0x30: boxes and SQL errors as debug lines, no trace lines),
// the month data of the run's employees is read by blocks, and those whose calculations
// send nothing are written by blocks, each block in one statement; with the trace each
// employee is written before the next line. Both give the same rows, column by column, in
// the same order: texts the block's JSON escapes (a quote, a backslash, a tab, code page
// 1251 letters), numbers the driver sends as 17 digits; and the sums computed by hand.
TEST_F(PayrollRun, EmployeesWrittenByBlocksGetTheRowsOfThoseWrittenOneByOne)
{
    Sql("UPDATE dbo.sl_pay SET pacc = 'с\"ч\\1', psub = E'т\\tб' WHERE id = 3");
    const std::string rows
        = "SELECT string_agg(concat_ws(' ', emp_id, tyear, tmonth, days, hours, pay_id, prc, "
          "summa, cmonth, cmr, dept_id, acc_id, id_main, n_dirm, theme_id, firm_id, categ_id, "
          "status_id, categ2_id, cust_id, tabel_id, mmonth, acc, sub, p, days128, sfinanc_id, "
          "n1, n2, trans_id, dept2_id), E'\\n' ORDER BY id) FROM dbo.sl_lic";
    std::map<int, std::string> written;
    for (const int flags : {0x38, 0x30}) {
        SCOPED_TRACE(flags);
        g_debugFlags = flags;
        Calc("-12 1 0 0 5 2024 + 1");
        EXPECT_EQ(Accounts(), May) << Shown();
        Calc("-12 1 0 0 6 2024 + 1");
        EXPECT_EQ(Accounts("cmonth = 24294"), June) << Shown();
        EXPECT_EQ(Log(), "+ 5,+ 5");
        written[flags] = Value(rows);
        Sql("DELETE FROM dbo.sl_lic; DELETE FROM dbo.z_using");
    }
    EXPECT_NE(written[0x30].find("с\"ч\\1 т\tб"), std::string::npos) << written[0x30];
    EXPECT_EQ(written[0x30], written[0x38]);
}

// A block's rows go as rows of the table itself, field by field in the table's order: with
// its column p dropped and made again (it comes last now, after the place of the dropped one)
// and a column of the table's own that the run leaves null, the employees written by blocks
// get the rows of those written one by one, and at least one block lands whole as one
// statement (fewer transactions wrote the rows than there are employees).
TEST_F(PayrollRun, ABlockWritesItsRowsInTheOrderOfTheTablesColumns)
{
    Sql("ALTER TABLE dbo.sl_lic DROP COLUMN p; ALTER TABLE dbo.sl_lic ADD COLUMN remark "
        "varchar(20); ALTER TABLE dbo.sl_lic ADD COLUMN p varchar(1)");
    const std::string rows
        = "SELECT string_agg(concat_ws(' ', emp_id, tyear, tmonth, days, hours, pay_id, prc, "
          "summa, cmonth, cmr, dept_id, acc_id, id_main, n_dirm, theme_id, firm_id, categ_id, "
          "status_id, categ2_id, cust_id, coalesce(tabel_id, -1), mmonth, acc, sub, p, days128, "
          "sfinanc_id, n1, n2, trans_id, dept2_id, coalesce(remark, 'null')), E'\\n' ORDER BY "
          "emp_id, id) FROM dbo.sl_lic";
    std::map<int, std::string> written;
    for (const int flags : {0x38, 0x30}) {
        SCOPED_TRACE(flags);
        g_debugFlags = flags;
        Calc("-12 1 0 0 5 2024 + 1");
        EXPECT_EQ(Accounts(), May) << Shown();
        EXPECT_EQ(Log(), "+ 5");
        written[flags] = Value(rows);
        if (flags == 0x30) {
            EXPECT_EQ(Value("SELECT CASE WHEN count(DISTINCT xmin::text) < count(DISTINCT "
                            "emp_id) THEN 'in blocks' ELSE 'one by one' END FROM dbo.sl_lic"),
                      "in blocks");
        }
        Sql("DELETE FROM dbo.sl_lic; DELETE FROM dbo.z_using");
    }
    EXPECT_NE(written[0x30].find(" . "), std::string::npos) << written[0x30];
    EXPECT_EQ(written[0x30], written[0x38]);
}

// A statement a program sends may change what the next employees read: the month data read
// ahead for them is read again after it. The first employee's start row raises the firm's
// payment to 2000 after his own rows were read (his stays 1000, as when each employee is
// read in turn). By hand, tax 13 % of the accruals to the rouble: the second gets half of
// 2000 (his benefit), 13 % of 13913.04 + 1000 = 1938.70, so 1939; the third 13 % of
// 45652.17 + 2000 = 6194.78, so 6195; the fourth 13 % of 27000 = 3510; the fifth 13 % of
// 38000 = 4940.
TEST_F(PayrollRun, AProgramsStatementIsSeenByTheEmployeesAfterIt)
{
    g_debugFlags = 0x30;
    StoreProgram(900, "{ if (ИдРаботника() == 101) DO_SQL(\"update sl_apay set summa = 2000 "
                      "where pay_id = 3\"); return 0; }");
    Calc("-12 1 0 0 5 2024 + 1");
    EXPECT_EQ(Accounts(), "101 24293 1: 30000.00 23.000\n"
                          "101 24293 2: 3000.00 0.000\n"
                          "101 24293 3: 1000.00 0.000\n"
                          "101 24293 5: 4420.00 0.000\n"
                          "101 24293 6: 2000.00 0.000\n"
                          "102 24293 1: 13913.04 16.000\n"
                          "102 24293 3: 1000.00 0.000\n"
                          "102 24293 5: 1939.00 0.000\n"
                          "103 24293 1: 45652.17 23.000\n"
                          "103 24293 3: 2000.00 0.000\n"
                          "103 24293 5: 6195.00 0.000\n"
                          "105 24293 1: 25000.00 23.000\n"
                          "105 24293 3: 2000.00 0.000\n"
                          "105 24293 5: 3510.00 0.000\n"
                          "106 24293 1: 36000.00 23.000\n"
                          "106 24293 3: 2000.00 0.000\n"
                          "106 24293 5: 4940.00 0.000")
        << Shown();
}

// Two employee records of one person next to each other in a block: the second one's pay
// type 7 sums the person's salary rows of the month saved so far (his own are deleted by
// his run), so it must find the first one's rows of this run written before it reads them:
// 30000 after the first run, 30000 x 20 / 23 = 26086.96 after the days changed to 20.
TEST_F(PayrollRun, TheSecondRecordOfAPersonReadsTheFirstsRowsOfTheRun)
{
    g_debugFlags = 0x30;
    Sql("INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) VALUES (108, 1101, 1, "
        "'2024-01-01', NULL); "
        "INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id, "
        "categ_id, wage, dept_id, bal_account, sub_bal_acc) VALUES (801, 108, 1, '2024-01-01', 1, "
        "1, 1, 1, 10000, 10, '20', '01'); "
        "INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) VALUES "
        "('test-station', 108, '007', 'Антонов А.', 10, 1101); "
        "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
        "summa, d_from, d_to, n_dirm, id_main) VALUES (108, 24293, 7, 2024, 5, 0, 0, 0, 0, NULL, "
        "NULL, 0, 0)");
    StoreProgram(7, "{ return СуммаФЛ_ВО(1, 5, 2024, 5, 2024, 3, 1, 3); }");
    const struct
    {
        const char* change;
        const char* sum;
    } runs[] = {
        {"SELECT 1", "30000.00"},
        {"UPDATE dbo.sl_tabel SET days = 20 WHERE emp_id = 101 AND cmonth = 24293", "26086.96"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.change);
        Sql(run.change);
        Calc("-12 1 0 0 5 2024 + 1");
        EXPECT_EQ(Value("SELECT summa FROM dbo.sl_lic WHERE emp_id = 108 AND pay_id = 7"), run.sum)
            << Shown();
    }
}

// Twenty more employees after the firm's five (Яковлев 201 … 220, each paid as the fifth:
// 36000 + 1000 - 4810 a month), so that the run reads several blocks ahead: the blocks are
// of 1, 2, 4, 8 and 16 employees.
const char* const TwentyMore
    = "INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) SELECT g, 1000 + g, 1, "
      "'2020-01-01', NULL FROM generate_series(201, 220) g; "
      "INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id, "
      "categ_id, wage, dept_id, bal_account, sub_bal_acc) SELECT 1000 + g, g, 1, '2020-01-01', "
      "1, 1, 1, 1, 36000, 20, '20', '01' FROM generate_series(201, 220) g; "
      "INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) SELECT "
      "'test-station', g, g::text, 'Яковлев ' || g, 20, 1000 + g FROM generate_series(201, 220) "
      "g; "
      "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, summa, "
      "d_from, d_to, n_dirm, id_main) SELECT g, 24293, 1, 2024, 5, 23, 184, 0, 0, NULL, NULL, 0, "
      "0 FROM generate_series(201, 220) g";

// A second employee record of a person, with the time-sheet row of pay type 7 that sums the
// person's salary rows of May saved so far (his own are deleted by his run).
std::string SecondRecord(int employee, int card, const char* name)
{
    const std::string id = std::to_string(employee);
    return "INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) VALUES (" + id + ", "
           + std::to_string(card) + ", 1, '2024-01-01', NULL); "
           "INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, "
           "empstat_id, categ_id, wage, dept_id, bal_account, sub_bal_acc) VALUES (2000 + " + id
           + ", " + id + ", 1, '2024-01-01', 1, 1, 1, 1, 10000, 10, '20', '01'); "
           "INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) VALUES "
           "('test-station', " + id + ", '" + id + "', '" + name + "', 10, "
           + std::to_string(card) + "); "
           "INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, "
           "summa, d_from, d_to, n_dirm, id_main) VALUES (" + id + ", 24293, 7, 2024, 5, 0, 0, 0, "
           "0, NULL, NULL, 0, 0)";
}

// The employees of a person on both sides of a block's end, the later block read ahead on
// the run's second connection while the earlier one is calculated: the second record must
// still find the first one's rows of this run written, though another employee comes
// between them (his person's accounts are read anew). After the first employee, whose
// calculation sends a statement, the blocks are of 1, 2, 4, 8 and 11 employees, each after
// the first read ahead as the one before begins. 109 (Давыдов В., 103's person) opens the
// block of four, read while 103's block of two was not yet written; 230 (Яковлев 203а,
// 201's person) is the fourth of the block of eight, read while the block of four, which
// holds 201, was not yet written. The start rows of 103 and 109 wait a while, so that the
// next block's read is done before they go on. The sums after a first run and after the
// days of May of both first records went down by one: 103's 40000 x 10 / 23 + 50000 x 13 /
// 23, then x 9 and x 12; 201's 36000 x 23 / 23, then x 22.
TEST_F(PayrollRun, APersonOnBothSidesOfABlockReadAheadFindsHisFirstRecordsRows)
{
    g_debugFlags = 0x30;
    Sql(TwentyMore);
    Sql(SecondRecord(109, 1103, "Давыдов В."));
    Sql(SecondRecord(230, 1201, "Яковлев 203а"));
    StoreProgram(7, "{ return СуммаФЛ_ВО(1, 5, 2024, 5, 2024, 3, 1, 3); }");
    StoreProgram(900, "{ if (ИдРаботника() == 103 || ИдРаботника() == 109) put(\"probe %g\", "
                      "ИдРаботника()); return 0; }");
    g_onLine = [](const std::string& line) {
        if (IsProbe(line, 103) || IsProbe(line, 109))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    ASSERT_EQ(Value("SELECT string_agg(emp_id::text, ' ' ORDER BY fname, card_id, calc_n, "
                    "emp_id) FROM (SELECT * FROM dbo.sl_emp ORDER BY fname, card_id, calc_n, "
                    "emp_id LIMIT 10) e"),
              "101 102 103 105 109 106 201 202 203 230");
    const struct
    {
        const char* change;
        const char* sums;
    } runs[] = {
        {"SELECT 1", "109 45652.17\n230 36000.00"},
        {"UPDATE dbo.sl_tabel SET days = days - 1 WHERE emp_id IN (103, 201) AND cmonth = 24293",
         "109 41739.13\n230 34434.78"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.change);
        Sql(run.change);
        Calc("-12 1 0 0 5 2024 + 1");
        EXPECT_EQ(Value("SELECT string_agg(emp_id || ' ' || summa, E'\\n' ORDER BY emp_id) "
                        "FROM dbo.sl_lic WHERE pay_id = 7"),
                  run.sums)
            << Shown();
    }
    g_onLine = nullptr;
    EXPECT_EQ(Log(), "+ 27,+ 27");
}

// A statement a program sends drops the block read ahead too, though its read was done
// before it: the start row of the fourth employee, the last of his block, waits until the
// block after it is read, then raises the firm's payment to 2000. He and those before keep
// 1000 (102 half of it); the fifth, the first of the block read ahead, gets 2000, and his
// tax is 13 % of 38000.
TEST_F(PayrollRun, AProgramsStatementDropsTheBlockReadAhead)
{
    g_debugFlags = 0x30;
    StoreProgram(900, "{ if (ИдРаботника() == 105) { put(\"probe 105\"); DO_SQL(\"update "
                      "sl_apay set summa = 2000 where pay_id = 3\"); } return 0; }");
    g_onLine = [](const std::string& line) {
        if (IsProbe(line, 105))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    Calc("-12 1 0 0 5 2024 + 1");
    g_onLine = nullptr;
    EXPECT_EQ(Accounts("pay_id IN (3, 5)"), "101 24293 3: 1000.00 0.000\n"
                                             "101 24293 5: 4420.00 0.000\n"
                                             "102 24293 3: 500.00 0.000\n"
                                             "102 24293 5: 1874.00 0.000\n"
                                             "103 24293 3: 1000.00 0.000\n"
                                             "103 24293 5: 6065.00 0.000\n"
                                             "105 24293 3: 1000.00 0.000\n"
                                             "105 24293 5: 3380.00 0.000\n"
                                             "106 24293 3: 2000.00 0.000\n"
                                             "106 24293 5: 4940.00 0.000")
        << Shown();
}

// The backends of the test database other than the host's and the asking one's.
std::string OtherSessions(const std::string& host, const char* condition = "true")
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                      "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                      "current_database() AND pid <> pg_backend_pid() AND pid <> "
                                          + host + " AND " + condition);
}

// The count of other sessions once it is `wanted`, or after five seconds: the run's second
// connection opens by a thread of its own, so a busy machine may show it late.
std::string OtherSessionsOnce(const std::string& host, const std::string& wanted)
{
    std::string count = OtherSessions(host);
    for (int tries = 0; tries < 250 && count != wanted; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        count = OtherSessions(host);
    }
    return count;
}

// The run's second connection ends while the run goes on (the fourth employee's start row
// ends it): the blocks it would have read are read on the run's own connection, every
// employee gets his rows, nothing is reported, and no connection of the run's is left after
// it.
TEST_F(PayrollRun, AReadAheadWhoseConnectionEndsLeavesTheRunItsOwnReads)
{
    g_debugFlags = 0x30;
    Sql(TwentyMore);
    StoreProgram(900, "{ if (ИдРаботника() == 105) put(\"probe 105\"); return 0; }");
    const std::string host = Value("SELECT pg_backend_pid()");
    std::string ended;
    g_onLine = [&](const std::string& line) {
        if (IsProbe(line, 105) && OtherSessionsOnce(host, "1") == "1")
            ended = testsupport::QueryOnServer(
                testsupport::TestDatabaseName(),
                "SELECT count(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                "WHERE datname = current_database() AND pid <> pg_backend_pid() AND pid <> "
                    + host + ") t");
    };
    int programEnds = 0;
    const auto previous = quordata::SetEndProgramFunction([&] { ++programEnds; });
    Calc("-12 1 0 0 5 2024 + 1");
    quordata::SetEndProgramFunction(previous);
    g_onLine = nullptr;
    EXPECT_EQ(programEnds, 0) << "the run's own link stays";
    EXPECT_EQ(ended, "1") << "the run reads ahead on a connection of its own";
    EXPECT_EQ(Accounts("emp_id < 200"), May) << Shown();
    EXPECT_EQ(Value("SELECT count(DISTINCT emp_id) || ' ' || sum(summa) FROM dbo.sl_lic WHERE "
                    "emp_id > 200 AND pay_id IN (1, 3)"),
              "20 740000.00");
    EXPECT_EQ(Value("SELECT sum(summa) FROM dbo.sl_lic WHERE emp_id > 200 AND pay_id = 5"),
              "96200.00");
    EXPECT_EQ(Log(), "+ 25");
    EXPECT_EQ(OtherSessionsOnce(host, "0"), "0") << "no connection of the run's is left";
}

// A run reads ahead on a second connection of its own, by blocks or with its trace, and that
// connection is closed once the run has ended; with every statement traced (0x40) the run
// reads every block itself, as the trace shows them.
TEST_F(PayrollRun, NoConnectionOfTheRunsOwnOutlivesIt)
{
    Sql(TwentyMore);
    StoreProgram(900, "{ if (ИдРаботника() == 106) put(\"probe 106\"); return 0; }");
    const std::string host = Value("SELECT pg_backend_pid()");
    const struct
    {
        int flags;
        const char* during;
    } runs[] = {{0x30, "1"}, {0x38, "1"}, {0x78, "0"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.flags);
        g_debugFlags = run.flags;
        std::string during;
        g_onLine = [&](const std::string& line) {
            if (IsProbe(line, 106))
                during = std::string(run.during) == "1" ? OtherSessionsOnce(host, "1")
                                                        : OtherSessions(host);
        };
        Calc("-12 1 0 0 5 2024 + 1");
        g_onLine = nullptr;
        EXPECT_EQ(during, run.during);
        EXPECT_EQ(OtherSessionsOnce(host, "0"), "0");
        EXPECT_EQ(Accounts("emp_id < 200"), May) << Shown();
    }
}

// The run's connection took another role (as an application role makes it): a new
// connection would read as the login, not as that role, so the run reads every block itself
// on its own connection, and its figures are those of a run without the role.
TEST_F(PayrollRun, AConnectionUnderAnotherRoleReadsNoBlockAhead)
{
    Sql(TwentyMore);
    StoreProgram(900, "{ if (ИдРаботника() == 106) put(\"probe 106\"); return 0; }");
    const std::string host = Value("SELECT pg_backend_pid()");
    // Roles are the server's: the name is this database's own.
    const std::string role = "payroll_" + Value("SELECT md5(current_database())").substr(0, 16);
    Sql("CREATE ROLE " + role + " SUPERUSER NOLOGIN");
    struct Restore
    {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[this, role] {
        Sql("RESET ROLE");
        Sql("DROP ROLE " + role);
    }};
    Sql("SET ROLE " + role);
    g_debugFlags = 0x30;
    std::string during;
    g_onLine = [&](const std::string& line) {
        if (IsProbe(line, 106))
            during = OtherSessions(host);
    };
    Calc("-12 1 0 0 5 2024 + 1");
    g_onLine = nullptr;
    EXPECT_EQ(during, "0");
    EXPECT_EQ(Value("SELECT current_user"), role);
    EXPECT_EQ(Accounts("emp_id < 200"), May) << Shown();
}

// The link ends while a block is written (its delete waits for rows another connection
// holds): the employees written before it stay as saved (the first two, whose block went
// before the third one's start row showed a line), and nothing of the block lands (the last
// three keep their earlier rows, though the write waited for the fourth one's only).
TEST_F(PayrollRun, ALostConnectionDuringABlockWriteLeavesTheBlocksRowsAsTheyWere)
{
    g_debugFlags = 0x30;
    Calc("-12 1 0 0 5 2024 + 1");
    Sql("UPDATE dbo.sl_tabel SET days = days - 1 WHERE cmonth = 24293");
    StoreProgram(900, "{ if (ИдРаботника() == 103) put(\"probe 103\"); return 0; }");
    bool killed = false;
    const int ended = RunKilledWhileWaiting("-12 1 0 0 5 2024 + 1", 105, killed);
    ASSERT_TRUE(killed) << "the write never waited";
    EXPECT_EQ(ended, 1);
    // 30000 x 22 / 23 and 20000 x 15 / 23 anew; 40000 x 10 / 23, 50000 x 13 / 23, 25000 and
    // 36000 as saved before.
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT string_agg(emp_id || ' ' || summa || ' ' || "
                                         "days, E'\\n' ORDER BY emp_id, summa) FROM dbo.sl_lic "
                                         "WHERE pay_id = 1"),
              "101 28695.65 22.000\n"
              "102 13043.48 15.000\n"
              "103 17391.30 10.000\n"
              "103 28260.87 13.000\n"
              "105 25000.00 23.000\n"
              "106 36000.00 23.000");
}

// While a block's write waits, another session sees every employee of the block with his
// rows of before, and the employees written before the block with their new ones; once the
// write lands it sees them all new. 30000, 20000, 40000, 50000, 25000 and 36000 each x one
// day less / 23.
TEST_F(PayrollRun, AnotherSessionSeesABlockOnlyOnceItIsWrittenWhole)
{
    g_debugFlags = 0x30;
    Calc("-12 1 0 0 5 2024 + 1");
    Sql("UPDATE dbo.sl_tabel SET days = days - 1 WHERE cmonth = 24293");
    StoreProgram(900, "{ if (ИдРаботника() == 103) put(\"probe 103\"); return 0; }");
    const std::string salaries
        = "SELECT string_agg(emp_id || ' ' || summa || ' ' || days, E'\\n' ORDER BY emp_id, "
          "summa) FROM dbo.sl_lic WHERE pay_id = 1";
    std::string seen;
    bool waited = false;
    RunWhileAWriteWaits(
        "-12 1 0 0 5 2024 + 1", 105, false,
        [&](const std::string&) {
            seen = testsupport::QueryOnServer(testsupport::TestDatabaseName(), salaries);
        },
        waited);
    ASSERT_TRUE(waited) << "the write never waited";
    EXPECT_EQ(seen, "101 28695.65 22.000\n"
                    "102 13043.48 15.000\n"
                    "103 17391.30 10.000\n"
                    "103 28260.87 13.000\n"
                    "105 25000.00 23.000\n"
                    "106 36000.00 23.000");
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(), salaries),
              "101 28695.65 22.000\n"
              "102 13043.48 15.000\n"
              "103 15652.17 9.000\n"
              "103 26086.96 12.000\n"
              "105 23913.04 22.000\n"
              "106 34434.78 22.000");
    EXPECT_EQ(Log(), "+ 5,+ 5");
}

}
