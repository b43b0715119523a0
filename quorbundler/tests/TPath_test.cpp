// Paths, listings, file operations and the small text operations.
#include <quorbundler/TPath.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

TEST(TPathTexts, PartsHexGuidAndTextAfter)
{
    EXPECT_EQ(TPath("/a/b.txt").Folder(), "/a");
    EXPECT_EQ(TPath("Other\\x.qxe").Folder(), "Other");
    EXPECT_EQ(TPath("b.txt").Folder(), "");
    EXPECT_EQ(TPath("/a/b.tar.gz").Extension(), ".gz");
    EXPECT_EQ(TPath("/a/b").Extension(), "");
    EXPECT_EQ(TPath("/a/b.txt").NameWithExtension(), "b.txt");

    std::vector<std::uint8_t> bytes{9};
    EXPECT_FALSE(HexToBytes("0A1", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
    ASSERT_TRUE(HexToBytes("0aFF", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(BytesToHex(bytes.data(), bytes.size()), "00FF");
    EXPECT_EQ(BytesToHex(nullptr, 0), "");

    const std::string guid = NewGuidText();
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid[8], '-');
    EXPECT_NE(guid, NewGuidText());

    EXPECT_EQ(TextAfterLast("C:\\P\\Proj\\Other\\Proj\\x.txt", "Proj"), "x.txt");
    EXPECT_EQ(TextAfterLast("C:\\P\\x.txt", "Proj"), "");
    EXPECT_EQ(TextAfter("abc", "c"), "");
}

TEST(TPathFiles, ListingsNeverFollowLinks)
{
    const std::string root = testsupport::ProcessFolder() + "list";
    fs::create_directories(root + "/sub");
    WriteFile(root + "/a.QXI", "1");
    WriteFile(root + "/b.txt", "2");
    fs::create_directory_symlink(root + "/sub", root + "/link");
    std::vector<std::string> list;
    ListFolderEntries(list, root, "*.qxi", true, false);
    EXPECT_EQ(list, std::vector<std::string>{root + "/a.QXI"});
    TPath(root).ListFolders(list);
    EXPECT_EQ(list, std::vector<std::string>{root + "/sub"});
    ListFolderEntries(list, root, nullptr, false, false);
    EXPECT_TRUE(list.empty());
    TPath(root + "/b.txt").ListAll(list);
    EXPECT_EQ(list.size(), 4u);   // the folder of an existing file

    // Deleting the tree removes the link, never what it points to.
    const std::string outside = testsupport::ProcessFolder() + "outside";
    fs::create_directories(outside);
    WriteFile(outside + "/keep", "k");
    fs::create_directory_symlink(outside, root + "/sub/out");
    EXPECT_TRUE(DeleteFolderTree(root + "/b.txt"));
    EXPECT_TRUE(fs::exists(root + "/b.txt"));
    EXPECT_TRUE(DeleteFolderTree(root));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(ReadFile(outside + "/keep"), "k");
    EXPECT_FALSE(DeleteFolderTree(root));
    EXPECT_FALSE(DeleteFolderTree(""));
}

TEST(TPathFiles, CopyAndMoveAskBeforeReplacing)
{
    const std::string root = testsupport::ProcessFolder() + "ops/";
    fs::create_directories(root + "into");
    WriteFile(root + "a.txt", "new");
    WriteFile(root + "into/a.txt", "old");
    std::vector<std::string> asked;
    auto no = [&](const std::string& path) { asked.push_back(path); return false; };
    auto yes = [&](const std::string& path) { asked.push_back(path); return true; };

    TErrState state = TPath(root + "a.txt").CopyTo(root + "into", no);
    EXPECT_EQ(state.m_code, 1);
    EXPECT_EQ(state.m_text, "Ошибка подсистемы Shell: копирование");
    EXPECT_EQ(ReadFile(root + "into/a.txt"), "old");
    EXPECT_TRUE(TPath(root + "a.txt").CopyTo(root + "into", yes).IsOk());
    EXPECT_EQ(ReadFile(root + "into/a.txt"), "new");
    EXPECT_EQ(asked, (std::vector<std::string>{root + "into/a.txt", root + "into/a.txt"}));

    WriteFile(root + "into/a.txt", "old");
    EXPECT_EQ(TPath(root + "a.txt").MoveTo(root + "into/a.txt", no).m_text,
              "Ошибка подсистемы Shell: перемещение");
    EXPECT_TRUE(TPath(root + "a.txt").MoveTo(root + "into/a.txt", yes).IsOk());
    EXPECT_FALSE(fs::exists(root + "a.txt"));
    EXPECT_EQ(ReadFile(root + "into/a.txt"), "new");

    EXPECT_TRUE(TPath(root + "into/a.txt").RenameTo(root + "into/b.txt").IsOk());
    WriteFile(root + "into/c.txt", "c");
    EXPECT_EQ(TPath(root + "into/c.txt").RenameTo(root + "into/b.txt").m_text,
              "Ошибка подсистемы Shell: переименование");
    EXPECT_TRUE(TPath(root + "into").Delete().IsOk());
    EXPECT_FALSE(fs::exists(root + "into"));
    EXPECT_EQ(TPath(root + "into").Delete().m_text, "Ошибка подсистемы Shell: удаление");
    EXPECT_TRUE(TPath(root).FolderExists().IsOk());
    EXPECT_EQ(TPath(root).FileExists().m_code, 2);
}
