// The lock list with its release, the changed objects, and their dialogs.
#include "admin/LockedObjects.h"

#include "ArchiveResources_p.h"
#include "DialogStatusBar_p.h"
#include "SubstitutionSql_p.h"

#include <odbc/Transaction.h>
#include <quillset/CDialogToolBar.h>
#include <quillset/MenuFunctions.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CPanel.h>
#include <quordata/CDatabaseEx.h>
#include <shelfwork/LibraryFrame.h>
#include <shell/AppFunctions.h>
#include <shell/CMainFrame.h>
#include <shell/CProjectNavigateWnd.h>
#include <shell/CRookDesignerApp.h>
#include <shell/FrameExtensions.h>
#include <shell/ObjectLocator.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QResizeEvent>

#include <sqlext.h>

#include <algorithm>

namespace admin {

namespace {

// Shows the locks in [xLock] and the objects in [xChangedObjects], each in a list with a modal
// dialog around it. A release first checks whose locks are selected, then asks about sessions that
// still run, deletes the records in one transaction and only then removes the rows. The lock list
// owns a TLockData for each row, while the changed list stores the bare object kind. Its yes and
// no columns decide which of its commands are enabled. Dialog commands that aren't handled in the
// dialog go to the router of its list.
constexpr std::uint32_t StatusBarId = 0xE801;
constexpr int UpdateMs = 100;
// The %s takes the session lines gathered in ReleaseSelectedLocks. Each of them already ends with
// a line feed, so an empty line parts them from the question.
constexpr char LiveQuestion[] = "Эти объекты заблокированы работающими сеансами:\n%s\nСнять "
                                "блокировку?";

// The list constructors use this for the base class as well as for their own m_db, so both work on
// the same database when none is given.
CDatabaseEx* DatabaseOr(CDatabaseEx* db)
{
    return db ? db : AppDatabase();
}

CErrorHandler* HandlerOr(CErrorHandler* handler)
{
    return handler ? handler : AppErrorHandler();
}

// Without an error handler the message still reaches the user, in a plain message box with the
// text of the exception.
void ShowError(CErrorHandler* handler, QWidget* owner, const std::exception& error)
{
    if (handler)
        handler->ErrMessageBox(error, owner, nullptr, MB_ICONERROR);
    else
        ui::MessageBox(owner, error.what(), nullptr, MB_ICONERROR);
}

std::string TimeText(CODBCRecord& row, short column)
{
    // A negative result from GetFieldData gives an empty text, so a row without a time shows a
    // blank cell and not a row of zeros. Single digits are padded: day 5 of month 3 begins with
    // "05.03.".
    TIMESTAMP_STRUCT value{};
    if (row.GetFieldData(column, value) < 0)
        return {};
    return text::Format("%02d.%02d.%04d %02d:%02d:%02d", value.day, value.month, value.year,
                        value.hour, value.minute, value.second);
}

// The picture of a kind in the shared seven-picture list.
int KindImage(std::int32_t kind)
{
    // The two special kinds have fixed places at the end of the list and the others are counted
    // from 1. An ordinary kind 3 gives picture 2, and kind 0 gives 0, not -1.
    return kind == BRTypeModule ? 5 : kind == BRTypeZScript ? 6 : std::max(kind - 1, 0);
}

void LoadKindImages(CImages& images)
{
    // KindImage refers to these icons by position, so their order must not change: index 5 is the
    // module's picture and index 6 the script's.
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    images.Create(16, 16);
    for (const int icon : {2026, 2028, 2029, 2034, 2030, 2032, 2092})
        images.Add(ui::LoadIcon(icon).pixmap(16, 16));
}

// The [xLock] rows a release takes: all of the kind and name for a base object's lock, the
// group's for a substitution object's, the one segment's for an extra segment's.
std::string LockCondition(const CListBlockedObjects::TLockData& lock, const std::string& name,
                          const std::string& prefix, SqlValues& values)
{
    // The assignment replaces what the caller had in the values, so each condition needs its own
    // set. The values stand in the order of the question marks. The prefix is empty or an alias
    // with its dot, such as "L.".
    values = {lock.kind, name};
    std::string condition = prefix + "[id_ObjectType] = ? AND " + prefix + "[ObjectName] = ?";
    // The replacement counts only within a group. Group 4 with replacement 9 gives four
    // comparisons, group 4 with replacement 0 gives three, and group 0 gives two, whatever the
    // replacement is.
    if (lock.groupId != 0) {
        condition += " AND " + prefix + "[id_Group] = ?";
        values.push_back(lock.groupId);
        if (lock.replacementId != 0) {
            condition += " AND " + prefix + "[id_Replacement] = ?";
            values.push_back(lock.replacementId);
        }
    }
    return condition;
}

// Another session's locks are released by an administrator only: the designer's user is
// asked for the administration's function, and a refusal says so with its message.
bool MayReleaseOthersLocks()
{
    // Without an application object nobody can be asked, and the answer is no.
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app && app->MayUseFunction(quorstudio::AdministrationFunction, false);
}

// The designer's manager of objects (0) or of substitutions (1) shows the object; false
// without the designer's frame.
bool ShowInManager(std::int32_t kind, const std::string& name, int place)
{
    // The cast gives null both when there is no main window and when it is of another type, so
    // this also works in a program without the designer's frame.
    auto* frame = dynamic_cast<CMainFrame*>(ui::MainWindow());
    if (!frame || !frame->Locator())
        return false;
    TObjectLocation location;
    location.m_nKind = place;
    location.m_object = TESObject(kind, -1, name, 0);
    // True means that the manager was asked to show the object. It doesn't tell whether the object
    // was found there.
    frame->Locator()->ShowObjectInManager(location);
    return true;
}

}

// ---------------------------------------------------------------------------------------
// Locks

CListBlockedObjects::CListBlockedObjects(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CListBase(DatabaseOr(db), HandlerOr(handler), GetAppGlobalOptions(), GetAppConfigProfile(),
                GetAppSearchHistory(), parent),
      m_db(DatabaseOr(db)), m_rows(m_db)
{
}

// The base destructor can no longer reach this class's OnDeleteItem by a virtual call, so the rows
// and their TLockData must be cleared here.
CListBlockedObjects::~CListBlockedObjects()
{
    DeleteAllItems();
}

void CListBlockedObjects::Init()
{
    CListBase::Init();
    struct Column
    {
        const char* caption;
        int width;
        const char* field;
        EFilterType filter;
    };
    // The position in this table is the column number. InsertRow writes its texts in the same
    // order, and the field names are columns of the derived table in GetSQL.
    static const Column Columns[] = {
        {"Имя объекта", 150, "[ObjectName]", ftText},
        {"Тип", 80, "[ObjectType]", ftText},
        {"Группа", 80, "[GroupName]", ftText},
        {"Базовый тип доп. сегмента", 150, "[BaseSegmentType]", ftText},
        {"Тип доп. сегмента", 120, "[ExtSegmentType]", ftText},
        {"spid", 100, "[spid]", ftNumber},
        {"HostName", 120, "[HostName]", ftText},
        {"Время блокировки", 120, "[TimeLock]", ftDate}};
    int index = 0;
    for (const Column& column : Columns)
        InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width, column.field,
                     column.filter);
}

void CListBlockedObjects::InitImageList()
{
    LoadKindImages(m_Images);
}

// The three parts don't overlap: the first needs a known replacement, the second an unknown one
// with a known group, the third neither. A lock with group 4 and a replacement that isn't in
// [xReplacement] comes from the second. InsertRow reads by position, so all parts must keep the
// same eleven columns in the same order.
void CListBlockedObjects::GetSQL(std::string& sql)
{
    // Extra-segment locks, substitution-object locks, base-object locks; one derived table
    // so that the list's filter and order apply to all three.
    sql = "SELECT * FROM (SELECT L.[id_ObjectType], T.[ObjectType], L.[ObjectName], "
          "L.[id_Group], G.[GroupName], L.[id_Replacement], B.[BaseSegmentType], "
          "E.[ExtSegmentType], L.[spid], L.[HostName], L.[TimeLock] FROM [xLock] L JOIN "
          "[xObjectTypes] T ON T.[id_ObjectType] = L.[id_ObjectType] JOIN [xSegmentGroups] G ON "
          "G.[id_Group] = L.[id_Group] JOIN [xReplacement] R ON R.[id_Replacement] = "
          "L.[id_Replacement] JOIN [xBaseSegmentTypes] B ON B.[id_BaseSegmentType] = "
          "R.[id_BaseSegmentType] JOIN [xExtSegmentTypes] E ON E.[id_ExtSegmentType] = "
          "R.[id_ExtSegmentType] "
          "UNION ALL SELECT L.[id_ObjectType], T.[ObjectType], L.[ObjectName], L.[id_Group], "
          "G.[GroupName], L.[id_Replacement], '', '', L.[spid], L.[HostName], L.[TimeLock] FROM "
          "[xLock] L JOIN [xObjectTypes] T ON T.[id_ObjectType] = L.[id_ObjectType] JOIN "
          "[xSegmentGroups] G ON G.[id_Group] = L.[id_Group] WHERE L.[id_Replacement] NOT IN "
          "(SELECT [id_Replacement] FROM [xReplacement]) "
          "UNION ALL SELECT L.[id_ObjectType], T.[ObjectType], L.[ObjectName], L.[id_Group], "
          "'', L.[id_Replacement], '', '', L.[spid], L.[HostName], L.[TimeLock] FROM [xLock] L "
          "JOIN [xObjectTypes] T ON T.[id_ObjectType] = L.[id_ObjectType] WHERE L.[id_Group] "
          "NOT IN (SELECT [id_Group] FROM [xSegmentGroups]) AND L.[id_Replacement] NOT IN "
          "(SELECT [id_Replacement] FROM [xReplacement])) AS [Locks]";
}

bool CListBlockedObjects::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& row = static_cast<CODBCRecord&>(*recordset);
    // Holds the kind, group and replacement, the numbers from which LockCondition later finds the
    // records again. The list owns it after a successful insert and frees it in OnDeleteItem.
    auto* data = new TLockData{IntAt(row, 0), IntAt(row, 3), IntAt(row, 5)};
    const std::string name = TextAt(row, 2);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    // The item only points to the text, so the string must live until InsertItem has returned.
    item.pszText = name.c_str();
    item.iImage = KindImage(data->kind);
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int index = InsertItem(item);
    // No row means no later OnDeleteItem, so the data is freed at once.
    if (index < 0) {
        delete data;
        return false;
    }
    const std::string texts[] = {TextAt(row, 1), TextAt(row, 4), TextAt(row, 6),
                                 TextAt(row, 7), std::to_string(IntAt(row, 8)),
                                 TextAt(row, 9), TimeText(row, 10)};
    // List column 0 already has the name, which shifts the array by one: column 5 takes texts[4],
    // the session number.
    for (int column = 1; column <= 7; ++column)
        SetItemText(index, column, texts[column - 1].c_str());
    return true;
}

