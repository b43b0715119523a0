// The menus of the object editors over the frame's menu, with the designer started
// in-process and its windows offscreen: every command of the frame's menu in each editor's
// menu beside the editor's own, reaching the editor that is shown; the form editors' bars
// while a dialog's form is shown; the tabs named by their objects.
#include "StudioTesting.h"

#include <editor/CChildFrameResSettings.h>
#include <editor/CResSettingsDoc.h>
#include <editor/CSegmentListView.h>
#include <editor/CodeEditorViews.h>
#include <editor/ObjectEditing.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/ObjectLocator.h>

#include <dropline/CMenuFormDesignerView.h>
#include <dropline/CMenuFormLevel.h>
#include <dropline/MenuCanvas.h>
#include <quillset/CRookEditController.h>
#include <quillset/SECEditEx.h>
#include <quordata/ProgramEnd.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace studiotest;

namespace {

using Commands = std::set<std::uint32_t>;

// Walks the loaded menu template depth first. Only items of kind Command give an id; the recursion
// runs on the children of each item whatever its kind and ends at an empty list. The set folds
// duplicates, so a command found in two popups counts once.
void CollectCommands(const std::vector<ui::MenuItem>& items, Commands& commands)
{
    for (const ui::MenuItem& item : items) {
        if (item.kind == ui::MenuItem::Kind::Command)
            commands.insert(item.id);
        CollectCommands(item.items, commands);
    }
}

// The same walk over the live menu bar. An action with a popup is descended into and its own data
// is not read. For the rest the command id is the action's data; an action without data converts
// to 0 and is skipped, which keeps separators out of the set.
void CollectCommands(const QList<QAction*>& actions, Commands& commands)
{
    for (QAction* action : actions) {
        if (action->menu())
            CollectCommands(action->menu()->actions(), commands);
        else if (const std::uint32_t id = action->data().toUInt(); id)
            commands.insert(id);
    }
}

// Gives the tests a running designer whose repository holds a procedure "Ping", a dialog "Card"
// and a menu "Main". The tests open these by name, so a renamed object here must be renamed in
// them too.
class EditorMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        // An empty function takes the place of the end-program function for the length of a test;
        // TearDown puts the unset one back.
        quordata::SetEndProgramFunction([] {});
        const Start start = StartDesigner(app, LoginArguments());
        // A failure here leaves SetUp at once and gtest skips the test's body, but TearDown still
        // runs.
        ASSERT_TRUE(start.started) << start.errors;
        Main().resize(1100, 760);
        // The list is still empty at this point. It is filled just before windows are closed, by
        // TearDown or by the test that closes one itself.
        AnswerBoxesInOrder(answers);
        BRProcForm proc;
        proc.m_objectType = BRTypeProc;
        proc.m_objectName = "Ping";
        proc.m_scriptText = "SELECT 1;\nSELECT 2;\nSELECT 3;";
        Save(proc);
        BRDialogForm card;
        card.m_objectType = BRTypeDialog;
        card.m_objectName = "Card";
        card.m_windowRect = archive::Rect{0, 0, 420, 260};
        Save(card);
        BRMenuForm menu;
        menu.m_objectType = BRTypeMenu;
        menu.m_objectName = "Main";
        RIMenuItemForm item;
        item.m_caption = "Открыть";
        item.m_identifier = "OPEN";
        // One entry is the least the canvas test can do with: it takes the front child of the
        // canvas's root, which needs a list that is not empty.
        menu.m_items = {item};
        Save(menu);
    }
    void TearDown() override
    {
        // Set before any window is closed, so that questions raised by the closing are answered No
        // and nothing waits for a user.
        answers.assign(20, IDNO);
        // subWindowList returns its list by value, so closing windows inside the loop does not
        // disturb the iteration.
        for (QMdiSubWindow* window : Area().subWindowList())
            window->close();
        // Deletions that the closing has put off are carried out here, while the designer still
        // exists; ExitInstance comes last for the same reason.
        Settle();
        ui::SetMessageBoxHook({});
        quordata::SetEndProgramFunction({});
        app.ExitInstance();
    }
    // The assertion leaves only this helper. A save that fails marks the test as failed, but the
    // caller goes on with its next statement.
    void Save(const BRItemForm& form)
    {
        ASSERT_EQ(app.GetResourceManager()->SaveResource(form), RM_OK) << form.m_objectName;
    }
    CMainFrame& Main() { return *app.MainFrame(); }
    QMdiArea& Area() { return *Main().DocumentArea(); }
    // processEvents alone does not deliver deferred deletions when no event loop is running, so
    // they are sent explicitly. The second pass handles whatever the deletions have posted in
    // turn.
    static void Settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The object's editor on the segment.
    CChildFrameResSettings* Open(std::int32_t kind, const std::string& name, int segment)
    {
        quorstudio::ObjectOpenRequest request;
        request.mode = quorstudio::OpenObjectMode;
        request.kind = kind;
        request.name = name;
        CResSettingsDoc* document = quorstudio::OpenObjectEditor(request);
        Settle();
        if (!document)
            return nullptr;
        // The frame is reached through the document's segment list view. The cast gives null for a
        // frame of another class, so a caller gets null both for that and for a document that did
        // not open, and has to check before use.
        auto* frame = qobject_cast<CChildFrameResSettings*>(
            CMDIChildWnd::FrameOf(document->GetSegmentListView()));
        if (frame) {
            // Callers read ActiveView straight after this, so the events of the segment change are
            // processed before the frame is returned.
            frame->SelectSegment(segment);
            Settle();
        }
        return frame;
    }
    // The menu bar's action of the command, as the user finds it in a popup.
    QAction* MenuAction(std::uint32_t command)
    {
        // A std::function, since the lambda has to call itself by name. The search is depth first
        // and returns the first match; an action that carries a popup is searched through but is
        // not itself a candidate.
        std::function<QAction*(const QList<QAction*>&)> find =
            [&](const QList<QAction*>& actions) -> QAction* {
            for (QAction* action : actions) {
                if (action->menu()) {
                    if (QAction* found = find(action->menu()->actions()))
                        return found;
                } else if (action->data().toUInt() == command) {
                    return action;
                }
            }
            return nullptr;
        };
        return find(Main().menuBar()->actions());
    }
    // Titles are compared without the ampersands that mark mnemonics, so "&Файл" matches "Файл".
    // The result is null when no title matches.
    QMenu* Popup(const QString& title)
    {
        for (QAction* action : Main().menuBar()->actions())
            if (QString(action->text()).remove(QLatin1Char('&')) == title)
                return action->menu();
        return nullptr;
    }
    // The titles keep the order of the menu bar, so comparing the whole list checks the places of
    // the popups as well as their presence.
    QStringList Titles()
    {
        QStringList titles;
        for (QAction* action : Main().menuBar()->actions())
            titles << QString(action->text()).remove(QLatin1Char('&'));
        return titles;
    }

    // Members are destroyed in reverse order, so this one outlives the answers. By then TearDown
    // has removed the message box hook and called ExitInstance.
    CRookDesignerApp app;
    std::vector<int> answers;
};

