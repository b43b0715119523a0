// Moving the keyboard between the views of a window: Tab from a form's last control, Tab in
// a browser, F6 and Ctrl+Tab, taken from the focused widget of a view before Qt's focus
// chain, the frame's shortcuts and the document area see them.
#include "shell/CLaunchpadDoc.h"

#include "ViewKeys_p.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CRuntimeFrame.h"
#include "shell/ViewProtocol.h"
#include "shell/sFormView.h"
#include "shell/sTabCtrl.h"

#include <quorkit/CHotKeyArray.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// The main window's command that activates the next window.
constexpr int NextWindowCommand = 61188;

// A control Tab stops at; a view is none, its controls are.
bool TakesTabFocus(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isVisible()
           && widget.isEnabled() && !widget.focusProxy()
           && !dynamic_cast<const sFormView*>(&widget);
}

// The widget Tab (or Shift+Tab) gives the focus to after `from` in Qt's focus chain,
// inside the frame; null when there is none.
QWidget* NextInChain(QWidget* from, const QWidget& frame, bool forward)
{
    for (QWidget* widget = forward ? from->nextInFocusChain() : from->previousInFocusChain();
         widget && widget != from;
         widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain())
        if (frame.isAncestorOf(widget) && TakesTabFocus(*widget))
            return widget;
    return nullptr;
}

// The controls of the view that Tab stops at, in the order of the focus chain.
std::vector<QWidget*> TabStops(sFormView& view)
{
    std::vector<QWidget*> stops;
    for (QWidget* widget = view.nextInFocusChain(); widget && widget != &view;
         widget = widget->nextInFocusChain())
        if (view.isAncestorOf(widget) && TakesTabFocus(*widget))
            stops.push_back(widget);
    return stops;
}

// The visible form views under the window in window order, depth first, each met before
// the windows in it and once more after them: a host view follows its embedded views again.
void MeetViews(const QWidget& window, std::vector<sFormView*>& met)
{
    for (QObject* child : window.children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow() || widget->isHidden())
            continue;
        auto* view = dynamic_cast<sFormView*>(widget);
        if (view)
            met.push_back(view);
        MeetViews(*widget, met);
        if (view)
            met.push_back(view);
    }
}

// The innermost form view the widget is in (or is), within its window.
sFormView* ViewOf(QWidget* widget)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (auto* view = dynamic_cast<sFormView*>(widget))
            return view;
    return nullptr;
}

// A tab control of the view's, or one whose page the view is, takes Ctrl+Tab for its pages.
bool HasPageTabs(sFormView& view)
{
    for (QWidget* widget : view.findChildren<QWidget*>())
        if (dynamic_cast<sTabCtrl*>(widget))
            return true;
    for (QWidget* up = view.parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (dynamic_cast<sTabCtrl*>(up))
            return true;
    return false;
}

// The keys the hot-key tables give a command are the main loop's.
bool IsHotKey(sFormView& view, const QKeyEvent& key)
{
    const std::uint16_t virtualKey = ui::VirtualKeyOf(key.key(), key.modifiers());
    const std::uint8_t held = ui::AcceleratorModifiers(key.modifiers());
    if (view.GetHotKey().FindCommand(virtualKey, held))
        return true;
    CLaunchpadApp* app = CLaunchpadApp::App();
    return app && app->HotKeys().FindCommand(virtualKey, held);
}

// The keys of every view, seen by the application before anything else sees them.
class ViewKeys : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab && key->key() != Qt::Key_F6)
            return false;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
            return false;
        // The key's first receiver only: the widgets it goes up to afterwards see the
        // same key.
        if (!watched->isWidgetType() || watched != QApplication::focusWidget())
            return false;
        sFormView* view = ViewOf(static_cast<QWidget*>(watched));
        CLaunchpadDoc* document = view ? view->GetDocument() : nullptr;
        CMDIChildWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (!document || !frame || IsHotKey(*view, *key))
            return false;
        const bool control = modifiers & Qt::ControlModifier;
        if (type == QEvent::ShortcutOverride) {
            // F6 comes to the view as a key, before the frame's shortcut of it.
            if (tab || control)
                return false;
            key->accept();
            return true;
        }
        if (control && (!tab || HasPageTabs(*view)))
            return false;
        // A form's Tab goes round its own controls by the focus chain, up to the one after
        // which the chain goes into another view; a browser's always moves on.
        const sFormView::ViewKind kind = view->GetViewKind();
        if (tab && !control && kind != sFormView::ViewKind::Browser
            && kind != sFormView::ViewKind::Tree) {
            const bool forward = key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
            QWidget* next = NextInChain(static_cast<QWidget*>(watched), *frame, forward);
            if (next && ViewOf(next) == view)
                return false;
        }
        return document->SelectNextWindow(view, *key);
    }
};

}

