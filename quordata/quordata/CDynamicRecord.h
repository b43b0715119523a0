// The recordset for SQL whose columns are known only when it runs: one value cell per
// result column, bound through the field exchange, read and written by column index.
#pragma once
#include <quordata/CDBFieldValue.h>
#include <quordata/CODBCRecord.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CDynamicRecord : public CODBCRecord
{
public:
    explicit CDynamicRecord(CDatabase* database = nullptr);
    ~CDynamicRecord() override;

    void SetSqlQuery(const char* sql) { m_strSqlQuery = sql ? sql : ""; }
    const std::string& GetSqlQuery() const { return m_strSqlQuery; }
    void SetConnectString(const char* connect) { m_strConnectString = connect ? connect : ""; }
    const std::string& GetConnectString() const { return m_strConnectString; }
    std::string GetDefaultSQL() override;
    std::string GetDefaultConnect() override;

    void Close() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Column `column` (from 0, below the field count): its description and its cell.
    const CDBFieldValue& GetField(short column) const;

    // The cell of the current row in a plain type: the count, -1 for NULL or a conversion
    // the cell refuses.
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

    // Writes a cell of the row being edited or added (AFX_SQL_ERROR_ILLEGAL_MODE outside
    // Edit and AddNew); the field is then written by Update, whatever the value. False,
    // and the cell unchanged, for a conversion it refuses. A null text or null bytes make
    // the field NULL.
    virtual bool PutData(short column, const GUID& value);
    virtual bool PutData(short column, std::uint64_t value);
    virtual bool PutData(short column, std::int64_t value);
    // The whole stream from its start.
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

protected:
    void PreBindFields() override;

private:
    template <class T>
    std::int32_t ReadCell(short column, T& value);
    template <class... Value>
    bool WriteCell(short column, Value&&... value);
    bool WriteNull(short column);

    // One cell per result column while open; its size never changes then, so the cells'
    // addresses stay bound.
    std::vector<CDBFieldValue> m_pFieldValues;
    std::string m_strSqlQuery;
    std::string m_strConnectString;
};
