// One sheet of cells kept by row and column, written as SpreadsheetML with a style per
// font, into a package of its own.
#include "office/Workbook.h"

#include "office/Package.h"
#include "Workbook_p.h"

#include <text/Format.h>

#include <algorithm>
#include <charconv>
#include <compare>
#include <map>
#include <unordered_map>
#include <vector>

namespace office {
namespace {

// Rows and columns count from 1. The setters test this before they index the map, since operator[]
// would create a cell for any position and Render would write it.
bool InSheet(int row, int column)
{
    return row >= 1 && row <= MaximumRow && column >= 1 && column <= MaximumColumn;
}

constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Appends a number's shortest text that reads back as the same value.
template <class Number>
void AppendNumber(std::string& out, Number value)
{
    // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so
    // 32 are enough and no error needs handling. to_chars ignores the locale, so the decimal
    // separator is a point, as XML numbers require.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

}

Workbook::Workbook(std::string sheetName) : d(std::make_unique<Impl>())
{
    d->sheetName = std::move(sheetName);
}

Workbook::~Workbook() = default;

// Cells in the range that do not exist yet are created without a value, so the font holds for what
// is set later and the blank cell is still written with its style. Columns outside the sheet are
// skipped one by one.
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
    // Finds the cell or creates it. Only the kind and the text change, so a font given earlier
    // stays.
    Impl::Cell& cell = d->cells[{row, column}];
    cell.kind = Impl::Cell::Kind::Text;
    cell.text = text;
}

void Workbook::SetNumber(int row, int column, double value)
{
    if (!InSheet(row, column))
        return;
    Impl::Cell& cell = d->cells[{row, column}];
    // The kind alone decides which field is read, so a text left over from before does no harm.
    cell.kind = Impl::Cell::Kind::Number;
    cell.number = value;
}

// Empties the value but keeps the cell and its font: it is still written as a blank styled cell,
// and a new value appears in the old font.
void Workbook::Clear(int row, int column)
{
    const auto found = d->cells.find({row, column});
    if (found == d->cells.end())
        return;
    found->second.kind = Impl::Cell::Kind::None;
    found->second.text.clear();
    found->second.number = 0;
}

// A position without a cell and a cleared cell give the same default Value, so callers cannot tell
// them apart.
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
    // A cell's style is an index into d->fonts, and entry 0 serves positions that have no cell.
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

// Column letters are a base 26 count without a zero, hence the rest - 1 in both places. Column 28
// gives 27 % 26 = 1, B, then 27 / 26 = 1, A, so AB; column 26 gives Z and stops. A column below 1
// gives no letters.
std::string Workbook::CellName(int row, int column)
{
    std::string letters;
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    return letters + std::to_string(row);
}

// The format is not written on the column itself; Render gives it to the cells it writes there,
// including empty filled ones. An empty code takes the format away again, and "@" selects the
// builtin text format in StylesPart.
void Workbook::SetColumnFormat(int column, std::string_view code)
{
    if (column < 1 || column > MaximumColumn)
        return;
    if (code.empty())
        d->columnFormats.erase(column);
    else
        d->columnFormats[column] = std::string(code);
}

void Workbook::SetColumnWidth(int column, double characters)
{
    // A width that is not above 0 is ignored, which leaves an earlier width in place.
    if (column >= 1 && column <= MaximumColumn && characters > 0)
        d->columnWidths[column] = characters;
}

// A row has one fill, so a second call replaces the first even where the columns differ.
void Workbook::SetRowFill(int row, int firstColumn, int lastColumn, std::uint32_t rgb)
{
    if (row < 1 || row > MaximumRow || firstColumn > lastColumn)
        return;
    // The ends are cut to the sheet. A range wholly outside it, such as -3 to 0, turns into 1 to
    // 0, which contains no column. Masking to 24 bits keeps the colour at six hex digits and out
    // of the flag bit that Render places above it.
    d->rowFills[row] = {std::max(firstColumn, 1), std::min(lastColumn, MaximumColumn),
                        rgb & 0xFFFFFF};
}

void Workbook::SetRowLevel(int row, int level)
{
    if (row < 1 || row > MaximumRow)
        return;
    // Level 0 removes the entry, so stored levels run from 1 to 7, the deepest outline the
    // spreadsheet format allows.
    if (level <= 0)
        d->rowLevels.erase(row);
    else
        d->rowLevels[row] = std::min(level, 7);
}

// Takes effect only in a sheet that has row levels, as Render writes the setting together with
// them.
void Workbook::SetSummaryRowsAbove(bool above)
{
    d->summaryAbove = above;
}

void Workbook::AddColumnChart(std::string title, int firstRow, int lastRow, int firstColumn,
                              int lastColumn)
{
    if (firstRow < 1 || lastRow < firstRow || firstColumn < 1 || lastColumn < firstColumn)
        return;
    // Only the range is stored. The values are never copied, and the sheet's name is looked up on
    // writing, so both may change after this call.
    d->charts.push_back({std::move(title), firstRow, std::min(lastRow, MaximumRow), firstColumn,
                         std::min(lastColumn, MaximumColumn)});
}

namespace {

// A cell's look in the styles part: its font, the column's number format, the row's fill.
struct StyleKey
{
    // Index into the workbook's fonts, written unchanged as fontId.
    int font = 0;
    std::string format;
    // -1 stands for no fill, because 0 is a real colour, black.
    std::int64_t fill = -1;
    // Gives the ordering that std::map needs; a field added here automatically becomes part of
    // what makes two styles differ.
    auto operator<=>(const StyleKey&) const = default;
};

// Numbers distinct looks in the order they are first asked for. A key's number is its position in
// Keys(), and StylesPart writes the keys in that order, so the number can serve directly as a
// cell's s attribute.
class StyleTable
{
public:
    // Puts the plain look at number 0, the style a cell has when it names none; writeCell relies
    // on that to leave the attribute out.
    StyleTable() { Of({}); }
    int Of(const StyleKey& key)
    {
        // The size is read before the key is pushed, so it is the position the key is about to
        // take.
        const auto [found, added] = m_index.try_emplace(key, static_cast<int>(m_keys.size()));
        if (added)
            m_keys.push_back(key);
        return found->second;
    }
    const std::vector<StyleKey>& Keys() const { return m_keys; }

private:
    std::map<StyleKey, int> m_index;
    std::vector<StyleKey> m_keys;
};

// Builtin number format of a text cell; the others are the workbook's own, from 164.
constexpr int TextFormatId = 49;
constexpr int FirstCustomFormatId = 164;

// First gives every format and fill in use an id, then writes the sections in the order the schema
// demands. Each reference from a cell style is a position in its section, except number formats,
// which go by their id.
std::string StylesPart(const std::vector<Font>& fonts, const StyleTable& styles)
{
    std::map<std::string, int> formats;
    std::map<std::int64_t, int> fills;
    for (const StyleKey& key : styles.Keys()) {
        // Ids follow first use, while the map lists codes alphabetically: with "0.00" met first
        // and "0%" second they get 164 and 165, though "0%" is written first. The order is
        // harmless because each entry carries its id.
        if (!key.format.empty() && key.format != "@" && !formats.count(key.format))
            formats.emplace(key.format, FirstCustomFormatId + static_cast<int>(formats.size()));
        if (key.fill >= 0 && !fills.count(key.fill))
            fills.emplace(key.fill, 2 + static_cast<int>(fills.size()));
    }
    std::string xml = std::string(XmlHead)
                      + "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                        "2006/main\">";
    if (!formats.empty()) {
        xml += text::Format("<numFmts count=\"%zu\">", formats.size());
        for (const auto& [code, id] : formats)
            xml += text::Format("<numFmt numFmtId=\"%d\" formatCode=\"", id) + XmlText(code)
                   + "\"/>";
        xml += "</numFmts>";
    }
    xml += text::Format("<fonts count=\"%zu\">", fonts.size());
    for (const Font& font : fonts) {
        xml += "<font>";
        if (font.bold)
            xml += "<b/>";
        xml += text::Format("<sz val=\"%g\"/><name val=\"", static_cast<double>(font.size))
               + XmlText(font.face) + "\"/></font>";
    }
    xml += text::Format("</fonts><fills count=\"%zu\"><fill><patternFill patternType=\"none\"/>"
                        "</fill><fill><patternFill patternType=\"gray125\"/></fill>",
                        2 + fills.size());
    // The map is sorted by colour, not by id. Turning it round puts each colour at position id -
    // 2, so that the written order matches the numbers used in cellXfs.
    std::vector<std::int64_t> fillOrder(fills.size());
    for (const auto& [rgb, id] : fills)
        fillOrder[static_cast<std::size_t>(id - 2)] = rgb;
    // FF in front is full opacity, and the colour is padded to six digits: 0x1F is written as
    // FF00001F.
    for (const std::int64_t rgb : fillOrder)
        xml += text::Format("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF%06llX\"/>"
                            "<bgColor indexed=\"64\"/></patternFill></fill>",
                            static_cast<unsigned long long>(rgb));
    xml += "</fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
           "</border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
           "fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           + text::Format("<cellXfs count=\"%zu\">", styles.Keys().size());
    for (const StyleKey& key : styles.Keys()) {
        // The lookups with at() cannot fail, since the first loop went through the same keys.
        const int format = key.format.empty() ? 0
                           : key.format == "@" ? TextFormatId
                                               : formats.at(key.format);
        const int fill = key.fill >= 0 ? fills.at(key.fill) : 0;
        // The apply attributes appear only for values other than 0; number 0 already matches the
        // base style.
        xml += text::Format("<xf numFmtId=\"%d\" fontId=\"%d\" fillId=\"%d\" borderId=\"0\" "
                            "xfId=\"0\"%s%s%s/>",
                            format, key.font, fill, key.font ? " applyFont=\"1\"" : "",
                            format ? " applyNumberFormat=\"1\"" : "",
                            fill ? " applyFill=\"1\"" : "");
    }
    return xml + "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
                 "builtinId=\"0\"/></cellStyles></styleSheet>";
}

}

