// The calls the windows make on a script recordset, on queries that scripts opened and
// read: running a query again with or without its position, a new order, a closed cursor
// opened again, values of fields typed and copied between queries, bytes written into part
// of a field, rows into records and the lists that show them, output parameters, and the
// width every column is read with.
#include "RecordingList.h"
#include "ScriptHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/sDelBindParam.h>
#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CODBCFieldInfo.h>
#include <testing/ModalDriver.h>
#include <testing/ResourceBounds.h>
#include <time/COleDateTime.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens queries by script statements, takes the recordset behind a query's name and calls it
// directly, as a window would. Results are checked on two sides: in the recordset, its manager and
// the list that shows it, and through a later script statement that reads the same field. For the
// second side a field reference is written into dbo.seen_values and read back outside the script.
// Changes made outside the script in dbo.script_items tell a row read again from one that was
// kept. A derived fixture adds a table with typed columns, while the server text test needs
// neither host nor tables.
class RecordsetCalls : public testing::Test
{
protected:
    // The ids 1 to 5 and their names are what the tests count rows by. The table for seen values
    // is emptied as well as created, so a value left by a test that stopped early cannot turn up
    // in the next one.
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        ScriptHost::Outside("INSERT INTO dbo.script_items VALUES (1, 'Один'), (2, 'Два'), "
                            "(3, 'Три'), (4, 'Четыре'), (5, 'Пять')");
        ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.seen_values (value varchar(100)); "
                            "TRUNCATE dbo.seen_values");
    }

    // Opens the named query by a script; its recordset.
    sTable& Open(const std::string& script, const char* name)
    {
        const int result = host.Run(script);
        // A plain EXPECT, since a fatal assertion needs a function that returns void. After
        // another result the look-up below still decides whether there is a recordset to return.
        EXPECT_TRUE(result == -208 || result == -109) << script << ": " << result;
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager(name);
        // The caller gets a reference, so there is nothing to return when the name has no manager
        // or the manager no recordset. The exception ends the test as failed.
        if (!fields || !fields->GetTable())
            throw std::runtime_error(std::string("no query ") + name);
        return *fields->GetTable();
    }

    // A script's value of a field reference, as a later statement writes it.
    std::string Seen(const std::string& reference)
    {
        // The reference goes into the statement as it stands, so it may also be an expression such
        // as @v.n + 1. The script puts the value in its place before the insert is run.
        EXPECT_EQ(host.Run("INSERT INTO dbo.seen_values VALUES (" + reference + ")"), 0)
            << reference;
        // The table holds at most the one row just written, so max simply picks it. A NULL comes
        // back as the text (none).
        const std::string value =
            ScriptHost::OutsideValue("SELECT coalesce(max(value), '(none)') FROM dbo.seen_values");
        // Without this an earlier greater text would hide a later smaller one from max.
        ScriptHost::Outside("TRUNCATE dbo.seen_values");
        return value;
    }

    // The test framework builds a new fixture for each test, so each test starts with a host of
    // its own.
    ScriptHost host;
};

TEST_F(RecordsetCalls, ReQuestKeepsThePositionOrStartsAtTheFirstRow)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    sFieldsManager* fields = table.GetFields();
    // Two steps from row 1 lead to row 3, which lies in the second block of two. A query that went
    // back to its first row would therefore be noticed.
    ASSERT_EQ(host.Run("NEXT @q"), 0);
    ASSERT_EQ(host.Run("NEXT @q"), 0);
    ASSERT_EQ(Seen("@q.name"), "Три");
    // Written outside the script, so the new name can show up only when the row is read from the
    // server again.
    ScriptHost::Outside("UPDATE dbo.script_items SET name = 'Первый' WHERE id = 1");

    // Kept: nothing is read, the script reads the row it was on.
    EXPECT_EQ(table.ReQuest(true, false), 1);
    EXPECT_EQ(table.GetFields(), fields);
    EXPECT_TRUE(table.valid());
    EXPECT_EQ(Seen("@q.name"), "Три");
    // Not kept: the first row, as it is now.
    EXPECT_EQ(table.ReQuest(false, false), 1);
    EXPECT_EQ(Seen("@q.name"), "Первый");
    EXPECT_EQ(host.Run("NEXT @q"), 0);
    EXPECT_EQ(Seen("@q.name"), "Два");

    // A current record of the manager stays with the position kept, and becomes the first
    // row, alone, without it.
    sOneRecord* current = fields->GetNewRecord();
    // The new record is the manager's current one, so this text goes into it and hides the
    // recordset's row from scripts.
    fields->SetFldText(1, "свой");
    EXPECT_EQ(table.ReQuest(true, false), 1);
    EXPECT_EQ(fields->GetCurRecord(), current);
    EXPECT_EQ(Seen("@q.name"), "свой");
    EXPECT_EQ(table.ReQuest(false, false), 1);
    // The record made above is replaced by the first row rather than joined by it.
    EXPECT_EQ(fields->GetRecordsCount(), 1);
    EXPECT_EQ(Seen("@q.name"), "Первый");

    // A one-row query without a block keeps no values: they are NULL until it moves.
    sTable& single = Open("SET OPENTYPE = 0, 1, 3; STABLE @s SELECT id, name FROM "
                          "dbo.script_items WHERE id = 2",
                          "@s");
    ASSERT_EQ(Seen("@s.name"), "Два");
    // The result is 1 although no value is left in the record. The call tells that the query ran,
    // not that a row was read, so a caller has to move before it uses the fields.
    EXPECT_EQ(single.ReQuest(true, false), 1);
    EXPECT_TRUE(single.GetInnersOneRecord().IsNull(1));
    single.MoveFirstEx();
    EXPECT_EQ(Seen("@s.name"), "Два");
}

TEST_F(RecordsetCalls, ReQuestWithAnotherTextKeepsTheManagerAndTheQueryName)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    sFieldsManager* fields = table.GetFields();
    RecordingList list;
    fields->SetControl(&list);
    // The text is passed without a query name; the recordset puts the name in front itself. With
    // id > 3 the first row is number 4.
    EXPECT_EQ(table.ReQuest("SELECT id, name FROM dbo.script_items WHERE id > 3 ORDER BY id",
                            false, false),
              1);
    EXPECT_EQ(table.GetFields(), fields);
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@q"), fields);
    // The query's name stands before the text, as scripts open it.
    EXPECT_EQ(table.GetSourceSql().rfind(table.GetCursorName() + " SELECT", 0), 0u)
        << table.GetSourceSql();
    EXPECT_EQ(Seen("@q.name"), "Четыре");
    // The same columns keep the fields; other columns make them anew, and the list shows them.
    EXPECT_TRUE(list.events.empty());
    // One column instead of two, so the fields no longer fit and are made again.
    EXPECT_EQ(table.ReQuest("SELECT name FROM dbo.script_items WHERE id = 5", false, false), 1);
    EXPECT_EQ(fields->GetSize(), 1);
    ASSERT_FALSE(list.events.empty());
    // The list notes the number of fields at the moment it is told, so it was told after the new
    // single field was in place.
    EXPECT_EQ(list.events.back(), "fields 1");
    EXPECT_EQ(Seen("@q.name"), "Пять");
    // The list is a local variable and is gone before the fixture's host, so it is taken off the
    // manager first.
    fields->FreeControl(&list);
}

