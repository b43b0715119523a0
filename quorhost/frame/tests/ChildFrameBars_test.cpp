// The child frame's bars, keys and modal run on a repository clone: the status line rebuilt
// only when its description changes, the window-list tabs following activation and closing
// (recording controls stand in for the controls library), the own toolbar's designer
// drop-down and terminal buttons, the window menu that the main frame's menu bar shows, the
// frame's keys and the on-screen keyboard, the modal run with what it disables, the window
// list with the rule that enables the window commands, and the frame's client placed
// without an animation as it first shows.
#include "FrameApp.h"

#include "../FrameResources_p.h"

#include <frame/CChildFrame.h>
#include <frame/CFlatToolBar.h>
#include <frame/ChildFrameControls.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <stockroom/BRBrowserForm.h>
#include <ui/QtText.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStatusBar>

#include <QTest>
#include <QTimer>
#include <interpreter/sUtil.h>
#include <quorkit/CHotKeyArray.h>
#include <quorkit/CListOfWindowDlg.h>
#include <ui/DialogTemplate.h>

#include <QListWidget>
#include <QPushButton>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <stdexcept>
#include <launcher/Launcher.h>
#include <testing/Launches.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One object is both the widget placed in the frame and the port the frame calls, so a test can
// compare what the frame returns with the bar it recorded.
class RecordingStatusBar : public QLabel, public CChildStatusBarPort
{
public:
    using QLabel::QLabel;
    QWidget* Window() override { return this; }
    void RebuildStatusLine(const std::string& description, std::uint32_t mask, QWidget*,
                           QWidget*) override
    {
        // An entry joins both compared values, for example "Кнопки/3" for mask 3. The two widgets
        // are not recorded.
        rebuilt.push_back(description + "/" + std::to_string(mask));
    }
    // Counts calls that show the button; a call that hides it leaves the count as it is.
    void ShowButton(bool show) override { shown += show ? 1 : 0; }
    // The line's one hot button answers to K.
    bool PressHotButton(const QKeyEvent& event) override
    {
        if (event.key() != Qt::Key_K)
            return false;
        ++pressed;
        return true;
    }
    void SetText(const std::string& text) override { setText(ui::ToQString(text)); }
    void ShowSourceText(const std::string& source, std::uint32_t type) override
    {
        setText(ui::ToQString(source));
        sources.push_back(source + "/" + std::to_string(type));
    }
    std::vector<std::string> rebuilt;
    std::vector<std::string> sources;
    int shown = 0;
    int pressed = 0;
};

class RecordingControls : public CChildFrameControls
{
public:
    // The bar belongs to its parent widget. The list keeps guarded pointers, which turn null when
    // a frame takes its bar along, and it grows in the order the frames ask, so front() is the
    // first frame's bar.
    CChildStatusBarPort* MakeStatusBar(QWidget* parent) override
    {
        auto* bar = new RecordingStatusBar(QStringLiteral("status"), parent);
        bars.push_back(bar);
        return bar;
    }
    std::vector<QPointer<RecordingStatusBar>> bars;
};

// Additions and removals share one list, marked "+" and "-", so a test can check their order
// relative to each other.
class RecordingTabs : public CLaunchpadApp::DocumentTabs
{
public:
    void AddDocument(CLaunchpadDoc* document) override { events.push_back("+" + document->GetTitle()); }
    void RemoveDocument(CLaunchpadDoc* document) override { events.push_back("-" + document->GetTitle()); }
    std::vector<std::string> events;
};

class PlainView : public sFormView
{
public:
    PlainView() { setWidget(new QLabel(QStringLiteral("view"))); }
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
};

class ChildFrameBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recording controls and tabs are put in place before any frame is made, since a frame
        // asks for its status bar while it is being built.
        CChildFrameControls::Set(&controls);
        app.SetDocumentTabs(&tabs);
        // The repository clone may already hold objects. Starting from an empty table leaves just
        // those that the test saves itself.
        FrameApp::Outside("DELETE FROM dbo.xobjects");
        app.MakeFrame();
        app.GetMainFrame()->resize(900, 560);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
    }
    void TearDown() override
    {
        // Documents close first, while the template, the controls and the tabs are still
        // registered, because closing a document reports to the tabs. The pointers to fixture
        // members are withdrawn only after the deferred deletions have run.
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        CChildFrameControls::Set(nullptr);
        app.SetDocumentTabs(nullptr);
        // m_flags is static and outlives the fixture, so the bit that the designer test sets would
        // otherwise carry over into the next test.
        CLaunchpadApp::m_flags &= ~0x1u;
        FrameApp::Outside("DELETE FROM dbo.xobjects");
    }
    // Returns null when the browser did not open, and callers assert on it. The fixed size comes
    // after the opening, so the frame returned here has already been resized once.
    CChildFrame* Open(const char* name)
    {
        CChildFrame* frame = app.OpenBrowserFrame(name);
        if (frame)
            frame->resize(520, 300);
        return frame;
    }
    void Activate(CChildFrame* frame)
    {
        // Activation can leave further work in the event queue, so the queue is emptied before a
        // test looks at menus or tabs.
        app.GetMainFrame()->GetDesktopWnd()->setActiveSubWindow(frame);
        QCoreApplication::processEvents();
    }
    static std::vector<std::uint32_t> Commands(const CToolBarTrueColor& bar)
    {
        std::vector<std::uint32_t> commands;
        for (int index = 0; index < bar.GetButtonCount(); ++index)
            commands.push_back(bar.GetButtonCommand(index));
        return commands;
    }

    // Destruction runs in reverse order: browsers, app, tabs, controls. The application therefore
    // goes while the recorders it was given still exist.
    RecordingControls controls;
    RecordingTabs tabs;
    FrameApp app;
    // The frames are plain CChildFrame objects without a splitter, and MakeView puts a PlainView
    // in each.
    sDocTemplate browsers{129, [] { return new CLaunchpadDoc; }, [] { return new CChildFrame; },
                          MakeView<PlainView>, CLaunchpadDoc::CmdBrowser};
};

}

