// ALIAS, LOCAL, LET, ARRAY, PROC, PROCLOCAL and RETURN, and the assignment services every
// part of the runtime uses: a text to a variable by name and scope, an integer to a
// variable, an integer read from one.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"
#include "NumberFormat.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sString.h"
#include "interpreter/sTable.h"
#include "interpreter/sTableMath.h"
#include "interpreter/sUtil.h"

#include <quorkit/RookMessageBox.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QFile>
#include <algorithm>

#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// With this scope put_aAlias searches the connection's variables through GetVaraAlias, whose
// strcmp tells upper case from lower case.
constexpr int ExactNameScope = 777;

bool Traces()
{
    return (sRuntimeHost::m_trace & 0x1000) != 0;
}

// The dot must follow the prefix at once: "VB.total" is an engine's name, "VBX.total" is not.
// Reading name[length] stays inside the text, since the prefix has matched and at worst the
// terminator comes next.
bool IsScriptEngineName(const char* name)
{
    for (const char* prefix : {"VB", "J", "XML"}) {
        const std::size_t length = std::strlen(prefix);
        if (text::StartsWithNoCase(name, prefix) && name[length] == '.')
            return true;
    }
    return false;
}

// The digits of a whole number as std::to_chars writes them.
void WholeDigits(long long whole, std::string& text)
{
    // The longest long long takes 20 characters with its sign. std::to_chars writes no terminator,
    // so the text is assigned from the start and end pointers.
    char digits[24];
    text.assign(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
}

// An engine's name as the head word of a text: "VB", "J" or "XML" and no more letters.
const char* EnginePrefix(const char* name)
{
    // Looser than IsScriptEngineName, which wants a dot: "J(1)" and "J name" give "J", while "JOB"
    // and "J_x" give null because the word goes on.
    for (const char* prefix : {"VB", "XML", "J"}) {
        const std::size_t length = std::strlen(prefix);
        if (text::StartsWithNoCase(name, prefix) && !text::IsAlphaNumeric(name[length])
            && name[length] != '_')
            return prefix;
    }
    return nullptr;
}

// The source of "==" read from a script engine: "J.name", "J(expression)", "J name(…)".
bool IsScriptEngineSource(const char* source)
{
    // The engine's word with nothing after it, such as "VB" alone, is not an engine source, so it
    // can still be read as a variable of that name.
    const char* prefix = EnginePrefix(source);
    return prefix && *sUtil::skipBlank(source + std::strlen(prefix));
}

// These characters begin a number or a quoted text. put_aAlias and doProc test them just before
// they create something, after the search for an existing name.
bool IsRefusedNameStart(char c)
{
    return text::IsDigit(c) || c == '-' || c == '\'' || c == '"';
}

// The kind of an assignment item "name op value": its operator's place and mode.
struct Assignment
{
    // Name and value point into the item's own buffer, which SplitAssignment cuts in place, so
    // they are good only as long as that buffer is neither freed nor changed.
    char* name = nullptr;
    char* value = nullptr;
    // 1 for "+=", -1 for "-=", and 0 for "=", ":=" and "==".
    int mode = 0;
    bool copy = false;   // "=="
    bool plain = false;  // "=" alone
};

// Cuts the item into name and value by writing zeros over the operator. "n+=3" becomes name "n",
// value "3" and mode 1; "n:=3" becomes the same with mode 0. False means that there is no '=', and
// the item is then left uncut.
bool SplitAssignment(char* item, Assignment& out)
{
    char* equal = sUtil::str_find_chr(item, '=', 1);
    if (!equal || !*equal)
        return false;
    out = Assignment{};
    out.name = item;
    // "==" has to be tested first, or "a==b" would be taken as a plain "=" with the value "=b".
    if (equal[1] == '=') {
        out.copy = true;
        *equal = 0;
        out.value = equal + 2;
        return true;
    }
    char* end = equal;
    if (equal > item && (equal[-1] == ':' || equal[-1] == '+' || equal[-1] == '-')) {
        out.mode = equal[-1] == '+' ? 1 : equal[-1] == '-' ? -1 : 0;
        end = equal - 1;
    } else {
        // ParseAssignmentItems turns this mark into a query item. doAlias does not look at it and
        // treats "=" like ":=".
        out.plain = true;
    }
    *end = 0;
    *equal = 0;
    out.value = equal + 1;
    return true;
}

// The whole word DEFAULT names query record buffers.
void RefuseDefaultClause(char* text)
{
    // For statements that have nowhere to keep record buffers: the word stops them before anything
    // is assigned.
    if (sStatement::wordWhole(text, "DEFAULT", 1))
        interp::ThrowUnavailable(text);
}

bool BeginsWithQuery(const char* text)
{
    for (const char* word : {"SELECT", "Exec", "INSERT INTO", "EXECUTE", "Call"})
        if (sStatement::wordBegin(text, word))
            return true;
    return false;
}

void TrimName(char* name)
{
    sUtil::delBlankEnter(name);
}

// "@@name(...)" or "@@name{...}" and nothing after it (the call is found, not run).
bool IsWholeFunctionCall(const char* expression)
{
    if (expression[0] != '@' || expression[1] != '@')
        return false;
    std::string unused;
    const char* end = expression + 2;
    // The end pointer tells the outcome: still at the start, no call was found; otherwise it
    // stands behind the call. "@@f(1)+2" has text left there, so it counts as an expression and
    // not as a whole call.
    sStatement::GetStrFunction(unused, expression + 2, nullptr, end);
    return end != expression + 2 && !*sUtil::skipBlank(end);
}

// The DEFAULT clause holds the targets to the record buffer's fields for its own statement.
struct DefaultFieldsScope
{
    sSqlManager& connection;
    // Read when the scope opens, so it must be declared before TakeDefaultClause can set the mode.
    // A statement run inside one with DEFAULT then leaves the mode on for the outer one.
    const bool held = connection.GetOnlyUsesField() != 0;
    // Runs on an exception too, so a failed statement does not leave later assignments restricted
    // to fields.
    ~DefaultFieldsScope()
    {
        if (held)
            connection.SetOnlyUsesField();
        else
            connection.ClrOnlyUsesField();
    }
};

}

// Cuts the text at the word AS and returns the type named after it: "n=5 AS LONG" leaves "n=5 "
// and gives AliasLong. 0 means that no type was declared. An unknown word after AS also gives 0,
// but the text is cut all the same.
int sSqlManager::TakeTypeClause(char* text)
{
    static constexpr struct TypeWord
    {
        const char* word;
        int type;
    } Types[] = {{"DATE", AliasDate},     {"LONG", AliasLong},     {"REAL", AliasReal},
                 {"REFERENCE", AliasReference}, {"STRING", AliasString}, {"ARRAY", AliasArray}};
    std::size_t length = 0;
    char* as = sStatement::wordWhole(text, "AS", 1, &length);
    if (!as)
        return 0;
    const char* word = sUtil::skipBlank(as + length);
    int type = 0;
    for (const TypeWord& candidate : Types)
        if (sStatement::wordBegin(word, candidate.word)) {
            type = candidate.type;
            break;
        }
    *as = 0;
    return type;
}