void CListBlockedObjects::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<TLockData*>(data);
}

// Releases all selected locks or none. An empty selection counts as success; an unusable row, a
// lacking right, a declined question and a database error give false and leave the rows in the
// list.
bool CListBlockedObjects::ReleaseSelectedLocks()
{
    struct Release
    {
        int row;
        std::string name;
        TLockData lock;
    };
    // Name and lock data are copied out of the rows, so the database work below doesn't depend on
    // the list. Row numbers are gathered in ascending order, which the removal at the end needs.
    std::vector<Release> releases;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED)) {
        // One row without usable data stops the whole release before the database is asked
        // anything.
        const auto* lock = reinterpret_cast<const TLockData*>(GetItemData(row));
        if (!lock || lock->kind == 0)
            return false;
        releases.push_back(Release{row, GetItemText(row, 0), *lock});
    }
    if (releases.empty())
        return true;
    try {
        bool others = false;
        // The same condition as for the deletion is counted without the own locks. One lock of
        // another session is enough to need the right, so the loop stops at the first hit.
        for (auto release = releases.begin(); !others && release != releases.end(); ++release) {
            SqlValues values;
            const std::string condition = LockCondition(release->lock, release->name, "", values);
            others = QueryInt(*m_db,
                              "SELECT count(*) FROM [xLock] WHERE " + condition + " AND NOT ("
                                  + stockroom::OwnLocksCondition() + ")",
                              values)
                     > 0;
        }
        if (others && !MayReleaseOthersLocks())
            return false;
        // A session that still runs holds its lock for real: its process is there and
        // started before the lock was taken (a process of that number started later is
        // another one). The designer's own session is not asked about.
        if (m_db->Dialect() == odbc::ServerDialect::PostgreSql) {
            std::string live;
            for (const Release& release : releases) {
                SqlValues values;
                const std::string condition = LockCondition(release.lock, release.name, "L.", values);
                // If session 70 took a lock at 10:00 and its process began at 9:00, it is listed.
                // If the process now numbered 70 began at 11:00, it can't have taken the lock and
                // is left out.
                ForEachRow(*m_db,
                           "SELECT L.[ObjectName], L.[spid], L.[HostName], L.[TimeLock] FROM "
                           "[xLock] L WHERE " + condition
                               + " AND L.[spid] <> pg_backend_pid() AND EXISTS (SELECT 1 FROM "
                                 "pg_stat_activity A WHERE A.pid = L.[spid] AND A.backend_start "
                                 "<= CAST(L.[TimeLock] AS timestamptz))",
                           values, [&](CODBCRecord& row) {
                               live += text::Format("%s: сеанс %d, станция %s, с %s\n",
                                                    TextAt(row, 0).c_str(), IntAt(row, 1),
                                                    TextAt(row, 2).c_str(),
                                                    TimeText(row, 3).c_str());
                           });
            }
            // Without live sessions no question appears. Any answer but Yes, closing the box
            // included, ends the release before something is deleted.
            if (!live.empty() && ui::MessageBox(this, text::Format(LiveQuestion, live.c_str()),
                                                nullptr, MB_YESNO | MB_ICONWARNING)
                                     != IDYES)
                return false;
        }
        // One transaction covers all selected locks: if the third deletion throws, the first two
        // are undone as well. The list therefore never has to show a release that was half done.
        odbc::RunInTransaction(*m_db, [&] {
            for (const Release& release : releases) {
                SqlValues values;
                const std::string condition = LockCondition(release.lock, release.name, "", values);
                Execute(*m_db, "DELETE FROM [xLock] WHERE " + condition, values);
            }
        });
    } catch (const std::exception& error) {
        // Errors of the checks above arrive here too, not only those of the deletion. The rows are
        // still untouched at this point.
        ShowError(m_pErrorHandler, this, error);
        return false;
    }
    // Rows go from the bottom up, because each removal moves the later ones. With rows 2 and 5,
    // removing 5 first leaves 2 in place; the other way round the former row 5 would be row 4.
    for (auto release = releases.rbegin(); release != releases.rend(); ++release)
        DeleteItem(release->row);
    return true;
}

