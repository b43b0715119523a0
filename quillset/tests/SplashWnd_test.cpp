// The splash window, on an offscreen screen of 1024 x 768.
#include "QuillsetTest_p.h"

#include <quillset/CSplashWnd.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

using quillsettest::QuillsetTest;

// Tests of this class run the window through Create and then watch whether it goes away by itself.
// No test deletes a splash whose Create succeeded, since the window destroys itself on closing.
class SplashWndTest : public QuillsetTest
{
protected:
    std::string Picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Заставка"));
        // The painter must let go of the image before it is saved.
        painter.end();
        const std::string path = FilePath("splash.png");
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
};

}

TEST_F(SplashWndTest, APictureStandsCentredOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    const std::string path = Picture(400, 300);
    auto* splash = new CSplashWnd(path.c_str(), 60000, 0, 1);
    ASSERT_EQ(splash->Create(), 1);
    QPointer<CSplashWnd> alive(splash);
    // Centred on 1024 x 768: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ(splash->geometry(), QRect(312, 234, 400, 300));
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->IsTimerActive());
    quillsettest::SavePicture(*splash, "splash.png");
    // The user's click closes it, and it goes.
    QTest::mouseClick(splash, Qt::LeftButton);
    // QTRY_VERIFY keeps running the event loop, so a deletion that comes a little later still
    // counts. The QPointer turns null by itself when the window is destroyed.
    QTRY_VERIFY(alive.isNull());
}

TEST_F(SplashWndTest, ALargePictureFillsTheScreenThatWay)
{
    const std::string path = Picture(1200, 200);
    auto* splash = new CSplashWnd(path.c_str(), 60000, 1, 0);
    ASSERT_EQ(splash->Create(), 1);
    // The width 1200 is cut to the screen's 1024, while the height 200 fits and stays, so the top
    // is (768 - 200) / 2 = 284.
    EXPECT_EQ(splash->geometry(), QRect(0, 284, 1024, 200));
    splash->Dismiss();
}

TEST_F(SplashWndTest, WithoutATimerOnlyDismissCloses)
{
    QWidget owner;
    owner.show();
    const std::string path = Picture(100, 80);
    auto* splash = new CSplashWnd(path.c_str(), 10, 1, 0);
    QPointer<CSplashWnd> alive(splash);
    ASSERT_EQ(splash->Create(&owner), 1);
    splash->DisableParent(1);
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(splash->isEnabled());
    QTest::keyClick(splash, Qt::Key_Space);
    QTest::mouseClick(splash, Qt::LeftButton);
    // Five times the 10 given to the constructor: a running timer would have closed the window by
    // now.
    QTest::qWait(50);
    ASSERT_FALSE(alive.isNull());
    splash->Dismiss();
    QTRY_VERIFY(alive.isNull());
    // Closing must give the owner back its input, otherwise the form below would stay dead.
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(SplashWndTest, TheTimerClosesIt)
{
    const std::string path = Picture(100, 80);
    auto* splash = new CSplashWnd(path.c_str(), 20, 0, 0);
    QPointer<CSplashWnd> alive(splash);
    ASSERT_EQ(splash->Create(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 5000);
}

TEST_F(SplashWndTest, AMissingOrUnreadableFileMakesNoWindow)
{
    // These windows stand on the stack, so a Create that returns 0 must leave the object to its
    // caller and not delete it.
    CSplashWnd missing(FilePath("missing.png").c_str(), 10, 0, 0);
    EXPECT_EQ(missing.Create(), 0);
    EXPECT_FALSE(missing.isVisible());
    testsupport::WriteFile(FilePath("broken.png"), "not a picture");
    CSplashWnd broken(FilePath("broken.png").c_str(), 10, 0, 0);
    EXPECT_EQ(broken.Create(), 0);
}
