// The main frame's tools on the fixture, the designer started in-process: the query
// directive built by a linked stand-in runtime, the field names and scripts the editors
// ask for, the help manager's objects, the rights manager, the developer's page,
// re-created views, the import's protocol, the administration's right and the object
// manager refreshed after a graph window's module command.
#include "FrameFixture.h"
#include "TestDataSources.h"

#include <editor/CChildFrameResSettings.h>
#include <editor/CodeEditorViews.h>
#include <editor/CReCreateViewsDlg.h>
#include <editor/CResSettingsDoc.h>
#include <editor/CSegmentListView.h>
#include <editor/FrameTools.h>
#include <editor/GraphViews.h>
#include <editor/ObjectEditing.h>
#include <shell/CMainFrame.h>
#include <shell/COutputWnd.h>
#include <shell/CProjectNavigateWnd.h>
#include <shell/CRookDesignerApp.h>
#include <shell/ObjectLocator.h>
#include <shell/FrameExtensions.h>
#include <shell/RuntimeLink.h>
#include <shell/SegmentTables.h>

#include <quorcore/CAnimation.h>
#include <quorcore/CProcessManager.h>
#include <quordata/CDatabaseEx.h>
#include <quormover/CDlgImport.h>
#include <quillset/CFileDialogEx.h>
#include <quillset/CRookEditController.h>
#include <shelfwork/CListModules.h>
#include <shelfwork/ObjectSearchData.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/CObjectLinkList.h>

#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <typeinfo>

using namespace studiotest;

namespace {

// typeid on a reference to a polymorphic class gives the class of the actual object. The name's
// form depends on the compiler, so callers look for the class name inside it and do not compare
// for equality.
std::string TypeName(const QWidget& window)
{
    return typeid(window).name();
}

using FrameTools = editortest::FrameFixture;

// Follows one browser through both ways of getting its field names: first from the running
// program, then, once a directive has been built and stored, from the designer's connection. The
// steps build on each other, so their order matters.
TEST_F(FrameTools, TheLinkedRuntimeDescribesTheQueryAndBuildsTheDirective)
{
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = "Linked";
    // The columns are picked for the directive's cases: the second is empty and must get a name,
    // the third has a quote that must be doubled.
    browser.m_windowTexts[1] = "SELECT code, , it's, lim";
    // The literal is split because a hex escape takes in all hex digits that follow it: "\x071"
    // would be read as a single escape, while here the separator 0x07 is followed by the character
    // 1.
    browser.m_windowTexts[GetSegmentStorageKey(BRTypeBrowser, 30)] = "lim\x07" "1\x07";
    Save(browser);
    CResSettingsDoc* document = Open(BRTypeBrowser, "Linked");
    ASSERT_NE(document, nullptr);
    auto* editor = qobject_cast<CChildFrameResSettings*>(
        CMDIChildWnd::FrameOf(document->GetSegmentListView()));
    ASSERT_NE(editor, nullptr);
    // The frame's commands act on the editor in front, so the browser's window is made active
    // before the directive command is posted.
    frame->DocumentArea()->setActiveSubWindow(editor);
    EXPECT_FALSE(document->CanBuildQueryDirective()) << "no runtime linked";

    quorstudio::RuntimeStart start;
    start.module = "SALES";
    ASSERT_EQ(frame->Runtime()->StartRuntime(QUOR_STAND_IN_PROGRAM, start),
              CProcessManager::StartOk);
    ASSERT_TRUE(frame->Runtime()->IsRunning());

    // The runtime describes the query as stored, without the designer's substitutions.
    std::vector<std::string> names;
    EXPECT_EQ(document->QueryFieldNames(names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"code", "", "it's", "lim"}));
    // The linked program answers "last" with the text it was last given. Comparing that with the
    // stored query shows that nothing was replaced on the way, the name "lim" included, although a
    // value is stored for it.
    quorstudio::RuntimeCommandData last;
    last.text = "last";
    ASSERT_EQ(frame->Runtime()->SendRuntimeCommand(quorstudio::RuntimeEvaluate, last), 1);
    EXPECT_EQ(last.answer, browser.m_windowTexts[1]);

