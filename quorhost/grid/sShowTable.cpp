// The table grid: blocks of the recordset brought into the grid on demand, the lazy
// start's commit after the first screen, and a cap on the rows held.
#include "grid/sShowTable.h"

#include "CellValues.h"

#include <interpreter/sStatement.h>
#include <text/CaseRules.h>

#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <interpreter/QuotedLiteral.h>
#include <interpreter/sField.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/ViewProtocol.h>
#include <shell/sFormView.h>
#include <odbc/CDBException.h>
#include <odbc/Savepoint.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <quorpanes/CProgressDlg.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sqlext.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The progress windows of the walks through the recordset: the clip of each, the header of
// reading every row.
constexpr std::uint16_t ReadAllProgress = 0x1 | 0x8;
constexpr std::uint16_t SearchProgress = 0x1 | 0x8 | 0x10;
constexpr std::uint16_t RefocusProgress = 0x8 | 0x20;
constexpr const char* ReadAllHeader = "Загрузка данных...";
// The rows a walk reads between two looks at its Cancel.
constexpr int WalkRows = 1000;
// A refocus walk past this many rows shows its window.
constexpr int RefocusQuietRows = 99;

// A walk's progress window over the grid's window, made when the walk needs it and gone
// with the walk; without one nothing is cancelled.
class WalkProgress
{
public:
    // Keeps the header's pointer, not a copy, so the text must outlive Show. The owner is the
    // top-level window, held weakly because it can close during the walk.
    WalkProgress(QWidget& grid, std::uint16_t options, const char* header = nullptr)
        : m_owner(grid.window()), m_options(options), m_header(header)
    {
    }
    ~WalkProgress()
    {
        if (m_dialog)
            m_dialog->DestroyWindow();
    }
    WalkProgress(const WalkProgress&) = delete;
    WalkProgress& operator=(const WalkProgress&) = delete;

    // Shows the window (an endless bar, or the range given); false when it cannot be made.
    bool Show(int upper = 0)
    {
        // A second call keeps the window and the range of the first.
        if (m_dialog)
            return true;
        m_dialog.reset(CProgressDlg::CreateProgressDlg(m_options, nullptr, m_owner));
        if (!m_dialog)
            return false;
        if (m_header)
            m_dialog->SetHeader(m_header);
        m_dialog->SetRange(0, upper);
        m_dialog->SetStep(1);
        m_dialog->Show(true);
        return true;
    }
    // Pumps the events waiting; true once Cancel was pressed.
    bool Canceled() { return m_dialog && m_dialog->IsCanceled(); }
    void SetPos(int position)
    {
        if (m_dialog)
            m_dialog->SetPos(position);
    }
    bool Shown() const { return m_dialog != nullptr; }

private:
    QPointer<QWidget> m_owner;
    std::uint16_t m_options;
    const char* m_header;
    std::unique_ptr<CProgressDlg> m_dialog;
};

// A walk's larger reads for its scope.
class WalkReads
{
public:
    // Writes through a reference to the grid's own m_walkRows, from which FillData takes its
    // limit, and puts the old value back at the end of the scope. Nested scopes end in reverse
    // order, so the original value comes back last.
    WalkReads(int& rows, int size) : m_rows(rows), m_saved(rows) { m_rows = size; }
    ~WalkReads() { m_rows = m_saved; }
    WalkReads(const WalkReads&) = delete;
    WalkReads& operator=(const WalkReads&) = delete;

private:
    int& m_rows;
    int m_saved;
};

}

sShowTable::sShowTable(QWidget* parent) : sColumn(parent)
{
    // A right click on the header fits its column; the rows' menu is the view's.
    QHeaderView* header = horizontalHeader();
    // Without this policy Qt does not emit customContextMenuRequested.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
        const CLaunchpadApp* app = CLaunchpadApp::App();
        const int column = horizontalHeader()->logicalIndexAt(at);
        if ((app && app->IsTerminalMode()) || column < 0)
            return;
        // The clicked column becomes current even when no row is; setCurrentIndex needs a row to
        // name a cell, so it waits for one.
        m_CurColumn = static_cast<std::uint16_t>(column);
        if (GetCurrentRow() >= 0)
            setCurrentIndex(model()->index(GetCurrentRow(), column));
        OptimizeColumnWidth(column);
    });
}

sShowTable::~sShowTable() = default;

// Needs m_table set beforehand, as AddColumns does, because the forward-only test below reads it.
// Starting m_fetchState from zero drops a Broken or AllFetched left by an earlier result.
int sShowTable::BuildByFieldsManager(sFieldsManager* manager)
{
    const int built = sColumn::BuildByFieldsManager(manager);
    // The rows are the recordset's fields manager's: a row dropped from the grid is freed.
    m_State &= ~RowsOfManager;
    m_fetchState = 0;
    if (m_table && m_table->IsForwardOnly())
        m_fetchState |= NoScrolling;
    return built;
}

int sShowTable::AddColumns(sTable* table, sColumn* interior, const CBRItem* item)
{
    m_table = table;
    m_pResource = const_cast<CBRItem*>(item);
    SetInterier(interior);
    if (!table || !table->GetFields())
        return 0;
    return BuildByFieldsManager(table->GetFields());
}

// Binds the grid to the fields manager the table has after its query was run. Columns already
// built are kept and just the manager is exchanged; a grid without columns is built from the
// start.
void sShowTable::RestoreFieldsManager(sTable* table)
{
    if (!table || !table->GetFields())
        return;
    m_table = table;
    sFieldsManager* manager = table->GetFields();
    if (m_nColumns > 0 && !m_pInfo.empty()) {
        if (manager != m_pFieldsManager) {
            // The old manager may be gone by now, so ValidPtr is asked before it is told to let go
            // of this grid.
            if (m_pFieldsManager && sFieldsManager::ValidPtr(m_pFieldsManager))
                m_pFieldsManager->FreeControl(this);
            manager->SetControl(this);
        }
        SetFieldsManager(manager);
        return;
    }
    // Both are taken before ResetColumns and handed to AddColumns after it. The QPointer turns
    // null should the reset delete the inner grid.
    const QPointer<sColumn> interior = GetInterier();
    CBRItem* item = m_pResource;
    ResetColumns();
    m_pResource = item;
    if (interior)
        interior->show();
    AddColumns(table, interior.data(), item);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ResizeColumnInterier(width() - scrollBar, false);
}

// Whole rows that fit the viewport: 410 pixels with rows of 20 give 20. The two maxima keep the
// divisor and the answer at 1 or more, so a grid not laid out yet still reads and moves by a row.
int sShowTable::PageRows() const
{
    const int height = std::max(verticalHeader()->defaultSectionSize(), 1);
    return std::max(viewport()->height() / height, 1);
}

void sShowTable::Fail(CException& error)
{
    // Set before the report, so whatever runs while the error is being shown finds OnNext and
    // OnPrev already refusing to read.
    m_fetchState |= Broken;
    try {
        sUtil::ReportError(error, true, m_table ? m_table->sqlManager() : nullptr, false);
    } catch (const CException&) {
        // A lost link has ended the program there; the grid stays as it is, broken.
    }
}

