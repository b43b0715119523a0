// The workbook and document exports: typed cells, number formats on the columns that hold
// the values, group rows with outline levels, 27 columns and a chart, well-formed parts that
// the office suite converts with the Cyrillic texts kept, a binary template refused, and a
// write that fails, or a connection lost during a whole export, leaving one message, 0 and no
// file.
#include "BrowserGrid.h"
#include "ShellApp.h"

#include <browsers/ListExport.h>
#include <browsers/OfficeExport.h>
#include <folders/Folders.h>
#include <waypoint/FolderPaths.h>
#include <grid/sShowTable.h>
#include <interpreter/sTable.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <office/Package.h>
#include <office/Workbook.h>
#include <shell/RunFolder.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/OfficeConvert.h>
#include <testing/TestEnvironment.h>
#include <testing/XmlCheck.h>
#include <interpreter/sString.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QDir>

using namespace browsertest;

namespace {

// Two neighbouring rows share a name and the third differs, so grouping by name gives groups of
// two rows and one. Only the first date has a time, which gives one date value with a fraction and
// others that are whole numbers.
const std::vector<Row> Rows = {{"1", "Иванов", "1234.5", "2024-05-01 10:20:30"},
                               {"2", "Иванов", "7.25", "2024-06-02"},
                               {"3", "Сидоров", "3", "2024-07-03"}};

std::string LastLaunch()
{
    const auto launches = testsupport::Launches();
    return launches.empty() ? std::string() : launches.back().what;
}

void ExpectWellFormed(const office::Package& package)
{
    // Only the .xml and .rels parts are parsed; a part of another kind is passed over. The part's
    // name goes into the failure text, as one package holds many.
    for (const auto& [name, bytes] : package.parts) {
        if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml"
                                && name.substr(name.size() - 5) != ".rels"))
            continue;
        std::string error;
        EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << name << ": " << error;
    }
}

// Reading a package back also checks that its XML parts are well formed, so a test that calls this
// need not do so. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value; after a failed read the caller gets whatever was filled in.
office::Package ReadBack(const std::string& path)
{
    office::Package package;
    std::string error;
    EXPECT_TRUE(office::ReadPackage(folders::ToOsPath(path), package, error)) << error;
    ExpectWellFormed(package);
    return package;
}

// Converts the file to PDF, checks its words and keeps a picture of its first page.
void ExpectConverted(const std::string& path, const std::vector<const char*>& words,
                     const char* picture, const std::string& inputFilter = {})
{
    // Lives to the end of the function, because both the text and the picture are taken from the
    // PDF inside it.
    testsupport::TemporaryFolder folder("convert");
    const std::string pdf =
        testsupport::ConvertToPdf(folders::ToOsPath(path), folder.Path(), inputFilter);
    // Leaves only this helper; the calling test goes on with its next line.
    ASSERT_FALSE(pdf.empty());
    const std::string text = testsupport::PdfText(pdf);
    for (const char* word : words)
        EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    testsupport::PdfFirstPage(pdf, std::string(QUOR_TEST_PICTURES "/") + picture);
}

// The style index a cell of the sheet names.
std::string StyleOf(const std::string& sheet, const std::string& cell)
{
    // The mark relies on the writer putting the style attribute straight after the cell's
    // reference: a cell written as <c r="B2" s="3" gives "3". A cell that is missing or has no
    // style gives an empty string.
    const std::string mark = "<c r=\"" + cell + "\" s=\"";
    const std::size_t at = sheet.find(mark);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + mark.size();
    return sheet.substr(from, sheet.find('"', from) - from);
}

// The range of the chart's last series, in code page 1251.
std::string ChartRange(const office::Package& package)
{
    const std::string* chart = package.Find("xl/charts/chart1.xml");
    if (!chart)
        return {};
    // The formulas come in the order of the chart's XML, so the last one is the last series'
    // values. A package without a chart, or a chart without formulas, gives an empty string.
    const auto ranges = testsupport::XmlElementTexts(*chart, "f");
    return ranges.empty() ? std::string()
                          : ui::FromQString(QString::fromStdString(ranges.back()));
}

class OfficeExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::ClearLaunches();
        fields = Query();
        Show(grid, *fields, Rows);
        // Gives all four columns a visible width; the tests then hide columns by setting a width
        // of 0.
        for (int c = 0; c < 4; ++c)
            grid.setColumnWidth(c, 90);
        document.SetTitle("Клиенты");
        grid.m_pDocument = &document;
    }
    void TearDown() override { fields->FreeControl(&grid); }

    ShellApp app;
    std::unique_ptr<sFieldsManager> fields;
    sColumn grid;
    CLaunchpadDoc document;
};

}

// With the code hidden the sheet has the name in A, the amount in B and the date in C. GetValue
// takes the row and then the column, both from 1, and row 1 holds the headings, so the first
// record is in row 2.
TEST_F(OfficeExport, TheWorkbookHoldsTypedCellsAndFormatsBehindAHiddenColumnWithAChart)
{
    grid.setColumnWidth(0, 0);   // the code is hidden, the name first
    grid.m_BitOptions = 0x2;     // a chart
    ASSERT_EQ(browsers::OnRunExcel(grid, &document, nullptr), 1);
    const std::string path = LastLaunch();
    ASSERT_EQ(path.rfind(shell::RunFolder(), 0), 0u) << path;
    const office::Package package = ReadBack(path);
    ASSERT_NE(package.Find("xl/charts/chart1.xml"), nullptr);
    // The last series is the date column: C after the hidden code, rows 2 to 4 for the three
    // records, without the heading.
    EXPECT_EQ(ChartRange(package), "'Лист1'!$C$2:$C$4");
    EXPECT_NE(package.Find("xl/charts/chart1.xml")->find("<c:legend>"), std::string::npos);

    office::Workbook book;
    std::string error;
    ASSERT_TRUE(book.Load(folders::ToOsPath(path), error)) << error;
    EXPECT_EQ(book.GetValue(1, 1).text, "Наименование");
    EXPECT_EQ(book.GetValue(1, 2).text, "Сумма");
    EXPECT_EQ(book.GetValue(2, 1).text, "Иванов");
    ASSERT_EQ(book.GetValue(2, 2).kind, office::Workbook::Value::Kind::Number);
    EXPECT_DOUBLE_EQ(book.GetValue(2, 2).number, 1234.5);
    ASSERT_EQ(book.GetValue(2, 3).kind, office::Workbook::Value::Kind::Number);
    // Dates are stored as day numbers with the time as a fraction: 2024-05-01 is 45413, and
    // 10:20:30 is 37230 seconds, about 0.4309 of a day. The tolerance of 1e-9 day is less than a
    // thousandth of a second.
    EXPECT_NEAR(book.GetValue(2, 3).number, 45413 + (10 * 3600 + 20 * 60 + 30) / 86400.0, 1e-9);
    // 2024-07-03 is 63 days after 2024-05-01, so 45413 + 63 = 45476, a whole number because the
    // row has no time.
    EXPECT_DOUBLE_EQ(book.GetValue(4, 3).number, 45476);
    // The number format lands on column B, which holds the amounts.
    const std::string sheet = *package.Find("xl/worksheets/sheet1.xml");
    const std::string styles = *package.Find("xl/styles.xml");
    // Built from the program's own number of decimals, so the test follows that constant; two
    // decimals would give #,##0.00.
    const std::string amountFormat = "#,##0." + std::string(sString::NumDigits, '0');
    EXPECT_NE(styles.find("formatCode=\"" + amountFormat + "\""), std::string::npos) << styles;
    EXPECT_NE(styles.find("formatCode=\"dd/mm/yyyy hh:mm:ss\""), std::string::npos);
    // A format placed by the grid's column index instead of the sheet's would miss B, because the
    // hidden column shifts the two by one. The next check compares the first and last records, so
    // the style has to reach down the column.
    EXPECT_NE(StyleOf(sheet, "B2"), StyleOf(sheet, "A2"));
    EXPECT_EQ(StyleOf(sheet, "B2"), StyleOf(sheet, "B4"));

    ExpectConverted(path, {"Наименование", "Иванов", "Сидоров"}, "export-xlsx");
}

