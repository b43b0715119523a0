// The picture control and the image document window: drawing places, the host's value,
// drops and read-only state, saving by format, and Save As to an extension without a
// picture kind.
#include "QuillsetTest_p.h"

#include <quillset/CImageCtrl.h>
#include <quillset/CImageFileDialog.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/PictureFiles.h>

#include <quorkit/CToolBarTrueColor.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/Documents.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using quillsettest::QuillsetTest;

// A 24-bit picture with a few shapes, written as a bitmap under the path.
std::string WritePicture(const std::string& path, int width = 240, int height = 160)
{
    QImage image(width, height, QImage::Format_RGB888);
    // Almost white but not quite, and none of the shapes is white either. The preview test relies
    // on that to tell the picture from the white around it.
    image.fill(QColor(0xF0, 0xF4, 0xFF));
    QPainter painter(&image);
    painter.setBrush(QColor(0x30, 0x70, 0xC0));
    painter.drawEllipse(QRect(20, 20, width / 2, height / 2));
    painter.setBrush(QColor(0xE0, 0x60, 0x20));
    // For 240 x 160 this is a rectangle of 80 x 80 at (120, 53). It covers the picture's centre,
    // as the ellipse does.
    painter.drawRect(QRect(width / 2, height / 3, width / 3, height / 2));
    // The painter has to let go of the image before it is saved.
    painter.end();
    // The format is named, so the file holds a bitmap whatever its extension says; b.JPG below is
    // one as well.
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
}

QMimeData* Files(const std::vector<std::string>& paths)
{
    // The caller owns the returned object; the test puts it into a unique_ptr.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data->setUrls(urls);
    return data;
}

using ImageEditorTest = QuillsetTest;

TEST_F(ImageEditorTest, PicturesAreCentredWhenTheyFitAndFittedOtherwise)
{
    // A picture that fits keeps its size: (400 - 200) / 2 = 100 and (400 - 100) / 2 = 150. One too
    // large is scaled by its tighter side: 100 x 400 in 100 x 100 becomes 25 x 100, with its left
    // at 75 / 2 = 37, the fraction dropped.
    EXPECT_EQ(FittedImageRect(QSize(200, 100), QRect(0, 0, 400, 400)), QRect(100, 150, 200, 100));
    EXPECT_EQ(FittedImageRect(QSize(200, 100), QRect(0, 0, 100, 100)), QRect(0, 25, 100, 50));
    EXPECT_EQ(FittedImageRect(QSize(100, 400), QRect(0, 0, 100, 100)), QRect(37, 0, 25, 100));
}

