// The upkeep of the stored checksums after data changed behind the manager's back: whole
// tables and single rows, and the developer id and protection inside packed data.
#include "stockroom/CResourceManager.h"

#include "CResourceManager_p.h"
#include "RecordsetLimits.h"
#include "RepositoryStatements.h"
#include "stockroom/CBRClassRec.h"
#include "stockroom/CBRModulesRec.h"
#include "stockroom/CBRSubstRec.h"
#include "stockroom/CExtraSegmentsRec.h"
#include "stockroom/CObjectLinkList.h"
#include "stockroom/Checksums.h"
#include "stockroom/ModuleEntry.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/FatalDBError.h>
#include <quordata/FieldExchangeEx.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

using namespace stockroom;

namespace {

constexpr const char* SegmentRows =
    "SELECT [id_Replacement], [ObjectName], [id_Group], [SegmentCode], [DateEdit], [Owner], "
    "[CreateDate], [Creator], [Description], [CRC] FROM [xExtraSegments]";

// The count a whole-table pass reports its progress against; 0 without a row.
int CountRows(CDatabaseEx& database, const char* sql)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!database.GetOneRecord(sql, row) || row.GetSize() == 0)
        return 0;
    std::string count;
    return row[0]->m_varValue.GetData(count, -1) < 0 ? 0 : std::atoi(count.c_str());
}

std::int32_t Checksum(const std::vector<std::uint8_t>& data)
{
    return CalcCrc(data.data(), data.size());
}

// A whole-table pass: nothing for an empty table; else its progress around `rows`, which
// gives false when the user stopped it (the progress is then left as it is).
template <class Rows>
int RunTablePass(CDatabaseEx& database, const char* countSql, const char* title, Rows rows)
{
    const int count = CountRows(database, countSql);
    if (count <= 0)
        return 1;
    ProgressBegin(title, 0, count, 1, 1);
    if (!rows())
        return 0;
    ProgressEnd();
    return 1;
}

// The rows of an open recordset, each after its progress step (the prefix and the row's
// `name`) and the stop question; false when stopped.
template <class Recordset, class Write>
bool ForEachRow(Recordset& rows, const char* prefix, const std::string& name, Write write)
{
    for (; !rows.IsEOF(); rows.MoveNext()) {
        ProgressStep((prefix + name).c_str());
        if (IsProgressCancelled())
            return false;
        write();
    }
    return true;
}

void SpaceWhenEmpty(CRecordset& row, std::string& text)
{
    if (text.empty()) {
        text = " ";
        row.SetFieldDirty(&text);
    }
}

// Sets [CRC] of the row whose key is the bound name and `condition`.
void WriteChecksum(CDatabaseEx& database, const char* table, std::int32_t checksum,
                   const char* nameColumn, const std::string& name, const std::string& condition)
{
    const std::string sql = text::Format("UPDATE %s SET [CRC] = %d WHERE %s = ?%s", table,
                                         static_cast<int>(checksum), nameColumn,
                                         condition.c_str());
    NameParameter bound(name.c_str());
    database.ExecuteSQL_Ex(sql.c_str(), bound.List());
}

// A single row's checksum through its recordset, the empty texts of the row a space.
template <class Row>
bool WriteRowChecksum(Row& row, std::int32_t checksum, std::initializer_list<std::string*> texts)
{
    row.Edit();
    row.m_crc = checksum;
    row.SetFieldDirty(&row.m_crc);
    for (std::string* text : texts)
        SpaceWhenEmpty(row, *text);
    return row.Update();
}

void ShowError(const std::exception& e)
{
    GetModuleErrorHandler().ErrMessageBox(e, ui::MainWindow(), nullptr, MB_ICONERROR);
}

// A single-row recomputation: 1 when the row was found and written, 0 otherwise; an error
// gives 0, shown when `show`.
template <class Write>
int RunRowRecalc(bool show, Write write)
{
    try {
        return write() ? 1 : 0;
    } catch (const CDBException& e) {
        FatalDBError(e);
        if (show)
            ShowError(e);
    } catch (const CException& e) {
        if (show)
            ShowError(e);
    }
    return 0;
}

