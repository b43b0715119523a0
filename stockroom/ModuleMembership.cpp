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
#include <deque>
#include <initializer_list>
#include <optional>

#include <sql.h>
#include <sqlext.h>

namespace stockroom {

namespace {

// Names and codes are bound at the 255 characters the columns hold.
constexpr std::size_t NameWidth = 255;

// Used for the link and the file name of a module row, which are written as one space where they
// would be empty.
std::string SpaceWhenEmpty(const std::string& text)
{
    return text.empty() ? std::string(" ") : text;
}

// A text bound as a parameter of a statement.
class TextParameter
{
public:
    // Copies at most 255 characters into a zero-filled buffer of 256, so a terminator remains: of
    // a text of 300 characters the first 255 are bound.
    TextParameter(CArrayPointParam& params, const char* name, std::string_view text)
        : m_buffer(NameWidth + 1, '\0')
    {
        text.copy(m_buffer.data(), std::min(text.size(), NameWidth));
        params.AddParam(name, reinterpret_cast<char**>(m_buffer.data()), m_buffer.size(),
                        SQL_VARCHAR, SQL_PARAM_INPUT);
    }

private:
    // The parameter list holds a pointer into this buffer, so the object must live until the
    // statement has been executed.
    std::vector<char> m_buffer;
};

// Asks for a row with this code; it takes both a successful query and at least one returned field
// to answer true.
bool SourceHasModule(CDatabaseEx& source, const std::string& code)
{
    CArrayPointParam params;
    TextParameter bound(params, "ModuleCode", code);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    return source.GetOneRecord("SELECT [ModuleCode] FROM [dbo].[xModules] WHERE [ModuleCode] = ?",
                               row, &params)
           && row.GetSize() > 0;
}

// Looks for a link row of the module, the type and the name; its existence is the answer, and its
// contents are not read.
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

// Works in two ways. Without a code it writes nothing and lists the destination's modules that the
// source has too, returning 0. With a code it copies that module's row, lists the one module and
// returns whether the row was inserted, updated or not found in the source.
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
        // Walks from the end, so an erased element does not shift those still to be visited.
        for (std::size_t i = modules.size(); i-- > 0;)
            if (!SourceHasModule(source, modules[i].m_moduleCode))
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
        return 0;
    }
    CBRModulesRec from(&source);
    from.m_paramModuleCode = moduleCode;
    from.Open(CRecordset::forwardOnly, ModuleRowStatement, CRecordset::readOnly);
    // Nothing has been written at this point, and the list of modules stays empty.
    if (from.IsEOF())
        return CQueryObjectCopy::StatusNotInSource;
    modules.push_back({from.m_moduleCode, from.m_moduleName, 0, 1});
    CBRModulesRec to(&destination);
    to.m_paramModuleCode = moduleCode;
    // Opened for writing, because the same recordset either adds the row or edits the one it
    // found.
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
        // A new row keeps the module's creation date; a row in place keeps its own.
        to.m_createDate = from.m_createDate;
        // Columns are marked by the address of their member. The list has to name each member
        // assigned above, so a new column goes into both places.
        for (void* field : std::initializer_list<void*>{
                 &to.m_moduleCode, &to.m_moduleName, &to.m_creator, &to.m_createDate,
                 &to.m_editor, &to.m_editDate, &to.m_description, &to.m_link, &to.m_fileName,
                 &to.m_devId})
            to.SetFieldDirty(field);
        // NULL is a state kept beside the member, and copying the member does not carry it over.
        // It is set here for each column concerned.
        if (from.IsFieldNull(&from.m_devId))
            to.SetFieldNull(&to.m_devId);
        if (from.IsFieldNull(&from.m_editDate))
            to.SetFieldNull(&to.m_editDate);
        if (from.IsFieldNull(&from.m_createDate))
            to.SetFieldNull(&to.m_createDate);
    } else {
        // A row in place keeps its name, creator, dates, description and developer. Apart from the
        // data and checksum below, just an empty link or file name is changed.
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
    // From here on the steps serve a new row and an existing one alike, and Update finishes
    // either.
    to.m_crc = from.m_crc;
    to.SetFieldDirty(&to.m_objectData);
    to.SetFieldDirty(&to.m_crc);
    // Missing data in the source stays NULL and does not turn into an empty block.
    if (from.IsFieldNull(&from.m_objectData))
        to.SetFieldNull(&to.m_objectData);
    to.Update();
    return status;
}

