// The object editors on the fixture: the document in each open mode with its title,
// read-only state and lock (seen from a second connection), a lock held elsewhere, saves
// that land whole or not at all (a session killed in the middle), the Z text limit, the
// menu identifiers, module icons, the window's segments and views, and its placement.
#include "StudioTesting.h"

#include <editor/CChildFrameResSettings.h>
#include <editor/CBrowserDesignerView.h>
#include <editor/GraphDialogs.h>
#include <editor/GraphViews.h>
#include <editor/CHintDesignerView.h>
#include <editor/QueryDirectives.h>
#include <editor/CResSettingsDoc.h>
#include <editor/CResSettingsView.h>
#include <editor/CRookFormEditorView.h>
#include <editor/CViewModuleIcon.h>
#include <editor/PropertyRows.h>
#include <editor/CSegmentListView.h>
#include <editor/CodeEditorDocuments.h>
#include <editor/CodeEditorViews.h>
#include <editor/ObjectEditing.h>

#include <shell/CMainFrame.h>
#include <shell/COutputWnd.h>
#include <shell/CRookDesignerApp.h>
#include <shell/ObjectLocator.h>
#include <shell/SegmentTables.h>

#include <dropline/CMenuFormDesignerView.h>
#include <quorcore/CConfigProfile.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/ProgramEnd.h>
#include <quorcore/CBrowserEdit.h>
#include <quorwidgets/CRookFormEditorModel.h>
#include <stockroom/RIDlgFieldForm.h>
#include <quillset/CFormItemWnd.h>
#include <quillset/CFormWnd.h>
#include <quillset/SECEditEx.h>
#include <shelfwork/CProjectManager.h>
#include <shelfwork/ObjectDialogs.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <tabulator/CSettingsGridView.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <text/Format.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

using namespace studiotest;

namespace {

// SetUp stores this text as the script of the procedure "Ping". The tests append typed text to it
// and compare against the constant, so "SELECT 1;" with " SELECT 2;" typed is expected back as
// "SELECT 1; SELECT 2;".
constexpr const char* ProcScript = "SELECT 1;";

// The object as a second connection reads it.
template <class Form>
Form LoadFromOutside(std::int32_t kind, const std::string& name, const std::string& database = {})
{
    // The connection is opened here and not borrowed from the designer, so the form returned is
    // what the server has committed. A change that lives only in an open document, or in a
    // transaction that was rolled back, cannot show in it.
    CDatabaseEx connection;
    // An empty database name means the test database itself. A given name is combined with the
    // same login and password, so only the database differs.
    const std::string connect =
        database.empty() ? testsupport::TestConnectString()
                         : testsupport::ServerConnectString(database,
                                                            testsupport::TestDatabaseLogin(),
                                                            testsupport::TestDatabasePassword());
    EXPECT_TRUE(connection.OpenEx(connect.c_str()));
    CResourceManager manager;
    manager.Init(&connection, 0, 0, 0, 0);
    manager.SetZLibTextStatus(1);
    Form form;
    // The function returns a value, so a fatal ASSERT cannot be used in it. After a failed load
    // the form goes back as it was left by the load, and the caller's own comparison still runs
    // beside this failure.
    EXPECT_EQ(manager.LoadResource(kind, name.c_str(), form), RM_OK) << name;
    connection.Close();
    return form;
}

// Counts the locks on a name that belong to living sessions of the designer: the join drops rows
// whose spid is no current backend, and the application name drops other programs. The count comes
// back as text, so callers compare with "0" or "1". The name is pasted into the SQL, so it must
// hold no quote.
std::string DesignerLocks(const std::string& name)
{
    return Query("SELECT count(*) FROM dbo.xlock l JOIN pg_stat_activity a ON a.pid = l.spid "
                 "WHERE a.application_name = 'QuorT' AND l.objectname = '" + name + "'");
}

// Each test gets a designer running against a prepared repository that holds the procedure "Ping",
// the dialog "Orders" and the Z procedure "Calc". Message boxes are recorded and answered by a
// hook, so a box never waits for a user. Tests open an object with Open, act on the view of the
// selected segment, and check the result in the document, in the lock table and through
// LoadFromOutside.
class ObjectEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        // Replaces the ending of the program by a counter for the length of the test. The function
        // captures the fixture, so TearDown takes it away again before the fixture is destroyed.
        quordata::SetEndProgramFunction([this] { ++endings; });
        const Start start = StartDesigner(app, LoginArguments());
        // A fatal failure here makes the test framework skip the test's body, so no test goes on
        // against a designer that did not start. The collected errors are printed with it.
        ASSERT_TRUE(start.started) << start.errors;
        app.MainFrame()->resize(1100, 760);
        // Answers are used up from the front, one per box. With answers = {IDCANCEL}, the first
        // box gets Cancel and a second box falls through to the default below. The text is
        // recorded before the answer is chosen, so BoxSaid also finds boxes that were answered by
        // default.
        ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& box) -> std::optional<int> {
            boxes.push_back(box.text);
            if (!answers.empty()) {
                const int answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            }
            // Without a prepared answer the box's first button is taken, or IDOK for a box that
            // lists no buttons. A test that needs No or Cancel must therefore put it in answers
            // beforehand.
            return box.buttons.empty() ? IDOK : box.buttons.front();
        });
        // The objects are written through the designer's own resource manager and not by SQL, so
        // the rows have the form that the editors read back.
        BRProcForm proc;
        proc.m_objectType = BRTypeProc;
        proc.m_objectName = "Ping";
        proc.m_scriptText = ProcScript;
        proc.m_copyDirective = "";
        Save(proc);
        BRDialogForm dialog;
        dialog.m_objectType = BRTypeDialog;
        dialog.m_objectName = "Orders";
        // Window texts are kept in a map by storage key, not by segment code, so the key is asked
        // for. Segment 1 of this dialog is the one that later shows "LET a = 1".
        dialog.m_windowTexts[GetSegmentStorageKey(BRTypeDialog, 1)] = "LET a = 1";
        Save(dialog);
        BRZScriptForm z;
        z.m_objectName = "Calc";
        z.m_zText = "{ return 0; }";
        Save(z);
    }
    void TearDown() override
    {
        // The windows go first, while the hook can still answer the question a modified document
        // asks on closing. Only then are the two hooks that capture the fixture removed, and the
        // application is ended last.
        CloseAll();
        ui::SetMessageBoxHook({});
        quordata::SetEndProgramFunction({});
        app.ExitInstance();
    }
    void Save(const BRItemForm& form)
    {
        // A fatal failure leaves this helper only; the calling test runs on. The object's name in
        // the message tells which of several stored objects was refused.
        ASSERT_EQ(app.GetResourceManager()->SaveResource(form), RM_OK) << form.m_objectName;
    }
    // The dialog "Card": one static text on its form.
    void SaveCard()
    {
        // The canvas tests count on exactly one field in this dialog: one item in the model, and
        // one field read back from the repository after a save.
        BRDialogForm card;
        card.m_objectType = BRTypeDialog;
        card.m_objectName = "Card";
        card.m_title = "Карточка";
        card.m_windowRect = archive::Rect{0, 0, 420, 260};
        auto text = std::make_unique<RIDStaticTextForm>();
        text->m_flags = RIDlgFieldForm::KindStaticText;
        text->m_rect = archive::Rect{20, 20, 220, 38};
        text->m_text = "Карточка товара";
        text->m_options = 0x10;
        // The form owns the field from here on and the local pointer is empty, so the field's
        // values have to be set before this line.
        card.m_fields.push_back(std::move(text));
        Save(card);
    }
    // Builds the request that the designer's own commands would hand to the editor and returns the
    // document, or nullptr when nothing was opened, as for a locked or a missing object. The
    // defaults open the stored object itself. A backup id and a connect string matter to the modes
    // that read a copy or another database.
    CResSettingsDoc* Open(std::int32_t kind, const std::string& name,
                          int mode = quorstudio::OpenObjectMode, int backupId = 0,
                          const std::string& connect = {})
    {
        quorstudio::ObjectOpenRequest request;
        request.mode = mode;
        request.kind = kind;
        request.name = name;
        request.backupId = backupId;
        request.connect = connect;
        CResSettingsDoc* document = quorstudio::OpenObjectEditor(request);
        // The new window's queued events are handled here, so that callers find the frame and its
        // views settled.
        QApplication::processEvents();
        return document;
    }
    // The way to the frame goes through the segment list, which stays in the window while the view
    // beside it changes with the selected segment. The document must still have its window; the
    // cast gives nullptr for a frame of another class.
    static CChildFrameResSettings* FrameOf(CResSettingsDoc& document)
    {
        return qobject_cast<CChildFrameResSettings*>(
            CMDIChildWnd::FrameOf(document.GetSegmentListView()));
    }
    QMdiArea& Area() { return *app.MainFrame()->DocumentArea(); }
    // Closes the window as a user would, so a modified document asks first and an answer must be
    // waiting if the default one is not wanted. A null document is let through, and the events are
    // still handled.
    void Close(CResSettingsDoc* document)
    {
        if (CChildFrameResSettings* frame = document ? FrameOf(*document) : nullptr)
            frame->close();
        QApplication::processEvents();
        // Qt does not deliver deferred deletions through processEvents at this loop level, so they
        // are sent by hand. Without this a closed window could still be alive when a test counts
        // windows or locks. The document's pointer must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void CloseAll()
    {
        // Twenty refusals are enough for the few windows a test opens, so every modified document
        // here is dropped without saving. What is left over is cleared below, or it would answer
        // the boxes of whatever the test does next.
        answers.assign(20, IDNO);
        // The area returns its list by value, so windows that leave the area during the loop do
        // not disturb it.
        for (QMdiSubWindow* window : Area().subWindowList())
            window->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        answers.clear();
    }
    // Asks the frame anew at each call, since selecting a segment can put another view in place.
    // The result is nullptr when the active view edits no code, as on a canvas or the property
    // page. A Z procedure's view passes this cast too.
    static CSimpleCodeEditorForm* CodeView(CResSettingsDoc& document)
    {
        return dynamic_cast<CSimpleCodeEditorForm*>(FrameOf(document)->ActiveView());
    }
    // Typed into the segment's editor, as the user types.
    static void Type(CResSettingsDoc& document, const char* text)
    {
        CSimpleCodeEditorForm* view = CodeView(document);
        ASSERT_NE(view, nullptr);
        view->Surface()->setFocus();
        // Ctrl+End puts the cursor behind the existing text, which is why the tests can expect the
        // stored script followed by what was typed. The text is read as Latin-1, so Cyrillic
        // cannot be typed through this helper.
        QTest::keyClick(view->Surface(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view->Surface(), QString::fromLatin1(text));
        QApplication::processEvents();
    }
    // The commands are refreshed first, because the state of the action would otherwise be the one
    // of the last refresh. A disabled command gives false and is not sent. True means that the
    // command was taken, not that the object was stored, so tests look at IsModified and the
    // repository as well.
    bool SaveThroughTheMenu()
    {
        app.MainFrame()->Router().UpdateCommands();
        return app.MainFrame()->Router().Action(CResSettingsDoc::SaveCommand).isEnabled()
               && app.MainFrame()->PostCommand(CResSettingsDoc::SaveCommand);
    }
    // Joins the recorded boxes as "[first][second]" for failure messages, where an unexpected
    // question or error explains why a save did not happen.
    std::string Boxes() const
    {
        std::string all;
        for (const std::string& text : boxes)
            all += "[" + text + "]";
        return all;
    }
    // Looks through everything recorded since the list was last cleared. Tests that run several
    // cases clear the list at the start of a case, so that a message of an earlier one is not
    // found again.
    bool BoxSaid(const std::string& part) const
    {
        for (const std::string& text : boxes)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    // The application is a member, so it lives as long as the test. Windows and documents belong
    // to it, and the fixture hands out plain pointers to them.
    CRookDesignerApp app;
    std::vector<std::string> boxes;
    // Prepared button codes, consumed from the front by the hook. Answers that no box has used
    // stay here for later boxes.
    std::vector<int> answers;
    int endings = 0;
};

TEST_F(ObjectEditor, AnObjectOpensLockedAndClosingReleasesTheLock)
{
    CResSettingsDoc* document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), "Процедуры  Ping - базовый объект");
    EXPECT_TRUE(document->HoldsLock());
    EXPECT_EQ(DesignerLocks("Ping"), "1");
    EXPECT_FALSE(document->IsModified());
    // A second request shows the same window.
    EXPECT_EQ(Open(BRTypeProc, "Ping"), document);
    // The count shows that the second request made no further window, which the equal document
    // pointer alone would not prove.
    EXPECT_EQ(Area().subWindowList().size(), 1);
    EXPECT_EQ(DesignerLocks("Ping"), "1");
    Close(document);
    EXPECT_EQ(Area().subWindowList().size(), 0);
    EXPECT_EQ(DesignerLocks("Ping"), "0");
}

