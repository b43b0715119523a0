// The login dialog on its template 20000, the data source and driver lists, and the
// connection's opening with the dialog.
#include "quordata/CLoginDlg.h"

#include "quordata/CDatabaseEx.h"
#include "quordata/FatalDBError.h"

#include "DataSources_p.h"
#include "QuorDataResources_p.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <text/CaseRules.h>
#include <text/Secret.h>
#include <ui/CWaitCursor.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

constexpr std::uint32_t LoginTemplate = 20000;
constexpr int IdDataSource = 20000;
constexpr int IdUser = 20001;
constexpr int IdPassword = 20002;
constexpr std::uint32_t TextName = 20200;
constexpr std::uint32_t TextDriver = 20208;
constexpr std::uint32_t TextWarning = 20210;
constexpr std::uint32_t TextMissingDataSource = 20213;
constexpr std::uint32_t TextTrusted = 20220;
constexpr std::uint32_t TextNotOpened = 20221;

constexpr int UserLength = 32;
// The server takes passwords of up to 128 characters.
constexpr int PasswordLength = 128;

bool DriverAllowed(const std::vector<std::string>* drivers, const std::string& driver)
{
    if (!drivers)
        return true;
    for (const std::string& allowed : *drivers)
        if (text::EqualNoCase(allowed, driver))
            return true;
    return false;
}

}

CLoginDlg::CLoginDlg(QWidget* parent, const char* section, const char** drivers,
                     std::int16_t driverCount, bool lockDSN, const char* excludeDSN)
    : CDialog(LoginTemplate, parent),
      m_strSection(section ? section : ""),
      m_ppszDrivers(drivers),
      m_nDrivers(driverCount),
      m_strExcludeDSN(excludeDSN ? excludeDSN : "")
{
    if (!m_strSection.empty()) {
        m_strUser = GetPrivateProfileStringPP(m_strSection.c_str(), "UID", "");
        m_strDSN = GetPrivateProfileStringPP(m_strSection.c_str(), "DSN", "");
    }
    m_bLockDSN = lockDSN && !m_strDSN.empty();
}

CLoginDlg::CLoginDlg(const char* login, const char* dataSource, bool lockDSN, QWidget* parent,
                     const char** drivers, std::int16_t driverCount)
    : CDialog(LoginTemplate, parent),
      m_ppszDrivers(drivers),
      m_nDrivers(driverCount),
      m_bLockDSN(lockDSN && dataSource)
{
    m_strUser = login ? login : "";
    m_strDSN = dataSource ? dataSource : "";
}

CLoginDlg::~CLoginDlg()
{
    text::Wipe(m_strPassword);
}

int CLoginDlg::DoModal()
{
    CSetResourceHandle resources(&quordata::Resources());
    return CDialog::DoModal();
}

void CLoginDlg::LoadIconDlg(const ui::ResourceModule* module, std::uint16_t iconId)
{
    if (!module)
        return;
    const QString path = module->Path(ui::ResourceKind::Icon, iconId);
    m_hIcon = path.isEmpty() ? QIcon() : QIcon(path);
}

void CLoginDlg::GetConnectStr(std::string& out) const
{
    odbc::ConnectAttributes attributes;
    attributes.Set("DSN", m_strDSN);
    attributes.Set("UID", m_strUser);
    attributes.Set("PWD", m_strPassword);
    out = attributes.ToString();
}

void CLoginDlg::GetODBCConnectStr(std::string& out) const
{
    GetConnectStr(out);
    out.insert(0, "ODBC;");
}

void CLoginDlg::ConnectOnOK(CDatabaseEx* database, const char* appName, std::uint32_t options)
{
    m_connectTo = database;
    m_hasConnectApplication = appName != nullptr;
    m_connectApplication = appName ? appName : "";
    m_connectOptions = options;
}

bool CLoginDlg::IsAddToList(const char*, const char* driver)
{
    if (!m_ppszDrivers)
        return true;
    for (int i = 0; i < m_nDrivers; ++i)
        if (m_ppszDrivers[i] && text::EqualNoCase(m_ppszDrivers[i], driver ? driver : ""))
            return true;
    return false;
}

void CLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdPassword, m_editPassword);
    DDX_Control(pDX, IdUser, m_editUser);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IdDataSource, m_cbDSN);
    DDX_Text(pDX, IdUser, m_strUser);
    DDX_Text(pDX, IdPassword, m_strPassword);
}

