// The rows of a SELECT written to a dBase III table file.
#include "ToDbf.h"

#include "Messages.h"
#include "SupportServices.h"
#include "TQuery.h"

#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <text/Format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs a SELECT and writes its rows as fixed-width records after a header and a list of field
// descriptors. toDBF turns the query's columns into Field entries, whose widths and offsets then
// drive both the descriptors and the layout of the records. The header goes out first with a
// record count of zero, because the count is known only after the last row, and is written again
// in place at the end. Rows gather in a buffer that is flushed in blocks, and DbfFile owns the
// descriptor through the many early returns.
constexpr std::size_t HeaderSize = 32;
constexpr std::size_t DescriptorSize = 32;
constexpr std::size_t FlushBytes = 64 * 1024;

// One column as laid out in a record. The offset counts from the start of the record, whose byte 0
// belongs to no field, so the first field has offset 1.
struct Field
{
    char type = 'C';
    int length = 0;
    int decimals = 0;
    std::size_t offset = 0;
    std::string name;
};

// The file, closed when the export ends however it ends.
class DbfFile
{
public:
    explicit DbfFile(const std::string& path)
        : m_fd(::open(folders::ToOsPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666))
    {
    }
    ~DbfFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The bytes written of `data`, all of them unless the write failed.
    std::size_t Write(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const char*>(data);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t written = ::write(m_fd, bytes + done, size - done);
            // A signal that arrives before anything is written is no failure, so the call is
            // repeated; a short write simply continues from `done`.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
        return done;
    }
    // pwrite leaves the file position alone. A short write counts as failure here and is not
    // continued.
    bool WriteAt(const void* data, std::size_t size, off_t offset)
    {
        return ::pwrite(m_fd, data, size, offset) == static_cast<ssize_t>(size);
    }
    // ftruncate does not move the file position, so without the seek the next write would land
    // past the new end and leave a gap of zeros.
    bool Truncate(off_t size) { return ::ftruncate(m_fd, size) == 0 && ::lseek(m_fd, size, SEEK_SET) == size; }

private:
    int m_fd;
};

// Low byte first, whatever the host's byte order: 385 (0x0181) is stored as 0x81, 0x01. Higher
// bits are dropped, so the caller must check the range.
void PutUint16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutUint32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The header length covers this block, the descriptors and their one-byte terminator: 3 fields
// give 32 * 4 + 1 = 129, which is also where the first record starts.
std::string Header(std::uint32_t records, std::size_t fields, std::size_t recordLength)
{
    std::string header(HeaderSize, '\0');
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    header[0] = 3;
    header[1] = static_cast<char>(local.tm_year);   // the year minus 1900
    header[2] = static_cast<char>(local.tm_mon + 1);
    header[3] = static_cast<char>(local.tm_mday);
    PutUint32(header, 4, records);
    PutUint16(header, 8, static_cast<std::uint32_t>(HeaderSize * (fields + 1) + 1));
    PutUint16(header, 10, static_cast<std::uint32_t>(recordLength));
    return header;
}

// Returns the code it is given, so that a caller can report and leave in one statement. The format
// must take exactly one string.
int Refuse(int result, const char* format, const std::string& argument)
{
    zDbMessage("to_DBF Error", format, argument.c_str());
    return result;
}

}

