// The multi-line edit, dialog bars, the big dialogs and the field controls.
#include "QuillsetTest_p.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <profile/ApplicationProfile.h>
#include <quillset/CColorEditCtrl.h>
#include <quillset/CDialogToolBar.h>
#include <quillset/CFileDialogEx.h>
#include <quillset/CMaxEditDlg.h>
#include <quillset/CMaximizeColorEdCtrl.h>
#include <quillset/CMaximizeCtrl.h>
#include <quillset/CMultiEditEx.h>
#include <quillset/EditorSettings.h>
#include <quillset/SECEditCtrlPrinter.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <testing/Typing.h>
#include <ui/CFindReplaceDialog.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/WindowStyles.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

using namespace quillsettest;

namespace {

// The application's profile name and the remembered dialog rectangles outlive a single test. The
// fixture points the profile at a file of the test's own and puts the old name back afterwards, so
// no test reads or changes the settings of another.
class EditorKitTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        // The big dialogs' rectangles in a profile file of the test's own.
        m_savedProfile = profile::ApplicationProfileName();
        profile::SetApplicationProfileName(FilePath("application.ini"));
        // The rectangles are kept in memory as well as in the profile, so changing the file name
        // is not enough. Left alone, a dialog moved in one test would open in that place in the
        // next.
        for (const char* key : {"EditorRect", "EdColorRect"})
            quillset::RememberedPlacement(key) = {};
    }

    void TearDown() override
    {
        // The old name goes back before the base fixture is torn down, while the test's own file
        // is still the one in use.
        profile::SetApplicationProfileName(m_savedProfile);
        QuillsetTest::TearDown();
    }
    std::string m_savedProfile;

    // A dialog with placeholders for a plain and a code field.
    struct FieldDialog
    {
        // The dialog is declared first because the line edits are built with it as their parent.
        // It also owns them and deletes them, so they need no cleanup here.
        QDialog dialog;
        QLineEdit* plain = new QLineEdit(&dialog);
        QLineEdit* code = new QLineEdit(&dialog);
        QLineEdit* after = new QLineEdit(&dialog);
        FieldDialog()
        {
            dialog.resize(420, 260);
            plain->setGeometry(10, 10, 400, 90);
            code->setGeometry(10, 110, 400, 110);
            after->setGeometry(10, 228, 400, 22);
            // The ids are how Initialize finds the placeholder it is to replace. The field then
            // answers to the id and takes over the rectangle.
            ui::SetDialogItemId(*plain, 1100);
            ui::SetDialogItemId(*code, 1101);
            ui::SetDialogItemId(*after, 1102);
        }
    };
};

// Returns the bytes a field writes for a value. The host is declared before the field so that the
// field is destroyed first; the other way round the host would delete a child that lives on the
// stack. The checks are EXPECTs because the function returns a value.
std::vector<std::uint8_t> WrittenValue(const std::string& value)
{
    QWidget host;
    CMaximizeCtrl field;
    EXPECT_TRUE(field.Create(WS_VISIBLE, QRect(0, 0, 200, 60), &host, 10));
    EXPECT_TRUE(field.SetData(value));
    archive::Writer writer;
    field.GetData(writer);
    return writer.Bytes();
}

}

