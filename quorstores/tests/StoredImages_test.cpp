// Repository pictures and stored images on the fixture: pictures of [dbo].[xImage] by name
// and developer, no query for a blank developer, images of byte arrays by extension and
// back.
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>

#include <folders/Folders.h>
#include <quillset/CImageCtrl.h>
#include <quillset/CImageFileDialog.h>
#include <quillset/PictureFiles.h>
#include <quillset/SECImage.h>
#include <quordata/CDatabaseEx.h>
#include <testing/DatabaseQuery.h>
#include <testing/DibImageWriter.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::dib::Bytes;

// Runs the picture functions against a PostgreSQL database and checks both what they return and
// what they leave in the tables. The base fixture serves lookups in dbo.ximage and the conversion
// between byte arrays and image objects; ShownImages derives from it, uses its connection and adds
// the modal dialogs that store into dbo.x_pics. A dialog's handler is registered before the call
// that opens it, because that call returns only after the dialog has closed. The tests make their
// own picture files, so they can also check whether a file survived a call.
constexpr const char* Developer = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

// Writes two digits per byte, the high half first, so 0x4D gives "4d". The result follows "\x" in
// a bytea literal.
std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class StoredImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
        // Lookups go by name, so a row left from an earlier test could be found in place of the
        // expected one.
        Native("DELETE FROM dbo.ximage");
    }

    void Native(const std::string& sql)
    {
        m_db.ExecuteSQL(sql.c_str(), odbc::TextDialect::Native);
    }

    void StorePicture(const std::string& name, const Bytes& bytes)
    {
        // The id is that of `Developer` in lower case and without braces, so a successful lookup
        // also shows that its spelling does not matter. `name` goes in as it is, so the caller
        // doubles apostrophes.
        Native("INSERT INTO dbo.ximage (devid, name, data) VALUES ('6f9619ff-8b86-d011-b42d-"
               "00c04fc964ff', '" + name + "', '\\x" + Hex(bytes) + "'::bytea)");
    }

    CDatabaseEx m_db;
};

TEST_F(StoredImages, APictureIsFoundByNameAndDeveloper)
{
    const Bytes bmp = testsupport::dib::MakeBitmapFile(testsupport::dib::Pattern(20, 10, 16),
                                                       {24});
    StorePicture("O''Brien''s tree", bmp);
    StorePicture("plain", bmp);
    struct Case { const char* name; const char* developer; bool found; };
    // The name matches in any case and the id with or without braces. Text that is no id gives
    // null, even when it contains quotes, although a row named "plain" exists.
    const Case cases[] = {
        {"O'Brien's tree", Developer, true},
        {"o'brien's TREE", "6F9619FF-8B86-D011-B42D-00C04FC964FF", true},
        {"plain", "{00000000-0000-0000-0000-000000000000}", false},
        {"absent", Developer, false},
        {"plain", "' OR ''='", false},
        {"plain", "not a guid", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.developer);
        // The caller owns the returned picture, hence the unique_ptr.
        std::unique_ptr<sBitmap> picture(LoadBitmapFromDB(&m_db, c.name, nullptr, c.developer));
        EXPECT_EQ(picture != nullptr, c.found);
        if (picture) {
            EXPECT_EQ(picture->Bitmap().size(), QSize(20, 10));
        }
    }
    EXPECT_EQ(LoadBitmapFromDB(&m_db, nullptr, nullptr, Developer), nullptr);
}

TEST_F(StoredImages, DataThatIsNoPictureGivesNull)
{
    StorePicture("text", Bytes{'h', 'e', 'l', 'l', 'o'});
    // This row exists but its data is NULL, so the null result below comes from the data and not
    // from a missing name.
    Native("INSERT INTO dbo.ximage (devid, name) VALUES ('6f9619ff-8b86-d011-b42d-00c04fc964ff',"
           " 'empty')");
    EXPECT_EQ(LoadBitmapFromDB(&m_db, "text", nullptr, Developer), nullptr);
    EXPECT_EQ(LoadBitmapFromDB(&m_db, "empty", nullptr, Developer), nullptr);
}

