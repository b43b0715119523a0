// Statements that reach past the database: programs started without a shell, the user
// functions (declension, month bounds, stored pictures) and the Z library loaded through the
// plug-in loader.
#include "RecordingHost.h"
#include "ScriptHost.h"
#include "ZProgramHost.h"

#include "../InterpreterText.h"

#include <HostDatabase.h>

#include <interpreter/sException.h>

#include <quillset/CImageCtrl.h>
#include <quorcore/CommandLine.h>
#include <quillset/CImageFileDialog.h>
#include <quorstores/CExternDLL.h>
#include <tallyman/TallymanExports.h>
#include <testing/ModalDriver.h>
#include <time/COleDateTime.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// SYSTEM splits its command line with the system's one splitter. A quoted program name
// runs on to the next blank, as the other platform reads it: "a"b is the program ab.
TEST(CommandLine, SystemSplitsWithTheSystemsSplitter)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\x.exe\" one", {"C:\\Program Files\\x.exe", "one"}},
        {"\"my viewer\"x --a", {"my viewerx", "--a"}},
        {"p a;rm -rf x", {"p", "a;rm", "-rf", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(quorcore::SplitCommandLine(c.line), c.words);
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
    // A quoted program name runs on to the blank: "s"h starts sh.
    EXPECT_EQ(host.main.doSystem("\"s\"h -c \"exit 5\", Wait", true, false), 5);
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

// The picture functions over the picture store: the big picture window with the rights
// each one gives, and the id a read stores.
class StoredPictures : public HostStatements
{
protected:
    void SetUp() override
    {
        HostStatements::SetUp();
        ScriptHost::Outside("DELETE FROM dbo.x_pics");
    }

    std::string Picture(const std::string& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(QColor(0x30, 0x70, 0xC0));
        const std::string path = m_folder.path().toStdString() + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    // The window shows a picture of that size with loading and saving as expected, then
    // takes `path` with OK, or ends with Cancel for an empty one.
    void Window(QSize shown, bool load, bool save, const std::string& path)
    {
        m_driver.HandleDialog<CMaxImageDlg>([=](CMaxImageDlg& dialog) {
            CImageCtrl* image = dialog.GetImageControl();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetFullSize(), shown);
            EXPECT_EQ(image->IsReadOnly(), !load);
            image->Router().Action(57603);
            image->Router().UpdateCommands();
            EXPECT_EQ(image->Router().Action(57603).isEnabled(), save);
            if (path.empty()) {
                dialog.SendCommand(IDCANCEL);
                return;
            }
            image->SetNewImage(path, true);
            dialog.SendCommand(IDOK);
        });
    }

    // The file dialog, titled with the statement's text, chooses `path` or is cancelled.
    void ChooseFile(const std::string& path, const char* title)
    {
        m_driver.HandleDialog<CImageFileDialog>([=](CImageFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), ui::ToQString(title));
            testsupport::ChooseInFileDialog(dialog, path);
        });
    }

    static std::string Stored(const std::string& id)
    {
        return ScriptHost::OutsideValue("SELECT name_pic || '|' || length(data) FROM "
                                        "dbo.x_pics WHERE id_pic = " + id);
    }

    QTemporaryDir m_folder;
    testsupport::ModalDriver m_driver;
};

TEST_F(StoredPictures, ReadShowAndWriteThroughTheStore)
{
    // A new picture from the file chosen; its id into bmp_id.
    ChooseFile(Picture("first.bmp", 40, 30), "Картинка");
    EXPECT_EQ(host.Run("UDF BMP_READ 0 Картинка"), 0);
    const std::string id = host.Text("BMP_ID");
    ASSERT_NE(id, "-1");
    EXPECT_EQ(Stored(id), "first|" + std::to_string(40 * 30 * 3 + 54));
    // Nothing chosen: -1.
    ChooseFile("", "Картинка");
    EXPECT_EQ(host.Run("UDF BMP_READ -1 Картинка"), 0);
    EXPECT_EQ(host.Text("BMP_ID"), "-1");

    struct Case
    {
        std::string statement;
        bool load;
        bool save;
    };
    const int number = std::stoi(id);
    char hexadecimal[32];
    std::snprintf(hexadecimal, sizeof hexadecimal, "0x%x", number);
    const Case cases[] = {
        {"UDF BMP_SHOW " + id + " \"Фото\"", false, false},
        {"UDF BMP_WRITE " + std::string(hexadecimal) + " Фото", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        Window(QSize(40, 30), c.load, c.save, "");
        EXPECT_EQ(host.Run(c.statement), 0);
    }
    // Reading into a stored picture: the window with both rights, the file it takes
    // replaces the picture, and the id stays.
    Window(QSize(40, 30), true, true, Picture("second.bmp", 20, 10));
    EXPECT_EQ(host.Run("UDF BMP_READ " + id + " Фото"), 0);
    EXPECT_EQ(host.Text("BMP_ID"), id);
    EXPECT_EQ(Stored(id), "second|" + std::to_string(20 * 10 * 3 + 54));
    EXPECT_TRUE(m_driver.AllHandled());
}

TEST_F(StoredPictures, AQuotedIdShowsNoPicture)
{
    std::string shown;
    m_driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
        shown = box.text;
    });
    EXPECT_EQ(host.Run("UDF BMP_SHOW \"7\" Фото"), 0);
    EXPECT_EQ(shown, "UDF BMP_SHOW[BMP_WRITE]\nПоддерживается только для ID!");
    EXPECT_TRUE(m_driver.AllHandled());
}

