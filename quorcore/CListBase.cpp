// The SQL-backed report list: filling, framing, selection, sorting, search, columns,
// saving, the context menu, keys and the saved settings.
#include "quorcore/CListBase.h"

#include "ListModel_p.h"
#include "QuorCoreResources_p.h"
#include "WaitCursor_p.h"
#include "quorcore/CConfigProfile.h"
#include "quorcore/CDlgFilter.h"
#include "quorcore/CDlgSearch.h"
#include "quorcore/CErrorHandler.h"
#include "quorcore/CGlobalOptions.h"
#include "quorcore/DatabaseFunctions.h"
#include "quorcore/HostFlags.h"

#include <quorkit/MenuTools.h>

#include <except/CException.h>
#include <odbc/CRecordset.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <time/COleDateTime.h>
#include <tsql/Rewriter.h>
#include <tsql/Tokenizer.h>
#include <ui/CommandIds.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QActionEvent>
#include <QCollator>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <numeric>
#include <optional>

using quorcore::ListColumn;
using quorcore::ListModel;
using quorcore::ListRow;

namespace quorcore {
namespace {

// Atomic, so threads may set and read it without a data race. While it is false, ShowContextMenu
// prefers the main window's router to the list's own.
std::atomic<bool> g_hostIsRuntime{false};

}

void SetHostIsRuntime(bool runtime)
{
    g_hostIsRuntime = runtime;
}

bool HostIsRuntime()
{
    return g_hostIsRuntime;
}

// The inverse of ColumnOfCommand; the two must change together. Columns 0 to 14 map to the first
// range and later ones to the second: column 17 gives ID_BASELIST_SHOWCOL_MORE + 2.
std::uint32_t ShowColumnCommand(int column)
{
    if (column < 15)
        return ID_BASELIST_SHOWCOL_FIRST + static_cast<std::uint32_t>(column);
    return ID_BASELIST_SHOWCOL_MORE + static_cast<std::uint32_t>(column - 15);
}

}

namespace {

using namespace quorcore;

constexpr std::uint32_t ListMenu = 5000;
constexpr std::uint32_t ListAccelerators = 6011;
// A cell is read into a buffer of 256 bytes.
constexpr std::size_t CellLength = 255;
// A column can be hidden with no kept width, for instance when a stored width of 0 was loaded;
// showing it again then uses this width.
constexpr int DefaultShownWidth = 50;

// The column a show-or-hide command names; -1 for another command.
int ColumnOfCommand(std::uint32_t id)
{
    if (id >= ID_BASELIST_SHOWCOL_FIRST && id <= ID_BASELIST_SHOWCOL_LAST)
        return static_cast<int>(id - ID_BASELIST_SHOWCOL_FIRST);
    // The second range spans 1000 ids, so it covers columns 15 to 1014. ID_BASELIST_SHOWCOL_MORE +
    // 2 gives 2 + 15 = 17.
    if (id >= ID_BASELIST_SHOWCOL_MORE && id < ID_BASELIST_SHOWCOL_MORE + 1000)
        return static_cast<int>(id - ID_BASELIST_SHOWCOL_MORE) + 15;
    return -1;
}

// What the sort compares of one cell: its date when the column holds dates and the text
// reads as one, and its collation key.
struct SortKey
{
    // Optional because QCollatorSortKey has no default constructor. MakeKey fills it for each key,
    // so CompareKeys may dereference it unchecked.
    std::optional<QCollatorSortKey> text;
    bool isDate = false;
    // Compared only when both keys have isDate set.
    double date = 0;
};

// Sort builds one key for each row up front, so parsing and collation are done once for a cell and
// not again at each comparison.
SortKey MakeKey(const QCollator& collator, const std::string& cell, bool dateColumn)
{
    SortKey key;
    key.text.emplace(collator.sortKey(ui::ToQString(cell)));
    if (dateColumn) {
        COleDateTime date;
        key.isDate = date.ParseDateTime(cell.c_str());
        key.date = date.m_dt;
    }
    return key;
}

// The ascending order of two keys, a strict weak order: in a date column texts that are
// no dates come before every date and dates go by their value (equal dates are equal);
// everything else goes by the text.
int CompareKeys(const SortKey& a, const SortKey& b, bool dateColumn)
{
    // Ascending, the cells "n/a", 2 March and 1 March come out as "n/a", 1 March, 2 March. Two
    // texts that are no dates fall through to the collation order below.
    if (dateColumn) {
        if (a.isDate != b.isDate)
            return a.isDate ? 1 : -1;
        if (a.isDate)
            return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    }
    const int order = a.text->compare(*b.text);
    // The collator's result may be any integer; reducing it to -1, 0 or 1 lets CompareProc negate
    // it without overflow.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QCollator TextCollator()
{
    // Sort and CompareProc both take their collator from here, so that they agree on the order of
    // texts.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

// Why a filter cannot be applied; empty when it is one condition. The condition is judged
// as the server gets it: in a query of the list's form, rewritten as every statement is.
// There a statement written after it without a ";" has one, and a PostgreSQL string form
// that would hide a ";" from T-SQL is refused by the rewriter.
std::string FilterRefusal(const std::string& condition)
{
    if (condition.empty())
        return {};
    tsql::Rewriter rewriter;
    tsql::RewriteResult rewritten;
    rewriter.Rewrite("SELECT * FROM (SELECT 1) T WHERE " + condition, rewritten);
    if (!rewritten.error.empty())
        return "Условие фильтра не применяется: " + rewritten.error + ".";
    // Only a ";" that is a token of its own counts: Name = 'a;b' keeps it inside a string and
    // passes, while Id = 1; SELECT 2 is refused.
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(rewritten.text, tokens);
    for (const tsql::Token& token : tokens)
        if (token.kind == tsql::TokenKind::Punctuation
            && tsql::TokenText(rewritten.text, token) == ";")
            return "Условие фильтра содержит \";\" или вторую команду вне кавычек и "
                   "комментариев. Такое условие не применяется: оно сделало бы из запроса "
                   "списка несколько команд.";
    return {};
}

// A hidden column counts as width 0, the same convention SetHeaderWidth reads, so a width saved
// from here and set again later also brings back the hidden state.
int HeaderWidth(const QHeaderView& header, int column)
{
    return header.isSectionHidden(column) ? 0 : header.sectionSize(column);
}

// A width of 0 or less hides the column.
void SetHeaderWidth(QHeaderView& header, int column, int width)
{
    if (width <= 0) {
        header.hideSection(column);
    } else {
        // Resizing alone would leave a hidden section hidden, so it is shown as well.
        header.showSection(column);
        header.resizeSection(column, width);
    }
}

}

namespace {

// Gives each action the list takes a key that works only while the list has the focus.
class FocusedKeys : public QObject
{
public:
    using QObject::QObject;
    // Qt gives a new action a window-wide shortcut, so the context is narrowed at the moment the
    // action is added. The base call returns false, and the event goes on to the list itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActionAdded)
            static_cast<QActionEvent*>(event)->action()->setShortcutContext(
                Qt::WidgetWithChildrenShortcut);
        return QObject::eventFilter(watched, event);
    }
};

}

struct CListBase::Impl
{
    explicit Impl(CListBase& list) : router(list) {}

