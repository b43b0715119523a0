// The segments the administration adds to the designer, on the fixture with the designer
// started in-process and its windows offscreen: the text form under segment 27, the
// called-objects page, and the extra-segment editor (its lock seen from a second
// connection, saves that land whole or not at all, the archive and other-database kinds,
// the open message of the main window).
#include "FakeDesignerWindow.h"
#include "StudioTesting.h"
#include "TestDataSources.h"

#include <admin/CExSegmentChildFrame.h>
#include <admin/CExSegmentDocument.h>
#include <admin/CObjectCopyListView.h>
#include <admin/DynamicResourceText.h>
#include <admin/IDesignerWindow.h>

#include <editor/CChildFrameResSettings.h>
#include <editor/CResSettingsDoc.h>
#include <editor/CSegmentListView.h>
#include <editor/CodeEditorViews.h>
#include <editor/ObjectEditing.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/ObjectLocator.h>

#include <quillset/SECEditEx.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/ProgramEnd.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/Checksums.h>
#include <stockroom/RIDlgFieldForm.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace studiotest;

namespace {

using admintest::FakeDesignerWindow;

// The key of the extra segment "before LET" of the dialog "Orders" in a group; its
// replacement id is the one the model gives that kind and segment types.
TESObject SegmentKey(int groupId)
{
    // Builds only the key and writes no row, so a test that needs a stored segment inserts one
    // itself. The values 1 in m_first and m_second match the base and extra segment types the
    // query below asks for; changing one side alone would pair the key with another replacement.
    TESObject key(BRTypeDialog, 0, "Orders", groupId);
    key.m_first = 1;
    key.m_second = 1;
    // std::stoi throws on text that does not begin with a number, so a query result without an id
    // ends the test here instead of giving a key with a made-up replacement.
    key.m_value = std::stoi(Query("SELECT id_replacement FROM dbo.xreplacement WHERE "
                                  "id_objecttype = 1 AND id_basesegmenttype = 1 AND "
                                  "id_extsegmenttype = 1"));
    return key;
}

// Reads one value of the key's row as text. The column is pasted into the statement as it stands,
// so callers may pass an expression: "count(*)" tells whether the row exists,
// "length(segmentcode)" how long its text is. The name goes between quotes unchanged, which suits
// the name "Orders" of these keys.
std::string SegmentColumn(const TESObject& key, const std::string& column)
{
    return Query("SELECT " + column + " FROM dbo.xextrasegments WHERE id_replacement = "
                 + std::to_string(key.m_value) + " AND objectname = '" + key.m_name
                 + "' AND id_group = " + std::to_string(key.m_groupId));
}

// Counts the locks that belong to live sessions named QuorT. The join drops a lock whose spid
// matches no running session, so a row put into dbo.xlock by hand with a foreign spid does not
// count. The result is text, which is why tests compare it with "0" and "1".
std::string DesignerLocks()
{
    return Query("SELECT count(*) FROM dbo.xlock l JOIN pg_stat_activity a ON a.pid = l.spid "
                 "WHERE a.application_name = 'QuorT'");
}

// Runs a whole designer for one test and stands in for the user at message boxes: shown texts
// collect in boxes, and replies come from answers. Tests work through the real main window or put
// a FakeDesignerWindow in its place for a while.
class Segments : public ::testing::Test
{
protected:
    // A failed assertion here makes GoogleTest skip the test body but still run TearDown. The
    // repository is prepared before the designer starts on it, and the group is inserted last, so
    // a test can rely on groupId.
    void SetUp() override
    {
        PrepareRepository();
        // Set before the start, so that a program end requested while the designer starts is
        // counted too.
        quordata::SetEndProgramFunction([this] { ++endings; });
        const Start start = StartDesigner(app, LoginArguments());
        ASSERT_TRUE(start.started) << start.errors;
        app.MainFrame()->resize(1100, 760);
        // Replies are used up from the front, one for each box. With answers = {IDCANCEL} the
        // first box gets IDCANCEL and the second gets its own first button, or IDOK if it lists
        // none. Boxes shown before this line are not in boxes.
        ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& box) -> std::optional<int> {
            boxes.push_back(box.text);
            if (!answers.empty()) {
                const int answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            }
            return box.buttons.empty() ? IDOK : box.buttons.front();
        });
        groupId = std::stoi(Query("INSERT INTO dbo.xsegmentgroups (groupname) VALUES "
                                  "('Продажи') RETURNING id_group"));
    }
    // Also runs after a test that stopped at a failed assertion, so it cannot rely on the test
    // having tidied up.
    void TearDown() override
    {
        // Comes first because a test that stopped early may have left its local FakeDesignerWindow
        // as the main window, and that object is gone by now. Closing windows before this line
        // could reach it.
        ui::SetMainWindow(app.MainFrame());
        CloseAll();
        // Cleared after CloseAll, which still needs the queued replies. The hook and the
        // program-end function capture this fixture, so neither may outlive it.
        ui::SetMessageBoxHook({});
        quordata::SetEndProgramFunction({});
        app.ExitInstance();
    }
    // A fatal assertion leaves just this helper, not the calling test; the failure is recorded and
    // the test goes on.
    void Save(const BRItemForm& form)
    {
        ASSERT_EQ(app.GetResourceManager()->SaveResource(form), RM_OK) << form.m_objectName;
    }
    QMdiArea& Area() { return *app.MainFrame()->DocumentArea(); }
    // processEvents alone does not carry out deleteLater requests made at the same event loop
    // level, so the deferred deletions are sent explicitly. Without them a closed window could
    // still be counted among the subwindows.
    void Settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void CloseAll()
    {
        // Queues enough refusals for the save questions of modified documents. With an empty queue
        // the hook would press the first button, which need not be No, and closing could write to
        // the database. What is left over is cleared at the end, so it cannot answer a later box.
        answers.assign(20, IDNO);
        // subWindowList returns a copy, so windows that leave the area while they close do not
        // disturb the loop.
        for (QMdiSubWindow* window : Area().subWindowList())
            window->close();
        Settle();
        answers.clear();
    }
    // Looks through the document's views for one that sits in an extra-segment frame; qobject_cast
    // gives null for frames of other classes. The result is null when no view has such a frame,
    // for instance once the window is closed.
    static CExSegmentChildFrame* FrameOf(CExSegmentDocument& document)
    {
        for (QWidget* view : document.Views())
            if (auto* frame = qobject_cast<CExSegmentChildFrame*>(CMDIChildWnd::FrameOf(view)))
                return frame;
        return nullptr;
    }
    // Gives the code view only while the right pane shows it. After PropertiesSegment is selected
    // the cast yields null, so a test goes back to CodeSegment before it calls this.
    static CExSegmentView* CodeView(CExSegmentDocument& document)
    {
        CExSegmentChildFrame* frame = FrameOf(document);
        return frame ? dynamic_cast<CExSegmentView*>(frame->RightView()) : nullptr;
    }
    // Opens the key's segment, its code shown.
    CExSegmentDocument* OpenCode(const TESObject& key, int kind = CExSegmentDocument::CurrentKind,
                                 int archiveId = 0, const std::string& connect = {})
    {
        // May be null when the segment is locked, unreadable or absent, so callers test the result
        // before using it. Events are settled first, so that the frame is in place when its code
        // segment is selected.
        CExSegmentDocument* document = admin::OpenExtSegmentEditor(key, kind, archiveId, connect);
        Settle();
        if (document && FrameOf(*document))
            FrameOf(*document)->SelectSegment(CExSegmentChildFrame::CodeSegment);
        return document;
    }
    static void Type(CExSegmentDocument& document, const std::string& text)
    {
        // Sends real key events instead of setting the text, so read-only protection and the
        // modified flag are exercised as for a user. Ctrl+End puts the caret at the end: "x = 1;"
        // followed by " y = 2;" gives "x = 1; y = 2;". The text is taken as Latin-1, so Cyrillic
        // does not pass through here.
        CExSegmentView* view = CodeView(document);
        ASSERT_NE(view, nullptr);
        view->Surface()->setFocus();
        QTest::keyClick(view->Surface(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view->Surface(), QString::fromLatin1(text.c_str()));
        QApplication::processEvents();
    }
    bool SaveThroughTheMenu()
    {
        // The command's enabled state is refreshed before it is read. The && then keeps a disabled
        // command from being posted, so false means either that the menu item was off or that the
        // command was not carried out.
        app.MainFrame()->Router().UpdateCommands();
        return app.MainFrame()->Router().Action(CExSegmentDocument::SaveCommand).isEnabled()
               && app.MainFrame()->PostCommand(CExSegmentDocument::SaveCommand);
    }
    // Searches the boxes collected since the last boxes.clear(), not just the latest one. Tests
    // clear the list before the step they examine, so that an earlier message cannot satisfy the
    // check.
    bool BoxSaid(const std::string& part) const
    {
        for (const std::string& text : boxes)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Joins the collected texts for failure messages: two boxes "a" and "b" read "[a][b]", and no
    // boxes give an empty string.
    std::string Boxes() const
    {
        std::string all;
        for (const std::string& text : boxes)
            all += "[" + text + "]";
        return all;
    }

    CRookDesignerApp app;
    std::vector<std::string> boxes;
    // Replies for coming message boxes, taken from the front. A test fills it just before the
    // action that asks.
    std::vector<int> answers;
    int endings = 0;
    int groupId = 0;
};

}

