// The true-colour toolbar: buttons from the toolbar resource, the two modes and their
// pictures, the mask colour transparent in every look, added bitmaps and buttons, the
// router's actions, and a toolbar resource that cannot be read.
#include <quorkit/CToolBarTrueColor.h>

#include <ui/CommandRouter.h>
#include <ui/Resources.h>

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The test module's toolbar 900 (19 items, 5 separators, 16 x 15 pictures) and its normal,
// disabled and hot strips 901 to 903, 224 pixels wide with magenta frames.
ui::ResourceModule& TestResources()
{
    static ui::ResourceModule module("QuorKitTest", QStringLiteral(":/quorkittest"));
    return module;
}

bool Transparent(const QPixmap& picture, int x, int y)
{
    return qAlpha(picture.toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y)) == 0;
}

TEST(CToolBarTrueColor, ASingleBitmapIsFlattenedOnTheButtonFace)
{
    CSetResourceHandle resources(&TestResources());
    CToolBarTrueColor toolbar;
    ASSERT_TRUE(toolbar.LoadToolBar(900, 901));
    EXPECT_FALSE(toolbar.IsImageListsMode());
    ASSERT_EQ(toolbar.GetButtonCount(), 19);
    EXPECT_EQ(toolbar.GetButtonCommand(0), 57600u);
    EXPECT_EQ(toolbar.GetButtonCommand(3), 0u);
    EXPECT_EQ(toolbar.iconSize(), QSize(16, 15));
    ASSERT_EQ(toolbar.NormalImages().size(), 14u);
    const QImage picture = toolbar.NormalImages()[0].toImage();
    EXPECT_EQ(picture.size(), QSize(16, 15));
    EXPECT_EQ(QColor(picture.pixel(0, 0)), ui::ToQColor(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(QColor(picture.pixel(8, 8)), QColor(200, 30, 30));
    EXPECT_TRUE(toolbar.DisabledImages().empty());   // Qt draws the disabled look

    EXPECT_FALSE(toolbar.LoadToolBar(900, 0));
    EXPECT_FALSE(toolbar.LoadToolBar(900, 4242));
    EXPECT_FALSE(toolbar.LoadToolBar(4242, 901));
    EXPECT_FALSE(toolbar.LoadToolBar(909, 901));   // not version 1
}

TEST(CToolBarTrueColor, ImageListsHaveThreeLooksWithTheMaskTransparent)
{
    CSetResourceHandle resources(&TestResources());
    ui::CommandRouter* router = nullptr;
    QMainWindow frame;
    ui::CommandRouter commands(frame);
    router = &commands;
    int routed = 0;
    commands.OnCommand(57601, [&routed] { ++routed; });
    auto* toolbar = new CToolBarTrueColor(&frame, router);
    frame.addToolBar(toolbar);
    ASSERT_TRUE(toolbar->LoadToolBar(900, 901, 902));
    EXPECT_TRUE(toolbar->IsImageListsMode());
    for (const auto* list : {&toolbar->NormalImages(), &toolbar->DisabledImages(),
                             &toolbar->HotImages()}) {
        ASSERT_EQ(list->size(), 14u);   // 224 pixels for 14 buttons: 16 each
        EXPECT_EQ((*list)[3].width(), 16);
        EXPECT_TRUE(Transparent((*list)[3], 0, 0));
        EXPECT_TRUE(Transparent((*list)[3], 15, 14));
        EXPECT_FALSE(Transparent((*list)[3], 8, 8));
    }
    // Without a hot bitmap the hot look is the normal one.
    EXPECT_EQ(toolbar->HotImages()[5].toImage(), toolbar->NormalImages()[5].toImage());
    EXPECT_NE(toolbar->DisabledImages()[5].toImage(), toolbar->NormalImages()[5].toImage());

    // The buttons are the router's actions.
    QAction& save = commands.Action(57601);
    ASSERT_TRUE(toolbar->actions().contains(&save));
    commands.UpdateCommands();
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(commands.Action(57600).isEnabled());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(&save));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(routed, 1);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(toolbar->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CToolBarTrueColor.png")));

    // With a hot bitmap of its own.
    ASSERT_TRUE(toolbar->LoadToolBar(900, 901, 902, 903));
    EXPECT_NE(toolbar->HotImages()[5].toImage(), toolbar->NormalImages()[5].toImage());
}

// Every child window's toolbar shows the same commands from the same strips: a second
// toolbar leaves the shared actions' icons alone, so no menu or toolbar holding them is told
// of a change; a toolbar of other strips gives them its own pictures.
TEST(CToolBarTrueColor, AToolbarOfTheSameStripsLeavesTheSharedActionsIconsAlone)
{
    CSetResourceHandle resources(&TestResources());
    QMainWindow frame;
    ui::CommandRouter commands(frame);
    auto* first = new CToolBarTrueColor(&frame, &commands);
    ASSERT_TRUE(first->LoadToolBar(900, 901, 902));
    QAction& save = commands.Action(57601);
    const qint64 icon = save.icon().cacheKey();
    int changes = 0;
    QObject::connect(&save, &QAction::changed, [&changes] { ++changes; });

    auto* second = new CToolBarTrueColor(&frame, &commands);
    ASSERT_TRUE(second->LoadToolBar(900, 901, 902));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(save.icon().cacheKey(), icon);
    EXPECT_TRUE(second->actions().contains(&save));

    auto* other = new CToolBarTrueColor(&frame, &commands);
    ASSERT_TRUE(other->LoadToolBar(900, 901, 902, 903));
    EXPECT_GT(changes, 0);
    EXPECT_EQ(save.icon().pixmap(QSize(16, 15), QIcon::Active).toImage(),
              other->HotImages()[1].toImage());
}

TEST(CToolBarTrueColor, AddedBitmapsAndButtonsFollowTheLists)
{
    CSetResourceHandle resources(&TestResources());
    CToolBarTrueColor toolbar;
    ASSERT_TRUE(toolbar.LoadToolBar(900, 901, 902, 903));
    EXPECT_EQ(toolbar.AddBitmap(1, nullptr), 0);
    EXPECT_EQ(toolbar.NormalImages().size(), 14u);
    const QPixmap one = toolbar.NormalImages()[2];
    EXPECT_EQ(toolbar.AddBitmap(1, &one), 14);
    EXPECT_EQ(toolbar.DisabledImages().size(), 15u);
    EXPECT_EQ(toolbar.AddBitmap(14, 901, 0, 0), 15);
    EXPECT_EQ(toolbar.NormalImages().size(), 29u);
    EXPECT_EQ(toolbar.AddBitmap(14, 4242, 0, 0), 0);   // nothing added
    EXPECT_EQ(toolbar.HotImages().size(), 29u);
    ASSERT_TRUE(toolbar.AddButton(40001, 14));
    EXPECT_EQ(toolbar.GetButtonCount(), 20);
    EXPECT_EQ(toolbar.GetButtonCommand(19), 40001u);
    while (toolbar.DeleteButton(0)) {
    }
    EXPECT_EQ(toolbar.GetButtonCount(), 0);
    EXPECT_TRUE(toolbar.actions().isEmpty());
}

}
