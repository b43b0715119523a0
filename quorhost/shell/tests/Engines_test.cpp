// The script engine host and the VB, XML and J built-ins on a repository clone: values
// crossing by name unchanged and never executed, dotted names, dates and nulls, the error
// box with its line, an endless loop interrupted, XML running JScript and VBScript's
// message, and a registered object driven from JScript.
#include "ShellApp.h"

#include <automation/Automation.h>
#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <quorcore/OfficeApplications.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CqrnVBScript.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Runs script text by two routes and compares the results as strings. Value calls a built-in by
// its family name, as a script would, and Evaluate asks a CqrnVBScript host that the test holds
// itself. The difference matters: a built-in call starts with a fresh set of globals, while a host
// keeps its variables from one call to the next. The derived fixtures add a third route,
// statements run through the connection, whose engines also last between statements.
class Engines : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the built-ins, so it must come before any call that looks one up by name.
        app.DoInit_xFunction();
        connection = app.GetFirstConnect();
    }
    std::string Value(const char* family, const char* text)
    {
        std::string value;
        EXPECT_EQ(ShellApp::CallFunction(connection, family, text, value), 0) << text;
        return value;
    }
    std::string Evaluate(CqrnVBScript& host, const char* text)
    {
        std::string value;
        EXPECT_EQ(host.Evaluate(text, value), 0) << text;
        return value;
    }

    ShellApp app;
    // Belongs to app, and is set in SetUp; a derived fixture has to call this SetUp before using
    // it.
    sSqlManager* connection = nullptr;
};

