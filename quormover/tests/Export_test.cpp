// The export into a file and its import into a second repository: every kind,
// updates by a second import, archiving, and the export's failures.
#include "LinkSeeds.h"
#include "MoverFixture.h"

#include <quormover/CExpContextBase.h>
#include <quormover/QuorMover.h>

#include <compactor/CLzmaCompressExtractor.h>
#include <folders/Folders.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <stockroom/CompareObjects.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <waypoint/FolderPaths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

using movertest::Mover;

// Reads the whole file without line-end translation. A file that cannot be opened gives an empty
// string and no error, so a caller that needs the file to exist must check for emptiness, as the
// golden-file test does.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ExportTest : public Mover
{};

// Sets just the database and leaves the other fields of ExpInOut at their defaults. The path goes
// through FromOsPath because the test builds it in the operating system's form. The structure is
// local, so the error and protocol texts are lost here; callers get the state alone.
eExpErrState Import(CDatabaseEx& database, const std::string& path)
{
    ExpInOut io;
    io.m_pDatabase = &database;
    return DoObjectsImport(io, folders::FromOsPath(path).c_str());
}

} // namespace

// Follows one file through three rounds. The first import fills an empty target and is compared
// with the source. The second meets rows that are already there and must update and archive them.
// The third carries the switch that turns archiving off. Each round relies on the target state
// left by the one before, so the order of the blocks matters.
TEST_F(ExportTest, EveryKindArrivesWholeAndASecondImportUpdates)
{
    SeedKinds(26 * 1024 * 1024);
    // The link must be in the source before the export, because m_bIncludeModuleLinks below asks
    // for module links and the comparison of contents after the import covers the result.
    Run("INSERT INTO dbo.xmodule_object VALUES ('Sales', 5, 'MainMenu')");
    const std::string path = folder.Path() + "all.qxe";
    ASSERT_EQ(Export(
                  path,
                  [&](CExpManager& manager) {
                      ChooseEverything(manager);
                      manager.m_bIncludeModuleLinks = true;
                  },
                  1, true),
              eExpOk);
    // Checked right after the export, so that a leftover cannot be mistaken for one left by a
    // later step.
    EXPECT_FALSE(WorkFolderExists("QUORMOVER"));

    // The pack is the file from 4 + L on, with the four scripts in key order.
    const std::string bytes = ReadBytes(path);
    // The next lines read bytes 0 and 1 and cut from byte 4 on. On a shorter file the indexing
    // would be out of range, so the test stops here.
    ASSERT_GT(bytes.size(), 4u);
    // The low two bytes of the length field, low byte first. The casts to unsigned char keep a
    // byte above 0x7F from being widened as a negative number. Bytes 2C 01 give 44 | 256 = 300,
    // and the pack then starts at 304. The field's upper two bytes are ignored, which is enough
    // while a header stays below 65536 bytes.
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[0])
                                                 | static_cast<unsigned char>(bytes[1]) << 8);
    {
        // The inner block closes the stream, so that the bytes are on disk before the reader opens
        // the file.
        std::ofstream pack(folder.Path() + "cut.pack", std::ios::binary);
        pack << bytes.substr(4 + length);
    }
    CLzmaCompressExtractor reader;
    ASSERT_TRUE(reader.Open(folders::FromOsPath(folder.Path() + "cut.pack")).IsOk());
    std::vector<std::string> names;
    reader.GetFileNames(names);
    // The vector is compared in order, so this fixes the order of the entries as well as their
    // names. The damage test in Import_test.cpp steps over the first two entries and counts on
    // that order.
    EXPECT_EQ(names, (std::vector<std::string>{"InstApp_CreateStruct.sql", "InstApp_DropStruct.sql",
                                               "InstApp_Insert.sql", "InstApp_Scenary.sql"}));
    ExpFileData data;
    // The header can be read without importing. The result is 1 here; the import tests expect 0
    // from the same call for a header that cannot be read.
    ASSERT_EQ(GetExpFileData(folders::FromOsPath(path).c_str(), data), 1);
    EXPECT_EQ(data.m_strRepositoryVersion, "0.0.0.1");
    EXPECT_EQ(data.m_strCompany, "ООО 'Ромашка'");

    // An import that applied its file returns eExpProtocol, not eExpOk, because it has a list of
    // changes to hand back.
    ASSERT_EQ(Import(other, path), eExpProtocol);
    EXPECT_EQ(Content(otherName), Content(testsupport::TestDatabaseName()));
    EXPECT_EQ(Count(otherName, "ximportfiles"), 1);
    // The target has one import file row, so its id must also be the highest one the history
    // refers to. This ties the history rows to the file they came from.
    EXPECT_EQ(testsupport::QueryOnServer(otherName, "SELECT max(id_importfile) FROM "
                                                    "dbo.ximporthistory"),
              testsupport::QueryOnServer(otherName, "SELECT id_importfile FROM dbo.ximportfiles"));
    // Kept for the second round, where the same choice of objects must add the same number of
    // history rows again.
    const int history = Count(otherName, "ximporthistory");
    EXPECT_GT(history, 10);
    EXPECT_FALSE(WorkFolderExists("QUORIMPORT"));

    // The stored objects compare equal as the designer compares them.
    for (const TObject* object :
         {&samples::SeedDialog, &samples::SeedMenu, &samples::SeedScript, &samples::SeedModule}) {
        SCOPED_TRACE(object->m_name);
        CQueryObjectCompare query;
        query.m_objectType = object->m_type;
        // Modules are compared in a mode of their own; the other three seeds go through the
        // objects mode. The type that selects the mode is also the one put into m_first and
        // m_objects, so the two sides of the comparison name the same object.
        query.m_mode = object->m_type == BRTypeModule ? CQueryObjectCompare::ModeModules
                                                      : CQueryObjectCompare::ModeObjects;
        query.m_first = TObjectFullData(object->m_type, object->m_name);
        query.m_objects = {TObjectFullData(object->m_type, object->m_name)};
        // Reads both repositories over the fixture's open connections, db as the source and other
        // as the target, so it checks what each of them stores and not the file.
        EXPECT_EQ(CompareObjects(&db, &other, query), eCompareEqual);
    }

    // Again: rows are updated, nothing is doubled, and the changed objects were
    // archived.
    Run("UPDATE dbo.xapp SET appver = '9' WHERE appname = 'Склад'");
    // The source has changed since the first export, so the file has to be written again. It takes
    // the same path and replaces the first one.
    ASSERT_EQ(Export(path, [&](CExpManager& manager) { ChooseEverything(manager); }), eExpOk);
    // Appends a zero byte to the data of every object in the target. Each object row then differs
    // from the file, so the import has something to overwrite and therefore something to archive.
    RunOther("UPDATE dbo.xobjects SET objectdata = objectdata || '\\x00'::bytea");
    // Cleared after the update and before the import, so that the rows counted below can come from
    // the import alone.
    RunOther("DELETE FROM dbo.xobjautobackup");
    ASSERT_EQ(Import(other, path), eExpProtocol);
    // Rewriting an object's data stamps its editor and edit time in the target,
    // as every change does there; the rest is as in the source.
    for (const char* table : {"xobjects", "xmodules", "x_report", "ximage", "xhelp", "xassembly",
                              "xdevelopers", "xapp", "xmodule_object"})
        EXPECT_EQ(Count(otherName, table), Count(testsupport::TestDatabaseName(), table));
    // The value set in the source after the first import has arrived, which shows that an existing
    // row is rewritten and not skipped.
    EXPECT_EQ(OtherValue("SELECT appver FROM dbo.xapp WHERE appname = 'Склад'"), "9");
    EXPECT_EQ(Count(otherName, "ximportfiles"), 2);
    // With h history rows after the first import there must be 2h now: an update is recorded just
    // as an insert is, and the earlier rows stay.
    EXPECT_EQ(Count(otherName, "ximporthistory"), 2 * history);
    EXPECT_GT(Count(otherName, "xobjautobackup"), 0);

    // Without automatic backups.
    ASSERT_EQ(Export(path,
                     [&](CExpManager& manager) {
                         ChooseEverything(manager);
                         // The switch is set on the exporting side and travels in the file. The
                         // import below is called exactly as before.
                         manager.m_bDisableArchive = true;
                     }),
              eExpOk);
    // The objects are made to differ again. Without this the import might have nothing to replace,
    // and an empty backup table would prove nothing about the switch.
    RunOther("UPDATE dbo.xobjects SET objectdata = objectdata || '\\x00'::bytea");
    RunOther("DELETE FROM dbo.xobjautobackup");
    ASSERT_EQ(Import(other, path), eExpProtocol);
    EXPECT_EQ(Count(otherName, "xobjautobackup"), 0);
    EXPECT_EQ(Count(otherName, "xobjects"), Count(testsupport::TestDatabaseName(), "xobjects"));
}