int toDBF(const std::string& fileName, int option, const std::string& sql)
{
    std::size_t start = 0;
    while (start < sql.size() && start < 20 && sql[start] == ' ')
        ++start;
    if (!text::EqualNoCase(std::string_view(sql).substr(start, 6), "SELECT"))
        return -1;
    const std::string name = expandPathName(fileName.c_str(), false);
    // Opening truncates an existing file before the query has run, so a refused query leaves it
    // empty.
    DbfFile file(name);
    if (!file.IsOpen())
        return Refuse(-2, "can't create file %s\n", name);
    const std::string text = sql.substr(start);
    TQuery query(text.c_str(), 20, 0);
    query.ExecSQL();
    if (query.state() != zsql::StateReady || query.columnCount() == 0)
        return Refuse(-3, "string is NOT valid select\n%s\n", text);

    // The digits are independent: 0 turns on all three conversions, 1 only switches off the code
    // page, 110 only the two widenings.
    const bool toOem = option % 10 == 0;
    const bool widenIntegers = option / 10 % 10 == 0;
    const bool widenDecimals = option / 100 % 10 == 0;
    std::vector<Field> fields;
    // Starts at 1 for the deletion mark that opens a record; the space it is filled with means
    // "not deleted".
    std::size_t recordLength = 1;
    for (int column = 1; column <= query.columnCount(); ++column) {
        Field field;
        const int columnClass = query.colType(column);
        if (columnClass == zsql::ClassInteger || columnClass == zsql::ClassNumber) {
            field.type = 'N';
            field.length = query.colSize(column);
            field.decimals = std::max(query.colScale(column), 0);
            if (field.length == 0) {
                field.length = 18;
                field.decimals = 4;
            }
            // With size 10 and scale 2 the field becomes 12 wide: one place for the sign, one for
            // the decimal point. With the hundreds digit set, a ClassNumber column of that size
            // gets 11.
            if (widenDecimals && field.decimals != 0)
                ++field.length;
            else if (widenIntegers && columnClass == zsql::ClassInteger)
                ++field.length;
            if (field.decimals != 0)
                ++field.length;
            // The descriptor holds the length in a single byte.
            field.length = std::min(field.length, 255);
        } else if (columnClass == zsql::ClassDate) {
            field.type = 'D';
            field.length = 8;
        } else {
            field.type = 'C';
            field.length = std::clamp(query.colSize(column), 1, 255);
        }
        // Ten bytes at most, so that a zero byte still ends the name before the type at byte 11.
        field.name = std::string(query.colName(column)).substr(0, 10);
        field.offset = recordLength;
        recordLength += static_cast<std::size_t>(field.length);
        fields.push_back(std::move(field));
    }
    // The header keeps both lengths in 16 bits.
    if (recordLength > 0xFFFF || HeaderSize * (fields.size() + 1) + 1 > 0xFFFF)
        return Refuse(-9, "too many or too long columns for a DBF file\n%s\n", text);

    if (file.Write(Header(0, fields.size(), recordLength).data(), HeaderSize) != HeaderSize)
        return Refuse(-4, "1. can't write into file %s\n", fileName);
    std::string descriptors;
    for (const Field& field : fields) {
        std::string descriptor(DescriptorSize, '\0');
        std::memcpy(descriptor.data(), field.name.data(), field.name.size());
        descriptor[11] = field.type;
        PutUint32(descriptor, 12, static_cast<std::uint32_t>(field.offset));
        descriptor[16] = static_cast<char>(field.length);
        descriptor[17] = static_cast<char>(field.decimals);
        descriptors += descriptor;
    }
    descriptors += '\x0D';
    if (file.Write(descriptors.data(), descriptors.size()) != descriptors.size())
        return Refuse(-5, "2. can't write into file %s\n", fileName);

    const off_t dataStart = static_cast<off_t>(HeaderSize + descriptors.size());
    std::uint32_t records = 0;     // whole records on disk
    std::uint32_t pending = 0;     // records in the buffer
    std::string buffer;
    std::string record(recordLength, ' ');
    std::string value(256, '\0');
    bool failed = false;
    // Writes the buffered records; on a failure the file keeps only its whole records.
    const auto flush = [&] {
        const std::size_t written = file.Write(buffer.data(), buffer.size());
        if (written == buffer.size()) {
            records += pending;
        } else {
            // A partly written record is not counted: with records of 100 bytes, 250 bytes written
            // add 2, and the truncation removes the other 50.
            records += static_cast<std::uint32_t>(written / recordLength);
            file.Truncate(dataStart + static_cast<off_t>(records) * static_cast<off_t>(recordLength));
            failed = true;
        }
        buffer.clear();
        pending = 0;
    };
    for (int end = query.endFlag(); end == 0 && !failed; end = query.Next()) {
        // Back to spaces for the new row, so a null number or date, skipped below, stays blank
        // instead of keeping the previous row's value.
        record.assign(recordLength, ' ');
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field& field = fields[i];
            const int column = static_cast<int>(i) + 1;
            std::string piece;
            if (field.type == 'N') {
                if (query.isNull(column) == 1)
                    continue;
                piece = text::Format("%*.*f", field.length, field.decimals,
                                     query.Asdouble(column));
            } else if (field.type == 'D') {
                if (query.isNull(column) == 1)
                    continue;
                const int count = query.Asstring(column, value.data(), 255);
                const std::string date(value.data(), static_cast<std::size_t>(std::max(count, 0)));
                // Takes the digits by position, dropping the separators: "2024-03-15" becomes
                // "20240315". Shorter text leaves the field blank.
                if (date.size() >= 10)
                    piece = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
            } else {
                const int count = query.Asstring(column, value.data(), field.length);
                piece.assign(value.data(), static_cast<std::size_t>(std::max(count, 0)));
                if (toOem)
                    piece = text::Cp1251ToCodePage(piece, text::CodePage::Oem866);
            }
            // Keeps a long value out of the next column and the record at its fixed length; a
            // shorter one remains padded on the right with spaces.
            piece.resize(std::min(piece.size(), static_cast<std::size_t>(field.length)));
            record.replace(field.offset, piece.size(), piece);
        }
        buffer += record;
        ++pending;
        if (buffer.size() >= FlushBytes)
            flush();
    }
    if (!failed && !buffer.empty())
        flush();
    int result = 0;
    if (failed) {
        zDbMessage("to_DBF Error", "3. can't write record %d into file %s\n",
                   static_cast<int>(records), fileName.c_str());
        result = -8;
    }
    const char endByte = 0x1A;
    // An earlier -8 is kept in preference to -6. The end mark is not counted as a record.
    if (file.Write(&endByte, 1) != 1 && result == 0)
        result = -6;
    // Now carries the number of whole records on disk, also after a failed flush, so the shortened
    // file stays readable.
    const std::string header = Header(records, fields.size(), recordLength);
    if (!file.WriteAt(header.data(), header.size(), 0)) {
        zDbMessage("to_DBF Error", "4. can't rewrite file %s\n", fileName.c_str());
        return result != 0 ? result : -7;
    }
    return result;
}
