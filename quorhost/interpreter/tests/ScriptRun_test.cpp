// Scripts run on a repository clone: the loop, the dispatcher and the control, variable and
// procedure statements, with what each run leaves in SQL_CODE, the variables, the boxes
// shown and the database as another session sees it.
#include "ScriptHost.h"

#include "../InterpreterText.h"

#include <interpreter/sException.h>
#include <interpreter/sRuntimeHost.h>

#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct ScriptCase
{
    const char* script;
    int result;
    // Variables and their texts afterwards; "(none)" for a variable that must not exist.
    std::vector<std::pair<const char*, const char*>> variables;
    // Error boxes the run shows, each answered with OK.
    int boxes = 0;
};

class Script : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
    }

    // Each case on variables of its own; the boxes it shows are answered and counted.
    void RunCases(const std::vector<ScriptCase>& cases)
    {
        for (const ScriptCase& c : cases) {
            SCOPED_TRACE(c.script);
            host.Reset();
            testsupport::ModalDriver driver;
            for (int i = 0; i < c.boxes; ++i)
                driver.AnswerMessageBox(IDOK);
            EXPECT_EQ(host.Run(c.script), c.result);
            EXPECT_EQ(driver.MessageBoxes().size(), static_cast<std::size_t>(c.boxes));
            for (const auto& [name, text] : c.variables)
                EXPECT_EQ(host.Text(name), text) << name;
        }
    }

    ScriptHost host;
};

TEST_F(Script, VariablesTakeTheirValuesAndTypes)
{
    const std::string name39(39, 'n');
    const std::string name40(40, 'n');
    RunCases({
        {"ALIAS a = 5; LET a += 2; LET b := a * 3", -200, {{"A", "7"}, {"B", "21"}}},
        {"LET r := 7 / 2; LET q := 7 // 2; LET m := 7 % 4", -200,
         {{"R", "3.5"}, {"Q", "3"}, {"M", "3"}}},
        {"ALIAS x AS LONG; LET x += 5; LET x -= 1", -200, {{"X", "4"}}},
        {"ALIAS t = 'text'; ALIAS u == t", -221, {{"T", "'text'"}, {"U", "'text'"}}},
        {"ALIAS d = 2024-03-01; LET d += 1", -200, {{"D", "2024-03-02 00:00:00"}}},
        {"ALIAS a = 1; ALIAS a = 2", -201, {{"A", "2"}}},
        {"ALIAS v", -221, {{"V", ""}}},
        // A local of the connection's own run goes when the run ends.
        {"LOCAL LET l := 4", -200, {{"L", "(none)"}}},
        {("ALIAS " + name39 + " = 1").c_str(), -221, {}},
        {("ALIAS " + name40 + " = 1").c_str(), 8024, {}, 1},
        {"ALIAS 1x = 1", 224, {{"1X", "(none)"}}, 1},
        {"ALIAS u == nosuch", 8002, {{"U", "(none)"}}, 1},
        {"ALIAS n = 0; n2: LET n += 1; IF n !== 3 THEN GOTO n2", 0, {{"N", "3"}}},
        {"ALIAS s = 'a;b'; LET c := 1;; LET e := 2", -200, {{"S", "'a;b'"}, {"E", "2"}}},
        {"FREE *; ALIAS a = 1; ALIAS b = 2; FREE a", -204, {{"A", "(none)"}, {"B", "2"}}},
        {"ALIAS a = 1; FREE nosuch", 0, {{"A", "1"}}},
        // "*" frees everything above the system variables, or above the last name freed.
        {"ALIAS a = 1; ALIAS b = 2; FREE *", -204,
         {{"A", "(none)"}, {"B", "(none)"}, {"SQL_CODE", "-204"}}},
        {"ALIAS a = 1; ALIAS b = 2; ALIAS c = 3; FREE b, *", -204,
         {{"A", "1"}, {"B", "(none)"}, {"C", "(none)"}}},
        {"PROC p = { LET x := 1 }; FREEPROC p; EXECUTE p", -109, {}},
        {"ARRAY arr(3) = 1, 2, 3", 8061, {}, 1},
        {"PROC p = { ARRAY arr(3) = 5, 6, 7; LET x := arr(1) + arr(2) }; ALIAS x = 0; "
         "ExEcute p",
         -200, {{"X", "13"}}},
    });
}