TEST_F(Engines, JScriptGivesTheValueOfItsExpressionToTheScript)
{
    EXPECT_EQ(Value("J", "1+2"), "3");
    EXPECT_EQ(Value("J", "  \r\n 'a' + 'b'"), "ab");
    EXPECT_EQ(Value("XML", "[1, 2, 3].length * 2"), "6");
    EXPECT_EQ(Value("J", "0.5 + 0.25"), "0.75");
    // The variable starts at "0", so the "3" below can only come from the assignment.
    connection->put_aAlias("0", "x", 0, AliasString, 0);
    std::string script = "LET x := @@xJ(1+2)";
    // sqlPrepare takes a writable buffer, hence the std::string. Zero or less means success, and
    // errors are positive.
    EXPECT_LE(connection->sqlPrepare(script.data(), true), 0);
    const char* x = app.GetText("x", nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_STREQ(x, "3");
}

TEST_F(Engines, EachCallStartsWithoutWhatAnEarlierCallDeclared)
{
    struct Case
    {
        const char* earlier;
        const char* probe;
    };
    // One row for each way to leave something global: var, a function, an undeclared assignment,
    // let, and a property of this.
    const Case cases[] = {
        {"var a = 5; a", "typeof a"},
        {"function f() { return 1; } f()", "typeof f"},
        {"b = 3", "typeof b"},
        {"let c = 4; c", "typeof c"},
        {"this.d = {}; 1", "typeof d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier);
        Value("J", c.earlier);
        // typeof gives "undefined" for an unknown name where reading the name would throw.
        EXPECT_EQ(Value("J", c.probe), "undefined");
        // A declaration of the same name starts from nothing again.
        EXPECT_EQ(Value("J", "var a; var b; typeof a + typeof b"), "undefinedundefined");
    }
    // The built-ins are there as in a new engine.
    EXPECT_EQ(Value("J", "typeof Math.max + typeof JSON.stringify"), "functionfunction");
}

TEST_F(Engines, ValuesCrossByNameUnchangedAndAreNeverExecuted)
{
    CqrnVBScript host(false);
    ASSERT_EQ(host.InitJScript(), 0);
    // The second call answers 1, as the engine is already there.
    EXPECT_EQ(host.InitJScript(), 1);
    // The two values with "injected" would close a double-quoted or a single-quoted literal and
    // run an assignment if they were pasted into source text. The typeof check after the loop
    // shows that neither did.
    const char* const values[] = {
        "plain",
        "with \"double\" and 'single' quotes",
        "back\\slash \\\" and \\n written",
        "line\r\nbreaks\nand\ttabs",
        "\"; injected = 1; \"",
        "'); injected = 2; ('",
        "Текст по-русски",
        "",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(host.PutVariable("s", value));
        EXPECT_EQ(Evaluate(host, "typeof s"), "string");
        std::string back;
        ASSERT_TRUE(host.GetVariable("s", back));
        EXPECT_EQ(back, value);
        EXPECT_EQ(Evaluate(host, "s"), value);
    }
    EXPECT_EQ(Evaluate(host, "typeof injected"), "undefined");

    // Numbers, nulls, dates, dotted names.
    ASSERT_TRUE(host.PutVariable("n", "41", 3));
    EXPECT_EQ(Evaluate(host, "n + 1"), "42");
    ASSERT_TRUE(host.PutVariable("r", "2.5", 2));
    EXPECT_EQ(Evaluate(host, "r * 2"), "5");
    // The last argument makes the value null whatever the text is. Read back as text, null is the
    // empty string.
    ASSERT_TRUE(host.PutVariable("z", "", 1, true));
    EXPECT_EQ(Evaluate(host, "z === null"), "true");
    EXPECT_EQ(Evaluate(host, "z"), "");
    // Months count from 0 in JavaScript, so 2 is March.
    EXPECT_EQ(Evaluate(host, "new Date(2024, 2, 5, 10, 20, 30)"), "2024-03-05 10:20:30");
    // A dotted name needs its parent objects to exist. The last part may be new, as with name
    // here, but "nowhere.name" is refused because nothing called nowhere was declared.
    ASSERT_EQ(host.AddCode("var order = {customer: {}}"), 0);
    ASSERT_TRUE(host.PutVariable("order.customer.name", "ООО \"Ромашка\""));
    // Counts characters and not bytes: 10 Cyrillic letters, a blank and two quotes are 13, where
    // UTF-8 would take 23 bytes.
    EXPECT_EQ(Evaluate(host, "order.customer.name.length"), "13");
    std::string name;
    EXPECT_TRUE(host.GetVariable("order.customer.name", name));
    EXPECT_EQ(name, "ООО \"Ромашка\"");
    EXPECT_FALSE(host.PutVariable("nowhere.name", "x"));
    EXPECT_FALSE(host.GetVariable("order.missing", name));
}

TEST_F(Engines, AScriptErrorShowsWhereItIsAndFailsTheCall)
{
    CqrnVBScript host(false);
    ASSERT_EQ(host.InitJScript(), 0);
    testsupport::ModalDriver driver;
    // Works on the real box, so that it can be saved as a picture, and must click a button itself
    // to end the modal wait.
    driver.HandleMessageBox([](QMessageBox& box) {
        std::filesystem::create_directories(QUOR_TEST_PICTURES);
        EXPECT_TRUE(box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/jscript-error.png")));
        // The column of the ";" the parser did not expect, under its pointer.
        EXPECT_EQ(ui::FromQString(box.text()),
                  "Source:'SyntaxError'\nFile:''  Line:2  Char:9\nError:5  'Expected token "
                  "`numeric literal''\n--------v\nvar b = ;");
        box.buttons().front()->click();
    });
    EXPECT_EQ(host.AddCode("var a = 1;\nvar b = ;\nvar c = 3;"), 1);

    // Every kind of failure says its line, its number and its text; a column only where
    // the engine knows it, a thrown value that is no error object is a failure too.
    struct Case
    {
        const char* code;
        const char* line;
        const char* number;
        const char* text;
    };
    // An error object's own number is cut to its low 16 bits: 0x800A1391 gives 0x1391, which is
    // 5009. A thrown string has no number and reports 0, with the line of the throw (2) and not
    // that of the call (5).
    const Case cases[] = {
        {"var a = 1;\n  nosuch.y = 2;", "Line:2  Char:0", "Error:4  ", "'nosuch is not defined'"},
        {"var q = 1;\n\nnull.f();", "Line:3  Char:0", "Error:6  ", "'Cannot call method 'f' of null'"},
        {"var n = 1;\n\nthrow Object.assign(new Error('отказ'), {number: 0x800A1391});",
         "Line:3  Char:0", "Error:5009  ", "'отказ'"},
        {"function f() {\n  throw 'нет склада';\n}\nf();", "Line:2  Char:0", "Error:0  ",
         "'нет склада'"},
        {"if (a ==) {}", "Line:1  Char:9", "Error:5  ", "'Unexpected token `)''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
            for (const char* part : {c.line, c.number, c.text})
                EXPECT_NE(box.text.find(part), std::string::npos) << part << "\n" << box.text;
        });
        EXPECT_EQ(host.AddCode(c.code), 1);
    }
    // The failures above must leave the host able to run further code.
    std::string value;
    EXPECT_EQ(host.Evaluate("1 + 1", value), 0);
    EXPECT_EQ(value, "2");

    // Raised to the built-in's caller as an error already shown.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_NE(request.text.find("ReferenceError"), std::string::npos) << request.text;
    });
    EXPECT_EQ(ShellApp::CallFunction(connection, "J", "nosuch + 1", value), 8009);
}

