// Toolbar resources of the chain: buttons and picture size read, damaged ones refused.
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <gtest/gtest.h>

namespace {

TEST(ToolbarResources, ButtonsAndPictureSizeAreRead)
{
    const ui::ResourceModule module("first", QStringLiteral(":/uitest/first"));
    ui::ToolbarResource toolbar;
    ASSERT_TRUE(ui::LoadToolbarResource(300, toolbar));
    EXPECT_EQ(toolbar.version, 1);
    EXPECT_EQ(toolbar.width, 16);
    EXPECT_EQ(toolbar.height, 15);
    EXPECT_EQ(toolbar.items, (std::vector<std::uint16_t>{57600, 0, 65535}));

    // A negative command, no width, no object, no resource: refused, `out` untouched.
    for (std::uint32_t id : {301u, 302u, 303u, 304u}) {
        SCOPED_TRACE(id);
        ui::ToolbarResource kept = toolbar;
        EXPECT_FALSE(ui::LoadToolbarResource(id, kept));
        EXPECT_EQ(kept.items, toolbar.items);
    }
}

}
