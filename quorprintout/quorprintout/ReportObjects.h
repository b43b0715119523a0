// The report engine's object model as report preparation uses it: a report with its
// options, sections and their objects, database tables and parameter definitions. The
// report runner implements it over the engine; every operation raises the engine's error
// (a CException) when the engine refuses.
#pragma once
#include <time/COleDateTime.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace report {

// A font object of the engine; only its face name is changed here.
class Font
{
public:
    virtual ~Font() = default;
    virtual void SetFaceName(const std::string& faceName) = 0;
};

// A value for a parameter's current values: 16-bit or 32-bit integers, a double, a truth
// value, a date (with a date only, a time only, or both), or a text; monostate is the empty
// value given for a date that does not parse.
struct DateValue
{
    enum Part { DateOnly, TimeOnly, DateAndTime };
    Part part;
    COleDateTime value;
    bool operator==(const DateValue&) const = default;
};
using Value = std::variant<std::monostate, std::int16_t, std::int32_t, double, bool, DateValue,
                           std::string>;

class Report;

// An object of a section. Kind 1 (a field) and kind 2 (a text) have one font, kind 2 also
// text elements with one font each; kind 7 (a cross tab) has ten fonts; kind 5 is a
// subreport.
class ReportObject
{
public:
    virtual ~ReportObject() = default;
    virtual int Kind() = 0;
    // Font `slot`: 0 for kinds 1 and 2, 0 to 9 for kind 7 in the engine's order.
    virtual std::unique_ptr<Font> GetFont(int slot) = 0;
    virtual void PutFont(int slot, Font& font) = 0;
    virtual int TextElementCount() = 0;
    // Elements from 1.
    virtual std::unique_ptr<Font> GetTextElementFont(int element) = 0;
    virtual void PutTextElementFont(int element, Font& font) = 0;
    virtual std::unique_ptr<Report> OpenSubreport() = 0;
};

class ReportTable
{
public:
    virtual ~ReportTable() = default;
    virtual std::string GetLocation() = 0;
    virtual void SetLocation(const std::string& first, const std::string& location,
                             const std::string& third) = 0;
    virtual void SetName(const std::string& name) = 0;
};

class ReportParameter
{
public:
    virtual ~ReportParameter() = default;
    virtual std::string GetName() = 0;
    virtual void ClearCurrentValues() = 0;
    virtual int GetValueType() = 0;
    virtual void AddCurrentValue(const Value& value) = 0;
};

// Indexes count from 1, as the engine's collections do.
class Report
{
public:
    virtual ~Report() = default;
    // Writes report option `position` (110, 20, 58, 60, 44) with an integer.
    virtual void SetOption(int position, int value) = 0;
    virtual int SectionCount() = 0;
    virtual int ObjectCount(int section) = 0;
    virtual std::unique_ptr<ReportObject> Object(int section, int index) = 0;
    virtual int TableCount() = 0;
    virtual std::unique_ptr<ReportTable> Table(int index) = 0;
    virtual int ParameterCount() = 0;
    virtual std::unique_ptr<ReportParameter> Parameter(int index) = 0;
};

}
