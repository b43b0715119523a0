// Record field exchange. A field's null and dirty state are its status bits: a fetched
// NULL sets the null bit, and a write, SetFieldNull or SetFieldDirty the dirty bit; no
// value of the member stands for "null" or "not set".
#include "odbc/CFieldExchange.h"

#include "odbc/CDBException.h"
#include "odbc/Messages.h"
#include "odbc/CRecordset.h"

#include <sqlext.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace {

// These two operations walk the parameters and all others walk the result columns; IsFieldType
// uses the answer to skip the fields of the other sort.
bool IsParamOperation(unsigned operation)
{
    return operation == CFieldExchange::BindParam || operation == CFieldExchange::RebindParam;
}

// The default of 4 serves the bool, long and single kinds, but any unrelated kind gets 4 too, so
// callers must ask IsByValueCacheKind first.
std::size_t ByValueSize(int kind)
{
    switch (kind) {
    case AFX_RFX_BYTE:
        return 1;
    case AFX_RFX_SHORT:
        return 2;
    default:
        return 4;
    }
}

// A result of 0 means the kind is no block of fixed size. AllocCache, the compare and the copy
// test for it, so a new block kind has to be added here to be cached at all.
std::size_t BlockSize(int kind)
{
    switch (kind) {
    case AFX_RFX_DOUBLE:
    case AFX_RFX_BLOCK8:
        return 8;
    case AFX_RFX_TIMESTAMP:
        return sizeof(TIMESTAMP_STRUCT);
    case AFX_RFX_BLOCK16:
        return 16;
    default:
        return 0;
    }
}

// Picks how the cache keeps a copy. Signed and unsigned types share a kind because the copy and
// the comparison work on bytes alone. A type that ends at AFX_RFX_NO_TYPE gets no cached value,
// and the dirty check then never reports it as changed.
int CacheKindFor(int cType)
{
    switch (cType) {
    case SQL_C_BIT:
        return AFX_RFX_BOOL;
    case SQL_C_UTINYINT:
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
        return AFX_RFX_BYTE;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
        return AFX_RFX_SHORT;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
        return AFX_RFX_LONG;
    case SQL_C_FLOAT:
        return AFX_RFX_SINGLE;
    case SQL_C_DOUBLE:
        return AFX_RFX_DOUBLE;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP:
        return AFX_RFX_TIMESTAMP;
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
        return AFX_RFX_BLOCK8;
    case SQL_C_GUID:
        return AFX_RFX_BLOCK16;
    case SQL_C_BINARY:
        return AFX_RFX_BINARY;
    case SQL_C_CHAR:
        return AFX_RFX_CHAR_BUFFER;
    case SQL_C_WCHAR:
        return AFX_RFX_WCHAR_BUFFER;
    default:
        return AFX_RFX_NO_TYPE;
    }
}

// The fallback when no SQL type is known: for the shorter Default overload, and for a changed
// column whose type the recordset gives as 0.
SQLSMALLINT SqlTypeFor(int cType)
{
    switch (cType) {
    case SQL_C_BIT:
        return SQL_BIT;
    case SQL_C_UTINYINT:
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
        return SQL_TINYINT;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
        return SQL_SMALLINT;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
        return SQL_INTEGER;
    case SQL_C_FLOAT:
        return SQL_REAL;
    case SQL_C_DOUBLE:
        return SQL_DOUBLE;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP:
        return SQL_TYPE_TIMESTAMP;
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
        return SQL_BIGINT;
    case SQL_C_GUID:
        return SQL_GUID;
    case SQL_C_BINARY:
        return SQL_LONGVARBINARY;
    case SQL_C_WCHAR:
        return SQL_WVARCHAR;
    default:
        return SQL_VARCHAR;
    }
}

// These patterns are copied over a member and compared with it for the member's full size, so each
// array must be at least as long as the members of its type.
constexpr std::uint8_t UnsetSmall[] = {0x00, 0x80};
constexpr std::uint8_t UnsetLong[] = {0x00, 0x00, 0x00, 0x80};
constexpr std::uint8_t UnsetBig[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};
// Quiet NaNs with a payload of their own: arithmetic makes the default one.
constexpr std::uint8_t UnsetFloat[] = {0x5A, 0x5A, 0xDA, 0x7F};
constexpr std::uint8_t UnsetDouble[] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFA, 0x7F};
// Every field of a date, time or timestamp past its range.
constexpr std::uint8_t UnsetMoment[sizeof(TIMESTAMP_STRUCT)] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t UnsetGuid[16] = {0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A,
                                        0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A};

// Serves as the "holds a value" test for types that have no unset pattern. A size of 0 counts as
// all zero.
bool AllZero(const void* value, SQLLEN size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    for (SQLLEN i = 0; i < size; ++i)
        if (bytes[i])
            return false;
    return true;
}

bool IsTextType(int cType)
{
    return cType == SQL_C_CHAR || cType == SQL_C_WCHAR;
}

// Counts bytes, not characters, and stops at the buffer's end when there is no terminator. A wide
// "abc" in a 20-byte buffer gives 3 characters and returns 6; an 8-byte wide buffer filled with
// four characters returns 8.
SQLLEN TextLength(const void* value, int cType, SQLLEN valueSize)
{
    if (cType == SQL_C_WCHAR) {
        const auto* text = static_cast<const char16_t*>(value);
        SQLLEN length = 0;
        while (length * 2 < valueSize && text[length])
            ++length;
        return length * 2;
    }
    return static_cast<SQLLEN>(strnlen(static_cast<const char*>(value),
                                       static_cast<std::size_t>(valueSize)));
}

