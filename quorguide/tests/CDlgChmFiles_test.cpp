// The stored files dialog on the fixture's database: loading through the load dialog,
// deleting, writing out, unpacking, viewing, the contents commands; and the About box.
#include <quorguide/CDlgAbout.h>
#include <quorguide/CDlgChmFiles.h>
#include <quorguide/CDlgLoadChmFile.h>
#include <quorguide/CListFilesChm.h>

#include "HelpDialogFixture.h"

#include <quillset/CDialogToolBar.h>
#include <quillset/CFileDialogEx.h>
#include <quorcore/CAnimation.h>
#include <quorcore/CBrowserEdit.h>

#include <testing/ModalDriver.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using quorguidetest::Developer;
using quorguidetest::HelpDialogTest;
using quorguidetest::OtherDeveloper;

// The developer id as the list shows it, read from the database.
constexpr const char* ShownDeveloper = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// Scans column 0 from the top and returns the first row whose text equals the name exactly, or -1
// when no row matches, an empty list included. The deletion test relies on this by reading a
// result of 0 or more as "the file is still listed".
int RowOf(CListFilesChm& list, const std::string& fileName)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == fileName)
            return row;
    return -1;
}

// Clears the selection before checking the row, so a name that RowOf did not find fails here with
// nothing selected. The ASSERT leaves just this helper, and the caller goes on running.
void SelectRow(CListFilesChm& list, int row)
{
    list.selectionModel()->clear();
    ASSERT_GE(row, 0);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Chooses the folder in the folder picker and presses OK.
void ChooseFolder(QDialog& picker, const std::string& folder)
{
    auto* tree = picker.findChild<QTreeView*>();
    auto* model = picker.findChild<QFileSystemModel*>();
    // ASSERT_TRUE returns from the enclosing function on failure, which is why these helpers
    // return void. The return also keeps the null pointers from being used below.
    ASSERT_TRUE(tree && model);
    QString path = ui::ToQString(folder);
    // Trailing slashes are cut before the path is looked up in the model, so "/tmp/a/pages/"
    // becomes "/tmp/a/pages". The size check stops at one character, which keeps the root "/" from
    // turning into an empty path.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    tree->setCurrentIndex(model->index(path));
    picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk, so the result can be compared by content
    // and length. A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The handlers are registered in the order in which the dialogs open, before DoModal starts the
// chain. The files dialog routes the load command, the load dialog's browse button opens the file
// chooser, and the second load command meets the last handler. Each nested dialog has to close
// before the Route or click call that opened it returns, so the checks after such a call see the
// finished result.
TEST_F(HelpDialogTest, FilesAreLoadedThroughTheLoadDialog)
{
    const std::string source = CopyHelpFile("Guide.chm");
    CDlgChmFiles files(&m_db, &m_errors);
    testsupport::ModalDriver driver;
    std::string firstDate;
    driver.HandleDialog<CDlgChmFiles>([&](CDlgChmFiles& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Файлы помощи"));
        // The list has to start empty for the later count of 1 to prove a load. A failed ASSERT
        // returns from this lambda alone, so the closing command at its end is then not reached.
        ASSERT_EQ(dialog.List()->GetItemCount(), 0);
        dialog.Router().Route(CDlgChmFiles::LoadCommand);
        ASSERT_EQ(dialog.List()->GetItemCount(), 1);
        EXPECT_EQ(dialog.List()->GetItemText(0, 0), "Guide.chm");
        EXPECT_EQ(dialog.List()->GetItemText(0, 2), ShownDeveloper);
        firstDate = dialog.List()->GetItemText(0, 1);

        // The same name and developer again: the data is replaced, the date moves on.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        // The pause just before is longer than one second, so a date shown to the second cannot
        // come out the same for both loads. The count staying at 1 separates a replacement from an
        // added row.
        dialog.Router().Route(CDlgChmFiles::LoadCommand);
        ASSERT_EQ(dialog.List()->GetItemCount(), 1);
        EXPECT_NE(dialog.List()->GetItemText(0, 1), firstDate);
        dialog.SendCommand(IDCANCEL);
    });
    driver.HandleDialog<CDlgLoadChmFile>([&](CDlgLoadChmFile& load) {
        EXPECT_EQ(load.windowTitle(), QStringLiteral("Загрузить файл помощи"));
        EXPECT_FALSE(load.windowIcon().isNull());
        auto* developer = qobject_cast<QLineEdit*>(load.GetDlgItem(7058));
        ASSERT_TRUE(developer);
        EXPECT_EQ(developer->text(), ui::ToQString(Developer));
        // OK waits for both texts.
        load.OnKickIdle();
        // The developer edit is already filled at this point, so the empty path alone keeps OK
        // off. Calling OnKickIdle directly refreshes the state without waiting for an idle pass.
        EXPECT_FALSE(load.GetDlgItem(IDOK)->isEnabled());

        struct Tip
        {
            std::uint32_t id;
            std::string text;
        };
        for (const Tip& tip : {Tip{IDOK, "Загрузить chm файл"},
                               Tip{IDCANCEL, "Отмена загрузки chm файла"},
                               Tip{7058, "Идентификатор разработчика"},
                               Tip{7059, "Выбор chm файла"}}) {
            SCOPED_TRACE(tip.id);
            EXPECT_EQ(load.ToolTipOf(tip.id), tip.text);
        }

        // The browse button sits inside the file edit's right edge.
        CBrowserEdit* browser = load.Browser();
        ASSERT_TRUE(browser && browser->GetButton());
        EXPECT_EQ(browser->GetButton()->parentWidget(), browser);
        EXPECT_EQ(browser->GetButton()->width(), 17);
        // The button is a child of the edit, so both rectangles use the edit's coordinates. The
        // two checks allow a gap of up to 2 pixels for a frame: with a rect().right() of 199, the
        // button may end at 197, 198 or 199.
        EXPECT_LE(browser->GetButton()->geometry().right(), browser->rect().right());
        EXPECT_GE(browser->GetButton()->geometry().right(), browser->rect().right() - 2);
        // The click returns after the chooser handler below has accepted a file, so the path can
        // be checked on the next lines, both in the member and in the edit.
        browser->GetButton()->click();
        EXPECT_EQ(load.m_strFilePath, source);
        EXPECT_EQ(browser->text(), ui::ToQString(source));
        load.OnKickIdle();
        EXPECT_TRUE(load.GetDlgItem(IDOK)->isEnabled());
        // Without the developer id OK is off again.
        developer->clear();
        load.OnKickIdle();
        EXPECT_FALSE(load.GetDlgItem(IDOK)->isEnabled());
        developer->setText(ui::ToQString(Developer));
        load.OnKickIdle();
        SavePicture(load, "CDlgLoadChmFile");
        load.SendCommand(IDOK);
    });
    driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& chooser) {
        EXPECT_EQ(chooser.nameFilters(), QStringList{QStringLiteral("Файлы помощи (*.chm)")});
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFile);
        chooser.setDirectory(ui::ToQString(m_folder.Path()));
        // "fileNameEdit" is the object name Qt gives the name field in its own file dialog. A
        // native system dialog has no such child widget, so this lookup depends on the Qt-drawn
        // one.
        chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("Guide.chm"));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own handling of the typed name still runs.
        static_cast<QDialog&>(chooser).accept();
    });
    // The second load: the values typed straight into the edits.
    driver.HandleDialog<CDlgLoadChmFile>([&](CDlgLoadChmFile& load) {
        load.Browser()->setText(ui::ToQString(source));
        load.SendCommand(IDOK);
    });
    EXPECT_EQ(files.DoModal(), IDCANCEL);
    // Two loads of the same name and developer must leave one row in the table, which confirms in
    // the database what the list showed.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelp"), "1");
}

