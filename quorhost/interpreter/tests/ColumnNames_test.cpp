// The names a script query gives its columns (after its select list and its first table),
// the masks and headings written after them, how later statements reach the columns by
// those names, and LET lists whose names and values are fields of record buffers.
#include "ScriptHost.h"

#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ColumnNames : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        ScriptHost::Outside(
            "INSERT INTO dbo.script_items VALUES (1, 'Один'), (2, 'Два'), (3, 'Три');"
            "CREATE TABLE IF NOT EXISTS dbo.column_orders (id integer PRIMARY KEY, "
            "item_id integer, amount numeric(10,2)); TRUNCATE dbo.column_orders;"
            "INSERT INTO dbo.column_orders VALUES (10, 1, 5.50), (20, 2, 7.25)");
    }

    sFieldsManager* Query(const char* name)
    {
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager(name);
        EXPECT_NE(fields, nullptr) << name;
        return fields;
    }
    std::vector<std::string> Names(sFieldsManager* fields)
    {
        std::vector<std::string> names;
        for (int i = 0; fields && i < fields->GetSize(); ++i)
            names.emplace_back(fields->GetsField(i)->GetFldName());
        return names;
    }
    bool Asked(const std::string& key) const
    {
        return std::find(host.attributesAsked.begin(), host.attributesAsked.end(), key)
               != host.attributesAsked.end();
    }

    ScriptHost host;
};

const char* const Join = " FROM dbo.script_items i JOIN dbo.column_orders o ON o.item_id = i.id";

