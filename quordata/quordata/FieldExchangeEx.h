// The field exchange functions of the database layer: 16-bit, 64-bit and GUID values,
// texts of a chosen width as a string or a caller's buffer, bytes whose column reports no
// size, their block forms, and the cache functions of the 64-bit and GUID caches. Null
// and changed are the fields' status bits; no value of a member means "null".
#pragma once
#include <odbc/CFieldExchange.h>
#include <odbc/Odbc.h>

#include <cstdint>
#include <string>
#include <vector>

class CRecordset;

// The kinds the 64-bit and GUID caches are compared and copied as.
constexpr int AFX_RFX_INT64_VALUE = 20;
constexpr int AFX_RFX_GUID_VALUE = 21;

void RFX_Short(CFieldExchange* pFX, const char* name, std::int16_t& value);
void RFX_Int64(CFieldExchange* pFX, const char* name, std::int64_t& value);
void RFX_GUID(CFieldExchange* pFX, const char* name, GUID& value);
// A value longer than the column's size or maxLength is read whole.
void RFX_Binary_Ntv(CFieldExchange* pFX, const char* name, std::vector<std::uint8_t>& value,
                    int maxLength);
// Texts: columnType and scale are what a parameter is given. The wide forms hold UTF-16;
// the driver speaks code page 1251 and the texts are converted on the way. The buffer
// forms hold maxLength characters and a terminating zero; a longer value raises
// CDBException (AFX_SQL_ERROR_DATA_TRUNCATED) rather than being cut.
void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, std::string& value, int maxLength,
                  int columnType, short scale);
void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, std::u16string& value, int maxLength,
                  int columnType, short scale);
void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, char* value, int maxLength,
                  int columnType, short scale);
void RFX_Text_Ntv(CFieldExchange* pFX, const char* name, char16_t* value, int maxLength,
                  int columnType, short scale);

// Block forms: one value and one length per row of the rowset.
void RFX_Short_Bulk(CFieldExchange* pFX, const char* name, std::int16_t** values,
                    SQLLEN** lengths);
void RFX_Int64_Bulk(CFieldExchange* pFX, const char* name, std::int64_t** values,
                    SQLLEN** lengths);
void RFX_GUID_Bulk(CFieldExchange* pFX, const char* name, GUID** values, SQLLEN** lengths);

// The cache of field `number` (from 1) takes the field's status and, unless null, its
// value; the 64-bit and GUID blocks are copied as such, every other kind by the
// framework.
void AfxStoreFieldEx(CRecordset& recordset, unsigned number, void* value);
void AfxLoadFieldEx(CRecordset& recordset, unsigned number, void* value, SQLLEN* length);
// Kinds 20 (8 bytes) and 21 (16 bytes); any other kind as the framework compares it.
bool AfxCompareValueByRefEx(void* first, void* second, int kind);
void AfxCopyValueByRefEx(void* source, void* destination, SQLLEN* length, int kind);
