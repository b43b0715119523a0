// Text drops with the window's consent, the drag-out list box and decimal cutting.
#include <quorkit/COleDropTargetText.h>
#include <quorkit/COutDragListBox.h>
#include <quorkit/RoundDbl.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RoundDbl, CutsByRepeatedMultiplication)
{
    struct Case { double value; int decimals; double expected; };
    // The value is scaled, cut towards zero and scaled back: 2.678 with 2 decimals becomes 267.8,
    // then 267, then 2.6700000000000004, whose tail the scaling back leaves. Negative decimals cut
    // before the point, so 1234.5 with -2 gives 1200. In the last case 65537 has 1 in its low 16
    // bits.
    const Case cases[] = {
        {2.678, 2, 2.6700000000000004},
        {-2.678, 2, -2.6700000000000004},
        {5.5, 0, 5.0},
        {1234.5, -2, 1200.0},
        {0.29, 2, 0.28},   // 0.29 x 100 is just below 29
        {-0.999, 0, -0.0},
        {7.0, 65536 + 1, 7.0},   // only the low 16 bits count: 1 decimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const double result = RoundDbl(c.value, c.decimals);
        // The bytes are compared because == takes -0.0 and 0.0 for equal and would miss a lost
        // sign in the case of -0.999. It also demands the last bit of the inexact results.
        EXPECT_EQ(std::memcmp(&result, &c.expected, sizeof result), 0)
            << std::hexfloat << result << " != " << c.expected;
    }
}

// A window that answers the drop target's question and records what it was asked.
class CheckingEdit : public QLineEdit, public CDropTextCheck
{
public:
    // Each question overwrites the one before, so after several events the fields hold the latest.
    int OnDropTextCheck(const QPoint& point, const char* text) override
    {
        askedAt = point;
        asked = text;
        return answer;
    }
    // 0 consents to the drop; the tests set 1 to refuse it.
    int answer = 0;
    QPoint askedAt;
    std::string asked;
};

// A window that inserts dropped text itself, as the masked edit does.
class InsertingEdit : public QLineEdit, public CDropTextInsert
{
public:
    // Only records the call and leaves the edit's own text alone, so a change of that text could
    // come from nowhere but the drop target.
    int OnDropTextInsert(const QPoint& point, const char* text) override
    {
        insertedAt = point;
        inserted = text;
        return taken;
    }
    // 1 tells the target that the text was taken; 0 makes it refuse the drop.
    int taken = 1;
    QPoint insertedAt;
    std::string inserted;
};

// The caller owns the result. The drag events merely point to it, so it has to outlive them; the
// tests keep it in a unique_ptr.
QMimeData* TextData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

// Sends enter, move and drop as the window system would; returns the accepted actions.
struct DragOutcome
{
    // IgnoreAction when the enter event was not accepted.
    Qt::DropAction onEnter;
    bool moveAccepted;
    // Filled in even when the move was refused, so it means something only together with
    // moveAccepted.
    Qt::DropAction onMove;
    bool dropAccepted;
};

// The events go straight to the widget, without a real drag. Each is sent whatever the answer to
// the one before, so a refusal has to hold at every stage and not just on entering.
DragOutcome DragAndDrop(QWidget* target, const QMimeData* data, QPoint point,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool drop = true)
{
    // Zeroed, so dropAccepted reads false when no drop is sent.
    DragOutcome outcome{};
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    outcome.onEnter = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    outcome.moveAccepted = move.isAccepted();
    outcome.onMove = move.dropAction();
    if (drop) {
        QDropEvent dropEvent(QPointF(point), actions, data, Qt::LeftButton, modifiers);
        // The drop carries the action chosen during the move, so a choice made there, such as
        // Shift for moving, reaches the drop.
        dropEvent.setDropAction(outcome.onMove);
        QApplication::sendEvent(target, &dropEvent);
        outcome.dropAccepted = dropEvent.isAccepted();
    }
    return outcome;
}

TEST(COleDropTargetText, InsertsIntoAnEditAtThePointWithTheCaretThere)
{
    QWidget window;
    QLineEdit edit(&window);
    edit.setText(QStringLiteral("1234"));
    edit.resize(200, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Declared after the edit and therefore destroyed before the window it is registered on.
    COleDropTargetText target;
    ASSERT_TRUE(target.Register(&edit));
    QString changed;
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& t) { changed = t; });

    // The point of the third character (the caret goes between 2 and 3 there).
    QPoint point;
    // A null point doubles as "not found yet". Half the height is not zero, so a found point ends
    // the loop even at x = 0.
    for (int x = 0; x < edit.width() && point.isNull(); ++x)
        if (edit.cursorPositionAt({x, edit.height() / 2}) == 2)
            point = {x, edit.height() / 2};
    ASSERT_FALSE(point.isNull());
    std::unique_ptr<QMimeData> data(TextData(QStringLiteral("abc")));
    const DragOutcome outcome = DragAndDrop(&edit, data.get(), point);
    EXPECT_EQ(outcome.onEnter, Qt::CopyAction);
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(edit.text(), QStringLiteral("12abc34"));
    // The insertion has to raise the edit's change signal, so that code listening to it learns of
    // dropped text.
    EXPECT_EQ(changed, QStringLiteral("12abc34"));
    // The caret stays where the text was dropped, in front of "abc" and not behind it, with
    // nothing selected.
    EXPECT_EQ(edit.cursorPosition(), 2);
    EXPECT_FALSE(edit.hasSelectedText());
}

