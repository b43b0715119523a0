// The designer's login dialog and about box.
#include "shell/CDesignerLoginDlg.h"
#include "shell/CDlgAboutDesigner.h"
#include "shell/CRookDesignerApp.h"
#include "StudioResources_p.h"

#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quorcore/CTaskExec.h>
#include <quorcore/DatabaseFunctions.h>
#include <quorkit/CVersionInfo.h>
#include <quorkit/SystemTools.h>
#include <waypoint/FolderPaths.h>

#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFileDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QtGlobal>
#include <Qsci/qsciglobal.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>

CDesignerLoginDlg::CDesignerLoginDlg(QWidget* parent, const char* section, const char** drivers,
                                     std::int16_t driverCount)
    : CLoginDlg(parent, section, drivers, driverCount)
{
}

CDesignerLoginDlg::~CDesignerLoginDlg() = default;

bool CDesignerLoginDlg::OnInitDialog()
{
    const bool focus = CLoginDlg::OnInitDialog();
    // The button sits in the OK button's row, from the left edge of the first label.
    QWidget* ok = GetDlgItem(IDOK);
    QLabel* firstLabel = nullptr;
    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (ui::DialogItemId(*label) == -1 && (!firstLabel || label->y() < firstLabel->y()))
            firstLabel = label;
    m_create = new QPushButton(QStringLiteral("Создать..."), this);
    ui::SetDialogItemId(*m_create, CreateId);
    m_create->setFont(font());
    m_create->setFocusPolicy(Qt::StrongFocus);
    if (ok)
        m_create->setGeometry(firstLabel ? firstLabel->x() : ok->x(), ok->y(), ok->width(),
                              ok->height());
    m_create->show();
    connect(m_create, &QPushButton::clicked, this, [this] { OnCreate(); });
    return focus;
}

void CDesignerLoginDlg::OnCreate()
{
    hide();
    ExecAdmTask(1, nullptr);
    show();
    RefillDataSources();
}

void CDesignerLoginDlg::RefillDataSources()
{
    const CWaitCursor wait;
    m_cbDSN->clear();
    std::vector<std::string> drivers;
    for (int i = 0; i < m_nDrivers; ++i)
        if (m_ppszDrivers && m_ppszDrivers[i])
            drivers.emplace_back(m_ppszDrivers[i]);
    m_cbDSN->setEnabled(FillDSNList(m_cbDSN, m_ppszDrivers ? &drivers : nullptr));
}

namespace {

constexpr std::uint32_t DialogId = 1204;
constexpr int ListId = 1166;
constexpr int SaveId = 1199;

// The modules the about box lists, by the names the system gives them.
constexpr const char* ModuleNames[] = {
    "QuorStudio.exe", "QuorReader.dll", "Tallyman.dll",  "Stockroom.dll",  "Shelfwork.dll",
    "QuorPrintout.dll", "QuorWidgets.dll", "QuorGuide.dll", "Tabulator.dll", "Dropline.dll",
    "QuorPanes.dll",  "QuorData.dll",   "QuorKit.dll",   "QuorStores.dll", "Quillset.dll",
    "Waypoint.dll",   "QuorCore.dll",   "Gatehouse.dll",
};

// The file of a library name: "QuorData.dll" -> "libQuorData.so".
std::string FileOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return "lib" + std::string(name.substr(0, dot)) + ".so";
}

std::string BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

CDatabaseEx* Database()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetDatabase() : nullptr;
}

// A server query whose database error is reported as fatal and gives an empty text.
template <class Query>
std::string Guarded(Query query)
{
    try {
        return query();
    } catch (const CDBException& e) {
        FatalDBError(e);
        return {};
    }
}

}

namespace quorstudio {

std::vector<LoadedModule> LoadedSystemModules()
{
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(data)->push_back(BaseName(info->dlpi_name));
            return 0;
        },
        &loaded);
    std::vector<LoadedModule> modules;
    for (const char* name : ModuleNames) {
        const std::string_view view(name);
        if (view.substr(view.size() - 4) == ".exe") {
            // The program itself: its own version table.
            modules.push_back({name, nullptr});
            continue;
        }
        const std::string file = FileOf(view);
        for (const std::string& present : loaded) {
            if (present != file && present.rfind(file + ".", 0) != 0)
                continue;
            void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (handle) {
                modules.push_back({name, handle});
                ::dlclose(handle);
            }
            break;
        }
    }
    return modules;
}

}

CDlgAboutDesigner::CDlgAboutDesigner(QWidget* parent) : CDialog(DialogId, parent) {}

CDlgAboutDesigner::~CDlgAboutDesigner() = default;