TEST_F(ChildFrameBars, TheStatusLineIsRebuiltOnlyWhenItsDescriptionOrLengthChanges)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(controls.bars.size(), 1u);
    RecordingStatusBar* bar = controls.bars.front();
    ASSERT_TRUE(bar);
    EXPECT_EQ(frame->StatusBar(), bar);

    EXPECT_EQ(frame->ChangeStatusLine("Кнопки", 3, frame, frame), bar);
    // The second call is equal to the first: it still returns the bar, but adds no rebuild and no
    // further ShowButton(true).
    EXPECT_EQ(frame->ChangeStatusLine("Кнопки", 3, frame, frame), bar);
    EXPECT_EQ(bar->shown, 1);
    // First the number alone differs, then the description alone, and each difference causes one
    // rebuild.
    frame->ChangeStatusLine("Кнопки", 4, frame, frame);
    frame->ChangeStatusLine("Другие", 4, frame, frame);
    EXPECT_EQ(bar->rebuilt, (std::vector<std::string>{"Кнопки/3", "Кнопки/4", "Другие/4"}));

    // A frame without a status bar returns none and rebuilds nothing.
    frame->SetFrameState(CRuntimeFrame::NoStatusBar);
    frame->ChangeStatusLine("Третьи", 1, frame, frame);
    EXPECT_EQ(bar->rebuilt.size(), 3u);
}

TEST_F(ChildFrameBars, TabsFollowActivationAndClosing)
{
    CChildFrame* first = Open("Первое");
    CChildFrame* second = Open("Второе");
    ASSERT_TRUE(first && second);
    // Opening the two windows has already recorded events. They are dropped, so the list starts
    // with the first explicit activation.
    tabs.events.clear();
    Activate(first);
    Activate(second);
    Activate(first);
    QPointer<CChildFrame> closing(second);
    // The second window closes while the first is active, so the closing needs no change of the
    // active window and the removal is the last change expected.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing);
    // Each activation selects its document's tab (an activation may select it more than
    // once); the closed document's tab goes.
    std::vector<std::string> changes;
    // Drops neighbouring repeats only: "+A", "+A", "+B", "+A" becomes "+A", "+B", "+A". The later
    // return to a window therefore stays visible.
    for (const std::string& event : tabs.events)
        if (changes.empty() || changes.back() != event)
            changes.push_back(event);
    EXPECT_EQ(changes, (std::vector<std::string>{"+Первое", "+Второе", "+Первое", "-Второе"}));
}

TEST_F(ChildFrameBars, TheTerminalToolBarStartsWithTheKeyboardAndMenuAndEndsWithHelp)
{
    struct Case
    {
        const char* keyboard;
        bool help;
        std::vector<std::uint32_t> commands;
    };
    // Toolbar 18267: two buttons, 3944 and 4021.
    const Case cases[] = {
        {"/usr/bin/keyboard", true, {104, 101, 3944, 4021, 123}},
        {"", true, {101, 3944, 4021, 123}},
        {"/usr/bin/keyboard", false, {104, 101, 3944, 4021}},
        {"", false, {101, 3944, 4021}},
    };
    app.m_bTerminalMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyboard) + (c.help ? " help" : ""));
        // Both settings are in place before this case's frame and toolbar are made, since the
        // buttons are chosen when the toolbar is created.
        app.m_strScreenKeyboard = c.keyboard;
        app.m_bHelpButton = c.help;
        // This frame does not come from the document template, so the test adds it to the area,
        // calls OnCreate itself and deletes it at the end of the case.
        auto* frame = new CChildFrame;
        app.GetMainFrame()->GetDesktopWnd()->addSubWindow(frame);
        ASSERT_TRUE(frame->OnCreate());
        // No caption and no rebar in terminal mode.
        EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(frame->GetFrameState() & CRuntimeFrame::NoReBarBands);
        ASSERT_TRUE(frame->CreateToolBar(18267, 18269, 18271, 0, 0));
        ASSERT_NE(frame->OwnToolBar(), nullptr);
        EXPECT_EQ(Commands(*frame->OwnToolBar()), c.commands);
        EXPECT_FALSE(frame->OwnToolBar()->isMovable());
        if (c.help && *c.keyboard) {
            frame->resize(620, 200);
            frame->show();
            QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
            EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/child-frame-terminal.png")));
        }
        delete frame;
    }
}

