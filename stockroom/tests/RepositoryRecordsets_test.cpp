// The repository recordsets on the fixture's repository: their columns, the version of an
// object a user gets, the functional groups, and the row image of a substitution object.
#include "RepositoryFixture.h"

#include <stockroom/CBRClassRec.h>
#include <stockroom/CBRModulesRec.h>
#include <stockroom/CBRSubstRec.h>
#include <stockroom/CExtraSegmentsRec.h>
#include <stockroom/CRecGraphObj.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/CSegmentsRec.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <testing/TestDatabase.h>

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens the repository recordsets on a small set of rows and checks what they bring back. SetUp
// writes one base object "Orders" with data 1, its versions for groups 1 and 2 with data 2 and 3,
// two users and one module, so a single data byte tells which row was read. The tests set a
// recordset's parameters or filters first and then open it, as the query depends on them. Some add
// or change rows, and the expected lists include the rows from SetUp.
class Recordsets : public samples::Repository
{
protected:
    void SetUp() override
    {
        // Opens the connection that Run needs.
        samples::Repository::SetUp();
        // The base object, a version of group 1 for every user, one of group 2 for alice.
        Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (1, 'Склад'), "
            "(2, 'Касса');"
            "INSERT INTO dbo.xusers (id_user, username, os_supportenabled) VALUES "
            "(5, 'alice', 1), (6, 'bob', 1);"
            "INSERT INTO dbo.xobjects (id_objecttype, objectname, link, objectdata) VALUES "
            "(1, 'Orders', ' help.htm ', '\\x01'::bytea);"
            "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, objectdata) "
            "VALUES (1, 'Orders', 1, '\\x02'::bytea), (1, 'Orders', 2, '\\x03'::bytea);"
            "INSERT INTO dbo.xuser_objectsubst VALUES (1, 'Orders', 1, 0), (1, 'Orders', 2, 5);"
            "INSERT INTO dbo.xmodules (modulecode, modulename, objectdata) VALUES "
            "('APP', 'Склад', '\\x04'::bytea)");
    }
};

TEST_F(Recordsets, TheRowOfAnObjectInFullOrShortColumnsIsOneRequest)
{
    for (int shortColumns : {0, 1}) {
        SCOPED_TRACE(shortColumns);
        CBRClassLTRec row(&db, shortColumns);
        row.m_paramObjectType = 1;
        // Lower case on purpose: the row is stored as "Orders" and must still be found.
        row.m_paramObjectName = "orders";
        const std::uint64_t before = db.GetRequestCount();
        ASSERT_TRUE(row.Open(AFX_DB_USE_DEFAULT_TYPE, nullptr, CRecordset::readOnly));
        ASSERT_FALSE(row.IsEOF());
        // The short form leaves out eight of the thirteen columns but still brings the link and
        // the data.
        EXPECT_EQ(row.m_nFields, shortColumns ? 5u : 13u);
        EXPECT_EQ(row.m_link, " help.htm ");
        EXPECT_EQ(row.m_objectData, std::vector<std::uint8_t>{1});
        if (!shortColumns) {
            EXPECT_EQ(row.m_objectName, "Orders");
        }
        row.Close();
        // Taken after Close, so a request made by opening, reading or closing would all show in
        // the difference.
        EXPECT_EQ(db.GetRequestCount() - before, 1u);
    }
}

