// Long column values between the database and files, and the built-ins over them.
#include "LongColumns.h"

#include "BuiltinHandlers.h"
#include "LongValue.h"
#include "Messages.h"
#include "ProgramStore.h"
#include "SupportServices.h"
#include "TQuery.h"

#include <folders/Folders.h>
#include <text/Format.h>

#include <cctype>
#include <fstream>
#include <iterator>

namespace zlong {
namespace {

constexpr std::size_t KeyLimit = 99;
// What one value read into memory may hold; a longer one is cut and reported.
constexpr int ValueLimit = 16777216;

enum Token { End = 0, Name = 1, Number = 2, String = 3, Equals = 4, Other = 5 };

class ConditionScanner
{
public:
    explicit ConditionScanner(std::string_view text) : m_text(text) {}

    Token Next(std::string& value)
    {
        value.clear();
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
        if (m_at >= m_text.size())
            return End;
        const unsigned char c = static_cast<unsigned char>(m_text[m_at]);
        if (std::isalpha(c) || c >= 192 || c == '_') {
            while (m_at < m_text.size() && isIdentChar(static_cast<unsigned char>(m_text[m_at])))
                Keep(value, m_text[m_at++]);
            return Name;
        }
        if (std::isdigit(c)) {
            while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])))
                Keep(value, m_text[m_at++]);
            if (m_at < m_text.size() && m_text[m_at] == '.') {
                Keep(value, m_text[m_at++]);
                while (m_at < m_text.size()
                       && std::isdigit(static_cast<unsigned char>(m_text[m_at])))
                    Keep(value, m_text[m_at++]);
            }
            return Number;
        }
        if (c == '\'') {
            ++m_at;
            while (m_at < m_text.size()) {
                if (m_text[m_at] == '\'') {
                    if (m_at + 1 < m_text.size() && m_text[m_at + 1] == '\'') {
                        Keep(value, '\'');
                        m_at += 2;
                        continue;
                    }
                    ++m_at;
                    break;
                }
                Keep(value, m_text[m_at++]);
            }
            return String;
        }
        ++m_at;
        return c == '=' ? Equals : Other;
    }

private:
    static void Keep(std::string& value, char c)
    {
        if (value.size() < KeyLimit)
            value += c;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

bool NamesAreSql(const std::string& table, const std::string& column, const std::string& key)
{
    for (const std::string* name : {&table, &column, &key})
        if (!name->empty() && !IsSqlName(*name)) {
            zInfo(false, 0, "Недопустимое имя \"%s\" в адресе длинного столбца\n",
                  name->c_str());
            return false;
        }
    return IsSqlName(table) && IsSqlName(column);
}

bool IsBinaryClass(int columnClass)
{
    return columnClass == zsql::ClassBinary || columnClass == -455;
}

}

bool isIdentChar(int c)
{
    return std::isalnum(c) || c >= 192 || c == '_';
}

int parseKeyCondition(std::string_view condition, std::string& keyName, std::string& keyValue)
{
    ConditionScanner scanner(condition);
    std::string name, value, token;
    bool haveValue = false;
    auto take = [&](Token kind) {
        if (kind == Name) {
            name = token;
            return true;
        }
        if (kind == Number || kind == String) {
            value = token;
            haveValue = true;
            return true;
        }
        return false;
    };
    if (!take(scanner.Next(token)) || scanner.Next(token) != Equals)
        return 0;
    const Token third = scanner.Next(token);
    if (third == Name || third == Number || third == String) {
        if (haveValue)
            return 0;
        take(third);
    } else if (third != End) {
        return 0;
    }
    if (third != End && scanner.Next(token) != End)
        return 0;
    if (name.empty())
        return 0;
    keyName = name;
    keyValue = value;
    return 1;
}

