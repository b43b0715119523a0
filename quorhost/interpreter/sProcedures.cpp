// Procedure calls: a call resolved to a library function, a run-time procedure or a stored
// procedure object, its arguments bound to the declared parameters as variables of the
// call, by-reference values handed back, its own transaction and EXCEPTION handler, and
// the counted and value-list SCAN that drive a body many times.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sTable.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>

#include <cstring>
#include <limits>

struct sSqlManager::Library
{
    PlugInFunction function = nullptr;
    std::string arguments;
};

namespace {

constexpr std::size_t KeepAll = std::numeric_limits<std::size_t>::max();

bool IsBlankText(const char* text, const char* end)
{
    for (const char* p = text; p < end && *p; ++p)
        if (static_cast<unsigned char>(*p) > ' ')
            return false;
    return true;
}

// Sets and restores the connection's cookie alias.
struct CookieAliasScope
{
    CLaunchpadDoc*& field;
    CLaunchpadDoc* saved;
    CookieAliasScope(CLaunchpadDoc*& target) : field(target), saved(target) { target = nullptr; }
    ~CookieAliasScope() { field = saved; }
    CookieAliasScope(const CookieAliasScope&) = delete;
    CookieAliasScope& operator=(const CookieAliasScope&) = delete;
};

// The application's scan flag set for the time of a scope.
struct ScanFlagScope
{
    std::uint32_t before = sRuntimeHost::intoScan_On();
    ~ScanFlagScope() { sRuntimeHost::intoScan_Off(before); }
};

// The application's scan flag as it was, whatever a call did to it.
struct ScanFlagKeeper
{
    std::uint32_t before = sRuntimeHost::is_intoScan_On();
    ~ScanFlagKeeper()
    {
        if (before)
            sRuntimeHost::SetDBState(0x20);
        else
            sRuntimeHost::ClrDBState(0x20);
    }
};

// The variables a call appended beyond the mark go at its end, however it ends.
struct MarkKeeper
{
    Collection_Alias& variables;
    const std::size_t& keep;
    ~MarkKeeper()
    {
        if (keep != KeepAll && variables.GetSize() > keep)
            variables.FreeTo(keep);
    }
};

// Cuts the text at the whole word VAR: the part after it, empty when it has none.
std::string CutAtVar(std::string& text)
{
    std::size_t length = 0;
    char* at = sStatement::wordWhole(text.data(), "VAR", 1, &length);
    if (!at)
        return {};
    std::string after = at + length;
    text.resize(static_cast<std::size_t>(at - text.data()));
    return after;
}

// One outer pair of braces or parentheses removed.
std::string Unbracketed(const std::string& text)
{
    std::string copy = text;
    return sUtil::del_figurn(copy.data(), false);
}

}

