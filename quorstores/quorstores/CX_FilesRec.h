// Files kept whole in the database: the file tables [x_files], [x_pics] (pictures),
// [x_docs] (documents) and [x_report] (reports), which differ only in the names of their
// id and name columns, read with or without the file's bytes.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

class CX_FilesRec : public CRecordset
{
public:
    // The table is named as the caller writes it: blanks, tabs and line breaks around it
    // and its brackets do not count, nor does letter case; empty or null is x_files. A
    // table whose name starts with "#" is a temporary table of the connection.
    CX_FilesRec(CDatabase* database, const char* table, bool withData);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    // The bracketed table. With data it first measures the longest [data] of the rows the
    // filter selects and sets the data limit (GetMaxLen) from it.
    std::string GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Conditions on the name column, the id column, or the name and the extension; a
    // null name or a negative id clears the filter. Texts are written as literals.
    void SetFilterName(const char* name);
    void SetFilterID(std::int32_t id);
    void SetFilterFile(const char* name, const char* extension);
    // Raises the data limit to `length` when that is larger.
    void SetMaxLen(std::int32_t length);
    std::int32_t GetMaxLen() const { return m_dataLimit; }

    // For a temporary table, after opening: a dynaset can change and add rows whatever
    // the driver reports of it; a snapshot, forward-only or read-only recordset raises
    // CDBException (AFX_SQL_ERROR_RECORDSET_READONLY). Other tables are left as they are.
    void SetTempTableUpdate();

    // Writes the current row's [data] into a file of the user's document folder (cache
    // false) or cache folder, named by the last part of [filename] (after "/" or "\"):
    // a stored name can place no file anywhere else. The file is written beside its
    // place and takes its name only when whole, and takes [date_edit] as its time. False
    // when the recordset holds no data, the row's name or bytes are empty, the name is
    // "." or "..", or the file cannot be written; `path` then stays as it was.
    bool SaveFileToDisk(bool cache, std::string* path = nullptr);

    const std::string& GetTableName() const { return m_tableName; }
    const std::string& GetIdColumn() const { return m_idColumn; }
    const std::string& GetNameColumn() const { return m_nameColumn; }
    bool IsWithData() const { return m_withData; }

    std::string m_fileName;
    std::string m_extention;
    std::string m_description;
    std::int32_t m_fileSize = 0;
    TIMESTAMP_STRUCT m_dateEdit{};
    std::int32_t m_id = 0;
    std::string m_name;
    std::vector<std::uint8_t> m_data;

private:
    bool IsTemporaryTable() const;

    std::string m_tableName;    // in brackets
    std::string m_idColumn;     // in brackets
    std::string m_nameColumn;   // in brackets
    bool m_withData;
    std::int32_t m_dataLimit = -1;
};

// Pictures: [x_pics] unless another file table is named.
class CPictureRec : public CX_FilesRec
{
public:
    CPictureRec(CDatabase* database, bool withData, const char* table = nullptr);
};

// Report files: [x_report].
class CX_ReportRec : public CX_FilesRec
{
public:
    CX_ReportRec(CDatabase* database, bool withData);
};
