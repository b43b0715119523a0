// The page of a plug-in control inside a host dialog, offscreen: Tab leaves it at its
// ends and enters it at them, controls that take Tab keep it, Enter and Escape reach the
// host's buttons, a multi-line edit keeps Enter, and the host can stop all of it.
#include <quorstores/CqrnPage.h>
#include <quorstores/PlugInContract.h>

#include <ui/CDialog.h>
#include <ui/DialogTemplate.h>
#include <ui/DialogUnits.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The templates of the host and of the plug-in's page.
ui::ResourceModule g_testResources("QuorStoresTest", QStringLiteral(":/quorstorestest"));

constexpr std::uint32_t HostTemplate = 31000;
constexpr std::uint32_t PageTemplate = 31001;

// A plug-in's control: the page of its template with a multi-line edit of its own,
// placed in the tab order after the combo box.
class TestPage : public CqrnPage
{
public:
    TestPage() : CqrnPage(PageTemplate) {}

    QPlainTextEdit* m_memo = nullptr;

protected:
    bool OnInitDialog() override
    {
        m_memo = new QPlainTextEdit(this);
        m_memo->setGeometry(ui::DialogRect(ui::BaseUnitsOf(ui::DialogFont()), 4, 20, 86, 20));
        m_memo->show();
        QWidget::setTabOrder(GetDlgItem(21), m_memo);
        return CqrnPage::OnInitDialog();
    }
};

// The factory a plug-in registers for the control.
CqrnPage* MakeTestPage(const char*, sField*, QWidget* parent)
{
    auto* page = new TestPage;
    const QRect place = ui::DialogRect(ui::BaseUnitsOf(ui::DialogFont()), 7, 22, 186, 60);
    if (!page->Create(0, place, parent, 0)) {
        delete page;
        return nullptr;
    }
    return page;
}

int g_keyAnswer = 0;
int AnswerKeys()
{
    return g_keyAnswer;
}

class CqrnPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_keyAnswer = 0;
        CqrnPage::SetKeyTranslationQuery(nullptr);
        m_host = new CDialog(HostTemplate);
        ASSERT_TRUE(m_host->Create());
        // The host lays its form out before it shows it: the page goes between the two
        // edits of its tab order.
        m_host->hide();
        const PlugInControlFactory factory = &MakeTestPage;
        m_page = static_cast<TestPage*>(factory("TestPage", nullptr, m_host));
        ASSERT_NE(m_page, nullptr);
        QWidget::setTabOrder(Item(10), m_page);
        m_host->show();
        QApplication::setActiveWindow(m_host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_host));
    }
    void TearDown() override
    {
        CqrnPage::SetKeyTranslationQuery(nullptr);
        delete m_host;
    }

    QWidget* Item(int id) const { return m_host->GetDlgItem(id); }
    QWidget* PageItem(int id) const { return m_page->GetDlgItem(id); }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focus(), static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QPointer<CDialog> m_host;
    TestPage* m_page = nullptr;
};

