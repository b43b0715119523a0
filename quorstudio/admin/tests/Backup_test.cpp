// Backups on the fixture: the file's bytes, the older versions read, damaged files refused
// with the database untouched, a restore whole or not at all (a duplicate row, a failed
// checksum pass, a session killed while a second connection's lock holds it), backups that
// fail without touching the file, and the dialogs and commands offscreen.
#include "AdminFixture.h"

#include <admin/BackupCommands.h>
#include <admin/CBackup.h>
#include <admin/CDlgOpenExportFile.h>
#include <admin/CDlgRecalcCrc.h>
#include <admin/CExportFile.h>
#include <admin/CTableArc.h>

#include <shell/AppFunctions.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>

#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <odbc/CDBException.h>
#include <quillset/CFileDialogEx.h>
#include <stockroom/CResourceManager.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/ProgressSink.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

using namespace studiotest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes backup files by hand or through the designer, restores them, and compares file bytes,
// table contents and message boxes. Maker builds a file piece by piece, and FileBytes and
// WriteFile move it from and to disk. Most database tests follow one path: FillSample, a snapshot
// by AllTables, a backup, a change or a forced failure, a restore, and a second snapshot. The
// expected state depends on the tables starting empty, which the SetUp of Backups takes care of.
Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates, because some tests write one path repeatedly: a short file must not keep the tail of
// the longer one before it.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Hand-made file pieces, little-endian as the file keeps them.
struct Maker
{
    Bytes bytes;
    // A plain literal is measured up to its first zero byte, so callers with zeros in the data
    // pass a std::string with an explicit length.
    Maker& Raw(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Lowest byte first, whatever the machine's own order: 300 becomes 2C 01 00 00.
    Maker& Int(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    // A 32-bit length counted in bytes, not characters, then the text without a terminator. "c"
    // gives 01 00 00 00 63; a Cyrillic letter in UTF-8 counts as two.
    Maker& Str(std::string_view text) { return Int(static_cast<std::uint32_t>(text.size())).Raw(text); }
    // The low half goes first, which makes the eight bytes little-endian as a whole: 45000.5 is
    // 40E5F91000000000 in hexadecimal and is written 00 00 00 00 10 F9 E5 40.
    Maker& Double(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return Int(static_cast<std::uint32_t>(bits)).Int(static_cast<std::uint32_t>(bits >> 32));
    }
    // The short form, with a one-byte length. It holds for texts below 255 bytes, since 0xFF in
    // that place announces a longer length.
    Maker& ArchiveText(std::string_view text)
    {
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        return Raw(text);
    }
    // Four zero bytes precede the value, twelve bytes in all. The substitutions' dates are kept
    // this way, while the extra segments use the bare Double.
    Maker& ArchiveDate(double value) { return Int(0).Double(value); }
    // Opens one table's rows: the code is the table's position in SixTables, from 0 for
    // xsegmentgroups to 5 for xuser_objectsubst. The row count is not checked against the rows
    // that follow, which the damaged files make use of.
    Maker& Block(std::int32_t code, std::int32_t rows)
    {
        return Int(static_cast<std::uint32_t>(code)).Int(static_cast<std::uint32_t>(rows));
    }
};

// A whole table as text, for comparing before and after.
std::string TableState(const char* table)
{
    // Sorted by the row's own text, so the order in which the server stores rows does not matter.
    // string_agg gives NULL for an empty table, which coalesce turns into an empty string.
    return Query(std::string("SELECT coalesce(string_agg(t::text, '|' ORDER BY t::text), '') "
                             "FROM dbo.") + table + " t");
}

// In the order of the table codes in the file.
constexpr const char* SixTables[] = {"xsegmentgroups", "xusers", "xextrasegments",
                                     "xuser_extrasegment", "xobjectssubst", "xuser_objectsubst"};

std::string AllTables()
{
    std::string all;
    // The name in front of each state lets a failed comparison show which table differs.
    for (const char* table : SixTables)
        all += std::string(table) + "=" + TableState(table) + "\n";
    return all;
}

std::string DisabledTriggers()
{
    // A tgenabled of 'D' marks a trigger switched off. Tests compare the count with "0" after
    // successful, failed and killed restores, so that none of these leaves a trigger off.
    return Query("SELECT count(*) FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid "
                 "WHERE c.relname IN ('xsegmentgroups','xusers','xextrasegments',"
                 "'xuser_extrasegment','xobjectssubst','xuser_objectsubst') "
                 "AND g.tgenabled = 'D'");
}

// Starts each test with the six tables empty and with a temporary folder of its own, which is
// removed together with the fixture. Rows are put in by the test itself, mostly through
// FillSample.
class Backups : public admintest::DesignerFixture
{
protected:
    void SetUp() override
    {
        admintest::DesignerFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Rows that name a user, a group or an object go before the rows they name, so a foreign
        // key between them cannot stop the deletion.
        RunSql("DELETE FROM dbo.xuser_objectsubst; DELETE FROM dbo.xuser_extrasegment; "
               "DELETE FROM dbo.xobjectssubst; DELETE FROM dbo.xextrasegments; "
               "DELETE FROM dbo.xusers; DELETE FROM dbo.xsegmentgroups;");
    }
    // The name is taken as Latin-1, so it should stay plain ASCII.
    std::string Path(const char* name) const
    {
        return ui::FromQString(folder.filePath(QString::fromLatin1(name)));
    }
    void FillSample()
    {
        // Values that are easy to lose: quotes, a text of 262144 characters, one of 300 that no
        // longer fits a one-byte length, microseconds, NULL dates and data, and bytes beginning
        // with zero. Inserting explicit ids does not advance a sequence, hence the setval calls:
        // the next group gets 10, the next user 5.
        RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname, groupcomment) VALUES "
               "(7, 'Склад', 'для O''Brien'), (9, 'Касса', '');"
               "SELECT setval(pg_get_serial_sequence('dbo.xsegmentgroups', 'id_group'), 9);"
               "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) "
               "VALUES (3, 'o''neil', 1, 1), (4, 'petrov', 0, 1);"
               "SELECT setval(pg_get_serial_sequence('dbo.xusers', 'id_user'), 4);"
               "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
               "dateedit, owner, description, creator, createdate) VALUES "
               "(1, 'Orders', 7, 'LET a = ''x''', '2026-03-04 10:15:42.12', 'ivanov', "
               "repeat('d', 262144), 'sidorov', '2025-01-02 03:04:05.000007');"
               "INSERT INTO dbo.xuser_extrasegment VALUES (1, 'Orders', 7, 3);"
               "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, description, "
               "creator, createdate, editor, editdate, objectdata, devid, link, filename) VALUES "
               "(12, 'Calc', 7, repeat('z', 300), 'sidorov', '2025-01-02 03:04:05.5', "
               "'ivanov', '2026-03-04 10:15:42', '\\x000102ff'::bytea, "
               "'6f1c2a3b-0000-4000-8000-00000000abcd', 'help', 'file.qhp'),"
               "(1, 'Form''s', 9, '', 'a', NULL, 'b', NULL, NULL, NULL, '', '');"
               "INSERT INTO dbo.xuser_objectsubst VALUES (12, 'Calc', 7, 0), (1, 'Form''s', 9, 4);");
    }

