// The recording host of the window statements.
#include "RecordingHost.h"

#include <interpreter/aAlias.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QWidget>

namespace {

// Answers window, document, message, dialog and report calls without doing the real work: most
// calls append one line of text to the shared list of calls, and results come from values set on
// the host beforehand. A document's handle is the address of its entry in m_documents, so methods
// given a handle first search that list. Reports and dialogs keep a reference to the host and
// write to the same list, which therefore shows the order of calls across all of them. Plain
// lookups, such as the window, state or connection of a document, leave no line.
std::string Argument(const char* argument)
{
    return argument ? "'" + std::string(argument) + "'" : "-";
}

std::unique_ptr<QWidget> NamedWidget(const std::string& name)
{
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName(ui::ToQString(name));
    return widget;
}

// The text report the host writes: every call recorded.
class RecordedReport : public sTextReport
{
public:
    // The host is borrowed, not owned, so it must outlive the report.
    RecordedReport(RecordingHost& host) : m_host(host) {}
    bool Open(const char* text, int mode) override
    {
        m_host.calls.push_back("report open '" + std::string(text) + "' "
                               + std::to_string(mode));
        return true;
    }
    bool DefineHeadFoot(const char* text) override
    {
        // Case is ignored and only the start counts, so "header x" is taken as a definition too.
        // Other text returns false and leaves no line in the record.
        const bool definition = text::StartsWithNoCase(text, "HEAD") ||
                                text::StartsWithNoCase(text, "FOOT");
        if (definition)
            m_host.calls.push_back("report head '" + std::string(text) + "'");
        return definition;
    }
    void OutString(const char* text, int style) override
    {
        m_host.calls.push_back("report line '" + std::string(text) + "' "
                               + std::to_string(style));
    }
    void OutSelect(const char* query) override
    {
        m_host.calls.push_back("report rows '" + std::string(query) + "'");
    }
    void SetMode(int mode) override { m_host.calls.push_back("report mode " + std::to_string(mode)); }
    void Finish(int argument) override
    {
        m_host.calls.push_back("report finish " + std::to_string(argument));
    }
    int Show(const char* file) override
    {
        m_host.calls.push_back("report show '" + std::string(file) + "'");
        return 0;
    }

private:
    RecordingHost& m_host;
};

}

RecordingHost::RecordingHost()
    : mainWindow(NamedWidget("main")), activeView(NamedWidget("active")),
      childFrame(NamedWidget("child"))
{
}

RecordingHost::~RecordingHost()
{
    // The flag outlives a single host, so it is put back here; otherwise a value set during this
    // host's life would carry over to the next one.
    s_noCache = false;
}

RecordingHost::Document& RecordingHost::AddDocument(const std::string& name, bool withView)
{
    // The address of this entry becomes the handle, so the container must not move its elements
    // when it grows, or earlier handles and references would dangle.
    Document& document = m_documents.emplace_back();
    document.name = name;
    // A document without a view is still live, but DocumentWindow returns null for it.
    if (withView)
        document.view = NamedWidget("view:" + name);
    document.state.hasFrame = true;
    return document;
}

// No CLaunchpadDoc exists at this address, so the pointer may be compared or passed back but never
// dereferenced as one.
CLaunchpadDoc* RecordingHost::Handle(Document& document)
{
    // A handle only this host reads.
    return reinterpret_cast<CLaunchpadDoc*>(&document);
}

// Compares addresses instead of casting the handle back, so a null or foreign handle gives null
// rather than a bad access. Closed documents are still found.
RecordingHost::Document* RecordingHost::Find(const CLaunchpadDoc* handle)
{
    for (Document& document : m_documents)
        if (Handle(document) == handle)
            return &document;
    return nullptr;
}

std::string RecordingHost::Name(const QWidget* window)
{
    return window ? ui::FromQString(window->objectName()) : std::string("-");
}

std::string RecordingHost::Name(const CLaunchpadDoc* document)
{
    const Document* found = Find(document);
    return found ? found->name : std::string("?");
}

RecordingHost::Dialog& RecordingHost::MakeDialog(QWidget* window)
{
    // A second call for the same window destroys the earlier dialog, so references to that one
    // must no longer be used.
    auto& slot = m_dialogs[window];
    slot = std::make_unique<Dialog>(*this);
    return *slot;
}

