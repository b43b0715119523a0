// The runtime's login dialog: data source, user name, password and optionally the module to
// run, handed back to the caller, which opens the connection itself.
#pragma once
#include <ui/CDialog.h>

#include <QIcon>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class sDialogLogin : public CDialog
{
public:
    // Null data source and user name count as empty; the password starts empty.
    sDialogLogin(const char* dataSource, const char* user, const char* module, bool withModules,
                 QWidget* parent = nullptr);
    ~sDialogLogin() override;

    // Shows the logo 3013 in the picture control. Call before DoModal.
    void SetLogoBird();
    // Runs the dialog with this library's resources current; IDOK when accepted.
    int DoModal() override;

    QPushButton* m_btnOK = nullptr;
    // No control changes it; the caller reads it after OK.
    bool m_bTrace = false;
    QLineEdit* m_editUser = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLabel* m_staticModule = nullptr;
    QLabel* m_staticDSN = nullptr;
    QComboBox* m_cbModule = nullptr;
    QComboBox* m_cbDSN = nullptr;
    std::string m_strPassword;
    std::string m_strUser;
    QLabel* m_picture = nullptr;
    std::string m_strDSN;
    std::string m_strModule;
    bool m_bWithModules = false;
    std::uint32_t m_nLogoBitmap = 0;
    QIcon m_hIcon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    // Applies the chosen data source: credentials, or the operating system's login.
    void OnSelendokComboDsn();

private:
    void FillDataSources();
    bool NeedsCredentials() const;
};
