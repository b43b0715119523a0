// Export of a list: the row source over a list control, each document layout and the
// sheet with title, heads and every cell (Cyrillic and long texts too), the files handed
// to the desktop, and the failures: grouping, no program for the file, a template that
// cannot be read, a folder that cannot be written.
#include <quorkit/CListCtrlOut.h>

#include <except/CException.h>
#include <folders/Folders.h>
#include <office/Package.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <testing/XmlCheck.h>
#include <text/Cp1251.h>
#include <ui/QtText.h>
#include <waypoint/FolderPaths.h>

#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Exports a small Qt table through OutToWord and OutExel and reads the written package back to
// compare its texts. SetUp fills the table and empties the record of launches, Source wraps the
// table in a row source with title and fonts, and OpenedPackage finds the file through the one
// launch recorded. A row source moves forward through the rows, so each export gets a new one.
// Texts are held in code page 1251 on the program's side and converted to UTF-8 before they are
// compared with the XML.
std::string Utf8(const std::string& cp1251)
{
    return text::Cp1251ToUtf8(cp1251);
}

// One byte per character in code page 1251: 300 + 5 = 305 bytes, enough to show a cut at 255.
const std::string LongText = std::string(300, '\xC6') + "конец";  // Ж

// A list of three columns and two rows, the first row's second cell 305 characters long.
class ListExport : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_list.setColumnCount(3);
        m_list.setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Имя"),
                                          QStringLiteral("Сумма")});
        // The second name carries &, < and >, which have to be escaped in XML and must come back
        // unchanged.
        const std::vector<std::vector<std::string>> rows = {{"1", LongText, "10.50"},
                                                           {"2", "Пётр & <Ко>", "7"}};
        m_list.setRowCount(static_cast<int>(rows.size()));
        // The table takes ownership of each item set here, so the test deletes none of them.
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            for (int column = 0; column < 3; ++column)
                m_list.setItem(row, column, new QTableWidgetItem(ui::ToQString(
                                                rows[static_cast<std::size_t>(row)]
                                                    [static_cast<std::size_t>(column)])));
        testsupport::ClearLaunches();
    }

    // The one file handed to the desktop since SetUp, read back.
    office::Package OpenedPackage()
    {
        const auto launches = testsupport::Launches();
        // ASSERT macros need a function returning void. This one returns a package, so it uses
        // EXPECT and leaves early by hand when there is no launch to read.
        EXPECT_EQ(launches.size(), 1u);
        office::Package package;
        if (launches.empty())
            return package;
        EXPECT_EQ(launches[0].target, launcher::Target::File);
        const std::string& path = launches[0].what;
        // A match at position 0 means that the path begins with the temporary folder.
        EXPECT_EQ(path.rfind(GetTEMPFolderPath(), 0), 0u) << path;
        std::string error;
        EXPECT_TRUE(office::ReadPackage(folders::ToOsPath(path), package, error)) << error;
        // Each part of the package has to parse as XML, not just the one a test looks into.
        for (const auto& [name, bytes] : package.parts) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << error;
        }
        return package;
    }

    // The caller owns the result. In a call such as OutToWord(Source().get(), ...) the temporary
    // lives until the whole expression ends, so the pointer stays valid during the export.
    std::unique_ptr<CListCtrlOut> Source()
    {
        auto source = std::make_unique<CListCtrlOut>(&m_list);
        source->SetTitle("Список счетов");
        source->SetFontTitle("DejaVu Sans", 14, true, 1);
        source->SetFontColumnHead(nullptr, 10, true, 1);
        return source;
    }

    // The sources read this table through a pointer and must not outlive the fixture.
    QTableWidget m_list;
};

TEST_F(ListExport, TheSourceReadsHeadsAndWholeRows)
{
    CListCtrlOut source(&m_list);
    ASSERT_EQ(source.GetColumnCount(), 3);
    EXPECT_EQ(source.GetColName(2), "Сумма");
    // A new source already stands on the first row; MoveNext is not needed before reading.
    ASSERT_FALSE(source.IsEOF());
    EXPECT_EQ(source.GetCellValue(1), LongText);   // the first row is not cut either
    // Valid columns here are 0 to 2; both 3 and -1 throw.
    EXPECT_THROW(source.GetCellValue(3), CInvalidArgException);
    EXPECT_THROW(source.GetColName(-1), CInvalidArgException);
    source.MoveNext();
    EXPECT_EQ(source.GetCellValue(1), "Пётр & <Ко>");
    source.MoveNext();
    EXPECT_TRUE(source.IsEOF());
    // Moving on from the end is allowed and stays at the end.
    source.MoveNext();
    EXPECT_TRUE(source.IsEOF());

    QTableWidget empty(0, 2);
    CListCtrlOut none(&empty);
    EXPECT_EQ(none.GetColumnCount(), 2);
    // Without rows the source is at its end from the start, though its columns are still known. A
    // null list acts as one with no columns and no rows.
    EXPECT_TRUE(none.IsEOF());
    CListCtrlOut nothing(nullptr);
    EXPECT_EQ(nothing.GetColumnCount(), 0);
    EXPECT_TRUE(nothing.IsEOF());
}

