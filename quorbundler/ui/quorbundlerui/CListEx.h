// The editable report lists of the pages: rows of texts with several selected, renamed in
// place, sorted by a column header's click (code page 1251 order), the selection kept
// across refills; the file lists of a folder with their clipboard; the variables and the
// applications bound to their item's rows.
#pragma once
#include <quorbundler/PackItems.h>

#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class CommandRouter;
}

class CListEx : public QTreeWidget
{
public:
    explicit CListEx(QWidget* parent = nullptr);
    ~CListEx() override;

    // Columns, accelerators and commands.
    virtual void Init();
    // The rows into the item (save) or the item into the rows.
    virtual void UpdateRows(bool save) { (void)save; }
    int GetItemCount() const { return topLevelItemCount(); }
    int GetSelectedCount() const;
    // Row indexes of the selected rows, in row order.
    std::vector<int> SelectedRows() const;
    // Keeps every column's text of the first selected row (nothing when none is).
    void SaveSelection();
    // Selects the first row whose texts equal the kept ones, letter case aside, or row 0.
    void RestoreSelection();
    // Row text of a column (code page 1251).
    std::string RowText(int row, int column) const;
    int AddRowTexts(const std::vector<std::string>& texts, int image = -1);
    // Sorts by the column, reversing the order on a second click of the same column; the
    // selected row stays selected.
    void SortByColumn(int column);
    // Asks once, naming the count, then deletes the selected rows.
    void DeleteSelected();
    ui::CommandRouter& Router() { return *m_router; }
    bool IsMultiSelection() const;
    // The position indicator's text.
    std::string PositionText() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The context menu's popup of menu 136, -1 for none.
    virtual int GetMenuIndex() const { return -1; }
    void SortRows();

    std::unique_ptr<ui::CommandRouter> m_router;
    std::vector<std::string> m_savedSelection;
    int m_nSortColumn = 0;
    bool m_bAscending = true;
    bool m_bSorted = false;
};

// A list bound to an item's rows of type T: saving writes the rows into the item, loading
// fills the rows from it; both only while the list has a window.
template <class T>
class ListExTypes : public CListEx
{
public:
    ListExTypes(QWidget* parent, std::vector<T>* rows) : CListEx(parent), m_pRows(rows) {}
    void UpdateRows(bool save) override
    {
        if (!m_pRows)
            return;
        if (save) {
            SaveSelection();
            m_pRows->clear();
            for (int row = 0; row < GetItemCount(); ++row)
                m_pRows->push_back(GetRow(row));
            return;
        }
        clear();
        for (const T& record : *m_pRows)
            AddRecord(record);
        RestoreSelection();
    }
    virtual T GetRow(int row) const = 0;
    virtual void AddRecord(const T& record) = 0;

protected:
    std::vector<T>* m_pRows;
};

// The project's installer variables, bound to the scenario item's rows.
class CListVars : public ListExTypes<TPackVar>
{
public:
    CListVars(QWidget* parent, std::vector<TPackVar>* rows);
    void Init() override;
    TPackVar GetRow(int row) const override;
    void AddRecord(const TPackVar& var) override { AddRow(var.m_strName, var.m_strValue); }
    // Only a valid variable name is added.
    void AddRow(const std::string& name, const std::string& value);
    void AddVariable();
    void EditVariable();

protected:
    int GetMenuIndex() const override { return 1; }
};

// The applications a package looks for before it installs.
class CListCheckApps : public ListExTypes<TCheckApp>
{
public:
    CListCheckApps(QWidget* parent, std::vector<TCheckApp>* rows);
    void Init() override;
    TCheckApp GetRow(int row) const override;
    void AddRecord(const TCheckApp& app) override;
    void ChooseApp();

protected:
    int GetMenuIndex() const override { return 0; }
};

// The files of one folder; the clipboard has one slot per kind of list.
class CListFiles : public CListEx
{
public:
    // kind 0 bulk-copy files, 1 scripts, 2 other files.
    CListFiles(QWidget* parent, int kind, std::string folder);
    void Init() override;
    void SetFolder(std::string folder) { m_strFolder = std::move(folder); }
    const std::string& Folder() const { return m_strFolder; }
    void Refresh(bool rescan);
    std::vector<std::string> GetSelectedPaths() const;
    // The path line: the folder after the project folder's name, and the one row's name.
    std::string GetSelectedRelativePath(const std::string& projectFolderName) const;
    static int GetFileImage(const std::string& path);

    void AddFiles();
    void AddFilePaths(const std::vector<std::string>& paths);
    void DeleteFiles();
    void CopyFiles(bool move);
    bool CanPaste() const;
    void PasteFiles();
    void OpenFiles();
    // The end of an in-place edit of a row's name.
    void RenameFile(QTreeWidgetItem* row, const std::string& oldName);
    // Empties every slot (a new project).
    static void ClearClipboard();
    int Kind() const { return m_nKind; }

protected:
    int GetMenuIndex() const override { return m_nKind == 0 ? 2 : m_nKind == 1 ? 4 : 3; }

private:
    int m_nKind;
    std::string m_strFolder;
    std::string m_strEditedName;
};
