// The substitution manager's lists: their statements with bound values and their writes.
#include "admin/SubstitutionLists.h"

#include "SubstitutionResources_p.h"
#include "SubstitutionSql_p.h"
#include "admin/CDlgOSESUsers.h"

#include <odbc/CDBException.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <shell/AppFunctions.h>
#include <shell/CRookDesignerApp.h>
#include <shelfwork/CListGroups.h>
#include <stockroom/BRType.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace admin {

namespace {

using Data = TTreeObjectsItemData;

constexpr const char* NotEmptyQuestion =
    "Группа не пуста.\r\nВсе дополнительные сегменты и объекты замещения, входящие в группу, "
    "будут удалены.\r\nПродолжить?";

// Without an application object the result is null, and the list constructors hand that null on to
// CListBase. Profile and History work the same way.
CGlobalOptions* Options()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetGlobalOptions() : nullptr;
}

CConfigProfile* Profile()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetConfigProfile() : nullptr;
}

CSearchHistory* History()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetSearchHistory() : nullptr;
}

// The conditions on the members of a group (extra segments as ES joined with their
// replacement R, substitution objects as OS) that match the context's node, with their
// values in marker order. `noneMatches`: without a node every member matches (the group
// list) or none does (the user list).
struct MemberConditions
{
    std::string es = "1 = 1";
    std::string os = "1 = 1";
    SqlValues esValues;
    SqlValues osValues;
};

// Builds the two conditions only; the caller supplies the aliases and must join the replacement
// table as R, since several conditions name it. A value goes into esValues or osValues for each
// marker written, in the same order, because the callers bind by position.
MemberConditions ConditionsOf(const TSubstContext& context, const char* es, const char* os,
                              bool noneMatches)
{
    MemberConditions c;
    const std::string e = es, o = os;
    // With noneMatches true both conditions stay at "1 = 1", so the group list calls a group
    // filled as soon as it has a member of either kind. With false both become "1 = 0" and the
    // user list stays empty.
    if (!context.node) {
        if (!noneMatches)
            c.es = c.os = "1 = 0";
        return c;
    }
    const Data& node = *context.node;
    const std::string& name = context.objectName;
    switch (node.nodeKind) {
    case Data::KindType:
        c.es = "R.[id_ObjectType] = ?";
        c.esValues = {node.objectType};
        c.os = o + ".[id_ObjectType] = ?";
        c.osValues = {node.objectType};
        break;
    case Data::KindObject:
        c.es = e + ".[ObjectName] = ? AND R.[id_ObjectType] = ?";
        c.esValues = {name, node.objectType};
        c.os = o + ".[ObjectName] = ? AND " + o + ".[id_ObjectType] = ?";
        c.osValues = {name, node.objectType};
        break;
    // A base segment or an extra segment concerns extra segments only, so the condition for
    // substitution objects is made impossible and takes no values. A substitution node does the
    // reverse.
    case Data::KindBaseSegment:
        c.es = e + ".[ObjectName] = ? AND R.[id_ObjectType] = ? AND R.[id_BaseSegmentType] = ?";
        c.esValues = {name, node.objectType, node.baseSegmentType};
        c.os = "1 = 0";
        break;
    case Data::KindExtSegment:
        c.es = e + ".[ObjectName] = ? AND " + e + ".[id_Replacement] = ?";
        c.esValues = {name, node.replacementId};
        c.os = "1 = 0";
        break;
    case Data::KindSubstitution:
        c.es = "1 = 0";
        c.os = o + ".[ObjectName] = ? AND " + o + ".[id_ObjectType] = ?";
        c.osValues = {name, node.objectType};
        break;
    // A node of another kind matches no member, so the user list shows nobody and the group list
    // shows each group as empty.
    default:
        c.es = c.os = "1 = 0";
    }
    return c;
}

// Without a handler the error is dropped silently; the callers still report the failure through
// their return value.
void ShowError(CErrorHandler* handler, QWidget* parent, const std::exception& error)
{
    if (handler)
        handler->ErrMessageBox(error, parent, nullptr, MB_ICONERROR);
}

// The part of the text after the tab is shown in the shortcut column of the menu and binds no key;
// the keys themselves are handled in keyPressEvent.
QAction* AddCommand(QMenu& menu, const char* text, std::function<void()> run,
                    std::function<bool()> enabled)
{
    QAction* action = menu.addAction(ui::ToQString(text));
    QObject::connect(action, &QAction::triggered, &menu, std::move(run));
    // Enabled as the row under the menu allows, each time the menu opens.
    QObject::connect(&menu, &QMenu::aboutToShow, action,
                     [action, enabled] { action->setEnabled(enabled()); });
    return action;
}

// The user's display texts as the user lists compute them.
constexpr const char* UserTexts =
    "(CASE WHEN U.[IsAppRole] IS NULL THEN 'Нет' WHEN U.[IsAppRole] = 1 THEN 'Роль' ELSE "
    "'Пользователь' END) AS [ViewOnServer], (CASE WHEN U.[ES_SupportEnabled] = 1 THEN 'Да' "
    "ELSE 'Нет' END) AS [ViewSupport_ES], (CASE WHEN U.[OS_SupportEnabled] = 1 THEN 'Да' ELSE "
    "'Нет' END) AS [ViewSupport_OS]";
