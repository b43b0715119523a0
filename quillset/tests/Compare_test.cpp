// The two-file compare: the walk from the carets with its ignorable characters, the
// compare window with its two views, and saving both sides.
#include "QuillsetTest_p.h"

#include <quillset/CCompareEditDoc.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/CRookEditController.h>
#include <quillset/EditorSettings.h>
#include <quillset/SECEditEx.h>

#include <profile/ApplicationProfile.h>
#include <testing/ModalDriver.h>
#include <ui/CStatusBar.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QSplitter>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each test gets an MDI window with the shipped languages loaded, .txt files tied to the SQL
// language, and a compare template of its own. The fixture owns the template; the open functions
// only borrow the raw pointer.
class CompareTest : public quillsettest::MdiWindowTest
{
protected:
    void SetUp() override
    {
        MdiWindowTest::SetUp();
        LoadShippedLanguages();
        SaveCfgNameForExtFile(".txt", "SQL");
        m_template = CreateCompareTemplate(false);
    }
    void TearDown() override
    {
        // The windows close first, while the template that lists their documents still exists. The
        // base fixture goes last, since it holds the area the windows sit in.
        CloseFrames();
        m_template.reset();
        MdiWindowTest::TearDown();
    }
    // A model holding the file's text.
    std::unique_ptr<SECEditEx> Model(const std::string& name, const std::string& bytes)
    {
        // Init comes before ReadFile. The check is an EXPECT because an ASSERT returns without a
        // value and does not compile in a function that returns one, so a failed read still hands
        // back a model.
        auto model = std::make_unique<SECEditEx>();
        model->Init();
        EXPECT_TRUE(model->ReadFile(WriteTestFile(name, bytes).c_str()));
        return model;
    }

    std::unique_ptr<CMultiDocTemplateEx> m_template;
};

TEST_F(CompareTest, TheWalkSkipsTheIgnoredCharactersFromTheCarets)
{
    const auto spaced = Model("a.txt", "a b\tc\r\n");
    const auto plain = Model("b.txt", "abc");
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    EXPECT_EQ(CompareTexts(*spaced, l1, c1, *plain, l2, c2, CompareIgnore{}), NoDifference);
    EXPECT_EQ(l1, 1);   // both carets at the ends of their texts
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(l2, 0);
    EXPECT_EQ(c2, 3);

    // Spaces counted: the space of the first text meets the b of the second.
    const auto ab = Model("c.txt", "ab");
    const auto aSpaceB = Model("d.txt", "a b");
    // Only the spaces are counted; the other flags keep their defaults. The two a match, then
    // column 1 holds a space on one side and b on the other, so both carets stop there. The second
    // call starts without a reset and must not step past the difference.
    CompareIgnore spacesCount;
    spacesCount.spaces = false;
    l1 = c1 = l2 = c2 = 0;
    EXPECT_EQ(CompareTexts(*aSpaceB, l1, c1, *ab, l2, c2, spacesCount), DifferenceFound);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 1);
    // Again from the same carets: the same place.
    EXPECT_EQ(CompareTexts(*aSpaceB, l1, c1, *ab, l2, c2, spacesCount), DifferenceFound);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 1);

    // A prefix differs, its caret at its end.
    const auto abcd = Model("e.txt", "abcd");
    // After a, b and c the first text has run out at column 3 while the second still has its d
    // there. Running out on one side alone counts as a difference, not as the end of the walk.
    l1 = c1 = l2 = c2 = 0;
    EXPECT_EQ(CompareTexts(*plain, l1, c1, *abcd, l2, c2, CompareIgnore{}), DifferenceFound);
    EXPECT_EQ(c1, 3);
    EXPECT_EQ(c2, 3);

    // An invalid caret moves nothing.
    l1 = 5;
    c1 = 0;
    l2 = 0;
    c2 = 1;
    EXPECT_EQ(CompareTexts(*plain, l1, c1, *abcd, l2, c2, CompareIgnore{}), CompareError);
    EXPECT_EQ(l1, 5);
    EXPECT_EQ(c2, 1);
}