// The grouping column leaves the sheet and its values become heading rows, so the code moves to
// column A. The rows are then 1 for the headings, 2 for the first group, 3 and 4 for its records,
// 5 for the second group and 6 for its record.
TEST_F(OfficeExport, GroupsGetHeadingRowsAndOutlineLevels)
{
    grid.m_BitOptions = 0x10 | 0x2;   // grouping by the code; no chart while grouping
    grid.MoveColumn(1, 0);            // the name groups
    ASSERT_EQ(browsers::OnRunExcel(grid, &document, nullptr), 1);
    const std::string path = LastLaunch();
    const office::Package package = ReadBack(path);
    // The chart bit is set as well, but grouping wins over it.
    EXPECT_EQ(package.Find("xl/charts/chart1.xml"), nullptr);
    office::Workbook book;
    std::string error;
    ASSERT_TRUE(book.Load(folders::ToOsPath(path), error)) << error;
    EXPECT_EQ(book.GetValue(1, 1).text, "Код");
    EXPECT_EQ(book.GetValue(2, 1).text, "Наименование : Иванов");
    EXPECT_DOUBLE_EQ(book.GetValue(3, 1).number, 1);
    EXPECT_DOUBLE_EQ(book.GetValue(4, 1).number, 2);
    EXPECT_EQ(book.GetValue(5, 1).text, "Наименование : Сидоров");
    EXPECT_DOUBLE_EQ(book.GetValue(6, 1).number, 3);
    const std::string sheet = *package.Find("xl/worksheets/sheet1.xml");
    // Tells the spreadsheet that a group's heading stands above its rows, not below them.
    EXPECT_NE(sheet.find("<outlinePr summaryBelow=\"0\"/>"), std::string::npos);
    for (const char* row : {"<row r=\"3\" outlineLevel=\"1\">", "<row r=\"4\" outlineLevel=\"1\">",
                            "<row r=\"6\" outlineLevel=\"1\">", "<row r=\"2\">", "<row r=\"5\">"})
        EXPECT_NE(sheet.find(row), std::string::npos) << row;

    // One exported column cannot be grouped: the stored message, and no workbook.
    for (int c = 1; c < 4; ++c)
        grid.setColumnWidth(c, 0);
    // Forgets the first export's launch, so the check for no launches speaks of the second export
    // alone.
    testsupport::ClearLaunches();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // The refusal to group shows its message and still returns 1; only the missing launch tells
    // that no workbook was made.
    EXPECT_EQ(browsers::OnRunExcel(grid, &document, nullptr), 1);
    EXPECT_TRUE(testsupport::Launches().empty());
}

// Column 26 is Z, so 27 columns are the fewest that need a two-letter reference.
TEST_F(OfficeExport, TwentySevenColumnsReachColumnAA)
{
    auto wide = std::make_unique<sFieldsManager>(nullptr, nullptr);
    for (int i = 0; i < 27; ++i) {
        const std::string name = "c" + std::to_string(i + 1);
        wide->AddField(Field(name.c_str(), SqlInteger, 4, ("Кол" + std::to_string(i + 1)).c_str()));
    }
    sColumn many;
    ASSERT_EQ(many.BuildByFieldsManager(wide.get()), 1);
    // Field i holds i * 10, so the last one, i = 26, holds 260 and lands in sheet column 27.
    auto record = std::make_unique<sOneRecord>(27);
    for (int i = 0; i < 27; ++i)
        record->SetFldText(i, std::to_string(i * 10).c_str());
    // The record is moved into the fields manager, which hands back what the grid then shows; the
    // local pointer is empty afterwards.
    many.AddRecord(wide->AddRecord(std::move(record)), 0, -1);
    many.m_BitOptions = 0x2;
    many.m_pDocument = &document;
    ASSERT_EQ(browsers::OnRunExcel(many, &document, nullptr), 1);
    const office::Package package = ReadBack(LastLaunch());
    office::Workbook book;
    std::string error;
    ASSERT_TRUE(book.Load(folders::ToOsPath(LastLaunch()), error)) << error;
    EXPECT_EQ(book.GetValue(1, 27).text, "Кол27");
    EXPECT_DOUBLE_EQ(book.GetValue(2, 27).number, 260);
    // There is one record, so the range begins and ends in row 2.
    EXPECT_EQ(ChartRange(package), "'Лист1'!$AA$2:$AA$2");
    // Both objects are local to the test, so the grid is released from its fields before either is
    // destroyed.
    wide->FreeControl(&many);
}