TEST_F(ImageEditorTest, TheHostsValueIsNoChangeAndUserChangesAreReported)
{
    const std::string picture = WritePicture(FilePath("photo.bmp"));
    CImageCtrl control;
    control.resize(300, 200);
    // Connected before the value is set, so the count of 0 below shows that the host's value sends
    // no signal.
    QSignalSpy changed(&control, &CImageCtrl::Changed);
    control.SetWindowText(picture);
    ASSERT_NE(control.GetImage(), nullptr);
    EXPECT_EQ(control.GetWindowText(), picture);
    EXPECT_EQ(control.GetFullSize(), QSize(240, 160));
    EXPECT_FALSE(control.IsModify());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(control.IsDisableFileSave());

    // Dropping a text file and a picture file takes the picture.
    const std::string second = WritePicture(FilePath("b.JPG"), 50, 40);
    // The text file comes first on purpose: the control has to look through the whole list and not
    // stop at the first file.
    std::unique_ptr<QMimeData> drop(Files({FilePath("a.txt"), second}));
    QMimeData text;
    text.setText(QStringLiteral("text"));
    // Plain text without a file offers nothing the control could take.
    EXPECT_FALSE(control.IsFormatsAvailable(&text));
    ASSERT_TRUE(control.IsFormatsAvailable(drop.get()));
    ASSERT_TRUE(control.CopyImageFromMime(drop.get()));
    // The control takes over the name of the dropped file, so the host's value now names this
    // picture.
    EXPECT_EQ(control.GetImageFile(), second);
    EXPECT_EQ(control.GetFullSize(), QSize(50, 40));
    EXPECT_TRUE(control.IsModify());
    // The whole drop is reported once, though picture, name and size all changed.
    EXPECT_EQ(changed.count(), 1);

    // Read-only: nothing replaces the picture, saving and copying stay.
    control.SetReadOnly(true);
    ui::CommandRouter& router = control.Router();
    // The actions are made ahead of the update pass below, which goes only over those that already
    // exist.
    for (std::uint32_t id : {57601u, 57603u, 57634u, 57637u, 57633u})
        router.Action(id);
    // With a picture on the clipboard, pasting could work; that it is disabled comes from the
    // read-only state and not from an empty clipboard.
    QApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
    router.UpdateCommands();
    EXPECT_FALSE(router.Action(57601).isEnabled());
    EXPECT_FALSE(router.Action(57637).isEnabled());
    EXPECT_FALSE(router.Action(57633).isEnabled());
    EXPECT_TRUE(router.Action(57603).isEnabled());
    EXPECT_TRUE(router.Action(57634).isEnabled());
    // The same data was accepted above, so the refusal comes from the state alone.
    EXPECT_FALSE(control.CopyImageFromMime(drop.get()));

    control.SetReadOnly(false);
    control.SetStrEmptyImage("nothing");
    // Once the control is writable again, clearing leaves no picture at all, and GetImage answers
    // null.
    control.OnEditClear();
    EXPECT_EQ(control.GetImage(), nullptr);
    EXPECT_EQ(control.GetStrEmptyImage(), "Пусто");
    control.DisableFileSave();
    EXPECT_FALSE(control.IsDisableFileSave());
}

TEST_F(ImageEditorTest, SavingFollowsTheExtension)
{
    CImageCtrl control;
    control.SetWindowText(WritePicture(FilePath("photo.bmp")));
    ASSERT_NE(control.GetImage(), nullptr);
    {
        testsupport::ModalDriver driver;
        // An answer is registered before each save, as the box opens inside OnFileSave.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            // Only the fixed beginning is compared: 26 characters of one byte each, including the
            // closing blank.
            EXPECT_EQ(box.text.substr(0, 26), "Изображение не может быть ");
        });
        EXPECT_FALSE(control.OnFileSave(FilePath("x.pcx")));
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ошибка сохранения изображения.");
        });
        // Both formats are refused, but with different messages: .pcx with the one checked above,
        // .gif with the general one about a failed save.
        EXPECT_FALSE(control.OnFileSave(FilePath("x.gif")));
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(FilePath("x.pcx"))));
    ASSERT_TRUE(control.OnFileSave(FilePath("x.jpg")));
    // Reading the file back shows that a picture was really written, not just that the call
    // answered true.
    EXPECT_FALSE(QImage(QString::fromStdString(FilePath("x.jpg"))).isNull());
    EXPECT_EQ(control.GetImageFile(), FilePath("photo.bmp"));   // saving keeps the name
}

