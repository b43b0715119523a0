// Scripts over recordsets on the repository clone: SELECT … INTO, STABLE and its named
// queries with their fields and commands, NEXT, SCAN over queries, STRUCTURE, row counts,
// identities, large results read through a cursor, recordsets that fail to open, and format
// widths beyond their bound.
#include "RecordingList.h"
#include "ScriptHost.h"

#include <interpreter/aSelect.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>

#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/ResourceBounds.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared fixture. GoogleTest builds a new object for each test, so variables, named queries and
// the global table kept by one host do not reach the next test. Most checks run a script through
// host and look at its effect from two sides: the script's variables through Text, and the stored
// rows through Item. For a script of several statements the expected result is that of the last
// one, as with "STABLE …; ALIAS …", which gives the code of ALIAS.
class ScriptRecords : public testing::Test
{
protected:
    // Runs after the member host has been constructed and before the test body, so the bodies can
    // rely on rows 1, 2 and 3 being there.
    void SetUp() override
    {
        // The tables have to be ready before the rows go in; the other order would leave the
        // insert without its table or its rows at the mercy of the preparation.
        ScriptHost::PrepareTables();
        // The ids 1 to 3 are the base for the sums in the tests. Copies are written at distant ids
        // (11, 102, 502), so an id tells which statement made a row.
        ScriptHost::Outside("INSERT INTO dbo.script_items VALUES (1, 'Один'), (2, 'Два'), "
                            "(3, 'Три')");
    }

    // Gives the name stored under an id, or "(no row)" when there is none, which lets a test show
    // that a statement did not run.
    static std::string Item(int id) { return ScriptHost::Item(id); }
    // Expects the script to fail with the given result and hands back the text that was shown, so
    // that a caller can look in it for the name of the missing object.
    std::string RunFailing(const char* script, int result)
    {
        return host.RunFailing(script, result);
    }

    ScriptHost host;
};

TEST_F(ScriptRecords, SelectIntoAssignsColumnsInOrder)
{
    // -203 is the result when a row was found and -109 when none was. Targets are written in lower
    // case here and read back as "A" and "B".
    EXPECT_EQ(host.Run("SELECT id, name INTO :a, :b FROM dbo.script_items WHERE id = 2"), -203);
    EXPECT_EQ(host.Text("A"), "2");
    EXPECT_EQ(host.Text("B"), "Два");
    // No row: the targets take the empty values.
    EXPECT_EQ(host.Run("SELECT id, name INTO :a, :b FROM dbo.script_items WHERE id = 99"), -109);
    // The empty value depends on the column: the integer id gives "0", the text name gives "". The
    // values 2 and "Два" of the statement before must not survive.
    EXPECT_EQ(host.Text("A"), "0");
    EXPECT_EQ(host.Text("B"), "");
    // The value of a variable in the condition, and a lower-case statement.
    EXPECT_EQ(host.Run("ALIAS k = 3; select name into :c from dbo.script_items where id = k"),
              -203);
    EXPECT_EQ(host.Text("C"), "Три");
}

// Two targets against one column: the statement fails with 8017, although row 1 exists.
TEST_F(ScriptRecords, MoreTargetsThanColumnsFail)
{
    RunFailing("SELECT name INTO :a, :b FROM dbo.script_items WHERE id = 1", 8017);
}

TEST_F(ScriptRecords, LongTextsNullDatesAndMemosComeWhole)
{
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.record_values (id integer PRIMARY KEY, "
                        "txt varchar(400), d timestamp, memo bytea); TRUNCATE dbo.record_values; "
                        "INSERT INTO dbo.record_values VALUES (1, repeat('ж', 300), NULL, "
                        "'\\x0300616263000000'::bytea)");
    // The timestamp is NULL in the row, and its target receives the word NULL as text, unlike the
    // empty values of a query without rows.
    EXPECT_EQ(host.Run("SELECT txt, d INTO :t, :d FROM dbo.record_values WHERE id = 1"), -203);
    // The letter is the single byte E6 in Windows-1251, so 300 characters read back as 300 bytes.
    // A value cut at a shorter buffer or left in UTF-8 would have another length.
    EXPECT_EQ(host.Text("T"), std::string(300, '\xE6'));
    EXPECT_EQ(host.Text("D"), "NULL");
    EXPECT_EQ(host.Run("STABLE @m SELECT id, memo FROM dbo.record_values"), -208);
    // The lookup gives a null pointer for an unknown name, hence the assertions before the pointer
    // is used.
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@m");
    ASSERT_NE(fields, nullptr);
    ASSERT_NE(fields->GetTable(), nullptr);
    // Columns are counted from 0: id is 0, memo is 1.
    EXPECT_EQ(fields->GetTable()->GetMemoColumn(), 1);
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText), "abc");
    // A second segment written, then both read back.
    fields->SetFldText(sFieldsManager::MemoSegment + 1, "defgh");
    // Writing segment 1 leaves segment 0 as it was, and asking for a segment behind the last one
    // gives an empty text instead of failing.
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText), "abc");
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText + 1), "defgh");
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText + 2), "");
}

TEST_F(ScriptRecords, StableOpensANamedQueryWhoseFieldsLaterStatementsRead)
{
    EXPECT_EQ(host.Run("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id"), -208);
    // The fields are replaced by values of the current row before the server sees the text: row 1
    // gives 1 + 10, so the copy is stored as 11.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (@q.id + 10, @q.name)"), 0);
    EXPECT_EQ(Item(11), "Один");
    // A move inside the statement, then the field of the new row.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (20, @q:[+]@q:name)"), 0);
    EXPECT_EQ(Item(20), "Два");
    // Through the block's end into the next block.
    EXPECT_EQ(host.Run("NEXT @q"), 0);
    // The position reached by NEXT in the previous Run is kept by the query: it stood on row 2
    // after the move inside the insert, and is now on row 3.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (21, @q.name)"), 0);
    EXPECT_EQ(Item(21), "Три");
    // The identity of the manager names the query too.
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@q");
    ASSERT_NE(fields, nullptr);
    // Identities start at FirstIdentity, and the number can stand after "@" in the place of a
    // name.
    EXPECT_GE(fields->Identity(), sFieldsManager::FirstIdentity);
    const std::string byIdentity = "INSERT INTO dbo.script_items VALUES (22, @"
                                   + std::to_string(fields->Identity()) + ":name)";
    EXPECT_EQ(host.Run(byIdentity), 0);
    EXPECT_EQ(Item(22), "Три");
    // Re-running the query puts it on its first row again.
    EXPECT_EQ(host.Run("STABLE @q"), -208);
    // The query stood on row 3 before it was run again. The copies stored meanwhile have ids above
    // 3, so with ORDER BY id the first row is still row 1.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (23, @q.name)"), 0);
    EXPECT_EQ(Item(23), "Один");
    // Another text: the same query with the new text's columns.
    EXPECT_EQ(host.Run("STABLE @q SELECT name, id FROM dbo.script_items WHERE id = 2"), -208);
    // The same object is kept when the text changes, so a pointer obtained earlier stays usable.
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@q"), fields);
    // The new text gives name first and id second, and the fields are still found by name: 2 + 22
    // is 24.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (@q.id + 22, @q.name)"), 0);
    EXPECT_EQ(Item(24), "Два");
}

