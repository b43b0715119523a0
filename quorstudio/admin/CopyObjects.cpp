// The copy of objects into another repository database: the request's dialog, the
// confirmation inside the copy's transaction, and the command that runs the copy.
#include "admin/CopyObjects.h"
#include "admin/CDlgEditSqlQuery.h"
#include "CopyResources_p.h"
#include "TableArcStatements_p.h"

#include <editor/CReCreateViewsDlg.h>
#include <folders/Folders.h>
#include <quorcore/CBrowserEdit.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CPanel.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <quordata/FatalDBError.h>
#include <shell/AppFunctions.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/FrameExtensions.h>
#include <shelfwork/TObjectBrowser.h>
#include <stockroom/BRType.h>
#include <stockroom/ObjectsCopy.h>

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>

#include <cstdlib>

namespace {

constexpr int StatusHeight = 20;
constexpr int BrowseWidth = 17;
constexpr std::uint32_t CopyCommand = 41113;
// The system function that copying into another database asks for.
constexpr std::uint32_t CopyFunction = 15;
constexpr const char* WarningCaption = "Предупреждение";

CMainFrame* MainFrame()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->MainFrame() : nullptr;
}

// The image of a kind in the object lists: kinds 1 to 5 their own, 12 the sixth, the
// module the first.
int KindImage(std::int32_t kind)
{
    return kind == 12 ? 6 : kind == 11 ? 0 : kind;
}

bool Copyable(std::int32_t kind)
{
    return (kind >= 1 && kind <= 5) || kind == 12;
}

std::string FirstText(CDatabase& database, const std::string& sql)
{
    odbc::Statement statement(database);
    statement.ExecuteDirect(sql, odbc::TextDialect::Native);
    std::string value;
    if (statement.Fetch())
        statement.GetText(1, value);
    return value;
}

void ShowDatabaseError(const CDBException& e, QWidget* parent)
{
    FatalDBError(e);
    if (CErrorHandler* handler = AppErrorHandler())
        handler->ErrMessageBox(e, parent, nullptr, MB_ICONERROR);
}

void AddKindImages(CImages& images)
{
    images.Create(16, 16);
    for (std::uint32_t id : {2032u, 2026u, 2028u, 2029u, 2034u, 2030u, 2092u})
        images.Add(ui::LoadIcon(id).pixmap(16, 16));
}

}

namespace admin {

bool IsSameDatabase(CDatabase& current, CDatabase& destination)
{
    // The destination's own server process and its start: a process number alone could
    // stand for another session of another server.
    odbc::Statement own(destination);
    own.ExecuteDirect("SELECT pg_catalog.pg_backend_pid(), (extract(epoch FROM backend_start) "
                      "* 1000000)::bigint::text FROM pg_catalog.pg_stat_activity WHERE pid = "
                      "pg_catalog.pg_backend_pid()",
                      odbc::TextDialect::Native);
    std::string pidText, start;
    if (!own.Fetch() || !own.GetText(1, pidText) || !own.GetText(2, start))
        return false;
    own.CloseCursor();
    const std::int32_t pid = static_cast<std::int32_t>(std::strtol(pidText.c_str(), nullptr, 10));
    odbc::Statement seen(current);
    seen.Prepare("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE pid = ? AND "
                 "(extract(epoch FROM backend_start) * 1000000)::bigint::text = ? AND "
                 "datname = pg_catalog.current_database()",
                 odbc::TextDialect::Native);
    ParameterBinder binder(seen);
    binder.Int(pid);
    binder.Text(start);
    seen.Execute();
    std::string count;
    return seen.Fetch() && seen.GetText(1, count) && std::atoi(count.c_str()) > 0;
}

std::string RepositoryVersion(CDatabase& database)
{
    return FirstText(database, "SELECT concat_ws('.', resver, ressubver, modelver, modelsubver) "
                               "FROM dbo.xrepositoryver");
}

}

// The copy dialog.

