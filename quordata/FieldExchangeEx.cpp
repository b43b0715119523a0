// The field exchange functions of the database layer. Fixed values go through the
// framework's default handling; texts in other forms than a string go through a code page
// 1251 copy of the value, so that every text column is bound, read whole and written back
// the one way the framework's text exchange does it.
#include "quordata/FieldExchangeEx.h"

#include "quordata/CDBByteArray_Ntv.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/Messages.h>
#include <odbc/CRecordset.h>
#include <text/Cp1251.h>

#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <type_traits>

// Exchanges recordset members with their columns and parameters: small and 64-bit integers, GUIDs,
// bytes and texts, some also as bulk arrays. The operation travels in the CFieldExchange, and
// IsFieldType says whether a call applies and gives the field's number, which counts from 1, while
// the recordset's field information counts from 0. 64-bit and GUID values keep a block in the
// field's cache, which AllocCache must size before values are stored there. Wide strings and
// caller's buffers pass through a narrow copy; plain strings are handed over directly.
void CDBByteArray_Ntv::SetLength(int length)
{
    if (length < 0 || static_cast<std::size_t>(length) > capacity())
        throw CInvalidArgException("a length beyond the bytes the array holds room for");
    resize(static_cast<std::size_t>(length));
}

namespace {

// The byte and text functions call this before IsFieldType, so a wrong call throws even in an
// operation that would skip the field.
void RequireExchange(CFieldExchange* pFX, const char* name)
{
    if (!pFX || !pFX->m_prs || !name)
        throw CInvalidArgException("a field exchange without a recordset or a name");
}

// A value of 8 or 16 bytes whose cache is a block of its own.
template <class T>
void ExchangeBlockValue(CFieldExchange* pFX, const char* name, T& value, int cType,
                        SQLULEN precision, SQLSMALLINT sqlType, int valueKind, int cacheKind)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    CRecordset& rs = *pFX->m_prs;
    SQLLEN* length = pFX->GetFieldLengthBuffer(number - 1, pFX->m_nFieldType);
    switch (pFX->m_nOperation) {
    case CFieldExchange::MarkForUpdate: {
        // Without the check against the cache, the field's status stays as it was set.
        if (!rs.m_bCheckCacheForDirtyFields)
            return;
        CFieldCache& cache = rs.FieldInfo(number - 1).cache;
        // Only a cache of the expected kind holds a block of the right size to compare with; with
        // any other kind the value does not count as different.
        const bool differs = cache.kind == cacheKind
                             && !AfxCompareValueByRefEx(&value, cache.Data(), valueKind);
        odbc::MarkFieldChanged(pFX, number, differs,
                               !odbc::IsUnsetValue(&value, cType, sizeof(T)));
        if (rs.IsFieldStatusDirty(number - 1) && pFX->IsFieldAddressed(&value))
            pFX->m_bField = true;
        return;
    }
    case CFieldExchange::StoreField:
        AfxStoreFieldEx(rs, number, &value);
        return;
    case CFieldExchange::LoadField:
        AfxLoadFieldEx(rs, number, &value, length);
        return;
    case CFieldExchange::AllocCache: {
        CFieldCache& cache = rs.FieldInfo(number - 1).cache;
        // Reset comes first so that nothing of an earlier kind remains. The block must have
        // sizeof(T) bytes, since AfxCopyValueByRefEx later writes 8 or 16 bytes without asking for
        // its size.
        cache.Reset();
        cache.kind = cacheKind;
        cache.block.assign(sizeof(T), 0);
        return;
    }
    // The remaining operations need nothing special for these types and go to the framework with
    // the size and SQL type.
    default:
        pFX->Default(name, &value, length, cType, sizeof(T), precision, sqlType);
        return;
    }
}

template <class T>
void ExchangeBlock(CFieldExchange* pFX, const char* name, T** values, SQLLEN** lengths,
                   int cType)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    // AfxBulkArrays gets the addresses of both pointers; only when it returns false does the
    // default handling read the arrays through them.
    if (!AfxBulkArrays(pFX, reinterpret_cast<void**>(values), lengths, sizeof(T)))
        AfxRFXBulkDefault(pFX, name, *values, *lengths, cType, sizeof(T));
}

