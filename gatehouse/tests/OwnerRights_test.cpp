// The rights of a repository's owner: every function of the system the repository lists for
// the connection's user, through the permission model's statements, beside the rows of other
// users and policies; again only what is missing; all of it or none.
#include <gatehouse/CPermissions.h>
#include <gatehouse/OwnerRights.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using testsupport::QueryValue;

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

class OwnerRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_TRUE(outside.OpenEx(testsupport::TestConnectString().c_str()));
        // alice holds the designer and one function of a dialog; the policy Clerks holds
        // debugging.
        db.ExecuteSQL(
            "INSERT INTO dbo.xobjectuser (objectusername) VALUES ('alice');"
            "INSERT INTO dbo.xpolicy (policyname) VALUES ('Clerks');"
            "INSERT INTO dbo.xuser_permissions (id_objectuser, id_permission, objectname) "
            "  SELECT u.id_objectuser, p.id_permission, x.name FROM dbo.xobjectuser u, "
            "  dbo.xpermissions p, (VALUES (1, 4, 'Orders'), (6, 11, '')) x (kind, fn, name) "
            "  WHERE u.objectusername = 'alice' AND p.id_objecttype = x.kind "
            "    AND p.id_permissiontype = x.fn;"
            "INSERT INTO dbo.xpolicy_permissions (id_policy, id_permission, objectname) "
            "  SELECT 1, p.id_permission, '' FROM dbo.xpermissions p "
            "  WHERE p.id_objecttype = 6 AND p.id_permissiontype = 12;",
            Native);
    }

    // "user:function" of every row of the system's functions, and every other row, as a
    // second connection reads them.
    std::string SystemRows()
    {
        return QueryValue(outside,
                          "SELECT coalesce(string_agg(u.objectusername || ':' || "
                          "p.id_permissiontype, ',' ORDER BY u.objectusername, "
                          "p.id_permissiontype), '') FROM dbo.xuser_permissions up "
                          "JOIN dbo.xobjectuser u ON u.id_objectuser = up.id_objectuser "
                          "JOIN dbo.xpermissions p ON p.id_permission = up.id_permission "
                          "WHERE p.id_objecttype = 6 AND up.objectname = ''",
                          Native);
    }
    std::string OtherRows()
    {
        return QueryValue(outside,
                          "SELECT (SELECT count(*) FROM dbo.xuser_permissions up JOIN "
                          "dbo.xpermissions p ON p.id_permission = up.id_permission WHERE "
                          "p.id_objecttype <> 6) || ':' || (SELECT count(*) FROM "
                          "dbo.xpolicy_permissions)",
                          Native);
    }
    // The owner's functions of the system, as the designer's start reads them.
    std::vector<std::uint32_t> Allowed()
    {
        CPermissions set;
        EXPECT_TRUE(set.Load(&db, nullptr, 6, nullptr, nullptr));
        set.SetMuteMode(true);
        std::vector<std::uint32_t> allowed;
        for (std::uint32_t function = 1; function <= 16; ++function)
            if (set.MayUseFunction(function, nullptr, nullptr))
                allowed.push_back(function);
        return allowed;
    }
    std::string Me() const { return testsupport::TestDatabaseLogin(); }

    CDatabase db;
    CDatabase outside;
};

using Functions = std::vector<std::uint32_t>;

TEST_F(OwnerRights, TheOwnerGetsEverySystemFunctionAndTheOtherRowsStay)
{
    EXPECT_EQ(SystemRows(), "alice:11");
    EXPECT_EQ(gatehouse::GrantSystemFunctions(db), Me());
    EXPECT_EQ(Allowed(), (Functions{11, 12, 15, 16}));
    EXPECT_EQ(SystemRows(), "alice:11," + Me() + ":11," + Me() + ":12," + Me() + ":15," + Me()
                                + ":16");
    EXPECT_EQ(OtherRows(), "1:1");

    // Again: nothing twice. A function taken away comes back, alone.
    EXPECT_EQ(gatehouse::GrantSystemFunctions(db), Me());
    db.ExecuteSQL("DELETE FROM dbo.xuser_permissions up USING dbo.xobjectuser u, "
                  "dbo.xpermissions p WHERE u.id_objectuser = up.id_objectuser AND "
                  "u.objectusername = current_user::text COLLATE ci AND p.id_permission = up.id_permission AND "
                  "p.id_permissiontype = 12",
                  Native);
    EXPECT_EQ(Allowed(), (Functions{11, 15, 16}));
    gatehouse::GrantSystemFunctions(db);
    EXPECT_EQ(Allowed(), (Functions{11, 12, 15, 16}));
    EXPECT_EQ(QueryValue(outside, "SELECT count(*) FROM dbo.xobjectuser", Native), "2");

    // A function of the system that the repository lists later is the owner's as well.
    db.ExecuteSQL("INSERT INTO dbo.xpermissions (id_permission, id_objecttype, "
                  "id_permissiontype) SELECT max(id_permission) + 1, 6, 13 FROM "
                  "dbo.xpermissions",
                  Native);
    gatehouse::GrantSystemFunctions(db);
    EXPECT_EQ(SystemRows(), "alice:11," + Me() + ":11," + Me() + ":12," + Me() + ":13," + Me()
                                + ":15," + Me() + ":16");
}

TEST_F(OwnerRights, AGrantThatFailsOrIsNotCommittedLeavesNothing)
{
    // The server refuses the row of the rights manager: the registration and the other
    // grants go with it.
    const std::string manager = QueryValue(
        outside, "SELECT id_permission FROM dbo.xpermissions WHERE id_objecttype = 6 AND "
                 "id_permissiontype = 15",
        Native);
    outside.ExecuteSQL(("ALTER TABLE dbo.xuser_permissions ADD CONSTRAINT no_manager CHECK "
                        "(id_permission <> " + manager + ")")
                           .c_str(),
                       Native);
    EXPECT_THROW(gatehouse::GrantSystemFunctions(db), CDBException);
    EXPECT_EQ(SystemRows(), "alice:11");
    EXPECT_EQ(QueryValue(outside, "SELECT count(*) FROM dbo.xobjectuser", Native), "1");
    outside.ExecuteSQL("ALTER TABLE dbo.xuser_permissions DROP CONSTRAINT no_manager", Native);

    // Inside the caller's transaction the grants join it: a connection killed before the
    // commit leaves nothing behind.
    ASSERT_TRUE(db.BeginTrans());
    gatehouse::GrantSystemFunctions(db);
    const std::string pid = QueryValue(db, "SELECT pg_backend_pid()", Native);
    outside.ExecuteSQL(("SELECT pg_terminate_backend(" + pid + ")").c_str(), Native);
    EXPECT_THROW(db.CommitTrans(), CDBException);
    EXPECT_EQ(SystemRows(), "alice:11");
    EXPECT_EQ(QueryValue(outside, "SELECT count(*) FROM dbo.xobjectuser", Native), "1");
}

}
