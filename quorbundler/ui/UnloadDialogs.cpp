// The table unload's dialogs and the unload's settings.
#include "quorbundlerui/CDlgUnloadBcp.h"

#include "BundlerUi_p.h"
#include "quorbundlerui/CPageCommon.h"

#include <quorbundler/TPath.h>
#include <quorcore/CBrowserEdit.h>
#include <quordata/CDatabaseEx.h>

#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/CRecordset.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

constexpr const char* Section = "InstallManager";
constexpr std::uint32_t ID_TABLES_ADD = 32845;
constexpr std::uint32_t ID_TABLES_DELETE = 32846;

bool HaveSettingsFile()
{
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    return !paths.empty();
}

int RunWithResources(const std::function<int()>& run)
{
    CSetResourceHandle resources(&bundlerui::Resources());
    return run();
}

}

void TBcpSettings::Load()
{
    m_strPath = GetPrivateProfileStringPP(Section, "BcpPath", "");
    m_strKeys = GetPrivateProfileStringPP(Section, "BcpKeys", DefaultKeys);
    m_strBulk = GetPrivateProfileStringPP(Section, "Bulk", DefaultBulk);
    m_strSchema = GetPrivateProfileStringPP(Section, "Schema", DefaultSchema);
}

bool TBcpSettings::Save() const
{
    if (!HaveSettingsFile())
        return false;
    return WritePrivateProfileStringPP(Section, "BcpPath", m_strPath.c_str())
        && WritePrivateProfileStringPP(Section, "BcpKeys", m_strKeys.c_str())
        && WritePrivateProfileStringPP(Section, "Bulk", m_strBulk.c_str())
        && WritePrivateProfileStringPP(Section, "Schema", m_strSchema.c_str());
}

CDlgOptions::CDlgOptions(QWidget* parent) : CDialog(145, parent)
{
    m_settings.Load();
}

int CDlgOptions::DoModal()
{
    return RunWithResources([this] { return CDialog::DoModal(); });
}

bool CDlgOptions::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* path = dynamic_cast<CBrowserEdit*>(GetDlgItem(1038)))
        path->Init(this, 1037, 17);
    return true;
}

void CDlgOptions::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1038, m_settings.m_strPath);
    DDX_Text(pDX, 1036, m_settings.m_strKeys);
    DDX_Text(pDX, 1026, m_settings.m_strBulk);
    DDX_Text(pDX, 15002, m_settings.m_strSchema);
}

void CDlgOptions::OnCommand(int id)
{
    if (id == 1037) {
        UpdateData(true);
        std::string folder = m_settings.m_strPath;
        if (ChooseFolder(folder, this, "Выбор пути к утилите psql")) {
            m_settings.m_strPath = folder;
            UpdateData(false);
        }
    } else if (id == 23013) {
        m_settings = TBcpSettings();
        UpdateData(false);
    }
}

