// The script engine host over QJSEngine.
#include "shell/CqrnVBScript.h"

#include "shell/CLaunchpadApp.h"

#include <automation/Automation.h>
#include <except/CException.h>
#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <quorcore/CqrnDispatch.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Runs work of the registered objects where they live, the interface thread; false when
// the hand-over was closed (shut-down) before it ran.
bool OnInterfaceThread(const std::function<void()>& work)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        work();
    return !app || app->RunOnInterfaceThread(work);
}

// The text of a failed automation call, as a script error's message.
std::string FailureText(const std::exception& failure)
{
    if (const auto* refused = dynamic_cast<const COleDispatchException*>(&failure))
        if (!refused->m_strDescription.empty())
            return refused->m_strDescription;
    if (const auto* error = dynamic_cast<const CException*>(&failure))
        return error->GetErrorMessage();
    return failure.what();
}

}

// One automation object as the engine's scripts see it: its members are read, called and
// written by name, each call made on the interface thread.
class DispatchBridge : public QObject
{
    Q_OBJECT
public:
    DispatchBridge(CqrnVBScript::Engine& owner, automation::DispatchPtr object)
        : m_owner(owner), m_object(std::move(object))
    {
    }
    const automation::DispatchPtr& Object() const { return m_object; }

    // The property's value.
    Q_INVOKABLE QJSValue get(const QString& name);
    // The member called with the arguments (an array).
    Q_INVOKABLE QJSValue call(const QString& name, const QJSValue& arguments);
    Q_INVOKABLE void put(const QString& name, const QJSValue& value);

private:
    QJSValue Invoke(const QString& name, automation::InvokeKind kind,
                    std::vector<automation::Variant> arguments);
    CqrnVBScript::Engine& m_owner;
    automation::DispatchPtr m_object;
};

struct CqrnVBScript::Engine
{
    QJSEngine engine;
    std::thread::id thread = std::this_thread::get_id();
    QJSValue objectMaker;   // made on first use
    int wrapped = 0;        // objects wrapped since the engine was last cleared
    // The names the global object has when the engine is new: what a run adds besides
    // them is its own, cleared before the engine serves another host.
    QSet<QString> builtIns;
    // Held for the engine's life: each fresh handle of a global costs the engine a page of
    // handles made and unmapped again.
    QJSValue global = engine.globalObject();

    // The script's view of an object: null for none.
    QJSValue Wrap(const automation::DispatchPtr& object);
    QJSValue FromVariant(const automation::Variant& value);
    automation::Variant ToVariant(const QJSValue& value, int depth = 0);
};

namespace {

// Makes the script's view of an object over its bridge. A member read gives a reference
// that is called (a method, or a property with arguments) or used as a value (the
// property's value, read once, on first use); a member written puts the property. Nothing
// of the object's data is ever part of the source.
const char* const ObjectMakerSource = R"((function () {
  var memberMark = '\u0001member', bridgeMark = '\u0001bridge';
  function member(bridge, name) {
    var read = false, value;
    function resolve() {
      if (!read) { value = bridge.get(name); read = true; }
      return value;
    }
    return new Proxy(function () {}, {
      apply: function (target, self, args) { return bridge.call(name, args); },
      get: function (target, key) {
        if (key === memberMark) return true;
        if (key === Symbol.toPrimitive || key === 'valueOf')
          return function () { return resolve(); };
        if (key === 'toString') return function () { return String(resolve()); };
        var of = resolve();
        return of !== null && typeof of === 'object' || typeof of === 'function'
          ? of[key] : undefined;
      },
      set: function (target, key, v) {
        var of = resolve();
        if (of === null || typeof of !== 'object' && typeof of !== 'function')
          throw new TypeError(name + ' is not an object');
        of[key] = v;
        return true;
      }
    });
  }
  return function (bridge) {
    return new Proxy({}, {
      get: function (target, key) {
        if (key === bridgeMark) return bridge;
        if (typeof key !== 'string' || key === 'toString' || key === 'valueOf'
            || key === 'toJSON' || key === 'then')
          return Reflect.get(target, key);
        return member(bridge, key);
      },
      set: function (target, key, v) {
        if (typeof key !== 'string') return false;
        bridge.put(key, v);
        return true;
      },
      has: function (target, key) { return typeof key === 'string'; }
    });
  };
})())";