TEST_F(RecordsetCalls, ReQuestBuildsFieldsAnewWhenTheVariablesOfTheSelectListChange)
{
    // The master has to be open before the detail, whose text refers to its current row.
    Open("STABLE 2 @m SELECT id FROM dbo.script_items ORDER BY id", "@m");
    sTable& detail = Open("STABLE 2 @d SELECT id, @m.id * 10 AS label FROM dbo.script_items "
                          "WHERE id = 1",
                          "@d");
    RecordingList list;
    detail.GetFields()->SetControl(&list);
    // The master stands on id 1, so the column is 1 * 10.
    ASSERT_EQ(Seen("@d.label"), "10");
    // The same values: the same fields.
    EXPECT_EQ(detail.ReQuest(false, false), 1);
    EXPECT_TRUE(list.events.empty());
    EXPECT_EQ(Seen("@d.label"), "10");
    ASSERT_EQ(host.Run("NEXT @m"), 0);
    // The master is now on id 2 and the column reads 2 * 10. The number of columns is still two:
    // it is the changed value in the select list that has the fields made again, not a changed
    // count.
    EXPECT_EQ(detail.ReQuest(false, false), 1);
    ASSERT_FALSE(list.events.empty());
    EXPECT_EQ(list.events.back(), "fields 2");
    EXPECT_EQ(Seen("@d.label"), "20");
    // The state keeps the mark that variables stand in the select list, as opposed to variables in
    // the WHERE part alone.
    EXPECT_TRUE(detail.GetState() & sTable::VariablesInList);
    // Told to forget, a query built anew closes the look-up window bound to it.
    EXPECT_EQ(detail.ReQuest(false, true), 1);
    // The second argument is true here too, but the master has not moved since the last run. The
    // fields stay and no look-up window is closed.
    EXPECT_TRUE(host.lookUpsClosed.empty());
    ASSERT_EQ(host.Run("NEXT @m"), 0);
    EXPECT_EQ(detail.ReQuest(false, true), 1);
    EXPECT_EQ(Seen("@d.label"), "30");
    // Comparing the whole vector checks both that one closing was asked for and that it was for
    // this recordset.
    EXPECT_EQ(host.lookUpsClosed, std::vector<const sTable*>{&detail});
    detail.GetFields()->FreeControl(&list);
}

TEST_F(RecordsetCalls, AFailedReQuestIsReportedOnceAndTheQueryRunsAgainLater)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    sFieldsManager* fields = table.GetFields();
    // Stands for what a window shows at the time of the failure; it must outlive the failed run.
    fields->GetNewRecord();
    fields->SetFldText(1, "свой");
    int boxes = 0;
    std::string shown;
    {
        // The driver answers the box, which would otherwise wait for a user. The braces end its
        // life right after the one call that is expected to fail.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            ++boxes;
            shown += box.text;
        });
        EXPECT_EQ(table.ReQuest("SELECT id FROM dbo.no_such_table", false, false), 0);
    }
    // Exactly one box: neither a silent failure nor a second report of the same error.
    EXPECT_EQ(boxes, 1);
    EXPECT_NE(shown.find("no_such_table"), std::string::npos) << shown;
    // The recordset is closed after the failure, while its manager and the record in it stay
    // usable for scripts.
    EXPECT_FALSE(table.valid());
    // The manager keeps what the windows show.
    EXPECT_EQ(table.GetFields(), fields);
    EXPECT_EQ(fields->GetRecordsCount(), 1);
    EXPECT_EQ(Seen("@q.name"), "свой");
    // Not open, it runs the text it was opened with.
    EXPECT_EQ(table.ReQuest(false, false), 1);
    EXPECT_TRUE(table.valid());
    EXPECT_EQ(Seen("@q.name"), "Один");
}

TEST_F(RecordsetCalls, AnInertQueryOnlyNotesTheEnd)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    ASSERT_EQ(host.Run("NEXT @q"), 0);
    table.SetInert(true);
    // The table does not exist, so the result 1 is possible only if the text was not sent.
    EXPECT_EQ(table.ReQuest("SELECT id FROM dbo.no_such_table", false, false), 1);
    EXPECT_TRUE(table.GetState() & sTable::LastSeen);
    // The script is still on row 2, where NEXT had left it.
    EXPECT_EQ(Seen("@q.name"), "Два");
    // With the mark taken off, the next call runs the query that was opened first and starts at
    // its first row. The text passed while inert has left no trace.
    table.SetInert(false);
    EXPECT_EQ(table.ReQuest(false, false), 1);
    EXPECT_EQ(Seen("@q.name"), "Один");
}

