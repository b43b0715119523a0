// The runtime as the interpreter sees it: its collections, connections, trace and the
// look-ups of variables, procedures and error texts.
#include "interpreter/sRuntimeHost.h"

#include "InterpreterResources.h"
#include "ZLibraryLink.h"

#include "interpreter/ScriptEngine.h"
#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sStatement.h"
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/FatalDBError.h>
#include <quorstores/RookUserPath.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>

int sRuntimeHost::s_language = 1;
std::uint32_t sRuntimeHost::m_trace = 0;
// Bit 0x40 switches the trace on; without it PutInDebug returns before it takes the lock or masks
// anything.
std::uint32_t sRuntimeHost::m_flags = 0;
std::uint32_t sRuntimeHost::s_setup = 0;
std::uint32_t sRuntimeHost::m_timeout = 15;
std::uint32_t sRuntimeHost::s_lockTimeout = 5;
std::uint32_t sRuntimeHost::s_wait_interval = 0;
std::uint32_t sRuntimeHost::s_configured_wait_interval = 0;
std::string sRuntimeHost::s_applicationName;
// Keys carry no "x" or "dll_" prefix. Exec_xdFunction looks for the "x" form in upper case and the
// "dll_" form in lower case, and the map compares exactly, so the case of a registered name
// decides which form of call finds it.
std::map<std::string, sRuntimeHost::RegisteredFunction> sRuntimeHost::s_functions;

namespace {

// The trace holds this many lines before the next one dumps them.
constexpr std::size_t TraceLimit = 10000;

// The steady clock does not jump when the system time is set, so the difference of two readings is
// a true duration. A single reading is no time of day.
std::uint64_t TickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}

// The former state is remembered and put back by the destructor, so scopes may nest but must end
// in the reverse order of their start.
sRuntimeHost::ThreadStateScope::ThreadStateScope(ThreadState* state) : m_previous(s_threadState)
{
    s_threadState = state;
}

sRuntimeHost::ThreadStateScope::~ThreadStateScope()
{
    s_threadState = m_previous;
}

sRuntimeHost::ThreadState* sRuntimeHost::ThreadStateScope::Current()
{
    return s_threadState;
}

// Variables and procedures are copied from the calling thread's state, so this has to run on the
// thread whose values the worker should start with. Connection, executing slot and mask cache are
// not carried over.
std::unique_ptr<sRuntimeHost::ThreadState> sRuntimeHost::CopyForWorker()
{
    const ThreadState& from = ThreadStateOf();
    auto copy = std::make_unique<ThreadState>();
    copy->fixed.CopyOf(from.fixed);
    copy->procedures.CopyOf(from.procedures);
    return copy;
}

sSqlManager* sRuntimeHost::GetExecutingConnect() const
{
    return ThreadStateOf().executing;
}

// A cookie given by the caller wins. Otherwise the thread's own connection supplies it, then the
// active one; with no connection at all the answer is null.
void* sRuntimeHost::LookUpCookie(void* cookie)
{
    if (cookie)
        return cookie;
    const ThreadState& variables = ThreadStateOf();
    const sSqlManager* connection =
        variables.connection ? variables.connection : GetActiveConnect();
    return connection ? static_cast<void*>(connection->GetLocalCookie()) : nullptr;
}

sRuntimeHost::sRuntimeHost() : m_previous(s_current)
{
    // The interpreter's strings join the resource chain with the first host.
    interp::Resources();
    s_current = this;
}

sRuntimeHost::~sRuntimeHost()
{
    // The queries' managers go while this host is still the one they are registered in.
    m_globalTable.reset();
    m_queries.shutDown();
    // A host that is no longer the current one leaves the current one in place when it goes.
    if (s_current == this)
        s_current = m_previous;
}

aAlias* sRuntimeHost::GetaAlias(const char* name, void* cookie)
{
    return aAlias::GetaAlias(name, FixedVariables(), 0, LookUpCookie(cookie));
}

const char* sRuntimeHost::GetText(const char* name, void* cookie)
{
    const aAlias* variable = GetaAlias(name, cookie);
    return variable ? variable->GetText() : nullptr;
}

aAlias* sRuntimeHost::GetProc(const char* name, void* cookie)
{
    return aAlias::GetaAlias(name, RuntimeProcedures(), 0, LookUpCookie(cookie));
}

