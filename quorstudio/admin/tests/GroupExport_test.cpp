// The functional-group export and import on the fixture: round trips into another group
// and another database, a count that matches while another session writes, "delete
// missing" kept to the sections of the file, imports that fail or are killed leaving the
// group as it was, developer ids, and the dialogs offscreen.
#include "AdminFixture.h"
#include "../CExportImportContent_p.h"

#include <admin/CDlgOpenExportFile.h>
#include <admin/CExportFile.h>
#include <admin/CExportImport.h>
#include <admin/GroupExportDialogs.h>
#include <admin/SubstitutionLists.h>

#include <shell/AppFunctions.h>
#include <shell/CMainFrame.h>

#include <quordata/CDatabaseEx.h>
#include <odbc/CDBException.h>
#include <shelfwork/ObjectCombos.h>
#include <stockroom/CResourceManager.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <time/COleDateTime.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

using namespace studiotest;

namespace {

// Exports a functional group to a file and imports it again, on a repository reset for each
// fixture test to three groups, of which group 7 has two segments and two substitution objects.
// The tests judge a run by the texts gathered in `boxes` and by GroupState, which renders a group
// as one text that can be compared across groups, databases and moments; Field, Members and Links
// cut parts out of it. ExportGroup and ImportInto run on the application's own connection. One
// test reads hand-made files without the fixture, and the last two drive the dialogs through
// ModalDriver.
constexpr const char* Success = "Операция успешно завершена.";
constexpr const char* Failure = "В процессе операции возникли ошибки. Операция прервана!";

class GroupExport : public admintest::DesignerFixture
{
protected:
    void SetUp() override
    {
        admintest::DesignerFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Links are deleted first, then members, then groups, so that nothing is left pointing at
        // a removed row. Explicit ids do not advance a sequence, so setval puts it at 11 and the
        // next generated id is 12. Names with apostrophes break any statement that inserts them
        // unquoted. Each kind of member has one link to user 0 and one to user 3, which lets the
        // tests tell "for all" links from personal ones.
        RunSql("DELETE FROM dbo.xuser_objectsubst; DELETE FROM dbo.xuser_extrasegment; "
               "DELETE FROM dbo.xobjectssubst; DELETE FROM dbo.xextrasegments; "
               "DELETE FROM dbo.xsegmentgroups;"
               "INSERT INTO dbo.xsegmentgroups (id_group, groupname, groupcomment) VALUES "
               "(7, 'Склад', ''), (9, 'Касса O''Hara', ''), (11, 'Пустая', '');"
               "SELECT setval(pg_get_serial_sequence('dbo.xsegmentgroups', 'id_group'), 11);"
               "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) "
               "OVERRIDING SYSTEM VALUE VALUES (0, 'Для всех', 1, 1), (3, 'petrov', 1, 1) "
               "ON CONFLICT DO NOTHING;"
               "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, "
               "segmentcode, dateedit, owner, description, creator, createdate) VALUES "
               "(1, 'Orders', 7, 'LET a = ''x''', '2026-03-04 10:15:42', 'ivanov', 'descr', "
               "'sidorov', '2025-01-02 03:04:05'),"
               "(2, 'O''Neil', 7, 'second', '2026-05-06 07:08:09', 'ivanov', '', 'sidorov', "
               "'2026-05-06 07:08:09');"
               "INSERT INTO dbo.xuser_extrasegment VALUES (1, 'Orders', 7, 0), (2, 'O''Neil', 7, 3);"
               "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, description, "
               "creator, createdate, editor, editdate, objectdata, devid, link, filename) VALUES "
               "(12, 'Calc', 7, repeat('z', 300), 'sidorov', '2025-01-02 03:04:05', 'ivanov', "
               "'2026-03-04 10:15:42', '\\x000102ff'::bytea, "
               "'6f1c2a3b-0000-4000-8000-00000000abcd', 'help', 'file.qhp'),"
               "(1, 'Form''s', 7, ' ', 'a', '2025-01-02 03:04:05', 'b', '2025-01-02 03:04:05', "
               "'\\x01'::bytea, NULL, ' ', ' ');"
               "INSERT INTO dbo.xuser_objectsubst VALUES (12, 'Calc', 7, 0), (1, 'Form''s', 7, 3);");
    }
    std::string Path(const char* name) const
    {
        return ui::FromQString(folder.filePath(QString::fromLatin1(name)));
    }
    // A group's members and their links, without the group, as one text.
    static std::string GroupState(std::int32_t group, const std::string& database = {})
    {
        const std::string g = std::to_string(group);
        const std::string name = database.empty() ? testsupport::TestDatabaseName() : database;
        // The result has four parts divided by '#': segments, substitution objects, segment links
        // and object links. The group's id is left out so that groups 7 and 9 can be compared, and
        // the binary data enters as its md5. An empty aggregate becomes an empty text, so a group
        // without members or links gives "###".
        const auto q = [&](const std::string& sql) { return testsupport::QueryOnServer(name, sql); };
        // An empty description comes back as the blank the import stores for it.
        return q("SELECT coalesce(string_agg(concat_ws('|', id_replacement, objectname, "
                 "segmentcode, dateedit, owner, trim(description), creator, createdate), ';' "
                 "ORDER BY id_replacement), '') FROM dbo.xextrasegments WHERE id_group = " + g)
               + "#"
               + q("SELECT coalesce(string_agg(concat_ws('|', id_objecttype, objectname, "
                   "description, creator, createdate, editor, editdate, md5(objectdata), devid, "
                   "link, filename), ';' ORDER BY id_objecttype), '') FROM dbo.xobjectssubst "
                   "WHERE id_group = " + g)
               + "#"
               + q("SELECT coalesce(string_agg(id_replacement || objectname || id_user, ',' "
                   "ORDER BY 1), '') FROM dbo.xuser_extrasegment WHERE id_group = " + g)
               + "#"
               + q("SELECT coalesce(string_agg(id_objecttype || objectname || id_user, ',' "
                   "ORDER BY 1), '') FROM dbo.xuser_objectsubst WHERE id_group = " + g);
    }
    bool ExportGroup(const std::string& path, std::int32_t group = 7, bool substitutes = true,
                     bool segments = true)
    {
        CExportImport run(app.MainFrame(), AppDatabase());
        // The `false` before the empty picks leaves the listing of single objects off, so the two
        // flags decide which whole sections are written.
        return run.Export(group, path, "комментарий", substitutes, segments, false, {});
    }
    bool ImportInto(const std::string& path, std::int32_t group, const TImportOptions& options = {})
    {
        CExportImport run(app.MainFrame(), AppDatabase());
        return run.Import(path, group, options);
    }
    // A file of one substitution object with the developer id, written by hand.
    std::string FileWithDevId(const std::string& devId)
    {
        const std::string path = Path("devid.exp");
        CExportFile file;
        file.Create(path, "");
        // The mode comes ahead of the sections, and a section is its title, the number of its
        // records and the records themselves. This file promises one record and holds one.
        file.WriteInt32(ExportWhole);
        file.WriteString("SUBSTITUTE OBJECTS:");
        file.WriteInt32(1);
        archive::Writer& out = file.Archive();
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        // The record has no field names, so the reader goes by order alone: a value left out would
        // shift those behind it. Empty texts and null dates are therefore written too, and the
        // developer id closes the record.
        out.WriteInt32(1);
        out.WriteText("Devs");
        out.WriteText("");
        out.WriteText("");
        out.WriteArchiveDate(none);
        out.WriteText("");
        out.WriteArchiveDate(none);
        out.WriteText("");
        out.WriteText("");
        out.WriteCount(0);
        out.WriteInt32(0);
        out.WriteText(devId);
        file.Commit();
        return path;
    }

