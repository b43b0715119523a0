// Field managers: their identities and registry, fields by number and name, the place of a
// value, buffered records and the query entry a named manager keeps.
#include "interpreter/sFieldsManager.h"

#include "interpreter/aSelect.h"
#include "interpreter/sField.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sTable.h"
#include "interpreter/sValidPtrArray.h"

#include <except/CException.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

namespace {

// The live managers. Identities are never reused, so an identity kept by a holder that
// outlived its manager finds nothing, even when a new manager took the address.
sValidPtrArray& Registry()
{
    static sValidPtrArray managers(sFieldsManager::FirstIdentity);
    return managers;
}

const char* SkipBlanks(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

}

const char* sOneRecord::GetFldText(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_texts.size())
        return "";
    return m_texts[static_cast<std::size_t>(index)].c_str();
}

void sOneRecord::SetFldText(int index, std::string_view text, bool null)
{
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= m_texts.size())
        Resize(static_cast<std::size_t>(index) + 1);
    m_texts[static_cast<std::size_t>(index)].assign(text);
    m_null[static_cast<std::size_t>(index)] = null;
    if (!m_cut.empty())
        std::erase(m_cut, index);
}

void sOneRecord::MarkCut(int index)
{
    if (!IsCut(index))
        m_cut.push_back(index);
}

bool sOneRecord::IsCut(int index) const
{
    return std::find(m_cut.begin(), m_cut.end(), index) != m_cut.end();
}

bool sOneRecord::IsNull(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_null.size()
           && m_null[static_cast<std::size_t>(index)];
}

void sOneRecord::Resize(std::size_t count)
{
    m_texts.resize(count);
    m_null.resize(count, false);
    if (m_marks.size() > count)
        m_marks.resize(count);
}

std::uint8_t sOneRecord::GetMarks(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_marks.size()
               ? m_marks[static_cast<std::size_t>(index)]
               : 0;
}

void sOneRecord::SetMarks(int index, std::uint8_t marks)
{
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= m_marks.size())
        m_marks.resize(std::max(m_texts.size(), static_cast<std::size_t>(index) + 1), 0);
    m_marks[static_cast<std::size_t>(index)] = marks;
}

bool sOneRecord::IsAnyDirty() const
{
    return std::any_of(m_marks.begin(), m_marks.end(),
                       [](std::uint8_t marks) { return marks & Dirty; });
}

void sOneRecord::ClearMarks()
{
    m_marks.clear();
}

std::string& sOneRecord::GetConstRecord(int n)
{
    if (n == -1)
        n = 0;
    if (n < 0)
        throw CInvalidArgException("negative field number of a record");
    if (static_cast<std::size_t>(n) >= m_texts.size())
        Resize(static_cast<std::size_t>(n) + 1);
    return m_texts[static_cast<std::size_t>(n)];
}

bool sOneRecord::operator==(const sOneRecord& other) const
{
    if (m_memo.GetSize() > 0
        && (other.m_memo.GetSize() != m_memo.GetSize()
            || std::memcmp(m_memo.GetData(), other.m_memo.GetData(), m_memo.GetSize()) != 0))
        return false;
    if (m_texts.empty())
        return true;
    return m_texts == other.m_texts && m_null == other.m_null;
}

sFieldsManager::sFieldsManager(sTable* table, const char* name)
    : m_identity(Registry().Add(this)), m_table(table)
{
    if (name && *SkipBlanks(name))
        ChangeManagerName(SkipBlanks(name));
}

sFieldsManager::sFieldsManager(const sFieldsManager& other, const char* name, sOneRecord* record)
    : sFieldsManager(nullptr, name)
{
    m_table = other.m_table;
    m_current = record;
    for (std::size_t i = 0; i < other.m_fields.size(); ++i)
        m_fields.push_back(std::make_unique<sField>(*other.m_fields[i], this, static_cast<int>(i)));
}

sFieldsManager::~sFieldsManager()
{
    if (m_control)
        m_control->ForgetManager();
    if (m_second)
        m_second->ForgetManager();
    if (m_table && m_table->GetFields() == this)
        m_table->ForgetFields();
    if (sRuntimeHost* host = sRuntimeHost::Current()) {
        tabCollection& queries = host->Queries();
        for (std::size_t i = queries.GetSize(); i-- > 0;) {
            aSelect* entry = queries.GetAt(i);
            if (entry->ManagerIdentity() != m_identity)
                continue;
            entry->Detach();
            if (m_registered)
                queries.Take(entry);
        }
        // The window whose query this was closes with it, unless the application ends.
        CLaunchpadDoc* document = m_document;
        m_document = nullptr;
        if (document && !sRuntimeHost::GetExitInstanse() && host->IsLiveDocument(document))
            host->CloseQueryDocument(document);
    }
    Registry().Remove(m_identity);
}