TEST_F(ListExport, EachDocumentLayoutHoldsTitleHeadsAndEveryCell)
{
    const std::vector<std::string> heads = {"Код", "Имя", "Сумма"};
    const std::vector<std::string> cells = {"1", LongText, "10.50", "2", "Пётр & <Ко>", "7"};
    for (eTypeOutWord layout : {eTable, eTabText, eRecordBlocks}) {
        SCOPED_TRACE(layout);
        // OpenedPackage expects exactly one launch, so the record is emptied for each layout.
        testsupport::ClearLaunches();
        ASSERT_TRUE(OutToWord(Source().get(), layout, nullptr));
        const office::Package package = OpenedPackage();
        const std::string* xml = package.Find("word/document.xml");
        ASSERT_TRUE(xml);
        std::string all;
        // The bar marks where each text element ends. A cell that was cut short or split over two
        // elements would not be found followed by its bar.
        for (const std::string& piece : testsupport::XmlElementTexts(*xml, "t"))
            all += piece + "|";
        EXPECT_EQ(all.rfind(Utf8("Список счетов|"), 0), 0u) << all;
        for (const auto& expected : {heads, cells})
            for (const std::string& text : expected)
                EXPECT_NE(all.find(Utf8(text) + "|"), std::string::npos) << text;
        EXPECT_NE(xml->find("<w:jc w:val=\"center\"/>"), std::string::npos);
        switch (layout) {
        case eTable:
            // One row of heads and two records make 3 table rows.
            EXPECT_EQ(testsupport::XmlElementTexts(*xml, "tr").size(), 3u);
            EXPECT_EQ(testsupport::XmlElementTexts(*xml, "tab").size(), 0u);
            break;
        case eTabText:
            EXPECT_EQ(testsupport::XmlElementTexts(*xml, "tr").size(), 0u);
            // Three lines, the heads and two records, with a tab between each pair of neighbouring
            // columns: 3 * 2 = 6.
            EXPECT_EQ(testsupport::XmlElementTexts(*xml, "tab").size(), 6u);   // 2 per line
            break;
        case eRecordBlocks:
            // There is no line of heads here: two records of three cells give 6 tabs, and each
            // head is repeated as a label followed by a colon.
            EXPECT_EQ(testsupport::XmlElementTexts(*xml, "tab").size(), 6u);   // 1 per cell
            EXPECT_NE(all.find(Utf8("Код|") + " :|"), std::string::npos) << all;
            break;
        }
    }
    // Another layout writes nothing and opens nothing.
    testsupport::ClearLaunches();
    EXPECT_FALSE(OutToWord(Source().get(), static_cast<eTypeOutWord>(3), nullptr));
    EXPECT_TRUE(testsupport::Launches().empty());
}

TEST_F(ListExport, TheSheetHoldsTitleHeadsAndARowPerRecord)
{
    ASSERT_TRUE(OutExel(Source().get(), false, "ignored"));
    const office::Package package = OpenedPackage();
    const std::string* sheet = package.Find("xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet);
    std::vector<std::string> expected = {"Список счетов", "Код", "Имя", "Сумма", "1", LongText,
                                         "10.50", "2", "Пётр & <Ко>", "7"};
    for (std::string& text : expected)
        text = Utf8(text);
    // Comparing whole vectors also fixes order and number: 1 title, 3 heads and 6 cells.
    EXPECT_EQ(testsupport::XmlElementTexts(*sheet, "t"), expected);
    // The title is in row 1, the heads in row 2 and the records in rows 3 and 4, so C4 is the last
    // cell and A5 must not exist.
    EXPECT_NE(sheet->find("<c r=\"C4\""), std::string::npos);
    EXPECT_EQ(sheet->find("<c r=\"A5\""), std::string::npos);
    EXPECT_NE(package.Find("xl/styles.xml")->find("name val=\"DejaVu Sans\""), std::string::npos);
}

TEST_F(ListExport, FailuresAreToldAndGiveFalse)
{
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Группировка Находится в разработке!");
    });
    // The true asks for grouping, which is answered with the message above and no file.
    EXPECT_FALSE(OutExel(Source().get(), true, nullptr));
    EXPECT_TRUE(testsupport::Launches().empty());

    // A desktop without a program for the file: nothing is left in the temporary folder.
    const std::string temporary = folders::ToOsPath(GetTEMPFolderPath());
    // Counting the folder's entries before and after shows whether an export removed the file that
    // it could not get opened.
    const auto filesBefore = std::distance(std::filesystem::directory_iterator(temporary),
                                           std::filesystem::directory_iterator());
    testsupport::SetLaunchResult(false);
    // The answers are queued in the order of the calls below, Word first and then Excel.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Couldn't CreateDispatch on Word");
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Couldn't CreateDispatch on Excel");
    });
    // An empty template name is treated as none: the export gets as far as the launch and fails
    // there.
    EXPECT_FALSE(OutToWord(Source().get(), eTable, ""));
    EXPECT_FALSE(OutExel(Source().get(), false, nullptr));
    // Restored so that the failures below come from their own causes.
    testsupport::SetLaunchResult(true);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary),
                            std::filesystem::directory_iterator()),
              filesBefore);

    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("нет-шаблона.dotx"), std::string::npos) << box.text;
        EXPECT_EQ(box.caption, "COM Error");
    });
    EXPECT_FALSE(OutToWord(Source().get(), eTable,
                           (GetTEMPFolderPath() + "нет-шаблона.dotx").c_str()));

    // A temporary folder that cannot take files.
    testsupport::ClearLaunches();
    std::filesystem::remove_all(temporary);
    // A plain file takes the folder's name, so nothing can be created under it. The path ends with
    // a separator, and the last character is dropped to get the name.
    testsupport::WriteFile(temporary.substr(0, temporary.size() - 1), "not a folder");
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "COM Error");
        EXPECT_FALSE(box.text.empty());
    });
    EXPECT_FALSE(OutExel(Source().get(), false, nullptr));
    EXPECT_TRUE(testsupport::Launches().empty());
    // Frees the name so that a folder can be made there again.
    std::filesystem::remove(temporary.substr(0, temporary.size() - 1));
}

}