    // Field n (from 0) of a GroupState.
    static std::string Field(const std::string& state, int n)
    {
        // With "a#b#c#d" and n = 2, `from` goes 0, 2, 4 and the next '#' is at 5, which gives "c".
        // For the last part find() returns npos, and substr() cuts the oversized length to the end
        // of the text.
        std::size_t from = 0;
        for (int i = 0; i < n; ++i)
            from = state.find('#', from) + 1;
        return state.substr(from, state.find('#', from) - from);
    }
    // The members of GroupState, and the links.
    static std::string Members(std::int32_t group, const std::string& database = {})
    {
        const std::string state = GroupState(group, database);
        // Cuts at the second '#': "a#b#c#d" gives "a#b", the segments and the substitution
        // objects.
        return state.substr(0, state.find('#', state.find('#') + 1));
    }
    static std::string Links(std::int32_t group, const std::string& database = {})
    {
        const std::string state = GroupState(group, database);
        // Takes what follows the second '#': "a#b#c#d" gives "c#d". A group without links
        // therefore gives "#", not an empty text.
        return state.substr(state.find('#', state.find('#') + 1) + 1);
    }

    // The directory and the files in it are removed when the test's fixture object is destroyed.
    QTemporaryDir folder;
};

// The reader's corpus: files made by hand are read whole or refused as damaged before any
// record is kept.
TEST(GroupExportFile, HandMadeFilesAreReadWholeOrRefused)
{
    // The two counts are compared just for files that are read whole; for refused ones they are
    // placeholders.
    struct Case
    {
        const char* file;
        bool whole;
        std::size_t segments;
        std::size_t substitutes;
    };
    const Case cases[] = {
        {"empty.exp", true, 0, 0},
        {"both-sections.exp", true, 1, 1},
        {"picked-substitutes.exp", true, 0, 2},
        {"lying-count.exp", false, 0, 0},
        {"trailing.exp", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(std::string(QUOR_EXPORT_CORPUS "/") + c.file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        // A file that could not be opened also gives no bytes. Stopping here keeps a missing
        // corpus from passing as a refused file.
        ASSERT_FALSE(bytes.empty());
        CExportFile file;
        admin::detail::ExportContent content;
        bool whole = true;
        // Opening and reading share one try block, since a damaged file may be refused at either
        // step.
        try {
            file.OpenBytes(bytes, nullptr);
            admin::detail::ReadContent(file, content);
        } catch (const CExportFile::Failure&) {
            whole = false;
            EXPECT_EQ(file.ErrorCode(), CExportFile::ErrorDamaged);
        }
        EXPECT_EQ(whole, c.whole);
        if (!c.whole)
            continue;
        EXPECT_EQ(content.segments.size(), c.segments);
        EXPECT_EQ(content.substitutes.size(), c.substitutes);
    }
    // The hand-made records hold what was written.
    std::ifstream in(QUOR_EXPORT_CORPUS "/both-sections.exp", std::ios::binary);
    CExportFile file;
    file.OpenBytes(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>()),
                   nullptr);
    admin::detail::ExportContent content;
    // The file and the content are new objects, so the values checked below cannot be left over
    // from the loop.
    admin::detail::ReadContent(file, content);
    ASSERT_EQ(content.segments.size(), 1u);
    EXPECT_EQ(content.segments[0].row.m_objectName, "Orders");
    EXPECT_EQ(content.segments[0].row.m_segmentCode, "LET a = 'x'");
    ASSERT_EQ(content.substitutes.size(), 1u);
    EXPECT_EQ(content.substitutes[0].row.m_objectName, "Form's");
    EXPECT_EQ(content.substitutes[0].row.m_devId, "6f1c2a3b-0000-4000-8000-00000000abcd");
    EXPECT_EQ(content.substitutes[0].row.m_objectData.size(), 4u);
}

TEST_F(GroupExport, ARoundTripIntoAnotherGroupKeepsEveryValue)
{
    const std::string path = Path("group.exp");
    ASSERT_TRUE(ExportGroup(path));
    EXPECT_EQ(boxes.back(), Success);
    EXPECT_EQ(CExportImport::FileMode(path), ExportWhole);
    std::string comment;
    CExportFile file;
    file.Open(path, &comment);
    EXPECT_EQ(comment, "комментарий");

    TImportOptions options;
    options.restoreRoleForAll = true;
    ASSERT_TRUE(ImportInto(path, 9, options));
    EXPECT_EQ(boxes.back(), "Произведена загрузка Z-процедур из внешнего источника.\n"
                            "Необходимо провести перекомпиляцию!");
    // The members, and only their links to the role "for all".
    EXPECT_EQ(Members(9), Members(7));
    // Links are written without separators: "1Orders0" is replacement 1, segment Orders, user 0,
    // and "12Calc0" is type 12, object Calc, user 0. The links of O'Neil and Form's to user 3 did
    // not come along.
    EXPECT_EQ(Links(9), "1Orders0#12Calc0");
    // The link "for all" moved: a user-0 link belongs to one group only.
    EXPECT_EQ(Query("SELECT string_agg(id_group::text, ',') FROM dbo.xuser_extrasegment WHERE "
                    "id_user = 0"),
              "9");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 9 AND crc = 0"), "0")
        << "checksums recomputed";
    // An import into the group it came from changes nothing.
    const std::string before = GroupState(7);
    // The state to compare with was taken after the import into group 9, because that import took
    // the user-0 links away from group 7.
    ASSERT_TRUE(ImportInto(path, 7));
    EXPECT_EQ(GroupState(7), before);
}

TEST_F(GroupExport, ARoundTripIntoAnotherDatabase)
{
    const std::string path = Path("group.exp");
    ASSERT_TRUE(ExportGroup(path));
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string other = testsupport::TestDatabaseName() + "_import";
    // The statement runs from the "postgres" database because a database cannot be dropped from a
    // session of its own. It clears what an interrupted run may have left, and FORCE ends sessions
    // still connected to it.
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");
    // PostgreSQL refuses to copy a template that other sessions are using, so nothing may be
    // connected to the repository database at this moment.
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + other + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    // OVERRIDING SYSTEM VALUE lets an identity column take the given 4. The target's id differs
    // from the source's 7, so the import has to go by the group it is told.
    testsupport::ExecuteOnServer(other, "SELECT tsql.apply_database_settings();"
                                        "INSERT INTO dbo.xsegmentgroups (id_group, groupname) "
                                        "OVERRIDING SYSTEM VALUE VALUES (4, 'Чужая')");
    {
        // The connection is declared first because the manager and the run hold its address and
        // locals are destroyed in reverse order. The block ends all three before the database is
        // dropped below.
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::ServerConnectString(other, server.login,
                                                                     server.password)
                                        .c_str()));
        CResourceManager manager;
        ASSERT_EQ(manager.Init(&database, 0, 0, 0, 0), 1);
        CExportImport run(app.MainFrame(), &database);
        // The manager initialised on the other database is handed over with the run, which thus
        // does not depend on the application's own manager.
        EXPECT_TRUE(run.Import(path, 4, {}, &manager));
        database.Close();
    }
    EXPECT_EQ(Members(4, other), Members(7));
    // The links to users are the source's own: they travel only "for all", when asked.
    EXPECT_EQ(Links(4, other), "#");
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");
}

