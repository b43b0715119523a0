// The masked edit as a live widget offscreen: typed characters and keys (Cyrillic too),
// the edit commands and the clipboard, drops through the drop target, dragging out, the
// pinned rectangle, colours, accelerators, and DDX_Mask in a dialog.
#include <quorkit/CButtonIco.h>
#include <quorkit/CEditEx.h>
#include <quorkit/CGroupBoxCtrl.h>

#include "BeepCounter.h"

#include <testing/ModalDriver.h>
#include <testing/Typing.h>
#include <ui/CDialog.h>
#include <ui/CommandIds.h>
#include <ui/DialogUnits.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::ModalDriver;

// A point of the character boundary `index` in an edit.
QPoint PointAt(QLineEdit& edit, int index)
{
    // Looks for the first pixel column that the edit assigns to the boundary, so the tests do not
    // depend on the font. The row 12 is the middle of the 24 pixel high edits, which must have
    // their size and text before this is called.
    for (int x = 0; x < edit.width(); ++x)
        if (edit.cursorPositionAt({x, 12}) == index)
            return {x, 12};
    // Reports the failure and returns a null point; the calling test goes on from there.
    ADD_FAILURE() << "no point for " << index;
    return {};
}

// A shown masked edit with the prompt "_", its data laid in as the user sees it.
class MaskedEdit : public ::testing::Test
{
protected:
    // ASSERT_TRUE returns without a value, so this method has to stay void.
    void Show(const char* mask, const char* raw = nullptr)
    {
        m_edit.SetPromptChar('_');
        m_edit.SetMask(mask);
        // The last argument false makes "_" skip its position, so "1_.34" is laid in with its gap
        // and not closed up to "13.4_".
        if (raw)
            m_edit.SetData(raw, 0, false, false);
        m_edit.resize(200, 24);
        m_edit.show();
        m_edit.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
    }
    std::string Raw() { return m_edit.GetRawData(); }
    QPoint PointOf(int index);

    CEditEx m_edit;
};

QPoint MaskedEdit::PointOf(int index)
{
    return PointAt(m_edit, index);
}

// One row is a starting text and selection, the keys sent, and what must be found afterwards: the
// data, the caret and the number of beeps.
struct Typing
{
    const char* what;
    const char* mask;
    const char* raw;          // laid in before; null: blank
    int selStart;
    int selEnd;
    bool insertMode;
    std::function<void(CEditEx&)> keys;
    const char* expected;
    int caret;
    int beeps;
};