const char* sRuntimeHost::GetTextProc(const char* name, void* cookie)
{
    const aAlias* procedure = GetProc(name, cookie);
    return procedure ? procedure->GetText() : nullptr;
}

// Text that is not a reference, a lone ":" included, comes back as the same pointer with type 0. A
// query's field sets the field and leaves the variable null, a script variable does the reverse,
// and null means the reference found nothing.
const char* sRuntimeHost::GetVarText(const char* text, int& type, sField*& field,
                                     aAlias*& variable)
{
    type = 0;
    field = nullptr;
    variable = nullptr;
    if (!text || text[0] != ':' || !text[1])
        return text;
    const char* name = text + 1;
    // A field of a named query: ":@query.field" or ":@query:field".
    if (name[0] == '@') {
        const char* fieldName = nullptr;
        sFieldsManager* fields = sFieldsManager::FindQueryOf(name, fieldName);
        const int number = fields ? fields->GetFieldNo(fieldName) : -1;
        field = fields ? fields->GetsField(number) : nullptr;
        if (!field)
            return nullptr;
        // The result points into a buffer of the thread's state, so the next query field read on
        // this thread overwrites it. A caller that needs the value longer must copy it.
        std::string& text = ThreadStateOf().fieldText;
        text = fields->GetFldBuffer(number);
        type = aAlias::GetTypeFromSc(field->GetFlags());
        return text.c_str();
    }
    variable = GetaAlias(name, nullptr);
    if (!variable)
        return nullptr;
    type = variable->GetType();
    return variable->GetText();
}

sFieldsManager* sRuntimeHost::findsFieldsManager(const char* name)
{
    const aSelect* entry = aSelect::GetaSelect(name, true);
    return entry ? entry->Manager() : nullptr;
}

// Drops the variables, procedures and queries that belong to one owner. A null cookie names no
// owner and frees nothing.
void sRuntimeHost::freeLocal(const void* cookie, bool queries)
{
    if (!cookie)
        return;
    FixedVariables().freeLocalAlias(cookie);
    RuntimeProcedures().freeLocalAlias(cookie);
    m_queries.freeLocalTab(cookie, queries);
}

void sRuntimeHost::freeFix(int mark, Collection_Alias& collection)
{
    // The mark is the number of entries to keep; zero or less leaves the collection as it is, so a
    // caller that wants it empty must shut it down itself.
    if (mark > 0)
        collection.FreeTo(static_cast<std::size_t>(mark));
}

namespace {

// The items of a FREE or DESTROY list in order, each without its leading colon and blanks;
// the walk ends when `item` answers false.
template <class Item>
void ForEachFreeItem(const char* list, Item item)
{
    // The walk works on its own copy because items are trimmed and changed in place. Empty items
    // still reach the callback, which has to test for them.
    std::string copy = list ? list : "";
    char* at = copy.data();
    while (*at) {
        char* rest = sUtil::NextChr(at, ',', 1);
        if (*at == ':')
            ++at;
        sUtil::delBlankEnter(at);
        if (!item(at))
            return;
        at = rest;
    }
}

// Frees the newest entry of the name; its position, -1 when none has it.
template <class Collection, class NameOf>
int FreeNewestNamed(Collection& collection, const char* name, NameOf nameOf)
{
    // The search goes from the end, so of two entries with one name the later goes first. The
    // returned position equals the number of older entries below it, which is why the FREE lists
    // can use it as a mark of what to keep.
    for (std::size_t i = collection.GetSize(); i-- > 0;) {
        const auto* entry = collection.GetAt(i);
        if (entry && text::EqualNoCase(nameOf(*entry), name)) {
            collection.atFree(i);
            return static_cast<int>(i);
        }
    }
    return -1;
}

}

int sRuntimeHost::doFree(const char* list, Collection_Alias& collection)
{
    const bool procedures = &collection == &RuntimeProcedures();
    // The result is both the answer and the mark for a following "*". If "a" stood at position 40,
    // "a, *" frees it and then everything from 40 up. A lone "*" on variables starts from the
    // system count, so those stay.
    int result = procedures ? 0 : SystemVariableCount;
    ForEachFreeItem(list, [&](char* item) {
        if (std::strcmp(item, "*") == 0) {
            // Everything above the entries kept; with nothing kept the whole collection
            // of procedures goes, its variables keep the system ones.
            if (result > 0)
                freeFix(result, collection);
            else if (procedures)
                collection.shutDown();
            return false;
        }
        if (*item) {
            result = FreeNewestNamed(collection, item,
                                     [](const aAlias& entry) { return entry.GetName(); });
            // A name not found among the loaded procedures is passed on, so that a stored copy can
            // be forgotten too.
            if (result < 0 && procedures)
                ForgetStoredProcedure(item);
        }
        return true;
    });
    return result;
}

