// The script of one object of dbo found by its name, the script of a known kind, and the
// columns of a table or view, on the fixture's schema.
#include <scripts/ScriptFunctions.h>

#include "ScriptTestSchema.h"

#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

namespace {

using scriptstest::ScriptDatabaseTest;

// One name and the exact text expected for it. The kind is not given, because
// GenerateSQLScriptObject has to find it from the name.
struct ObjectCase
{
    const char* name;
    // The table customers stands in the list with both values: false writes "COLLATE ci " after
    // the type of a text column, and true leaves it out together with its extra space.
    bool omitCollation;
    const char* script;
};

// The texts are compared whole, so doubled spaces and trailing blanks count. Lines made by the
// generator end with "\r\n", while a view or function body taken from the catalog keeps its own
// "\n"; both occur within one script.
const ObjectCase ObjectCases[] = {
    {"customers", false,
     "\r\nCREATE TABLE [dbo].[customers] (\r\n \t[id] [int] IDENTITY(1, 1) NOT NULL,\r\n"
     "\t[name] [varchar](60) COLLATE ci  NOT NULL,\r\n\t[note] [text] COLLATE ci  NULL,\r\n"
     "\t[price] [numeric](12, 2) NULL,\r\n\t[created] [datetime] NULL,\r\n"
     "\t[code] [code] NULL )\r\nGO "},
    {"customers", true,
     "\r\nCREATE TABLE [dbo].[customers] (\r\n \t[id] [int] IDENTITY(1, 1) NOT NULL,\r\n"
     "\t[name] [varchar](60) NOT NULL,\r\n\t[note] [text] NULL,\r\n"
     "\t[price] [numeric](12, 2) NULL,\r\n\t[created] [datetime] NULL,\r\n"
     "\t[code] [code] NULL )\r\nGO "},
    // A computed column's definition stands as the catalog keeps it, its quotes single.
    {"orders", false,
     "\r\nCREATE TABLE [dbo].[orders] (\r\n \t[id] [int] IDENTITY(100, 10) NOT NULL,\r\n"
     "\t[customer_id] [int] NOT NULL,\r\n\t[quantity] [smallint] NOT NULL,\r\n"
     "\t[amount] [numeric](12, 2) NULL,\r\n"
     "\t[total] AS (amount * (quantity)::numeric) PERSISTED NULL,\r\n"
     "\t[label] AS ('it''s '::text || (id)::text) PERSISTED NULL )\r\nGO "},
    {"it's", false,
     "\r\nCREATE TABLE [dbo].[it's] (\r\n \t[k] [int] NOT NULL,\r\n"
     "\t[region] [char](3) NULL )\r\nGO "},
    {"pk_orders", false,
     "ALTER TABLE [dbo].[orders] ADD \r\n\tPRIMARY KEY NONCLUSTERED \r\n\t( \r\n\t\t[id] "
     "\r\n\t)  \r\nGO \r\n\r\n"},
    {"ck_customers_price", false,
     "ALTER TABLE [dbo].[customers] WITH NOCHECK ADD CHECK (price >= (0)::numeric) \r\n"
     "GO\r\n\r\n"},
    {"v_orders", false,
     "SET QUOTED_IDENTIFIER ON\r\nSET ANSI_NULLS ON\r\nGO \r\n\r\n"
     "IF OBJECT_ID( '[dbo].[v_orders]', 'V') IS NOT NULL \r\nDROP VIEW [dbo].[v_orders] "
     "\r\nGO\r\n\r\n\r\nCREATE VIEW dbo.v_orders AS\n SELECT o.id,\n    c.name\n"
     "   FROM (orders o\n     JOIN customers c ON ((c.id = o.customer_id)))\n"
     "  WHERE ((c.name)::text <> 'it''s'::text);\r\nGO\r\n\r\n"},
    {"f_double", false,
     "SET QUOTED_IDENTIFIER ON\r\nSET ANSI_NULLS ON\r\nGO \r\n\r\n"
     "IF OBJECT_ID( '[dbo].[f_double]', 'FN') IS NOT NULL \r\nDROP FUNCTION "
     "[dbo].[f_double] \r\nGO\r\n\r\n\r\nCREATE OR REPLACE FUNCTION "
     "dbo.f_double(value integer)\n RETURNS integer\n LANGUAGE sql\n"
     "AS $function$SELECT value * 2$function$\n\r\nGO\r\n\r\n"},
    // A trigger has no drop guard.
    {"tr_orders", false,
     "SET QUOTED_IDENTIFIER ON\r\nSET ANSI_NULLS ON\r\nGO \r\n\r\n\r\n\r\n"
     "CREATE TRIGGER tr_orders BEFORE INSERT ON orders FOR EACH ROW EXECUTE FUNCTION "
     "t_orders()\r\nGO\r\n\r\n"},
    {"code", false,
     "IF NOT EXISTS (SELECT 1 FROM sys.types WHERE name = 'code' AND schema_id = "
     "SCHEMA_ID('dbo') ) \r\nBEGIN \r\n\tCREATE TYPE [dbo].[code] FROM [varchar](10) NOT "
     "NULL\r\nEND\r\nGO\r\n\r\n"},
    // A unique constraint is an index, which has no script of its own.
    {"uq_customers_name", false, ""},
};

// The string starts as "left over" to show that a script replaces the old content and is not
// appended to it. For uq_customers_name the call succeeds with an empty script, so success does
// not imply that there is text.
TEST_F(ScriptDatabaseTest, GivesTheScriptOfANamedObject)
{
    for (const ObjectCase& c : ObjectCases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        std::string script = "left over";
        EXPECT_EQ(GenerateSQLScriptObject(m_db, c.name, script, c.omitCollation), 1);
        EXPECT_EQ(script, c.script);
    }
}

// A name without a known kind gives 0 and one message box, and the caller's string keeps its
// content. The third name contains a quote and must be looked up as plain text, which finds no
// object.
TEST_F(ScriptDatabaseTest, RefusesNamesItCannotScript)
{
    // "regions" lives in the schema sales, which the function does not look in.
    for (const char* name : {"nothing", "regions", "x'; DROP TABLE dbo.orders; --"}) {
        SCOPED_TRACE(name);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ошибка. Некорректные параметры функции.");
        });
        std::string script = "kept";
        EXPECT_EQ(GenerateSQLScriptObject(m_db, name, script, false), 0);
        EXPECT_EQ(script, "kept");
    }
    // For an empty or a null name no box is expected, so no answer is queued; the result is 0 as
    // well.
    testsupport::ModalDriver quiet;
    std::string script;
    EXPECT_EQ(GenerateSQLScriptObject(m_db, "", script, false), 0);
    EXPECT_EQ(GenerateSQLScriptObject(m_db, nullptr, script, false), 0);
    EXPECT_EQ(GetSqlScriptObject(m_db, eSqlTables, "orders", script, false).code, 0);
}

