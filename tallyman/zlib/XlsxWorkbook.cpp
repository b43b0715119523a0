// The xlsx filler: workbook and sheets, rows and cells, merges and columns, number formats
// and fonts, sheet operations, and the command words that drive them.
#include "XlsxWorkbook.h"

#include "DocumentTemplates.h"
#include "Messages.h"
#include "Sessions.h"
#include "TStrBuf.h"

#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace zdoc {
namespace {

// Fills an xlsx workbook by editing the XML of its unpacked package as text, one workbook at a
// time in g_book. xlsxCommand checks the arguments and the state, loads a template when one is
// needed, and hands the word to Dispatch. Cell, row, merge and column changes stay in the pieces a
// sheet was cut into when opened, style changes in the shared styles text. Sheet operations
// rewrite the package's own parts at once, so memory and disk must be kept in step. CloseWorkbook
// joins the pieces, packs the folder and resets the state.
constexpr std::string_view EmptyMerges = "<mergeCells count=\"0\"></mergeCells>";
// The last column of an xlsx sheet, XFD. cellRef cuts larger columns to it, xlsxCommand refuses
// them, and ColumnStyle ends its table here however far a col element reaches.
constexpr int MaximumColumn = 16384;

// A sheet cut at the places where it is edited. SaveSheet joins the pieces in the order head,
// rows, middle, merges, tail and puts the sheetData tags back around the rows, so no piece may
// hold those tags. A deleted sheet stays in the list as an empty one with no name, which keeps the
// indexes of the others.
struct XlsxSheet
{
    std::string name;   // as xl/workbook.xml spells it (UTF-8, escaped)
    std::string relationship;
    std::string part;   // the worksheet's part name, found through its relationship
    // Set at the end of OpenSheet. While it is false the part on disk is the sheet's whole
    // content, so SaveSheet leaves it alone and Dispatch refuses cell commands.
    bool loaded = false;
    TStrBuf head;       // up to <sheetData>
    TStrBuf middle;     // between </sheetData> and <mergeCells>, kept in place
    TStrBuf merges;
    TStrBuf tail;
    // The index is the row number, so inserting or erasing a row has to be followed by RenumberRow
    // on the rows from there on.
    std::vector<std::string> rows{1};   // rows[r] is row r; rows[0] is unused
    int currentRow = 1;
    // The last column known to be in use: a style set on a whole row runs up to it, and the saved
    // dimension reaches at least this far.
    int maxCol = 1;
    // The columns' default styles, read from the cols element when first asked for; every
    // value written asks, so the element is not parsed per cell.
    std::vector<int> columnStyles;
    // WriteColumns sets it back to false, and changes of the col elements pass through there; a
    // change that went round it would leave old styles in the table.
    bool columnStylesKnown = false;
    int RowCount() const { return static_cast<int>(rows.size()) - 1; }
};

struct XlsxWorkbook
{
    // -2 is nothing open, -1 opened without a template yet, 0 a template loaded, -3 a failed load.
    // xlsxCommand moves it forward and CloseWorkbook sets it back to -2.
    int state = -2;
    int current = -1;
    // CloseWorkbook makes a file when this is set; a workbook loaded and closed without a change
    // leaves no output.
    bool modified = false;
    // The region copy from columns other than the first has told the user once.
    bool regionColumnsTold = false;
    std::string packageFolder;
    std::string outputFile;
    TStrBuf styles;
    // The shared strings as the template brought them, read by SharedString and not written back:
    // new texts go into the cells as inline strings, so the table and the indexes into it stay
    // true.
    TStrBuf shared;
    std::vector<XlsxSheet> sheets;
};
// The functions here read and change this one object directly, so two workbooks cannot be filled
// side by side.
XlsxWorkbook g_book;

std::string PartPath(const std::string& part)
{
    return g_book.packageFolder + "/" + part;
}

std::string ReadPart(const std::string& part)
{
    std::string text;
    readWholeFile(PartPath(part), text);
    return text;
}

bool WritePart(const std::string& part, std::string_view text)
{
    if (writeWholeFile(PartPath(part), text))
        return true;
    zInfo(false, 0, "Невозможно открыть файл %s для сохранения", PartPath(part).c_str());
    return false;
}

// The value of an attribute inside the element text; empty when absent.
std::string Attribute(std::string_view element, std::string_view name)
{
    // The blank in front makes the name match whole: s is not found at the end of another
    // attribute's name. Callers cut the element at its closing bracket, so that an attribute of a
    // child or of the next element is not taken for its own. The value comes back still escaped,
    // and an empty value looks like an absent one.
    const std::string pattern = " " + std::string(name) + "=\"";
    const std::size_t at = element.find(pattern);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + pattern.size();
    const std::size_t end = element.find('"', start);
    return end == std::string_view::npos ? std::string()
                                         : std::string(element.substr(start, end - start));
}

// Sets the attribute of the start tag at `tagStart` (added at its end when absent).
void SetAttribute(std::string& xml, std::size_t tagStart, std::string_view name,
                  std::string_view value)
{
    std::size_t tagEnd = xml.find('>', tagStart);
    if (tagEnd == std::string::npos)
        return;
    const std::string pattern = " " + std::string(name) + "=\"";
    const std::size_t at = xml.find(pattern, tagStart);
    // A hit behind the end of this tag belongs to a later element; the attribute is then added
    // here instead. The value goes in as it stands, so it has to be escaped already.
    if (at != std::string::npos && at < tagEnd) {
        const std::size_t start = at + pattern.size();
        const std::size_t end = xml.find('"', start);
        xml.replace(start, end - start, value);
        return;
    }
    // In an empty-element tag the attribute goes before the slash. The text behind the tag moves
    // with either change, so offsets past the tag's start have to be found again.
    if (xml[tagEnd - 1] == '/')
        --tagEnd;
    xml.insert(tagEnd, pattern + std::string(value) + "\"");
}

void RemoveAttribute(std::string& xml, std::size_t tagStart, std::string_view name)
{
    const std::size_t tagEnd = xml.find('>', tagStart);
    const std::string pattern = " " + std::string(name) + "=\"";
    const std::size_t at = xml.find(pattern, tagStart);
    if (at == std::string::npos || at > tagEnd)
        return;
    // Erases from the blank before the name to the closing quote, so the attributes left keep one
    // blank between them.
    const std::size_t end = xml.find('"', at + pattern.size());
    xml.erase(at, end + 1 - at);
}

// Null while no sheet is current, when the index is -1 or -2. The pointer may not survive a
// growing sheet list, so it has to be taken again after CopyWorkSheet.
XlsxSheet* Current()
{
    if (g_book.current < 0 || g_book.current >= static_cast<int>(g_book.sheets.size()))
        return nullptr;
    return &g_book.sheets[static_cast<std::size_t>(g_book.current)];
}

// ---- Rows -------------------------------------------------------------------------------

void RenumberRow(std::string& row, int number)
{
    if (row.empty())
        return;
    // A row without any reference ("<row></row>") stays as it is.
    if (row.find(" r=\"") == std::string::npos)
        return;
    // The cells keep their column letters and take the row's number: in a row moved from 5 to 6,
    // B5 becomes B6. The search position stays good through the change, because SetAttribute
    // alters text behind the start of the tag.
    SetAttribute(row, 0, "r", std::to_string(number));
    for (std::size_t at = row.find("<c ", 0); at != std::string::npos;
         at = row.find("<c ", at + 1)) {
        const std::size_t end = row.find('>', at);
        const std::string ref = Attribute(std::string_view(row).substr(at, end - at), "r");
        if (ref.empty())
            continue;
        int r = 0, c = 0;
        parseCellRef(ref, r, c);
        SetAttribute(row, at, "r", cellRef(number, c));
    }
}

// The corners of a range reference "A1:B2"; false for anything else.
bool ReadRange(std::string_view ref, int& r1, int& c1, int& r2, int& c2)
{
    // A1:B2 gives 1, 1, 2, 2. A single cell has no colon and is refused, as is a text longer than
    // 31 characters; the corners then keep what they held.
    const std::size_t colon = ref.find(':');
    if (ref.size() > 31 || colon == std::string_view::npos)
        return false;
    parseCellRef(ref.substr(0, colon), r1, c1);
    parseCellRef(ref.substr(colon + 1), r2, c2);
    return true;
}

// Each merged range of the sheet through `change`, which may move its corners.
template <class Change>
void ChangeMerges(XlsxSheet& sheet, Change change)
{
    // Works on a copy and stores it at the end, so `change` must not edit the merge list of the
    // same sheet: that edit would be overwritten. The number of ranges stays, so the count
    // attribute needs no update.
    std::string merges = sheet.merges.str();
    for (std::size_t at = merges.find("<mergeCell "); at != std::string::npos;
         at = merges.find("<mergeCell ", at + 1)) {
        const std::size_t end = merges.find('>', at);
        int r1, c1, r2, c2;
        if (!ReadRange(Attribute(std::string_view(merges).substr(at, end - at), "ref"), r1, c1,
                       r2, c2))
            continue;
        change(r1, c1, r2, c2);
        SetAttribute(merges, at, "ref", cellRef(r1, c1) + ":" + cellRef(r2, c2));
    }
    sheet.merges.set(merges);
}

// The count attribute of the merge list: the number of its ranges.
void CountMerges(std::string& merges)
{
    int count = 0;
    // The blank behind the name keeps the enclosing mergeCells element out of the count.
    for (std::size_t at = merges.find("<mergeCell "); at != std::string::npos;
         at = merges.find("<mergeCell ", at + 1))
        ++count;
    SetAttribute(merges, 0, "count", std::to_string(count));
}

// The merged ranges as `row` goes: the ranges below it move up, a range over it loses
// that row, and a range that lay on it alone, or is left one cell, goes (kept, it would
// hide the values of the row that moves up).
void DropRowFromMerges(XlsxSheet& sheet, int row)
{
    std::string merges = sheet.merges.str();
    bool dropped = false;
    for (std::size_t at = merges.find("<mergeCell "); at != std::string::npos;) {
        const std::size_t gt = merges.find('>', at);
        if (gt == std::string::npos)
            break;
        int r1, c1, r2, c2;
        if (!ReadRange(Attribute(std::string_view(merges).substr(at, gt - at), "ref"), r1, c1,
                       r2, c2)) {
            at = merges.find("<mergeCell ", gt);
            continue;
        }
        // With row 5 going, A6:B8 becomes A5:B7 and A3:B7 becomes A3:B6. A5:B5 gets a last row of
        // 4, above its first row 5, and A4:A5 shrinks to the single cell A4; both are taken out
        // below.
        if (r1 > row)
            --r1;
        if (r2 >= row)
            --r2;
        if (r2 < r1 || (r1 == r2 && c1 == c2)) {
            std::size_t end = gt + 1;
            // An element may be written with an end tag of its own, 12 characters long, which has
            // to go too.
            if (merges[gt - 1] != '/') {
                const std::size_t close = merges.find("</mergeCell>", gt);
                end = close == std::string::npos ? end : close + 12;
            }
            merges.erase(at, end - at);
            dropped = true;
            // The text behind has moved up to this position, so the search starts here and not one
            // further.
            at = merges.find("<mergeCell ", at);
            continue;
        }
        SetAttribute(merges, at, "ref", cellRef(r1, c1) + ":" + cellRef(r2, c2));
        at = merges.find("<mergeCell ", at + 1);
    }
    if (dropped)
        CountMerges(merges);
    sheet.merges.set(merges);
}

// Merged ranges at or below `row` move by `delta` rows.
void ShiftMerges(XlsxSheet& sheet, int row, int delta)
{
    // For a row inserted at 5, A5:B6 moves to A6:B7, A3:B7 grows to A3:B8 and A2:B4 stays.
    ChangeMerges(sheet, [&](int& r1, int&, int& r2, int&) {
        if (r1 >= row)
            r1 += delta;
        if (r2 >= row)
            r2 += delta;
    });
}

// A copy of a row with its values and inline texts emptied.
std::string EmptiedCopy(std::string row)
{
    // The value elements stay in place, empty, so the cell keeps its form and style. The shared
    // string type has to go with the value: GetCellValue would read the empty index as 0 and
    // return the table's first string. Each search goes on behind the tag just handled, which
    // keeps the loop from finding it again.
    for (std::size_t at = row.find("<v>"); at != std::string::npos; at = row.find("<v>", at + 3)) {
        const std::size_t end = row.find("</v>", at);
        if (end == std::string::npos)
            break;
        row.erase(at + 3, end - at - 3);
    }
    for (std::size_t at = row.find("<t>"); at != std::string::npos; at = row.find("<t>", at + 3)) {
        const std::size_t end = row.find("</t>", at);
        if (end == std::string::npos)
            break;
        row.erase(at + 3, end - at - 3);
    }
    // An emptied shared string is no string any more.
    for (std::size_t at = row.find(" t=\"s\""); at != std::string::npos; at = row.find(" t=\"s\""))
        row.erase(at, 6);
    return row;
}

// With tracing on, the heading, the sheet's first rows up to the limit and its merge list.
void DumpSheet(const std::string& heading, const XlsxSheet& sheet, int limit)
{
    if (Trace().level == 0)
        return;
    rptTrace("%-.78s\n", heading.c_str());
    for (int r = 1; r <= std::min(limit, sheet.RowCount()); ++r)
        rptTrace("%3d:  %-.540s\n", r, sheet.rows[static_cast<std::size_t>(r)].c_str());
    if (sheet.merges.length() > 20)
        rptTrace("\nmerge:  %-.540s\n", sheet.merges.text());
}

// Puts a row in front of the current one and gives it the current number; the rows from there on
// move down by one. With keepLayout the new row is an emptied copy of the one above and brings
// that row's attributes and styles; at row 1 it is a copy of row 1 itself.
void InsertRecord(XlsxSheet& sheet, bool keepLayout)
{
    const int p = std::max(sheet.currentRow, 1);
    rptTrace("insertRecord(%d) %d\n", keepLayout ? 1 : 0, p);
    // A current row beyond the end first gets the missing rows as empty strings. With 3 rows and
    // the current row 7 the list grows to the entries 0 to 6, so the insertion at 7 lands at its
    // end.
    if (p > sheet.RowCount() + 1)
        sheet.rows.resize(static_cast<std::size_t>(p));
    // The reference is used up in the next line, which copies the row: the insertion further down
    // may move the strings it points to.
    const std::string& above = sheet.rows[static_cast<std::size_t>(p > 1 ? p - 1 : 1)];
    std::string copy = above.empty() ? std::string("<row></row>") : EmptiedCopy(above);
    if (!keepLayout) {
        const std::size_t gt = copy.find('>');
        const bool selfClosing = gt != std::string::npos && copy[gt - 1] == '/';
        copy.replace(0, gt + 1, text::Format("<row r=\"%d\">", p) + (selfClosing ? "</row>" : ""));
    }
    sheet.rows.insert(sheet.rows.begin() + p, copy);
    // The inserted copy still carries the number of the row above, and the rows behind it are one
    // too low, so the numbering starts at the new row.
    for (int r = p; r <= sheet.RowCount(); ++r)
        RenumberRow(sheet.rows[static_cast<std::size_t>(r)], r);
    ShiftMerges(sheet, p, 1);
    DumpSheet("insertRecord() OK", sheet, 256);
}

void ExtendRows(XlsxSheet& sheet, int row)
{
    // A sheet that already reaches the row is left as it is, so callers can ask without checking
    // first.
    while (sheet.RowCount() < row)
        sheet.rows.push_back(text::Format("<row r=\"%d\"></row>", sheet.RowCount() + 1));
}

void DeleteRecord(XlsxSheet& sheet)
{
    // The number is kept apart because currentRow may change before the merged ranges are brought
    // into line with the row that went.
    const int p = sheet.currentRow;
    rptTrace("deleteRecord() r1: %d (%d)\n", p, sheet.RowCount());
    if (p < 1 || p > sheet.RowCount())
        return;
    sheet.rows.erase(sheet.rows.begin() + p);
    if (p >= sheet.RowCount())
        sheet.currentRow = std::max(sheet.RowCount() - 1, 1);
    for (int r = p; r <= sheet.RowCount(); ++r)
        RenumberRow(sheet.rows[static_cast<std::size_t>(r)], r);
    DropRowFromMerges(sheet, p);
}

// Selecting makes a row current, with the sheet extended to it. Row 0 with a column selects row 1;
// 0 with 0 keeps the current row.
void SelectCells(XlsxSheet& sheet, int row, int column)
{
    ExtendRows(sheet, row);
    if (row > 0)
        sheet.currentRow = row;
    else if (column > 0)
        sheet.currentRow = 1;
    sheet.maxCol = std::max(sheet.maxCol, column);
}

// ---- Columns ----------------------------------------------------------------------------

struct ColumnSpan
{
    // Both numbers must agree with the attributes inside `element`: searches use the numbers,
    // while WriteColumns writes the element text alone. WithRange brings the text into line.
    int min = 0;
    int max = 0;
    std::string element;
};

// The col elements of the head's cols element, in order: 1, 0 when there is none, or the
// negative code of a cols element that cannot be read.
int ReadColumns(const XlsxSheet& sheet, std::vector<ColumnSpan>& spans, int& first, int& last)
{
    // `first` and `last` become the offsets of the cols element's start and end tags, for
    // WriteColumns to replace; they hold as long as the head is not changed in between. The
    // elements' texts are kept whole, so attributes that are not handled here come out unchanged.
    spans.clear();
    first = sheet.head.find("<cols>", 0);
    last = first >= 0 ? sheet.head.find("</cols>", first) : -1;
    if (first < 0 || last < 0)
        return 0;
    std::vector<ElementPiece> pieces;
    const std::string cols(sheet.head.at(first, last + 7 - first));
    const int split = splitElement(cols, pieces);
    if (split < 0)
        return split;
    for (const ElementPiece& piece : pieces) {
        ColumnSpan span;
        span.element = piece.value;
        span.min = std::atoi(Attribute(span.element, "min").c_str());
        span.max = std::atoi(Attribute(span.element, "max").c_str());
        spans.push_back(span);
    }
    return 1;
}

void WriteColumns(XlsxSheet& sheet, const std::vector<ColumnSpan>& spans, int first, int last)
{
    sheet.columnStylesKnown = false;
    std::string cols = "<cols>";
    for (const ColumnSpan& span : spans)
        cols += span.element;
    cols += "</cols>";
    // replace takes an inclusive range, and last + 6 is the final one of the end tag's 7
    // characters.
    if (first >= 0)
        sheet.head.replace(first, last + 6, cols);
    else
        sheet.head.concat(cols);   // the head ends where the sheet data begins
}

// Works on its own copy of the element, so one source can serve for the several parts OwnColumn
// splits it into.
std::string WithRange(std::string element, int min, int max)
{
    SetAttribute(element, 0, "min", std::to_string(min));
    SetAttribute(element, 0, "max", std::to_string(max));
    return element;
}

// Gives the column its own col element, split out of one that covers it, or a new one in
// column order (then `made` is set); the element's index.
std::size_t OwnColumn(std::vector<ColumnSpan>& spans, int column, bool& made)
{
    made = false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        ColumnSpan& span = spans[i];
        // An element for columns 2 to 6, asked for column 4, splits into 2 to 3, 4, and 5 to 6,
        // and the index of the middle one is returned. Each part keeps the width and style of the
        // whole, so the neighbours look as before.
        if (span.min <= column && column <= span.max) {
            std::vector<ColumnSpan> parts;
            if (span.min < column)
                parts.push_back({span.min, column - 1, WithRange(span.element, span.min, column - 1)});
            const std::size_t own = i + parts.size();
            parts.push_back({column, column, WithRange(span.element, column, column)});
            if (column < span.max)
                parts.push_back({column + 1, span.max, WithRange(span.element, column + 1, span.max)});
            // The parts have to be complete by now: `span` refers into the list, and its element
            // goes with this line.
            spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
            spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(i), parts.begin(), parts.end());
            return own;
        }
    }
    std::size_t at = 0;
    while (at < spans.size() && spans[at].min < column)
        ++at;
    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(at),
                 {column, column, text::Format("<col min=\"%d\" max=\"%d\"/>", column, column)});
    made = true;
    return at;
}

