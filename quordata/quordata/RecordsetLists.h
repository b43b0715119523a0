// ODBC codes and recordsets as text for display: names of SQL types, of procedure column
// kinds and of nullability, a recordset as tab-separated text, and a recordset shown in a
// list with one column per field.
#pragma once
#include <cstdint>
#include <string>

class CRecordset;
class QTreeWidget;

// The name of an SQL type code; empty for a code without one.
const char* GetSQLTypeName(std::int16_t sqlType);
// The kind of a procedure column (COLUMN_TYPE of the catalog).
const char* GetColProcTypeName(std::int16_t columnType);
// "NOT NULL", "NULL", or empty.
const char* GetNulableColName(std::int16_t nullable);

// The rows from the current one to the end as text: fields separated by tabs, rows ended
// by "\n", long texts and bytes left out; with `header` the fields' names first.
void FillChoiceList(CRecordset& recordset, std::string& out, int header);
// Shows the rows from the current one to the end in the list, one column per field (made
// anew when asked or when the list has none). A list without a visible header raises
// CInvalidArgException. True.
bool FillSelectList(CRecordset& recordset, QTreeWidget& list, bool rebuildColumns);
