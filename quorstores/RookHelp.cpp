// The help functions over the help viewer.
#include "quorstores/RookHelp.h"

#include "DatabaseError_p.h"
#include "HelpRecordsets_p.h"
#include "quorstores/CRookModulesDlg.h"
#include "quorstores/CX_Setup.h"

#include <folders/Folders.h>
#include <help/HelpViewer.h>
#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <functional>
#include <optional>

namespace {

// Opens the help viewer on a help file at a numbered record, a topic path, a keyword or a search
// text, and works out from the database which help file a start menu has. A request first turns
// its path into system separators, then reads one help record, and the record decides between the
// contents pane with a topic and the index with a name. Requests that go by modules let the user
// choose the file when the record names none. The path functions build a folder from a stored or
// profile setting and add the start menu's file name. A failed read of a help record, setting or
// module row is reported here and becomes a false result.
constexpr std::uint32_t TextNoHelpFile = 22100;
constexpr std::uint32_t TextLoadFailed = 22101;
constexpr std::uint32_t TextNoHelpFolder = 22102;
constexpr const char* WindowType = ">mainwin";

std::string SystemPath(const char* path)
{
    return path ? folders::FromWindowsSeparators(path) : std::string();
}

// The path's folder with its "/", or empty for a bare file name.
std::string FolderOf(const std::string& path)
{
    // Looks for "/" only, so the path must already have passed SystemPath: "help/a.chm" gives
    // "help/", "a.chm" gives an empty folder.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Trimmed(std::string_view value)
{
    return std::string(text::TrimView(value));
}

// When the viewer shows nothing, its own description of why, under "Help Error".
bool Shown(const help::HelpWindow* window)
{
    if (!window) {
        const help::LastError error = help::GetLastError();
        // A message needs both an error code and a description; without them the failure shows
        // only in the false result.
        if (error.code != help::NoError && !error.description.empty())
            ui::MessageBox(nullptr, error.description, "Help Error", MB_OK);
    }
    return window != nullptr;
}

bool ShowContents(const std::string& chmPath, const std::string& topic = {})
{
    // The address is file, topic, window type in that order: "a.chm" with "x.htm" becomes
    // "a.chm::/x.htm>mainwin", and without a topic "a.chm>mainwin".
    std::string address = chmPath;
    if (!topic.empty())
        address += "::/" + topic;
    return Shown(help::Display(address + WindowType, help::Pane::Contents));
}

bool ShowIndex(const std::string& chmPath, std::string_view keyword)
{
    return Shown(help::DisplayIndex(chmPath + WindowType, keyword));
}

void ShowLoadError(const CDBException& e, const char* menu)
{
    FatalDBError(e);
    // The driver's message is appended after the formatting, so a percent sign in it is not taken
    // for a format field.
    const std::string text = text::Format(ui::LoadString(TextLoadFailed).c_str(), menu);
    ui::MessageBox(nullptr, text + e.m_strError, nullptr, MB_ICONERROR);
}

// The topic path of a record: the bytes of [memo] from the third up to a NUL.
std::string TopicOf(const std::vector<std::uint8_t>& memo)
{
    std::string topic;
    // A [memo] of two bytes or fewer gives an empty topic, and a missing NUL ends it at the last
    // byte.
    for (size_t i = 2; i < memo.size() && memo[i] != 0; ++i)
        topic += static_cast<char>(memo[i]);
    return topic;
}

struct HelpRecord
{
    bool isTopic = false;   // [type_help] 0 or NULL
    std::string topic;
    std::string name;
    std::string chmFile;
};

// The first record the filter selects; nullopt with the error shown when it cannot be
// read, an empty record list when there is none.
std::optional<std::optional<HelpRecord>> ReadRecord(
    CDatabase* database, const std::function<void(CHelpHtml_Rec&)>& filter)
{
    try {
        CHelpHtml_Rec record(database);
        // The filter has to be in place before Open, which runs the query with it.
        filter(record);
        record.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        // The outer optional is filled and the inner one empty: the read worked but found no row.
        // Callers treat this differently from nullopt, where the user has already seen an error.
        if (record.IsEOF())
            return std::optional<HelpRecord>();
        HelpRecord read;
        read.isTopic = record.IsFieldNull(&record.m_typeHelp) || record.m_typeHelp == 0;
        read.topic = TopicOf(record.m_memo);
        read.name = record.m_nameHelp;
        read.chmFile = Trimmed(record.m_chmFile);
        return std::optional<HelpRecord>(std::move(read));
    } catch (const CDBException& e) {
        ShowLoadError(e, "");
        return std::nullopt;
    }
}

// The help file the user chooses among the modules, in the folder of the path; empty
// when the choice is cancelled or names no file.
std::string ChosenFile(CDatabase* database, const std::string& chmPath)
{
    CRookModulesDlg dialog(database);
    if (dialog.DoModal() != IDOK || dialog.m_strHelpFile.empty())
        return {};
    // The dialog gives only the file; the folder stays that of the current path, so "help/a.chm"
    // and a choice of "b.chm" give "help/b.chm".
    return FolderOf(chmPath) + dialog.m_strHelpFile;
}

bool ShowRecord(CDatabase* database, const HelpRecord& record, std::string chmPath,
                bool chooseModule)
{
    // The record's own file comes before everything else, and the user is asked only when it has
    // none. Without either, the caller's path stays as it is.
    if (!record.chmFile.empty()) {
        chmPath = FolderOf(chmPath) + record.chmFile;
    } else if (chooseModule) {
        chmPath = ChosenFile(database, chmPath);
        if (chmPath.empty())
            return false;
    }
    // A topic record without a path cannot be addressed, so it is looked up in the index by its
    // name, as a keyword is.
    if (record.isTopic && !record.topic.empty())
        return ShowContents(chmPath, record.topic);
    return ShowIndex(chmPath, record.name);
}

bool ShowNumber(CDatabase* database, const char* chmPath, int number, bool chooseModule)
{
    const std::string path = SystemPath(chmPath);
    // Number 0 reads no record: the plain call shows the file's contents, the call by modules
    // shows nothing and returns false.
    if (number == 0)
        return !chooseModule && ShowContents(path);
    const auto record = ReadRecord(database, [number](CHelpHtml_Rec& help) {
        help.SetFilterID(number);
    });
    if (!record)
        return false;
    // An unknown number behaves like 0, while a failed read has already returned above without
    // opening the viewer.
    if (!*record)
        return !chooseModule && ShowContents(path);
    return ShowRecord(database, **record, path, chooseModule);
}

}

bool RookHelpChm(CDatabase* database, const char* chmPath, int number)
{
    return ShowNumber(database, chmPath, number, false);
}

bool RookHelpModulesChm(CDatabase* database, const char* chmPath, int number)
{
    return ShowNumber(database, chmPath, number, true);
}

bool RookHelpModulesChm(CDatabase* database, const char* chmPath, const char* topicPath)
{
    if (!topicPath || !*topicPath)
        return false;
    const std::string path = SystemPath(chmPath);
    const std::string topic = topicPath;
    // For "sub/page.htm" the name starts at 4 and the dot is at 8, which gives "page". Both kinds
    // of slash count because the topic is not converted.
    const size_t nameStart = topic.find_last_of("/\\") + 1;   // npos + 1 is 0
    const size_t dot = topic.rfind('.');
    // A dot in a folder is no extension: in "v1.2/page" the dot is at 2 and the name starts at 5.
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    const std::string name =
        topic.substr(nameStart, hasExtension ? dot - nameStart : std::string::npos);
    // The extension tells what is meant: with one the name is sought among topics, without one
    // among keywords.
    const char* condition = hasExtension ? " AND ([type_help] IS NULL OR [type_help]=0)"
                                         : " AND NOT([type_help] IS NULL OR [type_help]=0)";
    const auto record = ReadRecord(database, [&name, condition](CHelpHtml_Rec& help) {
        help.SetFilterName(name.c_str(), condition);
    });
    if (!record)
        return false;
    if (*record)
        return ShowRecord(database, **record, path, true);
    // With no matching record the user picks the file, and the caller's whole text, not the cut
    // name, serves as topic or keyword.
    const std::string chosen = ChosenFile(database, path);
    if (chosen.empty())
        return false;
    return hasExtension ? ShowContents(chosen, topic) : ShowIndex(chosen, topic);
}

bool RookHelpIndexChm(const char* chmPath, const char* keyword)
{
    return ShowIndex(SystemPath(chmPath), keyword ? keyword : "");
}

bool RookHelpContextChm(const char* chmPath)
{
    return ShowContents(SystemPath(chmPath));
}

bool RookFindHelpChm(const char* chmPath, const char* query)
{
    const std::string text = query ? query : "";
    // The last argument is true only when there is a query; a null query counts as an empty one.
    return Shown(help::DisplaySearch(SystemPath(chmPath) + WindowType,
                                     text, !text.empty()));
}

bool RookHelpPatchChm(CDatabase* database, std::string& path, const char* startMenu,
                      bool showErrors)
{
    std::string folder;
    try {
        CX_Setup setup(database);
        setup.SetFilterName("HELPHTML");
        setup.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (!setup.IsEOF() && !setup.IsFieldNull(&setup.m_value))
            folder = Trimmed(setup.m_value);
    } catch (const CDBException& e) {
        FatalDBError(e);
        if (showErrors)
            ui::MessageBox(nullptr, ui::LoadString(TextNoHelpFolder) + e.m_strError, nullptr,
                           MB_ICONERROR);
        return false;
    }
    // The profile entry is read only when the setup row is missing, NULL or blank; a database
    // error has already returned false.
    if (folder.empty())
        folder = GetPrivateProfileStringPP("ARM", "HELPHTML", "");
    folder = folders::FromWindowsSeparators(Trimmed(folder));
    if (folder.empty()) {
        if (showErrors)
            ui::MessageBox(nullptr, ui::LoadString(TextNoHelpFolder), nullptr, MB_ICONERROR);
        return false;
    }
    // The "/" must be there before the subfolder is added: "srv/help" and "srv/help/" both become
    // "srv/help/HELPHTML/".
    if (!folder.ends_with('/'))
        folder += '/';
    folder += "HELPHTML/";
    std::string name;
    // Without a start menu the name stays empty and the result is the folder alone, ending in "/".
    if (startMenu && *startMenu && !RookHelpNameChm(database, startMenu, name, showErrors))
        return false;
    // The caller's path is written only here, so each failure above leaves it unchanged.
    path = folder + name;
    return true;
}

bool RookHelpNameChm(CDatabase* database, const char* startMenu, std::string& name,
                     bool showErrors)
{
    // A null menu would clear the filter and let any module's row match, so it becomes an empty
    // name instead.
    const char* menu = startMenu ? startMenu : "";
    try {
        CRookModule_Rec module(database);
        module.SetFilterMenu(menu);
        module.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        // Only the first row counts. A NULL or blank help file is treated like a missing row and
        // goes on to the message below.
        if (!module.IsEOF() && !module.IsFieldNull(&module.m_helpFile)) {
            const std::string file = Trimmed(module.m_helpFile);
            if (!file.empty()) {
                name = file;
                return true;
            }
        }
    } catch (const CDBException& e) {
        // ShowLoadError calls FatalDBError itself, so the silent branch makes that call on its own
        // and the error is passed on once either way.
        if (showErrors) {
            ShowLoadError(e, menu);
        } else {
            FatalDBError(e);
        }
        return false;
    }
    if (showErrors) {
        ui::MessageBox(nullptr, text::Format(ui::LoadString(TextNoHelpFile).c_str(), menu),
                       nullptr, MB_ICONERROR);
    }
    return false;
}
