// The global pass of the substitution: procedures called as functions with "@@name(…)"
// and fields of the global table as "@@field".
#include "interpreter/sStatement.h"

#include "QuotingPairs.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <text/CaseRules.h>

#include <cstring>

int sStatement::GetStrFunction(std::string& out, const char* position, sSqlManager* connection,
                               const char*& end)
{
    out.clear();
    end = position;
    const char* name = position;
    if (!*name || text::IsDigit(*name))
        return 0;
    const char* p = name;
    while (*p && *p != '(' && *p != '{' && (*p == '.' || !interp::IsDelimiter(*p)))
        ++p;
    if (*p != '(' && *p != '{')
        return 0;
    const char* close = sUtil::str_find_chr(p + 1, *p == '(' ? ')' : '}', 1);
    if (!close || !*close)
        return 1;
    end = close + 1;
    if (!connection)
        return 0;
    const std::string call(name, end);
    out = connection->CallFunction(call.c_str());
    return -1;
}

int sStatement::substFunction(sFieldsManager*, char* position)
{
    std::string value;
    const char* end = position + 2;
    sSqlManager* connection = m_connection ? m_connection : sXSet::GetSqlManager();
    const int found = GetStrFunction(value, position + 2, connection, end);
    if (found == 1)
        ThrowScriptError(8025, position);
    if (found == 0) {
        // No call: "@@field" is a field of the global table's current record.
        sRuntimeHost* host = sRuntimeHost::Current();
        sTable* global = host ? host->GetGlobalTable() : nullptr;
        return global && global->GetFields() ? substRecord(global->GetFields(), position, 2)
                                             : 0;
    }
    if (found != -1)
        return 0;
    // The call ran on its own copy; its place is found again by offset.
    replaceString(position, const_cast<char*>(end), value, false);
    return 1;
}

std::uint32_t sStatement::changeActivTable()
{
    if (!valid() || !*m_text || !std::strchr(m_text, '@'))
        return 0;
    PrepareBindParam();
    std::uint32_t reported = changeActivQueries();
    if (!std::strstr(m_text, "@@")) {
        m_mode |= reported;
        return reported | (m_mode & (PlaceholderUsed | MarkersNumbered));
    }
    std::size_t offset = 0;
    for (;;) {
        char* at = sUtil::str_find_chr(m_text + offset, '@', 4);
        if (!at || !*at)
            break;
        if (at[1] != '@') {
            offset = static_cast<std::size_t>(at - m_text) + 1;
            continue;
        }
        const std::size_t where = static_cast<std::size_t>(at - m_text);
        if (substFunction(nullptr, at)) {
            reported |= Substituted;
            offset = 0;
            continue;
        }
        offset = where + 2;
    }
    m_mode |= reported;
    return reported | (m_mode & (PlaceholderUsed | MarkersNumbered));
}
