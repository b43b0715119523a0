// The debugger's output bar: the trace tree with its stop points and search, the panes of
// variables, queries, procedures and cached objects, and the step dialog's tab.
#include "tools/DebuggerBar.h"

#include "ToolsResources_p.h"
#include "tools/CodeController.h"
#include "tools/DebugWindow.h"
#include "tools/StepDebugger.h"

#include <interpreter/Collection_Alias.h>
#include <interpreter/aAlias.h>
#include <interpreter/aSelect.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <odbc/CRecordset.h>
#include <quorcore/TData.h>
#include <quordata/ObjectScripts.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/ObjectCache.h>
#include <stockroom/CResourceManager.h>
#include <text/Format.h>
#include <ui/CFindReplaceDialog.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <map>

namespace tools {

namespace {

// The resource loaders read from whichever module is current, a setting shared by its users. These
// helpers switch it to the tools' own resources for the one load and then put the previous module
// back, so that lookups made elsewhere keep finding their strings.
std::string ToolsString(std::uint32_t id)
{
    ui::ResourceModule* previous = ui::CurrentResourceModule();
    ui::SetCurrentResourceModule(&Resources());
    std::string text = ui::LoadString(id);
    ui::SetCurrentResourceModule(previous);
    return text;
}

std::vector<ui::Accelerator> ToolsAccelerators(std::uint32_t id)
{
    std::vector<ui::Accelerator> keys;
    ui::ResourceModule* previous = ui::CurrentResourceModule();
    ui::SetCurrentResourceModule(&Resources());
    ui::LoadAccelerators(id, keys);
    ui::SetCurrentResourceModule(previous);
    return keys;
}

// An id whose template yields no items gives an empty menu rather than a null pointer, so callers
// test isEmpty() before showing it.
std::unique_ptr<QMenu> ToolsPopup(std::uint32_t id, ui::CommandRouter& router)
{
    std::vector<ui::MenuItem> items;
    {
        ui::ResourceModule* previous = ui::CurrentResourceModule();
        ui::SetCurrentResourceModule(&Resources());
        ui::LoadMenuTemplate(id, items);
        ui::SetCurrentResourceModule(previous);
    }
    auto popup = std::make_unique<QMenu>();
    // The first popup of the resource is the menu.
    if (!items.empty())
        ui::BuildMenu(*popup, items.front().items.empty() ? items : items.front().items, router);
    // The update handlers run here, before the menu is shown, so that its entries already reflect
    // the present selection and trace.
    router.UpdateCommands();
    return popup;
}

void InstallKeys(ui::CommandRouter& router, std::uint32_t table)
{
    const std::vector<ui::Accelerator> keys = ToolsAccelerators(table);
    router.SetAccelerators(keys);
    // The context limits each key to the widget that owns the router and its children. The list
    // panes all install the same table, so with a window-wide context the same key would be
    // claimed by several of them at once and Qt would treat it as ambiguous.
    for (const ui::Accelerator& key : keys)
        router.Action(key.command).setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

sRuntimeHost* Host()
{
    return sRuntimeHost::Current();
}

// "(пусто)" in Russian runs, "NULL" otherwise.
std::string EmptyMarker()
{
    return sRuntimeHost::s_language <= 2 ? std::string(sStatement::EMPTYRUSSIAN) : "NULL";
}

void Beep()
{
    QApplication::beep();
}

QString Lowered(const QString& text, bool matchCase)
{
    return matchCase ? text : text.toLower();
}

}

// True while the host's main window answers notification 3 with a non-zero value; without a host
// nothing can be waiting. The list panes ask this before they clear, delete, insert, drag or open
// a menu, while refilling a pane is allowed at any time.
bool StepWaiting()
{
    sRuntimeHost* host = Host();
    return host && host->NotifyMainWindow(3, nullptr) != 0;
}

// Splits a raw trace line into nesting depth and text. Leading spaces and one dot are skipped, the
// spaces after that dot are counted as the depth, and one more dot is dropped. For example " .
// .a|b" gives depth 2 and text "a|b". A line that has spaces but no first dot loses them all in
// the first loop and gets depth 0.
TraceLine ParseTraceLine(const std::string& line)
{
    TraceLine parsed;
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at < line.size() && line[at] == '.')
        ++at;
    while (at < line.size() && line[at] == ' ') {
        ++parsed.depth;
        ++at;
    }
    if (at < line.size() && line[at] == '.')
        ++at;
    parsed.text = line.substr(at);
    return parsed;
}

// Returns what follows the third bar, which is the text that identifies a stop point: "a|b|c|d|e"
// gives "d|e". With fewer than three bars, or nothing after the third, the result is empty, and
// callers take that to mean the line cannot carry a stop. Lines that differ only before the third
// bar share one key.
std::string TraceLineKey(const std::string& text)
{
    std::size_t bar = std::string::npos;
    for (int count = 0; count < 3; ++count) {
        bar = text.find('|', bar == std::string::npos ? 0 : bar + 1);
        if (bar == std::string::npos)
            return {};
    }
    return text.substr(bar + 1);
}

// Turns a trace line into text for the debugger. With a single bar the rest is taken as it stands.
// With more, the word after the second bar decides: "1|2|Object|DIALOG Main" becomes "xEDIT{DIALOG
// Main}", while "1|2|SQL|select 1" becomes "select 1;". If there is no third bar the whole line is
// used as the body. A line without bars returns false and leaves script untouched.
bool TraceLineScript(const std::string& text, std::string& script)
{
    const std::size_t first = text.find('|');
    if (text.empty() || first == std::string::npos)
        return false;
    const std::size_t second = text.find('|', first + 1);
    if (second == std::string::npos) {
        script = text.substr(first + 1);
        return true;
    }
    const bool object = text.compare(second + 1, 6, "Object") == 0;
    const std::size_t third = text.find('|', second + 1);
    script = third == std::string::npos ? text : text.substr(third + 1);
    script = object ? "xEDIT{" + script + "}" : script + ";";
    return true;
}

CDebugListCtrl::CDebugListCtrl(QWidget* parent)
    : QTreeWidget(parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    header()->setSectionsClickable(true);
    // The clicked column is ignored, because WriteRows sorts by the first cell only; a click on
    // any header just changes the direction.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int) { ToggleSort(); });
    // The handlers call virtual methods when the command arrives, long after construction, so each
    // one reaches the derived pane's version.
    m_router->OnCommand(ID_PANE_REFRESH, [this] { Fill(); });
    m_router->OnCommand(ID_PANE_CLEAR_ALL, [this] {
        if (!StepWaiting())
            ClearAll();
    });
    m_router->OnCommand(ID_PANE_DELETE, [this] {
        if (!StepWaiting())
            DeleteCurrent();
    });
    m_router->OnUpdate(ID_PANE_DELETE, [this](CCmdUI& ui) { ui.Enable(CurrentRow() >= 0); });
    m_router->OnCommand(ID_PANE_INSERT, [this] {
        if (!StepWaiting())
            InsertIntoDebugger();
    });
    InstallKeys(*m_router, 313);
}

CDebugListCtrl::~CDebugListCtrl() = default;

// Must be called once the pane is fully constructed. GetColumns and Fill are virtual, and calling
// them from the base constructor would run the base versions, leaving the default columns and no
// rows.
void CDebugListCtrl::Create()
{
    const std::vector<Column> columns = GetColumns();
    QStringList titles;
    for (const Column& column : columns)
        titles << ui::ToQString(ToolsString(column.title));
    setColumnCount(static_cast<int>(columns.size()));
    setHeaderLabels(titles);
    for (std::size_t column = 0; column < columns.size(); ++column)
        setColumnWidth(static_cast<int>(column), columns[column].width);
    Fill();
}

std::vector<CDebugListCtrl::Column> CDebugListCtrl::GetColumns() const
{
    return {{13007, 150}, {13008, 250}, {13009, 100}, {13010, 150}};
}

void CDebugListCtrl::Fill() {}
void CDebugListCtrl::ClearAll() {}
void CDebugListCtrl::DeleteCurrent() {}

// With nothing selected CurrentRow gives -1, which the GetItemScript overrides reject, so no
// separate test is needed here.
void CDebugListCtrl::InsertIntoDebugger()
{
    std::string text;
    if (GetItemScript(CurrentRow(), text))
        ShowTextInDebugWindow(text.c_str(), false);
}

bool CDebugListCtrl::GetItemScript(int, std::string&) const
{
    return false;
}

// Writing column 0 appends a new row whatever row number is passed; the other columns only fill a
// row that already exists and are ignored otherwise. A row must therefore be written starting from
// column 0, with row equal to the row count before the call.
void CDebugListCtrl::SetCellText(int row, int column, const std::string& text)
{
    if (column == 0) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, ui::ToQString(text));
        return;
    }
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, ui::ToQString(text));
}