TEST_F(EditorKitTest, ValuesGoThroughTheArchiveTextForm)
{
    // The lengths sit on the edges of the prefix forms. Up to 254 one byte is enough. Byte 255
    // announces a 16-bit length, low byte first, so 255 becomes 255, 255, 0 and 65533 becomes 255,
    // FD, FF. The value FFFE is taken as the mark of a wide string, so 65534 moves on to FFFF and
    // a 32-bit length.
    struct Case { std::size_t length; std::vector<std::uint8_t> prefix; };
    const Case cases[] = {
        {0, {0}},
        {254, {254}},
        {255, {255, 255, 0}},
        {65533, {255, 0xFD, 0xFF}},
        {65534, {255, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string value(c.length, 'x');
        // An empty string has no first character that may be written to, so the zero-length case
        // skips this.
        if (!value.empty())
            value.front() = '\xC0';   // "А": the bytes are the code page's
        const std::vector<std::uint8_t> bytes = WrittenValue(value);
        // An ASSERT, because the comparison below reads as many bytes as the prefix has and must
        // not run past a shorter result. For 255 characters the total is 3 + 255 = 258.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        QWidget host;
        // A fresh field reads the bytes back, so the value can only have come through the archive
        // and not from the field that wrote it.
        CMaximizeCtrl field;
        ASSERT_TRUE(field.Create(WS_VISIBLE, QRect(0, 0, 200, 60), &host, 10));
        archive::Reader reader(bytes);
        EXPECT_TRUE(field.SetData(reader));
        std::string back;
        field.GetData(back);
        EXPECT_EQ(back, value);
        EXPECT_EQ(field.GetDataSize(), static_cast<int>(c.length));
    }
}

TEST_F(EditorKitTest, ADamagedLengthIsAnArchiveErrorAndChangesNothing)
{
    QWidget host;
    CMaximizeCtrl field;
    ASSERT_TRUE(field.Create(WS_VISIBLE, QRect(0, 0, 200, 60), &host, 10));
    // A known value to start from; without it a field emptied by a failed read would look the same
    // as one left alone.
    field.SetData(std::string("kept"));
    // In the third entry the bytes FF FF FF 7F are a 32-bit length, low byte first, of 2147483647
    // characters. The reader has to notice that the data cannot hold so many instead of trusting
    // the number.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {},                                            // nothing at all
        {5, 'a', 'b'},                                 // shorter than its length
        {255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},     // 2 GB promised, nothing there
        {255, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 'a'},   // wide, far too long
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        archive::Reader reader(bytes);
        // The exception has to come before the field is touched. The same field goes through the
        // whole list, so a change made by one entry would also show up in the next.
        EXPECT_THROW(field.SetData(reader), CArchiveException);
        std::string value;
        field.GetData(value);
        EXPECT_EQ(value, "kept");
    }
}

TEST_F(EditorKitTest, FindAndReplaceOfTheMultiLineEdit)
{
    enum class Action { FindDown, FindUp, Replace, ReplaceAll };
    struct Case
    {
        const char* name;
        const char* text;
        // The selection before the action. Equal numbers mean a bare caret, and a real selection
        // such as 0 to 3 stands for a match found earlier.
        int selStart, selEnd;
        Action action;
        // How often the action is repeated on the same edit. The selection left by one press is
        // the starting point of the next, which is what the two-press cases test.
        int presses;
        const char* find;
        const char* replace;
        bool matchCase;
        const char* expectedText;
        int expectedStart, expectedEnd;
        // A search that finds nothing reports it with a beep and leaves text and selection alone,
        // so each such case expects one beep.
        int beeps;
    };
    // Positions count from zero. With the caret at 1 the "abc" at 0 is behind it, so the match is
    // 4 to 7. In "ab ab ab ab" a caret at 4 stands inside the second pair, so just the pairs at 6
    // and 9 are replaced, and the caret ends at 13 behind the last "xyz". Replacing "a" with "aa"
    // ends at 5, because the search goes on behind the inserted text and does not find its own
    // result again.
    const Case cases[] = {
        {"down from the caret", "abc abc abc", 1, 1, Action::FindDown, 1, "abc", "", false,
         "abc abc abc", 4, 7, 0},
        {"down past a selected match", "abc abc", 0, 3, Action::FindDown, 1, "abc", "", false,
         "abc abc", 4, 7, 0},
        {"down without a match beeps", "abc abc", 5, 5, Action::FindDown, 1, "abc", "", false,
         "abc abc", 5, 5, 1},
        {"up from the start fails", "abc abc", 0, 0, Action::FindUp, 1, "abc", "", false,
         "abc abc", 0, 0, 1},
        {"up from the end", "abc abc", 7, 7, Action::FindUp, 1, "abc", "", false, "abc abc", 4,
         7, 0},
        {"case is ignored unless asked", "Слово слово", 0, 0, Action::FindDown, 2, "СЛОВО", "",
         false, "Слово слово", 6, 11, 0},
        {"case asked for", "Слово слово", 0, 0, Action::FindDown, 1, "слово", "", true,
         "Слово слово", 6, 11, 0},
        {"first replace only selects", "word word", 0, 0, Action::Replace, 1, "word", "X", false,
         "word word", 0, 4, 0},
        {"second replace replaces", "word word", 0, 0, Action::Replace, 2, "word", "X", false,
         "X word", 2, 6, 0},
        {"replace all from the caret down", "ab ab ab ab", 4, 4, Action::ReplaceAll, 1, "ab",
         "xyz", false, "ab ab xyz xyz", 13, 13, 0},
        {"replace all with the find text inside", "a a", 0, 0, Action::ReplaceAll, 1, "a", "aa",
         false, "aa aa", 5, 5, 0},
        {"replace all without a match", "abc", 0, 0, Action::ReplaceAll, 1, "zz", "y", false,
         "abc", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMultiEditEx edit;
        edit.SetWindowText(c.text);
        // The selection is set after the text, since its numbers refer to positions in that text.
        edit.SetSel(c.selStart, c.selEnd);
        int beeps = 0;
        // The hook is shared by the whole program and counts into a variable of this loop pass. It
        // is therefore removed again below, before that variable goes out of scope.
        ui::SetBeepHook([&](std::uint32_t) { ++beeps; });
        for (int press = 0; press < c.presses; ++press)
            switch (c.action) {
            case Action::FindDown:
                edit.OnFindNext(c.find, true, c.matchCase);
                break;
            case Action::FindUp:
                edit.OnFindNext(c.find, false, c.matchCase);
                break;
            case Action::Replace:
                // The first press finds the selection is not a match and just selects the next
                // one, 0 to 4. The second replaces it and moves on, which gives "X word" with 2 to
                // 6 selected.
                edit.OnReplaceSel(c.find, true, c.matchCase, c.replace);
                break;
            case Action::ReplaceAll:
                edit.OnReplaceAll(c.find, c.replace, c.matchCase);
                break;
            }
        ui::SetBeepHook({});
        EXPECT_EQ(edit.GetWindowText(), c.expectedText);
        int start = 0, end = 0;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.expectedStart);
        EXPECT_EQ(end, c.expectedEnd);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(EditorKitTest, TheMultiLineEditsFindDialogUsesTheSharedState)
{
    CMultiEditEx edit;
    edit.SetWindowText("one two one");
    edit.SetSel(4, 7);
    // The dialog does not block: the call returns and the test goes on with the dialog open. The
    // selected text, positions 4 to 7, becomes the text to find.
    edit.OnEditFindReplace(false);
    QApplication::processEvents();
    CFindReplaceDialog* open = edit.findChild<CFindReplaceDialog*>();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetFindString(), "two");
    // The two fields are looked up by the dialog's own ids, and the casts give null if a control
    // is missing or of another kind. The checks below stop the test before such a pointer is used.
    auto* what = dynamic_cast<QLineEdit*>(open->GetDlgItem(CFindReplaceDialog::IdFindWhat));
    auto* with = dynamic_cast<QLineEdit*>(open->GetDlgItem(CFindReplaceDialog::IdReplaceWith));
    ASSERT_NE(what, nullptr);
    ASSERT_NE(with, nullptr);
    what->setText(QStringLiteral("one"));
    with->setText(QStringLiteral("1"));
    open->SendCommand(CFindReplaceDialog::IdReplaceAll);
    // Replacing starts at the selection, not at the top. The "one" at 0 lies before it and stays;
    // the one at 8 becomes "1".
    EXPECT_EQ(edit.GetWindowText(), "one two 1");
    // The state is read through the class and not through this edit, so another edit's dialog
    // would start with the same strings.
    EXPECT_EQ(CMultiEditEx::FindReplaceState().find, "one");
    EXPECT_EQ(CMultiEditEx::FindReplaceState().replace, "1");
    CMultiEditEx::CloseFindReplaceDialog();
    QApplication::processEvents();
    EXPECT_EQ(edit.findChild<CFindReplaceDialog*>(), nullptr);
}

TEST_F(EditorKitTest, OpeningAndSavingFilesOfTheMultiLineEdit)
{
    QWidget owner;
    CMultiEditEx edit(&owner);
    int notices = 0;
    edit.SetChangeNotice([&] { ++notices; });
    // Setting the text from code does not mark the edit as modified.
    edit.SetWindowText("старый текст");
    EXPECT_FALSE(edit.GetModify());
    // An empty name is not an error: it empties the edit and succeeds. Unlike SetWindowText this
    // counts as a change. Once events have run, exactly one notice has arrived for the two calls
    // together.
    EXPECT_TRUE(edit.OpenFile(""));
    EXPECT_EQ(edit.GetWindowText(), "");
    EXPECT_TRUE(edit.GetModify());
    QApplication::processEvents();
    EXPECT_EQ(notices, 1);

    const std::string path = FilePath("text.txt");
    testsupport::WriteFile(path, "line 1\r\nline 2\r\n");
    // A missing file is reported by the return value. The next call with an existing file then
    // sets both the name and the text.
    EXPECT_FALSE(edit.OpenFile(FilePath("missing.txt")));
    EXPECT_TRUE(edit.OpenFile(path));
    EXPECT_EQ(edit.GetFileName(), path);
    EXPECT_EQ(edit.GetWindowText(), "line 1\r\nline 2\r\n");
    edit.SetWindowText("Новый\r\nтекст");
    // An empty name means the file the edit already has, here the one opened above. The line break
    // is written as the same two bytes it had in the text.
    EXPECT_TRUE(edit.SaveFile(""));
    EXPECT_EQ(testsupport::ReadFile(path), "Новый\r\nтекст");
    // Lines are counted from 1 but columns from 0, so the start of the text is "Ln 1, Col 0".
    EXPECT_EQ(edit.PositionText(), "Ln 1, Col 0");
    // The line break counts as one position here. Five letters and the break put the start of the
    // second line at 6, so position 8 is its column 2.
    edit.SetSel(8, 8);
    EXPECT_EQ(edit.PositionText(), "Ln 2, Col 2");

    // The system's own paste key takes the clipboard's text in the code page.
    QApplication::clipboard()->setText(QStringLiteral("Ж€\u4E2D"));
    edit.SetSel(0, 0);
    edit.setFocus();
    // The third character has no counterpart in the code page and turns into a question mark. The
    // letter and the euro sign have one, and each takes one byte of the returned text, hence the
    // first three.
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.GetWindowText().substr(0, 3), "Ж€?");
    edit.selectAll();
    edit.Router().Route(CMultiEditEx::CutCommand);
    EXPECT_EQ(edit.GetWindowText(), "");
    // Cutting puts the edit's own text on the clipboard, so the question mark comes back and not
    // the character that was pasted.
    EXPECT_EQ(QApplication::clipboard()->text().left(3), QStringLiteral("Ж€?"));
}

TEST_F(EditorKitTest, DroppedFilesAskBeforeTheyReplaceTheText)
{
    const std::string textFile = FilePath("dropped.txt");
    testsupport::WriteFile(textFile, "from the file");
    QMimeData files;
    // The picture comes first in the list and the text file second, so accepting the drop means
    // looking past the first entry. With the picture alone both the drag and the drop are refused,
    // and no question is asked.
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(FilePath("picture.bmp"))),
                   QUrl::fromLocalFile(QString::fromStdString(textFile))});
    QMimeData pictures;
    pictures.setUrls({QUrl::fromLocalFile(QString::fromStdString(FilePath("picture.bmp")))});

    CMultiEditEx edit;
    edit.SetWindowText("typed by the user");
    EXPECT_EQ(edit.OnDragEnter(&pictures), Qt::IgnoreAction);
    EXPECT_FALSE(edit.OnDrop(&pictures, QPoint(0, 0)));
    EXPECT_EQ(edit.OnDragEnter(&files), Qt::CopyAction);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDNO);
        // Answering No has to leave the typed text as it was, and the drop then reports that it
        // was not taken.
        EXPECT_FALSE(edit.OnDrop(&files, QPoint(0, 0)));
    }
    EXPECT_EQ(edit.GetWindowText(), "typed by the user");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDYES);
        EXPECT_TRUE(edit.OnDrop(&files, QPoint(0, 0)));
    }
    EXPECT_EQ(edit.GetWindowText(), "from the file");
    // Text that came from a dropped file counts as a change, so the user is not left with an edit
    // that looks unmodified.
    EXPECT_TRUE(edit.GetModify());

    // A read-only edit refuses plain text as well as files, both on entering and on dropping.
    edit.SetReadOnly(true);
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_EQ(edit.OnDragEnter(&text), Qt::IgnoreAction);
    EXPECT_FALSE(edit.OnDrop(&text, QPoint(0, 0)));
}

