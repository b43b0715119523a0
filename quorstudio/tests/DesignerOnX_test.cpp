// The QuorStudio program on the demo's repository, on an X server of its own, driven by
// keys and the mouse as a user drives it: the demo's greeting procedure opened from the
// object manager, the runtime started on the demo's module, the greeting's logged note
// changed and saved through the file menu and again by Ctrl+S, the stored text read from a
// second connection, the saved greeting run in the runtime by Ctrl+E, its row in the log;
// the demo's Z procedure saved by Ctrl+S and all procedures compiled from the menu, the
// code each time read from outside; a dialog's item dragged on its form, the status panes
// following it, the move undone and done again from the main menu, undone by the canvas's
// keys.
#include "DesignerOnX.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace designerx;

// Whether the stored greeting procedure holds the text, read outside the designer.
bool HelloHolds(std::string text)
{
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
        text.insert(at, 1, '\'');
    return demotest::Outside("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'DEMO_HELLO' "
                             "AND position(convert_to('" + text + "', 'UTF8') IN objectdata) > 0")
           == "1";
}

// The demo's Z procedure without its code, set from outside; "1" when it was there.
std::string DropWordsCode()
{
    return demotest::Outside("WITH dropped AS (UPDATE dbo.xobjects SET compileddata = NULL "
                             "WHERE id_objecttype = 12 AND objectname = 'DEMO_WORDS' "
                             "RETURNING 1) SELECT count(*) FROM dropped");
}

std::string WordsCompiled()
{
    return demotest::Outside("SELECT count(*) FROM dbo.xobjects WHERE id_objecttype = 12 AND "
                             "objectname = 'DEMO_WORDS' AND compileddata IS NOT NULL");
}

// The smallest rectangle of `within` that holds every pixel the two screens differ in.
QRect ChangedBox(const QImage& before, const QImage& after, const QRect& within)
{
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

}

// The designer on the demo's repository under an X server of its own, its main window at
// the screen's top left filling the screen.
class DesignerOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* missing = MissingXProgram())
            GTEST_SKIP() << missing << " is missing; tools/setup installs xvfb, xauth and xdotool";
        const std::string started = StartOnDemo(x, main);
        ASSERT_TRUE(started.empty()) << started;
    }

    XSession x;
    QString main;
};

