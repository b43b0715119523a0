// The program store on the fixture's database: sources and codes read and written, the
// code stored whole or not at all, compilations into a code table, the session's and the
// import's caches, and the names of specifications kept out of SQL.
#include "HostDatabase.h"

#include "ProgramStore.h"
#include "Sessions.h"
#include "TSessionCache.h"
#include "ZLibrary.h"

#include <tallyman/TZCompiler.h>

#include <quorstores/RookUserPath.h>

#include <folders/Folders.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// These globals stand in for the host: LoadCode answers from the two maps and counts its calls,
// DebugLine collects the output. SetUp empties all four, so counts and texts in a test are its
// own.
std::map<std::string, ZCompiledCode> g_hostCodes;
std::map<std::string, std::string> g_hostProjects;
int g_hostCalls = 0;
std::vector<std::string> g_shown;

// An unknown name gives -1 and leaves code and project as they were; a known one gives 0. The call
// is counted before the lookup, so misses count too.
int LoadCode(const char* name, std::vector<std::uint8_t>& code, std::string* project)
{
    ++g_hostCalls;
    const auto found = g_hostCodes.find(name);
    if (found == g_hostCodes.end())
        return -1;
    code = found->second;
    // A program without an entry in g_hostProjects belongs to the base project ".". The count
    // comes first because operator[] alone would insert an empty project for the name.
    if (project != nullptr)
        *project = g_hostProjects.count(name) ? g_hostProjects[name] : ".";
    return 0;
}

int DebugLine(const char* text)
{
    g_shown.emplace_back(text);
    return 0;
}

// EXPECT is used because the ASSERT macros need a void function. After a failed compilation the
// test is marked as failed but goes on with whatever code the compiler holds.
ZCompiledCode Compile(const std::string& name, const std::string& source)
{
    TZCompiler compiler(name.c_str(), source.c_str(), 200000, &ZLibrary::Instance());
    EXPECT_EQ(compiler.compile(nullptr, nullptr, 40000), 0) << source;
    return compiler.code();
}

class Store : public zhosttest::Database
{
protected:
    void SetUp() override
    {
        zhosttest::Database::SetUp();
        // The check on z_code_small lets a small image in and makes the database itself refuse one
        // of 200000 bytes, which gives the tests a real failing insert. The tables are rebuilt for
        // each test, so a test may drop them.
        db.ExecuteSQL("DROP TABLE IF EXISTS dbo.z_code_store, dbo.z_code_small;"
                      "CREATE TABLE dbo.z_code_store (name varchar(31) PRIMARY KEY, prog bytea);"
                      "CREATE TABLE dbo.z_code_small (name varchar(31) PRIMARY KEY, prog bytea "
                      "CHECK (octet_length(prog) < 150000));"
                      "DELETE FROM dbo.z_scripts; DELETE FROM dbo.z_extconst;",
                      odbc::TextDialect::Native);
        g_hostCodes.clear();
        g_hostProjects.clear();
        g_hostCalls = 0;
        g_shown.clear();
        // ZLibrary is a single shared object, so the host's functions are set again here for each
        // test; one test sets loadCompiledCode to null.
        ZLibrary& library = ZLibrary::Instance();
        library.m_host.loadCompiledCode = &LoadCode;
        library.m_host.debugLine = &DebugLine;
        // Information goes to the debug lines, where the tests read it.
        z_init();
        library.z_debug = 0x20;
    }

    // The values are pasted into the SQL literals as they are, so they must hold no apostrophe.
    void AddSource(const std::string& name, const std::string& project, const std::string& source)
    {
        db.ExecuteSQL(("INSERT INTO dbo.z_scripts (name, prjname, prog) VALUES ('" + name + "', '"
                       + project + "', '" + source + "')")
                          .c_str(),
                      odbc::TextDialect::Native);
    }

    std::string Shown() const
    {
        std::string all;
        for (const std::string& line : g_shown)
            all += line + "\n";
        return all;
    }
};

