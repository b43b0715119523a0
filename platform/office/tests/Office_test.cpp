// New packages: a document typed with fonts, alignments and a table, on its own and on a
// template; a workbook of texts, numbers and fonts; cell names; failures to read and write.
#include <office/Package.h>
#include <office/WordDocument.h>
#include <office/Workbook.h>

#include <testing/TestEnvironment.h>
#include <testing/XmlCheck.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

namespace {

using testsupport::XmlElementTexts;

// Goes through every part, so a mistake in a lesser part such as the styles or relationships shows
// too; the trace names the part that failed.
void ExpectWellFormed(const office::Package& package)
{
    for (const auto& [name, bytes] : package.parts) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << error;
    }
}

// A failed read is reported but does not stop the test, and the package comes back as ReadPackage
// left it. The callers therefore check a part with ASSERT_TRUE before they dereference it.
office::Package Read(const std::string& path)
{
    office::Package package;
    std::string error;
    EXPECT_TRUE(office::ReadPackage(path, package, error)) << error;
    return package;
}

// The literals here are in code page 1251, as the texts given to documents and books are, while
// paths and the XML in a package are UTF-8. Expectations on package bytes and Cyrillic file names
// need this step.
std::string Utf8(const char* cp1251)
{
    return text::Cp1251ToUtf8(cp1251);
}

// Types a title, a table of heads and one row, and a tabbed line.
void Fill(office::WordDocument& document)
{
    document.SetFont({"Arial", 14, true});
    document.SetAlignment(office::WordDocument::Center);
    // The title holds <, >, & and quotes, so it comes back whole from the XML only if they were
    // escaped.
    document.TypeText("Отчёт <№1> & \"итог\"");
    document.TypeParagraph();
    // The new paragraph would otherwise keep the title's centring, as an alignment carries over to
    // the paragraphs that follow.
    document.SetAlignment(office::WordDocument::Left);
    // The reference stays good while more is typed, because a table lives as long as its document.
    office::WordDocument::Table& table = document.AddTable(1, 2);
    table.SetRowsAlignment(office::WordDocument::Center);
    // An empty face leaves the document's own; just the size and the weight are set.
    table.GetRow(1)->SetFont({"", 10, true});
    EXPECT_TRUE(table.GetRow(1)->InsertAfter(1, "Код"));
    EXPECT_TRUE(table.GetRow(1)->InsertAfter(2, "Имя"));
    // Cells count from 1 and the table has two columns, so 3 is the first number past the end.
    EXPECT_FALSE(table.GetRow(1)->InsertAfter(3, "нет"));
    // The table starts with one row; row 2 exists once AddRow has been called below.
    EXPECT_EQ(table.GetRow(2), nullptr);
    office::WordDocument::Row& row = table.AddRow();
    row.SetFont({});
    row.InsertAfter(1, "1");
    row.InsertAfter(2, "Иванов");
    EXPECT_EQ(table.RowCount(), 2);
    document.SetFont({});
    // The tab splits this line into two texts with a tab element between them, which is why "a"
    // and "б" are expected separately.
    document.TypeText("a\tб");
}