// 0, or the negative code of a cols element that cannot be read, which stays as it is. A
// width (`custom`) given to a column no element covered gives the columns between the
// element before it and the column a width of 8.
int SetColumnAttribute(XlsxSheet& sheet, int column, std::string_view name,
                       std::string_view value, bool custom)
{
    std::vector<ColumnSpan> spans;
    int first, last;
    const int read = ReadColumns(sheet, spans, first, last);
    if (read < 0)
        return read;
    bool made = false;
    std::size_t own = OwnColumn(spans, column, made);
    // With an element up to column 2 and a new width for column 5 the gap begins at 3, so columns
    // 3 to 4 get an element. It goes in before the new one, whose index then moves up by one.
    const int gap = own > 0 ? spans[own - 1].max + 1 : 1;
    if (made && custom && gap < column) {
        spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(own),
                     {gap, column - 1,
                      text::Format("<col min=\"%d\" max=\"%d\" width=\"8\"/>", gap, column - 1)});
        ++own;
    }
    SetAttribute(spans[own].element, 0, name, value);
    if (custom)
        SetAttribute(spans[own].element, 0, "customWidth", "1");
    // An element made for a style has no width yet and gets one here; a width already there stays.
    if (Attribute(spans[own].element, "width").empty())
        SetAttribute(spans[own].element, 0, "width", "9.140625");
    WriteColumns(sheet, spans, first, last);
    return 0;
}

int ColumnStyle(XlsxSheet& sheet, int column)
{
    // The table is built once and then looked up by column number. Columns without a style hold 0,
    // which is also the answer for a column past the table, so the table need not reach beyond the
    // last styled column.
    if (!sheet.columnStylesKnown) {
        sheet.columnStyles.clear();
        std::vector<ColumnSpan> spans;
        int first, last;
        if (ReadColumns(sheet, spans, first, last) > 0)
            for (const ColumnSpan& span : spans) {
                const int style = std::atoi(Attribute(span.element, "style").c_str());
                // An element may run to the far end of the sheet or past it; the cut keeps the
                // table within MaximumColumn + 1 entries.
                const int top = std::min(span.max, MaximumColumn);
                if (style == 0 || span.min < 1 || top < span.min)
                    continue;
                if (static_cast<int>(sheet.columnStyles.size()) <= top)
                    sheet.columnStyles.resize(static_cast<std::size_t>(top) + 1, 0);
                for (int c = span.min; c <= top; ++c)
                    sheet.columnStyles[static_cast<std::size_t>(c)] = style;
            }
        sheet.columnStylesKnown = true;
    }
    return column >= 0 && column < static_cast<int>(sheet.columnStyles.size())
               ? sheet.columnStyles[static_cast<std::size_t>(column)]
               : 0;
}

// The row is only traced.
int SetColWidth(XlsxSheet& sheet, int row, int column, const std::string& widthText)
{
    rptTrace("setColWidth(%d, %d, %-.60s)\n", row, column, widthText.c_str());
    // Whole characters of the default font, as the office program stores them.
    const double width = std::clamp(std::atof(widthText.c_str()), 1.0, 255.0);
    // Adding 0.49 before the cut takes 12.5 down to 12 and 12.6 up to 13. A width of 10 is then
    // stored as 10.7109375: 75 / 7 * 256 is 2742.86, cut to 2742 and divided by 256. A text that
    // is no number reads as 0, which the clamp has raised to 1.
    const int characters = static_cast<int>(width + 0.49);
    const double stored
        = static_cast<int>((characters * 7.0 + 5.0) / 7.0 * 256.0) / 256.0;
    const int result = SetColumnAttribute(sheet, column, "width", text::Format("%.12f", stored), true);
    if (result < 0) {
        rptTrace("setColWidth error: %d", result);
        return result;
    }
    sheet.maxCol = std::max(sheet.maxCol, column);
    g_book.modified = true;
    return 0;
}

// The start of the next cell element of the row from `from`; npos when none.
std::size_t NextCell(const std::string& row, std::size_t from)
{
    // The character behind the name sets a cell apart from other elements that begin with c. A
    // cell tag without attributes is found too, so that AddColumn can tell the user about it.
    for (std::size_t at = row.find("<c", from); at != std::string::npos; at = row.find("<c", at + 2))
        if (at + 2 < row.size() && (row[at + 2] == ' ' || row[at + 2] == '>' || row[at + 2] == '/'))
            return at;
    return std::string::npos;
}

// Column `column` and the ones after it move right by one: cells, merges and widths. In each
// row the new cell takes the style and type of its left neighbour, and the new column the
// default style of the column on its left.
void AddColumn(XlsxSheet& sheet, int row, int column)
{
    rptTrace("addColumn(%d, %d)\n", row, column);
    // The command's row becomes the current one, but the column goes through all rows of the
    // sheet.
    if (row >= 0)
        SelectCells(sheet, row, column);
    for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
        std::string& text = sheet.rows[r];
        std::string copy;   // the start tag of the row's cell on the left of the new column
        for (std::size_t at = NextCell(text, 0); at != std::string::npos; at = NextCell(text, at + 2)) {
            const std::size_t end = text.find('>', at);
            if (end == std::string::npos)
                break;
            const std::string ref = Attribute(std::string_view(text).substr(at, end - at), "r");
            if (ref.empty()) {
                zInfo(false, 0, "Неверный шаблон. Есть ячейки без адреса.");
                break;
            }
            int rr = 0, c = 0;
            parseCellRef(ref, rr, c);
            // For a new column 3 the start tag of B1 is remembered, C1 becomes D1, and the
            // remembered tag goes in front of it as an empty C1. It is cleared then, so that the
            // cells further right move without another copy. A row that ends with B1 gets no new
            // cell.
            if (c == column - 1) {
                copy = text.substr(at, end + 1 - at);
                // The remembered start tag is closed as an empty element: the new cell takes the
                // neighbour's attributes and not its content.
                if (copy[copy.size() - 2] != '/')
                    copy.insert(copy.size() - 1, "/");
            } else if (c >= column) {
                SetAttribute(text, at, "r", cellRef(rr, c + 1));
                if (!copy.empty()) {
                    SetAttribute(copy, 0, "r", cellRef(rr, column));
                    text.insert(at, copy);
                    // Steps over the inserted cell to stand on the moved one again; without this
                    // the search would find the moved cell a second time and shift it once more.
                    at += copy.size();
                }
                copy.clear();
            }
        }
    }
    ChangeMerges(sheet, [&](int& r1, int& c1, int& r2, int& c2) {
        rptTrace("addColumn: merge %-.140s\n", (cellRef(r1, c1) + ":" + cellRef(r2, c2)).c_str());
        // A range that ends left of the new column stays. For column 3, B1:D1 becomes B1:E1, since
        // the column falls inside it, and C1:D1 becomes D1:E1.
        if (c2 < column)
            return;
        ++c2;
        if (c1 >= column)
            ++c1;
        rptTrace("addColumn:   replace %-.40s p: %d p2: %d\n",
                 (cellRef(r1, c1) + ":" + cellRef(r2, c2)).c_str(), c1, c2);
    });
    std::vector<ColumnSpan> spans;
    int first, last;
    if (ReadColumns(sheet, spans, first, last) > 0) {
        // An element over the new column grows and those to its right move: for column 3, 2 to 4
        // becomes 2 to 5, and 3 to 3 becomes 4 to 4.
        for (ColumnSpan& span : spans) {
            if (span.min >= column)
                ++span.min;
            if (span.max >= column)
                ++span.max;
            span.element = WithRange(span.element, span.min, span.max);
        }
        WriteColumns(sheet, spans, first, last);
    }
    // Asked after the col elements have moved, so both columns are looked up in the new numbering.
    // An element that spans both already gives the new column its style, and then nothing is set.
    const int leftStyle = column > 1 ? ColumnStyle(sheet, column - 1) : 0;
    if (leftStyle > 0 && ColumnStyle(sheet, column) != leftStyle)
        SetColumnAttribute(sheet, column, "style", std::to_string(leftStyle), false);
    sheet.maxCol = std::max(sheet.maxCol + 1, column);
    g_book.modified = true;
}