int sRuntimeHost::doFree(const char* list, tabCollection& queries)
{
    int result = 0;
    ForEachFreeItem(list, [&](char* item) {
        // Both prefixes name the same query: "#q" frees the entry "@q".
        if (*item == '#')
            *item = '@';
        // The global table is not part of the collection, so it is closed here by itself. A name
        // beginning with "@@" is still searched among the queries afterwards.
        if (std::strncmp(item, "@@", 2) == 0 || std::strcmp(item, "*") == 0)
            SetGlobalTable(nullptr);
        if (std::strcmp(item, "*") == 0) {
            // Everything above the queries kept; with nothing kept every query goes.
            const std::size_t keep = result > 0 ? static_cast<std::size_t>(result) : 0;
            // Entries go from the end, newest first, so the positions of those kept do not move.
            while (queries.GetSize() > keep)
                queries.atFree(queries.GetSize() - 1);
            return false;
        }
        if (*item)
            result = FreeNewestNamed(queries, item,
                                     [](const aSelect& entry) { return entry.name(); });
        return true;
    });
    return result;
}

PlugInFunction sRuntimeHost::GetxFunction(const std::string& name)
{
    const auto found = s_functions.find(name);
    return found == s_functions.end() ? nullptr : found->second.handler;
}

void sRuntimeHost::RegisterFunction(const std::string& name, PlugInFunction handler,
                                    CallTextMasker masker)
{
    // An existing entry is updated and its thread mark kept, so SetInterfaceFunction may be called
    // before or after the registration.
    RegisteredFunction& entry = s_functions[name];
    entry.handler = handler;
    entry.masker = masker;
}

void sRuntimeHost::SetInterfaceFunction(const std::string& name)
{
    s_functions[name].interfaceThread = true;
}

std::int32_t sRuntimeHost::CallFunction(PlugInFunction handler, CDatabaseEx* connection,
                                        char* arguments, std::string* result)
{
    bool interfaceThread = false;
    // Only the handler is known here, so its entry is searched by it. If one handler has several
    // names, the first in key order decides the thread.
    for (const auto& entry : s_functions)
        if (entry.second.handler == handler) {
            interfaceThread = entry.second.interfaceThread;
            break;
        }
    sRuntimeHost* host = Current();
    if (!interfaceThread || !host)
        return handler(connection, arguments, result, nullptr, ValueCallback);
    std::int32_t code = 0;
    // The work writes to locals of this call by reference, so it must be finished when
    // RunOnInterfaceThread returns. An answer of false means it was not run, and the caller gets
    // an exception in place of a code.
    if (!host->RunOnInterfaceThread([&] {
            code = handler(connection, arguments, result, nullptr, ValueCallback);
        }))
        throw sException(8009, std::string());
    return code;
}

std::string sRuntimeHost::MaskArguments(PlugInFunction handler, std::string_view arguments)
{
    if (!handler)
        return std::string(arguments);
    for (const auto& [name, entry] : s_functions) {
        if (entry.handler != handler || !entry.masker)
            continue;
        // The arguments with their bracket keep it; the masker sees what is inside.
        const std::string_view trimmed = text::TrimView(arguments);
        // For "(a, b)" the masker gets "a, b" and the brackets are put back round its answer. Text
        // without a matching pair goes to the masker as it came.
        if (trimmed.size() >= 2 && ((trimmed.front() == '(' && trimmed.back() == ')')
                                    || (trimmed.front() == '{' && trimmed.back() == '}')))
            return trimmed.front() + entry.masker(trimmed.substr(1, trimmed.size() - 2))
                   + trimmed.back();
        return entry.masker(arguments);
    }
    return std::string(arguments);
}

namespace {

bool IsNameCharacter(char c)
{
    return text::IsAlphaNumeric(c) || c == '_';
}

}