    // The directive: a column without a name gets its number, a quote is doubled; the
    // segment of the directive is shown.
    EXPECT_TRUE(Enabled(CResSettingsDoc::QueryDirectiveCommand));
    EXPECT_FALSE(document->IsModified());
    ASSERT_TRUE(frame->PostCommand(CResSettingsDoc::QueryDirectiveCommand));
    // Columns are numbered from 0 in the order of the query. The empty name at index 1 becomes
    // Field1, and it's at index 2 is written as 'it''s'. The lines are joined by a comma and CR
    // LF, with no comma after the last.
    const std::string directive =
        "SELECT\r\n0 as 'code',\r\n1 as 'Field1',\r\n2 as 'it''s',\r\n3 as 'lim'";
    EXPECT_EQ(*SegmentTextOf(*document->m_pForm, 13), directive);
    EXPECT_TRUE(document->IsModified());
    QApplication::processEvents();
    // The list reports segment code 29 for the directive, while its text is read above with 13.
    // These are two numberings, related as in GetSegmentStorageKey, and one cannot be used for the
    // other.
    EXPECT_EQ(editor->SegmentList()->GetSelectedSegmentCode(), 29);

    // The directive now wins over the runtime and is described on the designer's
    // connection, which reads the names back (the server folds the unquoted alias).
    names.clear();
    // The names were cleared first, so the comparison covers just what this second call delivers.
    EXPECT_EQ(document->QueryFieldNames(names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"code", "field1", "it's", "lim"}));
    document->OnSaveCommand();
    EXPECT_FALSE(document->IsModified());
    // The browser has now been saved twice, by the fixture and by the editor. A count of 1 shows
    // that the second save replaced the object and did not add another.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Linked'"), "1");

    // An empty query or a runtime gone: the command is off and changes nothing.
    frame->ProcessLink()->StopProcess();
    // The directive can be built only while the linked program runs. After the stop the command is
    // off, the direct call returns false, and the directive built earlier must still be there
    // unchanged.
    EXPECT_FALSE(frame->Runtime()->IsRunning());
    EXPECT_FALSE(Enabled(CResSettingsDoc::QueryDirectiveCommand));
    EXPECT_FALSE(document->BuildQueryDirective());
    EXPECT_EQ(*SegmentTextOf(*document->m_pForm, 13), directive);
}

TEST_F(FrameTools, FieldNamesAndScriptsForTheEditors)
{
    // The table is made directly on the server and dropped by the last statement of the test.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "CREATE TABLE dbo.tool_rows (id int, title text);"
                                 "INSERT INTO dbo.tool_rows VALUES (1, 'a'), (2, 'b')");
    std::vector<std::string> columns;
    // Given a statement and a list for columns, the call returns the names of the result, so the
    // alias "caption" appears and not the table's "title".
    EXPECT_EQ(frame->DescribeDatabaseObject("SELECT id, title AS caption FROM dbo.tool_rows",
                                            &columns, nullptr, false),
              1);
    EXPECT_EQ(columns, (std::vector<std::string>{"id", "caption"}));
    // A statement that changes rows is prepared and described, never run.
    columns = {"kept"};
    EXPECT_EQ(frame->DescribeDatabaseObject("DELETE FROM dbo.tool_rows RETURNING id", &columns,
                                            nullptr, false),
              1);
    // Names are appended to what the list holds: "kept" stays in front and "id" follows. A caller
    // that wants just the new names has to clear the list first.
    EXPECT_EQ(columns, (std::vector<std::string>{"kept", "id"}));
    // Both inserted rows are still there, which they would not be had the DELETE been executed.
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT count(*) FROM dbo.tool_rows"),
              "2");
    {
        testsupport::ModalDriver driver;
        // The answer is queued before the call, because the message box is modal and the call does
        // not return until it has been answered.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("no_such_table"), std::string::npos) << box.text;
            EXPECT_EQ(box.style & MB_ICONMASK, static_cast<std::uint32_t>(MB_ICONERROR));
        });
        // Emptied beforehand so that the check after the failure shows that nothing was added. A
        // failed description returns 0 and reports the server's error in a box.
        columns.clear();
        EXPECT_EQ(frame->DescribeDatabaseObject("SELECT * FROM dbo.no_such_table", &columns,
                                                nullptr, false),
                  0);
        EXPECT_TRUE(columns.empty());
    }
    std::string fields;
    // With a plain table name the result goes to the string. The last argument chooses between the
    // field list, with true, and a script, with false.
    EXPECT_NE(frame->DescribeDatabaseObject("tool_rows", nullptr, &fields, true), 0);
    EXPECT_NE(fields.find("id"), std::string::npos) << fields;
    EXPECT_NE(fields.find("title"), std::string::npos) << fields;
    std::string script;
    EXPECT_NE(frame->DescribeDatabaseObject("tool_rows", nullptr, &script, false), 0);
    EXPECT_NE(script.find("tool_rows"), std::string::npos) << script;
    // With neither a list nor a string to fill, the call has nothing to deliver and returns 0.
    EXPECT_EQ(frame->DescribeDatabaseObject("tool_rows", nullptr, nullptr, false), 0);
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), "DROP TABLE dbo.tool_rows");
}

