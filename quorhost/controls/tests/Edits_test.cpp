// The edits offscreen: colours of the settings, the accelerator table and shortcut keys,
// text dragged out and dropped in, the masked edit fed key events, and the unit edit.
#include "FrameApp.h"
#include "Formats.h"
#include "ModelHarness.h"

#include <controls/CqrnDropSource.h>
#include <controls/CqrnEditColor.h>
#include <controls/CqrnMEdit.h>
#include <controls/CqrnUnitEdit.h>
#include <interpreter/sString.h>
#include <shell/CLaunchpadApp.h>
#include <testing/TestEnvironment.h>
#include <testing/Typing.h>
#include <ui/Colors.h>
#include <ui/MessageBox.h>
#include <waypoint/ProfilePaths.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls::CqrnUnitModel;

void SavePicture(QWidget& widget, const char* name)
{
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                   + QString::fromUtf8(name) + QStringLiteral(".png")));
}

// Counts the warning sounds while it lives.
class Beeps
{
public:
    Beeps()
    {
        m_previous = ui::SetBeepHook([this](std::uint32_t) { ++count; });
    }
    ~Beeps() { ui::SetBeepHook(m_previous); }
    int count = 0;

private:
    ui::BeepHook m_previous;
};

QString Clipboard()
{
    return QApplication::clipboard()->text();
}

void Key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&widget, key, modifiers);
}

// Sends enter, move and drop as the window system would; whether the drop was taken.
bool Drop(QWidget& target, const QString& text, QPoint point)
{
    QMimeData data;
    data.setText(text);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction)
        return false;
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::CopyAction);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

QColor PixelAt(QWidget& widget, QPoint point)
{
    return widget.grab().toImage().pixelColor(point);
}

void ResetColours()
{
    CLaunchpadApp::s_use_windows_color = 1;
    waypoint::ResetProcessState();
}
const bool registered = testsupport::AddTestReset(ResetColours);

TEST(Edits, ColoursFollowTheSettingsOrTheSystem)
{
    FrameApp app;
    ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
    WritePrivateProfileStringPP("COLOR", "248", "0,0,255");
    WritePrivateProfileStringPP("COLOR", "249", "255,255,0");
    WritePrivateProfileStringPP("COLOR", "247", "0,128,0");
    CLaunchpadApp::s_use_windows_color = 0;
    CqrnEditColor edit;
    edit.resize(140, 26);
    edit.setText(QStringLiteral("Цвет"));
    const QPoint inside(edit.width() - 6, edit.height() / 2);
    EXPECT_EQ(PixelAt(edit, inside), QColor(0, 0, 255));
    EXPECT_EQ(edit.TextColor(), RGB(255, 255, 0));
    SavePicture(edit, "CqrnEditColor");
    edit.setEnabled(false);
    EXPECT_EQ(PixelAt(edit, inside), QColor(0, 128, 0));

    CLaunchpadApp::s_use_windows_color = 1;
    edit.setEnabled(true);
    EXPECT_EQ(PixelAt(edit, inside), ui::ToQColor(GetSysColor(COLOR_WINDOW)));
    // Colours set by hand stay without the follow-settings flag.
    edit.m_followSettings = false;
    edit.SetBackColor(RGB(10, 20, 30));
    EXPECT_EQ(PixelAt(edit, inside), QColor(10, 20, 30));
}