    // Owned by the list through Qt's parent and child relation, not by this struct, so it is
    // destroyed later than the struct is.
    ListModel* model = nullptr;
    ui::CommandRouter router;
    std::vector<ui::Accelerator> accelerators;
};

CListBase::CListBase(CDatabase* database, CErrorHandler* handler, CGlobalOptions* options,
                     CConfigProfile* profile, CSearchHistory* history, QWidget* parent)
    : QTableView(parent), m_pDB(database), m_pErrorHandler(handler), m_pProfile(profile),
      m_pSearchHistory(history), d(std::make_unique<Impl>(*this))
{
    d->model = new ListModel(m_Images, this);
    d->model->SetRemovedHandler([this](std::intptr_t data) { OnDeleteItem(data); });
    setModel(d->model);
    {
        // The block limits the resource switch to loading the accelerators.
        CSetResourceHandle resources(&quorcore::Resources());
        ui::LoadAccelerators(ListAccelerators, d->accelerators);
    }
    bool grid = true;
    // The member takes the option only when Get reports success; otherwise it keeps the value it
    // had. The same goes for the server sort option below.
    if (options && options->Get("bListGrid", grid))
        m_bGrid = grid;
    bool byServer = false;
    if (options && options->Get("bListSortByServer", byServer))
        m_bSortByServer = byServer;

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Header clicks go to OnColumnclick, which sorts in its own way. With Qt's sorting on, the
    // view would ask the model to sort as well.
    setSortingEnabled(false);
    setWordWrap(false);
    setShowGrid(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With no minimum, a narrow stored width is applied as it is and not widened to the style's
    // minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnColumnclick(column); });

    // The list's keys (Enter edits, Delete deletes) are the list's own: elsewhere in its
    // window they belong to whatever has the focus.
    installEventFilter(new FocusedKeys(this));
    // The filter has to be installed before the commands are registered: ActionAdded comes once
    // for an action, so one added to the list earlier would keep its window-wide shortcut.
    ui::CommandRouter& router = d->router;
    router.OnCommand(ID_EDIT_FIND, [this] { OnFind(nullptr); });
    // The command is a toggle: with a filter set it clears it and refills the list, without one it
    // opens the filter dialog. The check mark set by the update handler shows which of the two
    // will happen.
    router.OnCommand(ID_BASELIST_FILTER, [this] {
        if (!m_strFilter.empty())
            SetFilter(nullptr, true);
        else
            OnFilter();
        setFocus();
    });
    router.OnUpdate(ID_BASELIST_FILTER,
                    [this](CCmdUI& command) { command.SetCheck(m_strFilter.empty() ? 0 : 1); });
    router.OnCommand(ID_BASELIST_REFRESH, [this] {
        ResetData(true, GetItemCount());
        setFocus();
    });
    router.OnCommand(ID_EDIT_SELECT_ALL, [this] { SelectAll(); });
    router.OnCommand(ID_INVERT_SELECTION, [this] { OnInvertSelection(); });
    router.OnUpdate(ID_INVERT_SELECTION,
                    [this](CCmdUI& command) { command.Enable(!IsSingleSelection()); });
    router.OnCommand(ID_BASELIST_SAVE_TO_FILE, [this] { OnSaveToFile(); });
    router.OnCommand(ID_BASELIST_FIND_NEXT, [this] { OnFindNext(); });
    // Only the first command range is registered here; InsertColumn registers the commands of
    // later columns. The id is captured by value, as it is local to the loop.
    for (int column = 0; column < 15; ++column) {
        const std::uint32_t id = ShowColumnCommand(column);
        router.OnCommand(id, [this, id] { OnBaseListShowCol(id); });
    }
    router.OnUpdate(ID_INDICATOR_LIST,
                    [this](CCmdUI& command) { command.SetText(IndicatorText()); });
}

CListBase::~CListBase()
{
    // The model, a Qt child, is destroyed only after the members of this class are gone. Clearing
    // the handler keeps it from calling into the list by then, so rows still present bring no
    // OnDeleteItem call.
    d->model->SetRemovedHandler({});
}

void CListBase::SetCheckBoxes(bool on)
{
    // A change made through a check box takes the same way as one made in code, so OnItemChanging
    // can refuse it. State image 1 is unchecked and 2 is checked.
    d->model->SetCheckBoxes(on, [this](int row, bool checked) {
        SetItemState(row, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
    });
}

bool CListBase::HasCheckBoxes() const
{
    return d->model->HasCheckBoxes();
}

ui::CommandRouter& CListBase::Router()
{
    return d->router;
}

bool CListBase::SubclassDlgItem(int id, QWidget* dialog)
{
    if (!dialog || !ui::SubclassDlgItem(*this, *dialog, id))
        return false;
    // The selection mode follows the dialog item's style, which is read only after the list has
    // taken the item's place.
    SetSingleSelection(ui::DialogItemStyles(*this).contains(QStringLiteral("singlesel")));
    return true;
}

void CListBase::Init()
{
    // The images are set up first because the icon size on the next line is read from them.
    InitImageList();
    setIconSize(m_Images.GetImageSize());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(m_bGrid);
}

int CListBase::InsertColumn(int column, const char* heading, int format, int width,
                            const char* fieldName, EFilterType type)
{
    // A position out of range is moved to the nearest end: -1 inserts in front, and a large number
    // appends. Callers should use the returned position, not the one they passed.
    column = std::clamp(column, 0, GetColumnCount());
    ListColumn entry;
    entry.heading = heading ? heading : "";
    entry.format = format;
    // A column without a field name gets no info. GetColData and GetFieldName then return null,
    // GetFilterType returns ftNone, and GetOrderSQL cannot order by the column.
    if (fieldName && *fieldName) {
        entry.info = std::make_unique<TFieldInfo>();
        entry.info->m_strFieldName = fieldName;
        entry.info->m_FilterType = type;
    }
    d->model->InsertColumn(column, std::move(entry));
    // A negative width leaves the header's default; 0 inserts the column hidden.
    if (width >= 0)
        SetColumnWidth(column, width);
    // A column past the fifteenth has its command in the range of its own.
    for (int index = 15; index < GetColumnCount(); ++index) {
        const std::uint32_t id = ShowColumnCommand(index);
        d->router.OnCommand(id, [this, id] { OnBaseListShowCol(id); });
    }
    return column;
}

bool CListBase::DeleteColumn(int column)
{
    if (!d->model->RemoveColumn(column))
        return false;
    // The widths kept for hidden columns follow their columns.
    std::map<int, int> widths;
    // With kept widths {1: 80, 2: 60, 4: 120}, deleting column 2 leaves {1: 80, 3: 120}: its own
    // entry goes and the higher ones move down by one.
    for (const auto& [hidden, width] : m_HiddenColumnWidths)
        if (hidden != column)
            widths[hidden > column ? hidden - 1 : hidden] = width;
    m_HiddenColumnWidths = std::move(widths);
    return true;
}

int CListBase::GetColumnCount() const
{
    return d->model->columnCount();
}

std::string CListBase::GetColumnHeading(int column) const
{
    return d->model->HasColumn(column) ? d->model->Columns()[column].heading : std::string();
}

int CListBase::GetColumnWidth(int column) const
{
    return d->model->HasColumn(column) ? HeaderWidth(*horizontalHeader(), column) : 0;
}

bool CListBase::SetColumnWidth(int column, int width)
{
    if (!d->model->HasColumn(column))
        return false;
    SetHeaderWidth(*horizontalHeader(), column, width);
    return true;
}

// The info belongs to the column, so the pointer must not be kept past the column's removal. Null
// means no such column or a column without a field name.
CListBase::TFieldInfo* CListBase::GetColData(int column) const
{
    return d->model->HasColumn(column) ? d->model->Column(column).info.get() : nullptr;
}

const char* CListBase::GetFieldName(int column) const
{
    const TFieldInfo* info = GetColData(column);
    return info ? info->m_strFieldName.c_str() : nullptr;
}

CListBase::EFilterType CListBase::GetFilterType(int column) const
{
    const TFieldInfo* info = GetColData(column);
    return info ? info->m_FilterType : ftNone;
}

int CListBase::InsertItem(const LVITEM& item)
{
    ListRow row;
    // A row gets one cell for each column, because Sort, Find and SaveText index the cells after
    // checking the column alone.
    row.cells.resize(static_cast<std::size_t>(GetColumnCount()));
    if ((item.mask & LVIF_TEXT) && item.pszText && !row.cells.empty())
        row.cells[0] = item.pszText;
    if (item.mask & LVIF_IMAGE)
        row.image = item.iImage;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    const int at = d->model->InsertRow(item.iItem, std::move(row));
    // The state goes to the row number the model returned, not to the one asked for. It is set
    // only now because SetItemState needs an existing row.
    if (item.mask & LVIF_STATE)
        SetItemState(at, item.state, item.stateMask);
    return at;
}

int CListBase::InsertItem(int index, const char* text, int image)
{
    LVITEM item;
    // Without an image the mask bit stays off, so the row keeps the default image of ListRow and
    // is not given a negative one.
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = text;
    item.iImage = image;
    return InsertItem(item);
}

bool CListBase::SetItem(const LVITEM& item)
{
    if (!d->model->HasRow(item.iItem))
        return false;
    // Text goes to the cell at iSubItem, while image, data and state belong to the whole row. A
    // missing column ends the call here, before any of those is changed.
    if (item.mask & LVIF_TEXT)
        if (!SetItemText(item.iItem, item.iSubItem, item.pszText))
            return false;
    if (item.mask & LVIF_IMAGE)
        d->model->SetImage(item.iItem, item.iImage);
    if (item.mask & LVIF_PARAM)
        d->model->SetData(item.iItem, item.lParam);
    if (item.mask & LVIF_STATE)
        SetItemState(item.iItem, item.state, item.stateMask);
    return true;
}

bool CListBase::SetItemText(int row, int column, const char* text)
{
    if (!d->model->HasRow(row) || !d->model->HasColumn(column))
        return false;
    d->model->SetText(row, column, text);
    return true;
}

std::string CListBase::GetItemText(int row, int column) const
{
    if (!d->model->HasRow(row) || !d->model->HasColumn(column))
        return {};
    return d->model->Row(row).cells[static_cast<std::size_t>(column)];
}

bool CListBase::SetItemData(int row, std::intptr_t data)
{
    if (!d->model->HasRow(row))
        return false;
    d->model->SetData(row, data);
    return true;
}

std::intptr_t CListBase::GetItemData(int row) const
{
    // The 0 for a missing row cannot be told from a stored 0.
    return d->model->HasRow(row) ? d->model->Row(row).data : 0;
}

int CListBase::GetItemImage(int row) const
{
    return d->model->HasRow(row) ? d->model->Row(row).image : -1;
}

// Changes only what the mask names, in a fixed order: selection, state image, focus. When
// OnItemChanging refuses the state image, the result is false and the focus is left alone, but a
// selection change made before it stays.
bool CListBase::SetItemState(int row, std::uint32_t state, std::uint32_t mask)
{
    if (!d->model->HasRow(row))
        return false;
    const QModelIndex index = d->model->index(row, 0);
    QItemSelectionModel* selection = selectionModel();
    if (mask & LVIS_SELECTED) {
        const bool selected = (state & LVIS_SELECTED) != 0;
        // The selection model does not enforce the view's selection mode, so a single selection
        // list must drop the old row itself.
        if (selected && IsSingleSelection())
            selection->clearSelection();
        selection->select(index, (selected ? QItemSelectionModel::Select
                                           : QItemSelectionModel::Deselect)
                                     | QItemSelectionModel::Rows);
    }
    if (mask & LVIS_STATEIMAGEMASK) {
        // State images travel in the bits from 12 up: image 2 is 0x2000, and 0x2000 >> 12 gives 2
        // again. The handler gets both values in this shifted form, and only when they differ.
        const std::uint32_t old = INDEXTOSTATEIMAGEMASK(d->model->Row(row).stateImage);
        const std::uint32_t wanted = state & LVIS_STATEIMAGEMASK;
        if (old != wanted) {
            if (OnItemChanging(row, old, wanted))
                return false;
            // The handler may have refilled or changed the list.
            if (!d->model->HasRow(row))
                return false;
            d->model->SetStateImage(row, wanted >> 12);
        }
    }
    if (mask & LVIS_FOCUSED) {
        // NoUpdate moves the current index without touching the selection, so focus and selection
        // can be set apart. Taking the focus away affects the list only if this row has it.
        if (state & LVIS_FOCUSED)
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (selection->currentIndex().row() == row)
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    return true;
}

std::uint32_t CListBase::GetItemState(int row, std::uint32_t mask) const
{
    if (!d->model->HasRow(row))
        return 0;
    std::uint32_t state = 0;
    if ((mask & LVIS_SELECTED) && selectionModel()->isRowSelected(row))
        state |= LVIS_SELECTED;
    if ((mask & LVIS_FOCUSED) && selectionModel()->currentIndex().row() == row
        && selectionModel()->currentIndex().isValid())
        state |= LVIS_FOCUSED;
    if (mask & LVIS_STATEIMAGEMASK)
        state |= INDEXTOSTATEIMAGEMASK(d->model->Row(row).stateImage);
    return state;
}

int CListBase::GetItemCount() const
{
    return d->model->RowCount();
}

void CListBase::SetItemCount(int count)
{
    // Only makes room for the rows; it adds none, so GetItemCount stays the same.
    d->model->Reserve(count);
}

bool CListBase::DeleteItem(int row)
{
    return d->model->RemoveRow(row);
}

bool CListBase::DeleteAllItems()
{
    d->model->Clear();
    return true;
}

int CListBase::GetSelectedCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int CListBase::GetNextItem(int start, std::uint32_t flags) const
{
    // The search begins below start, so -1 begins at the top and passing the last result continues
    // from it. A row must meet every flag given; with no flags the next row is returned, and -1
    // means there is none.
    for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row) {
        if ((flags & LVNI_SELECTED) && !selectionModel()->isRowSelected(row))
            continue;
        if ((flags & LVNI_FOCUSED) && !(GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED))
            continue;
        return row;
    }
    return -1;
}

bool CListBase::EnsureVisible(int row)
{
    if (!d->model->HasRow(row))
        return false;
    scrollTo(d->model->index(row, 0));
    return true;
}

bool CListBase::IsSingleSelection() const
{
    return selectionMode() == QAbstractItemView::SingleSelection;
}

void CListBase::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

// Refills the list from the recordset. The selection key has to be taken before Clear, since it is
// read from the rows, and it is looked up after EndFill. Without a recordset, or when it fails to
// open, the list ends up empty.
void CListBase::ResetData(bool keepSelection, int expectedRows)
{
    quorcore::WaitCursor wait;
    if (keepSelection)
        SaveSelection();
    d->model->BeginFill();
    d->model->Clear();
    CRecordset* recordset = GetRecordset();
    int inserted = 0;
    if (recordset) {
        std::string sql;
        GetSQL(sql);
        FrameSQL(sql);
        if (OpenRecordSet(*recordset, sql.c_str(), m_pErrorHandler, this)) {
            d->model->Reserve(expectedRows);
            LVITEM item;
            while (!recordset->IsEOF()) {
                // A fresh item for each row, so that nothing InsertRow set for one row carries
                // over to the next.
                item = LVITEM();
                item.iItem = inserted;
                // When InsertRow returns false the filling stops, and the rows inserted so far
                // stay.
                if (!InsertRow(recordset, item))
                    break;
                ++inserted;
                recordset->MoveNext();
            }
            recordset->Close();
        }
    }
    d->model->EndFill();
    // If the saved key "42" is not among the new rows, RestoreSelection gives -1 and the first row
    // is selected instead. With no rows inserted it is not called at all, so the key stays and a
    // later refill can still find its row.
    if (inserted > 0 && keepSelection && RestoreSelection() == -1) {
        SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(0);
    }
}

std::string CListBase::GetFilterSQL() const
{
    return m_strFilter.empty() ? std::string() : "WHERE " + m_strFilter;
}

// Gives, for example, "ORDER BY Name DESC". The order is left empty when the sort column is
// missing or has no field name.
bool CListBase::GetOrderSQL(std::string& order) const
{
    order.clear();
    const char* field = GetFieldName(m_nSortColumn);
    if (!field || !*field)
        return false;
    order = text::Format("ORDER BY %s %s", field, m_bSortAscending ? "" : "DESC");
    return true;
}

// With the filter Id > 5 and a descending sort by Name, SELECT Id, Name FROM Goods becomes SELECT
// * FROM (SELECT Id, Name FROM Goods) T WHERE Id > 5 ORDER BY Name DESC. Filter and order can
// therefore use only columns the inner query returns, under the names it gives them. The order is
// added whether or not the list sorts by server.
void CListBase::FrameSQL(std::string& sql) const
{
    const std::string where = GetFilterSQL();
    std::string order;
    GetOrderSQL(order);
    if (where.empty() && order.empty())
        return;
    sql = text::Format("SELECT * FROM (%s) T %s %s", sql.c_str(), where.c_str(), order.c_str());
}

void CListBase::Sort(int column, bool ascending)
{
    // Both members are set before anything else, because the refill below reads them through
    // GetOrderSQL.
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    if (m_bSortByServer) {
        // Scrolling to the restored row aims at its first cell and can pull the view to the left,
        // so the horizontal position is put back after the refill.
        const int scroll = horizontalScrollBar()->value();
        ResetData(true, GetItemCount());
        horizontalScrollBar()->setValue(scroll);
        return;
    }
    quorcore::WaitCursor wait;
    SaveSelection();
    const int count = GetItemCount();
    if (count > 1 && d->model->HasColumn(column)) {
        const bool dates = GetFilterType(column) == ftDate;
        const QCollator collator = TextCollator();
        std::vector<SortKey> keys;
        keys.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            keys.push_back(MakeKey(collator, d->model->Row(row).cells[column], dates));
        // The row numbers are sorted and not the rows: for the cells "b", "a", "c" the ascending
        // order becomes {1, 0, 2}, and the model then moves its rows once.
        std::vector<int> order(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int compared = CompareKeys(keys[a], keys[b], dates);
            // Descending tests for greater instead of negating the ascending test: equal rows must
            // compare false both ways, or the order would not be a strict weak one. Rows that are
            // equal also keep their places in either direction.
            return ascending ? compared < 0 : compared > 0;
        });
        d->model->Reorder(order);
    }
    // Only one key was saved, so of several selected rows a single one is selected after the sort.
    RestoreSelection();
}

// Compares two rows by the current sort column, with the sign already turned for a descending
// order. Collator and keys are built anew at every call, which is why Sort prepares its keys
// beforehand.
int CListBase::CompareProc(int rowA, int rowB, CListBase* list)
{
    const int column = list->m_nSortColumn;
    const bool dates = list->GetFilterType(column) == ftDate;
    const QCollator collator = TextCollator();
    const int compared = CompareKeys(MakeKey(collator, list->GetItemText(rowA, column), dates),
                                     MakeKey(collator, list->GetItemText(rowB, column), dates),
                                     dates);
    return list->m_bSortAscending ? compared : -compared;
}

// A null or empty condition clears the filter. A refused one is reported, and the filter in force
// and the rows stay as they were. Pass false for reload when a refill follows anyway, as
// InitProfileParams does.
bool CListBase::SetFilter(const char* condition, bool reload)
{
    const std::string filter = condition ? condition : "";
    const std::string refusal = FilterRefusal(filter);
    if (!refusal.empty()) {
        if (m_pErrorHandler)
            m_pErrorHandler->ErrMessageBox(refusal.c_str(), this, nullptr, MB_ICONEXCLAMATION);
        else
            ui::MessageBox(this, refusal.c_str(), nullptr, MB_ICONEXCLAMATION);
        return false;
    }
    m_strFilter = filter;
    if (reload)
        ResetData(true, GetItemCount());
    return true;
}

int CListBase::Find(const char* text, int column, int start, bool select, int exact)
{
    // The search is remembered before it runs, so OnFindNext can repeat it even if nothing is
    // found now.
    m_strLastSearch = text ? text : "";
    m_nLastSearchExact = exact;
    m_nLastSearchColumn = column;
    // The old selection goes even when no row matches, so a caller that starts from the selected
    // row must work out start beforehand.
    if (select)
        ClearSelection();
    int found = -1;
    if (d->model->HasColumn(column)) {
        // Both kinds ignore case. A search for "ab" finds "Cable" as part of the cell, while an
        // exact search needs the whole cell to be "ab". An empty text that is not exact matches
        // the first row looked at.
        const std::string wanted = exact ? m_strLastSearch : text::ToUpper(m_strLastSearch);
        for (int row = std::max(start + 1, 0); row < GetItemCount() && found < 0; ++row) {
            const std::string& full = d->model->Row(row).cells[static_cast<std::size_t>(column)];
            // Bytes of a cell past the first 255 take no part in the comparison.
            const std::string_view cell = std::string_view(full).substr(0, CellLength);
            const bool matches = exact ? text::CompareNoCase(cell, wanted) == 0
                                       : text::ToUpper(cell).find(wanted) != std::string::npos;
            if (matches)
                found = row;
        }
    }
    if (select && found >= 0) {
        SetItemState(found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(found);
    }
    return found;
}

void CListBase::SelectAll()
{
    if (IsSingleSelection())
        return;
    for (int row = 0; row < GetItemCount(); ++row)
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CListBase::ClearSelection()
{
    // Each step goes on below the row just cleared. The focus is taken only from rows that were
    // selected; a focused row outside the selection keeps it.
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED))
        SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void CListBase::SaveSelection()
{
    // A key that is still waiting is not overwritten. This lets the key read by InitProfileParams
    // get through the SaveSelection call in ResetData.
    if (!m_strSelectionKey.empty())
        return;
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        m_strSelectionKey = GetItemText(row, 0);
}

// Selects the first row whose first cell equals the saved key, or returns -1 and leaves nothing
// selected. Clearing the key afterwards is what allows SaveSelection to take a new one.
int CListBase::RestoreSelection()
{
    const std::string key = m_strSelectionKey;
    const int found = Find(key.c_str(), 0, -1, true, 1);
    m_strSelectionKey.clear();
    return found;
}

bool CListBase::OnFilter()
{
    bool applied = false;
    {
        // The dialog and the resource switch end with this block, before the focus goes back to
        // the list.
        CSetResourceHandle resources(&quorcore::Resources());
        CDlgFilter dialog(parentWidget(), this);
        if (dialog.DoModal() == IDOK) {
            SetFilter(dialog.m_strFilter.c_str(), true);
            applied = true;
        }
    }
    setFocus();
    return applied;
}

void CListBase::OnFind(const char* initialText)
{
    if (GetItemCount() < 1)
        return;
    {
        CSetResourceHandle resources(&quorcore::Resources());
        CDlgSearch dialog(parentWidget(), this, initialText, m_pSearchHistory);
        dialog.DoModal();
    }
    setFocus();
}

void CListBase::OnFindNext()
{
    // The start row is worked out before Find clears the selection, so the search goes on below
    // the first selected row. It does not wrap: after the last match nothing is found.
    Find(m_strLastSearch.c_str(), m_nLastSearchColumn, GetNextItem(-1, LVNI_SELECTED), true,
         m_nLastSearchExact);
    setFocus();
}

void CListBase::OnInvertSelection()
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    QItemSelectionModel* selection = selectionModel();
    if (GetItemCount() > 0) {
        const QItemSelection all(d->model->index(0, 0),
                                 d->model->index(GetItemCount() - 1, 0));
        // One toggle over the whole range: of rows 0 to 4 with 1 and 3 selected, 0, 2 and 4 are
        // selected afterwards. The view then scrolls to the row that was the first selected
        // before.
        selection->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    }
    if (first >= 0)
        EnsureVisible(first);
}

void CListBase::OnBaseListShowCol(std::uint32_t id)
{
    const int column = ColumnOfCommand(id);
    if (column < 0 || column >= GetColumnCount())
        return;
    // A visible column of width 120 has the 120 kept and is hidden; the next command finds it
    // hidden and gives it the 120 back.
    const int width = GetColumnWidth(column);
    if (width <= 0) {
        const auto stored = m_HiddenColumnWidths.find(column);
        SetColumnWidth(column, stored != m_HiddenColumnWidths.end() ? stored->second
                                                                     : DefaultShownWidth);
    } else {
        m_HiddenColumnWidths[column] = width;
        SetColumnWidth(column, 0);
    }
}

// Writes the visible columns only. A tab follows every cell, the last one included, so two columns
// give "Id\tName\t\r\n" and then "1\tBolt\t\r\n". Headings are cut to 255 bytes, cells are written
// whole.
std::string CListBase::SaveText() const
{
    std::string out;
    std::vector<int> shown;
    for (int column = 0; column < GetColumnCount(); ++column)
        if (GetColumnWidth(column) != 0)
            shown.push_back(column);
    for (int column : shown)
        out += GetColumnHeading(column).substr(0, CellLength) + '\t';
    out += "\r\n";
    for (int row = 0; row < GetItemCount(); ++row) {
        for (int column : shown)
            out += d->model->Row(row).cells[static_cast<std::size_t>(column)] + '\t';
        out += "\r\n";
    }
    return out;
}

bool CListBase::OnSaveToFile()
{
    bool written = false;
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets .txt, so the suggested name is saved as a text file.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
    dialog.selectFile(QStringLiteral("Список"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        written = SaveToFile(dialog.selectedFiles().front());
    setFocus();
    return written;
}

bool CListBase::SaveToFile(const QString& path)
{
    // The file is replaced only once it has been written whole.
    QSaveFile file(path);
    const std::string bytes = SaveText();
    // The steps run in turn and the first failure skips the rest. Without commit, QSaveFile leaves
    // a file already at the path as it was.
    if (file.open(QIODevice::WriteOnly)
        && file.write(bytes.data(), static_cast<qint64>(bytes.size()))
               == static_cast<qint64>(bytes.size())
        && file.commit())
        return true;
    // Built by hand from the file's state: a permission error is reported as EACCES and any other
    // failure as EIO.
    const CFileException error(file.error() == QFileDevice::PermissionsError ? EACCES : EIO,
                               ui::FromQString(path));
    if (m_pErrorHandler)
        m_pErrorHandler->ErrMessageBox(error, this);
    else
        ui::MessageBox(this, error.GetErrorMessage(), nullptr, MB_ICONEXCLAMATION);
    return false;
}

void CListBase::OnColumnclick(int column)
{
    // A click on the column already sorted turns the order round; any other column starts
    // ascending.
    if (column == m_nSortColumn)
        Sort(column, !m_bSortAscending);
    else
        Sort(column, true);
}

std::string CListBase::IndicatorText() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    // Rows are counted from 1 here, and 0 means that no row has the focus. Ten rows with the third
    // focused and two selected read "10 : 3 : 2".
    const int focused = current.isValid() ? current.row() + 1 : 0;
    if (IsSingleSelection())
        return text::Format("%d : %d", GetItemCount(), focused);
    return text::Format("%d : %d : %d", GetItemCount(), focused, GetSelectedCount());
}

int CListBase::InsertUserMenu(QMenu* menu)
{
    // Replaces the previous user menu. A null menu leaves an empty one, so nothing is added to the
    // context menu.
    m_UserMenu = std::make_unique<QMenu>();
    if (menu)
        InsertMenuA(m_UserMenu.get(), menu, 0);
    return 1;
}

void CListBase::ShowContextMenu(const QPoint& point)
{
    std::vector<ui::MenuItem> items;
    {
        CSetResourceHandle resources(&quorcore::Resources());
        ui::LoadMenuTemplate(ListMenu, items);
    }
    if (items.empty() || items.front().kind != ui::MenuItem::Kind::Popup)
        return;
    // The runtime sends the commands to the list; other programs to their main window.
    ui::CommandRouter* router = &d->router;
    // Without a main window router the list's own serves here too.
    if (!HostIsRuntime() && ui::MainWindowRouter())
        router = ui::MainWindowRouter();
    QMenu popup(this);
    ui::BuildMenu(popup, items.front().items, *router);
    // Checked by hand because the update handler for this command is registered with the list's
    // router, and the one used here may be the main window's.
    QAction& filter = router->Action(ID_BASELIST_FILTER);
    filter.setCheckable(true);
    filter.setChecked(!m_strFilter.empty());
    if (m_UserMenu)
        InsertMenuA(&popup, m_UserMenu.get(), 0);
    // The columns' entries and every command's state are brought up to date as each
    // popup opens, as the framework's update pass does.
    std::vector<QMenu*> menus{&popup};
    // Collected only after the user menu has been inserted, so that its submenus are updated as
    // well.
    for (QMenu* sub : popup.findChildren<QMenu*>())
        menus.push_back(sub);
    for (QMenu* menu : menus)
        connect(menu, &QMenu::aboutToShow, this, [this, menu, router] {
            // The menu of columns is known by holding a show-column command. Its entries are
            // completed before OnUpdateMenu, so that entries just added are updated too.
            for (QAction* action : menu->actions())
                if (ColumnOfCommand(MenuCommandOf(*action)) >= 0) {
                    UpdateColumnsMenu(*menu, *router);
                    break;
                }
            OnUpdateMenu(router, menu);
        });
    PreTrackPopupMenu(&popup);
    TrackPopupMenu(&popup, point);
}

void CListBase::UpdateColumnsMenu(QMenu& menu, ui::CommandRouter& router)
{
    // Entries up to as many as the list has columns; each shows its column's heading and
    // a check while the column is visible; an entry without a column goes.
    std::vector<QAction*> entries;
    // The entries are collected in a vector first, because the steps below add actions to the menu
    // and remove them.
    for (QAction* action : menu.actions())
        if (ColumnOfCommand(MenuCommandOf(*action)) >= 0)
            entries.push_back(action);
    // Counts on the entries standing for the first columns without gaps: with 15 entries and 18
    // columns, those for columns 15, 16 and 17 are added.
    for (int column = static_cast<int>(entries.size()); column < GetColumnCount(); ++column) {
        QAction& action = router.Action(ShowColumnCommand(column));
        menu.addAction(&action);
        entries.push_back(&action);
    }
    for (QAction* action : entries) {
        const int column = ColumnOfCommand(MenuCommandOf(*action));
        // With 3 columns, an entry for column 3 or above has nothing to show and is taken out of
        // the menu.
        if (column >= GetColumnCount()) {
            menu.removeAction(action);
            continue;
        }
        action->setText(ui::ToQString(GetColumnHeading(column).substr(0, 999)));
        action->setCheckable(true);
        action->setChecked(GetColumnWidth(column) >= 1);
    }
}

void CListBase::PreTrackPopupMenu(QMenu*) {}

void CListBase::TrackPopupMenu(QMenu* popup, const QPoint& point)
{
    // The popup is local to ShowContextMenu and is destroyed when that returns, so this call must
    // not return while the menu is open; exec waits until it closes.
    popup->exec(point);
}

bool CListBase::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+C and Ctrl+X reach the list itself before any table.
        const bool copyOrCut = (key->modifiers() & Qt::ControlModifier)
                               && (key->key() == Qt::Key_C || key->key() == Qt::Key_X);
        if (!copyOrCut) {
            // Qt asks with ShortcutOverride before it looks for a shortcut. Accepting that makes
            // the key arrive as a KeyPress, and only then does the command run, so it runs once.
            if (const std::uint32_t command = ui::AcceleratorCommand(d->accelerators, *key)) {
                event->accept();
                // The command's state is updated first, so a command disabled at this moment does
                // not run. The key is used up all the same and does not reach the table.
                if (event->type() == QEvent::KeyPress && d->router.UpdateCommand(command, true)
                    && d->router.Action(command).isEnabled())
                    d->router.Route(command);
                return true;
            }
        }
    }
    return QTableView::event(event);
}

void CListBase::keyPressEvent(QKeyEvent* event)
{
    // A letter or a digit opens the search with it.
    const std::string typed = ui::FromQString(event->text());
    // Keys that give no text, such as the arrows, fail the size test and go on to the table, as do
    // characters typed with Ctrl.
    if (isVisible() && typed.size() == 1 && !(event->modifiers() & Qt::ControlModifier)
        && text::IsAlphaNumeric(typed[0])) {
        OnFind(typed.c_str());
        return;
    }
    QTableView::keyPressEvent(event);
}

void CListBase::contextMenuEvent(QContextMenuEvent* event)
{
    ShowContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1)
                                                                    : event->globalPos());
}

