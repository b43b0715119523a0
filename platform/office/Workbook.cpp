// One sheet of cells kept by row and column, written as SpreadsheetML with a style per
// font, into a package of its own.
#include "office/Workbook.h"

#include "office/Package.h"
#include "Workbook_p.h"

#include <text/Format.h>

#include <map>
#include <vector>

namespace office {
namespace {

bool InSheet(int row, int column)
{
    return row >= 1 && row <= MaximumRow && column >= 1 && column <= MaximumColumn;
}

constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

}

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

void Workbook::Clear(int row, int column)
{
    const auto found = d->cells.find({row, column});
    if (found == d->cells.end())
        return;
    found->second.kind = Impl::Cell::Kind::None;
    found->second.text.clear();
    found->second.number = 0;
}

Workbook::Value Workbook::GetValue(int row, int column) const
{
    Value value;
    const auto found = d->cells.find({row, column});
    if (found == d->cells.end())
        return value;
    switch (found->second.kind) {
    case Impl::Cell::Kind::None:
        break;
    case Impl::Cell::Kind::Text:
        value.kind = Value::Kind::Text;
        value.text = found->second.text;
        break;
    case Impl::Cell::Kind::Number:
        value.kind = Value::Kind::Number;
        value.number = found->second.number;
        break;
    }
    return value;
}

Font Workbook::GetFont(int row, int column) const
{
    const auto found = d->cells.find({row, column});
    return d->fonts[found == d->cells.end() ? 0 : static_cast<std::size_t>(found->second.style)];
}

const std::string& Workbook::SheetName() const
{
    return d->sheetName;
}

void Workbook::SetSheetName(std::string name)
{
    d->sheetName = std::move(name);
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