// While the local mode is on, the connection's cookie narrows the search; a null cookie puts no
// owner condition on it. Without a host nothing is found.
aAlias* sSqlManager::FindVariable(const char* name, bool exactName)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return nullptr;
    void* cookie = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    if (exactName)
        return GetVaraAlias(name, host->FixedVariables(), 0, cookie);
    return aAlias::GetaAlias(name, host->FixedVariables(), 0, cookie);
}

// Negative results are successes: -201 for an existing variable or element assigned, -221 for a
// new variable. Positive ones are error numbers, and callers test for result > 0. A type of 0
// means that the caller declares none.
int sSqlManager::put_aAlias(const char* value, const char* name, int scope, int type, int mode)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 8009;
    char buffer[256];
    const char* start = sUtil::skipBlank(name ? name : "");
    if (*start == ':')
        ++start;
    // At most 255 characters are taken, which leaves room for the terminator; a longer name is cut
    // to that length before the checks below.
    const std::size_t startLength = strnlen(start, sizeof buffer - 1);
    std::memcpy(buffer, start, startLength);
    buffer[startLength] = 0;
    char* target = buffer;
    sUtil::rtrun(target);
    std::string index;
    // For an element such as a(3) the index text goes to GetAt, and the name is what the array is
    // looked up by.
    const bool element = std::strchr(target, '(') && aAlias::FindIndex(target, index);
    sUtil::rtrun(target);
    if (std::strlen(target) >= aAlias::NameSize)
        return 8024;
    std::string unquoted;
    if (mode && value) {
        // The value is copied because its quotes are dropped in place. From here on value points
        // into unquoted, which therefore has to live until the method ends.
        unquoted = value;
        value = sUtil::delStrAsterisk(unquoted.data());
    }
    // A variable without a declared type takes the type its value's text shows: "0" is a
    // Long, so that adding to it adds rather than appends.
    int valueType = type == AliasArray ? AliasString : type;
    if (valueType == 0 && value && *value)
        valueType = aAlias::DefineTypeFromText(value);
    void* owner = nullptr;
    bool lookUp = true;
    // Scope 0 means the connection's variables only while the local mode is off; with it on, the
    // same call goes to the branch for locals.
    const bool connectionScope = (scope == 0 && !is_local_On()) || scope == ExactNameScope;
    // Elements take this branch in every scope, because an assignment to an element does not
    // create an array: if none is found the result is 224.
    if (connectionScope || element) {
        owner = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
        aAlias* variable = FindVariable(target, scope == ExactNameScope);
        if (variable) {
            if (element) {
                // A variable that is found but is no array refuses an index.
                auto* array = dynamic_cast<aAliasArray*>(variable);
                if (!array)
                    return 224;
                aAlias* item = array->GetAt(index.c_str(), valueType);
                if (!item)
                    return 224;
                return item->SetText(value, valueType, mode) ? -201 : 8069;
            }
            // An existing variable keeps its own type unless the caller passes one. The type read
            // from the value's text serves new variables and elements, so assigning "abc" without
            // a type does not pass String here.
            return variable->SetText(value, type ? type : variable->GetType(), mode) ? -201
                                                                                      : 8069;
        }
        if (element)
            return 224;
    } else {
        // An existing local is reused only for a scope above 0 with a local document. In the other
        // cases a new variable is added even when the name is already there. Without a document a
        // nonzero scope makes the document cookie the owner.
        owner = host->GetLocalDocument();
        if (!owner && scope != 0) {
            owner = GetDocumentCookie();
            lookUp = false;
        }
        if (lookUp && scope > 0 && owner)
            if (aAlias* variable = host->GetaAlias(target, owner))
                return variable->SetText(value, type ? type : variable->GetType(), mode) ? -201
                                                                                          : 8069;
    }
    if (IsRefusedNameStart(*target) || !*target)
        return 224;
    auto variable = std::make_unique<aAlias>(value ? value : "", target,
                                             static_cast<sTypeAlias>(valueType), owner);
    // The spelling stored here is what a later exact search compares, so it is set to the caller's
    // own.
    if (scope == ExactNameScope)
        variable->SetName(target);
    host->FixedVariables().Add(std::move(variable));
    return -221;
}

// Tries the targets in a fixed order: a script engine's variable, a field of a record buffer, then
// a variable. A field thus hides a variable of the same name. Results follow put_aAlias: above 0
// is an error, -201 an assignment made.
int sSqlManager::putAlias(const char* name, const char* value, sFieldsManager* buffer, int scope,
                          int type, int mode)
{
    // Name and value are copied because the braces are taken off in place and the caller's texts
    // are const.
    std::string target = name ? name : "";
    char* bare = sUtil::del_figurn(target.data(), false);
    std::string text = value ? value : "";
    char* content = sUtil::del_figurn(text.data(), false);
    if (is_ctrlAlias_On())
        sUtil::putCtrlCode(content, false);
    if (IsScriptEngineName(sUtil::skipBlank(bare))) {
        putVBVariable(bare, content, scope, type);
        return -201;
    }
    if (sField* field = sFieldsManager::GetsField(sUtil::skipBlank(bare), buffer)) {
        sFieldsManager* owner = field->GetManager();
        if (!owner)
            return 8003;
        const int index = field->GetIndex();
        // A plain assignment replaces the field's text outright and needs no reading of its old
        // value.
        if (!mode) {
            owner->SetFldText(index, content);
            return -201;
        }
        // A field that is added to or taken from: its value as a variable of its type.
        aAlias combined(owner->GetFldBuffer(index).c_str(), "",
                        aAlias::FieldType{field->GetFlags()}, nullptr);
        // The field itself is written only after this succeeds, so a failed addition leaves it as
        // it was.
        if (!combined.SetText(content, mode))
            return 8069;
        owner->SetFldText(index, combined.GetText());
        return -201;
    }
    // Under a DEFAULT clause a name that is no field is an error; without this test a mistyped
    // field name would quietly become a new variable.
    if (GetOnlyUsesField())
        return 8003;
    return put_aAlias(content, bare, scope, type, mode);
}

