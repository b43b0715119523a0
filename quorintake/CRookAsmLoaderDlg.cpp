// The assembly loader's dialog, its two browse fields and its About box.
#include "quorintakeui/CRookAsmLoaderDlg.h"

#include "quorintakeui/CxAssemblyRec.h"

#include <gatehouse/CPermissions.h>
#include <quorcore/LibraryEntry.h>
#include <quorkit/CVersionInfo.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <quordata/FatalDBError.h>
#include <stockroom/Checksums.h>
#include <waypoint/ProfilePaths.h>

#include <automation/Automation.h>
#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QLabel>
#include <QFileDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr int CommandAbout = 16;

ui::ResourceModule& Resources();

// A picture of the browse action: three dots, as a browse button shows.
QIcon BrowseIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    for (int x : {3, 8, 13})
        painter.drawEllipse(QPointF(x, 11), 1.4, 1.4);
    return QIcon(pixmap);
}

QAction* AddBrowseAction(QLineEdit& edit)
{
    QAction* action = edit.addAction(BrowseIcon(), QLineEdit::TrailingPosition);
    action->setToolTip(QStringLiteral("Обзор"));
    return action;
}

QWidget* MakeDSNEdit(QWidget& parent, const ui::DialogControl&)
{
    return new CDSNEdit(&parent);
}

QWidget* MakeFileEdit(QWidget& parent, const ui::DialogControl&)
{
    return new CFileEdit(&parent);
}

QWidget* MakeText(QWidget& parent, const ui::DialogControl&)
{
    auto* edit = new QPlainTextEdit(&parent);
    edit->setTabChangesFocus(true);
    return edit;
}

ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorIntakeUi", QStringLiteral(":/quorintake"));
    static const bool registered = [] {
        ui::RegisterControlClass(QStringLiteral("CDSNEdit"), MakeDSNEdit);
        ui::RegisterControlClass(QStringLiteral("CFileEdit"), MakeFileEdit);
        ui::RegisterControlClass(QStringLiteral("QuorIntakeText"), MakeText);
        return true;
    }();
    (void)registered;
    return module;
}

std::string ResourceString(std::uint32_t id)
{
    std::string text;
    Resources().FindString(id, text);
    return text;
}

// The file's bytes, at most `limit` + 1 of them, so that a file over the limit is seen
// without reading it whole. False, with the system's reason, when it cannot be read.
bool ReadAtMost(const std::string& path, std::int64_t limit, std::vector<std::uint8_t>& bytes,
                std::string& reason)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    if (!file) {
        reason = std::strerror(errno ? errno : ENOENT);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(limit) + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        reason = std::strerror(errno ? errno : EIO);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return true;
}

// The file's length; -1, with the reason, when it cannot be opened.
std::int64_t FileLength(const std::string& path, std::string& reason)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary | std::ios::ate);
    if (!file) {
        reason = std::strerror(errno ? errno : ENOENT);
        return -1;
    }
    return static_cast<std::int64_t>(file.tellg());
}

// The settings' developer id as the table keeps it (lower case, no braces); empty when the
// setting is no GUID.
std::string ReadDeveloperId(std::string& setting)
{
    setting = GetPrivateProfileStringPP("DEVELOPER", "DevID", "");
    std::string braced = setting;
    if (braced.size() == 36)
        braced = "{" + braced + "}";
    automation::Guid guid;
    if (!automation::ParseGuid(braced, guid))
        return {};
    std::string id = braced.substr(1, 36);
    for (char& c : id)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

void ShowDatabaseError(QWidget* owner, const CDBException& e)
{
    ui::MessageBox(owner, e.m_strError, nullptr, MB_OK | MB_ICONWARNING);
}

}

namespace quorintake {

std::string AssemblyName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    if (name.size() > 255)
        name.resize(255);
    return name;
}

QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A database drum with a package dropping into it.
    painter.setPen(QPen(QColor(30, 60, 110), 1.5));
    painter.setBrush(QColor(90, 140, 210));
    painter.drawRect(QRectF(5, 14, 22, 12));
    painter.drawEllipse(QRectF(5, 22, 22, 8));
    painter.drawEllipse(QRectF(5, 10, 22, 8));
    painter.setBrush(QColor(230, 180, 60));
    painter.setPen(QPen(QColor(120, 80, 10), 1.2));
    painter.drawRect(QRectF(11, 2, 10, 9));
    painter.drawLine(QPointF(16, 2), QPointF(16, 11));
    return QIcon(pixmap);
}

}

