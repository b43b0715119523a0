// The messages between the runtime's documents, frames and views: the view message 0x80F0
// with its codes and the kind of argument each code takes, the dialog save, the view
// notice and the option store request, and the hints of view updates. Every argument is
// typed: a code that wants a document, a view, a record or a handler never reads one out of
// a text.
#pragma once
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

class CBrowserOptions;
class CLaunchpadDoc;
class QRect;
class sFieldsManager;
class sFormView;
class sStatement;
class sTable;

// Message numbers where scripts, stored data and other windows see them.
enum : std::uint32_t {
    UM_VIEW_MESSAGE = 0x80F0,
    UM_VIEW_NOTICE = 0x80EF,
    UM_DIALOG_SAVE = 0x80EA,
    // From a browser's grid to its view after a double click its event procedure took:
    // the code the focused row, the argument the grid.
    UM_COLUMN_DOUBLE_CLICK = 0x80E9,
    UM_SAVE_OPTIONS = 0x4D2,
    UM_FRAME_REQUEST = 0x4C9,
    UM_DEBUG_STEP = 0x4C8,
    UM_FRAME_HELP_ID = 0x464,
    // To a browser view, the same number: its options saved into (1) or restored from (2)
    // the record passed, else its document's own entry.
    UM_BROWSER_OPTIONS = 0x464,
};

// The codes of the view message.
enum ViewCode : std::int32_t {
    VC_CLOSE_WINDOW = 4,
    VC_FRAME_REQUEST = 5,
    VC_CLOSE_WINDOW_11 = 11,
    VC_CLOSE_WINDOW_13 = 13,
    VC_MODIFIED_TITLE = 20,
    // The width the view would like among embedded views (0: no preference).
    VC_PREFERRED_WIDTH = 21,
    VC_REFETCH = 22,
    VC_UPDATE_ALL = 23,
    VC_RESTORE_PARENT = 24,
    VC_CURRENT_RECORD = 25,
    VC_FIELD_MANAGER = 26,
    VC_KEY_CONDITION = 28,
    VC_CLOSE_DOCUMENT = 29,
    VC_UPDATE_ACTIVE = 33,
    VC_REREAD_ALL = 34,
    VC_REREAD_ACTIVE = 35,
    VC_SAVE_EDITS = 36,
    VC_ADD_HANDLER = 38,
    VC_ACTIVATE = 39,
    VC_UPDATE_COMMANDS = 49,
    VC_NOTHING = 51,
    VC_MENU_STATUS = 52,
    VC_SAVE_PARENT = 53,
    VC_MAIN_FRAME_REFRESH = 58,
    VC_REFRESH_WINDOWS = 2037,
    VC_REREAD_RECORDSET = 2041,
    VC_REREAD_DEPENDENTS = 2090,
    VC_REPAINT = 2092,
    VC_RECOMPILE = 2099,
    VC_DISABLE = 2120,
    VC_ENABLE = 2121,
    VC_SHOW = 2125,
    VC_HIDE = 2126,
    VC_ADD_EMBEDDED_OPTIONS = 2156,
    VC_DIALOG_OPTION = 2157,
    VC_DIALOG_WHERE = 2162,
    VC_CLIENT_RECT = 2164,
    VC_CAN_SAVE = 2167,
    VC_MENU_TOOLBAR = 2171,
};

// Codes of the view notice: the document closes, the window is escaped from.
enum ViewNotice : std::int32_t { VN_CLOSING = 0x100, VN_ESCAPE = 0x200 };

// The hints of view updates (OnUpdate).
enum UpdateHint : std::int32_t {
    HINT_REQUERY = 0x40,
    HINT_REFETCH = 0x80,
    HINT_REBUILD = 0x100,
    HINT_SAVE_EDITS = 0x4000,
    HINT_REFRESH = 0x10000,
    // The set of pending refreshes of a document's action word.
    HINT_PENDING_MASK = 0x101C0,
};

// The routine a view runs for a code registered with AddCommandHandler: the view and the
// argument; a non-zero return answers the code.
using ViewCommandHandler = std::function<std::intptr_t(sFormView& view, const struct ViewArg&)>;

// A handler to register (code 38): only code makes one, never a script's text.
struct ViewHandlerEntry
{
    std::uint16_t code = 0;
    ViewCommandHandler handler;
};

// The menu name and status text of code 52.
struct ViewMenuStatus
{
    std::string menuName;
    std::string statusText;
};

// A record of a recordset, checked to be alive before it is read.
struct ViewRecord
{
    sFieldsManager* record = nullptr;
};

