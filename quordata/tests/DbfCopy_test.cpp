// A recordset copied into a DBF file on the fixture: every exported column type reads
// back, a type without a field, a number wider than its field or a full disk leaves no
// file, and an earlier file of the name stays as it was.
#include <quordata/CDataBaseFile.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCRecord.h>

#include <folders/Folders.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <dirent.h>

namespace {

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

class DbfCopy : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without a
    // connection.
    void SetUp() override { ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str())); }

    // The names in the folder, to see that nothing was left behind.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        DIR* folder = ::opendir(m_folder.Path().c_str());
        // Names come back as the system stores them and in no fixed order, so the comparisons
        // below expect a single name. Entries that begin with a dot, among them the folder itself
        // and its parent, are left out.
        while (dirent* entry = ::readdir(folder))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        ::closedir(folder);
        return names;
    }

    CDatabaseEx db;
    testsupport::TemporaryFolder m_folder;
};

TEST_F(DbfCopy, EveryExportedTypeReadsBack)
{
    // The first row takes types to their limits, such as the smallest integer and smallint and the
    // largest bigint. The second fills only i, to show how NULL is stored.
    db.ExecuteSQL(
        "DROP TABLE IF EXISTS dbf_source;"
        "CREATE TABLE dbf_source (c char(3), v varchar(20), n numeric(10,2), d float8, "
        "r real, i integer, s smallint, b boolean, bi bigint, u uuid, dt date, tm time, "
        "ts timestamp);"
        "INSERT INTO dbf_source VALUES ('ab', 'Ёжик в тумане', -1234.56, -98765.0625, 2.5, -2147483648, "
        "-32768, true, 9223372036854775807, '6f1f9d7e-3b2a-4c8d-9e0f-112233445566', "
        "'2024-02-29', '10:20:30', '1999-12-31 23:59:59');"
        "INSERT INTO dbf_source (i) VALUES (1)",
        Native);
    CODBCRecord record(&db);
    // Sorting by i puts the full row first, since -2147483648 comes before 1. The checks by record
    // number below depend on that order.
    ASSERT_TRUE(record.Open(CRecordset::forwardOnly,
                            "SELECT c, v, n, d, r, i, s, b, bi, u, dt, tm, ts FROM dbf_source "
                            "ORDER BY i"));
    const std::string path = m_folder.Path() + "выгрузка.dbf";
    ASSERT_TRUE(CopyODBCtoDBF(path.c_str(), record));
    // The copy reads the recordset to its end, and a forward-only one cannot go back, so another
    // copy needs a newly opened recordset.
    EXPECT_TRUE(record.IsEOF());
    // readdir gives the name in the system's form, so the expected name is converted to that form
    // too. A single entry also shows that no working file is left.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{folders::ToOsPath("выгрузка.dbf")});

    CDataBaseFile file;
    ASSERT_TRUE(file.Open(path.c_str(), true));
    ASSERT_EQ(file.GetFieldCount(), 13);
    ASSERT_EQ(file.GetRecordCount(), 2u);
    struct Field
    {
        const char* name;
        char type;
        int width;
        int decimals;
    };
    // Number fields have room for the sign and the point: numeric(10,2) takes 10 + 2 = 12, and
    // -2147483648 just fills the 11 of i. A D field holds the eight digits of a date, so a
    // timestamp keeps its day but not its time.
    const Field fields[] = {
        {"c", 'C', 3, 0},  {"v", 'C', 20, 0}, {"n", 'N', 12, 2}, {"d", 'N', 29, 10},
        {"r", 'N', 17, 6}, {"i", 'N', 11, 0}, {"s", 'N', 6, 0},  {"b", 'N', 6, 0},
        {"bi", 'N', 21, 0}, {"u", 'C', 41, 0}, {"dt", 'D', 8, 0}, {"tm", 'D', 8, 0},
        {"ts", 'D', 8, 0},
    };
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_STREQ(file.GetField(i)->name, fields[i].name);
        EXPECT_EQ(file.GetField(i)->type, fields[i].type);
        EXPECT_EQ(file.GetField(i)->width, fields[i].width);
        EXPECT_EQ(file.GetField(i)->decimals, fields[i].decimals);
    }

    std::string text;
    double number = 0;
    std::int16_t small = 0;
    std::int32_t whole = 0;
    std::int64_t big = 0;
    TIMESTAMP_STRUCT day{};
    EXPECT_TRUE(file.GetValue(0, text));
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(file.GetValue(1, text));
    EXPECT_EQ(text, "Ёжик в тумане");
    EXPECT_TRUE(file.GetValue(2, number));
    // -1234.56 has no exact binary form, so a small tolerance is needed. -98765.0625 and 2.5 are
    // exact in binary and fit the field's decimals, so they are compared for equality.
    EXPECT_DOUBLE_EQ(number, -1234.56);
    EXPECT_TRUE(file.GetValue(3, number));
    EXPECT_EQ(number, -98765.0625);
    EXPECT_TRUE(file.GetValue(4, number));
    EXPECT_EQ(number, 2.5);
    EXPECT_TRUE(file.GetValue(5, whole));
    // 2147483648 does not fit an int, so the smallest value is written as a subtraction to stay
    // within the type.
    EXPECT_EQ(whole, -2147483647 - 1);
    EXPECT_TRUE(file.GetValue(6, small));
    EXPECT_EQ(small, -32768);
    EXPECT_TRUE(file.GetValue(7, small));
    EXPECT_EQ(small, 1);
    EXPECT_TRUE(file.GetValue(8, big));
    // This value has 19 digits, more than a double can hold exactly, so it is read as a 64-bit
    // integer.
    EXPECT_EQ(big, 9223372036854775807LL);
    EXPECT_TRUE(file.GetValue(9, text));
    // The identifier was inserted in lower case and comes back in upper case, so a comparison of
    // the texts must allow for that.
    EXPECT_EQ(text, "6F1F9D7E-3B2A-4C8D-9E0F-112233445566");
    EXPECT_TRUE(file.GetValue(10, day));
    EXPECT_EQ(day.year, 2024);
    EXPECT_EQ(day.month, 2);
    EXPECT_EQ(day.day, 29);
    EXPECT_TRUE(file.GetValue(12, day));
    EXPECT_EQ(day.year, 1999);
    EXPECT_EQ(day.month, 12);
    EXPECT_EQ(day.day, 31);

    // The second row is NULL but in one column: its fields are blank.
    ASSERT_TRUE(file.Seek(1));
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_TRUE(file.GetValue(i, text));
        // Column 5 is i, the only one set in this row. Reading a blank field still succeeds, so
        // the return value does not tell NULL from an empty text.
        EXPECT_EQ(text, i == 5 ? "1" : "");
    }
}