void sFieldsManager::SetOwnedTable(std::unique_ptr<sTable> table)
{
    m_table = table.get();
    m_ownedTable = std::move(table);
}

void sFieldsManager::SetCookieAlias(sSqlManager* connection, CLaunchpadDoc* document)
{
    if (!document)
        document = m_document;
    if (!connection && m_table)
        connection = m_table->sqlManager();
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!connection || !document || !host || !host->IsLiveDocument(document))
        return;
    connection->SetCookieAlias(document);
    if (host->GetDocumentFlags(document) & 8)
        connection->SetLocalOn();
    else
        connection->ClrLocalOn();
}

sFieldsManager* sFieldsManager::FromIdentity(std::int32_t identity)
{
    return static_cast<sFieldsManager*>(Registry().FromIdentity(identity));
}

bool sFieldsManager::ValidPtr(const sFieldsManager* manager)
{
    return Registry().IsValidPtr(manager);
}

sField* sFieldsManager::GetsField(int number)
{
    if (number == NoField || m_fields.empty() || number < 0)
        return nullptr;
    sField* field = nullptr;
    if (number >= MemoSegment)
        field = m_fields.back().get();
    else if (static_cast<std::size_t>(number) < m_fields.size())
        field = m_fields[static_cast<std::size_t>(number)].get();
    if (field)
        field->SetIndex(number);
    return field;
}

int sFieldsManager::GetFieldNo(const char* name)
{
    if (!name)
        return NoField;
    const char* text = SkipBlanks(name);
    if (!*text)
        return NoField;
    std::string plain;
    bool expression = false;
    int offset = 0;
    for (const char* at = text; *at && plain.size() < 63; ++at) {
        const char c = *at;
        if (c == ' ') {
            if (*SkipBlanks(at)) {
                expression = true;
            }
            break;
        }
        if (c == '\'' || c == '"' || c == '(') {
            expression = true;
            break;
        }
        if (c == '+') {
            offset = std::atoi(at + 1);
            break;
        }
        plain += c;
    }
    std::string compared = expression ? std::string(text) : plain;
    if (expression)
        text::TrimRight(compared);
    if (!expression) {
        std::string_view rest = plain;
        if (!rest.empty() && rest.front() == '@') {
            if (rest.size() == 1)
                return NoField;
            rest.remove_prefix(1);
        }
        // A number names a field from 1; a name beginning with "0" is a name.
        if (!rest.empty() && rest.front() != '0') {
            const int n = std::atoi(std::string(rest).c_str());
            if (n >= 1 && n <= GetSize())
                return n - 1 + offset;
        }
        if (text::StartsWithNoCase(rest, "MEMO"))
            return (rest.size() > 4 && text::ToUpper(rest[4]) == 'S' ? MemoText : MemoSegment)
                   + offset;
        compared.assign(rest);
    }
    const bool dotted = compared.find('.') != std::string::npos;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        std::string_view fieldName = SkipBlanks(m_fields[i]->GetFldName());
        if (!expression && !dotted) {
            const std::size_t dot = fieldName.rfind('.');
            if (dot != std::string_view::npos)
                fieldName.remove_prefix(dot + 1);
        }
        if (text::EqualNoCase(fieldName, compared))
            return static_cast<int>(i);
    }
    return NoField;
}

sField* sFieldsManager::AddField(std::unique_ptr<sField> field)
{
    const std::size_t position = m_fields.size();
    if (position > 0x7FFF)
        return nullptr;
    m_fields.push_back(std::make_unique<sField>(*field, this, static_cast<int>(position)));
    return m_fields.back().get();
}

sField* sFieldsManager::AddStringField(const char* name, const char* heading, const char* mask)
{
    auto field = std::make_unique<sField>(name ? name : "", 12, 40, 0, 0);
    field->SetNameHeadingMask(name, heading, mask);
    return AddField(std::move(field));
}

std::string_view sFieldsManager::GetFldView(int number, std::string& scratch)
{
    // A plain column's text is the record's own; the rest is made as GetFldBuffer makes it.
    const int memoColumn = m_table ? m_table->GetMemoColumn() : -1;
    const sOneRecord* record =
        m_current ? m_current : m_table ? &m_table->GetInnersOneRecord() : nullptr;
    if (record && number >= 0 && number < MemoSegment && number != memoColumn)
        return record->GetFldText(number);
    scratch = GetFldBuffer(number);
    return scratch;
}

