// Bound parameter arrays: entries with their length arrays, the status array and the
// rows-processed counter.
#include "quordata/CArrayPointParam.h"

#include <sqlext.h>

#include <algorithm>

// Sets only the name and number; the arrays are bound later through SetValues.
CArrayPointParamValue::CArrayPointParamValue(const char* name, int number)
    : CODBCParamInfoEx(name, number)
{
}

CArrayPointParamValue::CArrayPointParamValue(const char* name, SQLSMALLINT cType,
                                             SQLSMALLINT sqlType, SQLULEN precision, void* data,
                                             SQLLEN* lengths, SQLULEN count, int number,
                                             SQLSMALLINT paramType, SQLSMALLINT scale)
    : CODBCParamInfoEx(name, number)
{
    SetValues(cType, sqlType, precision, data, lengths, count, paramType, scale);
}

// The members keep their initial values until the assignment, which holds the one copy of the
// rules for length arrays.
CArrayPointParamValue::CArrayPointParamValue(const CArrayPointParamValue& other)
    : CODBCParamInfoEx(other)
{
    *this = other;
}

// The copy shares the data array with the source, so that array must outlive both. A length array
// the source owns is duplicated; a borrowed one stays shared.
CArrayPointParamValue& CArrayPointParamValue::operator=(const CArrayPointParamValue& other)
{
    // Without this check, self-assignment would replace the owned array with a new zeroed one and
    // then copy those zeros onto themselves, losing the lengths.
    if (this == &other)
        return *this;
    CODBCParamInfoEx::operator=(other);
    m_pArrayData = other.m_pArrayData;
    m_count = other.m_count;
    if (other.m_bOwnArrayLen) {
        m_ownLengths = std::make_unique<SQLLEN[]>(other.m_count);
        std::copy_n(other.m_ownLengths.get(), other.m_count, m_ownLengths.get());
        // Must point at this entry's own array: the source's pointer would dangle once the source
        // is destroyed or bound again.
        m_pArrayLen = m_ownLengths.get();
        m_bOwnArrayLen = true;
    } else {
        m_ownLengths.reset();
        m_pArrayLen = other.m_pArrayLen;
        m_bOwnArrayLen = false;
    }
    return *this;
}

CArrayPointParamValue::~CArrayPointParamValue() = default;

// Nothing is copied from data or lengths: the entry keeps the pointers, so the caller's arrays
// must stay alive as long as the entry uses them. Passing null for lengths makes the entry create
// and own that array.
void CArrayPointParamValue::SetValues(SQLSMALLINT cType, SQLSMALLINT sqlType,
                                      SQLULEN precision, void* data, SQLLEN* lengths,
                                      SQLULEN count, SQLSMALLINT paramType, SQLSMALLINT scale)
{
    // Frees the length array of an earlier binding, so lengths must not point into that old array.
    m_ownLengths.reset();
    CODBCParamInfoEx::SetValues(cType, sqlType, precision, paramType, scale);
    m_pArrayData = data;
    m_pArrayLen = lengths;
    m_bOwnArrayLen = false;
    m_count = count;
    if (!lengths) {
        // Each element gets the same length. With count 3, a four-byte integer gives 4, 4, 4; for
        // SQL_C_CHAR each one is SQL_NTS, meaning that the text ends at its zero, because
        // precision is only the width there.
        m_ownLengths = std::make_unique<SQLLEN[]>(count);
        std::fill_n(m_ownLengths.get(), count,
                    cType == SQL_C_CHAR ? SQLLEN(SQL_NTS) : static_cast<SQLLEN>(precision));
        m_pArrayLen = m_ownLengths.get();
        m_bOwnArrayLen = true;
    }
}

// make_unique zeroes the status array. It has one element per row, and the same size later becomes
// the count of each bound entry.
CArrayPointParam::CArrayPointParam(SQLULEN arraysSize)
    : m_pStatusArray(std::make_unique<SQLUSMALLINT[]>(arraysSize)), m_nArraysSize(arraysSize)
{
}

// The status array and the array size stay, so new parameters can be appended for the same number
// of rows.
void CArrayPointParam::RemoveAll()
{
    DeleteAll();
    m_nParamsProcessed = 0;
}

// The entry's number is the list size before the call, so the first gets 0 and the second 1. data,
// and lengths when given, must hold at least m_nArraysSize elements, since no count is passed in.
int CArrayPointParam::Append(const char* name, SQLSMALLINT cType, SQLSMALLINT sqlType,
                             SQLULEN precision, void* data, SQLLEN* lengths,
                             SQLSMALLINT paramType, SQLSMALLINT scale)
{
    return Add(std::make_unique<CArrayPointParamValue>(name, cType, sqlType, precision, data,
                                                       lengths, m_nArraysSize, GetSize(),
                                                       paramType, scale));
}

// Replaces the binding of an existing entry in place: SetValues takes neither name nor number, so
// the entry keeps both, and with them its position in the list.
void CArrayPointParam::Rebind(int index, SQLSMALLINT cType, SQLSMALLINT sqlType,
                              SQLULEN precision, void* data, SQLLEN* lengths,
                              SQLSMALLINT paramType, SQLSMALLINT scale)
{
    GetAt(index)->SetValues(cType, sqlType, precision, data, lengths, m_nArraysSize, paramType,
                            scale);
}