void sSqlManager::put_Int_Alias(const char* name, std::int32_t value, int scope)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return;
    // A Long that already holds the value is left untouched. A variable of another type is
    // assigned even if its text shows the same number.
    const auto assign = [value](aAlias& variable) {
        const void* held = variable.GetTypedData();
        if (variable.GetType() == AliasLong && held
            && *static_cast<const std::int32_t*>(held) == value)
            return;
        variable = static_cast<long>(value);
    };
    // Scope 0 reuses a variable or creates one owned by the cookie, which is null while the local
    // mode is off.
    if (scope == 0) {
        void* cookie = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
        if (aAlias* variable = aAlias::GetaAlias(name, host->FixedVariables(), 0, cookie)) {
            assign(*variable);
            return;
        }
        host->FixedVariables().Add(
            std::make_unique<aAlias>(static_cast<long>(value), name, cookie));
        return;
    }
    CLaunchpadDoc* document = host->GetLocalDocument();
    void* owner = document ? static_cast<void*>(document) : GetDocumentCookie();
    // Only a scope above 0 with a local document searches for an existing variable; a negative
    // scope, or a missing document, adds a new one on each call.
    if (scope > 0 && document)
        if (aAlias* variable = host->GetaAlias(name, document)) {
            assign(*variable);
            return;
        }
    host->FixedVariables().Add(std::make_unique<aAlias>(static_cast<long>(value), name, owner));
}

// Mode says what becomes of the variable after reading: above 0 it stays, 0 sets it to 0, below 0
// frees it. A missing variable also reads as 0, so callers cannot tell it from one that holds 0. A
// null connection stands for the host's first one.
std::int32_t sSqlManager::get_Int_Alias(const char* name, int mode, sSqlManager* connection)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    if (!connection)
        connection = host->GetFirstConnect();
    void* cookie = connection && connection->GetLocalOn()
                       ? static_cast<void*>(connection->GetCookieAlias())
                       : nullptr;
    aAlias* variable = aAlias::GetaAlias(name, host->FixedVariables(), 0, cookie);
    if (!variable)
        return 0;
    // The value is taken out before the variable is reset or freed.
    int value = 0;
    *variable >> value;
    if (mode == 0)
        *variable = 0;
    else if (mode < 0)
        host->FixedVariables().free(variable);
    return value;
}

// Searches from the end backwards, so of several variables with the same name the one at the
// highest index wins. Upper and lower case differ.
aAlias* sSqlManager::GetVaraAlias(const char* name, const Collection_Alias& collection,
                                  std::size_t count, const void* owner)
{
    const std::size_t size = collection.GetSize();
    // The count limits the search to the first entries: with 10 variables and a count of 4,
    // indexes 3 down to 0 are read. A count of 0, or one above the size, means all of them.
    const std::size_t from = count == 0 || count > size ? size : count;
    for (std::size_t i = from; i-- > 0;) {
        aAlias* variable = collection.GetAt(i);
        if (!variable || std::strcmp(variable->GetName(), name) != 0)
            continue;
        // An owner excludes only variables that belong to somebody else; one without a cookie is
        // visible to every owner.
        if (owner && variable->GetCookie() && variable->GetCookie() != owner)
            continue;
        return variable;
    }
    return nullptr;
}

// _RESULT and _SEEK are kept as scope 0 variables of the first connection, whichever connection
// ran the statement. Null is returned when there is no host or no connection, and then nothing is
// stored.
sSqlManager* sSqlManager::PutMainInteger(const char* name, std::int32_t value)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    sSqlManager* main = host ? host->GetFirstConnect() : nullptr;
    if (main)
        main->put_Int_Alias(name, value, 0);
    return main;
}

sSqlManager* sSqlManager::Put_Result(std::int32_t value)
{
    return PutMainInteger("_RESULT", value);
}

sSqlManager* sSqlManager::Put_Seek(std::int32_t value)
{
    return PutMainInteger("_SEEK", value);
}

std::int32_t sSqlManager::Get_Result(int mode)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    // Read before the trace, so that the debug output shows the value the caller gets even when
    // the mode resets or frees the variable.
    const std::int32_t value = get_Int_Alias("_RESULT", mode, nullptr);
    if (host && (sRuntimeHost::m_trace & 0x1040))
        host->PutInDebug("_RESULT", 1, value);
    return value;
}

std::int32_t sSqlManager::Get_Seek(int mode)
{
    return get_Int_Alias("_SEEK", mode, nullptr);
}

bool sSqlManager::Remove(const char* path)
{
    // Script texts are in the code page; the file system names are Qt's.
    return path && *path && QFile::remove(ui::ToQString(path));
}

// Constructor and destructor are defined here, where sTable is a complete type, because the owned
// query table has to be destroyed.
sSqlManager::AliasSources::AliasSources() = default;
sSqlManager::AliasSources::~AliasSources() = default;

// Strips the clauses around the items and returns where the items begin. The result points into
// copy, so the caller must keep copy alive and unchanged while it walks the items.
char* sSqlManager::AssignmentBody(std::string& copy, int& type, AliasSources* sources)
{
    if (Traces())
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->PutInDebug(copy, 0, 0);
    if (sources)
        TakeDefaultClause(copy, *sources);
    else
        RefuseDefaultClause(copy.data());
    type = TakeTypeClause(copy.data());
    char* body = sUtil::del_figurn(copy.data(), false);
    sUtil::delComment(body, false, false);
    if (BeginsWithQuery(body)) {
        if (!sources)
            Unavailable(body);
        // The query's first row is the source of the values that follow it.
        sources->query = std::make_unique<sTable>(this);
        sFieldsManager* found = nullptr;
        body = ExecLetSelect(*sources->query, sources->target, body, found);
        // The query's row takes the place of a source buffer that DEFAULT named.
        if (found)
            sources->source = found;
    }
    return body;
}

// Removes the clause from the text and looks up the buffers it names. "DEFAULT @q1, #q2 x=1" makes
// @q1 the target and #q2 the source and leaves "x=1". If no name follows, the buffers already in
// sources stay.
void sSqlManager::TakeDefaultClause(std::string& copy, AliasSources& sources)
{
    std::size_t length = 0;
    char* word = sStatement::wordWhole(copy.data(), "DEFAULT", 1, &length);
    if (!word)
        return;
    const std::size_t at = static_cast<std::size_t>(word - copy.data());
    std::size_t end = at + length;
    while (end < copy.size() && copy[end] == ' ')
        ++end;
    std::size_t namesEnd = end;
    // One or two query names, separated by a comma.
    for (int name = 0; name < 2; ++name) {
        const std::size_t begin = namesEnd;
        if (begin >= copy.size() || (copy[begin] != '@' && copy[begin] != '#'))
            break;
        std::size_t stop = begin;
        while (stop < copy.size() && copy[stop] != ' ' && copy[stop] != ',' && copy[stop] != ';')
            ++stop;
        const std::string queryName = copy.substr(begin, stop - begin);
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager(queryName.c_str());
        // A name that begins with @ or # has to be a known query; it is not passed over as part of
        // the items.
        if (!fields)
            ThrowException(8027, queryName.c_str());
        (name == 0 ? sources.target : sources.source) = fields;
        namesEnd = stop;
        while (namesEnd < copy.size() && copy[namesEnd] == ' ')
            ++namesEnd;
        if (namesEnd < copy.size() && copy[namesEnd] == ',') {
            ++namesEnd;
            while (namesEnd < copy.size() && copy[namesEnd] == ' ')
                ++namesEnd;
        } else {
            break;
        }
    }
    copy.erase(at, namesEnd - at);
    // With one name, the same buffer both takes the values and gives the fields that the
    // expressions read.
    if (!sources.source)
        sources.source = sources.target;
    // Nothing here switches this off again: the caller's DefaultFieldsScope does it, so a caller
    // must have one open.
    SetOnlyUsesField();
}

