// The settings grids' line model.
#include "tabulator/CSettingsLineGrid.h"

#include "tabulator/CellControls.h"

#include <QKeyEvent>

#include <cassert>

namespace tabulator {

namespace {

// Builds a two-column settings grid line by line. A line is either a caption in column 1 with its
// value in column 2, or a single cell covering both columns. The caption-and-value methods all go
// through AddPlainLine, which appends the row and lays the caller's extra style over the common
// one. The adding methods return the line number, and the getters take that number to read the
// value back from the cell's style. InitLineGrid comes first, because it sets the column count and
// registers the browse control that some lines name. The Enter key and the cell button both end in
// ShowBrowser.
constexpr BorderPen NullPen{PenNull, RGB(0, 0, 0)};

}

// Ends every item with a line feed, the last one included, so {"A", "B"} becomes "A\nB\n" and an
// empty vector becomes "". The radio list counts these terminators to find its number of items, so
// the final one matters. An item that itself contains a line feed would be read back as two.
std::string JoinLines(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items) {
        joined += item;
        joined += '\n';
    }
    return joined;
}

CSettingsLineGrid::CSettingsLineGrid(Variant variant, QWidget* parent)
    : CLineGrid(parent), m_variant(variant)
{
}

CSettingsLineGrid::~CSettingsLineGrid() = default;

void CSettingsLineGrid::InitLineGrid()
{
    // Both objects live until the method returns, so they span all the changes below.
    CGridUndoOff undo(*this);
    CGridBatch batch(*this);
    SetBackgroundColor(SystemColorRef(COLOR_WINDOW));
    SetColCount(2);
    // Lines are numbered from the row count, so starting at 0 makes the first appended line number
    // 1.
    SetRowCount(0);
    SetGridLineStyle(PenDot);
    // The browse lines refer to this control only by its identifier in their style, so it has to
    // be registered under the same identifier. The control gets a reference to this grid, which it
    // uses to reach the current cell and the button handler.
    RegisterControl(ControlBrowserEdit, std::make_unique<CGXBrowserEdit>(*this));
}

// Grows the grid by one row and returns the number of that row: 1 in an empty grid, 4 in a grid of
// three rows.
int CSettingsLineGrid::AppendLine()
{
    const int line = GetRowCount() + 1;
    SetRowCount(line);
    return line;
}

// The common path of the caption-and-value lines. The value cell's style is built in layers: value
// and automatic height first, then the read-only look of the variant, then the caller's extra
// style. A null caption or value is stored as an empty string.
int CSettingsLineGrid::AddPlainLine(const char* caption, const char* value, int readOnly,
                                    const CellStyle& extra)
{
    CGridBatch batch(*this);
    CGridUndoOff undo(*this);
    const int line = AppendLine();
    SetStyleRowCol(line, 1, CellStyle().SetEnabled(false).SetValue(caption ? caption : ""));
    CellStyle cell;
    cell.SetValue(value ? value : "").SetAutoSize(true);
    // The flat variant shows a read-only value through the static control, which creates no editor
    // at all. The other variant keeps the control and sets the read-only flag instead, writing it
    // for editable lines too.
    if (m_variant == Variant::Flat) {
        if (readOnly)
            cell.SetControl(ControlStatic).SetTextColor(ReadOnlyGrey);
    } else {
        cell.SetReadOnly(readOnly != 0);
        if (readOnly)
            cell.SetTextColor(ReadOnlyGrey);
    }
    // Applied last so that a field set in the extra style wins over the ones above. AddBrowserLine
    // relies on this to turn read-only on after passing 0, and AddObjectsList to replace the empty
    // value it passes.
    cell.ChangeStyle(extra);
    SetStyleRowCol(line, 2, cell);
    return line;
}

int CSettingsLineGrid::AddLineHeader(const char* text)
{
    CGridBatch batch(*this);
    CGridUndoOff undo(*this);
    const int line = AppendLine();
    // The header text belongs to column 1, the first cell of the covered pair, so the style below
    // goes there and not to column 2.
    SetCoveredCellsRowCol(line, 1, line, 2);
    SetStyleRowCol(line, 1, CellStyle()
                                .SetControl(ControlStatic)
                                .SetInterior(SystemColorRef(COLOR_BTNFACE))
                                .SetValue(text ? text : ""));
    return line;
}

int CSettingsLineGrid::AddTextLine(const char* caption, const char* value, int readOnly)
{
    return AddPlainLine(caption, value, readOnly, {});
}

// The limit takes effect when the editor is created, and only if it is above zero; 0 or a negative
// number leaves the typed length unlimited.
int CSettingsLineGrid::AddTextLineLimit(const char* caption, const char* value, int readOnly,
                                        int maxLength)
{
    return AddPlainLine(caption, value, readOnly, CellStyle().SetMaxLength(maxLength));
}

