// The form window: mouse input of the items taken over, the grid background, the overlay
// with trackers and tab numbers; and the model's tab-order operations.
#include "quillset/CFormWnd.h"

#include "quillset/CFormEditorModel.h"
#include "quillset/CRectTrackerEx.h"

#include <text/Format.h>
#include <ui/QtText.h>
#include <ui/WindowStyles.h>

#include <QApplication>
#include <QChildEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <set>

CPaintTrackFormWnd::CPaintTrackFormWnd(CFormWnd& form) : QWidget(&form)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setEnabled(false);
    setGeometry(form.rect());
}

CPaintTrackFormWnd::~CPaintTrackFormWnd() = default;

void CPaintTrackFormWnd::paintEvent(QPaintEvent*)
{
    m_tabNumbers.clear();
    if (!m_model)
        return;
    QPainter painter(this);
    CFormEditorModel& model = *m_model;
    if (model.IsTabOrderMode()) {
        if (model.GetItemCount() == 0)
            return;
        const QColor text = ui::ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        const QColor back = ui::ToQColor(GetSysColor(COLOR_HIGHLIGHT));
        const QFontMetrics metrics(font());
        const QString widest = ui::ToQString(text::Format(" %d ", model.GetItemCount()));
        const QSize box(metrics.horizontalAdvance(widest), metrics.height());
        const auto drawNumber = [&](const std::string& number, QPoint at) {
            const QRect rect(at, box);
            painter.fillRect(rect, back);
            painter.setPen(text);
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, ui::ToQString(number));
            m_tabNumbers.push_back({number, rect});
        };
        int counter = 0;
        for (const auto& item : model.GetItemList()) {
            if (!model.IsVisibleItem(item.get()))
                continue;
            ++counter;
            const std::string number = text::Format(" %d ", counter);
            CRelatedItem link;
            if (!model.GetRelatedItem(item.get(), link)) {
                drawNumber(number, item->geometry().topLeft());
            } else if (link.associated == item.get()) {
                --counter;
            } else if (model.IsVisibleItem(link.associated)) {
                drawNumber(number, link.associated->geometry().topLeft());
                drawNumber(number, item->geometry().topLeft());
            } else {
                --counter;
            }
        }
        return;
    }
    if (model.IsInsertMode())
        return;
    const CSelection& selection = model.GetSelectionList();
    for (QWidget* item : selection.Items()) {
        CSelectTracker tracker(nullptr, this);
        tracker.m_sizeMin = CFormEditorModel::GetFormMinSize();
        tracker.m_nStyle = CRectTracker::hatchedBorder | CRectTracker::resizeOutside;
        tracker.m_nHandleSize = model.GetHandleSize();
        model.GetItemRect(item, tracker.m_rect);
        tracker.SetDrawSelection(selection.GetCount() == 1 || item == selection.GetMainItem());
        if (tracker.GetHandleMask() == 0)
            tracker.m_nStyle &= ~CRectTracker::resizeOutside;
        tracker.Draw(painter);
    }
}

CFormWnd::CFormWnd(CFormEditorModel& model)
    : m_model(&model), m_backColor(GetSysColor(COLOR_BTNFACE)), m_overlay(nullptr)
{
    m_overlay = new CPaintTrackFormWnd(*this);
    m_overlay->SetModel(&model);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    qApp->installEventFilter(this);
    RebuildBackground();
}

CFormWnd::~CFormWnd()
{
    qApp->removeEventFilter(this);
    m_model->FormWindowDestroyed(this);
}

bool CFormWnd::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                       || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (!mouse && type != QEvent::Wheel)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target == this || !isAncestorOf(target))
        return false;
    // The items never see the mouse while they are edited: the form gets the event, at
    // the same place in its own coordinates.
    if (mouse) {
        const auto* original = static_cast<QMouseEvent*>(event);
        QMouseEvent moved(type, mapFromGlobal(original->globalPosition()),
                          original->globalPosition(), original->button(), original->buttons(),
                          original->modifiers());
        QCoreApplication::sendEvent(this, &moved);
    } else {
        const auto* original = static_cast<QWheelEvent*>(event);
        QWheelEvent moved(mapFromGlobal(original->globalPosition()),
                          original->globalPosition(), original->pixelDelta(),
                          original->angleDelta(), original->buttons(), original->modifiers(),
                          original->phase(), original->inverted());
        QCoreApplication::sendEvent(this, &moved);
    }
    return true;
}

