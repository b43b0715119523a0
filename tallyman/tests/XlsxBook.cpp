// The xlsx template of the filler's tests.
#include "XlsxBook.h"

#include <office/Package.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

namespace ztest {
namespace {

// The default namespace of the workbook, style, shared string and worksheet parts. A reader tells
// their elements by it, so a part written under another one would not count as a spreadsheet part.
constexpr const char* Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves two purposes: bound to the prefix r it qualifies the r:id attributes of the sheet list,
// and with a suffix such as /worksheet or /styles it forms the relationship types.
constexpr const char* Relations
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Puts a sheet's content into a frame shared by the three sheets. The first argument must be the
// whole sheetData element, the second what may stand between it and pageMargins, or nothing. Both
// are pasted in unescaped, so they must be well-formed already. The frame gives each sheet one col
// element over columns 2 to 5, so setting the width of one of these columns has to split a range,
// and the same dimension A1:C3, even where the sheet has no cells.
std::string Sheet(const std::string& data, const std::string& afterData)
{
    // The worksheet schema is a sequence, so the order counts: dimension, views, format, cols,
    // sheetData, then filter and merges, then margins. The leading std::string makes the plus
    // signs join texts, as two literals cannot be added.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"") + Main + "\" xmlns:r=\"" + Relations
           + "\"><dimension ref=\"A1:C3\"/><sheetViews><sheetView workbookViewId=\"0\"/>"
             "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"2\" "
             "max=\"5\" width=\"12\" customWidth=\"1\"/></cols>"
           + data + afterData
           + "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
             "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

}

// A sheet is known by three numbers that differ on purpose of the layout. "Данные" has position 1
// counted from zero, sheetId 1 and rId1. "Итоги" has position 0, sheetId 3 and rId3. Both
// activeTab and localSheetId mean the position, so the print area with localSheetId 1 belongs to
// "Данные". The tests compare exact texts of these parts, such as the sheet ids 4 and 5 given to
// added sheets, the range B1:C1 and the width range 2 to 5, so a change here has to be followed
// there.
void WriteBookTemplate(const std::string& osPath)
{
    // Parts with Russian text are converted, because they declare UTF-8 while the literals are in
    // code page 1251; the others are plain ASCII. Cells of type s hold an index into the shared
    // strings: A1 has 0, "Фамилия", and A2 has 1, whose two runs join to "Иванов & сын". B2 is a
    // number in cell format 1, which uses the built-in date format 14. The target of rId3 is an
    // absolute path while the other targets are relative to xl, so a reader has to resolve both
    // forms.
    office::Package package;
    package.Set("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas."
                "openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd."
                "openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet3.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd."
                "openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd."
                "openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd."
                "openxmlformats-officedocument.extended-properties+xml\"/></Types>");
    package.Set("_rels/.rels",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns="
                            "\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"") + Relations
                    + "/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
                      "Type=\"" + Relations + "/extended-properties\" Target=\"docProps/app.xml\"/>"
                      "</Relationships>");
    package.Set("docProps/app.xml",
                text::Cp1251ToUtf8(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Properties "
                    "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-"
                    "properties\" xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/"
                    "2006/docPropsVTypes\"><HeadingPairs><vt:vector size=\"4\" baseType=\"variant"
                    "\"><vt:variant><vt:lpstr>Листы</vt:lpstr></vt:variant><vt:variant><vt:i4>3"
                    "</vt:i4></vt:variant><vt:variant><vt:lpstr>Именованные диапазоны</vt:lpstr>"
                    "</vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector>"
                    "</HeadingPairs><TitlesOfParts><vt:vector size=\"4\" baseType=\"lpstr\">"
                    "<vt:lpstr>Итоги</vt:lpstr><vt:lpstr>Данные</vt:lpstr><vt:lpstr>Прочее"
                    "</vt:lpstr><vt:lpstr>Данные!Print_Area</vt:lpstr></vt:vector>"
                    "</TitlesOfParts></Properties>"));
    package.Set("xl/workbook.xml",
                text::Cp1251ToUtf8(
                    std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"")
                    + Main + "\" xmlns:r=\"" + Relations
                    + "\"><bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
                      "<sheet name=\"Итоги\" sheetId=\"3\" r:id=\"rId3\"/>"
                      "<sheet name=\"Данные\" sheetId=\"1\" r:id=\"rId1\"/>"
                      "<sheet name=\"Прочее\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
                      "<definedNames><definedName name=\"_xlnm._FilterDatabase\" "
                      "localSheetId=\"1\" hidden=\"1\">Данные!$A$1:$C$3</definedName>"
                      "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">'Данные'!"
                      "$A$1:$D$10</definedName><definedName name=\"Всего\">Итоги!$B$2"
                      "</definedName><definedName name=\"Прочее_А\" localSheetId=\"2\">"
                      "Прочее!$A$1</definedName></definedNames></workbook>"));
    package.Set("xl/_rels/workbook.xml.rels",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns="
                            "\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"") + Relations
                    + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                      "Type=\"" + Relations + "/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
                      "<Relationship Id=\"rId3\" Type=\"" + Relations + "/worksheet\" Target="
                      "\"/xl/worksheets/sheet3.xml\"/><Relationship Id=\"rId4\" Type=\""
                    + Relations + "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId5\" "
                      "Type=\"" + Relations + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                      "</Relationships>");
    package.Set("xl/styles.xml",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"")
                    + Main + "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/>"
                      "</font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/>"
                      "</fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
                      "</border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" "
                      "fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs "
                      "count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                      "xfId=\"0\"/><xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                      "xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs><cellStyles count=\"1\">"
                      "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                      "</styleSheet>");
    package.Set("xl/sharedStrings.xml",
                text::Cp1251ToUtf8(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                               "<sst xmlns=\"") + Main
                                   + "\" count=\"2\" uniqueCount=\"2\"><si><t>Фамилия</t></si>"
                                     "<si><r><t>Ива</t></r><r><t>нов &amp; сын</t></r></si>"
                                     "</sst>"));
    package.Set("xl/worksheets/sheet1.xml",
                Sheet("<sheetData><row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                      "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"1\">"
                      "<v>45000</v></c><c r=\"C2\" s=\"1\"></c></row></sheetData>",
                      "<autoFilter ref=\"A1:C3\"/><mergeCells count=\"1\"><mergeCell "
                      "ref=\"B1:C1\"/></mergeCells>"));
    package.Set("xl/worksheets/sheet2.xml",
                Sheet("<sheetData/>", ""));
    package.Set("xl/worksheets/sheet3.xml",
                Sheet("<sheetData><row r=\"2\"><c r=\"B2\"><v>7</v></c></row></sheetData>", ""));
    package.Set("xl/worksheets/_rels/sheet1.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
                "schemas.openxmlformats.org/package/2006/relationships\"></Relationships>");
    // Filled by the writer and printed with the failed check, so that a template that could not be
    // written tells its reason.
    std::string error;
    // The fatal check needs a function returning void. It leaves just this function: a caller that
    // has more to do must look at the test's failure state itself, or it goes on without a
    // template.
    ASSERT_TRUE(office::WritePackage(osPath, package, error)) << error;
}

}