// Reserves a place by name only; one of the SetParam overloads can supply the arrays later, using
// the entry's index.
int CArrayPointParam::AddParam(const char* name)
{
    return Add(std::make_unique<CArrayPointParamValue>(name, GetSize()));
}

// The typed overloads differ only in the C type and the element size passed as precision. As they
// pass no lengths, that size also becomes the length of each row: 1 here, 2 for int16, 8 for
// double.
int CArrayPointParam::AddParam(const char* name, std::uint8_t* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_BIT, sqlType, 1, data, nullptr, paramType, 0);
}

int CArrayPointParam::AddParam(const char* name, std::int16_t* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_SHORT, sqlType, 2, data, nullptr, paramType, 0);
}

int CArrayPointParam::AddParam(const char* name, std::int32_t* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_LONG, sqlType, 4, data, nullptr, paramType, 0);
}

// Bound with the same C type and size as the signed overload, so the binding itself does not
// record that the values are unsigned.
int CArrayPointParam::AddParam(const char* name, std::uint32_t* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_LONG, sqlType, 4, data, nullptr, paramType, 0);
}

int CArrayPointParam::AddParam(const char* name, float* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_FLOAT, sqlType, 4, data, nullptr, paramType, 0);
}

int CArrayPointParam::AddParam(const char* name, double* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_DOUBLE, sqlType, 8, data, nullptr, paramType, 0);
}

// width goes in as precision, not as the length of the texts: with no length array each row is
// marked SQL_NTS, so each text needs its closing zero. The block pointer is stored as given,
// without being followed.
int CArrayPointParam::AddParam(const char* name, char** block, SQLULEN width,
                               SQLSMALLINT sqlType, SQLSMALLINT paramType, SQLSMALLINT scale)
{
    return Append(name, SQL_C_CHAR, sqlType, width, block, nullptr, paramType, scale);
}

// Binary data has no end mark, so this overload takes real lengths. If null is passed, each row
// counts as exactly width bytes.
int CArrayPointParam::AddParam(const char* name, std::uint8_t** block, SQLULEN width,
                               SQLLEN* lengths, SQLSMALLINT sqlType, SQLSMALLINT paramType)
{
    return Append(name, SQL_C_BINARY, sqlType, width, block, lengths, paramType, 0);
}

int CArrayPointParam::AddParam(const char* name, GUID* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_GUID, sqlType, 16, data, nullptr, paramType, 0);
}

// 16 is the size of the structure: six two-byte fields from year to second, plus the four-byte
// fraction.
int CArrayPointParam::AddParam(const char* name, TIMESTAMP_STRUCT* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_TIMESTAMP, sqlType, 16, data, nullptr, paramType, 0);
}

int CArrayPointParam::AddParam(const char* name, std::int64_t* data, SQLSMALLINT sqlType,
                               SQLSMALLINT paramType)
{
    return Append(name, SQL_C_SBIGINT, sqlType, 8, data, nullptr, paramType, 0);
}

// The SetParam overloads mirror AddParam, with the same C type and size for each element type, so
// a change to one must be made in the other. They rebuild the owned length array, which makes it
// possible to switch an entry to another type.
void CArrayPointParam::SetParam(int index, std::uint8_t* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_BIT, sqlType, 1, data, nullptr, paramType, 0);
}

void CArrayPointParam::SetParam(int index, std::int16_t* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_SHORT, sqlType, 2, data, nullptr, paramType, 0);
}

void CArrayPointParam::SetParam(int index, std::int32_t* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_LONG, sqlType, 4, data, nullptr, paramType, 0);
}

void CArrayPointParam::SetParam(int index, std::uint32_t* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_LONG, sqlType, 4, data, nullptr, paramType, 0);
}

void CArrayPointParam::SetParam(int index, float* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_FLOAT, sqlType, 4, data, nullptr, paramType, 0);
}

void CArrayPointParam::SetParam(int index, double* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_DOUBLE, sqlType, 8, data, nullptr, paramType, 0);
}

// The entry goes back to SQL_NTS lengths even if it was bound to binary data with real lengths
// before.
void CArrayPointParam::SetParam(int index, char** block, SQLULEN width, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType, SQLSMALLINT scale)
{
    Rebind(index, SQL_C_CHAR, sqlType, width, block, nullptr, paramType, scale);
}

// The lengths array stays the caller's; once it is given, the entry no longer holds one of its
// own.
void CArrayPointParam::SetParam(int index, std::uint8_t** block, SQLULEN width,
                                SQLLEN* lengths, SQLSMALLINT sqlType, SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_BINARY, sqlType, width, block, lengths, paramType, 0);
}

void CArrayPointParam::SetParam(int index, GUID* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_GUID, sqlType, 16, data, nullptr, paramType, 0);
}

void CArrayPointParam::SetParam(int index, TIMESTAMP_STRUCT* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_TIMESTAMP, sqlType, 16, data, nullptr, paramType, 0);
}

// As elsewhere in this family, the row count comes from m_nArraysSize, so the new array must be as
// long as the one it replaces was required to be.
void CArrayPointParam::SetParam(int index, std::int64_t* data, SQLSMALLINT sqlType,
                                SQLSMALLINT paramType)
{
    Rebind(index, SQL_C_SBIGINT, sqlType, 8, data, nullptr, paramType, 0);
}
