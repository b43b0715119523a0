// The runtime document's event procedures, TAB text and refresh machinery.
#include "shell/CLaunchpadDoc.h"

#include "LocalDocumentScope_p.h"
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/sFormView.h"

#include <except/CException.h>
#include <interpreter/aAlias.h>
#include <interpreter/Collection_Alias.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/CODBCFieldInfo.h>

#include <QApplication>

#include <string>

namespace {

// Codes a dialog passes to its procedure without saving its edits first.
bool RunsWithoutSaving(int code)
{
    // Any other code makes DoResourceProcedure ask a dialog's views to save first, and a refused
    // save then keeps the procedure from running.
    return code == 42 || code == 43 || code == 56 || code == 57 || code == 2071;
}

// A value of the event (the field's value, the extra text), held in a fixed variable for
// the length of the call: the procedure gets it by reference, so no character of it is
// read as script text or ends its argument.
class EventValue
{
public:
    EventValue(sRuntimeHost& host, const char* prefix, const std::string& value) : m_host(host)
    {
        // One counter serves every prefix, so nested events never share a name. The first call
        // gets _EVENTVALUE1 and _EVENTTEXT2; an event raised inside that procedure gets 3 and 4.
        // Objects must die in reverse order of creation, as locals do, for the numbers to stay
        // unique.
        static int depth = 0;
        m_depth = &depth;
        ++depth;
        m_name = prefix + std::to_string(depth);
        auto variable = std::make_unique<aAlias>(value.c_str(), m_name.c_str(),
                                                 sTypeAlias(AliasString), nullptr);
        variable->SetName(m_name.c_str());
        // The raw pointer is taken before ownership moves to the collection. It serves as the
        // identity by which the destructor finds the entry again.
        m_variable = variable.get();
        m_host.FixedVariables().Add(std::move(variable));
    }
    ~EventValue()
    {
        --*m_depth;
        Collection_Alias& variables = m_host.FixedVariables();
        // The index is looked up afresh because the procedure may have added or removed variables
        // meanwhile. If the entry is already gone, nothing is freed.
        for (std::size_t i = variables.GetSize(); i-- > 0;)
            if (variables.GetAt(i) == m_variable) {
                variables.atFree(i);
                break;
            }
    }
    const std::string& Name() const { return m_name; }

private:
    sRuntimeHost& m_host;
    int* m_depth;
    std::string m_name;
    aAlias* m_variable;
};

// GetTextProc is asked first and the stored procedure is the fallback. The text it loads is
// discarded, since just its existence matters here.
bool ProcedureExists(CLaunchpadApp& app, const std::string& name)
{
    if (name.empty())
        return false;
    if (app.GetTextProc(name.c_str(), nullptr))
        return true;
    std::string text;
    return app.LoadStoredProcedure(name.c_str(), false, text);
}

}

// The prefix follows the kind of this document, not of the item: an item named Orders gives
// D:Orders in a dialog and B:Orders elsewhere. A null item means the document's own resource; an
// empty result means there is no procedure to look for.
std::string CLaunchpadDoc::GetResursProcName(const CBRItem* item) const
{
    if (!item)
        item = m_resource;
    if (!item || item->m_strName.empty())
        return {};
    return (IsItDialogDoc() ? "D:" : "B:") + item->m_strName;
}

// Caches the answer for the document's own resource. DoResourceProcedure overwrites the same field
// with the answer for whichever item it is given.
void CLaunchpadDoc::HasResourceProcedure()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    m_hasProcedure = app && m_resource && ProcedureExists(*app, GetResursProcName()) ? 1 : 0;
}