// Requests whose answer comes back in the argument: the current record set of a browser
// view (25), its field manager (26), a key condition built from a dialog's record and the
// browser's (28), the conditions a view adds for a dialog's query (2162).
struct ViewRecordQuery
{
    sFieldsManager* result = nullptr;
};
struct ViewKeyCondition
{
    sFieldsManager* dialog = nullptr;
    sFieldsManager* browser = nullptr;
    std::string condition;
};
struct ViewDialogWhere
{
    sTable* table = nullptr;
    std::string* text = nullptr;
    sStatement* statement = nullptr;
};

// The argument of the view message, of one of its kinds.
struct ViewArg
{
    enum Kind : std::uint8_t { None, Number, Text, Document, View, Record, Handler, MenuStatus,
                               RecordQuery, KeyCondition, DialogWhere, Rect, BrowserOptions };
    using Payload = std::variant<std::monostate, std::intptr_t, std::string,
                                 QPointer<CLaunchpadDoc>, QPointer<QWidget>, ViewRecord,
                                 ViewHandlerEntry, ViewMenuStatus, ViewRecordQuery*,
                                 ViewKeyCondition*, ViewDialogWhere*, QRect*,
                                 CBrowserOptions*>;

    ViewArg() = default;
    static ViewArg OfNumber(std::intptr_t number) { return ViewArg(Payload(number)); }
    static ViewArg OfText(std::string text) { return ViewArg(Payload(std::move(text))); }
    // A script's argument: null is none.
    static ViewArg OfScriptText(const char* text)
    {
        return text ? OfText(text) : ViewArg();
    }
    static ViewArg OfDocument(CLaunchpadDoc* document);
    static ViewArg OfView(QWidget* view) { return ViewArg(Payload(QPointer<QWidget>(view))); }
    static ViewArg OfRecord(sFieldsManager* record) { return ViewArg(Payload(ViewRecord{record})); }
    static ViewArg OfHandler(std::uint16_t code, ViewCommandHandler handler)
    {
        return ViewArg(Payload(ViewHandlerEntry{code, std::move(handler)}));
    }
    static ViewArg OfMenuStatus(std::string menu, std::string status)
    {
        return ViewArg(Payload(ViewMenuStatus{std::move(menu), std::move(status)}));
    }
    template <class Query>
    static ViewArg OfQuery(Query* query)
    {
        return ViewArg(Payload(query));
    }

    Kind GetKind() const { return static_cast<Kind>(payload.index()); }
    std::intptr_t GetNumber() const;
    // The text, empty for another kind.
    const std::string& GetText() const;
    CLaunchpadDoc* GetDocument() const;
    QWidget* GetView() const;
    // The record when it is still a live field manager, else null.
    sFieldsManager* GetRecord() const;
    const ViewHandlerEntry* GetHandler() const { return std::get_if<ViewHandlerEntry>(&payload); }
    const ViewMenuStatus* GetMenuStatus() const { return std::get_if<ViewMenuStatus>(&payload); }
    template <class Query>
    Query* GetQuery() const
    {
        Query* const* query = std::get_if<Query*>(&payload);
        return query ? *query : nullptr;
    }

    Payload payload;

private:
    explicit ViewArg(Payload value) : payload(std::move(value)) {}
};

// The kind of argument a code reads; None for a code that reads none (any argument is
// then passed over).
ViewArg::Kind ViewCodeArgument(std::int32_t code);
// A short name of a kind, for the trace.
const char* ViewArgKindName(ViewArg::Kind kind);

// The object of a view update: nothing, a document, a view, the flag a view clears when its
// edits do not pass (hint 0x4000), or the navigation command a child's grid hands to its
// parent's views (hint 1024: 33 page up, 34 page down, 38 up, 40 down).
struct UpdateObject
{
    using Payload = std::variant<std::monostate, QPointer<CLaunchpadDoc>, QPointer<QWidget>, bool*,
                                 std::uint32_t*>;

    UpdateObject() = default;
    static UpdateObject OfDocument(CLaunchpadDoc* document);
    static UpdateObject OfView(QWidget* view) { return UpdateObject(Payload(QPointer<QWidget>(view))); }
    static UpdateObject OfFlag(bool* flag) { return UpdateObject(Payload(flag)); }
    static UpdateObject OfCommand(std::uint32_t* command) { return UpdateObject(Payload(command)); }

    CLaunchpadDoc* GetDocument() const;
    QWidget* GetView() const;
    bool* GetFlag() const
    {
        bool* const* flag = std::get_if<bool*>(&payload);
        return flag ? *flag : nullptr;
    }
    std::uint32_t* GetCommand() const
    {
        std::uint32_t* const* command = std::get_if<std::uint32_t*>(&payload);
        return command ? *command : nullptr;
    }

    Payload payload;

private:
    explicit UpdateObject(Payload value) : payload(std::move(value)) {}
};
