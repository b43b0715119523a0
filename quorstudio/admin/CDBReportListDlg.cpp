// The report list of [x_report], its dialog and the add and edit dialogs.
#include "admin/CDBReportListDlg.h"

#include "BoundStatement_p.h"
#include "FileListResources_p.h"
#include "SubstitutionSql_p.h"
#include "admin/StoredFiles.h"

#include <odbc/Transaction.h>
#include <quorcore/CBrowserEdit.h>
#include <quordata/CDatabaseEx.h>
#include <shell/AppFunctions.h>
#include <shell/CRookDesignerApp.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QBitmap>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr std::uint32_t ReportPictures = 1125;
constexpr char ReportFilter[] =
    "Report Files (*.doc;*.dot;*.rpt;*xls;*.xlt;*. xltx;*.htm)|*.doc;*.dot;*.rpt;*xls;*.xlt;*. "
    "xltx;*.htm|All Files (*.*)|*.*||";
constexpr char FindReport[] =
    "SELECT [description] FROM [dbo].[x_report] WHERE [name_report] = ? AND [extention] = ?";
constexpr char DeleteReport[] =
    "DELETE FROM [dbo].[x_report] WHERE [name_report] = ? AND [extention] = ?";
constexpr char InsertReport[] =
    "INSERT [dbo].[x_report]([name_report],[extention],[description],[filename],[date_edit],"
    "[data],[filesize],[owner],[DevId]) values(?,?,?,?,CAST(? AS datetime),?,CAST(? AS int),"
    "suser_sname(),CAST(? AS uniqueidentifier))";
constexpr char ReportData[] =
    "SELECT [data] FROM [dbo].[x_report] WHERE [name_report] = ? AND [extention] = ?";
constexpr char UpdateReport[] =
    "UPDATE [dbo].[x_report] SET [name_report] = ?, [description] = ? WHERE [name_report] = ? "
    "AND [extention] = ?";

struct TReportData
{
    TIMESTAMP_STRUCT date{};
};

std::string FileNameOf(const std::string& name, const std::string& extension)
{
    return extension.empty() ? name : name + "." + extension;
}

// The server's form of a local time, for a bound text.
std::string SqlTime(const TIMESTAMP_STRUCT& time)
{
    return text::Format("%04d-%02u-%02u %02u:%02u:%02u", time.year, time.month, time.day,
                        time.hour, time.minute, time.second);
}

}

CDBReportList::CDBReportList(CDatabaseEx* db, CErrorHandler* handler, QWidget* parent)
    : CDBFileList(db ? db : AppDatabase(), handler ? handler : AppErrorHandler(), parent),
      m_rows(m_db)
{
    if (CRookDesignerApp* app = CRookDesignerApp::App())
        m_strDeveloperId = app->DeveloperId();
}

CDBReportList::~CDBReportList()
{
    DeleteAllItems();
}

void CDBReportList::Init()
{
    InsertColumn(ColumnName, "Наименование", LVCFMT_LEFT, 150, "[name_report]", ftText);
    InsertColumn(ColumnExtension, "Тип", LVCFMT_LEFT, 50, "[extention]", ftText);
    InsertColumn(ColumnDate, "Дата", LVCFMT_LEFT, 150, "[date_edit]", ftDate);
    InsertColumn(ColumnOwner, "Владелец", LVCFMT_LEFT, 150, "[owner]", ftText);
    InsertColumn(ColumnComment, "Комментарий", LVCFMT_LEFT, 150, "[description]", ftText);
    InsertColumn(ColumnDeveloper, "ИР", LVCFMT_LEFT, 150, "[DevId]", ftText);
    InitImageList();
}

void CDBReportList::InitImageList()
{
    m_Images.Create(16, 16);
    CSetResourceHandle resources(&admin::FileListResources());
    const QPixmap strip = ui::LoadBitmap(ReportPictures);
    for (int left = 0; left + 16 <= strip.width(); left += 16) {
        QPixmap picture = strip.copy(left, 0, 16, 16);
        picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
        m_Images.Add(picture);
    }
}

int CDBReportList::ImageOfExtension(const std::string& extension)
{
    static const char* const Kinds[] = {"RPT", "XLS", "DOC", "HTM", "DOT"};
    for (int image = 0; image < 5; ++image)
        if (text::EqualNoCase(extension, Kinds[image]))
            return image;
    return 5;
}

void CDBReportList::GetSQL(std::string& sql)
{
    // The id as text: the driver gives a uuid in braces.
    sql = "SELECT [id_report],[name_report],[extention],[description],[owner],[date_edit],"
          "CAST([DevId] AS varchar(40)) AS [DevId] FROM [dbo].[x_report]";
}

