// The language per extension and the tool bar sides in the settings file.
#include "QuillsetTest_p.h"

#include <quillset/EditorSettings.h>
#include <waypoint/ProfilePaths.h>

#include <QMainWindow>
#include <QToolBar>

namespace {

using quillsettest::QuillsetTest;

// Writes each setting through one call and reads it back through another, so the stored form is
// checked along with the parsing. The first test covers the name kept per extension; the other two
// cover tool bar sides, first from raw numbers and style bits, then from real bars in a window.
TEST_F(QuillsetTest, LanguagePerExtensionIsKeptTrimmedAndNeverCleared)
{
    std::string name = "unchanged";
    EXPECT_FALSE(ReadCfgNameForExtFile(nullptr, name));
    EXPECT_FALSE(ReadCfgNameForExtFile("", name));
    EXPECT_EQ(name, "unchanged");

    // A value of blanks counts as no name, so the read reports false and leaves nothing in the
    // string.
    WritePrivateProfileStringPP("SEC_EditConfig", ".sql", "  ");
    name.clear();
    EXPECT_FALSE(ReadCfgNameForExtFile(".sql", name));
    EXPECT_EQ(name, "");

    SaveCfgNameForExtFile(".sql", "SQL");
    EXPECT_TRUE(ReadCfgNameForExtFile(".sql", name));
    EXPECT_EQ(name, "SQL");
    SaveCfgNameForExtFile(".sql", "");
    SaveCfgNameForExtFile(".sql", nullptr);
    EXPECT_TRUE(ReadCfgNameForExtFile(".sql", name));
    EXPECT_EQ(name, "SQL");
}

TEST_F(QuillsetTest, ToolBarSidesReadBackAsTheFiveCodes)
{
    // Numbers outside the known codes, such as 4096 and -7, read as 5120, the same value a missing
    // key gives.
    struct Case { int stored; std::uint32_t read; };
    const Case cases[] = {{4096, 5120}, {0, 0}, {10240, 10240}, {33280, 33280},
                          {16640, 16640}, {5120, 5120}, {-7, 5120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WritePrivateProfileIntPP("Toolbars", "EditPos", c.stored);
        EXPECT_EQ(GetToolBarPos("EditPos"), c.read);
    }
    EXPECT_EQ(GetToolBarPos("Missing"), 5120u);
    // Bits of two sides count as the first side in the order top, bottom, left, right.
    EXPECT_EQ(ToolBarPosOfStyle(0x2800 | 0x8200), ToolBarPosTop);
    // One bit of a side's code is enough: 0x0200 lies in 33280 (0x8200) and 0x0100 in 16640
    // (0x4100).
    EXPECT_EQ(ToolBarPosOfStyle(0x0200 | 0x0100), ToolBarPosBottom);
    EXPECT_EQ(ToolBarPosOfStyle(0x4100 | 0x0400), ToolBarPosLeft);
    EXPECT_EQ(ToolBarPosOfStyle(0x4000), ToolBarPosRight);
    EXPECT_EQ(ToolBarPosOfStyle(0), ToolBarPosFloating);
}

TEST_F(QuillsetTest, ADockedBarIsStoredByItsSide)
{
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    window.addToolBar(Qt::BottomToolBarArea, bar);
    WriteToolBarPos(bar, "ColorEditPos");
    EXPECT_EQ(GetToolBarPos("ColorEditPos"), ToolBarPosBottom);
    // Adding the bar again moves it, and the second write replaces the side under the same key.
    window.addToolBar(Qt::RightToolBarArea, bar);
    WriteToolBarPos(bar, "ColorEditPos");
    EXPECT_EQ(GetToolBarPos("ColorEditPos"), ToolBarPosRight);
    QToolBar loose;
    WriteToolBarPos(&loose, "Loose");
    EXPECT_EQ(GetToolBarPos("Loose"), ToolBarPosFloating);
}

}