TEST_F(ChildFrameBars, TheDesignerDropDownComesOnlyInADebugRunAndSetsTheChoice)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->CreateToolBar(141, 363, 372, 0, 0));
    // Without the debug bit the bar ends with its own last button. This is the state that the
    // second half of the test is compared with.
    EXPECT_EQ(Commands(*frame->OwnToolBar()).back(), 57670u);

    CLaunchpadApp::m_flags |= 0x1;
    app.m_bStartUpComplete = true;
    // Buttons are chosen when a bar is made, so the flag and the completed start-up take effect
    // only through a new CreateToolBar. The pointer to the bar is fetched again afterwards.
    ASSERT_TRUE(frame->CreateToolBar(141, 363, 372, 0, 0));
    CFlatToolBar* bar = frame->OwnToolBar();
    const std::vector<std::uint32_t> commands = Commands(*bar);
    EXPECT_EQ(commands.back(), 9663u);
    // The drop-down's button must appear exactly once, besides being the last one.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 9663u), 1);
    // Starts from 0, so the 2 after command 3995 is a real change; command 3999 then brings 0
    // back.
    CLaunchpadApp::m_eCallDesignerChildFrame = 0;
    frame->Router().Route(3995);
    EXPECT_EQ(CLaunchpadApp::m_eCallDesignerChildFrame, 2);
    frame->Router().Route(3999);
    EXPECT_EQ(CLaunchpadApp::m_eCallDesignerChildFrame, 0);

    // The drop-down's items with their pictures.
    QMenu dropDown;
    {
        // The menu template is looked up in the current resources. The frame's own are made
        // current for this block, so that template 345 is found there.
        CSetResourceHandle resources(&frame::Resources());
        std::vector<ui::MenuItem> items;
        ASSERT_TRUE(ui::LoadMenuTemplate(345, items));
        ASSERT_FALSE(items.empty());
        ui::BuildMenu(dropDown, items.front().items, frame->Router());
    }
    // The function returns how many items were given a picture.
    EXPECT_EQ(CChildFrame::AddBitmapsInDropline(&dropDown), 4);

    // An own toolbar the frame must not have: none made.
    frame->SetFrameState(CRuntimeFrame::NoOwnToolBar);
    EXPECT_FALSE(frame->CreateToolBar(141, 363, 372, 0, 0));
}

TEST_F(ChildFrameBars, TheMenuBarShowsTheActiveWindowsMenuAndItsDisabledItemsGreyed)
{
    app.SaveMenu("МенюОкна", {Item(9, 0, "Действия"), Item(5, 1, "Провести", "ПроцПровести", "post"),
                              Item(5, 1, "Отменить", "ПроцОтменить", "undo")});
    app.SaveMenu("Другое", {Item(9, 0, "Вывод"), Item(5, 1, "Печать", "ПроцПечать", "print")});
    CMainFrame& main = *app.GetMainFrame();
    // Taken before any window opens, this is the reference for the menu shown by windows without a
    // stored one.
    const std::vector<std::string> defaultMenu = Captions(main.GetMenu());
    ASSERT_FALSE(defaultMenu.empty());

    CChildFrame* frame = Open("Клиенты");
    CChildFrame* other = Open("Склад");
    ASSERT_TRUE(frame && other);
    auto* view = dynamic_cast<sFormView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The entry matches the last argument of the item Отменить. It is inserted before the menu is
    // loaded, and the item is later expected to be greyed.
    view->GetDisabledCommands().insert("undo");
    frame->ChangeResursMenu("МенюОкна");

    // Looks one level below the top items and compares only the beginning of the text, so whatever
    // may follow the caption does not matter. Returns null when nothing matches.
    const auto findAction = [](QMenu* menu, const char* text) -> QAction* {
        for (QAction* top : menu->actions())
            if (QMenu* popup = top->menu())
                for (QAction* action : popup->actions())
                    if (action->text().startsWith(ui::ToQString(text)))
                        return action;
        return nullptr;
    };
    // The second round shows that leaving a window and coming back neither adds its popup twice
    // nor loses it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Activate(frame);
        QMenu* shown = main.ShownMenu();
        ASSERT_EQ(shown, frame->WindowMenu());
        // The stored popup goes before the last item, the help.
        std::vector<std::string> expected = defaultMenu;
        // Inserting at end() - 1 keeps the help last: a menu A, B, Help becomes A, B, [Действия],
        // Help.
        expected.insert(expected.end() - 1, "[Действия]");
        EXPECT_EQ(Captions(shown), expected);
        EXPECT_EQ(main.menuBar()->actions().size(), shown->actions().size());
        ASSERT_NE(findAction(shown, "Отменить"), nullptr);
        EXPECT_FALSE(findAction(shown, "Отменить")->isEnabled());
        EXPECT_TRUE(findAction(shown, "Провести")->isEnabled());
        EXPECT_EQ(CMainFrame::m_strCurMenuName, "МенюОкна");
        // Another window without a menu of its own shows the frame menu's items.
        Activate(other);
        EXPECT_EQ(Captions(main.ShownMenu()), defaultMenu);
        // Here the action pointers are compared, not captions, so the bar must hold the very items
        // of the shown menu.
        EXPECT_EQ(main.menuBar()->actions(), main.ShownMenu()->actions());
    }

    // The windows without a stored menu show the frame menu itself: the bar keeps its
    // items as such a window comes and goes, and shows an item added to the frame menu.
    EXPECT_EQ(main.ShownMenu(), main.GetMenu());
    EXPECT_EQ(other->WindowMenu(), nullptr);
    // A copy of the pointers. If the bar were refilled with new items of the same captions, the
    // comparison below would fail.
    const QList<QAction*> barItems = main.menuBar()->actions();
    CChildFrame* third = Open("Третье");
    ASSERT_NE(third, nullptr);
    Activate(third);
    EXPECT_EQ(main.ShownMenu(), main.GetMenu());
    EXPECT_EQ(main.menuBar()->actions(), barItems);
    QAction* added = main.GetMenu()->addAction(QStringLiteral("Добавлено"));
    Activate(frame);
    Activate(other);
    std::vector<std::string> withAdded = defaultMenu;
    withAdded.push_back("Добавлено");
    EXPECT_EQ(Captions(main.ShownMenu()), withAdded);
    EXPECT_EQ(main.menuBar()->actions(), main.ShownMenu()->actions());
    // Deleting a QAction also takes it out of the menu and the bar that show it, so the frame menu
    // is back to its default items.
    delete added;
    // An item added to the shown menu reaches the bar when it is drawn again.
    QMenu* shownNow = main.ShownMenu();
    added = shownNow->addAction(QStringLiteral("Ещё"));
    // The bar keeps a list of actions of its own, so an item added to the shown menu does not
    // appear there until the bar is drawn again.
    main.DrawMenuBar();
    EXPECT_EQ(main.menuBar()->actions(), shownNow->actions());
    delete added;

    // A changed menu frees the commands of the one before.
    Activate(frame);
    // A copy, because ChangeResursMenu replaces the frame's list. Two ids are expected for three
    // items, as the popup Действия runs no command.
    const std::vector<std::uint32_t> before = frame->MenuCommands();
    ASSERT_EQ(before.size(), 2u);
    for (std::uint32_t id : before)
        EXPECT_TRUE(app.MenuItems().count(id));
    frame->ChangeResursMenu("Другое");
    for (std::uint32_t id : before) {
        // The new menu may be given an id that has just been freed. Only ids that the new menu
        // does not use must be gone from the application's table.
        if (std::find(frame->MenuCommands().begin(), frame->MenuCommands().end(), id)
            == frame->MenuCommands().end()) {
            EXPECT_FALSE(app.MenuItems().count(id)) << id;
        }
    }
    ASSERT_EQ(frame->MenuCommands().size(), 1u);
    EXPECT_EQ(main.ShownMenu(), frame->WindowMenu());
    EXPECT_NE(findAction(main.ShownMenu(), "Печать"), nullptr);

    // The last window closed: the frame menu again.
    third->close();
    other->close();
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // With no window left both the menu and the current menu name fall back, the name to that of
    // the workstation.
    EXPECT_EQ(main.ShownMenu(), main.GetMenu());
    EXPECT_EQ(CMainFrame::m_strCurMenuName, app.CurrentWorkstation());
}