// Returns -1 when there is nothing to run or no connection, and -2 when the call throws or leaves
// a negative result. It returns 0 when exec_proc_fun reports more than zero, otherwise the
// positive result, with a zero result turned into 1. A dialog that refuses to save also gives 1,
// without the procedure having run.
int CLaunchpadDoc::DoResourceProcedure(int code, std::int16_t field, const char* text,
                                       sFieldsManager* record, const CBRItem* item)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return -1;
    // Both managers are checked before use because they can have been destroyed since they were
    // stored; the fallback to m_manager below relies on this.
    if (m_manager && !sFieldsManager::ValidPtr(m_manager))
        m_manager = nullptr;
    if (record && !sFieldsManager::ValidPtr(record))
        record = nullptr;
    if (!record)
        record = m_manager;
    if (record)
        app->Queries().upstack(record);
    const std::string name = GetResursProcName(item);
    if (name.empty())
        return -1;
    m_hasProcedure = ProcedureExists(*app, name) ? 1 : 0;
    if (!m_hasProcedure)
        return -1;

    QPointer<CLaunchpadDoc> self(this);
    LocalDocumentScope local(app, this);
    // The result is a static slot shared by all procedures, so an event raised inside another
    // procedure must put the outer one's value back. The restoring object sits outside the try
    // block and works on every exit, after the return value has been computed.
    const std::int32_t savedResult = sSqlManager::Get_Result(1);
    struct ResultRestore
    {
        std::int32_t value;
        ~ResultRestore() { sSqlManager::Put_Result(value); }
    } restore{savedResult};
    int ran = 0;
    try {
        PutNameField(field, record);
        if (IsItDialogDoc() && !RunsWithoutSaving(code)) {
            // The flag starts true and the views get its address, so one that cannot save its
            // edits can clear it and stop the call.
            bool passed = true;
            UpdateAllViews(nullptr, HINT_SAVE_EDITS, UpdateObject::OfFlag(&passed));
            if (!passed)
                return 1;
        }
        sSqlManager* connection = RecordSetConnection();
        std::string value;
        if (m_pTable) {
            sFieldsManager* fields = m_pTable->GetFields();
            if (fields && !sFieldsManager::ValidPtr(fields))
                fields = nullptr;
            if (fields)
                fields->SetCookieAlias(m_pTable->sqlManager(), this);
            // In a tree the value comes from the record the event concerns, which need not be the
            // table's current one. Field -1 means no field and leaves the value empty.
            if (field != -1) {
                if (IsTree() && record)
                    value = record->GetFldBuffer(field);
                else if (fields)
                    value = fields->GetFldBuffer(field);
                else
                    value = m_pTable->GetFldText(field);
            }
            if (fields)
                app->Queries().upstack(fields);
            if (m_pTable->sqlManager())
                connection = m_pTable->sqlManager();
        } else {
            // Without a table there is no value to read, so the procedure is told that no field is
            // concerned.
            field = -1;
        }
        if (!connection)
            return -1;
        // Cleared so that a value left by earlier work is not taken for this procedure's answer. A
        // procedure that sets nothing therefore ends as 1.
        sSqlManager::Put_Result(0);
        EventValue argument(*app, "_EVENTVALUE", value);
        EventValue extra(*app, "_EVENTTEXT", text ? text : "");
        sStatement call(0u);
        // Code 4 for field 2 of B:Orders in an outermost call reads
        // B:Orders{4,:_EVENTVALUE1,2,:_EVENTTEXT2}. The two values appear by variable name, while
        // code and field are written as plain numbers.
        call << name.c_str() << "{" << code << ",:" << argument.Name().c_str() << ","
             << static_cast<int>(field) << ",:" << extra.Name().c_str() << "}";
        std::string statement = call.getString();
        char* start = statement.data();
        // An activation's failure is traced below, not shown: the statement loop passes it
        // up instead of reporting it.
        std::optional<sQuietReportsScope> quiet;
        if (code == 42 || code == 43)
            quiet.emplace(*connection);
        ran = connection->exec_proc_fun(start, &start);
    } catch (CException& error) {
        // By now unwinding has ended the quiet scope and removed both event variables, but the
        // saved result and the local scope are still in force.
        if (code == 42 || code == 43) {
            app->PutInDebug(name + "-ACTIVATE", 1, code);
        } else {
            sUtil::ReportError(error, true, RecordSetConnection(), false);
        }
        return -2;
    }
    if (ran > 0)
        return 0;
    const std::int32_t result = sSqlManager::Get_Result(1);
    if (result < 0)
        return -2;
    return result ? result : 1;
}

