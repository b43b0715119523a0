// The folder picker: it opens on its initial selection with the path in its status line,
// follows the selection, gives the chosen folder or false, and lets a derived class speak.
#include <quorkit/CBrowseForFolder.h>

#include <folders/Folders.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A folder tree of the test: <temporary>/Документы/Отчёты.
class FolderPicker : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Kept without a slash at the end, as the file model writes its paths; a test that wants
        // the slash adds it.
        m_documents = folders::FromOsPath(m_folder.Path()) + "Документы";
        m_reports = m_documents + "/Отчёты";
        std::filesystem::create_directories(folders::ToOsPath(m_reports));
    }
    static QLabel* Status(QDialog& dialog)
    {
        // The title comes first, the status line second.
        const auto labels = dialog.findChildren<QLabel*>();
        // A dialog without a status line has fewer than two labels, and the null result lets a
        // test check for that.
        return labels.size() > 1 ? labels[1] : nullptr;
    }
    static QString CurrentPath(QDialog& dialog)
    {
        auto* tree = dialog.findChild<QTreeView*>();
        auto* model = dialog.findChild<QFileSystemModel*>();
        // The path comes from the model, not from the text shown, and is empty when no row is
        // current.
        return model->filePath(tree->currentIndex());
    }
    testsupport::TemporaryFolder m_folder;
    std::string m_documents;
    std::string m_reports;
};

TEST_F(FolderPicker, OpensOnItsInitialSelectionAndGivesTheChosenFolder)
{
    CSBDestination picker(nullptr, "Выберите папку для выгрузки");
    picker.SetFlags(BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT);
    // The slash at the end must not hinder finding the folder in the tree, while the status line
    // shows the text just as it was given.
    picker.SetInitialSelection(m_documents + "/");
    testsupport::ModalDriver driver;
    // The handler is set before SelectFolder, which blocks in the modal dialog; the checks inside
    // run while it is open.
    driver.HandleDialog<QDialog>([this](QDialog& dialog) {
        EXPECT_EQ(CurrentPath(dialog), ui::ToQString(m_documents));
        QLabel* status = Status(dialog);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->text(), ui::ToQString(m_documents + "/"));
        auto* view = dialog.findChild<QTreeView*>();
        // The file model reads folders in the background and rows move as they arrive, so the
        // selected row may need a while to scroll into view.
        QTRY_VERIFY_WITH_TIMEOUT(
            view->viewport()->rect().contains(view->visualRect(view->currentIndex())), 5000);
        // Saving an image does not create missing folders.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(
            dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CBrowseForFolder.png")));
        // The user picks the folder below: the status line follows.
        auto* tree = dialog.findChild<QTreeView*>();
        auto* model = dialog.findChild<QFileSystemModel*>();
        // Setting the current row from code sends the same change signal as a user's choice. The
        // status now comes from the selection and so has no slash at the end.
        tree->setCurrentIndex(model->index(ui::ToQString(m_reports)));
        EXPECT_EQ(status->text(), ui::ToQString(m_reports));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(picker.SelectFolder());
    EXPECT_EQ(picker.GetSelectedFolder(), m_reports);
}

TEST_F(FolderPicker, CancelGivesFalseAndTitlesComeFromTheResources)
{
    CBrowseForFolder picker(nullptr, m_documents, "Папка");
    // An id of 0 and one without a text both give false and leave the title from the constructor
    // in place.
    EXPECT_FALSE(picker.SetTitle(0));
    EXPECT_FALSE(picker.SetTitle(999999));
    EXPECT_EQ(picker.GetTitle(), "Папка");
    EXPECT_TRUE(picker.SetTitle(21723));
    EXPECT_NE(picker.GetTitle(), "Папка");
    testsupport::ModalDriver driver;
    driver.HandleDialog<QDialog>([](QDialog& dialog) {
        // SetFlags was not called, so BIF_STATUSTEXT is missing and the dialog has no second
        // label.
        EXPECT_EQ(Status(dialog), nullptr);   // no status line asked for
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(picker.SelectFolder());
    // The picker was given an initial selection, yet after Cancel that folder is not handed out as
    // the result.
    EXPECT_TRUE(picker.GetSelectedFolder().empty());
}

// Allows OK only on a folder named "Отчёты", and says so in the status line.
class OnlyO : public CBrowseForFolder
{
public:
    using CBrowseForFolder::CBrowseForFolder;
    // The paths handed to OnSelChanged, in the order of the calls.
    std::vector<std::string> seen;

protected:
    void OnInit() override
    {
        // OK stays off until a selection passes the name check in OnSelChanged.
        EnableOK(false);
        SetStatusText("Выберите папку «Отчёты»");
    }
    void OnSelChanged(const std::string& path) override
    {
        seen.push_back(path);
        // Only the last part of the path counts. Without a slash rfind gives npos, and npos + 1
        // wraps to 0, so the whole text is taken; a path ending in a slash gives an empty name and
        // keeps OK disabled.
        const std::string name = path.substr(path.rfind('/') + 1);
        EnableOK(name == "Отчёты");
    }
};

TEST_F(FolderPicker, ADerivedPickerEnablesOkAndSetsTheStatus)
{
    // A second folder beside the reports, whose name fails the check, so OK can be seen off and
    // then on.
    std::filesystem::create_directories(folders::ToOsPath(m_documents + "/Архив"));
    OnlyO picker(nullptr, m_documents, "Папка отчётов");
    // The flag is needed for the status label to exist; without it Status gives null and the
    // handler would read through it.
    picker.SetFlags(BIF_STATUSTEXT);
    testsupport::ModalDriver driver;
    driver.HandleDialog<QDialog>([this](QDialog& dialog) {
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_EQ(Status(dialog)->text(), QStringLiteral("Выберите папку «Отчёты»"));
        auto* tree = dialog.findChild<QTreeView*>();
        auto* model = dialog.findChild<QFileSystemModel*>();
        tree->setCurrentIndex(model->index(ui::ToQString(m_documents + "/Архив")));
        EXPECT_FALSE(ok->isEnabled());
        tree->setCurrentIndex(model->index(ui::ToQString(m_reports)));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    EXPECT_TRUE(picker.SelectFolder());
    // Calling back() on an empty vector is undefined, so the test stops here if the hook was never
    // called.
    ASSERT_FALSE(picker.seen.empty());
    EXPECT_EQ(picker.seen.back(), m_reports);
    EXPECT_EQ(picker.GetSelectedFolder(), m_reports);
}

}