CQueryCopyObjectDlg::CQueryCopyObjectDlg(QWidget* parent)
    : CSizingDialog(7012, parent), m_list(new CObjectsListCtl(this)),
      m_destination(new CBrowserEdit(this)), m_module(new CBrowserEdit(this)),
      m_log(new CBrowserEdit(this))
{
}

CQueryCopyObjectDlg::~CQueryCopyObjectDlg() = default;

int CQueryCopyObjectDlg::DoModal()
{
    CSetResourceHandle resources(&admin::CopyResources());
    return CSizingDialog::DoModal();
}

CDatabase* CQueryCopyObjectDlg::Source() const
{
    return m_pSource ? m_pSource : AppDatabase();
}

bool CQueryCopyObjectDlg::Checked(int id) const
{
    const auto* box = dynamic_cast<QAbstractButton*>(GetDlgItem(id));
    return box && box->isChecked();
}

void CQueryCopyObjectDlg::Enable(int id, bool on)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(on);
}

bool CQueryCopyObjectDlg::OnInitDialog()
{
    ui::SubclassDlgItem(*m_destination, *this, DestinationEdit);
    ui::SubclassDlgItem(*m_module, *this, ModuleEdit);
    ui::SubclassDlgItem(*m_log, *this, LogEdit);
    m_list->SubclassDlgItem(ObjectList, this);
    m_log->Init(this, LogBrowse, BrowseWidth);
    m_module->Init(this, ModuleBrowse, BrowseWidth);
    m_destination->Init(this, DestinationBrowse, BrowseWidth);
    for (CBrowserEdit* edit : {m_destination, m_module, m_log})
        edit->setReadOnly(true);
    m_list->Init();
    m_log->setText(ui::ToQString(folders::Path(folders::Kind::UserDocuments) + "CopyObjects.log"));
    for (const int id : {DirectiveBox, LookupBox, ConfirmBox, LogBox, ListMode})
        if (auto* box = dynamic_cast<QAbstractButton*>(GetDlgItem(id)))
            box->setChecked(true);
    const bool result = CSizingDialog::OnInitDialog();
    for (const int id : {ModuleMode, ListMode, ConfirmBox, DependentsBox, LogBox})
        if (auto* box = dynamic_cast<QAbstractButton*>(GetDlgItem(id)))
            connect(box, &QAbstractButton::toggled, this, [this] { UpdateControls(); });
    connect(m_module, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    if (QItemSelectionModel* selection = m_list->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
            if (m_status)
                m_status->setText(PaneText());
        });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->show();
    PlaceStatus();
    UpdateControls();
    return result;
}

void CQueryCopyObjectDlg::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    for (const int id : {IDOK, IDCANCEL})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkNear, LinkFar, LinkNear, LinkFar);
    for (const int id : {AddButton, RemoveButton, QueryButton})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkNear, LinkFar, LinkNear, LinkFar);
    panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
}

void CQueryCopyObjectDlg::UpdateControls()
{
    const bool module = Checked(ModuleMode);
    const bool hasRows = m_list->GetItemCount() > 0;
    Enable(DependentsBox, !module);
    Enable(IntegrityBox, !module && Checked(ConfirmBox) && !Checked(DependentsBox));
    Enable(AddButton, !module);
    Enable(QueryButton, !module);
    Enable(RemoveButton, !module && hasRows);
    m_list->setEnabled(!module);
    m_module->EnableButton(module);
    m_log->EnableButton(Checked(LogBox));
    const bool open = m_pDestination && m_pDestination->IsOpen();
    Enable(IDOK, open && (module ? !m_module->text().isEmpty() : hasRows));
    if (m_status)
        m_status->setText(PaneText());
}

QString CQueryCopyObjectDlg::PaneText() const
{
    return ui::ToQString(m_list->IndicatorText());
}

void CQueryCopyObjectDlg::DropDestination()
{
    m_destination->clear();
    if (m_pDestination && m_pDestination->IsOpen())
        m_pDestination->Close();
}

