// The runtime document: its record set, its place in the document tree, its views and
// frames, and the commands on its dependent windows.
#include "shell/CLaunchpadDoc.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CMainDocOptions.h"
#include "shell/CRuntimeFrame.h"
#include "shell/sFormView.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>

#include <text/CaseRules.h>

#include <QMdiArea>

#include <cstring>

#include <algorithm>

// Keeps a runtime document's record set, its place among other documents, and its links to views
// and frames. A table is either owned through m_ownedTable or merely pointed to by m_pTable, and
// releasing an owned one clears the pointers to it first. Parents list their children as guarded
// pointers, and SetParent and SetOwnerDoc keep both ends in step. Messages go to one chosen view
// or to every runtime view, and the window commands walk the same child list.
void RemovePointer(std::vector<QPointer<CLaunchpadDoc>>& documents, const CLaunchpadDoc* document)
{
    const auto found = std::find_if(documents.begin(), documents.end(),
                                    [document](const QPointer<CLaunchpadDoc>& entry) {
                                        return entry.data() == document;
                                    });
    if (found != documents.end())
        documents.erase(found);
}

CLaunchpadDoc::CLaunchpadDoc() = default;

CLaunchpadDoc::~CLaunchpadDoc()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (app && !app->IsTerminalMode())
        app->RemoveDocumentTab(this);
    // A document deleted without closing (its creation failed) still lets its record set go.
    if (m_ownedTable)
        DeleteOwnedTable();
    // The item is let go before the application looks for items no document holds.
    m_resource = nullptr;
    if (app)
        app->DocumentEnds(this);
}

sSqlManager* CLaunchpadDoc::RecordSetConnection()
{
    return sXSet::GetSqlManager();
}

// A name set on the document wins over its item's name; with neither the result is empty.
std::string CLaunchpadDoc::GetNameDocument() const
{
    if (!m_documentName.empty())
        return m_documentName;
    return m_resource ? m_resource->m_strName : std::string();
}

void CLaunchpadDoc::SetResource(const CBRItem* item)
{
    m_resource = item;
}

// Null means either that there is no item or that the item is of another class.
const CBRWindowItem* CLaunchpadDoc::GetWindowItem() const
{
    return dynamic_cast<const CBRWindowItem*>(m_resource);
}

bool CLaunchpadDoc::IsItDialogDoc() const
{
    return m_fieldVarName && std::string_view(m_fieldVarName) == "DLGFIELD";
}

void CLaunchpadDoc::SetModal()
{
    // The options are kept even when no frame is found; the frame's own mark is set only if one
    // exists at this moment.
    m_showOptions |= ModalWindow | ModalFrame;
    if (CRuntimeFrame* frame = GetRuntimeFrame())
        frame->SetFrameState(CRuntimeFrame::ModalMark);
}

void CLaunchpadDoc::ClrModal()
{
    m_showOptions &= ~(ModalWindow | ModalFrame);
    if (CRuntimeFrame* frame = GetRuntimeFrame())
        frame->ClrFrameState(CRuntimeFrame::ModalMark);
}

// The record set.

void CLaunchpadDoc::SetsTable(sTable* table)
{
    // Binding a different table frees the owned one first, while passing the owned table itself
    // keeps it. A table bound here is not owned, so its holder must keep it alive while the
    // document uses it.
    if (m_ownedTable && m_ownedTable.get() != table)
        DeleteOwnedTable();
    m_pTable = table;
}

void CLaunchpadDoc::SetOwnedTable(std::unique_ptr<sTable> table)
{
    if (m_ownedTable && m_ownedTable != table)
        DeleteOwnedTable();
    // The plain pointer is taken before the move, because afterwards the argument is null. A null
    // table leaves the document without a record set and without the OwnsTable mark.
    m_pTable = table.get();
    m_ownedTable = std::move(table);
    if (m_pTable)
        m_docState |= OwnsTable;
}

// The caller becomes the owner, but m_pTable still points to the table. The table must therefore
// outlive its use here, or another one must be bound.
std::unique_ptr<sTable> CLaunchpadDoc::TakeOwnedTable()
{
    m_docState &= ~OwnsTable;
    return std::move(m_ownedTable);
}