TEST_F(EditorKitTest, DialogToolBarsTakeTheirButtonsTipsAndStates)
{
    QDialog dialog;
    CDialogToolBar* bar = CreateNewToolBar(18262, &dialog, 59392);
    ASSERT_NE(bar, nullptr);
    // open, save, | find, replace, | cut, copy, paste, undo, | OK, Cancel
    ASSERT_EQ(bar->GetButtonCount(), 13);
    EXPECT_EQ(bar->GetButtonId(0), 57601u);
    EXPECT_EQ(bar->GetButtonImage(1), 1);
    EXPECT_EQ(bar->GetButtonId(2), 0u);
    EXPECT_EQ(bar->GetButtonImage(2), -1);
    EXPECT_EQ(bar->GetButtonImage(3), 2);
    EXPECT_EQ(bar->ButtonSize(), QSize(23, 22));
    EXPECT_EQ(bar->TipText(57636), "Найти");
    EXPECT_EQ(bar->TipText(18401), "");   // no line feed: no tip
    // An unknown toolbar resource gives a null pointer instead of an empty bar.
    EXPECT_EQ(CreateNewToolBar(4242, &dialog, 1), nullptr);

    // The buttons follow the update handlers of the target; a button nobody handles is off.
    QWidget window;
    ui::CommandRouter router(window);
    bool copyAllowed = false;
    router.OnCommand(57634, [] {});
    // The handler captures the flag by reference, so changing the flag and running another idle
    // pass is enough to switch the button.
    router.OnUpdate(57634, [&](CCmdUI& state) { state.Enable(copyAllowed); });
    router.OnCommand(57635, [] {});
    // State 2 is neither on nor off. The button shows it as checked and carries an extra property,
    // since a plain action has no third state.
    router.OnUpdate(57635, [](CCmdUI& state) { state.SetCheck(2); });
    bar->SetCommandTarget(&router);
    // The states change in this pass and not when the target is set, so the test calls it by hand
    // both times.
    bar->OnIdleUpdateCmdUI(true);
    EXPECT_FALSE(bar->GetButtonAction(7)->isEnabled());   // copy
    EXPECT_FALSE(bar->GetButtonAction(0)->isEnabled());   // open: no handler
    EXPECT_TRUE(bar->GetButtonAction(6)->isChecked());    // cut: indeterminate
    EXPECT_TRUE(bar->GetButtonAction(6)->property("indeterminate").toBool());
    copyAllowed = true;
    bar->OnIdleUpdateCmdUI(true);
    EXPECT_TRUE(bar->GetButtonAction(7)->isEnabled());

    CDialogRebarCtrl rebar(&dialog);
    // A null bar is refused with -1 and takes up no band, so the real bar that follows still gets
    // band 0.
    EXPECT_EQ(rebar.AddBar(nullptr, true), -1);
    EXPECT_EQ(rebar.AddBar(bar, true), 0);
    EXPECT_GE(rebar.BandMinimumSize(0).width(), bar->sizeHint().width() + 4);
}