bool CFormWnd::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (!m_toolTips)
            return true;
        auto* help = static_cast<QHelpEvent*>(event);
        std::string tip;
        if (OnToolHitTest(help->pos(), tip) >= 0)
            QToolTip::showText(help->globalPos(), ui::ToQString(tip), this);
        else
            QToolTip::hideText();
        return true;
    }
    return CEditedWnd::event(event);
}

int CFormWnd::OnToolHitTest(QPoint point, std::string& tip) const
{
    CFormItemWnd* item = m_model->GetChildFromPoint(point);
    if (!item)
        return -1;
    if (!m_model->GetToolTipString(tip, item))
        return -1;
    return static_cast<int>(item->GetDlgCtrlID());
}

void CFormWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    CFormEditorModel& model = *m_model;
    const QPoint point = event->position().toPoint();
    if (model.IsTabOrderMode()) {
        int hit = -1;
        if (CFormItemWnd* item = model.GetHitItem(point, &hit)) {
            model.PlaceNextInTabOrder(item);
            m_overlay->repaint();
        } else {
            model.ClearTabOrderMode();
        }
        return;
    }
    if (model.IsInsertMode()) {
        model.ClearSelection();
        model.CreateNewItem(point);
        model.ClearInsertMode();
        return;
    }
    const bool add = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    int hit = -1;
    if (CFormItemWnd* item = model.GetHitItem(point, &hit)) {
        model.SetSelection(item, add);
        if (model.GetSelectedCount() != 1) {
            if (model.TrackSel(this, item, point)) {
                m_overlay->repaint();
                return;
            }
        } else {
            CRectTrackerEx tracker(this);
            model.SetupItemTracker(tracker, item);
            const QRect bounds = rect();
            tracker.SetCheckWithinParent(true, &bounds);
            if (tracker.Track(this, point, false)) {
                QRect moved = tracker.m_rect.normalized();
                model.SnapGrid(&moved);
                model.MoveItem(item, moved, 1);
            }
        }
        m_overlay->repaint();
    } else {
        QWidget* parent = parentWidget();
        if (parent && model.TrackRubberBand(mapToParent(point), parent, add))
            return;
        model.ClearSelection();
    }
    event->accept();
}

void CFormWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_model->EditPropertiesItem(nullptr);
}

void CFormWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        UpdateCursor(event->position().toPoint());
}

void CFormWnd::UpdateCursor(QPoint point)
{
    if (m_model->IsTabOrderMode())
        setCursor(m_model->GetCursorArrow());
    else if (m_model->IsInsertMode())
        setCursor(m_model->GetCursorCross());
    else if (!m_model->SetTrackerCursor(1, point))
        setCursor(m_model->GetCursorArrow());
}

void CFormWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, m_backBrush);
    if (!m_sparseGrid)
        return;
    // Steps too wide for a tile: the few dots of the painted area one by one.
    painter.setPen(ui::ToQColor(m_model->m_gridColor));
    const int stepX = m_gridStep.width();
    const int stepY = m_gridStep.height();
    const auto first = [](int from, int step) {
        return from <= 0 ? 0 : (from + step - 1) / step * step;
    };
    for (qint64 y = first(area.top(), stepY); y <= area.bottom(); y += stepY)
        for (qint64 x = first(area.left(), stepX); x <= area.right(); x += stepX)
            painter.drawPoint(static_cast<int>(x), static_cast<int>(y));
}

void CFormWnd::resizeEvent(QResizeEvent* event)
{
    CEditedWnd::resizeEvent(event);
    RebuildBackground();
    m_overlay->setGeometry(rect());
}

void CFormWnd::childEvent(QChildEvent* event)
{
    CEditedWnd::childEvent(event);
    // Items come and go below the overlay, which stays above them all.
    if (!event->added() || !m_overlay || event->child() == m_overlay)
        return;
    if (m_openBatches > 0)
        m_overlayToRaise = true;
    else
        m_overlay->raise();
}

CFormWnd::ItemBatch::ItemBatch(CFormWnd* form) : m_form(form)
{
    if (m_form)
        ++m_form->m_openBatches;
}

CFormWnd::ItemBatch::~ItemBatch()
{
    if (!m_form || --m_form->m_openBatches > 0 || !m_form->m_overlayToRaise)
        return;
    m_form->m_overlayToRaise = false;
    m_form->m_overlay->raise();
}