std::string sFieldsManager::GetFldBuffer(int number)
{
    if (number == NoField)
        return {};
    const int memoColumn = m_table ? m_table->GetMemoColumn() : -1;
    if (number < MemoSegment && number == memoColumn && memoColumn >= 0)
        number = MemoText;
    sOneRecord* record = m_current;
    if (!record && m_table)
        record = &m_table->GetInnersOneRecord();
    if (!record) {
        const sField* field = GetsField(number);
        return field && field->IsItInteger() ? "0" : "";
    }
    if (number < MemoSegment)
        return record->GetFldText(number);
    sSegmentArray& memo = record->Memo();
    if (m_table && m_table->IsNoSegments())
        return std::string(reinterpret_cast<const char*>(memo.GetData()), memo.GetSize());
    const sMemoSegments segment = memo.First()[sMemoSegments::Translate(number)];
    if (!segment)
        return {};
    if (number >= MemoText)
        return std::string(reinterpret_cast<const char*>(segment.Memo()),
                           strnlen(reinterpret_cast<const char*>(segment.Memo()),
                                   segment.Length()));
    return std::string(reinterpret_cast<const char*>(segment.Buffer() + segment.Offset()),
                       segment.Length() + 2u);
}

void sFieldsManager::SetFieldDirty(int index, bool dirty)
{
    sOneRecord* record = m_current;
    if (!record && m_table)
        record = &m_table->GetInnersOneRecord();
    if (!record || index < 0 || index >= GetSize())
        return;
    if (dirty) {
        record->SetFldText(index, {}, true);
        record->SetMarks(index, record->GetMarks(index) | sOneRecord::Dirty | sOneRecord::WriteNull);
    } else {
        record->SetMarks(index, record->GetMarks(index)
                                    & ~(sOneRecord::Dirty | sOneRecord::WriteNull));
    }
}

void sFieldsManager::SetFldText(int number, std::string_view text)
{
    if (number == NoField)
        return;
    if (m_current) {
        if (number >= MemoSegment && m_table) {
            m_table->StoreSegment(*m_current, sMemoSegments::Translate(number), text);
            return;
        }
        // A change marks the column for writing; the same value again does not.
        const bool null = text::EqualNoCase(text, "NULL");
        if (m_current->IsNull(number) == null && m_current->GetFldText(number) == text
            && number < static_cast<int>(m_current->GetCount()))
            return;
        m_current->SetFldText(number, text, null);
        m_current->MarkDirty(number);
        return;
    }
    if (m_table)
        m_table->SetFldText(number, text);
}

bool sFieldsManager::IsFieldNull(int number)
{
    sOneRecord* record = m_current;
    if (!record && m_table)
        record = &m_table->GetInnersOneRecord();
    return record && record->IsNull(number);
}

std::string* sFieldsManager::GetConstRecord(int n)
{
    sOneRecord* record = m_current;
    if (!record && m_table)
        record = &m_table->GetInnersOneRecord();
    return record ? &record->GetConstRecord(n) : nullptr;
}

sOneRecord* sFieldsManager::GetNewRecord()
{
    return AddRecord(std::make_unique<sOneRecord>(m_fields.size()));
}

sOneRecord* sFieldsManager::AddRecord(std::unique_ptr<sOneRecord> record)
{
    m_records.push_back(std::move(record));
    m_current = m_records.back().get();
    return m_current;
}

sOneRecord* sFieldsManager::GetRecord(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_records.size())
        return nullptr;
    return m_records[static_cast<std::size_t>(index)].get();
}

int sFieldsManager::IndexOf(const sOneRecord* record) const
{
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].get() == record)
            return static_cast<int>(i);
    return -1;
}

void sFieldsManager::SetFocusedRecord(sOneRecord* record)
{
    if (record == m_current)
        return;
    m_current = record;
    m_focusPending = true;
}

sOneRecord* sFieldsManager::SetFocusedRecord(int index)
{
    sOneRecord* record = GetRecord(index);
    if (!record)
        throw std::invalid_argument("record index outside the buffered rows");
    SetFocusedRecord(record);
    return record;
}

void sFieldsManager::FreeRecord(sOneRecord* record)
{
    if (m_control)
        m_control->RemoveRecord(record);
    if (m_second)
        m_second->RemoveRecord(record);
    FreeRecord(record, nullptr, 0);
}

void sFieldsManager::FreeRecord(sOneRecord* record, sRecordList* sender, int item)
{
    if (sender)
        if (sRecordList* other = GetOtherControl(sender)) {
            if (item < 0)
                other->RemoveRecord(record);
            else
                other->DeleteItem(item);
        }
    if (record == m_current)
        m_current = nullptr;
    const int index = IndexOf(record);
    if (index >= 0)
        m_records.erase(m_records.begin() + index);
}

void sFieldsManager::FreeRecords(const std::vector<sOneRecord*>& records, sRecordList* sender)
{
    if (records.empty())
        return;
    if (sRecordList* other = sender ? GetOtherControl(sender) : nullptr)
        for (sOneRecord* record : records)
            other->RemoveRecord(record);
    const std::unordered_set<const sOneRecord*> going(records.begin(), records.end());
    if (going.count(m_current))
        m_current = nullptr;
    std::erase_if(m_records, [&](const std::unique_ptr<sOneRecord>& record) {
        return going.count(record.get()) != 0;
    });
}