// ---------------------------------------------------------------------------------------
// Changed objects

CListChangedObjects::CListChangedObjects(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CListBase(DatabaseOr(db), HandlerOr(handler), GetAppGlobalOptions(), GetAppConfigProfile(),
                GetAppSearchHistory(), parent),
      m_db(DatabaseOr(db)), m_rows(m_db)
{
    // The commands are set up in the list's own router, so they work from its menu as well as
    // through the dialog, which passes on the ids it doesn't handle.
    ui::CommandRouter& router = Router();
    router.OnCommand(CmdObjectManager, [this] { ShowInObjectManager(); });
    router.OnCommand(CmdSubstitutionManager, [this] { ShowInSubstitutionManager(); });
    router.OnCommand(CmdPermissions, [this] { ShowPermissions(); });
    router.OnUpdate(CmdObjectManager, [](CCmdUI& state) { state.Enable(true); });
    // The numbers are columns of Init: 2 and 3 tell of extra segments and substitution objects, 4
    // of permissions. Moving a column means changing them here.
    router.OnUpdate(CmdSubstitutionManager, [this](CCmdUI& state) {
        state.Enable(SelectedSays(2) || SelectedSays(3));
    });
    router.OnUpdate(CmdPermissions, [this](CCmdUI& state) { state.Enable(SelectedSays(4)); });
}

// Unlike the lock list there are no rows to clear here, since their data is a plain number and
// nothing was allocated.
CListChangedObjects::~CListChangedObjects() = default;

void CListChangedObjects::Init()
{
    CListBase::Init();
    struct Column
    {
        const char* caption;
        int width;
        const char* field;
    };
    static const Column Columns[] = {{"Имя объекта", 150, "[ObjectName]"},
                                     {"Тип объекта", 80, "[ObjectTypeName]"},
                                     {"Имеет ДС", 70, "[ES_Linked]"},
                                     {"Имеет ОЗ", 70, "[OS_Linked]"},
                                     {"Настроены права", 110, "[Exist_Permissions]"},
                                     {"Изменен пользователем", 140, "[UserChanged]"},
                                     {"Изменен обновлением", 130, "[PatchChanged]"}};
    int index = 0;
    for (const Column& column : Columns)
        InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width, column.field, ftText);
}

