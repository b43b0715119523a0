// A new workbook (.xlsx) of one sheet: texts and numbers in cells addressed by row and
// column, each cell with a font.
#pragma once
#include <office/Font.h>

#include <memory>
#include <string>
#include <string_view>

namespace office {

class Workbook
{
public:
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

    // "A1", "AB12", from 1-based numbers.
    static std::string CellName(int row, int column);

    std::string SheetXml() const;
    std::string StylesXml() const;
    bool Save(const std::string& path, std::string& error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