    QTemporaryDir folder;
};

TEST(BackupFileLayout, EmptyTablesAndTheArchiveTextPrefix)
{
    QTemporaryDir folder;
    const std::string path = ui::FromQString(folder.filePath(QStringLiteral("empty.bac")));
    CBackupFile file;
    file.Create(path, "");
    // No database is needed to write a table that was never loaded; it gives its code and a row
    // count of 0.
    for (std::int32_t code = 0; code < BackupTableCount; ++code)
        CTableArc(nullptr, code).WriteToFile(file);
    // Nothing reaches the target before the commit.
    EXPECT_FALSE(QFileInfo::exists(ui::ToQString(path)));
    file.Commit();
    Maker expected;
    // The signature of 14 bytes, 4 bytes for the empty comment's length, and six headers of 8
    // bytes make 66 bytes.
    expected.Raw("04_BACKUP_FILE").Int(0);
    for (std::int32_t code = 0; code < BackupTableCount; ++code)
        expected.Block(code, 0);
    EXPECT_EQ(FileBytes(path), expected.bytes);

    // A text of 300 characters inside a record: 0xFF, then the 16-bit length.
    CTableArc substitutions(nullptr, BackupObjectsSubst);
    auto item = std::make_unique<TObjectsSubst>();
    item->m_objectName = std::string(300, 'n');
    substitutions.Items().push_back(std::move(item));
    CBackupFile second;
    // The path already holds the first file, so this commit also has to replace an existing one.
    second.Create(path, "x");
    substitutions.WriteToFile(second);
    second.Commit();
    const Bytes bytes = FileBytes(path);
    const std::size_t record = 14 + 4 + 1 + 8;   // signature, comment "x", code and count
    ASSERT_GT(bytes.size(), record + 7);
    // The record starts at 14 + 4 + 1 + 8 = 27 with a type id of four bytes, so the name's prefix
    // stands at 31 to 33: FF, then 2C 01, as 300 is 1 * 256 + 44.
    EXPECT_EQ(bytes[record + 4], 0xFF);
    EXPECT_EQ(bytes[record + 5], 300 % 256);
    EXPECT_EQ(bytes[record + 6], 300 / 256);
}

