// DBF files: descriptors from column descriptions, the byte layout of a new file, records
// written, appended and read back, and files whose lengths lie refused before any read.
#include <quordata/CDataBaseFile.h>

#include <folders/Folders.h>
#include <odbc/CODBCFieldInfo.h>
#include <testing/TestEnvironment.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>

namespace {

using Fields = CDBTypedPtrArrayEx<CFieldDBF*>;

CODBCFieldInfo Column(const char* name, SQLSMALLINT type, SQLULEN precision = 0,
                      SQLSMALLINT scale = 0)
{
    CODBCFieldInfo column;
    column.m_strName = name;
    column.m_nSQLType = type;
    column.m_nPrecision = precision;
    column.m_nScale = scale;
    return column;
}

TEST(ConvertODBCtoDBF, EachTypeHasItsFieldAndPlace)
{
    struct Case
    {
        CODBCFieldInfo column;
        char type;
        int width;
        int decimals;
    };
    // Text takes its precision, held between 1 and 255. A decimal with a scale adds two places for
    // sign and point (10,2 gives 12); one without adds the sign alone (10,0 gives 11). Floating
    // types add their decimals as well: SQL_DOUBLE 15 + 2 + 10 = 27, SQL_REAL 7 + 2 + 6 = 15.
    // Numbers stop at 255 too, and the decimals then leave two places, so scale 998 becomes 253.
    // An SQL_INTEGER needs its 11 places for -2147483648.
    const Case cases[] = {
        {Column("code", SQL_CHAR, 3), 'C', 3, 0},
        {Column("name", SQL_VARCHAR, 50), 'C', 50, 0},
        {Column("note", SQL_VARCHAR, 8000), 'C', 255, 0},
        {Column("empty", SQL_VARCHAR, 0), 'C', 1, 0},
        {Column("amount", SQL_DECIMAL, 10, 2), 'N', 12, 2},
        {Column("count", SQL_NUMERIC, 10, 0), 'N', 11, 0},
        {Column("any", SQL_NUMERIC, 0, 0), 'N', 20, 4},
        {Column("ratio", SQL_DOUBLE, 15, 0), 'N', 27, 10},
        {Column("real", SQL_REAL, 7, 0), 'N', 15, 6},
        {Column("float", SQL_FLOAT, 17, 0), 'N', 29, 10},
        {Column("huge", SQL_NUMERIC, 254, 10), 'N', 255, 10},
        // A precision beyond a byte is not taken by its low byte (300 is not 44).
        {Column("wide", SQL_NUMERIC, 300, 2), 'N', 255, 2},
        {Column("widest", SQL_DECIMAL, 1000, 998), 'N', 255, 253},
        {Column("negative", SQL_NUMERIC, 10, -2), 'N', 11, 0},
        {Column("id", SQL_INTEGER), 'N', 11, 0},
        {Column("small", SQL_SMALLINT), 'N', 6, 0},
        {Column("flag", SQL_BIT), 'N', 6, 0},
        {Column("tiny", SQL_TINYINT), 'N', 6, 0},
        {Column("big", SQL_BIGINT), 'N', 21, 0},
        {Column("guid", SQL_GUID), 'C', 41, 0},
        {Column("day", SQL_TYPE_DATE), 'D', 8, 0},
        {Column("hour", SQL_TYPE_TIME), 'D', 8, 0},
        {Column("stamp", SQL_TYPE_TIMESTAMP), 'D', 8, 0},
        {Column("old", SQL_TIMESTAMP), 'D', 8, 0},
    };
    std::vector<CODBCFieldInfo> columns;
    for (const Case& c : cases)
        columns.push_back(c.column);
    Fields fields;
    ASSERT_TRUE(ConvertODBCtoDBF(columns.data(), static_cast<std::uint16_t>(columns.size()),
                                 fields));
    ASSERT_EQ(fields.GetSize(), static_cast<int>(std::size(cases)));
    // Offsets count from the start of the record, whose byte 0 is the deletion flag, so the first
    // field lies at 1. The widths give the rest: name at 1 + 3 = 4, note at 4 + 50 = 54, empty at
    // 54 + 255 = 309.
    std::uint32_t offset = 1;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].column.m_strName);
        const CFieldDBF& field = *fields[static_cast<int>(i)];
        EXPECT_STREQ(field.name, cases[i].column.m_strName.c_str());
        EXPECT_EQ(field.type, cases[i].type);
        EXPECT_EQ(field.width, cases[i].width);
        EXPECT_EQ(field.decimals, cases[i].decimals);
        EXPECT_EQ(field.offset, offset);
        offset += field.width;
    }
}

