// One sheet of cells kept by row and column, written as SpreadsheetML with a style per
// font, into a package of its own.
#include "office/Workbook.h"

#include "office/Package.h"

#include <text/Format.h>

#include <map>
#include <vector>

namespace office {
namespace {

// The sheet's limits, as spreadsheet programs have them.
constexpr int MaximumRow = 1048576;
constexpr int MaximumColumn = 16384;

bool InSheet(int row, int column)
{
    return row >= 1 && row <= MaximumRow && column >= 1 && column <= MaximumColumn;
}

constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

}

struct Workbook::Impl
{
    struct Cell
    {
        enum class Kind { None, Text, Number } kind = Kind::None;
        std::string text;
        double number = 0;
        int style = 0;
    };
    std::string sheetName;
    std::map<std::pair<int, int>, Cell> cells;   // (row, column): in the sheet's order
    std::vector<Font> fonts{Font{DefaultFace, DefaultSize, false}};

    int StyleOf(const Font& font)
    {
        Font resolved = font;
        if (resolved.face.empty())
            resolved.face = DefaultFace;
        if (resolved.size <= 0)
            resolved.size = DefaultSize;
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == resolved)
                return static_cast<int>(i);
        fonts.push_back(resolved);
        return static_cast<int>(fonts.size() - 1);
    }
};

Workbook::Workbook(std::string sheetName) : d(std::make_unique<Impl>())
{
    d->sheetName = std::move(sheetName);
}

Workbook::~Workbook() = default;

void Workbook::SetFont(int row, int firstColumn, int lastColumn, const Font& font)
{
    const int style = d->StyleOf(font);
    for (int column = firstColumn; column <= lastColumn; ++column)
        if (InSheet(row, column))
            d->cells[{row, column}].style = style;
}

void Workbook::SetText(int row, int column, std::string_view text)
{
    if (!InSheet(row, column))
        return;
    Impl::Cell& cell = d->cells[{row, column}];
    cell.kind = Impl::Cell::Kind::Text;
    cell.text = text;
}

void Workbook::SetNumber(int row, int column, double value)
{
    if (!InSheet(row, column))
        return;
    Impl::Cell& cell = d->cells[{row, column}];
    cell.kind = Impl::Cell::Kind::Number;
    cell.number = value;
}

std::string Workbook::CellName(int row, int column)
{
    std::string letters;
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    return letters + std::to_string(row);
}

std::string Workbook::SheetXml() const
{
    std::string xml = std::string(XmlHead)
                      + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                        "2006/main\"><sheetData>";
    int openRow = 0;
    for (const auto& [address, cell] : d->cells) {
        const int row = address.first;
        if (row != openRow) {
            if (openRow)
                xml += "</row>";
            xml += text::Format("<row r=\"%d\">", row);
            openRow = row;
        }
        xml += "<c r=\"" + CellName(row, address.second) + "\"";
        if (cell.style)
            xml += text::Format(" s=\"%d\"", cell.style);
        switch (cell.kind) {
        case Impl::Cell::Kind::None:
            xml += "/>";
            break;
        case Impl::Cell::Kind::Text:
            xml += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlText(cell.text)
                   + "</t></is></c>";
            break;
        case Impl::Cell::Kind::Number:
            xml += text::Format("><v>%.17g</v></c>", cell.number);
            break;
        }
    }
    if (openRow)
        xml += "</row>";
    return xml + "</sheetData></worksheet>";
}

std::string Workbook::StylesXml() const
{
    std::string xml = std::string(XmlHead)
                      + "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                        "2006/main\">"
                      + text::Format("<fonts count=\"%zu\">", d->fonts.size());
    for (const Font& font : d->fonts) {
        xml += "<font>";
        if (font.bold)
            xml += "<b/>";
        xml += text::Format("<sz val=\"%g\"/><name val=\"", static_cast<double>(font.size))
               + XmlText(font.face) + "\"/></font>";
    }
    xml += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           + text::Format("<cellXfs count=\"%zu\">", d->fonts.size());
    for (std::size_t i = 0; i < d->fonts.size(); ++i)
        xml += text::Format("<xf numFmtId=\"0\" fontId=\"%zu\" fillId=\"0\" borderId=\"0\" "
                            "xfId=\"0\"%s/>",
                            i, i ? " applyFont=\"1\"" : "");
    return xml + "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
                 "builtinId=\"0\"/></cellStyles></styleSheet>";
}

bool Workbook::Save(const std::string& path, std::string& error) const
{
    Package package;
    package.Set("[Content_Types].xml",
                std::string(XmlHead)
                    + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\""
                      "xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/"
                      "workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/"
                      "worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.spreadsheetml.worksheet+xml\"/><Override PartName=\"/xl/"
                      "styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.spreadsheetml.styles+xml\"/></Types>");
    package.Set("_rels/.rels",
                std::string(XmlHead)
                    + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                      "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                      "Target=\"xl/workbook.xml\"/></Relationships>");
    package.Set("xl/workbook.xml",
                std::string(XmlHead)
                    + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                      "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\"><sheets><sheet name=\""
                    + XmlText(d->sheetName)
                    + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    package.Set("xl/_rels/workbook.xml.rels",
                std::string(XmlHead)
                    + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                      "openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                      "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
                      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                      "styles\" Target=\"styles.xml\"/></Relationships>");
    package.Set("xl/worksheets/sheet1.xml", SheetXml());
    package.Set("xl/styles.xml", StylesXml());
    return WritePackage(path, package, error);
}

}