TEST_F(FrameTools, TheHelpManagerOpensOnlyForModulesDialogsAndBrowsers)
{
    {
        // A procedure among the objects: nothing opens.
        testsupport::ModalDriver driver;
        // One object of a kind that is not accepted is enough to refuse the whole list: the dialog
        // "Orders" would be accepted, but the procedure beside it is not.
        frame->OpenHelpManager({TESObject(BRTypeDialog, -1, "Orders", 0),
                                TESObject(BRTypeProc, -1, "Ping", 0)});
        EXPECT_TRUE(driver.MessageBoxes().empty());
    }
    // The manager also has to open for an empty list, so the rows are no objects at all and two
    // accepted kinds. The trace shows the row by its size, 0 or 2.
    for (const std::vector<TESObject>& objects :
         {std::vector<TESObject>{}, std::vector<TESObject>{TESObject(BRTypeModule, -1, "DEMO", 0),
                                                           TESObject(BRTypeBrowser, -1, "Stock", 0)}}) {
        SCOPED_TRACE(objects.size());
        testsupport::ModalDriver driver;
        std::string shown;
        // The dialog is caught as a plain QDialog and recognised by its class name. Rejecting it
        // lets the modal call return. If no dialog appears, shown stays empty and the search after
        // the call fails.
        driver.HandleDialog<QDialog>([&](QDialog& dialog) {
            shown = TypeName(dialog);
            dialog.reject();
        });
        frame->OpenHelpManager(objects);
        EXPECT_NE(shown.find("CDlgManager"), std::string::npos) << shown;
    }
}

TEST_F(FrameTools, TheRightsManagerAndTheDevelopersPage)
{
    {
        testsupport::ModalDriver driver;
        std::string shown;
        driver.HandleDialog<QDialog>([&](QDialog& dialog) {
            shown = TypeName(dialog);
            dialog.reject();
        });
        // The command is checked as enabled first, so the dialog that follows comes from a command
        // the user could choose.
        EXPECT_TRUE(Enabled(41123));
        ASSERT_TRUE(frame->PostCommand(41123));
        EXPECT_NE(shown.find("CDlgMain"), std::string::npos) << shown;
    }

    // The developer's page: missing, handed to the desktop's browser, refused by it.
    std::error_code error;
    // The page is looked for beside the running program, whose path comes from the /proc/self/exe
    // link. Removing it with an error code makes a file that is not there no failure.
    const std::filesystem::path page =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "Address.html";
    std::filesystem::remove(page, error);
    // Recorded launches are dropped first, so that the empty list after the missing page belongs
    // to this command.
    testsupport::ClearLaunches();
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Файл : " + page.string() + " не существует.");
        });
        ASSERT_TRUE(frame->PostCommand(41227));
    }
    EXPECT_TRUE(testsupport::Launches().empty());
    // The stream is a temporary and is closed at the end of this statement, so the page is
    // completely written before the command looks for it.
    std::ofstream(page) << "<html><body>Quor</body></html>";
    ASSERT_TRUE(frame->PostCommand(41227));
    std::vector<launcher::Request> launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, launcher::Target::Address);
    EXPECT_EQ(launches[0].what, "file://" + page.string());
    // From here launches report failure. The setting lies outside the test's objects, so it is put
    // back to true below before anything else runs.
    testsupport::SetLaunchResult(false);
    {
        testsupport::ModalDriver driver;
        // The automation's own box, then the command's, at most 255 characters.
        driver.AnswerMessageBox(IDOK);
        // Answers are used in the order they were queued, so this check applies to the second box
        // and not to the first.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_FALSE(box.text.empty());
            EXPECT_LE(box.text.size(), 255u);
        });
        ASSERT_TRUE(frame->PostCommand(41227));
    }
    testsupport::SetLaunchResult(true);
    std::filesystem::remove(page, error);

    // Without the designer's connection the rights manager is not asked.
    app.GetDatabase()->Close();
    {
        testsupport::ModalDriver driver;
        // The connection has just been closed. The same command that opened the dialog at the
        // start of the test must now end at this message, and since nothing here needs the
        // connection again, this case comes last.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Не открыто соединение");
        });
        ASSERT_TRUE(frame->PostCommand(41123));
    }
}