TEST_F(Script, ConditionsAreDecidedHereOrByTheServer)
{
    ScriptHost::Outside("INSERT INTO dbo.script_items VALUES (1, 'Один'), (2, 'Два')");
    RunCases({
        {"ALIAS a = 5; IF a == 5 THEN LET r := 1 ELSE LET r := 2", -200, {{"R", "1"}}},
        {"ALIAS a = 5; IF a !== 5 THEN LET r := 1 ELSE LET r := 2", -200, {{"R", "2"}}},
        {"ALIAS a = 5; IF a == 5.0 THEN LET r := 1 ELSE LET r := 2", -200, {{"R", "1"}}},
        {"ALIAS t = 'Abc'; IF t == 'aBC' THEN LET r := 1 ELSE LET r := 2", -200, {{"R", "1"}}},
        {"ALIAS a = 5; IF a = 5 AND 2 > 1 THEN LET r := 1 ELSE LET r := 2", -200, {{"R", "1"}}},
        {"ALIAS a = 5; IF a == 5 AND 2 < 1 THEN LET r := 1 ELSE LET r := 2", -200,
         {{"R", "2"}}},
        // Texts compare as the database's collation does, also as two literals.
        {"ALIAS t = 'Склад'; IF t = 'СКЛАД' OR 1 = 0 THEN LET r := 1 ELSE LET r := 2", -200,
         {{"R", "1"}}},
        {"IF name = 'ДВА' FROM dbo.script_items THEN LET r := 1 ELSE LET r := 2", -200,
         {{"R", "1"}}},
        {"IF name = 'три' FROM dbo.script_items WHERE id > 0 THEN LET r := 1 ELSE LET r := 2",
         -200, {{"R", "2"}}},
        {"IF 1 == 2 THEN LET r := 1", 0, {{"R", "(none)"}}},
        {"IF 1 == 2 THEN LET r := 1 ELSE ;", 0, {{"R", "(none)"}}},
        {"IF 1 == 1 THEN { IF 1 == 2 THEN LET r := 1 ELSE LET r := 2 } ELSE LET r := 3", -200,
         {{"R", "2"}}},
        {"IF 1 == 1 THEN { LET r := 1; LET s := 2 }", -200, {{"R", "1"}, {"S", "2"}}},
        {"IF 1 == 1 LET r := 1", 8012, {{"R", "(none)"}}, 1},
        {"IF nosuch_column = 1 FROM dbo.script_items THEN LET r := 1", 8009,
         {{"R", "(none)"}}, 1},
    });
}

// A condition whose substituted text compares two whole numbers is answered here as the
// server answers it, without a statement; anything else still goes to the server.
TEST_F(Script, ComparedWholeNumbersAreAnsweredAsTheServerWould)
{
    const char* const conditions[] = {
        "2 <= 10000", "10001 <= 10000", "3 < 3", "-4 < 3", "5 > +4", "5 >= 6", "7 = 7",
        "7 <> 7", "7 != 8", "a < 10", "a >= 10", "999999999999999999 > 1", "a = 9", "a <> 9",
        "10 > a", "a <= 8", "9007199254740993 > 9007199254740992",
        // Not two whole numbers: the server's.
        "1000000000000000000000 > 1", "2.5 > 2", "a < 10 + 1", "'10' < '9'",
    };
    for (const char* condition : conditions) {
        SCOPED_TRACE(condition);
        host.Reset();
        ASSERT_EQ(host.Run(std::string("ALIAS a = 9; IF ") + condition
                           + " THEN LET r := 1 ELSE LET r := 2"),
                  -200);
        std::string sql = condition;
        if (const std::size_t at = sql.find('a'); at != std::string::npos)
            sql.replace(at, 1, "9");
        EXPECT_EQ(host.Text("R"),
                  ScriptHost::OutsideValue("SELECT CASE WHEN " + sql + " THEN 1 ELSE 2 END"));
    }

    // A variable's value as the text path writes it in.
    struct Valued
    {
        const char* value;
        const char* condition;
    };
    const Valued valued[] = {{"-3", "b < 3"}, {"2.5", "b > 2"}, {"0", "b >= 0"},
                             {"9007199254740993", "b > 9007199254740992"}};
    for (const Valued& c : valued) {
        SCOPED_TRACE(c.value);
        host.Reset();
        ASSERT_EQ(host.Run(std::string("ALIAS b = ") + c.value + "; IF " + c.condition
                           + " THEN LET r := 1 ELSE LET r := 2"),
                  -200);
        std::string sql = c.condition;
        sql.replace(0, 1, c.value);
        EXPECT_EQ(host.Text("R"),
                  ScriptHost::OutsideValue("SELECT CASE WHEN " + sql + " THEN 1 ELSE 2 END"));
    }

    const std::string pid = testsupport::QueryValue(host.main, "SELECT pg_backend_pid()");
    const auto last = [&pid] {
        return ScriptHost::OutsideValue("SELECT query FROM pg_stat_activity WHERE pid = " + pid);
    };
    const std::string before = last();
    host.Reset();
    EXPECT_EQ(host.Run("ALIAS i = 1; WHILE i <= 50 THEN LET i += 1"), -202);
    EXPECT_EQ(host.Text("I"), "51");
    EXPECT_EQ(last(), before);
    EXPECT_EQ(host.Run("IF 2.5 > 2 THEN LET r := 1"), -200);
    EXPECT_NE(last(), before);
}

