// The login dialog: a data source of the allowed drivers, a login and a password, given
// back as a connect string; the data source and login can be remembered in a section of
// the settings file. Also the fillers of data source and driver lists.
#pragma once
#include <ui/CDialog.h>

#include <QIcon>

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseEx;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace ui {
class ResourceModule;
}

class CLoginDlg : public CDialog
{
public:
    // The form that remembers: data source and login are read from `section` of the
    // settings file now and written there on OK (the password never). The lock keeps the
    // data source fixed, and only when one is remembered; `excludeDSN` is never listed.
    CLoginDlg(QWidget* parent, const char* section, const char** drivers,
              std::int16_t driverCount, bool lockDSN = false, const char* excludeDSN = nullptr);
    // The form with given values; nothing is read from or written to the settings file.
    CLoginDlg(const char* login, const char* dataSource, bool lockDSN, QWidget* parent,
              const char** drivers, std::int16_t driverCount);
    ~CLoginDlg() override;

    // Runs the dialog with this library's resources current.
    int DoModal() override;
    // The dialog's icon, from the resources of `module`. Call before DoModal.
    void LoadIconDlg(const ui::ResourceModule* module, std::uint16_t iconId);
    // "DSN=…;UID=…;PWD=…", each value quoted with braces where it needs them, so that a
    // ";" or "}" in a password cannot add or change a part.
    void GetConnectStr(std::string& out) const;
    // The same behind "ODBC;".
    void GetODBCConnectStr(std::string& out) const;

    // With a connection given, OK opens it with the dialog's connect string (";APP=" and
    // `appName` added when given) and the dialog ends only when that succeeds: a refusal,
    // such as a wrong password, is shown with the driver's message and the dialog stays
    // for another try. A lost link ends the program as every database handler does.
    void ConnectOnOK(CDatabaseEx* database, const char* appName, std::uint32_t options);

    std::string m_strSection;
    QLineEdit* m_editPassword = nullptr;
    QLineEdit* m_editUser = nullptr;
    QPushButton* m_btnOK = nullptr;
    QComboBox* m_cbDSN = nullptr;
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strDSN;
    const char** m_ppszDrivers = nullptr;   // not owned; null entries are skipped
    std::int16_t m_nDrivers = 0;
    bool m_bLockDSN = false;
    std::string m_strExcludeDSN;
    QIcon m_hIcon;

protected:
    // Whether a data source of this driver is listed: every one without a driver list,
    // else one whose driver is in the list (ignoring case).
    virtual bool IsAddToList(const char* dataSource, const char* driver);

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSelendokDsnList();
    void OnUserUpdate();

private:
    bool OpenConnection();

    CDatabaseEx* m_connectTo = nullptr;
    std::string m_connectApplication;
    bool m_hasConnectApplication = false;
    std::uint32_t m_connectOptions = 0;
};

// Fill a box or a list with the data sources whose driver is one of `drivers` (ignoring
// case; every data source without a list) and select the first. False only when no ODBC
// environment can be set up (the box is left empty).
bool FillDSNList(QComboBox* box, const std::vector<std::string>* drivers);
bool FillDSNList(QListWidget* box, const std::vector<std::string>* drivers);
// The list has two columns, name and driver, in the order the driver manager gives them.
bool FillDSNList(QTreeWidget* list, const std::vector<std::string>* drivers);

// Appends the installed drivers whose description begins with `prefix` (ignoring case;
// every driver without one) and selects the first entry when nothing is selected.
void _AddODBCDriversList(QComboBox* box, const char* prefix);

namespace quordata {

// The drivers whose data sources the login dialogs offer: the SQL Server drivers the
// programs name and the PostgreSQL drivers, unless the settings file names others
// (section "ODBC", key "LoginDrivers", names separated by ";").
class LoginDrivers
{
public:
    LoginDrivers();
    const std::vector<std::string>& List() const { return m_names; }
    // For the dialog's constructors; valid while this object lives.
    const char** Names() { return m_pointers.data(); }
    std::int16_t Count() const { return static_cast<std::int16_t>(m_pointers.size()); }

private:
    std::vector<std::string> m_names;
    std::vector<const char*> m_pointers;
};

}
