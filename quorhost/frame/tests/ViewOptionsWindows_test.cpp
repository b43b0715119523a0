// Saved view options of running windows on a repository clone: a browser's condition and
// its frame's placement come back when it opens again; Shift at opening ignores them, Ctrl
// at closing keeps the stored ones; a condition the user added to the statement's own is
// kept alone; the views store their own part.
#include "FrameApp.h"

#include <frame/CChildFrame.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CMainDocOptions.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <stockroom/BRBrowserForm.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

// A view that stores the width it is given as its list's first column.
class ColumnView : public sFormView
{
public:
    ColumnView() { setWidget(new QLabel(QStringLiteral("rows"))); }
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    // The options arrive untyped, so the cast is right only while the caller passes a
    // CMainDocOptions. The entry is found by the document's resource, so a view without a document
    // or a document without a resource stores nothing.
    void SaveOptions(void* options) override
    {
        auto* all = static_cast<CMainDocOptions*>(options);
        CLaunchpadDoc* document = GetDocument();
        if (!all || !document || !document->GetResource())
            return;
        // The assignment replaces the whole column list, so a stored entry holds one column
        // however often the window is saved. Its first value is the view's live width, which the
        // first test expects to read back above zero.
        all->BrowserEntry(*document->GetResource()).columns = {{width(), "", 0, 0, 0, 1, -1}};
    }
};

class ViewOptionsWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptying xoptions first keeps choices saved by an earlier test from deciding how a
        // window opens here, and lets Stored() read the table without naming an object.
        FrameApp::Outside("DELETE FROM dbo.xoptions; DROP TABLE IF EXISTS dbo.opt_rows;"
                          "CREATE TABLE dbo.opt_rows (id int);"
                          "INSERT INTO dbo.opt_rows SELECT generate_series(1, 6)");
        // The hook is static and outlives the fixture, so the previous one is kept for TearDown to
        // put back.
        previousModifiers = CLaunchpadDoc::s_heldModifiers;
        // The lambda reads `held` when it is called, so a test can press or release a key between
        // two steps by assigning the member. It captures the fixture and must not stay installed
        // after it.
        CLaunchpadDoc::s_heldModifiers = [this] { return held; };
        CLaunchpadApp::s_use_windows_color = 3;
        app.MakeFrame();
        // The size leaves room for the placements used below: the largest, 500 by 300 at (40, 30),
        // ends at 540 by 330, inside 960 by 640.
        app.GetMainFrame()->resize(960, 640);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
        app.SaveBrowser("Orders", "SELECT id FROM dbo.opt_rows WHERE id > 0");
    }
    void TearDown() override
    {
        // A failed assertion can leave a test with a key still held, so it is released before the
        // remaining windows are closed.
        held = 0;
        app.CloseAllLaunchpadDoc();
        // Deferred deletions are delivered here, while the template and the key hook are still in
        // place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        CLaunchpadApp::s_use_windows_color = 1;
        CLaunchpadDoc::s_heldModifiers = previousModifiers;
        FrameApp::Outside("DELETE FROM dbo.xoptions; DROP TABLE IF EXISTS dbo.opt_rows");
    }
    CLaunchpadDoc* Open()
    {
        return app.OpenNewDocument(CLaunchpadDoc::CmdBrowser, "Orders", 0, nullptr, nullptr, 0,
                                   false);
    }
    void Close(CLaunchpadDoc* document)
    {
        document->CloseDocument();
        // No event loop runs in these tests, so objects left to deleteLater go away here. The
        // document pointer must not be used after Close(); take a new one from Open().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QMdiSubWindow* FrameOf(CLaunchpadDoc* document)
    {
        return document ? qobject_cast<QMdiSubWindow*>(document->GetChildFrame()) : nullptr;
    }
    static std::string Stored()
    {
        // A digest is enough to tell whether the stored options changed. The query names no
        // object, so the comparison means something only while the table holds a single row.
        return FrameApp::OutsideValue("SELECT coalesce(md5(optionsdata), '') FROM dbo.xoptions");
    }

    FrameApp app;
    std::uint32_t held = 0;
    std::function<std::uint32_t()> previousModifiers;
    // Declared after `app`, the template is destroyed before it, which is why TearDown takes its
    // pointer out of the application first.
    sDocTemplate browsers{129, [] { return new CLaunchpadDoc; }, [] { return new CChildFrame; },
                          MakeView<ColumnView>, CLaunchpadDoc::CmdBrowser};
};

}

TEST_F(ViewOptionsWindows, ABrowsersConditionAndPlacementComeBack)
{
    CLaunchpadDoc* document = Open();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetsTable(), nullptr);
    // The condition is set on the table directly, without a new query: what is tested is the
    // saving at close, not the filtering.
    document->GetsTable()->m_strFilter = "id > 2";
    FrameOf(document)->setGeometry(40, 30, 500, 300);
    Close(document);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.xoptions WHERE id_objecttype = 2 "
                                     "AND objectname = 'Orders'"),
              "1");

    document = Open();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetsTable()->m_strFilter, "id > 2");
    EXPECT_EQ(FrameOf(document)->geometry(), QRect(40, 30, 500, 300));
    // The cast checks that the entry came back as a browser's options and not as another kind.
    const auto* entry =
        dynamic_cast<const CBrowserOptions*>(document->GetResOptions(*document->GetResource()));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->columns.size(), 1u);
    EXPECT_GT(entry->columns[0].width, 0);
    app.GetMainFrame()->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/saved-options.png"));

    // Ctrl at closing keeps what was stored.
    const std::string stored = Stored();
    document->GetsTable()->m_strFilter = "id > 4";
    FrameOf(document)->setGeometry(10, 10, 400, 200);
    // The key is held only around Close(), and released before the next Open() so that it cannot
    // affect the opening.
    held = Qt::ControlModifier;
    Close(document);
    held = 0;
    EXPECT_EQ(Stored(), stored);

    // Shift at opening ignores them; closing stores the window as it is then.
    held = Qt::ShiftModifier;
    document = Open();
    held = 0;
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetsTable()->m_strFilter, "");
    // The old rectangle must not come back either: Shift drops the placement together with the
    // condition.
    EXPECT_NE(FrameOf(document)->geometry(), QRect(40, 30, 500, 300));
    FrameOf(document)->setGeometry(20, 20, 450, 250);
    Close(document);
    EXPECT_NE(Stored(), stored);
    // Reopening without a key shows that the close above replaced the stored entry: the empty
    // condition is loaded in place of "id > 2", with the new rectangle.
    document = Open();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetsTable()->m_strFilter, "");
    EXPECT_EQ(FrameOf(document)->geometry(), QRect(20, 20, 450, 250));
}