namespace shell {

void InstallViewKeys()
{
    // One filter for the application's life, installed with its first view: after the
    // document area's own, so that the views' keys come before the area's window switch.
    static QPointer<ViewKeys> keys;
    if (!keys && QCoreApplication::instance())
        keys = new ViewKeys(QCoreApplication::instance());
    if (keys)
        QCoreApplication::instance()->installEventFilter(keys);
}

}

bool CLaunchpadDoc::SelectNextWindow(sFormView* view, const QKeyEvent& key)
{
    CMDIChildWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame)
        return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (tab && (modifiers & Qt::ControlModifier) && !(m_showOptions & (ModalWindow | ModalFrame))) {
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->PostCommand(NextWindowCommand, 0);
        return true;
    }
    if (key.key() == Qt::Key_F6 && !(modifiers & Qt::ControlModifier))
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame); runtime && runtime->PreTranslateKey(key))
            return true;
    const bool forward = key.key() != Qt::Key_Backtab && !(modifiers & Qt::ShiftModifier);

    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != view && !view->isAncestorOf(focus))
        focus = nullptr;
    // Where Qt's focus chain would take the key: a host view met again takes it only when
    // the chain goes on to its controls after the view in it.
    QWidget* chained = focus ? NextInChain(focus, *frame, forward) : nullptr;
    std::vector<sFormView*> met;
    MeetViews(*frame, met);
    const auto first = std::find(met.begin(), met.end(), view);
    if (first == met.end())
        return false;
    const auto last = std::find(met.rbegin(), met.rend(), view).base() - 1;
    const auto takes = [&](sFormView* candidate) {
        return candidate != view
               && (!candidate->isAncestorOf(view) || (chained && candidate->isAncestorOf(chained)));
    };
    // The view the chain goes into; else the first after the view, round to the first of
    // all; backwards the last before it, round to the last of all.
    const auto walked = [&]() -> sFormView* {
        if (forward) {
            auto found = std::find_if(last + 1, met.end(), takes);
            if (found == met.end())
                found = std::find_if(met.begin(), met.end(), takes);
            return found == met.end() ? nullptr : *found;
        }
        auto found = std::find_if(std::make_reverse_iterator(first), met.rend(), takes);
        if (found == met.rend())
            found = std::find_if(met.rbegin(), met.rend(), takes);
        return found == met.rend() ? nullptr : *found;
    };
    sFormView* target = chained ? ViewOf(chained) : nullptr;
    if (target == view || std::find(met.begin(), met.end(), target) == met.end())
        target = walked();
    if (!target)
        return false;

    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QPointer<sFormView> guarded(view);
    sFormView::ActivateInFrame(frame, target);
    if (frame->GetActiveView() == target) {
        // The focus goes where the chain goes when that is in the target, else to the
        // target's first (last) control.
        QWidget* place = chained && (chained == target || target->isAncestorOf(chained))
                             ? chained
                             : nullptr;
        if (!place) {
            const std::vector<QWidget*> stops = TabStops(*target);
            place = stops.empty() ? target : forward ? stops.front() : stops.back();
        }
        place->setFocus(reason);
        return true;
    }
    // The frame keeps the view: the focus goes round the view's own controls, each told
    // first that it is being activated.
    if (!guarded)
        return true;
    sFormView::ActivateInFrame(frame, view);
    const std::vector<QWidget*> stops = TabStops(*view);
    if (stops.empty())
        return true;
    const auto at = std::find(stops.begin(), stops.end(), focus);
    std::size_t index = 0;
    if (at == stops.end())
        index = forward ? 0 : stops.size() - 1;
    else if (forward)
        index = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
    else
        index = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
    QWidget* control = stops[index];
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || host->SendUserMessage(control, VC_ACTIVATE, nullptr) != VC_ACTIVATE)
        control->setFocus(reason);
    return true;
}
