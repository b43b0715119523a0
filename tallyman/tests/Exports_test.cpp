// The library as its hosts see it: loaded by name, its entry points found by name, its
// commands run on the host's connection with the host's callbacks, on the fixture's
// database.
#include "HostDatabase.h"

#include <tallyman/TallymanExports.h>

#include <quordata/CDatabaseEx.h>

#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

namespace {

// The library's entry points, found by name in the library loaded by name.
struct Library
{
    // Either every pointer is set or the constructor throws, so a finished Library has no entry
    // point unset.
    Library()
    {
        // A bare file name leaves the search to the dynamic loader. RTLD_NOW resolves the
        // library's functions at once, so an undefined one fails here and not in the middle of a
        // test.
        handle = dlopen("libTallyman.so", RTLD_NOW);
        if (handle == nullptr)
            throw std::runtime_error(dlerror());
        const auto find = [&](const char* name) {
            void* symbol = dlsym(handle, name);
            if (symbol == nullptr)
                throw std::runtime_error(std::string("no entry point ") + name);
            return symbol;
        };
        // The casts check nothing: each type has to match the function exported under that exact
        // name, leading underscore included.
        initExtFunc = reinterpret_cast<InitExtFuncFunction>(find("InitExtFunc"));
        parserModules = reinterpret_cast<ParserModulesFunction>(find("ParserModules"));
        compile = reinterpret_cast<ZCompileExtFuncFunction>(find("ZCompileExtFunc"));
        getExchBuf = reinterpret_cast<GetExchBufFunction>(find("_GetExchBuf"));
        getExchBufEx = reinterpret_cast<GetExchBufExFunction>(find("_GetExchBufEx"));
        getExchBufNoWait = reinterpret_cast<GetExchBufNoWaitFunction>(find("_GetExchBufNoWait"));
        putExchBuf = reinterpret_cast<PutExchBufFunction>(find("_PutExchBuf"));
        command = reinterpret_cast<zFunctionFunction>(find("zFunction"));
        connectionGoes = reinterpret_cast<ZConnectionGoesFunction>(find("ZConnectionGoes"));
    }