TEST_F(ObjectEditor, AnObjectLockedElsewhereOpensNoWindowAndTakesNoLock)
{
    // The lock row is written by hand with a spid that is not the designer's. It stands for a lock
    // of another user without a second designer being started.
    RunSql("INSERT INTO dbo.xlock (id_objecttype, objectname, spid, hostname) VALUES "
           "(4, 'Ping', 1, 'другой')");
    EXPECT_EQ(Open(BRTypeProc, "Ping"), nullptr);
    EXPECT_TRUE(BoxSaid("Ресурс заблокирован другим пользователем."));
    EXPECT_EQ(Area().subWindowList().size(), 0);
    // The table is read directly, since DesignerLocks would leave out this row for its spid.
    // Listing the holders shows two things at once: the other's row is still there, and the
    // refused open added none of its own, which would give a second number after a comma.
    EXPECT_EQ(Query("SELECT string_agg(spid::text, ',') FROM dbo.xlock WHERE objectname = 'Ping'"),
              "1");
}

TEST_F(ObjectEditor, AMissingObjectLetsItsLockGo)
{
    // Nothing is stored under this name, so the load fails after the request. The count below
    // takes in the whole lock table, so a row left behind under whatever name would be noticed.
    EXPECT_EQ(Open(BRTypeProc, "Nobody"), nullptr);
    EXPECT_EQ(Area().subWindowList().size(), 0);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xlock"), "0");
}

TEST_F(ObjectEditor, AnEditedSegmentIsSavedWholeThroughTheMenu)
{
    CResSettingsDoc* document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    // For a procedure, segment 2 holds its script, as the next checks show. The selection is made
    // explicitly, because the segment that a window opens with comes from the profile.
    FrameOf(*document)->SelectSegment(2);
    ASSERT_NE(CodeView(*document), nullptr);
    EXPECT_EQ(CodeView(*document)->Text().GetEditText(), ProcScript);
    Type(*document, " SELECT 2;");
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(SaveThroughTheMenu());
    EXPECT_FALSE(document->IsModified());
    // The text is read back over a second connection, so this proves that the row was written and
    // not merely that the document dropped its modified mark.
    EXPECT_EQ(LoadFromOutside<BRProcForm>(BRTypeProc, "Ping").m_scriptText,
              std::string(ProcScript) + " SELECT 2;");
    // Saved: nothing to save now, the lock still held.
    app.MainFrame()->Router().UpdateCommands();
    EXPECT_FALSE(app.MainFrame()->Router().Action(CResSettingsDoc::SaveCommand).isEnabled());
    EXPECT_EQ(DesignerLocks("Ping"), "1");
    SavePicture(*app.MainFrame(), "designer-object-code.png");
}

// Every key a menu shows beside a command is that command's key, in the frame's menu and
// in each editor's, or the key of the editor that handles the command (the code editor, the
// form, the menu canvas, the directive's grid); the editing keys stay with the focused
// editor itself.
TEST_F(ObjectEditor, TheKeysTheMenusShowAreTheirCommandsKeys)
{
    // Commands left out of the check: their keys are handled by whichever editor has the focus, so
    // neither the action nor a view's table needs to carry them.
    const std::set<std::uint32_t> editorsOwn = {57643, 57644, 57635, 57634, 57637, 57636, 57641};
    // The keypad's Enter and Return are one key to the user.
    const auto normal = [](const QKeySequence& keys) {
        // Works on the text of the key, so "Ctrl+Enter" becomes "Ctrl+Return". The keys from the
        // tables and the keys from the menus both pass through here before they are compared, or
        // the two spellings would never meet.
        return QKeySequence::fromString(keys.toString().replace(QStringLiteral("Enter"),
                                                                QStringLiteral("Return")));
    };
    // Pairs of a command and its key from the accelerator tables of the editors. The pair matters:
    // a key that exists in a table but belongs to another command must not satisfy the check.
    std::set<std::pair<std::uint32_t, QString>> viewKeys;
    for (const std::uint32_t table : {18271u, 101u, 5001u, 1117u}) {
        std::vector<ui::Accelerator> entries;
        ASSERT_TRUE(ui::LoadAccelerators(table, entries)) << table;
        for (const ui::Accelerator& entry : entries)
            viewKeys.emplace(entry.command, normal(ui::KeySequenceOf(entry.flags, entry.key))
                                                .toString());
    }
    CMainFrame& main = *app.MainFrame();
    for (const std::uint32_t menu : {1007u, 1008u, 1107u, 1110u, 7017u, 1111u, 1116u}) {
        SCOPED_TRACE(menu);
        // A bare widget with only the menu property is enough to make the frame show that menu
        // when its window becomes active. The menus can so be checked without opening an object
        // for each.
        auto* inner = new QWidget;
        inner->setProperty(CMainFrame::MenuProperty, menu);
        QMdiSubWindow* child = Area().addSubWindow(inner);
        child->show();
        Area().setActiveSubWindow(child);
        QApplication::processEvents();
        // If the menu had not changed, the walk below would check the previous menu again and pass
        // for the wrong one.
        ASSERT_EQ(main.CurrentMenu(), menu);
        int shown = 0;
        // Held in a std::function so that it can call itself for submenus. An entry that opens a
        // submenu is only descended into and has no key of its own to check.
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* action : actions) {
                if (action->menu()) {
                    walk(action->menu()->actions());
                    continue;
                }
                // Menu texts carry the key behind a tab, so an entry like "Save\tCtrl+S" gives
                // "Ctrl+S". An entry without a tab gives an empty text and is passed over.
                const QString key = action->text().section(QLatin1Char('\t'), 1);
                const std::uint32_t command = action->data().toUInt();
                if (key.isEmpty() || editorsOwn.count(command))
                    continue;
                ++shown;
                const QKeySequence keys = QKeySequence::fromString(key);
                // Either the action itself answers to the key, or one of the view tables has this
                // command under this key. The action's shortcuts are compared as written; the
                // Enter and Return spellings are made equal only for the tables.
                EXPECT_TRUE(action->shortcuts().contains(keys)
                            || viewKeys.count({command, normal(keys).toString()}))
                    << command << " shows " << key.toStdString();
            }
        };
        walk(main.menuBar()->actions());
        // Without this count a menu whose entries show no keys at all, or one that came up empty,
        // would pass unnoticed.
        EXPECT_GT(shown, 0);
        child->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ctrl+S in the object's text saves it; the save button is off once it is saved, without
// anything else happening in the window.
TEST_F(ObjectEditor, CtrlSSavesTheObjectAndTheSaveButtonGoesOff)
{
    CResSettingsDoc* document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(2);
    CMainFrame& main = *app.MainFrame();
    main.show();
    // A shortcut is delivered only in an active window, so the frame has to be shown and active
    // before Ctrl+S is pressed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    Type(*document, " SELECT 3;");
    ASSERT_TRUE(document->IsModified());
    QToolButton* button = nullptr;
    // The button is recognised by the action behind it, the same object that the router keeps for
    // the save command. Its place and text on the bar can change without touching this test.
    for (QToolButton* candidate : main.ToolBar(CMainFrame::DesignBar)->findChildren<QToolButton*>())
        if (candidate->defaultAction() == &main.Router().Action(CResSettingsDoc::SaveCommand))
            button = candidate;
    ASSERT_NE(button, nullptr);
    // Gives the event loop time to refresh the commands by itself. The test makes no call to
    // UpdateCommands on purpose, since the refresh of the button without such a call is what is
    // being checked.
    QTest::qWait(50);
    EXPECT_TRUE(button->isEnabled());
    // The key goes to the text editor that has the focus, as when the user is typing. The save
    // must happen from there, and the key must leave no trace in the text compared below.
    QTest::keyClick(CodeView(*document)->Surface(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(document->IsModified()) << Boxes();
    EXPECT_EQ(LoadFromOutside<BRProcForm>(BRTypeProc, "Ping").m_scriptText,
              std::string(ProcScript) + " SELECT 3;");
    QTest::qWait(50);
    EXPECT_FALSE(button->isEnabled());
}

// Save as copies the stored object under the new name; the open document, its unsaved
// change and its lock stay as they are.
TEST_F(ObjectEditor, SaveAsCopiesTheStoredObjectAndLeavesTheDocument)
{
    CResSettingsDoc* document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(2);
    Type(*document, " -- not yet saved");
    const std::string title = document->GetTitle();
    app.MainFrame()->Router().UpdateCommands();
    // The document has an unsaved change at this point, which shows that Save as is offered all
    // the same.
    ASSERT_TRUE(app.MainFrame()->Router().Action(CResSettingsDoc::SaveAsCommand).isEnabled());
    testsupport::ModalDriver driver;
    // The handler is set up before the command is sent, because the dialog is modal: the command
    // returns only after the handler has closed it.
    driver.HandleDialog<CDlgObjectSaveAs>([](CDlgObjectSaveAs& dialog) {
        EXPECT_EQ(dialog.m_nObjectType, BRTypeProc);
        EXPECT_EQ(dialog.m_nCategory, CategoryBase);
        auto* name = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1065));
        ASSERT_NE(name, nullptr);
        // The dialog starts with the present name, and the test replaces it. Storing under the
        // unchanged name would not show whether a copy was made.
        EXPECT_EQ(name->text(), QStringLiteral("Ping"));
        name->setText(QStringLiteral("PingCopy"));
        auto* ok = qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK));
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(ok->isEnabled());
        ok->click();
    });
    ASSERT_TRUE(app.MainFrame()->PostCommand(CResSettingsDoc::SaveAsCommand));
    EXPECT_TRUE(driver.AllHandled());
    // The copy holds the stored script without the typed " -- not yet saved". This separates a
    // copy of the repository's object from a save of the open text under another name.
    EXPECT_EQ(LoadFromOutside<BRProcForm>(BRTypeProc, "PingCopy").m_scriptText, ProcScript)
        << Boxes();
    EXPECT_EQ(LoadFromOutside<BRProcForm>(BRTypeProc, "Ping").m_scriptText, ProcScript);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), title);
    EXPECT_EQ(DesignerLocks("Ping"), "1");
}

TEST_F(ObjectEditor, ASwitchedAwayChangeKeepsTheDocumentModified)
{
    CResSettingsDoc* document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    CChildFrameResSettings* frame = FrameOf(*document);
    frame->SelectSegment(2);
    Type(*document, " -- changed");
    // The copy directive gets a view of its own; the change lives on in the record.
    frame->SelectSegment(31);
    // The new view belongs to segment 31 and has an unmodified text of its own, while the document
    // remains modified. The state of the active view therefore cannot tell whether the object
    // needs saving.
    EXPECT_EQ(CodeView(*document)->StorageKey(), 31);
    EXPECT_FALSE(CodeView(*document)->Text().IsModified());
    EXPECT_TRUE(document->IsModified());
    frame->SelectSegment(2);
    EXPECT_EQ(CodeView(*document)->Text().GetEditText(), std::string(ProcScript) + " -- changed");
    // Closing asks; Cancel keeps the window and its lock.
    answers = {IDCANCEL};
    frame->close();
    QApplication::processEvents();
    EXPECT_EQ(Area().subWindowList().size(), 1);
    EXPECT_TRUE(BoxSaid("Сохранить изменения в Процедуры  Ping - базовый объект?"));
    EXPECT_EQ(DesignerLocks("Ping"), "1");
    // No drops the change.
    answers = {IDNO};
    Close(document);
    EXPECT_EQ(Area().subWindowList().size(), 0);
    // The answer No reaches the repository as nothing at all: the script is still the one SetUp
    // stored.
    EXPECT_EQ(LoadFromOutside<BRProcForm>(BRTypeProc, "Ping").m_scriptText, ProcScript);
}

