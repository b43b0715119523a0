// Record field exchange: the operation a recordset runs over its fields and parameters,
// the default handling of each operation, the exchange functions of the plain types, their
// block forms, and the dirty-check cache functions.
#pragma once
#include <odbc/Odbc.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

class CRecordset;

// Framework codes of database errors raised by recordsets (CDBException::m_nRetCode).
constexpr SQLRETURN AFX_SQL_ERROR = 1000;
constexpr SQLRETURN AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY = 1002;
constexpr SQLRETURN AFX_SQL_ERROR_EMPTY_COLUMN_LIST = 1003;
constexpr SQLRETURN AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH = 1004;
constexpr SQLRETURN AFX_SQL_ERROR_ILLEGAL_MODE = 1005;
constexpr SQLRETURN AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED = 1006;
constexpr SQLRETURN AFX_SQL_ERROR_NO_CURRENT_RECORD = 1007;
constexpr SQLRETURN AFX_SQL_ERROR_NO_ROWS_AFFECTED = 1008;
constexpr SQLRETURN AFX_SQL_ERROR_RECORDSET_READONLY = 1009;
constexpr SQLRETURN AFX_SQL_ERROR_NO_DATA_FOUND = 1016;
constexpr SQLRETURN AFX_SQL_ERROR_ROW_UPDATE_NOT_SUPPORTED = 1017;
constexpr SQLRETURN AFX_SQL_ERROR_DATA_TRUNCATED = 1021;
constexpr SQLRETURN AFX_SQL_ERROR_ROW_FETCH = 1022;
constexpr SQLRETURN AFX_SQL_ERROR_FIELD_NOT_FOUND = 1026;

// Per-field status bits.
constexpr std::uint8_t AFX_SQL_FIELD_FLAG_DIRTY = 0x1;
constexpr std::uint8_t AFX_SQL_FIELD_FLAG_NULL = 0x2;

// Kinds of dirty-check cache entries. The by-value kinds keep the value in the entry.
constexpr int AFX_RFX_NO_TYPE = 0;
constexpr int AFX_RFX_BOOL = 1;
constexpr int AFX_RFX_BYTE = 2;
constexpr int AFX_RFX_SHORT = 3;
constexpr int AFX_RFX_LONG = 4;
constexpr int AFX_RFX_SINGLE = 6;
constexpr int AFX_RFX_DOUBLE = 7;
constexpr int AFX_RFX_TIMESTAMP = 8;
constexpr int AFX_RFX_BINARY = 9;
constexpr int AFX_RFX_WCHAR_BUFFER = 18;
constexpr int AFX_RFX_CHAR_BUFFER = 19;
constexpr int AFX_RFX_WIDE_TEXT = 20;
constexpr int AFX_RFX_TEXT = 21;
// Blocks of a fixed size: the 8-byte and 16-byte values of the database layer.
constexpr int AFX_RFX_BLOCK8 = 30;
constexpr int AFX_RFX_BLOCK16 = 31;

bool IsByValueCacheKind(int kind);

// The dirty-check cache of one field: its status and length when stored, and the value
// in the storage its kind uses.
struct CFieldCache
{
    int kind = AFX_RFX_NO_TYPE;
    std::uint8_t status = 0;
    SQLLEN length = 0;
    std::int64_t value = 0;
    std::vector<std::uint8_t> block;
    std::string text;
    std::u16string wideText;
    std::vector<std::uint8_t> binary;

    // Where the value of this kind is kept; null when there is no cache.
    void* Data();
    void Reset();
};

// What a recordset knows of one bound field: status bits, the length or indicator the
// driver writes, the dirty-check cache, and where the column is bound.
struct CFieldInfo
{
    std::uint8_t status = 0;
    SQLLEN length = 0;
    CFieldCache cache;
    // The binding: C type, address of the datum (of row 0 for a block), the size of one
    // element, and the length array of a block (null for a single row).
    SQLSMALLINT boundType = 0;
    void* boundAddress = nullptr;
    SQLLEN boundSize = 0;
    SQLLEN* boundLengths = nullptr;
    // The member the field exchange works on (for finding a field by its address).
    void* member = nullptr;
    // Room for texts and bytes bound through the recordset rather than the member.
    std::vector<char> buffer;
    // The value as a code page 1251 text, for a member held in another form (a wide
    // text, a caller's buffer) that the text exchange works on through this copy.
    std::string text;
    // The length bound with the field's value as a parameter of a row change.
    SQLLEN changeLength = 0;
};

