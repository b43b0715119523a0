// The eight export object kinds: tables, column lists, keys, captions and their columns.
#include "quormover/ExpObject.h"

#include "Support_p.h"
#include "Texts_p.h"

#include <text/Format.h>

// Describes, for each kind, one table: its column lists, the WHERE text that finds a row, a query
// for the longest value and a key that can be compared across objects. Columns() ties column names
// to members of the object, and the shared field exchange and SQL formatting walk that list, so
// its order has to agree with the select list followed by the binary list. GetCommonKey reduces an
// object to a CommonExpObject; CreateExpObject goes the other way, from a key to an object with
// little more than its key members filled. Text that enters a WHERE clause passes through
// DoubleQuotes first.
std::string quormover::DoubleQuotes(std::string_view value)
{
    std::string out;
    // Room for a value without quotes; each quote found adds one character, so the string may
    // still grow.
    out.reserve(value.size());
    for (const char c : value) {
        // Inside an SQL literal a quote is written twice: it's becomes it''s. The outer quotes are
        // left to the caller. A value must pass through once only, as a second pass would double
        // the pair again.
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out;
}

namespace {

using T = ExpColumnType;

// The loaded text serves as the format string and needs one %s for the name. The name is an
// argument, so a percent sign in it is printed as it stands.
std::string Caption(quormover::TextId id, const std::string& name)
{
    return text::Format(quormover::LoadText(id), name.c_str());
}

}

// Base objects.

int ExpBaseObject::GetKind() const { return 0; }
// The subquery is correlated with xObjects by name, so the list works only in a statement where
// that table is in scope under that name. TOP 1 keeps the subquery to a single value even if
// xObjectTypes holds a type twice; more than one row there would be an error.
std::string ExpBaseObject::GetSelectList() const
{
    return "(SELECT TOP 1 OT.[ObjectType] FROM xObjectTypes OT WHERE OT.id_ObjectType = "
           "xObjects.id_ObjectType) AS [ObjectType], [id_ObjectType], [ObjectName], "
           "[Description], [Creator], [CreateDate],[Editor], [EditDate], [Link], [FileName],  "
           "[CRC], [DevId]";
}
// The select list without [ObjectType], which is looked up in xObjectTypes. FormatValues leaves
// out the column with the Caption role to match, so names and values pair up from [id_ObjectType]
// to [DevId].
std::string ExpBaseObject::GetInsertList() const
{
    return "[id_ObjectType], [ObjectName], [Description], [Creator], [CreateDate],[Editor], "
           "[EditDate], [Link], [FileName],  [CRC], [DevId]";
}
// The order is that of the Binary entries at the end of Columns(); FormatValues writes the values
// in that order.
std::string ExpBaseObject::GetBinaryList() const { return "[ObjectData], [CompiledData]"; }
std::string ExpBaseObject::GetTableName() const { return "[xObjects]"; }
std::string ExpBaseObject::GetTempTableName() const { return "[#quortmp_xObjects]"; }
// Type and name together find the row, so a name may occur again under another type. Type 4 and
// the name it's give [id_ObjectType] = 4 AND [ObjectName] = 'it''s'. The temporary string behind
// c_str() lives until Format has returned.
std::string ExpBaseObject::GetKeyWhere() const
{
    return text::Format("[id_ObjectType] = %d AND [ObjectName] = '%s'", id_ObjectType,
                        quormover::DoubleQuotes(ObjectName).c_str());
}
// MAX passes over NULL, so a row without compiled data does not disturb the result; only a table
// with no data at all gives NULL, which AdjustMaxDataLength tests for.
std::string ExpBaseObject::GetMaxLenSQL() const
{
    return "SELECT MAX( T.MaxLen ) FROM ( SELECT DATALENGTH(ObjectData) AS MaxLen FROM "
           "dbo.[xObjects] UNION   SELECT DATALENGTH(CompiledData) AS MaxLen FROM "
           "dbo.[xObjects] ) T";
}
// Gives the same length as the UNION form in one pass over the table. It relies on GREATEST
// ignoring a NULL argument, as PostgreSQL does: with no compiled data anywhere, the longest
// ObjectData still wins. A new binary column has to be added to both forms.
std::string ExpBaseObject::GetMaxLenOneScanSQL() const
{
    return "SELECT GREATEST( MAX( DATALENGTH(ObjectData) ), MAX( DATALENGTH(CompiledData) ) ) "
           "FROM dbo.[xObjects]";
}
// Sets just the members that make up this kind's key and leaves the others as they came, so the
// caller should pass a fresh key. DevID stays out: two objects with the same type and name are the
// same whoever their developer is.
bool ExpBaseObject::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = id_ObjectType;
    key.ObjectName = ObjectName;
    return true;
}
// The text takes two strings here, the type name first and then the object name, so it cannot go
// through Caption.
std::string ExpBaseObject::GetProtocolName() const
{
    return text::Format(quormover::LoadText(quormover::TextBaseObject),
                        ObjectTypeName(id_ObjectType), ObjectName.c_str());
}
// The position in this list is the column's number for the null flags: [ObjectType] is 0, [DevID]
// is 11, [CompiledData] is 13. Moving an entry without moving it in the SQL lists would pair
// values and flags with the wrong columns. The entries point into this object, so the list must
// not outlive it or be used for a copy. A text length of 0 means that the current long-value limit
// applies.
std::vector<ExpColumn> ExpBaseObject::Columns()
{
    return {
        {"[ObjectType]", T::Text, 255, &ObjectType, ExpColumn::Caption},
        {"[id_ObjectType]", T::Number, 0, &id_ObjectType},
        {"[ObjectName]", T::Text, 255, &ObjectName},
        {"[Description]", T::Text, 0, &Description},
        {"[Creator]", T::Text, 255, &Creator, ExpColumn::Creator},
        {"[CreateDate]", T::Date, 0, &CreateDate},
        {"[Editor]", T::Text, 255, &Editor, ExpColumn::Editor},
        {"[EditDate]", T::Date, 0, &EditDate},
        {"[Link]", T::Text, 255, &Link},
        {"[FileName]", T::Text, 255, &FileName},
        {"[CRC]", T::Number, 0, &CRC},
        {"[DevID]", T::Text, 255, &DevID},
        {"[ObjectData]", T::Binary, 0, &ObjectData},
        {"[CompiledData]", T::Binary, 0, &CompiledData},
    };
}
// Copies the values through the concrete type, so nothing is sliced off. The base part goes
// through ExpObject's own copy constructor, which takes over the loaded state and the null flags.
std::unique_ptr<ExpObject> ExpBaseObject::Clone() const
{
    return std::make_unique<ExpBaseObject>(*this);
}

