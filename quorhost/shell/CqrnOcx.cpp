// The control host and the office application wrappers.
#include "shell/CqrnOcx.h"

#include "shell/CqrnExcel.h"
#include "shell/CqrnWord.h"

#include <interpreter/sRuntimeHost.h>

#include <QFrame>
#include <QWidget>

namespace {

// The class context of a server in a process of its own; every class of the table is
// made in this process.
constexpr std::uint32_t LocalServer = 4;

}

// Places a control's window inside a parent widget, and drives the office applications by calling
// their members by name. For a control, SetWindowParams stores style, rectangle and parent,
// StartApp creates the object and its window from them, and Close removes both. The Word and Excel
// wrappers start through StartAppServer instead and add arguments before the call that uses them.
CqrnOcx::CqrnOcx() = default;

CqrnOcx::~CqrnOcx()
{
    Close();
}

void CqrnOcx::SetWindowParams(std::uint32_t style, const QRect* rectangle, QWidget* parent)
{
    m_style = style;
    // A null rectangle keeps the previous one, so the style or parent can be changed alone.
    if (rectangle)
        m_rectangle = *rectangle;
    if (!parent) {
        sRuntimeHost* host = sRuntimeHost::Current();
        parent = host ? host->GetMainWindow() : nullptr;
    }
    m_parent = parent;
    if (m_site && m_parent && m_site->parentWidget() != m_parent)
        m_site->setParent(m_parent);
    // Comes after setParent, because Qt hides a widget and moves it to the parent's corner when it
    // gets a new parent.
    if (m_site) {
        m_site->setGeometry(m_rectangle);
        m_site->setVisible((m_style & WS_VISIBLE) != 0);
    }
}

int CqrnOcx::StartApp()
{
    if (!m_parent) {
        sRuntimeHost* host = sRuntimeHost::Current();
        m_parent = host ? host->GetMainWindow() : nullptr;
    }
    const std::optional<automation::ClassInfo> info = automation::FindClass(m_clsid);
    // Checked before anything is created, so a class unknown here or without a window function
    // leaves no object behind.
    if (!m_parent || !info || !info->window)
        return 0;
    automation::DispatchPtr object = automation::CreateObject(m_clsid);
    if (!object)
        return 0;
    QWidget* window = info->window(*m_parent, object);
    if (!window)
        return 0;
    if (window->parentWidget() != m_parent)
        window->setParent(m_parent);
    window->setGeometry(m_rectangle);
    if (QFrame* frame = qobject_cast<QFrame*>(window))
        frame->setFrameShape((m_style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    window->setVisible((m_style & WS_VISIBLE) != 0);
    m_site = window;
    // Done last, so a failed start leaves the wrapper's previous dispatch and window as they were.
    SetDispatch(std::move(object));
    return 1;
}

int CqrnOcx::IsRunning()
{
    return m_site ? 1 : 0;
}

automation::DISPID CqrnOcx::Close()
{
    if (!m_site) {
        Detach();
        return 0;
    }
    // The window goes first, while the wrapper still holds the object the window was built on.
    delete m_site.data();
    Detach();
    return 1;
}

int CqrnWord::StartApp()
{
    return StartAppServer(LocalServer) ? 1 : 0;
}

automation::DISPID CqrnWord::Close()
{
    AddArgumentBool(0);
    return Method("Quit", nullptr, QRN_DEFAULT_OPTIONS);
}

automation::DISPID CqrnWord::Insert()
{
    return Method("Insert", nullptr, QRN_DEFAULT_OPTIONS);
}

int CqrnExcel::StartApp()
{
    return StartAppServer(LocalServer) ? 1 : 0;
}

automation::DISPID CqrnExcel::Close()
{
    if (m_pDispatch) {
        // Arguments left from an earlier call would otherwise be sent along with Quit.
        ClearAllArgs();
        Invoke(m_pDispatch, "Quit", nullptr, automation::InvokeKind::Method,
               QRN_DEFAULT_OPTIONS);
        // Follows whether or not Quit succeeded, so the wrapper lets go of the application in
        // either case.
        Detach();
    }
    return 1;
}

int CqrnExcel::SetVisible(bool visible)
{
    if (!IsRunning())
        return 0;
    ClearAllArgs();
    AddArgumentBool(visible ? 1 : 0);
    return Invoke(m_pDispatch, "Visible", nullptr, automation::InvokeKind::PropertyPut,
                  QRN_CLEAR_ARGS);
}

int CqrnExcel::SetRangeValue(const automation::DispatchPtr& sheet, const char* cell,
                             double value)
{
    // Takes two calls: for "B2" and 1.5, Range("B2") yields an object, whose Value is then set to
    // 1.5. No ClearAllArgs stands between them, so the second relies on QRN_CLEAR_ARGS in the
    // first to drop the cell name.
    ClearAllArgs();
    AddArgumentCString(cell);
    automation::Variant range;
    if (!Invoke(sheet, "Range", &range, automation::InvokeKind::Method, QRN_CLEAR_ARGS))
        return 0;
    // A result that is not an object gives null here and ends in 0, before the value is added to
    // the arguments.
    const automation::DispatchPtr object =
        range.Type() == automation::VarType::Dispatch ? range.ToDispatch() : nullptr;
    if (!object)
        return 0;
    AddArgumentDouble(value);
    return Invoke(object, "Value", nullptr, automation::InvokeKind::PropertyPut, QRN_CLEAR_ARGS);
}
