// The runtime's login dialog on template 229.
#include "quorstores/sDialogLogin.h"
#include "QuorStoresResources_p.h"

#include <quillset/UnicodeControls.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <text/CaseRules.h>
#include <text/Secret.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {

constexpr std::uint32_t LoginTemplate = 229;
constexpr int IdUser = 1071;
constexpr int IdPassword = 1069;
constexpr int IdModuleLabel = 1130;
constexpr int IdDataSourceLabel = 1131;
constexpr int IdModules = 1129;
constexpr int IdDataSources = 1128;
constexpr int IdPicture = 3008;
constexpr std::uint32_t LogoBird = 3013;
constexpr std::uint32_t DialogIcon = 3014;
constexpr std::uint32_t TextTrusted = 3020;
constexpr std::uint32_t TextEmptyUser = 3021;
constexpr std::uint32_t TextWarning = 3022;
// The server takes user names and passwords of up to 128 characters.
constexpr int CredentialLength = 128;

// Selects the first entry that begins with `text`, letter case ignored; -1 when none does.
int SelectPrefix(QComboBox& box, const std::string& text)
{
    // Qt's match ignores letter case here, and an empty text matches the first entry. The short
    // name that OnOK hands back, such as "Sales", finds the entry "Sales main office" again.
    const int index = box.findText(ui::ToQString(text), Qt::MatchStartsWith);
    if (index >= 0)
        box.setCurrentIndex(index);
    return index;
}

}

sDialogLogin::sDialogLogin(const char* dataSource, const char* user, const char* module,
                           bool withModules, QWidget* parent)
    : CDialog(LoginTemplate, parent),
      m_strUser(user ? user : ""),
      m_strDSN(dataSource ? dataSource : ""),
      m_strModule(module ? module : ""),
      m_bWithModules(withModules)
{
    // The icon is loaded before DoModal runs, so the constructor needs the library's resources
    // current for itself.
    CSetResourceHandle resources(&quorstores::Resources());
    m_hIcon = ui::LoadIcon(DialogIcon);
}

sDialogLogin::~sDialogLogin()
{
    // The password is wiped with the dialog, so the caller has to take it before the object goes.
    text::Wipe(m_strPassword);
}

void sDialogLogin::SetLogoBird()
{
    // Only the number is kept; OnInitDialog loads the bitmap once the picture control exists, and
    // 0 means no logo.
    m_nLogoBitmap = LogoBird;
}

int sDialogLogin::DoModal()
{
    CSetResourceHandle resources(&quorstores::Resources());
    return CDialog::DoModal();
}

void sDialogLogin::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IdUser, m_editUser);
    DDX_Control(pDX, IdPassword, m_editPassword);
    DDX_Control(pDX, IdModuleLabel, m_staticModule);
    DDX_Control(pDX, IdDataSourceLabel, m_staticDSN);
    DDX_Control(pDX, IdModules, m_cbModule);
    DDX_Control(pDX, IdDataSources, m_cbDSN);
    DDX_Control(pDX, IdPicture, m_picture);
    // Each length check stands directly behind the exchange of its own field, because a failed
    // check refers to the control exchanged last.
    DDX_Text(pDX, IdPassword, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, CredentialLength);
    DDX_Text(pDX, IdUser, m_strUser);
    DDV_MaxChars(pDX, m_strUser, CredentialLength);
}

void sDialogLogin::FillDataSources()
{
    const quordata::LoginDrivers drivers;
    FillDSNList(m_cbDSN, &drivers.List());
}

bool sDialogLogin::NeedsCredentials() const
{
    // Judges m_strDSN and not the combo box, so callers copy the chosen name there first.
    return !IsTrustedConnection(m_strDSN.c_str());
}

