// A block column. Conversions are the tagged value's, applied to a view of the row's slot;
// what differs for a block is that a text or bytes must fit the row's slot, and that a
// write sets the row's length.
#include "quordata/CDBBulkVariant.h"

#include "quordata/CDBVariantEx.h"

#include "RealText_p.h"
#include "StreamContent_p.h"

#include <odbc/CFieldExchange.h>
#include <time/SystemTime.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <type_traits>
#include <utility>

// Holds one column of a block of rows: a data array cut into equal slots and a parallel array of
// lengths, where SQL_NULL_DATA marks a null row. Reads lay a CDBVariantEx over the row by View and
// let it convert, except where a slot can be copied directly; writes store into the slot and set
// the length with it. m_whole keeps values held in full beside their slots, which View prefers
// until a write drops them. Copies share the arrays without owning them, so the arrays must
// outlast the copies.
CDBBulkVariant::CDBBulkVariant(const CDBBulkVariant& other)
    : m_dwType(other.m_dwType),
      m_nRows(other.m_nRows),
      m_nItemSize(other.m_nItemSize),
      m_plLength(other.m_plLength),
      m_pszDateFormat(other.m_pszDateFormat),
      m_pData(other.m_pData),
      m_owner(false),
      m_whole(other.m_whole)
{
}

CDBBulkVariant& CDBBulkVariant::operator=(const CDBBulkVariant& other)
{
    if (this == &other)
        return *this;
    // Clear frees the arrays this object owned before the members are overwritten. After that the
    // object borrows the arrays of the other one, hence m_owner false.
    Clear();
    m_dwType = other.m_dwType;
    m_nRows = other.m_nRows;
    m_nItemSize = other.m_nItemSize;
    m_plLength = other.m_plLength;
    m_pszDateFormat = other.m_pszDateFormat;
    m_pData = other.m_pData;
    m_whole = other.m_whole;
    m_owner = false;
    return *this;
}

CDBBulkVariant::CDBBulkVariant(CDBBulkVariant&& other) noexcept
{
    *this = std::move(other);
}

CDBBulkVariant& CDBBulkVariant::operator=(CDBBulkVariant&& other) noexcept
{
    if (this == &other)
        return *this;
    Clear();
    m_dwType = other.m_dwType;
    m_nRows = other.m_nRows;
    m_nItemSize = other.m_nItemSize;
    m_plLength = other.m_plLength;
    m_pszDateFormat = other.m_pszDateFormat;
    m_pData = other.m_pData;
    m_whole = std::move(other.m_whole);
    m_owner = other.m_owner;
    // The pointers are cut before Clear runs on the other object; if it still held them as owner,
    // Clear would free the arrays just taken over.
    other.m_pData = nullptr;
    other.m_plLength = nullptr;
    other.Clear();
    return *this;
}

CDBBulkVariant::~CDBBulkVariant()
{
    Clear();
}

void CDBBulkVariant::Clear()
{
    if (m_owner) {
        AfxFreeRowArray(m_pData);
        AfxFreeRowArray(m_plLength);
    }
    m_pData = nullptr;
    m_plLength = nullptr;
    m_dwType = 0;
    m_nRows = 0;
    m_nItemSize = 0;
    m_whole.clear();
    m_owner = true;
}

// The width of one row's slot, and so the distance between rows in m_pData. A bool takes 4 bytes,
// as GetItem reads it as a 32-bit integer; an unknown type gives 0.
std::size_t CDBBulkVariant::NaturalSize() const
{
    switch (m_dwType) {
    case DBVT_UCHAR:
        return 1;
    case DBVT_SHORT:
        return 2;
    case DBVT_BOOL:
    case DBVT_LONG:
    case DBVT_SINGLE:
        return 4;
    case DBVT_DOUBLE:
    case DBVT_INT64:
        return 8;
    case DBVT_DATE:
        return sizeof(TIMESTAMP_STRUCT);
    case DBVT_GUID:
        return sizeof(GUID);
    case DBVT_STRING:
    case DBVT_BINARY:
        return static_cast<std::size_t>(std::max(m_nItemSize, 0));
    default:
        return 0;
    }
}

