// The rich-text editor's editing commands: find and replace, paste special, the date, the
// font, pictures inserted from files, tab stops, the pen keys and the frame's pen buttons.
#include "QuillsetTest_p.h"

#include <quillset/CRichEditCtrlEx.h>
#include <quillset/CWordPadFrame.h>
#include <quillset/CWordPadView.h>
#include <quillset/RichTextDialogs.h>
#include <quillset/RtfCodec.h>
#include <quillset/RtfOptions.h>
#include <quorkit/CToolBarTrueColor.h>

#include <testing/ModalDriver.h>
#include <ui/CFindReplaceDialog.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillsettest {
namespace {

// Runs the editor's commands on real views and checks the document, the selection and the enabled
// state that result. Commands go in by a direct call or by number through the view's router, and a
// ModalDriver set up beforehand answers the dialogs and message boxes that would otherwise block.
// The search state, the RTF options, the units and the clipboard are shared by the whole process,
// so SetUp and TearDown reset them around each test. The helpers select text, refresh and read a
// command's state, and count pictures.
class RichTextCommandsTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        quillset::LoadRtfEditorOptions();
        SetUnits(0);
        // The search state is static, so without this a search from an earlier test would leave
        // "find next" enabled.
        CWordPadView::FindReplaceState() = CWordPadView::FindState();
    }
    void TearDown() override
    {
        // The find dialog is closed through a static call, as it can still be open when the test's
        // body has ended.
        CWordPadView::CloseFindReplaceDialog();
        QApplication::clipboard()->clear();
        quillset::RtfOptions() = quillset::RtfEditorOptions();
        QuillsetTest::TearDown();
    }

    // The anchor goes to `start` and the caret to `end`. Equal values give a caret with no
    // selection, which is how the search tests set their starting point.
    static void Select(CWordPadView& view, int start, int end)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
    }
    static bool Enabled(CWordPadView& view, std::uint32_t command)
    {
        // An action keeps the state of its last update, so the handler has to run before
        // isEnabled() means anything.
        view.Router().UpdateCommand(command, true);
        return view.Router().Action(command).isEnabled();
    }
    static int ImageCount(const QTextDocument& document)
    {
        // Counts text fragments with an image format. Qt can join equal neighbouring images into
        // one fragment, so the number is exact for the single picture used here.
        int images = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
        return images;
    }
};

TEST_F(RichTextCommandsTest, FindGoesRoundFromWhereItBeganAndThenSaysSo)
{
    CWordPadView view;
    view.setPlainText(QStringLiteral(u"Дом дома домик. Дом"));
    struct Case
    {
        const char* find;
        bool matchCase;
        bool wholeWord;
        bool down;
        int start;
        std::vector<int> found;   // the starts found in turn, then "not found"
    };
    // The text has "Дом" at 0 and 16, "дома" at 4 and "домик" at 9. From 5 downwards the search
    // gives 9 and 16, goes round to 0 and 4, and stops before it would reach 9 again. Upwards from
    // 12 the match at 9 counts, because it ends exactly at the caret; with case matched, 0 and 16
    // are passed over.
    const Case cases[] = {
        {"дом", false, false, true, 5, {9, 16, 0, 4}},
        {"дом", false, true, true, 5, {16, 0}},
        {"Дом", true, true, true, 0, {0, 16}},
        {"дом", true, false, false, 12, {9, 4}},
        {"квартира", false, false, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        Select(view, c.start, c.start);
        testsupport::ModalDriver driver;
        // One answer is queued for each case. The count of 1 checked below also proves that no box
        // appeared while there were still matches.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "WordPad закончен поиск в текущем документе.");
            EXPECT_EQ(box.style & MB_ICONMASK, static_cast<std::uint32_t>(MB_ICONINFORMATION));
        });
        for (const int start : c.found) {
            view.OnFindNext(c.find, c.down, c.matchCase, c.wholeWord);
            EXPECT_EQ(view.textCursor().selectionStart(), start);
        }
        // Kept to show that a search that finds nothing leaves the selection where it was.
        const QTextCursor before = view.textCursor();
        view.OnFindNext(c.find, c.down, c.matchCase, c.wholeWord);
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(view.textCursor().selectionStart(), before.selectionStart());
    }
    // Find next repeats the last search.
    EXPECT_EQ(CWordPadView::FindReplaceState().find, "квартира");
}

