// The library inside the designer: its services are the designer's, and the SQL helpers
// run on the designer's connection.
#include "FakeDesigner.h"

#include "../../stockroom/tests/RepositoryFixture.h"

#include <shelfwork/LibraryFrame.h>
#include <shelfwork/ObjectRecordsets.h>

#include <stockroom/CResourceManager.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

using HostBinding = fake::Repository;

TEST_F(HostBinding, TheServicesAreTheDesigners)
{
    EXPECT_EQ(GetAppDatabase(), &db);
    EXPECT_EQ(GetAppResourceManager(), &manager);
    // The fake host answers with section, key and default joined as "section/key=default", so the
    // one string shows that all three arguments reach the designer and that its answer comes back
    // unchanged.
    EXPECT_EQ(ReadAppProfileString("CResourseNavigateDlg", "Width", "10"),
              "CResourseNavigateDlg/Width=10");
    EXPECT_TRUE(WriteAppProfileString("CResourseNavigateDlg", "Width", "20"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(HostBinding, StatementsRunOnTheDesignersConnectionAndFailQuietlyWhenAsked)
{
    EXPECT_TRUE(LibraryExecuteSQL("INSERT INTO [xModules] ([ModuleCode]) VALUES ('Sales')",
                                  true, nullptr));
    // The insert names the table in brackets and mixed case, while the check reads dbo.xmodules:
    // both reach the same table.
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xmodules"), "1");
    EXPECT_FALSE(LibraryExecuteSQL("SELECT nothing FROM nowhere", false, nullptr));
    // The DELETE would succeed by itself. The failing SELECT after it must undo it, which the
    // count of 1 below shows: both statements share one transaction.
    EXPECT_FALSE(LibraryExecuteTransactionSQL("DELETE FROM [xModules]; SELECT nothing FROM "
                                              "nowhere",
                                              false, nullptr));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xmodules"), "1");
    EXPECT_FALSE(LibraryExecuteSQL("SELECT nothing FROM nowhere", true, nullptr));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(HostBinding, ARecordsetKeepsItsOwnConnection)
{
    CDatabaseEx own;
    ASSERT_TRUE(own.OpenDBEx(db));
    // The recordset built with a connection keeps it, although the host could lend its own; the
    // one built with nullptr gets the designer's db when it is opened.
    CRecSetObjects objects(&own);
    ASSERT_TRUE(LibraryOpenRecordSet(objects, "SELECT 'Orders', 1, 0", true, nullptr));
    EXPECT_EQ(objects.m_pDatabase, &own);
    EXPECT_EQ(objects.m_name, "Orders");

    CRecSetObjects lent(nullptr);
    ASSERT_TRUE(LibraryOpenRecordSet(lent, "SELECT 'Orders', 1, 0", true, nullptr));
    EXPECT_EQ(lent.m_pDatabase, &db);
}

}