// Covers a cancelled dialog first and then a table of runs that differ in the log's path and in
// the answer given to the closing message.
TEST_F(FrameTools, ReCreatedViewsSayTheirOutcome)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Cancelled: nothing said.
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CReCreateViewsDlg>([](CReCreateViewsDlg& dialog) { dialog.reject(); });
        ASSERT_TRUE(frame->PostCommand(41126));
        EXPECT_TRUE(driver.MessageBoxes().empty());
    }
    // Every browser of the repository: one without a view of its own.
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = "Plain";
    browser.m_windowTexts[1] = "SELECT 1 AS one";
    Save(browser);
    // A log that cannot be written fails the run: Yes to the question shows the log.
    const std::string good = ui::FromQString(folder.filePath(QStringLiteral("views.log")));
    // The folder "gone" is not created, so a file inside it cannot be opened for writing. That is
    // what makes the second and third runs fail.
    const std::string bad = ui::FromQString(folder.filePath(QStringLiteral("gone/views.log")));
    const char* question = "В процессе операции возникли ошибки.\nПоказать файл протокола?";
    struct Case
    {
        // A reference to one of the two paths above, which therefore have to outlive the table.
        const std::string& log;
        const char* box;
        int answer;
        bool shown;
    };
    const Case cases[] = {
        {good, "Операция успешно завершена", IDOK, false},
        {bad, question, IDNO, false},
        {bad, question, IDYES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log + " " + std::to_string(c.answer));
        testsupport::ClearLaunches();
        testsupport::ModalDriver driver;
        // The handler runs while the posted command waits in the modal dialog: it ticks both
        // boxes, enters the log's path and confirms. The answer queued next is for the message
        // that reports the outcome.
        driver.HandleDialog<CReCreateViewsDlg>([&](CReCreateViewsDlg& dialog) {
            for (const int box : {CReCreateViewsDlg::DeleteViewsBox, CReCreateViewsDlg::LogBox})
                dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(box))->setChecked(true);
            dynamic_cast<QLineEdit*>(dialog.GetDlgItem(CReCreateViewsDlg::LogEdit))
                ->setText(ui::ToQString(c.log));
            dialog.SendCommand(IDOK);
        });
        driver.AnswerMessageBox(c.answer, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.box);
        });
        ASSERT_TRUE(frame->PostCommand(41126));
        const std::vector<launcher::Request> launches = testsupport::Launches();
        // A launch is expected only for the failed run answered with Yes, where the log itself is
        // opened. The recorded launches are cleared in each pass, and the assertion on the size
        // guards the access to the first element.
        ASSERT_EQ(launches.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(launches[0].target, launcher::Target::File);
            EXPECT_EQ(launches[0].what, bad);
        }
    }
    // The log of the successful run really was written; the box alone would not show that.
    EXPECT_TRUE(std::filesystem::exists(good));
}

TEST_F(FrameTools, TheImportsProtocolGoesToTheOutputWindowUnlessCancelled)
{
    frame->Output()->ClearMessages();
    // A marker in the output window. It must survive a cancelled import and be gone after a real
    // one, which tells the two paths apart.
    frame->Output()->AddMessage("before");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<quormover::CDlgImport>([](quormover::CDlgImport& dialog) { dialog.SendCommand(IDCANCEL); });
        ASSERT_TRUE(frame->PostCommand(41247));
        EXPECT_TRUE(driver.MessageBoxes().empty());
    }
    EXPECT_EQ(frame->Output()->Messages(), "before");

    // A file that is no export file: the protocol in the output window, the error box.
    QTemporaryDir folder;
    const std::string damaged = ui::FromQString(folder.filePath(QStringLiteral("damaged.qxe")));
    std::ofstream(damaged, std::ios::binary) << "not an export file at all";
    // Hidden beforehand, so that finding it visible at the end shows that the import brought it
    // up.
    frame->Dock(CMainFrame::OutputDock)->setVisible(false);
    {
        testsupport::ModalDriver driver;
        // The handlers nest: OnBrowse opens the file dialog from inside this one, the next handler
        // chooses the damaged file there, and only then does IDOK start the import with that path.
        driver.HandleDialog<quormover::CDlgImport>([](quormover::CDlgImport& dialog) {
            dialog.OnBrowse();
            dialog.SendCommand(IDOK);
        });
        driver.HandleDialog<CFileDialogEx>(
            [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, damaged); });
        driver.AnswerMessageBox(IDOK);
        // Two answers are queued, and the check below looks at the last box, the one that sends
        // the user to the output window.
        driver.AnswerMessageBox(IDOK);
        ASSERT_TRUE(frame->PostCommand(41247));
        const std::vector<ui::MessageBoxRequest>& boxes = driver.MessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text,
                  "В ходе исполнения возникли ошибки!\r\nОперация не завершена.\r\n"
                  "Смотрите протокол в окне вывода Дизайнера!");
    }
    const std::string protocol = frame->Output()->Messages();
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // protocol starts with the heading.
    EXPECT_EQ(protocol.rfind("Импорт объектов:", 0), 0u) << protocol;
    EXPECT_EQ(protocol.find("before"), std::string::npos);
    EXPECT_TRUE(frame->Dock(CMainFrame::OutputDock)->isVisible());
}

