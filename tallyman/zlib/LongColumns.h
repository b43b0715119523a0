// The value of one long column of one row read into memory or a file, and a file stored
// into a long column: binary columns in the long value format, text columns as plain text
// (CR LF in the file, LF in the column), so a file comes back as it went in. The row is
// chosen by a condition: "key = value" is bound as a parameter, any other condition is
// the WHERE clause as the program wrote it (its values must not come from users). Texts
// are code page 1251.
#pragma once
#include <string>
#include <string_view>

namespace zlong {

bool isIdentChar(int c);
// 1 and the key's name and value when the condition is "name = value" (either order of a
// name and a number or string), else 0. Each is cut to 99 characters.
int parseKeyCondition(std::string_view condition, std::string& keyName, std::string& keyValue);

// 0 with the value and its column class; -2 the statement cannot be prepared (names that
// are no SQL names included), -3 no memory. No row: an empty value.
int selectLong(const std::string& table, const std::string& column,
               const std::string& condition, std::string& value, int& columnClass);
// 0; selectLong's codes; -4 the file cannot be made.
int saveLongToFile(const std::string& path, const std::string& table,
                   const std::string& column, const std::string& condition);
// 0; -1 the file cannot be opened, -3 it is empty, -5 the statement cannot be prepared.
int loadLongFromFile(const std::string& path, const std::string& table,
                     const std::string& column, const std::string& condition);

}
