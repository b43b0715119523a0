// The code editor control offscreen: typing and its notices, brackets, go to line,
// indentation, find and replace with histories, conversions and a column pasted between
// two editors.
#include "QuillsetTest_p.h"

#include <quillset/CColorEditCtrl.h>
#include <quillset/CFileDialogEx.h>
#include <quillset/EditorSettings.h>
#include <quillset/CGetLangDlg.h>
#include <quillset/SECEditEx.h>
#include <quillset/SECEditFindReplaceDlg.h>
#include <quillset/SECEditLangConfig.h>
#include <quillset/SECEditSettingsDlg.h>
#include <profile/Profile.h>
#include <text/CodePages.h>
#include <text/Cp1251.h>
#include <waypoint/FolderPaths.h>
#include <testing/ModalDriver.h>
#include <testing/Typing.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QSpinBox>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using quillsettest::QuillsetTest;

// Tests make their own editors, as many as they need. The setup prepares what editors have in
// common: the loaded languages, the language stored for .sql and the find and replace state.
class CodeEditorTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        LoadShippedLanguages();
        SaveCfgNameForExtFile(".sql", "SQL");
        // The state is one object shared by all editors, so histories and search text of an
        // earlier test would otherwise show up here.
        SharedFindReplaceState() = SECEditFindReplaceState();
    }

    // The extension is set before Create, so the control has its language from the start, and the
    // text comes last, as the host's own text. Creation is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<CColorEditCtrl> MakeEditor(const char* text)
    {
        auto editor = std::make_unique<CColorEditCtrl>();
        editor->SetDefaultExt(".sql");
        EXPECT_TRUE(editor->Create());
        editor->resize(640, 360);
        editor->show();
        editor->SetWindowText(text);
        return editor;
    }

    // Gives the Scintilla widget behind the control, for messages and measures the control itself
    // does not offer. The cast is unchecked.
    static QsciScintilla& View(CColorEditCtrl& editor)
    {
        return *static_cast<QsciScintilla*>(editor.Surface());
    }
};

// Counts the notices after each step, with pending events handled first so that a late or doubled
// notice is not missed.
TEST_F(CodeEditorTest, OneTypedCharacterGivesOneNotice)
{
    auto editor = MakeEditor("select 1");
    int notices = 0;
    editor->SetChangeNotice([&] { ++notices; });
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 0);   // the host's own text is no change
    EXPECT_FALSE(editor->GetModify());
    editor->Surface()->setFocus();
    testsupport::TypeText(*editor->Surface(), QStringLiteral("ж"));
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(editor->GetModify());
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 1);   // painting sends nothing
    // The text is already marked as changed, and setting the mark again by hand still sends a
    // notice.
    editor->SetModify(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(editor->GetLimitText(), -1);
    // The typed letter counts as one position, so the caret is an empty selection at 1.
    int start = -1, end = -1;
    editor->GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(editor->GetWindowText(), "жselect 1");
}

// The command jumps to the partner bracket and selects it, so the result is read from the
// selection rather than from the caret.
TEST_F(CodeEditorTest, BracketsMatchAsTheCaretSays)
{
    struct Case { const char* text; int line, column; int toLine, toColumn; bool beep; };
    const Case cases[] = {
        {"f(a)", 0, 4, 0, 1, false},            // after ")" at the end of the line
        {"()", 0, 1, 0, 0, false},              // between: ")" under the caret wins
        {"a < b", 0, 2, 0, 2, true},            // "<" without ">": a beep, nothing moves
        {"x(\r\n\r\n (y)\r\n)", 0, 1, 3, 0, false},   // nested, over an empty line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto editor = MakeEditor(c.text);
        int beeps = 0;
        // The hook is global and refers to a local counter, so it is taken out again right after
        // the command, before an assertion can leave the test.
        ui::SetBeepHook([&](std::uint32_t) { ++beeps; });
        editor->Controller()->MoveCaret(c.line, c.column);
        editor->Router().Route(18301);
        ui::SetBeepHook({});
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        if (c.beep) {
            EXPECT_EQ(beeps, 1);
            // GetSel returns false when nothing is selected; the four numbers are then not looked
            // at.
            EXPECT_FALSE(editor->Controller()->GetSel(l1, c1, l2, c2));
            continue;
        }
        ASSERT_TRUE(editor->Controller()->GetSel(l1, c1, l2, c2));
        EXPECT_EQ(l1, c.toLine);
        EXPECT_EQ(c1, c.toColumn);
        // The selection is one character wide: just the bracket.
        EXPECT_EQ(c2, c.toColumn + 1);
    }
}

