// The icon button's posted click with its payload, its icon and fallback, hiding while
// disabled; and the group frame's edges by its styles.
#include <quorkit/CButtonIco.h>
#include <quorkit/CGroupBoxCtrl.h>

#include <ui/Colors.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A form with a field and, beside it, its icon button.
class IconButtonForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_form.resize(300, 100);
        m_form.show();
        // A child counts as visible only while its parent is shown, so the visibility checks need
        // the form on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    }

    QWidget m_form;
};

TEST_F(IconButtonForm, ClicksArePostedToTheNotifyWindowWithItsHandle)
{
    // Made without a parent: CreateIco puts it into the form, where it is found by its id 1200.
    auto* button = new CButtonIco;
    ASSERT_EQ(button->CreateIco(WS_TABSTOP | BS_DEFPUSHBUTTON, 0, QRect(100, 10, 20, 20), &m_form,
                                1200),
              1);
    EXPECT_EQ(ui::DialogItem(m_form, 1200), button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_TRUE(button->isDefault());
    QSignalSpy clicks(button, &CButtonIco::IconButtonClicked);

    // The click only queues the notice, so the count stays 0 until processEvents delivers it. The
    // default mark is already gone at that point.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);   // posted, not sent
    EXPECT_FALSE(button->isDefault());
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    // With no SetWndToSend call, the notify window is the parent given to CreateIco.
    EXPECT_EQ(clicks[0][1].value<QWidget*>(), &m_form);

    QWidget other;
    // Clicks after this call name the new window; the one already delivered keeps the form.
    button->SetWndToSend(&other);
    button->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[1][1].value<QWidget*>(), &other);

    // A notify window gone before the click is handled gets nothing.
    auto gone = std::make_unique<QWidget>();
    button->SetWndToSend(gone.get());
    button->click();
    // The window is destroyed between the click and its delivery. The queued notice must notice
    // this by itself, as a plain address would dangle by the time the event runs.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.count(), 2);

    // Without a parent there is nothing to create the button in.
    CButtonIco orphan;
    EXPECT_EQ(orphan.CreateIco(0, 0, QRect(0, 0, 20, 20), nullptr, 1201), 0);
}

