// The rich-text field, its big dialog and ShowRTF.
#include "QuillsetTest_p.h"

#include <quillset/CFormatBar.h>
#include <quillset/CMaxRtfDlg.h>
#include <quillset/CRichEditCtrlEx.h>
#include <quillset/RtfOptions.h>

#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quillsettest {
namespace {

// Plain text is "Пример жирный": six letters and a space fill positions 0 to 6 and the bold word
// starts at 7. The tests lean on those offsets, so a changed text means changed numbers in the
// IsBold and SetSel calls.
const char* const FieldRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
    "\\pard\\f0\\fs20 \\'cf\\'f0\\'e8\\'ec\\'e5\\'f0 \\b\\'e6\\'e8\\'f0\\'ed\\'fb\\'e9\\b0}";

// Holds a dialog whose placeholder line edit is turned into the field under test, with the field's
// inner editor at hand. The order of members matters: field comes after dialog and so is destroyed
// before it, and a parent widget deletes whatever children it still has when it dies.
class RichTextFieldTest : public QuillsetTest
{
protected:
    // The placeholder has its place and the id 1100 before Initialize is called with that id. A
    // fatal assertion here keeps the test body from running, so the tests use editor without
    // checking it for null.
    void SetUp() override
    {
        QuillsetTest::SetUp();
        quillset::LoadRtfEditorOptions();
        dialog.resize(420, 160);
        placeholder->setGeometry(10, 10, 400, 120);
        ui::SetDialogItemId(*placeholder, 1100);
        ASSERT_TRUE(field.Initialize(1100, dialog));
        editor = field.GetEditControl();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override
    {
        // The options are one object shared by the whole process; putting the defaults back keeps
        // one test's settings out of the next.
        quillset::RtfOptions() = quillset::RtfEditorOptions();
        QuillsetTest::TearDown();
    }

    // A text cursor reports the format of the character before it, hence the step of one: asking
    // about 7 puts the cursor at 8 and reads the first bold letter, while a cursor at 7 would read
    // the space. The character at the given index has to exist.
    static bool IsBold(const CRichEditCtrlEx& control, int at)
    {
        QTextCursor cursor(control.document());
        cursor.setPosition(at + 1);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    }

    QDialog dialog;
    QLineEdit* placeholder = new QLineEdit(&dialog);
    CRtfMaximizeCtrl field;
    CRichEditCtrlEx* editor = nullptr;
};

TEST_F(RichTextFieldTest, TheFieldsValueIsItsRtfWithItsFormats)
{
    EXPECT_EQ(ui::DialogItem(dialog, 1100), &field);
    // Starts with other text, so the check below proves that GetData overwrites its argument.
    std::string value = "x";
    field.GetData(value);
    EXPECT_EQ(value, "");   // an empty field has no value, not an empty RTF text
    EXPECT_EQ(field.GetDataSize(), 0);

    int notices = 0;
    // Installed before SetData, so the zero below shows that a value set by the host raises no
    // notice; the insertion at the end of the test must raise at least one.
    editor->SetChangeNotice([&] { ++notices; });
    ASSERT_TRUE(field.SetData(std::string(FieldRtf)));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral(u"Пример жирный"));
    EXPECT_FALSE(IsBold(*editor, 0));
    EXPECT_TRUE(IsBold(*editor, 7));
    EXPECT_FALSE(field.IsModify());
    EXPECT_EQ(notices, 0);

    field.GetData(value);
    EXPECT_TRUE(value.starts_with("{\\rtf1")) << value;
    EXPECT_NE(value.find("\\ansicpg1251"), std::string::npos);
    // Reading the written value into a second control compares text and formats without tying the
    // test to the exact RTF bytes.
    CRichEditCtrlEx copy;
    copy.SetWindowText(value);
    EXPECT_EQ(copy.toPlainText(), editor->toPlainText());
    EXPECT_TRUE(IsBold(copy, 7));