TEST_F(EditorKitTest, RecalcLayoutMakesRoomForTheDialogsBars)
{
    QDialog dialog;
    dialog.resize(300, 200);
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(10, 10, 100, 20);
    auto* status = new CDlgStatusBar(&dialog);
    const std::uint32_t panes[] = {0};
    status->SetIndicators(panes, 1);
    RecalcLayoutDlgBars(dialog, false);
    EXPECT_EQ(edit->pos(), QPoint(10, 10));
    // The status bar goes to the bottom, so the dialog grows by its height and the edit does not
    // move.
    EXPECT_EQ(dialog.height(), 200 + status->sizeHint().height());
    // QRect's bottom is the last row inside the rectangle, top + height - 1, which is why the bar
    // ends at the dialog's height minus one.
    EXPECT_EQ(status->geometry().bottom(), dialog.height() - 1);

    auto* tools = new CDlgToolBar(&dialog);
    ASSERT_TRUE(tools->LoadToolBar(18262));
    const int before = dialog.height();
    // The toolbar goes on top and pushes the edit down by its own height. A call adds room for the
    // bars it finds without regard to an earlier call, so the status bar's height is counted again
    // in the sum below.
    RecalcLayoutDlgBars(dialog, false);
    EXPECT_EQ(edit->pos(), QPoint(10, 10 + tools->sizeHint().height()));
    EXPECT_EQ(dialog.height(), before + tools->sizeHint().height() + status->sizeHint().height());
}

