// The value histories: the map of named lists, recording, searching and loading.
#include "forms/sHistory.h"

#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sTable.h>
#include <text/CaseRules.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t DefaultCount = 17;
constexpr std::int32_t UnnamedCount = 32000;

// The map owns its lists; a list deleted elsewhere is only forgotten.
class HistoryMap
{
public:
    ~HistoryMap() { Clear(); }
    sFieldsManager* Find(const std::string& key)
    {
        const auto found = m_lists.find(key);
        if (found == m_lists.end())
            return nullptr;
        if (!sFieldsManager::ValidPtr(found->second)) {
            m_lists.erase(found);
            return nullptr;
        }
        return found->second;
    }
    void Store(const std::string& key, sFieldsManager* list)
    {
        Remove(key);
        m_lists[key] = list;
    }
    void Remove(const std::string& key)
    {
        const auto found = m_lists.find(key);
        if (found == m_lists.end())
            return;
        if (sFieldsManager::ValidPtr(found->second))
            delete found->second;
        m_lists.erase(found);
    }
    void Clear()
    {
        while (!m_lists.empty())
            Remove(m_lists.begin()->first);
    }

private:
    std::map<std::string, sFieldsManager*> m_lists;
};

HistoryMap& Map()
{
    static HistoryMap map;
    return map;
}

std::string Key(std::string_view name)
{
    return text::ToLower(text::TrimView(name));
}

// The position of the first `separator` outside quotes and brackets, or npos.
std::size_t FindOutside(std::string_view text, char separator, std::size_t from = 0)
{
    char quote = 0;
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == separator && depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string_view SkipBlanks(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return text.substr(start);
}

// The value field of a list: the first, made when the list has none.
bool EnsureField(sFieldsManager& list)
{
    return list.GetSize() > 0 || list.AddStringField("VALUE", "", "");
}

// Whether some record's value in the column equals the value, letter case aside.
bool Holds(const sFieldsManager& list, int column, std::string_view value)
{
    for (int i = 0; i < list.GetRecordsCount(); ++i) {
        const sOneRecord* record = list.GetRecord(i);
        if (record && column < static_cast<int>(record->GetCount())
            && text::EqualNoCase(record->GetFldText(column), value))
            return true;
    }
    return false;
}

}

sHistoryText SplitHistoryText(std::string_view text)
{
    sHistoryText split;
    text = SkipBlanks(text);
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    int base = 10;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')
        && at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
        base = 16;
        at += 2;
    }
    const std::size_t digits = at;
    std::int64_t number = 0;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = std::tolower(c) - 'a' + 10;
        if (digit < 0)
            break;
        number = std::min<std::int64_t>(number * base + digit, 0x7FFFFFFF);
        ++at;
    }
    if (at == digits)
        at = 0;   // a sign without digits is part of the name
    split.count = static_cast<std::int32_t>(number);
    const std::string_view rest = text.substr(at);
    const std::size_t equal = FindOutside(rest, '=');
    split.name.assign(text::TrimView(rest.substr(0, equal)));
    if (equal != std::string_view::npos)
        split.source.assign(text::TrimView(rest.substr(equal + 1)));
    return split;
}

sFieldsManager& UnnamedHistoryList()
{
    static sFieldsManager* list = new sFieldsManager(nullptr, "");
    if (!sFieldsManager::ValidPtr(list))
        list = new sFieldsManager(nullptr, "");
    return *list;
}

void ClearHistoryLists()
{
    Map().Clear();
    sFieldsManager& unnamed = UnnamedHistoryList();
    unnamed.FreeAllRecords();
}

sFieldsManager* FindHistoryList(const std::string& name)
{
    return Map().Find(Key(name));
}