// Chooses the manager that GetManager and later events work with, then publishes its name and the
// field to the script. A valid record wins; otherwise the table's fields are taken, except while a
// tree view is active, when the previous manager stays.
void CLaunchpadDoc::PutNameField(std::int16_t field, sFieldsManager* record)
{
    sSqlManager* connection = RecordSetConnection();
    if (record && sFieldsManager::ValidPtr(record)) {
        m_manager = record;
    } else if (!(m_activeView && m_activeView->GetViewKind() == sFormView::ViewKind::Tree)
               && m_pTable) {
        m_manager = m_pTable->GetFields();
        if (m_pTable->sqlManager() && m_pTable->sqlManager() != connection)
            connection = m_pTable->sqlManager();
    }
    // The manager has already been switched at this point, even when there is no connection to
    // publish the names on.
    if (!connection)
        return;
    sFieldsManager* manager = GetManager();
    const char* name = manager ? manager->GetManagerName() : nullptr;
    connection->put_aAlias(name ? name : "", m_setVarName, 777, AliasString, 0);
    PutNameField(connection, field);
}

void CLaunchpadDoc::PutNameField(sSqlManager* connection, std::int16_t field)
{
    if (!connection)
        return;
    if (m_fieldVarName) {
        // This text stands for no field: it remains when the index is negative, is unknown to the
        // manager, or lies beyond the result columns. Those columns are consulted just when there
        // is no manager.
        std::string name = "-1";
        if (field >= 0) {
            if (sFieldsManager* manager = GetManager()) {
                if (sField* named = manager->GetsField(field))
                    name = named->GetFldName();
            } else if (m_pTable && field < m_pTable->GetODBCFieldCount()) {
                CODBCFieldInfo info;
                m_pTable->GetODBCFieldInfo(field, info);
                name = info.m_strName;
            }
        }
        connection->put_aAlias(name.c_str(), m_fieldVarName, 777, AliasString, 0);
    }
    // Scripts count fields from 1: field 0 is published as 1, and -1 as 0. The value -2 leaves
    // IDFIELD as it was.
    if (field != -2)
        connection->put_aAlias(std::to_string(field + 1).c_str(), "IDFIELD", 777, AliasLong, 0);
}

// Runs the given text, or the document's own TAB text when it is null. Returns -1 when nothing
// could be run and 0 when the script's result is zero or it throws. A result below -1 is passed on
// unchanged, so -5 stays -5, while 7 becomes 1.
int CLaunchpadDoc::DoTabSQL(std::int16_t field, sFieldsManager* record, const char* text)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    const std::string tab = text ? text : m_tabSql;
    if (!record)
        record = GetManager();
    if (record && app)
        app->Queries().upstack(record);
    // A text shorter than three characters counts as no script at all.
    if (!app || (m_idleCount & IdleNoTab) || (m_action & ActionClosed) || tab.size() < 3)
        return -1;
    LocalDocumentScope local(app, this);
    try {
        PutNameField(field, record);
        sSqlManager* connection = m_pTable && m_pTable->sqlManager() ? m_pTable->sqlManager()
                                                                     : RecordSetConnection();
        if (connection && (connection->GetMode() & 0x4000000) && app->GetResourceConnect())
            connection = app->GetResourceConnect();
        if (!connection)
            return -1;
        // The local flag and the cookie alias belong to the connection, which others may use too.
        // They are noted before BindConnection and put back whether the script returns or throws.
        const bool localBefore = connection->GetLocalOn() != 0;
        CLaunchpadDoc* aliasBefore = connection->GetCookieAlias();
        BindConnection(connection);
        // A private copy, because sqlPrepare takes a writable buffer and the TAB text must stay
        // intact for the next run.
        std::string script = tab;
        int ran = 0;
        try {
            ran = connection->sqlPrepare(script.data(), true);
        } catch (...) {
            // Restored before rethrowing, so the outer handler reports the error with the
            // connection already back in its former state.
            connection->SetCookieAlias(aliasBefore);
            localBefore ? connection->SetLocalOn() : connection->ClrLocalOn();
            throw;
        }
        connection->SetCookieAlias(aliasBefore);
        localBefore ? connection->SetLocalOn() : connection->ClrLocalOn();
        if (ran > 0)
            return 1;
        const std::int32_t result = sSqlManager::Get_Result(0);
        if (result == -1) {
            // The flag starts false here, unlike in DoResourceProcedure, and what the views make
            // of it is not read: the return value is 1 either way.
            bool reload = false;
            UpdateAllViews(nullptr, HINT_SAVE_EDITS, UpdateObject::OfFlag(&reload));
            return 1;
        }
        if (result == 0)
            return 0;
        return result < -1 ? result : 1;
    } catch (CException& error) {
        sUtil::ReportError(error, true, RecordSetConnection(), false);
        return 0;
    }
}

