// The help manager: the objects of the application with the help page each links to, and
// the commands that link a page chosen in the contents, remove a link, show the linked
// page, open the contents and the stored help files.
#pragma once
#include <quorguide/CDlgBaseHelp.h>
#include <quorguide/CRookHelpAssistant.h>

#include <QPointer>

#include <string>
#include <vector>

class CComboTypes;
class CDatabase;
class CErrorHandler;
namespace quorguide {
class CListObjects;
}

class CDlgManager : public CDlgChoiceHelp
{
public:
    static constexpr int ListId = 7008;
    static constexpr int TypesId = 1001;
    static constexpr int CategoryId = 1002;
    static constexpr int LinkId = 1003;
    static constexpr std::uint32_t ContentsCommand = 47002;
    static constexpr std::uint32_t SetLinkCommand = 47003;
    static constexpr std::uint32_t RemoveLinkCommand = 47004;
    static constexpr std::uint32_t BaseObjectsCommand = 47014;
    static constexpr std::uint32_t SubstObjectsCommand = 47015;
    static constexpr std::uint32_t WithoutHelpCommand = 47016;
    static constexpr std::uint32_t WithHelpCommand = 47017;
    static constexpr std::uint32_t AnyHelpCommand = 47018;
    static constexpr std::uint32_t ShowPageCommand = 47019;
    static constexpr std::uint32_t AboutCommand = 47028;
    static constexpr std::uint32_t FilesCommand = 32898;

    // With `readOnly`, links can be neither set nor removed.
    CDlgManager(CDatabase* database, CErrorHandler* errors, QWidget* parent, int readOnly);
    ~CDlgManager() override;

    CListBase* GetMainList() override;
    // Selects the row of the object that links to the page; its index, -1 for none.
    int FindTopic(const THelpRef& reference) override;

    // The objects the dialog shows, given before it runs: it lists only those.
    void SetObjects(const std::vector<TESObject>& objects) { m_objects = objects; }
    // Selects the row of the object among the rows whose first column is `text`; the
    // index of the row selected, -1 when none.
    int SelectObject(const TESObject& object, const std::string& text);

    quorguide::CListObjects* List() const;
    CComboTypes* Types() const;
    CRookHelpAssistant& Assistant() { return m_assistant; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitPanel() override;
    bool OnInitDialog() override;
    // Shows the category, link mode and chosen type in the list.
    void ApplyView() override;

private:
    void OnSetLink();
    void OnRemoveLink();
    void OnShowPage();
    void OnContents();
    void OnFiles();

    std::vector<TESObject> m_objects;
    QPointer<quorguide::CListObjects> m_list;
    QPointer<CComboTypes> m_types;
    CDatabase* m_database;
    CErrorHandler* m_errors;
    CRookHelpAssistant m_assistant;
    int m_readOnly;
};