void* CDBBulkVariant::Slot(int row) const
{
    // Row 3 of texts of item size 20 begins at byte 3 * 20 = 60. The row is not checked here; that
    // is left to the caller.
    return static_cast<char*>(m_pData) + static_cast<std::size_t>(row) * NaturalSize();
}

bool CDBBulkVariant::IsDataNull(int row) const
{
    // A row outside the block reads as null. The range test has to come first, since it guards the
    // access to m_plLength.
    return !InBlock(row) || m_plLength[row] == SQL_NULL_DATA;
}

bool CDBBulkVariant::IsDataTruncated(int row) const
{
    // A row with a whole value has lost nothing, even if its length exceeds the slot.
    if (IsDataNull(row) || m_whole.count(row))
        return false;
    // The driver reports the full length, or SQL_NO_TOTAL when it cannot tell. A text needs a byte
    // for its terminator: with item size 10 a length of 9 fits and 10 was cut, while 10 bytes of
    // binary fit and 11 were cut.
    const SQLLEN length = m_plLength[row];
    if (m_dwType == DBVT_STRING)
        return length == SQL_NO_TOTAL || length >= m_nItemSize;
    if (m_dwType == DBVT_BINARY)
        return length == SQL_NO_TOTAL || length > m_nItemSize;
    return false;
}

char* CDBBulkVariant::GetItemStr(int row) const
{
    return m_dwType == DBVT_STRING && InBlock(row) ? static_cast<char*>(Slot(row)) : nullptr;
}

unsigned char* CDBBulkVariant::GetItemBinary(int row) const
{
    return m_dwType == DBVT_BINARY && InBlock(row) ? static_cast<unsigned char*>(Slot(row))
                                                   : nullptr;
}

void CDBBulkVariant::SetWholeValue(int row, std::string value)
{
    // The slot and its length stay as they are, so a row whose length is SQL_NULL_DATA still reads
    // as null. StoreText, StoreBytes, Write and SetItem drop the entry again.
    m_whole[row] = std::move(value);
}

// Gives view either its own copy of the whole value or a reference to the slot. Nulls and the
// row's range are for the caller to check first, as Read does.
void CDBBulkVariant::View(int row, CDBVariantEx& view) const
{
    view.Clear();
    view.m_pszDateFormat = m_pszDateFormat;
    const auto whole = m_whole.find(row);
    if (whole != m_whole.end()) {
        if (m_dwType == DBVT_BINARY) {
            view = std::vector<std::uint8_t>(whole->second.begin(), whole->second.end());
        } else {
            view = "";
            *view.m_pstring = whole->second;
        }
        return;
    }
    view.m_bRef = true;
    view.m_pvVal = Slot(row);
    view.m_dwType = m_dwType;
    // The slot's size matters only for texts and bytes, whose reported length can exceed it; fixed
    // types get -1.
    view.m_nBufferSize = m_dwType == DBVT_STRING || m_dwType == DBVT_BINARY ? m_nItemSize : -1;
    view.m_nLength = m_plLength[row];
}

template <class... Target>
std::int32_t CDBBulkVariant::Read(int row, Target&&... target) const
{
    // A null row or one outside the block gives -1 and leaves the target as it was; otherwise the
    // result is that of the variant's conversion.
    if (IsDataNull(row))
        return -1;
    CDBVariantEx view;
    View(row, view);
    return view.GetData(std::forward<Target>(target)...);
}

