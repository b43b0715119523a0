// The contents of the stored help files, page by page, by file and by whether objects
// link to a page: in choosing mode it gives the page to link to, in browsing mode it shows
// pages and clears the pages of one file.
#pragma once
#include <quorguide/CDlgBaseHelp.h>
#include <quorguide/CRookHelpAssistant.h>

#include <QPointer>

#include <string>

class CComboHelpFiles;
class CDatabase;
class CErrorHandler;
class CListContents;

class CDlgContents : public CDlgChoiceHelp
{
public:
    enum Mode { Choosing = 0, Browsing = 1 };
    static constexpr int ListId = 7000;
    static constexpr int FilesId = 7001;
    static constexpr int CategoryId = 7033;
    static constexpr int LinkId = 7036;
    static constexpr std::uint32_t ClearCommand = 47008;
    static constexpr std::uint32_t BaseObjectsCommand = 47009;
    static constexpr std::uint32_t SubstObjectsCommand = 47010;
    static constexpr std::uint32_t LinkedCommand = 47011;
    static constexpr std::uint32_t NotLinkedCommand = 47012;
    static constexpr std::uint32_t AnyLinkCommand = 47013;
    static constexpr std::uint32_t ShowPageCommand = 47021;
    static constexpr std::uint32_t AboutCommand = 47027;
    static constexpr std::uint32_t TakeCommand = 47030;

    // `category`: the objects whose links the link choice looks at (0 base objects and
    // modules, 1 substitution objects).
    CDlgContents(CDatabase* database, CErrorHandler* errors, int mode, int category,
                 QWidget* parent = nullptr);
    ~CDlgContents() override;

    CListBase* GetMainList() override;
    // Selects the row of the page; its index, -1 for none.
    int FindTopic(const THelpRef& reference) override;

    // The page taken, after the dialog ended with OK: file name, title and link.
    const THelpRef& Result() const { return m_result; }
    CListContents* List() const;
    CComboHelpFiles* Files() const;
    int Mode() const { return m_mode; }
    CRookHelpAssistant& Assistant() { return m_assistant; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitPanel() override;
    bool OnInitDialog() override;
    void ApplyView() override;

private:
    void OnTake();
    void OnShowPage();
    void OnClear();

    THelpRef m_result;
    QPointer<CListContents> m_list;
    QPointer<CComboHelpFiles> m_files;
    int m_mode;
    CDatabase* m_database;
    CErrorHandler* m_errors;
    CRookHelpAssistant m_assistant;
};