    // The library is not closed again, so the pointers below stay valid until the process ends.
    void* handle = nullptr;
    InitExtFuncFunction initExtFunc;
    ParserModulesFunction parserModules;
    ZCompileExtFuncFunction compile;
    GetExchBufFunction getExchBuf;
    GetExchBufExFunction getExchBufEx;
    GetExchBufNoWaitFunction getExchBufNoWait;
    PutExchBufFunction putExchBuf;
    zFunctionFunction command;
    ZConnectionGoesFunction connectionGoes;
};

// Loaded on the first call and shared by all tests of the process. If the constructor throws, the
// static stays unset and the next call tries again.
Library& Tallyman()
{
    static Library library;
    return library;
}

// The host's one connection: the library keeps the first one it is given for its load, so
// in a program run whole the one object is opened again on each test's own database.
CDatabaseEx& HostConnection()
{
    // The object is not deleted, so the address that the library keeps stays valid across tests
    // and through the exit of the program.
    static CDatabaseEx* connection = new CDatabaseEx;
    static std::string database;
    // Reopens only when the test database has changed; within one test repeated calls return the
    // same open session. The result of opening is not looked at here, SetUp checks it.
    if (database != testsupport::TestDatabaseName()) {
        if (connection->IsOpen())
            connection->Close();
        database = testsupport::TestDatabaseName();
        connection->OpenEx(testsupport::TestConnectString("QuorHostTest").c_str());
    }
    return *connection;
}

// The host's side: the output it was shown, the statements it ran, its compiled programs.
struct Host
{
    std::vector<std::string> lines;
    // Compiled programs by name: AddCode fills the map and LoadCode answers from it.
    std::map<std::string, std::vector<std::uint8_t>> codes;
    // Integer parameters by field number; a field that is not in the map reads as 0.
    std::map<int, std::int32_t> period;
    bool throwAfterSql = false;
    bool throwAfterLoad = false;
    // A value that no test expects, so a nested command that did not run cannot pass for one that
    // returned 0.
    int nestedResult = 99;
};
// The callbacks are plain functions without a context argument, so they reach the host's state
// through this global. SetUp replaces it whole before each test.
Host g_host;
// A command has run in this load of the library: the prologue ran with the first one (in a
// program run whole, on an earlier test's connection).
bool g_commandRan = false;

// Runs the program's SQL on the host's connection. The word "nested" is not sent to the server: it
// starts a second command from within the first, on the same connection.
int RunSql(const char* text)
{
    if (std::string_view(text) == "nested") {
        g_host.nestedResult =
            Tallyman().command(&HostConnection(), "Z inner", nullptr, nullptr, nullptr);
        return 0;
    }
    HostConnection().ExecuteSQL(text);
    // Thrown after the statement has run, so the failure meets a connection that already holds the
    // new row.
    if (g_host.throwAfterSql)
        throw std::runtime_error("the host's runner failed");
    return 0;
}

// Looks before it indexes, so that asking for an unknown field does not add it to the map.
int ParamInt(int field, std::int32_t& value)
{
    value = g_host.period.count(field) ? g_host.period[field] : 0;
    return 0;
}

// Gives the library a copy of the compiled program, or -1 when the host has none of that name; the
// command then ends with -1 too.
int LoadCode(const char* name, std::vector<std::uint8_t>& code, std::string* project)
{
    // Comes before the lookup, so the program's name does not matter. The row 100 is written first
    // so that there is something to roll back.
    if (g_host.throwAfterLoad) {
        HostConnection().ExecuteSQL("INSERT INTO dbo.exports_rows VALUES (100)");
        throw std::runtime_error("the host's code loader failed");
    }
    const auto found = g_host.codes.find(name);
    if (found == g_host.codes.end())
        return -1;
    code = found->second;
    // The same project name that AddSource writes for the sources.
    if (project != nullptr)
        *project = ".";
    return 0;
}

int DebugLine(const char* text)
{
    g_host.lines.emplace_back(text);
    return 0;
}

// Returns 1 and the replacement for the one word it knows, and 0 with the text left alone for
// others.
std::uint8_t Substitute(const char* word, std::string& text)
{
    if (std::string_view(word) != "CURSTATION")
        return 0;
    text = "dbo.CURSTATION()";
    return 1;
}

class Exports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDatabaseEx& db = HostConnection();
        ASSERT_TRUE(db.IsOpen());
        zhosttest::InstallApplicationObjects(db);
        // The two tables are made anew, so rows of an earlier test cannot count. The scripts table
        // is only emptied and has to exist by now.
        db.ExecuteSQL("DROP TABLE IF EXISTS dbo.exports_rows, dbo.z_code_store;"
                      "CREATE TABLE dbo.exports_rows (v integer PRIMARY KEY);"
                      "CREATE TABLE dbo.z_code_store (name varchar(31) PRIMARY KEY, prog bytea);"
                      "DELETE FROM dbo.z_scripts",
                      odbc::TextDialect::Native);
        // Must come before the period field is set, which it would otherwise clear.
        g_host = Host{};
        // Information of the library reaches the host as its debug lines.
        g_host.period[23] = 0x20;
        m_callbacks.runSql = &RunSql;
        m_callbacks.paramInt = &ParamInt;
        m_callbacks.loadCompiledCode = &LoadCode;
        m_callbacks.debugLine = &DebugLine;
        // The full set of callbacks is handed over before each test. This also undoes the partial
        // set that the test of the empty slots leaves in the library.
        Tallyman().initExtFunc(&m_callbacks);
    }

    // A command given the host's connection, or another one.
    int Command(const std::string& text, CDatabase* connection = nullptr)
    {
        // Set before the call, so that a command that ends by an exception counts as well.
        g_commandRan = true;
        return Tallyman().command(connection ? connection : &HostConnection(), text.c_str(),
                                  nullptr, nullptr, &Substitute);
    }

    void AddSource(const std::string& name, const std::string& source)
    {
        // Name and source go between single quotes as they are, so neither may contain one; the
        // programs here use double quotes for their strings.
        HostConnection().ExecuteSQL(("INSERT INTO dbo.z_scripts (name, prjname, prog) VALUES ('"
                                     + name + "', '.', '" + source + "')")
                                        .c_str(),
                                    odbc::TextDialect::Native);
    }

    // The host's copy of a program, compiled as the designer compiles it.
    void AddCode(const std::string& name, const std::string& source)
    {
        // A program that does not compile ends only this function: its code is not stored and the
        // test goes on with the failure noted.
        std::string errors;
        std::vector<std::uint8_t> code;
        ASSERT_EQ(Tallyman().compile(&HostConnection(), name.c_str(), source.c_str(), &errors,
                                     &code, nullptr, nullptr),
                  0)
            << errors;
        g_host.codes[name] = code;
    }

    // Compares whole lines; a test that knows only part of a message has to search the lines
    // itself.
    bool Shown(const std::string& line) const
    {
        for (const std::string& shown : g_host.lines)
            if (shown == line)
                return true;
        return false;
    }

    std::string Lines() const
    {
        std::string all;
        for (const std::string& line : g_host.lines)
            all += line + "\n";
        return all;
    }

    // Asks the server by database name and not through HostConnection, so a row that the command
    // left uncommitted does not count.
    std::string Committed(const std::string& sql) const
    {
        return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
    }

    ZHostCallbacks m_callbacks;
};

