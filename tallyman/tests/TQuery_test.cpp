// The SQL layer's query on the fixture's database: preparation and kinds, binding by
// name, result sets in blocks, column classes and reads, long values, batches of
// statements with parameters, and the errors it shows instead of throwing.
#include "HostDatabase.h"

#include "LongValue.h"
#include "Messages.h"
#include "ResultRows.h"
#include "TDbSession.h"
#include "TQuery.h"
#include "TSqlScanner.h"
#include "ZLibrary.h"

#include <tallyman/Z2VM.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <text/Cp1251.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs TQuery and the classes built on it against tables that SetUp makes anew, so each test
// starts with 45 known rows in q_rows and with q_a and q_b empty. A test prepares a statement in
// the constructor, binds the addresses of its own variables, and runs ExecSQL; for a result,
// ExecSQL and Next return 0 while there is a row and 1 at the end, and columns are read by numbers
// from 1. Errors appear as message boxes, so their answers must be queued on a ModalDriver before
// the call that shows them.
std::vector<std::string> g_debugLines;

int DebugLine(const char* text)
{
    g_debugLines.emplace_back(text);
    return 0;
}

class Query : public zhosttest::Database
{
protected:
    void SetUp() override
    {
        zhosttest::Database::SetUp();
        // Values follow from the id g, so expected results can be worked out: row 2 has amount
        // 2.50, ratio 0.5 and stamp 2024-03-03. It is also the one row with a note, a text that
        // starts like a number.
        db.ExecuteSQL("DROP TABLE IF EXISTS dbo.q_rows, dbo.q_long, dbo.q_a, dbo.q_b;"
                      "CREATE TABLE dbo.q_rows (id integer PRIMARY KEY, name varchar(40), "
                      "note text, amount numeric(12,2), ratio float8, stamp timestamp, "
                      "data bytea, wide varchar(9000));"
                      "INSERT INTO dbo.q_rows SELECT g, 'row ' || g, CASE WHEN g = 2 THEN "
                      "'12.7abc' END, g * 1.25, g / 4.0, timestamp '2024-03-01' + g * "
                      "interval '1 day', NULL, NULL FROM generate_series(1, 45) g;"
                      "CREATE TABLE dbo.q_a (v integer PRIMARY KEY);"
                      "CREATE TABLE dbo.q_b (v integer PRIMARY KEY);",
                      odbc::TextDialect::Native);
        g_debugLines.clear();
    }
};

TEST_F(Query, ABlankTextIsNotUsableAndShowsNothing)
{
    TQuery query("   \t ", 1, 0);
    EXPECT_EQ(query.state(), zsql::StateNotUsable);
    EXPECT_EQ(query.ExecSQL(), -1);
    EXPECT_EQ(query.Next(), -1);
    // The buffer starts with a letter to show that a read which fails with -1 still empties it.
    char text[8] = "x";
    EXPECT_EQ(query.Asstring(1, text, 7), -1);
    EXPECT_EQ(text[0], 0);
}

TEST_F(Query, OneNameBindsEveryParameterOfItIgnoringCase)
{
    // :P and :p count as two parameters, yet the one bind below fills both. With 7 the statement
    // finds rows 7 and 8.
    TQuery query("select count(*) from dbo.q_rows where id = :P or id = :p + 1", 1, 0);
    ASSERT_EQ(query.parameters().GetParamCount(), 2);
    EXPECT_EQ(query.kind(), zsql::KindSelect);
    std::int32_t id = 7;
    EXPECT_EQ(query.bindParamByName(":p", 4, 4, &id), 0);
    EXPECT_EQ(query.ExecSQL(), 0);
    EXPECT_EQ(query.Aslong(1), 2);
    // The value is read when the statement runs again.
    id = 45;
    EXPECT_EQ(query.ExecSQL(), 0);
    // With 45 the second condition looks for row 46, which does not exist, so one row is left.
    EXPECT_EQ(query.Aslong(1), 1);
}

