// The rows of one Load of a permission set: each function that exists for the object's
// type, with whether the user has a row for it of its own and through a policy.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>

class CRecSetGatehouse : public CRecordset
{
public:
    explicit CRecSetGatehouse(CDatabase* database = nullptr);

    // For the connection's current user, the rows also carry that user's name and
    // whether the session is a member of the server role sysadmin, and there is one row
    // (with a null function) even when the type has no functions.
    void SetForCurrentUser(bool currentUser);
    // The statement of the rows, for the form chosen.
    std::string GetDefaultSQL() override;
    // The result is a few rows read at once, from the driver.
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_id_PermissionType = 0;
    std::int32_t m_Checked = 0;
    std::int32_t m_PolicyChecked = 0;
    std::string m_UserName;
    std::int32_t m_SysAdmin = 0;

    // Parameters, in the order the statement binds them.
    std::string m_ParamObjectName;
    std::string m_ParamUserName;
    std::string m_ParamPolicyObjectName;
    std::string m_ParamPolicyUserName;
    std::int32_t m_ParamObjectType = 0;

private:
    bool m_currentUser = false;
};
