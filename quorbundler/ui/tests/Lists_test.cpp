// The pages' lists on real files in a temporary folder: the position indicator, the sort
// orders, the file clipboard's slots, renames, the variables' names and the scenario font.
#include <quorbundlerui/CListEx.h>
#include <quorbundlerui/CPageCommon.h>

#include <folders/Folders.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QFont>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each std::filesystem call and stream here gets its path through this conversion, while the lists
// are handed the unconverted string. The two forms differ as soon as a name holds Cyrillic
// letters, as "Б.sql" does.
fs::path Os(const std::string& path)
{
    return fs::path(folders::ToOsPath(path));
}

// Makes the parent folders first, since a stream does not create them, and replaces an existing
// file. The temporary stream closes at the end of its statement, so the bytes are on disk when the
// function returns.
void WriteFile(const std::string& path, const std::string& bytes = "x")
{
    fs::create_directories(Os(path).parent_path());
    std::ofstream(Os(path), std::ios::binary) << bytes;
}

// Column 0 in display order, so one comparison checks which rows exist and how they are sorted.
std::vector<std::string> Rows(const CListEx& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.RowText(row, 0));
    return rows;
}

// Replaces the selection by the rows whose first column equals one of the names. A name without a
// row is passed over silently, so a file made after the last fill needs a Refresh before it can be
// selected here.
void SelectRows(CListEx& list, const std::vector<std::string>& names)
{
    list.clearSelection();
    for (int row = 0; row < list.GetItemCount(); ++row)
        for (const std::string& name : names)
            if (list.RowText(row, 0) == name)
                list.topLevelItem(row)->setSelected(true);
}

// The file clipboard is reached through static functions and outlives any one list, so it is
// cleared on both sides of a test: a copy left behind would enable CanPaste in the next one.
class FileLists : public ::testing::Test
{
protected:
    void SetUp() override { CListFiles::ClearClipboard(); }
    void TearDown() override { CListFiles::ClearClipboard(); }
    // The names are appended to Path() directly, so the path must end with a separator. The folder
    // is a fixture member and so is new for each test.
    testsupport::TemporaryFolder m_folder{"lists"};
    std::string Folder(const std::string& name) const { return m_folder.Path() + name; }
};

}

TEST(ListPosition, CountsCurrentAndSelected)
{
    // The text is the expected result and the trace label at once. With multi false the third
    // number is left out even when a row is selected: 5, 3, 1 gives "5 : 3".
    struct Case { int count, current, selected; bool multi; const char* text; };
    const Case cases[] = {
        {5, 3, 2, true, "5 : 3 : 2"},
        {5, 3, 1, false, "5 : 3"},
        {0, 0, 0, true, "0 : 0 : 0"},
        {4, 0, 0, false, "4 : 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bundlerui::ListPositionText(c.count, c.current, c.selected, c.multi), c.text);
    }
    // The list itself: five rows, the focus on the third, two selected.
    CListFiles list(nullptr, 2, "/");
    list.Init();
    for (const char* name : {"a", "b", "c", "d", "e"})
        list.AddRowTexts({name});
    // Making a row current selects it too, so together with the row at index 4 two rows are
    // selected. Index 2 is reported as 3: positions count from one, which leaves 0 for no current
    // row.
    list.setCurrentItem(list.topLevelItem(2));
    list.topLevelItem(4)->setSelected(true);
    EXPECT_EQ(list.PositionText(), "5 : 3 : 2");
}

TEST_F(FileLists, SortOrdersByKind)
{
    // The same six files go into both folders, so the difference between the cases comes from the
    // list's kind and not from what the disk holds.
    for (const char* name : {"a.sql", "b.sql", "Б.sql", "a.bcp", "b.bcp", "bcp.ini"}) {
        WriteFile(Folder("Scripts/") + name);
        WriteFile(Folder("BCP/g/") + name);
    }
    // Kind 1 shows the three .sql files, kind 0 the two .bcp files without bcp.ini, kind 2 the six
    // of them. Descending puts "bcp.ini" above "b.sql" because 'c' is greater than '.', and "Б"
    // (0xC1 in code page 1251) above the Latin letters.
    struct Case { int kind; const char* folder; std::vector<std::string> rows; };
    const Case cases[] = {
        {1, "Scripts", {"Б.sql", "b.sql", "a.sql"}},    // descending, code page 1251 order
        {0, "BCP/g", {"a.bcp", "b.bcp"}},               // ascending, only the data files
        {2, "Scripts", {"Б.sql", "bcp.ini", "b.sql", "b.bcp", "a.sql", "a.bcp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CListFiles list(nullptr, c.kind, Folder(c.folder));
        list.Init();
        list.Refresh(false);
        EXPECT_EQ(Rows(list), c.rows);
    }
    // Kind 1 starts out descending on column 0, so the first click on that column turns the order
    // to ascending and the second turns it back.
    CListFiles list(nullptr, 1, Folder("Scripts"));
    list.Init();
    list.Refresh(false);
    list.SortByColumn(0);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"a.sql", "b.sql", "Б.sql"}));
    list.SortByColumn(0);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Б.sql", "b.sql", "a.sql"}));
    // The selection survives a refill.
    SelectRows(list, {"b.sql"});
    // With true the refill finds the selected row again by its contents; the first fills pass
    // false, having nothing to keep.
    list.Refresh(true);
    ASSERT_EQ(list.SelectedRows().size(), 1u);
    EXPECT_EQ(list.RowText(list.SelectedRows().front(), 0), "b.sql");
}

