// DBF files: every length the file gives is checked against its size and its record
// before it is used; every write and the close are checked, and a new file takes its name
// only once it is whole.
#include "quordata/CDataBaseFile.h"

#include "quordata/CODBCRecord.h"

#include "GuidText_p.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <odbc/CODBCFieldInfo.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <sqlext.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

#include <sys/stat.h>

namespace {

constexpr std::uint8_t Version = 3;
constexpr std::size_t NameLength = 9;   // of the 11 name bytes, the writer fills 9
constexpr std::uint16_t SmallestHeader = 33;

CDBFBinaryDate Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CDBFBinaryDate date;
    // The year byte counts from 1900, as dBASE readers take it (2024 is 124).
    date.year = static_cast<std::uint8_t>(local.tm_year);
    date.month = static_cast<std::uint8_t>(local.tm_mon + 1);
    date.day = static_cast<std::uint8_t>(local.tm_mday);
    return date;
}

// The header and descriptors of an empty file of `fields`.
bool EmptyTableBytes(const CDBTypedPtrArrayEx<CFieldDBF*>& fields, std::string& bytes)
{
    const std::uint64_t headerLength = 32ull * fields.GetSize() + SmallestHeader;
    std::uint64_t recordLength = 1;
    for (const CFieldDBF* field : fields)
        recordLength += field->width;
    if (headerLength > 0xFFFF || recordLength > 0xFFFF)
        return false;
    CDBFHead head;
    head.version = Version;
    head.lastUpdate = Today();
    head.headerLength = static_cast<std::uint16_t>(headerLength);
    head.recordLength = static_cast<std::uint16_t>(recordLength);
    bytes.assign(reinterpret_cast<const char*>(&head), sizeof head);
    for (const CFieldDBF* field : fields)
        bytes.append(reinterpret_cast<const char*>(field), sizeof *field);
    bytes.push_back('\x0D');
    bytes.push_back('\x1A');
    return true;
}

bool ParseInteger(const std::string& text, long long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno != ERANGE;
}

int Digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            value = value * 10 + (text[i] - '0');
    return value;
}

}

CDataBaseFile::CDataBaseFile() = default;

CDataBaseFile::~CDataBaseFile()
{
    Close();
}

bool CDataBaseFile::Open(const char* path, bool readOnly)
{
    Close();
    if (!path)
        return false;
    const std::string osPath = folders::ToOsPath(path);
    m_pFile = std::fopen(osPath.c_str(), readOnly ? "rb" : "rb+");
    if (!m_pFile)
        return false;
    m_strPath = path;
    m_bReadOnly = readOnly;
    m_bModified = false;
    m_nCurRecord = -1;
    const int recordLength = InitFields();
    if (recordLength <= 0) {
        Close();
        return false;
    }
    m_pRecord.assign(static_cast<std::size_t>(recordLength) + 1, 0);
    if (m_head.recordCount == 0)
        return true;
    if (Seek(0))
        return true;
    Close();
    return false;
}

bool CDataBaseFile::Close()
{
    if (!m_pFile)
        return true;
    bool done = Flush();
    m_pRecord.clear();
    m_arrFields.DeleteAll();
    if (m_bReadOnly) {
        std::fclose(m_pFile);
    } else {
        done = std::ferror(m_pFile) == 0 && done;
        done = std::fclose(m_pFile) == 0 && done;
    }
    m_pFile = nullptr;
    m_nCurRecord = -1;
    m_bModified = false;
    m_head = CDBFHead();
    m_strPath.clear();
    return done;
}

int CDataBaseFile::InitFields()
{
    m_arrFields.DeleteAll();
    m_head = CDBFHead();
    if (!m_pFile)
        return 0;
    struct stat status{};
    if (::fstat(::fileno(m_pFile), &status) != 0 || status.st_size < 0)
        return 0;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(status.st_size);
    CDBFHead head;
    if (std::fseek(m_pFile, 0, SEEK_SET) != 0 || std::fread(&head, sizeof head, 1, m_pFile) != 1)
        return 0;
    // The lengths must describe what the file holds: a header of at least one terminator,
    // a record of at least the deletion flag, and every record within the file.
    if (head.headerLength < SmallestHeader || head.headerLength > fileSize
        || head.recordLength < 1
        || head.headerLength + std::uint64_t(head.recordCount) * head.recordLength > fileSize)
        return 0;
    const int count = (head.headerLength - SmallestHeader) / 32;
    for (int i = 0; i < count; ++i) {
        auto field = std::make_unique<CFieldDBF>();
        if (std::fread(field.get(), sizeof *field, 1, m_pFile) != 1) {
            m_arrFields.DeleteAll();
            return 0;
        }
        field->name[10] = 0;
        if (field->width == 0 || field->offset == 0
            || std::uint64_t(field->offset) + field->width > head.recordLength) {
            m_arrFields.DeleteAll();
            return 0;
        }
        m_arrFields.Add(std::move(field));
    }
    m_head = head;
    return head.recordLength;
}

