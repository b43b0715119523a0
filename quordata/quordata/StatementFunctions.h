// Describing and reading on a statement handle: the columns of a result, the parameters
// of a prepared statement, a column of the current row into a tagged value.
#pragma once
#include <quordata/CDBFieldValue.h>
#include <quordata/CODBCFieldInfoEx.h>
#include <quordata/CODBCParamInfoEx.h>

#include <odbc/Odbc.h>

#include <cstdint>
#include <vector>

class CDatabase;

// A column of no described size (precision 0) becomes a long text, a long wide text or
// long bytes, of 2^29.
void CorrectLongColumnType(SQLSMALLINT& sqlType, SQLULEN& precision);

// Appends a description of every result column of the statement.
void GetFieldInfo(CDatabase* database, SQLHSTMT statement,
                  std::vector<CODBCFieldInfoEx>& columns);
// Describes column `column` (from 1). A column of no size limit becomes a long text or long
// bytes of 2^29.
void GetFieldInfo(CDatabase* database, SQLHSTMT statement, std::uint16_t column,
                  CODBCFieldInfoEx& info);
// Reads column `column` (from 1) of the current row into the value, typed by the value's
// description; texts and bytes whole.
void GetFieldData(CDatabase* database, SQLHSTMT statement, std::uint16_t column,
                  CDBFieldValue& value);
// Appends a description of every parameter of the prepared statement.
void GetParamInfo(CDatabase* database, SQLHSTMT statement,
                  std::vector<CODBCParamInfoEx>& parameters);
// The statement's cursor type is `cursorType`; false when it cannot be read.
bool IsCursorType(SQLHSTMT statement, std::uint32_t cursorType);
