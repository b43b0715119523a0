// The module copies' list and its restore.
#include "admin/CListAutoBkpModules.h"

#include "admin/IDesignerWindow.h"

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Transaction.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/FieldExchangeEx.h>
#include <shelfwork/IDesignerWindow.h>
#include <shelfwork/LibraryFrame.h>
#include <shell/StatementValues.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QIcon>

namespace {

constexpr int TextLimit = 255, LongLimit = 0x40000;
constexpr char Overwrite[] = "%s %s уже существует. Переписать его?";
constexpr char NotWritten[] = "Модуль %s не восстановлен: не удается записать его контрольную "
                              "сумму. Ни один модуль не изменен.";

std::string DateText(CRecordset& rows, TIMESTAMP_STRUCT& date)
{
    if (rows.IsFieldNull(&date))
        return {};
    return text::Format("%02d.%02d.%04d %02d:%02d:%02d", date.day, date.month, date.year,
                        date.hour, date.minute, date.second);
}

// A checksum that could not be written ends the restore with nothing written.
struct ChecksumRefused
{
    std::string code;
};

bool ModuleExists(CDatabaseEx& database, const std::string& code)
{
    quorstudio::StatementValues key;
    key.Text("ModuleCode", code);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    return database.GetOneRecord("SELECT 1 FROM [xModules] WHERE [ModuleCode] = ?", row,
                                 key.List());
}

}

CRecSetModuleAutobackup::CRecSetModuleAutobackup(CDatabase* database, bool oneCopy)
    : CRecordset(database), m_oneCopy(oneCopy)
{
    m_nFields = oneCopy ? 19 : 18;
    m_nDefaultType = snapshot;
    if (oneCopy) {
        m_nParams = 1;
        m_strFilter = "[id_Autobackup] = ?";
    }
}

void CRecSetModuleAutobackup::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_Autobackup]", m_id);
    RFX_Text_Ntv(pFX, "[ModuleCode]", m_moduleCode, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[ModuleName]", m_moduleName, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Description]", m_description, LongLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Creator]", m_creator, TextLimit, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[CreateDate]", m_createDate);
    RFX_Text_Ntv(pFX, "[Editor]", m_editor, TextLimit, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[EditDate]", m_editDate);
    RFX_Long(pFX, "[BackupReason]", m_backupReason);
    RFX_Text_Ntv(pFX, "[strBackupReason]", m_strBackupReason, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[BackupInitiator]", m_backupInitiator, TextLimit, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[BackupDate]", m_backupDate);
    RFX_Long(pFX, "[Protected]", m_protected);
    RFX_Text_Ntv(pFX, "[strProtected]", m_strProtected, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Link]", m_link, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[FileName]", m_fileName, TextLimit, SQL_VARCHAR, 0);
    if (m_oneCopy)
        RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, LongLimit);
    RFX_Long(pFX, "[CRC]", m_crc);
    RFX_Text_Ntv(pFX, "[DevId]", m_devId, TextLimit, SQL_VARCHAR, 0);
    if (m_oneCopy) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Long(pFX, "id_Autobackup", m_paramId);
    }
}

CListAutoBkpModules::CListAutoBkpModules(QWidget* parent)
    : CListAutoBkp("[xModuleAutobackup]", "[id_Autobackup]", 8, 9, parent), m_rows(m_pDB)
{
}

void CListAutoBkpModules::Init()
{
    CListBase::Init();
    struct Column
    {
        const char* caption;
        int width;
        const char* field;
        EFilterType filter;
    };
    static const Column Columns[] = {
        {"Код модуля", 80, "[ModuleCode]", ftText},
        {"Имя модуля", 150, "[ModuleName]", ftText},
        {"Создал", 100, "[Creator]", ftText},
        {"Дата создания", 100, "[CreateDate]", ftDate},
        {"Редактировал", 100, "[Editor]", ftText},
        {"Дата редактирования", 100, "[EditDate]", ftDate},
        {"Архивировал", 100, "[BackupInitiator]", ftText},
        {"Дата архивирования", 100, "[BackupDate]", ftDate},
        {"Причина архивирования", 100, "[strBackupReason]", ftText},
        {"Защищен от удаления", 100, "[strProtected]", ftText},
        {"Комментарий", 200, "[Description]", ftText},
        {"Страница помощи", 100, "[Link]", ftText},
        {"Файл помощи", 100, "[FileName]", ftText},
        {"CRC", 100, "[CRC]", ftText},
        {"Идентификатор разработчика", 100, "[DevId]", ftText},
    };
    int index = 0;
    for (const Column& column : Columns)
        InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width, column.field,
                     column.filter);
}

int CListAutoBkpModules::GetImageIdx(std::int32_t, bool isProtected) const
{
    return isProtected ? 1 : 0;
}

void CListAutoBkpModules::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    for (const int icon : {2032, 2081})
        m_Images.Add(ui::LoadIcon(icon).pixmap(16, 16));
}

