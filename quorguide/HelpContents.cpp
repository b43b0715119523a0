// The contents table of the stored help files' pages and the links of objects to pages.
#include <quorguide/CRookHelpAssistant.h>

#include "HelpSql_p.h"

#include <quorguide/HelpRecordsets.h>

#include <quorcore/CAnimation.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/DatabaseFunctions.h>
#include <waypoint/FolderPaths.h>

#include <except/CException.h>
#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr const char* AnimationCaption = "Заполнение справочника помощи";

// The insert of a file's pages on PostgreSQL: the links and the titles come as two arrays
// of the same length, so one statement with three bound values writes them all.
constexpr const char* TopicsInsert =
    "INSERT INTO dbo.xhelpcontents (link, filename, title, creator, createdate) "
    "SELECT page.link, ?, page.title, session_user, localtimestamp "
    "FROM unnest(?::varchar[], ?::varchar[]) AS page (link, title) ON CONFLICT DO NOTHING";

// The server's text form of an array of texts: each element between double quotes, with
// a backslash before each double quote and backslash in it.
template <typename Items, typename Text>
std::string TextArray(const Items& items, Text text)
{
    // The quotes keep commas, braces and blanks inside one element: the items a"b and c,d become
    // {"a\"b","c,d"}, and no items give {}. A link's backslashes are doubled the same way,
    // topics\a.htm going out as "topics\\a.htm", and the server reads them back as single ones.
    std::string array = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        array += i ? ",\"" : "\"";
        for (char c : text(items[i])) {
            if (c == '"' || c == '\\')
                array += '\\';
            array += c;
        }
        array += '"';
    }
    return array + "}";
}

// The server's batch that adds a page unless its file lists it already, for a server
// without a bound-value insert of that kind.
std::string TopicBatch(const char* fileName, const std::string& link, const std::string& title)
{
    // The five places take link, file, link, file, title in this order: the first two for the
    // test, the other three for the new row. The values become part of the statement's text
    // between single quotes, so each passes through Quoted first, and a value added here needs the
    // same.
    return text::Format(
        "IF NOT EXISTS (\t\tSELECT 0 FROM [xHelpContents] \t\tWHERE [Link] = '%s' AND "
        "[FileName] = '%s')\t\tBEGIN \t\t\tINSERT dbo.[xHelpContents] ([Link], [FileName], "
        "[Title], [Creator], [CreateDate]) \t\t\tVALUES('%s', '%s', '%s', System_User , "
        "GetDate()) \t\tEND\t",
        quorguide::Quoted(link).c_str(), quorguide::Quoted(fileName).c_str(),
        quorguide::Quoted(link).c_str(), quorguide::Quoted(fileName).c_str(),
        quorguide::Quoted(title).c_str());
}

bool Ask(const std::string& text)
{
    return ui::AppMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// Where `word` (ASCII, upper case, with a byte that is no letter) first occurs in `text`
// at or after `from`, letters of either case matching; npos for nowhere. The search runs
// from that byte with memchr: pages are many and their tags few.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from)
{
    // The anchor is the word's first byte outside A to Z: 7 for "CHARSET=" (the '=') and 0 for
    // "<TITLE>" and "</TITLE>" (the '<'). Such a byte has no second letter case, so memchr can
    // look for it exactly.
    std::size_t anchor = 0;
    while (anchor < word.size() && word[anchor] >= 'A' && word[anchor] <= 'Z')
        ++anchor;
    // Starting at from + anchor keeps each start found at or after `from`: with "CHARSET=" and
    // from 0, an '=' before position 7 is not looked at, so at - anchor cannot fall below zero.
    for (std::size_t at = from + anchor; at < text.size();) {
        const void* found = std::memchr(text.data() + at, word[anchor], text.size() - at);
        if (!found)
            break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        const std::size_t start = at - anchor;
        // The length is tested before the bytes are compared, so a word cut off by the end of the
        // text is not read past it.
        bool same = start + word.size() <= text.size();
        for (std::size_t i = 0; same && i < word.size(); ++i) {
            const char c = text[start + i];
            // Only the ASCII letters a to z are raised to upper case; bytes of Cyrillic text are
            // compared as they are, whatever the locale.
            same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == word[i];
        }
        if (same)
            return start;
        ++at;
    }
    return std::string_view::npos;
}

// The charset a page names in its meta tags ("charset=…"), lower case; empty for none.
std::string DeclaredCharset(std::string_view page)
{
    // The first mention counts, wherever in the page it stands.
    const std::size_t at = FindNoCase(page, "CHARSET=", 0);
    if (at == std::string_view::npos)
        return {};
    std::size_t start = at + 8;
    while (start < page.size() && (page[start] == '"' || page[start] == '\''))
        ++start;
    // The name runs over letters, digits, '-' and '_': charset="UTF-8" gives utf-8 once the
    // opening quote is skipped, and content="text/html; charset=KOI8-R" gives koi8-r without the
    // closing quote. The cast to unsigned char is needed because isalnum is undefined for negative
    // values.
    std::size_t end = start;
    while (end < page.size() && (std::isalnum(static_cast<unsigned char>(page[end])) ||
                                 page[end] == '-' || page[end] == '_'))
        ++end;
    return text::ToLower(std::string(page.substr(start, end - start)));
}

}

