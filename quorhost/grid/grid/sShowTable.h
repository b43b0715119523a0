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
    // Reads every row (the cap lifted) under a progress window ("Загрузка данных...")
    // whose Cancel stops the read with the rows read so far kept; the rows held.
    int OnRecordAll();
    // Whether a read of every row runs.
    bool IsSetAllFetch() const { return m_loadingAll; }
    // Focuses the first row (the first record read again when rows were dropped above),
    // or reads every row and focuses the last.
    void MoveFocus(bool toFirst);
    // Moves the focus by a navigation command: 33 page up, 34 page down, 38 up, 40 down,
    // 0xE900 first, 0xE901 last, 0xE902 next, 0xE903 previous, 0xE904 the focused row
    // again. The command becomes 0 when the move failed. The result, 0 for another command.
    int OnMove(std::uint32_t& command);
    enum MoveCommand : std::uint32_t {
        MovePageUp = 33,
        MovePageDown = 34,
        MoveUp = 38,
        MoveDown = 40,
        MoveFirst = 0xE900,
        MoveLast = 0xE901,
        MoveNext = 0xE902,
        MovePrevious = 0xE903,
        MoveRefocus = 0xE904,
    };
    // The search of the grid continued through the blocks not read yet, under a progress
    // window with Cancel once the rows held do not have it.
    sOneRecord* Find(short key, const char* text, int byColumnKey, int* start,
                     bool contains) override;
    // The focused row as a re-query finds it again: its place in the result, and the texts
    // of its first field and of the key columns.
    struct FocusedRow
    {
        bool valid = false;
        long place = 0;
        std::size_t fields = 0;
        struct Key
        {
            int field;
            std::string text;
            bool null;
        };
        std::vector<Key> keys;
    };
    FocusedRow KeepFocusedRow() const;
    // Focuses the row kept (by its place with `byPlace`, else by its key texts, at the
    // same place when it is gone). A row below the rows read is looked for at its place
    // first, the rows about it read from there; when it is not there the rows are walked
    // from the first, reading further blocks, and a walk past a hundred rows shows a
    // progress window whose Cancel stops it there.
    void Refocus(const FocusedRow& kept, bool byPlace);
    // Flags of a re-query: the focused row is found again by its place, not its keys.
    static constexpr std::uint32_t RefocusByPlace = 0x1;
    // Whether every row of the result is in the grid: the end read, none dropped.
    bool HoldsAllRows() const;
    // Runs the recordset's query again (keeping its position when asked) and reads the
    // rows anew from the first, to the row that was focused (RefocusByPlace: to its
    // place); 1 when it ran, 0 when it failed (the grid then broken).
    int OnResetCompile(sTable* table, bool keepPosition, bool forget, std::uint32_t flags = 0);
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

    // The browser object's extra items of the context menu, each ended by ";".
    std::string m_menuItems;
    std::uint32_t m_fetchState = 0;
    int m_rowCap = DefaultRowCap;

    // The update hint of a parent document's views that moves their rows by a key.
    static constexpr std::int32_t ParentNavigationHint = 1024;
    // The browser object's event of a double click on a row.
    static constexpr int EventDoubleClick = 46;

protected:
    long RowPlace(int row) const override { return row < 0 ? 0 : m_firstRow + row + 1; }
    // A double click on a row: with editing in place on, the cell's edit; otherwise event
    // 46 (the column's field, its number as the text), and unless the procedure refused,
    // the view is told (UM_COLUMN_DOUBLE_CLICK), which opens or chooses the row.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    long KnownRowCount() const override { return m_total; }
    void paintEvent(QPaintEvent* event) override;
    // Ctrl+Home and Ctrl+End move to the first and the last row; Shift with Up, Down,
    // Page Up or Page Down goes to the parent document's views (hint 1024) as well.
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Ends the recordset's lazy start; its failure is reported once and breaks the grid.
    void FinishLazyStart();
    // Focuses a row of the grid, in the middle of the view.
    void FocusRow(int row);
    // Reads the rows about a place of the result, from a page above it on; false when none
    // came (past the end, or a failure, which breaks the grid).
    bool ReadFrom(long place);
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
    bool m_loadingAll = false;
    // While a walk reads on (all rows, a search, a refocus), each fill reads at least this
    // many rows, so that its progress window is asked between larger reads.
    int m_walkRows = 0;
    long m_firstRow = 0;
    long m_total = 0;
};
