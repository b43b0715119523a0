// The tagged value: its two conversion matrices (reading into plain types, writing from
// them), raw buffers of bound parameters, text forms.
#include "quordata/CDBVariantEx.h"

#include "quordata/DateTimeFunctions.h"

#include "GuidText_p.h"
#include "RealText_p.h"
#include "StreamContent_p.h"

#include <text/CaseRules.h>
#include <text/Format.h>
#include <time/COleDateTime.h>
#include <time/SystemTime.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

constexpr std::int32_t Refused = -1;

// A timestamp made by a date or a time alone starts at the automation date's zero.
constexpr TIMESTAMP_STRUCT ZeroTimestamp{1899, 12, 30, 0, 0, 0, 0};

template <class Target>
bool Fits(std::int64_t value)
{
    return value >= std::numeric_limits<Target>::min()
           && value <= std::numeric_limits<Target>::max();
}

// A real cut toward zero, when the integer type can hold it.
template <class Target>
bool TowardZero(double value, Target& out)
{
    if (!std::isfinite(value))
        return false;
    const double cut = std::trunc(value);
    if (cut < static_cast<double>(std::numeric_limits<Target>::min())
        || cut >= -static_cast<double>(std::numeric_limits<Target>::min()))
        return false;
    out = static_cast<Target>(cut);
    return true;
}

bool FitsFloat(double value)
{
    return !std::isfinite(value) || std::fabs(value) <= FLT_MAX;
}

// The standard decimal reading of a text (blanks, sign, digits up to the first other
// character; 0 without digits), refusing a number too large for 64 bits.
bool ReadDecimal(const char* text, std::int64_t& value)
{
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    if (errno == ERANGE)
        return false;
    value = read;
    return true;
}

// Text written into an integer: decimal, hexadecimal only after an explicit "0x".
bool ReadInteger(const char* text, std::int64_t& value)
{
    if (!text) {
        value = 0;
        return true;
    }
    std::string_view rest = text::TrimLeftView(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        std::uint64_t magnitude = 0;
        for (char c : rest.substr(2)) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break;
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() >> 4))
                return false;
            magnitude = magnitude * 16 + static_cast<unsigned>(digit);
        }
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        value = negative ? -static_cast<std::int64_t>(magnitude)
                         : static_cast<std::int64_t>(magnitude);
        return true;
    }
    return ReadDecimal(text, value);
}

double ReadReal(const char* text)
{
    return quordata::ReadRealText(text);
}

enum class Source { UChar, Short, Long, Float, Double, Int64 };

}

template <class T>
T* CDBVariantEx::Datum() const
{
    if (m_bRef)
        return static_cast<T*>(m_pvVal);
    auto* self = const_cast<CDBVariantEx*>(this);
    if constexpr (std::is_same_v<T, TIMESTAMP_STRUCT>)
        return self->m_pdate;
    else if constexpr (std::is_same_v<T, std::string>)
        return self->m_pstring;
    else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>)
        return self->m_pbinary;
    else if constexpr (std::is_same_v<T, GUID>)
        return self->m_pguid;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return &self->m_chVal;
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return &self->m_iVal;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return &self->m_lVal;
    else if constexpr (std::is_same_v<T, float>)
        return &self->m_fltVal;
    else if constexpr (std::is_same_v<T, double>)
        return &self->m_dblVal;
    else
        return &self->m_i64Val;
}

CDBVariantEx::CDBVariantEx() : m_i64Val(0) {}

CDBVariantEx::CDBVariantEx(const CDBVariantEx& other) : m_i64Val(0)
{
    CopyFrom(other);
    m_pszDateFormat = other.m_pszDateFormat;
}

CDBVariantEx::~CDBVariantEx()
{
    Clear();
}

