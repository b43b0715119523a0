// A cross tab (a pivot table) built in memory from three row sources: the column query
// (key, heading), the row query (key, heading) and the data query (row key, column key,
// value). Cells keep the number they stand for beside their text, so totals never depend
// on how a text was formatted for the user.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class sField;
class sFieldsManager;
class sTable;

namespace browsers {

// The flags of a cross-tab text.
enum CrossFlag : std::uint32_t {
    CrossRowsWithoutData = 0x1,
    CrossTotalsRow = 0x2,
    CrossTotalsColumn = 0x4,
    CrossDropEmptyColumns = 0x8,
    CrossNoCategory = 0x10,
    CrossMismatchIsError = 0x20,
    CrossNoCategoryInTotals = 0x40,
};

// "flags {column query; row query; data query}" (braces or parentheses optional).
struct CrossTabText
{
    std::uint32_t flags = 0;
    std::string columnQuery;
    std::string rowQuery;
    std::string dataQuery;
};
CrossTabText ParseCrossTab(std::string_view text);

// One query's rows, each its column texts; `columns` is the query's result column count.
struct CrossRows
{
    int columns = 0;
    std::vector<std::vector<std::string>> rows;
};

struct CrossCell
{
    // The value as the data query gave it, or a sum written as a plain number ("." for
    // the decimal point), so the grid shows it through the value field's mask.
    std::string text;
    double number = 0;
    std::int64_t integer = 0;
    bool hasNumber = false;
};

struct CrossTab
{
    bool ok = false;
    // The data error's text when the data did not fit and the flags make that an error.
    std::string error;
    // Field titles: the row heading first, then one per column key, then the no-category
    // and totals fields when they exist.
    std::vector<std::string> titles;
    int noCategoryField = -1;
    int totalsField = -1;
    // Each row's cells; a row may be shorter than the titles (missing cells are empty).
    std::vector<std::vector<CrossCell>> rows;
};

// Every row of an open recordset, as its texts; a recordset that cannot be read raises.
CrossRows ReadCrossRows(sTable& table);

// The value field's kind: integers are summed in 64 bits.
struct CrossValue
{
    bool integer = false;
};

// Builds the tab. The first field shows the row query's heading, or its key when the row
// query has a single column. `language` picks the labels (1 and below Russian).
CrossTab BuildCrossTab(std::uint32_t flags, const std::string& headingTitle,
                       const CrossRows& columns, const CrossRows& rows, const CrossRows& data,
                       const CrossValue& value, int language);

// Fills an empty manager: a string field for the heading, and for the rest copies of the
// value field (type, size, precision, flags and mask) under the tab's titles; a record per
// row, empty cells null.
void FillCrossTab(const CrossTab& tab, const sField& value, sFieldsManager& manager);

}
