// The script engine host over QJSEngine.
#include "shell/CqrnVBScript.h"

#include <interpreter/sException.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QDateTime>
#include <QJSEngine>
#include <QJSValue>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

struct CqrnVBScript::Engine
{
    QJSEngine engine;
    std::thread::id thread = std::this_thread::get_id();
};

namespace {

// The engine each thread runs now, for an interrupt from another thread.
std::mutex& RunningMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::thread::id, QJSEngine*>& Running()
{
    static std::map<std::thread::id, QJSEngine*> running;
    return running;
}

// Publishes the engine for the time of one run.
class RunScope
{
public:
    explicit RunScope(QJSEngine& engine)
    {
        engine.setInterrupted(false);
        std::lock_guard lock(RunningMutex());
        m_previous = std::exchange(Running()[std::this_thread::get_id()], &engine);
    }
    ~RunScope()
    {
        std::lock_guard lock(RunningMutex());
        if (m_previous)
            Running()[std::this_thread::get_id()] = m_previous;
        else
            Running().erase(std::this_thread::get_id());
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    QJSEngine* m_previous = nullptr;
};

std::string ValueText(const QJSValue& value)
{
    if (value.isNumber()) {
        const double number = value.toNumber();
        if (std::isfinite(number))
            return text::Format("%.15g", number);
        return ui::FromQString(value.toString());
    }
    if (value.isDate())
        return ui::FromQString(
            value.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (value.isNull() || value.isUndefined() || value.isError()
        || (value.isObject() && !value.isString() && !value.isBool() && !value.isVariant()))
        return std::string();
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    return ui::FromQString(value.toString());
}

// The object a dotted path leads to, and the last name of the path; false when a step
// reaches no object.
bool Walk(QJSEngine& engine, const char* name, QJSValue& owner, QString& member)
{
    const QStringList parts = ui::ToQString(name ? name : "").trimmed().split(QLatin1Char('.'));
    owner = engine.globalObject();
    for (int i = 0; i + 1 < parts.size(); ++i) {
        owner = owner.property(parts[i].trimmed());
        if (!owner.isObject())
            return false;
    }
    member = parts.back().trimmed();
    return !member.isEmpty();
}

std::atomic<bool>& VBScriptSaid()
{
    static std::atomic<bool> said{false};
    return said;
}

}

CqrnVBScript::CqrnVBScript(bool raiseOnError) : m_raiseOnError(raiseOnError) {}

CqrnVBScript::~CqrnVBScript()
{
    Close();
}

int CqrnVBScript::InitVBScript()
{
    if (m_engine)
        return 1;
    m_language &= ~(VBScript | JScript | Xml);
    m_errorText = VBScriptNotAvailable;
    if (!VBScriptSaid().exchange(true))
        ui::AppMessageBox(VBScriptNotAvailable, MB_ICONERROR | MB_OK);
    if (m_raiseOnError)
        throw sException(8009, std::string());
    return 8009;
}

int CqrnVBScript::InitJScript()
{
    return Start(JScript);
}

int CqrnVBScript::InitXML()
{
    return Start(Xml);
}

int CqrnVBScript::Start(int language)
{
    if (m_engine)
        return 1;
    m_engine = std::make_unique<Engine>();
    m_language = language;
    m_started = language;
    m_errorText = nullptr;
    return 0;
}

void CqrnVBScript::Close()
{
    m_language &= ~(VBScript | JScript);
    m_engine.reset();
}

void CqrnVBScript::Open()
{
    if (!m_engine && m_started)
        Start(m_started);
}

bool CqrnVBScript::HasEngine() const
{
    return m_engine != nullptr;
}

std::string CqrnVBScript::ErrorMessage(const std::string& source, int line,
                                       const std::string& description,
                                       const std::string& sourceLine)
{
    // No column is known: Char is 0 and the pointer line empty.
    std::string message = text::Format("Source:'%s'\nFile:'%s'  Line:%d  Char:%d\nError:%d  '%s'\n%s\n%s",
                                       source.c_str(), "", line, 0, 0, description.c_str(), "",
                                       sourceLine.c_str());
    if (message.size() > 1024)
        message.resize(1024);
    return message;
}

namespace {

// Shows the error value of a run; the source line is taken from the code.
void ShowError(const QJSValue& error, const std::string& code)
{
    const int line = error.property(QStringLiteral("lineNumber")).toInt();
    const std::string name = ui::FromQString(error.property(QStringLiteral("name")).toString());
    const std::string message =
        ui::FromQString(error.property(QStringLiteral("message")).toString());
    std::string sourceLine;
    std::size_t start = 0;
    for (int i = 1; i < line && start != std::string::npos; ++i) {
        start = code.find('\n', start);
        if (start != std::string::npos)
            ++start;
    }
    if (line > 0 && start != std::string::npos) {
        sourceLine = code.substr(start, code.find('\n', start) - start);
        if (!sourceLine.empty() && sourceLine.back() == '\r')
            sourceLine.pop_back();
    }
    ui::AppMessageBox(CqrnVBScript::ErrorMessage(name, line, message, sourceLine),
                      MB_ICONERROR | MB_OK);
}

}

int CqrnVBScript::Run(const std::string& code, std::string* value)
{
    QJSValue result;
    {
        const RunScope scope(m_engine->engine);
        result = m_engine->engine.evaluate(ui::ToQString(code));
    }
    if (!result.isError()) {
        if (value)
            *value = ValueText(result);
        return 0;
    }
    ShowError(result, code);
    if (m_raiseOnError)
        throw sException(8009, std::string());
    return 1;
}

int CqrnVBScript::AddCode(const char* text)
{
    if (!m_engine)
        return 1;
    return Run(text ? text : "", nullptr);
}

int CqrnVBScript::Evaluate(const char* text, std::string& value)
{
    value.clear();
    if (!m_engine)
        return 1;
    const char* start = text ? text : "";
    while (*start && static_cast<unsigned char>(*start) <= 32)
        ++start;
    return Run(start, &value);
}

bool CqrnVBScript::GetVariable(const char* name, std::string& value)
{
    value.clear();
    if (!m_engine)
        return false;
    QJSValue owner;
    QString member;
    if (!Walk(m_engine->engine, name, owner, member))
        return false;
    // Declared variables of the global code are no own properties: what is undefined
    // counts as missing.
    const QJSValue found = owner.property(member);
    if (found.isUndefined())
        return false;
    value = ValueText(found);
    return true;
}

bool CqrnVBScript::PutVariable(const char* name, const std::string& value, int type, bool isNull)
{
    if (!m_engine)
        return false;
    QJSValue owner;
    QString member;
    if (!Walk(m_engine->engine, name, owner, member))
        return false;
    QJSValue put;
    if (isNull) {
        put = QJSValue(QJSValue::NullValue);
    } else if (type == 2 || type == 3) {
        bool ok = false;
        const double number = ui::ToQString(value).trimmed().toDouble(&ok);
        put = ok ? QJSValue(number) : QJSValue(ui::ToQString(value));
    } else {
        put = QJSValue(ui::ToQString(value));
    }
    owner.setProperty(member, put);
    return true;
}

bool CqrnVBScript::InterruptRunning(std::thread::id thread)
{
    std::lock_guard lock(RunningMutex());
    const auto found = Running().find(thread);
    if (found == Running().end())
        return false;
    found->second->setInterrupted(true);
    return true;
}
