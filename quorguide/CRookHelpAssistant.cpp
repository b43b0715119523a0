// The help file store: help files into the database, onto the workstation and unpacked.
#include <quorguide/CRookHelpAssistant.h>

#include "HelpSql_p.h"

#include <quorguide/HelpPlatform.h>
#include <quorguide/HelpRecordsets.h>

#include <quorcore/CErrorHandler.h>
#include <quorcore/DatabaseFunctions.h>
#include <quorkit/CBrowseForFolder.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <except/CException.h>
#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CRecordset.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* NoHelpFile = "Не указан файл помощи.";
constexpr const char* InstallFailed = "Ошибка выгрузки файла помощи";
constexpr const char* OtherDeveloper =
    "Файл помощи не может быть удален, так как создан другим разработчиком.";
constexpr const char* OtherDevelopersFile =
    "Файл помощи не может быть заменен, так как загружен другим разработчиком.";
constexpr const char* NoGuid = "Идентификатор разработчика '%s' не является GUID.";

void Message(const std::string& text)
{
    ui::AppMessageBox(text, MB_OK);
}

bool Empty(const char* text)
{
    return !text || !*text;
}

fs::path OsPath(const std::string& path)
{
    return fs::path(folders::ToOsPath(path));
}

bool MakeFolder(const std::string& folder)
{
    if (IsPathExist(folder.c_str()))
        return true;
    std::error_code error;
    return fs::create_directory(OsPath(folder), error);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        return folder + name;
    return folder + "/" + name;
}

// A stored date and time as seconds since the epoch, read as local time (the server's
// clock gives both the date and, through it, the copies' times).
std::int64_t SecondsOf(const TIMESTAMP_STRUCT& stamp)
{
    std::tm parts{};
    parts.tm_year = stamp.year - 1900;
    parts.tm_mon = stamp.month - 1;
    parts.tm_mday = stamp.day;
    parts.tm_hour = stamp.hour;
    parts.tm_min = stamp.minute;
    parts.tm_sec = stamp.second;
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

std::int64_t SecondsOf(fs::file_time_type time)
{
    const auto system = fs::file_time_type::clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}

CRookHelpAssistant::CRookHelpAssistant(CDatabase* database, CErrorHandler* errors,
                                       QWidget* owner)
    : m_database(database), m_errors(errors), m_owner(owner)
{
    TestDatabaseOpen(m_database, m_errors, m_owner);
}

CRookHelpAssistant::~CRookHelpAssistant() = default;

std::string CRookHelpAssistant::CurrentDeveloperId()
{
    return GetPrivateProfileStringPP("DEVELOPER", "DevID", "");
}

std::string CRookHelpAssistant::CheckFileName(const char* path)
{
    const std::string text = path ? folders::FromWindowsSeparators(path) : std::string();
    const std::size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && text::EqualNoCase(name.substr(dot), ".chm"))
        return name;
    Message("Недопустимый тип загружаемого файла");
    return {};
}

std::string CRookHelpAssistant::GetCacheFolder(const char* developerId)
{
    std::string id = Empty(developerId) ? CurrentDeveloperId() : std::string(developerId);
    quorguide::CanonicalDeveloperId(id, id);
    std::string folder;
    if (!GetUserSubFolderPath("Cache", folder))
        return folder;
    folder = JoinPath(folder, id) + "/";
    MakeFolder(folder);
    return folder;
}

