// The docx filler on a template of its own: bookmarks, table rows, pictures, appended
// pages, and the package that "__CLOSE__" leaves, each part well-formed.
#include "DocumentTemplates.h"
#include "DocxCard.h"
#include "DocxDocument.h"
#include "Sessions.h"
#include "ZLibrary.h"

#include <quorstores/RookUserPath.h>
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

namespace {

// A constant of namespace scope, so that the reset is registered during static initialisation,
// before a test runs.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// The filler keeps its templates, open document and trace settings in process-wide objects, so the
// fixture sets them anew for each test. The session id "9" and the template name "card" set here
// show up in the output's name, card_9_1.docx.
class DocxFiller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here ends SetUp, and the test's body is then not run.
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        // Two forms of one path are in use: m_folder is the program's form and m_temporary.Path()
        // the OS's. The filler is given the first, std::filesystem and the card's writers the
        // second.
        m_folder = folders::FromOsPath(m_temporary.Path());
        ZLibrary::Instance().m_sessionId = "9";
        ZLibrary::Instance().m_project = "MAIN";
        // The whole state is replaced first; the output folder and the template name are set after
        // it, or this assignment would wipe them.
        zdoc::Templates() = zdoc::TemplateState{};
        zdoc::setDocumentFolders(m_folder);
        zdoc::Templates().outputFolder = m_folder + "out/";
        std::filesystem::create_directories(m_temporary.Path() + "out");
        zdoc::Templates().name = "card";
        zdoc::Docx() = zdoc::DocxDocument{};
        zdoc::Trace() = zdoc::TraceSettings{};
        // The name "card" is to be found as rpt/card.docx under the document folder.
        std::filesystem::create_directories(m_temporary.Path() + "rpt");
        ztest::WriteCardTemplate(m_temporary.Path() + "rpt/card.docx");
        // The Cyrillic name makes the picture's path differ in its bytes between encodings, so a
        // skipped conversion would show.
        m_picture = m_folder + "красный.png";
        ztest::WritePicture(folders::ToOsPath(m_picture));
    }
    // Drops the document even when a test stopped halfway, before the temporary folder goes with
    // the fixture.
    void TearDown() override { zdoc::Docx() = zdoc::DocxDocument{}; }

    // The text is a copy, so anything the command writes back into it is lost. That is why the
    // tests call docxCommand directly for "__GET_FILE_NAME__", which answers through its argument.
    int Command(const std::string& word, std::string text = {})
    {
        return zdoc::docxCommand(word, text);
    }
    // The finished package's parts, every one of them checked as XML.
    office::Package Output(const std::string& path)
    {
        // The checks in this function are EXPECT because the fatal ones cannot stand in a function
        // that returns a value.
        office::Package package;
        std::string error;
        EXPECT_TRUE(office::ReadPackage(folders::ToOsPath(path), package, error)) << error;
        // Parts such as word/media/qs_1.png are not XML and are passed over; each broken XML part
        // is reported with its name and bytes.
        for (const auto& [name, bytes] : package.parts) {
            if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml"
                                    && name.substr(name.size() - 5) != ".rels"))
                continue;
            EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << name << ": " << error
                                                                    << "\n" << bytes;
        }
        return package;
    }
    // One string for each w:t element, in document order, turned back to cp1251 so that it
    // compares with the literals of the tests. The package must have its document part.
    static std::vector<std::string> Texts(const office::Package& package)
    {
        std::vector<std::string> texts;
        for (const std::string& t :
             testsupport::XmlElementTexts(*package.Find("word/document.xml"), "t"))
            texts.push_back(text::Utf8ToCp1251(t));
        return texts;
    }

    testsupport::TemporaryFolder m_temporary;
    std::string m_folder;
    std::string m_picture;
};