// Runs the items one after another, so an item sees what the ones before it assigned. The return
// value is the last item's result; an error is thrown with the item's text, and the items before
// it stay assigned.
int sSqlManager::doAlias(char* text, int scope)
{
    std::string copy = text ? text : "";
    sSqlManagerModeScope modes(*this, nullptr);
    const DefaultFieldsScope defaultFields{*this};
    int type = 0;
    AliasSources sources;
    char* body = AssignmentBody(copy, type, &sources);
    int result = 0;
    for (char* item = body; *item;) {
        // The current item is ended in place and rest is remembered first, because the cuts made
        // below would otherwise hide where the next item begins.
        char* rest = sUtil::NextChr(item, ';', 1);
        sUtil::delBlankEnter(item);
        if (*item) {
            Assignment assignment;
            // An item without '=' is a declaration: the variable gets an empty text and the type
            // of the AS clause.
            if (!SplitAssignment(item, assignment)) {
                result = putAlias(item, "", sources.target, scope, type, 0);
            } else if (assignment.copy) {
                TrimName(assignment.name);
                char* source = sUtil::del_figurn(assignment.value, true);
                if (*source == ':')
                    ++source;
                TrimName(source);
                // The source of "==" is looked for as an engine's value, then as a field, then as
                // a variable, and the first match is used. Without any the item fails with 8002.
                const bool fromEngine = IsScriptEngineSource(source);
                sField* field =
                    fromEngine ? nullptr : sFieldsManager::GetsField(source, sources.source);
                const aAlias* variable =
                    field || fromEngine ? nullptr : FindVariable(source, false);
                if (fromEngine) {
                    const std::string value = EngineValue(source);
                    result = putAlias(assignment.name, value.c_str(), sources.target, scope,
                                      type, 0);
                } else if (field && field->GetManager()) {
                    // Passes the buffer and the column rather than a text, so this overload can
                    // use the field itself.
                    result = putAlias(assignment.name, *field->GetManager(), field->GetIndex(),
                                      sources.target, scope);
                } else if (!variable) {
                    result = 8002;
                } else {
                    // A copy of the text, since the target may be the very variable that is read.
                    // The source's type goes with it, and an AS clause does not change that.
                    const std::string value = variable->GetText();
                    result = putAlias(assignment.name, value.c_str(), sources.target, scope,
                                      variable->GetType(), 0);
                }
            } else {
                TrimName(assignment.name);
                char* value = const_cast<char*>(sUtil::skipBlank(assignment.value));
                if (!*value) {
                    result = putAlias(assignment.name, "", sources.target, scope, type, 0);
                } else {
                    // The value is substituted and then stored as text. Unlike execString, this
                    // path does not hand it to a calculator.
                    sStatement substituted(value, this);
                    substituted.SetCookieAlias(GetLocalOn() ? static_cast<void*>(m_cookieAlias)
                                                            : nullptr);
                    if (sources.source)
                        substituted + *sources.source;
                    substituted.subst();
                    const char* written = substituted.getString();
                    // One leading '!' is dropped from the substituted text and does not become
                    // part of the value.
                    if (*written == '!')
                        ++written;
                    result = putAlias(assignment.name, written, sources.target, scope, type,
                                      assignment.mode);
                }
            }
            if (result > 0)
                ThrowException(result, item);
        }
        item = rest;
    }
    return result;
}

// True means that the statement was a LET or STABLE and has been run, with its result in code. On
// false, code is untouched and the caller still has the text to handle.
bool sSqlManager::doPrefixLocal(char* text, int& code)
{
    std::size_t length = 0;
    if (sStatement::wordBegin(text, "LET", &length)) {
        // The word's length counts from the first character that is not blank, so the blanks are
        // skipped before it is added: "  LET x=1" leads to "x=1". The scope of 1 makes the
        // assignments local.
        char* rest = const_cast<char*>(sUtil::skipBlank(sUtil::skipBlank(text) + length));
        code = doLet(rest, nullptr, nullptr, 1);
        return true;
    }
    if (sStatement::wordBegin(text, "STABLE", &length)) {
        char* rest = const_cast<char*>(sUtil::skipBlank(sUtil::skipBlank(text) + length));
        code = dosTable(rest, true);
        return true;
    }
    return false;
}

// Statements that touch record buffers are parsed anew on each run; the rest go through the parses
// kept by text. An empty list gives 0, a finished one -200.
int sSqlManager::doLet(char* text, sFieldsManager* target, sFieldsManager* source, int scope)
{
    sSqlManagerModeScope modes(*this, nullptr);
    if (target || source || LetNeedsRecords(text ? text : ""))
        return LetWithRecords(text ? text : "", target, source, scope);
    if (Traces())
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->PutInDebug(text ? text : "", 0, 0);
    Assignments& assignments = ParseAssignments(text ? text : "");
    if (assignments.items.empty())
        return 0;
    return execString(assignments, scope);
}

int sSqlManager::RunLet(Piece& piece, char* arguments)
{
    sSqlManagerModeScope modes(*this, nullptr);
    // A list with record buffers reads their rows afresh every time: it is not kept.
    if (!piece.assignments && LetNeedsRecords(arguments))
        return LetWithRecords(arguments, nullptr, nullptr, 0);
    if (Traces())
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->PutInDebug(arguments, 0, 0);
    // Emptying the kept parses deletes the object this pointer refers to. The generation changes
    // with it, so it is compared before the pointer is used.
    if (!piece.assignments || piece.assignmentsGeneration != m_assignmentsGeneration) {
        piece.assignments = &ParseAssignments(arguments);
        piece.assignmentsGeneration = m_assignmentsGeneration;
    }
    if (piece.assignments->items.empty())
        return 0;
    return execString(*piece.assignments, 0);
}

bool sSqlManager::LetNeedsRecords(const char* text)
{
    if (sStatement::wordWhole(text, "DEFAULT", 1))
        return true;
    // The clauses are cut off in place, so the test works on a copy. The steps match those of
    // ParseAssignments, which makes both judge the same first word.
    std::string copy = text;
    TakeTypeClause(copy.data());
    char* body = sUtil::del_figurn(copy.data(), false);
    sUtil::delComment(body, false, false);
    return BeginsWithQuery(sUtil::skipBlank(body));
}