TEST_F(ChildFrameBars, TheMenuBarKeepsItsHeightAndFirstPictureAsWindowsOpenAndClose)
{
    app.SaveMenu("МенюОкна", {Item(9, 0, "Действия"), Item(5, 1, "Провести", "ПроцПровести", "post")});
    CMainFrame& main = *app.GetMainFrame();
    QMenuBar* bar = main.menuBar();
    ASSERT_FALSE(main.GetMenu()->actions().isEmpty());
    ASSERT_FALSE(main.GetMenu()->actions().front()->icon().isNull());
    QCoreApplication::processEvents();
    // The reference values are read after the pending layout has run and before any window opens.
    // Each later state is compared with them.
    const int height = bar->height();
    const int areaTop = main.GetDesktopWnd()->geometry().top();
    // The bar as shown: its height, the place of the windows' area below it, and the
    // picture of its first item.
    const auto expectBarAsBefore = [&](const char* state, QMenu* shown) {
        SCOPED_TRACE(state);
        QCoreApplication::processEvents();
        EXPECT_EQ(main.ShownMenu(), shown);
        EXPECT_EQ(bar->height(), height);
        EXPECT_EQ(main.GetDesktopWnd()->geometry().top(), areaTop);
        ASSERT_FALSE(bar->actions().isEmpty());
        EXPECT_FALSE(bar->actions().front()->icon().isNull());
    };

    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    Activate(frame);
    expectBarAsBefore("a window with the frame's menu", main.GetMenu());
    frame->ChangeResursMenu("МенюОкна");
    expectBarAsBefore("a window with a stored menu", frame->WindowMenu());
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(main.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/menu-bar-window-open.png")));

    // A modal window's menu is read from the frame's resource, not copied.
    CChildFrame* modal = Open("Второе");
    ASSERT_NE(modal, nullptr);
    // The mark has to be set before the menu is loaded, since it decides where the menu is taken
    // from.
    modal->SetFrameState(CRuntimeFrame::ModalMark);
    modal->ChangeResursMenu("");
    Activate(modal);
    expectBarAsBefore("a modal window", modal->WindowMenu());

    modal->close();
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectBarAsBefore("the windows closed", main.GetMenu());
}

// Counts the geometry animations that have run: each is deleted once it ends.
class GeometryAnimations : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event arrives while the object is still whole, so the cast and the property name can
        // be used. Returning false lets the deletion go on, and counting does not change what
        // happens.
        if (event->type() == QEvent::DeferredDelete)
            if (auto* animation = qobject_cast<QPropertyAnimation*>(watched);
                animation && animation->propertyName() == "geometry")
                ++ended;
        return false;
    }
    int ended = 0;
};