// The parts written from the workbook's cells.
struct WorkbookParts
{
    // The sheet and its styles, made in one pass so that both name the same styles.
    static void Render(const Workbook::Impl& d, std::string* sheet, std::string* styles);
    static std::string ChartPart(const Workbook::Impl::Chart& chart,
                                 const std::string& sheetName);
};

// Either output may be null. The walk over the cells runs in any case, because it is what fills
// the style table. Style numbers depend only on the order of the walk, so SheetXml and StylesXml
// agree when called separately on an unchanged workbook.
void WorkbookParts::Render(const Workbook::Impl& d, std::string* sheet, std::string* styles)
{
    StyleTable table;
    std::string xml;
    if (sheet) {
        xml = std::string(XmlHead)
              + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        // The schema fixes the order of what precedes the cells: sheetPr, sheetFormatPr, cols,
        // then sheetData.
        if (!d.rowLevels.empty())
            xml += text::Format("<sheetPr><outlinePr summaryBelow=\"%d\"/></sheetPr>",
                                d.summaryAbove ? 0 : 1);
        int deepest = 0;
        for (const auto& [row, level] : d.rowLevels)
            deepest = std::max(deepest, level);
        // States the deepest level in use, from which the reader sizes the outline area beside the
        // rows.
        if (deepest)
            xml += text::Format("<sheetFormatPr defaultRowHeight=\"15\" outlineLevelRow=\"%d\"/>",
                                deepest);
        if (!d.columnWidths.empty()) {
            xml += "<cols>";
            for (const auto& [column, width] : d.columnWidths)
                xml += text::Format("<col min=\"%d\" max=\"%d\" width=\"%g\" "
                                    "customWidth=\"1\"/>",
                                    column, column, width);
            xml += "</cols>";
        }
        xml += "<sheetData>";
    }
    // The full key of a position. Its test for the fill has to stay the same as the one in
    // styleOf, or two different looks would share one cached number.
    const auto keyOf = [&](int row, int column, int font) {
        StyleKey key;
        key.font = font;
        if (const auto format = d.columnFormats.find(column); format != d.columnFormats.end())
            key.format = format->second;
        if (const auto fill = d.rowFills.find(row);
            fill != d.rowFills.end() && column >= fill->second.firstColumn
            && column <= fill->second.lastColumn)
            key.fill = fill->second.rgb;
        return key;
    };
    // A cell's style depends on its font, its column and its row's fill only: those are
    // looked up by one number, and the key with its format text is made once for each.
    std::unordered_map<std::uint64_t, int> known;
    const auto styleOf = [&](int row, int column, int font) {
        // The colour takes bits 0 to 23, bit 24 says there is a fill, the column starts at bit 25
        // and the font at bit 40. Column 3 with font 1 and fill FF0000 gives 0x10007FF0000. The
        // flag keeps a black fill apart from no fill, and column numbers must stay below 32768 to
        // keep clear of the font.
        std::uint64_t packed = (static_cast<std::uint64_t>(font) << 40)
                               | (static_cast<std::uint64_t>(column) << 25);
        if (const auto fill = d.rowFills.find(row);
            fill != d.rowFills.end() && column >= fill->second.firstColumn
            && column <= fill->second.lastColumn)
            packed |= (1ull << 24) | fill->second.rgb;
        const auto [found, added] = known.try_emplace(packed, 0);
        // Different packed numbers may end in the same style: two columns with equal formats are
        // cached separately, but the table gives both the same number.
        if (added)
            found->second = table.Of(keyOf(row, column, font));
        return found->second;
    };
    const auto writeCell = [&](int row, int column, const Workbook::Impl::Cell* cell) {
        // Must come before the early return: with no sheet wanted, registering the style is the
        // whole purpose of the call.
        const int style = styleOf(row, column, cell ? cell->style : 0);
        if (!sheet)
            return;
        xml += "<c r=\"";
        xml += Workbook::CellName(row, column);
        xml += '"';
        // Style 0 is what a cell without the attribute gets.
        if (style) {
            xml += " s=\"";
            AppendNumber(xml, style);
            xml += '"';
        }
        if (!cell || cell->kind == Workbook::Impl::Cell::Kind::None) {
            xml += "/>";
        } else if (cell->kind == Workbook::Impl::Cell::Kind::Text) {
            // The text is stored in the cell itself, so the package needs no shared strings part.
            // Without preserve, spaces at its ends could be lost.
            xml += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlText(cell->text)
                   + "</t></is></c>";
        } else {
            // The shortest text that reads back as the same double.
            xml += "><v>";
            AppendNumber(xml, cell->number);
            xml += "</v></c>";
        }
    };
    // Rows in order: those with cells, a fill or an outline level.
    auto cell = d.cells.begin();
    auto fill = d.rowFills.begin();
    auto level = d.rowLevels.begin();
    for (;;) {
        // One past the last row means that nothing is left; it survives the three minimums only
        // when all cursors are at their ends.
        int row = MaximumRow + 1;
        if (cell != d.cells.end())
            row = std::min(row, cell->first.first);
        if (fill != d.rowFills.end())
            row = std::min(row, fill->first);
        if (level != d.rowLevels.end())
            row = std::min(row, level->first);
        if (row > MaximumRow)
            break;
        if (sheet) {
            xml += text::Format("<row r=\"%d\"", row);
            if (level != d.rowLevels.end() && level->first == row)
                xml += text::Format(" outlineLevel=\"%d\"", level->second);
            xml += ">";
        }
        const Workbook::Impl::Fill* rowFill =
            fill != d.rowFills.end() && fill->first == row ? &fill->second : nullptr;
        // The next filled column still to be written. With a fill over columns 2 to 5 and cells in
        // 1 and 4, cell 1 is written first, then blanks 2 and 3, cell 4, and blank 5 after the
        // loop. Without a fill the value lies beyond the sheet and matches no cell.
        int nextFilled = rowFill ? rowFill->firstColumn : MaximumColumn + 1;
        for (; cell != d.cells.end() && cell->first.first == row; ++cell) {
            const int column = cell->first.second;
            // Filled columns without a cell of their own get an empty one.
            while (rowFill && nextFilled < column && nextFilled <= rowFill->lastColumn)
                writeCell(row, nextFilled++, nullptr);
            // The cell itself carries the fill through its style, so its column must not get a
            // blank as well.
            if (nextFilled == column)
                ++nextFilled;
            writeCell(row, column, &cell->second);
        }
        // Writes what remains of the fill to the right of the last cell, or the whole of it in a
        // row without cells.
        while (rowFill && nextFilled <= rowFill->lastColumn)
            writeCell(row, nextFilled++, nullptr);
        if (sheet)
            xml += "</row>";
        if (rowFill)
            ++fill;
        if (level != d.rowLevels.end() && level->first == row)
            ++level;
    }
    if (sheet)
        *sheet = xml + "</sheetData></worksheet>";
    // Has to follow the walk, as the table is complete only then.
    if (styles)
        *styles = StylesPart(d.fonts, table);
}

