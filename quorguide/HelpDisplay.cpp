// Showing a page of a stored help file in the help window, and the entry points.
#include <quorguide/QuorGuide.h>

#include "HelpSql_p.h"
#include "QuorGuideResources_p.h"

#include <quorguide/CDlgManager.h>
#include <quorguide/CDlgSelectChmFile.h>
#include <quorguide/HelpPlatform.h>
#include <quorguide/HelpRecordsets.h>

#include <quorcore/CErrorHandler.h>
#include <quorcore/DatabaseFunctions.h>
#include <waypoint/FolderPaths.h>

#include <except/CException.h>
#include <text/Format.h>
#include <folders/Folders.h>
#include <odbc/CDatabase.h>
#include <text/CaseRules.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>


namespace {

// The calling program's error caption: its file name and " : Ошибка".
CErrorHandler ProgramErrors()
{
    // For the entry points that get no error handler from their caller.
    return CErrorHandler(folders::ProgramName() + " : Ошибка");
}

}

// Brings the stored file to a folder on disk and opens its page there. The result is 1 for success
// and otherwise a code for the step that failed, most of which ShowHelpError can put into words.
// The reference is changed in place: its texts are trimmed and the file's developer is filled in.
int CRookHelpAssistant::ShowHelpPage(THelpRef& reference, int pane, const char* folder,
                                     bool track)
{
    reference.m_strFileName = std::string(text::TrimView(reference.m_strFileName));
    reference.m_strTitle = std::string(text::TrimView(reference.m_strTitle));
    reference.m_strLink = std::string(text::TrimView(reference.m_strLink));
    // Tested after the trimming, so a name of blanks alone counts as missing too.
    if (reference.m_strFileName.empty())
        return 2;
    if (!ResolveHelpFile(reference))
        return 9;
    const std::string target =
        folder && *folder ? std::string(folder) : GetCacheFolder(reference.m_strDevID.c_str());
    if (!InstallFile(reference.m_strFileName.c_str(), reference.m_strDevID.c_str(),
                     target.c_str()))
        return 13;
    // A separator is added only where the folder lacks one: both C:/help and C:/help/ with
    // guide.chm give C:/help/guide.chm.
    const std::string path =
        (!target.empty() && (target.back() == '/' || target.back() == '\\') ? target
                                                                            : target + "/") +
        reference.m_strFileName;
    if (!IsFileExist(path.c_str()))
        return 3;
    // The page follows the file after "::/", as in C:/help/guide.chm::/intro.htm; without a link
    // the address is the file alone.
    const std::string address =
        reference.m_strLink.empty() ? path : path + "::/" + reference.m_strLink;

    ResetHtmlHelp();
    quorguide::HelpPlatform* platform = quorguide::CurrentHelpPlatform();
    if (!platform || !platform->DisplayTopic(address, m_owner)) {
        ShowLastHelpError();
        return 4;
    }
    // A pane outside this range is no error: the page is shown and no pane is chosen. The codes 5
    // + pane match the texts 5, 6 and 7 of ShowHelpError for contents, index and search, which
    // counts on the panes being numbered from 0 in that order.
    if (pane >= DisplayContents && pane <= DisplaySearch) {
        if (!platform->SelectPane(pane)) {
            ShowLastHelpError();
            return 5 + pane;
        }
        if (pane == DisplayContents && track)
            EnableTracking(path);
    }
    return 1;
}

// Completes a reference that lacks its file name or developer from the table of stored files. The
// file name is preferred as the filter, then the developer; with neither, all stored files are
// candidates. False covers a failed query, no match and a choice the user cancelled.
bool CRookHelpAssistant::ResolveHelpFile(THelpRef& reference)
{
    if (!reference.m_strFileName.empty() && !reference.m_strDevID.empty())
        return true;
    CRecSetFilesChm files(m_database);
    if (!reference.m_strFileName.empty())
        files.m_strFilter = text::Format(" [HelpFileName] = '%s' ",
                                         quorguide::Quoted(reference.m_strFileName).c_str());
    else if (!reference.m_strDevID.empty())
        files.m_strFilter = text::Format(" [DevID] = '%s' ",
                                         quorguide::Quoted(reference.m_strDevID).c_str());
    if (!OpenRecordSet(files, "SELECT [DevID], [HelpFileName], [InstallDate] FROM [dbo].[xHelp]",
                       m_errors, m_owner) ||
        files.IsEOF())
        return false;
    try {
        // The values are copied before MoveNext, which replaces the fields with those of the next
        // row. Reaching the end after that one step proves that there was a single match, and then
        // nobody needs to be asked.
        const std::string fileName = files.m_strHelpFileName;
        const std::string developerId = files.m_strDevID;
        files.MoveNext();
        if (files.IsEOF()) {
            reference.m_strFileName = fileName;
            reference.m_strDevID = developerId;
            return true;
        }
        files.Close();
    } catch (const CException& e) {
        if (m_errors)
            m_errors->ErrMessageBox(e, m_owner, nullptr, MB_ICONSTOP);
        return false;
    }
    // Several stored files answer: the user chooses one.
    CDlgSelectChmFile choice(m_database, m_errors, m_owner);
    // The same filter limits the dialog to the files that matched here.
    choice.m_strFilter = files.m_strFilter;
    if (choice.DoModal() != IDOK)
        return false;
    reference.m_strFileName = choice.m_strFileName;
    reference.m_strDevID = choice.m_strDevID;
    return true;
}

