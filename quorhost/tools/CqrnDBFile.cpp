// The database file store: rows of a file table found by key or name, brought into a
// cache folder and stored back, every value bound and every row written by one statement.
#include "tools/CqrnDBFile.h"

#include <odbc/CDBException.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <quorpanes/CProgressDlg.h>
#include <quorstores/CX_FilesRec.h>
#include <text/CaseRules.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {


// Removes each occurrence, not just an outer pair, so callers run it once per bracket character.
std::string Without(std::string text, char bracket)
{
    text.erase(std::remove(text.begin(), text.end(), bracket), text.end());
    return text;
}

// A plain name of a table or column: letters (also of code page 1251), digits, "_", "."
// and a leading "#". Anything else never reaches a statement.
bool IsPlainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // "#tmp_1" and "dbo.x_docs" pass, while "a#b", "x docs" and "a;b" do not. The cast to
        // unsigned char matters twice: std::isalnum must not get a negative value, and the
        // comparison with 0xC0 needs the byte's unsigned value.
        if (!(std::isalnum(c) || c == '_' || c == '.' || c >= 0xC0 || (c == '#' && i == 0)))
            return false;
    }
    return true;
}

// Local time in whole seconds, the counterpart of FromTimestamp. A file time stored through one
// and read through the other has to compare equal, because the cache check tests for equality.
TIMESTAMP_STRUCT ToTimestamp(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    TIMESTAMP_STRUCT stamp{};
    stamp.year = static_cast<SQLSMALLINT>(local.tm_year + 1900);
    stamp.month = static_cast<SQLUSMALLINT>(local.tm_mon + 1);
    stamp.day = static_cast<SQLUSMALLINT>(local.tm_mday);
    stamp.hour = static_cast<SQLUSMALLINT>(local.tm_hour);
    stamp.minute = static_cast<SQLUSMALLINT>(local.tm_min);
    stamp.second = static_cast<SQLUSMALLINT>(local.tm_sec);
    return stamp;
}

std::time_t FromTimestamp(const TIMESTAMP_STRUCT& stamp)
{
    std::tm local{};
    local.tm_year = stamp.year - 1900;
    local.tm_mon = stamp.month - 1;
    local.tm_mday = stamp.day;
    local.tm_hour = stamp.hour;
    local.tm_min = stamp.minute;
    local.tm_sec = stamp.second;
    // Lets mktime work out whether summer time applied on that date. A fixed 0 would shift summer
    // stamps by an hour in zones that observe it.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The stamp a copy read without dates gets: 30 December 1899, midnight.
std::time_t NullDate()
{
    TIMESTAMP_STRUCT stamp{};
    stamp.year = 1899;
    stamp.month = 12;
    stamp.day = 30;
    // The result lies before 1970 and is therefore negative: -2209161600 where local time is UTC.
    return FromTimestamp(stamp);
}

}

// Reduces a stored name to its last part, since it is later joined to the cache folder and must
// not lead out of it. Both separators count: "..\docs\a.txt" gives "a.txt". "docs/" and ".." give
// an empty name, which callers have to test for.
std::string CqrnDBFile::PlainFileName(const std::string& stored)
{
    const std::size_t slash = stored.find_last_of("/\\");
    std::string name = slash == std::string::npos ? stored : stored.substr(slash + 1);
    if (name == "." || name == "..")
        name.clear();
    return name;
}

