// DoModal and Top: a top-level window found by title and class, brought to the front, and
// for DoModal waited for with the main window disabled. The program's own windows are
// found everywhere; another program's only on an X server, through the window manager's
// client list (or, without a window manager, the root's children), their names and
// classes, the handle being the X window id.
#include "OutsideWindows_p.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace shell {

namespace {

using namespace std::chrono_literals;

// The show commands scripts give.
constexpr int ShowHide = 0;
constexpr int ShowMinimized = 2;
constexpr int ShowMaximized = 3;
constexpr int ShowMinimize = 6;
constexpr int ShowMinNoActive = 7;

// A connection of its own to the X server, for the time of one call.
class XServer
{
public:
    // Leaves the connection null on any platform but xcb or when connecting fails; the bool
    // conversion tells, and the other methods must not be called then.
    XServer()
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            return;
        m_connection = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even on failure, and that object must still be
        // disconnected.
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XServer()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    explicit operator bool() const { return m_connection != nullptr; }

    // Costs one round trip to the server. The second argument of the request, 0, lets the server
    // create an atom that does not exist yet, so XCB_ATOM_NONE comes back only when the request
    // fails.
    xcb_atom_t Atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0,
                                                  static_cast<std::uint16_t>(std::strlen(name)),
                                                  name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // A property's bytes, empty when the window has none (or is gone).
    std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        // The reply is allocated with malloc by xcb, hence std::free as the deleter here and in
        // the other queries. The length 4096 counts 32-bit units, so at most 16384 bytes are read.
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr),
            &std::free);
        if (!reply || reply->format == 0)
            return {};
        // This length is in bytes whatever the property's format is, so it fits the string as it
        // stands.
        const int length = xcb_get_property_value_length(reply.get());
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(length));
    }

    std::vector<xcb_window_t> Windows(xcb_window_t window, xcb_atom_t property)
    {
        const std::string bytes = Property(window, property, XCB_ATOM_WINDOW);
        // The division drops an incomplete last id, and memcpy avoids reading the string's bytes
        // as window ids in place. A missing property gives an empty list.
        std::vector<xcb_window_t> windows(bytes.size() / sizeof(xcb_window_t));
        std::memcpy(windows.data(), bytes.data(), windows.size() * sizeof(xcb_window_t));
        return windows;
    }

    std::vector<xcb_window_t> Children(xcb_window_t window)
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr),
            &std::free);
        if (!reply)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        return {children, children + xcb_query_tree_children_length(reply.get())};
    }

    // The candidates: the window manager's clients, else the root's children and theirs.
    std::vector<xcb_window_t> TopLevels()
    {
        std::vector<xcb_window_t> clients = Windows(m_root, Atom("_NET_CLIENT_LIST"));
        if (!clients.empty())
            return clients;
        // A window manager often puts a client inside a frame window of its own, so the title may
        // be on the child's child; two levels are searched for that reason.
        for (xcb_window_t child : Children(m_root)) {
            clients.push_back(child);
            for (xcb_window_t inner : Children(child))
                clients.push_back(inner);
        }
        return clients;
    }

    // The title in code page 1251: _NET_WM_NAME (UTF-8), else WM_NAME.
    std::string Title(xcb_window_t window)
    {
        const std::string name = Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"));
        if (!name.empty())
            return ui::FromQString(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
        const std::string plain = Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        return ui::FromQString(QString::fromLatin1(plain.data(), static_cast<int>(plain.size())));
    }

    // WM_CLASS holds the instance name and the class name.
    bool HasClass(xcb_window_t window, const std::string& wanted)
    {
        const std::string classes = Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        std::size_t start = 0;
        // The names are separated by zero bytes, and the last one may lack its own. For
        // "xterm\0XTerm\0" the loop compares "xterm" and then "XTerm"; either may match, ignoring
        // case.
        while (start < classes.size()) {
            std::size_t end = classes.find('\0', start);
            if (end == std::string::npos)
                end = classes.size();
            if (text::EqualNoCase(classes.substr(start, end - start), wanted))
                return true;
            start = end + 1;
        }
        return false;
    }

    // A destroyed window makes the server answer with an error, which arrives here as a null
    // reply. A window that is merely unmapped still exists.
    bool Exists(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
            &std::free);
        return reply != nullptr;
    }

    std::optional<xcb_window_t> Active()
    {
        const std::vector<xcb_window_t> active = Windows(m_root, Atom("_NET_ACTIVE_WINDOW"));
        // The property can hold 0 when no window is active; the input focus is asked then.
        if (!active.empty() && active[0])
            return active[0];
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr),
            &std::free);
        // The focus values 0 and 1 mean none and pointer root, not windows, so only larger ids are
        // taken.
        if (focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT)
            return focus->focus;
        return std::nullopt;
    }

    void Raise(xcb_window_t window, int showCommand)
    {
        if (showCommand == ShowMinimized || showCommand == ShowMinimize
            || showCommand == ShowMinNoActive) {
            // 3 is IconicState in the ICCCM: the client asks the window manager to iconify the
            // window.
            ClientMessage(window, Atom("WM_CHANGE_STATE"), 3);
        } else {
            xcb_map_window(m_connection, window);
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            // The 1 says that the request comes from an ordinary application. Mapping and stacking
            // come first, for a server without a window manager that would act on this message.
            ClientMessage(window, Atom("_NET_ACTIVE_WINDOW"), 1);
            // In _NET_WM_STATE the 1 means add, and one message can carry two states, here both
            // directions of maximizing.
            if (showCommand == ShowMaximized)
                ClientMessage(window, Atom("_NET_WM_STATE"), 1,
                              Atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                              Atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
        }
        // Requests wait in the connection's buffer until they are flushed, and the caller may not
        // ask the server anything more.
        xcb_flush(m_connection);
    }

private:
    void ClientMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t first,
                       std::uint32_t second = 0, std::uint32_t third = 0)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        event.data.data32[0] = first;
        event.data.data32[1] = second;
        event.data.data32[2] = third;
        // The message goes to the root with the substructure masks, so that the window manager
        // receives it; event.window names the window it concerns.
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// A window found: one of the program's own, or another program's on the X server.
struct Found
{
    // Qt clears this pointer when the widget is deleted, so a window closed during the wait turns
    // into an empty Found instead of a dangling pointer.
    QPointer<QWidget> own;
    xcb_window_t outside = 0;
    bool Any() const { return own || outside; }
};