// The size a text column is bound with: its described size with room for a sign, a
// decimal point or a number's text, or maxLength when that is 0, larger than maxLength
// or below 256.
SQLLEN TextColumnSize(CRecordset& rs, unsigned number, int maxLength)
{
    std::uint64_t size = rs.ColumnPrecision(number);
    switch (rs.ColumnSqlType(number)) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // The precision counts digits only: a column of 10 digits with 2 decimals can need the 12
        // characters of "-12345678.90".
        size += 2;
        break;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        // One place for the sign: the 10 digits of an INTEGER become the 11 characters of
        // "-2147483648".
        size += 1;
        break;
    default:
        size += 10;
    }
    // The cast by way of 32 unsigned bits turns a negative maxLength into a huge limit: -1 becomes
    // 4294967295, which the check below refuses if it is chosen as the size.
    const auto limit = static_cast<std::uint64_t>(static_cast<std::uint32_t>(maxLength));
    // With a maxLength of 4000, a described size of 300 stays, while 50 and 8000 both become 4000.
    // With a maxLength of 255 or less the result is that limit.
    if (size == 0 || size > limit || size < 256)
        size = limit;
    // Callers add 1 for the terminating zero, and this bound keeps the sum within a signed 32-bit
    // integer.
    if (size > 2147483646)
        throw std::bad_alloc();
    return static_cast<SQLLEN>(size);
}

std::string FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Each UTF-16 unit gives exactly one byte, so the length stays the same. A character
        // outside the code page becomes a question mark and cannot be recovered on the way back.
        const int byte = text::UnicodeToCp1251(c);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // The cast to unsigned char matters for Cyrillic letters: their codes lie above 127 and would
    // turn negative where char is signed.
    for (char c : text)
        out += static_cast<char16_t>(text::Cp1251ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// A text held in another form: exchanged as a code page 1251 copy kept in the field's
// information, written back into the member after the operations that change it.
template <class ToText, class FromText>
void ExchangeThroughText(CFieldExchange* pFX, const char* name, void* member, int maxLength,
                         int columnType, short scale, ToText toText, FromText fromText)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    CRecordset& rs = *pFX->m_prs;
    // Columns and parameters are numbered separately and keep their information in separate lists.
    const bool field = pFX->m_nFieldType == CFieldExchange::outputColumn;
    CFieldInfo& info = field ? rs.FieldInfo(number - 1) : rs.ParamInfo(number - 1);
    std::string& copy = info.text;
    copy = toText();
    const unsigned operation = pFX->m_nOperation;
    // The size matters only when the column is bound, with one byte more for the terminating zero;
    // the other operations pass 0.
    const SQLLEN bufferBytes = operation == CFieldExchange::BindFieldToColumn
                                   ? TextColumnSize(rs, number, maxLength) + 1
                                   : 0;
    void* const addressed = pFX->m_pvField;
    // An operation aimed at one member carries that member's address. ExchangeString sees the copy
    // instead, so the address is exchanged for the copy's to let the comparison hold.
    if (addressed == member)
        pFX->m_pvField = &copy;
    odbc::ExchangeString(pFX, number, name, copy, bufferBytes,
                         static_cast<SQLULEN>(std::max(maxLength, 0)),
                         static_cast<SQLSMALLINT>(columnType), scale);
    // The real address goes back before IsFieldAddressed is asked about the member below.
    pFX->m_pvField = addressed;
    // Where the copy's address was recorded as the field's member, the true member replaces it, so
    // that a later search by address finds the field.
    info.member = info.member == &copy ? member : info.member;
    // Only these operations write to the member. Setting to null does so just for the addressed
    // field; the others leave the caller's value untouched.
    if (operation == CFieldExchange::Fixup || operation == CFieldExchange::LoadField
        || (operation == CFieldExchange::SetFieldNull && pFX->IsFieldAddressed(member)))
        fromText(copy, name);
}

void RequireRoom(std::size_t length, int maxLength, const char* name)
{
    // A negative maxLength counts as 0, so that only an empty text passes.
    if (length > static_cast<std::size_t>(std::max(maxLength, 0)))
        throw CDBException(AFX_SQL_ERROR_DATA_TRUNCATED,
                           odbc::MessageText(odbc::Message::ValueLongerThanBuffer,
                                             {name, std::to_string(maxLength)}));
}