TEST_F(ChildFrameBars, AFrameShowingFirstPlacesItsClientAtOnceAndAShownOneAsBefore)
{
    GeometryAnimations animations;
    // Installed on the application object, the filter sees the events of the main thread's
    // objects, including animations that the test has no pointer to.
    QCoreApplication::instance()->installEventFilter(&animations);
    // Open() is not used here, because its resize would lay out an already shown client and could
    // start the animation whose absence is checked.
    CChildFrame* frame = app.OpenBrowserFrame("Клиенты");
    ASSERT_NE(frame, nullptr);
    // An animation is counted when its deletion is delivered. Without this step a finished one
    // could still be waiting and the zero below would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QMainWindow& client = frame->Client();
    QWidget* central = client.centralWidget();
    ASSERT_NE(central, nullptr);
    ASSERT_NE(client.statusBar(), nullptr);
    // The view's place between the top and the status bar, without an animation.
    EXPECT_EQ(animations.ended, 0);
    EXPECT_TRUE(central->isVisible());
    EXPECT_EQ(central->geometry(),
              QRect(0, 0, client.width(), client.statusBar()->geometry().top()));

    // A shown client is laid out as Qt lays it out, through its animation.
    frame->resize(frame->width() + 40, frame->height() + 30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // How many animations Qt runs for one resize is not fixed, so one or more is accepted; the
    // final geometry is checked exactly.
    EXPECT_GE(animations.ended, 1);
    EXPECT_EQ(central->geometry(),
              QRect(0, 0, client.width(), client.statusBar()->geometry().top()));
    QCoreApplication::instance()->removeEventFilter(&animations);
}

TEST_F(ChildFrameBars, TheFramesKeysReachItsViewsItsHotButtonsAndItsEnd)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    Activate(frame);
    QWidget* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    // One frame is open, so the first recorded bar is its own.
    RecordingStatusBar* bar = controls.bars.front();

    // F6 with one view keeps it active.
    QTest::keyClick(view, Qt::Key_F6);
    EXPECT_EQ(frame->GetActiveView(), view);

    // Alt with the hot letter presses the button; without Alt, or Alt with the space bar,
    // nothing is pressed.
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int pressed;
    };
    // The recording bar answers to K. With Alt and L the bar is left to refuse the key, so the
    // frame has to pass that refusal on as false.
    const Case cases[] = {{Qt::Key_K, Qt::AltModifier, 1}, {Qt::Key_K, Qt::NoModifier, 0},
                          {Qt::Key_Space, Qt::AltModifier, 0}, {Qt::Key_L, Qt::AltModifier, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        bar->pressed = 0;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers,
                        c.key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        // The result must agree with what the bar counted: true just in the case where a button
        // was pressed.
        EXPECT_EQ(frame->PressHotButton(&press), c.pressed == 1);
        EXPECT_EQ(bar->pressed, c.pressed);
    }
    // A hidden frame presses nothing.
    frame->SetFrameState(CRuntimeFrame::HiddenFrame);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::AltModifier);
    EXPECT_FALSE(frame->PressHotButton(&press));
    // The state is taken back, so that Escape below is tried on an ordinary frame.
    frame->ClrFrameState(CRuntimeFrame::HiddenFrame);

    // Escape ends the window.
    QPointer<CChildFrame> guarded(frame);
    QTest::keyClick(view, Qt::Key_Escape);
    // The close may itself be queued, so ordinary events run first and the deletions they request
    // are delivered after them.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guarded);
}

TEST_F(ChildFrameBars, TheOnScreenKeyboardIsEndedByTheSecondPress)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    testsupport::ClearLaunches();
    app.m_strScreenKeyboard.clear();
    frame->Router().Route(104);
    EXPECT_TRUE(testsupport::Launches().empty());

    app.m_strScreenKeyboard = "/usr/bin/screen keyboard";
    // Command 104 toggles: the first press starts the keyboard, the second ends it and the third
    // starts it again. That makes two launches for three presses.
    frame->Router().Route(104);
    EXPECT_TRUE(CChildFrame::ScreenKeyboard().IsRunning());
    frame->Router().Route(104);
    EXPECT_FALSE(CChildFrame::ScreenKeyboard().IsRunning());
    frame->Router().Route(104);
    EXPECT_TRUE(CChildFrame::ScreenKeyboard().IsRunning());
    // The keyboard object is reached through a static function and does not belong to this frame,
    // so the test ends it itself instead of leaving it running.
    CChildFrame::ScreenKeyboard().End();
    const auto launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 2u);
    // The whole path as the program, no argument made of it.
    EXPECT_EQ(launches[0].what, "/usr/bin/screen keyboard");
    EXPECT_TRUE(launches[0].arguments.empty());
}

namespace {

// Runs `step` once the modal loop runs.
void WhenRunning(std::function<void()> step)
{
    // A zero timer waits for the next event loop, which is the one inside DoModal when DoModal
    // follows directly. Processing events between this call and DoModal would run the step too
    // early, outside the run.
    QTimer::singleShot(0, qApp, std::move(step));
}

}

