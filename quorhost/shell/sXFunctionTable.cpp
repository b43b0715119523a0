// TABLE, the scripts' hold on named queries (open, re-run, move, copy values, fetch, run
// text held in a field, SQL fragments of the current record, rows of the row list), and
// ARR on array variables. Both always give their value back, also as statements.
#include "shell/CqrnVBScript.h"
#include "shell/sXFunction.h"

#include "shell/CLaunchpadApp.h"

#include <except/CException.h>
#include <interpreter/aAlias.h>
#include <interpreter/aSelect.h>
#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

const char* const sXFunction::ArrNames[4] = {"Index", "Count", "Add", "Del"};
const char* const sXFunction::TableNames[21] = {
    "Array", "Open", "ReOpen", "ReQuest", "ReCompile", "KeyWord", "Move", "Copy", "FetchAll",
    "SQL", "ISQL", "VB", "XML", "J", "Fields", "Values", "Set", "Exists", "Add", "Del", "NULL"};

namespace {

enum Arr { Index, Count, AddElement, DelElement };
enum Table {
    Array, Open, ReOpen, ReQuest, ReCompile, KeyWord, Move, Copy, FetchAll, Sql, ISql, Vb, Xml,
    J, Fields, Values, Set, Exists, Add, Del, Null
};

// A query's field text may hold this much script text for SQL and ISQL.
constexpr std::size_t FieldScriptLimit = 20000;
// The longest value a memo segment's 16-bit length word can state.
constexpr std::size_t SegmentLimit = 0xFFFE;

int FindArrayElement(const aAliasArray& array, const std::string& value)
{
    for (std::size_t i = 0; i < array.GetSize(); ++i) {
        const aAlias* element = array.at(static_cast<short>(i));
        if (element && text::EqualNoCase(element->GetText(), value))
            return static_cast<int>(i);
    }
    return -1;
}

}

std::int32_t sXFunction::xArr(CDatabaseEx* database, char* text, std::string* result,
                              QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    sRuntimeHost* host = sRuntimeHost::Current();
    int index = 0;
    char* rest = const_cast<char*>(GetFunctionIndex(text, ArrNames, 4, index));
    char* valueText = sUtil::NextChr(rest, ',', 1);
    std::string name = sUtil::delBlankEnter(rest);
    if (!name.empty() && name[0] == ':')
        name.erase(0, 1);
    aAlias* variable = host ? host->GetaAlias(name.c_str(), nullptr) : nullptr;
    auto* array = dynamic_cast<aAliasArray*>(variable);
    if (!array || variable->GetType() != AliasArray)
        sSqlManager::ThrowException(8083, name.c_str());
    const std::string value = GetVarText(sUtil::delBlankEnter(valueText));
    int answer = 0;
    switch (index) {
    case Index:
        answer = FindArrayElement(*array, value);
        break;
    case Count:
        answer = static_cast<int>(array->GetSize());
        break;
    case AddElement:
        answer = array->SetAt(std::make_unique<aAlias>(value.c_str(), "", nullptr));
        break;
    default:
        answer = FindArrayElement(*array, value);
        if (answer >= 0)
            array->atFree(static_cast<std::size_t>(answer));
        break;
    }
    return ReturnAlways(connection, result, std::to_string(answer));
}

