// The lists of the substitution manager: functional groups with their status for the node
// chosen in the object tree, the users linked to the chosen member, and every user and role
// with the support flags of both mechanisms. Writes that touch several rows run in one
// transaction each.
#pragma once
#include "admin/CTreeObjects.h"

#include <quorcore/CListBase.h>
#include <quordata/CODBCRecord.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDatabaseEx;

namespace admin {

// What a list was filled for: the tree node (none: every member), its object's name, and
// for the user lists the group.
struct TSubstContext
{
    std::optional<TTreeObjectsItemData> node;
    std::string objectName;
    int groupId = -1;
    bool groupEmpty = true;
};

class CListGroups : public CListBase
{
public:
    struct TGroupData
    {
        int groupId = -1;
        bool empty = true;
    };
    enum Command : std::uint32_t { CmdAdd = 41119, CmdEdit = 41116, CmdDelete = 41120 };

    explicit CListGroups(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                         CErrorHandler* handler = nullptr);
    ~CListGroups() override;
    const char* GetRuntimeClassName() const override { return "CListGroups"; }
    void Init() override;
    // The list's commands in its context menu.
    void InitMenu() override;

    // Stores the context and refills, the selection kept.
    void SetContext(const std::optional<TTreeObjectsItemData>& node, const std::string& name);
    // The selected row's record (null when none) with its name and comment.
    const TGroupData* GetSelectedGroup(std::string* name = nullptr,
                                       std::string* comment = nullptr) const;
    bool SelectGroupById(int groupId);

    // The statements of the commands; each shows its failure and answers false.
    bool AddGroup(const std::string& name, const std::string& comment);
    bool UpdateGroup(int groupId, const std::string& name, const std::string& comment);
    // The selected group with its members and their assignments, after a question when it
    // holds any (again when it gained members while the question was shown); then
    // `groupDeleted` runs from the event loop.
    bool DeleteGroup();
    void OnAdd();
    void OnEdit();
    std::function<void()> groupDeleted;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CDatabaseEx* m_db;
    CODBCRecord m_rows;
    TSubstContext m_context;
};

// A row of the user lists.
struct TSubstUserData
{
    int userId = -1;
    bool esSupport = false;
    bool osSupport = false;
    bool onServer = false;
    bool esLinked = false;
    bool osLinked = false;
};

// The image of a user row: 0 supported on the server, 1 not supported on the server, 2
// supported but not on the server, 3 neither.
int UserImage(bool supported, bool onServer);

class CListUsers : public CListBase
{
public:
    enum Command : std::uint32_t { CmdAdd = 41117, CmdRemove = 41118, CmdSettings = 41190 };
    // The answers of AssignUser.
    enum AssignResult { Assigned, AlreadyLinked, NotAssigned };

    explicit CListUsers(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                        CErrorHandler* handler = nullptr);
    ~CListUsers() override;
    const char* GetRuntimeClassName() const override { return "CListUsers"; }
    void Init() override;
    // The list's commands in its context menu.
    void InitMenu() override;

    void SetContext(const std::optional<TTreeObjectsItemData>& node, int groupId,
                    bool groupEmpty, const std::string& objectName);
    const TSubstContext& Context() const { return m_context; }
    // Links the user to the context's member (an extra segment or a substitution object)
    // of the group: refused (told) when the user already has that member from any group;
    // a name without a user row gets one. The check and the inserts are one transaction
    // that holds the assignment table against a second designer doing the same.
    AssignResult AssignUser(const std::string& userName, int replacementId,
                            const std::string& objectName, int groupId, bool refresh);
    // The selected rows' assignments to the context's member, in one transaction.
    bool RemoveSelected();
    bool IsCommandEnabled(std::uint32_t command) const;
    // The commands: choose users and link them, settings of the selected users.
    void OnAdd();
    void OnSettings();

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CDatabaseEx* m_db;
    CODBCRecord m_rows;
    TSubstContext m_context;
};

class CListOSESUsers : public CListBase
{
public:
    enum Command : std::uint32_t { CmdDelete = 47001 };
    enum Support { ExtraSegments, Substitution };

    explicit CListOSESUsers(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                            CErrorHandler* handler = nullptr);
    ~CListOSESUsers() override;
    const char* GetRuntimeClassName() const override { return "CListOSESUsers"; }
    void Init() override;
    // The list's commands in its context menu.
    void InitMenu() override;

    // Choice mode: only users not yet linked to the member are offered.
    void SetChoice(const TSubstContext& context);
    bool IsChoice() const { return m_choice; }
    // The row of the user read again; -1 when the list has no such row.
    int RefreshUser(const std::string& name);
    // Over the selected rows: 0 none has the flag (or none selected), 1 all, 2 some.
    int GetSupportState(Support support) const;
    // Writes the flag of every selected user in one transaction; false when it failed
    // (shown), the rows then unchanged.
    bool SetSupport(Support support, bool on);
    // Deletes the first selected user that is not on the server with its assignments, in
    // one transaction.
    bool DeleteSelectedUser();
    bool IsCommandEnabled(std::uint32_t command) const;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    void FillRow(int row, CODBCRecord& record);

    CDatabaseEx* m_db;
    CODBCRecord m_rows;
    bool m_choice = false;
    TSubstContext m_context;
};

}
