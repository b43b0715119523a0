// The designer's login dialog: the data sources of the system's ODBC set-up whose driver
// is one of the designer's, the user and the password.
#pragma once
#include <quordata/CLoginDlg.h>

class CDesignerLoginDlg : public CLoginDlg
{
public:
    CDesignerLoginDlg(QWidget* parent, const char* section, const char** drivers,
                      std::int16_t driverCount);
    ~CDesignerLoginDlg() override;
};
