// The base of every report list of the system that shows the rows of one SQL query. A
// derived list gives the query, the recordset that reads it and the way one record
// becomes one row; the base fetches (framing the query with the filter and the sort),
// keeps the selection over a refill, sorts by a clicked column in the list or on the
// server (option bListSortByServer), filters and finds through its dialogs, shows and
// hides columns, saves itself to a text file, and has a context menu (menu 5000), keys
// (accelerator table 6011) and a status-bar indicator (18400). Its settings (widths,
// selection, filter, sort) go to the configuration profile.
//
// The rows live in a model of the list's own (a vector of rows of code page 1251 texts),
// shown by the view; nothing is made per cell until it is painted.
#pragma once
#include "quorcore/CImages.h"

#include <QTableView>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CConfigProfile;
class CDatabase;
class CErrorHandler;
class CGlobalOptions;
class CRecordset;
class CSearchHistory;
class QMenu;

namespace ui {
class CommandRouter;
}

// The list control's item, as a derived list fills it in InsertRow.
inline constexpr std::uint32_t LVIF_TEXT = 0x0001;
inline constexpr std::uint32_t LVIF_IMAGE = 0x0002;
inline constexpr std::uint32_t LVIF_PARAM = 0x0004;
inline constexpr std::uint32_t LVIF_STATE = 0x0008;
inline constexpr std::uint32_t LVIS_FOCUSED = 0x0001;
inline constexpr std::uint32_t LVIS_SELECTED = 0x0002;
// The state image (the check box: 1 cleared, 2 checked) in bits 12 to 15 of a state.
inline constexpr std::uint32_t LVIS_STATEIMAGEMASK = 0xF000;
constexpr std::uint32_t INDEXTOSTATEIMAGEMASK(std::uint32_t index)
{
    return index << 12;
}
inline constexpr std::uint32_t LVNI_ALL = 0x0000;
inline constexpr std::uint32_t LVNI_FOCUSED = 0x0001;
inline constexpr std::uint32_t LVNI_SELECTED = 0x0002;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

struct LVITEM
{
    std::uint32_t mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    std::uint32_t state = 0;
    std::uint32_t stateMask = 0;
    const char* pszText = nullptr;   // code page 1251
    int iImage = -1;
    std::intptr_t lParam = 0;
};

// The list's command ids (menu 5000, accelerator table 6011).
namespace quorcore {
inline constexpr std::uint32_t ID_BASELIST_FILTER = 46004;
inline constexpr std::uint32_t ID_BASELIST_REFRESH = 46010;
inline constexpr std::uint32_t ID_BASELIST_SHOWCOL_FIRST = 46011;   // columns 1 to 15
inline constexpr std::uint32_t ID_BASELIST_SHOWCOL_LAST = 46025;
inline constexpr std::uint32_t ID_BASELIST_SAVE_TO_FILE = 46028;
inline constexpr std::uint32_t ID_BASELIST_FIND_NEXT = 46029;
// Columns past the fifteenth: their own range, clear of the save and find-next commands.
inline constexpr std::uint32_t ID_BASELIST_SHOWCOL_MORE = 46200;
inline constexpr std::uint32_t ID_EDIT_FIND = 57636;
inline constexpr std::uint32_t ID_INVERT_SELECTION = 41150;
inline constexpr std::uint32_t ID_INDICATOR_LIST = 18400;
// The command that shows or hides the column.
std::uint32_t ShowColumnCommand(int column);
}

class CListBase : public QTableView
{
public:
    enum EFilterType { ftNone = 0, ftText = 1, ftDate = 2, ftNumber = 3 };

    // One column that can be filtered and sorted on the server: its name in the result
    // of the list's query, and how the filter dialog offers conditions on it.
    struct TFieldInfo
    {
        std::string m_strFieldName;
        EFilterType m_FilterType = ftNone;
    };

    ~CListBase() override;

    // Takes the place of the dialog's control `id` (a list box of the template); its
    // "singlesel" style makes a single-selection list. False without such a control.
    bool SubclassDlgItem(int id, QWidget* dialog);

    // The class name of the list's run-time class record, the start of its settings'
    // section: derived lists that had one give its name, so that saved settings are found.
    virtual const char* GetRuntimeClassName() const { return "CListBase"; }

    virtual void Init();
    virtual void InitImageList() {}