// UserDataOf reads these seven fields by position, 0 to 6, and the display texts that follow start
// at 7. A new column in between would shift what the rows read.
constexpr const char* UserColumns =
    "U.[id_User], U.[UserName], U.[ES_SupportEnabled], U.[OS_SupportEnabled], U.[IsAppRole], "
    "U.[ES_Linked], U.[OS_Linked]";

// Reads by position in UserColumns; field 1, the name, is left to the caller. A null id becomes
// -1, which the rest of the code takes as a user without a record in the user table.
TSubstUserData UserDataOf(CODBCRecord& row)
{
    TSubstUserData data;
    data.userId = IntAt(row, 0, -1);
    data.esSupport = IntAt(row, 2) == 1;
    data.osSupport = IntAt(row, 3) == 1;
    const bool noPrincipal = row.IsFieldDataNull(4);
    // User 0 counts as present on the server even when IsAppRole is null; for the others a null
    // there means that the server does not know the name.
    data.onServer = data.userId == 0 || !noPrincipal;
    data.esLinked = IntAt(row, 5) != 0;
    data.osLinked = IntAt(row, 6) != 0;
    return data;
}

void AddUserImages(CImages& images)
{
    images.Create(16, 16);
    // The loading order gives the image indexes 0 to 3 that UserImage returns, so the two must be
    // changed together.
    for (std::uint32_t id = 2088; id <= 2091; ++id)
        images.Add(ui::LoadIcon(id).pixmap(16, 16));
}

}

// Index into the images loaded by AddUserImages: 0 and 1 for users on the server, 2 and 3 for the
// others, the lower of each pair with support. A supported user missing on the server gets 2.
int UserImage(bool supported, bool onServer)
{
    if (onServer)
        return supported ? 0 : 1;
    return supported ? 2 : 3;
}

// --- CListGroups ---

CListGroups::CListGroups(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CListBase(db ? db : AppDatabase(), handler ? handler : AppErrorHandler(), Options(),
                Profile(), History(), parent),
      m_db(db ? db : AppDatabase()), m_rows(m_db)
{
}

CListGroups::~CListGroups()
{
    // The rows own their data through OnDeleteItem, so they are removed here, while this class is
    // still whole; in the base destructor its override could no longer be reached.
    DeleteAllItems();
}

void CListGroups::Init()
{
    CListBase::Init();
    InsertColumn(0, "Наименование", LVCFMT_LEFT, 120, "[GroupName]", ftText);
    InsertColumn(1, "Комментарий", LVCFMT_LEFT, 200, "[GroupComment]", ftText);
    InsertColumn(2, "Статус", LVCFMT_LEFT, 70, "[Empty]", ftNumber);
}

void CListGroups::InitImageList()
{
    m_Images.Create(16, 16);
    // Image 0 is for a group with members and image 1 for an empty one, as InsertRow picks them.
    m_Images.Add(ui::LoadIcon(2085).pixmap(16, 16));
    m_Images.Add(ui::LoadIcon(2086).pixmap(16, 16));
}

void CListGroups::SetContext(const std::optional<TTreeObjectsItemData>& node,
                             const std::string& name)
{
    // The node and the name are both stored before the reload, because GetSQL builds its
    // conditions from them.
    m_context.node = node;
    m_context.objectName = name;
    ResetData(true, GetItemCount());
}

// The groups are not filtered: each one is listed, and the context only decides its Empty value.
// That is 0 when a matching extra segment or substitution object exists in the group and 1
// otherwise.
void CListGroups::GetSQL(std::string& sql)
{
    const MemberConditions c = ConditionsOf(m_context, "ES", "OS", true);
    SqlValues values = c.esValues;
    // The values of the extra segments come first because their condition stands first in the
    // statement. A KindObject node gives name, type, name, type for the four markers.
    values.insert(values.end(), c.osValues.begin(), c.osValues.end());
    BindAll(m_rows, values);
    sql = "SELECT SG.[id_Group], SG.[GroupName], SG.[GroupComment], (CASE WHEN EXISTS (SELECT 0 "
          "FROM [dbo].[xExtraSegments] ES JOIN [xReplacement] R ON R.[id_Replacement] = "
          "ES.[id_Replacement] WHERE ES.[id_Group] = SG.[id_Group] AND " + c.es +
          ") OR EXISTS (SELECT 0 FROM [dbo].[xObjectsSubst] OS WHERE OS.[id_Group] = "
          "SG.[id_Group] AND " + c.os + ") THEN 0 ELSE 1 END) AS [Empty] FROM "
          "[dbo].[xSegmentGroups] SG";
}

// The fields are read by position: id, name, comment, Empty. CLstGroups replaces the statement but
// uses this method too, so both statements must keep that order.
bool CListGroups::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& row = static_cast<CODBCRecord&>(*recordset);
    auto* data = new TGroupData{IntAt(row, 0, -1), false};
    const std::string name = TextAt(row, 1);
    const std::string comment = TextAt(row, 2);
    data->empty = IntAt(row, 3) != 0;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = name.c_str();
    item.iImage = data->empty ? 1 : 0;
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int index = InsertItem(item);
    // The row takes over the data only when it was inserted; after a failed insert no row exists
    // to free it, so it is freed here.
    if (index < 0) {
        delete data;
        return false;
    }
    SetItemText(index, 1, comment.c_str());
    SetItemText(index, 2, data->empty ? "Пуста" : "Не пуста");
    return true;
}