// Fills one page, appends a second from the same template, closes, and then reads the package back
// part by part.
TEST_F(DocxFiller, FillsBookmarksRowsAndPictureAndAppendsAPage)
{
    EXPECT_EQ(Command("__OPEN__"), 0);
    EXPECT_EQ(Command("__LOADSHABLON__", "card"), 0);
    // The code -13 answers a bookmark that is not found: the card has none of this name.
    EXPECT_EQ(Command("__OPEN__"), -13) << "on an open document a bookmark name";
    EXPECT_EQ(Command("фио", " Иванов Иван "), 0) << "bookmark names ignore case";
    EXPECT_EQ(Command("ФИО", "снова"), -13) << "a filled bookmark is gone";
    // The line feed splits the value into two texts with a textWrapping break between them, as the
    // checks below expect.
    EXPECT_EQ(Command("Sum", "1 234,50 руб.\nвторая строка"), 0);
    EXPECT_EQ(Command("__GOTOBOOKMARK__", "Строки"), 0);
    // The table has two columns and only one empty row under its head, so six values need three
    // rows and the filler has to add two.
    for (const char* cell : {"Иванов", "100", "Петров", "200", "Сидоров", "300"})
        EXPECT_EQ(Command("__NEXT__", cell), 0);
    EXPECT_EQ(Command("__GOTOBOOKMARK__", "Picture"), 0);
    EXPECT_EQ(Command("__INSERTPICTUREFILE__", m_picture + ", 2, 1"), 0);
    // Loading again brings back a fresh set of bookmarks: "ФИО" can be filled for the second page
    // although the first page's is used up.
    EXPECT_EQ(Command("__LOADSHABLON__", "card"), 0);
    EXPECT_EQ(Command("__COPYSHABLON__", "1"), 0);
    // These characters must be escaped in the XML; the well-formed check and the text read back
    // both depend on it.
    EXPECT_EQ(Command("ФИО", "Второй & <лист>"), 0);
    std::string output;
    EXPECT_EQ(zdoc::docxCommand("__GET_FILE_NAME__", output), 0);
    EXPECT_EQ(output, m_folder + "out/card_9_1.docx");
    EXPECT_EQ(Command("__CLOSE__"), 0);
    EXPECT_EQ(zsession::Documents().docxFile, output);
    // The state is -2 when no document is open; the log-only test expects the same value.
    EXPECT_EQ(zdoc::Docx().state, -2);

    const office::Package package = Output(output);
    // Neither a part nor a file with the suffix _$$$0 may be left behind after the close.
    EXPECT_EQ(package.Find("word/document.xml_$$$0"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(output + "_$$$0")));
    const std::vector<std::string> texts = Texts(package);
    // Thirteen texts: three of the first paragraph, two of "Sum", one heading, two head cells and
    // five row cells. The sixth cell, "300", is checked by its index just after.
    const std::vector<std::string> first(texts.begin(), texts.begin() + 13);
    EXPECT_EQ(first, (std::vector<std::string>{"Сотрудник: ", " Иванов Иван ", ".",
                                               "1 234,50 руб.", "вторая строка", "Таблица",
                                               "Имя", "Сумма", "Иванов", "100", "Петров",
                                               "200", "Сидоров"}));
    EXPECT_EQ(texts[13], "300");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Второй & <лист>"), texts.end());
    const std::string& xml = *package.Find("word/document.xml");
    // The card carries these three on purpose, so their absence shows that the filler drops them.
    // The search also covers w:rsidRDefault, which begins with the same letters.
    EXPECT_EQ(xml.find("w:rsidR"), std::string::npos);
    EXPECT_EQ(xml.find("proofErr"), std::string::npos);
    EXPECT_EQ(xml.find("_GoBack"), std::string::npos);
    EXPECT_EQ(xml.find("ZzZ:PaGe"), std::string::npos);
    EXPECT_NE(xml.find("<w:br w:type=\"page\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<w:br w:type=\"textWrapping\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<w:t xml:space=\"preserve\">"), std::string::npos);
    // The picture hangs on a chain that has to agree throughout: the id qs_1 in the document, its
    // target in the relationships, the media part, and the png content type.
    EXPECT_NE(xml.find("<v:fill r:id=\"qs_1\""), std::string::npos);
    // The picture sits where its bookmark was: after the table, in that paragraph.
    EXPECT_GT(xml.find("<v:fill r:id=\"qs_1\""), xml.find("</w:tbl>"));
    // Fatal, because the next check dereferences the pointer.
    ASSERT_NE(package.Find("word/media/qs_1.png"), nullptr);
    EXPECT_EQ(*package.Find("word/media/qs_1.png"),
              testsupport::ReadFile(folders::ToOsPath(m_picture)));
    EXPECT_NE(package.Find("word/_rels/document.xml.rels")->find("Target=\"media/qs_1.png\""),
              std::string::npos);
    EXPECT_NE(package.Find("[Content_Types].xml")->find("<Default Extension=\"png\" "
                                                        "ContentType=\"image/png\"/>"),
              std::string::npos);
}

TEST_F(DocxFiller, InsertsAppendsAndDeletesToTheEnd)
{
    // With no open or load command before it, the first command uses the template named in SetUp.
    EXPECT_EQ(Command("__GOTOBOOKMARK__", "ФИО"), 0) << "a closed document opens and loads";
    EXPECT_EQ(Command("__INSERT__", "Новый абзац"), 0);
    EXPECT_EQ(Command("__ENDFILE__", "Конец"), 0);
    EXPECT_EQ(Command("__DELTEXTFROMBOOKMARK__"), -13) << "an empty text is a bookmark name";
    EXPECT_EQ(Command("__DELTEXTFROMBOOKMARK__", "Picture"), 0);
    std::string output;
    zdoc::docxCommand("__GET_FILE_NAME__", output);
    EXPECT_EQ(Command("__CLOSE__"), 0);
    const office::Package package = Output(output);
    const std::vector<std::string> texts = Texts(package);
    // Index 0 is "Сотрудник: ", 1 the emptied bookmark, 2 the full stop. Index 3 is therefore the
    // inserted paragraph, right behind the bookmark's own; the empty "Sum" paragraph has no text
    // to count.
    EXPECT_EQ(texts[1], "") << "the bookmark went to is emptied";
    EXPECT_EQ(texts[3], "Новый абзац");
    // The document ends with a table: the appended text is a paragraph after it, and the
    // delete takes the picture's paragraph from its bookmark on.
    EXPECT_EQ(texts.back(), "Конец");
    const std::string& xml = *package.Find("word/document.xml");
    // The raw part is UTF-8, so the word searched for is converted first.
    EXPECT_GT(xml.find(text::Cp1251ToUtf8("Конец")), xml.find("</w:tbl>"));
    EXPECT_EQ(xml.find("Picture"), std::string::npos);
    // The page settings have to outlive a delete to the end and stay the last thing in the body.
    EXPECT_NE(xml.find("</w:p><w:sectPr>"), std::string::npos);
}

