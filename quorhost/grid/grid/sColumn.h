// The browser grid: a table view over a model of ours whose row i holds a state (the check
// image) and the buffered row it shows; cell texts are made only when a cell is painted.
// Every grid is in a registry of live grids, so work posted to one finds it gone safely.
#pragma once
#include <controls/CqrnListCtrl.h>
#include <interpreter/sFieldsManager.h>

#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CBRItem;
struct CColumnOptions;
class CLaunchpadDoc;
class sColumnModel;
class sField;
class sFormView;

// One field of the query as the grid shows it.
struct sColumnInfo
{
    // List column that shows the field; -7 none yet, -1 hidden.
    int key = -7;
    // The field's type bits, the stored column's option bits and the grid's own.
    std::uint32_t flags = 0;
    int fieldNumber = -1;
    sField* field = nullptr;
};

class sColumn : public CqrnListCtrl, public sRecordList
{
    Q_OBJECT

public:
    // m_State bits.
    enum State : std::uint32_t {
        CountKnown = 0x40,
        BuiltOverManager = 0x80,
        Unusable = 0x200,
        // An incremental search runs: m_SearchText holds what was typed.
        Searching = 0x20000,
        FilterActive = 0x100000,
        EditOnTyping = 0x10000000,
        OwnsDescriptions = 0x400000,
        NoData = 0x800000,
        MasksOff = 0x2000000,
        RowsOfManager = 0x8000000,
    };
    // m_ViewFlags bits read by the drawing.
    enum ViewFlag : std::uint32_t {
        LinkedScrolling = 0x1,
        // The row-number display leaves out the filtered count.
        NoFilteredCount = 0x800,
        NegativeBackground = 0x1000,
        NoFirstColumn = 0x8000,
        Interior = 0x10000,
        CurrentCellHighlight = 0x80000,
        Caret = 0x100000,
    };
    // Column flag bits.
    enum ColumnFlag : std::uint32_t {
        AsNumber = 0x2,
        Hidden = 0x4,
        // Also shown in the interior grid.
        InInterior = 0x8,
        ColourColumn = 0x10,
        Expression = 0x20,
        Editable = 0x80,
        // The bits of a stored browser column that a column takes: hidden, in the interior
        // grid, colour, expression, editable.
        StoredOptions = Hidden | InInterior | ColourColumn | Expression | Editable,
        Numeric = 0x20000,
        Memo = 0x80000,
        Text = 0x100000,
        Date = 0x400000,
        // The table grid's marks, cleared with the sort marks: a condition on the column
        // is in the query, and an order of the query by the column is running.
        FilteredInDatabase = 0x8000,
        OrderPending = 0x10000,
    };
    // m_BitOptions bits: read by the drawing, and the table grid's filter that always goes
    // to the database.
    enum Option : std::uint32_t {
        EmptyForNull = 0x8,
        GridLines = 0x20,
        EmptyForZero = 0x80,
        DatabaseOnlyFilter = 0x800,
        // The user changed an option since the owner last saved them.
        OptionsChanged = 0x20000,
    };
    static constexpr std::uint32_t NoColour = 0x2000000;
    static constexpr int NoRow = -777;
    // The ODBC type of a 64-bit integer column.
    static constexpr int BigIntType = -5;
    static constexpr int RowChangeOff = -776;

    explicit sColumn(QWidget* parent = nullptr);
    ~sColumn() override;

    // The live grid of an identity, or null once it has gone; identities are not reused.
    static sColumn* FromIdentity(std::int32_t identity);
    static bool ValidPtr(const sColumn* grid);
    std::int32_t Identity() const { return m_identity; }
    // Queues work for the grid of the identity: it runs from the event loop, and not at
    // all when the grid has gone by then.
    static void PostToGrid(std::int32_t identity, std::function<void(sColumn&)> work);