// Prints its first two parameters, so the line shown tells how the command text was split.
constexpr const char* Report =
    "{ string a[20], b[20]; ParamStr(0, a); ParamStr(1, b); put(\"Отчет: %s и %s\", a, b); "
    "return 0; }";

TEST_F(Exports, CompilesIntoTheStoreAndRunsFromCodeAndFromSource)
{
    AddSource("Отчет", Report);
    // The path names table, column, key column and key, matching the z_code_store table made in
    // SetUp.
    EXPECT_EQ(Command("Z zcompileDB Отчет z_code_store/prog/name/Отчет 4"), 0);
    EXPECT_EQ(Committed("SELECT count(*) FROM dbo.z_code_store WHERE name = 'Отчет'"), "1");
    EXPECT_EQ(Command("Z 'z_code_store/prog/name/Отчет' 1, 2"), 0);
    EXPECT_TRUE(Shown("Отчет: 1 и 2")) << Lines();
    // The capital Z above ran the stored code, this small z takes the source. The leading comma
    // and the double blank make no empty parameters: the program still gets two words.
    EXPECT_EQ(Command("z Отчет , первый  второй"), 0);
    EXPECT_TRUE(Shown("Отчет: первый и второй")) << Lines();
}

TEST_F(Exports, RunsTheHostsCompiledCode)
{
    AddCode("Отчет", Report);
    EXPECT_EQ(Command("Z Отчет x y"), 0);
    EXPECT_TRUE(Shown("Отчет: x и y")) << Lines();
    // The host's map has no such program and the scripts table is empty, so both ways of running
    // it give -1.
    EXPECT_EQ(Command("Z Нет"), -1) << "a program the host does not have";
    EXPECT_TRUE(Shown("z: отсутствует скрипт Нет")) << Lines();
    EXPECT_EQ(Command("z Нет"), -1);
}

TEST_F(Exports, OutputReachesTheHostAsABoxWithoutTheDebugFlag)
{
    // SetUp turned on the flag that sends output to the debug lines; without it the same put shows
    // a message box, which the driver answers.
    g_host.period[23] = 0;
    AddCode("p", "{ put(\"привет\"); return 0; }");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Z информация");
        EXPECT_EQ(box.text, "привет");
    });
    EXPECT_EQ(Command("Z p"), 0);
}