TEST(BackupFileLayout, DamagedFilesAreRefusedWithTheirReason)
{
    // The smallest useful file: comment "c" and one group with id 1, name "g" and an empty
    // comment.
    const Bytes good = Maker().Raw("03_BACKUP_FILE").Str("c").Block(0, 1).Int(1).Str("g").Str("")
                           .bytes;
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::int32_t code;
    };
    // The last four bytes are the length of the group's empty comment; dropping two leaves half a
    // length.
    Bytes cut(good.begin(), good.end() - 2);
    // ErrorFormat needs a signature that can be read but is not accepted: the two wrong ones have
    // the full 14 bytes. A file ending before that counts as damaged. In the last case the seven
    // 0xFF bytes are a length widened twice, 1 + 2 + 4 bytes, ending at 0xFFFFFFFF.
    const Case cases[] = {
        {"wrong signature", Maker().Raw("05_BACKUP_FILE").Str("").bytes, CExportFile::ErrorFormat},
        {"export file", Maker().Raw("FILE_VER_00003").Str("").bytes, CExportFile::ErrorFormat},
        {"shorter than the signature", Maker().Raw("03_BACK").bytes, CExportFile::ErrorDamaged},
        {"comment longer than the file", Maker().Raw("03_BACKUP_FILE").Int(0xFFFFFFFFu).bytes,
         CExportFile::ErrorDamaged},
        {"cut inside a row", cut, CExportFile::ErrorDamaged},
        {"row text longer than the file",
         Maker().Raw("03_BACKUP_FILE").Str("").Block(0, 1).Int(1).Int(0xFFFFFFFFu).bytes,
         CExportFile::ErrorDamaged},
        {"row count beyond the bytes", Maker().Raw("03_BACKUP_FILE").Str("").Block(5, 0x7FFFFFFF).bytes,
         CExportFile::ErrorDamaged},
        {"table code 6", Maker().Raw("03_BACKUP_FILE").Str("").Block(6, 0).bytes,
         CExportFile::ErrorDamaged},
        {"archive text of 0xFFFFFFFF",
         Maker().Raw("03_BACKUP_FILE").Str("").Block(4, 1).Int(1).Raw("\xFF\xFF\xFF\xFF\xFF\xFF\xFF").bytes,
         CExportFile::ErrorDamaged},
    };
    for (const Case& c : cases) {
        CBackupFile file;
        // Opening and reading share one try, since the signature and the comment fail in OpenBytes
        // and the rows in ReadFromFile. The reason is asked of the file, which keeps it after the
        // exception.
        try {
            file.OpenBytes(c.bytes, nullptr);
            for (int block = 0; block < BackupTableCount; ++block)
                CTableArc(nullptr, BackupTableCount).ReadFromFile(file);
            ADD_FAILURE() << c.name << ": read";
        } catch (const CExportFile::Failure&) {
            EXPECT_EQ(file.ErrorCode(), c.code) << c.name;
        }
    }
    CBackupFile file;
    std::string comment;
    file.OpenBytes(good, &comment);
    EXPECT_EQ(comment, "c");
    EXPECT_EQ(file.m_nVersion, 3);
    // Made with a code that no table has; ReadFromFile takes the real one from the block's header,
    // here 0.
    CTableArc groups(nullptr, BackupTableCount);
    groups.ReadFromFile(file);
    EXPECT_EQ(groups.TableCode(), BackupGroups);
    ASSERT_EQ(groups.Items().size(), 1u);
    EXPECT_EQ(static_cast<const TGroups&>(*groups.Items()[0]).m_groupName, "g");
    EXPECT_EQ(CExportFile().ErrorText(), "ОК");
}

TEST(OpenExportFile, EachModeTakesItsOwnKindOfFile)
{
    QTemporaryDir folder;
    // Writes the bytes and hands back the path in the form the dialog takes.
    const auto file = [&](const char* name, const Bytes& bytes) {
        const std::string path = ui::FromQString(folder.filePath(QString::fromLatin1(name)));
        WriteFile(path, bytes);
        return ui::ToQString(path);
    };
    const QString exportFile = file("a.exp", Maker().Raw("FILE_VER_00003").Str("export").bytes);
    const QString backupFile = file("b.bac", Maker().Raw("02_BACKUP_FILE").Str("backup").bytes);
    const QString empty = file("c.bac", {});
    struct Case
    {
        int mode;
        QString path;
        bool valid;
        QString comment;
    };
    // The refused files differ in cause: the other kind's signature, no bytes at all, and a path
    // that was never written.
    const Case cases[] = {
        {CDlgOpenExportFile::ExportFiles, exportFile, true, QStringLiteral("export")},
        {CDlgOpenExportFile::ExportFiles, backupFile, false, {}},
        {CDlgOpenExportFile::BackupFiles, backupFile, true, QStringLiteral("backup")},
        {CDlgOpenExportFile::BackupFiles, exportFile, false, {}},
        {CDlgOpenExportFile::BackupFiles, empty, false, {}},
        {CDlgOpenExportFile::BackupFiles, folder.filePath(QStringLiteral("none.bac")), false, {}},
    };
    for (const Case& c : cases) {
        CDlgOpenExportFile dialog(c.mode, "bac", "", "Все файлы|*.*||");
        EXPECT_EQ(dialog.CheckFile(c.path), c.valid) << c.path.toStdString();
        // The dialog keeps the answer of the last check, and a refused file must leave the comment
        // pane empty.
        EXPECT_EQ(dialog.IsFileValid(), c.valid);
        EXPECT_EQ(dialog.CommentPane()->toPlainText(), c.comment) << c.path.toStdString();
    }
}