CDSNEdit::CDSNEdit(QWidget* parent) : QLineEdit(parent), m_browse(AddBrowseAction(*this))
{
    setReadOnly(true);
    connect(m_browse, &QAction::triggered, this, [this] {
        if (m_pDlg)
            m_pDlg->OnBrowseDSN();
    });
}

CFileEdit::CFileEdit(QWidget* parent) : QLineEdit(parent), m_browse(AddBrowseAction(*this))
{
    connect(m_browse, &QAction::triggered, this, [this] {
        if (m_pDlg)
            m_pDlg->OnBrowseFile();
    });
    // A path typed in is checked as a chosen one is.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_pDlg && isModified()) {
            setModified(false);
            m_pDlg->OnFileChanged();
        }
    });
}

CRookAsmLoaderDlg::CRookAsmLoaderDlg(QWidget* parent)
    : CDialog(102, parent), m_database(std::make_unique<CDatabaseEx>())
{
}

CRookAsmLoaderDlg::~CRookAsmLoaderDlg() = default;

int CRookAsmLoaderDlg::DoModal()
{
    CSetResourceHandle resources(&Resources());
    return CDialog::DoModal();
}

bool CRookAsmLoaderDlg::Create(QWidget* parent)
{
    CSetResourceHandle resources(&Resources());
    return CDialog::Create(parent);
}

bool CRookAsmLoaderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowIcon(quorintake::ProgramIcon());
    m_editDSN = dynamic_cast<CDSNEdit*>(GetDlgItem(1001));
    m_editFile = dynamic_cast<CFileEdit*>(GetDlgItem(1002));
    m_editDescription = dynamic_cast<QPlainTextEdit*>(GetDlgItem(1003));
    if (m_editDSN) {
        m_editDSN->m_pDlg = this;
        m_editDSN->m_pDatabase = m_database.get();
    }
    if (m_editFile)
        m_editFile->m_pDlg = this;
    // The window system gives a program no item of its own in the window's menu: the
    // dialog's context menu holds the About item.
    const std::string about = ResourceString(101);
    if (!about.empty()) {
        auto* action = new QAction(ui::ToQString(about), this);
        connect(action, &QAction::triggered, this, [this] { OnCommand(CommandAbout); });
        addAction(action);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    std::string setting;
    m_strDevId = ReadDeveloperId(setting);
    if (m_strDevId.empty())
        ui::MessageBox(this,
                       text::Format("Идентификатор разработчика \"%s\" (раздел DEVELOPER, ключ "
                                    "DevID настроек) не является GUID: загрузка сборок "
                                    "недоступна.",
                                    setting.c_str()),
                       nullptr, MB_OK | MB_ICONWARNING);
    UpdateLoadButton();
    return true;
}

void CRookAsmLoaderDlg::OnCommand(int id)
{
    if (id == CommandAbout) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    CDialog::OnCommand(id);
}

void CRookAsmLoaderDlg::UpdateLoadButton()
{
    QWidget* load = GetDlgItem(IDOK);
    if (!load)
        return;
    load->setEnabled(m_editDSN && !m_editDSN->text().isEmpty() && m_editFile
                     && !m_editFile->text().isEmpty() && m_database->IsOpen()
                     && !m_strDevId.empty());
}

void CRookAsmLoaderDlg::OnBrowseDSN()
{
    quordata::LoginDrivers drivers;
    CLoginDlg login(this, "Соединение", drivers.Names(), drivers.Count());
    if (login.DoModal() != IDOK)
        return;
    std::string connect;
    login.GetConnectStr(connect);
    connect += ";APP=Rook_Assembly_Loader";
    {
        CWaitCursor wait;
        try {
            if (m_database->IsOpen())
                m_database->Close();
            m_database->SetQueryTimeout(600);
            std::string dataSource;
            if (m_database->OpenEx(connect.c_str(), CDatabase::noOdbcDialog)
                && m_database->CheckModelVer(CVersionInfo().GetFmtProductVersion('.')))
                m_database->GetDSN(dataSource);
            m_editDSN->setText(ui::ToQString(dataSource));
        } catch (const CDBException& e) {
            m_editDSN->clear();
            try {
                FatalDBError(e);
            } catch (const CDBException&) {
                // The link is gone and said so; the program ends.
                UpdateLoadButton();
                return;
            }
            ShowDatabaseError(this, e);
        }
    }
    UpdateLoadButton();
}

