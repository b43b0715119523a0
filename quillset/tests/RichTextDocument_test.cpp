// The rich-text document: type detection, refused files, the three readable types and
// whole saves.
#include "QuillsetTest_p.h"

#include <quillset/CFileDialogEx.h>
#include <quillset/COptionSheet.h>
#include <quillset/CWordPadDoc.h>
#include <quillset/CWordPadView.h>
#include <quillset/RichTextDialogs.h>
#include <quillset/RtfOptions.h>

#include <testing/ModalDriver.h>
#include <text/CodePages.h>
#include <ui/MessageBoxStyles.h>

#include <QAbstractButton>
#include <QFile>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace quillsettest {
namespace {

// Each test gets a fresh view with a document attached to it. The fixture owns both, and the tests
// drive the document through its own calls and answer the dialogs it raises with a ModalDriver set
// up beforehand.
class RichTextDocumentTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first in SetUp and last in TearDown, so the language and the
        // test's files are there for as long as the view and the document live.
        QuillsetTest::SetUp();
        quillset::LoadRtfEditorOptions();
        // Made after the fixture has chosen the language: the view reads strings.
        m_viewOwner = std::make_unique<CWordPadView>();
        m_documentOwner = std::make_unique<CWordPadDoc>();
        // As in MFC, a document with this flag set deletes itself once its last view is removed.
        // Here a unique_ptr owns it, so RemoveView in TearDown would be followed by a second
        // delete.
        Doc().m_bAutoDelete = false;
        Doc().AddView(&View());
    }
    void TearDown() override
    {
        // The two are separated while both still exist, so neither is destroyed while the other
        // still refers to it.
        Doc().RemoveView(&View());
        m_documentOwner.reset();
        m_viewOwner.reset();
        // The options are shared by the whole process. A test may change them, as the option sheet
        // test does with wordSel, so the defaults are put back for the next one.
        quillset::RtfOptions() = quillset::RtfEditorOptions();
        QuillsetTest::TearDown();
    }
    // Declared before the document, so that if the members are destroyed without TearDown the
    // document still goes first.
    std::unique_ptr<CWordPadView> m_viewOwner;
    std::unique_ptr<CWordPadDoc> m_documentOwner;
    CWordPadView& View() { return *m_viewOwner; }
    CWordPadDoc& Doc() { return *m_documentOwner; }
};

TEST_F(RichTextDocumentTest, TheFirstBytesOrTheExtensionGiveTheType)
{
    // The bytes are a std::string with an explicit length in the rows that carry NUL bytes in the
    // middle, since a plain literal would be cut at the first one.
    struct Case { const char* name; std::string bytes; int type; };
    // When a file has content, the content decides: RTF in a.txt is rich text, and plain words in
    // a.rtf are text. The extension counts for the empty e.* files, so an empty .wri is RD_WRITE
    // while a.wri with bytes is RD_TEXT. The a.docx and a.zip rows share their first six bytes and
    // differ from the seventh on.
    const Case cases[] = {
        {"a.txt", "{\\rtf1 x}", RD_RICHTEXT},
        {"a.rtf", "MZ\x90\x00", RD_EXE},
        {"a.wri", std::string("\x31\xBE\x00\x00", 4), RD_TEXT},
        {"a.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00", 9), RD_EMBEDDED},
        {"a.docx", std::string("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00\x21\x00", 14),
         RD_EMBEDDED},
        {"a.zip", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10), RD_TEXT},
        {"a.rtf", "plain words", RD_TEXT},
        {"e.wri", "", RD_WRITE},
        {"e.TXT", "", RD_TEXT},
        {"e.doc", "", RD_RICHTEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path returned by WriteTestFile is a temporary that lives to the end of the full
        // expression, so c_str() stays valid during the call.
        EXPECT_EQ(CWordPadDoc::DetectDocType(WriteTestFile(c.name, c.bytes).c_str()), c.type);
    }
    // A file that cannot be opened gives -1, even though its extension alone would have named a
    // type.
    EXPECT_EQ(CWordPadDoc::DetectDocType(FilePath("missing.rtf").c_str()), -1);
    // No converter for Write: it is listed in neither dialog.
    EXPECT_EQ(Doc().GetFilesFiltr(false).find("Write"), std::string::npos);
    // Entries follow the MFC filter form, a description and a pattern each closed by a bar. The
    // search includes both bars, so it matches a whole entry.
    EXPECT_NE(Doc().GetFilesFiltr(false).find("Rich Text Format (*.rtf)|*.rtf|"),
              std::string::npos);
    EXPECT_NE(Doc().GetFilesFiltr(true).find("Текстовый Документ|*.txt|"), std::string::npos);
}

