// The workstation's settings section: the keys as the runtime reads and writes them, the
// password only from the user's own file at mode 0600, and the profile colours.
#include <shell/CLaunchpadApp.h>

#include <interpreter/sSqlManager.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <ui/Colors.h>
#include <waypoint/ProfilePaths.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Each test writes a small settings file, lets the application read it, and compares the
// process-wide statics and the first connection with what the file said; some then write the
// section back and search the text. The connection only carries names and a password here and is
// not opened. SetUp gives the statics known values first, because a key that is absent or unusable
// can leave the old value standing. The file written is the first path the profile look-up
// returns, so the tests and the application share one file.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
        std::vector<std::string> paths;
        GetPrivateProfilePaths(paths, false);
        ASSERT_FALSE(paths.empty());
        // The look-up gives the path in Windows-1251, while the file calls below need UTF-8.
        m_file = text::Cp1251ToUtf8(paths.front());
        first = app.GetNewSqlManager();
        app.SetFirstConnect(first);
        sRuntimeHost::s_setup = 0;
        sRuntimeHost::m_timeout = 300;
        sRuntimeHost::s_lockTimeout = 5;
        CLaunchpadApp::m_idle = 3000;
        CLaunchpadApp::s_FontDialog.clear();
    }
    void TearDown() override
    {
        sRuntimeHost::s_setup = 0;
        sRuntimeHost::s_lockTimeout = 5;
        waypoint::ResetProcessState();
    }
    // Content arrives in Windows-1251, like the literals it is compared with, and goes to disk as
    // UTF-8. The mode is set by chmod after the writing, so neither the umask nor the mode of an
    // earlier file decides it.
    void Write(const std::string& content, mode_t mode = 0600)
    {
        testsupport::WriteFile(m_file, text::Cp1251ToUtf8(content));
        chmod(m_file.c_str(), mode);
    }

    CLaunchpadApp app;
    sSqlManager* first = nullptr;
    std::string m_file;
};

TEST_F(Settings, TheArmSectionSetsTheRun)
{
    // Several values are not taken as they stand. SETUP stops at the first text after the number,
    // giving 0x2000011; the backslashes of helphtml become slashes; XY=120, 80 leaves both zooms
    // at 100, yet its third part still names the dialog font. The connection's name "@@" comes
    // from the reading itself, not from a key.
    Write("[ARM]\nDSN=Склад\nUID=ivan\nUSERDB=store\nMODULE=SALES\nSHOW=viewer\nDEVMODE=1\n"
          "TIMEOUT=45\nFormOptions=0x30\nSETUP=0x2000011 and more\nhelphtml=C:\\Temp\\help\n"
          "XY=120, 80, Tahoma\nDefListFont=Courier\nDesignerChildFrame=2\n");
    app.ReadARMSection();
    EXPECT_EQ(first->GetName(), "@@");
    EXPECT_EQ(first->GetDictionary(), "Склад");
    EXPECT_EQ(first->GetUser(), "ivan");
    EXPECT_EQ(app.m_strUserDatabase, "store");
    EXPECT_EQ(app.GetModuleCode(), "SALES");
    EXPECT_EQ(CLaunchpadApp::s_viewver, "viewer");
    EXPECT_EQ(app.m_moduleCheck, 1u);
    EXPECT_EQ(sRuntimeHost::m_timeout, 45u);
    EXPECT_EQ(CLaunchpadApp::s_global_form_options, 0x30u);
    EXPECT_EQ(sRuntimeHost::s_setup, 0x2000011u);
    EXPECT_EQ(CLaunchpadApp::s_strTmpHtmlPath, "C:/Temp/help");
    EXPECT_EQ(CLaunchpadApp::s_zoomX, 100);
    EXPECT_EQ(CLaunchpadApp::s_zoomY, 100);
    EXPECT_EQ(CLaunchpadApp::s_FontDialog, "Tahoma");
    EXPECT_EQ(CLaunchpadApp::s_FontList, "Courier");
    EXPECT_EQ(CLaunchpadApp::m_eCallDesignerChildFrame, 2);
    EXPECT_FALSE(CLaunchpadApp::MatchedFontFamily("Tahoma").empty())
        << "a font that is not installed is matched to one that is";
}

TEST_F(Settings, TheIdleIntervalIsAMultipleOfAHundred)
{
    // Values round down to a hundred, so 3099 gives 3000, and whatever falls below 100 is raised
    // to it, as 50 and -5 are.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"150", 100}, {"250", 200}, {"50", 100}, {"100", 100}, {"3099", 3000}, {"-5", 100}};
    for (const auto& [value, idle] : cases) {
        SCOPED_TRACE(value);
        Write(std::string("[ARM]\nIDLE=") + value + "\n");
        app.ReadARMSection();
        EXPECT_EQ(CLaunchpadApp::m_idle, idle);
    }
}