void CLaunchpadDoc::FreeLocal()
{
    if (CLaunchpadApp* app = CLaunchpadApp::App())
        app->freeLocal(this, true);
}

// Refreshing.

void CLaunchpadDoc::UpdateAllViews(QWidget* sender, std::int32_t hint, const UpdateObject& object)
{
    // Walks a guarded copy, since an update may close views or open new ones. A view destroyed on
    // the way reads as null and is skipped; one opened on the way is not updated.
    std::vector<QPointer<QWidget>> views(Views().begin(), Views().end());
    for (const QPointer<QWidget>& view : views)
        if (auto* form = dynamic_cast<sFormView*>(view.data()); form && view != sender)
            form->OnUpdate(sender, hint, object);
}

bool CLaunchpadDoc::UpdateActiveView(std::int32_t hint, const UpdateObject& object)
{
    sFormView* view = m_activeView;
    if (!view)
        return false;
    // An object whose payload holds its first alternative counts as not given, and the view itself
    // is passed in its place.
    view->UpdateView(hint, object.payload.index() ? object : UpdateObject::OfView(view));
    return true;
}

bool CLaunchpadDoc::Activate(int)
{
    // Assigns the whole mask instead of adding a bit, so marks and a postponed reading of
    // dependents are dropped. What remains makes OnIdle call ReCompile.
    m_idleCount = IdleRefresh;
    m_action &= ~ActionClosed;
    return true;
}

void CLaunchpadDoc::OnIdle()
{
    const bool marked = (m_idleCount & IdleMarked) != 0;
    if (marked || (m_idleCount & IdleOnce))
        m_idleCount &= ~IdleOnce;
    if (m_idleCount & IdleReadDependents) {
        // The bit must go first: ReReadLinkDoc returns at once while it is set.
        m_idleCount &= ~IdleReadDependents;
        ReReadLinkDoc(HINT_REFETCH);
    }
    if (!marked) {
        if (m_idleCallback) {
            // Taken out before the call so that it runs once and may install a successor. No
            // member is touched afterwards, and a waiting refresh is left for a later idle call.
            auto callback = std::move(m_idleCallback);
            m_idleCallback = nullptr;
            callback(this);
        } else if (m_idleCount & IdleRefresh) {
            m_idleCount &= ~IdleRefresh;
            ReCompile();
        }
    } else if (sRuntimeHost::m_flags & CLaunchpadApp::FirstDocumentIdlePass) {
        // Until this pass, a document marked by ReReadLinkDoc runs neither its callback nor its
        // refresh from here.
        m_idleCount = 0;
    }
}