TEST(COleDropTargetText, ShiftMovesAndTheWindowMayRefuse)
{
    CheckingEdit edit;
    edit.resize(200, 30);
    COleDropTargetText target;
    target.Register(&edit);
    std::unique_ptr<QMimeData> data(TextData(QStringLiteral("Текст")));

    // No drop is sent: just the choice of action and the question to the window are looked at
    // here.
    DragOutcome outcome = DragAndDrop(&edit, data.get(), {5, 6}, Qt::ShiftModifier, false);
    EXPECT_EQ(outcome.onEnter, Qt::MoveAction);
    EXPECT_EQ(outcome.onMove, Qt::MoveAction);
    EXPECT_EQ(edit.asked, "Текст");
    EXPECT_EQ(edit.askedAt, QPoint(5, 6));

    edit.answer = 1;   // the no-drop cursor: refused on enter and on every move
    outcome = DragAndDrop(&edit, data.get(), {7, 8}, Qt::NoModifier, false);
    EXPECT_EQ(outcome.onEnter, Qt::IgnoreAction);
    EXPECT_FALSE(outcome.moveAccepted);
}

TEST(COleDropTargetText, RefusesReadOnlyEditsAndDataWithoutText)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("как было"));
    edit.setReadOnly(true);
    COleDropTargetText target;
    target.Register(&edit);
    std::unique_ptr<QMimeData> text(TextData(QStringLiteral("abc")));
    // The drop is sent although the enter event is refused, to show that the read-only text does
    // not change even then.
    DragOutcome outcome = DragAndDrop(&edit, text.get(), {2, 2});
    EXPECT_EQ(outcome.onEnter, Qt::IgnoreAction);
    EXPECT_FALSE(outcome.dropAccepted);
    EXPECT_EQ(edit.text(), QStringLiteral("как было"));

    // The edit is writable again, so the refusals that follow come from the data alone, which
    // holds a picture and no text.
    edit.setReadOnly(false);
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    outcome = DragAndDrop(&edit, &picture, {2, 2});
    EXPECT_EQ(outcome.onEnter, Qt::IgnoreAction);
    EXPECT_FALSE(outcome.moveAccepted);
    EXPECT_FALSE(outcome.dropAccepted);
    EXPECT_EQ(edit.text(), QStringLiteral("как было"));
}

