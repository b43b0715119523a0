// The rich-text frame with its format bar and ruler over a view.
#include "QuillsetTest_p.h"

#include <quillset/CFormatBar.h>
#include <quillset/CRulerBar.h>
#include <quillset/CWordPadFrame.h>
#include <quillset/CWordPadView.h>
#include <quillset/EditorSettings.h>
#include <quillset/MenuFunctions.h>
#include <quorkit/CToolBarTrueColor.h>
#include <ui/CStatusBar.h>
#include <quillset/RtfCodec.h>
#include <quillset/RtfOptions.h>

#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <vector>

namespace quillsettest {
namespace {

const char* const FrameRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 DejaVu Sans;}"
    "{\\f1\\fnil\\fcharset204 DejaVu Serif;}}{\\colortbl ;\\red0\\green0\\blue160;}"
    "\\viewkind4\\uc1\\pard\\qc\\f0\\fs32\\b \\'c4\\'ee\\'e3\\'ee\\'e2\\'ee\\'f0 \\'ef\\'ee\\'f1\\'f2\\'e0\\'e2\\'ea\\'e8\\b0\\par\r\n"
    "\\pard\\li720\\fi-360\\tx2880\\f1\\fs22 \\'d1\\'f2\\'ee\\'f0\\'ee\\'ed\\'fb:\\tab \\i\\cf1 \\'cf\\'ee\\'f1\\'f2\\'e0\\'e2\\'f9\\'e8\\'ea\\i0\\cf0\\par\r\n"
    "\\'d1\\'f3\\'ec\\'ec\\'e0:\\tab\\ul 1 000 \\'f0\\'f3\\'e1.\\ulnone\\par\r\n}";

// Shows a frame around a view holding FrameRtf. Tests move the view's cursor or route a command
// through its router, then read what the bars, the status pane or the selection's formats show,
// and the other way round for the format bar and the ruler.
class RichTextFrameTest : public QuillsetTest
{
protected:
    // The unit is set before the ruler is created, and the view is handed over before OnCreate
    // builds the frame around it. The document is read into the finished frame, and processEvents
    // lets the layout settle, since the ruler test turns twips into mouse positions.
    void SetUp() override
    {
        QuillsetTest::SetUp();
        quillset::LoadRtfEditorOptions();
        SetUnits(0);
        m_view = new CWordPadView;
        m_frame.SetView(m_view);
        ASSERT_TRUE(m_frame.OnCreate());
        ASSERT_TRUE(quillset::ReadRtf(FrameRtf, *m_view->document()));
        m_frame.resize(760, 420);
        m_frame.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The options are shared by the process, so the defaults go back before another test
        // starts.
        quillset::RtfOptions() = quillset::RtfEditorOptions();
        QuillsetTest::TearDown();
    }
    CWordPadFrame m_frame;
    CWordPadView* m_view = nullptr;
};

TEST_F(RichTextFrameTest, TheBarsFollowTheSelection)
{
    QTextCursor cursor(m_view->document());
    cursor.setPosition(2);
    m_view->setTextCursor(cursor);
    CFormatBar* bar = m_frame.GetFormatBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FontCombo().currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(bar->SizeCombo().currentText(), QStringLiteral("16"));
    EXPECT_TRUE(m_view->Router().Action(18363).isChecked());
    EXPECT_TRUE(m_view->Router().Action(18368).isChecked());

    // Three characters into the second paragraph, before its tab and in its first font.
    cursor.setPosition(m_view->document()->findBlockByNumber(1).position() + 3);
    m_view->setTextCursor(cursor);
    EXPECT_EQ(bar->FontCombo().currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(bar->SizeCombo().currentText(), QStringLiteral("11"));
    EXPECT_FALSE(m_view->Router().Action(18363).isChecked());
    CRulerBar* ruler = m_frame.GetRulerBar();
    // The ruler keeps the first line's indent from the margin, not relative to the left indent as
    // RTF does: 720 - 360 = 360.
    EXPECT_EQ(ruler->m_leftIndent, 720);
    EXPECT_EQ(ruler->m_firstIndent, 360);
    EXPECT_EQ(ruler->m_tabs[0], 2880);
    SavePicture(m_frame, "rtf-frame.png");
}

TEST_F(RichTextFrameTest, TheStandardBarAndThePositionPane)
{
    CToolBarTrueColor* bar = m_frame.GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->property("barId").toInt(), CWordPadFrame::ToolBarId);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral(u"Стандарт"));
    std::vector<std::uint32_t> commands;
    // The vectors are compared as a whole, so both the set of visible commands and their order are
    // fixed.
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && action->isVisible())
            commands.push_back(action->data().toUInt());
    const std::vector<std::uint32_t> expected = {57600, 57601, 57603, 57608, 57609, 57636,
                                                 57635, 57634, 57637, 57643, 18324};
    EXPECT_EQ(commands, expected);
    // The editor kit's side for a bar without a stored one; the side goes back on close.
    EXPECT_EQ(m_frame.Client().toolBarArea(bar), Qt::LeftToolBarArea);
    // Moved away from the left side before closing, so the stored top position cannot be mistaken
    // for the default.
    m_frame.Client().addToolBar(Qt::TopToolBarArea, bar);
    m_frame.close();
    EXPECT_EQ(GetToolBarPos("RTFEditPos"), ToolBarPosTop);

    // The main window's position pane shows the caret's line from 1 and column from 0.
    CStatusBar status;
    // The pane with the id 18400 is the one filled with the position, hence index 1 in the checks.
    const std::uint32_t panes[] = {0, 18400};
    ASSERT_TRUE(status.SetIndicators(panes, 2));
    QTextCursor cursor(m_view->document());
    m_view->setTextCursor(cursor);
    OnUpdateStatusBar(&m_view->Router(), &status);
    EXPECT_EQ(status.GetPaneText(1), "Ln 1, Col 0");
    // Block number 1 is the second line, and three characters in is column 3.
    cursor.setPosition(m_view->document()->findBlockByNumber(1).position() + 3);
    m_view->setTextCursor(cursor);
    OnUpdateStatusBar(&m_view->Router(), &status);
    EXPECT_EQ(status.GetPaneText(1), "Ln 2, Col 3");
}