// A null mask is stored as an empty one, for which the masked edit sets no mask on its editor.
int CSettingsLineGrid::AddMaskTextLine(const char* caption, const char* mask, const char* value,
                                       int readOnly)
{
    return AddPlainLine(caption, value, readOnly,
                        CellStyle()
                            .SetControl(ControlMaskEdit)
                            .SetUserAttribute(AttributeInputMask, mask ? mask : ""));
}

int CSettingsLineGrid::AddNumberLine(const char* caption, int number, int readOnly)
{
    const std::string text = std::to_string(number);
    // This variant keeps the automatic height that AddPlainLine sets.
    if (m_variant == Variant::Topic)
        return AddPlainLine(caption, text.c_str(), readOnly, {});
    // The flat grid holds the number as it is, without growing the line.
    return AddPlainLine(caption, text.c_str(), readOnly, CellStyle().SetAutoSize(false));
}

// The label is kept in the choice list and the state in the value, both in column 1, so the state
// is read back with GetCheckBoxValue(line, 1). Any non-zero state is stored as 1.
int CSettingsLineGrid::AddCheckBoxLine(const char* text, int state, int readOnly)
{
    CGridBatch batch(*this);
    CGridUndoOff undo(*this);
    const int line = AppendLine();
    SetCoveredCellsRowCol(line, 1, line, 2);
    SetStyleRowCol(line, 1, CellStyle()
                                .SetControl(ControlCheckBox3d)
                                .SetChoiceList(text ? text : "")
                                .SetVerticalAlignment(4)
                                .SetAllBorders(NullPen)
                                .SetValue(state != 0 ? 1 : 0)
                                .SetReadOnly(readOnly != 0));
    return line;
}

// Puts a check box into one cell of a line the caller names, so two boxes can share a line, one in
// each column. Unlike AddCheckBoxLine it does not cover the columns and stores the value as given.
// It returns 0, which is never a line number here, when the line or column is out of range.
int CSettingsLineGrid::AddCheckBoxSubline(int line, int column, const char* text, int value,
                                          int readOnly)
{
    assert(column >= 1 && column <= GetColCount() && "a column of the line grid");
    if (column < 1 || column > GetColCount() || line < 1)
        return 0;
    CGridBatch batch(*this);
    CGridUndoOff undo(*this);
    if (line >= GetRowCount())
        SetRowCount(line);
    SetStyleRowCol(line, column, CellStyle()
                                     .SetControl(ControlCheckBox3d)
                                     .SetChoiceList(text ? text : "")
                                     .SetVerticalAlignment(4)
                                     .SetAllBorders(NullPen)
                                     .SetValue(value)
                                     .SetReadOnly(readOnly != 0)
                                     .SetAutoSize(true));
    ResizeColWidthsToFit(line, column);
    // The cell to the right loses its borders as well, so a box in column 1 also restyles column
    // 2. A box in the last column has no neighbour to change.
    if (column < GetColCount()) {
        CellStyle next;
        next.SetAllBorders(NullPen);
        if (m_variant == Variant::Flat)
            next.SetInterior(SystemColorRef(COLOR_BTNFACE));
        SetStyleRowCol(line, column + 1, next);
    }
    return line;
}

// The kind is stored with the cell as text under AttributeBrowseKind, and BrowseKindOf turns it
// back into a number.
int CSettingsLineGrid::AddEditBrowserLine(const char* caption, const char* value, int kind)
{
    return AddPlainLine(caption, value, 0,
                        CellStyle()
                            .SetControl(ControlBrowserEdit)
                            .SetUserAttribute(AttributeBrowseKind, kind));
}

// Read-only is set through the extra style and not through the argument, so the text keeps its
// normal colour instead of turning grey.
int CSettingsLineGrid::AddBrowserLine(const char* caption, const char* value, int kind)
{
    return AddPlainLine(caption, value, 0,
                        CellStyle()
                            .SetControl(ControlBrowserEdit)
                            .SetUserAttribute(AttributeBrowseKind, kind)
                            .SetReadOnly(true));
}

int CSettingsLineGrid::AddEditBrowserLargeLine(const char* caption, const char* value, int kind)
{
    CGridBatch batch(*this);
    const int line = AddPlainLine(caption, value, 0,
                                  CellStyle()
                                      .SetControl(ControlBrowserEdit)
                                      .SetUserAttribute(AttributeBrowseKind, kind)
                                      .SetVerticalScrollBar(true));
    // The height can only be set once AddPlainLine has returned the new line's number.
    SetRowHeight(line, 160);
    return line;
}