TEST_F(MaskedEdit, TypedCharactersAndKeysGiveTheDataOfTheMask)
{
    // The lambda keeps the bare pointer, which is fine for string literals because they live as
    // long as the program.
    const auto type = [](const char16_t* text) {
        return [text](CEditEx& edit) { testsupport::TypeText(edit, QString::fromUtf16(text)); };
    };
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](CEditEx& edit) { QTest::keyClick(&edit, key, modifiers); };
    };
    // Backspace at 3 of "12.34" removes the data position before the caret, the 2 at 1, and pulls
    // 3 and 4 left: "13.4_". A refused character beeps and leaves the caret: in "жёя5фы" that is
    // the 5, in "ЙQ Ъ9" the space, since the caret has already passed the literal and stands on an
    // "A" position. Insert mode on full data does not beep; the text stays and the caret still
    // moves to 1. After the last data position is filled the caret stays on it, so a fifth digit
    // replaces the fourth.
    const Typing cases[] = {
        {"four digits", "##.##", nullptr, 0, 0, false, type(u"1234"), "12.34", 4, 0},
        {"a fifth digit overwrites the last", "##.##", nullptr, 0, 0, false, type(u"12345"),
         "12.35", 4, 0},
        {"Backspace pulls the data left", "##.##", "12.34", 3, 3, false,
         press(Qt::Key_Backspace), "13.4_", 1, 0},
        {"Delete at the start", "##.##", "12.34", 0, 0, false, press(Qt::Key_Delete), "23.4_", 0,
         0},
        {"Delete over a selection", "##.##", "12.34", 1, 4, false, press(Qt::Key_Delete),
         "14.__", 1, 0},
        {"Backspace over everything", "##.##", "12.34", 0, 5, false, press(Qt::Key_Backspace),
         "__.__", 0, 0},
        {"insert mode pushes right", "##.##", "12.3_", 0, 0, true, type(u"9"), "91.23", 1, 0},
        {"insert mode on full data", "##.##", "12.34", 0, 0, true, type(u"9"), "12.34", 1, 0},
        {"Insert toggles the mode", "##.##", "12.3_", 0, 0, false,
         [](CEditEx& edit) {
             // The key is sent as part of the operation here, while other rows let the loop switch
             // the mode through `insertMode`.
             QTest::keyClick(&edit, Qt::Key_Insert);
             testsupport::TypeText(edit, QStringLiteral("9"));
         },
         "91.23", 1, 0},
        {"a selection typed over", "##.##", "12.34", 0, 5, false, type(u"7"), "7_.__", 1, 0},
        {"a letter at a digit beeps", "##.##", "12.34", 1, 1, false, type(u"x"), "12.34", 1, 1},
        {"Control with a letter is the standard edit's", "##.##", "12.34", 1, 1, false,
         press(Qt::Key_J, Qt::ControlModifier), "12.34", 1, 0},
        {"Up and Down do nothing", "##.##", "12.34", 3, 3, false,
         [](CEditEx& edit) {
             QTest::keyClick(&edit, Qt::Key_Up);
             QTest::keyClick(&edit, Qt::Key_Down);
         },
         "12.34", 3, 0},
        {"Cyrillic upper case letters", "UUU-??", nullptr, 0, 0, false, type(u"жёя5фы"),
         "ЖЁЯ-фы", 5, 1},
        {"lower case letters and digits", "LL AA", nullptr, 0, 0, false, type(u"ЙQ Ъ9"),
         "йq Ъ9", 4, 1},
        {"a literal is stepped over", "(###) ###", nullptr, 0, 0, false, type(u"495123"),
         "(495) 123", 8, 0},
        {"nothing left to type into", "#)", "1)", 2, 2, false, type(u"2"), "1)", 2, 1},
        {"Home goes to the first data position", "(###)", "(12_)", 4, 4, false,
         press(Qt::Key_Home), "(12_)", 1, 0},
        {"End stays behind the entered data", "##.##", "12.__", 0, 0, false,
         press(Qt::Key_End), "12.__", 2, 0},
        {"Left and Right step over literals", "##.##", "12.34", 3, 3, false,
         [](CEditEx& edit) {
             // Left goes from 3 to 1 over the literal at 2, the first Right returns to 3 and the
             // second reaches 4. A caret that stopped on the literal would end at 3.
             QTest::keyClick(&edit, Qt::Key_Left);
             QTest::keyClick(&edit, Qt::Key_Right);
             QTest::keyClick(&edit, Qt::Key_Right);
         },
         "12.34", 4, 0},
        {"Right stops at the end of the data", "##.##", "1_.__", 1, 1, false,
         press(Qt::Key_Right), "1_.__", 1, 0},
    };
    // A separate edit for each row, not the fixture's m_edit, keeps the insert mode and the undo
    // texts of one row out of the next.
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.what);
        CEditEx edit;
        edit.SetPromptChar('_');
        edit.SetMask(c.mask);
        if (c.raw)
            edit.SetData(c.raw, 0, false, false);
        edit.resize(200, 24);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        // Qt's setSelection takes a start and a length, not two ends, and an empty selection is
        // set as a plain caret.
        if (c.selStart == c.selEnd)
            edit.setCursorPosition(c.selStart);
        else
            edit.setSelection(c.selStart, c.selEnd - c.selStart);
        if (c.insertMode)
            QTest::keyClick(&edit, Qt::Key_Insert);
        // Created after the setup, so that it counts the beeps of the row's own keys and nothing
        // from preparing the edit.
        BeepCounter beeps;
        c.keys(edit);
        EXPECT_EQ(edit.GetRawData(), c.expected);
        // The displayed text must equal the raw data after the keys, so an operation that changed
        // the data without updating the display fails here.
        EXPECT_EQ(ui::FromQString(edit.text()), c.expected);
        EXPECT_EQ(edit.cursorPosition(), c.caret);
        EXPECT_EQ(beeps.Count(), c.beeps);
        // Rows with no beep must pass this too; it concerns the kind of the beeps, not their
        // number.
        EXPECT_TRUE(beeps.AllOf(MB_ICONEXCLAMATION));
    }
}

