// The recordset of the system: any SQL text with parameters added at run time, a check that
// the text has no more markers than parameters, column values read by index into plain
// types, the identity of an inserted row taken from the insert itself, column properties.
#pragma once
#include <quordata/CDBFieldValue.h>
#include <quordata/CDBTypedPtrArrayEx.h>

#include <odbc/CRecordset.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CArrayPointParam;
class CDatabase;
struct SYSTEMTIME;

// The server is SQL Server, or PostgreSQL with the compatibility schema, where the system's
// T-SQL runs as it does on SQL Server. A closed connection answers false.
bool IsMS_SQL_Server(CDatabase* database);

class CODBCRecord : public CRecordset
{
public:
    explicit CODBCRecord(CDatabase* database = nullptr);
    ~CODBCRecord() override;

    // False only when no statement can be allocated; every other failure raises, the
    // record closed first. A text is run as it is given; with too few parameters for its
    // markers the open raises before anything runs.
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;
    // As Open, but a given text makes a read-only record.
    virtual bool OpenNew(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
                         std::uint32_t options = none);
    // Deletes the parameters: they are added again before the next open.
    void Close() override;
    // After an insert, GetIdentity gives the new row's identity, from the insert itself.
    bool Update() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Parameters, in marker order; each returns its index.
    short AddParam(short cType, short paramType, int columnSize, short sqlType, short scale);
    short AddParamValue(std::uint8_t value, short paramType);
    short AddParamValue(std::int16_t value, short paramType);
    short AddParamValue(std::uint16_t value, short paramType);
    short AddParamValue(std::int32_t value, short paramType);
    short AddParamValue(std::uint32_t value, short paramType);
    short AddParamValue(float value, short paramType);
    short AddParamValue(double value, short paramType);
    short AddParamValue(std::int64_t value, short paramType);
    short AddParamValue(const GUID& value, short paramType);
    short AddParamValue(const TIMESTAMP_STRUCT& value, short paramType);
    // The column size is raised to the text's length and its terminator.
    short AddParamValue(const char* text, short paramType, int columnSize, short sqlType,
                        short scale);
    short AddParamValue(const std::uint8_t* bytes, std::uint32_t count, short paramType,
                        int columnSize);
    short AddParamValue(const std::vector<std::uint8_t>& bytes, short paramType, int columnSize);
    // -1, and nothing added, for a value of a type that has no parameter form.
    short AddParamValue(const CDBVariantEx& value, short paramType, int columnSize);
    // The list's parameters, bound to the list's (caller's) buffers.
    void AddParamPoint(CArrayPointParam& params);
    // CInvalidArgException for an index outside the list.
    CDBParamValue& GetParam(short index) const;
    int GetDynParamCount() const { return m_arrParams.GetSize(); }

    // Columns of the current row by index (from 0), read from the driver: the count read,
    // -1 for NULL or a refused conversion. A column can be read once per row.
    virtual std::int32_t GetFieldData(short column, GUID& value);
    virtual std::int32_t GetFieldData(short column, std::ostream& file);
    virtual std::int32_t GetFieldData(short column, std::uint8_t* buffer, std::uint32_t size);
    virtual std::int32_t GetFieldData(short column, std::vector<std::uint8_t>& bytes);
    virtual std::int32_t GetFieldData(short column, std::string& text, int precision);
    virtual std::int32_t GetFieldData(short column, SYSTEMTIME& value);
    virtual std::int32_t GetFieldData(short column, TIMESTAMP_STRUCT& value);
    virtual std::int32_t GetFieldData(short column, TIME_STRUCT& value);
    virtual std::int32_t GetFieldData(short column, DATE_STRUCT& value);
    virtual std::int32_t GetFieldData(short column, std::uint64_t& value);
    virtual std::int32_t GetFieldData(short column, std::int64_t& value);
    virtual std::int32_t GetFieldData(short column, double& value);
    virtual std::int32_t GetFieldData(short column, float& value);
    virtual std::int32_t GetFieldData(short column, std::uint32_t& value);
    virtual std::int32_t GetFieldData(short column, std::int32_t& value);
    virtual std::int32_t GetFieldData(short column, std::uint16_t& value);
    virtual std::int32_t GetFieldData(short column, std::int16_t& value);
    virtual std::int32_t GetFieldData(short column, std::uint8_t& value);
    virtual bool IsFieldDataNull(short column);

