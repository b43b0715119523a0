// LOGIN: named connections made, switched to and closed, temporary connections for one
// script, and clones; a connection is never opened through a login dialog here.
#include "shell/sXFunction.h"

#include "shell/CLaunchpadApp.h"
#include "shell/sSqlManagerArray.h"

#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <text/CaseRules.h>

#include <cstring>
#include <memory>

const char* const sXFunction::LoginNames[3] = {"Open", "Close", "Clone"};

namespace {

enum Login { Open, Close, Clone };

// Results of LOGIN.
constexpr int NotOpened = 8073;
constexpr int Closed = -104;
constexpr int NoScript = -105;

// Opens the connection with the connect string, or as a copy of `like` (mode given);
// false, the failure traced, when it does not open.
bool OpenConnection(sSqlManager& connection, const std::string& connect, sSqlManager& like,
                    int mode)
{
    try {
        if (!connect.empty())
            return connection.OpenEx(connect.c_str(), 0, true) != 0;
        return connection.OpenLikeMe(like, mode) != 0;
    } catch (const CDBException& failure) {
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->PutInDebug(failure.m_strError, 1, NotOpened);
        return false;
    }
}

// The script on the connection: its code, -105 without one.
int RunScript(sSqlManager& connection, std::string& script)
{
    if (script.empty())
        return NoScript;
    return connection.sqlPrepare(script.data(), true);
}

// A new connection of the list, named and with the main login, that goes again when it
// does not open.
sSqlManager* NewConnection(CLaunchpadApp& app, const std::string& name)
{
    sSqlManager* made = app.GetNewSqlManager();
    sSqlManager* main = app.GetFirstConnect();
    made->SetAttributes(name.c_str(), main ? main->GetDictionary().c_str() : "",
                        main ? main->GetUser().c_str() : "",
                        main ? main->GetPassword().c_str() : "");
    return made;
}

void DropConnection(CLaunchpadApp& app, sSqlManager* connection)
{
    const int index = app.Connections().IndexOf(connection);
    if (index >= 0)
        app.Connections().RemoveAt(index);
    app.ResetActiveConnect();
    app.RefreshTitle();
}

std::string FirstWord(const char*& at)
{
    at = sUtil::skipBlank(at);
    const char* end = at;
    while (*end && *end != ' ' && *end != '\t')
        ++end;
    std::string word(at, end);
    at = end;
    return word;
}

}

std::int32_t sXFunction::xLogin(CDatabaseEx* database, char* text, std::string* result,
                                QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app || !text)
        return 0;
    char* scriptText = sUtil::NextChr(text, ',', 1);
    std::string part = sUtil::delBlankEnter(text);
    std::string script;
    {
        char* at = const_cast<char*>(sUtil::skipBlank(scriptText));
        script = *at == ':' ? GetVarText(sUtil::delBlankEnter(at))
                            : std::string(sUtil::del_figurn(at, true));
    }
    if (part.empty())
        return ReturnValue(connection, result, connection.GetName());

    if (part[0] == '@') {
        const char* at = part.c_str() + 1;
        const std::string name = FirstWord(at);
        std::string connect = sUtil::skipBlank(at);
        connect = sUtil::del_figurn(connect.data(), true);
        if (sSqlManager* existing = app->GetConnect(name.c_str())) {
            app->SetActiveConnect(name.c_str());
            return RunScript(*existing, script);
        }
        sSqlManager* made = NewConnection(*app, name);
        if (!OpenConnection(*made, connect, connection, 2)) {
            DropConnection(*app, made);
            return NotOpened;
        }
        return RunScript(*made, script);
    }

    int index = 0;
    const char* rest = GetFunctionIndex(part.c_str(), LoginNames, 3, index);
    switch (index) {
    case Open: {
        std::string connect = rest;
        connect = sUtil::del_figurn(connect.data(), true);
        auto temporary = std::make_unique<sSqlManager>(connection, nullptr);
        if (!OpenConnection(*temporary, connect, connection, 2))
            return NotOpened;
        // The script's connection for its run; its variables go with it.
        sSqlManager* before = app->GetActiveConnect();
        app->sRuntimeHost::SetActiveConnect(temporary.get());
        int code = 0;
        try {
            code = RunScript(*temporary, script);
        } catch (...) {
            app->sRuntimeHost::SetActiveConnect(before);
            app->freeLocal(temporary.get(), true);
            throw;
        }
        app->sRuntimeHost::SetActiveConnect(before);
        app->freeLocal(temporary.get(), true);
        return code == NoScript ? 0 : code;
    }
    case Close: {
        const std::string name(text::TrimView(rest));
        const int code = !text::EqualNoCase(name, connection.GetName())
                                 && app->Logout(name.c_str()) == 1
                             ? Closed
                             : 0;
        ReturnValue(connection, result, std::to_string(code));
        return 0;
    }
    default: {
        const char* at = rest;
        const std::string sourceName = FirstWord(at);
        sSqlManager* source = app->GetConnect(sourceName.c_str());
        at = sUtil::skipBlank(at);
        if (!source || *at != '@')
            return NotOpened;
        ++at;
        const std::string name = FirstWord(at);
        const int mode = *at ? sUtil::Str2Long(at + 1) : 2;
        sSqlManager* made = NewConnection(*app, name);
        made->SetAttributes(name.c_str(), *source);
        if (!OpenConnection(*made, std::string(), *source, mode ? mode : 2)) {
            DropConnection(*app, made);
            return 8009;
        }
        return RunScript(*made, script);
    }
    }
}
