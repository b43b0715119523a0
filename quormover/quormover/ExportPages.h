// The five pages of the export wizard: header, options, the objects to install and to
// delete (a tab per kind over the tab pages' lists) and the extended settings (the scripts
// around the installation, the developers and applications carried).
#pragma once
#include <quormover/CArrayTabPages.h>
#include <quormover/CDlgChoice.h>
#include <quormover/CDlgExportMain.h>
#include <quormover/CExpSelectionStore.h>

#include <quorcore/CImages.h>

#include <QTabWidget>

#include <memory>

class CBrowserEdit;
class QPlainTextEdit;

class CDlgPageHeader : public CDlgPageCommon
{
public:
    static constexpr std::uint32_t TemplateId = 15003;
    static constexpr int DevIdId = 9015;
    static constexpr int CompanyId = 15020;
    static constexpr int FileVersionId = 15009;
    static constexpr int RepositoryVersionId = 15010;
    static constexpr int CommentId = 15019;

    explicit CDlgPageHeader(CExpManager* context);
    ~CDlgPageHeader() override;

    std::uint32_t GetTemplateId() const override { return TemplateId; }
    bool InitPage() override;
    void ClearPage() override;
    void SaveSettings() override;
    void LoadSettings() override;
    void ApplyToContext() override;
    void GetPageTitle(std::string& text) override;

    QPlainTextEdit* CommentEdit() const { return m_commentEdit; }

    std::string m_strDevID;
    std::string m_strCompany;
    std::string m_strFileVersion;
    std::string m_strRepositoryVersion;
    // Line ends CR LF, as the edit gives them.
    std::string m_strComment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QPlainTextEdit* m_commentEdit = nullptr;
};

class CDlgPageOptions : public CDlgPageCommon
{
public:
    static constexpr std::uint32_t TemplateId = 19013;
    static constexpr int IncludeModId = 22002;
    static constexpr int DisableArchId = 22009;
    static constexpr int WriteEditorId = 19045;
    static constexpr int WriteCreatorId = 15001;
    static constexpr int EditorNameId = 19046;
    static constexpr int CreatorNameId = 15003;

    explicit CDlgPageOptions(CExpManager* context);
    ~CDlgPageOptions() override;

    std::uint32_t GetTemplateId() const override { return TemplateId; }
    bool InitPage() override { return true; }
    void ClearPage() override;
    void SaveSettings() override;
    void LoadSettings() override;
    void ApplyToContext() override;
    void GetPageTitle(std::string& text) override;
    // Each name's edit only while its flag is set.
    void UpdateControls() override;

    int m_bIncludeMod = 0;
    int m_bDisableArch = 0;
    int m_bWriteEditor = 0;
    int m_bWriteCreator = 0;
    std::string m_strEditorName;
    std::string m_strCreatorName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgPageExtended : public CDlgPageCommon
{
public:
    static constexpr std::uint32_t TemplateId = 19014;
    static constexpr int DevelopersId = 1010;
    static constexpr int ApplicationsId = 1009;
    static constexpr int ScriptBeforeId = 15002;
    static constexpr int ScriptAfterId = 15004;
    static constexpr int ScriptBeforeButtonId = 22003;
    static constexpr int ScriptAfterButtonId = 22004;
    // The lists' numbers among the saved selections of the install set.
    static constexpr int DevelopersList = 6;
    static constexpr int ApplicationsList = 7;

    explicit CDlgPageExtended(CExpManager* context);
    ~CDlgPageExtended() override;

    std::uint32_t GetTemplateId() const override { return TemplateId; }
    bool InitPage() override;
    void ClearPage() override;
    void SaveSettings() override;
    void LoadSettings() override;
    void ApplyToContext() override;
    void GetPaneText(std::string& text) override;
    void GetPageTitle(std::string& text) override;

    CListExpBrowserChoice<ExpDeveloper>& Developers() { return m_developers; }
    CListExpBrowserChoice<ExpApp>& Applications() { return m_applications; }
    CBrowserEdit* ScriptBeforeEdit() const { return m_scriptBefore.get(); }
    CBrowserEdit* ScriptAfterEdit() const { return m_scriptAfter.get(); }
    // A script chosen in the open-file dialog into the path; Cancel empties it.
    void ChooseScript(std::string& path);

    std::string m_strScriptBefore;
    std::string m_strScriptAfter;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;

private:
    CListExpBrowserChoice<ExpDeveloper> m_developers;
    CListExpBrowserChoice<ExpApp> m_applications;
    std::unique_ptr<CBrowserEdit> m_scriptBefore;
    std::unique_ptr<CBrowserEdit> m_scriptAfter;
};

namespace quormover {

// The tab control of the install and delete pages, which remembers the tab page shown.
class CTabCtlex : public QTabWidget
{
public:
    explicit CTabCtlex(QWidget* parent = nullptr) : QTabWidget(parent) {}

