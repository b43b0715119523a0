// The built-in functions on a repository clone: the registry filled at start-up, the call
// forms, the SQL routine, TABLE and ARR over real tables with a memo column, the privileged
// role handles and the secrets kept out of the trace.
#include "ShellApp.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CXFuncRecognizer.h>
#include <shell/sXFunction.h>
#include <testing/ModalDriver.h>
#include <testing/ResourceBounds.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

class XFunction : public testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside(
            "CREATE TABLE IF NOT EXISTS dbo.xf_rows (id integer PRIMARY KEY, name varchar(40), "
            "code varchar(20), memo bytea); TRUNCATE dbo.xf_rows; "
            "INSERT INTO dbo.xf_rows VALUES (1, 'first', 'A', '\\x0300616263000000'::bytea), "
            "(2, 'second', 'B', NULL), (3, 'third', 'C', NULL), (4, 'fourth', 'D', NULL)");
        app.DoInit_xFunction();
        connection = app.GetFirstConnect();
    }

    // A call of a registered family in the function-call state: its code and value.
    std::int32_t Call(const char* family, std::string text, std::string& value)
    {
        return ShellApp::CallFunction(connection, family, std::move(text), value);
    }
    std::string Value(const char* family, const std::string& text)
    {
        std::string value;
        EXPECT_EQ(Call(family, text, value), 0) << text;
        return value;
    }
    // Calls that fail with their codes.
    void ExpectCodes(const char* family,
                     std::initializer_list<std::pair<const char*, std::int32_t>> calls)
    {
        for (const auto& [text, code] : calls) {
            SCOPED_TRACE(text);
            std::string value;
            EXPECT_EQ(Call(family, text, value), code);
        }
    }
    int Run(std::string script) { return connection->sqlPrepare(script.data(), true); }
    std::string Text(const char* name)
    {
        const char* text = app.GetText(name, nullptr);
        return text ? text : "(none)";
    }
    sFieldsManager* Query(const char* name) { return sRuntimeHost::findsFieldsManager(name); }

    ShellApp app;
    sSqlManager* connection = nullptr;
};

TEST_F(XFunction, StartUpRegistersEveryFamily)
{
    for (const char* family : {"UTIL", "DATE", "GETID", "SQL", "EXEC", "ARR", "LOGIN", "TABLE",
                               "PERMISSIONS", "PROLE", "QUERYNAMESLIST", "DLL", "OCXFREE",
                               "DIALOG", "TREE", "MDI", "WINDOW", "FILE", "REPORT",
                               "TWAIN_SCAN", "TWAIN_RELEASE"})
        EXPECT_NE(sRuntimeHost::GetxFunction(family), nullptr) << family;
    std::string value;
    // A sub-command the family does not have.
    EXPECT_EQ(Call("DIALOG", "x, Open", value), 8042);
    EXPECT_EQ(Call("TABLE", "VB @q", value), 8027);
}

