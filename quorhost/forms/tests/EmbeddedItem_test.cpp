// The items of a dialog's tab list and splitter texts, read without a window.
#include <forms/EmbeddedItem.h>

#include <gtest/gtest.h>

using forms::EmbeddedKind;

// A row's text goes through ParseEmbeddedItem once, and the columns after oldFormat are what must
// come back.
TEST(EmbeddedItem, EachKeywordGivesItsKindRectangleAndObject)
{
    const struct
    {
        const char* text;
        // Picks both the default page size passed in and the units of a given rectangle: "(0, 0,
        // 50, 10)" becomes 50 * 4 = 200 by 10 * 12 = 120.
        bool oldFormat;
        EmbeddedKind kind;
        // A report keeps its whole argument list here, while an OCX item stops before the comma. A
        // statement keeps its full text.
        const char* object;
        int width;
        int height;
        // Expected only where the rectangle starts with 1; that row's 400 and 200 come back
        // unchanged as width and height, not as edges.
        bool focus;
        // Reports and OCX items take it from their quoted argument; a dialog's quoted text stays
        // in object and leaves this empty.
        const char* title;
    } cases[] = {
        {"DIALOG", false, EmbeddedKind::DialogItself, "", 320, 240, false, ""},
        {"browser CLIENTS", false, EmbeddedKind::Browser, "CLIENTS", 320, 240, false, ""},
        {"BROWSER (1, 0, 400, 200) demo_log", false, EmbeddedKind::Browser, "demo_log", 400, 200,
         true, ""},
        {"DIALOG DEMO_CLIENT,'Клиент'", false, EmbeddedKind::Dialog, "DEMO_CLIENT,'Клиент'", 320,
         240, false, ""},
        {"DIALOG.TAB", false, EmbeddedKind::DialogTab, "", 320, 240, false, ""},
        {"dialog.tab", false, EmbeddedKind::DialogTab, "", 320, 240, false, ""},
        // Old-format units: width by 4, height by 12.
        {"DIALOG (0, 0, 50, 10)", true, EmbeddedKind::DialogItself, "", 200, 120, false, ""},
        {"BROWSER", true, EmbeddedKind::Browser, "", 320, 240, false, ""},
        // Sizes beyond what a widget takes stop there, never wrapping round.
        {"DIALOG (0, 0, 2000000000, 2000000000)", true, EmbeddedKind::DialogItself, "",
         16777215, 16777215, false, ""},
        {"REPORT sales.rpt, 'Продажи', 1", false, EmbeddedKind::Report,
         "sales.rpt, 'Продажи', 1", 320, 240, false, "Продажи"},
        {"OCX Some.Control, 'Элемент'", false, EmbeddedKind::Ocx, "Some.Control", 320, 240,
         false, "Элемент"},
        // Not a keyword as a whole word: a statement.
        {"BROWSERS", false, EmbeddedKind::Statement, "BROWSERS", 320, 240, false, ""},
        {"SET @a = 1", false, EmbeddedKind::Statement, "SET @a = 1", 320, 240, false, ""},
        {"  ", false, EmbeddedKind::None, "", 320, 240, false, ""},
    };
    for (const auto& c : cases) {
        const forms::EmbeddedItem item = forms::ParseEmbeddedItem(
            c.text, c.oldFormat ? forms::OldTabPageWidth : forms::TabPageWidth,
            c.oldFormat ? forms::OldTabPageHeight : forms::TabPageHeight, c.oldFormat);
        EXPECT_EQ(item.kind, c.kind) << c.text;
        EXPECT_EQ(item.object, c.object) << c.text;
        // The sizes in the statement and blank rows are fillers, never compared.
        if (c.kind != EmbeddedKind::Statement && c.kind != EmbeddedKind::None) {
            EXPECT_EQ(item.width, c.width) << c.text;
            EXPECT_EQ(item.height, c.height) << c.text;
        }
        EXPECT_EQ(item.focus, c.focus) << c.text;
        EXPECT_EQ(item.title, c.title) << c.text;
    }
}

TEST(EmbeddedItem, FieldPagesNameTheirFieldsAndPictures)
{
    // The parser sees one backslash before each 4. A picture ends at the slash, so "kind \4
    // KINDS/x" gives KINDS without the x.
    const forms::EmbeddedItem item = forms::ParseEmbeddedItem(
        "DIALOG.Field(name\\4PERSON/, amount, kind \\4 KINDS/x)", forms::TabPageWidth,
        forms::TabPageHeight, false);
    ASSERT_EQ(item.kind, EmbeddedKind::DialogFields);
    // Stops the test here on a wrong count, since the indexing below would read past the end.
    ASSERT_EQ(item.fields.size(), 3u);
    EXPECT_EQ(item.fields[0].field, "name");
    EXPECT_EQ(item.fields[0].picture, "PERSON");
    EXPECT_EQ(item.fields[1].field, "amount");
    EXPECT_EQ(item.fields[1].picture, "");
    EXPECT_EQ(item.fields[2].field, "kind");
    EXPECT_EQ(item.fields[2].picture, "KINDS");
}

TEST(EmbeddedItem, AListIsSplitOutsideQuotesAndBracketsAndEmptyEntriesMakeNothing)
{
    // Of five semicolons, the ones in braces and quotes don't split; the other three make four
    // pieces, and the blank one is dropped.
    EXPECT_EQ(forms::SplitEmbeddedItems("DIALOG; BROWSER {SELECT 1; SELECT 2}; ;REPORT 'a;b', t"),
              (std::vector<std::string>{"DIALOG", "BROWSER {SELECT 1; SELECT 2}", "REPORT 'a;b', t"}));
    EXPECT_TRUE(forms::SplitEmbeddedItems(" ; ").empty());
}