TEST_F(RecordsetCalls, ReCompileSaftyRunsOnlyWhatChanged)
{
    Open("STABLE 2 @m SELECT id FROM dbo.script_items ORDER BY id", "@m");
    sFieldsManager* master = sRuntimeHost::findsFieldsManager("@m");
    // A detail query of the master's current row, as a form's sub-list is.
    sTable detail(&host.main, master);
    ASSERT_EQ(detail.Open(CRecordset::dynamic,
                          "SELECT id, name FROM dbo.script_items WHERE id = @m.id",
                          CRecordset::readOnly | CRecordset::useMultiRowFetch, false),
              1);
    detail.MoveFirstEx();
    ASSERT_EQ(detail.GetFldText(1), "Один");
    // Neither 0 nor 1, so the checks below show that the call sets the variable in both cases.
    int changed = -1;
    // The count of requests sent over the connection tells whether the server was asked, which the
    // result 1 alone does not: it is also 1 when nothing had to run.
    const int requests = host.main.GetRequestCount();
    EXPECT_EQ(detail.ReCompileSafty(changed, false, false), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(host.main.GetRequestCount(), requests);
    // The master moves: the detail runs again with the new row's value.
    ASSERT_EQ(host.Run("NEXT @m"), 0);
    // The master went from id 1 to id 2, so the compiled text differs from the last one and the
    // query is sent.
    EXPECT_EQ(detail.ReCompileSafty(changed, false, false), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(detail.GetFldText(1), "Два");
    // The compiled text holds the value itself in the place of @m.id.
    EXPECT_NE(detail.GetCompiledSQL().find("id = 2"), std::string::npos)
        << detail.GetCompiledSQL();
    // Not open: nothing.
    detail.Close();
    EXPECT_EQ(detail.ReCompileSafty(changed, false, false), 0);
    // The variable held 1 from the call before, so a closed query resets it too.
    EXPECT_EQ(changed, 0);
}

// The result has three values: 0 when nothing was run, -1 when the query ran and the record counts
// as the same, 1 when the row read differs from the record given.
TEST_F(RecordsetCalls, ReOpenIfClosedTellsWhetherTheRecordIsStillTheSame)
{
    sTable& table = Open("SET OPENTYPE = 0, 1, 3; STABLE @q SELECT id, name FROM "
                         "dbo.script_items WHERE id = 2",
                         "@q");
    // An open cursor, or a forward-only query, is not run again.
    EXPECT_EQ(table.ReOpenIfClosed(nullptr, false), 0);
    sTable& forward = Open("SET OPENTYPE = 2, 1, 3; STABLE @f SELECT id, name FROM "
                           "dbo.script_items WHERE id = 2",
                           "@f");
    ASSERT_TRUE(forward.FreeCursor());
    EXPECT_EQ(forward.ReOpenIfClosed(nullptr, false), 0);

    // The cursor closed, the user's edit and its marks come back when the row is as read.
    ASSERT_TRUE(table.FreeCursor());
    // A copy, taken before the edit, so that the row read later is compared with what the server
    // gave and not with what the user typed.
    const sOneRecord read = table.WriteRecord();
    table.SetFldText(1, "правка");
    // The server still has the name as it was read, so the result is -1 and the typed text
    // survives the new run.
    EXPECT_EQ(table.ReOpenIfClosed(&read, false), -1);
    EXPECT_TRUE(table.GetState() & sTable::CursorOpen);
    EXPECT_EQ(table.GetFldText(1), "правка");
    // The mark has to come back with the text; without it the edit would look like a value read
    // from the server.
    EXPECT_TRUE(table.WriteRecord().IsDirty(1));
    EXPECT_EQ(table.GetSourceSql().find("WHERE id = 2") != std::string::npos, true);
    // Another session changed the row meanwhile.
    ASSERT_TRUE(table.FreeCursor());
    // Now the row on the server differs from the copy in read, so the result is 1 and the server's
    // name replaces the user's text.
    ScriptHost::Outside("UPDATE dbo.script_items SET name = 'чужой' WHERE id = 2");
    EXPECT_EQ(table.ReOpenIfClosed(&read, false), 1);
    EXPECT_EQ(table.GetFldText(1), "чужой");
    // Forced, an open query runs again too.
    EXPECT_EQ(table.ReOpenIfClosed(nullptr, true), -1);
}

TEST_F(RecordsetCalls, ChangeOrderMakesANewQuery)
{
    sTable& table = Open("STABLE 5 @q SELECT id, name, id * 2 FROM dbo.script_items "
                         "WHERE id < 5 ORDER BY id",
                         "@q");
    const sField* name = table.GetFields()->GetsField(1);
    ASSERT_NE(name, nullptr);
    // Builds the name as the order clause writes it, each part in brackets of its own: a.b becomes
    // [a].[b].
    std::string expected = "[";
    for (const char* c = name->GetFldName(); *c; ++c)
        expected += *c == '.' ? std::string("].[") : std::string(1, *c);
    expected += "]";
    // The arguments are the field's index, ascending or not, and whether the present order is
    // kept. Here the second column goes descending and takes the place of the old order.
    EXPECT_EQ(table.ChangeOrder(1, false, false), 1);
    EXPECT_NE(table.GetStatementSql().find("ORDER BY " + expected + " DESC"), std::string::npos)
        << table.GetStatementSql();
    // The old order has to leave the text, or it would still decide before the new one.
    EXPECT_EQ(table.GetStatementSql().find("ORDER BY id"), std::string::npos);
    // The position is kept: the rows come with the next move.
    EXPECT_EQ(Seen("@q.name"), "Один");
    table.MoveFirstEx();
    // Among the ids below 5 this name comes last in the alphabet, so it is first in descending
    // order.
    EXPECT_EQ(Seen("@q.name"), "Четыре");

    // An expression goes by its place; kept, it follows the order there is.
    EXPECT_EQ(table.ChangeOrder(2, true, true), 1);
    EXPECT_NE(table.GetStatementSql().find(expected + " DESC, 3 ASC"), std::string::npos)
        << table.GetStatementSql();
    // 0x8000: no order at all.
    EXPECT_EQ(table.ChangeOrder(0x8000, true, false), 1);
    EXPECT_EQ(table.GetStatementSql().find("ORDER"), std::string::npos)
        << table.GetStatementSql();
    // A filter stands in the text once, however often the order changes.
    table.m_strFilter = "id > 2";
    EXPECT_EQ(table.ReQuest(false, false), 1);
    // Two changes of order follow the run with the filter, so a filter added to an already
    // filtered text would stand there twice or three times.
    EXPECT_EQ(table.ChangeOrder(0, false, false), 1);
    EXPECT_EQ(table.ChangeOrder(0, true, false), 1);
    const std::string& text = table.GetStatementSql();
    // The first and the last place found are the same when the text occurs once.
    EXPECT_EQ(text.find("id > 2"), text.rfind("id > 2")) << text;
    table.MoveFirstEx();
    // The query's own id < 5 and the filter id > 2 leave the rows 3 and 4, and the last order is
    // ascending by id.
    EXPECT_EQ(Seen("@q.name"), "Три");
}

TEST_F(RecordsetCalls, IsFilteredComparesTheTextBeforeItsOrder)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    EXPECT_FALSE(table.IsFiltered());
    struct Case
    {
        const char* text;
        bool filtered;
    };
    // Each text is compared with the one the script opened. Another order, no order, other letter
    // case and the word No_Segment at the end make no difference, while a WHERE does.
    const Case cases[] = {
        {"SELECT id, name FROM dbo.script_items ORDER BY name DESC", false},
        {"select ID, NAME from dbo.script_items", false},
        {"SELECT id, name FROM dbo.script_items WHERE id > 1 ORDER BY id", true},
        {"SELECT id, name FROM dbo.script_items No_Segment", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(table.ReQuest(c.text, false, false), 1);
        EXPECT_EQ(table.IsFiltered(), c.filtered);
    }
    // The last text run counts as unfiltered, so the result now comes from the filter alone, even
    // before it has been run.
    table.m_strFilter = "id = 1";
    EXPECT_TRUE(table.IsFiltered());
}

TEST_F(RecordsetCalls, SetNameSqlNamesTheQuery)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    sFieldsManager* fields = table.GetFields();
    // An empty name is ignored rather than taking the present name away.
    table.SetNameSQL("");
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@q"), fields);
    table.SetNameSQL("@renamed");
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@renamed"), fields);
    // The manager has one name at a time: it is found under the new one and no longer under the
    // old one.
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@q"), nullptr);
    EXPECT_EQ(Seen("@renamed.name"), "Один");
    // Run again, the text carries the new name.
    EXPECT_EQ(table.ReQuest("SELECT id, name FROM dbo.script_items WHERE id = 3", false, false),
              1);
    // The cursor's name is made from the new query name, and the text passed without a name gets
    // it in front.
    EXPECT_EQ(table.GetSourceSql().rfind(table.GetCursorName() + " ", 0), 0u)
        << table.GetSourceSql();
    EXPECT_EQ(Seen("@renamed.name"), "Три");

    // Without a manager the recordset keeps the name for its next text.
    sTable bare(&host.main);
    bare.SetNameSQL("@bare");
    EXPECT_FALSE(bare.GetCursorName().empty());
    // Naming makes no manager, so such a recordset cannot be found by its name until one is there.
    EXPECT_EQ(bare.GetFields(), nullptr);
}


// Adds a table with one column per type to the script rows. Row 1 has a value in each column, row
// 2 is NULL in all but its id, so a test can read the same columns with and without values.
class RecordValues : public RecordsetCalls
{
protected:
    void SetUp() override
    {
        // The rows of the base fixture come first, since several tests here copy between the two
        // tables.
        RecordsetCalls::SetUp();
        ScriptHost::Outside(
            "CREATE TABLE IF NOT EXISTS dbo.typed_values (id integer PRIMARY KEY, n integer, "
            "s smallint, r float8, c char(1), t varchar(40), d timestamp, memo bytea); "
            "TRUNCATE dbo.typed_values; INSERT INTO dbo.typed_values VALUES "
            "(1, 7, -3, 2.5, 'x', 'текст', '2024-02-29 13:04:05', '\\x0300616263000000'::bytea), "
            "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    }
};

TEST_F(RecordValues, TypedValuesAreReadAndWrittenAsTheirTexts)
{
    sTable& table = Open("STABLE 2 @v SELECT id, n, s, r, c, t, d FROM dbo.typed_values "
                         "ORDER BY id",
                         "@v");
    int n = 0;
    long wide = 0;
    short s = 0;
    double r = 0;
    char c = 0;
    std::string t;
    COleDateTime d;
    // The type of the variable chooses the conversion from the field's text. The same field is
    // read into an int and a long to cover both.
    table.ReadFromField(1, n);
    table.ReadFromField(1, wide);
    table.ReadFromField(2, s);
    table.ReadFromField(3, r);
    table.ReadFromField(4, c);
    table.ReadFromField(5, t);
    table.ReadFromField(6, d);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(wide, 7);
    EXPECT_EQ(s, -3);
    EXPECT_DOUBLE_EQ(r, 2.5);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(t, "текст");
    EXPECT_EQ(d, COleDateTime(2024, 2, 29, 13, 4, 5));

    table.WriteIntoField(1, 42);
    table.WriteIntoField(2, static_cast<short>(-9));
    // 0.125 is exact in binary, so its text has no rounding digits.
    table.WriteIntoField(3, 0.125);
    table.WriteIntoField(4, 'y');
    table.WriteIntoField(5, "новый");
    table.WriteIntoField(6, COleDateTime(2001, 2, 3, 4, 5, 6));
    const char* const texts[] = {"1", "42", "-9", "0.125", "y", "новый", "2001-02-03 04:05:06"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.GetFldText(i), texts[i]);
        // Field 0 was not written, so it is the one without a mark.
        EXPECT_EQ(table.WriteRecord().IsDirty(i), i > 0);
    }
    // Scripts read what was written; the same value again is no change.
    EXPECT_EQ(Seen("@v.t"), "новый");
    // The script works with the written 42 as a number, not with the 7 still on the server.
    EXPECT_EQ(Seen("@v.n + 1"), "43");
    // The marks of the first writes are cleared, so that a mark found afterwards could come only
    // from writing an equal value.
    table.WriteRecord().ClearMarks();
    table.WriteIntoField(1, 42L);
    table.WriteIntoField(5, std::string("новый"));
    EXPECT_FALSE(table.WriteRecord().IsAnyDirty());
    // The word NULL as a text makes the field NULL; it is not stored as four letters.
    table.WriteIntoField(5, "NULL");
    EXPECT_TRUE(table.WriteRecord().IsNull(5));

    // NULL values read as the empty values of their types.
    ASSERT_EQ(host.Run("NEXT @v"), 0);
    table.ReadFromField(1, n);
    table.ReadFromField(3, r);
    table.ReadFromField(6, d);
    EXPECT_EQ(n, 0);
    EXPECT_DOUBLE_EQ(r, 0);
    EXPECT_EQ(d.GetStatus(), COleDateTime::null);
}

TEST_F(RecordValues, FieldsAreFoundByName)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name, id + 1 FROM dbo.script_items", "@q");
    struct Case
    {
        const char* name;
        bool qualified;
        int start;
        int index;
    };
    // Unqualified, the letter case and what stands before the column name are ignored. Qualified,
    // the whole name must match, so the bare name finds nothing. The search begins at the start
    // index, which is why id is not found from 1 on, and an expression is found by its text.
    const Case cases[] = {
        {"name", false, 0, 1},
        {"NAME", false, 0, 1},
        {"other.name", false, 0, 1},
        {"dbo.script_items.name", true, 0, 1},
        {"name", true, 0, -1},
        {"id", false, 1, -1},
        {"id + 1", false, 0, 2},
        {"nosuch", false, 0, -1},
        {"", false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.GetFldIndex(c.name, c.qualified, c.start), c.index);
    }
    EXPECT_EQ(table.GetFldIndex(nullptr, false), -1);
    EXPECT_EQ(table.GetSaftyFieldNo("name"), 1);
    // An unknown or blank name gives 0 here, where GetFldIndex gives -1. A caller that has to tell
    // an unknown name from the first field needs GetFldIndex.
    EXPECT_EQ(table.GetSaftyFieldNo("nosuch"), 0);
    EXPECT_EQ(table.GetSaftyFieldNo("  "), 0);
}

TEST_F(RecordValues, TheTextsOfTheRecordAreWrittenInPlace)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    EXPECT_EQ(table.GetConstRecordSize(), 2);
    EXPECT_EQ(table.GetConstRecord(1), "Один");
    // The call returns a reference to the record's own text, so the assignment changes the record
    // directly and scripts see it at once.
    table.GetConstRecord(1) = "на месте";
    EXPECT_EQ(Seen("@q.name"), "на месте");
    // The manager's text is its current record's once it has one.
    sFieldsManager* fields = table.GetFields();
    // The manager has no current record yet, so it hands out the recordset's text. After
    // GetNewRecord the same call leads to the new record.
    ASSERT_NE(fields->GetConstRecord(1), nullptr);
    EXPECT_EQ(*fields->GetConstRecord(1), "на месте");
    sOneRecord* current = fields->GetNewRecord();
    *fields->GetConstRecord(1) = "своя";
    EXPECT_STREQ(current->GetFldText(1), "своя");
    EXPECT_EQ(Seen("@q.name"), "своя");
    // Writing through the text itself leaves no mark. Code that wants the change to count as an
    // edit has to go through the methods that set one.
    EXPECT_FALSE(current->IsAnyDirty());
}