// The term i / 256 shifts the pattern by one in each block of 256: byte 0 is 0, byte 256 is 1793
// mod 256 = 1. Neighbouring blocks therefore differ, and a lost or doubled block shows in a
// comparison. The pattern repeats only after 65536 bytes.
ZCompiledCode Image(std::size_t size)
{
    ZCompiledCode image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return image;
}

TEST_F(Store, AnImageOf200000BytesReadsBackUnchanged)
{
    ZProgramSpec spec;
    parseLongSpec("z_code_store/prog/name/Большой", spec);
    const ZCompiledCode image = Image(200000);
    ASSERT_EQ(saveZcode(spec, image), 0);
    // The stored value is six bytes longer than the image. The limit of getZcode is compared with
    // the length without them: 200000 still passes for this image, 199999 does not.
    EXPECT_EQ(Value("SELECT octet_length(prog) FROM dbo.z_code_store"), "200006");
    ZCompiledCode read;
    std::string project;
    ASSERT_EQ(getZcode(spec, 200000, read, project), 200000);
    EXPECT_EQ(read, image);
    EXPECT_EQ(project, ".");
    // The driver must know its answer before the call that raises the box. The specification names
    // no project, hence the two slashes together in the text.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Для скрипта z_code_store//Большой длина кода программы более "
                            "199999.\nПрограмма игнорируется");
    });
    EXPECT_EQ(getZcode(spec, 199999, read, project), -2) << "a forced box";
}

// The old code must survive a refused save both outside and inside a transaction. The row saved
// before the loop serves both rounds, so the first failure must already leave it whole.
TEST_F(Store, AFailingInsertKeepsTheOldCode)
{
    ZProgramSpec spec;
    parseLongSpec("z_code_small/prog/name/Прежний", spec);
    const ZCompiledCode old = Image(1000);
    ASSERT_EQ(saveZcode(spec, old), 0);
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        if (inTransaction) {
            ASSERT_TRUE(db.BeginTrans());
        }
        {
            testsupport::ModalDriver driver;
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                // PostgreSQL names an unnamed column check after table and column, so this name
                // shows that the box carries the database's own message.
                EXPECT_NE(box.text.find("z_code_small_prog_check"), std::string::npos) << box.text;
            });
            EXPECT_EQ(saveZcode(spec, Image(200000)), -1) << "the check refuses it";
        }
        // Committing after the refused save is the point of the second round: had the save removed
        // the old row and left that standing, the commit would make it permanent and the read
        // below would fail.
        if (inTransaction) {
            ASSERT_TRUE(db.CommitTrans());
        }
        ZCompiledCode read;
        std::string project;
        ASSERT_EQ(getZcode(spec, 200000, read, project), 1000);
        EXPECT_EQ(read, old);
    }
}