// The row of one extra segment, its name bound.
class CExtraSegmentKeyRec : public CExtraSegmentsRec
{
public:
    explicit CExtraSegmentKeyRec(CDatabase* database) : CExtraSegmentsRec(database)
    {
        m_nParams = 1;
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        CExtraSegmentsRec::DoFieldExchange(pFX);
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
    }
    std::string m_paramObjectName;
};

}

int CResourceManager::ReCalcAllCRC(int baseObjects, int substObjects, int extSegments)
{
    if (!IsInit())
        return 0;
    CWaitCursor wait;
    try {
        int result = baseObjects ? ReCalcAllBaseObjsCRC() : 1;
        if (substObjects && result)
            result = ReCalcAllSubstObjsCRC();
        if (extSegments && result)
            result = ReCalcAllExtSegmentsCRC();
        return result;
    } catch (const CDBException& e) {
        ProgressEnd();
        FatalDBError(e);
        ShowError(e);
    } catch (const std::exception&) {
        ProgressEnd();
    }
    return 0;
}

int CResourceManager::ReCalcAllBaseObjsCRC()
{
    CDatabaseEx& database = *d->connection;
    return RunTablePass(database, CountObjectsStatement,
                        "Пересчет контрольных сумм для базовых объектов и модулей", [&] {
        CBRModulesRec modules(&database);
        modules.SetNoParam();
        modules.Open(CRecordset::forwardOnly, ModuleRowsStatement, CRecordset::readOnly);
        if (!ForEachRow(modules, "Модуль – ", modules.m_moduleName, [&] {
                if (!modules.m_objectData.empty())
                    WriteChecksum(database, "[dbo].[xModules]", Checksum(modules.m_objectData),
                                  "[ModuleCode]", modules.m_moduleCode, "");
            }))
            return false;
        modules.Close();
        CBRClassRec objects(&database, 0);
        objects.SetNoParam();
        objects.m_strSort = "[id_ObjectType]";
        objects.Open(CRecordset::forwardOnly, ObjectRowsStatement, CRecordset::readOnly);
        return ForEachRow(objects, "Базовый Объект – ", objects.m_objectName, [&] {
            if (!objects.m_objectData.empty())
                WriteChecksum(database, "[dbo].[xObjects]", Checksum(objects.m_objectData),
                              "[ObjectName]", objects.m_objectName,
                              text::Format(" AND [id_ObjectType] = %d",
                                           static_cast<int>(objects.m_objectType)));
        });
    });
}

int CResourceManager::ReCalcAllSubstObjsCRC()
{
    CDatabaseEx& database = *d->connection;
    return RunTablePass(database, "SELECT COUNT(id_ObjectType) FROM [dbo].[xObjectsSubst]",
                        "Пересчет контрольных сумм для объектов замещения", [&] {
        CBRSubstRec rows(&database);
        rows.SetNoParam();
        rows.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
        return ForEachRow(rows, "Объект замещения – ", rows.m_objectName, [&] {
            if (!rows.m_objectData.empty())
                WriteChecksum(database, "[dbo].[xObjectsSubst]", Checksum(rows.m_objectData),
                              "[ObjectName]", rows.m_objectName,
                              text::Format(" AND [id_ObjectType] = %d AND [id_Group] = %d",
                                           static_cast<int>(rows.m_objectType),
                                           static_cast<int>(rows.m_groupId)));
        });
    });
}

int CResourceManager::ReCalcAllExtSegmentsCRC()
{
    CDatabaseEx& database = *d->connection;
    return RunTablePass(database, "SELECT COUNT(id_Replacement) FROM [dbo].[xExtraSegments]",
                        "Пересчет контрольных сумм для доп. сегментов", [&] {
        CExtraSegmentsRec rows(&database);
        rows.Open(CRecordset::forwardOnly, SegmentRows, CRecordset::readOnly);
        return ForEachRow(rows, "Доп. сегмент – ", rows.m_objectName, [&] {
            // Every row, an empty code too: its checksum is that of one zero byte.
            WriteChecksum(database, "[xExtraSegments]", SegmentChecksum(rows.m_segmentCode),
                          "[ObjectName]", rows.m_objectName,
                          text::Format(" AND [id_Replacement] = %d AND [id_Group] = %d",
                                       static_cast<int>(rows.m_replacementId),
                                       static_cast<int>(rows.m_groupId)));
        });
    });
}

