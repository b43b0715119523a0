// The workspace file: its bytes, the profile-string rules of its map, a damaged or foreign
// file, a save that cannot finish, and what the designer keeps in it over a restart (the
// profile, the search history, the user's toolbars); the reset's new designer.
#include "StudioTesting.h"

#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/Restart.h>
#include <shell/Workspace.h>

#include <quorcore/CConfigProfile.h>
#include <quorcore/CSearchHistory.h>
#include <waypoint/ProfilePaths.h>

#include <testing/TestEnvironment.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace studiotest;

namespace {

// Taking ints lets hex numbers and character literals stand side by side in one list; each is cut
// to its low byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::string Path(const QTemporaryDir& folder, const char* name)
{
    return ui::FromQString(folder.path()) + "/" + name;
}

TEST(WorkspaceFile, BytesOfTheArchiveFormat)
{
    QTemporaryDir folder;
    // No such file is there, so the map starts empty. Its form is four leading bytes and a 16-bit
    // count of zero.
    SECPTNStrategyProfileBin empty(Path(folder, "none.wsp"));
    EXPECT_EQ(empty.Serialize(), Bytes({0x01, 0x00, 0x00, 0x01, 0x00, 0x00}));

    SECPTNStrategyProfileBin small(Path(folder, "small.wsp"));
    small.WriteKey("A", "k", "Я");
    // After the four leading bytes comes the count 1, low byte first. The section and key are one
    // text "A@k" of length 3, and the value is one byte, 0xDF, the letter's Windows-1251 code.
    EXPECT_EQ(small.Serialize(), Bytes({0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x03, 'A', '@', 'k',
                                        0x01, 0xDF}));
    // A text of 255 bytes or more: 0xFF and a 16-bit length; 65534 or more: 0xFFFF and 32 bits.
    struct Case
    {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    // Lengths on both sides of each border: 254 still fits one byte, 65533 is 0xFFFD behind the
    // 0xFF, and 65534 already takes the long form, FE FF 00 00 behind three 0xFF bytes.
    const Case cases[] = {{254, Bytes({0xFE})},
                          {255, Bytes({0xFF, 0xFF, 0x00})},
                          {65533, Bytes({0xFF, 0xFD, 0xFF})},
                          {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SECPTNStrategyProfileBin strategy(Path(folder, "long.wsp"));
        strategy.WriteKey("S", "k", std::string(c.length, 'x'));
        const std::vector<std::uint8_t> bytes = strategy.Serialize();
        // The value's length prefix starts after the four leading bytes, the two of the count, the
        // one length byte of the key and the three of "S@k": at 10.
        const std::size_t valueAt = 4 + 2 + 1 + 3;
        ASSERT_GT(bytes.size(), valueAt + c.prefix.size());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + valueAt,
                                            bytes.begin() + valueAt + c.prefix.size()),
                  c.prefix);
        // Nothing may follow the last value: for 255 characters the whole is 10 + 3 + 255 = 268
        // bytes.
        EXPECT_EQ(bytes.size(), valueAt + c.prefix.size() + c.length);
    }
    // A count of 65535 entries or more: 0xFFFF and 32 bits; read back whole.
    SECPTNStrategyProfileBin many(Path(folder, "many.wsp"));
    // The numbers make the keys distinct, so no write replaces an earlier one and the count really
    // reaches 65535.
    for (int i = 0; i < 65535; ++i)
        many.WriteKey("S", std::to_string(i), "v");
    const std::vector<std::uint8_t> bytes = many.Serialize();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 10),
              Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    ASSERT_TRUE(many.Save());
    // A second object on the same path reads the file as it is constructed. What it loaded does
    // not count as a change.
    SECPTNStrategyProfileBin read(Path(folder, "many.wsp"));
    EXPECT_EQ(read.Entries().size(), 65535u);
    EXPECT_FALSE(read.IsDirty());
}