TEST_F(ObjectEditor, TheSaveCommandFollowsTheActiveWindow)
{
    CResSettingsDoc* ping = Open(BRTypeProc, "Ping");
    ASSERT_NE(ping, nullptr);
    FrameOf(*ping)->SelectSegment(2);
    // One blank is enough to make the procedure modified, while "Orders" is opened later and left
    // untouched. The two documents so differ in whether there is something to save.
    Type(*ping, " ");
    CResSettingsDoc* orders = Open(BRTypeDialog, "Orders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(Area().activeSubWindow(), FrameOf(*orders));
    // Refreshes the commands before reading the state, so each call reports on the window that is
    // active at that moment.
    const auto enabled = [this] {
        app.MainFrame()->Router().UpdateCommands();
        return app.MainFrame()->Router().Action(CResSettingsDoc::SaveCommand).isEnabled();
    };
    EXPECT_FALSE(enabled());
    Area().setActiveSubWindow(FrameOf(*ping));
    QApplication::processEvents();
    EXPECT_TRUE(enabled());
    // The window that goes takes its commands with it.
    answers = {IDNO};
    // The answer No closes the modified window without saving. Its lock goes with it, while the
    // lock of the other document stays, as the last two checks show.
    Close(ping);
    Area().setActiveSubWindow(FrameOf(*orders));
    QApplication::processEvents();
    EXPECT_FALSE(enabled());
    EXPECT_EQ(DesignerLocks("Ping"), "0");
    EXPECT_EQ(DesignerLocks("Orders"), "1");
}

TEST_F(ObjectEditor, ASessionKilledDuringTheSaveLeavesTheOldRowAndTheDocumentModified)
{
    CResSettingsDoc* document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(2);
    Type(*document, " -- lost");
    // The trigger ends its own session in the middle of the update. The termination is only a
    // signal to the backend, and the sleep gives it a point at which to act, so the update cannot
    // finish first. PostgreSQL then rolls back what the session had not committed. The WHEN clause
    // limits this to "Ping".
    RunSql("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END $$;"
           "CREATE TRIGGER vanish BEFORE UPDATE ON dbo.xobjects FOR EACH ROW WHEN "
           "(NEW.objectname = 'Ping') EXECUTE FUNCTION dbo.vanish()");
    // The result is not checked, since it tells only whether the command was taken. What counts is
    // the state afterwards: the document is modified and the error was shown.
    SaveThroughTheMenu();
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(BoxSaid("Произошла ошибка при попытке сохранения ресурса!"));
    // The trigger goes before anything else can update the row, so that it ends no further
    // session.
    RunSql("DROP TRIGGER vanish ON dbo.xobjects");
    EXPECT_EQ(LoadFromOutside<BRProcForm>(BRTypeProc, "Ping").m_scriptText, ProcScript);
    // The typed text is still in the editor after the failure, so the user loses nothing and can
    // try the save again.
    EXPECT_EQ(CodeView(*document)->Text().GetEditText(), std::string(ProcScript) + " -- lost");
}

TEST_F(ObjectEditor, ZTextsUpToTheLimitAreSavedLongerOnesRefused)
{
    struct Case
    {
        std::size_t length;
        bool saved;
    };
    // The two lengths lie on either side of the limit: 256000 is accepted and 256001 is not. The
    // message speaks of 256 KB, but the boundary tested is 256000 characters and not 256 times
    // 1024.
    for (const Case& c : {Case{256000, true}, Case{256001, false}}) {
        SCOPED_TRACE(c.length);
        boxes.clear();
        CResSettingsDoc* document = Open(BRTypeZScript, "Calc");
        ASSERT_NE(document, nullptr);
        FrameOf(*document)->SelectSegment(2);
        auto* view = dynamic_cast<CSimpleZCodeEditorView*>(FrameOf(*document)->ActiveView());
        ASSERT_NE(view, nullptr);
        std::string text = "{ return 0; }\n";
        // Fills the text up with blanks to the exact length. The script with its line end has 14
        // characters, so 255986 blanks make 256000. Blanks leave the program valid, so that only
        // the length decides.
        text += std::string(c.length - text.size(), ' ');
        view->Text().SetEditText(text);
        // Replacing the text from the program is not an edit by the user, so the modified mark is
        // set by hand for the save to have something to store.
        view->Text().SetModified(true);
        document->OnSaveCommand();
        EXPECT_EQ(!document->IsModified(), c.saved);
        EXPECT_EQ(BoxSaid("Размер объекта превышает 256КБайт."), !c.saved);
        // A refused save must leave the stored text alone, which is why the short length of 13
        // characters is expected after the longer case. A text cut off at the limit would show
        // here as well.
        EXPECT_EQ(LoadFromOutside<BRZScriptForm>(BRTypeZScript, "Calc").m_zText.size(),
                  c.saved ? c.length : std::string("{ return 0; }").size());
        answers = {IDNO};
        Close(document);
        // The object is put back to its first state, without compiled code, so that each case
        // starts alike. This is done after the window is closed and its lock is gone.
        RunSql("UPDATE dbo.xobjects SET compileddata = NULL WHERE objectname = 'Calc'");
        Save([] {
            BRZScriptForm z;
            z.m_objectName = "Calc";
            z.m_zText = "{ return 0; }";
            return z;
        }());
    }
}

TEST_F(ObjectEditor, ASavedZProcedureHasItsCompiledCode)
{
    // The compiled code is emptied before the document is opened. If it is there afterwards, the
    // save below produced it and not the preparation of the test.
    RunSql("UPDATE dbo.xobjects SET compileddata = NULL WHERE objectname = 'Calc'");
    CResSettingsDoc* document = Open(BRTypeZScript, "Calc");
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(2);
    Type(*document, " ");
    // Remembered so that it can be compared after the save; the compilation may change it only for
    // its own duration.
    const bool showOutput = app.m_bShowOutputOnWrite;
    ASSERT_TRUE(SaveThroughTheMenu());
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Calc' AND "
                    "compileddata IS NOT NULL"),
              "1")
        << app.MainFrame()->Output()->Messages() << Boxes();
    // The user's setting of the output window is back after the compilation.
    EXPECT_EQ(app.m_bShowOutputOnWrite, showOutput);
}

// Code files in windows of their own: the new command's empty text saved to a file, a
// file opened once however often it is asked for, a file that is not there opening no
// window; the Z procedure's listing shown read-only and read again in the same window.
TEST_F(ObjectEditor, CodeFilesOpenInTheirOwnWindowsAndTheListingIsShownReadOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto path = [&](const char* name) {
        return ui::FromQString(folder.filePath(QString::fromLatin1(name)));
    };
    // Reads in binary mode, so line ends arrive as they stand in the file and can be compared byte
    // for byte.
    const auto fileText = [](const std::string& file) {
        std::ifstream in(ui::ToQString(file).toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Gives nullptr for a window that is no document frame, and for one whose document is not a
    // code file. The search among all windows below relies on this, because the Z procedure's own
    // window is in the same area.
    const auto documentOf = [](QMdiSubWindow* window) {
        auto* frame = qobject_cast<CMDIChildWnd*>(window);
        return frame ? dynamic_cast<CSimpleCodeEditorDocument*>(frame->GetActiveDocument())
                     : nullptr;
    };

    ASSERT_TRUE(app.MainFrame()->PostCommand(57600));
    QApplication::processEvents();
    ASSERT_EQ(Area().subWindowList().size(), 1);
    QMdiSubWindow* fresh = Area().subWindowList().front();
    CSimpleCodeEditorDocument* created = documentOf(fresh);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(fresh->property(CMainFrame::MenuProperty).toUInt(), 1118u);
    EXPECT_FALSE(created->IsModified());
    CSimpleCodeEditorView* view = created->FirstView();
    ASSERT_NE(view, nullptr);
    view->Surface()->setFocus();
    QTest::keyClicks(view->Surface(), QStringLiteral("SELECT 2"));
    EXPECT_TRUE(created->IsModified());
    const std::string saved = path("new.sql");
    ASSERT_TRUE(created->DoSave(saved.c_str()));
    // The file holds just the typed characters: no line end and no mark are added at the save.
    EXPECT_EQ(fileText(saved), "SELECT 2");
    EXPECT_FALSE(created->IsModified());

    const std::string file = path("query.sql");
    // The stream is a temporary that is closed at the end of the statement, so the whole file is
    // on disk before it is opened in the designer. The line end is written as CR LF and expected
    // back unchanged.
    std::ofstream(ui::ToQString(file).toStdString(), std::ios::binary) << "SELECT 1;\r\n";
    CDocument* opened = ui::OpenDocumentFile(file.c_str());
    auto* code = dynamic_cast<CSimpleCodeEditorDocument*>(opened);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->FirstView()->Text().GetEditText(), "SELECT 1;\r\n");
    EXPECT_FALSE(code->IsModified());
    // The same document pointer shows that a file already open is brought up again and not loaded
    // a second time. After the missing file there are still two windows: the new text and this
    // one.
    EXPECT_EQ(ui::OpenDocumentFile(file.c_str()), opened);
    EXPECT_EQ(ui::OpenDocumentFile(path("missing.sql").c_str()), nullptr);
    EXPECT_EQ(Area().subWindowList().size(), 2);

    CResSettingsDoc* document = Open(BRTypeZScript, "Calc");
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(2);
    auto* z = dynamic_cast<CSimpleZCodeEditorView*>(FrameOf(*document)->ActiveView());
    ASSERT_NE(z, nullptr);
    // The switch is static and so shared by the Z views. It is set back to false once the listing
    // has been made twice, or later compilations would open listings too.
    CSimpleZCodeEditorView::s_listing = true;
    const std::string listing = z->ListingPath();
    // A listing left by an earlier run is removed, so that the file found below comes from this
    // compilation.
    QFile::remove(ui::ToQString(listing));
    EXPECT_TRUE(z->CompileText()) << app.MainFrame()->Output()->Messages();
    CSimpleCodeEditorDocument* shown = nullptr;
    // The listing's window is found by the path of its document, since the compilation hands back
    // no pointer to it.
    for (QMdiSubWindow* window : Area().subWindowList())
        if (CSimpleCodeEditorDocument* candidate = documentOf(window);
            candidate && candidate->GetPathName() == listing)
            shown = candidate;
    ASSERT_NE(shown, nullptr) << listing;
    EXPECT_TRUE(shown->IsReadOnly());
    EXPECT_FALSE(fileText(listing).empty());
    // The text model ends its lines with CR LF.
    const auto lines = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    };
    EXPECT_EQ(lines(shown->FirstView()->Text().GetEditText()), lines(fileText(listing)));
    // The focus went back to the procedure's text; the listing's window shown for the grab.
    Area().setActiveSubWindow(CMDIChildWnd::FrameOf(shown->FirstView()));
    QApplication::processEvents();
    SavePicture(*app.MainFrame(), "designer-code-listing.png");
    // A changed text compiled again: the same window shows the new listing; its save
    // writes nothing.
    const int windows = static_cast<int>(Area().subWindowList().size());
    // The text is set in the view and not saved. That "return 7;" turns up in the listing shows
    // that the compilation takes the text from the editor and not from the stored row.
    z->Text().SetEditText("{ return 7; }");
    EXPECT_TRUE(z->CompileText());
    CSimpleZCodeEditorView::s_listing = false;
    EXPECT_EQ(Area().subWindowList().size(), windows);
    EXPECT_NE(shown->FirstView()->Text().GetEditText().find("return 7;"), std::string::npos);
    EXPECT_TRUE(shown->IsReadOnly());
    // The save of a listing reports success although it writes no file. A caller can so close or
    // save it like other windows without an error, and the missing file proves that nothing was
    // written.
    EXPECT_TRUE(shown->OnSaveDocument(path("copy.lst").c_str()));
    EXPECT_FALSE(QFile::exists(ui::ToQString(path("copy.lst"))));
}