TEST_F(Query, UnknownAndUnboundParametersAreShown)
{
    testsupport::ModalDriver driver;
    // The answers are used in the order in which they are queued: the first box comes from binding
    // the unknown :zz, the second from running with :b unbound.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "TQuery:: bindParamByName");
        EXPECT_EQ(box.text.rfind("не определена переменная :zz\n", 0), 0u) << box.text;
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "TQuery:: ExecSQL");
        // The expected text names :b alone, since :a was bound; the failed bind of :zz does not
        // undo that.
        EXPECT_EQ(box.text.rfind("не связаны переменные: \n:b;\n", 0), 0u) << box.text;
    });
    TQuery query("select :a + 0, :b + 0", 1, 0);
    std::int32_t a = 1;
    EXPECT_EQ(query.bindParamByName(":a", 4, 4, &a), 0);
    EXPECT_EQ(query.bindParamByName(":zz", 4, 4, &a), 1);
    EXPECT_EQ(query.ExecSQL(), -1);
    // Running with an unbound parameter leaves the query not usable, the same state as a blank
    // text gives.
    EXPECT_EQ(query.state(), zsql::StateNotUsable);
    EXPECT_EQ(query.endFlag(), -1);
}

TEST_F(Query, ReadsRowsInBlocksToTheEnd)
{
    // 45 is not a multiple of the 20 passed here, so the walk also covers a last part of 5 rows.
    TQuery query("select id, name from dbo.q_rows order by id", 20, 0);
    ASSERT_EQ(query.state(), zsql::StateReady);
    EXPECT_EQ(query.columnCount(), 2);
    int rows = 0;
    // ExecSQL already stands on the first row, so the body runs before Next is called; calling
    // Next first would skip row 1.
    for (int end = query.ExecSQL(); end == 0; end = query.Next()) {
        ++rows;
        ASSERT_EQ(query.Aslong(1), rows);
        // The limit passed to Asstring does not count the closing zero, so a buffer needs one
        // character more than the limit.
        char name[41];
        query.Asstring(2, name, 40);
        ASSERT_EQ(std::string(name), "row " + std::to_string(rows));
    }
    EXPECT_EQ(rows, 45);
    EXPECT_EQ(query.endFlag(), 1);
    EXPECT_EQ(query.Next(), 1) << "at the end nothing moves";
    // This statement has no parameters. A query with bound parameters, such as the one in the
    // small result test, does run again after its end and takes the new values.
    EXPECT_EQ(query.ExecSQL(), 1) << "an open result is not run again";
}

// A small result is read whole in one request each time it runs again, past any block
// size, where a cursor takes its declare, fetch and close; both read the same rows.
TEST_F(Query, ASmallResultIsReadInOneRequest)
{
    struct Case
    {
        int mode;
        std::uint64_t requests;
    };
    for (const Case& c : {Case{zsql::SmallResult, 1}, Case{0, 3}}) {
        SCOPED_TRACE(c.mode);
        TQuery query("select id from dbo.q_rows where id > :from order by id", 20, c.mode);
        std::int32_t from = 0;
        query.bindParamByName(":from", 4, 4, &from);
        // The ids start just after the bound value, so 10 gives 35 rows and 2 gives 43. Both are
        // more than the 20 passed to the query.
        for (const int first : {10, 2}) {
            // Changing the bound variable is enough for the next ExecSQL; the parameter is not
            // bound again.
            from = first;
            const std::uint64_t before = db.GetRequestCount();
            int rows = 0;
            for (int end = query.ExecSQL(); end == 0; end = query.Next())
                ASSERT_EQ(query.Aslong(1), first + ++rows);
            EXPECT_EQ(rows, 45 - first);
            // Only the second run is counted, so requests that the first run alone needs stay out
            // of the figure.
            if (first == 2) {
                EXPECT_EQ(db.GetRequestCount() - before, c.requests) << "run again";
            }
        }
    }
}

