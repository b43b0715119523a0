// The field control with a maximize button.
#include "quillset/CMaximizeCtrl.h"

#include "QuillsetResources_p.h"
#include "quillset/CMaxEditDlg.h"
#include "quillset/CMultiEditEx.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <ui/CDialog.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

namespace {

constexpr int EdgeWidth = 2;    // SM_CXEDGE
constexpr int EdgeHeight = 2;   // SM_CYEDGE
constexpr std::uint32_t ReadOnlyStyle = 0x800;

bool CtrlAndShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier);
}

// The window's Cancel button (id 2), when it has one.
QWidget* CancelButtonOf(QWidget& window)
{
    return ui::DialogItem(window, IDCANCEL);
}

void SendCancel(QWidget& window)
{
    if (auto* dialog = dynamic_cast<CDialog*>(&window))
        dialog->SendCommand(IDCANCEL);
    else if (auto* plain = qobject_cast<QDialog*>(&window))
        plain->reject();
}

}

CMaximizeCtrl::CMaximizeCtrl(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

CMaximizeCtrl::~CMaximizeCtrl() = default;

bool CMaximizeCtrl::Initialize(int id, QWidget& dialog, std::uint32_t extraStyle)
{
    QWidget* placeholder = ui::DialogItem(dialog, id);
    if (!placeholder)
        return false;
    std::uint32_t style = extraStyle | WS_CHILD;
    if (!placeholder->isHidden())
        style |= WS_VISIBLE;
    if (!placeholder->isEnabled())
        style |= WS_DISABLED;
    if (ui::DialogItemStyles(*placeholder).contains(QStringLiteral("readonly")))
        style |= ReadOnlyStyle;
    if (!Create(style, placeholder->geometry(), &dialog, id))
        return false;
    // Enabled for the move; the placeholder's state would be copied onto the field.
    placeholder->setEnabled(true);
    placeholder->setVisible(true);
    if (!ui::SubclassDlgItem(*this, dialog, id))
        return false;
    EnableWindow((style & WS_DISABLED) == 0);
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

bool CMaximizeCtrl::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (parent && parent != parentWidget())
        setParent(parent);
    setGeometry(rect);
    ui::SetDialogItemId(*this, id);
    LayoutControls();
    const QRect inner(m_buttonRect.right() + 1, m_buttonRect.top(),
                      std::max(0, width() - m_buttonRect.width()), m_buttonRect.height());
    m_inner = CreateEditCtrl(style | WS_CHILD, inner, this, id);
    if (!m_inner)
        return false;
    m_inner->setFont(parent ? parent->font() : font());
    setFocusProxy(m_inner);
    WatchInner(*m_inner);
    if (style & ReadOnlyStyle)
        SetReadOnly(true);
    LayoutControls();
    m_inner->show();
    PostCreateCtrl();
    if (style & WS_DISABLED)
        EnableWindow(false);
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CMaximizeCtrl::WatchInner(QWidget& widget)
{
    widget.installEventFilter(this);
    for (QWidget* child : widget.findChildren<QWidget*>())
        child->installEventFilter(this);
}

QWidget* CMaximizeCtrl::CreateEditCtrl(std::uint32_t, const QRect& rect, QWidget* parent,
                                       int)
{
    auto* edit = new CMultiEditEx(parent);
    edit->SetWordWrap(m_bWordWrap);
    if (!edit->Create()) {
        delete edit;
        return nullptr;
    }
    edit->setGeometry(rect);
    return edit;
}

CMaxEditDlg* CMaximizeCtrl::CreateMaxDlg(QWidget*)
{
    return new CMaxEditDlg;
}

CMultiEditEx* CMaximizeCtrl::GetEditControl() const
{
    return dynamic_cast<CMultiEditEx*>(m_inner.data());
}

IEditBox* CMaximizeCtrl::EditBox() const
{
    return dynamic_cast<IEditBox*>(m_inner.data());
}

bool CMaximizeCtrl::SetData(archive::Reader& archive)
{
    return SetData(archive.ReadText());
}

void CMaximizeCtrl::GetData(archive::Writer& archive) const
{
    std::string value;
    GetData(value);
    archive.WriteText(value);
}

bool CMaximizeCtrl::SetData(const std::string& text)
{
    IEditBox* editor = EditBox();
    if (!editor)
        return false;
    editor->SetWindowText(text);
    return true;
}

void CMaximizeCtrl::GetData(std::string& text) const
{
    const IEditBox* editor = EditBox();
    text = editor && editor->GetWindowTextLength() > 0 ? editor->GetWindowText() : std::string();
}

int CMaximizeCtrl::GetDataSize() const
{
    const IEditBox* editor = EditBox();
    return editor ? editor->GetWindowTextLength() : 0;
}

bool CMaximizeCtrl::IsReadOnly() const
{
    const IEditBox* editor = EditBox();
    return editor && editor->IsReadOnly();
}

void CMaximizeCtrl::SetReadOnly(bool readOnly)
{
    if (IEditBox* editor = EditBox())
        editor->SetReadOnly(readOnly);
}

bool CMaximizeCtrl::IsModify() const
{
    const IEditBox* editor = EditBox();
    return editor && editor->GetModify();
}

void CMaximizeCtrl::SetModify(bool modified)
{
    if (IEditBox* editor = EditBox())
        editor->SetModify(modified);
}

void CMaximizeCtrl::SetLimitData(int limit)
{
    if (IEditBox* editor = EditBox())
        editor->LimitText(limit);
}

int CMaximizeCtrl::GetLimitData() const
{
    const IEditBox* editor = EditBox();
    return editor ? editor->GetLimitText() : 0;
}

void CMaximizeCtrl::EnableWindow(bool enable)
{
    // Disabling makes the field read-only for the time; enabling gives back the state it
    // had, so a read-only field stays read-only.
    if (!enable && m_enabled)
        m_readOnlyWhileEnabled = IsReadOnly();
    if (!enable || !m_enabled)
        SetReadOnly(enable ? m_readOnlyWhileEnabled : true);
    m_enabled = enable;
    update();
}

void CMaximizeCtrl::OpenMaximizeModal()
{
    if (!m_bMaximizeAllowed)
        return;
    CMaxEditDlg* dialog = CreateMaxDlg(parentWidget());
    if (!dialog)
        return;
    dialog->SetHeader(ui::FromQString(windowTitle()));
    dialog->SetParentEdit(m_inner);
    const int result = dialog->DoModal();
    PostModalDialog(result);
    delete dialog;
    if (m_inner)
        m_inner->setFocus();
}

int CMaximizeCtrl::OnMaximizeClick()
{
    if (m_bMaximizeAllowed)
        OpenMaximizeModal();
    return 1;
}

void CMaximizeCtrl::PostMaximizeClick()
{
    QTimer::singleShot(0, this, [this] { OnMaximizeClick(); });
}

void CMaximizeCtrl::LayoutControls()
{
    const int scrollExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (m_bMaximizeAllowed)
        m_buttonRect.setWidth(scrollExtent);
    // Never lower than a scroll arrow, however low the field.
    m_buttonRect.setTop(0);
    m_buttonRect.setLeft(0);
    m_buttonRect.setHeight(height() > scrollExtent ? height() : scrollExtent);
    if (m_inner)
        m_inner->setGeometry(m_buttonRect.right() + 1 + EdgeWidth, m_buttonRect.top() + EdgeHeight,
                             std::max(0, width() - (m_buttonRect.right() + 1 + EdgeWidth)),
                             std::max(0, m_buttonRect.height() - EdgeHeight));
}

void CMaximizeCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CMaximizeCtrl::paintEvent(QPaintEvent*)
{
    if (m_buttonRect.width() <= 0)
        return;
    QPainter painter(this);
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = m_buttonRect;
    button.state = QStyle::State_Raised;
    if (IsWindowEnabled())
        button.state |= QStyle::State_Enabled;
    if (m_bPressed)
        button.state = (button.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
    QStyleOption arrow = button;
    arrow.rect = m_buttonRect.adjusted(3, 3, -3, -3);
    if (arrow.rect.height() > arrow.rect.width())
        arrow.rect.setHeight(arrow.rect.width());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

void CMaximizeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bMaximizeAllowed && m_buttonRect.contains(event->position().toPoint())) {
        setCursor(Qt::ArrowCursor);
    } else if (m_bPressed) {
        m_bPressed = false;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CMaximizeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bMaximizeAllowed && IsWindowEnabled()
        && !CtrlAndShift(event->modifiers())) {
        m_bPressed = m_buttonRect.contains(event->position().toPoint());
        update();
    }
    QWidget::mousePressEvent(event);
}

void CMaximizeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bMaximizeAllowed && m_bPressed
        && IsWindowEnabled()) {
        m_bPressed = false;
        if (!CtrlAndShift(event->modifiers())) {
            update();
            PostMaximizeClick();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CMaximizeCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        SetReadOnly(!isEnabled() || !m_enabled);
}

void CMaximizeCtrl::ForwardCancel()
{
    QWidget* parent = parentWidget();
    QWidget* grand = parent ? parent->parentWidget() : nullptr;
    if (!parent || !grand)
        return;
    QWidget* cancel = CancelButtonOf(*grand);
    if (cancel && !cancel->isEnabled()) {
        QWidget* next = grand->parentWidget();
        if (!next)
            return;
        QWidget* nextCancel = CancelButtonOf(*next);
        if (!nextCancel || nextCancel->isEnabled())
            SendCancel(*next);
        return;
    }
    SendCancel(*grand);
}

bool CMaximizeCtrl::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_Escape || (ctrl && key->key() == Qt::Key_Pause)
            || key->key() == Qt::Key_Cancel) {
            if (press)
                ForwardCancel();
            return true;
        }
        if (m_bMaximizeAllowed && IsWindowEnabled() && ctrl && key->key() == Qt::Key_Down) {
            if (key->isAutoRepeat())
                return true;
            m_bPressed = press;
            if (!press)
                PostMaximizeClick();
            update();
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // Escape must reach the field before the dialog takes it as its own Cancel.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            event->accept();
            return false;
        }
        break;
    }
    case QEvent::ContextMenu:
        if (!m_bMaximizeAllowed)
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (!m_bMaximizeAllowed && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