// Reads the result again from its first row, unless AtStart or Broken is set; then just the focus
// moves. Callers that need the read itself clear AtStart first, as ReRead and MoveFocus do. A
// failed read also ends in 1, with Broken set.
int sShowTable::OnFirst()
{
    if (m_nColumns == 0 || !m_table)
        return 0;
    if (m_fetchState & (Broken | AtStart)) {
        SetCurrentRow(0);
        return 1;
    }
    try {
        FreeAllRecords(1);
        m_firstRow = 0;
        m_total = 0;
        m_table->MoveFirstEx();
        m_fetchState &= ~(AllFetched | AtEnd | Broken | CursorAbove);
        m_State &= ~CountKnown;
        // AtStart has to be set before FillData, which raises its limit by a block for it.
        m_fetchState |= FilledForward | CursorBelow | AtStart;
        FillData(true, false);
        if (GetItemCount() == 0) {
            // The placeholder is not a row of the result; AllFetched stops OnNext from reading
            // after it.
            InsertEmptyRecord();
            m_fetchState |= AllFetched;
        } else {
            SetCurrentRow(0);
        }
        // The rest of the result is built when the first screen has been painted.
        if (m_table->IsLazyStartOpen()) {
            // Two ways lead to FinishLazyStart: the next paintEvent posts it, and the timer runs
            // it should no paint come.
            m_lazyPending = true;
            m_lazyQueued = false;
            QTimer::singleShot(LazyCommitMilliseconds, this, [this] { FinishLazyStart(); });
        }
        if (m_table->IsForwardOnly())
            while (OnNext()) {
            }
    } catch (CException& error) {
        Fail(error);
    }
    return 1;
}

// Brings in the next rows below the grid and answers 1 when the end of the rows held has moved
// down. An answer of 0 means that nothing more came, the grid is broken, or a read is already
// running.
int sShowTable::OnNext()
{
    if (!m_table || (m_fetchState & (Broken | AllFetched)) || m_fetching)
        return 0;
    // Adding rows can scroll the view, and scrollContentsBy calls back here; the flag turns that
    // inner call away.
    m_fetching = true;
    // The end is measured in the whole result, since the cap can leave the count unchanged: 500
    // rows from 0 and 500 rows from 100 end at 500 and 600, so the read still shows.
    const int before = GetItemCount() + static_cast<int>(m_firstRow);
    try {
        m_fetchState &= ~(AtStart | AtEnd);
        // Positions are counted from 1: with m_firstRow 200 and 500 rows held, the next row is
        // 701. MoveNextEx would go on from the block OnPrev read and bring rows the grid already
        // has.
        if (m_fetchState & CursorAbove) {
            // The cursor stands before the grid: on after the grid's last row.
            m_table->SetAbsolutePosition(m_firstRow + GetItemCount() + 1);
            m_fetchState &= ~CursorAbove;
        } else {
            m_table->MoveNextEx();
        }
        m_fetchState |= CursorBelow;
        FillData(true, false);
    } catch (CException& error) {
        Fail(error);
    }
    m_fetching = false;
    return GetItemCount() + static_cast<int>(m_firstRow) != before ? 1 : 0;
}

// Takes the block the cursor stands on, then moves on until more than the limit has been read or
// the result ends. The cursor is left on the last block taken, or past the end, and the MoveNextEx
// in OnNext relies on that.
void sShowTable::FillData(bool forward, bool)
{
    if (!m_table || !m_pFieldsManager)
        return;
    int limit = std::max(PageRows(), m_walkRows);
    // One more block at either end. Example with a page of 30, a smaller m_walkRows and blocks of
    // 50: the first fill has a limit of 80 and takes two blocks, while a later OnNext has a limit
    // of 30 and takes one.
    if (m_fetchState & (AtStart | AtEnd))
        limit += static_cast<int>(m_table->GetRowsFetched());
    int read = 0;
    std::vector<sOneRecord*> block;
    for (;;) {
        const int rows = static_cast<int>(m_table->GetRowsFetched());
        block.clear();
        for (int i = 0; i < rows; ++i)
            if (sOneRecord* record = m_table->GetOneRecord(i, m_pFieldsManager))
                block.push_back(record);
        if (forward) {
            AppendRecords(block);
        } else {
            for (auto it = block.rbegin(); it != block.rend(); ++it)
                AddRecord(*it, 0, 0);
        }
        read += rows;
        // A forward-only recordset is read to its end at once.
        if (!m_table->IsForwardOnly() && read > limit)
            break;
        if (m_table->IsEOF() || rows == 0)
            break;
        m_table->MoveNextEx();
        if (m_table->IsEOF())
            break;
    }
    // The larger value is kept because OnLast already knows the total before the rows up to it are
    // filled in.
    m_total = std::max(m_total, m_firstRow + GetItemCount());
    if (m_table->IsEOF()) {
        m_fetchState |= AllFetched;
        m_State |= CountKnown;
        m_MaxRow = static_cast<int>(m_total);
    }
    DropAboveCap();
}

// Frees rows from the top and moves m_firstRow by as many, so m_firstRow plus a grid row remains
// that row's place in the result. With a cap of 500 and 560 rows held, 60 go: current row 100
// becomes 40, and current row 20 becomes 0.
void sShowTable::DropAboveCap()
{
    const int excess = GetItemCount() - m_rowCap;
    // OnRecordAll lifts the cap; SetFiltr and OnButtonOrder put it back.
    if (m_rowCapLifted || excess <= 0)
        return;
    const int current = GetCurrentRow();
    DropTopRows(excess);
    m_firstRow += excess;
    if (current >= 0)
        SetCurrentRow(std::max(current - excess, 0));
}

// Reads the block just above the grid, which is the way back to rows that DropAboveCap dropped or
// OnLast passed over.
int sShowTable::OnPrev()
{
    if (!m_table || (m_fetchState & (Broken | NoScrolling)) || m_fetching || m_firstRow <= 0
        || m_rowCapLifted)
        return 0;
    m_fetching = true;
    int added = 0;
    try {
        const long size = std::max<long>(m_table->GetRowsetSize(), 1);
        // m_firstRow counts the rows above the grid, so it is also the 1-based number of the row
        // just above. With 120 above and blocks of 50, rows 71 to 120 are read. With 30 above,
        // first is 1 and wanted is 30, which leaves off the 20 rows of the block that the grid
        // already holds.
        const long first = std::max(1L, m_firstRow - size + 1);
        const int wanted = static_cast<int>(m_firstRow - (first - 1));
        m_table->SetAbsolutePosition(first);
        const int rows = std::min(static_cast<int>(m_table->GetRowsFetched()), wanted);
        std::vector<sOneRecord*> block;
        for (int i = 0; i < rows; ++i)
            if (sOneRecord* record = m_table->GetOneRecord(i, m_pFieldsManager))
                block.push_back(record);
        // The current row and the scroll place are noted before the insertion, then both are moved
        // down by the number of rows added.
        const int current = GetCurrentRow();
        QScrollBar* bar = verticalScrollBar();
        const int scrolled = bar->value();
        InsertRecords(0, block);
        added = static_cast<int>(block.size());
        // The rows in sight stay in sight, the new ones above them.
        bar->setValue(scrolled + added);
        m_firstRow -= added;
        // The cursor now stands on the block above, so CursorAbove tells the next OnNext to
        // position itself before it reads.
        m_fetchState &= ~(CursorBelow | AtStart | AtEnd);
        m_fetchState |= CursorAbove;
        if (current >= 0)
            SetCurrentRow(current + added);
        // Comes after the current row has been moved, so that DropBelowCap judges it by its new
        // place.
        DropBelowCap();
    } catch (CException& error) {
        Fail(error);
    }
    m_fetching = false;
    return added > 0 ? 1 : 0;
}

