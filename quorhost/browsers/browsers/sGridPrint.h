// A browser window's printout of its grid, page by page through the print loop
// (ui::CPrintDriver): the page number, on the first page the title and the top text, then
// on every page a header of column titles and the rows, the columns stretched to the page
// width, with the grid's cell colours, and under the last row the bottom text. Pages are
// not counted in advance: rows are read from the grid while printing, each page keeps
// where the next one starts, and a page asked for out of order (a preview) is reached by
// printing the pages before it invisibly.
#pragma once
#include <ui/CPrintDriver.h>

#include <QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QRect;
class sColumn;
class sOneRecord;

class sGridPrint : public ui::CPrintView
{
public:
    // No fill where a background colour is passed.
    static constexpr std::uint32_t NoFill = 0x2000000;
    // Column information: not printed; numeric; centred (with numeric).
    static constexpr std::uint32_t NotPrinted = 0x2000000;
    static constexpr std::uint32_t NumericColumn = 0x20000;
    static constexpr std::uint32_t CentredColumn = 0x400000;
    // Grid display flag: rows are not coloured.
    static constexpr std::uint32_t NoRowColours = 0x400;

    explicit sGridPrint(sColumn& grid);
    ~sGridPrint() override;

    // The document's title; the texts the top and bottom static texts last painted, set
    // only when that text is in use; the interface language (its charset for the font).
    std::string m_title;
    std::optional<std::string> m_topText;
    std::optional<std::string> m_bottomText;
    int m_language = 1;

    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(QPainter* dc, CPrintInfo* info) override;
    void OnPrepareDC(QPainter* dc, CPrintInfo* info) override;
    void OnPrint(QPainter* dc, CPrintInfo* info) override;
    void OnEndPrinting(QPainter* dc, CPrintInfo* info) override;

    // Prints the pages before the requested one invisibly to learn where it starts;
    // whether it was reached.
    int PaginateTo(QPainter* dc, CPrintInfo* info);
    // The header and the rows from `first` inside the rectangle, whose top moves down as
    // rows are printed (its bottom becomes its top at the end); the first record not
    // printed, -1 when the data ended or the header did not fit, `fallback` when a list
    // column has no column information.
    int PrintInsideRect(QPainter* dc, QRect& rect, unsigned first, int fallback,
                        int lineHeight);

    // One row of cells: 1 printed, 0 when it does not fit in what is left of the rectangle.
    static int OutArrayString(QPainter* dc, QRect& rect, const std::vector<std::string>& texts,
                              const std::vector<int>& widths, const std::vector<int>& alignments,
                              int lineHeight, bool spaced,
                              const std::vector<std::uint32_t>* colours);
    static void OutStringLine(const std::string& text, QPainter* dc, QRect& rect, int height,
                              int format, bool wrap, int advance, std::uint32_t colour);
    static void OutLine(QPainter* dc, QRect& rect, int band);
    // The height the text needs, word-wrapped in the rectangle's width.
    static int CalcStringLineRect(const std::string& text, QPainter* dc, const QRect& rect);

    // Where each known page starts (entry n-1: the first record of page n), while a job runs.
    const std::vector<unsigned>& PageStarts() const { return m_pageStarts; }
    // The widths the columns printed with on the last page, in the printer's pixels.
    const std::vector<int>& PrintedWidths() const { return m_printedWidths; }
    // The charset byte of the printer font: 204 for languages below 3, else 1 (kept, not
    // used: texts are drawn as Unicode).
    int PrinterCharset() const { return m_charset; }
    bool HasPrinterFont() const { return m_printerFont != nullptr; }

private:
    // The record at that place in the grid's result, read on when the grid has not read
    // that far; null past the end.
    sOneRecord* FetchRecord(unsigned index);
    // Whether the grid holds every row of its result.
    bool AllFetched() const;

    sColumn& m_grid;
    std::vector<unsigned> m_pageStarts;
    std::unique_ptr<QFont> m_printerFont;
    std::vector<int> m_printedWidths;
    int m_charset = 1;
    // The grid held every row when the job began: the bottom text goes on every page.
    bool m_allFetched = false;
};