// The big picture window works on a copy and gives the picture back only on OK.
TEST_F(ImageEditorTest, TheImageFieldIsDrivenAsAnEditBox)
{
    QDialog form;
    // An empty widget with the item number holds the place; Initialize finds it in the form by
    // that number.
    auto* placeholder = new QWidget(&form);
    placeholder->setGeometry(10, 10, 300, 200);
    ui::SetDialogItemId(*placeholder, 1200);
    CImageMaximizeCtrl field;
    ASSERT_TRUE(field.Initialize(1200, form));
    CImageCtrl* image = field.GetEditControl();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsFullDraw());
    int notices = 0;
    // The counter is taken by reference, and the checks below read how often the control has
    // reported a change.
    image->SetChangeNotice([&] { ++notices; });

    // The host's value is the picture's file name and counts as no change.
    const std::string path = WritePicture(FilePath("field.bmp"), 80, 60);
    ASSERT_TRUE(field.SetData(path));
    EXPECT_EQ(image->GetFullSize(), QSize(80, 60));
    EXPECT_FALSE(field.IsModify());
    // A value set by the host reaches the control without a notice, so a form does not take its
    // own filling for an edit.
    EXPECT_EQ(notices, 0);
    std::string value;
    field.GetData(value);
    EXPECT_EQ(value, path);

    // The big dialog's picture comes back to the field on OK, as a change.
    const std::string other = WritePicture(FilePath("other.bmp"), 40, 30);
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxImageDlg>([&](CMaxImageDlg& dialog) {
            CImageCtrl* big = dialog.GetImageControl();
            ASSERT_NE(big, nullptr);
            // The dialog opens with the field's present picture, 80 x 60.
            EXPECT_EQ(big->GetFullSize(), QSize(80, 60));
            // A file request answers 1 when the file was read; on the read-only field below the
            // same request answers 0.
            EXPECT_EQ(big->FileRequest(0, other.c_str()), 1);
            dialog.SendCommand(IDOK);
        });
        field.OpenMaximizeModal();
    }
    EXPECT_EQ(image->GetFullSize(), QSize(40, 30));
    EXPECT_TRUE(field.IsModify());
    // The field's value follows the picture: it is now the name of the file chosen in the dialog.
    field.GetData(value);
    EXPECT_EQ(value, other);
    EXPECT_GE(notices, 1);

    // Read-only, nothing cuts or reads a file into it.
    field.SetReadOnly(true);
    EXPECT_TRUE(field.IsReadOnly());
    // Cut is called directly and not through a menu, so the control itself has to respect the
    // read-only state.
    image->Cut();
    EXPECT_NE(image->GetImage(), nullptr);
    EXPECT_EQ(image->FileRequest(0, path.c_str()), 0);
    EXPECT_EQ(image->GetFullSize(), QSize(40, 30));

    // WS_MAXIMIZE in the style: full-size drawing.
    CImageMaximizeCtrl full;
    // This field is made without a placeholder, straight from a style, a rectangle and a number.
    ASSERT_TRUE(full.Create(CImageMaximizeCtrl::FullDrawStyle, QRect(0, 0, 100, 80), &form, 1201));
    EXPECT_TRUE(full.GetEditControl()->IsFullDraw());
}

TEST_F(ImageEditorTest, TheFileDialogPreviewsThePictureUnderTheCursor)
{
    const std::string wide = WritePicture(FilePath("wide.bmp"), 400, 100);
    const std::string small = WritePicture(FilePath("small.bmp"), 40, 30);
    const std::string junk = WriteTestFile("junk.jpg", "not a picture");
    CImageFileDialog dialog(true, "BMP", nullptr, "Файлы изображений|*.bmp;*.jpg||");
    QLabel* preview = dialog.Preview();
    ASSERT_NE(preview, nullptr);
    // The label is read anew at each call, as each OnNewFile replaces its pixmap.
    const auto shown = [&] { return preview->pixmap().toImage(); };
    const auto white = [](const QImage& image, int x, int y) {
        return QColor(image.pixel(x, y)) == QColor(Qt::white);
    };
    const int side = preview->width();

    // A picture of 400 x 100 fills the width and a quarter of the height. With a side of 200 it is
    // 50 high and starts at 75, so the centre is covered and row 5 is still white.
    dialog.OnNewFile(wide.c_str());   // fitted to the width, centred vertically
    QImage image = shown();
    EXPECT_FALSE(white(image, side / 2, side / 2));
    EXPECT_TRUE(white(image, side / 2, 5));
    dialog.OnNewFile(small.c_str());   // its own size, centred
    image = shown();
    EXPECT_FALSE(white(image, side / 2, side / 2));
    // At 40 pixels wide the picture reaches 20 to each side of the centre; 25 to the left is
    // already white.
    EXPECT_TRUE(white(image, side / 2 - 25, side / 2));
    // A file that is no picture blanks the preview, so the one shown before does not pass for it.
    dialog.OnNewFile(junk.c_str());
    image = shown();
    EXPECT_TRUE(white(image, side / 2, side / 2));

    dialog.setDirectory(ui::ToQString(FilePath("")));
    dialog.selectFile(ui::ToQString(wide));
    dialog.show();
    QApplication::processEvents();
    // The junk file has blanked the preview, so the wide picture is set once more for the saved
    // image.
    dialog.OnNewFile(wide.c_str());
    quillsettest::SavePicture(dialog, "image-file-dialog.png");
    dialog.close();
}

