// Column and parameter descriptions, paired values, the owning array and the byte array.
#include <quordata/CByteArrayEx.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDBTypedPtrArrayEx.h>
#include <quordata/CODBCStringValue.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Exercises small value types and containers in memory, with no database involved. Each test
// builds its own objects and shares nothing with the others, so their order does not matter.
// Ownership is the part that needs care: heap objects and raw buffers go into the arrays, and
// whatever is taken out again belongs to the test, which must release it.
TEST(Descriptions, ParameterNames)
{
    EXPECT_EQ(CODBCParamInfoEx(nullptr, 3).m_strName, "PARAM_3");
    EXPECT_EQ(CODBCParamInfoEx("", 3).m_strName, "PARAM_3");
    EXPECT_EQ(CODBCParamInfoEx("Par_id", 3).m_strName, "Par_id");
    // The six numbers all differ, so two arguments stored in each other's member would fail one of
    // the checks below.
    const CODBCParamInfoEx full("p", 1, 4, 10, 0, 2, 3);
    EXPECT_EQ(full.m_nSQL_C_Type, 1);
    EXPECT_EQ(full.m_nSQLType, 4);
    EXPECT_EQ(full.m_nPrecision, 10u);
    EXPECT_EQ(full.m_nParamType, 2);
    EXPECT_EQ(full.m_nScale, 3);
    const CODBCParamInfoEx none;
    EXPECT_TRUE(none.m_strName.empty());
    EXPECT_EQ(none.m_nParamType, 0);
}

TEST(Descriptions, InitFromInfoClearsWhatTheFrameworkDoesNotHave)
{
    CODBCFieldInfoEx info;
    // The members to be cleared first get values other than those expected afterwards; otherwise
    // an InitFromInfo that left them alone would pass too.
    info.m_strInfo = "extra";
    info.m_bUpdatable = true;
    info.m_nSearchable = 3;
    info.m_bAutoIncrement = true;
    info.m_bCaseSensitive = true;
    CODBCFieldInfo base;
    base.m_strName = "Id";
    base.m_nSQLType = SQL_INTEGER;
    base.m_nPrecision = 10;
    base.m_nScale = 0;
    base.m_nNullability = SQL_NO_NULLS;
    info.InitFromInfo(base);
    EXPECT_EQ(info.m_strName, "Id");
    EXPECT_EQ(info.m_nSQLType, SQL_INTEGER);
    EXPECT_EQ(info.m_nPrecision, 10u);
    EXPECT_EQ(info.m_nNullability, SQL_NO_NULLS);
    EXPECT_TRUE(info.m_strInfo.empty());
    EXPECT_FALSE(info.m_bUpdatable);
    EXPECT_EQ(info.m_nSearchable, 0);
    EXPECT_FALSE(info.m_bAutoIncrement);
    EXPECT_FALSE(info.m_bCaseSensitive);
}

TEST(Descriptions, PairedValuesCopyIndependently)
{
    CDBFieldValue first;
    first.m_strName = "Name";
    first.m_varValue = "text";
    CDBFieldValue second = first;
    // The text is reached through a pointer, so a copy that shared it would empty the first value
    // here as well.
    second.m_varValue.Clear();
    EXPECT_EQ(second.m_strName, "Name");
    EXPECT_EQ(*first.m_varValue.m_pstring, "text");

    CODBCParamInfoEx info("p", 1);
    info.m_nSQLType = SQL_VARCHAR;
    const CDBParamValue parameter(info);
    EXPECT_EQ(parameter.m_strName, "p");
    EXPECT_EQ(parameter.m_nSQLType, SQL_VARCHAR);
    EXPECT_EQ(parameter.m_varValue.m_dwType, DBVT_NULL);

    CODBCStringValue holder;
    EXPECT_EQ(holder.m_bValue, 0);
    holder.m_bValue = 1;
    holder.m_strValue = "42";
    const CODBCStringValue copy = holder;
    EXPECT_EQ(copy.m_bValue, 1);
    EXPECT_EQ(copy.m_strValue, "42");
}

struct Counted
{
    explicit Counted(int& deletions) : deleted(deletions) {}
    ~Counted() { ++deleted; }
    int& deleted;
};

TEST(Descriptions, OwningArrayDeletesEachObjectOnce)
{
    int deletions = 0;
    {
        CDBTypedPtrArrayEx<Counted*> array;
        // This object goes in at indexes 0 and 2, another at 1 and a null at 3: four entries but
        // two objects, hence two deletions. Deleting entry by entry would destroy this one twice.
        auto* shared = new Counted(deletions);
        EXPECT_EQ(array.Add(shared), 0);
        EXPECT_EQ(array.Add(std::make_unique<Counted>(deletions)), 1);
        array.Add(shared);
        array.Add(nullptr);
        EXPECT_EQ(array.GetSize(), 4);
        array.DeleteAll();
        EXPECT_EQ(deletions, 2);
        EXPECT_TRUE(array.IsEmpty());
        // Left in the array on purpose: its destructor must delete it, which takes the count from
        // 2 to 3.
        array.Add(std::make_unique<Counted>(deletions));
    }
    EXPECT_EQ(deletions, 3);

    CDBTypedPtrArrayEx<Counted*> array;
    EXPECT_THROW(array.GetAt(0), CInvalidArgException);
    EXPECT_THROW(array.SetAt(-1, nullptr), CInvalidArgException);
    array.Add(std::make_unique<Counted>(deletions));
    // RemoveAt gives the object back undeleted, so the unique_ptr has to take it over.
    const std::unique_ptr<Counted> taken(array.RemoveAt(0));
    EXPECT_TRUE(array.IsEmpty());
}

TEST(Descriptions, ByteArrayAdoptsAndGivesUpBuffers)
{
    CByteArrayEx bytes;
    auto* data = static_cast<std::uint8_t*>(std::malloc(8));
    std::memcpy(data, "abcdefgh", 8);
    // With no third argument the buffer size equals the data size, 5, although 8 bytes were
    // allocated.
    bytes.AttachBuffer(data, 5);
    EXPECT_EQ(bytes.GetSize(), 5);
    EXPECT_EQ(bytes.GetBufferSize(), 5);
    EXPECT_EQ(bytes[4], 'e');
    // Two bytes in use out of 16, so Add writes at index 2. The first two stay uninitialised and
    // no check reads them.
    bytes.AttachBuffer(static_cast<std::uint8_t*>(std::malloc(16)), 2, 16);
    EXPECT_EQ(bytes.GetBufferSize(), 16);
    bytes.Add('z');
    EXPECT_EQ(bytes.GetSize(), 3);
    EXPECT_EQ(bytes[2], 'z');
    // Kept to show that DetachBuffer hands over the same block and not a copy; the caller then
    // frees it.
    std::uint8_t* const owned = bytes.GetData();
    std::uint8_t* const detached = bytes.DetachBuffer();
    EXPECT_EQ(detached, owned);
    EXPECT_EQ(bytes.GetSize(), 0);
    EXPECT_EQ(bytes.GetBufferSize(), 0);
    EXPECT_EQ(bytes.GetData(), nullptr);
    std::free(detached);
    bytes.SetSize(3000);
    EXPECT_EQ(bytes[2999], 0);
    EXPECT_GE(bytes.GetBufferSize(), 3000);
}

}