void CLaunchpadDoc::DeleteOwnedTable()
{
    // The table moves to a local first, so a nested call during the cleanup finds nothing to
    // delete a second time.
    std::unique_ptr<sTable> table = std::move(m_ownedTable);
    if (!table)
        return;
    if (sFieldsManager* fields = table->GetFields(); fields && sFieldsManager::ValidPtr(fields)) {
        // The back link is cut only if it leads here; the fields may by now belong to another
        // document.
        if (fields->GetDocument() == this)
            fields->SetDocument(nullptr);
    }
    // Both plain pointers are cleared before the table is destroyed, so code run by its destructor
    // cannot reach it through them.
    if (m_pTable == table.get())
        m_pTable = nullptr;
    if (m_tempTable == table.get())
        m_tempTable = nullptr;
    m_docState &= ~OwnsTable;
    table.reset();
}

// The stored pointer is checked at each call, because the manager is not owned here and may have
// gone; callers must expect null.
sFieldsManager* CLaunchpadDoc::GetLinkManager() const
{
    return m_linkManager && sFieldsManager::ValidPtr(m_linkManager) ? m_linkManager : nullptr;
}

sFieldsManager* CLaunchpadDoc::GetManager() const
{
    return m_manager && sFieldsManager::ValidPtr(m_manager) ? m_manager : nullptr;
}

// An empty condition stays empty and gets no mark, so SplitCondition later gives two empty parts
// for it.
std::string CLaunchpadDoc::MarkedValues(const std::string& condition)
{
    return condition.empty() ? condition : KeptValuesMark + condition;
}

// Undoes MarkedValues: the mark followed by "A=1" gives an empty filter and values "A=1", while
// plain "A=1" gives filter "A=1" and empty values. One of the two outputs is therefore empty in
// each case.
void CLaunchpadDoc::SplitCondition(const std::string& condition, std::string& filter,
                                   std::string& values)
{
    const std::string_view mark = KeptValuesMark;
    if (condition.compare(0, mark.size(), mark) == 0) {
        filter.clear();
        values = condition.substr(mark.size());
    } else {
        filter = condition;
        values.clear();
    }
}

// With filter "A=1" and extra condition "B=2" the table gets "(A=1) AND (B=2)"; the brackets keep
// an OR inside either part from changing the meaning. A marked filter goes to m_valuesFilter, and
// the extra condition then stands alone as the filter.
void CLaunchpadDoc::SetTableCondition(const std::string& filter, const std::string& order)
{
    if (!m_pTable)
        return;
    std::string condition;
    std::string values;
    SplitCondition(filter, condition, values);
    // The item's condition narrows whatever the caller, the user or the window asked for.
    if (!m_extraCondition.empty())
        condition = condition.empty() ? m_extraCondition
                                      : "(" + condition + ") AND (" + m_extraCondition + ")";
    m_pTable->m_strFilter = condition;
    m_pTable->m_valuesFilter = values;
    m_pTable->m_strSort = order;
}

void CLaunchpadDoc::BindConnection(sSqlManager* connection)
{
    if (!connection)
        return;
    connection->SetCookieAlias(this);
    // Both branches are needed: the connection keeps its local setting between documents, so one
    // without local variables has to switch it off.
    if (m_docState & LocalVariables)
        connection->SetLocalOn();
    else
        connection->ClrLocalOn();
}

void CLaunchpadDoc::SetSql(const std::string& sql, const std::string& condition)
{
    // The statement is stored before a connection is sought, so it is kept even when none is
    // found; the condition is then not applied.
    m_tableSql = sql;
    if (!m_pTable) {
        sSqlManager* connection = RecordSetConnection();
        if (!connection)
            return;
        SetOwnedTable(std::make_unique<sTable>(connection, GetLinkManager()));
    }
    m_pTable->m_strFilter = condition;
}

// The document tree.

std::vector<CLaunchpadDoc*> CLaunchpadDoc::GetChildDoc() const
{
    // The result is a copy without destroyed children, so a caller may change the child list while
    // looping. The pointers in it are plain and no longer guarded.
    std::vector<CLaunchpadDoc*> children;
    for (const QPointer<CLaunchpadDoc>& child : m_childDocs)
        if (child)
            children.push_back(child);
    return children;
}

