// The window families against recording views: each sub-command's arguments, results and
// the view calls it makes; the window found by name, "@query" and "@"; Next fetching blocks
// to the end; Close of a window not open dropping its object; page numbers of DIALOG and MDI;
// winmsg sent and winput posted with a text of its own; the errors of missing windows.
#include "ShellApp.h"

#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CBRItem.h>
#include <shell/ObjectCache.h>
#include <shell/WindowOperations.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <shell/sXFunction.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A browser list of `total` rows of which the first `loaded` are in the list; each next
// block brings one more.
class RecordingBrowser : public sFormView, public shell::BrowserListOperations
{
public:
    // Every record is built up front; `loaded` only limits what RowCount reports and what FocusRow
    // accepts. RowRecord can therefore return a row that is not in the list yet, so a caller must
    // stay below RowCount.
    RecordingBrowser(int total, int loaded) : m_total(total), m_loaded(loaded)
    {
        // One integer, one double and one text column, so that sum can be tried on numbers and on
        // a column that has no numeric value.
        const std::pair<const char*, int> columns[] = {
            {"n", SQL_INTEGER}, {"price", SQL_DOUBLE}, {"name", SQL_VARCHAR}};
        for (const auto& [name, type] : columns)
            m_fields.AddField(std::make_unique<sField>(name, type, 20, 0, 1))
                ->SetNameHeadingMask(name, nullptr, nullptr);
        // Row i holds i + 1, i + 1 with ".5", and "row " with i + 1. The first two rows give 1 + 2
        // = 3 for n and 1.5 + 2.5 = 4 for price, the sums the WINDOW test expects.
        for (int i = 0; i < total; ++i) {
            auto record = std::make_unique<sOneRecord>(3);
            record->SetFldText(0, std::to_string(i + 1));
            record->SetFldText(1, std::to_string(i + 1) + ".5");
            record->SetFldText(2, "row " + std::to_string(i + 1));
            m_records.push_back(std::move(record));
        }
    }
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    int FocusedRow() const override { return m_focus; }
    // A row beyond the loaded part is refused and the focus stays where it was, even if the row
    // exists in m_records. That refusal is what makes further blocks necessary.
    bool FocusRow(int row) override
    {
        if (row < 0 || row >= m_loaded)
            return false;
        m_focus = row;
        return true;
    }
    // The call is recorded before the end is checked, so the fetch that finds nothing more is
    // counted too.
    bool FetchNextBlock() override
    {
        calls.push_back("fetch");
        if (m_loaded >= m_total)
            return false;
        ++m_loaded;
        return true;
    }
    // The fixed result, like the 4 of SetCheckBox, differs from the arguments used in the test, so
    // a sub-command returning its own argument instead of the view's answer would be noticed.
    int FillAndSeek(const std::string& value, int field, int flags) override
    {
        calls.push_back("seek " + value + " " + std::to_string(field) + " " + std::to_string(flags));
        return 7;
    }
    int SetCheckBox(int flags, int value) override
    {
        calls.push_back("check " + std::to_string(flags) + " " + std::to_string(value));
        return 4;
    }
    // The result is filled even when 0 is returned. The case with "no" thus proves that the caller
    // drops the text of a refused edit.
    int EditCol(const std::string& a, const std::string& b, const std::string& c,
                std::string& result) override
    {
        calls.push_back("edit " + a + "|" + b + "|" + c);
        result = "edited";
        return a == "ok" ? 1 : 0;
    }
    int RowCount() const override { return m_loaded; }
    sOneRecord* RowRecord(int row) const override { return m_records.at(row).get(); }
    sFieldsManager* ListFields() const override { return &m_fields; }
    int FlatMode() const override { return 1; }

    Calls calls;

private:
    int m_total;
    int m_loaded;
    int m_focus = 0;
    // Mutable because the const ListFields hands out a non-const pointer to it.
    mutable sFieldsManager m_fields{nullptr, nullptr};
    // Owns the records; RowRecord lends plain pointers that are good only as long as this view.
    std::vector<std::unique_ptr<sOneRecord>> m_records;
};

