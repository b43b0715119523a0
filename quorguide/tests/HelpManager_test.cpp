// The help manager and the contents dialogs offscreen on the fixture's repository: the
// lists by type, category and link, linking a page picked in the contents, removing
// links, the read-only manager, the pages the help window opens, the contents' clearing,
// and database errors.
#include <quorguide/CDlgAbout.h>
#include <quorguide/CDlgChmFiles.h>
#include <quorguide/CDlgContents.h>
#include <quorguide/CDlgManager.h>
#include <quorguide/HelpLists.h>
#include <quorguide/QuorGuide.h>

#include "HelpDialogFixture.h"

#include <quillset/CDialogToolBar.h>

#include <testing/ModalDriver.h>
#include <text/CaseRules.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include <algorithm>

namespace {

using quorguidetest::Developer;

// The objects of the repository and the pages of the contents the cases read.
constexpr const char* Repository =
    "INSERT INTO dbo.xobjects (id_objecttype, objectname, link, filename) VALUES "
    "(1, 'Диалог А', 'index.htm', 'Guide.chm'), (1, 'Диалог Б', NULL, NULL), "
    "(1, 'Диалог В', 'index.htm', NULL), (2, 'Список А', '', ''), "
    "(2, 'Список Б', 'sub\\page.htm', 'Guide.chm'), (3, 'Окно', 'index.htm', 'Guide.chm');"
    "INSERT INTO dbo.xmodules (modulecode, modulename, link, filename) VALUES "
    "('M1', 'Модуль', 'other.htm', 'Guide.chm'), ('M2', 'Второй', NULL, NULL);"
    "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (7, 'Группа');"
    "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, link, filename) "
    "VALUES (1, 'Диалог А', 7, 'sub\\page.htm', 'Guide.chm'), (2, 'Список А', 7, NULL, NULL), "
    "(3, 'Окно', 7, 'index.htm', 'Guide.chm');"
    "INSERT INTO dbo.xhelpcontents (link, filename, title, createdate) VALUES "
    "('index.htm', 'Guide.chm', 'Главная', '2026-03-05 10:20'), "
    "('sub\\page.htm', 'Guide.chm', 'Раздел', '2025-12-31 23:59'), "
    "('other.htm', 'Guide.chm', 'Прочее', '2026-01-02 08:00'), "
    "('free.htm', 'Guide.chm', 'Свободная', '2024-06-01 00:00'), "
    "('index.htm', 'Other.chm', 'Другая', '2026-02-01 12:00')";

// The texts of a list's column, sorted, joined by ";".
std::string Rows(const CListBase& list, int column = 0)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, column));
    // Sorting makes the expected strings independent of the order the list shows. The comparison
    // goes by bytes, so "Второй ( M2 )" comes before "Диалог А". A list without rows gives "",
    // which the case tables use for an empty result.
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ";") + text;
    return joined;
}

// The row whose first column is `text`; -1 for none.
int RowOf(const CListBase& list, const std::string& text, int column = 0)
{
    // The whole text must match, so a module is looked up as "Модуль ( M1 )" and not by its bare
    // name or code. The first match wins. A refill can move rows, which is why the cases look a
    // row up again instead of keeping its number.
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, column) == text)
            return row;
    return -1;
}

// Replaces the selection with the given rows. The old selection is cleared first, so an empty
// vector leaves nothing selected, which the cases use to test commands without a selection.
void Select(CListBase& list, const std::vector<int>& rows)
{
    list.selectionModel()->clear();
    for (int row : rows)
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A choice made by the user in a box: its index and the signal the user's choice sends.
void Choose(QComboBox& box, int index)
{
    box.setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so a dialog
    // listening to that signal would miss the change without this line. The index is set first, so
    // the handler already reads the new choice.
    emit box.activated(index);
}

std::string PaneText(CDlgBaseHelp& dialog, int pane)
{
    return dialog.StatusBar()->GetPaneText(pane);
}

// Adds the repository rows and a driver for modal dialogs to the help dialogs' fixture. The cases
// queue their dialog handlers and message box answers on the driver before the action that opens
// the window, because that action returns only once the window is closed.
class HelpManagerTest : public quorguidetest::HelpDialogTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it prepares the process state, the developer and the
        // connection which the cases rely on.
        HelpDialogTest::SetUp();
        testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), Repository);
    }
    // Runs the manager for the objects (null: none) through the entry point, handing it
    // to `handler`, which must close it.
    bool RunManager(const std::vector<TESObject>* objects, int readOnly,
                    const std::function<void(CDlgManager&)>& handler)
    {
        // Queued before the entry point is called, as that call stays in the dialog's modal loop
        // until the handler has closed it. Holding `handler` by reference is enough, since it runs
        // while this method is still waiting.
        m_driver.HandleDialog<CDlgManager>([&](CDlgManager& dialog) { handler(dialog); });
        return DisplayRookHelpManager(&m_db, &m_errors, objects, nullptr, readOnly);
    }

    testsupport::ModalDriver m_driver;
};

