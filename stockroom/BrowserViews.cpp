// The SQL views of browsers.
#include "stockroom/BrowserViews.h"

#include "stockroom/BRBrowserForm.h"

#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/SqlTextTools.h>
#include <text/CaseRules.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t HasView = 8;
constexpr std::int32_t ViewDirective = 11;

// [dbo].[name] with every closing bracket of the name doubled, so that the name stays one
// identifier whatever it holds.
std::string ViewIdentifier(const char* name)
{
    std::string identifier = "[dbo].[";
    for (const char* c = name ? name : ""; *c; ++c) {
        identifier += *c;
        if (*c == ']')
            identifier += ']';
    }
    return identifier + "]";
}

// The identifier as a Unicode string literal, its apostrophes doubled.
std::string Literal(const std::string& text)
{
    std::string literal = "N'";
    for (char c : text) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return literal + "'";
}

}

int IsBrowserViewExist(CDatabaseEx* database, const char* name)
{
    const std::string sql = "SELECT [name] FROM [sys].[views] WHERE [object_id] = OBJECT_ID("
                            + Literal(ViewIdentifier(name)) + ", 'V')";
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    return database->GetOneRecord(sql.c_str(), row) && row.GetSize() > 0 ? 1 : 0;
}

void RemoveVIEW(CDatabaseEx* database, const char* name)
{
    if (IsBrowserViewExist(database, name))
        database->ExecuteSQL(("DROP VIEW " + ViewIdentifier(name)).c_str());
}

int RemakeView(CDatabaseEx* database, const BRBrowserForm& browser)
{
    const char* name = browser.m_objectName.c_str();
    RemoveVIEW(database, name);
    if (!(browser.m_windowOptions & HasView))
        return 1;
    const auto directive = browser.m_windowTexts.find(ViewDirective);
    if (directive == browser.m_windowTexts.end())
        return 0;
    const std::string text(text::TrimView(directive->second));
    if (text.empty())
        return 0;
    std::vector<std::string> statements;
    GetBatchsFromString(text.c_str(), statements);
    for (const std::string& statement : statements)
        if (!statement.empty())
            database->ExecuteSQL(statement.c_str());
    return IsBrowserViewExist(database, name);
}
