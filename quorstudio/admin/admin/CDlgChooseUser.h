// The choice of one database user in the users' dialog: the user's name, both support flags
// and the picture of the user's row.
#pragma once
#include "admin/CDlgOSESUsers.h"

namespace admin {

class CDlgChooseUser : public CDlgOSESUsers
{
public:
    explicit CDlgChooseUser(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                            CErrorHandler* handler = nullptr);
    ~CDlgChooseUser() override;
    int DoModal() override;

    // Outputs on IDOK, from the first selected row.
    std::string m_strChosenUser;
    bool m_bSupportES = false;
    bool m_bSupportOS = false;
    int m_nImage = -1;

    // OK is enabled exactly while a row is selected.
    void UpdateControls();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

}