TEST_F(ScriptRecords, TheGlobalTableServesEveryLaterStatement)
{
    // "@@" followed by a query opens the host's one global table; its fields are then written as
    // @@name without a query name.
    EXPECT_EQ(host.Run("@@ SELECT id, name FROM dbo.script_items WHERE id = 1"), -208);
    ASSERT_NE(host.GetGlobalTable(), nullptr);
    // @@id is 1, so the row changed is 1 + 2 = 3. Row 3 keeps this new name, which the STABLE @@g
    // query below depends on.
    EXPECT_EQ(host.Run("UPDATE dbo.script_items SET name = @@name WHERE id = @@id + 2"), 0);
    EXPECT_EQ(Item(3), "Один");
    // An open global table stays as it is: the new text is not even run.
    EXPECT_EQ(host.Run("@@ SELECT nothing FROM dbo.no_such_table"), 0);
    // @@name is still the value of row 1 from the first query, which shows that the second text
    // did not replace it.
    EXPECT_EQ(host.Run("UPDATE dbo.script_items SET name = @@name + '!' WHERE id = 2"), 0);
    EXPECT_EQ(Item(2), "Один!");
    // DESTROY lets it go; STABLE opens the next one.
    EXPECT_EQ(host.Run("DESTROY @@"), 0);
    EXPECT_EQ(host.GetGlobalTable(), nullptr);
    // Row 3 has been called "Один" since the update above, so the next statement makes "Один?" and
    // not "Три?".
    EXPECT_EQ(host.Run("STABLE @@g SELECT name FROM dbo.script_items WHERE id = 3"), -208);
    EXPECT_EQ(host.Run("UPDATE dbo.script_items SET name = @@name + '?' WHERE id = 1"), 0);
    EXPECT_EQ(Item(1), "Один?");
    // "*" takes the named queries with it.
    EXPECT_EQ(host.Run("STABLE @q SELECT id FROM dbo.script_items"), -208);
    // -107 is the result when named queries were freed. "DESTROY @@" alone gave 0 above.
    EXPECT_EQ(host.Run("DESTROY *"), -107);
    EXPECT_EQ(host.GetGlobalTable(), nullptr);
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@q"), nullptr);
}

TEST_F(ScriptRecords, DestroyFreesNamedQueriesByName)
{
    EXPECT_EQ(host.Run("STABLE @first SELECT id FROM dbo.script_items"), -208);
    EXPECT_EQ(host.Run("STABLE @second SELECT name FROM dbo.script_items"), -208);
    // The name is matched without regard to case, and the other query must stay.
    EXPECT_EQ(host.Run("DESTROY @FIRST"), -107);
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@first"), nullptr);
    EXPECT_NE(sRuntimeHost::findsFieldsManager("@second"), nullptr);
    // The last name decides the result.
    EXPECT_EQ(host.Run("DESTROY @second, @nothing"), 0);
    // The result 0 comes from the unknown @nothing; @second has been freed all the same.
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@second"), nullptr);
}

TEST_F(ScriptRecords, AGlobalTableThatFailsToOpenIsReportedOnce)
{
    // The text shown must contain the server's complaint with the name of the table, not merely
    // the number 8009.
    const std::string shown = RunFailing("@@ SELECT id FROM dbo.no_such_table", 8009);
    EXPECT_NE(shown.find("no_such_table"), std::string::npos) << shown;
    EXPECT_EQ(host.GetGlobalTable(), nullptr);
    // Without a global table "@@name" stays as written.
    EXPECT_EQ(host.Run("ALIAS t = '@@name'"), -221);
}

TEST_F(ScriptRecords, LetItemsWithAPlainEqualSignAreOneQuery)
{
    // B and K must exist beforehand: B for "+=", K as the operand of an expression sent to the
    // server.
    host.Run("ALIAS b = 5; ALIAS k = 21");
    // The list mixes forms of assignment: ":=" and "+=" beside a plain "=". K is replaced by 21 in
    // its expression, which gives 42, and B goes from 5 to 6.
    EXPECT_EQ(host.Run("LET {A := 1 + 2; X = k * 2; B += 1; Y = 'а' + 'б'}"), -200);
    EXPECT_EQ(host.Text("A"), "3");
    EXPECT_EQ(host.Text("B"), "6");
    EXPECT_EQ(host.Text("X"), "42");
    EXPECT_EQ(host.Text("Y"), "аб");
    // Both items in one query; a type given takes the columns' texts.
    EXPECT_EQ(host.Run("LET {R = 10 / 4.0; S = (SELECT name FROM dbo.script_items "
                       "WHERE id = 2)} AS STRING"),
              -200);
    // The division is done by PostgreSQL in numeric, whose text carries sixteen decimals here; a
    // division in the host's own floating point would give "2.5".
    EXPECT_EQ(host.Text("R"), "2.5000000000000000");
    EXPECT_EQ(host.Text("S"), "Два");
    // An item that gives two columns does not match its name.
    RunFailing("LET Q = 1, 2", 8041);
    // "(none)" is what Text gives for a variable that does not exist: the refused item did not
    // even create Q.
    EXPECT_EQ(host.Text("Q"), "(none)");
    // The server's refusal is shown once.
    const std::string shown = RunFailing("LET Z = no_such_column + 1", 8009);
    EXPECT_NE(shown.find("no_such_column"), std::string::npos) << shown;
}

