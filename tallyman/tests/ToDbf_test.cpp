// Export of a SELECT to a dBase III file: the layout per option digit, the records, the
// refusals, and a file finished whole when a record cannot be written.
#include "HostDatabase.h"

#include "ToDbf.h"
#include "ZLibrary.h"

#include <folders/Folders.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

#include <sys/resource.h>

namespace {

// One decoded field descriptor. The offset counts from the start of a record, whose first byte is
// the deletion flag, so the first field sits at 1 and not at 0.
struct DbfField
{
    std::string name;
    char type;
    int offset;
    int length;
    int decimals;
};

struct DbfFile
{
    std::string bytes;
    std::uint32_t records = 0;
    int headerLength = 0;
    int recordLength = 0;
    std::vector<DbfField> fields;

    // Reads the header from fixed positions without looking at the size, so the content must hold
    // at least its first twelve bytes. A field list cut short ends the loop below instead.
    explicit DbfFile(std::string content) : bytes(std::move(content))
    {
        // Goes through unsigned char because plain char may be signed: the length byte of a 255
        // wide field would otherwise come out as -1.
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
        // The low byte comes first: 1000 records are stored as E8 03 00 00, and 232 + 3 * 256
        // gives 1000. The top byte is widened before its shift, since a value from 128 up would
        // not fit an int.
        records = byte(4) | byte(5) << 8 | byte(6) << 16 | static_cast<std::uint32_t>(byte(7)) << 24;
        headerLength = byte(8) | byte(9) << 8;
        recordLength = byte(10) | byte(11) << 8;
        // Descriptors take 32 bytes each, right behind the 32 byte file header, until a 0D byte.
        // Six fields are read at 32 to 192, and the loop stops at 224. The name ends at its first
        // zero byte.
        for (std::size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\x0D'; at += 32)
            fields.push_back({std::string(bytes.c_str() + at), bytes[at + 11],
                              byte(at + 12) | byte(at + 13) << 8, byte(at + 16), byte(at + 17)});
    }
    // Returns the field's full width, blanks included. In the layout of option 0, field 1 of
    // record 1 starts at 225 + 326 + 12 = 563 and is 12 bytes long. The field index must exist.
    std::string Field(std::uint32_t record, std::size_t field) const
    {
        const DbfField& f = fields[field];
        return bytes.substr(static_cast<std::size_t>(headerLength)
                                + record * static_cast<std::size_t>(recordLength)
                                + static_cast<std::size_t>(f.offset),
                            static_cast<std::size_t>(f.length));
    }
};

class ToDbf : public zhosttest::Database
{
protected:
    void SetUp() override
    {
        zhosttest::Database::SetUp();
        // The drop lets the set-up run again over a table left behind. The second row holds nulls
        // in its last four columns, which the tests expect as blanks.
        db.ExecuteSQL("DROP TABLE IF EXISTS dbo.dbf_rows;"
                      "CREATE TABLE dbo.dbf_rows (n integer, amount numeric(10,2), ratio float8, "
                      "name varchar(20), long_text varchar(300), day date);"
                      "INSERT INTO dbo.dbf_rows VALUES (1, 12.5, 0.25, 'Ёлка', 'x', '2024-03-05'),"
                      "(-20, -3.75, NULL, NULL, NULL, NULL)",
                      odbc::TextDialect::Native);
        m_file = testsupport::ProcessFolder() + "export.dbf";
    }

