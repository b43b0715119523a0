// Debug lines without a file and without the host's slot go to the table sl_zdebug, with
// the workstation the host's word names.
#include "HostDatabase.h"

#include "Messages.h"
#include "ZLibrary.h"

#include <gtest/gtest.h>

namespace {

// Returns 1 and fills the text for exactly CURSTATION. For another word it returns 0 and leaves
// the text alone.
std::uint8_t Substitute(const char* word, std::string& text)
{
    if (std::string_view(word) != "CURSTATION")
        return 0;
    text = "dbo.CURSTATION()";
    return 1;
}

bool Employee(std::string& line)
{
    line = "Таб.№ 17 ФИО Иванов И.И.";
    return true;
}

class DebugTable : public zhosttest::Database
{
protected:
    void SetUp() override
    {
        zhosttest::Database::SetUp();
        // The final query aggregates the whole table, so rows from an earlier test would break its
        // expected string.
        db.ExecuteSQL("DELETE FROM dbo.sl_zdebug", odbc::TextDialect::Native);
        ZLibrary::Instance().m_substitute = &Substitute;
    }
    void TearDown() override
    {
        // Cleared here as well as in the test body, so that a test which ends early does not leave
        // its employee line to the next one.
        zmessages::SetEmployeeLineSource(nullptr);
        zhosttest::Database::TearDown();
    }
};

TEST_F(DebugTable, TakesTheLinesWithTheWorkstation)
{
    ZLibrary& library = ZLibrary::Instance();
    library.z_debug = 0x20;
    zmessages::SetEmployeeLineSource(&Employee);
    EXPECT_EQ(zInfo(false, 0, "строка %d", 1), 1);
    zTrace("dropped under 0x20");
    // With the source still set, the long write below could bring an employee row of its own, and
    // the query expects three rows.
    zmessages::SetEmployeeLineSource(nullptr);
    zDebugWrite(true, std::string(2500, 'x'));
    EXPECT_EQ(library.z_debug, 0x20) << "the flags come back after the insert";
    // The lengths show what was stored: 24 for the employee line, 8 for "строка 1", and 1999 for
    // the 2500 characters, which are cut.
    EXPECT_EQ(Value("SELECT string_agg(s_id || ':' || left(s, 30) || ':' || length(s), '|' "
                    "ORDER BY id) FROM dbo.sl_zdebug"),
              "test-station:Таб.№ 17 ФИО Иванов И.И.:24|test-station:строка 1:8|"
              "test-station:xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx:1999");
}

}
