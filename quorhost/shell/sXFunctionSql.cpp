// The smaller families: SQL and EXEC (SQL text and lists of calls), GETID (the identity of
// an inserted row), DATE (date literals and formats), INVISIBLE, EVENT, QUERYNAMESLIST and
// EDITZPROC (a Z procedure opened in the designer).
#include "shell/sXFunction.h"

#include "shell/CLaunchpadApp.h"

#include <interpreter/aSelect.h>
#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sString.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quorcore/TData.h>
#include <quorstores/sOleDateTime.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <text/CaseRules.h>

#include <cstring>

namespace {

// The text without one enclosing pair of brackets, or else of quotes.
std::string WithoutEnclosing(std::string text)
{
    char* at = text.data();
    while (*at == ' ')
        ++at;
    if (*at == '(' || *at == '{')
        return sUtil::del_figurn(at, true);
    return sUtil::delStrAsterisk(at, true);
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

}

std::int32_t sXFunction::xDoSql(CDatabaseEx* database, char* text, std::string* result,
                                QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    std::string value;
    const int code = xDoSqlCommon(&connection, text, false, &value);
    ReturnValue(connection, result, value);
    return code;
}

std::int32_t sXFunction::xDoExec(CDatabaseEx* database, char* text, std::string* result,
                                 QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !text)
        return 0;
    std::string calls = text;
    sUtil::delComment(calls.data(), false, false);
    calls.resize(std::strlen(calls.c_str()));
    char* at = calls.data();
    while (*sUtil::skipBlank(at)) {
        char* rest = sUtil::NextChr(at, ';', 1);
        std::string piece = sUtil::delBlankEnter(at);
        at = rest;
        if (piece.empty())
            continue;
        const std::size_t open = piece.find_first_of("({");
        if (open == std::string::npos)
            sSqlManager::ThrowException(824, piece.c_str());
        std::string name = piece.substr(0, open);
        text::TrimRight(name);
        std::string arguments = piece.substr(open);
        if (!host->Exec_xdFunction(&connection, true, piece[open], name.c_str(),
                                   arguments.data(), nullptr))
            sSqlManager::ThrowException(8042, piece.c_str());
    }
    (void)result;
    return 0;
}

std::int32_t sXFunction::xGetId(CDatabaseEx* database, char* text, std::string* result,
                                QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    char* idText = sUtil::NextChr(text, ',', 1);
    std::string statement = WithoutEnclosing(text);
    const std::int32_t id = sUtil::Str2Long(idText);
    if (id != 0) {
        if (statement.size() > 2 && connection.sqlPrepare(statement.data(), true) > 0)
            sSqlManager::ThrowException(8009, statement.c_str());
        return ReturnAlways(connection, result, std::to_string(id));
    }
    sSqlManager* target = &connection;
    sTable* table = nullptr;
    const auto namedTable = [&statement](const char* name) {
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager(name);
        sTable* found = fields ? fields->GetTable() : nullptr;
        if (!found)
            sSqlManager::ThrowException(8027, statement.c_str());
        return found;
    };
    if (statement[0] == '_') {
        std::string name = sUtil::skipBlank(statement.c_str() + std::min<std::size_t>(7, statement.size()));
        table = namedTable(name.c_str());
        target = table->sqlManager();
        if (target->doNext(name.data(), 2, statement.c_str()) > 0)
            sSqlManager::ThrowException(8009, statement.c_str());
    } else if (statement[0] == '@') {
        std::string name;
        GetNamesTable(name, statement.c_str());
        table = namedTable(name.c_str());
        target = table->sqlManager();
    } else if (connection.sqlPrepare(statement.data(), true) > 0) {
        sSqlManager::ThrowException(8009, statement.c_str());
    }
    std::string identity;
    if (target->GetAutoInc(identity, table, nullptr, nullptr) == -1)
        sSqlManager::ThrowException(506, statement.c_str());
    return ReturnAlways(connection, result, identity);
}