void CListChangedObjects::InitMenu()
{
    QMenu menu;
    ui::CommandRouter& router = Router();
    const auto add = [&](std::uint32_t id, const char* text, const char* prompt) {
        QAction& action = router.Action(id);
        action.setText(ui::ToQString(text));
        action.setStatusTip(ui::ToQString(prompt));
        // QMenu doesn't take ownership of an action added this way. The local menu can end with
        // the function while the actions, with their texts and enabled states, live on.
        menu.addAction(&action);
    };
    add(CmdObjectManager, "Менеджер объектов...",
        "Спозиционироваться в интерфейсе Менеджера объектов");
    add(CmdSubstitutionManager, "Менеджер замещения...",
        "Спозиционироваться в интерфейсе Менеджера замещения");
    add(CmdPermissions, "Разгранечение прав доступа...",
        "Спозиционироваться в интерфейсе Разграничение прав доступа");
    InsertUserMenu(&menu);
}

void CListChangedObjects::InitImageList()
{
    LoadKindImages(m_Images);
}

void CListChangedObjects::GetSQL(std::string& sql)
{
    // The text refers to the alias CO of the query around it, so it works only inside that query.
    // Used once for the permissions of users and once for those of policies, it makes the column
    // say yes if either table has an entry.
    const auto permitted = [](const char* table) {
        return std::string("EXISTS (SELECT 1 FROM [") + table
               + "] UP JOIN [xPermissions] P ON P.[id_Permission] = UP.[id_Permission] WHERE "
                 "UP.[ObjectName] = CO.[ObjectName] AND P.[id_ObjectType] = CO.[ObjectType])";
    };
    // The yes and no words are produced in the query, so the list can filter and sort by them as
    // by any text. SelectedSays compares with the same word and must change with it.
    sql = "SELECT * FROM (SELECT CO.[ObjectName], CO.[ObjectType], (SELECT T.[ObjectType] FROM "
          "[xObjectTypes] T WHERE T.[id_ObjectType] = CO.[ObjectType]) AS [ObjectTypeName], "
          "CASE WHEN EXISTS (SELECT 1 FROM [xvES_Objects] V WHERE V.[Name] = CO.[ObjectName] AND "
          "V.[Type] = CO.[ObjectType]) THEN 'Да' ELSE 'Нет' END AS [ES_Linked], CASE WHEN "
          "EXISTS (SELECT 1 FROM [xvOS_Objects] V WHERE V.[Name] = CO.[ObjectName] AND V.[Type] "
          "= CO.[ObjectType]) THEN 'Да' ELSE 'Нет' END AS [OS_Linked], CASE WHEN "
          + permitted("xUser_Permissions") + " OR " + permitted("xPolicy_Permissions")
          + " THEN 'Да' ELSE 'Нет' END AS [Exist_Permissions], CASE WHEN CO.[UserChanged] = 1 "
            "THEN 'Да' ELSE 'Нет' END AS [UserChanged], CASE WHEN CO.[PatchChanged] = 1 THEN "
            "'Да' ELSE 'Нет' END AS [PatchChanged] FROM [xChangedObjects] CO) AS [Changed]";
}