TEST_F(RichTextDocumentTest, ProgramsAndObjectFilesAreRefusedNotEmbedded)
{
    struct Case { const char* name; std::string bytes; const char* message; };
    const Case cases[] = {
        {"tool.exe", "MZ\x90", "Can not load Исполняемый files."},
        {"letter.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
         "Can not load DOC files."},
    };
    // Text placed in the view beforehand shows that a refused file leaves the current contents
    // alone.
    View().setPlainText(QStringLiteral(u"прежний текст"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        // The answer must be registered before OnOpenDocument, because the message box runs inside
        // that call and would otherwise wait with nobody to close it.
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.message);
        });
        EXPECT_FALSE(Doc().OnOpenDocument(WriteTestFile(c.name, c.bytes).c_str()));
        EXPECT_EQ(View().toPlainText(), QStringLiteral(u"прежний текст"));
    }
}

TEST_F(RichTextDocumentTest, ReadsAndWritesEachTypeWhole)
{
    // MS-DOS text: code page 866 on disk, converted into a buffer of its own on the way.
    const std::string oem = text::Cp1251ToCodePage("Привет\r\nмир", text::CodePage::Oem866);
    // A type set here before opening overrides detection. Code page 866 text has no mark of its
    // own to be recognised by, so it has to be asked for.
    Doc().m_nNewDocType = RD_OEMTEXT;
    ASSERT_TRUE(Doc().OnOpenDocument(WriteTestFile("dos.txt", oem).c_str()));
    EXPECT_EQ(Doc().m_nDocType, RD_OEMTEXT);
    // The CR LF pair on disk becomes a single line break in the view. The byte comparison after
    // the save shows that it is written back as CR LF and in the same code page.
    EXPECT_EQ(View().toPlainText(), QStringLiteral(u"Привет\nмир"));
    const std::string saved = FilePath("dos-saved.txt");
    ASSERT_TRUE(Doc().OnSaveDocument(saved.c_str()));
    EXPECT_EQ(ReadTestFile(saved), oem);
    // Saving converts a copy, so the text on screen must not turn into the converted bytes.
    EXPECT_EQ(View().toPlainText(), QStringLiteral(u"Привет\nмир"));

    // With -1 no type is forced, and the file's own bytes choose rich text again.
    Doc().m_nNewDocType = -1;
    ASSERT_TRUE(Doc().OnOpenDocument(
        WriteTestFile("doc.rtf", "{\\rtf1\\ansi\\ansicpg1251 \\b \\'c6\\'e8\\'f0\\b0\\par}").c_str()));
    EXPECT_EQ(Doc().m_nDocType, RD_RICHTEXT);
    // The three escapes are the letters of the word in code page 1251, and the closing \par
    // becomes the line break.
    EXPECT_EQ(View().toPlainText(), QStringLiteral(u"Жир\n"));
    const std::string rtf = FilePath("doc-saved.rtf");
    WriteTestFile("doc-saved.rtf", "old contents");
    // A save that cannot be written whole leaves the old file.
    EXPECT_FALSE(WithFileSizeLimit(16, [&] { return Doc().OnSaveDocument(rtf.c_str()); }));
    EXPECT_EQ(ReadTestFile(rtf), "old contents");
    ASSERT_TRUE(Doc().OnSaveDocument(rtf.c_str()));
    EXPECT_NE(ReadTestFile(rtf).find("\\'c6\\'e8\\'f0"), std::string::npos);
}