    QWidget* m_pCurrentPage = nullptr;
};

}

// What the install and delete pages share: a tab per kind, each over its tab page's list,
// and the buttons beside it.
class CDlgPageTabbedObjectsCommon : public CDlgPageCommon
{
public:
    static constexpr int TabId = 19047;
    static constexpr int FromListId = 19012;
    static constexpr int ManualId = 19017;
    static constexpr int QueryId = 19011;
    static constexpr int DeleteId = 19013;
    static constexpr int FrameId = 27001;
    static constexpr int TabCount = CArrayTabPages::PageCount;

    struct Kind
    {
        std::uint32_t templateId;
        const char* section;
        const char* tabKey;
        CExpSelectionStore::Group group;
        std::uint32_t titleId;
    };

    CDlgPageTabbedObjectsCommon(const Kind& kind, CExpManager* context);
    ~CDlgPageTabbedObjectsCommon() override;

    std::uint32_t GetTemplateId() const override { return m_kind.templateId; }
    bool InitPage() override;
    void ClearPage() override;
    void SaveSettings() override;
    void LoadSettings() override;
    void GetPaneText(std::string& text) override;
    void GetPageTitle(std::string& text) override;
    // "Удалить >" with a selected row of the shown list, the tab images, the buttons
    // the page does not offer disabled.
    void UpdateControls() override;

    // Tab i current and its tab page shown; out of range changes nothing.
    void SelectTab(int i);
    quormover::CTabCtlex* Tabs() const { return m_tabs.get(); }
    // The image tab i shows: i while its list holds rows, i + 6 while it is empty.
    int TabImage(int i) const;
    CArrayTabPages& TabPages() { return m_tabPages; }
    // The SQL query dialog, then its objects added; the tab the query names is selected.
    void OnQuery();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
    // Whether the page adds objects from the lists or by hand.
    virtual bool AddsFromList() const = 0;

    CArrayTabPages m_tabPages;

private:
    void UpdateTabImages();

    Kind m_kind;
    std::unique_ptr<quormover::CTabCtlex> m_tabs;
    CImages m_images;
    int m_tabImages[TabCount] = {};
};

class CDlgPageInstallObjects : public CDlgPageTabbedObjectsCommon
{
public:
    static constexpr std::uint32_t TemplateId = 19004;

    explicit CDlgPageInstallObjects(CExpManager* context);
    void ApplyToContext() override;

protected:
    bool AddsFromList() const override { return true; }
};

class CDlgPageDeleteObjects : public CDlgPageTabbedObjectsCommon
{
public:
    static constexpr std::uint32_t TemplateId = 27000;

    explicit CDlgPageDeleteObjects(CExpManager* context);
    void ApplyToContext() override;

protected:
    bool AddsFromList() const override { return false; }
};

namespace quormover {

// A text of several lines kept under one key of the settings: "\" doubled, CR and LF
// written as "\r" and "\n".
std::string EscapeSettingText(const std::string& text);
std::string UnescapeSettingText(const std::string& text);
// A setting read as a decimal whole number; text that is no number is 0.
int SettingNumber(const std::string& text);

}
