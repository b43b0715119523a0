// The common SQL routine of the built-in functions.
#include "interpreter/sXFunction.h"

#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sStatement.h"

#include <cstring>
#include <string>

namespace {

// Skips blanks and control characters. The cast matters where char is signed: Cyrillic bytes would
// be negative, compare below '!' and be skipped as well.
const char* SkipBelowBang(const char* text)
{
    while (*text && static_cast<unsigned char>(*text) < '!')
        ++text;
    return text;
}

}

// Runs the text either prepared as a whole or directly in batches. A leading $ or a whole word GO
// selects the direct way.
int sXFunction::xDoSqlCommon(sSqlManager* connection, const char* text, bool direct,
                             std::string* returned)
{
    if (!connection || !text)
        return 8009;
    const char* start = SkipBelowBang(text);
    if (*start == '$') {
        direct = true;
        start = SkipBelowBang(start + 1);
    } else if (sStatement::wordWhole(start, "GO", 2)) {
        direct = true;
    }
    std::string body = start;
    // A text starting with a colon is replaced by the variable's value. The way was chosen before,
    // so a GO inside the value does not switch to batches.
    if (sRuntimeHost* host = sRuntimeHost::Current(); host && body.size() > 1 && body[0] == ':') {
        int type = 0;
        sField* field = nullptr;
        aAlias* variable = nullptr;
        if (const char* value = host->GetVarText(body.c_str(), type, field, variable))
            body = value;
    }
    const bool inCall = (connection->GetMode() & sSqlManager::IntoFunctionBit) != 0;
    int result = 0;
    if (!direct) {
        result = connection->sqlPrepare(body.data(), true);
    } else {
        // Batches up to each whole word GO, each sent as it stands; the last one fetches.
        const char* rest = body.c_str();
        // A remainder of two characters or fewer is not sent. "UPDATE a GO SELECT 1" executes the
        // first part and fetches the second.
        while (std::strlen(rest) > 2) {
            std::size_t length = 0;
            const char* go = sStatement::wordWhole(rest, "GO", 2, &length);
            if (go) {
                const std::string batch(rest, go);
                // Moved on before the blank test, so that an empty batch cannot repeat the loop.
                rest = SkipBelowBang(go + length);
                if (!SkipBelowBang(batch.c_str())[0])
                    continue;
                connection->ExecuteSQL(batch.c_str());
                continue;
            }
            std::string fetched;
            result = connection->ExecuteSQLAndFetch(rest, fetched);
            if (inCall) {
                // Inside a function a failure has to throw, as the return text carries the value.
                if (result != 0)
                    sSqlManager::ThrowException(8009, rest);
                if (returned)
                    *returned = fetched;
                return result;
            }
            break;
        }
    }
    // Reached by prepared text and by scripts ending in GO: the function's value is then the
    // status as text.
    if (inCall && returned)
        *returned = std::to_string(result);
    return result;
}