TEST_F(HelpManagerTest, ListsObjectsByTypeCategoryAndLink)
{
    struct Case
    {
        // 0 for base objects, 1 for substitution objects; the same numbers are the indexes of the
        // category box.
        int category;
        // The data of an entry in the type box: 0 for all types, 1 for dialogs, 2 for lists, 11
        // for modules.
        int type;
        // 0 for any, 1 for objects with a help page, 2 for objects without one.
        int link;
        std::string rows;
    };
    // An object counts as linked only with both a page and a file, and as unlinked with neither,
    // whether NULL or "". "Диалог В" has a page but no file, so it appears under link 0 and under
    // neither 1 nor 2. "Окно" has type 3, which the manager does not offer, so all types give
    // seven rows: three dialogs, two lists and two modules.
    const std::vector<Case> cases = {
        {0, 0, 0, "Второй ( M2 );Диалог А;Диалог Б;Диалог В;Модуль ( M1 );Список А;Список Б"},
        {0, 0, 1, "Диалог А;Модуль ( M1 );Список Б"},
        {0, 0, 2, "Второй ( M2 );Диалог Б;Список А"},
        {0, 1, 0, "Диалог А;Диалог Б;Диалог В"},
        {0, 1, 1, "Диалог А"},
        {0, 1, 2, "Диалог Б"},
        {0, 2, 0, "Список А;Список Б"},
        {0, 2, 1, "Список Б"},
        {0, 2, 2, "Список А"},
        {0, 11, 0, "Второй ( M2 );Модуль ( M1 )"},
        {0, 11, 1, "Модуль ( M1 )"},
        {0, 11, 2, "Второй ( M2 )"},
        {1, 0, 0, "Диалог А;Список А"},
        {1, 0, 1, "Диалог А"},
        {1, 0, 2, "Список А"},
        {1, 1, 0, "Диалог А"},
        {1, 1, 1, "Диалог А"},
        {1, 1, 2, ""},
        {1, 2, 0, "Список А"},
        {1, 2, 1, ""},
        {1, 2, 2, "Список А"},
        // Modules have no substitution objects.
        {1, 11, 0, ""},
        {1, 11, 1, ""},
        {1, 11, 2, ""},
    };
    EXPECT_TRUE(RunManager(nullptr, 0, [&](CDlgManager& dialog) {
        // Without objects: base objects, dialogs, all of them.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Менеджер помощи"));
        EXPECT_EQ(dialog.Category(), 0);
        EXPECT_EQ(dialog.Types()->GetCurData(), 1);
        EXPECT_EQ(Rows(*dialog.List()), "Диалог А;Диалог Б;Диалог В");
        ASSERT_EQ(dialog.Types()->count(), 4);
        EXPECT_EQ(dialog.Types()->itemText(0), QStringLiteral("Все типы"));
        quorguide::CListObjects& list = *dialog.List();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.category) + " " + std::to_string(c.type) + " " +
                         std::to_string(c.link));
            // Each case sets all three choices, so its result does not depend on what the case
            // before it left in the boxes.
            Choose(*dialog.Categories(), c.category);
            Choose(*dialog.Links(), c.link);
            // The type is set without the activated signal, unlike the other two boxes, so the
            // change of index alone has to refill the list for the checks below to hold.
            dialog.Types()->setCurrentIndex(dialog.Types()->FindItem(c.type));
            EXPECT_EQ(list.Type(), c.type);
            EXPECT_EQ(list.Category(), c.category);
            EXPECT_EQ(list.Link(), c.link);
            EXPECT_EQ(Rows(list), c.rows);
            // Substitution objects show their group after the name.
            EXPECT_EQ(list.GetColumnCount(), c.category == 1 ? 5 : 4);
            EXPECT_EQ(list.GetColumnHeading(1), c.category == 1 ? "Группа" : "Страница помощи");
        }

        // The rows' objects: a module by its code, a substitution object with its group.
        Choose(*dialog.Categories(), 0);
        Choose(*dialog.Links(), 0);
        // The loop ended on the modules of the substitution category, which has no rows. Back to
        // all types of base objects, so that a module and a list can be selected together.
        dialog.Types()->setCurrentIndex(dialog.Types()->FindItem(0));
        Select(list, {RowOf(list, "Модуль ( M1 )"), RowOf(list, "Список Б")});
        std::vector<TESObject> objects;
        ASSERT_TRUE(list.GetSelectedObjects(objects));
        ASSERT_EQ(objects.size(), 2u);
        // The order of the returned objects is not taken for granted: the module is recognised by
        // its type 11 and the other one must be the list. The size check above makes both indexes
        // valid.
        const bool moduleFirst = objects[0].m_type == 11;
        const TESObject& module = objects[moduleFirst ? 0 : 1];
        const TESObject& browser = objects[moduleFirst ? 1 : 0];
        EXPECT_EQ(module.m_type, 11);
        // The row reads "Модуль ( M1 )", but the object is named by the code alone, which is what
        // identifies a row of xmodules.
        EXPECT_EQ(module.m_name, "M1");
        EXPECT_EQ(browser.m_type, 2);
        EXPECT_EQ(browser.m_name, "Список Б");
        EXPECT_EQ(browser.m_groupId, 0);
        dialog.Router().Route(CDlgManager::SubstObjectsCommand);
        EXPECT_EQ(dialog.Categories()->currentIndex(), 1);
        Select(list, {RowOf(list, "Диалог А")});
        ASSERT_TRUE(list.GetSelectedObjects(objects));
        // The type box still stands at all types (0), so the 1 here comes from the row itself and
        // not from the filter. The group 7 likewise comes from the row of xobjectssubst.
        EXPECT_EQ(objects[0].m_type, 1);
        EXPECT_EQ(objects[0].m_groupId, 7);
        EXPECT_EQ(list.GetItemText(RowOf(list, "Диалог А"), 1), "Группа");
        Select(list, {});
        EXPECT_FALSE(list.GetSelectedObjects(objects));

        // The menu's commands set the state and show it checked; the boxes follow.
        struct Command
        {
            std::uint32_t id;
            int category;
            int link;
        };
        // Each command changes one half of the state and keeps the other, so the order matters.
        // Link mode 1, set by WithHelpCommand, survives the switch to substitution objects and
        // gives 1, 1; AnyHelpCommand then resets only the link and gives 1, 0.
        const Command commands[] = {{CDlgManager::BaseObjectsCommand, 0, 0},
                                    {CDlgManager::WithoutHelpCommand, 0, 2},
                                    {CDlgManager::WithHelpCommand, 0, 1},
                                    {CDlgManager::SubstObjectsCommand, 1, 1},
                                    {CDlgManager::AnyHelpCommand, 1, 0}};
        for (const Command& command : commands) {
            SCOPED_TRACE(command.id);
            dialog.Router().Route(command.id);
            // The check marks are read only after this update of the actions.
            dialog.Router().UpdateCommands();
            EXPECT_EQ(dialog.Category(), command.category);
            EXPECT_EQ(dialog.LinkMode(), command.link);
            EXPECT_EQ(dialog.Categories()->currentIndex(), command.category);
            EXPECT_EQ(dialog.Links()->currentIndex(), command.link);
            EXPECT_TRUE(dialog.Router().Action(command.id).isChecked());
            EXPECT_EQ(dialog.Router().Action(CDlgManager::BaseObjectsCommand).isChecked(),
                      command.category == 0);
        }
        // Leaving with Cancel still counts as a successful run: the entry point returns true, as
        // the EXPECT_TRUE around the call demands.
        dialog.SendCommand(IDCANCEL);
    }));
}

