// The dynamic bulk record: block columns made from the result's description, fetched a
// block at a time; a value longer than its slot is read whole, and rows are written back
// through the recordset's generated statements.
#include "quordata/CDynamicBulkRecord.h"

#include "quordata/FieldExchangeEx.h"

#include <sqlext.h>

#include <istream>

// The base starts with no fields and no parameters.
CDynamicBulkRecord::CDynamicBulkRecord(CDatabase* database) : CODBCRecord(database) {}

CDynamicBulkRecord::~CDynamicBulkRecord()
{
    Close();
}

bool CDynamicBulkRecord::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    return CODBCRecord::Open(openType, sql, options | useMultiRowFetch);
}

std::string CDynamicBulkRecord::GetDefaultSQL()
{
    return m_strSqlQuery;
}

std::string CDynamicBulkRecord::GetDefaultConnect()
{
    return m_strConnectString.empty() ? CODBCRecord::GetDefaultConnect() : m_strConnectString;
}

const CDBBulkFieldValue& CDynamicBulkRecord::GetField(short column) const
{
    return m_pBulkFieldValues.at(static_cast<std::size_t>(column));
}

void CDynamicBulkRecord::CreateDataBuffer(CDBBulkVariant& value, short cType)
{
    switch (cType) {
    case SQL_C_CHAR:
        value.m_dwType = DBVT_STRING;
        break;
    case SQL_C_FLOAT:
        value.m_dwType = DBVT_SINGLE;
        break;
    case SQL_C_DOUBLE:
        value.m_dwType = DBVT_DOUBLE;
        break;
    case SQL_C_TIMESTAMP:
        value.m_dwType = DBVT_DATE;
        break;
    case SQL_C_UTINYINT:
        value.m_dwType = DBVT_UCHAR;
        break;
    case SQL_C_SBIGINT:
        value.m_dwType = DBVT_INT64;
        break;
    case SQL_C_SLONG:
        value.m_dwType = DBVT_LONG;
        break;
    case SQL_C_SSHORT:
        value.m_dwType = DBVT_SHORT;
        break;
    case SQL_C_GUID:
        value.m_dwType = DBVT_GUID;
        break;
    case SQL_C_BIT:
        value.m_dwType = DBVT_BOOL;
        break;
    case SQL_C_BINARY:
        value.m_dwType = DBVT_BINARY;
        break;
    default:
        break;
    }
}

void CDynamicBulkRecord::PreBindFields()
{
    MakeFieldValues(m_pBulkFieldValues, &CreateDataBuffer);
    // The open made the block buffers before these columns existed: they are made again.
    m_rgRowStatus.clear();
    m_dwAllocatedRowsetSize = 0;
    SetRowsetSize(m_dwRowsetSize);
}

void CDynamicBulkRecord::DoBulkFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (unsigned i = 0; i < m_nFields && i < m_pBulkFieldValues.size(); ++i) {
        CDBBulkFieldValue& field = m_pBulkFieldValues[i];
        CDBBulkVariant& cell = field.m_varValue;
        const char* name = field.m_strName.c_str();
        int width = 0;
        switch (cell.m_dwType) {
        case DBVT_BOOL:
            RFX_Bool_Bulk(pFX, name, reinterpret_cast<std::int32_t**>(&cell.m_pData),
                          &cell.m_plLength);
            break;
        case DBVT_UCHAR:
            RFX_Byte_Bulk(pFX, name, reinterpret_cast<std::uint8_t**>(&cell.m_pData),
                          &cell.m_plLength);
            break;
        case DBVT_SHORT:
            RFX_Short_Bulk(pFX, name, reinterpret_cast<std::int16_t**>(&cell.m_pData),
                           &cell.m_plLength);
            break;
        case DBVT_LONG:
            RFX_Long_Bulk(pFX, name, reinterpret_cast<std::int32_t**>(&cell.m_pData),
                          &cell.m_plLength);
            break;
        case DBVT_SINGLE:
            RFX_Single_Bulk(pFX, name, reinterpret_cast<float**>(&cell.m_pData),
                            &cell.m_plLength);
            break;
        case DBVT_DOUBLE:
            RFX_Double_Bulk(pFX, name, reinterpret_cast<double**>(&cell.m_pData),
                            &cell.m_plLength);
            break;
        case DBVT_DATE:
            RFX_Date_Bulk(pFX, name, reinterpret_cast<TIMESTAMP_STRUCT**>(&cell.m_pData),
                          &cell.m_plLength);
            break;
        case DBVT_STRING:
            width = static_cast<int>(field.m_nPrecision)
                    + (field.m_nSQLType == SQL_NUMERIC || field.m_nSQLType == SQL_DECIMAL ? 3
                                                                                         : 1);
            RFX_Text_Bulk(pFX, name, reinterpret_cast<char**>(&cell.m_pData), &cell.m_plLength,
                          width);
            break;
        case DBVT_BINARY:
            width = static_cast<int>(field.m_nPrecision);
            RFX_Binary_Bulk(pFX, name, reinterpret_cast<std::uint8_t**>(&cell.m_pData),
                            &cell.m_plLength, width);
            break;
        case DBVT_GUID:
            RFX_GUID_Bulk(pFX, name, reinterpret_cast<GUID**>(&cell.m_pData), &cell.m_plLength);
            break;
        case DBVT_INT64:
            RFX_Int64_Bulk(pFX, name, reinterpret_cast<std::int64_t**>(&cell.m_pData),
                           &cell.m_plLength);
            break;
        default:
            ThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH);
        }
        if (pFX->m_nOperation == CFieldExchange::AllocMultiRowBuffer) {
            cell.m_nRows = static_cast<std::int32_t>(GetRowsetSize());
            cell.m_nItemSize = width;
        } else if (pFX->m_nOperation == CFieldExchange::DeleteMultiRowBuffer) {
            cell.m_nRows = 0;
            cell.m_nItemSize = 0;
        }
    }
}