CDBVariantEx& CDBVariantEx::operator=(const CDBVariantEx& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CDBVariantEx::CopyFrom(const CDBVariantEx& other)
{
    Clear();
    m_nBufferSize = other.m_nBufferSize;
    m_nLength = other.m_nLength;
    if (other.m_bRef) {
        m_bRef = true;
        m_pvVal = other.m_pvVal;
        m_dwType = other.m_dwType;
        return;
    }
    switch (other.m_dwType) {
    case DBVT_DATE:
        m_pdate = new TIMESTAMP_STRUCT(*other.m_pdate);
        break;
    case DBVT_STRING:
        m_pstring = new std::string(*other.m_pstring);
        break;
    case DBVT_BINARY:
        m_pbinary = new std::vector<std::uint8_t>(*other.m_pbinary);
        break;
    case DBVT_GUID:
        m_pguid = new GUID(*other.m_pguid);
        break;
    default:
        m_i64Val = other.m_i64Val;
    }
    m_dwType = other.m_dwType;
}

void CDBVariantEx::Clear()
{
    if (!m_bRef) {
        switch (m_dwType) {
        case DBVT_DATE:
            delete m_pdate;
            break;
        case DBVT_STRING:
            delete m_pstring;
            break;
        case DBVT_BINARY:
            delete m_pbinary;
            break;
        case DBVT_GUID:
            delete m_pguid;
            break;
        default:
            break;
        }
    }
    m_dwType = DBVT_NULL;
    m_bRef = false;
    m_i64Val = 0;
}

bool CDBVariantEx::Readable() const
{
    return m_dwType != DBVT_NULL && !(m_bRef && !m_pvVal);
}

bool CDBVariantEx::Writable(std::uint32_t typeWhenNull)
{
    if (m_bRef)
        return m_pvVal != nullptr && m_dwType != DBVT_NULL;
    if (m_dwType != DBVT_NULL)
        return true;
    switch (typeWhenNull) {
    case DBVT_DATE:
        m_pdate = new TIMESTAMP_STRUCT(ZeroTimestamp);
        break;
    case DBVT_STRING:
        m_pstring = new std::string;
        break;
    case DBVT_BINARY:
        m_pbinary = new std::vector<std::uint8_t>;
        break;
    case DBVT_GUID:
        m_pguid = new GUID{};
        break;
    default:
        m_i64Val = 0;
    }
    m_dwType = typeWhenNull;
    return true;
}

// Reading.

bool CDBVariantEx::ReadWide(std::int64_t& integer, double& real, bool& isReal) const
{
    isReal = false;
    switch (m_dwType) {
    case DBVT_BOOL:
        integer = *Datum<std::int32_t>() != 0;
        return true;
    case DBVT_UCHAR:
        integer = *Datum<std::uint8_t>();
        return true;
    case DBVT_SHORT:
        integer = *Datum<std::int16_t>();
        return true;
    case DBVT_LONG:
        integer = *Datum<std::int32_t>();
        return true;
    case DBVT_INT64:
        integer = *Datum<std::int64_t>();
        return true;
    case DBVT_SINGLE:
        real = *Datum<float>();
        isReal = true;
        return true;
    case DBVT_DOUBLE:
        real = *Datum<double>();
        isReal = true;
        return true;
    default:
        return false;
    }
}

namespace {

// The text of a STRING value: the owned or outside string, or a raw buffer read up to its
// first zero.
std::string_view TextOf(const CDBVariantEx& v, const std::string* string, bool raw)
{
    if (!raw)
        return *string;
    const char* buffer = static_cast<const char*>(v.m_pvVal);
    return std::string_view(buffer, strnlen(buffer, static_cast<std::size_t>(v.m_nBufferSize)));
}

// An unsigned target is read through its signed form and keeps that form's bits.
template <class Unsigned>
std::int32_t ReadThroughSigned(const CDBVariantEx& v, Unsigned& value)
{
    std::make_signed_t<Unsigned> same = 0;
    const std::int32_t read = v.GetData(same);
    if (read >= 0)
        value = static_cast<Unsigned>(same);
    return read;
}

}

std::int32_t CDBVariantEx::GetData(std::uint8_t& value) const
{
    if (!Readable())
        return Refused;
    if (m_dwType == DBVT_BOOL)
        value = *Datum<std::int32_t>() != 0;
    else if (m_dwType == DBVT_UCHAR)
        value = *Datum<std::uint8_t>();
    else
        return Refused;
    return 1;
}

bool CDBVariantEx::ReadWhole(std::int64_t& whole, bool longs, bool reals) const
{
    if (m_dwType == DBVT_STRING) {
        const std::string text(TextOf(*this, Datum<std::string>(), IsRawBuffer()));
        return ReadDecimal(text.c_str(), whole);
    }
    if (m_dwType == DBVT_LONG && !longs)
        return false;
    std::int64_t integer = 0;
    double real = 0;
    bool isReal = false;
    if (!ReadWide(integer, real, isReal))
        return false;
    if (isReal)
        return reals && TowardZero(real, whole);
    whole = integer;
    return true;
}

std::int32_t CDBVariantEx::GetData(std::int16_t& value) const
{
    std::int64_t whole = 0;
    if (!Readable() || !ReadWhole(whole, false, false) || !Fits<std::int16_t>(whole))
        return Refused;
    value = static_cast<std::int16_t>(whole);
    return 2;
}

std::int32_t CDBVariantEx::GetData(std::uint16_t& value) const
{
    return ReadThroughSigned(*this, value);
}

std::int32_t CDBVariantEx::GetData(std::int32_t& value) const
{
    std::int64_t whole = 0;
    if (!Readable() || !ReadWhole(whole, true, false) || !Fits<std::int32_t>(whole))
        return Refused;
    value = static_cast<std::int32_t>(whole);
    return 4;
}

std::int32_t CDBVariantEx::GetData(std::uint32_t& value) const
{
    return ReadThroughSigned(*this, value);
}

std::int32_t CDBVariantEx::GetData(double& value) const
{
    if (!Readable())
        return Refused;
    std::int64_t integer = 0;
    double real = 0;
    bool isReal = false;
    if (m_dwType == DBVT_STRING) {
        const std::string text(TextOf(*this, Datum<std::string>(), IsRawBuffer()));
        value = ReadReal(text.c_str());
        return 8;
    }
    if (!ReadWide(integer, real, isReal))
        return Refused;
    value = isReal ? real : static_cast<double>(integer);
    return 8;
}

std::int32_t CDBVariantEx::GetData(float& value) const
{
    if (!Readable())
        return Refused;
    if (m_dwType == DBVT_SINGLE) {
        value = *Datum<float>();
        return 4;
    }
    double wide = 0;
    if (GetData(wide) < 0 || !FitsFloat(wide))
        return Refused;
    value = static_cast<float>(wide);
    return 4;
}

std::int32_t CDBVariantEx::GetData(std::int64_t& value) const
{
    std::int64_t whole = 0;
    if (!Readable() || !ReadWhole(whole, true, true))
        return Refused;
    value = whole;
    return 8;
}

std::int32_t CDBVariantEx::GetData(std::uint64_t& value) const
{
    return ReadThroughSigned(*this, value);
}

std::int32_t CDBVariantEx::GetData(TIMESTAMP_STRUCT& value) const
{
    if (!Readable() || m_dwType != DBVT_DATE)
        return Refused;
    value = *Datum<TIMESTAMP_STRUCT>();
    return static_cast<std::int32_t>(sizeof(TIMESTAMP_STRUCT));
}

std::int32_t CDBVariantEx::GetData(DATE_STRUCT& value) const
{
    if (!Readable() || m_dwType != DBVT_DATE)
        return Refused;
    CopyDate(value, *Datum<TIMESTAMP_STRUCT>());
    return static_cast<std::int32_t>(sizeof(DATE_STRUCT));
}

std::int32_t CDBVariantEx::GetData(TIME_STRUCT& value) const
{
    if (!Readable() || m_dwType != DBVT_DATE)
        return Refused;
    CopyTime(value, *Datum<TIMESTAMP_STRUCT>());
    return static_cast<std::int32_t>(sizeof(TIME_STRUCT));
}

std::int32_t CDBVariantEx::GetData(SYSTEMTIME& value) const
{
    if (!Readable() || m_dwType != DBVT_DATE)
        return Refused;
    const TIMESTAMP_STRUCT& t = *Datum<TIMESTAMP_STRUCT>();
    SYSTEMTIME time{};
    if (!COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second).GetAsSystemTime(time))
        return Refused;
    value = time;
    return static_cast<std::int32_t>(sizeof(SYSTEMTIME));
}