TEST_F(HelpManagerTest, OpenedForObjectsListsOnlyThem)
{
    // One substitution object: its category and type, and only it; the base objects drop
    // the group condition and show the base object of that name.
    const std::vector<TESObject> one = {TESObject(1, -1, "Диалог А", 7)};
    EXPECT_TRUE(RunManager(&one, 0, [&](CDlgManager& dialog) {
        EXPECT_EQ(dialog.Category(), 1);
        // Category and type are taken from the object passed in. "Список А" is in group 7 as well,
        // yet it stays out because the list is limited to the given object.
        EXPECT_EQ(dialog.Types()->GetCurData(), 1);
        EXPECT_EQ(Rows(*dialog.List()), "Диалог А");
        EXPECT_EQ(dialog.List()->GetItemText(0, 1), "Группа");
        Choose(*dialog.Categories(), 0);
        // The base objects have no group column, so a condition on it left in the filter would
        // make the query fail.
        EXPECT_EQ(dialog.List()->GetFilter().find("id_Group"), std::string::npos);
        EXPECT_EQ(Rows(*dialog.List()), "Диалог А");
        // In the base category the second column holds the page instead of the group. "index.htm"
        // is the base object's own link; the substitution object of the same name links to
        // "sub\page.htm".
        EXPECT_EQ(dialog.List()->GetItemText(0, 1), "index.htm");
        dialog.SendCommand(IDCANCEL);
    }));
    // Two substitution objects: both group conditions go.
    const std::vector<TESObject> two = {TESObject(1, -1, "Диалог А", 7),
                                        TESObject(2, -1, "Список А", 7)};
    EXPECT_TRUE(RunManager(&two, 0, [&](CDlgManager& dialog) {
        // The two objects have types 1 and 2, so only the choice of all types can show both at
        // once.
        Choose(*dialog.Types(), dialog.Types()->FindItem(0));
        EXPECT_EQ(Rows(*dialog.List()), "Диалог А;Список А");
        Choose(*dialog.Categories(), 0);
        // The text is compared exactly, down to the blank before each closing parenthesis. Every
        // object keeps its own type and name condition, joined by OR, and nothing remains of the
        // group.
        EXPECT_EQ(dialog.List()->GetFilter(), "([id_ObjectType] = 1 AND [ObjectName] = 'Диалог "
                                              "А' ) OR ([id_ObjectType] = 2 AND [ObjectName] = "
                                              "'Список А' )");
        EXPECT_EQ(Rows(*dialog.List()), "Диалог А;Список А");
        dialog.SendCommand(IDCANCEL);
    }));
    // A module opens the modules' view on its code.
    const std::vector<TESObject> module = {TESObject(11, -1, "m2", 0)};
    // The code is given as "m2" and stored as "M2", so the match has to ignore case.
    EXPECT_TRUE(RunManager(&module, 0, [&](CDlgManager& dialog) {
        EXPECT_EQ(dialog.Types()->GetCurData(), 11);
        EXPECT_EQ(Rows(*dialog.List()), "Второй ( M2 )");
        dialog.SendCommand(IDCANCEL);
    }));
}

TEST_F(HelpManagerTest, TheEntryPointWantsAnOpenConnection)
{
    // Without a usable connection the entry point returns false before any dialog opens, so no
    // handler is queued. The second call passes a database object that exists but was not opened.
    // Neither call may show a message box, which the check after them covers.
    EXPECT_FALSE(DisplayRookHelpManager(nullptr, &m_errors, nullptr, nullptr, 0));
    CDatabase closed;
    EXPECT_FALSE(DisplayRookHelpManager(&closed, &m_errors, nullptr, nullptr, 0));
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
    // An empty array of objects is as none.
    const std::vector<TESObject> none;
    EXPECT_TRUE(RunManager(&none, 0, [&](CDlgManager& dialog) {
        EXPECT_EQ(Rows(*dialog.List()), "Диалог А;Диалог Б;Диалог В");
        // An empty array must add no condition at all; one that matched nothing would leave the
        // list empty instead of showing the three dialogs.
        EXPECT_TRUE(dialog.List()->GetFilter().empty());
        dialog.SendCommand(IDCANCEL);
    }));
}