TEST_F(ChildFrameBars, AModalRunDisablesTheOthersAndANestedOneOnlyItsParent)
{
    CChildFrame* first = Open("Первое");
    CChildFrame* second = Open("Второе");
    CChildFrame* third = Open("Третье");
    ASSERT_TRUE(first && second && third);
    Activate(first);
    CMainFrame& main = *app.GetMainFrame();
    ASSERT_NE(main.MainToolBar(), nullptr);
    // DoModal is expected to give 7, so -1 would show that the nested run never took place.
    int nested = -1;
    WhenRunning([&] {
        EXPECT_EQ(CChildFrame::RunningModal(), second);
        EXPECT_TRUE(second->isEnabled());
        EXPECT_FALSE(first->isEnabled());
        EXPECT_FALSE(third->isEnabled());
        EXPECT_FALSE(main.MainToolBar()->isEnabled());
        EXPECT_TRUE(CLaunchpadApp::GetModal());
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(main.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/modal-window.png")));
        // The same frame again: 5 at once.
        EXPECT_EQ(second->DoModal(nullptr), 5);
        second->SetFrameState(CRuntimeFrame::ModalMark);
        WhenRunning([&] {
            // Only the parent is disabled by the nested run; it was enabled before.
            EXPECT_TRUE(third->isEnabled());
            EXPECT_FALSE(second->isEnabled());
            EXPECT_EQ(CChildFrame::RunningModal(), third);
            third->EndModalLoop(7);
        });
        // The outer run disabled the third window, so it is enabled by hand before it gets a run
        // of its own.
        third->setEnabled(true);
        // Returns only after the inner step calls EndModalLoop(7). The checks that follow see the
        // outer run still going: its window is enabled again and the modal flag is still set.
        nested = third->DoModal(second);
        EXPECT_TRUE(second->isEnabled());
        EXPECT_TRUE(CLaunchpadApp::GetModal());
        second->EndModalLoop(3);
    });
    EXPECT_EQ(second->DoModal(first), 3);
    // The codes show that each run got its own result, 7 for the inner one and 3 for the outer.
    EXPECT_EQ(nested, 7);
    EXPECT_FALSE(CLaunchpadApp::GetModal());
    EXPECT_EQ(CChildFrame::RunningModal(), nullptr);
    for (CChildFrame* frame : {first, second, third})
        EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(main.MainToolBar()->isEnabled());
    // The parent is active again.
    EXPECT_EQ(main.GetDesktopWnd()->currentSubWindow(), first);
}

TEST_F(ChildFrameBars, AModalRunWithoutAParentActivatesNothingAfterwards)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    // A document is made active first, so that the null afterwards is the work of the run.
    app.SetActiveDocument(frame->GetCurrent());
    WhenRunning([frame] { frame->EndModalLoop(4); });
    EXPECT_EQ(frame->DoModal(nullptr), 4);
    // The qualified name calls the base class version directly, even if FrameApp has one of its
    // own.
    EXPECT_EQ(app.CLaunchpadApp::GetActiveDocument(), nullptr);
    EXPECT_FALSE(frame->GetFrameState() & CRuntimeFrame::ModalMark);
}

TEST_F(ChildFrameBars, EscapeEndsTheRunOnlyWhenTheDocumentAgrees)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    CLaunchpadDoc* document = frame->GetCurrent();
    ASSERT_NE(document, nullptr);
    // A changed document asks before it closes, which gives the user the chance to refuse Escape.
    document->SetModifiedFlag(true);
    testsupport::ModalDriver driver;
    // The save question is cancelled: the run goes on; then agreed to without saving.
    driver.AnswerMessageBox(IDCANCEL).AnswerMessageBox(IDNO);
    bool stillRunning = false;
    WhenRunning([&] {
        frame->OnEscape();
        // Read between the two Escapes: after the cancelled question the same frame must still be
        // the one running.
        stillRunning = CChildFrame::RunningModal() == frame;
        frame->OnEscape();
    });
    EXPECT_EQ(frame->DoModal(nullptr), 2);
    EXPECT_TRUE(stillRunning);
    // One question for each Escape: the cancelled one did not settle the matter for the second.
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

TEST_F(ChildFrameBars, TheApplicationsHotKeysAreOffDuringTheRunAndComeBackUnlessNewOnesCame)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    app.HotKeys().AddKey(0x70, 0, 33100);
    // The number expected is 0, so the variable starts at 99 to show that it was really read
    // inside the run.
    std::size_t during = 99;
    WhenRunning([&] {
        during = app.HotKeys().size();
        frame->EndModalLoop(1);
    });
    frame->DoModal(nullptr);
    EXPECT_EQ(during, 0u);
    ASSERT_EQ(app.HotKeys().size(), 1u);
    EXPECT_EQ(app.HotKeys().FindCommand(0x70, 0), 33100u);

    // A key the window defined stays, the saved ones do not come back over it.
    WhenRunning([&] {
        app.HotKeys().AddKey(0x71, 0, 33101);
        frame->EndModalLoop(1);
    });
    frame->DoModal(nullptr);
    // The run set 0x70 aside and left the list empty, then the window added 0x71. As the list is
    // not empty at the end, the saved key is dropped and a single one remains.
    ASSERT_EQ(app.HotKeys().size(), 1u);
    EXPECT_EQ(app.HotKeys().FindCommand(0x71, 0), 33101u);
    app.HotKeys().clear();
}