TEST_F(ScriptRecords, AConditionReadsTheRecordOfItsDefaultQuery)
{
    // The query stands on the row (2, 'Два'). DEFAULT @q lets the conditions below write @id and
    // @name without a query name.
    ASSERT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 2"), -208);
    struct Case
    {
        const char* condition;
        const char* outcome;
    };
    // The cases cover "==" and "!==" on a number and a text, then comparisons that go to the
    // server with the field values in them.
    const Case Cases[] = {
        {"@id == 2 DEFAULT @q", "yes"},
        {"@id !== 2 DEFAULT @q", "no"},
        {"@name == 'Два' DEFAULT @q", "yes"},
        // Decided by the server.
        {"@id > 1 AND @name = 'Два' DEFAULT @q", "yes"},
        {"@id > 2 DEFAULT @q", "no"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.condition);
        const std::string script = std::string("IF ") + c.condition
                                   + " THEN {ALIAS r = yes} ELSE {ALIAS r = no}";
        // The branch taken is read from R; the result of the script itself is not compared.
        host.Run(script);
        EXPECT_EQ(host.Text("R"), c.outcome);
    }
    // An unknown query after DEFAULT makes the statement fail with 8027 instead of counting as a
    // condition that is false.
    RunFailing("IF @id == 2 DEFAULT @nothing THEN {ALIAS r = 'yes'}", 8027);
}

TEST_F(ScriptRecords, BreakAndReturnTakeTheirValuesFromAQuery)
{
    // A function's value: the columns of the first row, joined.
    EXPECT_EQ(host.Run("PROC f = { (k); BREAK SELECT name, id FROM dbo.script_items "
                       "WHERE id = k }; ALIAS r = @@f(2)"),
              -221);
    // The columns of the row are joined with one blank between them, in the order of the select
    // list: name, then id.
    EXPECT_EQ(host.Text("R"), "Два 2");
    // A row that begins with 0 shows the rest; another code is raised with it.
    {
        // The driver has to exist before the script runs, because the message box is modal and Run
        // returns only after it has been answered.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Три");
        });
        // The row's text is "0 Три". The leading 0 becomes the result, and what follows it becomes
        // the text of the box.
        EXPECT_EQ(host.Run("RETURN SELECT '0 ' + name FROM dbo.script_items WHERE id = 3"),
                  0);
        // Without this check a box that did not appear would pass unnoticed, as the comparison of
        // its text sits in the callback.
        EXPECT_TRUE(driver.AllHandled());
    }
    // The code and the text may also come as two columns: 8041 is the result, name the text raised
    // with it.
    RunFailing("RETURN SELECT 8041, name FROM dbo.script_items WHERE id = 1", 8041);
}

// Values with quotes, a statement end or the word NULL must travel from a field into a later
// statement as data and arrive unchanged.
TEST_F(ScriptRecords, ValuesReadFromTheDatabaseStayLiterals)
{
    const char* const hostile[] = {
        "x'); DROP TABLE dbo.script_items; --",
        "O'Brien",
        "''",
        "NULL",
    };
    int id = 40;
    for (const char* value : hostile) {
        SCOPED_TRACE(value);
        // The quotes are doubled for the setup statement only, so the table holds the exact value:
        // O'Brien is sent as O''Brien and stored with one quote.
        std::string escaped;
        for (const char* c = value; *c; ++c) {
            escaped += *c;
            if (*c == '\'')
                escaped += '\'';
        }
        ScriptHost::Outside("INSERT INTO dbo.script_items VALUES (" + std::to_string(id) + ", '"
                            + escaped + "')");
        // The value is read into @h and written back through @h.name at id + 100, so 40 is copied
        // to 140. Both statements are in one script, where the insert can use the query just
        // opened.
        const std::string script = "STABLE @h SELECT name FROM dbo.script_items WHERE id = "
                                   + std::to_string(id)
                                   + "; INSERT INTO dbo.script_items VALUES ("
                                   + std::to_string(id + 100) + ", @h.name)";
        EXPECT_EQ(host.Run(script), 0);
        // The copy must equal the original character for character. The text "NULL" in particular
        // must come back as four letters and not as a missing value.
        EXPECT_EQ(Item(id + 100), value);
        ++id;
    }
}

TEST_F(ScriptRecords, MarkedValuesGoAsBoundParameters)
{
    // The doubled quote is SQL notation; the stored name has a single one, as the comparison below
    // shows.
    ScriptHost::Outside("INSERT INTO dbo.script_items VALUES (9, 'x''); DROP TABLE y; --')");
    // Fields and variables with "[?]" are bound, numbered in their order; the text the
    // server gets carries "?" only.
    EXPECT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 9; "
                       "ALIAS n = 70; "
                       "INSERT INTO dbo.script_items VALUES (n[?], @q.name[?])"),
              0);
    EXPECT_EQ(Item(70), "x'); DROP TABLE y; --");
    // A variable in a condition can be marked as well: k is bound as 70 and finds the row written
    // by the statement before.
    EXPECT_EQ(host.Run("ALIAS k = 70; SELECT name INTO :got FROM dbo.script_items WHERE id = "
                       "k[?]"),
              -203);
    EXPECT_EQ(host.Text("GOT"), "x'); DROP TABLE y; --");
    // Inside SCAN the field without a query name belongs to the scanned record and can be bound
    // like a field of a named query.
    EXPECT_EQ(host.Run("SCAN SELECT id FROM dbo.script_items WHERE id = 70 EXECUTE { "
                       "UPDATE dbo.script_items SET name = 'bound' WHERE id = @id[?] }"),
              0);
    EXPECT_EQ(Item(70), "bound");
}

// A width of thousands of millions in a reference would make a text of gigabytes, and the
// lowest int has no positive counterpart: either is refused with one message, before
// anything is made, and the statement sends nothing.
TEST_F(ScriptRecords, AFormatWidthBeyondItsBoundIsRefusedOnceBeforeAnythingIsMade)
{
    host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 1");
    host.Run("ALIAS v = 'abc'");
    // The list puts the extreme number in the places where a reference accepts one: as the width,
    // after the point, and after the letter w, for a field and for a variable.
    const char* references[] = {"@q.name[2147483647]", "@q.name[-2147483648]",
                                "@q.name[10.2147483647]", "v[2147483647]", "v[-2147483648]",
                                "v[w2147483647]"};
    for (const char* reference : references) {
        SCOPED_TRACE(reference);
        const std::string script =
            std::string("INSERT INTO dbo.script_items VALUES (50, ") + reference + ")";
        // Created before the script runs, so that the growth it reports covers the handling of the
        // reference.
        testsupport::BoundedWork bounds(10);
        const std::string shown = RunFailing(script.c_str(), 8100);
        // The message names the largest width accepted, 32767.
        EXPECT_NE(shown.find("32767"), std::string::npos) << shown;
        EXPECT_LT(bounds.PeakGrowthMegabytes(), 100.0);
        EXPECT_EQ(Item(50), "(no row)");
    }
    // At the bound the reference is written.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (51, @q.name[-20])"), 0);
    // A negative width pads on the right: the four letters are followed by sixteen blanks, twenty
    // characters in all.
    EXPECT_EQ(Item(51), "Один                ");
}