class RecordingTree : public sFormView, public shell::TreeOperations
{
public:
    ViewKind GetViewKind() const override { return ViewKind::Tree; }
    // Without a parent it returns false and leaves the text untouched, so the caller has to supply
    // the result itself.
    bool GetParentText(int column, std::string& text) const override
    {
        if (!hasParent)
            return false;
        text = "parent column " + std::to_string(column);
        return true;
    }
    void ExpandAll(int flags) override { calls.push_back("expand " + std::to_string(flags)); }
    int Level() const override { return 2; }
    bool FindText(const std::string& text, const std::string& field, int flags) override
    {
        calls.push_back("find " + text + " " + field + " " + std::to_string(flags));
        // Only this one word is found, which lets the test see both answers, "1" and "0", by
        // changing the text alone.
        return text == "есть";
    }
    bool InsertItem(const std::string& text, int position) override
    {
        calls.push_back("insert " + text + " " + std::to_string(position));
        return true;
    }
    bool DeleteBranch(int flag) override
    {
        calls.push_back("delete " + std::to_string(flag));
        return false;
    }
    // An index other than 0 gives the second view, which is null until a test sets it.
    QWidget* InnerView(int index) const override { return index == 0 ? first : second; }

    bool hasParent = false;
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    mutable Calls calls;
};

class RecordingPages : public sFormView, public shell::PageOperations
{
public:
    explicit RecordingPages(ViewKind kind) : m_kind(kind) {}
    ViewKind GetViewKind() const override { return m_kind; }
    // Moves `current` the way a real page view would and returns the new zero-based index. Next on
    // the last page and Prev on the first leave it unchanged; an unknown command is recorded but
    // moves nothing.
    int SelectPage(std::uint32_t command) override
    {
        calls.push_back("select " + std::to_string(command));
        if (command == 0xE900)
            current = 0;
        else if (command == 0xE901)
            current = total - 1;
        else if (command == 0xE902 && current + 1 < total)
            ++current;
        else if (command == 0xE903 && current > 0)
            --current;
        return current;
    }
    int PageTotal() const override { return total; }
    int CurrentPageIndex() const override { return current; }
    int FocusPage(const std::string& name, bool flag) override
    {
        calls.push_back("focus " + name + " " + std::to_string(flag));
        return 1;
    }
    // Returns the count before the addition, which is the zero-based index of the new page: with
    // three pages the result is 3 and the total becomes 4.
    int AddPageOf(const std::string& name, bool select) override
    {
        calls.push_back("add " + name + " " + std::to_string(select));
        return total++;
    }
    // Only records the call; the total is not reduced.
    int DeletePage(const std::string& name, bool flag) override
    {
        calls.push_back("del " + name + " " + std::to_string(flag));
        return 0;
    }

    int total = 3;
    int current = 0;
    Calls calls;

private:
    ViewKind m_kind;
};

class RecordingDialog : public sFormView, public shell::DialogOperations
{
public:
    ViewKind GetViewKind() const override { return ViewKind::Dialog; }
    int ChangeInsertToUpdate() override { return 5; }
    int AddView(const std::string&, bool) override { return 0; }
    int DelView(const std::string&, bool) override { return 0; }
    // A refused command leaves the result untouched, so the call is expected to give an empty
    // value.
    bool ExecWB(const sParamStringArray& arguments, std::string& result) override
    {
        if (arguments.GetAtString(0) != "print")
            return false;
        result = "printed " + arguments.GetAtString(1);
        return true;
    }
    bool LinkBrowser(CLaunchpadDoc& browser) override
    {
        linked = &browser;
        return true;
    }
    shell::PageOperations* PageView() override { return pages; }

    CLaunchpadDoc* linked = nullptr;
    // Not owned. While null, the dialog has no page view, a state the page sub-commands must cope
    // with.
    shell::PageOperations* pages = nullptr;
};

