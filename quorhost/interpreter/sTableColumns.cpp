// The names of a script recordset's columns as its select list gives them, and the
// attribute texts (mask and heading) that follow the columns there.
#include "interpreter/sTable.h"

#include "QuotingPairs.h"

#include "interpreter/sField.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <odbc/CODBCFieldInfo.h>
#include <text/CaseRules.h>

#include <cstring>

namespace {

void TrimRight(std::string& text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
}

// The first "[" of an item at or after `from` outside braces, double quotes, apostrophes
// and parentheses.
std::size_t AttributeStart(const std::string& item, std::size_t from)
{
    const char* text = item.c_str();
    for (std::size_t i = from; i < item.size();) {
        const char c = text[i];
        if (c == '[')
            return i;
        if (c == '{' || c == '"' || c == '\'' || c == '(')
            if (const char* after = interp::SkipPair(text + i, 5)) {
                i = static_cast<std::size_t>(after - text);
                continue;
            }
        ++i;
    }
    return std::string::npos;
}

// Where the attribute of an item may begin: a name in brackets ("[t].[c]", or the first
// column's "[c]", which the statement keeps as a name) is passed over.
std::size_t AttributeSearchFrom(const std::string& item, bool firstItem)
{
    if (item.empty() || item[0] != '[')
        return 0;
    const std::size_t dot = item.find('.');
    if (dot != std::string::npos) {
        const std::size_t close = item.find(']', dot);
        return close == std::string::npos ? 0 : close + 1;
    }
    if (!firstItem)
        return 0;
    const std::size_t close = item.find(']');
    return close == std::string::npos ? 0 : close + 1;
}

// The items of a select list: split at commas outside every pair, leading blanks gone.
std::vector<std::string> SelectItems(const std::string& list)
{
    std::vector<std::string> items;
    std::string copy = list;
    for (char* item = copy.data(); *item;) {
        char* rest = sUtil::NextChr(item, ',', 1);
        items.emplace_back(sUtil::skipBlank(item));
        item = rest;
    }
    return items;
}

// The first name of a FROM clause, its quotes and brackets gone.
std::string FirstTable(const std::string& from)
{
    const char* start = sUtil::skipBlank(from.c_str());
    if (*start == '#')
        return {};
    std::string table;
    for (const char* p = start; *p && *p != ' ' && *p != ',' && *p != '('
                                && static_cast<unsigned char>(*p) > ' ';
         ++p)
        if (*p != '"' && *p != '[' && *p != ']')
            table += *p;
    return table;
}

// The name an item gives a column the driver named without a table: the item's dotted
// name, its quotes and brackets gone, when it is a plain one ("t.col", "[t].[col]",
// t."Col"); an expression or an alias keeps the driver's name.
bool QualifiedByItem(const std::string& item, std::string& name)
{
    if (item.find('.') == std::string::npos || sStatement::wordWhole(item.c_str(), "AS", 1))
        return false;
    std::string plain;
    for (char c : item)
        if (c != '"' && c != '[' && c != ']')
            plain += c;
    if (plain.empty() || sField::is_it_Calc_Field(plain.c_str(), false))
        return false;
    name = plain;
    return true;
}

}

