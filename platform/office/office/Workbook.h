// A workbook (.xlsx) of one sheet: texts and numbers in cells addressed by row and column,
// each cell with a font; new, or read from a file's first sheet.
#pragma once
#include <office/Font.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace office {

struct Package;

class Workbook
{
public:
    // What a cell holds.
    struct Value
    {
        enum class Kind { Empty, Text, Number } kind = Kind::Empty;
        std::string text;   // code page 1251
        double number = 0;
    };

    // The face and size of cells without a font of their own.
    static constexpr const char* DefaultFace = "Calibri";
    static constexpr float DefaultSize = 11;

    explicit Workbook(std::string sheetName = "Лист1");
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Rows and columns count from 1; a cell outside the sheet's limits is ignored.
    void SetFont(int row, int firstColumn, int lastColumn, const Font& font);
    void SetText(int row, int column, std::string_view text);   // code page 1251
    void SetNumber(int row, int column, double value);
    // A number format code (code page 1251, as "#,##0.00" or "@") for every cell of the
    // column; an empty code takes it off.
    void SetColumnFormat(int column, std::string_view code);
    // The column's width in characters of the default font.
    void SetColumnWidth(int column, double characters);
    // A solid fill of the colour (0xRRGGBB) for the row's cells from the first to the last
    // column, written or not.
    void SetRowFill(int row, int firstColumn, int lastColumn, std::uint32_t rgb);
    // The row's outline level (0 to 7) and where the summary rows of groups stand.
    void SetRowLevel(int row, int level);
    void SetSummaryRowsAbove(bool above);
    // A column chart on a sheet of its own, with the title and a legend, over the rows of
    // the columns: the first column gives the categories, each further one a series.
    void AddColumnChart(std::string title, int firstRow, int lastRow, int firstColumn,
                        int lastColumn);
    // Empties the cell; its font stays.
    void Clear(int row, int column);
    // Empty outside the sheet.
    Value GetValue(int row, int column) const;
    // The cell's font with the default face and size filled in.
    Font GetFont(int row, int column) const;
    const std::string& SheetName() const;
    void SetSheetName(std::string name);

    // Reads the values and the name of the first sheet of a workbook (UTF-8 path): numbers,
    // inline and shared texts, the last results of formulas and truth values (as 1 and 0);
    // fonts and everything else stay behind. False with the reason, the workbook as it
    // was, for a file that is no workbook or whose sheet is damaged.
    bool Load(const std::string& path, std::string& error);
    bool Load(const Package& package, std::string& error);

    // "A1", "AB12", from 1-based numbers.
    static std::string CellName(int row, int column);

    std::string SheetXml() const;
    std::string StylesXml() const;
    bool Save(const std::string& path, std::string& error) const;
    // The workbook in the place of the first sheet of a base package (a template's parts,
    // made a workbook), with the sheet's styles.
    bool Save(const std::string& path, std::string& error, const Package& base) const;
    std::string ChartXml() const;

private:
    friend struct WorkbookParts;
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