TEST_F(Exports, ThePrologueRunsOncePerLoad)
{
    // The prologue can be watched only by the first command of a load. In a program run whole an
    // earlier test has used it up, and the checks that need it are skipped.
    const bool firstOfLoad = !g_commandRan;
    // The sequence is asked only on a first command. If it has been used before, the check on the
    // removed parameter is left out.
    const bool fresh =
        firstOfLoad && Committed("SELECT is_called FROM dbo.audsid_sequence") == "0";
    HostConnection().ExecuteSQL("SELECT dbo.put_param('stale', 'value')",
                                odbc::TextDialect::Native);
    // Even a text that is no command returns 0 and is enough to set off the prologue.
    EXPECT_EQ(Command("not a Z command"), 0);
    const std::string audit = zhosttest::Value(HostConnection(),
                                               "SELECT last_value FROM dbo.audsid_sequence");
    if (fresh) {
        EXPECT_EQ(zhosttest::Value(HostConnection(), "SELECT dbo.get_param('stale')"), "(null)")
            << "the prologue removed the parameters of the connection";
    }
    if (firstOfLoad) {
        const std::string context = zhosttest::Value(
            HostConnection(), "SELECT current_setting('quor.context_info', true)");
        // The context begins with the audit number, carries the login between question marks and
        // ends in "?quor". With the number 5, for example, it would begin "5?".
        EXPECT_EQ(context.rfind(audit + "?", 0), 0u) << context;
        EXPECT_EQ(context.substr(context.size() - 5), "?quor") << context;
        EXPECT_NE(context.find("?" + testsupport::TestDatabaseLogin() + "?"),
                  std::string::npos);
    }
    AddCode("p", "{ return 0; }");
    // The results are ignored, since "z p" has no source to run. What counts is that neither
    // command moves the sequence on.
    Command("Z p");
    Command("z p");
    EXPECT_EQ(zhosttest::Value(HostConnection(), "SELECT last_value FROM dbo.audsid_sequence"),
              audit);
}

// A command's work is committed when it ends, and rolled back when it ends by an
// exception: here the host's code loader writes a row and then fails.
TEST_F(Exports, ACommandEndedByAnExceptionLeavesNoRowAndOneThatEndsWellIsCommitted)
{
    AddCode("write", "{ DO_SQL(\"insert into dbo.exports_rows values (1)\"); "
                     "put(\"code %d\", SQLcode()); return 0; }");
    EXPECT_EQ(Command("Z write"), 0);
    EXPECT_TRUE(Shown("code 0")) << Lines();
    // Read apart from the host's connection, so the row must have been committed when the command
    // ended.
    EXPECT_EQ(Committed("SELECT count(*) FROM dbo.exports_rows"), "1");

    // Removes the row 1, so that the count of 0 below speaks for the failed command alone, and the
    // same key can be inserted again at the end.
    HostConnection().ExecuteSQL("DELETE FROM dbo.exports_rows");
    g_host.throwAfterLoad = true;
    // The callback's exception has to pass through the library to the caller. The flag is cleared
    // right after, or the next load would fail as well.
    EXPECT_THROW(Command("Z before"), std::runtime_error);
    g_host.throwAfterLoad = false;
    EXPECT_EQ(Committed("SELECT count(*) FROM dbo.exports_rows"), "0");
    // The rollback must be complete: an open transaction would swallow the next command's work.
    EXPECT_FALSE(HostConnection().IsTransactionPending());
    EXPECT_EQ(Command("Z write"), 0) << "the library works on after it";
    EXPECT_EQ(Committed("SELECT count(*) FROM dbo.exports_rows"), "1");
}

// A runner that fails is the host's to report: the program hears of it through its
// status and goes on.
TEST_F(Exports, AFailingRunnerGivesTheProgramItsStatus)
{
    AddCode("write", "{ put(\"result %d code %d\", DO_SQL(\"insert into dbo.exports_rows "
                     "values (1)\"), SQLcode()); return 0; }");
    g_host.throwAfterSql = true;
    EXPECT_EQ(Command("Z write"), 0);
    // The program sees 1 from the call and -1 as its SQL code, while the command itself still ends
    // with 0.
    EXPECT_TRUE(Shown("result 1 code -1")) << Lines();
}

TEST_F(Exports, ANestedCommandReturnsToAWorkingOuterSession)
{
    AddCode("inner", "{ DO_SQL(\"insert into dbo.exports_rows values (3)\"); "
                     "put(\"inner done\"); return 0; }");
    // The insert after the nested call is the point of the test: it works only if the outer
    // program has its session back when the inner one ends.
    AddCode("outer", "{ DO_SQL(\"nested\"); DO_SQL(\"insert into dbo.exports_rows values (4)\"); "
                     "put(\"outer %d\", SQLcode()); return 0; }");
    EXPECT_EQ(Command("Z outer"), 0);
    EXPECT_EQ(g_host.nestedResult, 0);
    EXPECT_TRUE(Shown("inner done")) << Lines();
    EXPECT_TRUE(Shown("outer 0")) << Lines();
    // Both rows in one string, so a lost or an extra one shows: 3 is from the inner program, 4
    // from the outer.
    EXPECT_EQ(Committed("SELECT string_agg(v::text, ',' ORDER BY v) FROM dbo.exports_rows"),
              "3,4");
}