TEST(Edits, TheAcceleratorsAndShortcutsWorkTheClipboard)
{
    CqrnEditColor edit;
    edit.setText(QStringLiteral("один два"));
    edit.setSelection(0, 4);
    Key(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("один"));
    edit.setSelection(5, 3);
    Key(edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("два"));
    edit.setCursorPosition(0);
    Key(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("дваодин два"));
    // The paste is undoable.
    Key(edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("один два"));
    Key(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), edit.text());
    edit.setCursorPosition(2);
    Key(edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(Clipboard(), QStringLiteral("один два"));
    // The Russian layout's letter on the C key copies too.
    edit.setText(QStringLiteral("abc"));
    edit.selectAll();
    QApplication::clipboard()->clear();
    QKeyEvent russianC(QEvent::KeyPress, 0x0421, Qt::ControlModifier, QStringLiteral("\x11"));
    QApplication::sendEvent(&edit, &russianC);
    EXPECT_EQ(Clipboard(), QStringLiteral("abc"));
    // A read-only edit copies but neither cuts nor pastes.
    edit.setReadOnly(true);
    Key(edit, Qt::Key_X, Qt::ControlModifier);
    edit.Paste();
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST(Edits, TextIsDroppedAtThePointerOnlyIntoAnEditWithoutFocusThatCanChange)
{
    QWidget window;
    CqrnEdit focused(&window);
    CqrnEdit edit(&window);
    edit.move(0, 40);
    edit.resize(200, 26);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focused.setFocus();
    edit.setText(QStringLiteral("начало"));
    const QPoint end(edit.width() - 10, edit.height() / 2);
    // Not before the drop target is registered.
    EXPECT_FALSE(Drop(edit, QStringLiteral("x"), end));
    edit.RegisterDropTarget();
    EXPECT_TRUE(Drop(edit, QStringLiteral(" и конец"), end));
    EXPECT_EQ(edit.text(), QStringLiteral("начало и конец"));
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(edit.DropCaret(), -1);

    // The edit with the focus, a read-only edit: refused.
    EXPECT_FALSE(Drop(edit, QStringLiteral("y"), end));
    focused.setFocus();
    edit.setReadOnly(true);
    EXPECT_FALSE(Drop(edit, QStringLiteral("y"), end));
    edit.setReadOnly(false);

    // At most a hundred characters; the drop caret shows while the drag is over the edit.
    edit.setText(QString());
    EXPECT_TRUE(Drop(edit, QString(150, u'\u0436'), end));  // ж
    EXPECT_EQ(edit.text(), QString(100, u'\u0436'));  // ж
    focused.setFocus();
    edit.setText(QStringLiteral("ab"));
    QMimeData data;
    data.setText(QStringLiteral("z"));
    QDragEnterEvent enter(QPoint(2, 13), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    QDragMoveEvent over(QPoint(2, 13), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &over);
    EXPECT_EQ(edit.DropCaret(), 0);
    SavePicture(edit, "CqrnEdit");
    QDragLeaveEvent leave;
    QApplication::sendEvent(&edit, &leave);
    EXPECT_EQ(edit.DropCaret(), -1);
}

TEST(Edits, TheSelectionIsDraggedOutWithItsPicture)
{
    QWidget window;
    CqrnEdit edit(&window);
    edit.resize(200, 26);
    window.show();
    edit.RegisterDropTarget();
    edit.setText(QStringLiteral("перетащить это"));
    edit.setSelection(0, 10);
    QString dragged;
    bool withPicture = false;
    const auto previous = CqrnDropSource::SetDragHook(
        [&](const QMimeData& data, const QPixmap& image, Qt::DropActions) {
            dragged = data.text();
            withPicture = !image.isNull();
            return Qt::CopyAction;
        });
    const QPoint inSelection(edit.CharX(3), edit.height() / 2);
    QMouseEvent hover(QEvent::MouseMove, QPointF(inSelection), edit.mapToGlobal(QPointF(inSelection)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &hover);
    EXPECT_EQ(edit.cursor().shape(), Qt::ArrowCursor);
    QTest::mousePress(&edit, Qt::LeftButton, {}, inSelection);
    QMouseEvent move(QEvent::MouseMove, QPointF(inSelection + QPoint(30, 0)),
                     edit.mapToGlobal(QPointF(inSelection + QPoint(30, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &move);
    CqrnDropSource::SetDragHook(previous);
    EXPECT_EQ(dragged, QStringLiteral("перетащить"));
    EXPECT_TRUE(withPicture);
}

class MaskedEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(300, 60);
        m_edit.resize(240, 26);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_edit.setFocus();
    }
    QString Shown() const { return m_edit.text(); }

    QWidget m_window;
    CqrnMEdit m_edit{&m_window};
    Beeps m_beeps;
};

TEST_F(MaskedEdit, ATelephoneMaskFilledByKeys)
{
    m_edit.SetMask("(###) ###-####");
    EXPECT_EQ(m_edit.cursorPosition(), 1);
    testsupport::TypeText(m_edit, QStringLiteral("5551234567"));
    EXPECT_EQ(Shown(), QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(m_edit.GetMaskedText(false), "5551234567");
    EXPECT_EQ(m_beeps.count, 0);
    SavePicture(m_edit, "CqrnMEdit");

    // A refused key beeps and changes nothing.
    Key(m_edit, Qt::Key_Home);
    testsupport::TypeText(m_edit, QStringLiteral("я"));
    EXPECT_EQ(m_beeps.count, 1);
    EXPECT_EQ(Shown(), QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(m_edit.cursorPosition(), 1);
    // Backspace and Delete move what follows; the caret stays on editable places.
    Key(m_edit, Qt::Key_Right);
    Key(m_edit, Qt::Key_Right);
    EXPECT_EQ(m_edit.cursorPosition(), 3);
    Key(m_edit, Qt::Key_Right);
    EXPECT_EQ(m_edit.cursorPosition(), 6);
    Key(m_edit, Qt::Key_Backspace);
    EXPECT_EQ(Shown(), QStringLiteral("(551) 234-567 "));
    Key(m_edit, Qt::Key_Delete);
    EXPECT_EQ(Shown(), QStringLiteral("(552) 345-67  "));
    // Shift with an arrow selects as the line edit does.
    Key(m_edit, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(m_edit.hasSelectedText());
}

TEST_F(MaskedEdit, LettersTakeTheirCaseAndLiteralsAreSkipped)
{
    m_edit.SetMask("UU № ###");
    testsupport::TypeText(m_edit, QStringLiteral("жq12"));
    EXPECT_EQ(Shown(), QStringLiteral("ЖQ № 12 "));
    EXPECT_EQ(m_edit.GetMaskedText(true), "ЖQ12");
    EXPECT_EQ(m_beeps.count, 0);
}

TEST_F(MaskedEdit, InsertModeBeepsWhenTheMaskIsFull)
{
    m_edit.SetMask("###");
    testsupport::TypeText(m_edit, QStringLiteral("123"));
    Key(m_edit, Qt::Key_Home);
    Key(m_edit, Qt::Key_Insert);
    testsupport::TypeText(m_edit, QStringLiteral("4"));
    EXPECT_EQ(Shown(), QStringLiteral("123"));
    EXPECT_EQ(m_beeps.count, 1);
    // Room again after a Delete.
    Key(m_edit, Qt::Key_End);
    Key(m_edit, Qt::Key_Backspace);
    Key(m_edit, Qt::Key_Home);
    testsupport::TypeText(m_edit, QStringLiteral("4"));
    EXPECT_EQ(Shown(), QStringLiteral("412"));
}

TEST_F(MaskedEdit, CopyAndPasteGoThroughTheMask)
{
    m_edit.SetMask("##.##");
    testsupport::TypeText(m_edit, QStringLiteral("1234"));
    Key(m_edit, Qt::Key_A, Qt::ControlModifier);
    Key(m_edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("1234"));
    QApplication::clipboard()->setText(QStringLiteral("9x8"));
    Key(m_edit, Qt::Key_Home);
    Key(m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(), QStringLiteral("98.  "));
    EXPECT_EQ(m_beeps.count, 0);
    // Cut leaves the literals.
    m_edit.selectAll();
    m_edit.Cut();
    // Empty places are copied as blanks.
    EXPECT_EQ(Clipboard(), QStringLiteral("98  "));
    EXPECT_EQ(Shown(), QStringLiteral("  .  "));
    // A click behind the text snaps back to it.
    m_edit.SetMaskedText("12", 0, false, true, false);
    QTest::mouseClick(&m_edit, Qt::LeftButton, {}, QPoint(m_edit.width() - 5, 13));
    EXPECT_EQ(m_edit.cursorPosition(), 1);
}

TEST_F(MaskedEdit, DroppedTextJoinsTheValue)
{
    QWidget other(&m_window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    m_edit.SetMask("(##) ##");
    m_edit.SetMaskedText("15", 0, false, true, false);
    m_edit.RegisterDropTarget();
    EXPECT_TRUE(Drop(m_edit, QStringLiteral("3a4"), QPoint(m_edit.CharX(2), 13)));
    EXPECT_EQ(Shown(), QStringLiteral("(13) 45"));
}

class UnitEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_edit.resize(200, 26);
        m_edit.show();
        m_edit.setFocus();
    }

    class Counted : public CqrnUnitEdit
    {
    public:
        void ChangeChildsOwner(QWidget*) override { ++changes; }
        int changes = 0;
    };
    controlstest::Formats m_formats;
    Counted m_edit;
    Beeps m_beeps;
};

TEST_F(UnitEdit, ANumberFieldTypedByKeys)
{
    m_edit.SetDynamicMode();
    EXPECT_EQ(m_edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(m_edit.changes, 1);
    m_edit.UpdateAlignment();
    EXPECT_EQ(m_edit.changes, 1);
    m_edit.SetMaskByType(CqrnUnitModel::KindDecimal, 2);
    m_edit.SetMaskedText("", 0, false, true, false);
    testsupport::TypeText(m_edit, QStringLiteral("1234567,8"));
    EXPECT_EQ(m_edit.text(), QStringLiteral("1 234 567,8"));
    Key(m_edit, Qt::Key_Minus);
    EXPECT_EQ(m_edit.text(), QStringLiteral("-1 234 567,8"));
    double value = 0;
    ASSERT_TRUE(m_edit.GetDouble(value));
    EXPECT_DOUBLE_EQ(value, -1234567.8);
    SavePicture(m_edit, "CqrnUnitEdit");
    EXPECT_EQ(m_beeps.count, 0);
}

TEST_F(UnitEdit, APlainEditAndAReadOnlyOne)
{
    testsupport::TypeText(m_edit, QStringLiteral("свободно"));
    EXPECT_EQ(m_edit.text(), QStringLiteral("свободно"));
    EXPECT_EQ(m_edit.GetMaskedText(true), "свободно");
    EXPECT_EQ(m_beeps.count, 0);

    m_edit.SetMaskByType(CqrnUnitModel::KindDate, 0);
    m_edit.SetDateTime(COleDateTime(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(m_edit.text(), QStringLiteral("29.02.2024"));
    m_edit.setReadOnly(true);
    Key(m_edit, Qt::Key_Delete);
    testsupport::TypeText(m_edit, QStringLiteral("1"));
    EXPECT_EQ(m_edit.text(), QStringLiteral("29.02.2024"));
    m_edit.selectAll();
    Key(m_edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("29022024"));
}

TEST(DynamicEdit, AlwaysInTheDynamicMode)
{
    const controlstest::Formats formats;
    CqrnMDynEdit edit;
    edit.resize(160, 26);
    edit.SetRightAligned();
    edit.Unit().SetMaskAndType(CqrnUnitModel::s_mask_integer, CqrnUnitModel::KindInteger);
    edit.SetMaskedText("9876543", 0, false, true, false);
    EXPECT_EQ(edit.text(), QStringLiteral("9 876 543"));
    SavePicture(edit, "CqrnMDynEdit");
}

}