bool CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    connect(m_cbDSN, &QComboBox::activated, this, [this] { OnSelendokDsnList(); });
    connect(m_editUser, &QLineEdit::textChanged, this, [this] { OnUserUpdate(); });
    if (!m_hIcon.isNull())
        setWindowIcon(m_hIcon);
    m_editUser->setMaxLength(UserLength);
    m_editPassword->setMaxLength(PasswordLength);

    bool seen = false;
    bool enableBox = true;
    bool listed = false;
    {
        const CWaitCursor wait;
        listed = quordata::ForEachDataSource([&](const std::string& name,
                                                 const std::string& driver) {
            if (!IsAddToList(name.c_str(), driver.c_str()))
                return;
            if (name != m_strExcludeDSN)
                ui::AddComboString(*m_cbDSN, ui::ToQString(name));
            if (name == m_strDSN) {
                seen = true;
                enableBox = !m_bLockDSN;
            }
        });
    }
    if (!listed) {
        m_btnOK->setEnabled(false);
        return false;
    }
    // Later entries of the sorted box move earlier ones: the preset is looked up now.
    int index = m_cbDSN->findText(ui::ToQString(m_strDSN),
                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (m_cbDSN->count() == 0) {
        m_btnOK->setEnabled(false);
        return true;
    }
    if (index < 0) {
        if (!seen && !m_strDSN.empty()) {
            CSetResourceHandle resources(&quordata::Resources());
            const std::string caption = quordata::LoadMessage(TextWarning);
            ui::MessageBox(this, quordata::LoadMessage(TextMissingDataSource, {m_strDSN}),
                           caption.c_str(), MB_ICONINFORMATION);
        }
        index = 0;
    }
    m_cbDSN->setCurrentIndex(index);
    if (m_strDSN.empty())
        m_strDSN = ui::FromQString(m_cbDSN->itemText(index));
    m_cbDSN->setEnabled(enableBox);
    OnSelendokDsnList();
    return true;
}

void CLoginDlg::OnSelendokDsnList()
{
    if (m_cbDSN->count() == 0)
        return;
    m_strDSN = ui::FromQString(m_cbDSN->currentText());
    const bool trusted = IsTrustedConnection(m_strDSN.c_str());
    if (!trusted) {
        if (!m_editPassword->isEnabled()) {
            m_editUser->setText(ui::ToQString(m_strUser));
            m_editPassword->setText(ui::ToQString(m_strPassword));
        }
        OnUserUpdate();
    } else if (m_editPassword->isEnabled()) {
        // The members keep what the user typed, to bring it back when a data source of
        // password login is chosen again; the edits show the trusted login.
        UpdateData(true);
        m_editPassword->clear();
        m_editUser->setText(ui::ToQString(quordata::LoadMessage(TextTrusted)));
        if (!m_btnOK->isEnabled())
            m_btnOK->setEnabled(true);
    }
    if (m_editPassword->isEnabled() != !trusted) {
        m_editUser->setEnabled(!trusted);
        m_editPassword->setEnabled(!trusted);
    }
}

void CLoginDlg::OnUserUpdate()
{
    m_btnOK->setEnabled(!m_editUser->text().isEmpty());
}

void CLoginDlg::OnOK()
{
    // With a trusted data source chosen the members hold what was typed for another one;
    // when the open fails the dialog stays, and choosing that one again brings it back.
    std::string typedUser = m_strUser;
    std::string typedPassword = m_strPassword;
    if (!UpdateData(true)) {
        text::Wipe(typedPassword);
        return;
    }
    m_strDSN = ui::FromQString(m_cbDSN->currentText());
    const bool trusted = IsTrustedConnection(m_strDSN.c_str());
    if (trusted) {
        text::Wipe(m_strPassword);
        m_strUser.clear();
    }
    if (m_connectTo && !OpenConnection()) {
        if (trusted) {
            m_strUser.swap(typedUser);
            m_strPassword.swap(typedPassword);
        }
        text::Wipe(typedPassword);
        return;
    }
    text::Wipe(typedPassword);
    if (!m_strSection.empty()) {
        try {
            WritePrivateProfileStringPP(m_strSection.c_str(), "UID", m_strUser.c_str());
            WritePrivateProfileStringPP(m_strSection.c_str(), "DSN", m_strDSN.c_str());
        } catch (const CInvalidArgException&) {
            // A program without a settings file has nowhere to remember them.
        }
    }
    EndDialog(IDOK);
}

bool CLoginDlg::OpenConnection()
{
    std::string connect;
    GetConnectStr(connect);
    if (m_hasConnectApplication)
        SetPartOfString(connect, "APP=", m_connectApplication.c_str());
    std::string refusal;
    try {
        const CWaitCursor wait;
        const bool opened = m_connectTo->OpenEx(connect.c_str(), m_connectOptions);
        text::Wipe(connect);
        if (opened)
            return true;
        // The driver ended the connect without an error of its own to show.
        refusal = quordata::LoadMessage(TextNotOpened);
    } catch (const CDBException& e) {
        text::Wipe(connect);
        FatalDBError(e);
        refusal = e.m_strError;
    }
    ui::MessageBox(this, refusal, nullptr, MB_ICONERROR);
    // The password was refused or the server cannot be reached: the user tries again.
    if (m_editPassword->isEnabled()) {
        m_editPassword->setFocus();
        m_editPassword->selectAll();
    }
    return false;
}