// GetSqlScriptObject reports through its result, so this test needs no ModalDriver.
TEST_F(ScriptDatabaseTest, GivesTheScriptOfAKnownKind)
{
    std::string script = "kept";
    // The name is valid, but eSqlNone has no writer, so the call is refused and the string keeps
    // "kept". The empty name below fails in the same way although its kind is valid.
    scripts::TErrState result = GetSqlScriptObject(m_db, eSqlNone, "orders", script, false);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.text, "Ошибка. Некорректные параметры функции.");
    EXPECT_EQ(script, "kept");
    result = GetSqlScriptObject(m_db, eSqlTables, "", script, false);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(script, "kept");

    // The foreign keys of a table, each naming the referenced table with its schema.
    result = GetSqlScriptObject(m_db, eSqlForeignKeys, "it's", script, false);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(script, "ALTER TABLE [dbo].[it's] ADD \r\n \tFOREIGN KEY \r\n\t( \r\n\t\t[region] "
                      "\r\n\t) REFERENCES [sales].[regions] \r\n\t( \r\n\t\t[code] \r\n\t)  "
                      "\r\nGO \r\n\r\n");
    // The same string is used again; each successful call replaces the script of the call before.
    result = GetSqlScriptObject(m_db, eSqlForeignKeys, "orders", script, false);
    // This key has a delete rule, so " ON DELETE  CASCADE" follows the referenced columns; the key
    // of "it's" above has none and goes straight on to GO.
    EXPECT_EQ(script, "ALTER TABLE [dbo].[orders] ADD \r\n \tFOREIGN KEY \r\n\t( \r\n"
                      "\t\t[customer_id] \r\n\t) REFERENCES [dbo].[customers] \r\n\t( \r\n"
                      "\t\t[id] \r\n\t)  ON DELETE  CASCADE \r\nGO \r\n\r\n");
    result = GetSqlScriptObject(m_db, eSqlForeignKeys, "customers", script, false);
    EXPECT_EQ(result.code, 0);
    // A table without foreign keys is a success with an empty script, not a failure.
    EXPECT_EQ(script, "");
    // With a given kind, a name that matches nothing also ends with code 0 and an empty script.
    // GenerateSQLScriptObject differs here: it refuses a name whose kind it cannot find.
    result = GetSqlScriptObject(m_db, eSqlPrimaryKeys, "no_such_key", script, false);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(script, "");

    // Kind and name are valid here, so the failure can come from the connection alone. Its message
    // is the one the whole unload shows for a closed connection.
    CDatabaseEx closed;
    result = GetSqlScriptObject(closed, eSqlTables, "orders", script, false);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.text, "Не корректное соединение с базой данных");
}