TEST_F(CompareTest, OptionsComeFromTheApplicationsProfile)
{
    // Written before the document is built, so that the document finds it. IgnoreTab is not
    // written, so the tabs flag shows the default, which is on.
    profile::WriteProfileInt("Compare options", "IgnoreSpace", 0);
    {
        CCompareEditDoc document;
        EXPECT_FALSE(document.Options().spaces);
        EXPECT_TRUE(document.Options().tabs);
        // The block ends the document's life here, and the change has to be in the profile
        // afterwards. The read below passes 1 as its default, so a 0 can only be a stored value.
        document.Options().tabs = false;
    }
    EXPECT_EQ(profile::GetProfileInt("Compare options", "IgnoreTab", 1), 0u);
    CCompareEditDoc document;
    // A compare document needs two files, so neither an empty new document nor a single file will
    // do. The file passed to the next call exists, so that refusal is not about a missing file.
    EXPECT_FALSE(document.OnNewDocument());
    EXPECT_FALSE(document.OnOpenDocument(WriteTestFile("one.txt", "x").c_str()));
}

TEST_F(CompareTest, SameNamesAreRefusedAndMissingFilesLeaveNoWindow)
{
    const std::string a = WriteTestFile("same.txt", "x");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Файлы одинаковы");
        });
        std::string upper = a;
        // "same.txt" has eight characters, so the replacement starts at its first letter and gives
        // "SAME.txt". The paths now differ in letter case alone and must still count as the same
        // file.
        upper.replace(upper.size() - 8, 4, "SAME");
        EXPECT_FALSE(OpenCompareFilesMDI(m_template.get(), a.c_str(), false, upper.c_str(), false));
    }
    EXPECT_FALSE(OpenCompareFilesMDI(m_template.get(), a.c_str(), false,
                                     FilePath("missing.txt").c_str(), false));
    // Both refusals are checked together: neither may leave a child window in the area or a
    // document in the template's list.
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
    EXPECT_TRUE(m_template->Documents().empty());
}

// OK needs both names and both files; a missing one is named and the dialog stays.
TEST_F(CompareTest, TheTwoFilesDialogWantsTwoExistingFiles)
{
    const std::string first = WriteTestFile("one.txt", "select 1\r\n");
    const std::string second = WriteTestFile("two.txt", "select 2\r\n");
    const std::string missing = FilePath("none.txt");
    testsupport::ModalDriver driver;
    // The handler is only queued here. It runs inside the OpenCompareFilesMDI call further down,
    // which gets no names and therefore asks for them with this dialog.
    driver.HandleDialog<COpenTwoFiles>([&](COpenTwoFiles& dialog) {
        auto* one = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1000));
        auto* two = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1001));
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        // OK follows the two name fields: off with none or one filled, on with both. Whether the
        // files exist is not looked at until OK is pressed, which is why the missing name still
        // enables it.
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        one->setText(QString::fromStdString(first));
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        two->setText(QString::fromStdString(missing));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        qobject_cast<QCheckBox*>(dialog.GetDlgItem(1019))->setChecked(true);
        {
            // A second driver, because the message box comes up while the outer driver's handler
            // is still running. Its block covers the one SendCommand that is expected to complain.
            testsupport::ModalDriver boxes;
            boxes.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "File :" + missing + "\nNot accesed!");
                EXPECT_EQ(box.caption, "Error");
            });
            dialog.SendCommand(IDOK);
        }
        EXPECT_TRUE(dialog.isVisible());
        two->setText(QString::fromStdString(second));
        dialog.SendCommand(IDOK);
    });
    ASSERT_TRUE(OpenCompareFilesMDI(m_template.get()));
    // The cast is to a reference, so a document of another type throws and fails the test instead
    // of yielding a null pointer.
    auto& document = dynamic_cast<CCompareEditDoc&>(
        *static_cast<CMDIChildWnd*>(m_area.subWindowList().front())->GetActiveDocument());
    EXPECT_EQ(document.GetSecondPath(), second);
    // The options dialog shows the document's choices and OK takes the new ones.
    testsupport::ModalDriver options;
    // Queued before CompareOptionsDlg is called, since that call does not return until the dialog
    // closes. One box is changed, so the checks below also show that the tabs choice survives OK.
    options.HandleDialog<CCompareOptionsDlg>([](CCompareOptionsDlg& dialog) {
        auto* spaces = qobject_cast<QCheckBox*>(dialog.GetDlgItem(1003));
        ASSERT_NE(spaces, nullptr);
        EXPECT_TRUE(spaces->isChecked());
        spaces->setChecked(false);
        dialog.SendCommand(IDOK);
    });
    document.CompareOptionsDlg();
    EXPECT_FALSE(document.Options().spaces);
    EXPECT_TRUE(document.Options().tabs);
    EXPECT_FALSE(document.GetEdit().GetReadOnly());
    EXPECT_TRUE(document.GetSecondEdit().GetReadOnly());
}

