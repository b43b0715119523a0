// The small windows of the frames: the tool bar with three looks per button and the
// wallpaper of the document area (picture placement, texts and their timer, regions).
#include "QuillsetTest_p.h"

#include <quillset/CToolBarEx.h>
#include <quillset/CWallPaperWnd.h>
#include <quillset/SECImage.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

namespace {

using quillsettest::QuillsetTest;

// The test module's tool bar 900 (4 buttons and a separator, 16 x 15 pictures) and its
// normal, hot and disabled strips 901 to 903: magenta frames around red, green and grey.
ui::ResourceModule& TestResources()
{
    // The module is built on the first call and kept until the program ends, so the pointer handed
    // to CSetResourceHandle stays valid for the whole test.
    static ui::ResourceModule module("QuillsetTest", QStringLiteral(":/quillsettest"));
    return module;
}

QRgb PixelOf(const QPixmap& picture, int x, int y)
{
    // Converting to one format with an alpha channel lets callers read colour and transparency the
    // same way, however the pixmap stores its pixels.
    return picture.toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

class FrameWindowsTest : public QuillsetTest
{
};

TEST_F(FrameWindowsTest, EachLookOfAButtonHasItsOwnPicture)
{
    // While this handle lives, the numbers 900 to 903 are looked up in the test module; the tool
    // bars below depend on it, so it comes first.
    CSetResourceHandle resources(&TestResources());
    // A bar without buttons takes no image lists, even though the three bitmaps exist: the buttons
    // have to be loaded with LoadToolBar first.
    CToolBarEx empty;
    EXPECT_EQ(empty.LoadImageLists(0, RGB(255, 0, 255), 901, 902, 903), 0);

    // A disabled bitmap of 0 means there is none. The load still succeeds and switches the mode
    // on, but the disabled list stays empty.
    struct Case { const char* name; std::uint32_t disabled; std::size_t disabledPictures; };
    const Case cases[] = {{"three lists", 903, 4}, {"no disabled bitmap", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CToolBarEx toolbar;
        ASSERT_TRUE(toolbar.LoadToolBar(900, 901));
        ASSERT_EQ(toolbar.LoadImageLists(0, RGB(255, 0, 255), 901, 902, c.disabled), 1);
        EXPECT_TRUE(toolbar.IsImageListsMode());
        // Four pictures for four buttons: the separator takes none.
        ASSERT_EQ(toolbar.NormalImages().size(), 4u);
        ASSERT_EQ(toolbar.HotImages().size(), 4u);
        ASSERT_EQ(toolbar.DisabledImages().size(), c.disabledPictures);
        // Pixel (0, 0) lies in the magenta frame, the colour given as mask, so it must come out
        // transparent. Pixel (8, 8) lies inside the frame and keeps its colour. Below, (15, 14) is
        // the last pixel of a 16 x 15 picture.
        EXPECT_EQ(qAlpha(PixelOf(toolbar.NormalImages()[2], 0, 0)), 0);   // the mask
        EXPECT_EQ(PixelOf(toolbar.NormalImages()[2], 8, 8), qRgb(200, 30, 30));
        EXPECT_EQ(qAlpha(PixelOf(toolbar.HotImages()[2], 15, 14)), 0);
        EXPECT_EQ(PixelOf(toolbar.HotImages()[2], 8, 8), qRgb(30, 160, 30));
        // Without a disabled bitmap the list is empty, and index 3 would be out of range.
        if (c.disabledPictures) {
            EXPECT_EQ(PixelOf(toolbar.DisabledImages()[3], 8, 8), qRgb(128, 128, 128));
        }
    }

    CToolBarEx toolbar;
    ASSERT_TRUE(toolbar.LoadToolBar(900, 901));
    // One bad number, here 4242 for the hot strip, fails the whole call. The normal strip 901 is
    // good, yet the bar does not enter the image list mode with half of its pictures.
    EXPECT_EQ(toolbar.LoadImageLists(0, RGB(255, 0, 255), 901, 4242, 903), 0);
    EXPECT_FALSE(toolbar.IsImageListsMode());   // nothing changed
    EXPECT_TRUE(toolbar.HotImages().empty());
}

TEST_F(FrameWindowsTest, APictureIsCentredOrFittedKeepingItsProportions)
{
    struct Case { QSize picture; QRect area; QRect placed; };
    // The smaller picture is centred: (1000 - 100) / 2 = 450 and (800 - 50) / 2 = 375. A larger
    // one is scaled by the tighter side, and divisions drop the fraction: 1200 x 100 becomes 1000
    // wide and 100 * 1000 / 1200 = 83 high, with its top at (800 - 83) / 2 = 358. An area away
    // from the origin adds its corner: 20 + (80 - 1) / 2 = 59. An empty picture gives an empty
    // rectangle.
    const Case cases[] = {
        {{100, 50}, {0, 0, 1000, 800}, {450, 375, 100, 50}},     // smaller: its own size
        {{2000, 1000}, {0, 0, 1000, 800}, {0, 150, 1000, 500}},  // wider: the area's width
        {{500, 2000}, {0, 0, 1000, 800}, {400, 0, 200, 800}},    // taller: the area's height
        {{1000, 800}, {0, 0, 1000, 800}, {0, 0, 1000, 800}},     // as large: fitted
        {{1200, 100}, {0, 0, 1000, 800}, {0, 358, 1000, 83}},    // truncated height
        {{1000, 10}, {10, 20, 100, 80}, {10, 59, 100, 1}},       // the area's corner
        {{0, 0}, {0, 0, 100, 80}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        EXPECT_EQ(CWallPaperWnd::PictureRect(c.picture, c.area), c.placed);
    }
}

// A wallpaper whose first text is drawn in the footer's top and is clickable there, as a
// derived window does it.
class TextWallPaper : public CWallPaperWnd
{
public:
    using CWallPaperWnd::CWallPaperWnd;
    using CWallPaperWnd::GetFooterHeight;
    using CWallPaperWnd::OnTimer;

protected:
    void OnPaint(QPainter& painter) override
    {
        // The base class paints first, so the text lies on top of the wallpaper and is not painted
        // over.
        CWallPaperWnd::OnPaint(painter);
        const QRect window = Client()->rect();
        // The region is worked out again at each paint, because the footer's height follows the
        // texts and the window's height can change. Until the first paint there is no region to
        // click.
        m_regionA = QRect(10, window.height() - GetFooterHeight(), 200, 20);
        painter.drawText(m_regionA, ui::ToQString(GetWPProperty().textA));
    }
};

TEST_F(FrameWindowsTest, TheTextsAreClearedAfterTheirSeconds)
{
    // Declared before the wallpaper that points to it, so it is destroyed after it.
    QMdiArea area;
    TextWallPaper wallpaper(&area);
    struct Case {
        const char* name;
        std::uint32_t seconds;
        const char* textA;
        const char* textB;
        std::optional<std::uint64_t> timeout;
    };
    // Seconds become milliseconds within two limits. 5 is raised to 20, giving 20000. 5000000 is
    // cut to 4294967, giving 4294967000, the last full second that fits 32 unsigned bits. Zero
    // seconds or two empty texts mean no timer at all.
    const Case cases[] = {
        {"at least twenty seconds", 5, "Добро пожаловать", "", 20000},
        {"the second text alone", 90, "", "Справка", 90000},
        {"at most 4294967 seconds", 5000000, "a", "b", 4294967000u},
        {"no texts", 30, "", "", std::nullopt},
        {"for ever", 0, "a", "b", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWallPaperProperty property;
        property.textSeconds = c.seconds;
        property.textA = c.textA;
        property.textB = c.textB;
        // The same wallpaper takes all cases in turn, so the cases without a timeout also show
        // that the timer of the case before them is gone.
        wallpaper.SetWPProperty(property);
        EXPECT_EQ(wallpaper.TextTimeoutMilliseconds(), c.timeout);
    }
    CWallPaperProperty property;
    property.textSeconds = 25;
    property.textA = "Добро пожаловать";
    property.textB = "Справка";
    wallpaper.SetWPProperty(property);
    const int line = QFontMetrics(area.viewport()->font()).height();
    // Each text adds one line and its own margin, 20 and 10 pixels. With a line of 15 pixels the
    // footer is 60 high.
    EXPECT_EQ(wallpaper.GetFooterHeight(), line + 20 + line + 10);
    // Calling the handler directly spares the wait of 25 seconds. It clears both texts together,
    // and with them the timer and the footer.
    wallpaper.OnTimer(CWallPaperWnd::TextTimerId);
    EXPECT_EQ(wallpaper.TextTimeoutMilliseconds(), std::nullopt);
    EXPECT_TRUE(wallpaper.GetWPProperty().textA.empty());
    EXPECT_TRUE(wallpaper.GetWPProperty().textB.empty());
    EXPECT_EQ(wallpaper.GetFooterHeight(), 0);
}

TEST_F(FrameWindowsTest, TheWallpaperShowsItsPictureAboveTheFooter)
{
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    // The single blue pixel marks the picture's top left corner. Finding it exactly there in the
    // screenshot shows that the picture is neither shifted nor scaled.
    picture.setPixel(0, 0, qRgb(0, 0, 255));
    const std::string file = FilePath("wallpaper.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));

    QMdiArea area;
    area.setBackground(QColor(60, 90, 120));
    area.resize(480, 320);
    auto* child = area.addSubWindow(new QWidget);
    child->setWindowTitle(QStringLiteral("Документ"));
    // The child window starts at x = 300. The picture covers 180 to 299, since (480 - 120) / 2 =
    // 180, so the child hides none of the points checked below.
    child->setGeometry(300, 10, 160, 100);
    TextWallPaper wallpaper(&area);
    CWallPaperProperty property;
    property.pictureFile = file;
    property.textA = "Добро пожаловать";
    property.textACommand = 33001;
    wallpaper.SetWPProperty(property);
    ASSERT_NE(wallpaper.Picture(), nullptr);
    area.show();
    // The window has to be painted before the mouse events below, as OnPaint sets the clickable
    // region.
    QApplication::processEvents();

    const QImage shot = area.viewport()->grab().toImage();
    // The picture is placed in what the footer leaves free, not in the whole viewport.
    const QRect above(0, 0, 480, 320 - wallpaper.GetFooterHeight());
    const QRect placed = CWallPaperWnd::PictureRect({120, 60}, above);
    EXPECT_EQ(shot.pixel(placed.topLeft()), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(placed.center()), qRgb(200, 40, 40));
    EXPECT_EQ(shot.pixel(5, 5), qRgb(60, 90, 120));
    quillsettest::SavePicture(area, "wallpaper.png");

    // The text's region: the hand over it, the click posts its message.
    QSignalSpy posted(&wallpaper, &CWallPaperWnd::MessagePosted);
    // Five pixels below the footer's top and 20 from the left: inside the region, which starts at
    // x = 10 and is 200 x 20.
    const QPoint onText(20, 320 - wallpaper.GetFooterHeight() + 5);
    QMouseEvent move(QEvent::MouseMove, onText, area.viewport()->mapToGlobal(onText),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the cursor can be checked on the next line without running
    // the event loop.
    QApplication::sendEvent(area.viewport(), &move);
    EXPECT_EQ(area.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QMouseEvent press(QEvent::MouseButtonPress, onText, area.viewport()->mapToGlobal(onText),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &press);
    EXPECT_EQ(posted.count(), 0);   // posted, not sent
    // The message waits in the event queue and arrives only in this pass.
    QApplication::processEvents();
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted[0][0].value<std::uint32_t>(), 33001u);
    const QPoint away(20, 20);
    QMouseEvent leave(QEvent::MouseMove, away, area.viewport()->mapToGlobal(away),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &leave);
    EXPECT_EQ(area.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FrameWindowsTest, AMissingPictureIsReported)
{
    QMdiArea area;
    CWallPaperWnd wallpaper(&area);
    CWallPaperProperty property;
    property.pictureFile = FilePath("нет.bmp");
    testsupport::ModalDriver driver;
    // The answer is registered before SetWPProperty, because the box opens inside that call and
    // would otherwise wait for a user.
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Не найден файл\r\n" + property.pictureFile + "!");
    });
    wallpaper.SetWPProperty(property);
    EXPECT_EQ(wallpaper.Picture(), nullptr);
}

}
