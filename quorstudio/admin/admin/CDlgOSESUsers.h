// Every user and role with the support flags of both mechanisms: to edit the flags (settings
// mode) or to choose users for a new assignment (choice mode).
#pragma once
#include "admin/SubstitutionLists.h"

#include <quorcore/CSizingDialog.h>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QStatusBar;

namespace admin {

class CDlgOSESUsers : public CSizingDialog
{
public:
    explicit CDlgOSESUsers(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                           CErrorHandler* handler = nullptr);
    ~CDlgOSESUsers() override;

    // Inputs: choice mode with the member's context, or the user to show.
    bool m_bChoice = false;
    TSubstContext m_context;
    std::string m_strUserName;
    // Output: the names of the rows selected on OK, in list order.
    std::vector<std::string> m_chosen;

    CListOSESUsers* List() const { return m_list.get(); }
    // From this library's template.
    int DoModal() override;
    bool Create(QWidget* parent = nullptr) override;

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The check boxes show the selected rows' support.
    void ShowSupportStates();
    void OnSupportClicked(CListOSESUsers::Support support, QCheckBox* box);
    void PlaceStatusBar();

    CDatabaseEx* m_db;
    CErrorHandler* m_handler;
    std::unique_ptr<CListOSESUsers> m_list;
    QStatusBar* m_status = nullptr;
};

}