TEST_F(MaskedEdit, ReadOnlyTakesNoCharactersAndAPlainEditIsQts)
{
    Show("##.##", "12.34");
    // The Windows style has to reach Qt's own read-only flag, which the next line reads.
    m_edit.ModifyStyle(0, ES_READONLY);
    EXPECT_TRUE(m_edit.isReadOnly());
    // From 1 Backspace, Delete and a digit would each change "12.34" if they were let through.
    m_edit.setCursorPosition(1);
    QTest::keyClick(&m_edit, Qt::Key_Backspace);
    QTest::keyClick(&m_edit, Qt::Key_Delete);
    testsupport::TypeText(m_edit, QStringLiteral("9"));
    EXPECT_EQ(Raw(), "12.34");

    // No mask is set on this one, so typing and Backspace work as in an ordinary line edit, and
    // GetData returns the shown text without padding.
    CEditEx plain;
    plain.show();
    testsupport::TypeText(plain, QStringLiteral("Счёт 12"));
    QTest::keyClick(&plain, Qt::Key_Backspace);
    EXPECT_EQ(plain.text(), QStringLiteral("Счёт 1"));
    std::string data;
    plain.GetData(data, false);
    EXPECT_EQ(data, "Счёт 1");
}

TEST_F(MaskedEdit, AnInputMethodTypesThroughTheMask)
{
    Show("UU#");
    // An input method delivers its text as one commit string and not as key presses, so the three
    // characters must be taken through the mask one by one: two letters raised to upper case by
    // "U", then a digit for "#".
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("эю7"));
    QApplication::sendEvent(&m_edit, &commit);
    EXPECT_EQ(Raw(), "ЭЮ7");
}

