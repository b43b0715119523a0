// The selection's main-item rules and its geometry.
#include "quillset/CSelection.h"

#include <except/CException.h>

#include <QWidget>

#include <algorithm>

// Keeps an ordered list of widget pointers, which it does not delete, and measures the widgets in
// screen coordinates so that edges compare across parents. AddItem and RemoveItem maintain a main
// item that is set only while at least two items are selected. Toggle relies on both, and the
// geometry methods read the list as it stands.
QRect ScreenRectOf(const QWidget& window)
{
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
}

CSelection::~CSelection() = default;

QWidget* CSelection::operator[](int index) const
{
    if (index < 0 || index >= GetCount())
        throw CInvalidArgException("The selection has no item at that index.");
    return m_items[static_cast<std::size_t>(index)];
}

void CSelection::SetAt(int index, QWidget* item)
{
    if (index < 0 || index >= GetCount())
        throw CInvalidArgException("The selection has no item at that index.");
    m_items[static_cast<std::size_t>(index)] = item;
}

int CSelection::AddItem(QWidget* item)
{
    // Removing first prevents duplicates: an item added again moves to the end and becomes the
    // main one if others are selected.
    RemoveItem(item);
    if (!m_items.empty())
        m_mainItem = item;
    m_items.push_back(item);
    return GetCount() - 1;
}

bool CSelection::RemoveItem(QWidget* item)
{
    // The first remaining item takes over: with A, B, C and main item C, removing C makes A the
    // main one.
    if (item == m_mainItem) {
        const auto other = std::find_if(m_items.begin(), m_items.end(),
                                        [item](QWidget* each) { return each != item; });
        m_mainItem = other == m_items.end() ? nullptr : *other;
    }
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return false;
    m_items.erase(found);
    // A lone item is not a main item, so the choice made above is dropped.
    if (m_items.size() == 1)
        m_mainItem = nullptr;
    return true;
}

bool CSelection::HasItem(QWidget* item) const
{
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

void CSelection::Toggle(QWidget* item)
{
    if (HasItem(item))
        RemoveItem(item);
    else
        AddItem(item);
}

void CSelection::Clear()
{
    m_items.clear();
    m_mainItem = nullptr;
}

void CSelection::SetMainItem(QWidget* item)
{
    if (m_items.size() > 1)
        m_mainItem = item;
}

bool CSelection::SortRectItems(bool byBottom)
{
    const auto key = [byBottom](QWidget* item) {
        const QRect rect = ScreenRectOf(*item);
        return byBottom ? BottomOf(rect) : RightOf(rect);
    };
    // A stable sort: equal edges keep their selection order, as the bubble sort did.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](QWidget* left, QWidget* right) { return key(left) < key(right); });
    return true;
}

void CSelection::GetUnionRect(QRect& rect) const
{
    rect = QRect();
    for (QWidget* item : m_items)
        rect = rect.united(ScreenRectOf(*item));
}

QSize CSelection::GetTotalSize() const
{
    // Widths and heights are summed separately: 40 x 20 and 60 x 20 give 100 x 40, whatever the
    // positions.
    QSize total(0, 0);
    for (QWidget* item : m_items)
        total += item->size();
    return total;
}

bool CSelection::IsOffsetWithinParent(QPoint offset) const
{
    if (m_items.empty())
        return false;
    // The first item's parent stands for the whole selection.
    const QWidget* parent = m_items.front()->parentWidget();
    if (!parent)
        return false;
    QRect unionRect;
    GetUnionRect(unionRect);
    unionRect.moveTopLeft(parent->mapFromGlobal(unionRect.topLeft()) + offset);
    return parent->rect().contains(unionRect);
}