// Modules.

int ExpModule::GetKind() const { return 1; }
std::string ExpModule::GetSelectList() const
{
    return "[ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], [EditDate], "
           "[Description], [Link], [FileName], [CRC], [DevID], [AppName]";
}
std::string ExpModule::GetBinaryList() const { return "[ObjectData]"; }
std::string ExpModule::GetTableName() const { return "[xModules]"; }
std::string ExpModule::GetTempTableName() const { return "[#quortmp_xModules]"; }
// The code alone finds a module; ModuleName is only shown to the user in GetProtocolName and takes
// no part in the key.
std::string ExpModule::GetKeyWhere() const
{
    return text::Format("[ModuleCode] = '%s'", quormover::DoubleQuotes(ModuleCode).c_str());
}
std::string ExpModule::GetMaxLenSQL() const
{
    return "SELECT MAX( DATALENGTH(ObjectData) ) FROM dbo.[xModules]";
}
// The type in a common key is a different numbering from GetKind: a module is kind 1 but type 11.
// CreateExpObject switches on the type, so the number here and its case there have to stay equal.
bool ExpModule::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = 11;
    key.ObjectName = ModuleCode;
    return true;
}
std::string ExpModule::GetProtocolName() const
{
    return Caption(quormover::TextModules, ModuleName);
}
// [Description] has length 0 and is bound with the long-value limit, while GetMaxLenSQL measures
// [ObjectData] alone.
std::vector<ExpColumn> ExpModule::Columns()
{
    return {
        {"[ModuleCode]", T::Text, 255, &ModuleCode},
        {"[ModuleName]", T::Text, 255, &ModuleName},
        {"[Creator]", T::Text, 255, &Creator, ExpColumn::Creator},
        {"[CreateDate]", T::Date, 0, &CreateDate},
        {"[Editor]", T::Text, 255, &Editor, ExpColumn::Editor},
        {"[EditDate]", T::Date, 0, &EditDate},
        {"[Description]", T::Text, 0, &Description},
        {"[Link]", T::Text, 255, &Link},
        {"[FileName]", T::Text, 255, &FileName},
        {"[CRC]", T::Number, 0, &CRC},
        {"[DevID]", T::Text, 255, &DevID},
        {"[AppName]", T::Text, 255, &AppName},
        {"[ObjectData]", T::Binary, 0, &ObjectData},
    };
}
std::unique_ptr<ExpObject> ExpModule::Clone() const
{
    return std::make_unique<ExpModule>(*this);
}

