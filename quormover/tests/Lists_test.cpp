// The export's object lists on the fixture: the tab pages and their collection, the choice
// dialogs of the six kinds, the manual entry and the SQL query dialog.
#include "MoverFixture.h"

#include <quormover/CArrayTabPages.h>
#include <quormover/CDlgChoice.h>
#include <quormover/CDlgObjectManual.h>
#include <quormover/CDlgSqlQuery.h>
#include <quormover/CExpContext.h>
#include <quormover/Installation.h>

#include <folders/Folders.h>
#include <quillset/CColorEditCtrl.h>
#include <quordata/FatalDBError.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

using movertest::Mover;

// The fixture the list tests share. Every test gets its own context over the connection and parent
// window held in io, and liveBefore as the mark for object leaks: a test that ends with
// ExpObject::LiveCount() equal to it has released each export object it caused to be made.
class ListsTest : public Mover
{
protected:
    // The base set-up runs first because io then takes the address of its db. Both pointers in io
    // are filled in before the context is built from it. The live count is taken last, so that any
    // object the context makes while being built belongs to the baseline and not to the test.
    void SetUp() override
    {
        Mover::SetUp();
        io.m_pDatabase = &db;
        io.m_pParentWnd = &host;
        host.resize(900, 700);
        context = std::make_unique<CExpContext>(io);
        liveBefore = ExpObject::LiveCount();
    }
    void TearDown() override
    {
        // The context goes before the base tears down, since it was built from io, which points at
        // the base's db.
        context.reset();
        Mover::TearDown();
    }

    static std::string Picture(const char* name)
    {
        return std::string(QUOR_TEST_PICTURES) + "/" + name;
    }
    // The window must be shown and the pending events run before the grab, or layout and first
    // painting would still be outstanding. A save that fails, for example because the picture
    // folder does not exist, fails the test but does not stop it.
    static void Grab(QWidget& window, const char* name)
    {
        window.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QString::fromStdString(Picture(name))));
    }
    static std::string Text(CListBase& list, int row, int column)
    {
        return list.GetItemText(row, column);
    }

    // The parent of the tab pages and of the dialogs that get a parent. Tests declare their pages
    // as locals, so these go before the host does.
    QWidget host;
    ExpInOut io;
    std::unique_ptr<CExpContext> context;
    // Live export objects right after set-up; compared as a difference and not with zero.
    int liveBefore = 0;
};

// Makes a base object that belongs to the caller until it is added to an array. The type code and
// the name are what the tests compare objects by; typeName only fills the type text, so most calls
// leave it empty.
std::unique_ptr<ExpObject> Base(int type, const std::string& name, const char* typeName = "")
{
    auto object = std::make_unique<ExpBaseObject>();
    object->id_ObjectType = type;
    object->ObjectName = name;
    object->ObjectType = typeName;
    return object;
}

} // namespace