bool CQueryCopyObjectDlg::ChooseDestination(const std::string& connect)
{
    CDatabase* source = Source();
    std::string dsn, sourceDsn;
    GetPartOfString(connect.c_str(), "DSN=", dsn);
    if (source)
        GetPartOfString(source->GetConnect().c_str(), "DSN=", sourceDsn);
    if (!dsn.empty() && text::EqualNoCase(dsn, sourceDsn)) {
        ui::MessageBox(this, "Невозможно скопировать объекты в ту же БД!", WarningCaption,
                       MB_ICONWARNING);
        return m_pDestination && m_pDestination->IsOpen();
    }
    if (!m_pDestination || !source)
        return false;
    try {
        DropDestination();
        std::string text = connect + ";APP=QuorT";
        const bool opened = m_pDestination->OpenEx(text.c_str(), CDatabase::noOdbcDialog);
        text::Wipe(text);
        if (!opened) {
            UpdateControls();
            return false;
        }
        m_pDestination->SetQueryTimeout(300);
        // Another data source may name the same database.
        if (admin::IsSameDatabase(*source, *m_pDestination)) {
            DropDestination();
            ui::MessageBox(this, "Невозможно скопировать объекты в ту же БД!", WarningCaption,
                           MB_ICONWARNING);
            UpdateControls();
            return false;
        }
        const std::string theirs = admin::RepositoryVersion(*m_pDestination);
        const std::string ours = admin::RepositoryVersion(*source);
        if (theirs != ours) {
            const std::string question = text::Format(
                "Версия БД приемника не соответсвует версии БД источника!\nПриемник: %s\n"
                "Источник: %s\nДанная операция может повредить данные в БД приемника.\n"
                "Продолжить операцию?",
                theirs.c_str(), ours.c_str());
            if (ui::MessageBox(this, question.c_str(), WarningCaption, MB_YESNO | MB_ICONWARNING)
                != IDYES) {
                DropDestination();
                UpdateControls();
                return false;
            }
        }
        m_destination->setText(ui::ToQString(dsn.empty() ? std::string("(без DSN)") : dsn));
    } catch (const CDBException& e) {
        DropDestination();
        ShowDatabaseError(e, this);
    }
    UpdateControls();
    return m_pDestination->IsOpen();
}

bool CQueryCopyObjectDlg::AddObjects(const TObjectArray& objects)
{
    bool added = false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->setUpdatesEnabled(false);
    for (const TObject& object : objects) {
        if (!Copyable(object.m_type) || m_list->HasObject(object))
            continue;
        const int row = m_list->AddObject(object);
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iImage = KindImage(object.m_type);
        m_list->SetItem(item);
        added = true;
    }
    m_list->setUpdatesEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    m_list->SelectLastRow();
    UpdateControls();
    return added;
}

void CQueryCopyObjectDlg::RemoveSelected()
{
    m_list->RemoveSelectedRows();
    UpdateControls();
}

