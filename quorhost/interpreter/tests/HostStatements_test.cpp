// Statements that reach past the database: programs started without a shell, the user
// functions (declension, month bounds) and the Z library loaded through the plug-in loader.
#include "ScriptHost.h"

#include "../InterpreterText.h"

#include <HostDatabase.h>

#include <interpreter/sException.h>

#include <quorstores/CExternDLL.h>
#include <tallyman/TallymanExports.h>
#include <testing/ModalDriver.h>
#include <time/COleDateTime.h>
#include <ui/MessageBoxStyles.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(CommandLine, SplitsAsTheOtherPlatformsProgramsRead)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"notepad", {"notepad"}},
        {"  prog  a   b ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" one", {"C:\\Program Files\\x.exe", "one"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\\"b c\" d", {"p", "a\\b c", "d"}},
        {"p a\\\"b", {"p", "a\"b"}},
        {"p a\\b\\c", {"p", "a\\b\\c"}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p \"\"", {"p", ""}},
        {"p a;rm -rf x", {"p", "a;rm", "-rf", "x"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(interp::SplitCommandLine(c.line), c.words);
    }
}

class HostStatements : public testing::Test
{
protected:
    void SetUp() override { ScriptHost::PrepareTables(); }

    ScriptHost host;
};

TEST_F(HostStatements, SystemStartsAProgramWithoutAShell)
{
    // The exit code is the statement's result (a script raises a positive one).
    EXPECT_EQ(host.main.doSystem("sh -c \"exit 7\", Wait", true, false), 7);
    EXPECT_EQ(host.Run("SYSTEM sh -c \"exit 0\", Wait"), 0);
    // NoWindow runs without waiting.
    EXPECT_EQ(host.Run("SYSTEM sh -c \"exit 7\", NoWindow Wait"), 0);
    // Shell syntax is text to the program: nothing is redirected.
    QTemporaryDir folder;
    const std::string target = folder.path().toStdString() + "/made";
    EXPECT_EQ(host.Run("SYSTEM echo x > " + target + ", Wait"), 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    try {
        host.main.doSystem("/nonexistent/program, Wait", true, false);
        ADD_FAILURE() << "no error raised";
    } catch (const sException& error) {
        EXPECT_EQ(error.m_code, -97);
    }
}

TEST_F(HostStatements, DeclensionGoesIntoFio)
{
    EXPECT_EQ(host.Run("UDF ROD м, Шевченко, Иван, Сергеевич"), 0);
    EXPECT_EQ(host.Text("FIO"), "Шевченко Ивана Сергеевича");
    EXPECT_EQ(host.Run("UDF DAT м, Шевченко, Иван, Сергеевич"), 0);
    EXPECT_EQ(host.Text("FIO"), "Шевченко Ивану Сергеевичу");
    EXPECT_EQ(host.Run("UDF AVG_S anything"), 0);
}

TEST_F(HostStatements, MonthBoundsFollowTheGregorianCalendar)
{
    struct Case
    {
        const char* arguments;
        int year;
        int month;
        int lastDay;
    };
    const Case cases[] = {
        {"2 1900", 1900, 2, 28}, {"2 2000", 2000, 2, 29}, {"2 2004", 2004, 2, 29},
        {"2 2100", 2100, 2, 28}, {"2 2023", 2023, 2, 28}, {"12 2023", 2023, 12, 31},
        {"4 2024", 2024, 4, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(host.Run(std::string("UDF AVG_P ") + c.arguments), 0);
        COleDateTime first;
        COleDateTime last;
        const aAlias* d1 = host.GetaAlias("D1", nullptr);
        const aAlias* d2 = host.GetaAlias("D2", nullptr);
        ASSERT_NE(d1, nullptr);
        ASSERT_NE(d2, nullptr);
        EXPECT_EQ(d2->GetType(), AliasDate);
        *d1 >> first;
        *d2 >> last;
        EXPECT_EQ(first, COleDateTime(c.year, c.month, 1, 0, 0, 0));
        EXPECT_EQ(last, COleDateTime(c.year, c.month, c.lastDay, 0, 0, 0));
    }
}

// A host whose stored Z programs are compiled in the test.
class ZHost : public ScriptHost
{
public:
    bool LoadZProgram(const std::string& name, std::vector<std::uint8_t>& code,
                      bool& substitution) override
    {
        ++loads;
        const auto found = programs.find(name);
        if (found == programs.end())
            return false;
        code = found->second;
        substitution = false;
        return true;
    }

    std::map<std::string, std::vector<std::uint8_t>> programs;
    int loads = 0;
};

TEST(ZLibrary, AStoredProgramRunsThroughTheLoadedLibrary)
{
    ScriptHost::PrepareTables();
    ZHost host;
    // The server procedures a Z session's start and end call.
    zhosttest::InstallApplicationObjects(host.main);
    // The first call loads the library; the program is not stored yet.
    {
        testsupport::ModalDriver driver;
        std::string shown;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        EXPECT_EQ(host.main.doUDF("Z Итог"), -1);
        EXPECT_EQ(shown, "z: отсутствует скрипт Итог");
    }
    CExternDLLPtrArrayEx& libraries = host.LoadedLibraries();
    const int index = libraries.FindItem("TALLYMAN.DLL");
    ASSERT_GE(index, 0);
    CExternDLL* library = libraries.GetAt(index);
    auto compile =
        reinterpret_cast<ZCompileExtFuncFunction>(library->GetNonRegFun("ZCompileExtFunc"));
    ASSERT_NE(compile, nullptr);
    std::string errors;
    std::vector<std::uint8_t> code;
    ASSERT_EQ(compile(&host.main, "Итог", "{ DO_SQL(\"ALIAS zres = 42\"); return 0; }", &errors,
                      &code, nullptr, nullptr),
              0)
        << errors;
    host.programs["Итог"] = code;
    EXPECT_EQ(host.Run("UDF Z Итог"), 0);
    EXPECT_EQ(host.Text("ZRES"), "42");
    EXPECT_GE(host.loads, 2);
    // Loaded once: the second call found it in the program's list.
    int copies = 0;
    for (int i = 0; i < libraries.GetSize(); ++i)
        if (libraries.GetAt(i) && libraries.FindItem("TALLYMAN.DLL") == i)
            ++copies;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(libraries.GetAt(libraries.FindItem("TALLYMAN.DLL")), library);
    // A command the library's buffer cannot hold is refused, not cut.
    try {
        host.main.doUDF(("Z Итог " + std::string(1100, 'x')).c_str());
        ADD_FAILURE() << "no error raised";
    } catch (const sException& error) {
        EXPECT_EQ(error.m_code, 8009);
    }
}

}
