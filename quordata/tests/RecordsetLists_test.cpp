// Type names, and recordsets rendered as tab-separated text and shown in a list widget.
#include <quordata/CDatabaseEx.h>
#include <quordata/CDynamicRecord.h>
#include <quordata/RecordsetLists.h>

#include <except/CException.h>
#include <testing/TestDatabase.h>
#include <ui/QtText.h>

#include <QHeaderView>
#include <QTreeWidget>

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

TEST(RecordsetLists, NamesOfTypesKindsAndNullability)
{
    // The codes are ODBC type numbers. 9 and 42 give an empty string and not null, which
    // EXPECT_STREQ tells apart.
    const std::pair<std::int16_t, const char*> types[] = {
        {1, "CHAR"},        {12, "VARCHAR"},     {-1, "LONGVARCHAR"},     {91, "TYPE_DATE"},
        {93, "TYPE_TIMESTAMP"}, {-11, "GUID"},   {-7, "BIT"},             {9, ""},
        {42, ""},           {-10, "WLONGVARCHAR"}, {-5, "BIGINT"},
    };
    for (const auto& [code, name] : types) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(GetSQLTypeName(code), name);
    }
    EXPECT_STREQ(GetColProcTypeName(2), "In\\Out");
    EXPECT_STREQ(GetColProcTypeName(5), "Return value");
    // An unknown parameter kind gets a word, whereas unknown types and nullabilities give an empty
    // string.
    EXPECT_STREQ(GetColProcTypeName(0), "Unknown");
    EXPECT_STREQ(GetNulableColName(0), "NOT NULL");
    EXPECT_STREQ(GetNulableColName(1), "NULL");
    EXPECT_STREQ(GetNulableColName(2), "");
}

// Gives each test its own open connection. A failed assertion in SetUp keeps the test body from
// running, so no test works on a closed database.
class Lists : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str())); }

    CDatabaseEx db;
};

TEST_F(Lists, AChoiceListLeavesOutLongTextsAndBytes)
{
    CDynamicRecord record(&db);
    // Inside brackets "]]" stands for "]", so the column is named "[Label]", and the heading
    // expected below has lost those brackets. The value of big is only four characters long: it is
    // the declared size of 9000 that keeps it out.
    ASSERT_TRUE(record.Open(CRecordset::snapshot,
                            "SELECT [Name] AS [[Label]]], CAST('long' AS varchar(9000)) AS big "
                            "FROM (VALUES ('a'), ('b')) AS v(name)"));
    std::string text;
    // With 1 a line of headings comes first, with 0 only the rows. A tab follows each value, the
    // last one too, and the text is replaced, not extended.
    FillChoiceList(record, text, 1);
    EXPECT_EQ(text, "Label\t\na\t\nb\t\n");
    EXPECT_TRUE(record.IsEOF());
    // The fill has read the record to its end, so it must be run again before another fill.
    record.Requery();
    FillChoiceList(record, text, 0);
    EXPECT_EQ(text, "a\t\nb\t\n");
}

TEST_F(Lists, ASelectListShowsEveryKindOfColumn)
{
    CDynamicRecord record(&db);
    ASSERT_TRUE(record.Open(
        CRecordset::snapshot,
        "SELECT 7 AS id, CAST('Ёж' AS varchar(10)) AS name, CAST(NULL AS timestamp) AS stamp, "
        "CAST(NULL AS date) AS day, CAST(NULL AS time) AS hour, '\\x0aff'::bytea AS data, "
        "CAST(2.5 AS numeric(5,1)) AS amount"));
    QTreeWidget list;
    EXPECT_TRUE(FillSelectList(record, list, false));
    ASSERT_EQ(list.columnCount(), 7);
    ASSERT_EQ(list.topLevelItemCount(), 1);
    const QTreeWidgetItem* row = list.topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("7"));
    EXPECT_EQ(ui::FromQString(row->text(1)), "Ёж");
    EXPECT_EQ(row->text(2), QString()) << "a null timestamp is an empty cell";
    // Null dates and times show the word, unlike the null timestamp before them.
    EXPECT_EQ(row->text(3), QStringLiteral("NULL"));
    EXPECT_EQ(row->text(4), QStringLiteral("NULL"));
    // Bytes are shown by the name of their type, not by their content.
    EXPECT_EQ(row->text(5), QStringLiteral("LONG VARBINARY"));
    EXPECT_EQ(row->text(6), QStringLiteral("2.5"));
    EXPECT_EQ(list.currentItem(), row);
    EXPECT_EQ(list.columnWidth(0), 30) << "a heading under five letters";
    // The mask drops the vertical alignment bits that may be set beside the horizontal ones.
    EXPECT_EQ(list.headerItem()->textAlignment(1) & Qt::AlignLeft, Qt::AlignLeft);
    EXPECT_EQ(list.headerItem()->textAlignment(0) & Qt::AlignRight, Qt::AlignRight);
    // Two numbers share the header's user data: the SQL type in the low 16 bits, a width in the
    // high 16. For numeric(5,1) that is 5 + 2 = 7 above 2, or 0x70002.
    const auto packed = list.headerItem()->data(6, Qt::UserRole).value<std::uint32_t>();
    EXPECT_EQ(packed & 0xFFFF, static_cast<std::uint32_t>(SQL_NUMERIC));
    EXPECT_EQ(packed >> 16, 7u) << "precision and two";

    // Kept columns, and as many fields as there are columns.
    list.setColumnCount(2);
    // A width set by hand shows whether the second fill leaves the existing columns as they are.
    list.setColumnWidth(1, 77);
    record.Requery();
    EXPECT_TRUE(FillSelectList(record, list, false));
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.columnWidth(1), 77);
    EXPECT_EQ(list.topLevelItem(0)->text(1).size(), 2);

    list.setHeaderHidden(true);
    // The record is back at its first row, so the exception comes from the hidden header together
    // with the last argument, not from a record already read through.
    record.Requery();
    EXPECT_THROW(FillSelectList(record, list, true), CInvalidArgException);
}

}