TEST_F(EditorKitTest, ShowEditHandsTheTextBackOnOk)
{
    std::string text = "первая строка";
    std::string fileName;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CMaxEditDlg>([](CMaxEditDlg& dialog) {
        CMultiEditEx* editor = dialog.GetEditControl();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetWindowText(), "первая строка");
        EXPECT_GE(dialog.width(), dialog.MinimumSize().width());
        CDialogToolBar* bar = dialog.GetToolBar(59392);
        ASSERT_NE(bar, nullptr);
        // OK and Cancel are the last two buttons, so OK is the last but one. The check of its data
        // guards against a changed order.
        QAction* ok = bar->GetButtonAction(bar->GetButtonCount() - 2);
        ASSERT_EQ(ok->data().toUInt(), static_cast<uint>(IDOK));
        dialog.activateWindow();
        // Becoming active takes a while, so this waits for it. The idle pass that sets the button
        // states follows once the dialog is active.
        QTRY_VERIFY(dialog.isActiveWindow());
        ui::RunIdleUpdate();
        EXPECT_FALSE(ok->isEnabled());   // nothing changed yet
        // The caret starts at the beginning of the text, so without this the typed words would
        // land in front.
        editor->moveCursor(QTextCursor::End);
        testsupport::TypeText(*editor, QStringLiteral(" и вторая"));
        ui::RunIdleUpdate();
        EXPECT_TRUE(ok->isEnabled());
        dialog.UpdateDialogControls();
        // The column counts from 0: 13 characters were there and 9 were typed, so the caret at the
        // end is at 22.
        EXPECT_EQ(dynamic_cast<QLabel*>(dialog.GetDlgItem(CMaxEditDlg::PositionPaneId))
                      ->text(),
                  QStringLiteral("Ln 1, Col 22"));
        SavePicture(dialog, "max-edit-dialog.png");
        dialog.SendCommand(IDOK);
    });
    // The text comes back through the pointer. The file name is passed as well but stays empty,
    // because the text was the caller's and no file was involved.
    EXPECT_TRUE(ShowEdit(&text, fileName, "Заголовок"));
    EXPECT_EQ(text, "первая строка и вторая");
    EXPECT_EQ(fileName, "");
}

TEST_F(EditorKitTest, CancelAfterTypingAsksAndAReadOnlyEditorNever)
{
    std::string text = "значение";
    std::string fileName;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
            testsupport::TypeText(*dialog.GetEditControl(), QStringLiteral("x"));
            // The two answers below are used in order. Cancel in the question takes back the
            // closing, so the dialog is still there for a second try; No then closes it, ShowEdit
            // returns false and the caller's text stays untouched.
            dialog.SendCommand(IDCANCEL);   // answered Cancel: the dialog stays
            EXPECT_TRUE(dialog.isVisible());
            dialog.SendCommand(IDCANCEL);   // answered No
        });
        driver.AnswerMessageBox(IDCANCEL, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Данные были изменены.\nСохранить изменения?");
        });
        driver.AnswerMessageBox(IDNO);
        EXPECT_FALSE(ShowEdit(&text, fileName, ""));
    }
    EXPECT_EQ(text, "значение");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
            testsupport::TypeText(*dialog.GetEditControl(), QStringLiteral("y"));
            dialog.SendCommand(IDCANCEL);
        });
        // Yes turns the cancelling into an OK: ShowEdit returns true and the text is handed back.
        // The typed letter is in front because the caret was at the beginning.
        driver.AnswerMessageBox(IDYES);
        EXPECT_TRUE(ShowEdit(&text, fileName, ""));
    }
    EXPECT_EQ(text, "yзначение");

    CMaxEditDlg readOnly;
    readOnly.SetExternData(&text, fileName, CMaxEditDlg::ReadOnlyStyle);
    // No answer for a message box is queued here, so a question about changes would not go
    // unnoticed.
    testsupport::ModalDriver driver;
    driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
        dialog.UpdateDialogControls();
        EXPECT_TRUE(dialog.GetDlgItem(CMaxEditDlg::ReadOnlyPaneId)->isEnabled());
        dialog.SendCommand(IDCANCEL);   // no question
    });
    EXPECT_EQ(readOnly.DoModal(), IDCANCEL);
}

