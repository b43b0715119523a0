// The edits of code page 1251: the clipboard's text converted both ways, the keys of the
// edit accelerator table and their update rules, the combo box's edit part, and the edit
// with its dialog's button inside.
#include <quorcore/CBrowserEdit.h>
#include <quorcore/CEditUnicodeBase.h>

#include <testing/Typing.h>
#include <ui/CDialog.h>
#include <ui/CommandIds.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the test's resources registered while a test runs. The tests that create the dialog need
// this fixture; those that build an edit directly do without it.
class TestResources : public ::testing::Test
{
protected:
    ui::ResourceModule m_module{"QuorCoreTest", QStringLiteral(":/quorcoretest")};
};

QString Clipboard()
{
    return QApplication::clipboard()->text();
}

void PutOnClipboard(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

// Paste, copy and the selected text in turn, with one character that code page 1251 cannot hold.
TEST(CEditUnicodeBase, TheClipboardsTextGoesThroughTheCodePage)
{
    CEditUnicodeBase edit;
    edit.show();
    edit.setFocus();
    PutOnClipboard(QStringLiteral("Ёжик Ω №5"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Ω is not in the code page: it comes in as "?".
    EXPECT_EQ(edit.text(), QStringLiteral("Ёжик ? №5"));

    edit.setSelection(0, 4);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("Ёжик"));
    std::string selected;
    ASSERT_TRUE(edit.GetSelectedText(selected));
    EXPECT_EQ(selected, "Ёжик");

    // An empty selection copies nothing.
    edit.deselect();
    EXPECT_FALSE(edit.GetSelectedText(selected));
    // Nothing is selected, so the copy must leave the clipboard alone: it still holds the word
    // copied before.
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("Ёжик"));
}

// Every key runs on the same starting state, and both the edit and the clipboard are compared, so
// a copy that cuts or a cut that forgets the clipboard is noticed.
TEST(CEditUnicodeBase, TheTablesKeysRunTheEditCommands)
{
    struct Case
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char16_t* text;        // after the key
        const char16_t* clipboard;   // after the key
    };
    // The edit starts as "Один два" with "два" selected, the clipboard holding "три".
    const Case cases[] = {
        {"Ctrl+X cuts", Qt::Key_X, Qt::ControlModifier, u"Один ", u"два"},
        {"Shift+Delete cuts", Qt::Key_Delete, Qt::ShiftModifier, u"Один ", u"два"},
        {"Ctrl+V pastes", Qt::Key_V, Qt::ControlModifier, u"Один три", u"три"},
        {"Shift+Insert pastes", Qt::Key_Insert, Qt::ShiftModifier, u"Один три", u"три"},
        {"Ctrl+Insert copies", Qt::Key_Insert, Qt::ControlModifier, u"Один два", u"два"},
        {"Ctrl+A selects all", Qt::Key_A, Qt::ControlModifier, u"Один два", u"три"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new edit and a refilled clipboard for every row, as cuts and copies change both.
        CEditUnicodeBase edit;
        edit.show();
        edit.setFocus();
        edit.setText(QStringLiteral("Один два"));
        // "Один " takes the positions 0 to 4, so the selection starts at 5 and covers the three
        // letters of "два".
        edit.setSelection(5, 3);
        PutOnClipboard(QStringLiteral("три"));
        QTest::keyClick(&edit, c.key, c.modifiers);
        EXPECT_EQ(edit.text(), QString::fromUtf16(c.text));
        EXPECT_EQ(Clipboard(), QString::fromUtf16(c.clipboard));
    }

    CEditUnicodeBase edit;
    edit.show();
    edit.setFocus();
    edit.setText(QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(edit.cursorPosition(), 0);   // select all leaves the caret at the start
    // The typed letter replaces the selected text, which gives the undo below one step to take
    // back.
    testsupport::TypeText(edit, QStringLiteral("Ы"));
    EXPECT_EQ(edit.text(), QStringLiteral("Ы"));
    QTest::keyClick(&edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    // setText cleared the history, so the typing was the one step there was. A second undo must
    // not bring "Ы" back either.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));   // nothing left to undo here
}

// Copy depends on the selection alone. Cut also needs an edit that is enabled and not read-only.
// Paste needs such an edit and a text on the clipboard, but no selection. Select all is enabled in
// every row.
TEST(CEditUnicodeBase, TheUpdateRulesEnableTheCommands)
{
    CEditUnicodeBase edit;
    edit.setText(QStringLiteral("текст"));
    PutOnClipboard(QStringLiteral("x"));
    struct Case
    {
        const char* what;
        bool readOnly;
        bool enabled;
        bool selection;
        bool clipboardText;
        bool copy, cut, paste;
    };
    // The first four flags set the state, the last three are the expected answers for copy, cut
    // and paste.
    const Case cases[] = {
        {"a plain edit with a selection", false, true, true, true, true, true, true},
        {"no selection", false, true, false, true, false, false, true},
        {"read-only", true, true, true, true, true, false, false},
        {"disabled", false, false, true, true, true, false, false},
        {"a clipboard without text", false, true, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One edit serves all rows, so every setting is made afresh and nothing carries over from
        // the row before.
        edit.setReadOnly(c.readOnly);
        edit.setEnabled(c.enabled);
        if (c.selection)
            edit.setSelection(0, 2);
        else
            edit.deselect();
        if (c.clipboardText) {
            PutOnClipboard(QStringLiteral("x"));
        } else {
            // The clipboard takes ownership of the data, so it is not deleted here. It offers a
            // picture format and no text, which is what must disable the paste.
            auto* data = new QMimeData;
            data->setData(QStringLiteral("application/x-picture"), QByteArray("PNG"));
            QApplication::clipboard()->setMimeData(data);
        }
        EXPECT_EQ(edit.IsEditCommandEnabled(ID_EDIT_COPY), c.copy);
        EXPECT_EQ(edit.IsEditCommandEnabled(ID_EDIT_CUT), c.cut);
        EXPECT_EQ(edit.IsEditCommandEnabled(ID_EDIT_PASTE), c.paste);
        EXPECT_TRUE(edit.IsEditCommandEnabled(ID_EDIT_SELECT_ALL));
    }
    // A read-only edit takes no paste, from the keys either.
    edit.setEnabled(true);
    edit.setReadOnly(true);
    edit.show();
    edit.setFocus();
    PutOnClipboard(QStringLiteral("вставка"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("текст"));
    // Called directly, a command that the rules forbid returns false and does nothing.
    EXPECT_FALSE(edit.OnEditCommand(ID_EDIT_PASTE));
}

TEST(CEditUnicodeBase, TheContextMenusPasteGoesThroughTheCodePage)
{
    CEditUnicodeBase edit;
    edit.show();
    PutOnClipboard(QStringLiteral("Ω€"));
    // The menu runs its own event loop inside sendEvent, so the code that works it has to be
    // scheduled beforehand. It fires while the menu is open.
    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // An assertion that fails here leaves just this function, not the test around it.
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == ID_EDIT_PASTE) {
                EXPECT_TRUE(action->isEnabled());
                action->trigger();
            }
        // Ends the menu's loop, so that sendEvent below can return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &event);
    // The code page has the euro sign but not Ω, so one character is replaced and the other
    // survives.
    EXPECT_EQ(edit.text(), QStringLiteral("?€"));
}

// Notes the commands that reach the dialog and does nothing else with them, so the tests can
// compare the list.
class EditsDialog : public CDialog
{
public:
    EditsDialog() : CDialog(9000) {}
    std::vector<int> m_commands;

protected:
    void OnCommand(int id) override { m_commands.push_back(id); }
};

TEST_F(TestResources, TheComboBoxsEditPartConvertsToo)
{
    EditsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The cast also checks the class: a plain combo box made from the dialog's template would give
    // null here.
    auto* box = dynamic_cast<CComboBoxUnicodeBase*>(dialog.GetDlgItem(1040));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->Edit(), nullptr);
    box->Edit()->setFocus();
    PutOnClipboard(QStringLiteral("Поиск Ω"));
    QTest::keyClick(box->Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->currentText(), QStringLiteral("Поиск ?"));
    auto* edit = dynamic_cast<CEditUnicodeBase*>(dialog.GetDlgItem(1039));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    PutOnClipboard(QStringLiteral("Накладная № 15 — ♥"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    // "№" and the long dash belong to code page 1251 and stay; the heart does not.
    EXPECT_EQ(edit->text(), QStringLiteral("Накладная № 15 — ?"));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog.grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/CEditUnicodeBase-CComboBoxUnicodeBase.png")));

    // Built with false, the box gets no converting edit by itself. Making it editable is not
    // enough either: Edit() stays null until SubclassControls is called.
    CComboBoxUnicodeBase list(nullptr, false);
    EXPECT_EQ(list.Edit(), nullptr);
    list.setEditable(true);
    EXPECT_EQ(list.Edit(), nullptr);
    list.SubclassControls();
    EXPECT_NE(list.Edit(), nullptr);
}

TEST_F(TestResources, TheBrowserEditsButtonSitsInsideAndReachesTheDialog)
{
    EditsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    auto* edit = dynamic_cast<CBrowserEdit*>(dialog.GetDlgItem(1038));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("/home/пользователь/документы/отчёт-за-май.txt"));

    // Kept to show that an Init that fails changes nothing: the margins stay and no button is
    // taken.
    const QMargins before = edit->textMargins();
    EXPECT_EQ(edit->Init(&dialog, 1099, 20), 0);
    EXPECT_EQ(edit->textMargins(), before);
    EXPECT_EQ(edit->GetButton(), nullptr);

    ASSERT_EQ(edit->Init(&dialog, 1037, 20), 1);
    QPushButton* button = edit->GetButton();
    ASSERT_NE(button, nullptr);
    // The button becomes a child of the edit, so its geometry below is in the edit's coordinates
    // and it moves along with the edit.
    EXPECT_EQ(button->parentWidget(), edit);
    // The right margin equals the button's width, which keeps a long text from running underneath
    // it.
    EXPECT_EQ(edit->textMargins().right(), 20);
    EXPECT_EQ(button->width(), 20);
    // QRect::right() is the last column inside, hence the 1. With an edit 200 wide and a frame of
    // 2, a button of 20 starts at 178 and ends at 197, and 197 + 1 + 2 is 200.
    EXPECT_EQ(button->geometry().right() + 1 + edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth),
              edit->width());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CBrowserEdit.png")));

    // The focus is put elsewhere and the button made the default, so that the click has both to
    // change: the focus goes to the edit and the default mark is removed.
    dialog.GetDlgItem(1039)->setFocus();
    button->setDefault(true);
    button->click();
    EXPECT_EQ(dialog.m_commands, std::vector<int>{1037});
    EXPECT_EQ(dialog.focusWidget(), edit);
    EXPECT_FALSE(button->isDefault());

    edit->EnableButton(false);
    EXPECT_FALSE(button->isEnabled());
    edit->ShowButton(false);
    // isHidden tells of a button hidden by itself, whether or not the dialog is on the screen.
    EXPECT_TRUE(button->isHidden());
    // The hidden button gives its room back to the text, and showing it takes the 20 again.
    EXPECT_EQ(edit->textMargins().right(), 0);
    edit->ShowButton(true);
    EXPECT_EQ(edit->textMargins().right(), 20);

    // The edit's own commands stay its own; others go to the dialog.
    PutOnClipboard(QStringLiteral("Ω"));
    // Everything is selected so that the paste replaces the path and the text can be compared
    // whole.
    edit->selectAll();
    EXPECT_TRUE(edit->OnCommand(ID_EDIT_PASTE));
    EXPECT_EQ(edit->text(), QStringLiteral("?"));
    EXPECT_TRUE(edit->OnCommand(4242));
    // Just 4242 was added: the paste was handled in the edit and never reached the dialog.
    EXPECT_EQ(dialog.m_commands, (std::vector<int>{1037, 4242}));

    // Qt takes a deleted child out of its parent, and the edit has to forget it as well. After
    // that GetButton returns null, and a command that is not the edit's own is refused.
    delete button;
    EXPECT_EQ(edit->GetButton(), nullptr);
    EXPECT_FALSE(edit->OnCommand(4243));
}

}