TEST_F(Exports, AMissingSlotMakesItsFeatureUnavailable)
{
    // A copy, so the fixture's own set stays complete. Running from source still works without a
    // code loader, which is why the program is added as a source.
    ZHostCallbacks partial = m_callbacks;
    partial.runSql = nullptr;
    partial.loadCompiledCode = nullptr;
    Tallyman().initExtFunc(&partial);
    AddSource("sql", "{ DO_SQL(\"insert into dbo.exports_rows values (5)\"); return 0; }");
    // The refused statement does not fail the command: it is reported as a line, and the table
    // stays empty.
    EXPECT_EQ(Command("z sql"), 0);
    bool reported = false;
    for (const std::string& line : g_host.lines)
        reported = reported || line.find("программа не принимает SQL операторы") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(Committed("SELECT count(*) FROM dbo.exports_rows"), "0");
    // Without a loader the result is -11, not the -1 given when a loader does not know the name.
    EXPECT_EQ(Command("Z code"), -11);
    EXPECT_TRUE(Shown("z: отсутствует скрипт code")) << Lines();
}

TEST_F(Exports, CompilesForTheDesignerAndListsModules)
{
    // The text put in beforehand shows that the compiler appends: it must still stand in front,
    // followed by a tab and the message.
    std::string errors = "before\n";
    std::vector<std::uint8_t> code;
    std::vector<std::string> modules;
    EXPECT_EQ(Tallyman().compile(&HostConnection(), "m", "{ return ; }", &errors, &code, &modules,
                                 nullptr),
              1);
    EXPECT_EQ(errors.rfind("before\n\t", 0), 0u);
    EXPECT_EQ(errors.substr(errors.size() - 2), "\r\n");
    EXPECT_TRUE(code.empty());
    // The imported module has to be among the host's programs before the compile below, which
    // calls its function.
    AddCode("lib", "function f*() { return 4; }\n{ return 0; }");
    errors.clear();
    EXPECT_EQ(Tallyman().compile(&HostConnection(), "m",
                                 "import lib;\n{ zexec(\"run\"); return lib.f(); }", &errors,
                                 &code, &modules, nullptr),
              0)
        << errors;
    EXPECT_FALSE(code.empty());
    // Both the import and the program named in zexec are listed. No program "run" exists, and the
    // compile succeeds all the same.
    EXPECT_EQ(modules, (std::vector<std::string>{"lib", "run"}));
    std::vector<std::string> imports;
    // Called with 0 as its last argument, the parser lists the import and leaves out the zexec
    // name.
    Tallyman().parserModules("import lib; zexec(\"run\")", &imports, 0);
    EXPECT_EQ(imports, (std::vector<std::string>{"lib"}));

    // The program is 13 characters long, so the padding brings it to exactly 200000, the longest
    // that is accepted. One more blank gives 200001 and the size error.
    const std::string exact = "{ return 0; }" + std::string(200000 - 13, ' ');
    errors.clear();
    EXPECT_EQ(Tallyman().compile(&HostConnection(), "m", exact.c_str(), &errors, nullptr, nullptr,
                                 nullptr),
              0)
        << errors;
    const std::string over = exact + " ";
    EXPECT_EQ(Tallyman().compile(&HostConnection(), "m", over.c_str(), &errors, nullptr, nullptr,
                                 nullptr),
              1);
    // Equality with the whole message also shows that the accepted compile before it added nothing
    // to the errors.
    EXPECT_EQ(errors, "\t!!! Размер объекта превышает 200КБайт. \nКомпиляция невозможна! !!!\r\n");
}