TEST_F(GroupExport, TheCountMatchesWhileAnotherSessionInserts)
{
    RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
           "SELECT 1, 'bulk' || i, 7, repeat('s', 200) FROM generate_series(1, 3000) i");
    // Both variables are shared between the writer thread and the test, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> inserted{0};
    std::thread writer([&] {
        // The limit ends the writer even if `stop` is set late, and bounds the number of rows to
        // import afterwards.
        for (int i = 0; !stop && i < 2000; ++i) {
            // Both inserts travel in one call, so that a late segment and a late object appear
            // together. The comparison at the end of the test rests on this pairing.
            RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, "
                   "segmentcode) VALUES (1, 'late" + std::to_string(i) + "', 7, 'x');"
                   "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
                   "(2, 'late" + std::to_string(i) + "', 7)");
            ++inserted;
        }
    });
    const std::string path = Path("busy.exp");
    // The result is kept and asserted after join(). An ASSERT here would leave the function with
    // the thread still joinable, and the destructor of std::thread would then terminate the
    // process.
    const bool exported = ExportGroup(path);
    stop = true;
    writer.join();
    ASSERT_TRUE(exported);
    // Without a single row from the writer the export would have met no concurrent session and the
    // test would show nothing.
    EXPECT_GT(inserted.load(), 0);
    // The file reads whole: every count is the number of records after it.
    ASSERT_TRUE(ImportInto(path, 11)) << boxes.back();
    const std::string segments = Query("SELECT count(*) FROM dbo.xextrasegments WHERE id_group = 11");
    const std::string objects = Query("SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 11");
    EXPECT_GE(std::stoi(segments), 3002);
    // Both sections are of one moment: as many late rows of each kind.
    EXPECT_EQ(std::stoi(segments) - 3002, std::stoi(objects) - 2);
}