int sSqlManager::LetWithRecords(const char* text, sFieldsManager* target,
                                sFieldsManager* source, int scope)
{
    // The DEFAULT buffers: the first takes the values, the second (else the first) gives
    // the fields the expressions read; a leading query's row gives them instead.
    std::string copy = text;
    const DefaultFieldsScope defaultFields{*this};
    // Owns the table of a leading query, whose row sources.source then points to, so it has to
    // live until execString returns.
    AliasSources sources;
    sources.target = target;
    sources.source = source;
    Assignments assignments;
    char* body = AssignmentBody(copy, assignments.type, &sources);
    // TakeDefaultClause makes the same choice, but only when the clause is there; this covers
    // buffers passed in by the caller.
    if (!sources.source)
        sources.source = sources.target;
    ParseAssignmentItems(body, assignments);
    if (assignments.items.empty())
        return 0;
    return execString(assignments, scope, sources.target, sources.source);
}

// The reference stays good while other parses are added, since the map holds pointers to them. It
// ends when the map is emptied, which callers that keep it notice by the generation.
sSqlManager::Assignments& sSqlManager::ParseAssignments(const char* text)
{
    // A statement run again (in a loop) is parsed once: its items depend on its text alone.
    const auto found = m_assignments.find(std::string_view(text));
    if (found != m_assignments.end())
        return *found->second;
    auto parsed = std::make_unique<Assignments>();
    std::string copy = text;
    parsed->type = TakeTypeClause(copy.data());
    char* body = sUtil::del_figurn(copy.data(), false);
    sUtil::delComment(body, false, false);
    ParseAssignmentItems(body, *parsed);
    // Parses in use stay: a LET runs while its expression calls a procedure.
    if (m_assignments.size() >= 256 && m_assignmentsInUse == 0) {
        // At 256 kept texts all are dropped together. The new parse is added afterwards, so the
        // reference returned here is not among those deleted.
        m_assignments.clear();
        ++m_assignmentsGeneration;
    }
    return *m_assignments.emplace(std::string(text), std::move(parsed)).first->second;
}

// Turns each item into an entry that can be run many times without its text being read again. An
// item without '=' adds no entry, so a list of such items ends up empty.
void sSqlManager::ParseAssignmentItems(char* body, Assignments& parsed)
{
    for (char* item = body; *item;) {
        char* rest = sUtil::NextChr(item, ';', 1);
        // Copied before SplitAssignment writes zeros into it, so that an error can show the item
        // as it was written.
        const std::string whole = item;
        Assignment assignment;
        if (SplitAssignment(item, assignment)) {
            TrimName(assignment.name);
            AssignmentItem entry;
            entry.text = whole;
            entry.name = assignment.name;
            // A name that is one word: no engine prefix, element, braces or quotes.
            const std::string& name = entry.name;
            entry.simpleName = !name.empty() && name.size() < aAlias::NameSize
                               && !IsRefusedNameStart(name[0]) && name[0] != ':'
                               && name.find_first_of("({}. \t") == std::string::npos;
            entry.engineName = IsScriptEngineName(name.c_str());
            entry.copy = assignment.copy;
            // A plain "=" is worked out by the server in AssignQueryItems, while ":=", "+=" and
            // "-=" are worked out here by execString.
            entry.query = assignment.plain;
            parsed.queries = parsed.queries || entry.query;
            entry.mode = assignment.mode;
            entry.expression = sUtil::skipBlank(assignment.value);
            entry.terms.Keep(entry.expression);
            // Settled once here, because it decides on each run whether the value is read as an
            // expression or kept as text.
            entry.wholeCall = IsWholeFunctionCall(entry.expression.c_str());
            parsed.items.push_back(std::move(entry));
        }
        item = rest;
    }
}

// Query items are all assigned first, from one recordset, and the others then follow in their
// order. A "b=..." written after "a:=1" therefore still reads the old a. Errors leave as
// exceptions with the item's text; what was assigned before them stays.
int sSqlManager::execString(Assignments& assignments, int scope, sFieldsManager* target,
                            sFieldsManager* source)
{
    // While the count is above 0 ParseAssignments drops nothing, so a LET run by a procedure
    // inside an expression cannot delete the list walked here. The destructor lowers the count on
    // exceptions as well.
    struct InUse
    {
        int& count;
        explicit InUse(int& counter) : count(++counter) {}
        ~InUse() { --count; }
    } inUse(m_assignmentsInUse);
    sRuntimeHost* host = sRuntimeHost::Current();
    if (host)
        host->RefreshLetMask();
    const int type = assignments.type;
    // The variables as the substitution sees them.
    void* const seen = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    // Most lists have no query item: a recordset is made only for one that has.
    if (assignments.queries)
        AssignQueryItems(assignments, scope, target, source);
    for (AssignmentItem& item : assignments.items) {
        if (item.query)
            continue;
        if (item.copy) {
            // The braces are removed in place, so a copy is used and the kept expression stays
            // whole for the next run.
            std::string source = item.expression;
            char* name = sUtil::del_figurn(source.data(), true);
            if (*name == ':')
                ++name;
            // From an engine's variable, or from the script's.
            const bool fromEngine = IsScriptEngineSource(sUtil::skipBlank(name));
            const aAlias* variable = fromEngine ? nullptr : FindVariable(name, false);
            if (!variable && !fromEngine)
                ThrowException(8002, item.text.c_str());
            const std::string value = fromEngine ? EngineValue(name) : variable->GetText();
            const int valueType = fromEngine ? AliasString : variable->GetType();
            // A target buffer or an engine's name needs putAlias and its choice of targets.
            // Otherwise the copy goes straight to the variables, without a search for a field.
            const int assigned =
                target || item.engineName
                    ? putAlias(item.name.c_str(), value.c_str(), target, scope, valueType, 0)
                    : put_aAlias(value.c_str(), item.name.c_str(), scope, valueType, 0);
            if (assigned > 0)
                ThrowException(assigned, item.text.c_str());
            continue;
        }
        int valueType = type;
        std::string value;
        sUtil calculator;
        // An expression of whole numbers and variables holding them is worked out from its
        // terms, read once; the others have the values written into their text (the
        // source record's fields first).
        double number = 0;
        int kind = interp::KeptForms() && type != AliasString && !source && !item.wholeCall
                       ? calculator.Calculate(number, value, item.terms, seen)
                       : 0;
        // A whole number's digits are written where they are to go; any other number's
        // text is written here.
        long long whole = 0;
        // -1 means that number holds the result, and 0 that the text path has to do the work. For
        // a whole result the digits are not written yet: value stays empty and whole carries the
        // number.
        const bool wholeText = kind == -1 && calculator.WholeText(number, whole);
        if (kind == -1 && !wholeText) {
            try {
                calculator.WriteNumber(number, value);
            } catch (const std::exception&) {
                // A mask the number cannot be written with: the text path decides.
                value.clear();
                kind = 0;
            }
        }
        if (!kind)
            kind = SubstituteAndCalculate(item, calculator, value, type, source);
        // A function's value keeps the variable's type, or gives a new one the type its
        // text shows.
        if (type != AliasString && !item.wholeCall) {
            // The declared type comes first, then the type the calculator found, then String for a
            // result of kind 1. What is left is judged by its text: "2.5" and "1e5" are Real, "12"
            // is Long.
            if (!valueType)
                valueType = calculator.ResultType();
            if (!valueType && kind == 1)
                valueType = AliasString;
            if (!valueType)
                valueType = !wholeText && value.find_first_of(".eE") != std::string::npos
                                ? AliasReal
                                : AliasLong;
        }
        // putAlias takes text, so the digits are needed now. AssignItem gets the number instead
        // and may not need them at all.
        if (wholeText && (target || item.engineName))
            WholeDigits(whole, value);
        const int assigned =
            target || item.engineName
                ? putAlias(item.name.c_str(), value.c_str(), target, scope, valueType,
                           item.mode)
                : AssignItem(item, value, scope, valueType, wholeText ? &whole : nullptr);
        if (assigned > 0)
            ThrowException(assigned, item.text.c_str());
    }
    return -200;
}