std::string GetCellValue(XlsxSheet& sheet, int row, int column);
void SetCellValue(XlsxSheet& sheet, int row, int column, const std::string& value, char kind);
std::size_t FindCell(const std::string& row, int column, const std::string& ref);

// The value of one cell goes to another, as a number, a date or a text after the source
// cell's type; the source keeps an empty value of that kind.
void MoveValue(XlsxSheet& sheet, int fromRow, int fromColumn, int toRow, int toColumn)
{
    if (fromRow < 1 || fromRow > sheet.RowCount())
        return;
    const std::string& text = sheet.rows[static_cast<std::size_t>(fromRow)];
    const std::size_t cell = FindCell(text, fromColumn, cellRef(fromRow, fromColumn));
    if (cell == std::string::npos)
        return;
    const std::string type
        = Attribute(std::string_view(text).substr(cell, text.find('>', cell) - cell), "t");
    // A cell without a type is a number. Shared and inline strings both go on as V.
    const char kind = type.empty() || type == "n" ? 'N' : type == "d" ? 'D' : 'V';
    // What is needed from the source is copied before the first write: SetCellValue can add rows,
    // which may move the string `text` refers to.
    const std::string value = GetCellValue(sheet, fromRow, fromColumn);
    SetCellValue(sheet, toRow, toColumn, value, kind);
    SetCellValue(sheet, fromRow, fromColumn, "", kind);
}

// Merges the range, joined with a merged range it continues or that continues it. A new
// range whose first cell is empty takes the first value of its first row.
void MergeCells(XlsxSheet& sheet, int r1, int c1, int r2, int c2)
{
    // The corners may be given in any order; from here on r1, c1 is the upper left one, on which
    // the comparisons below depend.
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    if (r1 == r2 && c1 == c2)
        return;
    sheet.maxCol = std::max(sheet.maxCol, c2);
    std::string merges = sheet.merges.empty() ? std::string(EmptyMerges) : sheet.merges.str();
    const std::string first = cellRef(r1, c1), last = cellRef(r2, c2);
    rptTrace("mergeCells(%d, %d,  %d, %d (%s)) merge.s: %-.60s\n", r1, c1, r2, c2,
             (first + ":" + last).c_str(), merges.c_str());
    // Without its end tag the list offers no place for a range, and a range already listed needs
    // no second entry.
    if (merges.find("</mergeCells>") == std::string::npos
        || merges.find("<mergeCell ref=\"" + first + ":" + last + "\"/>") != std::string::npos)
        return;
    // Looked up before any value moves. A merged area shows its first cell, so this decides
    // whether that cell has to take a value from another one.
    const bool firstEmpty = GetCellValue(sheet, r1, c1).empty();
    // Puts `ref` into the ref attribute of the element at `at`.
    auto reshape = [&](std::size_t at, const std::string& ref) {
        SetAttribute(merges, at, "ref", ref);
        sheet.merges.set(merges);
        g_book.modified = true;
    };
    bool joined = false;
    for (std::size_t at = merges.find("<mergeCell "); at != std::string::npos && !joined;) {
        const std::size_t close = merges.find("/>", at);
        if (close == std::string::npos)
            break;
        int sr, sc, er, ec;
        const std::string ref = Attribute(std::string_view(merges).substr(at, close - at), "ref");
        if (!ReadRange(ref, sr, sc, er, ec)) {
            at = merges.find("<mergeCell ", close);
            continue;
        }
        rptTrace("mergeCells: merge %-.140s\n", merges.c_str() + at);
        const bool sameRows = sr == r1 && er == r2;
        const bool sameColumns = sc == c1 && ec == c2;
        // A range that lies inside the new one is dropped, since merged ranges must not overlap,
        // and the search goes on from the same position for others.
        if (sr >= r1 && er <= r2 && sc >= c1 && ec <= c2) {
            rptTrace("mergeCells: p: %d p2: %d del %-.40s\n", static_cast<int>(at),
                     static_cast<int>(close + 2), merges.c_str() + at);
            merges.erase(at, close + 2 - at);
            at = merges.find("<mergeCell ", at);
        } else if ((sameRows && sc == c2) || (sameColumns && sr == r2)) {
            // The old range begins in the last column or row of the new one: C1:E1 joined by A1:C1
            // becomes A1:E1, with the new start and the old end. The value shown so far lies in
            // C1, now inside the range, and moves to A1 if that is empty.
            reshape(at, first + ref.substr(ref.find(':')));
            if (firstEmpty)
                MoveValue(sheet, sr, sc, r1, c1);
            rptTrace("mergeCells:  lt.merge.s: %-.60s  row: %d  col: %d\n", merges.c_str(), r1, c1);
            return;
        } else if ((sameRows && ec == c1) || (sameColumns && er == r1)) {
            // The mirrored case: A1:C1 joined by C1:E1 keeps its start and takes the new end,
            // giving A1:E1. The first cell stays the same, so no value moves.
            reshape(at, ref.substr(0, ref.find(':') + 1) + last);
            rptTrace("mergeCells:  rb.merge.s: %-.60s  row: %d  col: %d\n", merges.c_str(), r1, c1);
            return;
        } else if (sr <= r1 && er >= r2 && sc <= c1 && ec >= c2) {
            rptTrace("mergeCells:  already in cells %-.60s  row: %d  col: %d\n", merges.c_str(),
                     r1, c1);
            return;
        } else {
            at = merges.find("<mergeCell ", close);
        }
    }
    // A range with the same first corner is given the new last corner: A1:B5 merged again as A1:D2
    // becomes A1:D2.
    const std::string begins = "<mergeCell ref=\"" + first + ":";
    const std::size_t begin = merges.find(begins);
    if (begin != std::string::npos) {
        reshape(begin, first + ":" + last);
        return;
    }
    // The same for a range that shares the last corner. It is found by its end, so the start of
    // its ref attribute and of its element are searched for backwards.
    const std::size_t ends = merges.find(":" + last + "\"/><");
    if (ends != std::string::npos) {
        const std::size_t ref = merges.rfind("ref=\"", ends);
        if (ref != std::string::npos && ends - ref <= 22) {
            reshape(merges.rfind("<mergeCell ", ref), first + ":" + last);
            return;
        }
    }
    const std::string element = "<mergeCell ref=\"" + first + ":" + last + "\"/>";
    merges.insert(merges.find("</mergeCells>"), element);
    rptTrace("mergeCells:  add.merge.s: %-.60s\n", merges.c_str());
    CountMerges(merges);
    sheet.merges.set(merges);
    g_book.modified = true;
    // A value further along the first row would be hidden by the merge, so the first one found
    // moves into the first cell: with A1 empty and B1 and C1 filled, A1:C1 shows what was in B1.
    if (firstEmpty)
        for (int c = c1 + 1; c <= c2; ++c)
            if (!GetCellValue(sheet, r1, c).empty()) {
                MoveValue(sheet, r1, c, r1, c1);
                break;
            }
}

// ---- Cells ------------------------------------------------------------------------------

// The cell's start in the row, by its reference, else by its column; npos when none.
std::size_t FindCell(const std::string& row, int column, const std::string& ref)
{
    // The reference must lie inside the start tag of the nearest cell before it; a match in
    // something a cell contains does not count.
    const std::size_t exact = row.find(" r=\"" + ref + "\"");
    if (exact != std::string::npos) {
        const std::size_t start = row.rfind("<c ", exact);
        if (start != std::string::npos && row.find('>', start) > exact)
            return start;
    }
    // A cell whose row number is out of date is still found by its column letters.
    for (std::size_t at = row.find("<c "); at != std::string::npos; at = row.find("<c ", at + 1)) {
        const std::size_t end = row.find('>', at);
        int r = 0, c = 0;
        parseCellRef(Attribute(std::string_view(row).substr(at, end - at), "r"), r, c);
        if (c == column)
            return at;
    }
    return std::string::npos;
}

std::size_t CellEnd(const std::string& row, std::size_t start)
{
    // The result is one past the cell: behind the bracket of an empty element, else behind the 4
    // characters of the end tag.
    const std::size_t gt = row.find('>', start);
    if (row[gt - 1] == '/')
        return gt + 1;
    const std::size_t close = row.find("</c>", gt);
    return close == std::string::npos ? gt + 1 : close + 4;
}

// Puts a new cell into the row in column order.
void InsertCell(std::string& text, int column, const std::string& cell)
{
    // The new cell goes before the first cell of a higher column, which keeps the references
    // ascending as the format asks: with A and D present, B lands before D. Without a higher one
    // it goes to the row's end.
    std::size_t at = std::string::npos;
    for (std::size_t c = text.find("<c "); c != std::string::npos; c = text.find("<c ", c + 1)) {
        const std::size_t end = text.find('>', c);
        int r = 0, col = 0;
        parseCellRef(Attribute(std::string_view(text).substr(c, end - c), "r"), r, col);
        if (col > column) {
            at = c;
            break;
        }
    }
    if (at == std::string::npos) {
        at = text.find("</row>");
        if (at == std::string::npos) {
            // A row written as one empty tag is opened first; slash + 1 is then the place just
            // behind its start tag.
            const std::size_t slash = text.find("/>");
            if (slash == std::string::npos)
                return;
            text.replace(slash, 2, "></row>");
            at = slash + 1;
        }
    }
    text.insert(at, cell);
}

// Kind N gives a plain number and the other kinds an inline string, dates included, so the shared
// strings are not touched. An empty row is written whole, a missing cell is inserted in column
// order with the column's default style, and an existing cell is changed in place.
void SetCellValue(XlsxSheet& sheet, int row, int column, const std::string& value, char kind)
{
    if (row > sheet.RowCount())
        ExtendRows(sheet, row);
    // cellRef writes column 0 as the same 255, so the reference and the column number agree.
    if (column < 1)
        column = 255;
    sheet.maxCol = std::max(sheet.maxCol, column);
    const std::string ref = cellRef(row, column);
    std::string type, element;
    if (kind == 'N') {
        element = "<v>" + xmlText(value, false) + "</v>";
    } else {
        type = "inlineStr";
        element = "<is><t xml:space=\"preserve\">" + xmlText(value, false) + "</t></is>";
    }
    g_book.modified = true;
    std::string& text = sheet.rows[static_cast<std::size_t>(row)];
    rptTrace("set%cCellValue(r=\"%s\"):  %-.52s  len = %d\n", kind, ref.c_str(),
             element.c_str(), static_cast<int>(text.size()));
    const int style = ColumnStyle(sheet, column);
    const std::string styleAttribute = style > 0 ? text::Format(" s=\"%d\"", style) : "";
    const std::string typeAttribute = type.empty() ? "" : " t=\"" + type + "\"";
    const std::string cell = "<c r=\"" + ref + "\"" + styleAttribute + typeAttribute + ">"
                             + element + "</c>";
    if (text.empty() || text == "<row></row>") {
        text = text::Format("<row r=\"%d\">", row) + cell + "</row>";
        return;
    }
    const std::size_t found = FindCell(text, column, ref);
    if (found == std::string::npos) {
        InsertCell(text, column, cell);
        return;
    }
    // The cell exists: its style stays, its type follows the value, and its content is the
    // new value whatever it held (a value, an inline string, nothing).
    RemoveAttribute(text, found, "t");
    if (!type.empty())
        SetAttribute(text, found, "t", type);
    // Taken after the type has changed, because that may have moved the end of the start tag.
    const std::size_t gt = text.find('>', found);
    const std::size_t end = CellEnd(text, found);
    // A cell written as an empty element is opened: its slash and bracket give way to the content
    // and an end tag.
    if (text[gt - 1] == '/') {
        text.replace(gt - 1, 2, ">" + element + "</c>");
        return;
    }
    if (text.compare(end - 4, 4, "</c>") != 0)
        return;
    // A formula gives way to the value written over it.
    text.replace(gt + 1, end - 4 - gt - 1, element);
}