void sFieldsManager::AddRecord(sOneRecord* record, sRecordList* sender)
{
    if (!m_control && !m_second)
        m_control = sender;
    if (sRecordList* other = GetOtherControl(sender))
        other->AppendRecord(record);
}

int sFieldsManager::SetRecord(sOneRecord* old, sOneRecord* record, sRecordList* sender)
{
    sRecordList* other = GetOtherControl(sender);
    return other ? other->ReplaceRecord(old, record) : 0;
}

void sFieldsManager::FreeAllRecords(bool keepControls)
{
    // The lists show the records about to go: they let them go first.
    if (m_control)
        m_control->RemoveAll();
    if (m_second)
        m_second->RemoveAll();
    m_current = nullptr;
    m_records.clear();
    if (!keepControls)
        ZeroControl();
}

void sFieldsManager::Focused()
{
    if (!m_focusPending || !m_control)
        return;
    m_control->ShowCurrent();
    m_focusPending = false;
}

int sFieldsManager::SetControl(sRecordList* control)
{
    if (!control)
        return 0;
    if (!m_control) {
        m_control = control;
        return 1;
    }
    if (control == m_control || m_second)
        return 0;
    control->CopyItems(*m_control);
    m_second = control;
    m_control->ChangeFlags(0x1, 0);
    m_second->ChangeFlags(0x1, 0);
    return 0;
}

void sFieldsManager::FreeControl(sRecordList* control)
{
    if (control == m_control) {
        m_control = m_second;
        m_second = nullptr;
    } else if (control == m_second) {
        m_second = nullptr;
    }
}

sRecordList* sFieldsManager::GetOtherControl(const sRecordList* sender) const
{
    if (m_second && m_second != sender)
        return m_second;
    return m_control != sender ? m_control : nullptr;
}

void sFieldsManager::SynchronizeControls(sRecordList* sender, std::uint32_t clear,
                                         std::uint32_t set)
{
    sRecordList* other = sender == m_control ? m_second : m_control;
    if (!other || !sender)
        return;
    other->ChangeFlags(clear, set);
    other->SetCurrentRow(sender->GetCurrentRow());
}

const char* sFieldsManager::GetManagerName() const
{
    const aSelect* entry = aSelect::GetaSelect(this);
    return entry ? entry->name() : nullptr;
}

const char* sFieldsManager::ChangeManagerName(const char* name)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !name)
        return nullptr;
    const char* text = name;
    if (*text == '!')
        ++text;
    if (*text == '$')
        ++text;
    // The recordset's query name stands for an empty one, and takes the new one.
    const std::string kept = !*text && m_table ? m_table->GetCursorName() : std::string();
    if (!*text)
        text = kept.c_str();
    const char* named = nullptr;
    if (aSelect* entry = aSelect::GetaSelect(this)) {
        entry->SetName(text);
        named = entry->name();
    } else {
        if (*text != '@' && *text != '#')
            return nullptr;
        auto created = std::make_unique<aSelect>(text, this);
        if (!created->valid())
            return nullptr;
        named = host->Queries().Add(std::move(created))->name();
    }
    if (m_table && *named)
        m_table->SetCursorName(named);
    return named;
}

sFieldsManager* sFieldsManager::FindQueryOf(const char* text, const char*& fieldName)
{
    fieldName = nullptr;
    if (!text)
        return nullptr;
    text = SkipBlanks(text);
    if (text[0] != '@' || text[1] == '@')
        return nullptr;
    const char* separator = std::strchr(text, ':');
    if (!separator)
        separator = std::strchr(text, '.');
    if (!separator)
        return nullptr;
    const std::string query(text, separator);
    aSelect* entry = aSelect::GetaSelect(query.c_str(), true);
    if (!entry)
        return nullptr;
    fieldName = separator + 1;
    return entry->Manager();
}

sField* sFieldsManager::GetsField(const char* text, sFieldsManager* manager)
{
    if (!text)
        return nullptr;
    text = SkipBlanks(text);
    const char* fieldName = nullptr;
    if (sFieldsManager* query = FindQueryOf(text, fieldName))
        return query->GetsField(fieldName);
    if (text[0] == '@' && text[1] == '@') {
        sRuntimeHost* host = sRuntimeHost::Current();
        sTable* global = host ? host->GetGlobalTable() : nullptr;
        return global && global->GetFields() ? global->GetFields()->GetsField(text + 2)
                                             : nullptr;
    }
    if (text[0] == '@' && text[1] != '@' && (std::strchr(text, ':') || std::strchr(text, '.')))
        return nullptr;
    return manager ? manager->GetsField(text) : nullptr;
}
