// The xlsx filler on a template of its own: values, formats, merges, rows and columns,
// sheets added, copied, renamed and deleted; every part well-formed, the defined names on
// their own sheets, the values read back.
#include "DocumentTemplates.h"
#include "Sessions.h"
#include "XlsxBook.h"
#include "XlsxWorkbook.h"
#include "ZLibrary.h"

#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <office/Package.h>
#include <testing/OfficeConvert.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <testing/XmlCheck.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

// The initialiser makes the call while the program starts, before any test runs; the constant
// merely gives that call a place at namespace scope.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// Columns are numbers in base 26 whose digits run from 1 to 26, without a zero. AB is 1 * 26 + 2 =
// 28, ZZ is 26 * 26 + 26 = 702, so 703 needs a third letter, and XFD is 24 * 676 + 6 * 26 + 4 =
// 16384.
TEST(CellReferences, Base26BothWays)
{
    struct Case { int row; int column; const char* ref; };
    // The last two cases fix the results at zero: column 0 is written as IU, the letters of column
    // 255, and row 0 leaves the row number out.
    const Case cases[] = {{12, 28, "AB12"}, {1, 702, "ZZ1"}, {3, 703, "AAA3"},
                          {1, 16384, "XFD1"}, {5, 0, "IU5"}, {0, 2, "B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(zdoc::cellRef(c.row, c.column), c.ref);
        // A zero row or column is lost in the text, so such a reference cannot be read back to the
        // same numbers.
        if (c.column > 0 && c.row > 0) {
            int row = 0, column = 0;
            zdoc::parseCellRef(c.ref, row, column);
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
}

// Gives each test a fresh folder with the template in it and resets the process-wide filler state,
// which the commands share. Tests that alter the template must do so before their first command,
// since that one loads it.
class XlsxFiller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        m_folder = folders::FromOsPath(m_temporary.Path());
        // The session id and the template name below end up in the name of the written workbook,
        // book_5_1.xlsx, which the tests look for.
        ZLibrary::Instance().m_sessionId = "5";
        ZLibrary::Instance().m_project = "MAIN";
        // The state is replaced first and filled afterwards; the other way round the output folder
        // and the name would be wiped again.
        zdoc::Templates() = zdoc::TemplateState{};
        zdoc::setDocumentFolders(m_folder);
        zdoc::Templates().outputFolder = m_folder;
        zdoc::Templates().name = "book";
        // Turns off a trace that an earlier test switched on, whose path lies in that test's
        // folder.
        zdoc::Trace() = zdoc::TraceSettings{};
        std::filesystem::create_directories(m_temporary.Path() + "rpt");
        ztest::WriteBookTemplate(m_temporary.Path() + "rpt/book.xlsx");
    }
    void TearDown() override
    {
        std::string nothing;
        // A state of -2 means that no workbook is open. Otherwise the test ended early or left its
        // workbook open, and closing it here keeps it from reaching the next test.
        if (zdoc::XlsxState() != -2)
            zdoc::xlsxCommand(0, 0, "__CLOSE__", nothing);
    }
    // The text is taken by value because xlsxCommand wants a string it may write to; what it
    // writes is dropped here. Get reads such a result.
    int Command(int row, int column, const std::string& word, std::string text = {})
    {
        return zdoc::xlsxCommand(row, column, word, text);
    }
    std::string Get(int row, int column)
    {
        // The result code is ignored, so an empty answer can mean an empty cell as well as a
        // refused command.
        std::string text;
        zdoc::xlsxCommand(row, column, "__GET_STR__", text);
        return text;
    }

    // Closes the workbook and gives its part, every part checked to be well-formed.
    std::string ClosedPart(const std::string& part)
    {
        // The workbook is closed first, as the file is complete only then; its name can still be
        // asked for afterwards. A test that calls this cannot go on editing the same workbook: a
        // further command starts from the template again.
        EXPECT_EQ(Command(0, 0, "__CLOSE__"), 0);
        std::string output;
        zdoc::xlsxCommand(0, 0, "__GET_FILE_NAME__", output);
        office::Package package;
        std::string error;
        // A function that returns a value cannot use the fatal checks, so a package that cannot be
        // read is reported and the search goes on in what there is.
        EXPECT_TRUE(office::ReadPackage(folders::ToOsPath(output), package, error)) << error;
        for (const auto& [name, bytes] : package.parts)
            EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << name << ": " << error;
        const std::string* text = package.Find(part);
        // A missing part gives an empty text, which makes the caller's search for its content fail
        // with a message instead of following a null pointer.
        return text == nullptr ? std::string() : *text;
    }

    // The template with a text of its first sheet's part replaced.
    void ChangeTemplateSheet(const std::string& from, const std::string& to)
    {
        const std::string path = m_temporary.Path() + "rpt/book.xlsx";
        office::Package package;
        std::string error;
        ASSERT_TRUE(office::ReadPackage(path, package, error)) << error;
        // Works on a copy of the part, which is put back as a whole. The text is compared as bytes
        // in the part's UTF-8 and its first occurrence is replaced.
        std::string sheet = *package.Find("xl/worksheets/sheet1.xml");
        // Without this check, a template that no longer holds the text would leave the change
        // undone, and the test would run on the plain template.
        ASSERT_NE(sheet.find(from), std::string::npos) << sheet;
        sheet.replace(sheet.find(from), from.size(), to);
        package.Set("xl/worksheets/sheet1.xml", sheet);
        std::filesystem::remove(path);
        ASSERT_TRUE(office::WritePackage(path, package, error)) << error;
    }

    testsupport::TemporaryFolder m_temporary;
    std::string m_folder;
};

// One long session over most commands. The cells move while it runs: the inserted row takes what
// was in row 2 to row 3, and the added column takes column A to B. So the text set at row 3,
// column 2 is read at 4, 2 and then at 4, 3, and the checks on the written parts use the final
// places.
TEST_F(XlsxFiller, DrivesSheetsCellsAndFormats)
{
    EXPECT_EQ(Command(1, 1, "__OPEN__"), 0);
    EXPECT_EQ(Command(1, 1, "__LOADSHABLON__", "book"), 0);
    // The active sheet is "Данные", whose part is sheet1.xml.
    EXPECT_EQ(Get(1, 1), "Фамилия");
    EXPECT_EQ(Get(2, 1), "Иванов & сын");
    // The stored number comes back as it is, although the cell has a date format.
    EXPECT_EQ(Get(2, 2), "45000");
    EXPECT_EQ(Command(2, 3, "__SET_STR__", "без значения"), 0) << "a cell without <v>";
    // The command word is accepted in lower case too.
    EXPECT_EQ(Command(3, 2, "__set_str__", "Итого"), 0);
    EXPECT_EQ(Command(3, 3, "__SET_NUMBER__", "1234.5"), 0);
    EXPECT_EQ(Command(3, 3, "__CELL_FORMAT__", "0.00\" руб.\""), 0);
    EXPECT_EQ(Command(2, 2, "__SET_STR__", "текст вместо числа"), 0);
    // Merges A5:D5. The row inserted later makes it A6:D6 and the added column B6:E6, the
    // reference looked for in the written sheet.
    EXPECT_EQ(Command(5, 1, "__MERGE__", "5,4"), 0);
    EXPECT_EQ(Command(5, 1, "__MERGE__", "5,1"), 0) << "one cell merges nothing";
    EXPECT_EQ(Command(2, 1, "__INSERT__"), 0);
    EXPECT_EQ(Get(3, 1), "Иванов & сын") << "the row went down";
    EXPECT_EQ(Get(4, 2), "Итого");
    EXPECT_EQ(Command(0, 1, "__ADDCOLUMN__"), 0);
    EXPECT_EQ(Get(4, 3), "Итого") << "columns from A on went right";
    // Column 4 now lies inside the template's width range, which the added column moved from 2 to
    // 5 on to 3 to 6. Setting it splits the range in three: 3, 4, and 5 to 6.
    EXPECT_EQ(Command(1, 4, "__COLWIDTH__", "20"), 0);
    EXPECT_EQ(Command(4, 3, "__FONT_ITALIC__"), 0);
    EXPECT_EQ(Command(4, 2, "__SET_BGCOLOR__", "13"), 0);
    EXPECT_EQ(Command(4, 2, "__BORDER_DOUBLE__", "5,4"), 0);
    EXPECT_EQ(Command(4, 2, "__ALIGNCOL__", "0"), 0);
    EXPECT_EQ(Command(4, 0, "__ROWHEIGHT__", "25"), 0);
    // The break falls above the given row. The file stores the row before it, so rows 5 and 9 are
    // written as ids 4 and 8.
    EXPECT_EQ(Command(5, 0, "__PAGEBREAK__"), 0);
    EXPECT_EQ(Command(9, 0, "__PAGEBREAK__"), 0);
    // The new sheet goes before the current one and becomes active, so the commands that follow
    // write to it. A name already taken is refused with -12.
    EXPECT_EQ(Command(1, 1, "__ADDWORKSHEET__", "Новый лист"), 0);
    EXPECT_EQ(Command(1, 1, "__ADDWORKSHEET__", "Новый лист"), -12);
    EXPECT_EQ(Command(1, 1, "__SET_STR__", "на новом"), 0);
    // Copies rows 1 to 2 of "Данные" to row 3 on. "Фамилия" stands in B1 there since the column
    // was added, so it arrives in B3, and the merge C1:D1 arrives as C3:D3.
    EXPECT_EQ(Command(3, 1, "__COPYREGION__", "1,1,2,4,Данные"), 0);
    EXPECT_EQ(Get(3, 2), "Фамилия") << "rows of the sheet as it was last saved";
    EXPECT_EQ(Get(1, 1), "на новом");
    // The arguments are the source, the sheet to put the copy before, and the new name, in
    // backquotes with commas between them. Without the comma and the third name the call below
    // returns -100.
    EXPECT_EQ(Command(1, 1, "__COPYWORKSHEET__", "`Данные`,`Итоги`,`Копия данных`"), 0);
    EXPECT_EQ(Get(4, 3), "Итого") << "the copy is active and holds the rows";
    EXPECT_EQ(Command(1, 1, "__COPYWORKSHEET__", "`Данные` `Итоги`"), -100);
    EXPECT_EQ(Command(1, 1, "__RENAMEWORKSHEET__", "`Прочее`,`Разное`"), 0);
    // A sheet that is not in the book gives -10, both here and when the deleted "Итоги" is
    // activated below.
    EXPECT_EQ(Command(1, 1, "__RENAMEWORKSHEET__", "`Нет`,`Ничего`"), -10);
    EXPECT_EQ(Command(1, 1, "__DELETEWORKSHEET__", "Итоги"), 0);
    EXPECT_EQ(Command(1, 1, "__ACTIVATEWORKSHEET__", "Итоги"), -10);
    EXPECT_EQ(Command(1, 1, "__ACTIVATEWORKSHEET__", "Данные"), 0);
    EXPECT_EQ(Get(4, 4), "1234.5");
    EXPECT_EQ(Get(3, 4), "без значения");
    EXPECT_EQ(Get(3, 3), "текст вместо числа");
    // A row or a column beyond the limits is refused with -3. Column 16384, XFD, is the last one
    // of the format, so 16385 is the first refused.
    EXPECT_EQ(Command(1024001, 1, "__SET_STR__", "x"), -3);
    EXPECT_EQ(Command(1, 16385, "__SET_STR__", "x"), -3);
    EXPECT_EQ(Command(0, 0, "__CLOSE__"), 0);
    std::string output;
    zdoc::xlsxCommand(0, 0, "__GET_FILE_NAME__", output);
    ASSERT_EQ(output, m_folder + "book_5_1.xlsx");
    EXPECT_EQ(zsession::Documents().xlsxFile, output);

    office::Package package;
    std::string error;
    ASSERT_TRUE(office::ReadPackage(folders::ToOsPath(output), package, error)) << error;
    for (const auto& [name, bytes] : package.parts) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << error << "\n" << bytes;
    }
    // Converted back to code page 1251 so that the Russian literals of this test can be found in
    // it.
    const std::string workbook = text::Utf8ToCp1251(*package.Find("xl/workbook.xml"));
    // The sheets in order, each name once, with sheet ids of their own.
    const std::size_t data = workbook.find("name=\"Данные\"");
    const std::size_t copy = workbook.find("name=\"Копия данных\"");
    const std::size_t fresh = workbook.find("name=\"Новый лист\"");
    const std::size_t other = workbook.find("name=\"Разное\"");
    EXPECT_EQ(workbook.find("name=\"Итоги\""), std::string::npos);
    EXPECT_LT(copy, fresh);
    EXPECT_LT(fresh, data);
    EXPECT_LT(data, other);
    // The template uses the ids 1 to 3, so the two sheets added here get 4 and 5. The id freed by
    // the deleted sheet is not asked for.
    EXPECT_NE(workbook.find("sheetId=\"4\""), std::string::npos);
    EXPECT_NE(workbook.find("sheetId=\"5\""), std::string::npos);
    // Positions now: Копия данных 0, Новый лист 1, Данные 2, Разное 3.
    EXPECT_NE(workbook.find("localSheetId=\"2\" hidden=\"1\">Данные!$A$1:$C$3"),
              std::string::npos) << workbook;
    // A localSheetId is a position and not a sheet id. "Данные" went from position 1 to 2, so its
    // names have to be renumbered, or the print area would belong to another sheet.
    EXPECT_NE(workbook.find("localSheetId=\"2\">'Данные'!$A$1:$D$10"), std::string::npos);
    // Renaming a sheet has to reach the text of the names too: the reference to "Прочее" now
    // carries the new sheet name, in quotes.
    EXPECT_NE(workbook.find("localSheetId=\"3\">'Разное'!$A$1"), std::string::npos);
    EXPECT_EQ(workbook.find("Итоги!"), std::string::npos) << "the deleted sheet's name went";

    const std::string styles = *package.Find("xl/styles.xml");
    // The quotes of the format code stand inside an attribute, so they must be written as
    // entities; the Russian text in it is compared in UTF-8.
    EXPECT_NE(styles.find("formatCode=\"0.00&quot; " + text::Cp1251ToUtf8("руб.") + "&quot;\""),
              std::string::npos) << styles;
    const std::string sheet1 = *package.Find("xl/worksheets/sheet1.xml");
    EXPECT_LT(sheet1.find("<autoFilter"), sheet1.find("<mergeCells"))
        << "the filter stays before the merges";
    EXPECT_NE(sheet1.find("<mergeCell ref=\"C1:D1\"/>"), std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<mergeCell ref=\"B6:E6\"/>"), std::string::npos);
    EXPECT_NE(sheet1.find("<col min=\"3\" max=\"3\""), std::string::npos);
    // A width of 20 is stored as 20.7109375, the given number plus a fixed 0.7109375.
    EXPECT_NE(sheet1.find("<col min=\"4\" max=\"4\" width=\"20.710937500000\""),
              std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"4\" "
                          "max=\"16383\" man=\"1\"/><brk id=\"8\""),
              std::string::npos);
    // The schema puts rowBreaks behind pageMargins; office programs may reject a sheet whose
    // elements are out of order.
    EXPECT_LT(sheet1.find("<pageMargins"), sheet1.find("<rowBreaks"));
    EXPECT_NE(sheet1.find("ht=\"25\""), std::string::npos);
    EXPECT_NE(styles.find("<fgColor indexed=\"13\"/>"), std::string::npos);
    EXPECT_NE(styles.find("<i/>"), std::string::npos);
    EXPECT_NE(styles.find("<top style=\"thick\"/>"), std::string::npos);
    EXPECT_NE(styles.find("<alignment horizontal=\"center\" wrapText=\"1\"/>"),
              std::string::npos);
    EXPECT_NE(sheet1.find("<col min=\"5\" max=\"6\""), std::string::npos);
    EXPECT_NE(sheet1.find("<dimension ref=\"A1:"), std::string::npos);
    // The copy has relationships of its own.
    int copies = 0;
    for (const auto& [name, bytes] : package.parts)
        if (name.find("xl/worksheets/_rels/") == 0)
            ++copies;
    EXPECT_EQ(copies, 3) << "the source's, and one for each copy of it or of its neighbour";
    // The part sheet3.xml belonged to "Итоги", although that sheet was the first in the book.
    EXPECT_EQ(package.Find("xl/worksheets/sheet3.xml"), nullptr) << "the deleted part went";
    const std::string added = *package.Find("xl/worksheets/sheet4.xml");
    EXPECT_NE(added.find("<mergeCell ref=\"C3:D3\"/>"), std::string::npos) << added;
}

