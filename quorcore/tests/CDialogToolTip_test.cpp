// Tool tips asked from the dialog by control id and cut to 79 characters, none from the
// base; the tab control with its page dialog inside.
#include <quorcore/CDialogToolTip.h>
#include <quorcore/CTab.h>

#include <ui/Resources.h>

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Notes each id it is asked about, so a test can check which controls led to a question and in
// what order. For ids other than 1010 and 1011 the text stays as it came.
class TipsDialog : public CDialogToolTip
{
public:
    TipsDialog() : CDialogToolTip(9002) {}
    std::vector<std::uint32_t> m_asked;

protected:
    void GetToolTipText(std::uint32_t id, std::string& text) override
    {
        // Noted before the id is looked at, so a control without a tip counts as asked too.
        m_asked.push_back(id);
        // 100 one-byte characters, longer than the 79 a tip may hold, so the cut shows.
        if (id == 1010)
            text = std::string(100, '\xC6');  // Ж
        else if (id == 1011)
            text = "Имя объекта";
    }
};

class ToolTipTest : public ::testing::Test
{
protected:
    ui::ResourceModule m_module{"QuorCoreTest", QStringLiteral(":/quorcoretest")};
};

// Qt hides a tip with a delay, so the former one is waited out first; otherwise its text could be
// read as this control's. The event is handled inside sendEvent, so the new tip can be read at
// once.
QString ShowTipOf(QWidget& control)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    QHelpEvent event(QEvent::ToolTip, QPoint(3, 3), control.mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(&control, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(ToolTipTest, TipsComeFromTheDialogByControlId)
{
    TipsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(ShowTipOf(*dialog.GetDlgItem(1010)), QString(79, QChar(u'\u0416')));  // Ж
    EXPECT_EQ(ShowTipOf(*dialog.GetDlgItem(1011)), QStringLiteral("Имя объекта"));
    EXPECT_EQ(ShowTipOf(*dialog.GetDlgItem(1)), QString());
    // Compared before ToolTipOf is called below, so the list holds just what the three events
    // asked, control 1 included.
    EXPECT_EQ(dialog.m_asked, (std::vector<std::uint32_t>{1010, 1011, 1}));
    EXPECT_EQ(dialog.ToolTipOf(1010).size(), 79u);

    CDialogToolTip plain(9002);
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(ShowTipOf(*plain.GetDlgItem(1010)), QString());
    EXPECT_EQ(plain.ToolTipOf(1010), "");
}

TEST_F(ToolTipTest, TheTabCarriesItsPageDialog)
{
    TipsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    auto* tab = dynamic_cast<CTab*>(dialog.GetDlgItem(1057));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetChildDialog(), nullptr);
    EXPECT_EQ(tab->InsertItem(0, "Права"), 0);
    EXPECT_EQ(tab->InsertItem(1, "Привилегированные роли"), 1);
    EXPECT_EQ(tab->GetItemCount(), 2);
    // SetCurSel answers with the former selection, here 0; an index past the end gives -1 and
    // leaves page 1 selected.
    EXPECT_EQ(tab->SetCurSel(1), 0);
    EXPECT_EQ(tab->SetCurSel(5), -1);
    EXPECT_EQ(tab->GetCurSel(), 1);
    tab->SetCurSel(0);

    CDialog page(9003);
    ASSERT_TRUE(page.Create(&dialog));
    // Makes the dialog a plain child widget, placed in its parent's coordinates. Changing the
    // flags hides a widget, so show() has to come after.
    page.setWindowFlags(Qt::Widget);
    page.setGeometry(tab->GetPageRect());
    page.show();
    tab->SetChildDialog(&page);
    EXPECT_EQ(tab->GetChildDialog(), &page);
    EXPECT_TRUE(tab->geometry().contains(page.geometry()));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CDialogToolTip-CTab.png")));

    tab->DeleteAllItems();
    EXPECT_EQ(tab->GetItemCount(), 0);
}

}