// Empties the table and lists the pages of each stored file again through AddFileContents. A file
// that fails is named in a message at the end and does not stop the others, so true means that the
// run took place, not that all files were added.
bool CRookHelpAssistant::RebuildContents()
{
    if (!m_database || !m_database->IsOpen())
        return false;
    if (!Ask("Справочник помощи будет пересоздан."))
        return false;
    // The old rows must go first: the inserts of WriteTopics leave a page that is already listed
    // alone, so a changed title would otherwise keep its old text.
    if (!ExecuteSQL(m_database, "DELETE FROM [xHelpContents]", m_errors, m_owner))
        return false;
    std::vector<TChmFile> files;
    if (!ReadStoredFiles(files)) {
        ui::AppMessageBox("Ошибка при обновлении справочника помощи", MB_OK);
        return false;
    }
    CWaitCursor wait;
    CAnimation::BeginAnimation(AnimationCaption, "", "", false);
    std::string failed;
    for (const TChmFile& file : files) {
        // A cancel ends the run between two files; the rows written until then stay, and the
        // result is still true.
        if (CAnimation::IsCancelAnimation())
            break;
        if (!AddFileContents(file))
            failed += file.m_strFileName + " ";
    }
    CAnimation::EndAnimation();
    if (!failed.empty())
        ui::AppMessageBox("Ошибки при добавлении в справочник файлов: " + failed, MB_OK);
    return true;
}

// Unpacks one stored file into a work folder, gathers its pages with WalkFolder and writes them
// with WriteTopics. When RebuildContents calls it, the progress window is already open and only
// its text changes; called alone, it opens and closes a window of its own.
bool CRookHelpAssistant::AddFileContents(const TChmFile& file)
{
    CWaitCursor wait;
    const std::string progress = "Файл помощи " + file.m_strFileName;
    const bool ownAnimation = !CAnimation::IsAnimation();
    if (ownAnimation)
        CAnimation::BeginAnimation(AnimationCaption, "", "", false);
    CAnimation::SetText(progress.c_str(), nullptr);

    const std::string work = GetCacheFolder(file.m_strDevID.c_str()) + "UPDATECONTENTS";
    bool result = false;
    // A folder left by an earlier run would mix its pages with those of this file, since the walk
    // takes whatever it finds there.
    if (IsPathExist(work.c_str()))
        (void)RemoveFolder(work.c_str());
    if (UnpackFile(file.m_strFileName.c_str(), file.m_strDevID.c_str(), work.c_str())) {
        // The walk collects the pages; they are written together afterwards, a few
        // statements for the whole file instead of one exchange with the server per page.
        std::vector<TTopic> topics;
        // While this pointer is set, AddTopic collects instead of writing. It points to a local
        // vector, so it is cleared as soon as the walk is over.
        m_pendingTopics = &topics;
        const bool walked = WalkFolder(file.m_strFileName.c_str(), work.c_str(), "");
        m_pendingTopics = nullptr;
        // The pages are read: the folder goes while the server writes them.
        std::future<bool> removed;
        // The walk also counts as done after a cancel, so the pages met until then are written and
        // the folder is removed.
        if (walked)
            removed = std::async(std::launch::async,
                                 [this, &work] { return RemoveFolder(work.c_str()); });
        result = WriteTopics(file.m_strFileName.c_str(), topics);
        // The wait has to come before the return: the task holds `work` by reference, and the next
        // file of the same developer is unpacked into the same folder.
        if (removed.valid())
            (void)removed.get();
    }
    if (ownAnimation)
        CAnimation::EndAnimation();
    return result;
}

