// Moves help files between disk and the database (store, install into a workstation's
// cache, delete, unpack), keeps the contents table of their pages and the links of
// objects to pages.
#pragma once
#include <stockroom/TObject.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDatabase;
class CErrorHandler;
class QWidget;

// One stored help file.
struct TChmFile
{
    std::string m_strFileName;
    std::string m_strDevID;
};

// A page of a stored help file; the title is carried for display only.
struct THelpRef
{
    std::string m_strFileName;
    std::string m_strDevID;
    std::string m_strTitle;
    std::string m_strLink;
};

// The navigation pane shown beside a page; any other value shows the page alone.
enum eDisplayPane : std::int32_t { DisplayContents = 0, DisplayIndex = 1, DisplaySearch = 2 };

class CRookHelpAssistant
{
public:
    CRookHelpAssistant(CDatabase* database, CErrorHandler* errors, QWidget* owner);
    virtual ~CRookHelpAssistant();

    void SetOwner(QWidget* owner) { m_owner = owner; }

    // The developer at work here: settings section "DEVELOPER", key "DevID"; empty when
    // none is set.
    static std::string CurrentDeveloperId();

    // Stores a .chm file under the developer id (null: the current one), which must be a
    // GUID. A stored file of another developer than the current one is not replaced.
    [[nodiscard]] bool LoadFile(const char* path, const char* developerId);
    // Writes the stored file into the folder unless the copy there is current (its time
    // not earlier than the stored install date, which a written copy takes as its time).
    [[nodiscard]] bool InstallFile(const char* fileName, const char* developerId,
                                   const char* folder);
    // The developer's folder of installed copies, ending in "/"; the developer id in the
    // model's lower-case form.
    std::string GetCacheFolder(const char* developerId);
    // Deletes a stored file of the current developer; another developer's is refused.
    [[nodiscard]] bool DeleteStoredFile(const char* fileName, const char* developerId);
    // Installs the stored file into the folder and extracts its pages there; the copy is
    // removed again.
    [[nodiscard]] bool UnpackFile(const char* fileName, const char* developerId,
                                  const char* folder);
    // The name with extension of a ".chm" file; empty, with a message, for another type.
    std::string CheckFileName(const char* path);
    [[nodiscard]] bool RemoveFolder(const char* folder);
    [[nodiscard]] bool SelectFolder(std::string& folder);
    [[nodiscard]] bool ReadStoredFiles(std::vector<TChmFile>& files);

    [[nodiscard]] bool RebuildContents();
    [[nodiscard]] bool AddFileContents(const TChmFile& file);
    [[nodiscard]] bool ClearContents(const char* fileName);
    void SetLinks(const std::vector<TESObject>& objects, const THelpRef& reference);
    void RemoveLinks(const std::vector<TESObject>& objects);
    [[nodiscard]] bool ReadHelpRef(const char* objectName, int objectType, int groupId,
                                   THelpRef& reference);
    bool BuildObjectFilter(const std::vector<TESObject>& objects, std::string& filter);

    // Shows a page of a stored file, installed into `folder` (null: the developer's cache
    // folder) first; with `track` and the contents pane, the pages opened afterwards are
    // reported to the navigation handler. A result code of ShowHelpError.
    int ShowHelpPage(THelpRef& reference, int pane, const char* folder, bool track);
    // Completes a reference whose file name or developer id is empty from the stored files.
    bool ResolveHelpFile(THelpRef& reference);
    void ShowLastHelpError();
    bool EnableTracking(const std::string& path);
    // Where the pages the help window opens are reported (the dialogs that follow it).
    void SetNavigationHandler(std::function<void(const THelpRef& page)> handler)
    {
        m_navigation = std::move(handler);
    }

protected:
    bool WalkFolder(const char* fileName, const char* folder, const char* relativePath);
    bool AddPage(const char* fileName, const char* pageName, const char* folder,
                 const char* relativePath);
    bool ReadPageTitle(const char* pageName, const char* folder, std::string& title);
    bool AddTopic(const char* fileName, const char* link, const char* title);

private:
    struct TTopic
    {
        std::string m_strLink;
        std::string m_strTitle;
    };
    // Writes the pages of a file in one transaction: all of them, or none and an error
    // shown.
    bool WriteTopics(const char* fileName, const std::vector<TTopic>& topics);
    bool ReadInstallDate(const std::string& fileName, const std::string& developerId,
                         std::int64_t& seconds);

    CDatabase* m_database;
    CErrorHandler* m_errors;
    QWidget* m_owner;
    std::function<void(const THelpRef&)> m_navigation;
    // While one file's pages are walked: where AddTopic collects them, to be written
    // together.
    std::vector<TTopic>* m_pendingTopics = nullptr;
};

// The message of a result code of ShowHelpPage (codes 2 to 12; the others show nothing).
void ShowHelpError(int code, const char* fileName);
// Closes the help windows, so each page starts with none other open.
void ResetHtmlHelp();
// The file name (after the last "/" or "\" before ".chm") and the link (after "::/") of
// an address the help window reports, each with "%20" read as a blank.
bool ParseHelpUrl(const std::string& address, THelpRef& reference);
std::string DecodeBlanks(std::string text);
