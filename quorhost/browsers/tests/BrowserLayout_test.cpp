// Browser layout texts: the current and the legacy header, names and help, items with
// their letters, columns with options and widths that do not fit a byte, the words with
// their high bits, and a brace left open.
#include <browsers/BrowserLayout.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sException.h>
#include <shell/CBRItem.h>

#include <gtest/gtest.h>

using browsers::BrowserLayout;
using browsers::ParseBrowserLayout;

namespace {

TEST(BrowserLayout, CurrentHeaderGivesAnAbsoluteCentredSize)
{
    const BrowserLayout layout = ParseBrowserLayout(
        "ver=4011;\n(100,50,640,480,1),0x20,0x1F0,dlgPerson,mnuMain,stLine,120,{hlpPerson};\n"
        "L,{select * from x where id = :id};");
    EXPECT_FALSE(layout.legacy);
    EXPECT_EQ(layout.style, 0x20u);
    EXPECT_EQ(layout.commandMask, 0x1F8u);
    EXPECT_EQ(layout.dialog, "dlgPerson");
    EXPECT_EQ(layout.menu, "mnuMain");
    EXPECT_EQ(layout.statusLine, "stLine");
    EXPECT_EQ(layout.treeWidth, 120);
    EXPECT_EQ(layout.help, "hlpPerson");
    EXPECT_TRUE(layout.hasItems);
    EXPECT_EQ(layout.windowType, 1);
    EXPECT_EQ(layout.linkSql, "select * from x where id = :id");

    CBRBrowser item;
    browsers::ApplyBrowserLayout(layout, item);
    EXPECT_EQ(item.m_rect, (archive::Rect{0, 0, 640, 480}));
    EXPECT_EQ(item.m_placement, 5);
    EXPECT_EQ(item.m_listOptions, 0x20);
    EXPECT_EQ(item.m_toolbarOptions, 0x1F8);
    EXPECT_EQ(item.m_strDialog, "dlgPerson");
    EXPECT_EQ(item.m_browserWord2, 120);
    EXPECT_EQ(item.m_browserFlags, 1);
    EXPECT_EQ(item.m_texts.at(2), "select * from x where id = :id");
}

TEST(BrowserLayout, LegacyHeaderIsInCharacterCells)
{
    const BrowserLayout layout = ParseBrowserLayout("(2,3,20,60,0x13),0x1,0x2;C,{'A',1,5};");
    EXPECT_TRUE(layout.legacy);
    EXPECT_EQ(layout.tuple, (std::array<std::int32_t, 5>{2, 3, 20, 60, 0x13}));
    EXPECT_EQ(layout.commandMask, 0xAu);
    // Bit 0x10 of the window type is not kept.
    EXPECT_EQ(layout.windowType, 0x03);
    const FloatSize saved = sCharToRect::m_float_size;
    const CSize savedCell = sCharToRect::m_size;
    sCharToRect::m_float_size = {8, 16};
    sCharToRect::m_size = {8, 16};
    CBRBrowser item;
    browsers::ApplyBrowserLayout(layout, item);
    // Column 0 and row 0: the old format's window, centred.
    CBRBrowser centred;
    browsers::ApplyBrowserLayout(ParseBrowserLayout("(0,0,20,60,0x13),0x1,0x2;"), centred);
    sCharToRect::m_float_size = saved;
    sCharToRect::m_size = savedCell;
    // Cells of 8 x 16: x 2 and y 3 cells, 20 lines; a column above 1 places the window one
    // cell up and left of it, placement as it was; right is left plus the fourth value, the
    // width in cells, which the move keeps.
    EXPECT_EQ(item.m_placement, 0);
    EXPECT_EQ(item.m_rect, (archive::Rect{16 - 8, 48 - 16, 16 - 8 + 60, 48 + 319}));
    EXPECT_EQ(centred.m_placement, 5);
}

TEST(BrowserLayout, HeaderAloneLeavesTypeAndTreeWidth)
{
    const BrowserLayout layout = ParseBrowserLayout("ver=4011;(0,0,0,0,5),0,0");
    EXPECT_FALSE(layout.hasItems);
    EXPECT_EQ(layout.windowType, 0);
    // A width or height below 1 takes the current format's default.
    EXPECT_EQ(layout.tuple[2], 800);
    EXPECT_EQ(layout.tuple[3], 600);
    EXPECT_EQ(layout.commandMask, 0x8u);
    EXPECT_TRUE(layout.dialog.empty());
}

TEST(BrowserLayout, WordsKeepTheirHighBits)
{
    const BrowserLayout layout =
        ParseBrowserLayout("VER=4011 ;(0,0,10,10,0),0x80000001,0xFFFFFFF7;");
    EXPECT_FALSE(layout.legacy);
    EXPECT_EQ(layout.style, 0x80000001u);
    EXPECT_EQ(layout.commandMask, 0xFFFFFFFFu);
}

struct TopBottomCase
{
    const char* item;
    const char* top;
    const char* bottom;
};

TEST(BrowserLayout, TopAndBottomTexts)
{
    const TopBottomCase cases[] = {
        {"T,{select 'a;b' ; select 2};", "select 'a;b'", "select 2"},
        {"t,{select 1};", "select 1", ""},
        {"T,{select 1};T,{select 3;select 4};", "select 3", "select 4"},
    };
    for (const TopBottomCase& c : cases) {
        SCOPED_TRACE(c.item);
        const BrowserLayout layout =
            ParseBrowserLayout(std::string("ver=4011;(0,0,10,10,0),0,0;") + c.item);
        EXPECT_EQ(layout.topSql, c.top);
        EXPECT_EQ(layout.bottomSql, c.bottom);
    }
}

TEST(BrowserLayout, ItemsByLetter)
{
    const BrowserLayout layout = ParseBrowserLayout(
        "ver=4011;(0,0,10,10,0),0,0;"
        "e,{update t set a = 1; select 2};M,{Item 1;Item 2};X,{skipped};Z,{also};"
        "L,{select 1};");
    EXPECT_EQ(layout.endScript, "update t set a = 1; select 2");
    EXPECT_EQ(layout.contextMenu, "Item 1;Item 2");
    EXPECT_EQ(layout.linkSql, "select 1");
    CBRBrowser item;
    browsers::ApplyBrowserLayout(layout, item);
    EXPECT_EQ(item.m_texts.at(5), "update t set a = 1; select 2");
    EXPECT_EQ(item.m_texts.at(6), "Item 1;Item 2");
    EXPECT_EQ(item.m_texts.count(3), 0u);
}

struct ColumnCase
{
    const char* entry;
    const char* title;
    std::int32_t option;
    std::int32_t width;
};

TEST(BrowserLayout, ColumnsKeepTheLowOptionByteAndTheWidestWidth)
{
    const ColumnCase cases[] = {
        {"'Код',0x1,10", "Код", 0x1, 10},
        // The option's flags above its byte are dropped; a width too wide is the widest.
        {"'Сумма',0x120,300", "Сумма", 0x20, 255},
        {"\"a;b, c\",0x2,255", "a;b, c", 0x2, 255},
        {"'Ноль',0,-4", "Ноль", 0, 0},
        {"'Без ширины',0x4", "Без ширины", 0x4, 0},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const BrowserLayout layout = ParseBrowserLayout(
            std::string("ver=4011;(0,0,10,10,0),0,0;C,{") + c.entry + ";};");
        ASSERT_EQ(layout.columns.size(), 1u);
        EXPECT_EQ(layout.columns[0].m_title, c.title);
        EXPECT_EQ(layout.columns[0].m_columnOptions, c.option);
        EXPECT_EQ(layout.columns[0].m_columnWidth, c.width);
    }
    const BrowserLayout three = ParseBrowserLayout(
        "ver=4011;(0,0,10,10,0),0,0;C,{'a',1,2;'b',3,4;\n'c',5,6};");
    ASSERT_EQ(three.columns.size(), 3u);
    EXPECT_EQ(three.columns[2].m_title, "c");
    EXPECT_EQ(three.columns[2].m_columnWidth, 6);
    CBRBrowser item;
    item.m_columns.push_back({7, 8, "stored"});
    browsers::ApplyBrowserLayout(three, item);
    ASSERT_EQ(item.m_columns.size(), 4u);
    EXPECT_EQ(item.m_columns[1].m_title, "a");
}

TEST(BrowserLayout, BraceLeftOpenIsScriptError824)
{
    for (const char* text : {"ver=4011;(0,0,10,10,0),0,0;L,{select 1;",
                             "ver=4011;(0,0,10,10,0),0,0,d,m,s,10,{help"}) {
        SCOPED_TRACE(text);
        try {
            ParseBrowserLayout(text);
            ADD_FAILURE() << "no error";
        } catch (const sException& error) {
            EXPECT_EQ(error.m_code, 824);
        }
    }
}

}