// Opens a stored dialog and selects segment 27, whose text is produced from the record rather than
// kept in it. It must match the writer's output, refuse editing, warn about doubtful fields and
// leave the document unmodified.
TEST_F(Segments, TheTextFormSegmentShowsTheWrittenTextReadOnlyAndItsWarnings)
{
    BRDialogForm dialog;
    dialog.m_objectType = BRTypeDialog;
    dialog.m_objectName = "Orders";
    dialog.m_title = "Заказы";
    dialog.m_windowTexts = {{1, "SELECT 1"}, {7, "LET a = 1"}};
    // One field is built to cause three warnings at once: it is a lookup without a query, its link
    // number 1 points at itself as field 1, and its label contains quotation marks.
    auto lookup = std::make_unique<RIDInputLineForm>();
    lookup->m_flags = RIDlgFieldForm::KindInputLine;
    lookup->m_inputOptions = RIDInputLineForm::InputLookup;
    lookup->m_linkOrSize = 1;
    lookup->m_properties = {{1, "Клиент \"главный\""}};
    dialog.m_fields.push_back(std::move(lookup));
    Save(dialog);
    quorstudio::ObjectOpenRequest request;
    request.kind = BRTypeDialog;
    request.name = "Orders";
    CResSettingsDoc* document = quorstudio::OpenObjectEditor(request);
    Settle();
    ASSERT_NE(document, nullptr);
    auto* frame = qobject_cast<CChildFrameResSettings*>(
        CMDIChildWnd::FrameOf(document->GetSegmentListView()));
    ASSERT_NE(frame, nullptr);
    // Drops whatever the opening said, so the warnings checked below come from selecting the
    // segment.
    boxes.clear();
    frame->SelectSegment(27);
    auto* view = dynamic_cast<CSimpleCodeEditorForm*>(frame->ActiveView());
    ASSERT_NE(view, nullptr);
    std::string expected;
    // The same writer runs on the document's own record, so the comparison covers what the view
    // shows, not the wording. The search below pins a piece of the wording: the text held under
    // window segment 7 comes out in the section numbered 5.
    ASSERT_TRUE(admin::WriteDynamicResourceText(expected, *document->m_pForm));
    EXPECT_EQ(view->Text().GetEditText(), expected);
    EXPECT_NE(expected.find("/*Let/Init SQL*/\r\n 5,{LET a = 1};"), std::string::npos);
    EXPECT_TRUE(view->Text().GetReadOnly());
    // The lookup has no query and leads itself; its label holds a quote.
    EXPECT_TRUE(BoxSaid("У поля 1 (тип Lookup) секция SQL пуста.")) << Boxes();
    EXPECT_TRUE(BoxSaid("поле 1 является ведущим")) << Boxes();
    EXPECT_TRUE(BoxSaid("тексты полей 1 содержат кавычки")) << Boxes();
    // The next code segment is editable, and the text form was never stored.
    frame->SelectSegment(18);
    EXPECT_FALSE(dynamic_cast<CSimpleCodeEditorForm*>(frame->ActiveView())->Text().GetReadOnly());
    const auto& texts = static_cast<BRDialogForm&>(*document->m_pForm).m_windowTexts;
    EXPECT_EQ(texts.count(27), 0u);
    EXPECT_FALSE(document->IsModified());
}

