// Paths, listings, file operations and the small text operations.
#include <quorbundler/TPath.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

// Runs the work in a child process that the files' modes bind as they bind any user: root
// gives up overriding them. The child's exit code is the work's result.
int RunBoundByFileModes(const std::function<int()>& work)
{
    // The child works on a copy of the memory, so whatever the work changes there is lost to the
    // parent; only the files on disk and the exit code come back. An exit code keeps eight bits,
    // enough for the small codes used here. The child leaves through _exit, which skips the exit
    // handlers it inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) {
        // A process id of 0 means the caller itself. This version of the interface splits the
        // capability sets over two 32-bit halves, hence the array of two.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            ::_exit(100);
        // The three capabilities have numbers below 32, so their bits are in the first half.
        // Without them even root is held to the mode bits of files and folders.
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[0].effective &= ~(1u << capability);
        if (::syscall(SYS_capset, &header, data) != 0)
            ::_exit(101);
        ::_exit(work());
    }
    int status = 0;
    // A failed fork is tested first, as waitpid with -1 would wait for any child. A child ended by
    // a signal has no exit code and also gives -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The entries of a folder by name, hidden ones too.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The iterator returns the entries in no set order and leaves out the dot entries, so the
    // sorted list can be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(TPathTexts, PartsHexGuidAndTextAfter)
{
    EXPECT_EQ(TPath("/a/b.txt").Folder(), "/a");
    // Both separators are understood, so paths stored with backslashes can be split too.
    EXPECT_EQ(TPath("Other\\x.qxe").Folder(), "Other");
    EXPECT_EQ(TPath("b.txt").Folder(), "");
    // Only the last dot counts, and it belongs to the extension.
    EXPECT_EQ(TPath("/a/b.tar.gz").Extension(), ".gz");
    EXPECT_EQ(TPath("/a/b").Extension(), "");
    EXPECT_EQ(TPath("/a/b.txt").NameWithExtension(), "b.txt");

    // The 9 shows whether the output is touched: three digits do not make whole bytes, and the
    // call fails with the vector as it was.
    std::vector<std::uint8_t> bytes{9};
    EXPECT_FALSE(HexToBytes("0A1", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
    ASSERT_TRUE(HexToBytes("0aFF", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(BytesToHex(bytes.data(), bytes.size()), "00FF");
    EXPECT_EQ(BytesToHex(nullptr, 0), "");

    const std::string guid = NewGuidText();
    // 32 hexadecimal digits and four hyphens, the first of them after eight digits.
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid[8], '-');
    EXPECT_NE(guid, NewGuidText());

    // The mark occurs twice and the later one counts. The separator after it is dropped as well. A
    // mark that does not occur gives an empty text.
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
    // The pattern ignores case, so a.QXI matches *.qxi.
    EXPECT_EQ(list, std::vector<std::string>{root + "/a.QXI"});
    TPath(root).ListFolders(list);
    // The link to sub is not listed as a folder. The earlier entry is gone too, as a listing
    // replaces what the vector held.
    EXPECT_EQ(list, std::vector<std::string>{root + "/sub"});
    ListFolderEntries(list, root, nullptr, false, false);
    EXPECT_TRUE(list.empty());
    TPath(root + "/b.txt").ListAll(list);
    // a.QXI, b.txt, sub and the link itself. Given the path of a file, the listing is that of its
    // folder.
    EXPECT_EQ(list.size(), 4u);   // the folder of an existing file

    // Deleting the tree removes the link, never what it points to.
    const std::string outside = testsupport::ProcessFolder() + "outside";
    fs::create_directories(outside);
    WriteFile(outside + "/keep", "k");
    // The link lies one level down, so the deletion meets it while it works through the tree.
    fs::create_directory_symlink(outside, root + "/sub/out");
    // Given the path of a file, the call succeeds and the file stays.
    EXPECT_TRUE(DeleteFolderTree(root + "/b.txt"));
    EXPECT_TRUE(fs::exists(root + "/b.txt"));
    EXPECT_TRUE(DeleteFolderTree(root));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(ReadFile(outside + "/keep"), "k");
    // The folder is already gone, so a second deletion reports failure, as does an empty path.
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
    // Both answers record the path they were asked about, which shows what the question named and
    // how often it came.
    auto no = [&](const std::string& path) { asked.push_back(path); return false; };
    auto yes = [&](const std::string& path) { asked.push_back(path); return true; };

    TErrState state = TPath(root + "a.txt").CopyTo(root + "into", no);
    // A refusal is reported like a failed operation, with the old file untouched.
    EXPECT_EQ(state.m_code, 1);
    EXPECT_EQ(state.m_text, "Ошибка подсистемы Shell: копирование");
    EXPECT_EQ(ReadFile(root + "into/a.txt"), "old");
    EXPECT_TRUE(TPath(root + "a.txt").CopyTo(root + "into", yes).IsOk());
    EXPECT_EQ(ReadFile(root + "into/a.txt"), "new");
    // One question for each attempt, and it names the file inside the folder, not the folder given
    // as the target.
    EXPECT_EQ(asked, (std::vector<std::string>{root + "into/a.txt", root + "into/a.txt"}));

    WriteFile(root + "into/a.txt", "old");
    // Here the target is the full path of the file, not the folder it lies in.
    EXPECT_EQ(TPath(root + "a.txt").MoveTo(root + "into/a.txt", no).m_text,
              "Ошибка подсистемы Shell: перемещение");
    EXPECT_TRUE(TPath(root + "a.txt").MoveTo(root + "into/a.txt", yes).IsOk());
    EXPECT_FALSE(fs::exists(root + "a.txt"));
    EXPECT_EQ(ReadFile(root + "into/a.txt"), "new");

    EXPECT_TRUE(TPath(root + "into/a.txt").RenameTo(root + "into/b.txt").IsOk());
    WriteFile(root + "into/c.txt", "c");
    // Renaming takes no question to ask, so a name already in use makes it fail.
    EXPECT_EQ(TPath(root + "into/c.txt").RenameTo(root + "into/b.txt").m_text,
              "Ошибка подсистемы Shell: переименование");
    // The folder still holds b.txt and c.txt, so this deletes a folder with its contents.
    EXPECT_TRUE(TPath(root + "into").Delete().IsOk());
    EXPECT_FALSE(fs::exists(root + "into"));
    EXPECT_EQ(TPath(root + "into").Delete().m_text, "Ошибка подсистемы Shell: удаление");
    EXPECT_TRUE(TPath(root).FolderExists().IsOk());
    // A folder at the path is not a file and has a code of its own.
    EXPECT_EQ(TPath(root).FileExists().m_code, 2);
}

// A move or copy that replaces an entry leaves the old one whole until the new one stands in
// its place, on one file system and across two, whatever stops it: a target folder nobody may
// write, a source nobody may read, a disk that fills half way.
TEST(TPathFiles, AReplacingMoveOrCopyKeepsTheOldEntryUntilTheNewOneStands)
{
    enum class Hindrance { None, ReadOnlyTargetFolder, UnreadableSource, DiskFull };
    struct Case
    {
        const char* what;
        TPath::Operation operation;
        // Puts the source on another file system, where a rename cannot reach and a move has to
        // copy the content and then delete the source.
        bool otherFileSystem;
        bool sourceFolder;
        bool targetFolder;
        Hindrance hindrance;
    };
    using Op = TPath::Operation;
    const Case cases[] = {
        {"file over file", Op::Move, false, false, false, Hindrance::None},
        {"file over file across", Op::Move, true, false, false, Hindrance::None},
        {"folder over folder", Op::Move, false, true, true, Hindrance::None},
        {"folder over folder across", Op::Move, true, true, true, Hindrance::None},
        {"file over folder", Op::Move, false, false, true, Hindrance::None},
        {"copied file over file", Op::Copy, false, false, false, Hindrance::None},
        {"read-only target folder", Op::Move, false, false, false, Hindrance::ReadOnlyTargetFolder},
        {"read-only target folder across", Op::Move, true, false, false,
         Hindrance::ReadOnlyTargetFolder},
        {"unreadable source across", Op::Move, true, false, false, Hindrance::UnreadableSource},
        {"disk full across", Op::Move, true, false, false, Hindrance::DiskFull},
        {"folder, disk full across", Op::Move, true, true, true, Hindrance::DiskFull},
        {"copy, disk full", Op::Copy, false, false, false, Hindrance::DiskFull},
    };
    const std::string big(64 * 1024, 'n');
    const std::string old = "the old content";
    testsupport::TemporaryFolder elsewhere("move", "/dev/shm");
    struct stat here{}, there{};
    ASSERT_EQ(::stat(testsupport::ProcessFolder().c_str(), &here), 0);
    ASSERT_EQ(::stat(elsewhere.Path().c_str(), &there), 0);
    // On one file system the cases marked as across would test a plain rename, so the test stops
    // here.
    ASSERT_NE(here.st_dev, there.st_dev) << "the second folder lies on the same file system";

    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string n = std::to_string(index++);
        const std::string sourceRoot =
            (c.otherFileSystem ? elsewhere.Path() : testsupport::ProcessFolder()) + "from" + n;
        const std::string folder = testsupport::ProcessFolder() + "into" + n;
        const std::string source = sourceRoot + "/entry";
        const std::string target = folder + "/entry";
        fs::create_directories(sourceRoot);
        fs::create_directories(folder);
        // An entry that is a folder gets one file inside it, under different names at the source
        // and the target, so that a merge of the two folders could be told from a replacement.
        const std::string sourceFile = c.sourceFolder ? source + "/inner.txt" : source;
        const std::string targetFile = c.targetFolder ? target + "/old.txt" : target;
        WriteFile(sourceFile, big);
        WriteFile(targetFile, old);
        if (c.hindrance == Hindrance::ReadOnlyTargetFolder) {
            // Without write permission on the folder no entry in it can be made, renamed or
            // removed, though its files can still be read.
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        }
        if (c.hindrance == Hindrance::UnreadableSource) {
            ASSERT_EQ(::chmod(sourceFile.c_str(), 0), 0);
        }

        // The child process also keeps the size limit to itself, so the parent's own writes are
        // not held to it.
        const int code = RunBoundByFileModes([&] {
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (c.hindrance == Hindrance::DiskFull)
                limit = std::make_unique<testsupport::FileSizeLimit>(big.size() / 4);
            const auto yes = [](const std::string&) { return true; };
            // Into the folder, where the entry of the same name stands.
            const TErrState state = c.operation == Op::Move ? TPath(source).MoveTo(folder, yes)
                                                            : TPath(source).CopyTo(folder, yes);
            return state.m_code;
        });
        ::chmod(folder.c_str(), 0755);
        ::chmod(sourceFile.c_str(), 0644);

        if (c.hindrance == Hindrance::None) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(ReadFile(c.sourceFolder ? target + "/inner.txt" : target), big);
            // The old folder is replaced, not merged with the new one.
            EXPECT_FALSE(fs::exists(target + "/old.txt"));
            // A copy keeps its source and a move removes it.
            EXPECT_EQ(fs::exists(source), c.operation == Op::Copy);
        } else {
            // The code must be the operation's own 1: the helper's 100, 101 and -1 mean that the
            // child was not set up or did not end normally.
            EXPECT_EQ(code, 1);
            EXPECT_EQ(ReadFile(targetFile), old);
            EXPECT_EQ(ReadFile(sourceFile), big);
            if (c.targetFolder) {
                // Nothing of the new folder may have got into the old one before the operation
                // failed.
                EXPECT_EQ(Names(target), std::vector<std::string>{"old.txt"});
            }
        }
        // Nothing half-made or set aside stays beside the target.
        EXPECT_EQ(Names(folder), std::vector<std::string>{"entry"});
    }
}
