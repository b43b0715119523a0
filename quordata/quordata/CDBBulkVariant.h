// One column of a fetched block: every row's value in one array bound to the driver, one
// length or indicator per row, and per row what the tagged value offers for one value.
#pragma once
#include <quordata/CODBCFieldInfoEx.h>

#include <odbc/Odbc.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class CDBVariantEx;
struct SYSTEMTIME;

class CDBBulkVariant
{
public:
    CDBBulkVariant() = default;
    // A copy is a second view of the same arrays; only the original frees them.
    CDBBulkVariant(const CDBBulkVariant& other);
    CDBBulkVariant& operator=(const CDBBulkVariant& other);
    // A move hands the arrays, and freeing them, to the new column.
    CDBBulkVariant(CDBBulkVariant&& other) noexcept;
    CDBBulkVariant& operator=(CDBBulkVariant&& other) noexcept;
    virtual ~CDBBulkVariant();

    // Frees the arrays (when this column owns them) and empties the column.
    void Clear();

    // Row indexes are from 0. A NULL row makes every GetData return -1 and leave its target.
    bool IsDataNull(int row) const;
    // The row's slot of a STRING or BINARY column; null for other columns.
    char* GetItemStr(int row) const;
    unsigned char* GetItemBinary(int row) const;

    // The row's value as an owned value of the column's type; null for a NULL row.
    void GetItem(int row, CDBVariantEx& value) const;
    // Writes a value of the column's type into the row; a null value makes it NULL. A text
    // or bytes longer than the slot are cut to it.
    void SetItem(int row, const CDBVariantEx& value);

    std::int32_t GetData(int row, std::uint8_t& value) const;
    std::int32_t GetData(int row, std::int16_t& value) const;
    std::int32_t GetData(int row, std::uint16_t& value) const;
    std::int32_t GetData(int row, std::int32_t& value) const;
    std::int32_t GetData(int row, std::uint32_t& value) const;
    std::int32_t GetData(int row, float& value) const;
    std::int32_t GetData(int row, double& value) const;
    std::int32_t GetData(int row, std::int64_t& value) const;
    std::int32_t GetData(int row, std::uint64_t& value) const;
    std::int32_t GetData(int row, DATE_STRUCT& value) const;
    std::int32_t GetData(int row, TIME_STRUCT& value) const;
    std::int32_t GetData(int row, TIMESTAMP_STRUCT& value) const;
    std::int32_t GetData(int row, SYSTEMTIME& value) const;
    std::int32_t GetData(int row, GUID& value) const;
    // A negative precision means 2 decimals.
    std::int32_t GetData(int row, std::string& text, int precision) const;
    // With a null buffer or a size of 0, the count needed.
    std::int32_t GetData(int row, std::uint8_t* buffer, std::uint32_t size) const;
    std::int32_t GetData(int row, std::vector<std::uint8_t>& bytes) const;
    std::int32_t GetData(int row, std::ostream& file) const;

    // Each refuses (false, the row unchanged) a row outside the block, a conversion the
    // column's type does not take, and a text or bytes that do not fit the row's slot.
    bool PutData(int row, std::uint8_t value);
    bool PutData(int row, std::int16_t value);
    bool PutData(int row, std::uint16_t value);
    bool PutData(int row, std::int32_t value);
    bool PutData(int row, std::uint32_t value);
    bool PutData(int row, float value);
    bool PutData(int row, double value);
    bool PutData(int row, std::int64_t value);
    bool PutData(int row, std::uint64_t value);
    bool PutData(int row, const DATE_STRUCT& value);
    bool PutData(int row, const TIME_STRUCT& value);
    bool PutData(int row, const TIMESTAMP_STRUCT& value);
    bool PutData(int row, const SYSTEMTIME& value);
    bool PutData(int row, const GUID& value);
    // A null text makes the row NULL.
    bool PutData(int row, const char* text);
    // Null bytes make the row NULL.
    bool PutData(int row, const std::uint8_t* bytes, std::uint32_t count);
    bool PutData(int row, const std::vector<std::uint8_t>& bytes);
    // The whole stream, from its start.
    bool PutData(int row, std::istream& file);

    // A value longer than its row's slot, read whole by the record: reads of the row give
    // it instead of the slot's start. Cleared with every new block.
    void SetWholeValue(int row, std::string value);
    void ClearWholeValues() { m_whole.clear(); }
    // The row's value was cut by its slot and is not held whole.
    bool IsDataTruncated(int row) const;

    std::uint32_t m_dwType = 0;
    std::int32_t m_nRows = 0;
    // Width of one row's slot of a STRING (terminator included) or BINARY column.
    std::int32_t m_nItemSize = 0;
    SQLLEN* m_plLength = nullptr;
    const char* m_pszDateFormat = nullptr;
    void* m_pData = nullptr;

private:
    std::size_t NaturalSize() const;
    void* Slot(int row) const;
    bool InBlock(int row) const { return row >= 0 && row < m_nRows && m_pData && m_plLength; }
    // A value of the column's own type, of a row that is not NULL and not held whole, is
    // copied from its slot as the view would give it, without the view.
    bool ReadsDirectly(int row, std::uint32_t type) const
    {
        return m_dwType == type && m_whole.empty() && !IsDataNull(row);
    }
    // A view of the row through the tagged value, for its conversions.
    void View(int row, CDBVariantEx& view) const;
    // A row's value through the view: -1 for NULL, else the view's read into the target.
    template <class... Target>
    std::int32_t Read(int row, Target&&... target) const;
    template <class T>
    bool Write(int row, const T& value);
    bool StoreText(int row, const std::string& text);
    bool StoreBytes(int row, const std::uint8_t* bytes, std::size_t count);

    bool m_owner = true;
    std::map<int, std::string> m_whole;
};

// A column's description with its block of values.
class CDBBulkFieldValue : public CODBCFieldInfoEx
{
public:
    CDBBulkVariant m_varValue;
};
