// The library inside a program without QueryGlobalAPP: every service is missing, said once,
// and nothing is thrown.
#include <shelfwork/CProjectManager.h>
#include <shelfwork/LibraryFrame.h>
#include <shelfwork/ObjectRecordsets.h>

#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(HostWithoutEntry, TheMissingDesignerIsSaidOnceAndEveryServiceIsAbsent)
{
    std::vector<std::string> shown;
    // Collects each message and answers 1, so no real box waits for a user.
    ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& request) -> std::optional<int> {
        shown.push_back(request.text);
        return 1;
    });
    EXPECT_EQ(GetAppDatabase(), nullptr);
    EXPECT_EQ(GetAppResourceManager(), nullptr);
    EXPECT_EQ(GetAppConfigProfile(), nullptr);
    EXPECT_EQ(ReadAppProfileString("Section", "Key", "default"), "default");
    EXPECT_FALSE(WriteAppProfileString("Section", "Key", "value"));
    EXPECT_FALSE(LibraryExecuteSQL("SELECT 1", true, nullptr));
    CRecSetObjects objects(nullptr);
    EXPECT_FALSE(LibraryOpenRecordSet(objects, "SELECT 'a', 1, 0", true, nullptr));
    EXPECT_EQ(CProjectManager::DeleteResource({TObject(BRTypeDialog, "Orders")}), 0);
    // Eight calls above met the missing designer, two of them with true passed for showing errors,
    // yet they leave one message between them.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("QueryGlobalAPP"), std::string::npos);
    // The hook holds a reference to the local vector, so it is taken off before the test returns;
    // a later message would otherwise write to a destroyed object.
    ui::SetMessageBoxHook({});
}

}