TEST_F(RichTextFrameTest, TheFormatBarChangesTheSelection)
{
    // Selects the whole heading by moving to the block's end with the anchor kept at 0; the
    // commands below act on this selection.
    QTextCursor cursor(m_view->document());
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
    CFormatBar* bar = m_frame.GetFormatBar();
    bar->SizeCombo().setEditText(QStringLiteral("10.5"));   // the box takes 4 characters
    bar->SizeCombo().lineEdit()->setFocus();
    // Return applies the typed size: 10.5 points times 20 are 210 twips.
    QTest::keyClick(bar->SizeCombo().lineEdit(), Qt::Key_Return);
    EXPECT_EQ(m_view->GetCharFormatSelection().yHeight, 210);

    // A size that is no number, and one beyond 1638 points, change nothing.
    struct Case { const char* text; const char* message; };
    // A decimal comma is no number here, while 1639 and 0 are numbers just outside the range.
    // After each refusal the height must still be the 210 set above.
    const Case cases[] = {{"10,5", "Ошибочное число."}, {"1639", "Число должно быть от 1 до 1638."},
                          {"0", "Число должно быть от 1 до 1638."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh driver per case ties each message to the text that caused it.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.message);
        });
        bar->SizeCombo().setEditText(QString::fromLatin1(c.text));
        QTest::keyClick(bar->SizeCombo().lineEdit(), Qt::Key_Return);
        EXPECT_EQ(m_view->GetCharFormatSelection().yHeight, 210);
    }
    bar->FontCombo().setEditText(QStringLiteral("DejaVu Serif"));
    QTest::keyClick(bar->FontCombo().lineEdit(), Qt::Key_Return);
    EXPECT_STREQ(m_view->GetCharFormatSelection().szFaceName, "DejaVu Serif");

    m_view->Router().Route(18364);
    EXPECT_TRUE(m_view->GetCharFormatSelection().dwEffects & CFE_ITALIC);
    m_view->Router().Route(18369);
    EXPECT_EQ(m_view->GetParaFormatSelection().wAlignment, PFA_RIGHT);
    m_view->Router().Route(18323);
    EXPECT_NE(m_view->document()->begin().textList(), nullptr);
    // An explicit colour comes first so that the automatic one has something to undo; the heading
    // starts without a colour of its own.
    m_view->Router().Route(18349);   // red
    EXPECT_EQ(m_view->GetCharFormatSelection().crTextColor, CColorMenu::GetColor(18349));
    m_view->Router().Route(18356);   // automatic
    EXPECT_TRUE(m_view->GetCharFormatSelection().dwEffects & CFE_AUTOCOLOR);
}