// The dialog counts lines from 1 and the controller from 0, so the typed 3 ends up as line index
// 2.
TEST_F(CodeEditorTest, GoToLineTakesTheNumberInItsRange)
{
    auto editor = MakeEditor("a\r\nb\r\nc\r\nd");
    testsupport::ModalDriver driver;
    driver.HandleDialog<CGotoLineDlg>([](CGotoLineDlg& dialog) {
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(1006));
        // The field starts with the number of the caret's line, here the first.
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        quillsettest::SavePicture(dialog, "go-to-line.png");
        edit->setText(QStringLiteral("0"));
        dialog.accept();   // refused: the range message, the dialog stays
        EXPECT_TRUE(dialog.isVisible());
        edit->setText(QStringLiteral("3"));
        dialog.accept();
    });
    // This box opens from inside the dialog's accept(), so its answer has to be registered before
    // the command is routed. The upper limit it names is fixed: the text has four lines, the
    // message says 9999999.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("9999999"), std::string::npos);
    });
    // The range message comes before the second accept.
    editor->Router().Route(18300);
    int line = -1, column = -1;
    editor->Controller()->GetCaret(line, column);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 0);
}

// One editor goes through three settings in turn: indenting on, indenting off and overwrite mode.
TEST_F(CodeEditorTest, EnterIndentsLikeTheLineAbove)
{
    auto editor = MakeEditor("\tbegin");
    ASSERT_EQ(editor->GetCFGName(), "SQL");
    ASSERT_TRUE(editor->GetEdit()->GetLangPtr()->m_autoIndent);
    // A tab is one column here, so column 6 is the end of "\tbegin".
    editor->Controller()->MoveCaret(0, 6);
    editor->Controller()->OnEditNewline();
    EXPECT_EQ(editor->GetWindowText(), "\tbegin\r\n\t");
    int line = 0, column = 0;
    editor->Controller()->GetCaret(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);

    // Changed in the language object that the editor uses; the next new line already follows it,
    // with no need to load the language or the text again.
    editor->GetEdit()->GetLangPtr()->m_autoIndent = 0;
    editor->SetWindowText("\tbegin");
    editor->Controller()->MoveCaret(0, 6);
    editor->Controller()->OnEditNewline();
    EXPECT_EQ(editor->GetWindowText(), "\tbegin\r\n");

    // Overwrite mode moves to the next line's start and changes nothing.
    editor->GetEdit()->SetOverStrike(true);
    // The text kept its two lines from the step above, so there is a next line for the caret to go
    // to.
    editor->Controller()->MoveCaret(0, 2);
    editor->Controller()->OnEditNewline();
    EXPECT_EQ(editor->GetWindowText(), "\tbegin\r\n");
    editor->Controller()->GetCaret(line, column);
    EXPECT_EQ(line, 1);
}

TEST_F(CodeEditorTest, KoiConversionChangesOnlyTheRussianLetters)
{
    auto editor = MakeEditor("Ёж Abc 12, яЯ!");
    // From 0 to -1 selects the whole text; the conversion works on the selection.
    editor->SetSel(0, -1);
    editor->Router().Route(18307);
    // Ё stays at A8 because it lies outside the range А..я. The letter ж becomes D6, and яЯ
    // becomes D1 F1: in KOI8-R the small letters come before the capitals.
    EXPECT_EQ(editor->GetWindowText(), "\xA8\xD6 Abc 12, \xD1\xF1!");
    EXPECT_TRUE(editor->GetModify());
    EXPECT_EQ(ConvertCp1251ToKoi8Letters("Ёё"), "Ёё");
}