    // A value that is not RTF is plain text.
    copy.SetWindowText("строка один\r\nстрока два");
    EXPECT_EQ(copy.GetLineCount(), 2);
    // The first line has 11 characters and its \r\n counts as one, so the second line starts at 12
    // and character 13 lies in it.
    EXPECT_EQ(copy.LineIndex(1), 12);
    EXPECT_EQ(copy.LineFromChar(13), 1);
    // The end is far past the text and is cut to its length: 11 + 1 + 10 = 22. characterCount() is
    // 23, as it counts the final paragraph mark, hence the minus one.
    copy.SetSel(3, 99);
    int start = 0, end = 0;
    copy.GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, copy.document()->characterCount() - 1);

    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    editor->insertPlainText(QStringLiteral(u"!"));
    EXPECT_TRUE(field.IsModify());
    EXPECT_GE(notices, 1);
}

TEST_F(RichTextFieldTest, LimitAndReadOnlyHoldForEveryWayOfChanging)
{
    field.SetData(std::string("абв"));
    // Three characters are there and three more come in; only two fit under the limit, so the
    // insertion is shortened and not refused as a whole.
    field.SetLimitData(5);
    EXPECT_EQ(field.GetLimitData(), 5);
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    editor->insertPlainText(QStringLiteral(u"где"));   // as a paste or a drop inserts
    EXPECT_EQ(editor->toPlainText(), QStringLiteral(u"абвгд"));

    // An undoable insertion already exists here, so CanUndo() being false comes from the read-only
    // state. Undo works again once that state is lifted, which shows the history was kept.
    field.SetReadOnly(true);
    EXPECT_TRUE(field.IsReadOnly());
    editor->SetSel(0, 2);
    editor->Cut();
    EXPECT_FALSE(editor->Undo());
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral(u"абвгд"));
    for (const std::uint32_t command : {57601u, 57635u, 57643u}) {
        // The action's state is refreshed for the present read-only control before it is read.
        editor->Router().UpdateCommand(command, true);
        EXPECT_FALSE(editor->Router().Action(command).isEnabled()) << command;
    }
    field.SetReadOnly(false);
    EXPECT_TRUE(editor->Undo());
}

TEST_F(RichTextFieldTest, KeysAndTheContextMenuGoToTheControlsCommands)
{
    editor->SetWindowText("один два");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    int start = 0, end = 0;
    editor->GetSel(start, end);
    EXPECT_EQ(end - start, 8);
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    // Index 5 is the first letter of the second word, inside the eight selected characters. One
    // Ctrl+Z must take the bold back as a single step.
    EXPECT_TRUE(IsBold(*editor, 5));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(IsBold(*editor, 5));

    field.SetReadOnly(true);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral(u"один два"));
    // With a selection present Copy has something to work on, and Cut can be disabled only because
    // the control is read-only.
    editor->SetSel(0, 4);

    // From the keyboard the menu opens at the control's corner, its items in the state of
    // the control's commands.
    QStringList shown;
    std::map<QString, bool> enabled;
    // Queued before the event is sent, so it fires while the menu is up, and it closes the menu so
    // that sendEvent can return. If no popup is found the lambda just ends, and the size check
    // after sendEvent stops the test before front() is read.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // An item's text may carry its shortcut after a tab; the part before the tab is the
            // name looked up below.
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            shown << text;
            enabled[text] = action->isEnabled();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor, &event);
    ASSERT_GE(shown.size(), 10);
    EXPECT_EQ(shown.front(), QStringLiteral(u"&Открыть..."));
    EXPECT_TRUE(shown.contains(QStringLiteral(u"Форматирование")));
    EXPECT_FALSE(enabled[QStringLiteral(u"&Открыть...")]);   // read-only
    EXPECT_FALSE(enabled[QStringLiteral(u"Вырезать")]);
    EXPECT_TRUE(enabled[QStringLiteral(u"Копировать")]);
    EXPECT_TRUE(enabled[QStringLiteral(u"&Сохранить как...")]);
}