namespace {

// The rows of the query's current block (all its rows once it has read them); 0 without a
// row.
std::string BlockRows(const sTable& table)
{
    if (table.IsFetchAll() && table.GetFields())
        return std::to_string(table.GetFields()->GetRecordsCount());
    return std::to_string(table.IsOnRow() ? static_cast<int>(table.GetRowsFetched()) : 0);
}

// The text without one pair of enclosing brackets.
std::string Enclosed(const std::string& text)
{
    std::string copy = text;
    char* at = const_cast<char*>(sUtil::skipBlank(copy.data()));
    if (*at == '(' || *at == '{')
        return sUtil::del_figurn(at, true);
    return at;
}

// A clause of the query's statement: a keyword written with an upper-case first letter reads
// the substituted text, one in lower case the compiled statement; a read-only query's text
// ends before its OPTION.
std::string ClauseOf(sTable& table, const std::string& keyword)
{
    const char* clause = nullptr;
    for (int i = 0; i < sStatement::ClauseCount && !clause; ++i)
        if (text::EqualNoCase(sStatement::s_table[i], text::TrimView(keyword)))
            clause = sStatement::s_table[i];
    if (!clause)
        return {};
    const bool substituted = !keyword.empty() && text::IsUpper(keyword[0]);
    std::string source = substituted ? table.GetBuiltSql() : table.GetCompiledSQL();
    if (table.GetLastOptions() & CRecordset::readOnly)
        if (const std::size_t option = text::FindNoCase(source, " OPTION(");
            option != std::string::npos)
            source.resize(option);
    sStatement statement(source.c_str(), nullptr);
    return statement.getKeyWord(clause);
}

// The text of a field of the query, or without a field name the fallback; false for a
// name the query does not have.
bool FieldText(sFieldsManager& fields, const std::string& name, const std::string& fallback,
               std::string& text)
{
    if (name.empty()) {
        text = fallback;
        return true;
    }
    sField* field = fields.GetsField(name.c_str());
    if (!field)
        return false;
    text = field->IsItMemo() ? sXFunction::JoinedMemo(fields)
                             : fields.GetFldBuffer(fields.GetFieldNo(name.c_str()));
    if (text.size() > FieldScriptLimit)
        text.resize(FieldScriptLimit);
    return true;
}

// A literal of a copy list: a backslash and a number (decimal, or hexadecimal after 0x)
// stands for the byte of that value, a backslash before anything else for that character.
std::string Unescaped(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char* start = text.c_str() + i + 1;
        if (text::IsDigit(*start)) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(start, &end, 0);
            bytes += static_cast<char>(value & 0xFF);
            i = static_cast<std::size_t>(end - text.c_str()) - 1;
        } else {
            bytes += *start;
            ++i;
        }
    }
    return bytes;
}

// The items of a comma list (outside quotes and brackets), each trimmed.
std::vector<std::string> ListItems(std::string list)
{
    std::vector<std::string> items;
    char* at = list.data();
    if (!*sUtil::skipBlank(at))
        return items;
    for (;;) {
        char* next = sUtil::NextChr(at, ',', 1);
        items.emplace_back(text::TrimView(at));
        if (!next || !*next)
            break;
        at = next;
    }
    return items;
}

// "name" and what follows it (a position, or an offset and a length in brackets).
std::pair<std::string, std::string> SplitItem(const std::string& item)
{
    const std::string trimmed(text::TrimView(item));
    const std::size_t end = trimmed.find_first_of(" (");
    if (end == std::string::npos)
        return {trimmed, {}};
    return {trimmed.substr(0, end), std::string(text::TrimView(trimmed.substr(end)))};
}

// The field's text in the source query: a memo's segments joined, else its value.
std::string SourceText(sFieldsManager& source, const std::string& name)
{
    sField* field = source.GetsField(name.c_str());
    if (!field)
        sSqlManager::ThrowException(8002, name.c_str());
    const int number = source.GetFieldNo(name.c_str());
    std::string text = field->IsItMemo() ? sXFunction::JoinedMemo(source)
                                         : source.GetFldBuffer(number);
    // Numbers from 26000 on name a segment's text after its length word.
    if (number >= sFieldsManager::MemoText)
        text.erase(0, std::min<std::size_t>(2, text.size()));
    return text;
}

// "(offset length)" of a source item, one character between them; the whole text without.
std::string Part(const std::string& text, const std::string& range)
{
    if (range.empty() || range[0] != '(')
        return text;
    const char* at = range.c_str() + 1;
    char* end = nullptr;
    const long offset = std::strtol(at, &end, 10);
    long length = -1;
    if (end && *end && *end != ')')
        length = std::strtol(end + 1, nullptr, 10);
    if (offset < 0 || static_cast<std::size_t>(offset) >= text.size())
        return {};
    return length < 0 ? text.substr(static_cast<std::size_t>(offset))
                      : text.substr(static_cast<std::size_t>(offset),
                                    static_cast<std::size_t>(length));
}

sFieldsManager* SourceQuery(const std::string& argument, std::string& rest)
{
    std::string name;
    rest = sXFunction::GetNamesTable(name, argument.c_str());
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager(name.c_str());
    if (!fields || !fields->GetTable())
        sSqlManager::ThrowException(8027, argument.c_str());
    return fields;
}