// A number field's text is written into a statement as it stands only when it is a plain
// decimal number; NaN and the infinities go as literals, which the server reads back.
TEST_F(ScriptRecords, NumbersThatAreNoPlainNumberAreWrittenAsLiterals)
{
    // The table keeps its rows between runs, so it is emptied here; ids 10, 11, 20 and so on would
    // otherwise collide with the primary key.
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.float_rows (id integer PRIMARY KEY, "
                        "f float8, n numeric); TRUNCATE dbo.float_rows");
    int id = 0;
    for (const char* value : {"NaN", "Infinity", "-Infinity", "1.5", "-2.5e+300"}) {
        SCOPED_TRACE(value);
        // The increment comes before the multiplication, so the first value is stored as row 10
        // and copied to row 11, the second as 20 and 21. The next line relies on id having been
        // raised here.
        const std::string source = std::to_string(++id * 10);
        const std::string copy = std::to_string(id * 10 + 1);
        // False for "-2.5e+300" alone. That value goes into the float8 column only, and the
        // numeric column gets 7 in its row.
        const bool exact = std::string_view(value).find("e+") == std::string_view::npos;
        ScriptHost::Outside("INSERT INTO dbo.float_rows VALUES (" + source + ", '" + value
                            + "', " + (exact ? std::string("'") + value + "'" : "7") + ")");
        EXPECT_EQ(host.Run("STABLE @f SELECT id, f, n FROM dbo.float_rows WHERE id = " + source
                           + "; INSERT INTO dbo.float_rows VALUES (" + copy + ", @f.f, @f.n)"),
                  0);
        // The comparison is left to the server, which avoids differences in how a float is
        // printed. PostgreSQL treats NaN as equal to NaN, so the join finds that pair too.
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.float_rows a JOIN "
                                           "dbo.float_rows b ON a.f = b.f AND a.n = b.n "
                                           "WHERE a.id = " + source
                                           + " AND b.id = " + copy),
                  "1");
    }
}

TEST_F(ScriptRecords, StableOnAnEmptyOrForwardQuery)
{
    // A query without rows gives -109, the same result as SELECT … INTO when no row is found.
    EXPECT_EQ(host.Run("STABLE @e SELECT id FROM dbo.script_items WHERE id < 0"), -109);
    EXPECT_EQ(host.Run("STABLE #f SELECT id FROM dbo.script_items"), -207);
    EXPECT_EQ(host.Run("STABLE 1 #g SELECT id, name FROM dbo.script_items ORDER BY id"), -208);
    // The query was opened as "#g" but is looked up as "@g": the sign tells how it is opened and
    // is not kept as part of the name.
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@g");
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->GetFldBuffer(1), "Один");
    // A name that is none.
    RunFailing("STABLE q SELECT 1", 8026);
}

TEST_F(ScriptRecords, NextMovesEveryQueryOfTheList)
{
    // @a runs over 1, 2, 3 and @b over 2, 3. The unequal lengths let one NEXT succeed for the
    // first and run out for the second.
    EXPECT_EQ(host.Run("STABLE @a SELECT id FROM dbo.script_items ORDER BY id; "
                       "STABLE @b SELECT id FROM dbo.script_items WHERE id > 1 ORDER BY id"),
              -208);
    EXPECT_EQ(host.Run("NEXT @a, @b"), 0);
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@a")->GetFldBuffer(0), "2");
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@b")->GetFldBuffer(0), "3");
    // The result is the second's: @b is past its end.
    EXPECT_EQ(host.Run("NEXT @a, @b"), -109);
    // The failed NEXT had still moved @a to 3, so PREVIOUS brings it back to 2.
    EXPECT_EQ(host.Run("PREVIOUS @a"), 0);
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@a")->GetFldBuffer(0), "2");
    EXPECT_EQ(host.Run("LAST @a"), 0);
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@a")->GetFldBuffer(0), "3");
    // A name that belongs to no query is an error, unlike a query that has run out of rows.
    RunFailing("NEXT @nosuch", 8027);
    RunFailing("_UPDATE", 507);
}

TEST_F(ScriptRecords, ScanRunsItsBodyForEveryRow)
{
    // _JJ is the number of the pass, counted from 0, so the three rows go to 100, 101 and 102.
    EXPECT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items ORDER BY id; "
                       "SCAN @q EXECUTE { INSERT INTO dbo.script_items VALUES "
                       "(_JJ + 100, @q.name) }"),
              0);
    EXPECT_EQ(Item(100), "Один");
    EXPECT_EQ(Item(101), "Два");
    EXPECT_EQ(Item(102), "Три");
    // Over a query text, its fields by name, and the count of passes after it.
    EXPECT_EQ(host.Run("SCAN SELECT id, name FROM dbo.script_items WHERE id < 4 ORDER BY id "
                       "EXECUTE { INSERT INTO dbo.script_items VALUES (@id + 200, @name) }"),
              0);
    // The condition id < 4 keeps the rows 100 to 102 of the first scan out of this one, leaving
    // three passes.
    EXPECT_EQ(Item(201), "Один");
    EXPECT_EQ(Item(203), "Три");
    // After the loop _JJ holds the number of passes, one more than its value in the last pass.
    EXPECT_EQ(host.Text("_JJ"), "3");
    // A query without rows runs nothing.
    EXPECT_EQ(host.Run("SCAN SELECT id FROM dbo.script_items WHERE id < 0 EXECUTE { "
                       "INSERT INTO dbo.script_items VALUES (300, 'x') }"),
              -109);
    // With no rows the body is skipped and the scan gives -109.
    EXPECT_EQ(Item(300), "(no row)");
}

TEST_F(ScriptRecords, AnArgumentListWithIntoTakesAQuerysRow)
{
    // The row (2, 'Два') fills the parameters a and b in the order of the columns. The parameter
    // is also replaced inside quotes: 'b' becomes the value, and a + 500 gives 502.
    EXPECT_EQ(host.Run("PROC p = { (a, b); INSERT INTO dbo.script_items VALUES (a + 500, 'b') }; "
                       "EXECUTE p(INTO id, name FROM dbo.script_items WHERE id = 2)"),
              0);
    EXPECT_EQ(Item(502), "Два");
    // The parameters lived in the procedure's scope: A does not exist once it has returned.
    EXPECT_EQ(host.Text("A"), "(none)");
}