void CQueryCopyObjectDlg::OnCommand(int id)
{
    CMainFrame* frame = MainFrame();
    switch (id) {
    case DestinationBrowse: {
        quordata::LoginDrivers drivers;
        CLoginDlg login(this, "CONNECT", drivers.Names(), drivers.Count());
        if (login.DoModal() != IDOK)
            break;
        std::string connect;
        login.GetConnectStr(connect);
        text::Wipe(login.m_strPassword);
        ChooseDestination(connect);
        text::Wipe(connect);
        break;
    }
    case ModuleBrowse: {
        TObjectBrowser request(BRTypeModule);
        if (frame && frame->ChooseObjects(this, request) == IDOK && !request.m_arrObjects.empty())
            m_module->setText(ui::ToQString(request.m_arrObjects.front().m_name));
        UpdateControls();
        break;
    }
    case AddButton: {
        TObjectBrowser request;
        request.m_bTypeChoiceEnabled = true;
        request.m_bSingleSelection = false;
        request.m_strModuleCode = "@ALL_AND_FREE";
        if (frame && frame->ChooseObjects(this, request) == IDOK)
            AddObjects(request.m_arrObjects);
        break;
    }
    case QueryButton: {
        CDlgEditSqlQuery query(this, CDlgEditSqlQuery::ObjectMode);
        if (query.DoModal() != IDOK)
            break;
        TObjectArray objects;
        for (const TObjectSubstEx& row : query.GetResult())
            objects.emplace_back(row.m_type, row.m_name);
        if (!AddObjects(objects))
            ui::MessageBox(this, "Объекты не добавлены.", nullptr, MB_ICONINFORMATION);
        break;
    }
    case RemoveButton:
        RemoveSelected();
        break;
    case LogBrowse: {
        QFileDialog dialog(this, QString(),
                           ui::ToQString(folders::Path(folders::Kind::UserDocuments)),
                           QStringLiteral("Файлы протокола (*.log);;All Files (*.*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("log"));
        dialog.selectFile(QStringLiteral("CopyObjects"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            m_log->setText(dialog.selectedFiles().front());
        break;
    }
    default:
        CSizingDialog::OnCommand(id);
    }
}

void CQueryCopyObjectDlg::OnOK()
{
    if (!m_pQuery || !m_pDestination || !m_pDestination->IsOpen())
        return;
    CQueryObjectCopy& query = *m_pQuery;
    query.m_moduleMode = Checked(ModuleMode);
    query.m_executeDirective = Checked(DirectiveBox);
    if (!query.m_moduleMode) {
        query.m_checkIntegrity =
            Checked(IntegrityBox) && !Checked(DependentsBox) && Checked(ConfirmBox);
        query.m_copyDependentObjects = Checked(DependentsBox);
    }
    query.m_keepLog = Checked(LogBox);
    if (query.m_keepLog)
        query.m_logPath = ui::FromQString(m_log->text());
    if (query.m_moduleMode) {
        if (m_module->text().isEmpty())
            return;
        query.m_objects.emplace_back(BRTypeModule, ui::FromQString(m_module->text()));
    } else {
        if (m_list->GetItemCount() == 0)
            return;
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            query.m_objects.emplace_back(static_cast<std::int32_t>(m_list->GetItemData(row)),
                                         m_list->GetItemText(row, 0));
    }
    query.m_confirm = Checked(ConfirmBox) ? &CCopyObjectsConfirmDlg::Confirm : nullptr;
    query.m_remakeViews = Checked(LookupBox);
    EndDialog(IDOK);
}

void CQueryCopyObjectDlg::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK: text = "Начать копирование"; break;
    case IDCANCEL: text = "Закрыть окно"; break;
    case DestinationEdit: text = "Выбор приемника копируемых объектов"; break;
    case ModuleEdit: text = "Выбор копируемого модуля"; break;
    case AddButton: text = "Выбор объектов копирования"; break;
    case RemoveButton: text = "Удалить из списка копирования выделенные объекты"; break;
    case QueryButton: text = "Редактировать SQL запрос списка объектов копирования"; break;
    case ObjectList: text = "Список копируемых объектов"; break;
    default: CSizingDialog::GetToolTipText(id, text);
    }
}

void CQueryCopyObjectDlg::PlaceStatus()
{
    if (m_status)
        m_status->setGeometry(0, height() - StatusHeight, width(), StatusHeight);
}

void CQueryCopyObjectDlg::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    PlaceStatus();
}

// The protocol list.

CProtocolObjListCtl::CProtocolObjListCtl(QWidget* parent)
    : CListBase(nullptr, nullptr, nullptr, nullptr, nullptr, parent)
{
}

CProtocolObjListCtl::~CProtocolObjListCtl() = default;

void CProtocolObjListCtl::InitImageList()
{
    AddKindImages(m_Images);
}

void CProtocolObjListCtl::Init()
{
    CListBase::Init();
    if (GetColumnCount() == 0) {
        InsertColumn(0, "Имя объекта", LVCFMT_LEFT, 150);
        InsertColumn(1, "Тип объекта", LVCFMT_LEFT, 100);
        InsertColumn(2, "Операция", LVCFMT_LEFT, 100);
        InsertColumn(3, "Статус", LVCFMT_LEFT, 100);
    }
}

void CProtocolObjListCtl::Fill(const CQueryObjectCopy& query)
{
    DeleteAllItems();
    using Q = CQueryObjectCopy;
    for (const std::int32_t kind : {1, 2, 3, 4, 5, 10, 11, 12}) {
        for (const auto& [name, flags] : query.m_status[static_cast<std::size_t>(kind)]) {
            const auto row = [&, name = name](const char* operation, const char* status) {
                const int index = InsertItem(GetItemCount(), name.c_str(), KindImage(kind));
                SetItemText(index, 1, stockroom::KindName(kind));
                SetItemData(index, kind);
                SetItemText(index, 2, operation);
                SetItemText(index, 3, status);
            };
            bool shown = false;
            if (flags & (Q::StatusInserted | Q::StatusUpdated | Q::StatusNotInSource)) {
                row("Копирование объекта", flags & Q::StatusInserted  ? "Добавлен"
                                           : flags & Q::StatusUpdated ? "Заменен"
                                                                      : "Не найден");
                shown = true;
            }
            if (flags & Q::StatusMissingInDestination) {
                row("Проверка целостности", "Не найден");
                shown = true;
            }
            if (flags & Q::StatusOnlyInDestinationModule) {
                row("Копирование модуля", "Исключен");
                shown = true;
            }
            if (!shown)
                row("", "");
        }
    }
    // What came with a module: its developer, application and icon.
    for (const CCopyCompanion& companion : query.m_companions) {
        const char* kind = companion.m_kind == CCopyCompanion::Developer     ? "Разработчики"
                           : companion.m_kind == CCopyCompanion::Application ? "Приложения"
                                                                             : "Пиктограммы";
        const int index = InsertItem(GetItemCount(), companion.m_name.c_str(), KindImage(11));
        SetItemText(index, 1, kind);
        SetItemData(index, 11);
        SetItemText(index, 2, "Копирование с модулем");
        SetItemText(index, 3, companion.m_status == Q::StatusInserted  ? "Добавлен"
                              : companion.m_status == Q::StatusUpdated ? "Заменен"
                                                                       : "Не найден");
    }
}

std::string CCopyObjectsConfirmDlg::NotCopiedText(const CQueryObjectCopy& query)
{
    return query.m_moduleMode
               ? "Не копируются: отчеты, файлы помощи, сборки .NET, таблицы приложения и их "
                 "строки; для них служат экспорт и пакет установки."
               : "Копирование списка не переносит модули, приложения, разработчиков и "
                 "пиктограммы: они копируются с модулем.";
}

// The module links of an object.

CModulesLnkListCtl::CModulesLnkListCtl(QWidget* parent)
    : CListBase(nullptr, nullptr, nullptr, nullptr, nullptr, parent)
{
}

CModulesLnkListCtl::~CModulesLnkListCtl() = default;

void CModulesLnkListCtl::InitImageList()
{
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadIcon(2032).pixmap(16, 16));
}