// Report files.

int ExpReport::GetKind() const { return 2; }
std::string ExpReport::GetSelectList() const
{
    return "[name_report], [filename], [extention], [description], [owner], [filesize], "
           "[state], [zipsize], [date_edit], [DevId]";
}
std::string ExpReport::GetBinaryList() const { return "[data]"; }
std::string ExpReport::GetTableName() const { return "[x_report]"; }
std::string ExpReport::GetTempTableName() const { return "[#quortmp_x_report]"; }
// One report name may exist with several extensions, so both parts are needed to reach a single
// report.
std::string ExpReport::GetKeyWhere() const
{
    return text::Format("[name_report] = '%s' AND [extention] = '%s'",
                        quormover::DoubleQuotes(name_report).c_str(),
                        quormover::DoubleQuotes(extention).c_str());
}
std::string ExpReport::GetMaxLenSQL() const
{
    return "SELECT MAX( DATALENGTH(Data) ) FROM dbo.[x_report]";
}
// The one kind that fills ReportExt. Without it, two reports with one name and different
// extensions would compare as the same object.
bool ExpReport::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = 10;
    key.ObjectName = name_report;
    key.ReportExt = extention;
    return true;
}
std::string ExpReport::GetProtocolName() const
{
    return Caption(quormover::TextReports, name_report);
}
// [owner] has a role of its own, apart from Editor: FormatValues replaces it with the editor's
// name, but leaves it NULL where the row had no owner.
std::vector<ExpColumn> ExpReport::Columns()
{
    return {
        {"[name_report]", T::Text, 255, &name_report},
        {"[filename]", T::Text, 255, &filename},
        {"[extention]", T::Text, 255, &extention},
        {"[description]", T::Text, 255, &description},
        {"[owner]", T::Text, 255, &owner, ExpColumn::Owner},
        {"[filesize]", T::Number, 0, &filesize},
        {"[state]", T::Number, 0, &state},
        {"[zipsize]", T::Number, 0, &zipsize},
        {"[date_edit]", T::Date, 0, &date_edit},
        {"[DevId]", T::Text, 255, &DevId},
        {"[data]", T::Binary, 0, &data},
    };
}
std::unique_ptr<ExpObject> ExpReport::Clone() const
{
    return std::make_unique<ExpReport>(*this);
}

// Pictures.