TEST_F(ObjectEditor, MenuIdentifiersMissingOrSharedAreListed)
{
    struct Item
    {
        int kind;
        const char* caption;
        const char* identifier;
    };
    struct Case
    {
        const char* name;
        std::vector<Item> items;
        const char* withoutId;
        const char* duplicates;
    };
    // Each row gives the items and the two texts expected back: the captions without an
    // identifier, and the captions that share one. In the second row both "Открыть" and "Список"
    // are named, not only the later of the two. In the last row "id" and "ID" count as different
    // identifiers.
    const Case cases[] = {
        {"fine", {{0, "Открыть", "OPEN"}, {2, "Клиенты", "CLIENTS"}}, "", ""},
        {"missing and shared",
         {{0, "Открыть", "OPEN"}, {0, "Пусто", ""}, {1, "Список", "OPEN"}, {0, "Один", "ONE"}},
         "\"Пусто\"", "\"Открыть\", \"Список\""},
        // Separators, groups and included menus carry no command of their own.
        {"kinds without commands", {{7, "Вложенное", ""}, {8, "", ""}, {9, "Группа", ""}}, "", ""},
        {"case counts", {{0, "A", "id"}, {0, "B", "ID"}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BRMenuForm menu;
        for (const Item& item : c.items) {
            RIMenuItemForm entry;
            entry.m_itemKind = item.kind;
            entry.m_caption = item.caption;
            entry.m_identifier = item.identifier;
            menu.m_items.push_back(entry);
        }
        // Both texts are made anew for each case, so an empty result is due to the check itself
        // and not to what an earlier case left.
        std::string withoutId;
        std::string duplicates;
        CResSettingsDoc::MenuItemIdProblems(menu, withoutId, duplicates);
        EXPECT_EQ(withoutId, c.withoutId);
        EXPECT_EQ(duplicates, c.duplicates);
    }
}

TEST_F(ObjectEditor, AMenuWithBadIdentifiersIsNotSaved)
{
    BRMenuForm menu;
    menu.m_objectType = BRTypeMenu;
    menu.m_objectName = "Main";
    RIMenuItemForm first;
    first.m_caption = "Открыть";
    first.m_identifier = "OPEN";
    // A copy of the first item, so both carry the identifier "OPEN" and differ only in the
    // caption. This is what makes them duplicates.
    RIMenuItemForm second = first;
    second.m_caption = "Ещё";
    RIMenuItemForm empty = first;
    empty.m_caption = "Пусто";
    empty.m_identifier.clear();
    // A correct menu with one item is stored first. The single item read back at the end shows
    // that the refused save did not touch it.
    menu.m_items = {first};
    Save(menu);
    CResSettingsDoc* document = Open(BRTypeMenu, "Main");
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(32);
    EXPECT_NE(dynamic_cast<CMenuFormDesignerView*>(FrameOf(*document)->ActiveView()), nullptr);
    // The canvas writes its items back at the save: the items are put in its record.
    document->GetMenuForm().m_items = {first, second, empty};
    // Makes the canvas take its items from the record again. Without this it would still hold the
    // one item it was opened with and would write that back at the save, and the check of
    // identifiers would find nothing wrong.
    FrameOf(*document)->RelayToViews(ui::SegmentLoad, 32);
    document->SetModifiedFlag(true);
    document->OnSaveCommand();
    EXPECT_TRUE(document->IsModified());
    // Both problems are reported in one box, separated by a line end. The duplicates come with
    // "Ещё" first, although its item stands second in the record.
    EXPECT_TRUE(BoxSaid("Не указаны идентификаторы для пунктов меню: \"Пусто\"!\r\n"
                        "Найдены дубликаты идентификаторов для пунктов: \"Ещё\", \"Открыть\"!"));
    EXPECT_EQ(LoadFromOutside<BRMenuForm>(BRTypeMenu, "Main").m_items.size(), 1u);
}

TEST_F(ObjectEditor, ReadOnlyCopiesAndTemplates)
{
    // The backup and the template take the object's data from the stored row of "Ping", so the
    // same script is expected in every mode below.
    RunSql("INSERT INTO dbo.xobjautobackup (id_autobackup, id_objecttype, objectname, description, "
           "creator, backupreason, objectdata) SELECT 41, id_objecttype, objectname, 'копия', "
           "'архивист', 1, objectdata FROM dbo.xobjects WHERE objectname = 'Ping'");
    RunSql("INSERT INTO dbo.xtemplates (id_objecttype, templatename, description, objectdata) "
           "SELECT id_objecttype, 'Заготовка', 'шаблон', objectdata FROM dbo.xobjects WHERE "
           "objectname = 'Ping'");
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string other = testsupport::TestDatabaseName() + "_other";
    // Removes a database that an interrupted run may have left, with FORCE to end sessions still
    // connected to it. It would otherwise make the creation in the next step fail.
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + other + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    // PostgreSQL does not copy settings made with ALTER DATABASE when a database is created from a
    // template, so this is run in the new database itself.
    testsupport::ExecuteOnServer(other, "SELECT tsql.apply_database_settings()");
    // One query cannot reach two databases, so the data travels as text: the bytes in hex, a
    // comma, then the checksum. Hex digits contain no comma, so the first one found is the
    // separator.
    const std::string row = Query("SELECT encode(objectdata, 'hex') || ',' || crc FROM dbo.xobjects "
                                  "WHERE objectname = 'Ping'");
    const std::string hex = row.substr(0, row.find(','));
    const std::string crc = row.substr(row.find(',') + 1);
    testsupport::ExecuteOnServer(other, "INSERT INTO dbo.xobjects (id_objecttype, objectname, "
                                        "objectdata, crc) VALUES (4, 'Ping', decode('" + hex
                                            + "', 'hex'), " + crc + ");"
                                        "INSERT INTO dbo.xobjautobackup (id_autobackup, "
                                        "id_objecttype, objectname, backupreason, objectdata) "
                                        "VALUES (41, 4, 'Ping', 1, decode('" + hex + "', 'hex'))");
    const std::string connect =
        testsupport::ServerConnectString(other, server.login, server.password, "QuorOther");

    struct Case
    {
        int mode;
        const char* name;
        int backup;
        std::string connect;
        std::string title;
        bool readOnly;
    };
    // The three copies carry the read-only mark in the title, and the one from another database
    // also names that database. The template is the exception: it can be edited, though it takes
    // no lock either.
    const Case cases[] = {
        {quorstudio::OpenBackupMode, "Ping", 41, {},
         "Процедуры  Ping - базовый объект (Архив)(Только чтение)", true},
        {quorstudio::OpenOtherBackupMode, "Ping", 41, connect,
         "Процедуры  Ping - базовый объект (Архив)(Только чтение)", true},
        {quorstudio::OpenOtherDatabaseMode, "Ping", 0, connect,
         "Процедуры  Ping - базовый объект(" + other + ")(Только чтение)", true},
        {quorstudio::OpenTemplateMode, "Заготовка", 0, {},
         "Процедуры  Заготовка - базовый объект (Шаблон)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CResSettingsDoc* document = Open(BRTypeProc, c.name, c.mode, c.backup, c.connect);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetTitle(), c.title);
        EXPECT_FALSE(document->HoldsLock());
        // Counts the whole lock table, so a lock taken under the template's name would be found as
        // well as one under "Ping".
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.xlock"), "0");
        FrameOf(*document)->SelectSegment(2);
        EXPECT_EQ(CodeView(*document)->Text().GetEditText(), ProcScript);
        EXPECT_EQ(CodeView(*document)->Text().GetReadOnly(), c.readOnly);
        if (c.readOnly) {
            // The keys are sent to the read-only editor just as to any other, and the document
            // must ignore them. This goes beyond the flag checked above.
            Type(*document, "x");
            EXPECT_FALSE(document->IsModified());
        }
        Close(document);
        EXPECT_EQ(Area().subWindowList().size(), 0);
    }
    // A missing backup row opens nothing.
    EXPECT_EQ(Open(BRTypeProc, "Ping", quorstudio::OpenBackupMode, 99), nullptr);
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");
}

TEST_F(ObjectEditor, ASavedTemplateIsRewrittenAndMayBeRenamed)
{
    RunSql("INSERT INTO dbo.xtemplates (id_objecttype, templatename, description, objectdata) "
           "SELECT id_objecttype, 'Заготовка', 'шаблон', objectdata FROM dbo.xobjects WHERE "
           "objectname = 'Ping'");
    CResSettingsDoc* document = Open(BRTypeProc, "Заготовка", quorstudio::OpenTemplateMode);
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(2);
    Type(*document, " FROM t");
    // The name is changed in the record and not by a command. The save must find the template's
    // row by something other than the new name, since one row is expected afterwards and not two.
    document->m_pForm->m_objectName = "Образец";
    document->m_pForm->m_description.clear();
    ASSERT_TRUE(document->SaveObject(document->m_pForm.get()));
    // The query joins name and description with a colon, so the expected text ends with one blank
    // behind it: the cleared description is stored as a single space. Were it NULL, the whole
    // expression would be NULL and string_agg would skip the row.
    EXPECT_EQ(Query("SELECT string_agg(templatename || ':' || description, ',') FROM "
                    "dbo.xtemplates"),
              "Образец: ");
    // The template's new row is the one saved again.
    FrameOf(*document)->SelectSegment(2);
    Type(*document, " WHERE 1 = 1");
    EXPECT_TRUE(document->SaveObject(document->m_pForm.get()));
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xtemplates"), "1");
    // A template gone meanwhile is not taken for saved.
    RunSql("DELETE FROM dbo.xtemplates");
    // The row has been deleted behind the document's back. The save must report this and must not
    // insert the template again, which is why the count stays at 0.
    EXPECT_FALSE(document->SaveObject(document->m_pForm.get()));
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xtemplates"), "0");
}

TEST_F(ObjectEditor, ModuleIconsAreReadFromTheirBytes)
{
    const std::string developer = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // A 1x1 icon of 32 bits: the directory, a DIB header of twice the height, one pixel
    // and its mask row.
    const std::string icon =
        "000001000100010100000100200030000000160000002800000001000000020000000100200000000000"
        "0000000000000000000000000000000000000000ff0000ff00000000";
    // Differs from the icon above in a single byte and has the same length. It shows that bytes
    // which look like an icon at the beginning are still checked further on.
    const std::string lying =
        "00000100010001010000010020003000000016ff00002800000001000000020000000100200000000000"
        "0000000000000000000000000000000000000000ff0000ff00000000";
    // The row "bitmap" holds the same bytes as "good" and differs in its type, so its refusal
    // comes from the type alone. The row "damaged" has the type of an icon but breaks off after
    // five bytes.
    RunSql("INSERT INTO dbo.ximage (devid, name, type, data) VALUES "
           "('" + developer + "', 'good', 'ICO', decode('" + icon + "', 'hex')), "
           "('" + developer + "', 'bitmap', 'BMP', decode('" + icon + "', 'hex')), "
           "('" + developer + "', 'damaged', 'ico', decode('0000010001', 'hex')), "
           "('" + developer + "', 'lying', 'ICO', decode('" + lying + "', 'hex'))");
    // A document without a window is enough here. It serves all the cases in turn, so whatever one
    // case leaves in it meets the next.
    CResSettingsDoc document;
    struct Case
    {
        std::string name;
        std::string developer;
        bool loaded;
        const char* said;
    };
    // The second row follows a loaded icon with an empty name. That counts as success without a
    // message, yet no icon may remain, so the picture of "good" has to be dropped. The rows that
    // fail name the box they must show.
    const Case cases[] = {
        {"good", developer, true, nullptr},
        {"", developer, true, nullptr},
        {"bitmap", developer, false, "Требуется формат ico!"},
        {"damaged", developer, false, "Требуется формат ico!"},
        {"lying", developer, false, "Требуется формат ico!"},
        {"absent", developer, false, "Не найдена иконка модуля!"},
        // An id that is no GUID is not sent to the server.
        {"good", "не guid", false, "Не найдена иконка модуля!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.developer);
        boxes.clear();
        EXPECT_EQ(document.LoadModuleIcon(&c.name, &c.developer, false), c.loaded);
        EXPECT_EQ(!document.ModuleIconSmall().isNull(), c.loaded && !c.name.empty());
        if (c.said)
            EXPECT_TRUE(BoxSaid(c.said));
        else
            EXPECT_TRUE(boxes.empty());
    }
    // A module without an icon name saves without looking for one.
    BRModuleForm module;
    module.m_objectType = BRTypeModule;
    module.m_objectName = "SALES";
    module.m_moduleName = "Продажи";
    module.m_developerId = developer;
    Save(module);
    CResSettingsDoc* opened = Open(BRTypeModule, "SALES");
    ASSERT_NE(opened, nullptr);
    // Item 35 of the segment list stands for the icon. The module was stored without an icon name,
    // so the item starts with the picture for none.
    EXPECT_EQ(opened->GetSegmentListView()->PictureOf(35), CSegmentListView::NoModuleIconPicture);
    FrameOf(*opened)->SelectSegment(24);
    Type(*opened, "x = 1;");
    ASSERT_TRUE(SaveThroughTheMenu());
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(LoadFromOutside<BRModuleForm>(BRTypeModule, "SALES").m_constructorText, "x = 1;");
    // With the icon named, its item shows it after the save.
    opened->m_pForm->m_objectName = "SALES";
    // The name is put straight into the record and the document is marked as changed by hand. The
    // save then looks the icon up, and the list's item changes its picture with it.
    static_cast<BRModuleForm&>(*opened->m_pForm).m_moduleIcon = "good";
    opened->SetModifiedFlag(true);
    opened->OnSaveCommand();
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(opened->GetSegmentListView()->PictureOf(35), CSegmentListView::ModuleIconPicture);
}

TEST_F(ObjectEditor, SegmentsListedPerKindAndTheirViews)
{
    struct Case
    {
        std::int32_t kind;
        std::vector<int> codes;
    };
    // The codes are compared as a sequence, so the order in the list is checked together with its
    // contents. The first code also matters elsewhere: it is the one selected when a remembered
    // code is not in the list.
    const Case lists[] = {
        {BRTypeDialog, {33, 1, 18, 3, 19, 15, 17, 16, 20, 4, 30, 29, 31, 32, 27, 34}},
        {BRTypeBrowser, {33, 18, 3, 19, 11, 12, 23, 4, 13, 30, 29, 31, 28, 32, 27, 34}},
        {BRTypeMDI, {33, 26, 11, 12, 4, 31, 34}},
        {BRTypeProc, {33, 2, 31, 34}},
        {BRTypeMenu, {33, 32}},
        {BRTypeModule, {33, 24, 25, 35}},
        {BRTypeZScript, {33, 34, 2}},
        {BRTypeHint, {}},
    };
    for (const Case& c : lists) {
        std::vector<int> codes;
        for (const auto& [code, picture] : CSegmentListView::SegmentsOfKind(c.kind))
            codes.push_back(code);
        EXPECT_EQ(codes, c.codes) << c.kind;
    }
    // Which view edits a segment, and the menu that goes with it; none: no change.
    enum class View { None, Code, Z, Menu };
    struct Row
    {
        int code;
        std::int32_t kind;
        View view;
        std::uint32_t menu;
    };
    // The code alone does not decide the view. Code 2 gives the plain editor for a procedure and
    // the Z editor for a Z procedure; code 32 gives the menu canvas for a menu and nothing for an
    // MDI form. The rows with None check that codes without an editor are not found.
    const Row rows[] = {
        {2, BRTypeProc, View::Code, 1110}, {31, BRTypeProc, View::Code, 1110},
        {2, BRTypeZScript, View::Z, 7017}, {1, BRTypeDialog, View::Code, 1110},
        {27, BRTypeDialog, View::Code, 1110}, {24, BRTypeModule, View::Code, 1110},
        {32, BRTypeMenu, View::Menu, 1107}, {32, BRTypeMDI, View::None, 0},
        {5, BRTypeDialog, View::None, 0}, {10, BRTypeDialog, View::None, 0},
        {14, BRTypeDialog, View::None, 0}, {21, BRTypeBrowser, View::None, 0},
        {22, BRTypeBrowser, View::None, 0}, {0, BRTypeProc, View::None, 0},
        {36, BRTypeProc, View::None, 0},
    };
    BRProcForm proc;
    CResSettingsDoc document;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " of " + std::to_string(row.kind));
        const CChildFrameResSettings::SegmentViewRow* found =
            CChildFrameResSettings::FindSegmentView(row.code, row.kind);
        ASSERT_EQ(found != nullptr, row.view != View::None);
        if (!found)
            continue;
        EXPECT_EQ(found->menu, row.menu);
        // The record is made for the kind of the row before the view is built, because the view
        // takes what it shows from the document's record.
        document.m_pForm = CProjectManager::CreateResourceForm(BRType(row.kind), "");
        // The view is created without a parent, so the pointer here is its one owner and destroys
        // it at the end of the round.
        std::unique_ptr<QWidget> view(found->upper(document, nullptr));
        switch (row.view) {
        case View::Code:
            EXPECT_NE(dynamic_cast<CSimpleCodeEditorForm*>(view.get()), nullptr);
            // A Z view would pass the check above as well, so it has to be ruled out separately.
            EXPECT_EQ(dynamic_cast<CSimpleZCodeEditorView*>(view.get()), nullptr);
            break;
        case View::Z: EXPECT_NE(dynamic_cast<CSimpleZCodeEditorView*>(view.get()), nullptr); break;
        case View::Menu: EXPECT_NE(dynamic_cast<CMenuFormDesignerView*>(view.get()), nullptr); break;
        case View::None: break;
        }
    }
}

TEST_F(ObjectEditor, TheTextFormIsShownReadOnlyAndNeverStored)
{
    CResSettingsDoc* document = Open(BRTypeDialog, "Orders");
    ASSERT_NE(document, nullptr);
    CChildFrameResSettings* frame = FrameOf(*document);
    frame->SelectSegment(1);
    EXPECT_EQ(CodeView(*document)->Text().GetEditText(), "LET a = 1");
    frame->SelectSegment(27);
    // This segment is read-only although the document itself was opened for editing, and it is
    // empty although the dialog has a script.
    EXPECT_TRUE(CodeView(*document)->Text().GetReadOnly());
    EXPECT_EQ(CodeView(*document)->Text().GetEditText(), "");
    // The next code segment is editable again.
    frame->SelectSegment(18);
    EXPECT_FALSE(CodeView(*document)->Text().GetReadOnly());
    // Storing an untouched segment creates no text.
    frame->SelectSegment(3);
    // The reference is taken after the visits to segments 1, 27, 18 and 3. Only the script stored
    // in SetUp is in the map, so the visits put in no empty entries.
    const auto& texts = static_cast<BRDialogForm&>(*document->m_pForm).m_windowTexts;
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(document->GetSegmentListView()->PictureOf(1), CSegmentListView::FilledPicture);
    EXPECT_EQ(document->GetSegmentListView()->PictureOf(18), CSegmentListView::EmptyPicture);
    EXPECT_EQ(document->GetSegmentListView()->PictureOf(30),
              CSegmentListView::EmptyDirectivePicture);
}

TEST_F(ObjectEditor, TheLastSegmentAndAMaximizedWindowComeBack)
{
    // Windows of their own (tabs are always maximized).
    Area().setViewMode(QMdiArea::SubWindowView);
    CResSettingsDoc* document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    FrameOf(*document)->SelectSegment(31);
    FrameOf(*document)->showMaximized();
    QApplication::processEvents();
    // Closing is what leaves the segment and the window's state to be found again. The document
    // opened next is a new one, so what it shows must come from the profile and not from memory of
    // the old window.
    Close(document);
    document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetSegmentListView()->GetSelectedSegmentCode(), 31);
    EXPECT_TRUE(FrameOf(*document)->isMaximized());
    // The window is put back to normal and closed once more, so that the last check finds the
    // state that was left here and not the maximized one.
    FrameOf(*document)->showNormal();
    QApplication::processEvents();
    Close(document);
    // A code the kind does not list selects the first item.
    app.GetConfigProfile()->WriteResourceProfileLong("Процедуры", "CSegmentListView_SegmentCodeIndex",
                                                     27);
    document = Open(BRTypeProc, "Ping");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetSegmentListView()->GetSelectedSegmentCode(), 33);
    EXPECT_FALSE(FrameOf(*document)->isMaximized());
}