// Goes through the byte values one by one instead of trusting samples, and compares the codes
// through Unicode, so no table has to be repeated here.
TEST_F(CodeEditorTest, CodePageConversionsKeepWhatBothPagesHold)
{
    // KOI8-R: exactly the 64 letters А..я change, each to its own code there.
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string one(1, static_cast<char>(byte));
        const std::string koi = ConvertCp1251ToKoi8Letters(one);
        ASSERT_EQ(koi.size(), 1u);
        // Codes below C0 hold no letter of А..я and come back as they were, Ё and ё among them.
        if (byte < 0xC0) {
            EXPECT_EQ(koi, one);
            continue;
        }
        EXPECT_NE(koi, one);
        // Old and new code must name the same character: C0 is А in code page 1251 and becomes E1,
        // which is А in KOI8-R.
        EXPECT_EQ(text::CodePageToUnicode(static_cast<unsigned char>(koi[0]),
                                          text::CodePage::Koi8R),
                  text::Cp1251ToUnicode(static_cast<unsigned char>(byte)));
    }
    // OEM: every character of both pages goes there and comes back.
    std::string both;
    // Starts at 20 hex, which leaves control characters and line breaks out of the text.
    for (int byte = 0x20; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        // A character the OEM page does not have turns into "?", so that result marks it as unfit.
        // The question mark itself gives the same result and is let in by its own test.
        if (byte == '?' || text::Cp1251ToCodePage(one, text::CodePage::Oem866) != "?")
            both += one;
    }
    // Keeps the round trip from passing on a nearly empty text: 95 printable ASCII characters and
    // 64 Russian letters already make 159.
    ASSERT_GT(both.size(), 150u);
    auto editor = MakeEditor(both.c_str());
    editor->SetSel(0, -1);
    editor->Router().Route(18306);
    EXPECT_EQ(editor->GetWindowText(), text::Cp1251ToCodePage(both, text::CodePage::Oem866));
    // Selected again so that the way back covers the whole text too; 18306 goes to the OEM page
    // and 18305 returns from it.
    editor->SetSel(0, -1);
    editor->Router().Route(18305);
    EXPECT_EQ(editor->GetWindowText(), both);
}

TEST_F(CodeEditorTest, FindAndReplaceKeepTheirHistories)
{
    // With this setting the find dialog closes after a search. The first handler relies on it, as
    // it clicks the button and does not close the dialog itself.
    WritePrivateProfileIntPP("SEC_EditConfig", "CloseFindDlg", 1);
    auto editor = MakeEditor("SELECT Имя FROM Клиенты\r\nWHERE Имя = 'Иван'");
    // The newest entry is at the front, and the dialog offers that one as its text.
    SharedFindReplaceState().findHistory = {"Клиенты", "WHERE"};
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<SECEditFindReplaceDlgRus>([](SECEditFindReplaceDlgRus& dialog) {
            auto* find = static_cast<QComboBox*>(dialog.GetDlgItem(1000));
            EXPECT_EQ(find->currentText(), QStringLiteral("Клиенты"));
            EXPECT_EQ(find->count(), 2);
            EXPECT_FALSE(dialog.GetDlgItem(1003)->isVisible());
            EXPECT_EQ(find->lineEdit()->maxLength(), 128);
            quillsettest::SavePicture(dialog, "find-dialog.png");
            // Typed in small letters and found as "Имя", so this search ignores case. The history
            // keeps the text as it was typed.
            find->setEditText(QStringLiteral("имя"));
            static_cast<QPushButton*>(dialog.GetDlgItem(1))->click();
        });
        CRookEditController* controller = editor->Controller();
        // Returns after the dialog is closed, so selection and history can be checked directly.
        controller->Router().Route(57636);
        EXPECT_EQ(controller->GetSelectedText(), "Имя");
        EXPECT_EQ(SharedFindReplaceState().findHistory.front(), "имя");
    }
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<SECEditFindReplaceDlgRus>([](SECEditFindReplaceDlgRus& dialog) {
            EXPECT_TRUE(dialog.GetDlgItem(1004)->isEnabled());
            auto* replace = static_cast<QComboBox*>(dialog.GetDlgItem(1001));
            replace->setEditText(QStringLiteral("Фамилия"));
            static_cast<QAbstractButton*>(dialog.GetDlgItem(1005))->setChecked(true);
            quillsettest::SavePicture(dialog, "replace-dialog.png");
            static_cast<QPushButton*>(dialog.GetDlgItem(1025))->click();
            // Rejecting the dialog does not take the replacements back: they were made when the
            // button was clicked.
            dialog.reject();
        });
        editor->Router().Route(57641);
    }
    EXPECT_EQ(editor->GetWindowText(), "SELECT Фамилия FROM Клиенты\r\nWHERE Фамилия = 'Иван'");
    EXPECT_EQ(SharedFindReplaceState().replaceHistory.front(), "Фамилия");
    // One undo takes the whole replacement back.
    editor->Undo();
    EXPECT_EQ(editor->GetWindowText(), "SELECT Имя FROM Клиенты\r\nWHERE Имя = 'Иван'");

    // Mark all puts the bookmark on the lines that hold the text.
    SharedFindReplaceState().findText = "Иван";
    EXPECT_EQ(editor->Controller()->SECEditFindReplaceNotifyMsg(FindAction::MarkAll), 1);
    EXPECT_FALSE(editor->GetEdit()->GetItemDataFlag(0, SECEditController::BookmarkFlag));
    EXPECT_TRUE(editor->GetEdit()->GetItemDataFlag(1, SECEditController::BookmarkFlag));
}