    // Binding and columns.
    virtual int BuildByFieldsManager(sFieldsManager* manager);
    // Whether a build over the manager gives the interior grid columns: a column of the
    // stored browser marked for it.
    bool WantsInterior(const sFieldsManager* manager) const;
    void CreateInfo(short count);
    void SetInfo(short key, std::uint32_t bits, short index, sField* field);
    void ClrAllInfo(std::uint32_t bits);
    sColumnInfo* GetColumnInfo(short key);
    sColumnInfo* GetFieldInfo(short number);
    sColumnInfo* GetCurrentInfo() { return GetColumnInfo(static_cast<short>(m_CurColumn)); }
    short GetCountInfo() const { return m_nColumns; }
    // Inserts one list column for a field; 1 on success.
    int insert(const std::string& heading, int sqlType, int precision, int column, int index,
               int widthChars, sField* field);
    void ZeroFieldsManager(sFieldsManager* manager);
    sFieldsManager* GetFieldsManager() const { return m_pFieldsManager; }

    // The interior grid: a one-row grid of the view's, below or above this one, that shows
    // the focused row's columns marked for it (stored option 0x8). It is offered before a
    // build and kept only when a column went to it; it takes no focus, forwards its keys
    // to this grid and ignores clicks. Its row is the focused row's record, never its own.
    sColumn* GetInterier() const { return m_pInterier; }
    void SetInterier(sColumn* interior) { m_pInterier = interior; }
    // Fits the list columns to a width (0: the grid's own): with `force` the difference to
    // the width is shared among them; otherwise each gets an equal share, or, with Ctrl
    // held, each fits its heading. Nothing while Shift is held.
    void ResizeColumn(int width, bool force);
    // The same for the interior grid; a width of 0 means this grid's width.
    void ResizeColumnInterier(int width, bool force);
    // Fits the list column's width to its heading and the texts of the rows shown; the
    // options count as changed.
    void OptimizeColumnWidth(int column);
    // Removes every column and row and unbinds the grid (and its interior grid, which is
    // hidden and let go).
    virtual void ResetColumns();

    // Rows.
    int AddRecord(sOneRecord* record, int notify, int at);
    // Appends rows in one insertion, for a block read.
    void AppendRecords(const std::vector<sOneRecord*>& records);
    // Inserts rows in one insertion before row `at`.
    void InsertRecords(int at, const std::vector<sOneRecord*>& records);
    // Removes the first rows at once and frees their records, unless they are the
    // manager's to keep.
    void DropTopRows(int count);
    // The same for `count` rows from row `from`.
    void DropRows(int from, int count);
    int SetRecord(void* old, void* record);
    void FreeRecord(void* record);
    void DelItem(int fromTop, int count);
    void FreeAllRecords(int keep);
    void DeleteItems();
    void InsertEmptyRecord();
    int RePopulate(int focus);
    virtual int OnNextPrev() { return 0; }

    // Texts and colours.
    // The display text of a cell: the row's null flag, not its text, makes a null.
    std::string GetText(const sColumnInfo* info, const sOneRecord* record) const;
    // Colours of the row being drawn from its colour columns (key 0), or those governing one
    // column.
    void DefineColor(const sOneRecord* record, int item, int key);
    // Parses a colour text into colour numbers; the rest of the text after the colour, or
    // null when no background was given.
    static const char* DefineColorFromText(const char* text, long defaultNumber,
                                           std::uint32_t* background, std::uint32_t* foreground,
                                           bool numeric);
    // Shortens the text with three dots to fit the width; true when shortened.
    static bool MakeShortString(const QFontMetrics& metrics, std::string& text, int width,
                                int offset);
    // A settings colour number (1 to 255) as a colour value 0x00BBGGRR.
    static std::uint32_t ColourOfNumber(std::uint32_t number);
    // A new list font (null: the grid's own again): the selection font follows, the rows
    // are measured again, the interior grid takes the same font.
    void SetLFont(const QFont* font);
    void SetSelFont();
    // The row-number display's text for a row: its place, and the row count once it is
    // known (with the filtered count under a filter over all rows), then the search text
    // while one is typed.
    std::string RowNumberText(int row) const;

