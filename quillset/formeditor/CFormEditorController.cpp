// The controller's command table and the host's mouse beside the form.
#include "quillset/CFormEditorController.h"

#include "../QuillsetResources_p.h"
#include "quillset/CFormEditorModel.h"
#include "quillset/CFormWnd.h"
#include "quillset/CGridPropertiesDlg.h"
#include "quillset/CRectTrackerEx.h"

#include <text/Format.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <algorithm>

IFormToolBarsHost::~IFormToolBarsHost() = default;

std::uint32_t GetResIDLayoutTB()
{
    return 5000;
}

CFormEditorController::CFormEditorController(QWidget& host, CFormEditorModel& model)
    : m_host(host), m_model(model), m_router(host)
{
    CSetResourceHandle resources(&quillset::Resources());
    // The table is translated here, before the host's own key handling, rather than given
    // to the actions: the keys then work wherever the focus is inside the editor.
    ui::LoadAccelerators(101, m_accelerators);
    AddCommands();
}

bool CFormEditorController::PreTranslateKey(const QKeyEvent& event)
{
    const std::uint32_t command = ui::AcceleratorCommand(m_accelerators, event);
    return command != 0 && m_router.Route(command);
}

void CFormEditorController::OnSetCursor(QPoint point)
{
    QRect form;
    m_model.GetFormRect(form);
    if (!m_model.IsTabOrderMode() && !form.contains(point)) {
        CRectTracker tracker;
        m_model.SetupClientTracker(tracker);
        if (tracker.HitTest(point) != CRectTracker::hitMiddle && tracker.SetCursor(m_host, point))
            return;
    }
    m_host.setCursor(m_model.GetCursorArrow());
}

void CFormEditorController::ShowToolBars(bool show)
{
    QPointer<QWidget> top(m_host.window());
    QMetaObject::invokeMethod(
        top,
        [top, show] {
            if (auto* host = dynamic_cast<IFormToolBarsHost*>(top.data()))
                host->OnShowFormToolBars(show);
        },
        Qt::QueuedConnection);
}

CFormEditorController::~CFormEditorController() = default;

void CFormEditorController::AddCommands()
{
    CFormEditorModel& model = m_model;
    const auto command = [this](std::uint32_t id, std::function<void()> run,
                                std::function<void(CCmdUI&)> update = {}) {
        m_router.Action(id).setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_router.OnCommand(id, std::move(run));
        if (update)
            m_router.OnUpdate(id, std::move(update));
    };
    command(35771, [&model] { model.DeleteSelItems(); },
            [&model](CCmdUI& ui) { ui.Enable(model.IsSelectedItem()); });
    command(35773, [&model] { model.EditPropertiesItem(nullptr); },
            [&model](CCmdUI& ui) { ui.Enable(model.IsEditPropertiesItem()); });
    for (std::uint32_t id = 32002; id <= 32010; ++id)
        command(id, [&model, id] { model.LayoutAction2(id); },
                [&model](CCmdUI& ui) { ui.Enable(model.IsLayoutAction2()); });
    for (std::uint32_t id : {32011u, 32012u})
        command(id, [&model, id] { model.LayoutAction1(id); },
                [&model](CCmdUI& ui) { ui.Enable(model.IsLayoutAction1()); });
    for (std::uint32_t id : {32013u, 32014u})
        command(id, [&model, id] { model.LayoutAction3(id); },
                [&model](CCmdUI& ui) { ui.Enable(model.IsLayoutAction3()); });
    command(
        32025,
        [&model] {
            if (model.GetItemCount() <= 1)
                return;
            if (model.IsTabOrderMode())
                model.ClearTabOrderMode();
            else
                model.SetTabOrderMode();
        },
        [&model](CCmdUI& ui) {
            ui.Enable(model.GetItemCount() > 1 && !model.IsInsertMode());
            ui.SetCheck(model.IsTabOrderMode() ? 1 : 0);
        });
    const auto listRule = [&model](CCmdUI& ui) {
        ui.Enable(model.GetItemCount() > 0 && !model.IsTabOrderMode() && !model.IsInsertMode());
    };
    command(32027, [&model] { model.ItemListDlg(); }, listRule);
    command(43728, [&model] { model.ToggleGrid(); },
            [&model](CCmdUI& ui) { ui.SetCheck(model.m_grid ? 1 : 0); });
    command(32805, [&model] { model.DrawScreenSizeLine(!model.m_screenSizeLine); },
            [&model](CCmdUI& ui) { ui.SetCheck(model.m_screenSizeLine ? 1 : 0); });
    command(32806, [&model] { model.ShowInvisibleItem(!model.IsShowInvisibleItem()); },
            [&model](CCmdUI& ui) { ui.SetCheck(model.IsShowInvisibleItem() ? 1 : 0); });
    command(45025, [this] { OnGridProperties(); });
    command(45026, [this] { OnFont(); }, listRule);
    command(32015, [&model] { model.SelectNextPrev(true); });
    command(32016, [&model] { model.SelectNextPrev(false); });
    for (std::uint32_t id = 32017; id <= 32020; ++id)
        command(id, [&model, id] { model.MoveSelItem(id); });
    for (std::uint32_t id = 32021; id <= 32024; ++id)
        command(id, [&model, id] { model.SizeSelItem(id); });
    command(32026, [&model] {
        if (model.IsTabOrderMode())
            model.ClearTabOrderMode();
        else
            model.ClearInsertMode();
    });
    command(57642, [&model] { model.SelectAllItem(); },
            [&model](CCmdUI& ui) { ui.Enable(model.GetItemCount() > 0); });
    command(57643, [&model] { model.UndoChange(); },
            [&model](CCmdUI& ui) { ui.Enable(model.IsUndo()); });
    command(57644, [&model] { model.RedoChange(); },
            [&model](CCmdUI& ui) { ui.Enable(model.IsRedo()); });
    m_router.OnUpdate(18400, [this](CCmdUI& ui) { ui.SetText(PositionText()); });
    m_router.OnUpdate(18402, [this](CCmdUI& ui) { ui.SetText(SizeText()); });
    for (std::uint32_t id = FormNoInsertTool; id <= 33000; ++id)
        command(
            id,
            [this, &model, id] {
                model.SetInsertMode(model.IsTabOrderMode() ? FormNoInsertTool : id);
                m_host.update();
            },
            [&model, id](CCmdUI& ui) {
                ui.Enable(!model.IsTabOrderMode());
                ui.SetRadio(!model.IsTabOrderMode() && model.GetNewItemID() == id);
            });
}