TEST(WorkspaceFile, ProfileStringRules)
{
    QTemporaryDir folder;
    SECPTNStrategyProfileBin map(Path(folder, "rules.wsp"));
    char buffer[64];
    // On an empty map the answer is 0 although a default is given; once the map has entries, a
    // missing key yields the default, as "zz" does below.
    EXPECT_EQ(map.GetProfileString("S", "k", "def", buffer, sizeof buffer), 0) << "an empty map";
    EXPECT_FALSE(map.IsDirty());
    EXPECT_TRUE(map.WriteKey("Node", "a", "1"));
    map.WriteKey("Node", "bb", "22");
    map.WriteKey("Node.Child", "c", "3");
    EXPECT_EQ(map.GetProfileString("Node", "bb", "def", buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "22");
    EXPECT_EQ(map.GetProfileString("Node", "zz", "def", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "def");
    // Two bytes hold one character and the ending zero, so "22" comes back as "2" and the result
    // counts the character only. Without a buffer the result is the full length.
    EXPECT_EQ(map.GetProfileString("Node", "bb", "def", buffer, 2), 1) << "cut to the buffer";
    EXPECT_STREQ(buffer, "2");
    EXPECT_EQ(map.GetProfileString("Node", "bb", "def", nullptr, 0), 2);
    // The key names, each ended, and one more end; cut before a name that does not fit.
    EXPECT_EQ(map.GetProfileString("Node", nullptr, nullptr, buffer, sizeof buffer), 7);
    // "a", zero, "bb", zero and the closing zero are six bytes, while the returned count is seven.
    // The length is passed to std::string because the literal would otherwise end at its first
    // zero.
    EXPECT_EQ(std::string(buffer, 6), std::string("a\0bb\0\0", 6));
    EXPECT_EQ(map.GetProfileString("Node", nullptr, nullptr, buffer, 5), 4);
    // With five bytes "bb" and its zero would fill the buffer and leave no place for the closing
    // zero, so the whole name is left out instead of being cut to "b".
    EXPECT_EQ(std::string(buffer, 3), std::string("a\0\0", 3));
    // An empty value removes its key.
    map.WriteKey("Node", "a", "");
    EXPECT_EQ(map.GetProfileString("Node", "a", "gone", buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "gone");
    // A node goes without its child's section.
    EXPECT_TRUE(map.RemoveNode("Node"));
    std::vector<std::string> keys;
    // The section is matched by its full name, not as a prefix: "Node" is gone while "Node.Child"
    // still lists its key.
    EXPECT_FALSE(map.ListKeys("Node", keys));
    EXPECT_TRUE(map.ListKeys("Node.Child", keys));
    EXPECT_EQ(keys, std::vector<std::string>{"c"});
    // Children in order, apart from the keys.
    EXPECT_TRUE(map.WriteChildren("Root", {"first", "second"}));
    map.WriteKey("Root", "x", "y");
    std::vector<std::string> children;
    std::vector<std::string> values;
    // The vector of keys still holds "c" from the call above, so the comparison with {"x"} also
    // shows that the call replaces what its output vectors held.
    ASSERT_TRUE(map.ReadNode("Root", children, keys, values));
    EXPECT_EQ(children, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(keys, std::vector<std::string>{"x"});
    EXPECT_EQ(values, std::vector<std::string>{"y"});
    EXPECT_FALSE(map.ReadNode("Nowhere", children, keys, values));
    // No section: everything goes.
    map.WriteProfileString(nullptr, nullptr, nullptr);
    EXPECT_TRUE(map.Entries().empty());
}

TEST(WorkspaceFile, DamagedForeignAndUnfinishedFiles)
{
    QTemporaryDir folder;
    const std::string path = Path(folder, "QuorStudio.wsp");
    SECPTNStrategyProfileBin first(path);
    first.WriteKey("S", "k", "old");
    ASSERT_TRUE(first.Save());
    // The fourteen good bytes are the reference for the whole test: the damaged files are made
    // from them, and they must still be on the disk after the failed save.
    const std::string saved = testsupport::ReadFile(path);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    std::string foreign = saved;
    foreign[0] = 0x02;
    // The first case differs in its first byte only. The second keeps twelve of fourteen bytes, so
    // the value announces three characters and has only "o" behind it.
    const Case cases[] = {
        {"another version", foreign},
        {"cut short", saved.substr(0, saved.size() - 2)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(path, c.bytes);
        SECPTNStrategyProfileBin read(path);
        // A file that cannot be read to its end gives an empty map, not the part read so far.
        EXPECT_TRUE(read.Entries().empty());
    }
    // Unchanged: nothing is written. A save that cannot finish leaves the old file.
    testsupport::WriteFile(path, saved);
    SECPTNStrategyProfileBin unchanged(path);
    ASSERT_EQ(unchanged.Entries().size(), 1u);
    EXPECT_TRUE(unchanged.Save()) << "nothing to write";
    // A file size limit stops the write half-way, as a full disk would.
    unchanged.WriteKey("S", "k", std::string(200000, 'n'));
    // The limit holds for the whole process, so the old one is kept to be put back before anything
    // else has to be written.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process; ignored, it lets the write past the limit fail with
    // an error that the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again without special rights. 4096 bytes are far below the 200000 of the new value.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and checked after the limit and the handler are back, so a
    // failing check does not leave the test with the limit still set.
    const bool savedNew = unchanged.Save();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(savedNew);
    // The old bytes must survive whole, so a save may not cut or overwrite the file before the new
    // content is complete. The map stays dirty, and a later save tries again.
    EXPECT_EQ(testsupport::ReadFile(path), saved);
    EXPECT_TRUE(unchanged.IsDirty()) << "still to be written";
}

class DesignerWorkspace : public ::testing::Test
{
protected:
    void SetUp() override { PrepareRepository(); }
};

TEST_F(DesignerWorkspace, TheProfileHistoryAndToolbarsComeBack)
{
    {
        // The first designer lives in a block of its own, so it is destroyed before the second one
        // starts and the values can only come back through what was stored.
        CRookDesignerApp app;
        ASSERT_TRUE(StartDesigner(app, LoginArguments()).started);
        app.GetConfigProfile()->WriteResourceProfileString("Диалоги", "Tab", "3");
        // The later entry comes first when the history is joined, and this one holds a comma to
        // show that a comma does not split an entry.
        app.GetSearchHistory()->AddToHistory("a, b");
        app.GetSearchHistory()->AddToHistory("Orders");
        QToolBar* mine = app.MainFrame()->AddUserToolBar(QStringLiteral("Мои команды"));
        ASSERT_TRUE(app.MainFrame()->AddUserToolBarCommand(mine, 41009));
        ASSERT_TRUE(app.MainFrame()->AddUserToolBarCommand(mine, 1128));
        app.MainFrame()->ToolBar(CMainFrame::ViewBar)->hide();
        // Closing the main window is what writes the workspace here; the test makes no other call
        // to save it.
        ASSERT_TRUE(app.MainFrame()->close());
    }
    const std::string path = SECWrkManagerDesignerEx::WorkspacePath();
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(QFile::exists(ui::ToQString(path)));
    CRookDesignerApp app;
    ASSERT_TRUE(StartDesigner(app, LoginArguments()).started);
    EXPECT_EQ(app.GetConfigProfile()->ReadResourceProfileString("Диалоги", "Tab", ""), "3");
    // The literal is split because a hex escape takes all hex digits that follow: in one piece the
    // "a" would become part of the escape.
    EXPECT_EQ(app.JoinSearchHistory(), "Orders\x07" "a, b");
    ASSERT_EQ(app.MainFrame()->UserToolBars().size(), 1u);
    QToolBar* mine = app.MainFrame()->UserToolBars().front();
    EXPECT_EQ(mine->windowTitle(), QStringLiteral("Мои команды"));
    ASSERT_EQ(mine->actions().size(), 2);
    // The buttons keep the order in which they were added, and each action carries its command
    // number as data.
    EXPECT_EQ(mine->actions()[1]->data().toUInt(), 1128u);
    EXPECT_FALSE(app.MainFrame()->ToolBar(CMainFrame::ViewBar)->isVisible());
    // Without the flag the closing designer leaves the file as it was.
    const std::string before = testsupport::ReadFile(path);
    // The value is changed first, so a save in spite of the cleared flag would alter the bytes
    // compared below.
    app.GetConfigProfile()->WriteResourceProfileString("Диалоги", "Tab", "4");
    app.m_bSaveWorkspace = false;
    ASSERT_TRUE(app.MainFrame()->close());
    EXPECT_EQ(testsupport::ReadFile(path), before);
}

// The tabs' mode as it was set, and the recent files in the File menu up to their count,
// come back with the next start.
TEST_F(DesignerWorkspace, TheWorkbookModeAndTheRecentFilesComeBack)
{
    const std::vector<std::string> files = {"/data/третий.sql", "/data/a&b.sql", "/data/first.sql"};
    {
        CRookDesignerApp app;
        ASSERT_TRUE(StartDesigner(app, LoginArguments()).started);
        CMainFrame& frame = *app.MainFrame();
        EXPECT_TRUE(frame.IsWorkbookMode());
        ASSERT_TRUE(frame.PostCommand(CMainFrame::WorkbookModeCommand));
        EXPECT_FALSE(frame.IsWorkbookMode());
        EXPECT_EQ(frame.DocumentArea()->viewMode(), QMdiArea::SubWindowView);
        // The action's check mark follows the frame's mode when the commands are updated, so this
        // call has to come before the check is read.
        frame.Router().UpdateCommands();
        EXPECT_FALSE(frame.Router().Action(CMainFrame::WorkbookModeCommand).isChecked());
        // The last file added stands first in the list, so adding them from the back gives the
        // order of `files`.
        for (auto file = files.rbegin(); file != files.rend(); ++file)
            ui::AddToRecentFiles(*file);
        ASSERT_TRUE(frame.close());
        app.ExitInstance();
    }
    // Nothing of this run's list is left in the process.
    ui::SetRecentFileCount(0);
    CRookDesignerApp app;
    ASSERT_TRUE(StartDesigner(app, LoginArguments()).started);
    CMainFrame& frame = *app.MainFrame();
    EXPECT_FALSE(frame.IsWorkbookMode());
    EXPECT_EQ(ui::RecentFileCount(), 6) << "the count of the global options";
    EXPECT_EQ(ui::RecentFiles(), files);

    // The File menu names them after its first group, under their numbers.
    QMenu* file = frame.menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    // The menu is never really opened here; sending the signal by hand lets it bring its entries
    // up to date as an opening would.
    emit file->aboutToShow();
    QStringList shown;
    for (QAction* action : file->actions())
        if (action->isVisible() && !action->isSeparator())
            shown << action->text();
    // A single "&" marks the shortcut letter in Qt, so the one in the file name appears doubled.
    // Only the three files are shown although the count allows six.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&Новый\tCtrl+N"),
                                  QStringLiteral("&Открыть...\tCtrl+O"),
                                  QStringLiteral("&1 /data/третий.sql"),
                                  QStringLiteral("&2 /data/a&&b.sql"),
                                  QStringLiteral("&3 /data/first.sql"), QStringLiteral("В&ыход")}));
    // A smaller count keeps the newest; a file that does not open leaves the list.
    app.LoadStdProfileSettings(2);
    EXPECT_EQ(ui::RecentFiles(), (std::vector<std::string>{files[0], files[1]}));
    // The command after the first one stands for the second file, "/data/a&b.sql". The command
    // itself counts as handled although the file is dropped.
    ASSERT_TRUE(frame.PostCommand(CMainFrame::FirstRecentFileCommand + 1));
    EXPECT_EQ(ui::RecentFiles(), (std::vector<std::string>{files[0]}));
    ASSERT_TRUE(frame.PostCommand(CMainFrame::FirstRecentFileCommand));
    EXPECT_TRUE(ui::RecentFiles().empty());
    emit file->aboutToShow();
    // With the list empty the first file command stays in the menu as a disabled entry with a
    // fixed text, while the following ones are hidden.
    QAction& placeholder = frame.Router().Action(CMainFrame::FirstRecentFileCommand);
    EXPECT_TRUE(placeholder.isVisible());
    EXPECT_FALSE(placeholder.isEnabled());
    EXPECT_EQ(placeholder.text(), QStringLiteral("Последний файл"));
    EXPECT_FALSE(frame.Router().Action(CMainFrame::FirstRecentFileCommand + 1).isVisible());
    ASSERT_TRUE(frame.close());
    app.ExitInstance();
    // The empty list is what is kept.
    EXPECT_EQ(GetPrivateProfileStringPP("Recent File List", "File1", "none"), "none");
    EXPECT_EQ(GetPrivateProfileStringPP("Recent File List", "File3", "none"), "none");
}

TEST(DesignerRestart, TheNewDesignerGetsTheSwitchesAndThePasswordOnItsDescriptor)
{
    // A switch is the password's when its letter, in either case and after "-" or "/", is followed
    // by a colon or by nothing. "-Px" is therefore kept.
    EXPECT_EQ(quorstudio::ArgumentsWithoutPassword({"-D:Quor", "-P:", "/p:x", "-U:quor", "-Px", "-p"}),
              (std::vector<std::string>{"-D:Quor", "-U:quor", "-Px"}));
    QTemporaryDir folder;
    const std::string out = Path(folder, "out");
    // The child reads a line from descriptor 3 and writes it with the variable and its arguments.
    // The "sh" behind the script becomes $0, so "$*" starts with "-D:Quor".
    const std::string script =
        "read p <&3; printf '%s|%s|%s' \"$p\" \"$QUOR_PASSWORD_FD\" \"$*\" > '" + out + "'";
    ASSERT_TRUE(quorstudio::StartWithPassword("/bin/sh", {"-c", script, "sh", "-D:Quor", "-U:quor"},
                                              "se;cr}et"));
    // The shell creates the file before printf fills it, so its existence alone is not enough.
    const auto written = [&] {
        return QFile::exists(ui::ToQString(out)) && !testsupport::ReadFile(out).empty();
    };
    // The child runs on its own and is not waited for, so the file is polled, for about ten
    // seconds at most (400 times 25 ms).
    for (int i = 0; i < 400 && !written(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(written());
    EXPECT_EQ(testsupport::ReadFile(out), "se;cr}et|3|-D:Quor -U:quor");
}

}
