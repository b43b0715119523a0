// Version order, module names, version numbers read from files, and the program locale.
#include <quorcore/LibraryEntry.h>
#include <quorkit/CVersionInfo.h>

#include <testing/TestEnvironment.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <dlfcn.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>

namespace {

// _SetLocale gives the calling thread a Russian locale of its own, which the process's
// setlocale does not undo: each later case starts on the C locale the test main set, or
// the system's error texts it compares come in Russian.
void RestoreProcessLocale()
{
    ::uselocale(LC_GLOBAL_LOCALE);
    std::setlocale(LC_ALL, "C");
}
const bool LocaleReset = testsupport::AddTestReset(RestoreProcessLocale);

std::string QuorCoreFile()
{
    link_map* map = nullptr;
    EXPECT_EQ(::dlinfo(GetQuorCoreInstance(), RTLD_DI_LINKMAP, &map), 0);
    return map ? map->l_name : "";
}

TEST(CompareVer, OrdersTheMostSignificantHalvesFirst)
{
    struct Case { std::uint32_t firstMost, firstLeast, secondMost, secondLeast; int order; };
    constexpr Case cases[] = {
        {0x00010002, 0, 0x00010001, 0xFFFFFFFF, 1},
        {1, 5, 1, 5, 0},
        {1, 4, 1, 5, -1},
        {0x80000000, 0, 0x7FFFFFFF, 0, 1},     // unsigned: the top bit is the largest
        {2, 0x80000000, 2, 1, 1},
        {0, 0, 0xFFFFFFFF, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstMost << '.' << c.firstLeast << " vs "
                                        << c.secondMost << '.' << c.secondLeast);
        EXPECT_EQ(CompareVer(c.firstMost, c.firstLeast, c.secondMost, c.secondLeast), c.order);
        EXPECT_EQ(CompareVer(c.secondMost, c.secondLeast, c.firstMost, c.firstLeast), -c.order);
    }
}

TEST(GetModuleName, GivesTheFileNameWithoutItsFolder)
{
    std::string name = "left over";
    GetModuleName(nullptr, name);
    EXPECT_EQ(name, "");
    GetModuleName(GetQuorCoreInstance(), name);
    EXPECT_EQ(name, "libQuorCore.so");
    GetModuleName(::dlopen(nullptr, RTLD_LAZY), name);
    EXPECT_EQ(name, "QuorCore_test");
    EXPECT_EQ(GetModuleHandleOf(reinterpret_cast<const void*>(&CompareVer)),
              GetQuorCoreInstance());
    EXPECT_EQ(GetModuleHandleOf(nullptr), nullptr);
}

TEST(GetFileVersion, ReadsTheNumbersTheBuildGaveTheModule)
{
    const CVersionInfo versionInfo(GetQuorCoreInstance());
    const VS_FIXEDFILEINFO* table = versionInfo.GetFixedFileInfo();
    ASSERT_NE(table, nullptr);
    std::uint32_t numbers[4] = {};
    ASSERT_TRUE(GetFileVersion(QuorCoreFile().c_str(), &numbers[0], &numbers[1], &numbers[2],
                               &numbers[3]));
    EXPECT_EQ(numbers[0], table->dwFileVersionMS);
    EXPECT_EQ(numbers[1], table->dwFileVersionLS);
    EXPECT_EQ(numbers[2], table->dwProductVersionMS);
    EXPECT_EQ(numbers[3], table->dwProductVersionLS);
    EXPECT_TRUE(GetFileVersion(QuorCoreFile().c_str(), nullptr, nullptr, nullptr, nullptr));

    std::uint32_t moduleNumbers[4] = {};
    ASSERT_TRUE(GetModuleVer(GetQuorCoreInstance(), &moduleNumbers[0], &moduleNumbers[1],
                             &moduleNumbers[2], &moduleNumbers[3]));
    EXPECT_TRUE(std::equal(std::begin(numbers), std::end(numbers), std::begin(moduleNumbers)));
    // The program's own file has its table too.
    EXPECT_TRUE(GetModuleVer(::dlopen(nullptr, RTLD_LAZY), nullptr, nullptr, nullptr, nullptr));
}

TEST(GetFileVersion, RefusesFilesWithoutVersionData)
{
    std::ifstream library(QuorCoreFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(library)),
                            std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    const std::string folder = testsupport::ProcessFolder();
    testsupport::WriteFile(folder + "text.so", "no version here");
    // Cut off before its section table, which an ELF file keeps at its end.
    testsupport::WriteFile(folder + "cut.so", bytes.substr(0, bytes.size() / 2));
    std::string wrongTable = bytes;
    wrongTable[0x3E] = '\xF0';   // the index of the section names, beyond the table
    wrongTable[0x3F] = '\x7F';
    testsupport::WriteFile(folder + "names.so", wrongTable);

    std::uint32_t most = 7;
    for (const std::string& path : {std::string(), folder + "missing.so", folder + "text.so",
                                    folder + "cut.so", folder + "names.so",
                                    std::string("/proc/self/status")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(GetFileVersion(path.c_str(), &most, nullptr, nullptr, nullptr));
    }
    EXPECT_FALSE(GetFileVersion(nullptr, &most, nullptr, nullptr, nullptr));
    EXPECT_EQ(most, 7u);
    EXPECT_FALSE(GetModuleVer(nullptr, &most, nullptr, nullptr, nullptr));
}

// The locale of the thread's category: its own when it has one, else the process's.
std::string ThreadLocaleName(int category)
{
    const locale_t locale = ::uselocale(locale_t(0));
    if (locale == LC_GLOBAL_LOCALE)
        return std::setlocale(category, nullptr);
    return ::nl_langinfo_l(_NL_LOCALE_NAME(category), locale);
}

TEST(SetLocale, KeepsThePeriodInNumbersUnderTheRussianLocale)
{
    _SetLocale();
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(ThreadLocaleName(LC_NUMERIC), "C");
    if (locale_t russian = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", locale_t(0))) {
        ::freelocale(russian);
        EXPECT_EQ(ThreadLocaleName(LC_TIME).substr(0, 5), "ru_RU");
    } else {
        EXPECT_EQ(ThreadLocaleName(LC_TIME), "C.UTF-8");
    }
    // Other threads use the C library's global locale, which is set alike.
    std::string numeric;
    std::string time;
    std::thread([&] {
        numeric = ThreadLocaleName(LC_NUMERIC);
        time = ThreadLocaleName(LC_TIME);
    }).join();
    EXPECT_EQ(numeric, "C");
    EXPECT_EQ(time, ThreadLocaleName(LC_TIME));
    std::setlocale(LC_ALL, "C");
}

// The programs speak Russian whatever the environment names; a language the process chose
// first stays.
TEST(SetLocale, MakesTheInterfaceRussianUnlessALanguageWasChosenFirst)
{
    struct Case
    {
        const char* lang;
        bool chooseEnglishFirst;
        ui::Language expected;
    };
    const char* before = std::getenv("LANG");
    const std::string saved = before ? before : "";
    for (const Case& c : {Case{"C.UTF-8", false, ui::Language::Russian},
                          Case{"en_US.UTF-8", false, ui::Language::Russian},
                          Case{"ru_RU.UTF-8", false, ui::Language::Russian},
                          Case{"ru_RU.UTF-8", true, ui::Language::English}}) {
        SCOPED_TRACE(std::string(c.lang) + (c.chooseEnglishFirst ? ", English first" : ""));
        ::setenv("LANG", c.lang, 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ui::ResetUiLanguage();
        if (c.chooseEnglishFirst) {
            ASSERT_TRUE(ui::SetUiLanguage(ui::Language::English));
        }
        _SetLocale();
        EXPECT_EQ(ui::UiLanguage(), c.expected);
    }
    if (before)
        ::setenv("LANG", saved.c_str(), 1);
    else
        ::unsetenv("LANG");
    ui::ResetUiLanguage();
    std::setlocale(LC_ALL, "C");
}

}
