// The statements VB, J and XML, the engines' variables ("J.name") and "==" from an engine:
// each connection keeps one engine per keyword, made by the runtime on first use.
#include "interpreter/ScriptEngine.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sUtil.h"

#include <text/CaseRules.h>

#include <cstring>
#include <string>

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

interp::ScriptEngine* sSqlManager::CreateScript(int kind)
{
    std::unique_ptr<interp::ScriptEngine>& engine = m_engines[Slot(kind)];
    if (!engine) {
        sRuntimeHost* host = sRuntimeHost::Current();
        engine = host ? host->MakeScriptEngine(kind == 3 ? 3 : kind == 2 ? 2 : 4) : nullptr;
        if (!engine)
            Unavailable(kind == 3 ? "VB" : kind == 2 ? "J" : "XML");
    }
    return engine.get();
}

int sSqlManager::doVB_Jproc(char* text, int index, bool evaluate)
{
    const int kind = KindOfStatement(index);
    const char* start = sUtil::skipBlank(text ? text : "");
    if (text::StartsWithNoCase(start, "FREE") && !text::IsAlphaNumeric(start[4])) {
        m_engines[Slot(kind)].reset();
        return 0;
    }
    // A procedure of the engine with its parameters is not carried out here.
    if (*start == '.')
        Unavailable(start);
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

bool sSqlManager::putVBVariable(const char* name, const char* value, int, int type)
{
    std::string variable;
    const int kind = KindOfName(name, variable);
    if (!kind)
        return false;
    const std::string text = value ? value : "";
    // Objects of the application reach an engine only through its statements.
    if (!text.empty() && text.front() == '&')
        Unavailable(text.c_str());
    if (!CreateScript(kind)->PutVariable(variable.c_str(), text, type, false))
        ThrowException(8024, name);
    return true;
}

std::string sSqlManager::EngineValue(const char* source)
{
    std::string variable;
    const int kind = KindOfName(source, variable);
    // Only an engine's variable is read here.
    if (!kind)
        Unavailable(source);
    std::string value;
    if (!CreateScript(kind)->GetVariable(variable.c_str(), value))
        ThrowException(8002, source);
    return value;
}