void CModulesLnkListCtl::Init()
{
    CListBase::Init();
    SetCheckBoxes(true);
    if (GetColumnCount() == 0) {
        InsertColumn(0, "Код модуля", LVCFMT_LEFT, 150);
        InsertColumn(1, "Имя модуля", LVCFMT_LEFT, 150);
        InsertColumn(2, "Операция", LVCFMT_LEFT, 100);
    }
}

void CModulesLnkListCtl::ToggleSelected()
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const bool checked = GetItemState(row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    SetItemState(row, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void CModulesLnkListCtl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleSelected();
        return;
    }
    CListBase::keyPressEvent(event);
}

void CModulesLnkListCtl::mouseDoubleClickEvent(QMouseEvent* event)
{
    CListBase::mouseDoubleClickEvent(event);
    ToggleSelected();
}

// The confirmation.

CCopyObjectsConfirmDlg::CCopyObjectsConfirmDlg(QWidget* parent)
    : CSizingDialog(131, parent), m_protocol(new CProtocolObjListCtl(this)),
      m_objects(new CObjectsListCtl(this)), m_modules(new CModulesLnkListCtl(this))
{
}

CCopyObjectsConfirmDlg::~CCopyObjectsConfirmDlg() = default;

int CCopyObjectsConfirmDlg::DoModal()
{
    CSetResourceHandle resources(&admin::CopyResources());
    return CSizingDialog::DoModal();
}