// Drives the page without a designer window around it. The document owns the record, the view
// edits rows, and the record's list changes only when SegmentStore is sent; SegmentIsModified
// answers 1 while rows differ from what was last loaded or stored.
TEST_F(Segments, TheCalledObjectsPageEditsTheRecordsList)
{
    // Stands in for the main window, so that choosing and opening objects is recorded here and no
    // dialog appears. What picked holds is what the next choice returns.
    FakeDesignerWindow window;
    ui::SetMainWindow(&window);
    CResSettingsDoc document;
    auto proc = std::make_unique<BRProcForm>();
    proc->m_objectType = BRTypeProc;
    proc->m_calledObjects = {TObject(BRTypeDialog, "Orders"), TObject(BRTypeProc, "Ping")};
    document.m_pForm = std::move(proc);
    CObjectCopyListView view(document);
    view.OnEditorNotify(ui::SegmentLoad, 0);
    ASSERT_EQ(view.topLevelItemCount(), 2);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("Orders"));
    EXPECT_EQ(view.topLevelItem(0)->text(1), QStringLiteral("Диалоги"));
    EXPECT_EQ(view.OnEditorNotify(ui::SegmentIsModified, 0), 0);

    // Picking: what is listed already (in other letters too) is not added again.
    window.picked = {TObject(BRTypeDialog, "ORDERS"), TObject(BRTypeMenu, "Main"),
                     TObject(BRTypeMenu, "Main")};
    // Three objects are picked but one row is added: "ORDERS" equals the listed "Orders" apart
    // from case, and the second "Main" equals the one just added. Two rows become three.
    view.OnNew();
    EXPECT_EQ(window.choices, 1);
    ASSERT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(2)->text(0), QStringLiteral("Main"));
    EXPECT_EQ(view.OnEditorNotify(ui::SegmentIsModified, 0), 1);
    // A cancelled choice adds nothing.
    window.answer = false;
    // The list is filled although the answer is a refusal, so an unchanged row count shows that
    // the answer was respected and not merely that nothing was picked. The choice still counts,
    // bringing choices to 2.
    window.picked = {TObject(BRTypeProc, "Other")};
    view.OnNew();
    EXPECT_EQ(view.topLevelItemCount(), 3);

    // Opening asks the main window for the selected row's object.
    view.setCurrentItem(view.topLevelItem(1));
    view.OnOpen();
    ASSERT_EQ(window.shownOfKind.size(), 1u);
    EXPECT_EQ(window.shownOfKind[0].m_type, BRTypeProc);
    EXPECT_EQ(window.shownOfKind[0].m_name, "Ping");

    // Deleting the last row selects the new last one.
    view.setCurrentItem(view.topLevelItem(2));
    view.OnDelete();
    ASSERT_EQ(view.topLevelItemCount(), 2);
    EXPECT_EQ(view.currentItem(), view.topLevelItem(1));
    // Rows that name one object twice are stored once.
    auto* twice = new QTreeWidgetItem(&view);
    // A row carries the object's name in column 0 and its type as user data, and storing reads
    // both. "ping" and "Ping" are one object of the same type, so three rows give two stored
    // entries; the page itself keeps its three rows.
    twice->setText(0, QStringLiteral("ping"));
    twice->setData(0, Qt::UserRole, BRTypeProc);
    view.OnEditorNotify(ui::SegmentStore, 0);
    EXPECT_EQ(document.m_pForm->m_calledObjects.size(), 2u);
    EXPECT_EQ(view.OnEditorNotify(ui::SegmentIsModified, 0), 0);

    // Read-only: new, delete and delete all do nothing, storing leaves the list alone.
    view.SetReadOnly(true);
    window.answer = true;
    window.picked = {TObject(BRTypeProc, "Other")};
    view.OnNew();
    view.OnDeleteAll();
    view.OnDelete();
    // Still 2 from the earlier calls, so a read-only page does not even ask for a choice.
    EXPECT_EQ(window.choices, 2);
    EXPECT_EQ(view.topLevelItemCount(), 3);
    // Emptied by hand behind the view's back: the page still has three rows, so a store that
    // ignored the read-only state would fill the list again.
    document.m_pForm->m_calledObjects.clear();
    view.OnEditorNotify(ui::SegmentStore, 0);
    EXPECT_TRUE(document.m_pForm->m_calledObjects.empty());
    view.SetReadOnly(false);
    view.OnDeleteAll();
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_FALSE(view.CanRun(CObjectCopyListView::OpenCommand));

    // A Z procedure's page shows the objects its code refers to, never edited.
    CResSettingsDoc zDocument;
    auto z = std::make_unique<BRZScriptForm>();
    // The two lists hold different names, so the single row "Lib" shows that this page reads
    // m_referencedObjects and not m_calledObjects.
    z->m_referencedObjects = {TObject(BRTypeZScript, "Lib")};
    z->m_calledObjects = {TObject(BRTypeProc, "Ping")};
    zDocument.m_pForm = std::move(z);
    CZObjectCopyListView zView(zDocument);
    zView.OnEditorNotify(ui::SegmentLoad, 0);
    ASSERT_EQ(zView.topLevelItemCount(), 1);
    EXPECT_EQ(zView.topLevelItem(0)->text(0), QStringLiteral("Lib"));
    EXPECT_FALSE(zView.CanRun(CObjectCopyListView::NewCommand));
    EXPECT_FALSE(zView.CanRun(CObjectCopyListView::DeleteAllCommand));
    // The fake is local to this test, so the real main window is put back before the fake is
    // destroyed.
    ui::SetMainWindow(app.MainFrame());
}