TEST_F(RichTextFrameTest, SizeTextsInTwips)
{
    struct Case { int twips; const char* text; };
    // Twips over 20 are points: 210 gives 10.5, while 204 would be 10.2 and shows as 10. A height
    // of -1 gives no text.
    for (const Case& c : {Case{210, "10.5"}, Case{200, "10"}, Case{204, "10"}, Case{-1, ""}}) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(CSizeComboBoxRTF::TwipsToPointString(c.twips), c.text);
    }
    CSizeComboBoxRTF& size = m_frame.GetFormatBar()->SizeCombo();
    size.EnumFontSizes("DejaVu Sans");
    EXPECT_EQ(size.count(), 16);
    struct Text { const char* text; int twips; };
    // The result doubles as a verdict: -2 for a text that is no number, -1 for an empty box, 0 for
    // a negative number, otherwise points times 20. Blanks around a number are ignored, so " 12 "
    // gives 240.
    for (const Text& t : {Text{"10,5", -2}, Text{"10.5", 210}, Text{" 12 ", 240}, Text{"", -1},
                          Text{"-3", 0}, Text{"abc", -2}}) {
        SCOPED_TRACE(t.text);
        size.setEditText(QString::fromLatin1(t.text));
        EXPECT_EQ(size.GetTwipSize(), t.twips);
    }
}

// Tabs snap to the unit's least move; one dragged off the ruler goes; the markers go back
// to the paragraph as its format.
TEST_F(RichTextFrameTest, TheRulerSetsAndRemovesTabStops)
{
    // The step is 90 twips, a sixteenth of an inch: 1483 / 90 is 16.48 and goes down to 16 steps,
    // 1440, while 1486 / 90 is 16.51 and goes up to 17, 1530.
    EXPECT_EQ(CRulerBar::SnapTwips(1483, GetUnit()), 1440);
    EXPECT_EQ(CRulerBar::SnapTwips(1486, GetUnit()), 1530);
    QTextCursor cursor(m_view->document()->findBlockByNumber(1));
    m_view->setTextCursor(cursor);
    CRulerBar* ruler = m_frame.GetRulerBar();
    ASSERT_EQ(m_view->GetParaFormatSelection().cTabCount, 1);

    const QPoint newTab(ruler->XTwipsToClient(1483), 12);
    // The click snaps to 1440 and the new tab is sorted in before the old one at 2880.
    QTest::mouseClick(ruler, Qt::LeftButton, {}, newTab);
    CParaFormat format = m_view->GetParaFormatSelection();
    ASSERT_EQ(format.cTabCount, 2);
    EXPECT_EQ(format.rgxTabs[0], 1440);
    EXPECT_EQ(format.rgxTabs[1], 2880);
    // In this structure the start indent is the first line's, 360, and the offset leads from there
    // to the other lines: 360 + 360 = 720, the paragraph's left indent. Setting a tab must leave
    // both alone.
    EXPECT_EQ(format.dxStartIndent, 360);
    EXPECT_EQ(format.dxOffset, 360);

    // Two pixels beside the marker still take hold of it. The drag then goes straight down, so
    // leaving the ruler's height is what removes the tab.
    const QPoint onTab(ruler->XTwipsToClient(2880) + 2, 14);
    QTest::mousePress(ruler, Qt::LeftButton, {}, onTab);
    QTest::mouseMove(ruler, QPoint(onTab.x(), 200));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(onTab.x(), 200));
    format = m_view->GetParaFormatSelection();
    ASSERT_EQ(format.cTabCount, 1);
    EXPECT_EQ(format.rgxTabs[0], 1440);

    // Two tabs dropped on one place are one.
    ruler->m_tabs[1] = 4320;
    ruler->m_tabs[2] = 4320;
    ruler->FillInParaFormat(format);
    ASSERT_EQ(format.cTabCount, 2);
    EXPECT_EQ(format.rgxTabs[1], 4320);
}

}
}