namespace {

// One column of a companion row: bytes, or a text read and written through the casts.
struct CompanionColumn
{
    // The bracketed column name; it fills the %s of read and stands by itself in the SET and
    // INSERT lists.
    const char* name;
    bool binary;
    // With "CAST(%s AS varchar(40))" the column [DevID] is selected as CAST([DevID] AS
    // varchar(40)).
    const char* read;    // the select expression, %s the column
    const char* write;   // the parameter's expression
};

// A value of a row read from the source, NULL kept.
struct CompanionValue
{
    // Starts as true, so a value that was not read counts as NULL, not as an empty text.
    bool null = true;
    std::string text;
    std::vector<std::uint8_t> bytes;
};

// The parameters of one statement, each over a buffer of its own.
class CompanionParameters
{
public:
    // Appends one parameter. Parameters are matched to question marks by position, so the calls
    // must follow the order of the marks in the statement.
    void Add(const CompanionValue& value, bool binary)
    {
        Slot& slot = m_slots.emplace_back();
        // The slot is counted already, so the names run P1, P2 and so on.
        const std::string name = "P" + std::to_string(m_slots.size());
        if (binary) {
            slot.buffer.assign(value.bytes.begin(), value.bytes.end());
            // An empty block still gets a buffer of one byte, so that there is an address to pass;
            // the true length, 0, goes through slot.length.
            slot.buffer.resize(std::max<std::size_t>(slot.buffer.size(), 1));
            slot.length = value.null ? SQL_NULL_DATA : static_cast<SQLLEN>(value.bytes.size());
            m_params.AddParam(name.c_str(), reinterpret_cast<std::uint8_t**>(slot.buffer.data()),
                              slot.buffer.size(), &slot.length, SQL_LONGVARBINARY,
                              SQL_PARAM_INPUT);
            return;
        }
        slot.buffer.assign(value.text.begin(), value.text.end());
        // The text is bound with its terminator, so even an empty one has a buffer of one byte.
        slot.buffer.push_back(0);
        const int index = m_params.AddParam(name.c_str(),
                                            reinterpret_cast<char**>(slot.buffer.data()),
                                            slot.buffer.size(), SQL_VARCHAR, SQL_PARAM_INPUT);
        // This form of AddParam is given no length, so NULL is marked afterwards in the length
        // entry of the parameter itself.
        if (value.null)
            m_params[index]->m_pArrayLen[0] = SQL_NULL_DATA;
    }
    // The list points into this object's slots, so the object has to live until the statement has
    // run.
    CArrayPointParam* List() { return &m_params; }

private:
    struct Slot
    {
        std::vector<char> buffer;
        // The address of this member is passed for binary values, which is why the slot itself
        // must not move, and not just its buffer.
        SQLLEN length = 0;
    };
    // Kept in place: the parameters point into the slots.
    std::deque<Slot> m_slots;
    CArrayPointParam m_params;
};

// Reads one row by its key and returns one value per column, in the order of the columns. The
// where text must have one question mark for each key.
std::vector<CompanionValue> ReadRow(CDatabaseEx& database, const char* table,
                                    const std::vector<CompanionColumn>& columns,
                                    const std::string& where,
                                    const std::vector<CompanionValue>& keys, bool& found)
{
    std::string list;
    // Two columns, one plain and one cast, give "[AppName], CAST([DevID] AS varchar(40))".
    for (const CompanionColumn& column : columns)
        list += (list.empty() ? "" : ", ") + text::Format(column.read, column.name);
    CompanionParameters params;
    // Keys go as text, GUIDs too; the where text contains the cast that turns them back.
    for (const CompanionValue& key : keys)
        params.Add(key, false);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    const std::string sql = "SELECT " + list + " FROM [dbo]." + table + " WHERE " + where;
    // A row counts as found only with a field for each column, which lets the loop below index it
    // by column number.
    found = database.GetOneRecord(sql.c_str(), row, params.List())
            && row.GetSize() == static_cast<int>(columns.size());
    // Sized even when no row is found, so a caller may index the result, where each value is then
    // NULL.
    std::vector<CompanionValue> values(columns.size());
    if (!found)
        return values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const CDBVariantEx& field = row[static_cast<int>(i)]->m_varValue;
        // NULL is noted apart from the value, so that copying does not turn it into an empty text
        // or block.
        values[i].null = field.m_dwType == DBVT_NULL;
        if (values[i].null)
            continue;
        if (columns[i].binary)
            field.GetData(values[i].bytes);
        else
            field.GetData(values[i].text, -1);
    }
    return values;
}