// The application with templates of every window kind and a host that records the user
// messages and closings it is asked for.
class WindowsApp : public ShellApp
{
public:
    WindowsApp()
    {
        dialogs = std::make_unique<sDocTemplate>(130, [] { return new CLaunchpadDoc; }, nullptr,
                                                 nullptr, 33028);
        mdis = std::make_unique<sDocTemplate>(131, [] { return new CLaunchpadDoc; }, nullptr,
                                              nullptr, 33026);
        // The application is given plain pointers; the unique_ptr members keep the ownership, so
        // the destructor has to take the pointers back.
        SetDocTemplate(DialogEditTemplate, dialogs.get());
        SetDocTemplate(MdiTemplate, mdis.get());
    }
    ~WindowsApp() override
    {
        // Documents go first, while their templates still exist. The loop runs over a copy of the
        // list, so it stays valid if deleting a document takes it out of the template's own list.
        for (sDocTemplate* made : {dialogs.get(), mdis.get()})
            for (CDocument* document : std::vector<CDocument*>(made->Documents()))
                delete document;
        // Members are destroyed after this body but before the ShellApp base, so the base would
        // otherwise still hold pointers to deleted templates.
        SetDocTemplate(DialogEditTemplate, nullptr);
        SetDocTemplate(MdiTemplate, nullptr);
    }
    // A document of the template over a cached item of that kind and name, showing the view.
    CLaunchpadDoc* Open(sDocTemplate& from, std::unique_ptr<CBRItem> item, const char* name,
                        sFormView& view)
    {
        // The name has to be set before the item is moved into the cache; from then on only the
        // pointer returned by Add may be used.
        item->m_strName = name;
        CBRItem* cached = Cache().Add(std::move(item));
        auto* document = dynamic_cast<CLaunchpadDoc*>(from.CreateNewDocument());
        document->SetResource(cached);
        // Document and view are tied in both directions: the view learns its document, and the
        // document learns which view to show.
        view.SetDocument(document);
        document->SetActiveView(&view);
        return document;
    }
    std::intptr_t SendUserMessage(QWidget* window, std::int32_t code, const char* text) override
    {
        // A null text is kept as nullopt, because a std::string cannot be made from null and the
        // tests tell no text from an empty one. The text is copied, so the record does not depend
        // on the caller's buffer.
        messages.push_back({"send", window, code, text ? std::optional<std::string>(text)
                                                        : std::nullopt});
        return 0;
    }
    void PostUserMessage(QWidget* window, std::int32_t code,
                         std::optional<std::string> text) override
    {
        messages.push_back({"post", window, code, std::move(text)});
    }
    // Only notes the request. The document stays open, and the destructor deletes it later.
    void PostCloseWindow(CLaunchpadDoc* document) override { closed.push_back(document); }

    struct Message
    {
        std::string how;
        QWidget* window;
        std::int32_t code;
        std::optional<std::string> text;
    };
    std::vector<Message> messages;
    std::vector<CLaunchpadDoc*> closed;
    std::unique_ptr<sDocTemplate> dialogs;
    std::unique_ptr<sDocTemplate> mdis;
};

// The application is a member, so every test starts with its own cache, templates and recorded
// messages, and it outlives the views that are locals of the test body.
class XFunctionWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fills the registry of function families; the calls below look their family up by name,
        // so this has to come first.
        app.DoInit_xFunction();
        connection = app.GetFirstConnect();
    }
    // Runs one call and checks its code, 0 unless the test expects an error. The value is returned
    // even when the code is wrong, so a failing case does not stop the ones after it.
    std::string Call(const char* family, const std::string& text, std::int32_t expected = 0)
    {
        std::string value;
        EXPECT_EQ(ShellApp::CallFunction(connection, family, text, value), expected) << text;
        return value;
    }

    WindowsApp app;
    sSqlManager* connection = nullptr;
};