void sShowTable::DropBelowCap()
{
    // Example: with a cap of 500 and 550 rows held, rows 500 to 549 are freed, the end away from
    // the rows just added.
    const int excess = GetItemCount() - m_rowCap;
    if (m_rowCapLifted || excess <= 0)
        return;
    const int current = GetCurrentRow();
    DropRows(GetItemCount() - excess, excess);
    // Rows below the grid are the result's again, not the grid's.
    m_fetchState &= ~AllFetched;
    // A current row among those freed falls back to the last row left.
    if (current >= GetItemCount())
        SetCurrentRow(GetItemCount() - 1);
}

// Jumps to the end without reading what lies between: the cursor goes to the last block to learn
// the total, then back by a page and a block. A forward-only result is read through by OnFirst, so
// for it just the focus moves.
int sShowTable::OnLast()
{
    if (m_nColumns == 0 || !m_table)
        return 0;
    if ((m_fetchState & (Broken | NoScrolling | AtEnd)) || (m_State & NoData)
        || ((m_fetchState & AllFetched) && HoldsAllRows())) {
        SetCurrentRow(GetItemCount() - 1);
        return 1;
    }
    try {
        FreeAllRecords(1);
        m_table->MoveLastEx();
        const long rows = static_cast<long>(m_table->GetRowsFetched());
        // The current record is taken as the 0-based place of the block's first row: 950 with 50
        // rows fetched makes 1000.
        const long total = rows > 0 ? m_table->GetCurrentRecord() + rows : 0;
        m_fetchState &= ~(AllFetched | AtStart | CursorBelow | CursorAbove | FilledForward);
        if (total <= 0) {
            m_firstRow = 0;
            m_total = 0;
            InsertEmptyRecord();
            m_fetchState |= AllFetched;
            return 1;
        }
        // The last page and a block, read forward from their place in the result.
        const long size = std::max<long>(m_table->GetRowsetSize(), 1);
        // With 1000 rows, a page of 30 and blocks of 50, the grid starts at 920 and reading begins
        // at position 921. A result shorter than a page and a block starts at 0.
        m_firstRow = std::max(0L, total - PageRows() - size);
        m_total = total;
        m_table->SetAbsolutePosition(m_firstRow + 1);
        m_fetchState |= AtEnd | CursorBelow;
        FillData(true, false);
        m_fetchState |= AtEnd;
        SetCurrentRow(GetItemCount() - 1);
        // A lazy start that OnFirst left pending keeps the timer it has.
        if (m_table->IsLazyStartOpen() && !m_lazyPending) {
            m_lazyPending = true;
            m_lazyQueued = false;
            QTimer::singleShot(LazyCommitMilliseconds, this, [this] { FinishLazyStart(); });
        }
    } catch (CException& error) {
        Fail(error);
    }
    return 1;
}

// Brings the whole result into the grid and answers the number of rows held, which is smaller than
// the result after Cancel or an error. The cap stays lifted afterwards, as the next FillData would
// otherwise drop the top rows again.
int sShowTable::OnRecordAll()
{
    if (m_loadingAll || (m_fetchState & Broken) || !m_table || HoldsAllRows())
        return GetItemCount();
    const QPointer<sShowTable> self(this);
    m_rowCapLifted = true;
    // Canceled pumps events, so this method can be called again during the walk; the flag turns
    // that call away.
    m_loadingAll = true;
    {
        WalkProgress progress(*this, ReadAllProgress, ReadAllHeader);
        progress.Show();
        WalkReads reads(m_walkRows, WalkRows);
        // Rows dropped above the grid come back from the first record.
        if (m_firstRow > 0) {
            // With AtStart still set, OnFirst would move the focus and read nothing.
            m_fetchState &= ~AtStart;
            OnFirst();
        }
        // The grid may be deleted while events are pumped, so self is tested ahead of the members.
        while (self && !(m_fetchState & (AllFetched | Broken)) && OnNext())
            if (progress.Canceled() || !self)
                break;
    }
    if (!self)
        return 0;
    m_loadingAll = false;
    ShowRowNumber(GetCurrentRow());
    return GetItemCount();
}

// Ctrl+Home and Ctrl+End arrive here. The way to the end loads the rows between as well, where
// OnLast would jump over them.
void sShowTable::MoveFocus(bool toFirst)
{
    if (toFirst) {
        if (m_firstRow > 0) {
            m_fetchState &= ~AtStart;
            OnFirst();
        }
        SetCurrentRow(0);
        return;
    }
    const QPointer<sShowTable> self(this);
    OnRecordAll();
    if (self && GetItemCount() > 0)
        SetCurrentRow(GetItemCount() - 1);
}

// Moves the focus as the command says and zeroes the command when nothing could be moved, so the
// sender can see it there too. An unknown command, or a grid without columns, answers 0 and leaves
// the command as it was.
int sShowTable::OnMove(std::uint32_t& command)
{
    if (m_nColumns == 0)
        return 0;
    const int focused = GetCurrentRow();
    const int page = PageRows();
    int result = 0;
    switch (command) {
    case MovePageUp:
    case MoveUp:
    case MovePrevious: {
        const int row = focused - (command == MovePageUp ? page - 1 : 1);
        // A target above row 0 needs the rows above. Example: with focus 3 and a page of 10 the
        // target is -6. OnPrev adds 50 rows, the focus becomes 53 and the target -6 + 50 = 44,
        // still nine rows up. When nothing could be read, the clamp leaves row 0.
        result = row < 0 ? OnPrev() : 1;
        // Rows read above move the focused one down.
        SetCurrentRow(std::clamp(row + (GetCurrentRow() - focused), 0, GetItemCount() - 1));
        break;
    }
    case MovePageDown:
        // Reads until the target row is held or nothing more comes. The cap may shift the focus
        // meanwhile, so the step below starts from GetCurrentRow and not from focused.
        while (focused + page >= GetItemCount() && OnNext()) {
        }
        SetCurrentRow(std::min(GetCurrentRow() + page, GetItemCount() - 1));
        result = 1;
        break;
    case MoveDown:
    case MoveNext:
        if (focused + 1 < GetItemCount()) {
            SetCurrentRow(focused + 1);
            result = 1;
        } else if ((result = OnNext()) != 0) {
            // Example: the focus is on row 499 of 500 at the cap, 50 rows are read and 50 dropped.
            // The focus then stands at 449 and goes to 450, the first new row.
            SetCurrentRow(std::min(GetCurrentRow() + 1, GetItemCount() - 1));
        }
        break;
    case MoveFirst:
        result = OnFirst();
        break;
    case MoveLast:
        result = OnLast();
        break;
    case MoveRefocus:
        SetCurrentRow(focused);
        result = focused >= 0 ? 1 : 0;
        break;
    default:
        return 0;
    }
    if (!result)
        command = 0;
    return result;
}

