// The file store on a repository clone with a cache in a temporary folder:
// import, cache hits and reloads, names and keys, names from rows kept inside
// the cache, empty files, the key of a row a trigger follows, and a store whose
// connection is killed.
#include "ToolsHost.h"

#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>

#include <quorpanes/CProgressDlg.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

// Read in binary, so the bytes compare as they are. A missing file also gives an empty text, which
// is why the test of an empty file asks for its existence separately.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The time is in whole seconds, and a file that is not there gives 0.
std::time_t ModifiedAt(const std::string& path)
{
    struct stat status
    {
    };
    ::stat(path.c_str(), &status);
    return status.st_mtime;
}

class FileStore : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::Outside("DELETE FROM dbo.x_files");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(folder.isValid());
        // This is only a path. The folder is not made here, and the store has to create it when it
        // first keeps a copy.
        cache = folder.path().toStdString() + "/cache";
    }

    std::string WriteLocal(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.path().toStdString() + "/" + name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Stores a local file in [x_files]; its key.
    std::int32_t Import(const std::string& name, const std::string& bytes)
    {
        // The object looks up no row first, so saving makes a new one. With null for name and
        // extension they come from the file: "photo.jpg" is stored as PHOTO and JPG. The object
        // ends with this function and only the key goes on.
        CqrnDBFile file(host.main, 0, 4, nullptr, cache.c_str());
        EXPECT_TRUE(file.loadFromFile(WriteLocal(name, bytes).c_str()));
        EXPECT_TRUE(file.saveToDB(nullptr, nullptr, "imported"));
        return file.getID();
    }

    ToolsHost host;
    QTemporaryDir folder;
    std::string cache;
};

TEST_F(FileStore, ImportCacheHitAndReloadAfterAnotherSessionChangedTheRow)
{
    const std::int32_t key = Import("photo.jpg", "first bytes");
    ASSERT_GT(key, 0);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT name || '|' || extention || '|' || "
                                       "filename || '|' || filesize "
                                       "|| '|' || octet_length(data) || '|' || "
                                       "description FROM dbo.x_files WHERE id = "
                                       + std::to_string(key)),
              "PHOTO|JPG|PHOTO|11|11|imported");

    // Mode 1 keeps the copy in the cache under the row's name, while a copy made with mode 0 goes
    // when its object closes.
    CqrnDBFile copy(host.main, 1, 4, nullptr, cache.c_str());
    ASSERT_TRUE(copy.LookingForObject("photo.jpg"));
    EXPECT_EQ(copy.getID(), key);
    ASSERT_TRUE(copy.loadFromDB());
    const std::string path = copy.getPathFileName();
    EXPECT_EQ(path, cache + "/PHOTO.JPG");
    EXPECT_EQ(ReadFile(path), "first bytes");
    // The copy carries the row's date as its own file time. Comparing the two is how a later load
    // can tell whether the copy is still current.
    EXPECT_EQ(ModifiedAt(path), copy.getObjectDateEdit());
    // The length is given explicitly, since the buffer holds plain bytes and need not end in a
    // zero.
    EXPECT_EQ(std::string(static_cast<const char*>(copy.getMapBuffer()), copy.getObjectSize()),
              "first bytes");

    // Other bytes under the same date: the kept copy is current and is not read
    // again.
    ScriptHost::Outside("UPDATE dbo.x_files SET data = 'other'::bytea WHERE id = "
                        + std::to_string(key));
    {
        CqrnDBFile again(host.main, 1, 4, nullptr, cache.c_str());
        ASSERT_TRUE(again.LookingForObject("photo.jpg"));
        ASSERT_TRUE(again.loadFromDB());
        EXPECT_EQ(ReadFile(path), "first bytes");
    }
    // A second session changes the row's time: the copy is read again.
    ScriptHost::Outside("UPDATE dbo.x_files SET data = 'newer'::bytea, "
                        "date_edit = date_edit + interval '1 minute' WHERE id = "
                        + std::to_string(key));
    CqrnDBFile reloaded(host.main, 1, 4, nullptr, cache.c_str());
    // This time the row is looked up by its key written as text, and it still leads to the same
    // cached file as the name did.
    ASSERT_TRUE(reloaded.LookingForObject(std::to_string(key).c_str()));
    ASSERT_TRUE(reloaded.loadFromDB());
    EXPECT_EQ(ReadFile(path), "newer");
    EXPECT_EQ(ModifiedAt(path), reloaded.getObjectDateEdit());
}

