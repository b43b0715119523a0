// The dynamic record: cells made from the result's description, bound through the field
// exchange; a write to a cell marks its field changed, whatever value it writes.
#include "quordata/CDynamicRecord.h"

#include "quordata/FieldExchangeEx.h"

#include <sqlext.h>

#include <algorithm>
#include <istream>

// The base starts with no fields and no parameters. A cell is changed only by PutData,
// which marks its field: after AddNew exactly the cells put are written.
CDynamicRecord::CDynamicRecord(CDatabase* database) : CODBCRecord(database)
{
    m_bFieldsMarkedByWrites = true;
}

CDynamicRecord::~CDynamicRecord()
{
    Close();
}

std::string CDynamicRecord::GetDefaultSQL()
{
    return m_strSqlQuery;
}

std::string CDynamicRecord::GetDefaultConnect()
{
    return m_strConnectString.empty() ? CODBCRecord::GetDefaultConnect() : m_strConnectString;
}

const CDBFieldValue& CDynamicRecord::GetField(short column) const
{
    return m_pFieldValues.at(static_cast<std::size_t>(column));
}

void CDynamicRecord::PreBindFields()
{
    MakeFieldValues(m_pFieldValues, &CreateDataBuffer);
}

void CDynamicRecord::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (unsigned i = 0; i < m_nFields && i < m_pFieldValues.size(); ++i) {
        CDBFieldValue& field = m_pFieldValues[i];
        CDBVariantEx& cell = field.m_varValue;
        const char* name = field.m_strName.c_str();
        const auto longest = static_cast<SQLULEN>(m_dwSizeLONGVAR);
        switch (cell.m_dwType) {
        case DBVT_BOOL:
            RFX_Bool(pFX, name, cell.m_boolVal);
            break;
        case DBVT_UCHAR:
            RFX_Byte(pFX, name, cell.m_chVal);
            break;
        case DBVT_SHORT:
            RFX_Short(pFX, name, cell.m_iVal);
            break;
        case DBVT_LONG:
            RFX_Long(pFX, name, cell.m_lVal);
            break;
        case DBVT_SINGLE:
            RFX_Single(pFX, name, cell.m_fltVal);
            break;
        case DBVT_DOUBLE:
            RFX_Double(pFX, name, cell.m_dblVal);
            break;
        case DBVT_DATE:
            RFX_Date(pFX, name, *cell.m_pdate);
            break;
        case DBVT_STRING:
            if (cell.m_bRef && cell.m_nBufferSize > 0)
                RFX_Text_Ntv(pFX, name, static_cast<char*>(cell.m_pvVal), cell.m_nBufferSize,
                             field.m_nSQLType, 0);
            else
                RFX_Text_Ntv(pFX, name, *cell.m_pstring,
                             static_cast<int>(std::min(longest, field.m_nPrecision + 3)),
                             field.m_nSQLType, 0);
            break;
        case DBVT_BINARY:
            RFX_Binary_Ntv(pFX, name, *cell.m_pbinary,
                           static_cast<int>(std::min(longest, field.m_nPrecision)));
            break;
        case DBVT_GUID:
            RFX_GUID(pFX, name, *cell.m_pguid);
            break;
        case DBVT_INT64:
            RFX_Int64(pFX, name, cell.m_i64Val);
            break;
        default: {
            // Not exchanged, but counted: the columns after it keep their numbers.
            unsigned number = 0;
            pFX->IsFieldType(&number);
            break;
        }
        }
    }
    CODBCRecord::DoFieldExchange(pFX);
}

void CDynamicRecord::Close()
{
    CODBCRecord::Close();
    m_pFieldValues.clear();
    m_nFields = 0;
    m_nParams = 0;
}

template <class T>
std::int32_t CDynamicRecord::ReadCell(short column, T& value)
{
    if (IsFieldStatusNull(static_cast<unsigned>(column)))
        return -1;
    return m_pFieldValues[static_cast<std::size_t>(column)].m_varValue.GetData(value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, GUID& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::ostream& file)
{
    return ReadCell(column, file);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::uint8_t* buffer,
                                          std::uint32_t size)
{
    if (IsFieldStatusNull(static_cast<unsigned>(column)))
        return -1;
    return m_pFieldValues[static_cast<std::size_t>(column)].m_varValue.GetData(buffer, size);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::vector<std::uint8_t>& bytes)
{
    return ReadCell(column, bytes);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::string& text, int precision)
{
    text.clear();
    if (IsFieldStatusNull(static_cast<unsigned>(column)))
        return -1;
    const CDBFieldValue& field = m_pFieldValues[static_cast<std::size_t>(column)];
    return field.m_varValue.GetData(text, TextPrecision(precision, field));
}

std::int32_t CDynamicRecord::GetFieldData(short column, SYSTEMTIME& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, TIMESTAMP_STRUCT& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, TIME_STRUCT& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, DATE_STRUCT& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::uint64_t& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::int64_t& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, double& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, float& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::uint32_t& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::int32_t& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::uint16_t& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::int16_t& value)
{
    return ReadCell(column, value);
}

std::int32_t CDynamicRecord::GetFieldData(short column, std::uint8_t& value)
{
    return ReadCell(column, value);
}

template <class... Value>
bool CDynamicRecord::WriteCell(short column, Value&&... value)
{
    if (m_nEditMode != edit && m_nEditMode != addnew)
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    CDBVariantEx& cell = m_pFieldValues[static_cast<std::size_t>(column)].m_varValue;
    if (!cell.PutData(std::forward<Value>(value)...))
        return false;
    // The write is what marks the field: a value that once stood for "not set" is
    // written like any other.
    const auto index = static_cast<unsigned>(column);
    ClearNullFieldStatus(index);
    SetDirtyFieldStatus(index);
    return true;
}

bool CDynamicRecord::WriteNull(short column)
{
    if (m_nEditMode != edit && m_nEditMode != addnew)
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    SetFieldNull(FieldInfo(static_cast<unsigned>(column)).member);
    return true;
}

bool CDynamicRecord::PutData(short column, const GUID& value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, std::uint64_t value)
{
    return WriteCell(column, static_cast<std::int64_t>(value));
}

bool CDynamicRecord::PutData(short column, std::int64_t value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, std::istream& file)
{
    return WriteCell(column, file);
}

bool CDynamicRecord::PutData(short column, const std::uint8_t* bytes, std::uint32_t count)
{
    if (!bytes)
        return WriteNull(column);
    return WriteCell(column, bytes, count);
}

bool CDynamicRecord::PutData(short column, const std::vector<std::uint8_t>& bytes)
{
    return WriteCell(column, bytes);
}

bool CDynamicRecord::PutData(short column, const char* text)
{
    if (!text)
        return WriteNull(column);
    return WriteCell(column, text);
}

bool CDynamicRecord::PutData(short column, const SYSTEMTIME& value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, const TIMESTAMP_STRUCT& value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, const TIME_STRUCT& value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, const DATE_STRUCT& value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, double value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, float value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, std::uint32_t value)
{
    return WriteCell(column, static_cast<std::int32_t>(value));
}

bool CDynamicRecord::PutData(short column, std::int32_t value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, std::uint16_t value)
{
    return WriteCell(column, static_cast<std::int16_t>(value));
}

bool CDynamicRecord::PutData(short column, std::int16_t value)
{
    return WriteCell(column, value);
}

bool CDynamicRecord::PutData(short column, std::uint8_t value)
{
    return WriteCell(column, value);
}