int CCopyObjectsConfirmDlg::Confirm(CDatabaseEx* destination, CQueryObjectCopy& query)
{
    CCopyObjectsConfirmDlg dialog(nullptr);
    dialog.m_pDestination = destination;
    dialog.m_pQuery = &query;
    return dialog.DoModal() == IDOK ? 1 : 0;
}

bool CCopyObjectsConfirmDlg::OnInitDialog()
{
    m_protocol->SubclassDlgItem(ProtocolList, this);
    m_objects->SubclassDlgItem(ObjectList, this);
    m_modules->SubclassDlgItem(ModuleList, this);
    m_protocol->Init();
    m_objects->Init();
    m_modules->Init();
    m_objects->SetSingleSelection(true);
    const bool result = CSizingDialog::OnInitDialog();
    if (m_pQuery) {
        m_protocol->Fill(*m_pQuery);
        if (QWidget* notCopied = GetDlgItem(NotCopiedLabel))
            if (auto* label = qobject_cast<QLabel*>(notCopied)) {
                label->setWordWrap(true);
                label->setText(ui::ToQString(NotCopiedText(*m_pQuery)));
            }
        if (!m_pQuery->m_moduleMode) {
            for (const CObjectLinkModule& change : m_pQuery->m_moduleLinkChanges) {
                const int row = m_objects->AddObject(change);
                LVITEM item{};
                item.mask = LVIF_IMAGE;
                item.iItem = row;
                item.iImage = KindImage(change.m_type);
                m_objects->SetItem(item);
            }
            if (m_objects->GetItemCount() > 0) {
                m_objects->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED,
                                        LVIS_SELECTED | LVIS_FOCUSED);
                ShowLinks(0);
            }
        }
    }
    if (QItemSelectionModel* selection = m_objects->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
            const int row = m_objects->GetNextItem(-1, LVNI_SELECTED);
            if (row == m_shownRow)
                return;
            KeepChecks(m_shownRow);
            ShowLinks(row);
        });
    return result;
}

void CCopyObjectsConfirmDlg::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    for (const int id : {IDOK, IDCANCEL})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkFar, LinkFar, LinkFar, LinkFar);
    panel->AddControl(m_protocol, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {1027, 1028, 1029})
        if (QWidget* label = GetDlgItem(id))
            panel->AddControl(label, LinkFar, LinkNear, LinkFar, LinkNear);
    if (QWidget* label = GetDlgItem(NotCopiedLabel))
        panel->AddControl(label, LinkFar, LinkNear, LinkFar, LinkFar);
    panel->AddControl(m_objects, LinkFar, LinkNear, LinkFar, LinkFar);
    panel->AddControl(m_modules, LinkFar, LinkNear, LinkFar, LinkFar);
}

