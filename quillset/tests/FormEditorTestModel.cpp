// The tests' form model and mouse helpers.
#include "FormEditorTestModel_p.h"

#include <quillset/CFormWnd.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace quillsettest {
namespace {

// The kinds' strings (the third piece names the insert menu's entry) and the label
// kind's picture.
ui::ResourceModule module("QuillsetFormTest", QStringLiteral(":/quillsetformtest"));

// Queues one mouse event. Queued calls run in the order they were posted, so moves come before the
// release. Everything is captured by value because the call runs after this function has returned,
// and the guarded pointer drops the event if the window was deleted in between.
void PostMouse(QWidget& window, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Each event is made when its turn comes: mouse events made ahead share the pointing
    // device's point and would all report the last place.
    QPointer<QWidget> target(&window);
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            if (!target)
                return;
            QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                              buttons, modifiers);
            QApplication::sendEvent(target, &event);
        },
        Qt::QueuedConnection);
}

}

// The default text is used just when none was set before, so a text given earlier survives the
// creation.
bool TestLabel::Create(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    if (GetWindowText().empty())
        SetWindowText("Метка");
    return CFormItemWnd::Create(rect, id, parent);
}

// The type behind data depends on the code: a 32-bit style for the first, a CFormItemListInfo for
// the second. Any other code returns false and leaves data untouched.
bool TestLabel::OnGetPropertyWndStyle(int code, void* data)
{
    if (code == FormStyleOfWindow) {
        *static_cast<std::uint32_t*>(data) = m_storedStyle;
        return true;
    }
    if (code == FormStyleItemList) {
        auto& info = *static_cast<CFormItemListInfo*>(data);
        info.kind = dynamic_cast<TestEdit*>(this) ? 2 : 1;
        info.caption = GetWindowText();
        info.description = GetRuntimeClassName();
        info.rect = geometry();
        // The caller must have filled in info.model, since it is asked here for the related item.
        // Without one, relatedRect is left as it came.
        info.related = info.model->GetRelatedItem(this);
        if (info.related)
            info.relatedRect = info.related->geometry();
        // The flag is the reverse of the style bit: with WS_VISIBLE set, hidden is 0.
        info.hidden = (m_storedStyle & WS_VISIBLE) ? 0 : 1;
        info.readOnly = dynamic_cast<TestEdit*>(this) ? 1 : 0;
        return true;
    }
    return false;
}

bool TestLabel::OnGetToolTipText(CFormEditorModel&, std::string& tip)
{
    tip = "Элемент " + std::to_string(GetDlgCtrlID());
    return true;
}

bool TestLabel::OnFormProperties(CPropertySheetInfo& info)
{
    // The sheet takes over the page. The object name lets a test find the field in it.
    auto page = std::make_unique<QLineEdit>();
    page->setText(ui::ToQString(GetWindowText()));
    page->setObjectName(QStringLiteral("text"));
    info.sheet->AddPage(std::move(page), "Текст");
    return true;
}

TestEdit::TestEdit() = default;

bool TestEdit::Create(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    SetWindowText("Поле");
    // The base window is made first. If that fails, m_inner is not created.
    if (!CFormItemWnd::Create(rect, id, parent))
        return false;
    m_inner = new QLineEdit(this);
    m_inner->setGeometry(this->rect());
    // The filter counts the mouse events that get as far as the inner field.
    m_inner->installEventFilter(this);
    m_inner->show();
    return true;
}

bool TestEdit::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        ++m_innerMouseEvents;
        break;
    default:
        break;
    }
    // Lets the event go on to the field; counting must not change what happens.
    return false;
}

void TestEdit::resizeEvent(QResizeEvent* event)
{
    CFormItemWnd::resizeEvent(event);
    // A resize can arrive before Create has made the inner field, hence the check.
    if (m_inner)
        m_inner->setGeometry(rect());
}

// The runtimeClass names in the descriptions must match the names registered here. The edit kind
// names the label kind as its partner.
TestFormModel::TestFormModel()
{
    RegisterItemClass("CLabelCtrl", 1, {"Static"}, [] { return std::make_unique<TestLabel>(); });
    RegisterItemClass("CEditCtrl", 1, {"Edit"}, [] { return std::make_unique<TestEdit>(); });
    m_label.id = LabelKind;
    m_label.runtimeClass = "CLabelCtrl";
    m_edit.id = EditKind;
    m_edit.partnerId = LabelKind;
    m_edit.runtimeClass = "CEditCtrl";
}

// Returns pointers to members, valid as long as the model lives, and null for an unknown kind.
const CItemDescription* TestFormModel::GetItemDescription(std::uint32_t kind) const
{
    if (kind == LabelKind)
        return &m_label;
    if (kind == EditKind)
        return &m_edit;
    return nullptr;
}

bool TestFormModel::GetIDBitmapItemList(std::uint32_t& bitmapId) const
{
    bitmapId = 1009;
    return true;
}

CFormItemWnd* TestFormModel::AddItem(std::uint32_t kind, const QRect& rect)
{
    // The old count is the index of the first item added: with two items present, the new one is
    // at index 2. This relies on new items going to the end of the list, which keeps ownership of
    // the one returned.
    const int before = GetItemCount();
    if (!CreateNewItem(rect, kind, GetFormWnd(), nullptr))
        return nullptr;
    auto at = GetItemList().begin();
    std::advance(at, before);
    return at->get();
}

std::vector<CFormItemWnd*> TestFormModel::Items() const
{
    std::vector<CFormItemWnd*> items;
    for (const auto& item : GetItemList())
        items.push_back(item.get());
    return items;
}

void PostDrag(QWidget& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    constexpr int Steps = 4;
    // Ends exactly on the target: from 0 to 100 the moves are at 25, 50, 75 and 100. A move has no
    // button of its own, but reports the left one as held.
    for (int i = 1; i <= Steps; ++i)
        PostMouse(window, QEvent::MouseMove, from + (to - from) * i / Steps, Qt::NoButton,
                  Qt::LeftButton, modifiers);
    PostMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

void Drag(QWidget& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    // The moves and the release are queued before the press is sent, so they are there even if the
    // press handler runs an event loop of its own until the button is let go. Otherwise
    // processEvents below delivers them.
    PostDrag(window, from, to, modifiers);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), window.mapToGlobal(QPointF(from)),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&window, &press);
    QCoreApplication::processEvents();
}

void Click(QWidget& window, QPoint at, Qt::KeyboardModifiers modifiers)
{
    // Queued ahead of the press for the same reason as in Drag, but with no moves between the two.
    PostMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), window.mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&window, &press);
    QCoreApplication::processEvents();
}

// Gives other test sources access to the module, which is local to this one.
ui::ResourceModule& FormTestResources()
{
    return module;
}

}
