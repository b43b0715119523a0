// The picture list of [xImage] and its dialog.
#include "admin/CDBBmpListDlg.h"

#include "BoundStatement_p.h"
#include "SubstitutionSql_p.h"
#include "admin/CDlgUpdateImageDevId.h"
#include "admin/PictureHeader.h"
#include "admin/StoredFiles.h"

#include <odbc/CDBException.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/DeveloperSettings.h>
#include <quordata/CDatabaseEx.h>
#include <shell/AppFunctions.h>
#include <shell/CRookDesignerApp.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QImage>
#include <QPixmap>

namespace {

constexpr char ImageFilter[] = "Image Files (*.bmp;*.ico)|*.bmp; *.ico||";
constexpr char FindPicture[] =
    "SELECT count(*) FROM [dbo].[xImage] WHERE [name] = ? AND [DevId] = CAST(? AS "
    "uniqueidentifier)";
constexpr char DeletePicture[] =
    "DELETE FROM [dbo].[xImage] WHERE [name] = ? AND [DevId] = CAST(? AS uniqueidentifier)";
constexpr char InsertPicture[] =
    "INSERT [dbo].[xImage]([name],[type],[size_x],[size_y],[data],[DevId]) values(?,?,CAST(? AS "
    "int),CAST(? AS int),?,CAST(? AS uniqueidentifier))";
constexpr char PictureData[] =
    "SELECT [data] FROM [dbo].[xImage] WHERE [name] = ? AND [DevId] = CAST(? AS "
    "uniqueidentifier)";

// The list's 16 x 16 picture of the stored bytes; null when they are no picture of the type.
QPixmap DecodePicture(const std::string& type, const std::vector<std::uint8_t>& bytes)
{
    const char* format = text::EqualNoCase(type, "BMP")   ? "BMP"
                         : text::EqualNoCase(type, "ICO") ? "ICO"
                                                          : nullptr;
    if (!format || bytes.empty())
        return {};
    const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format);
    if (image.isNull())
        return {};
    const QPixmap picture = QPixmap::fromImage(image);
    return picture.size() == QSize(16, 16)
               ? picture
               : picture.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}

CDBImageList::CDBImageList(CDatabaseEx* db, CErrorHandler* handler, QWidget* parent,
                           const std::string& developerIdFilter, int typeFilter)
    : CDBFileList(db ? db : AppDatabase(), handler ? handler : AppErrorHandler(), parent),
      m_rows(m_db), m_strDevIdFilter(developerIdFilter), m_nTypeFilter(typeFilter)
{
    if (CRookDesignerApp* app = CRookDesignerApp::App())
        m_strDeveloperId = app->DeveloperId();
}

CDBImageList::~CDBImageList() = default;

void CDBImageList::Init()
{
    InsertColumn(ColumnName, "Наименование", LVCFMT_LEFT, 180, "[name]", ftText);
    InsertColumn(ColumnType, "Тип", LVCFMT_LEFT, 50, "[type]", ftText);
    InsertColumn(ColumnSizeX, "Размер X", LVCFMT_LEFT, 65, "[size_x]", ftNumber);
    InsertColumn(ColumnSizeY, "Размер Y", LVCFMT_LEFT, 65, "[size_y]", ftNumber);
    InsertColumn(ColumnDeveloper, "Идентификатор разработчика", LVCFMT_LEFT, 150, "[DevId]",
                 ftText);
    InitImageList();
}

void CDBImageList::InitImageList()
{
    m_Images.Create(16, 16);
}

void CDBImageList::GetSQL(std::string& sql)
{
    InitImageList();
    admin::SqlValues values;
    std::string where;
    const auto add = [&where](const char* condition) {
        where += where.empty() ? " WHERE " : " AND ";
        where += condition;
    };
    if (!m_strDevIdFilter.empty()) {
        if (quorcore::IsGuidText(m_strDevIdFilter)) {
            add("[DevId] = CAST(? AS uniqueidentifier)");
            values.emplace_back(m_strDevIdFilter);
        } else {
            add("1 = 0");
        }
    }
    if (m_nTypeFilter == 2)
        add("[type] = 'BMP'");
    else if (m_nTypeFilter != 0)
        add("[type] = 'ICO'");
    // The id as text: the driver gives a uuid in braces.
    sql = "SELECT CAST([DevId] AS varchar(40)) AS [DevId], [name], [type], [size_x], [size_y], "
          "[data] FROM [dbo].[xImage]"
          + where;
    admin::BindAll(m_rows, values);
}