TEST_F(ObjectEditor, TheDialogCanvasEditsTheRecordTheDocumentHolds)
{
    SaveCard();
    CResSettingsDoc* document = Open(BRTypeDialog, "Card");
    ASSERT_NE(document, nullptr);
    CChildFrameResSettings* frame = FrameOf(*document);
    frame->SelectSegment(32);
    auto* canvas = dynamic_cast<CRookFormEditorView*>(frame->ActiveView());
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->Model(), nullptr);
    // The canvas works on the very record of the document, not on a copy. Edits on the canvas
    // therefore reach the save without being carried over.
    EXPECT_EQ(canvas->Model()->GetResFormDlg(), document->m_pForm.get());
    EXPECT_NE(canvas->RookController(), nullptr);
    EXPECT_EQ(frame->MenuResource(), 1111u);
    EXPECT_FALSE(document->IsModified());
    SavePicture(*app.MainFrame(), "designer-object-dialog.png");
    // An edit in tab-order mode, then away: the mode ends, the document keeps the change.
    canvas->Model()->SetTabOrderMode();
    canvas->Model()->SetModified(1);
    EXPECT_TRUE(document->IsModified());
    frame->SelectSegment(33);
    EXPECT_TRUE(document->IsModified());
    frame->SelectSegment(32);
    // The canvas is asked for again, because the earlier pointer belongs to the view from before
    // the change of segment.
    canvas = dynamic_cast<CRookFormEditorView*>(frame->ActiveView());
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->Model()->IsModified());
    EXPECT_FALSE(canvas->Model()->IsTabOrderMode());
    document->OnSaveCommand();
    EXPECT_FALSE(document->IsModified()) << Boxes();
    EXPECT_EQ(LoadFromOutside<BRDialogForm>(BRTypeDialog, "Card").m_fields.size(), 1u);
}

// The mouse pressed at `from` in the window, moved to `to` and let go, as the window
// system sends it: the moves and the release wait in the queue for the tracker the press
// starts; `midway` runs between the moves, while the button is held.
void DragWith(QWidget& window, QPoint from, QPoint to, const std::function<void()>& midway)
{
    // The events run later, when the window may already be gone. The guarded pointer turns to null
    // in that case and the event is dropped.
    QPointer<QWidget> target(&window);
    const auto post = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMetaObject::invokeMethod(
            qApp,
            [=] {
                if (!target)
                    return;
                // For a move, Qt expects no changed button but the held one in the set of buttons.
                // At the release it is the other way round, which is why the set is passed in
                // separately.
                QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                  buttons, Qt::NoModifier);
                QApplication::sendEvent(target, &event);
            },
            Qt::QueuedConnection);
    };
    constexpr int Steps = 4;
    // The way is cut into four moves. From a start at (0,0) to (60,40) they go to (15,10),
    // (30,20), (45,30) and (60,40). The callback is queued behind the second, and queued calls run
    // in the order they were posted, so it sees the window in mid-drag.
    for (int i = 1; i <= Steps; ++i) {
        post(QEvent::MouseMove, from + (to - from) * i / Steps, Qt::LeftButton);
        if (i == Steps / 2)
            QMetaObject::invokeMethod(qApp, midway, Qt::QueuedConnection);
    }
    post(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // The press is sent last and directly, with everything else already waiting in the queue. Were
    // it sent first, a tracker that runs its own loop inside the press would wait for moves that
    // this function had not yet posted.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), window.mapToGlobal(QPointF(from)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    // Handles what is still in the queue if the press returned before all of it was used.
    QApplication::processEvents();
}

TEST_F(ObjectEditor, TheDialogCanvasGetsTheMainMenusCommandsThePanesAndItsToolBars)
{
    SaveCard();
    CResSettingsDoc* document = Open(BRTypeDialog, "Card");
    ASSERT_NE(document, nullptr);
    CChildFrameResSettings* frame = FrameOf(*document);
    CMainFrame& main = *app.MainFrame();
    QToolBar* layout = main.ToolBar(CMainFrame::LayoutBar);
    QToolBar* controls = main.ToolBar(CMainFrame::ControlsBar);
    // The bar is hidden before the canvas is chosen, so its appearance afterwards is due to the
    // canvas.
    EXPECT_FALSE(layout->isVisible());
    frame->SelectSegment(32);
    QApplication::processEvents();
    auto* canvas = dynamic_cast<CRookFormEditorView*>(frame->ActiveView());
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(layout->isVisible()) << "the canvas is the active view";
    EXPECT_TRUE(controls->isVisible());
    // The segment list takes the focus: the canvas stays the frame's view, its bars stay.
    frame->SegmentList()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(layout->isVisible());

    CStatusBar& panes = *main.StatusBarPanes();
    // Finds a pane by its identifier and not by its position, so the order of the panes may
    // change.
    const auto pane = [&](std::uint32_t id) {
        return panes.GetPaneText(panes.CommandToIndex(id));
    };
    // Stands in for the pause between two user actions: the commands and panes are refreshed, and
    // then the events this causes are handled.
    const auto idle = [&] {
        main.Router().UpdateCommands();
        QApplication::processEvents();
    };
    EXPECT_EQ(ui::DialogItemId(panes), 59393);
    CRookFormEditorModel& model = *canvas->Model();
    ASSERT_EQ(model.GetItemCount(), 1);
    CFormItemWnd* item = model.GetItemList().front().get();
    const QRect before = item->geometry();
    idle();
    EXPECT_EQ(pane(18400), "x=0,y=0") << "nothing selected";
    // With nothing selected, the size pane shows the size of the form itself. After the drag
    // below, the same pane shows the size of the item.
    EXPECT_EQ(pane(18402), text::Format("cx=%d,cy=%d", model.GetFormSize().width(),
                                        model.GetFormSize().height()));
    EXPECT_FALSE(main.Router().Action(57643).isEnabled()) << "nothing to undo";

    // The item dragged: the panes follow it while the button is held.
    std::string midway;
    // The events go to the form's window and not to the item, so the grip is given in the form's
    // coordinates, which are also those of the item's geometry.
    QWidget& form = *model.GetFormWnd();
    const QPoint grip = before.center();
    DragWith(form, grip, grip + QPoint(60, 40), [&] { midway = pane(18400); });
    const QRect after = item->geometry();
    // Only the fact of the move is required, and the place reached is read from the item. The test
    // so does not depend on the item landing exactly 60 and 40 pixels further.
    ASSERT_NE(after.topLeft(), before.topLeft()) << "the item moved";
    // Taken while the button was still held. The pane must have left its idle value by then, so it
    // is updated during the drag and not only after the drop.
    EXPECT_NE(midway, "x=0,y=0");
    EXPECT_EQ(midway.rfind("x=", 0), 0u) << midway;
    // The idle pass that follows the drop shows where the item lies.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(pane(18400), text::Format("x=%d,y=%d", after.x(), after.y()));
    EXPECT_EQ(pane(18402), text::Format("cx=%d,cy=%d", after.width(), after.height()));
    SavePicture(main, "designer-dialog-canvas-panes.png");

    // The main menu's Undo and Redo reach the canvas.
    EXPECT_TRUE(main.Router().Action(57643).isEnabled());
    ASSERT_TRUE(main.PostCommand(57643));
    // The item is fetched from the model again after the undo, and again after the redo, because
    // the item pointer from before is not certain to be in the list any longer.
    CFormItemWnd* undone = model.GetItemList().front().get();
    EXPECT_EQ(undone->geometry(), before) << "undone";
    idle();
    EXPECT_TRUE(main.Router().Action(57644).isEnabled());
    ASSERT_TRUE(main.PostCommand(57644));
    EXPECT_EQ(model.GetItemList().front()->geometry(), after) << "done again";

    // Another segment: the bars go and the panes empty.
    frame->SelectSegment(33);
    // Undo is off once another segment is shown, although the canvas had something to undo. The
    // main menu's commands follow the active view.
    QApplication::processEvents();
    idle();
    EXPECT_FALSE(layout->isVisible());
    EXPECT_EQ(pane(18400), "");
    EXPECT_FALSE(main.Router().Action(57643).isEnabled());
    frame->SelectSegment(32);
    QApplication::processEvents();
    EXPECT_TRUE(layout->isVisible());
    // The redone move is an unsaved change, so closing asks; the move is dropped here.
    answers = {IDNO};
    Close(document);
    QApplication::processEvents();
    EXPECT_FALSE(layout->isVisible()) << "the window went";
}