TEST_F(ColumnNames, AQueryNamesItsColumnsAfterItsSelectList)
{
    struct Case
    {
        std::string query;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // Columns of no named table take the first table of FROM.
        {"SELECT id, name FROM dbo.script_items", {"dbo.script_items.id", "dbo.script_items.name"}},
        {"SELECT DISTINCT name FROM dbo.script_items", {"dbo.script_items.name"}},
        // Two tables with a column of the same name: each keeps the table its item names.
        {std::string("SELECT i.id, o.id, o.amount") + Join, {"i.id", "o.id", "o.amount"}},
        // An alias is a column of the first table; expressions are named by their text.
        {std::string("SELECT i.name AS title, o.amount * 2, upper(i.name), 7") + Join,
         {"dbo.script_items.title", "o.amount * 2", "upper(i.name)", "7"}},
        {"SELECT * FROM dbo.script_items", {"dbo.script_items.id", "dbo.script_items.name"}},
        // A star's columns take the first table whichever it names; the item after it
        // is found by its name.
        {"SELECT i.id, o.*, name FROM dbo.script_items i, dbo.column_orders o "
         "WHERE o.item_id = i.id",
         {"i.id", "dbo.script_items.id", "dbo.script_items.item_id", "dbo.script_items.amount",
          "dbo.script_items.name"}},
        // Quotes and brackets are no part of a name.
        {"SELECT [id], \"name\" FROM dbo.script_items", {"dbo.script_items.id", "dbo.script_items.name"}},
        {"SELECT [i].[id], i.\"name\" FROM dbo.script_items i", {"i.id", "i.name"}},
        {"SELECT id FROM \"dbo\".\"script_items\"", {"dbo.script_items.id"}},
        // Without a table nothing is qualified.
        {"SELECT 1 + 2, 'x' AS label", {"1 + 2", "label"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ASSERT_EQ(host.Run("STABLE @q " + c.query), -208);
        EXPECT_EQ(Names(Query("@q")), c.names);
    }
}

TEST_F(ColumnNames, MasksAndHeadingsFollowTheirColumns)
{
    struct Case
    {
        std::string query;
        std::vector<std::string> masks;
        std::vector<std::string> headings;
    };
    const Case cases[] = {
        {"SELECT id [999] \"Номер\", name [x5] 'И~мя' FROM dbo.script_items", {"999", "x5"},
         {"Номер", "Имя"}},
        // A heading without quotes is none; a comma inside the quotes stays in it.
        {"SELECT id [99] Номер, name [] \"Имя, полное\" FROM dbo.script_items", {"99", ""},
         {"", "Имя, полное"}},
        // The bracketed name of the first column is no mask.
        {"SELECT [id] [9] \"Н\", [i].[name] [x2] FROM dbo.script_items i", {"9", "x2"},
         {"Н", ""}},
        {"SELECT i.id, o.*, name [x10] \"Имя\" FROM dbo.script_items i, dbo.column_orders o "
         "WHERE o.item_id = i.id",
         {"", "", "", "", "x10"}, {"", "", "", "", "Имя"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ASSERT_EQ(host.Run("STABLE @q " + c.query), -208);
        sFieldsManager* fields = Query("@q");
        ASSERT_EQ(fields->GetSize(), static_cast<int>(c.masks.size()));
        for (int i = 0; i < fields->GetSize(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(fields->GetsField(i)->GetFldMask(), c.masks[i].c_str());
            EXPECT_STREQ(fields->GetsField(i)->GetFldHeading(), c.headings[i].c_str());
        }
    }
    // The text the server ran had none of them.
    ASSERT_EQ(host.Run("STABLE @q SELECT id [999] \"Номер\", name FROM dbo.script_items"), -208);
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (50, '@q.id[M] @q.id[H]')"), 0);
    EXPECT_EQ(ScriptHost::Item(50), "999 Номер");
}

TEST_F(ColumnNames, StoredAttributesServeColumnsWithoutTheirOwn)
{
    host.storedAttributes["dbo.script_items.name|M"] = "x3";
    host.storedAttributes["dbo.script_items.name|H"] = "Наименование";
    host.storedAttributes["dbo.script_items.id|H"] = "Код записи";
    ASSERT_EQ(host.Run("STABLE @q SELECT id [9], name, id + 1 [] \"+dbo.script_items.id\" "
                       "FROM dbo.script_items WHERE id = 2"),
              -208);
    sFieldsManager* fields = Query("@q");
    ASSERT_EQ(fields->GetSize(), 3);
    EXPECT_STREQ(fields->GetsField(0)->GetFldMask(), "9");
    EXPECT_STREQ(fields->GetsField(1)->GetFldMask(), "x3");
    EXPECT_STREQ(fields->GetsField(2)->GetFldHeading(), "Код записи");
    // Only a column of a table has stored attributes.
    EXPECT_FALSE(Asked("dbo.script_items.id|M"));
    EXPECT_FALSE(Asked("id + 1|M"));
    // A field without a heading of its own shows the stored one.
    EXPECT_EQ(host.Run("INSERT INTO dbo.script_items VALUES (60, '@q.name[H]'), "
                       "(61, '@q.3[H]')"),
              0);
    EXPECT_EQ(ScriptHost::Item(60), "Наименование");
    EXPECT_EQ(ScriptHost::Item(61), "Код записи");
}

TEST_F(ColumnNames, LaterStatementsReachTheColumnsByTheirNames)
{
    ASSERT_EQ(host.Run(std::string("STABLE @j SELECT i.id, o.id, o.amount, i.name") + Join
                       + " ORDER BY o.id"),
              -208);
    struct Case
    {
        const char* reference;
        const char* value;
    };
    const Case cases[] = {
        // A name without its table is the first column of that name.
        {"@j.id", "1"},   {"@j.i.id", "1"},          {"@j.o.id", "10"},
        {"@j:o.id", "10"}, {"@j.amount", "5.50"}, {"@j.o.amount", "5.50"},
        {"@j.I.NAME", "'Один'"}, {"@j.2", "10"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const std::string variable = "V" + std::to_string(++n);
        EXPECT_EQ(host.Run("ALIAS " + variable + " = " + c.reference), -221);
        EXPECT_EQ(host.Text(variable.c_str()), c.value);
    }
    // A name the query has not is left as written, and the server refuses it.
    const std::string shown =
        host.RunFailing("INSERT INTO dbo.script_items VALUES (@j.x.id, 'x')", 8009);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.script_items"), "3");
}

TEST_F(ColumnNames, StructureListsTheColumnsByTheirOwnNames)
{
    ASSERT_EQ(host.Run(std::string("STABLE @j SELECT i.id, o.amount, upper(i.name)") + Join),
              -208);
    std::string list;
    EXPECT_EQ(host.main.doGetStructure("@j, 256", list), 0);
    EXPECT_EQ(list, "id,amount,upper(i.name)");
    // A column list of a statement's own table takes no qualifier.
    EXPECT_EQ(host.Run("INSERT INTO dbo.column_orders (STRUCTURE dbo.column_orders) "
                       "VALUES (30, 3, 1.25)"),
              0);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT amount FROM dbo.column_orders WHERE id = 30"),
              "1.25");
    EXPECT_EQ(host.Run("SELECT -STRUCTURE @j INTO :a, :b FROM dbo.column_orders WHERE id = 30"),
              -203);
    EXPECT_EQ(host.Text("A"), "30");
    EXPECT_EQ(host.Text("B"), "1.25");
}

TEST_F(ColumnNames, TheDesignerSeesTheNamesTheRecordsetGives)
{
    host.SetExecutingConnect(&host.main);
    std::vector<std::string> names;
    const std::string query = std::string("SELECT i.id, o.id AS order_id [9] \"Заказ\", "
                                          "o.amount * 2")
                              + Join + " ORDER BY 1";
    EXPECT_TRUE(sUtil::GetSelectColumnNames(query.c_str(), names));
    const std::vector<std::string> expected = {"i.id", "dbo.script_items.order_id",
                                               "o.amount * 2"};
    EXPECT_EQ(names, expected);
}

TEST_F(ColumnNames, LetListsAssignFieldsOfTheirRecordBuffers)
{
    ASSERT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 2"), -208);
    sFieldsManager* q = Query("@q");
    // A query item and a calculated one, both reading the buffer's own record.
    EXPECT_EQ(host.Run("LET DEFAULT @q { name = @name + '!'; id := @id + 5 }"), -200);
    EXPECT_EQ(q->GetFldBuffer(1), "Два!");
    EXPECT_EQ(q->GetFldBuffer(0), "7");
    // A buffer that is none; a name that is no field of the buffer; the statements after
    // it name variables.
    host.RunFailing("LET DEFAULT @none { id := 1 }", 8027);
    host.RunFailing("LET DEFAULT @q { nosuch := 1 }", 8003);
    EXPECT_EQ(host.Run("LET DEFAULT @q { id := 7 }; LET after := 2; "
                       "ALIAS DEFAULT @q { id = 7 }; ALIAS later = 3"),
              -221);
    EXPECT_EQ(host.Text("AFTER"), "2");
    EXPECT_EQ(host.Text("LATER"), "3");
    // Two buffers: the first takes the values, the second gives the fields.
    ASSERT_EQ(host.Run("STABLE @s SELECT id, name FROM dbo.script_items WHERE id = 3"), -208);
    EXPECT_EQ(host.Run("LET DEFAULT @q, @s { name = @name; id := @id * 2 }"), -200);
    EXPECT_EQ(q->GetFldBuffer(1), "Три");
    EXPECT_EQ(q->GetFldBuffer(0), "6");
    EXPECT_EQ(Query("@s")->GetFldBuffer(1), "Три");
    // Run again in a loop, the record is read afresh each time.
    EXPECT_EQ(host.Run("ALIAS n = 0; WHILE n !== 2 THEN { LET DEFAULT @q { id := @id + 1 }; "
                       "LET n += 1 }"),
              -202);
    EXPECT_EQ(q->GetFldBuffer(0), "8");
    // A form's own buffers.
    std::string text = "name = @name + '#'";
    EXPECT_EQ(host.main.doLet(text.data(), q, q, 0), -200);
    EXPECT_EQ(q->GetFldBuffer(1), "Три#");
}

TEST_F(ColumnNames, ALeadingQueryGivesTheLetListItsRow)
{
    EXPECT_EQ(host.Run("LET { SELECT id, name FROM dbo.script_items WHERE id = 3; "
                       "total := @id * 10; label = @name + '?' }"),
              -200);
    EXPECT_EQ(host.Text("TOTAL"), "30");
    EXPECT_EQ(host.Text("LABEL"), "Три?");
    // Nothing after the query assigns nothing.
    EXPECT_EQ(host.Run("LET { SELECT id FROM dbo.script_items WHERE id = 1 }"), 0);
    // A value read from the database goes into the list as a literal: it never ends it.
    ScriptHost::Outside("INSERT INTO dbo.script_items VALUES "
                        "(5, 'x''); DELETE FROM dbo.script_items; --')");
    EXPECT_EQ(host.Run("LET { SELECT name FROM dbo.script_items WHERE id = 5; copy = @name }"),
              -200);
    EXPECT_EQ(host.Text("COPY"), "x'); DELETE FROM dbo.script_items; --");
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.script_items"), "4");
}

}