void CDlgOptions::OnOK()
{
    if (!UpdateData(true))
        return;
    // New groups take these options: the unload and the installer must be able to use them.
    std::string normalized;
    if (const std::string fault = CopyOptionsFault(m_settings.m_strBulk, normalized);
        !fault.empty()) {
        ui::MessageBox(this,
                       text::Format("Секция WITH \"%s\" не принята: параметры COPY %s",
                                    m_settings.m_strBulk.c_str(), fault.c_str()),
                       nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    if (m_settings.m_strPath.empty())
        m_settings.m_strPath = folders::Path(folders::Kind::Program);
    const std::string program = TPath(m_settings.m_strPath).Path() + "/psql";
    if (TPath(program).FileExists().IsOk()
        || ui::MessageBox(this,
                          "Файл psql по указанному пути не найден.\r\nСохранить настройки все равно?",
                          nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_settings.Save();
    EndDialog(IDOK);
}

std::vector<std::string> ProjectGroups(const std::string& projectFolder)
{
    std::vector<std::string> folders;
    TPath(TPath(projectFolder).Path() + "/BCP").ListFolders(folders);
    std::vector<std::string> groups;
    for (const std::string& folder : folders) {
        const std::string name = TPath(folder).NameWithExtension();
        if (bundlerui::IsFolderNameAllowed(name) && TPath(folder + "/bcp.ini").FileExists().IsOk())
            groups.push_back(name);
    }
    return groups;
}

CListTables::CListTables(QWidget* parent, CDatabaseEx* database)
    : CListEx(parent), m_pDatabase(database)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_router->OnCommand(ID_TABLES_ADD, [this] {
        CDlgChooseTable dialog(m_pDatabase, m_nSchemaId, m_strSchema, this);
        if (dialog.DoModal() == IDOK)
            for (const std::string& name : dialog.m_names)
                AddRowTexts({name});
    });
    m_router->OnCommand(ID_TABLES_DELETE, [this] { DeleteSelected(); });
    m_router->OnUpdate(ID_TABLES_DELETE, [this](CCmdUI& state) {
        state.Enable(GetSelectedCount() > 0);
    });
}

void CListTables::Init()
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Таблицы к выгрузке")});
    setColumnWidth(0, 250);
    CListEx::Init();
}

CDlgChooseTable::CDlgChooseTable(CDatabaseEx* database, int schemaId, std::string schema,
                                 QWidget* parent)
    : CDialog(146, parent), m_pDatabase(database), m_nSchemaId(schemaId),
      m_strSchema(std::move(schema))
{
}

int CDlgChooseTable::DoModal()
{
    return RunWithResources([this] {
        const int result = CDialog::DoModal();
        ui::UnregisterIdleHandler(this);
        return result;
    });
}

bool CDlgChooseTable::OnInitDialog()
{
    m_list = new QTreeWidget(this);
    ui::SubclassDlgItem(*m_list, *this, 1033);
    CDialog::OnInitDialog();
    m_list->setHeaderLabels({QStringLiteral("Таблицы")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        try {
            setWindowTitle(ui::ToQString(text::Format("%s-%s-%s",
                                                      m_pDatabase->GetSERVERNAME().c_str(),
                                                      m_strSchema.c_str(),
                                                      m_pDatabase->GetDB_Name().c_str())));
        } catch (const std::exception& e) {
            ui::MessageBox(this, e.what(), nullptr, MB_OK | MB_ICONERROR);
        }
    }
    for (const int id : {1010, 1011})
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(id))) {
            radio->setChecked(id == 1010);
            connect(radio, &QRadioButton::clicked, this, [this, id] {
                m_nRadio = id == 1010 ? 0 : 1;
                Fill();
            });
        }
    Fill();
    ui::RegisterIdleHandler(this, [this] {
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setEnabled(m_list && !m_list->selectedItems().isEmpty());
    });
    return true;
}

void CDlgChooseTable::Fill()
{
    m_list->clear();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return;
    const std::string sql = text::Format(m_nRadio == 0
                                             ? "SELECT [name] FROM sys.tables WHERE [schema_id] = %d"
                                             : "SELECT [name] FROM sys.views WHERE [schema_id] = %d",
                                         m_nSchemaId);
    try {
        CRecordset rows(m_pDatabase);
        rows.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            std::string name;
            rows.GetFieldValue(static_cast<short>(0), name);
            auto* row = new QTreeWidgetItem(m_list);
            row->setText(0, ui::ToQString(name));
        }
    } catch (const CDBException& e) {
        ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONERROR);
    }
    m_list->sortItems(0, Qt::AscendingOrder);
}

void CDlgChooseTable::OnOK()
{
    m_names.clear();
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            m_names.push_back(ui::FromQString(m_list->topLevelItem(row)->text(0)));
    if (m_names.empty())
        return;
    EndDialog(IDOK);
}

CDlgUnloadBcp::CDlgUnloadBcp(CDatabaseEx* database, std::string projectFolder, QWidget* parent)
    : CDialog(23003, parent), m_pDatabase(database), m_strProjectFolder(std::move(projectFolder))
{
}

int CDlgUnloadBcp::DoModal()
{
    return RunWithResources([this] {
        const int result = CDialog::DoModal();
        ui::UnregisterIdleHandler(this);
        return result;
    });
}