bool CListChangedObjects::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& row = static_cast<CODBCRecord&>(*recordset);
    const std::string name = TextAt(row, 0);
    const std::int32_t kind = IntAt(row, 1);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = name.c_str();
    item.iImage = KindImage(kind);
    // The kind is stored directly as the row's number, not as a pointer, so it needs no freeing.
    // The methods that show an object read it back with GetItemData.
    item.lParam = kind;
    const int index = InsertItem(item);
    if (index < 0)
        return false;
    // Query column 1 is the numeric kind and has no list column, which moves the rest one to the
    // left. Query column 3, the extra segments, lands in list column 2, the one the router tests.
    for (short column = 2; column <= 7; ++column)
        SetItemText(index, column - 1, TextAt(row, column).c_str());
    return true;
}

// Looks at the first selected row only. With no selection the answer is false, which keeps the
// commands that depend on it disabled.
bool CListChangedObjects::SelectedSays(int column) const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 && GetItemText(row, column) == "Да";
}

// The result tells CDlgChangedObjects whether it may close: false without a selection or without
// the designer's frame.
bool CListChangedObjects::ShowInSubstitutionManager()
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return false;
    return ShowInManager(static_cast<std::int32_t>(GetItemData(row)), GetItemText(row, 0), 1);
}

void CListChangedObjects::ShowInObjectManager()
{
    if (const int row = GetNextItem(-1, LVNI_SELECTED); row >= 0)
        ShowInManager(static_cast<std::int32_t>(GetItemData(row)), GetItemText(row, 0), 0);
}