// The source's row of the key into the destination: 1 added, 2 replaced, 4 the source has
// none (nothing written).
std::uint16_t CopyCompanionRow(CDatabaseEx& source, CDatabaseEx& destination, const char* table,
                               const std::vector<CompanionColumn>& columns,
                               const std::string& where,
                               const std::vector<CompanionValue>& keys)
{
    bool found = false;
    const std::vector<CompanionValue> values = ReadRow(source, table, columns, where, keys, found);
    if (!found)
        return CQueryObjectCopy::StatusNotInSource;
    bool present = false;
    // Asks just whether the destination has the row: one column is enough, and the returned values
    // are dropped.
    ReadRow(destination, table, {columns.front()}, where, keys, present);
    CompanionParameters params;
    std::string sql;
    if (present) {
        std::string set;
        // The SET values are added first and the keys after them, because the question marks of
        // WHERE come last in the statement.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            set += (set.empty() ? "" : ", ") + std::string(columns[i].name) + " = "
                   + columns[i].write;
            params.Add(values[i], columns[i].binary);
        }
        for (const CompanionValue& key : keys)
            params.Add(key, false);
        sql = "UPDATE [dbo]." + std::string(table) + " SET " + set + " WHERE " + where;
    } else {
        // An INSERT takes no separate keys, so the key columns have to be among the columns or the
        // new row would lack its key.
        std::string names;
        std::string marks;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (names.empty() ? "" : ", ") + std::string(columns[i].name);
            marks += (marks.empty() ? "" : ", ") + std::string(columns[i].write);
            params.Add(values[i], columns[i].binary);
        }
        sql = "INSERT INTO [dbo]." + std::string(table) + " (" + names + ") VALUES (" + marks
              + ")";
    }
    destination.ExecuteSQL_Ex(sql.c_str(), params.List());
    return present ? CQueryObjectCopy::StatusUpdated : CQueryObjectCopy::StatusInserted;
}

// Wraps a text as a value that is not NULL, since a new CompanionValue starts as NULL.
CompanionValue Key(const std::string& text)
{
    CompanionValue value;
    value.null = false;
    value.text = text;
    return value;
}

constexpr const char* Plain = "%s";
// GUIDs and integers pass between the databases as text: this cast reads them, and AsGuid or
// AsInteger turns the parameter back on writing.
constexpr const char* AsText = "CAST(%s AS varchar(40))";
constexpr const char* Parameter = "?";
constexpr const char* AsGuid = "CAST(? AS uniqueidentifier)";
constexpr const char* AsInteger = "CAST(? AS integer)";

}

// Copies the rows that a module refers to: its developer, its application and, when a name is
// given, its icon. Each attempt is recorded with its status, including one for which the source
// had no row. The references are read from the source's module row, and without that row nothing
// is copied.
void CopyModuleCompanions(CDatabaseEx& source, CDatabaseEx& destination,
                          const std::string& moduleCode, const std::string& iconName,
                          std::vector<CCopyCompanion>& companions)
{
    companions.clear();
    bool found = false;
    const std::vector<CompanionValue> module =
        ReadRow(source, "[xModules]", {{"[AppName]", false, Plain, Parameter},
                                       {"[DevID]", false, AsText, AsGuid}},
                "[ModuleCode] = ?", {Key(moduleCode)}, found);
    if (!found)
        return;
    // A NULL column leaves its text empty, so a missing application or developer is skipped in the
    // same way as an empty one.
    const std::string& appName = module[0].text;
    const std::string& devId = module[1].text;
    if (!devId.empty())
        companions.push_back(
            {CCopyCompanion::Developer, devId,
             CopyCompanionRow(source, destination, "[xDevelopers]",
                              {{"[DevID]", false, AsText, AsGuid},
                               {"[CompanyName]", false, Plain, Parameter},
                               {"[E_mail]", false, Plain, Parameter},
                               {"[Logotype]", true, Plain, Parameter},
                               {"[SupportLetterTemplate]", true, Plain, Parameter},
                               {"[PageAbout]", true, Plain, Parameter}},
                              "[DevID] = CAST(? AS uniqueidentifier)", {Key(devId)})});
    if (!appName.empty()) {
        const std::uint16_t status =
            CopyCompanionRow(source, destination, "[xApp]",
                             {{"[AppName]", false, Plain, Parameter},
                              {"[AppVer]", false, Plain, Parameter},
                              {"[CopyrightInfo]", false, Plain, Parameter},
                              {"[DevID]", false, AsText, AsGuid}},
                             "[AppName] = ?", {Key(appName)});
        companions.push_back({CCopyCompanion::Application, appName, status});
        // The module names its application only where the application is.
        if (status != CQueryObjectCopy::StatusNotInSource) {
            // The update works on the destination's module row, so that row has to exist already;
            // with no such row it changes nothing.
            CompanionParameters params;
            params.Add(Key(appName), false);
            params.Add(Key(moduleCode), false);
            destination.ExecuteSQL_Ex(
                "UPDATE [dbo].[xModules] SET [AppName] = ? WHERE [ModuleCode] = ?", params.List());
        }
    }
    // An icon is found by name and developer together, so a module without a developer has no icon
    // to look up.
    if (!iconName.empty() && !devId.empty())
        companions.push_back(
            {CCopyCompanion::Icon, iconName,
             CopyCompanionRow(source, destination, "[xImage]",
                              {{"[DevID]", false, AsText, AsGuid},
                               {"[Name]", false, Plain, Parameter},
                               {"[Type]", false, Plain, Parameter},
                               {"[Size_X]", false, AsText, AsInteger},
                               {"[Size_Y]", false, AsText, AsInteger},
                               {"[Data]", true, Plain, Parameter}},
                              "[Name] = ? AND [DevID] = CAST(? AS uniqueidentifier)",
                              {Key(iconName), Key(devId)})});
}

