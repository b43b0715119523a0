// Report preparation: options, font, table locations and parameters, for the report and
// each subreport in it.
#include <quorprintout/ReportPreparation.h>

#include <quorprintout/CSchemaTables.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <text/CaseRules.h>

#include <cmath>
#include <cstdlib>

namespace {

// Makes an opened report ready to run: PrepareReport sets engine options, replaces fonts, points
// the tables at the connection's database and fills the parameters, then calls itself on each
// subreport with the same profile. The helpers in namespace report only turn texts into locations,
// names and typed values; the font and parameter passes write their results into the report.
// Sections, objects, text elements, tables and parameters are counted from 1, font slots from 0.
constexpr int KindField = 1;
constexpr int KindText = 2;
constexpr int KindSubreport = 5;
constexpr int KindCrossTab = 7;
constexpr int CrossTabFonts = 10;

// Only the face name changes: the rest of the font read from the slot goes back with it.
void GiveFaceName(report::ReportObject& object, int slot, const std::string& faceName)
{
    const std::unique_ptr<report::Font> font = object.GetFont(slot);
    font->SetFaceName(faceName);
    object.PutFont(slot, *font);
}

// The search restarts at the beginning after each cut, so a match formed by joining the two sides
// goes too. `part` must not be empty, since an empty text is found every time.
void RemoveAll(std::string& text, std::string_view part)
{
    for (std::size_t at; (at = text.find(part)) != std::string::npos;)
        text.erase(at, part.size());
}

// The leading decimal number of a text, after blanks and a sign: 0 when there is none.
long LeadingInteger(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

double LeadingNumber(const char* text)
{
    return std::strtod(text, nullptr);
}

// Gives an empty value, not an error, when the text is no date or time.
report::Value DateOf(const std::string& text, report::DateValue::Part part)
{
    COleDateTime value;
    if (!value.ParseDateTime(text.c_str()))
        return std::monostate{};
    // A date only keeps the day, a time only the time of day.
    const double days = value.m_dt;
    // m_dt counts days, with the time of day as the fraction: 45000.75 becomes 45000 as a date and
    // 0.75, or 18:00, as a time.
    if (part == report::DateValue::DateOnly)
        value.m_dt = std::floor(days);
    else if (part == report::DateValue::TimeOnly)
        value.m_dt = days - std::floor(days);
    return report::DateValue{part, value};
}

// The sections' objects one by one.
template <class Visit>
void ForEachObject(report::Report& report, Visit visit)
{
    for (int section = 1; section <= report.SectionCount(); ++section)
        for (int index = 1; index <= report.ObjectCount(section); ++index)
            visit(*report.Object(section, index));
}

}

namespace report {

// The flag in the result tells PrepareReport to rename the table as well; it is set for procedures
// and clear for tables and views.
TableLocation RewriteTableLocation(const std::string& location, const std::string& database,
                                   const SchemaLookup& schemaOf)
{
    if (text::ToUpper(location).find("PROC(") != std::string::npos) {
        const std::size_t open = location.find('(');
        const std::size_t close = location.find(')');
        // Without a closing bracket after the opening one, the name runs to the end of the text.
        // "Proc(Sales;1)" gives "Sales;1", as this branch returns before the semicolon is looked
        // at.
        const std::size_t end = close == std::string::npos || close < open ? location.size()
                                                                            : close;
        return {location.substr(open + 1, end - open - 1), true};
    }
    // "Sales;1" without the PROC wrapper loses its suffix and becomes "Sales".
    if (const std::size_t semicolon = location.find(';'); semicolon != std::string::npos)
        return {location.substr(0, semicolon), true};
    // A location without a dot is taken whole. With database "Shop" and schema "dbo", "Orders"
    // becomes "Shop.dbo.Orders".
    const std::string table = location.substr(0, location.find('.'));
    return {database + "." + schemaOf(table) + "." + table, false};
}

std::string ParameterLookupName(std::string name)
{
    // The longer prefix has to be tested first, because "{?" also occurs in it: "{?Pm-?Id}" gives
    // "Id", where the second branch would leave "Pm-?Id". A name with neither prefix is returned
    // unchanged, closing brace included.
    if (name.find("{?Pm-?") != std::string::npos) {
        RemoveAll(name, "{?Pm-?");
        RemoveAll(name, "}");
    } else if (name.find("{?") != std::string::npos) {
        RemoveAll(name, "{?");
        RemoveAll(name, "}");
    }
    return name;
}

// False means the type has no conversion here and `value` was left as it was.
bool ConvertParameterValue(int valueType, const std::string& text, Value& value)
{
    switch (valueType) {
    case 1:
    case 2:
    case 3:
    case 4:
        value = static_cast<std::int16_t>(LeadingInteger(text));
        return true;
    case 5:
    case 6:
        value = static_cast<std::int32_t>(LeadingInteger(text));
        return true;
    case 7:
        value = LeadingNumber(text.c_str());
        return true;
    case 8:
        // One dollar sign is skipped, and only as the very first character: "$12.5" gives 12.5.
        value = LeadingNumber(text.c_str() + (text.rfind('$', 0) == 0 ? 1 : 0));
        return true;
    case 9:
        // Other texts count as numbers, so "2" is true, while "0" and "yes" are false.
        if (text::EqualNoCase(text, "TRUE"))
            value = true;
        else if (text::EqualNoCase(text, "FALSE"))
            value = false;
        else
            value = LeadingNumber(text.c_str()) != 0;
        return true;
    case 10:
        value = DateOf(text, DateValue::DateOnly);
        return true;
    case 11:
        value = DateOf(text, DateValue::TimeOnly);
        return true;
    case 12:
        value = text;
        return true;
    case 16:
        value = DateOf(text, DateValue::DateAndTime);
        return true;
    default:
        return false;
    }
}

}

void ApplyReportFont(report::Report& report, const std::string& faceName)
{
    ForEachObject(report, [&](report::ReportObject& object) {
        switch (object.Kind()) {
        case KindField:
            GiveFaceName(object, 0, faceName);
            break;
        case KindText: {
            const int elements = object.TextElementCount();
            // A text object without elements takes the font in its own slot 0; otherwise each
            // element has a font to change.
            if (elements < 1) {
                GiveFaceName(object, 0, faceName);
                break;
            }
            for (int element = 1; element <= elements; ++element) {
                const std::unique_ptr<report::Font> font = object.GetTextElementFont(element);
                font->SetFaceName(faceName);
                object.PutTextElementFont(element, *font);
            }
            break;
        }
        case KindCrossTab:
            for (int slot = 0; slot < CrossTabFonts; ++slot)
                GiveFaceName(object, slot, faceName);
            break;
        default:
            break;
        }
    });
}

void SetReportParameters(report::Report& report, const CReportProfile& profile)
{
    for (int index = 1; index <= report.ParameterCount(); ++index) {
        const std::unique_ptr<report::ReportParameter> parameter = report.Parameter(index);
        const std::string name = report::ParameterLookupName(parameter->GetName());
        std::string text;
        // A name the caller does not know is skipped before the clearing below, so the parameter
        // keeps the values it had.
        if (profile.pfnGetValue == nullptr || !profile.pfnGetValue(name.c_str(), text))
            continue;
        parameter->ClearCurrentValues();
        report::Value value;
        // The old values are already gone here: a type without conversion leaves the parameter
        // with no current value, while an unreadable date adds an empty one.
        if (report::ConvertParameterValue(parameter->GetValueType(), text, value))
            parameter->AddCurrentValue(value);
    }
}

void PrepareReport(report::Report& report, const CReportProfile& profile)
{
    report.SetOption(110, 0);
    for (const int position : {20, 58, 60, 44})
        report.SetOption(position, 1);
    if (!profile.strFontName.empty())
        ApplyReportFont(report, profile.strFontName);
    const std::string database =
        profile.pConnection != nullptr ? profile.pConnection->GetDatabaseName() : std::string();
    // "dbo" is the answer without a connection and also when the query finds no row. Each call
    // opens a recordset of its own.
    const report::SchemaLookup schemaOf = [&](const std::string& table) {
        std::string schema = "dbo";
        if (profile.pConnection == nullptr)
            return schema;
        try {
            CSchemaTables schemas(profile.pConnection);
            // The name has to be in place before Open, which sends it as the query's parameter.
            schemas.m_strTableName = table;
            schemas.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
            if (!schemas.IsEOF())
                schema = schemas.m_strTableSchema;
            schemas.Close();
        } catch (const CDBException&) {
            // A look-up that fails leaves the table in dbo.
        }
        return schema;
    };
    for (int index = 1; index <= report.TableCount(); ++index) {
        const std::unique_ptr<report::ReportTable> table = report.Table(index);
        const report::TableLocation target =
            report::RewriteTableLocation(table->GetLocation(), database, schemaOf);
        table->SetLocation("", target.location, "");
        // Tables and views keep their name and get only a new location.
        if (target.setName)
            table->SetName(target.location);
    }
    SetReportParameters(report, profile);
    // The recursion ends at reports that hold no subreport.
    ForEachObject(report, [&](report::ReportObject& object) {
        if (object.Kind() == KindSubreport)
            PrepareReport(*object.OpenSubreport(), profile);
    });
}