TEST_F(RichTextCommandsTest, ReplaceTakesTheSelectedMatchAndReplaceAllIsOneStep)
{
    CWordPadView view;
    // The escapes are code page 1251 bytes: f1 fb f0 is "сыр". Of the two spaces after \b0 the
    // first only ends the control word and the second is text, so the document reads "сыр сырок
    // Сыр" with the first word bold.
    ASSERT_TRUE(quillset::ReadRtf(
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\b \\'f1\\'fb\\'f0\\b0  "
        "\\'f1\\'fb\\'f0\\'ee\\'ea \\'d1\\'fb\\'f0\\par}",
        *view.document()));
    // Leaves the loaded text as the bottom of the undo stack, so that the undo calls below stop at
    // it.
    view.document()->clearUndoRedoStacks();
    const QString original = view.toPlainText();

    Select(view, 0, 0);
    view.OnReplaceSel("сыр", true, false, true, "хлеб");   // nothing selected yet: finds
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral(u"сыр"));
    // The same call now finds its match selected, replaces it and moves on. Whole words are asked
    // for and case is ignored, so "сырок" is skipped and "Сыр" is next.
    view.OnReplaceSel("сыр", true, false, true, "хлеб");
    EXPECT_TRUE(view.toPlainText().startsWith(QStringLiteral(u"хлеб сырок")));
    // The next whole word is selected, and the replacement kept the run's bold.
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral(u"Сыр"));
    QTextCursor first(view.document());
    // A cursor reports the format of the character before it, so position 2 reads the second
    // letter of "хлеб".
    first.setPosition(2);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);

    view.document()->undo();
    EXPECT_EQ(view.toPlainText(), original);
    // Without whole words the start of "сырок" is replaced too, and "Сыр" becomes lower-case "мёд"
    // because the replacement is put in as typed. A single undo then has to bring back all three.
    view.OnReplaceAll("сыр", "мёд", false, false);
    EXPECT_EQ(view.toPlainText(), QStringLiteral(u"мёд мёдок мёд\n"));
    view.document()->undo();
    EXPECT_EQ(view.toPlainText(), original);

    testsupport::ModalDriver driver;
    // Queued for the message about a search without a match; the text must stay as it was.
    driver.AnswerMessageBox(IDOK);
    view.OnReplaceAll("масло", "мёд", false, false);
    EXPECT_EQ(view.toPlainText(), original);
}

TEST_F(RichTextCommandsTest, TheDialogAndTheCommandsFollowTheReadOnlyState)
{
    CRichEditCtrlEx control;
    control.SetRTFText("один два", false);
    for (const std::uint32_t command : {57636u, 57641u, 18324u, 57696u, 57856u, 18329u})
        EXPECT_TRUE(Enabled(control, command)) << command;
    EXPECT_FALSE(Enabled(control, 57640u));   // nothing was looked for yet
    EXPECT_FALSE(Enabled(control, 57860u));   // no object can be selected

    // The dialog is modeless, so the call returns while it is open and it can be looked up as a
    // direct child of the control. The QPointer turns null if the dialog is deleted.
    control.Router().Route(57641);
    QPointer<CFindReplaceDialog> dialog =
        control.findChild<CFindReplaceDialog*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(dialog);
    SavePicture(*dialog, "rtf-replace-dialog.png");
    auto* findWhat = dynamic_cast<QLineEdit*>(dialog->GetDlgItem(CFindReplaceDialog::IdFindWhat));
    ASSERT_NE(findWhat, nullptr);
    findWhat->setText(QStringLiteral(u"два"));
    // The button searches the control behind the dialog, and from then on 57640, which repeats a
    // search, is enabled.
    dialog->SendCommand(IDOK);   // find next
    EXPECT_EQ(control.textCursor().selectedText(), QStringLiteral(u"два"));
    EXPECT_TRUE(Enabled(control, 57640u));

    control.SetReadOnly(true);
    for (const std::uint32_t command : {57641u, 57640u, 18324u, 57696u, 57856u, 18329u, 57639u})
        EXPECT_FALSE(Enabled(control, command)) << command;
    EXPECT_TRUE(Enabled(control, 57636u));   // looking is no change
    // Called directly, past the disabled actions: the methods must refuse by themselves. No driver
    // is set up, so a dialog opened here would have nobody to answer it.
    control.OnReplaceAll("два", "три", false, false);
    control.OnInsertDateTime();
    EXPECT_EQ(control.toPlainText(), QStringLiteral(u"один два"));
}

