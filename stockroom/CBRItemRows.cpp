// The rows of the resource objects: reading an object's row (its own, the version that
// applies to a user, the user's substitution version) and writing it with its checksum.
#include "CBRItem.h"

#include "RecordDates.h"
#include "stockroom/BrowserViews.h"
#include "stockroom/CBRClassRec.h"
#include "stockroom/CBRModulesRec.h"
#include "stockroom/CBRSubstRec.h"
#include "stockroom/Checksums.h"
#include "stockroom/ModuleEntry.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>

using namespace stockroom;

namespace {

std::string Trimmed(const std::string& text)
{
    return std::string(text::TrimView(text));
}

// Texts the repository keeps as a single space when they are empty.
std::string SpaceWhenEmpty(const std::string& text)
{
    return text.empty() ? std::string(" ") : text;
}

// Runs a row operation: an error of the system's gives `failed`, a database error after
// FatalDBError and, with `showDatabaseError`, its text with the warning icon.
template <class Result, class Operation>
Result RunRowOperation(Result failed, bool showDatabaseError, Operation operation)
{
    try {
        return operation();
    } catch (const CDBException& e) {
        FatalDBError(e);
        if (showDatabaseError)
            GetModuleErrorHandler().ErrMessageBox(e.m_strError, ui::MainWindow(), nullptr,
                                                  MB_ICONWARNING);
        return failed;
    } catch (const CException&) {
        return failed;
    }
}

void TakeCompiledData(CBRItem& item, CRecordset& row, std::vector<std::uint8_t>& compiled)
{
    if (item.GetType() == BRTypeZScript && !row.IsFieldNull(&compiled)) {
        // A compiled part that does not read leaves what was read; the source still loads.
        (void)static_cast<BRZScriptForm&>(item.GetForm()).UnPackZCompiledData(compiled);
    }
}

// What a row of a version (a substitution version or the base object through the view)
// gives the record: the group, the help texts trimmed, the edit date, the compiled code.
template <class Row>
void TakeVersion(CBRItem& item, Row& row, std::vector<std::uint8_t>& data)
{
    BRItemForm& form = item.GetForm();
    data = std::move(row.m_objectData);
    form.m_groupId = row.IsFieldNull(&row.m_groupId) ? 0 : row.m_groupId;
    form.m_groupName = row.m_groupName;
    form.m_helpPage = Trimmed(row.m_link);
    form.m_helpFile = Trimmed(row.m_fileName);
    form.m_editDate = ToOleDate(row.m_editDate, row.IsFieldNull(&row.m_editDate));
    TakeCompiledData(item, row, row.m_compiledData);
}

// A column written as null, in a new row as in an edited one.
template <class Field>
void WriteNull(CRecordset& row, Field& field)
{
    field = Field();
    row.SetFieldNull(&field);
}

// [CompiledData] of a Z procedure: its packed compiled code, or null without any.
void PutCompiledData(const CBRItem& item, CRecordset& row, std::vector<std::uint8_t>& compiled)
{
    const auto& form = static_cast<const BRZScriptForm&>(item.GetForm());
    if (form.m_compiledCode.empty() || form.PackZCompiledData(compiled) != RM_OK)
        WriteNull(row, compiled);
}

}

bool CBRItem::ReadRow(CDatabaseEx* database, const char* name, std::vector<std::uint8_t>& data,
                      int shortColumns)
{
    return RunRowOperation(false, true, [&] {
        CBRClassLTRec row(database, shortColumns);
        row.m_paramObjectType = GetType();
        row.m_paramObjectName = name ? name : "";
        row.Open(AFX_DB_USE_DEFAULT_TYPE, nullptr, CRecordset::readOnly);
        if (row.IsEOF())
            return false;
        BRItemForm& form = GetForm();
        if (!shortColumns) {
            form.m_objectName = row.m_objectName;
            form.m_createDate = ToOleDate(row.m_createDate, row.IsFieldNull(&row.m_createDate));
            form.m_creator = row.m_creator;
            form.m_editor = row.m_editor;
            form.m_description = row.m_description;
        }
        form.m_objectType = GetType();
        form.m_editDate = ToOleDate(row.m_editDate, row.IsFieldNull(&row.m_editDate));
        form.m_helpPage = Trimmed(row.m_link);
        form.m_helpFile = Trimmed(row.m_fileName);
        data = std::move(row.m_objectData);
        TakeCompiledData(*this, row, row.m_compiledData);
        return true;
    });
}