TEST_F(GroupExport, DeleteMissingKeepsToTheSectionsOfTheFile)
{
    const std::string segmentsOnly = Path("segments.exp");
    ASSERT_TRUE(ExportGroup(segmentsOnly, 7, false, true));
    // Added after the export, so the group now holds a segment, with a link, that the file does
    // not know.
    RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
           "VALUES (3, 'Extra', 7, 'x'); INSERT INTO dbo.xuser_extrasegment VALUES "
           "(3, 'Extra', 7, 3)");
    const std::string before = GroupState(7);
    TImportOptions options;
    options.deleteMissing = true;
    ASSERT_TRUE(ImportInto(segmentsOnly, 7, options));
    EXPECT_EQ(Query("SELECT string_agg(objectname, ',' ORDER BY objectname) FROM "
                    "dbo.xextrasegments WHERE id_group = 7"),
              "O'Neil,Orders");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_extrasegment WHERE objectname = 'Extra'"), "0");
    // The substitution objects and their links are not the file's business.
    const std::string after = GroupState(7);
    // Parts 1 and 3 are the substitution objects and their links. The literal below also keeps two
    // empty texts from passing as "unchanged".
    EXPECT_EQ(Field(after, 1), Field(before, 1));
    EXPECT_EQ(Field(after, 3), Field(before, 3));
    EXPECT_EQ(Field(after, 3), "12Calc0,1Form's3");

    // A file of listed objects deletes nothing.
    TExportPicks picks;
    picks.objects.push_back({1, "Form's"});
    const std::string listed = Path("listed.exp");
    {
        CExportImport run(app.MainFrame(), AppDatabase());
        // Both section flags are off and the listing is on, so the picks alone decide what the
        // file holds.
        ASSERT_TRUE(run.Export(7, listed, "", false, false, true, picks));
    }
    EXPECT_EQ(CExportImport::FileMode(listed), ExportPicked);
    const std::string unchanged = GroupState(7);
    // `options` still asks for deleteMissing. The file lists one object, so obeying the option
    // would remove Calc, and the comparison would show it.
    ASSERT_TRUE(ImportInto(listed, 7, options));
    EXPECT_EQ(GroupState(7), unchanged);
}