TEST_F(FrameTools, AGraphWindowsModuleCommandRefreshesTheObjectManager)
{
    CListModules& modules = frame->Navigator()->Modules().List();
    const int before = modules.GetItemCount();
    BRModuleForm module;
    module.m_objectType = BRTypeModule;
    module.m_objectName = "TOOLS";
    module.m_moduleName = "Инструменты";
    Save(module);
    QApplication::processEvents();
    // Saving through the resource manager does not touch the list on its own. This fixes the
    // starting point, so that the later growth can be put down to the graph window's signal.
    EXPECT_EQ(modules.GetItemCount(), before) << "nothing asked for a refresh yet";

    CObjectLinkListGraph graph;
    TObjectGraph node;
    node.m_type = BRTypeDialog;
    node.m_name = "Orders";
    // The node is handed over as a unique_ptr, so the graph owns it from here.
    graph.AddObject(std::make_unique<TLinkObjectGraph>(node));
    testsupport::ModalDriver driver;
    std::vector<CGraphObjChildFrame*> windows;
    bool done = false;
    // The graph windows are opened from inside the animation's dialog, while the animation is
    // running. The handler has to end the animation itself and then sets the flag that the wait
    // below looks at.
    driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
        windows = quorstudio::OpenObjectGraphs(*frame->DocumentArea(),
                                               {TObject(BRTypeDialog, "Orders")}, 1, {}, graph);
        CAnimation::EndAnimation();
        done = true;
    });
    CAnimation::BeginAnimation("Формирование графов", "", "", false);
    // The handler runs from the event loop, so the test waits for the flag, at most ten seconds,
    // before it reads the windows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    ASSERT_EQ(windows.size(), 1u);
    std::vector<CGraphTreeBaseView*> views = windows.front()->Views();
    ASSERT_FALSE(views.empty());
    // The signal is emitted by hand in place of a module command chosen in the view; the refresh
    // depends on nothing but the signal.
    emit views.front()->ModulesChanged();
    EXPECT_EQ(modules.GetItemCount(), before) << "the refresh waits for the event loop";
    // The refresh is carried out by the event loop, so the count is polled for up to five seconds.
    // Exactly one more item is expected, the module TOOLS.
    EXPECT_TRUE(QTest::qWaitFor([&] { return modules.GetItemCount() == before + 1; }, 5000));
}

