// Declension of person names with the exclusions of the application's procedure, on the
// fixture's database, and the command form of a request.
#include <quorstores/CGrammarCaseRook_S.h>

#include <quordata/CDatabaseEx.h>

#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

// Declines names given as a command string or through Init and compares the whole result. Each
// part goes first to the database procedure, when that is asked for and exists, and to the
// built-in rules when no exclusion comes back. The procedure stays in the database after a test,
// so each test that depends on it installs or drops it first.
class GrammarCaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
    }
    // The application's procedure: the last name шевченко is its own dative, card 7 has
    // a first name of its own; every other part has no exclusion.
    void InstallProcedure()
    {
        // An empty string in a returned part means "no exclusion". The last name is compared in
        // lower case, so "ШЕВЧЕНКО" matches only because it is sent as "шевченко".
        m_db.ExecuteSQL(
            "CREATE OR REPLACE FUNCTION dbo.sp_fio_getall(INOUT _f varchar, INOUT _i varchar, "
            "INOUT _o varchar, _padej varchar, _sex integer, _auto_card integer) "
            "LANGUAGE plpgsql AS $$ BEGIN "
            "_f := CASE WHEN _f = 'шевченко' AND _padej = 'DAT' THEN _f ELSE '' END; "
            "_i := CASE WHEN _auto_card = 7 AND _padej = 'DAT' AND _sex = 0 THEN 'пьеру' "
            "ELSE '' END; "
            "_o := ''; END $$",
            odbc::TextDialect::Native);
    }

    CDatabaseEx m_db;
};

TEST_F(GrammarCaseTest, ReadsTheCommandForm)
{
    struct Case
    {
        const char* command;
        int code;
        const char* dative;
    };
    // The sex is one Cyrillic letter in either case, and "Ж Иванова" shows that the comma after it
    // is optional. A Latin "m", a sex without a name and two letters give code 1.
    const Case cases[] = {
        {"м, Иванов, Иван, Сергеевич", 0, "Иванову Ивану Сергеевичу"},
        {"Ж Иванова", 0, "Ивановой"},
        {"m, Иванов", 1, ""},
        {"м", 1, ""},
        {"мж, Иванов", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CGrammarCaseRook_S name;
        // The preset text shows that a failed call leaves the result untouched.
        std::string result = "kept";
        EXPECT_EQ(name.ExecuteXCommand(c.command, m_db, result, gcDative), c.code);
        EXPECT_EQ(result, c.code == 0 ? c.dative : "kept");
    }
    CGrammarCaseRook_S empty;
    std::string result = "kept";
    // A name without parts gives 2, distinct from the 1 of an unreadable command.
    EXPECT_EQ(empty.GetGrammarCase(m_db, result, gcDative, true), 2);
    EXPECT_EQ(result, "kept");
}

TEST_F(GrammarCaseTest, TakesAnExclusionWhereTheProcedureGivesOne)
{
    InstallProcedure();
    CGrammarCaseRook_S name;
    std::string result;
    ASSERT_EQ(name.ExecuteXCommand("м, ШЕВЧЕНКО, Иван, Сергеевич", m_db, result, gcDative), 0);
    EXPECT_EQ(result, "ШЕВЧЕНКО Ивану Сергеевичу");

    // Init takes the last name third, while the command form has it first. The procedure gives
    // "пьеру" only for _sex 0 and card 7, so this also checks that true is sent as 0; the answer
    // comes back capitalised.
    name.Init("Иван", "Сергеевич", "Иванов", true, 7);
    ASSERT_EQ(name.GetGrammarCase(m_db, result, gcDative, true), 0);
    EXPECT_EQ(result, "Иванову Пьеру Сергеевичу");
    // With false the exclusions are not used, and the same name follows the rules.
    ASSERT_EQ(name.GetGrammarCase(m_db, result, gcDative, false), 0);
    EXPECT_EQ(result, "Иванову Ивану Сергеевичу");
    // Another case sends another code: no exclusion.
    ASSERT_EQ(name.GetGrammarCase(m_db, result, gcGenitive, true), 0);
    EXPECT_EQ(result, "Иванова Ивана Сергеевича");
}

TEST_F(GrammarCaseTest, WithoutTheProcedureTheRulesAloneDecline)
{
    m_db.ExecuteSQL("DROP FUNCTION IF EXISTS dbo.sp_fio_getall", odbc::TextDialect::Native);
    CGrammarCaseRook_S name;
    std::string result;
    ASSERT_EQ(name.ExecuteXCommand("м, Шевченко, Иван", m_db, result, gcDative), 0);
    std::string rules;
    // The qualified call reaches the base class directly, giving the result of the rules without a
    // database. The flags name the two parts the command held.
    name.CGrammarCase_S::GetGrammarCase(rules, gcDative,
                                        CGrammarCase_S::LastName | CGrammarCase_S::FirstName);
    EXPECT_EQ(result, rules);

    CRecSetExclusions_S call;
    // A number without a case code gives an empty string, while 5 gives "PRE".
    call.SetGrammarCase(7);
    EXPECT_EQ(call.m_case, "");
    call.SetGrammarCase(5);
    EXPECT_EQ(call.m_case, "PRE");
}

}
