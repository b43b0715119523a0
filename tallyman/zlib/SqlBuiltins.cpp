// SQL built-ins of one call: an SQL expression's value, the first row of a SELECT into
// variables, and a long column of one row read and written.
#include "BuiltinHandlers.h"
#include "Cursors.h"
#include "LongValue.h"
#include "ProgramStore.h"
#include "TQuery.h"

#include <text/Format.h>

#include <algorithm>
#include <cstring>

namespace zbuiltin {
namespace {

using zcursor::TargetLimit;

// The long column of one row: table/column/key column/key value[/second key column/second
// key value], a key value alone meaning the program text of z_scripts.
struct LongAddress
{
    std::string table = "z_scripts";
    std::string column = "prog";
    std::string keyColumn = "name";
    std::string key;
    std::string secondColumn;
    std::string secondKey;
    bool twoKeys = false;
};

LongAddress AddressOf(std::string_view text)
{
    LongAddress address;
    if (text.find('/') == std::string_view::npos) {
        address.key = std::string(text.substr(0, 31));
        return address;
    }
    std::string* const parts[] = {&address.table,        &address.column, &address.keyColumn,
                                  &address.key,          &address.secondColumn,
                                  &address.secondKey};
    std::size_t index = 0;
    while (index < 6) {
        const std::size_t slash = text.find('/');
        *parts[index++] = std::string(text.substr(0, std::min<std::size_t>(slash, 31)));
        if (slash == std::string_view::npos)
            break;
        text.remove_prefix(slash + 1);
    }
    address.twoKeys = index >= 5;
    return address;
}

// The names of an address go into the statement text: only SQL names may.
bool CheckNames(Z2VM& machine, const LongAddress& address, const char* call)
{
    const std::string* names[] = {&address.table, &address.column, &address.keyColumn,
                                  &address.secondColumn};
    for (const std::string* name : names) {
        if (name == &address.secondColumn && !address.twoKeys)
            continue;
        if (!IsSqlName(*name)) {
            machine.zRuntimeErrorF("%s: недопустимое имя \"%s\" в адресе столбца", call,
                                   name->c_str());
            return false;
        }
    }
    return true;
}

// The key values of the statement, bound as texts of 32 bytes.
struct Keys
{
    char first[32] = {};
    char second[32] = {};
};

void BindKeys(TQuery& query, const LongAddress& address, Keys& keys)
{
    std::snprintf(keys.first, sizeof keys.first, "%s", address.key.c_str());
    std::snprintf(keys.second, sizeof keys.second, "%s", address.secondKey.c_str());
    query.bindParamByName(":p1", 12, sizeof keys.first, keys.first);
    if (address.twoKeys)
        query.bindParamByName(":p2", 12, sizeof keys.second, keys.second);
}

}

// Evaluates a free SQL expression of the program over the one-row table hr_syspay; it is
// SQL the program writes, not a value: a user's text must never be pasted into it.
double DoSqlFunc(Z2VM& machine)
{
    const StringArgument expression = PopString(machine);
    const StringArgument dest = PopString(machine);
    dest.text[0] = 0;
    if (machine.takeSqlTextFailed(expression.address))
        return -1;
    const std::string sql = "select " + std::string(expression.text, expression.Length())
                            + " from hr_syspay";
    TQuery query(sql.c_str(), 20, 0);
    const int found = query.ExecSQL();
    if (found == 0) {
        const int limit = static_cast<int>(std::min(dest.Capacity() - 1, TargetLimit));
        query.Asstring(1, dest.text, limit);
    }
    return found;
}

double SelectInto(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.empty())
        return 0;
    const StringArgument text = StringOf(machine, args[0]);
    if (text.text == nullptr) {
        machine.zRuntimeError("SelectInto(str...) 1-й аргумент должен быть строкой");
        return -1;
    }
    if (machine.takeSqlTextFailed(text.address))
        return -1;
    const std::string sql(text.text, text.Length());
    TQuery& query = zsql::SupportQuery(sql.c_str(), 20);
    int result = 1403;
    if (query.ExecSQL() == 0) {
        result = 0;
        const int columns = query.columnCount();
        for (std::size_t i = 1; i < args.size() && static_cast<int>(i) <= columns; ++i)
            zcursor::DeliverColumn(machine, query, static_cast<int>(i),
                                   ReferenceOf(machine, args[i]));
    }
    zsql::FreeSupportQuery();
    return result;
}