TEST_F(GroupExport, ListedObjectsAreFoundByTheirNames)
{
    TExportPicks picks;
    // The stored name is "Form's": an object is found whatever the case of the letters in the
    // pick.
    picks.objects.push_back({1, "form's"});
    picks.segments.push_back({"O'Neil", 2});
    picks.segments.push_back({"Orders", 9});   // no such segment: another replacement
    const std::string path = Path("listed.exp");
    CExportImport run(app.MainFrame(), AppDatabase());
    // Both section flags are on here, yet just the picked members are written, as Calc's absence
    // from group 11 shows. A pick that matches nothing is left out and does not fail the export.
    ASSERT_TRUE(run.Export(7, path, "", true, true, true, picks));
    ASSERT_TRUE(ImportInto(path, 11));
    EXPECT_EQ(Query("SELECT string_agg(objectname, ',') FROM dbo.xextrasegments WHERE id_group = 11"),
              "O'Neil");
    EXPECT_EQ(Query("SELECT string_agg(objectname, ',') FROM dbo.xobjectssubst WHERE id_group = 11"),
              "Form's");
    EXPECT_EQ(Query("SELECT description FROM dbo.xextrasegments WHERE id_group = 11"), " ")
        << "an empty description is stored as a blank";
}

TEST_F(GroupExport, DeveloperIds)
{
    // `stored` is the id as PostgreSQL prints it, with "(null)" for none; it is not looked at when
    // the import is refused.
    struct Case
    {
        const char* name;
        std::string devId;
        bool imported;
        std::string stored;
    };
    const Case cases[] = {
        {"empty: none", "", true, "(null)"},
        {"braced", "{6F1C2A3B-0000-4000-8000-00000000ABCD}", true,
         "6f1c2a3b-0000-4000-8000-00000000abcd"},
        {"no GUID", "DEV-42", false, ""},
    };
    for (const Case& c : cases) {
        // Every case starts with group 11 free of substitution objects, so a row found later comes
        // from this case's import.
        RunSql("DELETE FROM dbo.xobjectssubst WHERE id_group = 11");
        // Cleared so that boxes[0] is the first message of this case and not of the one before.
        boxes.clear();
        EXPECT_EQ(ImportInto(FileWithDevId(c.devId), 11), c.imported) << c.name;
        if (c.imported) {
            // coalesce() makes a null id visible as text, so "no id stored" cannot be confused
            // with an empty result.
            EXPECT_EQ(Query("SELECT coalesce(devid::text, '(null)') FROM dbo.xobjectssubst WHERE "
                            "id_group = 11 AND objectname = 'Devs'"),
                      c.stored)
                << c.name;
            // The file gave empty texts for all three columns and each is stored as one blank,
            // hence " | | ".
            EXPECT_EQ(Query("SELECT link || '|' || filename || '|' || description FROM "
                            "dbo.xobjectssubst WHERE id_group = 11"),
                      " | | ")
                << c.name;
        } else {
            // An ASSERT, because the lines below index into the list: the particular error comes
            // first and the general failure last.
            ASSERT_GE(boxes.size(), 2u) << c.name;
            EXPECT_EQ(boxes[0], "Ошибка! Идентификатор разработчика \"DEV-42\" объекта замещения "
                                "Devs не является GUID.");
            EXPECT_EQ(boxes.back(), Failure);
            EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 11"), "0");
        }
    }
}