// Reading alone does not make a workbook worth saving: the close succeeds, the output name stays
// empty, and neither the result nor the working file with the $$$ suffix remains.
TEST_F(XlsxFiller, AnUntouchedWorkbookLeavesNoFile)
{
    EXPECT_EQ(Get(1, 1), "Фамилия") << "the first command loads the template";
    EXPECT_EQ(Command(0, 0, "__CLOSE__"), 0);
    std::string output;
    zdoc::xlsxCommand(0, 0, "__GET_FILE_NAME__", output);
    EXPECT_EQ(output, "");
    EXPECT_FALSE(std::filesystem::exists(m_temporary.Path() + "book_5_1.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(m_temporary.Path() + "book_5_1.xlsx_$$$0"));
}

// Once the template failed to load, the error sticks: the next command returns the same -3 without
// a second message, until the close brings the state back to -2.
TEST_F(XlsxFiller, AFailedLoadRefusesUntilClosed)
{
    zdoc::Templates().name = "book";
    std::filesystem::remove(m_temporary.Path() + "rpt/book.xlsx");
    // A file that exists but is no package, so that the failure comes from the unpacking and not
    // from a missing template.
    testsupport::WriteFile(m_temporary.Path() + "rpt/book.xlsx", "not a package");
    // The package cannot be read: the unpacking says so.
    std::vector<std::string> shown;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(1, [&](const ui::MessageBoxRequest& box) {
        shown.push_back(box.text);
    });
    // Opening succeeds even so, since the template is first read by the load that follows.
    EXPECT_EQ(Command(1, 1, "__OPEN__"), 0);
    EXPECT_EQ(Command(1, 1, "__LOADSHABLON__", "book"), -3);
    EXPECT_EQ(Command(3, 2, "__SET_STR__", "x"), -3);
    EXPECT_EQ(Command(0, 0, "__CLOSE__"), 0);
    EXPECT_EQ(zdoc::XlsxState(), -2);
    // Two commands were refused but one box was shown. The size is also checked before the text is
    // used.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("book.xlsx"), std::string::npos) << shown[0];
}

// Each case edits a freshly loaded template and compares the whole mergeCells element, so a wrong
// count, a wrong order or a range left over fails it too.
TEST_F(XlsxFiller, MergesJoinTouchingRangesAndMoveValues)
{
    // The template's sheet has B1:C1 merged, A1 and B2 hold values.
    struct Step { int row; int column; const char* word; const char* text; };
    struct Value { int row; int column; const char* text; };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        // The expected list starts with the template's own range B1:C1, unless the case itself
        // extends that one.
        const char* merges;
        std::vector<Value> values;
    };
    // Ranges that share cells along an edge are joined. B7:C8 followed by B6:C7 gives B6:C8, and
    // the 17 in B7 moves to B6. A1:B1 shares column B with B1:C1 and gives A1:C1, while D1:E1
    // shares nothing and stays apart. With the same first cell the later end wins, even when it is
    // narrower: AA10:AC11 followed by a merge to row 12, column 28 becomes AA10:AB12.
    const Case cases[] = {
        {"a new range takes the first value of its row",
         {{5, 3, "__SET_STR__", "середина"}, {5, 2, "__MERGE__", "5,4"}},
         "<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"B5:D5\"/>"
         "</mergeCells>",
         {{5, 2, "середина"}, {5, 3, ""}}},
        {"a range continued to the left starts at the new first cell",
         {{1, 1, "__MERGE__", "1,2"}},
         "<mergeCells count=\"1\"><mergeCell ref=\"A1:C1\"/></mergeCells>",
         {{1, 1, "Фамилия"}}},
        {"a range continued to the right ends at the new last cell",
         {{1, 3, "__MERGE__", "1,4"}},
         "<mergeCells count=\"1\"><mergeCell ref=\"B1:D1\"/></mergeCells>", {}},
        {"a range beside the new one without a shared column stays apart",
         {{1, 4, "__MERGE__", "1,5"}},
         "<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"D1:E1\"/>"
         "</mergeCells>", {}},
        {"a range continued upward moves its value to the new first cell",
         {{7, 2, "__SET_NUMBER__", "17"}, {7, 2, "__MERGE__", "8,3"},
          {6, 2, "__MERGE__", "7,3"}},
         "<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"B6:C8\"/>"
         "</mergeCells>",
         {{6, 2, "17"}, {7, 2, ""}}},
        {"a range inside the new one goes",
         {{4, 3, "__MERGE__", "5,4"}, {3, 2, "__MERGE__", "6,5"}},
         "<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"B3:E6\"/>"
         "</mergeCells>", {}},
        {"a range inside a merged one changes nothing",
         {{5, 2, "__MERGE__", "7,4"}, {5, 2, "__MERGE__", "5,3"}},
         "<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"B5:D7\"/>"
         "</mergeCells>", {}},
        {"a range from the same first cell gets the new last cell",
         {{10, 27, "__MERGE__", "11,29"}, {10, 27, "__MERGE__", "12,28"}},
         "<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"AA10:AB12\"/>"
         "</mergeCells>", {}},
        {"a range to the same last cell gets the new first cell",
         {{10, 3, "__MERGE__", "12,4"}, {11, 2, "__MERGE__", "12,4"}},
         "<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"B11:D12\"/>"
         "</mergeCells>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step& step : c.steps)
            EXPECT_EQ(Command(step.row, step.column, step.word, step.text), 0) << step.word;
        // The values have to be read before the close, which ends this workbook.
        for (const Value& value : c.values)
            EXPECT_EQ(Get(value.row, value.column), value.text) << value.row << "," << value.column;
        // Closing at the end of each case makes the next one begin with the template again;
        // otherwise its merges would pile up on those of this case.
        const std::string sheet = ClosedPart("xl/worksheets/sheet1.xml");
        EXPECT_NE(sheet.find(c.merges), std::string::npos) << sheet;
    }
}

TEST_F(XlsxFiller, AnInsertedColumnTakesItsLeftNeighboursStyle)
{
    // Row 0 addresses the whole column, so this sets the style of the col element and not that of
    // a cell.
    EXPECT_EQ(Command(0, 2, "__FONT_BOLD__"), 0) << "column B's default style";
    EXPECT_EQ(Command(4, 2, "__SET_STR__", "слева"), 0);
    EXPECT_EQ(Command(4, 2, "__FONT_ITALIC__"), 0);
    EXPECT_EQ(Command(4, 3, "__SET_STR__", "справа"), 0);
    EXPECT_EQ(Command(5, 2, "__SET_NUMBER__", "5"), 0);
    // The new column takes the place of C, and C moves to D. In row 4 there is a cell to move, so
    // an empty C4 in the style of B4 is put before it. Row 5 ends with B5, so nothing is added
    // there.
    EXPECT_EQ(Command(0, 3, "__ADDCOLUMN__"), 0);
    EXPECT_EQ(Get(4, 2), "слева");
    EXPECT_EQ(Get(4, 3), "");
    EXPECT_EQ(Get(4, 4), "справа");
    const std::string sheet = ClosedPart("xl/worksheets/sheet1.xml");
    std::smatch found;
    // The style number is given out while the filler works, so it is taken from B4 instead of
    // being written into the test.
    ASSERT_TRUE(std::regex_search(sheet, found, std::regex("<c r=\"B4\" s=\"(\\d+)\"")))
        << sheet;
    // Copied out because the next search overwrites the match. The match points into the sheet
    // text, which therefore has to outlive it.
    const std::string cellStyle = found[1];
    EXPECT_NE(sheet.find("<c r=\"C4\" s=\"" + cellStyle + "\" t=\"inlineStr\"/><c r=\"D4\""),
              std::string::npos) << "an empty copy of B4 before the cell moved right\n" << sheet;
    EXPECT_EQ(sheet.find("r=\"C5\""), std::string::npos) << "no cell after B5, no new cell";
    ASSERT_TRUE(std::regex_search(sheet, found,
                                  std::regex("<col min=\"2\" max=\"2\"[^>]* style=\"(\\d+)\"")))
        << sheet;
    EXPECT_TRUE(std::regex_search(sheet, std::regex("<col min=\"3\" max=\"3\"[^>]* style=\""
                                                    + std::string(found[1]) + "\"")))
        << sheet;
    // The insert falls between B and C, inside the merged B1:C1, so the range grows by a column
    // instead of moving.
    EXPECT_NE(sheet.find("<mergeCell ref=\"B1:D1\"/>"), std::string::npos) << sheet;
}

// Follows the order of the sheets through the edits: the copy goes before "Итоги", the new sheet
// before the copy, the rename keeps its place and the delete closes the gap. Three sheets plus two
// less one make four.
TEST_F(XlsxFiller, TheApplicationPropertiesFollowTheSheets)
{
    EXPECT_EQ(Command(1, 1, "__OPEN__"), 0);
    EXPECT_EQ(Command(1, 1, "__LOADSHABLON__", "book"), 0);
    EXPECT_EQ(Command(1, 1, "__COPYWORKSHEET__", "`Данные`,`Итоги`,`Копия`"), 0);
    EXPECT_EQ(Command(1, 1, "__ADDWORKSHEET__", "Новый"), 0) << "before the current copy";
    EXPECT_EQ(Command(1, 1, "__RENAMEWORKSHEET__", "`Итоги`,`Сводка`"), 0);
    EXPECT_EQ(Command(1, 1, "__DELETEWORKSHEET__", "Прочее"), 0);
    const std::string app = text::Utf8ToCp1251(ClosedPart("docProps/app.xml"));
    EXPECT_NE(app.find("<vt:lpstr>Листы</vt:lpstr></vt:variant><vt:variant><vt:i4>4</vt:i4>"),
              std::string::npos) << app;
    EXPECT_NE(app.find("<vt:lpstr>Именованные диапазоны</vt:lpstr></vt:variant><vt:variant>"
                       "<vt:i4>1</vt:i4>"), std::string::npos) << app;
    // The size counts the titles of both groups, four sheets and one named range, so it must be 5.
    // The print area stays behind the sheets, as the heading pairs above assign the titles by
    // count.
    EXPECT_NE(app.find("<TitlesOfParts><vt:vector size=\"5\" baseType=\"lpstr\"><vt:lpstr>Новый"
                       "</vt:lpstr><vt:lpstr>Копия</vt:lpstr><vt:lpstr>Сводка</vt:lpstr>"
                       "<vt:lpstr>Данные</vt:lpstr><vt:lpstr>Данные!Print_Area</vt:lpstr>"
                       "</vt:vector></TitlesOfParts>"), std::string::npos) << app;
}

TEST_F(XlsxFiller, TracesTheSheetAndItsEdits)
{
    // Switched on before the first command, so that the trace has the sheet from the start.
    zdoc::Trace().level = 1;
    zdoc::Trace().path = m_folder + "xlsx.t";
    EXPECT_EQ(Command(2, 1, "__INSERT__"), 0);
    EXPECT_EQ(Command(2, 2, "__FONT_BOLD__"), 0);
    EXPECT_EQ(Command(2, 2, "__SET_BGCOLOR__", "13"), 0);
    EXPECT_EQ(Command(3, 3, "__CELL_FORMAT__", "0.00"), 0);
    EXPECT_EQ(Command(1, 4, "__COLWIDTH__", "10"), 0);
    // Inserting at column 2 moves the merged B1:C1 to C1:D1; the trace names the range both before
    // and after.
    EXPECT_EQ(Command(0, 2, "__ADDCOLUMN__"), 0);
    EXPECT_EQ(Command(5, 1, "__MERGE__", "5,2"), 0);
    const std::string trace = testsupport::ReadFile(m_temporary.Path() + "xlsx.t");
    // The fragments are searched one by one over the whole trace, so their order is not tested.
    // They pin the exact wording, down to double blanks and line ends.
    for (const char* line :
         {"insertRecord(1) 2\n", "insertRecord() OK\n  1:  <row r=\"1\" spans=\"1:3\"><c r=\"A1\"",
          "  3:  <row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v>",
          "\nmerge:  <mergeCells count=\"1\"><mergeCell ref=\"B1:C1\"/></mergeCells>\n",
          "setFont(2, 2, 'b')\nsetFont()\n",
          "setFont(2, 2, 'b') xfId = 0 fontId = 0 u: <xf numFmtId=\"0\"", "setFont(2, 2) i: 2 u: <xf ",
          "setBgColor(2, 2) xfId = 2 fillId = 0 u: <xf ", "setFormat(3, 3, '0.00')\n",
          "setColWidth(1, 4, 10)\n", "addColumn(0, 2)\naddColumn: merge B1:C1\n",
          "addColumn:   replace C1:D1", "mergeCells(5, 1,  5, 2 (A5:B5)) merge.s: <mergeCells",
          "mergeCells:  add.merge.s: "}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
    }
}

TEST_F(XlsxFiller, AColumnWidthLeavesAnUnreadableColsElementAlone)
{
    // The stray character between the col element and the end tag keeps the list from being read
    // as a plain run of columns, while the part stays well-formed XML.
    const std::string broken
        = "<cols><col min=\"2\" max=\"5\" width=\"12\" customWidth=\"1\"/>?</cols>";
    ChangeTemplateSheet("<cols><col min=\"2\" max=\"5\" width=\"12\" customWidth=\"1\"/></cols>",
                        broken);

    zdoc::Trace().level = 1;
    zdoc::Trace().path = m_folder + "xlsx.t";
    // The command reports 0 although the width is not set; the trace alone tells of the error.
    EXPECT_EQ(Command(1, 7, "__COLWIDTH__", "20"), 0);
    // An edit that does take effect, so that the close has something to save and writes a file to
    // look at.
    EXPECT_EQ(Command(1, 1, "__SET_STR__", "x"), 0);
    EXPECT_EQ(Command(0, 0, "__CLOSE__"), 0);
    std::string output;
    zdoc::xlsxCommand(0, 0, "__GET_FILE_NAME__", output);
    office::Package package;
    std::string error;
    ASSERT_TRUE(office::ReadPackage(folders::ToOsPath(output), package, error)) << error;
    const std::string written = *package.Find("xl/worksheets/sheet1.xml");
    EXPECT_NE(written.find(broken), std::string::npos) << written;
    // Searches again from behind the first match: finding nothing proves that no second element
    // was added beside the broken one, which the schema does not allow.
    EXPECT_EQ(written.find("<cols>", written.find("<cols>") + 1), std::string::npos)
        << "no second cols element\n" << written;
    const std::string trace = testsupport::ReadFile(m_temporary.Path() + "xlsx.t");
    EXPECT_NE(trace.find("setColWidth error: -"), std::string::npos) << trace;
}

// Checks by an independent reader what the text comparisons cannot: that the edited package opens
// and its values are still shown.
TEST_F(XlsxFiller, TheEditedWorkbookOpensInTheOfficeSuite)
{
    EXPECT_EQ(Command(5, 3, "__SET_NUMBER__", "4321"), 0);
    EXPECT_EQ(Command(5, 2, "__MERGE__", "5,4"), 0) << "the number moves to B5, C5 is emptied";
    EXPECT_EQ(Command(6, 3, "__SET_STR__", "перенесено"), 0);
    EXPECT_EQ(Command(6, 2, "__MERGE__", "6,3"), 0);
    EXPECT_EQ(Command(4, 1, "__SET_STR__", "слева"), 0);
    EXPECT_EQ(Command(4, 2, "__SET_STR__", "справа"), 0);
    // Runs after the merges, so the emptied cell C5 moves along and is looked for as D5 below.
    EXPECT_EQ(Command(0, 2, "__ADDCOLUMN__"), 0);
    EXPECT_EQ(Command(1, 1, "__COPYWORKSHEET__", "`Данные`,`Итоги`,`Копия`"), 0);
    EXPECT_EQ(Command(1, 1, "__DELETEWORKSHEET__", "Прочее"), 0);
    const std::string sheet = ClosedPart("xl/worksheets/sheet1.xml");
    // The cell emptied by the merge stays in the row with an empty value element instead of being
    // removed.
    EXPECT_NE(sheet.find("<c r=\"D5\"><v></v></c>"), std::string::npos) << sheet;
    std::string output;
    zdoc::xlsxCommand(0, 0, "__GET_FILE_NAME__", output);
    const std::string pdf = testsupport::ConvertToPdf(folders::ToOsPath(output), m_temporary.Path());
    ASSERT_FALSE(pdf.empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = testsupport::PdfText(pdf);
    for (const char* value : {"4321", "перенесено", "слева", "справа", "Фамилия"})
        EXPECT_NE(text.find(value), std::string::npos) << value << "\n" << text;
    // The macro is joined to the slash as adjacent literals, so it has to be a string literal. The
    // page picture written here is not checked.
    const std::string pictures = QUOR_TEST_PICTURES "/";
    std::filesystem::create_directories(pictures);
    testsupport::PdfFirstPage(pdf, pictures + "xlsx_merged_and_inserted");
}

// A row is shifted by the references of its cells. Where one has none, the insert tells the user
// once and leaves that row as it was, C2 included, while row 1 has moved; the command still
// returns 0.
TEST_F(XlsxFiller, AColumnInsertStopsAtACellWithoutAReference)
{
    ChangeTemplateSheet("<c r=\"B2\" s=\"1\">", "<c s=\"1\">");
    std::vector<std::string> shown;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(1, [&](const ui::MessageBoxRequest& box) {
        shown.push_back(box.text);
    });
    // Puts a value in a row that can be shifted, to show that the faulty row does not hold up the
    // others.
    EXPECT_EQ(Command(1, 2, "__SET_STR__", "первая"), 0);
    EXPECT_EQ(Command(0, 2, "__ADDCOLUMN__"), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Неверный шаблон. Есть ячейки без адреса.");
    EXPECT_EQ(Get(1, 3), "первая") << "the rows with references moved";
    const std::string sheet = ClosedPart("xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"A2\" t=\"s\"><v>1</v></c><c s=\"1\"><v>45000</v></c>"
                         "<c r=\"C2\" s=\"1\"></c>"),
              std::string::npos) << "the rest of the row as it was\n" << sheet;
}


// Templates whose layout the filler's sheet edits must keep whole: each edited workbook is
// opened by the office suite, which shows the values the layout must not hide.
class XlsxTemplateLayout : public XlsxFiller
{
protected:
    // A text of the template's first sheet replaced by another (code page 1251).
    void ChangeTemplate(const std::string& from, const std::string& to)
    {
        // Only the new text is converted, so the text to look for must be plain ASCII, such as
        // tags and attributes.
        ChangeTemplateSheet(from, text::Cp1251ToUtf8(to));
    }
    // The workbook closed, its first sheet's part, and the text of the PDF the office
    // suite makes of it (a form feed between pages).
    std::string ClosedAndOpened(std::string& pdfText, const char* picture = nullptr)
    {
        const std::string sheet = ClosedPart("xl/worksheets/sheet1.xml");
        std::string output;
        zdoc::xlsxCommand(0, 0, "__GET_FILE_NAME__", output);
        // Without an output file there is nothing to convert. The sheet is returned even then, and
        // the PDF text stays as the caller passed it, so the caller's own checks fail as well.
        if (output.empty()) {
            ADD_FAILURE() << "no workbook was written";
            return sheet;
        }
        const std::string pdf = testsupport::ConvertToPdf(folders::ToOsPath(output),
                                                          m_temporary.Path());
        EXPECT_TRUE(!pdf.empty() && std::filesystem::exists(pdf)) << output;
        if (pdf.empty())
            return sheet;
        pdfText = testsupport::PdfText(pdf);
        // A null picture name means that no page image is wanted.
        if (picture) {
            std::filesystem::create_directories(QUOR_TEST_PICTURES);
            testsupport::PdfFirstPage(pdf, std::string(QUOR_TEST_PICTURES "/") + picture);
        }
        return sheet;
    }
};

std::string InlineCell(const char* ref, const char* text)
{
    // An inline string needs no entry in the shared strings, so a cell can be added by changing
    // the sheet part alone. The text goes in unescaped and must not hold markup characters.
    return std::string("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// The template carries an empty rowBreaks element closed in its own tag. The first break has to
// open it into a start and an end tag, and the counts must follow: 2 after two breaks, in one
// list.
TEST_F(XlsxTemplateLayout, APageBreakOpensARowBreakListWrittenAsOneTag)
{
    ChangeTemplate("</worksheet>", "<rowBreaks count=\"0\" manualBreakCount=\"0\"/></worksheet>");
    // Row 6 lies below the break above row 5, so this text has to come out on a later page than
    // "Фамилия" from row 1.
    EXPECT_EQ(Command(6, 1, "__SET_STR__", "после разрыва"), 0);
    EXPECT_EQ(Command(5, 0, "__PAGEBREAK__"), 0);
    EXPECT_EQ(Command(9, 0, "__PAGEBREAK__"), 0);
    std::string pdf;
    const std::string sheet = ClosedAndOpened(pdf);
    EXPECT_NE(sheet.find("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"4\" "
                         "max=\"16383\" man=\"1\"/><brk id=\"8\" max=\"16383\" man=\"1\"/>"
                         "</rowBreaks>"),
              std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("<rowBreaks", sheet.find("<rowBreaks") + 1), std::string::npos)
        << "one list\n" << sheet;
    // The rows after the break begin a page of their own.
    const std::size_t before = pdf.find("Фамилия");
    const std::size_t after = pdf.find("после разрыва");
    // Both places must be known before the text between them is cut out, as a missing one would
    // make the cut meaningless.
    ASSERT_NE(before, std::string::npos) << pdf;
    ASSERT_NE(after, std::string::npos) << pdf;
    // The PDF text has a form feed between pages, so one between the two values shows that the
    // break took effect.
    EXPECT_NE(pdf.substr(before, after - before).find('\f'), std::string::npos) << pdf;
}

// Follows three ranges through three deletions. A5:B6 becomes A4:B5 and then A4:B4. A7:A8 becomes
// A6:A7, then A5:A6, and the last deletion leaves it one cell, which is no range.
TEST_F(XlsxTemplateLayout, ADeletedRowTakesItsMergesAlong)
{
    // Row 3 is merged across on its own, 5 and 6 together, 7 and 8 in one column.
    ChangeTemplate("</row></sheetData>",
                   "</row><row r=\"3\">" + InlineCell("A3", "удаляемая") + "</row><row r=\"4\">"
                       + InlineCell("A4", "один") + InlineCell("B4", "два")
                       + InlineCell("C4", "три")
                       + "</row><row r=\"5\">" + InlineCell("A5", "пять") + "</row><row r=\"6\">"
                       + InlineCell("C6", "шесть") + "</row><row r=\"7\">"
                       + InlineCell("A7", "семь") + InlineCell("B7", "рядом")
                       + "</row><row r=\"8\">"
                       + InlineCell("B8", "восемь") + "</row></sheetData>");
    ChangeTemplate("<mergeCells count=\"1\"><mergeCell ref=\"B1:C1\"/></mergeCells>",
                   "<mergeCells count=\"4\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"A3:C3\"/>"
                   "<mergeCell ref=\"A5:B6\"/><mergeCell ref=\"A7:A8\"/></mergeCells>");
    // Row 3 goes: its range with it, the ones below move up.
    EXPECT_EQ(Command(3, 1, "__DELETE__"), 0);
    EXPECT_EQ(Get(3, 2), "два");
    // The first row of A4:B5 goes: the range keeps its second row.
    EXPECT_EQ(Command(4, 1, "__DELETE__"), 0);
    EXPECT_EQ(Get(4, 3), "шесть");
    // A5:A6 loses a row and is left one cell: it goes.
    EXPECT_EQ(Command(6, 1, "__DELETE__"), 0);
    // Row 6 is free after the deletion. A range wrongly left at A5:A6 would hide this text in the
    // PDF.
    EXPECT_EQ(Command(6, 1, "__SET_STR__", "итог"), 0);
    // The sheet printed first is this one.
    EXPECT_EQ(Command(1, 1, "__DELETEWORKSHEET__", "Итоги"), 0);
    std::string pdf;
    const std::string sheet = ClosedAndOpened(pdf, "xlsx_deleted_row_merges");
    EXPECT_NE(sheet.find("<mergeCells count=\"2\"><mergeCell ref=\"B1:C1\"/><mergeCell "
                         "ref=\"A4:B4\"/></mergeCells>"),
              std::string::npos) << sheet;
    // Nothing merged hides the values of the rows that moved up.
    for (const char* value : {"один", "два", "три", "шесть", "семь", "рядом", "итог"})
        EXPECT_NE(pdf.find(value), std::string::npos) << value << "\n" << pdf;
    EXPECT_EQ(pdf.find("удаляемая"), std::string::npos);
    EXPECT_EQ(pdf.find("восемь"), std::string::npos);
}

// A copied range is moved by the distance between the block's first cell and the target, even
// where it starts outside the block.
TEST_F(XlsxTemplateLayout, ARegionCopyTakesTheRangesThatReachIntoItsBlock)
{
    ChangeTemplate("</row></sheetData>",
                   "</row><row r=\"3\">" + InlineCell("A3", "над блоком") + "</row><row r=\"4\">"
                       + InlineCell("C4", "копия") + InlineCell("D4", "справа") + "</row>"
                       + "<row r=\"5\">" + InlineCell("B5", "ниже") + "</row></sheetData>");
    ChangeTemplate("<mergeCells count=\"1\"><mergeCell ref=\"B1:C1\"/></mergeCells>",
                   "<mergeCells count=\"3\"><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"A3:B4\"/>"
                   "<mergeCell ref=\"D4:E5\"/></mergeCells>");
    std::vector<std::string> shown;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(1, [&](const ui::MessageBoxRequest& box) {
        shown.push_back(box.text);
    });
    // The block B4:E5 to column 3 of row 8: A3:B4 ends in it, D4:E5 starts in it, B1:C1
    // lies outside; only the ranges are copied, and the user is told so once. The block B4
    // alone then brings A3:B4 to A14:B15.
    EXPECT_EQ(Command(8, 3, "__COPYREGION__", "4,2,5,5,Данные"), 0);
    EXPECT_EQ(Get(8, 4), "") << "no values from columns other than the first";
    // Eleven rows down in the same column, so A3:B4 becomes A14:B15. D4:E5 does not touch the
    // single cell B4 and is not copied.
    EXPECT_EQ(Command(15, 2, "__COPYREGION__", "4,2,4,2,Данные"), 0);
    // Both copies so far start beyond column 1, yet a single message is expected, with the
    // arguments of the first.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("copyRegion(8, 3,  4,2, 5,5, 'Данные')"), std::string::npos)
        << shown[0];
    // Whole rows 4 and 5 to row 12, their ranges with them.
    EXPECT_EQ(Command(12, 1, "__COPYREGION__", "4,1,5,5,Данные"), 0);
    EXPECT_EQ(Get(12, 3), "копия");
    EXPECT_EQ(Get(13, 2), "ниже");
    std::string pdf;
    const std::string sheet = ClosedAndOpened(pdf);
    // In the order they came: B1:C1 lay outside every block (it would have gone to C5:D5).
    EXPECT_NE(sheet.find("<mergeCells count=\"8\"><mergeCell ref=\"B1:C1\"/><mergeCell "
                         "ref=\"A3:B4\"/><mergeCell ref=\"D4:E5\"/><mergeCell ref=\"B7:C8\"/>"
                         "<mergeCell ref=\"E8:F9\"/><mergeCell ref=\"A14:B15\"/><mergeCell "
                         "ref=\"A11:B12\"/><mergeCell ref=\"D12:E13\"/></mergeCells>"),
              std::string::npos) << sheet;
    for (const char* value : {"копия", "ниже", "над блоком", "Фамилия"})
        EXPECT_NE(pdf.find(value), std::string::npos) << value << "\n" << pdf;
}

// Without a cols element the first width has to create one. Setting column 4 fills 1 to 3 with a
// default of 8, and setting column 7 fills 5 to 6, so the list has no gap.
TEST_F(XlsxTemplateLayout, AWidthBeyondTheListedColumnsFillsTheGapBeforeIt)
{
    ChangeTemplate("<cols><col min=\"2\" max=\"5\" width=\"12\" customWidth=\"1\"/></cols>", "");
    EXPECT_EQ(Command(1, 4, "__COLWIDTH__", "20"), 0);
    EXPECT_EQ(Command(1, 7, "__COLWIDTH__", "5"), 0);
    // A column inside a filler gets its own element out of it.
    EXPECT_EQ(Command(1, 2, "__COLWIDTH__", "12"), 0);
    EXPECT_EQ(Command(3, 3, "__SET_STR__", "узкая"), 0) << "in the print area";
    std::string pdf;
    const std::string sheet = ClosedAndOpened(pdf);
    EXPECT_NE(sheet.find("<cols><col min=\"1\" max=\"1\" width=\"8\"/><col min=\"2\" max=\"2\" "
                         "width=\"12.710937500000\" customWidth=\"1\"/><col min=\"3\" max=\"3\" "
                         "width=\"8\"/><col min=\"4\" max=\"4\" width=\"20.710937500000\" "
                         "customWidth=\"1\"/><col min=\"5\" max=\"6\" width=\"8\"/><col min=\"7\" "
                         "max=\"7\" width=\"5.710937500000\" customWidth=\"1\"/></cols>"),
              std::string::npos) << sheet;
    // The schema wants the widths before the cell data, and here the element had to be put in
    // anew.
    EXPECT_LT(sheet.find("<cols>"), sheet.find("<sheetData>"));
    for (const char* value : {"узкая", "Фамилия"})
        EXPECT_NE(pdf.find(value), std::string::npos) << value << "\n" << pdf;
}

}