TEST_F(RichTextFieldTest, TheBigDialogEditsTheFieldsTextAndGivesItBackOnOk)
{
    field.SetData(std::string(FieldRtf));
    {
        testsupport::ModalDriver driver;
        // Registered before OpenMaximizeModal, which returns once the handler has ended the
        // dialog. The checks on the field therefore stand after the call, not inside the handler.
        driver.HandleDialog<CMaxRtfDlg>([&](CMaxRtfDlg& big) {
            CRichEditCtrlEx* inner = big.GetEditControl();
            ASSERT_NE(inner, nullptr);
            EXPECT_EQ(inner->toPlainText(), QStringLiteral(u"Пример жирный"));
            EXPECT_TRUE(IsBold(*inner, 7));
            ASSERT_NE(big.GetFormatBar(), nullptr);
            EXPECT_EQ(ui::DialogItemId(*big.GetFormatBar()), CMaxRtfDlg::FormatBarId);
            EXPECT_EQ(big.ReBar()->GetBandCount(), 2);
            big.resize(640, 400);
            big.UpdateDialogControls();
            big.Router().UpdateCommand(IDOK, true);
            EXPECT_FALSE(big.Router().Action(IDOK).isEnabled());   // nothing changed yet
            // Covers the first word alone, so the italic must arrive there while the second word
            // stays bold.
            inner->SetSel(0, 6);
            inner->Router().Route(18364);   // italic
            EXPECT_TRUE(inner->textCursor().charFormat().fontItalic());
            big.UpdateDialogControls();
            SavePicture(big, "max-rtf-dialog.png");
            big.SendCommand(IDOK);
        });
        field.OpenMaximizeModal();
    }
    EXPECT_TRUE(field.IsModify());
    QTextCursor cursor(editor->document());
    cursor.setPosition(1);
    EXPECT_TRUE(cursor.charFormat().fontItalic());
    EXPECT_TRUE(IsBold(*editor, 7));

    // Cancel leaves the field as it was.
    field.SetModify(false);
    const QString before = editor->toPlainText();
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxRtfDlg>([](CMaxRtfDlg& big) {
            big.GetEditControl()->insertPlainText(QStringLiteral(u"лишнее"));
            big.SendCommand(IDCANCEL);
        });
        // Cancelling after an edit brings up a question, and No gives the edit up.
        driver.AnswerMessageBox(IDNO);
        field.OpenMaximizeModal();
    }
    EXPECT_EQ(editor->toPlainText(), before);
    EXPECT_FALSE(field.IsModify());
}

TEST_F(RichTextFieldTest, ShowRtfIsTrueOnOkAndHandsBackTheText)
{
    // The same string goes in as the text to show and receives the accepted text.
    std::string text = FieldRtf;
    std::string fileName;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxRtfDlg>([](CMaxRtfDlg& big) {
            CRichEditCtrlEx* inner = big.GetEditControl();
            EXPECT_EQ(inner->toPlainText(), QStringLiteral(u"Пример жирный"));
            QTextCursor cursor(inner->document());
            cursor.movePosition(QTextCursor::End);
            inner->setTextCursor(cursor);
            inner->insertPlainText(QStringLiteral(u" ещё"));
            big.SendCommand(IDOK);
        });
        // No file name: the edit is still accepted.
        EXPECT_TRUE(ShowRTF(&text, fileName, "Описание"));
    }
    EXPECT_TRUE(text.starts_with("{\\rtf1"));
    // These escapes are "ещё" in code page 1251, the word typed in the dialog.
    EXPECT_NE(text.find("\\'e5\\'f9\\'b8"), std::string::npos) << text;
    EXPECT_TRUE(fileName.empty());

    // Taken after the accepted edit, so the cancelled call is measured against the new text, not
    // the constant.
    const std::string kept = text;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxRtfDlg>([](CMaxRtfDlg& big) { big.SendCommand(IDCANCEL); });
        EXPECT_FALSE(ShowRTF(&text, fileName, "Описание"));
    }
    EXPECT_EQ(text, kept);

    // Without a text the named file is opened.
    std::string path = WriteTestFile("note.rtf", FieldRtf);
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxRtfDlg>([](CMaxRtfDlg& big) {
            EXPECT_EQ(big.GetEditControl()->toPlainText(), QStringLiteral(u"Пример жирный"));
            // Loading from the file is not an edit, so cancelling needs no answer to a question.
            EXPECT_FALSE(big.GetEditControl()->GetModify());
            big.SendCommand(IDCANCEL);
        });
        EXPECT_FALSE(ShowRTF(nullptr, path, "Описание"));
    }
}

}
}
