// The substitution manager: the object tree, the functional groups and the users linked to
// the chosen member side by side, one of the first two leading; and the docking window that
// holds it.
#pragma once
#include <quorcore/CSizingDialog.h>
#include <stockroom/TObject.h>

#include <memory>
#include <string>

class CDatabaseEx;
class CErrorHandler;
class CTreeObjects;

namespace admin {

class CListGroups;
class CListUsers;

class CDlgSubstituteManager : public CSizingDialog
{
public:
    enum Control { RadioObjects = 9018, RadioGroups = 9019, TreeId = 9020, GroupsId = 9021,
                   UsersId = 9023 };

    explicit CDlgSubstituteManager(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                                   CErrorHandler* handler = nullptr);
    ~CDlgSubstituteManager() override;

    void Refresh(bool keepSelection);
    // Selects the key's group and, with a name, its object (kind, name, replacement id);
    // false when either is not there.
    bool ShowObject(const TESObject& key);
    // Whether the object tree leads (else the group list does).
    bool TreeLeads() const;
    void SetTreeLeads(bool tree);

    CTreeObjects* Tree() const { return m_tree.get(); }
    CListGroups* Groups() const { return m_groups.get(); }
    CListUsers* Users() const { return m_users.get(); }

    void GetToolTipText(std::uint32_t id, std::string& text) override;

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    // Esc never closes the embedded dialog.
    void OnCancel() override {}
    void OnOK() override {}

private:
    void FillGroups();
    void FillUsers();
    void OnTreeSelectionChanged();
    void OnGroupSelectionChanged();

    std::unique_ptr<CTreeObjects> m_tree;
    std::unique_ptr<CListGroups> m_groups;
    std::unique_ptr<CListUsers> m_users;
    bool m_filling = false;
};

// The docking window's widget: the dialog as its only child, filling it.
class CWndSubstituteManager : public QWidget
{
public:
    explicit CWndSubstituteManager(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                                   CErrorHandler* handler = nullptr);
    ~CWndSubstituteManager() override;

    void Refresh(bool keepSelection);
    bool ShowObject(const TESObject& key);
    void FocusDialog();
    // The member or object chosen in the tree, from the focused window up to the manager:
    // false, and the key as constructed, when the focus is elsewhere or nothing is chosen.
    // The group is the selected group's for extra-segment and substitution nodes, else -1.
    bool GetFocusedObject(TESObject& key) const;
    bool HasFocusedObject() const;

    CDlgSubstituteManager* Dialog() const { return m_dialog.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CDlgSubstituteManager> m_dialog;
};

}