// Copy: the field lists walked in step into parts of the target's fields, or the whole
// record of a source query by position or by name.
void CopyInto(sFieldsManager& target, sTable& table, const std::string& targetText,
              const sParamStringArray& arguments, const std::string& call)
{
    const std::string second = arguments.GetAtString(1);
    const bool fromQuery = !second.empty() && second[0] == '@';
    std::string sourceText = second;
    sFieldsManager* source = fromQuery ? SourceQuery(second, sourceText) : nullptr;
    const std::string options = fromQuery ? arguments.GetAtString(2) : std::string();
    const char* list = sUtil::skipBlank(targetText.c_str());
    if (*list != '(') {
        if (!source)
            sSqlManager::ThrowException(8027, call.c_str());
        const bool noMemo = sStatement::wordWhole(options.c_str(), "NoMemo", 1) != nullptr;
        if (sStatement::wordWhole(options.c_str(), "ByName", 1))
            table.CopyByName(*source->GetTable(), noMemo, arguments.GetAtString(3).c_str(),
                             arguments.GetAtString(4).c_str());
        else
            table.CopyByIndex(*source->GetTable(), noMemo, arguments.GetAtInt(3),
                              arguments.GetAtInt(4));
        return;
    }
    if (source && *sUtil::skipBlank(sourceText.c_str()) != '(')
        sSqlManager::ThrowException(8002, call.c_str());
    const std::vector<std::string> targets = ListItems(Enclosed(list));
    const std::vector<std::string> sources = ListItems(Enclosed(sourceText));
    if (targets.size() != sources.size())
        sSqlManager::ThrowException(8017, call.c_str());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto [targetName, position] = SplitItem(targets[i]);
        if (!target.GetsField(targetName.c_str()))
            sSqlManager::ThrowException(8002, targetName.c_str());
        std::string value;
        if (source) {
            const auto [sourceName, range] = SplitItem(sources[i]);
            value = Part(SourceText(*source, sourceName), range);
        } else {
            value = Unescaped(sXFunction::GetVarText(text::TrimView(sources[i])));
        }
        sField* field = target.GetsField(targetName.c_str());
        if (field->IsItMemo() && value.size() > SegmentLimit)
            sSqlManager::ThrowException(8002, targetName.c_str());
        table.WriteWithShift(target.GetFieldNo(targetName.c_str()),
                             position.empty() ? nullptr : position.c_str(), value,
                             static_cast<int>(value.size()));
    }
}

// Del: below 0 every row; else the row at the index and as many more at that index as the
// count asks. The rows left.
int DeleteRows(sFieldsManager& fields, int index, int count)
{
    if (index < 0) {
        fields.FreeAllRecords();
        return 0;
    }
    for (int done = 0; done < std::max(count, 1) && index < fields.GetRecordsCount(); ++done)
        fields.FreeRecord(fields.GetRecord(index));
    return fields.GetRecordsCount();
}

// Add: the record to append (a row of the list, the query's own current record, the first
// row of a query text, another query's current record) count times. The rows then; -1 when
// the query text does not open.
int AddRows(sSqlManager& connection, sFieldsManager& fields, sTable& table,
            const sParamStringArray& arguments, const std::string& call)
{
    const std::string source(text::TrimView(arguments.GetAtString(1)));
    std::unique_ptr<sOneRecord> record;
    const bool number = source.empty() || text::IsDigit(source[0]) || source[0] == '-';
    if (number) {
        const int row = source.empty() ? 0 : static_cast<int>(sUtil::Str2Long(source.c_str()));
        const int rows = fields.GetRecordsCount();
        const sOneRecord* from = rows > 0 && row >= 1 ? fields.GetRecord(std::min(row, rows) - 1)
                                                      : nullptr;
        if (!from)
            from = fields.GetCurRecord() ? fields.GetCurRecord() : &table.GetInnersOneRecord();
        record = std::make_unique<sOneRecord>(*from);
    } else if (text::StartsWithNoCase(source, "SELECT") || text::StartsWithNoCase(source, "Exec")) {
        sSqlManager* on = sXSet::GetSqlManager();
        if (!on)
            on = &connection;
        auto query = std::make_unique<sTable>(on);
        try {
            if (!query->Open(on->GetQueryOpenType(), source.c_str(), on->GetQueryOptions(), false))
                return -1;
        } catch (CException&) {
            return -1;
        }
        query->MoveFirstEx();
        query->FreeCursor();
        const sOneRecord* from = query->GetFields() && query->GetFields()->GetCurRecord()
                                     ? query->GetFields()->GetCurRecord()
                                     : &query->GetInnersOneRecord();
        record = std::make_unique<sOneRecord>(*from);
    } else {
        std::string rest;
        sFieldsManager* other = SourceQuery(source, rest);
        const sOneRecord* from = other->GetCurRecord() ? other->GetCurRecord()
                                                       : &other->GetTable()->GetInnersOneRecord();
        record = std::make_unique<sOneRecord>(*from);
    }
    (void)call;
    record->ClearMarks();
    const int times = std::max(arguments.GetAtInt(2), 1);
    for (int i = 0; i < times; ++i)
        fields.AddRecord(std::make_unique<sOneRecord>(*record));
    table.FreeCursor();
    return fields.GetRecordsCount();
}