TEST_F(RichTextCommandsTest, TheDateComesInEveryFormOnceAndReplacesTheSelection)
{
    // The moment and the locale are passed in, so the expected forms depend neither on the clock
    // nor on the system's settings.
    const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5, 4));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const std::vector<std::string> texts = CDateDialog::FormatsOf(moment, russian);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), ui::FromQString(russian.toString(moment.date(), QLocale::ShortFormat)));
    // Two forms can come out as the same text in some locale, so each pair is compared to show
    // that repeats are dropped.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_NE(texts[i], texts[j]);
    // Dates before times.
    const std::string time = ui::FromQString(russian.toString(moment.time(), QLocale::ShortFormat));
    const auto at = std::find(texts.begin(), texts.end(), time);
    ASSERT_NE(at, texts.end());
    // The search ends at the short time, so getting `at` back would mean that the long date
    // doesn't come before it.
    EXPECT_NE(std::find(texts.begin(), at,
                        ui::FromQString(russian.toString(moment.date(), QLocale::LongFormat))),
              at);

    CWordPadView view;
    view.setPlainText(QStringLiteral(u"Дата: ?"));
    // Selects the question mark, the seventh character, which the date must replace and not just
    // follow.
    Select(view, 6, 7);
    QString chosen;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDateDialog>([&chosen](CDateDialog& shown) {
        auto* list = dynamic_cast<QListWidget*>(shown.GetDlgItem(1018));
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        SavePicture(shown, "date-dialog.png");
        list->setCurrentRow(1);
        // The dialog uses the current time, so the expected text is read from its list and not
        // worked out here.
        chosen = list->item(1)->text();
        emit list->itemDoubleClicked(list->item(1));   // a double click is OK
    });
    view.OnInsertDateTime();
    EXPECT_EQ(view.toPlainText(), QStringLiteral(u"Дата: ") + chosen);
}