TEST_F(Backups, BackupAndRestoreKeepEveryValue)
{
    FillSample();
    // Taken before the backup, so it holds the state the restore has to bring back.
    const std::string before = AllTables();
    const std::string path = Path("full.bac");
    CBackup backup(app.MainFrame());
    // The dates are read whole (to the microsecond, whole seconds without a fraction)
    // whatever date style the session shows.
    AppDatabase()->ExecuteSQL("SET DateStyle = 'SQL, DMY'", odbc::TextDialect::Native);
    ASSERT_TRUE(backup.Backup(path, "Комментарий\r\nдва"));
    AppDatabase()->ExecuteSQL("SET DateStyle = 'ISO, DMY'", odbc::TextDialect::Native);
    EXPECT_EQ(boxes.back(), "Операция успешно завершена.");

    // One row gone, one altered and one added, so the restore has to insert, overwrite and remove.
    // The added group also takes id 10 from the sequence, which matters at the end.
    RunSql("DELETE FROM dbo.xusers WHERE id_user = 4; UPDATE dbo.xsegmentgroups SET groupname = 'x';"
           "INSERT INTO dbo.xsegmentgroups (groupname) VALUES ('new');");
    ASSERT_TRUE(backup.Restore(path));
    // Two boxes come after the restore: success, then the recompilation notice, because the
    // sample's Calc is a Z procedure.
    EXPECT_EQ(boxes[boxes.size() - 2], "Операция успешно завершена.");
    EXPECT_EQ(boxes.back(),
              "Произведена загрузка Z-процедур из внешнего источника.\nНеобходимо провести "
              "перекомпиляцию!");
    EXPECT_EQ(DisabledTriggers(), "0");
    // Equal but for the checksums, which the restore recomputes, and the blanks the table
    // keeps for an empty description, link and file name.
    RunSql("UPDATE dbo.xobjectssubst SET description = '', link = '', filename = '' "
           "WHERE objectname = 'Form''s'");
    // Read before the checksums are set to 0 below, which would wipe out the proof that the
    // restore computed them.
    const std::string crcs =
        Query("SELECT string_agg(crc::text, ',' ORDER BY objectname) FROM dbo.xobjectssubst");
    EXPECT_NE(crcs, "0,0");
    RunSql("UPDATE dbo.xobjectssubst SET crc = 0; UPDATE dbo.xextrasegments SET crc = 0");
    EXPECT_EQ(AllTables(), before);
    EXPECT_EQ(Query("SELECT length(description) FROM dbo.xextrasegments"), "262144");
    EXPECT_EQ(Query("SELECT creator || ' ' || createdate || ' ' || dateedit FROM dbo.xextrasegments"),
              "sidorov 2025-01-02 03:04:05.000007 2026-03-04 10:15:42.12");
    EXPECT_EQ(Query("SELECT createdate || ' ' || editdate FROM dbo.xobjectssubst WHERE "
                    "objectname = 'Calc'"),
              "2025-01-02 03:04:05.5 2026-03-04 10:15:42");
    // The identities move past the restored ids.
    RunSql("INSERT INTO dbo.xusers (username) VALUES ('after')");
    // The highest restored id is 4, so the next one is 5.
    EXPECT_EQ(Query("SELECT id_user FROM dbo.xusers WHERE username = 'after'"), "5");
    // A sequence already past the restored ids stays where it is.
    RunSql("INSERT INTO dbo.xsegmentgroups (groupname) VALUES ('after')");
    // The sequence stood at 9, the row 'new' took 10 and went away with the restore, so the next
    // id is 11 and not 10.
    EXPECT_EQ(Query("SELECT id_group FROM dbo.xsegmentgroups WHERE groupname = 'after'"), "11");
    EXPECT_EQ(endings, 0);
}