std::int32_t sXFunction::xDate(CDatabaseEx* database, char* text, std::string* result,
                               QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    std::string call = text ? text : "";
    if (const std::size_t bracket = call.find(']'); bracket != std::string::npos)
        call.resize(bracket);
    sOleDateTime date;
    // TODAY is a word for the current date and time beside those the parser knows.
    const char* head = sUtil::skipBlank(call.c_str());
    if (sStatement::wordBegin(head, "TODAY"))
        date = COleDateTime::GetCurrentTime();
    else
        date.ParseDateTime(call.c_str(), 0);
    if (date.GetStatus() == COleDateTime::null)
        return ReturnAlways(connection, result, sStatement::NULLStr);
    if (date.GetStatus() != COleDateTime::valid)
        sSqlManager::ThrowException(8089, text);
    if (const std::size_t percent = call.find('%'); percent != std::string::npos)
        return ReturnAlways(connection, result, date.Format(call.c_str() + percent));
    if (const std::size_t open = call.find('['); open != std::string::npos) {
        const char form = call[open + 1];
        if (form == 'я' || form == 'м' || form == 'z' || form == 'v') {
            sString month;
            return ReturnAlways(connection, result, month.strMonth(date, form));
        }
        const std::string mask = call.substr(open + 1);
        std::string plain = date.Format("%Y-%m-%d %H:%M:%S");
        if (mask.empty())
            return ReturnAlways(connection, result, Quoted(plain));
        const double value = date.m_dt;
        return ReturnAlways(connection, result,
                            sField::FormatText(plain.c_str(), mask.c_str(), sField::Date, &value));
    }
    sRuntimeHost* host = sRuntimeHost::Current();
    std::string format = host ? host->ConnectionDateFormat() : std::string();
    if (format.empty())
        format = "%Y-%m-%d %H:%M:%S";
    std::string written = date.Format(format.c_str());
    if (const std::size_t blank = written.find(' '); blank != std::string::npos) {
        if (text::StartsWithNoCase(head, "CURTIME"))
            written.erase(0, blank + 1);
        else
            written.resize(blank);
    }
    return ReturnAlways(connection, result, Quoted(written));
}

std::int32_t sXFunction::xInvisible(CDatabaseEx* database, char* text, std::string* result,
                                    QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    std::string joined;
    std::string_view rest = text ? text : "";
    for (bool first = true;; first = false) {
        const std::size_t comma = rest.find(',');
        if (!first)
            joined += ',';
        joined += text::TrimView(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return ReturnAlways(connection, result, joined);
}

std::int32_t sXFunction::xDoEvent(CDatabaseEx* database, char*, std::string* result, QWidget*,
                                  ValueOf)
{
    return ReturnAlways(Connection(database), result, "Hello from xEvent");
}

std::int32_t sXFunction::xQueryNamesList(CDatabaseEx* database, char*, std::string* result,
                                         QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    std::string names;
    if (sRuntimeHost* host = sRuntimeHost::Current()) {
        tabCollection& queries = host->Queries();
        for (std::size_t i = 0; i < queries.GetSize(); ++i) {
            const aSelect* query = queries.GetAt(i);
            if (!query || !query->valid() || sSqlManager::isItGlobal(query->name()))
                continue;
            if (!names.empty())
                names += ',';
            names += query->name();
        }
    }
    return ReturnAlways(connection, result, names);
}

std::int32_t sXFunction::xEditZProc(CDatabaseEx* database, char* text, std::string*, QWidget*,
                                    ValueOf)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!database || !text || !app)
        return 0;
    const std::string name(text::TrimView(text));
    CResourceManager& loader = app->ResourceManager();
    const int messages = loader.SetMsgStatus(0);
    BRZScriptForm form;
    RM_RETTYPE loaded = RM_FAILED;
    try {
        if (!name.empty())
            loaded = loader.LoadResource(BRTypeZScript, name.c_str(), form);
    } catch (...) {
        loader.SetMsgStatus(messages);
        throw;
    }
    loader.SetMsgStatus(messages);
    if (loaded == RM_OK) {
        TEditObject edit;
        edit.m_nObjectType = BRTypeZScript;
        edit.m_strObjectName = name;
        // A program that came from a substitution object opens as the user's substitution.
        edit.m_nOpenMode = form.m_groupName.empty() ? 0 : 1;
        app->RequestDesignerEdit(edit);
    } else if (loaded == RM_FAILED) {
        TDesignerNewObject created;
        created.m_nObjectType = BRTypeZScript;
        created.m_strObjectName = name;
        app->RequestDesignerNew(created);
    }
    return 0;
}