TEST_F(HelpManagerTest, LinksAPagePickedInTheContentsAndRemovesLinks)
{
    EXPECT_TRUE(RunManager(nullptr, 0, [&](CDlgManager& dialog) {
        quorguide::CListObjects& list = *dialog.List();
        Choose(*dialog.Types(), dialog.Types()->FindItem(0));
        Select(list, {RowOf(list, "Диалог Б"), RowOf(list, "Второй ( M2 )")});
        // The row of the first object in list order is selected again afterwards.
        const std::string first = list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0);
        // Queued before Enter is pressed in the manager, as that key press opens the contents and
        // returns only when they are closed. The handler therefore runs nested inside the
        // manager's own.
        m_driver.HandleDialog<CDlgContents>([&](CDlgContents& contents) {
            EXPECT_EQ(contents.Mode(), CDlgContents::Choosing);
            EXPECT_EQ(contents.windowTitle(), QStringLiteral("Справочник помощи"));
            CListContents& pages = *contents.List();
            EXPECT_EQ(Rows(pages), "Главная;Другая;Прочее;Раздел;Свободная");
            EXPECT_EQ(pages.GetColumnHeading(4), "Дата создания");
            // Stored as 2025-12-31 23:59 and shown with the day first.
            EXPECT_EQ(pages.GetItemText(RowOf(pages, "Раздел"), 4), "31.12.2025 23:59");
            Select(pages, {RowOf(pages, "Свободная")});
            pages.setFocus();
            // Enter takes the selected page.
            QTest::keyClick(&pages, Qt::Key_Return);
        });
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Return);
        // Shows that Enter really opened the contents; otherwise the queued handler would still be
        // waiting.
        EXPECT_TRUE(m_driver.AllHandled());
        // Both objects were linked, but after the refill only the first is selected again. The
        // next check but one looks at the module, to show that the second object got the page too.
        ASSERT_EQ(list.GetSelectedCount(), 1);
        EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0), first);
        EXPECT_EQ(list.GetItemText(RowOf(list, "Второй ( M2 )"), 1), "free.htm");

        // Removing asks first; the selected objects lose their links.
        Select(list, {RowOf(list, "Диалог Б"), RowOf(list, "Второй ( M2 )")});
        // The answer has to be waiting before Delete is pressed, because the question blocks the
        // key press until it is answered.
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ссылка на страницу помощи будет удалена");
        });
        QTest::keyClick(&list, Qt::Key_Delete);
        EXPECT_EQ(list.GetItemText(RowOf(list, "Диалог Б"), 1), "");
        // The selection after a removal follows the same rule as after linking: of the two
        // objects, the one higher in the list. The smaller row number gives it without assuming
        // how the list is sorted.
        EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0),
                  list.GetItemText(std::min(RowOf(list, "Диалог Б"),
                                            RowOf(list, "Второй ( M2 )")),
                                   0));
        dialog.SendCommand(IDCANCEL);
    }));
    // A removed link is stored as an empty string and not as NULL. With NULL in both columns
    // coalesce would give "-|-", so the expected "|" tells the two apart.
    EXPECT_EQ(Query("SELECT coalesce(link, '-') || '|' || coalesce(filename, '-') FROM "
                    "dbo.xobjects WHERE objectname = 'Диалог Б'"),
              "|");
    EXPECT_EQ(Query("SELECT link || '|' || filename FROM dbo.xmodules WHERE modulecode = 'M2'"),
              "|");
    // A choice the contents dialog leaves with Cancel links nothing.
    EXPECT_TRUE(RunManager(nullptr, 0, [&](CDlgManager& dialog) {
        Select(*dialog.List(), {RowOf(*dialog.List(), "Диалог Б")});
        m_driver.HandleDialog<CDlgContents>(
            [](CDlgContents& contents) { contents.SendCommand(IDCANCEL); });
        dialog.Router().Route(CDlgManager::SetLinkCommand);
        dialog.SendCommand(IDCANCEL);
    }));
    // Still the empty string left by the removal above. Had the cancelled choice been written, a
    // page would stand here.
    EXPECT_EQ(Query("SELECT link FROM dbo.xobjects WHERE objectname = 'Диалог Б'"), "");
}

TEST_F(HelpManagerTest, LinkingWritesThePageOfTheContentsDialog)
{
    EXPECT_TRUE(RunManager(nullptr, 0, [&](CDlgManager& dialog) {
        quorguide::CListObjects& list = *dialog.List();
        Choose(*dialog.Types(), dialog.Types()->FindItem(0));
        // One object from xobjects and one from xmodules, so a single choice in the contents has
        // to update two tables.
        Select(list, {RowOf(list, "Диалог Б"), RowOf(list, "Второй ( M2 )")});
        m_driver.HandleDialog<CDlgContents>([&](CDlgContents& contents) {
            CListContents& pages = *contents.List();
            Select(pages, {RowOf(pages, "Прочее")});
            // Takes the page by the menu's command, where the case before used the Enter key; both
            // have to end in the same choice.
            contents.Router().Route(CDlgContents::TakeCommand);
        });
        dialog.Router().Route(CDlgManager::SetLinkCommand);
        dialog.SendCommand(IDCANCEL);
    }));
    // The database is read after the manager has closed, so this checks what was stored and not
    // what the list shows. Page and file must both be written, since an object with only one of
    // them does not count as linked.
    EXPECT_EQ(Query("SELECT link || '|' || filename FROM dbo.xobjects WHERE objectname = "
                    "'Диалог Б'"),
              "other.htm|Guide.chm");
    EXPECT_EQ(Query("SELECT link || '|' || filename FROM dbo.xmodules WHERE modulecode = 'M2'"),
              "other.htm|Guide.chm");
}