TEST_F(Script, LoopsRunTheirBodies)
{
    RunCases({
        {"ALIAS s = 0; ALIAS i = 0; WHILE i !== 5 THEN { LET s := s + i % 7; LET i += 1 }",
         -202, {{"S", "10"}, {"I", "5"}}},
        {"ALIAS i = 9; WHILE i < 5 THEN LET i += 1", -109, {{"I", "9"}}},
        {"ALIAS n = 0; DO { LET n += 1 } WHILE n !== 3", -202, {{"N", "3"}}},
        {"ALIAS n = 0; DO { LET n += 1 } WHILE 1 == 2", -202, {{"N", "1"}}},
        {"ALIAS n = 0; DO { LET n += 1 }", 8013, {{"N", "0"}}, 1},
        {"WHILE 1 == 1 LET n := 1", 8012, {}, 1},
        {"ALIAS k = 2; SWITCH k { 1 { LET r := 10 } 2 { LET r := 20 } DEFAULT { LET r := 0 } }",
         -200, {{"R", "20"}}},
        {"ALIAS k = 7; SWITCH k { 1 { LET r := 10 } DEFAULT { LET r := 0 } }", -200,
         {{"R", "0"}}},
        {"ALIAS k = 7; SWITCH k { 1 { LET r := 10 } 2 { LET r := 20 } }", 0, {{"R", "(none)"}}},
        {"SWITCH 1", 8040, {}, 1},
        {"ALIAS t = 0; SCAN 3 EXECUTE { LET t += _JJ }", -109, {{"T", "3"}, {"_JJ", "3"}}},
        {"ALIAS t = 0; SCAN (1 + 1) EXECUTE { LET t += 10 }", -109, {{"T", "20"}}},
        {"ALIAS t = 0; SCAN 0 EXECUTE { LET t += 10 }", -109, {{"T", "0"}}},
        {"ALIAS t = 0; SCAN x = 1, 2, 4 EXECUTE { LET t += x }", 0,
         {{"T", "7"}, {"_JJ", "3"}}},
        {"ALIAS n = 0; SCAN EXECUTE { LET n += 1; IF n == 4 THEN BREAK }", -100, {{"N", "4"}}},
        {"SCAN (1 + 1 EXECUTE { LET t := 1 }", 8020, {}, 1},
    });
}

TEST_F(Script, GotoFindsItsLabelInAnyEnclosingRun)
{
    RunCases({
        {"ALIAS n = 0; again: LET n += 1; IF n !== 3 THEN GOTO again", 0, {{"N", "3"}}},
        {"GOTO skip; LET r := 1; skip: LET s := 2", -200, {{"R", "(none)"}, {"S", "2"}}},
        // Only the name with its colon directly after it is a label.
        {"GOTO x; LET x := 1; x: LET y := 2", -200, {{"X", "(none)"}, {"Y", "2"}}},
        {"ALIAS n = 0; WHILE 1 == 1 THEN { LET n += 1; IF n == 2 THEN GOTO out }; out: LET m := n",
         -200, {{"N", "2"}, {"M", "2"}}},
        {"GOTO ; LET r := 1", -100, {{"R", "(none)"}}},
    });
    // No run's text holds the label: the code that started the script sees the jump.
    try {
        host.Run("LET r := 1; GOTO nowhere");
        ADD_FAILURE() << "the jump left the run";
    } catch (const sException& e) {
        EXPECT_EQ(e.m_code, -98);
        EXPECT_EQ(e.m_strError, "nowhere");
    }
}

TEST_F(Script, BreakEndsTheRunsAndOnBreakRunsOnce)
{
    RunCases({
        {"PROC OnBreak = { LET b += 1 }; ALIAS b = 0; BREAK", -200, {{"B", "1"}}},
        {"ALIAS n = 0; WHILE 1 == 1 THEN { LET n += 1; IF n == 3 THEN BREAK }; LET r := 1", -100,
         {{"N", "3"}, {"R", "(none)"}}},
        {"LET r := 1; BREAK; LET s := 1", -100, {{"R", "1"}, {"S", "(none)"}}},
    });
    // BREAK with a value outside a function shows it and breaks.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Готово");
    });
    EXPECT_EQ(host.Run("BREAK Готово; LET r := 2"), -100);
    EXPECT_EQ(host.Text("R"), "1");
}