std::int32_t CDBVariantEx::GetData(GUID& value) const
{
    if (!Readable() || m_dwType != DBVT_GUID)
        return Refused;
    value = *Datum<GUID>();
    return static_cast<std::int32_t>(sizeof(GUID));
}

std::int32_t CDBVariantEx::GetData(std::string& text, int precision) const
{
    text.clear();
    if (!Readable())
        return Refused;
    if (precision < 0)
        precision = 2;
    switch (m_dwType) {
    case DBVT_BOOL:
        text = *Datum<std::int32_t>() ? "TRUE" : "FALSE";
        break;
    case DBVT_UCHAR:
        text = text::Format("%d", *Datum<std::uint8_t>());
        break;
    case DBVT_SHORT:
        text = text::Format("%d", *Datum<std::int16_t>());
        break;
    case DBVT_LONG:
        text = text::Format("%d", *Datum<std::int32_t>());
        break;
    case DBVT_SINGLE:
        text = text::Format("%.*f", precision, static_cast<double>(*Datum<float>()));
        break;
    case DBVT_DOUBLE:
        text = text::Format("%.*f", precision, *Datum<double>());
        break;
    case DBVT_INT64:
        text = text::Format("%lld", static_cast<long long>(*Datum<std::int64_t>()));
        break;
    case DBVT_DATE: {
        const TIMESTAMP_STRUCT& t = *Datum<TIMESTAMP_STRUCT>();
        if (m_pszDateFormat) {
            text = COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second)
                       .Format(m_pszDateFormat);
        } else if (!DateTimeToString(t, text, false, false)) {
            return Refused;
        }
        break;
    }
    case DBVT_STRING:
        text = TextOf(*this, Datum<std::string>(), IsRawBuffer());
        break;
    case DBVT_BINARY:
        if (IsRawBuffer()) {
            const auto count = static_cast<int>(
                std::clamp<SQLLEN>(m_nLength, 0, static_cast<SQLLEN>(m_nBufferSize)));
            ByteToString(static_cast<const std::uint8_t*>(m_pvVal), count, text);
        } else {
            const std::vector<std::uint8_t>& bytes = *Datum<std::vector<std::uint8_t>>();
            ByteToString(bytes.data(), static_cast<int>(bytes.size()), text);
        }
        break;
    case DBVT_GUID:
        text = quordata::GuidText(*Datum<GUID>());
        break;
    default:
        return Refused;
    }
    return static_cast<std::int32_t>(text.size());
}