class CFieldExchange
{
public:
    enum RFX_Operation : unsigned {
        BindParam,
        RebindParam,
        BindFieldToColumn,
        BindFieldForUpdate,
        UnbindFieldForUpdate,
        Fixup,
        MarkForAddNew,
        MarkForUpdate,
        Name,
        NameValue,
        Value,
        SetFieldNull,
        StoreField,
        LoadField,
        AllocCache,
        AllocMultiRowBuffer,
        DeleteMultiRowBuffer,
    };
    enum FieldType : int {
        noFieldType = -1,
        outputColumn = 0,
        param = SQL_PARAM_INPUT,
        inputParam = param,
        outputParam = SQL_PARAM_OUTPUT,
        inoutParam = SQL_PARAM_INPUT_OUTPUT,
    };

    CFieldExchange(unsigned operation, CRecordset* recordset, void* field = nullptr);

    // Whether the current field type is handled by this operation; yields the 1-based
    // number of the field or parameter and counts it.
    bool IsFieldType(unsigned* number);
    void SetFieldType(int fieldType) { m_nFieldType = fieldType; }
    // The length or indicator cell of field or parameter `index` (from 0).
    SQLLEN* GetFieldLengthBuffer(unsigned index, int fieldType);
    // Whether the exchange names no field or this very member.
    bool IsFieldAddressed(const void* member) const { return !m_pvField || m_pvField == member; }

    // The handling of every operation a function leaves to the framework. `value` is the
    // datum, `valueSize` its size in bytes (the buffer size for texts), `precision` the
    // column size given to a parameter.
    void Default(const char* name, void* value, SQLLEN* length, int cType, SQLLEN valueSize,
                 SQLULEN precision);
    // The same with the SQL type a parameter is given (else the C type's own).
    void Default(const char* name, void* value, SQLLEN* length, int cType, SQLLEN valueSize,
                 SQLULEN precision, SQLSMALLINT sqlType);
    // The number of the field or parameter the last IsFieldType counted.
    unsigned CurrentNumber() const { return m_nFieldType == outputColumn ? m_nFields : m_nParams; }

    unsigned m_nOperation;
    CRecordset* m_prs;
    int m_nFieldType = noFieldType;
    void* m_pvField;
    // Raised by MarkForUpdate when a field addressed is dirty.
    bool m_bField = false;
    // SetFieldNull: make the field null (true) or not null (false).
    bool m_bNull = true;
    // The statement the operation binds on: the recordset's, or the row change's.
    SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
    // Names listed by Name and NameValue, separated by m_lpszSeparator.
    std::string* m_pstr = nullptr;
    const char* m_lpszSeparator = ",";
    // The next parameter number of a row change (Value).
    unsigned m_nParamNumber = 1;

    // Counters of IsFieldType.
    unsigned m_nFields = 0;
    unsigned m_nParams = 0;
};

namespace odbc {

// The value a member of a fixed size holds while it has none to write: after AddNew, and
// for a null field after Edit, until the caller sets one. A bit pattern no ordinary value
// has where the type has one to spare (a NaN of its own for a float or a double, months and
// hours past their ranges for a date or a time, a fixed pattern for a GUID), else the type's
// smallest value (16, 32 and 64-bit integers; for a truth value held in 32 bits that is no
// truth value at all). A member that is to hold that smallest value is marked first with
// SetFieldNull(&member, false). Null for a C type without such a value: a byte cannot tell,
// and after AddNew it is always written, 0 unless set. The value has the C type's size.
const void* UnsetValue(int cType);
bool IsUnsetValue(const void* value, int cType, SQLLEN size);

}

// The framework's exchange functions: BOOL is a 32-bit integer holding 0 or 1.
void RFX_Bool(CFieldExchange* pFX, const char* name, std::int32_t& value);
void RFX_Byte(CFieldExchange* pFX, const char* name, std::uint8_t& value);
void RFX_Int(CFieldExchange* pFX, const char* name, int& value);
void RFX_Long(CFieldExchange* pFX, const char* name, std::int32_t& value);
void RFX_Single(CFieldExchange* pFX, const char* name, float& value);
void RFX_Double(CFieldExchange* pFX, const char* name, double& value);
void RFX_Date(CFieldExchange* pFX, const char* name, TIMESTAMP_STRUCT& value);
// A value longer than maxLength is read whole, never cut.
void RFX_Text(CFieldExchange* pFX, const char* name, std::string& value, int maxLength = 255,
              int columnType = SQL_VARCHAR, short scale = 0);