TEST_F(MaskedEdit, EditCommandsWorkOnTheDataPositions)
{
    // The clipboard is shared by the whole application, so each step below sets it before pasting
    // or fills it by its own copy before reading.
    QClipboard& clipboard = *QGuiApplication::clipboard();
    Show("##.##", "1_.34");
    // Selects literals and empty positions too. The copy drops the "." and turns the empty
    // position into a space, so that "1_.34" gives "1 34" and the gap is kept.
    m_edit.OnEditSelectAll();
    m_edit.OnEditCopy();
    EXPECT_EQ(clipboard.text(), QStringLiteral("1 34"));   // literals are never copied

    struct Paste
    {
        const char* raw;
        int caret;
        const char* text;
        const char* expected;
        int caretAfter;
    };
    // A paste pushes existing data right, except from the first position, where it replaces
    // everything. Characters the mask refuses are passed over: of "x4" at 1 only the 4 is entered.
    // The caret ends on the data position where the paste began, not behind the pasted text.
    const Paste pastes[] = {
        {"12.3_", 3, "56", "12.53", 3},   // the "6" falls off the full data
        {"12.3_", 0, "56", "56.__", 0},   // from the first position: all replaced
        {"12.3_", 2, "9", "12.93", 3},    // from a literal: to the next data position
        {"1_.__", 1, "x4", "14.__", 1},
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.text);
        // The same edit serves all rows; laying in a text from position 0 wipes what the previous
        // row left.
        m_edit.SetData(p.raw, 0, false, false);
        m_edit.setCursorPosition(p.caret);
        clipboard.setText(ui::ToQString(p.text));
        m_edit.OnEditPaste();
        EXPECT_EQ(Raw(), p.expected);
        EXPECT_EQ(m_edit.cursorPosition(), p.caretAfter);
    }

    m_edit.SetData("12.34", 0, false, false);
    // The length 2 covers the digit at 1 and the literal at 2. Only the digit is copied, and 3 and
    // 4 are pulled left over the literal: "13.4_".
    m_edit.setSelection(1, 2);
    m_edit.OnEditCut();
    EXPECT_EQ(clipboard.text(), QStringLiteral("2"));
    EXPECT_EQ(Raw(), "13.4_");
    EXPECT_EQ(m_edit.cursorPosition(), 1);

    // Ctrl+V and Ctrl+C take the masked paths too.
    clipboard.setText(QStringLiteral("7"));
    // From the first position the paste replaces the "13.4_" left by the cut, so a single 7
    // remains.
    m_edit.setCursorPosition(0);
    QTest::keyClick(&m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Raw(), "7_.__");
    m_edit.SetData("98.76", 0, false, false);
    m_edit.setSelection(0, 5);
    QTest::keyClick(&m_edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("9876"));

    // Commands by id, as an accelerator or a host sends them, and their update handlers.
    m_edit.setCursorPosition(2);
    EXPECT_TRUE(m_edit.OnCommand(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(m_edit.selectedText(), QStringLiteral("98.76"));
    // An id the edit does not handle gives false, which lets the caller offer the command
    // elsewhere.
    EXPECT_FALSE(m_edit.OnCommand(57600));
    QWidget window;
    // The router supplies the QAction behind a command id; CCmdUI passes the enabled state on to
    // it, and the test reads it there.
    ui::CommandRouter router(window);
    CCmdUI cut(ID_EDIT_CUT, router.Action(ID_EDIT_CUT));
    // Everything is still selected by the command above, so Cut is enabled. Setting the caret
    // drops the selection, and the second update must disable it again.
    m_edit.OnUpdateEditCut(&cut);
    EXPECT_TRUE(router.Action(ID_EDIT_CUT).isEnabled());
    m_edit.setCursorPosition(1);
    m_edit.OnUpdateEditCut(&cut);
    EXPECT_FALSE(router.Action(ID_EDIT_CUT).isEnabled());
    // With an empty clipboard there is nothing to paste, whatever the selection.
    clipboard.clear();
    CCmdUI paste(ID_EDIT_PASTE, router.Action(ID_EDIT_PASTE));
    m_edit.OnUpdateEditPaste(&paste);
    EXPECT_FALSE(router.Action(ID_EDIT_PASTE).isEnabled());
}

TEST_F(MaskedEdit, TheContextMenuPastesThroughTheMask)
{
    Show("##.##", "12.3_");
    // The 5 pushes the 3 right and the x is refused, so "12.3_" must become "12.53". Qt's own
    // paste would not follow the mask this way.
    QGuiApplication::clipboard()->setText(QStringLiteral("5x"));
    m_edit.setCursorPosition(3);
    QContextMenuEvent request(QContextMenuEvent::Mouse, {5, 5}, m_edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&m_edit, &request);
    QMenu* menu = nullptr;
    // The menu stays open after sendEvent has returned, and nothing hands it to the test, so it is
    // looked for among the visible top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMenu*>(widget); found && found->isVisible())
            menu = found;
    ASSERT_NE(menu, nullptr);
    QAction* pasteAction = nullptr;
    int shown = 0;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        ++shown;
        // The entry is recognised by the shortcut in its text, as its label may depend on the
        // language.
        if (action->text().contains(QKeySequence(QKeySequence::Paste).toString()))
            pasteAction = action;
    }
    EXPECT_EQ(shown, 6);   // Undo, Cut, Copy, Paste, Delete, Select All: no Redo
    ASSERT_NE(pasteAction, nullptr);
    pasteAction->trigger();
    // Triggering an action from code does not close the menu, and one left open could be found by
    // a later search.
    menu->close();
    EXPECT_EQ(Raw(), "12.53");
}

TEST_F(MaskedEdit, AClickPastTheDataPutsTheCaretBehindIt)
{
    Show("##.##", "1_.__");
    // The click falls on boundary 4, but the data ends behind the 1, so the caret goes to 1.
    QTest::mouseClick(&m_edit, Qt::LeftButton, {}, PointOf(4));
    EXPECT_EQ(m_edit.cursorPosition(), 1);
    // With nothing entered the caret goes to the first data position, behind the opening bracket
    // and not to 0.
    Show("(###)", "(___)");
    QTest::mouseClick(&m_edit, Qt::LeftButton, {}, PointOf(4));
    EXPECT_EQ(m_edit.cursorPosition(), 1);
}