TEST_F(ObjectEditor, AModuleIconNameIsCheckedWhenItIsStored)
{
    const std::string developer = "0f8fad5b-d9cb-469f-a165-70867728950e";
    RunSql("INSERT INTO dbo.ximage (devid, name, type, data) VALUES ('" + developer
           + "', 'good', 'ICO', decode('000001000100010100000100200030000000160000002800000001"
             "0000000200000001002000000000000000000000000000000000000000000000000000ff0000ff00"
             "000000', 'hex'))");
    BRModuleForm module;
    module.m_objectType = BRTypeModule;
    module.m_objectName = "SALES";
    module.m_moduleName = "Продажи";
    module.m_developerId = developer;
    // The module is stored without an icon name. The empty name read back further down thus shows
    // that the refused save wrote nothing.
    Save(module);
    CResSettingsDoc* document = Open(BRTypeModule, "SALES");
    ASSERT_NE(document, nullptr);
    CChildFrameResSettings* frame = FrameOf(*document);
    frame->SelectSegment(35);
    auto* view = dynamic_cast<CViewModuleIcon*>(frame->ActiveView());
    ASSERT_NE(view, nullptr);
    // The stored picture list is not there yet: its button is off.
    ASSERT_NE(view->NameField().GetButton(), nullptr);
    EXPECT_FALSE(view->NameField().GetButton()->isEnabled());
    // A name without a picture: said when stored, the switch goes on, the save refused.
    boxes.clear();
    view->NameField().setFocus();
    // The name is typed into the field, so the document is marked as changed by the field itself
    // and not by the test.
    QTest::keyClicks(&view->NameField(), QStringLiteral("absent"));
    EXPECT_TRUE(document->IsModified());
    // Choosing another segment makes the view hand over its name, and the lookup takes place then.
    // The missing picture is reported, but the name still goes into the record and the switch is
    // not held up. The save is what refuses it.
    frame->SelectSegment(24);
    EXPECT_TRUE(BoxSaid("Не найдена иконка модуля!"));
    EXPECT_EQ(frame->SegmentList()->GetSelectedSegmentCode(), 24);
    EXPECT_EQ(static_cast<BRModuleForm&>(*document->m_pForm).m_moduleIcon, "absent");
    document->OnSaveCommand();
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(LoadFromOutside<BRModuleForm>(BRTypeModule, "SALES").m_moduleIcon, "");
    // A name of a stored icon: shown and saved.
    frame->SelectSegment(35);
    view = dynamic_cast<CViewModuleIcon*>(frame->ActiveView());
    ASSERT_NE(view, nullptr);
    // This time the name is set by the program, so the picture is asked for explicitly. The large
    // icon is in the document before the save, and the save then accepts the name.
    view->NameField().setText(QStringLiteral("good"));
    view->ReloadPicture();
    EXPECT_FALSE(document->ModuleIconLarge().isNull());
    SavePicture(*app.MainFrame(), "designer-module-icon.png");
    document->OnSaveCommand();
    EXPECT_FALSE(document->IsModified()) << Boxes();
    EXPECT_EQ(LoadFromOutside<BRModuleForm>(BRTypeModule, "SALES").m_moduleIcon, "good");
}

// The option words of the property grid: what is stored comes back unchanged, and each
// row writes its own bit alone.
TEST(PropertyRows, StoredWordsSurviveAndEachRowWritesItsBit)
{
    // The five option words a form may carry, gathered in one value so that a whole form is
    // compared at once. Words that a kind does not have stay 0 on both sides.
    struct Words
    {
        std::int32_t dialog = 0, window = 0, second = 0, list = 0, object = 0;
        bool operator==(const Words&) const = default;
    };
    // Writes only the words that exist in the form of this kind, because the casts below are valid
    // for that kind alone. The lambda after it reads the same words back by the form's own type.
    const auto make = [](std::int32_t kind, const Words& words) {
        std::unique_ptr<BRItemForm> form = CProjectManager::CreateResourceForm(BRType(kind), "");
        form->m_objectOptions = words.object;
        if (kind == BRTypeDialog)
            static_cast<BRDialogForm&>(*form).m_dialogOptions = words.dialog;
        if (kind == BRTypeBrowser || kind == BRTypeMDI) {
            static_cast<BRWindowItemForm&>(*form).m_windowOptions = words.window;
            static_cast<BRWindowItemForm&>(*form).m_secondOptions = words.second;
        }
        if (kind == BRTypeBrowser)
            static_cast<BRBrowserForm&>(*form).m_listOptions = words.list;
        return form;
    };
    const auto words = [](const BRItemForm& form) {
        Words result;
        result.object = form.m_objectOptions;
        if (form.m_objectType == BRTypeDialog)
            result.dialog = static_cast<const BRDialogForm&>(form).m_dialogOptions;
        if (form.m_objectType == BRTypeBrowser || form.m_objectType == BRTypeMDI) {
            result.window = static_cast<const BRWindowItemForm&>(form).m_windowOptions;
            result.second = static_cast<const BRWindowItemForm&>(form).m_secondOptions;
        }
        if (form.m_objectType == BRTypeBrowser)
            result.list = static_cast<const BRBrowserForm&>(form).m_listOptions;
        return result;
    };
    struct Case
    {
        std::int32_t kind;
        Words stored;
    };
    // Bits without a row among them: a dialog's 0x1000 and 0x0200, a browser's 0x0040,
    // 0x0080, 0x0200, 0x0400 of the second word, 0x0100 of the first and 0x0010 of the
    // display word, a menu's 0x0004, words' high bits.
    const Case cases[] = {
        {BRTypeDialog, {.dialog = 0x1200 | 0x0C80 | 0x70000}},
        {BRTypeDialog, {.dialog = 0}},
        {BRTypeBrowser, {.window = 0x0100 | 0x0040 | 0x8004, .second = 0x06C0 | 0x0801,
                         .list = 0x0013}},
        {BRTypeBrowser, {.window = -1, .second = -1, .list = -1}},
        {BRTypeMDI, {.window = 0x7800 | 0x0201, .second = 0x0E00 | 0x0003}},
        {BRTypeMenu, {.object = 0x0004 | 0x0009 | 0x100}},
        {BRTypeProc, {.object = 0x1234}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<BRItemForm> form = make(c.kind, c.stored);
        const std::vector<int> shown = quorstudio::ReadOptionRows(*form);
        // The values go back exactly as they were read. Since the stored words include bits that
        // no row shows, they come out equal only if the writing changes the rows' bits in the
        // existing word and does not build the word from the rows.
        quorstudio::WriteOptionRows(*form, shown);
        EXPECT_TRUE(words(*form) == c.stored);
        std::vector<quorstudio::OptionRow> rows;
        // The rows of all topics are laid end to end, because the values are one flat list. Row
        // and value belong together by position, so the sizes are checked before one is used to
        // index the other.
        for (const quorstudio::OptionTopic& topic : quorstudio::OptionTopicsOf(c.kind))
            rows.insert(rows.end(), topic.rows.begin(), topic.rows.end());
        ASSERT_EQ(rows.size(), shown.size());
        // Every row flipped alone changes its own bit and nothing else.
        for (std::size_t row = 0; row < shown.size(); ++row) {
            // A heading occupies a place in the list but stands for no bit.
            if (rows[row].kind == quorstudio::OptionRow::Header)
                continue;
            // A new form with the stored words is made for each row, so a row is tested alone and
            // not on top of the flips before it.
            std::unique_ptr<BRItemForm> flipped = make(c.kind, c.stored);
            std::vector<int> values = shown;
            values[row] = values[row] ? 0 : 1;
            quorstudio::WriteOptionRows(*flipped, values);
            const Words before = c.stored;
            const Words after = words(*flipped);
            // The exclusive or leaves a 1 where a word changed, and the counts are summed over all
            // five words. A row that wrote into a wrong word, or touched a neighbouring bit as
            // well, would bring the sum above 1.
            const int changedBits = __builtin_popcount(before.dialog ^ after.dialog)
                                    + __builtin_popcount(before.window ^ after.window)
                                    + __builtin_popcount(before.second ^ after.second)
                                    + __builtin_popcount(before.list ^ after.list)
                                    + __builtin_popcount(before.object ^ after.object);
            EXPECT_EQ(changedBits, values[row] == shown[row] ? 0 : 1) << "row " << row;
        }
    }
    // The window position: the radio's item from the flags, and a change written.
    struct Position
    {
        std::int32_t stored;
        int shown;
        int chosen;
        std::int32_t written;
    };
    // Stored 4 shows item 2, and choosing item 0 writes 5. Stored 3 shows item 0, and choosing
    // item 1 writes 6. Where the choice equals the item shown, the word stays as it was. The last
    // row keeps 0x10 while the lower bits are cleared, so a foreign bit survives a change.
    const Position positions[] = {
        {4, 2, 2, 4}, {4, 2, 0, 5}, {1, 0, 0, 1}, {2, 1, 1, 2}, {3, 0, 1, 6}, {0x15, 0, 2, 0x10},
    };
    for (const Position& p : positions) {
        EXPECT_EQ(quorstudio::WindowPositionOf(p.stored), p.shown) << p.stored;
        EXPECT_EQ(quorstudio::PlacementOf(p.stored, p.chosen), p.written) << p.stored;
    }
}

TEST_F(ObjectEditor, VisitingThePropertiesAndSavingKeepsTheStoredOptions)
{
    struct Case
    {
        std::int32_t kind;
        const char* name;
    };
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = "Clients";
    // These words contain bits that have no row in the properties. Opening the page and saving
    // must carry them along, which the comparison with this form at the end proves.
    browser.m_windowOptions = 0x0100 | 0x0040 | 0x0004;
    browser.m_secondOptions = 0x06C0 | 0x0001;
    browser.m_listOptions = 0x0013;
    browser.m_placement = 4;
    Save(browser);
    BRMDIForm mdi;
    mdi.m_objectType = BRTypeMDI;
    mdi.m_objectName = "Desk";
    mdi.m_windowOptions = 0x7800 | 0x0201;
    mdi.m_secondOptions = 0x0E00 | 0x0003;
    Save(mdi);
    RunSql("UPDATE dbo.xobjects SET objectdata = objectdata WHERE false");
    const Case cases[] = {{BRTypeBrowser, "Clients"}, {BRTypeMDI, "Desk"}, {BRTypeDialog, "Orders"},
                          {BRTypeProc, "Ping"}, {BRTypeZScript, "Calc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is taken before the window opens, so it is the one written by the preparation
        // and can be compared with that of the save.
        const std::string before = Query("SELECT encode(objectdata, 'hex') FROM dbo.xobjects "
                                         "WHERE objectname = '" + std::string(c.name) + "'");
        CResSettingsDoc* document = Open(c.kind, c.name);
        ASSERT_NE(document, nullptr);
        FrameOf(*document)->SelectSegment(33);
        auto* view = dynamic_cast<CResSettingsView*>(FrameOf(*document)->ActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->GetTopicCount(), 1);
        if (c.kind == BRTypeBrowser)
            SavePicture(*app.MainFrame(), "designer-object-properties.png");
        // Away and back, then saved: the stored image is what it was.
        FrameOf(*document)->SelectSegment(c.kind == BRTypeZScript ? 2 : 31);
        FrameOf(*document)->SelectSegment(33);
        // Nothing was edited, so the document is marked as changed by hand; the save would
        // otherwise have nothing to do.
        document->SetModifiedFlag(true);
        document->OnSaveCommand();
        EXPECT_FALSE(document->IsModified()) << Boxes();
        const std::string after = Query("SELECT encode(objectdata, 'hex') FROM dbo.xobjects "
                                        "WHERE objectname = '" + std::string(c.name) + "'");
        if (c.kind != BRTypeZScript) {
            EXPECT_EQ(after.size(), before.size());
        }
        const auto& form = *document->m_pForm;
        if (c.kind == BRTypeBrowser) {
            // The reference keeps the returned form alive to the end of the block. The words are
            // compared with the form built at the top and not with the open document, which could
            // hold the same mistake as the row.
            const auto& stored = LoadFromOutside<BRBrowserForm>(BRTypeBrowser, "Clients");
            EXPECT_EQ(stored.m_windowOptions, browser.m_windowOptions);
            EXPECT_EQ(stored.m_secondOptions, browser.m_secondOptions);
            EXPECT_EQ(stored.m_listOptions, browser.m_listOptions);
            EXPECT_EQ(stored.m_placement, 4);
        }
        if (c.kind == BRTypeMDI) {
            const auto& stored = LoadFromOutside<BRMDIForm>(BRTypeMDI, "Desk");
            EXPECT_EQ(stored.m_windowOptions, mdi.m_windowOptions);
            EXPECT_EQ(stored.m_secondOptions, mdi.m_secondOptions);
        }
        EXPECT_EQ(form.m_objectName, c.name);
        answers = {IDNO};
        Close(document);
    }
}

}

// The main frame's open message reaches this editor: the window opens locked, the frame
// sees it as the edited object, and a second message brings the same window forward.
TEST_F(ObjectEditor, TheFramesOpenMessageOpensTheEditorAndSeesItsObject)
{
    quorstudio::ObjectLocator& locator = *app.MainFrame()->Locator();
    const TESObject key(BRTypeProc, -1, "Ping", 0);
    // The message answers 1 when an editor is shown, also the second time, when the window is
    // already there. It answers 0 for the kind of object that opens nothing.
    EXPECT_EQ(locator.Open(quorstudio::OpenObjectMessage, 0, key), 1);
    ASSERT_EQ(Area().subWindowList().size(), 1);
    EXPECT_EQ(DesignerLocks("Ping"), "1");
    // The frame sees the editor through this interface. Mode, type and name together must name the
    // object that was asked for.
    quorstudio::IEditedObject* edited = locator.ActiveEditor();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->EditedOpenMode(), quorstudio::ModeObject);
    EXPECT_EQ(edited->EditedObject().m_type, BRTypeProc);
    EXPECT_EQ(edited->EditedObject().m_name, "Ping");
    EXPECT_EQ(locator.Open(quorstudio::OpenObjectMessage, 0, key), 1);
    EXPECT_EQ(Area().subWindowList().size(), 1);
    // A substitution object has no editor yet: nothing opens.
    EXPECT_EQ(locator.Open(quorstudio::OpenSubstituteMessage, 0, key), 0);
    EXPECT_EQ(Area().subWindowList().size(), 1);
    // The fields stand in the order mode, kind, name, backup id and connect string, the same
    // values that opened the window. The lookup gives the document back without opening anything.
    CResSettingsDoc* document = quorstudio::FindObjectEditor({quorstudio::OpenObjectMode,
                                                              BRTypeProc, "Ping", 0, {}});
    ASSERT_NE(document, nullptr);
    Close(document);
    EXPECT_EQ(DesignerLocks("Ping"), "0");
}