TEST(EngineErrors, ThePointerStandsOverAColumnTheLineCanShow)
{
    struct Case
    {
        int column;
        std::string pointer;
    };
    // The pointer is column - 1 dashes and a "v", drawn for columns 2 to 255. Column 2 gives "-v";
    // 0, 1 and 256 give an empty line, though the Char field still shows the number.
    const Case cases[] = {
        {0, ""}, {1, ""}, {2, "-v"}, {5, "----v"}, {255, std::string(254, '-') + "v"}, {256, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string message =
            CqrnVBScript::ErrorMessage("S", 3, c.column, 7, "текст", "строка");
        EXPECT_EQ(message, "Source:'S'\nFile:''  Line:3  Char:" + std::to_string(c.column)
                               + "\nError:7  'текст'\n" + c.pointer + "\nстрока");
    }
    // The whole message is cut to 1024 bytes, here from a text of 2000.
    EXPECT_EQ(CqrnVBScript::ErrorMessage("S", 1, 0, 0, std::string(2000, 'x'), "").size(), 1024u);
}

TEST_F(Engines, AnEndlessLoopEndsWhenTheEngineIsInterrupted)
{
    CqrnVBScript host(false);
    ASSERT_EQ(host.InitJScript(), 0);
    // Nothing runs on this thread yet, so there is nothing to interrupt and the answer is false.
    EXPECT_FALSE(CqrnVBScript::InterruptRunning(std::this_thread::get_id()));
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    const std::thread::id self = std::this_thread::get_id();
    // The second thread may start before the engine has entered the loop, so it keeps trying until
    // an interrupt is accepted. It is given the id of the thread that runs the script, not its
    // own.
    std::thread cancel([self] {
        while (!CqrnVBScript::InterruptRunning(self))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    EXPECT_EQ(host.AddCode("var i = 0; while (true) { ++i; }"), 1);
    // A std::thread destroyed without being joined ends the process.
    cancel.join();
    // The engine goes on with the next code.
    EXPECT_EQ(Evaluate(host, "typeof i"), "number");
}

TEST_F(Engines, VBScriptSaysOnceThatItIsNotAvailable)
{
    testsupport::ModalDriver driver;
    // One answer for three requests: the box comes once, while the error code and the error text
    // are given each time.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, CqrnVBScript::VBScriptNotAvailable);
    });
    std::string value;
    EXPECT_EQ(ShellApp::CallFunction(connection, "VB", "1+2", value), 8009);
    EXPECT_EQ(ShellApp::CallFunction(connection, "VB", "1+2", value), 8009);
    CqrnVBScript host(false);
    EXPECT_EQ(host.InitVBScript(), 8009);
    EXPECT_FALSE(host.HasEngine());
    EXPECT_STREQ(host.ErrorText(), CqrnVBScript::VBScriptNotAvailable);
}

}

namespace {

TEST_F(Engines, EngineStatementsAndVariablesOfAConnection)
{
    const auto run = [this](const char* text) {
        std::string script = text;
        return connection->sqlPrepare(script.data(), true);
    };
    connection->put_aAlias("", "got", 0, AliasString, 0);
    connection->put_aAlias("", "sum", 0, AliasString, 0);
    // Declared in the connection's own J engine, which keeps total and twice for the statements
    // that follow.
    EXPECT_LE(run("J { var total = 40; function twice(v) { return v * 2; } }"), 0);
    // Holds both kinds of quote, a backslash and a line break, and must come back byte for byte
    // after passing through the engine.
    connection->put_aAlias("O'Brien \\ \"x\"\r\n", "src", 0, AliasString, 0);
    EXPECT_LE(run("LET J.name == src"), 0);
    EXPECT_LE(run("LET got == J.name"), 0);
    EXPECT_STREQ(app.GetText("got", nullptr), "O'Brien \\ \"x\"\r\n");
    // twice(40) + 2 is 82, so this statement sees both the variable and the function of the
    // earlier one.
    EXPECT_LE(run("J { var sum = twice(total) + 2; }"), 0);
    EXPECT_LE(run("LET sum == J.sum"), 0);
    EXPECT_STREQ(app.GetText("sum", nullptr), "82");
    // XML is a JScript engine of its own.
    EXPECT_LE(run("XML { var total = 1; }"), 0);
    // Both engines now have a total, 1 in XML and 40 in J, so reading each shows that neither
    // overwrote the other.
    EXPECT_LE(run("LET sum == XML.total"), 0);
    EXPECT_STREQ(app.GetText("sum", nullptr), "1");
    EXPECT_LE(run("LET sum == J.total"), 0);
    EXPECT_STREQ(app.GetText("sum", nullptr), "40");
    // FREE drops the engine: its variables go with it.
    EXPECT_LE(run("J FREE"), 0);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(run("LET sum == J.total"), 8002);
    driver.AnswerMessageBox(IDOK);
    EXPECT_GT(run("J { this is not JScript }"), 0);
}

}