// A save aimed at the host's table reports success, 0, but writes no row and leaves only a debug
// line. The capitals show that the table is recognised whatever the case of its name.
TEST_F(Store, TheHostsCodeTableIsNeverWritten)
{
    ZProgramSpec spec;
    spec.table = "Z_SCRIPTSC";
    spec.key = "x";
    EXPECT_EQ(saveZcode(spec, Image(10)), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.z_scriptsc"), "0");
    EXPECT_NE(Shown().find("z:saveZcode Сюда мы попасть не должны."), std::string::npos);
}

TEST_F(Store, NamesOfASpecificationAreCheckedBeforeTheyEnterSql)
{
    // A specification reads table/column/key column/key. Each text spoils a different one of the
    // three names, in that order, since all of them become part of the statement as identifiers.
    const char* specs[] = {
        "z_code_store; drop table dbo.z_code_store --/prog/name/a",
        "z_code_store/prog) values (1); --/name/a",
        "z_code_store/prog/name = name or 1=1 --/a",
    };
    for (const char* text : specs) {
        SCOPED_TRACE(text);
        ZProgramSpec spec;
        parseLongSpec(text, spec);
        // Cleared in each round, so that the message found below was caused by this specification
        // and not by an earlier one.
        g_shown.clear();
        EXPECT_EQ(saveZcode(spec, Image(10)), -1);
        ZCompiledCode read;
        std::string project;
        EXPECT_EQ(getZcode(spec, 100, read, project), -1);
        EXPECT_NE(Shown().find("z: недопустимое имя"), std::string::npos) << Shown();
    }
    // The count also shows that the table still exists, besides being empty.
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.z_code_store"), "0");
}

TEST_F(Store, SourcesComeFromTheProjectAskedForOrTheBaseProject)
{
    AddSource("Отчет", ".", "base");
    AddSource("Отчет", "Замещение", "substitute");
    AddSource("Только", ".", "only base");
    ZProgramSpec spec;
    spec.table = "z_scripts";
    spec.key = "Отчет";
    spec.project = "Замещение";
    std::string source;
    std::string project;
    // The result is the length of the text, 10 for "substitute", and project receives the project
    // where the source was found. The debug line checked below appears although the call succeeds.
    EXPECT_EQ(getZtext(spec, 200000, source, project), 10);
    EXPECT_EQ(source, "substitute");
    EXPECT_EQ(project, "Замещение");
    EXPECT_NE(Shown().find("z:getZtext Сюда мы попасть не должны."), std::string::npos);
    // The specification still asks for "Замещение", which has no such script, so the base project
    // answers and project becomes ".".
    spec.key = "Только";
    EXPECT_EQ(getZtext(spec, 200000, source, project), 9);
    EXPECT_EQ(project, ".");
    spec.key = "Нет такого";
    EXPECT_EQ(getZtext(spec, 200000, source, project), -1);
    EXPECT_NE(Shown().find("z: отсутствует скрипт z_scripts/Замещение/Нет такого"),
              std::string::npos);
}

// For sources the limit is stricter than for code: with 200000 a text of 199998 characters is read
// and one of 199999 gives -2. The box names the limit as it was passed.
TEST_F(Store, ASourceTooLongIsRefusedWithABox)
{
    AddSource("long", ".", std::string(199998, 'x'));
    AddSource("longer", ".", std::string(199999, 'x'));
    ZProgramSpec spec;
    spec.table = "z_scripts";
    spec.key = "long";
    spec.project = ".";
    std::string source;
    std::string project;
    EXPECT_EQ(getZtext(spec, 200000, source, project), 199998);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Для скрипта z_scripts/./longer длина текста программы более "
                            "200000.\nПрограмма игнорируется");
    });
    spec.key = "longer";
    EXPECT_EQ(getZtext(spec, 200000, source, project), -2);
}

TEST_F(Store, WithoutTheHostsLoaderThereIsNoCompiledCode)
{
    ZLibrary::Instance().m_host.loadCompiledCode = nullptr;
    const ZRunResult run = runCompiled("Отчет", {}, nullptr);
    EXPECT_EQ(run.storeCode, -11);
    EXPECT_NE(Shown().find("z: отсутствует скрипт Отчет"), std::string::npos);
}

TEST_F(Store, TheSessionAsksTheHostOnceForEachOfTenPrograms)
{
    // The host gives the programs of the session's project: the cache finds them again.
    for (int i = 0; i < 11; ++i) {
        const std::string name = "p" + std::to_string(i);
        g_hostCodes[name] = Compile(name, "{ return " + std::to_string(i) + "; }");
        g_hostProjects[name] = "Замещение";
    }
    // Calls so far: p0 makes the first, p3 the second, and the repeated p3 none.
    EXPECT_EQ(runCompiled("p0", {}, nullptr).value, 0);
    EXPECT_EQ(runCompiled("p3", {}, nullptr).value, 3);
    EXPECT_EQ(runCompiled("p3", {}, nullptr).value, 3);
    EXPECT_EQ(g_hostCalls, 2);
    // Of p1 to p10 only p3 is already held, so nine calls bring the count from 2 to 11.
    for (int i = 1; i < 11; ++i)
        runCompiled("p" + std::to_string(i), {}, nullptr);
    EXPECT_EQ(g_hostCalls, 11) << "p3 was cached";
    // The cache holds ten programs, and p10 was the eleventh. p0 was both the first loaded and the
    // longest unused, so the test holds for either rule of dropping.
    runCompiled("p0", {}, nullptr);
    EXPECT_EQ(g_hostCalls, 12) << "the eleventh program dropped the first";
}

