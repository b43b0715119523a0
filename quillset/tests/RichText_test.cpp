// The rich-text control and view: RTF and text exchange, damaged texts, plain formatting,
// the paragraph and page set-up dialogs and printing.
#include "QuillsetTest_p.h"

#include <quillset/CRichEditCtrlEx.h>
#include <quillset/RichTextDialogs.h>
#include <quillset/RtfCodec.h>
#include <quillset/RtfOptions.h>

#include <testing/ModalDriver.h>
#include <testing/Typing.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace quillsettest {
namespace {

// Reads as "Первая строка" with the second word bold, then "Вторая". The closing \par adds an
// empty last paragraph, hence the newline at the end of the expected plain text; the line breaks
// in the source are no text.
const char* const SampleRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 \\'cf\\'e5\\'f0\\'e2\\'e0\\'ff \\b\\'f1\\'f2\\'f0\\'ee\\'ea\\'e0\\b0\\par\r\n"
    "\\'c2\\'f2\\'ee\\'f0\\'e0\\'ff\\par\r\n}";

// Gives each test default options and the unit 0, which the dialogs show as inches. The tests
// build their own controls and dialogs, as they differ in what must be set before the text
// arrives.
class RichTextTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        quillset::LoadRtfEditorOptions();
        SetUnits(0);
    }
    void TearDown() override
    {
        // The page set-up test writes margins into these shared options; without the reset they
        // would reach later tests.
        quillset::RtfOptions() = quillset::RtfEditorOptions();
        QuillsetTest::TearDown();
    }
};

TEST_F(RichTextTest, ExchangesItsTextAsRtfOrPlainText)
{
    CRichEditCtrlEx control;
    int updates = 0;
    // Connected before the first SetRTFText, so that a signal during loading would be counted.
    QObject::connect(&control, &CRichEditCtrlEx::Updated, [&] { ++updates; });
    control.SetRTFText(SampleRtf, true);
    EXPECT_EQ(control.toPlainText(), QStringLiteral(u"Первая строка\nВторая\n"));
    EXPECT_EQ(control.textCursor().position(), 0);
    EXPECT_FALSE(control.GetModify());
    EXPECT_EQ(updates, 0);   // the host's own value is no change

    std::string text;
    QByteArray bytes;
    ASSERT_TRUE(control.GetRTFText(text, true));
    ASSERT_TRUE(control.GetRTFText(bytes, true));
    // Both overloads must give the same bytes, whichever string type the caller holds.
    EXPECT_EQ(text, bytes.toStdString());
    // Fixes the written form: \b stands directly before the letters, and \par follows the last one
    // with no \b0 between.
    EXPECT_NE(text.find("\\b\\'f1\\'f2\\'f0\\'ee\\'ea\\'e0\\par"), std::string::npos) << text;
    ASSERT_TRUE(control.GetRTFText(text, false));
    // Plain text leaves with \r\n at its line ends, though the control itself keeps single
    // paragraph breaks; the next call checks the way in.
    EXPECT_EQ(text, "Первая строка\r\nВторая\r\n");

    control.SetRTFText("строка\r\nещё", false);
    EXPECT_EQ(control.toPlainText(), QStringLiteral(u"строка\nещё"));
    // A null text is accepted and empties the control.
    control.SetRTFText(nullptr, true);
    ASSERT_TRUE(control.GetRTFText(text, false));
    EXPECT_EQ(text, "");
    // Old contents show that GetRTFText replaces what the caller's array held.
    bytes = "old";
    ASSERT_TRUE(control.GetRTFText(bytes, false));
    EXPECT_TRUE(bytes.isEmpty());

    // Typing is a user's change, unlike SetRTFText, so it sets the modified mark and emits
    // Updated.
    testsupport::TypeText(control, QStringLiteral(u"ы"));
    EXPECT_TRUE(control.GetModify());
    EXPECT_GE(updates, 1);
}