std::string CDebugListCtrl::CellText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? ui::FromQString(item->text(column)) : std::string();
}

// Qt can keep a current item that is no longer selected, for instance after clearSelection, so
// both are required before a row counts as chosen. Otherwise the result is -1.
int CDebugListCtrl::CurrentRow() const
{
    QTreeWidgetItem* item = currentItem();
    return item && item->isSelected() ? indexOfTopLevelItem(item) : -1;
}

// A row outside the list finds no item, which leaves the pane with nothing selected.
void CDebugListCtrl::SelectRow(int row)
{
    clearSelection();
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        setCurrentItem(item);
        item->setSelected(true);
        scrollToItem(item);
    }
}

// Keeps the selection at the same position, so that repeated deletes walk down the list. After
// removing row 1 the row that moved up into 1 is selected; after removing row 4 of five, min(4, 3)
// selects the new last row 3.
void CDebugListCtrl::SelectAfterDelete(int row)
{
    if (RowCount() == 0) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    SelectRow(std::min(row, RowCount() - 1));
}

// Alternates between 1, ascending, and 2, descending. WriteRows keeps the source order for 0, but
// once a header has been clicked the pane does not return to it.
void CDebugListCtrl::ToggleSort()
{
    m_sort = m_sort == 1 ? 2 : 1;
    Fill();
}

std::unique_ptr<QMenu> CDebugListCtrl::MakePopup()
{
    return ToolsPopup(327, *m_router);
}

void CDebugListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (StepWaiting())
        return;
    std::unique_ptr<QMenu> popup = MakePopup();
    // A menu opened from the keyboard has no useful mouse position, so it appears near the pane's
    // top left corner.
    if (!popup->isEmpty())
        popup->exec(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                  : event->globalPos());
}

void CDebugListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // Going through the router, rather than calling InsertIntoDebugger directly, keeps the
    // StepWaiting test that the command handler makes.
    m_router->Route(ID_PANE_INSERT);
}

// Replaces Qt's own item drag, so what is dropped is the row's script text and not the encoded
// cells.
void CDebugListCtrl::startDrag(Qt::DropActions)
{
    std::string text;
    if (!StepWaiting() && GetItemScript(CurrentRow(), text))
        _CopyTextToDragObj(text.c_str(), this);
}

// A pane in a tab page gets this event each time its tab is brought forward, so its rows are read
// afresh from the host or cache.
void CDebugListCtrl::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    Fill();
}

namespace {

// The rows written in the order the sort asks for: by the first cell.

struct PaneFill
{
    // The two lists run in parallel: data[n] is the number kept with rows[n]. Every row needs at
    // least one cell, since sorting reads the first one.
    std::vector<std::vector<std::string>> rows;
    std::vector<int> data;
};

// Sorts a list of indexes instead of the rows themselves, so that each row stays paired with its
// number in data. For first cells "b", "a" and sort 1 the order becomes 1, 0, and row 1 is written
// first. The comparison is by bytes, so "Z" comes before "a". Clearing the pane also drops its
// selection, which callers must restore if they need it.
void WriteRows(CDebugListCtrl& pane, PaneFill fill, int sort)
{
    std::vector<std::size_t> order(fill.rows.size());
    for (std::size_t at = 0; at < order.size(); ++at)
        order[at] = at;
    if (sort != 0)
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return sort == 1 ? fill.rows[a].front() < fill.rows[b].front()
                             : fill.rows[b].front() < fill.rows[a].front();
        });
    pane.clear();
    for (std::size_t at : order) {
        const int row = pane.RowCount();
        for (std::size_t column = 0; column < fill.rows[at].size(); ++column)
            pane.SetCellText(row, static_cast<int>(column), fill.rows[at][column]);
        pane.topLevelItem(row)->setData(0, Qt::UserRole,
                                        at < fill.data.size() ? fill.data[at] : 0);
    }
}

}

std::vector<CDebugListCtrl::Column> CDebugVarListCtrl::GetColumns() const
{
    return {{13007, 150}, {13008, 250}, {13009, 100}, {13010, 150}};
}

void CDebugVarListCtrl::Fill()
{
    sRuntimeHost* host = Host();
    auto* app = CLaunchpadApp::App();
    PaneFill fill;
    if (host) {
        Collection_Alias& variables = host->FixedVariables();
        for (std::size_t at = 0; at < variables.GetSize(); ++at) {
            const aAlias* variable = variables.GetAt(at);
            if (!variable)
                continue;
            std::string owner = "(local)";
            auto* document = static_cast<CLaunchpadDoc*>(variable->GetCookie());
            // The cookie is only an untyped pointer, and the document behind it may have been
            // closed since the variable was made. It is looked up among the live documents before
            // anything is read through it; if it is not there the owner stays "(local)".
            if (document && app && app->IsLiveDocument(document)) {
                const CBRItem* item = document->GetResource();
                owner = item && !item->m_strName.empty() ? item->m_strName : document->GetTitle();
            }
            const char* value = variable->GetText();
            fill.rows.push_back({variable->GetName(), value ? value : "",
                                 variable->GetNameType(), owner});
            fill.data.push_back(static_cast<int>(at));
        }
    }
    WriteRows(*this, std::move(fill), SortOrder());
}

void CDebugVarListCtrl::ClearAll()
{
    if (sRuntimeHost* host = Host()) {
        // Painting is held off until the rows are refilled, so the pane does not flash empty in
        // between.
        setUpdatesEnabled(false);
        sRuntimeHost::freeFix(sRuntimeHost::SystemVariableCount, host->FixedVariables());
        Fill();
        setUpdatesEnabled(true);
    }
}

void CDebugVarListCtrl::DeleteCurrent()
{
    const int row = CurrentRow();
    sRuntimeHost* host = Host();
    if (row < 0 || !host)
        return;
    // The variable is freed by the name in the first cell. A negative result leaves the row in
    // place, so the pane still shows what the host holds.
    if (host->doFree(CellText(row, 0).c_str(), host->FixedVariables()) < 0)
        return;
    // takeTopLevelItem hands the item over to the caller, so it must be deleted here. Removing
    // just this row avoids a refill and keeps the others where they are.
    delete takeTopLevelItem(row);
    SelectAfterDelete(row);
}

// Rebuilds a statement that would recreate the variable, with the type cell choosing its form. For
// name n and value 5, "n/a" gives "Alias{n = (5)};", "Array" gives "ARRAY n[5];", "Reference"
// gives "Alias{n = {5}};", and any other type such as Long gives "Alias{n = (5)} As Long;".
bool CDebugVarListCtrl::GetItemScript(int row, std::string& text) const
{
    if (row < 0 || row >= RowCount())
        return false;
    const std::string name = CellText(row, 0), value = CellText(row, 1), type = CellText(row, 2);
    if (type == "n/a")
        text = text::Format("Alias{%s = (%s)};", name.c_str(), value.c_str());
    else if (type == "Array")
        text = text::Format("ARRAY %s[%s];", name.c_str(), value.c_str());
    else if (type == "Reference")
        text = text::Format("Alias{%s = {%s}};", name.c_str(), value.c_str());
    else
        text = text::Format("Alias{%s = (%s)} As %s;", name.c_str(), value.c_str(), type.c_str());
    return true;
}