TEST_F(Store, ARunTakesThePartOfTheProgramsProject)
{
    // lib has to be in the host's table before anything imports it. It has no project entry and so
    // counts as part of ".".
    g_hostCodes["lib"] = Compile("lib", "function f*() { return 5; }\n{ return 0; }");
    g_hostCodes["main"] = Compile("main", "import lib; { return lib.f(); }");
    g_hostProjects["main"] = "Проект";
    // The session's project differs from that of main on purpose, otherwise a project left changed
    // by the run would not be noticed.
    ZLibrary::Instance().m_project = "Замещение";
    EXPECT_EQ(runCompiled("main", {}, nullptr).value, 5);
    EXPECT_EQ(ZLibrary::Instance().m_project, "Замещение") << "put back after the run";
    // Only lib is counted: main was run, not imported, and does not enter this cache.
    EXPECT_EQ(zstore::ImportCacheSize(), 1);
}

TEST_F(Store, ImportsAreAskedForOnceUntilTheNextCompilation)
{
    g_hostCodes["lib"] = Compile("lib", "function f*() { return 5; }\n{ return 0; }");
    const std::string user = "import lib; { return lib.f(); }";
    ZCompiledCode code;
    EXPECT_TRUE(importCompiled("lib", code));
    EXPECT_TRUE(importCompiled("lib", code));
    EXPECT_EQ(g_hostCalls, 1);
    std::string errors;
    EXPECT_EQ(ZCompileExtFunc(&db, "user", user.c_str(), &errors, nullptr, nullptr, nullptr), 0)
        << errors;
    EXPECT_TRUE(importCompiled("lib", code));
    // A cache that was not emptied would leave the count at 1. The bound is a minimum, because the
    // compilation may itself ask for lib.
    EXPECT_GE(g_hostCalls, 2) << "the compilation emptied the import cache";
}

TEST_F(Store, ABaseProjectImportAnswersOnlyWithoutTheProjectsOwn)
{
    g_hostCodes["lib"] = Compile("lib", "{ return 1; }");
    ZLibrary::Instance().m_project = "A";
    ZCompiledCode code;
    EXPECT_TRUE(importCompiled("lib", code));   // stored as "." (the host's project)
    // The host now has a different lib for project B. The call count shows that it was not asked,
    // since the entry under "." was accepted first.
    g_hostCodes["lib"] = Compile("lib", "{ return 2; }");
    g_hostProjects["lib"] = "B";
    ZLibrary::Instance().m_project = "B";
    EXPECT_TRUE(importCompiled("lib", code));
    EXPECT_EQ(g_hostCalls, 1) << "the base project's entry answers project B";
    // This puts an entry in for B without asking the host, so the cache is certainly not empty
    // when it is freed.
    updateImportCache("lib", "B", g_hostCodes["lib"]);
    freeImportCache();
    EXPECT_EQ(zstore::ImportCacheSize(), 0);
}

