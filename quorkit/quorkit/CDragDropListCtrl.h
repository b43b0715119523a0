// The editable list of small tables: a current cell moved by the keys, cells edited in
// place with the masked edit, rows added with Insert and removed with Delete after a
// question, an optional check box before each row, rows moved by dragging them and columns
// by dragging their heads. Every change the user makes is told to the owner with one
// signal; moves are not changes.
#pragma once
#include <quorkit/CEditEx.h>

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDragDropHeaderCtrl;
class QLabel;

// What the owner is told of a change.
struct CItemListCtrlChng
{
    enum eOperation : std::int32_t {
        eCellChanged = 0,   // an edit of an existing row was taken (the edited column)
        eRowInserted = 1,   // the first edit of a row added with Insert was taken
        eRowDeleted = 2,    // Delete removed the row (column -1); it is gone already
        eRowChecked = 3,    // the row's box is about to be ticked (column -1)
        eRowUnchecked = 4,  // the row's box is about to be cleared (column -1)
    };
    QWidget* hwndList = nullptr;
    int iItem = 0;
    int iSubItem = 0;
    eOperation operation = eCellChanged;
};

class CDragDropListCtrl : public QTableWidget
{
    Q_OBJECT

public:
    enum EScrollDirection { eNone = 0, eUp = 1, eDown = 2 };

    explicit CDragDropListCtrl(QWidget* parent = nullptr);
    ~CDragDropListCtrl() override;

    // The check pictures (bitmap 20000) before each row, and the check box shown.
    void SetCheckedList();
    int GetColumnCount() const;
    // One left-aligned column per title, then AutoArrangeColumn.
    void AddColumns(const std::vector<std::string>& titles);
    // Each column as wide as its drawn title and a half.
    void AutoArrangeColumn();
    // Rows for the smaller of the two counts, each with its text and check.
    void AddRows(const std::vector<std::string>& texts, const std::vector<std::uint32_t>& checks);
    // 1 checked, 0 unchecked, 0xFFFFFFFF for a row whose check was never set.
    void GetChecks(std::vector<std::uint32_t>& checks) const;
    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);

    // The current cell; without one 0, 0 and false.
    bool GetSelSubItem(int& row, int& column) const;
    void SetSelSubItem(int row, int column, bool unused = true);
    // The width of columns 0 to `last`; all of them for -1 or `last` beyond the last.
    int GetAllColWidth(int last) const;
    bool GetModify() const { return m_bModified; }
    void SetModify(bool modified) { m_bModified = modified; }
    // Toggles the current row's check, after telling the owner.
    void CheckedItem();

    // Opens the in-place editor over the cell; null when there is no such cell.
    virtual CEditEx* BeginEdit(int row, int column);
    // The editor's text without its leading line breaks and blanks; a derived list may
    // refuse it with false.
    virtual bool EndEdit(CEditEx* editor, std::string& text);
    virtual void SendMsgOwner(int row, int column, CItemListCtrlChng::eOperation operation);
    // The editor while a cell is edited.
    CEditEx* Editor() const { return m_pEdit; }

    // Row and column moves. A row drag is under way while the drag picture exists.
    bool IsDragging() const { return m_dragImage != nullptr; }
    int DropIndex() const { return m_nDropIndex; }
    // A picture of the selected rows on a green, transparent ground; `offset` gets the
    // cursor's place in it.
    std::unique_ptr<QPixmap> CreateDragImageEx(QPoint* offset);
    void UpdateSelection(int row);
    void RestorePrevDropItemState();
    void SetScrollTimer(EScrollDirection direction);
    void KillScrollTimer();
    EScrollDirection ScrollDirection() const { return m_eScrollDirection; }
    // Moves the dragged rows, in their order, to just after the drop target.
    void DropItem();
    // Moves column `from`, head and texts, to stand before column `to`.
    void DragColumn(int from, int to);
    CDragDropHeaderCtrl* Header() const { return m_header; }

signals:
    // The owner's notification, sent before the call returns.
    void ListItemChanged(int row, const CItemListCtrlChng& change);

protected:
    void OnBeginDrag(const QPoint& point);
    void OnTimer();
    void EndLabelEdit(bool accepted);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Delegate;

    QTableWidgetItem* ItemAt(int row, int column);
    int CheckState(int row) const;
    void NewRow();
    void DeleteCurrentRow();
    void CopyCurrentCell();
    void ScrollToColumn(int column, bool left);

    CDragDropHeaderCtrl* m_header;   // owned as a child
    QPixmap m_checkPictures[2];   // unchecked, checked
    std::vector<int> m_dragRows;
    int m_nDropIndex = -1;
    std::unique_ptr<QPixmap> m_dragImage;
    std::unique_ptr<QLabel> m_dragWindow;
    QPoint m_hotSpot;
    QPoint m_pressPoint;
    bool m_bPressOnRow = false;
    int m_nPrevDropItem = -1;
    bool m_bPrevDropItemSelected = false;
    bool m_bSavedSingleSelection = false;
    EScrollDirection m_eScrollDirection = eNone;
    QTimer m_scrollTimer;
    QPointer<CEditEx> m_pEdit;
    bool m_bModified = false;
    bool m_bCheckBoxes = false;
    bool m_bBusy = false;
    bool m_bNewRow = false;
    int m_nCurrentRow = -1;
    int m_nCurrentColumn = -1;
};
