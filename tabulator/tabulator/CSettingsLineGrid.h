// The line model the settings grids share: each line a caption in column 1 and its value
// in column 2, added in order and numbered from 1, with the browse action on Enter.
#pragma once
#include <tabulator/CLineGrid.h>

#include <string>
#include <vector>

namespace tabulator {

// The read-only grey of values.
inline constexpr COLORREF ReadOnlyGrey = RGB(100, 100, 100);

// Each element followed by "\n" (an empty list gives "").
std::string JoinLines(const std::vector<std::string>& items);

class CSettingsLineGrid : public CLineGrid
{
    Q_OBJECT

public:
    // The flat grid shows read-only lines as grey static text and numbers unformatted;
    // the line grids of topics mark them read-only.
    enum class Variant { Topic, Flat };
    explicit CSettingsLineGrid(Variant variant, QWidget* parent = nullptr);
    ~CSettingsLineGrid() override;

    // Each returns the number of the line it added.
    int AddLineHeader(const char* text);
    int AddTextLine(const char* caption, const char* value, int readOnly);
    int AddTextLineLimit(const char* caption, const char* value, int readOnly, int maxLength);
    int AddMaskTextLine(const char* caption, const char* mask, const char* value, int readOnly);
    int AddNumberLine(const char* caption, int number, int readOnly);
    int AddCheckBoxLine(const char* text, int state, int readOnly);
    // A further box in a line; its value is stored as given. 0 for a column outside the
    // grid's two (a caller's error).
    int AddCheckBoxSubline(int line, int column, const char* text, int value, int readOnly);
    int AddEditBrowserLine(const char* caption, const char* value, int kind);
    int AddBrowserLine(const char* caption, const char* value, int kind);
    int AddEditBrowserLargeLine(const char* caption, const char* value, int kind);
    // `names` and `ids` are joined lists: each item followed by "\n".
    int AddObjectsList(const char* caption, const std::string& names, const std::string& ids,
                       const char* value);
    int AddObjectsRadioList(const std::string& items, int selected);

    std::string GetTextLineValue(int line) const;
    int GetCheckBoxValue(int line, int column) const;
    // The index of the list's selected item (-1 for none) and the cell's value; `id`
    // gets the selected item's id, and is left alone for -1.
    int GetObjectsListInfo(int line, int column, std::string& value, std::string& id) const;
    // A dotted line on the cell's bottom (or top) edge.
    void SetBorder(int line, int column, int bottom);
    void SetInterior(int line, int column, COLORREF color);
    // The cell's browse kind (0: none) and the browse action on the cell.
    int BrowseKindOf(int line, int column) const;
    virtual void ShowBrowser(int line, int column) = 0;

    // Enter on the current cell runs its browse action.
    bool ProcessKeys(QKeyEvent& event) override;
    bool OnClickedButtonRowCol(int row, int column) override;

protected:
    // The initial update both grids share: undo off and one batch while the grid gets its
    // ground colour, two columns, no lines, dotted lines and the browse edit.
    void InitLineGrid();
    // Appends a line: the number it gets.
    int AppendLine();
    // Caption and value cells of a plain text line.
    int AddPlainLine(const char* caption, const char* value, int readOnly, const CellStyle& extra);

    Variant m_variant;
};

}