TEST_F(Query, GivesColumnClassesAndReadsThem)
{
    // Row 3 gets a null name so that the same query gives a filled name first and a null one after
    // Next.
    db.ExecuteSQL("UPDATE dbo.q_rows SET name = NULL WHERE id = 3", odbc::TextDialect::Native);
    TQuery query("select id, name, note, amount, ratio, stamp, data, wide, 5 as \"t.qualified\" "
                 "from dbo.q_rows where id between 2 and 3 order by id",
                 1, 0);
    ASSERT_EQ(query.state(), zsql::StateReady);
    ASSERT_EQ(query.ExecSQL(), 0);
    // The class does not simply follow the length a column may have: the unlimited text column is
    // ClassText, while varchar(9000) is ClassLongText. The scale is 2 for numeric(12,2), 4 for the
    // float and 6 for the timestamp.
    const struct
    {
        int column;
        int columnClass;
        int scale;
    } classes[] = {
        {1, zsql::ClassInteger, 0}, {2, zsql::ClassText, 0},   {3, zsql::ClassText, 0},
        {4, zsql::ClassNumber, 2},  {5, zsql::ClassNumber, 4}, {6, zsql::ClassDate, 6},
        {7, zsql::ClassBinary, 0},  {8, zsql::ClassLongText, 0},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(query.colType(c.column), c.columnClass);
        EXPECT_EQ(query.colScale(c.column), c.scale);
    }
    // The result has columns 1 to 9, so 0 and 10 lie just outside it and have no class.
    EXPECT_EQ(query.colType(0), zsql::ClassNone);
    EXPECT_EQ(query.colType(10), zsql::ClassNone);
    EXPECT_EQ(query.colSize(2), 40);
    EXPECT_STREQ(query.colName(2), "name");
    EXPECT_STREQ(query.colName(9), "qualified") << "the name after the first point";

    char text[100];
    // Asstring returns the length it wrote. Row 2 has 2 * 1.25, and the text keeps both decimals
    // of the column's scale.
    EXPECT_EQ(query.Asstring(4, text, 99), 4);
    EXPECT_STREQ(text, "2.50");
    EXPECT_EQ(query.Asstring(6, text, 99), 10);
    EXPECT_STREQ(text, "2024-03-03") << "dates as the result's date format";
    EXPECT_EQ(query.Aslong(3), 12) << "the whole part of a text's leading number";
    EXPECT_EQ(query.Asdouble(3), 12.7);
    // Aslong drops the fraction: 2.50 reads as 2.
    EXPECT_EQ(query.Aslong(4), 2);
    EXPECT_EQ(query.Asdouble(5), 0.5);
    // The name is "row 2"; with a limit of 3 the result is cut and the returned length is that of
    // the cut text.
    EXPECT_EQ(query.Asstring(2, text, 3), 3);
    EXPECT_STREQ(text, "row") << "at most the limit";
    EXPECT_EQ(query.isNull(2), 0);
    ASSERT_EQ(query.Next(), 0);
    EXPECT_EQ(query.isNull(2), 1);
    // A null reads as an empty text of length 0, so isNull is needed to tell it from a real empty
    // text.
    EXPECT_EQ(query.Asstring(2, text, 99), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(query.Aslong(7), 0) << "a null";
    // A column number outside the result gives -1, neither null nor filled.
    EXPECT_EQ(query.isNull(0), -1);
}

// Each row sent as the text of a record, read with the classes the field-by-field read
// found, gives what that read gives, cell by cell: nulls beside empty texts, texts with
// what the record's text quotes (quotes, backslashes, commas, parentheses, spaces, line
// ends), Cyrillic letters, texts that start like numbers, padded fixed texts, negative and
// tiny numbers, dates (0).
TEST_F(Query, RowsReadAsRecordTextsAreTheRowsReadFieldByField)
{
    // Two rows share id 4 and none has id 5, which the checks of RowsOf below rely on. The text
    // holds Cyrillic letters and is converted to cp1251 before it is run.
    db.ExecuteSQL(
        text::Utf8ToCp1251(
            "DROP TABLE IF EXISTS dbo.q_record;"
            "CREATE TABLE dbo.q_record (id integer, amount numeric(14,2), ratio float8, "
            "small smallint, code varchar(20), note text, fixed char(6), stamp timestamp);"
            "INSERT INTO dbo.q_record VALUES "
            "(1, 1234.50, 0.1, 7, '20', 'plain', 'ab', '2024-03-01 10:30'),"
            "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
            "(3, 0, 0, 0, '', '', '', '2024-03-01'),"
            "(4, -3.25, -2.5e-7, -1, 'a\"b', E'back\\\\slash, (paren) \"q\" ', ' x', NULL),"
            "(4, 12345678901.25, 1e-300, 32767, 'счёт 70', 'Зарплата: ёлка', 'Ё', NULL),"
            "(6, 0.01, 123456.789, 5, '12.7abc', E'  42\\nline\\ttab', '\"', NULL),"
            "(7, NULL, 1, NULL, ',', '()', '\\\\', NULL)")
            .c_str(),
        odbc::TextDialect::Native);
    const char* const text = "select id, amount, ratio, small, code, note, fixed, stamp from "
                             "dbo.q_record order by id";
    TQuery fields(text, 20, zsql::SmallResult);
    zpay::TResultRows byField;
    // The second argument is the key column, id, by which RowsOf finds rows later.
    ASSERT_TRUE(byField.Read(fields, 1));
    ASSERT_EQ(byField.size(), 7u);
    // The record read takes its column classes from here, so the field-by-field read has to come
    // first.
    const std::vector<int> classes = byField.Classes();
    EXPECT_EQ(classes, (std::vector<int>{zsql::ClassInteger, zsql::ClassNumber,
                                         zsql::ClassNumber, zsql::ClassInteger, zsql::ClassText,
                                         zsql::ClassText, zsql::ClassText, zsql::ClassDate}));
    // RecordsText turns the same statement into one that sends each row as a single text, so both
    // reads see the same rows in the same order.
    TQuery records(zpay::TResultRows::RecordsText(text).c_str(), 20, zsql::SmallResult);
    zpay::TResultRows byRecord;
    ASSERT_TRUE(byRecord.ReadRecords(records, classes, 1));
    ASSERT_EQ(byRecord.size(), byField.size());
    for (std::size_t row = 0; row < byField.size(); ++row) {
        const zpay::TResultRows::Row a = byField.At(row), b = byRecord.At(row);
        for (int column = 1; column <= 8; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row + 1 << ", column " << column);
            EXPECT_EQ(b.isNull(column), a.isNull(column));
            // The doubles are compared exactly, without a tolerance, so a number parsed from the
            // record's text must come out the same to the last bit, even 1e-300.
            EXPECT_EQ(b.Asdouble(column), a.Asdouble(column));
            EXPECT_EQ(b.Aslong(column), a.Aslong(column));
            char x[64], y[64];
            EXPECT_EQ(b.Asstring(column, y, 63), a.Asstring(column, x, 63));
            EXPECT_STREQ(y, x);
        }
    }
    // The ids in order are 1, 2, 3, 4, 4, 6, 7. Key 4 fills positions 3 and 4, and the range ends
    // one past them; the absent key 5 gives an empty range at the place where it would stand.
    EXPECT_EQ(byRecord.RowsOf(4), (zpay::TResultRows::Range{3, 5}));
    EXPECT_EQ(byRecord.RowsOf(5), (zpay::TResultRows::Range{5, 5}));
    // What the field-by-field read gives, in the terms of the table's values.
    char note[64];
    byRecord.At(3).Asstring(6, note, 63);
    EXPECT_STREQ(note, "back\\slash, (paren) \"q\" ");
    // At counts rows from 0, so this is the row with id 2, whose code is null, and the next check
    // reads id 3, whose code is an empty text. The record read must keep the two apart.
    EXPECT_EQ(byRecord.At(1).isNull(5), 1);
    EXPECT_EQ(byRecord.At(2).isNull(5), 0);
    EXPECT_EQ(byRecord.At(5).Asdouble(5), 12.7);
}

