// The statements VB, J and XML with their procedures (".name(arguments)" stored, and
// ".(parameters) {body}"), the engines' variables ("J.name") and "==" from an engine: each
// connection keeps one engine per keyword, made by the runtime on first use.
#include "QuotingPairs.h"
#include "interpreter/ScriptEngine.h"
#include "interpreter/aAlias.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sStatement.h"
#include "interpreter/sTable.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sUtil.h"

#include <text/CaseRules.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The slot of a kind: VB, J, XML.
int Slot(int kind)
{
    return kind == 3 ? 0 : kind == 2 ? 1 : 2;
}

// The kind of a statement number (27 VB, 28 XML, 29 J) or of a name's prefix.
int KindOfStatement(int index)
{
    return index == 27 ? 3 : index == 29 ? 2 : 4;
}

const char* EngineKeyword(int kind)
{
    return kind == 3 ? "VB" : kind == 2 ? "J" : "XML";
}

// The prefix of an engine's variable ("VB.", "J.", "XML."): its kind, and the name after it
// right-trimmed; 0 without a prefix.
int KindOfName(const char* name, std::string& rest)
{
    const char* start = sUtil::skipBlank(name ? name : "");
    for (const auto& [prefix, kind] : {std::pair{"VB", 3}, std::pair{"XML", 4}, std::pair{"J", 2}}) {
        const std::size_t length = std::strlen(prefix);
        if (text::StartsWithNoCase(start, prefix) && start[length] == '.') {
            rest = start + length + 1;
            while (!rest.empty() && static_cast<unsigned char>(rest.back()) <= ' ')
                rest.pop_back();
            return kind;
        }
    }
    return 0;
}

}

interp::ScriptEngine* sSqlManager::SetLocalEngine(int kind, interp::ScriptEngine* engine)
{
    interp::ScriptEngine* previous = m_localEngines[Slot(kind)];
    m_localEngines[Slot(kind)] = engine;
    return previous;
}

interp::ScriptEngine* sSqlManager::CreateScript(int kind)
{
    if (interp::ScriptEngine* lent = m_localEngines[Slot(kind)]) {
        lent->Open();
        return lent;
    }
    std::unique_ptr<interp::ScriptEngine>& engine = m_engines[Slot(kind)];
    if (!engine) {
        sRuntimeHost* host = sRuntimeHost::Current();
        engine = host ? host->MakeScriptEngine(kind == 3 ? 3 : kind == 2 ? 2 : 4) : nullptr;
        if (!engine)
            Unavailable(EngineKeyword(kind));
    }
    return engine.get();
}

int sSqlManager::doVB_Jproc(char* text, int index, bool evaluate)
{
    const int kind = KindOfStatement(index);
    const char* start = sUtil::skipBlank(text ? text : "");
    if (text::StartsWithNoCase(start, "FREE") && !text::IsAlphaNumeric(start[4])) {
        // A lent host is only closed: its owner deletes it.
        if (interp::ScriptEngine* lent = m_localEngines[Slot(kind)])
            lent->Close();
        else
            m_engines[Slot(kind)].reset();
        return 0;
    }
    if (*start != '.') {
        std::string copy = start;
        char* body = sUtil::del_figurn(copy.data(), false);
        interp::ScriptEngine* engine = CreateScript(kind);
        if (evaluate) {
            std::string value;
            engine->Evaluate(body, value);
            return Signal(-99, value);
        }
        return engine->AddCode(body) == 0 ? 0 : 8009;
    }
    // A host without engines says so before anything is read.
    interp::ScriptEngine* engine = CreateScript(kind);
    EngineProcedure procedure;
    const char* after = sUtil::skipBlank(start + 1);
    if (*after == '(' || *after == '{') {
        // ".(parameters) {body}": the parameters are the script's variables of those names.
        const char* close = interp::SkipPair(after, 5);
        if (!close)
            ThrowException(8042, start);
        procedure.arguments.assign(after, close);
        const char* body = sUtil::skipBlank(close);
        const char* bodyEnd = (*body == '{' || *body == '(') ? interp::SkipPair(body, 5) : nullptr;
        if (!bodyEnd)
            ThrowException(8042, start);
        procedure.text = procedure.arguments + ";" + std::string(body + 1, bodyEnd - 1);
    } else {
        ReadEngineProcedure(kind, after, procedure);
    }
    const char* body = procedure.text.c_str();
    std::vector<std::string> callerNames;
    std::vector<std::string> engineNames;
    BindEngineArguments(*engine, callerNames, engineNames, procedure.arguments.c_str(), body,
                        start);
    if (evaluate) {
        std::string value;
        if (engine->Evaluate(body, value) != 0)
            return 8009;
        return Signal(-99, value);
    }
    if (engine->AddCode(body) != 0)
        return 8009;
    return CopyEngineOutputs(*engine, callerNames, engineNames);
}