TEST_F(ScriptRecords, ALocalQueryBelongsToItsProcedure)
{
    // The local query can be used by the statements that follow it in the same body.
    EXPECT_EQ(host.Run("PROC p = { LOCAL STABLE @l SELECT name FROM dbo.script_items WHERE id = 1; "
                       "INSERT INTO dbo.script_items VALUES (510, @l.name) }; EXECUTE p"),
              0);
    EXPECT_EQ(Item(510), "Один");
    // The query went with the procedure's scope.
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@l"), nullptr);
}

TEST_F(ScriptRecords, ScanOverAListRunsItsCheckedRows)
{
    EXPECT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items ORDER BY id"), -208);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@q");
    ASSERT_NE(fields, nullptr);
    // The rows must be fetched before the loop below, which takes its records from the manager by
    // index.
    EXPECT_EQ(fields->GetTable()->FetchAll(true), 3);
    // Stands in for the list on the screen: it holds the records and check marks and records what
    // the scan tells it.
    RecordingList list;
    for (int i = 0; i < fields->GetRecordsCount(); ++i)
        list.rows.push_back(fields->GetRecord(i));
    list.checks = {true, false, true};
    // From here on the scan asks the list which rows are checked.
    fields->SetControl(&list);
    EXPECT_EQ(host.Run("SCAN @q EXECUTE { INSERT INTO dbo.script_items VALUES "
                       "(@q.id + 700, @q.name) }"),
              0);
    EXPECT_EQ(Item(701), "Один");
    // Row 2 is unchecked, so its copy 2 + 700 must be missing, while those of rows 1 and 3 are
    // there.
    EXPECT_EQ(Item(702), "(no row)");
    EXPECT_EQ(Item(703), "Три");
    // NOCHECK runs every row and tells the list which one runs.
    EXPECT_EQ(host.Run("SCAN @q NOCHECK EXECUTE { INSERT INTO dbo.script_items VALUES "
                       "(@q.id + 710, @q.name) }"),
              0);
    EXPECT_EQ(Item(712), "Два");
    // The list was told the indexes from 0 in row order, including that of the unchecked row.
    EXPECT_EQ(list.current, (std::vector<int>{0, 1, 2}));
    // Without check boxes the list is marked and every row runs.
    list.checks.clear();
    EXPECT_EQ(host.Run("SCAN @q EXECUTE { INSERT INTO dbo.script_items VALUES "
                       "(@q.id + 720, @q.name) }"),
              0);
    EXPECT_EQ(list.mark, -777);
    EXPECT_EQ(Item(722), "Два");
    // The list is a local object and dies before host, whose query would otherwise keep a pointer
    // to it.
    fields->FreeControl(&list);
}

TEST_F(ScriptRecords, AQueryBeforeExecuteDrivesItsFirstRow)
{
    // A query in front of EXECUTE acts as the default record of the block, so @id and @name need
    // no query name: 2 + 400 is 402.
    EXPECT_EQ(host.Run("SELECT id, name FROM dbo.script_items WHERE id = 2 EXECUTE { "
                       "INSERT INTO dbo.script_items VALUES (@id + 400, @name) }"),
              0);
    EXPECT_EQ(Item(402), "Два");
}

TEST_F(ScriptRecords, StructureStandsForTheColumnList)
{
    // STRUCTURE is replaced by the columns "id, name", which match the two values in number and
    // order.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items (STRUCTURE dbo.script_items) "
                       "VALUES (7, 'Семь')"),
              0);
    EXPECT_EQ(Item(7), "Семь");
    // With the minus sign the list comes without the last column. Only id is left, matching the
    // single target.
    EXPECT_EQ(host.Run("SELECT -STRUCTURE script_items INTO :only FROM dbo.script_items "
                       "WHERE id = 7"),
              -203);
    EXPECT_EQ(host.Text("ONLY"), "7");
}

TEST_F(ScriptRecords, TheStructureOfATableAsAColumnList)
{
    struct Case
    {
        const char* text;
        int result;
        const char* list;
    };
    // The second part of the text sets the form. 0 puts each column on a line of its own, 1
    // qualifies the names and uses no line breaks. With two columns, leaving out both the first
    // and the last leaves nothing, which is an error, while an empty table name gives 0 and an
    // empty list.
    const Case cases[] = {
        {"dbo.script_items, 0", 0, "id,\nname"},
        {"dbo.script_items, 1", 0, "dbo.script_items.id,dbo.script_items.name"},
        {"dbo.script_items, NoFirstField", 0, "name"},
        {"dbo.script_items, NoFirstField NoLastField", 8009, ""},
        {"dbo.script_items, WithTableName", 0, "dbo.script_items.id,\ndbo.script_items.name"},
        {", 1", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string list;
        EXPECT_EQ(host.main.doGetStructure(c.text, list), c.result);
        EXPECT_EQ(list, c.list);
    }
}

TEST_F(ScriptRecords, TheStructureOfATableAsItsCreationScript)
{
    // Both words lead to the same kind of result, so they share the checks.
    for (const char* text : {"script_items, STRUCTURE", "script_items, WithType"}) {
        SCOPED_TRACE(text);
        testsupport::ModalDriver driver;
        std::string script;
        EXPECT_EQ(host.main.doGetStructure(text, script), 0);
        // The script is written in T-SQL form with bracketed names, and the schema dbo is added
        // although the text did not name it.
        EXPECT_NE(script.find("CREATE TABLE [dbo].[script_items]"), std::string::npos) << script;
        EXPECT_NE(script.find("[name]"), std::string::npos) << script;
    }
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest&) {});
    // Filled beforehand to show that a failure clears the output instead of leaving an old script
    // in it.
    std::string script = "left over";
    EXPECT_EQ(host.main.doGetStructure("nothing, STRUCTURE", script), 8009);
    EXPECT_EQ(script, "");
}