TEST_F(Script, ProceduresBindTheirParameters)
{
    host.SaveProcedure("stored_add", "(a, b = 10 VAR r); LET r := a + b");
    host.SaveProcedure("stored_twice", "(x); BREAK (x * 2)");
    const char* add = "PROC add = { (a, b = 10 VAR r); LET r := a + b }; ALIAS res = 0; ";
    RunCases({
        {(std::string(add) + "EXECUTE add(1 VAR :res)").c_str(), -205, {{"RES", "11"}}},
        {(std::string(add) + "EXECUTE add(1, 5 VAR :res)").c_str(), -205, {{"RES", "6"}}},
        {(std::string(add) + "EXECUTE add(LET 2 * 3, 1 VAR :res)").c_str(), -205,
         {{"RES", "7"}}},
        {(std::string(add) + "ALIAS one = 4; EXECUTE add(:one VAR :res)").c_str(), -205,
         {{"RES", "14"}, {"A", "(none)"}, {"B", "(none)"}, {"R", "(none)"}}},
        {"ALIAS res = 0; EXECUTE stored_add(2 VAR :res)", -205, {{"RES", "12"}}},
        {"PROC f = { (x); BREAK (x * 2) }; LET y := @@f(21) + 1", -200, {{"Y", "43"}}},
        {"LET y := @@stored_twice(4)", -200, {{"Y", "8"}}},
        {"PROC two = { (a, b); LET x := a }; EXECUTE two(1)", 8014, {{"X", "(none)"}}, 1},
        {"PROC two = { (a); LET x := a }; EXECUTE two(1, 2)", 8014, {{"X", "(none)"}}, 1},
        {"PROC nop = { LET x := 1 }; EXECUTE nop(5)", 8019, {{"X", "(none)"}}, 1},
        {"PROC nop = { LET x := 1 }; ExEcute nop()", -200, {{"X", "1"}}},
        {"PROC mk = { LET made := 5 }; EXECUTE mk", -200, {{"MADE", "(none)"}}},
        {"PROC mk = { LET made := 5 }; ExEcute mk", -200, {{"MADE", "5"}}},
        {"EXECUTE nosuch_procedure", -109, {}},
        {"ALIAS res = 0; EXECUTE stored_add(2 VAR :nosuch)", 8119, {}, 1},
        {"PROC p = { LET x := 1 }; PROC p { LET x := 2 }; ExEcute p", -200, {{"X", "1"}}},
        {"PROC p = { LET x := 1 }; PROC p = { LET x := 2 }; ExEcute p", -200, {{"X", "2"}}},
        {"PROC VB = { x }", 8024, {}, 1},
        {"PROC p = { (a VAR r); LET r := a }; ALIAS x = 0; ALIAS y = 0; "
         "EXECUTE p(1 VAR :x, :y)",
         8014, {{"X", "0"}}, 1},
        {"EXECUTE { LET x := 3 }", -200, {{"X", "(none)"}}},
        {"ExEcute { LET x := 3 }", -200, {{"X", "3"}}},
        {"ALIAS h = 0; PROC bad = { ERROR 5001 oops }; "
         "EXECUTE bad EXCEPTION { LET h := SQL_CODE }",
         -200, {{"H", "-99"}}, 1},
    });
}