TEST_F(CodeEditorTest, AColumnTravelsBetweenTwoEditors)
{
    auto source = MakeEditor("abcd\r\nefgh\r\nijkl");
    auto target = MakeEditor("1234\r\n5678\r\n9");
    QsciScintilla& from = View(*source);
    // Columns 1..2 of the three lines.
    from.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, 1UL);
    from.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, 15UL);
    // The copy below depends on the controller seeing a rectangle and not a run of text, which
    // would take whole lines in between.
    ASSERT_EQ(source->Controller()->GetSelectionType(), 3);
    source->Copy();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasText());
    target->Controller()->MoveCaret(0, 4);
    target->Paste();
    // The rows go in at column 4 of successive lines. The third line has just one character, so
    // three spaces fill it up to that column.
    EXPECT_EQ(target->GetWindowText(), "1234bc\r\n5678fg\r\n9   jk");

    // Nothing selected: the caret's line goes with its break.
    source->Controller()->MoveCaret(1, 2);
    source->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("efgh\r\n"));
}

// A field differs from a document window here: the question comes before any text is replaced,
// whether or not it was changed, and there is no offer to save.
TEST_F(CodeEditorTest, AFileDroppedOnAFieldsTextAsksFirst)
{
    const std::string path = FilePath("dropped.sql");
    testsupport::WriteFile(path, "select 2\r\n");
    QMimeData files;
    // The picture comes first on purpose: a file of the wrong kind has to be passed over and the
    // one after it taken.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.bmp")),
                   QUrl::fromLocalFile(ui::ToQString(path))});
    // An empty field takes the file at once.
    {
        auto empty = MakeEditor("");
        // No answer is registered with this driver, since an empty field has nothing to lose and
        // should ask nothing.
        testsupport::ModalDriver none;
        EXPECT_TRUE(empty->Controller()->OnDropFiles(files));
        EXPECT_EQ(empty->GetWindowText(), "select 2\r\n");
    }
    // A field's text, the stored value unchanged as much as a changed one, goes only when
    // the user says so.
    auto editor = MakeEditor("мой текст");
    // Both states of the modified mark must lead to the same question, and refusing must leave the
    // mark as it was.
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        editor->SetModify(modified);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDNO, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Заменить текст содержимым файла\n" + path + "?");
        });
        EXPECT_FALSE(editor->Controller()->OnDropFiles(files));
        EXPECT_EQ(editor->GetWindowText(), "мой текст");
        EXPECT_EQ(editor->GetModify(), modified);
    }
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDYES);
        EXPECT_TRUE(editor->Controller()->OnDropFiles(files));
    }
    EXPECT_EQ(editor->GetWindowText(), "select 2\r\n");
    // The control takes over the path of the file it has read.
    EXPECT_EQ(editor->GetFileName(), path);
    QMimeData pictures;
    pictures.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.bmp"))});
    EXPECT_FALSE(editor->Controller()->IsFileFormatAvailable(&pictures));
    // The same files that were accepted above are refused once the text cannot be changed.
    editor->SetReadOnly(true);
    EXPECT_FALSE(editor->Controller()->IsFileFormatAvailable(&files));
    EXPECT_EQ(editor->FileRequest(5, nullptr), 0);
}