// A source with errors never replaces working code; only where the program has no code
// yet the program that says it was not compiled is stored.
TEST_F(Store, ASourceWithErrorsLeavesWorkingCodeUntouched)
{
    AddSource("Расчет", ".", "{ return 7; }");
    // Flag 4 in the last argument asks for the code to be stored; a result of 0 means no errors,
    // and the broken source below gives a positive one.
    EXPECT_EQ(compileToDB("Расчет", "z_code_store/prog/name/Расчет", 4), 0);
    ZProgramSpec target;
    parseLongSpec("z_code_store/prog/name/Расчет", target);
    ZCompiledCode working;
    std::string project;
    ASSERT_GT(getZcode(target, 200000, working, project), 0);

    // No WHERE is needed: SetUp emptied z_scripts and this test added one row.
    db.ExecuteSQL("UPDATE dbo.z_scripts SET prog = '{ return 7 + ; }'", odbc::TextDialect::Native);
    // 0x30 keeps the bit 0x20, so messages still reach g_shown.
    ZLibrary::Instance().z_debug = 0x30;
    EXPECT_GT(compileToDB("Расчет", "z_code_store/prog/name/Расчет", 4), 0);
    ZCompiledCode after;
    ASSERT_GT(getZcode(target, 200000, after, project), 0);
    EXPECT_EQ(after, working);
    EXPECT_NE(Shown().find("оставлен прежним"), std::string::npos) << Shown();

    // The same broken source goes to a key that has no row yet, so here something is stored.
    EXPECT_GT(compileToDB("Расчет", "z_code_store/prog/name/Новый", 4), 0);
    ZProgramSpec fresh;
    parseLongSpec("z_code_store/prog/name/Новый", fresh);
    ZCompiledCode stub;
    ASSERT_GT(getZcode(fresh, 200000, stub, project), 0);
    // The message must come from running the stored program, not from the compilation before it.
    // It names the source, Расчет, and not the key Новый under which the code was stored.
    g_shown.clear();
    g_hostCodes["Новый"] = stub;
    runCompiled("Новый", {}, nullptr);
    EXPECT_NE(Shown().find("не откомпилирован скрипт Расчет"), std::string::npos) << Shown();
}