void sSqlManager::ReadEngineProcedure(int kind, const char* call, EngineProcedure& procedure)
{
    // Stored under its engine's prefix: "PROC J.name {(p VAR r); …}".
    const std::string named = std::string(EngineKeyword(kind)) + "." + call;
    sRuntimeHost* host = sRuntimeHost::Current();
    std::size_t bracket = std::string::npos;
    void* document = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    if (!host || !host->readProcedure(this, named.c_str(), bracket, nullptr, false, document,
                                      procedure.text))
        ThrowException(8042, named.c_str());
    // A call without brackets passes no arguments.
    procedure.arguments = bracket == std::string::npos ? std::string("()") : named.substr(bracket);
}

int sSqlManager::CopyEngineOutputs(interp::ScriptEngine& engine,
                                   const std::vector<std::string>& callerNames,
                                   const std::vector<std::string>& engineNames)
{
    int result = 0;
    for (std::size_t pair = 0; pair < callerNames.size() && result < 1; ++pair) {
        std::string value;
        if (!engine.GetVariable(engineNames[pair].c_str(), value))
            ThrowException(8002, engineNames[pair].c_str());
        result = putAlias(callerNames[pair].c_str(), value.c_str(), nullptr, 0, AliasString, 0);
    }
    return result;
}

int sSqlManager::BindEngineArguments(interp::ScriptEngine& engine,
                                     std::vector<std::string>& callerNames,
                                     std::vector<std::string>& engineNames,
                                     const char* arguments, const char*& procedure,
                                     const char* errorText)
{
    if (!arguments || !*sUtil::skipBlank(arguments))
        ThrowException(8015, errorText);
    std::vector<std::string> items;
    const int listKind = GetParams(arguments, items, callerNames, false);
    if (listKind == 8)
        ThrowException(8009, arguments);
    std::vector<std::string> parameters;
    const char* declaration = sUtil::skipBlank(procedure ? procedure : "");
    if (*declaration == '(' || *declaration == '{') {
        const char* end = sUtil::str_find_chr(declaration, ';', 1);
        const std::string head(declaration, end ? end : declaration + std::strlen(declaration));
        procedure = end && *end ? end + 1 : declaration + head.size();
        GetParams(head.c_str(), parameters, engineNames, false);
        // The engine's names are plain identifiers.
        for (std::vector<std::string>* names : {&parameters, &engineNames})
            for (std::string& name : *names)
                if (!name.empty() && name.front() == ':')
                    name.erase(0, 1);
    }
    if (engineNames.size() != callerNames.size())
        ThrowException(8015, errorText);
    const auto put = [&](const std::string& name, const std::string& value, int type) {
        if (!engine.PutVariable(name.c_str(), value, type, false))
            ThrowException(8015, name.c_str());
    };
    // A variable's or field's text under its own type; a missing one is skipped.
    const auto putNamed = [&](const std::string& engineName, const std::string& callerName) {
        sRuntimeHost* host = sRuntimeHost::Current();
        const std::string reference = callerName.front() == ':' ? callerName : ":" + callerName;
        int type = 0;
        sField* field = nullptr;
        aAlias* variable = nullptr;
        const char* value =
            host ? host->GetVarText(reference.c_str(), type, field, variable) : nullptr;
        if (value)
            put(engineName, value, type);
    };
    if (listKind == 1) {
        // One row of the query: its columns in order.
        std::string query;
        for (const std::string& item : items)
            query += (query.empty() ? "" : ",") + item;
        sTable table(this);
        sStatement statement(query.c_str(), this);
        if (!OpenOneRow(table, statement.getString(), query.c_str()) || !table.GetFields())
            ThrowException(8041, query.c_str());
        sFieldsManager& fields = *table.GetFields();
        if (static_cast<std::size_t>(fields.GetSize()) != parameters.size())
            ThrowException(8015, errorText);
        for (int column = 0; column < fields.GetSize(); ++column)
            put(parameters[column], fields.GetFldBuffer(column),
                aAlias::GetTypeFromSc(fields.GetsField(column)->GetFlags()));
    } else {
        if (items.size() != parameters.size())
            ThrowException(8015, errorText);
        for (std::size_t item = 0; item < items.size(); ++item) {
            if (listKind == 0) {
                std::string value;
                sUtil calculator;
                const int computed = calculator.calc(value, items[item].c_str());
                if (computed == 0)
                    ThrowException(8009, items[item].c_str());
                put(parameters[item], value, computed < 0 ? AliasReal : AliasString);
            } else if (!items[item].empty()) {
                putNamed(parameters[item], items[item]);
            }
        }
    }
    for (std::size_t pair = 0; pair < callerNames.size(); ++pair)
        putNamed(engineNames[pair], callerNames[pair]);
    return static_cast<int>(callerNames.size());
}

