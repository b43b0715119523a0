// The small read-only recordsets that carry single values of a query: a number, a text, an
// (id, name) pair. Their SQL always comes from the caller; columns are read by position.
// They read forward, which is how OpenRecordSet opens every recordset.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CDatabase;

namespace odbc {
class Statement;
}

namespace quorcore {

// The common part: open on a text, the current row, the end of the rows.
class ValueRecordset
{
public:
    enum OpenType { dynaset, snapshot, forwardOnly, dynamic };
    enum OpenOptions : std::uint32_t { none = 0x0, readOnly = 0x4 };

    explicit ValueRecordset(CDatabase* database);
    virtual ~ValueRecordset();
    ValueRecordset(const ValueRecordset&) = delete;
    ValueRecordset& operator=(const ValueRecordset&) = delete;

    // Runs the text (the default SQL when it is null) and reads the first row. Database
    // failures raise CDBException; a closed or missing connection is one too.
    virtual bool Open(std::uint32_t openType = snapshot, const char* sql = nullptr,
                      std::uint32_t options = none);
    virtual void Close();
    bool IsOpen() const { return m_statement != nullptr; }
    // True when there is no current row: the query gave none, or the last was passed.
    bool IsEOF() const { return m_eof; }
    void MoveNext();

    virtual std::string GetDefaultConnect() const { return "ODBC;"; }
    virtual std::string GetDefaultSQL() const { return {}; }

    CDatabase* m_pDatabase = nullptr;

protected:
    // Reads the current row into the value members.
    virtual void ReadRow(odbc::Statement& statement) = 0;
    // The members' initial values, for a recordset without a current row.
    virtual void ClearRow() = 0;

    static void ReadInteger(odbc::Statement& statement, std::uint16_t column,
                            std::int32_t& value, bool& isNull);
    static void ReadText(odbc::Statement& statement, std::uint16_t column, std::string& value,
                         bool& isNull);

private:
    void Fetch();

    std::unique_ptr<odbc::Statement> m_statement;
    bool m_eof = true;
};

}

// One 32-bit integer column.
class CRecSetLong : public quorcore::ValueRecordset
{
public:
    explicit CRecSetLong(CDatabase* database = nullptr);
    ~CRecSetLong() override;

    // A null value reads as 0.
    bool IsFieldNull(const void* field) const;

    std::int32_t m_lValue = 0;

protected:
    void ReadRow(odbc::Statement& statement) override;
    void ClearRow() override;

private:
    bool m_valueNull = false;
};

// One text column.
class CRecSetString : public quorcore::ValueRecordset
{
public:
    explicit CRecSetString(CDatabase* database = nullptr);
    ~CRecSetString() override;

    // A null value reads as an empty text.
    bool IsFieldNull(const void* field) const;

    std::string m_strValue;

protected:
    void ReadRow(odbc::Statement& statement) override;
    void ClearRow() override;

private:
    bool m_valueNull = false;
};

// An integer column and a text column: the (id, name) rows of combo boxes and lists.
class CRecSetType : public quorcore::ValueRecordset
{
public:
    explicit CRecSetType(CDatabase* database = nullptr);
    ~CRecSetType() override;

    bool IsFieldNull(const void* field) const;

    std::int32_t m_nId = 0;
    std::string m_strName;

protected:
    void ReadRow(odbc::Statement& statement) override;
    void ClearRow() override;

private:
    bool m_idNull = false;
    bool m_nameNull = false;
};