TEST_F(HelpManagerTest, ReadOnlyChangesNoLinkButShowsPages)
{
    // Showing a page needs the help file in the database for the current developer. StoreFiles is
    // called without a developer, which stands for the one set up by the fixture.
    StoreFiles({"Guide.chm"});
    EXPECT_TRUE(RunManager(nullptr, 1, [&](CDlgManager& dialog) {
        quorguide::CListObjects& list = *dialog.List();
        const int row = RowOf(list, "Диалог А");
        Select(list, {row});
        list.setFocus();
        // Enter, Delete and a double click open nothing and ask nothing.
        QTest::keyClick(&list, Qt::Key_Return);
        QTest::keyClick(&list, Qt::Key_Delete);
        emit list.doubleClicked(list.model()->index(row, 0));
        dialog.Router().UpdateCommands();
        EXPECT_FALSE(dialog.Router().Action(CDlgManager::SetLinkCommand).isEnabled());
        EXPECT_FALSE(dialog.Router().Action(CDlgManager::RemoveLinkCommand).isEnabled());
        EXPECT_TRUE(dialog.Router().Action(CDlgManager::ShowPageCommand).isEnabled());
        EXPECT_TRUE(dialog.Router().Action(CDlgManager::ContentsCommand).isEnabled());
        EXPECT_TRUE(m_driver.MessageBoxes().empty());
        // Shift+Enter shows the linked page, its developer the stored file's.
        Select(list, {row});
        // Empties the record, so that the comparison below covers only the calls caused by
        // Shift+Enter.
        m_platform.requests.clear();
        QTest::keyClick(&list, Qt::Key_Return, Qt::ShiftModifier);
        CRookHelpAssistant& assistant = dialog.Assistant();
        const std::string copy = assistant.GetCacheFolder(Developer) + "Guide.chm";
        // The order is part of the check: the open help windows are closed, the page is shown from
        // the developer's cached copy, the pane is chosen and only then is navigation tracked. The
        // address is the file, "::/" and the link, as in "Guide.chm::/index.htm".
        EXPECT_EQ(m_platform.requests,
                  (std::vector<std::string>{"close", "show " + copy + "::/index.htm", "pane 0",
                                            "track " + copy}));
        dialog.SendCommand(IDCANCEL);
    }));
    EXPECT_EQ(Query("SELECT link FROM dbo.xobjects WHERE objectname = 'Диалог А'"),
              "index.htm");
    // Cancel closed the help windows.
    EXPECT_EQ(m_platform.requests.back(), "close");
}

