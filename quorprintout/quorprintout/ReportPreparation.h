// Preparing an opened report for a request: its options, its font, its tables pointed at
// the request's database, its parameters, and the same for every subreport.
#pragma once
#include <quorprintout/CReportProfile.h>
#include <quorprintout/ReportObjects.h>

#include <functional>
#include <string>

void PrepareReport(report::Report& report, const CReportProfile& profile);
void ApplyReportFont(report::Report& report, const std::string& faceName);
void SetReportParameters(report::Report& report, const CReportProfile& profile);

namespace report {

// Where a table of the report is pointed: the location written and, for a procedure,
// also its name.
struct TableLocation
{
    std::string location;
    bool setName = false;
};
// The schema of a table name in the database, "dbo" when the look-up has none.
using SchemaLookup = std::function<std::string(const std::string& table)>;
TableLocation RewriteTableLocation(const std::string& location, const std::string& database,
                                   const SchemaLookup& schemaOf);

// The name a parameter definition is asked for: without "{?Pm-?", "{?" and "}".
std::string ParameterLookupName(std::string name);
// The value a text gives a parameter of a value type; false for a type that takes none.
bool ConvertParameterValue(int valueType, const std::string& text, Value& value);

}