// Each editor's menu holds every command of the frame's menu and its own, its own popups
// among the frame's; Ctrl+S saves in each (a plain file's own save in its menu).
TEST_F(EditorMenus, EveryEditorMenuHoldsTheFrameMenusCommandsAndItsOwn)
{
    std::vector<ui::MenuItem> frameMenu;
    ASSERT_TRUE(ui::LoadMenuTemplate(CMainFrame::FrameMenu, frameMenu));
    Commands frameCommands;
    CollectCommands(frameMenu, frameCommands);
    // These commands are checked by number first, because the loop over frameCommands further down
    // would pass without testing anything if the template had loaded empty.
    for (const std::uint32_t command : {41183u, 41113u, 41067u, 41109u, 41002u, 41123u, 41018u})
        EXPECT_EQ(frameCommands.count(command), 1u) << command;
    const QStringList common = {QStringLiteral("Файл"), QStringLiteral("Правка"),
                                QStringLiteral("Вид"), QStringLiteral("Разработка"),
                                QStringLiteral("Справочники")};
    const QStringList last = {QStringLiteral("Окно"), QStringLiteral("Помощь")};
    // One row per editor menu: the menu's number, the commands it must have beside the frame's,
    // the popups it adds between the common ones and the last two, and the command that must hold
    // Ctrl+S.
    struct Case
    {
        std::uint32_t menu;
        Commands own;
        QStringList ownPopups;
        std::uint32_t save;
    };
    const Commands edits = {57643, 57644, 57635, 57634, 57637, 57636, 57641};
    // The first set is taken by value, so a row can extend the shared edits without changing them
    // for the rows that follow.
    const auto with = [](Commands set, const Commands& more) {
        set.insert(more.begin(), more.end());
        return set;
    };
    const Commands bookmarks = {45267, 45300, 45333, 45366};
    const Case cases[] = {
        {1008, with(edits, {41105}), {}, 41105},
        {1107,
         with(edits, {41105, 45700, 45701, 45702, 45703, 45704, 45705, 45706, 45708, 45709, 45710}),
         {QStringLiteral("Меню")}, 41105},
        {1108, with(edits, {41105, 41140, 41141, 41160, 41161, 41162, 41050}),
         {QStringLiteral("Список")}, 41105},
        {1110, with(with(edits, {41105}), bookmarks), {}, 41105},
        {7017, with(with(edits, {41105, 1127, 1129}), bookmarks), {}, 41105},
        {1111, with(edits, {41105, 35771, 35773, 32002, 32025, 45026}), {QStringLiteral("Форма")},
         41105},
        {1116, with(edits, {41105, 41088, 41089}), {QStringLiteral("Директива")}, 41105},
        {1118, with(edits, {57603, 57604, 41091}), {}, 57603},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        // A bare widget is enough, since the frame picks the menu by the property on the widget
        // inside the active window. No document has to be opened to test a menu.
        auto* inner = new QWidget;
        inner->setProperty(CMainFrame::MenuProperty, c.menu);
        QMdiSubWindow* child = Area().addSubWindow(inner);
        child->show();
        // The menu follows the active window, so the window is activated and the events processed
        // before the menu is read.
        Area().setActiveSubWindow(child);
        Settle();
        ASSERT_EQ(Main().CurrentMenu(), c.menu);
        Commands shown;
        CollectCommands(Main().menuBar()->actions(), shown);
        // A set's count is 0 or 1, so this shows that the command is present, not that it is
        // listed a single time.
        for (const std::uint32_t command : frameCommands)
            EXPECT_EQ(shown.count(command), 1u) << "the frame's " << command;
        for (const std::uint32_t command : c.own)
            EXPECT_EQ(shown.count(command), 1u) << "its own " << command;
        // For menu 1107 this expects eight titles: the five common ones, "Меню", then "Окно" and
        // "Помощь". A row without popups of its own expects seven.
        EXPECT_EQ(Titles(), common + c.ownPopups + last);
        EXPECT_TRUE(Main().Router().Action(c.save).shortcuts().contains(
            QKeySequence(Qt::CTRL | Qt::Key_S)));
        // The area made this window itself, so closing it also deletes it together with the inner
        // widget. Settle completes that before the next row adds its window.
        child->close();
        Settle();
    }
}