int sSqlManager::exec_proc_fun(char* text, char** statement)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !text)
        return 8009;
    int result = 8009;
    // The call's identity: the address of this frame's scope, unique while it runs.
    char identity = 0;
    sCookieScope cookieScope(&identity, &m_cookie);
    CookieAliasScope aliasScope(m_cookieAlias);
    Collection_Alias& variables = host->FixedVariables();
    const std::size_t mark = variables.GetSize();
    std::size_t keep = mark;
    const bool noAutoFreeAtStart = GetNoAutoFree() != 0;
    sSqlManagerModeScope modes(*this, IntoExecuteBit, NoAutoFreeBit | LocalOnBit);

    std::string handler;
    bool ownTransaction = false;
    bool dollarForm = false;
    char* call = text;
    char* cutAt = text;
    if (statement) {
        ClrMode(IntoFunctionBit);
        std::size_t length = 0;
        if (char* exception = sStatement::wordWhole(text, "EXCEPTION", 2, &length)) {
            std::string after = exception + length;
            handler = sUtil::del_figurn(after.data(), false);
            *exception = 0;
        }
        if (!is_transaction_On() && std::strncmp(text, "EXECUTE", 7) == 0)
            ownTransaction = true;
        if (text > *statement && text[-1] == '$') {
            dollarForm = true;
            cutAt = text - 1;
        } else if (noAutoFreeAtStart || std::strncmp(text, "ExEc", 4) == 0) {
            keep = KeepAll;
        }
        std::size_t word = 0;
        if (sStatement::wordBegin(text, "EXECUTE", &word))
            call = const_cast<char*>(sUtil::skipBlank(sUtil::skipBlank(text) + word));
    } else {
        SetMode(IntoFunctionBit);
    }

    // What the call appends goes at its end, also when its binding fails.
    MarkKeeper markKeeper{variables, keep};
    std::string body;
    std::string callerNames;
    Library library;
    int resolved = 0;
    if (dollarForm) {
        body = text;
    } else if (*call == '(') {
        sStatement substituted(call, this);
        substituted.subst();
        body = substituted.getString();
        body = sUtil::delLastASTERISK(body.data(), 0);
        sUtil::delComment(body.data(), false, false);
        body.resize(std::strlen(body.c_str()));
        resolved = -115;
    } else if (*call == '{') {
        std::string copy = call;
        body = sUtil::delLastASTERISK(copy.data(), 0);
        sUtil::delComment(body.data(), false, false);
        body.resize(std::strlen(body.c_str()));
        resolved = -115;
    } else if (sStatement::wordBegin(call, "VB") || sStatement::wordBegin(call, "J")
               || sStatement::wordBegin(call, "XML")) {
        Unavailable(call);
    } else {
        resolved = exec_proc_param(call, callerNames, body, library);
        if (resolved > 0)
            return 8009;
    }
    (void)resolved;
    if (is_getFromEMS_On())
        return 0;
    if (body.empty() && !library.function)
        return -109;

    if (ownTransaction && !BeginTrans())
        ownTransaction = false;
    std::string libraryResult;
    bool gotoPending = false;
    // A failure or a signal of the body: the handler runs, the call's own transaction ends,
    // and true when it goes on up (a signal stays pending, an exception is thrown again).
    const auto handleRaised = [&](int code, bool scriptException, bool framework) {
        const int signal = m_signal;
        const std::string signalText = m_signalText;
        if (!handler.empty()) {
            int stored = code;
            if ((scriptException && code == 8009) || (!scriptException && !framework))
                stored = -99;
            else if (framework)
                stored = 8009;
            ClearSignal();
            put_sql_code_1(stored);
            const std::uint32_t before = intoException_On();
            try {
                code = RunScript(handler.data(), true);
            } catch (...) {
                intoException_Off(before);
                throw;
            }
            intoException_Off(before);
            if (SignalPending()) {
                if (ownTransaction)
                    CommitTrans();
                ownTransaction = false;
                return true;
            }
        }
        if (code > 0 || gotoPending) {
            if (ownTransaction) {
                if (code > 0)
                    Rollback();
                else
                    CommitTrans();
            }
            ownTransaction = false;
            if (signal)
                Signal(signal, signalText);
            return true;
        }
        ClearSignal();
        result = code;
        return false;
    };

    bool passedUp = false;
    {
        ScanFlagKeeper scanFlag;
        try {
            if (library.function) {
                if (sRuntimeHost::m_flags & 0x40)
                    host->PutInDebug(
                        sRuntimeHost::MaskArguments(library.function, library.arguments), 0, 0);
                std::string arguments = library.arguments;
                char* inner = sUtil::del_figurn(arguments.data(), false);
                // The function's variables belong to the caller's scope.
                void* callee = m_cookie;
                m_cookie = cookieScope.Saved();
                result = sRuntimeHost::CallFunction(library.function, this, inner,
                                                    &libraryResult);
                m_cookie = callee;
                keep = KeepAll;
            } else if (statement) {
                // The text in front of the call drives it.
                std::string driver(*statement, cutAt);
                text::Trim(driver);
                const char* named = sUtil::skipNameSql(driver.c_str());
                std::size_t scanLength = 0;
                if (sStatement::wordBegin(named, "SELECT") || sStatement::wordBegin(named, "Exec")
                    || sStatement::wordBegin(named, "INSERT INTO")) {
                    result = RecordDriver(driver, body.data());
                } else if (sStatement::wordBegin(driver.c_str(), "SCAN", &scanLength)) {
                    std::string source = sUtil::skipBlank(driver.c_str()) + scanLength;
                    result = ScanDriver(source.data(), body.data(), false);
                } else if (!driver.empty()) {
                    Unavailable(driver.c_str());
                } else if (m_ownerValue && is_stable_On()) {
                    Unavailable(body.c_str());
                } else {
                    result = RunScript(body.data(), false);
                }
            } else {
                result = RunScript(body.data(), false);
            }
            if (SignalPending()) {
                const int code = m_signal;
                if (code == -99 && is_intoFunction_On()) {
                    // The function's value: the by-reference values go back first.
                    if (!callerNames.empty()) {
                        const std::string value = m_signalText;
                        ClearSignal();
                        return_varproc(callerNames.c_str(), mark, keep == KeepAll ? 0 : keep);
                        Signal(-99, value);
                    }
                    passedUp = true;
                } else {
                    gotoPending = code == -98;
                    passedUp = handleRaised(code, true, false);
                }
            } else if (!callerNames.empty() && result <= 0) {
                result = return_varproc(callerNames.c_str(), mark, keep == KeepAll ? 0 : keep);
            }
        } catch (sException& e) {
            FatalDBError(e);
            if (interp::IsSignalCode(e.m_code)) {
                // A signal raised as an exception below: from here on it travels as one.
                Signal(e.m_code, e.m_strText);
                gotoPending = e.m_code == -98;
                passedUp = (e.m_code == -99 && is_intoFunction_On())
                           || handleRaised(e.m_code, true, false);
            } else if (handleRaised(e.m_code, true, false)) {
                if (!SignalPending())
                    throw;
                passedUp = true;
            }
        } catch (CException& e) {
            if (auto* db = dynamic_cast<CDBException*>(&e))
                FatalDBError(*db);
            if (handleRaised(8009, false, true)) {
                if (!SignalPending())
                    throw;
                passedUp = true;
            }
        } catch (...) {
            if (handleRaised(8009, false, false)) {
                if (!SignalPending())
                    throw;
                passedUp = true;
            }
        }
    }
    if (passedUp) {
        if (ownTransaction)
            CommitTrans();
        return m_signal;
    }

    if (ownTransaction)
        CommitTrans();
    if (library.function) {
        if (statement)
            put_aAlias(libraryResult.c_str(), "_DLL_RETURN", 777, AliasString, 0);
        else
            result = Signal(-99, libraryResult);
    }
    return result;
}