    // Find, filter and sort over the rows in memory (a grid built over a fields manager).
    // The match mode is the locator's, in m_State: 0x8000 equal, else 0x10000 starts, else
    // contains; texts compare by code page 1251's case rules.
    virtual int SetFiltr(short key, const char* text, int byColumnKey);
    // The rows come back in the order they had before the filter; 1 when one was removed.
    virtual int DelFiltr();
    // Whether an in-memory filter keeps the rows from before it.
    bool HasFilterCache() const { return !m_ItemCache.empty(); }
    // Sorts by the current column, ascending unless it is sorted ascending now; ties go to
    // the following columns with `tieBreak`.
    void OnSortItems(bool tieBreak);
    // The rows held, marked ones first, each group in its order; the header's mark
    // descending.
    void SortByCheckMarks();
    // The order command: the rows in memory sorted by the current column.
    virtual void OnButtonOrder() { OnSortItems(false); }
    // The next row from *start whose cell contains (or equals) the text; it is focused.
    sOneRecord* Seek(short key, const char* text, int byColumnKey, int* start, bool contains);
    // The typed search: Seek over the rows held here; a grid that reads its rows on demand
    // searches on through them.
    virtual sOneRecord* Find(short key, const char* text, int byColumnKey, int* start,
                             bool contains)
    {
        return Seek(key, text, byColumnKey, start, contains);
    }
    // Whether a cell's text passes the match of the mode against the pattern.
    bool MatchValue(std::uint32_t mode, const sColumnInfo& info, const std::string& cell,
                    const std::string& pattern) const;
    enum MatchMode : std::uint32_t { MatchEqual = 0x8000, MatchStarts = 0x10000 };
    static constexpr std::uint32_t SearchMode = 0x4000;
    // Opens the locator at the current column with m_SearchText; on confirmation the text
    // and the search or restrict mode and match mode it ended with are kept. 1 confirmed,
    // 0 cancelled or without a locator or columns.
    int GetLocator();
    std::string m_SearchText;
    enum SortFlag : std::uint32_t { SortedUp = 0x100, SortedDown = 0x200 };

    // Keys: columns chosen, widened and moved, the cell and the row copied, the view's
    // command 3806 posted by Backspace.
    static constexpr int RestoreCommand = 3806;
    // Where the grid's posted commands go (the view's command handling).
    std::function<void(int command)> m_postCommand;
    // Gives a number column (not a date, not an integer) n decimals: a "%" mask keeps its
    // width and the rest and takes n after its point, another mask stays, no mask becomes
    // the locale number mask "%.nx".
    static void SetDecimals(sColumnInfo& info, int decimals);
    // Moves list column `from` to `to` with its description, caption and width.
    void MoveColumn(int from, int to);
    std::string RowText(int row) const;
    // A list column's heading as shown, and the width it was inserted with.
    std::string HeadingText(int column) const;
    void SetHeadingText(int column, const std::string& text);
    int InsertedWidth(int column) const;

    // Saved view options: one record per description (width, flags, sort mark, list
    // column, field, decimals); records are applied only when there is one for every
    // description, and a saved sort runs again in its direction.
    void SaveOptions(std::vector<CColumnOptions>& records) const;
    void RestoreOptions(const std::vector<CColumnOptions>& records);
    // The decimals of a number column (not a date, not an integer, with a field): the
    // mask's, else the default number of digits; -1 for other columns.
    static int GetDecimals(const sColumnInfo& info);