std::string sRuntimeHost::MaskCalls(std::string_view text)
{
    bool anyMasker = false;
    // With no masker registered the text is returned at once, which spares the scan for each trace
    // line.
    for (const auto& entry : s_functions)
        anyMasker = anyMasker || entry.second.masker;
    if (!anyMasker)
        return std::string(text);
    // The bracket search below needs a terminated string, which a view does not promise.
    const std::string copy(text);
    std::string masked;
    masked.reserve(copy.size());
    std::size_t at = 0;
    while (at < copy.size()) {
        const char c = copy[at];
        // An "x" inside a longer word starts no call: in "max(1)" it follows a letter and is
        // copied like any other character.
        if ((c != 'x' && c != 'X') || (at > 0 && IsNameCharacter(copy[at - 1]))) {
            masked += c;
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < copy.size() && IsNameCharacter(copy[end]))
            ++end;
        std::size_t open = end;
        while (open < copy.size() && (copy[open] == ' ' || copy[open] == '\t'))
            ++open;
        const auto found = end > at + 1
                               ? s_functions.find(text::ToUpper(copy.substr(at + 1, end - at - 1)))
                               : s_functions.end();
        if (found == s_functions.end() || !found->second.masker || open >= copy.size()
            || (copy[open] != '(' && copy[open] != '{')) {
            masked.append(copy, at, end - at);
            at = end;
            continue;
        }
        // A call without its closing bracket is masked to the end of the text.
        const char close = copy[open] == '(' ? ')' : '}';
        const char* closing = sUtil::str_find_chr(copy.c_str() + open + 1, close, 1);
        const std::size_t stop =
            closing && *closing ? static_cast<std::size_t>(closing - copy.c_str()) : copy.size();
        // In "xSend (a, b)" the part up to and including the bracket is copied, "a, b" is replaced
        // by the masker's answer, and the scan goes on at the closing bracket, which the next
        // round copies.
        masked.append(copy, at, open + 1 - at);
        masked += found->second.masker(std::string_view(copy).substr(open + 1, stop - open - 1));
        at = stop;
    }
    return masked;
}

bool sRuntimeHost::ValueCallback(const char* name, std::string& text)
{
    sRuntimeHost* host = Current();
    const char* value = host && name ? host->GetText(name, nullptr) : nullptr;
    if (!value)
        return false;
    text = value;
    return true;
}

// Answers 1 when the name is a registered function and, if it was to run, its code was not
// positive; otherwise 0. Without "run" it is a mere look-up that leaves the arguments untouched,
// so they may be null. A run cuts the argument buffer at the closing bracket.
int sRuntimeHost::Exec_xdFunction(sSqlManager* connection, bool run, char bracket,
                                  const char* name, char* arguments, PlugInFunction* handler)
{
    std::string key;
    if ((name[0] == 'x' || name[0] == 'X') && name[1])
        key = text::ToUpper(name + 1);
    else if (text::StartsWithNoCase(name, "dll_"))
        key = text::ToLower(name + 4);
    else
        return 0;
    const PlugInFunction function = GetxFunction(key);
    if (handler)
        *handler = function;
    if (!function)
        return 0;
    if (!run)
        return 1;
    const char close = bracket == '(' ? ')' : '}';
    char* end = sUtil::str_find_chr(arguments + 1, close, 1);
    // The closing bracket is overwritten next, so ThrowException has to leave this method when
    // there is none.
    if (!end || !*end)
        sSqlManager::ThrowException(824, arguments);
    *end = 0;
    char* inner = arguments + 1;
    // The call's text is masked only for a trace line.
    if (m_flags & 0x40)
        PutInDebug(MaskArguments(function, inner), 0, 0);
    // Emptied before the call, so a function that fails with a positive code does not leave an
    // earlier call's result behind.
    if (connection)
        connection->put_aAlias("", "_DLL_RETURN", 0, AliasString, 0);
    std::string result;
    const std::int32_t code = CallFunction(function, connection, inner, &result);
    if (code > 0)
        return 0;
    if (connection)
        connection->put_aAlias(result.c_str(), "_DLL_RETURN", 0, AliasString, 0);
    return 1;
}