int CResourceManager::ReCalcBaseObjCRC(std::int32_t kind, const char* name)
{
    return RunRowRecalc(false, [&] {
        CBRClassRec row(d->connection, 0);
        row.m_paramObjectType = kind;
        row.m_paramObjectName = name ? name : "";
        row.Open(CRecordset::dynaset, ObjectRowStatement, CRecordset::none);
        if (row.IsEOF())
            return false;
        return WriteRowChecksum(row, Checksum(row.m_objectData),
                                {&row.m_description, &row.m_link, &row.m_fileName});
    });
}

int CResourceManager::ReCalcModuleCRC(const char* moduleCode)
{
    return RunRowRecalc(true, [&] {
        CBRModulesRec row(d->connection);
        row.m_paramModuleCode = moduleCode ? moduleCode : "";
        row.Open(CRecordset::dynaset, ModuleRowStatement, CRecordset::none);
        if (row.IsEOF())
            return false;
        return WriteRowChecksum(row, Checksum(row.m_objectData), {});
    });
}

int CResourceManager::ReCalcSubstObjCRC(std::int32_t kind, const char* name, int groupId)
{
    return RunRowRecalc(true, [&] {
        CBRSubstRec row(d->connection);
        row.m_paramObjectType = kind;
        row.m_paramObjectName = name ? name : "";
        row.m_paramGroupId = groupId;
        row.Open(CRecordset::dynaset, nullptr, CRecordset::none);
        if (row.IsEOF())
            return false;
        return WriteRowChecksum(row, Checksum(row.m_objectData),
                                {&row.m_description, &row.m_link, &row.m_fileName});
    });
}

int CResourceManager::ReCalcExtSegmentCRC(int replacementId, const char* name, int groupId)
{
    return RunRowRecalc(true, [&] {
        CExtraSegmentKeyRec row(d->connection);
        row.m_paramObjectName = name ? name : "";
        row.m_strFilter = text::Format("[id_Replacement] = %d AND [ObjectName] = ? AND "
                                       "[id_Group] = %d",
                                       replacementId, groupId);
        row.Open(CRecordset::dynaset, SegmentRows, CRecordset::none);
        if (row.IsEOF())
            return false;
        return WriteRowChecksum(row, SegmentChecksum(row.m_segmentCode), {});
    });
}

bool CResourceManager::OperationObjectData(TOperationObjectData& operation)
{
    bool result = false;
    try {
        std::unique_ptr<CBRItem> item = CreateResource(operation.kind, 1);
        if (item && operation.data && item->Unpack(*operation.data) == RM_OK) {
            BRItemForm& form = item->GetForm();
            const std::string oldId = form.m_developerId;
            if (operation.newDeveloperId)
                form.m_developerId = operation.newDeveloperId;
            if (operation.newProtection)
                form.m_protection = *operation.newProtection != 0;
            std::vector<std::uint8_t> packed;
            if (item->Pack(packed) == RM_OK) {
                *operation.data = std::move(packed);
                operation.checksum = Checksum(*operation.data);
                operation.log += "\t\tСтарый ИР: " + oldId + "\r\n";
                result = true;
            }
        }
    } catch (const std::exception&) {
        result = false;
    }
    operation.log += std::string("\t\tРезультат : ") + (result ? "ОК" : "Error") + "\r\n";
    return result;
}

bool CResourceManager::GetDevIdFromObjectData(std::int32_t kind,
                                              const std::vector<std::uint8_t>& data,
                                              std::string& developerId, std::int32_t& protection)
{
    try {
        std::unique_ptr<CBRItem> item = CreateResource(kind, 1);
        if (!item || item->Unpack(data) != RM_OK)
            return false;
        developerId = item->GetForm().m_developerId;
        protection = item->GetForm().m_protection ? 1 : 0;
        return true;
    } catch (const std::exception&) {
        ui::AppMessageBox("Некорректный формат объекта", MB_OK);
        return false;
    }
}
