// The block-fetching dynamic record: one block column per result column, a current row
// inside the block, and rows of the block written back one statement each, whose row
// count is the row's outcome.
#pragma once
#include <quordata/CDBBulkVariant.h>
#include <quordata/CODBCRecord.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CDynamicBulkRecord : public CODBCRecord
{
public:
    explicit CDynamicBulkRecord(CDatabase* database = nullptr);
    ~CDynamicBulkRecord() override;

    // Opens with multi-row fetch; the rowset size is set before (SetRowsetSize, 25 else).
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;
    void Close() override;
    // Every move selects the first row of the new block (0 at the start or the end).
    void Move(long rows, std::uint16_t fetchType = SQL_FETCH_RELATIVE) override;
    void DoBulkFieldExchange(CFieldExchange* pFX) override;

    void SetSqlQuery(const char* sql) { m_strSqlQuery = sql ? sql : ""; }
    const std::string& GetSqlQuery() const { return m_strSqlQuery; }
    void SetConnectString(const char* connect) { m_strConnectString = connect ? connect : ""; }
    const std::string& GetConnectString() const { return m_strConnectString; }
    std::string GetDefaultSQL() override;
    std::string GetDefaultConnect() override;

    // Column `column` (from 0, below the field count).
    const CDBBulkFieldValue& GetField(short column) const;
    // The current row of the block, from 1; 0 for none.
    std::uint16_t GetRowsetPos() const { return m_wRowsetPos; }
    // False, and nothing changed, for a row beyond the rowset size.
    virtual bool RowsetPos(std::uint16_t row, std::uint16_t lockType);
    // Write row `row` of the block back (0: every row), one statement per row; true when
    // every row written reports the operation's status. A row changed or deleted by
    // someone else since it was read reports SQL_ROW_ERROR; one the server refuses reports
    // it too, and its CDBException is raised (the rows after it are not written).
    virtual bool RowsetUpdate(std::uint16_t row, std::uint16_t lockType);
    virtual bool RowsetAdd(std::uint16_t row, std::uint16_t lockType);
    virtual bool RowsetDelete(std::uint16_t row, std::uint16_t lockType);
    // The number of the current row in the whole result, from 1.
    long GetRowAbsolutePos();

    // The current row's values: AFX_SQL_ERROR_NO_CURRENT_RECORD without one.
    bool IsFieldDataNull(short column) override;
    std::int32_t GetFieldData(short column, GUID& value) override;
    std::int32_t GetFieldData(short column, std::ostream& file) override;
    std::int32_t GetFieldData(short column, std::uint8_t* buffer, std::uint32_t size) override;
    std::int32_t GetFieldData(short column, std::vector<std::uint8_t>& bytes) override;
    // precision -1: the column's described precision; 0 or less: 2.
    std::int32_t GetFieldData(short column, std::string& text, int precision) override;
    std::int32_t GetFieldData(short column, SYSTEMTIME& value) override;
    std::int32_t GetFieldData(short column, TIMESTAMP_STRUCT& value) override;
    std::int32_t GetFieldData(short column, TIME_STRUCT& value) override;
    std::int32_t GetFieldData(short column, DATE_STRUCT& value) override;
    std::int32_t GetFieldData(short column, std::uint64_t& value) override;
    std::int32_t GetFieldData(short column, std::int64_t& value) override;
    std::int32_t GetFieldData(short column, double& value) override;
    std::int32_t GetFieldData(short column, float& value) override;
    std::int32_t GetFieldData(short column, std::uint32_t& value) override;
    std::int32_t GetFieldData(short column, std::int32_t& value) override;
    std::int32_t GetFieldData(short column, std::uint16_t& value) override;
    std::int32_t GetFieldData(short column, std::int16_t& value) override;
    std::int32_t GetFieldData(short column, std::uint8_t& value) override;

    // Change the current row in the block only; RowsetUpdate and RowsetAdd write it.
    virtual bool PutData(short column, const GUID& value);
    virtual bool PutData(short column, std::uint64_t value);
    virtual bool PutData(short column, std::int64_t value);
    virtual bool PutData(short column, std::istream& file);
    virtual bool PutData(short column, const std::uint8_t* bytes, std::uint32_t count);
    virtual bool PutData(short column, const std::vector<std::uint8_t>& bytes);
    virtual bool PutData(short column, const char* text);
    virtual bool PutData(short column, const SYSTEMTIME& value);
    virtual bool PutData(short column, const TIMESTAMP_STRUCT& value);
    virtual bool PutData(short column, const TIME_STRUCT& value);
    virtual bool PutData(short column, const DATE_STRUCT& value);
    virtual bool PutData(short column, double value);
    virtual bool PutData(short column, float value);
    virtual bool PutData(short column, std::uint32_t value);
    virtual bool PutData(short column, std::int32_t value);
    virtual bool PutData(short column, std::uint16_t value);
    virtual bool PutData(short column, std::int16_t value);
    virtual bool PutData(short column, std::uint8_t value);

    // The block column's type for a C type; allocates nothing.
    static void CreateDataBuffer(CDBBulkVariant& value, short cType);

protected:
    void PreBindFields() override;
    bool ValidateMod(std::uint16_t row, std::uint16_t status);

private:
    int CurrentRow();
    template <class T>
    std::int32_t ReadRow(short column, T& value);
    template <class... Value>
    bool WriteRow(short column, Value&&... value);
    template <class Change>
    bool ChangeRows(std::uint16_t row, std::uint16_t status, Change change);

    std::vector<CDBBulkFieldValue> m_pBulkFieldValues;
    std::string m_strSqlQuery;
    std::string m_strConnectString;
    std::uint16_t m_wRowsetPos = 0;
    // The columns PutData changed in each row of the block since it was fetched.
    std::vector<std::vector<bool>> m_changed;
};