std::int32_t CDBBulkVariant::GetData(int row, std::uint8_t& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, std::int16_t& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, std::uint16_t& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, std::int32_t& value) const
{
    if (ReadsDirectly(row, DBVT_LONG)) {
        std::memcpy(&value, Slot(row), sizeof value);
        return static_cast<std::int32_t>(sizeof value);
    }
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, std::uint32_t& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, float& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, double& value) const
{
    if (ReadsDirectly(row, DBVT_DOUBLE)) {
        std::memcpy(&value, Slot(row), sizeof value);
        return static_cast<std::int32_t>(sizeof value);
    }
    // A decimal column's text, ended inside its slot, is read where it lies.
    if (ReadsDirectly(row, DBVT_STRING) && m_nItemSize > 0) {
        const char* slot = static_cast<const char*>(Slot(row));
        // ReadRealText gets no length, so the text must end before the slot does. With item size
        // 8, 12.5 ends at offset 4 and is read here; eight characters without a terminator take
        // the way through Read.
        if (strnlen(slot, static_cast<std::size_t>(m_nItemSize))
            < static_cast<std::size_t>(m_nItemSize)) {
            value = quordata::ReadRealText(slot);
            return static_cast<std::int32_t>(sizeof value);
        }
    }
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, std::int64_t& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, std::uint64_t& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, DATE_STRUCT& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, TIME_STRUCT& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, TIMESTAMP_STRUCT& value) const
{
    if (ReadsDirectly(row, DBVT_DATE)) {
        std::memcpy(&value, Slot(row), sizeof value);
        return static_cast<std::int32_t>(sizeof value);
    }
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, SYSTEMTIME& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, GUID& value) const
{
    return Read(row, value);
}

std::int32_t CDBBulkVariant::GetData(int row, std::string& text, int precision) const
{
    if (ReadsDirectly(row, DBVT_STRING) && m_nItemSize > 0) {
        const char* slot = static_cast<const char*>(Slot(row));
        // The text ends at its first zero byte or at the end of the slot, so one that fills the
        // slot is not read beyond it. precision plays no part on this path.
        text.assign(slot, strnlen(slot, static_cast<std::size_t>(m_nItemSize)));
        return static_cast<std::int32_t>(text.size());
    }
    return Read(row, text, precision);
}

std::int32_t CDBBulkVariant::GetData(int row, std::uint8_t* buffer, std::uint32_t size) const
{
    return Read(row, buffer, size);
}

std::int32_t CDBBulkVariant::GetData(int row, std::vector<std::uint8_t>& bytes) const
{
    if (IsDataNull(row) || (m_dwType != DBVT_STRING && m_dwType != DBVT_BINARY))
        return -1;
    std::string content;
    if (m_dwType == DBVT_STRING) {
        GetData(row, content, -1);
    } else {
        const auto whole = m_whole.find(row);
        // A cut value can report more than the slot holds: length 5000 with item size 100 yields
        // the 100 bytes present.
        content = whole != m_whole.end()
                      ? whole->second
                      : std::string(static_cast<const char*>(Slot(row)),
                                    static_cast<std::size_t>(std::clamp<SQLLEN>(
                                        m_plLength[row], 0, m_nItemSize)));
    }
    bytes.assign(content.begin(), content.end());
    return static_cast<std::int32_t>(bytes.size());
}

std::int32_t CDBBulkVariant::GetData(int row, std::ostream& file) const
{
    std::vector<std::uint8_t> bytes;
    const std::int32_t count = GetData(row, bytes);
    if (count > 0)
        file.write(reinterpret_cast<const char*>(bytes.data()), count);
    return count;
}

bool CDBBulkVariant::StoreText(int row, const std::string& text)
{
    // A text that does not fit is refused whole, with the row unchanged: item size 10 takes 9
    // characters and their terminator.
    if (text.size() + 1 > static_cast<std::size_t>(std::max(m_nItemSize, 0)))
        return false;
    // Zeroing the slot both ends the text and removes the rest of a longer earlier one.
    std::memset(Slot(row), 0, static_cast<std::size_t>(m_nItemSize));
    std::memcpy(Slot(row), text.data(), text.size());
    m_plLength[row] = static_cast<SQLLEN>(text.size());
    m_whole.erase(row);
    return true;
}

bool CDBBulkVariant::StoreBytes(int row, const std::uint8_t* bytes, std::size_t count)
{
    if (count > static_cast<std::size_t>(std::max(m_nItemSize, 0)))
        return false;
    // Bytes need no terminator and may fill the slot. What lies behind them stays, as the length
    // alone marks their end.
    if (count)
        std::memcpy(Slot(row), bytes, count);
    m_plLength[row] = static_cast<SQLLEN>(count);
    m_whole.erase(row);
    return true;
}