TEST_F(FileStore, NamesAreValuesAndOnlyDigitsAreKeys)
{
    // A name with an apostrophe is found again, and storing it again replaces its
    // row.
    const std::int32_t quoted = Import("o'brien.txt", "v1");
    {
        CqrnDBFile file(host.main, 0, 4, nullptr, cache.c_str());
        ASSERT_TRUE(file.LookingForObject("O'BRIEN.TXT"));
        EXPECT_EQ(file.getID(), quoted);
        ASSERT_TRUE(file.loadFromFile(WriteLocal("o'brien.txt", "v2").c_str()));
        // The key is set after the new bytes are loaded and before the save, so the save replaces
        // that row. The count of 1 below shows that no second row was added.
        file.setID(quoted);
        ASSERT_TRUE(file.saveToDB("O'BRIEN", "TXT", nullptr));
        EXPECT_EQ(file.getID(), quoted);
    }
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) || ':' || "
                                       "string_agg(convert_from(data, 'UTF8'), ',') "
                                       "FROM dbo.x_files WHERE name = 'O''BRIEN'"),
              "1:v2");

    ScriptHost::Outside("INSERT INTO dbo.x_files (id, name, filename, extention, data) VALUES "
                        "(2019, 'by key', 'k.txt', 'TXT', 'k'), "
                        "(2020, '2019report', '2019report', '', 'n')");
    struct Case
    {
        const char* text;
        std::int32_t key;
    };
    // Row 2020 has a name that begins with the other row's key. Reading only the leading digits of
    // "2019report" would wrongly give 2019, so a text is a key only if it is digits throughout,
    // apart from a blank at the end. "0" finds nothing.
    const Case cases[] = {{"2019report", 2020}, {"2019", 2019}, {"2019 ", 2019}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CqrnDBFile file(host.main, 0, 4, nullptr, cache.c_str());
        EXPECT_EQ(file.LookingForObject(c.text), c.key != 0);
        EXPECT_EQ(file.getID(), c.key);
    }
}

TEST_F(FileStore, NamesFromRowsStayInsideTheCache)
{
    ScriptHost::Outside("INSERT INTO dbo.x_files (id, name, filename, extention, data) VALUES "
                        "(31, 'a', '../../x', '', 'up'), (32, 'b', '..\\y', '', 'back'), "
                        "(33, 'c', '..', '', 'dots')");
    struct Case
    {
        std::int32_t key;
        const char* file; // in the cache; null: refused
        const char* bytes;
    };
    // Only the last part of a file name is used, in capitals, and a backslash divides parts like a
    // slash: "../../x" gives X and "..\y" gives Y. Nothing usable is left of "..", so the row's
    // name c is taken and gives C.
    const Case cases[] = {{31, "X", "up"}, {32, "Y", "back"}, {33, "C", "dots"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CqrnDBFile file(host.main, 1, 4, nullptr, cache.c_str());
        ASSERT_TRUE(file.findObject(c.key));
        ASSERT_TRUE(file.loadFromDB());
        EXPECT_EQ(file.getPathFileName(), cache + "/" + c.file);
        EXPECT_EQ(ReadFile(file.getPathFileName()), c.bytes);
    }
    // These are the places the raw names would lead to from the cache folder: two levels up for x,
    // which is beside the test's folder, and one level up for y, which is inside it.
    EXPECT_FALSE(std::filesystem::exists(folder.path().toStdString() + "/../x"));
    EXPECT_FALSE(std::filesystem::exists(folder.path().toStdString() + "/y"));
}

TEST_F(FileStore, AnEmptyFileMakesTheRoundTrip)
{
    const std::int32_t key = Import("empty.dat", "");
    ASSERT_GT(key, 0);
    // An empty file must be stored as zero bytes and not as null, and the coalesce makes the two
    // look different: "0" against "null".
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT coalesce(octet_length(data)::text, 'null') FROM "
                                       "dbo.x_files WHERE id = "
                                       + std::to_string(key)),
              "0");
    CqrnDBFile copy(host.main, 0, 4, nullptr, cache.c_str());
    ASSERT_TRUE(copy.findObject(key));
    ASSERT_TRUE(copy.loadFromDB());
    const std::string path = copy.getPathFileName();
    // In mode 0 the copy gets a passing name that begins with "udf" instead of EMPTY.DAT.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("udf", 0), 0u) << path;
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // A copy that is not kept goes with its object.
    copy.close();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileStore, TheKeyIsTheRowsOwnWhenATriggerInsertsElsewhere)
{
    // The log table numbers its rows from 5000. The trigger's insert comes after the file's own,
    // so a store that asked the session for the last number given out would return 5000 or more. A
    // key below that is the file row's.
    ScriptHost::Outside("CREATE TABLE dbo.file_log (id integer GENERATED BY DEFAULT AS IDENTITY "
                        "(START 5000), "
                        "note text); "
                        "CREATE FUNCTION dbo.file_logged() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN INSERT INTO dbo.file_log (note) VALUES (NEW.name); RETURN NEW; "
                        "END $$; "
                        "CREATE TRIGGER file_logged AFTER INSERT ON dbo.x_files FOR EACH ROW "
                        "EXECUTE FUNCTION dbo.file_logged()");
    const std::int32_t key = Import("logged.txt", "x");
    ScriptHost::Outside("DROP TRIGGER file_logged ON dbo.x_files; DROP FUNCTION "
                        "dbo.file_logged(); "
                        "DROP TABLE dbo.file_log");
    EXPECT_EQ(std::to_string(key),
              ScriptHost::OutsideValue("SELECT id FROM dbo.x_files WHERE name = 'LOGGED'"));
    EXPECT_LT(key, 5000);
}