// Looks through the rows held with Seek, then reads on block by block until a row matches, the
// result ends or Cancel is pressed. start says where to begin and receives the place reached, so a
// caller can go on from there; null begins at row 0.
sOneRecord* sShowTable::Find(short key, const char* text, int byColumnKey, int* start,
                             bool contains)
{
    int from = start ? std::max(*start, 0) : 0;
    const QPointer<sShowTable> self(this);
    WalkProgress progress(*this, SearchProgress);
    std::unique_ptr<WalkReads> reads;
    sOneRecord* found = nullptr;
    while (!(m_fetchState & Broken) && m_nColumns > 0) {
        found = Seek(key, text, byColumnKey, &from, contains);
        if (found || !m_table || (m_fetchState & AllFetched))
            break;
        // Not among the rows held: on through the blocks not read yet.
        if (!progress.Shown()) {
            // The window and the larger reads begin with the first block fetched, so a hit among
            // the rows already held shows no window.
            progress.Show();
            reads = std::make_unique<WalkReads>(m_walkRows, WalkRows);
        }
        if (progress.Canceled() || !self)
            break;
        // Rows dropped above the grid by the cap move the search's place with them.
        const long firstBefore = m_firstRow;
        if (!OnNext())
            break;
        // If the read moved the grid's first row 200 further down, the place 500 becomes 300, so
        // rows are neither skipped nor searched twice.
        from = std::max(0, from - static_cast<int>(m_firstRow - firstBefore));
    }
    if (!self)
        return nullptr;
    if (start)
        *start = from;
    return found;
}

// Notes the focused row before the query runs again, for Refocus: its place in the result, and the
// values of field 0 and of the fields whose columns carry flag 0x1. Without a real row, kept stays
// invalid and Refocus goes to row 0.
sShowTable::FocusedRow sShowTable::KeepFocusedRow() const
{
    FocusedRow kept;
    const int row = GetCurrentRow();
    const sOneRecord* record = GetRecord(row);
    if (!record || (m_State & NoData))
        return kept;
    kept.valid = true;
    // Counted from 0 over the whole result: row 15 of a grid that starts at 200 is 215.
    kept.place = m_firstRow + row;
    kept.fields = record->GetCount();
    const auto keep = [&](int field) {
        if (field < 0 || field >= static_cast<int>(record->GetCount()))
            return;
        // A field noted already is passed over, so field 0 stands once even when its column is
        // flagged.
        for (const FocusedRow::Key& key : kept.keys)
            if (key.field == field)
                return;
        kept.keys.push_back({field, record->GetFldText(field), record->IsNull(field)});
    };
    keep(0);
    for (const sColumnInfo& info : m_pInfo)
        if (info.flags & 0x1)
            keep(info.fieldNumber);
    return kept;
}

// Brings the focus back to the noted row, by its place or by its key values. A row below those
// held is first sought straight at its place through ReadFrom; failing that, the result is walked
// from its first row.
void sShowTable::Refocus(const FocusedRow& kept, bool byPlace)
{
    if (!kept.valid || GetItemCount() == 0 || (m_State & NoData)) {
        SetCurrentRow(0);
        return;
    }
    const QPointer<sShowTable> self(this);
    const auto matches = [&](const sOneRecord& record) {
        // With another number of fields the field numbers no longer compare, so the row asked
        // about is accepted as it is.
        if (record.GetCount() != kept.fields)
            return true;
        // NULL and empty text differ here: the null marks must agree before texts are compared.
        for (const FocusedRow::Key& key : kept.keys)
            if (record.IsNull(key.field) != key.null
                || (!key.null && key.text != record.GetFldText(key.field)))
                return false;
        return true;
    };
    // A row below the rows read is looked for first at its place: the rows from a page
    // above it are read from there, as the last record's are, and only when it is not
    // there does the walk start again from the first row.
    if (kept.place >= m_firstRow + GetItemCount() && !m_rowCapLifted
        && !(m_fetchState & (AllFetched | Broken | NoScrolling)) && !m_table->IsForwardOnly()) {
        const long at = kept.place;
        // The range is tested even after a successful read, because a result that has become
        // shorter may hold no row at this place.
        if (ReadFrom(at) && self && at >= m_firstRow && at < m_firstRow + GetItemCount()) {
            const sOneRecord* record = GetRecord(static_cast<int>(at - m_firstRow));
            if (record && (byPlace || matches(*record))) {
                FocusRow(static_cast<int>(at - m_firstRow));
                return;
            }
        }
        if (!self || (m_fetchState & Broken))
            return;
        // ReadFrom can leave the grid starting in the middle of the result. The walk below counts
        // from place 0, so the rows are read again from the first.
        m_fetchState &= ~AtStart;
        OnFirst();
        if (!self || (m_fetchState & Broken))
            return;
    }
    // By its keys the row is looked for up to as far again as it lay, and a thousand
    // rows more; a row gone leaves the focus at its place.
    const long last = byPlace ? kept.place : 2 * kept.place + WalkRows;
    WalkProgress progress(*this, RefocusProgress);
    WalkReads reads(m_walkRows, WalkRows);
    // Row-change handling is off during the walk and back on before FocusRow, so that the move to
    // the final row is the one that counts.
    const int lastRowChange = m_LastRow;
    m_LastRow = RowChangeOff;
    long found = -1;
    for (long place = 0; place <= last; ++place) {
        // Places 0 to 99 go by without a window; from 100 on, Cancel is looked at once in 100
        // rows.
        if (place > RefocusQuietRows) {
            if (!progress.Shown())
                progress.Show(static_cast<int>(last + 1));
            if (place % 100 == 0) {
                progress.SetPos(static_cast<int>(place));
                if (progress.Canceled() || !self)
                    break;
            }
        }
        while (place >= m_firstRow + GetItemCount() && !(m_fetchState & (AllFetched | Broken)))
            if (!OnNext())
                break;
        // The place is missing when the result has ended, a read has failed, or the cap has
        // dropped it from the top.
        if (place < m_firstRow || place >= m_firstRow + GetItemCount())
            break;
        const sOneRecord* record = GetRecord(static_cast<int>(place - m_firstRow));
        if (!record)
            break;
        if (byPlace ? place == kept.place : matches(*record)) {
            found = place;
            break;
        }
    }
    if (!self)
        return;
    m_LastRow = lastRowChange;
    // Example: a row that stood at 400 is gone and the result now has 300 rows, all held. The
    // place stays 400 and the clamp puts the focus on the last row, 299.
    if (found < 0)
        found = kept.place;
    FocusRow(static_cast<int>(std::clamp<long>(found - m_firstRow, 0, GetItemCount() - 1)));
}

