// The layout commands of the form model: align, same size, centre, space evenly, moves and
// sizes by key, grid snap, the screen-size line, invisible items and the settings.
#include "quillset/CFormEditorModel.h"

#include "quillset/CFormWnd.h"
#include "quillset/CRectTrackerEx.h"

#include <profile/ApplicationProfile.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QPainter>

#include <algorithm>

namespace {

// Carries out the layout commands of the form editor on the selected items or on the form itself.
// A command number comes in, a guard checks the selection and the mode, the new rectangles are
// worked out from the selection, and MoveItem applies them one by one. MoveItem is the path by
// which items change geometry here: it repaints the old and the new place and marks the form
// modified. The grid steps and the handle size are shared by the snapping, the key steps and the
// repaint areas. The rest paints the surroundings of the form and writes the settings to the
// profile.
constexpr char Section[] = "Form_Editor";

// Halves the sum of two edges, so odd sums lose half a pixel: edges 10 and 31 give 20.
QPoint CentreOf(const QRect& rect)
{
    return QPoint((rect.x() + RightOf(rect)) / 2, (rect.y() + BottomOf(rect)) / 2);
}

}

// Common guard of the layout commands: enough items selected, neither tab order nor insert mode
// active, and a form window present. Callers may therefore use m_formWnd without testing it again.
bool CFormEditorModel::IsLayoutAction(int needed) const
{
    return GetSelectedCount() >= needed && !m_tabOrderMode && !IsInsertMode() && m_formWnd;
}

bool CFormEditorModel::IsLayoutAction1() const
{
    return IsLayoutAction(1);
}

bool CFormEditorModel::IsLayoutAction2() const
{
    return IsLayoutAction(2);
}

bool CFormEditorModel::IsLayoutAction3() const
{
    return IsLayoutAction(3);
}

// A nonzero pre makes this call run PreMoveSelItem first; a caller that has already done so for a
// whole batch passes 0. A null item is ignored.
void CFormEditorModel::MoveItem(CFormItemWnd* item, const QRect& rect, int pre)
{
    if (!item)
        return;
    if (pre)
        PreMoveSelItem();
    const QRect old = item->geometry();
    item->setGeometry(rect);
    // The union covers the place the item leaves as well as the one it takes; repainting only the
    // new rectangle would leave traces of the old one.
    const QRect both = old.united(rect);
    InvalidateForm(&both);
    m_modified = 1;
}

void CFormEditorModel::MoveSelItem(QPoint offset)
{
    PreMoveSelItem();
    // The loop runs over a copy of the list, so a change to the selection during a move cannot
    // upset the iteration.
    for (QWidget* window : std::vector<QWidget*>(m_selection.Items()))
        if (CFormItemWnd* item = ItemOf(window))
            MoveItem(item, item->geometry().translated(offset), 0);
}

void CFormEditorModel::MoveAllItem(QPoint offset)
{
    for (const auto& item : m_items)
        MoveItem(item.get(), item->geometry().translated(offset), 1);
}

// The main item is the reference and stays where it is; the others are aligned, sized or centred
// to it. Right and bottom alignment work back from the far edge: with the reference's right edge
// at 110, an item 30 wide gets its left side at 80.
void CFormEditorModel::LayoutAction2(std::uint32_t command)
{
    if (!IsLayoutAction2())
        return;
    PreLayoutSelItems();
    CFormItemWnd* main = ItemOf(m_selection.GetMainItem());
    if (!main)
        return;
    const QRect reference = main->geometry();
    for (QWidget* window : std::vector<QWidget*>(m_selection.Items())) {
        CFormItemWnd* item = ItemOf(window);
        if (!item || item == main)
            continue;
        QRect rect = item->geometry();
        switch (command) {
        case 32002: rect.moveLeft(reference.x()); break;
        case 32003: rect.moveLeft(RightOf(reference) - rect.width()); break;
        case 32004: rect.moveTop(reference.y()); break;
        case 32005: rect.moveTop(BottomOf(reference) - rect.height()); break;
        case 32006: rect.setWidth(reference.width()); break;
        case 32007: rect.setHeight(reference.height()); break;
        case 32008: rect.translate(CentreOf(reference).x() - CentreOf(rect).x(), 0); break;
        case 32009: rect.translate(0, CentreOf(reference).y() - CentreOf(rect).y()); break;
        case 32010: rect.setSize(reference.size()); break;
        default: return;
        }
        MoveItem(item, rect, 1);
    }
}