bool sRuntimeHost::readProcedure(sSqlManager* connection, const char* call, std::size_t& bracket,
                                 PlugInFunction* handler, bool removeBlanks, void* cookie,
                                 std::string& text)
{
    text.clear();
    // The name is cut off at its bracket in a copy, which leaves the caller's text whole. The
    // bracket's position is valid for that text too, and npos says there is none.
    std::string name = call ? call : "";
    char* open = sUtil::word_in_bracet(name.data());
    bracket = open ? static_cast<std::size_t>(open - name.data()) : std::string::npos;
    const char bracketCharacter = open ? *open : 0;
    if (open)
        *open = 0;
    sUtil::rtrun(name.data());
    const char* bare = sUtil::skipBlank(name.c_str());
    // A plug-in function is reported by a set handler together with the answer false. For a name
    // with neither prefix the handler is not written, so the caller must clear it first.
    if (handler && (bracketCharacter == '(' || bracketCharacter == '{')
        && Exec_xdFunction(connection, false, bracketCharacter, bare, nullptr, handler))
        return false;
    if (const char* body = GetTextProc(bare, cookie)) {
        text = body;
        sUtil::delComment(text.data(), removeBlanks, false);
        // Comments are removed in place from the copy, not from the stored body, and the string is
        // then shortened to its new end.
        text.resize(std::strlen(text.c_str()));
        return true;
    }
    return LoadStoredProcedure(bare, removeBlanks, text);
}

bool sRuntimeHost::LoadStoredProcedure(const char*, bool, std::string&)
{
    return false;
}

void sRuntimeHost::ForgetStoredProcedure(const char*) {}

bool sRuntimeHost::GetErrorText(int code, int language, std::string& text)
{
    // The resource connection is preferred; the active one stands in when there is none, but not
    // when the resource connection is merely closed.
    sSqlManager* connection = m_resourceConnect ? m_resourceConnect : m_activeConnect;
    if (!connection || !connection->IsOpen())
        return false;
    std::int32_t error = code;
    std::int32_t languageId = language;
    CArrayPointParam parameters;
    parameters.AddParam("error", &error, SQL_INTEGER, SQL_PARAM_INPUT);
    parameters.AddParam("id_language", &languageId, SQL_INTEGER, SQL_PARAM_INPUT);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
    // The descending order picks the highest language number not above the one asked for: with
    // texts for 1 and 2, a request for 3 gets that of 2. Both parameters are bound by address and
    // must live until the query is done.
    if (!connection->GetOneRecord("SELECT [text] FROM [dbo].[x$error] WHERE [error] = ? AND "
                                  "[id_language] <= ? ORDER BY [id_language] DESC",
                                  row, &parameters)
        || row.GetSize() == 0)
        return false;
    std::string value;
    if (row.GetAt(0)->m_varValue.GetData(value, -1) < 0)
        return false;
    text = value;
    return !text.empty();
}

bool sRuntimeHost::GetHint(std::uint32_t, int, std::string&)
{
    return false;
}

bool sRuntimeHost::GetAttrib(std::string_view, char, std::string&)
{
    return false;
}

void sRuntimeHost::StoreAttrib(std::string_view, char, std::string_view) {}

std::string sRuntimeHost::ConnectionDateFormat() const
{
    return m_firstConnect ? m_firstConnect->GetDateFormat() : std::string();
}

void sRuntimeHost::ReportError(const sException& error)
{
    sException copy = error;
    sUtil::ReportError(copy, false, nullptr, false);
}

void sRuntimeHost::SetFirstConnect(sSqlManager* connection)
{
    m_firstConnect = connection;
    // The first connection becomes the active one as well, unless another is active already.
    if (!m_activeConnect)
        m_activeConnect = connection;
}

void sRuntimeHost::ConnectionEnds(const sSqlManager* connection)
{
    // The global table cannot outlive its connection.
    if (m_globalTable && m_globalTable->sqlManager() == connection)
        m_globalTable.reset();
    // A worker's connection ends on its own thread, where only that worker's executing
    // slot can hold it (its state goes with it); the interface thread's executing slot
    // falls back to the active connection.
    ThreadState& state = ThreadStateOf();
    // This has to come before the slots are cleared, since it compares the active connection while
    // that slot still holds its old value.
    if (state.executing == connection)
        state.executing =
            &state == &m_state && m_activeConnect != connection ? m_activeConnect : nullptr;
    for (sSqlManager** slot : {&m_firstConnect, &m_activeConnect, &m_resourceConnect,
                               &m_threadConnect, &m_lookUpConnect, &state.executing})
        if (*slot == connection)
            *slot = nullptr;
    // By now the first slot is empty if it held the ending connection, so the active slot cannot
    // take that one back.
    if (!m_activeConnect)
        m_activeConnect = m_firstConnect;
    // The Z library must not keep a deleted connection for its next command.
    zlink::ConnectionGoes(*this, connection);
}