TEST_F(ListsTest, TabPagesAddOnceDeleteAndHandOver)
{
    {
        // The inner block ends the life of the pages before the last live count of the test;
        // otherwise the objects the lists keep for themselves would still be counted.
        CArrayTabPages pages(context.get());
        ASSERT_TRUE(pages.CreatePages(&host, QRect(4, 4, 400, 500)));
        ASSERT_EQ(pages.GetSize(), 6u);
        // Each list keeps one object of its kind to ask the kind.
        const int withPages = ExpObject::LiveCount();
        CListExpSimpleBase& list = *pages.Page(0)->GetList();
        std::string status;
        pages.GetStatusText(0, status);
        // The three numbers are the rows, the focused row counted from one, and the selected rows.
        // An empty list has no focused row and shows 0 for it.
        EXPECT_EQ(status, "0 : 0 : 0");
        EXPECT_EQ(list.GetColumnCount(), 2);
        EXPECT_EQ(list.GetColumnHeading(0), "Тип объекта");

        // A duplicate, also one in other letters, adds nothing and is deleted.
        CArrayPtrsEx<ExpObject> objects;
        // Four objects go in and two rows come out: the second and fourth match the first by type
        // 1 and by name without regard to case, while the third has the same name but type 2 and
        // so is an object of its own.
        objects.Add(Base(1, "Заказы"));
        objects.Add(Base(1, "ЗАКАЗЫ"));
        objects.Add(Base(2, "Заказы"));
        objects.Add(Base(1, "заказы"));
        EXPECT_TRUE(pages.Page(0)->AddObjects(objects));
        // The array is emptied although two of its objects were refused. Adding takes over all
        // four: two live on in rows, two are deleted, which the live count two above withPages
        // confirms.
        EXPECT_TRUE(objects.IsEmpty());
        EXPECT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(ExpObject::LiveCount(), withPages + 2);
        // The search goes by type and name as well, so the type 2 object is found in row 1 and not
        // in row 0, which has the same name. The temporary object is only a pattern and is gone
        // after the statement.
        EXPECT_EQ(list.FindObject(*Base(2, "заКазы")), 1);

        // Rows 3 and 7 of ten deleted: eight left, the former row 6 focused.
        pages.ClearAll();
        EXPECT_EQ(ExpObject::LiveCount(), withPages);
        for (int i = 0; i < 10; ++i)
            objects.Add(Base(1, "Объект " + std::to_string(i)));
        pages.Page(0)->AddObjects(objects);
        // Deleting works on the whole selection, so any selection left from the adding has to go
        // first, or more than the two rows set here would disappear.
        list.ClearSelection();
        list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
        pages.DeleteSelected(0);
        ASSERT_EQ(list.GetItemCount(), 8);
        // Rows 0, 1, 2, 4, 5, 6, 8 and 9 remain, so "Объект 6" now stands at index 5. The test
        // looks the focused row up and compares its text instead of relying on that shifted index.
        const int focused = list.GetNextItem(-1, LVNI_FOCUSED);
        ASSERT_GE(focused, 0);
        EXPECT_EQ(Text(list, focused, 1), "Объект 6");
        EXPECT_EQ(ExpObject::LiveCount(), withPages + 8);

        // "5 : 3 : 2": five rows, the third focused, two selected.
        CListExpSimpleBase& modules = *pages.Page(1)->GetList();
        // Keys name objects by type code, name, extension and developer id without being export
        // objects themselves. The page makes its own objects from them.
        CArrayPtrsEx<CommonExpObject> keys;
        for (const char* code : {"M1", "M2", "M3", "M4", "M5"})
            keys.Add(std::make_unique<CommonExpObject>(CommonExpObject{11, code, "", ""}));
        pages.Page(1)->SetCommonObjects(keys);
        ASSERT_EQ(modules.GetItemCount(), 5);
        // The image index is the type code itself, here 11, and not a position in the list of
        // kinds.
        EXPECT_EQ(modules.GetItemImage(0), 11);
        modules.ClearSelection();
        modules.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        modules.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
        pages.GetStatusText(1, status);
        EXPECT_EQ(status, "5 : 3 : 2");
        // Index 7 lies beyond the six pages. The call leaves the passed string as it was, so the
        // text of page 1 is still there; a caller that reuses one string sees the former text.
        pages.GetStatusText(7, status);
        EXPECT_EQ(status, "5 : 3 : 2");

        // A key of code 9 ends the adding; the keys stay the caller's.
        CArrayPtrsEx<CommonExpObject> more;
        more.Add(std::make_unique<CommonExpObject>(CommonExpObject{11, "M6", "", ""}));
        more.Add(std::make_unique<CommonExpObject>(CommonExpObject{9, "Hint", "", ""}));
        more.Add(std::make_unique<CommonExpObject>(CommonExpObject{11, "M7", "", ""}));
        // M6 is added, the key of code 9 stops the loop, and M7 behind it is never reached: five
        // rows become six, not seven. The array still holds its three keys afterwards.
        pages.Page(1)->SetCommonObjects(more);
        EXPECT_EQ(modules.GetItemCount(), 6);
        EXPECT_EQ(more.GetSize(), 3u);
        CArrayPtrsEx<CommonExpObject> saved;
        // The array starts with one foreign key to show that the pages append and do not replace.
        // The empty page 2 adds nothing, page 1 adds its six, so index 0 stays "kept" and M1 to M6
        // stand at 1 to 6.
        saved.Add(std::make_unique<CommonExpObject>(CommonExpObject{1, "kept", "", ""}));
        pages.Page(2)->GetCommonObjects(saved);
        EXPECT_EQ(saved.GetSize(), 1u);
        pages.Page(1)->GetCommonObjects(saved);
        ASSERT_EQ(saved.GetSize(), 7u);
        EXPECT_EQ(saved.GetAt(1)->ObjectName, "M1");
        EXPECT_EQ(saved.GetAt(6)->ObjectName, "M6");

        // The list has no query: filter and refresh are shown disabled.
        for (const std::uint32_t id :
             {quorcore::ID_BASELIST_FILTER, quorcore::ID_BASELIST_REFRESH}) {
            // The command's state is refreshed through the router first, because the action shows
            // only what the last update gave it.
            modules.Router().UpdateCommand(id, true);
            EXPECT_FALSE(modules.Router().Action(id).isEnabled()) << id;
        }

        // Handed over: the objects go to the context, the rows stay without them.
        context->m_installLists[2].Add(CreateExpObject({10, "old", "rpt", ""}));
        // The context's list 2 was given an old entry just before. Page 2 is empty, and the list
        // is empty after the call, so taking over replaces what the context held instead of adding
        // to it.
        EXPECT_TRUE(pages.TakeInstallObjects());
        EXPECT_EQ(context->m_installLists[0].GetSize(), 8u);
        EXPECT_EQ(context->m_installLists[1].GetSize(), 6u);
        EXPECT_TRUE(context->m_installLists[2].IsEmpty());
        EXPECT_EQ(list.GetItemCount(), 8);
        // Row 0 is still counted and still shown, yet its former object is no longer found: the
        // search compares the rows' objects, and the rows have none after the hand-over. Code that
        // reads a row's object after this point must expect that.
        EXPECT_EQ(list.FindObject(*context->m_installLists[0].GetAt(0)), -1);
        pages.GetStatusText(1, status);
        EXPECT_EQ(status, "6 : 3 : 2");
        // The result is not a number of rows: at this point page 0 has eight and page 1 has six,
        // fourteen together.
        EXPECT_EQ(pages.ClearAll(), 6);

        // The picture: a row of each image of the base objects.
        const std::pair<int, const char*> types[] = {{1, "Диалоги"},   {2, "Списки"},
                                                     {3, "MDI-окна"},  {4, "Процедуры"},
                                                     {5, "Меню"},      {12, "Z процедуры"}};
        // The lists were just cleared, so the six objects take rows 0 to 5 in the order of the
        // table. Row 5 therefore holds type 12, the one code that does not follow on from the
        // others.
        for (const auto& [type, name] : types)
            objects.Add(Base(type, std::string("Пример ") + name, name));
        pages.Page(0)->AddObjects(objects);
        pages.ShowPage(0);
        EXPECT_TRUE(pages.Page(0)->isVisibleTo(&host));
        EXPECT_FALSE(pages.Page(1)->isVisibleTo(&host));
        EXPECT_EQ(list.GetItemImage(5), 12);
        host.show();
        Grab(*pages.Page(0), "QuorMover-tabpage.png");
        // There is no page 7. The call does not keep the current page in view: page 0 is hidden by
        // it.
        pages.ShowPage(7);
        EXPECT_FALSE(pages.Page(0)->isVisibleTo(&host));
    }
    // The fourteen objects handed over belong to the context now and outlive the pages. Replacing
    // its lists with empty ones deletes them, and only then can the live count be back at the
    // baseline.
    context->m_installLists = {};
    EXPECT_EQ(ExpObject::LiveCount(), liveBefore);
}

