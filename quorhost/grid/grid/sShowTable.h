// The table grid: a grid whose rows come from a script recordset read block by block, only
// as far as the user looks, with a first screen that does not wait for the whole result.
#pragma once
#include "grid/sColumn.h"

#include <cstdint>
#include <functional>
#include <string>

class CException;
class sTable;

class sShowTable : public sColumn
{
    Q_OBJECT

public:
    // The fetch marks.
    enum FetchMark : std::uint32_t {
        AtStart = 0x1,
        AtEnd = 0x2,
        CursorBelow = 0x10,
        AllFetched = 0x80,
        Broken = 0x200,
        NoScrolling = 0x400,
        FilledForward = 0x800,
    };
    // At most this many rows stay in the grid unless a setting says otherwise; rows beyond
    // are dropped at the other end and freed.
    static constexpr int DefaultRowCap = 10000;
    // The latest moment after the first fill at which a lazy start's commit runs, when no
    // paint came first.
    static constexpr int LazyCommitMilliseconds = 200;

    explicit sShowTable(QWidget* parent = nullptr);
    ~sShowTable() override;

    sTable* GetsTable() const { return m_table; }
    void SetsTable(sTable* table) { m_table = table; }

    int BuildByFieldsManager(sFieldsManager* manager) override;
    // Fills from the first record; 1, or 0 without columns or a recordset.
    int OnFirst();
    // The next block; 0 when nothing more came.
    int OnNext();
    int OnNextPrev() override { return OnNext(); }
    void FillData(bool forward, bool showNumber);
    // Reads every row (the cap lifted); the rows read.
    int OnRecordAll();

    // Writes a typed value into the cell's column of the row's database row: the value is
    // bound as a parameter of the field's type (a number column takes only a number), the
    // row is the one the view's condition selects, and the write is undone and reported
    // unless it changed exactly one row. 1 when written, 0 when refused or undone.
    int UpdateColumn(int row, short column, const std::string& value);
    // The view's condition of a row for a cell write (its request 28), a T-SQL text.
    std::function<std::string(int row)> m_updateCondition;

    // The row number as the frame's status bar shows it: "%d:%d" once the count is known,
    // "%d ..." while more rows may follow. Row numbers are places in the result.
    std::string RowNumberText() const;
    // The place in the result of the grid's first row (rows dropped above it).
    long FirstRowNumber() const { return m_firstRow; }
    long TotalRows() const { return m_total; }

    std::uint32_t m_fetchState = 0;
    int m_rowCap = DefaultRowCap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Ends the recordset's lazy start; its failure is reported once and breaks the grid.
    void FinishLazyStart();
    void Fail(CException& error);
    int PageRows() const;
    void DropAboveCap();

    sTable* m_table = nullptr;
    bool m_lazyPending = false;
    bool m_lazyQueued = false;
    bool m_fetching = false;
    bool m_rowCapLifted = false;
    long m_firstRow = 0;
    long m_total = 0;
};