// Sends enter, move and drop as the window system would.
bool Drop(QWidget& target, const QString& text, QPoint point, bool* enterAccepted = nullptr)
{
    // `data` lives on the stack and the events hold only its address. This works because sendEvent
    // returns after the target has handled the event.
    QMimeData data;
    data.setText(text);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    // Both conditions are needed: a target can refuse by ignoring the event or by choosing
    // IgnoreAction.
    const bool accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    // Hands out the answer to the move, the last one before the drop, and not the answer to the
    // enter event.
    if (enterAccepted)
        *enterAccepted = accepted;
    if (!accepted)   // the window system drops only where the last move was accepted
        return false;
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::CopyAction);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

TEST_F(MaskedEdit, DroppedTextLandsWhereTheMaskTakesIt)
{
    Show("##.##", "12.34");
    // Without EnableDragDrop nothing is taken.
    EXPECT_FALSE(Drop(m_edit, QStringLiteral("9"), PointOf(1)));
    EXPECT_EQ(Raw(), "12.34");
    m_edit.EnableDragDrop();

    // Starts as true so that the false expected below must have been written by Drop.
    bool accepted = true;
    EXPECT_FALSE(Drop(m_edit, QStringLiteral("ab"), PointOf(1), &accepted));
    EXPECT_FALSE(accepted);
    // OnValidData answers 1 for a text that cannot be taken at the point and 0 for one that can.
    EXPECT_EQ(m_edit.OnValidData(PointOf(1), "ab"), 1);
    EXPECT_EQ(Raw(), "12.34");

    // Dropped characters overwrite and do not push: 9 at 1 replaces the 2, and the 3 and 4 keep
    // their places.
    EXPECT_TRUE(Drop(m_edit, QStringLiteral("9"), PointOf(1), &accepted));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Raw(), "19.34");
    EXPECT_TRUE(Drop(m_edit, QStringLiteral("56"), PointOf(2)));   // the literal is passed
    EXPECT_EQ(Raw(), "19.56");
    // The 5 fits at 3, but the a is refused at 4, so the text as a whole is refused. In "567" the
    // 5 and 6 use up the last two positions, and the 7 is not tested.
    EXPECT_EQ(m_edit.OnValidData(PointOf(3), "5a"), 1);
    EXPECT_EQ(m_edit.OnValidData(PointOf(3), "567"), 0);   // the mask is used up first

    CEditEx plain;
    plain.setText(QStringLiteral("1234"));
    plain.resize(200, 24);
    plain.show();
    plain.EnableDragDrop();
    // Four characters are there already: three more make 7 and exceed the limit of 6, two more
    // just reach it.
    plain.setMaxLength(6);
    EXPECT_EQ(plain.OnValidData({1, 1}, "abc"), 1);   // beyond the limit
    EXPECT_EQ(plain.OnValidData({1, 1}, "ab"), 0);
    // The point lies at the left edge, before the first character. Without a mask the text is
    // inserted and nothing is overwritten.
    EXPECT_TRUE(Drop(plain, QStringLiteral("ab"), {1, 12}));
    EXPECT_EQ(plain.text(), QStringLiteral("ab1234"));
}

// A drag whose drop is made by the test: the window system's drag needs a display.
class DraggingEdit : public CEditEx
{
public:
    // Stands for what the drop target reports back: a move makes the edit remove the dragged text,
    // a copy leaves it.
    Qt::DropAction answer = Qt::MoveAction;
    QString dragged;
    int drags = 0;

protected:
    Qt::DropAction DoDragDrop(QMimeData* data) override
    {
        // The callee owns the data, as QDrag would after setMimeData, so the override has to free
        // it. The text is copied out before that.
        std::unique_ptr<QMimeData> owned(data);
        dragged = data->text();
        ++drags;
        // While its drag runs, the control refuses its own text.
        EXPECT_EQ(OnSetData({1, 1}, "1"), 0);
        return answer;
    }
};