QWidget* MainWindow()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetMainWindow() : nullptr;
}

bool ClassMatches(const QWidget& window, const std::string& wanted)
{
    if (wanted.empty())
        return true;
    // Base classes count too: "QDialog" finds any dialog derived from it.
    for (const QMetaObject* meta = window.metaObject(); meta; meta = meta->superClass())
        if (text::EqualNoCase(meta->className(), wanted))
            return true;
    return false;
}

Found FindWindow(XServer& server, const std::string& title, const std::string& windowClass)
{
    Found found;
    // The program's own visible windows take precedence and need no X server; the client list is
    // read only when none of them fits.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && text::EqualNoCase(ui::FromQString(window->windowTitle()), title)
            && ClassMatches(*window, windowClass)) {
            found.own = window;
            return found;
        }
    if (!server)
        return found;
    for (xcb_window_t window : server.TopLevels())
        if (text::EqualNoCase(server.Title(window), title)
            && (windowClass.empty() || server.HasClass(window, windowClass))) {
            found.outside = window;
            return found;
        }
    return found;
}

// The window in front: the program's active window, else the X server's.
Found Foreground(XServer& server)
{
    Found found;
    if (QWidget* active = QApplication::activeWindow()) {
        found.own = active;
        return found;
    }
    if (server)
        if (const std::optional<xcb_window_t> active = server.Active())
            found.outside = *active;
    return found;
}

bool IsMain(const Found& window, QWidget* main)
{
    if (!main)
        return false;
    if (window.own)
        return window.own == main;
    // The X server may report the main window while Qt has no active window, so the ids are
    // compared too. internalWinId is used because winId would create a native window if there were
    // none.
    return window.outside && main->internalWinId()
           && window.outside == static_cast<xcb_window_t>(main->internalWinId());
}