TEST_F(RichTextDocumentTest, FormattedTextSavedAsTextAsksForTheFormat)
{
    const std::string path = WriteTestFile("plain.txt", "один два");
    Doc().m_nNewDocType = RD_TEXT;
    ASSERT_TRUE(Doc().OnOpenDocument(path.c_str()));
    // The title is what the format question shows as the file name, checked further down.
    Doc().SetTitle("plain.txt");
    ASSERT_EQ(Doc().m_nDocType, RD_TEXT);
    // Plain text asks nothing.
    ASSERT_TRUE(Doc().DoSave(path.c_str(), true));
    EXPECT_EQ(ReadTestFile(path), "один два");

    QTextCursor cursor(View().document());
    cursor.setPosition(0);
    // Cursor positions count characters, not bytes, so 0 to 4 selects exactly the first word and
    // leaves the second unformatted.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    // IsFormatText gives false once the text carries formatting. That is the state in which DoSave
    // has to ask, so the cases below depend on it.
    ASSERT_FALSE(View().IsFormatText());

    // The button is an index into the dialog's buttons, and a negative one closes the dialog with
    // reject(), as Escape would.
    struct Case { int button; bool saved; const char* file; };
    const Case cases[] = {
        {2, false, "один два"},   // Отменить
        {-1, false, "один два"},  // Escape
        {1, true, "один два"},    // text: the formats go
    };
    for (const Case& c : cases) {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CButtonDialog>([&](CButtonDialog& dialog) {
            // ASSERT_ leaves only this lambda, not the test, and works here because the lambda
            // returns void.
            ASSERT_EQ(dialog.ButtonCount(), 3);
            EXPECT_EQ(dialog.Button(0)->text(), QStringLiteral(u"&RTF Документ"));
            EXPECT_TRUE(dialog.Button(0)->isDefault());
            EXPECT_EQ(dialog.Button(2)->text(), QStringLiteral(u"Отменить"));
            // Labels without text are passed over, so the one kept is the label that holds the
            // question.
            const QLabel* text = nullptr;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    text = label;
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->text().endsWith(QStringLiteral(u"Сохранить plain.txt как")));
            if (c.button < 0)
                dialog.reject();
            else
                dialog.Button(c.button)->click();
        });
        // Rewritten for each case, so that the check after DoSave does not depend on what the
        // previous case left on disk.
        WriteTestFile("plain.txt", "один два");
        EXPECT_EQ(Doc().DoSave(path.c_str(), true), c.saved) << c.button;
        EXPECT_EQ(ReadTestFile(path), c.file) << c.button;
        // Neither a cancelled save nor one that drops the formats changes the type of the
        // document.
        EXPECT_EQ(Doc().m_nDocType, RD_TEXT);
    }

    // Rich text asks for a new name; cancelling it keeps the type and the file.
    testsupport::ModalDriver driver;
    // The handlers stand in the order the dialogs appear: first the format question, then the file
    // dialog. The question comes again because the text save in the last case removed the formats
    // from the file only, not from the view.
    driver.HandleDialog<CButtonDialog>([](CButtonDialog& dialog) { dialog.Button(0)->click(); });
    driver.HandleDialog<CFileDialogEx>([](CFileDialogEx& dialog) { dialog.reject(); });
    EXPECT_FALSE(Doc().DoSave(path.c_str(), true));
    // DoSave would also return false if it stopped at the question, so this confirms that the file
    // dialog was reached.
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(Doc().m_nDocType, RD_TEXT);
    EXPECT_EQ(ReadTestFile(path), "один два");
}

TEST_F(RichTextDocumentTest, SaveAsWritesTheTypeChosenInTheDialog)
{
    // Left empty on purpose: the saves below go to other names, and the last check shows that this
    // file was never written.
    const std::string path = WriteTestFile("letter.rtf", "");
    Doc().SetTitle("letter.rtf");
    Doc().SetDocType(RD_RICHTEXT, true);
    View().setPlainText(QStringLiteral(u"Письмо"));
    // Rows count from 0 in the save list: RTF is row 0 and text is row 1. A type that cannot be
    // saved has no row and gives -1.
    EXPECT_EQ(CWordPadDoc::FilterRowOfType(RD_RICHTEXT, true), 0);
    EXPECT_EQ(CWordPadDoc::TypeOfFilterRow(1, true), RD_TEXT);
    EXPECT_EQ(CWordPadDoc::FilterRowOfType(RD_WRITE, true), -1);

    struct Case
    {
        int row;          // chosen in the dialog; -1 cancels
        const char* name;
        int type;         // the document's type afterwards
        bool rtf;         // the file holds RTF
        bool asks;        // formatted text as text: the format question comes first
    };
    // The order matters, as each case starts from the type the one before it left. The second
    // turns the document into RD_TEXT, and so the third meets the format question before its file
    // dialog.
    const Case cases[] = {
        {-1, nullptr, RD_RICHTEXT, false, false},
        {1, "letter.txt", RD_TEXT, false, false},
        {0, "letter2.rtf", RD_RICHTEXT, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        testsupport::ModalDriver driver;
        if (c.asks)
            driver.HandleDialog<CButtonDialog>(
                [](CButtonDialog& dialog) { dialog.Button(0)->click(); });
        // The document's type is read while the dialog is open, so the row is compared with the
        // type at that moment and not with the one before DoSave.
        driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& dialog) {
            // The current type's row comes first.
            EXPECT_EQ(dialog.GetFilterIndex(),
                      CWordPadDoc::FilterRowOfType(Doc().m_nDocType, true));
            if (c.row < 0) {
                dialog.reject();
                return;
            }
            dialog.SetFilterIndex(c.row);
            ChooseFile(dialog, FilePath(c.name));
        });
        // A null path makes DoSave ask for a name. It returns false only for the cancelled case.
        EXPECT_EQ(Doc().DoSave(nullptr, true), c.row >= 0);
        EXPECT_EQ(Doc().m_nDocType, c.type);
        // The cancelled case has no name and leaves no file to read.
        if (c.name) {
            const std::string written = ReadTestFile(FilePath(c.name));
            EXPECT_EQ(written.starts_with("{\\rtf"), c.rtf) << written;
            EXPECT_EQ(Doc().GetPathName(), FilePath(c.name));
        }
    }
    EXPECT_EQ(ReadTestFile(path), "");
}