// Runs a table of queries one after another on the same pages. After each case the rows, the
// message box, the transaction state and the tables on the server are checked, so a query that
// adds nothing must also leave nothing behind.
TEST_F(ListsTest, AddFromQueryFillsTheTabsAndNeverWrites)
{
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Q1'), (1, 'Q2')");
    CArrayTabPages pages(context.get());
    ASSERT_TRUE(pages.CreatePages(&host, QRect(0, 0, 300, 300)));
    // The number of stored objects after the insert above. Every case is compared with it, which
    // shows that neither an accepted nor a refused query changes the table.
    const std::string objects = testsupport::QueryOnServer(
        testsupport::TestDatabaseName(), "SELECT count(*) FROM dbo.xobjects");
    const std::string none = "Объекты не добавлены";
    struct Case
    {
        const char* sql;
        // The index of a tab that received objects, or -1 when none was added. In the second case
        // 'Счет' goes to tab 2 while 'q1' is already on tab 0 as 'Q1', so the answer is 2.
        int answer;
        std::vector<int> rows;       // per tab after the case, when the box list is empty
        std::string box;             // the one box shown; empty for none
    };
    // The order of the cases matters, because the rows are running totals on the same pages: the
    // second case raises tab 2 from one row to two, and each later case starts from there. A case
    // put in between changes the expected rows of all that follow. The bracketed names are not
    // PostgreSQL syntax, so the text is translated on its way to the server.
    const Case cases[] = {
        {"SELECT 1 AS [id_ObjectType], 'Q1' AS [ObjectName], '' AS [ReportExt], '' AS [DevID] "
         "UNION ALL SELECT 1, 'Q2', '', '' UNION ALL SELECT 11, 'Склад', '', '' "
         "UNION ALL SELECT 10, 'Акт', 'rpt', ''",
         0, {2, 1, 1, 0, 0, 0}, ""},
        {"SELECT 10 AS [id_ObjectType], 'Счет' AS [ObjectName], 'rpt' AS [ReportExt], '' AS "
         "[DevID] UNION ALL SELECT 1, 'q1', '', ''",
         2, {2, 1, 2, 0, 0, 0}, ""},
        {"SELECT 6 AS [id_ObjectType], 'a' AS [ObjectName], '' AS [ReportExt], '' AS [DevID] "
         "UNION ALL SELECT 7, 'b', '', '' UNION ALL SELECT 9, 'c', '', '' UNION ALL SELECT 15, "
         "'d', '', ''",
         -1, {2, 1, 2, 0, 0, 0}, none},
        {"SELECT 1 AS [id_ObjectType], 'a' AS [ObjectName], '' AS [ReportExt], '' AS [DevID] "
         "WHERE 1 = 0",
         -1, {2, 1, 2, 0, 0, 0}, none},
        {"SELECT nothing FROM nowhere_at_all", -1, {2, 1, 2, 0, 0, 0}, "nowhere_at_all"},
        {"DELETE FROM xObjects", -1, {2, 1, 2, 0, 0, 0}, "Error while executing the query"},
        // A statement that would write: the read-only transaction refuses it.
        {"SELECT 1 AS [id_ObjectType], 'x' AS [ObjectName], '' AS [ReportExt], '' AS [DevID] "
         "INTO dbo.made_by_query",
         -1, {2, 1, 2, 0, 0, 0}, "только чтение"},
        {"SELECT 1 AS [id_ObjectType], 'x' AS [ObjectName], '' AS [ReportExt], '' AS [DevID]; "
         "DELETE FROM xObjects",
         -1, {2, 1, 2, 0, 0, 0}, "\";\""},
        // The query runs in a read-only transaction.
        {"SELECT 1 AS [id_ObjectType], 'read only: ' + current_setting('transaction_read_only') "
         "AS [ObjectName], '' AS [ReportExt], '' AS [DevID]",
         0, {3, 1, 2, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        testsupport::ModalDriver driver;
        std::string shown;
        // An answer is prepared only for the cases that name a box. AllHandled afterwards fails if
        // the expected box never came.
        if (!c.box.empty())
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
                shown = request.text;
            });
        // Taken before the call so that the case with the semicolon can show that its text was
        // refused without a single request to the server.
        const std::uint64_t requests = db.GetRequestCount();
        EXPECT_EQ(pages.AddFromQuery(c.sql), c.answer);
        EXPECT_TRUE(driver.AllHandled());
        if (!c.box.empty()) {
            // Only a part of the message is compared, since the rest may come from the server or
            // driver.
            EXPECT_NE(shown.find(c.box), std::string::npos) << ui::ToQString(shown).toStdString();
        }
        if (c.box == "\";\"") {
            EXPECT_EQ(db.GetRequestCount(), requests);
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(pages.Page(i)->GetList()->GetItemCount(), c.rows[static_cast<std::size_t>(i)])
                << i;
        // Holds for the failed queries as well: the read-only transaction must be closed on every
        // way out, or the next case and the inserts at the end would run inside it.
        EXPECT_FALSE(db.IsTransactionPending());
        EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                             "SELECT count(*) FROM dbo.xobjects"),
                  objects);
        // SELECT INTO creates a table and leaves dbo.xobjects alone, so the row count above would
        // not notice it. The catalogue is asked for the table instead.
        EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                             "SELECT count(*) FROM pg_tables WHERE tablename = "
                                             "'made_by_query'"),
                  "0");
    }
    // The last case stored the server's own setting in the object's name. It is the third base
    // object after Q1 and Q2, hence row 2, with the name in column 1.
    EXPECT_EQ(pages.Page(0)->GetList()->GetItemText(2, 1), "read only: on");
    // The session writes again after the query.
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Q3')");
    db.ExecuteSQL("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Q4')");
}