// Follows the called objects through the database and back. The page is reached as segment 34 of
// the object window, one row is deleted, and the result is read into a separate form, so the check
// does not depend on the document's own copy.
TEST_F(Segments, TheObjectWindowShowsAndStoresTheCalledObjects)
{
    BRProcForm proc;
    proc.m_objectType = BRTypeProc;
    proc.m_objectName = "Ping";
    proc.m_scriptText = "SELECT 1;";
    proc.m_calledObjects = {TObject(BRTypeDialog, "Orders"), TObject(BRTypeMenu, "Main")};
    Save(proc);
    quorstudio::ObjectOpenRequest request;
    request.kind = BRTypeProc;
    request.name = "Ping";
    CResSettingsDoc* document = quorstudio::OpenObjectEditor(request);
    Settle();
    ASSERT_NE(document, nullptr);
    auto* frame = qobject_cast<CChildFrameResSettings*>(
        CMDIChildWnd::FrameOf(document->GetSegmentListView()));
    frame->SelectSegment(34);
    auto* view = dynamic_cast<CObjectCopyListView*>(frame->ActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->topLevelItemCount(), 2);
    EXPECT_EQ(view->topLevelItem(1)->text(1), QStringLiteral("Меню"));
    view->setCurrentItem(view->topLevelItem(1));
    view->OnDelete();
    EXPECT_TRUE(document->IsModified());
    SavePicture(*app.MainFrame(), "called-objects.png");
    ASSERT_EQ(document->SaveObject(document->m_pForm.get()) != 0, true) << Boxes();
    BRProcForm stored;
    ASSERT_EQ(app.GetResourceManager()->LoadResource(BRTypeProc, "Ping", stored), RM_OK);
    ASSERT_EQ(stored.m_calledObjects.size(), 1u);
    EXPECT_EQ(stored.m_calledObjects[0].m_name, "Orders");
}