void CListChangedObjects::ShowPermissions()
{
    // A selection isn't required: without one the call goes out with kind 0 and an empty name. An
    // open connection is required, and its absence is reported before anything is started.
    const int row = GetNextItem(-1, LVNI_SELECTED);
    const std::int32_t kind = row >= 0 ? static_cast<std::int32_t>(GetItemData(row)) : 0;
    const std::string name = row >= 0 ? GetItemText(row, 0) : std::string();
    if (!m_db || !m_db->IsOpen()) {
        ui::MessageBox(this, "Не открыто соединение", nullptr, MB_ICONERROR);
        return;
    }
    if (!shelfwork::ShowPermissions(m_db, kind, name.c_str()))
        ui::MessageBox(this, "Ошибка загрузки библиотеки Gatehouse.dll", nullptr, MB_ICONERROR);
}

// ---------------------------------------------------------------------------------------
// Dialogs

CDlgBlockedObjects::CDlgBlockedObjects(QWidget* parent, CDatabaseEx* db)
    : CSizingDialog(1156, parent), m_list(new CListBlockedObjects(this, db))
{
    m_list->hide();
}

CDlgBlockedObjects::~CDlgBlockedObjects()
{
    // An unregistration here also covers a DoModal left by an exception, when the line after the
    // modal call isn't reached. Otherwise the handler would keep a pointer to a destroyed dialog.
    ui::UnregisterIdleHandler(this);
}