std::string SharedString(int index)
{
    const std::string& shared = g_book.shared.str();
    std::size_t at = 0;
    for (int i = 0; i <= index; ++i) {
        // The items are counted from the table's start at each call. The position moves past an
        // item except for the last, so that it ends on the start of the wanted one; an index past
        // the table gives an empty text.
        at = shared.find("<si>", at);
        if (at == std::string::npos)
            return {};
        if (i < index)
            at += 4;
    }
    const std::size_t end = shared.find("</si>", at);
    std::string value;
    // Formatted text is split into runs with a text element each, and their contents are joined.
    // The character behind the name tells this element from others that begin with t.
    for (std::size_t t = shared.find("<t", at); t != std::string::npos && t < end;
         t = shared.find("<t", t + 2)) {
        const char next = shared[t + 2];
        if (next != '>' && next != ' ')
            continue;
        const std::size_t open = shared.find('>', t);
        const std::size_t close = shared.find("</t>", open);
        value += shared.substr(open + 1, close - open - 1);
    }
    return value;
}

// A missing row, a missing cell and a cell without content all give an empty text. The value is
// turned from escaped UTF-8 back into unescaped code page 1251, the form in which SetCellValue
// takes it.
std::string GetCellValue(XlsxSheet& sheet, int row, int column)
{
    if (row < 1 || column < 1 || row > sheet.RowCount())
        return {};
    const std::string& text = sheet.rows[static_cast<std::size_t>(row)];
    const std::size_t start = FindCell(text, column, cellRef(row, column));
    if (start == std::string::npos)
        return {};
    const std::size_t gt = text.find('>', start);
    if (text[gt - 1] == '/')
        return {};
    const std::string type = Attribute(std::string_view(text).substr(start, gt - start), "t");
    const std::size_t end = CellEnd(text, start);
    const std::string cell = text.substr(gt + 1, end - gt - 1);
    std::string value;
    if (type == "inlineStr") {
        const std::size_t t = cell.find("<t");
        if (t != std::string::npos) {
            const std::size_t open = cell.find('>', t);
            value = cell.substr(open + 1, cell.find("</t>", open) - open - 1);
        }
    } else {
        const std::size_t v = cell.find("<v");
        if (v != std::string::npos) {
            const std::size_t open = cell.find('>', v);
            value = cell.substr(open + 1, cell.find("</v>", open) - open - 1);
        }
        // For a shared string the value read so far is its index in the table.
        if (type == "s")
            value = SharedString(std::atoi(value.c_str()));
    }
    value = text::Utf8ToCp1251(xmlDecode(value));
    rptTrace("getCellValue(%d, %d, %s):  %-.100s\n", row, column, type.c_str(), value.c_str());
    return value;
}

// ---- Styles -----------------------------------------------------------------------------

// The children of the styles' list element (numFmts, fonts, cellXfs): the start of each.
std::vector<std::pair<int, int>> ListItems(const TStrBuf& styles, const std::string& list,
                                           const std::string& item)
{
    // Each pair holds the offsets of an item's first and last character, both inclusive. The pairs
    // follow the order of the text, so a pair's place in the result is the index by which styles
    // refer to the item.
    std::vector<std::pair<int, int>> items;
    const int open = styles.findTag("<" + list, 0);
    const int close = open >= 0 ? styles.find("</" + list + ">", open) : -1;
    if (open < 0 || close < 0)
        return items;
    // The end of the list bounds the search, since xf elements, for one, stand in another list of
    // the styles as well. The list's own tag is passed over, as font does not match fonts.
    for (int at = styles.findTag("<" + item, open); at >= 0 && at < close;) {
        const int gt = styles.find(">", at);
        int end = gt;
        // An end tag is the name and 3 more characters, so its last one lies the name's length
        // plus 2 behind its start: 4 for xf.
        if (styles.str()[static_cast<std::size_t>(gt - 1)] != '/')
            end = styles.find("</" + item + ">", at) + static_cast<int>(item.size()) + 2;
        items.emplace_back(at, end);
        at = styles.findTag("<" + item, end);
    }
    return items;
}

// Appends an item to the list, with its count; the new item's index.
int AppendListItem(const std::string& list, const std::string& element)
{
    TStrBuf& styles = g_book.styles;
    const int open = styles.findTag("<" + list, 0);
    if (open < 0)
        return -1;
    const int close = styles.find("</" + list + ">", open);
    if (close < 0)
        return -1;
    const std::string item = list == "numFmts" ? "numFmt"
                             : list == "fonts" ? "font"
                             : list == "fills" ? "fill"
                             : list == "borders" ? "border" : "xf";
    // An item of the same text is taken again: styles do not grow with every cell.
    const auto items = ListItems(styles, list, item);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (styles.at(items[i].first, items[i].second - items[i].first + 1) == element)
            return static_cast<int>(i);
    // Items are referred to by position, so one added at the end gets the old number of items as
    // its index, and the indexes in use stay valid.
    const int index = static_cast<int>(items.size());
    styles.insertAt(close, element);
    std::string text = styles.str();
    // The offset of the list's start tag still holds, since the item went in behind it. In a list
    // of 12 items the new one gets index 12 and the count becomes 13.
    SetAttribute(text, static_cast<std::size_t>(open), "count", std::to_string(index + 1));
    styles.set(text);
    return index;
}

// The xf of cell style `base` (the last one for an index past them); false without any.
bool CellXf(int base, std::string& xf)
{
    const auto xfs = ListItems(g_book.styles, "cellXfs", "xf");
    if (xfs.empty())
        return false;
    // An index past the list takes the last xf and a negative one the first, so there is a base to
    // derive from as long as the list has an entry.
    const auto [first, last] = xfs[static_cast<std::size_t>(std::clamp<int>(
        base, 0, static_cast<int>(xfs.size()) - 1))];
    xf = g_book.styles.at(first, last - first + 1);
    return true;
}

// With tracing on, the line `head` of a style setter on the cell of style `base` with the
// style's xf and the index it holds in `idName`.
void TraceStyle(const std::string& head, int base, const char* idName, int length)
{
    std::string xf;
    if (Trace().level != 0 && CellXf(base, xf))
        rptTrace("%s xfId = %d %s = %d u: %-.*s\n", head.c_str(), base, idName,
                 std::atoi(Attribute(xf, idName).c_str()), length, xf.c_str());
}

// A copy of cell style `base` with one attribute of its xf changed; the new style's index.
int DeriveStyle(int base, const std::string& name, const std::string& value,
                const std::string& applyName)
{
    // The xf is changed in a copy, because other cells may share the base style. Asking again for
    // the same change gives the same index, as AppendListItem finds the equal text. Without any xf
    // the result is -1, which ApplyStyle takes as no change.
    std::string xf;
    if (!CellXf(base, xf))
        return -1;
    SetAttribute(xf, 0, name, value);
    SetAttribute(xf, 0, applyName, "1");
    return AppendListItem("cellXfs", xf);
}

int NumberFormatId(const std::string& format)
{
    // Format codes are attribute text of a UTF-8 part.
    const std::string code = xmlText(format, false);
    TStrBuf& styles = g_book.styles;
    // Numbers below 164 are kept for built-in formats, so the first format added gets 164 and
    // later ones the highest in the list plus one: with 164 and 170 present the next is 171.
    int highest = 163;
    for (const auto& [first, last] : ListItems(styles, "numFmts", "numFmt")) {
        const std::string element(styles.at(first, last - first + 1));
        const int id = std::atoi(Attribute(element, "numFmtId").c_str());
        if (Attribute(element, "formatCode") == code)
            return id;
        highest = std::max(highest, id);
    }
    // The list is optional in a styles part. When made it goes right behind the styleSheet start
    // tag, since the format wants it before the other lists.
    if (styles.findTag("<numFmts", 0) < 0) {
        const int at = styles.findTag("<styleSheet", 0);
        if (at < 0)
            return -1;
        styles.insertAfter(styles.find(">", at), "<numFmts count=\"0\"></numFmts>");
    }
    AppendListItem("numFmts", text::Format("<numFmt numFmtId=\"%d\" formatCode=\"%s\"/>",
                                           highest + 1, code.c_str()));
    return highest + 1;
}

int CellStyle(XlsxSheet& sheet, int row, int column)
{
    if (row < 1 || row > sheet.RowCount())
        return ColumnStyle(sheet, column);
    const std::string& text = sheet.rows[static_cast<std::size_t>(row)];
    const std::size_t start = FindCell(text, column, cellRef(row, column));
    // A cell that does not exist yet counts with its column's style. One that is there without a
    // style attribute counts as style 0 and not as the column's.
    if (start == std::string::npos)
        return ColumnStyle(sheet, column);
    const std::size_t gt = text.find('>', start);
    return std::atoi(Attribute(std::string_view(text).substr(start, gt - start), "s").c_str());
}

void SetCellStyle(XlsxSheet& sheet, int row, int column, int style)
{
    ExtendRows(sheet, row);
    std::string& text = sheet.rows[static_cast<std::size_t>(row)];
    const std::size_t start = FindCell(text, column, cellRef(row, column));
    if (start == std::string::npos) {
        // A cell of the style without a value.
        const std::string cell = text::Format("<c r=\"%s\" s=\"%d\"/>",
                                              cellRef(row, column).c_str(), style);
        if (text.empty() || text == "<row></row>")
            text = text::Format("<row r=\"%d\">", row) + cell + "</row>";
        else
            InsertCell(text, column, cell);
        sheet.maxCol = std::max(sheet.maxCol, column);
        return;
    }
    SetAttribute(text, start, "s", std::to_string(style));
}

// A style change on a cell, a whole column (row 0) or a whole row (column 0).
template <class Derive>
void ApplyStyle(XlsxSheet& sheet, int row, int column, Derive derive)
{
    // `derive` takes the style number in force and returns the new one, or a negative value to
    // leave things as they are. For a whole column the change goes into the col element, so cells
    // already written there keep their own style.
    if (row == 0 && column > 0) {
        const int style = derive(ColumnStyle(sheet, column), 0, column);
        if (style >= 0)
            SetColumnAttribute(sheet, column, "style", std::to_string(style), false);
        return;
    }
    if (column == 0 && row > 0) {
        // A whole row goes cell by cell up to the last column in use; cells missing there are
        // made, without a value, to carry the style.
        for (int c = 1; c <= sheet.maxCol; ++c) {
            const int style = derive(CellStyle(sheet, row, c), row, c);
            if (style >= 0)
                SetCellStyle(sheet, row, c, style);
        }
        return;
    }
    const int style = derive(CellStyle(sheet, row, column), row, column);
    if (style >= 0)
        SetCellStyle(sheet, row, column, style);
}

// The xf of cell style `base` and the element of `list` it refers to through `idName`.
bool StyleParts(int base, const std::string& list, const std::string& item,
                const std::string& idName, std::string& element)
{
    const auto items = ListItems(g_book.styles, list, item);
    std::string xf;
    if (items.empty() || !CellXf(base, xf))
        return false;
    // An id outside the list is brought to its nearest end, and an xf without the attribute refers
    // to element 0.
    const int id = std::clamp(std::atoi(Attribute(xf, idName).c_str()), 0,
                              static_cast<int>(items.size()) - 1);
    const auto [first, last] = items[static_cast<std::size_t>(id)];
    element = g_book.styles.at(first, last - first + 1);
    return true;
}

// A copy of cell style `base` whose font, fill or border is the changed copy of its own.
template <class Change>
int DeriveElementStyle(int base, const std::string& list, const std::string& item,
                       const std::string& idName, const std::string& applyName, Change change)
{
    // Two copies are made: the element the base style uses is changed and entered in its list,
    // then the style's xf is copied with the new element's index. If style 3 uses font 1 and the
    // bold copy becomes font 6, the result is a copy of style 3 that refers to font 6. Both lists
    // reuse an equal entry, so repeating the change on the same base adds nothing.
    std::string element;
    if (!StyleParts(base, list, item, idName, element))
        return -1;
    change(element);
    const int index = AppendListItem(list, element);
    return index < 0 ? -1 : DeriveStyle(base, idName, std::to_string(index), applyName);
}

// An empty element opened, so that children can go in: "<font/>" becomes "<font></font>".
void Open(std::string& element, const std::string& name)
{
    // Callers insert children behind the start tag or before the end tag, so both have to be
    // there.
    if (element.compare(element.size() - 2, 2, "/>") == 0)
        element = element.substr(0, element.size() - 2) + "></" + name + ">";
}

int FontStyle(int base, char letter)
{
    // The letter n takes out bold, italic and underline, whose tags are 4 characters long each;
    // another letter adds its tag unless it is there. A font that is bold already stays the same
    // text, and AppendListItem then returns its old index.
    return DeriveElementStyle(base, "fonts", "font", "fontId", "applyFont", [&](std::string& font) {
        Open(font, "font");
        for (const char* tag : {"<b/>", "<i/>", "<u/>"})
            if (letter == 'n')
                for (std::size_t at = font.find(tag); at != std::string::npos; at = font.find(tag))
                    font.erase(at, 4);
        const std::string tag = letter == 'b' ? "<b/>" : letter == 'i' ? "<i/>" : "<u/>";
        if (letter != 'n' && font.find(tag) == std::string::npos)
            font.insert(font.find('>') + 1, tag);
    });
}

int FillStyle(int base, int colour)
{
    // The fill is replaced whole and not edited, so no pattern or background of the base fill
    // stays.
    return DeriveElementStyle(base, "fills", "fill", "fillId", "applyFill", [&](std::string& fill) {
        fill = text::Format("<fill><patternFill patternType=\"solid\"><fgColor indexed=\"%d\"/>"
                            "</patternFill></fill>", colour);
    });
}

