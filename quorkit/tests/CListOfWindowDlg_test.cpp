// The window list over a test QMdiArea: hidden and disabled windows are left out, the
// buttons follow the selection, closing takes exactly the chosen windows, activating
// brings one to the front, and a window closed meanwhile is passed over.
#include <quorkit/CListOfWindowDlg.h>

#include <testing/ModalDriver.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a main window with six document windows, which the tests address by index: 0 "Счета", 1
// "Накладные", 2 hidden, 3 "Склад", 4 disabled, 5 "Касса". The dialog lists the usable ones the
// other way round, from the front window back.
class WindowList : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_main.resize(700, 500);
        m_area = new QMdiArea(&m_main);
        m_main.setCentralWidget(m_area);
        for (const QString& title : {QStringLiteral("Счета"), QStringLiteral("Накладные"),
                                     QStringLiteral("Скрытое"), QStringLiteral("Склад"),
                                     QStringLiteral("Отключённое"), QStringLiteral("Касса")}) {
            QMdiSubWindow* window = m_area->addSubWindow(new QLabel(title));
            // Closing then destroys the window, so a null pointer in m_windows proves that it was
            // closed and not merely hidden.
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(title);
            window->resize(200, 120);
            window->show();
            m_windows.push_back(window);
        }
        m_windows[2]->hide();
        m_windows[4]->setEnabled(false);
        // Puts "Касса" in front, which fixes the first row of the list.
        m_area->setActiveSubWindow(m_windows[5]);
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
        ui::SetMainWindow(&m_main);
    }
    // Runs before m_main is destroyed, so the global pointer does not outlive the window.
    void TearDown() override { ui::SetMainWindow(nullptr); }

    static QListWidget* List(CListOfWindowDlg& dialog)
    {
        return qobject_cast<QListWidget*>(ui::DialogItem(dialog, 1009));
    }
    static QPushButton* Button(CListOfWindowDlg& dialog, int id)
    {
        return qobject_cast<QPushButton*>(ui::DialogItem(dialog, id));
    }
    static QStringList Lines(QListWidget* list)
    {
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }

    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
    // QPointer turns null by itself when its window is destroyed, so the tests can still look at
    // windows the dialog has closed.
    std::vector<QPointer<QMdiSubWindow>> m_windows;
};

TEST_F(WindowList, ClosesTheChosenWindowsAndActivatesOne)
{
    testsupport::ModalDriver driver;
    // The handler is registered before DoModal because that call blocks until the dialog ends; all
    // the clicking happens inside it.
    driver.HandleDialog<CListOfWindowDlg>([this](CListOfWindowDlg& dialog) {
        QListWidget* list = List(dialog);
        ASSERT_TRUE(list);
        // The front window first; hidden and disabled ones are not listed.
        EXPECT_EQ(Lines(list),
                  (QStringList{QStringLiteral("Касса"), QStringLiteral("Склад"),
                               QStringLiteral("Накладные"), QStringLiteral("Счета")}));
        EXPECT_EQ(list->currentRow(), 0);
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(
            dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CListOfWindowDlg.png")));

        // Row 0 starts out selected and would be closed along with the others. Rows 1 and 2 are
        // m_windows[3] and m_windows[1].
        list->clearSelection();
        list->item(1)->setSelected(true);
        list->item(2)->setSelected(true);
        // Activating needs a single chosen window, closing accepts several.
        EXPECT_FALSE(Button(dialog, 1002)->isEnabled());
        EXPECT_TRUE(Button(dialog, 1001)->isEnabled());
        QTest::mouseClick(Button(dialog, 1001), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());   // the list stays open
        EXPECT_EQ(Lines(list), (QStringList{QStringLiteral("Касса"), QStringLiteral("Счета")}));
        // Qt deletes closed windows later, from the event loop, so the check has to be repeated
        // while events are processed.
        QTRY_VERIFY(!m_windows[1] && !m_windows[3]);
        EXPECT_TRUE(m_windows[0] && m_windows[5]);
        EXPECT_FALSE(Button(dialog, 1001)->isEnabled());

        // Row 1 is now "Счета", m_windows[0], since the two rows above it have gone.
        list->setCurrentRow(1);
        EXPECT_TRUE(Button(dialog, 1002)->isEnabled());
        QTest::mouseClick(Button(dialog, 1002), Qt::LeftButton);
    });
    CListOfWindowDlg dialog(&m_main);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_area->activeSubWindow(), m_windows[0]);
    EXPECT_TRUE(m_windows[2] && m_windows[4]);   // never listed, never closed
}

TEST_F(WindowList, AWindowClosedMeanwhileIsPassedOver)
{
    testsupport::ModalDriver driver;
    driver.HandleDialog<CListOfWindowDlg>([this](CListOfWindowDlg& dialog) {
        QListWidget* list = List(dialog);
        // The window goes after the list was filled, so row 3 still stands for it.
        delete m_windows[0];
        const QPoint line = list->visualItemRect(list->item(3)).center();   // "Счета"
        // The position is in viewport coordinates, so the clicks go to the viewport. The double
        // click ends the dialog with IDOK although there is nothing to activate, and "Касса" stays
        // in front.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
        EXPECT_EQ(list->currentRow(), 3);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
    });
    CListOfWindowDlg dialog(&m_main);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_area->activeSubWindow(), m_windows[5]);
}

TEST_F(WindowList, WithoutADocumentAreaTheButtonsAreOff)
{
    // Undoes the registration made in SetUp; the dialog then has no area to take windows from.
    ui::SetMainWindow(nullptr);
    testsupport::ModalDriver driver;
    driver.HandleDialog<CListOfWindowDlg>([](CListOfWindowDlg& dialog) {
        EXPECT_FALSE(Button(dialog, 1001)->isEnabled());
        EXPECT_FALSE(Button(dialog, 1002)->isEnabled());
        EXPECT_EQ(List(dialog)->count(), 0);
        // Neither button can end the dialog here, and DoModal would go on waiting without this.
        dialog.reject();
    });
    CListOfWindowDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}