TEST_F(OfficeExport, ABinaryTemplateAndAFailedWriteGiveOneMessageNoFileAndZero)
{
    const std::string folder = shell::RunFolder();
    const auto filesIn = [&] {
        return QDir(QString::fromStdString(folders::ToOsPath(folder))).entryList(QDir::Files).size();
    };
    const auto before = filesIn();
    // The template lives in a folder of its own, so it does not change the count of files in the
    // run folder.
    testsupport::TemporaryFolder templates("templates");
    const std::string binary = templates.Path() + "old.xlt";
    testsupport::WriteFile(binary, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
    {
        // Each half has its own driver in its own block, so each count of messages starts from
        // zero.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("binary"), std::string::npos) << box.text;
        });
        // The test helpers work with the system's path, the export takes the program's form of it,
        // hence the conversion.
        EXPECT_EQ(browsers::OnRunExcel(grid, &document, folders::FromOsPath(binary).c_str()), 0);
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    }
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        int result = -1;
        {
            // Limits file sizes only while the export runs, so that it fails in the middle of
            // writing and not for want of a folder.
            const testsupport::FileSizeLimit full(200);
            result = browsers::OnRunExcel(grid, &document, nullptr);
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    }
    // Checked after both halves: neither the refused template nor the failed write may have
    // launched anything or left a file.
    EXPECT_TRUE(testsupport::Launches().empty());
    EXPECT_EQ(filesIn(), before);
}

TEST_F(OfficeExport, TheDocumentAndTheHtmlConvertWithTheirCyrillicTexts)
{
    grid.m_BitOptions = 0x40;   // a table
    ASSERT_EQ(browsers::OnRunWord(grid, &document, nullptr), 1);
    const std::string path = LastLaunch();
    EXPECT_EQ(path.rfind(shell::RunFolder(), 0), 0u) << path;
    const office::Package package = ReadBack(path);
    ASSERT_NE(package.Find("word/document.xml"), nullptr);
    ExpectConverted(path, {"Наименование", "Иванов", "Сидоров"}, "export-docx");

    // Zero selects the HTML form of the list export, so the same grid is checked in both formats.
    grid.m_Separator = 0;
    ASSERT_EQ(browsers::OnRunNotepad(grid, &document), 1);
    // LastLaunch now gives the HTML file, as the newest launch is the one returned. The import
    // filter is named here, where the document above is converted with the default empty one.
    ExpectConverted(LastLaunch(), {"Клиенты", "Наименование", "Иванов"}, "export-htm",
                    "HTML (StarWriter)");
}