TEST_F(ChildFrameBars, TheIdlePassInsideTheRunRefreshesTheFrameAtCountsZeroAnd101)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    int updates = 0;
    // The command does nothing when it runs. Its update handler counts, so a change in updates
    // shows that the frame's commands were refreshed.
    frame->Router().Action(4242);
    frame->Router().OnCommand(4242, [] {});
    frame->Router().OnUpdate(4242, [&updates](CCmdUI&) { ++updates; });
    std::vector<int> seen;
    WhenRunning([&] {
        // Count 0 goes through the application's idle handler, which has to reach the running
        // frame; the others go to the frame directly. The counter is reset for each, so a refresh
        // is credited to the right count.
        for (int count : {0, 1, 5, 101, 102}) {
            updates = 0;
            if (count == 0)
                app.OnIdle(0);
            else
                frame->OnKickIdle(count);
            if (updates)
                seen.push_back(count);
        }
        frame->EndModalLoop(1);
    });
    frame->DoModal(nullptr);
    EXPECT_EQ(seen, (std::vector<int>{0, 101}));
}

TEST_F(ChildFrameBars, AnExceptionInsideTheRunEndsItWith2AndTheProgramRunsOn)
{
    CChildFrame* frame = Open("Клиенты");
    CChildFrame* other = Open("Склад");
    ASSERT_TRUE(frame && other);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("сломалось"), std::string::npos) << box.text;
    });
    WhenRunning([] {
        // The exception object is handed over, not thrown, as Qt does not support exceptions
        // passing through its event handlers. True means that a running loop took it.
        EXPECT_TRUE(CChildFrame::OnLoopException(std::runtime_error("сломалось")));
    });
    EXPECT_EQ(frame->DoModal(nullptr), 2);
    // The restoring steps ran; outside a run the program would end instead.
    EXPECT_TRUE(other->isEnabled());
    EXPECT_FALSE(CLaunchpadApp::GetModal());
    EXPECT_FALSE(CChildFrame::OnLoopException(std::runtime_error("x")));
}

TEST_F(ChildFrameBars, AFrameDeletedDuringItsRunGoesOnlyAfterTheRun)
{
    CChildFrame* frame = Open("Клиенты");
    ASSERT_NE(frame, nullptr);
    QPointer<CChildFrame> guarded(frame);
    WhenRunning([frame] { frame->deleteLater(); });
    EXPECT_EQ(frame->DoModal(nullptr), 2);
    // The deletion was requested while DoModal was still executing on this frame. The run ended
    // with 2 and the object survived until the call returned; the request is kept as
    // DestroyRequested and carried out by the next deferred deletion.
    ASSERT_TRUE(guarded);
    EXPECT_TRUE(frame->GetFrameState() & CRuntimeFrame::DestroyRequested);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guarded);
}

// Closing all runtime windows leaves those that cannot take a close now: the one running
// modally, a disabled one and a hidden one.
TEST_F(ChildFrameBars, CloseAllLeavesModalDisabledAndHiddenWindows)
{
    // Guarded pointers, because closing deletes some of these frames and the test has to tell
    // which.
    QPointer<CChildFrame> plain = Open("Обычное");
    QPointer<CChildFrame> hidden = Open("Скрытое");
    QPointer<CChildFrame> disabled = Open("Недоступное");
    QPointer<CChildFrame> modal = Open("Модальное");
    ASSERT_TRUE(plain && hidden && disabled && modal);
    WhenRunning([&] {
        // The run disabled the others: the first is enabled again, the second hidden.
        plain->setEnabled(true);
        // This window is enabled too, so that being hidden is the one reason left for it to stay
        // open.
        hidden->setEnabled(true);
        hidden->hide();
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(plain.isNull());
        EXPECT_FALSE(hidden.isNull());
        EXPECT_FALSE(disabled.isNull());
        EXPECT_FALSE(modal.isNull());
        modal->EndModalLoop(1);
    });
    EXPECT_EQ(modal->DoModal(nullptr), 1);
    ASSERT_TRUE(hidden && disabled && modal);
    // Four documents were opened and one was closed, so the template still lists three.
    EXPECT_EQ(browsers.Documents().size(), 3u);
}

namespace {

// Gives null when the item is missing or is not a list, and the callers assert on that.
QListWidget* WindowLines(CListOfWindowDlg& dialog)
{
    return qobject_cast<QListWidget*>(ui::DialogItem(dialog, 1009));
}

QStringList Titles(const QListWidget* list)
{
    QStringList titles;
    for (int row = 0; row < list->count(); ++row)
        titles << list->item(row)->text();
    return titles;
}

bool WindowCommandEnabled(CMainFrame& main, std::uint32_t command)
{
    QAction& action = main.Router().Action(command);
    // The enabled state is brought up to date by this call and read afterwards. It is more than a
    // query: the update can also enable the active window and change bits in s_setup, and the last
    // test relies on both.
    main.Router().UpdateCommands();
    return action.isEnabled();
}

}

