// The calculated recordset: expressions the server computes, sent as one row's SELECT
// without a table and read as any recordset's row.
#pragma once
#include "interpreter/sTable.h"

#include <string>
#include <string_view>
#include <vector>

class sTableMath : public sTable
{
public:
    // Without a connection, the interpreter's current one.
    // With a link record, its fields are written into the expressions.
    explicit sTableMath(sSqlManager* connection = nullptr, sFieldsManager* link = nullptr);

    // Appends an expression; its column index.
    int AddField(std::string_view expression);
    // The expressions become a copy of the list.
    void AddField(const std::vector<std::string>& expressions);
    // The expressions are final: the text goes without substitution or other changes.
    void SetSubstituted() { m_prefix = "!$"; }

    // The SELECT of the expressions in order, empty without any.
    std::string GetDefaultSQL() override;
    // Runs the expressions and reads their row, the cursor closed at once; 1 when read,
    // 0 without expressions or when the server refused them (reported as any open's
    // failure).
    int Open();

private:
    std::vector<std::string> m_expressions;
    const char* m_prefix = "";
};