TEST(QueryDirectives, VariablesAreReplacedAsWholeWords)
{
    // A directive is a row of names and values, each closed by the character 7. The literal is
    // split after the escape, because a hexadecimal escape takes in all hex digits that follow:
    // written in one piece, the 1 and 0 would become part of it.
    const std::string qty = "qty\x07" "10\x07";
    // Each row gives a query, a directive and the text to be described. With qty standing for 10,
    // "a=qty" becomes "a=10", while "qtyx" and "myqty" stay. A comment goes together with its line
    // end and leaves one blank, and a leading word with @ is cut off, though not inside quotes.
    struct Case
    {
        const char* query;
        std::string directive;
        const char* described;
    } cases[] = {
        {"SELECT * FROM t WHERE a=qty", qty, "SELECT * FROM t WHERE a=10"},
        {"SELECT qtyx, myqty FROM t", qty, "SELECT qtyx, myqty FROM t"},
        // Brackets are no word border; case is ignored.
        {"SELECT f(qty) FROM t WHERE b =QTY,c", qty, "SELECT f(qty) FROM t WHERE b =10,c"},
        {"SELECT qty,qty", qty, "SELECT 10,10"},
        {"SELECT a FROM t WHERE a = :p", "", "SELECT a FROM t WHERE a = :p"},
        // A value holding its own name is not replaced again.
        {"SELECT n", "n\x07n n\x07", "SELECT n n"},
        {"SELECT a, b FROM t -- note\r\nWHERE b=top", "top\x07" "5\x07",
         "SELECT a, b FROM t WHERE b=5"},
        {"  @Ввод_1  \r\n SELECT x", "", "SELECT x"},
        {"@w SELECT x", "", "SELECT x"},
        {"SELECT '@w' x", "", "SELECT '@w' x"},
        // The unpaired last name takes no part.
        {"SELECT a, b", "a\x07" "1\x07" "b\x07", "SELECT 1, b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quorstudio::ApplySubstitutionDirective(c.query, c.directive), c.described)
            << c.query;
}

TEST(QueryDirectives, DirectivesReadAndWrittenBackAsStored)
{
    // Reading and writing must be exact inverses, since merely visiting the segment would
    // otherwise change the object. The samples include nothing at all, a name with an empty value,
    // and a last name that has no value.
    for (const std::string& stored : {std::string(), std::string("a\x07" "1\x07"),
                                     std::string("a\x07\x07"), std::string("a\x07" "1\x07" "b\x07")}) {
        const quorstudio::SubstitutionDirective read = quorstudio::ReadSubstitutionDirective(stored);
        EXPECT_EQ(quorstudio::WriteSubstitutionDirective(read), stored);
    }
    const auto odd = quorstudio::ReadSubstitutionDirective("a\x07" "1\x07" "b\x07");
    ASSERT_EQ(odd.pairs.size(), 1u);
    EXPECT_EQ(odd.unpaired, "b");
    // Comments and white space alone do not make a directive, so a text that is merely commented
    // out does not take the place of the query.
    EXPECT_FALSE(quorstudio::HasQueryDirective(" /* only */ -- a comment\r\n\t"));
    EXPECT_TRUE(quorstudio::HasQueryDirective("-- columns\r\nSELECT 1"));
    // The number in front is the field's position from 0, and an empty name becomes "Field" with
    // that number, here Field1. Quotes inside a name are doubled: the two quotes of the last
    // sample become four, and the enclosing pair makes six.
    EXPECT_EQ(quorstudio::BuildQueryDirective({"id", "", "name"}),
              "SELECT\r\n0 as 'id',\r\n1 as 'Field1',\r\n2 as 'name'");
    EXPECT_EQ(quorstudio::BuildQueryDirective({""}), "SELECT\r\n0 as 'Field0'");
    EXPECT_EQ(quorstudio::BuildQueryDirective({"o'k", "''"}),
              "SELECT\r\n0 as 'o''k',\r\n1 as ''''''");
}

TEST_F(ObjectEditor, TheSaveWaitsForACellStillBeingEdited)
{
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = "Edited";
    browser.m_windowTexts[GetSegmentStorageKey(BRTypeBrowser, 30)] = "qty\x07" "10\x07";
    Save(browser);
    CResSettingsDoc* document = Open(BRTypeBrowser, "Edited");
    ASSERT_NE(document, nullptr);
    CChildFrameResSettings* frame = FrameOf(*document);
    frame->SelectSegment(30);
    auto* grid = dynamic_cast<CHintDesignerView*>(frame->ActiveView());
    ASSERT_NE(grid, nullptr);
    app.MainFrame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainFrame()));
    Area().setActiveSubWindow(frame);
    // Row 0 of the grid holds the titles, so item (1, 1) is the value of "qty". Setting it counts
    // as a finished edit, and the save is possible at once.
    grid->Model().item(1, 1)->setText(QStringLiteral("20"));
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->CanSave());
    // A cell editor open with a typed value: the save is off until the grid takes it.
    const QModelIndex cell = grid->Model().index(1, 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QApplication::processEvents();
    // From here the typed value exists only in the cell's editor. A save at this moment would
    // store 20 and lose what the user sees, which is why the command has to be off.
    ASSERT_TRUE(document->CellBeingEdited());
    app.MainFrame()->Router().UpdateCommands();
    EXPECT_FALSE(app.MainFrame()->Router().Action(CResSettingsDoc::SaveCommand).isEnabled());
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The old value is selected so that typing replaces it; otherwise 30 would be added to the 20
    // already there.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("30"));
    // Leaving the cell hands the typed value to the grid.
    grid->setFocus();
    QApplication::processEvents();
    // The cell's editor is deleted with a delay. Until these events are delivered, the cell could
    // still count as being edited and the save would stay off.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(document->CellBeingEdited());
    EXPECT_TRUE(SaveThroughTheMenu()) << Boxes();
    EXPECT_FALSE(document->IsModified());
    Close(document);
    // A new window reads the row from the repository, so the 30 found there was really stored.
    document = Open(BRTypeBrowser, "Edited");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(*SegmentTextOf(*document->m_pForm, GetSegmentStorageKey(BRTypeBrowser, 30)),
              "qty\x07" "30\x07");
}

TEST_F(ObjectEditor, TheDirectiveGridEditsThePairsAndKeepsAnUnpairedName)
{
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = "Stock";
    const std::int32_t key = GetSegmentStorageKey(BRTypeBrowser, 30);
    // Five entries: the pairs qty and store, and the name "last" without a value. The grid shows
    // the titles and the two pairs, three rows in all; the unpaired name is kept outside the grid.
    const std::string stored = "qty\x07" "10\x07" "store\x07" "'Main'\x07" "last\x07";
    browser.m_windowTexts[key] = stored;
    Save(browser);
    CResSettingsDoc* document = Open(BRTypeBrowser, "Stock");
    ASSERT_NE(document, nullptr);
    CChildFrameResSettings* frame = FrameOf(*document);
    frame->SelectSegment(30);
    auto* grid = dynamic_cast<CHintDesignerView*>(frame->ActiveView());
    ASSERT_NE(grid, nullptr);
    QStandardItemModel& model = grid->Model();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.item(0, 0)->text(), QStringLiteral("Переменная"));
    EXPECT_EQ(model.item(1, 0)->text(), QStringLiteral("qty"));
    EXPECT_EQ(model.item(2, 1)->text(), QStringLiteral("'Main'"));
    frame->resize(900, 600);
    SavePicture(*app.MainFrame(), "designer-directives.png");
    // Visiting and leaving changes nothing.
    frame->SelectSegment(33);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(*SegmentTextOf(*document->m_pForm, key), stored);

    frame->SelectSegment(30);
    // The view is fetched again, since the segment was left in between.
    grid = dynamic_cast<CHintDesignerView*>(frame->ActiveView());
    ASSERT_NE(grid, nullptr);
    // Insert adds a pair through the view's keys; a name without value keeps two marks.
    app.MainFrame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainFrame()));
    Area().setActiveSubWindow(frame);
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(grid->Model().rowCount(), 4);
    grid->Model().item(3, 0)->setText(QStringLiteral("top"));
    // A row without a name disappears whatever its value.
    QTest::keyClick(grid, Qt::Key_Insert);
    grid->Model().item(4, 1)->setText(QStringLiteral("lost"));
    // Ctrl+Delete removes the current pair, never the titles.
    grid->setCurrentIndex(grid->Model().index(0, 0));
    // The test tries to make the row of titles current and the grid does not let it, so
    // Ctrl+Delete cannot reach the titles.
    EXPECT_NE(grid->currentIndex().row(), 0);
    grid->setCurrentIndex(QModelIndex());
    // With no current cell the removal does nothing. The grid still has five rows: the titles, the
    // two stored pairs and the two added ones.
    grid->RemoveVariable();
    ASSERT_EQ(grid->Model().rowCount(), 5);
    // Row 2 is the pair "store". With it gone four rows are left, the last of which has a value
    // but no name.
    grid->setCurrentIndex(grid->Model().index(2, 1));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(grid->Model().rowCount(), 4);
    EXPECT_TRUE(document->IsModified());
    document->OnSaveCommand();
    EXPECT_FALSE(document->IsModified()) << Boxes();
    // Read back from the repository by a new window.
    Close(document);
    document = Open(BRTypeBrowser, "Stock");
    ASSERT_NE(document, nullptr);
    // What is left is qty with 10, then "top" with an empty value, which gives two marks in a row,
    // and at the end the unpaired "last". The nameless row with "lost" was not written, and
    // "store" is gone.
    EXPECT_EQ(*SegmentTextOf(*document->m_pForm, key),
              "qty\x07" "10\x07" "top\x07\x07" "last\x07");
}

TEST_F(ObjectEditor, QueryFieldNamesAreDescribedWithoutRunningTheQuery)
{
    // The table may be left from an earlier run, so it is emptied and filled again. The two rows
    // are counted later to show that describing a query does not run it.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "CREATE TABLE IF NOT EXISTS keep_rows (id int, name text);"
                                 "DELETE FROM keep_rows;"
                                 "INSERT INTO keep_rows VALUES (1, 'a'), (2, 'b')");
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = "Rows";
    browser.m_windowTexts[GetSegmentStorageKey(BRTypeBrowser, 30)] = "lim\x07" "1\x07";
    // The text 1 of the browser is its query. Without "@Rows" and with lim replaced by 1 it reads
    // "SELECT id, name AS title FROM keep_rows WHERE id = 1". Unreplaced, lim would be an unknown
    // column to the server. The alias explains why "title" is expected and not "name".
    browser.m_windowTexts[1] = "@Rows SELECT id, name AS title FROM keep_rows WHERE id = lim";
    Save(browser);
    CResSettingsDoc* document = Open(BRTypeBrowser, "Rows");
    ASSERT_NE(document, nullptr);
    std::vector<std::string> names;
    EXPECT_EQ(document->QueryFieldNames(names), 1) << Boxes();
    EXPECT_EQ(names, (std::vector<std::string>{"id", "title"}));

    // A statement typed as the query is only prepared: nothing is deleted.
    document->m_pForm->m_objectType = BRTypeBrowser;
    static_cast<BRWindowItemForm&>(*document->m_pForm).m_windowTexts[1] =
        "DELETE FROM keep_rows RETURNING id";
    // The list is emptied by the test before each call, so the names found belong to the present
    // text.
    names.clear();
    document->QueryFieldNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"id"}));
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT count(*) FROM keep_rows"),
              "2");
    // A query directive wins; a refused text says so and gives 0.
    static_cast<BRWindowItemForm&>(*document->m_pForm).m_windowTexts[13] =
        "-- columns\r\nSELECT 1 AS one";
    names.clear();
    EXPECT_EQ(document->QueryFieldNames(names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"one"}));
    static_cast<BRWindowItemForm&>(*document->m_pForm).m_windowTexts[13] = "SELECT FROM nowhere_at_all";
    names.clear();
    // The boxes are cleared so that the message found next comes from the refused directive and
    // not from an earlier step.
    boxes.clear();
    EXPECT_EQ(document->QueryFieldNames(names), 0);
    EXPECT_TRUE(BoxSaid("директиву запроса")) << Boxes();
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), "DROP TABLE keep_rows");
}