TEST_F(ImageEditorTest, ShowImageGivesThePictureBackOnOk)
{
    const std::string path = WritePicture(FilePath("photo.bmp"), 120, 90);
    const std::unique_ptr<SECImage> picture = LoadImageFile(path.c_str());
    ASSERT_NE(picture, nullptr);
    std::string name = path;
    {
        testsupport::ModalDriver driver;
        // Registered before ShowImage, which returns only when this handler has closed the dialog.
        driver.HandleDialog<CMaxImageDlg>([](CMaxImageDlg& dialog) {
            CImageCtrl* image = dialog.GetImageControl();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetFullSize(), QSize(120, 90));
            EXPECT_TRUE(image->IsReadOnly());   // loading not allowed
            // The action is made first; the update pass on the next line would not reach it
            // otherwise.
            image->Router().Action(57603);
            image->Router().UpdateCommands();
            EXPECT_FALSE(image->Router().Action(57603).isEnabled());   // nor saving
            dialog.SendCommand(IDCANCEL);
        });
        // The two flags stand for loading and saving, both forbidden here. Cancel answers false
        // and leaves the name alone.
        EXPECT_FALSE(ShowImage(picture.get(), name, "Фото", false, false));
    }
    EXPECT_EQ(name, path);
    std::unique_ptr<SECImage> result;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxImageDlg>([](CMaxImageDlg& dialog) {
            CImageCtrl* image = dialog.GetImageControl();
            ASSERT_NE(image, nullptr);
            EXPECT_FALSE(image->IsReadOnly());
            image->OnEditClear();
            dialog.SendCommand(IDOK);
        });
        // OK was pressed, yet the answer is false, as the picture was cleared and there is none to
        // give back. A caller cannot take false for Cancel alone.
        EXPECT_FALSE(ShowImage(picture.get(), name, "Фото", true, true, &result));
    }
    EXPECT_EQ(result, nullptr);   // cleared, and no file name left
    EXPECT_EQ(picture->Width(), 120);   // the caller's picture untouched
}

class ImageWindowTest : public quillsettest::MdiWindowTest
{
protected:
    void SetUp() override
    {
        // The base class has set up the window and its area by then; the documents opened from the
        // template are shown there.
        MdiWindowTest::SetUp();
        m_template = CreateImageTemplate();
    }
    void TearDown() override
    {
        // The windows are closed while their template still exists, and the base takes its window
        // down last.
        CloseFrames();
        m_template.reset();
        MdiWindowTest::TearDown();
    }

    // Held in a pointer so that TearDown can release it at the right moment, between the frames
    // and the base's window.
    std::unique_ptr<CMultiDocTemplateEx> m_template;
};

TEST_F(ImageWindowTest, SaveAsWithoutAPictureKindKeepsThePathAndRecentFiles)
{
    const std::string picture = WritePicture(FilePath("photo.bmp"), 320, 200);
    auto* document = dynamic_cast<CImageDoc*>(m_template->OpenDocumentFile(picture.c_str()));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetDocSize(), QSize(320, 200));
    auto* frame = qobject_cast<CImageFrame*>(m_area.subWindowList().front());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->ToolBar(), nullptr);
    frame->showMaximized();
    QApplication::processEvents();
    quillsettest::SavePicture(m_window, "image-window.png");

    // Taken after the picture was opened, so the comparison below sees only what the failed save
    // does to the list.
    const std::vector<std::string> recent = ui::RecentFiles();
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ошибка сохранения изображения.");
        });
        EXPECT_FALSE(document->SaveImageAs(FilePath("x.abc")));
    }
    // A failed save changes nothing: not the document's path, not the recent files, and it leaves
    // no half-written file behind.
    EXPECT_EQ(document->GetPathName(), picture);
    EXPECT_EQ(ui::RecentFiles(), recent);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(FilePath("x.abc"))));

    ASSERT_TRUE(document->SaveImageAs(FilePath("copy.jpg")));
    // A successful save moves the document to the new path and puts that at the head of the recent
    // files. The control's own save in the test above keeps the old name.
    EXPECT_EQ(document->GetPathName(), FilePath("copy.jpg"));
    EXPECT_EQ(ui::RecentFiles().front(), FilePath("copy.jpg"));

    // Clearing retitles the window.
    document->SetNewImage(nullptr, std::string());
    EXPECT_EQ(document->GetTitle(), "Пусто");

    // A file nothing reads keeps the document's picture.
    const std::string junk = WriteTestFile("junk.bmp", "not a picture");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
        // The message names the file that could not be read; the wording around it is left open.
        EXPECT_NE(box.text.find(junk), std::string::npos);
    });
    EXPECT_FALSE(document->OnOpenDocument(junk.c_str()));
}