void CListGroups::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<TGroupData*>(data);
}

// The result points to data owned by the row and is valid only until that row is removed, for
// instance by a reload. Callers therefore copy the id before they show a dialog or write. Without
// a selection the result is null and the output strings are not touched.
const CListGroups::TGroupData* CListGroups::GetSelectedGroup(std::string* name,
                                                             std::string* comment) const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return nullptr;
    if (name)
        *name = GetItemText(row, 0);
    if (comment)
        *comment = GetItemText(row, 1);
    return reinterpret_cast<const TGroupData*>(GetItemData(row));
}

bool CListGroups::SelectGroupById(int groupId)
{
    // InsertRow gives -1 to a group whose id is null, so -1 never identifies a group and must not
    // match such a row.
    if (groupId == -1)
        return false;
    for (int row = 0; row < GetItemCount(); ++row) {
        const auto* data = reinterpret_cast<const TGroupData*>(GetItemData(row));
        if (data && data->groupId == groupId) {
            ClearSelection();
            SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            EnsureVisible(row);
            return true;
        }
    }
    return false;
}

bool CListGroups::AddGroup(const std::string& name, const std::string& comment)
{
    try {
        Execute(*m_db,
                "INSERT INTO [dbo].[xSegmentGroups] ([GroupName], [GroupComment]) VALUES (?, ?)",
                {name, comment});
    } catch (const std::exception& error) {
        ShowError(m_pErrorHandler, this, error);
        return false;
    }
    // The name of the new group becomes the selection key before the reload, so the list is read
    // again with this key already set. UpdateGroup does the same with the changed name.
    m_strSelectionKey = name;
    ResetData(true, GetItemCount() + 1);
    return true;
}

bool CListGroups::UpdateGroup(int groupId, const std::string& name, const std::string& comment)
{
    try {
        Execute(*m_db,
                "UPDATE [dbo].[xSegmentGroups] SET [GroupName] = ?, [GroupComment] = ? WHERE "
                "[id_Group] = ?",
                {name, comment, groupId});
    } catch (const std::exception& error) {
        ShowError(m_pErrorHandler, this, error);
        return false;
    }
    m_strSelectionKey = name;
    ResetData(true, GetItemCount());
    return true;
}

// Returns true only after the whole delete went through. A refusal, a cancelled question and an
// error all give false. The list is not reloaded here; that is left to whoever set groupDeleted.
bool CListGroups::DeleteGroup()
{
    const TGroupData* selected = GetSelectedGroup();
    if (!selected || selected->groupId == -1)
        return false;
    // Copied out because the row's data may not outlive the question below, which lets other
    // events run.
    const int group = selected->groupId;
    // The members are counted inside the delete's transaction, with the member tables held
    // against other sessions' writes: what is deleted is what was counted. The question is
    // asked outside any transaction; when the group gained members while it was shown, it
    // is asked again.
    struct MoreMembers
    {
        std::int32_t count;
    };
    // The highest member count the user has agreed to delete. An empty group passes the check at
    // once and is deleted without a question. With 3 members the first pass asks and sets it to 3;
    // if the next pass finds 5 it asks again, while 2 or 3 go through.
    std::int32_t agreed = 0;
    for (;;) {
        try {
            odbc::RunInTransaction(*m_db, [&] {
                odbc::HoldTablesAgainstWrites(*m_db, {"dbo.xExtraSegments", "dbo.xObjectsSubst"});
                const std::int32_t members =
                    QueryInt(*m_db,
                             "SELECT (SELECT count(*) FROM [dbo].[xExtraSegments] WHERE "
                             "[id_Group] = ?) + (SELECT count(*) FROM [dbo].[xObjectsSubst] "
                             "WHERE [id_Group] = ?)",
                             {group, group});
                // Thrown before the first DELETE, so nothing has been removed when the question
                // appears. The type is not derived from std::exception and so has its own handler
                // and is not shown as an error.
                if (members > agreed)
                    throw MoreMembers{members};
                // The order goes from the dependent rows to what they refer to: the user
                // assignments, then the members, then the group itself.
                for (const char* table :
                     {"[dbo].[xUser_ExtraSegment]", "[dbo].[xExtraSegments]",
                      "[dbo].[xUser_ObjectSubst]", "[dbo].[xObjectsSubst]",
                      "[dbo].[xSegmentGroups]"})
                    Execute(*m_db, std::string("DELETE FROM ") + table + " WHERE [id_Group] = ?",
                            {group});
            });
            break;
        } catch (const MoreMembers& more) {
            if (ui::MessageBox(this, NotEmptyQuestion, "Внимание", MB_OKCANCEL | MB_ICONERROR)
                != IDOK)
                return false;
            agreed = more.count;
        } catch (const std::exception& error) {
            ShowError(m_pErrorHandler, this, error);
            return false;
        }
    }
    // Called from the event loop, after DeleteGroup and the key or menu handler around it have
    // returned, so the callback may reload or rebuild the list. It is tested again because it can
    // be reset in between, and the timer is dropped if the list is destroyed.
    if (groupDeleted)
        QTimer::singleShot(0, this, [this] {
            if (groupDeleted)
                groupDeleted();
        });
    return true;
}