int selectLong(const std::string& table, const std::string& column,
               const std::string& condition, std::string& value, int& columnClass)
{
    value.clear();
    std::string keyName, keyValue;
    const bool keyed = parseKeyCondition(condition, keyName, keyValue) == 1;
    if (!NamesAreSql(table, column, keyed ? keyName : std::string()))
        return -2;
    const std::string sql
        = keyed ? text::Format("SELECT %s FROM %s WHERE %s = :id", column.c_str(),
                               table.c_str(), keyName.c_str())
                : text::Format("SELECT %s FROM %s WHERE %s", column.c_str(), table.c_str(),
                               condition.c_str());
    TQuery query(sql.c_str(), 20, 0);
    if (query.state() != zsql::StateReady)
        return -2;
    char key[100] = {};
    keyValue.copy(key, KeyLimit);
    if (keyed)
        query.bindParamByName(":id", 12, sizeof key, key);
    const int found = query.ExecSQL();
    if (query.state() != zsql::StateReady)
        return -2;
    columnClass = query.colType(1);
    if (found != 0)
        return 0;
    try {
        value.resize(static_cast<std::size_t>(ValueLimit));
    } catch (const std::bad_alloc&) {
        return -3;
    }
    const int length = query.Asmemo(1, value.data(), ValueLimit);
    value.resize(static_cast<std::size_t>(std::max(length, 0)));
    return 0;
}

int saveLongToFile(const std::string& path, const std::string& table,
                   const std::string& column, const std::string& condition)
{
    std::string value;
    int columnClass = 0;
    const int result = selectLong(table, column, condition, value, columnClass);
    if (result != 0)
        return result;
    std::ofstream file(folders::ToOsPath(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return -4;
    if (IsBinaryClass(columnClass)) {
        file.write(value.data(), static_cast<std::streamsize>(value.size()));
    } else {
        // The text mode of the original: each line feed is CR LF on disk.
        std::string lines;
        lines.reserve(value.size() + value.size() / 16);
        for (char c : value) {
            if (c == '\n')
                lines += '\r';
            lines += c;
        }
        file.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    }
    file.close();
    return file ? 0 : -4;
}

int loadLongFromFile(const std::string& path, const std::string& table,
                     const std::string& column, const std::string& condition)
{
    std::string keyName, keyValue;
    const bool keyed = parseKeyCondition(condition, keyName, keyValue) == 1;
    if (!NamesAreSql(table, column, keyed ? keyName : std::string()))
        return -5;
    const int columnClass = checkLongColumn(table, column);
    const bool binary = IsBinaryClass(columnClass);
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    if (!file)
        return -1;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || bytes.empty())
        return -3;
    std::string value;
    if (binary) {
        value = zsql::EncodeLongValue(bytes);
    } else {
        value.reserve(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                value += bytes[i];
    }
    const std::string sql
        = keyed ? text::Format("UPDATE %s SET %s = :par_text WHERE %s = :id", table.c_str(),
                               column.c_str(), keyName.c_str())
                : text::Format("UPDATE %s SET %s = :par_text WHERE %s", table.c_str(),
                               column.c_str(), condition.c_str());
    TQuery query(sql.c_str(), 20, 0);
    if (query.state() != zsql::StateReady)
        return -5;
    if (binary) {
        query.bindParamByName(":par_text", -4, static_cast<int>(value.size()), value.data());
    } else {
        value.push_back('\0');
        query.bindParamByName(":par_text", -1, static_cast<int>(value.size()), value.data());
    }
    char key[100] = {};
    keyValue.copy(key, KeyLimit);
    if (keyed)
        query.bindParamByName(":id", 12, sizeof key, key);
    query.ExecSQL();
    if (query.executionFailed() || query.state() != zsql::StateReady)
        return -5;
    return 0;
}

}

namespace zbuiltin {

namespace {

struct BlobArguments
{
    std::string path, table, column, condition;
};

BlobArguments PopBlobArguments(Z2VM& machine)
{
    BlobArguments args;
    auto text = [&](std::string& out) {
        const StringArgument argument = PopString(machine);
        out.assign(argument.text, argument.Length());
    };
    text(args.condition);
    text(args.column);
    text(args.table);
    std::string file;
    text(file);
    args.path = expandPathName(file.c_str(), false);
    return args;
}

}

double LoadBLOBFromDisk(Z2VM& machine)
{
    const BlobArguments args = PopBlobArguments(machine);
    return zlong::loadLongFromFile(args.path, args.table, args.column, args.condition);
}

double SaveBLOBToDisk(Z2VM& machine)
{
    const BlobArguments args = PopBlobArguments(machine);
    return zlong::saveLongToFile(args.path, args.table, args.column, args.condition);
}

}