// Array and Open: an existing query is reused as it is unless the call is private; a new
// one opens on the current connection or the one named.
std::int32_t OpenQuery(sSqlManager& connection, std::string* result, bool array,
                       const std::string& name, const std::string& textPart,
                       const sParamStringArray& arguments)
{
    std::string query = Enclosed(textPart);
    if (query.empty() || query[0] != '@') {
        if (name.empty() || name[0] != '@')
            sSqlManager::ThrowException(8026, (name + " " + query).c_str());
        query = name + " " + query;
    }
    const std::string queryName = aSelect::makeNameSql(query.c_str());
    const int type = arguments.GetAtString(1).empty()
                         ? static_cast<int>(array ? CRecordset::snapshot : CRecordset::forwardOnly)
                         : arguments.GetAtInt(1);
    std::uint32_t options = static_cast<std::uint32_t>(arguments.GetAtInt(2));
    if (array && options == 0)
        options = CRecordset::useMultiRowFetch | CRecordset::readOnly;
    const int rows = array ? 1 : arguments.GetAtInt(3);
    const bool isPrivate = arguments.GetAtInt(array ? 1 : 5) != 0;
    sRuntimeHost* host = sRuntimeHost::Current();
    sFieldsManager* existing = sRuntimeHost::findsFieldsManager(queryName.c_str());
    sTable* table = existing ? existing->GetTable() : nullptr;
    if (isPrivate || !table) {
        sSqlManager* on = &connection;
        const std::string named = arguments.GetAtString(4);
        if (!array && !named.empty() && named[0] == '@') {
            on = host ? host->GetConnect(named.c_str() + 1) : nullptr;
            if (!on)
                sSqlManager::ThrowException(8074, named.c_str());
        }
        void* owner = nullptr;
        if (isPrivate) {
            owner = on->GetCookie() ? on->GetCookie()
                                    : static_cast<void*>(host ? host->GetLocalDocument() : nullptr);
            if (!owner)
                owner = on;
            tabCollection& queries = host->Queries();
            for (std::size_t i = queries.GetSize(); i-- > 0;) {
                const aSelect* entry = queries.GetAt(i);
                if (entry->GetCookie() == owner
                    && text::EqualNoCase(std::string_view(entry->name()).substr(0, aSelect::NameSize),
                                         std::string_view(queryName).substr(0, aSelect::NameSize)))
                    return 0;
            }
        }
        auto created = std::make_unique<sTable>(on);
        if (rows > 0)
            created->SetRowsetSize(static_cast<std::uint32_t>(rows));
        if (!created->Open(type, query.c_str(), options, false))
            sSqlManager::ThrowException(8005, query.c_str());
        std::unique_ptr<sFieldsManager> manager = created->ReleaseFields();
        if (!manager || !manager->ChangeManagerName(queryName.c_str()))
            sSqlManager::ThrowException(8005, query.c_str());
        aSelect* registered = aSelect::GetaSelect(manager.get());
        if (isPrivate)
            registered->SetCookie(owner);
        registered->SetOwnsManager(true);
        table = created.get();
        manager->SetOwnedTable(std::move(created));
        manager.release();
        if (array)
            table->FetchAll(false);
    }
    // A query that holds all its rows is on its first one already and has no cursor.
    if (!table->IsFetchAll())
        table->MoveFirstEx();
    return sXFunction::ReturnAlways(connection, result, BlockRows(*table));
}

}