void CListGroups::OnAdd()
{
    CDlgEditGroup dialog(this);
    if (dialog.DoModal() == IDOK)
        AddGroup(dialog.m_strGroupName, dialog.m_strComment);
}

void CListGroups::OnEdit()
{
    std::string name, comment;
    const TGroupData* selected = GetSelectedGroup(&name, &comment);
    if (!selected || selected->groupId == -1)
        return;
    // The id is taken before the dialog opens, so the update goes to the group that was selected
    // then, whatever happens to the rows in the meantime.
    const int group = selected->groupId;
    CDlgEditGroup dialog(this);
    dialog.m_strGroupName = name;
    dialog.m_strComment = comment;
    if (dialog.DoModal() == IDOK)
        UpdateGroup(group, dialog.m_strGroupName, dialog.m_strComment);
}

void CListGroups::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Insert:
            OnAdd();
            return;
        case Qt::Key_Delete:
            DeleteGroup();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnEdit();
            return;
        default:
            break;
        }
    }
    CListBase::keyPressEvent(event);
}

void CListGroups::mouseDoubleClickEvent(QMouseEvent* event)
{
    CListBase::mouseDoubleClickEvent(event);
    // Needs no check of its own, since OnEdit returns when no group is selected.
    OnEdit();
}

void CListGroups::InitMenu()
{
    // The menu is a local object, so its commands and their connections exist only until
    // InsertUserMenu returns. The enabled state is worked out when the menu opens.
    QMenu menu;
    const auto selected = [this] { return GetSelectedGroup() != nullptr; };
    AddCommand(menu, "Добавить...\tIns", [this] { OnAdd(); }, [] { return true; });
    AddCommand(menu, "Редактировать...\tEnter", [this] { OnEdit(); }, selected);
    AddCommand(menu, "Удалить\tDel", [this] { DeleteGroup(); }, selected);
    InsertUserMenu(&menu);
}

// --- CListUsers ---

CListUsers::CListUsers(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CListBase(db ? db : AppDatabase(), handler ? handler : AppErrorHandler(), Options(),
                Profile(), History(), parent),
      m_db(db ? db : AppDatabase()), m_rows(m_db)
{
}

CListUsers::~CListUsers()
{
    DeleteAllItems();
}

void CListUsers::Init()
{
    CListBase::Init();
    InsertColumn(0, "Имя", LVCFMT_LEFT, 120, "[UserName]", ftText);
    InsertColumn(1, "На сервере", LVCFMT_LEFT, 90, "[ViewOnServer]", ftText);
    InsertColumn(2, "Поддержка ДС", LVCFMT_LEFT, 90, "[ViewSupport_ES]", ftText);
    InsertColumn(3, "Поддержка ОЗ", LVCFMT_LEFT, 90, "[ViewSupport_OS]", ftText);
}

void CListUsers::InitImageList()
{
    AddUserImages(m_Images);
}

// Takes the whole context at once and reloads once, so the list is never read with the node of one
// selection and the group of another.
void CListUsers::SetContext(const std::optional<TTreeObjectsItemData>& node, int groupId,
                            bool groupEmpty, const std::string& objectName)
{
    m_context.node = node;
    m_context.groupId = groupId;
    m_context.groupEmpty = groupEmpty;
    m_context.objectName = objectName;
    ResetData(true, GetItemCount());
}

// Lists the users assigned within the group to a member that matches the node, as an extra segment
// or as a substitution object. DISTINCT keeps a repeated view row from showing twice.
void CListUsers::GetSQL(std::string& sql)
{
    const MemberConditions c = ConditionsOf(m_context, "UE", "UO", false);
    // The group id is bound twice, in front of the values of each part, to follow the markers. For
    // an extra segment node this gives group, name, replacement, group: the second part is "1 = 0"
    // and adds no value of its own.
    SqlValues values{m_context.groupId};
    values.insert(values.end(), c.esValues.begin(), c.esValues.end());
    values.push_back(m_context.groupId);
    values.insert(values.end(), c.osValues.begin(), c.osValues.end());
    BindAll(m_rows, values);
    sql = std::string("SELECT DISTINCT ") + UserColumns + ", " + UserTexts +
          " FROM [xv_Users] U WHERE EXISTS (SELECT 0 FROM [xUser_ExtraSegment] UE JOIN "
          "[xReplacement] R ON R.[id_Replacement] = UE.[id_Replacement] WHERE UE.[id_User] = "
          "U.[id_User] AND UE.[id_Group] = ? AND " + c.es +
          ") OR EXISTS (SELECT 0 FROM [xUser_ObjectSubst] UO WHERE UO.[id_User] = U.[id_User] "
          "AND UO.[id_Group] = ? AND " + c.os + ")";
}

bool CListUsers::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& row = static_cast<CODBCRecord&>(*recordset);
    const TSubstUserData read = UserDataOf(row);
    const std::string name = TextAt(row, 1);
    // Fields 7 to 9 are the texts of UserTexts, behind the seven columns of UserColumns. They are
    // read before the row data is allocated, so a failing read leaves nothing to free.
    const std::string texts[3] = {TextAt(row, 7), TextAt(row, 8), TextAt(row, 9)};
    auto* data = new TSubstUserData(read);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = name.c_str();
    item.iImage = UserImage(data->esSupport || data->osSupport, data->onServer);
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int index = InsertItem(item);
    if (index < 0) {
        delete data;
        return false;
    }
    for (int column = 1; column <= 3; ++column)
        SetItemText(index, column, texts[column - 1].c_str());
    return true;
}