std::string sSqlManager::CallFunction(const char* call)
{
    std::string text = call ? call : "";
    exec_proc_fun(text.data(), nullptr);
    if (m_signal == -99) {
        std::string value = std::move(m_signalText);
        ClearSignal();
        return value;
    }
    // A GOTO or a break out of the function goes on as the exception it is.
    if (SignalPending())
        ThrowSignal();
    return {};
}

int sSqlManager::exec_proc_param(char*& call, std::string& callerNames, std::string& body,
                                 Library& library)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    std::size_t bracket = std::string::npos;
    void* document = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    const bool found = host->readProcedure(this, call, bracket, &library.function, false,
                                           document, body);
    std::string arguments = bracket == std::string::npos ? std::string() : call + bracket;
    if (!found && !library.function)
        return 0;
    if (is_getFromEMS_On() || arguments.empty() || body.empty()) {
        library.arguments = arguments;
        return body.empty() ? 0 : -115;
    }
    const char* head = sUtil::skipBlank(body.c_str());
    const bool declared = *head == '(' || *head == '{';
    const std::string inner = Unbracketed(arguments);
    if (!declared && IsBlankText(inner.c_str(), inner.c_str() + inner.size()))
        return -115;
    if (!declared)
        ThrowException(8019, body.c_str());

    // The declaration statement ends at its ";"; a LOCAL part in it is the SET with LOCAL.
    std::string declaration = head;
    char* end = sUtil::str_find_chr(declaration.data(), ';', 1);
    std::string rest = end && *end ? std::string(end + 1) : std::string();
    if (end && *end)
        *end = 0;
    declaration.resize(std::strlen(declaration.c_str()));
    {
        char* open = declaration.data();
        const char close = *open == '(' ? ')' : '}';
        char* closing = sUtil::str_find_chr(open + 1, close, 1);
        if (closing && *closing) {
            std::string option = closing + 1;
            std::size_t length = 0;
            if (char* local = sStatement::wordWhole(option.data(), "LOCAL", 1, &length)) {
                std::string set = local;
                doSet(set.data());
            }
            declaration.resize(static_cast<std::size_t>(closing + 1 - declaration.data()));
        }
    }
    std::string parameters = Unbracketed(declaration);
    std::string given = inner;
    callerNames = CutAtVar(given);
    const std::string referenceParameters = CutAtVar(parameters);
    if (!callerNames.empty() || !referenceParameters.empty()) {
        std::string names = callerNames;
        std::string declared = referenceParameters;
        exec_proc_varparam(names.data(), declared.data());
    }
    int bound = 0;
    const bool anyArgument = !text::TrimView(given).empty();
    const bool anyParameter = !text::TrimView(parameters).empty();
    if (anyArgument || anyParameter) {
        std::size_t length = 0;
        if (char* let = sStatement::wordWhole(given.data(), "LET", 1, &length)) {
            std::string expressions = let + length;
            bound = exec_proc_param(expressions.data(), parameters.data(), 0);
        } else if (char* into = sStatement::wordWhole(given.data(), "INTO", 1, &length)) {
            std::string selectList = into + length;
            bound = ParamsFromQuery(selectList.c_str(), parameters.data());
        } else {
            bound = exec_proc_param(anyArgument ? given.data() : nullptr,
                                    anyParameter ? parameters.data() : nullptr, 2);
        }
    }
    body = rest;
    return bound > 0 ? 8009 : -115;
}

