// The resource chain: the language chosen once, strings, bitmaps and templates found in
// the current module first and then in the modules in the order they joined.
#include <ui/Resources.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The choice holds for the whole process: a second, different language is refused, while repeating
// the same one succeeds. Tests that choose different languages therefore each need a fresh
// process.
TEST(Resources, TheLanguageIsChosenOnce)
{
    ASSERT_TRUE(ui::SetUiLanguage(ui::Language::English));
    EXPECT_EQ(ui::UiLanguage(), ui::Language::English);
    EXPECT_FALSE(ui::SetUiLanguage(ui::Language::Russian));
    EXPECT_TRUE(ui::SetUiLanguage(ui::Language::English));
    EXPECT_EQ(ui::UiLanguage(), ui::Language::English);
}

TEST(Resources, TheLanguageComesFromTheEnvironment)
{
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    // This first call makes the choice. The empty LC_ALL is passed over, and LC_MESSAGES wins over
    // LANG, which names English.
    EXPECT_EQ(ui::UiLanguage(), ui::Language::Russian);
    ::setenv("LC_MESSAGES", "C", 1);
    EXPECT_EQ(ui::UiLanguage(), ui::Language::Russian);   // chosen once
}

TEST(Resources, TheCurrentModuleComesFirstThenTheChainInOrder)
{
    ASSERT_TRUE(ui::SetUiLanguage(ui::Language::Russian));
    // A module joins the chain when it is constructed, so the order of these two declarations is
    // the search order.
    ui::ResourceModule first("first", QStringLiteral(":/uitest/first"));
    ui::ResourceModule second("second", QStringLiteral(":/uitest/second"));
    EXPECT_EQ(first.Name(), "first");

    // Both modules have string 1; with no current module the earlier one answers.
    EXPECT_EQ(ui::LoadString(1), "Первый");
    EXPECT_EQ(ui::LoadString(2), "Только в первом\r\nвторая строка: \"%s\"");
    EXPECT_EQ(ui::LoadString(3), "Только во втором");
    // The preset text shows that a failed search leaves the output argument alone.
    std::string text = "unchanged";
    EXPECT_FALSE(ui::FindString(99, text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(ui::LoadString(99), "");
    EXPECT_EQ(ui::LoadBitmap(7).size(), QSize(16, 16));
    EXPECT_FALSE(ui::FindResource(ui::ResourceKind::Dialog, 100).isEmpty());
    EXPECT_TRUE(ui::FindResource(ui::ResourceKind::Dialog, 999).isEmpty());
    EXPECT_TRUE(ui::LoadBitmap(8).isNull());
    // Bitmap 7 exists, but an id counts only within its kind, so there is no icon 7.
    EXPECT_TRUE(ui::LoadIcon(7).isNull());

    {
        // The guard makes `second` current until the end of the block, then puts back the previous
        // module, here none.
        CSetResourceHandle guard(&second);
        EXPECT_EQ(ui::CurrentResourceModule(), &second);
        EXPECT_EQ(ui::LoadString(1), "Второй");
        // `second` lacks string 2, so the search goes on from the current module to the chain.
        EXPECT_EQ(ui::LoadString(2), "Только в первом\r\nвторая строка: \"%s\"");
        EXPECT_EQ(ui::LoadBitmap(7).size(), QSize(32, 24));
        {
            // A null module changes nothing, on entry or on leaving.
            CSetResourceHandle keeps(nullptr);
            EXPECT_EQ(ui::CurrentResourceModule(), &second);
        }
        EXPECT_EQ(ui::CurrentResourceModule(), &second);
    }
    EXPECT_EQ(ui::CurrentResourceModule(), nullptr);
    EXPECT_EQ(ui::LoadString(1), "Первый");

    {
        ui::ResourceModule early("early", QStringLiteral(":/uitest/second"));
        EXPECT_EQ(ui::LoadString(1), "Первый");   // it joined last
        // `early` is destroyed while still current; unless its destructor cleared that, the
        // pointer would dangle.
        ui::SetCurrentResourceModule(&early);
    }
    // A module that leaves the chain is no longer current.
    EXPECT_EQ(ui::CurrentResourceModule(), nullptr);
}

// A compiled-in module's answers are kept by kind and id; a module on disk asks the disk
// every time, so a file that appears later is found.
TEST(Resources, LookUpsAreKeptByKindAndIdForCompiledModulesOnly)
{
    ui::ResourceModule first("first", QStringLiteral(":/uitest/first"));
    // The second round repeats the questions once the answers are kept, the empty ones included.
    // Ids 100 and 7 are asked under both kinds, so answers kept by id alone would mix them up.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(first.Path(ui::ResourceKind::Dialog, 100).isEmpty());
        EXPECT_TRUE(first.Path(ui::ResourceKind::Bitmap, 100).isEmpty());
        EXPECT_FALSE(first.Path(ui::ResourceKind::Bitmap, 7).isEmpty());
        EXPECT_TRUE(first.Path(ui::ResourceKind::Dialog, 7).isEmpty());
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ui::ResourceModule onDisk("disk", folder.path());
    // Asked before the file exists: if this empty answer were kept, the last check would fail.
    EXPECT_TRUE(onDisk.Path(ui::ResourceKind::Toolbar, 5).isEmpty());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("toolbar")));
    // The kind gives the folder and the id the file name; an empty file is enough, as only its
    // path is asked for.
    QFile file(folder.path() + QStringLiteral("/toolbar/5.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(onDisk.Path(ui::ResourceKind::Toolbar, 5), file.fileName());
}

TEST(Resources, StringsInEnglish)
{
    ASSERT_TRUE(ui::SetUiLanguage(ui::Language::English));
    ui::ResourceModule first("first", QStringLiteral(":/uitest/first"));
    ui::ResourceModule second("second", QStringLiteral(":/uitest/second"));
    EXPECT_EQ(ui::LoadString(1), "First");
    EXPECT_EQ(ui::LoadString(3), "Only in the second");
    std::string text;
    // Asked directly, a module searches only itself: string 1 is "Second" here although the chain
    // gives "First", and string 2 is not sought in `first`.
    EXPECT_TRUE(second.FindString(1, text));
    EXPECT_EQ(text, "Second");
    EXPECT_FALSE(second.FindString(2, text));
}

}