int ExpPics::GetKind() const { return 3; }
std::string ExpPics::GetSelectList() const
{
    return "[DevId], [Name], [Type], [Size_X], [Size_Y]";
}
std::string ExpPics::GetBinaryList() const { return "[Data]"; }
std::string ExpPics::GetTableName() const { return "[xImage]"; }
std::string ExpPics::GetTempTableName() const { return "[#quortmp_xImage]"; }
// Pictures are told apart by name within a developer, so two developers can each have a picture of
// the same name.
std::string ExpPics::GetKeyWhere() const
{
    return text::Format("[Name] = '%s' AND [DevId] = '%s'", quormover::DoubleQuotes(Name).c_str(),
                        quormover::DoubleQuotes(DevId).c_str());
}
std::string ExpPics::GetMaxLenSQL() const
{
    return "SELECT MAX( DATALENGTH(Data) ) FROM dbo.[xImage]";
}
// DevID goes into the key to match GetKeyWhere. IsSameKey compares it by its GUID digits, so
// braces and letter case make no difference there, whereas the WHERE text compares the string as
// stored.
bool ExpPics::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = 14;
    key.ObjectName = Name;
    key.DevID = DevId;
    return true;
}
std::string ExpPics::GetProtocolName() const
{
    return Caption(quormover::TextPictures, Name);
}
std::vector<ExpColumn> ExpPics::Columns()
{
    return {
        {"[DevId]", T::Text, 255, &DevId},
        {"[Name]", T::Text, 255, &Name},
        {"[Type]", T::Text, 255, &Type},
        {"[Size_X]", T::Number, 0, &Size_X},
        {"[Size_Y]", T::Number, 0, &Size_Y},
        {"[Data]", T::Binary, 0, &Data},
    };
}
std::unique_ptr<ExpObject> ExpPics::Clone() const
{
    return std::make_unique<ExpPics>(*this);
}

// Help files.

int ExpHelp::GetKind() const { return 4; }
std::string ExpHelp::GetSelectList() const { return "[DevID], [HelpFileName], [InstallDate]"; }
std::string ExpHelp::GetBinaryList() const { return "[HelpFileData]"; }
std::string ExpHelp::GetTableName() const { return "[xHelp]"; }
std::string ExpHelp::GetTempTableName() const { return "[#quortmp_xHelp]"; }
// The file name is unique only together with the developer, as for pictures.
std::string ExpHelp::GetKeyWhere() const
{
    return text::Format("[HelpFileName] = '%s' AND [DevId] = '%s'",
                        quormover::DoubleQuotes(HelpFileName).c_str(),
                        quormover::DoubleQuotes(DevId).c_str());
}
std::string ExpHelp::GetMaxLenSQL() const
{
    return "SELECT MAX( DATALENGTH(HelpFileData) ) FROM dbo.[xHelp]";
}
// Type 8 with both name and developer: CreateExpObject needs the two of them to rebuild an object
// whose GetKeyWhere finds the row.
bool ExpHelp::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = 8;
    key.ObjectName = HelpFileName;
    key.DevID = DevId;
    return true;
}
std::string ExpHelp::GetProtocolName() const
{
    return Caption(quormover::TextHelpFiles, HelpFileName);
}
std::vector<ExpColumn> ExpHelp::Columns()
{
    return {
        {"[DevId]", T::Text, 255, &DevId},
        {"[HelpFileName]", T::Text, 255, &HelpFileName},
        {"[InstallDate]", T::Date, 0, &InstallDate},
        {"[HelpFileData]", T::Binary, 0, &HelpFileData},
    };
}
std::unique_ptr<ExpObject> ExpHelp::Clone() const
{
    return std::make_unique<ExpHelp>(*this);
}

// .NET assemblies.