void CListUsers::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<TSubstUserData*>(data);
}

namespace {

// An assignment refused inside the transaction: the group that already has it.
struct AlreadyLinkedTo
{
    std::string group;
};

}

// Links a user to the extra segment or substitution object of the current node; other node kinds
// give NotAssigned without touching the database. The user is created when the name is not yet in
// the table. AlreadyLinked means that the user already has this member in some group, and the
// message names that group.
CListUsers::AssignResult CListUsers::AssignUser(const std::string& userName, int replacementId,
                                                const std::string& objectName, int groupId,
                                                bool refresh)
{
    if (!m_context.node)
        return NotAssigned;
    const Data& node = *m_context.node;
    const bool segment = node.nodeKind == Data::KindExtSegment;
    if (!segment && node.nodeKind != Data::KindSubstitution)
        return NotAssigned;
    try {
        odbc::RunInTransaction(*m_db, [&] {
            // Held to the commit: a second designer's check waits until this one's insert is
            // in, and then sees it.
            odbc::HoldTablesAgainstWrites(
                *m_db, {segment ? "dbo.xUser_ExtraSegment" : "dbo.xUser_ObjectSubst"});
            std::string linkedGroup;
            bool linked = false;
            // The group is not part of the condition, so an assignment in any group counts. A user
            // linked to an object in group A is refused for group B and for A itself.
            const std::string check =
                segment ? "SELECT G.[GroupName] FROM [xUser_ExtraSegment] A JOIN [xUsers] U ON "
                          "U.[id_User] = A.[id_User] JOIN [xSegmentGroups] G ON G.[id_Group] = "
                          "A.[id_Group] WHERE U.[UserName] = ? AND A.[id_Replacement] = ? AND "
                          "A.[ObjectName] = ?"
                        : "SELECT G.[GroupName] FROM [xUser_ObjectSubst] A JOIN [xUsers] U ON "
                          "U.[id_User] = A.[id_User] JOIN [xSegmentGroups] G ON G.[id_Group] = "
                          "A.[id_Group] WHERE U.[UserName] = ? AND A.[id_ObjectType] = ? AND "
                          "A.[ObjectName] = ?";
            ForEachRow(*m_db, check,
                       {userName, segment ? replacementId : node.objectType, objectName},
                       [&](CODBCRecord& row) {
                           // The first group found is kept for the message. The flag is separate
                           // from the name, so the refusal does not depend on the name having
                           // text.
                           if (!linked)
                               linkedGroup = TextAt(row, 0);
                           linked = true;
                       });
            if (linked)
                throw AlreadyLinkedTo{linkedGroup};
            // The -1 is what comes back when the name has no record. The insert follows in the
            // same transaction, so a failed assignment does not leave a new user behind.
            std::int32_t userId =
                QueryInt(*m_db, "SELECT [id_User] FROM [xUsers] WHERE [UserName] = ?",
                         {userName}, -1);
            if (userId == -1) {
                userId = Insert(*m_db,
                                "INSERT INTO [xUsers] ([UserName], [SupportEnabled]) VALUES (?, 0)",
                                {userName});
                // Without the new number the assignment would be written for user -1, so the
                // exception ends the transaction instead and is shown like any database error.
                if (userId == -1)
                    throw CDBException(SQL_ERROR, "Не получен номер нового пользователя");
            }
            if (segment)
                Execute(*m_db,
                        "INSERT INTO [xUser_ExtraSegment] ([id_Replacement], [ObjectName], "
                        "[id_Group], [id_User]) VALUES (?, ?, ?, ?)",
                        {replacementId, objectName, groupId, userId});
            else
                Execute(*m_db,
                        "INSERT INTO [xUser_ObjectSubst] ([id_ObjectType], [ObjectName], "
                        "[id_Group], [id_User]) VALUES (?, ?, ?, ?)",
                        {node.objectType, objectName, groupId, userId});
        });
    } catch (const AlreadyLinkedTo& refused) {
        // Shown after the transaction has been left, so the table is not held against other
        // sessions while the message waits for an answer.
        const std::string text = text::Format(SubstString(segment ? 2027 : 2026).c_str(),
                                              userName.c_str(), refused.group.c_str());
        ui::MessageBox(this, text, nullptr, MB_OK | MB_ICONWARNING);
        return AlreadyLinked;
    } catch (const std::exception& error) {
        ShowError(m_pErrorHandler, this, error);
        return NotAssigned;
    }
    // With refresh false the new user is stored but not listed until the caller reloads.
    if (refresh)
        ResetData(true, GetItemCount() + 1);
    return Assigned;
}

