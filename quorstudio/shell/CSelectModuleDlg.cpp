// The run dialog over the modules of [dbo].[xModules].
#include "shell/CSelectModuleDlg.h"

#include <stockroom/CBRModulesRec.h>
#include <stockroom/IQueryGlobalAPP.h>

#include <odbc/CDBException.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>

namespace {

// Lets the user pick a module, its call string and whether it uses the connection, and remembers
// the choice per module in the host's profile. OnInitDialog fills the list from the database and
// preselects a module, OnSelectModule loads the stored values of the current one, and OnOK writes
// them back. The module code is not kept beside the list items: it is cut out of the item text
// "name (code)", so FillModules and ModuleCodeOfItem must agree on that format.
constexpr int CallStringId = 9001, ModulesId = 9002, UseConnectionId = 2013;
constexpr int CallStringLimit = 256;
// This section holds two kinds of keys: CURRENT_MODULE with the last module's code, and one key
// per module code with its call string.
constexpr const char* StartSection = "MODULE_START_STRING";
constexpr const char* ConnectSection = "MODULE_USE_CONNECT";
constexpr const char* CurrentModuleKey = "CURRENT_MODULE";
constexpr const char* DefaultCallString = "-q:333";
constexpr const char* ModulesStatement =
    "SELECT [ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], [EditDate], "
    "[Description], [Link], [FileName], [ObjectData], [CRC] , [DevID] FROM [dbo].[xModules] ";

}

// The database and the host are only referred to, so both must outlive the dialog.
CSelectModuleDlg::CSelectModuleDlg(CDatabase* database, IQueryGlobalAPP& host, QWidget* parent)
    : CDialog(1100, parent), m_database(database), m_host(host)
{
}

CSelectModuleDlg::~CSelectModuleDlg() = default;

// Searches for the last opening bracket, so brackets in the name do no harm: "Load (old) (LD1)"
// gives "LD1". Text without a complete pair gives an empty code.
std::string CSelectModuleDlg::ModuleCodeOfItem(const std::string& itemText)
{
    const std::size_t open = itemText.rfind('(');
    if (open == std::string::npos)
        return {};
    const std::size_t close = itemText.find(')', open + 1);
    if (close == std::string::npos)
        return {};
    return itemText.substr(open + 1, close - open - 1);
}

bool CSelectModuleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_modules = qobject_cast<QComboBox*>(GetDlgItem(ModulesId));
    m_callString = qobject_cast<QLineEdit*>(GetDlgItem(CallStringId));
    m_useConnection = qobject_cast<QCheckBox*>(GetDlgItem(UseConnectionId));
    // The other methods use these three controls, so the dialog does not go on without them.
    if (!m_modules || !m_callString || !m_useConnection)
        return false;
    m_callString->setMaxLength(CallStringLimit);
    m_callString->setText(ui::ToQString(m_strCallString));
    m_useConnection->setChecked(m_bUseConnection);
    m_modules->setIconSize(QSize(16, 16));
    connect(m_modules, &QComboBox::currentIndexChanged, this, [this] { OnSelectModule(); });

    // A code set by the caller wins; the profile's last module is used only when there is none.
    if (m_strModuleCode.empty()) {
        m_strModuleCode = m_host.GetProfileString(StartSection, CurrentModuleKey, "");
        text::Trim(m_strModuleCode);
    }
    QWidget* ok = GetDlgItem(IDOK);
    int preset = -1;
    // The first item added becomes current: the module asked for must not become that
    // item's before the list is filled.
    const QSignalBlocker filling(m_modules);
    // After a read error, as with an empty table, the dialog stays open with OK disabled, so
    // nothing can be started or stored from it.
    if (!FillModules(preset)) {
        if (ok)
            ok->setEnabled(false);
        return true;
    }
    if (m_modules->count() == 0) {
        if (ok)
            ok->setEnabled(false);
        return true;
    }
    // A code that is no longer in the table leaves preset at -1, and the first module is taken.
    const int index = preset >= 0 ? preset : 0;
    m_modules->setCurrentIndex(index);
    // Called directly because the signal blocker lives until the end of this method, so
    // setCurrentIndex does not trigger it.
    OnSelectModule();
    return true;
}

// Sets preset to the position of the module whose code equals m_strModuleCode, and leaves it alone
// when none does. Rows added before a database error stay in the list, so callers must go by the
// result and not by the count.
bool CSelectModuleDlg::FillModules(int& preset)
{
    // The module pictures come from the resource library, which this system does not
    // ship; every module shows the program's picture, the list's first.
    const QIcon picture = ui::LoadIcon(2032);
    try {
        CBRModulesRec rows(m_database);
        rows.SetNoParam();
        // The sort has to be set before Open, which builds the query from it.
        rows.m_strSort = "[ModuleName]";
        rows.Open(CRecordset::snapshot, ModulesStatement, CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            std::string name = rows.m_moduleName;
            std::string code = rows.m_moduleCode;
            text::Trim(name);
            text::Trim(code);
            m_modules->addItem(picture, ui::ToQString(name + " (" + code + ")"));
            // The item was just added, so its index is the count less one. The first match is kept
            // if codes differ only in case.
            if (preset < 0 && text::EqualNoCase(code, m_strModuleCode))
                preset = m_modules->count() - 1;
        }
        rows.Close();
    } catch (const CDBException& e) {
        ui::MessageBox(this, e.m_strError, "Ошибка", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// Replaces the call string and the check box with the stored values of the new module. Text typed
// for the previous module is dropped, since only OnOK stores anything.
void CSelectModuleDlg::OnSelectModule()
{
    if (m_modules->currentIndex() < 0)
        return;
    m_strModuleCode = ModuleCodeOfItem(ui::FromQString(m_modules->currentText()));
    const std::string code = m_strModuleCode;
    m_callString->setText(
        ui::ToQString(m_host.GetProfileString(StartSection, code.c_str(), DefaultCallString)));
    // A module with no stored value gets "1" and so uses the connection; "0" or text that is not a
    // number clears the box.
    const std::string use = m_host.GetProfileString(ConnectSection, code.c_str(), "1");
    m_useConnection->setChecked(std::strtol(use.c_str(), nullptr, 10) != 0);
}

void CSelectModuleDlg::OnOK()
{
    if (m_modules && m_modules->currentIndex() >= 0)
        m_strModuleCode = ModuleCodeOfItem(ui::FromQString(m_modules->currentText()));
    m_strCallString = ui::FromQString(m_callString->text());
    m_bUseConnection = m_useConnection->isChecked();
    // For code LD1 with the default string and the box checked, this stores CURRENT_MODULE=LD1 and
    // LD1=-q:333 in one section and LD1=1 in the other.
    m_host.WriteProfileString(StartSection, CurrentModuleKey, m_strModuleCode.c_str());
    m_host.WriteProfileString(StartSection, m_strModuleCode.c_str(), m_strCallString.c_str());
    m_host.WriteProfileString(ConnectSection, m_strModuleCode.c_str(),
                              m_bUseConnection ? "1" : "0");
    EndDialog(IDOK);
}