// A window whose first side cannot be saved says so and stays open; the second side is
// saved all the same.
TEST_F(CompareTest, TheWindowComparesAndStaysOpenWhenASideCannotBeSaved)
{
    // The first lines differ by one space, which the default options skip. The first real
    // difference is therefore the last letter of the second lines, a against b.
    const std::string first = WriteTestFile("first.txt", "select 1\r\nfrom a\r\n");
    const std::string second = WriteTestFile("second.txt", "select  1\r\nfrom b\r\n");
    ASSERT_TRUE(OpenCompareFilesMDI(m_template.get(), first.c_str(), false, second.c_str(), false));
    ASSERT_EQ(m_area.subWindowList().size(), 1);
    auto* frame = qobject_cast<CCompareFrame*>(m_area.subWindowList().front());
    ASSERT_NE(frame, nullptr);
    auto& document = dynamic_cast<CCompareEditDoc&>(*frame->GetActiveDocument());
    EXPECT_EQ(document.GetPathName(), first);
    EXPECT_EQ(document.GetSecondPath(), second);
    ASSERT_NE(frame->FirstView(), nullptr);
    ASSERT_NE(frame->NextView(), nullptr);
    EXPECT_EQ(frame->NextView()->GetEdit(), &document.GetSecondEdit());

    frame->FirstView()->OnCompare();
    EXPECT_EQ(frame->StatusBar()->GetPaneText(0), "Различие в розиции");
    int line = 0, column = 0;
    frame->FirstView()->Controller()->GetCaret(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 5);   // the a of "from a"
    frame->showMaximized();
    ui::RunIdleUpdate();
    QApplication::processEvents();
    quillsettest::SavePicture(m_window, "compare-window.png");
    // The idle pass keeps each side's position pane on its caret.
    EXPECT_EQ(frame->StatusBar()->GetPaneText(1), "Ln 2, Col 6");
    // Moving the caret alone does not have to refresh the pane; the idle pass that follows does.
    // Column 3 is then shown as Col 4.
    frame->FirstView()->Controller()->MoveCaret(0, 3);
    ui::RunIdleUpdate();
    EXPECT_EQ(frame->StatusBar()->GetPaneText(1), "Ln 1, Col 4");

    // This makes the first side 418 bytes long and the second 25. With the limit of 200 bytes set
    // below, saving the first must fail and saving the second must succeed.
    document.GetEdit().Insert(0, 0, std::string(400, 'x').c_str());
    document.GetSecondEdit().Insert(0, 0, "-- b\r\n");
    ASSERT_TRUE(document.IsModified());
    bool closed = true;
    {
        testsupport::ModalDriver driver;
        // The answers are used in the order they are queued: Yes to the question about saving,
        // then OK to the error that names the first file.
        driver.AnswerMessageBox(IDYES);
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find(first), std::string::npos);
        });
        // The limit surrounds just the closing, so the files written at the start of the test are
        // not affected. The variable starts as true, so a false afterwards comes from close
        // itself.
        quillsettest::WithFileSizeLimit(200, [&] {
            closed = frame->close();
            return closed;
        });
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(m_area.subWindowList().size(), 1);
    // A failed save must leave the old bytes on disk and the side marked as modified, so that
    // nothing typed is lost. The other side is on disk and no longer modified.
    EXPECT_EQ(ReadTestFile(first), "select 1\r\nfrom a\r\n");
    EXPECT_EQ(ReadTestFile(second).substr(0, 6), "-- b\r\n");
    EXPECT_TRUE(document.GetEdit().IsModified());
    EXPECT_FALSE(document.GetSecondEdit().IsModified());
}

}
