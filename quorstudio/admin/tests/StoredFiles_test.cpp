// Pictures and reports kept in the database: the sizes a picture file's header gives, the
// picture and report lists with their files in a temporary folder, and their writes killed
// from a second connection.
#include "ArchiveFixture.h"

#include <admin/CDBBmpListDlg.h>
#include <admin/CDBReportListDlg.h>
#include <admin/CDlgUpdateImageDevId.h>
#include <admin/PictureHeader.h>
#include <admin/StoredFiles.h>

#include <editor/CResSettingsDoc.h>
#include <editor/CViewModuleIcon.h>
#include <quorcore/CBrowserEdit.h>
#include <shell/AdministrationHooks.h>
#include <shell/CMainFrame.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRType.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <time/CTime.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using archivetest::DesignerFixture;
using studiotest::Query;
using studiotest::RunSql;

namespace {

// Takes int values so that character literals and numbers can stand in one list. The cast keeps
// the low eight bits, so values are meant to lie between 0 and 255.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// A header with `width` and `height` at 18 and 22, `size` bytes long.
std::vector<std::uint8_t> BitmapHeader(std::int32_t width, std::int32_t height, std::size_t size)
{
    // Size must be at least 22, since the signature and the four width bytes are written without a
    // check. Bytes not set here stay zero.
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        // Writes the lowest byte first. A width of 640 gives 0x80, 0x02, 0, 0 at 18 to 21. Going
        // through an unsigned type makes the shift of a negative height well defined: -16 becomes
        // 0xF0, 0xFF, 0xFF, 0xFF.
        bytes[18 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
        // The height is left out entirely when its four bytes at 22 to 25 would not fit. A size of
        // 25 therefore gives a header that ends inside the height, and 26 is the shortest complete
        // one.
        if (26 <= size)
            bytes[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    }
    return bytes;
}

}

// A table of headers and the sizes expected from them. Whatever is incomplete or does not fit the
// named type must give 0 x 0, because a guessed size would end up in the picture list.
TEST(PictureHeader, SizesComeOnlyFromAWholeHeaderOfTheType)
{
    struct Case
    {
        const char* what;
        const char* type;
        std::vector<std::uint8_t> bytes;
        std::int32_t width, height;
    };
    // The type is compared without regard to case, and a negative bitmap height is passed on with
    // its sign. Icons give width and height as the bytes at 6 and 7, so seven bytes are one too
    // few; the cursor differs from the icon in the byte at 2 alone.
    const Case cases[] = {
        {"bitmap", "BMP", BitmapHeader(32, 32, 54), 32, 32},
        {"lower-case type", "bmp", BitmapHeader(640, 480, 26), 640, 480},
        {"top-down bitmap", "Bmp", BitmapHeader(16, -16, 54), 16, -16},
        {"bitmap cut inside its height", "BMP", BitmapHeader(32, 32, 25), 0, 0},
        {"no BM", "BMP", Bytes({'M', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0,
                                0, 32, 0, 0, 0}),
         0, 0},
        {"icon", "ICO", Bytes({0, 0, 1, 0, 1, 0, 48, 24}), 48, 24},
        {"cursor", "ico", Bytes({0, 0, 2, 0, 1, 0, 48, 24}), 0, 0},
        {"icon cut before its height", "ICO", Bytes({0, 0, 1, 0, 1, 0, 48}), 0, 0},
        {"text", "ico", Bytes({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'}), 0, 0},
        {"empty", "BMP", {}, 0, 0},
        {"another type", "PNG", BitmapHeader(32, 32, 54), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const admin::TPictureSize size = admin::ReadPictureSize(c.type, c.bytes);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

namespace {

// Two well-formed GUIDs, because the list refuses to add under anything else. Dev sorts before
// Other, which fixes the order of rows with equal names in Pictures().
constexpr const char* Dev = "11111111-1111-1111-1111-111111111111";
constexpr const char* Other = "22222222-2222-2222-2222-222222222222";

// Encodes a real picture in the given format. Equal arguments give equal bytes, so tests call it a
// second time to learn the size they expect in the database.
QByteArray Picture(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Reads the parts as local time and carries them over to the clock that file times use. Together
// with LocalStamp, which goes the opposite way, it lets tests compare times as people see them, in
// whole seconds.
std::filesystem::file_time_type Stamp(int year, int month, int day, int hour, int minute,
                                      int second)
{
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(
        CTime(year, month, day, hour, minute, second).GetTime()));
}

// A file's modification time as local "YYYY-MM-DD HH:MM:SS".
std::string LocalStamp(const std::string& path)
{
    // The file clock may count in finer steps than the system clock, so the value is cast to the
    // system clock's duration before to_time_t accepts it.
    const auto stamp = std::filesystem::last_write_time(std::filesystem::path(path));
    return CTime(std::chrono::system_clock::to_time_t(
                     std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                         std::chrono::file_clock::to_sys(stamp))))
        .Format("%Y-%m-%d %H:%M:%S");
}

// Adds to the designer fixture a temporary folder, helpers that answer the file and folder
// dialogs, and texts that describe the whole picture table. The Choose helpers only register an
// answer; the dialog opens later, in the call under test.
class StoredFiles : public DesignerFixture
{
protected:
    // The base class goes first because the deletions need its database. Tests compare the
    // complete contents of both tables, so rows from elsewhere would break them, and the last
    // chosen folder is reset so that a former choice does not carry over.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        RunSql("DELETE FROM dbo.ximage; DELETE FROM dbo.x_report");
        admin::SetLastChosenFolder({});
    }
    // The path of a file of the folder, in code page 1251 as the lists take it.
    std::string PathOf(const QString& name) const
    {
        return ui::FromQString(QString::fromStdString(m_folder.Path()) + name);
    }
    std::string OsPath(const QString& name) const
    {
        // UTF-8, as the file system functions and the QString conversions in the tests expect it;
        // the lists' own texts use another encoding.
        return (QString::fromStdString(m_folder.Path()) + name).toStdString();
    }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        // An existing file of that name is emptied first, which lets a test write a second version
        // over the first. The destructor closes the file and flushes its contents before the test
        // goes on.
        QFile file(QString::fromStdString(m_folder.Path()) + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The next open dialog chooses these files of the folder.
    void ChooseFiles(testsupport::ModalDriver& driver, const QString& names) const
    {
        const QString folder = QString::fromStdString(m_folder.Path());
        // The folder and names are captured by value, since the handler runs after this helper has
        // returned. Several names are passed as the dialog's own line takes them, each in
        // quotation marks with blanks between.
        driver.HandleDialog<QFileDialog>([folder, names](QFileDialog& dialog) {
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
            dialog.setDirectory(folder);
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(names);
            // QFileDialog makes accept protected, so it is called through the base class, where it
            // is public; being virtual, it still runs the file dialog's version.
            static_cast<QDialog&>(dialog).accept();
        });
    }
    // The next folder picker chooses the folder `name` below the temporary one.
    void ChooseFolder(testsupport::ModalDriver& driver, const QString& name,
                      std::string* title = nullptr) const
    {
        const QString folder = QString::fromStdString(m_folder.Path()) + name;
        // The folder is created beforehand because the picker's model can give an index just for a
        // folder that exists.
        QDir().mkpath(folder);
        driver.HandleDialog<QDialog>([folder, title](QDialog& dialog) {
            // The picker shows its title above the folders.
            const auto labels = dialog.findChildren<QLabel*>();
            // The title is optional. A caller that passes a string must keep it alive until the
            // dialog has been answered.
            if (title && !labels.isEmpty())
                *title = ui::FromQString(labels.front()->text());
            auto* tree = dialog.findChild<QTreeView*>();
            auto* model = dialog.findChild<QFileSystemModel*>();
            ASSERT_TRUE(tree && model);
            tree->setCurrentIndex(model->index(folder));
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }
    // Gives the first row whose column 0 has the name, or -1. Where two developers own a picture
    // of the same name it finds whichever comes first, so such tests tell the rows apart by column
    // 4.
    static int RowOf(CListBase& list, const std::string& name)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0) == name)
                return row;
        return -1;
    }
    // Replaces the selection. The first row given also gets the focus, so the order matters to
    // commands that use the focused row; an empty list of rows leaves nothing selected.
    static void SelectRows(CListBase& list, const std::vector<int>& rows)
    {
        list.ClearSelection();
        for (const int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        if (!rows.empty())
            list.SetItemState(rows.front(), LVIS_FOCUSED | LVIS_SELECTED,
                              LVIS_FOCUSED | LVIS_SELECTED);
    }
    // Describes the whole table in one string, ordered by name and developer, so that one
    // comparison shows an added, changed or lost row. An entry reads like "A:bmp:32x32:" followed
    // by the developer id and the byte count; an empty table gives "".
    static std::string Pictures()
    {
        return Query("SELECT coalesce(string_agg(name || ':' || type || ':' || size_x || 'x' || "
                     "size_y || ':' || devid || ':' || length(data), ',' ORDER BY name, devid), '') "
                     "FROM dbo.ximage");
    }
    // Stores the size as 1 x 1 whatever the picture really measures. A row written by the list
    // carries measured sizes, so the two origins can be told apart in Pictures(). The bytes go in
    // as a hexadecimal bytea literal.
    void InsertPicture(const std::string& name, const std::string& type, const char* developer,
                       const QByteArray& bytes)
    {
        RunSql("INSERT INTO dbo.ximage VALUES ('" + std::string(developer) + "', '"
               + EscapedName(name) + "', '" + type + "', 1, 1, '\\x" + bytes.toHex().toStdString()
               + "'::bytea)");
    }
    static std::string EscapedName(const std::string& name)
    {
        // Doubles the apostrophe so that the name can stand in an SQL literal: "Лого'1" becomes
        // "Лого''1". Other bytes pass unchanged, so Cyrillic names are not touched.
        std::string escaped;
        for (const char c : name) {
            escaped += c;
            if (c == '\'')
                escaped += c;
        }
        return escaped;
    }

    testsupport::TemporaryFolder m_folder{"quor-files"};
};

}

// Five files are chosen and four become rows, since notes.txt is no picture. The damaged icon must
// be stored with 0 x 0; keeping the size measured for the file before it would show as 32 x 32.
TEST_F(StoredFiles, PicturesAreAddedWithTheirOwnSizesAndANonGuidDeveloperIdIsRefused)
{
    // Whatever order the open dialog gives them, the bad icon follows a 32 x 32 bitmap.
    Write(QStringLiteral("A.bmp"), Picture(32, 32, "BMP"));
    Write(QStringLiteral("bad.ico"), QByteArray("not an icon at all"));
    Write(QStringLiteral("notes.txt"), QByteArray("skipped"));
    Write(QStringLiteral("Знак.ICO"), Picture(48, 48, "ICO"));
    Write(QStringLiteral("Лого'1.bmp"), Picture(20, 10, "BMP"));
    CDBBmpListDlg dialog(app.GetDatabase(), window.get());
    // Both modes are set before Create, so that the controls and the list are built for them.
    dialog.m_bManagement = true;
    dialog.m_bMultiSelect = true;
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBImageList& list = dialog.Images();
    {
        // Refused before any file is asked for, and nothing stored.
        list.m_strDeveloperId = "not-a-guid";
        testsupport::ModalDriver driver;
        EXPECT_FALSE(list.Add());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("не является GUID"), std::string::npos) << boxes[0];
        EXPECT_EQ(Pictures(), "");
    }
    list.m_strDeveloperId = Dev;
    {
        testsupport::ModalDriver driver;
        ChooseFiles(driver, QStringLiteral(
                                "\"A.bmp\" \"bad.ico\" \"notes.txt\" \"Знак.ICO\" \"Лого'1.bmp\""));
        EXPECT_TRUE(list.Add());
    }
    const std::string dev = ":" + std::string(Dev) + ":";
    // The type keeps the file's own spelling, "bmp" here and "ICO" there. The damaged icon is
    // stored all the same, with the 18 bytes of its text as data.
    EXPECT_EQ(Pictures(), "A:bmp:32x32" + dev + std::to_string(Picture(32, 32, "BMP").size())
                              + ",bad:ico:0x0" + dev + "18,Знак:ICO:48x48" + dev
                              + std::to_string(Picture(48, 48, "ICO").size()) + ",Лого'1:bmp:20x10"
                              + dev + std::to_string(Picture(20, 10, "BMP").size()));
    ASSERT_EQ(list.GetItemCount(), 4);
    const int logo = RowOf(list, "Лого'1");
    ASSERT_GE(logo, 0);
    EXPECT_EQ(list.GetItemText(logo, 2), "20");
    EXPECT_EQ(list.GetItemText(logo, 3), "10");
    EXPECT_EQ(list.GetItemText(logo, 4), Dev);
    // Listed as 16 x 16 pictures; the damaged icon has none.
    EXPECT_GE(list.GetItemImage(logo), 0);
    EXPECT_GE(list.GetItemImage(RowOf(list, "Знак")), 0);
    EXPECT_EQ(list.GetItemImage(RowOf(list, "bad")), -1);
    // The first file's row is the one selected.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), RowOf(list, "A"));
    // Read again from the table: the same rows.
    list.ResetData(false, 4);
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(RowOf(list, "bad"), 3), "0");
    SelectRows(list, {RowOf(list, "Знак")});
    // With one row selected the developer id can be changed, but OK stays off, because a dialog
    // opened for management does not return a choice.
    dialog.UpdateControls();
    EXPECT_TRUE(dialog.GetDlgItem(CDBBmpListDlg::ChangeDevIdId)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    dialog.resize(700, 360);
    studiotest::SavePicture(dialog, "db-pictures.png");
}

// Tries to replace a picture and stops it in two ways, by the user's refusal and by a killed
// session. In both cases the table must read exactly as before, with neither a missing old picture
// nor a second one under the same key.
TEST_F(StoredFiles, AReplacedPictureGoesOnlyWithItsSuccessorsArrival)
{
    const QByteArray old = Picture(16, 16, "BMP");
    InsertPicture("Лого'1", "BMP", Dev, old);
    InsertPicture("Лого'1", "BMP", Other, old);
    Write(QStringLiteral("Лого'1.bmp"), Picture(32, 24, "BMP"));
    CDBBmpListDlg dialog(app.GetDatabase(), window.get());
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBImageList& list = dialog.Images();
    list.m_strDeveloperId = Dev;
    // The stored rows say 1 x 1 and the new file measures 32 x 24, so a replacement that got
    // through would show in this text.
    const std::string before = Pictures();
    {
        // Cancel in the question: database and list as they were.
        answers = {IDCANCEL};
        testsupport::ModalDriver driver;
        ChooseFiles(driver, QStringLiteral("\"Лого'1.bmp\""));
        EXPECT_FALSE(list.Add());
        EXPECT_EQ(boxes.back(), "Файл Лого'1.bmp в базе данных уже существует.\nЗаменить его?");
        EXPECT_EQ(Pictures(), before);
        EXPECT_EQ(list.GetItemCount(), 2);
    }
    {
        // The session killed while the old row is held: the old picture stays, alone.
        answers = {IDOK};
        testsupport::ModalDriver driver;
        ChooseFiles(driver, QStringLiteral("\"Лого'1.bmp\""));
        // The statement holds just this developer's row, the one a replacement has to touch, so
        // the save is certain to wait there. The action runs while the row is held and must report
        // failure to its caller.
        EXPECT_TRUE(KillWhileLocked(
            "SELECT * FROM dbo.ximage WHERE name = 'Лого''1' AND devid = "
            "'11111111-1111-1111-1111-111111111111' FOR UPDATE",
            [&] { EXPECT_FALSE(list.Add()); }));
    }
    EXPECT_EQ(Pictures(), before);
}

// The same replacement carried through. Two developers own a picture of one name, so the name
// alone does not identify a row; the replacement must be limited to the id set in the list.
TEST_F(StoredFiles, AReplaceTakesTheNewPictureAndLeavesOtherDevelopersAlone)
{
    const QByteArray old = Picture(16, 16, "BMP");
    InsertPicture("Лого'1", "BMP", Dev, old);
    InsertPicture("Лого'1", "BMP", Other, old);
    const QByteArray fresh = Picture(32, 24, "BMP");
    Write(QStringLiteral("Лого'1.bmp"), fresh);
    CDBBmpListDlg dialog(app.GetDatabase(), window.get());
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBImageList& list = dialog.Images();
    list.m_strDeveloperId = Dev;
    answers = {IDOK};
    {
        testsupport::ModalDriver driver;
        ChooseFiles(driver, QStringLiteral("\"Лого'1.bmp\""));
        EXPECT_TRUE(list.Add());
    }
    const std::string size = std::to_string(old.size());
    // The replaced row has the new measures and the file's lower-case type. The other developer's
    // row still shows "BMP", 1 x 1 and the old byte count.
    EXPECT_EQ(Pictures(), std::string("Лого'1:bmp:32x24:") + Dev + ":"
                              + std::to_string(fresh.size()) + ",Лого'1:BMP:1x1:" + Other + ":" + size);
    // The other developer's row stays in the list beside the new one.
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_NE(list.GetItemText(0, 4), list.GetItemText(1, 4));
}

// Takes the pictures out to files and then deletes them. Two traps are among the rows: a name
// shared with another developer, and a name that climbs out of the chosen folder.
TEST_F(StoredFiles, PicturesAreUnloadedAndDeletedByNameAndDeveloper)
{
    const QByteArray logo = Picture(16, 16, "BMP");
    const QByteArray sign = Picture(32, 32, "ICO");
    InsertPicture("Лого'1", "BMP", Dev, logo);
    InsertPicture("Лого'1", "BMP", Other, Picture(8, 8, "BMP"));
    InsertPicture("Знак", "ICO", Dev, sign);
    InsertPicture("../escape", "BMP", Dev, logo);
    // The developer id given here filters the list, so three of the four stored rows appear.
    CDBBmpListDlg dialog(app.GetDatabase(), window.get(), Dev);
    dialog.m_bMultiSelect = true;
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBImageList& list = dialog.Images();
    // Only the filter's developer.
    ASSERT_EQ(list.GetItemCount(), 3);
    SelectRows(list, {RowOf(list, "Лого'1"), RowOf(list, "Знак")});
    {
        std::string title;
        testsupport::ModalDriver driver;
        ChooseFolder(driver, QStringLiteral("out"), &title);
        EXPECT_TRUE(list.UnloadSelected());
        EXPECT_EQ(title, "Выгрузить выделенные файлы в директорию:");
    }
    // The file name is made of the stored name and type, with the type's case kept, hence ".BMP".
    QFile unloaded(QString::fromStdString(OsPath(QStringLiteral("out/Лого'1.BMP"))));
    ASSERT_TRUE(unloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(unloaded.readAll(), logo);
    unloaded.close();
    QFile icon(QString::fromStdString(OsPath(QStringLiteral("out/Знак.ICO"))));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_EQ(icon.readAll(), sign);
    icon.close();
    // Onto a read-only file: refused; onto a writable one only after the question.
    ASSERT_TRUE(unloaded.setPermissions(QFileDevice::ReadOwner));
    SelectRows(list, {RowOf(list, "Лого'1")});
    boxes.clear();
    {
        testsupport::ModalDriver driver;
        ChooseFolder(driver, QStringLiteral("out"));
        EXPECT_FALSE(list.Unload());
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("доступен только для чтения"), std::string::npos) << boxes[0];
    ASSERT_TRUE(unloaded.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    boxes.clear();
    answers = {IDCANCEL};
    {
        testsupport::ModalDriver driver;
        ChooseFolder(driver, QStringLiteral("out"));
        EXPECT_FALSE(list.Unload());
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Заменить его?"), std::string::npos) << boxes[0];
    // A stored name that would leave the folder is not unloaded.
    SelectRows(list, {RowOf(list, "../escape")});
    boxes.clear();
    {
        testsupport::ModalDriver driver;
        ChooseFolder(driver, QStringLiteral("out"));
        EXPECT_FALSE(list.Unload());
    }
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 matches at the start of the text alone, so this checks the beginning
    // of the message and leaves the reason after it open.
    EXPECT_EQ(boxes[0].rfind("Ошибка выгрузки файла : ", 0), 0u) << boxes[0];
    // From "out", the stored name "../escape" would lead one level up, so the file is looked for
    // there.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(OsPath(QStringLiteral("escape.BMP")))));
    // Delete: this developer's row only.
    SelectRows(list, {RowOf(list, "Лого'1"), RowOf(list, "../escape")});
    // Two rows are deleted and one stays listed. The other developer's "Лого'1" survives in the
    // table but is outside this list's filter, which is why the table still has two rows.
    EXPECT_TRUE(list.DeleteSelected());
    EXPECT_EQ(Pictures(), std::string("Знак:ICO:1x1:") + Dev + ":" + std::to_string(sign.size())
                              + ",Лого'1:BMP:1x1:" + Other + ":"
                              + std::to_string(Picture(8, 8, "BMP").size()));
    EXPECT_EQ(list.GetItemCount(), 1);
}

// Changes two pictures in one go and breaks off at one of them. If they were written
// independently, the picture handled before the break would already carry the new id, and the
// comparison with the former text would show it.
TEST_F(StoredFiles, TheDeveloperIdChangeIsWholeOrNothing)
{
    const QByteArray bytes = Picture(16, 16, "BMP");
    InsertPicture("Лого'1", "BMP", Dev, bytes);
    InsertPicture("Знак", "ICO", Dev, bytes);
    CDBBmpListDlg dialog(app.GetDatabase(), window.get());
    dialog.m_bMultiSelect = true;
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBImageList& list = dialog.Images();
    const auto answerDialog = [](testsupport::ModalDriver& driver, bool duplicates) {
        // The flag is captured by value, because the handler runs after the lambda around it has
        // returned.
        driver.HandleDialog<CDlgUpdateImageDevId>([duplicates](CDlgUpdateImageDevId& change) {
            auto* edit = qobject_cast<QLineEdit*>(change.GetDlgItem(CDlgUpdateImageDevId::DeveloperId));
            auto* box = qobject_cast<QCheckBox*>(change.GetDlgItem(CDlgUpdateImageDevId::DuplicatesId));
            ASSERT_TRUE(edit && box);
            edit->setText(QString::fromLatin1(Other));
            box->setChecked(duplicates);
            change.SendCommand(IDOK);
        });
    };
    const std::string before = Pictures();
    SelectRows(list, {0, 1});
    {
        // The second picture's row is held and the session killed: the first is not moved.
        testsupport::ModalDriver driver;
        answerDialog(driver, false);
        EXPECT_TRUE(KillWhileLocked("SELECT * FROM dbo.ximage WHERE name = 'Лого''1' FOR UPDATE",
                                    [&] { EXPECT_FALSE(list.ChangeDeveloperIdOfSelected()); }));
    }
    EXPECT_EQ(Pictures(), before);
    EXPECT_FALSE(boxes.empty());
}

// The same change without a disturbance. A third picture is left unselected and must keep its
// developer, and the list's own column must show the new id without being read again by the test.
TEST_F(StoredFiles, TheDeveloperIdChangeMovesTheSelectionAndTheListFollows)
{
    const QByteArray bytes = Picture(16, 16, "BMP");
    InsertPicture("Лого'1", "BMP", Dev, bytes);
    InsertPicture("Знак", "ICO", Dev, bytes);
    InsertPicture("Другой", "ICO", Dev, bytes);
    CDBBmpListDlg dialog(app.GetDatabase(), window.get());
    dialog.m_bMultiSelect = true;
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBImageList& list = dialog.Images();
    SelectRows(list, {RowOf(list, "Лого'1"), RowOf(list, "Знак")});
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgUpdateImageDevId>([](CDlgUpdateImageDevId& change) {
            qobject_cast<QLineEdit*>(change.GetDlgItem(CDlgUpdateImageDevId::DeveloperId))
                ->setText(QString::fromLatin1(Other));
            qobject_cast<QCheckBox*>(change.GetDlgItem(CDlgUpdateImageDevId::DuplicatesId))
                ->setChecked(false);
            change.SendCommand(IDOK);
        });
        EXPECT_TRUE(list.ChangeDeveloperIdOfSelected());
    }
    EXPECT_EQ(Query("SELECT string_agg(name || ':' || devid, ',' ORDER BY name) FROM dbo.ximage"),
              std::string("Другой:") + Dev + ",Знак:" + Other + ",Лого'1:" + Other);
    EXPECT_EQ(list.GetItemText(RowOf(list, "Знак"), 4), Other);
}

// Calls the choice through the shell's hook, as the designer does. The name is both input and
// output: it decides which row is selected at first, receives the chosen name on success, and
// stays untouched when the choice is cancelled.
TEST_F(StoredFiles, ThePictureChoiceGivesTheChosenIconsName)
{
    const QByteArray bytes = Picture(16, 16, "ICO");
    InsertPicture("Знак", "ICO", Dev, bytes);
    InsertPicture("Лого'1", "ICO", Dev, bytes);
    InsertPicture("Фон", "BMP", Dev, Picture(16, 16, "BMP"));
    InsertPicture("Чужой", "ICO", Other, bytes);
    ASSERT_TRUE(quorstudio::HasPictureChoice());
    std::string name = "Лого'1";
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDBBmpListDlg>([](CDBBmpListDlg& choice) {
            CDBImageList& list = choice.Images();
            // The developer's icons, the named one selected, OK on.
            ASSERT_EQ(list.GetItemCount(), 2);
            const int row = list.GetNextItem(-1, LVNI_SELECTED);
            ASSERT_GE(row, 0);
            EXPECT_EQ(list.GetItemText(row, 0), "Лого'1");
            EXPECT_TRUE(choice.GetDlgItem(IDOK)->isEnabled());
            EXPECT_TRUE(list.IsSingleSelection());
            SelectRows(list, {RowOf(list, "Знак")});
            choice.SendCommand(IDOK);
        });
        EXPECT_TRUE(quorstudio::RunPictureChoice(window.get(), Dev, 1, name));
    }
    EXPECT_EQ(name, "Знак");
    {
        // OK without a selected row keeps the dialog open with a warning.
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDBBmpListDlg>([this](CDBBmpListDlg& choice) {
            choice.Images().ClearSelection();
            choice.SendCommand(IDOK);
            EXPECT_TRUE(choice.isVisible());
            EXPECT_EQ(boxes.back(), "Не выбрана запись!");
            choice.SendCommand(IDCANCEL);
        });
        // The same variable goes in again, holding "Знак" from the first choice, so the check
        // below shows that a cancelled dialog does not clear it.
        EXPECT_FALSE(quorstudio::RunPictureChoice(window.get(), Dev, 1, name));
    }
    EXPECT_EQ(name, "Знак");
}

namespace {

// The add dialog answered: the files chosen through its button, the comment typed.
void AnswerAddDialog(testsupport::ModalDriver& driver, const std::string& comment, bool* okFirst)
{
    // The browse command opens the file dialog from inside this handler, so a caller registers
    // ChooseFiles as well, before it starts the add. Where okFirst is given, it receives the state
    // of OK before a file was chosen and must live until the dialog has run.
    driver.HandleDialog<CDlgReportAddFile>([comment, okFirst](CDlgReportAddFile& add) {
        if (okFirst)
            *okFirst = add.GetDlgItem(IDOK)->isEnabled();
        add.SendCommand(CDlgReportModify::BrowseId);
        qobject_cast<QLineEdit*>(add.GetDlgItem(CDlgReportModify::CommentId))
            ->setText(ui::ToQString(comment));
        add.SendCommand(IDOK);
    });
}

// Describes the whole report table in one string, ordered by name and extension. A missing
// description shows as "-" and an empty one as nothing, so the two can be told apart. The owner is
// reduced to true or false by comparing it with the session's user, which keeps the login out of
// the expected text.
std::string Reports()
{
    return Query("SELECT string_agg(name_report || ':' || extention || ':' || coalesce(description, "
                 "'-') || ':' || filename || ':' || to_char(date_edit, 'YYYY-MM-DD HH24:MI:SS') || "
                 "':' || filesize || ':' || length(data) || ':' || (owner COLLATE \"C\" = session_user::text COLLATE \"C\") || ':' || "
                 "devid, ',' ORDER BY name_report, extention) FROM dbo.x_report");
}

}

// Follows reports from file to database and back. The file's time is stored with the report and
// put on the unloaded file, the comment applies to the files of one add, and names with an
// apostrophe pass through each step.
TEST_F(StoredFiles, ReportsKeepTheirDateCommentAndNameWithAQuote)
{
    Write(QStringLiteral("Отчет'1.doc"), QByteArray("report one"));
    Write(QStringLiteral("Сводка"), QByteArray("no extension"));
    // Both files get fixed times in the past, so the stored date cannot be mistaken for the time
    // at which the test runs.
    std::filesystem::last_write_time(OsPath(QStringLiteral("Отчет'1.doc")),
                                     Stamp(2020, 2, 3, 4, 5, 6));
    std::filesystem::last_write_time(OsPath(QStringLiteral("Сводка")), Stamp(2019, 7, 8, 9, 10, 11));
    CDBReportListDlg dialog(app.GetDatabase(), window.get());
    dialog.m_bManagement = true;
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBReportList& list = dialog.Reports();
    list.m_strDeveloperId = Dev;
    bool okFirst = true;
    {
        testsupport::ModalDriver driver;
        AnswerAddDialog(driver, "Первый 'отчет'", &okFirst);
        ChooseFiles(driver, QStringLiteral("\"Отчет'1.doc\" \"Сводка\""));
        EXPECT_TRUE(list.Add());
    }
    EXPECT_FALSE(okFirst);
    const std::string dev = Dev;
    // A file without an extension is stored with an empty one and a file name that ends in a dot,
    // "Сводка.". The sizes 10 and 12 are the lengths of the two contents.
    EXPECT_EQ(Reports(), "Отчет'1:doc:Первый 'отчет':Отчет'1.doc:2020-02-03 04:05:06:10:10:true:"
                             + dev + ",Сводка::Первый 'отчет':Сводка.:2019-07-08 09:10:11:12:12:true:"
                             + dev);
    ASSERT_EQ(list.GetItemCount(), 2);
    const int report = RowOf(list, "Отчет'1");
    EXPECT_EQ(list.GetItemText(report, 2), "03.02.2020 04:05:06");
    // The picture beside a report depends on its extension: 2 for "doc", 5 for a report without
    // one.
    EXPECT_EQ(list.GetItemImage(report), 2);
    EXPECT_EQ(list.GetItemImage(RowOf(list, "Сводка")), 5);
    // A replace without a comment keeps the old one; the next new file of the same add gets
    // none.
    Write(QStringLiteral("Отчет'1.doc"), QByteArray("report one, again"));
    Write(QStringLiteral("Новый.xls"), QByteArray("new"));
    // One reply is enough, because just the existing report brings a question; the new file goes
    // in without one.
    answers = {IDOK};
    {
        testsupport::ModalDriver driver;
        AnswerAddDialog(driver, "", nullptr);
        ChooseFiles(driver, QStringLiteral("\"Отчет'1.doc\" \"Новый.xls\""));
        EXPECT_TRUE(list.Add());
    }
    // "Новый" has an empty description rather than a missing one, which would read "-". The
    // replaced report keeps its old comment while its length has gone from 10 to 17.
    EXPECT_EQ(Query("SELECT string_agg(name_report || ':' || coalesce(description, '-') || ':' || "
                    "length(data), ',' ORDER BY name_report) FROM dbo.x_report"),
              "Новый::3,Отчет'1:Первый 'отчет':17,Сводка:Первый 'отчет':12");
    EXPECT_EQ(list.GetItemCount(), 3);
    dialog.resize(760, 360);
    studiotest::SavePicture(dialog, "db-reports.png");
    // Unloaded, the file carries the report's date.
    RunSql("UPDATE dbo.x_report SET date_edit = '2021-03-04 05:06:07' WHERE name_report = "
           "'Отчет''1'");
    // The statement above changed the table behind the list, so it is read again. The new date
    // differs from the time of the source file, which shows that the unloaded file takes its time
    // from the row.
    list.ResetData(false, 3);
    SelectRows(list, {RowOf(list, "Отчет'1")});
    {
        std::string title;
        testsupport::ModalDriver driver;
        ChooseFolder(driver, QStringLiteral("out"), &title);
        EXPECT_TRUE(list.Unload());
        EXPECT_EQ(title, "Выгрузить файл Отчет'1.doc в директорию:");
    }
    const std::string unloaded = OsPath(QStringLiteral("out/Отчет'1.doc"));
    EXPECT_EQ(LocalStamp(unloaded), "2021-03-04 05:06:07");
    QFile file(QString::fromStdString(unloaded));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("report one, again"));
}

// Two reports share a name and differ in extension, so both parts are needed to find a row.
// Editing or deleting the "doc" one must leave the "xls" one as it was.
TEST_F(StoredFiles, AReportIsEditedAndDeletedByNameAndExtension)
{
    RunSql("INSERT INTO dbo.x_report (name_report, extention, description, data) VALUES "
           "('O''Brien', 'doc', 'старый', '\\x01'), ('O''Brien', 'xls', 'другой', '\\x02')");
    CDBReportListDlg dialog(app.GetDatabase(), window.get());
    dialog.m_bManagement = true;
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBReportList& list = dialog.Reports();
    ASSERT_EQ(list.GetItemCount(), 2);
    int row = -1;
    // Searches by extension, because RowOf compares the name alone and both rows would match it.
    for (int candidate = 0; candidate < list.GetItemCount(); ++candidate)
        if (list.GetItemText(candidate, 1) == "doc")
            row = candidate;
    ASSERT_GE(row, 0);
    SelectRows(list, {row});
    bool okBefore = true, okAfter = false;
    {
        testsupport::ModalDriver driver;
        // Capturing by reference is fine here, since the dialog opens and closes within
        // list.Edit(), while these variables are alive. OK is off on opening and comes on once the
        // name has changed.
        driver.HandleDialog<CDlgReportEdit>([&](CDlgReportEdit& edit) {
            okBefore = edit.GetDlgItem(IDOK)->isEnabled();
            auto* name = qobject_cast<QLineEdit*>(edit.GetDlgItem(CDlgReportModify::NameId));
            EXPECT_EQ(name->text(), QStringLiteral("O'Brien"));
            name->setText(QStringLiteral("O'Brien's"));
            okAfter = edit.GetDlgItem(IDOK)->isEnabled();
            qobject_cast<QLineEdit*>(edit.GetDlgItem(CDlgReportModify::CommentId))
                ->setText(QStringLiteral("новый"));
            edit.SendCommand(IDOK);
        });
        EXPECT_TRUE(list.Edit());
    }
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(Query("SELECT string_agg(name_report || ':' || extention || ':' || description, ',' "
                    "ORDER BY extention) FROM dbo.x_report"),
              "O'Brien's:doc:новый,O'Brien:xls:другой");
    EXPECT_EQ(list.GetItemText(row, 0), "O'Brien's");
    EXPECT_EQ(list.GetItemText(row, 4), "новый");
    // Works on the row that is still selected after the edit, so the renamed report is the one
    // deleted.
    EXPECT_TRUE(list.Delete());
    EXPECT_EQ(Query("SELECT string_agg(name_report || ':' || extention, ',') FROM dbo.x_report"),
              "O'Brien:xls");
    EXPECT_EQ(list.GetItemCount(), 1);
}

// Connects the module page of the editor with the picture choice. The developer id comes from the
// module record, and the chosen name goes into the field and the document's small icon first, into
// the record later.
TEST_F(StoredFiles, TheModuleIconButtonChoosesAmongTheModuleDevelopersIcons)
{
    InsertPicture("Знак", "ICO", Dev, Picture(32, 32, "ICO"));
    InsertPicture("Фон", "BMP", Dev, Picture(16, 16, "BMP"));
    CResSettingsDoc document;
    auto module = std::make_unique<BRModuleForm>();
    module->m_objectType = BRTypeModule;
    module->m_objectName = "SALES";
    module->m_developerId = Dev;
    document.m_pForm = std::move(module);
    CViewModuleIcon view(document, window.get());
    QPushButton* button = view.NameField().GetButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDBBmpListDlg>([](CDBBmpListDlg& choice) {
            // Icons only, of the module's developer.
            ASSERT_EQ(choice.Images().GetItemCount(), 1);
            SelectRows(choice.Images(), {0});
            choice.SendCommand(IDOK);
        });
        // The click returns after the dialog has closed, so the handler must be registered before
        // it.
        button->click();
    }
    EXPECT_EQ(view.NameField().text(), QStringLiteral("Знак"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.ModuleIconSmall().isNull());
    // The record takes the name only when the segment is stored.
    EXPECT_EQ(static_cast<BRModuleForm&>(*document.m_pForm).m_moduleIcon, "");
    // Storing answers 0, and this is the step that copies the field into the record.
    EXPECT_EQ(view.OnEditorNotify(ui::SegmentStore, 0), 0);
    EXPECT_EQ(static_cast<BRModuleForm&>(*document.m_pForm).m_moduleIcon, "Знак");
}

// Uses the lists the two ways the main frame offers them. Commands 41098 and 41099 open them for
// management, where nothing is returned; the two requests below open them for choosing and answer
// 1 with a name.
TEST_F(StoredFiles, TheFramesCommandsManageAndItsRequestsChoose)
{
    InsertPicture("Знак", "ICO", Dev, Picture(16, 16, "ICO"));
    RunSql("INSERT INTO dbo.x_report (name_report, extention, data) VALUES ('Итоги', 'xls', "
           "'\\x01')");
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    ui::CommandRouter& router = frame->Router();
    router.UpdateCommands();
    EXPECT_TRUE(router.Action(41098).isEnabled());
    EXPECT_TRUE(router.Action(41099).isEnabled());
    bool pictures = false, reports = false;
    {
        // Management: several rows, OK off.
        testsupport::ModalDriver driver;
        // The conditions are gathered in a flag that starts as false, so a dialog that did not
        // open fails the check in the same way as one opened in the wrong mode.
        driver.HandleDialog<CDBBmpListDlg>([&](CDBBmpListDlg& dialog) {
            pictures = dialog.m_bManagement && !dialog.Images().IsSingleSelection()
                       && !dialog.GetDlgItem(IDOK)->isEnabled()
                       && dialog.windowTitle() == QStringLiteral("Пиктограммы");
            dialog.reject();
        });
        driver.HandleDialog<CDBReportListDlg>([&](CDBReportListDlg& dialog) {
            reports = dialog.m_bManagement && dialog.GetDlgItem(CDBFileListDlg::EditId)->isVisible()
                      && dialog.windowTitle() == QStringLiteral("Список отчетов");
            dialog.reject();
        });
        EXPECT_TRUE(frame->PostCommand(41098));
        EXPECT_TRUE(frame->PostCommand(41099));
        EXPECT_TRUE(driver.AllHandled());
    }
    EXPECT_TRUE(pictures);
    EXPECT_TRUE(reports);
    // The frame's picture and report requests (1046, 1047) answer the chosen name.
    std::string chosen;
    {
        testsupport::ModalDriver driver;
        // OK is pressed at once, without selecting a row. That works because the name passed to
        // the request has already selected its row.
        driver.HandleDialog<CDBBmpListDlg>([](CDBBmpListDlg& dialog) { dialog.SendCommand(IDOK); });
        driver.HandleDialog<CDBReportListDlg>(
            [](CDBReportListDlg& dialog) { dialog.SendCommand(IDOK); });
        EXPECT_EQ(frame->ChoosePicture(nullptr, Dev, "Знак", chosen), 1);
        EXPECT_EQ(chosen, "Знак");
        EXPECT_EQ(frame->ChooseReport(nullptr, "Итоги", chosen), 1);
        EXPECT_EQ(chosen, "Итоги");
    }
}

// The key events are sent to the list directly, so neither focus nor a visible window is needed,
// and sendEvent returns after the key has been handled.
TEST_F(StoredFiles, TheListsKeysAddAndDelete)
{
    InsertPicture("Знак", "ICO", Dev, Picture(16, 16, "ICO"));
    InsertPicture("Фон", "BMP", Dev, Picture(16, 16, "BMP"));
    CDBBmpListDlg dialog(app.GetDatabase(), window.get());
    dialog.m_bManagement = true;
    dialog.m_bMultiSelect = true;
    ASSERT_TRUE(dialog.Create(window.get()));
    CDBImageList& list = dialog.Images();
    list.m_strDeveloperId = Dev;
    SelectRows(list, {RowOf(list, "Фон")});
    // Delete in the list asks, then deletes the selected picture.
    answers = {IDOK};
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&list, &del);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Вы действительно хотите удалить запись?");
    EXPECT_EQ(Query("SELECT string_agg(name, ',') FROM dbo.ximage"), "Знак");
    EXPECT_EQ(list.GetItemCount(), 1);
    // Insert opens the open dialog of the add.
    testsupport::ModalDriver driver;
    // The dialog is turned down at once, since the test needs to know just that it appeared, which
    // AllHandled confirms.
    driver.HandleDialog<QFileDialog>([](QFileDialog& files) { files.reject(); });
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(&list, &insert);
    EXPECT_TRUE(driver.AllHandled());
}
