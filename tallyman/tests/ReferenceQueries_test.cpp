// The reference queries of the personnel database: HR_SETUP settings with the session's
// cache, departments with theirs, and the calendar hours of a work regime.
#include "HostDatabase.h"

#include "Sessions.h"
#include "SupportServices.h"
#include "TSessionCache.h"
#include "ZLibrary.h"

#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

namespace {

// A global because DebugLine is a plain function with no object to store into. SetUp empties it so
// that no test sees another's lines.
std::vector<std::string> g_shown;

int DebugLine(const char* text)
{
    g_shown.emplace_back(text);
    return 0;
}

class Reference : public zhosttest::Database
{
protected:
    void SetUp() override
    {
        zhosttest::Database::SetUp();
        g_shown.clear();
        ZLibrary::Instance().m_host.debugLine = &DebugLine;
        // The rows come in pairs that differ in what a test needs: "МРОТ" by firm (5 against NULL,
        // any firm), "Ставка" by arm, with the SL row ending on 30 June while the HR row runs all
        // year. "Процент" is keyed by the text 'ОКЛАД', which sl_pay ties to id 30.
        db.ExecuteSQL(
            "DELETE FROM dbo.hr_setup; DELETE FROM dbo.sl_pay; DELETE FROM dbo.hr_dept;"
            "DELETE FROM dbo.sl_calend;"
            "INSERT INTO dbo.hr_setup (name, firm_id, arm, table_name, table_id, value, d_from, "
            "d_to) VALUES "
            "('МРОТ', 5, 'HR', 'HR', NULL, 'пятая', '2024-01-01', '2024-12-31'),"
            "('МРОТ', NULL, 'HR', 'HR', NULL, 'общая', '2024-01-01', '2024-12-31'),"
            "('Ставка', NULL, 'SL', 'HR', NULL, 'своя', '2024-01-01', '2024-06-30'),"
            "('Ставка', NULL, 'HR', 'HR', NULL, 'общая', '2024-01-01', '2024-12-31'),"
            "('Процент', NULL, 'HR', 'SL_PAY', 'ОКЛАД', '12', '2020-01-01', '2030-12-31');"
            "INSERT INTO dbo.sl_pay VALUES (30, 'ОКЛАД');",
            odbc::TextDialect::Native);
        z_init();
    }

