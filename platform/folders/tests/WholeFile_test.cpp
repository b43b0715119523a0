// Files written whole: the new content or the old one, never a part; the permissions, the
// modification time and a link kept; nothing left behind.
#include <folders/WholeFile.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

namespace {

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    while (dirent* entry = listing ? ::readdir(listing) : nullptr)
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.insert(entry->d_name);
    if (listing)
        ::closedir(listing);
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status{};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

class WholeFiles : public ::testing::Test
{
protected:
    testsupport::TemporaryFolder m_folder;
    const std::string m_path = m_folder.Path() + "отчёт.txt";
};

TEST_F(WholeFiles, ANewFileAndAReplacedOneHoldTheNewBytesAndKeepTheirPermissions)
{
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(folders::WriteWholeFile(m_path, "first"));
    EXPECT_EQ(testsupport::ReadFile(m_path), "first");
    EXPECT_EQ(ModeOf(m_path), 0644u);

    ASSERT_EQ(::chmod(m_path.c_str(), 0600), 0);
    ASSERT_TRUE(folders::WriteWholeFile(m_path, ""));
    EXPECT_EQ(testsupport::ReadFile(m_path), "");
    EXPECT_EQ(ModeOf(m_path), 0600u);
    ::umask(mask);
    EXPECT_EQ(Names(m_folder.Path()), std::set<std::string>{"отчёт.txt"});
}

TEST_F(WholeFiles, AFailedWriteKeepsTheOldFileAndLeavesNothingElse)
{
    testsupport::WriteFile(m_path, "the old content");
    {
        testsupport::FileSizeLimit full(4096);
        folders::WholeFile file(m_path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_FALSE(file.Write(std::string(10000, 'x')));
        EXPECT_EQ(file.Error(), EFBIG);
        EXPECT_FALSE(file.Write("more")) << "a failed file takes nothing more";
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(testsupport::ReadFile(m_path), "the old content");

    // Not committed: the temporary file goes, the old one stays.
    {
        folders::WholeFile file(m_path);
        ASSERT_TRUE(file.Write("abandoned"));
    }
    EXPECT_EQ(testsupport::ReadFile(m_path), "the old content");
    EXPECT_EQ(Names(m_folder.Path()), std::set<std::string>{"отчёт.txt"});

    // A folder that is not there, or one nobody may write (root may write anywhere).
    EXPECT_FALSE(folders::WriteWholeFile(m_folder.Path() + "absent/x.txt", "x"));
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
        folders::WholeFile file(m_path);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Error(), EACCES);
        EXPECT_FALSE(file.Commit());
        ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0755), 0);
        EXPECT_EQ(testsupport::ReadFile(m_path), "the old content");
    }
}

TEST_F(WholeFiles, AnOutsideWriterATimeAndALink)
{
    // A writer of its own writes the temporary file; the file gets the time it is given.
    {
        folders::WholeFile file(m_path);
        std::FILE* own = std::fopen(file.OsTemporaryPath().c_str(), "rb+");
        ASSERT_NE(own, nullptr);
        std::fputs("written outside", own);
        ASSERT_EQ(std::fclose(own), 0);
        file.SetModificationTime(946684800);   // 2000-01-01 00:00:00 UTC
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(testsupport::ReadFile(m_path), "written outside");
    struct stat status{};
    ASSERT_EQ(::stat(m_path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 946684800);

    // Through a link the link stays and its target takes the content.
    const std::string link = m_folder.Path() + "link.txt";
    ASSERT_EQ(::symlink(m_path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(folders::WriteWholeFile(link, "through the link"));
    struct stat linkStatus{};
    ASSERT_EQ(::lstat(link.c_str(), &linkStatus), 0);
    EXPECT_TRUE(S_ISLNK(linkStatus.st_mode));
    EXPECT_EQ(testsupport::ReadFile(m_path), "through the link");
    EXPECT_EQ(Names(m_folder.Path()), (std::set<std::string>{"link.txt", "отчёт.txt"}));
}

}