// Centres the selection in the form as one block, so the distances between its items stay. Command
// 32011 moves it only vertically and 32012 only horizontally.
void CFormEditorModel::LayoutAction1(std::uint32_t command)
{
    if (!IsLayoutAction1() || (command != 32011 && command != 32012))
        return;
    QRect unionRect;
    m_selection.GetUnionRect(unionRect);
    // The union rectangle comes in screen coordinates and must be mapped to the form before its
    // centre can be compared with the form's.
    unionRect.moveTopLeft(m_formWnd->mapFromGlobal(unionRect.topLeft()));
    QPoint offset = CentreOf(m_formWnd->rect()) - CentreOf(unionRect);
    if (command == 32011)
        offset.setX(0);
    else
        offset.setY(0);
    // Snaps the distance moved, not the final position, so items that were off the grid keep their
    // offset from it.
    SnapGrid(&offset);
    MoveSelItem(offset);
}

void CFormEditorModel::LayoutAction3(std::uint32_t command)
{
    if (!IsLayoutAction3() || (command != 32013 && command != 32014))
        return;
    // Sorting a copy leaves the order of the real selection alone.
    CSelection sorted = m_selection;
    const QSize total = sorted.GetTotalSize();
    QRect unionRect;
    sorted.GetUnionRect(unionRect);
    const int n = sorted.GetCount();
    // The free space is shared among n - 1 gaps, and the guard for three items keeps the divisor
    // above zero. A union 101 wide with items totalling 60 and n = 3 gives 41 / 2 = 20; the last
    // gap takes the odd pixel. Overlapping items can make the gap negative.
    const int gapV = (unionRect.height() - total.height()) / (n - 1);
    const int gapH = (unionRect.width() - total.width()) / (n - 1);
    const bool vertical = command == 32013;
    sorted.SortRectItems(vertical);
    PreLayoutSelItems();
    QRect previous = sorted[0]->geometry();
    // The first and last items stay as anchors; only those between them move, each placed from the
    // new position of the one before it.
    for (int i = 1; i < n - 1; ++i) {
        CFormItemWnd* item = ItemOf(sorted[i]);
        if (!item)
            continue;
        QRect rect = item->geometry();
        if (vertical)
            rect.moveTop(BottomOf(previous) + gapV);
        else
            rect.moveLeft(RightOf(previous) + gapH);
        MoveItem(item, rect, 1);
        previous = rect;
    }
}

void CFormEditorModel::MoveSelItem(std::uint32_t command)
{
    QPoint offset;
    switch (command) {
    case 32017: offset = QPoint(-GetStepGrid_X(), 0); break;
    case 32018: offset = QPoint(GetStepGrid_X(), 0); break;
    case 32019: offset = QPoint(0, -GetStepGrid_Y()); break;
    case 32020: offset = QPoint(0, GetStepGrid_Y()); break;
    default: return;
    }
    // The offset is tested for the selection as a whole: a step that does not fit is dropped, not
    // shortened.
    if (m_selection.IsOffsetWithinParent(offset))
        MoveSelItem(offset);
}