    // The arm is SL, so HR rows are reached as the fallback. The default differs from every seeded
    // value, so a test can tell a fallback from a found row.
    HrSetupRequest Request(const char* name, int firm, int day, int month, int year)
    {
        HrSetupRequest request;
        request.firm = firm;
        request.name = name;
        request.arm = "SL";
        request.table = "HR";
        request.day = day;
        request.month = month;
        request.year = year;
        request.defaultValue = "по умолчанию";
        return request;
    }
};

TEST_F(Reference, EachFirmGetsItsOwnSetting)
{
    TSessionCache& cache = SessionCache();
    std::string value;
    EXPECT_EQ(cache.setupValue(Request("МРОТ", 7, 15, 3, 2024), value), 0);
    EXPECT_EQ(value, "общая");
    EXPECT_EQ(cache.setupValue(Request("МРОТ", 5, 20, 6, 2024), value), 0);
    EXPECT_EQ(value, "пятая") << "not the general row cached for firm 7";
    // Counted once both firms have been asked. The later dates, 1 December and 1 January, are new
    // but lie inside the rows' 2024 period, so a cache keyed by the exact day would raise the
    // count.
    const int queries = cache.setupQueries();
    EXPECT_EQ(cache.setupValue(Request("МРОТ", 7, 1, 12, 2024), value), 0);
    EXPECT_EQ(value, "общая");
    EXPECT_EQ(cache.setupValue(Request("МРОТ", 5, 1, 1, 2024), value), 0);
    EXPECT_EQ(value, "пятая");
    EXPECT_EQ(cache.setupQueries(), queries) << "both answered within their rows' periods";
}

TEST_F(Reference, TheWorkplacesOwnRowComesFirst)
{
    std::string value;
    EXPECT_EQ(SessionCache().setupValue(Request("Ставка", 1, 1, 3, 2024), value), 0);
    EXPECT_EQ(value, "своя");
    // 1 September is past the SL row's end on 30 June, so the value just cached for March must not
    // be reused and the HR row has to answer.
    EXPECT_EQ(SessionCache().setupValue(Request("Ставка", 1, 1, 9, 2024), value), 0);
    EXPECT_EQ(value, "общая") << "after the workplace's row ends";
}

TEST_F(Reference, AMissingSettingIsCachedForTheDayAsked)
{
    TSessionCache& cache = SessionCache();
    std::string value;
    // A result of 1 means that value holds the default. A miss has no row and so no period to
    // reuse: repeating 15 March costs no query, while 16 March costs exactly one.
    EXPECT_EQ(cache.setupValue(Request("Нет", 1, 15, 3, 2024), value), 1);
    EXPECT_EQ(value, "по умолчанию");
    const int queries = cache.setupQueries();
    EXPECT_EQ(cache.setupValue(Request("Нет", 1, 15, 3, 2024), value), 1);
    EXPECT_EQ(cache.setupQueries(), queries);
    EXPECT_EQ(cache.setupValue(Request("Нет", 1, 16, 3, 2024), value), 1);
    EXPECT_EQ(cache.setupQueries(), queries + 1);
}

TEST_F(Reference, APayTypeRowIsFoundByTheSnameOfItsId)
{
    HrSetupRequest request = Request("Процент", 1, 1, 1, 2024);
    request.table = "SL_PAY";
    request.rowId = "30";
    std::string value;
    EXPECT_EQ(SessionCache().setupValue(request, value), 0);
    EXPECT_EQ(value, "12");
    // Id 31 has no sl_pay row, so there is no sname to look up and the default comes back,
    // although the setting exists for 30.
    request.rowId = "31";
    EXPECT_EQ(SessionCache().setupValue(request, value), 1);
}

TEST_F(Reference, AFailedQueryIsNotCached)
{
    // Renaming the table makes the query fail but keeps its rows, so the same request can succeed
    // once the name is restored. Had the failure been cached as a miss, the second call would
    // still return the default.
    db.ExecuteSQL("ALTER TABLE dbo.hr_setup RENAME TO hr_setup_away", odbc::TextDialect::Native);
    std::string value;
    {
        // The driver must be in place before the call, since the failed query's message box would
        // otherwise wait for an answer.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        EXPECT_EQ(SessionCache().setupValue(Request("МРОТ", 5, 1, 3, 2024), value), 1);
        EXPECT_EQ(value, "по умолчанию");
    }
    db.ExecuteSQL("ALTER TABLE dbo.hr_setup_away RENAME TO hr_setup", odbc::TextDialect::Native);
    EXPECT_EQ(SessionCache().setupValue(Request("МРОТ", 5, 1, 3, 2024), value), 0);
    EXPECT_EQ(value, "пятая");
}

TEST_F(Reference, TheSupportLookupTakesTheHostsPeriodForWhatIsZero)
{
    static const std::pair<int, std::int32_t> fields[] = {{1, 5}, {3, 24}, {4, 2}};
    // Fields outside the table read as zero. The table is static, so the lambda can use it without
    // a capture.
    ZLibrary::Instance().m_host.paramInt = [](int field, std::int32_t& value) {
        value = 0;
        for (const auto& [number, given] : fields)
            if (number == field)
                value = given;
        return 0;
    };
    std::string value;
    // All four numbers are zero, so firm 5 and a period in 2024 come from the host, which leads to
    // the firm's own row.
    EXPECT_EQ(hrSetupValue("МРОТ", "x", value, 0, 0, 0, 0), 0);
    EXPECT_EQ(value, "пятая");
    // The given year 2023 must win over the host's 24: no "МРОТ" row covers 2023, so the caller's
    // default "x" is returned.
    EXPECT_EQ(hrSetupValue("МРОТ", "x", value, 9, 0, 6, 2023), 1);
    EXPECT_EQ(value, "x");
}

TEST_F(Reference, DepartmentsAreKnownByTheirMonths)
{
    db.ExecuteSQL("INSERT INTO dbo.hr_dept VALUES (1, '2020-03-01', '2024-06-30', 2), "
                  "(2, '2024-07-01', '9999-12-31', 0)",
                  odbc::TextDialect::Native);
    // Months are counted as year * 12 + month, so March 2020 is 24243 and June 2024 is 24294.
    // loadDeptInfo returns the department's last month, negated when the month asked lies outside
    // its period, and 0 for an unknown id.
    const int march2020 = 2020 * 12 + 3;
    const int june2024 = 2024 * 12 + 6;
    EXPECT_EQ(loadDeptInfo(1, 2022 * 12 + 1), june2024);
    EXPECT_EQ(loadDeptInfo(1, march2020), june2024);
    EXPECT_EQ(loadDeptInfo(1, 2024 * 12 + 7), -june2024) << "it exists, but not then";
    EXPECT_EQ(loadDeptInfo(99, 2024 * 12 + 1), 0) << "not a department";
    EXPECT_EQ(deptSuccessor(1), 2);
    EXPECT_EQ(deptSuccessor(99), 0);
}

TEST_F(Reference, TheFirst49DepartmentsStayCached)
{
    std::string rows;
    for (int id = 1; id <= 51; ++id)
        rows += (id > 1 ? "," : "") + std::string("(") + std::to_string(id)
                + ", '2020-01-01', '2030-12-31', 0)";
    db.ExecuteSQL(("INSERT INTO dbo.hr_dept VALUES " + rows).c_str(), odbc::TextDialect::Native);
    const int month = 2024 * 12 + 1;
    const int last = 2030 * 12 + 12;
    for (int id = 1; id <= 51; ++id)
        ASSERT_EQ(loadDeptInfo(id, month), last) << id;
    // With the table empty, a right answer can only come from the cache.
    db.ExecuteSQL("DELETE FROM dbo.hr_dept", odbc::TextDialect::Native);
    for (int id = 1; id <= 49; ++id)
        ASSERT_EQ(loadDeptInfo(id, month), last) << id;
    // Ids 50 and 51 shared the last place, so 51 is asked first: a lookup of 50 goes to the table
    // and might disturb that place.
    EXPECT_EQ(loadDeptInfo(51, month), last) << "the last place holds the latest";
    EXPECT_EQ(loadDeptInfo(50, month), 0) << "the 50th was replaced and is gone now";
}

TEST_F(Reference, CalendarHoursAreSummedOverThePeriod)
{
    db.ExecuteSQL("INSERT INTO dbo.sl_calend SELECT 3, 1, d, 8, 1.5, 0.5 FROM "
                  "generate_series(date '2024-03-01', date '2024-03-31', interval '1 day') d",
                  odbc::TextDialect::Native);
    int days = 0;
    double hours = 0, evening = 0, night = 0;
    // Both end days count: 10 days of 8, 1.5 and 0.5 hours give 80, 15 and 5. The table holds all
    // of March, so ignoring the period would give 31 days.
    calendarHours(3, 1, 1, 3, 2024, 10, 3, 2024, days, hours, evening, night);
    EXPECT_EQ(days, 10);
    EXPECT_EQ(hours, 80);
    EXPECT_EQ(evening, 15);
    EXPECT_EQ(night, 5);
    // The variables still hold the first call's sums, so the zeros show that the outputs are
    // overwritten even when no row matches.
    calendarHours(4, 1, 1, 3, 2024, 10, 3, 2024, days, hours, evening, night);
    EXPECT_EQ(days, 0) << "a regime without rows";
    EXPECT_EQ(hours, 0);
}

TEST_F(Reference, CalendarHoursWithoutTheCalendarGiveTheirDefaults)
{
    db.ExecuteSQL("DROP TABLE dbo.sl_calend", odbc::TextDialect::Native);
    ZLibrary::Instance().z_debug = 0x20;
    int days = 0;
    // Evening and night start at 5 so that the zeros expected below must have been written by the
    // call. A failed query gives 1 day and 0.001 hours, unlike a regime without rows, which gives
    // 0 and 0.
    double hours = 0, evening = 5, night = 5;
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.caption, "TQuery:: ExecSQL");
        });
        calendarHours(7, 1, 1, 3, 2024, 10, 3, 2024, days, hours, evening, night);
    }
    EXPECT_EQ(days, 1);
    EXPECT_EQ(hours, 0.001);
    EXPECT_EQ(evening, 0);
    EXPECT_EQ(night, 0);
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(g_shown.empty());
    EXPECT_EQ(g_shown.back(), "Нет табеля-календаря по режиму 7");
}

}