TEST_F(StoredImages, ABlankDeveloperSendsNoQuery)
{
    // pg_stat_activity keeps the last statement of each session, found by the process id of its
    // backend.
    const std::string pid = testsupport::QueryValue(m_db, "SELECT pg_backend_pid()",
                                                    odbc::TextDialect::Native);
    // Serves as a marker: a statement sent by either call below would take its place.
    testsupport::QueryValue(m_db, "SELECT 'the last request'", odbc::TextDialect::Native);
    EXPECT_EQ(LoadBitmapFromDB(&m_db, "plain", nullptr, "   "), nullptr);
    EXPECT_EQ(LoadBitmapFromDB(&m_db, "plain", nullptr, ""), nullptr);
    // The question needs a second connection, since asking through m_db would itself overwrite the
    // marker.
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_EQ(testsupport::QueryValue(other, "SELECT query FROM pg_stat_activity WHERE pid = "
                                                 + pid, odbc::TextDialect::Native),
              "SELECT 'the last request'");
}

// Encodes with Qt's own writer, independently of the functions under test. It provides valid PNG
// data for the cases where the reader has to refuse it.
Bytes Encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return Bytes(data.begin(), data.end());
}

TEST_F(StoredImages, ImagesOfByteArraysByTheirExtension)
{
    const QImage picture = testsupport::dib::Pattern(12, 9, 16).convertToFormat(
        QImage::Format_RGB32);
    // Each kind written by its own writer, then read back by the extension.
    for (const char* ext : {"bmp", "DIB", "jpg", "tif", "tga", "pcx"}) {
        SCOPED_TRACE(ext);
        std::unique_ptr<SECImage> image = CreateImageByExtFile(ext);
        ASSERT_TRUE(image);
        // PCX is given a picture of 8-bit palette indexes, the other kinds the 32-bit one.
        image->SetImage(ext == std::string("pcx")
                            ? picture.convertToFormat(QImage::Format_Indexed8)
                            : picture);
        // Starts with other content, which ImageToArray has to replace: bytes left in front would
        // spoil the picture read back.
        Bytes bytes{1, 2, 3};
        ASSERT_TRUE(ImageToArray(image.get(), bytes));
        std::unique_ptr<SECImage> back = GetImageFromArray(bytes, ext);
        ASSERT_TRUE(back);
        // Only the size is compared, because JPEG is lossy and the PCX picture was reduced to a
        // palette.
        EXPECT_EQ(back->Image().size(), QSize(12, 9));
    }
    // A GIF of one pixel, as there is no GIF writer.
    const Bytes gif{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                    0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                    0x44, 0x01, 0x00, 0x3B};
    std::unique_ptr<SECImage> fromGif = GetImageFromArray(gif, "GIF");
    ASSERT_TRUE(fromGif);
    EXPECT_EQ(fromGif->Image().size(), QSize(1, 1));
    // Valid data is not enough: "png" is no extension the function reads. The next line shows that
    // the extension, not the content, picks the reader.
    EXPECT_EQ(GetImageFromArray(Encoded(picture, "png"), "png"), nullptr);
    EXPECT_EQ(GetImageFromArray(Encoded(picture, "png"), "bmp"), nullptr) << "not a bitmap";
    EXPECT_EQ(GetImageFromArray({}, "bmp"), nullptr);
    // On a null image the call fails and leaves the caller's bytes alone.
    Bytes kept{7};
    EXPECT_FALSE(ImageToArray(nullptr, kept));
    EXPECT_EQ(kept, Bytes{7});
}


// Extends the fixture with the driver that answers dialogs and with a clean dbo.x_pics.
class ShownImages : public StoredImages
{
protected:
    void SetUp() override
    {
        // Has to come first, as it opens the connection that Native uses below.
        StoredImages::SetUp();
        ASSERT_TRUE(ui::SetUiLanguage(ui::Language::Russian));
        Native("DELETE FROM dbo.x_pics");
    }