void CListBase::InitProfileParams(const char* suffix)
{
    // The section is the class name followed by the suffix. A null suffix keeps the section set
    // before.
    if (suffix)
        m_strProfileSection = std::string(GetRuntimeClassName()) + suffix;
    if (!m_pProfile)
        return;
    const char* section = m_strProfileSection.c_str();
    // The columns must have been inserted by now: stored widths are applied only when their number
    // equals the number of columns.
    LoadBaseListSettings(this, section, m_pProfile);
    // Kept as a waiting selection key: SaveSelection leaves it alone, and the refill at the end
    // selects its row if it is there.
    m_strSelectionKey = m_pProfile->ReadResourceProfileString(section, "CBaseList_Field1", "");
    m_pProfile->ReadResourceProfileString(section, "CBaseList_Field2", "");
    // No reload here, as the sort column is not read yet. A single refill at the end then uses the
    // filter, the order and the key together.
    SetFilter(m_pProfile->ReadResourceProfileString(section, "CBaseList_CurrentFilter", "")
                  .c_str(),
              false);
    m_nSortColumn = m_pProfile->ReadResourceProfileLong(section, "CBaseList_Sorted_Column", 0);
    // Just the value 1 means ascending; a missing entry defaults to it.
    m_bSortAscending =
        m_pProfile->ReadResourceProfileLong(section, "CBaseList_Sorted_Ascend", 1) == 1;
    ResetData(true, GetItemCount());
}