// A record read gives no rows rather than rows it may have misread: classes of another
// count, a class it does not read, rows out of the key's order.
TEST_F(Query, ARecordReadRefusesRowsItCannotReadAsTheFieldByFieldReadDoes)
{
    const char* const text = "select id, name, amount from dbo.q_rows where id <= 3 order by id";
    const std::vector<int> classes{zsql::ClassInteger, zsql::ClassText, zsql::ClassNumber};
    struct Case
    {
        const char* what;
        const char* order;
        std::vector<int> classes;
        bool read;
    };
    // Each refused case differs from the accepted one in a single respect, the classes or the
    // order. The names are texts such as "row 1", so they cannot be read as numbers, and "desc"
    // makes the ids run 3, 2, 1.
    const Case cases[] = {
        {"as they are", "", classes, true},
        {"one class fewer", "", {zsql::ClassInteger, zsql::ClassText}, false},
        {"one class more", "", {zsql::ClassInteger, zsql::ClassText, zsql::ClassNumber,
                                zsql::ClassNumber}, false},
        {"a long text", "", {zsql::ClassInteger, zsql::ClassLongText, zsql::ClassNumber}, false},
        {"a text read as a number", "", {zsql::ClassInteger, zsql::ClassNumber,
                                         zsql::ClassNumber}, false},
        {"rows against the key's order", " desc", classes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order is added to the very end, where the text stops at "order by id".
        const std::string statement = std::string(text) + c.order;
        TQuery q(zpay::TResultRows::RecordsText(statement).c_str(), 20, zsql::SmallResult);
        zpay::TResultRows rows;
        EXPECT_EQ(rows.ReadRecords(q, c.classes, 1), c.read);
        // A refused read leaves the object empty, with no rows kept from before the failure.
        EXPECT_EQ(rows.size(), c.read ? 3u : 0u);
    }
}

TEST_F(Query, LongValuesAreDecodedOnlyWhereTheirLengthAgrees)
{
    const std::string data(100000, 'z');
    std::string encoded = zsql::EncodeLongValue(data);
    std::string small = zsql::EncodeLongValue("abc");
    const std::string plain = "no prefix here";
    // Two blanks read as the length 8224: the text's own length.
    const std::string wide = "  " + std::string(8222, 'w');
    TQuery insert("insert into dbo.q_a values (1)", 1, 0);
    db.ExecuteSQL("UPDATE dbo.q_rows SET data = NULL", odbc::TextDialect::Native);
    TQuery update("update dbo.q_rows set data = :d, wide = :w where id = :id", 1, 0);
    std::int32_t id = 0;
    std::vector<char> bytes;
    std::vector<char> wideText(wide.begin(), wide.end());
    // The closing zero belongs to the bound size, which is why the vector is one byte longer than
    // the 8224 characters read back.
    wideText.push_back(0);
    update.bindParamByName(":id", 4, 4, &id);
    update.bindParamByName(":w", -1, static_cast<int>(wideText.size()), wideText.data());
    // Rows 1 to 3 receive a large encoded value, a small encoded one, and a text without any
    // length prefix.
    const std::string* values[] = {&encoded, &small, &plain};
    for (int i = 0; i < 3; ++i) {
        id = i + 1;
        bytes.assign(values[i]->begin(), values[i]->end());
        // Assigning to the vector can move its memory and changes its size, so :d is bound again
        // in each round. The buffers of :id and :w stay in place and are bound once.
        update.bindParamByName(":d", -4, static_cast<int>(bytes.size()), bytes.data());
        update.ExecSQL();
        ASSERT_FALSE(update.executionFailed());
    }
    TQuery query("select data, wide from dbo.q_rows where id <= 3 order by id", 1, 0);
    ASSERT_EQ(query.ExecSQL(), 0);
    std::vector<char> buffer(200001);
    // The returned length is that of the decoded value; the bytes added by the encoding are not
    // counted.
    EXPECT_EQ(query.Asmemo(1, buffer.data(), 200000), 100000);
    EXPECT_EQ(std::string(buffer.data(), 100000), data);
    // The two leading blanks would agree with the length as a prefix, but a long text column is
    // not decoded, so they come back as part of the text.
    EXPECT_EQ(query.Asmemo(2, buffer.data(), 9000), 8224) << "long text is plain";
    EXPECT_EQ(std::string(buffer.data(), 8224), wide);
    bool cut = false;
    // When the caller passes a flag, a cut value is reported through it and the first 10 bytes are
    // returned.
    EXPECT_EQ(query.Asmemo(1, buffer.data(), 10, &cut), 10);
    EXPECT_TRUE(cut);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.caption, "TQuery:: Asmemo");
            EXPECT_NE(box.text.find("длиннее 1023 байт"), std::string::npos) << box.text;
        });
        // With -1 as the limit at most 1023 bytes are read, and as the value is longer a message
        // box appears; its answer must be queued beforehand.
        EXPECT_EQ(query.Asmemo(1, buffer.data(), -1), 1023) << "a longer value is reported";
    }
    ASSERT_EQ(query.Next(), 0);
    EXPECT_EQ(query.Asmemo(1, buffer.data(), 100), 3);
    EXPECT_EQ(std::string(buffer.data(), 3), "abc");
    ASSERT_EQ(query.Next(), 0);
    // The first bytes of this text do not agree with its length, so it is returned whole, and
    // Asstring below gives the same.
    EXPECT_EQ(query.Asmemo(1, buffer.data(), 100), static_cast<int>(plain.size()));
    EXPECT_EQ(std::string(buffer.data(), plain.size()), plain);
    char text[40];
    EXPECT_EQ(query.Asstring(1, text, 39), static_cast<int>(plain.size()));
    EXPECT_EQ(std::string(text), plain);
}