    // Draws a picture of the given size, saves it in the process folder in the format that the
    // extension of `name` asks for, and returns its full path. Three bytes per pixel make the size
    // of a BMP predictable.
    static std::string Picture(const std::string& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(QColor(0xF0, 0xF4, 0xFF));
        QPainter painter(&image);
        painter.setBrush(QColor(0x30, 0x70, 0xC0));
        painter.drawEllipse(QRect(10, 10, width / 2, height / 2));
        // The painter has to let go of the image before it is saved.
        painter.end();
        const std::string path = testsupport::ProcessFolder() + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    // The dialog loads `path` and ends with OK, or ends with Cancel without one.
    void Answer(const std::string& path, QSize shown, const char* picture = nullptr)
    {
        // Captures by value, because the handler runs after Answer has returned. `picture` is
        // copied as a pointer only, so it should be a literal.
        m_driver.HandleDialog<CMaxImageDlg>([=](CMaxImageDlg& dialog) {
            CImageCtrl* image = dialog.GetImageControl();
            ASSERT_NE(image, nullptr);
            // Checked before a file is loaded, so `shown` is the picture the row already holds, or
            // 0 by 0 when there is none.
            EXPECT_EQ(image->GetFullSize(), shown);
            if (picture) {
                ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
                EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                               + QString::fromLatin1(picture)));
            }
            if (path.empty()) {
                dialog.SendCommand(IDCANCEL);
                return;
            }
            // Stands in for the user's choice of a file; OK alone would bring no new picture.
            image->SetNewImage(path, true);
            dialog.SendCommand(IDOK);
        });
    }

    // Joins name, file name, extension, recorded size and true length of the data into one text,
    // such as "photo|photo.bmp|bmp|7254|7254", so one comparison covers the row.
    std::string Row(int id)
    {
        return testsupport::QueryValue(m_db, "SELECT name_pic || '|' || filename || '|' || "
                                             "extention || '|' || filesize || '|' || "
                                             "length(data) FROM dbo.x_pics WHERE id_pic = "
                                                 + std::to_string(id),
                                       odbc::TextDialect::Native);
    }

    testsupport::ModalDriver m_driver;
};

TEST_F(ShownImages, APictureChosenForAMissingRowIsStoredAsANewOne)
{
    // Another row first, so that the new row's id is not the first the table gives.
    Native("INSERT INTO dbo.x_pics (name_pic) VALUES ('other')");
    const std::string path = Picture("photo.bmp", 60, 40);
    Answer(path, QSize(0, 0));
    // No row has the id 12345, so the dialog starts empty and the call returns the id of the row
    // it adds, not the one it was given.
    const int id = ShowImageFromDB(&m_db, 12345, "Фото", true, true, false);
    ASSERT_GE(id, 0);
    EXPECT_EQ(testsupport::QueryValue(m_db, "SELECT max(id_pic) FROM dbo.x_pics",
                                      odbc::TextDialect::Native),
              std::to_string(id));
    // A row of 60 pixels takes 180 bytes, a multiple of 4, so BMP adds no padding: 180 * 40 =
    // 7200, plus 54 bytes of headers, gives 7254.
    const std::string size = std::to_string(60 * 40 * 3 + 54);
    EXPECT_EQ(Row(id), "photo|photo.bmp|bmp|" + size + "|" + size);
    EXPECT_TRUE(testsupport::FileExists(path)) << "the file stays";
}