// A text that does not read whole shows read-only with a warning and goes back as it came,
// until the user agrees to keep only what is shown.
TEST_F(RichTextTest, ADamagedTextIsShownReadOnlyAndNeverWrittenBackChanged)
{
    // Cut inside the second paragraph: the first one reads.
    const std::string damaged = std::string(SampleRtf).substr(0, std::string(SampleRtf).find("\\'c2\\'f2"));
    CRichEditCtrlEx control;
    control.show();
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("только для чтения"), std::string::npos);
            EXPECT_EQ(box.icon, ui::MessageIcon::Exclamation);
        });
        // The warning is modal and comes up inside this call, so its answer is registered
        // beforehand.
        control.SetRTFText(damaged.c_str(), true);
    }
    EXPECT_TRUE(control.IsDamaged());
    EXPECT_TRUE(control.isReadOnly());
    EXPECT_TRUE(control.toPlainText().startsWith(QStringLiteral(u"Перв")));
    std::string out;
    // The source bytes come back, not RTF written anew from the part that could be read.
    ASSERT_TRUE(control.GetRTFText(out, true));
    EXPECT_EQ(out, damaged);

    {
        testsupport::ModalDriver driver;
        // The first key press asks before it changes anything. With No the text, its bytes and the
        // read-only state stay, and the next key press asks again.
        driver.AnswerMessageBox(IDNO);
        QTest::keyClick(&control, Qt::Key_X);
    }
    ASSERT_TRUE(control.GetRTFText(out, true));
    EXPECT_EQ(out, damaged);
    EXPECT_TRUE(control.isReadOnly());
    {
        testsupport::ModalDriver driver;
        // Yes drops the unreadable rest: the control becomes editable and modified, and from here
        // on GetRTFText writes from the document.
        driver.AnswerMessageBox(IDYES);
        QTest::keyClick(&control, Qt::Key_X);
    }
    EXPECT_FALSE(control.IsDamaged());
    EXPECT_FALSE(control.isReadOnly());
    EXPECT_TRUE(control.GetModify());
    ASSERT_TRUE(control.GetRTFText(out, true));
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with". The ReadRtf below shows that the new text is whole, although it came from a damaged
    // one.
    EXPECT_EQ(out.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    QTextDocument back;
    EXPECT_TRUE(quillset::ReadRtf(out, back));

    // A good text afterwards reads as usual.
    control.SetRTFText(SampleRtf, true);
    EXPECT_FALSE(control.IsDamaged());
}

TEST_F(RichTextTest, PlainFormattingIsTheDefaultTextFontWithoutIndents)
{
    CRichEditCtrlEx control;
    // Set before the text goes in, so the inserted characters take the default font that
    // IsFormatText measures against.
    control.SetDefaultFont(true);
    control.insertPlainText(QStringLiteral(u"просто текст\nещё"));
    EXPECT_TRUE(control.IsFormatText());
    CParaFormat centre;
    // The mask names the fields that count; the rest of the structure is ignored, so this changes
    // the alignment and nothing else.
    centre.dwMask = PFM_ALIGNMENT;
    centre.wAlignment = PFA_CENTER;
    control.selectAll();
    control.SetParaFormatSelection(centre);
    EXPECT_TRUE(control.IsFormatText());   // alignment is not formatting text would lose
    CCharFormat bold;
    // For effects the mask says which bits to change and dwEffects their new value; the mask alone
    // would switch bold off.
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    control.SetCharFormatSelection(bold);
    EXPECT_FALSE(control.IsFormatText());
}