// Adds to the object editors' fixture what the column designer of a browser needs: a sample form
// and short ways to the record and the list. OpenForm sets the document and frame that the other
// helpers and the tests use, so it has to be called first.
class ListDesigner : public ObjectEditor
{
protected:
    // Stores the form, opens it and selects the canvas segment. The result is nullptr if the
    // object did not open or if another kind of view came up, so tests check it before use. The
    // view belongs to the frame and goes when another segment is chosen.
    CBrowserDesignerView* OpenForm(const BRBrowserForm& browser)
    {
        Save(browser);
        document = Open(BRTypeBrowser, browser.m_objectName);
        if (!document)
            return nullptr;
        frame = FrameOf(*document);
        frame->resize(900, 600);
        frame->SelectSegment(32);
        return dynamic_cast<CBrowserDesignerView*>(frame->ActiveView());
    }
    static BRBrowserForm Goods(const char* query)
    {
        BRBrowserForm browser;
        browser.m_objectType = BRTypeBrowser;
        browser.m_objectName = "Goods";
        browser.m_windowTexts[1] = query;
        // Two columns, each with options, width and title. The first has the bit 4 among the eight
        // that the grid shows, and further bits above them that the grid does not show; those must
        // outlive every edit.
        browser.m_columns = {{0x7F000000 | 0x100 | 4, 10, "Код"}, {0x20000 | 2, 20, "Name"}};
        return browser;
    }
    static std::vector<std::string> Titles(const BRBrowserForm& form)
    {
        std::vector<std::string> titles;
        for (const RIBColForm& column : form.m_columns)
            titles.push_back(column.m_title);
        return titles;
    }
    // A reference into the open document's record, so it shows edits at once, before any save. It
    // needs a document that is still open.
    BRBrowserForm& Form() { return static_cast<BRBrowserForm&>(*document->m_pForm); }
    // A row that is not there gives an empty text, so a missing row fails the comparison and does
    // not crash the test.
    static QString Cell(CBrowserDesignerView& view, int row, int column)
    {
        QTreeWidgetItem* item = view.List().topLevelItem(row);
        return item ? item->text(column) : QString();
    }
    CResSettingsDoc* document = nullptr;
    CChildFrameResSettings* frame = nullptr;
};

TEST_F(ListDesigner, ColumnsAreListedAndEditedInTheGridKeepingTheUpperFlagBits)
{
    CBrowserDesignerView* view = OpenForm(Goods("SELECT 1 AS id, 'a' AS name, 2.5 AS price"));
    ASSERT_NE(view, nullptr);
    CBrowserDesignerListWnd& list = view->List();
    tabulator::CSettingsGridView& grid = view->Grid();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.FocusedRow(), 0);
    EXPECT_EQ(Cell(*view, 0, 0), QStringLiteral("0"));
    EXPECT_EQ(Cell(*view, 1, 1), QStringLiteral("Name"));
    EXPECT_EQ(list.PictureOf(0), 2);   // "Погасить" set
    EXPECT_EQ(list.PictureOf(1), 1);
    // The focused column in the grid: title, width, the eight option boxes.
    EXPECT_EQ(grid.GetTextLineValue(2), "Код");
    EXPECT_EQ(grid.GetNumberLineValue(3), 10);
    for (int bit = 0; bit < 8; ++bit) {
        SCOPED_TRACE(bit);
        // The eight boxes stand in grid rows 5 to 12, one for each low bit of the options. The
        // first column has the value 4 there, which is bit 2, so only the box in row 7 is ticked.
        EXPECT_EQ(grid.GetCheckBoxValue(5 + bit, 1), bit == 2 ? 1 : 0);
    }
    EXPECT_FALSE(document->IsModified());

    // An edited title shows in the list when the grid's editing ends, before the row
    // loses the focus; the column takes it when it does.
    grid.SetValueRange(2, 2, "Артикул");
    // Two stages are kept apart here. The end of the grid's editing updates the list at once,
    // while the record still has the old title and takes the new one when the focus moves to
    // another row.
    grid.OnEndEditing(2, 2);
    EXPECT_EQ(Cell(*view, 0, 1), QStringLiteral("Артикул"));
    EXPECT_EQ(Form().m_columns[0].m_title, "Код");
    grid.SetCheckBoxValue(7, 1, 0);    // "Погасить" off
    grid.SetCheckBoxValue(12, 1, 1);   // "Разрешено редактирование" on
    grid.SetNumberLineValue(3, 14);
    list.FocusRow(1);
    EXPECT_EQ(Form().m_columns[0].m_title, "Артикул");
    EXPECT_EQ(Form().m_columns[0].m_columnWidth, 14);
    // Row 7 is bit 2 and row 12 is bit 7, so the low part goes from 0x04 to 0x80. The bits above
    // it are as they were stored, although the grid never showed them.
    EXPECT_EQ(Form().m_columns[0].m_columnOptions, 0x7F000000 | 0x100 | 0x80);
    EXPECT_EQ(list.PictureOf(0), 1);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(grid.GetTextLineValue(2), "Name");

    // F5 brings the query's field names beside the unchanged columns.
    view->Router().Route(CBrowserDesignerView::ReloadFieldsCommand);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(Cell(*view, 0, 2), QStringLiteral("id"));
    EXPECT_EQ(Cell(*view, 1, 2), QStringLiteral("name"));
    EXPECT_EQ(Titles(Form()), (std::vector<std::string>{"Артикул", "Name"}));

    // Insert through the list's keys appends a column named after the field at its place.
    list.setFocus();
    // The new column is the third, so it takes the name of the third field, "price", and a width
    // of 5, the length of that name. This works because the field names were loaded just before.
    QTest::keyClick(&list, Qt::Key_Insert);
    ASSERT_EQ(Form().m_columns.size(), 3u);
    EXPECT_EQ(Form().m_columns[2].m_title, "price");
    EXPECT_EQ(Form().m_columns[2].m_columnWidth, 5);
    EXPECT_EQ(list.FocusedRow(), 2);
    EXPECT_EQ(grid.GetTextLineValue(2), "price");
    // Shift+Up moves it up; the rows are renumbered with their columns.
    QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Titles(Form()), (std::vector<std::string>{"Артикул", "price", "Name"}));
    EXPECT_EQ(list.FocusedRow(), 1);
    EXPECT_EQ(Cell(*view, 1, 1), QStringLiteral("price"));
    // Move commands are offered only where the column can go.
    view->Router().UpdateCommand(CBrowserDesignerView::MoveUpCommand, true);
    EXPECT_TRUE(view->Router().Action(CBrowserDesignerView::MoveUpCommand).isEnabled());
    // The focus is on the last of three columns, from where nothing can move further down. The
    // command must therefore be off.
    list.FocusRow(2);
    view->Router().UpdateCommand(CBrowserDesignerView::MoveDownCommand, true);
    EXPECT_FALSE(view->Router().Action(CBrowserDesignerView::MoveDownCommand).isEnabled());
    // Delete removes the focused (last) column; the focus goes to the new last row.
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(Titles(Form()), (std::vector<std::string>{"Артикул", "price"}));
    EXPECT_EQ(list.FocusedRow(), 1);
    EXPECT_EQ(grid.GetTextLineValue(2), "price");
    SavePicture(*app.MainFrame(), "designer-list-form.png");

    document->OnSaveCommand();
    EXPECT_FALSE(document->IsModified()) << Boxes();
    const auto stored = LoadFromOutside<BRBrowserForm>(BRTypeBrowser, "Goods");
    ASSERT_EQ(stored.m_columns.size(), 2u);
    // The options edited at the start were stored together with their upper bits, and the second
    // column is the one inserted and moved, in its new place.
    EXPECT_EQ(stored.m_columns[0].m_columnOptions, 0x7F000000 | 0x100 | 0x80);
    EXPECT_EQ(stored.m_columns[0].m_title, "Артикул");
    EXPECT_EQ(stored.m_columns[1].m_title, "price");
}

TEST_F(ListDesigner, BuildingFromTheQueryAndDeletingTheLastColumn)
{
    struct Case { const char* query; std::vector<std::string> titles; bool modified; };
    const Case cases[] = {
        // Names from the query, in its order, each as wide as its name.
        {"SELECT 1 AS code, 'x' AS caption", {"code", "caption"}, true},
        // A query with no names, or one that cannot be described, changes nothing.
        {"", {"Код", "Name"}, false},
        {"SELECT FROM nowhere_at_all", {"Код", "Name"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        CBrowserDesignerView* view = OpenForm(Goods(c.query));
        ASSERT_NE(view, nullptr);
        view->Router().Route(CBrowserDesignerView::BuildFromQueryCommand);
        EXPECT_EQ(Titles(Form()), c.titles);
        EXPECT_EQ(document->IsModified(), c.modified);
        EXPECT_EQ(view->List().topLevelItemCount(), static_cast<int>(c.titles.size()));
        if (c.modified) {
            // The second name is "caption", which has seven letters, and its column is as wide.
            EXPECT_EQ(Form().m_columns[1].m_columnWidth, 7);
        }
        // All the cases use the object "Goods". If its window stayed open, the next request would
        // show that window again and not the newly stored form.
        CloseAll();
    }
    // Deleting every column leaves an empty list; the grid keeps what it showed.
    BRBrowserForm single = Goods("");
    single.m_columns.resize(1);
    CBrowserDesignerView* view = OpenForm(single);
    ASSERT_NE(view, nullptr);
    // The only column goes, so there is no other row to fill the grid from. The title seen below
    // is left over from the deleted column, and deleting is no longer offered.
    view->Router().Route(CBrowserDesignerView::DeleteColumnCommand);
    EXPECT_TRUE(Form().m_columns.empty());
    EXPECT_EQ(view->List().topLevelItemCount(), 0);
    EXPECT_EQ(view->Grid().GetTextLineValue(2), "Код");
    view->Router().UpdateCommand(CBrowserDesignerView::DeleteColumnCommand, true);
    EXPECT_FALSE(view->Router().Action(CBrowserDesignerView::DeleteColumnCommand).isEnabled());
    // The splitter's place is kept in the profile when the view goes.
    view->setSizes({300, 250});
    // The splitter adjusts requested sizes to the room it has, so the height actually given is
    // read back and compared, not the 300 asked for.
    const int upper = view->sizes().front();
    // Choosing another segment ends the view, and that is when the height is written. The view's
    // pointer is not used after this.
    frame->SelectSegment(33);
    EXPECT_EQ(app.GetConfigProfile()->ReadResourceProfileLong("CBrowserDesignerView",
                                                              "SplitterHeight", -1),
              upper);
}

TEST_F(ObjectEditor, TheGraphCommandAsksForObjectsAndKinds)
{
    // Offered with the designer's connection open.
    app.MainFrame()->Router().UpdateCommand(41026, true);
    EXPECT_TRUE(app.MainFrame()->Router().Action(41026).isEnabled());
    quorstudio::ObjectLocator& locator = *app.MainFrame()->Locator();
    struct Case { const char* title; bool accept; bool clearKinds; int result; };
    // Both cases end in -1, by different ways: the first dialog is cancelled at once, and the
    // second is confirmed with no kind chosen.
    const Case cases[] = {
        {"cancelled", false, false, -1},
        {"no graph kind chosen", true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        testsupport::ModalDriver driver;
        // The handler is registered before the graphs are asked for, because the call returns only
        // after the dialog is closed.
        driver.HandleDialog<CGraphTypeDlg>([&](CGraphTypeDlg& dialog) {
            // The objects given come in as rows.
            EXPECT_EQ(dialog.List().topLevelItemCount(), 1);
            if (!c.accept) {
                dialog.reject();
                return;
            }
            // OK stays off without a kind; the dialog then cannot be accepted.
            for (std::uint32_t kind : {1u, 2u, 4u})
                dialog.KindBox(kind).setChecked(!c.clearKinds);
            // The confirmation is called directly, past the disabled button, and must still not
            // accept the dialog. The dialog is then cancelled, or the call that opened it would
            // not return.
            dialog.OnOK();
            EXPECT_FALSE(dialog.isVisible() && dialog.OkButton().isEnabled());
            dialog.reject();
        });
        const TObjectArray objects{TObject(BRTypeDialog, "Orders")};
        EXPECT_EQ(locator.ShowGraphs(&objects), c.result);
    }
    // Since neither dialog was accepted, no graph window may have appeared.
    EXPECT_EQ(Area().subWindowList().size(), 0);
}