TEST_F(FileLists, PasteByClipboardSlotAndFolder)
{
    WriteFile(Folder("Scripts/one.sql"));
    fs::create_directories(Os(Folder("Scripts/Sub")));
    fs::create_directories(Os(Folder("Other")));
    // Two lists of kind 1 on different folders and one of kind 2: the pairs tell apart a refusal
    // because of the folder from one because of the slot.
    CListFiles scripts(nullptr, 1, Folder("Scripts"));
    CListFiles sub(nullptr, 1, Folder("Scripts/Sub"));
    CListFiles other(nullptr, 2, Folder("Other"));
    for (CListFiles* list : {&scripts, &sub, &other}) {
        list->Init();
        list->Refresh(false);
    }
    EXPECT_FALSE(sub.CanPaste()) << "an empty slot";
    SelectRows(scripts, {"one.sql"});
    // The flag tells a cut from a copy: false leaves the source file in place after the paste,
    // true moves it.
    scripts.CopyFiles(false);
    struct Case { const CListFiles* list; bool enabled; };
    // After the copy from Scripts, the source folder itself takes no paste, Scripts/Sub of the
    // same kind does, and the kind 2 list does not, its slot still being empty.
    for (const Case& c : {Case{&scripts, false}, Case{&sub, true}, Case{&other, false}}) {
        SCOPED_TRACE(c.list->Folder());
        EXPECT_EQ(c.list->CanPaste(), c.enabled);
    }
    sub.PasteFiles();
    EXPECT_TRUE(fs::exists(Os(Folder("Scripts/Sub/one.sql"))));
    EXPECT_TRUE(fs::exists(Os(Folder("Scripts/one.sql"))));
    // No Refresh is called here: the paste itself brings the new file into the list.
    EXPECT_EQ(Rows(sub), std::vector<std::string>{"one.sql"});

    // Pasting over an existing file asks first; No keeps it.
    WriteFile(Folder("Scripts/Sub/one.sql"), "mine");
    // The answers are queued before PasteFiles, which does not return until its question is
    // closed. The question is left with IDCANCEL, and an IDOK stands ready for the message box
    // after it.
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDialog>([](CDialog& question) { question.SendCommand(IDCANCEL); });
    driver.AnswerMessageBox(IDOK);
    sub.PasteFiles();
    std::ifstream kept(Os(Folder("Scripts/Sub/one.sql")));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    kept.close();

    // "Нет" keeps that file and the paste goes on with the next, without an error.
    WriteFile(Folder("Scripts/two.sql"), "two");
    // two.sql was written behind the list's back; without this refill SelectRows would find no row
    // for it and the paste would carry one file.
    scripts.Refresh(true);
    SelectRows(scripts, {"one.sql", "two.sql"});
    scripts.CopyFiles(false);
    // A driver of its own, so that its MessageBoxes() tells about this paste alone. One question
    // is answered although two files are pasted, as two.sql does not exist in Sub yet.
    testsupport::ModalDriver next;
    next.HandleDialog<CDialog>([](CDialog& question) { question.SendCommand(23010); });
    sub.PasteFiles();
    EXPECT_TRUE(next.MessageBoxes().empty());
    std::ifstream still(Os(Folder("Scripts/Sub/one.sql")));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(still), {}), "mine");
    EXPECT_TRUE(fs::exists(Os(Folder("Scripts/Sub/two.sql"))));
}