TEST_F(RichTextTest, ParagraphDialogSetsIndentsAndLeavesEmptyFieldsAlone)
{
    CParaFormat format;
    // A field named in the mask has one value over the selection and is shown; one left out shows
    // as empty, as the mixed case below checks.
    format.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_RIGHTINDENT | PFM_ALIGNMENT;
    format.dxStartIndent = 0;
    format.dxOffset = 0;
    format.wAlignment = PFA_LEFT;
    {
        CFormatParaDlg dialog(format);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFormatParaDlg>([](CFormatParaDlg& shown) {
            auto* left = dynamic_cast<QLineEdit*>(shown.GetDlgItem(1000));
            auto* first = dynamic_cast<QLineEdit*>(shown.GetDlgItem(1002));
            ASSERT_NE(left, nullptr);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(left->text(), QStringLiteral("0\""));
            left->setText(QStringLiteral("1\""));
            // A number without a unit is taken in the user's unit, here inches.
            first->setText(QStringLiteral("0.25"));
            auto* alignment = dynamic_cast<QComboBox*>(shown.GetDlgItem(18111));
            ASSERT_NE(alignment, nullptr);
            EXPECT_EQ(alignment->currentText(), QStringLiteral(u"Слева"));
            alignment->setCurrentIndex(2);
            SavePicture(shown, "paragraph-dialog.png");
            shown.SendCommand(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // The first line starts at 1 + 0.25 inches, 1.25 * 1440 = 1800 twips. The other lines lie
        // 0.25 inch back from it, so the offset is -360 and brings them to 1440, the left indent
        // typed above.
        EXPECT_EQ(dialog.m_pf.dxStartIndent, 1800);
        EXPECT_EQ(dialog.m_pf.dxOffset, -360);
        EXPECT_EQ(dialog.m_pf.wAlignment, PFA_CENTER);
    }

    // A selection of mixed indents gives empty fields: OK leaves them unchanged.
    CParaFormat mixed;
    mixed.dwMask = PFM_RIGHTINDENT;
    mixed.dxRightIndent = 720;
    {
        CFormatParaDlg dialog(mixed);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFormatParaDlg>([](CFormatParaDlg& shown) {
            EXPECT_TRUE(dynamic_cast<QLineEdit*>(shown.GetDlgItem(1000))->text().isEmpty());
            // No entry is chosen when the alignment is not in the mask, so OK has nothing to store
            // for it.
            EXPECT_EQ(dynamic_cast<QComboBox*>(shown.GetDlgItem(18111))->currentIndex(), -1);
            shown.SendCommand(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // The mask must not grow: an added bit would make the caller apply one indent over all the
        // mixed paragraphs.
        EXPECT_EQ(dialog.m_pf.dwMask, PFM_RIGHTINDENT);
        EXPECT_EQ(dialog.m_pf.dxRightIndent, 720);
    }

    // A text that is no length, and one beyond 22 inches, keep the dialog open.
    {
        CFormatParaDlg dialog(format);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFormatParaDlg>([](CFormatParaDlg& shown) {
            auto* right = dynamic_cast<QLineEdit*>(shown.GetDlgItem(1001));
            right->setText(QStringLiteral("3 mm"));
            // The message box is answered within this call, so the visibility can be checked right
            // after it.
            shown.SendCommand(IDOK);
            EXPECT_TRUE(shown.isVisible());
            right->setText(QStringLiteral("23\""));
            shown.SendCommand(IDOK);
            EXPECT_TRUE(shown.isVisible());
            shown.SendCommand(IDCANCEL);
        });
        // The answers are used up in the order given: first the text that is no length, then the
        // length out of range. Both are registered before DoModal, which blocks until the dialog
        // is cancelled.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ошибочное измерение.");
        });
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Измерение должно быть между -22\" и 22\".");
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST_F(RichTextTest, PageSetUpMarginsInTheUsersUnit)
{
    // 1800 twips are 1.25 inches, 1250 thousandths. In metric they are 31.75 mm, 3175 hundredths,
    // which becomes 3180. The way back gives 3180 / 2540 * 1440 = 1802.8, cut to 1802, so a metric
    // round trip does not return the value it began with.
    EXPECT_EQ(quillset::MarginToPageSetupUnits(1800, false), 1250);
    EXPECT_EQ(quillset::MarginToPageSetupUnits(1800, true), 3180);
    EXPECT_EQ(quillset::PageSetupUnitsToMargin(1250, false), 1800);
    EXPECT_EQ(quillset::PageSetupUnitsToMargin(3180, true), 1802);

    for (const int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        SetUnits(unit);
        CWordPadView view;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CPageSetupDlg>([unit](CPageSetupDlg& shown) {
            auto* left = dynamic_cast<QLineEdit*>(shown.GetDlgItem(1006));
            auto* top = dynamic_cast<QLineEdit*>(shown.GetDlgItem(1016));
            // The same 1800 twips in either unit; 3.175 cm is shown as 3.17.
            EXPECT_EQ(left->text(), unit == 0 ? QStringLiteral("1.25\"")
                                              : QStringLiteral("3.17 cm"));
            top->clear();   // a margin must be given
            shown.SendCommand(IDOK);
            EXPECT_TRUE(shown.isVisible());
            // A unit in the text overrides the user's unit, so "2 cm" is also good where the field
            // shows inches.
            top->setText(QStringLiteral("2 cm"));
            shown.SendCommand(IDOK);
        });
        // One answer for the one refusal, the emptied top margin.
        driver.AnswerMessageBox(IDOK);
        view.OnPageSetup();
        // 2 cm are exactly 1133.9 twips; the expected values lie a few twips above and differ by
        // unit, as they come out of the dialog's rounded lengths. The untouched left margin shows
        // the same effect: 1800 stays in inches but becomes 1801 in centimetres.
        EXPECT_EQ(view.m_rectMargin.top, unit == 0 ? 1138 : 1136);
        EXPECT_EQ(view.m_rectMargin.left, unit == 0 ? 1800 : 1801);
        // The accepted margins also go to the shared options, not just to this view.
        EXPECT_EQ(quillset::RtfOptions().pageMargins.top, view.m_rectMargin.top);
    }
}

TEST_F(RichTextTest, PrintsToPdfWithItsCyrillic)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without the tool the test is skipped and not failed, since the printed file could not be
    // read.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (tools/setup installs poppler-utils)";
    CRichEditCtrlEx control;
    control.SetRTFText(SampleRtf, true);
    const QString path = QString::fromStdString(FilePath("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(control.Print(printer));
    QProcess text;
    text.start(pdftotext, {path, QStringLiteral("-")});
    // False also when the tool could not be started, so a failed launch stops the test here.
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // Finding the words means the PDF carries characters and not just drawn shapes. The phrase
    // spans a regular and a bold run, which must come out as one line.
    EXPECT_TRUE(shown.contains(QStringLiteral(u"Первая строка"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(u"Вторая")));
}

}
}