void sShowTable::FocusRow(int row)
{
    SetCurrentRow(row);
    scrollTo(model()->index(row, std::min<int>(m_CurColumn, model()->columnCount() - 1)),
             QAbstractItemView::PositionAtCenter);
    drawCurrentNum(row);
}

// Frees the rows held and fills the grid around a place instead. With a page of 30 and place 500
// the grid starts at 470, reading begins at position 471, and the limit is 60 rows. False means an
// error, already passed to Fail, or no rows there.
bool sShowTable::ReadFrom(long place)
{
    const int page = std::max(PageRows(), 1);
    // A page above the place and a page below it, so that the row can stand in the middle.
    WalkReads reads(m_walkRows, 2 * page);
    try {
        FreeAllRecords(1);
        m_firstRow = std::max(0L, place - page);
        // AtStart goes because the grid may no longer begin at the first row, so a later OnFirst
        // has to read.
        m_fetchState &= ~(AllFetched | AtStart | AtEnd | CursorAbove);
        m_table->SetAbsolutePosition(m_firstRow + 1);
        m_fetchState |= CursorBelow | FilledForward;
        FillData(true, false);
    } catch (CException& error) {
        Fail(error);
        return false;
    }
    return GetItemCount() > 0;
}

void sShowTable::FinishLazyStart()
{
    // Cleared first, so that a paint during the commit posts nothing more.
    m_lazyPending = false;
    if (!m_table)
        return;
    try {
        m_table->FinishLazyStart();
    } catch (CException& error) {
        // The rows shown stay; nothing more comes.
        Fail(error);
    }
}

// The first paint after a lazy start was armed posts the commit instead of running it, which keeps
// the database call and a possible error report out of painting. m_lazyQueued stops later paints
// from posting it again.
void sShowTable::paintEvent(QPaintEvent* event)
{
    sColumn::paintEvent(event);
    if (m_lazyPending && !m_lazyQueued) {
        m_lazyQueued = true;
        PostToGrid(Identity(), [](sColumn& grid) {
            static_cast<sShowTable&>(grid).FinishLazyStart();
        });
    }
}

void sShowTable::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool usable = m_table && m_nColumns > 0 && !(m_fetchState & Broken);
    // These keys mean the ends of the result, not of the rows held, so they do not reach the base
    // class.
    if (usable && (modifiers & Qt::ControlModifier) && (key == Qt::Key_Home || key == Qt::Key_End)) {
        MoveFocus(key == Qt::Key_Home);
        return;
    }
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Down
                          || key == Qt::Key_PageDown;
    CLaunchpadDoc* parent = m_pDocument ? m_pDocument->GetParentDoc() : nullptr;
    const bool handOver = usable && vertical && (modifiers & Qt::ShiftModifier) && parent;
    // Up from the top row reads the rows dropped above it first.
    if (!handOver && (key == Qt::Key_Up || key == Qt::Key_PageUp) && GetCurrentRow() <= 0
        && m_firstRow > 0)
        OnPrev();
    // Looked at after the base class has handled the key, as the grid may be gone by then.
    const QPointer<sShowTable> self(this);
    sColumn::keyPressEvent(event);
    if (!handOver || !self)
        return;
    // With Shift the key moves the parent document's rows as well.
    std::uint32_t command = key == Qt::Key_Up       ? MoveUp
                            : key == Qt::Key_PageUp ? MovePageUp
                            : key == Qt::Key_Down   ? MoveDown
                                                    : MovePageDown;
    // The command is a local passed by address, so a receiver may use it just for the length of
    // this call.
    parent->UpdateAllViews(nullptr, ParentNavigationHint, UpdateObject::OfCommand(&command));
}

void sShowTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (m_ViewFlags & Interior)) {
        sColumn::mouseDoubleClickEvent(event);
        return;
    }
    // The first click made the row and the column current; beside the rows nothing runs.
    if (indexAt(event->position().toPoint()).row() < 0 || !m_pDocument || (m_State & NoData))
        return;
    sColumnInfo* info = GetCurrentInfo();
    if (!info)
        return;
    const QPointer<sShowTable> self(this);
    // An editable column opens its editor in place of the double-click event; if BeginEdit
    // refuses, the event runs after all.
    if ((m_State & EditOnTyping) && (info->flags & Editable)) {
        m_SearchText.clear();
        if (BeginEdit())
            return;
    }
    // Handling the event may close the grid, so self is tested first. An answer of 0 or EventVeto
    // keeps the message from the view.
    const int answer = RunEvent(EventDoubleClick, info->fieldNumber, std::to_string(m_CurColumn));
    if (!self || answer == 0 || answer == EventVeto)
        return;
    // Posted, as the view may close the grid's window with what it opens.
    const int row = GetCurrentRow();
    // View and grid are both held weakly, since either can be gone when the posted call runs. The
    // row is captured by value, so a later change of focus does not alter the message.
    QPointer<sFormView> view(ParentView());
    QTimer::singleShot(0, this, [self, view, row] {
        if (self && view)
            view->OnViewMessage(UM_COLUMN_DOUBLE_CLICK, row, ViewArg::OfView(self.data()));
    });
}

// Reads ahead as the user scrolls. A positive dy goes toward the top: within a page of the grid's
// first row, the block above is read. Otherwise OnNext runs once fewer than two pages remain from
// the top visible row: with a page of 30 and 500 rows held, from row 441 on.
void sShowTable::scrollContentsBy(int dx, int dy)
{
    sColumn::scrollContentsBy(dx, dy);
    if (dy == 0 || (m_fetchState & Broken))
        return;
    const int top = rowAt(0);
    if (dy > 0 && top >= 0 && top < PageRows() && m_firstRow > 0) {
        OnPrev();
        return;
    }
    if (top >= 0 && GetItemCount() - top < 2 * PageRows())
        OnNext();
}

namespace {

// A T-SQL name in brackets, a "]" inside doubled.
std::string Bracketed(std::string_view name)
{
    // Example: a]b becomes [a]]b].
    std::string quoted = "[";
    for (const char c : name) {
        quoted += c;
        if (c == ']')
            quoted += ']';
    }
    return quoted + "]";
}

}