// Sizes the first selected item, or the form when there is none. One key press changes a side by
// one grid step, or by one pixel with the grid off.
void CFormEditorModel::SizeSelItem(std::uint32_t command)
{
    if (!m_formWnd)
        return;
    CFormItemWnd* item = IsSelectedItem() ? ItemOf(m_selection[0]) : nullptr;
    QWidget* target = item ? static_cast<QWidget*>(item) : m_formWnd.get();
    // The size is held in a QPoint so that it can go through the point version of SnapGrid.
    QPoint size(target->width(), target->height());
    switch (command) {
    case 32021: size.rx() -= GetStepGrid_X(); break;
    case 32022: size.rx() += GetStepGrid_X(); break;
    case 32023: size.ry() -= GetStepGrid_Y(); break;
    case 32024: size.ry() += GetStepGrid_Y(); break;
    default: return;
    }
    if (item && !IsItemWithinForm(item, QSize(size.x(), size.y())))
        return;
    if (!item && (size.x() < GetFormMinSize().width() || size.y() < GetFormMinSize().height()
                  || size.x() > GetFormMaxSize().width() || size.y() > GetFormMaxSize().height()))
        return;
    PreSizeSelItem();
    SnapGrid(&size);
    if (item) {
        MoveItem(item, QRect(item->pos(), QSize(size.x(), size.y())), 1);
    } else {
        m_formWnd->resize(size.x(), size.y());
        InvalidateAroundForm();
    }
}

// Snaps the four edges separately, so the width and height may change along with the position.
void CFormEditorModel::SnapGrid(QRect* rect) const
{
    if (!m_grid || !rect)
        return;
    *rect = RectOfEdges(SnapToStep(rect->x(), m_gridStepH), SnapToStep(rect->y(), m_gridStepV),
                        SnapToStep(RightOf(*rect), m_gridStepH),
                        SnapToStep(BottomOf(*rect), m_gridStepV));
}

void CFormEditorModel::SnapGrid(QPoint* point) const
{
    if (!m_grid || !point)
        return;
    *point = QPoint(SnapToStep(point->x(), m_gridStepH), SnapToStep(point->y(), m_gridStepV));
}

int CFormEditorModel::GetStepGrid_X() const
{
    // The lower bound of 1 keeps the arrow keys working even if the stored step is zero.
    return m_grid ? std::max(m_gridStepH, 1) : 1;
}

int CFormEditorModel::GetStepGrid_Y() const
{
    return m_grid ? std::max(m_gridStepV, 1) : 1;
}

void CFormEditorModel::InvalidateForm(const QRect* rect)
{
    if (!m_formWnd)
        return;
    if (!rect) {
        m_formWnd->update();
        m_formWnd->Overlay().update();
        return;
    }
    // The handles are drawn outside an item, so the area grows by their size on each side.
    QRect area = rect->adjusted(-m_handleSize, -m_handleSize, m_handleSize, m_handleSize);
    if (m_grid) {
        SnapGrid(&area);
        // Snapping can pull an edge inwards; one more grid step on each side makes up for it.
        area.adjust(-m_gridStepH, -m_gridStepV, m_gridStepH, m_gridStepV);
    }
    m_formWnd->update(area);
    m_formWnd->Overlay().update(area);
}