    bool IsFieldAutoIncrement(short column);
    bool IsFieldCaseSensitive(short column);
    // False also when the driver does not know.
    bool IsFieldUpdatable(short column);
    short IsFieldSearchable(short column);

    void SetSizeLONGVAR(std::uint32_t size) { m_dwSizeLONGVAR = size; }
    std::uint32_t GetSizeLONGVAR() const { return m_dwSizeLONGVAR; }
    // The texts are not copied: they must live as long as the record uses them.
    void SetFormatDate(const char* format) { m_pszFormatDate = format; }
    void SetFormatDateTime(const char* format) { m_pszFormatDateTime = format; }
    const char* GetIdentity() const { return m_strIdentity.c_str(); }
    short GetIdentityTypeSQL() const { return m_nIdentityTypeSQL; }

    // The C type a column of an SQL type is read as: GUIDs as GUIDs, wide texts as 8-bit
    // texts, BIGINT as a 64-bit integer, everything else as the framework reads it.
    static short GetDefaultFieldTypeEx(short sqlType);
    // Makes the value ready for a C type: its type code, its length and (held by value) its
    // owned object.
    static void CreateDataBuffer(CDBVariantEx& value, short cType);

    CDBTypedPtrArrayEx<CDBParamValue*> m_arrParams;
    // Bytes of a long text or binary column bound by the dynamic records.
    std::uint32_t m_dwSizeLONGVAR = 2048;
    std::string m_strIdentity;
    std::int16_t m_nIdentityTypeSQL = 0;
    const char* m_pszFormatDateTime = nullptr;
    const char* m_pszFormatDate = nullptr;
    bool m_bMSSQLServer = false;

protected:
    // Reads column `column` (from 0) of the current row as `cType`: the driver's length or
    // indicator. AFX_SQL_ERROR_FIELD_NOT_FOUND for a column outside the result.
    virtual SQLLEN GetFieldData(short column, short cType, void* buffer, SQLLEN length);
    // Columns of no described size become long texts or long bytes of 2^29.
    void CorrectSQLType();
    // The dynamic records' cells, one per result column: its description, the record's date
    // format and the type `makeBuffer` gives for the column's C type; then the field count
    // and, with fields or parameters, the status arrays. For CDBFieldValue and
    // CDBBulkFieldValue.
    template <class Field, class Value>
    void MakeFieldValues(std::vector<Field>& fields, void (*makeBuffer)(Value&, short));
    // The decimals a dynamic record's cell is read as text with: -1 for the column's
    // described precision, 2 for any other of 0 or less.
    static int TextPrecision(int precision, const CODBCFieldInfoEx& column)
    {
        if (precision == -1)
            precision = static_cast<int>(column.m_nPrecision);
        return precision <= 0 ? 2 : precision;
    }
    // Reads the identity the insert on `statement` returned.
    void ReadIdentity(SQLHSTMT statement);
    // Frees the 64-bit and GUID caches before the framework frees the others.
    virtual void FreeDataCacheEx();
    // On SQL Server the insert is followed by a query of SCOPE_IDENTITY() in the same
    // batch; on PostgreSQL the insert itself returns its identity column.
    bool GetIdentityScript(std::string& script) override;
    void BuildOpenSQL(const char* sql) override;
    void CheckPreparedStatement() override;

private:
    // The description of result column `column` for a cell of the dynamic records: the
    // framework's, the driver's attributes, and long columns (PostgreSQL's text among them,
    // which has no size limit) sized m_dwSizeLONGVAR.
    void DescribeColumn(short column, CODBCFieldInfoEx& field);
    bool OpenWith(unsigned openType, const char* sql, std::uint32_t options, bool fresh);
    bool m_openFresh = false;
    short AppendParam(CDBParamValue* entry);
    void RequireColumn(short column);
    SQLLEN NumericAttribute(short column, SQLUSMALLINT attribute);
    std::int32_t ReadWhole(short column, SQLSMALLINT cType, std::string& value);
    template <class T>
    std::int32_t ReadFixed(short column, T& value, short cType);
};