void CDynamicBulkRecord::Move(long rows, std::uint16_t fetchType)
{
    CODBCRecord::Move(rows, fetchType);
    m_wRowsetPos = IsBOF() || IsEOF() ? 0 : 1;
    // The marks are cleared in place: a move allocates nothing once the block's shape is
    // known.
    m_changed.resize(GetRowsetSize());
    for (std::vector<bool>& row : m_changed)
        row.assign(m_nFields, false);
    // A value longer than its slot is read whole, so that nobody works on a cut value.
    for (unsigned c = 0; c < m_nFields && c < m_pBulkFieldValues.size(); ++c) {
        CDBBulkVariant& cell = m_pBulkFieldValues[c].m_varValue;
        cell.ClearWholeValues();
        if (cell.m_dwType != DBVT_STRING && cell.m_dwType != DBVT_BINARY)
            continue;
        const SQLSMALLINT cType = cell.m_dwType == DBVT_STRING ? SQL_C_CHAR : SQL_C_BINARY;
        for (std::uint32_t r = 0; r < GetRowsFetched(); ++r) {
            if (!cell.IsDataTruncated(static_cast<int>(r)))
                continue;
            std::string whole;
            if (ReadWholeValue(c + 1, static_cast<std::uint16_t>(r + 1), cType, whole))
                cell.SetWholeValue(static_cast<int>(r), std::move(whole));
        }
    }
}

void CDynamicBulkRecord::Close()
{
    CODBCRecord::Close();
    m_pBulkFieldValues.clear();
    m_changed.clear();
    m_nFields = 0;
    m_nParams = 0;
}

bool CDynamicBulkRecord::RowsetPos(std::uint16_t row, std::uint16_t lockType)
{
    if (row > GetRowsetSize())
        return false;
    SetRowsetCursorPosition(row, lockType);
    m_wRowsetPos = row;
    return true;
}

long CDynamicBulkRecord::GetRowAbsolutePos()
{
    // The driver numbers the rows of the cursor's window, not of the result: the
    // record counts itself.
    if (m_wRowsetPos == 0)
        ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
    return BlockStart() + m_wRowsetPos - 1;
}

bool CDynamicBulkRecord::ValidateMod(std::uint16_t row, std::uint16_t status)
{
    if (row != 0)
        return GetRowStatus(row) == status;
    for (std::uint32_t r = 1; r <= GetRowsetSize(); ++r)
        if (GetRowStatus(static_cast<std::uint16_t>(r)) != status)
            return false;
    return true;
}

template <class Change>
bool CDynamicBulkRecord::ChangeRows(std::uint16_t row, std::uint16_t status, Change change)
{
    const std::uint32_t first = row ? row : 1;
    const std::uint32_t last = row ? row : GetRowsFetched();
    for (std::uint32_t r = first; r <= last; ++r) {
        const auto number = static_cast<std::uint16_t>(r);
        const std::vector<bool> none;
        const std::vector<bool>& changed = r <= m_changed.size() ? m_changed[r - 1] : none;
        if (change(number, changed) && r <= m_changed.size())
            m_changed[r - 1].assign(m_nFields, false);
    }
    return ValidateMod(row, status);
}

