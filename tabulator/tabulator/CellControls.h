// The settings grids' own cell controls: the edit with a browse button, the caption of a
// topic band and the radio list drawn on the window colour.
#pragma once
#include <tabulator/CLineGrid.h>

#include <QPixmap>

namespace tabulator {

// The edit with a "..." button at its right edge. The button shows on the grid's current
// cell while the grid has the focus or the cell is edited; a click on it reaches the grid
// as OnClickedButtonRowCol.
class CGXBrowserEdit : public CGridControl
{
public:
    explicit CGXBrowserEdit(CLineGrid& grid) : CGridControl(grid) {}

    // The text keeps clear of the button's 15 pixels.
    QRect GetCellRect(int row, int column, const QRect& rect) const override;
    void Draw(QPainter& painter, const QRect& rect, int row, int column,
              const CellStyle& style) const override;
    QWidget* CreateEditor(QWidget* parent, int row, int column, const CellStyle& style) override;
    void OnInitChildren(QWidget& editor, int row, int column, const QRect& rect) override;
    // The button's rectangle in a cell's rectangle.
    static QRect ButtonRect(const QRect& cell);
};

// A topic's caption: drawn as static text.
class CGXCaption : public CGridControl
{
public:
    explicit CGXCaption(CLineGrid& grid) : CGridControl(grid) {}
    QWidget* CreateEditor(QWidget*, int, int, const CellStyle&) override { return nullptr; }
};

// One radio button per item of the choice list, 14 pixels apart; the value is the chosen
// item's index. The pictures come from bitmap 3006 with its white turned into the window
// colour of the first drawing, once for the whole process.
class CGXWhiteRadioButton : public CGridControl
{
public:
    // The pictures are three-dimensional whatever the option says.
    CGXWhiteRadioButton(CLineGrid& grid, bool /*threeDimensional*/) : CGridControl(grid) {}
    static constexpr int ItemHeight = 14;

    void Draw(QPainter& painter, const QRect& rect, int row, int column,
              const CellStyle& style) const override;
    QWidget* CreateEditor(QWidget*, int, int, const CellStyle&) override { return nullptr; }
    bool OnClick(int row, int column, const QRect& rect, const QPoint& point,
                 const CellStyle& style) override;
    int CalcHeight(const CellStyle& style, int width) const override;
    // The shared pictures (radio states in the second row), made on first use.
    static const QPixmap& Images();
};

}
