// The host of the script tests: the runtime's connections on the process's repository
// clone, stored procedures through the resource manager, and what a run leaves behind:
// SQL_CODE, variables, the trace, status texts and notices of the main window.
#pragma once
#include <interpreter/aAlias.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>

#include <stockroom/CResourceManager.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ScriptHost : public sRuntimeHost
{
public:
    // Opens the main connection and a second one for the repository. The trace is off
    // (tests switch it on with the application flag 0x40, which is SQL-debug mode too).
    ScriptHost();
    ~ScriptHost() override;

    // Every variable and run-time procedure freed, the system variables made again, as a
    // runtime starts.
    void Reset();
    // The settings every test starts from: the process-wide statics of the runtime.
    static void ResetSettings();
    // Runs the script on the main connection; its result.
    int Run(std::string_view script);
    // A variable's text, "(none)" when there is no such variable.
    std::string Text(const char* name);
    long SqlCode();
    // Stores a procedure object (kind 4) with the text in the repository.
    void SaveProcedure(const char* name, const char* text);
    // The table dbo.script_items (id, name) empty, no stored error texts and no stored
    // procedures: the database every test starts from.
    static void PrepareTables();
    // A PostgreSQL text run from outside the system's connections, and a value read so.
    static void Outside(std::string_view sql);
    static std::string OutsideValue(std::string_view sql);
    // The name of the row of dbo.script_items with the id, "(no row)" without one.
    static std::string Item(int id);
    // Runs a script that shows one error box, expecting the result; the box's text.
    std::string RunFailing(const char* script, int result);
    // Whether a trace line holds the text.
    bool Traced(std::string_view text) const;

    bool LoadStoredProcedure(const char* name, bool removeBlanks, std::string& text) override;
    void ForgetStoredProcedure(const char* name) override;
    void SetStatusText(const char* text) override { statusTexts.emplace_back(text ? text : ""); }
    std::intptr_t NotifyMainWindow(int code, const char* text) override
    {
        notices.emplace_back(code, text ? text : "");
        return sRuntimeHost::NotifyMainWindow(code, text);
    }
    bool RequestLogin(LoginRequest& request) override;
    void CloseLookUpByTable(const sTable* table) override { lookUpsClosed.push_back(table); }
    void AddToIdleProc(const char* text, bool standing) override
    {
        idle.emplace_back(standing ? "standing " : "once ", text ? text : "");
    }
    // The stored attributes by "column|letter"; every column asked is recorded.
    bool GetAttrib(std::string_view column, char letter, std::string& text) override
    {
        const std::string key = std::string(column) + "|" + std::string(1, letter);
        attributesAsked.push_back(key);
        const auto found = storedAttributes.find(key);
        if (found == storedAttributes.end())
            return false;
        text = found->second;
        return true;
    }
    void StoreAttrib(std::string_view column, char letter, std::string_view text) override
    {
        attributes.push_back(std::string(column) + "|" + (letter ? std::string(1, letter) : "")
                             + "|" + std::string(text));
    }

    sSqlManager main;
    sSqlManager repository;
    CResourceManager resources;
    std::vector<std::string> statusTexts;
    std::vector<std::pair<int, std::string>> notices;
    std::vector<std::pair<std::string, std::string>> idle;
    // The recordsets whose look-up windows were to close.
    std::vector<const sTable*> lookUpsClosed;
    std::vector<std::string> attributes;
    std::map<std::string, std::string> storedAttributes;
    std::vector<std::string> attributesAsked;
    // The answers of the login requests, in order; none left: cancelled.
    std::vector<LoginRequest> logins;
    std::vector<LoginRequest> loginsAsked;
};
