// Bound parameter arrays: entries, default names, length arrays and the counters.
#include <quordata/CArrayPointParam.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// A list made without a row count is ready for one row: its status array and processed counter
// exist before any parameter is added.
TEST(CArrayPointParam, DefaultListHasOneRow)
{
    CArrayPointParam list;
    EXPECT_EQ(list.GetArraysSize(), 1u);
    ASSERT_NE(list.GetStatusArray(), nullptr);
    EXPECT_EQ(list.GetStatusArray()[0], 0);
    EXPECT_EQ(*list.GetParamsProcessed(), 0u);
    EXPECT_EQ(list.GetParamCount(), 0);
    // The driver manager writes 64 bits through these.
    static_assert(std::is_same_v<decltype(list.GetParamsProcessed()), SQLULEN*>);
    static_assert(std::is_same_v<decltype(list.GetArrayLen(0)), SQLLEN*>);
}

TEST(CArrayPointParam, EntriesOfEveryKind)
{
    // Three rows, so each buffer below has three elements and every parameter points to the start
    // of its own column of values.
    CArrayPointParam list(3);
    std::int32_t ids[3] = {};
    char texts[3][11] = {};
    std::uint8_t blobs[3][4] = {};
    // Not passed at first; it replaces the list's own lengths in the SetParam call further down.
    SQLLEN blobLengths[3] = {1, 2, 3};
    std::uint8_t bits[3] = {};
    std::int16_t shorts[3] = {};
    double reals[3] = {};
    GUID guids[3] = {};
    TIMESTAMP_STRUCT stamps[3] = {};
    std::int64_t bigs[3] = {};
    float floats[3] = {};

    // AddParam answers the index of the new entry, counted from 0. The SQL type is kept as given:
    // 99 comes back unchanged until SetSQLType replaces it.
    EXPECT_EQ(list.AddParam("Par_id_Parent", ids, 99, SQL_PARAM_INPUT), 0);
    // A two-dimensional array is one block of memory, so only its start is passed and the width 11
    // tells where the next row begins. A null name becomes "PARAM_" and the index, and so does the
    // empty name of the next entry.
    EXPECT_EQ(list.AddParam(nullptr, reinterpret_cast<char**>(texts), 11, SQL_VARCHAR,
                            SQL_PARAM_INPUT),
              1);
    // With null for the lengths the list makes its own array, filled here with the full width of 4
    // in each row.
    EXPECT_EQ(list.AddParam("", reinterpret_cast<std::uint8_t**>(blobs), 4, nullptr,
                            SQL_VARBINARY, SQL_PARAM_INPUT),
              2);
    list.AddParam("bits", bits, SQL_BIT, SQL_PARAM_INPUT);
    list.AddParam("shorts", shorts, SQL_SMALLINT, SQL_PARAM_INPUT);
    list.AddParam("reals", reals, SQL_DOUBLE, SQL_PARAM_OUTPUT);
    list.AddParam("guids", guids, SQL_GUID, SQL_PARAM_INPUT);
    list.AddParam("stamps", stamps, SQL_TYPE_TIMESTAMP, SQL_PARAM_INPUT);
    list.AddParam("bigs", bigs, SQL_BIGINT, SQL_PARAM_INPUT_OUTPUT);
    list.AddParam("floats", floats, SQL_REAL, SQL_PARAM_INPUT);

    struct Expected
    {
        const char* name;
        SQLSMALLINT cType;
        SQLULEN width;
        SQLLEN length;
    };
    // The C type follows from the C++ type of the array and not from the SQL type: the entry added
    // with 99 is still SQL_C_LONG. Fixed-size values and bytes get their width as length, while
    // texts get SQL_NTS, so that the driver looks for the terminating zero.
    const Expected expected[] = {
        {"Par_id_Parent", SQL_C_LONG, 4, 4},
        {"PARAM_1", SQL_C_CHAR, 11, SQL_NTS},
        {"PARAM_2", SQL_C_BINARY, 4, 4},
        {"bits", SQL_C_BIT, 1, 1},
        {"shorts", SQL_C_SHORT, 2, 2},
        {"reals", SQL_C_DOUBLE, 8, 8},
        {"guids", SQL_C_GUID, 16, 16},
        {"stamps", SQL_C_TIMESTAMP, 16, 16},
        {"bigs", SQL_C_SBIGINT, 8, 8},
        {"floats", SQL_C_FLOAT, 4, 4},
    };
    ASSERT_EQ(list.GetParamCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < list.GetParamCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(list.GetName(i), expected[i].name);
        EXPECT_EQ(list.GetSQL_C_Type(i), expected[i].cType);
        EXPECT_EQ(list.GetPrec(i), expected[i].width);
        EXPECT_EQ(list.GetScale(i), 0);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(list.GetArrayLen(i)[row], expected[i].length);
        // No lengths were given for these entries, so each owns the array made for it.
        EXPECT_TRUE(list.GetAt(i)->m_bOwnArrayLen);
    }
    EXPECT_EQ(list.GetArrayData(0), ids);
    EXPECT_EQ(list.GetSQLType(0), 99);
    EXPECT_EQ(list.GetParamType(5), SQL_PARAM_OUTPUT);

    // The caller's lengths are used as they are.
    list.SetParam(2, reinterpret_cast<std::uint8_t**>(blobs), 4, blobLengths, SQL_VARBINARY,
                  SQL_PARAM_INPUT);
    // The pointer itself is kept and nothing is copied, so the caller's array must live as long as
    // the entry uses it. SetParam takes no name, and the entry keeps the one it had.
    EXPECT_EQ(list.GetArrayLen(2), blobLengths);
    EXPECT_FALSE(list.GetAt(2)->m_bOwnArrayLen);
    EXPECT_STREQ(list.GetName(2), "PARAM_2");

    // The setters change an entry already bound: the precision goes from the 4 derived from the
    // array to 10, and the data pointer is not passed again.
    list.SetSQLType(0, SQL_INTEGER);
    list.SetPrec(0, 10);
    list.SetScale(0, 0);
    EXPECT_EQ(list.GetSQLType(0), SQL_INTEGER);
    EXPECT_EQ(list.GetPrec(0), 10u);

    // Ten entries have the indexes 0 to 9, so 10 is the first one outside. Indexes too high and
    // negative ones both raise.
    EXPECT_THROW(list.GetName(10), CInvalidArgException);
    EXPECT_THROW(list.SetParam(-1, ids, SQL_INTEGER, SQL_PARAM_INPUT), CInvalidArgException);
}

