// Literals, names and data measurements of the repository recordsets.
#include "RecordsetTexts_p.h"

#include <quordata/CDynamicRecord.h>
#include <quordata/FatalDBError.h>

#include <odbc/CDBException.h>
#include <text/CaseRules.h>

namespace quorstores::detail {
namespace {

// The room a file table's [data] is read into when nothing is known of it (0xFF000).
constexpr std::int32_t DefaultDataLimit = 1044480;
constexpr std::int32_t DataLimitMargin = 255;

}

std::string SqlLiteral(std::string_view text)
{
    std::string literal = "'";
    for (char c : text) {
        if (c == '\'')
            literal += '\'';
        literal += c;
    }
    return literal + "'";
}

std::string BracketedName(std::string_view name)
{
    std::string bracketed = "[";
    for (char c : name) {
        if (c == ']')
            bracketed += ']';
        bracketed += c;
    }
    return bracketed + "]";
}

std::string HelpDatabasePrefixOf(std::string setting)
{
    text::Trim(setting);
    const std::size_t point = setting.rfind('.');
    std::string schema = point == std::string::npos ? setting : setting.substr(point + 1);
    text::Trim(schema);
    if (schema.size() >= 2 && schema.front() == '[' && schema.back() == ']')
        schema = schema.substr(1, schema.size() - 2);
    if (schema.empty())
        schema = "dbo";
    return BracketedName(schema) + ".";
}

std::int32_t MeasuredDataLimit(CDatabase* database, const std::string& table,
                               const std::string& condition, std::int32_t limit)
{
    std::string sql = "SELECT MAX(DATALENGTH([data])) FROM " + table;
    if (!condition.empty())
        sql += " WHERE " + condition;
    try {
        CDynamicRecord record(database);
        record.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        std::int32_t longest = 0;
        if (!record.IsEOF() && record.GetFieldData(0, longest) >= 0 && longest > limit)
            limit = longest;
        record.Close();
    } catch (const CDBException& e) {
        // The measurement is a hint for the binding: without it the default room serves.
        FatalDBError(e);
    }
    return limit > 0 ? limit + DataLimitMargin : DefaultDataLimit;
}

}