TEST_F(FileLists, CutAndPasteTwice)
{
    WriteFile(Folder("Other/a.txt"));
    fs::create_directories(Os(Folder("Other/X")));
    fs::create_directories(Os(Folder("Other/Y")));
    CListFiles other(nullptr, 2, Folder("Other"));
    CListFiles first(nullptr, 2, Folder("Other/X"));
    CListFiles second(nullptr, 2, Folder("Other/Y"));
    for (CListFiles* list : {&other, &first, &second}) {
        list->Init();
        list->Refresh(false);
    }
    SelectRows(other, {"a.txt"});
    // Cut: the first paste moves the file from Other to Other/X, after which the path held in the
    // slot names nothing.
    other.CopyFiles(true);
    first.PasteFiles();
    EXPECT_TRUE(fs::exists(Os(Folder("Other/X/a.txt"))));
    EXPECT_FALSE(fs::exists(Os(Folder("Other/a.txt"))));
    // The slot keeps its paths: the second paste finds the file gone.
    testsupport::ModalDriver driver;
    // The failed move is reported in a message box naming the operation. The box has to be
    // answered, or the paste below would not return.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Ошибка подсистемы Shell: перемещение");
    });
    second.PasteFiles();
    EXPECT_FALSE(fs::exists(Os(Folder("Other/Y/a.txt"))));
}

TEST_F(FileLists, RenameInOtherCaseAndDeleteAsksOnce)
{
    WriteFile(Folder("Other/read.txt"));
    WriteFile(Folder("Other/b.txt"));
    WriteFile(Folder("Other/c.txt"));
    CListFiles list(nullptr, 2, Folder("Other"));
    list.Init();
    list.Refresh(false);
    // The row is changed first and RenameFile then gets the old name, the state an edit in place
    // leaves behind. The same pointer is used for the second rename, so RenameFile must keep the
    // item and not rebuild the rows.
    QTreeWidgetItem* row = list.findItems(QStringLiteral("read.txt"), Qt::MatchExactly).front();
    row->setText(0, QStringLiteral("READ.txt"));
    list.RenameFile(row, "read.txt");
    // Names differ in case here: the file is renamed, so the row names what the disk holds.
    EXPECT_TRUE(fs::exists(Os(Folder("Other/READ.txt"))));
    // Holds on a file system that tells letter case apart; on one that does not, the old name
    // would still find the file.
    EXPECT_FALSE(fs::exists(Os(Folder("Other/read.txt"))));
    // A name taken already is refused and the row keeps its name.
    row->setText(0, QStringLiteral("b.txt"));
    // b.txt exists beside it, so the rename is refused and the text typed into the row is put back
    // to the name passed here.
    list.RenameFile(row, "READ.txt");
    EXPECT_EQ(ui::FromQString(row->text(0)), "READ.txt");

    SelectRows(list, {"b.txt", "c.txt"});
    {
        testsupport::ModalDriver driver;
        // One question covers the whole selection and carries the number of files, 2 here. IDNO
        // must leave both on disk for the second round.
        driver.AnswerMessageBox(IDNO, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("(2)"), std::string::npos) << box.text;
        });
        list.DeleteFiles();
    }
    EXPECT_TRUE(fs::exists(Os(Folder("Other/b.txt"))));
    SelectRows(list, {"b.txt", "c.txt"});
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDYES);
        list.DeleteFiles();
    }
    EXPECT_FALSE(fs::exists(Os(Folder("Other/b.txt"))));
    EXPECT_FALSE(fs::exists(Os(Folder("Other/c.txt"))));
    EXPECT_EQ(Rows(list), std::vector<std::string>{"READ.txt"});
}

TEST(Variables, OnlyValidNamesBecomeRows)
{
    // Of the six names two stay: "1abc" begins with a digit, "PACK_ROOT" and "a_b" hold an
    // underscore, and one is empty. Cyrillic letters are accepted, as "абв1" shows.
    std::vector<TPackVar> rows{{"PACK_ROOT", "1"}, {"1abc", "2"}, {"a_b", "3"}, {"абв1", "4"},
                               {"", "5"}, {"Path2", "6"}};
    CListVars list(nullptr, &rows);
    list.Init();
    list.UpdateRows(false);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"абв1", "Path2"}));
    // True writes the rows back into the bound vector, false fills the rows from it. The vector
    // therefore shrinks from six entries to two, with Path2 and its value "6" at index 1.
    list.UpdateRows(true);
    ASSERT_EQ(rows.size(), 2u) << "the next save drops what the list did not show";
    EXPECT_EQ(rows[1].m_strValue, "6");
}

// The selected rows as "name|version|developer", in row order.
std::vector<std::string> SelectedApps(const CListEx& list)
{
    std::vector<std::string> rows;
    for (const int row : list.SelectedRows())
        rows.push_back(list.RowText(row, 0) + "|" + list.RowText(row, 1) + "|"
                       + list.RowText(row, 2));
    return rows;
}