// Covers one segment's life: open without a row, insert, update, store an empty text, close. The
// lock is held from opening on, before there is a row to protect, and goes with the window.
TEST_F(Segments, TheFirstSaveInsertsAndRefreshesTheManagerTheSecondUpdates)
{
    const TESObject key = SegmentKey(groupId);
    CExSegmentDocument* document = OpenCode(key);
    ASSERT_NE(document, nullptr) << Boxes();
    EXPECT_TRUE(document->HoldsLock());
    EXPECT_EQ(DesignerLocks(), "1");
    EXPECT_EQ(document->GetTitle(),
              "Диалоги  Orders \\ LET \\ before - дополнительный сегмент.Группа<>");
    EXPECT_EQ(document->m_strText, "");
    EXPECT_EQ(FrameOf(*document)->SegmentList()->PictureOf(2), CSegmentListView::EmptyPicture);
    Type(*document, "x = 1;");
    EXPECT_TRUE(document->IsModified());
    // Put in place after the document is open, so it records just the refresh requests of the
    // saves. A refresh is expected once, for the insert, because the update leaves the set of
    // stored segments unchanged.
    FakeDesignerWindow window;
    ui::SetMainWindow(&window);
    ASSERT_TRUE(SaveThroughTheMenu()) << Boxes();
    EXPECT_EQ(window.substitutionRefreshes, std::vector<bool>{true});
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(SegmentColumn(key, "segmentcode"), "x = 1;");
    // The description was left empty, and an empty value is stored as one blank, just like an
    // empty text further down.
    EXPECT_EQ(SegmentColumn(key, "description"), " ");
    EXPECT_EQ(FrameOf(*document)->SegmentList()->PictureOf(2), CSegmentListView::FilledPicture);
    // The second save updates the row and refreshes nothing.
    Type(*document, " y = 2;");
    ASSERT_TRUE(SaveThroughTheMenu()) << Boxes();
    EXPECT_EQ(window.substitutionRefreshes.size(), 1u);
    EXPECT_EQ(SegmentColumn(key, "segmentcode"), "x = 1; y = 2;");
    EXPECT_EQ(SegmentColumn(key, "count(*)"), "1");
    // The checksum is the one a recalculation writes.
    const std::string crc = SegmentColumn(key, "crc");
    EXPECT_EQ(crc, std::to_string(stockroom::SegmentChecksum("x = 1; y = 2;")));
    // Zeroing the checksum first makes sure that the value read afterwards was written by the
    // recalculation. It returns 1 for the one row it handled and must reach the same number as the
    // save did.
    RunSql("UPDATE dbo.xextrasegments SET crc = 0");
    EXPECT_EQ(app.GetResourceManager()->ReCalcExtSegmentCRC(key.m_value, "Orders", groupId), 1);
    EXPECT_EQ(SegmentColumn(key, "crc"), crc);
    // An empty text is stored as a blank, with the blank's checksum.
    CodeView(*document)->Text().SetEditText("");
    // The text is set by code rather than typed, so the modified flag is set by hand before
    // saving.
    CodeView(*document)->Text().SetModified(true);
    ASSERT_TRUE(document->SaveSegment()) << Boxes();
    EXPECT_EQ(SegmentColumn(key, "segmentcode"), " ");
    EXPECT_EQ(SegmentColumn(key, "crc"), std::to_string(stockroom::SegmentChecksum(" ")));
    ui::SetMainWindow(app.MainFrame());
    // Closing lets the lock go.
    FrameOf(*document)->close();
    Settle();
    EXPECT_EQ(Area().subWindowList().size(), 0);
    EXPECT_EQ(DesignerLocks(), "0");
}

// Tries the limit itself and one character more. The cases must run in this order: the accepted
// text of 'a' is what the refused text of 'b' must leave in the table, so both rounds expect a
// stored length of 262144 and a first letter "a".
TEST_F(Segments, TextsUpToTheLimitAreSavedLongerOnesRefused)
{
    const TESObject key = SegmentKey(groupId);
    CExSegmentDocument* document = OpenCode(key);
    ASSERT_NE(document, nullptr) << Boxes();
    struct Case
    {
        std::size_t length;
        bool saved;
    };
    for (const Case c : {Case{CExSegmentDocument::MaxTextLength, true},
                         Case{CExSegmentDocument::MaxTextLength + 1, false}}) {
        SCOPED_TRACE(c.length);
        boxes.clear();
        const std::string text(c.length, c.saved ? 'a' : 'b');
        CodeView(*document)->Text().SetEditText(text);
        CodeView(*document)->Text().SetModified(true);
        EXPECT_EQ(document->SaveSegment(), c.saved);
        EXPECT_EQ(BoxSaid("Превышение лимита текста (262144 символов)!"), !c.saved);
        EXPECT_EQ(document->IsModified(), !c.saved);
        EXPECT_EQ(SegmentColumn(key, "length(segmentcode)"),
                  std::to_string(CExSegmentDocument::MaxTextLength));
        EXPECT_EQ(SegmentColumn(key, "substr(segmentcode, 1, 1)"), "a");
    }
}

