// The typed arguments of the view message and of view updates.
#include "shell/ViewProtocol.h"

#include "shell/CLaunchpadDoc.h"
#include "shell/CRuntimeFrame.h"

#include <interpreter/sFieldsManager.h>

// Wraps the values passed with view messages and updates, and reads them back by type. A getter
// asked for a type the payload does not hold returns zero, an empty text or null instead of
// throwing. Documents and views are held through QPointer, so they read as null once destroyed,
// while a record is a plain pointer that GetRecord checks on each read. ViewCodeArgument tells
// which kind of argument a message code goes with, and CRuntimeFrame::Of narrows a frame to the
// runtime's interface.
ViewArg ViewArg::OfDocument(CLaunchpadDoc* document)
{
    return ViewArg(Payload(QPointer<CLaunchpadDoc>(document)));
}

// A stored 0 and a payload of another kind look the same to the caller.
std::intptr_t ViewArg::GetNumber() const
{
    const std::intptr_t* number = std::get_if<std::intptr_t>(&payload);
    return number ? *number : 0;
}

// The static empty string gives the returned reference something to refer to when there is no
// text; otherwise the reference points into this argument and must not outlive it.
const std::string& ViewArg::GetText() const
{
    static const std::string none;
    const std::string* text = std::get_if<std::string>(&payload);
    return text ? *text : none;
}

CLaunchpadDoc* ViewArg::GetDocument() const
{
    const QPointer<CLaunchpadDoc>* document = std::get_if<QPointer<CLaunchpadDoc>>(&payload);
    return document ? document->data() : nullptr;
}

QWidget* ViewArg::GetView() const
{
    const QPointer<QWidget>* view = std::get_if<QPointer<QWidget>>(&payload);
    return view ? view->data() : nullptr;
}

// The pointer is passed to ValidPtr before it is handed out, since nothing resets it when the
// record goes.
sFieldsManager* ViewArg::GetRecord() const
{
    const ViewRecord* record = std::get_if<ViewRecord>(&payload);
    if (!record || !record->record)
        return nullptr;
    return sFieldsManager::ValidPtr(record->record) ? record->record : nullptr;
}

// A code not listed here counts as taking no argument, so a new code that carries one needs a
// case.
ViewArg::Kind ViewCodeArgument(std::int32_t code)
{
    switch (code) {
    case VC_MODIFIED_TITLE:
    case VC_REFETCH:
        return ViewArg::Text;
    case VC_ADD_HANDLER:
        return ViewArg::Handler;
    case VC_ACTIVATE:
        return ViewArg::View;
    case VC_MENU_STATUS:
        return ViewArg::MenuStatus;
    case VC_SAVE_PARENT:
        return ViewArg::View;
    case VC_REPAINT:
    case VC_MOVE_ROW:
    case VC_ADD_EMBEDDED_OPTIONS:
    case VC_DIALOG_OPTION:
        return ViewArg::Number;
    case VC_MENU_TOOLBAR:
        return ViewArg::Text;
    case VC_CLIENT_RECT:
        return ViewArg::Rect;
    default:
        return ViewArg::None;
    }
}

// The switch has no default, which lets compilers warn about a kind without a name; "?" is left
// for values outside the enumeration.
const char* ViewArgKindName(ViewArg::Kind kind)
{
    switch (kind) {
    case ViewArg::None: return "none";
    case ViewArg::Number: return "number";
    case ViewArg::Text: return "text";
    case ViewArg::Document: return "document";
    case ViewArg::View: return "view";
    case ViewArg::Record: return "record";
    case ViewArg::Handler: return "handler";
    case ViewArg::MenuStatus: return "menu and status";
    case ViewArg::RecordQuery: return "record query";
    case ViewArg::KeyCondition: return "key condition";
    case ViewArg::DialogWhere: return "dialog condition";
    case ViewArg::Rect: return "rectangle";
    case ViewArg::BrowserOptions: return "browser options";
    }
    return "?";
}

UpdateObject UpdateObject::OfDocument(CLaunchpadDoc* document)
{
    return UpdateObject(Payload(QPointer<CLaunchpadDoc>(document)));
}

CLaunchpadDoc* UpdateObject::GetDocument() const
{
    const QPointer<CLaunchpadDoc>* document = std::get_if<QPointer<CLaunchpadDoc>>(&payload);
    return document ? document->data() : nullptr;
}

QWidget* UpdateObject::GetView() const
{
    const QPointer<QWidget>* view = std::get_if<QPointer<QWidget>>(&payload);
    return view ? view->data() : nullptr;
}

// Null for a null frame and for one that is not a CRuntimeFrame.
CRuntimeFrame* CRuntimeFrame::Of(CMDIChildWnd* frame)
{
    return dynamic_cast<CRuntimeFrame*>(frame);
}
