// What the window built-ins (WINDOW, TREE, DIALOG, MDI) ask of the views they drive: four
// small operation sets. A view offers a set by deriving from it; the families find it on
// the view with dynamic_cast, so the shell needs nothing of the window layers above it.
#pragma once
#include <cstdint>
#include <string>

class CLaunchpadDoc;
class QWidget;
class sFieldsManager;
class sOneRecord;
class sParamStringArray;

namespace shell {

// The list of a browser window.
class BrowserListOperations
{
public:
    virtual ~BrowserListOperations() = default;
    // Rows count from 0; -1 when no row has the focus.
    virtual int FocusedRow() const = 0;
    // False when the list holds no such row (yet).
    virtual bool FocusRow(int row) = 0;
    // Reads the next block of rows into the list; false when no more rows came.
    virtual bool FetchNextBlock() = 0;
    virtual int FillAndSeek(const std::string& value, int field, int flags) = 0;
    virtual int SetCheckBox(int flags, int value) = 0;
    // 1 when `result` holds the column's text.
    virtual int EditCol(const std::string& first, const std::string& second,
                        const std::string& third, std::string& result) = 0;
    virtual int RowCount() const = 0;
    virtual sOneRecord* RowRecord(int row) const = 0;
    // The record set the list shows, with its field descriptions.
    virtual sFieldsManager* ListFields() const = 0;
    // 1 flat, 0 not, -1 without a list.
    virtual int FlatMode() const = 0;
};

// A tree window.
class TreeOperations
{
public:
    virtual ~TreeOperations() = default;
    // The text of the column (from 1) of the selected item's parent; false without one.
    virtual bool GetParentText(int column, std::string& text) const = 0;
    virtual void ExpandAll(int flags) = 0;
    virtual int Level() const = 0;
    virtual bool FindText(const std::string& text, const std::string& field, int flags) = 0;
    virtual bool InsertItem(const std::string& text, int position) = 0;
    virtual bool DeleteBranch(int flag) = 0;
    // The inner views: 0 the tree's, 1 the second one; null when there is none.
    virtual QWidget* InnerView(int index) const = 0;
};

// The pages of a view with tabs: an MDI window, or the page view of a dialog. Pages count
// from 0; -1 when there is none.
class PageOperations
{
public:
    virtual ~PageOperations() = default;
    // 0xE900 first, 0xE901 last, 0xE902 next, 0xE903 previous.
    virtual int SelectPage(std::uint32_t command) = 0;
    virtual int PageTotal() const = 0;
    virtual int CurrentPageIndex() const = 0;
    virtual int FocusPage(const std::string& name, bool flag) = 0;
    virtual int AddPageOf(const std::string& name, bool select) = 0;
    virtual int DeletePage(const std::string& name, bool flag) = 0;
};

// A dialog form.
class DialogOperations
{
public:
    virtual ~DialogOperations() = default;
    virtual int ChangeInsertToUpdate() = 0;
    virtual int AddView(const std::string& name, bool flag) = 0;
    virtual int DelView(const std::string& name, bool flag) = 0;
    // The command of the arguments (a number, or a location to go to) on the form's web
    // page, its answer in `result`; false when the command failed or is not known. A form
    // without a web page does nothing and answers true.
    virtual bool ExecWB(const sParamStringArray& arguments, std::string& result) = 0;
    // The browser's document becomes the dialog's linked window.
    virtual bool LinkBrowser(CLaunchpadDoc& browser) = 0;
    // The dialog's page view; null without one.
    virtual PageOperations* PageView() = 0;
};

}