// With a procedure's text open the administration's and the reference commands are in
// its menu, where the frame's menu has them, and the bookmark commands reach its editor.
TEST_F(EditorMenus, TheCodeEditorsMenuReachesTheFrameAndTheEditor)
{
    CChildFrameResSettings* frame = Open(BRTypeProc, "Ping", 2);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Main().CurrentMenu(), 1110u);
    auto* view = dynamic_cast<CSimpleCodeEditorForm*>(frame->ActiveView());
    ASSERT_NE(view, nullptr);
    QMenu* references = Popup(QStringLiteral("Справочники"));
    ASSERT_NE(references, nullptr);
    Commands listed;
    CollectCommands(references->actions(), listed);
    for (const std::uint32_t command :
         {41123u, 41067u, 41109u, 41226u, 41098u, 41099u, 41129u, 41224u, 41182u, 41096u, 41097u,
          41252u, 41245u, 41247u, 41094u, 41095u})
        EXPECT_EQ(listed.count(command), 1u) << command;
    SaveMenuPicture(Main(), QStringLiteral("Разработка"), "designer-editor-menu-development.png");

    // The bookmark commands of "Правка" on the editor's line.
    view->Surface()->setFocus();
    Settle();
    QAction* toggle = MenuAction(45267);
    ASSERT_NE(toggle, nullptr);
    // Enabled states are brought up to date by this call, so it has to come between giving the
    // editor the focus and reading the state.
    Main().Router().UpdateCommands();
    ASSERT_TRUE(toggle->isEnabled());
    const int line = 0;
    // The flag is checked as off before the toggle. Without that, a line already marked would make
    // the later checks say nothing about the commands.
    EXPECT_FALSE(view->Text().GetItemDataFlag(line, SECEditController::BookmarkFlag));
    toggle->trigger();
    EXPECT_TRUE(view->Text().GetItemDataFlag(line, SECEditController::BookmarkFlag));
    QAction* clear = MenuAction(45366);
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    EXPECT_FALSE(view->Text().GetItemDataFlag(line, SECEditController::BookmarkFlag));
}