TEST_F(RecordValues, CopyByNameTakesTheColumnsOfTheSameName)
{
    sTable& target = Open("STABLE 2 @a SELECT id, name FROM dbo.script_items WHERE id = 1", "@a");
    sTable& source = Open("STABLE 2 @b SELECT n, t AS name, id FROM dbo.typed_values "
                          "WHERE id = 2",
                          "@b");
    // The other order of the source, its NULL staying NULL.
    EXPECT_TRUE(target.CopyByName(source, false, nullptr, nullptr));
    EXPECT_EQ(target.GetFldText(0), "2");
    EXPECT_TRUE(target.GetInnersOneRecord().IsNull(1));
    // Both fields count as changed by the copy, the one that became NULL as well.
    EXPECT_TRUE(target.WriteRecord().IsDirty(0));
    EXPECT_TRUE(target.WriteRecord().IsDirty(1));
    EXPECT_EQ(Seen("@a.id"), "2");

    // From a field up to before another.
    sTable& other = Open("STABLE 2 @c SELECT id, t AS name FROM dbo.typed_values WHERE id = 1",
                         "@c");
    struct Case
    {
        const char* first;
        const char* last;
        const char* id;
        const char* name;
    };
    // A null or empty first name starts at the first field, and a null or unknown last name means
    // no end. The last field itself is not copied: up to name takes the id only.
    const Case cases[] = {
        {"name", nullptr, "2", "текст"},
        {nullptr, "name", "1", ""},
        {"", "nosuch", "1", "текст"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first ? c.first : "null") + " " + (c.last ? c.last : "null"));
        // Sets the target to id 2 and a NULL name before each case, so a field outside the copied
        // range shows these values.
        target.CopyByName(source, false, nullptr, nullptr);
        EXPECT_TRUE(target.CopyByName(other, false, c.first, c.last));
        EXPECT_EQ(target.GetFldText(0), c.id);
        EXPECT_EQ(target.GetFldText(1), c.name);
        // In these cases the expected text is empty exactly where the NULL has to stay.
        EXPECT_EQ(target.WriteRecord().IsNull(1), !*c.name);
    }

    // Plain names are not those of a table's columns.
    sTable& plain = Open("STABLE 2 @p SELECT 9 AS id, 'плоский' AS name", "@p");
    // Nothing matches, so the result is false and the target keeps the id 1 of the last case.
    EXPECT_FALSE(target.CopyByName(plain, false, nullptr, nullptr));
    EXPECT_EQ(target.GetFldText(0), "1");
}