TEST_F(ChildFrameBars, TheWindowListBringsAChosenWindowForwardAndClosesTheChosenOnes)
{
    CMainFrame& main = *app.GetMainFrame();
    std::vector<QPointer<CChildFrame>> frames;
    for (const char* name : {"Клиенты", "Счета", "Склад", "Касса"}) {
        frames.emplace_back(Open(name));
        ASSERT_TRUE(frames.back());
    }
    Activate(frames[3]);
    // The changed cash window asks first; its user keeps it open.
    frames[3]->GetCurrent()->SetModifiedFlag(true);

    testsupport::ModalDriver driver;
    // The handler is registered before command 3830 is routed, because Route does not return while
    // the dialog is open.
    driver.HandleDialog<CListOfWindowDlg>([&](CListOfWindowDlg& dialog) {
        QListWidget* list = WindowLines(dialog);
        ASSERT_TRUE(list);
        // The front window first, then the others as they were stacked.
        EXPECT_EQ(Titles(list).front(), QStringLiteral("Касса"));
        EXPECT_EQ(list->count(), 4);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/window-list.png")));
        for (QListWidgetItem* line : list->findItems(QStringLiteral("Счета"), Qt::MatchExactly))
            list->setCurrentItem(line);
        qobject_cast<QPushButton*>(ui::DialogItem(dialog, 1002))->click();
    });
    main.Router().Route(3830);
    ASSERT_TRUE(driver.AllHandled());
    // The chosen line was the second window opened, hence index 1.
    EXPECT_EQ(main.GetDesktopWnd()->activeSubWindow(), frames[1]);

    // Two chosen windows close, the changed one only as its user answers.
    driver.HandleDialog<CListOfWindowDlg>([&](CListOfWindowDlg& dialog) {
        QListWidget* list = WindowLines(dialog);
        ASSERT_TRUE(list);
        // The dialog may open with a line already selected, and that window would be closed along
        // with the two chosen here.
        list->clearSelection();
        for (const QString& title : {QStringLiteral("Склад"), QStringLiteral("Касса")})
            for (QListWidgetItem* line : list->findItems(title, Qt::MatchExactly))
                line->setSelected(true);
        qobject_cast<QPushButton*>(ui::DialogItem(dialog, 1001))->click();
        // Both chosen lines leave the list at once, though one of the windows will stay open.
        // Счета comes first because the first half of the test brought it to the front.
        EXPECT_EQ(Titles(list), (QStringList{QStringLiteral("Счета"), QStringLiteral("Клиенты")}));
        dialog.reject();
    });
    driver.AnswerMessageBox(IDCANCEL, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Сохранить изменения в Касса?");
    });
    main.Router().Route(3830);
    // The windows close after the dialog has ended, so the test lets events run until the
    // unchanged window is gone.
    QTRY_VERIFY(!frames[2]);
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(frames[3]) << "the user kept the changed window";
    EXPECT_TRUE(frames[0] && frames[1]);
    // Four windows were open and one closed; the changed one stayed because its question was
    // cancelled.
    EXPECT_EQ(main.GetDesktopWnd()->subWindowList().size(), 3);
    // The flag is cleared so that TearDown can close the window without a save question that has
    // no answer prepared.
    if (frames[3])
        frames[3]->GetCurrent()->SetModifiedFlag(false);
}

TEST_F(ChildFrameBars, TheWindowCommandsNeedAVisibleActiveWindowThatRunsNoModalLoop)
{
    CMainFrame& main = *app.GetMainFrame();
    const std::uint32_t commands[] = {61188, 3809, 3830};
    for (const std::uint32_t command : commands)
        EXPECT_FALSE(WindowCommandEnabled(main, command)) << command << " without a window";
    CChildFrame* first = Open("Клиенты");
    CChildFrame* second = Open("Счета");
    ASSERT_TRUE(first && second);
    Activate(second);
    // The active window is enabled again by the update.
    second->setEnabled(false);
    for (const std::uint32_t command : commands)
        EXPECT_TRUE(WindowCommandEnabled(main, command)) << command;
    EXPECT_TRUE(second->isEnabled());

    std::vector<bool> duringRun;
    WhenRunning([&] {
        for (const std::uint32_t command : commands)
            duringRun.push_back(WindowCommandEnabled(main, command));
        second->EndModalLoop(1);
    });
    EXPECT_EQ(second->DoModal(nullptr), 1);
    // One false is expected for each of the three commands while the window runs modally.
    EXPECT_EQ(duringRun, std::vector<bool>(std::size(commands), false));

    second->hide();
    Activate(second);
    EXPECT_FALSE(WindowCommandEnabled(main, 3830)) << "a hidden active window";

    // Where the system limits the windows open, more than 15 refuse further windows.
    second->show();
    // s_setup is static, so its value is kept here and put back after the checks.
    const std::uint32_t setup = CLaunchpadApp::s_setup;
    CLaunchpadApp::s_setup |= 0x400000;
    std::vector<QPointer<QMdiSubWindow>> more;
    // Thirteen plain windows and the two frames make 15, which is not yet more than 15, so the bit
    // stays clear. The next window makes 16 and sets it; hiding that one brings the count back to
    // 15.
    for (int i = 0; i < 13; ++i) {
        more.emplace_back(main.GetDesktopWnd()->addSubWindow(new QLabel(QStringLiteral("+"))));
        more.back()->show();
    }
    main.Router().UpdateCommands();
    EXPECT_FALSE(CLaunchpadApp::s_setup & 0x1000000) << "15 windows";
    more.emplace_back(main.GetDesktopWnd()->addSubWindow(new QLabel(QStringLiteral("+"))));
    more.back()->show();
    main.Router().UpdateCommands();
    EXPECT_TRUE(CLaunchpadApp::s_setup & 0x1000000) << "16 windows";
    more.back()->hide();
    main.Router().UpdateCommands();
    EXPECT_FALSE(CLaunchpadApp::s_setup & 0x1000000) << "a hidden window does not count";
    CLaunchpadApp::s_setup = setup;
    // The added windows have no document, so the test deletes them itself. A guarded pointer whose
    // window is already gone gives null, and deleting null does nothing.
    for (const QPointer<QMdiSubWindow>& window : more)
        delete window.data();
}