// A host whose stored Z programs are compiled in the test; its text report records what it
// is given.
using ZHost = zhosttest::ZProgramHost<RecordingHost>;

// One host for the process: the library keeps the first connection it was given.
TEST(ZLibrary, AStoredProgramRunsThroughTheLoadedLibraryAndReadsTheHostsRecord)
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
    host.programs["Итог"] = host.Compile("Итог", "{ DO_SQL(\"ALIAS zres = 42\"); return 0; }");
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

    // The host's parameter record: the global table's fields, as text and as an integer.
    // Without a global record the fields read as nothing.
    host.programs["Поля"] = host.Compile("Поля",
        "{ string s[60], q[200]; number r; s = \"нет\"; r = LogParamStr(2, s); strcat(s, \".\");"
        " sput(q, \"ALIAS zname = %s\", s); DO_SQL(q);"
        " sput(q, \"ALIAS zdebug = %d\", is_z_debug()); DO_SQL(q); return 0; }");
    EXPECT_EQ(host.Run("UDF Z Поля"), 0);
    EXPECT_EQ(host.Text("ZNAME"), ".");
    EXPECT_EQ(host.Text("ZDEBUG"), "0");
    // The second field as text; the session's debug flags are field 23, as an integer (the
    // flags that keep the debug lines out of the server's table).
    std::string columns = "@@ SELECT 10 AS f0, 'Иванов' AS f1";
    for (int i = 2; i < 23; ++i)
        columns += ", " + std::to_string(i) + " AS f" + std::to_string(i);
    EXPECT_EQ(host.Run(columns + ", '32' AS f23"), -208);
    EXPECT_EQ(host.Run("UDF Z Поля"), 0);
    EXPECT_EQ(host.Text("ZNAME"), "Иванов.");
    EXPECT_EQ(host.Text("ZDEBUG"), "32");

    // Report output goes to the text report of the connection that runs the program: the
    // first piece opens it, each next one is a line in the library's style, and the
    // report stays open for the script to show.
    host.programs["Отчёт"] = host.Compile("Отчёт",
        "{ number r; string q[80]; r = ropen(\"Итоги\", \"\") * 10;"
        " r = r + rput(\"строка %d\\nещё\\n\", 1); rclose();"
        " sput(q, \"ALIAS zr = %d\", r); DO_SQL(q); return 0; }");
    host.reportWriter = true;
    host.calls.clear();
    EXPECT_EQ(host.Run("UDF Z Отчёт"), 0);
    EXPECT_EQ(host.Text("ZR"), "12");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"report 16", "report open 'Итоги' 16",
                                                    "report line 'строка 1\rещё' 1",
                                                    "report line '' 1"}));
    ASSERT_NE(host.main.GetPreview(), nullptr);
    host.calls.clear();
    EXPECT_EQ(host.Run("SHOW"), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"report mode 1", "report finish 0"}));
    EXPECT_EQ(host.main.GetPreview(), nullptr);
    // A host without a text report refuses the report: the program's lines are not taken.
    host.reportWriter = false;
    host.calls.clear();
    host.programs["Строка"] = host.Compile("Строка",
                                       "{ ropen(\"Итоги\", \"\"); return rput(\"a\"); }");
    EXPECT_EQ(host.Run("UDF Z Строка"), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"report 16"});
    EXPECT_EQ(host.main.GetPreview(), nullptr);
}

}