bool CDataBaseFile::Seek(std::int32_t n)
{
    if (!m_pFile || n < 0 || static_cast<std::uint32_t>(n) >= m_head.recordCount)
        return false;
    if (n == m_nCurRecord)
        return true;
    if (!Flush())
        return false;
    const std::uint64_t position = m_head.headerLength + std::uint64_t(n) * m_head.recordLength;
    if (position > static_cast<std::uint64_t>(std::numeric_limits<long>::max())
        || std::fseek(m_pFile, static_cast<long>(position), SEEK_SET) != 0
        || std::fread(m_pRecord.data(), m_head.recordLength, 1, m_pFile) != 1)
        return false;
    m_pRecord[m_head.recordLength] = 0;
    m_nCurRecord = n;
    return true;
}

bool CDataBaseFile::AddNew()
{
    if (!m_pFile || m_bReadOnly || !Flush())
        return false;
    m_nCurRecord = static_cast<std::int32_t>(m_head.recordCount);
    std::fill(m_pRecord.begin(), m_pRecord.end() - 1, ' ');
    m_pRecord.back() = 0;
    m_bModified = true;
    return true;
}

bool CDataBaseFile::WriteAt(std::uint64_t position, const void* bytes, std::size_t length)
{
    return position <= static_cast<std::uint64_t>(std::numeric_limits<long>::max())
           && std::fseek(m_pFile, static_cast<long>(position), SEEK_SET) == 0
           && std::fwrite(bytes, 1, length, m_pFile) == length;
}

bool CDataBaseFile::Flush()
{
    if (!m_pFile || !m_bModified || m_bReadOnly || m_nCurRecord < 0)
        return true;
    const std::uint64_t position =
        m_head.headerLength + std::uint64_t(m_nCurRecord) * m_head.recordLength;
    if (!WriteAt(position, m_pRecord.data(), m_head.recordLength))
        return false;
    if (static_cast<std::uint32_t>(m_nCurRecord) == m_head.recordCount) {
        // The header counts the record only once the record is written.
        CDBFHead head = m_head;
        ++head.recordCount;
        head.lastUpdate = Today();
        if (!WriteAt(0, &head, sizeof head))
            return false;
        m_head = head;
    }
    m_bModified = false;
    return true;
}

bool CDataBaseFile::IsDeleted() const
{
    return !m_pRecord.empty() && m_pRecord[0] != ' ';
}

const CFieldDBF* CDataBaseFile::GetField(int index) const
{
    if (index < 0 || index >= m_arrFields.GetSize())
        return nullptr;
    return m_arrFields[index];
}

char* CDataBaseFile::FieldBytes(int field) const
{
    const CFieldDBF* descriptor = GetField(field);
    if (!descriptor || m_pRecord.empty() || m_nCurRecord < 0)
        return nullptr;
    return const_cast<char*>(m_pRecord.data()) + descriptor->offset;
}

// A text longer than its field is cut, as a fixed-width field holds it; a number cut so
// would read back as another number, so one wider than its field is refused.
bool CDataBaseFile::StoreText(int field, const std::string& text, bool refuseLonger)
{
    char* bytes = FieldBytes(field);
    if (m_bReadOnly || !bytes)
        return false;
    const std::size_t width = GetField(field)->width;
    if (refuseLonger && text.size() > width)
        return false;
    const std::size_t kept = std::min(text.size(), width);
    std::memcpy(bytes, text.data(), kept);
    std::memset(bytes + kept, ' ', width - kept);
    m_bModified = true;
    return true;
}

bool CDataBaseFile::SetValue(int field, const char* text)
{
    return StoreText(field, text ? text : "", false);
}

bool CDataBaseFile::SetValue(int field, std::int16_t value)
{
    return SetValue(field, static_cast<std::int32_t>(value));
}

bool CDataBaseFile::SetValue(int field, std::int32_t value)
{
    const CFieldDBF* descriptor = GetField(field);
    return descriptor
           && StoreText(field, text::Format("%*d", int(descriptor->width), int(value)), true);
}

bool CDataBaseFile::SetValue(int field, std::int64_t value)
{
    const CFieldDBF* descriptor = GetField(field);
    return descriptor
           && StoreText(field,
                        text::Format("%*lld", int(descriptor->width), static_cast<long long>(value)),
                        true);
}

bool CDataBaseFile::SetValue(int field, double value)
{
    const CFieldDBF* descriptor = GetField(field);
    return descriptor
           && StoreText(field,
                        text::Format("%*.*f", int(descriptor->width), int(descriptor->decimals),
                                     value),
                        true);
}