TEST_F(ListsTest, ChoiceDialogsOfTheKinds)
{
    SeedKinds(1024);
    struct Case
    {
        int kind;
        const char* caption;
        const char* firstColumn;
        const char* picture;
    };
    // Captions and headings are compared exactly. The space before the caption of kind 5 and the
    // one after the heading of kind 3 are part of the expected text.
    const Case cases[] = {
        {1, "Выбор модулей", "Код", "QuorMover-choice-modules.png"},
        {2, "Выбор отчетов", "Наименование", "QuorMover-choice-reports.png"},
        {3, "Выбор пиктограмм", "Наименование ", "QuorMover-choice-pictures.png"},
        {4, "Выбор файлов помощи", "Имя файла", "QuorMover-choice-help.png"},
        {5, " Выбор сборок .NET", "Имя", "QuorMover-choice-assemblies.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TChoiceRequest request;
        request.m_pParent = &host;
        request.m_pContext = context.get();
        request.m_nKind = c.kind;
        // Set inside the handler while the dialog is open and used after RunChoice returns, when
        // the list no longer exists.
        int rows = 0;
        testsupport::ModalDriver driver;
        // The handler has to be registered before RunChoice, which does not return until the
        // dialog is closed.
        driver.HandleDialog<CDlgChoiceExpBase>([&](CDlgChoiceExpBase& dialog) {
            QTest::qWait(50);
            CListBase& list = *dialog.GetList();
            EXPECT_EQ(ui::FromQString(dialog.windowTitle()), c.caption);
            EXPECT_FALSE(dialog.windowIcon().isNull());
            EXPECT_EQ(list.GetColumnHeading(0), c.firstColumn);
            rows = list.GetItemCount();
            EXPECT_GT(rows, 0);
            // A filled list opens with its first row both selected and focused, which is why OK is
            // already enabled below without any click.
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
            EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
            // Runs the dialog's idle step by hand, so that the OK button and the status pane
            // reflect the list before they are read.
            dialog.ContinueModal();
            EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
            EXPECT_EQ(dialog.StatusBar()->GetPaneText(0), list.IndicatorText());
            // A value read as NULL shows empty: the first picture has no size.
            if (c.kind == 3) {
                // The row is looked up by name because the order of the rows is not fixed here.
                // The assertion keeps a failed search, which gives a negative row, from being used
                // as an index.
                const int row = list.Find("pic.bmp", 0, -1, false, 1);
                ASSERT_GE(row, 0);
                EXPECT_EQ(list.GetItemText(row, 2), "");
                EXPECT_EQ(list.GetItemText(list.Find("Значок", 0, -1, false, 1), 2), "16");
            }
            // Dates show day first, each part with its leading zeros.
            if (c.kind == 4) {
                const int row = list.Find("help.chm", 0, -1, false, 1);
                ASSERT_GE(row, 0);
                EXPECT_EQ(list.GetItemText(row, 1), "01.01.2020 10:00");
            }
            Grab(dialog, c.picture);
            // Every row chosen, in list order.
            list.SelectAll();
            dialog.SendCommand(IDOK);
        });
        EXPECT_EQ(RunChoice(request), 1);
        // One object comes back for each row that was selected, and the live count grows by just
        // that number: the request holds the chosen objects, and the dialog has left none of its
        // own behind.
        EXPECT_EQ(request.m_objects.GetSize(), static_cast<std::size_t>(rows));
        EXPECT_EQ(ExpObject::LiveCount(), liveBefore + rows);
        request.m_objects.DeleteAll();
    }

    // Cancel gives 0 and leaves nothing; a double click acts as OK, with no selection
    // nothing; kinds 6 and 7 open nothing.
    {
        TChoiceRequest request;
        request.m_pContext = context.get();
        request.m_nKind = 2;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChoiceExpBase>(
            [&](CDlgChoiceExpBase& dialog) { dialog.SendCommand(IDCANCEL); });
        EXPECT_EQ(RunChoice(request), 0);
        EXPECT_TRUE(request.m_objects.IsEmpty());
        EXPECT_EQ(ExpObject::LiveCount(), liveBefore);
    }
    {
        TChoiceRequest request;
        request.m_pContext = context.get();
        request.m_nKind = 1;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChoiceExpBase>([&](CDlgChoiceExpBase& dialog) {
            CListBase& list = *dialog.GetList();
            // The rectangle is in viewport coordinates, which is what the mouse events below need,
            // as they are sent to the viewport and not to the list widget.
            const QPoint row = list.visualRect(list.model()->index(0, 0)).center();
            // Without a selection a double click does nothing.
            list.ClearSelection();
            // The signal is emitted directly because a real mouse press would select the row
            // first, and the case without a selection could not be reached.
            emit list.doubleClicked(list.model()->index(0, 0));
            // Gives a close that was only queued the time to happen, so that the dialog being
            // visible afterwards means something.
            QTest::qWait(20);
            EXPECT_TRUE(dialog.isVisible());
            list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            int clicks = 0;
            // Counts the double clicks the view really reports, so a failure can be told apart: no
            // signal from the view, or a signal that did not close the dialog.
            QObject::connect(&list, &QAbstractItemView::doubleClicked, [&] { ++clicks; });
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
            EXPECT_EQ(clicks, 1) << list.GetSelectedCount();
            // The closing may come only after further events, so it is waited for, at most two
            // seconds. No command is sent: if the double click did not act as OK, this expectation
            // fails.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
        });
        EXPECT_EQ(RunChoice(request), 1);
        EXPECT_EQ(request.m_objects.GetSize(), 1u);
    }
    // No dialog handler is registered for these kinds, because RunChoice has to return 0 without
    // opening anything. Kind 9 stands for a number outside the known ones.
    for (const int kind : {6, 7, 9}) {
        TChoiceRequest request;
        request.m_pContext = context.get();
        request.m_nKind = kind;
        EXPECT_EQ(RunChoice(request), 0);
    }

    // An empty table: "0 : 0 : 0", OK disabled.
    Run("DELETE FROM dbo.xassembly");
    TChoiceRequest request;
    request.m_pContext = context.get();
    request.m_nKind = 5;
    testsupport::ModalDriver driver;
    // With no row there is nothing to select, so the state of the opened dialog differs from the
    // other cases: OK stays disabled and Cancel is the way out.
    driver.HandleDialog<CDlgChoiceExpBase>([&](CDlgChoiceExpBase& dialog) {
        dialog.ContinueModal();
        EXPECT_EQ(dialog.GetList()->IndicatorText(), "0 : 0 : 0");
        EXPECT_EQ(dialog.StatusBar()->GetPaneText(0), "0 : 0 : 0");
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(RunChoice(request), 0);
}

// The row buffer is one for the whole fill: a row read with NULLs after one read with values
// shows those columns empty, not the values before.
TEST_F(ListsTest, ChoiceRowsReadAsNullShowEmptyAfterRowsWithValues)
{
    // Of the twenty reports the even ones get a description, an owner and a date and the odd ones
    // NULL: "Нулевой 4" is filled, "Нулевой 3" is not. The name carries the number, so each row
    // tells what it must show.
    Run("INSERT INTO dbo.x_report (name_report, extention, description, owner, date_edit) "
        "SELECT 'Нулевой ' || g, 'rpt', CASE WHEN g % 2 = 0 THEN 'Описание' END, "
        "CASE WHEN g % 2 = 0 THEN 'ivan' END, CASE WHEN g % 2 = 0 THEN "
        "'2021-03-04 05:06:07'::timestamp END FROM generate_series(1, 20) g");
    // The even pictures get 0 as their second size. It must show as "0", while NULL in the same
    // column shows as empty text, so the two cannot be mixed up.
    Run("INSERT INTO dbo.ximage (devid, name, type, size_x, size_y) SELECT "
        "'11111111-2222-3333-4444-555555555555', 'Нулевая ' || g, CASE WHEN g % 2 = 0 THEN "
        "'bmp' END, CASE WHEN g % 2 = 0 THEN 32 END, CASE WHEN g % 2 = 0 THEN 0 END FROM "
        "generate_series(1, 20) g");
    struct Case
    {
        int kind;
        const char* prefix;
        // Runs in parallel with values: entry i of values is expected in column columns[i] of the
        // even rows, and empty text in the same column of the odd ones.
        std::vector<int> columns;
        std::vector<std::string> values;
    };
    // The stored time 2021-03-04 05:06:07 appears as "04.03.2021 05:06": day before month, seconds
    // left out.
    const Case cases[] = {
        {2, "Нулевой ", {2, 3, 4}, {"04.03.2021 05:06", "ivan", "Описание"}},
        {3, "Нулевая ", {1, 2, 3}, {"bmp", "32", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TChoiceRequest request;
        request.m_pContext = context.get();
        request.m_nKind = c.kind;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChoiceExpBase>([&](CDlgChoiceExpBase& dialog) {
            CListBase& list = *dialog.GetList();
            int seen = 0;
            for (int row = 0; row < list.GetItemCount(); ++row) {
                const std::string name = list.GetItemText(row, 0);
                // Rows from the seed or from elsewhere are passed over. With the start position 0,
                // rfind matches the prefix only at the beginning of the name.
                if (name.rfind(c.prefix, 0) != 0)
                    continue;
                ++seen;
                // The number follows the prefix directly. Both lengths are in bytes, so skipping
                // strlen of the prefix also works for the Cyrillic letters: "Нулевой 14" gives 14,
                // an even number, and so a row with values.
                const bool withValues = std::atoi(name.c_str() + std::strlen(c.prefix)) % 2 == 0;
                SCOPED_TRACE(name);
                for (std::size_t i = 0; i < c.columns.size(); ++i)
                    EXPECT_EQ(list.GetItemText(row, c.columns[i]),
                              withValues ? c.values[i] : std::string());
            }
            // Without this count the loop would also pass if no row with the prefix had been
            // listed at all.
            EXPECT_EQ(seen, 20);
            dialog.SendCommand(IDCANCEL);
        });
        EXPECT_EQ(RunChoice(request), 0);
    }
    EXPECT_EQ(ExpObject::LiveCount(), liveBefore);
}

TEST_F(ListsTest, BaseObjectChoiceByTypeAndModule)
{
    // One object in no module, one that both modules will hold and one in a single module: the
    // least needed to tell the free objects, the linked ones and the repeated links apart.
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Free dialog'), "
        "(12, 'Z in two'), (2, 'List in one')");
    // The doubled quote stores the name as O'K. Choosing this module shows that a quote in its
    // name does not disturb the query behind the list.
    Run("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('OK1', 'Модуль O''K'), "
        "('Two', 'Второй')");
    Run("INSERT INTO dbo.xmodule_object VALUES ('OK1', 12, 'Z in two'), ('Two', 12, 'Z in two'), "
        "('OK1', 2, 'List in one')");
    const auto count = [&](const char* sql) {
        return std::stoi(testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql));
    };
    const int all = count("SELECT count(*) FROM dbo.xobjects");
    // 'Z in two' has two links but must be listed once, hence DISTINCT over type and name. The
    // EXISTS leaves out links that name an object which is not stored, since such a link gives no
    // row.
    const int inModules = count("SELECT count(DISTINCT (id_objecttype, objectname)) FROM "
                                "dbo.xmodule_object mo WHERE EXISTS (SELECT 1 FROM dbo.xobjects o "
                                "WHERE o.id_objecttype = mo.id_objecttype AND o.objectname = "
                                "mo.objectname)");
    // Free means that no link has both the same type and the same name; a link with the same name
    // but another type does not count.
    const int free = count("SELECT count(*) FROM dbo.xobjects o WHERE NOT EXISTS (SELECT 1 FROM "
                           "dbo.xmodule_object mo WHERE o.id_objecttype = mo.id_objecttype AND "
                           "o.objectname = mo.objectname)");
    struct Case
    {
        const char* module;
        const char* type;   // the text of the type entry
        int rows;
    };
    // The expected numbers for the fixed entries come from the server, as the tables may hold
    // other objects besides. For the module O'K they are known: 'Z in two' and 'List in one' make
    // two, and type 12 alone leaves one. The last case also sets what the dialog remembers for the
    // steps after the loop.
    const Case cases[] = {
        {"Все объекты", "Все типы", all},
        {"Все модули", "Все типы", inModules},
        {"Свободные объекты", "Все типы", free},
        {"Модуль O'K", "Все типы", 2},
        {"Все объекты", "Z процедуры", count("SELECT count(*) FROM dbo.xobjects WHERE "
                                             "id_objecttype = 12")},
        {"Модуль O'K", "Z процедуры", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " / " + c.type);
        TChoiceRequest request;
        request.m_pContext = context.get();
        request.m_nKind = 0;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
            EXPECT_EQ(ui::FromQString(dialog.windowTitle()), "Выбор базовых объектов");
            QComboBox& modules = *dialog.ModuleCombo();
            QComboBox& types = *dialog.TypeCombo();
            EXPECT_EQ(ui::FromQString(types.itemText(0)), "Все типы");
            EXPECT_EQ(ui::FromQString(modules.itemText(modules.count() - 1)), "Все объекты");
            // Changing either box fills the list again at once; the row count is read right after,
            // without running events in between.
            modules.setCurrentIndex(modules.findText(ui::ToQString(c.module)));
            types.setCurrentIndex(types.findText(ui::ToQString(c.type)));
            CListBase& list = *dialog.GetList();
            EXPECT_EQ(list.GetItemCount(), c.rows);
            // Each object once.
            std::set<std::string> names;
            // Type and name together form the key, so equal names of different types stay apart.
            // If the set is smaller than the list, some object was listed twice.
            for (int row = 0; row < list.GetItemCount(); ++row)
                names.insert(list.GetItemText(row, 0) + "/" + list.GetItemText(row, 1));
            EXPECT_EQ(static_cast<int>(names.size()), list.GetItemCount());
            if (std::string(c.module) == "Все объекты" && std::string(c.type) == "Все типы")
                Grab(dialog, "QuorMover-choice-objects.png");
            dialog.SendCommand(IDCANCEL);
        });
        EXPECT_EQ(RunChoice(request), 0);
    }

    // The entries of the last close come back; Cancel saved them as OK does.
    auto reopen = [&](const std::function<void(CDlgChoiceBaseObject&)>& check) {
        // Opens the dialog with the kind left at its default, which gives the base objects, lets
        // the check look at it and cancels. As cancelling saves the entries too, each call leaves
        // its mark on the next one.
        TChoiceRequest request;
        request.m_pContext = context.get();
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
            check(dialog);
            dialog.SendCommand(IDCANCEL);
        });
        RunChoice(request);
    };
    // These are the entries of the last case in the table above, which was cancelled. The single
    // row shows that the list is filled by the restored entries and not just the boxes set.
    reopen([](CDlgChoiceBaseObject& dialog) {
        EXPECT_EQ(ui::FromQString(dialog.ModuleCombo()->currentText()), "Модуль O'K");
        EXPECT_EQ(ui::FromQString(dialog.TypeCombo()->currentText()), "Z процедуры");
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 1);
    });
    // A saved text in other letters, or a renamed module, selects entry 0.
    context->WriteSetting("DlgChoice", "DlgChoiceBaseObjType", "z ПРОЦЕДУРЫ");
    Run("UPDATE dbo.xmodules SET modulename = 'Другое имя' WHERE modulecode = 'OK1'");
    // Neither saved text matches an entry now: the type differs in letter case, and the module
    // goes by another name. Both boxes fall back to their first entry independently of each other.
    reopen([](CDlgChoiceBaseObject& dialog) {
        EXPECT_EQ(dialog.ModuleCombo()->currentIndex(), 0);
        EXPECT_EQ(dialog.TypeCombo()->currentIndex(), 0);
    });

    // OK hands the selected rows over in list order.
    TChoiceRequest request;
    request.m_pContext = context.get();
    testsupport::ModalDriver driver;
    std::vector<std::string> chosen;
    driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
        QComboBox& modules = *dialog.ModuleCombo();
        // Only the module needs choosing. The dialog before this one closed with the type box on
        // entry 0, "Все типы", and that is what comes back here.
        modules.setCurrentIndex(modules.findText(ui::ToQString("Все объекты")));
        CListBase& list = *dialog.GetList();
        ASSERT_GE(list.GetItemCount(), 3);
        list.ClearSelection();
        // The rows are selected backwards on purpose, 2 before 0, so that a result in the order of
        // selecting could be told from one in list order.
        for (const int row : {2, 0})
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        // The names are copied while the list exists; after OK there are only the objects in the
        // request to compare them with.
        chosen = {list.GetItemText(0, 1), list.GetItemText(2, 1)};
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(RunChoice(request), 1);
    ASSERT_EQ(request.m_objects.GetSize(), 2u);
    EXPECT_EQ(static_cast<ExpBaseObject*>(request.m_objects.GetAt(0))->ObjectName, chosen[0]);
    EXPECT_EQ(static_cast<ExpBaseObject*>(request.m_objects.GetAt(1))->ObjectName, chosen[1]);
    request.m_objects.DeleteAll();
    EXPECT_EQ(ExpObject::LiveCount(), liveBefore);
}