// The choice has two effects: the editor changes its language at once, and the language is stored
// for the extension.
TEST_F(CodeEditorTest, TheLanguageDialogOffersTheLoadedLanguages)
{
    auto editor = MakeEditor("select 1");
    testsupport::ModalDriver driver;
    driver.HandleDialog<CGetLangDlg>([](CGetLangDlg& dialog) {
        auto* list = static_cast<QListWidget*>(dialog.GetDlgItem(1009));
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("SQL"));
        quillsettest::SavePicture(dialog, "language-dialog.png");
        // Row 0 is the other of the two languages, C/C++, so accepting is a real change.
        list->setCurrentRow(0);
        dialog.accept();
    });
    editor->Router().Route(18304);
    EXPECT_EQ(editor->GetCFGName(), "C/C++");
    std::string remembered;
    // Stored for .sql as a whole and not for this one editor, so it is what a later look-up by
    // that extension finds.
    ASSERT_TRUE(ReadCfgNameForExtFile(".sql", remembered));
    EXPECT_EQ(remembered, "C/C++");
}

// The extension to add comes from the chosen filter: the first pattern of its list counts, and a
// wildcard extension gives none.
TEST_F(CodeEditorTest, SaveDialogsTakeTheFiltersExtension)
{
    EXPECT_EQ(CFileDialogEx::ExtensionOfPattern("*.txt"), "txt");
    EXPECT_EQ(CFileDialogEx::ExtensionOfPattern("*.sql;*.z"), "sql");
    EXPECT_EQ(CFileDialogEx::ExtensionOfPattern("*.*"), "");
    EXPECT_EQ(CFileDialogEx::ExtensionOfPattern("*"), "");
    // No default extension is passed, so the dialog has to take "txt" from its first filter.
    CFileDialogEx dialog(false, nullptr, nullptr,
                         "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*||");
    EXPECT_EQ(dialog.DefaultExt(), "txt");
    EXPECT_EQ(CFileDialogEx::CompleteName("/d/notes", dialog.DefaultExt()), "/d/notes.txt");
    // A name that already has an extension is left alone, even if it is not the one of the filter.
    EXPECT_EQ(CFileDialogEx::CompleteName("/d/report.old", dialog.DefaultExt()), "/d/report.old");
    // Filters are counted from 0 here, so this is "*.*", after which a bare name stays bare.
    dialog.OnTypeChange(1);
    EXPECT_EQ(CFileDialogEx::CompleteName("/d/notes", dialog.DefaultExt()), "/d/notes");
}

// A dialog given a name without a folder opens where the user chose a file last, at first
// in the documents folder, never in the process's working folder; and Qt's own texts of the
// dialog are Russian once the program's language is.
TEST_F(CodeEditorTest, FileDialogsStartInTheFolderUsedLastOrTheDocuments)
{
    QTemporaryDir documents;
    QTemporaryDir chosen;
    ASSERT_TRUE(documents.isValid() && chosen.isValid());
    // Qt finds the documents folder through this variable, so it has to be set before the first
    // dialog is made.
    qputenv("XDG_DOCUMENTS_DIR", documents.path().toUtf8());
    const QString work = QDir::currentPath();
    // Canonical paths are compared, because a temporary folder may be reached through a symbolic
    // link and then have two spellings.
    const auto shownFolder = [](const CFileDialogEx& dialog) {
        return QDir(dialog.directory()).canonicalPath();
    };
    {
        CFileDialogEx first(false, "*.qxe", "QuorMover.qxe", "Файлы экспорта(*.qxe)|*.qxe||");
        EXPECT_EQ(shownFolder(first), QDir(documents.path()).canonicalPath());
        EXPECT_NE(shownFolder(first), QDir(work).canonicalPath());
        // The start folder is given in code page 1251 and with a closing slash, so a file name can
        // be appended directly.
        EXPECT_EQ(CFileDialogEx::StartFolder(), ui::FromQString(documents.path()) + "/");
    }
    const std::string file = ui::FromQString(chosen.filePath(QStringLiteral("export.qxe")));
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFileDialogEx>(
            [&](CFileDialogEx& dialog) { quillsettest::ChooseFile(dialog, file); });
        CFileDialogEx save(false, "*.qxe", "QuorMover.qxe", "Файлы экспорта(*.qxe)|*.qxe||");
        // Accepting the dialog is what makes its folder the one used last; the dialogs above were
        // just constructed and left no trace.
        ASSERT_EQ(save.DoModal(), IDOK);
    }
    // An open dialog starts where the save dialog ended, so the remembered folder is shared by
    // both kinds.
    CFileDialogEx open(true, "*.qxe", nullptr, "Файлы экспорта(*.qxe)|*.qxe||");
    EXPECT_EQ(shownFolder(open), QDir(chosen.path()).canonicalPath());
    // A folder in the name still wins.
    CFileDialogEx named(true, nullptr, (ui::FromQString(documents.path()) + "/a.txt").c_str(),
                        "Все файлы(*.*)|*.*||");
    EXPECT_EQ(shownFolder(named), QDir(documents.path()).canonicalPath());
    // The variable belongs to the process, and the folder it names is deleted at the end of this
    // test.
    qunsetenv("XDG_DOCUMENTS_DIR");

    // Remembered so that the end of the test can put it back; the language is reset before it is
    // set, both here and there.
    const ui::Language before = ui::UiLanguage();
    ui::ResetUiLanguage();
    ASSERT_TRUE(ui::SetUiLanguage(ui::Language::Russian));
    ASSERT_TRUE(ui::InstallToolkitTranslations());
    EXPECT_TRUE(ui::InstallToolkitTranslations());   // once: the second finds the first
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"),
              QStringLiteral("Сохранить как"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // A dialog made now shows its own labels and buttons in Russian.
    CFileDialogEx russian(false, "*.qxe", "QuorMover.qxe", "Файлы экспорта(*.qxe)|*.qxe||");
    // Collects the texts of labels and buttons into one string, so that a single search shows
    // whether an English text is left anywhere.
    QStringList texts;
    for (const QLabel* label : russian.findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : russian.findChildren<QAbstractButton*>())
        texts << button->text();
    const QString shown = texts.join(QLatin1Char('|'));
    EXPECT_EQ(shown.indexOf(QStringLiteral("Look in")), -1) << shown.toStdString();
    EXPECT_EQ(shown.indexOf(QStringLiteral("File name")), -1) << shown.toStdString();
    EXPECT_EQ(shown.indexOf(QStringLiteral("Cancel")), -1) << shown.toStdString();
    quillsettest::SavePicture(russian, "file-dialog-russian.png");
    ui::ResetUiLanguage();
    ui::SetUiLanguage(before);
}