// A row is found again by its three columns together. By name alone, a selected "Касса" 2.1 could
// come back as "Касса" 1.0.
TEST(CheckApps, TheFirstSelectedRowComesBackWholeAfterASortOrARefill)
{
    struct Case
    {
        const char* label;
        // The order in which rows are selected does not count: {3, 1} keeps row 1, the upper one,
        // and drops row 3.
        std::vector<int> selected;           // rows of the bound list, in that order
        std::vector<int> sortColumns;        // header clicks
        std::vector<std::string> expected;   // selected afterwards
    };
    const Case cases[] = {
        {"two versions of one application", {1}, {0}, {"Касса|2.1|B"}},
        {"sorted twice by version, descending", {0}, {1, 1}, {"Касса|1.0|A"}},
        {"only the first of several selected rows", {3, 1}, {0}, {"Касса|2.1|B"}},
        {"rows that differ only in letter case: the first equal one",
         {4}, {2}, {"Склад|1|dev"}},
        {"nothing selected: row 0", {}, {0}, {"Бухгалтерия|3|C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows 2 and 4 are equal but for letter case. Selecting row 4 and sorting therefore brings
        // back "Склад|1|dev", the first row that compares equal.
        std::vector<TCheckApp> apps{{"Касса", "1.0", "A"}, {"Касса", "2.1", "B"},
                                    {"Склад", "1", "dev"}, {"Бухгалтерия", "3", "C"},
                                    {"СКЛАД", "1", "DEV"}};
        CListCheckApps list(nullptr, &apps);
        list.Init();
        list.UpdateRows(false);
        // Drops whatever the fill selected, so that the case with no selected rows really starts
        // without any.
        list.clearSelection();
        for (const int row : c.selected)
            list.topLevelItem(row)->setSelected(true);
        for (const int column : c.sortColumns)
            list.SortByColumn(column);
        EXPECT_EQ(SelectedApps(list), c.expected);
        // Saved into the item and filled again: the same row once more.
        list.UpdateRows(true);
        // The pair writes the rows to the vector in their sorted order and fills them again, so
        // the selection has to survive a round trip and not just a reordering.
        list.UpdateRows(false);
        EXPECT_EQ(SelectedApps(list), c.expected);
    }
    // A refill where the saved row is gone selects row 0.
    std::vector<TCheckApp> apps{{"Касса", "1.0", "A"}, {"Склад", "1", "dev"}};
    CListCheckApps list(nullptr, &apps);
    list.Init();
    list.UpdateRows(false);
    list.clearSelection();
    list.topLevelItem(1)->setSelected(true);
    list.UpdateRows(true);
    // Changed between the save and the refill: the remembered "Склад|1|dev" now matches no row, as
    // that row reads "Склад|2|dev", and the selection falls to row 0.
    apps[1].m_strVersion = "2";
    list.UpdateRows(false);
    EXPECT_EQ(SelectedApps(list), std::vector<std::string>{"Касса|1.0|A"});
}

TEST(ScenarioFont, RecordAndFontBothWays)
{
    struct Case { const char* family; int pointSize; bool bold, italic, underline, strike; };
    const Case cases[] = {
        {"DejaVu Sans", 9, false, false, false, false},
        {"DejaVu Sans Mono", 12, true, true, false, false},
        {"DejaVu Serif", 15, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        QFont font(QString::fromLatin1(c.family), c.pointSize);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        font.setUnderline(c.underline);
        font.setStrikeOut(c.strike);
        const std::array<std::uint8_t, 60> record = bundlerui::RecordFromFont(font);
        // The height in pixels of a 96-dpi screen, negative: the character height.
        const std::int32_t height = static_cast<std::int32_t>(
            record[0] | record[1] << 8 | record[2] << 16 | static_cast<std::uint32_t>(record[3]) << 24);
        // Points become pixels by 96/72, and adding 0.5 before the cut to an integer rounds: 9
        // gives -12, 12 gives -16, 15 gives -20. The height is read byte by byte, lowest first,
        // whatever the byte order of the machine.
        EXPECT_EQ(height, -static_cast<int>(c.pointSize * 96.0 / 72.0 + 0.5));
        const QFont back = bundlerui::FontFromRecord(record, QFont());
        EXPECT_EQ(back.family(), font.family());
        EXPECT_EQ(back.bold(), c.bold);
        EXPECT_EQ(back.italic(), c.italic);
        EXPECT_EQ(back.underline(), c.underline);
        EXPECT_EQ(back.strikeOut(), c.strike);
        // The record holds whole pixels, so a size may come back slightly off; half a point is
        // allowed for that.
        EXPECT_NEAR(back.pointSizeF(), c.pointSize, 0.5);
    }
    const QFont fallback(QStringLiteral("DejaVu Sans"), 7);
    EXPECT_EQ(bundlerui::FontFromRecord({}, fallback), fallback) << "no face: the default font";
}