double GetLong(Z2VM& machine)
{
    const std::int32_t maximum = machine.popNum();
    const StringArgument dest = PopString(machine);
    const StringArgument addressText = PopString(machine);
    const LongAddress address
        = AddressOf(std::string_view(addressText.text, addressText.Length()));
    if (!CheckNames(machine, address, "getLong"))
        return -1;
    const std::string sql
        = address.twoKeys
              ? text::Format("select %s from %s where %s = :p1 and %s = :p2",
                             address.column.c_str(), address.table.c_str(),
                             address.keyColumn.c_str(), address.secondColumn.c_str())
              : text::Format("select %s from %s where %s = :p1", address.column.c_str(),
                             address.table.c_str(), address.keyColumn.c_str());
    TQuery query(sql.c_str(), 20, 0);
    if (query.state() != zsql::StateReady)
        return -1;
    Keys keys;
    BindKeys(query, address, keys);
    dest.text[0] = 0;
    if (query.ExecSQL() != 0 || maximum < 1)
        return 0;
    const std::size_t room = dest.Capacity() - 1;
    const int limit = static_cast<int>(std::min<std::size_t>(
        std::min<std::size_t>(static_cast<std::size_t>(maximum), room), TargetLimit));
    const int columnClass = query.colType(1);
    if (columnClass == zsql::ClassLongText || columnClass == zsql::ClassBinary) {
        // The program's maximum is a wish to read no more; a variable too small is reported.
        bool cut = false;
        const bool maximumLimits = static_cast<std::size_t>(maximum) <= room;
        const int count = std::max(
            query.Asmemo(1, dest.text, limit, maximumLimits ? &cut : nullptr), 0);
        dest.text[count] = 0;
        return count;
    }
    int length = std::max(query.Asstring(1, dest.text, limit), 0);
    while (length > 0 && dest.text[length - 1] == ' ')
        dest.text[--length] = 0;
    return length;
}

// Writes the first `length` bytes of the value into the long column: a binary column in
// the long value format, a text column as plain text. The length written, or -1.
double UpdateLong(Z2VM& machine)
{
    const std::int32_t requested = machine.popNum();
    const StringArgument value = PopString(machine);
    const StringArgument addressText = PopString(machine);
    if (requested <= 0)
        return 0;
    const std::size_t length = std::min(static_cast<std::size_t>(requested), value.Capacity());
    const LongAddress address
        = AddressOf(std::string_view(addressText.text, addressText.Length()));
    if (!CheckNames(machine, address, "updateLong"))
        return -1;
    const std::string sql
        = address.twoKeys
              ? text::Format("update %s set %s = :p where %s = :p1 and %s = :p2",
                             address.table.c_str(), address.column.c_str(),
                             address.keyColumn.c_str(), address.secondColumn.c_str())
              : text::Format("update %s set %s = :p where %s = :p1", address.table.c_str(),
                             address.column.c_str(), address.keyColumn.c_str());
    TQuery query(sql.c_str(), 20, 0);
    if (query.state() != zsql::StateReady)
        return -1;
    Keys keys;
    BindKeys(query, address, keys);
    const int columnClass = checkLongColumn(address.table, address.column);
    const bool text = columnClass == zsql::ClassText || columnClass == zsql::ClassLongText;
    std::string buffer;
    if (text) {
        // A text column holds the text itself, up to its first zero byte.
        buffer.assign(value.text, strnlen(value.text, length));
        query.bindParamByName(":p", columnClass == zsql::ClassLongText ? -1 : 12,
                              static_cast<int>(buffer.size() + 1), buffer.data());
    } else {
        buffer = zsql::EncodeLongValue(std::string_view(value.text, length));
        query.bindParamByName(":p", -4, static_cast<int>(buffer.size()), buffer.data());
    }
    query.ExecSQL();
    if (query.executionFailed() || query.state() != zsql::StateReady)
        return -1;
    return static_cast<double>(length);
}

}
