// The report list the browser grid derives from: a table over a text model (the grid puts
// its own model in place), its header drawn with a sort mark and caption tips, columns
// moved by dragging their header, and a cell's text dragged out of the list.
#pragma once
#include <QHeaderView>
#include <QPixmap>
#include <QPoint>
#include <QTableView>

#include <cstdint>
#include <string>
#include <vector>

class QStandardItemModel;

namespace controls {
// The drag data of a column: its index as decimal text with a terminating zero.
inline constexpr const char* ColumnMimeType = "application/x-quor-column";
}

class CqrnHeaderCtrl : public QHeaderView
{
    Q_OBJECT

public:
    // Sort mark kinds: 1 the downward triangle (bitmap 173), 2 the upward one (174), 3 none.
    enum MarkKind : int { MarkDown = 1, MarkUp = 2, MarkNone = 3 };
    static constexpr std::uint32_t BitmapDown = 173;
    static constexpr std::uint32_t BitmapUp = 174;

    explicit CqrnHeaderCtrl(QWidget* parent = nullptr);
    ~CqrnHeaderCtrl() override;

    // The first item that carries a mark; -777 for none.
    int FindBitmapItem() const;
    // Puts the mark of the kind on the item, taking it from the item that has it.
    int MoveSortMark(int item, int kind);
    void SetSortMarkKind(int kind);
    int GetSortMarkKind() const;
    // The bitmap an item carries (0 none).
    std::uint32_t ItemBitmap(int item) const;
    void SetItemBitmap(int item, std::uint32_t bitmap);
    // Items in index order from the left; past the last, the last one's.
    QRect GetItemRectByIndex(int item) const;
    // The item under the point; without `exact` 10 pixels at each edge do not count (the
    // column is resized there). -1 for none.
    int HitTestItem(const QPoint& point, bool exact) const;
    void EnableDrag() { m_dragEnabled = true; }
    void SetOwnerDraw(bool on) { m_ownerDraw = on; }
    QString ItemCaption(int item) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPixmap m_up;
    QPixmap m_down;
    std::vector<std::uint32_t> m_bitmaps;
    bool m_dragPending = false;
    bool m_dragEnabled = false;
    bool m_ownerDraw = false;
    QPoint m_press;
};

class CqrnListCtrl : public QTableView
{
    Q_OBJECT

public:
    explicit CqrnListCtrl(QWidget* parent = nullptr);
    ~CqrnListCtrl() override;

    // The text model's columns and cells (a grid shows a model of its own instead).
    int InsertColumn(int index, const std::string& caption, int width = 80);
    bool DeleteColumn(int index);
    int InsertItem(int row, const std::string& text);
    void SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    int GetItemCount() const;
    int GetColumnCount() const;

    void AttachHeader();
    CqrnListCtrl* EnableDrag();
    CqrnListCtrl* SetHeaderOwnerDraw();
    CqrnHeaderCtrl& Header() { return *m_header; }

    virtual void SetSortMark(int column, int kind);
    virtual void CopyColumnHeader(int from, int to);
    virtual void SwapColumn(int from, int to);
    // The cell under the point (viewport coordinates).
    bool HitTestCell(const QPoint& point, int& row, int& column, QRect& cell) const;
    // The text a cell drag carries; the grid gives its shown text.
    virtual std::string DragText(int row, int column) const;
    // A column dropped on the header at the point: the column's drag data decides; false
    // for data of another kind.
    bool DropColumn(const QByteArray& data, const QPoint& point);

protected:
    // For a list that sets a model of its own: the text model is made only when one of
    // the text calls above needs it, and the view is never handed it.
    struct OwnModel
    {
    };
    CqrnListCtrl(QWidget* parent, OwnModel);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QStandardItemModel& TextModel() const;

    mutable QStandardItemModel* m_model = nullptr;
    CqrnHeaderCtrl* m_header;
    QPoint m_press;
    bool m_cellDrag = false;
    bool m_ownerDraw = false;
    bool m_attached = false;
};