template <class T>
bool CDBBulkVariant::Write(int row, const T& value)
{
    if (!InBlock(row))
        return false;
    if (m_dwType == DBVT_STRING) {
        // A number or a GUID becomes its text, which must fit the slot whole.
        CDBVariantEx text;
        text = "";
        return text.PutData(value) && StoreText(row, *text.m_pstring);
    }
    if (m_dwType == DBVT_BINARY)
        return false;
    CDBVariantEx view;
    // The variant converts straight into the slot. It is not given m_plLength, which is therefore
    // set below, and that also ends a null.
    view.m_bRef = true;
    view.m_pvVal = Slot(row);
    view.m_dwType = m_dwType;
    if (!view.PutData(value))
        return false;
    // The row then holds whole seconds, with no fraction left from its earlier value.
    if constexpr (std::is_same_v<T, DATE_STRUCT> || std::is_same_v<T, TIME_STRUCT>
                  || std::is_same_v<T, SYSTEMTIME>)
        static_cast<TIMESTAMP_STRUCT*>(Slot(row))->fraction = 0;
    m_plLength[row] = static_cast<SQLLEN>(NaturalSize());
    m_whole.erase(row);
    return true;
}

bool CDBBulkVariant::PutData(int row, std::uint8_t value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, std::int16_t value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, std::uint16_t value)
{
    // Goes on as the signed type of the same width, with the bits kept: 65535 becomes -1.
    return Write(row, static_cast<std::int16_t>(value));
}

bool CDBBulkVariant::PutData(int row, std::int32_t value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, std::uint32_t value)
{
    return Write(row, static_cast<std::int32_t>(value));
}

bool CDBBulkVariant::PutData(int row, float value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, double value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, std::int64_t value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, std::uint64_t value)
{
    return Write(row, static_cast<std::int64_t>(value));
}

bool CDBBulkVariant::PutData(int row, const DATE_STRUCT& value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, const TIME_STRUCT& value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, const TIMESTAMP_STRUCT& value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, const SYSTEMTIME& value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, const GUID& value)
{
    return Write(row, value);
}

bool CDBBulkVariant::PutData(int row, const char* text)
{
    if (!InBlock(row))
        return false;
    // A null pointer makes the row null whatever its type; the slot keeps its old content, which
    // the length now hides.
    if (!text) {
        m_plLength[row] = SQL_NULL_DATA;
        m_whole.erase(row);
        return true;
    }
    if (m_dwType == DBVT_STRING)
        return StoreText(row, text);
    if (m_dwType == DBVT_BINARY)
        // The text's bytes and its terminator.
        return StoreBytes(row, reinterpret_cast<const std::uint8_t*>(text),
                          std::strlen(text) + 1);
    return Write(row, text);
}

bool CDBBulkVariant::PutData(int row, const std::uint8_t* bytes, std::uint32_t count)
{
    if (!InBlock(row))
        return false;
    if (!bytes) {
        m_plLength[row] = SQL_NULL_DATA;
        m_whole.erase(row);
        return true;
    }
    if (m_dwType == DBVT_STRING)
        return StoreText(row, std::string(reinterpret_cast<const char*>(bytes), count));
    if (m_dwType == DBVT_BINARY)
        return StoreBytes(row, bytes, count);
    return false;
}

bool CDBBulkVariant::PutData(int row, const std::vector<std::uint8_t>& bytes)
{
    // An empty vector may return a null pointer from data(), which would store a null. The address
    // of none with count 0 stores an empty value instead.
    static const std::uint8_t none = 0;
    return PutData(row, bytes.empty() ? &none : bytes.data(),
                   static_cast<std::uint32_t>(bytes.size()));
}

bool CDBBulkVariant::PutData(int row, std::istream& file)
{
    // The type is tested before the stream is read, so a refusal leaves the stream where it was.
    if (!InBlock(row) || (m_dwType != DBVT_STRING && m_dwType != DBVT_BINARY))
        return false;
    std::vector<std::uint8_t> content;
    if (!quordata::ReadStreamContent(file, content))
        return false;
    return PutData(row, content);
}