bool CBRModule::ReadRow(CDatabaseEx* database, const char* name, std::vector<std::uint8_t>& data,
                        int)
{
    return RunRowOperation(false, false, [&] {
        CBRModulesLTRec row(database);
        row.m_paramModuleCode = name ? name : "";
        row.Open(AFX_DB_USE_DEFAULT_TYPE, nullptr, CRecordset::readOnly);
        if (row.IsEOF())
            return false;
        m_form.m_objectName = row.m_moduleCode;
        m_form.m_objectType = BRTypeModule;
        m_form.m_createDate = ToOleDate(row.m_createDate, row.IsFieldNull(&row.m_createDate));
        m_form.m_editDate = ToOleDate(row.m_editDate, row.IsFieldNull(&row.m_editDate));
        m_form.m_creator = row.m_creator;
        m_form.m_editor = row.m_editor;
        m_form.m_description = row.m_description;
        m_form.m_moduleName = row.m_moduleName;
        m_form.m_helpPage = Trimmed(row.m_link);
        m_form.m_helpFile = Trimmed(row.m_fileName);
        data = std::move(row.m_objectData);
        return true;
    });
}

bool CBRItem::ReadViewRow(CDatabaseEx* database, const char* name,
                          std::vector<std::uint8_t>& data, const char* userName)
{
    return RunRowOperation(false, true, [&] {
        CBRBaseAndSubstDataRec row(database);
        row.SetUserName(userName);
        row.m_paramType = GetType();
        row.m_paramObjectName = name ? name : "";
        row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (row.IsEOF())
            return false;
        GetForm().m_objectName = row.m_objectName;
        TakeVersion(*this, row, data);
        return true;
    });
}

bool CBRItem::ReadUserSubstRow(CDatabaseEx* database, const char* name,
                               std::vector<std::uint8_t>& data)
{
    return RunRowOperation(false, false, [&] {
        CBRSubstDataRec row(database, 0);
        row.m_strFilter =
            "OS.[id_ObjectType] = ? AND OS.[ObjectName] = ? AND UOS.[id_ObjectType] = "
            "OS.[id_ObjectType] AND UOS.[ObjectName] = OS.[ObjectName] AND UOS.[id_Group] = "
            "OS.[id_Group] AND U.[OS_SupportEnabled] = 1 AND (U.[UserName] = current_user OR "
            "U.[id_User] = 0) AND U.[id_User] = UOS.[id_User]  AND G.[id_Group] = OS.[id_Group]";
        row.m_strSort = "[ForAll] ASC";
        row.m_paramObjectType = GetType();
        row.m_paramObjectName = name ? name : "";
        row.Open(CRecordset::snapshot,
                 "SELECT OS.[EditDate], OS.[ObjectData], G.[GroupName], G.[id_Group], "
                 "OS.[Link], OS.[FileName], OS.[CompiledData], (CASE U.id_User WHEN 0 THEN 1 "
                 "ELSE 0 END) AS [ForAll] FROM [dbo].[xObjectsSubst] OS, "
                 "[dbo].[xUser_ObjectSubst] UOS, [dbo].[xUsers] U, [dbo].[xSegmentGroups] G ",
                 CRecordset::readOnly);
        if (row.IsEOF())
            return false;
        TakeVersion(*this, row, data);
        return true;
    });
}