TEST_F(MaskedEdit, DraggingOutAsAMoveRemovesTheText)
{
    struct Drag
    {
        const char* mask;
        const char16_t* text;
        int selStart;
        int selEnd;
        Qt::DropAction answer;
        const char16_t* dragged;
        const char16_t* after;
    };
    // In the masked row the selection from 1 to 4 covers "2.3". The literal is left out of the
    // dragged text, and after the move the 4 is pulled to 1: "14.__".
    const Drag drags[] = {
        {"", u"Иванов Пётр", 4, 9, Qt::MoveAction, u"ов Пё", u"Ивантр"},
        {"", u"Иванов Пётр", 4, 9, Qt::CopyAction, u"ов Пё", u"Иванов Пётр"},
        {"##.##", u"12.34", 1, 4, Qt::MoveAction, u"23", u"14.__"},
    };
    // The event is built by hand to carry the left button as held down; without it the move would
    // be no dragging. The button field itself is NoButton, as for every Qt mouse move.
    const auto moveTo = [](QWidget& widget, QPointF point) {
        QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(QString::fromUtf16(d.after).toStdString());
        DraggingEdit edit;
        edit.SetPromptChar('_');
        edit.SetMask(d.mask);
        // For the rows without a mask SetData returns false although it sets the text, so its
        // result is not checked.
        edit.SetData(ui::FromQString(QString::fromUtf16(d.text)).c_str(), 0, false, false);
        edit.answer = d.answer;
        edit.resize(200, 24);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        edit.EnableDragDrop();
        // The user selects by dragging and goes on out of the control.
        QTest::mousePress(&edit, Qt::LeftButton, {}, PointAt(edit, d.selStart));
        moveTo(edit, PointAt(edit, d.selEnd));
        EXPECT_EQ(edit.selectedText().size(), d.selEnd - d.selStart);
        EXPECT_EQ(edit.drags, 0);   // inside the control: no drag yet
        // The edit is 200 pixels wide, so x = 250 lies outside and starts the drag. The next move,
        // with the button still down, must not start a second one.
        moveTo(edit, {250, 12});
        moveTo(edit, {260, 12});    // one drag until the button goes up
        EXPECT_EQ(edit.drags, 1);
        EXPECT_EQ(edit.dragged, QString::fromUtf16(d.dragged));
        EXPECT_EQ(edit.text(), QString::fromUtf16(d.after));
        QTest::mouseRelease(&edit, Qt::LeftButton, {}, {260, 12});
    }
}

TEST_F(MaskedEdit, APinnedControlStaysInItsRectangle)
{
    QWidget parent;
    parent.resize(400, 200);
    // The parent owns the edit and deletes it at the end of the test.
    CEditEx* edit = new CEditEx(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // From here on both setGeometry and move must end in this rectangle, size included, until a
    // null rectangle releases the control.
    edit->SetNewPos(QRect(10, 20, 120, 22));
    edit->setGeometry(200, 100, 50, 30);
    EXPECT_EQ(edit->geometry(), QRect(10, 20, 120, 22));
    edit->move(0, 0);
    EXPECT_EQ(edit->geometry(), QRect(10, 20, 120, 22));
    edit->SetNewPos(QRect());
    edit->move(5, 5);
    EXPECT_EQ(edit->pos(), QPoint(5, 5));
}

TEST_F(MaskedEdit, ColoursAndAnAcceleratorTable)
{
    Show("##.##", "12.34");
    // Until a colour is set, the system's window colour is reported.
    EXPECT_EQ(m_edit.GetBkColor(), GetSysColor(COLOR_WINDOW));
    m_edit.SetBkColor(RGB(255, 255, 200));
    m_edit.SetTextColor(RGB(0, 0, 128));
    m_edit.SetDisabledBkColor(RGB(200, 200, 200));
    // The enabled and the disabled background live in separate palette groups, so neither setter
    // may overwrite the other's colour.
    EXPECT_EQ(m_edit.palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 200));
    EXPECT_EQ(m_edit.palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 128));
    EXPECT_EQ(m_edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(200, 200, 200));
    EXPECT_EQ(m_edit.GetTextColor(), RGB(0, 0, 128));

    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    // The second entry has no modifier and fires on F9 alone. The table's commands run through the
    // same masked paths as the edit commands: the 9 pasted at 3 of "12.3_" pushes the 3 right and
    // gives "12.93".
    EXPECT_TRUE(m_edit.SetNewAccelerator({{FVIRTKEY | FCONTROL, 'Q', ID_EDIT_SELECT_ALL},
                                          {FVIRTKEY, 0x78, ID_EDIT_PASTE}}));
    m_edit.setCursorPosition(1);
    QTest::keyClick(&m_edit, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(m_edit.selectedText(), QStringLiteral("12.34"));
    m_edit.SetData("12.3_", 0, false, false);
    m_edit.setCursorPosition(3);
    QTest::keyClick(&m_edit, Qt::Key_F9);
    EXPECT_EQ(Raw(), "12.93");
    // An empty table is refused with false.
    EXPECT_FALSE(m_edit.SetNewAccelerator({}));
}

