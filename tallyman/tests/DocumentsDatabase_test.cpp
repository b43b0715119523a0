// The document built-ins on the fixture's database: long columns and files, the docx filler
// driven by a Z program through the router, and the rows the router stores.
#include "BuiltinsDatabase.h"
#include "DocxCard.h"
#include "TStrBuf.h"
#include "XlsxBook.h"

#include <quorstores/RookUserPath.h>

#include <folders/Folders.h>
#include <office/Package.h>
#include <testing/OfficeConvert.h>
#include <testing/TestEnvironment.h>
#include <testing/XmlCheck.h>
#include <text/Cp1251.h>

#include <odbc/CDatabase.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>

namespace {

using namespace ztest;
using testsupport::ConvertToPdf;
using testsupport::PdfFirstPage;
using testsupport::PdfText;

// The statements passed here are PostgreSQL text, with bytea columns and generate_series, and
// therefore go to the host's connection in the Native dialect.
void Sql(const char* text)
{
    HostConnection().ExecuteSQL(text, odbc::TextDialect::Native);
}

// A file goes into a bytea column and comes back byte for byte, also above the length
// that needs the long prefix; a CR LF text goes into a text column as LF lines and comes
// back with CR LF. A free condition works; names that are no SQL names are refused.
TEST_F(BuiltinsDatabase, LongColumnsBetweenFilesAndColumns)
{
    // The table is dropped at the end too, but a run that stopped halfway can leave it behind, and
    // the CREATE would then fail.
    Sql("DROP TABLE IF EXISTS dbo.blob_store");
    Sql("CREATE TABLE dbo.blob_store (id integer PRIMARY KEY, data bytea, note text)");
    // Row 1 takes the binary file and row 2 the text. There is no row 3, which the last save in
    // the program uses.
    Sql("INSERT INTO dbo.blob_store (id) VALUES (1), (2)");
    testsupport::TemporaryFolder folder;
    std::string bytes;
    // Within a block of 256 bytes, i * 7 passes through all 256 values because 7 is odd, so zeros,
    // CR and LF are included. The i / 256 part shifts each block by one: block 0 starts with 0,
    // block 1 with 1. A lost or swapped block therefore shows in the comparison.
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    testsupport::WriteFile(folder.Path() + "in.bin", bytes);
    // The empty line and the missing final line break are there to be kept: the file written later
    // must equal this text exactly.
    const std::string lines = "первая строка\r\nвторая\r\n\r\nпоследняя";
    testsupport::WriteFile(folder.Path() + "in.txt", lines);
    const std::string f = folders::FromOsPath(folder.Path());
    // The results are printed in the order a, b, c, d, e, g, h. The first four succeed with 0. A
    // table name with a semicolon gives -5, a source file that does not exist gives -1, and saving
    // from a row that does not exist still gives 0 and makes an empty file. The second save has a
    // condition that is more than name = value.
    Run("{ number a, b, c, d, e, g, h;\n"
        "  a = LoadBLOBFromDisk(\"" + f + "in.bin\", \"blob_store\", \"data\", \"id = 1\");\n"
        "  b = SaveBLOBToDisk(\"" + f + "out.bin\", \"blob_store\", \"data\", \"id = 1\");\n"
        "  c = LoadBLOBFromDisk(\"" + f + "in.txt\", \"blob_store\", \"note\", \"id=2\");\n"
        "  d = SaveBLOBToDisk(\"" + f + "out.txt\", \"blob_store\", \"note\", "
        "\"id = 2 and note is not null\");\n"
        "  e = LoadBLOBFromDisk(\"" + f + "in.txt\", \"blob_store; drop table x\", \"note\", "
        "\"id = 2\");\n"
        "  g = LoadBLOBFromDisk(\"" + f + "none.txt\", \"blob_store\", \"note\", \"id = 2\");\n"
        "  h = SaveBLOBToDisk(\"" + f + "empty.txt\", \"blob_store\", \"note\", \"id = 3\");\n"
        "  put(\"%d %d %d %d %d %d %d\", a, b, c, d, e, g, h); return 0; }");
    EXPECT_NE(Shown().find("0 0 0 0 -5 -1 0"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(folder.Path() + "out.bin"), bytes);
    EXPECT_EQ(testsupport::ReadFile(folder.Path() + "out.txt"), lines);
    // position returns 0 when the character is absent, so the stored text has no CR, although the
    // file written from it has CR LF again.
    EXPECT_EQ(Value("SELECT position(chr(13) in note) FROM dbo.blob_store WHERE id = 2"), "0");
    EXPECT_EQ(testsupport::ReadFile(folder.Path() + "empty.txt"), "") << "no row: empty file";
    Sql("DROP TABLE dbo.blob_store");
}

// A Z program fills the card through the router: Cyrillic bookmarks, rows grown by
// "__NEXT__", a picture and an appended page; the session's end closes the document and
// names it in "Zreport_file_docx". Every part is well-formed, and the office suite shows
// the values.
TEST_F(BuiltinsDatabase, ZProgramFillsADocxTemplate)
{
    testsupport::TemporaryFolder folder;
    // The template and the picture are written with OS paths, while the program below needs the
    // same folder in its own form, which is f.
    WriteCardTemplate(folder.Path() + "card.docx");
    WritePicture(folder.Path() + "picture.png");
    const std::string f = folders::FromOsPath(folder.Path());
    // After the jump to "Строки", the four __NEXT__ calls fill cell after cell, which makes two
    // rows: Петров with 100 and Сидорова with 200. Loading the template a second time and copying
    // it appends a new page, and the bookmark "ФИО" then means the one on that page. The last call
    // writes the output path into its third argument, so name has to be large enough for a path.
    Run("{ string name[300];\n"
        "  ins_Word(\"x\", \"__OPEN__\", \"\");\n"
        "  ins_Word(\"x\", \"__LOADSHABLON__\", \"" + f + "card.docx\");\n"
        "  ins_Word(\"x\", \"ФИО\", \"Иванов Иван Иванович\");\n"
        "  ins_Word(\"x\", \"Sum\", \"Итого: 1 234,50 руб.\");\n"
        "  ins_Word(\"x\", \"__GOTOBOOKMARK__\", \"Строки\");\n"
        "  ins_Word(\"x\", \"__NEXT__\", \"Петров\"); ins_Word(\"x\", \"__NEXT__\", \"100\");\n"
        "  ins_Word(\"x\", \"__NEXT__\", \"Сидорова\"); ins_Word(\"x\", \"__NEXT__\", \"200\");\n"
        "  ins_Word(\"x\", \"__GOTOBOOKMARK__\", \"Picture\");\n"
        "  ins_Word(\"x\", \"__INSERTPICTUREFILE__\", \"" + f + "picture.png, 4, 2\");\n"
        "  ins_Word(\"x\", \"__LOADSHABLON__\", \"" + f + "card.docx\");\n"
        "  ins_Word(\"x\", \"__COPYSHABLON__\", \"1\");\n"
        "  ins_Word(\"x\", \"ФИО\", \"Вторая страница\");\n"
        "  ins_Word(\"x\", \"__GET_FILE_NAME__\", name); put(\"%s\", name); return 0; }");
    // The parameter is read after Run, because it is the end of the session that sets it.
    const std::string path = Value("SELECT dbo.get_param('Zreport_file_docx')");
    // The program printed the name while the document was still open, so the output name is
    // settled before the close and does not change with it.
    EXPECT_NE(Shown().find(path), std::string::npos);
    // Together with the other tests the code reads by position: the third digit stands for Word
    // and the second for Excel, with 2 for a finished file and 1 for stored rows. Here a docx
    // alone gives 0020.
    EXPECT_EQ(Value("SELECT dbo.get_param('Zreport_type')"), "0020");
    office::Package package;
    std::string error;
    ASSERT_TRUE(office::ReadPackage(folders::ToOsPath(path), package, error)) << error;
    for (const auto& [name, bytes] : package.parts) {
        if (name.find(".xml") != std::string::npos || name.find(".rels") != std::string::npos) {
            EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << name << ": " << error;
        }
    }
    const std::string& xml = *package.Find("word/document.xml");
    // The literals are in code page 1251 and the part is UTF-8, so a search without the conversion
    // would not find Cyrillic text.
    const auto at = [&](const char* cp1251) { return xml.find(text::Cp1251ToUtf8(cp1251)); };
    // These lines compare positions, so they check the order of label and value. That the values
    // are there at all is checked on the PDF text further down, since a text that is not found
    // counts as the largest position.
    EXPECT_LT(at("Сотрудник"), at("Иванов Иван Иванович"));
    EXPECT_LT(at("Сумма"), at("Петров"));
    EXPECT_LT(at("Петров"), at("Сидорова"));
    // The picture belongs after the table and before the page break, and the second page's text
    // after the break. This shows that the appended page did not land in the middle of the first.
    EXPECT_LT(xml.find("</w:tbl>"), xml.find("r:id=\"qs_1\""));
    EXPECT_LT(xml.find("r:id=\"qs_1\""), xml.find("w:type=\"page\""));
    EXPECT_LT(xml.find("w:type=\"page\""), at("Вторая страница"));
    ASSERT_NE(package.Find("word/media/qs_1.png"), nullptr);

    const std::string pdf = ConvertToPdf(folders::ToOsPath(path), folder.Path());
    // Without a PDF the remaining steps have nothing to read or copy, so the test stops here.
    ASSERT_FALSE(pdf.empty());
    const std::string words = PdfText(pdf);
    for (const char* value : {"Иванов Иван Иванович", "Итого: 1 234,50 руб.", "Петров",
                              "Сидорова", "Вторая страница"})
        EXPECT_NE(words.find(value), std::string::npos) << value << "\n" << words;
    // The folder may not exist yet, and an earlier run may have left its copy. create_directories
    // accepts an existing folder, and without overwrite_existing copy_file would throw on the
    // second run.
    std::filesystem::create_directories(QUOR_TEST_PICTURES);
    std::filesystem::copy_file(pdf, std::string(QUOR_TEST_PICTURES) + "/zdocx-card.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    PdfFirstPage(pdf, std::string(QUOR_TEST_PICTURES) + "/zdocx-card");
}

// Rows for two ids in one session: each id's rows of an earlier session go once, and no
// row of this session goes with them.
TEST_F(BuiltinsDatabase, RouterRowsReplaceEachIdsOldRowsOnce)
{
    // Both tables are emptied because the checks below count and aggregate all their rows, not
    // just those of this test.
    Sql("DELETE FROM dbo.hr_exp_word");
    Sql("DELETE FROM dbo.hr_exp_excel");
    // These rows play the part of an earlier session: one each for A, B and E, so that the first
    // write to an id has something to remove.
    Sql("INSERT INTO dbo.hr_exp_word (s_id, n, s0, s1) VALUES ('A', 0, 'old', 'old'), "
        "('B', 0, 'old', 'old')");
    Sql("INSERT INTO dbo.hr_exp_excel (s_id, n, r, c, s1) VALUES ('E', 0, 1, 1, 'old')");
    // A is written twice with B in between. If the second write to A cleared the id again, w1
    // would be lost. The write to the id "none" is there to store nothing.
    Run("{ ins_Word(\"A\", \"w1\", \"первый\"); ins_Word(\"B\", \"w2\", \"второй\");\n"
        "  ins_Word(\"A\", \"w3\", \"третий\"); ins_Word(\"none\", \"w4\", \"нет\");\n"
        "  ins_Excel(\"E\", 2, 3, \"текст\"); ins_Excel_num(\"E\", 2, 4, 1.5);\n"
        "  return 0; }");
    EXPECT_EQ(Value("SELECT string_agg(s0 || ':' || s1, ',' ORDER BY n) FROM dbo.hr_exp_word "
                    "WHERE s_id = 'A'"),
              "w1:первый,w3:третий");
    EXPECT_EQ(Value("SELECT string_agg(s0, ',') FROM dbo.hr_exp_word WHERE s_id = 'B'"), "w2");
    // The three rows are w1 and w3 for A and w2 for B. A fourth would mean that the id "none" was
    // stored or that an old row survived.
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.hr_exp_word"), "3");
    // Row, column, text and number flag. The number is stored as the text 1.5 with the flag 1,
    // while for the text cell the flag is NULL and appears as a dash.
    EXPECT_EQ(Value("SELECT string_agg(r || '/' || c || '/' || s1 || '/' || coalesce(isnum, "
                    "'-'), ',' ORDER BY n) FROM dbo.hr_exp_excel"),
              "2/3/текст/-,2/4/1.5/1");
    // Both Word and Excel rows were stored in this session, so both middle digits are 1.
    EXPECT_EQ(Value("SELECT dbo.get_param('Zreport_type')"), "0110");
    // The next session clears its id's rows of this one, again once.
    Run("{ ins_Word(\"0\", \"s\", \"сессия\"); ins_Word(\"A\", \"w5\", \"пятый\"); return 0; }");
    // The id "0" stands for the session's own id, as the next check shows. A is left with w5
    // alone: the rows of the session before are gone.
    EXPECT_EQ(Value("SELECT string_agg(s0, ',') FROM dbo.hr_exp_word WHERE s_id = 'A'"), "w5");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.hr_exp_word WHERE s_id = dbo.sessionid()"), "1");
}

}

namespace {

// The cell texts of a sheet part by reference, inline strings and values alike.
std::map<std::string, std::string> Cells(const std::string& sheetXml)
{
    std::map<std::string, std::string> cells;
    // The space in the search text keeps cols and col elements out, which begin with the same
    // letter. The search goes on one character after the last hit.
    for (std::size_t at = sheetXml.find("<c "); at != std::string::npos;
         at = sheetXml.find("<c ", at + 1)) {
        // The 3 skips r=" so that the name runs up to the next quote, for example B3. The code
        // expects a cell to carry its reference.
        const std::size_t ref = sheetXml.find("r=\"", at) + 3;
        const std::string name = sheetXml.substr(ref, sheetXml.find('"', ref) - ref);
        const std::size_t end = sheetXml.find("</c>", at);
        const std::size_t gt = sheetXml.find('>', at);
        // A cell closed in its own tag has no text, and the </c> found for it belongs to a later
        // cell. Without this check the empty cell would take over that cell's value.
        if (end == std::string::npos || sheetXml[gt - 1] == '/')
            continue;
        std::string inner = sheetXml.substr(gt + 1, end - gt - 1);
        std::string value;
        // Collects the text between the tags and drops the tags themselves. For <is><t>ab</t></is>
        // the pieces are empty, "ab" and empty, which joins to "ab"; a plain <v> value goes the
        // same way. After the last tag there is no further bracket, and the loop ends.
        for (std::size_t lt = inner.find('<'); lt != std::string::npos; lt = inner.find('<', lt)) {
            const std::size_t close = inner.find('>', lt);
            const std::size_t next = inner.find('<', close);
            if (next == std::string::npos)
                break;
            value += inner.substr(close + 1, next - close - 1);
            lt = next;
        }
        // Entities are decoded after the tags are gone, so an escaped bracket in a text cannot be
        // taken for markup. The conversion to code page 1251 comes last and lets tests compare
        // with their own literals.
        cells[name] = text::Utf8ToCp1251(zdoc::xmlDecode(value));
    }
    return cells;
}

// Follows a sheet's name to its part: the name leads to a relationship id in the workbook, and the
// id to a target in the relationships part. Returns an empty string for a name the workbook does
// not have.
std::string SheetOf(const office::Package& package, const std::string& name)
{
    const std::string workbook = *package.Find("xl/workbook.xml");
    const std::size_t at = workbook.find("name=\"" + text::Cp1251ToUtf8(name) + "\"");
    if (at == std::string::npos)
        return {};
    // The id is searched from the name onwards, so this relies on r:id standing after name in the
    // sheet element. In the same way the target below has to stand after the Id.
    const std::size_t id = workbook.find("r:id=\"", at) + 6;
    const std::string rid = workbook.substr(id, workbook.find('"', id) - id);
    const std::string rels = *package.Find("xl/_rels/workbook.xml.rels");
    const std::size_t rel = rels.find("Id=\"" + rid + "\"");
    const std::size_t target = rels.find("Target=\"", rel) + 8;
    std::string part = rels.substr(target, rels.find('"', target) - target);
    // A target with a leading slash counts from the package root, where part names have no slash;
    // other targets are relative to xl. So /xl/worksheets/a.xml and worksheets/a.xml lead to the
    // same part.
    part = part[0] == '/' ? part.substr(1) : "xl/" + part;
    return *package.Find(part);
}

office::Package ReadChecked(const std::string& osPath)
{
    office::Package package;
    std::string error;
    // The fatal ASSERT macros work in void functions alone. Here a failure is recorded and the
    // package is still returned to the caller.
    EXPECT_TRUE(office::ReadPackage(osPath, package, error)) << error;
    for (const auto& [name, bytes] : package.parts) {
        // More than 4 characters means at least 5, so neither subtraction can go below zero for a
        // short name.
        const bool xml = name.size() > 4 && (name.compare(name.size() - 4, 4, ".xml") == 0
                                              || name.compare(name.size() - 5, 5, ".rels") == 0);
        if (xml) {
            EXPECT_TRUE(testsupport::IsWellFormedXml(bytes, error)) << name << ": " << error;
        }
    }
    return package;
}

}

// A query's rows into a new workbook and then into a second sheet of it; refused while the
// program has a workbook of its own open; a pack that fails keeps the old workbook.
TEST_F(BuiltinsDatabase, QueryExportToXlsx)
{
    Sql("DROP TABLE IF EXISTS dbo.export_rows");
    Sql("CREATE TABLE dbo.export_rows (id integer, name varchar(40), amount decimal(10,2), "
        "d date, mdate timestamp, code char(3))");
    // The second row brings the special cases: an ampersand that needs escaping, a negative
    // amount, NULLs, and a timestamp at midnight.
    Sql("INSERT INTO dbo.export_rows VALUES (1, 'Иванов', 1234.50, '2024-05-31', "
        "'2024-05-31 10:20:30', 'A1'), (2, 'Петрова & дочь', -7.25, NULL, "
        "'2024-06-01 00:00:00', NULL)");
    testsupport::TemporaryFolder folder;
    const std::string f = folders::FromOsPath(folder.Path());
    const std::string query = "select id, name, amount, d, mdate, code from export_rows "
                              "order by id";
    // The first call finds no file and makes the workbook. The second names the same file with
    // another sheet, which must be added without harm to the first.
    Run("{ number a, b; a = to_Excel(\"" + f + "out.xlsx\", \"Выгрузка\", \"" + query + "\");\n"
        "  b = to_Excel(\"" + f + "out.xlsx\", \"Второй\", \"select name from export_rows\");\n"
        "  put(\"%d %d\", a, b); return 0; }");
    EXPECT_NE(Shown().find("0 0"), std::string::npos);
    const office::Package package = ReadChecked(folder.Path() + "out.xlsx");
    const std::map<std::string, std::string> first = Cells(SheetOf(package, "Выгрузка"));
    // Column names stand in row 1 from column B on, and the data starts in row 3. The first query
    // row is therefore row 3 and the second row 4.
    EXPECT_EQ(first.at("B1"), "id");
    EXPECT_EQ(first.at("C1"), "name");
    EXPECT_EQ(first.at("B3"), "1");
    EXPECT_EQ(first.at("C3"), "Иванов");
    // The amount keeps the two decimals of its column type, also in the stored value; the check on
    // the styles part looks for the matching 0.00 format.
    EXPECT_EQ(first.at("D3"), "1234.50");
    EXPECT_EQ(first.at("E3"), "2024-05-31");
    EXPECT_EQ(first.at("C4"), "Петрова & дочь");
    EXPECT_EQ(first.at("F4"), "2024-06-01") << "midnight is a date";
    const std::map<std::string, std::string> second = Cells(SheetOf(package, "Второй"));
    EXPECT_EQ(second.at("B3"), "Иванов");
    EXPECT_NE(package.Find("xl/styles.xml")->find("formatCode=\"0.00\""), std::string::npos);
    {
        testsupport::TemporaryFolder office;
        const std::string pdf = ConvertToPdf(folder.Path() + "out.xlsx", office.Path());
        ASSERT_FALSE(pdf.empty());
        const std::string words = PdfText(pdf);
        EXPECT_NE(words.find("Петрова & дочь"), std::string::npos) << words;
        std::filesystem::create_directories(QUOR_TEST_PICTURES);
        std::filesystem::copy_file(pdf, std::string(QUOR_TEST_PICTURES) + "/zxlsx-export.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
        PdfFirstPage(pdf, std::string(QUOR_TEST_PICTURES) + "/zxlsx-export");
    }

    // A workbook of the program's own is open: the export does not touch it.
    Run("{ number a; ins_Excel(\"x\", 1, 1, \"__OPEN__\");\n"
        "  a = to_Excel(\"" + f + "out.xlsx\", \"Третий\", \"" + query + "\");\n"
        "  put(\"[%d]\", a); ins_Excel(\"x\", 1, 1, \"__CLOSE__\"); return 0; }");
    // The session's open workbook makes the export return -3. The square brackets tell this result
    // apart from the one in round brackets in the next run.
    EXPECT_NE(Shown().find("[-3]"), std::string::npos);

    // The pack cannot be written whole: the old workbook stays, and -3 comes back.
    Sql("INSERT INTO dbo.export_rows SELECT g, md5(g::text), g, "
        "NULL, NULL, NULL FROM generate_series(3, 4000) g");
    // Taken just before the failing export, so that the comparison at the end is with the
    // two-sheet workbook the earlier calls made.
    const std::string before = testsupport::ReadFile(folder.Path() + "out.xlsx");
    // Passing the file size limit raises this signal, which by default ends the process. When it
    // is ignored, the write fails with an error that the export can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Just the soft limit is lowered, so the process may raise it again afterwards. The 3998 added
    // rows, with 32 characters of md5 text in each, are there to push the export past 200000
    // bytes; with much less data the limit would not be met.
    limit.rlim_cur = 200000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    Run("{ put(\"(%d)\", to_Excel(\"" + f + "out.xlsx\", \"Выгрузка\", \"" + query
        + "\")); return 0; }");
    // The limit holds for any file this process writes, so it is restored before the checks and
    // before anything else is written.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_NE(Shown().find("(-3)"), std::string::npos);
    // The comparison is byte for byte: an old workbook that was cut short or rewritten would fail
    // here.
    EXPECT_EQ(testsupport::ReadFile(folder.Path() + "out.xlsx"), before);
    Sql("DROP TABLE dbo.export_rows");
}

// A Z program drives the book through the router: values, a format, a merge, an inserted
// row and a renamed sheet; the session's end closes it and names it in
// "Zreport_file_xlsx"; the values read back.
TEST_F(BuiltinsDatabase, ZProgramDrivesAnXlsxTemplate)
{
    testsupport::TemporaryFolder folder;
    ztest::WriteBookTemplate(folder.Path() + "book.xlsx");
    const std::string f = folders::FromOsPath(folder.Path());
    // Arguments are row and column. "Итого" goes to B3 and 1234.5 to C3, and the merge from row 6,
    // column 1 to 6,3 is A6:C6. The row inserted at 2 then moves all of this down by one, so v is
    // read at row 4. The strings v and w carry the command into the call and the cell's text out
    // of it, which is why they are set right before it.
    Run("{ string v[80], w[80]; ins_Excel(\"x\", 1, 1, \"__OPEN__\");\n"
        "  ins_Excel(\"x\", 1, 1, \"__LOADSHABLON__" + f + "book.xlsx\");\n"
        "  ins_Excel(\"x\", 3, 2, \"Итого\"); ins_Excel_num(\"x\", 3, 3, 1234.5);\n"
        "  ins_Excel(\"x\", 3, 3, \"__CELL_FORMAT__0.00\\\" руб.\\\"\");\n"
        "  ins_Excel(\"x\", 6, 1, \"__MERGE__6,3\"); ins_Excel(\"x\", 2, 1, \"__INSERT__\");\n"
        "  ins_Excel(\"x\", 1, 1, \"__RENAMEWORKSHEET__`Прочее`,`Разное`\");\n"
        "  v = \"__GET_STR__\"; ins_Excel(\"x\", 4, 2, v);\n"
        "  w = \"__GET_STR__\"; ins_Excel(\"x\", 3, 1, w);\n"
        "  put(\"[%s][%s]\", v, w); return 0; }");
    const std::string shown = Shown();
    // The first value is the moved "Итого". The second comes from the template itself and shows
    // that its own cells moved with the insert and that the ampersand is decoded on reading.
    EXPECT_NE(shown.find("[Итого][Иванов & сын]"), std::string::npos) << text::Cp1251ToUtf8(shown);
    // The second digit is 2 for a finished workbook, and no Word output was made.
    EXPECT_EQ(Value("SELECT dbo.get_param('Zreport_type')"), "0200");
    const std::string path = Value("SELECT dbo.get_param('Zreport_file_xlsx')");
    const office::Package package = ReadChecked(folders::ToOsPath(path));
    const std::map<std::string, std::string> cells = Cells(SheetOf(package, "Данные"));
    EXPECT_EQ(cells.at("B4"), "Итого");
    EXPECT_EQ(cells.at("C4"), "1234.5");
    EXPECT_NE(SheetOf(package, "Разное"), "");
    // The merge was made on row 6 before the insert, so its range has to follow to row 7.
    EXPECT_NE(SheetOf(package, "Данные").find("<mergeCell ref=\"A7:C7\"/>"), std::string::npos);
    // Converted once here, so that the sheet names in the defined names can be compared with plain
    // literals. The first check shows that the rename reached the formulas as well as the sheet
    // list.
    const std::string workbook = text::Utf8ToCp1251(*package.Find("xl/workbook.xml"));
    EXPECT_NE(workbook.find("localSheetId=\"2\">'Разное'!$A$1"), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("localSheetId=\"1\">'Данные'!$A$1:$D$10"), std::string::npos);
    testsupport::TemporaryFolder office;
    const std::string pdf = ConvertToPdf(folders::ToOsPath(path), office.Path());
    ASSERT_FALSE(pdf.empty());
    const std::string words = PdfText(pdf);
    EXPECT_NE(words.find("Итого"), std::string::npos) << words;
    // The cell holds 1234.5, so the second decimal and the unit can come from the cell format
    // alone.
    EXPECT_NE(words.find("50 руб."), std::string::npos) << "the number format shows" << words;
    std::filesystem::create_directories(QUOR_TEST_PICTURES);
    std::filesystem::copy_file(pdf, std::string(QUOR_TEST_PICTURES) + "/zxlsx-book.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    PdfFirstPage(pdf, std::string(QUOR_TEST_PICTURES) + "/zxlsx-book");
}

// The project's default templates serve programs that name none, and the office suite reads
// them and what the programs wrote into them.
TEST_F(BuiltinsDatabase, DefaultTemplatesConvertToPdf)
{
    // No document is opened and no template is named before the first write, so the filler has to
    // start from the default one. The export's file name begins with ">", which places it in the
    // user's document folder, where the test looks for it.
    Run("{ ins_Word(\"x\", \"__ENDFILE__\", \"Пустой шаблон: строка\");\n"
        "  to_Excel(\">default-export.xlsx\", \"\", "
        "\"select 'Выгрузка по умолчанию' as title\"); return 0; }");
    const std::string docx = Value("SELECT dbo.get_param('Zreport_file_docx')");
    ReadChecked(folders::ToOsPath(docx));
    std::string documents = folders::ToOsPath(GetRookUserPath(false));
    // The path may come without a final slash, and the names below are appended directly.
    if (documents.back() != '/')
        documents += '/';
    const std::string xlsx = documents + "default-export.xlsx";
    ReadChecked(xlsx);
    testsupport::TemporaryFolder folder;
    std::filesystem::create_directories(QUOR_TEST_PICTURES);
    struct Case { std::string path; const char* text; const char* picture; };
    // The first two are what the program wrote, with a text to look for. The last two are the
    // default templates themselves; a null text means that it is enough for them to convert.
    const Case cases[] = {
        {folders::ToOsPath(docx), "Пустой шаблон: строка", "zdocx-default"},
        {xlsx, "Выгрузка по умолчанию", "zxlsx-default-export"},
        {documents + "r/empty.docx", nullptr, "zdocx-empty-template"},
        {documents + "rpt/empty.xlsx", nullptr, "zxlsx-empty-template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(std::filesystem::exists(c.path));
        const std::string pdf = ConvertToPdf(c.path, folder.Path());
        ASSERT_FALSE(pdf.empty());
        ASSERT_TRUE(std::filesystem::exists(pdf));
        if (c.text != nullptr) {
            EXPECT_NE(PdfText(pdf).find(c.text), std::string::npos);
        }
        // Copied inside the loop, since the conversions share one output folder and both templates
        // have the base name empty.
        std::filesystem::copy_file(pdf, std::string(QUOR_TEST_PICTURES) + "/" + c.picture + ".pdf",
                                   std::filesystem::copy_options::overwrite_existing);
        PdfFirstPage(pdf, std::string(QUOR_TEST_PICTURES) + "/" + c.picture);
    }
}

// "__INSERTPICTURE__" takes the picture from a long column: it goes into the document byte
// for byte, and the file it passed through is gone.
TEST_F(BuiltinsDatabase, DocxPictureFromALongColumn)
{
    Sql("DROP TABLE IF EXISTS dbo.picture_store");
    Sql("CREATE TABLE dbo.picture_store (id integer PRIMARY KEY, data bytea)");
    Sql("INSERT INTO dbo.picture_store (id) VALUES (1)");
    testsupport::TemporaryFolder folder;
    WriteCardTemplate(folder.Path() + "card.docx");
    WritePicture(folder.Path() + "picture.png");
    const std::string f = folders::FromOsPath(folder.Path());
    // The picture first goes from the file into the column. The condition stands in backquotes
    // because arguments are cut at spaces, and id = 1 would otherwise become several. The last two
    // numbers are the size. The second __INSERTPICTURE__ has too few arguments and is expected to
    // add a message rather than a picture.
    Run("{ number a; a = LoadBLOBFromDisk(\"" + f + "picture.png\", \"picture_store\", "
        "\"data\", \"id = 1\");\n"
        "  ins_Word(\"x\", \"__OPEN__\", \"\");\n"
        "  ins_Word(\"x\", \"__LOADSHABLON__\", \"" + f + "card.docx\");\n"
        "  ins_Word(\"x\", \"__GOTOBOOKMARK__\", \"Picture\");\n"
        "  ins_Word(\"x\", \"__INSERTPICTURE__\", \"picture_store, data, `id = 1`, 5, 2\");\n"
        "  ins_Word(\"x\", \"__INSERTPICTURE__\", \"picture_store data\");\n"
        "  put(\"%d\", a); return 0; }");
    const std::string shown = Shown();
    // The message repeats the command's text and the number of arguments found: table and column
    // make 2.
    EXPECT_NE(shown.find("__INSERTPICTURE__ 'picture_store data' (argc = 2)"), std::string::npos)
        << shown;
    const std::string path = Value("SELECT dbo.get_param('Zreport_file_docx')");
    const office::Package package = ReadChecked(folders::ToOsPath(path));
    // The part gets the extension jpg although the bytes are those of a PNG file. The comparison
    // after it is on the content, which must be unchanged.
    ASSERT_NE(package.Find("word/media/qs_1.jpg"), nullptr);
    EXPECT_EQ(*package.Find("word/media/qs_1.jpg"),
              testsupport::ReadFile(folder.Path() + "picture.png"));
    // The sizes 5 and 2 from the argument list are taken as centimetres, width first.
    EXPECT_NE(package.Find("word/document.xml")->find("width:5cm;height:2cm;"), std::string::npos);
    // Cuts the document's path after its last slash, which gives the folder where the picture's
    // intermediate file would lie.
    const std::string documents = folders::ToOsPath(path.substr(0, path.rfind('/') + 1));
    // Searching backwards from position 0 can match at the start of the name alone, so this tests
    // for the prefix pict1.
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        EXPECT_EQ(entry.path().filename().string().rfind("pict1", 0), std::string::npos)
            << entry.path();
    Sql("DROP TABLE dbo.picture_store");
}
