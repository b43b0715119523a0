// The table grid: blocks of the recordset brought into the grid on demand, the lazy
// start's commit after the first screen, and a cap on the rows held.
#include "grid/sShowTable.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>

#include <QScrollBar>
#include <QTimer>

#include <algorithm>

sShowTable::sShowTable(QWidget* parent) : sColumn(parent) {}

sShowTable::~sShowTable() = default;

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

int sShowTable::PageRows() const
{
    const int height = std::max(verticalHeader()->defaultSectionSize(), 1);
    return std::max(viewport()->height() / height, 1);
}

void sShowTable::Fail(CException& error)
{
    m_fetchState |= Broken;
    try {
        sUtil::ReportError(error, true, m_table ? m_table->sqlManager() : nullptr, false);
    } catch (const CException&) {
        // A lost link has ended the program there; the grid stays as it is, broken.
    }
}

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
        m_fetchState &= ~(AllFetched | AtEnd | Broken);
        m_fetchState |= FilledForward | CursorBelow | AtStart;
        FillData(true, false);
        if (GetItemCount() == 0) {
            InsertEmptyRecord();
            m_fetchState |= AllFetched;
        } else {
            SetCurrentRow(0);
        }
        // The rest of the result is built when the first screen has been painted.
        if (m_table->IsLazyStartOpen()) {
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

int sShowTable::OnNext()
{
    if (!m_table || (m_fetchState & (Broken | AllFetched)) || m_fetching)
        return 0;
    m_fetching = true;
    const int before = GetItemCount() + static_cast<int>(m_firstRow);
    try {
        m_fetchState &= ~(AtStart | AtEnd);
        m_table->MoveNextEx();
        m_fetchState |= CursorBelow;
        FillData(true, false);
    } catch (CException& error) {
        Fail(error);
    }
    m_fetching = false;
    return GetItemCount() + static_cast<int>(m_firstRow) != before ? 1 : 0;
}

void sShowTable::FillData(bool forward, bool)
{
    if (!m_table || !m_pFieldsManager)
        return;
    int limit = PageRows();
    if (m_fetchState & (AtStart | AtEnd))
        limit += static_cast<int>(m_table->GetRowsFetched());
    int read = 0;
    for (;;) {
        const int rows = static_cast<int>(m_table->GetRowsFetched());
        for (int i = 0; i < rows; ++i) {
            sOneRecord* record = m_table->GetOneRecord(i, m_pFieldsManager);
            if (!record)
                continue;
            AddRecord(record, 0, forward ? -1 : 0);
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
    m_total = std::max(m_total, m_firstRow + GetItemCount());
    if (m_table->IsEOF()) {
        m_fetchState |= AllFetched;
        m_State |= CountKnown;
        m_MaxRow = static_cast<int>(m_total);
    }
    DropAboveCap();
}

void sShowTable::DropAboveCap()
{
    const int excess = GetItemCount() - m_rowCap;
    if (m_rowCapLifted || excess <= 0)
        return;
    const int current = GetCurrentRow();
    DelItem(1, excess + 1);
    m_firstRow += excess;
    if (current >= 0)
        SetCurrentRow(std::max(current - excess, 0));
}

int sShowTable::OnRecordAll()
{
    m_rowCapLifted = true;
    int rows = 0;
    while (OnNext())
        ++rows;
    return GetItemCount();
}

void sShowTable::FinishLazyStart()
{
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

std::string sShowTable::RowNumberText() const
{
    const int focused = GetCurrentRow();
    const long place = m_firstRow + std::max(focused, 0) + 1;
    if (m_fetchState & AllFetched)
        return std::to_string(place) + ":" + std::to_string(m_total);
    return std::to_string(m_total) + " ...";
}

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

void sShowTable::scrollContentsBy(int dx, int dy)
{
    sColumn::scrollContentsBy(dx, dy);
    if (dy == 0 || (m_fetchState & (Broken | AllFetched)))
        return;
    const int top = rowAt(0);
    if (top >= 0 && GetItemCount() - top < 2 * PageRows())
        OnNext();
}