TEST_F(GroupExport, FailedImportsLeaveTheGroupAsItWas)
{
    const std::string path = Path("group.exp");
    ASSERT_TRUE(ExportGroup(path));
    // The group now differs from the file, so an import that got through even partly would bring
    // the old code back and show up in the comparison.
    RunSql("UPDATE dbo.xextrasegments SET segmentcode = 'changed' WHERE id_group = 7");
    const std::string before = GroupState(7);
    {
        // A count larger than the records present.
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::string title = "EXTRA SEGMENTS:";
        const std::size_t at = bytes.find(title) + title.size();
        // The byte behind the title belongs to the section's count. Two segments were exported, so
        // a 3 here announces one more than the file holds.
        bytes[at] = 3;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the import opens it.
        std::ofstream(Path("damaged.exp"), std::ios::binary) << bytes;
    }
    boxes.clear();
    EXPECT_FALSE(ImportInto(Path("damaged.exp"), 7));
    EXPECT_EQ(boxes.front(), "Файл поврежден");
    // A backup file is another kind.
    std::ofstream(Path("backup.exp"), std::ios::binary) << std::string("04_BACKUP_FILE\0\0\0\0", 18);
    boxes.clear();
    EXPECT_FALSE(ImportInto(Path("backup.exp"), 7));
    // The whole list is compared: a file of another kind gives this one message, without the
    // general failure text after it.
    EXPECT_EQ(boxes, std::vector<std::string>{"Ошибка! Не поддерживаемая версия файла."});
    // Checksums that cannot be written undo the merge.
    RunSql("CREATE FUNCTION dbo.test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
           "$$BEGIN RAISE EXCEPTION 'refused'; END$$;"
           "CREATE TRIGGER test_refuse BEFORE UPDATE OF crc ON dbo.xextrasegments "
           "FOR EACH ROW EXECUTE FUNCTION dbo.test_refuse();");
    // The trigger fires just for updates that set crc and raises an error there, so the import
    // breaks at the checksums and not on reading the file.
    EXPECT_FALSE(ImportInto(path, 7));
    EXPECT_EQ(boxes.back(), Failure);
    // The trigger goes before the function it depends on, and both must be gone before the last
    // import, which is expected to succeed.
    RunSql("DROP TRIGGER test_refuse ON dbo.xextrasegments; DROP FUNCTION dbo.test_refuse();");
    EXPECT_EQ(GroupState(7), before);
    // The work tables went with the transaction: the next import makes them again.
    ASSERT_TRUE(ImportInto(path, 7));
    EXPECT_EQ(Query("SELECT segmentcode FROM dbo.xextrasegments WHERE id_group = 7 AND "
                    "objectname = 'Orders'"),
              "LET a = 'x'");
}