// Saves what Fill types and reads the file back, checking the main part's texts, its counts of
// elements and a few exact pieces of markup.
TEST(WordDocument, ANewDocumentHoldsItsParagraphsTableAndFonts)
{
    testsupport::TemporaryFolder folder;
    office::WordDocument document;
    Fill(document);
    std::string error;
    const std::string path = folder.Path() + Utf8("отчёт.docx");
    ASSERT_TRUE(document.Save(path, error)) << error;

    const office::Package package = Read(path);
    ExpectWellFormed(package);
    ASSERT_TRUE(package.Find("[Content_Types].xml"));
    ASSERT_TRUE(package.Find("_rels/.rels"));
    const std::string* xml = package.Find("word/document.xml");
    ASSERT_TRUE(xml);
    // The texts come in document order: the title, the table's cells row by row, then the tabbed
    // line. The refused text "нет" must be missing.
    EXPECT_EQ(XmlElementTexts(*xml, "t"),
              (std::vector<std::string>{Utf8("Отчёт <№1> & \"итог\""), Utf8("Код"), Utf8("Имя"),
                                        "1", Utf8("Иванов"), "a", Utf8("б")}));
    EXPECT_EQ(XmlElementTexts(*xml, "tab").size(), 1u);
    EXPECT_EQ(XmlElementTexts(*xml, "tr").size(), 2u);
    // Two rows of two cells: the row the table began with and the one added.
    EXPECT_EQ(XmlElementTexts(*xml, "tc").size(), 4u);
    // The title is centred through its paragraph's properties, the table's rows through their own.
    EXPECT_NE(xml->find("<w:jc w:val=\"center\"/></w:pPr>"), std::string::npos);
    EXPECT_NE(xml->find("<w:trPr><w:jc w:val=\"center\"/></w:trPr>"), std::string::npos);
    EXPECT_NE(xml->find("w:ascii=\"Arial\""), std::string::npos);
    // Sizes are written in half-points, so 14 becomes 28.
    EXPECT_NE(xml->find("<w:sz w:val=\"28\"/>"), std::string::npos);   // 14 points
    // The table stands between the title and the current paragraph.
    EXPECT_LT(xml->find(Utf8("Отчёт")), xml->find("<w:tbl>"));
    // The bare "a" of the last line is searched with its tag brackets, as the letter alone would
    // match almost anywhere in the markup.
    EXPECT_LT(xml->find("<w:tbl>"), xml->find(">a<"));
}

// The template is built by hand, so that its part names and content types are known exactly and
// can be compared after saving.
TEST(WordDocument, OnATemplateItsTextFollowsAndItsPartsStay)
{
    testsupport::TemporaryFolder folder;
    // A template of the user's: its own parts, a template's main part and a text of its own.
    office::Package templatePackage;
    // The main part is called main.xml instead of the usual document.xml, so it can be found
    // through the package's relationships but not by a fixed name. Its content type is that of a
    // template.
    templatePackage.Set("[Content_Types].xml",
                        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                        "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\""
                        "application/vnd.openxmlformats-package.relationships+xml\"/><Override "
                        "PartName=\"/word/main.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.wordprocessingml.template.main+xml\"/><Override PartName="
                        "\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.wordprocessingml.styles+xml\"/></Types>");
    templatePackage.Set("_rels/.rels",
                        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                        "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\""
                        " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/officeDocument\" Target=\"word/main.xml\"/>"
                        "</Relationships>");
    templatePackage.Set("word/main.xml",
                        "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas."
                        "openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>"
                        "TEMPLATE</w:t></w:r></w:p><w:sectPr/></w:body></w:document>");
    templatePackage.Set("word/styles.xml", "<w:styles xmlns:w=\"urn:x\"/>");
    std::string error;
    const std::string templatePath = folder.Path() + Utf8("шаблон.dotx");
    ASSERT_TRUE(office::WritePackage(templatePath, templatePackage, error)) << error;

    office::WordDocument document;
    ASSERT_TRUE(document.LoadTemplate(templatePath, error)) << error;
    Fill(document);
    const std::string path = folder.Path() + "out.docx";
    ASSERT_TRUE(document.Save(path, error)) << error;
    const office::Package package = Read(path);
    ExpectWellFormed(package);
    EXPECT_TRUE(package.Find("word/styles.xml"));
    // The text goes into the template's own main part; a second main part beside it would be a
    // fault.
    EXPECT_FALSE(package.Find("word/document.xml"));
    const std::string* xml = package.Find("word/main.xml");
    ASSERT_TRUE(xml);
    const auto texts = XmlElementTexts(*xml, "t");
    ASSERT_FALSE(texts.empty());
    // The typed title is the first text of the result and the template's own text the last.
    EXPECT_EQ(texts.front(), Utf8("Отчёт <№1> & \"итог\""));
    EXPECT_EQ(texts.back(), "TEMPLATE");
    // A saved document must no longer declare its main part as a template.
    EXPECT_EQ(package.Find("[Content_Types].xml")->find("template.main"), std::string::npos);
    // The template itself is left as it was.
    EXPECT_EQ(*Read(templatePath).Find("word/main.xml"), *templatePackage.Find("word/main.xml"));
}

