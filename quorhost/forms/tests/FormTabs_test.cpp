// The runtime's tab control over pages the test keeps: selection by number, title and
// command, Ctrl+Tab wrapping, Alt with a tab's Cyrillic hot letter, the pages shown and
// sized below the tabs, titles substituted when shown.
#include <forms/sFormTabCtrl.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FormTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(420, 260);
        tabs = new forms::sFormTabCtrl(host.get());
        tabs->setGeometry(host->rect());
        const char* titles[] = {"&Клиенты", "Сч&ета", "Договоры", "Журнал изменений за весь год",
                                "журнал"};
        std::vector<QPointer<QWidget>> pages;
        for (const char* title : titles) {
            auto* page = new QWidget;
            page->setWindowTitle(ui::ToQString(title));
            auto* layout = new QVBoxLayout(page);
            layout->addWidget(new QLabel(ui::ToQString(title), page));
            layout->addWidget(new QLineEdit(page));
            pages.emplace_back(page);
        }
        EXPECT_EQ(tabs->CreatePages(pages, nullptr, host->rect(), 0), pages[0].data());
        host->show();
        QApplication::processEvents();
    }
    // Only the selected page shows, below the tabs.
    void ExpectShown(int index)
    {
        EXPECT_EQ(tabs->GetCurSel(), index);
        for (int i = 0; i < tabs->GetItemCount(); ++i)
            EXPECT_EQ(tabs->Page(i)->isVisible(), i == index) << i;
        EXPECT_EQ(tabs->Page(index)->geometry(), tabs->GetPageRect());
        EXPECT_GE(tabs->Page(index)->y(), tabs->Bar()->height());
    }

    std::unique_ptr<QWidget> host;
    forms::sFormTabCtrl* tabs = nullptr;
};

TEST_F(FormTabs, ATabIsSelectedByItsNumberOrTheBeginningOfItsTitle)
{
    ASSERT_EQ(tabs->GetItemCount(), 5);
    ExpectShown(0);
    const struct
    {
        const char* text;
        bool whole;
        int selected;
    } cases[] = {
        {"3", false, 2},
        {"9", false, 4},           // past the end: the last
        {"Нет такой", false, 0},   // none: the first
        {"Сч&е", false, 1},
        {"журнал", false, 4},      // case counts
        {"Журнал изменений за весь", false, 3},   // 20 characters compared
        {"Журнал изменений за месяц", false, 3},
        {"Журнал изменений за месяц", true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tabs->SelectTab(c.text, c.whole), c.selected) << c.text;
        ExpectShown(c.selected);
    }
}

TEST_F(FormTabs, CommandsCtrlTabAndHotLettersMoveBetweenTabs)
{
    tabs->SelectTab("5", false);
    // Next on the last tab without wrapping stays; Ctrl+Tab wraps to the first.
    EXPECT_EQ(tabs->SelectByCommand(0xE902, false), -1);
    ExpectShown(4);
    QLineEdit* edit = tabs->Page(4)->findChild<QLineEdit*>();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    ExpectShown(0);
    // Ctrl+Shift+Tab goes back over the first to the last.
    QTest::keyClick(tabs->Page(0)->findChild<QLineEdit*>(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    ExpectShown(4);
    EXPECT_EQ(tabs->SelectByCommand(0xE900, false), 0);
    EXPECT_EQ(tabs->SelectByCommand(0xE901, false), 4);
    EXPECT_EQ(tabs->SelectByCommand(0xE903, false), 3);
    // Alt with the hot letter of either case, as a Cyrillic layout types it.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier, QStringLiteral("е"));
    QApplication::sendEvent(tabs->Page(3)->findChild<QLineEdit*>(), &alt);
    ExpectShown(1);
    EXPECT_TRUE(tabs->SelectByHotLetter(ui::FromQString(QStringLiteral("К"))[0]));
    ExpectShown(0);
    EXPECT_FALSE(tabs->SelectByHotLetter('Z'));
    ASSERT_TRUE(host->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sFormTabCtrl.png")));
}

TEST_F(FormTabs, APageAddedOrDeletedKeepsTheOthersAndNoTitlesCoverTheWholeArea)
{
    auto* extra = new QWidget;
    extra->setWindowTitle(QStringLiteral("Новая"));
    EXPECT_EQ(tabs->AddPage(extra, false), 5);
    ExpectShown(0);
    EXPECT_EQ(tabs->AddPage(new QWidget, true), 6);
    ExpectShown(6);
    EXPECT_TRUE(tabs->DeleteItem(6));
    EXPECT_EQ(tabs->GetItemCount(), 6);
    EXPECT_EQ(tabs->GetItemText(5), "Новая");
    EXPECT_FALSE(tabs->DeleteItem(6));

    forms::sFormTabCtrl bare(host.get());
    bare.setGeometry(host->rect());
    std::vector<QPointer<QWidget>> pages{new QWidget, new QWidget};
    bare.CreatePages(pages, nullptr, host->rect(), forms::sFormTabCtrl::NoTitles);
    bare.show();
    EXPECT_EQ(bare.GetPageRect(), bare.rect());
    EXPECT_EQ(bare.GetItemText(0), "");
    EXPECT_EQ(pages[0]->geometry(), bare.rect());
}

}