TEST_F(ScriptRecords, HeadingsLeaveTheSelectList)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A bracketed name right after a column is a heading and is removed, with the blanks on both
    // sides left, hence the double ones. Brackets that are themselves the column, or follow a
    // point, stay, as do those in a literal after FROM and those in a statement that is no SELECT.
    const Case cases[] = {
        {"SELECT [id], name [Имя] FROM t", "SELECT [id], name  FROM t"},
        {"SELECT a [A], b [B] FROM t WHERE c = '[x]'", "SELECT a , b  FROM t WHERE c = '[x]'"},
        {"SELECT dbo.[t].[c] [Head] FROM t", "SELECT dbo.[t].[c]  FROM t"},
        {"UPDATE t SET a = [b]", "UPDATE t SET a = [b]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // The text is changed in place, so each case works on a copy.
        sSqlManager::del_subst_in_statement(text, false);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(ScriptRecords, RowsAreCountedByTheServerOrByFetching)
{
    // Two rows share a name: a distinct query has one row fewer than the table.
    ScriptHost::Outside("INSERT INTO dbo.script_items VALUES (4, 'Три')");
    // Pairs a query text with the number of rows expected for it.
    struct Case
    {
        const char* text;
        long rows;
    };
    // The table has four rows and three different names. DISTINCT is tried in lower case, before a
    // line break, before a tab and inside SQL{…}, since missing it in any form would give 4. UNION
    // ALL counts both halves, 4 + 4.
    for (const Case& c : {Case{"SELECT id FROM dbo.script_items", 4},
                          Case{"SELECT DISTINCT name FROM dbo.script_items", 3},
                          Case{"select distinct name from dbo.script_items", 3},
                          Case{"SELECT DISTINCT\nname FROM dbo.script_items", 3},
                          Case{"SELECT DISTINCT\tname FROM dbo.script_items", 3},
                          Case{"SQL{SELECT DISTINCT\n  name\nFROM dbo.script_items}", 3},
                          Case{"SELECT id FROM dbo.script_items UNION ALL SELECT id "
                               "FROM dbo.script_items",
                               8}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host.main.getCountRecords(c.text, nullptr, false), c.rows);
    }
}

TEST_F(ScriptRecords, TheIdentityIsThisConnectionsOwnInsert)
{
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.record_ids (id integer GENERATED BY "
                        "DEFAULT AS IDENTITY PRIMARY KEY, name varchar(20))");
    // Must go through host, because the identity asked for below belongs to this connection.
    EXPECT_EQ(host.Run("INSERT INTO dbo.record_ids (name) VALUES ('mine')"), 0);
    // Another session inserts after it.
    host.repository.ExecuteSQL("INSERT INTO dbo.record_ids (name) VALUES ('other')");
    // The expected id is looked up by name, so the test does not depend on where the identity
    // sequence stands.
    const std::string mine =
        ScriptHost::OutsideValue("SELECT id FROM dbo.record_ids WHERE name = 'mine'");
    std::string identity;
    // Taking the highest id of the table would give the row of the other session, which was
    // inserted later.
    EXPECT_EQ(host.main.GetAutoInc(identity, nullptr, "dbo.record_ids", nullptr), 0);
    EXPECT_EQ(identity, mine);
}

TEST_F(ScriptRecords, AliasTakesFieldsAndALeadingQuery)
{
    // The assignment changes the field in the query's current record, and the next ALIAS already
    // reads the new value.
    EXPECT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items ORDER BY id; "
                       "ALIAS @q.name = Новое; ALIAS copied == @q.name"),
              -221);
    EXPECT_EQ(host.Text("COPIED"), "Новое");
    // DEFAULT names the fields; a name that is none of them fails.
    EXPECT_EQ(host.Run("ALIAS DEFAULT @q { name = Снова }"), -201);
    // DEFAULT made "name" mean the field of @q, column 1, and no variable.
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@q")->GetFldBuffer(1), "Снова");
    RunFailing("ALIAS DEFAULT @q { nosuch = 1 }", 8003);
    // A query first: its row gives the values.
    EXPECT_EQ(host.Run("ALIAS { SELECT id, name FROM dbo.script_items WHERE id = 3; "
                       "third = @name; number = @id }"),
              -221);
    // A text field's value is written as a literal.
    EXPECT_EQ(host.Text("THIRD"), "'Три'");
    // A number is taken without quotes, unlike the text before it.
    EXPECT_EQ(host.Text("NUMBER"), "3");
}

TEST_F(ScriptRecords, AliasAfterAnInsertReadsTheNewRow)
{
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.record_rows (id integer GENERATED BY "
                        "DEFAULT AS IDENTITY PRIMARY KEY, name varchar(20)); "
                        "TRUNCATE dbo.record_rows RESTART IDENTITY");
    // Another session's rows: one with an identity of its own above every other.
    host.repository.ExecuteSQL("INSERT INTO dbo.record_rows (id, name) VALUES (1000, 'other')");
    // This row takes its id from the sequence, so the new rows do not start at the sequence's
    // first value.
    host.repository.ExecuteSQL("INSERT INTO dbo.record_rows (name) VALUES ('other too')");
    // The table as T-SQL names it, plain or bracketed.
    int number = 0;
    // The same table in different spellings, with and without schema and in another letter case;
    // the new row must be found again for each of them.
    for (const char* table : {"dbo.record_rows", "[dbo].[record_rows]", "[dbo].[Record_Rows]",
                              "[record_rows]"}) {
        SCOPED_TRACE(table);
        const std::string mine = "mine " + std::to_string(++number);
        // ALIAS gives -221 when it creates variables and -201 when it assigns existing ones, so
        // the first pass differs from the rest.
        EXPECT_EQ(host.Run(std::string("ALIAS { INSERT INTO ") + table + " ([name]) VALUES ('"
                           + mine + "'); newid = @id; newname = @name }"),
                  number == 1 ? -221 : -201)
            << "the variables made, then assigned";
        // The id must be that of the row just inserted. Reading the row with the highest id would
        // give 1000 and the name 'other'.
        EXPECT_EQ(host.Text("NEWID"), ScriptHost::OutsideValue(
                                          "SELECT id FROM dbo.record_rows WHERE name = '" + mine
                                          + "'"));
        EXPECT_EQ(host.Text("NEWNAME"), "'" + mine + "'");
    }
}