void CFormEditorController::OnGridProperties()
{
    CFormEditorModel& model = m_model;
    CGridPropertiesDlg dialog(model.m_gridColor, model.m_screenSizeColor, &m_host);
    dialog.m_gridStepX = model.m_gridStepH;
    dialog.m_gridStepY = model.m_gridStepV;
    dialog.m_screenWidth = model.m_screenWidth;
    dialog.m_screenHeight = model.m_screenHeight;
    dialog.m_itemWidth = model.m_itemWidth;
    dialog.m_itemHeight = model.m_itemHeight;
    if (dialog.DoModal() != 1)
        return;
    model.m_gridStepH = dialog.m_gridStepX;
    model.m_gridStepV = dialog.m_gridStepY;
    model.m_screenWidth = dialog.m_screenWidth;
    model.m_screenHeight = dialog.m_screenHeight;
    model.m_itemWidth = dialog.m_itemWidth;
    model.m_itemHeight = dialog.m_itemHeight;
    model.m_gridColor = dialog.m_gridColor;
    model.m_screenSizeColor = dialog.m_screenLineColor;
    model.SaveINI();
    if (CFormWnd* form = model.GetFormWnd())
        form->PostRebuildBackground(0);
    model.InvalidateFormRect(nullptr);
}

void CFormEditorController::OnFont()
{
    QFontDialog dialog(&m_host);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(m_model.GetFont());
    // The dialog shows the nearest it has: a family of its list, whole points.
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model.SetFont(ChosenFont(m_model.GetFontDescription(), shown, dialog.selectedFont(),
                               m_host.logicalDpiY()));
    m_model.SaveINI();
}

FormFontDescription CFormEditorController::ChosenFont(const FormFontDescription& stored,
                                                      const QFont& shown, const QFont& chosen,
                                                      int dotsPerInch)
{
    const auto points = [](const QFont& font) {
        return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    };
    FormFontDescription description = stored;
    if (chosen.family() != shown.family())
        description.face = ui::FromQString(chosen.family());
    if (qRound(points(chosen)) != qRound(points(shown)))
        description.height = -std::max(1, qRound(points(chosen) * dotsPerInch / 72.0));
    if (chosen.weight() != shown.weight())
        description.weight = chosen.weight();
    struct Effect
    {
        int bit;
        bool before;
        bool now;
    };
    const Effect effects[] = {{1, shown.italic(), chosen.italic()},
                              {2, shown.underline(), chosen.underline()},
                              {4, shown.strikeOut(), chosen.strikeOut()}};
    for (const Effect& effect : effects)
        if (effect.now != effect.before)
            description.subType
                = (description.subType & ~effect.bit) | (effect.now ? effect.bit : 0);
    return description;
}