// The module entries come in the order the server gives the modules, each marked as
// holding objects when a link names its code, compared without letter case.
TEST_F(ListsTest, ModuleEntriesInServerOrderMarkedByTheirLinks)
{
    // Empties both tables so that the map below can name every module the dialog may show.
    Run("DELETE FROM dbo.xmodule_object");
    Run("DELETE FROM dbo.xmodules");
    // The names go in without alphabetical order, so that a dialog that sorted them could be
    // noticed.
    Run("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('M3', 'Третий'), "
        "('m1', 'Первый O''K'), ('Пусто', 'Пустой'), ('Case', 'Регистр'), ('Ёж', 'Ёж')");
    // 'M1' and 'CASE' differ from the module codes 'm1' and 'Case' in letter case only and count
    // as links. 'Еж' against 'Ёж' is another letter, not another case, and does not count. M3 has
    // two links but is still one entry.
    Run("INSERT INTO dbo.xmodule_object VALUES ('M3', 1, 'x'), ('M3', 2, 'y'), "
        "('M1', 1, 'x'), ('CASE', 12, 'z'), ('Еж', 1, 'x')");
    const std::map<std::string, bool> linked = {{"Третий", true}, {"Первый O'K", true},
                                                {"Пустой", false}, {"Регистр", true},
                                                {"Ёж", false}};
    std::vector<std::string> order;
    // The expected order is read from the server with a plain SELECT without ORDER BY, since the
    // dialog is to follow what the server gives and not a rule of its own.
    for (const testsupport::Row& row :
         testsupport::QueryRows(db, "SELECT modulename FROM dbo.xmodules",
                                odbc::TextDialect::Native))
        order.push_back(row[0].value_or(""));
    TChoiceRequest request;
    request.m_pContext = context.get();
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
        const QComboBox& modules = *dialog.ModuleCombo();
        // Three fixed entries follow the modules: "Все модули" is the first of them and "Все
        // объекты" the last.
        EXPECT_EQ(modules.count(), static_cast<int>(order.size()) + 3);
        // Icons have no comparison by content, so each is drawn at the same size and compared as
        // an image.
        const auto image = [&](int index) {
            return modules.itemIcon(index).pixmap(16, 16).toImage();
        };
        // "Все модули" shows the image of a module that holds objects.
        const QImage holding = image(modules.count() - 3);
        // Bounded by both counts, because the expectation on the count above does not end the test
        // and a short box or list must not be read past its end.
        for (int i = 0; i < static_cast<int>(order.size()) && i < modules.count(); ++i) {
            const std::string name = ui::FromQString(modules.itemText(i));
            SCOPED_TRACE(name);
            EXPECT_EQ(name, order[static_cast<std::size_t>(i)]);
            const auto expected = linked.find(name);
            if (expected == linked.end())
                ADD_FAILURE() << "a module nobody stored";
            else
                EXPECT_EQ(image(i) == holding, expected->second);
        }
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(RunChoice(request), 0);
}