TEST_F(DocxFiller, AMissingTemplateFallsBackToTheDefault)
{
    // The driver has to be set up before the command, since the message box waits for an answer.
    std::vector<std::string> shown;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(1, [&](const ui::MessageBoxRequest& box) {
        shown.push_back(box.text);
    });
    // Replaces the name set in SetUp before anything is loaded; the load comes with the next
    // command.
    zdoc::Templates().name = "нет такого";
    EXPECT_EQ(Command("__ENDFILE__", "Текст по умолчанию"), 0);
    std::string output;
    zdoc::docxCommand("__GET_FILE_NAME__", output);
    EXPECT_EQ(Command("__CLOSE__"), 0);
    // Exactly one box is expected, and the check is fatal because the next line reads the first
    // element.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("не существует или недоступен"), std::string::npos);
    const std::vector<std::string> texts = Texts(Output(output));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Текст по умолчанию"), texts.end());
}

TEST_F(DocxFiller, LogOnlyModeCarriesNothingOut)
{
    EXPECT_EQ(Command("__SET_DEBUG__", "6"), 0);
    // The command reports success though no document is there to fill; only the log shows that it
    // was given.
    EXPECT_EQ(Command("ФИО", "x"), 0);
    EXPECT_EQ(Command("__CLOSE__"), 0);
    EXPECT_EQ(zdoc::Docx().state, -2) << "nothing was opened";
    const std::string log = testsupport::ReadFile(folders::ToOsPath(zdoc::Trace().commandLog));
    // After the line with the template's name each command takes its word, its text and a closing
    // mark. "__CLOSE__" has no text, hence the empty line, and the command that switched the mode
    // on is not in the log.
    EXPECT_EQ(log, "docx card\nФИО\nx\n-^-\n__CLOSE__\n\n-^-\n");
    zdoc::Trace() = zdoc::TraceSettings{};
}

// The bookmark sits in the last cell of the head row, so the cut falls inside open elements that
// have to be closed again.
TEST_F(DocxFiller, DeletingFromABookmarkInATableCellClosesTheTable)
{
    EXPECT_EQ(Command("ФИО", "Иванов"), 0);
    EXPECT_EQ(Command("__DELTEXTFROMBOOKMARK__", "Строки"), 0);
    std::string output;
    zdoc::docxCommand("__GET_FILE_NAME__", output);
    EXPECT_EQ(Command("__CLOSE__"), 0);
    const office::Package package = Output(output);
    const std::string& xml = *package.Find("word/document.xml");
    // The cut cell keeps an empty paragraph, which the format requires of a cell. The empty row
    // and the picture's paragraph are gone, and a bare paragraph stands between the table and the
    // page settings.
    EXPECT_NE(xml.find("<w:t>" + text::Cp1251ToUtf8("Имя") + "</w:t></w:r></w:p></w:tc><w:tc>"
                       "<w:p></w:p></w:tc></w:tr></w:tbl><w:p/><w:sectPr"),
              std::string::npos) << "the cell, its row and the table end there\n" << xml;
    EXPECT_EQ(xml.find(text::Cp1251ToUtf8("Сумма")), std::string::npos);
    EXPECT_EQ(xml.find("Picture"), std::string::npos);
    // The office suite opens it.
    const std::string pictures = QUOR_TEST_PICTURES "/";
    std::filesystem::create_directories(pictures);
    // Well-formed XML may still be an invalid document, so a real conversion is the stronger
    // check. The texts before the cut must appear in the PDF.
    const std::string pdf = testsupport::ConvertToPdf(folders::ToOsPath(output), m_temporary.Path());
    ASSERT_FALSE(pdf.empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = testsupport::PdfText(pdf);
    EXPECT_NE(text.find("Иванов"), std::string::npos) << text;
    EXPECT_NE(text.find("Имя"), std::string::npos) << text;
    // Leaves a picture of the page for a person to look at; nothing is compared with it.
    testsupport::PdfFirstPage(pdf, pictures + "docx_cut_in_table");
}

}