// Returns the document's position among its siblings, or -1 when the parent is cleared. With
// siblings A, a destroyed entry and B, adding C first drops the dead entry and then returns 2.
// Positions move down when an earlier sibling leaves, so they should not be stored as lasting
// identifiers.
int CLaunchpadDoc::SetParent(CLaunchpadDoc* parent)
{
    if (m_parentDoc && m_parentDoc != parent)
        RemovePointer(m_parentDoc->m_childDocs, this);
    m_parentDoc = parent;
    if (!parent)
        return -1;
    auto& siblings = parent->m_childDocs;
    std::erase_if(siblings, [](const QPointer<CLaunchpadDoc>& entry) { return !entry; });
    // A document already listed keeps its place, which keeps duplicates out of the list.
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == this)
            return static_cast<int>(i);
    siblings.emplace_back(this);
    return static_cast<int>(siblings.size()) - 1;
}

// An owner is a looser link than a parent: the document leaves its parent's list and is not
// entered in the owner's, so the owner's GetChildDoc does not return it.
void CLaunchpadDoc::SetOwnerDoc(CLaunchpadDoc* owner)
{
    if (m_parentDoc)
        RemovePointer(m_parentDoc->m_childDocs, this);
    m_parentDoc = nullptr;
    m_ownerDoc = owner;
}

// Direct children count, grandchildren do not, and an embedded child is not treated as a linked
// window.
bool CLaunchpadDoc::IsLinked(const CLaunchpadDoc* document) const
{
    return document && !document->IsEmbedded() && document->m_parentDoc == this;
}

sFieldsManager* CLaunchpadDoc::GetParentsFieldsManager(CLaunchpadDoc* document) const
{
    // Without an argument the owner is asked, not the parent. If that document has no table or no
    // valid fields, the link manager is the fallback, which may be null.
    if (!document)
        document = m_ownerDoc;
    if (document && document->m_pTable)
        if (sFieldsManager* fields = document->m_pTable->GetFields();
            fields && sFieldsManager::ValidPtr(fields))
            return fields;
    return GetLinkManager();
}

bool CLaunchpadDoc::IsChildModified()
{
    if (IsModified())
        return true;
    // The search goes down through all open descendants and stops at the first modified one. It
    // relies on the parent links forming no cycle.
    for (CLaunchpadDoc* child : GetChildDoc())
        if (child->IsOpen() && child->IsChildModified())
            return true;
    return false;
}

// Zero stands for "no desktop identity": a modal frame, a document without an item, or one that
// has a parent.
std::int32_t CLaunchpadDoc::GetDeskTopID() const
{
    const CRuntimeFrame* frame = GetRuntimeFrame();
    if ((frame && (frame->GetFrameState() & CRuntimeFrame::ModalMark)) || !m_resource
        || m_parentDoc)
        return 0;
    return m_desktopId;
}

// Views, frames and connections.

sFormView* CLaunchpadDoc::GetActiveView() const
{
    return m_activeView;
}

void CLaunchpadDoc::SetActiveView(sFormView* view)
{
    m_activeView = view;
}

sFormView* CLaunchpadDoc::GetFirstView()
{
    for (QWidget* view : Views())
        if (auto* form = dynamic_cast<sFormView*>(view))
            return form;
    // Finding no form view also clears the active view, so this lookup can change the document.
    m_activeView = nullptr;
    return nullptr;
}

sFormView* CLaunchpadDoc::FindViewByRunTimeClass(
    const std::function<bool(const QWidget&)>& isOfClass) const
{
    for (QWidget* view : Views())
        if (auto* form = dynamic_cast<sFormView*>(view); form && isOfClass(*form))
            return form;
    return nullptr;
}

sFormView* CLaunchpadDoc::FindViewOfKind(int kind) const
{
    for (QWidget* view : Views())
        if (auto* form = dynamic_cast<sFormView*>(view);
            form && static_cast<int>(form->GetViewKind()) == kind)
            return form;
    return nullptr;
}

CMDIChildWnd* CLaunchpadDoc::GetChildFrame() const
{
    return m_childFrame;
}

void CLaunchpadDoc::SetChildFrame(CMDIChildWnd* frame)
{
    m_childFrame = frame;
}

// The frame holding the active view comes first; the stored frame serves when there is no active
// view or it has no parent frame. Null is a normal answer.
CMDIChildWnd* CLaunchpadDoc::GetFrame() const
{
    if (m_activeView)
        if (CMDIChildWnd* frame = m_activeView->GetParentFrame())
            return frame;
    return m_childFrame;
}