void CListAutoBkpModules::GetSQL(std::string& sql)
{
    sql = "SELECT [id_Autobackup], [ModuleCode], [ModuleName], [Description], [Creator], "
          "[CreateDate], [Editor], [EditDate], [BackupReason], CASE [BackupReason] WHEN 1 THEN "
          "'Изменен' ELSE 'Удален' END AS [strBackupReason], [BackupInitiator], [BackupDate], "
          "[Protected], CASE [Protected] WHEN 1 THEN 'Да' ELSE 'Нет' END AS [strProtected], "
          "[Link], [FileName], [CRC], [DevId] FROM [xModuleAutobackup]";
}

bool CListAutoBkpModules::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetModuleAutobackup&>(*recordset);
    auto* data = new ITEM_DATA{rows.m_id, rows.m_backupReason, rows.m_protected == 1,
                               BRTypeModule, rows.m_moduleCode};
    return AddRow(item, data,
                  {rows.m_moduleName, rows.m_creator, DateText(rows, rows.m_createDate),
                   rows.m_editor, DateText(rows, rows.m_editDate), rows.m_backupInitiator,
                   DateText(rows, rows.m_backupDate), {}, {}, rows.m_description, rows.m_link,
                   rows.m_fileName, text::Format("%d", rows.m_crc), rows.m_devId});
}

void CListAutoBkpModules::ShowCopy(const ITEM_DATA& data)
{
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow())
        designer->ShowObjectBackup(TObjectBkp(BRTypeModule, data.objectName, data.backupId));
}

bool CListAutoBkpModules::OnItemRestore()
{
    const std::vector<const ITEM_DATA*> selected = SelectedRecords();
    auto* database = dynamic_cast<CDatabaseEx*>(m_pDB);
    CResourceManager* manager = GetAppResourceManager();
    if (selected.empty() || !database || !manager)
        return false;
    std::vector<const ITEM_DATA*> accepted;
    try {
        for (const ITEM_DATA* data : selected) {
            if (ModuleExists(*database, data->objectName)
                && ui::AppMessageBox(text::Format(Overwrite, "Модули", data->objectName.c_str()),
                                     MB_ICONWARNING | MB_YESNO)
                       != IDYES)
                continue;
            accepted.push_back(data);
        }
        if (accepted.empty())
            return false;
        odbc::RunInTransaction(*database, [&] {
            for (const ITEM_DATA* data : accepted) {
                quorstudio::StatementValues copy;
                copy.Number("id_Autobackup", data->backupId);
                // An existing module keeps its name, creator and creation date.
                database->ExecuteSQL_Ex(
                    "UPDATE [xModules] SET [Description] = MA.[Description], [Editor] = "
                    "MA.[Editor], [EditDate] = MA.[EditDate], [ObjectData] = MA.[ObjectData], "
                    "[Link] = MA.[Link], [FileName] = MA.[FileName], [DevId] = MA.[DevId] FROM "
                    "[xModuleAutobackup] MA WHERE MA.[id_Autobackup] = ? And "
                    "[xModules].[ModuleCode] = MA.[ModuleCode]",
                    copy.List());
                database->ExecuteSQL_Ex(
                    "INSERT INTO [xModules] ([ModuleCode], [ModuleName], [Description], "
                    "[Creator], [CreateDate], [Link], [FileName], [ObjectData], [DevId]) SELECT "
                    "MA.[ModuleCode], MA.[ModuleName], MA.[Description], MA.[Creator], "
                    "MA.[CreateDate], MA.[Link], MA.[FileName], MA.[ObjectData], MA.[DevId] "
                    "FROM [xModuleAutobackup] MA WHERE MA.[id_Autobackup] = ? And NOT EXISTS "
                    "(SELECT 1 FROM [xModules] M WHERE M.[ModuleCode] = MA.[ModuleCode])",
                    copy.List());
                if (manager->ReCalcModuleCRC(data->objectName.c_str()) == 0)
                    throw ChecksumRefused{data->objectName};
            }
        });
    } catch (const ChecksumRefused& refused) {
        ui::AppMessageBox(text::Format(NotWritten, refused.code.c_str()), MB_ICONERROR);
        return false;
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::AppMessageBox(e.m_strError, MB_ICONERROR);
        return false;
    }
    if (admin::IDesignerWindow* designer = admin::DesignerWindow()) {
        designer->RefreshObjectManager();
        shelfwork::TOpenObjectParams params;
        params.m_nObjectType = BRTypeModule;
        params.m_strObjectName = accepted.back()->objectName;
        params.m_strModuleCode = accepted.back()->objectName;
        designer->ShowObject(shelfwork::ShowSelectInNavigator, params);
    }
    // The versions the restore wrote over are copies of their own now.
    CListBase::ResetData(true, GetItemCount());
    return true;
}