// Writes to the section that InitProfileParams set, under the same entry names it reads.
void CListBase::SaveProfileParams()
{
    const char* section = m_strProfileSection.c_str();
    if (m_pProfile)
        SaveBaseListSettings(this, section, m_pProfile);
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || !m_pProfile)
        return;
    m_pProfile->WriteResourceProfileString(section, "CBaseList_Field1",
                                           GetItemText(row, 0).c_str());
    m_pProfile->WriteResourceProfileString(section, "CBaseList_Field2",
                                           GetItemText(row, 1).c_str());
    m_pProfile->WriteResourceProfileString(section, "CBaseList_CurrentFilter",
                                           m_strFilter.c_str());
    m_pProfile->WriteResourceProfileLong(section, "CBaseList_Sorted_Column", m_nSortColumn);
    m_pProfile->WriteResourceProfileLong(section, "CBaseList_Sorted_Ascend",
                                         m_bSortAscending ? 1 : 0);
}

// Returns 1 only when the widths were applied. The text "120,0,80," gives three columns with the
// second hidden, while "120,80" holds just one number, the 120.
int LoadBaseListSettings(QTableView* list, const char* section, CConfigProfile* profile)
{
    if (!list || !profile)
        return 0;
    const std::string stored =
        profile->ReadResourceProfileString(section, "CBaseList_Column_Width", "");
    if (stored.empty())
        return 0;
    // Each number ends at a comma; what follows the last comma is no number.
    std::vector<int> widths;
    std::size_t start = 0;
    for (std::size_t comma = stored.find(','); comma != std::string::npos;
         comma = stored.find(',', start)) {
        // A text that is no number reads as 0 and so hides its column.
        widths.push_back(std::atoi(stored.substr(start, comma - start).c_str()));
        start = comma + 1;
    }
    QHeaderView* header = list->horizontalHeader();
    // All or nothing: when the list has gained or lost columns since the widths were saved, none
    // of them is applied.
    if (static_cast<int>(widths.size()) != header->count())
        return 0;
    for (int column = 0; column < header->count(); ++column)
        SetHeaderWidth(*header, column, widths[static_cast<std::size_t>(column)]);
    return 1;
}

int SaveBaseListSettings(QTableView* list, const char* section, CConfigProfile* profile)
{
    if (!list || !profile)
        return 0;
    std::string widths;
    const QHeaderView* header = list->horizontalHeader();
    // The comma after every number, the last included, is needed because LoadBaseListSettings
    // ignores whatever follows the last comma. A hidden column is written as 0, so its former
    // width does not come back with the settings.
    for (int column = 0; column < header->count(); ++column)
        widths += text::Format("%d,", HeaderWidth(*header, column));
    profile->WriteResourceProfileString(section, "CBaseList_Column_Width", widths.c_str());
    return 1;
}