TEST_F(ViewOptionsWindows, AFilterOfTypedValuesComesBackAsOneThatIsNeverSubstituted)
{
    // A script's variable named as the word typed would make the condition true for every
    // row, were the kept condition written into the statement before its variables.
    app.GetFirstConnect()->putAlias("four", "4' OR '1' = '1", nullptr, 0, AliasString, 0);
    CLaunchpadDoc* document = Open();
    ASSERT_NE(document, nullptr);
    sTable* table = document->GetsTable();
    ASSERT_NE(table, nullptr);
    // Unsubstituted, the first half matches no id and the second matches one. With the alias put
    // in, it would read = '4' OR '1' = '1' and let through all six rows.
    table->m_valuesFilter = "( CAST(id AS varchar(10)) = 'four' OR id = 4 )";
    Close(document);
    EXPECT_EQ(FrameApp::OutsideValue(
                  "SELECT count(*) FROM dbo.xoptions WHERE objectname = 'Orders'"),
              "1");

    document = Open();
    ASSERT_NE(document, nullptr);
    table = document->GetsTable();
    // The two kinds of condition are kept apart: one made of typed values must not return in
    // m_strFilter.
    EXPECT_EQ(table->m_strFilter, "");
    EXPECT_EQ(table->m_valuesFilter, "( CAST(id AS varchar(10)) = 'four' OR id = 4 )");
    table->FetchAll(true);
    // The count tells the outcomes apart: 1 row when the word stayed as typed, 6 when it was
    // replaced.
    ASSERT_EQ(table->GetFields()->GetRecordsCount(), 1);
    EXPECT_EQ(std::string(table->GetFields()->GetRecord(0)->GetFldText(0)), "4");
}

TEST_F(ViewOptionsWindows, AMaximisedFrameOpensMaximisedWithItsNormalRectangleKept)
{
    CLaunchpadDoc* document = Open();
    ASSERT_NE(document, nullptr);
    // The normal rectangle is set before maximising, so the frame has one to keep that differs
    // from its maximised size.
    FrameOf(document)->setGeometry(60, 50, 420, 260);
    FrameOf(document)->showMaximized();
    Close(document);
    document = Open();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(FrameOf(document)->isMaximized());
    // Leaving the maximised state shows the rectangle the reopened frame carries underneath;
    // geometry() before this would give the maximised one.
    FrameOf(document)->showNormal();
    EXPECT_EQ(FrameOf(document)->geometry(), QRect(60, 50, 420, 260));
}

TEST_F(ViewOptionsWindows, AConditionAddedAfterTheStatementsOwnIsKeptAlone)
{
    CLaunchpadDoc* document = Open();
    ASSERT_NE(document, nullptr);
    sTable* table = document->GetsTable();
    ASSERT_NE(table, nullptr);
    // The saved statement already has "id > 0", so only "id < 3" is the user's addition. Storing
    // the full condition would repeat the statement's own part on reopening.
    ASSERT_EQ(table->ReQuest("SELECT id FROM dbo.opt_rows WHERE id > 0 AND id < 3", false, false),
              1);
    ASSERT_TRUE(table->IsFiltered());
    Close(document);
    document = Open();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetsTable()->m_strFilter, "id < 3");
}

TEST(AddedCondition, WhatFollowsTheSourcesConditionAndAnAnd)
{
    struct Case
    {
        const char* where;
        const char* source;
        const char* kept;
    };
    // The source must stand at the start and be followed by the whole word AND. "id > 0 AND(a =
    // 1)" needs no blank before the bracket, while ANDROID only begins like AND, and "id > 00"
    // goes on after the source's text with another digit. Where the rule does not apply, as with
    // an empty source, nothing following or the source at the end, the condition comes back whole.
    const Case cases[] = {
        {"id > 0 AND name = 'x'", "id > 0", "name = 'x'"},
        {"id > 0   and   (a = 1)", "id > 0", "(a = 1)"},
        {"id > 0 AND(a = 1)", "id > 0", "(a = 1)"},
        {"id > 0 ANDROID = 1", "id > 0", "id > 0 ANDROID = 1"},
        {"id > 0 OR a = 1", "id > 0", "id > 0 OR a = 1"},
        {"id > 00 AND a = 1", "id > 0", "id > 00 AND a = 1"},
        {"a = 1", "", "a = 1"},
        {"id > 0", "id > 0", "id > 0"},
        {"b = 2 AND id > 0", "id > 0", "b = 2 AND id > 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLaunchpadDoc::AddedCondition(c.where, c.source), c.kept) << c.where;
}