void CRookAsmLoaderDlg::OnBrowseFile()
{
    QFileDialog dialog(this, QString(), QString(),
                       QStringLiteral("Assemble Files (*.dll)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("DLL"));
    if (!m_editFile->text().isEmpty())
        dialog.selectFile(m_editFile->text());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_editFile->setText(dialog.selectedFiles().front());
    OnFileChanged();
}

void CRookAsmLoaderDlg::OnFileChanged()
{
    const std::string path = ui::FromQString(m_editFile->text());
    if (!path.empty()) {
        std::string reason;
        const std::int64_t length = FileLength(path, reason);
        if (length < 0) {
            m_editFile->clear();
            ui::MessageBox(this, text::Format("Файл %s не открывается: %s", path.c_str(),
                                              reason.c_str()),
                           nullptr, MB_OK | MB_ICONWARNING);
        } else if (length > MaxAssemblySize) {
            m_editFile->clear();
            ui::MessageBox(this, ResourceString(103), nullptr, MB_OK | MB_ICONWARNING);
        }
    }
    UpdateLoadButton();
}

void CRookAsmLoaderDlg::OnOK()
{
    OnLoad();
}

void CRookAsmLoaderDlg::OnLoad()
{
    UpdateLoadButton();
    if (QWidget* load = GetDlgItem(IDOK); !load || !load->isEnabled())
        return;
    CPermissions permissions;
    if (!permissions.Load(m_database.get(), this, 6, "", nullptr)
        || !permissions.MayUseFunction(11, nullptr, this))
        return;
    const std::string path = ui::FromQString(m_editFile->text());
    const std::string name = quorintake::AssemblyName(path);
    try {
        CWaitCursor wait;
        // The file is read once, here; its size is checked on the bytes read, since it may
        // have grown since it was chosen.
        std::vector<std::uint8_t> bytes;
        std::string reason;
        if (!ReadAtMost(path, MaxAssemblySize, bytes, reason)) {
            ui::MessageBox(this, text::Format("Файл %s не читается: %s", path.c_str(),
                                              reason.c_str()),
                           nullptr, MB_OK | MB_ICONWARNING);
            return;
        }
        if (static_cast<std::int64_t>(bytes.size()) > MaxAssemblySize) {
            ui::MessageBox(this, ResourceString(103), nullptr, MB_OK | MB_ICONWARNING);
            return;
        }
        const std::int32_t stored =
            m_database->GetMaxDataLengthField("[dbo].[xAssembly]", "[AssemblyData]");
        CxAssemblyRec row(m_database.get());
        row.m_nMaxDataLength = std::max<std::int32_t>(static_cast<std::int32_t>(bytes.size()),
                                                      stored);
        row.m_strAssemblyNameParam = name;
        row.Open();
        if (row.IsEOF()) {
            row.AddNew();
            row.m_strAssemblyName = name;
        } else {
            // The stored name keeps its letter case.
            row.Edit();
        }
        row.m_nCRC = CalcCrc(bytes.data(), bytes.size());
        row.m_AssemblyData = std::move(bytes);
        std::string description = ui::FromQString(m_editDescription->toPlainText());
        row.m_strDescription = description.empty() ? std::string(" ") : std::move(description);
        row.m_strDevId = m_strDevId;
        row.Update();
        row.Close();
    } catch (const CDBException& e) {
        try {
            FatalDBError(e);
        } catch (const CDBException&) {
            // The link is gone and said so; the program ends.
            return;
        }
        ShowDatabaseError(this, e);
        return;
    }
    ui::MessageBox(this, "Сборка сохранена в БД", "Сообщение", MB_OK | MB_ICONINFORMATION);
}

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(100, parent)
{
}

int CAboutDlg::DoModal()
{
    CSetResourceHandle resources(&Resources());
    return CDialog::DoModal();
}

bool CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(1005)))
        icon->setPixmap(quorintake::ProgramIcon().pixmap(32, 32));
    return true;
}

int CRookAsmLoaderApp::InitInstance()
{
    _SetLocale();
    if (!InitWaypoint(nullptr, nullptr))
        ui::MessageBox(nullptr, "Не найдены пути к рабочим директориям пользователя", nullptr,
                       MB_OK | MB_ICONERROR);
    CRookAsmLoaderDlg dialog;
    dialog.DoModal();
    return 0;
}