int sSqlManager::exec_proc_param(char* arguments, char* parameters, int mode)
{
    if (!arguments && !parameters)
        return 0;
    if (!arguments)
        ThrowException(8015, parameters);
    if (!parameters)
        ThrowException(8015, arguments);
    const std::vector<std::string> values = interp::SplitList(arguments);
    const std::vector<std::string> names = interp::SplitList(parameters);
    std::string assignments;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        if (i < values.size()) {
            if (const std::size_t equal = name.find('='); equal != std::string::npos)
                name.resize(equal);
            text::Trim(name);
            assignments += name;
            assignments += values[i].size() && values[i][0] == ':' ? " == " : " := ";
            assignments += values[i];
            assignments += ';';
            continue;
        }
        if (name.find('=') == std::string::npos)
            ThrowException(8014, name.c_str());
        assignments += name;
        assignments += ';';
    }
    if (values.size() > names.size())
        ThrowException(8014, values[names.size()].c_str());
    const std::uint32_t before = local_On();
    int result = 0;
    try {
        result = mode == 0 ? doLet(assignments.data(), nullptr, nullptr, -1)
                           : doAlias(assignments.data(), -1);
    } catch (const CException&) {
        local_Off(before);
        ThrowException(8018, arguments);
    }
    local_Off(before);
    return result;
}

int sSqlManager::ParamsFromQuery(const char* selectList, char* parameters)
{
    std::string sql = "SELECT ";
    sql += selectList;
    if (IsOracle())
        sql += " from dual";
    const std::vector<std::string> names = interp::SplitList(parameters);
    sTable table(this);
    if (!OpenOneRow(table, sql.c_str(), sql.c_str()))
        return 0;
    sFieldsManager* fields = table.GetFields();
    const int columns = fields ? fields->GetSize() : 0;
    const std::uint32_t before = local_On();
    int result = 0;
    try {
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string name = names[i];
            if (const std::size_t equal = name.find('='); equal != std::string::npos)
                name.resize(equal);
            text::Trim(name);
            if (static_cast<int>(i) >= columns)
                ThrowException(8017, name.c_str());
            result = putAlias(name.c_str(), *fields, static_cast<int>(i), nullptr, -1);
            if (result > 0)
                ThrowException(result, name.c_str());
        }
    } catch (...) {
        local_Off(before);
        throw;
    }
    local_Off(before);
    return table.IsOnRow() ? result : -109;
}