const QString MemberMark = QStringLiteral("\u0001member");
const QString BridgeMark = QStringLiteral("\u0001bridge");

// A member reference as the value it stands for.
QJSValue Resolved(const QJSValue& value)
{
    if (value.isCallable() && value.property(MemberMark).toBool())
        return value.property(QStringLiteral("valueOf")).call();
    return value;
}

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

std::string ValueText(const QJSValue& given)
{
    const QJSValue value = Resolved(given);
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
bool Walk(const QJSValue& global, const char* name, QJSValue& owner, QString& member)
{
    const QStringList parts = ui::ToQString(name ? name : "").trimmed().split(QLatin1Char('.'));
    owner = global;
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

QJSValue CqrnVBScript::Engine::Wrap(const automation::DispatchPtr& object)
{
    if (!object)
        return QJSValue(QJSValue::NullValue);
    if (objectMaker.isUndefined())
        objectMaker = engine.evaluate(QString::fromLatin1(ObjectMakerSource));
    ++wrapped;
    auto* bridge = new DispatchBridge(*this, object);
    QJSEngine::setObjectOwnership(bridge, QJSEngine::JavaScriptOwnership);
    return objectMaker.call({engine.newQObject(bridge)});
}

QJSValue CqrnVBScript::Engine::FromVariant(const automation::Variant& value)
{
    using automation::VarType;
    switch (value.Type()) {
    case VarType::Empty:
    case VarType::Error:
        return QJSValue(QJSValue::UndefinedValue);
    case VarType::Null:
        return QJSValue(QJSValue::NullValue);
    case VarType::Bool:
        return QJSValue(value.ToBool());
    case VarType::Int16:
    case VarType::Int32:
        return QJSValue(static_cast<int>(value.ToInt32()));
    case VarType::Float:
    case VarType::Double:
        return QJSValue(value.ToDouble());
    case VarType::Dispatch:
        return Wrap(value.ToDispatch());
    case VarType::Array: {
        const std::vector<automation::Variant>& items = value.ArrayItems();
        QJSValue array = engine.newArray(static_cast<quint32>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
            array.setProperty(static_cast<quint32>(i), FromVariant(items[i]));
        return array;
    }
    default:   // a date as its text, as the engine's variables hold it
        return QJSValue(ui::ToQString(value.ToText()));
    }
}

automation::Variant CqrnVBScript::Engine::ToVariant(const QJSValue& given, int depth)
{
    const QJSValue value = Resolved(given);
    if (value.isUndefined())
        return automation::Variant::Missing();
    if (value.isNull())
        return automation::Variant::Null();
    if (value.isBool())
        return automation::Variant(value.toBool());
    if (value.isNumber()) {
        const double number = value.toNumber();
        if (number == std::floor(number) && std::fabs(number) <= 2147483647.0)
            return automation::Variant(static_cast<std::int32_t>(number));
        return automation::Variant(number);
    }
    if (value.isString())
        return automation::Variant(ui::FromQString(value.toString()));
    if (value.isArray() && depth < 8) {
        std::vector<automation::Variant> items;
        const int length = value.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i)
            items.push_back(ToVariant(value.property(static_cast<quint32>(i)), depth + 1));
        return automation::Variant::Array(std::move(items));
    }
    if (value.isObject()) {
        if (auto* bridge = qobject_cast<DispatchBridge*>(value.property(BridgeMark).toQObject()))
            return automation::Variant(bridge->Object());
    }
    return automation::Variant(ui::FromQString(value.toString()));
}

QJSValue DispatchBridge::Invoke(const QString& name, automation::InvokeKind kind,
                                std::vector<automation::Variant> arguments)
{
    const std::string member = ui::FromQString(name);
    automation::Variant result;
    std::string failure;
    const bool ran = OnInterfaceThread([&] {
        try {
            switch (kind) {
            case automation::InvokeKind::Method:
                result = automation::Call(*m_object, member, std::move(arguments));
                break;
            case automation::InvokeKind::PropertyGet:
                result = automation::Get(*m_object, member);
                break;
            case automation::InvokeKind::PropertyPut:
                automation::Put(*m_object, member, arguments.front());
                break;
            }
        } catch (const std::exception& error) {
            failure = member + ": " + FailureText(error);
        }
    });
    if (!ran)
        failure = member + ": the call was cancelled";
    if (!failure.empty()) {
        m_owner.engine.throwError(ui::ToQString(failure));
        return QJSValue();
    }
    return m_owner.FromVariant(result);
}

QJSValue DispatchBridge::get(const QString& name)
{
    return Invoke(name, automation::InvokeKind::PropertyGet, {});
}

QJSValue DispatchBridge::call(const QString& name, const QJSValue& arguments)
{
    std::vector<automation::Variant> values;
    const int length = arguments.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        values.push_back(m_owner.ToVariant(arguments.property(static_cast<quint32>(i))));
    // Omitted arguments at the end are not passed.
    while (!values.empty() && values.back().IsMissing())
        values.pop_back();
    return Invoke(name, automation::InvokeKind::Method, std::move(values));
}

void DispatchBridge::put(const QString& name, const QJSValue& value)
{
    automation::Variant put = m_owner.ToVariant(value);
    if (put.IsMissing())
        put = automation::Variant();
    Invoke(name, automation::InvokeKind::PropertyPut, {std::move(put)});
}

namespace {

// A JavaScript engine takes milliseconds to make. The hosts a built-in call makes and
// destroys each time take the thread's spare engine and leave it there, with what their
// run declared cleared, for the next call. The main thread's spare goes with the
// application object; a worker's with its thread.
struct SpareEngine
{
    std::unique_ptr<CqrnVBScript::Engine> engine;
    ~SpareEngine()
    {
        if (!QCoreApplication::instance())
            (void)engine.release();  // the process ends: the engine's runtime is gone
    }
};

thread_local SpareEngine t_spare;

void DropMainThreadSpare()
{
    t_spare.engine.reset();
}

}

std::unique_ptr<CqrnVBScript::Engine> CqrnVBScript::TakeSpareEngine()
{
    if (t_spare.engine)
        return std::move(t_spare.engine);
    auto engine = std::make_unique<Engine>();
    for (QJSValueIterator it(engine->global); it.hasNext();) {
        it.next();
        engine->builtIns.insert(it.name());
    }
    static std::once_flag registered;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        std::call_once(registered, [] { qAddPostRoutine(&DropMainThreadSpare); });
    return engine;
}

void CqrnVBScript::KeepSpareEngine(std::unique_ptr<Engine> engine)
{
    if (t_spare.engine || engine->thread != std::this_thread::get_id())
        return;
    // What the run declared goes: a declared variable or function cannot be deleted and
    // becomes undefined, as it is in a new engine.
    QJSValue& global = engine->global;
    QStringList added;
    for (QJSValueIterator it(global); it.hasNext();) {
        it.next();
        if (!engine->builtIns.contains(it.name()))
            added << it.name();
    }
    for (const QString& name : added)
        if (!global.deleteProperty(name))
            global.setProperty(name, QJSValue(QJSValue::UndefinedValue));
    engine->engine.setInterrupted(false);
    // Objects the run wrapped are let go now, as a destroyed engine lets them go.
    if (engine->wrapped) {
        engine->engine.collectGarbage();
        engine->wrapped = 0;
    }
    t_spare.engine = std::move(engine);
}

CqrnVBScript::CqrnVBScript(bool raiseOnError, bool threadSpareEngine)
    : m_raiseOnError(raiseOnError), m_threadSpareEngine(threadSpareEngine)
{
}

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
    m_engine = m_threadSpareEngine ? TakeSpareEngine() : std::make_unique<Engine>();
    m_language = language;
    m_started = language;
    m_errorText = nullptr;
    return 0;
}

void CqrnVBScript::Close()
{
    m_language &= ~(VBScript | JScript);
    if (m_threadSpareEngine && m_engine)
        KeepSpareEngine(std::move(m_engine));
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

std::string CqrnVBScript::ErrorMessage(const std::string& source, int line, int column,
                                       int number, const std::string& description,
                                       const std::string& sourceLine)
{
    // The pointer's "v" stands over the failing character, for a column the line can show.
    const int position = column - 1;
    const std::string pointer =
        position >= 1 && position <= 254
            ? std::string(static_cast<std::size_t>(position), '-') + "v"
            : std::string();
    std::string message = text::Format("Source:'%s'\nFile:'%s'  Line:%d  Char:%d\nError:%d  '%s'\n%s\n%s",
                                       source.c_str(), "", line, column, number,
                                       description.c_str(), pointer.c_str(), sourceLine.c_str());
    if (message.size() > 1024)
        message.resize(1024);
    return message;
}

namespace {

// Where the engine says a thrown value came from: the first frame of its trace, written
// "function:line:column:file" (a column of -1 when the engine does not know it).
void TracePlace(const QStringList& trace, int& line, int& column)
{
    line = 0;
    column = 0;
    if (trace.isEmpty())
        return;
    const QStringList parts = trace.front().split(QLatin1Char(':'));
    if (parts.size() < 3)
        return;
    line = std::max(parts.at(1).toInt(), 0);
    column = std::max(parts.at(2).toInt(), 0);
}

// The error's number: the one the script gave it (its low 16 bits, as the number of a
// script error is shown), else the engine's class of the error, 0 for a thrown value that
// is no error.
int ErrorNumber(const QJSValue& error)
{
    const QJSValue number = error.property(QStringLiteral("number"));
    if (const double given = number.isNumber() ? number.toNumber() : 0;
        std::isfinite(given) && given != 0 && std::fabs(given) < 9.0e18)
        return static_cast<int>(static_cast<std::int64_t>(given) & 0xFFFF);
    return error.isError() ? static_cast<int>(error.errorType()) : 0;
}

// Shows the error value of a run, where the engine placed it; the source line is taken
// from the code.
void ShowError(const QJSValue& error, const QStringList& trace, const std::string& code)
{
    int line = 0;
    int column = 0;
    TracePlace(trace, line, column);
    if (line <= 0)
        line = error.property(QStringLiteral("lineNumber")).toInt();
    std::string name;
    std::string message;
    if (error.isError()) {
        name = ui::FromQString(error.property(QStringLiteral("name")).toString());
        message = ui::FromQString(error.property(QStringLiteral("message")).toString());
    } else {
        message = ui::FromQString(error.toString());
    }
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
    ui::AppMessageBox(CqrnVBScript::ErrorMessage(name, line, column, ErrorNumber(error), message,
                                                 sourceLine),
                      MB_ICONERROR | MB_OK);
}

}

int CqrnVBScript::Run(const std::string& code, std::string* value)
{
    QJSValue result;
    // Filled only when the run threw: a value thrown that is no error object is an error
    // of the run all the same.
    QStringList trace;
    {
        const RunScope scope(m_engine->engine);
        result = m_engine->engine.evaluate(ui::ToQString(code), QString(), 1, &trace);
    }
    if (!result.isError() && trace.isEmpty()) {
        if (value)
            *value = ValueText(result);
        return 0;
    }
    ShowError(result, trace, code);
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
    if (!Walk(m_engine->global, name, owner, member))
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
    if (!Walk(m_engine->global, name, owner, member))
        return false;
    QJSValue put;
    if (isNull) {
        put = QJSValue(QJSValue::NullValue);
    } else if (type == AliasObject) {
        // The object is looked up where the registry lives.
        automation::DispatchPtr object;
        if (!OnInterfaceThread([&] {
                if (CqrnDispatch* named = CLaunchpadApp::FindOcx(value.c_str()))
                    object = named->GetDispatch();
            }))
            return false;
        put = m_engine->Wrap(object);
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

#include "CqrnVBScript.moc"