// Removes the assignments of the selected users to the current member in the current group. The
// user records stay, and so do the same users' assignments elsewhere.
bool CListUsers::RemoveSelected()
{
    if (!m_context.node || GetSelectedCount() == 0)
        return false;
    const Data node = *m_context.node;
    if (node.nodeKind != Data::KindExtSegment && node.nodeKind != Data::KindSubstitution)
        return false;
    // The ids are collected before anything is written, so the deletes do not depend on the rows
    // or the selection.
    std::vector<int> users;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED))
        if (const auto* data = reinterpret_cast<const TSubstUserData*>(GetItemData(row)))
            users.push_back(data->userId);
    try {
        // One transaction covers the whole selection: if the delete for the third of five users
        // fails, the first two stay assigned as well.
        odbc::RunInTransaction(*m_db, [&] {
            for (int user : users) {
                if (node.nodeKind == Data::KindExtSegment)
                    Execute(*m_db,
                            "DELETE FROM [xUser_ExtraSegment] WHERE [id_Replacement] = ? AND "
                            "[ObjectName] = ? AND [id_Group] = ? AND [id_User] = ?",
                            {node.replacementId, m_context.objectName, m_context.groupId, user});
                else
                    Execute(*m_db,
                            "DELETE FROM [xUser_ObjectSubst] WHERE [id_ObjectType] = ? AND "
                            "[ObjectName] = ? AND [id_Group] = ? AND [id_User] = ?",
                            {node.objectType, m_context.objectName, m_context.groupId, user});
            }
        });
    } catch (const std::exception& error) {
        ShowError(m_pErrorHandler, this, error);
        return false;
    }
    ResetData(true, GetItemCount());
    return true;
}

// Decides for the menu and also for the Insert and Delete keys, so both ways obey the same
// conditions. Settings is open to each context; the other commands need a node and a group that
// exists and is not empty.
bool CListUsers::IsCommandEnabled(std::uint32_t command) const
{
    if (command == CmdSettings)
        return true;
    if (!m_context.node || m_context.groupId == -1 || m_context.groupEmpty)
        return false;
    const Data& node = *m_context.node;
    // An extra segment without a replacement, id -1, has nothing to which an assignment could
    // refer, so it allows neither adding nor removing.
    const bool segment = node.nodeKind == Data::KindExtSegment && node.replacementId != -1;
    // Adding asks more of an extra segment than removing does: it must exist. Assignments to one
    // that no longer exists can thus still be removed.
    if (command == CmdAdd)
        return (segment && node.exists) ||
               (node.nodeKind == Data::KindSubstitution && node.substituted);
    if (command == CmdRemove)
        return GetSelectedCount() > 0 &&
               (segment || (node.nodeKind == Data::KindSubstitution && node.substituted));
    return false;
}

void CListUsers::OnAdd()
{
    if (!IsCommandEnabled(CmdAdd))
        return;
    CDlgOSESUsers dialog(this, m_db, m_pErrorHandler);
    // In choice mode, with this list's context, the dialog is there to pick users; OnSettings
    // opens the same class for a single name instead.
    dialog.m_bChoice = true;
    dialog.m_context = m_context;
    if (dialog.DoModal() != IDOK)
        return;
    // Each name gets its own transaction in AssignUser, so a refused or failed one does not undo
    // the others. With three names and the second already linked, the first and the third are
    // still assigned.
    const int replacement = m_context.node->replacementId;
    for (const std::string& name : dialog.m_chosen)
        AssignUser(name, replacement, m_context.objectName, m_context.groupId, true);
}

void CListUsers::OnSettings()
{
    // The names are copied first because the reload after each dialog replaces the rows, and with
    // them the selection this loop walks through. With nothing selected no dialog opens.
    std::vector<std::string> names;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED))
        names.push_back(GetItemText(row, 0));
    for (const std::string& name : names) {
        CDlgOSESUsers dialog(this, m_db, m_pErrorHandler);
        dialog.m_strUserName = name;
        dialog.DoModal();
        ResetData(true, GetItemCount());
    }
}

void CListUsers::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Insert:
            OnAdd();
            return;
        case Qt::Key_Delete:
            // RemoveSelected checks only the node kind and the selection; the further conditions
            // on group and member are checked here, as the menu does. The key is taken even when
            // the command is disabled.
            if (IsCommandEnabled(CmdRemove))
                RemoveSelected();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnSettings();
            return;
        default:
            break;
        }
    }
    CListBase::keyPressEvent(event);
}

void CListUsers::mouseDoubleClickEvent(QMouseEvent* event)
{
    CListBase::mouseDoubleClickEvent(event);
    OnSettings();
}

void CListUsers::InitMenu()
{
    QMenu menu;
    AddCommand(menu, "Добавить...\tIns", [this] { OnAdd(); },
               [this] { return IsCommandEnabled(CmdAdd); });
    AddCommand(menu, "Настройки...\tEnter", [this] { OnSettings(); }, [] { return true; });
    AddCommand(menu, "Удалить\tDel", [this] { RemoveSelected(); },
               [this] { return IsCommandEnabled(CmdRemove); });
    InsertUserMenu(&menu);
}

// --- CListOSESUsers ---

