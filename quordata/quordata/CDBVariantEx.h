// The value cell of the database layer: a type code and a value, owned or standing in
// front of a buffer of someone else's (a bound parameter, a bulk column), converted to and
// from the plain types callers use. Conversions never raise: a read returns the size or
// length read and -1 when refused, a write returns false when refused; a refused
// conversion leaves value and target as they were.
#pragma once
#include <odbc/CDBVariant.h>
#include <odbc/Odbc.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct SYSTEMTIME;

// The system's own type codes beside the framework's 0 to 9.
constexpr std::uint32_t DBVT_GUID = 15;
constexpr std::uint32_t DBVT_INT64 = 16;

class CDBVariantEx
{
public:
    CDBVariantEx();
    CDBVariantEx(const CDBVariantEx& other);
    virtual ~CDBVariantEx();

    // Type, buffer size and length come along; this value keeps its own date format. A
    // value by reference gives a second reference to the same datum; owned data is copied.
    CDBVariantEx& operator=(const CDBVariantEx& other);
    // Frees what the value owns and makes it null and by value; buffer size, length and
    // date format stay.
    void Clear();

    // Each makes the value by value of the source's own type.
    CDBVariantEx& operator=(std::uint8_t value);
    CDBVariantEx& operator=(std::int16_t value);
    CDBVariantEx& operator=(std::uint16_t value);
    CDBVariantEx& operator=(std::int32_t value);
    CDBVariantEx& operator=(std::uint32_t value);
    CDBVariantEx& operator=(float value);
    CDBVariantEx& operator=(double value);
    CDBVariantEx& operator=(const char* value);
    CDBVariantEx& operator=(std::int64_t value);
    CDBVariantEx& operator=(std::uint64_t value);
    CDBVariantEx& operator=(const DATE_STRUCT& value);
    CDBVariantEx& operator=(const TIME_STRUCT& value);
    CDBVariantEx& operator=(const TIMESTAMP_STRUCT& value);
    CDBVariantEx& operator=(const SYSTEMTIME& value);
    CDBVariantEx& operator=(const GUID& value);
    CDBVariantEx& operator=(const std::vector<std::uint8_t>& value);
    CDBVariantEx& operator=(std::istream& file);

    std::int32_t GetData(std::uint8_t& value) const;
    std::int32_t GetData(std::int16_t& value) const;
    std::int32_t GetData(std::uint16_t& value) const;
    std::int32_t GetData(std::int32_t& value) const;
    std::int32_t GetData(std::uint32_t& value) const;
    std::int32_t GetData(float& value) const;
    std::int32_t GetData(double& value) const;
    std::int32_t GetData(std::int64_t& value) const;
    std::int32_t GetData(std::uint64_t& value) const;
    std::int32_t GetData(DATE_STRUCT& value) const;
    std::int32_t GetData(TIME_STRUCT& value) const;
    std::int32_t GetData(TIMESTAMP_STRUCT& value) const;
    std::int32_t GetData(SYSTEMTIME& value) const;
    std::int32_t GetData(GUID& value) const;
    // The value as text; a negative precision means 2 decimals for SINGLE and DOUBLE.
    std::int32_t GetData(std::string& text, int precision) const;
    // Text (with its terminating zero) or bytes into the caller's buffer; with a null
    // buffer or a size of 0 the count needed.
    std::int32_t GetData(std::uint8_t* buffer, std::uint32_t size) const;
    std::int32_t GetData(std::vector<std::uint8_t>& bytes) const;
    // Writes at the stream's position.
    std::int32_t GetData(std::ostream& file) const;

    bool PutData(std::uint8_t value);
    bool PutData(std::int16_t value);
    bool PutData(std::uint16_t value);
    bool PutData(std::int32_t value);
    bool PutData(std::uint32_t value);
    bool PutData(float value);
    bool PutData(double value);
    bool PutData(std::int64_t value);
    bool PutData(std::uint64_t value);
    bool PutData(const DATE_STRUCT& value);
    bool PutData(const TIME_STRUCT& value);
    bool PutData(const TIMESTAMP_STRUCT& value);
    bool PutData(const SYSTEMTIME& value);
    // Into an integer: decimal, hexadecimal only after "0x"; into BOOL: "TRUE" or "1".
    bool PutData(const char* value);
    bool PutData(const std::uint8_t* bytes, std::uint32_t count);
    bool PutData(const std::vector<std::uint8_t>& bytes);
    // Reads the whole stream from its start.
    bool PutData(std::istream& file);
    bool PutData(const GUID& value);

    std::uint32_t m_dwType = DBVT_NULL;
    // The slot holds the address of an outside datum, which is never freed.
    bool m_bRef = false;
    // Size in bytes of a referenced raw text or byte buffer; above 0 with m_bRef marks one.
    std::int32_t m_nBufferSize = -1;
    // Length or indicator of the datum, as ODBC writes it.
    SQLLEN m_nLength = -1;
    // strftime format of a timestamp read as text; null: the locale's short date and time.
    const char* m_pszDateFormat = nullptr;
    union {
        std::int32_t m_boolVal;
        std::uint8_t m_chVal;
        std::int16_t m_iVal;
        std::int32_t m_lVal;
        float m_fltVal;
        double m_dblVal;
        TIMESTAMP_STRUCT* m_pdate;
        std::string* m_pstring;
        std::vector<std::uint8_t>* m_pbinary;
        GUID* m_pguid;
        std::int64_t m_i64Val;
        // By reference: the outside datum, of the type the type code says.
        void* m_pvVal;
    };

private:
    template <class T>
    T* Datum() const;
    bool IsRawBuffer() const { return m_bRef && m_nBufferSize > 0; }
    bool Readable() const;
    bool Writable(std::uint32_t typeWhenNull);
    void CopyFrom(const CDBVariantEx& other);
    bool StoreText(const char* text, std::size_t length);
    bool StoreBytes(const std::uint8_t* bytes, std::size_t count);
    bool StoreTimestamp(const TIMESTAMP_STRUCT& value);
    // A date, a time or a SYSTEMTIME copied into the DATE value's timestamp.
    template <class Parts>
    bool StoreDateParts(const Parts& value);
    bool PutNumber(int sourceKind, std::int64_t integer, double real);
    bool ReadWide(std::int64_t& integer, double& real, bool& isReal) const;
    // Integers as they are, texts read as decimals, reals cut toward zero when allowed.
    bool ReadWhole(std::int64_t& whole, bool longs, bool reals) const;
};
