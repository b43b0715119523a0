// Module membership during copying.
#include "ModuleMembership.h"

#include "ProtocolFile.h"
#include "RepositoryStatements.h"
#include "stockroom/CBRModulesRec.h"
#include "stockroom/CModuleObjectRec.h"
#include "stockroom/ObjectsCopy.h"

#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <text/Format.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include <sql.h>
#include <sqlext.h>

namespace stockroom {

namespace {

// Names and codes are bound at the 255 characters the columns hold.
constexpr std::size_t NameWidth = 255;

std::string SpaceWhenEmpty(const std::string& text)
{
    return text.empty() ? std::string(" ") : text;
}

// A text bound as a parameter of a statement.
class TextParameter
{
public:
    TextParameter(CArrayPointParam& params, const char* name, std::string_view text)
        : m_buffer(NameWidth + 1, '\0')
    {
        text.copy(m_buffer.data(), std::min(text.size(), NameWidth));
        params.AddParam(name, reinterpret_cast<char**>(m_buffer.data()), m_buffer.size(),
                        SQL_VARCHAR, SQL_PARAM_INPUT);
    }

private:
    std::vector<char> m_buffer;
};

bool SourceHasModule(CDatabaseEx& source, const std::string& code)
{
    CArrayPointParam params;
    TextParameter bound(params, "ModuleCode", code);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    return source.GetOneRecord("SELECT [ModuleCode] FROM [dbo].[xModules] WHERE [ModuleCode] = ?",
                               row, &params)
           && row.GetSize() > 0;
}

bool BelongsTo(CDatabaseEx& database, const std::string& moduleCode, std::int32_t type,
               const std::string& name)
{
    CModuleObjectRec rows(&database, CModuleObjectRec::ModeModuleTypeAndName);
    rows.m_paramModuleCode = moduleCode;
    rows.m_paramObjectType = type;
    rows.m_paramObjectName = name;
    rows.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
    return !rows.IsEOF();
}

}

int CopyModuleRow(CDatabaseEx& source, CDatabaseEx& destination, const char* moduleCode,
                  std::vector<CLinkModule>& modules)
{
    modules.clear();
    if (!moduleCode) {
        CBRModulesRec rows(&destination);
        rows.SetOnlyModuleCode();
        rows.SetNoParam();
        rows.Open(CRecordset::forwardOnly, "SELECT \t\t[ModuleCode], [ModuleName] FROM "
                                           "[dbo].[xModules] ",
                  CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext())
            modules.push_back({rows.m_moduleCode, rows.m_moduleName, 0, 0});
        rows.Close();
        for (std::size_t i = modules.size(); i-- > 0;)
            if (!SourceHasModule(source, modules[i].m_moduleCode))
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
        return 0;
    }
    CBRModulesRec from(&source);
    from.m_paramModuleCode = moduleCode;
    from.Open(CRecordset::forwardOnly, ModuleRowStatement, CRecordset::readOnly);
    if (from.IsEOF())
        return CQueryObjectCopy::StatusNotInSource;
    modules.push_back({from.m_moduleCode, from.m_moduleName, 0, 1});
    CBRModulesRec to(&destination);
    to.m_paramModuleCode = moduleCode;
    to.Open(CRecordset::dynaset, ModuleRowStatement, CRecordset::none);
    int status = CQueryObjectCopy::StatusUpdated;
    if (to.IsEOF()) {
        status = CQueryObjectCopy::StatusInserted;
        to.AddNew();
        to.m_moduleCode = from.m_moduleCode;
        to.m_moduleName = from.m_moduleName;
        to.m_creator = from.m_creator;
        to.m_editor = from.m_editor;
        to.m_editDate = from.m_editDate;
        to.m_description = from.m_description;
        to.m_link = SpaceWhenEmpty(from.m_link);
        to.m_fileName = SpaceWhenEmpty(from.m_fileName);
        to.m_devId = from.m_devId;
        for (void* field : std::initializer_list<void*>{
                 &to.m_moduleCode, &to.m_moduleName, &to.m_creator, &to.m_editor, &to.m_editDate,
                 &to.m_description, &to.m_link, &to.m_fileName, &to.m_devId})
            to.SetFieldDirty(field);
        if (from.IsFieldNull(&from.m_devId))
            to.SetFieldNull(&to.m_devId);
        if (from.IsFieldNull(&from.m_editDate))
            to.SetFieldNull(&to.m_editDate);
    } else {
        to.Edit();
        if (to.m_link.empty()) {
            to.m_link = " ";
            to.SetFieldDirty(&to.m_link);
        }
        if (to.m_fileName.empty()) {
            to.m_fileName = " ";
            to.SetFieldDirty(&to.m_fileName);
        }
    }
    // The checksum goes with the data it is the checksum of.
    to.m_objectData = from.m_objectData;
    to.m_crc = from.m_crc;
    to.SetFieldDirty(&to.m_objectData);
    to.SetFieldDirty(&to.m_crc);
    if (from.IsFieldNull(&from.m_objectData))
        to.SetFieldNull(&to.m_objectData);
    to.Update();
    return status;
}

void CompareModuleLinks(CDatabaseEx& source, CDatabaseEx& destination,
                        const std::vector<CLinkModule>& modules, std::int32_t type,
                        const std::string& name, std::vector<CObjectLinkModule>& changes)
{
    if (modules.empty())
        return;
    CObjectLinkModule change(type, name);
    change.m_modules = modules;
    for (CLinkModule& module : change.m_modules)
        if (BelongsTo(source, module.m_moduleCode, type, name)) {
            module.m_inSource = 1;
            module.m_wanted = 1;
        }
    for (std::size_t i = change.m_modules.size(); i-- > 0;) {
        const CLinkModule& module = change.m_modules[i];
        if ((module.m_inSource != 0) == BelongsTo(destination, module.m_moduleCode, type, name))
            change.m_modules.erase(change.m_modules.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!change.m_modules.empty())
        changes.push_back(std::move(change));
}

void DifferModuleLists(CDatabaseEx& destination, CQueryObjectCopy& query)
{
    if (query.m_objects.empty())
        return;
    CModuleObjectRec rows(&destination, CModuleObjectRec::ModeModule);
    rows.m_paramModuleCode = query.m_objects[0].m_name;
    rows.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        if (rows.m_objectType < 0 || rows.m_objectType >= static_cast<int>(query.m_status.size()))
            continue;
        CQueryObjectCopy::StatusMap& status =
            query.m_status[static_cast<std::size_t>(rows.m_objectType)];
        if (status.contains(rows.m_objectName))
            continue;
        status[rows.m_objectName] = CQueryObjectCopy::StatusOnlyInDestinationModule;
        CObjectLinkModule change(rows.m_objectType, rows.m_objectName);
        change.m_modules.push_back({rows.m_moduleCode, rows.m_moduleName, 0, 0});
        query.m_moduleLinkChanges.push_back(std::move(change));
    }
}

void ApplyModuleLinks(CDatabaseEx& destination, const std::vector<CObjectLinkModule>& changes,
                      ProtocolFile* protocol)
{
    if (protocol)
        protocol->Write("\tСписок измененных связок объектов с модулями [MODULE].[Тип 'OBJECT'] - "
                        "операция :\n");
    for (const CObjectLinkModule& change : changes)
        for (const CLinkModule& module : change.m_modules) {
            if (protocol)
                protocol->Print("\t\t[%s].[%s '%s'] - ", module.m_moduleCode.c_str(),
                                KindName(change.m_type), change.m_name.c_str());
            const char* done = nullptr;
            std::string sql;
            if (module.m_inSource && !module.m_wanted) {
                done = "Добавление отменено пользователем\n";
            } else if (!module.m_inSource && module.m_wanted) {
                done = "Исключение отменено пользователем\n";
            } else if (module.m_inSource) {
                done = "Добавлен\n";
                sql = text::Format(
                    "INSERT INTO [dbo].[xModule_Object] ([ModuleCode], [id_ObjectType], "
                    "[ObjectName]) SELECT ?, %d, ? WHERE NOT EXISTS (SELECT 1 FROM "
                    "[dbo].[xModule_Object] WHERE [ModuleCode] = ? AND [id_ObjectType] = %d AND "
                    "[ObjectName] = ?)",
                    static_cast<int>(change.m_type), static_cast<int>(change.m_type));
            } else {
                done = "Исключен\n";
                sql = text::Format("DELETE FROM [dbo].[xModule_Object] WHERE [ModuleCode] = ? AND "
                                   "[id_ObjectType] = %d AND [ObjectName] = ?",
                                   static_cast<int>(change.m_type));
            }
            if (!sql.empty()) {
                CArrayPointParam params;
                TextParameter code(params, "ModuleCode", module.m_moduleCode);
                TextParameter name(params, "ObjectName", change.m_name);
                std::optional<TextParameter> code2;
                std::optional<TextParameter> name2;
                if (module.m_inSource) {
                    code2.emplace(params, "ModuleCode", module.m_moduleCode);
                    name2.emplace(params, "ObjectName", change.m_name);
                }
                destination.ExecuteSQL_Ex(sql.c_str(), &params);
            }
            if (protocol)
                protocol->Write(done);
        }
}

}