// Checks two ways an opening can fail: before the lock is obtained, because someone holds it, and
// after, because the row cannot be read. Both must return null and leave no window.
TEST_F(Segments, ALockElsewhereOrAFailedOpenLeavesNoLockAndNoWindow)
{
    const TESObject key = SegmentKey(groupId);
    RunSql("INSERT INTO dbo.xlock (id_objecttype, objectname, id_group, id_replacement, spid, "
           "hostname) VALUES (1, 'Orders', " + std::to_string(groupId) + ", "
           + std::to_string(key.m_value) + ", 1, 'другой')");
    EXPECT_EQ(admin::OpenExtSegmentEditor(key, CExSegmentDocument::CurrentKind), nullptr);
    EXPECT_TRUE(BoxSaid("Ресурс заблокирован другим пользователем.")) << Boxes();
    EXPECT_EQ(Area().subWindowList().size(), 0);
    // The row inserted above is the sole one left, so the refused opening neither removed the
    // other holder's lock nor added its own.
    EXPECT_EQ(Query("SELECT string_agg(spid::text, ',') FROM dbo.xlock"), "1");
    RunSql("DELETE FROM dbo.xlock");
    // The row cannot be read: the error is shown and the lock taken for it goes again.
    boxes.clear();
    // With the table out of the way, reading fails at a point where the lock has been taken
    // already. The name is restored before the checks.
    RunSql("ALTER TABLE dbo.xextrasegments RENAME TO xextrasegments_away");
    EXPECT_EQ(admin::OpenExtSegmentEditor(key, CExSegmentDocument::CurrentKind), nullptr);
    RunSql("ALTER TABLE dbo.xextrasegments_away RENAME TO xextrasegments");
    EXPECT_EQ(boxes.size(), 1u) << Boxes();
    EXPECT_EQ(Area().subWindowList().size(), 0);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xlock"), "0");
}

