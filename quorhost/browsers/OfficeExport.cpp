// The workbook and document exports of a grid.
#include "browsers/OfficeExport.h"

#include "ExportRows_p.h"

#include <except/CException.h>
#include <folders/Folders.h>
#include <grid/sColumn.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sString.h>
#include <interpreter/sUtil.h>
#include <office/Package.h>
#include <office/Workbook.h>
#include <quorpanes/CProgressDlg.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/RunFolder.h>
#include <text/Format.h>
#include <text/CaseRules.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace browsers {

namespace {

// The values from here to NumericColumn are tested against a column's flags. Chart, Grouping and
// WordTable are tested against the grid's m_BitOptions, a separate set of bits.
constexpr std::uint32_t NotToExcel = 0x4000000;
constexpr std::uint32_t NotToWord = 0x8000000;
constexpr std::uint32_t TextColumn = 0x100000;
constexpr std::uint32_t IntegerColumn = 0x800000;
constexpr std::uint32_t DateColumn = 0x400000;
constexpr std::uint32_t NumericColumn = 0x20000;
constexpr std::uint32_t NoDuplicates = 0x1;
constexpr std::uint32_t Chart = 0x2;
constexpr std::uint32_t Grouping = 0x10;
constexpr std::uint32_t WordTable = 0x40;
constexpr int GroupingRefused = 8108;

// Gives the keys in the model's order. A column of one pixel or less counts as hidden and is
// skipped, like one with an excluded flag.
std::vector<int> ExportedColumns(sColumn& grid, std::uint32_t excluded)
{
    std::vector<int> keys;
    for (int key = 0; key < grid.model()->columnCount(); ++key) {
        const sColumnInfo* info = grid.GetColumnInfo(static_cast<short>(key));
        if (info && !(info->flags & excluded) && grid.columnWidth(key) > 1)
            keys.push_back(key);
    }
    return keys;
}

// The column's decimals for its number format: the mask's after its point, else the
// interpreter's default.
int FormatDecimals(const sColumnInfo& info)
{
    const char* mask = info.field ? info.field->GetFldMask() : "";
    if (!*mask)
        return static_cast<int>(sString::NumDigits);
    if (*mask == '%')
        ++mask;
    // A mask "%10.2f" gives 2, as atoi stops at the "f"; "%5d" has no point and gives 0.
    const char* point = std::strchr(mask, '.');
    return point ? std::atoi(point + 1) : 0;
}

// The order of the tests decides when a column has several flags: text comes first, and an integer
// column gets no format even if it is also numeric. A numeric column with two decimals gets
// "#,##0.00".
std::string NumberFormat(const sColumnInfo& info)
{
    if (info.flags & TextColumn)
        return "@";
    if (info.flags & IntegerColumn)
        return {};
    if (info.flags & DateColumn)
        return "dd/mm/yyyy hh:mm:ss";
    if (info.flags & NumericColumn)
        return "#,##0." + std::string(static_cast<std::size_t>(FormatDecimals(info)), '0');
    return {};
}

// A number as the grid shows it: trimmed, without thousands separators, the decimal
// separator read as a point; false for a text that is no number.
bool ReadNumber(const std::string& shown, double& value)
{
    std::string normal;
    // With a blank for thousands and a comma for decimals, "1 234,50" becomes "1234.50". If both
    // separators are the same character, it is read as the decimal one.
    for (const char c : text::TrimView(shown)) {
        if (c == sString::ThousandSep && c != sString::DecimalSep)
            continue;
        normal += c == sString::DecimalSep ? '.' : c;
    }
    // Needed because strtod on an empty text stops at its end, which the last test would take for
    // a valid number 0.
    if (normal.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(normal.c_str(), &end);
    // The whole text must be used up, so "12 kg" is refused and the caller writes it as text.
    return end && *end == '\0';
}

// The interpreter's fixed date form "yyyy-mm-dd[ hh:mm:ss]" as a spreadsheet day number.
bool ReadDate(const char* stored, double& value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // A date without a time fills three fields and leaves the time at midnight; fewer than three
    // is no date.
    const int read = std::sscanf(stored, "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour,
                                 &minute, &second);
    if (read < 3 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    // Days from 1899-12-30 by the civil calendar.
    const int y = year - (month <= 2 ? 1 : 0);
    // The year is counted from 1 March, which puts the leap day at its end. Subtracting 399 makes
    // the division round down for negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days since 1 March: January counts as month 10, so 1 January gives (153 * 10 + 2) / 5 = 306.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4, yoe 369 and doe 135080, and 584388 + 135080 - 719468 is 0. The day
    // number is then 25569, and a time of 12:00:00 adds 0.5.
    const long days = static_cast<long>(era) * 146097 + doe - 719468;   // since 1970-01-01
    value = static_cast<double>(days + 25569) + (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

// Swaps the red and blue bytes, since a COLORREF holds red in its lowest byte: 0x123456 becomes
// 0x563412.
std::uint32_t RgbOf(std::uint32_t colorRef)
{
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

double CharacterWidth(const sColumn& grid)
{
    return grid.fontMetrics().averageCharWidth();
}

// Looks for the "PK" that starts a zip file, the container of .xlsx and .xltx. A file that cannot
// be opened reads no bytes and is refused the same way.
bool LooksLikePackage(const std::string& osPath)
{
    std::ifstream in(osPath, std::ios::binary);
    char head[2] = {};
    in.read(head, 2);
    return in.gcount() == 2 && head[0] == 'P' && head[1] == 'K';
}

}

// Builds the workbook in memory while ExportRun::Rows walks the grid, then saves it at the run's
// path. Returns 1 when the file was opened or there is nothing to export, and 0 after a failure.
int OnRunExcel(sColumn& grid, CLaunchpadDoc* doc, const char* templatePath)
{
    (void)doc;
    const std::vector<int> keys = ExportedColumns(grid, NotToExcel);
    const int n = static_cast<int>(keys.size());
    if (n == 0)
        return 1;
    const bool grouping = grid.m_BitOptions & Grouping;
    // Grouping moves the first column into label rows, so at least one more column must remain for
    // the sheet.
    if (grouping && n <= 1) {
        sUtil::ErrorBox(GroupingRefused, "");
        return 1;
    }
    // Created before the template is checked so that Fail can report template errors. The path is
    // still empty then, and no file needs removing.
    ExportRun run(grid, "xlsx");
    // A template passed by the caller wins over the grid's own, even as an empty text, which means
    // no template.
    const std::string chosen = templatePath ? templatePath : grid.m_ExcelTemplate;
    office::Package base;
    if (!chosen.empty()) {
        const std::string osPath = folders::ToOsPath(chosen);
        std::string error;
        if (!LooksLikePackage(osPath)) {
            run.Fail(text::Format("The template \"%s\" is no .xltx or .xlsx workbook; a binary "
                                  "template cannot be used.",
                                  chosen.c_str()));
            return 0;
        }
        if (!office::ReadPackage(osPath, base, error)) {
            run.Fail(text::Format("The template \"%s\" cannot be read: %s", chosen.c_str(),
                                  error.c_str()));
            return 0;
        }
    }
    // The workbook writes the file itself, so the run only reserves the name, and Open ends it.
    if (!run.Begin(false))
        return 0;

    office::Workbook book;
    std::string groupLabel;
    int sheetColumn = 0;
    std::vector<const sColumnInfo*> infos;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const sColumnInfo* info = grid.GetColumnInfo(static_cast<short>(keys[i]));
        infos.push_back(info);
        const std::string heading = grid.HeadingText(keys[i]).substr(0, 255);
        // The group column gets no sheet column, so with grouping the second key lands in sheet
        // column 1. Its info still goes into infos, where the row callback finds it at index 0.
        if (grouping && i == 0) {
            groupLabel = heading;
            continue;
        }
        ++sheetColumn;
        book.SetText(1, sheetColumn, heading);
        book.SetColumnFormat(sheetColumn, NumberFormat(*info));
        // As wide as the grid shows it, so that the values are read whole.
        book.SetColumnWidth(sheetColumn, std::max(8.0, grid.columnWidth(keys[i])
                                                           / std::max(1.0, CharacterWidth(grid))));
    }
    const int lastColumn = sheetColumn;
    // The label row of a group stands above its records, and the outline must be told so.
    if (grouping)
        book.SetSummaryRowsAbove(true);

    int groups = 0;
    std::string previous;
    const bool ok = run.Rows([&](const sOneRecord& record) {
        const int r = run.RowCount();
        // Row 1 holds the headings, so without groups record 0 goes to row 2. With groups, each
        // label row so far pushes the records down by one.
        int q = r + groups + 2;
        if (grouping) {
            const std::string value = grid.GetText(infos[0], &record);
            // For the values A, A, B the labels go to rows 2 and 5 and the records to rows 3, 4
            // and 6. The test for r == 0 opens a group even when the first value is empty, like
            // the initial previous. Only neighbouring rows are compared, so a value that returns
            // later starts a new group.
            if (r == 0 || value != previous) {
                ++groups;
                book.SetText(r + groups + 1, 1, groupLabel + " : " + value);
                q = r + groups + 2;
                previous = value;
            }
            book.SetRowLevel(q, 1);
        }
        // Must come before m_FonColor is read at the end of the row, where it is taken as this
        // record's colour.
        grid.DefineColor(&record, -1, 0);
        int column = 0;
        for (std::size_t i = grouping ? 1 : 0; i < infos.size(); ++i) {
            const sColumnInfo* info = infos[i];
            ++column;
            const std::string shown = grid.GetText(info, &record);
            double value = 0;
            // A negative fieldNumber means there is no record field to ask, so the null test is
            // skipped and the shown text or number is used.
            const bool isNull = info->fieldNumber >= 0 && record.IsNull(info->fieldNumber);
            // Dates are read from the stored text, not from the shown one, whose form may differ.
            // A null or unreadable value falls through to the last branch and is written as shown.
            if (!isNull && (info->flags & DateColumn) && info->fieldNumber >= 0
                && ReadDate(record.GetFldText(info->fieldNumber), value))
                book.SetNumber(q, column, value);
            else if (!isNull && !(info->flags & (DateColumn | TextColumn))
                     && (info->flags & NumericColumn) && ReadNumber(shown, value))
                book.SetNumber(q, column, value);
            else
                book.SetText(q, column, shown);
        }
        if (grid.m_FonColor != sColumn::NoColour)
            book.SetRowFill(q, 1, lastColumn, RgbOf(grid.m_FonColor));
    });
    if (!ok)
        return 0;
    const int rows = run.RowCount();
    // Not drawn with grouping, where label rows would lie between the data rows. For 10 records
    // the chart covers rows 2 to 11, and n equals the number of sheet columns.
    if (!grouping && (grid.m_BitOptions & Chart) && rows > 0) {
        const std::string title =
            grid.m_pDocument ? grid.m_pDocument->GetTitle() : std::string();
        book.AddColumnChart(title, 2, rows + 1, 1, n);
    }
    std::string error;
    const std::string osPath = folders::ToOsPath(run.Path());
    // base has parts only when a template was read; otherwise the workbook is saved on its own.
    if (!(base.parts.empty() ? book.Save(osPath, error) : book.Save(osPath, error, base))) {
        run.Fail(text::Format("The workbook \"%s\" cannot be written: %s", run.Path().c_str(),
                              error.c_str()));
        return 0;
    }
    return run.Open() ? 1 : 0;
}

// Hands the grid to OutToWord through a CsColumnOut, which serves it row by row. No ExportRun is
// created here; only its static ReadAllRows is used.
int OnRunWord(sColumn& grid, CLaunchpadDoc* doc, const char* templatePath)
{
    // Must come before the source is built: its constructor reads the first row and sets the
    // progress range from the row count.
    if (!ExportRun::ReadAllRows(grid))
        return 0;
    std::string chosen = templatePath ? templatePath : grid.m_WordTemplate;
    CsColumnOut source(&grid);
    source.SetTitle(doc ? doc->GetTitle().c_str() : "");
    source.SetFontTitle(nullptr, 14, true, 1);
    source.SetFontColumnHead(nullptr, 10, true, 1);
    const eTypeOutWord layout = (grid.m_BitOptions & WordTable) ? eTable : eTabText;
    // The document goes into the run's folder, removed when the run ends.
    const std::string folder = shell::RunFolder();
    if (folder.empty()) {
        ui::AppMessageBox("The export file cannot be made in the temporary folder.",
                          MB_OK | MB_ICONERROR);
        return 0;
    }
    return OutToWord(&source, layout, chosen.empty() ? nullptr : chosen.c_str(), folder.c_str())
               ? 1
               : 0;
}

}

// Collects the exported columns and stands on the first row, so a reader can take cells before any
// MoveNext. m_keys and m_columnNames grow together and share their indexes.
CsColumnOut::CsColumnOut(sColumn* grid) : m_grid(grid)
{
    for (int key = 0; key < grid->model()->columnCount(); ++key) {
        const sColumnInfo* info = grid->GetColumnInfo(static_cast<short>(key));
        if (!info || (info->flags & browsers::NotToWord) || grid->columnWidth(key) <= 1)
            continue;
        m_keys.push_back(key);
        m_columnNames.push_back(grid->HeadingText(key).substr(0, 256));
    }
    if (grid->GetItemCount() > 0 && grid->GetRecord(0)) {
        m_progress.reset(CProgressDlg::CreateProgressDlg(9, nullptr, grid->parentWidget()));
        if (m_progress) {
            m_progress->SetRange(0, grid->GetItemCount() + 1);
            m_progress->SetStep(1);
            m_progress->Show(true);
        }
        // Set first, because ReadRow reads the record at m_row.
        m_row = 0;
        ReadRow();
    }
}

CsColumnOut::~CsColumnOut()
{
    EndProgress();
}

// Can be called repeatedly: the pointer is cleared, so later calls from MoveNext or the destructor
// do nothing.
void CsColumnOut::EndProgress()
{
    if (m_progress) {
        m_progress->DestroyWindow();
        m_progress.reset();
    }
}

int CsColumnOut::GetColumnCount()
{
    return static_cast<int>(m_columnNames.size());
}

std::string CsColumnOut::GetColName(int index)
{
    if (index < 0 || index >= static_cast<int>(m_columnNames.size()))
        throw CInvalidArgException("The list has no such column.");
    return m_columnNames[static_cast<std::size_t>(index)];
}

// Cells come from the row ReadRow stored last; before any row is read, every index throws.
std::string CsColumnOut::GetCellValue(int index)
{
    if (index < 0 || index >= static_cast<int>(m_currentRow.size()))
        throw CInvalidArgException("The row has no such cell.");
    return m_currentRow[static_cast<std::size_t>(index)];
}

// A negative row means the rows ended early, through Cancel or a missing record. The count is
// asked anew each time.
bool CsColumnOut::IsEOF()
{
    return m_row < 0 || m_row >= m_grid->GetItemCount();
}

void CsColumnOut::ReadRow()
{
    const sOneRecord* record = m_grid->GetRecord(m_row);
    // A missing record ends the rows like a normal end. m_currentRow keeps the previous row, so
    // IsEOF must be asked before cells are taken.
    if (!record) {
        EndProgress();
        m_row = -1;
        return;
    }
    m_currentRow.clear();
    for (const int key : m_keys) {
        std::string value = m_grid->GetText(m_grid->GetColumnInfo(static_cast<short>(key)), record);
        // A picture's name is no text for a document.
        if (!value.empty() && value[0] == 4)
            value = "X";
        m_currentRow.push_back(std::move(value));
    }
}

void CsColumnOut::MoveNext()
{
    // Without this test, a row of -1 would step to 0 and the rows would start again from the top.
    if (IsEOF()) {
        EndProgress();
        return;
    }
    ++m_row;
    if (IsEOF()) {
        EndProgress();
        return;
    }
    if (m_progress && m_row % 64 == 0) {
        // Cancel only makes IsEOF true, so whoever reads the source sees an ordinary end after the
        // rows already served.
        if (m_progress->IsCanceled()) {
            EndProgress();
            m_row = -1;
            return;
        }
        m_progress->SetPos(m_row);
    }
    ReadRow();
}