CListOSESUsers::CListOSESUsers(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CListBase(db ? db : AppDatabase(), handler ? handler : AppErrorHandler(), Options(),
                Profile(), History(), parent),
      m_db(db ? db : AppDatabase()), m_rows(m_db)
{
}

CListOSESUsers::~CListOSESUsers()
{
    DeleteAllItems();
}

void CListOSESUsers::Init()
{
    CListBase::Init();
    InsertColumn(0, "Имя", LVCFMT_LEFT, 100, "UserName", ftText);
    InsertColumn(1, "На сервере", LVCFMT_LEFT, 110, "ViewOnServer", ftText);
    InsertColumn(2, "Поддержка ДС", LVCFMT_LEFT, 90, "ViewSupport_ES", ftText);
    InsertColumn(3, "Поддержка ОЗ", LVCFMT_LEFT, 90, "ViewSupport_OS", ftText);
    InsertColumn(4, "В справочнике", LVCFMT_LEFT, 90, "ViewInTable", ftText);
    InsertColumn(5, "Связь с ДС", LVCFMT_LEFT, 80, "ViewLinked_ES", ftText);
    InsertColumn(6, "Связь с ОЗ", LVCFMT_LEFT, 80, "ViewLinked_OS", ftText);
}

void CListOSESUsers::InitImageList()
{
    AddUserImages(m_Images);
}

// Only stores the mode and the context; GetSQL uses them at the next load, so this has to be
// called before the list is filled.
void CListOSESUsers::SetChoice(const TSubstContext& context)
{
    m_choice = true;
    m_context = context;
}

namespace {

// Every column of the full user list; the linked texts crossed as the list shows them.
std::string FullUserSelect()
{
    return std::string("SELECT ") + UserColumns + ", " + UserTexts +
           ", (CASE WHEN U.[id_User] IS NULL THEN 'Нет' ELSE 'Да' END) AS [ViewInTable], (CASE "
           "WHEN U.[OS_Linked] = 0 THEN 'Нет' ELSE 'Да' END) AS [ViewLinked_ES], (CASE WHEN "
           "U.[ES_Linked] = 0 THEN 'Нет' ELSE 'Да' END) AS [ViewLinked_OS] FROM [xv_Users] U";
}

}

void CListOSESUsers::GetSQL(std::string& sql)
{
    // Without choice mode or without a node the full list is read. That statement has no marker
    // and therefore binds nothing.
    sql = FullUserSelect();
    if (!m_choice || !m_context.node)
        return;
    const Data& node = *m_context.node;
    const bool segment = node.nodeKind == Data::KindExtSegment;
    // The part of the other kind of member looks for nothing.
    const std::int32_t replacement = segment ? node.replacementId : -1;
    // Both NOT IN parts are always in the statement, so all six markers always need a value; -1
    // switches off the part that does not apply. For an extra segment with replacement 12 the
    // values are 12, name, group, -1, name, group.
    const std::int32_t type = segment ? -1 : node.objectType;
    BindAll(m_rows, {replacement, m_context.objectName, m_context.groupId, type,
                     m_context.objectName, m_context.groupId});
    sql += " WHERE U.[UserName] NOT IN (SELECT X.[UserName] FROM [xUser_ExtraSegment] A JOIN "
           "[xUsers] X ON X.[id_User] = A.[id_User] WHERE A.[id_Replacement] = ? AND "
           "A.[ObjectName] = ? AND A.[id_Group] = ?) AND U.[UserName] NOT IN (SELECT X.[UserName] "
           "FROM [xUser_ObjectSubst] A JOIN [xUsers] X ON X.[id_User] = A.[id_User] WHERE "
           "A.[id_ObjectType] = ? AND A.[ObjectName] = ? AND A.[id_Group] = ?)";
    // For this object type the choice is narrowed to user 0 alone, and to nobody once that user
    // has the object in this group.
    if (!segment && node.objectType == BRTypeZScript)
        sql += " AND U.[id_User] = 0";
}

// Fills a new row and refreshes an existing one alike. The new data is read before the old is
// freed, so a failing read leaves the row with its old data, still valid.
void CListOSESUsers::FillRow(int row, CODBCRecord& record)
{
    auto* data = new TSubstUserData(UserDataOf(record));
    if (auto* old = reinterpret_cast<TSubstUserData*>(GetItemData(row)))
        delete old;
    SetItemData(row, reinterpret_cast<std::intptr_t>(data));
    SetItemText(row, 0, TextAt(record, 1).c_str());
    // List columns 1 to 6 are fields 7 to 12: three texts from UserTexts, then the three that
    // FullUserSelect adds. Column 4, for example, shows field 10, ViewInTable.
    for (short column = 1; column <= 6; ++column)
        SetItemText(row, column, TextAt(record, static_cast<short>(6 + column)).c_str());
    LVITEM image;
    image.mask = LVIF_IMAGE;
    image.iItem = row;
    image.iImage = UserImage(data->esSupport || data->osSupport, data->onServer);
    SetItem(image);
}

bool CListOSESUsers::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& record = static_cast<CODBCRecord&>(*recordset);
    const std::string name = TextAt(record, 1);
    // Only the name is set with the insert; data, remaining texts and image come from FillRow, so
    // a failed insert has allocated nothing.
    item.mask = LVIF_TEXT;
    item.pszText = name.c_str();
    const int index = InsertItem(item);
    if (index < 0)
        return false;
    FillRow(index, record);
    return true;
}

void CListOSESUsers::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<TSubstUserData*>(data);
}