// The menu canvas's commands in its menu act on the canvas shown.
TEST_F(EditorMenus, TheMenuCanvasCommandsAreInItsMenu)
{
    CChildFrameResSettings* frame = Open(BRTypeMenu, "Main", 32);
    ASSERT_NE(frame, nullptr);
    auto* canvas = dynamic_cast<CMenuFormDesignerView*>(frame->ActiveView());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Main().CurrentMenu(), 1107u);
    QAction* popupView = MenuAction(CMenuFormDesignerView::ViewAsPopupCommand);
    ASSERT_NE(popupView, nullptr);
    Main().Router().UpdateCommands();
    // The starting state is checked so that the three readings of the popup view, off, on and off
    // again, show one command switching both ways.
    EXPECT_FALSE(popupView->isChecked());
    EXPECT_FALSE(MenuAction(CMenuFormDesignerView::DeleteCommand)->isEnabled()) << "no entry";
    popupView->trigger();
    EXPECT_TRUE(canvas->Canvas().IsViewAsPopup());
    // The check mark is refreshed by the router, so the states are updated again after the trigger
    // before the mark is read.
    Main().Router().UpdateCommands();
    EXPECT_TRUE(popupView->isChecked());
    // The entry saved in SetUp gets the focus, so the picture of the menu is taken with an entry
    // selected on the canvas.
    canvas->Canvas().ChangeFocus(canvas->Canvas().Root().m_children.front().get());
    Settle();
    SaveMenuPicture(Main(), QStringLiteral("Меню"), "designer-editor-menu-canvas.png");
    popupView->trigger();
    EXPECT_FALSE(canvas->Canvas().IsViewAsPopup());
}

// A dialog's form brings the form editors' bars; another segment, another window or none
// takes them away, and they come back with the form.
TEST_F(EditorMenus, TheDialogsFormShowsTheFormEditorsBars)
{
    QToolBar* layout = Main().ToolBar(CMainFrame::LayoutBar);
    QToolBar* controls = Main().ToolBar(CMainFrame::ControlsBar);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(controls, nullptr);
    // No editor is open yet, so the bars have to be hidden before the first dialog is shown.
    EXPECT_FALSE(layout->isVisible());
    CChildFrameResSettings* card = Open(BRTypeDialog, "Card", 32);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Main().CurrentMenu(), CMainFrame::DialogCanvasMenu);
    EXPECT_TRUE(layout->isVisible());
    EXPECT_TRUE(controls->isVisible());
    EXPECT_TRUE(Titles().contains(QStringLiteral("Форма")));
    SavePicture(Main(), "designer-dialog-canvas-bars.png");
    card->SelectSegment(33);
    Settle();
    EXPECT_FALSE(layout->isVisible());
    EXPECT_FALSE(controls->isVisible());
    card->SelectSegment(32);
    Settle();
    EXPECT_TRUE(layout->isVisible());
    // Another editor in front, then the dialog's again.
    ASSERT_NE(Open(BRTypeProc, "Ping", 2), nullptr);
    EXPECT_FALSE(layout->isVisible());
    // The dialog's window was left on segment 32, so activating it is enough to bring the bars
    // back; no segment is selected again.
    Area().setActiveSubWindow(card);
    Settle();
    EXPECT_TRUE(layout->isVisible());
    EXPECT_TRUE(controls->isVisible());
    answers.assign(5, IDNO);
    // The procedure's window is still open, so this covers closing the form while another editor
    // remains. The pointer to the dialog's window is not used after this.
    card->close();
    Settle();
    EXPECT_FALSE(layout->isVisible());
}

// A tab is named by its object, the window keeps its whole title.
TEST_F(EditorMenus, TabsAreNamedByTheirObjects)
{
    CChildFrameResSettings* ping = Open(BRTypeProc, "Ping", 2);
    ASSERT_NE(ping, nullptr);
    CChildFrameResSettings* card = Open(BRTypeDialog, "Card", 33);
    ASSERT_NE(card, nullptr);
    Settle();
    // The area's own tab bar is its direct child. Looking no deeper keeps a tab bar inside an
    // editor from being picked instead.
    auto* tabs = Area().findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Ping"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Card"));
    EXPECT_EQ(ping->windowTitle(), QStringLiteral("Процедуры  Ping - базовый объект"));
    // A title that changes (as a save under another name changes it) names the tab again.
    ping->setWindowTitle(QStringLiteral("Процедуры  Ping - другой"));
    Settle();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Ping"));
    // Moved tabs keep their names.
    tabs->moveTab(0, 1);
    // The title is set after the move, with Ping now at index 1 and Card at 0. Naming a tab by the
    // index it had when opened would write "Ping" over "Card" here.
    ping->setWindowTitle(QStringLiteral("Процедуры  Ping - базовый объект"));
    Settle();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Card"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Ping"));
    SavePicture(Main(), "designer-tabs-by-object.png");
}

}