// Dates come back to the microsecond across this century: a day count rounded twice (the
// time of day, then its fraction) could end a microsecond away.
TEST_F(Backups, DatesComeBackToTheMicrosecond)
{
    FillSample();
    // Steps with odd fractions make nearly every row land on another time of day. createdate moves
    // 67 days a row, 33500 days over 500 rows, and so runs from 2001 to about 2092.
    RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
           "dateedit, owner, description, creator, createdate) SELECT 1, 'D' || g, 7, '', "
           "timestamp '2026-12-20 13:34:14.352263' + g * interval '1 day 1 hour 1.000137 second', "
           "'o', '', 'c', timestamp '2001-01-01' + g * interval '67 days 3.999999 seconds' "
           "FROM generate_series(1, 500) g");
    const char* dates = "SELECT string_agg(dateedit || '/' || createdate, ',' ORDER BY objectname) "
                        "FROM dbo.xextrasegments";
    const std::string before = Query(dates);
    const std::string path = Path("dates.bac");
    CBackup backup(app.MainFrame());
    ASSERT_TRUE(backup.Backup(path, ""));
    // Emptied first, so equal dates afterwards can only have come from the file.
    RunSql("UPDATE dbo.xextrasegments SET dateedit = NULL, createdate = NULL");
    ASSERT_TRUE(backup.Restore(path));
    EXPECT_EQ(Query(dates), before);
}

TEST_F(Backups, OlderVersionsRestore)
{
    const double edited = 45000.5;   // 2023-03-15 12:00
    Maker v1;
    // Version 1 has one flag per user, no description for a segment, and no link or file name for
    // a substitution. The raw piece is a 16-bit length of 2 followed by the bytes 07 08; it
    // contains a zero, hence the explicit size of 4.
    v1.Raw("01_BACKUP_FILE").Str("old")
        .Block(0, 1).Int(5).Str("Группа O'").Str("c")
        .Block(1, 1).Int(6).Str("user").Int(1)
        .Block(2, 1).Int(1).Str("Seg").Int(5).Str("LET a = 'q'").Double(edited).Str("me")
        .Block(3, 1).Int(1).Str("Seg").Int(5).Int(6)
        .Block(4, 1).Int(4).ArchiveText("P").Int(5).ArchiveText("").ArchiveText("cr")
        .ArchiveDate(edited).ArchiveText("ed").ArchiveDate(edited).Raw(std::string("\x02\x00\x07\x08", 4))
        .ArchiveText("")
        .Block(5, 1).Int(4).Str("P").Int(5).Int(6);
    Maker v2;
    // Version 2 adds the user's second flag. The segment names group 5 although the file holds no
    // groups.
    v2.Raw("02_BACKUP_FILE").Str("").Block(0, 0).Block(1, 1).Int(6).Str("user").Int(1).Int(1)
        .Block(2, 1).Int(1).Str("Seg").Int(5).Str("x").Double(edited).Str("me")
        .Block(3, 0).Block(4, 0).Block(5, 0);
    Maker v3;
    // Version 3 adds the segment's description and the substitution's link and file name. Its
    // blocks run from 5 down to 0, so the reader must go by the code and not by the position. The
    // two zero bytes are an object data length of 0.
    v3.Raw("03_BACKUP_FILE").Str("").Block(5, 0).Block(4, 1).Int(4).ArchiveText("P").Int(5)
        .ArchiveText("d").ArchiveText("cr").ArchiveDate(edited).ArchiveText("ed")
        .ArchiveDate(edited).Raw(std::string("\x00\x00", 2)).ArchiveText("")
        .ArchiveText("link").ArchiveText("f.qhp")
        .Block(3, 0).Block(2, 1).Int(1).Str("Seg").Int(5).Str("x").Double(edited).Str("me")
        .Str("описание").Block(1, 0).Block(0, 0);
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::string users;
        std::string segment;
        std::string substitution;
    };
    // A flag missing from the file is restored as 0, as the users of version 1 show: (6,user,1,0)
    // against (6,user,1,1). Empty or missing substitution texts come back as a single blank, hence
    // "P| | | |".
    const Case cases[] = {
        {"version 1", v1.bytes, "(6,user,1,0)", "x=LET a = 'q'|2023-03-15 12:00:00||",
         "P| | | |\\x0708|cr|ed"},
        {"version 2", v2.bytes, "(6,user,1,1)", "x=x|2023-03-15 12:00:00||", ""},
        {"version 3", v3.bytes, "", "x=x|2023-03-15 12:00:00|описание|", "P|d|link|f.qhp||cr|ed"},
    };
    for (const Case& c : cases) {
        // Each version is restored over the one before, so the empty users of version 3 also show
        // that the rows of version 2 were removed.
        const std::string path = Path("old.bac");
        WriteFile(path, c.bytes);
        CBackup backup(app.MainFrame());
        ASSERT_TRUE(backup.Restore(path)) << c.name << " " << boxes.front();
        EXPECT_EQ(TableState("xusers"), c.users) << c.name;
        // Joining NULL to a text gives NULL for the whole line, so the columns that may be NULL
        // are replaced by an empty text first.
        EXPECT_EQ(Query("SELECT 'x=' || segmentcode || '|' || dateedit || '|' || "
                        "coalesce(description, '') || '|' || coalesce(creator, '') "
                        "FROM dbo.xextrasegments"),
                  c.segment)
            << c.name;
        EXPECT_EQ(Query("SELECT coalesce(string_agg(objectname || '|' || description || '|' || "
                        "link || '|' || filename || '|' || coalesce(objectdata::text, '') || '|' || creator "
                        "|| '|' || editor, ','), '') FROM dbo.xobjectssubst"),
                  c.substitution)
            << c.name;
        // No Z procedure among them: no recompilation notice.
        EXPECT_EQ(boxes.back(), "Операция успешно завершена.") << c.name;
    }
}