TEST_F(ScriptRecords, ARecordsetThatChangesRowsReadsItsTableAgain)
{
    // An update: the rows of its condition, as they are now.
    EXPECT_EQ(host.Run("STABLE @u UPDATE dbo.script_items SET name = 'changed' WHERE id = 2; "
                       "ALIAS changedid = @u.id; ALIAS changedname = @u.name"),
              -221);
    // The UPDATE returns no rows of its own; the fields come from the SELECT sent after it with
    // the same condition.
    EXPECT_EQ(host.Text("CHANGEDID"), "2");
    EXPECT_EQ(host.Text("CHANGEDNAME"), "'changed'");
    // A delete: every row left in its table.
    EXPECT_EQ(host.Run("STABLE @left DELETE FROM dbo.script_items WHERE id = 1; "
                       "ALIAS left = @left:[x]"),
              -221);
    // :[x] gives the number of rows, which after the delete must agree with the count seen from
    // outside.
    EXPECT_EQ(host.Text("LEFT"),
              ScriptHost::OutsideValue("SELECT count(*) FROM dbo.script_items"));
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.script_items WHERE id = 1"), "0");
    // An update over another table has no one condition to read by: nothing is read.
    sTable table(&host.main);
    // Opened directly and not through a script, so that the last statement sent can be examined
    // afterwards.
    EXPECT_EQ(table.Open(CRecordset::snapshot,
                         "UPDATE dbo.script_items SET name = o.name FROM "
                         "(SELECT 'other' AS name) o WHERE script_items.id = 2",
                         0, false),
              1);
    // rfind with position 0 is a test for the beginning. The text still being the UPDATE shows
    // that no SELECT followed it.
    EXPECT_EQ(table.GetCompiledSQL().rfind("UPDATE", 0), 0u) << table.GetCompiledSQL();
    EXPECT_EQ(ScriptHost::Item(2), "other");
}

TEST_F(ScriptRecords, AChangeReadsItsTableAgainByItsOwnNameAndLandsOnceWhateverTheReRead)
{
    // The blank in the name forces it to be quoted, so a re-read that lost the brackets or quotes
    // would fail.
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.\"change rows\" (id integer, n integer)");
    struct Case
    {
        const char* what;
        const char* statement;
        const char* reread; // the value of n read again, or nullptr when nothing is read
        const char* after;  // n of row 1 from outside
        const char* sent;   // how the recordset's last statement begins
    };
    // For the updates n goes from 1 to 2 exactly once; 3 would mean that the change had been sent
    // again. After the delete the first row left is (2, 10), hence 10.
    const Case cases[] = {
        {"bracketed name", "UPDATE [dbo].[change rows] SET n = n + 1 WHERE id = 1", "2", "2", "SELECT"},
        {"quoted name", "UPDATE dbo.\"change rows\" SET n = n + 1 WHERE id = 1", "2", "2", "SELECT"},
        {"ONLY", "UPDATE ONLY dbo.\"change rows\" SET n = n + 1 WHERE id = 1", "2", "2", "SELECT"},
        {"delete of a bracketed name", "DELETE FROM [dbo].[change rows] WHERE id = 1", "10",
         "(no row)", "SELECT"},
        // The condition's value was bound to the change: nothing to read again by.
        {"bound value", "UPDATE dbo.\"change rows\" SET n = n + 1 WHERE id = k[?]", nullptr,
         "2", "UPDATE"},
        // The alias of the change means nothing to the re-read: it fails, the change stays.
        {"re-read that fails", "UPDATE dbo.\"change rows\" AS x SET n = n + 1 WHERE x.id = 1",
         nullptr, "2", "SELECT"},
    };
    ScriptHost::m_flags |= 0x40;
    // The case with the bound value needs K; -221 shows that it was created.
    EXPECT_EQ(host.Run("ALIAS k = 1"), -221);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same two rows, since the cases change or delete row 1.
        ScriptHost::Outside("TRUNCATE dbo.\"change rows\"; INSERT INTO dbo.\"change rows\" "
                            "VALUES (1, 1), (2, 10)");
        sTable table(&host.main);
        // Open gives 1 even where the re-read is left out or fails: its result tells about the
        // change.
        EXPECT_EQ(table.Open(CRecordset::snapshot, c.statement, 0, false), 1);
        // max over no rows is NULL, which coalesce turns into the text "(no row)", so the query
        // returns one row in either case.
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT coalesce(max(n)::text, '(no row)') FROM "
                                           "dbo.\"change rows\" WHERE id = 1"),
                  c.after);
        // SELECT here means that a re-read was sent, whether or not it succeeded; UPDATE means
        // that none was tried.
        EXPECT_EQ(table.GetCompiledSQL().rfind(c.sent, 0), 0u) << table.GetCompiledSQL();
        if (c.reread) {
            table.MoveFirstEx();
            sFieldsManager* fields = table.GetFields();
            ASSERT_NE(fields, nullptr);
            // The column is looked up by name, so the check does not rest on the order of columns
            // in the re-read.
            EXPECT_EQ(fields->GetFldBuffer(fields->GetFieldNo("n")), c.reread);
        }
    }
    // The change succeeded, so the failed re-read does not show in the result; it leaves a line in
    // the trace saying that the rows were not read again.
    EXPECT_TRUE(host.Traced("не перечитаны"));
}

TEST_F(ScriptRecords, CountsComeFromForcountOrTheServer)
{
    // The table has three rows, so 42 can only have come from the query after FORCOUNT.
    EXPECT_EQ(host.Run("STABLE @c SELECT id FROM dbo.script_items FORCOUNT SELECT 42; "
                       "ALIAS given = @c:[x]"),
              -221);
    EXPECT_EQ(host.Text("GIVEN"), "42");
    // Rows 2 and 3 satisfy the condition, and the upper bound 9 keeps later copies out. :[c] gives
    // the number of columns, also 2.
    EXPECT_EQ(host.Run("STABLE @d SELECT id, name FROM dbo.script_items WHERE id BETWEEN 2 AND 9; "
                       "ALIAS counted = @d:[x]; ALIAS fields = @d:[c]"),
              -221);
    EXPECT_EQ(host.Text("COUNTED"), "2");
    EXPECT_EQ(host.Text("FIELDS"), "2");
    // Inside a scan the record's own commands.
    EXPECT_EQ(host.Run("SCAN @d EXECUTE { INSERT INTO dbo.script_items VALUES "
                       "(600 + @[x] + _JJ, 'x') }"),
              0);
    // @[x] is the row count 2 and _JJ runs over 0 and 1: 600 + 2 + 0 and 600 + 2 + 1.
    EXPECT_EQ(Item(602), "x");
    EXPECT_EQ(Item(603), "x");
}