TEST_F(DesignerOnX, AUserOpensTheGreetingChangesItsNoteAndSavesIt)
{
    x.Grab("designer-e2e-main.png");
    ASSERT_TRUE(HelloHolds("'DEMO_HELLO')"));

    // Tab by Tab to the object manager's module box (past the toolbars' drop button, the
    // manager's tab and its scroll arrow); Home chooses the first module, the demo's.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                  QStringLiteral("Tab"), QStringLiteral("Home")});
    x.Grab("designer-e2e-module.png");
    // Past the kinds' tabs (the procedures first) into the list; a letter opens the search.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab")});
    const std::string hello = FindAndOpen(x, main, "DEMO_HELLO", "designer-e2e-search.png",
                                          "designer-e2e-found.png");
    ASSERT_TRUE(hello.empty()) << hello;
    x.Grab("designer-e2e-opened.png");

    // "Разработка", "Запустить модуль..." (the fifth item) starts the runtime on the demo's
    // module with this connection; the call string is emptied (its default is a trace run,
    // a right the test's user has not).
    x.Keys(main, {QStringLiteral("alt+Cyrillic_er")});
    const QString develop = x.NewWindow({main}, 20s);
    ASSERT_FALSE(develop.isEmpty()) << "the development menu did not open";
    x.Grab("designer-e2e-develop-menu.png");
    x.Keys({}, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                QStringLiteral("Down"), QStringLiteral("Return")});
    const QString start = x.NewWindow({main}, 30s);
    ASSERT_FALSE(start.isEmpty()) << "no run dialog";
    x.Keys(start, {QStringLiteral("Tab"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    x.Grab("designer-e2e-run-module.png");
    x.Keys(start, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(start, 30s));
    const QString runtime = NewStartedWindow(x, {}, 90s);
    ASSERT_FALSE(runtime.isEmpty()) << "the runtime showed no window\n" << x.output.toStdString();
    // The runtime's window into the lower right corner, the designer's bars and text in view.
    x.X({QStringLiteral("windowsize"), runtime, QStringLiteral("520"), QStringLiteral("330")});
    x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), runtime, QStringLiteral("500"),
         QStringLiteral("430")});
    x.Settled();
    x.Grab("designer-e2e-runtime.png");

    // From the segment list (the properties first) down to the text, into its editor; the
    // logged note, the last quoted text, gets a suffix.
    x.Keys(main, {QStringLiteral("Down")});
    x.Grab("designer-e2e-script.png");
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("ctrl+End"), QStringLiteral("Left"),
                  QStringLiteral("Left")});
    x.Type(main, QStringLiteral("_E2E"));
    x.Grab("designer-e2e-edited.png");
    // "Файл", "Сохранить объект" by their letters.
    x.Keys(main, {QStringLiteral("alt+Cyrillic_ef")});
    const QString file = x.NewWindow({main}, 20s);
    ASSERT_FALSE(file.isEmpty()) << "the file menu did not open";
    x.Grab("designer-e2e-file-menu.png");
    x.Keys({}, {QStringLiteral("Cyrillic_es")});
    ASSERT_TRUE(x.Gone(file));
    EXPECT_TRUE(WaitUntil([] { return HelloHolds("'DEMO_HELLO_E2E')"); }, 60s))
        << "the save stored no new note\n" << x.output.toStdString();
    x.Grab("designer-e2e-saved.png");

    // One more letter, saved by Ctrl+S.
    x.Type(main, QStringLiteral("2"));
    x.Keys(main, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitUntil([] { return HelloHolds("'DEMO_HELLO_E2E2')"); }, 60s))
        << "Ctrl+S stored no new note\n" << x.output.toStdString();
    x.Grab("designer-e2e-ctrl-s.png");

    // Ctrl+E: the run dialog's call, then the runtime runs the greeting; its box answered,
    // the new note is in the log.
    ASSERT_EQ(LoggedNotes("DEMO_HELLO_E2E2"), "0");
    x.Keys(main, {QStringLiteral("ctrl+e")});
    const QString first = x.NewWindow({main}, 30s);
    ASSERT_FALSE(first.isEmpty()) << "Ctrl+E opened no run dialog";
    // The call's editor asks for its language once, in a fresh settings file: SQL.
    if (!x.X({QStringLiteral("getwindowname"), first}).startsWith(QStringLiteral("Исполнить"))) {
        x.Grab("designer-e2e-run-language.png");
        x.Keys(first, {QStringLiteral("Down"), QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(first, 30s));
    }
    const QString run = x.Named(QStringLiteral("^Исполнить процедуру DEMO_HELLO"), 30s);
    ASSERT_FALSE(run.isEmpty()) << "no run dialog";
    x.Grab("designer-e2e-run-object.png");
    x.Keys(run, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(run, 30s));
    const QString box = NewStartedWindow(x, StartedWindows(x).contains(runtime)
                                                ? QStringList{runtime} : QStringList{}, 60s);
    ASSERT_FALSE(box.isEmpty()) << "the runtime showed no greeting\n" << x.output.toStdString();
    // The runtime flashes its transaction pane while the box is up: the box alone settles.
    x.Grab("designer-e2e-runtime-greeting.png", box);
    x.Keys(box, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([] { return LoggedNotes("DEMO_HELLO_E2E2") == "1"; }, 60s))
        << "the greeting run wrote no row\n" << x.output.toStdString();
    x.Grab("designer-e2e-runtime-ran.png");

    // The demo's Z procedure, its code dropped from outside: Ctrl+M shows the greeting in
    // the object manager, Shift+Tab goes back to the kinds' tabs, the Z procedures' tab is
    // the sixth; a letter in its list opens the search, Enter opens the procedure found.
    ASSERT_EQ(DropWordsCode(), "1");
    x.Keys(main, {QStringLiteral("ctrl+m"), QStringLiteral("shift+Tab"), QStringLiteral("Right"),
                  QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
                  QStringLiteral("Right"), QStringLiteral("Tab")});
    const std::string words =
        FindAndOpen(x, main, "DEMO_WORDS", nullptr, "designer-e2e-z-found.png");
    ASSERT_TRUE(words.empty()) << words;
    // Down the segment list past the properties and the called objects to the text, a
    // blank at its end, Ctrl+S: the save compiles.
    x.Keys(main, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Tab"),
                  QStringLiteral("ctrl+End"), QStringLiteral("space"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitUntil([] { return WordsCompiled() == "1"; }, 60s))
        << "the save stored no code\n" << x.output.toStdString();
    x.Grab("designer-e2e-z-saved.png");

    // Dropped again, "Разработка", "Компилировать все Z-процедуры" (the Z procedure's menu:
    // the fourth item, after its own compile, listing and search commands).
    ASSERT_EQ(DropWordsCode(), "1");
    x.Keys(main, {QStringLiteral("alt+Cyrillic_er")});
    const QString compileMenu = x.NewWindow({main}, 20s);
    ASSERT_FALSE(compileMenu.isEmpty()) << "the development menu did not open";
    x.Grab("designer-e2e-z-menu.png");
    x.Keys({}, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([] { return WordsCompiled() == "1"; }, 60s))
        << "compiling all stored no code\n" << x.output.toStdString();
    x.Grab("designer-e2e-z-compiled.png");
}

TEST_F(DesignerOnX, AUserDragsAnItemOfADialogsFormAndUndoesItFromTheMainMenu)
{
    const auto moveTo = [&](QPoint at) {
        x.X({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    };

    // The demo's module, the dialogs' tab, its list; the client's card opened.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                  QStringLiteral("Tab"), QStringLiteral("Home"), QStringLiteral("Tab"),
                  QStringLiteral("Right"), QStringLiteral("Tab")});
    const std::string card =
        FindAndOpen(x, main, "DEMO_CLIENT", nullptr, "designer-canvas-found.png");
    ASSERT_TRUE(card.empty()) << card;
    const QImage properties = x.Settled();
    // Its segment "Форма", two up from the last one, the dialog's canvas.
    x.Keys(main, {QStringLiteral("End"), QStringLiteral("Up"), QStringLiteral("Up")});
    x.Grab("designer-canvas-form.png");
    const QImage form = x.Settled();
    ASSERT_EQ(x.Windows(), QStringList{main}) << "no window but the designer's";
    // The form editor's bars came: the dialog's controls on the right.
    const QRect rightBar(990, 60, 34, 520);
    EXPECT_FALSE(properties.copy(rightBar) == form.copy(rightBar)) << "no controls bar";

    // A click beside the form gives the canvas the keys. Tab selects the items in turn: the
    // form's own tracker goes at the first, which shows where the form lies; inside it the
    // screens differ in the selected item's tracker, up to one of a line's size.
    const QRect canvas(382, 84, 598, 456);
    moveTo(QPoint(975, 530));
    x.X({QStringLiteral("click"), QStringLiteral("1")});
    const QImage none = x.Settled();
    x.Keys(main, {QStringLiteral("Tab")});
    const QRect inside = ChangedBox(none, x.Settled(), canvas).adjusted(8, 8, -8, -8);
    ASSERT_GT(inside.width(), 300) << "the first Tab took the form's tracker away";
    QRect item = ChangedBox(none, x.Settled(), inside);
    for (int tab = 0; tab < 6 && (item.isEmpty() || item.width() > 400 || item.height() > 60);
         ++tab) {
        x.Keys(main, {QStringLiteral("Tab")});
        item = ChangedBox(none, x.Settled(), inside);
    }
    ASSERT_FALSE(item.isEmpty()) << "Tab selected nothing";
    ASSERT_LE(item.height(), 60) << "no item of a line's size";
    const QImage selected = x.Settled();
    x.Grab("designer-canvas-selected.png");

    // The item dragged: while the button is held, the panes show where it goes and its size.
    const QRect panes(700, 746, 324, 22);
    const QPoint grip = item.center();
    moveTo(grip);
    x.X({QStringLiteral("mousedown"), QStringLiteral("1")});
    moveTo(grip + QPoint(10, 6));
    moveTo(grip + QPoint(20, 12));
    const QImage halfway = x.Settled();
    moveTo(grip + QPoint(30, 18));
    moveTo(grip + QPoint(40, 24));
    x.Grab("designer-canvas-dragging.png");
    const QImage dragging = x.Settled();
    x.X({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_FALSE(halfway.copy(panes) == selected.copy(panes)) << "the panes did not follow";
    EXPECT_FALSE(dragging.copy(panes) == halfway.copy(panes)) << "the panes did not follow";
    x.Grab("designer-canvas-dropped.png");
    const QImage dropped = x.Settled();
    // The item's inside, where it was, before and after.
    const QRect place = item.adjusted(8, 8, -8, -8);
    ASSERT_FALSE(dropped.copy(place) == none.copy(place)) << "the item did not move";

    // Into the segment list, on the segment shown: the canvas keeps its bars.
    moveTo(QPoint(290, 343));
    x.X({QStringLiteral("click"), QStringLiteral("1")});
    const QImage listed = x.Settled();
    x.Grab("designer-canvas-list-clicked.png");
    EXPECT_TRUE(listed.copy(rightBar) == dropped.copy(rightBar)) << "the bars went";
    EXPECT_TRUE(listed.copy(place) == dropped.copy(place)) << "the canvas is no longer shown";

    // "Правка" clicked in the menu bar, then its item (a line of 24 pixels each) clicked.
    const auto editCommand = [&](int line, const char* picture) {
        moveTo(QPoint(80, 8));
        x.X({QStringLiteral("click"), QStringLiteral("1")});
        const QString menu = x.NewWindow({main}, 20s);
        if (menu.isEmpty())
            return false;
        x.Grab(picture);
        moveTo(x.Geometry(menu).topLeft() + QPoint(60, 12 + 24 * (line - 1)));
        x.X({QStringLiteral("click"), QStringLiteral("1")});
        return x.Gone(menu);
    };
    // "Отменить" undoes the move.
    ASSERT_TRUE(editCommand(1, "designer-canvas-edit-menu.png")) << "no edit menu";
    EXPECT_TRUE(WaitUntil([&] { return x.Settled().copy(place) == none.copy(place); }, 20s))
        << "the menu's Undo left the item where it was dropped";
    x.Grab("designer-canvas-undone.png");
    // "Повторить" does it again.
    ASSERT_TRUE(editCommand(2, "designer-canvas-redo-menu.png")) << "no edit menu";
    EXPECT_TRUE(WaitUntil([&] { return x.Settled().copy(place) == dropped.copy(place); }, 20s))
        << "the menu's Redo did not move the item again";
    // In the canvas, its own Ctrl+Z.
    moveTo(QPoint(975, 530));
    x.X({QStringLiteral("click"), QStringLiteral("1")});
    x.Keys(main, {QStringLiteral("ctrl+z")});
    EXPECT_TRUE(WaitUntil([&] { return x.Settled().copy(place) == none.copy(place); }, 20s))
        << "Ctrl+Z in the canvas did not undo the move";
    EXPECT_TRUE(x.Settled().copy(rightBar) == dropped.copy(rightBar)) << "the bars went";
}
