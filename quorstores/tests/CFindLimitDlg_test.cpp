// The find and select dialog offscreen: the history of the process, texts that begin an
// entry, the select mode from the start and by its button, the options read on OK, its
// picture.
#include <quorstores/CFindLimitDlg.h>

#include <testing/ModalDriver.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Runs the dialog through its modal loop: a test hands the driver a handler, then calls DoModal,
// and the handler works on the shown window and ends it with OK or reject. Afterwards the test
// reads the outcome from the return code, the dialog's members and the history. The history is
// static and outlives each dialog, so the fixture empties it before and after each case.
class FindLimit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Captions are compared as Russian text below, so the language is set before a dialog
        // exists.
        ASSERT_TRUE(ui::SetUiLanguage(ui::Language::Russian));
        CFindLimitDlg::ClearHistory();
    }
    void TearDown() override { CFindLimitDlg::ClearHistory(); }

    // Types the text into the dialog of the field and ends it with OK.
    int Find(const std::string& text, const char* initial = nullptr)
    {
        CFindLimitDlg dialog("Name", initial);
        // The handler has to be in place before DoModal, which returns only once the dialog has
        // ended.
        m_driver.HandleDialog<CFindLimitDlg>([&](CFindLimitDlg& shown) {
            shown.m_cbText->setCurrentText(ui::ToQString(text));
            shown.m_btnOK->click();
        });
        return dialog.DoModal();
    }

    testsupport::ModalDriver m_driver;
};

TEST_F(FindLimit, TheEleventhTextPushesTheOldestOut)
{
    // No text here begins another one: without the "x", "text 1" would begin "text 10". Eleven
    // entries against a limit of ten drop "text 1x", and the newest stands in front.
    for (int i = 1; i <= 11; ++i)
        ASSERT_EQ(Find("text " + std::to_string(i) + "x"), IDOK);
    const std::vector<std::string>& history = CFindLimitDlg::History();
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front(), "text 11x");
    EXPECT_EQ(history.back(), "text 2x");
}

TEST_F(FindLimit, ATextThatBeginsAnEntryIsNotAddedAgain)
{
    ASSERT_EQ(Find("Иванов"), IDOK);
    // "ИВАН" begins "Иванов" once letter case is ignored, so the search is accepted but the
    // history keeps the longer entry alone.
    ASSERT_EQ(Find("ИВАН"), IDOK);
    ASSERT_EQ(Find("Петров"), IDOK);
    EXPECT_EQ(CFindLimitDlg::History(), std::vector<std::string>({"Петров", "Иванов"}));
    CFindLimitDlg dialog("Name", nullptr);
    m_driver.HandleDialog<CFindLimitDlg>([](CFindLimitDlg& shown) {
        ASSERT_EQ(shown.m_cbText->count(), 2);
        EXPECT_EQ(shown.m_cbText->itemText(0), QStringLiteral("Петров"));
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(FindLimit, AnEmptyTextKeepsTheDialogOpen)
{
    CFindLimitDlg dialog("Name", nullptr);
    m_driver.HandleDialog<CFindLimitDlg>([](CFindLimitDlg& shown) {
        shown.m_cbText->setCurrentText(QString());
        shown.m_btnOK->click();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(shown.m_cbText->hasFocus());
        // OK did not end the dialog, so the handler must do it, or DoModal would not return.
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(CFindLimitDlg::History().empty());
}

TEST_F(FindLimit, TheSelectModeFromTheStartAndByItsButton)
{
    CFindLimitDlg dialog("Город", "Моск");
    dialog.m_nMode = 1;
    m_driver.HandleDialog<CFindLimitDlg>([](CFindLimitDlg& shown) {
        EXPECT_EQ(shown.m_btnOK->text(), QStringLiteral("Выбрать"));
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Выборка по \"Город\""));
        EXPECT_FALSE(shown.m_btn3011->isEnabled());
        EXPECT_FALSE(shown.m_btn3010->isEnabled());
        EXPECT_TRUE(shown.m_btn3008->isEnabled());
        EXPECT_EQ(shown.m_cbText->currentText(), QStringLiteral("Моск"));
        // The typed text is in the combo box only; m_strText gets it on OK, as checked after
        // DoModal.
        EXPECT_TRUE(shown.m_strText.empty());
        EXPECT_FALSE(shown.m_btnFind->icon().isNull());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CFindLimitDlg.png")));
        // Switching to find mode enables m_btn3010, which the select mode had disabled; the click
        // on it has to come after this one.
        shown.m_btnFind->click();
        EXPECT_EQ(shown.m_btnOK->text(), QStringLiteral("Найти"));
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Поиск по \"Город\""));
        EXPECT_TRUE(shown.m_btn3010->isEnabled());
        shown.m_btn3010->click();
        shown.m_btn3009->click();
        shown.m_btnOK->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strText, "Моск");
    EXPECT_EQ(dialog.m_nMode, 0);
    // The clicks on m_btn3010 and m_btn3009 come back as 1 in these two options.
    EXPECT_EQ(dialog.m_nOption3008, 1);
    EXPECT_EQ(dialog.m_nOption3011, 1);
}

}