bool CFormEditorController::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers)
{
    CFormEditorModel& model = m_model;
    if (model.IsTabOrderMode() || model.IsInsertMode())
        return false;
    const bool add = (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    QRect form;
    model.GetFormRect(form);
    if (form.contains(point)) {
        if (!add)
            model.ClearSelection();
        return false;
    }
    CRectTrackerEx tracker(&m_host);
    model.SetupClientTracker(tracker);
    const int hit = tracker.HitTest(point);
    if (hit >= 0 && hit < 8) {
        model.ClearSelection();
        if (model.GetItemCount() > 0) {
            QRect items;
            model.GetUnionItemRect(items, true);
            const QPoint corner = m_host.mapFromGlobal(QPoint(RightOf(items), BottomOf(items)))
                                  - form.topLeft();
            tracker.m_sizeMin = QSize(corner.x(), corner.y()) + model.GetFormBorderSize();
        }
        if (!tracker.Track(&m_host, point, true))
            return false;
        const QSize change = tracker.m_rect.normalized().size() - form.size();
        model.SetFormSize(model.GetFormSize() + change);
        model.SetModified(1);
        return true;
    }
    if (model.TrackRubberBand(point, &m_host, add))
        return true;
    model.ClearSelection();
    return false;
}

std::unique_ptr<QMenu> CFormEditorController::BuildContextMenu(QPoint hostPoint)
{
    CSetResourceHandle resources(&quillset::Resources());
    if (hostPoint != QPoint(-1, -1) && m_model.GetSelectedCount() <= 1 && m_model.GetFormWnd()) {
        CFormWnd* form = m_model.GetFormWnd();
        int hit = -1;
        if (CFormItemWnd* item = m_model.GetHitItem(form->mapFrom(&m_host, hostPoint), &hit))
            m_model.SetSelection(item, false);
    }
    std::vector<ui::MenuItem> items;
    auto menu = std::make_unique<QMenu>(&m_host);
    if (!ui::LoadMenuTemplate(130, items) || items.empty())
        return menu;
    ui::BuildMenu(*menu, items.front().items, m_router);
    if (!ExtendContextMenu(*menu))
        return menu;
    m_router.UpdateCommands();
    return menu;
}

void CFormEditorController::SetPopupMenuItemBMP(QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        if (item->isSeparator())
            continue;
        if (QMenu* popup = item->menu()) {
            if (!popup->isEmpty())
                SetPopupMenuItemBMP(*popup);
            continue;
        }
        const std::uint32_t id = item->data().toUInt();
        if (id == 0)
            continue;
        const QPixmap picture = GetItemBitmapMenu(id);
        if (!picture.isNull())
            item->setIcon(QIcon(picture));
    }
}

QPixmap CFormEditorController::GetItemBitmapMenu(std::uint32_t id, ui::ResourceModule* module)
{
    const int side = m_host.style()->pixelMetric(QStyle::PM_SmallIconSize);
    return ItemBitmap(m_menuBitmaps, id, module, QSize(side, side));
}

QPixmap CFormEditorController::GetItemBitmapTB(std::uint32_t id, ui::ResourceModule* module)
{
    return ItemBitmap(m_toolBarBitmaps, id, module, QSize(16, 15));
}

QPixmap CFormEditorController::ItemBitmap(std::map<std::uint32_t, QPixmap>& cache,
                                          std::uint32_t id, ui::ResourceModule* module,
                                          QSize size)
{
    const auto found = cache.find(id);
    if (found != cache.end())
        return found->second;
    const std::uint32_t resource = id & 0xFFFF;
    QPixmap picture;
    if (module) {
        const QString path = module->Path(ui::ResourceKind::Bitmap, resource);
        if (!path.isEmpty())
            picture.load(path);
    } else {
        picture = ui::LoadBitmap(resource);
    }
    if (!picture.isNull() && picture.size() != size)
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cache[id] = picture;
    return picture;
}

bool CFormEditorController::ExtendContextMenu(QMenu& popup)
{
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    m_model.GetItemMinMaxID(minimum, maximum);
    auto* insert = new QMenu(QStringLiteral("Добавить"), &popup);
    for (std::uint32_t kind = minimum; kind <= maximum; ++kind) {
        const CItemDescription* description = m_model.GetItemDescription(kind);
        if (!description)
            continue;
        const std::string prompt = ui::LoadString(description->id);
        std::size_t first = prompt.find('\n');
        std::size_t second = first == std::string::npos ? first : prompt.find('\n', first + 1);
        if (second == std::string::npos)
            continue;
        QAction& action = m_router.Action(description->id);
        action.setText(ui::ToQString(prompt.substr(second + 1)));
        insert->addAction(&action);
    }
    QAction* before = popup.actions().isEmpty() ? nullptr : popup.actions().front();
    popup.insertMenu(before, insert);
    SetPopupMenuItemBMP(popup);
    return true;
}

std::string CFormEditorController::PositionText() const
{
    const CSelection& selection = m_model.GetSelectionList();
    QWidget* reference = selection.GetCount() == 1 ? selection[0] : selection.GetMainItem();
    const QPoint at = reference ? reference->pos() : QPoint(0, 0);
    return text::Format(ui::LoadString(18403).c_str(), at.x(), at.y());
}

std::string CFormEditorController::SizeText() const
{
    const CSelection& selection = m_model.GetSelectionList();
    QWidget* reference = selection.GetCount() == 1 ? selection[0] : selection.GetMainItem();
    const QSize size = reference ? reference->size() : m_model.GetFormSize();
    return text::Format(ui::LoadString(18404).c_str(), size.width(), size.height());
}