bool sDialogLogin::OnInitDialog()
{
    // The base call binds the control pointers through DoDataExchange; before it they are null.
    CDialog::OnInitDialog();
    CComboBoxUnicode::Subclass(*m_cbModule);
    // The signal comes only from a choice by the user, so the code below calls OnSelendokComboDsn
    // itself after setting an index.
    connect(m_cbDSN, &QComboBox::activated, this, [this] { OnSelendokComboDsn(); });
    m_editUser->setMaxLength(CredentialLength);
    m_editPassword->setMaxLength(CredentialLength);

    if (!m_hIcon.isNull())
        setWindowIcon(m_hIcon);
    if (m_nLogoBitmap != 0) {
        const QPixmap logo = ui::LoadBitmap(m_nLogoBitmap);
        if (!logo.isNull()) {
            m_picture->setPixmap(logo);
            m_picture->resize(logo.size());
        }
    }

    if (m_bWithModules) {
        m_staticModule->show();
        m_cbModule->show();
        m_staticDSN->setEnabled(true);
        m_cbDSN->setEnabled(true);
        // Keys count up from 1 and the first empty one ends the list: with 1, 2 and 4 filled, 4 is
        // not read.
        for (int key = 1;; ++key) {
            const std::string module =
                GetPrivateProfileStringPP("MODULES", std::to_string(key).c_str(), "");
            if (module.empty())
                break;
            m_cbModule->addItem(ui::ToQString(module));
        }
        // A module that no entry begins with is added at the end and selected, so the caller's
        // choice is kept even when the profile doesn't list it.
        if (SelectPrefix(*m_cbModule, m_strModule) < 0) {
            if (!m_strModule.empty()) {
                m_cbModule->addItem(ui::ToQString(m_strModule));
                m_cbModule->setCurrentIndex(m_cbModule->count() - 1);
            } else if (m_cbModule->count() > 0)
                m_cbModule->setCurrentIndex(0);
        }
        FillDataSources();
        if (m_cbDSN->count() > 0) {
            if (SelectPrefix(*m_cbDSN, m_strDSN) < 0)
                m_cbDSN->setCurrentIndex(0);
            OnSelendokComboDsn();
        } else {
            // Without a data source there is nothing to log in to, so OK is disabled.
            m_btnOK->setEnabled(false);
        }
    } else if (m_strDSN.empty()) {
        FillDataSources();
        if (m_cbDSN->count() > 0)
            m_cbDSN->setCurrentIndex(0);
        else
            m_btnOK->setEnabled(false);
        m_staticDSN->setEnabled(true);
        m_cbDSN->setEnabled(true);
        OnSelendokComboDsn();
    } else {
        // A data source given without modules becomes the only entry.
        m_cbDSN->clear();
        m_cbDSN->addItem(ui::ToQString(m_strDSN));
        m_cbDSN->setCurrentIndex(0);
        OnSelendokComboDsn();
    }

    // With the user name known, the focus goes to the password; false tells the dialog that the
    // focus is already set.
    if (!m_strUser.empty()) {
        m_editPassword->setFocus();
        return false;
    }
    return true;
}

void sDialogLogin::OnSelendokComboDsn()
{
    if (m_cbDSN->count() == 0)
        return;
    m_strDSN = ui::FromQString(m_cbDSN->currentText());
    const bool credentials = NeedsCredentials();
    // The enabled state of the password field still tells the login kind of the previous data
    // source, so the fields are refilled only when the kind changes. That is why both setEnabled
    // calls come last.
    if (credentials && !m_editPassword->isEnabled()) {
        m_editUser->setText(ui::ToQString(m_strUser));
        m_editPassword->setText(ui::ToQString(m_strPassword));
    } else if (!credentials && m_editPassword->isEnabled()) {
        // The members keep what was typed, so that choosing a data source with a password
        // login again shows it; the fields show the operating system's login.
        UpdateData(true);
        m_editPassword->clear();
        m_editUser->setText(ui::ToQString(ui::LoadString(TextTrusted)));
    }
    m_editUser->setEnabled(credentials);
    m_editPassword->setEnabled(credentials);
}

void sDialogLogin::OnOK()
{
    // A failed exchange or length check keeps the dialog open.
    if (!UpdateData(true))
        return;
    m_strDSN = ui::FromQString(m_cbDSN->currentText());
    const bool credentials = NeedsCredentials();
    // Trimmed before the test, so a name of blanks counts as empty.
    text::Trim(m_strUser);
    if (credentials && m_strUser.empty()) {
        CSetResourceHandle resources(&quorstores::Resources());
        const std::string caption = ui::LoadString(TextWarning);
        ui::MessageBox(this, ui::LoadString(TextEmptyUser), caption.c_str(), MB_ICONWARNING);
        m_editUser->setFocus();
        m_editUser->selectAll();
        return;
    }
    if (m_bWithModules) {
        m_strModule = ui::FromQString(m_cbModule->currentText());
        // The module name ends at the first blank after its first character: "Sales main office"
        // gives "Sales".
        const std::size_t blank = m_strModule.find(' ', 1);
        if (blank != std::string::npos)
            m_strModule.resize(blank);
    }
    // The exchange above has copied the operating system login's display text into m_strUser;
    // clearing it keeps the caller from taking that text for a user name.
    if (!credentials) {
        m_strUser.clear();
        text::Wipe(m_strPassword);
    }
    EndDialog(IDOK);
}