TEST_F(GroupExport, AnImportKilledMidwayLeavesTheGroupAsItWas)
{
    const std::string path = Path("group.exp");
    ASSERT_TRUE(ExportGroup(path));
    // One member of each kind is removed after the export, so the import has rows to add in both
    // tables and a half-done merge would be visible.
    RunSql("DELETE FROM dbo.xobjectssubst WHERE id_group = 7 AND id_objecttype = 1;"
           "DELETE FROM dbo.xextrasegments WHERE id_group = 7 AND objectname = 'Orders'");
    const std::string before = GroupState(7);
    // The segments are merged when the session waits for the substitution objects, which a
    // second connection holds.
    EXPECT_TRUE(KillWhileLocked("LOCK TABLE dbo.xobjectssubst IN ACCESS EXCLUSIVE MODE", [&] {
        try {
            // The return value is not checked: a killed session may end the import with a result
            // or with an exception, and what counts is the state of the group afterwards.
            ImportInto(path, 7);
        } catch (const CDBException&) {
            // The lost link ends the operation.
        }
    }));
    EXPECT_GE(endings, 1);
    // GroupState asks the server by database name, not through the application's connection, so it
    // still works after that session was killed.
    EXPECT_EQ(GroupState(7), before);
}

TEST_F(GroupExport, TheExportDialog)
{
    testsupport::ModalDriver driver;
    // The handler is registered now and runs when the routed command opens the dialog. An ASSERT
    // inside it leaves just the handler, so the lines after the routing are reached all the same.
    driver.HandleDialog<CDlgExport>([&](CDlgExport& dialog) {
        CComboGroup& groups = dialog.Groups();
        // Only groups with members are offered.
        ASSERT_EQ(groups.count(), 1);
        EXPECT_EQ(groups.itemText(0), QStringLiteral("Склад"));
        // No group is chosen beforehand, and OK stays disabled until there is one to export.
        EXPECT_EQ(groups.currentIndex(), -1);
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        groups.setCurrentIndex(0);
        auto* file = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDlgExport::FileEdit));
        ASSERT_NE(file, nullptr);
        // Choosing the group has filled in a path built from its name.
        EXPECT_EQ(ui::FromQString(file->text()), CDlgExport::ProposedPath("Склад"));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        auto* only = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(CDlgExport::OnlyPickedBox));
        // click() acts as a user's press and so runs the dialog's reaction, which clears and
        // disables the two section boxes.
        only->click();
        for (const int id : {CDlgExport::SubstitutesBox, CDlgExport::SegmentsBox}) {
            auto* box = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id));
            EXPECT_FALSE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
        }
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled()) << "nothing picked";
        // The picking dialog shows what is not picked yet; a second round offers the rest.
        for (const int round : {0, 1}) {
            // Registered before the Add command is sent, since that command opens the inner
            // dialog. Group 7 has four members: the first round offers 4 and takes 2, the second
            // offers the remaining 2.
            driver.HandleDialog<CDlgObjsChoiseExport>([&, round](CDlgObjsChoiseExport& choice) {
                CListChoiceObjExport& list = choice.List();
                ASSERT_EQ(list.GetItemCount(), round == 0 ? 4 : 2);
                for (int row = 0; row < 2; ++row)
                    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
                choice.SendCommand(IDOK);
            });
            dialog.SendCommand(CDlgExport::AddButton);
        }
        EXPECT_EQ(dialog.List().GetItemCount(), 4);
        EXPECT_EQ(dialog.Picks().segments.size() + dialog.Picks().objects.size(), 4u);
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        // One of the four picks is taken back, which leaves three and still a file of listed
        // objects.
        dialog.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        dialog.SendCommand(CDlgExport::RemoveButton);
        EXPECT_EQ(dialog.List().GetItemCount(), 3);
        // The proposed path is replaced so that the export writes into the temporary folder.
        file->setText(ui::ToQString(Path("dialog.exp")));
        SavePicture(dialog, "group-export.png");
        dialog.SendCommand(IDOK);
    });
    CMainFrame* frame = app.MainFrame();
    // The command numbers have to be installed on the frame's router before Route() can find them;
    // Route() returns once the dialog and the export are done.
    admin::InstallGroupExportCommands(*frame, frame->Router());
    boxes.clear();
    EXPECT_TRUE(frame->Router().Route(41094));
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(boxes.back(), Success);
    EXPECT_EQ(CExportImport::FileMode(Path("dialog.exp")), ExportPicked);
}