bool RecordingHost::IsLiveDocument(const CLaunchpadDoc* document) const
{
    for (const Document& own : m_documents)
        if (reinterpret_cast<const CLaunchpadDoc*>(&own) == document)
            return own.live;
    return false;
}

CLaunchpadDoc* RecordingHost::FindWindowDocument(const char* name, std::int32_t kinds)
{
    calls.push_back("find '" + std::string(name) + "' " + std::to_string(kinds));
    for (Document& document : m_documents)
        if (document.live && text::EqualNoCase(document.name, name)
            && (document.kinds == 0 || kinds == 0 || document.kinds == kinds))
            return Handle(document);
    return nullptr;
}

QWidget* RecordingHost::DocumentWindow(CLaunchpadDoc* handle)
{
    Document* document = Find(handle);
    // A closed document keeps its widget but no longer gives it out.
    return document && document->live ? document->view.get() : nullptr;
}

CLaunchpadDoc* RecordingHost::OpenWindow(std::int32_t command, const char* text,
                                         std::uint32_t flags)
{
    calls.push_back("open " + std::to_string(command) + " '" + text + "' "
                    + text::Format("0x%X", flags));
    // The attempt is already recorded when opening fails. The preset is not used up, so each
    // further call adds another document with the same name.
    if (!opens)
        return nullptr;
    Document& document = AddDocument(opens->name, true);
    // Replaces the whole state, including the hasFrame that AddDocument set, so the preset decides
    // that as well.
    document.state = opens->state;
    document.modalResult = opens->modalResult;
    document.connection = opens->connection;
    return Handle(document);
}

sWindowState RecordingHost::GetWindowState(const CLaunchpadDoc* handle)
{
    Document* document = Find(handle);
    return document ? document->state : sWindowState{};
}

void RecordingHost::PostCloseWindow(CLaunchpadDoc* handle)
{
    // Only records the request; the document stays live until CloseWindowDocument is called.
    calls.push_back("post close " + Name(handle));
}

void RecordingHost::CloseWindowDocument(CLaunchpadDoc* handle)
{
    calls.push_back("close " + Name(handle));
    // The entry is marked, not erased, so later calls with the same handle can still resolve its
    // name.
    if (Document* document = Find(handle))
        document->live = false;
}

void RecordingHost::PlaceWindowLike(CLaunchpadDoc* handle, QWidget* window)
{
    calls.push_back("place " + Name(handle) + " at " + Name(window));
}

void RecordingHost::ClearWindowModal(CLaunchpadDoc* handle)
{
    calls.push_back("modeless " + Name(handle));
}

int RecordingHost::RunWindowModal(CLaunchpadDoc* handle, QWidget* owner)
{
    calls.push_back("modal " + Name(handle) + " over " + Name(owner));
    Document* document = Find(handle);
    // Returns at once without running an event loop; 2 is the result for an unknown handle.
    return document ? document->modalResult : 2;
}

void RecordingHost::ActivateWindow(CLaunchpadDoc* handle)
{
    calls.push_back("activate " + Name(handle));
}

sSqlManager* RecordingHost::WindowConnection(CLaunchpadDoc* handle)
{
    Document* document = Find(handle);
    return document ? document->connection : nullptr;
}

std::intptr_t RecordingHost::SendUserMessage(QWidget* window, std::int32_t code,
                                             const char* argument)
{
    calls.push_back("send " + Name(window) + " " + std::to_string(code) + " " + Argument(argument));
    // The answer depends on the code alone, not on the window or argument; a code with no entry
    // gives 0.
    const auto answer = answers.find(code);
    return answer == answers.end() ? 0 : answer->second;
}

void RecordingHost::PostUserMessage(QWidget* window, std::int32_t code,
                                    std::optional<std::string> argument)
{
    calls.push_back("post " + Name(window) + " " + std::to_string(code) + " "
                    + Argument(argument ? argument->c_str() : nullptr));
    // The argument is moved only after the line above has read its text. The window is kept by
    // name, so the entry stays readable once the widget is gone.
    posted.push_back(Posted{Name(window), code, std::move(argument)});
}

void RecordingHost::SendToViews(CLaunchpadDoc* handle, std::int32_t code, const char* argument)
{
    calls.push_back("views " + Name(handle) + " " + std::to_string(code) + " " + Argument(argument));
}