// A choice list takes the long-value limit its context found for the kind at its first
// list; a value another session stores longer than that limit afterwards comes whole.
TEST_F(ListsTest, ChoiceRowsStoredLongerSinceTheLimitWasFoundComeWhole)
{
    // Opens the base objects on "Все объекты", so that the inserted row, which has no module, is
    // listed whatever entry was saved before.
    const auto open = [&](const std::function<void(CListBase&)>& check) {
        TChoiceRequest request;
        request.m_pContext = context.get();
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
            QComboBox& modules = *dialog.ModuleCombo();
            modules.setCurrentIndex(modules.findText(ui::ToQString("Все объекты")));
            check(*dialog.GetList());
            dialog.SendCommand(IDCANCEL);
        });
        EXPECT_EQ(RunChoice(request), 0);
    };
    // This first opening makes the context find and keep its limit; the long row must be stored
    // only afterwards, or the limit would already take it into account.
    open([](CListBase& list) { EXPECT_GT(list.GetItemCount(), 0); });
    EXPECT_EQ(context->ChoiceDataLimit(ExpBaseObject()), ExpObject::DefaultMaxDataLen);

    // Run by database name and not through db. The text is 700000 letters and a closing word that
    // shows whether the end arrived; the data are 'ab' 800000 times in hex, two digits a byte,
    // thus 800000 bytes.
    testsupport::ExecuteOnServer(
        testsupport::TestDatabaseName(),
        "INSERT INTO dbo.xobjects (id_objecttype, objectname, description, objectdata) VALUES "
        "(1, 'Длинный', repeat('x', 700000) || 'конец', decode(repeat('ab', 800000), 'hex'))");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Длинный'"), "1");
    {
        // An object that asks the database now finds 800000, the length of the longer of the two
        // values. This proves that the row really exceeds what the context still uses below.
        ExpBaseObject fresh;
        fresh.AdjustMaxDataLength(db);
        EXPECT_EQ(fresh.m_nMaxDataLen, 800000);
    }
    // The context keeps what it found.
    EXPECT_EQ(context->ChoiceDataLimit(ExpBaseObject()), ExpObject::DefaultMaxDataLen);

    const std::string description = std::string(700000, 'x') + "конец";
    open([&](CListBase& list) {
        int found = 0;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (list.GetItemText(row, 1) != "Длинный")
                continue;
            ++found;
            EXPECT_EQ(list.GetItemText(row, 6), description);
            // The item data of a row is the pointer to its object, which the list holds. It is
            // valid only while the dialog is open, so the comparison stays inside the handler.
            const auto* object = reinterpret_cast<const ExpBaseObject*>(list.GetItemData(row));
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->Description, description);
        }
        // Guards against passing without having seen the row.
        EXPECT_EQ(found, 1);
    });
    EXPECT_EQ(ExpObject::LiveCount(), liveBefore);
}

