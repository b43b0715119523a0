// The form editor's selection: the selected item windows in selection order, with the
// main item that alignment commands take as their reference.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

class CSelection
{
public:
    CSelection() = default;
    CSelection(const CSelection&) = default;
    CSelection& operator=(const CSelection&) = default;
    ~CSelection();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Raises CInvalidArgException outside the array.
    QWidget* operator[](int index) const;
    void SetAt(int index, QWidget* item);

    // Appends the window (moving it to the end when selected); it becomes the main item
    // unless it is the only one. Returns its index.
    int AddItem(QWidget* item);
    bool RemoveItem(QWidget* item);
    bool HasItem(QWidget* item) const;
    void Toggle(QWidget* item);
    void Clear();
    // Takes effect only with more than one item selected.
    void SetMainItem(QWidget* item);
    QWidget* GetMainItem() const { return m_mainItem; }

    // Sorts by the bottom (or right) edge of the window rectangles, ascending; equal
    // edges keep their order.
    bool SortRectItems(bool byBottom);
    // Screen coordinates, normalised; empty for an empty selection.
    void GetUnionRect(QRect& rect) const;
    QSize GetTotalSize() const;
    // Whether the union, moved by `offset`, stays inside the client area of the first
    // item's parent.
    bool IsOffsetWithinParent(QPoint offset) const;

    const std::vector<QWidget*>& Items() const { return m_items; }

private:
    std::vector<QWidget*> m_items;   // not owned
    QWidget* m_mainItem = nullptr;
};

// A window's rectangle in screen coordinates, and the framework's right and bottom edges
// (one past the last pixel) of a rectangle.
QRect ScreenRectOf(const QWidget& window);
inline int RightOf(const QRect& rect) { return rect.x() + rect.width(); }
inline int BottomOf(const QRect& rect) { return rect.y() + rect.height(); }
// The rectangle from the framework's four edges.
inline QRect RectOfEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}