void RecordingHost::SendWindowCommand(QWidget* window, std::uint32_t command, std::intptr_t code)
{
    calls.push_back("command " + Name(window) + " " + std::to_string(command) + " "
                    + std::to_string(code));
}

void RecordingHost::LockWindowUpdate(QWidget* window, bool lock)
{
    calls.push_back(std::string(lock ? "lock " : "unlock ") + Name(window));
}

bool RecordingHost::SetCommandDisabled(QWidget* view, const std::string& name, bool disable)
{
    calls.push_back(std::string(disable ? "disable " : "enable ") + Name(view) + " " + name);
    // A null view selects the application's own list.
    std::vector<std::string>* map = &applicationDisabled;
    if (view) {
        const auto found = disabled.find(Name(view));
        // A view needs an entry under its name beforehand, even an empty one; without it the call
        // is recorded but fails.
        if (found == disabled.end())
            return false;
        map = &found->second;
    }
    // Removing the name first keeps it at most once in the list, so disabling twice and enabling
    // once leaves it enabled.
    std::erase(*map, name);
    if (disable)
        map->push_back(name);
    return true;
}

void RecordingHost::UpdateCommandState(QWidget* view)
{
    calls.push_back("update " + Name(view));
}

sDialogFields* RecordingHost::GetDialogFields(QWidget* window)
{
    const auto found = m_dialogs.find(window);
    // The host keeps ownership; a window that never went through MakeDialog gives null.
    return found == m_dialogs.end() ? nullptr : found->second.get();
}

int RecordingHost::ScriptMessageBox(const std::string& text, int kind, int style,
                                    const std::string& caption, const std::string& second)
{
    calls.push_back("box '" + text + "' " + std::to_string(kind) + " " + std::to_string(style)
                    + " '" + caption + "' '" + second + "'");
    // Buttons are consumed from the front: with 6 and 7 queued, three boxes return 6, 7 and then
    // 1.
    if (buttons.empty())
        return 1;
    const int button = buttons.front();
    buttons.erase(buttons.begin());
    return button;
}

std::unique_ptr<sTextReport> RecordingHost::MakeTextReport(sSqlManager&, int mode)
{
    calls.push_back("report " + std::to_string(mode));
    // The request is recorded even when no writer is handed out.
    if (!reportWriter)
        return nullptr;
    return std::make_unique<RecordedReport>(*this);
}

bool RecordingHost::OpenChartWindow(const std::string& name)
{
    calls.push_back("chart '" + name + "'");
    return chartOpens;
}

void RecordingHost::ClearApplicationObjects()
{
    calls.push_back("clear");
}

void RecordingHost::SetObjectCache(bool on)
{
    calls.push_back(on ? "cache on" : "cache off");
}

bool RecordingHost::Dialog::MayUseFunction(int function)
{
    host.calls.push_back("may " + std::to_string(function));
    return mayEnable;
}

void RecordingHost::Dialog::EnableAll(bool enable)
{
    host.calls.push_back(enable ? "all on" : "all off");
}

int RecordingHost::Dialog::Reload(int field)
{
    host.calls.push_back("reload " + std::to_string(field));
    // Simulates a reload that changes the field's value: the text goes into DLGFIELD before the
    // method returns. An empty text or a missing variable skips the write.
    if (!reloadWrites.empty())
        if (aAlias* variable = host.GetaAlias("DLGFIELD", nullptr))
            *variable = reloadWrites.c_str();
    const auto found = controls.find(field);
    return found == controls.end() ? 0 : found->second;
}

int RecordingHost::Dialog::Enable(int field, bool enable)
{
    host.calls.push_back((enable ? "field on " : "field off ") + std::to_string(field));
    // The map only supplies the return value, with 0 for an unlisted field; the enabled state
    // itself is not stored.
    const auto found = controls.find(field);
    return found == controls.end() ? 0 : found->second;
}

void RecordingHost::Dialog::NotifyChanged()
{
    host.calls.push_back("changed");
}

void RecordingHost::Dialog::UpdateTabs()
{
    host.calls.push_back("tabs");
}

void RecordingHost::Dialog::Focus()
{
    host.calls.push_back("focus");
}