bool CRookHelpAssistant::LoadFile(const char* path, const char* developerId)
{
    if (Empty(path) || !IsFileExist(path)) {
        Message(text::Format("Файл помощи : %s не существует.", path ? path : ""));
        return false;
    }
    CWaitCursor wait;
    const std::string fileName = CheckFileName(path);
    if (fileName.empty())
        return false;
    std::string devId;
    const std::string given = developerId ? std::string(developerId) : CurrentDeveloperId();
    if (!quorguide::CanonicalDeveloperId(given, devId)) {
        Message(text::Format(NoGuid, given.c_str()));
        return false;
    }
    try {
        std::ifstream file(OsPath(path), std::ios::binary);
        if (!file)
            throw CFileException(errno ? errno : ENOENT, path);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        if (file.bad())
            throw CFileException(errno ? errno : EIO, path);

        CRecHelpFile stored(m_database);
        stored.m_nExpectedLength = static_cast<std::int32_t>(bytes.size());
        stored.m_strFilter =
            text::Format("[DevID] = '%s' AND [HelpFileName] = '%s' ",
                         quorguide::Quoted(devId).c_str(), quorguide::Quoted(fileName).c_str());
        m_database->BeginTrans();
        try {
            stored.Open();
            if (stored.IsEOF()) {
                // The new row's install date is the server's, from the column's default.
                stored.AddNew();
                stored.m_strDevID = devId;
                stored.m_strHelpFileName = fileName;
                stored.m_HelpFileData = std::move(bytes);
                stored.Update();
            } else {
                if (!quorguide::SameDeveloper(devId, CurrentDeveloperId())) {
                    stored.Close();
                    m_database->Rollback();
                    Message(OtherDevelopersFile);
                    return false;
                }
                stored.Edit();
                stored.m_HelpFileData = std::move(bytes);
                stored.Update();
                m_database->ExecuteSQL(
                    text::Format("UPDATE [dbo].[xHelp] SET [InstallDate] = GETDATE() "
                                 "WHERE [DevID] = '%s' AND [HelpFileName] = '%s'",
                                 quorguide::Quoted(devId).c_str(),
                                 quorguide::Quoted(fileName).c_str())
                        .c_str());
            }
            stored.Close();
            m_database->CommitTrans();
        } catch (...) {
            if (m_database->IsTransactionPending())
                m_database->Rollback();
            throw;
        }
        return true;
    } catch (const CException& e) {
        if (m_errors)
            m_errors->ErrMessageBox(e, m_owner, nullptr, MB_ICONSTOP);
        return false;
    }
}

bool CRookHelpAssistant::ReadInstallDate(const std::string& fileName,
                                         const std::string& developerId, std::int64_t& seconds)
{
    if (fileName.empty())
        return false;
    try {
        CRecSetFilesChm row(m_database);
        const std::string sql = text::Format(
            "SELECT [DevID], [HelpFileName], [InstallDate] FROM [dbo].[xHelp] "
            "WHERE [DevID] = '%s' AND [HelpFileName]\t= '%s'",
            quorguide::Quoted(developerId).c_str(), quorguide::Quoted(fileName).c_str());
        if (!OpenRecordSet(row, sql.c_str(), m_errors, m_owner) || row.IsEOF())
            return false;
        seconds = SecondsOf(row.m_InstallDate);
        return true;
    } catch (const CException& e) {
        if (m_errors)
            m_errors->ErrMessageBox(e, m_owner, nullptr, MB_ICONSTOP);
        return false;
    }
}

