// The calculated recordset: a SELECT list of expressions without a table, one row read.
#include "interpreter/sTableMath.h"

sTableMath::sTableMath(sSqlManager* connection, sFieldsManager* link)
    : sTable(connection, link)
{
}

// The index returned is the expression's place in the SELECT list, from 0.
int sTableMath::AddField(std::string_view expression)
{
    m_expressions.emplace_back(expression);
    return static_cast<int>(m_expressions.size()) - 1;
}

// Replaces the whole list, where the other AddField appends.
void sTableMath::AddField(const std::vector<std::string>& expressions)
{
    m_expressions = expressions;
}

// Also stores the text as the default SQL; without expressions it returns an empty text and stores
// nothing.
std::string sTableMath::GetDefaultSQL()
{
    if (m_expressions.empty())
        return {};
    std::string text = m_prefix;
    text += "SELECT ";
    for (std::size_t i = 0; i < m_expressions.size(); ++i) {
        if (i)
            text += ", ";
        text += m_expressions[i];
    }
    SetDefaultSQL(text);
    return text;
}

int sTableMath::Open()
{
    if (!sTable::Open(snapshot, nullptr, readOnly | executeDirect, false))
        return 0;
    // The row is read before the cursor is freed.
    MoveFirstEx();
    FreeCursor();
    return 1;
}