TEST_F(IconButtonForm, ADisabledButtonIsHiddenAndTakesNoClicks)
{
    auto* button = new CButtonIco(&m_form);
    // The button is created disabled, so it starts hidden even though its form is on screen.
    ASSERT_EQ(button->CreateIco(WS_DISABLED, 0, QRect(100, 10, 20, 20), &m_form, 1200), 1);
    EXPECT_FALSE(button->isVisible());
    // Visibility follows the enabled state both ways, with no call to show or hide.
    button->setEnabled(true);
    EXPECT_TRUE(button->isVisible());
    QSignalSpy clicks(button, &CButtonIco::IconButtonClicked);
    button->setEnabled(false);
    EXPECT_FALSE(button->isVisible());
    button->click();
    // Running the queue gives a click posted by mistake the chance to arrive; without it a count
    // of 0 would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(IconButtonForm, TheIconFitsTheButtonAndAMissingOneIsTheWarning)
{
    // No resources lie under this prefix, so the icon asked for below can't be found there.
    const ui::ResourceModule none("empty", QStringLiteral(":/no-such-module"));
    auto* memo = new CButtonIco;
    memo->CreateIco(0, 0, QRect(10, 10, 24, 20), &m_form, 1);
    // 20 - 3 = 17 is used for both sides, so the icon is square though the button is 24 wide.
    EXPECT_TRUE(memo->SetIconMemo());
    EXPECT_EQ(memo->iconSize(), QSize(17, 17));   // the height less 3

    auto* missing = new CButtonIco;
    missing->CreateIco(0, 0, QRect(40, 10, 24, 20), &m_form, 2);
    // True although the icon is missing: the warning shown in its place counts as an icon set.
    EXPECT_TRUE(missing->SetIconID(9999, &none, nullptr));
    EXPECT_EQ(missing->iconSize(), QSize(17, 17));
    const QImage shown = missing->icon().pixmap(QSize(17, 17)).toImage();
    // The expected picture has to be scaled just as the button scales it, to 17 x 17 with
    // smoothing, or the pixels would differ.
    const QImage warning = ui::MessageIconPixmap(ui::MessageIcon::Exclamation, missing)
                               .scaled(17, 17, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .toImage();
    // QImage equality also compares the format, so both sides are brought to the same one.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              warning.convertToFormat(QImage::Format_ARGB32));

    auto* sized = new CButtonIco;
    sized->CreateIco(0, 0, QRect(70, 10, 40, 40), &m_form, 3);
    // A size given by the caller goes before the one from the height, which would be 40 - 3 = 37
    // here.
    const QSize size(24, 24);
    EXPECT_TRUE(sized->SetIconID(166, nullptr, &size));   // found through the chain
    EXPECT_EQ(sized->iconSize(), size);

    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(m_form.grab(QRect(0, 0, 120, 60))
                    .save(QStringLiteral(QUOR_TEST_PICTURES "/CButtonIco.png")));
}

TEST(CGroupBoxCtrl, PaintsTheFrameOfItsStyles)
{
    struct Case
    {
        const char* what;
        std::uint32_t style;
        std::uint32_t exStyle;
        int margin;   // of the window system's edges
        // colours at the client area's left, right, top and bottom edge, at mid height or
        // width
        int left, right, top, bottom;
    };
    // A colour index of -1 means that the window's ground is expected at that point. The margin is
    // how far the client area is drawn in on each side.
    const Case cases[] = {
        {"border", WS_BORDER, 0, 1, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT,
         COLOR_BTNSHADOW},
        {"sunken", SS_SUNKEN, 0, 1, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT,
         COLOR_BTNSHADOW},
        // The own frame lies outside the client area: the window's edges show, the inner
        // ones here.
        {"client edge", 0, WS_EX_CLIENTEDGE, 2, -1, -1, -1, -1},
        {"static edge", 0, WS_EX_STATICEDGE, 1, -1, -1, -1, -1},
        {"modal frame", 0, WS_EX_DLGMODALFRAME, 3, -1, -1, -1, -1},
        {"no styles", 0, 0, 0, -1, -1, -1, -1},
    };
    QWidget window;
    // Without this the palette colour set below would not be painted, and the points with index -1
    // would not match it.
    window.setAutoFillBackground(true);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, QColor(10, 200, 30));   // a colour no edge has
    window.setPalette(ground);
    // Six frames of 60 with gaps of 10: the last starts at 10 + 5 * 70 = 360 and ends at 420,
    // inside the width of 430.
    window.resize(6 * 70 + 10, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<quorkit::CGroupBoxCtrl*> frames;
    int x = 10;
    for (const Case& c : cases) {
        auto* frame = new quorkit::CGroupBoxCtrl;
        ASSERT_TRUE(frame->Create(c.style, c.exStyle, QRect(x, 10, 60, 50), &window, 300));
        // Create adds fixed bits of its own and keeps the ones asked for.
        EXPECT_EQ(frame->GetStyle(), c.style | 0x5002000Au);
        frames.push_back(frame);
        x += 70;
    }
    // One picture is taken after all the frames exist; each frame is then checked at its own place
    // in it.
    const QImage picture = window.grab().toImage();
    const QColor groundColour(10, 200, 30);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // ClientRect counts from the frame's own corner, while the picture counts from the
        // window's.
        const QRect client = frames[i]->ClientRect().translated(frames[i]->pos());
        // The first frame stands at (10, 10) with margin 1, so its client area starts at (11, 11)
        // and measures 58 x 48.
        EXPECT_EQ(client, QRect(frames[i]->pos(), QSize(60, 50))
                              .adjusted(c.margin, c.margin, -c.margin, -c.margin));
        // QRect's right and bottom are the last pixels inside: 11 + 58 - 1 = 68 for the first
        // frame. The points therefore lie on the edge lines and not beside them.
        const QPoint midLeft(client.left(), client.center().y());
        const QPoint midRight(client.right(), client.center().y());
        const QPoint midTop(client.center().x(), client.top());
        const QPoint midBottom(client.center().x(), client.bottom());
        const auto colourAt = [&](QPoint point) {
            return ui::ToColorRef(picture.pixelColor(point));
        };
        const auto expected = [&](int index) {
            return index < 0 ? ui::ToColorRef(groundColour) : GetSysColor(index);
        };
        EXPECT_EQ(colourAt(midLeft), expected(c.left));
        EXPECT_EQ(colourAt(midRight), expected(c.right));
        EXPECT_EQ(colourAt(midTop), expected(c.top));
        EXPECT_EQ(colourAt(midBottom), expected(c.bottom));
        // No ground is filled inside.
        EXPECT_EQ(colourAt(client.center()), ui::ToColorRef(groundColour));
    }
    // The outer edges the window system draws.
    const auto at = [&](int frame, QPoint offset) {
        // Offsets count from the frame's outer corner. With a size of 60 x 50, x = 59 is the last
        // column and y = 25 lies at mid height, clear of the corners.
        return ui::ToColorRef(picture.pixelColor(frames[frame]->pos() + offset));
    };
    EXPECT_EQ(at(0, {0, 25}), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(at(2, {0, 25}), GetSysColor(COLOR_BTNSHADOW));
    // The client edge is two lines deep, with a different colour at x = 0 and x = 1; this fits its
    // margin of 2.
    EXPECT_EQ(at(2, {1, 25}), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(at(2, {59, 25}), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(at(3, {0, 25}), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(4, {0, 25}), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(at(5, {0, 25}), ui::ToColorRef(groundColour));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CGroupBoxCtrl.png")));

    quorkit::CGroupBoxCtrl orphan;
    // As with the icon button, creation fails without a parent.
    EXPECT_FALSE(orphan.Create(0, 0, QRect(0, 0, 10, 10), nullptr, 1));
}

}