// A caller's buffer of maxLength characters and a terminating zero.
template <class Char>
void ExchangeBuffer(CFieldExchange* pFX, const char* name, Char* value, int maxLength,
                    int columnType, short scale)
{
    RequireExchange(pFX, name);
    if (!value)
        throw CInvalidArgException("a text buffer that is null");
    const auto room = static_cast<std::size_t>(std::max(maxLength, 0));
    ExchangeThroughText(
        pFX, name, value, maxLength, columnType, scale,
        [&] {
            std::size_t length = 0;
            // Reading stops after maxLength characters, so a buffer filled to the end without a
            // terminating zero is not overrun.
            while (length < room && value[length])
                ++length;
            const std::basic_string_view<Char> text(value, length);
            if constexpr (std::is_same_v<Char, char>)
                return std::string(text);
            else
                return FromUtf16(text);
        },
        [&](const std::string& text, const char* column) {
            // The check must come before the copy. A text of exactly maxLength characters passes
            // and its zero goes to index maxLength, so the caller's buffer needs room for
            // maxLength + 1 characters.
            RequireRoom(text.size(), maxLength, column);
            if constexpr (std::is_same_v<Char, char>) {
                std::memcpy(value, text.data(), text.size());
            } else {
                // The wide text has as many units as the narrow one has bytes, so the check above
                // and the index of the zero below hold for both forms.
                const std::u16string wide = ToUtf16(text);
                std::memcpy(value, wide.data(), wide.size() * sizeof(char16_t));
            }
            value[text.size()] = 0;
        });
}

}

void RFX_Short(CFieldExchange* pFX, const char* name, std::int16_t& value)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    SQLLEN* length = pFX->GetFieldLengthBuffer(number - 1, pFX->m_nFieldType);
    // The value has 2 bytes and up to 5 decimal digits.
    pFX->Default(name, &value, length, SQL_C_SHORT, 2, 5, SQL_SMALLINT);
}

void RFX_Int64(CFieldExchange* pFX, const char* name, std::int64_t& value)
{
    ExchangeBlockValue(pFX, name, value, SQL_C_SBIGINT, 22, SQL_BIGINT, AFX_RFX_INT64_VALUE,
                       AFX_RFX_BLOCK8);
}

void RFX_GUID(CFieldExchange* pFX, const char* name, GUID& value)
{
    ExchangeBlockValue(pFX, name, value, SQL_C_GUID, 40, SQL_GUID, AFX_RFX_GUID_VALUE,
                       AFX_RFX_BLOCK16);
}

void RFX_Binary_Ntv(CFieldExchange* pFX, const char* name, std::vector<std::uint8_t>& value,
                    int maxLength)
{
    RequireExchange(pFX, name);
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    SQLLEN size = 0;
    if (pFX->m_nOperation == CFieldExchange::BindFieldToColumn) {
        const std::uint64_t precision = pFX->m_prs->ColumnPrecision(number);
        const auto limit = static_cast<std::uint64_t>(static_cast<std::uint32_t>(maxLength));
        // An unknown precision or one beyond the limit takes the limit: with a maxLength of 1000,
        // a precision of 50 stays 50 and 8000 becomes 1000. Unlike for texts, small sizes are not
        // raised.
        size = static_cast<SQLLEN>(precision == 0 || precision > limit ? limit : precision);
    }
    odbc::ExchangeBytes(pFX, number, name, value, size);
}

void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, std::string& value, int maxLength,
                  int columnType, short scale)
{
    RequireExchange(pFX, name);
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    const SQLLEN bufferBytes = pFX->m_nOperation == CFieldExchange::BindFieldToColumn
                                   ? TextColumnSize(*pFX->m_prs, number, maxLength) + 1
                                   : 0;
    // The caller's string is exchanged itself, so no copy has to be written back afterwards.
    odbc::ExchangeString(pFX, number, name, value, bufferBytes,
                         static_cast<SQLULEN>(std::max(maxLength, 0)),
                         static_cast<SQLSMALLINT>(columnType), scale);
}

void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, std::u16string& value, int maxLength,
                  int columnType, short scale)
{
    RequireExchange(pFX, name);
    // The lambda ignores the column name because a string grows as needed, and there is no length
    // to complain about.
    ExchangeThroughText(
        pFX, name, &value, maxLength, columnType, scale, [&] { return FromUtf16(value); },
        [&](const std::string& text, const char*) { value = ToUtf16(text); });
}