// Goes through the folder and its subfolders, handing each file to AddPage. `folder` is the place
// on disk, joined with '/', while `relativePath` is the same place as links write it, joined with
// backslashes and empty at the top. Pages that AddPage turns down do not change the result.
bool CRookHelpAssistant::WalkFolder(const char* fileName, const char* folder,
                                    const char* relativePath)
{
    if (!folder || !*folder || !relativePath)
        return false;
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(folders::ToOsPath(folder)), error), end;
         !error && entry != end; entry.increment(error)) {
        // The recursive call's result is not looked at, as the folder above makes this same test
        // before its next entry and so ends too.
        if (CAnimation::IsAnimation() && CAnimation::IsCancelAnimation())
            return true;
        const std::string name = folders::FromOsPath(entry->path().filename().string());
        const std::string path = std::string(folder) + "/" + name;
        if (entry->is_directory(error)) {
            // In the subfolder "topics" the relative path is "topics", and in "setup" below it
            // "topics\setup"; a page a.htm there gets the link topics\setup\a.htm.
            const std::string relative =
                *relativePath ? std::string(relativePath) + "\\" + name : name;
            WalkFolder(fileName, path.c_str(), relative.c_str());
        } else {
            AddPage(fileName, name.c_str(), folder, relativePath);
        }
    }
    return true;
}

// Lists one file of the walk if it is a page with a title. The extension is tested first, so that
// pictures, scripts and styles are not opened; false stands both for a file passed over and for a
// failure.
bool CRookHelpAssistant::AddPage(const char* fileName, const char* pageName, const char* folder,
                                 const char* relativePath)
{
    if (!fileName || !pageName || !folder || !relativePath)
        return false;
    const std::string name = pageName;
    const std::size_t dot = name.rfind('.');
    // The extension runs from the last dot: "Intro.v2.HTM" gives .htm and passes, "page.xhtml"
    // gives .xhtml and does not, and a name without a dot gives an empty one. The link keeps the
    // name's own letter case.
    const std::string extension = dot == std::string::npos ? "" : text::ToLower(name.substr(dot));
    if (extension != ".htm" && extension != ".html")
        return false;
    std::string title;
    if (!ReadPageTitle(pageName, folder, title))
        return false;
    // Links keep the backslashes they are stored with.
    const std::string link = *relativePath ? std::string(relativePath) + "\\" + name : name;
    return AddTopic(fileName, link.c_str(), title.c_str());
}

