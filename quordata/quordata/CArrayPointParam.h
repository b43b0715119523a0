// The parameters a caller binds to its own variables for one execution of a statement:
// each names the caller's block of values (one element per row) and keeps a length or
// indicator per row. Lengths and the rows-processed counter are SQLLEN and SQLULEN, the
// width the 64-bit driver manager writes.
#pragma once
#include <quordata/CDBTypedPtrArrayEx.h>
#include <quordata/CODBCParamInfoEx.h>

#include <memory>

// One parameter of a CArrayPointParam (CArrayPointParam::CDBParamPointValue).
class CArrayPointParamValue : public CODBCParamInfoEx
{
public:
    // Name only, no buffers (bound later with SetParam).
    CArrayPointParamValue(const char* name, int number);
    CArrayPointParamValue(const char* name, SQLSMALLINT cType, SQLSMALLINT sqlType,
                          SQLULEN precision, void* data, SQLLEN* lengths, SQLULEN count,
                          int number, SQLSMALLINT paramType, SQLSMALLINT scale);
    // A copy has its own length array when the original owns one.
    CArrayPointParamValue(const CArrayPointParamValue& other);
    CArrayPointParamValue& operator=(const CArrayPointParamValue& other);
    ~CArrayPointParamValue();

    // Without `lengths` the entry makes its own array of `count` elements: SQL_NTS for
    // text, else the precision.
    void SetValues(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN precision, void* data,
                   SQLLEN* lengths, SQLULEN count, SQLSMALLINT paramType, SQLSMALLINT scale);

    // The caller's block of values, never freed here.
    void* m_pArrayData = nullptr;
    SQLLEN* m_pArrayLen = nullptr;
    bool m_bOwnArrayLen = false;

private:
    std::unique_ptr<SQLLEN[]> m_ownLengths;
    SQLULEN m_count = 0;
};

class CArrayPointParam : public CDBTypedPtrArrayEx<CArrayPointParamValue*>
{
public:
    using CDBParamPointValue = CArrayPointParamValue;

    explicit CArrayPointParam(SQLULEN arraysSize = 1);
    CArrayPointParam(const CArrayPointParam&) = delete;
    CArrayPointParam& operator=(const CArrayPointParam&) = delete;

    // Deletes the entries; the counter goes to 0, the arrays size and status array stay.
    void RemoveAll();

    // Each adds the parameter after the last one and returns its index; an empty name
    // becomes "PARAM_<index>". SQL type 99 takes the type from the driver.
    int AddParam(const char* name);
    int AddParam(const char* name, std::uint8_t* data, SQLSMALLINT sqlType,
                 SQLSMALLINT paramType);
    int AddParam(const char* name, std::int16_t* data, SQLSMALLINT sqlType,
                 SQLSMALLINT paramType);
    int AddParam(const char* name, std::int32_t* data, SQLSMALLINT sqlType,
                 SQLSMALLINT paramType);
    int AddParam(const char* name, std::uint32_t* data, SQLSMALLINT sqlType,
                 SQLSMALLINT paramType);
    int AddParam(const char* name, float* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    int AddParam(const char* name, double* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    // A block of texts of `width` bytes each (its address, cast), lengths SQL_NTS.
    int AddParam(const char* name, char** block, SQLULEN width, SQLSMALLINT sqlType,
                 SQLSMALLINT paramType, SQLSMALLINT scale = 0);
    // A block of byte strings of `width` bytes each (its address, cast), with the
    // caller's lengths or, without them, lengths of `width`.
    int AddParam(const char* name, std::uint8_t** block, SQLULEN width, SQLLEN* lengths,
                 SQLSMALLINT sqlType, SQLSMALLINT paramType);
    int AddParam(const char* name, GUID* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    int AddParam(const char* name, TIMESTAMP_STRUCT* data, SQLSMALLINT sqlType,
                 SQLSMALLINT paramType);
    int AddParam(const char* name, std::int64_t* data, SQLSMALLINT sqlType,
                 SQLSMALLINT paramType);

    // Each binds entry `index` anew; its name stays.
    void SetParam(int index, std::uint8_t* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, std::int16_t* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, std::int32_t* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, std::uint32_t* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, float* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, double* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, char** block, SQLULEN width, SQLSMALLINT sqlType,
                  SQLSMALLINT paramType, SQLSMALLINT scale = 0);
    void SetParam(int index, std::uint8_t** block, SQLULEN width, SQLLEN* lengths,
                  SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, GUID* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);
    void SetParam(int index, TIMESTAMP_STRUCT* data, SQLSMALLINT sqlType,
                  SQLSMALLINT paramType);
    void SetParam(int index, std::int64_t* data, SQLSMALLINT sqlType, SQLSMALLINT paramType);

    int GetParamCount() const { return GetSize(); }
    SQLULEN GetArraysSize() const { return m_nArraysSize; }
    SQLUSMALLINT* GetStatusArray() const { return m_pStatusArray.get(); }
    // Bound as SQL_ATTR_PARAMS_PROCESSED_PTR: the driver writes an SQLULEN there.
    SQLULEN* GetParamsProcessed() { return &m_nParamsProcessed; }

    // Raise CInvalidArgException for an index outside the list.
    CODBCParamInfoEx* GetInfo(int index) const { return GetAt(index); }
    const char* GetName(int index) const { return GetAt(index)->m_strName.c_str(); }
    SQLSMALLINT GetSQL_C_Type(int index) const { return GetAt(index)->m_nSQL_C_Type; }
    SQLSMALLINT GetSQLType(int index) const { return GetAt(index)->m_nSQLType; }
    SQLULEN GetPrec(int index) const { return GetAt(index)->m_nPrecision; }
    SQLSMALLINT GetScale(int index) const { return GetAt(index)->m_nScale; }
    SQLSMALLINT GetParamType(int index) const { return GetAt(index)->m_nParamType; }
    void* GetArrayData(int index) const { return GetAt(index)->m_pArrayData; }
    SQLLEN* GetArrayLen(int index) const { return GetAt(index)->m_pArrayLen; }
    void SetSQLType(int index, SQLSMALLINT type) { GetAt(index)->m_nSQLType = type; }
    void SetPrec(int index, SQLULEN precision) { GetAt(index)->m_nPrecision = precision; }
    void SetScale(int index, SQLSMALLINT scale) { GetAt(index)->m_nScale = scale; }

private:
    int Append(const char* name, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN precision,
               void* data, SQLLEN* lengths, SQLSMALLINT paramType, SQLSMALLINT scale);
    void Rebind(int index, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN precision,
                void* data, SQLLEN* lengths, SQLSMALLINT paramType, SQLSMALLINT scale);

    std::unique_ptr<SQLUSMALLINT[]> m_pStatusArray;
    SQLULEN m_nArraysSize;
    SQLULEN m_nParamsProcessed = 0;
};
