// Pages of plug-in controls: one tab stop of their host, Enter and Escape for the host.
#include "quorstores/CqrnPage.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>

#include <atomic>
#include <vector>

namespace {

std::atomic<CqrnPage::KeyTranslationQuery> g_keyTranslationQuery{nullptr};

bool KeysLeftToTheFocus()
{
    const CqrnPage::KeyTranslationQuery query = g_keyTranslationQuery.load();
    return query && query() != 0;
}

bool IsTabStop(const QWidget& widget, const QWidget& within)
{
    return (widget.focusPolicy() & Qt::TabFocus) && widget.isEnabled()
           && widget.isVisibleTo(&within) && !widget.focusProxy();
}

}

void CqrnPage::SetKeyTranslationQuery(KeyTranslationQuery query)
{
    g_keyTranslationQuery.store(query);
}

CqrnPage::CqrnPage() : CqrnPage(0) {}

CqrnPage::CqrnPage(std::uint32_t templateId) : CDialog(templateId)
{
    // The page is a tab stop of its host, and the focus it is given goes on to its
    // controls.
    setFocusPolicy(Qt::TabFocus);
}

CqrnPage::~CqrnPage() = default;

bool CqrnPage::Create(std::uint32_t, const QRect& rectangle, QWidget* parent, std::uint32_t)
{
    if (!CDialog::Create(parent))
        return false;
    setFixedSize(rectangle.size());
    move(rectangle.topLeft());
    KeepControlsBehindPage();
    return true;
}

void CqrnPage::OnCommand(int id)
{
    m_lastCommand = static_cast<std::uint32_t>(id);
    CDialog::OnCommand(id);
}

void CqrnPage::KeepControlsBehindPage()
{
    // Only widgets that take the focus have a place in a tab order (Qt moves no other).
    std::vector<QWidget*> controls;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain())
        if (isAncestorOf(widget) && widget->focusPolicy() != Qt::NoFocus
            && !widget->focusProxy())
            controls.push_back(widget);
    QWidget* previous = this;
    for (QWidget* control : controls) {
        if (previous->nextInFocusChain() != control)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QWidget* CqrnPage::StopInside(QWidget* from, bool next) const
{
    std::vector<QWidget*> order;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain())
        if (isAncestorOf(widget))
            order.push_back(widget);
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == from)
            at = static_cast<std::ptrdiff_t>(i);
    if (at < 0)
        return nullptr;
    const std::ptrdiff_t step = next ? 1 : -1;
    for (std::ptrdiff_t i = at + step; i >= 0 && i < static_cast<std::ptrdiff_t>(order.size());
         i += step) {
        QWidget* candidate = order[static_cast<std::size_t>(i)];
        // The parts of a control (the edit of a combo box) are no stops of their own.
        if (IsTabStop(*candidate, *this) && !from->isAncestorOf(candidate))
            return candidate;
    }
    return nullptr;
}

QWidget* CqrnPage::FirstStop(bool next) const
{
    QWidget* found = nullptr;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain())
        if (isAncestorOf(widget) && IsTabStop(*widget, *this)) {
            if (next)
                return widget;
            found = widget;
        }
    return found;
}

QWidget* CqrnPage::HostStopBeside(bool next) const
{
    const QWidget* host = parentWidget();
    if (!host)
        return nullptr;
    for (QWidget* widget = next ? nextInFocusChain() : previousInFocusChain();
         widget && widget != this;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain())
        if (host->isAncestorOf(widget) && !isAncestorOf(widget) && IsTabStop(*widget, *host))
            return widget;
    return nullptr;
}

bool CqrnPage::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return CDialog::focusNextPrevChild(next);
    // The key reaches only the control that has the focus, which leaves it.
    if (KeysLeftToTheFocus())
        return true;
    // A combo box is judged as a whole, not by its edit part.
    QWidget* from = focus;
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        from = combo;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (QWidget* inside = StopInside(from, next)) {
        inside->setFocus(reason);
        return true;
    }
    if (QWidget* beside = HostStopBeside(next)) {
        beside->setFocus(reason);
        return true;
    }
    // A host with no stop of its own: the tab order goes round the page.
    if (QWidget* again = FirstStop(next))
        again->setFocus(reason);
    return true;
}

void CqrnPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // No control of the page took the key: it is the host's, as a key of its own.
        if (!KeysLeftToTheFocus())
            if (QWidget* host = parentWidget())
                QCoreApplication::postEvent(
                    host, new QKeyEvent(QEvent::KeyPress, event->key(), event->modifiers(),
                                        event->text()));
        event->accept();
        return;
    default:
        CDialog::keyPressEvent(event);
    }
}

void CqrnPage::focusInEvent(QFocusEvent* event)
{
    CDialog::focusInEvent(event);
    if (QWidget* stop = FirstStop(event->reason() != Qt::BacktabFocusReason))
        stop->setFocus(event->reason());
}

void CqrnPage::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    KeepControlsBehindPage();
}