    std::string m_file;
    // The descending order fixes the record numbers: the row with 1 is record 0 and the row with
    // -20 is record 1.
    static constexpr const char* Query =
        "select n, amount, ratio, name, long_text, day from dbo.dbf_rows order by n desc";
};

TEST_F(ToDbf, LaysOutTheFieldsByTheOptionDigits)
{
    // The option is read digit by digit: the ones digit keeps the texts in the code page of this
    // source, the tens digit narrows an integer from 11 to 10, and the hundreds digit narrows
    // amount from 12 to 11 and ratio from 19 to 18.
    const struct
    {
        int option;
        int integer;
        int amount;
        int ratio;
        const char* name;
    } cases[] = {
        {0, 11, 12, 19, "\xF0\xAB\xAA\xA0"},   // Ёлка in the OEM page
        {111, 10, 11, 18, "Ёлка"},
        {10, 10, 12, 19, "\xF0\xAB\xAA\xA0"},
        {100, 11, 11, 18, "\xF0\xAB\xAA\xA0"},
        {1, 11, 12, 19, "Ёлка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_EQ(toDBF(m_file, c.option, Query), 0);
        const DbfFile dbf(testsupport::ReadFile(m_file));
        ASSERT_EQ(dbf.fields.size(), 6u);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        EXPECT_EQ(dbf.bytes[0], 3);
        // Both the file's year byte and tm_year count from 1900, so 2024 is 124 in each. The month
        // differs, since tm_mon starts at zero.
        EXPECT_EQ(static_cast<unsigned char>(dbf.bytes[1]), local.tm_year) << "year - 1900";
        EXPECT_EQ(dbf.bytes[2], local.tm_mon + 1);
        EXPECT_EQ(dbf.records, 2u);
        EXPECT_EQ(dbf.headerLength, 32 * 7 + 1);
        const struct
        {
            const char* name;
            char type;
            int length;
            int decimals;
        } fields[] = {
            {"n", 'N', c.integer, 0}, {"amount", 'N', c.amount, 2}, {"ratio", 'N', c.ratio, 4},
            {"name", 'C', 20, 0},     {"long_text", 'C', 255, 0},  {"day", 'D', 8, 0},
        };
        // Starts behind the deletion flag and ends up as the record length: 1 + 11 + 12 + 19 + 20
        // + 255 + 8 = 326 for option 0, and 323 for option 111.
        int offset = 1;
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(fields[i].name);
            EXPECT_EQ(dbf.fields[i].name, fields[i].name);
            EXPECT_EQ(dbf.fields[i].type, fields[i].type);
            EXPECT_EQ(dbf.fields[i].length, fields[i].length);
            EXPECT_EQ(dbf.fields[i].decimals, fields[i].decimals);
            EXPECT_EQ(dbf.fields[i].offset, offset);
            offset += fields[i].length;
        }
        EXPECT_EQ(dbf.recordLength, offset);
        EXPECT_EQ(dbf.bytes.size(), static_cast<std::size_t>(dbf.headerLength + 2 * offset + 1));
        EXPECT_EQ(dbf.bytes.back(), '\x1A');
        EXPECT_EQ(dbf.bytes[static_cast<std::size_t>(dbf.headerLength) - 1], '\x0D');
        // The first record: numbers right-aligned, texts left-aligned and blank-filled.
        EXPECT_EQ(dbf.Field(0, 0), std::string(static_cast<std::size_t>(c.integer) - 1, ' ') + "1");
        const std::string amount = "12.50";
        // The value 12.5 is written with the two decimals of its column, five characters, so the
        // rest of the width is blanks in front.
        EXPECT_EQ(dbf.Field(0, 1), std::string(static_cast<std::size_t>(c.amount) - 5, ' ') + amount);
        EXPECT_EQ(dbf.Field(0, 3), std::string(c.name) + std::string(16, ' '));
        EXPECT_EQ(dbf.Field(0, 5), "20240305") << "a date field holds yyyymmdd";
        // The second: nulls stay blank.
        EXPECT_EQ(dbf.Field(1, 2), std::string(static_cast<std::size_t>(c.ratio), ' '));
        EXPECT_EQ(dbf.Field(1, 3), std::string(20, ' '));
        // Header length plus one record length is the first byte of the second record, its
        // deletion flag. A blank there marks a live record.
        EXPECT_EQ(dbf.bytes[static_cast<std::size_t>(dbf.headerLength + offset)], ' ')
            << "not deleted";
    }
}

TEST_F(ToDbf, AnEmptyResultMakesAnEmptyTable)
{
    ASSERT_EQ(toDBF(m_file, 0, "  select n from dbo.dbf_rows where n > 100"), 0);
    const DbfFile dbf(testsupport::ReadFile(m_file));
    EXPECT_EQ(dbf.records, 0u);
    EXPECT_EQ(dbf.bytes.size(), 32u + 32u + 1u + 1u);
    EXPECT_EQ(dbf.bytes.substr(64), "\x0D\x1A");
}

TEST_F(ToDbf, RefusesWhatIsNotAWorkingSelect)
{
    EXPECT_EQ(toDBF(m_file, 0, std::string(25, ' ') + "select 1"), -1) << "20 blanks at most";
    EXPECT_EQ(toDBF(m_file, 0, "delete from dbo.dbf_rows"), -1);
    EXPECT_EQ(toDBF(m_file, 0, std::string(20, ' ') + "SELECT 1 as x"), 0);
    // The boxes are answered in the order of the queue; the first one may hold any text. Comparing
    // rfind(text, 0) with 0 tests the start of the message and leaves its tail open.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "to_DBF Error");
        EXPECT_EQ(box.text.rfind("string is NOT valid select\n", 0), 0u) << box.text;
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text.rfind("can't create file /no/such/folder/x.dbf", 0), 0u) << box.text;
    });
    EXPECT_EQ(toDBF(m_file, 0, "select nothing from nowhere"), -3);
    EXPECT_EQ(toDBF("/no/such/folder/x.dbf", 0, "select 1"), -2);
}

// A record that cannot be written ends the export with -8 and a file that holds the
// records before it, whole, with their count.
TEST_F(ToDbf, AFailedRecordWriteFinishesTheFile)
{
    db.ExecuteSQL("INSERT INTO dbo.dbf_rows SELECT g, g, g, 'строка ' || g, repeat('y', 300), "
                  "NULL FROM generate_series(1, 3000) g",
                  odbc::TextDialect::Native);
    const std::size_t header = 32 * 7 + 1;
    const std::size_t record = 1 + 11 + 12 + 19 + 20 + 255 + 8;
    // With the signal ignored, a write past the size limit fails with an error instead of ending
    // the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Room for 1000 whole records and half of the next: 225 + 326000 + 163 = 326388 bytes.
    // Lowering just the soft limit allows raising it again afterwards.
    limit.rlim_cur = header + 1000 * record + record / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int result = 0;
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text.rfind("3. can't write record 1000 into file ", 0), 0u) << box.text;
        });
        result = toDBF(m_file, 0, Query);
    }
    // Restored before the checks, so that a failing one cannot leave the limit on the tests that
    // follow.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, -8);
    const DbfFile dbf(testsupport::ReadFile(m_file));
    EXPECT_EQ(dbf.records, 1000u);
    EXPECT_EQ(dbf.recordLength, static_cast<int>(record));
    // The half record is gone and the end mark follows record 999, which holds the row with n =
    // 2001.
    EXPECT_EQ(dbf.bytes.size(), header + 1000 * record + 1);
    EXPECT_EQ(dbf.bytes.back(), '\x1A');
    EXPECT_EQ(dbf.Field(999, 0).find_first_not_of(' ') != std::string::npos, true);
}

}