// Binds result column `number` (from 1) and records the binding, through which the
// recordset reads a value again and writes its changes. A block's lengths are recorded with
// it; a single value's length is its field's own.
void BindColumn(CFieldExchange* pFX, unsigned number, int cType, void* address, SQLLEN size,
                SQLLEN* lengths, bool block)
{
    CRecordset& rs = *pFX->m_prs;
    const SQLRETURN result =
        SQLBindCol(pFX->m_hstmt, static_cast<SQLUSMALLINT>(number),
                   static_cast<SQLSMALLINT>(cType), address, size, lengths);
    // Throws before anything is recorded, so the field info describes only a binding the driver
    // accepted.
    if (!SQL_SUCCEEDED(result))
        rs.ThrowDBException(result, pFX->m_hstmt);
    // Column numbers start at 1 as in ODBC, the field info at 0.
    CFieldInfo& info = rs.FieldInfo(number - 1);
    info.boundType = static_cast<SQLSMALLINT>(cType);
    info.boundAddress = address;
    info.boundSize = size;
    info.boundLengths = block ? lengths : nullptr;
    // Here the driver writes straight into the member, so bound address and member are the same.
    // For strings and byte vectors they differ, see ExchangeSized.
    info.member = address;
}

// Adds a field's name to the names the exchange lists.
void ListName(CFieldExchange* pFX, const char* name)
{
    // The separator goes in front of every name but the first, which is told by the string still
    // being empty. With "," the names a and b give "a,b"; a string that already holds text gets a
    // separator first.
    if (!pFX->m_pstr->empty())
        *pFX->m_pstr += pFX->m_lpszSeparator;
    *pFX->m_pstr += name;
}

}

// The kinds whose copy lives in the cache's own `value` and not in its allocated block. Data, the
// compare and the copy all decide by this list, and ByValueSize must know the size of each kind in
// it.
bool IsByValueCacheKind(int kind)
{
    return kind == AFX_RFX_BOOL || kind == AFX_RFX_BYTE || kind == AFX_RFX_SHORT
           || kind == AFX_RFX_LONG || kind == AFX_RFX_SINGLE;
}

// What the pointer means depends on the kind: a string or vector object for binary and text kinds,
// raw bytes for the others. AfxCompareValueByRef and AfxCopyValueByRef cast by the same kind. It
// is null without a kind or before the block is allocated, and both functions accept that.
void* CFieldCache::Data()
{
    switch (kind) {
    case AFX_RFX_NO_TYPE:
        return nullptr;
    case AFX_RFX_BINARY:
        return &binary;
    case AFX_RFX_TEXT:
        return &text;
    case AFX_RFX_WIDE_TEXT:
        return &wideText;
    default:
        if (IsByValueCacheKind(kind))
            return &value;
        return block.empty() ? nullptr : block.data();
    }
}

// Replaces the status, length and kind along with the value, so the kind has to be set again
// afterwards and a pointer from Data fetched anew.
void CFieldCache::Reset()
{
    *this = CFieldCache();
}

// The statement handle is copied once, here; a handle the recordset gets later does not reach this
// exchange by itself. Without a recordset the handle is SQL_NULL_HSTMT.
CFieldExchange::CFieldExchange(unsigned operation, CRecordset* recordset, void* field)
    : m_nOperation(operation), m_prs(recordset), m_pvField(field),
      m_hstmt(recordset ? recordset->m_hstmt : SQL_NULL_HSTMT)
{
}

// Gives the next field its number and says whether the current operation concerns it. The count
// goes on even when the answer is false, so the numbers do not depend on the operation: with two
// columns and then one parameter, BindParam sees 1 and 2 refused and the parameter accepted as 1.
// It must be called exactly once per field and pass.
bool CFieldExchange::IsFieldType(unsigned* number)
{
    if (m_nFieldType == outputColumn) {
        *number = ++m_nFields;
        return !IsParamOperation(m_nOperation);
    }
    // Before a field type is set nothing is counted, and `number` keeps what it held.
    if (m_nFieldType == noFieldType)
        return false;
    *number = ++m_nParams;
    return IsParamOperation(m_nOperation);
}

// The index starts at 0. Columns and parameters have separate lists, so column 1 and parameter 1
// do not share a length.
SQLLEN* CFieldExchange::GetFieldLengthBuffer(unsigned index, int fieldType)
{
    return fieldType == outputColumn ? &m_prs->FieldInfo(index).length
                                     : &m_prs->ParamInfo(index).length;
}

// Derives the SQL type from the C type. A member whose C type differs from its column's nature,
// such as a bool bound as a long, has to use the overload that names the SQL type.
void CFieldExchange::Default(const char* name, void* value, SQLLEN* length, int cType,
                             SQLLEN valueSize, SQLULEN precision)
{
    Default(name, value, length, cType, valueSize, precision, SqlTypeFor(cType));
}