// Without a painter this only asks for a repaint; with one it paints the area around the form.
void CFormEditorModel::InvalidateFormRect(QPainter* painter)
{
    if (!m_formWnd || !m_formWnd->parentWidget())
        return;
    if (!painter) {
        InvalidateAroundForm();
        return;
    }
    painter->save();
    const QRect form = m_formWnd->geometry();
    QRegion around(painter->clipBoundingRect().toAlignedRect());
    // An empty clip rectangle means that the painter has no usable clip, so the whole parent is
    // painted.
    if (around.isEmpty())
        around = QRegion(m_formWnd->parentWidget()->rect());
    // Cutting the form out of the clip keeps the fill, the lines and the tracker from painting
    // over it.
    around -= QRegion(form);
    painter->setClipRegion(around);
    painter->fillRect(around.boundingRect(), ui::ToQColor(GetSysColor(COLOR_WINDOW)));
    if (m_screenSizeLine) {
        // With a screen width of 1024 and handles of 4 the vertical line is at x = 1032.
        const int x = m_screenWidth + 2 * m_handleSize;
        const int y = m_screenHeight + 2 * m_handleSize;
        const QColor color = ui::ToQColor(m_screenSizeColor);
        painter->setPen(QPen(color, 1, Qt::DotLine));
        painter->drawLine(x, 0, x, y);
        painter->drawLine(x, y, 0, y);
        painter->setBackground(ui::ToQColor(GetSysColor(COLOR_WINDOW)));
        painter->setBackgroundMode(Qt::OpaqueMode);
        const QString caption = ui::ToQString(text::Format("%d x %d", m_screenWidth, m_screenHeight));
        painter->drawText(QPoint(x, y + painter->fontMetrics().ascent()), caption);
    }
    // With no item selected the form itself counts as selected and gets the tracker.
    if (!m_tabOrderMode && !IsSelectedItem() && !IsInsertMode()) {
        CRectTracker tracker;
        SetupClientTracker(tracker);
        tracker.Draw(*painter);
    }
    painter->restore();
}

void CFormEditorModel::DrawScreenSizeLine(bool on)
{
    if (on == m_screenSizeLine)
        return;
    m_screenSizeLine = on;
    InvalidateAroundForm();
    profile::WriteProfileInt(Section, "ScreenSize", on ? 1 : 0);
}

void CFormEditorModel::ShowInvisibleItem(bool on)
{
    if (on == m_showInvisible)
        return;
    // Set before the loop, so that IsVisibleItem is asked with the new setting in place.
    m_showInvisible = on;
    for (const auto& item : m_items)
        ShowInvisibleItem(item.get(), IsVisibleItem(item.get()));
    // Hiding items can empty the selection, and then the form's own tracker has to appear.
    if (!IsSelectedItem())
        InvalidateAroundForm();
    profile::WriteProfileInt(Section, "ShowInvisible", on ? 1 : 0);
}

void CFormEditorModel::ShowInvisibleItem(CFormItemWnd* item, bool show)
{
    item->setVisible(show);
    QRect rect = item->geometry();
    // The item leaves the selection whether it is shown or hidden; if it was selected, its handles
    // must be erased too.
    if (m_selection.RemoveItem(item))
        rect.adjust(-m_handleSize, -m_handleSize, m_handleSize, m_handleSize);
    InvalidateForm(&rect);
}

void CFormEditorModel::ToggleGrid()
{
    m_grid = !m_grid;
    SaveINI();
    if (m_formWnd)
        m_formWnd->PostRebuildBackground(0);
}

// Writes all settings together. DrawScreenSizeLine and ShowInvisibleItem also write their own key
// directly, so a renamed key must change in both places.
void CFormEditorModel::SaveINI()
{
    const auto write = [](const char* key, int value) {
        profile::WriteProfileInt(Section, key, value);
    };
    write("Grid", m_grid ? 1 : 0);
    write("Step_X", m_gridStepV);
    write("Step_Y", m_gridStepH);
    write("Grid_Color", static_cast<int>(m_gridColor));
    write("ScreenSize", m_screenSizeLine ? 1 : 0);
    write("ScreenSize_X", m_screenWidth);
    write("ScreenSize_Y", m_screenHeight);
    write("ScreenSize_Color", static_cast<int>(m_screenSizeColor));
    write("ShowInvisible", m_showInvisible ? 1 : 0);
    write("ItemSize_X", m_itemWidth);
    write("ItemSize_Y", m_itemHeight);
    profile::WriteProfileString(Section, "FontName", m_fontDescription.face.c_str());
    write("FontHeight", m_fontDescription.height);
    write("FontWeight", m_fontDescription.weight);
    write("FontSubType", m_fontDescription.subType);
}