// Carries out the refresh requested by the pending bits of m_action. Returns 0 when no view was
// updated, and 1 after an update or when the table could not be run again.
int CLaunchpadDoc::ReCompile()
{
    if (!(m_action & ActionPending))
        return 0;
    if (!m_pTable) {
        m_action &= ~ActionPending;
        return 0;
    }
    CMDIChildWnd* frame = GetFrame();
    sFormView* active = m_activeView;
    // The pending bits stay set for a window that cannot be seen, so a later call can still do the
    // work.
    if (!frame || frame->isMinimized() || !frame->isVisible() || (active && !active->isVisible()))
        return 0;
    SetModifiedFlag(false);
    if (sFieldsManager* fields = m_pTable->GetFields())
        fields->SetCookieAlias(m_pTable->sqlManager(), this);
    const std::uint32_t before = m_action;
    std::uint32_t pending = m_action & ActionPending;
    // Cleared before any procedure or view runs, so that a request made during the refresh is kept
    // for the next call instead of being wiped at the end.
    m_action &= ~ActionPending;
    QPointer<CLaunchpadDoc> self(this);
    // The procedure receives the action bits as they were, pending ones included. Just -2 cancels
    // the refresh; -1, as for a document without a procedure, lets it go on. The procedure may
    // also have closed the document or dropped its table, hence the other two tests.
    if (DoResourceProcedure(4, -1, std::to_string(before).c_str()) == -2 || !self || !m_pTable)
        return 0;
    // The frame repaints once, after the refresh, also when it raises.
    struct UpdatesLock
    {
        QPointer<QWidget> frame;
        explicit UpdatesLock(QWidget* held) : frame(held) { frame->setUpdatesEnabled(false); }
        ~UpdatesLock()
        {
            if (frame)
                frame->setUpdatesEnabled(true);
        }
    } lock(frame);
    sFormView* target = nullptr;
    bool treeTarget = false;
    if (IsTree()) {
        // With both requests on a tree document, the requery is dropped and the browser view
        // becomes the target, so the hint below is a refetch unless a rebuild is pending too.
        if ((pending & ActionRequery) && (pending & ActionRefetch)) {
            pending &= ~ActionRequery;
            target = FindViewOfKind(sFormView::ViewKind::Browser);
        } else if (active && active->GetViewKind() == sFormView::ViewKind::Tree) {
            target = active;
            treeTarget = true;
        }
    }
    // The table is run again here for a plain requery or refetch. For a rebuild, a refresh or an
    // active tree view, the hint alone goes to the views.
    if (!treeTarget && !(pending & (ActionRebuild | ActionRefresh))
        && !(m_showOptions & OtherFetches)) {
        bool done = false;
        if (pending & ActionRequery)
            done = m_pTable->ReQuest(false, false) == 1;
        // Reached with done still false for a refetch, or when ReQuest did not return 1. An
        // unchanged table then ends the refresh without touching the views.
        if (!done) {
            int changed = 0;
            const int ran = m_pTable->ReCompileSafty(changed, false, false);
            if (!ran || !m_pTable->valid())
                return 1;
            if (!changed)
                return 0;
        }
    }
    // The strongest request wins: requery and refetch together give a requery, except on a tree,
    // where the requery was removed above.
    const std::int32_t hint = (pending & ActionRebuild)   ? HINT_REBUILD
                              : (pending & ActionRequery) ? HINT_REQUERY
                              : (pending & ActionRefetch) ? HINT_REFETCH
                                                          : HINT_REFRESH;
    if (IsTree()) {
        if (!target)
            target = FindViewOfKind(sFormView::ViewKind::Tree);
        if (target)
            target->UpdateView(hint, UpdateObject::OfDocument(this));
        else
            UpdateAllViews(nullptr, hint, UpdateObject::OfDocument(this));
    } else {
        UpdateAllViews(nullptr, hint, UpdateObject::OfDocument(this));
    }
    if (self && !m_title.empty() && !IsEmbedded() && m_activeView && m_activeView->IsItFocused())
        ReReadTitle(nullptr, nullptr, false);
    return 1;
}