TEST_F(FrameTools, ASearchHitOpensItsObjectAtThePlaceFound)
{
    BRProcForm proc;
    proc.m_objectType = BRTypeProc;
    proc.m_objectName = "Hunt";
    proc.m_scriptText = "SELECT 1;\r\nSELECT 'needle' AS found;";
    proc.m_copyDirective = "";
    Save(proc);
    int section = 0;
    // Looks up the segment code whose text is stored under key 2, trying 1 to 63 and stopping at
    // the first match. A section left at 0 means there is none, since 0 is not tried.
    for (int code = 1; code < 64 && !section; ++code)
        if (GetSegmentStorageKey(BRTypeProc, code) == 2)
            section = code;
    ASSERT_NE(section, 0);
    // The hit is filled in by hand as a search would report it: the object, the segment, the text
    // looked for and the line it was found in. That line is the second of the script, so opening
    // at the start of the text would not do.
    OS_RETURN_DATA hit;
    hit.m_nObjectType = BRTypeProc;
    hit.m_strObjectName = "Hunt";
    hit.m_strModuleCode = "@FREE";
    hit.m_strSearchText = "needle";
    hit.m_nSection = section;
    hit.m_strFoundText = "SELECT 'needle' AS found;";
    CObjectSearchWnd* page = frame->Output()->ActivateSearchPage();
    ASSERT_NE(page, nullptr);
    page->ClearSearchHits();
    page->AddSearchHit(hit);
    frame->show();
    // The key press is sent to a widget, so the window has to be on screen and the page focused,
    // with its first row current, before Enter is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    page->setFocus();
    page->setCurrentItem(page->topLevelItem(0));
    // Enter on the row opens it, as a double click does.
    QTest::keyClick(page, Qt::Key_Return);
    QApplication::processEvents();

    quorstudio::ObjectOpenRequest request;
    request.mode = quorstudio::OpenObjectMode;
    request.kind = BRTypeProc;
    request.name = "Hunt";
    // This looks for an editor that is already open, so a null result means that Enter did not
    // open the hit.
    CResSettingsDoc* document = quorstudio::FindObjectEditor(request);
    ASSERT_NE(document, nullptr) << "the hit's object opened";
    auto* editor = qobject_cast<CChildFrameResSettings*>(
        CMDIChildWnd::FrameOf(document->GetSegmentListView()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SegmentList()->GetSelectedSegmentCode(), section);
    auto* view = dynamic_cast<CSimpleCodeEditorForm*>(editor->ActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Controller(), nullptr);
    EXPECT_EQ(view->Controller()->GetSelectedText(), "needle");
    SavePicture(*frame, "designer-search-hit.png");

    // The editor goes to the place again without opening a second window.
    view->Controller()->SetSel(0, 0, 0, 0);
    // The selection has just been emptied, so finding "needle" selected afterwards must be the
    // work of this call.
    EXPECT_EQ(frame->Locator()->OpenHit(0x2, hit), 1);
    EXPECT_EQ(frame->DocumentArea()->subWindowList().size(), 1);
    // The active view is fetched again, since going to the hit may select the segment anew and the
    // earlier pointer need not be the view now shown.
    view = dynamic_cast<CSimpleCodeEditorForm*>(editor->ActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Controller()->GetSelectedText(), "needle");
    EXPECT_FALSE(document->IsModified());
}

// The administration's commands run only while the user may use function 15: a login
// that is no superuser, granted the designer (11) and, in the second run, function 15.
TEST(AdministrationRight, DeniedCommandsAreOffAndDoNotRun)
{
    PrepareRepository();
    const std::string login = "rights_" + testsupport::TestDatabaseName();
    const std::vector<std::string> arguments = CreateDesignerLogin(login);
    // The refused run comes first: the function is granted between the two passes and not taken
    // back, so the order cannot be turned round.
    for (const bool denied : {true, false}) {
        SCOPED_TRACE(denied);
        if (!denied)
            testdata::GrantSystemFunction(login, quorstudio::AdministrationFunction);
        // A new designer for each pass, started after the grant, so that the second one logs in
        // with the right already given.
        CRookDesignerApp app;
        const Start start = StartDesigner(app, arguments);
        ASSERT_TRUE(start.started) << start.errors;
        constexpr std::uint32_t command = 49001;
        int runs = 0;
        bool updated = false;
        quorstudio::OnPermittedCommand(app.MainFrame()->Router(), command,
                                       quorstudio::AdministrationFunction, [&] { ++runs; },
                                       [&](CCmdUI& state) {
                                           updated = true;
                                           state.SetCheck(1);
                                       });
        EXPECT_EQ(quorstudio::MayUseFunctionQuietly(quorstudio::AdministrationFunction), !denied);
        app.MainFrame()->Router().Action(command);
        app.MainFrame()->Router().UpdateCommands();
        EXPECT_EQ(app.MainFrame()->Router().Action(command).isEnabled(), !denied);
        // For a refused command the update handler is not called at all, so its check mark is not
        // set either; the command is just switched off.
        EXPECT_EQ(updated, !denied);
        // Routed anyway, a refused command does not run; nothing is said.
        testsupport::ModalDriver driver;
        // The post reports true in both passes: a refused command still counts as handled. Only
        // the number of runs, 0 or 1, tells them apart.
        EXPECT_TRUE(app.MainFrame()->PostCommand(command));
        EXPECT_EQ(runs, denied ? 0 : 1);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        app.ExitInstance();
    }
    // Dropped after the loop, when both designers that used the login have ended.
    DropDesignerLogin(login);
}

}