// Carries out the current operation for one field that lies directly in memory as `valueSize`
// bytes. IsFieldType must have accepted the field just before, because the number is taken from
// the exchange's counters. Strings and vectors cannot pass through the binding cases here, since
// their bytes lie elsewhere; ExchangeSized handles them.
void CFieldExchange::Default(const char* name, void* value, SQLLEN* length, int cType,
                             SQLLEN valueSize, SQLULEN precision, SQLSMALLINT sqlType)
{
    CRecordset& rs = *m_prs;
    const unsigned number = CurrentNumber();
    const unsigned index = number - 1;
    switch (m_nOperation) {
    case BindParam:
    case RebindParam: {
        // The driver reads value and length only when the statement runs, so the length must be
        // brought up to date before every execution, also when the binding itself is kept.
        const bool null = rs.IsParamStatusNull(index);
        *length = null ? SQL_NULL_DATA : IsTextType(cType) ? SQL_NTS : valueSize;
        rs.ParamInfo(index).member = value;
        // The driver still holds the addresses from BindParam, so a new length is enough. This
        // relies on the member staying at the same address between the two operations.
        if (m_nOperation == RebindParam)
            return;
        const SQLRETURN result =
            SQLBindParameter(m_hstmt, static_cast<SQLUSMALLINT>(number),
                             static_cast<SQLSMALLINT>(m_nFieldType),
                             static_cast<SQLSMALLINT>(cType), sqlType, precision, 0, value,
                             valueSize, length);
        if (!SQL_SUCCEEDED(result))
            rs.ThrowDBException(result, m_hstmt);
        return;
    }
    case BindFieldToColumn:
        BindColumn(this, number, cType, value, valueSize, length, false);
        return;
    case Fixup:
        // For a NULL the driver writes only the length and leaves the member as it was, so the
        // value of the previous row has to be cleared here. A value that is not null leaves the
        // status bits alone.
        if (*length == SQL_NULL_DATA) {
            rs.SetNullFieldStatus(index);
            std::memset(value, 0, static_cast<std::size_t>(valueSize));
        }
        return;
    case MarkForAddNew: {
        // A member set since AddNew is written as set; one whose type has no unset value
        // is written whatever it holds, unless SetFieldNull marked it already.
        const bool set = odbc::UnsetValue(cType) ? !odbc::IsUnsetValue(value, cType, valueSize)
                                                 : !rs.IsFieldStatusDirty(index);
        // When writes mark the fields themselves, the dirty bits are already right and the values
        // are not looked at.
        if (!rs.m_bFieldsMarkedByWrites && set) {
            rs.SetDirtyFieldStatus(index);
            // A field marked null and then given a value is written with that value; with the null
            // bit left on, the Value step would send NULL.
            rs.ClearNullFieldStatus(index);
        }
        // m_bField only ever goes from false to true here, so after the pass it tells whether at
        // least one dirty field was addressed.
        if (rs.IsFieldStatusDirty(index))
            m_bField = m_bField || IsFieldAddressed(value);
        return;
    }
    case MarkForUpdate: {
        // Without the check against the cache no field is compared, and m_bField is not set
        // either.
        if (!rs.m_bCheckCacheForDirtyFields)
            return;
        CFieldCache& cache = rs.FieldInfo(index).cache;
        // Without a cached copy nothing can differ. With a stored 5 and a member of 7 this is
        // true.
        const bool differs = cache.kind != AFX_RFX_NO_TYPE
                             && !AfxCompareValueByRef(value, cache.Data(), cache.kind);
        // Matters only for a field that was null when stored. A long set to 0 after that counts as
        // set, because its unset pattern is not 0; a byte has no such pattern, so its 0 still
        // reads as no value.
        const bool valueSet = odbc::UnsetValue(cType)
                                  ? !odbc::IsUnsetValue(value, cType, valueSize)
                                  : !AllZero(value, valueSize);
        odbc::MarkFieldChanged(this, number, differs, valueSet);
        // The dirty bit may also have been on before this check, and such a field counts as well.
        if (rs.IsFieldStatusDirty(index) && IsFieldAddressed(value))
            m_bField = true;
        return;
    }
    case Name:
        ListName(this, name);
        return;
    case NameValue:
        // NameValue and Value must skip the same fields, as each "=?" is matched with a bound
        // value purely by order. With a and c dirty out of a, b and c and "," as separator, the
        // text is "a=?,c=?" and Value binds two parameters, a first. The dirty bits must not
        // change between the two passes.
        if (rs.IsFieldStatusDirty(index)) {
            ListName(this, name);
            *m_pstr += "=?";
        }
        return;
    case Value:
        if (rs.IsFieldStatusDirty(index)) {
            CFieldInfo& info = rs.FieldInfo(index);
            // The length is kept in the field info because the driver reads it when the statement
            // runs, after this call has returned; a local variable would be gone by then.
            info.changeLength = rs.IsFieldStatusNull(index) ? SQL_NULL_DATA
                                : IsTextType(cType)          ? TextLength(value, cType, valueSize)
                                                             : valueSize;
            odbc::BindChangeValue(this, number, value, static_cast<SQLSMALLINT>(cType),
                                  valueSize, &info.changeLength);
        }
        return;
    case SetFieldNull: {
        if (!IsFieldAddressed(value))
            return;
        // While a row is added or edited, a member without a value holds its type's unset
        // value, so that a value set afterwards, 0 included, is told from none.
        const bool changing = rs.GetEditMode() != CRecordset::noMode;
        // The pattern is used only where the later marking looks at values. Outside adding and
        // editing, or when writes mark the fields, a cleared member is plain zero.
        const void* unset =
            changing && !rs.m_bFieldsMarkedByWrites ? odbc::UnsetValue(cType) : nullptr;
        if (m_bNull) {
            rs.SetNullFieldStatus(index);
            if (unset)
                std::memcpy(value, unset, static_cast<std::size_t>(valueSize));
            else
                std::memset(value, 0, static_cast<std::size_t>(valueSize));
            *length = SQL_NULL_DATA;
        } else {
            // Taking the null mark off must not leave the pattern behind, or the field would go on
            // reading as not set. It becomes 0, while a value already set is kept.
            rs.ClearNullFieldStatus(index);
            if (unset && odbc::IsUnsetValue(value, cType, valueSize))
                std::memset(value, 0, static_cast<std::size_t>(valueSize));
            *length = IsTextType(cType) ? SQL_NTS : valueSize;
        }
        return;
    }
    case StoreField:
        AfxStoreField(rs, number, value);
        return;
    case LoadField:
        AfxLoadField(rs, number, value, length);
        return;
    case AllocCache: {
        // Has to run before StoreField: without a kind, AfxStoreField keeps only the status and
        // length.
        CFieldCache& cache = rs.FieldInfo(index).cache;
        cache.Reset();
        cache.kind = CacheKindFor(cType);
        // The two extra bytes hold the terminator of a narrow or wide text even when the text
        // fills the member: a 10-byte member gets a 12-byte block.
        if (cache.kind == AFX_RFX_CHAR_BUFFER || cache.kind == AFX_RFX_WCHAR_BUFFER)
            cache.block.assign(static_cast<std::size_t>(valueSize) + 2, 0);
        else if (std::size_t size = BlockSize(cache.kind))
            cache.block.assign(size, 0);
        return;
    }
    default:
        // Rows change through generated statements, so no field is bound for a positioned
        // update, and single fields have no block buffers.
        return;
    }
}