bool sSqlManager::putVBVariable(const char* name, const char* value, int, int type)
{
    std::string variable;
    const int kind = KindOfName(name, variable);
    if (!kind)
        return false;
    std::string text = value ? value : "";
    // "&name": the registered object of that name (null when none is).
    if (!text.empty() && text.front() == '&') {
        text = std::string(text::TrimView(std::string_view(text).substr(1)));
        type = AliasObject;
    }
    if (!CreateScript(kind)->PutVariable(variable.c_str(), text, type, false))
        ThrowException(8024, name);
    return true;
}

std::string sSqlManager::EngineValue(const char* source)
{
    std::string variable;
    int kind = KindOfName(source, variable);
    const char* start = sUtil::skipBlank(source ? source : "");
    if (!kind) {
        const char* word = nullptr;
        for (const auto& [prefix, prefixKind] :
             {std::pair{"VB", 3}, std::pair{"XML", 4}, std::pair{"J", 2}}) {
            const std::size_t length = std::strlen(prefix);
            if (text::StartsWithNoCase(start, prefix) && !text::IsAlphaNumeric(start[length])
                && start[length] != '_') {
                kind = prefixKind;
                word = sUtil::skipBlank(start + length);
                break;
            }
        }
        if (!kind)
            Unavailable(source);
        if (*word == '(' || *word == '{') {
            // An expression, with the script's fields and variables written in.
            std::string expression = word;
            sStatement substituted(sUtil::del_figurn(expression.data(), false), this);
            substituted.SetCookieAlias(GetLocalOn() ? static_cast<void*>(m_cookieAlias)
                                                    : nullptr);
            substituted.subst();
            std::string value;
            if (CreateScript(kind)->Evaluate(substituted.getString(), value) != 0)
                ThrowException(8009, source);
            return value;
        }
        variable = word;
        while (!variable.empty() && static_cast<unsigned char>(variable.back()) <= ' ')
            variable.pop_back();
    }
    if (variable.find_first_of("({") != std::string::npos) {
        // A procedure of the engine with its arguments: its value is the result.
        EngineProcedure procedure;
        ReadEngineProcedure(kind, variable.c_str(), procedure);
        interp::ScriptEngine* engine = CreateScript(kind);
        const char* body = procedure.text.c_str();
        std::vector<std::string> callerNames;
        std::vector<std::string> engineNames;
        BindEngineArguments(*engine, callerNames, engineNames, procedure.arguments.c_str(),
                            body, source);
        std::string value;
        if (engine->Evaluate(body, value) != 0)
            ThrowException(8009, source);
        const int copied = CopyEngineOutputs(*engine, callerNames, engineNames);
        if (copied > 0)
            ThrowException(copied, source);
        return value;
    }
    std::string value;
    if (!CreateScript(kind)->GetVariable(variable.c_str(), value))
        ThrowException(8002, source);
    return value;
}