TEST_F(XFunctionWindows, WindowSubCommandsCallTheBrowsersList)
{
    // Two of three rows are loaded: sums must cover just those two, and Next has exactly one more
    // row to fetch.
    RecordingBrowser browser(3, 2);
    app.Open(*app.browsers, std::make_unique<CBRBrowser>(), "Клиенты", browser);
    struct Case
    {
        const char* call;
        const char* result;
        const char* viewCall;   // the last one the view was asked, or null
    };
    // The window name is matched without regard to case, as "клиенты" shows. Find turns the column
    // name into its index, 2 for name. The expression "@n * 10" is worked out per row and added:
    // 10 + 20 = 30. A last argument of 1 after sum also clears the check boxes, seen as "check 128
    // 0".
    const Case cases[] = {
        {"Клиенты, Find, 'Иван', name, 2", "7", "seek Иван 2 2"},
        {"клиенты, Check ignored, 3, 1", "4", "check 3 1"},
        {"Клиенты, editcol, ok, b, c", "edited", "edit ok|b|c"},
        {"Клиенты, editcol, no, b, c", "", "edit no|b|c"},
        {"Клиенты, sum, n", "3", nullptr},                 // two rows in the list
        {"Клиенты, sum, price", "4", nullptr},
        {"Клиенты, sum, name", "", nullptr},               // a text field gives nothing
        {"Клиенты, sum, , @n * 10", "30", nullptr},
        {"Клиенты, sum, n, , 1", "3", "check 128 0"},
        {"Клиенты, FLAT", "1", nullptr},
        {"Клиенты, Insert", "", nullptr},
        {"Клиенты, Delete", "", nullptr},
        {"Клиенты, ParentName, 1", "клиенты", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Cleared per case so that back() belongs to this call. It also leaves the list empty for
        // the count of fetches after the loop.
        browser.calls.clear();
        EXPECT_EQ(Call("WINDOW", c.call), c.result);
        if (c.viewCall) {
            ASSERT_FALSE(browser.calls.empty());
            EXPECT_EQ(browser.calls.back(), c.viewCall);
        }
    }
    // Next reads blocks until the row is there, and stops at the last row with -109.
    EXPECT_EQ(Call("WINDOW", "Клиенты, Next"), "2");
    // Row 5 is not there. The first fetch brings row 3, the second reports the end, and the focus
    // stays on row 3. The plain Next before it needed no fetch, since row 2 was loaded, so two
    // fetches are recorded in total.
    EXPECT_EQ(Call("WINDOW", "Клиенты, Next, 5"), "3");
    EXPECT_STREQ(app.GetText("SQL_CODE", nullptr), "-109");
    EXPECT_EQ(browser.calls, (Calls{"fetch", "fetch"}));
    // The number is the row itself, counted from one, not a step: from row 3 this goes back to row
    // 1.
    EXPECT_EQ(Call("WINDOW", "Клиенты, Next, 1"), "1");
    // A missing window, an unknown sub-command.
    EXPECT_EQ(Call("WINDOW", "Заказы, Next", 8081), "");
    EXPECT_EQ(Call("WINDOW", "Клиенты, Jump", 8042), "");
}

TEST_F(XFunctionWindows, CloseClosesAnOpenWindowAndDropsTheObjectOfOneNotOpen)
{
    RecordingBrowser browser(1, 1);
    CLaunchpadDoc* document = app.Open(*app.browsers, std::make_unique<CBRBrowser>(), "Открытый",
                                       browser);
    EXPECT_EQ(Call("WINDOW", "Открытый, Close"), "");
    // For an open window the close is handed to the host, with the document that shows it.
    EXPECT_EQ(app.closed, (std::vector<CLaunchpadDoc*>{document}));
    auto stored = std::make_unique<CBRBrowser>();
    stored->m_strName = "закрытый";
    app.Cache().Add(std::move(stored));
    // Makes sure the object can be found under this kind and name, so that the null after Close
    // really comes from Close.
    ASSERT_NE(app.Cache().FindByName(2, "закрытый"), nullptr);
    EXPECT_EQ(Call("WINDOW", "Закрытый, Close"), "");
    EXPECT_EQ(app.Cache().FindByName(2, "закрытый"), nullptr);
    // Still one: no close was posted for a window that has no document.
    EXPECT_EQ(app.closed.size(), 1u);
}

TEST_F(XFunctionWindows, TreeSubCommandsAndTheUserMessages)
{
    RecordingTree tree;
    RecordingBrowser inner(1, 1);
    RecordingBrowser second(1, 1);
    tree.first = &inner;
    app.Open(*app.browsers, std::make_unique<CBRBrowser>(), "Дерево", tree);
    EXPECT_EQ(Call("TREE", "Дерево, GetParentText, x, 2"), "2");
    tree.hasParent = true;
    EXPECT_EQ(Call("TREE", "Дерево, GetParentText, x, 2"), "parent column 2");
    EXPECT_EQ(Call("TREE", "Дерево, Expand, 2"), "");
    // Without a number the view receives 3, while "Expand, 2" passes its own 2 on.
    EXPECT_EQ(Call("TREE", "Дерево, ExpandAll"), "");
    EXPECT_EQ(Call("TREE", "Дерево, Level"), "2");
    EXPECT_EQ(Call("TREE", "Дерево, Find, есть, name, 5"), "1");
    EXPECT_EQ(Call("TREE", "Дерево, Find, нет, name, 0"), "0");
    EXPECT_EQ(Call("TREE", "Дерево, Insert, новый, 1"), "1");
    EXPECT_EQ(Call("TREE", "Дерево, Delete, 1"), "0");
    EXPECT_EQ(tree.calls, (Calls{"expand 2", "expand 3", "find есть name 5", "find нет name 0",
                                 "insert новый 1", "delete 1"}));
    // Messages go to the second inner view when there is one, else to the first.
    EXPECT_EQ(Call("TREE", "Дерево, winmsg, 2150, текст"), "");
    tree.second = &second;
    // The quotes keep the comma inside one argument; the message must arrive with the whole text
    // and without the quotes.
    std::string posted = "Дерево, winput, 2151, 'текст, с запятой'";
    EXPECT_EQ(Call("TREE", posted), "");
    // The call's text is overwritten in place before the messages are read. A posted message is
    // delivered after the call has returned, so it must not refer to this buffer.
    posted.assign(posted.size(), 'x');
    EXPECT_EQ(Call("TREE", "Дерево, winput, 2152"), "");
    // Stops the test here if a message is missing, since the lines below index the list.
    ASSERT_EQ(app.messages.size(), 3u);
    EXPECT_EQ(app.messages[0].how, "send");
    EXPECT_EQ(app.messages[0].window, &inner);
    EXPECT_EQ(app.messages[0].text, std::optional<std::string>("текст"));
    EXPECT_EQ(app.messages[1].how, "post");
    EXPECT_EQ(app.messages[1].window, &second);
    EXPECT_EQ(app.messages[1].code, 2151);
    EXPECT_EQ(app.messages[1].text, std::optional<std::string>("текст, с запятой"));
    // A winput without a text must post none at all, not an empty string.
    EXPECT_EQ(app.messages[2].text, std::nullopt);
    // FLAT asks the tree's first inner view, with the text as code 2169.
    EXPECT_EQ(Call("TREE", "Дерево, FLAT, плоско"), "1");
    EXPECT_EQ(app.messages.back().code, 2169);
    // The second inner view is set by now, so this shows that FLAT does not follow the choice made
    // for winmsg and winput.
    EXPECT_EQ(app.messages.back().window, &inner);
    // A missing window has a code per family: 8080 here, 8081 for WINDOW, 8082 for DIALOG and 8079
    // for MDI.
    EXPECT_EQ(Call("TREE", "Нет, Level", 8080), "");
}

TEST_F(XFunctionWindows, DialogAndMdiPagesCountTheirOwnWay)
{
    RecordingDialog dialog;
    RecordingPages dialogPages(sFormView::ViewKind::Mdi);
    // The dialog reaches its pages through this pointer; dialogPages is never opened as a window
    // of its own.
    dialog.pages = &dialogPages;
    app.Open(*app.dialogs, std::make_unique<CBRDialog>(), "Карточка", dialog);
    RecordingPages mdi(sFormView::ViewKind::Mdi);
    app.Open(*app.mdis, std::make_unique<CBRMDI>(), "Стол", mdi);
    RecordingBrowser browser(1, 1);
    CLaunchpadDoc* browserDoc = app.Open(*app.browsers, std::make_unique<CBRBrowser>(),
                                         "Список", browser);
    struct Case
    {
        const char* family;
        const char* call;
        const char* result;
    };
    // Dialog pages count from 1 in a result, MDI pages from 0; counts are counts.
    const Case cases[] = {
        {"DIALOG", "Карточка, Cur", "1"},
        {"MDI", "Стол, Cur", "0"},
        {"DIALOG", "Карточка, Next", "2"},
        {"MDI", "Стол, Next", "1"},
        {"DIALOG", "Карточка, Last", "3"},
        {"MDI", "Стол, Prev", "0"},
        {"DIALOG", "Карточка, First", "1"},
        {"DIALOG", "Карточка, Count", "3"},
        {"MDI", "Стол, Count", "3"},
        {"DIALOG", "Карточка, Focus, Вторая, 1", "2"},
        {"MDI", "Стол, Add, BROWSER Список, 0", "3"},
        {"MDI", "Стол, Del, 2, 1", "0"},
        {"DIALOG", "Карточка, Insert", "5"},
        {"DIALOG", "Карточка, Find", ""},
        {"DIALOG", "Карточка, ExecWB, print, 2", "printed 2"},
        {"DIALOG", "Карточка, ExecWB, open", ""},
        {"DIALOG", "Карточка, WinDoc, Список", "1"},
    };
    // The order matters, as the cases share the page state. The dialog goes through index 0, 1, 2
    // and back to 0, shown as 1, 2, 3 and 1; the MDI window goes 0, 1, 0, shown unchanged. MDI
    // Count has to come before Add, which raises the total to 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Call(c.family, c.call), c.result);
    }
    // WinDoc has to resolve the window name to its document and hand that same document to the
    // dialog.
    EXPECT_EQ(dialog.linked, browserDoc);
    // Cur and Count leave no entry because they only read. Next arrives as 59650, which is 0xE902,
    // and Prev as 59651. The last argument 0 of Add reaches the view as select = true, while the 1
    // of Del is passed on as true.
    EXPECT_EQ(mdi.calls, (Calls{"select 59650", "select 59651", "add BROWSER Список 1",
                                "del 2 1"}));
    EXPECT_EQ(dialogPages.calls.front(), "select 59650");
    // A dialog without a page view has no pages.
    dialog.pages = nullptr;
    EXPECT_EQ(Call("DIALOG", "Карточка, Count"), "0");
    // The -1 is given as it is, without the one that dialog results otherwise have added.
    EXPECT_EQ(Call("DIALOG", "Карточка, Next"), "-1");
    EXPECT_EQ(Call("DIALOG", "Нет, Cur", 8082), "");
    // Here "@" finds no MDI window and gives the same code as an unknown name.
    EXPECT_EQ(Call("MDI", "@, Cur", 8079), "");
    EXPECT_EQ(Call("MDI", "Нет, Cur", 8079), "");
    // MDI Close drops the window's object, so the next opening reads it again.
    EXPECT_EQ(Call("MDI", "Стол, Close"), "");
    EXPECT_EQ(app.Cache().FindByName(3, "стол"), nullptr);
}

}
