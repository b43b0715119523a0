// The records of a script recordset as its callers reach them: rows copied into records,
// the current record of its manager, typed values of fields, copies between recordsets,
// bytes written into part of a field, and fields found by name.
#include "interpreter/sTable.h"

#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sString.h"

#include <except/CException.h>
#include <odbc/CODBCFieldInfo.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <time/COleDateTime.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The part of a name after its last ".".
std::string_view LastPart(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Whether a field's name stands for the source column's: qualified names by their last
// parts, plain names whole, a qualified name never for a plain one.
bool SameFieldName(std::string_view name, std::string_view column)
{
    const bool qualified = name.find('.') != std::string_view::npos;
    if (qualified != (column.find('.') != std::string_view::npos))
        return false;
    return qualified ? text::EqualNoCase(LastPart(name), LastPart(column))
                     : text::EqualNoCase(name, column);
}

// The most a memo segment holds: its length word's largest length.
constexpr std::size_t SegmentRoom = 0xFFFE;

// A position that asks for more than its field holds: refused before anything is made, so
// that "(2000000000,1)" costs no gigabytes.
[[noreturn]] void RefusePosition(const std::string& field, long offset, long size,
                                 std::size_t room)
{
    sException error(interp::OwnMessageCode, field);
    error.m_strError = text::FillArguments(
        "Поле %s: запись с позиции %s размером %s не помещается в поле (%s байт)",
        {field, std::to_string(offset), std::to_string(size), std::to_string(room)});
    throw error;
}

// A whole decimal number of the position text, from `at`; false without one.
bool ReadNumber(const char*& at, long& value)
{
    char* end = nullptr;
    value = std::strtol(at, &end, 10);
    if (end == at)
        return false;
    at = end;
    return true;
}

}

std::string sTable::ColumnName(int index) const
{
    if (m_fields && index >= 0 && index < m_fields->GetSize())
        if (const sField* field = m_fields->GetsField(index))
            return field->GetFldName();
    if (index < 0 || index >= GetODBCFieldCount())
        return {};
    CODBCFieldInfo info;
    GetODBCFieldInfo(static_cast<short>(index), info);
    return info.m_strName;
}

int sTable::GetFldIndex(const char* name, bool qualified, int start) const
{
    if (!name)
        return -1;
    const std::string_view wanted = qualified ? std::string_view(name) : LastPart(name);
    for (short i = static_cast<short>(std::max(start, 0)); i < GetODBCFieldCount(); ++i) {
        CODBCFieldInfo info;
        GetODBCFieldInfo(i, info);
        const std::string_view column = qualified ? std::string_view(info.m_strName)
                                                  : LastPart(info.m_strName);
        if (text::EqualNoCase(column, wanted))
            return i;
    }
    return -1;
}

int sTable::GetSaftyFieldNo(const char* name) const
{
    if (!name)
        return 0;
    while (*name == ' ')
        ++name;
    if (!*name)
        return 0;
    const int index = m_fields && m_fields->GetSize() > 0 ? m_fields->GetFieldNo(name)
                                                          : GetFldIndex(name, false);
    return index < 0 ? 0 : index;
}

void sTable::WriteIntoField(int index, double value)
{
    SetFldText(index, sString(value));
}

void sTable::WriteIntoField(int index, short value)
{
    SetFldText(index, sString(value));
}

void sTable::WriteIntoField(int index, int value)
{
    SetFldText(index, sString(value));
}

void sTable::WriteIntoField(int index, char value)
{
    SetFldText(index, sString(value));
}

void sTable::WriteIntoField(int index, long value)
{
    SetFldText(index, sString(value));
}

void sTable::WriteIntoField(int index, const char* value)
{
    SetFldText(index, value ? value : "");
}

void sTable::WriteIntoField(int index, const std::string& value)
{
    SetFldText(index, value);
}

void sTable::WriteIntoField(int index, const COleDateTime& value)
{
    // The fixed form, which the server reads whatever the user's date format.
    sString text;
    text = value;
    SetFldText(index, text);
}

void sTable::ReadFromField(int index, double& value)
{
    sString(GetFldText(index)) >> value;
}

void sTable::ReadFromField(int index, short& value)
{
    value = static_cast<short>(std::atoi(GetFldText(index).c_str()));
}

void sTable::ReadFromField(int index, int& value)
{
    value = std::atoi(GetFldText(index).c_str());
}

void sTable::ReadFromField(int index, char& value)
{
    sString(GetFldText(index)) >> value;
}

void sTable::ReadFromField(int index, long& value)
{
    sString(GetFldText(index)) >> value;
}