bool CDynamicBulkRecord::RowsetUpdate(std::uint16_t row, std::uint16_t)
{
    return ChangeRows(row, SQL_ROW_UPDATED, [&](std::uint16_t r, const std::vector<bool>& c) {
        return UpdateBlockRow(r, c);
    });
}

bool CDynamicBulkRecord::RowsetAdd(std::uint16_t row, std::uint16_t)
{
    return ChangeRows(row, SQL_ROW_ADDED, [&](std::uint16_t r, const std::vector<bool>& c) {
        return AddBlockRow(r, c);
    });
}

bool CDynamicBulkRecord::RowsetDelete(std::uint16_t row, std::uint16_t)
{
    return ChangeRows(row, SQL_ROW_DELETED, [&](std::uint16_t r, const std::vector<bool>&) {
        return DeleteBlockRow(r);
    });
}

int CDynamicBulkRecord::CurrentRow()
{
    if (m_wRowsetPos == 0)
        ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
    return m_wRowsetPos - 1;
}

bool CDynamicBulkRecord::IsFieldDataNull(short column)
{
    const int row = CurrentRow();
    return m_pBulkFieldValues[static_cast<std::size_t>(column)].m_varValue.IsDataNull(row);
}

template <class T>
std::int32_t CDynamicBulkRecord::ReadRow(short column, T& value)
{
    const int row = CurrentRow();
    return m_pBulkFieldValues[static_cast<std::size_t>(column)].m_varValue.GetData(row, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, GUID& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::ostream& file)
{
    return ReadRow(column, file);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::uint8_t* buffer,
                                              std::uint32_t size)
{
    const int row = CurrentRow();
    return m_pBulkFieldValues[static_cast<std::size_t>(column)].m_varValue.GetData(row, buffer,
                                                                                   size);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::vector<std::uint8_t>& bytes)
{
    return ReadRow(column, bytes);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::string& text, int precision)
{
    const int row = CurrentRow();
    const CDBBulkFieldValue& field = m_pBulkFieldValues[static_cast<std::size_t>(column)];
    return field.m_varValue.GetData(row, text, TextPrecision(precision, field));
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, SYSTEMTIME& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, TIMESTAMP_STRUCT& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, TIME_STRUCT& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, DATE_STRUCT& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::uint64_t& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::int64_t& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, double& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, float& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::uint32_t& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::int32_t& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::uint16_t& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::int16_t& value)
{
    return ReadRow(column, value);
}

std::int32_t CDynamicBulkRecord::GetFieldData(short column, std::uint8_t& value)
{
    return ReadRow(column, value);
}

template <class... Value>
bool CDynamicBulkRecord::WriteRow(short column, Value&&... value)
{
    const int row = CurrentRow();
    CDBBulkVariant& cell = m_pBulkFieldValues[static_cast<std::size_t>(column)].m_varValue;
    if (!cell.PutData(row, std::forward<Value>(value)...))
        return false;
    if (static_cast<std::size_t>(row) < m_changed.size()
        && static_cast<std::size_t>(column) < m_changed[static_cast<std::size_t>(row)].size())
        m_changed[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = true;
    return true;
}

bool CDynamicBulkRecord::PutData(short column, const GUID& value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::uint64_t value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::int64_t value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::istream& file)
{
    return WriteRow(column, file);
}

bool CDynamicBulkRecord::PutData(short column, const std::uint8_t* bytes, std::uint32_t count)
{
    return WriteRow(column, bytes, count);
}

bool CDynamicBulkRecord::PutData(short column, const std::vector<std::uint8_t>& bytes)
{
    return WriteRow(column, bytes);
}

bool CDynamicBulkRecord::PutData(short column, const char* text)
{
    return WriteRow(column, text);
}

bool CDynamicBulkRecord::PutData(short column, const SYSTEMTIME& value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, const TIMESTAMP_STRUCT& value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, const TIME_STRUCT& value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, const DATE_STRUCT& value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, double value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, float value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::uint32_t value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::int32_t value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::uint16_t value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::int16_t value)
{
    return WriteRow(column, value);
}

bool CDynamicBulkRecord::PutData(short column, std::uint8_t value)
{
    return WriteRow(column, value);
}