bool CDataBaseFile::SetValue(int field, float value)
{
    return SetValue(field, static_cast<double>(value));
}

bool CDataBaseFile::SetValue(int field, const GUID& value)
{
    return StoreText(field, quordata::GuidText(value), false);
}

bool CDataBaseFile::SetValue(int field, const TIMESTAMP_STRUCT& value)
{
    const CFieldDBF* descriptor = GetField(field);
    if (!descriptor || descriptor->width < 8)
        return false;
    return StoreText(field, text::Format("%4d%02d%02d", value.year, value.month, value.day),
                     false);
}

bool CDataBaseFile::GetValue(int field, std::string& text) const
{
    const char* bytes = FieldBytes(field);
    if (!bytes)
        return false;
    const std::string_view value(bytes, GetField(field)->width);
    const std::size_t last = value.find_last_not_of(' ');
    const std::size_t first = value.find_first_not_of(' ');
    text = last == std::string_view::npos ? std::string()
                                          : std::string(value.substr(first, last - first + 1));
    return true;
}

// The text of a number field, read as the C library's decimal conversions read it.
bool CDataBaseFile::NumberText(int field, std::string& text) const
{
    const CFieldDBF* descriptor = GetField(field);
    return descriptor && descriptor->type == 'N' && GetValue(field, text);
}

bool CDataBaseFile::GetValue(int field, std::int16_t& value) const
{
    std::int64_t wide = 0;
    if (!GetValue(field, wide) || wide < SHRT_MIN || wide > SHRT_MAX)
        return false;
    value = static_cast<std::int16_t>(wide);
    return true;
}