// The settings belong to the language object, which both editors share, so a change made from one
// has to reach the other. The second half checks what is written to the user's file.
TEST_F(CodeEditorTest, TheLanguageSettingsChangeEveryTextOfTheLanguageAndOnlyTheirKeysAreKept)
{
    auto editor = MakeEditor("select 'текст' from t");
    auto other = MakeEditor("select 2");
    SECEditLangConfig* sql = SECEditLangConfig::GetLanguage("SQL");
    ASSERT_NE(sql, nullptr);
    // The first group the user may colour that has a colour of its own, and its row.
    std::size_t changed = sql->Groups().size();
    int row = 0;
    // The dialog lists just the configurable groups, so index and row differ. If group 0 is not
    // configurable, group 1 is but has an automatic colour, and group 2 has its own, then changed
    // is 2 and row is 1.
    for (std::size_t i = 0; i < sql->Groups().size() && changed == sql->Groups().size(); ++i)
        if (sql->Groups()[i].configurable) {
            if (!sql->Groups()[i].foregroundAutomatic)
                changed = i;
            else
                ++row;
        }
    ASSERT_LT(changed, sql->Groups().size());
    const int tabSize = sql->m_tabSize;

    // Cancel changes nothing.
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<SECEditSettingsDlg>([](SECEditSettingsDlg& dialog) {
            // Changes the dialog's field alone. The language must still have its old tab size
            // after the reject.
            dialog.TabSize().setValue(7);
            dialog.reject();
        });
        editor->Router().Route(45022);
    }
    EXPECT_EQ(sql->m_tabSize, tabSize);

    testsupport::ModalDriver driver;
    driver.HandleDialog<SECEditSettingsDlg>([&](SECEditSettingsDlg& dialog) {
        // The colour controls follow the selected row, so the row is chosen before they are read
        // or clicked.
        dialog.GroupList().setCurrentRow(row);
        EXPECT_EQ(dialog.GroupList().currentItem()->text(),
                  ui::ToQString(sql->Groups()[changed].displayName));
        EXPECT_FALSE(dialog.ForegroundAutomatic().isChecked());
        quillsettest::SavePicture(dialog, "language-settings.png");
        dialog.ForegroundButton().click();   // the colour dialog below
        dialog.TabSize().setValue(tabSize + 1);
        dialog.accept();
    });
    // This dialog opens while the settings dialog is still running, so its handler has to be in
    // place before the command is routed.
    driver.HandleDialog<QColorDialog>([](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(200, 100, 50));
        dialog.accept();
    });
    editor->Router().Route(45022);
    EXPECT_EQ(sql->Groups()[changed].foreground, RGB(200, 100, 50));
    EXPECT_EQ(sql->m_tabSize, tabSize + 1);
    // Both texts of the language show it.
    for (CColorEditCtrl* text : {editor.get(), other.get()})
        EXPECT_EQ(View(*text).tabWidth(), tabSize + 1);

    ASSERT_EQ(SECEditLangConfig::WriteLanguage(), 1);
    std::string userFolder;
    ASSERT_TRUE(GetUserSubFolderPath("EditorsINI\\", userFolder));
    const std::string user = userFolder + "sql.ini";
    ASSERT_TRUE(testsupport::FileExists(user));
    const std::string section = sql->GroupSectionName(static_cast<std::uint16_t>(changed));
    // The group's section holds the one key that was changed; the settings that still match the
    // shipped ones are not copied.
    EXPECT_EQ(profile::KeyNames(section.c_str(), user), std::vector<std::string>{"Foreground"});
    // Colours are written as decimal red, green and blue, parted by commas.
    EXPECT_EQ(profile::GetString(section.c_str(), "Foreground", "", 100, user), "200,100,50");
    // The changed tab size adds no key to this section.
    EXPECT_EQ(profile::KeyNames("Parser", user), std::vector<std::string>{"DisplayName"});
}

}