// The conversion works from left to right and gives up at the first type it has no field for. Here
// that is the third column, so two fields are left and the SQL_INTEGER after it is not reached.
TEST(ConvertODBCtoDBF, KeepsNineCharactersAndStopsAtAnUnknownType)
{
    const CODBCFieldInfo columns[] = {
        Column("Наименование_организации_полное", SQL_VARCHAR, 30),
        Column("id", SQL_INTEGER),
        Column("picture", SQL_LONGVARBINARY, 1000),
        Column("after", SQL_INTEGER),
    };
    Fields fields;
    EXPECT_FALSE(ConvertODBCtoDBF(columns, 4, fields));
    ASSERT_EQ(fields.GetSize(), 2) << "the fields before the unknown type stay";
    // Nine letters fill bytes 0 to 8, and the two bytes after them must be zero. This holds only
    // while a Cyrillic letter in these literals takes one byte; the record bytes compared further
    // down depend on that too.
    EXPECT_STREQ(fields[0]->name, "Наименова");
    EXPECT_EQ(fields[0]->name[9], 0);
    EXPECT_EQ(fields[0]->name[10], 0);
    for (SQLSMALLINT type : {SQL_LONGVARCHAR, SQL_VARBINARY, SQL_WVARCHAR, SQL_BINARY}) {
        SCOPED_TRACE(type);
        const CODBCFieldInfo other = Column("x", type, 10);
        Fields none;
        EXPECT_FALSE(ConvertODBCtoDBF(&other, 1, none));
        EXPECT_TRUE(none.IsEmpty());
    }
}

// Gives each test a new, empty table of five fields. With the flag in byte 0 they lie at 1 (10
// wide), 11 (12), 23 (11), 34 (8) and 42 (21), which makes records of 63 bytes. The tests' literal
// positions and sizes rest on these numbers, so a changed column means recomputing them.
class DbfFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const CODBCFieldInfo columns[] = {
            Column("name", SQL_VARCHAR, 10),
            Column("amount", SQL_DECIMAL, 10, 2),
            Column("count", SQL_INTEGER),
            Column("day", SQL_TYPE_DATE),
            Column("big", SQL_BIGINT),
        };
        ASSERT_TRUE(ConvertODBCtoDBF(columns, 5, m_fields));
        ASSERT_TRUE(CreateDBFile(m_path.c_str(), m_fields));
    }

    std::string Bytes() const { return testsupport::ReadFile(folders::ToOsPath(m_path)); }

    testsupport::TemporaryFolder m_folder;
    // Built from m_folder, which has to be declared first, since members are initialised in the
    // order of their declaration.
    std::string m_path = m_folder.Path() + "таблица.dbf";
    Fields m_fields;
};

// The local date in the form the header stores it. tm_year already counts from 1900 (2024 is 124)
// and fits a byte up to 2155, while tm_mon counts from 0 and needs the 1 added.
CDBFBinaryDate Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {static_cast<std::uint8_t>(local.tm_year), static_cast<std::uint8_t>(local.tm_mon + 1),
            static_cast<std::uint8_t>(local.tm_mday)};
}