namespace odbc {

// Returns null for types in which every value is a possible one, or which tell "no value" by being
// empty. Callers must be ready for that and use another test.
const void* UnsetValue(int cType)
{
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
        return UnsetSmall;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
        return UnsetLong;
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
        return UnsetBig;
    case SQL_C_FLOAT:
        return UnsetFloat;
    case SQL_C_DOUBLE:
        return UnsetDouble;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE:
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME:
        return UnsetMoment;
    case SQL_C_GUID:
        return UnsetGuid;
    default:
        return nullptr;
    }
}

// Compares bytes and not numbers, because a NaN is unequal to itself under ==. For a type without
// a pattern the answer is false.
bool IsUnsetValue(const void* value, int cType, SQLLEN size)
{
    const void* unset = UnsetValue(cType);
    return unset && std::memcmp(value, unset, static_cast<std::size_t>(size)) == 0;
}

// The dirty check of one field against its cache: a field that was null when stored is
// changed when its value or its status says it is not null any more. `differs`: the value
// is not the stored one; `valueSet`: it is not the cleared value.
void MarkFieldChanged(CFieldExchange* pFX, unsigned number, bool differs, bool valueSet)
{
    // Example: a field stored as null and then set to 7 still has its null bit; `valueSet` is
    // true, so the bit is cleared and the field marked dirty. Left alone, it keeps the bit and
    // stays unchanged.
    CRecordset& rs = *pFX->m_prs;
    const unsigned index = number - 1;
    CFieldInfo& info = rs.FieldInfo(index);
    bool changed = false;
    if (info.cache.kind != AFX_RFX_NO_TYPE) {
        // This is the status at the time of storing; the recordset's status, read below, is the
        // present one.
        if (info.cache.status & AFX_SQL_FIELD_FLAG_NULL) {
            if (valueSet && rs.IsFieldStatusNull(index))
                rs.ClearNullFieldStatus(index);
            changed = !rs.IsFieldStatusNull(index);
        } else {
            // With a value stored, either a new null mark or another value is a change. `valueSet`
            // plays no part, so a stored 5 set to 0 is written as 0 and not as NULL.
            changed = rs.IsFieldStatusNull(index) || differs;
        }
    }
    // Only ever sets the bit, so a field already marked dirty stays so even when its value equals
    // the stored one.
    if (changed)
        rs.SetDirtyFieldStatus(index);
}

// Binds one changed value to the next "?" of the statement. The parameter number comes from
// m_nParamNumber and not from the column, as unchanged columns have no marker. `value` and
// `length` must stay valid until the statement has run.
void BindChangeValue(CFieldExchange* pFX, unsigned number, void* value, SQLSMALLINT cType,
                     SQLLEN valueSize, SQLLEN* length)
{
    CRecordset& rs = *pFX->m_prs;
    // The column's own type is preferred, so that the driver converts to what the table holds; 0
    // means it is not known.
    SQLSMALLINT sqlType = rs.ColumnSqlType(number);
    if (sqlType == 0)
        sqlType = SqlTypeFor(cType);
    SQLULEN size = rs.ColumnPrecision(number);
    // The size grows with a longer value so that the driver does not cut or refuse it: precision
    // 10 and length 14 give 14, length 3 leaves 10. The test for a positive length keeps
    // SQL_NULL_DATA, which is negative, from turning into a huge unsigned size.
    if (*length > 0 && static_cast<SQLULEN>(*length) > size)
        size = static_cast<SQLULEN>(*length);
    // Drivers may refuse a column size of 0 for types of variable length; it would arise here from
    // an unknown precision with an empty or null value.
    if (size == 0)
        size = 1;
    const SQLRETURN result = SQLBindParameter(
        pFX->m_hstmt, static_cast<SQLUSMALLINT>(pFX->m_nParamNumber++), SQL_PARAM_INPUT, cType,
        sqlType, size, 0, value, valueSize, length);
    if (!SQL_SUCCEEDED(result))
        rs.ThrowDBException(result, pFX->m_hstmt);
}