TEST_F(Exports, TheExchangeBufferIsSwitchedOff)
{
    // Values to recognise later: the calls must leave them as they are.
    int command = 7;
    int number = 8;
    char first[8] = "one";
    char second[8] = "two";
    const auto start = std::chrono::steady_clock::now();
    // A wait of 60000 is asked for, yet the call has to come back at once; the limit of five
    // seconds leaves room for a slow machine.
    EXPECT_EQ(Tallyman().getExchBufEx(&command, &number, first, 8, second, 8, 60000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(Tallyman().getExchBuf(&command, &number, first, 8, second, 8), 0);
    Tallyman().getExchBufNoWait(&command, &number, first, 8, second, 8);
    Tallyman().putExchBuf(1, 2, "a", "b");
    // Still the starting values, also after the put: nothing is handed from one call to the other.
    EXPECT_EQ(command, 7);
    EXPECT_EQ(number, 8);
    EXPECT_STREQ(first, "one");
}

// The kept connection stays until the host says it goes; then the next command keeps the
// connection it is given.
TEST_F(Exports, AConnectionThatGoesIsForgottenAndTheNextOneKept)
{
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString("QuorHostTest").c_str()));
    // Stores a name in the session itself; false makes it outlast the transaction. The program
    // reads it back, so its output tells which connection it ran on.
    const auto mark = [](CDatabase& connection, const char* name) {
        connection.ExecuteSQL(
            (std::string("SELECT set_config('quor.who', '") + name + "', false)").c_str(),
            odbc::TextDialect::Native);
    };
    mark(HostConnection(), "host");
    mark(other, "other");
    AddCode("who", "{ string w[20]; SelectInto(\"select current_setting('quor.who')\", w);"
                   " put(\"who %s\", w); return 0; }");
    // Clears the lines first, so the answer holds just this command's output.
    const auto ranOn = [this](CDatabase& given) {
        g_host.lines.clear();
        EXPECT_EQ(Command("Z who", &given), 0);
        return Lines();
    };
    EXPECT_EQ(ranOn(HostConnection()), "who host\n");
    // A connection the library does not keep changes nothing.
    Tallyman().connectionGoes(&other);
    // A null connection is accepted and likewise leaves the kept one in place.
    Tallyman().connectionGoes(nullptr);
    EXPECT_EQ(ranOn(other), "who host\n");
    // The kept one goes: the next command's connection is kept, for the commands after it.
    Tallyman().connectionGoes(&HostConnection());
    EXPECT_EQ(ranOn(other), "who other\n");
    // The host's connection is given, but the program runs on the one kept since the command
    // before.
    EXPECT_EQ(ranOn(HostConnection()), "who other\n");
    EXPECT_NE(zhosttest::Value(other, "SELECT current_setting('quor.context_info', true)")
                  .find("?quor"),
              std::string::npos)
        << "the prologue ran on the connection kept next";
    // Told before the close, so that the library does not hold a closed connection. The next
    // command makes it keep the host's again, which outlives this test, while the local one does
    // not.
    Tallyman().connectionGoes(&other);
    other.Close();
    EXPECT_EQ(ranOn(HostConnection()), "who host\n");
}

// The host forgets connections from whichever thread deletes them, while commands run on
// another: the kept connection stays sound (the race shows under the thread sanitizer).
TEST_F(Exports, ConnectionsForgottenOnAnotherThreadWhileCommandsKeepTheirs)
{
    AddCode("who", "{ string w[20]; SelectInto(\"select current_setting('quor.who')\", w);"
                   " put(\"who %s\", w); return 0; }");
    HostConnection().ExecuteSQL("SELECT set_config('quor.who', 'host', false)",
                                odbc::TextDialect::Native);
    // Never opened or given to a command: only its address is passed, and since the library does
    // not keep it, forgetting it must change nothing.
    CDatabaseEx passing;
    // Atomic because this thread writes it while the worker reads it.
    std::atomic<bool> running{true};
    std::thread worker([&] {
        while (running)
            Tallyman().connectionGoes(&passing);
    });
    // Each round makes the library forget the host's connection and keep it again, so the kept
    // pointer changes while the worker is calling in.
    for (int round = 0; round < 20; ++round) {
        Tallyman().connectionGoes(&HostConnection());
        g_host.lines.clear();
        EXPECT_EQ(Command("Z who", &HostConnection()), 0);
        EXPECT_EQ(Lines(), "who host\n");
    }
    // The worker uses the two locals above by reference, so it is stopped and joined before they
    // go out of scope; a thread destroyed unjoined would end the program.
    running = false;
    worker.join();
}

}