sFieldsManager* LoadHistoryList(const std::string& name, const std::string& source,
                                bool& isQuery, sField* field)
{
    const std::string_view trimmed = text::TrimView(source);
    isQuery = text::StartsWithNoCase(trimmed, "SELECT") || text::StartsWithNoCase(trimmed, "Exec");
    const std::string key = Key(name);
    if (sFieldsManager* found = Map().Find(key))
        return found;
    std::unique_ptr<sFieldsManager> list;
    if (isQuery) {
        sRuntimeHost* host = sRuntimeHost::Current();
        sTable table(host ? host->GetFirstConnect() : nullptr);
        const std::string query(trimmed);
        if (!table.Open(1, query.c_str(), 0x2A04, false))
            return nullptr;
        table.FetchAll(false);
        list = table.DetachsFieldsManager();
        if (!list)
            return nullptr;
    } else {
        list = std::make_unique<sFieldsManager>(nullptr, "");
        if (field)
            list->AddField(std::make_unique<sField>(*field));
        else if (!EnsureField(*list))
            return nullptr;
        std::size_t from = 0;
        while (from <= trimmed.size()) {
            std::size_t comma = FindOutside(trimmed, ',', from);
            if (comma == std::string_view::npos)
                comma = trimmed.size();
            std::string_view part = text::TrimView(trimmed.substr(from, comma - from));
            if (part.size() >= 2 && (part.front() == '\'' || part.front() == '"')
                && part.back() == part.front())
                part = part.substr(1, part.size() - 2);
            list->GetNewRecord()->SetFldText(0, part);
            from = comma + 1;
        }
    }
    sFieldsManager* stored = list.release();
    Map().Store(key, stored);
    return stored;
}

void AddToHistoryList(const std::string& historyText, const std::string& value)
{
    const std::string_view shown = SkipBlanks(value);
    if (historyText.empty() || shown.empty())
        return;
    sHistoryText split = SplitHistoryText(historyText);
    std::int32_t count = split.count ? split.count : DefaultCount;
    sFieldsManager* list = nullptr;
    if (split.name.empty()) {
        list = &UnnamedHistoryList();
        count = UnnamedCount;
    } else {
        const std::string key = Key(split.name);
        list = Map().Find(key);
        if (!list) {
            list = new sFieldsManager(nullptr, "");
            Map().Store(key, list);
        }
    }
    if (!EnsureField(*list) || Holds(*list, 0, shown))
        return;
    if (list->GetRecordsCount() > count)
        list->FreeRecord(list->GetRecord(0));
    list->GetNewRecord()->SetFldText(0, shown);
}

const char* SeekInHistoryList(const std::string& historyText, const std::string& typed,
                              std::int16_t& column, sFieldsManager* list)
{
    if (historyText.empty() && !list)
        return typed.c_str();
    const std::string_view begin = SkipBlanks(typed);
    if (begin.empty())
        return typed.c_str();
    if (!list) {
        const sHistoryText split = SplitHistoryText(historyText);
        column = static_cast<std::int16_t>(split.count);
        list = split.name.empty() ? &UnnamedHistoryList() : FindHistoryList(split.name);
        if (!list)
            return nullptr;
    }
    for (int i = 0; i < list->GetRecordsCount(); ++i) {
        const sOneRecord* record = list->GetRecord(i);
        if (!record || column < 0 || column >= static_cast<int>(record->GetCount()))
            break;
        const char* value = record->GetFldText(column);
        if (value && text::StartsWithNoCase(value, begin))
            return value;
    }
    return typed.c_str();
}

void RemoveHistoryList(const std::string& historyText)
{
    const sHistoryText split = SplitHistoryText(historyText);
    Map().Remove(Key(split.name));
}

namespace forms {

bool HistoryLists::LoadHistoryList(const std::string& name, const std::string& source, bool& flag,
                                   sField* field)
{
    return ::LoadHistoryList(name, source, flag, field) != nullptr;
}

void HistoryLists::RemoveHistoryList(const std::string& name)
{
    ::RemoveHistoryList(name);
}

}