std::vector<CDebugListCtrl::Column> CSelectListCtrl::GetColumns() const
{
    return {{13006, 150}, {13013, 500}, {13014, 100}};
}

void CSelectListCtrl::Fill()
{
    PaneFill fill;
    if (sRuntimeHost* host = Host()) {
        tabCollection& queries = host->Queries();
        for (std::size_t at = 0; at < queries.GetSize(); ++at) {
            const aSelect* query = queries.GetAt(at);
            if (!query)
                continue;
            // A query with no manager or no table still gets a row, with the marker in both cells.
            std::string sql = EmptyMarker(), kind = EmptyMarker();
            const sFieldsManager* manager = query->Manager();
            if (sTable* table = manager ? manager->GetTable() : nullptr) {
                sql = table->GetDefaultSQL();
                const std::uint32_t options = table->GetOpenOptions();
                // Builds a short code from the open options: R or W for access, M for multi-row
                // fetch, P when executeDirect is absent, then a letter for the cursor type. A
                // read-only table without executeDirect and with open type 1 shows "RPS". A type
                // outside 0 to 3 adds no letter.
                kind = (options & CRecordset::readOnly) ? "R" : "W";
                if (options & CRecordset::useMultiRowFetch)
                    kind += 'M';
                if (!(options & CRecordset::executeDirect))
                    kind += 'P';
                static constexpr char Cursors[] = {'K', 'S', 'F', 'D'};
                const int type = table->GetOpenType();
                if (type >= 0 && type < 4)
                    kind += Cursors[type];
            }
            fill.rows.push_back({query->name(), sql, kind});
            fill.data.push_back(static_cast<int>(at));
        }
    }
    WriteRows(*this, std::move(fill), SortOrder());
}

void CSelectListCtrl::ClearAll()
{
    if (sRuntimeHost* host = Host()) {
        setUpdatesEnabled(false);
        tabCollection& queries = host->Queries();
        // Frees from the end, so no remaining entry has to move, and stops at one: the query at
        // index 0 is kept.
        while (queries.GetSize() > 1)
            queries.atFree(queries.GetSize() - 1);
        Fill();
        setUpdatesEnabled(true);
    }
}

void CSelectListCtrl::DeleteCurrent()
{
    const int row = CurrentRow();
    sRuntimeHost* host = Host();
    if (row < 0 || !host)
        return;
    if (host->doFree(CellText(row, 0).c_str(), host->Queries()) < 0)
        return;
    delete takeTopLevelItem(row);
    SelectAfterDelete(row);
}

bool CSelectListCtrl::GetItemScript(int row, std::string& text) const
{
    if (row < 0 || row >= RowCount())
        return false;
    text = text::Format("sTable %s;", CellText(row, 1).c_str());
    return true;
}

std::vector<CDebugListCtrl::Column> CProcedureListCtrl::GetColumns() const
{
    return {{13006, 150}, {13011, 500}};
}

void CProcedureListCtrl::Fill()
{
    PaneFill fill;
    if (sRuntimeHost* host = Host()) {
        Collection_Alias& procedures = host->RuntimeProcedures();
        for (std::size_t at = 0; at < procedures.GetSize(); ++at)
            if (const aAlias* procedure = procedures.GetAt(at)) {
                const char* text = procedure->GetText();
                fill.rows.push_back({procedure->GetName(), text ? text : ""});
                fill.data.push_back(static_cast<int>(at));
            }
    }
    WriteRows(*this, std::move(fill), SortOrder());
}

void CProcedureListCtrl::ClearAll()
{
    if (sRuntimeHost* host = Host()) {
        setUpdatesEnabled(false);
        host->RuntimeProcedures().shutDown();
        Fill();
        setUpdatesEnabled(true);
    }
}

void CProcedureListCtrl::DeleteCurrent()
{
    const int row = CurrentRow();
    sRuntimeHost* host = Host();
    if (row < 0 || !host)
        return;
    if (host->doFree(CellText(row, 0).c_str(), host->RuntimeProcedures()) < 0)
        return;
    delete takeTopLevelItem(row);
    SelectAfterDelete(row);
}

bool CProcedureListCtrl::GetItemScript(int row, std::string& text) const
{
    if (row < 0 || row >= RowCount())
        return false;
    // The body starts on its own line inside the braces: name p with text x gives "Proc p = {", a
    // line break and "x};".
    text = text::Format("Proc %s = {\n%s};", CellText(row, 0).c_str(), CellText(row, 1).c_str());
    return true;
}

namespace {

constexpr std::int32_t KindExecute = 4;

std::string ObjectKindName(std::int32_t type)
{
    switch (type) {
    case 1: return "DIALOG";
    case 2: return "BROWSER";
    case 3: return "MDI";
    case 4: return "EXECUTE";
    case 5: return "ARM";
    case 12: return "ZPROC";
    default: return sStatement::EMPTYRUSSIAN;
    }
}

}