TEST_F(RecordValues, CopyByIndexTakesTheSamePositions)
{
    sTable& target = Open("STABLE 2 @a SELECT id, name FROM dbo.script_items WHERE id = 1", "@a");
    sTable& source = Open("STABLE 2 @p SELECT 9 AS id, 'плоский' AS name, 'лишний'", "@p");
    struct Case
    {
        int first;
        int last;
        bool copied;
        const char* id;
        const char* name;
    };
    // The first index is included and the last one is not, with 0 as last meaning no end. 0x8000
    // as first starts at field 0, so with 1 as last it copies the id alone. A last index past the
    // columns is cut to them, and a first index past the target's two columns copies nothing.
    const Case cases[] = {
        {0, 0, true, "9", "плоский"},
        {1, 0, true, "1", "плоский"},
        {0x8000, 1, true, "9", "Один"},
        {0, 5, true, "9", "плоский"},
        {2, 0, false, "1", "Один"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.last));
        // Both fields go back to known values, so a field that was not copied can be told by its
        // old text.
        target.SetFldText(0, "1");
        target.SetFldText(1, "Один");
        EXPECT_EQ(target.CopyByIndex(source, false, c.first, c.last), c.copied);
        EXPECT_EQ(target.GetFldText(0), c.id);
        EXPECT_EQ(target.GetFldText(1), c.name);
    }
    // The third column of the source has no place in the target, and copying must not make one.
    EXPECT_EQ(target.GetInnersOneRecord().GetCount(), 2u);
}

TEST_F(RecordValues, CopyFieldCopiesAMemoAsBytes)
{
    sTable& target = Open("STABLE 2 @t SELECT id, memo FROM dbo.typed_values WHERE id = 2", "@t");
    sTable& source = Open("STABLE 2 @s SELECT id, memo FROM dbo.typed_values WHERE id = 1", "@s");
    ASSERT_EQ(target.GetMemoColumn(), 1);
    sFieldsManager* fields = target.GetFields();
    // With the third argument true the memo is left out: the target's stays empty and unmarked.
    target.CopyField(1, source, true, 1);
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText), "");
    EXPECT_FALSE(target.WriteRecord().IsDirty(1));
    // With false the bytes are taken over and the field is marked as changed.
    target.CopyField(1, source, false, 1);
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText), "abc");
    EXPECT_TRUE(target.WriteRecord().IsDirty(1));
    // Equal sizes show that the memo came over in full and not just its readable first segment.
    EXPECT_TRUE(target.WriteRecord().Memo().GetSize() == source.WriteRecord().Memo().GetSize());
    // A plain value into a plain field.
    target.CopyField(0, source, false, 0);
    EXPECT_EQ(target.GetFldText(0), "1");
}

TEST_F(RecordValues, WriteWithShiftWritesInsideItsBuffersOnly)
{
    ScriptHost::Outside("UPDATE dbo.typed_values SET t = 'abcdef' WHERE id = 1");
    sTable& table = Open("STABLE 2 @w SELECT id, t, memo FROM dbo.typed_values WHERE id = 1",
                         "@w");
    sFieldsManager* fields = table.GetFields();
    struct Case
    {
        const char* position;
        const char* data;
        int length;
        const char* text;
    };
    // The first number is the offset and the second a size. At (4,9) the three letters replace ef
    // and go one past the old end, giving abcdXYZ. Offset 10 in a text of six letters is taken as
    // its end, and a length of 1 writes the X alone.
    const Case cases[] = {
        {nullptr, "XY", 2, "XYcdef"},
        {"(2,0)", "XY", 2, "abXYef"},
        {" (4,9)", "XYZ", 3, "abcdXYZ"},
        {"(10,0)", "XY", 2, "abcdefXY"},
        {"(1,0)", "XY", 1, "aXcdef"},
        {"(0,0)", "", 0, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position ? c.position : "none");
        // Each case starts from the same six letters, since the writes change the field in place.
        table.SetFldText(1, "abcdef");
        table.WriteWithShift(1, c.position, c.data, c.length);
        EXPECT_EQ(table.GetFldText(1), c.text);
    }
    EXPECT_EQ(Seen("@w.t"), "abcdef");

    // Nothing is written past the bytes given, or at a position that is none.
    const Case refused[] = {
        {nullptr, "XY", 3, nullptr},
        {"(1,0)", "XY", 200, nullptr},
        {"(1,0)", "XY", -1, nullptr},
        {"(x,1)", "XY", 2, nullptr},
        {"(1", "XY", 2, nullptr},
        {"(-1,2)", "XY", 2, nullptr},
    };
    // The text, the memo and a further segment of the memo take different ways to the write, so
    // the refusals are checked on each.
    for (const int field : {1, 2, sFieldsManager::MemoSegment + 1}) {
        for (const Case& c : refused) {
            SCOPED_TRACE(std::to_string(field) + " " + (c.position ? c.position : "none") + " "
                         + std::to_string(c.length));
            table.WriteRecord().ClearMarks();
            // A copy to compare with afterwards: a refused write must leave values and marks as
            // they were, not half changed.
            const sOneRecord before = table.WriteRecord();
            EXPECT_THROW(table.WriteWithShift(field, c.position, c.data, c.length),
                         CInvalidArgException);
            EXPECT_TRUE(table.WriteRecord() == before);
            EXPECT_FALSE(table.WriteRecord().IsAnyDirty());
        }
    }

    // A memo segment keeps its other bytes; a size gives it room for two more.
    table.WriteWithShift(2, "(1,4)", "ZZ", 2);
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText), "aZZ");
    EXPECT_TRUE(table.WriteRecord().IsDirty(2));
    // Without a position the writing starts at 0, and the segment grows from three bytes to five.
    table.WriteWithShift(2, nullptr, "hello", 5);
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText), "hello");
    // A segment of its own, after the first.
    table.WriteWithShift(sFieldsManager::MemoSegment + 1, "(0,6)", "новое", 5);
    // Writing the second segment must not move or change the first, although both lie in the same
    // memo.
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText), "hello");
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText + 1), "новое");
    // No segment is longer than its length word can tell.
    const sOneRecord before = table.WriteRecord();
    // A well-formed position with a size the segment cannot have, so it is refused with
    // sException, unlike the malformed ones above.
    EXPECT_THROW(table.WriteWithShift(2, "(0,70000)", "Q", 1), sException);
    EXPECT_TRUE(table.WriteRecord() == before);
}