bool sTable::NameColumns(const char* selectSql, std::vector<std::string>& names,
                         std::vector<std::string>& attributes, std::string& table)
{
    attributes.assign(names.size(), std::string());
    table.clear();
    if (!selectSql)
        return false;
    sStatement statement(sUtil::skipQueryMarks(selectSql), nullptr);
    std::string list = statement.getKeyWord(sStatement::SELECT);
    if (list.empty())
        return false;
    std::size_t length = 0;
    const char* body = list.c_str();
    if (sStatement::wordBegin(body, "DISTINCT", &length))
        body = sUtil::skipBlank(sUtil::skipBlank(body) + length);
    const std::vector<std::string> items = SelectItems(body);
    table = FirstTable(statement.getKeyWord(sStatement::FROM));

    std::size_t next = 0;
    bool star = false;
    for (std::size_t column = 0; column < names.size(); ++column) {
        std::string& name = names[column];
        const bool driverNamed = !name.empty();
        if (!star) {
            std::string item = next < items.size() ? items[next] : std::string();
            const bool first = next == 0;
            ++next;
            std::string trimmed = item;
            TrimRight(trimmed);
            if (trimmed == "*" || item.find(".*") != std::string::npos) {
                // The star's columns follow until one matches the next item.
                star = true;
            } else {
                const std::size_t at = AttributeStart(item, AttributeSearchFrom(item, first));
                if (at != std::string::npos) {
                    attributes[column] = item.substr(at);
                    item.resize(at);
                }
                TrimRight(item);
                if (!driverNamed)
                    name = item;
                else if (name.find('.') == std::string::npos)
                    QualifiedByItem(item, name);
            }
        } else if (next < items.size() && driverNamed) {
            // A column after a star is the next item's when its name begins that item.
            std::string item = items[next];
            std::string_view compared = item;
            if (name.find('.') == std::string::npos) {
                const std::size_t dot = compared.find('.');
                if (dot != std::string_view::npos)
                    compared.remove_prefix(dot + 1);
            }
            if (compared.size() >= name.size()
                && text::EqualNoCase(compared.substr(0, name.size()), name)) {
                ++next;
                const std::size_t at = AttributeStart(item, AttributeSearchFrom(item, false));
                if (at != std::string::npos) {
                    attributes[column] = item.substr(at);
                    item.resize(at);
                }
                TrimRight(item);
                QualifiedByItem(item, name);
            }
        }
        if (driverNamed && !table.empty() && name.find('.') == std::string::npos
            && !sField::is_it_Calc_Field(name.c_str(), false))
            name = table + "." + name;
    }
    return true;
}

void sTable::getNameFromSql()
{
    m_columnAttributes.clear();
    m_tableName.clear();
    if (m_nFields == 0 || m_selectSql.empty())
        return;
    const short count = GetODBCFieldCount();
    std::vector<std::string> names;
    for (short i = 0; i < count; ++i)
        names.push_back(FieldDescription(i).m_strName);
    if (!NameColumns(m_selectSql.c_str(), names, m_columnAttributes, m_tableName))
        return;
    // Every later look-up and generated statement sees the names so.
    for (short i = 0; i < count; ++i)
        FieldDescription(i).m_strName = names[static_cast<std::size_t>(i)];
}

bool sTable::getFromSql(std::string_view attribute, char letter, std::string& text,
                        std::size_t* position)
{
    text.clear();
    // The attribute begins at the first "[" outside quotes.
    std::size_t open = std::string_view::npos;
    char quote = 0;
    for (std::size_t i = 0; i < attribute.size(); ++i) {
        const char c = attribute[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            open = i;
            break;
        }
    }
    if (position)
        *position = open;
    if (open == std::string_view::npos)
        return false;
    const std::size_t close = attribute.find(']', open + 1);
    if (close == std::string_view::npos)
        return false;
    if (letter == 'M') {
        text.assign(attribute.substr(open + 1, close - open - 1));
        return true;
    }
    std::size_t at = close + 1;
    while (at < attribute.size() && static_cast<unsigned char>(attribute[at]) <= ' ')
        ++at;
    if (at < attribute.size() && (attribute[at] == '"' || attribute[at] == '\'')) {
        const char mark = attribute[at];
        for (std::size_t i = at + 1; i < attribute.size() && attribute[i] != mark; ++i)
            if (attribute[i] != '~')
                text += attribute[i];
    }
    return true;
}

bool sTable::getFromSql(int column, char letter, std::string& text) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_columnAttributes.size()) {
        text.clear();
        return false;
    }
    return getFromSql(m_columnAttributes[static_cast<std::size_t>(column)], letter, text);
}