// A short road for one simple assignment to a variable already found by an earlier run. False
// means that nothing was assigned and result is unset, so the statement still has to go through
// execString. The list must hold at least one item.
bool sSqlManager::QuickLet(Assignments& assignments, int& result)
{
    // The conditions under which execString takes the kept terms and AssignItem assigns
    // the variable it found at once; a variable watched by the debugger asks the user.
    if (assignments.quick == Assignments::QuickUnknown) {
        const AssignmentItem& first = assignments.items.front();
        // Depends on the parsed text alone, so it is worked out once and kept; the modes tested
        // below can change between runs and are read each time.
        const bool one = assignments.items.size() == 1 && assignments.type == 0
                         && !assignments.queries && !first.copy && !first.query
                         && !first.wholeCall && first.simpleName && !first.engineName;
        assignments.quick = one ? Assignments::QuickOne : Assignments::QuickNone;
    }
    if (assignments.quick != Assignments::QuickOne || !interp::KeptForms() || is_local_On()
        || is_ctrlAlias_On() || GetOnlyUsesField() || (sRuntimeHost::m_trace & 0x10))
        return false;
    AssignmentItem& item = assignments.items.front();
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return false;
    void* const owner = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    // AssignItem stores the variable together with the generation and owner it was found under. If
    // either differs, the pointer may no longer refer to the right variable and is not touched.
    if (!item.variable || item.generation != host->FixedVariables().Generation()
        || item.owner != owner)
        return false;
    // Numbers are written below without a mask, so a mask in force has to take the long way.
    if (!host->RefreshLetMaskEmpty())
        return false;
    aAlias& variable = *item.variable;
    int assigned = 0;
    const std::string* literal =
        item.terms.literal ? sUtil::LiteralValue(item.terms, owner) : nullptr;
    if (item.terms.literal && !literal)
        return false;
    if (literal) {
        // A text: AssignItem's plain value, assigned as a String.
        const std::string& value = *literal;
        // The same values that AssignItem does not count as plain: putAlias would strip blanks or
        // braces from them, or drop quotes for "+=" and "-=". The two tests must stay alike, or
        // the result would depend on the road taken.
        if (!value.empty()
            && (value[0] == ' ' || value[0] == '{' || value[0] == '('
                || (item.mode && (value[0] == '\'' || value[0] == '"'))))
            return false;
        // SetText is tried only when SetString declines; 8069 means that both did.
        assigned = variable.SetString(value.c_str(), item.mode)
                           || variable.SetText(value.c_str(), AliasString, item.mode)
                       ? -201
                       : 8069;
    } else {
        sUtil::QuickNumber number;
        if (!sUtil::WorkOut(item.terms, owner, number))
            return false;
        if (number.whole) {
            // WholeText's digits: a Long, unless the number makes the variable Real.
            const int set = variable.SetWholeNumber(number.integer, item.mode);
            if (set >= 0) {
                assigned = set ? -201 : 8069;
            } else {
                // One byte is held back from std::to_chars, since the terminator is put behind the
                // digits by hand.
                char digits[24];
                *std::to_chars(digits, digits + sizeof digits - 1, number.integer).ptr = 0;
                assigned = variable.SetText(digits, AliasLong, item.mode) ? -201 : 8069;
            }
        } else {
            // WriteResult without a mask, and the type execString gives its text.
            char text[96];
            interp::Real15Reading reading;
            // Two bytes are kept free at the end, one for the point that may be added below and
            // one for the terminator.
            char* end = interp::WriteReal15(text, text + sizeof text - 2, number.number, &reading);
            int type = number.type;
            // A Real without a point gets one, so 5 is written as "5.".
            if (type == AliasReal && !reading.point)
                *end++ = '.';
            *end = 0;
            const bool exponent = reading.exponent;
            // The same rule as in execString: a point or an exponent makes the text Real, anything
            // else Long.
            if (!type)
                type = exponent || reading.point ? AliasReal : AliasLong;
            // Digits with a point into a Real: the value they read as is known.
            const double read = reading.read;
            // Saves reading the digits back, but only for a plain assignment without an exponent
            // and with a finite value. If SetRealDigits declines, SetText takes the same text.
            if (type == AliasReal && item.mode == 0 && !exponent && std::isfinite(read)
                && variable.SetRealDigits({text, static_cast<std::size_t>(end - text)}, read))
                assigned = -201;
            else
                assigned = variable.SetText(text, type, item.mode) ? -201 : 8069;
        }
    }
    if (assigned > 0)
        ThrowException(assigned, item.text.c_str());
    result = -200;
    return true;
}