bool CRookHelpAssistant::InstallFile(const char* fileName, const char* developerId,
                                     const char* folder)
{
    if (Empty(fileName) || !developerId || Empty(folder)) {
        Message(NoHelpFile);
        return false;
    }
    CWaitCursor wait;
    const std::string name = CheckFileName(fileName);
    if (!MakeFolder(folder)) {
        Message("Ошибка создания директории помощи");
        return false;
    }
    const std::string target = JoinPath(folder, name);
    std::int64_t installDate = 0;
    if (!ReadInstallDate(name, developerId, installDate)) {
        Message(InstallFailed);
        return false;
    }
    CRecHelpFile stored(m_database);
    const std::int32_t length = stored.GetDataLength(name.c_str(), developerId);
    if (length == 0) {
        Message(InstallFailed);
        return false;
    }
    // A copy is current when it is as new as the stored file and as long: one cut short
    // by an earlier failure is written again.
    std::error_code timeError;
    std::error_code sizeError;
    const fs::file_time_type copyTime = fs::last_write_time(OsPath(target), timeError);
    const std::uintmax_t copySize = fs::file_size(OsPath(target), sizeError);
    if (!timeError && !sizeError && IsFileExist(target.c_str())
        && SecondsOf(copyTime) >= installDate && copySize == static_cast<std::uintmax_t>(length))
        return true;

    bool written = false;
    try {
        stored.m_nExpectedLength = length;
        stored.m_strFilter =
            text::Format("[HelpFileName] = '%s' AND [DevID] = '%s'",
                         quorguide::Quoted(name).c_str(), quorguide::Quoted(developerId).c_str());
        stored.Open(CRecordset::snapshot);
        if (!stored.IsEOF()) {
            // Written beside the old copy and put in its place only when whole and on the
            // disk: a failed write leaves the old copy, never a broken one.
            folders::WholeFile file(folders::ToOsPath(target));
            file.Write(std::string_view(
                reinterpret_cast<const char*>(stored.m_HelpFileData.data()),
                stored.m_HelpFileData.size()));
            // The copy takes the stored install date as its time: it is current until the
            // stored file is replaced, whatever the two clocks say.
            file.SetModificationTime(SecondsOf(stored.m_InstallDate));
            if (!file.Commit())
                throw CFileException(file.Error(), target);
            written = true;
        }
    } catch (const CException& e) {
        if (m_errors)
            m_errors->ErrMessageBox(e, m_owner, nullptr, MB_ICONSTOP);
    }
    if (!written) {
        Message(InstallFailed);
        return false;
    }
    return true;
}

bool CRookHelpAssistant::DeleteStoredFile(const char* fileName, const char* developerId)
{
    if (!fileName || !developerId)
        return false;
    if (!quorguide::SameDeveloper(developerId, CurrentDeveloperId())) {
        Message(OtherDeveloper);
        return false;
    }
    const std::string sql =
        text::Format("DELETE FROM [dbo].[xHelp] WHERE [HelpFileName] = '%s' AND [DevID] = '%s'",
                     quorguide::Quoted(fileName).c_str(), quorguide::Quoted(developerId).c_str());
    return ExecuteSQL(m_database, sql.c_str(), m_errors, m_owner);
}

bool CRookHelpAssistant::UnpackFile(const char* fileName, const char* developerId,
                                    const char* folder)
{
    if (Empty(fileName) || Empty(developerId) || Empty(folder)) {
        Message(NoHelpFile);
        return false;
    }
    CWaitCursor wait;
    if (!MakeFolder(folder) || !InstallFile(fileName, developerId, folder))
        return false;
    quorguide::HelpPlatform* platform = quorguide::CurrentHelpPlatform();
    const std::string copy = JoinPath(folder, CheckFileName(fileName));
    // The pages are written beside the copy, which goes afterwards whatever the outcome.
    const bool extracted = platform && platform->ExtractAll(copy, folder);
    std::error_code error;
    fs::remove(OsPath(copy), error);
    return extracted;
}

bool CRookHelpAssistant::RemoveFolder(const char* folder)
{
    if (Empty(folder))
        return false;
    if (!IsPathExist(folder))
        return true;
    std::error_code error;
    fs::remove_all(OsPath(folder), error);
    return !error;
}

bool CRookHelpAssistant::SelectFolder(std::string& folder)
{
    CBrowseForFolder picker(m_owner, {}, "Выбор папки");
    if (!picker.SelectFolder())
        return false;
    folder = picker.GetSelectedFolder();
    return true;
}

bool CRookHelpAssistant::ReadStoredFiles(std::vector<TChmFile>& files)
{
    files.clear();
    CRecSetStrings rows(m_database);
    if (!OpenRecordSet(rows, "SELECT [HelpFileName], [DevID] FROM [dbo].[xHelp]", m_errors,
                       m_owner))
        return false;
    try {
        for (; !rows.IsEOF(); rows.MoveNext())
            files.push_back({rows.m_strFirst, rows.m_strSecond});
    } catch (const CException& e) {
        if (m_errors)
            m_errors->ErrMessageBox(e, m_owner, nullptr, MB_ICONSTOP);
        return false;
    }
    return true;
}