TEST_F(RichTextCommandsTest, TheFontDialogFormatsTheSelection)
{
    CWordPadView view;
    view.setPlainText(QStringLiteral(u"обычный особый"));
    // Positions 8 to 14 are the second word; the first word and the space must keep their format.
    Select(view, 8, 14);
    testsupport::ModalDriver driver;
    driver.HandleDialog<QFontDialog>([](QFontDialog& shown) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(14);
        font.setBold(true);
        font.setUnderline(true);
        shown.setCurrentFont(font);
        shown.accept();
    });
    // Opens the font dialog and returns once the handler has accepted it, so the format can be
    // read straight away.
    view.Router().Route(57696);
    QTextCursor inside(view.document());
    inside.setPosition(10);
    EXPECT_EQ(inside.charFormat().fontFamilies().toStringList().value(0),
              QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(inside.charFormat().fontPointSize(), 14);
    EXPECT_EQ(inside.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(inside.charFormat().fontUnderline());
    // Position 3 lies in the word that wasn't selected.
    inside.setPosition(3);
    EXPECT_NE(inside.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(RichTextCommandsTest, PasteSpecialPastesTheChosenFormat)
{
    const auto offer = [] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"),
                      "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\b \\'e6\\'e8\\'f0}");
        data->setText(QStringLiteral(u"жир"));
        // The clipboard takes ownership of the data, so each case makes a new object.
        QApplication::clipboard()->setMimeData(data);
    };
    struct Case
    {
        int row;
        bool bold;
        int pasteType;
    };
    // Both formats carry the same word, so only the bold tells which one was pasted. Row 0, rich
    // text, leaves paste type 1; row 1, plain text, leaves 3.
    const Case cases[] = {{0, true, 1}, {1, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        offer();
        CWordPadView view;
        EXPECT_TRUE(Enabled(view, 57639));
        testsupport::ModalDriver driver;
        driver.HandleDialog<CPasteSpecialDlg>([&c](CPasteSpecialDlg& shown) {
            ASSERT_EQ(shown.List()->count(), 2);   // rich text and plain text
            if (c.row == 0)
                SavePicture(shown, "paste-special-dialog.png");
            shown.List()->setCurrentRow(c.row);
            shown.accept();
        });
        view.OnPasteSpecial();
        EXPECT_EQ(view.toPlainText(), QStringLiteral(u"жир"));
        QTextCursor inside(view.document());
        inside.setPosition(2);
        EXPECT_EQ(inside.charFormat().fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(view.m_nPasteType, c.pasteType);
    }
    QApplication::clipboard()->clear();
    // A new view made after the clipboard was emptied: the command needs something to paste.
    CWordPadView empty;
    EXPECT_FALSE(Enabled(empty, 57639));
}

TEST_F(RichTextCommandsTest, OnlyPicturesAreInsertedFromFiles)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::string picture = FilePath("green.png");
    ASSERT_TRUE(image.save(ui::ToQString(picture), "PNG"));
    CWordPadView view;
    view.setPlainText(QStringLiteral(u"Рисунок: "));
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    view.setTextCursor(end);
    EXPECT_TRUE(view.InsertObjectFile(picture));
    EXPECT_EQ(ImageCount(*view.document()), 1);
    // The picture goes out with the text.
    EXPECT_NE(quillset::WriteRtf(*view.document()).find("{\\pict"), std::string::npos);

    struct Case
    {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The explicit lengths keep the zero bytes in the contents. A null message means that only the
    // beginning of the text is checked; otherwise the extension appears in it in capitals.
    const Case refused[] = {
        {"tool.exe", std::string("MZ\x90\0\3\0\0\0", 8), nullptr},
        {"report.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
         "Can not load DOC files."},
        {"notes.txt", "просто текст", "Can not load TXT files."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
            // Searching backwards from position 0 can only match at the very start, so this tests
            // the prefix.
            EXPECT_EQ(box.text.rfind("Can not load ", 0), 0u) << box.text;
            if (c.message) {
                EXPECT_EQ(box.text, c.message);
            }
        });
        EXPECT_FALSE(view.InsertObjectFile(WriteTestFile(c.name, c.bytes)));
    }
    // Still the one picture from before, so the refused files left nothing in the document.
    EXPECT_EQ(ImageCount(*view.document()), 1);
}

TEST_F(RichTextCommandsTest, TabStopsStayAscendingOnceEachAndAtMost32)
{
    CParaFormat format;
    // Runs the dialog on `format`, expecting the message boxes with these texts in turn.
    const auto run = [&format](const std::vector<std::string>& messages,
                               const std::function<void(CFormatTabDlg&, QComboBox&)>& steps) {
        CFormatTabDlg dialog(format);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFormatTabDlg>([&steps](CFormatTabDlg& shown) {
            auto* combo = dynamic_cast<QComboBox*>(shown.GetDlgItem(1019));
            ASSERT_NE(combo, nullptr);
            steps(shown, *combo);
        });
        for (const std::string& message : messages)
            driver.AnswerMessageBox(IDOK, [message](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, message);
            });
        // make_pair takes m_pf by reference and copies it only after DoModal has returned, so the
        // pair holds the dialog's final stops whichever argument is evaluated first.
        return std::make_pair(dialog.DoModal(), dialog.m_pf);
    };
    const auto type = [](CFormatTabDlg& shown, QComboBox& combo, const char16_t* text) {
        combo.setEditText(QString::fromUtf16(text));
        // 1005 sets the typed position as a stop.
        shown.SendCommand(1005);
    };

    auto [result, tabs] = run({}, [&type](CFormatTabDlg& shown, QComboBox& combo) {
        // 1007 clears all stops, so it is disabled while there are none.
        EXPECT_FALSE(shown.GetDlgItem(1007)->isEnabled());
        type(shown, combo, u"1\"");
        type(shown, combo, u"0.5\"");
        type(shown, combo, u"0.5\"");
        type(shown, combo, u"0\"");
        // Four entries give three stops: the second 0.5" is dropped, and the list is ordered as
        // 0", 0.5", 1" however they were typed.
        EXPECT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.itemText(0), QStringLiteral("0\""));
        EXPECT_EQ(combo.itemText(1), QStringLiteral("0.5\""));
        EXPECT_TRUE(shown.GetDlgItem(1007)->isEnabled());
        SavePicture(shown, "tab-dialog.png");
        combo.setEditText(QStringLiteral("0.5\""));
        shown.SendCommand(1006);   // the typed position goes
        shown.SendCommand(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(tabs.dwMask, PFM_TABSTOPS);
    ASSERT_EQ(tabs.cTabCount, 2);
    EXPECT_EQ(tabs.rgxTabs[0], 0);
    // Positions are in twips, 1440 to the inch. With 0.5" removed, the stops at 0" and 1" are
    // left.
    EXPECT_EQ(tabs.rgxTabs[1], 1440);

    // A stop beyond 22 inches is refused; so is a 33rd, which keeps the dialog open.
    format.dwMask = PFM_TABSTOPS;
    format.cTabCount = 32;
    // Fills the table with stops every half inch, from 720 to 23040, which is 16 inches. The 0.25"
    // typed later is 360, so it is a new stop and not a repeat.
    for (int i = 0; i < 32; ++i)
        format.rgxTabs[i] = 720 * (i + 1);
    std::tie(result, tabs) = run({"Измерение должно быть между 0\" и 22\".",
                                  "There are too many tab stops set in this paragraph."},
                                 [](CFormatTabDlg& shown, QComboBox& combo) {
        combo.setEditText(QStringLiteral("23\""));
        shown.SendCommand(1005);
        combo.setEditText(QStringLiteral("0.25\""));
        // OK first takes the typed position as a stop. That would be the 33rd, so the dialog stays
        // open and empties the field, and the later OK has nothing left to add.
        shown.SendCommand(IDOK);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(combo.currentText().isEmpty());
        shown.SendCommand(1007);
        EXPECT_EQ(combo.count(), 0);
        shown.SendCommand(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(tabs.cTabCount, 0);
}

TEST_F(RichTextCommandsTest, ThePenKeysTypeIntoTheView)
{
    CWordPadView view;
    view.setPlainText(QStringLiteral(u"абв"));
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    view.setTextCursor(end);
    // In turn these delete the letter before the caret, then type a full stop, a space, a tab and
    // a new line: "абв" becomes "аб" followed by the four characters.
    for (const std::uint32_t command : {18373u, 18371u, 18372u, 18379u, 18374u})
        view.Router().Route(command);
    EXPECT_EQ(view.toPlainText(), QStringLiteral(u"аб. \t\n"));
    EXPECT_FALSE(Enabled(view, 18378));   // no pen system to correct the writing
}

TEST_F(RichTextCommandsTest, ThePenToggleShowsAllButtonsFirstThenSeventeen)
{
    CWordPadFrame frame;
    auto* view = new CWordPadView;
    // The view is in place before OnCreate, which builds the tool bar tested below.
    frame.SetView(view);
    ASSERT_TRUE(frame.OnCreate());
    CToolBarTrueColor* bar = frame.GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetButtonCount(), CWordPadFrame::PlainButtons);
    // The bar starts with the plain set, so the first toggle must add the pen buttons. The odd
    // number of toggles leaves all 22 in place for the checks below.
    const int counts[] = {22, 17, 22};
    for (const int count : counts) {
        view->Router().Route(18377);
        EXPECT_EQ(bar->GetButtonCount(), count);
    }
    // Index 16 is the last of the seventeen buttons and is the toggle itself, so it can still be
    // pressed when the pen buttons are hidden. Index 21 is the last of the full set.
    EXPECT_EQ(bar->GetButtonCommand(16), 18377u);
    EXPECT_EQ(bar->GetButtonCommand(21), 18378u);
    frame.Client().addToolBar(Qt::TopToolBarArea, bar);
    frame.resize(760, 240);
    frame.show();
    QApplication::processEvents();
    SavePicture(frame, "rtf-frame-pen.png");
    // The buttons are the view's commands: a pen button types.
    view->Router().Action(18371).trigger();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("."));
}

TEST_F(RichTextCommandsTest, TheNewDocumentListOffersRichTextFirst)
{
    CFileNewDialog dialog;
    testsupport::ModalDriver driver;
    // Registered before DoModal, which blocks until the handler closes the dialog.
    driver.HandleDialog<CFileNewDialog>([](CFileNewDialog& shown) {
        auto* list = dynamic_cast<QListWidget*>(shown.GetDlgItem(1018));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral(u"Rich Text Документ"));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral(u"Текстовый документ"));
        EXPECT_EQ(list->currentRow(), 0);
        SavePicture(shown, "file-new-dialog.png");
        list->setCurrentRow(1);
        // The double click confirms the dialog without the OK button, so DoModal gives IDOK and
        // m_nSel holds the row chosen, 1.
        emit list->itemDoubleClicked(list->item(1));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nSel, 1);
}

}
}