TEST_F(ListsTest, ManualEntry)
{
    CArrayTabPages pages(context.get());
    ASSERT_TRUE(pages.CreatePages(&host, QRect(0, 0, 300, 300)));
    // Fills a field and then updates the controls by hand, so that the state of the Add button
    // belongs to the new text when the test reads it.
    auto type = [](CDlgObjectManual& dialog, int id, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
        ASSERT_NE(edit, nullptr);
        edit->setText(ui::ToQString(text));
        dialog.UpdateControls();
    };
    struct Case
    {
        const char* typed;
        const char* name;
        const char* extension;
    };
    // The split is made at the last dot: "a.b.rpt" gives "a.b" and "rpt". Without a dot the whole
    // text is the name and the extension stays empty.
    const Case reports[] = {
        {"Отчет.rpt", "Отчет", "rpt"}, {"a.b.rpt", "a.b", "rpt"}, {"БезТочки", "БезТочки", ""}};
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgObjectManual>([&](CDlgObjectManual& dialog) {
            // An empty report key opens with an empty field, not ".".
            auto* name = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDlgObjectManual::NameId));
            EXPECT_TRUE(name->text().isEmpty());
            // An empty name keeps Add disabled. The developer id is no part of a report's key, so
            // its field is disabled for this kind.
            EXPECT_FALSE(dialog.GetDlgItem(CDlgObjectManual::AddId)->isEnabled());
            EXPECT_FALSE(dialog.GetDlgItem(CDlgObjectManual::DevIdId)->isEnabled());
            EXPECT_EQ(ui::FromQString(qobject_cast<QLabel*>(
                                          dialog.GetDlgItem(CDlgObjectManual::NameLabelId))
                                          ->text()),
                      "Имя отчета.Расш:");
            // Add leaves the dialog open, so one opening can enter several objects.
            for (const Case& c : reports) {
                type(dialog, CDlgObjectManual::NameId, c.typed);
                dialog.SendCommand(CDlgObjectManual::AddId);
            }
            // Two presses, two rows: no search for a duplicate.
            dialog.SendCommand(CDlgObjectManual::AddId);
            dialog.SendCommand(IDCANCEL);
        });
        // Returns when the dialog is closed. The rows are added by each press of Add, so closing
        // with Cancel does not take them back.
        pages.AddManually(2);
    }
    CListExp& reportList = *pages.Page(2)->GetList();
    ASSERT_EQ(reportList.GetItemCount(), 4);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(reportList.GetItemText(row, 0), reports[row].name);
        EXPECT_EQ(reportList.GetItemText(row, 1), reports[row].extension);
    }
    EXPECT_EQ(reportList.GetItemText(3, 0), "БезТочки");
    std::string name;
    std::string extension;
    // Name and extension are limited to 255 characters each and separately: 256 in either part is
    // refused, 255 in the name is accepted.
    EXPECT_FALSE(CDlgObjectManual::SplitReportName(std::string(256, 'a') + ".rpt", name,
                                                   extension));
    EXPECT_FALSE(CDlgObjectManual::SplitReportName("a." + std::string(256, 'r'), name, extension));
    EXPECT_TRUE(CDlgObjectManual::SplitReportName(std::string(255, 'a') + ".rpt", name,
                                                  extension));

    // A picture without developer id cannot be added; the installation's id comes filled.
    quormover::SetInstallationDeveloper("", "");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgObjectManual>([&](CDlgObjectManual& dialog) {
            // For a picture the name alone is not enough, as the developer id is part of its key.
            // Add becomes available only once both fields are filled.
            type(dialog, CDlgObjectManual::NameId, "logo.bmp");
            EXPECT_FALSE(dialog.GetDlgItem(CDlgObjectManual::AddId)->isEnabled());
            EXPECT_TRUE(dialog.GetDlgItem(CDlgObjectManual::DevIdId)->isEnabled());
            type(dialog, CDlgObjectManual::DevIdId, movertest::DevId);
            EXPECT_TRUE(dialog.GetDlgItem(CDlgObjectManual::AddId)->isEnabled());
            dialog.SendCommand(CDlgObjectManual::AddId);
            dialog.SendCommand(IDCANCEL);
        });
        pages.AddManually(3);
    }
    EXPECT_EQ(pages.Page(3)->GetList()->GetItemCount(), 1);
    quormover::SetInstallationDeveloper(movertest::DevId, "ООО 'Ромашка'");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgObjectManual>([&](CDlgObjectManual& dialog) {
            // The same kind of field as before, but nobody typed into it: with the installation's
            // developer set, the dialog opens with that id already in place.
            EXPECT_EQ(ui::FromQString(qobject_cast<QLineEdit*>(
                                          dialog.GetDlgItem(CDlgObjectManual::DevIdId))
                                          ->text()),
                      movertest::DevId);
            auto* combo =
                qobject_cast<QComboBox*>(dialog.GetDlgItem(CDlgObjectManual::TypeComboId));
            // Kinds with a single object type offer just that one in the box; only the base
            // objects below have a choice, of six.
            ASSERT_EQ(combo->count(), 1);
            type(dialog, CDlgObjectManual::NameId, "Справка.chm");
            Grab(dialog, "QuorMover-manual.png");
            dialog.SendCommand(IDCANCEL);
        });
        pages.AddManually(4);
    }
    // A base object takes the kind chosen in the type box.
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgObjectManual>([&](CDlgObjectManual& dialog) {
            auto* combo =
                qobject_cast<QComboBox*>(dialog.GetDlgItem(CDlgObjectManual::TypeComboId));
            ASSERT_EQ(combo->count(), 6);
            // Index 5 is the sixth entry and stands for type code 12, because the codes run 1 to 5
            // and then 12. The index of the box must not be taken for the type code.
            combo->setCurrentIndex(5);
            type(dialog, CDlgObjectManual::NameId, "Расчет");
            dialog.SendCommand(CDlgObjectManual::AddId);
            dialog.SendCommand(IDCANCEL);
        });
        pages.AddManually(0);
    }
    CListExp& base = *pages.Page(0)->GetList();
    ASSERT_EQ(base.GetItemCount(), 1);
    EXPECT_EQ(static_cast<ExpBaseObject*>(base.RowObject(0))->id_ObjectType, 12);
    EXPECT_EQ(base.GetItemImage(0), 12);
    // The developer is set by a free function and not through a member of this fixture, so it is
    // put back to the empty values here.
    quormover::SetInstallationDeveloper("", "");
}