// Maps an existing file for reading, or creates one of the given size for writing. Null does not
// always mean failure: an empty existing file has no mapping but keeps its handle, so callers that
// accept empty files ask IsOpen() instead.
void* sMappedFile::Open(const std::string& path, bool openExisting, std::uint64_t size)
{
    Close();
    const int flags = openExisting ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC);
    m_handle = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (m_handle < 0)
        return nullptr;
    // A new file has length zero, and touching mapped pages beyond the end of a file raises
    // SIGBUS, so it is extended before it is mapped.
    if (!openExisting && ::ftruncate(m_handle, static_cast<off_t>(size)) != 0) {
        Close();
        return nullptr;
    }
    struct stat status {};
    if (::fstat(m_handle, &status) != 0) {
        Close();
        return nullptr;
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
    // Size 0 stands for the whole file as it is now.
    const std::uint64_t length = size ? size : m_size;
    if (length == 0)
        return nullptr;
    // The protection has to fit the open mode, as a shared writable mapping of a read-only handle
    // is refused. MAP_SHARED is what carries writes through the view to the file.
    const int protection = openExisting ? PROT_READ : (PROT_READ | PROT_WRITE);
    void* view = ::mmap(nullptr, length, protection, MAP_SHARED, m_handle, 0);
    if (view == MAP_FAILED) {
        Close();
        return nullptr;
    }
    m_view = view;
    m_size = length;
    return m_view;
}

// Can be called repeatedly, since the fields are reset at the end. The unmapping needs m_size, so
// the reset has to come last.
void sMappedFile::Close()
{
    if (m_view)
        ::munmap(m_view, m_size);
    if (m_handle >= 0)
        ::close(m_handle);
    m_view = nullptr;
    m_handle = -1;
    m_size = 0;
}

// Writes the mapped pages first, then the file itself. With nothing open there is nothing to
// write, and the result is true.
bool sMappedFile::Flush()
{
    if (m_view && ::msync(m_view, m_size, MS_SYNC) != 0)
        return false;
    return m_handle < 0 || ::fsync(m_handle) == 0;
}

CqrnDBFile::CqrnDBFile(CDatabaseEx& connection, int mode, int type, const char* table,
                       const char* cacheFolder)
    : m_mode(mode), m_cacheFolder(cacheFolder ? cacheFolder : ""), m_connection(connection)
{
    // The table has to be set before the type is applied, because the type supplies a table only
    // where none was given.
    if (table && *table)
        m_table = table;
    _setTypeDocument(type);
}

CqrnDBFile::~CqrnDBFile()
{
    close();
}

void CqrnDBFile::_setTypeDocument(int type)
{
    // An extension already known from the file name, or set before, takes precedence over the
    // type's default below.
    m_extension = getFileExt();
    switch (type) {
    case 1:
        // A table given as "X_PICS" is brought to the spelling "x_pics"; a different table name is
        // kept.
        if (m_table.empty() || text::EqualNoCase(m_table, "x_pics"))
            m_table = "x_pics";
        if (m_extension.empty())
            m_extension = "BMP";
        break;
    case 2:
        if (m_table.empty())
            m_table = "x_report";
        if (m_extension.empty())
            m_extension = "RPT";
        break;
    case 3:
        if (m_table.empty())
            m_table = "x_docs";
        break;
    case 4:
        if (m_table.empty())
            m_table = "x_files";
        break;
    // Other types supply no table. If none was given, SqlTable() stays empty and the database
    // methods return false.
    default:
        break;
    }
    setNameTable(m_table);
}

void CqrnDBFile::setNameTable(const std::string& table)
{
    m_table = table;
    // Cleared before the early return, so that an empty table does not keep the columns of the
    // previous one.
    m_keyColumn.clear();
    m_nameColumn.clear();
    if (m_table.empty())
        return;
    // The file recordset knows each table's key and name columns.
    CX_FilesRec record(nullptr, m_table.c_str(), false);
    // The names are stored without brackets because the statements here insert them as bare words.
    m_keyColumn = Without(Without(record.GetIdColumn(), '['), ']');
    m_nameColumn = Without(Without(record.GetNameColumn(), '['), ']');
}

// Each statement takes its table name from here, and an empty result tells the caller to give up.
// " [x_docs] " becomes "x_docs", while "x docs" becomes empty.
std::string CqrnDBFile::SqlTable() const
{
    std::string name = m_table;
    text::Trim(name, " \t\r\n");
    name = Without(Without(name, '['), ']');
    return IsPlainName(name) ? name : std::string();
}