bool CDlgUnloadBcp::OnInitDialog()
{
    m_tables = new CListTables(this, m_pDatabase);
    ui::SubclassDlgItem(*m_tables, *this, 1033);
    CDialog::OnInitDialog();
    TBcpSettings settings;
    settings.Load();
    auto* schemas = qobject_cast<QComboBox*>(GetDlgItem(1034));
    if (schemas && m_pDatabase && m_pDatabase->IsOpen()) {
        try {
            CRecordset rows(m_pDatabase);
            rows.Open(CRecordset::forwardOnly, "SELECT [name], [schema_id] FROM sys.schemas",
                      CRecordset::readOnly);
            for (; !rows.IsEOF(); rows.MoveNext()) {
                std::string name, id;
                rows.GetFieldValue(static_cast<short>(0), name);
                rows.GetFieldValue(static_cast<short>(1), id);
                schemas->addItem(ui::ToQString(name), std::atoi(id.c_str()));
            }
        } catch (const CDBException& e) {
            ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONERROR);
        }
    }
    if (schemas) {
        int chosen = schemas->count() > 0 ? 0 : -1;
        for (int i = 0; i < schemas->count(); ++i)
            if (text::EqualNoCase(ui::FromQString(schemas->itemText(i)), settings.m_strSchema))
                chosen = i;
        schemas->setCurrentIndex(chosen);
        m_nSchemaIndex = chosen;
        connect(schemas, &QComboBox::activated, this, [this](int index) { OnSchemaChanged(index); });
    }
    m_tables->Init();
    if (schemas && m_nSchemaIndex >= 0) {
        m_tables->m_nSchemaId = schemas->itemData(m_nSchemaIndex).toInt();
        m_tables->m_strSchema = ui::FromQString(schemas->itemText(m_nSchemaIndex));
    }
    if (auto* groups = qobject_cast<QComboBox*>(GetDlgItem(1035))) {
        for (const std::string& group : ProjectGroups(m_strProjectFolder))
            groups->addItem(ui::ToQString(group));
        groups->setCurrentIndex(groups->count() > 0 ? 0 : -1);
    }
    if (auto* keys = qobject_cast<QLineEdit*>(GetDlgItem(1036)))
        keys->setText(ui::ToQString(settings.m_strKeys));
    ui::RegisterIdleHandler(this, [this, schemas] {
        auto* groups = qobject_cast<QComboBox*>(GetDlgItem(1035));
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setEnabled(m_tables->GetItemCount() > 0 && schemas && schemas->currentIndex() >= 0
                           && groups && groups->currentIndex() >= 0);
    });
    return true;
}

void CDlgUnloadBcp::OnSchemaChanged(int index)
{
    auto* schemas = qobject_cast<QComboBox*>(GetDlgItem(1034));
    if (!schemas || index == m_nSchemaIndex)
        return;
    if (ui::MessageBox(this, "При смене схемы список таблиц будет очищен.\r\nПродолжить?", nullptr,
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // The list keeps its tables, so the schema goes back to theirs.
        schemas->setCurrentIndex(m_nSchemaIndex);
        return;
    }
    m_nSchemaIndex = index;
    m_tables->m_nSchemaId = schemas->itemData(index).toInt();
    m_tables->m_strSchema = ui::FromQString(schemas->itemText(index));
    m_tables->clear();
}

void CDlgUnloadBcp::OnOK()
{
    auto* schemas = qobject_cast<QComboBox*>(GetDlgItem(1034));
    auto* groups = qobject_cast<QComboBox*>(GetDlgItem(1035));
    auto* keys = qobject_cast<QLineEdit*>(GetDlgItem(1036));
    if (!schemas || !groups || !keys || m_tables->GetItemCount() == 0
        || schemas->currentIndex() < 0 || groups->currentIndex() < 0)
        return;
    TBcpSettings settings;
    settings.Load();
    m_params.bcpPath = settings.m_strPath;
    m_params.schema = ui::FromQString(schemas->currentText());
    m_params.group = ui::FromQString(groups->currentText());
    m_params.bcpKeys = ui::FromQString(keys->text());
    m_params.tables.clear();
    for (int row = 0; row < m_tables->GetItemCount(); ++row)
        m_params.tables.push_back(m_tables->RowText(row, 0));
    EndDialog(IDOK);
}