namespace {

// A control with its own controller, which takes double-clicks with Ctrl held and selects
// the word at the point itself.
class DoubleClickController : public CRookEditController
{
public:
    using CRookEditController::CRookEditController;
    // Counts the click before deciding, so declined clicks are counted as well. True means that
    // the controller has dealt with the click, and false leaves it to the view.
    bool OnLButtonDblClk(Qt::KeyboardModifiers modifiers, const QPoint& point) override
    {
        ++clicks;
        lastPoint = point;
        if (!(modifiers & Qt::ControlModifier))
            return false;
        SelectWordAt(point);
        return true;
    }
    int clicks = 0;
    QPoint lastPoint;
};

// Shows how a derived control brings its own controller: it overrides the creation step that
// Create runs.
class OwnControllerEdit : public CColorEditCtrl
{
public:
    bool CreateController() override
    {
        // The controller is built on the control's surface, text and router, so all three have to
        // exist by the time this step runs. The control owns the controller from here on.
        SetController(std::make_unique<DoubleClickController>(*Surface(), *GetEdit(), Router()));
        return Controller() != nullptr;
    }
};

}

// Sends real mouse events to the view, once with Ctrl and once without, to check the whole way
// from the widget to the overridden method.
TEST_F(CodeEditorTest, DerivedControlGivesItsOwnControllerDoubleClicks)
{
    OwnControllerEdit editor;
    editor.SetDefaultExt(".sql");
    ASSERT_TRUE(editor.Create());
    editor.resize(640, 360);
    editor.show();
    editor.SetWindowText("select alpha from beta");
    // The cast succeeds only if Create used the override, since the control's usual controller is
    // of another class.
    auto* controller = dynamic_cast<DoubleClickController*>(editor.Controller());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Window(), &editor);
    QsciScintilla& view = View(editor);
    EXPECT_GE(controller->TextAreaLeft(), view.marginWidth(1));
    // The point of "beta"'s second letter.
    const long at = view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 0UL) + 19;
    // Scintilla gives the top left corner of the character; the few added pixels move the point
    // inside it.
    const QPoint point(
        static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, at)) + 1,
        static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, at)) + 4);

    // Taken by the controller: its own selection stands.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    EXPECT_EQ(controller->clicks, 1);
    // The point arrives in the coordinates of the viewport, unchanged, so it can go straight to
    // SelectWordAt.
    EXPECT_EQ(controller->lastPoint, point);
    EXPECT_EQ(controller->GetSelectedText(), "beta");

    // Declined: the controller is asked, the text keeps no selection of its.
    controller->SetSel(0, 0, 0, 0);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    // The count has gone up although the click was declined, and the text itself is unchanged.
    EXPECT_EQ(controller->clicks, 2);
    EXPECT_EQ(editor.GetWindowText(), "select alpha from beta");
}