// The grid is a brush whose tile is one step wide and high with a dot in its corner, laid
// from the form's origin: painting costs what the painted area costs, whatever the form's
// size, and no picture of the whole form is kept.
void CFormWnd::RebuildBackground()
{
    const QColor face = ui::ToQColor(m_backColor);
    m_backBrush = QBrush(face);
    m_sparseGrid = false;
    if (!m_model->m_grid)
        return;
    m_gridStep = QSize(std::max(m_model->m_gridStepH, 1), std::max(m_model->m_gridStepV, 1));
    // The grid dialog allows steps up to 50; a profile can hold any. Beyond a 256 x 256 tile
    // the dots are so few that painting them one by one costs less than the tile.
    if (qint64{m_gridStep.width()} * m_gridStep.height() > 256 * 256) {
        m_sparseGrid = true;
        return;
    }
    QImage tile(m_gridStep, QImage::Format_RGB32);
    tile.fill(face);
    tile.setPixelColor(0, 0, ui::ToQColor(m_model->m_gridColor));
    m_backBrush = QBrush(tile);
}

bool CFormWnd::OnFormProperties(CPropertySheetInfo& info)
{
    if (info.sheet)
        m_model->AddFormPropertyPage(*info.sheet, *this);
    return true;
}

void CFormWnd::OnFormFontChanged(const QFont& font)
{
    setFont(font);
    update();
}

void CFormWnd::OnRebuildBackground(int repaintOverlayOnly)
{
    if (repaintOverlayOnly) {
        m_overlay->repaint();
        return;
    }
    RebuildBackground();
    update();
}

void CFormWnd::PostRebuildBackground(int repaintOverlayOnly)
{
    QMetaObject::invokeMethod(
        this, [this, repaintOverlayOnly] { OnRebuildBackground(repaintOverlayOnly); },
        Qt::QueuedConnection);
}

void CFormEditorModel::SetTabOrderMode()
{
    m_tabOrderMode = true;
    m_tabOrderLast = nullptr;
    PreNewTabOrder();
    if (!IsSelectedItem())
        InvalidateAroundForm();
    InvalidateAllItems();
}

void CFormEditorModel::ClearTabOrderMode()
{
    if (!m_tabOrderMode && !m_tabOrderLast)
        return;
    m_tabOrderMode = false;
    m_tabOrderLast = nullptr;
    if (m_formWnd) {
        InvalidateAllItems();
        if (!IsSelectedItem())
            InvalidateAroundForm();
    }
}

CFormEditorModel::POSITION CFormEditorModel::ChangeTabOrder(POSITION item, POSITION after, bool)
{
    const POSITION target = after == m_items.end() ? m_items.begin() : std::next(after);
    if (target != item)
        m_items.splice(target, m_items, item);
    m_modified = 1;
    return item;
}

void CFormEditorModel::SetNextTabOrder(CFormItemWnd* item)
{
    POSITION after = m_tabOrderLast ? FindItem(m_tabOrderLast) : m_items.end();
    CRelatedItem link;
    if (GetRelatedItem(item, link)) {
        const POSITION label = FindItem(link.associated);
        if (label != after)
            after = ChangeTabOrder(label, after, true);
        else
            after = label;
        item = link.parent;
    }
    const POSITION position = FindItem(item);
    if (position != after)
        ChangeTabOrder(position, after, false);
    m_tabOrderLast = item;
}

void CFormEditorModel::SetNewTabOrder(const std::vector<QWidget*>& order)
{
    PreNewTabOrder();
    // A new order names each item once: what is no item, or named again, is left out,
    // and items it leaves out follow in their present order, so none is lost.
    std::vector<CFormItemWnd*> wanted;
    std::set<const QWidget*> placed;
    const auto place = [&](CFormItemWnd* item) {
        if (item && placed.insert(item).second)
            wanted.push_back(item);
    };
    for (QWidget* window : order) {
        CFormItemWnd* item = ItemOf(window);
        if (!item)
            continue;
        CRelatedItem link;
        if (GetRelatedItem(item, link) && link.parent == item)
            place(link.associated);
        place(item);
    }
    for (const auto& item : m_items)
        place(item.get());

    bool same = true;
    auto current = m_items.begin();
    for (CFormItemWnd* item : wanted) {
        if (current->get() != item) {
            same = false;
            break;
        }
        ++current;
    }
    if (same)
        return;
    for (CFormItemWnd* item : wanted)
        m_items.splice(m_items.end(), m_items, FindItem(item));
    m_tabOrderMode = true;
    m_tabOrderLast = nullptr;
    ClearTabOrderMode();
    m_modified = 1;
}

int CFormEditorModel::GetItemTabNum(const QWidget* window) const
{
    CRelatedItem link;
    if (GetRelatedItem(window, link) && link.associated == window)
        window = link.parent;
    int number = 0;
    for (const auto& item : m_items) {
        if (!IsAssociatedItem(item.get()))
            ++number;
        if (item.get() == window)
            return number;
    }
    return -1;
}