void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, char* value, int maxLength,
                  int columnType, short scale)
{
    ExchangeBuffer(pFX, name, value, maxLength, columnType, scale);
}

void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, char16_t* value, int maxLength,
                  int columnType, short scale)
{
    ExchangeBuffer(pFX, name, value, maxLength, columnType, scale);
}

void RFX_Short_Bulk(CFieldExchange* pFX, const char* name, std::int16_t** values,
                    SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_SHORT);
}

void RFX_Int64_Bulk(CFieldExchange* pFX, const char* name, std::int64_t** values,
                    SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_SBIGINT);
}

void RFX_GUID_Bulk(CFieldExchange* pFX, const char* name, GUID** values, SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_GUID);
}

namespace {

// The kind the 64-bit and GUID blocks are copied and compared as; 0 for the framework's.
int ValueKindOf(int cacheKind)
{
    return cacheKind == AFX_RFX_BLOCK8    ? AFX_RFX_INT64_VALUE
           : cacheKind == AFX_RFX_BLOCK16 ? AFX_RFX_GUID_VALUE
                                          : 0;
}

}

void AfxStoreFieldEx(CRecordset& recordset, unsigned number, void* value)
{
    CFieldInfo& info = recordset.FieldInfo(number - 1);
    CFieldCache& cache = info.cache;
    // Status and length are saved even for a null field, since AfxLoadFieldEx restores the status
    // before anything else.
    cache.status = recordset.GetFieldStatus(number - 1);
    cache.length = info.length;
    // For a null field the cached block keeps its old bytes. They are not read back, because
    // loading checks the same flag first.
    if ((cache.status & AFX_SQL_FIELD_FLAG_NULL) || cache.kind == AFX_RFX_NO_TYPE)
        return;
    // A kind of 0 means the cache is not one of the two block kinds, and the framework's own copy
    // handles it.
    if (const int kind = ValueKindOf(cache.kind))
        AfxCopyValueByRefEx(value, cache.Data(), &cache.length, kind);
    else
        AfxCopyValueByRef(value, cache.Data(), &cache.length, cache.kind);
}

void AfxLoadFieldEx(CRecordset& recordset, unsigned number, void* value, SQLLEN* length)
{
    CFieldCache& cache = recordset.FieldInfo(number - 1).cache;
    recordset.SetFieldStatus(number - 1, cache.status);
    if (cache.status & AFX_SQL_FIELD_FLAG_NULL) {
        *length = SQL_NULL_DATA;
        return;
    }
    // A field without a cache gets its status back, but its value and length stay as they are.
    if (cache.kind == AFX_RFX_NO_TYPE)
        return;
    if (const int kind = ValueKindOf(cache.kind))
        AfxCopyValueByRefEx(cache.Data(), value, length, kind);
    else
        AfxCopyValueByRef(cache.Data(), value, length, cache.kind);
}

bool AfxCompareValueByRefEx(void* first, void* second, int kind)
{
    if (kind == AFX_RFX_INT64_VALUE) {
        std::uint32_t a[2];
        std::uint32_t b[2];
        // memcpy asks for no alignment of either pointer, which a direct read as a 64-bit integer
        // would.
        std::memcpy(a, first, 8);
        std::memcpy(b, second, 8);
        return a[0] == b[0] && a[1] == b[1];
    }
    // A GUID fills its 16 bytes without padding, so comparing the bytes compares the value.
    if (kind == AFX_RFX_GUID_VALUE)
        return std::memcmp(first, second, 16) == 0;
    return AfxCompareValueByRef(first, second, kind);
}

void AfxCopyValueByRefEx(void* source, void* destination, SQLLEN* length, int kind)
{
    if (kind == AFX_RFX_INT64_VALUE || kind == AFX_RFX_GUID_VALUE) {
        // The destination must have room for the full 8 or 16 bytes, and the length is overwritten
        // with that size.
        const std::size_t size = kind == AFX_RFX_INT64_VALUE ? 8 : 16;
        std::memcpy(destination, source, size);
        *length = static_cast<SQLLEN>(size);
        return;
    }
    AfxCopyValueByRef(source, destination, length, kind);
}
