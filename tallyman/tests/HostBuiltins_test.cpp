// Arrays, programs started through the recording launcher, consoles, host values and the
// payroll trace.
#include "BuiltinTests.h"

#include "Consoles.h"
#include "ReportOutput.h"
#include "Sessions.h"
#include "TQuery.h"

#include <quorstores/RookUserPath.h>

#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <tallyman/Z2VM.h>
#include <tallyman/ZBuiltinTable.h>

#include <QLabel>

namespace {

using namespace ztest;

TEST_F(Builtins, SetArrayFillsFromTheFirstElement)
{
    // The result is the number of values stored, so three values give 3 and a[3] keeps its 9. Too
    // many values give -1 with a message, and a call with no values gives 0 with another.
    const ValueCase cases[] = {
        {"values", "{ number a[4]; a[3] = 9; number r; r = SetArray(a, 1, 2.5, 3);"
                   " put(\"%d %d %d %d\", a[0], a[1], a[2], a[3]); return r; }",
         "1 2.5 3 9", 3},
        {"too many values",
         "{ number a[3], b[1]; b[0] = 7; number r; r = SetArray(a, 1, 2, 3, 4, 5);"
         " put(\"%d %d %d %d\", a[0], a[1], a[2], b[0]); return r; }",
         "z runtime Error: Превышена размерность массива в функции SetArray", -1},
        {"no values", "{ number a[3]; return SetArray(a); }",
         "z runtime Error: Недостаточное кол-во параметров у функции SetArray", 0},
    };
    RunValueCases(cases, std::size(cases));
    ZTestHost host;
    // The same overflow once more, now for what stays in memory: the values that fit are stored,
    // and b[0] still holds 7, so the fourth one was not written past the end of a.
    ExpectShown(RunProgram(host, "{ number a[3], b[1]; b[0] = 7; SetArray(a, 1, 2, 3, 4);"
                                 " put(\"%d %d %d %d\", a[0], a[1], a[2], b[0]); return 0; }")
                    .output,
                {"1 2 3 7"});
}

// host and client_host start programs and open documents through the launcher, which the
// tests record; nothing is handed to a shell.
TEST_F(Builtins, HostStartsProgramsThroughTheLauncher)
{
    const struct
    {
        // The line is pasted into a string literal of the Z program, so its quotes carry a
        // backslash for that language on top of the C++ one. The program itself sees plain quotes.
        const char* line;
        launcher::Target target;
        const char* what;
        // Quotes group words and are then dropped. Text such as $HOME;rm must arrive unchanged as
        // one argument, neither expanded nor split at the semicolon. After START the rest is a
        // document's name and there are no arguments.
        std::vector<std::string> arguments;
    } cases[] = {
        {"viewer report.txt", launcher::Target::Program, "viewer", {"report.txt"}},
        {"  \\\"/opt/my tools/view\\\" -x \\\"a b.txt\\\" $HOME;rm", launcher::Target::Program,
         "/opt/my tools/view", {"-x", "a b.txt", "$HOME;rm"}},
        {"'quoted prog' arg", launcher::Target::Program, "quoted prog", {"arg"}},
        {"START отчёт.rtf", launcher::Target::File, "отчёт.rtf", {}},
        {"START \\\"мой отчёт.rtf\\\"", launcher::Target::File, "мой отчёт.rtf", {}},
        {"editor", launcher::Target::Program, "editor", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both built-ins must make the same request from the same line; the %s is filled with the
        // line before the program is compiled.
        for (const char* call : {"host(\"%s\")", "client_host(\"%s\", 0)"}) {
            ZTestHost host;
            // The record of launches is shared by the process, so it is emptied before each run to
            // make the count of one meaningful.
            testsupport::ClearLaunches();
            EXPECT_EQ(RunProgram(host, "{ return " + text::Format(call, c.line) + "; }").value, 0);
            const std::vector<launcher::Request> launches = testsupport::Launches();
            ASSERT_EQ(launches.size(), 1u);
            EXPECT_EQ(launches[0].target, c.target);
            EXPECT_EQ(launches[0].what, c.what);
            EXPECT_EQ(launches[0].arguments, c.arguments);
        }
    }
    ZTestHost host;
    // With the debug flag set, the commands appear in the output, which makes the default of the
    // second argument visible.
    host.z_debug = 1;
    testsupport::ClearLaunches();
    ProgramRun run
        = RunProgram(host, "{ return client_host(\"prog a\") + client_host(\"prog\", 1, 2); }");
    // Without a second argument client_host takes blocking as 1, and it then goes through host,
    // which prints its own line. The call with three arguments is refused before anything starts,
    // so only one launch is recorded.
    ExpectShown(run.output, {"debug: client_host cmd=<prog a> blocking=<1>",
                             "debug: host cmd=<prog> param=<a>",
                             "Неверное количество параметров у функции client_host"});
    EXPECT_EQ(testsupport::Launches().size(), 1u);
    // A program name the original would have cut is not run at all.
    testsupport::ClearLaunches();
    run = RunProgram(host, "{ string s[400]; strset(s, \"p\", 300); return host(s); }");
    ExpectShown(run.output, {"слишком длинная командная строка"});
    EXPECT_TRUE(testsupport::Launches().empty());
}

// Consoles of the program; the main console that put and file reports share.
TEST_F(Builtins, Consoles)
{
    ZTestHost host;
    // After ConsoleClose the program uses the same number again, to see that a closed console is
    // refused and not written to.
    ProgramRun run = RunProgram(
        host, "{ number c, r; c = ConsoleOpen(\"Работа\", 10);\n"
              "  r = ConsolePut(c, \"шаг\", 5) * 1000 + ConsoleSetProgressBar(c, 0)\n"
              "    + ConsoleSetButtonCancel(c, 0) + ConsoleClose(c) * 10;\n"
              "  return r + ConsolePut(c, \"x\", 0) * 100 + getConsoleMain(); }");
    // ConsolePut on the open console gives 1, times 1000. The progress bar, the button and the
    // close give 0. The put after the close gives -1, times 100, and getConsoleMain adds -1
    // because no main console is open.
    EXPECT_EQ(run.value, 1000 - 100 - 1);
    run = RunProgram(host, "{ put_to_Console(1); put(\"в консоль %d\", 1); put_to_Console(0);"
                           " put(\"в окно\"); return getConsoleMain(); }");
    EXPECT_EQ(run.value, -1) << "put lets the main console go at once";
    EXPECT_EQ(run.output, "в окно\n");
    // Holding the main console here keeps it open after the program's put, so its text and title
    // can be read below.
    const int main = zreport::TakeMainConsole();
    ASSERT_GE(main, 0);
    run = RunProgram(host,
                     "{ put_to_Console(1); put(\"строка %d\", 2); return getConsoleMain(); }");
    EXPECT_EQ(run.value, main);
    EXPECT_EQ(ui::FromQString(zconsole::Window(main)->Line(0)->text()), "строка 2");
    EXPECT_EQ(ui::FromQString(zconsole::Window(main)->windowTitle()), "Z информация");
    // Giving the console back closes it; otherwise a later test would find a main console already
    // open.
    zreport::ReleaseMainConsole();
    EXPECT_EQ(zreport::MainConsole(), -1);
}

TEST_F(Builtins, TracesAndHostValues)
{
    ZTestHost host;
    // The callback puts the number it receives into the text, so the output shows which field the
    // host was asked for.
    host.m_host.paramText = [](int field, std::string& text) {
        text = "поле " + std::to_string(field);
        return 0;
    };
    ProgramRun run = RunProgram(
        host, "{ string s[10], t[300]; number x, r; r = LogParamStr(3, s); put(\"[%s]\", s);"
              " r = r * 10 + GetHostVariable(\"global.tmppath\", t);"
              " r = r * 10 + GetHostVariable(\"other\", t);"
              " r = r * 10 + GetHostVariable_num(\"GLOBAL.DOCPATH\", x);"
              " r = r * 10 + SetHostVariable(\"a\", \"b\") + SetHostVariable_num(\"a\", 1);"
              " srv_UserDir(t); put(\"%s\", t); return r; }");
    // The digits build up as 1, then 10 + 0, 100 - 1 = 99, 990 - 2 = 988 and 9880 - 2 = 9878. An
    // unknown name gives -1, the numeric form gives -2 for this name, and the two setters give -1
    // each.
    EXPECT_EQ(run.value, 10000 - 100 - 20 - 2);
    std::string documents = GetRookUserPath(false);
    // srv_UserDir gives the folder without slashes at its end, so they are removed from the
    // expected path as well.
    while (!documents.empty() && documents.back() == '/')
        documents.pop_back();
    // The program asks for field 3 and the host is asked for 2: programs count fields from one,
    // the callback from zero.
    ExpectShown(run.output, {"[поле 2]", documents});
    // The payroll trace is off: the trace built-ins count their arguments, write nothing.
    run = RunProgram(host, "{ return z_trace(\"a %d\", 1) * 100 + z_trace_pay(10001, \"x\") * 10"
                           " + z_trace_pay(5, \"b\") + ВклТрассировка(); }");
    // z_trace gives its argument count, 2 * 100. The number 10001 is refused with -1, times 10.
    // The last two calls add up to 1.
    EXPECT_EQ(run.value, 200 - 10 + 1);
    EXPECT_EQ(run.output, "");
    // The trace flag is shared by the process, so it is set for this one run and cleared before
    // the checks.
    zsession::PayrollTrace().flag = 1;
    run = RunProgram(host, "{ z_trace(\"след %d\", 7); z_trace_pay(3, \"выплата\"); z_trace(5);"
                           " return ВклТрассировка(); }");
    zsession::PayrollTrace().flag = 0;
    EXPECT_EQ(run.value, 1);
    // The traced lines are printed through the debug output, so the run must raise the flag for
    // them and put it back afterwards.
    EXPECT_EQ(host.z_debug, 0) << "the debug flags are back";
    ExpectShown(run.output, {"debug: след 7", "debug: выплата",
                             "z_trace(str...) 1-й аргумент должен быть строкой", "debug: >:<"});
    EXPECT_EQ(RunProgram(host, "{ return load_dbf(\"a\", \"b\", 1, 2, 3); }").value, -33);
}

// Hand-made code that calls a built-in with the cells given (and their count for a variable
// list): what hostile code can pass where a variable belongs.
double CallWith(ZTestHost& host, const std::vector<ZCell>& cells, int count, const char* name)
{
    // Each cell becomes a LITD instruction with its eight bytes as a double. A reference travels
    // the same way, since the pair and the number share the cell's storage.
    std::vector<std::uint8_t> code;
    for (const ZCell& cell : cells) {
        code.push_back(static_cast<std::uint8_t>(ZOp::LITD));
        std::uint8_t bytes[8];
        zcode::WriteDouble(bytes, cell.number);
        code.insert(code.end(), bytes, bytes + 8);
    }
    // An instruction with a 16-bit operand, low byte first: 258 is stored as 2, 1.
    const auto op16 = [&](ZOp op, int value) {
        code.push_back(static_cast<std::uint8_t>(op));
        code.push_back(static_cast<std::uint8_t>(value & 0xFF));
        code.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    };
    // Built-ins with a variable list expect their argument count on top of the arguments. A
    // negative count marks a built-in with a fixed list, which gets none.
    if (count >= 0)
        op16(ZOp::PUSHA, count);
    code.push_back(static_cast<std::uint8_t>(ZOp::BCAL));
    // The operand of BCAL is the row of the built-in in the first table, held in one byte, so the
    // name must be one from that table.
    code.push_back(static_cast<std::uint8_t>(
        zbuiltin::FindRow(zbuiltin::Table1(), zbuiltin::Table1Size(), name)));
    op16(ZOp::JMP, 0);
    const ZCompiledCode image = ZTestHost::CodeImage(code);
    // The output is emptied so that the caller finds only the messages of this run.
    host.m_output.clear();
    Z2VM machine("t", image.data(), static_cast<std::int32_t>(image.size()), nullptr, &host);
    return machine.run();
}

// A reference outside the machine's memory is reported and never followed.
TEST_F(Builtins, ReferencesOutsideTheMemoryAreReported)
{
    // Two kinds of bad cell: outside has both halves of a reference filled in by hand, and beyond
    // is a plain number too large to be an address or a handle.
    ZCell outside{};
    outside.pair[0] = 1000000;
    outside.pair[1] = 3;
    ZCell beyond{};
    beyond.number = 5e6;
    const struct
    {
        const char* name;
        std::vector<ZCell> cells;
        // The number of arguments for a variable list, or -1 for a fixed one. In the first case
        // the built-in names the bad argument itself; in the second the message is the general one
        // about the limits of memory.
        int count;
        double result;
        const char* shown;
    } cases[] = {
        {"ДатаИзСтроки", {outside, outside}, 2, 0, "аргумент не является переменной"},
        {"tget", {beyond, outside}, 2, -1, "Попытка выполнить tget(-1, ...)"},
        {"SetArray", {outside, beyond}, 2, 0, "1-й аргумент должен быть массивом"},
        {"FileExists", {outside}, 1, 0, "1-й аргумент должен быть строкой"},
        {"numAlpha", {beyond, beyond, outside}, 3, 0, "3-й аргумент должен быть строкой"},
        {"fopen", {outside, outside}, -1, 0, "выход за границы памяти"},
        {"ДатаПлюсДни", {outside, beyond, outside}, -1, 0, "выход за границы памяти"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZTestHost host;
        EXPECT_EQ(CallWith(host, c.cells, c.count, c.name), c.result);
        EXPECT_NE(host.m_output.find(c.shown), std::string::npos) << host.m_output;
    }
}

}

// The test host frees the support query with its outermost machine, as the library does:
// nothing of a run is left for the end of the process.
TEST_F(Builtins, TheSupportQueryGoesWithTheOutermostMachine)
{
    ZTestHost host;
    // No connection here: each statement prepared says so in a message box.
    testsupport::ModalDriver driver;
    // One answer for each of the three SupportQuery calls below, as each of them opens a box.
    for (int i = 0; i < 3; ++i)
        driver.AnswerMessageBox(1);
    int first = 0;
    {
        Z2VM outer(&host);
        // The number identifies the query object, so an equal number later means the same object
        // and a higher one means a new object.
        first = zsql::SupportQuery("select 1", 1).number();
        {
            Z2VM inner(&host);
        }
        EXPECT_EQ(zsql::SupportQuery("select 2", 1).number(), first) << "an inner machine leaves it";
    }
    EXPECT_EQ(zsql::SupportQuery("select 3", 1).number(), first + 1) << "the outer one took it";
    // No machine is alive at this point to free the query made by the last check, so the test does
    // it.
    zsql::FreeSupportQuery();
}