void RFX_Binary(CFieldExchange* pFX, const char* name, std::vector<std::uint8_t>& value,
                int maxLength = 255);

// Block forms: one value and one length per row of the rowset, in arrays the exchange
// allocates (AllocMultiRowBuffer) and frees (DeleteMultiRowBuffer).
void RFX_Bool_Bulk(CFieldExchange* pFX, const char* name, std::int32_t** values,
                   SQLLEN** lengths);
void RFX_Byte_Bulk(CFieldExchange* pFX, const char* name, std::uint8_t** values,
                   SQLLEN** lengths);
void RFX_Int_Bulk(CFieldExchange* pFX, const char* name, int** values, SQLLEN** lengths);
void RFX_Long_Bulk(CFieldExchange* pFX, const char* name, std::int32_t** values,
                   SQLLEN** lengths);
void RFX_Single_Bulk(CFieldExchange* pFX, const char* name, float** values, SQLLEN** lengths);
void RFX_Double_Bulk(CFieldExchange* pFX, const char* name, double** values, SQLLEN** lengths);
void RFX_Date_Bulk(CFieldExchange* pFX, const char* name, TIMESTAMP_STRUCT** values,
                   SQLLEN** lengths);
// Each row's slot holds maxLength bytes, the terminating zero included.
void RFX_Text_Bulk(CFieldExchange* pFX, const char* name, char** values, SQLLEN** lengths,
                   int maxLength);
void RFX_Binary_Bulk(CFieldExchange* pFX, const char* name, std::uint8_t** values,
                     SQLLEN** lengths, int maxLength);

// The common part of every block exchange: arrays of `elementSize` bytes per row.
void AfxRFXBulkDefault(CFieldExchange* pFX, const char* name, void* values, SQLLEN* lengths,
                       int cType, SQLLEN elementSize);
// Allocates (AllocMultiRowBuffer) or frees (DeleteMultiRowBuffer) a block exchange's two
// arrays, one element and one length per row of the rowset; false for other operations.
// Raises std::bad_alloc for arrays whose byte size does not fit 32 bits.
bool AfxBulkArrays(CFieldExchange* pFX, void** values, SQLLEN** lengths,
                   std::size_t elementSize);

namespace odbc {
// The exchange of a text kept in a string and bound through a buffer of `bufferBytes`
// (the terminator included) of the recordset's: everything but the buffer's size, which
// each text exchange works out its own way. A value longer than the buffer is read whole.
void ExchangeString(CFieldExchange* pFX, unsigned number, const char* name,
                    std::string& value, SQLLEN bufferBytes, SQLULEN parameterSize,
                    SQLSMALLINT sqlType, SQLSMALLINT scale);
// The same for bytes.
void ExchangeBytes(CFieldExchange* pFX, unsigned number, const char* name,
                   std::vector<std::uint8_t>& value, SQLLEN bufferBytes);
// The dirty check of a field against the copy stored at Edit or AddNew: `differs` says
// the value is not the stored one, `valueSet` that it is not the cleared value.
void MarkFieldChanged(CFieldExchange* pFX, unsigned number, bool differs, bool valueSet);
// Binds a datum as the next parameter of a row change, typed as result column `number`.
void BindChangeValue(CFieldExchange* pFX, unsigned number, void* value, SQLSMALLINT cType,
                     SQLLEN valueSize, SQLLEN* length);
}
// The arrays of block exchanges come from and go back to these.
void* AfxAllocRowArray(std::size_t bytes);
void AfxFreeRowArray(void* array);

// The cache of field `number` (from 1) takes the field's status and, unless it is null,
// its value.
void AfxStoreField(CRecordset& recordset, unsigned number, void* value);
// The field's status comes back from its cache, and its value unless the status is null.
void AfxLoadField(CRecordset& recordset, unsigned number, void* value, SQLLEN* length);
// True when the two values of the kind are equal.
bool AfxCompareValueByRef(void* first, void* second, int kind);
void AfxCopyValueByRef(void* source, void* destination, SQLLEN* length, int kind);
