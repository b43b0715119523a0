// Library sessions on the fixture's database: the host's period, the start's debug flags
// and project, the end's report parameters, the payroll slots and trace statement.
#include "HostDatabase.h"

#include "BuiltinHandlers.h"
#include "Payroll.h"
#include "Sessions.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <tallyman/Z2VM.h>

#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs library sessions against the fixture's database while standing in for the host: g_fields
// answers the integer fields the library asks for, and g_shown collects the lines it shows. The
// Session fixture points the host slots of the shared ZLibrary at these functions and empties the
// two tables that the tests read back. A test sets fields, then runs z_init and z_done or the
// payroll calls, and checks the library's state, the stored parameters or the trace rows. The
// library and the payroll engine outlive a test, so SetUp fills the slots anew and TearDown puts
// the engine back.
std::map<int, std::int32_t> g_fields;
std::vector<std::string> g_shown;

int ParamInt(int field, std::int32_t& value)
{
    // A field that no test has set reads as 0 and still counts as success. The count comes first
    // so that the lookup does not add the field to the map.
    value = g_fields.count(field) ? g_fields[field] : 0;
    return 0;
}

int DebugLine(const char* text)
{
    g_shown.emplace_back(text);
    return 0;
}

class Session : public zhosttest::Database
{
protected:
    void SetUp() override
    {
        zhosttest::Database::SetUp();
        g_fields.clear();
        g_shown.clear();
        ZLibrary::Instance().m_host.paramInt = &ParamInt;
        ZLibrary::Instance().m_host.debugLine = &DebugLine;
        // The tests count the rows of session_params and join the whole of sl_trace, so a row left
        // by an earlier test would change their results.
        db.ExecuteSQL("DELETE FROM dbo.session_params; DELETE FROM dbo.sl_trace",
                      odbc::TextDialect::Native);
    }
    void TearDown() override
    {
        PayrollEngine() = m_engine;
        zhosttest::Database::TearDown();
    }

    // Copied when the fixture object is built, before SetUp and the test body, so TearDown can
    // undo whatever functions the test put into the engine.
    const ZPayrollEngine m_engine = PayrollEngine();

    std::string Param(const char* name)
    {
        return Value(std::string("SELECT dbo.get_param('") + name + "')");
    }
};

TEST_F(Session, ReadsTheHostsPeriod)
{
    // Fields 3 and 4 carry the year and month: 24 and 2 give 2024 and 20240229, leap day included,
    // 99 gives 1999, 49 gives 2049, and 2023 stays as it is. wholeFirm is 1 in the row with no
    // further fields, 7 where field 22 is 7, and 0 where field 0 or 9 is set.
    const struct
    {
        std::map<int, std::int32_t> fields;
        std::int32_t year;
        std::int32_t wholeFirm;
        std::int32_t monthEnd;
    } cases[] = {
        {{{3, 24}, {4, 2}}, 2024, 1, 20240229},
        {{{3, 99}, {4, 12}, {0, 5}}, 1999, 0, 19991231},
        {{{3, 49}, {4, 4}, {22, 7}, {8, 1}}, 2049, 7, 20490430},
        {{{3, 2023}, {4, 1}, {9, 3}}, 2023, 0, 20230131},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // The assignment replaces the whole map, so fields of the previous case do not leak into
        // this one; the fields common to all cases must be added after it.
        g_fields = c.fields;
        g_fields[1] = 12;
        g_fields[23] = 0x44;
        const ZCalcPeriod period = readHostPeriod();
        EXPECT_EQ(period.year, c.year);
        EXPECT_EQ(period.wholeFirm, c.wholeFirm);
        EXPECT_EQ(period.monthEnd, c.monthEnd);
        EXPECT_EQ(period.firm, 12);
        EXPECT_EQ(period.debugFlags, 0x44);
        EXPECT_EQ(period.fixed15, 3);
    }
    ZLibrary::Instance().m_host.paramInt = nullptr;
    EXPECT_EQ(readHostPeriod().firm, 0) << "without the host's slot the period is empty";
}

TEST_F(Session, StartsWithTheHostsDebugFlagsAndTheSubstitutionProject)
{
    g_fields[23] = 0x30;
    // A value that z_init has to overwrite, which shows that the project does not carry over from
    // an earlier session.
    ZLibrary::Instance().m_project = "left over";
    z_init();
    EXPECT_EQ(ZLibrary::Instance().z_debug, 0x30);
    EXPECT_EQ(ZLibrary::Instance().m_project, "Замещение");
    z_done();
    g_fields[23] = 1 << 10;
    z_init();
    ASSERT_FALSE(g_shown.empty());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the line begins with this text, whatever follows it.
    EXPECT_EQ(g_shown[0].rfind("Версия TALLY.dll от ", 0), 0u) << g_shown[0];
    z_done();
}