// The edges of a border on the rectangle's outline get the line.
int BorderStyle(int base, bool top, bool bottom, bool left, bool right, int kind)
{
    const char* line = kind == 2 ? "thick" : kind == 0 ? "none" : "thin";
    return DeriveElementStyle(base, "borders", "border", "borderId", "applyBorder",
                              [&](std::string& border) {
        Open(border, "border");
        const std::pair<const char*, bool> edges[] = {
            {"left", left}, {"right", right}, {"top", top}, {"bottom", bottom}};
        // Edges not asked for keep their line, so a cell inside the rectangle, with none of them
        // set, keeps the border it had.
        for (const auto& [edge, on] : edges) {
            if (!on)
                continue;
            const std::string replacement = kind == 0 ? "<" + std::string(edge) + "/>"
                                                      : text::Format("<%s style=\"%s\"/>", edge, line);
            const std::size_t at = border.find("<" + std::string(edge));
            if (at == std::string::npos) {
                border.insert(border.rfind("</border>"), replacement);
                continue;
            }
            const std::size_t gt = border.find('>', at);
            std::size_t end = gt + 1;
            // An edge with a child, such as its colour, runs to its own end tag, which is the name
            // and 3 characters; all of it is replaced.
            if (border[gt - 1] != '/')
                end = border.find("</" + std::string(edge) + ">", gt) + std::string(edge).size() + 3;
            border.replace(at, end - at, replacement);
        }
    });
}

int AlignStyle(int base, int code)
{
    std::string xf;
    if (!CellXf(base, xf))
        return -1;
    Open(xf, "xf");
    // An alignment already there goes first, otherwise the xf would hold two.
    const std::size_t old = xf.find("<alignment ");
    if (old != std::string::npos)
        xf.erase(old, xf.find("/>", old) + 2 - old);
    // -1 is left, 0 centre and 1 right, these with wrapped text; any other code is general without
    // wrapping.
    const char* horizontal = code == -1 ? "left" : code == 0 ? "center" : code == 1 ? "right"
                                                                                   : "general";
    xf.insert(xf.rfind("</xf>"), code >= -1 && code <= 1
                                     ? text::Format("<alignment horizontal=\"%s\" wrapText=\"1\"/>", horizontal)
                                     : text::Format("<alignment horizontal=\"%s\"/>", horizontal));
    SetAttribute(xf, 0, "applyAlignment", "1");
    return AppendListItem("cellXfs", xf);
}

void SetRowHeight(XlsxSheet& sheet, int row, const std::string& height)
{
    rptTrace("setRowHeight(%d, %-.60s)\n", row, height.c_str());
    if (row < 1)
        return;
    ExtendRows(sheet, row);
    std::string& text = sheet.rows[static_cast<std::size_t>(row)];
    // A row without attributes is written anew with its number; in any other the height is set in
    // the start tag. The custom mark goes with it, so that the office program keeps the height and
    // does not fit it to the text.
    if (text.empty() || text == "<row></row>") {
        text = text::Format("<row r=\"%d\" ht=\"%s\" customHeight=\"1\"></row>", row,
                            xmlText(height, false).c_str());
        return;
    }
    SetAttribute(text, 0, "customHeight", "1");
    SetAttribute(text, 0, "ht", xmlText(height, false));
}

// A manual page break before the row, in the place the schema gives row breaks: before
// the drawings, tables and extensions that may end the sheet.
void AddPageBreak(XlsxSheet& sheet, int row)
{
    rptTrace("addPageBreak(%d)\n", row);
    std::string tail = sheet.tail.str();
    // A break lies below the row its id names, so one before row 10 gets the id 9.
    const std::string brk = text::Format("<brk id=\"%d\" max=\"16383\" man=\"1\"/>", row - 1);
    const std::size_t breaks = tail.find("<rowBreaks");
    if (breaks == std::string::npos) {
        // find gives npos, the largest value, for an element that is missing, so the minimum is
        // the first of those that are there.
        std::size_t at = tail.find("</worksheet>");
        for (const char* later : {"<colBreaks", "<customProperties", "<cellWatches", "<ignoredErrors",
                                  "<smartTags", "<drawing", "<legacyDrawing", "<legacyDrawingHF",
                                  "<picture", "<oleObjects", "<controls", "<webPublishItems",
                                  "<tableParts", "<extLst"})
            at = std::min(at, tail.find(later));
        if (at == std::string::npos)
            return;
        tail.insert(at, "<rowBreaks count=\"1\" manualBreakCount=\"1\">" + brk + "</rowBreaks>");
    } else {
        std::size_t gt = tail.find('>', breaks);
        if (gt == std::string::npos)
            return;
        // An empty list written as one tag is opened, so that the break has its place.
        if (tail[gt - 1] == '/') {
            tail.replace(gt - 1, 2, "></rowBreaks>");
            gt = tail.find('>', breaks);
        }
        const std::size_t close = tail.find("</rowBreaks>", gt);
        if (close == std::string::npos)
            return;
        tail.insert(close, brk);
        // Both counts go up by one for the new break; one that is missing is not added.
        for (const char* name : {"count", "manualBreakCount"}) {
            // A count that gains a digit moves the tag's end.
            gt = tail.find('>', breaks);
            const std::string value = Attribute(std::string_view(tail).substr(breaks, gt - breaks), name);
            if (!value.empty())
                SetAttribute(tail, breaks, name, std::to_string(std::atoi(value.c_str()) + 1));
        }
    }
    sheet.tail.set(tail);
    g_book.modified = true;
}

// ---- Workbook and sheets ----------------------------------------------------------------

// The target of a relationship of xl/_rels/workbook.xml.rels, as a part name.
std::string RelationshipTarget(const std::string& rels, const std::string& id)
{
    // worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml, since targets are relative to the
    // workbook's folder. A target that begins with a slash counts from the package's root and just
    // loses the slash. An unknown id gives an empty name.
    const std::size_t at = rels.find(" Id=\"" + id + "\"");
    if (at == std::string::npos)
        return {};
    const std::size_t start = rels.rfind("<Relationship", at);
    const std::size_t end = rels.find('>', at);
    const std::string target = Attribute(std::string_view(rels).substr(start, end - start), "Target");
    if (target.empty())
        return {};
    return target[0] == '/' ? target.substr(1) : "xl/" + target;
}

// Cuts the sheet's part into its pieces and rows. It returns early, with `loaded` still false,
// when the part cannot be read or its sheetData is not found, so callers have to look at that
// flag.
void OpenSheet(XlsxSheet& sheet)
{
    std::string text;
    if (!readWholeFile(PartPath(sheet.part), text))
        return;
    rptTrace("openSheet(%s)\n", sheet.part.c_str());
    std::size_t data = text.find("<sheetData>");
    std::size_t dataEnd;
    std::string rowsText;
    if (data == std::string::npos) {
        data = text.find("<sheetData/>");
        if (data == std::string::npos)
            return;
        dataEnd = data + 12;
    } else {
        const std::size_t close = text.find("</sheetData>", data);
        if (close == std::string::npos)
            return;
        // The start tag has 11 characters and the end tag 12: the rows' text begins behind the
        // one, and what follows the data begins behind the other.
        rowsText = text.substr(data + 11, close - data - 11);
        dataEnd = close + 12;
    }
    sheet.head.set(std::string_view(text).substr(0, data));
    const std::size_t merges = text.find("<mergeCells", dataEnd);
    const std::size_t end = text.find("</worksheet>", dataEnd);
    if (merges != std::string::npos && merges < end) {
        sheet.middle.set(std::string_view(text).substr(dataEnd, merges - dataEnd));
        const std::size_t gt = text.find('>', merges);
        // A list written as one empty tag is replaced by the open form, because MergeCells puts
        // new ranges before the end tag.
        if (text[gt - 1] == '/') {
            sheet.merges.set(EmptyMerges);
            sheet.tail.set(std::string_view(text).substr(gt + 1));
        } else {
            const std::size_t close = text.find("</mergeCells>", merges) + 13;
            sheet.merges.set(std::string_view(text).substr(merges, close - merges));
            sheet.tail.set(std::string_view(text).substr(close));
        }
    } else {
        // Without a merge list the rest of the sheet goes to the tail and an empty list stands in,
        // which SaveSheet leaves out as long as no range is added.
        sheet.middle.set("");
        sheet.merges.set(EmptyMerges);
        sheet.tail.set(std::string_view(text).substr(dataEnd));
    }
    sheet.rows.assign(1, std::string());
    int last = 0;
    for (std::size_t at = rowsText.find("<row"); at != std::string::npos;) {
        const std::size_t gt = rowsText.find('>', at);
        std::size_t close;
        if (rowsText[gt - 1] == '/')
            close = gt + 1;
        else
            close = rowsText.find("</row>", gt) + 6;
        const std::string element = rowsText.substr(at, close - at);
        const std::string r = Attribute(std::string_view(element).substr(0, gt - at), "r");
        // A row without a number follows the one before it. A file with rows 1 and 4 gets empty
        // rows 2 and 3, so that the index in `rows` is the row number; a row whose number does not
        // rise is left out.
        const int number = r.empty() ? last + 1 : std::atoi(r.c_str());
        if (number > last) {
            while (sheet.RowCount() < number - 1)
                sheet.rows.emplace_back("<row></row>");
            sheet.rows.push_back(element);
            last = number;
        }
        at = rowsText.find("<row", close);
    }
    // One row has to exist: InsertRecord at row 1 takes row 1 as its model.
    if (sheet.RowCount() == 0)
        sheet.rows.emplace_back("<row></row>");
    sheet.currentRow = 1;
    sheet.maxCol = 1;
    const int dimension = sheet.head.findTag("<dimension", 0);
    if (dimension >= 0) {
        const std::string ref = Attribute(sheet.head.at(dimension, 200), "ref");
        const std::size_t colon = ref.find(':');
        // The last column comes from the dimension the sheet states: A1:F20 gives 6. A dimension
        // of a single cell, or none, leaves it at 1.
        if (colon != std::string::npos) {
            int r = 0, c = 0;
            parseCellRef(ref.substr(colon + 1), r, c);
            sheet.maxCol = std::max(c, 1);
        }
    }
    sheet.loaded = true;
}

bool SaveSheet(XlsxSheet& sheet)
{
    // Having nothing to write counts as success: a sheet that was not opened is unchanged on disk,
    // and one without a name was deleted.
    if (!sheet.loaded || sheet.name.empty())
        return true;
    rptTrace("saveWorkSheet(%s)\n", sheet.part.c_str());
    // The references are made to agree with the rows' positions once more, so that the part goes
    // out with one numbering whatever filled the rows.
    for (int r = 1; r <= sheet.RowCount(); ++r)
        RenumberRow(sheet.rows[static_cast<std::size_t>(r)], r);
    std::string head = sheet.head.str();
    const std::size_t dimension = head.find("<dimension ");
    if (dimension != std::string::npos) {
        const std::size_t end = head.find('>', dimension);
        const std::string ref = Attribute(std::string_view(head).substr(dimension, end - dimension), "ref");
        int r = 0, c = 0;
        const std::size_t colon = ref.find(':');
        if (colon != std::string::npos)
            parseCellRef(ref.substr(colon + 1), r, c);
        // The dimension covers the old extent as well as the rows and columns now in use, so it
        // does not shrink: A1:C10 with 12 rows and column 5 in use becomes A1:E12.
        SetAttribute(head, dimension, "ref",
                     "A1:" + cellRef(std::max(r, sheet.RowCount()), std::max(c, sheet.maxCol)));
    }
    std::string text = head + "<sheetData>";
    for (int r = 1; r <= sheet.RowCount(); ++r)
        text += sheet.rows[static_cast<std::size_t>(r)];
    text += "</sheetData>";
    text += sheet.middle.str();
    // The empty list is 35 characters long and a range adds more than 20, so 40 tells a list with
    // ranges from an empty one, which is left out.
    if (sheet.merges.length() > 40)
        text += sheet.merges.str();
    text += sheet.tail.str();
    return WritePart(sheet.part, text);
}

int FindSheet(const std::string& nameCp1251);