// Looks at the saved parts directly instead of loading the book again, so it checks the writer
// without relying on the reader.
TEST(Workbook, CellsKeepTheirValuesAndFonts)
{
    testsupport::TemporaryFolder folder;
    office::Workbook book;
    book.SetFont(1, 1, 1, {"Arial", 14, true});
    book.SetText(1, 1, "Заголовок");
    // The font covers columns 1 to 3, but column 2 gets no text; B2 is the cell with a font and no
    // value checked below.
    book.SetFont(2, 1, 3, {"", 10, true});
    book.SetText(2, 1, "Код");
    book.SetText(2, 3, "Сумма & <итог>");
    book.SetNumber(3, 2, 12.5);
    // Row 0 and column 16385 lie just outside the sheet. Both calls must be ignored, which shows
    // in the list of texts holding three entries.
    book.SetText(0, 1, "вне листа");
    book.SetText(1, 16385, "вне листа");
    std::string error;
    const std::string path = folder.Path() + Utf8("книга.xlsx");
    ASSERT_TRUE(book.Save(path, error)) << error;

    const office::Package package = Read(path);
    ExpectWellFormed(package);
    const std::string* sheet = package.Find("xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(XmlElementTexts(*sheet, "t"),
              (std::vector<std::string>{Utf8("Заголовок"), Utf8("Код"), Utf8("Сумма & <итог>")}));
    // The number is the sole <v>: the texts stand in the sheet itself in <t> elements, not as
    // indexes into shared strings.
    EXPECT_EQ(XmlElementTexts(*sheet, "v"), std::vector<std::string>{"12.5"});
    // Styles are numbered in the order the fonts first appear: 0 is the default, 1 the title's
    // Arial, 2 the bold font of row 2.
    EXPECT_NE(sheet->find("<c r=\"B2\" s=\"2\"/>"), std::string::npos);   // a font, no value
    const std::string* styles = package.Find("xl/styles.xml");
    ASSERT_TRUE(styles);
    // Four cells were given a font, but the three in row 2 share one, so two fonts join the
    // default.
    EXPECT_EQ(XmlElementTexts(*styles, "font").size(), 3u);   // default, title, heads
    EXPECT_NE(styles->find("<b/><sz val=\"14\"/><name val=\"Arial\"/>"), std::string::npos);
    // The empty face of row 2 has become the default face, while its size and weight stay as
    // given.
    EXPECT_NE(styles->find("<b/><sz val=\"10\"/><name val=\"Calibri\"/>"), std::string::npos);
    EXPECT_NE(package.Find("xl/workbook.xml")->find(Utf8("Лист1")), std::string::npos);
}