// Without a text of the caller's the dialog edits a file: OK is OK only once the file is
// saved; a save cancelled or failed keeps the dialog open and the file as it was.
TEST_F(EditorKitTest, TheFileModeIsOkOnlyWhenTheFileIsSaved)
{
    const std::string original = FilePath("original.txt");
    const std::string target = FilePath("saved.txt");
    testsupport::WriteFile(original, "старое");
    std::string fileName = original;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
        CMultiEditEx* editor = dialog.GetEditControl();
        EXPECT_EQ(editor->GetWindowText(), "старое");
        testsupport::TypeText(*editor, QStringLiteral("новое "));
        {
            // The new text is longer than four bytes, so the write fails part of the way. The
            // limit ends with the block and the later saves can succeed.
            testsupport::FileSizeLimit full(4);
            dialog.SendCommand(IDOK);   // saved to a disk that is full
        }
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(editor->GetFileName(), original) << "the name goes with a written file only";
        SavePicture(dialog, "max-edit-dialog-file.png");
        dialog.SendCommand(IDOK);   // the file dialog cancelled
        EXPECT_TRUE(dialog.isVisible());
        dialog.SendCommand(IDOK);
    });
    // The queue order is the script of the three OK presses. The first chooses a file and gets the
    // error box, the second cancels the file dialog, the third chooses again and succeeds. Moving
    // an entry would pair an answer with the wrong press.
    driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& d) { quillsettest::ChooseFile(d, target); });
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Не удалось сохранить файл " + target + ".");
    });
    driver.HandleDialog<CFileDialogEx>([](CFileDialogEx& d) { d.reject(); });
    driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& d) { quillsettest::ChooseFile(d, target); });
    // The null text selects the file mode. The name goes in as the file to load and comes back as
    // the file that was written.
    EXPECT_TRUE(ShowEdit(nullptr, fileName, ""));
    // Shows that each queued answer was used; a step left out would otherwise pass silently.
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(fileName, target);
    EXPECT_EQ(testsupport::ReadFile(target), "новое старое");
    // The saving goes to the chosen target, so the file that was opened keeps its old text.
    EXPECT_EQ(testsupport::ReadFile(original), "старое");
}

TEST_F(EditorKitTest, RememberedRectanglesComeBackFromTheProfileFile)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    std::string text = "a";
    std::string fileName;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
            // The offsets and the larger size make the rectangle differ from the one the dialog
            // opened with. Leaving with Cancel must remember it too.
            dialog.setGeometry(area.left() + 20, area.top() + 30, dialog.width() + 50,
                               dialog.height() + 40);
            dialog.SendCommand(IDCANCEL);
        });
        ShowEdit(&text, fileName, "");
    }
    const QRect stored = quillset::RememberedPlacement("EditorRect").rect;
    EXPECT_EQ(stored.topLeft(), QPoint(area.left() + 20, area.top() + 30));
    // Leaving writes the rectangles to the profile file and initialising reads them back. The
    // memory copy is cleared between the two, so the equal rectangle below can only have come from
    // the file.
    ExitMaxDlg();
    quillset::RememberedPlacement("EditorRect") = {};
    InitMaxDlg();
    EXPECT_EQ(quillset::RememberedPlacement("EditorRect").rect, stored);
    EXPECT_FALSE(quillset::RememberedPlacement("EditorRect").maximized);
    // The code dialog was never opened here, so its entry stays empty.
    EXPECT_TRUE(quillset::RememberedPlacement("EdColorRect").rect.isEmpty());
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
            EXPECT_EQ(dialog.geometry(), stored);
            // Maximising sets a flag of its own and must not overwrite the normal rectangle, or
            // the dialog could not go back to its former size.
            dialog.showMaximized();
            dialog.SendCommand(IDCANCEL);
        });
        ShowEdit(&text, fileName, "");
    }
    EXPECT_TRUE(quillset::RememberedPlacement("EditorRect").maximized);
    EXPECT_EQ(quillset::RememberedPlacement("EditorRect").rect, stored);   // the normal one
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
            EXPECT_TRUE(dialog.isMaximized());
            EXPECT_TRUE(area.contains(dialog.frameGeometry()));
            dialog.SendCommand(IDCANCEL);
        });
        ShowEdit(&text, fileName, "");
    }
    // A rectangle larger than the screen (as an old maximised dialog left it) is cut to it.
    quillset::RememberedPlacement("EditorRect").rect = area.adjusted(-30, -30, 30, 30);
    // Without this the flag from the previous step would open the dialog maximised, and cutting
    // the rectangle down would not be tested. The one set above is 60 pixels wider and higher than
    // the area.
    quillset::RememberedPlacement("EditorRect").maximized = false;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
        EXPECT_TRUE(area.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " in "
            << area.width() << "x" << area.height();
        dialog.SendCommand(IDCANCEL);
    });
    ShowEdit(&text, fileName, "");
}