std::int32_t CDBVariantEx::GetData(std::uint8_t* buffer, std::uint32_t size) const
{
    if (!Readable())
        return Refused;
    if (m_dwType == DBVT_STRING) {
        const std::string_view text = TextOf(*this, Datum<std::string>(), IsRawBuffer());
        const auto needed = static_cast<std::uint32_t>(text.size() + 1);
        if (!buffer || size == 0)
            return static_cast<std::int32_t>(needed);
        if (needed < size) {
            std::memcpy(buffer, text.data(), text.size());
            buffer[text.size()] = 0;
            return static_cast<std::int32_t>(needed);
        }
        std::memcpy(buffer, text.data(), size - 1);
        buffer[size - 1] = 0;
        return static_cast<std::int32_t>(size - 1);
    }
    if (m_dwType == DBVT_BINARY) {
        const std::uint8_t* data;
        std::size_t count;
        if (IsRawBuffer()) {
            data = static_cast<const std::uint8_t*>(m_pvVal);
            count = static_cast<std::size_t>(
                std::clamp<SQLLEN>(m_nLength, 0, static_cast<SQLLEN>(m_nBufferSize)));
        } else {
            const std::vector<std::uint8_t>& bytes = *Datum<std::vector<std::uint8_t>>();
            data = bytes.data();
            count = bytes.size();
        }
        if (!buffer || size == 0)
            return static_cast<std::int32_t>(count);
        const std::size_t copied = std::min<std::size_t>(count, size);
        if (copied)
            std::memcpy(buffer, data, copied);
        return static_cast<std::int32_t>(copied);
    }
    return Refused;
}