// Both refusals run against one stored file, with a new dialog and driver for each case. The table
// is checked after the loop, so damage done by either case would show.
TEST_F(HelpDialogTest, LoadingRefusesAMissingFileAndAnotherDevelopersFile)
{
    StoreFiles({"Guide.chm"}, OtherDeveloper);
    // The digest stands for the stored bytes. The row count alone would stay at 1 even if the
    // contents had been replaced.
    const std::string stored = Query("SELECT md5(helpfiledata) FROM dbo.xhelp");
    // The file on disk now differs from the stored data. If the refused load went through after
    // all, the digest would change and the last comparison would fail.
    std::ofstream(m_folder.Path() + "Guide.chm", std::ios::binary) << "other bytes";
    struct Case
    {
        std::string path;
        std::string developer;
        std::string message;
    };
    // The second case types the very id the file was stored under and still expects a refusal, so
    // entering the owner's id in the dialog is not enough to replace the file.
    const std::vector<Case> cases = {
        {m_folder.Path() + "absent.chm", Developer,
         "Файл помощи : " + m_folder.Path() + "absent.chm не существует."},
        {m_folder.Path() + "Guide.chm", OtherDeveloper,
         "Файл помощи не может быть заменен, так как загружен другим разработчиком."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CDlgChmFiles files(&m_db, &m_errors);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChmFiles>([&](CDlgChmFiles& dialog) {
            dialog.Router().Route(CDlgChmFiles::LoadCommand);
            EXPECT_EQ(dialog.List()->GetItemCount(), 1);
            dialog.SendCommand(IDCANCEL);
        });
        driver.HandleDialog<CDlgLoadChmFile>([&](CDlgLoadChmFile& load) {
            qobject_cast<QLineEdit*>(load.GetDlgItem(7058))->setText(ui::ToQString(c.developer));
            load.Browser()->setText(ui::ToQString(c.path));
            load.SendCommand(IDOK);
        });
        // The box comes up after OK in the load dialog. The handler holds the case by reference,
        // which is valid because DoModal finishes within the same pass of the loop.
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.message);
        });
        files.DoModal();
    }
    EXPECT_EQ(Query("SELECT md5(helpfiledata) FROM dbo.xhelp"), stored);

    // Cancel stores nothing.
    CDlgChmFiles files(&m_db, &m_errors);
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgChmFiles>([&](CDlgChmFiles& dialog) {
        dialog.Router().Route(CDlgChmFiles::LoadCommand);
        dialog.SendCommand(IDCANCEL);
    });
    driver.HandleDialog<CDlgLoadChmFile>([&](CDlgLoadChmFile& load) {
        // A file that exists is entered before cancelling, so the unchanged count is due to Cancel
        // and not to a bad path.
        load.Browser()->setText(ui::ToQString(CopyHelpFile("New.chm")));
        load.SendCommand(IDCANCEL);
    });
    files.DoModal();
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelp"), "1");
}