bool CDBReportList::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& row = static_cast<CODBCRecord&>(*recordset);
    const std::string name = admin::TextAt(row, 1);
    const std::string extension = admin::TextAt(row, 2);
    const std::string comment = admin::TextAt(row, 3);
    const std::string owner = admin::TextAt(row, 4);
    TIMESTAMP_STRUCT date{};
    const bool dated = row.GetFieldData(5, date) >= 0;
    const std::string developer = admin::TextAt(row, 6);
    return AppendRow(item.iItem, name, extension, dated ? &date : nullptr, owner, comment,
                     developer)
           >= 0;
}

int CDBReportList::AppendRow(int index, const std::string& name, const std::string& extension,
                             const TIMESTAMP_STRUCT* date, const std::string& owner,
                             const std::string& comment, const std::string& developerId)
{
    auto* data = date ? new TReportData{*date} : nullptr;
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index < 0 ? GetItemCount() : index;
    item.pszText = name.c_str();
    item.iImage = ImageOfExtension(extension);
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int row = InsertItem(item);
    if (row < 0) {
        delete data;
        return -1;
    }
    SetItemText(row, ColumnExtension, extension.c_str());
    SetItemText(row, ColumnDate, date ? admin::FormatLocalTime(*date).c_str() : "");
    SetItemText(row, ColumnOwner, owner.c_str());
    SetItemText(row, ColumnComment, comment.c_str());
    SetItemText(row, ColumnDeveloper, developerId.c_str());
    return row;
}

void CDBReportList::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<TReportData*>(data);
}

bool CDBReportList::GetItemDate(int row, TIMESTAMP_STRUCT& date) const
{
    const auto* data = reinterpret_cast<const TReportData*>(GetItemData(row));
    if (!data)
        return false;
    date = data->date;
    return true;
}

bool CDBReportList::Add()
{
    if (!CheckDeveloperId())
        return false;
    CDlgReportAddFile dialog(this);
    if (dialog.DoModal() != IDOK)
        return false;
    const std::string owner = m_db->GetSuser_sname();
    // The first file's row, found by its name and extension at the end: rows may go before
    // it meanwhile.
    std::string first, firstKey;
    for (const std::string& path : dialog.m_arrFiles) {
        std::vector<std::uint8_t> bytes;
        TIMESTAMP_STRUCT changed{};
        if (!admin::ReadWholeFile(path, bytes, &changed, this))
            continue;
        std::string name, extension;
        admin::SplitFileName(path, name, extension);
        std::string comment = dialog.m_strComment;
        bool replace = false;
        try {
            admin::ForEachRow(*m_db, FindReport, {name, extension}, [&](CODBCRecord& row) {
                replace = true;
                if (comment.empty())
                    comment = admin::TextAt(row, 0);
            });
            if (replace && !admin::AskReplaceStored(FileNameOf(name, extension), this))
                continue;
            // The old report goes only together with the new one's arrival.
            odbc::RunInTransaction(*m_db, [&] {
                if (replace)
                    admin::BoundStatement().Text(name).Text(extension).Execute(*m_db, DeleteReport);
                admin::BoundStatement()
                    .Text(name)
                    .Text(extension)
                    .Text(comment)
                    .Text(name + "." + extension)
                    .Text(SqlTime(changed))
                    .Bytes(bytes)
                    .Text(std::to_string(bytes.size()))
                    .Text(m_strDeveloperId)
                    .Execute(*m_db, InsertReport);
            });
        } catch (const std::exception& error) {
            ShowError(error);
            break;
        }
        // The replaced row leaves the list.
        if (const int old = replace ? FindRow(name, ColumnExtension, extension) : -1; old >= 0)
            DeleteItem(old);
        const int row = AppendRow(-1, name, extension, &changed, owner, comment, m_strDeveloperId);
        if (row >= 0 && first.empty()) {
            first = name;
            firstKey = extension;
        }
    }
    if (first.empty())
        return false;
    SelectOnly(FindRow(first, ColumnExtension, firstKey));
    return true;
}