    // The browser object's event procedure, run through the grid's document: a row clicked
    // or its check mark changed (59, the mark as the text), a click beside the check mark or
    // a column chosen by key (60, "-1"), before a cell edit (61, the value), after it
    // confirmed (64) or cancelled (65), after an edited value was stored (66). A result
    // of -2 to 61 or 64 refuses the edit.
    enum Event : int {
        EventClick = 59,
        EventColumn = 60,
        EventBeforeEdit = 61,
        EventEdited = 64,
        EventEditCancelled = 65,
        EventStored = 66,
    };
    static constexpr int EventVeto = -2;
    // -1 without a document or a procedure, else the procedure's result.
    int RunEvent(int code, int fieldNumber, const std::string& text);
    // A click on the row: it becomes the manager's focused record; a mark (0 cleared, 1
    // marked) is written into the colour column's text; events 59 (mode 0 or 1) or 60.
    void DoOneClick(sColumnInfo* info, int row, int mode);
    // The current cell edited in place through the locator (started by typing when
    // m_SearchText holds the typed text): 1 handled or refused, 0 when the column is not
    // editable. Every way into a cell edit comes here, and MayEditCells refuses first.
    int BeginEdit();
    // Whether cells may be edited in place now, asked silently: the browser object's edit
    // right, command "113" not switched off by a script (for the application or the view
    // the grid lies in), no cross tab, and the owner's rule.
    bool MayEditCells() const;
    // The owner's own rule for editing cells in place (the browser window's: its edit
    // right and no script procedure on the edit key); unset, the rest decides.
    std::function<bool()> m_cellEditRule;
    // The repository's picture of that name for a cell whose text is character 4 and the
    // name; loaded once, null when there is none.
    const QPixmap* PictureOf(const std::string& name) const;
    // Forgets the expression texts made for the record (for every row without one).
    void ForgetExpressionTexts(const sOneRecord* record = nullptr);
    // Stores an edited value in the row and runs event 66; 1.
    virtual int SaveOnDataBase(sField* field, std::string& value, sColumnInfo* info);
    // The row-change handler of every focus change: the row's record becomes the
    // manager's focused record, a linked grid over the same rows follows, the frame shows
    // the row number, and the document's row-change text runs once per new row (its
    // linked documents re-read on any answer but 0); nothing of that while m_LastRow is
    // RowChangeOff. The row, or -1.
    int drawCurrentNum(int row);
    // The row that shows the record; NoRow when none does.
    int GetFocusedFromRecord(const sOneRecord* record) const;
    // The column under the point becomes current.
    void OnButtonDown(const QPoint& point);
    // A header click: the column becomes current and the grid is ordered by it.
    void OnColumnclick(int column);
    // Command 3824: linked scrolling with the other grid over the same rows, switched off
    // when on; switched on when a row is focused and the other grid shows its record (its
    // filter removed first when it does not), that row focused there. In a tree window the
    // command goes to the tree.
    static constexpr int LinkListCommand = 3824;
    void OnLinkList();
    // Its update: whether the command is enabled; `checked` gets whether linked scrolling
    // is on (in a tree window the tree window's update of the command tells both).
    bool OnUpdateLinkList(bool* checked = nullptr) const;

    // The check-mark operations scripts call, by flag word; rows count from 1 (0x100 the
    // count, 0x80 all rows read first, 0x40 the first marked row, 0x4 a row's mark, 0x8
    // every row, 0x1 mark, 0x2 clear, 0x10 toggle, 0x20 then the next row); -1 for any
    // other word.
    int SetCheckBox(std::uint32_t flags, int row);
    // A value picked through the locator over the named field's cell, starting from
    // `initial` (else the field's text), offered from a SELECT or Exec `source`'s first
    // column when one is given; an empty name gives the current column's field number.
    // 1 picked, 2 cancelled or not possible, 3 failed (reported).
    int EditCol(std::string& value, const std::string& fieldName, const std::string& initial,
                const std::string& source);

    // Hot tracking: the row under the mouse is drawn tinted with the highlight colour.
    void SetHotTracking(bool on);
    bool HasHotTracking() const { return m_hotTracking; }
    int HotRow() const { return m_hotRow; }
    // Check marks: state image 1 cleared, 2 marked, 0 none.
    void SetCheckBoxes(bool on);
    void SetCheck(int row, bool checked);
    int GetItemState(int row) const;

    // sRecordList.
    int GetItemCount() const override;
    bool HasCheckBoxes() const override { return m_checkBoxes; }
    bool IsChecked(int row) const override;
    sOneRecord* GetRecord(int row) const override;
    void SetMark(int mark) override { m_mark = mark; }
    void SetCurrentRow(int row) override;
    int GetCurrentRow() const override;
    void ShowCurrent() override;
    void AppendRecord(sOneRecord* record) override;
    void RemoveRecord(sOneRecord* record) override;
    void DeleteItem(int row) override;
    int ReplaceRecord(sOneRecord* old, sOneRecord* record) override;
    void RemoveAll() override;
    void CopyItems(const sRecordList& other) override;
    void ChangeFlags(std::uint32_t clear, std::uint32_t set) override;
    void SetFieldsManager(sFieldsManager* manager) override;
    bool ShowsTable(const sTable*) const override { return false; }
    int OnNext() override { return OnNextPrev(); }
    void ForgetManager() override;