TEST_F(Backups, DamagedFilesLeaveTheDatabaseUntouched)
{
    FillSample();
    const std::string before = AllTables();
    const std::string path = Path("good.bac");
    CBackup backup(app.MainFrame());
    ASSERT_TRUE(backup.Backup(path, ""));
    const Bytes good = FileBytes(path);
    // Six blocks, the right number, but code 4 comes twice and code 5 is absent.
    Bytes duplicate = Maker().Raw("04_BACKUP_FILE").Str("").Block(0, 0).Block(1, 0).Block(2, 0)
                          .Block(3, 0).Block(4, 0).Block(4, 0).bytes;
    Bytes huge = Maker().Raw("04_BACKUP_FILE").Int(0xFFFFFFFFu).Raw("abc").bytes;
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Half of the sample file ends inside the segment's description of 262144 characters. The last
    // case is longer than a signature, so it is refused for its format and not as damaged.
    const Case cases[] = {
        {"cut", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "Файл поврежден"},
        {"length 0xFFFFFFFF", huge, "Файл поврежден"},
        {"duplicate table code", duplicate, "Файл поврежден"},
        {"not a backup", Maker().Raw("something else entirely").bytes, "Неверный формат файла."},
    };
    for (const Case& c : cases) {
        // Emptied for each case, or HasBox would find the reason left by the one before.
        boxes.clear();
        const std::string damaged = Path("damaged.bac");
        WriteFile(damaged, c.bytes);
        EXPECT_FALSE(backup.Restore(damaged)) << c.name;
        EXPECT_TRUE(HasBox(c.reason)) << c.name;
        EXPECT_EQ(boxes.back(), "В процессе операции возникли ошибки. Операция прервана!");
        EXPECT_EQ(AllTables(), before) << c.name;
    }
}

TEST_F(Backups, AFailingRestoreChangesNothing)
{
    FillSample();
    const std::string path = Path("sample.bac");
    CBackup backup(app.MainFrame());
    ASSERT_TRUE(backup.Backup(path, ""));
    // Makes the database differ from the file, so a restore that went through, even in part, would
    // show in the comparison.
    RunSql("INSERT INTO dbo.xusers (username) VALUES ('later')");
    const std::string before = AllTables();

    // Each undone at its own step: a duplicate row, a checksum the server refuses to write,
    // and the checksum pass stopped in the extra segments.
    struct Case
    {
        // prepare sets up the obstacle and returns the file to restore; undo removes the obstacle
        // before the tables are compared.
        const char* name;
        std::function<std::string()> prepare;   // the file to restore
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"two groups with one id",
         [&] {
             Maker file;
             // The users' block comes before the groups', and the two group rows share id 1 under
             // different names.
             file.Raw("04_BACKUP_FILE").Str("").Block(1, 0).Block(0, 2).Int(1).Str("a").Str("")
                 .Int(1).Str("b").Str("").Block(2, 0).Block(3, 0).Block(4, 0).Block(5, 0);
             const std::string duplicate = Path("duplicate.bac");
             WriteFile(duplicate, file.bytes);
             return duplicate;
         },
         [] {}},
        {"checksum refused",
         [&] {
             // The trigger fires just for updates that name crc, so the rows themselves go in and
             // the refusal comes when the checksum is written.
             RunSql("CREATE FUNCTION dbo.test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$BEGIN RAISE EXCEPTION 'refused'; END$$;"
                    "CREATE TRIGGER test_refuse BEFORE UPDATE OF crc ON dbo.xextrasegments "
                    "FOR EACH ROW EXECUTE FUNCTION dbo.test_refuse();");
             return path;
         },
         [] {
             RunSql("DROP TRIGGER test_refuse ON dbo.xextrasegments;"
                    "DROP FUNCTION dbo.test_refuse();");
         }},
        {"checksum pass stopped",
         [&] {
             progress->stopAtPass = 2;
             return path;
         },
         [&] { progress->stopAtPass = 0; }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(backup.Restore(c.prepare())) << c.name;
        // Runs before the checks, so the test's own trigger is gone when disabled triggers are
        // counted.
        c.undo();
        EXPECT_EQ(boxes.back(), "В процессе операции возникли ошибки. Операция прервана!")
            << c.name;
        EXPECT_EQ(AllTables(), before) << c.name;
        EXPECT_EQ(DisabledTriggers(), "0") << c.name;
    }
}