TEST(COleDropTargetText, ReadsTextUpToItsFirstZeroInTheCodePage)
{
    struct Case { QString offered; bool read; std::string text; };
    // Text is cut at the first zero character, a character outside the code page becomes "?", and
    // empty text counts as none.
    const Case cases[] = {
        {QStringLiteral("Объём"), true, "Объём"},
        {QStringLiteral("до") + QChar(0) + QStringLiteral("после"), true, "до"},
        {QString(QChar(0x4E2D)), true, "?"},
        {QString(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QMimeData data;
        data.setText(c.offered);
        // A marker that shows whether a failed read touches the output: it has to be left as it
        // was.
        std::string text = "unchanged";
        EXPECT_EQ(COleDropTargetText::ReadTextData(text, &data), c.read);
        EXPECT_EQ(text, c.read ? c.text : "unchanged");
    }
    std::string text;
    EXPECT_FALSE(COleDropTargetText::ReadTextData(text, nullptr));
}

TEST(COleDropTargetText, AMaskedEditInsertsTheTextItselfAndOtherWindowsTakeItAsText)
{
    std::unique_ptr<QMimeData> data(TextData(QStringLiteral("Надпись")));

    InsertingEdit masked;
    masked.setText(QStringLiteral("000"));
    COleDropTargetText maskedTarget;
    maskedTarget.Register(&masked);
    EXPECT_TRUE(DragAndDrop(&masked, data.get(), {3, 4}).dropAccepted);
    EXPECT_EQ(masked.inserted, "Надпись");
    EXPECT_EQ(masked.insertedAt, QPoint(3, 4));
    // The edit's own text stays, because the target leaves the insertion to a window that offers
    // to do it.
    EXPECT_EQ(masked.text(), QStringLiteral("000"));
    // A window that does not take the text refuses the drop, so a moving source keeps it.
    masked.taken = 0;
    EXPECT_FALSE(DragAndDrop(&masked, data.get(), {3, 4}).dropAccepted);

    QPushButton button(QStringLiteral("Кнопка"));
    COleDropTargetText buttonTarget;
    buttonTarget.Register(&button);
    EXPECT_TRUE(DragAndDrop(&button, data.get(), {1, 1}).dropAccepted);
    // A button has no place to insert at, so the dropped text replaces its caption; for the plain
    // window below it becomes the title.
    EXPECT_EQ(button.text(), QStringLiteral("Надпись"));

    QWidget plain;
    COleDropTargetText plainTarget;
    plainTarget.Register(&plain);
    EXPECT_TRUE(DragAndDrop(&plain, data.get(), {1, 1}).dropAccepted);
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Надпись"));
}

TEST(COleDropTargetText, InsertsIntoAMultiLineEditThroughItsViewport)
{
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("первая\nвторая"));
    edit.resize(300, 200);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    COleDropTargetText target;
    target.Register(&edit);
    QTextCursor place(edit.document());
    // "первая" has six letters and the line break counts as one position, so the second line
    // starts at 7.
    place.setPosition(7);   // the start of the second line
    const QPoint point = edit.cursorRect(place).center();
    std::unique_ptr<QMimeData> data(TextData(QStringLiteral("новая ")));
    // The target is registered on the edit, but drag events for a scrolling widget arrive at its
    // viewport, and cursorRect gives the point in the viewport's coordinates too.
    EXPECT_TRUE(DragAndDrop(edit.viewport(), data.get(), point).dropAccepted);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("первая\nновая вторая"));
    EXPECT_EQ(edit.textCursor().position(), 7);
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
{
    // A move has no button that caused it, so it carries NoButton; the buttons held down are
    // passed separately, and the list box is tested on exactly that state.
    QMouseEvent event(type, QPointF(point), to->mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Catches the drags the list box starts (offscreen, a drag returns at once).
class DragCatcher : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A drag created with the list as its parent is announced here while its base class is
        // still being built, so it cannot be recognised as a QDrag yet. The child is just stored,
        // and the cast waits until the test asks.
        if (event->type() == QEvent::ChildAdded)
            if (QObject* child = static_cast<QChildEvent*>(event)->child())
                children.emplace_back(child);
        // False lets the event go on to the list, which has to behave as if nobody were watching.
        return false;
    }
    QString DraggedText() const
    {
        // A stored pointer turns null when its object is destroyed, and the cast then gives null
        // too, so drags that are gone are skipped.
        for (const QPointer<QObject>& child : children)
            if (auto* drag = qobject_cast<QDrag*>(child.data()); drag && drag->mimeData())
                return drag->mimeData()->text();
        return {};
    }
    // Counts the drags still alive among the children, not those that have already been deleted.
    int Drags() const
    {
        int drags = 0;
        for (const QPointer<QObject>& child : children)
            drags += qobject_cast<QDrag*>(child.data()) != nullptr;
        return drags;
    }
    std::vector<QPointer<QObject>> children;
};

TEST(COutDragListBox, DragsTheSelectedLineOnceTheMouseLeavesTheList)
{
    COutDragListBox list;
    list.addItems({QStringLiteral("Иванов"), QStringLiteral("Петров")});
    list.resize(200, 150);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    DragCatcher catcher;
    list.installEventFilter(&catcher);

    // Rows count from 0, so this is the middle of the second line, in the viewport's coordinates,
    // to which the mouse events are sent.
    const QPoint onSecond = list.visualItemRect(list.item(1)).center();
    SendMouse(list.viewport(), QEvent::MouseButtonPress, onSecond, Qt::LeftButton);
    ASSERT_EQ(list.currentRow(), 1);
    SendMouse(list.viewport(), QEvent::MouseMove, onSecond + QPoint(5, 0), Qt::LeftButton);
    EXPECT_EQ(catcher.Drags(), 0);   // inside the list: nothing

    SendMouse(list.viewport(), QEvent::MouseMove, {-20, onSecond.y()}, Qt::NoButton);
    EXPECT_EQ(catcher.Drags(), 0);   // outside without the button: nothing

    // Leaving the list and holding the button are both needed: each of the two moves before had
    // one of them and started nothing.
    SendMouse(list.viewport(), QEvent::MouseMove, {-20, onSecond.y()}, Qt::LeftButton);
    EXPECT_EQ(catcher.Drags(), 1);
    EXPECT_EQ(catcher.DraggedText(), QStringLiteral("Петров"));
}

TEST(COutDragListBox, CopiesTheSelectedLine)
{
    COutDragListBox list;
    // Known text goes in first, so the checks that nothing was copied have something to compare
    // with.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    EXPECT_FALSE(list.OnUpdateEditCopy());
    list.addItems({QStringLiteral("Иванов"), QString(), QStringLiteral("Сидоров")});
    // Lines in the list are enough to enable copying, even with none selected; OnEditCopy itself
    // then does nothing.
    EXPECT_TRUE(list.OnUpdateEditCopy());

    list.OnEditCopy();   // no selection: nothing
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
    list.setCurrentRow(1);
    list.OnEditCopy();   // an empty line: nothing
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
    list.setCurrentRow(2);
    // The keyboard shortcut has to lead to the same copy as the direct calls above.
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Сидоров"));
}

}