// The cases share one database and run in order, so Mine.chm has to survive the cancelled and the
// refused attempt before the last case deletes it. A case that deletes it earlier would break
// those that follow.
TEST_F(HelpDialogTest, DeletingAsksAndRefusesAnotherDevelopersFile)
{
    StoreFiles({"Mine.chm"});
    StoreFiles({"Theirs.chm"}, OtherDeveloper);
    // The other developer's id in upper case: still another developer.
    StoreFiles({"Upper.chm"}, "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}");
    const std::string refused =
        "Файл помощи не может быть удален, так как создан другим разработчиком.";
    struct Case
    {
        const char* currentDeveloper;
        std::string file;
        std::vector<int> answers;   // of the boxes shown, in order
        std::string firstBox;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {Developer, "Theirs.chm", {IDOK}, refused, false},
        {Developer, "Upper.chm", {IDOK}, refused, false},
        {Developer, "Mine.chm", {IDCANCEL}, "Файл Mine.chm будет удален из базы данных.", false},
        // Without a current developer nothing stored can be deleted.
        {"", "Mine.chm", {IDOK}, refused, false},
        // Braces and letter case do not make another developer.
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", "Mine.chm", {IDOK},
         "Файл Mine.chm будет удален из базы данных.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.currentDeveloper);
        // The current developer is written to the settings before the dialog is created, so the
        // dialog works with this case's id from the start.
        WritePrivateProfileStringPP("DEVELOPER", "DevID", c.currentDeveloper);
        CDlgChmFiles files(&m_db, &m_errors);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChmFiles>([&](CDlgChmFiles& dialog) {
            CListFilesChm& list = *dialog.List();
            const int before = list.GetItemCount();
            SelectRow(list, RowOf(list, c.file));
            // The key does what the menu does.
            list.setFocus();
            // The message box opens and is answered inside this key press, so the list can be
            // compared with the earlier count right after it.
            QTest::keyClick(&list, Qt::Key_Delete);
            EXPECT_EQ(list.GetItemCount(), c.deleted ? before - 1 : before);
            EXPECT_EQ(RowOf(list, c.file) >= 0, !c.deleted);
            dialog.SendCommand(IDCANCEL);
        });
        bool first = true;
        // The lambdas share the flag and the case by reference, and both outlive DoModal below.
        // Just the first box is compared with firstBox; the style checks apply to whichever box is
        // shown.
        for (int answer : c.answers)
            driver.AnswerMessageBox(answer, [&](const ui::MessageBoxRequest& box) {
                if (first) {
                    EXPECT_EQ(box.text, c.firstBox);
                }
                if (box.text != refused) {
                    EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONWARNING);
                }
                // The style packs buttons and icon into one number and the masks separate them.
                // With the usual Windows values, OK and Cancel with a warning icon is 0x31: the
                // type mask leaves 0x1 and the icon mask leaves 0x30.
                EXPECT_EQ(box.style & MB_TYPEMASK,
                          box.text == refused ? MB_OK : MB_OKCANCEL);
                first = false;
            });
        files.DoModal();
        // The database is asked as well, because a row could vanish from the list while the stored
        // file remains.
        const std::string left = Query(
            "SELECT count(*) FROM dbo.xhelp WHERE helpfilename = '" + c.file + "'");
        EXPECT_EQ(left, c.deleted ? "0" : "1");
    }
}