TEST_F(Backups, ARestoreKilledMidwayChangesNothing)
{
    FillSample();
    const std::string path = Path("sample.bac");
    CBackup backup(app.MainFrame());
    ASSERT_TRUE(backup.Backup(path, ""));
    // The row is missing from the file, so it would be lost if the deletions took effect.
    RunSql("INSERT INTO dbo.xusers (username) VALUES ('later')");
    const std::string before = AllTables();

    // A second connection holds the last table the restore deletes from. A lost link ends
    // the program (here: counts an ending) and abandons the operation.
    EXPECT_TRUE(KillWhileLocked("LOCK TABLE dbo.xsegmentgroups IN ACCESS EXCLUSIVE MODE",
                                [&] { EXPECT_THROW(backup.Restore(path), CDBException); }));
    // At least one: the test needs the ending to be reported, not a particular number of reports.
    EXPECT_GE(endings, 1);
    // The deletions from the other tables had already run in the killed session; the server must
    // have rolled them back with its transaction.
    EXPECT_EQ(AllTables(), before);
    EXPECT_EQ(DisabledTriggers(), "0");
}

TEST_F(Backups, AFailedBackupLeavesTheOldFile)
{
    FillSample();
    const std::string path = Path("kept.bac");
    // Three bytes that no backup would produce, so any write to the file is noticed.
    WriteFile(path, Bytes{'o', 'l', 'd'});
    // This table has the last code, so the failure comes after the others could be read. The table
    // gets its name back before the checks, whatever their outcome.
    RunSql("ALTER TABLE dbo.xuser_objectsubst RENAME TO xuser_objectsubst_away");
    CBackup backup(app.MainFrame());
    EXPECT_FALSE(backup.Backup(path, ""));
    RunSql("ALTER TABLE dbo.xuser_objectsubst_away RENAME TO xuser_objectsubst");
    EXPECT_TRUE(HasBox("Не удается загрузить данные из таблицы xUser_ObjectSubst!"));
    EXPECT_EQ(boxes.back(), "В процессе операции возникли ошибки. Операция прервана!");
    EXPECT_EQ(FileBytes(path), (Bytes{'o', 'l', 'd'}));
    // A new file is not made at all.
    const std::string fresh = Path("fresh.bac");
    RunSql("ALTER TABLE dbo.xusers RENAME TO xusers_away");
    EXPECT_FALSE(backup.Backup(fresh, ""));
    RunSql("ALTER TABLE dbo.xusers_away RENAME TO xusers");
    EXPECT_FALSE(QFileInfo::exists(ui::ToQString(fresh)));
    // A folder that cannot be written: the file system's reason.
    boxes.clear();
    // Folders cannot be made below /proc, whatever rights the test runs with.
    EXPECT_FALSE(backup.Backup("/proc/none/x.bac", ""));
    // The reason and the closing message, in boxes of their own.
    EXPECT_GE(boxes.size(), 2u);
    // The backup reads the tables in a read-only snapshot: the session is writable after.
    CDatabaseEx* database = AppDatabase();
    ASSERT_NE(database, nullptr);
    // Sent over the designer's own session and not through RunSql, because it is that session's
    // state that is being tested.
    database->ExecuteSQL("INSERT INTO dbo.xusers (username) VALUES ('designer')",
                         odbc::TextDialect::Native);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xusers WHERE username = 'designer'"), "1");
}