int CDlgBlockedObjects::DoModal()
{
    CSetResourceHandle resources(&ArchiveResources());
    // The handler is in place before the dialog opens, so OnIdle can be called while nothing is on
    // screen yet. It is taken out again as soon as the modal run ends.
    ui::RegisterIdleHandler(this, [this] { OnIdle(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgBlockedObjects::OnInitDialog()
{
    m_list->SubclassDlgItem(ListId, this);
    CSizingDialog::OnInitDialog();
    m_list->Init();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->ResetData(true, 1);
    // When the same object is opened again the former bar is replaced, so bars don't pile up.
    // Deleting a null pointer does nothing.
    delete m_statusBar;
    m_statusBar = new CDlgStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    ui::SetDialogItemId(*m_statusBar, static_cast<int>(StatusBarId));
    const std::uint32_t panes[] = {quorcore::ID_INDICATOR_LIST};
    m_statusBar->SetIndicators(panes, 1);
    PlaceStatusBar();
    m_statusBar->show();
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateControls(); });
    // The selection signal reports changes only, so the first state of the button and the bar has
    // to be set by hand.
    UpdateControls();
    return true;
}

void CDlgBlockedObjects::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {static_cast<int>(ReleaseId), static_cast<int>(IDCANCEL)})
        if (QWidget* control = GetDlgItem(id))
            panel->AddControl(control, LinkNear, LinkFar, LinkNear, LinkFar);
}

// A refused or failed release needs no handling here, as the list then keeps its rows. The update
// afterwards turns the button off when the released rows took the selection with them.
void CDlgBlockedObjects::OnCommand(int id)
{
    if (id == ReleaseId)
        m_list->ReleaseSelectedLocks();
    else
        m_list->Router().Route(static_cast<std::uint32_t>(id));
    UpdateControls();
}

void CDlgBlockedObjects::UpdateControls()
{
    if (QWidget* release = GetDlgItem(ReleaseId))
        release->setEnabled(m_list->GetSelectedCount() > 0);
    // The bar is made late in OnInitDialog, so the pointer is tested before it is handed on.
    if (m_statusBar)
        OnUpdateStatusBar(&m_list->Router(), m_statusBar);
}

void CDlgBlockedObjects::OnIdle()
{
    // Ends idle calls that come before the dialog is shown or after it is hidden.
    if (!isVisible())
        return;
    // Idle calls can follow each other quickly, so the controls are refreshed only when UpdateDue
    // allows it. The placing of the bar below isn't held back and follows on every call.
    if (detail::UpdateDue(m_lastUpdate, UpdateMs))
        UpdateControls();
    PlaceStatusBar();
}

void CDlgBlockedObjects::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    PlaceStatusBar();
}

void CDlgBlockedObjects::PlaceStatusBar()
{
    detail::PlaceDialogStatusBar(*this, m_statusBar);
}

CDlgChangedObjects::CDlgChangedObjects(QWidget* parent, CDatabaseEx* db)
    : CSizingDialog(1154, parent), m_list(new CListChangedObjects(this, db))
{
    m_list->hide();
}

CDlgChangedObjects::~CDlgChangedObjects() = default;

int CDlgChangedObjects::DoModal()
{
    CSetResourceHandle resources(&ArchiveResources());
    return CSizingDialog::DoModal();
}

bool CDlgChangedObjects::OnInitDialog()
{
    m_list->SubclassDlgItem(ListId, this);
    CSizingDialog::OnInitDialog();
    m_list->Init();
    m_list->InitMenu();
    // The commands of this list read just the first selected row, so a selection of several rows
    // would promise more than they do.
    m_list->SetSingleSelection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->ResetData(true, 1);
    return true;
}

void CDlgChangedObjects::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {static_cast<int>(FindId), static_cast<int>(IDCANCEL)})
        if (QWidget* control = GetDlgItem(id))
            panel->AddControl(control, LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgChangedObjects::OnCommand(int id)
{
    if (id == FindId) {
        // The dialog closes only after the manager was asked to show the object, so that the user
        // can get to it. Otherwise it stays open with its selection.
        if (m_list->ShowInSubstitutionManager())
            EndDialog(IDOK);
        return;
    }
    m_list->Router().Route(static_cast<std::uint32_t>(id));
}

}
