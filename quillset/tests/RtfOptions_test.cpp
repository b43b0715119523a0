// The rich-text editor's units, twips texts and settings in the application's profile.
#include "QuillsetTest_p.h"

#include <quillset/RtfOptions.h>

#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <string>

namespace quillsettest {
namespace {

// Each test starts from options loaded by SetUp and leaves no changed settings behind. The options
// and Qt's default locale are shared by the whole process, so TearDown has to put both back, or
// one test's units or margins would reach the next.
class RtfOptionsTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        // A default-constructed QLocale copies the current default locale, so this has to be taken
        // before a test calls setDefault.
        m_locale = QLocale();
        quillset::LoadRtfEditorOptions();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        // Assigning a fresh object drops the changes held in memory; the profile is not written
        // here.
        quillset::RtfOptions() = quillset::RtfEditorOptions();
        QuillsetTest::TearDown();
    }
    QLocale m_locale;
};

TEST_F(RtfOptionsTest, ReadsLengthsInAnyUnitAndTheCurrentOne)
{
    // The unit is the current one, used when the text names none: 0 inches, 1 centimetres, 2
    // points, 3 picas. The twips are compared only where ok is true.
    struct Case { int unit; const char* text; bool ok; int twips; };
    // An inch is 1440 twips, a point 20, a pica 240 and a centimetre 568, so "2 cm" gives 1136.
    // Fractions round to the nearest twip: 0.79 inches is 1137.6 and becomes 1138. Unit names
    // ignore case, and a unit in the text overrides the current one. An unknown unit, an empty
    // text or a decimal comma is refused.
    const Case cases[] = {
        {0, "2 cm", true, 1136},
        {0, "1.5pt", true, 30},
        {0, "1.5 pi", true, 360},
        {0, "1 inches", true, 1440},
        {0, "1 IN", true, 1440},
        {0, "-0.5\"", true, -720},
        {0, "0.79", true, 1138},
        {1, "2", true, 1136},
        {2, "12", true, 240},
        {0, "3 mm", false, 0},
        {0, "", false, 0},
        {0, "1,5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUnits(c.unit);
        int twips = 0;
        EXPECT_EQ(ParseTwips(c.text, twips), c.ok);
        if (c.ok) {
            EXPECT_EQ(twips, c.twips);
        }
    }
}

TEST_F(RtfOptionsTest, WritesLengthsWithTheirDecimalsRounded)
{
    struct Case { int unit; int twips; const char* text; };
    // The value is divided by the unit's twips, rounded to two decimals and stripped of trailing
    // zeros: 1800 / 568 is 3.169, written as "3.17 cm", while 1440 gives "1\"" without decimals.
    const Case cases[] = {
        {0, 1800, "1.25\""},
        {1, 1800, "3.17 cm"},
        {0, -720, "-0.5\""},
        {0, 1136, "0.79\""},
        {0, 1440, "1\""},
        {2, 30, "1.5 pt"},
        {3, 360, "1.5 pi"},
        {1, 567, "1 cm"},      // 0.998 rounds up into the whole number
        {0, 0, "0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUnits(c.unit);
        std::string text;
        FormatTwips(text, c.twips, 2);
        EXPECT_EQ(text, c.text);
    }
}

// Page set-up margins shown and read back in inches and centimetres keep the shown value.
TEST_F(RtfOptionsTest, MarginsRoundTripThroughTheirText)
{
    // The stored value is what the text reads back as, which may differ from twips because the
    // text keeps only two decimals.
    struct Case { int unit; int twips; int stored; };
    // In centimetres 1440 is shown as 2.54, and 2.54 * 568 is 1442.72, so 1443 comes back.
    const Case cases[] = {
        {0, 1800, 1800}, {1, 1800, 1801}, {0, 1440, 1440}, {1, 1440, 1443}, {0, 1136, 1138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twips);
        SetUnits(c.unit);
        std::string text;
        FormatTwips(text, c.twips, 2);
        int back = 0;
        // Without a parsed value the comparisons below would mean nothing, so a failure ends the
        // test.
        ASSERT_TRUE(ParseTwips(text, back));
        EXPECT_EQ(back, c.stored) << text;
        std::string again;
        FormatTwips(again, back, 2);
        // The twips may shift on the first pass, but the text must not: 1443 / 568 is again
        // written as 2.54.
        EXPECT_EQ(again, text);
    }
}

TEST_F(RtfOptionsTest, TheUnitFollowsTheLocaleUntilOneIsStored)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The unit is chosen while loading, so a new default locale needs another load before GetUnits
    // is checked.
    quillset::LoadRtfEditorOptions();
    EXPECT_EQ(GetUnits(), 0);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    quillset::LoadRtfEditorOptions();
    EXPECT_EQ(GetUnits(), 1);
    EXPECT_TRUE(quillset::RtfOptions().wordSel);
    EXPECT_EQ(quillset::RtfOptions().pageMargins.left, 1800);
    EXPECT_EQ(quillset::RtfOptions().pageMargins.top, 1440);

    // Changed settings survive a restart.
    SetUnits(3);
    quillset::RtfOptions().wordSel = false;
    quillset::RtfOptions().pageMargins = {720, 360, 1080, 1440};
    OptionsForDocType(1).m_nWordWrap = 2;
    // The length is given because the array holds a zero byte, at which a plain C string would
    // end. This checks that a layout is stored as bytes, not as text.
    OptionsForDocType(2).GetDockState(true) = QByteArray("layout\0bytes", 12);
    quillset::SaveRtfEditorOptions();
    // Clearing the options in memory makes sure that the values checked below come from the
    // profile.
    quillset::RtfOptions() = quillset::RtfEditorOptions();
    quillset::LoadRtfEditorOptions();
    // The Russian locale is still the default and would give 1, so 3 shows that the stored unit
    // wins.
    EXPECT_EQ(GetUnits(), 3);
    EXPECT_FALSE(quillset::RtfOptions().wordSel);
    EXPECT_EQ(quillset::RtfOptions().pageMargins.left, 720);
    EXPECT_EQ(quillset::RtfOptions().pageMargins.right, 1080);
    EXPECT_EQ(OptionsForDocType(1).m_nWordWrap, 2);
    EXPECT_EQ(OptionsForDocType(3).m_nWordWrap, 0);
    // The layout was set for type 2 and is read for type 3: the two text types share one dock
    // state.
    EXPECT_EQ(DockStateForDocType(3, true), QByteArray("layout\0bytes", 12));
    EXPECT_TRUE(IsTextDocType(3));
    EXPECT_FALSE(IsTextDocType(1));
}

// A damaged profile leaves the defaults: a rectangle of the wrong length or checksum, a
// layout whose checksum does not match, a frame that lies off the screen.
TEST_F(RtfOptionsTest, DamagedValuesLeaveTheDefaults)
{
    const std::string file = profile::ApplicationProfileName();
    const struct { const char* section; const char* key; const char* value; } damaged[] = {
        {"Options", "PageMargin", "D0020000A0050000D0020000"},   // 12 bytes, no checksum
        {"Options", "FrameRect", "00000000000000000000000000000000FF"},
        {"RTF", "Layout2", "0102030405FF"},
        {"Text", "Layout2", "zz"},
        {"RTF", "Wrap", "7"},
    };
    // Writing straight to the profile bypasses SaveRtfEditorOptions, so the loader meets these
    // values exactly as given.
    for (const auto& value : damaged)
        ASSERT_TRUE(profile::WriteString(value.section, value.key, value.value, file));
    quillset::LoadRtfEditorOptions();
    EXPECT_EQ(quillset::RtfOptions().pageMargins.left, 1800);
    EXPECT_EQ(quillset::RtfOptions().pageMargins.bottom, 1440);
    EXPECT_TRUE(quillset::RtfOptions().frameRect.isEmpty());
    EXPECT_TRUE(DockStateForDocType(1, true).isEmpty());
    EXPECT_TRUE(DockStateForDocType(2, true).isEmpty());
    // The stored wrap of 7 is out of range and gives way to the default of 1 for this type.
    EXPECT_EQ(OptionsForDocType(1).m_nWordWrap, 1);

    // A frame remembered on a larger screen, now beside the screen, is forgotten; one on it
    // is kept.
    quillset::RtfOptions().frameRect = QRect(5000, 5000, 800, 600);
    quillset::SaveRtfEditorOptions();
    quillset::LoadRtfEditorOptions();
    EXPECT_TRUE(quillset::RtfOptions().frameRect.isEmpty());
    quillset::RtfOptions().frameRect = QRect(20, 30, 400, 300);
    quillset::SaveRtfEditorOptions();
    quillset::LoadRtfEditorOptions();
    EXPECT_EQ(quillset::RtfOptions().frameRect, QRect(20, 30, 400, 300));
}

}
}