// The position is checked against its field before the value is built: a memo's segment
// holds 65,534 bytes, a text its column's width (an offset past a text's end is its end).
TEST_F(RecordValues, APositionPastItsFieldIsRefusedBeforeAnythingIsMade)
{
    ScriptHost::Outside("UPDATE dbo.typed_values SET t = 'abcdef' WHERE id = 1");
    sTable& table = Open("STABLE 2 @p SELECT id, t, memo FROM dbo.typed_values WHERE id = 1",
                         "@p");
    struct Case
    {
        int field;
        const char* position;
        const char* named;
    };
    // The two spare bytes count for a memo: 65530 + 3 + 2 is 65535, one above the limit. The pair
    // of largest 64-bit numbers would overflow if simply added, and must still be refused. The
    // text column is 40 wide, so a size of 41 is the first one too many.
    const Case refused[] = {
        {2, "(2000000000,1)", ".memo:"},
        {2, "(0,2000000000)", ".memo:"},
        {2, "(65530,3)", ".memo:"},
        {2, "(9223372036854775807,9223372036854775807)", ".memo:"},
        {sFieldsManager::MemoSegment + 1, "(2000000000,1)", ".memo:"},
        {1, "(0,2000000000)", ".t:"},
        {1, "(0,41)", ".t:"},
    };
    // Watches time and memory over the loop. A buffer made to the size of 2000000000 before the
    // check would go far beyond the bound on memory growth below.
    testsupport::BoundedWork bounds(10);
    for (const Case& c : refused) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.position);
        table.WriteRecord().ClearMarks();
        const sOneRecord before = table.WriteRecord();
        try {
            table.WriteWithShift(c.field, c.position, "XY", 2);
            // Records the failure without leaving the loop, so the other positions are still
            // tried.
            ADD_FAILURE() << "the position was taken";
        } catch (const sException& error) {
            EXPECT_EQ(error.m_code, interp::OwnMessageCode);
            // The message has to name the column, so that whoever reads it can tell which field
            // the position was meant for.
            EXPECT_NE(error.m_strError.find(c.named), std::string::npos) << error.m_strError;
        }
        EXPECT_TRUE(table.WriteRecord() == before);
        EXPECT_FALSE(table.WriteRecord().IsAnyDirty());
    }
    EXPECT_LT(bounds.PeakGrowthMegabytes(), 100.0);

    // Up to the bounds the bytes are written.
    table.WriteWithShift(1, "(0,40)", "XY", 2);
    EXPECT_EQ(table.GetFldText(1), "XYcdef");
    // A huge offset in a text is no error: it is taken as the end, so the Z follows the six
    // letters.
    table.WriteWithShift(1, "(2000000000,1)", "Z", 1);
    EXPECT_EQ(table.GetFldText(1), "XYcdefZ");
    // 65532 and the two spare bytes make exactly 65534, the largest that fits. The two letters
    // replace ab and the c stays.
    table.WriteWithShift(2, "(0,65532)", "QR", 2);
    EXPECT_EQ(table.GetFields()->GetFldBuffer(sFieldsManager::MemoText), "QRc");
    EXPECT_TRUE(table.WriteRecord().IsDirty(2));
}


TEST_F(RecordsetCalls, RowsOfTheBlockGoIntoRecords)
{
    sTable& table = Open("STABLE 3 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    sOneRecord record;
    struct Case
    {
        int row;
        bool flag;
        const char* id;
        const char* name;
    };
    // The rows count from 0 within the block of three, so row 2 is id 3, and 0x8000 gives the
    // first row here. With the flag the row's values are not used: the number becomes 0 and the
    // text empty.
    const Case cases[] = {
        {2, false, "3", "Три"},
        {0, false, "1", "Один"},
        {0x8000, false, "1", "Один"},
        // The empty values of the fields.
        {1, true, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        table.SetOneRecord(record, c.row, c.flag);
        EXPECT_STREQ(record.GetFldText(0), c.id);
        EXPECT_STREQ(record.GetFldText(1), c.name);
        // The same record is filled again and again, and values that come from a row must not look
        // like edits.
        EXPECT_FALSE(record.IsAnyDirty());
    }
    // The block has the rows 0 to 2. The first row past it, a negative one and one far off are
    // refused.
    for (const int row : {3, -1, 99})
        EXPECT_THROW(table.SetOneRecord(record, row), CInvalidArgException) << row;
    // A record of the manager, which becomes its current one.
    sOneRecord* taken = table.GetOneRecord(1, table.GetFields());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(table.GetFields()->GetCurRecord(), taken);
    EXPECT_EQ(Seen("@q.name"), "Два");
    // Once the cursor is closed, the recordset's own record.
    ASSERT_EQ(table.FetchAll(false), 5);
    // Row 4 would lie outside the block of three; with the cursor closed the number is not checked
    // against it.
    table.SetOneRecord(record, 4);
    EXPECT_TRUE(record == table.GetInnersOneRecord());
}

TEST_F(RecordsetCalls, SetCurrentRecordMovesTheManagersRecord)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    sFieldsManager* fields = table.GetFields();
    struct Case
    {
        int row;
        int flags;
        const char* name;
    };
    // 0 the first block, a positive row the next, a negative one the first again, 0x4 no move.
    const Case cases[] = {
        {0, 0, "Один"}, {1, 0, "Два"}, {1, 0x4, "Два"}, {-1, 0, "Один"}, {1, 0, "Два"},
        {1, 0, "Три"},  {1, 0, "Четыре"}, {1, 0, "Пять"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.flags));
        EXPECT_EQ(table.SetCurrentRecord(c.row, c.flags), fields);
        ASSERT_NE(fields->GetCurRecord(), nullptr);
        EXPECT_STREQ(fields->GetCurRecord()->GetFldText(1), c.name);
        EXPECT_EQ(Seen("@q.name"), c.name);
    }
    // Eight calls leave a single record: the manager's current one is filled again instead of a
    // new one being added each time.
    EXPECT_EQ(fields->GetRecordsCount(), 1);
    // Past the last row: none.
    EXPECT_EQ(table.SetCurrentRecord(1, 0), nullptr);

    // Through a list that shows the recordset: its row, blocks read on as far as it needs.
    RecordingList list;
    // The list now answers for this recordset alone, so the rows are taken from it.
    list.shown = &table;
    fields->SetControl(&list);
    // The list has neither rows nor further blocks yet, so there is no row 0 to give.
    EXPECT_EQ(table.SetCurrentRecord(0, 0x2), nullptr);
    sOneRecord* first = fields->GetNewRecord();
    sOneRecord* second = fields->GetNewRecord();
    sOneRecord* third = fields->GetNewRecord();
    // One row is shown and two more wait in blocks of one record each.
    list.rows = {first};
    list.blocks = {{second}, {third}};
    // The flag 0x1 looks at the rows already in the list, and row 2 is not among them.
    EXPECT_EQ(table.SetCurrentRecord(2, 0x1), nullptr);
    // The flag 0x2 reads on: two blocks are taken, the list grows from one row to three, and row 2
    // is the third record.
    EXPECT_EQ(table.SetCurrentRecord(2, 0x2), fields);
    EXPECT_EQ(fields->GetCurRecord(), third);
    EXPECT_EQ(table.SetCurrentRecord(0, 0x1), fields);
    EXPECT_EQ(fields->GetCurRecord(), first);
    // The blocks are used up, so the list reports that there is nothing more and the search ends
    // without a record.
    EXPECT_EQ(table.SetCurrentRecord(5, 0x2), nullptr);
    fields->FreeControl(&list);
}