TEST_F(EditorKitTest, FieldControlsOverPlaceholdersWorkThroughTheEditBox)
{
    LoadShippedLanguages();
    SaveCfgNameForExtFile(".sql", "SQL");
    FieldDialog form;
    CMaximizeCtrl plain;
    CMaximizeColorEdCtrl code;
    // Set before Initialize, so the field knows the extension when it builds its editor. The
    // languages and the link from .sql to SQL are in place by then as well.
    code.SetDefaultExt(".sql");
    ASSERT_TRUE(plain.Initialize(1100, form.dialog));
    ASSERT_TRUE(code.Initialize(1101, form.dialog));
    // No control of the dialog has this id, so there is nothing to replace and the call fails.
    EXPECT_FALSE(plain.Initialize(4242, form.dialog));
    EXPECT_EQ(ui::DialogItem(form.dialog, 1100), &plain);
    EXPECT_EQ(ui::DialogItem(form.dialog, 1101), &code);
    EXPECT_EQ(plain.geometry(), QRect(10, 10, 400, 90));
    EXPECT_EQ(plain.ButtonRect().height(), 90);
    ASSERT_NE(code.GetEditControl(), nullptr);

    EXPECT_TRUE(plain.SetData(std::string("Простой текст\r\nвторая строка")));
    EXPECT_TRUE(code.SetData(std::string("select * from xObjects\r\nwhere Id = 1")));
    // Putting data in from outside is not a change by the user, so neither field is marked as
    // modified.
    EXPECT_FALSE(plain.IsModify());
    EXPECT_FALSE(code.IsModify());
    std::string value;
    code.GetData(value);
    EXPECT_EQ(value, "select * from xObjects\r\nwhere Id = 1");
    code.SetModify(true);
    EXPECT_TRUE(code.IsModify());
    plain.SetReadOnly(true);
    EXPECT_TRUE(plain.IsReadOnly());
    plain.SetReadOnly(false);
    // Disabling the field makes it read-only, while the edit inside stays enabled. Enabling it
    // takes the read-only state away again.
    plain.EnableWindow(false);
    EXPECT_TRUE(plain.IsReadOnly());
    EXPECT_TRUE(plain.GetEditControl()->isEnabled());
    plain.EnableWindow(true);
    EXPECT_FALSE(plain.IsReadOnly());
    form.dialog.show();
    SavePicture(form.dialog, "field-controls.png");

    // A low field still has a button as tall as a scroll arrow.
    CMaximizeCtrl low;
    // The field is 10 pixels high, less than a scroll arrow, so the button cannot simply take the
    // field's height as it does for the 90-pixel one above.
    ASSERT_TRUE(low.Create(WS_VISIBLE, QRect(0, 0, 100, 10), &form.dialog, 20));
    EXPECT_EQ(low.ButtonRect().height(),
              low.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &low));

    // A click with Ctrl and Shift held opens nothing (an unexpected dialog fails the test).
    QTest::mouseClick(&plain, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                      QPoint(3, 3));
    QApplication::processEvents();

    // The button opens the big dialog; OK hands the edited text back with a change notice.
    int notices = 0;
    plain.EditBox()->SetChangeNotice([&] { ++notices; });
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([&](CMaxEditDlg& dialog) {
            CMultiEditEx* editor = dialog.GetEditControl();
            EXPECT_EQ(editor->GetWindowText(), "Простой текст\r\nвторая строка");
            EXPECT_FALSE(editor->GetModify());
            editor->moveCursor(QTextCursor::End);
            testsupport::TypeText(*editor, QStringLiteral("!"));
            dialog.SendCommand(IDOK);
        });
        // The point lies on the button. Events are run inside the block as well, so the driver is
        // still there if the dialog opens from the event loop.
        QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(3, 3));
        QApplication::processEvents();
    }
    plain.GetData(value);
    EXPECT_EQ(value, "Простой текст\r\nвторая строка!");
    EXPECT_TRUE(plain.IsModify());
    QApplication::processEvents();
    EXPECT_GE(notices, 1);

    // Ctrl+Down in the code field opens the big code dialog; Cancel after typing asks.
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxColorEditDlg>([&](CMaxColorEditDlg& dialog) {
            CColorEditCtrl* editor = dialog.GetEditControl();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetWindowText(), "select * from xObjects\r\nwhere Id = 1");
            SavePicture(dialog, "max-code-dialog.png");
            editor->SetWindowText("select 1");
            // Text set from code does not count as typing, so the flag is set by hand; without it
            // Cancel would close with no question.
            editor->SetModify(true);
            dialog.SendCommand(IDCANCEL);
        });
        driver.AnswerMessageBox(IDYES, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Данные были изменены.\nСохранить изменения?");
        });
        // The keys go to the editor's inner surface and not to the field, since that is the widget
        // that takes the keyboard.
        QWidget* surface = code.GetEditControl()->Surface();
        surface->setFocus();
        // Press and release are sent apart so that the button can be seen held down in between.
        // Answering Yes in the dialog then hands "select 1" back and marks the field as modified.
        QTest::keyPress(surface, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_TRUE(code.IsButtonPressed());
        QTest::keyRelease(surface, Qt::Key_Down, Qt::ControlModifier);
        QApplication::processEvents();
    }
    code.GetData(value);
    EXPECT_EQ(value, "select 1");
    EXPECT_TRUE(code.IsModify());

    // Without maximize nothing opens.
    CMaximizeCtrl fixed;
    // Set before Create. The click handler then returns 1 without a dialog, and no answer is
    // queued here for one.
    fixed.AllowMaximize(false);
    ASSERT_TRUE(fixed.Create(WS_VISIBLE, QRect(0, 0, 100, 40), &form.dialog, 21));
    EXPECT_EQ(fixed.OnMaximizeClick(), 1);
    QTest::mouseClick(&fixed, Qt::LeftButton, {}, QPoint(1, 1));
    QApplication::processEvents();
}