// Gives value its own copy in the row's type, unlike View, which may refer to the slot. A null row
// or one outside the block leaves value cleared.
void CDBBulkVariant::GetItem(int row, CDBVariantEx& value) const
{
    value.Clear();
    if (IsDataNull(row))
        return;
    const auto whole = m_whole.find(row);
    const void* slot = Slot(row);
    switch (m_dwType) {
    case DBVT_BOOL:
        // Assigning a 32-bit integer is what the DBVT_LONG case does, so a bool sets its member
        // and its type by hand.
        value.m_boolVal = *static_cast<const std::int32_t*>(slot);
        value.m_dwType = DBVT_BOOL;
        return;
    case DBVT_UCHAR:
        value = *static_cast<const std::uint8_t*>(slot);
        return;
    case DBVT_SHORT:
        value = *static_cast<const std::int16_t*>(slot);
        return;
    case DBVT_LONG:
        value = *static_cast<const std::int32_t*>(slot);
        return;
    case DBVT_SINGLE:
        value = *static_cast<const float*>(slot);
        return;
    case DBVT_DOUBLE:
        value = *static_cast<const double*>(slot);
        return;
    case DBVT_INT64:
        value = *static_cast<const std::int64_t*>(slot);
        return;
    case DBVT_DATE:
        value = *static_cast<const TIMESTAMP_STRUCT*>(slot);
        return;
    case DBVT_GUID:
        value = *static_cast<const GUID*>(slot);
        return;
    case DBVT_STRING:
        value = "";
        if (whole != m_whole.end())
            *value.m_pstring = whole->second;
        else
            value.m_pstring->assign(static_cast<const char*>(slot),
                                    strnlen(static_cast<const char*>(slot),
                                            static_cast<std::size_t>(m_nItemSize)));
        return;
    case DBVT_BINARY: {
        std::vector<std::uint8_t> bytes;
        GetData(row, bytes);
        value = bytes;
        return;
    }
    default:
        return;
    }
}

void CDBBulkVariant::SetItem(int row, const CDBVariantEx& value)
{
    if (!InBlock(row))
        return;
    if (value.m_dwType == DBVT_NULL) {
        m_plLength[row] = SQL_NULL_DATA;
        m_whole.erase(row);
        return;
    }
    // The switch below reads the value's own members, while a reference has its data behind
    // m_pvVal, so it takes this way too. If no text can be had, the row stays as it was.
    if (value.m_dwType != m_dwType || value.m_bRef) {
        // Another type goes through its text, as a text written into the row would.
        std::string text;
        if (value.GetData(text, -1) >= 0)
            PutData(row, text.c_str());
        return;
    }
    void* slot = Slot(row);
    switch (m_dwType) {
    case DBVT_STRING: {
        const std::string& text = *value.m_pstring;
        // Unlike StoreText this shortens a long text: with item size 10, twelve characters leave
        // 9, and the length recorded is that of the copied part.
        const std::size_t room = static_cast<std::size_t>(std::max(m_nItemSize - 1, 0));
        const std::size_t copied = std::min(text.size(), room);
        std::memset(slot, 0, static_cast<std::size_t>(m_nItemSize));
        std::memcpy(slot, text.data(), copied);
        m_plLength[row] = static_cast<SQLLEN>(copied);
        break;
    }
    case DBVT_BINARY: {
        const std::vector<std::uint8_t>& bytes = *value.m_pbinary;
        const std::size_t copied =
            std::min(bytes.size(), static_cast<std::size_t>(std::max(m_nItemSize, 0)));
        if (copied)
            std::memcpy(slot, bytes.data(), copied);
        m_plLength[row] = static_cast<SQLLEN>(copied);
        break;
    }
    case DBVT_DATE:
        std::memcpy(slot, value.m_pdate, sizeof(TIMESTAMP_STRUCT));
        m_plLength[row] = sizeof(TIMESTAMP_STRUCT);
        break;
    case DBVT_GUID:
        std::memcpy(slot, value.m_pguid, sizeof(GUID));
        m_plLength[row] = sizeof(GUID);
        break;
    default:
        // The scalars are copied from the address of m_i64Val, which needs all of them to begin
        // there, as union members do. NaturalSize limits the copy to the width of the type.
        std::memcpy(slot, &value.m_i64Val, NaturalSize());
        m_plLength[row] = static_cast<SQLLEN>(NaturalSize());
        break;
    }
    m_whole.erase(row);
}