bool CDatabaseEx::OpenExLogonDlg(const char* dsn, const char* login, const char* appName,
                                 std::uint32_t options, const char** driverNames,
                                 std::int16_t driverCount, bool lockDSN)
{
    options |= noOdbcDialog;
    bool trusted = false;
    if (dsn && IsDSNDriver(dsn, nullptr))
        trusted = login ? IsTrustedConnection(dsn) : false;
    if (trusted) {
        odbc::ConnectAttributes attributes;
        attributes.Set("DSN", dsn);
        attributes.Set("UID", "");
        attributes.Set("PWD", "");
        if (appName)
            attributes.Set("APP", appName);
        try {
            if (OpenEx(attributes.ToString().c_str(), options))
                return true;
        } catch (const CDBException& e) {
            // The operating system's login was refused: the dialog asks for another.
            FatalDBError(e);
        }
    }
    CLoginDlg dialog(login, dsn, lockDSN, nullptr, driverNames, driverCount);
    dialog.ConnectOnOK(this, appName, options);
    return dialog.DoModal() == IDOK;
}

namespace {

// Hands the accepted data sources to `add`, with the wait cursor shown meanwhile.
bool ListDataSources(const std::vector<std::string>* drivers,
                     const std::function<void(const QString& name, const QString& driver)>& add)
{
    const CWaitCursor wait;
    return quordata::ForEachDataSource([&](const std::string& name, const std::string& driver) {
        if (DriverAllowed(drivers, driver))
            add(ui::ToQString(name), ui::ToQString(driver));
    });
}

}

bool FillDSNList(QComboBox* box, const std::vector<std::string>* drivers)
{
    box->clear();
    const bool listed = ListDataSources(
        drivers, [box](const QString& name, const QString&) { ui::AddComboString(*box, name); });
    if (box->count() > 0)
        box->setCurrentIndex(0);
    return listed;
}

bool FillDSNList(QListWidget* box, const std::vector<std::string>* drivers)
{
    box->clear();
    const bool listed = ListDataSources(
        drivers, [box](const QString& name, const QString&) { box->addItem(name); });
    if (box->count() > 0)
        box->setCurrentRow(0);
    return listed;
}

bool FillDSNList(QTreeWidget* list, const std::vector<std::string>* drivers)
{
    const CWaitCursor wait;
    list->clear();
    list->setColumnCount(0);
    list->setRootIsDecorated(false);
    QStringList headings;
    {
        CSetResourceHandle resources(&quordata::Resources());
        headings << ui::ToQString(quordata::LoadMessage(TextName))
                 << ui::ToQString(quordata::LoadMessage(TextDriver));
    }
    list->setColumnCount(2);
    list->setHeaderLabels(headings);
    const QFontMetrics metrics(list->header()->font());
    for (int column = 0; column < 2; ++column) {
        list->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
        list->header()->resizeSection(column,
                                      metrics.horizontalAdvance(headings[column]) * 3 / 2);
    }
    const bool listed =
        ListDataSources(drivers, [list](const QString& name, const QString& driver) {
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{name, driver}));
        });
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    return listed;
}

void _AddODBCDriversList(QComboBox* box, const char* prefix)
{
    const std::string_view start = prefix ? prefix : "";
    quordata::ForEachDriver([&](const std::string& description) {
        if (text::StartsWithNoCase(description, start))
            ui::AddComboString(*box, ui::ToQString(description));
    });
    if (box->currentIndex() < 0 && box->count() > 0)
        box->setCurrentIndex(0);
}

namespace quordata {
namespace {

constexpr char DefaultLoginDrivers[] =
    "SQL Server;SQL Native Client;SQL Server Native Client 10.0;"
    "SQL Server Native Client 11.0;ODBC Driver 11 for SQL Server;"
    "ODBC Driver 13 for SQL Server;ODBC Driver 17 for SQL Server;"
    "PostgreSQL ANSI;PostgreSQL Unicode";

}

LoginDrivers::LoginDrivers()
{
    const std::string setting =
        GetPrivateProfileStringPP("ODBC", "LoginDrivers", DefaultLoginDrivers);
    std::size_t start = 0;
    while (start <= setting.size()) {
        std::size_t end = setting.find(';', start);
        if (end == std::string::npos)
            end = setting.size();
        const std::string_view name =
            text::TrimView(std::string_view(setting).substr(start, end - start));
        if (!name.empty())
            m_names.emplace_back(name);
        start = end + 1;
    }
    for (const std::string& name : m_names)
        m_pointers.push_back(name.c_str());
}

}