TEST(CArrayPointParam, NameOnlyEntriesAreBoundLater)
{
    CArrayPointParam list(2);
    EXPECT_EQ(list.AddParam(nullptr), 0);
    EXPECT_EQ(list.AddParam("second"), 1);
    EXPECT_STREQ(list.GetName(0), "PARAM_0");
    // Until SetParam gives it data, an entry made from a name alone has no length array and C type
    // 0.
    EXPECT_EQ(list.GetArrayLen(0), nullptr);
    EXPECT_EQ(list.GetSQL_C_Type(0), 0);
    std::int32_t values[2] = {};
    list.SetParam(0, values, SQL_INTEGER, SQL_PARAM_INPUT);
    EXPECT_EQ(list.GetSQL_C_Type(0), SQL_C_LONG);
    ASSERT_NE(list.GetArrayLen(0), nullptr);
    // The length array is made at binding with one element per row of the list, so the second row
    // has its 4 as well.
    EXPECT_EQ(list.GetArrayLen(0)[1], 4);
    EXPECT_STREQ(list.GetName(0), "PARAM_0");
}

TEST(CArrayPointParam, RemoveAllKeepsTheRows)
{
    CArrayPointParam list(5);
    std::int32_t values[5] = {};
    list.AddParam("a", values, SQL_INTEGER, SQL_PARAM_INPUT);
    *list.GetParamsProcessed() = 5;
    // Drops the entries and sets the processed counter from 5 back to 0, but leaves the array size
    // at 5. Default names start again at PARAM_0, because they come from the index.
    list.RemoveAll();
    EXPECT_EQ(list.GetParamCount(), 0);
    EXPECT_EQ(*list.GetParamsProcessed(), 0u);
    EXPECT_EQ(list.GetArraysSize(), 5u);
    EXPECT_EQ(list.AddParam(nullptr), 0);
    EXPECT_STREQ(list.GetName(0), "PARAM_0");
}

TEST(CArrayPointParam, CopiedEntriesOwnTheirOwnLengths)
{
    char texts[2][4] = {};
    CArrayPointParamValue entry("t", SQL_C_CHAR, SQL_VARCHAR, 4, texts, nullptr, 2, 0,
                                SQL_PARAM_INPUT, 0);
    // Changed from the SQL_NTS it was filled with, so that the checks below can tell a copied
    // array from one filled anew.
    entry.m_pArrayLen[0] = SQL_NULL_DATA;
    CArrayPointParamValue copy(entry);
    // An owned array is duplicated with its contents. Sharing it would leave two owners for one
    // block of memory.
    EXPECT_NE(copy.m_pArrayLen, entry.m_pArrayLen);
    EXPECT_EQ(copy.m_pArrayLen[0], SQL_NULL_DATA);
    EXPECT_EQ(copy.m_pArrayLen[1], SQL_NTS);
    SQLLEN mine[2] = {7, 8};
    CArrayPointParamValue borrowed("b", SQL_C_BINARY, SQL_VARBINARY, 4, texts, mine, 2, 1,
                                   SQL_PARAM_INPUT, 0);
    // Assigning an entry with borrowed lengths over one that owns its array takes the caller's
    // pointer and gives up ownership with it.
    copy = borrowed;
    EXPECT_EQ(copy.m_pArrayLen, mine);
    EXPECT_FALSE(copy.m_bOwnArrayLen);
}

}
