// One statement with its values bound as parameters (texts and bytes, either may be NULL),
// run on a connection; its result is the number of rows it changed, so that a row gone
// meanwhile is told apart from one written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDatabase;

namespace admin {

class BoundStatement
{
public:
    BoundStatement& Text(std::optional<std::string> value);
    BoundStatement& Bytes(std::optional<std::vector<std::uint8_t>> value);
    // Prepares and runs the T-SQL text; the rows it changed. Raises CDBException.
    long long Execute(CDatabase& database, const std::string& sql);

private:
    struct Value
    {
        bool binary = false;
        std::optional<std::string> bytes;
    };
    std::vector<Value> m_values;
};

}