namespace {

std::string Relationships(const std::string& entries)
{
    return std::string(XmlHead)
           + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
             "relationships\">"
           + entries + "</Relationships>";
}

constexpr const char* RelationshipBase = "http://schemas.openxmlformats.org/officeDocument/2006/"
                                         "relationships/";
constexpr const char* ContentBase = "application/vnd.openxmlformats-officedocument.";

// The type is just the last word of the relationship's address. The target goes in without
// escaping, so it must be a plain part name, relative to the folder of the part that owns the
// relationship.
std::string Relationship(int id, const char* type, const std::string& target)
{
    return text::Format("<Relationship Id=\"rId%d\" Type=\"%s%s\" Target=\"", id,
                        RelationshipBase, type)
           + target + "\"/>";
}

// Takes the part name as the package stores it and adds the leading slash that content types call
// for.
std::string Override(const std::string& part, const char* type)
{
    return "<Override PartName=\"/" + part + "\" ContentType=\"" + ContentBase + type + "\"/>";
}

// A sheet name as a formula names it: in apostrophes, its own apostrophes doubled.
std::string QuotedSheet(const std::string& name)
{
    std::string quoted = "'";
    for (const char c : name) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

std::string ColumnLetters(int column)
{
    const std::string name = Workbook::CellName(1, column);
    // Cutting one character is enough because row 1 has a single digit: column 28 gives AB1, then
    // AB.
    return name.substr(0, name.size() - 1);
}

}

// Writes references to the sheet only, without cached values, so the program that opens the file
// takes the numbers from the cells.
std::string WorkbookParts::ChartPart(const Workbook::Impl::Chart& chart,
                                     const std::string& sheetName)
{
    const std::string sheet = QuotedSheet(sheetName);
    // Columns B and rows 2 to 10 of a sheet named Data give 'Data'!$B$2:$B$10. Escaping comes
    // last, over the whole formula, since the sheet's name may hold characters such as &.
    const auto range = [&](int column) {
        const std::string letters = ColumnLetters(column);
        return XmlText(text::Format("%s!$%s$%d:$%s$%d", sheet.c_str(), letters.c_str(),
                                    chart.firstRow, letters.c_str(), chart.lastRow));
    };
    std::string xml = std::string(XmlHead)
                      + "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/"
                        "2006/chart\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
                        "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships\"><c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r>"
                        "<a:t>"
                      + XmlText(chart.title)
                      + "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>"
                        "<c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/><c:barChart>"
                        "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"
                        "<c:varyColors val=\"0\"/>";
    // With several columns the first holds the categories and each other one is a series: columns
    // 1 to 3 give series from 2 and 3, numbered 0 and 1. A single column is itself the series and
    // has no categories.
    const int firstSeries = chart.lastColumn > chart.firstColumn ? chart.firstColumn + 1
                                                                 : chart.firstColumn;
    for (int column = firstSeries; column <= chart.lastColumn; ++column) {
        const int index = column - firstSeries;
        xml += text::Format("<c:ser><c:idx val=\"%d\"/><c:order val=\"%d\"/>", index, index);
        if (firstSeries > chart.firstColumn)
            xml += "<c:cat><c:strRef><c:f>" + range(chart.firstColumn) + "</c:f></c:strRef></c:cat>";
        xml += "<c:val><c:numRef><c:f>" + range(column) + "</c:f></c:numRef></c:val></c:ser>";
    }
    // The ids 1 and 2 tie the bars to their axes, and each axis names the other as the one it
    // crosses.
    return xml + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart><c:catAx><c:axId val=\"1\"/>"
                 "<c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
                 "<c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId "
                 "val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete "
                 "val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx></c:plotArea>"
                 "<c:legend><c:legendPos val=\"r\"/><c:overlay val=\"0\"/></c:legend>"
                 "<c:plotVisOnly val=\"1\"/></c:chart></c:chartSpace>";
}

std::string Workbook::SheetXml() const
{
    std::string sheet;
    WorkbookParts::Render(*d, &sheet, nullptr);
    return sheet;
}

std::string Workbook::StylesXml() const
{
    std::string styles;
    WorkbookParts::Render(*d, nullptr, &styles);
    return styles;
}

// Gives the first chart only, or an empty text without charts; Save writes them all.
std::string Workbook::ChartXml() const
{
    return d->charts.empty() ? std::string() : WorkbookParts::ChartPart(d->charts.front(), d->sheetName);
}

// An empty base has no workbook part, so the other overload builds the whole package.
bool Workbook::Save(const std::string& path, std::string& error) const
{
    return Save(path, error, Package{});
}

// A base that has a workbook part acts as a template: its structure stays, and the sheet, the
// styles and the content types are replaced. Otherwise every part is made here, with charts on
// sheets of their own.
bool Workbook::Save(const std::string& path, std::string& error, const Package& base) const
{
    Package package = base;
    std::string sheet;
    std::string styles;
    WorkbookParts::Render(*d, &sheet, &styles);
    const bool fromBase = base.Find("xl/workbook.xml") != nullptr;
    // The base must keep its sheet in xl/worksheets/sheet1.xml and its styles in xl/styles.xml,
    // for its own links decide what is read. Its workbook part is left alone, so the sheet name
    // there holds, and this workbook's name and charts are not written.
    if (fromBase) {
        // A template's main part type makes a template; the file written is a workbook.
        std::string types = *base.Find("[Content_Types].xml");
        const std::string templateType = "spreadsheetml.template.main+xml";
        if (const std::size_t at = types.find(templateType); at != std::string::npos)
            types.replace(at, templateType.size(), "spreadsheetml.sheet.main+xml");
        package.Set("[Content_Types].xml", types);
        package.Set("xl/worksheets/sheet1.xml", sheet);
        package.Set("xl/styles.xml", styles);
        return WritePackage(path, package, error);
    }
    // Three lists grow side by side: content types, sheet entries and the workbook's links. A part
    // must be in the right ones under matching ids, or the reader will not find it.
    std::string overrides = Override("xl/workbook.xml", "spreadsheetml.sheet.main+xml")
                            + Override("xl/worksheets/sheet1.xml",
                                       "spreadsheetml.worksheet+xml")
                            + Override("xl/styles.xml", "spreadsheetml.styles+xml");
    std::string sheets = "<sheet name=\"" + XmlText(d->sheetName)
                         + "\" sheetId=\"1\" r:id=\"rId1\"/>";
    std::string workbookLinks = Relationship(1, "worksheet", "worksheets/sheet1.xml")
                                + Relationship(2, "styles", "styles.xml");
    // Each chart takes a chain of three parts: a chartsheet links to a drawing, and the drawing to
    // the chart. The rId1 in each belongs to that part's own relationships file, so the repeated
    // id does not clash.
    for (std::size_t i = 0; i < d->charts.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string chartsheet = text::Format("xl/chartsheets/sheet%d.xml", n);
        const std::string drawing = text::Format("xl/drawings/drawing%d.xml", n);
        const std::string chart = text::Format("xl/charts/chart%d.xml", n);
        overrides += Override(chartsheet, "spreadsheetml.chartsheet+xml")
                     + Override(drawing, "drawing+xml")
                     + Override(chart, "drawingml.chart+xml");
        // The data sheet has sheetId 1 and the links rId1 and rId2 are taken by the sheet and the
        // styles, so the first chart gets sheetId 2 and rId3.
        sheets += "<sheet name=\"" + XmlText(text::Format("Диаграмма%d", n))
                  + text::Format("\" sheetId=\"%d\" r:id=\"rId%d\"/>", n + 1, n + 2);
        // Dropping the three characters of xl/ makes the target relative to the folder of
        // workbook.xml.
        workbookLinks += Relationship(n + 2, "chartsheet", chartsheet.substr(3));
        package.Set(chartsheet,
                    std::string(XmlHead)
                        + "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                          "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/"
                          "officeDocument/2006/relationships\"><sheetViews><sheetView "
                          "workbookViewId=\"0\"/></sheetViews><drawing r:id=\"rId1\"/>"
                          "</chartsheet>");
        package.Set(text::Format("xl/chartsheets/_rels/sheet%d.xml.rels", n),
                    Relationships(Relationship(1, "drawing",
                                               text::Format("../drawings/drawing%d.xml", n))));
        package.Set(drawing,
                    std::string(XmlHead)
                        + "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/"
                          "2006/spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/"
                          "drawingml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/"
                          "officeDocument/2006/relationships\"><xdr:absoluteAnchor><xdr:pos "
                          "x=\"0\" y=\"0\"/><xdr:ext cx=\"9293679\" cy=\"6068786\"/>"
                          "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr "
                          "id=\"2\" name=\"Chart 1\"/><xdr:cNvGraphicFramePr/>"
                          "</xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
                          "cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"http://"
                          "schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart xmlns:c=\""
                          "http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId1\"/>"
                          "</a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/>"
                          "</xdr:absoluteAnchor></xdr:wsDr>");
        package.Set(text::Format("xl/drawings/_rels/drawing%d.xml.rels", n),
                    Relationships(Relationship(1, "chart",
                                               text::Format("../charts/chart%d.xml", n))));
        package.Set(chart, WorkbookParts::ChartPart(d->charts[i], d->sheetName));
    }
    package.Set("[Content_Types].xml",
                std::string(XmlHead)
                    + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\""
                      "xml\" ContentType=\"application/xml\"/>"
                    + overrides + "</Types>");
    package.Set("_rels/.rels",
                Relationships(Relationship(1, "officeDocument", "xl/workbook.xml")));
    package.Set("xl/workbook.xml",
                std::string(XmlHead)
                    + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                      "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\"><sheets>"
                    + sheets + "</sheets></workbook>");
    package.Set("xl/_rels/workbook.xml.rels", Relationships(workbookLinks));
    package.Set("xl/worksheets/sheet1.xml", sheet);
    package.Set("xl/styles.xml", styles);
    return WritePackage(path, package, error);
}

}