TEST_F(ListsTest, SqlQueryDialogLoadsAndSavesTheBytes)
{
    // The text has Cyrillic letters, a comment and a CR LF at its end, so a change of encoding, a
    // trimmed end or a converted line break would all show in the comparisons.
    const std::string query = "SELECT 1, 'Заказы', '', '' -- выбор\r\n";
    const std::string path = folders::FromOsPath(folder.Path() + "query.sql");
    {
        // Binary mode keeps the line break as written. The block closes the file, and so writes it
        // out, before the dialog loads it.
        std::ofstream file(folders::ToOsPath(path), std::ios::binary);
        file << query;
    }
    CDlgSqlQuery dialog(&host);
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgSqlQuery>([&](CDlgSqlQuery& shown) {
        shown.UpdateControls();
        EXPECT_FALSE(shown.GetDlgItem(IDOK)->isEnabled());
        EXPECT_FALSE(shown.GetDlgItem(CDlgSqlQuery::SaveId)->isEnabled());
        // A file that is not there gives false and leaves the editor empty, so the buttons have no
        // text to act on.
        EXPECT_FALSE(shown.LoadFile(path + ".missing"));
        EXPECT_EQ(shown.Editor()->GetWindowText(), "");
        EXPECT_TRUE(shown.LoadFile(path));
        EXPECT_EQ(shown.Editor()->GetWindowText(), query);
        EXPECT_TRUE(shown.GetDlgItem(IDOK)->isEnabled());
        Grab(shown, "QuorMover-sqlquery.png");
        // Saving over a file asks first; No keeps it.
        shown.Editor()->SetWindowText("SELECT 2");
        // A driver of its own for the message boxes that come up while the outer handler is still
        // running.
        testsupport::ModalDriver inner;
        inner.AnswerMessageBox(IDNO, [](const ui::MessageBoxRequest& request) {
            EXPECT_NE(request.text.find("будет перезаписан"), std::string::npos);
        });
        // The editor holds "SELECT 2" at this moment. Refusing makes SaveFile return false, and
        // the file read at the end must still have the first text, which would not be so had it
        // been written.
        EXPECT_FALSE(shown.SaveFile(path));
        // One answer is enough for the two saves below: the first creates the file and asks
        // nothing, the second finds it there and uses up the Yes.
        inner.AnswerMessageBox(IDYES);
        // Put back before saving and before OK, because both the saved copy and m_strQuery are
        // compared with it.
        shown.Editor()->SetWindowText(query);
        EXPECT_TRUE(shown.SaveFile(path + "2"));
        EXPECT_TRUE(shown.SaveFile(path + "2"));
        shown.SendCommand(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strQuery, query);
    // Read as raw bytes, so the comparison is of the file itself and not of what an editor makes
    // of it.
    std::ifstream kept(folders::ToOsPath(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), query);
    std::ifstream saved(folders::ToOsPath(path + "2"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), query);
}

TEST_F(ListsTest, AKilledConnectionWhileAListFillsEndsOnce)
{
    SeedKinds(1024);
    TChoiceRequest request;
    request.m_pContext = context.get();
    request.m_nKind = 2;
    // The server process behind db, asked for while the connection still works. The statement that
    // ends it is then sent by database name and not through db.
    const std::string pid = testsupport::QueryRows(db, "SELECT pg_backend_pid()",
                                                   odbc::TextDialect::Native)[0][0].value_or("");
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    // The lost link's message, then the list's own report of the failed fill.
    driver.AnswerMessageBox(IDOK);
    // Two boxes are expected, so two answers are queued. With only one, the second box would find
    // no answer.
    driver.AnswerMessageBox(IDOK);
    driver.HandleDialog<CDlgChoiceExpBase>([&](CDlgChoiceExpBase& dialog) {
        // The failed fill does not keep the dialog from opening: it comes up with an empty list
        // and can be cancelled as usual.
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 0);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(RunChoice(request), 0);
    // Two messages were shown, but the loss of the connection must be counted once, however many
    // steps run into it.
    EXPECT_EQ(endings, 1);
}