// The forms kept of a text run again (the terms of expressions and conditions, the variables
// their names found, a parsed LET run without the dispatcher, an IF's parts and the splits
// of the branches it takes in turns) give what the text path gives, which takes every
// statement when they are switched off: at top level, in procedures with their own
// variables, in nested loops and conditions, at the limits of a Long, with a result mask and
// with errors.
TEST_F(Script, KeptFormsGiveWhatTheTextPathGives)
{
    struct Differential
    {
        std::string script;
        std::vector<const char*> names;
        int boxes = 0;
    };
    const std::string loop = "PROC loop = { (n VAR r) LOCAL ON; ALIAS s = 0; ALIAS i = 0; "
                             "WHILE i !== n THEN { LET s := s + i % 7; LET i += 1 }; "
                             "LET r := s }; ";
    const Differential cases[] = {
        {"ALIAS s = 0; ALIAS i = 0; WHILE i !== 50 THEN { LET s := s + i % 7; LET i += 1 }",
         {"S", "I"}},
        {loop + "ALIAS res = 0; EXECUTE loop(50 VAR :res)", {"RES", "S", "I", "N", "R"}},
        // The same names outside: the procedure's own are read and written, the others are
        // left as they were.
        {loop + "ALIAS s = 100; ALIAS i = -3; ALIAS res = 0; EXECUTE loop(20 VAR :res); "
                "LET after := s + i",
         {"RES", "S", "I", "AFTER"}},
        // Called again and again from a loop, and from a procedure of its own scope.
        {loop + "ALIAS total = 0; ALIAS k = 0; ALIAS res = 0; WHILE k < 6 THEN "
                "{ EXECUTE loop(k VAR :res); LET total += res; LET k += 1 }",
         {"TOTAL", "K", "RES"}},
        {"PROC inner = { (n) LOCAL ON; ALIAS s = 1; LET s := s + n }; "
         "PROC outer = { (m VAR q) LOCAL ON; ALIAS s = 7; ALIAS k = 0; WHILE k < m THEN "
         "{ EXECUTE inner(k); LET s := s + k; LET k += 1 }; LET q := s }; ALIAS res = 0; "
         "EXECUTE outer(9 VAR :res)",
         {"RES", "S", "K"}},
        // A procedure reads and writes a variable of the script that it has none of.
        {"ALIAS g = 5; PROC p = { ALIAS t = 1; LET t := t + g; LET g := g * 2 + t }; "
         "EXECUTE p; EXECUTE p; LET after := g",
         {"G", "T", "AFTER"}},
        {"ALIAS g = 5; PROC p = { LET g := g + 1; LET made := g * 3 }; EXECUTE p; ExEcute p",
         {"G", "MADE"}},
        {"ALIAS g = 5; PROC p = { (n) LOCAL ON; LET g := g + n; LET h := g * 2 }; "
         "ALIAS k = 0; WHILE k < 3 THEN { EXECUTE p(k); LET k += 1 }; LET after := g",
         {"G", "H", "AFTER"}},
        // Nested loops with a condition on each pass.
        {"ALIAS s = 0; ALIAS i = 0; ALIAS j = 0; WHILE i < 12 THEN { LET j := 0; "
         "WHILE j < i THEN { IF j % 3 == 0 THEN LET s := s + j ELSE LET s := s - 1; "
         "LET j += 1 }; LET i += 1 }",
         {"S", "I", "J"}},
        {"PROC nest = { (n VAR r) LOCAL ON; ALIAS s = 0; ALIAS i = 0; ALIAS j = 0; "
         "WHILE i < n THEN { LET j := i; WHILE j > 0 THEN { IF j == 2 THEN LET s += 100; "
         "IF s > 150 THEN LET s := s - 7 ELSE LET s := s + j; LET j -= 1 }; LET i += 1 }; "
         "LET r := s }; ALIAS res = 0; EXECUTE nest(9 VAR :res)",
         {"RES", "S"}},
        // An IF's branches in braces, with comments, taking turns; without an ELSE, with
        // one too short to run, one that jumps out, one the server decides, and branches
        // that call a procedure whose own IF takes either branch.
        {"ALIAS s = 0; ALIAS t = 0; ALIAS k = 0; WHILE k < 7 THEN { IF k % 2 == 0 THEN "
         "{ LET s += k; LET t := s * 2 } ELSE { LET s -= 1 /* one less */ }; "
         "IF k == 3 THEN LET u := k; IF k == 4 THEN LET v := k ELSE xx; LET k += 1 }",
         {"S", "T", "U", "V", "K"}},
        {"ALIAS n = 0; again: LET n += 1; IF n !== 3 THEN GOTO again ELSE LET m := n",
         {"N", "M"}},
        {"ALIAS k = 0; ALIAS big = 0; ALIAS small = 0; WHILE k < 5 THEN { IF k + 0.5 > 2 "
         "THEN LET big += 1 ELSE LET small += 1; LET k += 1 }",
         {"BIG", "SMALL", "K"}},
        {"PROC f = { (x VAR r) LOCAL ON; IF x > 0 THEN LET r := x ELSE LET r := 0 - x }; "
         "ALIAS res = 0; ALIAS c = 0; ALIAS d = 0; ALIAS k = 0; WHILE k < 5 THEN "
         "{ EXECUTE f(k - 2 VAR :res); IF res == 1 THEN LET c += 1 ELSE LET d += res; "
         "LET k += 1 }",
         {"RES", "C", "D", "K"}},
        // Conditions whose sides are one word: a variable holding a Real, a text or a
        // number that passes its limit, a number with a point, and a variable made again
        // between passes.
        {"ALIAS x = 0.5; ALIAS t = 'a'; ALIAS b = 2147483645; ALIAS k = 0; ALIAS n = 0; "
         "WHILE k < 6 THEN { IF x < 2 THEN LET n += 1; IF t == 'a' THEN LET n += 10; "
         "IF k == 2.0 THEN LET n += 100; IF b > 2147483647 THEN LET n += 1000; "
         "IF k == 3 THEN ALIAS x = 9; LET x := x + 0.5; LET b += 1; LET k += 1 }",
         {"N", "X", "B", "K"}},
        // Reals, negative values and a Long that passes its limit.
        {"ALIAS x = 0.5; ALIAS k = 0; WHILE k < 12 THEN { LET x := x * 1.5 - 0.1; LET k += 1 }",
         {"X", "K"}},
        {"PROC r = { (n VAR out) LOCAL ON; ALIAS s = 0; ALIAS i = 0; WHILE i !== n THEN "
         "{ LET s := s + i * 0.5; LET i += 1 }; LET out := s }; ALIAS res = 0; "
         "EXECUTE r(21 VAR :res)",
         {"RES"}},
        {"ALIAS a = -5; ALIAS k = 0; WHILE k < 9 THEN { LET a := a * -2 + k; LET k += 1 }",
         {"A", "K"}},
        {"ALIAS b = 2147483640; ALIAS k = 0; WHILE k < 12 THEN { LET b += 1; LET k += 1 }",
         {"B", "K"}},
        {"ALIAS b = -2147483640; ALIAS k = 0; WHILE k < 12 THEN { LET b -= 1; LET c := b - 1; "
         "LET k += 1 }",
         {"B", "C", "K"}},
        {"ALIAS t AS STRING; ALIAS k = 0; WHILE k < 5 THEN { LET t += '7'; LET n := t + 1; "
         "LET k += 1 }",
         {"T", "N"}},
        // A result mask, set and cleared between passes.
        {"ALIAS x = 1; ALIAS k = 0; WHILE k < 4 THEN { IF k == 2 THEN LET _LETMASK := '' "
         "ELSE LET _LETMASK := '%.2f'; LET x := x / 3 + k; LET w := k * 2; LET k += 1 }",
         {"X", "W", "K"}},
        // The pass count of a counted scan, in a procedure of its own scope.
        {"PROC sc = { (n VAR r) LOCAL ON; ALIAS t = 0; SCAN n EXECUTE { LET t += _JJ % 3 }; "
         "LET r := t }; ALIAS res = 0; EXECUTE sc(10 VAR :res); LET jj := _JJ",
         {"RES", "JJ"}},
        // A division by zero in the middle of a loop.
        {"ALIAS d = 3; ALIAS k = 0; WHILE k < 5 THEN { LET q := 12 / (d - k); LET k += 1 }",
         {"Q", "K"}},
        {"PROC bad = { (n) LOCAL ON; ALIAS k = 0; WHILE k < n THEN { LET q := 10 % (2 - k); "
         "LET k += 1 } }; EXECUTE bad(4); LET after := 1",
         {"Q", "K", "AFTER"}},
        // A failing statement shows its error once either way.
        {"ALIAS k = 0; WHILE k < 3 THEN { LET k += 1; IF k == 2 THEN ERROR 5001 stop }",
         {"K"}, 1},
        {"PROC p = { (n) LOCAL ON; ALIAS k = 0; ALIAS j = 0; WHILE k < n THEN { LET k += 1; "
         "LET j := 0; WHILE j < 3 THEN { LET j += 1; IF k == 2 THEN ERROR 5001 inner } } }; "
         "EXECUTE p(4); LET after := 1",
         {"K", "J", "AFTER"}, 1},
        // A loop's condition, body and the body's statements kept with the statement: run
        // again as an inner loop, under a counted scan, in a DO loop, with comments and
        // braces in quotes, and with a body that ends in an empty statement.
        {"ALIAS s = 0; ALIAS j = 0; SCAN 5 EXECUTE { LET j := 0; WHILE j < _JJ THEN "
         "{ LET j += 1; /* a pass */ LET s := s + j * _JJ } }",
         {"S", "J"}},
        {"ALIAS s = 0; ALIAS k = 0; DO { LET k += 1; LET s := s + k % 3 } WHILE k < 8",
         {"S", "K"}},
        {"ALIAS t AS STRING; ALIAS k = 0; WHILE k < 3 THEN { LET t += '{;}'; LET k += 1; ; }",
         {"T", "K"}},
        {"ALIAS k = 0; ALIAS j = 0; ALIAS s = 0; WHILE k < 4 THEN { LET k += 1; LET j := 0; "
         "WHILE j < 3 THEN { LET j += 1; IF j == 2 THEN { LET s += k } ELSE "
         "{ WHILE s > 5 THEN LET s -= 4 } } }",
         {"K", "J", "S"}},
        // A variable made again with another type inside the body, and freed.
        {"ALIAS s = 0; ALIAS k = 0; WHILE k < 5 THEN { LET s := s + k; IF k == 2 THEN "
         "ALIAS s = 0.5; IF k == 3 THEN FREE s; LET k += 1 }",
         {"S", "K"}},
        // GOTO and BREAK out of a body, at top level and in a procedure.
        {"ALIAS k = 0; WHILE k < 9 THEN { LET k += 1; IF k == 3 THEN GOTO out }; "
         "LET never := 1; out: LET after := k",
         {"K", "NEVER", "AFTER"}},
        {"PROC p = { (VAR r) LOCAL ON; ALIAS k = 0; WHILE k < 9 THEN { LET k += 1; "
         "IF k == 4 THEN BREAK }; LET r := k }; ALIAS res = 0; EXECUTE p(VAR :res); "
         "LET after := res + 1",
         {"RES", "K", "AFTER"}},
        // A procedure made again with another loop between calls, and one that calls itself
        // from inside its loop.
        {"PROC p = { (VAR r) LOCAL ON; ALIAS k = 0; WHILE k < 3 THEN LET k += 1; LET r := k }; "
         "ALIAS a = 0; EXECUTE p(VAR :a); PROC p = { (VAR r) LOCAL ON; ALIAS k = 10; "
         "WHILE k < 15 THEN LET k += 2; LET r := k }; ALIAS b = 0; EXECUTE p(VAR :b)",
         {"A", "B"}},
        {"PROC rec = { (n, k); WHILE k < n THEN { EXECUTE rec(k, 0); LET k += 1 }; "
         "LET calls := calls + 1 }; ALIAS calls = 0; EXECUTE rec(5, 0)",
         {"CALLS"}},
        // A LET worked out from its kept steps: whole numbers across the limits of a Long
        // (by an expression, a sum that passes them, a product past 10^15 and past the
        // integer range of "%"), "%" and "//" on negatives, a negative zero, and a whole
        // number growing past 10^15, where its text takes an exponent (a new variable
        // refuses the product after the loop either way).
        {"ALIAS b = 2147483640; ALIAS m = 1073741820; ALIAS k = 0; WHILE k < 10 THEN "
         "{ LET b := b + 1; LET n := 0 - b - 2; LET m := m * 2 - m + 1; LET p := b * b; "
         "LET q := p * p % 10; LET r := b * 2 % 9; LET k += 1 }",
         {"B", "N", "M", "P", "Q", "R", "K"}},
        {"ALIAS k = -6; WHILE k < 6 THEN { LET m := k % 4; LET n := k % -4; LET q := k // -4; "
         "LET z := 0 * k; LET w := -k; LET v := (k - 1) * (k + 1) / 3; LET k += 1 }",
         {"M", "N", "Q", "Z", "W", "V", "K"}},
        {"ALIAS big = 999999999999990; ALIAS k = 0; WHILE k < 14 THEN { LET big := big + 1; "
         "LET h := big - 999999999999995; LET k += 1 }; LET g := big * 10",
         {"BIG", "H", "G", "K"}, 1},
        // Reals written from sums and products of tenths, thirds, small and large values,
        // and a Long that takes a Real and a Real that takes a whole number in turns.
        {"ALIAS x = 0; ALIAS y = 1; ALIAS t = 0.0001; ALIAS g = 99999999999999.5; "
         "ALIAS k = 0; WHILE k < 30 THEN { LET x := x + 0.1; LET y := y * 1.1; "
         "LET t := t / 3; LET g := g + 0.25; LET e := y * 1e10; LET k += 1 }",
         {"X", "Y", "T", "G", "E", "K"}},
        {"ALIAS v = 0; ALIAS k = 0; WHILE k < 8 THEN { IF k % 2 == 0 THEN LET v := k + 0.5 "
         "ELSE LET v := k * 2; LET w := v + k; LET u := v * 0 - 0; LET k += 1 }",
         {"V", "W", "U", "K"}},
        // Operands that change kind between passes: a text of digits, a text of letters, a
        // date, a Real made a Long again, and a variable freed and made again.
        {"ALIAS v = 1; ALIAS d = 2024-03-01; ALIAS k = 0; WHILE k < 8 THEN { "
         "IF k == 2 THEN ALIAS v AS STRING = '12'; IF k == 4 THEN LET v := 'ab'; "
         "IF k == 5 THEN ALIAS v = 3.5; IF k == 6 THEN { FREE v; ALIAS v AS LONG = 9 }; "
         "LET w := v + k; LET d += 1; LET k += 1 }",
         {"V", "W", "D", "K"}, 1},
        // Counts stepped by one whose texts are not the digits the number writes: leading
        // zeros, a sign, blanks, a Real's point, and a count that carries into a new digit.
        {"ALIAS n = 007; ALIAS p = +5; ALIAS b = ' 3'; ALIAS r = 2.0; ALIAS c = 97; "
         "ALIAS k = 0; WHILE k < 5 THEN { LET m := n + p + r + c; LET n += 1; LET p += 1; "
         "LET b += 1; LET r += 1; LET c += 1; LET k += 1 }",
         {"N", "P", "B", "R", "C", "M", "K"}},
        {"ALIAS c = 2147483644; ALIAS d = -2147483644; ALIAS k = 0; WHILE k < 6 THEN "
         "{ LET c += 1; LET d -= 1; LET k += 1 }",
         {"C", "D", "K"}},
        // A parameter passed by reference, written from a loop in the procedure, and a copy.
        {"PROC acc = { (n VAR r) LOCAL ON; ALIAS i = 0; WHILE i < n THEN "
         "{ LET r := r + i * 2; LET r += 1; LET i += 1 } }; ALIAS res = 5; ALIAS cp = 0; "
         "ALIAS k = 0; WHILE k < 3 THEN { EXECUTE acc(4 VAR :res); ALIAS cp == res; "
         "LET cp := cp + 1; LET k += 1 }",
         {"RES", "CP", "K"}},
        // Texts appended to and added to: a long text grown past a few pages, a number
        // added to a text, a word taken out, and literals that begin with a parenthesis, a
        // brace or a double quote.
        {"ALIAS t AS STRING; ALIAS u AS STRING; ALIAS w = 'a b c'; ALIAS k = 0; "
         "WHILE k < 400 THEN { LET t += '0123456789abcdefghijklmnopqrstuvwxyz'; LET u += 5; "
         "IF k == 1 THEN LET w -= 'b'; LET k += 1 }",
         {"T", "U", "W", "K"}},
        {"ALIAS t AS STRING; ALIAS k = 0; WHILE k < 4 THEN { LET t += '(x)'; "
         "LET t += '{y}'; LET t += \"q\"; LET t += ' b'; LET u := ' c'; LET k += 1 }",
         {"T", "U", "K"}},
        // Errors in the expression: a name of nothing, an operator with no operand, an
        // unclosed parenthesis, a remainder by zero; one of a kept LET met on a later pass.
        {"ALIAS k = 0; WHILE k < 3 THEN { LET k += 1; LET q := k + nosuch }", {"Q", "K"}},
        {"ALIAS k = 0; WHILE k < 3 THEN { LET k += 1; LET q := k * }", {"Q", "K"}},
        {"ALIAS k = 0; WHILE k < 3 THEN { LET k += 1; LET q := (k + 1 }", {"Q", "K"}},
        {"ALIAS k = 0; WHILE k < 5 THEN { LET k += 1; LET q := 7 % (3 - k) }", {"Q", "K"}},
        // The result mask set while the loop runs, and SQL_CODE and the mask read after.
        {"ALIAS k = 0; ALIAS s = 0; WHILE k < 6 THEN { LET s := s + k * 0.5; "
         "IF k == 3 THEN LET _LETMASK := '%.3f'; LET c := SQL_CODE; LET k += 1 }; "
         "LET m := _LETMASK",
         {"S", "C", "M", "K"}},
    };
    struct Outcome
    {
        int result = 0;
        std::vector<std::string> texts;
        std::size_t boxes = 0;
        bool operator==(const Outcome&) const = default;
    };
    struct Restore
    {
        ~Restore() { interp::KeptForms() = true; }
    } restore;
    for (const Differential& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome outcomes[2];
        for (const bool kept : {true, false}) {
            interp::KeptForms() = kept;
            host.Reset();
            testsupport::ModalDriver driver;
            for (int i = 0; i < c.boxes; ++i)
                driver.AnswerMessageBox(IDOK);
            Outcome& outcome = outcomes[kept ? 0 : 1];
            outcome.result = host.Run(c.script);
            outcome.boxes = driver.MessageBoxes().size();
            outcome.texts.push_back(std::to_string(host.SqlCode()));
            for (const char* name : c.names)
                outcome.texts.push_back(host.Text(name));
        }
        EXPECT_EQ(outcomes[0].result, outcomes[1].result);
        EXPECT_EQ(outcomes[0].texts, outcomes[1].texts);
        EXPECT_EQ(outcomes[0].boxes, static_cast<std::size_t>(c.boxes));
        EXPECT_EQ(outcomes[1].boxes, static_cast<std::size_t>(c.boxes));
    }
}