TEST_F(RecordsetCalls, FillsMakesTheFieldsAnewAndDetachLetsTheManagerGo)
{
    sTable& table = Open("STABLE 2 @q SELECT id, name FROM dbo.script_items ORDER BY id", "@q");
    sFieldsManager* fields = table.GetFields();
    RecordingList list;
    fields->SetControl(&list);
    fields->GetNewRecord();
    // Fields there: the safe fill leaves them.
    EXPECT_EQ(table.SaftyFillsFieldsManager(), fields);
    EXPECT_TRUE(list.events.empty());
    EXPECT_EQ(fields->GetRecordsCount(), 1);
    EXPECT_EQ(table.FillsFieldsManager(), fields);
    // The order matters: the list lets go of its rows before it gets the new fields, and the
    // manager's records are gone afterwards. The other way round the list would still hold
    // pointers to records that no longer exist.
    EXPECT_EQ(list.events, (std::vector<std::string>{"remove all", "fields 2"}));
    EXPECT_EQ(fields->GetRecordsCount(), 0);
    EXPECT_EQ(fields->GetSize(), 2);
    fields->shutDown();
    // After shutDown the safe fill ends with both fields in place, and scripts can read the query
    // again.
    EXPECT_EQ(table.SaftyFillsFieldsManager(), fields);
    EXPECT_EQ(fields->GetSize(), 2);
    EXPECT_EQ(Seen("@q.name"), "Один");
    fields->FreeControl(&list);

    // A named query's manager stays with its name; the recordset forgets it.
    EXPECT_EQ(table.DetachsFieldsManager(), nullptr);
    EXPECT_EQ(table.GetFields(), nullptr);
    // The link is cut at both ends, so neither side can reach the other through an old pointer.
    EXPECT_EQ(fields->GetTable(), nullptr);
    EXPECT_EQ(table.FillsFieldsManager(), nullptr);
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@q"), fields);

    // A recordset's own manager goes to the caller.
    sTable own(&host.main);
    ASSERT_EQ(own.Open(CRecordset::snapshot, "SELECT id FROM dbo.script_items", 0, false), 1);
    // The recordset was opened without a query name, so the manager is its own and the caller now
    // has to keep it.
    std::unique_ptr<sFieldsManager> detached = own.DetachsFieldsManager();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetTable(), nullptr);
    EXPECT_EQ(own.GetFields(), nullptr);
    // Closed before the manager is looked at, to show that the fields no longer depend on the
    // recordset.
    own.Close();
    EXPECT_EQ(detached->GetSize(), 1);
}

TEST_F(RecordsetCalls, MoveCurrentExMovesByABlock)
{
    sTable& table = Open("SET OPENTYPE = 0, 1, 0; STABLE 2 @q SELECT id, name FROM "
                         "dbo.script_items ORDER BY id",
                         "@q");
    // From row 1 the moves lead to the rows 3 and 5. The last block holds one row, and the move
    // after it finds none.
    table.MoveCurrentEx();
    EXPECT_EQ(Seen("@q.name"), "Три");
    table.MoveCurrentEx();
    EXPECT_EQ(Seen("@q.name"), "Пять");
    table.MoveCurrentEx();
    EXPECT_TRUE(table.empty());
}