bool CRookHelpAssistant::ReadPageTitle(const char* pageName, const char* folder,
                                       std::string& title)
{
    // Opening at the end makes tellg give the size, so the read has to go back to 0 first. An
    // empty page reads without error and then fails for want of a title tag.
    std::ifstream file(folders::ToOsPath(std::string(folder) + "/" + pageName),
                       std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    // Read whole at once: a page is read for its title only, and pages are many.
    const std::streamoff size = file.tellg();
    if (size < 0)
        return false;
    std::string content(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(content.data(), size))
        return false;
    // The tags are looked for in the raw bytes, before any decoding; this works because utf-8,
    // koi8-r and cp866 all keep the ASCII characters at their usual values. The tag must be bare:
    // one with attributes does not match, and its page is not listed.
    const std::size_t open = FindNoCase(content, "<TITLE>", 0);
    if (open == std::string::npos)
        return false;
    const std::size_t start = open + 7;
    const std::size_t close = FindNoCase(content, "</TITLE>", start);
    // The closing tag is searched from `start` on, so equality means an empty title, which counts
    // as none.
    if (close == std::string::npos || close <= start)
        return false;
    title = content.substr(start, close - start);
    // The title is decoded by the charset the page names; without one it is taken as the
    // system's own code page.
    const std::string charset = DeclaredCharset(content);
    // The names are compared in the lower case DeclaredCharset gives. A charset not named here,
    // such as windows-1251, leaves the title's bytes unchanged.
    if (charset == "utf-8" || charset == "utf8")
        title = text::Utf8ToCp1251(title);
    else if (charset == "koi8-r")
        title = text::CodePageToCp1251(title, text::CodePage::Koi8R);
    else if (charset == "cp866" || charset == "ibm866")
        title = text::CodePageToCp1251(title, text::CodePage::Oem866);
    return true;
}

// Takes a page in one of two ways: into the vector AddFileContents has set, or straight into the
// table when none is set.
bool CRookHelpAssistant::AddTopic(const char* fileName, const char* link, const char* title)
{
    if (!fileName || !link)
        return false;
    TTopic topic{link, title ? title : ""};
    // The collected topic does not carry the file's name: all topics of one vector belong to the
    // file AddFileContents is working on, and it names that file to WriteTopics.
    if (m_pendingTopics) {
        m_pendingTopics->push_back(std::move(topic));
        return true;
    }
    return WriteTopics(fileName, {topic});
}

// Writes the pages of one file. The connection is tested before the list, so an empty list is a
// success only on an open database; it needs no statement.
bool CRookHelpAssistant::WriteTopics(const char* fileName, const std::vector<TTopic>& topics)
{
    if (!fileName || !m_database || !m_database->IsOpen())
        return false;
    if (topics.empty())
        return true;
    // Errors leave this lambda as exceptions; that lets one handler below serve both ways of
    // running it.
    const auto write = [&] {
        // Here each page costs one batch sent to the server, against one statement for all pages
        // on PostgreSQL.
        if (m_database->Dialect() != odbc::ServerDialect::PostgreSql) {
            for (const TTopic& topic : topics)
                m_database->ExecuteSQL(TopicBatch(fileName, topic.m_strLink, topic.m_strTitle)
                                           .c_str());
            return;
        }
        // A page already listed for the file keeps its row.
        const std::string values[] = {
            fileName,
            TextArray(topics, [](const TTopic& topic) { return std::string_view(topic.m_strLink); }),
            TextArray(topics,
                      [](const TTopic& topic) { return std::string_view(topic.m_strTitle); })};
        odbc::Statement statement(*m_database);
        statement.Prepare(TopicsInsert, odbc::TextDialect::Native);
        SQLLEN lengths[3];
        // ODBC keeps the addresses given here and reads the values only when the statement is
        // executed, so `values` and `lengths` must live until then. Parameters are counted from 1,
        // hence i + 1, and the order of `values` is that of the question marks: file, links,
        // titles.
        for (SQLUSMALLINT i = 0; i < 3; ++i) {
            lengths[i] = static_cast<SQLLEN>(values[i].size());
            statement.Check(SQLBindParameter(
                statement.Handle(), i + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR,
                std::max<SQLULEN>(values[i].size(), 1), 0, const_cast<char*>(values[i].data()),
                lengths[i], &lengths[i]));
        }
        statement.Execute();
    };
    try {
        // Within a caller's transaction the pages are part of its work.
        if (m_database->IsTransactionPending() || !m_database->CanTransact())
            write();
        else
            odbc::RunInTransaction(*m_database, write);
        return true;
    } catch (const CException& e) {
        // The exception ends here, so a caller with a transaction of its own learns of the failure
        // from the result alone and has to decide about its other work.
        if (m_errors)
            m_errors->ErrMessageBox(e, m_owner, nullptr, MB_ICONSTOP);
        return false;
    }
}

// A null name clears the whole table, as the condition is added only for a name; an empty name is
// still a name and matches only rows with an empty file name. A refusal by the user gives false,
// like a failure.
bool CRookHelpAssistant::ClearContents(const char* fileName)
{
    if (!Ask(text::Format(" Будут удалены топики файла: %s ", fileName ? fileName : "")))
        return false;
    std::string sql = "DELETE FROM [xHelpContents]";
    if (fileName)
        sql += text::Format(" WHERE [FileName] = '%s' ", quorguide::Quoted(fileName).c_str());
    return ExecuteSQL(m_database, sql.c_str(), m_errors, m_owner);
}

// Writes the file name and link to each object's own row. A group decides first: type 2 with group
// 5 goes to xObjectsSubst, the same object with group 0 to xObjects, and type 11 to xModules,
// where m_name is taken as the module's code. Objects of other types without a group are passed
// over.
void CRookHelpAssistant::SetLinks(const std::vector<TESObject>& objects,
                                  const THelpRef& reference)
{
    const std::string file = quorguide::Quoted(reference.m_strFileName);
    const std::string link = quorguide::Quoted(reference.m_strLink);
    for (const TESObject& object : objects) {
        const std::string name = quorguide::Quoted(object.m_name);
        std::string sql;
        if (object.m_groupId != 0)
            sql = text::Format("UPDATE [xObjectsSubst] \t\t\t\tSET [FileName] = '%s' , [Link] = "
                               "'%s' \t\t\t\tWHERE [id_ObjectType] = %d AND [ObjectName] = '%s' "
                               "AND [id_Group] = %d",
                               file.c_str(), link.c_str(), object.m_type, name.c_str(),
                               object.m_groupId);
        else if (object.m_type == 1 || object.m_type == 2)
            sql = text::Format("UPDATE [xObjects] \t\t\t\tSET [FileName] = '%s' , [Link] = '%s' "
                               "\t\t\t\tWHERE [id_ObjectType] = %d AND [ObjectName] = '%s'",
                               file.c_str(), link.c_str(), object.m_type, name.c_str());
        else if (object.m_type == 11)
            sql = text::Format("UPDATE [xModules] \t\t\t\tSET [FileName] = '%s' , [Link] = '%s' "
                               "\t\t\t\tWHERE [ModuleCode] = '%s'",
                               file.c_str(), link.c_str(), name.c_str());
        else
            continue;
        ExecuteSQL(m_database, sql.c_str(), m_errors, m_owner);
    }
}

// Unlinking is SetLinks with an empty reference: the columns get empty texts, not NULL, which is
// why tests for a missing link have to accept both.
void CRookHelpAssistant::RemoveLinks(const std::vector<TESObject>& objects)
{
    if (Ask("Ссылка на страницу помощи будет удалена"))
        SetLinks(objects, THelpRef{});
}

// Reads the page an object is linked to. True says that the query ran: an object without a row
// gives true with both fields empty. The type is tested before the group here, so a module is
// looked up by its code whatever group is passed.
bool CRookHelpAssistant::ReadHelpRef(const char* objectName, int objectType, int groupId,
                                     THelpRef& reference)
{
    const std::string name = quorguide::Quoted(objectName ? objectName : "");
    std::string sql;
    if (objectType == 11)
        sql = text::Format("SELECT [Link] , [FileName] FROM [dbo].[xModules] WHERE [ModuleCode] "
                           "= '%s' ",
                           name.c_str());
    else if (groupId != 0)
        sql = text::Format("SELECT [Link] , [FileName] FROM [dbo].[xObjectsSubst] WHERE "
                           "[id_ObjectType] = %d AND [ObjectName] = '%s' AND [id_Group] = %d ",
                           objectType, name.c_str(), groupId);
    else
        sql = text::Format("SELECT [Link], [FileName] FROM [dbo].[xObjects] WHERE "
                           "[id_ObjectType] = %d AND [ObjectName] = '%s' ",
                           objectType, name.c_str());
    CRecSetStrings row(m_database);
    if (!OpenRecordSet(row, sql.c_str(), m_errors, m_owner))
        return false;
    // The strings follow the order of the SELECT lists, link first and file name second, so the
    // three queries must keep that order.
    reference.m_strLink = row.IsEOF() ? std::string() : row.m_strFirst;
    reference.m_strFileName = row.IsEOF() ? std::string() : row.m_strSecond;
    return true;
}

// Appends to `filter` without clearing it, so the result tells whether the filter holds text at
// all, not whether this call added some. The alternatives are joined by OR with no brackets around
// the whole; a caller that adds an AND must put them there.
bool CRookHelpAssistant::BuildObjectFilter(const std::vector<TESObject>& objects,
                                           std::string& filter)
{
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const TESObject& object = objects[i];
        const std::string name = quorguide::Quoted(object.m_name);
        if (object.m_type == 11)
            filter += text::Format(" [ModuleCode] = '%s' ", name.c_str());
        else if (object.m_groupId != 0)
            filter += text::Format("([id_ObjectType] = %d AND [ObjectName] = '%s' AND "
                                   "[id_Group] = %d)",
                                   object.m_type, name.c_str(), object.m_groupId);
        else
            filter += text::Format("([id_ObjectType] = %d AND [ObjectName] = '%s')",
                                   object.m_type, name.c_str());
        // The separator goes between conditions only: three objects give two of them, and the last
        // one none.
        if (i + 1 < objects.size())
            filter += " OR ";
    }
    return !filter.empty();
}