TEST_F(Backups, DialogsAndCommands)
{
    FillSample();
    const std::string path = Path("dialog.bac");
    CMainFrame* frame = app.MainFrame();
    admin::InstallBackupCommands(*frame, frame->Router());
    // The backup dialog: the default path proposed, the comment typed, OK.
    {
        testsupport::ModalDriver driver;
        // The handler is registered first: Route opens the dialog and returns after the dialog has
        // ended and the backup has run.
        driver.HandleDialog<CDlgBackup>([&](CDlgBackup& dialog) {
            auto* fileEdit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(3069));
            ASSERT_NE(fileEdit, nullptr);
            EXPECT_EQ(ui::FromQString(fileEdit->text()), CDlgBackup::DefaultPath());
            auto* comment = dialog.findChild<QPlainTextEdit*>(QStringLiteral("comment"));
            ASSERT_NE(comment, nullptr);
            comment->setPlainText(QStringLiteral("Перед выпуском\nвторая строка"));
            // An empty path must disable OK, and a path put back must enable it again.
            fileEdit->clear();
            EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
            fileEdit->setText(ui::ToQString(path));
            EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
            SavePicture(dialog, "backup-dialog.png");
            dialog.SendCommand(IDOK);
        });
        EXPECT_TRUE(frame->Router().Route(41096));
    }
    EXPECT_EQ(boxes.back(), "Операция успешно завершена.");
    // The comment keeps the system's line ends.
    {
        CBackupFile file;
        std::string comment;
        // The comment was typed with a bare line feed and must stand in the file with a carriage
        // return before it.
        file.Open(path, &comment);
        EXPECT_EQ(comment, "Перед выпуском\r\nвторая строка");
    }
    // The open dialog shows the comment and refuses another kind of file.
    const std::string other = Path("other.exp");
    // A well-formed export file, so it is refused for its kind and not because it is damaged.
    WriteFile(other, Maker().Raw("FILE_VER_00003").Str("").bytes);
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgOpenExportFile>([&](CDlgOpenExportFile& dialog) {
            dialog.resize(760, 480);
            dialog.setDirectory(folder.path());
            dialog.selectFile(ui::ToQString(path));
            EXPECT_TRUE(dialog.CheckFile(ui::ToQString(path)));
            EXPECT_EQ(dialog.CommentPane()->toPlainText(),
                      QStringLiteral("Перед выпуском\nвторая строка"));
            SavePicture(dialog, "open-export-file.png");
            // Choosing the wrong kind must leave the dialog open with the comment cleared; the
            // second choice, a valid backup, then ends it.
            testsupport::ChooseInFileDialog(dialog, other);
            EXPECT_FALSE(dialog.IsFileValid());
            EXPECT_TRUE(dialog.CommentPane()->toPlainText().isEmpty());
            EXPECT_TRUE(dialog.isVisible());
            testsupport::ChooseInFileDialog(dialog, path);
        });
        boxes.clear();
        EXPECT_TRUE(frame->Router().Route(41097));
    }
    // The refusal, the success and, because Calc is restored again, the recompilation notice.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "Ошибка! Выбран неверный формат файла!");
    EXPECT_EQ(boxes[1], "Операция успешно завершена.");
    // Cancelling either first dialog says nothing.
    {
        testsupport::ModalDriver driver;
        // Both handlers are set before either command runs. An empty choice stands for cancelling
        // the file dialog.
        driver.HandleDialog<CDlgBackup>([](CDlgBackup& dialog) { dialog.SendCommand(IDCANCEL); });
        driver.HandleDialog<CDlgOpenExportFile>(
            [](CDlgOpenExportFile& dialog) { testsupport::ChooseInFileDialog(dialog, ""); });
        boxes.clear();
        frame->Router().Route(41096);
        frame->Router().Route(41097);
        EXPECT_TRUE(boxes.empty());
    }
    // The two sample substitutions are there once each: the restore replaced the rows and did not
    // add to them.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjectssubst"), "2");
}

TEST_F(Backups, ChecksumDialog)
{
    FillSample();
    CMainFrame* frame = app.MainFrame();
    admin::InstallBackupCommands(*frame, frame->Router());
    // With the checksums at 0, any other value afterwards shows that a row was recomputed.
    RunSql("UPDATE dbo.xobjectssubst SET crc = 0; UPDATE dbo.xextrasegments SET crc = 0");
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgRecalcCrc>([&](CDlgRecalcCrc& dialog) {
        QCheckBox* checks[3] = {};
        const int ids[] = {9070, 9071, 9072};
        for (int i = 0; i < 3; ++i) {
            checks[i] = qobject_cast<QCheckBox*>(dialog.GetDlgItem(ids[i]));
            ASSERT_NE(checks[i], nullptr);
            // The boxes start ticked, which the clicks below rely on: a click on each one clears
            // it.
            EXPECT_TRUE(checks[i]->isChecked());
        }
        SavePicture(dialog, "recalc-crc.png");
        QWidget* ok = dialog.GetDlgItem(IDOK);
        for (QCheckBox* box : checks)
            box->click();
        // With nothing ticked there is nothing to compute, so OK is disabled. Ticking the third
        // box alone enables it and leaves just the extra segments chosen.
        EXPECT_FALSE(ok->isEnabled());
        checks[2]->click();
        EXPECT_TRUE(ok->isEnabled());
        dialog.SendCommand(IDOK);
        // Read after IDOK was sent, when the boxes' states are in the members.
        EXPECT_FALSE(dialog.m_bBaseObjects);
        EXPECT_FALSE(dialog.m_bSubstObjects);
        EXPECT_TRUE(dialog.m_bExtSegments);
    });
    EXPECT_TRUE(frame->Router().Route(41182));
    EXPECT_EQ(boxes.back(), "Операция прошла успешно.");
    EXPECT_EQ(captions.back(), ui::MessageCaption(MB_ICONINFORMATION));
    // Only the extra segments were recomputed.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xextrasegments WHERE crc <> 0"), "1");
    // Together with the count above, this shows that the choice reached the computation and not
    // just the dialog's members.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjectssubst WHERE crc <> 0"), "0");
}

}