// Works on texts alone and needs no server, so it has no fixture.
TEST(RecordsetServerText, SqlServerQueriesGetTheirHintsAndOptions)
{
    struct Case
    {
        const char* text;
        const char* hint;
        const char* option;
        bool addOption;
        bool noCount;
        const char* result;
    };
    // The hint follows each table of the FROM list unless the table has one. A semicolon between
    // statements becomes a blank, one inside quotes stays. A text that already has an OPTION gets
    // no second one, and the count switches enclose the whole text, option included.
    const Case cases[] = {
        {"SELECT a FROM t, u WHERE a = 1", "WITH (NOLOCK)", nullptr, false, false,
         "SELECT a FROM t WITH (NOLOCK), u WITH (NOLOCK) WHERE a = 1"},
        {"SELECT a FROM t (NOLOCK)", "WITH (NOLOCK)", nullptr, false, false,
         "SELECT a FROM t (NOLOCK)"},
        {"SELECT a FROM t; SELECT ';'", "", nullptr, true, false,
         "SELECT a FROM t  SELECT ';' OPTION(FAST 35)"},
        {"SELECT a FROM t OPTION(MAXDOP 1)", "", nullptr, true, false,
         "SELECT a FROM t OPTION(MAXDOP 1)"},
        {"SELECT a FROM t", "", "OPTION(HASH JOIN)", true, false,
         "SELECT a FROM t OPTION(HASH JOIN)"},
        {"SELECT a FROM t", "", "", true, false, "SELECT a FROM t"},
        {"SELECT a FROM t", "", nullptr, true, true,
         "set nocount on SELECT a FROM t OPTION(FAST 35) set nocount off"},
        {"SELECT a FROM t", "", nullptr, false, false, "SELECT a FROM t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sTable::ServerQueryOptions options;
        options.tableHint = c.hint;
        // A null leaves the default option in place, which is built from the number of rows and
        // gives FAST 35. An empty text is set like the others and means no option at all.
        if (c.option)
            options.queryOption = c.option;
        options.rows = 35;
        options.addOption = c.addOption;
        options.noCount = c.noCount;
        EXPECT_EQ(sTable::SqlServerQueryText(c.text, options), c.result);
    }
}

TEST_F(RecordsetCalls, ColumnsAreReadWhole)
{
    // Values that fill their columns: the amount needs 40 characters, a sign, 28 digits, the point
    // and 10 digits, though its precision is 38. In the same way -99.9 takes five characters with
    // a precision of 3.
    ScriptHost::Outside(
        "CREATE TABLE IF NOT EXISTS dbo.wide_values (id integer PRIMARY KEY, amount "
        "numeric(38,10), code char(12), small numeric(3,1), bytes bytea, stamp timestamp); "
        "TRUNCATE dbo.wide_values; INSERT INTO dbo.wide_values VALUES (1, "
        "-1234567890123456789012345678.0123456789, 'ABCDEFGHIJKL', -99.9, NULL, "
        "'2024-12-31 23:59:58.5')");
    sTable& table = Open("STABLE 2 @w SELECT id, amount, code, small, stamp FROM "
                         "dbo.wide_values",
                         "@w");
    EXPECT_EQ(table.GetFldText(1), "-1234567890123456789012345678.0123456789");
    EXPECT_EQ(table.GetFldText(2), "ABCDEFGHIJKL");
    EXPECT_EQ(table.GetFldText(3), "-99.9");
    // Compared up to the seconds; how the half second is written is left open.
    EXPECT_EQ(table.GetFldText(4).rfind("2024-12-31 23:59:58", 0), 0u) << table.GetFldText(4);
    // A text longer than its slot of the block comes whole from its row.
    sTable& loose = Open("STABLE 2 @l SELECT repeat('я', 20000)::text AS t, id FROM "
                         "dbo.wide_values",
                         "@l");
    // The text has one byte per letter, so the 20000 letters are 20000 bytes of this value.
    EXPECT_EQ(loose.GetFldText(0), std::string(20000, '\xFF'));  // я
    // A bytes column without a length of its own is long bytes: last, it is the memo.
    sTable& memo = Open("STABLE 2 @m SELECT id, bytes FROM dbo.wide_values", "@m");
    CODBCFieldInfo info;
    // The column is asked for by its number, counted from 0, so this is bytes and not id.
    memo.GetODBCFieldInfo(static_cast<short>(1), info);
    EXPECT_EQ(info.m_nSQLType, SQL_LONGVARBINARY);
    EXPECT_EQ(memo.GetMemoColumn(), 1);
}

TEST_F(RecordsetCalls, OutputParametersReceiveTheirValues)
{
    ScriptHost::Outside(
        "CREATE OR REPLACE FUNCTION dbo.out_values(OUT number integer, OUT label varchar, "
        "OUT missing varchar, OUT ratio float8, OUT stamp timestamp) AS $$ SELECT 7, "
        "'семь'::varchar, NULL::varchar, 2.5::float8, '2024-02-29 13:04:05'::timestamp $$ "
        "LANGUAGE sql; "
        "CREATE OR REPLACE FUNCTION dbo.out_long(OUT label varchar) AS $$ SELECT "
        "repeat('ж', 5000)::varchar $$ LANGUAGE sql");
    std::int32_t number = 0;
    std::string label;
    // Starts with a text, so that the check below shows a NULL clearing the variable and not just
    // leaving it.
    std::string missing = "было";
    double real = 0;
    COleDateTime stamp;
    sDelBindParam list;
    // Each + adds a variable for the next marker, so the order here has to be the order of the
    // function's parameters. The variables are written to when the statement runs and must live
    // until then.
    list + number + label + missing + real + stamp;
    ASSERT_EQ(list.Fetch("{call dbo.out_values(?, ?, ?, ?, ?)}", 0, false, &host.main, false,
                         true),
              1);
    // All markers are bound as output, so the start values of the variables are not passed to the
    // function.
    list.Execute(SQL_PARAM_OUTPUT);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(label, "семь");
    EXPECT_EQ(missing, "");
    // The variable is empty both for a NULL and for an empty text; the mark at the parameter tells
    // them apart.
    EXPECT_TRUE(list.Params()[2].null);
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_EQ(stamp, COleDateTime(2024, 2, 29, 13, 4, 5));

    // A text longer than its buffer is refused, never cut.
    std::string longLabel;
    sDelBindParam cut;
    cut + longLabel;
    ASSERT_EQ(cut.Fetch("{call dbo.out_long(?)}", 0, false, &host.main, false, true), 1);
    // The variable is empty, so the buffer made for it is too small for 5000 letters. The
    // exception comes instead of a shortened text, and the variable stays empty.
    EXPECT_THROW(cut.Execute(SQL_PARAM_OUTPUT), CDBException);
    EXPECT_TRUE(longLabel.empty());
    // Given room, it comes whole.
    longLabel.assign(6000, ' ');
    // The same list is run again without another Fetch. The 6000 blanks gave the buffer its size,
    // and the text comes back with its real length of 5000.
    cut.Execute(SQL_PARAM_OUTPUT);
    EXPECT_EQ(longLabel, std::string(5000, '\xE6'));  // ж
}

TEST_F(RecordsetCalls, ParameterNumbersStayWithinTheParameters)
{
    // The first argument is the value that is written, as the expected texts below show.
    const aAlias left("левый", "A", nullptr);
    const aAlias right("правый", "B", nullptr);
    struct Case
    {
        int leftNumber;
        int rightNumber;
        const char* written;
    };
    // Numbered values take their markers, the others the free ones in their order; a
    // number past the markers, or taken twice, binds nothing.
    const Case cases[] = {
        {1, 2, "левый|правый"}, {2, 1, "правый|левый"}, {0, 1, "правый|левый"},
        {2, 0, "правый|левый"}, {0, 0, "левый|правый"}, {3, 0, nullptr},
        {0, 3, nullptr},        {1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.leftNumber) + " " + std::to_string(c.rightNumber));
        sDelBindParam list;
        ASSERT_EQ(list.Fetch("INSERT INTO dbo.seen_values VALUES (CAST(? AS varchar(20)) || '|' "
                             "|| CAST(? AS varchar(20)))",
                             0, false, &host.main, false, true),
                  1);
        // A bad number is accepted here; the numbers are checked when the list is run, which is
        // where the exception is expected.
        list.Add(left, c.leftNumber);
        list.Add(right, c.rightNumber);
        if (c.written)
            list.Execute();
        else
            EXPECT_THROW(list.Execute(), CInvalidArgException);
        // After a refused list the table is still empty, so the statement did not run with some of
        // its markers unset.
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT coalesce(max(value), '(none)') FROM "
                                           "dbo.seen_values"),
                  c.written ? c.written : "(none)");
        // Each case reads the greatest value in the table, so the row of the case before has to be
        // gone.
        ScriptHost::Outside("TRUNCATE dbo.seen_values");
    }
}
}