void sSqlManager::exec_proc_varparam(char* callerNames, char* parameters)
{
    if (!callerNames || !*sUtil::skipBlank(callerNames) || !parameters
        || !*sUtil::skipBlank(parameters))
        ThrowException(8015, callerNames && *callerNames ? callerNames : parameters);
    sRuntimeHost* host = sRuntimeHost::Current();
    Collection_Alias& variables = host->FixedVariables();
    const std::size_t count = variables.GetSize();
    const std::vector<std::string> callers = interp::SplitList(callerNames);
    const std::vector<std::string> names = interp::SplitList(parameters);
    if (callers.size() != names.size())
        ThrowException(8014, callerNames);
    void* owner = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    for (std::size_t i = 0; i < callers.size(); ++i) {
        std::string caller = callers[i];
        if (!caller.empty() && caller[0] == ':')
            caller.erase(0, 1);
        const char* callerText = caller.c_str();
        if (sStatement::wordBegin(callerText, "VB") || sStatement::wordBegin(callerText, "J")
            || sStatement::wordBegin(callerText, "XML") || caller[0] == '@')
            Unavailable(caller.c_str());
        char normalized[aAlias::NameSize];
        aAlias::MakeName(normalized, caller.c_str());
        const aAlias* source = GetVaraAlias(normalized, variables, count, owner);
        if (!source)
            ThrowException(8119, caller.c_str());
        std::string name = names[i];
        if (!name.empty() && name[0] == ':')
            name.erase(0, 1);
        variables.Add(std::make_unique<aAlias>(source->GetText(), name.c_str(),
                                               static_cast<sTypeAlias>(source->GetType()),
                                               owner));
    }
}

int sSqlManager::return_varproc(const char* callerNames, std::size_t mark, std::size_t keep)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    Collection_Alias& variables = host->FixedVariables();
    struct FreeBeyond
    {
        Collection_Alias& variables;
        std::size_t keep;
        ~FreeBeyond()
        {
            if (keep && variables.GetSize() > keep)
                variables.FreeTo(keep);
        }
    } freeBeyond{variables, keep};
    if (variables.GetSize() <= mark || !variables.GetAt(mark))
        ThrowException(8010, callerNames);
    void* owner = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    for (const std::string& item : interp::SplitList(callerNames)) {
        std::string caller = item;
        if (!caller.empty() && caller[0] == ':')
            caller.erase(0, 1);
        try {
            if (variables.GetSize() <= mark || !variables.GetAt(mark))
                ThrowException(8010, caller.c_str());
            aAlias* parameter = variables.GetAt(mark);
            const std::string value = parameter->GetText();
            const int type = parameter->GetType();
            variables.atFree(mark);
            char normalized[aAlias::NameSize];
            aAlias::MakeName(normalized, caller.c_str());
            aAlias* target = GetVaraAlias(normalized, variables, mark, owner);
            if (!target)
                ThrowException(8119, caller.c_str());
            target->SetText(value.c_str(), type, 0);
        } catch (CException& failure) {
            sUtil::ReportError(failure, false, this, false);
            ThrowException(8011, caller.c_str());
        }
    }
    return -205;
}