TEST_F(DbfCopy, ATypeWithoutAFieldLeavesNoFile)
{
    const std::string path = m_folder.Path() + "bytes.dbf";
    // Plain text that is no DBF table, so any write to the earlier file would show.
    testsupport::WriteFile(path, "an earlier export");
    CODBCRecord record(&db);
    // The id column can be exported, so it is the bytea column after it that makes the copy fail.
    ASSERT_TRUE(record.Open(CRecordset::forwardOnly,
                            "SELECT 1 AS id, CAST('\\x00ff' AS bytea) AS data"));
    EXPECT_FALSE(CopyODBCtoDBF(path.c_str(), record));
    EXPECT_EQ(testsupport::ReadFile(path), "an earlier export");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"bytes.dbf"});
}

// A file size limit stands for a full disk: the copy fails and leaves nothing of its own.
TEST_F(DbfCopy, ACopyThatRunsOutOfSpaceReturnsFalseAndLeavesNoFile)
{
    const std::string path = m_folder.Path() + "big.dbf";
    testsupport::WriteFile(path, "an earlier export");
    CODBCRecord record(&db);
    // 3000 rows with 100 characters each need at least 300000 bytes, well over the limit of 65536
    // set below, so the copy must fail partway.
    ASSERT_TRUE(record.Open(CRecordset::forwardOnly,
                            "SELECT n AS id, CAST(repeat('x', 100) AS varchar(100)) AS line "
                            "FROM generate_series(1, 3000) AS g(n)"));

    // Starts as true, so the check for false can pass only through the copy's own result.
    bool copied = true;
    {
        // The limit lasts only for this block, so the checks and the second copy run without it.
        testsupport::FileSizeLimit full(64 * 1024);
        copied = CopyODBCtoDBF(path.c_str(), record);
    }

    EXPECT_FALSE(copied);
    EXPECT_EQ(testsupport::ReadFile(path), "an earlier export");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"big.dbf"});

    // Without the limit the same copy goes through.
    record.Close();
    // The failed copy has already read part of the rows, and a forward-only recordset cannot
    // return to the first, so the query is run again.
    ASSERT_TRUE(record.Open(CRecordset::forwardOnly,
                            "SELECT n AS id, CAST(repeat('x', 100) AS varchar(100)) AS line "
                            "FROM generate_series(1, 3000) AS g(n)"));
    ASSERT_TRUE(CopyODBCtoDBF(path.c_str(), record));
    CDataBaseFile file;
    ASSERT_TRUE(file.Open(path.c_str(), true));
    // Opening as a table with all the rows also shows that a successful copy replaces the earlier
    // file.
    EXPECT_EQ(file.GetRecordCount(), 3000u);
}