// Loading reads blocks of rows: 600 objects over three blocks, one named in other letters,
// one gone from the table, one whose columns were read before and gets its binaries only.
TEST_F(ExportTest, LoadingReadsBlocksOfRows)
{
    // Row g can be recognised by each of its columns: its type is 1 + g % 5, its name and crc hold
    // g, and its data are the 16 bytes of an md5. Row 302, for example, has type 3, the name
    // ending in 302 and crc 302. A row loaded into the wrong object shows up at once.
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, description, objectdata, crc) "
        "SELECT 1 + g % 5, 'Блок ' || g, 'О''писание ' || g, decode(md5(g::text), 'hex'), g "
        "FROM generate_series(1, 600) g");
    ExpInOut io;
    io.m_pDatabase = &db;
    CExpManager manager(io);
    // The install lists are indexed by kind: 0 objects, 1 modules, 2 reports, 3 pictures, 4 help
    // files, 5 assemblies. The object types 1 to 5 used here all belong in list 0.
    auto& list = manager.m_installLists[0];
    // Object g goes to index g - 1. The two special names replace the text and keep the type, so
    // 300 differs from its row in letter case alone, and 301 matches no row at all.
    for (int g = 1; g <= 600; ++g) {
        std::string name = "Блок " + std::to_string(g);
        if (g == 300)
            name = "бЛОК 300";
        if (g == 301)
            name = "Нет такого";
        list.Add(CreateExpObject({1 + g % 5, name, "", ""}));
    }
    // Index 449 is g = 450. Its flag says that the plain columns are already read, and the
    // description differs from the one in the table, so a second read of the columns would be
    // visible.
    auto* kept = static_cast<ExpBaseObject*>(list.GetAt(449));
    kept->m_bLoaded = 1;
    kept->Description = "своё";
    // Taken after the seeding and the building of the list, so that the difference counts the
    // requests of LoadObjects alone.
    const std::uint64_t before = db.GetRequestCount();
    manager.LoadObjects();
    // The length query, three blocks and the gone one asked alone, each open a few exchanges
    // with the server (43 here); a query per object would be thousands.
    EXPECT_LT(db.GetRequestCount() - before, 100u);

    // 600 were listed and the one without a row is taken out of the list, which moves every later
    // object down by one index.
    ASSERT_EQ(list.GetSize(), 599u);
    // The missing object is named in the manager's message, so dropping it is not silent.
    EXPECT_NE(manager.m_strMessage.find("Нет такого"), std::string::npos);
    // The return type is deduced without the reference, so a call gives a copy of the object. That
    // is enough for reading; a change made through it would not reach the list.
    const auto row = [&](std::size_t index) {
        return static_cast<const ExpBaseObject&>(*list.GetAt(index));
    };
    // The row of other letters is read, under the stored name.
    EXPECT_EQ(row(299).ObjectName, "Блок 300");
    EXPECT_EQ(row(299).Description, "О'писание 300");
    // An md5 has 32 hex digits, so decode gives 16 bytes.
    EXPECT_EQ(row(299).ObjectData.size(), 16u);
    EXPECT_EQ(row(299).CRC, 300);
    // After the gone one every object still has its own row.
    for (std::size_t index : {0u, 255u, 256u, 300u, 511u, 598u}) {
        // Up to index 299 the number is index + 1. From index 300 on it is index + 2, because 301
        // has left the list: index 300 is g = 302 and the last index, 598, is g = 600.
        const int g = static_cast<int>(index) + (index >= 300 ? 2 : 1);
        SCOPED_TRACE(g);
        EXPECT_EQ(row(index).ObjectName, "Блок " + std::to_string(g));
        EXPECT_EQ(row(index).CRC, g);
        EXPECT_EQ(row(index).id_ObjectType, 1 + g % 5);
        EXPECT_EQ(row(index).ObjectType.empty(), false);
        EXPECT_EQ(row(index).ObjectData.size(), 16u);
        EXPECT_EQ(row(index).m_bLoaded, 1);
    }
    // This is g = 450, moved from index 449 to 448 by the removal. The description set by hand has
    // survived.
    EXPECT_EQ(row(448).Description, "своё");
    EXPECT_EQ(row(448).ObjectData.size(), 16u);
    // The table holds 450 here. The 0 shows that the plain columns were not read a second time,
    // while the line above shows that the data were.
    EXPECT_EQ(row(448).CRC, 0);
}