// Joins the query items into one list and opens it once, so "a=1+1; b=price" is asked as "1+1,
// price" and its one row gives both values. The columns pair with the items by position.
void sSqlManager::AssignQueryItems(Assignments& assignments, int scope, sFieldsManager* target,
                                   sFieldsManager* source)
{
    // The source record's fields are written into the list as into any query's text.
    sTableMath math(this, source);
    std::string list;
    int items = 0;
    for (const AssignmentItem& item : assignments.items)
        if (item.query) {
            ++items;
            std::string expression = item.expression;
            sUtil::putCtrlCode(expression.data(), false);
            // putCtrlCode works in place and may shorten the text; the string's length has to
            // follow, or leftover characters would get into the list.
            expression.resize(std::strlen(expression.c_str()));
            math.AddField(expression);
            list += list.empty() ? "" : ", ";
            list += expression;
        }
    // An item with nothing after its '=' adds no text. If that is all there is, no query is run
    // and the variable keeps its value.
    if (list.empty())
        return;
    // The recordset substitutes the variables and fields into the list as any query's,
    // and reports the server's refusal itself: the statement then ends as reported.
    if (!math.Open())
        ThrowException(8009, list.c_str());
    // Columns that do not pair with the names assign none of them.
    if (items != math.getCount())
        ThrowException(8041, list.c_str());
    sFieldsManager* fields = math.GetFields();
    // A query without a row is no error: the variables keep what they held.
    if (!fields || !math.IsOnRow())
        return;
    int column = 0;
    for (const AssignmentItem& item : assignments.items) {
        if (!item.query)
            continue;
        // With an AS clause the column is passed as text together with that type; without one the
        // field itself is passed.
        const int assigned =
            assignments.type
                ? putAlias(item.name.c_str(), math.GetFldText(column).c_str(), target, scope,
                           assignments.type, 0)
                : putAlias(item.name.c_str(), *fields, column, target, scope);
        if (assigned > 0)
            ThrowException(assigned, item.text.c_str());
        // Counts query items only, because the skipped ones have no column in the list.
        ++column;
    }
}

// Returns 0 when value holds finished text, otherwise what the calculator reports for the
// expression. The value is taken over before the method ends, since written belongs to the
// substitution.
int sSqlManager::SubstituteAndCalculate(AssignmentItem& item, sUtil& calculator,
                                        std::string& value, int type, sFieldsManager* source)
{
    // Each item keeps its own substitution, whose word index a loop's next pass finds
    // built; a call of the same text from inside (recursion) takes a fresh one.
    std::unique_ptr<sStatement> own;
    sStatement* substituted = item.substitution.get();
    // The first run creates the item's substitution and keeps it, and later runs use it again. If
    // the item is already being worked out further up the call chain, that object is still in use,
    // and a temporary one serves this call.
    if (!substituted || item.busy) {
        if (!item.substitution && !item.busy) {
            item.substitution = std::make_unique<sStatement>();
            substituted = item.substitution.get();
        } else {
            own = std::make_unique<sStatement>();
            substituted = own.get();
        }
    }
    // Puts back the earlier value rather than false: an inner call with its own substitution must
    // not mark the outer one as free. This holds on exceptions too.
    struct Busy
    {
        bool& flag;
        bool was;
        ~Busy() { flag = was; }
    } busy{item.busy, item.busy};
    if (substituted == item.substitution.get())
        item.busy = true;
    substituted->setData(item.expression.c_str(), nullptr, this);
    substituted->SetCookieAlias(GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr);
    if (source)
        *substituted + *source;
    substituted->subst();
    const char* written = substituted->getString();
    // A function's value is text, not an expression: its commas, blanks and words are
    // not read again by the calculator.
    if (type == AliasString || item.wholeCall) {
        value.assign(written);
        return 0;
    }
    return calculator.calc(value, written);
}

// When whole is set, value may still be empty, and the digits are written only if some path needs
// text. Results follow putAlias: above 0 is an error.
int sSqlManager::AssignItem(AssignmentItem& item, std::string& value, int scope, int type,
                            const long long* whole)
{
    // The value's text where it is to be read.
    const auto text = [&value, whole]() -> const std::string& {
        if (whole && value.empty())
            WholeDigits(*whole, value);
        return value;
    };
    // A plain name of the connection's scope that names an existing variable is assigned
    // here at once; everything else (braces, escapes, quotes to drop, an element, a field,
    // a new variable) takes the whole path of putAlias.
    sRuntimeHost* host = sRuntimeHost::Current();
    // putAlias skips the blanks a value begins with.
    const bool plainValue = whole || value.empty()
                            || (value[0] != ' ' && value[0] != '{' && value[0] != '('
                                && !(item.mode && (value[0] == '\'' || value[0] == '"')));
    if (!interp::KeptForms() || !host || !item.simpleName || scope != 0 || is_local_On()
        || is_ctrlAlias_On() || GetOnlyUsesField() || !plainValue)
        return putAlias(item.name.c_str(), text().c_str(), nullptr, scope, type, item.mode);
    // The variable put_aAlias finds: the connection's local scope alone while it is on.
    void* const owner = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    Collection_Alias& variables = host->FixedVariables();
    // The variable found is kept for the next run and for QuickLet. It is looked up again after
    // any change of generation or owner, since the pointer is good only for the pair it was found
    // under.
    if (!item.variable || item.generation != variables.Generation() || item.owner != owner) {
        item.variable = aAlias::GetaAlias(item.name.c_str(), variables, 0, owner);
        item.generation = variables.Generation();
        item.owner = owner;
    }
    // putAlias may create the variable. The stored pointer stays null, so the next run looks it up
    // again and can find it.
    if (!item.variable)
        return putAlias(item.name.c_str(), text().c_str(), nullptr, scope, type, item.mode);
    aAlias& variable = *item.variable;
    // A number goes in without being written out first. A negative answer means that the variable
    // cannot take it this way, and the text is used instead.
    if (whole && (type == AliasLong || type == 0))
        if (const int set = variable.SetWholeNumber(*whole, item.mode); set >= 0)
            return set ? -201 : 8069;
    return variable.SetText(text().c_str(), type ? type : variable.GetType(), item.mode) ? -201
                                                                                          : 8069;
}

// Walks the names and the values side by side. When the values run out, the remaining names get an
// empty text; values beyond the last name are not read. Without a '=' nothing is assigned and the
// result is 0.
int sSqlManager::doListAlias(char* text, int scope)
{
    std::string copy = text ? text : "";
    RefuseDefaultClause(copy.data());
    const int type = TakeTypeClause(copy.data());
    sUtil::delComment(copy.data(), false, false);
    char* equal = sUtil::str_find_chr(copy.data(), '=', 1);
    if (!equal || !*equal)
        return 0;
    char* names = copy.data();
    *equal = 0;
    // For ":=" the colon stands at the end of the names and would otherwise become part of the
    // last one.
    if (equal > names && equal[-1] == ':')
        equal[-1] = 0;
    char* values = equal + 1;
    sUtil::NextChr(values, ',', 1);
    values = sUtil::del_figurn(values, true);
    int result = 0;
    for (char* name = names; *name;) {
        char* nextName = sUtil::NextChr(name, ',', 1);
        char* nextValue = sUtil::NextChr(values, ',', 1);
        TrimName(name);
        sUtil::delBlankEnter(values);
        // Each value is substituted just before its own assignment, so it can use a name assigned
        // earlier in the same list.
        sStatement substituted(values, this);
        substituted.subst();
        result = putAlias(name, substituted.getString(), nullptr, scope, type, 0);
        if (result > 0)
            ThrowException(result, name);
        name = nextName;
        values = nextValue;
    }
    return result;
}