int sSqlManager::ScanDriver(char* text, char* body, bool removeComments)
{
    (void)removeComments;
    ScanFlagScope scan;
    char* source = const_cast<char*>(sUtil::skipBlank(text));
    bool counted = false;
    long count = 0;
    if (*source == '(') {
        char* close = sUtil::str_find_chr(source + 1, ')', 1);
        if (!close || !*close)
            ThrowException(8020, source);
        const std::string expression(source, close + 1);
        sStatement substituted(expression.c_str(), this);
        substituted.subst();
        sUtil calculator;
        double value = 0;
        if (calculator.calc(value, substituted.getString()) != -1)
            ThrowException(8021, source);
        count = static_cast<long>(value);
        counted = true;
        source = close + 1;
    } else if (text::IsDigit(*source) || *source == '-' || *source == '+') {
        const char* end = source;
        count = sUtil::Str2Long(source, &end);
        counted = end != source;
        source = const_cast<char*>(end);
    }
    std::string rest = sUtil::del_figurn(source, true);
    const bool forward = !rest.empty() && rest[0] == '#';
    if (forward)
        rest[0] = '@';
    const char* named = sUtil::skipNameSql(rest.c_str());
    if (sStatement::wordBegin(named, "SELECT") || sStatement::wordBegin(named, "Exec")
        || (!rest.empty() && rest[0] == '@')) {
        if (forward)
            rest[0] = '#';
        return QueryScan(rest.data(), body, count, counted);
    }
    if (counted || rest.empty())
        return CountedScan(body, counted, count);
    return ListScan(rest.data(), body);
}

int sSqlManager::CountedScan(char* body, bool counted, long count)
{
    put_Int_Alias("_JJ", 0, 0);
    char* block = sUtil::del_figurn(body, false);
    if (counted && count <= 0)
        return -109;
    int result = 0;
    std::vector<Piece> pieces;
    for (long pass = 0; !counted || pass < count; ++pass) {
        PassCount(pass);
        if (!RunPass(block, result, &pieces))
            return result;
        PassCount(pass + 1);
    }
    return -109;
}

void sSqlManager::PassCount(long passes)
{
    // _JJ as put_Int_Alias finds it (the local scope alone while it is on), found again
    // only after the variables or the scope changed.
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !interp::KeptForms()) {
        put_Int_Alias("_JJ", static_cast<std::int32_t>(passes), 0);
        return;
    }
    void* const owner = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    Collection_Alias& variables = host->FixedVariables();
    if (!m_passCount || m_passCountGeneration != variables.Generation()
        || m_passCountOwner != owner) {
        m_passCount = aAlias::GetaAlias("_JJ", variables, 0, owner);
        m_passCountGeneration = variables.Generation();
        m_passCountOwner = owner;
    }
    if (!m_passCount) {
        put_Int_Alias("_JJ", static_cast<std::int32_t>(passes), 0);
        return;
    }
    const void* held = m_passCount->GetTypedData();
    if (m_passCount->GetType() == AliasLong && held
        && *static_cast<const std::int32_t*>(held) == passes)
        return;
    *m_passCount = passes;
}

int sSqlManager::ListScan(char* source, char* body)
{
    char* equal = sUtil::str_find_chr(source, '=', 1);
    if (!equal || !*equal)
        return 0;
    std::string names(source, equal);
    if (!names.empty() && names.back() == ':')
        names.pop_back();
    char* block = sUtil::del_figurn(body, false);
    put_Int_Alias("_JJ", 0, 0);
    int pass = 0;
    std::vector<Piece> pieces;
    for (char* value = equal + 1; *value;) {
        char* next = sUtil::NextChr(value, ',', 1);
        std::string pair = names + "=" + value;
        if (doListAlias(pair.data(), 0) == 0)
            break;
        int result = 0;
        if (!RunPass(block, result, &pieces))
            return result;
        put_Int_Alias("_JJ", ++pass, 0);
        value = next;
    }
    return pass ? 0 : -109;
}

std::vector<std::string> interp::SplitList(const std::string& list)
{
    std::vector<std::string> items;
    std::string copy = list;
    for (char* item = copy.data(); *item;) {
        char* rest = sUtil::NextChr(item, ',', 1);
        sUtil::delBlankEnter(item);
        items.emplace_back(item);
        item = rest;
    }
    return items;
}