TEST_F(DbfFile, ANewFileHasTheHeaderDescriptorsAndEndMarks)
{
    const std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 32u + 5 * 32 + 2);
    CDBFHead head;
    std::memcpy(&head, bytes.data(), sizeof head);
    EXPECT_EQ(head.version, 3);
    const CDBFBinaryDate today = Today();
    EXPECT_EQ(head.lastUpdate.year, today.year) << "the year counts from 1900";
    EXPECT_GE(head.lastUpdate.year, 124);
    EXPECT_EQ(head.lastUpdate.month, today.month);
    EXPECT_EQ(head.lastUpdate.day, today.day);
    EXPECT_EQ(head.recordCount, 0u);
    // The header length takes in the 0x0D but not the 0x1A, so it is 193, and the first record
    // goes where the end mark of the empty file stands.
    EXPECT_EQ(head.headerLength, 32 * 5 + 33);
    EXPECT_EQ(head.recordLength, 1 + 10 + 12 + 11 + 8 + 21);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(head.reserved[i], 0);
    CFieldDBF second;
    std::memcpy(&second, bytes.data() + 64, sizeof second);
    EXPECT_STREQ(second.name, "amount");
    EXPECT_EQ(second.type, 'N');
    EXPECT_EQ(second.offset, 11u);
    EXPECT_EQ(second.width, 12);
    EXPECT_EQ(second.decimals, 2);
    EXPECT_EQ(bytes[32 + 5 * 32], '\x0D');
    EXPECT_EQ(bytes[32 + 5 * 32 + 1], '\x1A');

    Fields none;
    EXPECT_FALSE(CreateDBFile((m_folder.Path() + "none.dbf").c_str(), none));
    EXPECT_FALSE(testsupport::FileExists(m_folder.Path() + "none.dbf"));
    EXPECT_FALSE(CreateDBFile((m_folder.Path() + "no/such/folder.dbf").c_str(), m_fields));
}