TEST_F(Session, TheEndStoresTheReportParametersOfTheDocumentsMade)
{
    // The first three digits of the code are the report, xlsx and docx states in that order, and
    // the fourth is 0 in each case: 1, 2, 0 gives 1200.
    const struct
    {
        int report, xlsx, docx;
        const char* code;
    } cases[] = {
        {1, 2, 0, "1200"}, {0, 0, 2, "0020"}, {2, 1, 1, "2110"}, {0, 0, 0, "0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        db.ExecuteSQL("DELETE FROM dbo.session_params", odbc::TextDialect::Native);
        z_init();
        // The states are filled in between z_init and z_done, since z_done is the call that turns
        // them into stored parameters.
        zsession::DocumentStates& documents = zsession::Documents();
        documents.report = c.report;
        documents.xlsx = c.xlsx;
        documents.docx = c.docx;
        documents.xlsxFile = "/home/u/Отчёт.xlsx";
        documents.docxFile = "/home/u/Письмо.docx";
        z_done();
        // With all three states at 0 the end writes no row at all, so there are no parameters to
        // read.
        if (std::string(c.code) == "0000") {
            EXPECT_EQ(Value("SELECT count(*) FROM dbo.session_params"), "0");
            continue;
        }
        EXPECT_EQ(Param("Zreport_type"), c.code);
        // Both file names are set in every case, but a name is stored only for state 2; state 1
        // leaves it null just as 0 does.
        EXPECT_EQ(Param("Zreport_file_xlsx"), c.xlsx == 2 ? "/home/u/Отчёт.xlsx" : "(null)");
        EXPECT_EQ(Param("Zreport_file_docx"), c.docx == 2 ? "/home/u/Письмо.docx" : "(null)");
    }
}

TEST_F(Session, AnUnloadSendsNothing)
{
    z_init();
    // State 2 would be stored by a plain z_done, so the empty table below is due to the argument
    // true.
    zsession::Documents().xlsx = 2;
    z_done(true);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.session_params"), "0");
}

TEST_F(Session, ThePayrollRunAndContextsComeFromTheEngine)
{
    g_shown.clear();
    ZLibrary::Instance().z_debug = 0x20;
    // An engine with no functions set: CalcSalary shows a message instead of calculating, and
    // ZContext gives 0.
    PayrollEngine() = ZPayrollEngine{};
    CalcSalary(1, 2, 3, 4, 5, 2024, '+', "x");
    EXPECT_EQ(g_shown, (std::vector<std::string>{"Расчёт зарплаты недоступен в этой сборке "
                                                 "библиотеки"}));
    Z2VM machine(&ZLibrary::Instance());
    EXPECT_EQ(zbuiltin::ZContext(machine), 0);
    // Being static, the string can be used in the lambda without a capture, which keeps the lambda
    // convertible to a plain function pointer.
    static std::string call;
    PayrollEngine().calcSalary = [](int kind, int id, int first, int second, int month,
                                    int year, char mode, const char* text) {
        call = std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(first)
               + " " + std::to_string(second) + " " + std::to_string(month) + " "
               + std::to_string(year) + " " + mode + " " + text;
    };
    PayrollEngine().contextState = [] { return -1; };
    CalcSalary(1, 2, 3, 4, 5, 2024, '+', "x");
    EXPECT_EQ(call, "1 2 3 4 5 2024 + x");
    EXPECT_EQ(zbuiltin::ZContext(machine), -1);
}

TEST_F(Session, ThePayrollTraceStatementWritesItsRow)
{
    zsession::PayTrace& trace = zsession::PayrollTrace();
    trace.flag = 0;
    preparePayTrace();
    EXPECT_EQ(zsession::PayTraceStatement(), nullptr) << "only while payroll tracing is on";
    trace.flag = 1;
    preparePayTrace();
    EXPECT_EQ(trace.row, -1);
    TQuery* statement = zsession::PayTraceStatement();
    ASSERT_NE(statement, nullptr);
    // The statement is neither prepared nor bound again between the rounds; each run takes the
    // values that the shared trace holds at that moment.
    for (int pay : {30, 31}) {
        trace.employee = 7;
        trace.pay = pay;
        trace.year = 2024;
        trace.month = 3;
        std::snprintf(trace.remark, sizeof trace.remark, "начислено %d", pay * 10);
        statement->ExecSQL();
        EXPECT_FALSE(statement->executionFailed());
    }
    freePayTrace();
    trace.flag = 0;
    EXPECT_EQ(zsession::PayTraceStatement(), nullptr);
    EXPECT_EQ(Value("SELECT string_agg(emp_id || ':' || pay_id || ':' || remark, ',' ORDER BY id) "
                    "FROM dbo.sl_trace"),
              "7:30:начислено 300,7:31:начислено 310");
}

}