// The file name decides first, then m_extension. "A.TAR.GZ" gives "GZ", and an m_extension of
// ".txt" gives "txt".
std::string CqrnDBFile::getFileExt() const
{
    const std::size_t dot = m_fileName.rfind('.');
    if (dot != std::string::npos)
        return m_fileName.substr(dot + 1);
    const std::size_t inner = m_extension.rfind('.');
    return inner == std::string::npos ? m_extension : m_extension.substr(inner + 1);
}

std::string CqrnDBFile::getPathFileName() const
{
    if (!m_cacheFolder.empty() && m_cacheFolder.back() == '/')
        return m_cacheFolder + m_fileName;
    return m_cacheFolder + "/" + m_fileName;
}

// Splits at the last separator of either kind. Without one, folder is left untouched and the whole
// path is the name. The result is always true.
bool CqrnDBFile::parsingName(const std::string& path, std::string& folder, std::string& name)
{
    name = path;
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) {
        folder = path.substr(0, slash);
        name = path.substr(slash + 1);
    }
    return true;
}

// A path that starts with a slash or contains a colon is kept, less one trailing separator; "/"
// alone stays whole. Other text is taken relative to the executable's folder and not the current
// directory: "cache" beside /opt/app/bin/host gives "/opt/app/bin/cache". Empty text gives that
// folder itself, and null gives an empty string.
std::string CqrnDBFile::makePathModule(const char* path)
{
    if (!path)
        return std::string();
    std::string text = path;
    if (!text.empty() && (text.front() == '/' || text.find(':') != std::string::npos)) {
        if (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
            text.pop_back();
        return text;
    }
    std::error_code error;
    std::string folder = std::filesystem::read_symlink("/proc/self/exe", error)
                             .parent_path()
                             .string();
    if (!text.empty())
        folder += "/" + text;
    return folder;
}

void CqrnDBFile::setPathCache(const char* folder)
{
    // Null leaves the cache folder empty, and loadFromDB then refuses to run.
    m_cacheFolder = makePathModule(folder);
}

// Finds a row by key and takes over its names, date and key for the later load. Mode bit 0x4
// leaves the names and date as they are and takes just the key.
bool CqrnDBFile::findObject(std::int32_t key)
{
    const std::string table = SqlTable();
    if (table.empty())
        return false;
    try {
        CODBCRecord row(&m_connection);
        std::string sql = "SELECT " + m_nameColumn + ", filename, extention, date_edit, "
                          + m_keyColumn + " FROM " + table;
        // A negative key puts no condition on the query, so the first row delivered is read. Its
        // names and date are taken before the keys are compared, so a false result can still have
        // changed them.
        if (key >= 0) {
            sql += " WHERE " + m_keyColumn + " = ?";
            row.AddParamValue(key, SQL_PARAM_INPUT);
        }
        row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        if (row.IsEOF())
            return false;
        std::string name;
        std::string fileName;
        std::string extension;
        TIMESTAMP_STRUCT stamp{};
        std::int32_t found = 0;
        row.GetFieldData(0, name, 0);
        row.GetFieldData(1, fileName, 0);
        row.GetFieldData(2, extension, 0);
        const bool dated = row.GetFieldData(3, stamp) >= 0;
        row.GetFieldData(4, found);
        if (!(m_mode & 0x4)) {
            m_objectName = name;
            m_fileName = PlainFileName(fileName);
            if (m_fileName.empty())
                m_fileName = PlainFileName(name);
            m_extension = extension;
            // A row without a date gives 0, which loadFromDB later replaces by the null date. Mode
            // bit 0x20 ignores dates, so the field is left alone.
            if (!(m_mode & 0x20))
                m_dateEdit = dated ? FromTimestamp(stamp) : 0;
        }
        if (found != key)
            return false;
        m_key = found;
        if (m_fileName.empty() && !(m_mode & 0x4))
            return false;
        text::MakeUpper(m_fileName);
        if (m_extension.empty())
            return true;
        text::MakeUpper(m_extension);
        // Adds the extension unless the name already carries it: "REPORT" with "TXT" becomes
        // "REPORT.TXT", "REPORT.TXT" stays, and "DATA.V2" becomes "DATA.V2.TXT".
        const std::size_t dot = m_fileName.rfind('.');
        if (dot == std::string::npos
            || m_fileName.compare(dot + 1, m_extension.size(), m_extension) != 0)
            m_fileName += "." + m_extension;
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

// Finds a row by name and extension together. The key, date and names change only when a row is
// found, but a given extension is kept either way. Without one, the search uses the extension the
// object already has.
bool CqrnDBFile::findObject(const char* name, const char* extension)
{
    const std::string table = SqlTable();
    if (table.empty() || !name || !*name || (m_mode & 0x4))
        return false;
    if (extension && *extension)
        m_extension = extension;
    // The query compares the name as passed. This reduced form serves for the cache file name, and
    // a name that reduces to nothing is refused before the query.
    const std::string plain = PlainFileName(name);
    if (plain.empty())
        return false;
    try {
        CODBCRecord row(&m_connection);
        row.AddParamValue(name, SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        row.AddParamValue(m_extension.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        const std::string sql = "SELECT " + m_keyColumn + ", date_edit FROM " + table + " WHERE "
                                + m_nameColumn + " = ? AND extention = ?";
        row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        if (row.IsEOF())
            return false;
        TIMESTAMP_STRUCT stamp{};
        row.GetFieldData(0, m_key);
        const bool dated = row.GetFieldData(1, stamp) >= 0;
        if (!(m_mode & 0x20))
            m_dateEdit = dated ? FromTimestamp(stamp) : 0;
        m_objectName = name;
        text::MakeUpper(m_extension);
        m_fileName = text::ToUpper(plain) + "." + m_extension;
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

bool CqrnDBFile::LookingForObject(const char* text)
{
    if (!text || !*text)
        return false;
    std::string value(text::TrimView(text));
    // Only a text of digits alone is a key: "2019report" is a name.
    const bool digits = !value.empty()
                        && std::all_of(value.begin(), value.end(),
                                       [](char c) { return text::IsDigit(c); });
    // "42" is looked up as key 42. "0" and "000" give zero, which stands for no key, and are
    // searched as names.
    if (digits && std::atol(value.c_str()) != 0)
        return findObject(static_cast<std::int32_t>(std::atol(value.c_str())));
    // The last dot separates the extension: "a.b.txt" is searched as name "a.b" with extension
    // "txt".
    const std::size_t dot = value.rfind('.');
    std::string name = value;
    std::string extension;
    if (dot != std::string::npos) {
        extension = value.substr(dot + 1);
        name = value.substr(0, dot);
    }
    return findObject(name.c_str(), extension.c_str());
}

// Tells whether the cached copy can be used in place of a read. The times must be equal, not just
// newer, which works because _readBLOB gives each copy the row's own time. With mode bit 0x20 the
// presence of a regular file is enough.
bool CqrnDBFile::_isFileInCache(const std::string& path, std::time_t stamp) const
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (m_mode & 0x20)
        return true;
    return status.st_mtime == stamp;
}

// True means that a new, empty placeholder was created and m_fileName now names it. False means
// either that a current copy exists, or that no placeholder could be made. Setting bit 0x1 for a
// current copy keeps close() from deleting it.
bool CqrnDBFile::_createTemplateFile(std::time_t stamp)
{
    if (!m_fileName.empty() && _isFileInCache(getPathFileName(), stamp)) {
        // The current copy is kept; the caller's other bits stay.
        m_mode |= 0x1;
        return false;
    }
    std::string pattern = m_cacheFolder.empty() ? std::string(".") : m_cacheFolder;
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "udfXXXXXX";
    // mkstemp overwrites the six X characters in place, so it needs a writable buffer with a
    // terminating zero. The file it creates stays on disk after the handle is closed and so
    // reserves the name.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const int handle = ::mkstemp(buffer.data());
    if (handle < 0)
        return false;
    ::close(handle);
    std::string folder;
    parsingName(buffer.data(), folder, m_fileName);
    return true;
}

// Reads the data column into memory, writes it to the cache file and gives that file the row's
// time. The query is finished before the file is touched, so a missing row or a database error
// leaves an existing copy as it was.
bool CqrnDBFile::_readBLOB(std::int32_t key, std::time_t stamp)
{
    const std::string table = SqlTable();
    if (table.empty())
        return false;
    std::vector<std::uint8_t> bytes;
    try {
        CODBCRecord row(&m_connection);
        row.AddParamValue(key, SQL_PARAM_INPUT);
        const std::string sql = "SELECT data FROM " + table + " WHERE " + m_keyColumn + " = ?";
        // One row by its key, read as the driver's result: a held cursor would first copy
        // the whole file on the server.
        row.Open(CRecordset::forwardOnly, sql.c_str(),
                 CRecordset::readOnly | CRecordset::executeDirect);
        if (row.IsEOF())
            return false;
        row.GetFieldData(0, bytes);
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
    const std::string path = getPathFileName();
    if (bytes.empty()) {
        // An empty stored file is an empty copy.
        const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (handle < 0)
            return false;
        ::close(handle);
    } else {
        sMappedFile copy;
        void* view = copy.Open(path, false, bytes.size());
        if (!view)
            return false;
        std::memcpy(view, bytes.data(), bytes.size());
        // The bytes were written through the mapping, so write errors show up here and not at the
        // memcpy.
        if (!copy.Flush())
            return false;
    }
    // Mode bit 0x4 takes the extension from the content: data that begins with "BM" is BMP, and
    // everything else, including data shorter than two bytes, is JPG.
    if (m_mode & 0x4)
        m_extension = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? "BMP" : "JPG";
    const int handle = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    // The first entry is the access time, which is left alone; the second is the modification
    // time. It is set after the content, as a later write would move it and _isFileInCache would
    // take the copy for outdated.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {stamp, 0}};
    const bool stamped = ::futimens(handle, times) == 0;
    ::close(handle);
    return stamped;
}

// Brings the found row into the cache folder and maps the copy for reading. With bit 0x1 the copy
// keeps the object's file name and is reused while its time matches. Without it, the copy goes
// into a fresh placeholder. One of the findObject methods has to run first, since they set the
// key, name and date used here.
bool CqrnDBFile::loadFromDB()
{
    std::error_code error;
    if (m_cacheFolder.empty())
        return false;
    std::filesystem::create_directories(m_cacheFolder, error);
    if (!std::filesystem::is_directory(m_cacheFolder))
        return false;
    // The old copy goes first when copies are not kept, or when bit 0x200 asks for a temporary
    // one. The cache check below then finds no file, and the row is read again.
    if (((m_mode & 0x200) || !(m_mode & 0x1)) && !m_fileName.empty())
        std::filesystem::remove(getPathFileName(), error);
    m_mapping.Close();
    // A row without a date gets the null date, so its copy still has a fixed time that the next
    // check can compare.
    const std::time_t stamp = (m_mode & 0x20) ? NullDate() : (m_dateEdit ? m_dateEdit : NullDate());
    // A fresh placeholder is always filled: its own time could equal the row's.
    bool named = false;
    if (!(m_mode & 0x1) || m_fileName.empty())
        named = _createTemplateFile(stamp);
    // Bit 0x2 forces a read even when the copy is current.
    if (named || (m_mode & 0x2) || !_isFileInCache(getPathFileName(), stamp)) {
        if (!(m_mode & 0x1) && !named)
            _createTemplateFile(stamp);
        _readBLOB(m_key, stamp);
    }
    m_mapping.Open(getPathFileName(), true, 0);
    // Tests the handle and not the returned view, so that an empty file counts as loaded.
    if (!m_mapping.IsOpen())
        return false;
    if (m_mode & 0x200)
        AddTmpFile(getPathFileName());
    return true;
}

// Maps a file from outside the cache as the content for a later saveToDB. The previous cache copy
// is deleted first, unless bit 0x1 keeps it.
bool CqrnDBFile::loadFromFile(const char* path)
{
    if (!path)
        return false;
    std::error_code error;
    if (!(m_mode & 0x1) && !m_fileName.empty())
        std::filesystem::remove(getPathFileName(), error);
    m_mapping.Close();
    std::string folder;
    parsingName(path, folder, m_fileName);
    text::MakeUpper(m_fileName);
    // Opens the path as given; just the stored name is upper case, and file names on disk may
    // depend on case.
    m_mapping.Open(path, true, 0);
    // The content belongs to no row yet, so saveToDB inserts it unless a findObject call sets a
    // key in between.
    m_key = 0;
    // An empty file is open without a mapping: it is stored as an empty value.
    return m_mapping.IsOpen();
}

// Stores the mapped content, so loadFromFile or loadFromDB has to succeed first. The object name
// comes from the argument, else from m_objectName, else from the file name up to its last dot.
bool CqrnDBFile::saveToDB(const char* name, const char* extension, const char* description)
{
    const std::string table = SqlTable();
    if (table.empty() || !m_mapping.IsOpen())
        return false;
    std::string working = m_objectName;
    const std::size_t dot = m_fileName.rfind('.');
    if (name && *name) {
        m_objectName = name;
        working = name;
    } else if (working.empty() && dot != std::string::npos) {
        working = m_fileName.substr(0, dot);
    }
    // A given extension, even an empty one, leaves the file name whole. Without one, the file name
    // is split: "REPORT.TXT" is stored as filename "REPORT" with extension "TXT".
    if (extension) {
        m_extension = extension;
    } else if (dot != std::string::npos) {
        m_extension = m_fileName.substr(dot + 1);
        m_fileName.resize(dot);
    }
    struct stat status {};
    ::fstat(m_mapping.Handle(), &status);
    // The date written is the file's modification time and not the current time. loadFromTemplate
    // compares against it to tell whether a file has changed since its import.
    const bool dated = !(m_mode & 0x20);
    const auto* bytes = static_cast<const std::uint8_t*>(m_mapping.Address());
    static const std::uint8_t none = 0;
    const std::uint32_t size = static_cast<std::uint32_t>(m_mapping.Size());

    // Each row is written by one statement: it lands whole or not at all, and the key is
    // the one the statement gave its own row.
    const auto bindValues = [&](CODBCRecord& row) {
        row.AddParamValue(bytes ? bytes : &none, size, SQL_PARAM_INPUT,
                          static_cast<int>(std::max<std::uint32_t>(size, 1)));
        row.AddParamValue(working.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        row.AddParamValue(m_fileName.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        row.AddParamValue(m_extension.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        row.AddParamValue(static_cast<std::int32_t>(size), SQL_PARAM_INPUT);
        if (dated) {
            row.AddParamValue(description ? description : "", SQL_PARAM_INPUT, 255, SQL_VARCHAR,
                              0);
            row.AddParamValue(ToTimestamp(status.st_mtime), SQL_PARAM_INPUT);
        }
    };
    // These columns and the extra placeholders have to appear together: a dated INSERT has seven
    // of each, an undated one five.
    const std::string dates = dated ? ", description, date_edit" : "";
    try {
        std::int32_t written = 0;
        if (m_key != 0) {
            CODBCRecord row(&m_connection);
            bindValues(row);
            row.AddParamValue(m_key, SQL_PARAM_INPUT);
            std::string sql = "UPDATE " + table + " SET data = ?, " + m_nameColumn
                              + " = ?, filename = ?, extention = ?, filesize = ?";
            if (dated)
                sql += ", description = ?, date_edit = ?";
            sql += " WHERE " + m_keyColumn + " = ? RETURNING " + m_keyColumn;
            row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
            if (!row.IsEOF())
                row.GetFieldData(0, written);
        }
        // Reached with zero when the object has no key, or when its row no longer exists; either
        // way the content becomes a new row.
        if (written == 0) {
            CODBCRecord row(&m_connection);
            bindValues(row);
            const std::string sql = "INSERT INTO " + table + " (data, " + m_nameColumn
                                    + ", filename, extention, filesize" + dates
                                    + ") VALUES (?, ?, ?, ?, ?" + (dated ? ", ?, ?" : "")
                                    + ") RETURNING " + m_keyColumn;
            row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
            if (row.IsEOF() || row.GetFieldData(0, written) < 0 || written == 0)
                return false;
        }
        // The object now stands for the written row, so another save updates it.
        m_key = written;
        if (dated)
            m_dateEdit = status.st_mtime;
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

namespace {

// The mode bit that keeps the long operations without a progress window.
constexpr int NoProgress = 0x80;
// The clips of the unload and of the import.
constexpr std::uint16_t UnloadProgress = 0x1 | 0x10;
constexpr std::uint16_t ImportProgress = 0x40;

// The progress window of an unload or an import, shown over the main window, on the
// interface thread only (a script's worker stores its files without one).
std::unique_ptr<CProgressDlg> FileProgress(int mode, std::uint16_t options, int upper)
{
    // Null means to work without a window, and callers test for it. That happens with the mode bit
    // set, without an application object, or on another thread.
    if ((mode & NoProgress) || !QCoreApplication::instance()
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    std::unique_ptr<CProgressDlg> progress(CProgressDlg::CreateProgressDlg(options, nullptr, nullptr));
    if (progress) {
        // The unload passes 0 as the upper bound, as it reports status text and no position; the
        // import passes its file count.
        progress->SetRange(0, upper);
        progress->Show(true);
    }
    return progress;
}

}

bool CqrnDBFile::unloadToFile(const char* filter)
{
    const std::string table = SqlTable();
    if (table.empty())
        return false;
    // The keys are collected first, and the recordset is gone before the loop starts, because each
    // step runs its own queries on the same connection.
    std::vector<std::int32_t> keys;
    try {
        CODBCRecord rows(&m_connection);
        std::string sql = "SELECT " + m_keyColumn + " FROM " + table;
        // The condition is the script's own text.
        if (filter && *filter)
            sql += std::string(" WHERE ") + filter;
        rows.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            std::int32_t key = 0;
            rows.GetFieldData(0, key);
            keys.push_back(key);
        }
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
    const std::unique_ptr<CProgressDlg> progress = FileProgress(m_mode, UnloadProgress, 0);
    for (std::int32_t key : keys) {
        // A row deleted since the keys were read ends the unload here. The result is still true,
        // as it is after a cancel; false stands for a refused table name or a failed key query.
        if (!findObject(key))
            break;
        loadFromDB();
        if (progress) {
            progress->SetStatus(m_fileName.c_str());
            if (progress->IsCanceled())
                break;
        }
    }
    return true;
}

// Deletes the row and then its cache copy, even a copy that bit 0x1 would keep. A row that is
// already gone is no error. m_key keeps its value, so a later save finds nothing to update and
// inserts a new row.
bool CqrnDBFile::deleteObject()
{
    const std::string table = SqlTable();
    if (table.empty())
        return false;
    // An object that was never stored has no row to delete; this is a success, and its file stays.
    if (m_key == 0)
        return true;
    try {
        CODBCRecord row(&m_connection);
        row.AddParamValue(m_key, SQL_PARAM_INPUT);
        const std::string sql = "DELETE FROM " + table + " WHERE " + m_keyColumn
                                + " = ? RETURNING " + m_keyColumn;
        row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
    m_mapping.Close();
    std::error_code error;
    if (!m_fileName.empty())
        std::filesystem::remove(getPathFileName(), error);
    return true;
}

void CqrnDBFile::close()
{
    // The mapping is released before the file is removed. The destructor comes through here as
    // well, so a copy without bit 0x1 lasts no longer than its object.
    m_mapping.Close();
    if (!(m_mode & 0x1) && !m_fileName.empty()) {
        std::error_code error;
        std::filesystem::remove(getPathFileName(), error);
    }
}

// Imports the files of a folder that match a mask, one row for each file saved. firstKey returns
// the key of the first row saved, 0 when none was, or -1 after a cancel. A file that cannot be
// opened or stored ends the import with false, and the rows written before it remain.
bool CqrnDBFile::loadFromTemplate(CDatabaseEx& connection, const char* mask, const char* prefix,
                                  const char* name, const char* extension, int type,
                                  std::int32_t& firstKey, const char* table, int mode,
                                  const char* cacheFolder)
{
    firstKey = 0;
    std::string pattern = mask ? mask : "";
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    if (pattern.find('/') == std::string::npos)
        pattern = makePathModule(pattern.c_str());
    std::string folder;
    std::string filePattern;
    parsingName(pattern, folder, filePattern);
    struct Entry
    {
        std::time_t time;
        std::string name;
    };
    std::vector<Entry> entries;
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives no entries instead of an
    // exception, and the import then ends with true and firstKey 0.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string entry = item.path().filename().string();
        if (entry.empty() || entry.front() == '.' || !item.is_regular_file(error))
            continue;
        // The match follows shell rules and depends on case, so "*.rpt" does not take "A.RPT".
        if (::fnmatch(filePattern.c_str(), entry.c_str(), 0) != 0)
            continue;
        struct stat status {};
        ::stat(item.path().c_str(), &status);
        entries.push_back({status.st_mtime, entry});
    }
    // Directory order is not defined. Sorting by name makes the import order, and with it
    // firstKey, repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& left, const Entry& right) { return left.name < right.name; });
    const std::unique_ptr<CProgressDlg> progress =
        entries.size() > 2 ? FileProgress(mode, ImportProgress, static_cast<int>(entries.size()))
                           : nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // Cancel keeps the files imported before; the first key says it was cancelled.
        if (progress) {
            progress->SetPos(static_cast<int>(i + 1));
            progress->SetStatus(entry.name.c_str());
            if (progress->IsCanceled()) {
                firstKey = -1;
                break;
            }
        }
        // Each file gets a new object, so no key, name or date carries over from the previous one.
        CqrnDBFile file(connection, mode, type, table, cacheFolder);
        if (!file.loadFromFile((folder + "/" + entry.name).c_str()))
            return false;
        // Without a given name and extension, "invoice.rpt" with prefix "A_" is stored as name
        // "A_INVOICE" and extension "RPT". A given name applies to each matching file.
        std::string stored = name ? name : entry.name;
        std::string storedExtension = extension ? extension : "";
        if (const std::size_t dot = stored.rfind('.'); dot != std::string::npos) {
            if (!extension)
                storedExtension = stored.substr(dot + 1);
            stored.resize(dot);
        }
        stored = std::string(prefix ? prefix : "") + stored;
        text::MakeUpper(stored);
        text::MakeUpper(storedExtension);
        // Has to follow loadFromFile, which resets the key. A row found here sets it again, and
        // saveToDB then updates that row instead of adding another.
        const bool found = file.findObject(stored.c_str(), storedExtension.c_str());
        bool save = !found;
        // Bit 0x8 saves each file. Bit 0x10 saves new files and those whose time differs from the
        // row's, or all of them with 0x20. With neither bit, existing rows are left alone.
        if (mode & 0x8)
            save = true;
        else if (mode & 0x10)
            save = !found || (mode & 0x20) || file.getObjectDateEdit() != entry.time;
        if (save && !file.saveToDB(stored.c_str(), storedExtension.c_str(), nullptr))
            return false;
        // The object is destroyed at the end of this pass, and close() would otherwise remove a
        // cache file that has the same name as the imported one.
        file.setFileName(std::string());
        if (firstKey == 0 && save)
            firstKey = file.getID();
    }
    return true;
}

// One list for the whole class: loadFromDB adds its copies in mode 0x200, and RemoveAllTmpFile
// acts on the entries of all objects at once.
tools::TemporaryFiles CqrnDBFile::m_arTmpFiles;

void CqrnDBFile::AddTmpFile(const std::string& path)
{
    m_arTmpFiles.Add(path);
}

void CqrnDBFile::RemoveAllTmpFile()
{
    m_arTmpFiles.RemoveAll();
}

std::vector<std::string> CqrnDBFile::TemporaryFiles()
{
    return m_arTmpFiles.Paths();
}