void sTable::ReadFromField(int index, std::string& value)
{
    value = GetFldText(index);
}

void sTable::ReadFromField(int index, COleDateTime& value)
{
    sString(GetFldText(index)) >> value;
}

void sTable::CopyField(int to, sTable& source, bool noMemo, int from)
{
    const bool memoTo = to >= 0 && to == m_memoColumn;
    const bool memoFrom = from >= 0 && from == source.m_memoColumn;
    const sOneRecord& given = source.WriteRecord();
    if (!(memoTo && memoFrom)) {
        // The value goes with its null mark, so that a NULL stays NULL and never becomes
        // the text it shows.
        const bool null = from >= 0 && from < static_cast<int>(given.GetCount())
                          && given.IsNull(from);
        SetFieldValue(to, source.GetFldText(from), null);
        return;
    }
    if (noMemo)
        return;
    sOneRecord& record = WriteRecord();
    const sSegmentArray& bytes = given.Memo();
    const sSegmentArray& own = record.Memo();
    if (own.GetSize() == bytes.GetSize()
        && std::equal(own.GetData(), own.GetData() + own.GetSize(), bytes.GetData()))
        return;
    if (bytes.Capacity() > 0) {
        record.Memo() = bytes;
    } else {
        record.Memo() = sSegmentArray(8);
        record.Memo().SetOccupiedSize(0);
    }
    record.SetFldText(m_memoColumn, "", false);
    record.MarkDirty(m_memoColumn);
}

bool sTable::CopyByName(sTable& source, bool noMemo, const char* first, const char* last)
{
    const int count = m_fields && m_fields->GetSize() > 0 ? m_fields->GetSize() : getCount();
    const int from = first && *first ? GetSaftyFieldNo(first) : 0;
    int to = last && *last ? GetSaftyFieldNo(last) : 0;
    if (to <= 0 || to > count)
        to = count;
    bool copied = false;
    for (int i = from; i < to; ++i) {
        const std::string name = ColumnName(i);
        if (name.empty())
            continue;
        for (int j = 0; j < source.getCount(); ++j)
            if (SameFieldName(name, source.ColumnName(j))) {
                CopyField(i, source, noMemo, j);
                copied = true;
                break;
            }
    }
    return copied;
}

bool sTable::CopyByIndex(sTable& source, bool noMemo, int first, int last)
{
    const int count = std::min(getCount(), source.getCount());
    if (first & 0x8000)
        first = 0;
    if (last <= 0 || last > count)
        last = count;
    bool copied = false;
    for (int i = std::max(first, 0); i < last; ++i) {
        CopyField(i, source, noMemo, i);
        copied = true;
    }
    return copied;
}