namespace {

// A text (std::string) or bytes (a vector), bound through a buffer of the recordset's.
template <class Value>
void ExchangeSized(CFieldExchange* pFX, unsigned number, const char* name, Value& value,
                   SQLLEN bufferBytes, SQLULEN parameterSize, SQLSMALLINT sqlType,
                   SQLSMALLINT scale)
{
    // Text and bytes share this code. They differ in the C type, in the terminating zero that text
    // needs, and in the stripping of spaces.
    constexpr bool isText = std::is_same_v<Value, std::string>;
    constexpr SQLSMALLINT cType = isText ? SQL_C_CHAR : SQL_C_BINARY;
    constexpr int kind = isText ? AFX_RFX_TEXT : AFX_RFX_BINARY;
    CRecordset& rs = *pFX->m_prs;
    const unsigned index = number - 1;
    const auto size = static_cast<SQLLEN>(value.size());
    switch (pFX->m_nOperation) {
    case CFieldExchange::BindParam:
    case CFieldExchange::RebindParam: {
        CFieldInfo& info = rs.ParamInfo(index);
        info.member = &value;
        // Takes the larger of the declared size and the value, so a value longer than declared is
        // not cut. The extra zero byte terminates a text, which is passed as SQL_NTS: size 255
        // with a value of 3 gives a 256-byte buffer.
        const SQLULEN room = std::max<SQLULEN>(parameterSize, value.size());
        info.buffer.assign(room + 1, 0);
        std::memcpy(info.buffer.data(), value.data(), value.size());
        info.length = rs.IsParamStatusNull(index) ? SQL_NULL_DATA : isText ? SQL_NTS : size;
        // The buffer is made anew each time, so the parameter is bound to it each time.
        const SQLRETURN result = SQLBindParameter(
            pFX->m_hstmt, static_cast<SQLUSMALLINT>(number),
            static_cast<SQLSMALLINT>(pFX->m_nFieldType), cType, sqlType,
            std::max<SQLULEN>(room, 1), scale, info.buffer.data(),
            static_cast<SQLLEN>(info.buffer.size()), &info.length);
        if (!SQL_SUCCEEDED(result))
            rs.ThrowDBException(result, pFX->m_hstmt);
        return;
    }
    case CFieldExchange::BindFieldToColumn: {
        CFieldInfo& info = rs.FieldInfo(index);
        // Never empty, as a null address would make SQLBindCol unbind the column.
        info.buffer.assign(static_cast<std::size_t>(std::max<SQLLEN>(bufferBytes, 1)), 0);
        const auto bound = static_cast<SQLLEN>(info.buffer.size());
        const SQLRETURN result = SQLBindCol(pFX->m_hstmt, static_cast<SQLUSMALLINT>(number),
                                           cType, info.buffer.data(), bound, &info.length);
        if (!SQL_SUCCEEDED(result))
            rs.ThrowDBException(result, pFX->m_hstmt);
        info.boundType = cType;
        // The driver fills the buffer, and the member gets its value only in Fixup. Resizing the
        // buffer while the column is bound would leave the driver with a dead address.
        info.boundAddress = info.buffer.data();
        info.boundSize = bound;
        info.boundLengths = nullptr;
        info.member = &value;
        return;
    }
    case CFieldExchange::Fixup: {
        CFieldInfo& info = rs.FieldInfo(index);
        // The buffer still holds older bytes at this point, so it must not be read for a NULL.
        if (info.length == SQL_NULL_DATA) {
            rs.SetNullFieldStatus(index);
            value.clear();
            return;
        }
        // A text needs room for its terminating zero as well.
        const auto room = static_cast<SQLLEN>(info.buffer.size()) - (isText ? 1 : 0);
        // With a 256-byte text buffer the room is 255: a length of 255 is taken from the buffer,
        // while 300 or SQL_NO_TOTAL leads to a second read. The reported length is that of the
        // whole value, not of the part that fitted.
        if (info.length == SQL_NO_TOTAL || info.length > room) {
            // The buffer held only the start of the value: the rest is read now, so that
            // nobody works on (or writes back) a cut value.
            std::string whole;
            if (!rs.ReadWholeValue(number, 1, cType, whole))
                throw CDBException(AFX_SQL_ERROR_DATA_TRUNCATED,
                                   odbc::MessageText(odbc::Message::ValueNotReadAgain,
                                                     {name, std::to_string(room)}));
            value.assign(whole.begin(), whole.end());
        } else {
            // Copies by length and not up to the first zero, so zeros inside the value are kept.
            value.assign(info.buffer.begin(), info.buffer.begin() + info.length);
        }
        // The branch must be resolved at compile time, because a vector has no find_last_not_of.
        if constexpr (isText) {
            if (rs.StripTrailingSpaces()) {
                // "ab  " gives end 1 and is erased from 2 on; a text of spaces alone finds nothing
                // and is erased from 0, which leaves it empty but not null.
                const std::size_t end = value.find_last_not_of(' ');
                value.erase(end == std::string::npos ? 0 : end + 1);
            }
        }
        // Brings the length in line with the member after a second read or stripping, since
        // AfxStoreField takes it over into the cache.
        info.length = static_cast<SQLLEN>(value.size());
        return;
    }
    case CFieldExchange::MarkForAddNew:
        // A value set after AddNew is written; a field marked null and left empty stays null,
        // and one left empty and unmarked takes its column's default.
        if (!rs.m_bFieldsMarkedByWrites && !value.empty()) {
            rs.SetDirtyFieldStatus(index);
            rs.ClearNullFieldStatus(index);
        }
        if (rs.IsFieldStatusDirty(index))
            pFX->m_bField = pFX->m_bField || pFX->IsFieldAddressed(&value);
        return;
    case CFieldExchange::MarkForUpdate: {
        if (!rs.m_bCheckCacheForDirtyFields)
            return;
        CFieldCache& cache = rs.FieldInfo(index).cache;
        // The kind is checked first because Data would otherwise point to something that is no
        // string or vector of this type.
        const bool differs = cache.kind == kind
                             && !AfxCompareValueByRef(&value, cache.Data(), kind);
        // An empty value is the cleared one. A field stored as null and still empty stays null;
        // one stored as "abc" and then emptied differs and is written as an empty value, not as
        // NULL.
        odbc::MarkFieldChanged(pFX, number, differs, !value.empty());
        if (rs.IsFieldStatusDirty(index) && pFX->IsFieldAddressed(&value))
            pFX->m_bField = true;
        return;
    }
    case CFieldExchange::Name:
    case CFieldExchange::NameValue:
        // The size of 0 does no harm, as these two operations use only the name and the dirty bit.
        pFX->Default(name, &value, &rs.FieldInfo(index).length, cType, 0, 0);
        return;
    case CFieldExchange::Value:
        if (rs.IsFieldStatusDirty(index)) {
            CFieldInfo& info = rs.FieldInfo(index);
            info.changeLength = rs.IsFieldStatusNull(index) ? SQL_NULL_DATA : size;
            // An empty vector may have a null data pointer, so an empty value is bound to this
            // byte with length 0. It is static because the driver may still look at the address
            // when the statement runs.
            static char empty = 0;
            void* data = value.empty() ? static_cast<void*>(&empty) : value.data();
            odbc::BindChangeValue(pFX, number, data, cType, size, &info.changeLength);
        }
        return;
    case CFieldExchange::SetFieldNull:
        if (!pFX->IsFieldAddressed(&value))
            return;
        // No unset pattern is needed here: an empty string or vector already says that no value
        // was set.
        if (pFX->m_bNull) {
            rs.SetNullFieldStatus(index);
            value.clear();
            rs.FieldInfo(index).length = SQL_NULL_DATA;
        } else {
            rs.ClearNullFieldStatus(index);
            rs.FieldInfo(index).length = isText ? SQL_NTS : size;
        }
        return;
    case CFieldExchange::StoreField:
        AfxStoreField(rs, number, &value);
        return;
    case CFieldExchange::LoadField:
        AfxLoadField(rs, number, &value, &rs.FieldInfo(index).length);
        return;
    case CFieldExchange::AllocCache: {
        CFieldCache& cache = rs.FieldInfo(index).cache;
        cache.Reset();
        // The cache keeps its own string or vector for this kind, so no block is allocated.
        cache.kind = kind;
        return;
    }
    default:
        return;
    }
}

}

