// The table grid: a grid whose rows come from a script recordset read block by block, only
// as far as the user looks, with a first screen that does not wait for the whole result.
#pragma once
#include "grid/sColumn.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBRItem;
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
        CursorAbove = 0x20,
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
    // Binds the grid to the recordset and builds its columns from its fields and the stored
    // browser object's columns (none: from the fields alone); 1 when built.
    int AddColumns(sTable* table, const CBRItem* item) { return AddColumns(table, nullptr, item); }
    // The same with the view's interior grid offered for the columns marked for it; it is
    // kept (GetInterier) only when one went to it.
    int AddColumns(sTable* table, sColumn* interior, const CBRItem* item);
    // The same over the bound recordset.
    int AddColumns(const CBRItem* item) { return AddColumns(m_table, GetInterier(), item); }
    // Binds the grid to the recordset's fields manager (after a query ran anew, which may
    // have made its fields afresh); a grid without columns gets them built from the
    // recordset (the interior grid kept, its columns fitted to the grid's width).
    void RestoreFieldsManager(sTable* table);
    // Fills from the first record; 1, or 0 without columns or a recordset.
    int OnFirst();
    // The next block; 0 when nothing more came.
    int OnNext() override;
    // The block before the grid's first row, when rows were dropped above it: the rows
    // are read by their places in the result, and rows beyond the cap are dropped at the
    // bottom. 0 when nothing came.
    int OnPrev();
    // Fills with the result's last rows and focuses the last; 1, 0 without columns or a
    // recordset.
    int OnLast();
    int OnNextPrev() override { return OnNext(); }
    void FillData(bool forward, bool showNumber);
    // Seeks the value in the field (-1: the first list column) from the first row, or after
    // the focused one with flag 4, reading further blocks of the recordset until it is
    // found: a substring ignoring case, the whole trimmed cell with flag 1, case counting
    // with flag 8; flag 2 runs the query again first. An empty value runs the query again
    // and fills from the first row. 1 found (the row focused), 0 not.
    int FillAndSeek(const std::string& value, int field, sTable* table, std::uint32_t flags);
    // Reads every row (the cap lifted); the rows read.
    int OnRecordAll();
    // Whether every row of the result is in the grid: the end read, none dropped.
    bool HoldsAllRows() const;
    // Runs the recordset's query again (keeping its position when asked) and reads the
    // rows anew from the first; 1 when it ran, 0 when it failed (the grid then broken).
    int OnResetCompile(sTable* table, bool keepPosition, bool forget);
    // Reads the query's rows again from the first, after it ran anew.
    void ReRead();

    // A grid holding all its rows filters and sorts them in memory (unless the filter is
    // the database's only); otherwise the condition of the locator's mode goes into the
    // query's WHERE (HAVING for an aggregate) and the query runs again, and an order runs
    // the query again ordered by the column. A typed text reaches the statement only as a
    // quoted literal or a number read from it. 1 when a filter was applied.
    int SetFiltr(short key, const char* text, int byColumnKey) override;
    // Removes the filter in memory, or asks the locator for the column's filter anew: an
    // empty text runs the query as it was opened, another filters by it.
    int DelFiltr() override;
    void OnButtonOrder() override;
    // The condition a filter of the column puts into the query for the typed text in the
    // locator's mode (m_State); empty when the text gives none (a number column's text that
    // is no number, a date column's that is no date). `having` tells whether it belongs to
    // HAVING, `orderBy` the ORDER BY that a number or date column's filter gives, if any.
    std::string FilterCondition(const sColumnInfo& info, const std::string& text, bool& having,
                                std::string& orderBy) const;

    // Writes a typed value into the cell's column of the row's database row: the value is
    // bound as a parameter of the field's type (a number column takes only a number), the
    // row is the one the view's condition selects, and the write is undone and reported
    // unless it changed exactly one row. 1 when written, 0 when refused or undone.
    int UpdateColumn(int row, short column, const std::string& value);
    // The same write of one column of the row the condition selects in the table, for a
    // list that is no grid (the tree's label edits): 1 when exactly one row took it.
    static int WriteColumn(sSqlManager& connection, const sField& field, const std::string& table,
                           const std::string& condition, const std::string& value);
    // A cell edit goes to the database; only a value written there is stored in the row
    // (event 66 after it). 1.
    int SaveOnDataBase(sField* field, std::string& value, sColumnInfo* info) override;
    // The view's condition of a row for a cell write (its request 28), a T-SQL text.
    std::function<std::string(int row)> m_updateCondition;

    // The focused row's number as the frame's status bar shows it; row numbers are places
    // in the result.
    using sColumn::RowNumberText;
    std::string RowNumberText() const { return RowNumberText(GetCurrentRow()); }
    // The place in the result of the grid's first row (rows dropped above it).
    long FirstRowNumber() const { return m_firstRow; }
    long TotalRows() const { return m_total; }

    std::uint32_t m_fetchState = 0;
    int m_rowCap = DefaultRowCap;

protected:
    long RowPlace(int row) const override { return row < 0 ? 0 : m_firstRow + row + 1; }
    long KnownRowCount() const override { return m_total; }
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Ends the recordset's lazy start; its failure is reported once and breaks the grid.
    void FinishLazyStart();
    void Fail(CException& error);
    int PageRows() const;
    void DropAboveCap();
    // Rows beyond the cap dropped at the bottom, after a block was read before the top.
    void DropBelowCap();
    // Whether the recordset's text is a query that a filter or an order may change.
    bool IsFilterableQuery() const;
    // The conditions the locator's filters put into the query, in their order, each with
    // its field; they reach the recordset as its typed values (ComposeTypedConditions).
    struct TypedCondition
    {
        int field;
        std::string condition;
        bool having;
    };
    std::vector<TypedCondition> m_typedConditions;
    void ComposeTypedConditions();
    void ForgetTypedConditions();

    sTable* m_table = nullptr;
    bool m_lazyPending = false;
    bool m_lazyQueued = false;
    bool m_fetching = false;
    bool m_rowCapLifted = false;
    long m_firstRow = 0;
    long m_total = 0;
};