int CDlgAboutDesigner::DoModal()
{
    CSetResourceHandle resources(&quorstudio::Resources());
    return CDialog::DoModal();
}

void CDlgAboutDesigner::AddRow(const std::string& label, const std::string& value)
{
    auto* row = new QTreeWidgetItem(m_list);
    row->setText(0, ui::ToQString(label));
    row->setText(1, ui::ToQString(value));
}

bool CDlgAboutDesigner::OnInitDialog()
{
    const bool focus = CDialog::OnInitDialog();
    const CWaitCursor wait;
    QWidget* place = GetDlgItem(ListId);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("AboutList"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Значение")});
    if (place) {
        m_list->setGeometry(place->geometry());
        place->hide();
    }

    AddRow("Версия платформы Quor", CVersionInfo().GetFmtProductVersion('.'));
    if (CDatabaseEx* database = Database(); database && database->IsOpen()) {
        AddRow("Версия репозитория Quor", database->GetVersion());
        odbc::ConnectAttributes connect(database->GetConnect());
        std::string dataSource;
        std::string user;
        connect.Get("DSN", dataSource);
        connect.Get("UID", user);
        AddRow("Источник данных", dataSource);
        if (IsTrustedConnection(dataSource.c_str()))
            user = Guarded([&] { return database->GetSuser_sname(); });
        AddRow("Пользователь", user);
        AddRow("БД", database->GetDatabaseName());
        std::string dbms;
        std::string dbmsVersion;
        database->GetDBMSName(dbms, dbmsVersion);
        const std::string server = Guarded([&] { return database->GetSERVERNAME(); });
        std::string version;
        GetFieldValueStr("SELECT @@VERSION", database, version);
        AddRow(server + "(" + dbms + ")", version);
        std::string driver;
        std::string driverVersion;
        database->GetDriverName(driver, driverVersion);
        AddRow(driver, driverVersion);
    }
    std::string system;
    GetOSVersionDisplay(system);
    AddRow("Версия ОС", system);
    for (const quorstudio::LoadedModule& module : quorstudio::LoadedSystemModules()) {
        // Every module of the system has the same product name: the module's own
        // description tells them apart.
        const CVersionInfo info(module.handle);
        const char* description = info.GetKey("FileDescription");
        AddRow(description && *description ? module.name + " (" + description + ")" : module.name,
               info.GetFmtFileVersion('.'));
    }
    // The kits the designer is built on.
    AddRow("Qt", qVersion());
    AddRow("QScintilla", QSCINTILLA_VERSION_STR);

    // The value column as wide as its widest text and a fifth; the label column the rest.
    // The labels keep room for their widest text.
    int widest = 0;
    int widestLabel = 0;
    const QFontMetrics metrics = m_list->fontMetrics();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(m_list->topLevelItem(i)->text(1)));
        widestLabel =
            std::max(widestLabel, metrics.horizontalAdvance(m_list->topLevelItem(i)->text(0)));
    }
    const int client = m_list->viewport()->width();
    m_list->setColumnWidth(1, widest * 12 / 10);
    m_list->setColumnWidth(0, std::max(widestLabel + 12, client * 9 / 10 - widest * 12 / 10));
    return focus;
}

std::vector<std::pair<std::string, std::string>> CDlgAboutDesigner::Rows() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    if (!m_list)
        return rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        rows.emplace_back(ui::FromQString(row->text(0)), ui::FromQString(row->text(1)));
    }
    return rows;
}

bool CDlgAboutDesigner::SaveTo(const std::string& path) const
{
    std::string text = "\r\n\r\nПараметр\t\tЗначение\r\n____________\t\t______\r\n";
    for (const auto& [label, value] : Rows())
        text += label + "\t\t" + value + "\r\n";
    QSaveFile file(ui::ToQString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text.data(), static_cast<qint64>(text.size()))
        != static_cast<qint64>(text.size()))
        return false;
    return file.commit();
}

void CDlgAboutDesigner::OnCommand(int id)
{
    if (id == SaveId)
        OnSave();
}

void CDlgAboutDesigner::OnSave()
{
    // Without the user's folder the dialog starts without a name.
    std::string folder;
    const QString initial = GetUserAppDataFolderPath(folder) ? ui::ToQString(folder + "QuorStudioVer.txt")
                                                             : QString();
    QFileDialog dialog(this, QString(), initial,
                       QStringLiteral("Text files (*.txt);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (!SaveTo(ui::FromQString(dialog.selectedFiles().front())))
        ui::MessageBox(this, "Ошибка сохранения файла!", nullptr, MB_OK);
}