std::int32_t CDBVariantEx::GetData(std::vector<std::uint8_t>& bytes) const
{
    const std::int32_t needed = GetData(nullptr, 0);
    if (needed <= 0)
        return needed;
    bytes.resize(static_cast<std::size_t>(needed));
    GetData(bytes.data(), static_cast<std::uint32_t>(needed));
    return needed;
}

std::int32_t CDBVariantEx::GetData(std::ostream& file) const
{
    std::vector<std::uint8_t> bytes;
    const std::int32_t count = GetData(bytes);
    if (count <= 0)
        return count;
    file.write(reinterpret_cast<const char*>(bytes.data()), count);
    return file ? count : Refused;
}

// Writing.

namespace {

std::uint32_t TypeOf(Source source)
{
    switch (source) {
    case Source::UChar:
        return DBVT_UCHAR;
    case Source::Short:
        return DBVT_SHORT;
    case Source::Long:
        return DBVT_LONG;
    case Source::Float:
        return DBVT_SINGLE;
    case Source::Double:
        return DBVT_DOUBLE;
    default:
        return DBVT_INT64;
    }
}

}

bool CDBVariantEx::StoreText(const char* source, std::size_t length)
{
    if (m_dwType != DBVT_STRING)
        return false;
    if (IsRawBuffer()) {
        // Room for the terminating zero: at most N - 1 characters arrive.
        char* buffer = static_cast<char*>(m_pvVal);
        const std::size_t copied =
            std::min(length, static_cast<std::size_t>(m_nBufferSize) - 1);
        if (copied)
            std::memcpy(buffer, source, copied);
        buffer[copied] = 0;
        m_nLength = SQL_NTS;
        return true;
    }
    Datum<std::string>()->assign(source ? source : "", source ? length : 0);
    return true;
}

bool CDBVariantEx::StoreBytes(const std::uint8_t* bytes, std::size_t count)
{
    if (m_dwType != DBVT_BINARY)
        return false;
    if (IsRawBuffer()) {
        const std::size_t copied =
            bytes ? std::min(count, static_cast<std::size_t>(m_nBufferSize)) : 0;
        if (copied)
            std::memcpy(m_pvVal, bytes, copied);
        m_nLength = static_cast<SQLLEN>(copied);
        return true;
    }
    std::vector<std::uint8_t>& target = *Datum<std::vector<std::uint8_t>>();
    if (bytes)
        target.assign(bytes, bytes + count);
    else
        target.clear();
    return true;
}

bool CDBVariantEx::StoreTimestamp(const TIMESTAMP_STRUCT& value)
{
    if (!Writable(DBVT_DATE) || m_dwType != DBVT_DATE)
        return false;
    *Datum<TIMESTAMP_STRUCT>() = value;
    return true;
}

template <class Parts>
bool CDBVariantEx::StoreDateParts(const Parts& value)
{
    if (!Writable(DBVT_DATE) || m_dwType != DBVT_DATE)
        return false;
    CopyDateTime(*Datum<TIMESTAMP_STRUCT>(), value);
    return true;
}