TEST_F(EditorKitTest, EscapeInAFieldGoesToTheDialogsCancel)
{
    // Counts the cancels and does not pass them on to the base class, so the dialog is not closed
    // while the test still uses it.
    struct Form : CDialog
    {
        Form() : CDialog(18204) {}
        int cancels = 0;
        void OnCancel() override { ++cancels; }
    };
    Form outer;
    // The field is not a direct child of the dialog, so Escape has to climb past a plain widget.
    // Declared after the dialog and before the field, so that children are destroyed before their
    // parents.
    QWidget page(&outer);   // the field's parent inside the dialog
    CMaximizeCtrl field;
    ASSERT_TRUE(field.Create(WS_VISIBLE, QRect(0, 0, 100, 40), &page, 30));
    QTest::keyClick(field.GetEditControl(), Qt::Key_Escape);
    EXPECT_EQ(outer.cancels, 1);
}

TEST_F(EditorKitTest, EscapePassesADialogWhoseCancelIsDisabled)
{
    struct Form : CDialog
    {
        Form() : CDialog(18204) {}
        int cancels = 0;
        void OnCancel() override { ++cancels; }
    };
    Form outer;
    QWidget inner(&outer);   // a form inside the dialog, its Cancel disabled
    auto* cancel = new QPushButton(&inner);
    ui::SetDialogItemId(*cancel, IDCANCEL);
    // A disabled Cancel must not swallow the key. The search goes on outwards from this form and
    // reaches the outer dialog, exactly once.
    cancel->setEnabled(false);
    QWidget page(&inner);
    CMaximizeCtrl field;
    ASSERT_TRUE(field.Create(WS_VISIBLE, QRect(0, 0, 100, 40), &page, 30));
    QTest::keyClick(field.GetEditControl(), Qt::Key_Escape);
    EXPECT_EQ(outer.cancels, 1);
}

TEST_F(EditorKitTest, ACodeFieldPrintsThroughAHiddenView)
{
    QWidget host;
    CMaximizeColorEdCtrl field;
    field.SetDefaultExt(".sql");
    ASSERT_TRUE(field.Create(WS_VISIBLE, QRect(0, 0, 300, 200), &host, 40));
    std::string text;
    // Two hundred numbered lines do not fit on one page, and the number tells in the printed text
    // whether the last of them was reached.
    for (int line = 1; line <= 200; ++line)
        text += "select " + std::to_string(line) + "\r\n";
    field.SetData(text);
    CColorEditCtrl& editor = *field.GetEditControl();

    const std::string pdf = FilePath("field.pdf");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<QPrintDialog>([&](QPrintDialog& dialog) {
            // The line edit in Qt's print dialog is found by its object name. Filling it in sends
            // the output to a file, which needs no printer.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(pdf));
            dialog.accept();
        });
        // The result is 1 here and also for the cancelled dialog below, so it does not tell
        // whether anything was printed. The PDF itself has to be examined.
        EXPECT_EQ(editor.FileRequest(4, nullptr), 1);
    }
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
    // The test needs the pdftotext program; if it cannot be started the wait fails and the test
    // stops here. The final "-" among the arguments sends the text to standard output.
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const std::string printed = pdftotext.readAllStandardOutput().toStdString();
    EXPECT_NE(printed.find("Page: 1"), std::string::npos);
    EXPECT_NE(printed.find("Page: 2"), std::string::npos);
    // The last line being there shows that the printing went through to the end and did not stop
    // after the first pages.
    EXPECT_NE(printed.find("select 200"), std::string::npos);

    // A cancelled print dialog leaves no hidden frame and the control as it was.
    const std::string before = editor.GetWindowText();
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
        EXPECT_EQ(editor.FileRequest(4, nullptr), 1);
    }
    EXPECT_EQ(editor.GetWindowText(), before);
    // The hidden frame could be left as a child of the editor or as a window without a parent, so
    // both places are searched.
    EXPECT_EQ(editor.findChild<SECHiddenFrameWnd*>(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<SECHiddenFrameWnd*>(window), nullptr);
}