TEST_F(RichTextDocumentTest, ANewDocumentTakesTheTypeChosenInTheList)
{
    struct Case
    {
        int row;   // -1 cancels
        int type;
        const char* face;
    };
    // The cancelled case comes after the text one, so its rich type and font show that cancelling
    // falls back to rich text rather than keeping the previous type.
    const Case cases[] = {{0, RD_RICHTEXT, "Times New Roman"}, {1, RD_TEXT, "Courier New"},
                          {-1, RD_RICHTEXT, "Times New Roman"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFileNewDialog>([&c](CFileNewDialog& dialog) {
            auto* list = dynamic_cast<QListWidget*>(dialog.GetDlgItem(1018));
            ASSERT_NE(list, nullptr);
            if (c.row < 0) {
                dialog.SendCommand(IDCANCEL);
                return;
            }
            list->setCurrentRow(c.row);
            dialog.SendCommand(IDOK);
        });
        // Cancelling the list still counts as success, and a document is made.
        ASSERT_TRUE(Doc().OnNewDocument());
        EXPECT_EQ(Doc().m_nDocType, c.type);
        EXPECT_EQ(View().document()->defaultFont().family(), QString::fromUtf8(c.face));
    }
}

TEST_F(RichTextDocumentTest, BarLayoutsTellAndTakeWhichBarsShow)
{
    QMainWindow frame;
    for (const char* name : {"FormatBar", "Ruler"}) {
        auto* bar = new QToolBar(&frame);
        // QMainWindow::saveState identifies tool bars by object name, so without one the bar could
        // not be found again in the layout.
        bar->setObjectName(QString::fromLatin1(name));
        frame.addToolBar(bar);
    }
    frame.findChild<QToolBar*>(QStringLiteral("FormatBar"))->hide();
    QByteArray layout = frame.saveState();
    struct Case
    {
        // mentioned tells a bar that the layout records as hidden from one it does not hold at
        // all. Both give false as shown: the hidden format bar is mentioned, while the status bar
        // is no tool bar and is not.
        int bar;
        bool shown;
        bool mentioned;
    };
    const Case cases[] = {{quillset::FormatBarId, false, true},
                          {quillset::RulerBarId, true, true},
                          {quillset::StatusBarId, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        // Starts as the opposite of the expected value, so the check passes only if the call
        // really writes it.
        bool mentioned = !c.mentioned;
        EXPECT_EQ(quillset::BarShownInLayout(layout, c.bar, &mentioned), c.shown);
        EXPECT_EQ(mentioned, c.mentioned);
    }
    // The layout is changed in place, and both bars are flipped from their saved state.
    quillset::ShowBarInLayout(layout, quillset::FormatBarId, true);
    quillset::ShowBarInLayout(layout, quillset::RulerBarId, false);
    EXPECT_TRUE(quillset::BarShownInLayout(layout, quillset::FormatBarId));
    EXPECT_FALSE(quillset::BarShownInLayout(layout, quillset::RulerBarId));
    // The frame reads the layout back.
    ASSERT_TRUE(frame.restoreState(layout));
    // The frame itself is never shown, so isVisible() would be false for both bars. isHidden()
    // reports the state set on the bar itself.
    EXPECT_FALSE(frame.findChild<QToolBar*>(QStringLiteral("FormatBar"))->isHidden());
    EXPECT_TRUE(frame.findChild<QToolBar*>(QStringLiteral("Ruler"))->isHidden());
    // Bytes that are no layout must read as no mention and not shown, and must not fail.
    bool mentioned = true;
    EXPECT_FALSE(quillset::BarShownInLayout(QByteArray("damaged"), quillset::RulerBarId,
                                            &mentioned));
    EXPECT_FALSE(mentioned);
}

TEST_F(RichTextDocumentTest, TheOptionSheetChangesUnitsWrapAndBarsOnOkOnly)
{
    SetUnits(1);
    quillset::RtfOptions().wordSel = false;
    // A reference to the stored layout, so the edits below are what the sheet will read for text
    // documents.
    QByteArray& textLayout = DockStateForDocType(RD_TEXT, true);
    textLayout.clear();
    quillset::ShowBarInLayout(textLayout, quillset::FormatBarId, false);
    quillset::ShowBarInLayout(textLayout, quillset::RulerBarId, false);
    DockStateForDocType(RD_RICHTEXT, true).clear();
    Doc().SetDocType(RD_TEXT, true);
    View().SetWordWrap(0);   // the sheet starts from the view's wrap

    // Gives false also when the id names no button on the page, so a true result proves both that
    // it exists and that it is checked.
    const auto checked = [](CDialog& page, int id) {
        auto* button = dynamic_cast<QAbstractButton*>(page.GetDlgItem(id));
        return button && button->isChecked();
    };
    // Cancel runs first because it must leave everything as set up above. The OK pass expects the
    // same starting values, and then changes them.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        testsupport::ModalDriver driver;
        driver.HandleDialog<COptionSheet>([&](COptionSheet& sheet) {
            // DocPage counts document pages only, so DocPage(0) is tab 1.
            EXPECT_EQ(sheet.Tabs().currentIndex(), 1);   // the text page of a text document
            EXPECT_TRUE(checked(sheet.UnitsPage(), 1025));
            EXPECT_FALSE(checked(sheet.UnitsPage(), 1029));
            CDocOptPage& text = sheet.DocPage(0);
            EXPECT_TRUE(checked(text, 1027));              // no wrap
            EXPECT_FALSE(checked(text, 1029));             // format bar
            EXPECT_FALSE(checked(text, 1030));             // ruler
            EXPECT_TRUE(checked(text, 1028));              // tool bar
            CDocOptPage& rich = sheet.DocPage(1);          // an empty layout shows all bars
            for (const int id : {1028, 1029, 1030, 1031})
                EXPECT_TRUE(checked(rich, id)) << id;
            EXPECT_TRUE(sheet.DocPage(3).GetDlgItem(1031)->isHidden());
            if (ok)
                SavePicture(sheet, "option-sheet.png");
            // Control ids repeat between pages with different meanings. On the units page 1026
            // selects unit 2 and 1029 is word selection, while on the text page 1026 is wrap mode
            // 1 and 1029 is the format bar.
            dynamic_cast<QAbstractButton*>(sheet.UnitsPage().GetDlgItem(1026))->setChecked(true);
            dynamic_cast<QAbstractButton*>(sheet.UnitsPage().GetDlgItem(1029))->setChecked(true);
            dynamic_cast<QAbstractButton*>(text.GetDlgItem(1026))->setChecked(true);
            dynamic_cast<QAbstractButton*>(text.GetDlgItem(1030))->setChecked(true);
            if (ok)
                sheet.accept();
            else
                sheet.reject();
        });
        Doc().OnViewOptions();
        EXPECT_EQ(GetUnits(), ok ? 2 : 1);
        EXPECT_EQ(quillset::RtfOptions().wordSel, ok);
        // OK stores the wrap with the options of the text type and also applies it to the open
        // view, so both are checked.
        EXPECT_EQ(OptionsForDocType(RD_TEXT).m_nWordWrap, ok ? 1 : 0);
        EXPECT_EQ(View().GetWordWrap(), ok ? 1 : 0);
        EXPECT_EQ(quillset::BarShownInLayout(DockStateForDocType(RD_TEXT, true),
                                             quillset::RulerBarId), ok);
    }
}

TEST_F(RichTextDocumentTest, AButtonDialogWithoutButtonsShowsNothing)
{
    // No driver is set up here, since with no buttons DoModal must return at once without opening
    // a window. Its result is the cancel button's value, 0 until SetCancelButton changes it.
    CButtonDialog none("текст", "заголовок", "", MB_ICONQUESTION);
    EXPECT_EQ(none.DoModal(), 0);
    none.SetCancelButton(3);
    EXPECT_EQ(none.DoModal(), 3);
}

}
}