// Whole rows of another sheet (its part as last saved) into the current sheet from the
// target row on, with the merged ranges among them. From columns other than the first
// only the merged ranges are copied (the user is told once).
void CopyRegion(XlsxSheet& sheet, int row, int column, int firstRow, int firstColumn,
                int lastRow, int lastColumn, const std::string& sourceName)
{
    rptTrace("copyRegion(%d, %d,  %d,%d, %d,%d, '%s', %d);\n", row, column, firstRow,
             firstColumn, lastRow, lastColumn, sourceName.c_str(), g_book.current);
    const int index = FindSheet(sourceName);
    if (index < 0 || row < 1 || firstRow < 1 || lastRow < firstRow)
        return;
    // A separate reading of the source's part: its ranges can be run through below without
    // touching the sheet in the book, and the source may even be the current sheet.
    XlsxSheet source;
    source.part = g_book.sheets[static_cast<std::size_t>(index)].part;
    OpenSheet(source);
    if (!source.loaded)
        return;
    // Rows 2 to 4 copied to row 10 need the sheet to reach 10 + 4 - 2 = 12.
    ExtendRows(sheet, row + lastRow - firstRow);
    if (column == 1 && firstColumn == 1) {
        for (int r = firstRow; r <= lastRow; ++r)
            sheet.rows[static_cast<std::size_t>(row + r - firstRow)]
                = r <= source.RowCount() ? source.rows[static_cast<std::size_t>(r)]
                                         : std::string("<row></row>");
    } else if (!g_book.regionColumnsTold) {
        g_book.regionColumnsTold = true;
        zInfo(false, 0, "copyRegion(%d, %d,  %d,%d, %d,%d, '%s') пока не реализовано\n", row,
              column, firstRow, firstColumn, lastRow, lastColumn, sourceName.c_str());
    }
    // Copied rows still carry the source's numbers, so they are numbered before MergeCells looks
    // for cells in them by reference.
    for (int r = 1; r <= sheet.RowCount(); ++r)
        RenumberRow(sheet.rows[static_cast<std::size_t>(r)], r);
    const auto inBlock = [&](int r, int c) {
        return r >= firstRow && r <= lastRow && c >= firstColumn && c <= lastColumn;
    };
    // A range that reaches out of the block keeps its place against the target, short of
    // the sheet's first row and column.
    const auto targetRow = [&](int r) { return std::max(row + r - firstRow, 1); };
    const auto targetColumn = [&](int c) { return std::max(column + c - firstColumn, 1); };
    ChangeMerges(source, [&](int& r1, int& c1, int& r2, int& c2) {
        // A range counts when its first or last corner lies in the block. It goes through
        // MergeCells, which joins it with ranges already there. For rows 2 to 4 copied to row 10,
        // A3:B3 becomes A11:B11.
        if (inBlock(r1, c1) || inBlock(r2, c2))
            MergeCells(sheet, targetRow(r1), targetColumn(c1), targetRow(r2), targetColumn(c2));
    });
    g_book.modified = true;
}