TEST_F(GroupExport, TheImportDialogAndTheGroupChooser)
{
    const std::string whole = Path("whole.exp");
    ASSERT_TRUE(ExportGroup(whole));
    TExportPicks picks;
    picks.objects.push_back({12, "Calc"});
    const std::string listed = Path("listed.exp");
    {
        CExportImport run(app.MainFrame(), AppDatabase());
        ASSERT_TRUE(run.Export(7, listed, "", false, false, true, picks));
    }
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgImport>([&](CDlgImport& dialog) {
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        QWidget* deleteMissing = dialog.GetDlgItem(CDlgImport::DeleteMissingBox);
        // The box follows the mode of the file: a list of single objects cannot say what is
        // missing from a group, so it is disabled here and enabled again for the whole export.
        dialog.SetFile(listed);
        EXPECT_FALSE(deleteMissing->isEnabled());
        dialog.SetFile(whole);
        EXPECT_TRUE(deleteMissing->isEnabled());
        driver.HandleDialog<CDlgGroups>([&](CDlgGroups& groups) {
            admin::CListGroups& list = groups.List();
            // All three groups are offered, since an import may go into one without members; the
            // export dialog shows just the one that has some.
            ASSERT_EQ(list.GetItemCount(), 3);
            list.ClearSelection();
            EXPECT_FALSE(groups.GetDlgItem(IDOK)->isEnabled());
            EXPECT_FALSE(groups.GetDlgItem(CDlgGroups::EditButton)->isEnabled());
            // Find() also selects the row it finds, as OK becoming enabled after the cleared
            // selection shows.
            const int row = list.Find("Касса O'Hara", 0, -1, true, 1);
            ASSERT_GE(row, 0);
            EXPECT_TRUE(groups.GetDlgItem(IDOK)->isEnabled());
            groups.resize(520, 320);
            SavePicture(groups, "groups-dialog.png");
            groups.SendCommand(IDOK);
        });
        // The command opens the chooser, so its handler had to be registered first. By the time
        // the call returns the chosen group has been taken over into the dialog.
        dialog.SendCommand(CDlgImport::GroupButton);
        EXPECT_EQ(dialog.m_nGroup, 9);
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDlgImport::GroupEdit))->text(),
                  QStringLiteral("Касса O'Hara"));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        SavePicture(dialog, "group-import.png");
        dialog.SendCommand(IDOK);
    });
    CMainFrame* frame = app.MainFrame();
    admin::InstallGroupExportCommands(*frame, frame->Router());
    boxes.clear();
    EXPECT_TRUE(frame->Router().Route(41095));
    EXPECT_TRUE(driver.AllHandled());
    // Group 9 was empty at the start, so the two segments and two objects are those of the file,
    // and they went to the group picked in the chooser.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xextrasegments WHERE id_group = 9"), "2");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 9"), "2");
}

}