int sSqlManager::doArray(char* text)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 8009;
    CLaunchpadDoc* document = host->GetLocalDocument();
    // Without a local document the array is owned by the document cookie. That is allowed only
    // while the execute mode is on and automatic freeing is not switched off.
    if (!document && (GetNoAutoFree() || !is_intoExecute_On()))
        return 8061;
    std::string copy = text ? text : "";
    RefuseDefaultClause(copy.data());
    const int type = TakeTypeClause(copy.data());
    char* name = const_cast<char*>(sUtil::skipBlank(copy.data()));
    if (*name == ':')
        ++name;
    char* open = sUtil::word_in_bracet(name);
    if (!open)
        return 824;
    // The closing bracket must match the opening one: "a(2,3)" gives the name "a" and the
    // dimensions "2,3". A missing bracket on either side is 824.
    const char close = *open == '(' ? ')' : '}';
    char* end = sUtil::str_find_chr(open + 1, close, 1);
    if (!end || !*end)
        return 824;
    *end = 0;
    const std::string dimensions(open + 1);
    *open = 0;
    TrimName(name);
    if (std::strlen(name) >= aAlias::NameSize)
        return 8024;
    void* owner = document ? static_cast<void*>(document) : GetDocumentCookie();
    auto array = std::make_unique<aAliasArray>(dimensions.c_str(), name, owner);
    // The closing bracket was found before it was overwritten, so end + 1 is at worst the text's
    // terminator.
    char* rest = const_cast<char*>(sUtil::skipBlank(end + 1));
    if (*rest == '=') {
        // Elements are String unless an AS clause says otherwise; their type is not read from the
        // values.
        const int elementType = type ? type : AliasString;
        for (char* value = rest + 1; *value;) {
            char* next = sUtil::NextChr(value, ',', 1);
            sUtil::delBlankEnter(value);
            if (is_ctrlAlias_On())
                sUtil::putCtrlCode(value, false);
            sStatement substituted(value, this);
            substituted.subst();
            array->SetAt(std::make_unique<aAlias>(substituted.getString(),
                                                  static_cast<sTypeAlias>(elementType)));
            value = next;
        }
    }
    // Added last, so an exception while a value is substituted leaves no half-filled array behind.
    // No search for an array of the same name comes before it.
    host->FixedVariables().Add(std::move(array));
    return 0;
}

// Takes "name=body" or "name(body)". The first form replaces the body of an existing procedure and
// gives -201; the second leaves an existing one alone and gives 0. A new procedure gives -223 in
// both forms.
int sSqlManager::doProc(char* text, bool local)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 8009;
    std::string copy = text ? text : "";
    const int type = TakeTypeClause(copy.data());
    char* name = const_cast<char*>(sUtil::skipBlank(copy.data()));
    std::string body;
    char* equal = sUtil::str_find_chr(name, '=', 1);
    const bool assigned = equal && *equal;
    if (assigned) {
        *equal = 0;
        // The body is copied out before the name is trimmed, since both lie in the same buffer.
        body = sUtil::del_figurn(equal + 1, false);
    } else {
        char* open = sUtil::word_in_bracet(name);
        if (!open)
            return 8024;
        const char close = *open == '(' ? ')' : '}';
        char* end = sUtil::str_find_chr(open + 1, close, 1);
        if (!end || !*end)
            return 824;
        *end = 0;
        body = open + 1;
        *open = 0;
    }
    TrimName(name);
    // An engine's procedure is named with the engine and a dot.
    if (const char* prefix = EnginePrefix(name); prefix && name[std::strlen(prefix)] != '.')
        return 8024;
    if (std::strlen(name) >= aAlias::NameSize)
        return 8024;
    // An engine's procedure keeps its body as written, comments included; for the others the
    // string is shortened to what delComment leaves.
    if (!IsScriptEngineName(name)) {
        sUtil::delComment(body.data(), false, false);
        body.resize(std::strlen(body.c_str()));
    }
    void* owner = nullptr;
    if (local) {
        CLaunchpadDoc* document = host->GetLocalDocument();
        owner = document ? static_cast<void*>(document) : GetDocumentCookie();
    }
    // The owner searched under differs from the one stored: a PROC is created without an owner,
    // but looked up with the local cookie.
    aAlias* existing = host->GetProc(name, local ? owner : GetLocalCookie());
    if (existing && !assigned)
        return 0;
    if (existing) {
        existing->SetText(body.c_str(), 0);
        return -201;
    }
    if (IsRefusedNameStart(*name) || !*name)
        return 8024;
    host->RuntimeProcedures().Add(std::make_unique<aAlias>(
        body.c_str(), name, static_cast<sTypeAlias>(type ? type : AliasString), owner));
    return -223;
}

// Shows the text as a message, or runs it first if it is a SELECT. A row "50010 Not found" is
// raised as error 50010 with "Not found", while "0 Done" just shows "Done".
int sSqlManager::doReturn(const char* text, bool error)
{
    const char* message = sUtil::skipBlank(text ? text : "");
    std::string read;
    if (text::StartsWithNoCase(message, "SELECT")) {
        // The row begins with a code: 9999 closes the application, another code other
        // than 0 is raised with the rest, 0 shows the rest.
        if (!read_sql_string(message, read, nullptr))
            ThrowException(8009, message);
        const char* rest = nullptr;
        const std::int32_t code = sUtil::Str2Long(read.c_str(), &rest);
        rest = sUtil::skipBlank(rest ? rest : read.c_str());
        if (code == 9999) {
            // Exit is marked and closing requested before the throw, because nothing after the
            // throw would run.
            sRuntimeHost::SetExitInstanse();
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->RequestClose();
            ThrowException(9999, rest);
        }
        if (code != 0)
            ThrowException(code, rest);
        read = rest;
        text::TrimRight(read);
        // The string has just been assigned anew, so message is taken from it again.
        message = read.c_str();
        // A row with code 0 is shown as an ordinary message even if the caller asked for an error.
        error = false;
    }
    if (!*message)
        return 0;
    sString caption;
    // The caption is loaded for errors only; an ordinary message passes null.
    if (error)
        caption.LoadStringA(11);
    RookMessageBox(message, error ? 1 : 4, 1, error ? caption.c_str() : nullptr, nullptr,
                   nullptr, true);
    return 0;
}

// The main window is notified and the designer brought to the front before the message opens.
// Without a host the message is still shown, and a null text shows as empty.
int sSqlManager::doThis(const char* text)
{
    if (sRuntimeHost* host = sRuntimeHost::Current()) {
        host->NotifyMainWindow(4, nullptr);
        host->BringDesignerToFront();
    }
    RookMessageBox(text ? text : "", 4, 1, nullptr, nullptr, nullptr, true);
    return 0;
}