TEST_F(Recordsets, TheVersionAUserGetsIsHisOwnThenEveryonesThenTheBase)
{
    // Registers the test's login as a user without a version of his own, so that the case with a
    // null user falls to everyone's version, as bob's does.
    Run(("INSERT INTO dbo.xusers (username, os_supportenabled) VALUES ('"
         + testsupport::TestDatabaseLogin() + "', 1)")
            .c_str());
    struct Case
    {
        const char* user;   // null: the connection's own user
        std::uint8_t data;
        std::int32_t group;
    };
    // User number 0 in xuser_objectsubst stands for everyone. Alice (5) has a row of her own for
    // group 2 and gets data 3; bob (6) has none, so the row of user 0 gives him group 1 with data
    // 2. The spelling "ALICE" must make no difference.
    const Case cases[] = {
        {"alice", 3, 2},
        {"ALICE", 3, 2},
        {"bob", 2, 1},
        {nullptr, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user ? c.user : "(current user)");
        CBRBaseAndSubstDataRec row(&db);
        row.SetUserName(c.user);
        row.m_paramType = 1;
        row.m_paramObjectName = "Orders";
        ASSERT_TRUE(row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
        ASSERT_FALSE(row.IsEOF());
        EXPECT_EQ(row.m_objectData, std::vector<std::uint8_t>{c.data});
        EXPECT_EQ(row.m_groupId, c.group);
    }
    // Without substitution objects of everyone's, bob gets the base object.
    Run("DELETE FROM dbo.xuser_objectsubst WHERE id_user = 0");
    CBRBaseAndSubstDataRec row(&db);
    row.SetUserName("bob");
    row.m_paramType = 1;
    row.m_paramObjectName = "Orders";
    ASSERT_TRUE(row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    EXPECT_EQ(row.m_objectData, std::vector<std::uint8_t>{1});
    // A base object belongs to no group, so its group name is null and not merely empty.
    EXPECT_TRUE(row.IsFieldNull(&row.m_groupName));
}

TEST_F(Recordsets, AModuleRowInFullOrOnlyItsCodeAndName)
{
    CBRModulesLTRec full(&db);
    full.m_paramModuleCode = "app";
    ASSERT_TRUE(full.Open(AFX_DB_USE_DEFAULT_TYPE, nullptr, CRecordset::readOnly));
    EXPECT_EQ(full.m_moduleCode, "APP");
    EXPECT_EQ(full.m_objectData, std::vector<std::uint8_t>{4});

    CBRModulesRec codes(&db);
    codes.SetOnlyModuleCode();
    // No module code is set here, so the parameter has to be left out of the query; the first row
    // is then the fixture's only module.
    codes.SetNoParam();
    ASSERT_TRUE(codes.Open(CRecordset::snapshot, "[dbo].[xModules]", CRecordset::readOnly));
    EXPECT_EQ(codes.GetODBCFieldCount(), 2);
    EXPECT_EQ(codes.m_moduleName, "Склад");
}

TEST_F(Recordsets, FunctionalGroupsByNumberInAMapAndAComboBox)
{
    CResourceManager manager;
    ASSERT_EQ(manager.Init(&db, 0, 0, 0, 0), 1);
    EXPECT_EQ(manager.GetSegGroupName(2), "Касса");
    // An unknown group number gives an empty name and no failure.
    EXPECT_EQ(manager.GetSegGroupName(99), "");

    std::map<std::uint32_t, std::string> groups;
    ASSERT_TRUE(FillSegmentsGroup(&db, groups));
    EXPECT_EQ(groups, (std::map<std::uint32_t, std::string>{{1, "Склад"}, {2, "Касса"}}));

    QComboBox combo;
    // Must be gone afterwards: a count of 2 shows that the box is emptied before it is filled.
    combo.addItem(QStringLiteral("stale"));
    ASSERT_TRUE(FillSegmentsGroup(&db, combo));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Касса"));
    // The number travels as item data because it is not the index: index 1 holds group 2.
    EXPECT_EQ(combo.itemData(1).toInt(), 2);
    EXPECT_FALSE(combo.itemIcon(0).isNull());

    CSegmentsRec named(&db);
    named.SetFilterName("Склад");
    ASSERT_TRUE(named.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    EXPECT_EQ(named.m_groupId, 1);
    // Moving on once must reach the end, so the filter let exactly one group through.
    named.MoveNext();
    EXPECT_TRUE(named.IsEOF());
}

// The row image: dates as a status and an automation date, texts with their length
// prefixes, the data with its count (FF FF and four bytes from 65,535 on).
TEST_F(Recordsets, TheRowImageOfASubstitutionVersionReadsBack)
{
    // 70,000 repeats of one byte need the long form of the count, and the null edit date puts a
    // date without a value into the image.
    Run("UPDATE dbo.xobjectssubst SET objectdata = decode(repeat('ab', 70000), 'hex'), "
        "createdate = '2024-05-09 13:04:05', editdate = NULL WHERE id_group = 1");
    CBRSubstRec row(&db);
    row.m_paramObjectType = 1;
    row.m_paramObjectName = "Orders";
    row.m_paramGroupId = 1;
    ASSERT_TRUE(row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    ASSERT_EQ(row.m_objectData.size(), 70000u);
    archive::Writer writer;
    row.Serialize(writer);
    const std::vector<std::uint8_t>& image = writer.Bytes();
    // Created valid (status 0), the creator the login, the description null (empty).
    ASSERT_GE(image.size(), 12u);
    EXPECT_EQ(image[0], 0);
    // Finds the start of the data's count by going back from the end: the 70,000 data bytes, the
    // name with its one length byte (6 + 1), three further bytes, and the 6 bytes of the count
    // itself. The fields before it may then have any length.
    const std::size_t count = image.size() - 70000 - row.m_objectName.size() - 1 - 3 - 6;
    EXPECT_EQ(image[count], 0xFF);
    EXPECT_EQ(image[count + 1], 0xFF);
    // Low byte first: 70,000 is 0x11170, stored as 70 11 01 00, and 0x70 + 0x1100 + 0x10000 gives
    // it back.
    EXPECT_EQ(image[count + 2] | image[count + 3] << 8 | image[count + 4] << 16, 70000);

    // Reading an image back needs no connection.
    CBRSubstRec copy(nullptr);
    archive::Reader reader(image);
    copy.Serialize(reader);
    EXPECT_EQ(copy.m_objectData, row.m_objectData);
    EXPECT_EQ(copy.m_objectName, "Orders");
    EXPECT_EQ(copy.m_createDate.year, 2024);
    EXPECT_EQ(copy.m_createDate.second, 5);
    EXPECT_EQ(copy.m_groupId, 1);
    // Two bytes short, so reading runs out before the last fields are complete; that must throw
    // and not leave them half read in silence.
    archive::Reader shortImage(std::span<const std::uint8_t>(image).first(image.size() - 2));
    EXPECT_THROW(copy.Serialize(shortImage), CArchiveException);
}

TEST_F(Recordsets, ObjectListsVersionsForAUserAndSegmentRows)
{
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, objectdata) VALUES "
        "(1, 'Order lines', '\\x05'::bytea), (2, 'Clients', NULL);"
        "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
        "VALUES (1, 'Orders', 1, 'SET a = 1')");
    CBRClassObjRec all(&db);
    all.SetAllObjectType(1);
    // The blank sorts before the "s", which puts "Order lines" ahead of "Orders". "Clients" is
    // missing because it is of type 2.
    all.m_strSort = "[ObjectName]";
    ASSERT_TRUE(all.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    std::string names;
    for (; !all.IsEOF(); all.MoveNext())
        names += all.m_objectName + ";";
    EXPECT_EQ(names, "Order lines;Orders;");

    CBRClassObjRec like(&db);
    like.SetLikeName();
    // The list is asked to bring the data too; the check for byte 5 below depends on it.
    like.SetReadData();
    like.m_paramObjectType = 1;
    // The blank before the L matters: "Orders" has none there and does not match, while case is
    // ignored.
    like.m_paramObjectName = "ORDER L%";
    ASSERT_TRUE(like.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    EXPECT_EQ(like.m_objectName, "Order lines");
    EXPECT_EQ(like.m_objectData, std::vector<std::uint8_t>{5});

    CRecGraphObj graph(&db);
    graph.m_paramUserName = "alice";
    ASSERT_TRUE(graph.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    std::string versions;
    for (; !graph.IsEOF(); graph.MoveNext())
        versions += std::to_string(graph.m_objectType) + " " + graph.m_objectName + " "
                    + std::to_string(graph.m_groupId) + " " + graph.m_moduleName + ";";
    // Ordered by type and name, and within "Orders" by precedence for alice: her own group 2,
    // everyone's group 1, then the base as 0. The module follows as type 11, the only entry with a
    // module name.
    EXPECT_EQ(versions, "1 Order lines 0 ;1 Orders 2 ;1 Orders 1 ;1 Orders 0 ;2 Clients 0 ;"
                        "11 APP 0 Склад;");

    // Open gets a whole SELECT here, where the module test passes a table name and other tests
    // pass null.
    CExtraSegmentsRec segments(&db);
    ASSERT_TRUE(segments.Open(CRecordset::snapshot,
                              "SELECT [id_Replacement], [ObjectName], [id_Group], [SegmentCode], "
                              "[DateEdit], [Owner], [CreateDate], [Creator], [Description], "
                              "[CRC] FROM [dbo].[xExtraSegments]",
                              CRecordset::readOnly));
    EXPECT_EQ(segments.m_segmentCode, "SET a = 1");
    // The INSERT names no owner, so the database filled it in with the login.
    EXPECT_EQ(segments.m_owner, testsupport::TestDatabaseLogin());
}

}