namespace {

// KindName uses these values as indexes into its names, so the order must match. A new kind also
// needs a case in Export and an entry in the list of instances.
enum class ExportKind { Text, Html, Workbook, Document };

// A table grid with its first block read, its connection killed from a second one before
// the export reads the rest.
class LostExport : public ::testing::TestWithParam<ExportKind>
{
protected:
    void SetUp() override
    {
        testsupport::ClearLaunches();
        // Far more rows than the first block reads, so the export has to go back to the server for
        // the rest.
        ShellApp::Outside("DROP TABLE IF EXISTS dbo.ex_lost; CREATE TABLE dbo.ex_lost AS SELECT g "
                          "AS id, 'Строка ' || g AS name, (g * 1.5)::numeric(12,2) AS amount "
                          "FROM generate_series(1, 20000) g");
        ASSERT_EQ(table.Open(CRecordset::dynaset, "SELECT id, name, amount FROM dbo.ex_lost",
                             CRecordset::readOnly | CRecordset::useMultiRowFetch, false),
                  1);
        grid.resize(600, 300);
        grid.SetsTable(&table);
        ASSERT_EQ(grid.BuildByFieldsManager(table.GetFields()), 1);
        grid.OnFirst();
        ASSERT_GT(grid.GetItemCount(), 0);
        // The ground the test stands on: with all rows already held the export would not need the
        // connection, and losing it would prove nothing.
        ASSERT_FALSE(grid.m_fetchState & sShowTable::AllFetched);
        // Opened on the same connection as the table, so the process id it reads belongs to the
        // backend that serves the table's rows.
        sTable probe(app.GetFirstConnect(), nullptr);
        ASSERT_EQ(probe.Open(CRecordset::forwardOnly, "SELECT pg_backend_pid()", 0, false), 1);
        probe.MoveFirstEx();
        pid = probe.GetFldText(0);
        // The lost link is told once a process: an earlier test's may have been.
        quordata::ResetLostLinkReport();
        // Losing the link would call the program's end function; this one only counts the calls.
        // The function it replaces is kept for TearDown.
        previous = quordata::SetEndProgramFunction([this] { ++ends; });
    }
    void TearDown() override
    {
        // The counting function holds a pointer to this fixture, so it has to be taken out before
        // the fixture is destroyed.
        quordata::SetEndProgramFunction(previous);
        quordata::ResetLostLinkReport();
    }
    // The files of the run folder and of the temporary folder.
    static std::size_t Files()
    {
        std::size_t count = 0;
        // QDir takes an empty path as the current directory, so a folder without a path is left
        // out of the count.
        for (const std::string& folder : {shell::RunFolder(), GetTEMPFolderPath()})
            if (!folder.empty())
                count += QDir(QString::fromStdString(folders::ToOsPath(folder)))
                             .entryList(QDir::Files | QDir::Hidden)
                             .size();
        return count;
    }
    int Export()
    {
        switch (GetParam()) {
        case ExportKind::Text:
            grid.m_Separator = '|';
            return browsers::OnRunNotepad(grid, nullptr);
        case ExportKind::Html:
            grid.m_Separator = 0;
            return browsers::OnRunNotepad(grid, nullptr);
        case ExportKind::Workbook:
            return browsers::OnRunExcel(grid, nullptr, nullptr);
        case ExportKind::Document:
            grid.m_BitOptions |= 0x40;
            return browsers::OnRunWord(grid, nullptr, nullptr);
        }
        // Neither 1 nor 0, so a kind without a case above fails the test.
        return -1;
    }

    ShellApp app;
    // Initialised from the application's connection, so it must stay declared after app. The grid
    // comes after the table it shows and is therefore destroyed before it.
    sTable table{app.GetFirstConnect(), nullptr};
    sShowTable grid;
    std::string pid;
    int ends = 0;
    quordata::EndProgramFunction previous;
};

// Gives the instances readable names in the test list; the framework requires them to be unique
// and made of letters, digits and underscores.
std::string KindName(const ::testing::TestParamInfo<ExportKind>& kind)
{
    static const char* const names[] = {"Text", "Html", "Workbook", "Document"};
    return names[static_cast<int>(kind.param)];
}

}

TEST_P(LostExport, AConnectionLostDuringTheExportGivesOneMessageZeroAndNoFile)
{
    // Counted before the connection is killed, so the last check finds partial files left in
    // either folder.
    const std::size_t before = Files();
    // Sent through another connection. The grid learns of the loss only when the export asks for
    // more rows.
    ShellApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(Export(), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    // The loss must reach the end function exactly once, just as the user sees exactly one
    // message, however many reads fail after it.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(testsupport::Launches().empty());
    EXPECT_EQ(Files(), before);
}

// The fixture is built anew for each kind, so each export starts with a live connection and loses
// its own.
INSTANTIATE_TEST_SUITE_P(EveryKind, LostExport,
                         ::testing::Values(ExportKind::Text, ExportKind::Html,
                                           ExportKind::Workbook, ExportKind::Document),
                         KindName);