int ExpNetAssemb::GetKind() const { return 5; }
std::string ExpNetAssemb::GetSelectList() const
{
    return "[AssemblyName], [Editor], [EditDate], [Description], [CRC], [DevId]";
}
std::string ExpNetAssemb::GetBinaryList() const { return "[AssemblyData]"; }
std::string ExpNetAssemb::GetTableName() const { return "[xAssembly]"; }
std::string ExpNetAssemb::GetTempTableName() const { return "[#quortmp_xAssembly]"; }
std::string ExpNetAssemb::GetKeyWhere() const
{
    return text::Format("[AssemblyName] = '%s'", quormover::DoubleQuotes(AssemblyName).c_str());
}
std::string ExpNetAssemb::GetMaxLenSQL() const
{
    return "SELECT MAX( DATALENGTH(AssemblyData) ) FROM dbo.[xAssembly]";
}
// DevId is read with the row but kept out of the key, so an assembly of the same name from another
// developer counts as the same one.
bool ExpNetAssemb::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = 13;
    key.ObjectName = AssemblyName;
    return true;
}
std::string ExpNetAssemb::GetProtocolName() const
{
    return Caption(quormover::TextAssemblies, AssemblyName);
}
std::vector<ExpColumn> ExpNetAssemb::Columns()
{
    return {
        {"[AssemblyName]", T::Text, 255, &AssemblyName},
        {"[Editor]", T::Text, 255, &Editor, ExpColumn::Editor},
        {"[EditDate]", T::Date, 0, &EditDate},
        {"[Description]", T::Text, 255, &Description},
        {"[CRC]", T::Number, 0, &CRC},
        {"[DevId]", T::Text, 255, &DevId},
        {"[AssemblyData]", T::Binary, 0, &AssemblyData},
    };
}
std::unique_ptr<ExpObject> ExpNetAssemb::Clone() const
{
    return std::make_unique<ExpNetAssemb>(*this);
}

// Developers.

int ExpDeveloper::GetKind() const { return 6; }
std::string ExpDeveloper::GetSelectList() const { return "[DevId], [CompanyName], [E_mail]"; }
std::string ExpDeveloper::GetBinaryList() const
{
    return "[Logotype], [SupportLetterTemplate], [PageAbout]";
}
std::string ExpDeveloper::GetTableName() const { return "[xDevelopers]"; }
std::string ExpDeveloper::GetTempTableName() const { return "[#quortmp_xDevelopers]"; }
// The row is found by DevId alone, though the common key also carries the company name; GetRowKey
// gives the key that agrees with this clause.
std::string ExpDeveloper::GetKeyWhere() const
{
    return text::Format("[DevId] = '%s'", quormover::DoubleQuotes(DevId).c_str());
}
// One branch for each of the three binary columns. UNION drops equal lengths, which cannot change
// the maximum.
std::string ExpDeveloper::GetMaxLenSQL() const
{
    return "SELECT MAX( T.MaxLen ) FROM(\tSELECT DATALENGTH(Logotype) AS MaxLen FROM "
           "dbo.[xDevelopers] UNION \tSELECT DATALENGTH(SupportLetterTemplate) AS MaxLen FROM "
           "dbo.[xDevelopers] UNION \tSELECT DATALENGTH(PageAbout) AS MaxLen FROM "
           "dbo.[xDevelopers] ) T";
}
std::string ExpDeveloper::GetMaxLenOneScanSQL() const
{
    return "SELECT GREATEST( MAX( DATALENGTH(Logotype) ), MAX( DATALENGTH(SupportLetterTemplate) "
           "), MAX( DATALENGTH(PageAbout) ) ) FROM dbo.[xDevelopers]";
}
bool ExpDeveloper::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = 15;
    key.ObjectName = CompanyName;
    key.DevID = DevId;
    return true;
}
// Identifies the row as GetKeyWhere does. If a company is renamed under the same DevId, the common
// keys of the old and new rows differ, while their row keys are equal.
void ExpDeveloper::GetRowKey(CommonExpObject& key) const
{
    // Cleared first, so that a name or extension left from an earlier use of the key cannot spoil
    // the comparison.
    key = CommonExpObject{};
    key.id_ObjectType = 15;
    key.DevID = DevId;
}
std::string ExpDeveloper::GetProtocolName() const
{
    return Caption(quormover::TextDevelopers, CompanyName);
}
std::vector<ExpColumn> ExpDeveloper::Columns()
{
    return {
        {"[DevId]", T::Text, 255, &DevId},
        {"[CompanyName]", T::Text, 512, &CompanyName},
        {"[E_mail]", T::Text, 512, &E_mail},
        {"[Logotype]", T::Binary, 0, &Logotype},
        {"[SupportLetterTemplate]", T::Binary, 0, &SupportLetterTemplate},
        {"[PageAbout]", T::Binary, 0, &PageAbout},
    };
}
std::unique_ptr<ExpObject> ExpDeveloper::Clone() const
{
    return std::make_unique<ExpDeveloper>(*this);
}