bool CDBImageList::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& row = static_cast<CODBCRecord&>(*recordset);
    const std::string developer = admin::TextAt(row, 0);
    const std::string name = admin::TextAt(row, 1);
    const std::string type = admin::TextAt(row, 2);
    const std::int32_t width = admin::IntAt(row, 3);
    const std::int32_t height = admin::IntAt(row, 4);
    std::vector<std::uint8_t> bytes;
    row.GetFieldData(5, bytes);
    return AppendRow(item.iItem, name, type, width, height, developer, bytes) >= 0;
}

int CDBImageList::AppendRow(int index, const std::string& name, const std::string& type,
                            std::int32_t width, std::int32_t height,
                            const std::string& developerId, const std::vector<std::uint8_t>& bytes)
{
    const QPixmap picture = DecodePicture(type, bytes);
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index < 0 ? GetItemCount() : index;
    item.pszText = name.c_str();
    item.iImage = picture.isNull() ? -1 : m_Images.Add(picture);
    const int row = InsertItem(item);
    if (row < 0)
        return -1;
    SetItemText(row, ColumnType, type.c_str());
    SetItemText(row, ColumnSizeX, std::to_string(width).c_str());
    SetItemText(row, ColumnSizeY, std::to_string(height).c_str());
    SetItemText(row, ColumnDeveloper, developerId.c_str());
    return row;
}

bool CDBImageList::Add()
{
    if (!CheckDeveloperId())
        return false;
    std::vector<std::string> paths;
    if (!admin::ChooseFilesToOpen(this, ImageFilter, paths))
        return false;
    // The first file's row, found by its name and developer at the end: rows may go before
    // it meanwhile.
    std::string first, firstKey;
    for (const std::string& path : paths) {
        std::vector<std::uint8_t> bytes;
        if (!admin::ReadWholeFile(path, bytes, nullptr, this))
            break;
        std::string name, type;
        admin::SplitFileName(path, name, type);
        if (!text::EqualNoCase(type, "BMP") && !text::EqualNoCase(type, "ICO"))
            continue;
        // Each file's own header, or no size: never the size of the file before it.
        const admin::TPictureSize size = admin::ReadPictureSize(type, bytes);
        bool replace = false;
        try {
            replace = admin::QueryInt(*m_db, FindPicture, {name, m_strDeveloperId}) > 0;
            if (replace && !admin::AskReplaceStored(name + "." + type, this))
                continue;
            // The old picture goes only together with the new one's arrival.
            odbc::RunInTransaction(*m_db, [&] {
                if (replace)
                    admin::BoundStatement().Text(name).Text(m_strDeveloperId).Execute(*m_db,
                                                                                      DeletePicture);
                admin::BoundStatement()
                    .Text(name)
                    .Text(type)
                    .Text(std::to_string(size.width))
                    .Text(std::to_string(size.height))
                    .Bytes(bytes)
                    .Text(m_strDeveloperId)
                    .Execute(*m_db, InsertPicture);
            });
        } catch (const std::exception& error) {
            ShowError(error);
            break;
        }
        // The replaced row leaves the list; other developers' rows of the name stay.
        if (const int old = replace ? FindRow(name, ColumnDeveloper, m_strDeveloperId) : -1; old >= 0)
            DeleteItem(old);
        const int row = AppendRow(-1, name, type, size.width, size.height, m_strDeveloperId, bytes);
        if (row >= 0 && first.empty()) {
            first = name;
            firstKey = m_strDeveloperId;
        }
    }
    if (first.empty())
        return false;
    SelectOnly(FindRow(first, ColumnDeveloper, firstKey));
    return true;
}

bool CDBImageList::DeleteRow(int row)
{
    try {
        admin::BoundStatement()
            .Text(GetItemText(row, ColumnName))
            .Text(GetItemText(row, ColumnDeveloper))
            .Execute(*m_db, DeletePicture);
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
    DeleteItem(row);
    return true;
}

bool CDBImageList::Delete()
{
    std::string name, type;
    const int row = GetSelected(name, type);
    if (row < 0 || !DeleteRow(row))
        return false;
    SelectAfterRemoval(row);
    return true;
}

bool CDBImageList::DeleteSelected()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return false;
    setUpdatesEnabled(false);
    int removed = 0;
    int last = rows.front();
    bool whole = true;
    for (const int row : rows) {
        // Each deletion moves the rows below it up by one.
        last = row - removed;
        if (!DeleteRow(last)) {
            whole = false;
            break;
        }
        ++removed;
    }
    setUpdatesEnabled(true);
    SelectAfterRemoval(last);
    return whole;
}