bool CDBVariantEx::PutNumber(int sourceKind, std::int64_t integer, double real)
{
    const auto source = static_cast<Source>(sourceKind);
    if (!Writable(TypeOf(source)))
        return false;
    const bool isReal = source == Source::Float || source == Source::Double;
    switch (m_dwType) {
    case DBVT_BOOL:
        *Datum<std::int32_t>() = isReal ? real != 0 : integer != 0;
        return true;
    case DBVT_UCHAR:
        if (source != Source::UChar)
            return false;
        *Datum<std::uint8_t>() = static_cast<std::uint8_t>(integer);
        return true;
    case DBVT_SHORT: {
        std::int16_t value = 0;
        if (source == Source::Int64)
            return false;
        if (isReal) {
            if (!TowardZero(real, value))
                return false;
        } else {
            // A number that does not fit is refused, never cut to its low bits.
            if (!Fits<std::int16_t>(integer))
                return false;
            value = static_cast<std::int16_t>(integer);
        }
        *Datum<std::int16_t>() = value;
        return true;
    }
    case DBVT_LONG: {
        std::int32_t value = 0;
        if (source == Source::Int64)
            return false;
        if (isReal) {
            if (!TowardZero(real, value))
                return false;
        } else {
            value = static_cast<std::int32_t>(integer);
        }
        *Datum<std::int32_t>() = value;
        return true;
    }
    case DBVT_SINGLE:
        if (source == Source::Int64)
            return false;
        if (isReal && !FitsFloat(real))
            return false;
        *Datum<float>() = isReal ? static_cast<float>(real) : static_cast<float>(integer);
        return true;
    case DBVT_DOUBLE:
        if (source == Source::Int64)
            return false;
        *Datum<double>() = isReal ? real : static_cast<double>(integer);
        return true;
    case DBVT_INT64: {
        std::int64_t value = integer;
        if (isReal && !TowardZero(real, value))
            return false;
        *Datum<std::int64_t>() = value;
        return true;
    }
    case DBVT_STRING: {
        std::string text;
        switch (source) {
        case Source::Float:
        case Source::Double:
            text = text::Format("%f", real);
            break;
        default:
            text = text::Format("%lld", static_cast<long long>(integer));
        }
        return StoreText(text.data(), text.size());
    }
    default:
        return false;
    }
}

bool CDBVariantEx::PutData(std::uint8_t value)
{
    return PutNumber(static_cast<int>(Source::UChar), value, 0);
}

bool CDBVariantEx::PutData(std::int16_t value)
{
    return PutNumber(static_cast<int>(Source::Short), value, 0);
}

bool CDBVariantEx::PutData(std::uint16_t value)
{
    return PutData(static_cast<std::int16_t>(value));
}

bool CDBVariantEx::PutData(std::int32_t value)
{
    return PutNumber(static_cast<int>(Source::Long), value, 0);
}

bool CDBVariantEx::PutData(std::uint32_t value)
{
    return PutData(static_cast<std::int32_t>(value));
}

bool CDBVariantEx::PutData(float value)
{
    return PutNumber(static_cast<int>(Source::Float), 0, value);
}

bool CDBVariantEx::PutData(double value)
{
    return PutNumber(static_cast<int>(Source::Double), 0, value);
}

bool CDBVariantEx::PutData(std::int64_t value)
{
    return PutNumber(static_cast<int>(Source::Int64), value, 0);
}

bool CDBVariantEx::PutData(std::uint64_t value)
{
    return PutData(static_cast<std::int64_t>(value));
}

bool CDBVariantEx::PutData(const DATE_STRUCT& value)
{
    return StoreDateParts(value);
}

bool CDBVariantEx::PutData(const TIME_STRUCT& value)
{
    return StoreDateParts(value);
}

bool CDBVariantEx::PutData(const TIMESTAMP_STRUCT& value)
{
    return StoreTimestamp(value);
}

bool CDBVariantEx::PutData(const SYSTEMTIME& value)
{
    return StoreDateParts(value);
}