TEST_F(HelpDialogTest, WritesOutAndUnpacksIntoAChosenFolder)
{
    StoreFiles({"guide.chm"});
    const std::string out = m_folder.Path() + "out";
    const std::string pages = m_folder.Path() + "pages";
    fs::create_directories(out);
    fs::create_directories(pages);
    const fs::path copy = fs::path(out) / "guide.chm";
    CDlgChmFiles files(&m_db, &m_errors);
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgChmFiles>([&](CDlgChmFiles& dialog) {
        SelectRow(*dialog.List(), 0);
        dialog.Router().Route(CDlgChmFiles::WriteOutCommand);
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(fs::file_size(copy), fs::file_size(QUOR_TEST_HELP_FILE));

        // A copy there that is newer than the stored file and as long is left
        // as it is; a newer copy of another length is written again.
        const std::string same(fs::file_size(copy), 'x');
        // The temporary stream closes at the end of the statement, so the file is complete on
        // disk, with a fresh time, before the command looks at it. The filler of 'x' has the right
        // length but the wrong content, which makes an unwanted overwrite visible.
        std::ofstream(copy, std::ios::binary) << same;
        dialog.Router().Route(CDlgChmFiles::WriteOutCommand);
        EXPECT_EQ(ReadAll(copy), same);
        std::ofstream(copy, std::ios::binary) << "cut short";
        dialog.Router().Route(CDlgChmFiles::WriteOutCommand);
        EXPECT_EQ(fs::file_size(copy), fs::file_size(QUOR_TEST_HELP_FILE));
        // A cancelled choice writes nothing.
        fs::remove(copy);
        // The copy was removed first, so its absence afterwards shows that the cancelled picker
        // wrote nothing.
        dialog.Router().Route(CDlgChmFiles::WriteOutCommand);
        EXPECT_FALSE(fs::exists(copy));

        dialog.Router().Route(CDlgChmFiles::UnpackCommand);
        EXPECT_TRUE(fs::exists(fs::path(pages) / "start.htm"));
        EXPECT_FALSE(fs::exists(fs::path(pages) / "guide.chm"));
        // The list is read again only after loading and deleting.
        EXPECT_TRUE(dialog.List()->GetItemState(0, LVIS_SELECTED));
        dialog.SendCommand(IDCANCEL);
    });
    // The five picker handlers match the five commands above in order: three writes into the out
    // folder, one cancelled choice, then unpacking into the pages folder. Adding or moving a
    // command means changing this sequence too.
    for (int i = 0; i < 3; ++i)
        driver.HandleDialog<QDialog>([&](QDialog& picker) { ChooseFolder(picker, out); });
    driver.HandleDialog<QDialog>([](QDialog& picker) { picker.reject(); });
    driver.HandleDialog<QDialog>([&](QDialog& picker) { ChooseFolder(picker, pages); });
    files.DoModal();
}