bool CDBImageList::UnloadRow(int row, const std::string& folder)
{
    const std::string name = GetItemText(row, ColumnName);
    const std::string type = GetItemText(row, ColumnType);
    try {
        return admin::UnloadStoredFile(*m_db, PictureData,
                                       {name, GetItemText(row, ColumnDeveloper)}, folder,
                                       name + "." + type, nullptr, this);
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
}

bool CDBImageList::Unload()
{
    std::string name, type;
    const int row = GetSelected(name, type);
    if (row < 0)
        return false;
    const std::string folder = admin::ChooseFolder(
        this, text::Format("Выгрузить файл %s в директорию:", (name + "." + type).c_str()));
    return !folder.empty() && UnloadRow(row, folder);
}

bool CDBImageList::UnloadSelected()
{
    const CWaitCursor wait;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        WarnNoRecordSelected(this);
        return false;
    }
    const std::string folder =
        admin::ChooseFolder(this, "Выгрузить выделенные файлы в директорию:");
    if (folder.empty())
        return false;
    for (const int row : rows)
        if (!UnloadRow(row, folder))
            return false;
    return true;
}

bool CDBImageList::ChangeDeveloperIdOfSelected()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return false;
    CDlgUpdateImageDevId dialog(this);
    if (dialog.DoModal() != IDOK)
        return false;
    std::vector<admin::TImageKey> images;
    for (const int row : rows)
        images.push_back({GetItemText(row, ColumnName), GetItemText(row, ColumnDeveloper)});
    bool changed = false;
    try {
        admin::ChangeImagesDeveloperId(*m_db, images, dialog.m_strDevId, dialog.m_bDuplicates);
        changed = true;
    } catch (const std::exception& error) {
        CErrorHandler* handler = AppErrorHandler() ? AppErrorHandler() : m_pErrorHandler;
        if (handler)
            handler->ErrMessageBox(error, this, nullptr, MB_ICONERROR);
    } catch (...) {
        ui::MessageBox(this, "Неопознанная ошибка изменения ИР пиктограммы", nullptr,
                       MB_OK | MB_ICONERROR);
    }
    ResetData(true, GetItemCount());
    return changed;
}

CDBBmpListDlg::CDBBmpListDlg(CDatabaseEx* db, QWidget* parent, const std::string& developerIdFilter,
                             int typeFilter)
    : CDBFileListDlg(TemplateId, parent, false)
{
    SetList(new CDBImageList(db, nullptr, this, developerIdFilter, typeFilter));
    SetTitleText("Пиктограммы");
}

CDBBmpListDlg::~CDBBmpListDlg() = default;

bool CDBBmpListDlg::OnInitDialog()
{
    const bool result = CDBFileListDlg::OnInitDialog();
    Images().SetSingleSelection(!m_bMultiSelect);
    Images().setSelectionBehavior(QAbstractItemView::SelectRows);
    UpdateControls();
    return result;
}

void CDBBmpListDlg::OnCommand(int id)
{
    if (id == ChangeDevIdId)
        Images().ChangeDeveloperIdOfSelected();
    else
        CDBFileListDlg::OnCommand(id);
    UpdateControls();
}

void CDBBmpListDlg::OnDelete()
{
    if (Images().GetSelectedCount() == 0)
        return;
    if (ui::MessageBox(this, "Вы действительно хотите удалить запись?", "Вопрос",
                       MB_OKCANCEL | MB_ICONQUESTION)
        == IDOK)
        Images().DeleteSelected();
}

void CDBBmpListDlg::OnUnload()
{
    Images().UnloadSelected();
}

void CDBBmpListDlg::OnDoubleClick()
{
    if (!m_bMultiSelect)
        OnOK();
}

void CDBBmpListDlg::UpdateControls()
{
    CDBFileListDlg::UpdateControls();
    const bool selected = Images().GetSelectedCount() > 0;
    for (const int id : {static_cast<int>(UnloadId), static_cast<int>(DeleteId),
                         static_cast<int>(ChangeDevIdId)})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(selected);
}