// For callers that have already got `number` from IsFieldType. `bufferBytes` is the room for
// fetching, terminator included, while `parameterSize` counts only for parameters.
void ExchangeString(CFieldExchange* pFX, unsigned number, const char* name,
                    std::string& value, SQLLEN bufferBytes, SQLULEN parameterSize,
                    SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    ExchangeSized(pFX, number, name, value, bufferBytes, parameterSize, sqlType, scale);
}

// With a parameter size of 0, a bytes parameter is given just the room its present value needs.
void ExchangeBytes(CFieldExchange* pFX, unsigned number, const char* name,
                   std::vector<std::uint8_t>& value, SQLLEN bufferBytes)
{
    ExchangeSized(pFX, number, name, value, bufferBytes, 0, SQL_LONGVARBINARY, 0);
}

}

namespace {

template <class T>
void ExchangeFixed(CFieldExchange* pFX, const char* name, T& value, int cType,
                   SQLULEN precision, SQLSMALLINT sqlType)
{
    unsigned number = 0;
    // Must run even when the field is then skipped, since it moves the numbering on for the fields
    // that follow.
    if (!pFX->IsFieldType(&number))
        return;
    SQLLEN* length = pFX->GetFieldLengthBuffer(number - 1, pFX->m_nFieldType);
    pFX->Default(name, &value, length, cType, sizeof(T), precision, sqlType);
}

}

void RFX_Bool(CFieldExchange* pFX, const char* name, std::int32_t& value)
{
    // A 32-bit cell: bound as a 32-bit integer, which the driver gives as 0 or 1.
    ExchangeFixed(pFX, name, value, SQL_C_SLONG, 1, SQL_BIT);
    // Makes any value other than 0 a 1, once the driver has written it. A NULL was cleared to 0 by
    // Default and stays 0.
    if (pFX->m_nOperation == CFieldExchange::Fixup
        && pFX->m_nFieldType == CFieldExchange::outputColumn)
        value = value != 0;
}

// A byte has no unset pattern, so when values decide what is written, adding a row sends it even
// if it was never assigned.
void RFX_Byte(CFieldExchange* pFX, const char* name, std::uint8_t& value)
{
    ExchangeFixed(pFX, name, value, SQL_C_UTINYINT, 3, SQL_TINYINT);
}

// Relies on int having 32 bits: the C type and the four-byte unset pattern both assume it.
void RFX_Int(CFieldExchange* pFX, const char* name, int& value)
{
    ExchangeFixed(pFX, name, value, SQL_C_SLONG, 10, SQL_INTEGER);
}

void RFX_Long(CFieldExchange* pFX, const char* name, std::int32_t& value)
{
    ExchangeFixed(pFX, name, value, SQL_C_SLONG, 10, SQL_INTEGER);
}

void RFX_Single(CFieldExchange* pFX, const char* name, float& value)
{
    ExchangeFixed(pFX, name, value, SQL_C_FLOAT, 7, SQL_REAL);
}

void RFX_Double(CFieldExchange* pFX, const char* name, double& value)
{
    ExchangeFixed(pFX, name, value, SQL_C_DOUBLE, 15, SQL_DOUBLE);
}

void RFX_Date(CFieldExchange* pFX, const char* name, TIMESTAMP_STRUCT& value)
{
    ExchangeFixed(pFX, name, value, SQL_C_TYPE_TIMESTAMP, 26, SQL_TYPE_TIMESTAMP);
}