// Every value is checked as it is stored: one that its field cannot hold fails the copy
// instead of landing cut; a column wider than a byte's precision gets the widest field.
TEST_F(DbfCopy, ANumberWiderThanItsFieldFailsTheCopy)
{
    struct Case
    {
        const char* column;
        const char* value;
        bool copied;
        int width;
    };
    // 1e40 needs 41 digits and 1e300 needs 301, so both must be refused. -99999999.99 is exactly
    // 12 characters long and just fits. numeric(300,2) would need 302 but is held to 255, where
    // 1e120 still has room.
    const Case cases[] = {
        {"numeric", "1e40", false, 30},
        {"float8", "1e300", false, 27},
        {"numeric(10,2)", "-99999999.99", true, 12},
        {"numeric(300,2)", "1e120", true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The value under test is in the second row, after a 1 that fits any of the fields, so a
        // refusal comes when a row has already been read.
        db.ExecuteSQL((std::string("DROP TABLE IF EXISTS dbf_wide; CREATE TABLE dbf_wide (id "
                                   "integer, n ")
                       + c.column + "); INSERT INTO dbf_wide VALUES (1, 1), (2, " + c.value
                       + ")")
                          .c_str(),
                      Native);
        const std::string path = m_folder.Path() + "wide.dbf";
        // Every round uses the same path, so the text is written again to replace what the round
        // before left there.
        testsupport::WriteFile(path, "an earlier export");
        CODBCRecord record(&db);
        ASSERT_TRUE(record.Open(CRecordset::forwardOnly,
                                "SELECT id, n FROM dbf_wide ORDER BY id"));
        EXPECT_EQ(CopyODBCtoDBF(path.c_str(), record), c.copied);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"wide.dbf"});
        // A refused copy leaves no table to open, so the expected width is checked only for the
        // rows that copy.
        if (!c.copied) {
            EXPECT_EQ(testsupport::ReadFile(path), "an earlier export");
            continue;
        }
        CDataBaseFile file;
        ASSERT_TRUE(file.Open(path.c_str(), true));
        EXPECT_EQ(file.GetField(1)->width, c.width);
        ASSERT_TRUE(file.Seek(1));
        double number = 0;
        EXPECT_TRUE(file.GetValue(1, number));
        // The expected number is parsed from the same text that went into the SQL, so both sides
        // start from one literal.
        EXPECT_DOUBLE_EQ(number, std::atof(c.value));
    }
}

}