int FindSheet(const std::string& nameCp1251)
{
    // An empty name means the current sheet, whose index may be negative. Any other name is
    // compared in the escaped UTF-8 form the sheets keep, letter case included; deleted sheets
    // have no name and are passed over.
    if (nameCp1251.empty())
        return g_book.current;
    const std::string name = xmlText(nameCp1251, false);
    for (std::size_t i = 0; i < g_book.sheets.size(); ++i)
        if (!g_book.sheets[i].name.empty() && g_book.sheets[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Activate(int index)
{
    XlsxSheet* before = Current();
    auto selected = [](XlsxSheet& sheet, bool on) {
        std::string head = sheet.head.str();
        const std::size_t view = head.find("<sheetView ");
        if (view == std::string::npos)
            return;
        if (on)
            SetAttribute(head, view, "tabSelected", "1");
        else
            RemoveAttribute(head, view, "tabSelected");
        sheet.head.set(head);
    };
    // The old sheet loses the selection before the new one gets it, since the office program
    // treats several selected sheets as a group. In this order it also works when both are the
    // same sheet.
    if (before != nullptr && before->loaded)
        selected(*before, false);
    g_book.current = index;
    XlsxSheet& sheet = g_book.sheets[static_cast<std::size_t>(index)];
    // A sheet is read when it first becomes current; one opened earlier keeps the changes made to
    // it in memory.
    if (!sheet.loaded)
        OpenSheet(sheet);
    selected(sheet, true);
}

int ActivateWorkSheet(const std::string& name)
{
    rptTrace("activateWorkSheet('%s', %d);\n", name.c_str(), g_book.current);
    const int index = FindSheet(name);
    if (index < 0)
        return -10;
    Activate(index);
    return 0;
}

// The sheets' positions in xl/workbook.xml: the index of each <sheet> element by its r:id.
int SheetPosition(const std::string& workbook, const std::string& relationship)
{
    // This is not the index in g_book.sheets: a copied sheet is added at the end of that list but
    // stands before another one in the workbook part. The localSheetId of defined names counts the
    // positions found here.
    int position = 0;
    for (std::size_t at = workbook.find("<sheet "); at != std::string::npos;
         at = workbook.find("<sheet ", at + 1), ++position) {
        const std::size_t end = workbook.find('>', at);
        if (Attribute(std::string_view(workbook).substr(at, end - at), "r:id") == relationship)
            return position;
    }
    return -1;
}

// Every localSheetId at or above `from` moves by `delta`; with `drop` set, names of the
// sheet at `from` itself go.
void ShiftLocalSheetIds(std::string& workbook, int from, int delta, bool drop)
{
    const std::size_t namesEnd = workbook.find("</definedNames>");
    if (namesEnd == std::string::npos)
        return;
    // The end of the list is searched for again at each turn, since the changes below move it.
    for (std::size_t at = workbook.find("<definedName "); at != std::string::npos
                                                            && at < workbook.find("</definedNames>");) {
        const std::size_t gt = workbook.find('>', at);
        const std::string id = Attribute(std::string_view(workbook).substr(at, gt - at), "localSheetId");
        if (!id.empty()) {
            const int value = std::atoi(id.c_str());
            // Deleting position 2 takes out the names local to it and turns 3 into 2; inserting at
            // 2 turns 2 into 3 and 3 into 4. Position 1 stays in both cases.
            if (drop && value == from) {
                const std::size_t end = workbook.find("</definedName>", at) + 14;
                workbook.erase(at, end - at);
                continue;
            }
            if (value >= from + (drop ? 1 : 0))
                SetAttribute(workbook, at, "localSheetId", std::to_string(value + delta));
        }
        at = workbook.find("<definedName ", at + 1);
    }
}

// A sheet name as a reference in a formula: quoted, its apostrophes doubled.
std::string QuotedSheet(const std::string& name)
{
    // The name Jan's comes out as 'Jan''s'.
    std::string quoted = "'";
    for (char c : name) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// The references to the sheet in a defined name's formula: Name! and 'Name'!, not a
// cell reference or another sheet's name that merely contains it.
void ForEachSheetReference(const std::string& formula, const std::string& name,
                           const std::function<void(std::size_t, std::size_t)>& found);

// docProps/app.xml names the sheets among its titles of parts, in sheet order, and counts
// them in its first heading pair. `edit` changes the titles' vector, whose size then follows
// its entries, and gives the change of the sheet count. A package without the part is left
// alone.
void ChangeAppTitles(const std::function<int(std::string&)>& edit)
{
    std::string app = ReadPart("docProps/app.xml");
    const std::size_t open = app.find("<TitlesOfParts>");
    const std::size_t close = app.find("</TitlesOfParts>", open);
    if (close == std::string::npos)
        return;
    // The titles may also name defined ranges, so two numbers are kept apart: the vector's size is
    // counted from its entries, while the sheet count moves by what `edit` returns.
    std::string titles = app.substr(open, close - open);
    const int delta = edit(titles);
    int size = 0;
    for (std::size_t at = titles.find("<vt:lpstr>"); at != std::string::npos;
         at = titles.find("<vt:lpstr>", at + 1))
        ++size;
    const std::size_t vector = titles.find("<vt:vector");
    if (vector != std::string::npos)
        SetAttribute(titles, vector, "size", std::to_string(size));
    app.replace(open, close - open, titles);
    const std::size_t headings = app.find("<HeadingPairs>");
    // The count has to lie before the titles, so that a number elsewhere in the part is not taken
    // for it. `open` still holds after the titles were put back, because the text in front of them
    // did not change.
    const std::size_t count = app.find("<vt:i4>", headings);
    if (delta != 0 && headings != std::string::npos && count < open) {
        const std::size_t end = app.find("</vt:i4>", count);
        const int sheets = std::atoi(app.c_str() + count + 7) + delta;
        app.replace(count + 7, end - count - 7, std::to_string(std::max(sheets, 0)));
    }
    WritePart("docProps/app.xml", app);
}

std::string AppTitle(const std::string& name)
{
    return "<vt:lpstr>" + name + "</vt:lpstr>";
}

int CopyWorkSheet(const std::string& source, const std::string& before, const std::string& newName)
{
    // These checks come before the first write, so a refused copy leaves the package as it was. An
    // empty `source` or `before` means the current sheet. -11 stands for an unknown `before`, -12
    // for a new name that is empty or taken, -10 for an unknown source.
    const int position = FindSheet(before);
    if (position < 0)
        return -11;
    if (newName.empty() || FindSheet(newName) >= 0)
        return -12;
    const int from = FindSheet(source);
    if (from < 0)
        return -10;
    rptTrace("copyWorkSheet('%s', '%s', '%s', %d, %d);\n", source.c_str(), before.c_str(),
             newName.c_str(), from, position);
    // The copy is made from the part on disk, so changes held in memory must be written there
    // first.
    SaveSheet(g_book.sheets[static_cast<std::size_t>(from)]);
    const std::string sourcePart = g_book.sheets[static_cast<std::size_t>(from)].part;
    std::string content;
    if (!readWholeFile(PartPath(sourcePart), content))
        return -13;
    // The first number without a file is taken, since the parts' numbers may have gaps and need
    // not follow the order of the sheets.
    int number = 1;
    while (FileExists(PartPath(text::Format("xl/worksheets/sheet%d.xml", number))))
        ++number;
    const std::string part = text::Format("xl/worksheets/sheet%d.xml", number);
    if (!writeWholeFile(PartPath(part), content)) {
        zInfo(false, 0, "Невозможно открыть файл %s для сохранения", PartPath(part).c_str());
        return -14;
    }
    // The copy's references to drawings, printer settings and links need relationships of
    // their own.
    const std::size_t slash = sourcePart.rfind('/');
    // For xl/worksheets/sheet2.xml this is xl/worksheets/_rels/sheet2.xml.rels.
    const std::string sourceRels = sourcePart.substr(0, slash) + "/_rels/"
                                   + sourcePart.substr(slash + 1) + ".rels";
    std::string rels;
    if (readWholeFile(PartPath(sourceRels), rels))
        WritePart(text::Format("xl/worksheets/_rels/sheet%d.xml.rels", number), rels);

    std::string relsText = ReadPart("xl/_rels/workbook.xml.rels");
    // The id must be unique in the relationships part, so the number rises until no entry has it:
    // with rId7000 taken the next copy gets rId7001.
    int relationship = 7000;
    while (relsText.find(text::Format(" Id=\"rId%d\"", relationship)) != std::string::npos)
        ++relationship;
    const std::string id = text::Format("rId%d", relationship);
    relsText.insert(relsText.find("</Relationships>"),
                    "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/"
                    "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/"
                    + text::Format("sheet%d.xml", number) + "\"/>");
    WritePart("xl/_rels/workbook.xml.rels", relsText);

    std::string workbook = ReadPart("xl/workbook.xml");
    // The sheetId must be unique as well, but has nothing to do with the position or the part's
    // number; the copy gets one above the highest in use.
    int sheetId = 0;
    for (std::size_t at = workbook.find("<sheet "); at != std::string::npos;
         at = workbook.find("<sheet ", at + 1)) {
        const std::size_t end = workbook.find('>', at);
        sheetId = std::max(sheetId, std::atoi(Attribute(std::string_view(workbook).substr(at, end - at), "sheetId").c_str()));
    }
    const std::string& beforeId = g_book.sheets[static_cast<std::size_t>(position)].relationship;
    // Looked up before the new element goes in, which shifts the positions. The same number then
    // tells ShiftLocalSheetIds from where on the sheets moved by one.
    const int beforePosition = SheetPosition(workbook, beforeId);
    std::size_t at = std::string::npos;
    {
        int index = 0;
        for (std::size_t s = workbook.find("<sheet "); s != std::string::npos;
             s = workbook.find("<sheet ", s + 1), ++index)
            if (index == beforePosition) {
                at = s;
                break;
            }
    }
    if (at == std::string::npos)
        at = workbook.find("</sheets>");
    workbook.insert(at, "<sheet name=\"" + xmlText(newName, false) + "\" sheetId=\""
                            + std::to_string(sheetId + 1) + "\" r:id=\"" + id + "\"/>");
    if (beforePosition >= 0)
        ShiftLocalSheetIds(workbook, beforePosition, 1, false);
    WritePart("xl/workbook.xml", workbook);

    // The new part has to be declared with its content type; the entries of the other parts stay
    // as they are.
    std::string types = ReadPart("[Content_Types].xml");
    std::size_t override = types.find("<Override ");
    if (override == std::string::npos)
        override = types.find("</Types>");
    types.insert(override, "<Override PartName=\"/" + part + "\" ContentType=\"application/"
                           "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>");
    WritePart("[Content_Types].xml", types);

    // The copy's title goes before the title of the sheet it stands before.
    ChangeAppTitles([&](std::string& titles) {
        const std::string title = AppTitle(xmlText(newName, false));
        std::size_t next
            = titles.find(AppTitle(g_book.sheets[static_cast<std::size_t>(position)].name));
        if (next == std::string::npos)
            next = titles.find("</vt:vector>");
        if (next == std::string::npos)
            return 0;
        titles.insert(next, title);
        return 1;
    });

    XlsxSheet sheet;
    sheet.name = xmlText(newName, false);
    sheet.relationship = id;
    sheet.part = part;
    // Added at the end whatever its place among the tabs, so indexes held elsewhere stay right.
    // Pointers and references into the list may not survive this line.
    g_book.sheets.push_back(std::move(sheet));
    // Opens the new part from disk and makes it the current sheet, on which AddWorkSheet relies.
    Activate(static_cast<int>(g_book.sheets.size()) - 1);
    g_book.modified = true;
    return 0;
}

int AddWorkSheet(const std::string& nameGiven)
{
    // A sheet name may have 31 characters. The cut comes before the search, so a long name is
    // checked in the form in which it would be stored.
    std::string name = nameGiven.substr(0, 31);
    if (!name.empty() && FindSheet(name) >= 0)
        return -12;
    for (int n = 0; name.empty() && n < 10000; ++n)
        if (FindSheet(text::Format("List.%d", n)) < 0)
            name = text::Format("List.%d", n);
    // FindSheet takes names unescaped in code page 1251, while the sheet keeps the XML form, so
    // the name goes back through both steps.
    const std::string current = text::Utf8ToCp1251(xmlDecode(Current()->name));
    const int result = CopyWorkSheet(current, current, name);
    if (result != 0)
        return result;
    // The copy is current by now. It keeps the head and the tail of its model, with the columns
    // and page settings; the rows and merges are emptied, down to the unused entry 0 and one row.
    XlsxSheet& sheet = *Current();
    sheet.rows.assign(2, std::string());
    sheet.rows[1] = "<row></row>";
    sheet.merges.set(EmptyMerges);
    sheet.currentRow = 1;
    return 0;
}

void ForEachSheetReference(const std::string& formula, const std::string& name,
                           const std::function<void(std::size_t, std::size_t)>& found)
{
    // Both spellings are tried at each position. With the name List, the formula List!A1,MyList!B2
    // gives one hit, at 0 with length 5: in MyList the character before the name is a letter and
    // not a separator.
    const std::string quoted = QuotedSheet(name) + "!";
    const std::string plain = name + "!";
    for (std::size_t at = 0; at < formula.size(); ++at) {
        if (formula.compare(at, quoted.size(), quoted) == 0) {
            found(at, quoted.size());
            at += quoted.size() - 1;
        } else if (formula.compare(at, plain.size(), plain) == 0
                   && (at == 0 || std::string_view(",(;:=+- ").find(formula[at - 1])
                                      != std::string_view::npos)) {
            found(at, plain.size());
            at += plain.size() - 1;
        }
    }
}

// Rewrites (or, with an empty replacement, reports) the references to a sheet in the
// formulas of the defined names.
bool RewriteDefinedNames(std::string& workbook, const std::string& oldName,
                         const std::string& newName, bool removeReferring)
{
    bool changed = false;
    for (std::size_t at = workbook.find("<definedName "); at != std::string::npos
                                                            && at < workbook.find("</definedNames>");) {
        const std::size_t gt = workbook.find('>', at);
        const std::size_t close = workbook.find("</definedName>", gt);
        std::string formula = workbook.substr(gt + 1, close - gt - 1);
        // The search runs on the decoded formula and name, since a sheet name may hold an
        // ampersand or an apostrophe, which the XML can spell as a reference.
        const std::string decoded = xmlDecode(formula);
        std::vector<std::pair<std::size_t, std::size_t>> hits;
        ForEachSheetReference(decoded, xmlDecode(oldName), [&](std::size_t p, std::size_t n) {
            hits.emplace_back(p, n);
        });
        if (!hits.empty() && removeReferring) {
            // A name that refers to the deleted sheet goes whole, with its end tag of 14
            // characters, even if it refers to other sheets too.
            workbook.erase(at, close + 14 - at);
            changed = true;
            continue;
        }
        if (!hits.empty()) {
            std::string rewritten = decoded;
            // From the last hit to the first, because a replacement of another length shifts the
            // offsets of what lies behind it. The new name is quoted whether it needs it or not.
            for (auto it = hits.rbegin(); it != hits.rend(); ++it)
                rewritten.replace(it->first, it->second, QuotedSheet(xmlDecode(newName)) + "!");
            std::string escaped;
            // The formula is element content, where quotes may stand as they are, so three
            // characters are escaped again.
            for (char c : rewritten) {
                switch (c) {
                case '&': escaped += "&amp;"; break;
                case '<': escaped += "&lt;"; break;
                case '>': escaped += "&gt;"; break;
                default: escaped += c;
                }
            }
            workbook.replace(gt + 1, close - gt - 1, escaped);
            changed = true;
        }
        at = workbook.find("<definedName ", at + 1);
    }
    return changed;
}

int RenameWorkSheet(const std::string& oldNameGiven, const std::string& newNameGiven)
{
    const int index = FindSheet(oldNameGiven);
    rptTrace("renameWorkSheet('%s', '%s', %d, %d);\n", oldNameGiven.c_str(),
             newNameGiven.c_str(), index, g_book.current);
    if (index < 0)
        return -10;
    // An empty new name finds the current sheet here and is refused like a name already in use.
    if (FindSheet(newNameGiven) >= 0)
        return -11;
    XlsxSheet& sheet = g_book.sheets[static_cast<std::size_t>(index)];
    const std::string oldName = sheet.name;
    // Cut before escaping, so that the limit counts the name's own characters and no reference is
    // cut in half.
    const std::string newName = xmlText(newNameGiven.substr(0, 31), false);
    std::string workbook = ReadPart("xl/workbook.xml");
    const std::size_t at = workbook.find("<sheet name=\"" + oldName + "\"");
    if (at != std::string::npos)
        SetAttribute(workbook, at, "name", newName);
    RewriteDefinedNames(workbook, oldName, newName, false);
    WritePart("xl/workbook.xml", workbook);
    ChangeAppTitles([&](std::string& titles) {
        const std::size_t found = titles.find(AppTitle(oldName));
        if (found != std::string::npos)
            titles.replace(found, AppTitle(oldName).size(), AppTitle(newName));
        return 0;
    });
    // Set in the same spelling as in the workbook part just written, because later operations look
    // there for the sheet by this text.
    sheet.name = newName;
    g_book.modified = true;
    return 0;
}

int DeleteWorkSheet(const std::string& name)
{
    const int index = FindSheet(name);
    rptTrace("deleteWorkSheet('%s', %d);  ActiveSheet: %d\n", name.c_str(), index, g_book.current);
    if (index < 0)
        return -10;
    // Chooses the sheet that can become current: the first one behind the deleted sheet in the
    // list, else the first of all. Of sheets 0 to 3, deleting 2 gives 3 and deleting 3 gives 0.
    // Entries deleted earlier are passed over, and without another sheet the deletion is refused.
    int other = -1;
    for (int i = 0; i < static_cast<int>(g_book.sheets.size()); ++i)
        if (i != index && !g_book.sheets[static_cast<std::size_t>(i)].name.empty()
            && (other < 0 || (other < index && i > index)))
            other = i;
    if (other < 0)
        return -12;
    // Done before anything is removed, since the current sheet has to be one that stays.
    if (index == g_book.current)
        Activate(other);
    XlsxSheet& sheet = g_book.sheets[static_cast<std::size_t>(index)];
    std::string rels = ReadPart("xl/_rels/workbook.xml.rels");
    const std::size_t id = rels.find(" Id=\"" + sheet.relationship + "\"");
    if (id == std::string::npos)
        return -11;
    const std::size_t start = rels.rfind("<Relationship", id);
    rels.erase(start, rels.find("/>", start) + 2 - start);
    WritePart("xl/_rels/workbook.xml.rels", rels);
    RemoveFile(PartPath(sheet.part));
    const std::size_t slash = sheet.part.rfind('/');
    RemoveFile(PartPath(sheet.part.substr(0, slash) + "/_rels/" + sheet.part.substr(slash + 1)
                        + ".rels"));

    std::string workbook = ReadPart("xl/workbook.xml");
    // Asked while the sheet's element is still there; the local numbers of the defined names are
    // moved by it further down.
    const int position = SheetPosition(workbook, sheet.relationship);
    const std::size_t element = workbook.find("r:id=\"" + sheet.relationship + "\"");
    if (element != std::string::npos) {
        const std::size_t begin = workbook.rfind("<sheet ", element);
        workbook.erase(begin, workbook.find("/>", begin) + 2 - begin);
    }
    const std::size_t view = workbook.find("<workbookView ");
    // activeTab counts positions, which change here; without the attribute the first sheet is the
    // active one.
    if (view != std::string::npos)
        RemoveAttribute(workbook, view, "activeTab");
    // Names that refer to the sheet go first, then those local to it, and local numbers above it
    // drop by one.
    RewriteDefinedNames(workbook, sheet.name, std::string(), true);
    if (position >= 0)
        ShiftLocalSheetIds(workbook, position, -1, true);
    WritePart("xl/workbook.xml", workbook);

    std::string types = ReadPart("[Content_Types].xml");
    const std::size_t override = types.find("PartName=\"/" + sheet.part + "\"");
    if (override != std::string::npos) {
        const std::size_t begin = types.rfind("<Override ", override);
        types.erase(begin, types.find("/>", begin) + 2 - begin);
        WritePart("[Content_Types].xml", types);
    }
    ChangeAppTitles([&](std::string& titles) {
        const std::size_t found = titles.find(AppTitle(sheet.name));
        if (found == std::string::npos)
            return 0;
        titles.erase(found, AppTitle(sheet.name).size());
        return -1;
    });
    // The entry is emptied and not erased, so that g_book.current and the other indexes stay
    // right. This comes last because the steps above use the sheet's name and part.
    sheet = XlsxSheet{};
    g_book.modified = true;
    return 0;
}

int LoadWorkbook(const std::string& nameGiven, std::string outputBase)
{
    g_book.current = -2;
    const std::string name = folders::FromWindowsSeparators(nameGiven);
    std::string path;
    // A full path, with a leading slash or a drive letter, is used as it is, and its file name
    // becomes the base of the output name. A plain name is looked up through the template folder,
    // and an empty one stands for the name set in Templates().
    if (!name.empty() && (name[0] == '/' || (name.size() > 1 && name[1] == ':'))) {
        path = name;
        const std::size_t slash = path.rfind('/');
        outputBase = slash == std::string::npos ? path : path.substr(slash + 1);
    } else {
        path = findTemplate(Templates().folder, name.empty() ? Templates().name : name, "xlsx");
    }
    rptTrace("__LOAD__ %s\n", path.c_str());
    // The user is told of a missing file, and a template looked up with an empty name is tried in
    // its place; if that is missing too, loading fails.
    if (!FileExists(path)) {
        zInfo(false, 0, "файл %s не существует или недоступен\n", path.c_str());
        path = findTemplate(Templates().folder, "", "xlsx");
        if (!FileExists(path))
            return -3;
    }
    g_book.outputFile = makeTemplateOutputName(outputBase, "xlsx");
    // The folder is made after the output file's name and holds the unpacked parts until
    // CloseWorkbook removes it.
    g_book.packageFolder = makePackageFolder(g_book.outputFile);
    if (g_book.packageFolder.empty() || !unpackPackage(path, g_book.packageFolder))
        return -3;
    std::string styles;
    if (!readWholeFile(PartPath("xl/styles.xml"), styles)) {
        zInfo(false, 0, "файл %s не существует или недоступен\n", PartPath("xl/styles.xml").c_str());
        return -1;
    }
    g_book.styles.set(styles);
    std::string shared;
    // The result is not checked, as a workbook may come without shared strings; a missing styles
    // or workbook part ends the loading.
    readWholeFile(PartPath("xl/sharedStrings.xml"), shared);
    g_book.shared.set(shared);
    std::string workbook;
    if (!readWholeFile(PartPath("xl/workbook.xml"), workbook)) {
        zInfo(false, 0, "файл %s не существует или недоступен\n", PartPath("xl/workbook.xml").c_str());
        return -2;
    }
    // Each sheet's part is the one its relationship names, whatever the order of parts.
    const std::string rels = ReadPart("xl/_rels/workbook.xml.rels");
    g_book.sheets.clear();
    // The sheets are listed in workbook order but not read yet: the active one is opened below,
    // the others when they become current.
    for (std::size_t at = workbook.find("<sheet "); at != std::string::npos;
         at = workbook.find("<sheet ", at + 1)) {
        const std::size_t end = workbook.find('>', at);
        const std::string_view element = std::string_view(workbook).substr(at, end - at);
        XlsxSheet sheet;
        sheet.name = Attribute(element, "name");
        sheet.relationship = Attribute(element, "r:id");
        sheet.part = RelationshipTarget(rels, sheet.relationship);
        g_book.sheets.push_back(std::move(sheet));
    }
    if (g_book.sheets.empty())
        return -2;
    int active = 0;
    const std::size_t view = workbook.find("<workbookView ");
    if (view != std::string::npos) {
        const std::string tab = Attribute(std::string_view(workbook).substr(
                                              view, workbook.find('>', view) - view),
                                          "activeTab");
        // activeTab counts from 0. A value outside the list is brought to its nearest end, and
        // without the attribute the first sheet is active.
        if (!tab.empty())
            active = std::clamp(std::atoi(tab.c_str()), 0,
                                static_cast<int>(g_book.sheets.size()) - 1);
    }
    OpenSheet(g_book.sheets[static_cast<std::size_t>(active)]);
    g_book.current = active;
    return 0;
}

// Saves and packs a changed workbook, removes the folder, and resets the book whatever the
// outcome, so that the next command can start a new one. The output name outlives the close when a
// file was made, because it is asked for afterwards.
void CloseWorkbook()
{
    bool packed = false;
    if (g_book.state == 0 && g_book.modified) {
        // A part that could not be written would leave the package an older one: then
        // nothing is packed.
        bool written = true;
        // SaveSheet stands before `written` in the test, so the remaining sheets are still written
        // after one has failed.
        for (XlsxSheet& sheet : g_book.sheets)
            written = SaveSheet(sheet) && written;
        if (!g_book.styles.empty())
            written = WritePart("xl/styles.xml", g_book.styles.str()) && written;
        packed = written && packPackage(g_book.packageFolder, g_book.outputFile);
    }
    RemoveFolder(g_book.packageFolder);
    rptTrace("__CLOSE__ %s\n", g_book.outputFile.c_str());
    // Nothing written, or nothing made: no output file, and no name of one.
    if (!packed)
        g_book.outputFile.clear();
    zsession::Documents().xlsxFile = g_book.outputFile;
    g_book.sheets.clear();
    g_book.styles.release();
    g_book.shared.release();
    g_book.packageFolder.clear();
    g_book.current = -1;
    g_book.state = -2;
    g_book.modified = false;
    g_book.regionColumnsTold = false;
    Trace().commandLog.clear();
    Trace().level = 0;
}

int Number(const std::vector<std::string>& fields, std::size_t index)
{
    // A missing field and a text that is no number both count as 0.
    return index < fields.size() ? std::atoi(fields[index].c_str()) : 0;
}

// Runs one command word; `text` is its argument and also takes the answer of words that ask. The
// result is 0, -3 without a loaded sheet, -100 for missing arguments or a wrong number of them, or
// the code of a sheet operation. With a loaded sheet an unknown word does nothing and gives 0.
// Words tested through `is` match in any letter case; those compared directly must be exact.
int Dispatch(int row, int column, const std::string& word, std::string& text)
{
    auto is = [&](const char* name) { return text::EqualNoCase(word, name); };
    // Taken before the sheet operations, which return without using it: they may make the list
    // grow and leave the pointer stale.
    XlsxSheet* sheetPointer = Current();
    if (word == "__OPEN__" || word == "__LOADSHABLON__" || word.empty())
        return 0;
    if (word == "__SET_DEBUG__") {
        SetTemplateDebug(text, "xlsx", ".xl");
        return 0;
    }
    if (word == "__CLOSE__") {
        CloseWorkbook();
        return 0;
    }
    if (word == "__GET_FILE_NAME__") {
        text = g_book.outputFile;
        return 0;
    }
    if (word == "__SET_FILE_NAME__") {
        rptTrace("__SET_FILE_NAME_0_ %s\n", g_book.outputFile.c_str());
        g_book.outputFile = folders::FromWindowsSeparators(text);
        rptTrace("__SET_FILE_NAME_1_ %s\n", g_book.outputFile.c_str());
        return 0;
    }
    // The first 511 characters are split into fields; a sheet name with blanks or commas has to
    // come in backquotes.
    auto split = [&] { return splitArgs(text.substr(0, 511)); };
    if (word == "__COPYWORKSHEET__") {
        const std::vector<std::string> fields = split();
        return fields.size() == 3 ? CopyWorkSheet(fields[0], fields[1], fields[2]) : -100;
    }
    if (word == "__RENAMEWORKSHEET__") {
        const std::vector<std::string> fields = split();
        return fields.size() == 2 ? RenameWorkSheet(fields[0], fields[1]) : -100;
    }
    if (word == "__ACTIVATEWORKSHEET__")
        return text.empty() ? -100 : ActivateWorkSheet(text);
    if (word == "__ADDWORKSHEET__")
        return text.empty() ? -100 : AddWorkSheet(text);
    if (word == "__DELETEWORKSHEET__")
        return text.empty() ? -100 : DeleteWorkSheet(text);
    // The words above work without a current sheet; those below need one that is loaded.
    if (sheetPointer == nullptr || !sheetPointer->loaded)
        return -3;
    XlsxSheet& sheet = *sheetPointer;
    if (is("__SET_NUMBER__"))
        SetCellValue(sheet, row, column, text, 'N');
    else if (is("__SET_STR__"))
        SetCellValue(sheet, row, column, text, 'V');
    else if (is("__SET_DATE__"))
        SetCellValue(sheet, row, column, text, 'D');
    else if (is("__SET_DATETIME__"))
        SetCellValue(sheet, row, column, text, 'T');
    else if (word == "__GET_STR__")
        text = GetCellValue(sheet, row, column).substr(0, 8000);
    else if (word == "__SELECTCELL__")
        SelectCells(sheet, row, column);
    else if (word == "__INSERT__" || is("__ADDROW__")) {
        // Row 0 inserts at the row made current earlier; a given row becomes current first, with
        // the sheet extended to it.
        if (row > 0)
            SelectCells(sheet, row, std::max(column, 1));
        InsertRecord(sheet, true);
    } else if (is("__DELETE__")) {
        if (row > 0)
            SelectCells(sheet, row, column);
        DeleteRecord(sheet);
    } else if (word == "__COLWIDTH__") {
        if (!text.empty())
            SetColWidth(sheet, row, column, text);
    } else if (word == "__MERGE__") {
        const std::vector<std::string> fields = split();
        // Missing fields read as 0, so a command without a last row merges nothing, and neither
        // does one that names the first cell again.
        const int lastRow = Number(fields, 0), lastColumn = Number(fields, 1);
        if (lastRow > 0 && (lastRow != row || lastColumn != column))
            MergeCells(sheet, row, column, lastRow, lastColumn);
    } else if (is("__ADDCOLUMN__")) {
        AddColumn(sheet, row, std::max(column, 1));
    } else if (word == "__CELL_FORMAT__") {
        rptTrace("setFormat(%d, %d, '%-.70s')\n", row, column, text.c_str());
        // The format's number is found once. Each cell's style is then derived from its own, so
        // fonts, fills and borders stay.
        const int format = NumberFormatId(text);
        if (format >= 0)
            ApplyStyle(sheet, row, column, [&](int base, int, int) {
                return DeriveStyle(base, "numFmtId", std::to_string(format), "applyNumberFormat");
            });
    } else if (word == "__FONT_BOLD__" || word == "__FONT_ITALIC__" || word == "__FONT_UNDERLINE__"
               || is("__FONT_NORMAL__")) {
        // Position 7 is the first letter behind the second underscore group: in __FONT_BOLD__ it
        // is the B.
        const char letter = is("__FONT_NORMAL__") ? 'n' : word[7] == 'B' ? 'b' : word[7] == 'I' ? 'i' : 'u';
        rptTrace("setFont(%d, %d, '%c')\n", row, column, letter);
        DumpSheet("setFont()", sheet, 256);
        ApplyStyle(sheet, row, column, [&](int base, int r, int c) {
            TraceStyle(text::Format("setFont(%d, %d, '%c')", r, c, letter), base, "fontId", 190);
            const int style = FontStyle(base, letter);
            std::string xf;
            if (Trace().level != 0 && style >= 0 && CellXf(style, xf))
                rptTrace("setFont(%d, %d) i: %d u: %-.170s\n", r, c, style, xf.c_str());
            return style;
        });
    } else if (word == "__SET_BGCOLOR__") {
        const std::vector<std::string> fields = split();
        const int colour = Number(fields, 0);
        auto fill = [&](int base, int r, int c) {
            TraceStyle(text::Format("setBgColor(%d, %d)", r, c), base, "fillId", 170);
            return FillStyle(base, colour);
        };
        // One field is the colour for the cell, row or column addressed. Three are the colour and
        // the last row and column of a rectangle that starts at the cell.
        if (fields.size() == 1) {
            ApplyStyle(sheet, row, column, fill);
        } else if (fields.size() == 3 && row > 0 && column > 0) {
            for (int r = row; r <= Number(fields, 1); ++r)
                for (int c = column; c <= Number(fields, 2); ++c)
                    ApplyStyle(sheet, r, c, fill);
        }
    } else if (word == "__BORDER_SINGLE__" || word == "__BORDER_DOUBLE__") {
        const std::vector<std::string> fields = split();
        // With fewer than two fields the border goes round the single cell.
        const int lastRow = fields.size() >= 2 ? Number(fields, 0) : row;
        const int lastColumn = fields.size() >= 2 ? Number(fields, 1) : column;
        const int kind = word == "__BORDER_DOUBLE__" ? 2 : 1;
        rptTrace("setBorder(%d, %d, %d, %d, %d)\n", row, column, lastRow, lastColumn, kind);
        for (int r = row; r >= 1 && r <= lastRow; ++r)
            for (int c = column; c >= 1 && c <= lastColumn; ++c) {
                // In a rectangle from row 2, column 2 to row 4, column 5, the cell at 2, 2 gets
                // the top and left lines, and the cell at 3, 3 gets none.
                const int style = BorderStyle(CellStyle(sheet, r, c), r == row, r == lastRow,
                                              c == column, c == lastColumn, kind);
                if (style >= 0)
                    SetCellStyle(sheet, r, c, style);
            }
    } else if (word == "__ALIGNCOL__") {
        // Without a text the code is 4, which lies outside the three that AlignStyle names and so
        // gives the general alignment.
        const int code = text.empty() ? 4 : std::atoi(text.c_str());
        ApplyStyle(sheet, row, column, [&](int base, int, int) { return AlignStyle(base, code); });
    } else if (word == "__ROWHEIGHT__") {
        // Heights of 1 or less and texts that are no number change nothing.
        if (!text.empty() && std::atof(text.c_str()) > 1)
            SetRowHeight(sheet, row, text);
    } else if (word == "__PAGEBREAK__") {
        AddPageBreak(sheet, row);
    } else if (word == "__COPYREGION__") {
        const std::vector<std::string> fields = split();
        if (fields.size() == 5)
            CopyRegion(sheet, row, column, Number(fields, 0), Number(fields, 1), Number(fields, 2),
                       Number(fields, 3), fields[4]);
    }
    return 0;
}

}

int XlsxState()
{
    return g_book.state;
}

const std::string& XlsxOutputFile()
{
    return g_book.outputFile;
}

int xlsxCommand(int row, int column, const std::string& word, std::string& text)
{
    // Row and column 0 are let through: with them a command addresses a whole column, a whole row
    // or the row made current before.
    if (row < 0 || column < 0 || row > 1024000 || column > MaximumColumn)
        return -3;
    const int level = Trace().level;
    // The name of the file the last close made is asked for after the close: no new
    // workbook is opened for it.
    if (g_book.state == -2 && word == "__GET_FILE_NAME__") {
        text = g_book.outputFile;
        return 0;
    }
    // Brings the workbook into a state in which the word can run. At level 6 commands are logged
    // and not run, so nothing is loaded for them.
    if (g_book.state < 0 && level != 6) {
        rptTrace("started: %d  %-.32s `%-.44s` `%-.44s`\n", g_book.state, word.c_str(),
                 text.c_str(), g_book.outputFile.c_str());
        // Opening clears the sheets and the old output name but loads nothing; the template waits
        // for the next word, which may name it.
        auto open = [] {
            g_book.sheets.clear();
            g_book.current = -1;
            g_book.outputFile.clear();
            g_book.modified = false;
            g_book.state = -1;
        };
        auto load = [](const std::string& name) {
            g_book.state = 0;
            if (LoadWorkbook(name, Templates().name) < 0) {
                g_book.state = -3;
                g_book.modified = true;
                return -3;
            }
            return 0;
        };
        if (g_book.state == -2 && word == "__OPEN__") {
            open();
            return 0;
        }
        // Without __OPEN__ the first word opens and loads in one go. After a failed load __CLOSE__
        // is let through, so that CloseWorkbook can set the state back to -2.
        if (g_book.state == -2 && word != "__SET_DEBUG__") {
            open();
            if (load(Templates().name) < 0 && word != "__CLOSE__")
                return -3;
            if (word == "__LOADSHABLON__")
                return 0;
        } else if (g_book.state == -1) {
            if (word == "__LOADSHABLON__")
                return load(text.empty() ? Templates().name : text);
            // Another word after __OPEN__ loads the default template first and is then run on it.
            if (load(Templates().name) < 0 && word != "__CLOSE__")
                return -3;
        }
        // After a failed load, words other than these two are refused here until a close resets
        // the state.
        if (g_book.state < 0 && word != "__CLOSE__" && word != "__SET_DEBUG__")
            return -3;
    }
    // Level 6 logs the command and stops there; level 2 logs it and goes on to run it.
    if (word != "__SET_DEBUG__" && (level == 6 || (level == 2 && g_book.state >= 0))) {
        AppendCommandLog(text::Format("%d %d %s\n%s\n-^-\n", row, column, word.c_str(),
                                      text.c_str()));
        if (level == 6)
            return 0;
    }
    return Dispatch(row, column, word, text);
}

std::string cellRef(int row, int column)
{
    // Column 0 is written as 255, which gives the letters IU.
    if (column == 0)
        column = 255;
    std::string letters;
    // The letters have no zero, hence the rest - 1. For 28, 27 % 26 = 1 gives B, then 27 / 26 = 1
    // is left and gives A in front: AB. 16384 ends as XFD.
    for (int rest = std::min(column, MaximumColumn); rest > 0; rest = (rest - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    // Row 0 gives the column letters alone.
    return row > 0 ? letters + std::to_string(row) : letters;
}

void parseCellRef(std::string_view reference, int& row, int& column)
{
    // AB12 gives the column 1 * 26 + 2 = 28 and the row 12. Before the first digit, a character
    // other than a capital letter starts the reading over; behind the digits, anything but a digit
    // ends it. An empty text leaves both at 0.
    row = 0;
    column = 0;
    bool digits = false;
    for (char c : reference) {
        if (c >= 'A' && c <= 'Z' && !digits) {
            column = column * 26 + (c - 'A' + 1);
        } else if (c >= '0' && c <= '9') {
            digits = true;
            row = row * 10 + (c - '0');
        } else if (!digits) {
            row = 0;
            column = 0;
        } else {
            break;
        }
    }
}

}