// Applications.

int ExpApp::GetKind() const { return 7; }
std::string ExpApp::GetSelectList() const
{
    return "[AppName], [AppVer], [CopyrightInfo], [DevID]";
}
// Empty to agree with Columns(), which has no Binary entry for this kind; GetBinFieldCount gives
// 0.
std::string ExpApp::GetBinaryList() const { return {}; }
std::string ExpApp::GetTableName() const { return "[xApp]"; }
std::string ExpApp::GetTempTableName() const { return "[#quortmp_xApp]"; }
std::string ExpApp::GetKeyWhere() const
{
    return text::Format("[AppName] = '%s'", quormover::DoubleQuotes(AppName).c_str());
}
std::string ExpApp::GetMaxLenSQL() const
{
    return "SELECT MAX( DATALENGTH(CopyrightInfo) ) FROM dbo.[xApp]";
}
bool ExpApp::GetCommonKey(CommonExpObject& key) const
{
    key.id_ObjectType = 16;
    key.ObjectName = AppName;
    return true;
}
std::string ExpApp::GetProtocolName() const
{
    return Caption(quormover::TextApplications, AppName);
}
std::vector<ExpColumn> ExpApp::Columns()
{
    return {
        {"[AppName]", T::Text, 256, &AppName},
        {"[AppVer]", T::Text, 255, &AppVer},
        {"[CopyrightInfo]", T::Text, 0, &CopyrightInfo},
        {"[DevID]", T::Text, 255, &DevID},
    };
}
std::unique_ptr<ExpObject> ExpApp::Clone() const
{
    return std::make_unique<ExpApp>(*this);
}

// The object returned holds enough for GetKeyWhere and GetCommonKey; its other data still has to
// be read. The caller owns it and must test for null.
std::unique_ptr<ExpObject> CreateExpObject(const CommonExpObject& key)
{
    switch (key.id_ObjectType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    // These types share xObjects, so the type number itself has to be kept in the object as part
    // of its key.
    case 12: {
        auto object = std::make_unique<ExpBaseObject>();
        object->id_ObjectType = key.id_ObjectType;
        object->ObjectName = key.ObjectName;
        // Filled by hand because a select would otherwise supply it through the subquery.
        object->ObjectType = ObjectTypeName(key.id_ObjectType);
        return object;
    }
    case 8: {
        auto object = std::make_unique<ExpHelp>();
        object->HelpFileName = key.ObjectName;
        object->DevId = key.DevID;
        return object;
    }
    // Both name and extension are copied, or GetKeyWhere would look for a report with an empty
    // extension.
    case 10: {
        auto object = std::make_unique<ExpReport>();
        object->name_report = key.ObjectName;
        object->extention = key.ReportExt;
        return object;
    }
    case 11: {
        auto object = std::make_unique<ExpModule>();
        object->ModuleCode = key.ObjectName;
        return object;
    }
    case 13: {
        auto object = std::make_unique<ExpNetAssemb>();
        object->AssemblyName = key.ObjectName;
        return object;
    }
    case 14: {
        auto object = std::make_unique<ExpPics>();
        object->Name = key.ObjectName;
        object->DevId = key.DevID;
        return object;
    }
    // A type without a case, such as 6 or 9, gives null and not an empty object.
    default:
        return nullptr;
    }
}