CRuntimeFrame* CLaunchpadDoc::GetRuntimeFrame() const
{
    return CRuntimeFrame::Of(GetFrame());
}

std::intptr_t CLaunchpadDoc::SendToActiveView(std::int32_t code, const ViewArg& argument)
{
    sFormView* view = m_activeView;
    return view ? view->OnUserMsg(code, argument) : 0;
}

std::intptr_t CLaunchpadDoc::SendForEachView(std::int32_t code, const ViewArg& argument)
{
    // A negative code is a broadcast: -5 sends 5 to each runtime view and returns the last answer.
    // Other codes go to a single view: the tree view of a tree document, else the active view,
    // else the first form view.
    if (code < 0) {
        // The list is copied into guarded pointers because a handler may close a view, which would
        // upset a loop over the live list.
        std::vector<QPointer<QWidget>> views(Views().begin(), Views().end());
        std::intptr_t answer = 0;
        for (const QPointer<QWidget>& view : views)
            if (auto* runtime = dynamic_cast<CRuntimeView*>(view.data()))
                answer = runtime->OnUserMsg(-code, argument);
        return answer;
    }
    sFormView* target = nullptr;
    if (IsTree())
        target = FindViewOfKind(sFormView::ViewKind::Tree);
    if (!target)
        target = m_activeView;
    if (!target)
        target = GetFirstView();
    return target ? target->OnUserMsg(code, argument) : 0;
}

bool CLaunchpadDoc::SaveViewsEdits(bool others)
{
    bool saved = true;
    std::vector<QPointer<QWidget>> views(Views().begin(), Views().end());
    for (const QPointer<QWidget>& view : views)
        if (auto* form = dynamic_cast<sFormView*>(view.data());
            form && (!others || form != m_activeView)) {
            // The flag starts as true, so a view that leaves it alone counts as saved. One refusal
            // does not stop the loop; the remaining views are still asked.
            bool flag = true;
            form->UpdateView(HINT_SAVE_EDITS, UpdateObject::OfFlag(&flag));
            saved = saved && flag;
        }
    return saved;
}

CMDIChildWnd* CLaunchpadDoc::ShowFrame(bool show, bool update)
{
    if (sRuntimeHost::GetExitInstanse() || !IsOpen())
        return nullptr;
    CMDIChildWnd* frame = GetFrame();
    if (!frame)
        return nullptr;
    if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
        runtime->ShowFrame(show);
    else
        frame->setVisible(show);
    if (show)
        frame->setEnabled(true);
    if (update) {
        // The action is passed as the hint before the pending bit is cleared, so the views still
        // see that bit.
        UpdateAllViews(nullptr, static_cast<std::int32_t>(m_action));
        m_action &= ~ActionPending;
    }
    if (show) {
        frame->update();
        frame->ActivateFrame();
    }
    return frame;
}

void CLaunchpadDoc::BuildWhereForDialog(sStatement* statement, std::string* text, sTable* table)
{
    if (!m_activeView)
        return;
    // The structure lives on the stack, so the view may use it only during the call. Its members
    // are in the order table, text, statement, which differs from the parameters.
    ViewDialogWhere where{table, text, statement};
    SendToActiveView(VC_DIALOG_WHERE, ViewArg::OfQuery(&where));
}

sSqlManager* CLaunchpadDoc::GetSqlManager(bool checkBusy, sFieldsManager* record) const
{
    sRuntimeHost* host = sRuntimeHost::Current();
    // The document's own table decides first, then the given record's table, then the host's first
    // connection. A table whose connection is null is not passed over for the next choice.
    sSqlManager* connection = nullptr;
    if (m_pTable)
        connection = m_pTable->sqlManager();
    else if (record && sFieldsManager::ValidPtr(record) && record->GetTable())
        connection = record->GetTable()->sqlManager();
    else if (host)
        connection = host->GetFirstConnect();
    if (!checkBusy || !connection)
        return connection;
    // The connection is replaced when its mode has 0x4000000 together with at least one of the two
    // lowest bits: 0x4000001 qualifies, 0x4000000 or 0x3 alone does not. The application's first
    // connection gives way to the thread connection, others to one from the pool.
    if ((connection->GetMode() & 0x3) && (connection->GetMode() & 0x4000000)) {
        CLaunchpadApp* app = CLaunchpadApp::App();
        if (app && connection == app->GetFirstConnect())
            return app->GetThreadConnect();
        return sSqlManager::GetPoolConnect(*connection, false);
    }
    return connection;
}