TEST_F(DbfFile, RecordsAreAppendedAndReadBack)
{
    CDataBaseFile file;
    // The second argument asks for read-only access, so false opens for writing. An empty table
    // has no current record, shown as -1, and SetValue refuses until AddNew has made one.
    ASSERT_TRUE(file.Open(m_path.c_str(), false));
    EXPECT_EQ(file.GetRecordCount(), 0u);
    EXPECT_EQ(file.GetCurrentRecord(), -1);
    EXPECT_EQ(file.GetFieldCount(), 5);
    EXPECT_FALSE(file.SetValue(0, "no record yet"));

    ASSERT_TRUE(file.AddNew());
    EXPECT_TRUE(file.SetValue(0, "Ёлка"));
    EXPECT_TRUE(file.SetValue(1, 1234.5));
    EXPECT_TRUE(file.SetValue(2, std::int32_t(-2147483647 - 1)));
    EXPECT_TRUE(file.SetValue(3, TIMESTAMP_STRUCT{2024, 2, 29, 10, 0, 0, 0}));
    EXPECT_TRUE(file.SetValue(4, std::int64_t(-9223372036854775807LL - 1)));
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(file.GetRecordCount(), 1u);
    // The first record was flushed by hand; this second one is left to Close, which has to write
    // it and count it in the header.
    ASSERT_TRUE(file.AddNew());
    EXPECT_TRUE(file.SetValue(0, "длиннее десяти"));   // cut to the field
    // With the field's two decimals the number reads 123456789012.00, 15 characters for 12 places.
    // Text may be cut, but a shortened number would be a different value.
    EXPECT_FALSE(file.SetValue(1, 123456789012.0)) << "a number wider than its field";
    EXPECT_TRUE(file.SetValue(2, std::int16_t(7)));
    EXPECT_FALSE(file.SetValue(9, "no such field"));
    ASSERT_TRUE(file.Close());

    const std::string bytes = Bytes();
    const std::size_t records = 32 + 5 * 32 + 1;
    // 193 bytes of header and two records of 63 make 319, so the records took the place of the
    // 0x1A and no end mark follows them.
    ASSERT_EQ(bytes.size(), records + 2 * 63);
    // The deletion flag, text left-aligned, numbers right-aligned, the date in 8 digits.
    EXPECT_EQ(bytes.substr(records, 63), std::string(" ") + "Ёлка      " + "     1234.50"
                                             + "-2147483648" + "20240229"
                                             + " -9223372036854775808");
    CDBFHead head;
    std::memcpy(&head, bytes.data(), sizeof head);
    EXPECT_EQ(head.recordCount, 2u);

    ASSERT_TRUE(file.Open(m_path.c_str(), true));
    EXPECT_EQ(file.GetCurrentRecord(), 0) << "a file with records opens on the first";
    std::string text;
    double amount = 0;
    std::int32_t count = 0;
    std::int64_t big = 0;
    TIMESTAMP_STRUCT day{};
    EXPECT_TRUE(file.GetValue(0, text));
    EXPECT_EQ(text, "Ёлка");
    EXPECT_TRUE(file.GetValue(1, amount));
    EXPECT_DOUBLE_EQ(amount, 1234.5);
    EXPECT_TRUE(file.GetValue(2, count));
    EXPECT_EQ(count, -2147483647 - 1);
    std::int16_t small = 5;
    EXPECT_FALSE(file.GetValue(2, small)) << "a value that does not fit";
    EXPECT_EQ(small, 5);
    EXPECT_TRUE(file.GetValue(4, big));
    EXPECT_EQ(big, -9223372036854775807LL - 1);
    EXPECT_TRUE(file.GetValue(3, day));
    EXPECT_EQ(day.year, 2024);
    EXPECT_EQ(day.month, 2);
    EXPECT_EQ(day.day, 29);
    EXPECT_FALSE(file.IsDeleted());

    // Dates only from "D" fields, numbers only from "N" fields; the date is cleared.
    day = TIMESTAMP_STRUCT{1999, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(file.GetValue(1, day));
    EXPECT_EQ(day.year, 0);
    EXPECT_EQ(day.hour, 0);
    // A failed numeric read leaves its target as it was, while the failed date read above emptied
    // the struct; callers cannot assume one rule for both.
    count = 42;
    EXPECT_FALSE(file.GetValue(0, count));
    EXPECT_EQ(count, 42);
    GUID guid{};
    EXPECT_FALSE(file.GetValue(1, guid));
    EXPECT_FALSE(file.SetValue(0, "read-only")) << "opened for reading";
    EXPECT_FALSE(file.AddNew());

    // Seek counts from 0, so 1 is the second and last record. The refused moves below must leave
    // it current.
    ASSERT_TRUE(file.Seek(1));
    EXPECT_TRUE(file.GetValue(0, text));
    EXPECT_EQ(text, "длиннее де");
    EXPECT_TRUE(file.GetValue(1, text));
    EXPECT_EQ(text, "") << "a refused number leaves its field blank";
    EXPECT_FALSE(file.Seek(2));
    EXPECT_FALSE(file.Seek(-1));
    EXPECT_EQ(file.GetCurrentRecord(), 1);
}

TEST_F(DbfFile, GuidsDeletionMarksAndShortDates)
{
    CDBTypedPtrArrayEx<CFieldDBF*> fields;
    const CODBCFieldInfo columns[] = {Column("guid", SQL_GUID), Column("day", SQL_TYPE_DATE)};
    ASSERT_TRUE(ConvertODBCtoDBF(columns, 2, fields));
    // Changing the width by hand needs no new offsets, as this is the last field: guid keeps 1 to
    // 41, the date takes 42 to 47, and the record has 48 bytes.
    fields[1]->width = 6;   // a six-digit date field, as other writers make them
    const std::string path = m_folder.Path() + "short.dbf";
    ASSERT_TRUE(CreateDBFile(path.c_str(), fields));
    CDataBaseFile file;
    ASSERT_TRUE(file.Open(path.c_str(), false));
    const GUID guid{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    // The dates stand on either side of the turn of two-digit years: 49 is read as 2049, 50 as
    // 1950. The refused timestamp must not spoil the text set just before it, which is read back
    // later.
    for (const char* date : {"491231", "500101"}) {
        ASSERT_TRUE(file.AddNew());
        EXPECT_TRUE(file.SetValue(0, guid));
        EXPECT_TRUE(file.SetValue(1, date));
        EXPECT_FALSE(file.SetValue(1, TIMESTAMP_STRUCT{2024, 1, 1, 0, 0, 0, 0}))
            << "a date needs 8 places";
    }
    ASSERT_TRUE(file.Close());

    // Mark the second record deleted, as other programs do.
    std::string bytes = testsupport::ReadFile(path);
    // The head, two descriptors and the 0x0D take 97 bytes; 48 further on starts the second
    // record, whose first byte is the deletion flag.
    bytes[32 + 2 * 32 + 1 + 48] = '*';
    testsupport::WriteFile(path, bytes);
    ASSERT_TRUE(file.Open(path.c_str(), true));
    GUID read{};
    EXPECT_TRUE(file.GetValue(0, read));
    EXPECT_EQ(std::memcmp(&read, &guid, sizeof guid), 0);
    std::string text;
    file.GetValue(0, text);
    EXPECT_EQ(text, "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    TIMESTAMP_STRUCT day{};
    EXPECT_TRUE(file.GetValue(1, day));
    EXPECT_EQ(day.year, 2049);
    EXPECT_EQ(day.month, 12);
    EXPECT_EQ(day.day, 31);
    EXPECT_FALSE(file.IsDeleted());
    // A mark does not hide the record: Seek still reaches it and its values can be read, so a
    // caller who wants to skip deleted rows has to ask IsDeleted.
    ASSERT_TRUE(file.Seek(1));
    EXPECT_TRUE(file.IsDeleted());
    EXPECT_TRUE(file.GetValue(1, day));
    EXPECT_EQ(day.year, 1950);
}

// A header, descriptor or record count that does not fit the file is refused on opening.
TEST_F(DbfFile, FilesThatLieAboutTheirLengthsAreRefused)
{
    {
        CDataBaseFile file;
        ASSERT_TRUE(file.Open(m_path.c_str(), false));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(file.AddNew());
            file.SetValue(0, "x");
        }
        ASSERT_TRUE(file.Close());
    }
    const std::string good = Bytes();
    // The file stores numbers low byte first: 60000, or 0xEA60, becomes 60 EA. The casts to char
    // drop the higher bits.
    const auto write16 = [](std::string& bytes, std::size_t at, std::uint32_t value) {
        bytes[at] = static_cast<char>(value);
        bytes[at + 1] = static_cast<char>(value >> 8);
    };
    const auto write32 = [&](std::string& bytes, std::size_t at, std::uint32_t value) {
        write16(bytes, at, value & 0xFFFF);
        write16(bytes, at + 2, value >> 16);
    };
    struct Lie
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const std::size_t firstField = 32;
    // In the head the record count stands at 4, the header length at 8 and the record length at
    // 10; in a descriptor the offset stands at 12 and the width at 16. Several lies break a sum
    // that has to fit: four records need 193 + 4 * 63 = 445 of 382 bytes, offset 60 plus width 10
    // passes 63, and so does the last field at 42 with width 200. The count 0xFFFFFFFF times 63
    // would wrap in 32 bits, so that product needs a wider type.
    const Lie lies[] = {
        {"a header shorter than its terminator", [&](std::string& b) { write16(b, 8, 32); }},
        {"a header longer than the file", [&](std::string& b) { write16(b, 8, 60000); }},
        {"a record of no bytes", [&](std::string& b) { write16(b, 10, 0); }},
        {"more records than the file holds", [&](std::string& b) { write32(b, 4, 4); }},
        {"a huge record count", [&](std::string& b) { write32(b, 4, 0xFFFFFFFF); }},
        {"a record length beyond the records", [&](std::string& b) { write16(b, 10, 0xFFFF); }},
        {"a field displaced past the record",
         [&](std::string& b) { write32(b, firstField + 12, 60); }},
        {"a field at the deletion flag", [&](std::string& b) { write32(b, firstField + 12, 0); }},
        {"a field of no width", [&](std::string& b) { b[firstField + 16] = 0; }},
        {"a field wider than the record",
         [&](std::string& b) { b[firstField + 32 * 4 + 16] = static_cast<char>(200); }},
        {"a file cut inside the descriptors", [&](std::string& b) { b.resize(100); }},
        {"a file cut inside the header", [&](std::string& b) { b.resize(20); }},
        {"a file cut inside the last record", [&](std::string& b) { b.resize(b.size() - 1); }},
        {"an empty file", [&](std::string& b) { b.clear(); }},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        std::string bytes = good;
        lie.damage(bytes);
        const std::string path = m_folder.Path() + "damaged.dbf";
        testsupport::WriteFile(path, bytes);
        CDataBaseFile file;
        EXPECT_FALSE(file.Open(path.c_str(), true));
        // A refused Open must leave nothing of the header behind, even where the head itself could
        // be read.
        EXPECT_EQ(file.GetFieldCount(), 0);
        EXPECT_EQ(file.GetRecordCount(), 0u);
    }
    CDataBaseFile missing;
    EXPECT_FALSE(missing.Open((m_folder.Path() + "missing.dbf").c_str(), true));
}

}