// Up to 101 readings, 50 ms apart, until a window other than the main one is in front.
Found WaitForOther(XServer& server, QWidget* main)
{
    Found front;
    for (int i = 0; i < 101; ++i) {
        // Sleeping comes before the first reading, so even an immediate answer takes 50 ms and the
        // whole wait about five seconds.
        std::this_thread::sleep_for(50ms);
        // Qt learns of a change of the active window through events, so without this call the
        // readings would not change.
        QApplication::processEvents();
        front = Foreground(server);
        // An empty Found is not the main window either and ends the wait; the caller tests Any().
        if (!IsMain(front, main))
            return front;
    }
    return front;
}

bool Exists(XServer& server, const Found& window)
{
    // An own window counts as gone once it is hidden, not only when it is deleted.
    if (window.own)
        return window.own->isVisible();
    return window.outside && server && server.Exists(window.outside);
}

void BringToFront(XServer& server, const Found& window, int showCommand)
{
    // A command of 0 maximizes the window here instead of hiding it.
    const int command = showCommand == ShowHide ? ShowMaximized : showCommand;
    if (QWidget* own = window.own) {
        if (command == ShowMaximized)
            own->showMaximized();
        else if (command == ShowMinimized || command == ShowMinimize || command == ShowMinNoActive)
            own->showMinimized();
        else
            own->show();
        own->raise();
        own->activateWindow();
    } else if (server) {
        server.Raise(window.outside, command);
    }
}

std::string HandleOf(const Found& window)
{
    if (window.own)
        return std::to_string(static_cast<unsigned long long>(window.own->winId()));
    return std::to_string(window.outside);
}

// True for a number followed by nothing but blanks: "12 " passes, "12a" does not.
bool IsNumber(const std::string& text)
{
    const char* end = nullptr;
    sUtil::Str2Long(text.c_str(), &end);
    return end && end != text.c_str() && !*sUtil::skipBlank(end);
}

}

// Finds the window, shows it and returns its handle; for a modal call it then blocks until the
// window is gone. The result is -1 only after such a wait, with the handle empty again. In all
// other cases it is 0, and the handle tells whether a window was found.
int OutsideWindowCall(bool modal, const std::string& title, int showCommand,
                      const std::string& windowClass, std::string& handle)
{
    handle.clear();
    XServer server;
    QWidget* main = MainWindow();
    Found window;
    // An empty or numeric title is not searched for: a modal call takes the next window that comes
    // to the front, any other call the main window.
    if (title.empty() || IsNumber(title)) {
        if (modal) {
            window = WaitForOther(server, main);
            if (IsMain(window, main))
                return 0;
        } else {
            window.own = main;
        }
    } else {
        window = FindWindow(server, title, windowClass);
        if (!window.Any()) {
            // No window fits the title yet, so the next one to come to the front is accepted
            // whatever its title is.
            window = WaitForOther(server, main);
            if (IsMain(window, main))
                return 0;
        }
    }
    if (!window.Any() || !Exists(server, window))
        return 0;
    // A modal call with command 0 skips this step, since BringToFront would maximize the window.
    if (showCommand != 0 || !modal)
        BringToFront(server, window, showCommand);
    handle = HandleOf(window);
    // Waiting for the main window itself would disable the very window that has to be closed.
    if (!modal || IsMain(window, main))
        return 0;

    // The window is the modal one: the main window waits, disabled, until it has gone.
    const bool disabled = main && main->isEnabled();
    // Only a main window that was enabled is disabled and later enabled again, so one that was
    // already disabled on entry stays so.
    if (disabled)
        main->setEnabled(false);
    // A command of 0 becomes 1 here, which shows and raises the window without maximizing it.
    BringToFront(server, window, showCommand ? showCommand : 1);
    while (Exists(server, window)) {
        // Events must keep running: an own window could not be closed or repainted otherwise, and
        // the sleep keeps the loop from using a whole processor.
        QApplication::processEvents();
        std::this_thread::sleep_for(50ms);
    }
    if (disabled && main)
        main->setEnabled(true);
    if (main) {
        main->raise();
        main->activateWindow();
    }
    // The window has gone, so its handle would refer to nothing.
    handle.clear();
    return -1;
}

}