TEST_F(FileStore, AKilledStoreLeavesNoHalfRow)
{
    // A table of its own keeps the slow trigger away from the other tests. Its three-second wait
    // gives the kill, sent after half a second, an insert to interrupt.
    ScriptHost::Outside("CREATE TABLE dbo.x_slow (id integer GENERATED BY DEFAULT AS IDENTITY "
                        "PRIMARY KEY, "
                        "name varchar(255), filename varchar(255), extention varchar(255), "
                        "description varchar(255), filesize integer, date_edit timestamp, data "
                        "bytea); "
                        "CREATE FUNCTION dbo.slow_insert() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN PERFORM pg_sleep(3); RETURN NEW; END $$; "
                        "CREATE TRIGGER slow_insert BEFORE INSERT ON dbo.x_slow FOR EACH ROW "
                        "EXECUTE FUNCTION dbo.slow_insert()");
    std::string pid;
    {
        CODBCRecord row(&host.main);
        row.Open(CRecordset::forwardOnly, "SELECT pg_backend_pid()", CRecordset::readOnly);
        row.GetFieldData(0, pid, 0);
    }
    // The table is named here, unlike in the other tests, which pass null and work on x_files.
    CqrnDBFile file(host.main, 0, 6, "x_slow", cache.c_str());
    ASSERT_TRUE(file.loadFromFile(WriteLocal("big.bin", std::string(200000, 'b')).c_str()));
    std::thread killer([&pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ScriptHost::Outside("SELECT pg_terminate_backend(" + pid + ")");
    });
    // Starts as true, so only a refusal or an exception from the store can turn it to false.
    bool stored = true;
    {
        quordata::LocalLostLink lostHere;
        try {
            stored = file.saveToDB("BIG", "BIN", nullptr);
        } catch (const std::exception&) {
            stored = false;
        }
    }
    // The thread must be joined before it is destroyed, or the program would end. It also uses pid
    // by reference until then.
    killer.join();
    EXPECT_FALSE(stored);
    EXPECT_EQ(file.getID(), 0);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_slow"), "0");
    // Dropping the table takes its trigger along, so the function is free to be dropped after it.
    ScriptHost::Outside("DROP TABLE dbo.x_slow; DROP FUNCTION dbo.slow_insert()");
}