bool CDBVariantEx::PutData(const char* value)
{
    if (!Writable(DBVT_STRING))
        return false;
    switch (m_dwType) {
    case DBVT_BOOL: {
        const std::string_view word = value ? text::TrimView(value) : std::string_view();
        *Datum<std::int32_t>() = text::EqualNoCase(word, "TRUE") || word == "1";
        return true;
    }
    case DBVT_UCHAR:
    case DBVT_SHORT:
    case DBVT_LONG:
    case DBVT_INT64: {
        std::int64_t number = 0;
        if (!ReadInteger(value, number))
            return false;
        switch (m_dwType) {
        case DBVT_UCHAR:
            if (!Fits<std::uint8_t>(number))
                return false;
            *Datum<std::uint8_t>() = static_cast<std::uint8_t>(number);
            return true;
        case DBVT_SHORT:
            if (!Fits<std::int16_t>(number))
                return false;
            *Datum<std::int16_t>() = static_cast<std::int16_t>(number);
            return true;
        case DBVT_LONG:
            if (!Fits<std::int32_t>(number))
                return false;
            *Datum<std::int32_t>() = static_cast<std::int32_t>(number);
            return true;
        default:
            *Datum<std::int64_t>() = number;
            return true;
        }
    }
    case DBVT_SINGLE: {
        const double number = ReadReal(value);
        if (!FitsFloat(number))
            return false;
        *Datum<float>() = static_cast<float>(number);
        return true;
    }
    case DBVT_DOUBLE:
        *Datum<double>() = ReadReal(value);
        return true;
    case DBVT_DATE: {
        COleDateTime date;
        if (!value || !date.ParseDateTime(value))
            return false;
        TIMESTAMP_STRUCT& t = *Datum<TIMESTAMP_STRUCT>();
        t.year = static_cast<SQLSMALLINT>(date.GetYear());
        t.month = static_cast<SQLUSMALLINT>(date.GetMonth());
        t.day = static_cast<SQLUSMALLINT>(date.GetDay());
        t.hour = static_cast<SQLUSMALLINT>(date.GetHour());
        t.minute = static_cast<SQLUSMALLINT>(date.GetMinute());
        t.second = static_cast<SQLUSMALLINT>(date.GetSecond());
        t.fraction = 0;
        return true;
    }
    case DBVT_STRING:
        return StoreText(value ? value : "", value ? std::strlen(value) : 0);
    case DBVT_BINARY:
        if (!value)
            return StoreBytes(nullptr, 0);
        // The text and its terminating zero.
        return StoreBytes(reinterpret_cast<const std::uint8_t*>(value), std::strlen(value) + 1);
    case DBVT_GUID: {
        GUID guid{};
        if (!quordata::ReadGuid(value, guid))
            return false;
        *Datum<GUID>() = guid;
        return true;
    }
    default:
        return false;
    }
}

bool CDBVariantEx::PutData(const std::uint8_t* bytes, std::uint32_t count)
{
    if (!Writable(DBVT_BINARY))
        return false;
    if (m_dwType == DBVT_STRING) {
        if (!bytes)
            return StoreText("", 0);
        return StoreText(reinterpret_cast<const char*>(bytes), count);
    }
    return StoreBytes(bytes, count);
}

bool CDBVariantEx::PutData(const std::vector<std::uint8_t>& bytes)
{
    return PutData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool CDBVariantEx::PutData(std::istream& file)
{
    if (m_dwType != DBVT_NULL && m_dwType != DBVT_STRING && m_dwType != DBVT_BINARY)
        return false;
    std::vector<std::uint8_t> content;
    if (!quordata::ReadStreamContent(file, content))
        return false;
    return PutData(content.data(), static_cast<std::uint32_t>(content.size()));
}

bool CDBVariantEx::PutData(const GUID& value)
{
    if (!Writable(DBVT_GUID))
        return false;
    if (m_dwType == DBVT_STRING) {
        const std::string text = quordata::GuidText(value);
        return StoreText(text.data(), text.size());
    }
    if (m_dwType != DBVT_GUID)
        return false;
    *Datum<GUID>() = value;
    return true;
}

// Typed assignments: a value by value of the source's own type.

namespace {

template <class T>
CDBVariantEx& Assign(CDBVariantEx& variant, T&& value)
{
    variant.Clear();
    variant.PutData(std::forward<T>(value));
    return variant;
}

}

CDBVariantEx& CDBVariantEx::operator=(std::uint8_t value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(std::int16_t value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(std::uint16_t value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(std::int32_t value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(std::uint32_t value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(float value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(double value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(const char* value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(std::int64_t value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(std::uint64_t value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(const DATE_STRUCT& value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(const TIME_STRUCT& value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(const TIMESTAMP_STRUCT& value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(const SYSTEMTIME& value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(const GUID& value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(const std::vector<std::uint8_t>& value)
{
    return Assign(*this, value);
}

CDBVariantEx& CDBVariantEx::operator=(std::istream& file)
{
    return Assign(*this, file);
}