// The buffer limit of a kind's long columns comes from one pass over its table on
// PostgreSQL; it must be the largest length the union over the columns gives.
TEST_F(ExportTest, LargestLengthOfTheLongColumns)
{
    // The id with its SQL quotes, ready to be joined into the VALUES lists of the developers.
    const std::string dev = std::string("'") + movertest::DevId + "'";
    // Gives an SQL expression for a value of that many bytes: each 'ab' is two hex digits and so
    // one byte. The server builds the value, so the statement stays short even for 720000 bytes.
    const auto bytes = [](int count) {
        return "decode(repeat('ab', " + std::to_string(count) + "), 'hex')";
    };
    struct Case
    {
        const char* what;
        // Chooses both the table that is filled and the kind that is asked: developers with true,
        // objects with false.
        bool developers;
        std::vector<std::string> rows;   // VALUES lists of the kind's table
        // What m_nMaxDataLen must be afterwards. The default is a lower bound: 1000 bytes leave it
        // in place, while 700000 in one column and 600000 in the other give 700000.
        std::int32_t limit;
    };
    const Case cases[] = {
        {"no rows", false, {}, ExpObject::DefaultMaxDataLen},
        {"only NULLs", false, {"1, 'a', NULL, NULL", "2, 'b', NULL, NULL"},
         ExpObject::DefaultMaxDataLen},
        {"below the default", false, {"1, 'a', " + bytes(1000) + ", NULL"},
         ExpObject::DefaultMaxDataLen},
        {"the first column largest", false,
         {"1, 'a', " + bytes(700000) + ", NULL", "2, 'b', NULL, " + bytes(600000)}, 700000},
        {"the second column largest, in another row", false,
         {"1, 'a', " + bytes(10) + ", " + bytes(20), "2, 'b', " + bytes(530000) + ", "
          + bytes(640000)},
         640000},
        {"developers: the third column largest", true,
         {dev + ", 'ООО', NULL, " + bytes(600000) + ", NULL, " + bytes(650000)}, 650000},
        {"developers: the first column largest", true,
         {dev + ", 'ООО', NULL, " + bytes(720000) + ", " + bytes(3) + ", NULL"}, 720000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case, since a long value left by the case before would
        // raise the maximum.
        Run("DELETE FROM dbo.xobjects");
        Run("DELETE FROM dbo.xdevelopers");
        for (const std::string& values : c.rows)
            Run(c.developers
                    ? "INSERT INTO dbo.xdevelopers VALUES (" + values + ")"
                    : "INSERT INTO dbo.xobjects (id_objecttype, objectname, objectdata, "
                      "compileddata) VALUES (" + values + ")");
        ExpBaseObject base;
        ExpDeveloper developer;
        // The cast gives both branches the type ExpObject, so the reference binds to the object
        // itself and no copy is made. The calls below then go through the common base for both
        // kinds.
        ExpObject& kind = c.developers ? static_cast<ExpObject&>(developer) : base;
        // Both statements run against the same rows, so the single pass is checked against the
        // union itself and not just against the number in the table of cases.
        EXPECT_EQ(testsupport::QueryValue(db, kind.GetMaxLenOneScanSQL()),
                  testsupport::QueryValue(db, kind.GetMaxLenSQL()));
        // Starts from a value below every expected limit. The result must then come from the call,
        // and the cases without long data show that it brings the default back.
        kind.m_nMaxDataLen = 1;
        kind.AdjustMaxDataLength(db);
        EXPECT_EQ(kind.m_nMaxDataLen, c.limit);
    }
}

// First brings the target level with the source. Then exports a second file that asks for one
// object that does not exist and for four deletions, and checks that the deletions take effect
// even though the export had something to report.
TEST_F(ExportTest, DeletionsAndMissingRows)
{
    SeedKinds(1024);
    const std::string path = folder.Path() + "del.qxe";
    // The lambda is called on the spot to supply the path argument. Arguments are evaluated before
    // the call, so the file is written before the import opens it.
    ASSERT_EQ(Import(other,
                     [&] {
                         EXPECT_EQ(Export(path, [&](CExpManager& m) { ChooseEverything(m); }),
                                   eExpOk);
                         return path;
                     }()),
              eExpProtocol);
    // The rows to be deleted must have arrived first. Otherwise the zero counts at the end would
    // hold without any deletion.
    ASSERT_EQ(Count(otherName, "xobjects"), Count(testsupport::TestDatabaseName(), "xobjects"));
    // One object that is gone from the source is reported and left out of the
    // file.
    ASSERT_EQ(
        Export(
            path,
            [&](CExpManager& manager) {
                // Nothing in the source has this name. The export therefore ends with eExpProtocol
                // in place of eExpOk, but it still writes a file that can be imported.
                manager.m_installLists[0].Add(CreateExpObject({1, "Nowhere", "", ""}));
                // The delete lists use the same index by kind as the install lists. What
                // identifies an entry differs: an object needs its type and name, a report also
                // its extension in the third place, and a picture its developer's id in the
                // fourth.
                manager.m_deleteLists[0].Add(CreateExpObject({1, "Orders", "", ""}));
                manager.m_deleteLists[2].Add(CreateExpObject({10, "Акт", "RPT", ""}));
                manager.m_deleteLists[3].Add(CreateExpObject({14, "Значок", "", movertest::DevId}));
            }),
        eExpProtocol);
    ASSERT_EQ(Import(other, path), eExpProtocol);
    // The object reported as missing must not turn up in the target as an empty row either.
    EXPECT_EQ(OtherValue("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Nowhere'"), "0");
    EXPECT_EQ(OtherValue("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Orders'"), "0");
    EXPECT_EQ(OtherValue("SELECT count(*) FROM dbo.x_report WHERE name_report = 'Акт'"), "0");
    // One picture is left, so the deletion took the named one and not the whole table.
    EXPECT_EQ(OtherValue("SELECT count(*) FROM dbo.ximage"), "1");
    // The file asked for the object's deletion, not for that of its links. The rows that tie it to
    // modules must go with it.
    EXPECT_EQ(OtherValue("SELECT count(*) FROM dbo.xmodule_object WHERE "
                         "objectname = 'Orders'"),
              "0");
}

// Runs the export into a path that already holds a file, with a different cause of failure each
// time. After each one the old bytes must still be there, the work folder must be gone and the
// program's ending must have run as often as the case says. The last part uses a path in a folder
// that does not exist.
TEST_F(ExportTest, FailuresLeaveNoFileAndKeepAnEarlierOne)
{
    const std::string path = folder.Path() + "kept.qxe";
    {
        std::ofstream earlier(path, std::ios::binary);
        earlier << "earlier";
    }
    struct Case
    {
        const char* name;
        // Run by Export on the manager, so it can spoil the settings. Cases that fail for an
        // outside reason leave it empty.
        std::function<void(CExpManager&)> fill;
        // Sets the obstacle up before the export, and the member below takes it away again. Both
        // may be empty.
        std::function<void()> before;
        std::function<void()> after;
        int boxes; // the error's and the report's
        bool lost = false; // the connection's end: the lost-link ending runs once
    };
    // Declared outside the cases because two of their functions share it: one takes the lock and
    // the other releases it through reset. The optional lets the lock begin and end at those
    // moments and not with a scope.
    std::optional<quormover::WorkFolderLock> held;
    // The path where the export wants its work folder. A plain file put there keeps a folder of
    // the same name from being made.
    const std::string blocker = folders::ToOsPath(GetTEMPFolderPath() + "QUORMOVER");
    // Ends every server process connected to the test database except the one that runs the
    // statement. The case sends it through the postgres database, so the killer does not sit on a
    // connection it is meant to cut.
    const std::string killSql = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                "datname = '"
                                + testsupport::TestDatabaseName() + "' AND pid <> pg_backend_pid()";
    // The killed connection stands last because it leaves db without a usable link. A case added
    // after it would fail for that reason and not for its own, unless db is reopened first.
    const Case cases[] = {
        {"a missing user script",
         [](CExpManager& manager) { manager.m_strScriptBefore = "/nowhere/before.sql"; },
         {},
         {},
         2},
        {"a second export meanwhile",
         {},
         [&] { held.emplace().Acquire("QUORMOVER"); },
         [&] { held.reset(); },
         2},
        {"a work folder that cannot be made",
         {},
         [&] { std::ofstream(blocker) << "x"; },
         [&] { std::filesystem::remove(blocker); },
         2},
        {"a header without a developer id",
         [](CExpManager& manager) { manager.m_strDevID.clear(); },
         {},
         {},
         2},
        {"a developer id that is no GUID",
         [](CExpManager& manager) { manager.m_strDevID = "ООО 'Ромашка'"; },
         {},
         {},
         2},
        {"a killed connection",
         [&](CExpManager&) { testsupport::ExecuteOnServer("postgres", killSql); },
         {},
         {},
         3, // the lost link's, then the error's and the report's
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter and the record of a reported lost link are both reset for each case, so that
        // the count checked below belongs to this export alone.
        endings = 0;
        quordata::ResetLostLinkReport();
        // A lost link ends the program. The replacement counts the call instead, so the test
        // process goes on and can check what was left behind.
        quordata::SetEndProgramFunction([this] { ++endings; });
        if (c.before)
            c.before();
        // An EXPECT and not an ASSERT: the test must go on to the case's own clean-up, or the lock
        // or the blocking file would outlive it.
        EXPECT_FALSE(IsExpSuccess(Export(path, c.fill, c.boxes)));
        EXPECT_EQ(endings, c.lost ? 1 : 0);
        if (c.after)
            c.after();
        // The earlier content must be there byte for byte, so a half-written export may not have
        // touched the path.
        EXPECT_EQ(ReadBytes(path), "earlier");
        // Checked after the clean-up, because the blocking file of one case lies under this very
        // name.
        EXPECT_FALSE(WorkFolderExists("QUORMOVER"));
    }

    // A target that cannot be written: no file.
    const std::string unwritable = folder.Path() + "no/such/folder/x.qxe";
    // The last case killed the connection. It is opened again so that the export below fails for
    // its path and not for a dead link.
    db.Close();
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_FALSE(IsExpSuccess(Export(unwritable, {}, 2)));
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

// A creator's and an editor's name given in the options stamp every row of the kinds that
// carry them, whatever the repository holds; a report's owner takes the editor's name only
// over an owner it has. Without names every row keeps what it holds.
TEST_F(ExportTest, GivenNamesStampEveryRowWhateverItHolds)
{
    // stored is what the column holds, with a null pointer for NULL, and literal is how the script
    // must spell it. The empty string is a case of its own between NULL and a name.
    struct Source { const char* name; const char* stored; const char* literal; };
    const Source sources[] = {{"0", nullptr, "NULL"}, {"1", "", "''"}, {"2", "ivan", "'ivan'"}};
    for (const Source& source : sources) {
        // The stored value as SQL text. Testing the pointer and not the length keeps '' apart from
        // NULL.
        const std::string value = source.stored ? "'" + std::string(source.stored) + "'" : "NULL";
        const std::string n = source.name;
        Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, description, createdate, "
            "objectdata, crc) VALUES (5, 'Объект " + n + "', 'd', '2020-01-02 03:04:05', "
            "'\\x01'::bytea, 0)");
        // Creator and editor are set by a separate update, because the repository stamps a new row
        // itself. An update that followed a stamp can also put NULL there.
        Run("UPDATE dbo.xobjects SET creator = " + value + ", editor = " + value
            + " WHERE objectname = 'Объект " + n + "'");
        Run("INSERT INTO dbo.xmodules (modulecode, modulename, createdate, objectdata) VALUES "
            "('M" + n + "', 'Модуль', '2020-01-02 03:04:05', '\\x01'::bytea)");
        Run("UPDATE dbo.xmodules SET creator = " + value + ", editor = " + value
            + " WHERE modulecode = 'M" + n + "'");
        Run("INSERT INTO dbo.xassembly (assemblyname, description, assemblydata, crc) VALUES "
            "('A" + n + ".dll', 'd', '\\x01'::bytea, 0)");
        // Of the two names an assembly gets the editor alone, and its expected text below has no
        // creator either.
        Run("UPDATE dbo.xassembly SET editor = " + value + " WHERE assemblyname = 'A" + n
            + ".dll'");
        // The owner goes straight into the insert here, unlike the editor columns above.
        Run("INSERT INTO dbo.x_report (name_report, filename, extention, description, owner, "
            "filesize, data) VALUES ('Р" + n + "', 'r.rpt', 'rpt', 'd', " + value
            + ", 1, '\\x01'::bytea)");
    }

    // creator and editor are the literals expected when names are given. A null pointer means that
    // the row's own value is expected.
    struct Options { bool names; const char* creator; const char* editor; };
    for (const Options& options : {Options{true, "'Автор'", "'Редактор'"},
                                   Options{false, nullptr, nullptr}}) {
        SCOPED_TRACE(options.names ? "names given" : "no names");
        ExpInOut io;
        io.m_pDatabase = &db;
        CExpManager manager(io);
        manager.m_bWriteEditor = options.names;
        // The names are filled in both rounds and only the flags change. The second round so shows
        // that a name without its flag has no effect.
        manager.m_strEditorName = "Редактор";
        manager.m_bWriteCreator = options.names;
        manager.m_strCreatorName = "Автор";
        for (const Source& source : sources) {
            const std::string n = source.name;
            manager.m_installLists[0].Add(CreateExpObject({5, "Объект " + n, "", ""}));
            manager.m_installLists[1].Add(CreateExpObject({11, "M" + n, "", ""}));
            manager.m_installLists[2].Add(CreateExpObject({10, "Р" + n, "rpt", ""}));
            manager.m_installLists[5].Add(CreateExpObject({13, "A" + n + ".dll", "", ""}));
        }
        manager.LoadObjects();
        // The sections are written to a string, so this test needs no export file and no import.
        std::ostringstream out;
        manager.WriteInsertSections(out);
        const std::string script = out.str();
        for (const Source& source : sources) {
            SCOPED_TRACE(source.literal);
            const std::string n = source.name;
            // A given name wins over NULL, over '' and over a stored name alike. Without one, the
            // literal of the row itself is expected.
            const std::string creator = options.creator ? options.creator : source.literal;
            const std::string editor = options.editor ? options.editor : source.literal;
            // The owner follows a different rule. With names given, the rows holding '' and 'ivan'
            // get the editor's name, but the row holding NULL stays NULL. The test is on the
            // pointer, so an empty owner counts as an owner.
            const std::string owner = options.editor && source.stored ? options.editor
                                                                      : source.literal;
            // Each text is the start of one VALUES list and ends with a comma, so that the last
            // value is matched as a whole. The number in the name ties it to one source row, and a
            // failure prints the text that was not found.
            for (const std::string& values :
                 {"VALUES(5,'Объект " + n + "','d'," + creator + ",'2020-01-02T03:04:05',"
                      + editor + ",",
                  "VALUES('M" + n + "','Модуль'," + creator + ",'2020-01-02T03:04:05'," + editor
                      + ",",
                  "VALUES('A" + n + ".dll'," + editor + ",",
                  "VALUES('Р" + n + "','r.rpt','rpt','d'," + owner + ","})
                EXPECT_NE(script.find(values), std::string::npos) << values;
        }
    }
}

// One object of each kind, with deletions, links and both options, loaded from the
// repository: the insert script is the hand-written file, byte for byte.
TEST_F(ExportTest, InsertScriptOfOneObjectOfEachKind)
{
    // The quoted id is joined into several of the inserts below, while movertest::DevId without
    // quotes is used for the manager's fields.
    const std::string dev = std::string("'") + movertest::DevId + "'";
    // The rows mix a quote inside a name, NULL, empty and filled binaries and a fraction of a
    // second. The byte comparison at the end shows how each of them is written.
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, description, creator, createdate, "
        "editor, editdate, link, filename, objectdata, compileddata, crc, devid) VALUES "
        "(5, 'Расчет O''K', 'Описание', 'ivan', '2020-01-02 03:04:05.5', 'petr', NULL, NULL, "
        "'calc.txt', '\\x0102'::bytea, '\\x'::bytea, 77, "
        + dev + ")");
    // The repository stamps new rows; only a later change leaves the date without value.
    Run("UPDATE dbo.xobjects SET editdate = NULL WHERE id_objecttype = 5");
    Run("INSERT INTO dbo.xmodules (modulecode, modulename, appname, creator, createdate, editor, "
        "editdate, description, link, filename, objectdata, crc, devid) VALUES "
        "('Gold', 'Золото', 'Склад', 'ivan', '2020-01-02 03:04:05', 'petr', "
        "'2020-02-03 04:05:06', NULL, NULL, NULL, '\\xab'::bytea, 0, NULL)");
    Run("INSERT INTO dbo.x_report (name_report, filename, extention, description, owner, "
        "filesize, state, zipsize, date_edit, devid, data) VALUES ('Акт O''K', 'akt.rpt', "
        "'r''pt', NULL, 'ivan', 3, NULL, 2, '2021-02-03 04:05:06.789', "
        + dev + ", '\\x010203'::bytea)");
    // No column list is given, so the values depend on the column order of the table. The inserts
    // into xdevelopers, xapp and xmodule_object below do the same.
    Run("INSERT INTO dbo.ximage VALUES (" + dev + ", 'Значок', 'ico', 16, NULL, '\\x'::bytea)");
    Run("INSERT INTO dbo.xhelp (devid, helpfilename, helpfiledata, installdate) VALUES (" + dev
        + ", 'Справка.chm', '\\xabcd'::bytea, '2020-01-02 10:00:00')");
    Run("INSERT INTO dbo.xassembly (assemblyname, description, assemblydata, crc, devid, editor, "
        "editdate) VALUES ('Gold.dll', 'Сборка', '\\x00ff'::bytea, 5, NULL, 'petr', "
        "'2022-05-06')");
    Run("INSERT INTO dbo.xdevelopers VALUES (" + dev
        + ", 'ООО ''Ромашка''', NULL, '\\x424d'::bytea, NULL, '\\x'::bytea)");
    Run("INSERT INTO dbo.xapp VALUES ('Склад', '1.0', NULL, " + dev + ")");
    Run("INSERT INTO dbo.xmodule_object VALUES ('Gold', 5, 'Расчет O''K')");

    ExpInOut io;
    io.m_pDatabase = &db;
    CExpManager manager(io);
    manager.m_strDevID = movertest::DevId;
    manager.m_strCompany = "ООО 'Ромашка'";
    manager.m_strComment = "Тест";
    // The links and the disabled archive are switched on, so that the parts of the script that
    // depend on them are compared as well.
    manager.m_bIncludeModuleLinks = true;
    manager.m_bDisableArchive = true;
    manager.m_bWriteEditor = true;
    manager.m_strEditorName = "Редактор";
    manager.m_bWriteCreator = true;
    manager.m_strCreatorName = "Автор";
    // The position in the array is the index of the install list: object, module, report, picture,
    // help file, assembly. An entry put elsewhere would land in the list of another kind.
    const CommonExpObject installs[] = {{5, "Расчет O'K", "", ""},  {11, "Gold", "", ""},
                                        {10, "Акт O'K", "r'pt", ""}, {14, "Значок", "", movertest::DevId},
                                        {8, "Справка.chm", "", movertest::DevId},
                                        {13, "Gold.dll", "", ""}};
    // In the same order as the installs and of the same length, because one index walks both
    // arrays. None of these names is seeded, so a deletion needs no row in the source.
    const CommonExpObject deletions[] = {{3, "Старый O'K", "", ""}, {11, "OldMod", "", ""},
                                         {10, "OldRep", "r'pt", ""}, {14, "OldPic", "", movertest::DevId},
                                         {8, "Old.chm", "", movertest::DevId},
                                         {13, "Old.dll", "", ""}};
    for (std::size_t i = 0; i < std::size(installs); ++i) {
        manager.m_installLists[i].Add(CreateExpObject(installs[i]));
        manager.m_deleteLists[i].Add(CreateExpObject(deletions[i]));
    }
    // Developers and applications have lists of their own. Just the key is set here, and
    // LoadObjects has to read the other columns from the repository.
    auto developer = std::make_unique<ExpDeveloper>();
    developer->DevId = movertest::DevId;
    manager.m_developers.Add(std::move(developer));
    auto application = std::make_unique<ExpApp>();
    application->AppName = "Склад";
    manager.m_applications.Add(std::move(application));

    // Must come before the writing, since the listed objects carry only their keys until their
    // rows are read.
    manager.LoadObjects();
    std::ostringstream script;
    manager.WriteInsertSections(script);

    // The macro and the name are adjacent string literals, which the compiler joins into one path.
    const std::string expected = ReadBytes(QUOR_MOVER_GOLDEN "/InstApp_Insert.sql");
    // ReadBytes returns an empty string for a missing file. Stopping here names the real cause
    // before the comparison reports a difference.
    ASSERT_FALSE(expected.empty());
    // Line by line first, so that a difference names its line.
    std::istringstream got(script.str());
    std::istringstream want(expected);
    std::string gotLine;
    std::string wantLine;
    // The loop follows the expected text. Lines are split at the line feed, so a carriage return
    // stays in the line and is compared too.
    for (int line = 1; std::getline(want, wantLine); ++line) {
        std::getline(got, gotLine);
        EXPECT_EQ(gotLine, wantLine) << "line " << line;
    }
    // Catches what the loop does not see: lines beyond the end of the expected file and a
    // difference in the final line break.
    EXPECT_EQ(script.str(), expected);
}