std::vector<CDebugListCtrl::Column> CObjectListCtrl::GetColumns() const
{
    return {{13006, 150}, {13012, 150}};
}

// EXECUTE procedures are listed ahead of the other objects, each group in the order the cache is
// walked. This grouping is seen only while the pane is unsorted; after a header click it matters
// only between equal names.
void CObjectListCtrl::Fill()
{
    PaneFill fill;
    if (CLaunchpadApp* app = CLaunchpadApp::App()) {
        std::vector<const CBRItem*> procedures, others;
        app->Cache().ForEach([&](CBRItem* item) {
            (item->GetType() == KindExecute ? procedures : others).push_back(item);
        });
        for (const auto* group : {&procedures, &others})
            for (const CBRItem* item : *group) {
                fill.rows.push_back({item->m_strName, ObjectKindName(item->GetType())});
                // The numeric type is stored with the row because the cache is searched by type
                // and name together, and the kind cell cannot be turned back into a type: every
                // unlisted type shows the same marker.
                fill.data.push_back(item->GetType());
            }
    }
    WriteRows(*this, std::move(fill), SortOrder());
}

// Removes one row's object from the cache, from the resource manager and, for some types, from the
// runtime procedures. The row itself stays, so callers refill the pane afterwards. The result is
// false only for an empty name or a missing application; an object that is not found or is still
// in use returns true as well.
bool CObjectListCtrl::DropCachedObject(int row)
{
    const std::string name = CellText(row, 0);
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (name.empty() || !app)
        return false;
    const int type = topLevelItem(row)->data(0, Qt::UserRole).toInt();
    CBRItem* item = app->Cache().FindByName(type, name);
    // An object an open window still uses stays cached, EXECUTE procedures as well.
    if (!item || !app->CanDeleteResource(item))
        return true;
    // The item must not be used after this call. The steps below work from type and name, which
    // were copied out of the row beforehand.
    app->Cache().Remove(item, [app](const CBRItem* held) { return !app->CanDeleteResource(held); });
    app->ResourceManager().ClearCach(type, name.c_str());
    if (type == 1 || type == 5 || type == 2) {
        // Dialogs and ARM objects share the prefix "D:" and browsers use "B:", so a browser named
        // Orders is looked up as "B:Orders".
        const std::string procedure = (type == 2 ? "B:" : "D:") + name;
        sSqlManager* main = app->GetFirstConnect();
        void* cookie = main && main->is_local_On() ? main->GetCookie() : nullptr;
        Collection_Alias& procedures = app->RuntimeProcedures();
        // GetProc returns a pointer but atFree wants an index, so the collection is searched for
        // the same pointer. The loop has to stop right after the free, as the pointer is then
        // stale and the indexes may have shifted.
        if (aAlias* variable = app->GetProc(procedure.c_str(), cookie))
            for (std::size_t at = 0; at < procedures.GetSize(); ++at)
                if (procedures.GetAt(at) == variable) {
                    procedures.atFree(at);
                    break;
                }
    }
    return true;
}

// The first Fill brings the rows in line with the cache, since each drop goes by the name and type
// in a row. Drops leave the rows alone, so the row numbers hold throughout the loop. The second
// Fill then shows what is left, which is the objects still in use.
void CObjectListCtrl::ClearAll()
{
    setUpdatesEnabled(false);
    Fill();
    for (int row = RowCount() - 1; row >= 0; --row)
        DropCachedObject(row);
    Fill();
    setUpdatesEnabled(true);
}

void CObjectListCtrl::DeleteCurrent()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    DropCachedObject(row);
    // The pane is refilled rather than losing one row, because DropCachedObject may have kept the
    // object; in that case it simply reappears.
    Fill();
    if (RowCount() > 0)
        SelectRow(std::min(row, RowCount() - 1));
}

// Unlike the other panes this one puts no text into the debugger: it hands the object to the
// registered designer request, and does nothing if none is registered. The item is looked up again
// because the cache may have changed since the pane was filled.
void CObjectListCtrl::InsertIntoDebugger()
{
    const int row = CurrentRow();
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (row < 0 || !app)
        return;
    const int type = topLevelItem(row)->data(0, Qt::UserRole).toInt();
    const CBRItem* item = app->Cache().FindByName(type, CellText(row, 0));
    if (!item)
        return;
    TEditObject object;
    CLaunchpadApp::GetDesignerObjectChild(item, object);
    object.m_nObjectType = item->GetType();
    object.m_strObjectName = item->m_strName;
    if (const CRookCodeController::DesignerRequest& request = CRookCodeController::DesignerRequestOf())
        request(object);
}

bool CObjectListCtrl::GetItemScript(int row, std::string& text) const
{
    if (row < 0 || row >= RowCount() || CellText(row, 0).empty())
        return false;
    // Gives for example "xEDIT{DIALOG Main}", the same form TraceLineScript builds for object
    // lines.
    text = "xEDIT{" + CellText(row, 1) + " " + CellText(row, 0) + "}";
    return true;
}

// One state shared by every tree and by the find dialog. It outlives both, so Find Next can repeat
// the last search after the dialog has been closed.
CDebugWndTree::SearchState& CDebugWndTree::Search()
{
    static SearchState state;
    return state;
}