// Opens the same key in the three kinds that are not the current one. The stored row holds
// "code();" and the archive row "old();", so the text shown tells which table was read.
TEST_F(Segments, ArchivedAndOtherDatabaseSegmentsAreReadOnlyAndTakeNoLock)
{
    const TESObject key = SegmentKey(groupId);
    RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
           "description, creator) VALUES (" + std::to_string(key.m_value) + ", 'Orders', "
           + std::to_string(groupId) + ", 'code();', 'о сегменте', 'автор')");
    const std::string archiveId = Query(
        "INSERT INTO dbo.xesautobackup (groupname, id_replacement, objectname, segmentcode, "
        "description) VALUES ('Продажи', " + std::to_string(key.m_value)
        + ", 'Orders', 'old();', 'прежний') RETURNING id_autobackup");
    // Leads to tables that hold the rows inserted above, as the expected texts show. It carries
    // the login, hence the check below that the password does not appear in a title.
    const std::string connect = testdata::DataSourceConnectString();
    struct Case
    {
        int kind;
        int archive;
        std::string connect;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {CExSegmentDocument::ArchivedKind, std::stoi(archiveId), {}, "old();",
         "Диалоги  Orders \\ LET \\ before - дополнительный сегмент (Архив)(Только чтение)"},
        {CExSegmentDocument::OtherSourceKind, 0, connect, "code();",
         "Диалоги  Orders \\ LET \\ before - дополнительный сегмент. Группа<Продажи>(QuorTest)"
         "(Только чтение)"},
        {CExSegmentDocument::ArchivedOtherKind, std::stoi(archiveId), connect, "old();",
         "Диалоги  Orders \\ LET \\ before - дополнительный сегмент (Архив)(Только чтение)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CExSegmentDocument* document = OpenCode(key, c.kind, c.archive, c.connect);
        ASSERT_NE(document, nullptr) << Boxes();
        EXPECT_TRUE(document->IsReadOnly());
        EXPECT_FALSE(document->HoldsLock());
        EXPECT_EQ(document->m_strText, c.text);
        EXPECT_EQ(document->GetTitle(), c.title);
        EXPECT_EQ(document->GetTitle().find(testsupport::TestDatabasePassword()), std::string::npos);
        EXPECT_TRUE(CodeView(*document)->Text().GetReadOnly());
        // Typing goes through the surface like a user's keys, so the unmodified document shows
        // that the read-only state stops the input itself. Saving must then refuse as well.
        Type(*document, "z");
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(document->SaveSegment());
        FrameOf(*document)->close();
        Settle();
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xlock"), "0");
    EXPECT_EQ(SegmentColumn(key, "segmentcode"), "code();");
    // Another database without the row, or an archive id without one, opens nothing and
    // says nothing.
    boxes.clear();
    RunSql("DELETE FROM dbo.xextrasegments");
    EXPECT_EQ(OpenCode(key, CExSegmentDocument::OtherSourceKind, 0, connect), nullptr);
    EXPECT_EQ(OpenCode(key, CExSegmentDocument::ArchivedKind, 99999), nullptr);
    EXPECT_TRUE(boxes.empty()) << Boxes();
    EXPECT_EQ(Area().subWindowList().size(), 0);
}

// Breaks a save in its middle. A second connection holds the row, the save waits for it, and the
// waiting session is terminated; the stored text must stay "kept();" while the editor keeps the
// longer text as unsaved.
TEST_F(Segments, ASessionKilledWhileTheRowIsLockedLeavesTheRowAsItWas)
{
    const TESObject key = SegmentKey(groupId);
    RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
           "description) VALUES (" + std::to_string(key.m_value) + ", 'Orders', "
           + std::to_string(groupId) + ", 'kept();', ' ')");
    CExSegmentDocument* document = OpenCode(key);
    ASSERT_NE(document, nullptr) << Boxes();
    Type(*document, " lost();");
    CDatabaseEx other;
    // Logs in under another application name, so the search for waiting QuorT sessions cannot pick
    // the holder. FOR UPDATE keeps the row locked until the rollback.
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString("QuorHolder").c_str()));
    ASSERT_TRUE(other.BeginTrans());
    other.ExecuteSQL("SELECT segmentcode FROM dbo.xextrasegments FOR UPDATE",
                     odbc::TextDialect::Native);
    // Once the designer waits for the row, the holder ends the designer's session.
    std::thread killer([] {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const std::string pid = Query(
                "SELECT coalesce(min(pid), 0) FROM pg_stat_activity WHERE application_name = "
                "'QuorT' AND datname = current_database() AND wait_event_type = 'Lock'");
            if (pid != "0") {
                RunSql("SELECT pg_terminate_backend(" + pid + ")");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    boxes.clear();
    const bool saved = document->SaveSegment();
    // Joined before the rollback: releasing the row earlier could let the waiting save go through
    // before its session is ended.
    killer.join();
    other.Rollback();
    other.Close();
    EXPECT_FALSE(saved);
    EXPECT_EQ(boxes.size(), 1u) << Boxes();
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(SegmentColumn(key, "segmentcode"), "kept();");
    EXPECT_EQ(SegmentColumn(key, "count(*)"), "1");
}

// Reaches the editor through the main window's locator instead of calling it directly. Asking
// twice for the same segment succeeds both times but leaves one window, while the archived copy
// counts as something else and gets its own.
TEST_F(Segments, TheOpenMessageOpensTheEditorOnceAndItsArchiveCopyBeside)
{
    const TESObject key = SegmentKey(groupId);
    RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
           "description, creator, owner) VALUES (" + std::to_string(key.m_value) + ", 'Orders', "
           + std::to_string(groupId) + ", E'first();\\r\\nsecond();', 'Скидки', 'автор', 'правщик')");
    quorstudio::ObjectLocator& locator = *app.MainFrame()->Locator();
    EXPECT_EQ(locator.Open(quorstudio::OpenExtSegmentMessage, 0, key), 1) << Boxes();
    Settle();
    EXPECT_EQ(locator.Open(quorstudio::OpenExtSegmentMessage, 0, key), 1);
    Settle();
    ASSERT_EQ(Area().subWindowList().size(), 1);
    auto* frame = qobject_cast<CExSegmentChildFrame*>(Area().subWindowList().front());
    ASSERT_NE(frame, nullptr);
    CExSegmentDocument& document = frame->Document();
    frame->SelectSegment(CExSegmentChildFrame::CodeSegment);
    ASSERT_NE(CodeView(document), nullptr);
    EXPECT_EQ(CodeView(document)->Text().GetEditText(), "first();\r\nsecond();");
    EXPECT_EQ(frame->MenuResource(), 1110u);
    frame->showMaximized();
    SavePicture(*app.MainFrame(), "extra-segment-editor.png");

    // The settings: identity and history read-only, the comment edited and saved.
    frame->SelectSegment(CExSegmentChildFrame::PropertiesSegment);
    auto* settings = dynamic_cast<CExtSegmentSettingsView*>(frame->RightView());
    ASSERT_NE(settings, nullptr);
    // The menu follows the view in the right pane: 1110 for the code, 1008 for the settings.
    EXPECT_EQ(frame->MenuResource(), 1008u);
    EXPECT_EQ(settings->GetTextLineValue(1, 1), "Диалоги");
    EXPECT_EQ(settings->GetTextLineValue(1, 3), "LET");
    EXPECT_EQ(settings->GetTextLineValue(1, 4), "before");
    EXPECT_EQ(settings->GetTextLineValue(1, 5), "автор");
    EXPECT_EQ(settings->GetTextLineValue(1, 6), "правщик");
    EXPECT_EQ(settings->GetTextLineValue(settings->CommentTopic(), 1), "Скидки");
    SavePicture(*app.MainFrame(), "extra-segment-settings.png");
    settings->SetTextLineValue(settings->CommentTopic(), 1, "Скидки на опт");
    // The value is set by code, so the document is marked as modified by hand; otherwise the save
    // command might have nothing to save.
    document.SetModifiedFlag(true);
    // Back to the code and saved: the comment goes with it.
    frame->SelectSegment(CExSegmentChildFrame::CodeSegment);
    ASSERT_TRUE(SaveThroughTheMenu()) << Boxes();
    EXPECT_EQ(SegmentColumn(key, "description"), "Скидки на опт");

    // The archive copy of the same segment opens beside it, read-only.
    const std::string archiveId = Query(
        "SELECT max(id_autobackup) FROM dbo.xesautobackup WHERE objectname = 'Orders'");
    // Query gives "(null)" for SQL NULL, which max() returns over no rows. The test inserted no
    // archive row itself, so an id here means that the save above put the former segment into the
    // archive.
    ASSERT_NE(archiveId, "(null)");
    // The constructor takes type, replacement, name, group and archive id; the two segment types
    // are copied separately so that the archived key names the same segment.
    TESObjectBkp archived(key.m_type, key.m_value, key.m_name, key.m_groupId, std::stoi(archiveId));
    archived.m_first = key.m_first;
    archived.m_second = key.m_second;
    EXPECT_EQ(locator.Open(quorstudio::OpenExtSegmentMessage, quorstudio::OpenArchived, archived),
              1) << Boxes();
    Settle();
    EXPECT_EQ(Area().subWindowList().size(), 2);
    auto* copy = qobject_cast<CExSegmentChildFrame*>(Area().activeSubWindow());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Document().IsReadOnly());
    EXPECT_EQ(copy->Document().m_strText, "first();\r\nsecond();");
    // Closing the copy asks nothing; the segment's own window keeps its lock.
    boxes.clear();
    copy->close();
    Settle();
    EXPECT_TRUE(boxes.empty()) << Boxes();
    EXPECT_EQ(DesignerLocks(), "1");
}