bool CDataBaseFile::GetValue(int field, std::int32_t& value) const
{
    std::int64_t wide = 0;
    if (!GetValue(field, wide) || wide < INT_MIN || wide > INT_MAX)
        return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool CDataBaseFile::GetValue(int field, std::int64_t& value) const
{
    std::string text;
    long long parsed = 0;
    if (!NumberText(field, text) || !ParseInteger(text, parsed))
        return false;
    value = parsed;
    return true;
}

bool CDataBaseFile::GetValue(int field, float& value) const
{
    double wide = 0;
    if (!GetValue(field, wide))
        return false;
    value = static_cast<float>(wide);
    return true;
}

bool CDataBaseFile::GetValue(int field, double& value) const
{
    std::string text;
    if (!NumberText(field, text))
        return false;
    value = std::atof(text.c_str());
    return true;
}

bool CDataBaseFile::GetValue(int field, GUID& value) const
{
    const CFieldDBF* descriptor = GetField(field);
    std::string text;
    if (!descriptor || descriptor->type != 'C' || !GetValue(field, text))
        return false;
    GUID parsed{};
    if (!quordata::ReadGuid(text.c_str(), parsed))
        return false;
    value = parsed;
    return true;
}

bool CDataBaseFile::GetValue(int field, TIMESTAMP_STRUCT& value) const
{
    value = TIMESTAMP_STRUCT{};
    const CFieldDBF* descriptor = GetField(field);
    const char* bytes = FieldBytes(field);
    if (!bytes || descriptor->type != 'D')
        return false;
    if (descriptor->width == 8) {
        value.year = static_cast<SQLSMALLINT>(Digits(bytes, 4));
        value.month = static_cast<SQLUSMALLINT>(Digits(bytes + 4, 2));
        value.day = static_cast<SQLUSMALLINT>(Digits(bytes + 6, 2));
        return true;
    }
    if (descriptor->width == 6) {
        const int year = Digits(bytes, 2);
        value.year = static_cast<SQLSMALLINT>(year < 50 ? 2000 + year : 1900 + year);
        value.month = static_cast<SQLUSMALLINT>(Digits(bytes + 2, 2));
        value.day = static_cast<SQLUSMALLINT>(Digits(bytes + 4, 2));
        return true;
    }
    return false;
}

bool ConvertODBCtoDBF(const CODBCFieldInfo* columns, std::uint16_t count,
                      CDBTypedPtrArrayEx<CFieldDBF*>& fields)
{
    std::uint32_t offset = 1;
    for (std::uint16_t i = 0; i < count; ++i) {
        const CODBCFieldInfo& column = columns[i];
        auto field = std::make_unique<CFieldDBF>();
        std::strncpy(field->name, column.m_strName.c_str(), NameLength);
        switch (column.m_nSQLType) {
        case SQL_CHAR:
        case SQL_VARCHAR:
            field->type = 'C';
            field->width = static_cast<std::uint8_t>(
                std::clamp<SQLULEN>(column.m_nPrecision, 1, 255));
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE: {
            // Taken whole, not as its low byte: a precision of 300 is a wide field (cut at
            // the largest width below), not one of 44.
            unsigned precision =
                static_cast<unsigned>(std::min<SQLULEN>(column.m_nPrecision, 255));
            unsigned decimals = static_cast<unsigned>(
                std::clamp<int>(column.m_nScale, 0, static_cast<int>(precision)));
            if (precision == 0) {
                precision = 18;
                decimals = 4;
            }
            // A floating column has no scale: its fraction would be rounded away, so it gets
            // places of its own beside its whole digits.
            const bool floating = column.m_nSQLType == SQL_FLOAT
                                  || column.m_nSQLType == SQL_REAL
                                  || column.m_nSQLType == SQL_DOUBLE;
            if (floating) {
                decimals = column.m_nSQLType == SQL_REAL ? 6 : 10;
                precision += decimals;
            }
            field->type = 'N';
            // A sign and a decimal point beside the digits; never beyond a byte.
            field->width = static_cast<std::uint8_t>(
                std::min(255u, precision + 1 + (decimals > 0 ? 1u : 0u)));
            // The places after the point leave room for a digit and the point before them.
            field->decimals = static_cast<std::uint8_t>(
                decimals > 0 ? std::min(decimals, field->width - 2u) : 0u);
            break;
        }
        case SQL_INTEGER:
            field->type = 'N';
            field->width = 11;
            break;
        case SQL_SMALLINT:
        case SQL_BIT:
        case SQL_TINYINT:
            field->type = 'N';
            field->width = 6;
            break;
        case SQL_BIGINT:
            field->type = 'N';
            field->width = 21;
            break;
        case SQL_GUID:
            field->type = 'C';
            field->width = 41;
            break;
        case SQL_DATE:
        case SQL_TIME:
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP:
            field->type = 'D';
            field->width = 8;
            break;
        default:
            return false;
        }
        field->offset = offset;
        offset += field->width;
        fields.Add(std::move(field));
    }
    return true;
}

bool CreateDBFile(const char* path, const CDBTypedPtrArrayEx<CFieldDBF*>& fields)
{
    std::string bytes;
    if (!path || fields.IsEmpty() || !EmptyTableBytes(fields, bytes))
        return false;
    return folders::WriteWholeFile(folders::ToOsPath(path), bytes);
}

namespace {

// Reads a column of the record's row and stores it in its field; false when the field
// cannot hold the value (a number wider than the field), which fails the copy. A NULL
// (read as -1) leaves the field blank.
bool CopyField(CODBCRecord& record, short column, SQLSMALLINT sqlType, const CFieldDBF& field,
               CDataBaseFile& file)
{
    if (field.type == 'D') {
        TIMESTAMP_STRUCT value{};
        return record.GetFieldData(column, value) < 0 || file.SetValue(column, value);
    }
    if (field.type != 'N') {
        std::string value;
        return record.GetFieldData(column, value, -1) < 0
               || file.SetValue(column, value.c_str());
    }
    switch (sqlType) {
    case SQL_INTEGER: {
        std::int32_t value = 0;
        return record.GetFieldData(column, value) < 0 || file.SetValue(column, value);
    }
    case SQL_SMALLINT:
    case SQL_BIT:
    case SQL_TINYINT: {
        std::int16_t value = 0;
        return record.GetFieldData(column, value) < 0 || file.SetValue(column, value);
    }
    case SQL_BIGINT: {
        std::int64_t value = 0;
        return record.GetFieldData(column, value) < 0 || file.SetValue(column, value);
    }
    default: {
        double value = 0;
        return record.GetFieldData(column, value) < 0 || file.SetValue(column, value);
    }
    }
}

}

bool CopyODBCtoDBF(const char* path, CODBCRecord& record)
{
    const short columnCount = record.GetODBCFieldCount();
    if (!path || columnCount <= 0)
        return false;
    std::vector<CODBCFieldInfo> columns(static_cast<std::size_t>(columnCount));
    for (short i = 0; i < columnCount; ++i)
        record.GetODBCFieldInfo(i, columns[static_cast<std::size_t>(i)]);
    CDBTypedPtrArrayEx<CFieldDBF*> fields;
    std::string bytes;
    if (!ConvertODBCtoDBF(columns.data(), static_cast<std::uint16_t>(columnCount), fields)
        || !EmptyTableBytes(fields, bytes))
        return false;

    folders::WholeFile whole(folders::ToOsPath(path));
    if (!whole.Write(bytes))
        return false;
    CDataBaseFile file;
    if (!file.Open(folders::FromOsPath(whole.OsTemporaryPath()).c_str(), false))
        return false;
    for (; !record.IsEOF(); record.MoveNext()) {
        if (!file.AddNew())
            return false;
        for (short i = 0; i < columnCount; ++i)
            if (!CopyField(record, i, columns[static_cast<std::size_t>(i)].m_nSQLType,
                           *fields[i], file))
                return false;
        if (!file.Flush())
            return false;
    }
    return file.Close() && whole.Commit();
}