void RFX_Text(CFieldExchange* pFX, const char* name, std::string& value, int maxLength,
              int columnType, short scale)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    // `maxLength` sets the first buffer and is no limit on the value, as Fixup reads longer ones
    // again. 50 gives 51 bytes with the terminator; 0 or less gives 256.
    const SQLLEN size = maxLength > 0 ? maxLength : 255;
    odbc::ExchangeString(pFX, number, name, value, size + 1, static_cast<SQLULEN>(size),
                         static_cast<SQLSMALLINT>(columnType), scale);
}

void RFX_Binary(CFieldExchange* pFX, const char* name, std::vector<std::uint8_t>& value,
                int maxLength)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    // Bytes have no terminator, so nothing is added to the length.
    odbc::ExchangeBytes(pFX, number, name, value, maxLength > 0 ? maxLength : 255);
}

void* AfxAllocRowArray(std::size_t bytes)
{
    // Asks for at least one byte, so that a null result always means a failure. The memory starts
    // zeroed and must go back through AfxFreeRowArray, as it comes from calloc and not from new.
    void* array = std::calloc(bytes ? bytes : 1, 1);
    if (!array)
        throw std::bad_alloc();
    return array;
}

void AfxFreeRowArray(void* array)
{
    std::free(array);
}

// Returns true when the operation was about the arrays and is done with, also when the user owns
// them and nothing was to be done. False tells the caller to go on with the binding or naming.
bool AfxBulkArrays(CFieldExchange* pFX, void** values, SQLLEN** lengths,
                   std::size_t elementSize)
{
    CRecordset& rs = *pFX->m_prs;
    if (pFX->m_nOperation == CFieldExchange::AllocMultiRowBuffer) {
        if (rs.GetOpenOptions() & CRecordset::userAllocMultiRowBuffers)
            return true;
        const std::uint64_t rows = rs.GetRowsetSize();
        // The product is formed in 64 bits and then held against the 32-bit limit: 2,000,000 rows
        // of 4,096 bytes make 8,192,000,000 and are refused, where a 32-bit product would have
        // wrapped to a small array that the driver then overruns.
        const std::uint64_t bytes = rows * elementSize;
        if (bytes > std::numeric_limits<std::uint32_t>::max()
            || rows * sizeof(SQLLEN) > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc();
        *values = AfxAllocRowArray(static_cast<std::size_t>(bytes));
        *lengths = static_cast<SQLLEN*>(
            AfxAllocRowArray(static_cast<std::size_t>(rows) * sizeof(SQLLEN)));
        return true;
    }
    if (pFX->m_nOperation == CFieldExchange::DeleteMultiRowBuffer) {
        // Arrays of the user's own are neither freed nor reset. Setting the others to null makes a
        // second call harmless, because free ignores null.
        if (!(rs.GetOpenOptions() & CRecordset::userAllocMultiRowBuffers)) {
            AfxFreeRowArray(*values);
            AfxFreeRowArray(*lengths);
            *values = nullptr;
            *lengths = nullptr;
        }
        return true;
    }
    return false;
}

// Block fields take part only in binding and naming. They have no cache and no dirty check, so
// changes to these arrays are not written through this exchange.
void AfxRFXBulkDefault(CFieldExchange* pFX, const char* name, void* values, SQLLEN* lengths,
                       int cType, SQLLEN elementSize)
{
    switch (pFX->m_nOperation) {
    case CFieldExchange::BindFieldToColumn:
        // Each row has its own length, so the length array is recorded along with the values.
        BindColumn(pFX, pFX->CurrentNumber(), cType, values, elementSize, lengths, true);
        return;
    case CFieldExchange::Name:
        ListName(pFX, name);
        return;
    default:
        return;
    }
}

namespace {

template <class T>
void ExchangeBlock(CFieldExchange* pFX, const char* name, T** values, SQLLEN** lengths,
                   int cType, std::size_t elementSize)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number))
        return;
    // The arrays are read through the pointers only after AfxBulkArrays has had its turn.
    // AllocMultiRowBuffer must come in an earlier pass than BindFieldToColumn, which hands these
    // addresses to the driver.
    if (!AfxBulkArrays(pFX, reinterpret_cast<void**>(values), lengths, elementSize))
        AfxRFXBulkDefault(pFX, name, *values, *lengths, cType,
                          static_cast<SQLLEN>(elementSize));
}

}

void RFX_Bool_Bulk(CFieldExchange* pFX, const char* name, std::int32_t** values,
                   SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_SLONG, sizeof(std::int32_t));
}

void RFX_Byte_Bulk(CFieldExchange* pFX, const char* name, std::uint8_t** values,
                   SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_UTINYINT, 1);
}

void RFX_Int_Bulk(CFieldExchange* pFX, const char* name, int** values, SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_SLONG, sizeof(int));
}

void RFX_Long_Bulk(CFieldExchange* pFX, const char* name, std::int32_t** values,
                   SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_SLONG, sizeof(std::int32_t));
}

void RFX_Single_Bulk(CFieldExchange* pFX, const char* name, float** values, SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_FLOAT, sizeof(float));
}

void RFX_Double_Bulk(CFieldExchange* pFX, const char* name, double** values, SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_DOUBLE, sizeof(double));
}

void RFX_Date_Bulk(CFieldExchange* pFX, const char* name, TIMESTAMP_STRUCT** values,
                   SQLLEN** lengths)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_TYPE_TIMESTAMP, sizeof(TIMESTAMP_STRUCT));
}

// `maxLength` is the full width of one row, terminator included: with 10, row 2 (from 0) starts at
// byte 20 and holds up to 9 characters.
void RFX_Text_Bulk(CFieldExchange* pFX, const char* name, char** values, SQLLEN** lengths,
                   int maxLength)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_CHAR,
                  static_cast<std::size_t>(maxLength > 0 ? maxLength : 1));
}

