// A leading TRACE statement of a window's query text: its text goes to the trace and the
// statement leaves the text.
#include "interpreter/sSqlManager.h"

#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <cstring>

bool sSqlManager::ProcessCommandTrace(const char*& text)
{
    if (!text)
        return false;
    const char* start = sUtil::skipBlank(text);
    std::size_t length = 0;
    if (!sStatement::wordBegin(start, "TRACE", &length))
        return false;
    const char* body = sUtil::skipBlank(start + length);
    const char* end = sUtil::str_find_chr(body, ';', 1);
    const char* stop = end && *end ? end : body + std::strlen(body);
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->PutInDebug(std::string_view(body, static_cast<std::size_t>(stop - body)), 0, 0);
    text = *stop ? stop + 1 : stop;
    return true;
}