TEST_F(ScriptRecords, ALargeQueryIsReadInCursorWindows)
{
    EXPECT_EQ(host.Run("STABLE 140 @big SELECT g AS n FROM generate_series(1, 50000) g"), -208);
    // pg_cursors lists the cursors of the asking session only, so the count has to go through
    // host.main and not through an outside connection.
    const auto open = [this] {
        return host.main.getCountRecords("SELECT name FROM pg_cursors WHERE name LIKE "
                                         "'quor_cursor_%'",
                                         nullptr, false);
    };
    // The query is open with one cursor behind it.
    EXPECT_EQ(open(), 1);
    // Another statement on the connection while the cursor is open.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (500, 'между')"), 0);
    // The insert must go through without disturbing the cursor; the count of rows below shows that
    // reading continues after it.
    EXPECT_EQ(Item(500), "между");
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@big");
    ASSERT_NE(fields, nullptr);
    sTable* table = fields->GetTable();
    long rows = 0;
    // ++ moves the table to the next row, and IsOnRow turns false behind the last one. Starting on
    // the first row, the loop counts it before moving.
    while (table->IsOnRow()) {
        ++rows;
        ++*table;
    }
    // A row lost or read twice at the border between two windows would change this number.
    EXPECT_EQ(rows, 50000);
    // Closing the queries must close the cursor on the server too, which the next count confirms.
    host.Queries().shutDown();
    EXPECT_EQ(open(), 0);
}

TEST_F(ScriptRecords, AFailedOpenIsReportedOnceAndTheScriptGives8009)
{
    const std::string shown =
        RunFailing("SELECT id INTO :a FROM dbo.no_such_table; LET after := 1", 8009);
    EXPECT_NE(shown.find("no_such_table"), std::string::npos) << shown;
    // The failure ends the script: the LET after it is not run, so its variable does not exist.
    EXPECT_EQ(host.Text("AFTER"), "(none)");
}

TEST_F(ScriptRecords, ColumnNamesOfAQueryAreDescribedWithoutRunningIt)
{
    // The function leaves row 900 behind when it is executed, which makes visible whether the
    // query was run or only described.
    ScriptHost::Outside("CREATE OR REPLACE FUNCTION dbo.record_probe() RETURNS integer "
                        "LANGUAGE sql AS $$ INSERT INTO dbo.script_items VALUES (900, 'ran') "
                        "RETURNING 1 $$");
    // GetSelectColumnNames has no connection among its arguments, so the one to use is set
    // beforehand.
    host.SetExecutingConnect(&host.main);
    std::vector<std::string> names;
    EXPECT_TRUE(sUtil::GetSelectColumnNames(
        "UPDATE dbo.script_items SET name = 'x' WHERE id = 0; "
        "SELECT id, name, dbo.record_probe() AS probe FROM script_items ORDER BY id",
        names));
    // The names carry the table in front without its schema, and the computed column gets the same
    // prefix as the real ones.
    const std::vector<std::string> expected = {"script_items.id", "script_items.name",
                                               "script_items.probe"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Item(900), "(no row)");
    // A text whose query is no SELECT: an empty box, and nothing.
    names.clear();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // A lone UPDATE has no columns to describe: the function gives false and the list stays empty.
    EXPECT_FALSE(sUtil::GetSelectColumnNames("UPDATE dbo.script_items SET name = 'x'", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(ScriptRecords, TheDesignersPreparationRunsBeforeTheColumnsAreDescribed)
{
    host.SetExecutingConnect(&host.main);
    std::vector<std::string> names;
    // The table queried is created by the statement inside the Designer comment. Were that
    // statement skipped, there would be nothing to describe.
    EXPECT_TRUE(sUtil::GetSelectColumnNames(
        "/*{Designer CREATE TABLE dbo.designer_probe (code int, title varchar(20))}*/ "
        "SELECT code, title FROM designer_probe",
        names));
    const std::vector<std::string> expected = {"designer_probe.code", "designer_probe.title"};
    EXPECT_EQ(names, expected);
    // A preparation that fails is reported and gives no names.
    names.clear();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(sUtil::GetSelectColumnNames(
        "/*{Designer INSERT INTO dbo.no_such_table VALUES (1)}*/ SELECT id FROM script_items",
        names));
    // script_items exists, so the names could have been described; the failed preparation alone
    // prevents it.
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(driver.AllHandled());
}

TEST_F(ScriptRecords, DoSqlRunsTheLeadingStatementsAndGivesTheQuery)
{
    // Supplies the record from which @id and @name in the text below take their values.
    ASSERT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 2"), -208);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@q");
    ASSERT_NE(fields, nullptr);
    // The last part is the query and the parts before it are leading statements. TAB is no SQL but
    // gives a value of its own, and the query stands in braces with a semicolon after them.
    const char* const text =
        "INSERT INTO dbo.script_items VALUES (@id + 10, @name); "
        "TAB {list /* of items */}; "
        "INSERT INTO dbo.script_items VALUES (13, 'б'); "
        "{SELECT id FROM dbo.script_items ORDER BY id};";
    std::string query;
    std::string tab;
    // Only the query: nothing runs.
    ASSERT_TRUE(sUtil::DoSql(text, query, &tab, nullptr, fields, true, &host.main));
    // Row 12 would come from the first leading statement, 2 + 10.
    EXPECT_EQ(Item(12), "(no row)");
    ASSERT_TRUE(sUtil::DoSql(text, query, &tab, nullptr, fields, false, &host.main));
    // The query comes back without its braces and without the closing semicolon.
    EXPECT_EQ(query, "SELECT id FROM dbo.script_items ORDER BY id");
    // The comment and the blanks around the word are gone from the value of TAB.
    EXPECT_EQ(tab, "list");
    EXPECT_EQ(Item(12), "Два");
    EXPECT_EQ(Item(13), "б");
    // The global form opens the global table and gives its query.
    sTable* global = nullptr;
    ASSERT_TRUE(sUtil::DoSql("@@ SELECT name FROM dbo.script_items WHERE id = 1", query,
                             nullptr, &global, nullptr, false, &host.main));
    // The caller receives a pointer to the host's own global table and not a separate one.
    EXPECT_EQ(global, host.GetGlobalTable());
    // The leading "@@" is removed from the text given back.
    EXPECT_EQ(query, "SELECT name FROM dbo.script_items WHERE id = 1");
    // A leading statement that fails is reported and gives no query.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(sUtil::DoSql("DELETE FROM dbo.no_such_table; SELECT 1", query, nullptr,
                              nullptr, nullptr, false, &host.main));
    EXPECT_TRUE(driver.AllHandled());
}

// Uses no fixture, because the function works on the text alone and needs neither host nor tables.
TEST(ScriptQueries, NamesAndIdentities)
{
    struct Case
    {
        const char* text;
        const char* name;
    };
    // Blanks, "!" and "$" before the sign are passed over, "#" becomes "@", and the name ends at a
    // point, a blank or a colon. A text without either sign gives an empty name.
    const Case cases[] = {
        {" !$@Q.f", "@Q"}, {"#Q", "@Q"}, {"Q", ""}, {"@A B", "@A"}, {"@q:field", "@q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(aSelect::makeNameSql(c.text), c.name);
    }
}

}