// Rows are `maxLength` bytes apart with no terminator, so only the length array tells how much of
// a row is filled.
void RFX_Binary_Bulk(CFieldExchange* pFX, const char* name, std::uint8_t** values,
                     SQLLEN** lengths, int maxLength)
{
    ExchangeBlock(pFX, name, values, lengths, SQL_C_BINARY,
                  static_cast<std::size_t>(maxLength > 0 ? maxLength : 1));
}

// Takes the snapshot that the dirty check compares with and AfxLoadField restores. AllocCache must
// have set the cache's kind before.
void AfxStoreField(CRecordset& recordset, unsigned number, void* value)
{
    CFieldInfo& info = recordset.FieldInfo(number - 1);
    CFieldCache& cache = info.cache;
    cache.status = recordset.GetFieldStatus(number - 1);
    cache.length = info.length;
    // For a null field the older cached value stays in place. That does no harm, because the
    // readers look at the stored status first.
    if (!(cache.status & AFX_SQL_FIELD_FLAG_NULL) && cache.kind != AFX_RFX_NO_TYPE)
        AfxCopyValueByRef(value, cache.Data(), &cache.length, cache.kind);
}

void AfxLoadField(CRecordset& recordset, unsigned number, void* value, SQLLEN* length)
{
    CFieldInfo& info = recordset.FieldInfo(number - 1);
    CFieldCache& cache = info.cache;
    // Puts back all the status bits as they were stored, so a dirty mark set since then is lost on
    // purpose with the value.
    recordset.SetFieldStatus(number - 1, cache.status);
    // Only status and length say null here; the member itself is not touched.
    if (cache.status & AFX_SQL_FIELD_FLAG_NULL) {
        *length = SQL_NULL_DATA;
        return;
    }
    if (cache.kind != AFX_RFX_NO_TYPE)
        AfxCopyValueByRef(cache.Data(), value, length, cache.kind);
}

bool AfxCompareValueByRef(void* first, void* second, int kind)
{
    // A missing value equals nothing, not even another missing one, so the dirty check takes it as
    // a difference.
    if (!first || !second)
        return false;
    switch (kind) {
    case AFX_RFX_BINARY:
        return *static_cast<std::vector<std::uint8_t>*>(first)
               == *static_cast<std::vector<std::uint8_t>*>(second);
    case AFX_RFX_TEXT:
        return *static_cast<std::string*>(first) == *static_cast<std::string*>(second);
    case AFX_RFX_WIDE_TEXT:
        return *static_cast<std::u16string*>(first) == *static_cast<std::u16string*>(second);
    // Only the text up to the terminator counts; bytes left behind it from a longer text make no
    // difference.
    case AFX_RFX_CHAR_BUFFER:
        return std::strcmp(static_cast<const char*>(first), static_cast<const char*>(second))
               == 0;
    case AFX_RFX_WCHAR_BUFFER:
        return std::u16string_view(static_cast<const char16_t*>(first))
               == std::u16string_view(static_cast<const char16_t*>(second));
    default:
        // Compares bytes: a NaN equals its own copy and is not reported as changed, while 0.0 and
        // -0.0 differ.
        if (IsByValueCacheKind(kind))
            return std::memcmp(first, second, ByValueSize(kind)) == 0;
        if (std::size_t size = BlockSize(kind))
            return std::memcmp(first, second, size) == 0;
        return false;
    }
}

// Copies between a member and its cache in either direction; `kind` must describe both sides.
// `length` is given in bytes and without a terminator. If either side is null, neither the value
// nor the length changes.
void AfxCopyValueByRef(void* source, void* destination, SQLLEN* length, int kind)
{
    if (!source || !destination)
        return;
    switch (kind) {
    case AFX_RFX_BINARY: {
        auto& to = *static_cast<std::vector<std::uint8_t>*>(destination);
        to = *static_cast<std::vector<std::uint8_t>*>(source);
        *length = static_cast<SQLLEN>(to.size());
        return;
    }
    case AFX_RFX_TEXT: {
        auto& to = *static_cast<std::string*>(destination);
        to = *static_cast<std::string*>(source);
        *length = static_cast<SQLLEN>(to.size());
        return;
    }
    case AFX_RFX_WIDE_TEXT: {
        auto& to = *static_cast<std::u16string*>(destination);
        to = *static_cast<std::u16string*>(source);
        *length = static_cast<SQLLEN>(to.size() * 2);
        return;
    }
    case AFX_RFX_CHAR_BUFFER: {
        // The source must be terminated, and the destination needs room for the terminator too,
        // which the cache's block has.
        const std::size_t size = std::strlen(static_cast<const char*>(source));
        std::memcpy(destination, source, size + 1);
        *length = static_cast<SQLLEN>(size);
        return;
    }
    case AFX_RFX_WCHAR_BUFFER: {
        // The length is doubled because it counts bytes: a wide "abc" copies 8 bytes with its
        // terminator and reports 6.
        const std::size_t size = std::u16string_view(static_cast<const char16_t*>(source)).size();
        std::memcpy(destination, source, (size + 1) * sizeof(char16_t));
        *length = static_cast<SQLLEN>(size * 2);
        return;
    }
    default: {
        // The kind is tested first because ByValueSize would answer 4 for a kind it does not know.
        // An unknown kind thus gets 0 from BlockSize, and nothing is copied.
        const std::size_t size = IsByValueCacheKind(kind) ? ByValueSize(kind) : BlockSize(kind);
        if (size) {
            std::memcpy(destination, source, size);
            *length = static_cast<SQLLEN>(size);
        }
        return;
    }
    }
}