// The views are replaced when another segment is selected, so the typed text has to travel through
// the document's m_strText: the switch to the settings fills it, and the switch back shows it
// again.
TEST_F(Segments, SwitchingViewsKeepsAnUnsavedEditAndANewSegmentShowsToday)
{
    const TESObject key = SegmentKey(groupId);
    CExSegmentDocument* document = OpenCode(key);
    ASSERT_NE(document, nullptr) << Boxes();
    CExSegmentChildFrame* frame = FrameOf(*document);
    Type(*document, "edit();");
    frame->SelectSegment(CExSegmentChildFrame::PropertiesSegment);
    auto* settings = dynamic_cast<CExtSegmentSettingsView*>(frame->RightView());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->m_strText, "edit();");
    EXPECT_EQ(settings->GetTextLineValue(1, 5), "");
    EXPECT_EQ(settings->GetTextLineValue(1, 6), "");
    const std::string today = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")).toStdString();
    EXPECT_EQ(settings->GetTextLineValue(1, 7), today);
    EXPECT_EQ(settings->GetTextLineValue(1, 8), today);
    // The full-screen command hands the view to the main window.
    FakeDesignerWindow window;
    ui::SetMainWindow(&window);
    app.MainFrame()->Router().UpdateCommands();
    EXPECT_TRUE(app.MainFrame()->PostCommand(CExSegmentChildFrame::FullScreenCommand));
    EXPECT_EQ(window.fullScreen, frame->RightView());
    ui::SetMainWindow(app.MainFrame());
    frame->SelectSegment(CExSegmentChildFrame::CodeSegment);
    EXPECT_EQ(CodeView(*document)->Text().GetEditText(), "edit();");
    EXPECT_TRUE(document->IsModified());
    // Closing asks; Cancel keeps the window and its lock, No drops the change.
    answers = {IDCANCEL};
    frame->close();
    Settle();
    EXPECT_EQ(Area().subWindowList().size(), 1);
    EXPECT_TRUE(BoxSaid("Сохранить изменения в Диалоги  Orders")) << Boxes();
    answers = {IDNO};
    frame->close();
    Settle();
    EXPECT_EQ(Area().subWindowList().size(), 0);
    EXPECT_EQ(SegmentColumn(key, "count(*)"), "0");
    EXPECT_EQ(DesignerLocks(), "0");
}

// Uses the real main window through the interface the administration sees. With no fake set,
// DesignerWindow must return the main frame itself.
TEST_F(Segments, TheMainWindowAnswersTheAdministrationsRequests)
{
    admin::IDesignerWindow* window = admin::DesignerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, static_cast<admin::IDesignerWindow*>(app.MainFrame()));
    BRProcForm proc;
    proc.m_objectType = BRTypeProc;
    proc.m_objectName = "Ping";
    proc.m_scriptText = "SELECT 1;";
    Save(proc);
    // Opening an object of a kind opens its editor.
    window->ShowObjectOfKind(TObject(BRTypeProc, "Ping"));
    Settle();
    ASSERT_EQ(Area().subWindowList().size(), 1);
    auto* frame = qobject_cast<CChildFrameResSettings*>(Area().subWindowList().front());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Document().m_pForm->m_objectName, "Ping");
    // The frame's icon is the one handed over.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    window->SetFrameIcon(frame, QIcon(red));
    // Compares a pixel in the middle of the rendered icon, since QIcon has no comparison of its
    // own.
    EXPECT_EQ(frame->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // Full screen borrows the view and gives it back when closed.
    app.MainFrame()->show();
    frame->SelectSegment(2);
    QWidget* view = frame->ActiveView();
    // Remembered before the view is moved, to show that closing the full-screen window returns it
    // to the same parent.
    QWidget* parent = view->parentWidget();
    window->ShowFullScreen(view);
    Settle();
    EXPECT_NE(view->window(), frame->window());
    EXPECT_FALSE(app.MainFrame()->isVisible());
    view->window()->close();
    Settle();
    EXPECT_EQ(view->parentWidget(), parent);
    EXPECT_TRUE(app.MainFrame()->isVisible());
}
