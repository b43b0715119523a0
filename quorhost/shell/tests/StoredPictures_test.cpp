// The runtime's picture lists: names in a list, "!" and blanks before a name, the picture map
// that asks the store once, a blank developer; and the folder picker of scripts.
#include "ShellApp.h"

#include <folders/Folders.h>
#include <interpreter/sSqlManager.h>
#include <quorstores/sBitmap.h>
#include <shell/StoredPictures.h>
#include <testing/DatabaseQuery.h>
#include <testing/DibImageWriter.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two generated bitmaps are put into dbo.ximage by SQL from outside the application, then loaded
// by name through LoadBitmapFromDB, with or without the process-wide picture map. Whether a load
// reached the database is read from the server's own record of the thread connection's last
// statement. The last test drives the modal folder picker of pathdlg, once to OK and once to
// Cancel.
constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

// Two digits for each byte, the high half first, so 0x4D gives "4d"; this is what PostgreSQL
// expects after \x in a bytea literal.
std::string Hex(const testsupport::dib::Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

class RuntimePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside("DELETE FROM dbo.ximage");
        // The sizes differ so that a test can tell from the size alone which picture it was given.
        Store("Save", 20, 10);
        Store("Open", 30, 12);
    }
    // The map is static and outlives the application, so pictures and remembered misses would
    // otherwise answer for the rows of the next test.
    void TearDown() override { CLaunchpadApp::s_bitmaps.DestroyAll(); }

    static void Store(const std::string& name, int width, int height)
    {
        const auto bmp = testsupport::dib::MakeBitmapFile(
            testsupport::dib::Pattern(width, height, 16), {24});
        ShellApp::Outside("INSERT INTO dbo.ximage (devid, name, data) VALUES ('"
                          + std::string(Developer) + "', '" + name + "', '\\x" + Hex(bmp)
                          + "'::bytea)");
    }
    // The last statement of the application's thread connection, as the server saw it.
    std::string LastStatement(const std::string& pid)
    {
        // Asked over another connection, because a query on the observed one would replace the
        // very statement being looked for.
        return ShellApp::OutsideValue("SELECT query FROM pg_stat_activity WHERE pid = " + pid);
    }

    ShellApp app;
};

TEST_F(RuntimePictures, AListGivesEachPictureFoundAndReturnsTheFirst)
{
    ASSERT_NE(app.GetThreadConnect(), nullptr);
    std::vector<sBitmap*> list;
    sBitmap* first = LoadBitmapFromDB("Save, , Open,Absent", &list, true, Developer);
    // Of the four items, the blank one and "Absent" add nothing, not even a null entry, so the
    // list holds just the two found.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(first, list[0]);
    EXPECT_EQ(list[0]->Bitmap().size(), QSize(20, 10));
    EXPECT_EQ(list[1]->Bitmap().size(), QSize(30, 12));
    // Blanks and "!" before a name are not part of it.
    sBitmap* bang = LoadBitmapFromDB(" !open", nullptr, true, Developer);
    ASSERT_NE(bang, nullptr);
    EXPECT_EQ(bang->Bitmap().size(), QSize(30, 12));
    // "Save" is stored, yet a developer made of blanks finds nothing.
    EXPECT_EQ(LoadBitmapFromDB("Save", nullptr, true, "  "), nullptr);
    EXPECT_EQ(LoadBitmapFromDB("", nullptr, true, Developer), nullptr);
    EXPECT_EQ(LoadBitmapFromDB(" , ,", nullptr, true, Developer), nullptr);
}

TEST_F(RuntimePictures, ThePictureMapAsksTheStoreOnceForEachName)
{
    // One hit and one miss are put into the map here, before the watching starts.
    sBitmap* save = LoadBitmapFromDB("save", nullptr, true, Developer);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(LoadBitmapFromDB("absent", nullptr, true, Developer), nullptr);
    const std::string pid = testsupport::QueryValue(*app.GetThreadConnect(),
                                                    "SELECT pg_backend_pid()");
    // A marker: it must follow the pid query, which would otherwise be the last statement itself.
    // Any later request on this connection replaces it, so finding it unchanged proves that the
    // loads in between stayed in the map.
    testsupport::QueryValue(*app.GetThreadConnect(), "SELECT 'the last request'");
    // Found and missing names alike come from the map, in any case.
    EXPECT_EQ(LoadBitmapFromDB("SAVE", nullptr, true, Developer), save);
    EXPECT_EQ(LoadBitmapFromDB("Absent", nullptr, true, Developer), nullptr);
    EXPECT_EQ(LastStatement(pid), "SELECT 'the last request'");
    // Without the map the store is asked, and the caller owns the picture.
    std::unique_ptr<sBitmap> own(LoadBitmapFromDB("save", nullptr, false, Developer));
    ASSERT_NE(own, nullptr);
    // A separate object from the map's, so the unique_ptr can delete it without leaving the map a
    // dead pointer.
    EXPECT_NE(own.get(), save);
    EXPECT_NE(LastStatement(pid), "SELECT 'the last request'");
}

TEST_F(RuntimePictures, TheFolderPickerGivesTheChosenFolderAndACancelLeavesTheResult)
{
    const std::string root = folders::FromOsPath(testsupport::ProcessFolder()) + "Выгрузка";
    const std::string chosen = root + "/Отчёты";
    // Creates the root as well as the folder inside it; the picker opens on the first and the test
    // chooses the second.
    std::filesystem::create_directories(folders::ToOsPath(chosen));
    testsupport::ModalDriver driver;
    // The handler is set before pathdlg is called, since that call does not return until the
    // dialog is closed. A failed ASSERT inside leaves only the handler.
    driver.HandleDialog<QDialog>([&](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeView*>();
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_TRUE(tree && model);
        const auto labels = dialog.findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels[0]->text(), QStringLiteral(u"Куда выгрузить"));
        // The call passes the root with a slash at its end, and the picker still starts on that
        // folder.
        EXPECT_EQ(model->filePath(tree->currentIndex()), ui::ToQString(root));
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/folder-picker.png")));
        tree->setCurrentIndex(model->index(ui::ToQString(chosen)));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    std::string result = "before";
    std::string call = "'Куда выгрузить', '" + root + "/', 0";
    EXPECT_EQ(pathdlg(nullptr, call.data(), &result), 0);
    EXPECT_EQ(result, chosen);

    driver.HandleDialog<QDialog>([](QDialog& dialog) {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    result = "before";
    call = "Заголовок, " + root + ", 0x41";
    // A cancel returns 0 just as a choice does, so a script can tell it only by the result keeping
    // its former text.
    EXPECT_EQ(pathdlg(nullptr, call.data(), &result), 0);
    EXPECT_EQ(result, "before");
}

}