namespace {

// Adds procedures to the connection's J engine and the variables they work on. With a = 6 and b =
// 7, J.scale is expected to give 42, while J.plain has no parameter list at all. Statements go
// through Run, and Text reads back what they left in the variables.
class EngineProcedures : public Engines
{
protected:
    int Run(const char* text)
    {
        std::string script = text;
        return connection->sqlPrepare(script.data(), true);
    }
    void SetUp() override
    {
        // Has to come first, as it sets the connection used below.
        Engines::SetUp();
        connection->put_aAlias("6", "a", 0, AliasString, 0);
        connection->put_aAlias("7", "b", 0, AliasString, 0);
        connection->put_aAlias("", "out", 0, AliasString, 0);
        connection->put_aAlias("", "got", 0, AliasString, 0);
        // Names before VAR are inputs and names after it are outputs, so a call to scale gives two
        // values and one variable to receive r.
        ASSERT_LE(Run("PROC J.scale { (v, k VAR r); r = v * k; }"), 0);
        ASSERT_LE(Run("PROC J.plain { var plainRan = 'yes'; }"), 0);
    }
    // A missing variable reads as "(none)", which fails a comparison legibly; a std::string must
    // not be built from a null pointer.
    std::string Text(const char* name) { return app.GetText(name, nullptr) ?: "(none)"; }
};

TEST_F(EngineProcedures, ArgumentsBindToParametersAndOutputsComeBack)
{
    struct Case
    {
        const char* statement;
        const char* out;
    };
    // An argument may be a variable, an expression after LET or a query after INTO, and the comma
    // ends each: 2 + 3 and 4 give 20, the selected 3 and 5 give 15. The forms without a name carry
    // their body with them. Variables arrive as strings, as typeof shows, and scale relies on "*"
    // turning them into numbers.
    const Case cases[] = {
        {"J.scale(a, b VAR out)", "42"},
        {"J .scale(LET 2 + 3, 4 VAR out)", "20"},
        {"J.scale(INTO SELECT 3, 5 VAR out)", "15"},
        {"J.(a, b VAR out) { out = a + '|' + b + '|' + out; }", "6|7|"},
        {"XML.(a VAR out) { out = typeof a; }", "string"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.statement);
        // Cleared for each row, or a result of the row before could pass for this one's.
        connection->put_aAlias("", "out", 0, AliasString, 0);
        EXPECT_LE(Run(row.statement), 0);
        EXPECT_EQ(Text("out"), row.out);
    }
    // The caller's output goes in with its value; a procedure without a declaration runs
    // without arguments.
    connection->put_aAlias("keep", "out", 0, AliasString, 0);
    EXPECT_LE(Run("J.(VAR out) { out = out + 'ed'; }"), 0);
    EXPECT_EQ(Text("out"), "keeped");
    EXPECT_LE(Run("J.plain"), 0);
    EXPECT_LE(Run("LET got == J.plainRan"), 0);
    EXPECT_EQ(Text("got"), "yes");
}

TEST_F(EngineProcedures, MismatchedListsAndMissingProceduresAreRefused)
{
    struct Case
    {
        const char* statement;
        int code;
    };
    const Case cases[] = {
        {"J.scale(a VAR out)", 8015},        // one argument for two parameters
        {"J.scale(a, b)", 8015},             // no caller output for the engine's
        {"J.scale", 8015},                   // no arguments at all
        {"J.plain(a)", 8015},                // arguments without a declaration
        {"J.plain(VAR out)", 8015},
        {"J.nosuch(a)", 8042},
        {"J.(a, b VAR out", 8042},           // the parameters never close
        {"J.(a, b VAR out)", 8042},          // no body
        {"LET got == J nosuch(a)", 8042},
    };
    testsupport::ModalDriver driver;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.statement);
        driver.AnswerMessageBox(IDOK);
        // A refused call must not write to the caller's output, so the marker has to survive every
        // row.
        connection->put_aAlias("untouched", "out", 0, AliasString, 0);
        EXPECT_EQ(Run(row.statement), row.code);
        EXPECT_EQ(Text("out"), "untouched");
    }
}

