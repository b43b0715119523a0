// The designer's login dialog: the data sources of the system's ODBC set-up whose driver
// is one of the designer's, the user and the password.
#pragma once
#include <quordata/CLoginDlg.h>

class QPushButton;

class CDesignerLoginDlg : public CLoginDlg
{
public:
    static constexpr int CreateId = 1178;

    CDesignerLoginDlg(QWidget* parent, const char* section, const char** drivers,
                      std::int16_t driverCount);
    ~CDesignerLoginDlg() override;

    // "Создать...": the dialog hides while administrator task 1 creates a repository, then
    // offers the data sources again, the new one among them.
    void OnCreate();
    // The data sources of the designer's drivers, the first selected; the box is disabled
    // when the ODBC environment cannot be had.
    void RefillDataSources();
    QPushButton* CreateButton() const { return m_create; }

protected:
    bool OnInitDialog() override;

private:
    QPushButton* m_create = nullptr;
};