// Reads one user again into its existing row, without a reload of the list, and makes that row the
// only selected one. Returns -1 when the name is not listed. After a database error the row keeps
// its old content but is still selected and returned.
int CListOSESUsers::RefreshUser(const std::string& name)
{
    int row = -1;
    for (int i = 0; i < GetItemCount() && row < 0; ++i)
        if (GetItemText(i, 0) == name)
            row = i;
    if (row < 0)
        return -1;
    try {
        // The full select is reused because FillRow expects its field order. When the query finds
        // no such user the row stays as it was.
        ForEachRow(*m_db, FullUserSelect() + " WHERE U.[UserName] = ?", {name},
                   [&](CODBCRecord& record) { FillRow(row, record); });
    } catch (const std::exception& error) {
        ShowError(m_pErrorHandler, this, error);
    }
    ClearSelection();
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(row);
    m_strSelectionKey = name;
    return row;
}

// Gives the state of a three-state check box: 0 when no selected user has the support, 1 when all
// have it, 2 when they differ. Three selected users of whom two have it give 2; an empty selection
// gives 0.
int CListOSESUsers::GetSupportState(Support support) const
{
    int selected = 0, flagged = 0;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED)) {
        const auto* data = reinterpret_cast<const TSubstUserData*>(GetItemData(row));
        ++selected;
        if (data && (support == ExtraSegments ? data->esSupport : data->osSupport))
            ++flagged;
    }
    if (selected == 0 || flagged == 0)
        return 0;
    return flagged == selected ? 1 : 2;
}

// Writes the flag for the selected users in one transaction, so either all of them change or none.
// The rows are refreshed only after it has succeeded, and the list keeps showing the old state
// after an error.
bool CListOSESUsers::SetSupport(Support support, bool on)
{
    // In the xUsers table the flag for extra segments is the plain [SupportEnabled]; the view read
    // by the lists offers it as [ES_SupportEnabled].
    const char* column = support == ExtraSegments ? "[SupportEnabled]" : "[OS_SupportEnabled]";
    // Names and ids are copied because RefreshUser changes the selection and frees the row data
    // while the list of users is still in use.
    std::vector<std::pair<std::string, int>> users;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED)) {
        const auto* data = reinterpret_cast<const TSubstUserData*>(GetItemData(row));
        users.emplace_back(GetItemText(row, 0), data ? data->userId : -1);
    }
    if (users.empty())
        return false;
    try {
        odbc::RunInTransaction(*m_db, [&] {
            for (const auto& [name, id] : users) {
                // A user known to the server but not yet in the table has id -1 and gets a record
                // now, with only this flag given. The refresh afterwards reads the new id into the
                // row, so the next change is an update.
                if (id == -1)
                    Execute(*m_db,
                            std::string("INSERT INTO [xUsers] ([UserName], ") + column +
                                ") VALUES (?, ?)",
                            {name, on ? 1 : 0});
                else
                    Execute(*m_db,
                            std::string("UPDATE [xUsers] SET ") + column + " = ? WHERE "
                                "[id_User] = ?",
                            {on ? 1 : 0, id});
            }
        });
    } catch (const std::exception& error) {
        ShowError(m_pErrorHandler, this, error);
        return false;
    }
    // RefreshUser clears the selection each time, so after this loop only the last user would be
    // selected; the loop below puts the others back.
    for (const auto& user : users)
        RefreshUser(user.first);
    // Every user written stays selected, as before the click.
    for (int row = 0; row < GetItemCount(); ++row)
        for (const auto& user : users)
            if (GetItemText(row, 0) == user.first)
                SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    return true;
}

bool CListOSESUsers::IsCommandEnabled(std::uint32_t command) const
{
    // Deleting is the only command this list knows. It is refused for a user who is still on the
    // server, which includes user 0, as UserDataOf counts that one as present.
    if (command != CmdDelete)
        return false;
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return false;
    const auto* data = reinterpret_cast<const TSubstUserData*>(GetItemData(row));
    return data && !data->onServer;
}

bool CListOSESUsers::DeleteSelectedUser()
{
    if (!IsCommandEnabled(CmdDelete))
        return false;
    int user = -1;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0 && user == -1;
         row = GetNextItem(row, LVNI_SELECTED))
        if (const auto* data = reinterpret_cast<const TSubstUserData*>(GetItemData(row)))
            user = data->userId;
    // A user without a record in the table has nothing to delete, so the method ends before any
    // statement is run.
    if (user == -1)
        return false;
    try {
        odbc::RunInTransaction(*m_db, [&] {
            // The assignments go before the user record they refer to, so no assignment is left
            // with the id of a deleted user. The shared transaction keeps a failure halfway from
            // removing the assignments alone.
            for (const char* table : {"[xUser_ExtraSegment]", "[xUser_ObjectSubst]", "[xUsers]"})
                Execute(*m_db, std::string("DELETE FROM ") + table + " WHERE [id_User] = ?",
                        {user});
        });
    } catch (const std::exception& error) {
        ShowError(m_pErrorHandler, this, error);
        return false;
    }
    ResetData(true, GetItemCount());
    return true;
}

void CListOSESUsers::InitMenu()
{
    QMenu menu;
    // The text shows no key, and this class handles none itself: the command is reached through
    // the menu, with the same condition that DeleteSelectedUser checks again.
    AddCommand(menu, "Удалить", [this] { DeleteSelectedUser(); },
               [this] { return IsCommandEnabled(CmdDelete); });
    InsertUserMenu(&menu);
}

}