TEST_F(Query, AnInsertThatReturnsRowsOpensAResult)
{
    TQuery insert("insert into dbo.q_a (v) values (:v) returning v * 10", 1, 3);
    // The kind follows from what the statement gives back, not from its first word: because of
    // "returning" it is a select, and ExecSQL stands on the returned row, here 4 * 10.
    EXPECT_EQ(insert.kind(), zsql::KindSelect);
    std::int32_t v = 4;
    insert.bindParamByName(":v", 4, 4, &v);
    ASSERT_EQ(insert.ExecSQL(), 0);
    EXPECT_EQ(insert.Aslong(1), 40);
}

TEST_F(Query, StatementsWithParametersArePreparedOnceAndRunAgain)
{
    TQuery insert("insert into dbo.q_a (v) values (:v)", 1, 0);
    EXPECT_EQ(insert.kind(), zsql::KindInsert);
    std::int32_t v = 0;
    insert.bindParamByName(":v", 4, 4, &v);
    // The loop counter is itself the bound variable, so each round inserts the next value without
    // another bind. ExecSQL returns 1 as there is no row to read.
    for (v = 1; v <= 3; ++v)
        EXPECT_EQ(insert.ExecSQL(), 1);
    EXPECT_EQ(Value("SELECT string_agg(v::text, ',' ORDER BY v) FROM dbo.q_a"), "1,2,3");
    TQuery plain("delete from dbo.q_a where v = 2", 1, 0);
    // A statement without parameters runs in the same way; of the values 1, 2 and 3 two remain.
    EXPECT_EQ(plain.ExecSQL(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.q_a"), "2");
}

// A batch of statements with parameters lands whole or not at all, inside a transaction
// and outside one.
TEST_F(Query, ABatchWithParametersRunsItsStatementsTogether)
{
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        // The 9 put into q_b is what makes the second run fail later: its key is already taken
        // when :y becomes 9.
        db.ExecuteSQL("DELETE FROM dbo.q_a; DELETE FROM dbo.q_b; INSERT INTO dbo.q_b VALUES (9)",
                      odbc::TextDialect::Native);
        if (inTransaction) {
            ASSERT_TRUE(db.BeginTrans());
        }
        TQuery batch("insert into dbo.q_a values (:x); insert into dbo.q_b values (:y);", 1, 0);
        std::int32_t x = 1;
        std::int32_t y = 2;
        batch.bindParamByName(":x", 4, 4, &x);
        batch.bindParamByName(":y", 4, 4, &y);
        EXPECT_EQ(batch.ExecSQL(), 1);
        EXPECT_FALSE(batch.executionFailed());
        {
            testsupport::ModalDriver driver;
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.caption, "TQuery:: ExecSQL");
                // The message lists the values bound at the time of the failure, which are the
                // changed 3 and 9.
                EXPECT_NE(box.text.find("bind=[  \":x\": 3, \":y\": 9]"), std::string::npos)
                    << box.text;
            });
            // The first statement could insert 3 by itself, while the second hits the existing 9.
            // That q_a still holds just 1 at the end shows that the 3 was undone with it.
            x = 3;
            y = 9;
            batch.ExecSQL();
        }
        EXPECT_TRUE(batch.executionFailed());
        // Work after the failed batch goes on in the same transaction.
        TQuery after("insert into dbo.q_b values (5)", 1, 0);
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, at least to a savepoint. This insert would fail if the batch had left the outer
        // transaction in that condition.
        after.ExecSQL();
        EXPECT_FALSE(after.executionFailed());
        if (inTransaction) {
            ASSERT_TRUE(db.CommitTrans());
        }
        EXPECT_EQ(Value("SELECT string_agg(v::text, ',' ORDER BY v) FROM dbo.q_a"), "1");
        // The 2 comes from the batch that succeeded, the 5 from the insert after the failure, and
        // the 9 was there from the start.
        EXPECT_EQ(Value("SELECT string_agg(v::text, ',' ORDER BY v) FROM dbo.q_b"), "2,5,9");
    }
}