// A zero selector updates every view. On a tree, a negative one means the first view, 2 the
// browser and other positive values the tree view; elsewhere any nonzero selector means the active
// view. A call made while one is already running does nothing.
void CLaunchpadDoc::ReReadSelf(std::int32_t hint, int which, bool noLinks)
{
    if (m_action & ActionReReading)
        return;
    const std::uint32_t before = m_action;
    m_action = (m_action & ActionMask) | ActionReReading;
    if (which == 0) {
        UpdateAllViews(nullptr, hint, UpdateObject::OfDocument(this));
    } else if (which < 0 && IsTree()) {
        if (sFormView* first = GetFirstView())
            first->UpdateView(hint, UpdateObject::OfDocument(this));
    } else if (which > 0 && IsTree()) {
        sFormView* view = FindViewOfKind(which == 2 ? sFormView::ViewKind::Browser
                                                    : sFormView::ViewKind::Tree);
        if (view)
            view->UpdateView(hint, UpdateObject::OfDocument(this));
    } else {
        UpdateActiveView(hint);
    }
    if (!noLinks) {
        // ReReadLinkDoc refuses to work while this bit is set, so it is cleared before the
        // dependents are reached.
        m_action &= ~ActionReReading;
        ReReadLinkDoc(hint);
    }
    // Goes back to the bits from before the update plus the hint, without the pending ones: this
    // reading has satisfied them. It also ends the re-reading state when the dependents were left
    // out.
    m_action = (before | static_cast<std::uint32_t>(hint)) & ~ActionPending;
    if (!m_title.empty())
        ReReadTitle(nullptr, nullptr, false);
}

// The dependent documents, guarded against closing while they are walked. With any,
// the record set's current field values are taken first, for the dependents' conditions.
std::vector<QPointer<CLaunchpadDoc>> CLaunchpadDoc::ChildrenForRefresh()
{
    const std::vector<CLaunchpadDoc*> children = GetChildDoc();
    if (!children.empty() && m_pTable)
        if (sFieldsManager* fields = m_pTable->GetFields(); fields && sFieldsManager::ValidPtr(fields))
            fields->Focused();
    return {children.begin(), children.end()};
}

// Marks the dependents and their own dependents for a later refresh instead of updating them now.
// It gives way when OnIdle is already due to do the same.
void CLaunchpadDoc::ReReadLinkDoc(std::int32_t hint)
{
    if ((m_action & (ActionClosed | ActionReReading)) || (m_docState & NoDependentReRead)
        || (m_idleCount & IdleReadDependents) || sRuntimeHost::GetExitInstanse())
        return;
    // Three bits of the hint are passed down, so 0x1C4 reaches a child as 0x1C0.
    const auto bits = static_cast<std::uint32_t>(hint) & 0x1C0u;
    for (const QPointer<CLaunchpadDoc>& child : ChildrenForRefresh()) {
        if (!child || !child->IsOpen() || child->m_windowDoc == this || child->m_linkedToActive)
            continue;
        // The child also inherits this document's idle bits. The postponed-reading bit was ruled
        // out above, so inheriting them does not stop the child from passing the marks further
        // down.
        child->m_idleCount |= m_idleCount | IdleMarked;
        child->m_action |= bits;
        if (!child->m_title.empty() && !child->IsEmbedded())
            child->ReReadTitle(nullptr, nullptr, false);
        // Tested again because reading the title may have closed the child.
        if (child)
            child->ReReadLinkDoc(static_cast<std::int32_t>(bits));
    }
}

// Unlike ReReadLinkDoc, this updates the views of the direct dependents at once and does not
// descend further. The excepted child is left alone.
void CLaunchpadDoc::UpdateLinkDoc(std::int32_t hint, CLaunchpadDoc* except, bool rereadTitle,
                                  bool activeOnly)
{
    if (m_action & ActionClosed)
        return;
    for (const QPointer<CLaunchpadDoc>& child : ChildrenForRefresh()) {
        if (!child || !child->IsOpen() || child == except)
            continue;
        if (activeOnly)
            child->UpdateActiveView(hint);
        else
            child->UpdateAllViews(nullptr, hint, UpdateObject::OfView(child->GetActiveView()));
        if (child && rereadTitle && !child->m_title.empty())
            child->ReReadTitle(nullptr, nullptr, false);
    }
}
