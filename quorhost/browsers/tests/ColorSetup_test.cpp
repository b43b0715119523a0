// The settings dialog offscreen: the colours of the table in number order whatever order
// they were set in, the selected number, a colour changed at once and kept by Cancel, the
// idle interval kept in hundreds from 1500 on, the switches, and a chosen list font
// committed alone.
#include "BrowserGrid.h"
#include "ShellApp.h"

#include <browsers/sColorSetup.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <waypoint/ProfilePaths.h>

#include <QCheckBox>
#include <QListWidget>
#include <QSlider>

#include <algorithm>

namespace {

// Each case names the settings file again, and InitWaypoint appends to the search list:
// without the reset the first case's copy, in folders since removed, stays the user's.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

class ColorSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "Применить" writes the workstation settings into the test's own file.
        ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
        for (const int number : {40, 3, 200, 17})
            app.SetProfileColor(number, 0x102030u * static_cast<std::uint32_t>(number % 7 + 1),
                                nullptr);
        app.SetProfileColor(17, 0x00FF00u, nullptr);
        previousIdle = CLaunchpadApp::m_idle;
        previousSwitches = CLaunchpadApp::s_use_windows_color;
        previousList = CLaunchpadApp::s_FontList;
        previousDialog = CLaunchpadApp::s_FontDialog;
    }
    void TearDown() override
    {
        CLaunchpadApp::m_idle = previousIdle;
        CLaunchpadApp::s_use_windows_color = previousSwitches;
        CLaunchpadApp::s_FontList = previousList;
        CLaunchpadApp::s_FontDialog = previousDialog;
    }
    std::vector<int> Numbers(const sColorSetup& dialog) const
    {
        std::vector<int> numbers;
        for (int i = 0; i < dialog.ColourList()->count(); ++i)
            numbers.push_back(dialog.ColourList()->item(i)->data(Qt::UserRole + 1).toInt());
        return numbers;
    }

    ShellApp app;
    std::uint32_t previousIdle = 0;
    std::int32_t previousSwitches = 0;
    std::string previousList;
    std::string previousDialog;
};

}

TEST_F(ColorSetup, TheIntervalIsKeptInHundredsFromFifteenHundredOn)
{
    struct Case
    {
        int slider;
        std::uint32_t saved;
    };
    const Case cases[] = {{2345, 2300}, {1000, 1500}, {100, 1500}, {6100, 6100}, {1500, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        testsupport::ModalDriver driver;
        driver.HandleDialog<sColorSetup>([&](sColorSetup& dialog) {
            dialog.Slider()->setValue(c.slider);
            dialog.accept();
        });
        sColorSetup dialog(nullptr, -1);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(CLaunchpadApp::m_idle, c.saved);
    }
}

TEST_F(ColorSetup, ColoursAreListedInNumberOrderAndAChangeStaysAfterCancel)
{
    CLaunchpadApp::s_use_windows_color = 1;
    testsupport::ModalDriver driver;
    driver.HandleDialog<sColorSetup>([&](sColorSetup& dialog) {
        const std::vector<int> numbers = Numbers(dialog);
        ASSERT_GE(numbers.size(), 4u);
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        for (const int number : {3, 17, 40, 200})
            EXPECT_NE(std::find(numbers.begin(), numbers.end(), number), numbers.end()) << number;
        ASSERT_EQ(dialog.ColourList()->selectedItems().size(), 1);
        EXPECT_EQ(dialog.ColourList()->selectedItems()[0]->data(Qt::UserRole + 1).toInt(), 17);
        dialog.ChangeColour(0x0000FFu);
        // The switches change at once too.
        dynamic_cast<QCheckBox*>(dialog.GetDlgItem(1145))->setChecked(true);
        dialog.show();
        browsertest::Grab(dialog, "colour-setup.png");
        dialog.reject();
    });
    sColorSetup dialog(nullptr, 17);
    EXPECT_EQ(dialog.DoModal(), 2);
    std::uint32_t colour = 0;
    ASSERT_TRUE(app.FindProfileColor(17, colour));
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(CLaunchpadApp::s_use_windows_color, 3);
}

TEST_F(ColorSetup, ANumberNotInTheTableSelectsNothingAndOnlyTheChosenFontIsCommitted)
{
    CLaunchpadApp::s_FontDialog = "-11,DejaVu Sans,134217728,204";
    testsupport::ModalDriver driver;
    driver.HandleDialog<sColorSetup>([&](sColorSetup& dialog) {
        EXPECT_TRUE(dialog.ColourList()->selectedItems().empty());
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPixelSize(15);
        chosen.setBold(true);
        dialog.ChooseFont(1, chosen);
        dialog.accept();
    });
    sColorSetup dialog(nullptr, 99);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(CLaunchpadApp::s_FontList, "-15,DejaVu Serif,134217729,204");
    EXPECT_EQ(CLaunchpadApp::s_FontDialog, "-11,DejaVu Sans,134217728,204");
    EXPECT_EQ(GetPrivateProfileStringPP("ARM", "DefListFont", ""),
              "-15,DejaVu Serif,134217729,204");
    EXPECT_EQ(sColorSetup::FontDescription(QFont()).substr(0, 1), "-");
}