TEST_F(Query, ErrorsAreShownAndLeaveTheQueryFailed)
{
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "TQuery:: Prepare Error");
        EXPECT_NE(box.text.find("select no_such_column from dbo.q_rows"), std::string::npos);
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "TQuery:: ExecSQL");
    });
    // The statement is prepared in the constructor, so the unknown column is reported there,
    // before any ExecSQL. After that ExecSQL and colType both give -1.
    TQuery broken("select no_such_column from dbo.q_rows", 1, 0);
    EXPECT_EQ(broken.state(), zsql::StateFailed);
    EXPECT_EQ(broken.ExecSQL(), -1);
    EXPECT_EQ(broken.colType(1), -1);
    TQuery failing("insert into dbo.q_a values (1); insert into dbo.q_a values (1)", 1, 0);
    // The result 1 says that there is no row to read, not that the statement succeeded; the
    // failure has to be read from the state. The second insert repeats the key 1, and the first
    // one is undone with it.
    EXPECT_EQ(failing.ExecSQL(), 1);
    EXPECT_EQ(failing.state(), zsql::StateFailed);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.q_a"), "0") << "the text failed whole";
}

// The SQL trace writes the statement laid out, the bound values and the time; a
// parameter named like a password shows no value.
TEST_F(Query, TheSqlTraceMasksPasswords)
{
    ZLibrary& library = ZLibrary::Instance();
    library.m_host.debugLine = &DebugLine;
    // Switches the SQL trace on; its lines go to DebugLine through the host slot set above, so
    // both are needed.
    library.z_debug = 0x40;
    char login[20] = "ivanov";
    char password[20] = "Секрет123";
    // The statement spells the parameter :Password and the bind below :password, so the masking is
    // checked on a name in mixed case.
    TQuery query("select count(*) from dbo.q_rows where name = :login or name = :Password",
                 1, 0);
    query.bindParamByName(":login", 12, sizeof login, login);
    query.bindParamByName(":password", 12, sizeof password, password);
    query.ExecSQL();
    std::string trace;
    for (const std::string& line : g_debugLines)
        trace += line + "\n";
    // The trace starts with the query's number and breaks the statement into lines, with FROM and
    // WHERE in capitals although the source has them in small letters.
    EXPECT_NE(trace.find("-- q" + std::to_string(query.number())
                         + "\nselect count(*)\nFROM dbo.q_rows\nWHERE name = :login \n  OR name"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("'ivanov'"), std::string::npos) << trace;
    // The parameter's name is still in the trace; it is the value that must not appear anywhere in
    // it.
    EXPECT_NE(trace.find(":Password"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Секрет123"), std::string::npos) << trace;
    EXPECT_NE(trace.find("ms for Execute q"), std::string::npos) << trace;
}

TEST_F(Query, TheSupportQueryIsOneObjectPreparedAgainByEachUser)
{
    TQuery& first = zsql::SupportQuery("select 1", 1);
    // The number is taken before the second call, because both references lead to one object and
    // the first would then show the state of "select 2".
    const int number = first.number();
    TQuery& second = zsql::SupportQuery("select 2", 1);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.number(), number) << "a query prepared again keeps its number";
    EXPECT_EQ(second.ExecSQL(), 0);
    EXPECT_EQ(second.Aslong(1), 2);
    // The object outlives the references, so it is freed here rather than left for the next user.
    zsql::FreeSupportQuery();
}

// The support query left from an earlier run goes when the first machine starts.
TEST_F(Query, TheSupportQueryGoesWhenTheFirstMachineStarts)
{
    // A query keeps its number when prepared again and a new object gets the next one, so the
    // numbers show whether the object was replaced.
    const int first = zsql::SupportQuery("select 1", 1).number();
    EXPECT_EQ(zsql::SupportQuery("select 2", 1).number(), first) << "the same object";
    {
        Z2VM machine(&ZLibrary::Instance());
        // Starting the first machine dropped the old query, so this call makes a new one.
        EXPECT_EQ(zsql::SupportQuery("select 3", 1).number(), first + 1) << "a new object";
        Z2VM inner(&ZLibrary::Instance());
        EXPECT_EQ(zsql::SupportQuery("select 4", 1).number(), first + 1)
            << "a second machine leaves it";
    }
    // The inner machine is destroyed first and the outer one after it, at the end of the block; by
    // then the query is gone and a third object is made.
    EXPECT_EQ(zsql::SupportQuery("select 5", 1).number(), first + 2)
        << "the last machine took it along";
}

// A session commits what the command did, or rolls it back; a transaction the host had
// open stays the host's.
TEST_F(Query, TheSessionEndsOnlyTheTransactionItBegan)
{
    {
        TDbSession session(">");
        // No transaction is open at this point, so the session begins one of its own, and end both
        // commits and closes it.
        session.begin();
        EXPECT_TRUE(db.IsTransactionPending());
        TQuery("insert into dbo.q_a values (1)", 1, 0).ExecSQL();
        session.end();
        EXPECT_FALSE(db.IsTransactionPending());
    }
    {
        TDbSession session(">");
        session.begin();
        TQuery("insert into dbo.q_a values (2)", 1, 0).ExecSQL();
        // The count comes from a separate connection, where the uncommitted 2 is not visible;
        // asking through db would count it as well.
        EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                             "SELECT count(*) FROM dbo.q_a"),
                  "1")
            << "another connection sees only committed rows";
        session.rollback();
    }
    // Here the transaction is begun before the session, so the session's end must neither commit
    // nor close it.
    ASSERT_TRUE(db.BeginTrans());
    {
        TDbSession session(">");
        session.begin();
        TQuery("insert into dbo.q_a values (3)", 1, 0).ExecSQL();
        session.end();
        EXPECT_TRUE(db.IsTransactionPending()) << "the host's transaction stays open";
    }
    // The host's rollback also removes the 3 inserted inside the session. With the 2 rolled back
    // earlier, the committed 1 is all that remains.
    db.Rollback();
    EXPECT_EQ(Value("SELECT string_agg(v::text, ',' ORDER BY v) FROM dbo.q_a"), "1");
}


}