TEST_F(Store, ACompilationForTheHostsTableRefreshesOnlyTheCaches)
{
    AddSource("Модуль", ".", "function f*() { return 3; }\n{ return 0; }");
    EXPECT_EQ(compileToDB("Модуль", "z_scriptsC/prog/name/Модуль", 4), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.z_scriptsc"), "0");
    ZCompiledCode cached;
    std::int32_t crc = 0;
    EXPECT_GT(SessionCache().findCode("Модуль", ".", cached, crc), 0u);
    // The entry was found under ".", so the session is moved to that project before the run.
    // g_hostCodes is empty, so the host could not have supplied the program; 0 is the result of
    // the module's own body, not of f.
    ZLibrary::Instance().m_project = ".";
    EXPECT_EQ(runCompiled("Модуль", {}, nullptr).value, 0);
    EXPECT_EQ(g_hostCalls, 0) << "the session's cache gave the code";
}

// Both specifications end in a project, A for the source and B for the target, and the
// disagreement is reported with the source's specification in full.
TEST_F(Store, TheSourceAndTargetProjectsMustAgree)
{
    AddSource("p", "A", "{ return 1; }");
    compileToDB("z_scripts/prog/name/p/prjname/A", "z_code_store/prog/name/p/prjname/B", 0);
    EXPECT_NE(Shown().find("z: проекты при компиляции скрипта "
                           "z_scripts/prog/name/p/prjname/A должны совпадать"),
              std::string::npos)
        << Shown();
}

// Under debug flag 0x20 the question "Показать листинг?" is answered yes without a box.
TEST_F(Store, AListingIsOfferedAndOpenedWithTheDesktopsProgram)
{
    AddSource("Отпуск", ".", "{ number a; a = 1; return a; }");
    // Launches made by earlier tests would otherwise spoil the count of one below.
    testsupport::ClearLaunches();
    EXPECT_EQ(compileToDB("Отпуск", "z_code_store/prog/name/Отпуск", 2), 0);
    const std::vector<launcher::Request> opened = testsupport::Launches();
    // ASSERT stops the test here, so opened[0] is never read from an empty list.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].target, launcher::Target::File);
    const std::string& listing = opened[0].what;
    // The last 11 characters are compared, the length of "/Otpusk.lst"; the folder before them may
    // vary. The script's name is transliterated in this file name.
    EXPECT_EQ(listing.substr(listing.size() - 11), "/Otpusk.lst") << listing;
    const std::string text = testsupport::ReadFile(folders::ToOsPath(listing));
    EXPECT_NE(text.find(";{ number a; a = 1; return a; }"), std::string::npos) << text;
    EXPECT_NE(Shown().find("Скрипт Отпуск\nдлина кода"), std::string::npos) << Shown();
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.z_code_store"), "0") << "flag 4 was not given";
}

TEST_F(Store, ListingAndCodeDumpFilesComeWithFlag1)
{
    AddSource("Дамп", ".", "{ return 2; }");
    EXPECT_EQ(compileToDB("Дамп", "z_code_store/prog/name/Дамп", 1), 0);
    // Unlike the listing opened under flag 2, these files keep the script's Cyrillic name. They
    // lie in the user's folder, with .lst for the listing and .a for the code dump.
    const std::string folder = std::string(GetRookUserPath(false)) + "/";
    EXPECT_TRUE(testsupport::FileExists(folders::ToOsPath(folder + "Дамп.lst")));
    const std::string dump = testsupport::ReadFile(folders::ToOsPath(folder + "Дамп.a"));
    EXPECT_NE(dump.find("--- C o d e ---"), std::string::npos) << dump;
}

TEST_F(Store, ConsoleModeWritesTheErrorsInUtf8)
{
    AddSource("Ошибка", ".", "{ return 1 + ; }");
    // Capturing must begin before the compilation, since flag 8 sends the errors to standard
    // output.
    testing::internal::CaptureStdout();
    EXPECT_GT(compileToDB("Ошибка", "z_code_store/prog/name/Ошибка", 8), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches only at the very start, so the output has to open with the
    // script's name on a line of its own. The expected texts are converted because the literals
    // here are in CP1251.
    EXPECT_EQ(out.rfind(text::Cp1251ToUtf8("Ошибка\n"), 0), 0u) << out;
    EXPECT_NE(out.find(text::Cp1251ToUtf8("Ошибка_")), std::string::npos) << out;
    EXPECT_TRUE(text::IsValidUtf8(out));
}

TEST_F(Store, ExternalConstantsComeFromTheTable)
{
    db.ExecuteSQL("INSERT INTO dbo.z_extconst (sname, id, tp) VALUES ('ПРЕМИЯ', 42, 10)",
                  odbc::TextDialect::Native);
    AddSource("c", ".", "{ return ПРЕМИЯ + _i_Сумма_ВО; }");
    // 53 is 42 from the row for ПРЕМИЯ plus 11 for _i_Сумма_ВО. The table holds only the first, so
    // the second is resolved without it.
    EXPECT_EQ(runSource("c", {}, nullptr).value, 53);
}

TEST_F(Store, TheColumnTypeProbeIsCached)
{
    // The results are ODBC type codes: -4 is long binary, 4 integer and 12 varchar.
    EXPECT_EQ(checkLongColumn("z_code_store", "prog"), -4);
    // The table has no column "other", so a new query could not have succeeded; the answer comes
    // from the entry left by the call above.
    EXPECT_EQ(columnType(2, "z_code_store", "other", "1"), 4)
        << "the entry answers for its second column, the probe's literal 1";
    // Here the first column is asked for, and "name" is not what the earlier entry holds there, so
    // its -4 must not be returned.
    EXPECT_EQ(columnType(1, "z_code_store", "name", "prog"), 12);
    // With the table gone a new probe must fail, so the -4 below can only be remembered.
    db.ExecuteSQL("DROP TABLE dbo.z_code_store", odbc::TextDialect::Native);
    EXPECT_EQ(checkLongColumn("z_code_store", "prog"), -4) << "from the cache";
    // A column name that is not a plain identifier gets its own code, -455, even though the table
    // is known to the cache.
    EXPECT_EQ(checkLongColumn("z_code_store", "a; drop"), -455);
}

}