TEST_F(ShownImages, AStoredPictureIsShownAndReplacedOrLeftOnCancel)
{
    // The lambda is run at once: it registers the answer, then stores the first picture as a new
    // row, so that `id` can be const.
    const int id = [&] {
        Answer(Picture("first.bmp", 60, 40), QSize(0, 0));
        return ShowImageFromDB(&m_db, -1, "Фото", true, true, false);
    }();
    ASSERT_GE(id, 0);
    const std::string stored = Row(id);

    Answer("", QSize(60, 40), "ShowImageFromDB.png");
    // The row can also be named by its title, here the file name without extension. Cancel still
    // returns the id of the row that was shown.
    EXPECT_EQ(ShowImageFromDB(&m_db, "first", "Фото", true, true, false), id);
    EXPECT_EQ(Row(id), stored) << "nothing stored on Cancel";

    const std::string second = Picture("second.jpg", 30, 20);
    // The dialog opens with the old picture of 60 by 40; the new one is loaded only after that
    // check.
    Answer(second, QSize(60, 40));
    EXPECT_EQ(ShowImageFromDB(&m_db, id, "Фото", true, true, true), id);
    // The 22 characters end after the extension. The sizes are left out, as they depend on the
    // JPEG encoder.
    EXPECT_EQ(Row(id).substr(0, 22), "second|second.jpg|jpg|");
    EXPECT_FALSE(testsupport::FileExists(second)) << "the file is removed once stored";
    EXPECT_EQ(testsupport::QueryValue(m_db, "SELECT count(*) FROM dbo.x_pics",
                                      odbc::TextDialect::Native),
              "1");

    Answer("", QSize(0, 0));
    EXPECT_EQ(ShowImageFromDB(&m_db, "absent", "Фото", true, true, false), -1)
        << "Cancel without a row";
    // Confirms that the expected dialogs did open, including those answered with Cancel.
    EXPECT_TRUE(m_driver.AllHandled());
}

// A row may name any path: the dialog's OK without a new file stores nothing, and neither
// the dialog nor the call reads or removes the file the row names.
TEST_F(ShownImages, APathFromARowIsNeitherReadNorRemoved)
{
    const std::string victim = Picture("victim.bmp", 60, 40);
    const std::string victimBytes = testsupport::ReadFile(victim);
    struct Case
    {
        const char* data;   // the row's picture
        QSize shown;        // what the dialog shows of it
    };
    const Case cases[] = {
        {"decode(repeat('00', 10), 'hex')", QSize(0, 0)},   // no picture: the file stays unread
        {nullptr, QSize(30, 20)},                             // a picture of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data ? c.data : "a picture");
        Native("DELETE FROM dbo.x_pics");
        const std::string own = testsupport::ReadFile(Picture("own.bmp", 30, 20));
        const std::string data = c.data ? std::string(c.data)
                                        : "'\\x" + Hex(Bytes(own.begin(), own.end())) + "'::bytea";
        // `filename` holds a full path here, whereas a row stored through the dialog holds just
        // the name, such as "photo.bmp".
        Native("INSERT INTO dbo.x_pics (name_pic, filename, extention, data) VALUES ('victim', '"
               + victim + "', 'bmp', " + data + ")");
        const int id = std::stoi(testsupport::QueryValue(
            m_db, "SELECT max(id_pic) FROM dbo.x_pics", odbc::TextDialect::Native));
        const std::string stored = Row(id);
        m_driver.HandleDialog<CMaxImageDlg>([&](CMaxImageDlg& dialog) {
            EXPECT_EQ(dialog.GetImageControl()->GetFullSize(), c.shown);
            // OK is sent without loading a file, so the dialog has nothing new to store.
            dialog.SendCommand(IDOK);
        });
        // The last argument is the one that removed a newly stored file in the test above; here no
        // file was chosen, so none may go.
        EXPECT_EQ(ShowImageFromDB(&m_db, id, "Фото", true, true, true), id);
        EXPECT_EQ(Row(id), stored);
        EXPECT_EQ(testsupport::ReadFile(victim), victimBytes) << "the row's file is untouched";
    }
    EXPECT_TRUE(m_driver.AllHandled());
}

// The file dialog checks its title and chooses `path`, or is cancelled for an empty one.
void ChooseFile(testsupport::ModalDriver& driver, const std::string& path, const char* title)
{
    // Copies its captures, as the driver calls the handler only once the dialog is open. The mode
    // check makes sure that only an existing file can be picked.
    driver.HandleDialog<CImageFileDialog>([=](CImageFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), ui::ToQString(title));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        testsupport::ChooseInFileDialog(dialog, path);
    });
}

