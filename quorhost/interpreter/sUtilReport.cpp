// Error reports of the interpreter, its trace entries, and the readers of SQL texts' last
// statement and hints.
#include "interpreter/sUtil.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sStatement.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sString.h"
#include "interpreter/sTable.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sXSet.h"

#include <gatehouse/CPermissions.h>
#include <gatehouse/Exports.h>
#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <quordata/FatalDBError.h>
#include <quorkit/RookMessageBox.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sql.h>
#include <sqlext.h>

#include <cerrno>
#include <cstring>

// Turns exceptions into reports for the user and takes SQL texts apart for the statement, hint or
// column names wanted. ReportError is the centre: ErrorBox, DoSql and GetSelectColumnNames hand it
// their errors, and a kept database error is marked with code 8009 so that a second pass normally
// returns early. While a stored message is looked up, a guard stops reports raised inside the
// lookup from starting another. The SQL readers leave the caller's text alone, except GetLastSql,
// which cuts it in place.
std::string sUtil::s_last_sql;
std::string sUtil::s_last_sql_string;

namespace {

// The code whose text is being looked up; nested reports look none up meanwhile.
int g_reportGuard = 0;

// Resetting to 0 instead of the former value is enough, because ReportError opens a guard only
// while g_reportGuard is 0. The destructor clears it also when the lookup throws.
struct GuardScope
{
    explicit GuardScope(int code) { g_reportGuard = code; }
    ~GuardScope() { g_reportGuard = 0; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;
};

// Marks a kept exception as reported.
void MarkReported(CException& error)
{
    // The two casts are tested one after the other, not as alternatives, so an exception that is
    // both gets the code in both places. A script error with code -1 is left unmarked.
    if (auto* script = dynamic_cast<sException*>(&error)) {
        if (script->m_code == -1)
            return;
        script->m_code = 8009;
    }
    if (auto* db = dynamic_cast<CDBException*>(&error)) {
        db->m_strError = sUtil::FallbackText(8009);
        db->m_nRetCode = 8009;
    }
}

// Code and text must both match, so an 8009 that carries a message of its own still gets its
// report.
bool IsReported(const CDBException& error, int code)
{
    return code == 8009 && error.m_strError == sUtil::FallbackText(8009);
}

}

std::string sUtil::FallbackText(int code)
{
    return text::Format("***Error:%d***", code);
}

// Returns 8009 for an error that is already reported, suppressed by the setup flag or not handled
// as a database error; otherwise the script's code or, for a driver error, a code from 1000 to
// 1029 or 8009. On the full path silent drops the box but not the debug entry.
int sUtil::ReportError(CException& error, bool keep, sSqlManager* connection, bool silent)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (sRuntimeHost::s_setup & 0x2000000) {
        if (keep)
            MarkReported(error);
        return 8009;
    }
    auto* db = dynamic_cast<CDBException*>(&error);
    auto* script = dynamic_cast<sException*>(&error);
    if (!db || (sRuntimeHost::m_flags & 0x100)) {
        if (!silent)
            ui::AppMessageBox(error.GetErrorMessage(), MB_ICONERROR | MB_OK);
        if (keep)
            MarkReported(error);
        return 8009;
    }
    // A lost link ends the program here and raises; no report of it follows.
    FatalDBError(*db);
    sSqlManager* target = connection ? connection : sXSet::GetSqlManager();
    if (target && target->is_error_Off())
        silent = true;
    int result = script ? script->m_code : db->m_nRetCode;
    if (IsReported(*db, result))
        return 8009;
    try {
        std::string message = db->m_strError;
        const std::string& details = script ? script->m_strStateNativeOrigin
                                            : db->m_strStateNativeOrigin;
        if (target)
            target->put_aAlias((message + details).c_str(), "_STRERROR", 777, AliasString, 0);
        // These codes end here with no lookup, debug entry, box or mark, even with keep set,
        // though _STRERROR has been filled by then. Of the negative codes, -97 alone goes on.
        if (script && (result == 9999 || result == 8009 || result == 0
                       || (result < 0 && result != -97)))
            return result;
        // A stored text with "%s" takes the details in its place; another one is appended.
        bool found = false;
        bool filled = false;
        if (!g_reportGuard && result != interp::OwnMessageCode && result != -97 && host) {
            std::string stored;
            {
                // A code of 0 would leave the guard open, so 1 stands in for it. The inner block
                // releases the guard as soon as the lookup is over.
                GuardScope guard(result ? result : 1);
                found = host->GetErrorText(result, sRuntimeHost::s_language, stored);
            }
            if (found && stored.find("%s") != std::string::npos) {
                // A server's error fills in its own text with its states, so that nothing
                // of it is lost for the stored one.
                message = text::FillArguments(stored, {script ? details : message + details});
                filled = true;
            } else if (found) {
                message += stored;
            }
        }
        if (!script) {
            if (!filled)
                message += details;
            // A driver code of 1005 is returned as itself, 547 as 8009. The debug entry and the
            // fallback text further down carry the changed code.
            if (result < 1000 || result > 1029)
                result = 8009;
        } else if (!found) {
            // The order counts: the fallback fills an empty message first, so in a report with a
            // box the details are added only under flag 0x40. A silent report without a message
            // takes the details instead.
            if (!silent && message.empty())
                message = FallbackText(result);
            if ((sRuntimeHost::m_flags & 0x40) || message.empty())
                message += details;
        }
        if (!silent && message.empty())
            message = FallbackText(result);
        if (host)
            host->PutInDebug(message, 1, result);
        if (!silent && !message.empty()) {
            if (host) {
                host->NotifyMainWindow(4, nullptr);
                host->BringDesignerToFront();
            }
            // The debug text is offered only with a main window and with no thread on the
            // connection, since both flags alone are not enough. Cancel then opens it, with
            // s_last_sql if trace bit 1 is set and with an empty text otherwise.
            const bool offerDebug = host && host->HasMainWindow()
                                    && !(target && target->GetThread())
                                    && (sRuntimeHost::m_flags & 0x100000)
                                    && ((sRuntimeHost::m_flags & 0x40)
                                        || (sRuntimeHost::m_trace & 1));
            const int answer = RookMessageBox(message.c_str(), 1, offerDebug ? 0x109 : 1,
                                              nullptr, nullptr, nullptr);
            if (offerDebug && answer == IDCANCEL && host)
                host->ShowDebugText(sRuntimeHost::m_trace & 1 ? s_last_sql : std::string());
        }
    } catch (const CException& nested) {
        // A fatal error that has been shown goes up unchanged. Any other failure inside the report
        // shows both texts, the new one first and even in silent mode, so that neither is lost.
        if (quordata::IsFatalErrorShown())
            throw;
        ui::AppMessageBox(nested.GetErrorMessage(), MB_ICONERROR | MB_OK);
        ui::AppMessageBox(error.GetErrorMessage(), MB_ICONERROR | MB_OK);
    }
    if (keep)
        MarkReported(error);
    return result;
}