// A dialog with a masked amount, bound by DDX_Control and exchanged by DDX_Mask, framed
// by a group frame, with an icon button beside it as the runtime's fields have.
class AmountDialog : public CDialog
{
public:
    AmountDialog() : CDialog(30000) {}
    std::string m_strAmount;
    std::string m_strAmountRaw;
    CEditEx* m_editAmount = nullptr;
    CButtonIco* m_button = nullptr;
    int m_buttonClicks = 0;

protected:
    bool OnInitDialog() override
    {
        // m_editAmount is still null here, as DDX_Control binds it during the first exchange, so
        // the edit is fetched by its id. The prompt and the mask must be set before the base class
        // runs that exchange, or the amount would be laid into an edit without a mask.
        auto* edit = dynamic_cast<CEditEx*>(GetDlgItem(1000));
        edit->SetPromptChar('_');
        edit->SetMask("###.##");
        const ui::DialogBaseUnits base = ui::BaseUnitsOf(font());
        auto* frame = new quorkit::CGroupBoxCtrl;
        frame->Create(0, WS_EX_CLIENTEDGE, ui::DialogRect(base, 4, 4, 162, 32), this, 1001);
        // The frame is created after the edit and would lie above it; lowering it keeps the edit
        // visible and within reach of the mouse.
        frame->lower();
        m_button = new CButtonIco;
        m_button->CreateIco(WS_TABSTOP, 0, ui::DialogRect(base, 132, 13, 14, 14), this, 1002);
        m_button->SetIconMemo();
        // Counts a click only if it carries code 1 and names this dialog as its target, so a
        // signal with other arguments fails the test.
        connect(m_button, &CButtonIco::IconButtonClicked, this, [this](int code, QWidget* to) {
            if (code == 1 && to == this)
                ++m_buttonClicks;
        });
        // Called last, because the base class starts the exchange that fills the edit.
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Has to come before DDX_Mask, which dereferences the pointer that is bound here.
        DDX_Control(pDX, 1000, m_editAmount);
        DDX_Mask(pDX, *m_editAmount, m_strAmount, m_strAmountRaw);
    }
};

TEST(DDX_Mask, MovesTheDataAndTheRawTextBothWays)
{
    // Must outlive the dialog's run, as DoModal builds the dialog from its template.
    const ui::ResourceModule resources("test", QStringLiteral(":/quorkittest"));
    AmountDialog dialog;
    dialog.m_strAmount = "12x3";   // what the mask refuses is dropped
    ModalDriver driver;
    // The handler runs while DoModal below is waiting, so it must end by closing the dialog; the
    // Return key does that.
    driver.HandleDialog<AmountDialog>([](AmountDialog& shown) {
        ASSERT_NE(shown.m_editAmount, nullptr);
        EXPECT_EQ(shown.m_editAmount->text(), QStringLiteral("123.__"));
        shown.m_editAmount->setFocus();
        // Position 4 is the first one behind the point of "123.__", so the typed 5 gives "123.5_".
        shown.m_editAmount->setCursorPosition(4);
        testsupport::TypeText(*shown.m_editAmount, QStringLiteral("5"));
        shown.m_button->click();
        // Lets events that the click may have queued arrive before the clicks are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.m_buttonClicks, 1);
        // QPixmap::save does not create missing directories.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CEditEx.png")));
        QTest::keyClick(shown.m_editAmount, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The data leaves out the point and gives the last, empty position as a space; the raw text
    // keeps both the point and the prompt.
    EXPECT_EQ(dialog.m_strAmount, "1235 ");
    EXPECT_EQ(dialog.m_strAmountRaw, "123.5_");
}

}