namespace {

// The QPointer turns null by itself when the dialog is destroyed, and that is how OpenFind knows
// it has to make a new one.
QPointer<CFindReplaceDialog>& TheFindDialog()
{
    static QPointer<CFindReplaceDialog> dialog;
    return dialog;
}

QIcon BreakpointIcon()
{
    QPixmap picture(16, 16);
    // A new pixmap has undefined contents, so it is made transparent before the circle is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 0, 0));
    painter.setPen(QColor(120, 0, 0));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(picture);
}

CLaunchpadApp* App()
{
    return CLaunchpadApp::App();
}

}

CDebugWndTree::CDebugWndTree(QWidget* parent)
    : QTreeWidget(parent), m_router(std::make_unique<ui::CommandRouter>(*this)),
      m_breakpointIcon(BreakpointIcon())
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setIconSize(QSize(16, 16));
    // The test looks at the host's trace and not at the tree, so Refresh is available while the
    // tree is still empty but there are lines to load.
    const auto whenTrace = [this](CCmdUI& ui) { ui.Enable(!TraceEmpty()); };
    m_router->OnCommand(ID_PANE_REFRESH, [this] { Rebuild(); });
    m_router->OnCommand(ID_PANE_CLEAR_ALL, [this] { ClearAll(); });
    m_router->OnCommand(ID_PANE_INSERT, [this] { InsertIntoDebugger(); });
    m_router->OnCommand(ID_TRACE_BREAKPOINT, [this] {
        // The same command does two things: with Ctrl held it clears all stop points, otherwise it
        // toggles the one on the current line.
        OnToggleBreakpoint(QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    m_router->OnCommand(ID_TRACE_FIND_BREAKPOINT, [this] {
        QTreeWidgetItem* selected = currentItem();
        if (QTreeWidgetItem* found = FindBreakpoint(selected, true))
            setCurrentItem(found);
    });
    m_router->OnCommand(ID_TRACE_FIND, [this] { OpenFind(Search().text); });
    m_router->OnCommand(ID_TRACE_FIND_OBJECT, [this] {
        Search() = {"Object", true, true};
        FindNext(true);
    });
    m_router->OnCommand(ID_TRACE_FIND_8009, [this] {
        // Only the text is replaced; the case setting of the previous search stays in force.
        Search().text = "8009";
        FindNext(true);
    });
    m_router->OnCommand(ID_TRACE_FIND_NEXT, [this] { FindNext(true); });
    for (std::uint32_t command : {ID_PANE_REFRESH, ID_PANE_CLEAR_ALL, ID_PANE_INSERT,
                                  ID_TRACE_BREAKPOINT, ID_TRACE_FIND_BREAKPOINT, ID_TRACE_FIND,
                                  ID_TRACE_FIND_OBJECT, ID_TRACE_FIND_8009, ID_TRACE_FIND_NEXT})
        m_router->OnUpdate(command, whenTrace);
    // Tracing on and off and saving the trace are the application's commands.
    if (CLaunchpadApp* app = App())
        m_router->SetNext(&app->Commands());
    InstallKeys(*m_router, 314);
}

CDebugWndTree::~CDebugWndTree() = default;

bool CDebugWndTree::TraceEmpty() const
{
    sRuntimeHost* host = Host();
    return !host || host->TraceLines().empty();
}

bool CDebugWndTree::IsBreakpointItem(const QTreeWidgetItem* item) const
{
    CLaunchpadApp* app = App();
    if (!item || !app)
        return false;
    const std::string key = TraceLineKey(ui::FromQString(item->text(0)));
    return !key.empty() && app->StopTexts().count(key) != 0;
}

void CDebugWndTree::MarkItem(QTreeWidgetItem* item)
{
    // Setting an empty icon matters as much as setting the real one: it removes the mark from a
    // line whose stop point has gone.
    item->setIcon(0, IsBreakpointItem(item) ? m_breakpointIcon : QIcon());
}

void CDebugWndTree::AddTraceLines(const std::vector<std::string>& lines)
{
    // The last item of each level; a line goes under the last item one level above its
    // own depth, however many levels the trace dropped at once.
    std::vector<QTreeWidgetItem*> levels;
    // The pointer stays null when there are no stop points, which spares working out a key for
    // every line of a long trace.
    CLaunchpadApp* app = App();
    const std::map<std::string, std::string>* stops =
        app && !app->StopTexts().empty() ? &app->StopTexts() : nullptr;
    for (const std::string& line : lines) {
        TraceLine parsed = ParseTraceLine(line);
        // The depth is capped at the number of open levels, so a jump in depth cannot leave an
        // item without a parent. For depths 0, 1, 3, 1 the third line goes under the second, and
        // the fourth cuts levels back to one and goes under the first.
        const std::size_t level = std::min<std::size_t>(parsed.depth, levels.size());
        levels.resize(level);
        QTreeWidgetItem* item = level == 0 ? new QTreeWidgetItem(this)
                                           : new QTreeWidgetItem(levels.back());
        item->setText(0, ui::ToQString(parsed.text));
        const bool stop = stops && stops->count(TraceLineKey(parsed.text)) != 0;
        if (stop)
            item->setIcon(0, m_breakpointIcon);
        levels.push_back(item);
    }
}

// Discards the tree and loads it again from a copy of the host's trace, then moves silently to the
// first match of the current search. If nothing has been searched for yet, "8009" becomes the
// shared search text, so a later Find Next continues with it.
void CDebugWndTree::Rebuild()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    clear();
    if (sRuntimeHost* host = Host())
        AddTraceLines(host->TraceCopy());
    if (topLevelItemCount() > 0) {
        if (Search().text.empty())
            Search().text = "8009";
        FindNext(false);
    }
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Searches forward from the line after the selected one, or from the top when none is selected,
// going through children as well as top-level lines. It does not wrap: past the last match it
// returns false and leaves the selection alone. The beep flag covers only a failed search; an
// empty text or an empty tree beeps regardless.
bool CDebugWndTree::FindNext(bool beep)
{
    const SearchState& search = Search();
    if (search.text.empty() || topLevelItemCount() == 0) {
        Beep();
        return false;
    }
    const QString wanted = Lowered(ui::ToQString(search.text), search.matchCase);
    QTreeWidgetItemIterator walk(this);
    if (QTreeWidgetItem* selected = currentItem(); selected && selected->isSelected()) {
        walk = QTreeWidgetItemIterator(selected);
        ++walk;
    }
    for (; *walk; ++walk)
        if (Lowered((*walk)->text(0), search.matchCase).contains(wanted)) {
            setCurrentItem(*walk);
            // Scrolling to the item also expands its collapsed parents, so a match deep in the
            // tree becomes visible.
            scrollToItem(*walk);
            return true;
        }
    if (beep)
        Beep();
    return false;
}

// Returns the next line after start that has a stop point, or the first one in the tree when start
// is null. It does not select it; that is left to the caller. Each keyed line passed on the way is
// marked again, which corrects icons that no longer match the application's list.
QTreeWidgetItem* CDebugWndTree::FindBreakpoint(QTreeWidgetItem* start, bool beep)
{
    if (topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItemIterator walk(this);
    if (start) {
        walk = QTreeWidgetItemIterator(start);
        ++walk;
    }
    for (; *walk; ++walk) {
        QTreeWidgetItem* item = *walk;
        if (TraceLineKey(ui::FromQString(item->text(0))).empty())
            continue;
        MarkItem(item);
        if (IsBreakpointItem(item)) {
            // Brings the left edge back into view, where the icons are drawn.
            horizontalScrollBar()->setValue(0);
            return item;
        }
    }
    if (beep)
        Beep();
    return nullptr;
}

void CDebugWndTree::OnToggleBreakpoint(bool clearAll)
{
    CLaunchpadApp* app = App();
    if (topLevelItemCount() == 0 || !app)
        return;
    if (clearAll) {
        // Bit 0x8000 goes together with the stop list: it is cleared here along with the whole
        // list and set below when a stop is added.
        sRuntimeHost::m_trace &= ~0x8000u;
        app->ClearStopTexts();
    } else if (QTreeWidgetItem* selected = currentItem()) {
        const std::string key = TraceLineKey(ui::FromQString(selected->text(0)));
        if (!key.empty()) {
            if (app->StopTexts().count(key))
                app->RemoveStopText(key);
            else {
                app->AddStopText(key);
                sRuntimeHost::m_trace |= 0x8000u;
            }
        }
    }
    QTreeWidgetItem* selected = currentItem();
    // The whole tree is marked again, not only the chosen line, because stops are kept by key:
    // "1|2|SQL|a" and "7|2|SQL|a" both have the key "a" and must gain or lose the icon together.
    for (QTreeWidgetItemIterator walk(this); *walk; ++walk)
        if (!TraceLineKey(ui::FromQString((*walk)->text(0))).empty())
            MarkItem(*walk);
    if (selected)
        setCurrentItem(selected);
}

void CDebugWndTree::InsertIntoDebugger()
{
    if (StepWaiting())
        return;
    std::string script;
    if (QTreeWidgetItem* item = currentItem();
        item && TraceLineScript(ui::FromQString(item->text(0)), script))
        ShowTextInDebugWindow(script.c_str(), false);
}

void CDebugWndTree::ClearAll()
{
    sRuntimeHost* host = Host();
    if (!host || host->TraceLines().empty())
        return;
    if (ui::AppMessageBox(ToolsString(13000), MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    setUpdatesEnabled(false);
    clear();
    setUpdatesEnabled(true);
    // The rows are only copies of the trace, so emptying the tree is not enough; the host has to
    // be told too, or its lines would come back at the next Rebuild.
    host->ClearDebug();
}

CFindReplaceDialog* CDebugWndTree::FindDialog() const
{
    return TheFindDialog().data();
}

// Opens the shared find dialog, loading the trace first if the tree is empty and giving up if it
// is still empty after that. The text is used only when a new dialog is made; one that already
// exists is just brought to the front with its own text.
void CDebugWndTree::OpenFind(const std::string& text)
{
    QPointer<CFindReplaceDialog>& dialog = TheFindDialog();
    if (!dialog) {
        if (topLevelItemCount() == 0)
            Rebuild();
        if (topLevelItemCount() == 0)
            return;
        auto* made = new CFindReplaceDialog;
        // Direction and whole-word options are hidden because FindNext only moves forward and
        // matches any substring.
        std::uint32_t flags = FR_HIDEUPDOWN | FR_HIDEWHOLEWORD;
        if (Search().matchCase)
            flags |= FR_MATCHCASE;
        if (!made->Create(true, text, {}, flags, this))
            return;
        dialog = made;
        dialog->setWindowTitle(ui::ToQString("Поиск в трассировке"));
        connect(made, &CFindReplaceDialog::Closing, this, [this] { setFocus(); });
        connect(made, &CFindReplaceDialog::FindNextRequested, this, [this, made] {
            // The dialog's settings are copied into the shared state before searching, so the Find
            // Next command repeats exactly this search.
            Search() = {made->GetFindString(), made->MatchCase(), made->MatchWholeWord()};
            FindNext(true);
        });
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

std::unique_ptr<QMenu> CDebugWndTree::MakePopup()
{
    std::unique_ptr<QMenu> popup = ToolsPopup(328, *m_router);
    // The popup is built anew each time, so the check mark is read from bit 0x40 of the host's
    // flags at this moment and needs no updating later.
    for (QAction* action : popup->actions())
        if (action->data().toUInt() == ID_TRACE_TOGGLE) {
            action->setCheckable(true);
            action->setChecked((sRuntimeHost::m_flags & 0x40) != 0);
        }
    return popup;
}

void CDebugWndTree::keyPressEvent(QKeyEvent* event)
{
    // A typed letter or digit goes to the find dialog instead of the tree's own search.
    const int key = event->key();
    // The key ranges cover Latin letters and digits; the test on the text catches others, such as
    // Cyrillic letters, whose key codes lie outside them. Ctrl and Alt combinations are let
    // through so that shortcuts still work, while Shift alone counts as typing.
    const bool letter = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)
                        || (!event->text().isEmpty() && event->text().at(0).isLetterOrNumber());
    if (letter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        OpenFind(ui::FromQString(event->text()));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CDebugWndTree::contextMenuEvent(QContextMenuEvent* event)
{
    if (StepWaiting())
        return;
    std::unique_ptr<QMenu> popup = MakePopup();
    if (!popup->isEmpty())
        popup->exec(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                  : event->globalPos());
}

void CDebugWndTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    InsertIntoDebugger();
}

void CDebugWndTree::startDrag(Qt::DropActions)
{
    std::string script;
    if (StepWaiting())
        return;
    if (QTreeWidgetItem* item = currentItem();
        item && TraceLineScript(ui::FromQString(item->text(0)), script))
        _CopyTextToDragObj(script.c_str(), this);
}

void CDebugWndTree::hideEvent(QHideEvent* event)
{
    QTreeWidget::hideEvent(event);
    // The close is queued so that it runs after the hide event has been handled. If the dialog is
    // destroyed before then, Qt drops the pending call.
    if (CFindReplaceDialog* dialog = TheFindDialog().data())
        QMetaObject::invokeMethod(dialog, "close", Qt::QueuedConnection);
}

// The panes take m_tabs as their parent, and members are initialised in the order the class
// declares them, so m_tabs has to be declared ahead of the panes.
OutputControlBar::OutputControlBar(QWidget* parent)
    : QDockWidget(ui::ToQString("Панель отладчика"), parent), m_tabs(new QTabWidget(this)),
      m_tree(new CDebugWndTree(m_tabs)), m_variables(new CDebugVarListCtrl(m_tabs)),
      m_queries(new CSelectListCtrl(m_tabs)), m_procedures(new CProcedureListCtrl(m_tabs)),
      m_objects(new CObjectListCtrl(m_tabs)), m_step(new CSingleStepDebugDlg(m_tabs))
{
    // QMainWindow saves and restores dock positions by object name, so changing this one would
    // lose a stored layout.
    setObjectName(QStringLiteral("OutputControlBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_tabs->setObjectName(QStringLiteral("OutputTabs"));
    const struct
    {
        QWidget* window;
        std::uint32_t title;
    } tabs[] = {{m_tree, 13001},      {m_variables, 13002}, {m_queries, 13003},
                {m_procedures, 13004}, {m_objects, 13005},   {m_step, 13015}};
    for (const auto& tab : tabs)
        m_tabs->addTab(tab.window, ui::ToQString(ToolsString(tab.title)));
    // The list panes are complete objects by now, so Create reaches their own columns and Fill.
    for (CDebugListCtrl* pane :
         std::initializer_list<CDebugListCtrl*>{m_variables, m_queries, m_procedures, m_objects})
        pane->Create();
    m_tabs->setCurrentIndex(0);
    setWidget(m_tabs);
    resize(width(), 130);
}

OutputControlBar::~OutputControlBar() = default;

// Reloads the trace as well as the lists, which showEvent does not do. The step tab is not
// touched.
void OutputControlBar::RefreshPanes()
{
    m_tree->Rebuild();
    for (CDebugListCtrl* pane :
         std::initializer_list<CDebugListCtrl*>{m_variables, m_queries, m_procedures, m_objects})
        pane->Fill();
}

void OutputControlBar::ActivateStepDebugTab()
{
    // A hidden bar is left hidden and its current tab is not changed.
    if (isVisible())
        m_tabs->setCurrentWidget(m_step);
}

void OutputControlBar::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    for (CDebugListCtrl* pane :
         std::initializer_list<CDebugListCtrl*>{m_variables, m_queries, m_procedures, m_objects})
        pane->Fill();
}

}
