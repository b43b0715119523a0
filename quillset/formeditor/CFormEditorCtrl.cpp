// The viewport, the form-editor control with its scroll arithmetic, and the view.
#include "quillset/CFormEditorCtrl.h"

#include "quillset/CFormEditorModel.h"
#include "quillset/CFormWnd.h"

#include <ui/DialogTemplate.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

CFormEditorViewPort::CFormEditorViewPort(QWidget& window) : m_window(window)
{
}

CFormEditorViewPort::~CFormEditorViewPort() = default;

void CFormEditorViewPort::SetModel(CFormEditorModel* model)
{
    m_controller.reset();
    m_model = model;
    if (!m_model)
        return;
    m_model->Init(&m_window);
    m_controller = std::make_unique<CFormEditorController>(m_window, *m_model);
}

void CFormEditorViewPort::Draw(QPainter& painter)
{
    if (!m_model)
        return;
    m_model->InvalidateFormRect(&painter);
}

QSize CFormEditorViewPort::GetVirtualSize() const
{
    return m_model ? m_model->GetSizeViewport() : QSize(0, 0);
}

CFormEditorCtrl::CFormEditorCtrl(QWidget* parent)
    : QAbstractScrollArea(parent), m_viewport(*viewport())
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setSingleStep(1);
}

CFormEditorCtrl::~CFormEditorCtrl()
{
    m_viewport.SetModel(nullptr);
    m_model.reset();
}

bool CFormEditorCtrl::Initialize(int id, QWidget* dialog, std::uint32_t exStyle)
{
    (void)exStyle;
    if (m_placed || !dialog || !ui::SubclassDlgItem(*this, *dialog, id))
        return false;
    m_placed = true;
    show();
    GetFormModel();
    return true;
}

CFormEditorModel* CFormEditorCtrl::GetFormModel()
{
    if (!m_viewport.GetModel())
        CreateNewForm();
    return m_viewport.GetModel();
}

void CFormEditorCtrl::CreateNewForm()
{
    if (!m_viewport.GetModel())
        AttachModel(std::make_unique<CFormEditorModel>());
}

void CFormEditorCtrl::AttachModel(std::unique_ptr<CFormEditorModel> model)
{
    m_viewport.SetModel(nullptr);
    m_model = std::move(model);
    if (!m_model)
        return;
    m_model->SetFormSizeNotice([this](const CFormSizeInfo& info) { OnFormSizeChanged(info); });
    m_viewport.SetModel(m_model.get());
    RecalcScrollBars();
}

void CFormEditorCtrl::OnFormSizeChanged(const CFormSizeInfo&)
{
    const QSize size = m_viewport.GetVirtualSize();
    SetVirtualSize(size.width(), size.height());
}

QPoint CFormEditorCtrl::GetScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CFormEditorCtrl::SetVirtualSize(int cx, int cy)
{
    m_virtualSize = QSize(cx, cy);
    RecalcScrollBars();
}

void CFormEditorCtrl::RecalcScrollBars()
{
    if (!m_viewport.GetFormController())
        return;
    if (m_virtualSize.isEmpty())
        m_virtualSize = m_viewport.GetVirtualSize();
    const auto set = [](QScrollBar* bar, int range, int page) {
        if (page < range) {
            bar->setRange(0, range - page);
            bar->setPageStep(page);
            bar->setEnabled(true);
        } else {
            // Not needed: disabled rather than hidden, and back at the origin.
            bar->setValue(0);
            bar->setRange(0, 0);
            bar->setPageStep(page);
            bar->setEnabled(false);
        }
    };
    set(horizontalScrollBar(), m_virtualSize.width(), viewport()->width());
    set(verticalScrollBar(), m_virtualSize.height(), viewport()->height());
}

void CFormEditorCtrl::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void CFormEditorCtrl::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta / 120 == 0)
        return;
    QScrollBar* bar = (event->modifiers() & Qt::ControlModifier) ? horizontalScrollBar()
                                                                 : verticalScrollBar();
    // One line a notch, whatever the number of notches.
    bar->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                 : QAbstractSlider::SliderSingleStepAdd);
}

void CFormEditorCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcScrollBars();
}

void CFormEditorCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_focusNotice)
        m_focusNotice(0x0100);
}

void CFormEditorCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (m_focusNotice)
        m_focusNotice(0x0200);
}

bool CFormEditorCtrl::event(QEvent* event)
{
    // Every key reaches the editor (its children pass on what they do not take), and the
    // controller's accelerators come first.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        CFormEditorController* controller = m_viewport.GetFormController();
        auto* key = static_cast<QKeyEvent*>(event);
        if (controller && ui::AcceleratorCommand(controller->Accelerators(), *key) != 0) {
            if (event->type() == QEvent::KeyPress)
                controller->PreTranslateKey(*key);
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CFormEditorCtrl::viewportEvent(QEvent* event)
{
    CFormEditorController* controller = m_viewport.GetFormController();
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(viewport());
        m_viewport.Draw(painter);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        setFocus();
        if (controller && mouse->button() == Qt::LeftButton)
            controller->OnLButtonDown(mouse->position().toPoint(), mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The controller takes no double click beside the form: it comes in place of the
        // second press, so nothing is tracked or cleared again, and it goes no further.
        return true;
    case QEvent::MouseMove:
        if (controller && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            controller->OnSetCursor(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (!controller)
            return true;
        const bool key = menuEvent->reason() == QContextMenuEvent::Keyboard;
        const QPoint at = key ? QPoint(5, 5) : menuEvent->pos();
        std::unique_ptr<QMenu> menu = controller->BuildContextMenu(key ? QPoint(-1, -1) : at);
        menu->exec(viewport()->mapToGlobal(at));
        return true;
    }
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

CFormEditorView::CFormEditorView(QWidget* parent) : CFormEditorCtrl(parent)
{
}

CFormEditorView::~CFormEditorView()
{
    // A view deleted while it was active takes its tool bars with it.
    OnActivateView(false);
    if (CFormEditorModel* model = GetViewport().GetModel())
        model->ClearTabOrderMode();
}

ui::CommandRouter* CFormEditorView::Router() const
{
    CFormEditorController* controller = GetViewport().GetFormController();
    return controller ? &controller->Router() : nullptr;
}

void CFormEditorView::OnActivateView(bool activate)
{
    CFormEditorController* controller = GetViewport().GetFormController();
    if (!controller || activate == m_toolBarsShown)
        return;
    m_toolBarsShown = activate;
    controller->ShowToolBars(activate);
}

std::unique_ptr<CFormEditorModel> CFormEditorView::CreateNewModel()
{
    return nullptr;
}

void CFormEditorView::OnInitialUpdate()
{
    AttachModel(CreateNewModel());
    if (InitialModel())
        RecalcScrollBars();
}

void CFormEditorView::DoScrollViewport(QPoint scroll)
{
    CFormEditorModel* model = GetViewport().GetModel();
    if (!model || !model->GetFormWnd())
        return;
    const int handle = model->GetHandleSize();
    model->GetFormWnd()->move(handle - scroll.x(), handle - scroll.y());
    viewport()->update();
}

void CFormEditorView::scrollContentsBy(int, int)
{
    DoScrollViewport(GetScrollPosition());
}

void CFormEditorView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        event->ignore();
        return;
    }
    CFormEditorCtrl::wheelEvent(event);
}

void CFormEditorView::OnFormSizeChanged(const CFormSizeInfo& info)
{
    CFormEditorCtrl::OnFormSizeChanged(info);
    DoScrollViewport(GetScrollPosition());
}