TEST_F(CqrnPageTest, IsAChildOfItsHostPlacedWhereItsFactoryPutIt)
{
    EXPECT_FALSE(m_page->isWindow());
    EXPECT_EQ(m_page->parentWidget(), m_host.data());
    EXPECT_TRUE(m_page->isVisible());
    const QRect place = ui::DialogRect(ui::BaseUnitsOf(ui::DialogFont()), 7, 22, 186, 60);
    EXPECT_EQ(m_page->geometry(), place);
    EXPECT_EQ(m_page->TemplateId(), PageTemplate);
    EXPECT_EQ(m_page->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    qobject_cast<QLineEdit*>(Item(10))->setText(QStringLiteral("4600000000017"));
    qobject_cast<QLineEdit*>(PageItem(20))->setText(QStringLiteral("Товар"));
    m_page->m_memo->setPlainText(QStringLiteral("Первая строка\nвторая"));
    qobject_cast<QLineEdit*>(Item(11))->setText(QStringLiteral("после"));
    Item(10)->setFocus();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(m_host->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CqrnPage.png")));
}

TEST_F(CqrnPageTest, TabMovesThroughThePageAsOneStopOfTheHost)
{
    QWidget* combo = PageItem(21);
    QWidget* comboEdit = qobject_cast<QComboBox*>(combo)->lineEdit();
    ASSERT_NE(comboEdit, nullptr);
    struct Case
    {
        const char* what;
        QWidget* from;
        int key;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    };
    const Case cases[] = {
        {"into the page at its first stop", Item(10), Qt::Key_Tab, Qt::NoModifier, PageItem(20)},
        {"to the next stop inside", PageItem(20), Qt::Key_Tab, Qt::NoModifier, combo},
        {"from the combo box as a whole", comboEdit, Qt::Key_Tab, Qt::NoModifier,
         m_page->m_memo},
        {"out after the last enabled stop", PageItem(23), Qt::Key_Tab, Qt::NoModifier, Item(11)},
        {"out before the first stop", PageItem(20), Qt::Key_Tab, Qt::ShiftModifier, Item(10)},
        {"back in at the last enabled stop", Item(11), Qt::Key_Tab, Qt::ShiftModifier,
         PageItem(23)},
        {"back inside", PageItem(23), Qt::Key_Backtab, Qt::ShiftModifier, m_page->m_memo},
        {"Ctrl+Tab is left alone", PageItem(23), Qt::Key_Tab, Qt::ControlModifier,
         PageItem(23)},
        {"round the host past the page", m_host->GetDlgItem(2), Qt::Key_Tab, Qt::NoModifier,
         Item(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.from->setFocus(Qt::OtherFocusReason);
        Press(c.key, c.modifiers);
        EXPECT_EQ(Focus(), c.to) << (Focus() ? Focus()->metaObject()->className() : "none");
    }
}

TEST_F(CqrnPageTest, AControlThatTakesTabKeepsIt)
{
    m_page->m_memo->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), m_page->m_memo);
    EXPECT_EQ(m_page->m_memo->toPlainText(), QStringLiteral("\t"));
}

TEST_F(CqrnPageTest, EnterAndEscapeReachTheHostsButtons)
{
    // A multi-line edit breaks its line; the host stays.
    m_page->m_memo->setFocus();
    QTest::keyClicks(m_page->m_memo, QStringLiteral("ab"));
    Press(Qt::Key_Return);
    EXPECT_EQ(m_page->m_memo->toPlainText(), QStringLiteral("ab\n"));
    EXPECT_TRUE(m_host->isVisible());

    // Enter in an ordinary field of the page is the host's default button.
    PageItem(20)->setFocus();
    Press(Qt::Key_Return);
    EXPECT_FALSE(m_host->isVisible());
    EXPECT_EQ(m_host->result(), IDOK);

    // Escape is the host's cancel.
    m_host->show();
    QApplication::setActiveWindow(m_host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_host));
    PageItem(20)->setFocus();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(m_host->isVisible());
    EXPECT_EQ(m_host->result(), IDCANCEL);
    // The page itself is not ended by them.
    EXPECT_FALSE(m_page->isHidden());
}

TEST_F(CqrnPageTest, AButtonOfThePageIsItsLastCommand)
{
    EXPECT_EQ(m_page->GetLastCommand(), 0u);
    qobject_cast<QPushButton*>(PageItem(23))->click();
    EXPECT_EQ(m_page->GetLastCommand(), 23u);
    EXPECT_TRUE(m_host->isVisible());
}

TEST_F(CqrnPageTest, TheHostCanLeaveEveryKeyToTheFocus)
{
    CqrnPage::SetKeyTranslationQuery(&AnswerKeys);
    g_keyAnswer = 1;
    PageItem(23)->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), PageItem(23));
    PageItem(20)->setFocus();
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
    EXPECT_TRUE(m_host->isVisible());
    EXPECT_FALSE(m_page->isHidden());
    // Asked on every key: an answer of 0 lets the page translate again.
    g_keyAnswer = 0;
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), PageItem(21));
}

}