void sTable::WriteWithShift(int field, const char* position, std::string_view data, int length)
{
    if (length < 0 || static_cast<std::size_t>(length) > data.size())
        throw CInvalidArgException("the length of the bytes to write is past their buffer");
    const sField* description = m_fields ? m_fields->GetsField(field) : nullptr;
    const bool memo = description && description->IsItMemo() && m_memoColumn >= 0;
    sOneRecord& record = WriteRecord();
    // The current value: a memo field's segment after its length word, or the text.
    const int segmentNumber = field >= sFieldsManager::MemoSegment
                                  ? sMemoSegments::Translate(field) : 0;
    std::string current;
    if (memo) {
        if (const sMemoSegments segment = record.Memo().First()[segmentNumber])
            current.assign(reinterpret_cast<const char*>(segment.Memo()), segment.Length());
    } else {
        current = GetFldText(field);
    }
    long offset = 0;
    long size = -1;
    const char* at = position ? position : "";
    while (*at == ' ')
        ++at;
    if (*at == '(') {
        ++at;
        if (!ReadNumber(at, offset) || !*at || !ReadNumber(++at, size) || offset < 0 || size < 0)
            throw CInvalidArgException("the position to write at is no offset and size");
        // A memo's value is its segment, offset included; a text's only its size counts,
        // for an offset past its end is taken as the end. The value built is two bytes more.
        const std::size_t room =
            memo ? SegmentRoom
                 : description && description->GetWidth() > 0
                       ? static_cast<std::size_t>(description->GetWidth())
                       : SegmentRoom;
        const auto asked = [&](long number) { return static_cast<std::size_t>(number); };
        if (memo ? asked(offset) > room || asked(size) > room
                       || asked(offset) + std::max(asked(size), asked(length)) + 2 > room
                 : asked(size) > room)
            RefusePosition(description ? description->GetFldName() : ColumnName(field), offset,
                           size, room);
        if (!memo && offset > static_cast<long>(current.size()))
            offset = static_cast<long>(current.size());
    }
    // The value keeps every byte of the current one and takes the data at the offset; with
    // a size it has room for the size and two bytes more.
    const std::size_t reach = static_cast<std::size_t>(offset) + static_cast<std::size_t>(length);
    std::size_t built = size < 0 ? static_cast<std::size_t>(length)
                                 : std::max<std::size_t>(static_cast<std::size_t>(length),
                                                         static_cast<std::size_t>(size))
                                       + static_cast<std::size_t>(offset) + 2;
    built = std::max({built, current.size(), reach});
    std::string value(built, '\0');
    std::memcpy(value.data(), current.data(), current.size());
    std::memcpy(value.data() + offset, data.data(), static_cast<std::size_t>(length));
    if (!memo) {
        value.resize(std::strlen(value.c_str()));
        SetFldText(field, value);
        return;
    }
    // A segment's length is a 16-bit word, and 0xFFFF is no length.
    const std::size_t stored = size < 0 ? std::max(current.size(), reach)
                                        : static_cast<std::size_t>(size) + 2;
    if (stored > 0xFFFE || stored > value.size())
        throw CInvalidArgException("the segment would be longer than a segment can be");
    sSegmentArray& chain = record.Memo();
    // Room for the chain, the new segment and its end mark.
    const std::size_t needed = chain.GetSize() + stored + 8;
    if (chain.Capacity() < needed) {
        sSegmentArray grown(needed);
        std::memcpy(grown.GetData(), chain.GetData(), chain.Capacity());
        grown.SetOccupiedSize(chain.GetSize());
        chain = std::move(grown);
    }
    std::uint16_t written = static_cast<std::uint16_t>(stored);
    const sMemoSegments segment =
        chain.First().AddSegments(segmentNumber, chain.Capacity(), value.data(), written);
    if (written == 0xFFFF)
        return;
    if (!segment || written != stored)
        throw CInvalidArgException("the memo cannot hold the segment");
    chain.SetOccupiedSizeFromSeg(false);
    record.SetFldText(m_memoColumn, "", false);
    record.MarkDirty(m_memoColumn);
}

sOneRecord& sTable::SetOneRecord(sOneRecord& record, int row, bool flag)
{
    if (row >= 0 && (row & 0x8000))
        row = m_focusedRow;
    if (m_nFields == 0 || !HasBlock()) {
        record = m_record;
        return record;
    }
    if (!flag && (m_state & HasRows)) {
        if (row < 0 || row >= static_cast<int>(m_dwRowsFetched))
            throw CInvalidArgException("the row is outside the block read");
        FillRecord(record, row);
        return record;
    }
    // The empty values of the fields: texts and dates empty, numbers 0.
    if (m_memoColumn >= 0) {
        record.Memo() = sSegmentArray(8);
        record.Memo().SetOccupiedSize(0);
    }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const sField* field = m_fields ? m_fields->GetsField(static_cast<int>(i)) : nullptr;
        const bool textual = field && (field->GetFlags() & 0x500000);
        record.SetFldText(static_cast<int>(i), textual ? "" : "0", false);
    }
    record.ClearMarks();
    return record;
}

sFieldsManager* sTable::SetCurrentRecord(int row, int flags)
{
    if (!m_fields)
        return nullptr;
    if (sRecordList* list = m_fields->GetControl()) {
        if (list->GetItemCount() == 0)
            return nullptr;
        if ((flags & 0x3) && row >= 0 && list->ShowsTable(this)) {
            sOneRecord* record = nullptr;
            while (!(record = row < list->GetItemCount() ? list->GetRecord(row) : nullptr))
                if ((flags & 0x1) || !list->OnNext())
                    break;
            if (!record)
                return nullptr;
            m_fields->SetFocusedRecord(record);
            return m_fields;
        }
    }
    if (!(flags & 0x4)) {
        if (row > 0)
            ++*this;
        else if (row < 0)
            Move(1, SQL_FETCH_FIRST);
        else
            MoveFirstEx();
    }
    if (empty())
        return nullptr;
    // After every row was read the moves go from record to record of the manager.
    if (m_state & FetchedAll)
        return m_fields;
    sOneRecord* current = m_fields->GetCurRecord();
    if (!current)
        current = m_fields->GetNewRecord();
    SetOneRecord(*current, m_focusedRow);
    return m_fields;
}

void sTable::MoveCurrentEx()
{
    BlockMove(SQL_FETCH_RELATIVE);
}