TEST_F(EngineProcedures, CopyFromAnEngineKeepsTheBlanksOfItsSource)
{
    struct Case
    {
        const char* statement;
        const char* got;
    };
    // Blanks inside the quoted strings are part of the value and must reach the engine
    // uncollapsed: 'x   y' + "  z" keeps all five. Round brackets, braces and a procedure call,
    // with a dot or a blank before its name, are all accepted as the source.
    const Case cases[] = {
        {"LET got == J(1 + 2)", "3"},
        {"LET got == J ( 'x   y' + \"  z\" )", "x   y  z"},
        {"LET got == J{a * 2}", "12"},
        {"ALIAS got == J(typeof 'x y')", "string"},
        {"ALIAS got == XML([1, 2 , 3].join(' - '))", "1 - 2 - 3"},
        {"LET got == J scale(a, b VAR out)", "42"},
        {"LET got == J.scale(LET 1 + 1, 3 VAR out)", "6"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.statement);
        connection->put_aAlias("", "got", 0, AliasString, 0);
        EXPECT_LE(Run(row.statement), 0);
        EXPECT_EQ(Text("got"), row.got);
    }
    // The procedure's output came back too.
    EXPECT_EQ(Text("out"), "6");
}

}

namespace {

TEST_F(EngineProcedures, TableRunsAQueryFieldsTextWithTheConnectionsEngine)
{
    ASSERT_EQ(Value("TABLE", "Open @e (SELECT '6 * 7' AS calc, "
                             "'J { var fromTable = total + 1; }' AS prog)"),
              "1");
    // The query only fetched the text of prog. It is run further down, when total exists, and 40 +
    // 1 gives the 41 expected there.
    ASSERT_LE(Run("J { var total = 40; }"), 0);
    EXPECT_EQ(Value("TABLE", "J @e, calc"), "42");
    EXPECT_EQ(Value("TABLE", "XML @e, calc"), "42");
    // Without a field, the bracketed text, on the connection's own engine.
    EXPECT_EQ(Value("TABLE", "J @e (total + 2)"), "42");
    std::string value;
    EXPECT_EQ(ShellApp::CallFunction(connection, "TABLE", "J @e, nosuch", value), 8002);

    // Outside an expression the text runs as script text.
    const PlugInFunction table = sRuntimeHost::GetxFunction("TABLE");
    std::string text = "J @e, prog";
    EXPECT_LE(table(connection, text.data(), &value, nullptr, sRuntimeHost::ValueCallback), 0);
    EXPECT_LE(Run("LET got == J.fromTable"), 0);
    EXPECT_EQ(Text("got"), "41");

    // VBScript says it is not available once a process: an earlier case may have heard it.
    const ui::MessageBoxHook previous = ui::SetMessageBoxHook(
        [](const ui::MessageBoxRequest&) -> std::optional<int> { return IDOK; });
    EXPECT_EQ(ShellApp::CallFunction(connection, "TABLE", "VB @e, calc", value), 8009);
    ui::SetMessageBoxHook(previous);
}

TEST_F(EngineProcedures, TheEngineBuiltInsLendTheirHostToTheScriptTheyRun)
{
    // The J statement inside runs on the built-in's host; the connection's own engine
    // is back afterwards and never saw the variable.
    connection->put_aAlias("J { var lentOnly = 'yes'; }; LET got == J.lentOnly", "prog", 0,
                           AliasString, 0);
    const PlugInFunction j = sRuntimeHost::GetxFunction("J");
    std::string text = ":prog";
    std::string value;
    EXPECT_LE(j(connection, text.data(), &value, nullptr, sRuntimeHost::ValueCallback), 0);
    EXPECT_EQ(Text("got"), "yes");
    // Gives the connection an engine of its own, so the 8002 below comes from the missing variable
    // and not from a missing engine.
    ASSERT_LE(Run("J { var own = 1; }"), 0);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(Run("LET got == J.lentOnly"), 8002);
}

}