RM_RETTYPE CBRItem::SaveRow(CDatabaseEx* database, const char* name,
                            const std::vector<std::uint8_t>& data, const std::string& description)
{
    return RunRowOperation(RM_FAILED, false, [&] {
        CBRClassRec row(database, 0);
        row.m_paramObjectType = GetType();
        row.m_paramObjectName = name ? name : "";
        row.Open(CRecordset::dynamic,
                 "SELECT [id_ObjectType], [ObjectName], [Description], [Creator], "
                 "[CreateDate], [Editor], [EditDate], [Link], [FileName], [ObjectData], "
                 "[CompiledData], [CRC] , [DevID] FROM [dbo].[xObjects] WHERE "
                 "[id_ObjectType] = ? And [ObjectName] = ?",
                 CRecordset::none);
        if (row.IsEOF())
            row.AddNew();
        else
            row.Edit();
        row.m_objectName = name ? name : "";
        row.m_objectType = GetType();
        row.m_description = SpaceWhenEmpty(description);
        row.m_link = SpaceWhenEmpty(row.m_link);
        row.m_fileName = SpaceWhenEmpty(row.m_fileName);
        row.m_objectData = data;
        row.m_crc = CalcCrc(data.data(), data.size());
        if (GetType() == BRTypeZScript)
            PutCompiledData(*this, row, row.m_compiledData);
        row.Update();
        return RM_OK;
    });
}

RM_RETTYPE CBRZScript::SaveRow(CDatabaseEx* database, const char* name,
                               const std::vector<std::uint8_t>& data,
                               const std::string& description)
{
    return CBRItem::SaveRow(database, name, data, description);
}

RM_RETTYPE CBRModule::SaveRow(CDatabaseEx* database, const char* name,
                              const std::vector<std::uint8_t>& data,
                              const std::string& description)
{
    return RunRowOperation(RM_FAILED, false, [&] {
        CBRModulesRec row(database);
        row.m_paramModuleCode = name ? name : "";
        row.Open(CRecordset::dynamic,
                 "SELECT [ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], "
                 "[EditDate], [Description], [Link], [FileName], [ObjectData], [CRC] , [DevID] "
                 "FROM [dbo].[xModules] WHERE [ModuleCode] = ? ",
                 CRecordset::none);
        if (row.IsEOF())
            row.AddNew();
        else
            row.Edit();
        row.m_moduleName = m_form.m_moduleName;
        row.m_link = SpaceWhenEmpty(row.m_link);
        row.m_fileName = SpaceWhenEmpty(row.m_fileName);
        row.m_moduleCode = name ? name : "";
        row.m_description = SpaceWhenEmpty(description);
        row.m_objectData = data;
        row.m_crc = CalcCrc(data.data(), data.size());
        // The column holds a GUID: a module without a developer has none.
        if (m_form.m_developerId.empty())
            WriteNull(row, row.m_devId);
        else
            row.m_devId = m_form.m_developerId;
        row.Update();
        return RM_OK;
    });
}

RM_RETTYPE CBRBrowser::SaveRow(CDatabaseEx* database, const char* name,
                               const std::vector<std::uint8_t>& data,
                               const std::string& description)
{
    // The view and the row are one change: a view that cannot be made saves nothing. Inside
    // a transaction of the caller's, the caller ends it.
    bool own = false;
    const auto end = [&](bool commit) {
        if (own)
            commit ? database->CommitTrans() : database->Rollback();
    };
    try {
        own = database->BeginTrans();
        if (RemakeView(database, m_form) == 0) {
            end(false);
            return RM_NOVIEW;
        }
    } catch (const CDBException& e) {
        FatalDBError(e);
        end(false);
        return RM_FAILED;
    } catch (const CException&) {
        end(false);
        return RM_FAILED;
    }
    const RM_RETTYPE result = CBRItem::SaveRow(database, name, data, description);
    try {
        end(result == RM_OK);
    } catch (const CDBException& e) {
        FatalDBError(e);
        return RM_FAILED;
    }
    return result;
}