// A function of a loaded library: its arguments without their brackets, its result.
std::int32_t Echo(CDatabaseEx*, char* arguments, std::string* result, QWidget*,
                  bool (*valueOf)(const char*, std::string&))
{
    std::string value;
    if (valueOf("PREFIX", value))
        *result = value;
    *result += arguments;
    return std::string(arguments) == "fail" ? 5 : 0;
}

TEST_F(Script, LibraryFunctionsAreCalledThroughTheHost)
{
    // Built-ins are named in upper case, functions of libraries in lower case.
    sRuntimeHost::RegisterFunction("ECHO", Echo);
    sRuntimeHost::RegisterFunction("echo", Echo);
    RunCases({
        {"EXECUTE xEcho(abc)", 0, {{"_DLL_RETURN", "abc"}}},
        {"ALIAS prefix = 'p:'; EXECUTE xEcho(abc)", 0, {{"_DLL_RETURN", "'p:'abc"}}},
        {"LET v := @@xEcho(40) + 2", -200, {{"V", "42"}}},
        // A call alone gives its text, kept through a second pass; a variable keeps its type.
        {"LET w := @@xEcho(a, 'b c'); LET w := @@xEcho(a, 'b c')", -200, {{"W", "a, 'b c'"}}},
        {"ALIAS n = 5; LET n := @@xEcho(7); LET n += 1", -200, {{"N", "8"}}},
        {"ALIAS prefix = '-'; EXECUTE dll_echo{x y}", 0, {{"_DLL_RETURN", "'-'x y"}}},
        {"EXECUTE xEcho(fail)", 5, {}, 1},
        {"EXECUTE xNoSuchFunction(1)", -109, {}},
    });
}