namespace {

// Adds a spreadsheet object that is registered outside the application object, and so would
// outlast a test. TearDown frees the objects and withdraws the registration even if an ASSERT
// ended the test before its own Quit. Code runs object syntax directly and turns a thrown
// sException into its number, so success and failure compare alike.
class EngineObjects : public EngineProcedures
{
protected:
    void TearDown() override
    {
        CLaunchpadApp::FreeAllOcx();
        automation::RevokeActiveObject(quorcore::ExcelApplicationClassId);
    }
    // What a statement of object syntax gives: 0, or the interpreter's error.
    int Code(const std::string& text)
    {
        try {
            return CLaunchpadApp::xOcxMethodProperty(connection, text.c_str());
        } catch (const sException& error) {
            return error.m_code;
        }
    }
};

TEST_F(EngineObjects, ARegisteredSpreadsheetIsDrivenFromJScript)
{
    ASSERT_LE(Run("Excel.Application AS ExcelApp; ExcelApp.Workbooks.Add()"), 0);
    // Passes the object itself and not a copy: xl in the engine and ExcelApp in the script are one
    // spreadsheet, which the reads through ExcelApp further down depend on.
    ASSERT_LE(Run("LET J.xl := &ExcelApp"), 0);
    // Properties read and written, members with arguments called, a sub-object kept in a
    // variable of the engine.
    ASSERT_LE(Run("J { var sheet = xl.ActiveSheet; sheet.Cells(1, 1).Value = 42; "
                  "sheet.Range('B1').Value = 'Итого \"за\" день'; sheet.Name = 'Склад'; "
                  "var n = sheet.Cells(1, 1).Value + 1; var title = String(sheet.Name); "
                  "var books = xl.Workbooks.Count * 10; var b1 = sheet.Range('B1').Value; "
                  "xl.Visible = false; }"),
              0);
    EXPECT_LE(Run("LET got == J.n"), 0);
    EXPECT_EQ(Text("got"), "43");
    EXPECT_LE(Run("LET got == J.title"), 0);
    EXPECT_EQ(Text("got"), "Склад");
    EXPECT_LE(Run("LET got == J.books"), 0);
    EXPECT_EQ(Text("got"), "10");
    EXPECT_LE(Run("LET got == J.b1"), 0);
    EXPECT_EQ(Text("got"), "Итого \"за\" день");
    // The object itself has the values the engine wrote.
    ASSERT_EQ(Code("v = ExcelApp.ActiveSheet.Cells(1, 1).Value; w = ExcelApp.ActiveSheet.Name; "
                   "s = ExcelApp.Visible"),
              0);
    EXPECT_EQ(Text("v"), "42");
    EXPECT_EQ(Text("w"), "Склад");
    EXPECT_EQ(Text("s"), "false");
    // Collections by index.
    ASSERT_LE(Run("J { var same = xl.Workbooks.Item(1).Sheets.Count; }"), 0);
    EXPECT_LE(Run("LET got == J.same"), 0);
    EXPECT_EQ(Text("got"), "1");

    // A refused call is a script error the script can catch, with the object's reason.
    ASSERT_LE(Run("J { var failed = ''; try { xl.NoSuchMember(1); } catch (e) { failed = "
                  "e.message; } }"),
              0);
    EXPECT_LE(Run("LET got == J.failed"), 0);
    EXPECT_NE(Text("got").find("NoSuchMember"), std::string::npos) << Text("got");
    // A name no object is registered under gives null.
    ASSERT_LE(Run("LET J.none := &NoSuchObject"), 0);
    ASSERT_LE(Run("J { var isNull = none === null ? 'yes' : 'no'; }"), 0);
    EXPECT_LE(Run("LET got == J.isNull"), 0);
    EXPECT_EQ(Text("got"), "yes");
    ASSERT_LE(Run("J { xl.Quit(); }"), 0);
    // Quit must withdraw the registration by itself, before TearDown does so.
    EXPECT_EQ(automation::GetActiveObject(quorcore::ExcelApplicationClassId), nullptr);
}

}