int sUtil::ErrorBox(int code, const char* text)
{
    sException error(code, text ? text : "");
    return ReportError(error, true, nullptr, false);
}

void sUtil::ShowNativeSql(sSqlManager* connection, const char* text)
{
    std::string translated;
    if (connection && connection->IsOpen() && text) {
        // The size handed to the driver is one less than the zero-filled buffer, so the text stays
        // terminated. A longer translation is cut to fit and still counts as a success.
        char buffer[2000] = {};
        SQLINTEGER length = 0;
        const SQLRETURN result = SQLNativeSql(
            connection->m_hdbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS,
            reinterpret_cast<SQLCHAR*>(buffer), sizeof buffer - 1, &length);
        if (SQL_SUCCEEDED(result))
            translated = buffer;
    }
    if (sRuntimeHost* host = sRuntimeHost::Current()) {
        sString format;
        format.LoadStringA(3781);
        host->PutInDebug(text::FillArguments(format, {text ? text : "", translated}), 2, 8009);
    }
}

int sUtil::PutOSErrorInDebug(const char* text)
{
    // Read first, since later library calls may change errno. It is not reset here, so this
    // belongs right after the failing call.
    const int error = errno;
    if (!error)
        return 0;
    std::string line = std::strerror(error);
    line += ' ';
    if (text)
        line += text;
    // An errno of 2 is entered as code 1000002. Without text the entry is empty, and the error's
    // wording appears only in the box for trace bit 1.
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->PutInDebug(text ? line : std::string(), 1, 1000000L + error);
    if (sRuntimeHost::m_trace & 1)
        ui::AppMessageBox(line, MB_ICONERROR | MB_OK);
    return error;
}