TEST_F(Script, ErrorsAreShownOnceAndTravelUpAs8009)
{
    ScriptHost::Outside("INSERT INTO dbo.x$error (error, text, id_language) VALUES "
                        "(5001, 'Ошибка в данных: %s', 1), (5002, 'Без подробностей', 1)");
    {
        // The stored text with the detail in place of "%s", another stored text, none.
        testsupport::ModalDriver driver;
        for (const char* shown : {"Ошибка в данных: нет склада", "Без подробностей",
                                  "***Error:5003***"})
            driver.AnswerMessageBox(IDOK, [shown](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, shown);
            });
        EXPECT_EQ(host.Run("ERROR 5001 нет склада"), 5001);
        EXPECT_EQ(host.Run("ERROR 5002 x"), 5002);
        EXPECT_EQ(host.Run("ERROR 5003 x"), 5003);
        EXPECT_EQ(host.Text("_STRERROR"), "x");
    }
    host.SaveProcedure("OnError", "LET lastcode := SQL_CODE; LET errs += 1");
    RunCases({
        // OnError runs in the procedure's run with the error's code and once more in the
        // script's with 8009; the script stops.
        {"ALIAS errs = 0; PROC p = { ERROR 5001 нет склада }; EXECUTE p; LET after := 1",
         8009, {{"ERRS", "2"}, {"LASTCODE", "8009"}, {"AFTER", "(none)"}}, 1},
        // At the top the result is what OnError gave.
        {"ALIAS errs = 0; ERROR 5002 x", -200, {{"ERRS", "1"}, {"LASTCODE", "5002"}}, 1},
        {"ALIAS errs = 0; ErrorOFF; ERROR 5002 x; LET after := SQL_CODE", -200,
         {{"ERRS", "0"}, {"AFTER", "0"}}},
        // An error inside OnError does not start it again.
        {"PROC OnError = { LET errs += 1; ERROR 5002 again }; ALIAS errs = 0; ERROR 5001 x",
         5002, {{"ERRS", "1"}}, 2},
    });
}

}