// A definition must arrive whole however long it is. The 400 columns take 9890 characters (10 of
// 23, 90 of 24, 300 of 25) and their separators another 798, so the select list alone exceeds the
// 10000 checked below.
TEST_F(ScriptDatabaseTest, ReadsLongDefinitionsWhole)
{
    std::string columns;
    for (int i = 0; i < 400; ++i)
        columns += (i ? ", " : "") + std::string("o.id AS column_number_") + std::to_string(i);
    Run("CREATE VIEW dbo.v_wide AS SELECT " + columns + " FROM dbo.orders o");
    testsupport::ModalDriver driver;
    std::string script;
    ASSERT_EQ(GenerateSQLScriptObject(m_db, "v_wide", script, false), 1);
    EXPECT_GT(script.size(), 10000u);
    // The last column together with the closing GO proves that the end was not cut off. PostgreSQL
    // prints the definition in its own layout, so the text to find has "FROM orders o;" and not
    // the "dbo.orders o" of the statement above.
    EXPECT_NE(script.find("o.id AS column_number_399\n   FROM orders o;\r\nGO\r\n\r\n"),
              std::string::npos);
}

// The names come in the order of the columns, with ",\r\n" between them and nothing after the last
// one.
TEST_F(ScriptDatabaseTest, GivesTheColumnsOfATableOrView)
{
    testsupport::ModalDriver driver;
    std::string fields = "kept";
    EXPECT_EQ(GenerateSQLScriptFields(m_db, "customers", fields), 1);
    EXPECT_EQ(fields, "id,\r\nname,\r\nnote,\r\nprice,\r\ncreated,\r\ncode");
    EXPECT_EQ(GenerateSQLScriptFields(m_db, "v_orders", fields), 1);
    EXPECT_EQ(fields, "id,\r\nname");
    fields = "kept";
    // A function has no columns to list: the call succeeds and leaves the string as it was, so a
    // caller cannot take 1 as a sign that the string was filled.
    EXPECT_EQ(GenerateSQLScriptFields(m_db, "f_double", fields), 1);
    EXPECT_EQ(fields, "kept");
    EXPECT_EQ(GenerateSQLScriptFields(m_db, "", fields), 0);
}

// Renaming a catalog view that the scripts read makes their queries fail. Such a failure empties
// the result, whereas a refused name leaves it untouched.
TEST_F(ScriptDatabaseTest, ShowsACatalogErrorAndEmptiesTheResult)
{
    Run("ALTER VIEW sys.computed_columns RENAME TO computed_columns_away");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        // rfind with position 0 tests whether the text starts with the prefix. The rest is not
        // compared, only printed on a failure.
        EXPECT_EQ(box.text.rfind("Ошибка создания скрипта. ", 0), 0u) << box.text;
    });
    // The second answer is for the call of GenerateSQLScriptObject below, whose message text is
    // not checked.
    driver.AnswerMessageBox(IDOK);
    std::string fields = "kept";
    EXPECT_EQ(GenerateSQLScriptFields(m_db, "customers", fields), 0);
    EXPECT_EQ(fields, "");
    std::string script = "kept";
    EXPECT_EQ(GenerateSQLScriptObject(m_db, "customers", script, false), 0);
    EXPECT_EQ(script, "");
    // The name must be restored, because SetUp runs the fixture script again only when the
    // database's name changes; later tests on this database still need the view.
    Run("ALTER VIEW sys.computed_columns_away RENAME TO computed_columns");
}

}
