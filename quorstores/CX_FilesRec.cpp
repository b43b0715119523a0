// The file tables: their columns by table, filters, the data limit, temporary tables and
// the saving of a stored file to the user's folder.
#include "quorstores/CX_FilesRec.h"

#include "RecordsetTexts_p.h"
#include "quorstores/RookUserPath.h"

#include <quordata/FieldExchangeEx.h>

#include <except/CException.h>
#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <time/CTime.h>

#include <string_view>

using quorstores::detail::BracketedName;
using quorstores::detail::SqlLiteral;

namespace {

constexpr int TextLimit = 255;

struct FileTable
{
    const char* table;
    const char* idColumn;
    const char* nameColumn;
};

constexpr FileTable FileTables[] = {
    {"x_pics", "[id_pic]", "[name_pic]"},
    {"x_docs", "[id_doc]", "[name]"},
    {"x_report", "[id_report]", "[name_report]"},
};

// The last part of a stored file name, as either system writes folders; empty for a
// name that is no file's ("", "." and "..").
std::string StoredFileName(const std::string& stored)
{
    const std::size_t separator = stored.find_last_of("/\\");
    std::string name = separator == std::string::npos ? stored : stored.substr(separator + 1);
    if (name == "." || name == "..")
        name.clear();
    return name;
}

bool IsUsableTime(const TIMESTAMP_STRUCT& time)
{
    return time.year > 0 && time.month >= 1 && time.month <= 12 && time.hour < 24
           && time.minute < 60 && time.second < 60;
}

}

CX_FilesRec::CX_FilesRec(CDatabase* database, const char* table, bool withData)
    : CRecordset(database), m_withData(withData)
{
    std::string name = table ? table : "";
    text::Trim(name, " \t\r\n");
    if (!name.empty() && name.front() == '[')
        name.erase(0, 1);
    if (!name.empty() && name.back() == ']')
        name.pop_back();
    if (name.empty())
        name = "x_files";
    m_idColumn = "[id]";
    m_nameColumn = "[name]";
    for (const FileTable& known : FileTables)
        if (text::EqualNoCase(name, known.table)) {
            m_idColumn = known.idColumn;
            m_nameColumn = known.nameColumn;
        }
    m_tableName = BracketedName(name);
    m_nFields = withData ? 8 : 7;
    m_nDefaultType = snapshot;
}

std::string CX_FilesRec::GetDefaultSQL()
{
    if (m_withData)
        m_dataLimit = quorstores::detail::MeasuredDataLimit(m_pDatabase, m_tableName,
                                                            m_strFilter, m_dataLimit);
    return m_tableName;
}

void CX_FilesRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[filename]", m_fileName, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[extention]", m_extention, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[description]", m_description, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[filesize]", m_fileSize);
    RFX_Date(pFX, "[date_edit]", m_dateEdit);
    RFX_Int(pFX, m_idColumn.c_str(), m_id);
    RFX_Text_Ntv(pFX, m_nameColumn.c_str(), m_name, TextLimit, SQL_VARCHAR, 0);
    if (m_withData)
        RFX_Binary_Ntv(pFX, "[data]", m_data, m_dataLimit > 0 ? m_dataLimit : 1044480);
}

void CX_FilesRec::SetFilterName(const char* name)
{
    m_strFilter = name ? m_nameColumn + "=" + SqlLiteral(name) : std::string();
}

void CX_FilesRec::SetFilterID(std::int32_t id)
{
    m_strFilter = id >= 0 ? text::Format("%s=%d", m_idColumn.c_str(), id) : std::string();
}

void CX_FilesRec::SetFilterFile(const char* name, const char* extension)
{
    m_strFilter = m_nameColumn + "=" + SqlLiteral(name ? name : "") + " AND [extention]="
                  + SqlLiteral(extension ? extension : "");
}

void CX_FilesRec::SetMaxLen(std::int32_t length)
{
    if (length > m_dataLimit)
        m_dataLimit = length;
}

bool CX_FilesRec::IsTemporaryTable() const
{
    return m_tableName.size() > 1 && m_tableName[1] == '#';
}

void CX_FilesRec::SetTempTableUpdate()
{
    if (!IsTemporaryTable())
        return;
    // A temporary table can be changed like any other, whatever the driver reports of the
    // statement's concurrency; only a recordset opened for reading cannot.
    if ((m_dwOptions & readOnly) || m_nOpenType == forwardOnly || m_nOpenType == snapshot)
        ThrowDBException(AFX_SQL_ERROR_RECORDSET_READONLY);
    m_bUpdatable = true;
    m_bAppendable = true;
}

bool CX_FilesRec::SaveFileToDisk(bool cache, std::string* path)
{
    if (!m_withData || !IsOpen() || IsEOF() || IsBOF() || IsFieldNull(&m_data)
        || m_data.empty())
        return false;
    const std::string name = StoredFileName(m_fileName);
    if (name.empty())
        return false;
    std::string folder = GetRookUserPath(cache);
    if (folder.empty())
        return false;
    if (folder.back() != '/')
        folder += '/';
    const std::string target = folder + name;
    const std::string osTarget = folders::ToOsPath(target);

    folders::WholeFile file(osTarget);
    if (!file.Write(std::string_view(reinterpret_cast<const char*>(m_data.data()),
                                     m_data.size())))
        return false;
    if (IsUsableTime(m_dateEdit)) {
        try {
            const CTime moment(m_dateEdit.year, m_dateEdit.month, m_dateEdit.day,
                               m_dateEdit.hour, m_dateEdit.minute, m_dateEdit.second);
            file.SetModificationTime(moment.GetTime());
        } catch (const CInvalidArgException&) {
            // A moment the local calendar does not have: the file keeps the time of writing.
        }
    }
    if (!file.Commit())
        return false;
    if (path)
        *path = target;
    return true;
}

CPictureRec::CPictureRec(CDatabase* database, bool withData, const char* table)
    : CX_FilesRec(database, table ? table : "x_pics", withData)
{
}

CX_ReportRec::CX_ReportRec(CDatabase* database, bool withData)
    : CX_FilesRec(database, "x_report", withData)
{
}