    std::uint32_t m_FonColor = NoColour;
    std::uint32_t m_TextColor = NoColour;
    std::uint32_t m_NegativeColor = 0;
    std::vector<sColumnInfo> m_pInfo;
    sFieldsManager* m_pFieldsManager = nullptr;
    CLaunchpadDoc* m_pDocument = nullptr;
    int m_LastRow = NoRow;
    char m_Separator = '|';
    std::uint16_t m_CurColumn = 0;
    short m_nColumns = 0;
    int m_FocusedItem = -1;
    std::uint32_t m_ViewFlags = 0;
    int m_MaxRow = 0;
    std::uint32_t m_State = Unusable;
    int m_Filtered = 0;
    short m_FieldLimit = -1;
    std::uint32_t m_BitOptions = 0;
    // The export templates chosen in the list options.
    std::string m_ExcelTemplate;
    std::string m_WordTemplate;
    int m_RowHeight = 0;
    CBRItem* m_pResource = nullptr;
    QFont m_SelFont;
    int m_InterierList = 0;
    // The list's window colour, the cells' background where no colour is given.
    std::uint32_t m_ListBackground = 0xFFFFFF;
    // The application's language: 2 and below show an empty value as "(пусто)".
    int m_language = 1;

protected:
    // The row's place among all the rows of the result, from 1, and their count once it is
    // known.
    virtual long RowPlace(int row) const { return row + 1; }
    virtual long KnownRowCount() const { return m_MaxRow; }
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // The description of a list column, or with byColumnKey 0 of a field.
    sColumnInfo* FindInfo(short key, int byColumnKey);
    // A typed character opens the locator with it: confirmed in restrict mode the column is
    // filtered by the text, in search mode (and for expression columns) the next row whose
    // cell holds it is focused.
    void TypedToLocator(const std::string& typed);
    // The rows between the old and the new focused row take the old row's check mark
    // (all marked without an old row), each clicked in turn.
    void MarkPassedRows(int old, int now, sColumnInfo* info);
    // The width of the check image at a row's left.
    int CheckImageWidth() const;
    // The view the grid lies in, null outside one.
    sFormView* ParentView() const;
    // Shows the row's number on the frame's status line when the grid is in the frame's
    // active view.
    void ShowRowNumber(int row);
    // Where the locator opens over the current column of the row, in global coordinates.
    QPoint CellPoint(int row) const;
    // Whether the browser object's rights allow editing in place (function 7).
    static constexpr std::uint32_t EditFunction = 7;
    bool MayEdit() const;

private:
    friend class sColumnDelegate;
    std::int32_t m_identity;
    sColumnModel* m_model;
    bool m_checkBoxes = false;
    bool m_hotTracking = false;
    bool m_headerDoubleClick = false;
    void OnHeaderClicked(int column);
    void OnHeaderDoubleClicked(int column);
    int m_hotRow = -1;
    void SetHotRow(int row);
    int m_mark = 0;
    // Every row as it was before the filter, in its order, while a filter is active.
    struct CachedItem
    {
        std::uint32_t state;
        sOneRecord* record;
    };
    std::vector<CachedItem> m_ItemCache;
    // The interior grid's row goes when the record it shows leaves this grid.
    void InteriorForget(const sOneRecord* record);
    // Empties and unbinds the interior grid.
    void InteriorEmpty();
    // Makes the interior grid show the row's record (none: no row).
    void InteriorShow(int row);
    QPointer<sColumn> m_pInterier;
    // The colour column that governs per-column colouring while a row is painted.
    const sColumnInfo* m_colourColumn = nullptr;
    friend class sColumnModel;
    // An expression column's text of a row: its script text with the row's fields and the
    // variables written in, made once per row and kept until the rows change.
    std::string ExpressionText(const sColumnInfo& info, const sOneRecord& record,
                               const char* raw) const;
    mutable std::unordered_map<const sOneRecord*, std::unordered_map<int, std::string>>
        m_expressionTexts;
    // The repository's pictures by name, a missing one kept as a null picture.
    mutable std::unordered_map<std::string, QPixmap> m_pictures;
};