// Names and ids are parallel lists whose items end with a line feed: with "A\nB\n" and "10\n20\n",
// the name B belongs to id 20. The value is the text of a name, not its index, and a text that
// matches no name counts as no selection.
int CSettingsLineGrid::AddObjectsList(const char* caption, const std::string& names,
                                      const std::string& ids, const char* value)
{
    return AddPlainLine(caption, "", 0,
                        CellStyle()
                            .SetControl(ControlDropDownList)
                            .SetChoiceList(names)
                            .SetValue(value ? value : "")
                            .SetUserAttribute(AttributeObjectIds, ids));
}

// The value is the zero-based index of the chosen item, kept in column 1 of the covered line.
int CSettingsLineGrid::AddObjectsRadioList(const std::string& items, int selected)
{
    CGridBatch batch(*this);
    CGridUndoOff undo(*this);
    const int line = AppendLine();
    SetCoveredCellsRowCol(line, 1, line, 2);
    SetStyleRowCol(line, 1, CellStyle()
                                .SetControl(ControlWhiteRadio)
                                .SetChoiceList(items)
                                .SetValue(selected)
                                .SetAllBorders(NullPen));
    // Counts terminators, so "A\nB\nC\n" gives a line three items high and an empty list gives
    // height 0.
    const auto count = std::count(items.begin(), items.end(), '\n');
    SetRowHeight(line, CGXWhiteRadioButton::ItemHeight * static_cast<int>(count));
    return line;
}

// Reads column 2, so it suits the caption-and-value lines; the covered lines keep their value in
// column 1.
std::string CSettingsLineGrid::GetTextLineValue(int line) const
{
    return GetValueRowCol(line, 2);
}

// A result of 0 means either an unchecked box or a cell whose style could not be read.
int CSettingsLineGrid::GetCheckBoxValue(int line, int column) const
{
    CellStyle style;
    if (!GetStyleRowCol(line, column, style))
        return 0;
    return ParseLeadingInt(style.GetValue());
}

// Returns the zero-based index of the selected name, or -1. If the cell has no style, neither
// output is touched; if nothing is selected, the value is filled in but the id keeps what the
// caller had in it.
int CSettingsLineGrid::GetObjectsListInfo(int line, int column, std::string& value,
                                          std::string& id) const
{
    CellStyle style;
    if (!GetStyleRowCol(line, column, style))
        return -1;
    const int selected = ControlOf(style).GetCurrentSelection(line, column, style);
    value = style.GetValue();
    if (selected == -1)
        return selected;
    // Every "\n" ends one id; an index past the last one gives the last complete id.
    const std::string ids = style.GetUserAttribute(AttributeObjectIds);
    std::string last;
    std::size_t start = 0;
    // With ids "10\n20\n30\n" and selection 1, the first pass stores "10", the second stores "20"
    // and stops there. With no complete id in the list, the result is an empty string.
    for (int index = 0; start < ids.size(); ++index) {
        const std::size_t end = ids.find('\n', start);
        if (end == std::string::npos)
            break;
        last = ids.substr(start, end - start);
        start = end + 1;
        if (index == selected)
            break;
    }
    id = last;
    return selected;
}

// A non-zero last argument picks the bottom edge, zero the top one. Cells without a style are left
// alone.
void CSettingsLineGrid::SetBorder(int line, int column, int bottom)
{
    CellStyle style;
    if (!GetStyleRowCol(line, column, style))
        return;
    SetStyleRowCol(line, column,
                   CellStyle().SetBorders(bottom ? BorderBottom : BorderTop,
                                          BorderPen{PenDot, RGB(0, 0, 0)}));
}

void CSettingsLineGrid::SetInterior(int line, int column, COLORREF color)
{
    SetStyleRowCol(line, column, CellStyle().SetInterior(color));
}

// Gives 0 for a cell without a style and also for one without the attribute, since an empty text
// parses as 0.
int CSettingsLineGrid::BrowseKindOf(int line, int column) const
{
    CellStyle style;
    if (!GetStyleRowCol(line, column, style))
        return 0;
    return style.GetUserAttributeInt(AttributeBrowseKind);
}

bool CSettingsLineGrid::ProcessKeys(QKeyEvent& event)
{
    int row = 0;
    int column = 0;
    // GetCurrentCell is tested last, so the row and column are looked up only for a press of
    // Return or the keypad Enter. Such a press counts as handled whatever kind of line is current;
    // with no current cell it does not.
    if (event.type() == QEvent::KeyPress &&
        (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
        GetCurrentCell(row, column)) {
        ShowBrowser(row, column);
        return true;
    }
    return false;
}

// The button inside the browse editor calls this with the cell the editor was created for. The
// browser is shown before the base class handles the click.
bool CSettingsLineGrid::OnClickedButtonRowCol(int row, int column)
{
    ShowBrowser(row, column);
    return CLineGrid::OnClickedButtonRowCol(row, column);
}

}