void sUtil::PutInDebug(const char* text)
{
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->PutInDebug(text ? text : "", 0, 0);
}

// Cuts text in place and returns a pointer into it: "SELECT 1; SELECT 2;" gives "SELECT 2". With
// no statement of more than two characters the result is an empty string; it is null only for a
// null text.
char* sUtil::GetLastSql(char* text, bool keepQuotes)
{
    if (!text)
        return text;
    if (!keepQuotes)
        text = delStrAsterisk(text);
    delComment(text, true, true);
    char* last = nullptr;
    for (char* statement = text; *statement;) {
        char* rest = NextChr(statement, ';', 1);
        // The cut comes before the folding, so that delBlankEnter stops at this statement's end
        // and leaves the rest alone.
        delBlankEnter(statement);
        if (std::strlen(statement) > 2)
            last = statement;
        statement = rest;
    }
    return last ? const_cast<char*>(skipBlank(last)) : text + std::strlen(text);
}

// Sends the leading statements to sqlPrepare and hands the last one back in query. For "TAB {a};
// SELECT 1" *tab becomes "a" and query "SELECT 1", with nothing sent. In the "@@" form query comes
// from the host's global table instead. When false is returned query is empty, though *tab may
// already be set.
bool sUtil::DoSql(const char* text, std::string& query, std::string* tab, sTable** global,
                  sFieldsManager* fields, bool returnOnly, sSqlManager* connection)
{
    query.clear();
    if (global)
        *global = nullptr;
    std::string copy = text ? text : "";
    delComment(copy.data(), false, false);
    copy.resize(std::strlen(copy.c_str()));
    const char* head = skipBlank(copy.c_str());
    const bool globalForm =
        head[0] == '@' && head[1] == '@' && (head[2] == 0 || head[2] == ' ');
    // The statements, a "TAB" statement taken out.
    std::vector<std::string> statements;
    for (char* statement = copy.data(); *statement;) {
        char* rest = NextChr(statement, ';', 1);
        const char* start = skipBlank(statement);
        // TAB must stand as a word, so TABLE1 stays a statement. If several occur, the last one
        // sets *tab; with a null tab they stay among the statements.
        if (tab && text::StartsWithNoCase(start, "TAB")
            && (start[3] == 0 || static_cast<unsigned char>(start[3]) <= ' ' || start[3] == '{'
                || start[3] == '(')) {
            std::string body = start + 3;
            char* inner = del_figurn(body.data(), true);
            delComment(inner, false, false);
            *tab = text::TrimView(inner);
        } else {
            statements.emplace_back(statement);
        }
        statement = rest;
    }
    // In the ordinary form a rest of fewer than four characters is no statement.
    while (!globalForm && statements.size() > 1
           && text::TrimView(statements.back()).size() < 4)
        statements.pop_back();
    if (statements.empty())
        return false;
    std::string last = statements.back();
    statements.pop_back();
    if (returnOnly) {
        query = statements.empty() ? copy : last;
        return true;
    }
    try {
        if (!connection)
            connection = sXSet::GetSqlManager();
        std::string leading;
        for (const std::string& statement : statements)
            leading += statement + ";";
        if (globalForm)
            leading = copy;
        if (!leading.empty() && connection) {
            sStatement substituted(leading.c_str(), connection);
            if (fields)
                substituted + *fields;
            std::string script = substituted.getString();
            // A positive result or -100 stops here; 0 and the other negative codes let the query
            // through.
            const int result = connection->sqlPrepare(script.data(), true);
            if (result > 0 || result == -100)
                return false;
        }
        if (globalForm) {
            sRuntimeHost* host = sRuntimeHost::Current();
            sTable* table = host ? host->GetGlobalTable() : nullptr;
            if (!table)
                return false;
            if (global)
                *global = table;
            query = skipNameSql(table->GetSourceSql().c_str());
            return true;
        }
        char* body = delLastASTERISK(last.data(), 0);
        query = text::TrimView(body);
        return true;
    } catch (CException& error) {
        ReportError(error, true, connection, false);
        return false;
    }
}

