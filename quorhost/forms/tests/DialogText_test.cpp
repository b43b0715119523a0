// The text description read into its build model: rectangles, the header's place and
// flags, trigger lines, item lines and the lines that cannot be read.
#include <forms/DialogText.h>

#include <gtest/gtest.h>

#include <string>

using forms::DialogTextModel;
using forms::RectValues;

// Feeds short literal descriptions to the parser and compares the plain values that come back, so
// no window, database or fixture is needed. Rectangles are checked first on a single part through
// GetRectAndOptions; the later tests pass whole descriptions to ParseDialogText, where semicolons
// end lines and commas separate parts. The model carries both outcomes: header, triggers and items
// for what was read, and errors for what was not. The tests share no state and run in any order.
TEST(DialogText, ARectanglePartGivesItsNumbersAndTakesDefaultsForTheRest)
{
    struct Case
    {
        const char* what;
        const char* part;
        bool found;
        RectValues values;
        // The part's text after the call: a rectangle that was read is cut off its end, otherwise
        // the text stays as it was.
        const char* left;
    };
    // A width or height that is missing or 0 takes the default, so (10,20,0,0,3) gives 80 by 15
    // with options 3. The last three cases keep the defaults and the whole text, yet an opening
    // bracket alone is enough to return true.
    const Case cases[] = {
        {"two numbers", "(10, 20)", true, {10, 20, 80, 15, 0}, ""},
        {"five numbers", "(10,20,0,0,3)", true, {10, 20, 80, 15, 3}, ""},
        {"hexadecimal options", "(1,2,30,40,0x20)", true, {1, 2, 30, 40, 0x20}, ""},
        {"text before it stays", "label(1,2,30,40)", true, {1, 2, 30, 40, 0}, "label"},
        {"anything after the bracket", "(10,20,30,40) x", true, {0, 0, 80, 15, 0}, "(10,20,30,40) x"},
        {"no bracket", "10,20", false, {0, 0, 80, 15, 0}, "10,20"},
        {"no closing bracket", "(10,20", true, {0, 0, 80, 15, 0}, "(10,20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call edits its argument, so each case works on its own copy.
        std::string part = c.part;
        RectValues values{};
        EXPECT_EQ(forms::GetRectAndOptions(part, values, 80, 15, true), c.found);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(part, c.left);
    }
}

// Left and top choose the placing: 0, 0 centres the form, 1, 0 maximises it, and 1, 5 is an
// ordinary position.
TEST(DialogText, TheHeaderPlacesTheFormAndSetsItsFlags)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool current;
        RectValues header;
        bool centre;
        bool maximise;
    };
    // The size has two fallbacks: a rectangle of zeros becomes 400 by 300, a header with no
    // rectangle 640 by 240. Only the ver=4011 prefix, in either letter case, makes the format
    // current.
    const Case cases[] = {
        {"a current one", "ver=4011; (10, 20, 300, 200, 0x20), MENU, LINE; T, (1,1), \"Текст\"",
         true, {10, 20, 300, 200, 0x20}, false, false},
        {"an old one of zeros", "(0, 0, 0, 0); T, (1,1), Текст", false, {0, 0, 400, 300, 0}, true,
         false},
        {"without a rectangle", "VER=4011; MENU", true, {0, 0, 640, 240, 0}, true, false},
        {"an old one without a rectangle", "MENU; X, (1,1)", false, {0, 0, 640, 240, 0}, true, false},
        {"maximised", "ver=4011; (1, 0, 300, 200)", true, {1, 0, 300, 200, 0}, false, true},
        {"placed", "ver=4011; (1, 5, 300, 200)", true, {1, 5, 300, 200, 0}, false, false},
        {"an empty one", "; T, (1,1), X", false, {0, 0, 640, 240, 0}, true, false},
        {"a current empty one", "ver=4011;; T, (1,1), X", true, {0, 0, 640, 240, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DialogTextModel model = forms::ParseDialogText(c.text);
        EXPECT_EQ(model.currentFormat, c.current);
        EXPECT_EQ(model.header, c.header);
        EXPECT_EQ(model.centre, c.centre);
        EXPECT_EQ(model.maximise, c.maximise);
        EXPECT_TRUE(model.errors.empty());
    }
    // The names follow the rectangle by position, while the help name is known by its braces,
    // which are dropped.
    const DialogTextModel named =
        forms::ParseDialogText("ver=4011; (10, 20, 300, 200), MENU, LINE, {HELP}");
    EXPECT_EQ(named.menu, "MENU");
    EXPECT_EQ(named.statusLine, "LINE");
    EXPECT_EQ(named.help, "HELP");
}

TEST(DialogText, TriggerAndItemLinesKeepTheirTextsWhole)
{
    // Semicolons and commas inside braces, brackets or quotes do not split a line.
    const DialogTextModel model = forms::ParseDialogText(
        "ver=4011; (0, 0, 300, 200);"
        "3, {BEFORE INSERT INTO t (a, b) VALUES (1, 2); AFTER LET x = f(1, 2)};"
        "6, (END);"
        "E, (5, 5, 60, 15), 'Фамилия', (70, 5, 120, 15, 0x100), name, , подсказка;"
        "e, (5, 25), Вид, (70, 25, 40, 15, 4), kind, {SELECT id, name FROM kinds}, 1, 2, 1, "
        "вид клиента;"
        "T, (5, 45, 200, 15), \"Строка; с точкой\";"
        "7, ничего;"
        "Q, (1, 1), неизвестная буква;"
        "S, (0, 0, 100, 100), a, b, c, d, e, f, g, h");
    EXPECT_EQ(model.triggers[2], "BEFORE INSERT INTO t (a, b) VALUES (1, 2); AFTER LET x = f(1, 2)");
    EXPECT_EQ(model.triggers[5], "END");
    // E, e, T and S make four; the lines starting with 7 and Q add no item.
    ASSERT_EQ(model.items.size(), 4u);
    const forms::DialogTextItem& name = model.items[0];
    EXPECT_EQ(name.letter, 'E');
    EXPECT_EQ(name.rect, (RectValues{5, 5, 60, 15, 0}));
    EXPECT_EQ(name.text, "Фамилия");
    EXPECT_EQ(name.control, (RectValues{70, 5, 120, 15, 0x100}));
    EXPECT_EQ(name.field, "name");
    EXPECT_EQ(name.extra, "");
    EXPECT_EQ(name.rest, "подсказка");
    // A lower-case letter is stored as a capital, and everything after the query stays one unsplit
    // text.
    const forms::DialogTextItem& kind = model.items[1];
    EXPECT_EQ(kind.letter, 'E');
    EXPECT_EQ(kind.rect, (RectValues{5, 25, 80, 15, 0}));
    EXPECT_EQ(kind.extra, "SELECT id, name FROM kinds");
    EXPECT_EQ(kind.rest, "1, 2, 1, вид клиента");
    EXPECT_EQ(model.items[2].letter, 'T');
    EXPECT_EQ(model.items[2].text, "Строка; с точкой");
    EXPECT_EQ(model.items[3].letter, 'S');
    // The eight are a to h; the letter and the rectangle are not counted.
    EXPECT_EQ(model.items[3].parts.size(), 8u);
}

TEST(DialogText, ALineWithoutItsClosingBracketIsSkippedAndSaid)
{
    const DialogTextModel model = forms::ParseDialogText(
        "ver=4011; (0, 0, 300, 200);"
        "5, {LET a = 1;"
        "T, (5, 5), после;");
    // The open brace takes the rest of the text into the trigger line, which cannot be read.
    ASSERT_EQ(model.errors.size(), 1u);
    EXPECT_EQ(model.errors[0].first, 824);
    EXPECT_TRUE(model.triggers[4].empty());
    // Unlike the open brace, an open round bracket ends with its line at the semicolon: the E line
    // is lost, but the T line after it is still read.
    const DialogTextModel next = forms::ParseDialogText(
        "ver=4011; (0, 0, 300, 200);"
        "E, (5, 5), Имя, (70, 5, 100, 15), name, (SELECT 1;"
        "T, (5, 25), после");
    ASSERT_EQ(next.errors.size(), 1u);
    EXPECT_EQ(next.errors[0].first, 824);
    ASSERT_EQ(next.items.size(), 1u);
    EXPECT_EQ(next.items[0].letter, 'T');
}
