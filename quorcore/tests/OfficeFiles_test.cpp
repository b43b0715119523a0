// What the spreadsheet and word-processor applications write, as an office suite shows it:
// the workbook and the document converted to PDF, their texts, numbers and table cells
// read from the PDF, and pictures of their first pages.
#include <quorcore/OfficeApplications.h>

#include <folders/Folders.h>
#include <testing/OfficeConvert.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using automation::DispatchPtr;
using automation::Variant;

// Reads a property as an object for chained calls. The name goes into the failure message, because
// several of these calls often share one line.
DispatchPtr Member(const DispatchPtr& object, const char* name,
                   std::vector<Variant> arguments = {})
{
    DispatchPtr member = automation::Get(*object, name, std::move(arguments)).ToDispatch();
    EXPECT_NE(member, nullptr) << name;
    return member;
}

// Both files are written first and their applications quit; then each is converted and read. What
// is checked is thus what another program makes of the files, not what our own reader accepts.
TEST(OfficeFiles, TheSuiteShowsWhatTheApplicationsWrote)
{
    testsupport::TemporaryFolder folder;
    // The build supplies this path. The pictures are kept apart from the temporary folder, so they
    // can still be looked at after the run. Creating a folder that already exists is no error.
    const std::string pictures = std::string(QUOR_TEST_PICTURES) + "/";
    std::filesystem::create_directories(pictures);

    DispatchPtr excel = automation::CreateObject(quorcore::ExcelApplicationClassId);
    ASSERT_NE(excel, nullptr);
    DispatchPtr book = automation::Call(*Member(excel, "Workbooks"), "Add").ToDispatch();
    DispatchPtr sheet = Member(excel, "ActiveSheet");
    automation::Put(*Member(sheet, "Cells", {1, 1}), "Value", "Товар");
    automation::Put(*Member(sheet, "Cells", {1, 2}), "Value", "Штук");
    automation::Put(*Member(Member(sheet, "Range", {"A1:B1"}), "Font"), "Bold", true);
    automation::Put(*Member(sheet, "Cells", {2, 1}), "Value", "Гвозди");
    // Put as numbers, while the names beside them are texts. The PDF must show them as "1250" and
    // "37.5", without grouping and with a point.
    automation::Put(*Member(sheet, "Cells", {2, 2}), "Value", 1250);
    automation::Put(*Member(sheet, "Cells", {3, 1}), "Value", "Шурупы");
    automation::Put(*Member(sheet, "Cells", {3, 2}), "Value", 37.5);
    automation::Call(*book, "SaveAs", {folders::FromOsPath(folder.Path()) + "склад.xlsx"});
    automation::Call(*excel, "Quit");

    DispatchPtr word = automation::CreateObject(quorcore::WordApplicationClassId);
    ASSERT_NE(word, nullptr);
    DispatchPtr document = automation::Call(*Member(word, "Documents"), "Add").ToDispatch();
    DispatchPtr selection = Member(word, "Selection");
    automation::Put(*Member(selection, "ParagraphFormat"), "Alignment", 1);
    automation::Put(*Member(selection, "Font"), "Size", 16.0);
    automation::Call(*selection, "TypeText", {"Акт приёмки"});
    automation::Call(*selection, "TypeParagraph");
    // The heading was given alignment 1 and size 16 before it was typed. Both are set again after
    // TypeParagraph, so that the change falls on the new paragraph and not on the heading.
    automation::Put(*Member(selection, "ParagraphFormat"), "Alignment", 0);
    automation::Put(*Member(selection, "Font"), "Size", 11.0);
    automation::Call(*selection, "TypeText", {"Принято на склад:"});
    automation::Call(*selection, "TypeParagraph");
    DispatchPtr table = automation::Call(*Member(document, "Tables"), "Add",
                                         {Variant(), 2, 2}).ToDispatch();
    const char* cells[2][2] = {{"Товар", "Штук"}, {"Гвозди", "1250"}};
    // Table cells count from 1 and the array from 0: Cell(2, 1) takes cells[1][0], "Гвозди".
    for (std::int32_t row = 1; row <= 2; ++row)
        for (std::int32_t column = 1; column <= 2; ++column)
            automation::Put(*Member(Member(table, "Cell", {row, column}), "Range"), "Text",
                            cells[row - 1][column - 1]);
    automation::Call(*document, "SaveAs", {folders::FromOsPath(folder.Path()) + "акт.docx"});
    automation::Call(*word, "Quit");

    // A saved file, the name of its picture without extension, and the texts its PDF must contain.
    struct Case
    {
        const char* file;
        const char* picture;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {"склад.xlsx", "ocx-xlsx", {"Товар", "Штук", "Гвозди", "1250", "Шурупы",
                                    "37.5"}},
        {"акт.docx", "ocx-docx", {"Акт приёмки", "Принято на склад:", "Товар", "Штук", "Гвозди",
                                  "1250"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The file name is joined to the path in the applications' form and then converted, just
        // as when saving, so both lead to the same file even with Cyrillic names.
        const std::string pdf = testsupport::ConvertToPdf(
            folders::ToOsPath(folders::FromOsPath(folder.Path()) + c.file), folder.Path());
        // A failed conversion ends the whole test, including the cases still to come, since there
        // is no text to search.
        ASSERT_FALSE(pdf.empty());
        const std::string text = testsupport::PdfText(pdf);
        // Each text is searched for on its own, so the order and layout of the PDF do not matter.
        // The whole text is printed on a miss.
        for (const char* word : c.words)
            EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
        // The name is passed without an extension; the picture appears with ".png" added.
        testsupport::PdfFirstPage(pdf, pictures + c.picture);
        EXPECT_TRUE(testsupport::FileExists(pictures + c.picture + ".png"));
    }
}

}