// Cancels the file store's progress window once its status shows the name; whether one
// showed.
class CancelAtFile
{
public:
    explicit CancelAtFile(const char* name)
    {
        // An interval of 0 fires each time the event loop gets round to it, so the watch runs
        // whenever the store lets events through, between one file and the next.
        m_watch.setInterval(0);
        // Only the pointer to the name is kept, so the text must outlive this object. The callers
        // pass literals or a string declared before it.
        QObject::connect(&m_watch, &QTimer::timeout, [this, name] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = dynamic_cast<CProgressDlg*>(widget);
                if (!progress || !progress->isVisible())
                    continue;
                // Set for any visible progress window, whether or not the name ever turns up in
                // it. It stays false if none appears, which is what the cases without a window
                // check.
                shown = true;
                for (QLabel* label : progress->findChildren<QLabel*>())
                    if (label->text().contains(QString::fromLatin1(name))) {
                        // Stopped before the click, because the click may let events run and the
                        // timer would then press the button again.
                        m_watch.stop();
                        progress->findChild<QPushButton*>()->click();
                    }
            }
        });
        m_watch.start();
    }
    bool shown = false;

private:
    QTimer m_watch;
};

TEST_F(FileStore, AnImportShowsItsProgressAndItsCancelKeepsTheFilesBefore)
{
    const std::string from = folder.path().toStdString() + "/from";
    std::filesystem::create_directory(from);
    // Each file holds its own name as its bytes.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        std::ofstream(from + "/" + name, std::ios::binary) << name;
    struct Case
    {
        const char* what;
        const char* mask;
        int mode;
        const char* cancelAt;
        bool progress;
        const char* stored;   // the names stored, in order
        bool cancelled;
    };
    // The cancel takes effect before the file on display is stored: stopped at c.txt, only A and B
    // are in the table. Mode 0x80 turns the window off, and two files bring up none even without
    // it, so in both cases the whole set goes in.
    const Case cases[] = {
        {"cancelled at the third", "/*.txt", 0, "c.txt", true, "A,B", true},
        {"without a progress window", "/*.txt", 0x80, "c.txt", false, "A,B,C,D,E", false},
        {"two files need none", "/[ab].txt", 0, "b.txt", false, "A,B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptHost::Outside("DELETE FROM dbo.x_files");
        CancelAtFile cancel(c.cancelAt);
        std::int32_t firstKey = 0;
        // The answer is true even after a cancel. What tells the caller is the first key, which is
        // -1 then and otherwise the lowest key stored.
        EXPECT_TRUE(CqrnDBFile::loadFromTemplate(host.main, (from + c.mask).c_str(), nullptr,
                                                 nullptr, nullptr, 4, firstKey, nullptr, c.mode,
                                                 cache.c_str()));
        EXPECT_EQ(cancel.shown, c.progress);
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT coalesce(string_agg(name, ',' ORDER BY name), "
                                           "'') FROM dbo.x_files"),
                  c.stored);
        if (c.cancelled)
            EXPECT_EQ(firstKey, -1);
        else
            EXPECT_EQ(std::to_string(firstKey),
                      ScriptHost::OutsideValue("SELECT min(id) FROM dbo.x_files"));
    }
}

TEST_F(FileStore, AnUnloadShowsItsProgressAndItsCancelStopsIt)
{
    for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt"})
        Import(name, name);
    struct Case
    {
        const char* what;
        int mode;
        bool progress;
        std::size_t files;
    };
    // An unload finishes the file on display before it stops, so a cancel at the second leaves two
    // files. The import test differs: there the file shown at the cancel is not stored.
    const Case cases[] = {
        {"cancelled after the second", 0x1, true, 2},
        {"without a progress window", 0x1 | 0x80, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves two files behind, and these would be counted again in the second.
        std::filesystem::remove_all(cache);
        // The second row by key is the second file unloaded. Its name is asked for before the
        // watch starts, and the string lives as long as the watch does.
        const std::string second = ScriptHost::OutsideValue(
            "SELECT filename FROM dbo.x_files ORDER BY id OFFSET 1 LIMIT 1");
        CancelAtFile cancel(second.c_str());
        CqrnDBFile store(host.main, c.mode, 4, nullptr, cache.c_str());
        EXPECT_TRUE(store.unloadToFile(nullptr));
        EXPECT_EQ(cancel.shown, c.progress);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(cache))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, c.files);
    }
}

} // namespace