sSqlManager* sRuntimeHost::GetConnect(const char* name)
{
    // The order of the slots decides between connections of the same name, the active one first.
    // Closed connections are passed over, and a null name finds nothing.
    for (sSqlManager* connection :
         {m_activeConnect, m_firstConnect, m_threadConnect, m_resourceConnect, m_lookUpConnect})
        if (connection && connection->IsOpen() && name
            && text::EqualNoCase(connection->GetName(), name))
            return connection;
    return nullptr;
}

CLaunchpadDoc* sRuntimeHost::GetLocalDocument() const
{
    return nullptr;
}

void sRuntimeHost::SetActiveDocument(CLaunchpadDoc*) {}

bool sRuntimeHost::IsLiveDocument(const CLaunchpadDoc*) const
{
    return false;
}

std::uint32_t sRuntimeHost::GetDocumentFlags(const CLaunchpadDoc*) const
{
    return 0;
}

void sRuntimeHost::CloseQueryDocument(CLaunchpadDoc*) {}

// Null closes the table and gives 0. A table already open is kept, also with 0, whatever the new
// text is. A fresh one gives -208, and 8009 means no active connection or a failed open, in which
// case nothing is stored.
int sRuntimeHost::SetGlobalTable(const char* text)
{
    if (!text) {
        m_globalTable.reset();
        return 0;
    }
    if (m_globalTable)
        return 0;
    if (!m_activeConnect)
        return 8009;
    auto table = std::make_unique<sTable>(m_activeConnect);
    if (!table->Open(CRecordset::dynamic, text, CRecordset::readOnly | CRecordset::executeDirect,
                     false))
        return 8009;
    table->MoveFirstEx();
    m_globalTable = std::move(table);
    return -208;
}

// Depth 3 in a transaction at 12:30:05 after 15 ms, with a positive kind and code 42, gives ".
// .T12:30:05  |000015|____42|" before the text. The second dot moves right with the depth.
std::string sRuntimeHost::FormatTraceLine(int depth, bool inTransaction, const char* time,
                                          std::uint32_t milliseconds, int kind, long code,
                                          std::string_view text)
{
    char codeColumn[24];
    if (kind > 0) {
        std::snprintf(codeColumn, sizeof codeColumn, "%6ld", code);
        // Leading blanks become underscores, so the column keeps its six places; a longer code
        // widens it.
        for (char* p = codeColumn; *p == ' '; ++p)
            *p = '_';
    } else {
        std::strcpy(codeColumn, code == -777 ? "Object" : "______");
    }
    std::string line = text::Format(".%*c%c%-10s|%06lu|%6s|", depth < 0 ? 0 : depth, '.',
                                    inTransaction ? 'T' : '_', time,
                                    static_cast<unsigned long>(milliseconds), codeColumn);
    line.append(text);
    return line;
}

namespace {

// Worker threads trace beside the interface thread.
std::mutex& TraceMutex()
{
    static std::mutex mutex;
    return mutex;
}

}

std::vector<std::string> sRuntimeHost::TraceCopy() const
{
    // The lines are copied under the lock, so the caller can read them while other threads go on
    // tracing.
    std::lock_guard lock(TraceMutex());
    return m_traceLines;
}

void sRuntimeHost::PutInDebug(std::string_view text, int kind, long code)
{
    if (!(m_flags & 0x40))
        return;
    // The lock also covers the maskers called below. The mutex is not recursive, so a masker must
    // not trace.
    std::unique_lock lock(TraceMutex());
    try {
        const std::uint64_t tick = TickCount();
        const auto delta = static_cast<std::uint32_t>(tick - m_previousTick);
        m_previousTick = tick;
        char time[16];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        // The test comes before the new line is added, so a dump happens with 10001 lines held and
        // the new line starts the next batch.
        if (m_traceLines.size() > TraceLimit) {
            char name[40];
            std::strftime(name, sizeof name, "%d%m%Y%H%M%S.TRC", &local);
            DumpTrace(name, m_traceLines);
            m_traceLines.clear();
        }
        // A worker's line shows the depth and transaction of its own connection.
        const ThreadState& state = ThreadStateOf();
        const sSqlManager* active = state.connection ? state.connection : m_activeConnect;
        m_traceLines.push_back(FormatTraceLine(active ? active->GetLevel() : 0,
                                               active && active->is_transaction_On(), time,
                                               delta, kind, code,
                                               text::MaskPasswords(MaskCalls(text))));
    } catch (const std::exception& e) {
        // Released before the message box, which waits for the user; other threads would otherwise
        // be held up at their next trace line.
        lock.unlock();
        ui::AppMessageBox(e.what(), MB_ICONERROR | MB_OK);
    }
}

