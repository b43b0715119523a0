// The library inside a program without QueryGlobalAPP, as the runtime is: reads given a
// connection never look for the designer, and those given none fail in the caller's sight.
#include "RepositoryFixture.h"
#include "stockroom/CSegmentsRec.h"

#include <stockroom/CExtraSegments.h>
#include <stockroom/ModuleEntry.h>

#include <except/CException.h>
#include <testing/ModalDriver.h>

#include <gtest/gtest.h>

namespace {

using HostWithoutEntry = samples::Repository;

TEST_F(HostWithoutEntry, TheMissingEntryPointIsAnErrorOfTheCaller)
{
    try {
        GetHostDatabase();
        FAIL() << "a program without QueryGlobalAPP lent a connection";
    } catch (const COleException& e) {
        EXPECT_EQ(static_cast<std::uint32_t>(e.m_sc), 0x8007007Fu);
        EXPECT_NE(e.GetErrorMessage().find("QueryGlobalAPP"), std::string::npos);
    }
    // Neither the recordset nor the call brings a connection, so the host is asked. The exception
    // reaches the caller even though the third argument asks for errors to be shown.
    CSegmentsRec groups(nullptr);
    EXPECT_THROW(OpenRecordSetHost(groups, nullptr, true, nullptr), COleException);

    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_NE(request.text.find("QueryGlobalAPP"), std::string::npos);
    });
    CExtraSegments segments;
    // Load, in contrast, doesn't let the exception out: it shows the message and answers 1, the
    // same as for a failed query.
    EXPECT_EQ(segments.Load(nullptr, 4, "Orders", "alice"), 1);
}

TEST_F(HostWithoutEntry, ARecordsetWithItsOwnConnectionOpensAndFailsQuietlyWhenAsked)
{
    Run("INSERT INTO dbo.xsegmentgroups (groupname) VALUES ('Склад')");
    CSegmentsRec groups(&db);
    ASSERT_TRUE(OpenRecordSetHost(groups, nullptr, true, nullptr));
    EXPECT_EQ(groups.m_groupName, "Склад");
    groups.Close();

    CSegmentsRec wrong(&db);
    // With false as the third argument the failure is just returned. No driver exists yet at this
    // point, since no message box is expected.
    EXPECT_FALSE(OpenRecordSetHost(wrong, "SELECT nothing FROM nowhere", false, nullptr));
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // The same recordset can be tried again after a failed opening. With true the error is shown
    // first, and the answer is still false.
    EXPECT_FALSE(OpenRecordSetHost(wrong, "SELECT nothing FROM nowhere", true, nullptr));
}

}
