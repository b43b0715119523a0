// Fields made from the descriptions the driver gives of real columns.
#include <interpreter/sField.h>

#include <odbc/CDatabase.h>
#include <odbc/CODBCFieldInfo.h>
#include <odbc/CRecordset.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Creates a table with one column of each kind on the test server, selects it through a recordset
// and builds an sField from each column description the driver returns. The field's name, type,
// flag bits and default mask are then compared with a table of expected values. Server, connection
// and recordset steps must run in that order, because the descriptions come from the open
// recordset.
TEST(FieldsFromColumns, CarryTheTypeBitsAndDefaultMasks)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "CREATE TABLE dbo.field_probe ("
                                 " i integer NOT NULL, s smallint, b bigint, n numeric(10,2),"
                                 " v varchar(40), t text, y bytea, ts timestamp, d date,"
                                 " u uuid, f boolean)");
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
    CRecordset columns(&database);
    ASSERT_TRUE(columns.Open(CRecordset::forwardOnly, "SELECT * FROM field_probe",
                             CRecordset::readOnly));
    struct Expected
    {
        const char* name;
        int sqlType;   // as the field keeps it
        std::uint32_t bits;
        const char* mask;
    };
    // Rows stand in the column order of the CREATE TABLE, since they are matched by index. Only i
    // is NOT NULL, and only its bits lack 0x1000000. The mask of n follows numeric(10,2): ten
    // places, a point, two places.
    const Expected expected[] = {
        {"i", 4, 0x820000, "-ZZZZZZZZZZ"},
        {"s", 5, 0x1820000, "-ZZZZZ"},
        {"b", -5, 0x1100000, "x19"},
        {"n", 2, 0x1020000, "-ZZZZZZZZZZ.ZZ"},
        {"v", 12, 0x1100000, "x40"},
        {"t", 12, 0x1100000, "x8000"},
        {"y", -4, 0x1180000, nullptr},
        {"ts", 11, 0x1420000, "%x"},
        {"d", 9, 0x1420000, "%x"},
        {"u", -11, 0x1100000, nullptr},
        {"f", -7, 0x1100000, "x1"},
    };
    // Asserted, not expected: a differing count would let the loop index past the end of the
    // table.
    ASSERT_EQ(columns.GetODBCFieldCount(), static_cast<short>(std::size(expected)));
    for (short i = 0; i < columns.GetODBCFieldCount(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        CODBCFieldInfo info;
        columns.GetODBCFieldInfo(i, info);
        sField field(info);
        // No heading or mask is passed, so the mask read below is the default one.
        field.SetNameHeadingMask(info.m_strName.c_str(), nullptr, nullptr);
        EXPECT_STREQ(field.GetFldName(), e.name);
        EXPECT_EQ(field.GetTypeFromODBC(), e.sqlType);
        EXPECT_EQ(field.GetFlags(), e.bits);
        const std::string mask = field.GetFldMaskOrDefault();
        if (e.mask) {
            EXPECT_EQ(mask, e.mask);
        } else {
            // A null mask in the table means x followed by the precision the driver reports.
            EXPECT_EQ(mask, "x" + std::to_string(info.m_nPrecision));
        }
    }
    columns.Close();
}

}
