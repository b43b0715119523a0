// The text of an MDI window: its elements, the layout element (at most 16 cells, a count
// of 0 ending them), pane clauses with and without geometry, and statements left whole.
#include <shell/MdiText.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using shell::MdiLayout;
using shell::PaneClause;
using shell::PaneKind;

// Blank elements are dropped and line breaks around an element are trimmed. The semicolons inside
// 'a;b' and {x; y} do not split, and the last element needs no semicolon after it.
TEST(MdiText, ElementsAreSplitAtSemicolonsOutsideQuotesAndBrackets)
{
    const std::vector<std::string> elements = shell::SplitMdiElements(
        "{-1,2,1,2};\r\n BROWSER DEMO_LOG ; ;DIALOG 'a;b' (0,0,300,200);"
        "REPORT {x; y};\n\nUPDATE t SET a = 1  ");
    EXPECT_EQ(elements, (std::vector<std::string>{"{-1,2,1,2}", "BROWSER DEMO_LOG",
                                                  "DIALOG 'a;b' (0,0,300,200)", "REPORT {x; y}",
                                                  "UPDATE t SET a = 1"}));
    // Text made up only of separators and white space gives an empty vector, not a vector of empty
    // strings.
    EXPECT_TRUE(shell::SplitMdiElements(" ; \r\n;").empty());
}

TEST(MdiText, TheLayoutElementHoldsAtMostSixteenCells)
{
    // One layout element with the kind, the cell count and the panes per cell it must give. The
    // vector lists only the cells that count.
    struct Case
    {
        const char* element;
        std::int16_t kind;
        std::int32_t cells;
        std::vector<int> panes;
    };
    // The first number is the kind, the second the cells asked for, and the rest are panes per
    // cell. The result counts the cells really read: {1, 3, 1, 0, 2} asks for three but stops at
    // the 0 with one, and {-1, 99999, 3} also gives one. Numbers may be hexadecimal, so 0x10 is
    // kind 16.
    const Case cases[] = {
        {"{-1, 2, 1, 2}", -1, 2, {1, 2}},
        {"{0,3,1,1,1}", 0, 3, {1, 1, 1}},
        {"{1, 3, 1, 0, 2}", 1, 1, {1}},   // a count of 0 ends the cells
        {"{1,20,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1}", 1, 16,
         std::vector<int>(16, 1)},
        {"{2,4,1,2", 2, 2, {1, 2}},        // no closing brace, fewer counts than said
        {"{0x10}", 16, 0, {}},
        {"{-1, 99999, 3}", -1, 1, {3}},
    };
    for (const Case& c : cases) {
        MdiLayout layout;
        // Checked with ASSERT because the fields read below mean something only after a parse that
        // succeeded.
        ASSERT_TRUE(shell::ParseMdiLayout(c.element, layout)) << c.element;
        EXPECT_EQ(layout.kind, c.kind) << c.element;
        EXPECT_EQ(layout.cellCount, c.cells) << c.element;
        EXPECT_LE(layout.cellCount, MdiLayout::MaxCells);
        for (std::size_t i = 0; i < c.panes.size(); ++i)
            EXPECT_EQ(layout.cellPanes[i], c.panes[i]) << c.element << " " << i;
    }
    MdiLayout untouched;
    // The element has to begin with the brace; one further on does not make it a layout.
    EXPECT_FALSE(shell::ParseMdiLayout("BROWSER {x}", untouched));
}

TEST(MdiText, GeometryIsReadOnlyWhereAPaneClauseEndsWithIt)
{
    struct Case
    {
        const char* element;
        PaneKind kind;
        const char* text;
        int width;
        int height;
        std::uint32_t style;
    };
    // Without geometry a pane is 200 by 180. Once a list is read, a missing or zero size becomes
    // 1: (1, 2, 300) gives 300 by 1 and (0, 0, 0, 90) gives 1 by 90. A fifth number is the style.
    // In f(a) WHERE x = 1 the list is not at the end, so it stays in the text, and BROWSERS is a
    // different word from BROWSER, which makes the element a statement.
    const Case cases[] = {
        {"BROWSER DEMO_LOG", PaneKind::Browser, "DEMO_LOG", 200, 180, 0},
        {"BROWSER DEMO_LOG (1, 2, 300)", PaneKind::Browser, "DEMO_LOG", 300, 1, 0},
        {"dialog Card(0,0,400,250,16)", PaneKind::Dialog, "Card", 400, 250, 16},
        {"DIALOG Card (0, 0, 0, 90)", PaneKind::Dialog, "Card", 1, 90, 0},
        {"BROWSER f(a) WHERE x = 1", PaneKind::Browser, "f(a) WHERE x = 1", 200, 180, 0},
        {"REPORT R1, 'Title' (0,0,500,300)", PaneKind::Report, "R1, 'Title'", 500, 300, 0},
        {"OCX MSCAL.Calendar, 'x'", PaneKind::Ocx, "MSCAL.Calendar, 'x'", 200, 180, 0},
        {"BROWSERS x (1,2,3,4)", PaneKind::Statement, "BROWSERS x (1,2,3,4)", 200, 180, 0},
    };
    for (const Case& c : cases) {
        const PaneClause clause = shell::ParsePaneClause(c.element);
        EXPECT_EQ(clause.kind, c.kind) << c.element;
        EXPECT_EQ(clause.text, c.text) << c.element;
        EXPECT_EQ(clause.Width(), c.width) << c.element;
        EXPECT_EQ(clause.Height(), c.height) << c.element;
        EXPECT_EQ(clause.style, c.style) << c.element;
    }
    // A statement keeps its first letter and its parenthesised list.
    const PaneClause statement = shell::ParsePaneClause("delete FROM t WHERE id IN (1, 2)");
    EXPECT_EQ(statement.kind, PaneKind::Statement);
    EXPECT_EQ(statement.text, "delete FROM t WHERE id IN (1, 2)");
}