bool CDBReportList::Delete()
{
    std::string name, extension;
    const int row = GetSelected(name, extension);
    if (row < 0)
        return false;
    try {
        admin::BoundStatement().Text(name).Text(extension).Execute(*m_db, DeleteReport);
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
    DeleteItem(row);
    SelectAfterRemoval(row);
    return true;
}

bool CDBReportList::Unload()
{
    std::string name, extension;
    const int row = GetSelected(name, extension);
    if (row < 0)
        return false;
    const std::string fileName = FileNameOf(name, extension);
    const std::string folder = admin::ChooseFolder(
        this, text::Format("Выгрузить файл %s в директорию:", fileName.c_str()));
    if (folder.empty())
        return false;
    TIMESTAMP_STRUCT date{};
    const bool dated = GetItemDate(row, date);
    try {
        return admin::UnloadStoredFile(*m_db, ReportData, {name, extension}, folder, fileName,
                                       dated ? &date : nullptr, this);
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
}

bool CDBReportList::Edit()
{
    std::string name, extension;
    const int row = GetSelected(name, extension);
    if (row < 0)
        return false;
    CDlgReportEdit dialog(this, name, GetItemText(row, ColumnComment));
    if (dialog.DoModal() != IDOK)
        return false;
    try {
        const long long changed = admin::BoundStatement()
                                      .Text(dialog.m_strName)
                                      .Text(dialog.m_strComment)
                                      .Text(name)
                                      .Text(extension)
                                      .Execute(*m_db, UpdateReport);
        if (changed == 0) {
            ui::MessageBox(this,
                           text::Format("Отчет %s не найден в базе данных.",
                                        FileNameOf(name, extension).c_str()),
                           nullptr, MB_OK | MB_ICONERROR);
            return false;
        }
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
    SetItemText(row, ColumnName, dialog.m_strName.c_str());
    SetItemText(row, ColumnComment, dialog.m_strComment.c_str());
    return true;
}

CDBReportListDlg::CDBReportListDlg(CDatabaseEx* db, QWidget* parent)
    : CDBFileListDlg(TemplateId, parent, true)
{
    SetList(new CDBReportList(db, nullptr, this));
    SetTitleText("Список отчетов");
}

CDBReportListDlg::~CDBReportListDlg() = default;

void CDBReportListDlg::OnDoubleClick()
{
    Reports().Edit();
}

CDlgReportModify::CDlgReportModify(QWidget* parent) : CDialogToolTip(TemplateId, parent) {}

CDlgReportModify::~CDlgReportModify() = default;

int CDlgReportModify::DoModal()
{
    CSetResourceHandle resources(&admin::FileListResources());
    return CDialogToolTip::DoModal();
}

bool CDlgReportModify::Create(QWidget* parent)
{
    CSetResourceHandle resources(&admin::FileListResources());
    return CDialogToolTip::Create(parent);
}

bool CDlgReportModify::OnInitDialog()
{
    m_arrFiles.clear();
    const bool result = CDialogToolTip::OnInitDialog();
    if (auto* field = dynamic_cast<CBrowserEdit*>(GetDlgItem(NameId)))
        field->Init(this, BrowseId, 17);
    for (const int id : {static_cast<int>(NameId), static_cast<int>(CommentId)})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    return result;
}

void CDlgReportModify::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, CommentId, m_strComment);
}

CDlgReportAddFile::CDlgReportAddFile(QWidget* parent) : CDlgReportModify(parent) {}

CDlgReportAddFile::~CDlgReportAddFile() = default;

bool CDlgReportAddFile::OnInitDialog()
{
    const bool result = CDlgReportModify::OnInitDialog();
    setWindowTitle(QStringLiteral("Добавить"));
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(LabelId)))
        label->setText(QStringLiteral("Файлы отчетов"));
    if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(NameId)))
        field->setReadOnly(true);
    UpdateOk();
    return result;
}

std::string CDlgReportAddFile::FilesText() const
{
    std::string text;
    for (const std::string& path : m_arrFiles)
        text += path + " ; ";
    return text;
}

void CDlgReportAddFile::OnCommand(int id)
{
    if (id != BrowseId)
        return;
    if (!admin::ChooseFilesToOpen(this, ReportFilter, m_arrFiles))
        return;
    if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(NameId)))
        field->setText(ui::ToQString(FilesText()));
}

void CDlgReportAddFile::UpdateOk()
{
    auto* field = qobject_cast<QLineEdit*>(GetDlgItem(NameId));
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(field && !field->text().isEmpty());
}

void CDlgReportAddFile::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK: text = "Добавить в список"; break;
    case IDCANCEL: text = "Закрыть"; break;
    case NameId: text = "Выбрать файлы отчета"; break;
    case CommentId: text = "Редактировать комментарий"; break;
    default: break;
    }
}

CDlgReportEdit::CDlgReportEdit(QWidget* parent, const std::string& name,
                               const std::string& comment)
    : CDlgReportModify(parent), m_strName(name)
{
    m_strComment = comment;
}

CDlgReportEdit::~CDlgReportEdit() = default;

bool CDlgReportEdit::OnInitDialog()
{
    const bool result = CDlgReportModify::OnInitDialog();
    setWindowTitle(QStringLiteral("Редактировать"));
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(LabelId)))
        label->setText(QStringLiteral("Наименование"));
    if (auto* field = dynamic_cast<CBrowserEdit*>(GetDlgItem(NameId)))
        field->EnableButton(false);
    // The values were put in before the edits were watched: only the user's changes count.
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(false);
    return result;
}

void CDlgReportEdit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, NameId, m_strName);
    CDlgReportModify::DoDataExchange(pDX);
}

void CDlgReportEdit::UpdateOk()
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(true);
}

void CDlgReportEdit::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK: text = "Записать изменения"; break;
    case IDCANCEL: text = "Закрыть"; break;
    case NameId: text = "Редактировать наименование отчета"; break;
    case CommentId: text = "Редактировать комментарий"; break;
    default: break;
    }
}