TEST_F(HelpDialogTest, ViewsFilesAndBuildsTheContents)
{
    StoreFiles({"guide.chm"});
    CDlgChmFiles files(&m_db, &m_errors);
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgChmFiles>([&](CDlgChmFiles& dialog) {
        CListFilesChm& list = *dialog.List();
        const std::string cache = dialog.Assistant().GetCacheFolder(Developer);

        // Without a selected row only loading is on.
        list.selectionModel()->clear();
        dialog.OnKickIdle();
        QMenu* fileMenu = dialog.MenuBar()->actions()[0]->menu();
        QMenu* contentsMenu = dialog.MenuBar()->actions()[1]->menu();
        // The signals are sent by hand because the menus are not really opened here, and the
        // items' state is checked right after them.
        emit fileMenu->aboutToShow();
        emit contentsMenu->aboutToShow();
        std::vector<QAction*> items;
        for (QMenu* menu : {fileMenu, contentsMenu})
            for (QAction* action : menu->actions())
                items.push_back(action);
        for (QAction* item : items) {
            SCOPED_TRACE(item->data().toUInt());
            // An action's data holds its command id, which lets one comparison cover both sides:
            // the load item must be enabled and the others must not.
            EXPECT_EQ(item->isEnabled(), item->data().toUInt() == CDlgChmFiles::LoadCommand);
        }
        SelectRow(list, 0);
        // Just the first menu's signal is sent this time, yet the items collected from both menus
        // are expected to be enabled.
        emit fileMenu->aboutToShow();
        for (QAction* item : items)
            EXPECT_TRUE(item->isEnabled());
        emit fileMenu->aboutToHide();

        // Enter shows the file's start page with the contents pane, without tracking.
        m_platform.requests.clear();
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Return);
        // The platform double logs its requests in order. Clearing the log just before the key
        // press makes this an exact comparison, so an extra or reordered request fails it.
        EXPECT_EQ(m_platform.requests,
                  (std::vector<std::string>{"close", "show " + cache + "guide.chm", "pane 0"}));
        EXPECT_FALSE(m_platform.navigate);
        // A double click on a row does the same.
        m_platform.requests.clear();
        emit list.doubleClicked(list.model()->index(0, 0));
        EXPECT_EQ(m_platform.requests.size(), 3u);

        // The viewer's failure is told by its step's message alone.
        {
            // A separate driver in its own block answers this box while the outer handler is still
            // running. The show request is made to fail for this one command and is restored
            // before the block ends.
            testsupport::ModalDriver inner;
            inner.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "cannot show");
            });
            m_platform.showWorks = false;
            m_platform.lastError = "cannot show";
            dialog.Router().Route(CDlgChmFiles::ViewCommand);
            m_platform.showWorks = true;
        }

        // The contents commands work under the waiting window, shown here first so that
        // the driver holds it while they run.
        const std::string pages =
            "SELECT count(*) FROM dbo.xhelpcontents WHERE filename = 'guide.chm'";
        // Storing a file must not fill the contents by itself, so a nonzero count later comes from
        // the command.
        EXPECT_EQ(Query(pages), "0");
        {
            testsupport::ModalDriver inner;
            inner.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
                dialog.Router().Route(CDlgChmFiles::AddContentsCommand);
                CAnimation::EndAnimation();
            });
            CAnimation::BeginAnimation("Заполнение справочника помощи", "", "", false);
            // qWaitFor keeps processing events, so the waiting window and its handler can run
            // meanwhile. An animation that has not ended after 20 seconds fails the test instead
            // of hanging it.
            ASSERT_TRUE(QTest::qWaitFor([] { return CAnimation::IsAnimation() == 0; }, 20000));
        }
        // The count is kept as a baseline, so the test need not know how many pages the help file
        // has.
        const std::string added = Query(pages);
        EXPECT_NE(added, "0");
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelpcontents WHERE link = 'start.htm'"),
                  "1");
        // The table is emptied so that the rebuild has to produce the same count again from the
        // stored file.
        Query("DELETE FROM dbo.xhelpcontents");
        {
            testsupport::ModalDriver inner;
            inner.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
                list.setFocus();
                // This drives the rebuild through its Ctrl+U shortcut. Unlike the handler above,
                // this one does not call EndAnimation itself, yet the wait below still requires
                // the animation to have ended.
                QTest::keyClick(&list, Qt::Key_U, Qt::ControlModifier);
            });
            inner.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Справочник помощи будет пересоздан.");
            });
            CAnimation::BeginAnimation("Заполнение справочника помощи", "", "", false);
            ASSERT_TRUE(QTest::qWaitFor([] { return CAnimation::IsAnimation() == 0; }, 20000));
        }
        EXPECT_EQ(Query(pages), added);

        dialog.resize(dialog.size() + QSize(120, 60));
        // Lets the pending resize and layout events run before the picture is taken.
        QTest::qWait(0);
        dialog.OnKickIdle();
        dialog.OnClockTick();
        SavePicture(dialog, "CDlgChmFiles");
        // The log is cleared just before closing, so whatever it holds after DoModal was caused by
        // the closing itself.
        m_platform.requests.clear();
        dialog.SendCommand(IDCANCEL);
    });
    files.DoModal();
    // Closing the dialog leaves the help windows open.
    EXPECT_TRUE(m_platform.requests.empty());
}

TEST_F(HelpDialogTest, TheAboutBox)
{
    CDlgAbout about;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgAbout>([](CDlgAbout& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About QuorGuideDesk"));
        auto* picture = qobject_cast<QLabel*>(dialog.GetDlgItem(7008));
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->pixmap().isNull());
        bool named = false;
        // The label with the program's name is searched for by its exact text among the dialog's
        // labels, so the check does not depend on a control id.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            named = named || label->text() == QStringLiteral("QuorGuideDesk");
        EXPECT_TRUE(named);
        SavePicture(dialog, "CDlgAbout");
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(about.DoModal(), IDOK);
}

}