void CRookHelpAssistant::ShowLastHelpError()
{
    quorguide::HelpPlatform* platform = quorguide::CurrentHelpPlatform();
    const std::string error = platform ? platform->LastError() : std::string();
    if (!error.empty())
        ui::MessageBox(m_owner, error, "Help Error", MB_OK);
}

bool CRookHelpAssistant::EnableTracking(const std::string& path)
{
    quorguide::HelpPlatform* platform = quorguide::CurrentHelpPlatform();
    if (!platform)
        return false;
    // The owner hears of each page with the reference the address names.
    return platform->TrackNavigation(path, [handler = m_navigation](const std::string& address) {
        THelpRef page;
        if (handler && ParseHelpUrl(address, page))
            handler(page);
    });
}

void ShowHelpError(int code, const char* fileName)
{
    // The code is the index, so the order must not change. The two null entries fill the places of
    // 0 and 1 and are kept from use by the range test below, whose upper bound has to grow with
    // the table.
    static const char* const Texts[] = {
        nullptr,
        nullptr,
        "Не указан файл помощи.",
        "Файл помощи : %s не существует.",
        "Файл помощи : %s не запущен.",
        "Ошибка выбора закладки Оглавление панели навигации.",
        "Ошибка выбора закладки Индекс панели навигации.",
        "Ошибка выбора закладки Поиск панели навигации.",
        "Недопустимый тип загружаемого файла",
        "Команда не выполнена",
        "Ошибка создания директории помощи",
        "Ошибка выгрузки файла помощи",
        "Ошибка при обновлении справочника помощи",
    };
    if (code < 2 || code > 12)
        return;
    // Only texts 3 and 4 have a place for the file name; the others are shown as they are.
    const std::string text = code == 3 || code == 4
                                 ? text::Format(Texts[code], fileName ? fileName : "")
                                 : std::string(Texts[code]);
    ui::AppMessageBox(text, MB_OK);
}

void ResetHtmlHelp()
{
    if (quorguide::HelpPlatform* platform = quorguide::CurrentHelpPlatform())
        platform->CloseAll();
}

// Turns each %20 into a blank, so "my%20guide.chm" becomes "my guide.chm"; other percent codes
// stay as they are.
std::string DecodeBlanks(std::string text)
{
    for (std::size_t at; (at = text.find("%20")) != std::string::npos;)
        text.replace(at, 3, " ");
    return text;
}

// Splits an address into file and page: in C:\help\my%20guide.chm::/topics/a.htm the file name
// runs from the last separator before .chm to the end of the extension, giving "my guide.chm", and
// what follows "::/" is the link topics/a.htm. An address without a page part gives false, and the
// reference is then left alone.
bool ParseHelpUrl(const std::string& address, THelpRef& reference)
{
    const std::size_t extension = address.find(".chm");
    if (extension == std::string::npos)
        return false;
    const std::size_t separator = address.find_last_of("/\\", extension);
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t page = address.find("::/", extension);
    if (page == std::string::npos)
        return false;
    reference.m_strFileName = DecodeBlanks(address.substr(start, extension + 4 - start));
    reference.m_strLink = DecodeBlanks(address.substr(page + 3));
    return true;
}

bool DisplayHtmlHelp(CDatabase* connection, const char* link, const char* fileName,
                     const char* developerId, QWidget* owner, eDisplayPane pane)
{
    if (!connection || !link || !fileName)
        return false;
    CErrorHandler errors = ProgramErrors();
    CRookHelpAssistant assistant(connection, &errors, owner);
    THelpRef reference;
    reference.m_strFileName = fileName;
    // Null stands for the current developer. An empty text is kept, and ResolveHelpFile then finds
    // the developer by the file name.
    reference.m_strDevID =
        developerId ? std::string(developerId) : CRookHelpAssistant::CurrentDeveloperId();
    reference.m_strLink = link;
    const int result = assistant.ShowHelpPage(reference, pane, nullptr, false);
    if (result != 1) {
        ShowHelpError(result, reference.m_strFileName.c_str());
        return false;
    }
    return true;
}

// True with both texts empty means that the object has no linked page; on false the two texts keep
// what they held.
bool GetHelpRef(CDatabase* connection, const std::string& objectName, int objectType,
                int groupId, std::string& link, std::string& fileName)
{
    if (!connection)
        return false;
    CErrorHandler errors = ProgramErrors();
    CRookHelpAssistant assistant(connection, &errors, ui::MainWindow());
    THelpRef reference;
    if (!assistant.ReadHelpRef(objectName.c_str(), objectType, groupId, reference))
        return false;
    link = reference.m_strLink;
    fileName = reference.m_strFileName;
    return true;
}

bool DisplayRookHelpManager(CDatabase* connection, CErrorHandler* errors,
                            const std::vector<TESObject>* objects, QWidget* parent,
                            int readOnly)
{
    if (!connection || !connection->IsOpen() || !TestDatabaseOpen(connection, errors, nullptr))
        return false;
    // The library's resources must stay current while the dialog runs, so this object has to
    // outlive DoModal.
    CSetResourceHandle resources(&quorguide::Resources());
    CDlgManager manager(connection, errors, parent, readOnly);
    if (objects)
        manager.SetObjects(*objects);
    // The dialog's own result is dropped: true says that the manager was shown, not that the user
    // changed something.
    manager.DoModal();
    return true;
}

void CloseHtmlHelp()
{
    ResetHtmlHelp();
}