    // The columns. A non-empty field name attaches a TFieldInfo.
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT,
                     int width = -1, const char* fieldName = nullptr, EFilterType type = ftNone);
    // Removes the column with its cells; false when there is no such column.
    bool DeleteColumn(int column);
    int GetColumnCount() const;
    std::string GetColumnHeading(int column) const;
    // 0 for a hidden column.
    int GetColumnWidth(int column) const;
    // 0 or less hides the column.
    bool SetColumnWidth(int column, int width);
    TFieldInfo* GetColData(int column) const;
    const char* GetFieldName(int column) const;
    EFilterType GetFilterType(int column) const;

    // The rows.
    int InsertItem(const LVITEM& item);
    int InsertItem(int index, const char* text, int image = -1);
    bool SetItem(const LVITEM& item);
    bool SetItemText(int row, int column, const char* text);
    std::string GetItemText(int row, int column) const;
    bool SetItemData(int row, std::intptr_t data);
    std::intptr_t GetItemData(int row) const;
    // The row's picture in the list's images; -1 for none or no such row.
    int GetItemImage(int row) const;
    bool SetItemState(int row, std::uint32_t state, std::uint32_t mask);
    std::uint32_t GetItemState(int row, std::uint32_t mask) const;
    int GetItemCount() const;
    // A capacity hint.
    void SetItemCount(int count);
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetSelectedCount() const;
    // The next row after `start` (-1: from the first) with the flags (LVNI_SELECTED,
    // LVNI_FOCUSED); -1 when none.
    int GetNextItem(int start, std::uint32_t flags) const;
    bool EnsureVisible(int row);
    bool IsSingleSelection() const;
    void SetSingleSelection(bool single);
    // Check boxes in the first column: state image 1 cleared, 2 checked. A click, or a
    // change of the state image through SetItemState, asks OnItemChanging first.
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const;

    CDatabase* GetDatabase() const { return m_pDB; }
    const std::string& GetFilter() const { return m_strFilter; }
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bSortAscending; }
    const std::string& GetProfileSection() const { return m_strProfileSection; }
    const std::string& GetSelectionKey() const { return m_strSelectionKey; }

    // Filling and ordering.
    void ResetData(bool keepSelection, int expectedRows);
    void Sort(int column, bool ascending);
    // A condition that would make the list's one query two statements as the server reads
    // it (a ";" or a second statement outside quotes and comments, a string form the server
    // reads otherwise than T-SQL) is refused (the user is told) and the filter stays as it
    // was; false then. A null condition is an empty one.
    bool SetFilter(const char* condition, bool reload);
    // "SELECT * FROM (<query>) T <WHERE part> <ORDER BY part>" when either part is there.
    void FrameSQL(std::string& sql) const;
    std::string GetFilterSQL() const;
    bool GetOrderSQL(std::string& order) const;

    // Search and selection.
    int Find(const char* text, int column, int start, bool select, int exact);
    void SelectAll();
    void ClearSelection();
    bool OnFilter();
    void OnFind(const char* initialText);
    void OnFindNext();
    void OnInvertSelection();
    void OnBaseListShowCol(std::uint32_t id);
    // Asks for a file and writes the visible columns; false when nothing was written.
    bool OnSaveToFile();
    // Writes SaveText to the file whole, or leaves the file as it was and tells why
    // (through the error handler); false then.
    bool SaveToFile(const QString& path);
    // The rows as the saved file holds them: code page 1251, a TAB after every visible
    // cell, CR LF after every line, the heading line first.
    std::string SaveText() const;
    void OnColumnclick(int column);
    // The status-bar indicator's text: "rows : focused" or "rows : focused : selected".
    std::string IndicatorText() const;

    // The caller's commands at the top of the context menu (copied; the caller keeps
    // `menu`); 1.
    int InsertUserMenu(QMenu* menu);
    // The context menu at the point (screen coordinates), as the menu key or the mouse
    // opens it.
    void ShowContextMenu(const QPoint& point);

    // Saved settings in the profile (section: the class name and `suffix`).
    void InitProfileParams(const char* suffix);
    void SaveProfileParams();

    // The sort's comparison of two rows by the current sort column and direction: a
    // strict weak order. Dates: equal dates are equal, texts that are no dates come
    // before every date, ties go by the text.
    static int CompareProc(int rowA, int rowB, CListBase* list);

    ui::CommandRouter& Router();

protected:
    CListBase(CDatabase* database, CErrorHandler* handler, CGlobalOptions* options,
              CConfigProfile* profile, CSearchHistory* history, QWidget* parent = nullptr);

    virtual void GetSQL(std::string& sql) = 0;
    // The recordset (the derived list's) that ResetData opens; null shows nothing.
    virtual CRecordset* GetRecordset() = 0;
    // Adds the current record as row item.iItem; false ends the fetch.
    virtual bool InsertRow(CRecordset* recordset, LVITEM& item) = 0;
    // Before a row's state changes (the check box's state image): true refuses the
    // change, which then leaves the row as it was.
    virtual bool OnItemChanging(int row, std::uint32_t oldState, std::uint32_t newState)
    {
        (void)row, (void)oldState, (void)newState;
        return false;
    }
    // A row leaves the list with its item data (DeleteItem, DeleteAllItems, a refill): the
    // list frees what the data owns. A derived list that owns row data deletes its rows in
    // its own destructor.
    virtual void OnDeleteItem(std::intptr_t data) { (void)data; }
    virtual void SaveSelection();
    virtual int RestoreSelection();
    virtual void PreTrackPopupMenu(QMenu* popup);
    virtual void InitMenu() {}
    virtual void TrackPopupMenu(QMenu* popup, const QPoint& point);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    CDatabase* m_pDB;
    CErrorHandler* m_pErrorHandler;
    std::string m_strSelectionKey;
    CImages m_Images;
    int m_nSortColumn = 0;
    bool m_bSortAscending = true;
    std::string m_strFilter;
    std::string m_strLastSearch;
    int m_nLastSearchExact = 0;
    int m_nLastSearchColumn = 0;
    std::map<int, int> m_HiddenColumnWidths;
    std::unique_ptr<QMenu> m_UserMenu;
    std::string m_strProfileSection;
    bool m_bGrid = true;
    bool m_bSortByServer = false;
    CConfigProfile* m_pProfile;
    CSearchHistory* m_pSearchHistory;

private:
    // The entries of the columns' submenu, brought up to date as it opens.
    void UpdateColumnsMenu(QMenu& menu, ui::CommandRouter& router);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The widths of every column of a list in the profile: "CBaseList_Column_Width", each a
// decimal number followed by a comma. Loading applies them only when there are as many
// as the list has columns (1), else changes nothing (0); a hidden column has width 0.
int LoadBaseListSettings(QTableView* list, const char* section, CConfigProfile* profile);
int SaveBaseListSettings(QTableView* list, const char* section, CConfigProfile* profile);