std::int32_t sXFunction::xTable(CDatabaseEx* database, char* text, std::string* result,
                                QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    int index = 0;
    char* rest = const_cast<char*>(GetFunctionIndex(text, TableNames, 21, index));
    const std::string call = rest;
    sParamStringArray arguments;
    arguments.FillStringArray(rest, false);
    std::string name;
    const std::string textPart = GetNamesTable(name, arguments.GetAtString(0).c_str());
    if (index == Exists)
        return ReturnAlways(connection, result,
                            sRuntimeHost::findsFieldsManager(name.c_str()) ? "1" : "0");
    if (index == Array || index == Open)
        return OpenQuery(connection, result, index == Array, name, textPart, arguments);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager(name.c_str());
    sTable* table = fields ? fields->GetTable() : nullptr;
    if (!table)
        sSqlManager::ThrowException(8027, call.c_str());
    switch (index) {
    case ReOpen: {
        const std::string query = Enclosed(textPart);
        if (const int rows = arguments.GetAtInt(4); rows > 0)
            table->SetRowsetSize(static_cast<std::uint32_t>(rows));
        const int type = arguments.GetAtString(2).empty() ? static_cast<int>(CRecordset::forwardOnly)
                                                          : arguments.GetAtInt(2);
        const std::string whole = query.empty() || query[0] == '@' ? query : name + " " + query;
        if (!table->ReOpen(whole.empty() ? nullptr : whole.c_str(), type,
                           static_cast<std::uint32_t>(arguments.GetAtInt(3))))
            sSqlManager::ThrowException(8005, call.c_str());
        table->MoveFirstEx();
        return ReturnAlways(connection, result, BlockRows(*table));
    }
    case ReQuest:
    case ReCompile: {
        table->m_strFilter = arguments.GetAtString(1);
        table->m_strSort = arguments.GetAtString(2);
        const std::string query = Enclosed(textPart);
        int done = 0;
        if (!query.empty()) {
            const std::string whole = query[0] == '@' ? query : name + " " + query;
            done = table->ReQuest(whole.c_str(), false, true);
        } else if (index == ReQuest) {
            done = table->ReQuest(false, true);
        } else {
            int changed = 0;
            done = table->ReCompileSafty(changed, false, true);
        }
        if (!done)
            sSqlManager::ThrowException(8009, call.c_str());
        return ReturnAlways(connection, result, BlockRows(*table));
    }
    case KeyWord:
        return ReturnAlways(connection, result, ClauseOf(*table, arguments.GetAtString(1)));
    case Move:
        if (arguments.GetAtString(1).empty())
            table->MoveFirstEx();
        else
            static_cast<CRecordset&>(*table).Move(
                arguments.GetAtInt(2), static_cast<std::uint16_t>(arguments.GetAtInt(1)));
        return ReturnAlways(connection, result, BlockRows(*table));
    case Copy:
        CopyInto(*fields, *table, textPart, arguments, call);
        return ReturnAlways(connection, result, std::string());
    case FetchAll:
        return ReturnAlways(connection, result,
                            std::to_string(table->FetchAll(arguments.GetAtInt(1) != 0)));
    case Sql:
    case ISql: {
        std::string body;
        if (!FieldText(*fields, arguments.GetAtString(1), Enclosed(textPart), body))
            return 8002;
        sSqlManager* owner = table->sqlManager() ? table->sqlManager() : &connection;
        std::string returned;
        const int code = xDoSqlCommon(owner, body.c_str(), index == ISql, &returned);
        if (connection.is_intoFunction_On() && result)
            *result = returned;
        return code;
    }
    case Vb:
    case Xml:
    case J: {
        std::string body;
        if (!FieldText(*fields, arguments.GetAtString(1), Enclosed(textPart), body))
            return 8002;
        // The calling connection's own engine of that kind.
        const int kind = index == Vb ? CqrnVBScript::VBScript
                         : index == J ? CqrnVBScript::JScript
                                      : CqrnVBScript::Xml;
        interp::ScriptEngine* engine = connection.CreateScript(index == Vb ? 3 : kind);
        return RunEngineText(body.c_str(), connection, *engine, kind, result);
    }
    case Fields:
    case Values:
    case Set:
        return ReturnAlways(connection, result,
                            table->GetSqlString(index - Fields,
                                                arguments.GetAtString(1).c_str(),
                                                static_cast<unsigned>(arguments.GetAtInt(2)),
                                                arguments.GetAtInt(3), arguments.GetAtInt(4)));
    case Add:
    case Del: {
        if (!(table->GetLastOptions() & CRecordset::useMultiRowFetch))
            sSqlManager::ThrowException(8104, call.c_str());
        int count = 0;
        if (index == Del) {
            count = DeleteRows(*fields, arguments.GetAtInt(1), arguments.GetAtInt(2));
        } else {
            const int added = AddRows(connection, *fields, *table, arguments, call);
            if (added < 0)
                return 8009;
            count = added;
        }
        if (auto* app = CLaunchpadApp::App())
            app->RefreshRecordList(*fields, index == Del ? std::max(count - 1, 0) : count - 1);
        return ReturnAlways(connection, result, std::to_string(count));
    }
    default:
        for (int i = 0; i < table->getCount(); ++i)
            table->SetFldText(i, "NULL");
        return ReturnAlways(connection, result, std::string());
    }
}