TEST_F(Settings, TheLockTimeOutIsInSecondsAndAnythingElseKeepsTheDefault)
{
    // Zero is a valid value and text after the digits is dropped, so "12 s" gives 12. An absent,
    // empty, wordy or negative value leaves the 5 already there.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"LOCKTIMEOUT=3\n", 3}, {"LockTimeout=0\n", 0}, {"LOCKTIMEOUT=12 s\n", 12},
        {"", 5}, {"LOCKTIMEOUT=\n", 5}, {"LOCKTIMEOUT=soon\n", 5}, {"LOCKTIMEOUT=-1\n", 5}};
    for (const auto& [line, seconds] : cases) {
        SCOPED_TRACE(line);
        // A rejected value leaves the static alone, so without this the 12 of the third case would
        // still be there when the fourth expects 5.
        sRuntimeHost::s_lockTimeout = 5;
        Write(std::string("[ARM]\n") + line);
        app.ReadARMSection();
        EXPECT_EQ(sRuntimeHost::s_lockTimeout, seconds);
    }
}

TEST_F(Settings, APasswordCountsOnlyInTheUsersOwnFileAtMode0600)
{
    // Both halves use the same content and differ only in the mode. At 0644 the password stays
    // empty and a single line of warning appears; at 0600 it is taken in silence.
    Write("[ARM]\nDSN=x\nUID=ivan\nPWD=тайна\n", 0644);
    testing::internal::CaptureStderr();
    app.ReadARMSection();
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first->GetPassword(), "");
    EXPECT_NE(warning.find("PWD ignored"), std::string::npos);
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1);

    Write("[ARM]\nDSN=x\nUID=ivan\nPWD=тайна\n", 0600);
    testing::internal::CaptureStderr();
    app.ReadARMSection();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(first->GetPassword(), "тайна");

    // A new user and password are set on the connection so that the file shows which of them the
    // writing passes on.
    first->SetAttributes("@@", "Склад", "petr", "новая");
    app.WriteARMSection();
    const std::string written = text::Utf8ToCp1251(testsupport::ReadFile(m_file));
    EXPECT_NE(written.find("UID=petr"), std::string::npos) << written;
    EXPECT_NE(written.find("DSN=Склад"), std::string::npos);
    EXPECT_EQ(written.find("новая"), std::string::npos) << "the password is never written";
}

TEST_F(Settings, TheConnectionKeysStayWhenSetupSaysSo)
{
    // The reading has to come first, since it brings SETUP=2 into the static that the writing
    // obeys. DSN and UID then keep the file's text although the connection now says "other", while
    // IDLE and XY are still written.
    Write("[ARM]\nDSN=keep\nUID=keep\nSETUP=2\nIDLE=500\n");
    app.ReadARMSection();
    first->SetAttributes("@@", "other", "other", "");
    CLaunchpadApp::m_idle = 700;
    app.WriteARMSection();
    const std::string written = testsupport::ReadFile(m_file);
    EXPECT_NE(written.find("DSN=keep"), std::string::npos) << written;
    EXPECT_NE(written.find("IDLE=700"), std::string::npos);
    EXPECT_NE(written.find("XY=100,100"), std::string::npos);
}

TEST_F(Settings, ProfileColours)
{
    // The four lines cover a colour with a name, an empty value, a single number taken as a system
    // colour index (15 is COLOR_BTNFACE) and unreadable text. The empty and the unreadable ones
    // each end in a system colour of their own.
    Write("[COLOR]\n10=1,2,3:Мой\n11=\n12=15\n13=garbage\n");
    app.ReadARMSection();
    // 240 is not in the file, so its colour and name are built-in defaults. The results carry
    // 0x8000000 on top of the colour, except the plain 255 given for an empty default.
    const std::uint32_t red = app.GetProfileColor(240);
    EXPECT_EQ(red, RGB(255, 0, 0) | 0x8000000u);
    EXPECT_EQ(app.GetProfileColorName(240), "Отрицательные Числа");
    EXPECT_EQ(app.GetProfileColor(10), RGB(1, 2, 3) | 0x8000000u);
    EXPECT_EQ(app.GetProfileColorName(10), "Мой");
    EXPECT_EQ(app.GetProfileColor(11), GetSysColor(COLOR_INACTIVECAPTION) | 0x8000000u);
    EXPECT_EQ(app.GetProfileColor(12), GetSysColor(COLOR_BTNFACE) | 0x8000000u);
    EXPECT_EQ(app.GetProfileColor(13), GetSysColor(COLOR_WINDOWFRAME) | 0x8000000u);
    EXPECT_EQ(app.GetProfileColor(20, ""), 255u) << "an empty default and nothing stored";
    EXPECT_EQ(app.GetProfileColor(21, "4,5,6"), RGB(4, 5, 6) | 0x8000000u);
    // A colour value itself: red and blue change places.
    EXPECT_EQ(app.GetProfileColor(RGB(1, 2, 3)), RGB(3, 2, 1) | 0x8000000u);
    // With 0x10000000 set, the low part is a system colour index: the colour is looked up first
    // and then has red and blue exchanged, as RGB(1, 2, 3), or 0x030201, became 0x010203 above.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(app.GetProfileColor(0x10000000u | COLOR_WINDOW),
              RGB(GetBValue(window), GetGValue(window), GetRValue(window)) | 0x8000000u);

    // The default for 240 reaches the file together with its name, though the file read had no
    // such line.
    app.WriteARMSection();
    const std::string written = text::Utf8ToCp1251(testsupport::ReadFile(m_file));
    EXPECT_NE(written.find("240=255,0,0:Отрицательные Числа"), std::string::npos);
    EXPECT_NE(written.find("10=1,2,3:Мой"), std::string::npos);
    EXPECT_NE(written.find("USEWINCOLOR=1"), std::string::npos);
}

}
