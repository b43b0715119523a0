// The form model: settings, the form window, items and links, hit testing, selection,
// item creation, the property sheet and the undo snapshots.
#include "quillset/CFormEditorModel.h"

#include "FormEditorShared_p.h"
#include "quillset/CFormItemListDlg.h"
#include "quillset/CFormWnd.h"
#include "quillset/CRectTrackerEx.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <folders/Folders.h>
#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>
#include <ui/CStatusBar.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>
#include <ui/WindowStyles.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>
#include <set>

namespace {

constexpr char Section[] = "Form_Editor";
constexpr std::uint32_t WS_EX_TRANSPARENT_BIT = 0x20;
constexpr std::uint32_t WS_EX_WINDOWEDGE_BIT = 0x100;
// The inner area of a transparent item: its rectangle less this border band.
constexpr int TransparentBorder = 5;

QRect InitialFormRect()
{
    const int handle = quillset::FormHandleSize();
    return QRect(handle, handle, 640, 480);
}

QFont FontOf(const FormFontDescription& description)
{
    QFont font(ui::ToQString(description.face));
    font.setPixelSize(std::max(1, std::abs(description.height)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
    font.setItalic((description.subType & 1) != 0);
    font.setUnderline((description.subType & 2) != 0);
    font.setStrikeOut((description.subType & 4) != 0);
    return font;
}

bool IsTransparent(const CFormItemWnd& item)
{
    return (item.GetExStyle() & WS_EX_TRANSPARENT_BIT) != 0;
}

bool InInnerArea(const CFormItemWnd& item, QPoint point)
{
    return item.geometry()
        .adjusted(TransparentBorder, TransparentBorder, -TransparentBorder, -TransparentBorder)
        .contains(point);
}

}

namespace quillset {

int FormHandleSize()
{
    static const int size = static_cast<int>(profile::GetInt(
        "windows", "oleinplaceborderwidth", 4, folders::Path(folders::Kind::System) + "win.ini"));
    return size;
}

void ShowFormStatus(QWidget* start, const std::string& position, const std::string& size)
{
    constexpr int StatusBarId = 0xE801;
    for (QWidget* window = start; window; window = window->parentWidget()) {
        for (CStatusBar* bar : window->findChildren<CStatusBar*>()) {
            if (ui::DialogItemId(*bar) != StatusBarId)
                continue;
            const int positionPane = bar->CommandToIndex(18400);
            const int sizePane = bar->CommandToIndex(18402);
            if (positionPane < 0 || sizePane < 0)
                continue;
            bar->SetPaneText(positionPane, position);
            bar->SetPaneText(sizePane, size);
            bar->repaint();
            return;
        }
    }
}

}

// Undo and redo of one change: the stored form before it, swapped with the form after.
class CFormSnapshotCommand : public MvcCommand
{
public:
    CFormSnapshotCommand(CFormEditorModel& model, std::vector<std::uint8_t> form)
        : m_model(model), m_form(std::move(form))
    {
    }
    void Unexecute() override { Swap(); }
    void Execute() override { Swap(); }

private:
    void Swap()
    {
        std::vector<std::uint8_t> current = m_model.StoreForm();
        m_model.RestoreForm(m_form);
        m_form = std::move(current);
    }

    CFormEditorModel& m_model;
    std::vector<std::uint8_t> m_form;
};

CFormEditorModel::CFormEditorModel() : m_handleSize(quillset::FormHandleSize())
{
    m_gridColor = GetSysColor(COLOR_WINDOWTEXT);
    m_grid = profile::GetProfileInt(Section, "Grid", 1) != 0;
    m_gridStepV = static_cast<int>(profile::GetProfileInt(Section, "Step_X", 5));
    m_gridStepH = static_cast<int>(profile::GetProfileInt(Section, "Step_Y", 5));
    m_gridColor = profile::GetProfileInt(Section, "Grid_Color", static_cast<int>(m_gridColor));
    m_screenSizeLine = profile::GetProfileInt(Section, "ScreenSize", 0) != 0;
    m_screenWidth = static_cast<int>(profile::GetProfileInt(Section, "ScreenSize_X", 640));
    m_screenHeight = static_cast<int>(profile::GetProfileInt(Section, "ScreenSize_Y", 480));
    m_screenSizeColor = profile::GetProfileInt(Section, "ScreenSize_Color",
                                               static_cast<int>(RGB(128, 0, 0)));
    m_showInvisible = profile::GetProfileInt(Section, "ShowInvisible", 1) != 0;
    m_itemWidth = static_cast<int>(profile::GetProfileInt(Section, "ItemSize_X", 100));
    m_itemHeight = static_cast<int>(profile::GetProfileInt(Section, "ItemSize_Y", 20));
    m_fontDescription.face = profile::GetProfileString(Section, "FontName", "MS Sans Serif");
    m_fontDescription.height = static_cast<int>(profile::GetProfileInt(Section, "FontHeight", -11));
    m_fontDescription.weight = static_cast<int>(profile::GetProfileInt(Section, "FontWeight", 400));
    m_fontDescription.subType = static_cast<int>(profile::GetProfileInt(Section, "FontSubType", 0));
    m_font = FontOf(m_fontDescription);
}

CFormEditorModel::~CFormEditorModel()
{
    DeleteAllItem();
    DeleteNonSelAllItem();
    m_formWnd.reset();
}

void CFormEditorModel::RegisterItemClass(const std::string& className, std::uint16_t schema,
                                         std::vector<std::string> windowClasses,
                                         ItemFactory factory)
{
    // Its items are made without a parent; CreateEx moves them into the form.
    ChildItemFactory child;
    if (factory)
        child = [factory = std::move(factory)](QWidget*) { return factory(); };
    RegisterItemClass(className, schema, std::move(windowClasses), std::move(child));
}

void CFormEditorModel::RegisterItemClass(const std::string& className, std::uint16_t schema,
                                         std::vector<std::string> windowClasses,
                                         ChildItemFactory factory)
{
    m_itemClasses[className] = ItemClass{schema, std::move(windowClasses), std::move(factory)};
}

std::unique_ptr<CFormItemWnd> CFormEditorModel::CreateItemObject(const std::string& className,
                                                                 QWidget* parent) const
{
    const auto found = m_itemClasses.find(className);
    if (found == m_itemClasses.end() || !found->second.factory)
        return nullptr;
    std::unique_ptr<CFormItemWnd> item = found->second.factory(parent);
    if (item)
        item->SetClassNames(className, found->second.schema, found->second.windowClasses);
    return item;
}

bool CFormEditorModel::IsRegisteredItemClass(const std::string& className,
                                             std::uint16_t* schema) const
{
    const auto found = m_itemClasses.find(className);
    if (found == m_itemClasses.end())
        return false;
    if (schema)
        *schema = found->second.schema;
    return true;
}

bool CFormEditorModel::Init(QWidget* parent)
{
    m_modified = 0;
    DeleteAllItem();
    // The non-selectable items outlive the form window they sit on.
    for (auto& item : m_nonSelItems)
        item->setParent(nullptr);
    m_formWnd.reset();
    if (!parent)
        return false;
    m_formWnd = std::make_unique<CFormWnd>(*this);
    CFormWnd& form = *m_formWnd;
    form.setParent(parent);
    form.SetDlgCtrlID(100);
    form.SetWindowText("Dialog");
    form.ModifyStyleEx(0, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE_BIT);
    form.ModifyStyle(0, WS_CHILD | WS_VISIBLE);
    form.setGeometry(InitialFormRect());
    for (auto& item : m_nonSelItems) {
        item->setParent(&form);
        item->setVisible((item->GetStyle() & WS_VISIBLE) != 0);
    }
    form.show();
    EnableToolTips(true);
    form.OnFormFontChanged(m_font);
    return true;
}

bool CFormEditorModel::EnableToolTips(bool on)
{
    if (!m_formWnd)
        return false;
    m_formWnd->EnableToolTips(on);
    return true;
}

CFormWnd* CFormEditorModel::GetFormWnd() const
{
    return m_formWnd.get();
}

void CFormEditorModel::FormWindowDestroyed(CFormWnd* form)
{
    m_selection.Clear();
    m_related.clear();
    m_tabOrderLast = nullptr;
    m_items.clear();
    m_nonSelItems.clear();
    // Deleted by its parent rather than by the model: the model lets go of it.
    if (m_formWnd.get() == form)
        static_cast<void>(m_formWnd.release());
}

int CFormEditorModel::SerializeFmt(int, void*&)
{
    return 0;
}

int CFormEditorModel::SetFormSize(QSize size)
{
    if (!m_formWnd)
        return 1;
    size = size.boundedTo(GetFormMaxSize());
    const CFormSizeInfo info{m_formWnd.get(), size.width(), size.height()};
    for (auto& item : m_items)
        item->OnFormSizeChanged(info);
    for (auto& item : m_nonSelItems)
        item->OnFormSizeChanged(info);
    m_formWnd->resize(size);
    if (m_formSizeNotice)
        m_formSizeNotice(info);
    return 1;
}

QSize CFormEditorModel::GetSizeViewport() const
{
    const int bar = qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return GetFormSize() + QSize(2 * m_handleSize + 3 * bar, 2 * m_handleSize + 3 * bar);
}

bool CFormEditorModel::GetToolTipString(std::string& tip, QWidget* window)
{
    CFormItemWnd* item = ItemOf(window);
    return item && item->OnGetToolTipText(*this, tip);
}

const CItemDescription* CFormEditorModel::GetItemDescription(std::uint32_t) const
{
    return nullptr;
}

void CFormEditorModel::GetItemMinMaxID(std::uint32_t& minimum, std::uint32_t& maximum) const
{
    minimum = 32901;
    maximum = 33000;
}

void CFormEditorModel::DeleteItem(POSITION position, bool)
{
    if (position == m_items.end())
        return;
    CFormItemWnd* item = position->get();
    m_selection.RemoveItem(item);
    if (m_tabOrderLast == item)
        m_tabOrderLast = nullptr;
    m_items.erase(position);
}

void CFormEditorModel::DeleteItem(CFormItemWnd* item)
{
    const POSITION position = FindItem(item);
    if (position == m_items.end())
        return;
    const auto link = std::find_if(m_related.begin(), m_related.end(), [item](const auto& each) {
        return each.parent == item || each.associated == item;
    });
    if (link == m_related.end()) {
        DeleteItem(position, false);
        return;
    }
    const CRelatedItem pair = *link;
    m_related.erase(link);
    DeleteItem(FindItem(pair.associated), true);
    DeleteItem(FindItem(pair.parent), false);
}

void CFormEditorModel::DeleteAllItem()
{
    m_selection.Clear();
    m_related.clear();
    m_tabOrderLast = nullptr;
    m_items.clear();
}

void CFormEditorModel::InsertNonSelItem(std::unique_ptr<CFormItemWnd> item)
{
    if (item)
        m_nonSelItems.push_back(std::move(item));
}

void CFormEditorModel::DeleteNonSelItem(CFormItemWnd* item)
{
    m_nonSelItems.remove_if([item](const auto& each) { return each.get() == item; });
}

void CFormEditorModel::DeleteNonSelAllItem()
{
    m_nonSelItems.clear();
}

void CFormEditorModel::SetFont(const FormFontDescription& font)
{
    m_fontDescription = font;
    m_font = FontOf(font);
    ApplyFont();
}

void CFormEditorModel::ApplyFont()
{
    if (m_formWnd)
        m_formWnd->OnFormFontChanged(m_font);
    for (auto& item : m_items) {
        item->OnFormFontChanged(m_font);
        item->update();
    }
    for (auto& item : m_nonSelItems)
        item->OnFormFontChanged(m_font);
}

void CFormEditorModel::InsertItem(std::unique_ptr<CFormItemWnd> item, std::uint32_t, void*, bool)
{
    if (item)
        m_items.push_back(std::move(item));
}

bool CFormEditorModel::IsEditPropertiesItem() const
{
    const bool target = GetSelectedCount() == 1 || (GetSelectedCount() == 0 && m_formPropsOnEmptySel);
    return target && !m_tabOrderMode && !IsInsertMode();
}

void CFormEditorModel::EditPropertiesItem(CFormItemWnd* item)
{
    if (!m_formWnd)
        return;
    CEditedWnd* edited = item;
    if (!edited) {
        if (!IsEditPropertiesItem())
            return;
        edited = GetSelectedCount() == 1 ? static_cast<CEditedWnd*>(ItemOf(m_selection[0]))
                                         : m_formWnd.get();
    }
    if (!edited)
        return;
    const bool isForm = edited == m_formWnd.get();
    CPropertySheet sheet(isForm ? "Настройки формы" : "Настройки элемента", m_formWnd.get());
    CPropertySheetInfo info{&sheet, this};
    edited->OnFormProperties(info);
    CFormItemWnd* related = isForm ? nullptr : GetRelatedItem(edited);
    if (related)
        related->OnFormProperties(info);
    if (sheet.GetPageCount() == 0)
        return;
    CFormItemWnd* editedItem = isForm ? nullptr : static_cast<CFormItemWnd*>(edited);
    PreEditProperty(editedItem, related);
    if (sheet.DoModal() == 1) {
        m_modified = 1;
        if (!ConformRectToResource(editedItem)) {
            if (editedItem)
                InvalidateItem(editedItem);
            if (related)
                InvalidateItem(related);
        }
    }
    m_formWnd->setFocus();
}

void CFormEditorModel::AddFormPropertyPage(CPropertySheet&, CFormWnd&)
{
}

void CFormEditorModel::ItemListDlg()
{
    if (!m_formWnd)
        return;
    CFormItemListDlg dialog(this, m_formWnd.get());
    dialog.DoModal();
}

std::uint32_t CFormEditorModel::CreateItemID() const
{
    std::set<std::uint32_t> used;
    if (m_formWnd)
        for (const QObject* child : m_formWnd->children())
            if (const auto* window = dynamic_cast<const CEditedWnd*>(child))
                used.insert(window->GetDlgCtrlID());
    std::uint32_t id = 101;
    while (used.count(id))
        ++id;
    return id;
}

bool CFormEditorModel::ConformRectToResource(CFormItemWnd*)
{
    return false;
}

void CFormEditorModel::InvalidateItem(CFormItemWnd* item)
{
    if (!item)
        return;
    const bool visible = IsVisibleItem(item);
    if (item->isVisible() != visible)
        item->setVisible(visible);
    const QRect rect = item->geometry();
    InvalidateForm(&rect);
}

bool CFormEditorModel::GetIDBitmapItemList(std::uint32_t& bitmapId) const
{
    bitmapId = 0;
    return false;
}

bool CFormEditorModel::IsUndo() const
{
    return UndoCount() > 0 && !m_tabOrderMode && !IsInsertMode();
}

bool CFormEditorModel::IsRedo() const
{
    return RedoCount() > 0 && !m_tabOrderMode && !IsInsertMode();
}

bool CFormEditorModel::UndoChange()
{
    if (!IsUndo())
        return false;
    Undo();
    InvalidateAroundForm();
    return true;
}

bool CFormEditorModel::RedoChange()
{
    if (!IsRedo())
        return false;
    Redo();
    InvalidateAroundForm();
    return true;
}

void CFormEditorModel::LogFormSnapshot()
{
    Log(std::make_unique<CFormSnapshotCommand>(*this, StoreForm()));
}

std::vector<std::uint8_t> CFormEditorModel::StoreForm() const
{
    archive::Writer writer;
    Serialize(writer);
    return writer.TakeBytes();
}

void CFormEditorModel::RestoreForm(const std::vector<std::uint8_t>& bytes)
{
    DeleteAllItem();
    archive::Reader reader(bytes);
    Serialize(reader);
    m_modified = 1;
    InvalidateForm(nullptr);
}

void CFormEditorModel::GetFormRect(QRect& rect) const
{
    rect = m_formWnd ? m_formWnd->geometry() : QRect();
}

void CFormEditorModel::GetItemRect(const QWidget* item, QRect& rect) const
{
    rect = item ? item->geometry() : QRect();
}

QSize CFormEditorModel::GetFormSize() const
{
    return m_formWnd ? m_formWnd->size() : QSize(0, 0);
}

QSize CFormEditorModel::GetFormBorderSize() const
{
    // The form window draws its edge inside its client area: no frame around it.
    return QSize(0, 0);
}

void CFormEditorModel::GetUnionItemRect(QRect& rect, bool visibleOnly) const
{
    rect = QRect();
    for (const auto& item : m_items)
        if (!visibleOnly || item->isVisible())
            rect = rect.united(ScreenRectOf(*item));
}

bool CFormEditorModel::IsItem(const QWidget* window) const
{
    return ItemOf(const_cast<QWidget*>(window)) != nullptr;
}

CFormItemWnd* CFormEditorModel::ItemOf(QWidget* window) const
{
    if (!window)
        return nullptr;
    for (const auto& item : m_items)
        if (item.get() == window)
            return item.get();
    return nullptr;
}

CFormEditorModel::POSITION CFormEditorModel::FindItem(const QWidget* window)
{
    return std::find_if(m_items.begin(), m_items.end(),
                        [window](const auto& item) { return item.get() == window; });
}

bool CFormEditorModel::IsVisibleItem(CFormItemWnd* item) const
{
    if (m_showInvisible)
        return true;
    CRelatedItem link;
    if (GetRelatedItem(item, link) && link.associated == item) {
        std::uint32_t style = 0;
        if (link.parent->OnGetPropertyWndStyle(FormStyleOfWindow, &style)
            && (style & WS_VISIBLE) == 0)
            return false;
    }
    std::uint32_t style = 0;
    if (!item->OnGetPropertyWndStyle(FormStyleOfWindow, &style))
        return true;
    return (style & WS_VISIBLE) != 0;
}

bool CFormEditorModel::IsItemWithinForm(CFormItemWnd* item, QSize size) const
{
    if (!m_formWnd || size.width() <= m_handleSize || size.height() <= m_handleSize)
        return false;
    return m_formWnd->rect().contains(QRect(item->pos(), size));
}

void CFormEditorModel::AddRelatedItem(CFormItemWnd* control, CFormItemWnd* label)
{
    if (control && label && control != label && IsNonRelatedItem(control)
        && IsNonRelatedItem(label))
        m_related.push_back({control, label});
}

CFormItemWnd* CFormEditorModel::GetRelatedItem(const QWidget* window) const
{
    CRelatedItem link;
    if (!GetRelatedItem(window, link))
        return nullptr;
    return link.parent == window ? link.associated : link.parent;
}

bool CFormEditorModel::GetRelatedItem(const QWidget* window, CRelatedItem& link) const
{
    for (const CRelatedItem& each : m_related)
        if (each.parent == window || each.associated == window) {
            link = each;
            return true;
        }
    return false;
}

bool CFormEditorModel::IsAssociatedItem(const QWidget* window) const
{
    return std::any_of(m_related.begin(), m_related.end(),
                       [window](const auto& each) { return each.associated == window; });
}

bool CFormEditorModel::IsParentItem(const QWidget* window) const
{
    return std::any_of(m_related.begin(), m_related.end(),
                       [window](const auto& each) { return each.parent == window; });
}

bool CFormEditorModel::IsNonRelatedItem(const QWidget* window) const
{
    CRelatedItem link;
    return !GetRelatedItem(window, link);
}

CFormItemWnd* CFormEditorModel::GetHitItem(QPoint point, int* hit) const
{
    const auto tryItem = [&](CFormItemWnd* item) {
        CRectTracker tracker;
        SetupItemTracker(tracker, item);
        const int code = tracker.HitTest(point);
        if (code < 0)
            return false;
        if (hit)
            *hit = code;
        return true;
    };
    if (IsSelectedItem()) {
        CFormItemWnd* first = ItemOf(m_selection[0]);
        if (first && (!IsTransparent(*first) || InInnerArea(*first, point)) && tryItem(first))
            return first;
    }
    for (const auto& item : m_items) {
        if (!item->isVisible())
            continue;
        if (IsTransparent(*item) && InInnerArea(*item, point))
            continue;
        if (tryItem(item.get()))
            return item.get();
    }
    if (hit)
        *hit = -1;
    return nullptr;
}

CFormItemWnd* CFormEditorModel::GetChildFromPoint(QPoint point) const
{
    for (const auto& item : m_items) {
        if (!item->isVisible() || !item->geometry().contains(point))
            continue;
        if (IsTransparent(*item) && InInnerArea(*item, point))
            continue;
        return item.get();
    }
    return nullptr;
}

void CFormEditorModel::SetupItemTracker(CRectTracker& tracker, const QWidget* item,
                                        QRect* trueRect) const
{
    GetItemRect(item, tracker.m_rect);
    tracker.m_sizeMin = QSize(8, 8);
    tracker.m_nStyle = CRectTracker::hatchedBorder | CRectTracker::resizeOutside;
    tracker.m_nHandleSize = m_handleSize;
    if (trueRect)
        *trueRect = tracker.GetTrueRect();
}

void CFormEditorModel::SetupClientTracker(CRectTracker& tracker, QRect* trueRect) const
{
    GetFormRect(tracker.m_rect);
    tracker.m_sizeMin = GetFormMinSize();
    tracker.m_nStyle = CRectTracker::hatchedBorder | CRectTracker::resizeOutside;
    tracker.m_nHandleSize = m_handleSize;
    if (trueRect)
        *trueRect = tracker.GetTrueRect();
}

bool CFormEditorModel::SetTrackerCursor(int hitCode, QPoint point)
{
    if (hitCode != 1 || !m_formWnd)
        return false;
    if (GetSelectedCount() == 1) {
        CRectTracker tracker;
        SetupItemTracker(tracker, m_selection[0]);
        return tracker.SetCursor(*m_formWnd, point);
    }
    for (QWidget* item : m_selection.Items()) {
        CRectTracker tracker;
        SetupItemTracker(tracker, item);
        if (tracker.HitTest(point) >= 0) {
            m_formWnd->setCursor(m_cursorMove);
            return true;
        }
    }
    return false;
}

bool CFormEditorModel::TrackSel(QWidget* form, CFormItemWnd* item, QPoint point)
{
    if (!form || !item)
        return false;
    CSelectTracker tracker(&m_selection, form);
    SetupItemTracker(tracker, item);
    const QRect bounds = form->rect();
    tracker.SetCheckWithinParent(true, &bounds);
    QRect before = tracker.m_rect;
    if (!tracker.Track(form, point, false))
        return false;
    QRect after = tracker.m_rect;
    SnapGrid(&before);
    SnapGrid(&after);
    QPoint offset = after.topLeft() - before.topLeft();
    // A group drag is not bounded while it tracks: the group stays inside the form here.
    QRect group;
    m_selection.GetUnionRect(group);
    group.moveTopLeft(form->mapFromGlobal(group.topLeft()));
    const QRect moved = group.translated(offset);
    if (moved.x() < 0)
        offset.rx() -= moved.x();
    else if (RightOf(moved) > form->width())
        offset.rx() -= RightOf(moved) - form->width();
    if (moved.y() < 0)
        offset.ry() -= moved.y();
    else if (BottomOf(moved) > form->height())
        offset.ry() -= BottomOf(moved) - form->height();
    MoveSelItem(offset);
    m_modified = 1;
    return true;
}

bool CFormEditorModel::TrackRubberBand(QPoint point, QWidget* window, bool add)
{
    if (m_items.empty() || !window)
        return false;
    CRectTrackerEx tracker(window);
    if (m_grid)
        tracker.SetSnapGrid(GetStepGrid_X(), GetStepGrid_Y());
    if (!tracker.TrackRubberBand(window, point, true))
        return false;
    const QRect band = tracker.m_rect.normalized();
    SetSelection(QRect(window->mapToGlobal(band.topLeft()), band.size()), add);
    return true;
}

void CFormEditorModel::SetSelection(CFormItemWnd* item, bool toggle)
{
    const bool wasEmpty = !IsSelectedItem();
    if (item && m_selection.HasItem(item) && !toggle) {
        QWidget* main = m_selection.GetMainItem();
        if (main != item) {
            m_selection.SetMainItem(item);
            InvalidateItem(ItemOf(main));
            InvalidateItem(item);
        }
        return;
    }
    if (item) {
        if (toggle) {
            m_selection.Toggle(item);
        } else {
            ClearSelection();
            m_selection.AddItem(item);
        }
        InvalidateItem(item);
    } else {
        ClearSelection();
    }
    if (!item || wasEmpty != !IsSelectedItem())
        InvalidateAroundForm();
}

void CFormEditorModel::SetSelection(const QRect& screenRect, bool add)
{
    const bool wasEmpty = !IsSelectedItem();
    if (!add)
        ClearSelection();
    for (const auto& item : m_items)
        if (item->isVisible() && ScreenRectOf(*item).intersects(screenRect))
            m_selection.AddItem(item.get());
    QRect unionRect;
    m_selection.GetUnionRect(unionRect);
    if (m_formWnd && !unionRect.isEmpty()) {
        const QRect local(m_formWnd->mapFromGlobal(unionRect.topLeft()), unionRect.size());
        InvalidateForm(&local);
    }
    if (wasEmpty != !IsSelectedItem())
        InvalidateAroundForm();
}

void CFormEditorModel::ClearSelection()
{
    QRect unionRect;
    m_selection.GetUnionRect(unionRect);
    m_selection.Clear();
    if (m_formWnd && !unionRect.isEmpty()) {
        const QRect local(m_formWnd->mapFromGlobal(unionRect.topLeft()), unionRect.size());
        InvalidateForm(&local);
    }
}

void CFormEditorModel::SelectAllItem()
{
    if (m_items.empty())
        return;
    const bool wasEmpty = !IsSelectedItem();
    for (const auto& item : m_items)
        if (item->isVisible()) {
            m_selection.AddItem(item.get());
            InvalidateItem(item.get());
        }
    if (wasEmpty)
        InvalidateAroundForm();
}

void CFormEditorModel::SelectNextPrev(bool next)
{
    if (m_items.empty())
        return;
    QWidget* reference = GetSelectedCount() == 1 ? m_selection[0] : m_selection.GetMainItem();
    CFormItemWnd* chosen = nullptr;
    if (!IsSelectedItem() || !reference) {
        chosen = next ? m_items.front().get() : m_items.back().get();
    } else {
        const POSITION at = FindItem(reference);
        if (at != m_items.end()) {
            if (next && std::next(at) != m_items.end())
                chosen = std::next(at)->get();
            else if (!next && at != m_items.begin())
                chosen = std::prev(at)->get();
        }
    }
    SetSelection(chosen, false);
}

void CFormEditorModel::DeleteSelItems()
{
    QRect unionRect;
    m_selection.GetUnionRect(unionRect);
    PreDeleteSelItems();
    const std::vector<QWidget*> selected = m_selection.Items();
    for (QWidget* window : selected) {
        CFormItemWnd* item = ItemOf(window);
        if (!item)
            continue;   // went with its related item
        if (CFormItemWnd* related = GetRelatedItem(item))
            m_selection.RemoveItem(related);
        DeleteItem(item);
    }
    m_modified = 1;
    m_selection.Clear();
    if (m_formWnd && !unionRect.isEmpty()) {
        const QRect local(m_formWnd->mapFromGlobal(unionRect.topLeft()), unionRect.size());
        InvalidateForm(&local);
    }
    InvalidateAroundForm();
}

void CFormEditorModel::SetInsertMode(std::uint32_t kind)
{
    if (m_tabOrderMode)
        return;
    m_insertTool = kind;
    InvalidateAllItems();
    if (!IsSelectedItem())
        InvalidateAroundForm();
}

void CFormEditorModel::ClearInsertMode()
{
    m_insertTool = FormNoInsertTool;
    InvalidateAllItems();
    if (!IsSelectedItem())
        InvalidateAroundForm();
}

bool CFormEditorModel::CreateNewItem(QPoint point)
{
    if (m_tabOrderMode || !IsInsertMode() || !m_formWnd || !m_formWnd->rect().contains(point))
        return false;
    CSelectTracker tracker(nullptr, m_formWnd.get());
    SetupItemTracker(tracker, nullptr);
    // A band of any size is taken: one too small becomes the default size below.
    tracker.m_sizeMin = QSize(0, 0);
    if (m_grid)
        tracker.SetSnapGrid(GetStepGrid_X(), GetStepGrid_Y());
    const QRect bounds = m_formWnd->rect();
    tracker.SetCheckWithinParent(true, &bounds);
    if (!tracker.TrackRubberBand(m_formWnd.get(), point, true))
        return false;
    QRect band = tracker.m_rect.normalized();
    if (band.height() <= 5 || band.width() <= 10)
        band = QRect(band.topLeft(), QSize(m_itemWidth, m_itemHeight));
    PreInsertItems(band, m_insertTool);
    if (!CreateNewItem(band, m_insertTool, m_formWnd.get(), nullptr))
        return false;
    m_modified = 1;
    return true;
}

bool CFormEditorModel::CreateNewItem(const QRect& rect, std::uint32_t kind, QWidget* parent,
                                     void* data)
{
    if (m_tabOrderMode || kind == FormNoInsertTool || !parent)
        return false;
    const CItemDescription* description = GetItemDescription(kind);
    if (!description)
        return false;
    const CItemDescription* partner = nullptr;
    if (description->partnerId > FormNoInsertTool && description->partnerId <= 33000) {
        partner = GetItemDescription(description->partnerId);
        if (!partner)
            return false;
    }
    std::unique_ptr<CFormItemWnd> control = CreateItemObject(description->runtimeClass, parent);
    if (!control)
        return false;

    QRect controlRect = rect;
    QRect labelRect;
    if (partner) {
        if (description->flags & ItemLabelAbove) {
            const int h = QFontMetrics(parent->font()).height();
            labelRect = RectOfEdges(rect.x(), rect.y(), RightOf(rect), rect.y() + h);
            const int top = rect.y() + h + 2;
            const int bottom = rect.height() <= 2 * h + 2 ? top + h : BottomOf(rect);
            controlRect = RectOfEdges(rect.x(), top, RightOf(rect), bottom);
        } else {
            const int labelWidth = (rect.width() - 2) / 2;
            labelRect = RectOfEdges(rect.x(), rect.y(), rect.x() + labelWidth, BottomOf(rect));
            controlRect = RectOfEdges(rect.x() + labelWidth + 2, rect.y(), RightOf(rect),
                                      BottomOf(rect));
        }
    }
    if (!control->Create(controlRect, CreateItemID(), parent))
        return false;
    control->OnFormFontChanged(m_font);
    if (description->afterCreate)
        description->afterCreate(*control, description->afterCreateParam);

    if (!partner) {
        CFormItemWnd* made = control.get();
        if (description->flags & ItemNonSelectable) {
            InsertNonSelItem(std::move(control));
            return true;
        }
        InsertItem(std::move(control), kind, data, false);
        if (!IsVisibleItem(made))
            made->hide();
        else if (m_selectNewItems)
            SetSelection(made, false);
        return true;
    }
    std::unique_ptr<CFormItemWnd> label = CreateItemObject(partner->runtimeClass, parent);
    if (!label || !label->Create(labelRect, CreateItemID(), parent))
        return false;   // the control's window goes with its object
    label->OnFormFontChanged(m_font);
    if (partner->afterCreate)
        partner->afterCreate(*label, partner->afterCreateParam);
    CFormItemWnd* madeControl = control.get();
    CFormItemWnd* madeLabel = label.get();
    m_related.push_back({madeControl, madeLabel});
    InsertItem(std::move(control), kind, data, false);
    InsertItem(std::move(label), kind, data, true);
    if (!IsVisibleItem(madeControl))
        madeControl->hide();
    else if (m_selectNewItems)
        SetSelection(madeControl, true);
    madeLabel->setVisible(IsVisibleItem(madeLabel));
    return true;
}

void CFormEditorModel::InvalidateAllItems()
{
    for (const auto& item : m_items)
        InvalidateItem(item.get());
}

void CFormEditorModel::InvalidateAroundForm()
{
    if (!m_formWnd)
        return;
    m_formWnd->Overlay().update();
    if (QWidget* parent = m_formWnd->parentWidget())
        parent->update();
}