void CCopyObjectsConfirmDlg::ShowLinks(int row)
{
    m_shownRow = row;
    if (!m_pQuery || m_pQuery->m_moduleMode)
        return;
    m_modules->DeleteAllItems();
    if (row < 0 || row >= static_cast<int>(m_pQuery->m_moduleLinkChanges.size()))
        return;
    for (const CLinkModule& link : m_pQuery->m_moduleLinkChanges[static_cast<std::size_t>(row)]
                                       .m_modules) {
        const int index = m_modules->InsertItem(m_modules->GetItemCount(),
                                                link.m_moduleCode.c_str(), 0);
        m_modules->SetItemText(index, 1, link.m_moduleName.c_str());
        m_modules->SetItemText(index, 2, link.m_inSource ? "Включить" : "Исключить");
        // A change stands confirmed while what is wanted is what the source has.
        const bool confirmed = (link.m_wanted != 0) == (link.m_inSource != 0);
        m_modules->SetItemState(index, INDEXTOSTATEIMAGEMASK(confirmed ? 2 : 1),
                                LVIS_STATEIMAGEMASK);
    }
    if (m_modules->GetItemCount() > 0)
        m_modules->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CCopyObjectsConfirmDlg::KeepChecks(int row)
{
    if (!m_pQuery || m_pQuery->m_moduleMode || row < 0
        || row >= static_cast<int>(m_pQuery->m_moduleLinkChanges.size()))
        return;
    auto& links = m_pQuery->m_moduleLinkChanges[static_cast<std::size_t>(row)].m_modules;
    for (int i = 0; i < m_modules->GetItemCount() && i < static_cast<int>(links.size()); ++i) {
        CLinkModule& link = links[static_cast<std::size_t>(i)];
        const bool checked =
            m_modules->GetItemState(i, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        link.m_wanted = checked ? link.m_inSource : static_cast<std::uint8_t>(!link.m_inSource);
    }
}

void CCopyObjectsConfirmDlg::OnOK()
{
    KeepChecks(m_shownRow);
    EndDialog(IDOK);
}

// The command.

namespace admin {

void RunCopyObjects(QWidget* frame)
{
    CDatabaseEx* source = AppDatabase();
    if (!source)
        return;
    CDatabaseEx destination;
    CQueryObjectCopy query;
    query.m_keepLog = false;
    query.m_logPath = "CopyObjects.log";
    query.m_remakeViews = true;
    query.m_confirm = nullptr;
    CQueryCopyObjectDlg dialog(frame);
    dialog.m_pDestination = &destination;
    dialog.m_pQuery = &query;
    if (dialog.DoModal() != IDOK)
        return;
    const int result = ObjectsCopy(source, &destination, query);
    destination.Close();
    if (result == -1) {
        ui::MessageBox(frame, "Операция прервана пользователем",
                       ui::MessageCaption(MB_ICONWARNING).c_str(), MB_ICONWARNING);
    } else if (result == 1 && !query.m_keepLog) {
        ui::MessageBox(frame, "В процессе операции возникли ошибки.", nullptr, MB_ICONWARNING);
    } else if (result == 1) {
        if (ui::MessageBox(frame, "В процессе операции возникли ошибки.\nПоказать файл протокола?",
                           ui::MessageCaption(MB_ICONQUESTION).c_str(), MB_YESNO | MB_ICONWARNING)
            == IDYES)
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(ui::ToQString(folders::ToOsPath(query.m_logPath))));
    } else {
        ui::MessageBox(frame, "Операция успешно завершена",
                       ui::MessageCaption(MB_ICONINFORMATION).c_str(), MB_ICONINFORMATION);
    }
}

void InstallCopyCommands(QWidget& frame, ui::CommandRouter& router)
{
    QWidget* owner = &frame;
    router.OnCommand(CopyCommand, [owner] {
        CRookDesignerApp* app = CRookDesignerApp::App();
        if (app && app->MayUseFunction(CopyFunction, true))
            RunCopyObjects(owner);
    });
    router.OnUpdate(CopyCommand, [](CCmdUI& state) {
        CRookDesignerApp* app = CRookDesignerApp::App();
        state.Enable(app && app->MayUseFunction(CopyFunction, true));
    });
}

namespace {
[[maybe_unused]] const bool g_registered =
    quorstudio::AddFrameCommands([](CMainFrame& frame, ui::CommandRouter& router) {
        InstallCopyCommands(frame, router);
    });
}

}
