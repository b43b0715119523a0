// Special folders follow the XDG variables and the overrides.
#include <folders/Folders.h>
#include <folders/TrustedLibrary.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using folders::Kind;

// No variable is set here, so the test checks the environment the process already runs in. A
// folder outside the root would let other tests write into the real folders of the user or the
// machine.
TEST(Folders, TestProcessFoldersArePrivate)
{
    const std::string root = testsupport::ProcessFolder();
    for (Kind kind : {Kind::UserAppData, Kind::UserDocuments, Kind::CommonAppData,
                      Kind::CommonDocuments, Kind::System}) {
        const std::string path = folders::Path(kind);
        SCOPED_TRACE(path);
        // Only the first root.size() characters are compared, so a folder at any depth below the
        // root passes.
        EXPECT_EQ(path.compare(0, root.size(), root), 0);
        EXPECT_EQ(path.back(), '/');
    }
}

TEST(Folders, FallBackToHomeAndMachineFolders)
{
    const std::string root = testsupport::ProcessFolder();
    for (const char* name : {"XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "QUOR_COMMON_APPDATA",
                             "QUOR_COMMON_DOCUMENTS", "QUOR_SYSCONF_DIR"})
        ::unsetenv(name);
    ::setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
    // HOME is left alone, so these two lines need it to be the "home" folder under the root
    // already.
    EXPECT_EQ(folders::Path(Kind::UserAppData), root + "home/.local/share/");
    // No user-dirs.dirs has been written yet, so the fixed name "Documents" is expected. The same
    // call gives another answer once the file exists.
    EXPECT_EQ(folders::Path(Kind::UserDocuments), root + "home/Documents/");
    EXPECT_EQ(folders::Path(Kind::CommonAppData), "/var/lib/");
    EXPECT_EQ(folders::Path(Kind::CommonDocuments), "/srv/");
    EXPECT_EQ(folders::Path(Kind::System), "/etc/");

    // Desktops keep the documents folder in user-dirs.dirs, in the user's language.
    testsupport::WriteFile(root + "config/user-dirs.dirs",
                           "# written by xdg-user-dirs-update\n"
                           "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                           "XDG_DOCUMENTS_DIR=\"$HOME/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC"
                           "\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B\"\n");
    // The entry for the desktop must be skipped, "$HOME/" replaced and the UTF-8 name converted to
    // code page 1251.
    EXPECT_EQ(folders::Path(Kind::UserDocuments), root + "home/Документы/");
}

TEST(Folders, ProgramFolderIsTheExecutablesUnlessMoved)
{
    const std::string program = folders::Path(Kind::Program);
    // This has to stop the test, because front() and back() are not defined for an empty text.
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    EXPECT_EQ(program.back(), '/');
    // The name is read from the running process, so renaming the test program means changing this
    // line.
    EXPECT_EQ(folders::ProgramName(), "PlatformFolders_test");
    ::setenv("QUOR_PROGRAM_DIR", "/opt/quor", 1);
    // The folder need not exist: Path does not look at the disk for this kind.
    EXPECT_EQ(folders::Path(Kind::Program), "/opt/quor/");
}

// Installed, the libraries and the shipped files are in the layout's folders beside the
// program folder; in the build tree (no such folders) in ../lib/ and the program folder.
TEST(Folders, LibrariesAndShippedFilesFollowTheInstallLayout)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        bool installed;
    };
    // The names double as folder names. Each case gets its own root, so the installed folders of
    // one are not found by the other, and the Cyrillic letters take every path through the
    // conversion.
    const Case cases[] = {{"Папка сборки", false}, {"Установка", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = testsupport::ProcessFolder() + c.name + "/";
        const std::string program = root + "usr/bin/";
        fs::create_directories(folders::ToOsPath(program));
        // Installed: the folders where the build's layout puts them (../lib/quor/ and
        // ../share/quor/ under the GNU defaults).
        const auto beside = [&](const char* relative) {
            // Path returns its folders without "..", so the expected text is normalised too. The
            // layout's closing "/" survives this and is needed for the comparison.
            const fs::path folder = fs::path(folders::ToOsPath(program + relative)).lexically_normal();
            fs::create_directories(folder);
            return folders::FromOsPath(folder.string());
        };
        const std::string libraries =
            c.installed ? beside(QUOR_LIBRARIES_FROM_PROGRAMS) : root + "usr/lib/";
        const std::string resources = c.installed ? beside(QUOR_RESOURCES_FROM_PROGRAMS) : program;
        // The folders must be there before Path is called, since their existence decides between
        // the two layouts.
        fs::create_directories(folders::ToOsPath(libraries));
        ::setenv("QUOR_PROGRAM_DIR", folders::ToOsPath(program).c_str(), 1);
        EXPECT_EQ(folders::Path(Kind::Libraries), libraries);
        EXPECT_EQ(folders::Path(Kind::Resources), resources);

        // A library named bare is found in that library folder.
        testsupport::WriteFile(folders::ToOsPath(libraries + "libQuorLayout.so"), "");
        // "QuorLayout.dll" is looked for as "libQuorLayout.so". An empty file is enough, as the
        // library is found but not loaded.
        const folders::LibraryLookup lookup = folders::FindTrustedLibrary("QuorLayout.dll");
        EXPECT_EQ(lookup.result, folders::LibraryLookup::Found) << lookup.why;
        // The lookup resolves links, so the expected path is resolved as well, in case the test's
        // root is reached through one.
        EXPECT_EQ(lookup.resolved,
                  fs::canonical(folders::ToOsPath(libraries + "libQuorLayout.so")).string());
    }
    ::unsetenv("QUOR_PROGRAM_DIR");
}

TEST(Folders, PathsCrossTheOsEdgeAsUtf8)
{
    // Plain Cyrillic literals are code page 1251 here; UTF-8 is spelt out in bytes, two for each
    // letter.
    EXPECT_EQ(folders::ToOsPath("/tmp/Папка"),
              "/tmp/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0");
    EXPECT_EQ(folders::FromOsPath("/tmp/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"),
              "/tmp/Папка");
    EXPECT_EQ(folders::FromWindowsSeparators("Amberline Systems Inc\\Quor Server\\"),
              "Amberline Systems Inc/Quor Server/");
}

}