int sUtil::GetSqlHint(std::string& out, const char* sql, const char* name)
{
    out.clear();
    if (!sql || !name)
        return 0;
    const std::string_view text(sql);
    for (std::size_t at = text.find("/*{"); at != std::string_view::npos;
         at = text.find("/*{", at + 3)) {
        const std::size_t start = at + 3;
        if (!text::StartsWithNoCase(text.substr(start), name))
            continue;
        std::size_t from = start + std::strlen(name);
        while (from < text.size() && static_cast<unsigned char>(text[from]) <= ' ')
            ++from;
        const std::size_t end = text.find("}*/", from);
        out = std::string(text.substr(from, end == std::string_view::npos ? end : end - from));
        return 1;
    }
    return 0;
}

// Appends to names without clearing it. Comments are removed first but hints are kept, because
// both the preparation and the query may come from one.
bool sUtil::GetSelectColumnNames(const char* text, std::vector<std::string>& names)
{
    std::string copy = text ? text : "";
    delComment(copy.data(), false, false);
    copy.resize(std::strlen(copy.c_str()));
    // The designer's own preparation (temporary tables the query reads) runs first, as a
    // script on the active connection; its failure has been reported.
    std::string prepare;
    if (GetSqlHint(prepare, copy.c_str(), "Designer") && !text::TrimView(prepare).empty()) {
        sRuntimeHost* host = sRuntimeHost::Current();
        sSqlManager* active = host ? host->GetActiveConnect() : nullptr;
        if (!active || !active->IsOpen())
            return false;
        try {
            if (active->sqlPrepare(prepare.data(), true) > 0)
                return false;
        } catch (const sException&) {
            return false;
        }
    }
    std::string query;
    // A "$" hint with content takes the place of the query proper. GetLastSql removes hints and
    // cuts copy in place, so it must come after both hint lookups.
    if (!GetSqlHint(query, copy.c_str(), "$") || text::TrimView(query).empty())
        query = GetLastSql(copy.data(), true);
    if (!text::StartsWithNoCase(skipBlank(query.c_str()), "SELECT")) {
        ui::AppMessageBox("", MB_OK);
        return false;
    }
    sSqlManager* connection = sXSet::GetSqlManager();
    if (!connection || !connection->IsOpen())
        return false;
    sStatement statement(query.c_str(), connection);
    statement.delKeyWord(sStatement::ORDER_BY, nullptr);
    // The column attributes stay out of the text the server describes.
    std::string described = statement.getString();
    sSqlManager::del_subst_in_statement(described, false);
    try {
        // Prepared and described, never run: a function in the list writes nothing.
        std::vector<std::string> columns;
        {
            odbc::Statement prepared(*connection);
            // Held while the text is prepared and the columns are read. Declared after the
            // statement, the lock is released before the statement is destroyed.
            sLockCritical lock(prepared.Handle(), sXSet::m_crit_ODBC);
            prepared.Prepare(described, odbc::TextDialect::TSql);
            const SQLSMALLINT count = prepared.ResultColumns();
            for (SQLSMALLINT i = 1; i <= count; ++i)
                columns.push_back(prepared.ColumnName(static_cast<SQLUSMALLINT>(i)));
        }
        // Named as the recordset names them: after the select list and its first table.
        std::vector<std::string> attributes;
        std::string table;
        sTable::NameColumns(statement.getString(), columns, attributes, table);
        names.insert(names.end(), columns.begin(), columns.end());
        return !columns.empty();
    } catch (CDBException& error) {
        ReportError(error, true, connection, false);
        return false;
    }
}

int sUtil::GatehouseInterface(sSqlManager* connection, int function, const char* name)
{
    return UP_Interface(connection, function, name ? name : "");
}

bool sUtil::MayUseFunction(CPermissions* permissions, std::uint32_t function, bool silent)
{
    if (!permissions)
        return false;
    // The mode SetMuteMode returned is put back afterwards, so muting ends with this call. The
    // reason for a refusal goes to the debug output in silent mode too.
    const bool wasMuted = silent ? permissions->SetMuteMode(true) : false;
    std::string reason;
    const bool allowed = permissions->MayUseFunction(function, &reason, nullptr);
    if (silent)
        permissions->SetMuteMode(wasMuted);
    if (!allowed && !reason.empty())
        PutInDebug(reason.c_str());
    return allowed;
}