TEST_F(XFunction, SubCommandsAndArgumentListsAreReadAsWritten)
{
    struct Case
    {
        const char* text;
        std::int32_t code;
        const char* value;
    };
    const Case cases[] = {
        {"upper abc", 0, "ABC"},
        {":Upper abc", 0, "ABC"},
        {"Uppercase abc", 8042, ""},
        {"Upper, abc", 0, ""},
        // NextChar before a longer name that begins alike: the whole name decides.
        {"NextChar 'a,b,c', ','", 0, "b,c"},
        {"NextChar 'a,b,c', ',', 1", 0, "c"},
        {"EndChar 'a,b,c', ','", 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string value;
        EXPECT_EQ(Call("UTIL", c.text, value), c.code);
        if (c.code == 0 && *c.value) {
            EXPECT_EQ(value, c.value);
        }
    }
    // CON is a prefix of Connect: the longer name is not taken for it.
    EXPECT_NE(Value("UTIL", "Connect"), Value("UTIL", "CON"));
    // EndChar's last-occurrence form always gives its value back, also as a statement.
    EXPECT_EQ(Value("UTIL", "EndChar 'a,b,c', ',', 1"), "a,b");

    const struct
    {
        const char* text;
        std::vector<std::string> arguments;
    } lists[] = {
        {"'a,b', c", {"a,b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"0x10, (x, y)", {"0x10", "(x, y)"}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.text);
        sParamStringArray arguments;
        std::string text = list.text;
        arguments.FillStringArray(text.data(), false);
        EXPECT_EQ(std::vector<std::string>(arguments), list.arguments);
    }
    sParamStringArray numbers;
    std::string text = "0x10, 12";
    numbers.FillStringArray(text.data(), false);
    EXPECT_EQ(numbers.GetAtInt(0), 16);
    EXPECT_EQ(numbers.GetAtInt(1), 12);
    EXPECT_EQ(numbers.GetAtInt(5), 0);
}

TEST_F(XFunction, ValuesComeBackThroughTheCallOrTheReturnSignal)
{
    // Statement form: the value of UTIL is dropped, _DLL_RETURN is empty.
    EXPECT_EQ(Run("EXECUTE xUTIL(Upper abc)"), 0);
    EXPECT_EQ(Text("_DLL_RETURN"), "");
    // Function form inside LET.
    EXPECT_EQ(Run("LET s := @@xUTIL(Upper abc)"), -200);
    EXPECT_EQ(Text("S"), "ABC");
    // A value with commas, blanks and words is the text it is, into a new variable and
    // again into the same one (as in a loop).
    int fresh = 0;
    for (const auto& [call, value] : {std::pair{"@@xUTIL(NextChar :t, ',')", "beta,gamma"},
                                      std::pair{"@@xUTIL(EndChar 'a,b,c', ',', 1)", "a,b"},
                                      std::pair{"@@xUTIL(NextChar 'a b; c', ' ')", "b; c"}}) {
        SCOPED_TRACE(call);
        const std::string name = "FRESH" + std::to_string(++fresh);
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(Run("LET t := @@xUTIL(Lower 'ALPHA,BETA,GAMMA'); LET " + name
                          + " := " + call + "; LET s := " + call),
                      -200);
            EXPECT_EQ(Text("S"), value);
            EXPECT_EQ(Text(name.c_str()), value);
        }
    }
    // An "always" family in the statement form ends the call's own text with its signal;
    // the script goes on after it, as after a procedure's RETURN.
    EXPECT_EQ(Run("ALIAS after = 0; EXECUTE xTABLE(Exists @nothing); LET after := 1"), -200);
    EXPECT_EQ(Text("AFTER"), "1");
}

TEST_F(XFunction, TextsRunAsScriptOrAsDirectBatches)
{
    app.FixedVariables().Add(std::make_unique<aAlias>(
        "$INSERT INTO dbo.xf_rows (id, name) VALUES (7, 'from a variable')", "T", nullptr));
    struct Case
    {
        const char* text;
        bool inCall;
        std::string returned;
        const char* rows;
    };
    const Case cases[] = {
        {"INSERT INTO dbo.xf_rows (id, name) VALUES (11, 'a'); "
         "INSERT INTO dbo.xf_rows (id, name) VALUES (12, 'b')",
         false, "", "11,12"},
        {"  $INSERT INTO dbo.xf_rows (id, name) VALUES (13, 'c')", false, "", "13"},
        {"INSERT INTO dbo.xf_rows (id, name) VALUES (14, 'go on')\r\nGO\r\n"
         "INSERT INTO dbo.xf_rows (id, name) VALUES (15, 'e')\r\ngo\r\n"
         "SELECT count(*) + 0 FROM dbo.xf_rows WHERE id > 10",
         true, "2", "14,15"},
        {"$SELECT 41 + 1", true, "42", ""},
        {"INSERT INTO dbo.xf_rows (id, name) VALUES (16, 'f')", true, "0", "16"},
        {":T", false, "", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShellApp::Outside("DELETE FROM dbo.xf_rows WHERE id > 4");
        const std::uint32_t before = c.inCall ? connection->ModeOn(sSqlManager::IntoFunctionBit)
                                              : connection->GetMode();
        std::string returned;
        EXPECT_LE(sXFunction::xDoSqlCommon(connection, c.text, false, &returned), 0);
        connection->ModeOff(sSqlManager::IntoFunctionBit, before);
        EXPECT_EQ(returned, c.returned);
        // The batches are committed: a second session sees their rows.
        EXPECT_EQ(ShellApp::OutsideValue("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), "
                                         "'') FROM dbo.xf_rows WHERE id > 4"),
                  c.rows);
    }
}

TEST_F(XFunction, TableOpensQueriesOnceAndMovesThem)
{
    EXPECT_EQ(Value("TABLE", "Exists @t"), "0");
    EXPECT_EQ(Value("TABLE", "Open @t (SELECT id, name, code, memo FROM dbo.xf_rows ORDER BY id)"),
              "1");
    EXPECT_EQ(Value("TABLE", "Exists @t"), "1");
    ASSERT_NE(Query("@t"), nullptr);
    sTable* table = Query("@t")->GetTable();
    EXPECT_EQ(table->GetFldText(1), "first");
    // The query's recordset goes with its field set.
    EXPECT_TRUE(Query("@t")->OwnsTable(table));

    // Open of an existing query runs nothing: the rows changed meanwhile stay unseen.
    ShellApp::Outside("UPDATE dbo.xf_rows SET name = 'changed' WHERE id = 1");
    EXPECT_EQ(Value("TABLE", "Open @t (SELECT id FROM dbo.xf_rows)"), "1");
    EXPECT_EQ(Query("@t")->GetTable(), table);
    EXPECT_EQ(table->GetFldText(1), "first");

    // Array reads every row into the list and leaves the cursor.
    EXPECT_EQ(Value("TABLE", "Array @a (SELECT id, name FROM dbo.xf_rows ORDER BY id)"), "4");
    EXPECT_EQ(Query("@a")->GetRecordsCount(), 4);
    EXPECT_FALSE(Query("@a")->GetTable()->GetState() & sTable::CursorOpen);

    // ReQuest with a filter and an order.
    EXPECT_EQ(Value("TABLE", "ReQuest @a, id > 2, id DESC"), "2");
    EXPECT_EQ(Query("@a")->GetTable()->GetFldText(0), "4");

    // KeyWord: the clauses of the statement.
    ASSERT_EQ(Value("TABLE", "Open @k (SELECT id FROM dbo.xf_rows WHERE id = 2)"), "1");
    EXPECT_EQ(Value("TABLE", "KeyWord @k, WHERE"), "id = 2");
    EXPECT_EQ(Value("TABLE", "KeyWord @k, FROM"), "dbo.xf_rows");

    // Fields, Values and Set of the current record.
    ASSERT_EQ(Value("TABLE", "Open @f (SELECT id, name FROM dbo.xf_rows WHERE id = 2)"), "1");
    EXPECT_EQ(Value("TABLE", "Fields @f"), "id,name");
    EXPECT_EQ(Value("TABLE", "Values @f"), "2,'second'");

    // Errors of the family.
    ExpectCodes("TABLE", {
                             {"Open q SELECT 1", 8026},
                             {"Move @none", 8027},
                             {"ReOpen @none (SELECT 1)", 8027},
                             {"Open @c (SELECT 1), , , , @nosuchconnection", 8074},
                             {"SQL @f, nosuchfield", 8002},
                             {"Add @f, 1", 8104},
                             {"Frobnicate @f", 8042},
                         });
}

TEST_F(XFunction, TableCopiesFieldsPartsAndWholeRecords)
{
    ASSERT_EQ(Value("TABLE", "Open @s (SELECT id, name, code, memo FROM dbo.xf_rows WHERE id = 1)"),
              "1");
    ASSERT_EQ(Value("TABLE", "Open @d (SELECT id, name, code, memo FROM dbo.xf_rows WHERE id = 2)"),
              "1");
    sTable* target = Query("@d")->GetTable();

    // Three characters of name, past its first two, over the start of the target's value;
    // a literal with byte escapes.
    Value("TABLE", "Copy @d (name, code), @s (name(2 3), code)");
    EXPECT_EQ(target->GetFldText(1), "rstond");
    EXPECT_EQ(target->GetFldText(2), "A");
    Value("TABLE", "Copy @d (code), ('x\\65\\0x42\\,')");
    EXPECT_EQ(target->GetFldText(2), "xAB,");

    // Whole records: by position, memo left out with NoMemo.
    Value("TABLE", "Copy @d, @s, NoMemo");
    EXPECT_EQ(target->GetFldText(1), "first");
    EXPECT_EQ(Query("@d")->GetFldBuffer(sFieldsManager::MemoText), "");
    Value("TABLE", "Copy @d, @s");
    EXPECT_EQ(Query("@d")->GetFldBuffer(sFieldsManager::MemoText), "abc");

    // By name over reordered, qualified columns.
    ASSERT_EQ(Value("TABLE", "Open @r (SELECT x.code, x.name, x.id FROM dbo.xf_rows x WHERE id = 3)"),
              "1");
    Value("TABLE", "Copy @d, @r, ByName");
    EXPECT_EQ(target->GetFldText(0), "3");
    EXPECT_EQ(target->GetFldText(1), "third");
    EXPECT_EQ(target->GetFldText(2), "C");

    // The errors: a field that is not there, lists of two lengths, a missing source.
    ExpectCodes("TABLE", {
                             {"Copy @d (nosuch), ('x')", 8002},
                             {"Copy @d (name, code), ('x')", 8017},
                             {"Copy @d, @nosuch", 8027},
                             {"Copy @d (name), @s name", 8002},
                         });
    std::string value;

    // A memo segment takes up to what its length word can state; longer is refused whole.
    for (const std::size_t size : {std::size_t(65533), std::size_t(65534), std::size_t(65535),
                                   std::size_t(70000)}) {
        SCOPED_TRACE(size);
        const std::string before = Query("@d")->GetFldBuffer(sFieldsManager::MemoText);
        app.FixedVariables().Add(
            std::make_unique<aAlias>(std::string(size, 'm').c_str(), "BIG", nullptr));
        const std::int32_t code = Call("TABLE", "Copy @d (memo), (:BIG)", value);
        app.freeFixAlias(app.fixAlias() - 1);
        if (size <= 65534) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(Query("@d")->GetFldBuffer(sFieldsManager::MemoText).size(), size);
        } else {
            EXPECT_EQ(code, 8002);
            EXPECT_EQ(Query("@d")->GetFldBuffer(sFieldsManager::MemoText), before);
        }
    }
}

// A copy's position is checked against the target field before the value is built: one
// message, the field as it was, and no gigabytes made for "(2000000000,1)".
TEST_F(XFunction, TableCopyRefusesAPositionPastItsFieldBeforeAnythingIsMade)
{
    ASSERT_EQ(Value("TABLE", "Open @d (SELECT id, name, code, memo FROM dbo.xf_rows WHERE id = 1)"),
              "1");
    struct Case
    {
        const char* call;
        const char* said;
    };
    const Case cases[] = {
        {"Copy @d (memo(2000000000,1)), ('x')", ".memo:"},
        {"Copy @d (memo(0,2000000000)), ('x')", ".memo:"},
        {"Copy @d (name(0,2000000000)), ('x')", ".name:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find(c.said), std::string::npos) << box.text;
        });
        testsupport::BoundedWork bounds(10);
        EXPECT_NE(Run(std::string("ALIAS after = 0; EXECUTE xTABLE(") + c.call
                      + "); LET after := 1"),
                  0);
        EXPECT_LT(bounds.PeakGrowthMegabytes(), 100.0);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(Text("AFTER"), "0");
        EXPECT_EQ(Query("@d")->GetFldBuffer(1), "first");
        EXPECT_EQ(Query("@d")->GetFldBuffer(sFieldsManager::MemoText), "abc");
    }
}

TEST_F(XFunction, TableAddsAndDeletesRowsOfTheList)
{
    struct Case
    {
        const char* call;
        const char* count;
        const char* names;
    };
    const Case cases[] = {
        // Row 0 is the query's own current record; a row past the end the last one.
        {"Add @l, 0", "5", "first,second,third,fourth,first"},
        {"Add @l, 2", "6", "first,second,third,fourth,first,second"},
        {"Add @l, 99, 2", "8", "first,second,third,fourth,first,second,second,second"},
        {"Del @l, 5", "7", "first,second,third,fourth,first,second,second"},
        {"Del @l, 2, 3", "4", "first,second,second,second"},
        {"Add @l, SELECT * FROM dbo.xf_rows WHERE id = 3", "5",
         "first,second,second,second,third"},
        {"Add @l, @other", "6", "first,second,second,second,third,second"},
        {"Del @l, 9", "6", "first,second,second,second,third,second"},
        {"Del @l, -1", "0", ""},
    };
    ASSERT_EQ(Value("TABLE", "Array @l (SELECT id, name FROM dbo.xf_rows ORDER BY id)"), "4");
    ASSERT_EQ(Value("TABLE", "Open @other (SELECT id, name FROM dbo.xf_rows WHERE id = 2)"), "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value("TABLE", c.call), c.count);
        sFieldsManager* list = Query("@l");
        std::string names;
        for (int i = 0; i < list->GetRecordsCount(); ++i)
            names += (i ? "," : "") + std::string(list->GetRecord(i)->GetFldText(1));
        EXPECT_EQ(names, c.names);
    }
    std::string value;
    EXPECT_EQ(Call("TABLE", "Add @l, @missing", value), 8027);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(Call("TABLE", "Add @l, SELECT nosuch FROM nowhere", value), 8009);
}

TEST_F(XFunction, ArrFindsAddsAndDeletesElements)
{
    auto array = std::make_unique<aAliasArray>("3", "ARR", nullptr);
    for (const char* element : {"ABC", "def", "ghi"})
        array->SetAt(std::make_unique<aAlias>(element, "", nullptr));
    app.FixedVariables().Add(std::move(array));
    struct Case
    {
        const char* call;
        const char* value;
    };
    const Case cases[] = {
        {"Index arr, abc", "0"},   {"Index :arr, 'GHI'", "2"}, {"Index arr, none", "-1"},
        {"Count arr", "3"},        {"Add arr, jkl", "3"},      {"Count arr", "4"},
        {"Del arr, nothere", "-1"}, {"Count arr", "4"},        {"Del arr, DEF", "1"},
        {"Index arr, jkl", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value("ARR", c.call), c.value);
    }
    app.FixedVariables().Add(std::make_unique<aAlias>("1", "PLAIN", nullptr));
    ExpectCodes("ARR", {{"Count plain", 8083}, {"Count nosuch", 8083}});
}

TEST_F(XFunction, RoleHandlesAreUniqueAndEndWithTheirConnection)
{
    std::vector<std::string> shown;
    const auto role = [this](const char* text) { return Value("PROLE", text); };
    const std::string first = role("OBJ_CREATE");
    const std::string second = role("OBJ_CREATE");
    EXPECT_NE(first, second) << "two objects made in one second keep their own handles";
    EXPECT_EQ(app.RoleManager().Count(), 2u);
    role(("SET_MUTE_MODE, " + first).c_str());
    EXPECT_EQ(role(("ERR_GET_CODE, " + first).c_str()), "0");

    {
        testsupport::ModalDriver driver;
        const auto record = [&shown](const ui::MessageBoxRequest& box) {
            shown.push_back(box.text);
        };
        driver.AnswerMessageBox(IDOK, record).AnswerMessageBox(IDOK, record)
            .AnswerMessageBox(IDOK, record);
        role("ROLE_DROP, 12345, r");
        role("NO_SUCH_FUNCTION");
        role(("ROLE_DROP, " + first).c_str());
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Функция ROLE_DROP. Неверный дескриптор 12345!");
    EXPECT_EQ(shown[1], "Функция NO_SUCH_FUNCTION не найдена!");
    EXPECT_EQ(shown[2], "Функция ROLE_DROP. Количество параметорв неверно!");

    role(("OBJ_DROP, " + first).c_str());
    EXPECT_EQ(app.RoleManager().Count(), 1u);
    EXPECT_EQ(app.RoleManager().Find(std::stoi(first)), nullptr);
    // The connection that ends takes its objects along.
    app.RoleManager().ConnectionEnds(connection);
    EXPECT_EQ(app.RoleManager().Count(), 0u);
}

TEST_F(XFunction, SecretsOfCallsStayOutOfTheTrace)
{
    app.m_flags |= 0x40;
    app.ClearDebug();
    app.PutInDebug("EXECUTE xUTIL(PWD тайна); EXECUTE xPROLE(ROLE_ACTIVATE, 1, Касса, секрет); "
                   "EXECUTE xPROLE(ROLE_CREATE, 1, Склад, пароль)",
                   1, 0);
    std::string traced;
    for (const std::string& line : app.TraceLines())
        traced += line;
    for (const char* secret : {"тайна", "секрет", "пароль"})
        EXPECT_EQ(traced.find(secret), std::string::npos) << traced;
    for (const char* role : {"Касса", "Склад"})
        EXPECT_NE(traced.find(role), std::string::npos) << traced;
    app.m_flags &= ~0x40u;
}

}