TEST(Workbook, CellNamesCountColumnsInLetters)
{
    struct Case { int row; int column; const char* name; };
    // The columns sit where the letters carry: 26 is Z and 27 is AA; 52 is 1 * 26 + 26, AZ, and 53
    // is BA; 702 is 26 * 26 + 26, ZZ, and 703 is AAA. The last case is the sheet's final cell.
    for (const Case& c : {Case{1, 1, "A1"}, Case{7, 26, "Z7"}, Case{1, 27, "AA1"},
                          Case{2, 52, "AZ2"}, Case{3, 53, "BA3"}, Case{1, 702, "ZZ1"},
                          Case{1, 703, "AAA1"}, Case{1048576, 16384, "XFD1048576"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(office::Workbook::CellName(c.row, c.column), c.name);
    }
}

// One package and one error string serve all the steps, so their order matters: later steps write
// what the earlier ones left in the package.
TEST(Package, FailuresToReadAndWriteSayWhy)
{
    testsupport::TemporaryFolder folder;
    office::Package package;
    package.Set("a.xml", "<a/>");
    std::string error;
    // The folders in this path do not exist, so the file cannot be created.
    EXPECT_FALSE(
        office::WritePackage(folder.Path() + Utf8("нет/такой/папки.docx"), package, error));
    EXPECT_NE(error.find("Не удалось"), std::string::npos);

    testsupport::WriteFile(folder.Path() + "plain.docx", "not a zip at all");
    // Emptied first, or the message left by the failed write would satisfy the check below.
    error.clear();
    EXPECT_FALSE(office::ReadPackage(folder.Path() + "plain.docx", package, error));
    EXPECT_FALSE(error.empty());
    office::WordDocument document;
    EXPECT_FALSE(document.LoadTemplate(folder.Path() + "plain.docx", error));
    // A package without a document is no template.
    ASSERT_TRUE(office::WritePackage(folder.Path() + "empty.docx", package, error));
    // This zip is readable but holds just a.xml, so the refusal comes from the missing document
    // and not from the file's format.
    EXPECT_FALSE(document.LoadTemplate(folder.Path() + "empty.docx", error));
    EXPECT_NE(error.find("не содержит документа"), std::string::npos);

    // An existing file is replaced only by a whole package.
    const std::string target = folder.Path() + "kept.xlsx";
    // Puts other content in the file's place first, so the write has to replace an existing file.
    testsupport::WriteFile(target, "old");
    package.Set("b.xml", std::string(1000, 'x'));
    ASSERT_TRUE(office::WritePackage(target, package, error));
    // The two parts are a.xml and b.xml. The count also depends on the failed ReadPackage above
    // having left the package's a.xml in place.
    EXPECT_EQ(Read(target).parts.size(), 2u);
}

// Sends values through Save and then Load. The texts stay in code page 1251 on both sides, so they
// are compared with the literals directly.
TEST(Workbook, ASavedBookReadsBackItsValuesAndName)
{
    testsupport::TemporaryFolder folder;
    office::Workbook book("Отчёт");
    book.SetText(1, 1, "Итог & <сумма>");
    book.SetNumber(1, 2, -0.125);
    // A large number in the last column; with row 1048576 below, it checks that both limits belong
    // to the sheet.
    book.SetNumber(3, 16384, 1e300);
    book.SetFont(2, 1, 1, {"Arial", 12, true});
    book.SetText(1048576, 1, "последняя");
    book.SetText(4, 4, "стёрта");
    // A cell written and then cleared must read back as empty.
    book.Clear(4, 4);
    const std::string path = folder.Path() + "book.xlsx";
    std::string error;
    ASSERT_TRUE(book.Save(path, error)) << error;

    office::Workbook read;
    ASSERT_TRUE(read.Load(path, error)) << error;
    EXPECT_EQ(read.SheetName(), "Отчёт");
    using Kind = office::Workbook::Value::Kind;
    EXPECT_EQ(read.GetValue(1, 1).kind, Kind::Text);
    EXPECT_EQ(read.GetValue(1, 1).text, "Итог & <сумма>");
    EXPECT_EQ(read.GetValue(1, 2).kind, Kind::Number);
    EXPECT_EQ(read.GetValue(1, 2).number, -0.125);
    // Compared exactly, so the number must be written with enough digits to give the same double
    // again.
    EXPECT_EQ(read.GetValue(3, 16384).number, 1e300);
    EXPECT_EQ(read.GetValue(1048576, 1).text, "последняя");
    // Four ways to be empty: a font without a value, a cleared cell, one never touched, and one
    // outside the sheet.
    for (auto [row, column] : {std::pair{2, 1}, {4, 4}, {9, 9}, {0, 1}}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(read.GetValue(row, column).kind, Kind::Empty);
    }
    // Fonts are not read back: the default one.
    EXPECT_EQ(read.GetFont(2, 1), (office::Font{"Calibri", 11, false}));
    // The book that was saved still has its font; the loss happens in reading alone.
    EXPECT_EQ(book.GetFont(2, 1), (office::Font{"Arial", 12, true}));
}

// A workbook as other programs write it: shared strings with runs and phonetic hints,
// formula results, truth values, cells and rows without numbers, a prefixed namespace and
// parts named through the relationships.
office::Package OtherProgramsBook(const std::string& sheet, const std::string& shared)
{
    // Main.xml is named by an absolute target and the sheet by "../sheets/first.xml", which from
    // "book/" leads to "sheets/first.xml". The second sheet's relationship is listed first, so
    // taking the first entry instead of following the id "s7" would pick the wrong sheet. The
    // sheet's name is written partly in character references.
    office::Package package;
    package.Set("_rels/.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"a\" Type=\"http://schemas.openxmlformats."
                "org/officeDocument/2006/relationships/officeDocument\" Target=\"/book/"
                "main.xml\"/></Relationships>");
    package.Set("book/main.xml",
                "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships\"><x:sheets><x:sheet name=\"&#1051;&#1080;&#1089;&#1090; "
                "A\" sheetId=\"7\" r:id=\"s7\"/><x:sheet name=\"second\" sheetId=\"8\" "
                "r:id=\"s8\"/></x:sheets></x:workbook>");
    package.Set("book/_rels/main.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"s8\" Type=\"ws\" Target=\"other.xml\"/>"
                "<Relationship Id=\"s7\" Type=\"ws\" Target=\"../sheets/first.xml\"/>"
                "<Relationship Id=\"t\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/sharedStrings\" Target=\"strings.xml\"/>"
                "</Relationships>");
    package.Set("sheets/first.xml", sheet);
    package.Set("book/strings.xml", shared);
    return package;
}

TEST(Workbook, OtherProgramsBooksReadThroughTheirRelationships)
{
    // Row 2 begins at B2, and the two unnamed cells after it become C2 and D2; F2 has no value.
    // The unnumbered row becomes row 3 and its cells A3 and B3. The number has blanks around it,
    // and the inline text is split between a plain <t> and a run.
    const std::string sheet =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row r=\"2\"><x:c r=\"B2\" t=\"s\" s=\"3\"><x:v>1</x:v></x:c>"
        "<x:c t=\"str\"><x:f>B2&amp;\"!\"</x:f><x:v>два!</x:v></x:c><x:c t=\"b\"><x:v>1</x:v>"
        "</x:c><x:c r=\"F2\"/></x:row><x:row><x:c><x:v> 3.5E2 </x:v></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t>при</x:t><x:r><x:t>вет</x:t></x:r></x:is></x:c>"
        "</x:row></x:sheetData></x:worksheet>";
    // The second string, index 1, is made of two runs, "д" and "ва", followed by a phonetic hint
    // that must not end up in the text.
    const std::string shared =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>ноль"
        "</t></si><si><r><t>д</t></r><r><rPr><b/></rPr><t>ва</t></r><rPh><t>&#12405;</t></rPh>"
        "</si></sst>";
    office::Workbook book;
    std::string error;
    // The parts have no XML declaration, so they are read as UTF-8 and the literals must be
    // converted first.
    ASSERT_TRUE(book.Load(OtherProgramsBook(text::Cp1251ToUtf8(sheet),
                                            text::Cp1251ToUtf8(shared)),
                          error))
        << error;
    EXPECT_EQ(book.SheetName(), "Лист A");
    struct Case { int row; int column; const char* text; double number; };
    // A null text marks a cell expected to hold a number, and a negative number there marks one
    // expected to be empty. " 3.5E2 " comes out as 350 and the truth value in D2 as 1.
    const Case cases[] = {
        {2, 2, "два", 0}, {2, 3, "два!", 0}, {2, 4, nullptr, 1}, {2, 6, nullptr, -1},
        {3, 1, nullptr, 350}, {3, 2, "привет", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const office::Workbook::Value value = book.GetValue(c.row, c.column);
        if (c.text)
            EXPECT_EQ(value.text, c.text);
        else if (c.number < 0)
            EXPECT_EQ(value.kind, office::Workbook::Value::Kind::Empty);
        else
            EXPECT_EQ(value.number, c.number);
    }
}

// Each case must fail with a reason and leave the book's earlier text in place, which holds
// because Load fills a separate state and takes it over at the very end.
TEST(Workbook, ADamagedBookIsRefusedAndTheBookStaysAsItWas)
{
    const std::string sheetOpen = "<worksheet><sheetData>";
    const std::string sheetClose = "</sheetData></worksheet>";
    struct Case { const char* name; std::string sheet; std::string shared; };
    // In the first case the list holds one string, so index 2 lies past its end. In the last the
    // sheet is empty and the shared strings close <si> while <t> is still open.
    const Case cases[] = {
        {"shared index past the end", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>",
         "<sst><si><t>a</t></si></sst>"},
        {"no number", "<row r=\"1\"><c r=\"A1\"><v>12x</v></c></row>", ""},
        {"cell outside its row", "<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>", ""},
        {"column past the sheet", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", ""},
        {"row past the sheet", "<row r=\"1048577\"><c><v>1</v></c></row>", ""},
        {"rows out of order", "<row r=\"3\"/><row r=\"2\"/>", ""},
        {"unknown type", "<row r=\"1\"><c r=\"A1\" t=\"q\"><v>1</v></c></row>", ""},
        {"cut short", "<row r=\"1\"><c r=\"A1\"><v>1</v>", ""},
        {"damaged shared strings", "", "<sst><si><t>a</si></sst>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case, so nothing carries over from the one before.
        office::Workbook book;
        book.SetText(1, 1, "прежнее");
        std::string error;
        // The case cut short goes without the closing tags, so its XML ends in the middle of a
        // cell.
        const std::string sheet = c.name == std::string("cut short")
                                      ? sheetOpen + c.sheet
                                      : sheetOpen + c.sheet + sheetClose;
        EXPECT_FALSE(book.Load(OtherProgramsBook(sheet, c.shared), error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(book.GetValue(1, 1).text, "прежнее");
    }
    // A package that is no workbook.
    office::Workbook book;
    std::string error;
    office::Package document;
    document.Set("word/document.xml", "<w:document/>");
    EXPECT_FALSE(book.Load(document, error));
    // With no relationships the reader tries "xl/workbook.xml" and finds nothing. The message can
    // be compared whole because this overload puts no path before it.
    EXPECT_EQ(error, "пакет не содержит книги.");
}

TEST(WordDocument, ACellsTextIsReadAndReplaced)
{
    office::WordDocument document;
    office::WordDocument::Table& table = document.AddTable(2, 3);
    EXPECT_EQ(table.ColumnCount(), 3);
    office::WordDocument::Row& row = *table.GetRow(2);
    // Two insertions into one cell are appended in order, and CellText joins them.
    row.InsertAfter(3, "при");
    row.InsertAfter(3, "вет");
    EXPECT_EQ(row.CellText(3), "привет");
    EXPECT_TRUE(row.SetCellText(3, "пока"));
    // The new text takes the place of both earlier pieces instead of following them.
    EXPECT_EQ(row.CellText(3), "пока");
    EXPECT_FALSE(row.SetCellText(4, "нет"));
    // Reading past the last cell gives an empty string, while writing there returns false.
    EXPECT_EQ(row.CellText(4), "");
    // One text in the whole document: the replaced pieces are gone from the XML too, and the empty
    // cells write no text element.
    EXPECT_EQ(XmlElementTexts(document.DocumentXml(), "t"),
              std::vector<std::string>{Utf8("пока")});
}

}
