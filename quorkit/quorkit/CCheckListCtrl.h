// A list of labels with a matrix of check columns: a row's checks are one 32-bit mask
// (bit c-1 for column c, columns 1 to 32). The current column moves with clicks and the
// arrow keys; a second click on it, or Space, toggles its check in the focused row.
#pragma once
#include <ui/Colors.h>
#include <ui/WindowStyles.h>

#include <QPixmap>
#include <QTableView>

#include <cstdint>
#include <string>
#include <vector>

namespace quorkit {

class CCheckListCtrl : public QTableView
{
public:
    explicit CCheckListCtrl(QWidget* parent = nullptr);
    ~CCheckListCtrl() override;

    // Inserts a column with the text, `text`'s length in characters plus 15 pixels wide;
    // with LVCF_SUBITEM its sub-item is `subItem` (-1: the column). The new column's index,
    // -1 when it cannot be inserted.
    int AddColumn(const char* text, int column, int subItem, int mask, int format);
    // Sub-item 0 inserts a row with the label and returns its index (-1 on failure);
    // another sets a sub-item's text of an existing row (1, or 0 without the row). An
    // image other than -1 becomes the row's image.
    int AddItem(int item, int subItem, const char* text, int image);
    // One left-aligned column per title, as wide as the drawn title and a half, at least
    // 50 pixels; `stretch` shares the control's width out among the columns.
    void AddColumns(const std::vector<std::string>& titles, bool stretch);
    // One row per label with the mask of the same index; fewer masks than labels raise
    // CInvalidArgException at the first one missing, the rows before it added.
    void AddRows(const std::vector<std::string>& labels, const std::vector<std::uint32_t>& masks);
    // Sets each element the array has to the mask of the row of its index.
    void GetChecks(std::vector<std::uint32_t>& masks) const;
    // Toggles the current column's check in the focused row; nothing in column 0.
    void InverseCheck();

    int GetItemCount() const;
    void DeleteAllItems();
    std::uint32_t GetItemData(int item) const;
    bool SetItemData(int item, std::uint32_t data);
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    // The column the keys and the focus frame stand on; 0 is none.
    int GetCurrentColumn() const { return m_nCurrentColumn; }
    // The ground of the area without rows, and the blend colour of the row images.
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_background; }
    // The small images (16 x 16) the rows show by their image index.
    void SetImageList(std::vector<QPixmap> images);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Model;
    class Delegate;
    friend class Delegate;

    void RedrawFocusedRow();
    int FocusedRow() const;

    QPixmap m_checkPicture;
    int m_nClientWidth = 0;
    int m_nCurrentColumn = 0;
    int m_nLastColumn = 0;
    COLORREF m_labelBackground;
    COLORREF m_background;
    std::vector<QPixmap> m_images;
    Model* m_model;   // the control owns both as their parent
    Delegate* m_delegate;
};

}