// A Targa file of one colour, written by the picture kit; its size.
std::size_t WriteTarga(const std::string& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(QColor(0xE0, 0x80, 0x20));
    // The image object is picked by extension, as the code under test does it, and the returned
    // size lets a test compare the stored length with the file's.
    std::unique_ptr<SECImage> targa = CreateImageByExtFile("tga");
    targa->SetImage(picture);
    EXPECT_TRUE(targa->SaveImage(path.c_str()));
    return testsupport::ReadFile(folders::ToOsPath(path)).size();
}

TEST_F(ShownImages, AChosenFileIsStoredByTitleAndExtension)
{
    const std::string targa = testsupport::ProcessFolder() + "scan.TGA";
    WriteTarga(targa, 8, 6);
    ChooseFile(m_driver, targa, "Картинка");
    const int id = ShowImageFromFile(&m_db, nullptr, "Картинка");
    ASSERT_GE(id, 0);
    EXPECT_EQ(testsupport::QueryValue(m_db, "SELECT max(id_pic) FROM dbo.x_pics",
                                      odbc::TextDialect::Native),
              std::to_string(id));
    // The extension keeps the case of the file name. The 18 characters end after it, before the
    // sizes.
    EXPECT_EQ(Row(id).substr(0, 18), "scan|scan.TGA|TGA|");
    // Read as Targa and stored in its own kind's format: the Targa header's image type.
    EXPECT_EQ(testsupport::QueryValue(m_db, "SELECT get_byte(data, 2) FROM dbo.x_pics WHERE "
                                            "id_pic = " + std::to_string(id),
                                      odbc::TextDialect::Native),
              "2");

    // The same title and extension again: that row gets the new picture.
    Native("INSERT INTO dbo.x_pics (name_pic, extention) VALUES ('scan', 'bmp')");
    // The row just added has the same title but another extension, so it must not be taken for the
    // match. The new dimensions give the file a new length, by which the replacement can be seen.
    const std::size_t size = WriteTarga(targa, 16, 4);
    ChooseFile(m_driver, targa, "Открыть");
    // A path passed in does not skip the dialog, and an empty title gives the default one, as a
    // null title does in the next test.
    EXPECT_EQ(ShowImageFromFile(&m_db, targa.c_str(), ""), id);
    EXPECT_EQ(Row(id).substr(0, 18), "scan|scan.TGA|TGA|");
    EXPECT_EQ(testsupport::QueryValue(m_db, "SELECT length(data) FROM dbo.x_pics WHERE "
                                            "id_pic = " + std::to_string(id),
                                      odbc::TextDialect::Native),
              std::to_string(size));
    // The two rows are the replaced TGA and the added bmp; a third would mean that the picture was
    // stored anew.
    EXPECT_EQ(testsupport::QueryValue(m_db, "SELECT count(*) FROM dbo.x_pics",
                                      odbc::TextDialect::Native),
              "2");
}

TEST_F(ShownImages, NoChoiceOrAnUnreadableFileStoresNothing)
{
    const std::string junk = testsupport::ProcessFolder() + "junk.bmp";
    // Starts like a bitmap but holds none, so the failure comes from reading the content and not
    // from the extension.
    testsupport::WriteFile(junk, "BM not a bitmap");
    ChooseFile(m_driver, "", "Открыть");
    EXPECT_EQ(ShowImageFromFile(&m_db, nullptr, nullptr), -1);
    ChooseFile(m_driver, junk, "Открыть");
    EXPECT_EQ(ShowImageFromFile(&m_db, nullptr, nullptr), -1);
    // Neither the cancelled dialog nor the unreadable file may leave a row behind, not even an
    // empty one.
    EXPECT_EQ(testsupport::QueryValue(m_db, "SELECT count(*) FROM dbo.x_pics",
                                      odbc::TextDialect::Native),
              "0");
}

}