TEST_F(HelpManagerTest, PagesTheHelpWindowOpensSelectTheirRows)
{
    StoreFiles({"Guide.chm"});
    EXPECT_TRUE(RunManager(nullptr, 0, [&](CDlgManager& dialog) {
        quorguide::CListObjects& list = *dialog.List();
        Choose(*dialog.Types(), dialog.Types()->FindItem(0));
        Select(list, {RowOf(list, "Диалог А")});
        dialog.Router().Route(CDlgManager::ShowPageCommand);
        // The callback is set only once a page has been shown. Calling an empty std::function
        // would throw, so the case stops here if tracking did not start.
        ASSERT_TRUE(m_platform.navigate);
        // The page of a browser, then of the module, then one nothing links to.
        m_platform.navigate("/cache/guide.chm::/SUB\\page.htm");
        ASSERT_EQ(list.GetSelectedCount(), 1);
        EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0), "Список Б");
        m_platform.navigate("/cache/Guide.chm::/other.htm");
        EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0), "Модуль ( M1 )");
        // The dialog with a link but no file is passed over for the one with both.
        m_platform.navigate("/cache/Guide.chm::/index.htm");
        EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0), "Диалог А");
        // "index.htm" is linked by several objects, but none with Other.chm, so page and file have
        // to match together. A miss returns -1 and also clears the selection, so that no row of an
        // earlier page stays marked.
        EXPECT_EQ(dialog.FindTopic({"Other.chm", "", "", "index.htm"}), -1);
        EXPECT_EQ(list.GetSelectedCount(), 0);
        // Among substitution objects the link is the third column.
        dialog.Router().Route(CDlgManager::SubstObjectsCommand);
        // Found through the substitution object's link: the base object "Диалог А" points to
        // "index.htm", while the one in group 7 points to "sub\page.htm".
        const int found = dialog.FindTopic({"Guide.chm", "", "", "sub\\page.htm"});
        EXPECT_EQ(list.GetItemText(found, 0), "Диалог А");
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), found);
        dialog.SendCommand(IDCANCEL);
    }));

    // The contents dialog selects the page's row the same way.
    CDlgContents contents(&m_db, &m_errors, CDlgContents::Browsing, 0, nullptr);
    m_driver.HandleDialog<CDlgContents>([&](CDlgContents& dialog) {
        CListContents& pages = *dialog.List();
        Select(pages, {RowOf(pages, "Раздел")});
        pages.setFocus();
        m_platform.requests.clear();
        QTest::keyClick(&pages, Qt::Key_Return, Qt::ShiftModifier);
        // The record was emptied just before the key press, so an entry here shows that this
        // dialog, and not the closed manager, asked for the page.
        ASSERT_FALSE(m_platform.requests.empty());
        m_platform.navigate("/cache/Guide.chm::/index.htm");
        EXPECT_EQ(pages.GetItemText(pages.GetNextItem(-1, LVNI_SELECTED), 0), "Главная");
        // "Главная" has the same link in Guide.chm, so only the file name leads to "Другая". The
        // upper case of the page must not matter.
        m_platform.navigate("/cache/Other.chm::/INDEX.HTM");
        EXPECT_EQ(pages.GetItemText(pages.GetNextItem(-1, LVNI_SELECTED), 0), "Другая");
        EXPECT_EQ(dialog.FindTopic({"Guide.chm", "", "", "absent.htm"}), -1);
        EXPECT_EQ(pages.GetSelectedCount(), 0);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(contents.DoModal(), IDCANCEL);
}

TEST_F(HelpManagerTest, ContentsByFileLinkAndCategory)
{
    struct Case
    {
        const char* file;   // the file box's text; null: "Все файлы"
        // 0 tests the links of base objects and modules, 1 those of substitution objects.
        int category;
        // 0 for any page, 1 for linked pages, 2 for pages nothing in the category links to.
        int link;
        std::string rows;
    };
    // "Другая" is "index.htm" in Other.chm. Objects link to a page of that name only in Guide.chm,
    // so it counts as not linked. "Прочее" is reached only through module M1 and therefore changes
    // sides with the category: linked under 0, not linked under 1.
    const std::vector<Case> cases = {
        {nullptr, 0, 0, "Главная;Другая;Прочее;Раздел;Свободная"},
        // Pages a base object or a module links to; the file restricts both tests.
        {"Guide.chm", 0, 1, "Главная;Прочее;Раздел"},
        {nullptr, 0, 1, "Главная;Прочее;Раздел"},
        // A page only a module links to is linked too.
        {"Guide.chm", 0, 2, "Свободная"},
        {nullptr, 0, 2, "Другая;Свободная"},
        {"Other.chm", 0, 0, "Другая"},
        {"Other.chm", 0, 1, ""},
        // Only substitution objects count in their category.
        {nullptr, 1, 1, "Главная;Раздел"},
        {"Guide.chm", 1, 2, "Прочее;Свободная"},
    };
    CDlgContents contents(&m_db, &m_errors, CDlgContents::Browsing, 0, nullptr);
    m_driver.HandleDialog<CDlgContents>([&](CDlgContents& dialog) {
        CListContents& pages = *dialog.List();
        EXPECT_TRUE(pages.IsSingleSelection());
        // Five pages come from two files, each offered once, and the entry for all files makes
        // three.
        ASSERT_EQ(dialog.Files()->count(), 3);
        EXPECT_EQ(dialog.Files()->itemText(0), QStringLiteral("Все файлы"));
        EXPECT_EQ(dialog.Files()->currentIndex(), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file ? c.file : "all") + " " +
                         std::to_string(c.category) + " " + std::to_string(c.link));
            Choose(*dialog.Files(),
                   c.file ? dialog.Files()->findText(QString::fromUtf8(c.file)) : 0);
            Choose(*dialog.Categories(), c.category);
            Choose(*dialog.Links(), c.link);
            // The choice of all files is kept as an empty name, not as the text shown in the box.
            EXPECT_EQ(pages.FileName(), c.file ? c.file : "");
            EXPECT_EQ(Rows(pages), c.rows);
        }
        // The menu's choices and their check marks.
        dialog.Router().Route(CDlgContents::NotLinkedCommand);
        dialog.Router().Route(CDlgContents::BaseObjectsCommand);
        dialog.Router().UpdateCommands();
        EXPECT_EQ(dialog.LinkMode(), 2);
        EXPECT_EQ(dialog.Links()->currentIndex(), 2);
        EXPECT_TRUE(dialog.Router().Action(CDlgContents::NotLinkedCommand).isChecked());
        EXPECT_FALSE(dialog.Router().Action(CDlgContents::LinkedCommand).isChecked());
        EXPECT_TRUE(dialog.Router().Action(CDlgContents::BaseObjectsCommand).isChecked());
        // Lifts the link condition, so that the date filter below is tested on all five pages.
        dialog.Router().Route(CDlgContents::AnyLinkCommand);

        // The creation date filters and sorts on the server as a date.
        Choose(*dialog.Files(), 0);
        // "Раздел", dated 2025-12-31 23:59, falls just before the limit, and "Прочее", dated
        // 2026-01-02, just after it. Comparing the displayed text, such as "31.12.2025 23:59",
        // would not give this result.
        ASSERT_TRUE(pages.SetFilter("[CreateDate] >= '2026-01-01'", true));
        EXPECT_EQ(Rows(pages), "Главная;Другая;Прочее");
        // The false asks for descending order, as the DESC in the expected clause shows.
        pages.Sort(4, false);
        std::string order;
        ASSERT_TRUE(pages.GetOrderSQL(order));
        EXPECT_EQ(order, "ORDER BY [CreateDate] DESC");
        // A null filter removes the date condition again.
        ASSERT_TRUE(pages.SetFilter(nullptr, true));
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(contents.DoModal(), IDCANCEL);
}

TEST_F(HelpManagerTest, ClearsTheContentsOfOneChosenFile)
{
    CDlgContents contents(&m_db, &m_errors, CDlgContents::Browsing, 0, nullptr);
    m_driver.HandleDialog<CDlgContents>([&](CDlgContents& dialog) {
        CListContents& pages = *dialog.List();
        // A page is selected and the list has the focus, so the refusal below is due to the
        // missing choice of a file and not to an empty selection.
        Select(pages, {0});
        pages.setFocus();
        // With all files chosen nothing is cleared.
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Необходимо выбрать отдельный файл помощи.");
            // Only the icon's bits are compared; the buttons in the same style value are left out
            // of the check.
            EXPECT_EQ(box.style & MB_ICONEXCLAMATION, static_cast<unsigned>(MB_ICONEXCLAMATION));
        });
        QTest::keyClick(&pages, Qt::Key_Delete);
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelpcontents"), "5");

        // Other.chm has a single page, so clearing it must bring the count from five to four and
        // leave the pages of Guide.chm alone.
        Choose(*dialog.Files(), dialog.Files()->findText(QStringLiteral("Other.chm")));
        Select(pages, {0});
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, " Будут удалены топики файла: Other.chm ");
        });
        QTest::keyClick(&pages, Qt::Key_Delete);
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelpcontents"), "4");
        // The file is no longer offered, and the list shows all files.
        EXPECT_EQ(dialog.Files()->findText(QStringLiteral("Other.chm")), -1);
        // The chosen file is gone with its last page, so the box has to fall back to all files,
        // and the list must drop the condition on the vanished name.
        EXPECT_EQ(dialog.Files()->currentIndex(), 0);
        EXPECT_EQ(Rows(pages), "Главная;Прочее;Раздел;Свободная");

        // In browsing mode Enter takes nothing; a double click still does.
        Select(pages, {RowOf(pages, "Раздел")});
        QTest::keyClick(&pages, Qt::Key_Return);
        // Taking the page would have closed the dialog, so its being visible shows that Enter was
        // ignored.
        EXPECT_TRUE(dialog.isVisible());
        // Closes the dialog as well: DoModal returns IDOK and no Cancel is sent in this handler.
        emit pages.doubleClicked(pages.model()->index(RowOf(pages, "Раздел"), 0));
    });
    EXPECT_EQ(contents.DoModal(), IDOK);
    // The result stays readable in the dialog object after its modal loop has ended. The developer
    // is empty in it; only link, title and file are filled in.
    EXPECT_EQ(contents.Result().m_strLink, "sub\\page.htm");
    EXPECT_EQ(contents.Result().m_strTitle, "Раздел");
    EXPECT_EQ(contents.Result().m_strFileName, "Guide.chm");
    EXPECT_EQ(contents.Result().m_strDevID, "");

    // In choosing mode clearing is unavailable.
    CDlgContents choosing(&m_db, &m_errors, CDlgContents::Choosing, 0, nullptr);
    m_driver.HandleDialog<CDlgContents>([&](CDlgContents& dialog) {
        // Picks a single file on purpose. With all files chosen, clearing would be refused anyway
        // and the check would say nothing about the mode.
        Choose(*dialog.Files(), 1);
        Select(*dialog.List(), {0});
        dialog.Router().UpdateCommands();
        EXPECT_FALSE(dialog.Router().Action(CDlgContents::ClearCommand).isEnabled());
        EXPECT_TRUE(dialog.Router().Action(CDlgContents::TakeCommand).isEnabled());
        dialog.List()->setFocus();
        // The key must be as ineffective as the disabled command: no answer is queued for a
        // question, and the count after the dialog is still four.
        QTest::keyClick(dialog.List(), Qt::Key_Delete);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(choosing.DoModal(), IDCANCEL);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelpcontents"), "4");
}

TEST_F(HelpManagerTest, AFileNameWithAQuoteChoosesItsPages)
{
    // The doubled quote is SQL's way of writing one quote, so the stored name is "O'Brien.chm".
    // The dialog meets the same need when it puts the chosen name into its own condition: an
    // undoubled quote would end the string early and break the query.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "INSERT INTO dbo.xhelpcontents (link, filename, title) VALUES "
                                 "('q.htm', 'O''Brien.chm', 'Кавычка')");
    CDlgContents contents(&m_db, &m_errors, CDlgContents::Browsing, 0, nullptr);
    m_driver.HandleDialog<CDlgContents>([&](CDlgContents& dialog) {
        Choose(*dialog.Files(), dialog.Files()->findText(QStringLiteral("O'Brien.chm")));
        EXPECT_EQ(dialog.List()->FileName(), "O'Brien.chm");
        EXPECT_EQ(Rows(*dialog.List()), "Кавычка");
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(contents.DoModal(), IDCANCEL);
}

TEST_F(HelpManagerTest, DatabaseErrorsAreShownThroughTheHandler)
{
    // A module's condition under the substitution category names a column that query
    // lacks: the refill fails with the server's error and the list is empty.
    const std::vector<TESObject> module = {TESObject(11, -1, "M1", 0)};
    EXPECT_TRUE(RunManager(&module, 0, [&](CDlgManager& dialog) {
        // The starting view is valid, so the error below is caused by the change of category
        // alone.
        EXPECT_EQ(Rows(*dialog.List()), "Модуль ( M1 )");
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.caption, "Help");
            // The column's name is searched in lower case, so the check does not depend on how the
            // server or the query spells it.
            EXPECT_NE(text::ToLower(box.text).find("modulecode"), std::string::npos)
                << box.text;
        });
        dialog.Router().Route(CDlgManager::SubstObjectsCommand);
        EXPECT_EQ(dialog.List()->GetItemCount(), 0);
        // One failed refill must be reported once, not once for each control that follows the
        // category.
        EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
        dialog.SendCommand(IDCANCEL);
    }));

    // A contents table that cannot be read: the file box and the list tell so.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "ALTER TABLE dbo.xhelpcontents RENAME TO xhelpcontents_gone");
    CDlgContents contents(&m_db, &m_errors, CDlgContents::Browsing, 0, nullptr);
    // Two answers are queued, because the file box and the list each run a query of their own and
    // each reports its failure. Only the first message's text is checked.
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Help");
        EXPECT_NE(text::ToLower(box.text).find("xhelpcontents"), std::string::npos) << box.text;
    });
    m_driver.AnswerMessageBox(IDOK);
    m_driver.HandleDialog<CDlgContents>([&](CDlgContents& dialog) {
        EXPECT_EQ(dialog.List()->GetItemCount(), 0);
        // Not even the entry for all files is there when the files cannot be read.
        EXPECT_EQ(dialog.Files()->count(), 0);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(contents.DoModal(), IDCANCEL);
    // Gives the table its name back for whatever uses the database next. The checks before this
    // line are EXPECT_ ones, which let the case go on to here even when they fail.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "ALTER TABLE dbo.xhelpcontents_gone RENAME TO xhelpcontents");
}

TEST_F(HelpManagerTest, BarsTipsAndPictures)
{
    EXPECT_TRUE(RunManager(nullptr, 0, [&](CDlgManager& dialog) {
        const std::vector<std::uint32_t> buttons = {57636, 46004, 46010, 46028, 47033, 2, 0,
                                                    47003, 47004, 47002, 32898, 47019};
        // The counts must agree before the loop, as it uses the bar's own count to index the
        // expected ids.
        ASSERT_EQ(dialog.ToolBar()->GetButtonCount(), static_cast<int>(buttons.size()));
        for (int i = 0; i < dialog.ToolBar()->GetButtonCount(); ++i)
            EXPECT_EQ(dialog.ToolBar()->GetButtonId(i), buttons[static_cast<std::size_t>(i)]);
        // Twelve entries are expected on the bar and eleven images: the entry with id 0 has none.
        // The contents dialog below follows the same pattern with ten entries and nine images.
        EXPECT_EQ(dialog.NormalImages().GetImageCount(), 11);
        EXPECT_EQ(dialog.HotImages().GetImageCount(), 11);
        const QList<QAction*> popups = dialog.MenuBar()->actions();
        ASSERT_EQ(popups.size(), 4);
        EXPECT_EQ(popups[2]->text(), QStringLiteral("Управление помощью"));
        // The choices stand below the bars, the list below them.
        EXPECT_GT(dialog.Types()->geometry().top(), dialog.ToolBar()->geometry().bottom());
        EXPECT_GT(dialog.List()->geometry().top(), dialog.Types()->geometry().bottom());
        // A box's tip and prompt come from its string.
        const QPoint centre = dialog.Types()->rect().center();
        // The event is built by hand, since no mouse rests over the box in the test. sendEvent
        // delivers it at once, so the pane can be read on the next line.
        QHelpEvent tip(QEvent::ToolTip, centre, dialog.Types()->mapToGlobal(centre));
        QApplication::sendEvent(dialog.Types(), &tip);
        EXPECT_EQ(PaneText(dialog, 1), "Выбор типа отображаемых объектов");
        EXPECT_EQ(dialog.TipTextOf(CDlgManager::CategoryId), "Выбор категории объектов");
        // The list's prompt over the list.
        const QPoint overList = dialog.List()->geometry().center();
        // This event goes to the dialog and not to the list, so the dialog has to work out from
        // the position which control lies beneath. The point is in the dialog's coordinates, as
        // geometry() is relative to the parent.
        QHelpEvent listTip(QEvent::ToolTip, overList, dialog.mapToGlobal(overList));
        QApplication::sendEvent(&dialog, &listTip);
        EXPECT_EQ(PaneText(dialog, 1), "Список объектов выбранной категории");
        // Ctrl+Enter opens the contents to browse, in the manager's category.
        dialog.Router().Route(CDlgManager::SubstObjectsCommand);
        m_driver.HandleDialog<CDlgContents>([](CDlgContents& contents) {
            EXPECT_EQ(contents.Mode(), CDlgContents::Browsing);
            // The manager was switched to substitution objects just before, so a 1 here shows that
            // its category is passed on; the default of 0 would not.
            EXPECT_EQ(contents.Category(), 1);
            EXPECT_EQ(contents.Categories()->currentIndex(), 1);
            contents.SendCommand(IDCANCEL);
        });
        dialog.List()->setFocus();
        QTest::keyClick(dialog.List(), Qt::Key_Return, Qt::ControlModifier);
        // Back to base objects, because the picture below needs the row of a module and
        // substitution objects have none.
        dialog.Router().Route(CDlgManager::BaseObjectsCommand);
        m_driver.HandleDialog<CDlgAbout>([](CDlgAbout& about) { about.SendCommand(IDOK); });
        dialog.Router().Route(CDlgManager::AboutCommand);
        // Ctrl+F opens the stored files.
        m_driver.HandleDialog<CDlgChmFiles>([](CDlgChmFiles& files) {
            files.SendCommand(IDCANCEL);
        });
        // The focus is set again after the nested dialogs, so that the key press reaches the list.
        dialog.List()->setFocus();
        QTest::keyClick(dialog.List(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(m_driver.AllHandled());
        Choose(*dialog.Types(), dialog.Types()->FindItem(0));
        Select(*dialog.List(), {RowOf(*dialog.List(), "Модуль ( M1 )")});
        dialog.resize(dialog.width() + 120, dialog.height());
        // Lets Qt process the pending events, so that the layout has followed the new size before
        // the picture is taken.
        QTest::qWait(0);
        SavePicture(dialog, "help-manager");
        dialog.SendCommand(IDCANCEL);
    }));
    // Opened on its own in choosing mode, without the manager, to check the bar and take the
    // picture.
    CDlgContents contents(&m_db, &m_errors, CDlgContents::Choosing, 0, nullptr);
    m_driver.HandleDialog<CDlgContents>([&](CDlgContents& dialog) {
        const std::vector<std::uint32_t> buttons = {57636, 46004, 46010, 46028, 47033,
                                                    2,     0,     47008, 47021, 47030};
        ASSERT_EQ(dialog.ToolBar()->GetButtonCount(), static_cast<int>(buttons.size()));
        for (int i = 0; i < dialog.ToolBar()->GetButtonCount(); ++i)
            EXPECT_EQ(dialog.ToolBar()->GetButtonId(i), buttons[static_cast<std::size_t>(i)]);
        EXPECT_EQ(dialog.NormalImages().GetImageCount(), 9);
        EXPECT_EQ(dialog.MenuBar()->actions().size(), 4);
        EXPECT_EQ(ui::FromQString(dialog.findChild<QLabel*>()->text()).empty(), false);
        Select(*dialog.List(), {RowOf(*dialog.List(), "Раздел")});
        dialog.resize(dialog.width() + 120, dialog.height());
        QTest::qWait(0);
        SavePicture(dialog, "help-contents");
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(contents.DoModal(), IDCANCEL);
}

}