// Splits "reference, rest" at the comma, sets view to the referenced document's active view and
// returns the rest. For "Orders,5" the reference is "Orders" and the result points at "5" inside
// the caller's text. An unknown name leaves view null yet still returns the rest; null comes back
// for null text or an "@name" without a fields manager.
const char* CLaunchpadDoc::FindActivView(const char* text, sFormView*& view, std::int32_t kind)
{
    view = nullptr;
    if (!text)
        return nullptr;
    const char* comma = sUtil::str_find_chr(text, ',', 1);
    const std::size_t restAt = comma && *comma ? static_cast<std::size_t>(comma - text)
                                               : std::strlen(text);
    std::string reference(text, restAt);
    text::Trim(reference);
    CLaunchpadApp* app = CLaunchpadApp::App();
    CLaunchpadDoc* document = nullptr;
    // A lone "@" means the application's local document, "@name" goes through a fields manager,
    // and anything else is searched for by name and kind.
    if (reference == "@") {
        document = app ? app->GetLocalDocument() : nullptr;
    } else if (!reference.empty() && reference[0] == '@') {
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager(reference.c_str());
        if (!fields)
            return nullptr;
        document = fields->GetDocument();
        // The fields may still point to a document that has ended, so it is checked against the
        // live ones before use and a stale link is cut.
        if (document && app && !app->IsLiveDocument(document)) {
            fields->SetDocument(nullptr);
            document = nullptr;
        }
    } else if (app) {
        document = app->FindDocument(reference.c_str(), kind);
    }
    if (document)
        view = document->GetActiveView();
    const char* rest = text + restAt;
    // Without a comma rest already stands on the terminating zero, and stepping over it would
    // leave the string.
    return sUtil::skipBlank(*rest ? rest + 1 : rest);
}

// Commands on the dependent windows.

void CLaunchpadDoc::OnLinkDocMinMax()
{
    if (IsEmbedded())
        return;
    // One press minimises every dependent window, the next shows them all again: the
    // state flips once per command, whatever the number of dependents.
    const bool restore = (m_docState & DependentsMinimized) != 0;
    bool any = false;
    for (CLaunchpadDoc* child : GetChildDoc()) {
        CMDIChildWnd* frame = child->IsOpen() && !child->IsEmbedded() ? child->GetFrame() : nullptr;
        if (!frame)
            continue;
        if (restore)
            frame->showNormal();
        else
            frame->showMinimized();
        any = true;
    }
    // If no dependent had a frame to change, the state must not flip, or the next press would
    // restore windows that were not minimised.
    if (!any)
        return;
    m_docState ^= DependentsMinimized;
    if (restore)
        if (CMDIChildWnd* own = GetFrame())
            own->raise();
}

bool CLaunchpadDoc::CanLinkDocMinMax(bool* checked) const
{
    // The check state is filled in even when the command is unavailable.
    if (checked)
        *checked = (m_docState & DependentsMinimized) != 0;
    return !IsEmbedded() && !GetChildDoc().empty() && !sRuntimeHost::GetModal();
}

void CLaunchpadDoc::OnOnlyLinkDoc()
{
    CMDIChildWnd* own = GetFrame();
    if (IsEmbedded() || !own)
        return;
    QMdiArea* area = own->mdiArea();
    if (!area)
        return;
    for (QMdiSubWindow* child : area->subWindowList()) {
        if (child == own || !child->isVisible())
            continue;
        auto* frame = dynamic_cast<CMDIChildWnd*>(child);
        auto* document = frame ? dynamic_cast<CLaunchpadDoc*>(frame->GetActiveDocument()) : nullptr;
        // Windows without a runtime document are minimised as well; what stays is this window and
        // its linked documents.
        if (!document || !IsLinked(document))
            child->showMinimized();
    }
    // Activation comes last because minimising other windows can move it elsewhere.
    area->setActiveSubWindow(own);
}

bool CLaunchpadDoc::CanOnlyLinkDoc() const
{
    return !IsEmbedded() && !GetChildDoc().empty() && !sRuntimeHost::GetModal();
}