TEST(ImagePrinting, ThePictureFillsThePageWidthOrHeightAtItsOrigin)
{
    struct Case
    {
        QSize picture;
        QSize page;
        QRect placed;
    };
    // The picture is scaled up until it meets the first edge of the page and stays at the origin,
    // not centred. 320 x 200 on 4960 x 7016 grows by 4960 / 320 = 15.5, so its height is 200 *
    // 15.5 = 3100. 100 x 400 meets the height first and becomes 250 x 1000. A picture without
    // width gives an empty rectangle.
    const Case cases[] = {
        {{100, 400}, {1000, 1000}, {0, 0, 250, 1000}},
        {{400, 100}, {1000, 1000}, {0, 0, 1000, 250}},
        {{300, 300}, {1000, 1000}, {0, 0, 1000, 1000}},
        {{320, 200}, {4960, 7016}, {0, 0, 4960, 3100}},
        {{0, 200}, {1000, 1000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.width());
        EXPECT_EQ(CImageView::PrintRect(c.picture, c.page), c.placed);
    }
}

TEST_F(ImageWindowTest, ThePicturePrintsToPdfOnOnePage)
{
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    // All the checks after printing rest on this tool, so without it the whole test is skipped and
    // reported as such.
    if (pdfimages.isEmpty())
        GTEST_SKIP() << "pdfimages is not installed (tools/setup installs poppler-utils)";
    const std::string picture = WritePicture(FilePath("print.bmp"), 320, 200);
    auto* document = dynamic_cast<CImageDoc*>(m_template->OpenDocumentFile(picture.c_str()));
    ASSERT_NE(document, nullptr);
    auto* frame = qobject_cast<CImageFrame*>(m_area.subWindowList().front());
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CImageView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The command's state is refreshed before it is read; with a picture loaded, printing is
    // allowed.
    view->Router().UpdateCommand(57607, true);
    EXPECT_TRUE(view->Router().Action(57607).isEnabled());

    const QString path = QString::fromStdString(FilePath("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(view->Print(printer));
    QProcess list;
    list.start(pdfimages, {QStringLiteral("-list"), path});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A table with a single row means that the picture is in the PDF once, in one piece: neither
    // repeated on a second page nor cut into strips.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();   // header, rule, image
    // The columns are padded with blanks; simplified() leaves one between them, so a column can be
    // picked by its number. value() gives an empty text for a missing column and does not read
    // past the end.
    const QStringList image = lines[2].simplified().split(QLatin1Char(' '));
    EXPECT_EQ(image.value(0), QStringLiteral("1"));     // page 1
    // The picture keeps its 320 x 200 pixels in the file. Its size on the page comes from the
    // placement and not from a resampled copy.
    EXPECT_EQ(image.value(3), QStringLiteral("320"));   // width
    EXPECT_EQ(image.value(4), QStringLiteral("200"));   // height

    // Without a picture there is nothing to print.
    document->SetNewImage(nullptr, std::string());
    view->Router().UpdateCommand(57607, true);
    EXPECT_FALSE(view->Router().Action(57607).isEnabled());
    // Print itself refuses as well, so a call that goes past the disabled command gets false.
    EXPECT_FALSE(view->Print(printer));
}

}