// Writes one value into one database row and answers 1 when exactly one row was changed. Refusals
// and failures are told to the user here, so UpdateColumn shows no message of its own.
int sShowTable::WriteColumn(sSqlManager& connection, const sField& field,
                            const std::string& table, const std::string& condition,
                            const std::string& value)
{
    // Without a condition the row cannot be told from the others, so nothing is sent.
    if (condition.empty() || table.empty()) {
        ui::AppMessageBox("Столбец \"" + std::string(field.GetFldHeadOrName())
                              + "\" не записывается: строка не определена.",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    // A number column takes a number and nothing else: the text never reaches the server.
    const bool number = (field.GetFlags() & (Numeric | AsNumber)) && !(field.GetFlags() & Date);
    // An empty value means NULL, except in a text column, where it is stored as empty text.
    const bool null = value.empty() && !(field.GetFlags() & Text);
    if (number && !null && !interp::IsPlainNumberInRange(value)) {
        ui::AppMessageBox("\"" + value + "\" не число: столбец \""
                              + std::string(field.GetFldHeadOrName()) + "\" не изменён.",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    // The scalar subquery fails the whole statement, its change undone, when the
    // condition selects more than one row; no row gives NULL.
    const std::string sql = "WITH quor_changed AS (UPDATE " + table + " SET "
                            + Bracketed(field.GetNoPointName()) + " = ? WHERE " + condition
                            + " RETURNING 1) SELECT (SELECT * FROM quor_changed)";
    // Set inside work, and left false when the condition matched no row, since the subquery then
    // yields NULL instead of 1.
    bool changedOne = false;
    const auto work = [&] {
        odbc::Statement update(connection);
        update.Prepare(sql, odbc::TextDialect::TSql);
        // The driver reads value and length when the statement is executed, not when they are
        // bound, so both have to live until Execute returns.
        SQLLEN length = null ? SQL_NULL_DATA : static_cast<SQLLEN>(value.size());
        update.Check(SQLBindParameter(update.Handle(), 1, SQL_PARAM_INPUT, SQL_C_CHAR,
                                      static_cast<SQLSMALLINT>(field.GetTypeFromODBC()),
                                      std::max<SQLULEN>(value.size(), 1),
                                      static_cast<SQLSMALLINT>(field.GetScaleFromODBC()),
                                      const_cast<char*>(value.c_str()),
                                      static_cast<SQLLEN>(value.size()), &length));
        update.Execute();
        std::string one;
        changedOne = update.Fetch() && update.GetText(1, one) && one == "1";
    };
    try {
        // Inside a transaction already open, a savepoint confines the undoing to this update and
        // leaves the earlier work alone. Otherwise the update gets a transaction of its own.
        if (connection.IsTransactionPending()) {
            odbc::Savepoint savepoint(connection);
            work();
            savepoint.Release();
        } else {
            odbc::RunInTransaction(connection, work);
        }
    } catch (CDBException& error) {
        // SQLSTATE 21000 is the cardinality violation, here raised by the scalar subquery when
        // more than one row was changed.
        if (error.HasState("21000")) {
            ui::AppMessageBox("Условие выбирает несколько строк: столбец \""
                                  + std::string(field.GetFldHeadOrName()) + "\" не изменён.",
                              MB_ICONERROR | MB_OK);
            return 0;
        }
        // The write failed and was undone; the grid reads on.
        try {
            sUtil::ReportError(error, true, &connection, false);
        } catch (const CException&) {
        }
        return 0;
    }
    if (!changedOne) {
        ui::AppMessageBox("Строка не найдена: её изменили или удалили. Столбец \""
                              + std::string(field.GetFldHeadOrName()) + "\" не изменён.",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    return 1;
}

// Stores a value first in the database and then in the record held, so a refused write leaves the
// shown text unchanged. It needs m_updateCondition, which supplies the text that picks out the
// row.
int sShowTable::UpdateColumn(int row, short column, const std::string& value)
{
    sColumnInfo* info = GetColumnInfo(column);
    sOneRecord* record = GetRecord(row);
    sSqlManager* connection = m_table ? m_table->sqlManager() : nullptr;
    if (!info || !info->field || !record || !connection || !m_updateCondition)
        return 0;
    const sField& field = *info->field;
    const std::string condition = m_updateCondition(row);
    std::string table;
    // A field that names no table of its own is written to the query's table.
    if (!field.GetFldTable(table))
        table = m_table->GetQueryTable();
    if (!WriteColumn(*connection, field, table, condition, value))
        return 0;
    // The same rule as in WriteColumn, so the record shows NULL where the database received it.
    const bool null = value.empty() && !(field.GetFlags() & Text);
    record->SetFldText(info->fieldNumber, value, null);
    ForgetExpressionTexts(record);
    viewport()->update();
    return 1;
}

// The base class's save runs only after UpdateColumn has written the value to the database.
int sShowTable::SaveOnDataBase(sField* field, std::string& value, sColumnInfo* info)
{
    if (info && UpdateColumn(GetCurrentRow(), static_cast<short>(info->key), value))
        return sColumn::SaveOnDataBase(field, value, info);
    return 1;
}

// Filter and order in the database.

namespace {

// Whether one of the aggregate functions begins a word of the expression and is followed,
// after blanks, by "(".
bool IsAggregate(std::string_view expression)
{
    for (std::size_t i = 0; i < expression.size(); ++i) {
        if (i > 0 && sStatement::IsValidChar(expression[i - 1]))
            continue;
        for (const std::string_view function : {"COUNT", "AVG", "MIN", "MAX", "SUM"}) {
            if (!text::StartsWithNoCase(expression.substr(i), function))
                continue;
            // Example: SUM (x) qualifies, its blank being skipped, while MAXIMUM (x) does not,
            // since a letter follows MAX.
            std::size_t after = i + function.size();
            while (after < expression.size() && expression[after] == ' ')
                ++after;
            if (after < expression.size() && expression[after] == '(')
                return true;
        }
    }
    return false;
}

// A typed text as a LIKE pattern with '\' for its escape: a backslash matches itself, "%"
// and "_" keep their meaning.
std::string EscapedPattern(std::string_view typed)
{
    // Example: a\b% becomes a\\b%, where the percent sign still stands for whatever follows.
    std::string pattern;
    for (const char c : typed) {
        if (c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}

// AllFetched alone is not enough: after OnLast the end is known while m_firstRow may be 920, and
// the cap can drop rows from the top. SetFiltr and OnButtonOrder choose between memory and the
// database by this answer.
bool sShowTable::HoldsAllRows() const
{
    return (m_fetchState & AllFetched) && m_firstRow == 0;
}

// A source beginning with one of these words is a call or a change of data, not a query to which a
// condition and an order can be added.
bool sShowTable::IsFilterableQuery() const
{
    if (!m_table)
        return false;
    const char* text = sUtil::skipNameSql(m_table->GetSourceSql().c_str());
    for (const char* word : {"Exec", "Call", "INSERT", "UPDATE", "DELETE"})
        if (sStatement::wordBegin(text, word))
            return false;
    return true;
}

// Runs the query again and brings the focus back to its row. A given table replaces the grid's,
// and null keeps it. An answer of 0 means no table or a failed query; 1 says that the query ran,
// while a later read error shows in Broken.
int sShowTable::OnResetCompile(sTable* table, bool keepPosition, bool forget,
                               std::uint32_t flags)
{
    if (table)
        m_table = table;
    if (!m_table)
        return 0;
    // Taken before ReQuest, while the focused record is still there to be read.
    const FocusedRow kept = KeepFocusedRow();
    // The query as it was opened: the conditions typed into the locator go with the text
    // they narrowed.
    ForgetTypedConditions();
    if (!m_table->IsFiltered())
        m_State &= ~FilterActive;
    if (!m_table->ReQuest(keepPosition, forget)) {
        m_fetchState |= Broken;
        return 0;
    }
    RestoreFieldsManager(m_table);
    const QPointer<sShowTable> self(this);
    // The rows read again and the walk back to the focused row are painted once, as they
    // end, instead of at every scroll on the way (each moving the window's pixels).
    struct PaintAfter
    {
        QPointer<QWidget> rows;
        // Holds the earlier setting, so a caller that had updates switched off finds them off
        // afterwards. The destructor restores it on whichever way the method ends.
        bool painting;
        ~PaintAfter()
        {
            if (rows)
                rows->setUpdatesEnabled(painting);
        }
    } paintAfter{viewport(), viewport()->updatesEnabled()};
    viewport()->setUpdatesEnabled(false);
    ReRead();
    if (self && !(m_fetchState & Broken))
        Refocus(kept, flags & RefocusByPlace);
    return 1;
}

// Reads the rows again after the query has changed. Without clearing AtStart and Broken, OnFirst
// would just move the focus.
void sShowTable::ReRead()
{
    m_fetchState &= ~(AtStart | AllFetched | Broken);
    m_State &= ~CountKnown;
    // No row-change text while the rows are read again; the next focus runs it anew.
    m_LastRow = RowChangeOff;
    OnFirst();
    m_LastRow = NoRow;
    viewport()->update();
}

// Turns what was typed into an SQL condition for the column; an empty answer means that the text
// does not fit it. orderBy is filled for numbers and dates, and having is set for aggregates,
// whose condition cannot stand in WHERE.
std::string sShowTable::FilterCondition(const sColumnInfo& info, const std::string& typed,
                                        bool& having, std::string& orderBy) const
{
    having = false;
    orderBy.clear();
    if (!info.field)
        return {};
    const sField& field = *info.field;
    const std::string name = field.GetFldName();
    const bool calculated = field.IsItCalc();
    having = calculated && IsAggregate(name);
    sSqlManager* connection = m_table ? m_table->sqlManager() : nullptr;
    // A calculated column's name is its expression and goes in as it stands; a plain name is
    // quoted.
    const std::string expression =
        calculated ? name : sUtil::QuoteDottedName(name, connection);
    const std::uint32_t mode = m_State & (MatchEqual | MatchStarts);
    // With both bits set, equal wins; with neither, the mode is contains.
    const bool equal = mode & MatchEqual;
    const bool starts = !equal && (mode & MatchStarts);
    const bool pattern = !typed.empty() && typed[0] == '?';
    switch (grid::KindOf(info)) {
    case grid::ValueKind::Number: {
        std::string number(text::TrimView(typed));
        if (equal && number.empty())
            number = "0";
        // The number is joined to the SQL without quotes, so text that is not a plain number has
        // to be stopped here.
        if (!interp::IsPlainNumberInRange(number))
            return {};
        // A calculated column is ordered by its 1-based position in the select list: field 2 gives
        // 3.
        orderBy = calculated ? std::to_string(info.fieldNumber + 1) : expression;
        // For numbers the text modes become bounds: starts asks for values up to the number,
        // contains for values from it on.
        if (!equal)
            return expression + (starts ? " <= " : " >= ") + number;
        // Equality allows a tolerance taken from the field's mask. If EqualTolerance gives 0.005,
        // typing 12.5 finds values from 12.495 to 12.505.
        char tolerance[32];
        std::snprintf(tolerance, sizeof tolerance, "%e", grid::EqualTolerance(field.GetFldMask()));
        return "(Abs(" + expression + " - (" + number + ")) <= " + tolerance + ")";
    }
    case grid::ValueKind::Date: {
        // The day goes as an ISO literal: the server reads it whatever its date style.
        const long day = grid::DayOf(typed);
        if (day < 0)
            return {};
        // The day is packed as year * 10000 + month * 100 + day of the month; the divisions and
        // remainders take the parts out again.
        char iso[40];
        std::snprintf(iso, sizeof iso, "%04ld-%02ld-%02ld", day / 10000, day / 100 % 100,
                      day % 100);
        orderBy = calculated ? std::to_string(info.fieldNumber + 1) : expression;
        return expression + (equal ? " = " : starts ? " <= " : " >= ")
               + interp::QuotedLiteral(iso);
    }
    case grid::ValueKind::Text:
        break;
    }
    // A leading ? marks a pattern of the user's own: ?a_c% is used as a_c%, without trimming or
    // added percent signs.
    std::string value = pattern ? typed.substr(1) : typed;
    if (!pattern && !equal)
        value = std::string(text::TrimView(value));
    // Typed ab becomes ab% for starts and %ab% for contains; equal mode keeps the text as typed,
    // outer blanks included.
    if (!pattern && !equal)
        value = starts ? value + "%" : "%" + value + "%";
    if (connection && connection->is_Oem2Ansi_On())
        return expression + " LIKE " + interp::QuotedLiteral(value);
    // Both sides are put in upper case, so ab typed in contains mode gives the pattern %AB% and
    // finds Ab as well.
    return "UPPER(" + expression + ") LIKE "
           + interp::QuotedLiteral(EscapedPattern(text::ToUpper(value))) + " ESCAPE '\\'";
}

// Filters a column by what was typed. With the whole result in the grid the base class tries
// first, in memory. For a pattern, a partly read result or a refusal there, the condition joins
// the query and the rows are read again. The answer is 1 even when the filter leaves no rows.
int sShowTable::SetFiltr(short key, const char* text, int byColumnKey)
{
    const std::string typed = text ? text : "";
    const bool pattern = !typed.empty() && typed[0] == '?';
    const bool databaseOnly = m_BitOptions & DatabaseOnlyFilter;
    if (!databaseOnly && !pattern && (HoldsAllRows() || !m_table)
        && sColumn::SetFiltr(key, text, byColumnKey))
        return 1;
    if (!m_table || !IsFilterableQuery())
        return 0;
    sColumnInfo* info = FindInfo(key, byColumnKey);
    if (!info || !info->field)
        return 0;
    if (info->flags & Memo) {
        // A long text is compared by the grid, over every row.
        if (databaseOnly)
            return 0;
        OnRecordAll();
        return pattern ? 0 : sColumn::SetFiltr(key, text, byColumnKey);
    }
    bool having = false;
    std::string orderBy;
    const std::string condition = FilterCondition(*info, typed, having, orderBy);
    // Nothing has been changed yet at this point: the conditions and the query are still as they
    // were.
    if (condition.empty()) {
        QApplication::beep();
        return 0;
    }
    // Begins and equal replace the column's earlier condition; contains narrows it.
    const std::vector<TypedCondition> before = m_typedConditions;
    if ((m_State & MatchStarts) && !pattern && (info->flags & FilteredInDatabase))
        std::erase_if(m_typedConditions, [&](const TypedCondition& earlier) {
            return earlier.field == info->fieldNumber;
        });
    // Cleared after the test above has used it; it comes back only when the new filter lets rows
    // through.
    info->flags &= ~FilteredInDatabase;
    m_typedConditions.push_back({info->fieldNumber, condition, having});
    // The table's filter strings have to be ready before ReQuest runs.
    ComposeTypedConditions();
    // The typed text reaches the server only as a literal of the recordset's typed values,
    // joined after the script's values are written into its text: a typed word that names
    // a variable stays the word. Only the order, a column's name, goes into the text.
    std::string source = m_table->GetSourceSql();
    if (!orderBy.empty()) {
        sStatement statement(source.c_str(), m_table->sqlManager());
        statement - F::Order + orderBy.c_str();
        source = statement.getString();
    }
    // On failure the earlier conditions are put back and the query is run once more, and the
    // answer is 0 although the rows are read again. If that query fails too, the grid is marked
    // broken.
    if (!m_table->ReQuest(source.c_str(), true, false)) {
        m_typedConditions = before;
        ComposeTypedConditions();
        if (!m_table->ReQuest(true, false)) {
            m_fetchState |= Broken;
            viewport()->update();
            return 0;
        }
        ReRead();
        return 0;
    }
    // The result is a new one, so a cap lifted by an earlier full read applies again.
    m_rowCapLifted = false;
    ReRead();
    if (m_State & NoData) {
        // A filter nothing passes is left out of the next.
        m_typedConditions.pop_back();
        ComposeTypedConditions();
    } else {
        info->flags |= FilteredInDatabase;
    }
    // Set for an empty result too, as DelFiltr would otherwise find no filter and stop early once
    // the table reports none.
    m_State |= FilterActive;
    return 1;
}

// Rebuilds both strings from the list, so adding, dropping or restoring a condition needs nothing
// more than a call here. Conditions A and B give A AND B; those on aggregates are collected apart,
// for HAVING.
void sShowTable::ComposeTypedConditions()
{
    if (!m_table)
        return;
    m_table->m_locatorFilter.clear();
    m_table->m_locatorHaving.clear();
    for (const TypedCondition& typed : m_typedConditions) {
        std::string& clause = typed.having ? m_table->m_locatorHaving : m_table->m_locatorFilter;
        clause += (clause.empty() ? "" : " AND ") + typed.condition;
    }
}

// The column flags go with the list, since SetFiltr takes a set flag to mean that the column has
// an earlier condition to replace.
void sShowTable::ForgetTypedConditions()
{
    m_typedConditions.clear();
    ComposeTypedConditions();
    for (sColumnInfo& info : m_pInfo)
        info.flags &= ~FilteredInDatabase;
}

// Takes the filter off in memory when the grid holds the complete result and a filter cache;
// otherwise it clears the table's filters and runs the query again, or filters anew by the text
// the locator left.
int sShowTable::DelFiltr()
{
    if (!m_table)
        return sColumn::DelFiltr();
    const bool databaseOnly = m_BitOptions & DatabaseOnlyFilter;
    if ((m_State & FilterActive) && HoldsAllRows() && HasFilterCache() && !databaseOnly
        && sColumn::DelFiltr()) {
        // Undoing the filter in memory leaves one in the table's query in force, so the mark stays
        // on for the next call.
        if (m_table->IsFiltered())
            m_State |= FilterActive;
        return 1;
    }
    if (!m_table->IsFiltered() && !(m_State & FilterActive))
        return 0;
    if (HasFilterCache())
        sColumn::DelFiltr();
    // Emptied before the locator is asked, so text that the later test finds in it came from
    // there.
    m_SearchText.clear();
    if (!GetLocator()) {
        m_State |= FilterActive;
        return 1;
    }
    ForgetTypedConditions();
    m_table->m_strFilter.clear();
    if (m_SearchText.empty()) {
        m_table->m_valuesFilter.clear();
        m_table->SetDefaultSQL(m_table->GetRequerySql());
        if (m_table->ReQuest(true, false)) {
            m_State &= ~FilterActive;
            ReRead();
        } else {
            m_State |= FilterActive;
            m_fetchState |= Broken;
            viewport()->update();
        }
        return 1;
    }
    m_fetchState &= ~AllFetched;
    m_table->SetDefaultSQL(m_table->GetRequerySql());
    // A copy, so the text stays put whatever happens to the member while SetFiltr uses it.
    const std::string typed = m_SearchText;
    SetFiltr(static_cast<short>(m_CurColumn), typed.c_str(), 1);
    return 1;
}

// Orders by the current column, in memory when the whole result is held and otherwise in the
// database, after which the rows are read again from the first.
void sShowTable::OnButtonOrder()
{
    sColumnInfo* info = GetCurrentInfo();
    if ((m_State & NoData) || (m_fetchState & Broken)) {
        // With one of the two bits set, the exclusive or clears it and sets the other, which turns
        // the direction without a read.
        if (info && (info->flags & (SortedUp | SortedDown)))
            info->flags ^= SortedUp | SortedDown;
        return;
    }
    if (!info || !info->field)
        return;
    // With Ctrl the rows held are ordered by their marks, in memory.
    if (HasCheckBoxes() && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        SortByCheckMarks();
        return;
    }
    if (HoldsAllRows()) {
        sColumn::OnButtonOrder();
        return;
    }
    // OrderPending is set while the rows are read in the new order, so a click on the same column
    // that arrives meanwhile ends here.
    if ((info->flags & OrderPending) || !IsFilterableQuery()) {
        info->flags &= ~OrderPending;
        return;
    }
    // Long data has no order in the database.
    if (info->flags & Memo)
        return;
    const int scrolled = horizontalScrollBar()->value();
    // A column not marked SortedUp is ordered ascending; the next click finds the mark and turns
    // the direction.
    const bool ascending = !(info->flags & SortedUp);
    for (sColumnInfo& column : m_pInfo)
        column.flags &= ~(SortedUp | SortedDown);
    if (m_table->ChangeOrder(info->fieldNumber, ascending, false)) {
        info->flags |= static_cast<std::uint32_t>(ascending ? SortedUp : SortedDown) | OrderPending;
        m_rowCapLifted = false;
        ReRead();
        for (sColumnInfo& column : m_pInfo)
            column.flags &= ~OrderPending;
        SetSortMark(m_CurColumn, ascending ? CqrnHeaderCtrl::MarkDown : CqrnHeaderCtrl::MarkUp);
    } else {
        // The direction flags of the columns were cleared above, so the header's mark goes as
        // well.
        SetSortMark(0, CqrnHeaderCtrl::MarkNone);
    }
    // Reading the rows again can move the horizontal scroll, so it is put back on success and on
    // failure alike.
    horizontalScrollBar()->setValue(scrolled);
}
