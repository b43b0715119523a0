// get through the input dialog and the question box, dput to files, and replaceWord.
#include "BuiltinTests.h"

#include "BuiltinHandlers.h"
#include "Consoles.h"

#include <testing/ModalDriver.h>
#include <ui/QtText.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace ztest;

// get: a format without fields is a Yes/No question; the dialog fills the first field, a
// text no longer than its string holds; under debug flag 0x20 the prompt goes to the debug
// output and nobody is asked.
TEST_F(Builtins, GetAsksTheUser)
{
    {
        ZTestHost host;
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDYES, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.caption, "Z Вопрос ?");
            EXPECT_EQ(box.text, "Продолжить 100%% ?");
        });
        driver.AnswerMessageBox(IDNO);
        const ProgramRun run = RunProgram(host, "{ return get(\"Продолжить 100%% ?\") * 10"
                                                " + get(\"Ещё раз?\"); }");
        EXPECT_EQ(run.value, 10);
    }
    {
        // A string of 2 cells holds 15 characters: the field's width 40 is cut to them.
        ZTestHost host;
        testsupport::ModalDriver driver;
        driver.HandleDialog<ZInputDialog>([](ZInputDialog& dialog) {
            EXPECT_EQ(ui::FromQString(dialog.findChild<QLabel*>()->text()), "Фамилия ");
            EXPECT_EQ(dialog.Edit()->maxLength(), 15);
            EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("прежняя"));
            dialog.Edit()->setText(QStringLiteral("Ёлкин-Палкин-Иванов"));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        const ProgramRun run = RunProgram(
            host, "{ string s[15]; number n; s = \"прежняя\";"
                  " n = get(\"Фамилия %40s и %d\", s, n);"
                  " put(\"[%s] %d\", s, strlen(s)); return n; }");
        EXPECT_EQ(run.value, 1);
        ExpectShown(run.output, {"[Ёлкин-Палкин-Ив] 15"});
    }
    {
        ZTestHost host;
        testsupport::ModalDriver driver;
        driver.HandleDialog<ZInputDialog>([](ZInputDialog& dialog) {
            EXPECT_EQ(dialog.Edit()->maxLength(), 6);
            dialog.Edit()->setText(QStringLiteral("12.5"));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        const ProgramRun run
            = RunProgram(host, "{ number x; x = 3; get(\"Сумма %6d\", x); return x; }");
        EXPECT_EQ(run.value, 12.5);
    }
    {
        ZTestHost host;
        host.z_debug = 0x20;
        const ProgramRun run = RunProgram(host, "{ string s[10]; return get(\"Имя %s?\", s); }");
        EXPECT_EQ(run.value, 1);
        ExpectShown(run.output, {"debug: Имя "});
    }
}

// A field without its argument, or with an argument of the wrong kind, is not asked.
TEST_F(Builtins, GetDropsFieldsItCannotFill)
{
    const struct
    {
        const char* source;
        double value;
        std::vector<std::string> shown;
    } cases[] = {
        {"{ return get(\"a %s b %d\"); }", 0,
         {"Количество аргументов в функции get(a %s b %d) меньше кол-ва форматов"}},
        {"{ string s[8]; return get(\"%d\", s); }", 0,
         {"get(...%s ...) 2-й аргумент должен быть числовой переменной"}},
        {"{ number x; return get(\"%s\", x); }", 0,
         {"get(...%s ...) 2-й аргумент должен быть строкой"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ZTestHost host;
        testsupport::ModalDriver driver;
        const ProgramRun run = RunProgram(host, c.source);
        EXPECT_EQ(run.value, c.value);
        ExpectShown(run.output, c.shown);
    }
}

// dput appends in the text mode (CR LF on disk); "!!DropFile" empties the file; the
// device NUL takes nothing.
TEST_F(Builtins, DputAppendsToFiles)
{
    ZTestHost host;
    const std::string file = Quoted(Path("log.txt"));
    const ProgramRun run = RunProgram(
        host, "{ number r; r = dput(" + file + ", \"строка %d\\n\", 1) * 100;\n"
              "  r = r + dput(" + file + ", \"%s\\n\", \"вторая\") * 10;\n"
              "  r = r + dput(\"nul\", \"ничего\");\n"
              "  return r + dput(" + file + "); }");
    EXPECT_EQ(run.value, 220);
    EXPECT_EQ(Bytes("log.txt"), "строка 1\r\nвторая\r\n");
    EXPECT_FALSE(testsupport::FileExists("nul"));
    RunProgram(host, "{ dput(" + file + ", \"!!DropFile\"); return 0; }");
    EXPECT_EQ(Bytes("log.txt"), "");
}

TEST(ReplaceWord, ReplacesOccurrences)
{
    const struct
    {
        const char* text;
        const char* what;
        const char* with;
        int mode;
        const char* result;
        int count;
    } cases[] = {
        {"id pid id_x id.", "id", "ID", 2, "ID pid id_x ID.", 2},
        {"id pid id_x", "id", "key", 0, "key pkey key_x", 3},
        {"Имя имя ИМЯ", "имя", "N", 1, "N N N", 3},
        {"Имя имя ИМЯ", "имя", "N", 0, "Имя N ИМЯ", 1},
        {"Имя имяр", "ИМЯ", "N", 3, "N имяр", 1},
        {"aaa", "aa", "b", 0, "ba", 1},
        {"abc", "", "x", 0, "abc", 0},
        {"a.b", "a", "a.a", 2, "a.a.b", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string result;
        EXPECT_EQ(zbuiltin::replaceWord(result, c.text, c.what, c.with, c.mode), c.count);
        EXPECT_EQ(result, c.result);
    }
    char small[6] = "xxxxx";
    EXPECT_EQ(zbuiltin::replaceWord(small, sizeof small, "a b a", "a", "long", 0), 2);
    EXPECT_STREQ(small, "long ") << "cut to the destination";
}

}
