// dBASE III table files (DBF): the descriptors made from ODBC column descriptions, an
// empty file written from them, the rows of a recordset copied into one, and a file read
// and updated record by record. Texts are the system's code page 1251 bytes.
#pragma once
#include <quordata/CDBTypedPtrArrayEx.h>

#include <odbc/Odbc.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CODBCRecord;
struct CODBCFieldInfo;

// The byte layouts of the file, copied as they stand (little-endian).
#pragma pack(push, 1)
struct CDBFBinaryDate
{
    std::uint8_t year = 0;   // the year minus 1900
    std::uint8_t month = 0;
    std::uint8_t day = 0;
};

struct CDBFHead
{
    std::uint8_t version = 0;
    CDBFBinaryDate lastUpdate;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;   // 32 x fields + 33
    std::uint16_t recordLength = 0;   // 1 + the widths of the fields
    std::uint8_t reserved[20] = {};
};

struct CFieldDBF
{
    char name[11] = {};       // zero-filled; byte 10 is always zero after reading
    char type = 0;            // 'C' text, 'N' number, 'D' date
    std::uint32_t offset = 0; // of the field inside the record; the first has 1
    std::uint8_t width = 0;
    std::uint8_t decimals = 0;
    std::uint8_t reserved[14] = {};
};
#pragma pack(pop)

static_assert(sizeof(CDBFHead) == 32 && sizeof(CFieldDBF) == 32, "the file's layouts");
static_assert(std::endian::native == std::endian::little, "the layouts are little-endian");

// One open file, its descriptors and one record in a buffer. Positions and values report
// failure by their result; nothing raises. A file whose header, descriptors or records do
// not fit it is refused when opened, so no read goes outside the file or the record.
class CDataBaseFile
{
public:
    CDataBaseFile();
    ~CDataBaseFile();
    CDataBaseFile(const CDataBaseFile&) = delete;
    CDataBaseFile& operator=(const CDataBaseFile&) = delete;

    // Opens the file (code page 1251 path) for reading, or for update, reads its header
    // and descriptors and, when it has records, the first one. False when it cannot be
    // opened, does not fit, or its first record cannot be read.
    bool Open(const char* path, bool readOnly);
    // Writes pending changes and closes; false when a write or the close failed. A closed
    // object answers true.
    bool Close();

    // Reads the header and the descriptors of the open file; the record length, or 0 when
    // they do not fit the file (a header or record length that lies, a field outside the
    // record, more records than the file holds).
    int InitFields();

    // Makes record n current, writing pending changes first; false for n outside the
    // records, or when the write or the read fails (the buffer is then kept).
    bool Seek(std::int32_t n);
    // Writes pending changes and makes a new blank record past the end current, to be
    // written by Flush (or the next Seek, AddNew or Close). False for a read-only file or
    // when the pending write fails.
    bool AddNew();
    // Writes the buffer at the current record's place when it was changed; a new record
    // counts in the header, which takes today's date. False when a write fails; the
    // buffer then stays pending.
    bool Flush();
    // The current record is marked deleted (its first byte is not a blank).
    bool IsDeleted() const;

    // Null for an index outside the descriptors.
    const CFieldDBF* GetField(int index) const;
    int GetFieldCount() const { return m_arrFields.GetSize(); }
    std::uint32_t GetRecordCount() const { return m_head.recordCount; }
    const CDBFHead& GetHead() const { return m_head; }
    std::int32_t GetCurrentRecord() const { return m_nCurRecord; }

    // Into the current record's buffer. False for a read-only file, an index outside the
    // fields, or no current record. A text longer than its field is cut and a shorter one
    // padded with blanks; numbers are right-aligned; a number wider than its field is
    // refused and leaves the field as it was.
    bool SetValue(int field, const char* text);
    bool SetValue(int field, std::int16_t value);
    bool SetValue(int field, std::int32_t value);
    bool SetValue(int field, std::int64_t value);
    bool SetValue(int field, double value);
    bool SetValue(int field, float value);
    bool SetValue(int field, const GUID& value);
    // "YYYYMMDD"; false for a field narrower than 8.
    bool SetValue(int field, const TIMESTAMP_STRUCT& value);

    // From the current record. Text: the field without its trailing and leading blanks.
    // Numbers only from "N" fields (decimal; false when the value does not fit), a GUID
    // only from a "C" field in its braced form, a date only from a "D" field of 8 digits
    // (YYYYMMDD) or 6 (YYMMDD: 00 to 49 are the 2000s); the date is cleared first.
    bool GetValue(int field, std::string& text) const;
    bool GetValue(int field, std::int16_t& value) const;
    bool GetValue(int field, std::int32_t& value) const;
    bool GetValue(int field, std::int64_t& value) const;
    bool GetValue(int field, float& value) const;
    bool GetValue(int field, double& value) const;
    bool GetValue(int field, GUID& value) const;
    bool GetValue(int field, TIMESTAMP_STRUCT& value) const;

private:
    // The field's bytes in the buffer, when there is a record and such a field.
    char* FieldBytes(int field) const;
    bool WriteAt(std::uint64_t position, const void* bytes, std::size_t length);
    bool StoreText(int field, const std::string& text, bool refuseLonger);
    bool NumberText(int field, std::string& text) const;

    std::string m_strPath;
    std::FILE* m_pFile = nullptr;
    std::int32_t m_nCurRecord = -1;
    CDBTypedPtrArrayEx<CFieldDBF*> m_arrFields;
    std::vector<char> m_pRecord;   // the record length and a terminating zero
    bool m_bReadOnly = false;
    bool m_bModified = false;
    CDBFHead m_head;
};

// Appends one zero-filled descriptor per column to `fields` (which owns them): name (its
// first 9 characters), type, displacement, width and decimals by the column's SQL type (a
// precision beyond a byte gives the widest field, 255). False at the first column of a type that has no field (those before it stay).
bool ConvertODBCtoDBF(const CODBCFieldInfo* columns, std::uint16_t count,
                      CDBTypedPtrArrayEx<CFieldDBF*>& fields);
// Writes an empty file of the descriptors: header (today's date, no records), the
// descriptors and the end marks. An existing file is replaced only when the new one is
// whole. False when there is no descriptor or the file cannot be written.
bool CreateDBFile(const char* path, const CDBTypedPtrArrayEx<CFieldDBF*>& fields);
// Copies the rows of the record from its current one to its end into a new file at
// `path`. The file appears only when the copy is whole and on the disk: a failure (a column
// type without a field, a number wider than its field, a write that fails, a full disk)
// returns false and leaves no file of its own, and any earlier file of that name as it
// was. A NULL gives a blank field.
bool CopyODBCtoDBF(const char* path, CODBCRecord& record);