// Finds the modules in which the membership of one object differs between source and destination,
// and adds one change that lists them. Nothing is written to either database; ApplyModuleLinks
// does that from the collected changes.
void CompareModuleLinks(CDatabaseEx& source, CDatabaseEx& destination,
                        const std::vector<CLinkModule>& modules, std::int32_t type,
                        const std::string& name, std::vector<CObjectLinkModule>& changes)
{
    if (modules.empty())
        return;
    CObjectLinkModule change(type, name);
    change.m_modules = modules;
    // The source's membership is also taken as the wish, so an unedited change makes the
    // destination follow the source.
    for (CLinkModule& module : change.m_modules)
        if (BelongsTo(source, module.m_moduleCode, type, name)) {
            module.m_inSource = 1;
            module.m_wanted = 1;
        }
    for (std::size_t i = change.m_modules.size(); i-- > 0;) {
        const CLinkModule& module = change.m_modules[i];
        // Equal membership needs no change and is dropped. In the source but not in the
        // destination stays as an addition, the reverse as a removal. The walk goes backwards so
        // that erasing does not shift elements still to come.
        if ((module.m_inSource != 0) == BelongsTo(destination, module.m_moduleCode, type, name))
            change.m_modules.erase(change.m_modules.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // An object whose membership agrees everywhere leaves no entry.
    if (!change.m_modules.empty())
        changes.push_back(std::move(change));
}

// Lists the objects that the destination links to a module but the query has no status for. The
// module code is the name of the query's first object; further objects are not looked at. Each
// object found gets a status and a change whose zero flags make ApplyModuleLinks remove the link.
void DifferModuleLists(CDatabaseEx& destination, CQueryObjectCopy& query)
{
    if (query.m_objects.empty())
        return;
    CModuleObjectRec rows(&destination, CModuleObjectRec::ModeModule);
    rows.m_paramModuleCode = query.m_objects[0].m_name;
    rows.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        // The type serves as an index into m_status, so a row with a type outside it is passed
        // over: with 5 maps the types 0 to 4 are accepted.
        if (rows.m_objectType < 0 || rows.m_objectType >= static_cast<int>(query.m_status.size()))
            continue;
        CQueryObjectCopy::StatusMap& status =
            query.m_status[static_cast<std::size_t>(rows.m_objectType)];
        // A name that has a status was dealt with before. This also keeps an object from being
        // listed twice, since its status is set just below.
        if (status.contains(rows.m_objectName))
            continue;
        status[rows.m_objectName] = CQueryObjectCopy::StatusOnlyInDestinationModule;
        CObjectLinkModule change(rows.m_objectType, rows.m_objectName);
        change.m_modules.push_back({rows.m_moduleCode, rows.m_moduleName, 0, 0});
        query.m_moduleLinkChanges.push_back(std::move(change));
    }
}

// Carries out the collected changes by the two flags of each module. In source and wanted inserts
// the link, neither deletes it, and the two mixed cases are changes the user cancelled, which are
// written to the protocol alone. The protocol may be null.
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
                // NOT EXISTS makes a repeated insert do nothing when the link is already there.
                // The type is a number and is formatted in twice; the texts are bound.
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
            // Stays empty for a cancelled change, so the database is not touched.
            if (!sql.empty()) {
                CArrayPointParam params;
                TextParameter code(params, "ModuleCode", module.m_moduleCode);
                TextParameter name(params, "ObjectName", change.m_name);
                // The INSERT has four question marks, code and name twice, and the DELETE two. The
                // second pair is added just for the INSERT, and declared out here so that its
                // buffers still exist when the statement runs.
                std::optional<TextParameter> code2;
                std::optional<TextParameter> name2;
                if (module.m_inSource) {
                    code2.emplace(params, "ModuleCode", module.m_moduleCode);
                    name2.emplace(params, "ObjectName", change.m_name);
                }
                destination.ExecuteSQL_Ex(sql.c_str(), &params);
            }
            // The outcome is written after the statement, so an exception from it leaves the
            // protocol line without the word for success.
            if (protocol)
                protocol->Write(done);
        }
}

}