bool sRuntimeHost::DumpTrace(const char* fileName, const std::vector<std::string>& lines)
{
    std::string path = fileName ? fileName : "QuorHost.TRC";
    // A bare name goes to the user's folder; a name with a slash is taken as a path of its own.
    if (path.find('/') == std::string::npos)
        path = std::string(GetRookUserPath(false)) + "/" + path;
    std::ofstream file(path, std::ios::binary);
    if (!file)
        return false;
    // The header is the time of the dump as a date number of days since 30 December 1899.
    const double days = static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
    file << text::Format("%.15g", days) << '\n';
    for (const std::string& line : lines)
        file << line << '\n';
    return static_cast<bool>(file);
}

void sRuntimeHost::SetStatusText(const char*) {}

std::intptr_t sRuntimeHost::NotifyMainWindow(int code, const char*)
{
    return code == 3 ? 0 : 1;
}

void sRuntimeHost::BringDesignerToFront() {}

bool sRuntimeHost::HasMainWindow() const
{
    return false;
}

void sRuntimeHost::ShowDebugText(const std::string&) {}

void sRuntimeHost::RequestClose() {}

std::unique_ptr<interp::ScriptEngine> sRuntimeHost::MakeScriptEngine(int)
{
    return nullptr;
}

// The work runs at once on the calling thread and is complete on return, as CallFunction requires.
bool sRuntimeHost::RunOnInterfaceThread(const std::function<void()>& work)
{
    work();
    return true;
}

void sRuntimeHost::PostCommand(int, int) {}

bool sRuntimeHost::IsTerminalMode() const
{
    return false;
}

bool sRuntimeHost::RequestLogin(LoginRequest&)
{
    return false;
}

std::string sRuntimeHost::ModuleName() const
{
    return {};
}

void sRuntimeHost::AddToIdleProc(const char*, bool) {}

void sRuntimeHost::SetIdleInterval(int) {}

int sRuntimeHost::GetLanguage(const char*)
{
    // The runtime knows one language number for every name.
    return 1;
}

void sRuntimeHost::LanguageChanged() {}

void sRuntimeHost::SetResourceDB(bool) {}

void sRuntimeHost::CloseLookUpDocuments() {}

void sRuntimeHost::CloseLookUpByTable(const sTable*) {}

int sRuntimeHost::doARM(const char*)
{
    return 0;
}

// The short way needs a known variable, an unchanged collection, an empty cached mask and a
// variable that is still empty. Anything else goes through RefreshLetMask, which brings the cache
// up to date before the answer.
bool sRuntimeHost::RefreshLetMaskEmpty()
{
    ThreadState& state = ThreadStateOf();
    if (state.letMaskVariable && state.letMaskGeneration == state.fixed.Generation()
        && state.letMask.empty() && !*state.letMaskVariable->GetText())
        return true;
    RefreshLetMask();
    return state.letMask.empty();
}

void sRuntimeHost::RefreshLetMask()
{
    // Found again only after the collection changed; every statement asks.
    ThreadState& state = ThreadStateOf();
    // The pointer is borrowed from the collection, and an equal generation number is the proof
    // that it may still be used. While no such variable exists it is searched for on each call.
    if (!state.letMaskVariable || state.letMaskGeneration != state.fixed.Generation()) {
        state.letMaskVariable = aAlias::GetaAlias("_LETMASK", state.fixed, 0, nullptr);
        state.letMaskGeneration = state.fixed.Generation();
    }
    const char* mask = state.letMaskVariable ? state.letMaskVariable->GetText() : "";
    // The value is compared on each call because it is read apart from the generation check. The
    // string is written only when the text differs; without the variable the mask becomes empty.
    if (state.letMask.empty() ? *mask != 0 : state.letMask != mask)
        state.letMask.assign(mask);
}
