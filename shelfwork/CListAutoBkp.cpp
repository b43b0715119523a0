// The automatic backup lists and their commands.
#include "shelfwork/CListAutoBkp.h"

#include "ListText_p.h"
#include "Operation_p.h"
#include "shelfwork/CListGroups.h"
#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"

#include <odbc/CDBException.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <stockroom/BRType.h>
#include <stockroom/BrowserViews.h>
#include <stockroom/CExtraSegments.h>
#include <stockroom/CResourceManager.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QIcon>

#include <functional>

namespace {

// Lists the stored copies of base objects, substitution objects and extra segments, and lets the
// user view, delete, protect and restore them. The shared base class handles the commands and the
// records, each owned by its row through lParam; the three derived lists supply columns, query,
// rows and the steps of a restore. RunRestore drives those steps: it looks for existing objects,
// asks about them, then locks and writes in one operation. Selected copies are held as pointers
// into the rows' records, so a restore reloads the list as its last act.
constexpr std::uint32_t CmdView = 42048, CmdDelete = 42049, CmdProtect = 42053,
                        CmdRestore = 42055;
constexpr unsigned DeleteQuestion = 2020, OverwriteQuestion = 2023,
                   SegmentOverwriteQuestion = 2025;
constexpr std::size_t BackupMenu = 5;
constexpr char Recompile[] = "Произведена загрузка Z-процедур из внешнего источника.\n"
                             "Необходимо провести перекомпиляцию!";
// This format and the next take the text of RestoreSteps::name, so the refusal says which copy
// stopped the whole restore.
constexpr char Locked[] = "%s заблокирован другим пользователем. Восстановление невозможно!";
constexpr char Appeared[] = "%s уже существует. Восстановление отменено!";
constexpr char Refused[] = "Операция отменена, не удается изменить запись!";

// The images of base objects and substitution objects by kind − 1, then the same protected.
constexpr int ObjectIcons[] = {2026, 2028, 2029, 2034, 2030, 2092, 2092, 2092,
                               2092, 2092, 2032, 2092, 2077, 2078, 2079, 2082,
                               2080, 2082, 2082, 2082, 2082, 2082, 2081, 2094};
// The plain images of kinds 1 to 4 come first and the module's is at 4; the protected ones start
// at 5, with the module's last, at 10. CListAutobackupExtSegments::GetImageIdx depends on this
// layout.
constexpr int SegmentIcons[] = {2026, 2028, 2029, 2034, 2032, 2077, 2078, 2079, 2082, 2080, 2081};

// IsFieldNull identifies a field by the address of its bound member, so date must be the
// recordset's own member and not a copy of it; that is why it is a non-const reference. A null
// date gives an empty string, which AddRow leaves out of the row. Day 5, month 3, year 2020 at
// 14:07:09 gives "05.03.2020 14:07:09".
std::string BackupDateText(CRecordset& rows, TIMESTAMP_STRUCT& date)
{
    if (rows.IsFieldNull(&date))
        return {};
    return text::Format("%02d.%02d.%04d %02d:%02d:%02d", date.day, date.month, date.year,
                        date.hour, date.minute, date.second);
}

// The kind name and the object name, as the questions name a copy.
std::string ObjectText(const CListAutoBkp::ITEM_DATA& data)
{
    return std::string(stockroom::KindName(data.kind)) + " " + data.objectName;
}

// Where an extra segment goes, by its type.
const char* ExtSegmentTypeName(int type)
{
    static const char* const Names[] = {"", "before", "instead", "after"};
    // Type 0 and values outside 0 to 3 give an empty string: 1 reads "before", 3 "after" and 4
    // nothing.
    return type >= 0 && type < 4 ? Names[type] : "";
}

std::string SegmentText(const CListAutoBkp::ITEM_DATA& data)
{
    // An object can have several segments, so the text goes on with the base segment and the
    // place; an extSegmentType of 2 ends it with "instead".
    return ObjectText(data) + " \\ " + CExtraSegments::KindName(data.baseSegmentType) + " \\ "
           + ExtSegmentTypeName(data.extSegmentType);
}

// One restore: how a selected copy is found in the live table, written there, locked and
// named, and what follows its write inside the transaction.
struct RestoreSteps
{
    // Asked once for each selected copy before the questions, and again under the locks for those
    // whose object was missing. It has to look at the same target that write changes, or the two
    // answers mean nothing.
    std::function<bool(shelfwork::Operation&, const CListAutoBkp::ITEM_DATA&)> exists;
    // Gives the message box's answer. It is called just for copies whose object exists, and an
    // answer other than IDYES drops that one copy from the restore.
    std::function<int(const CListAutoBkp::ITEM_DATA&)> ask;
    // False refuses the restore of the whole selection, not just of this copy.
    std::function<bool(shelfwork::Operation&, const CListAutoBkp::ITEM_DATA&)> lock;
    // Used in the two refusal texts; the questions build their own parameters.
    std::function<std::string(const CListAutoBkp::ITEM_DATA&)> name;
    // Gets no word on whether the object exists. The implementations run an UPDATE that matches
    // nothing for a missing object, then an INSERT guarded by NOT EXISTS, so the same step serves
    // both cases.
    std::function<void(shelfwork::Operation&, const CListAutoBkp::ITEM_DATA&)> write;
    // Runs right after write, on the manager of the same operation, because it has to work on the
    // content just written. False refuses the restore.
    std::function<bool(CResourceManager&, const CListAutoBkp::ITEM_DATA&)> checksum;
};

// Asks about every copy whose object exists first; then, in one transaction, locks and
// writes every copy not declined, each checksum recomputed. A lock held elsewhere, an
// object that appeared since the question or a failure leaves nothing written. The copies
// written, in selection order; false when nothing was written.
bool RunRestore(const std::vector<const CListAutoBkp::ITEM_DATA*>& selected,
                const RestoreSteps& steps, std::vector<const CListAutoBkp::ITEM_DATA*>& written)
{
    // Emptied first, so that an early return of false does not leave the caller an older result.
    written.clear();
    struct Planned
    {
        // Points into the record owned by the list's row, so the rows must stay in place until the
        // restore and its follow-up are over.
        const CListAutoBkp::ITEM_DATA* data;
        // What the first check saw. It decides both whether the user is asked and whether the
        // object is looked up again before the writes.
        bool overwrite;
    };
    std::vector<Planned> plan;
    // The check is an operation of its own that ends before the first question, so none stays open
    // while the user makes up his mind.
    const int checked = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        for (const CListAutoBkp::ITEM_DATA* data : selected) {
            const bool exists = steps.exists(operation, *data);
            plan.push_back({data, exists});
        }
        // Success means the lookups ran, whatever they found; the findings are in plan. A zero
        // result therefore stands for a failed operation.
        return 1;
    });
    if (!checked)
        return false;
    std::vector<Planned> kept;
    for (const Planned& planned : plan) {
        // A missing object passes without a question. With A and B existing, C missing and a No
        // for A, kept holds B and C in selection order.
        if (planned.overwrite && steps.ask(*planned.data) != IDYES)
            continue;
        kept.push_back(planned);
    }
    // When the user has declined the whole plan there is nothing to lock or write, and the second
    // operation is not started.
    if (kept.empty())
        return false;
    const int done = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        // The locks for the full plan are taken before the first write, so a copy locked by
        // somebody else is found while the tables are still untouched.
        for (const Planned& planned : kept)
            if (!steps.lock(operation, *planned.data))
                return operation.RefuseText(
                    text::Format(Locked, steps.name(*planned.data).c_str()));
        // The questions may have stayed open for long, and an object missing then can exist now.
        // Writing over it would skip the question the user should have had, so the restore is
        // refused. Copies already marked overwrite need no second look.
        for (const Planned& planned : kept)
            if (!planned.overwrite && steps.exists(operation, *planned.data))
                return operation.RefuseText(
                    text::Format(Appeared, steps.name(*planned.data).c_str()));
        for (const Planned& planned : kept) {
            steps.write(operation, *planned.data);
            // The checksum follows its own write and comes before Changed, so an object is
            // reported to the operation once both have succeeded. A refusal at the third copy
            // takes the first two back with it.
            if (!steps.checksum(operation.Manager(), *planned.data))
                return operation.RefuseText(Refused);
            operation.Changed(planned.data->kind, planned.data->objectName);
        }
        return 1;
    });
    if (!done)
        return false;
    // Filled after the operation has reported success, so the caller does not act on copies whose
    // writes were undone.
    for (const Planned& planned : kept)
        written.push_back(planned.data);
    return true;
}

// Makes the browser's view again in a transaction of its own; false when it is not made.
bool RemakeBrowserView(const std::string& name)
{
    CDatabaseEx* const database = GetAppDatabase();
    if (!database)
        return false;
    // Tells whether BeginTrans started a transaction here. While it is false, neither the commit
    // nor the rollbacks below run, so a transaction that was already open is left to whoever began
    // it.
    bool own = false;
    try {
        own = database->BeginTrans();
        // A zero from RemakeView is a failure without an exception: it rolls back like one, but
        // does not go through FatalDBError.
        const bool made = RemakeView(database, name.c_str()) != 0;
        if (own) {
            if (made)
                database->CommitTrans();
            else
                database->Rollback();
        }
        return made;
    } catch (const CDBException& e) {
        // The rollback can throw as well when the connection is broken. Its exception is caught
        // here so that the first error, the one that explains the failure, still reaches
        // FatalDBError.
        try {
            if (own && database->IsTransactionPending())
                database->Rollback();
        } catch (const CDBException&) {
            // The connection is gone with its transaction.
        }
        FatalDBError(e);
        return false;
    }
}

// One column of a list. The field is a column or alias of the list's own GetSQL text, so the two
// must be changed together; the aliases such as [strProtected] exist in the queries for this use.
struct Column
{
    const char* caption;
    int width;
    const char* field;
    CListBase::EFilterType filter;
};

// Taking the array by reference keeps its length in the type, so the loop runs over the table
// itself. The place in the table becomes the column index, which AddRow, the constructors' column
// numbers and GetItemText calls rely on.
template <std::size_t N>
void InsertColumns(CListBase& list, const Column (&columns)[N])
{
    int index = 0;
    for (const Column& column : columns)
        list.InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width, column.field,
                          column.filter);
}

// After a restore into a group: the designer shows the kind in the group, refreshes its
// substitution manager and shows the last object.
void ShowRestoredInGroup(shelfwork::TOpenObjectParams params, const std::string& name,
                         int replacementId)
{
    // The callers leave m_strObjectName unset, so this first call carries the kind and the group
    // without an object. params is taken by value because the name and the replacement are added
    // to it for the second call.
    shelfwork::DesignerShowObject(shelfwork::ShowSelectInNavigator, params);
    params.m_strObjectName = name;
    params.m_nReplacementId = replacementId;
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow())
        designer->RefreshSubstitutionManager();
    // Repeated with the object's name after the substitution manager has been refreshed, so that
    // the restored object is the one finally shown.
    shelfwork::DesignerShowObject(shelfwork::ShowSelectInNavigator, params);
}

// Gives the chosen group's id, or -1 when the dialog is cancelled. The callers go on from 0
// upwards, so 0 counts as a group and not as a cancel. The name passed in is the dialog's starting
// value.
int RestoreGroup(QWidget* parent, const std::string& groupName)
{
    CDlgGroupSelect dialog(parent);
    dialog.m_strGroupName = groupName;
    if (dialog.DoModal() != IDOK)
        return -1;
    return dialog.m_nGroupId;
}

}

// ---------------------------------------------------------------------------------------
// What the lists share

CListAutoBkp::CListAutoBkp(const char* table, const char* key, int reasonColumn,
                           int protectedColumn, QWidget* parent)
    : CListBase(GetAppDatabase(), GetLibraryErrorHandler(), GetAppGlobalOptions(),
                GetAppConfigProfile(), GetAppSearchHistory(), parent),
      m_table(table), m_key(key), m_reasonColumn(reasonColumn),
      m_protectedColumn(protectedColumn)
{
    ui::CommandRouter& router = Router();
    // Holds just this, so each handler can take a copy that outlives the constructor and still
    // read the selection of the moment.
    const auto selected = [this] { return GetSelectedCount() > 0; };
    router.OnCommand(CmdView, [this] { OnItemEdit(); });
    router.OnUpdate(CmdView, [selected](CCmdUI& state) { state.Enable(selected()); });
    router.OnCommand(CmdDelete, [this] { OnItemDel(); });
    // One unprotected copy in the selection is enough, since the DELETE itself passes over
    // protected ones. With three rows selected and two of them protected, the command is enabled
    // and one copy goes.
    router.OnUpdate(CmdDelete, [this](CCmdUI& state) {
        bool any = false;
        for (const int row : SelectedRows())
            if (const ITEM_DATA* data = GetItemRecord(row); data && !data->isProtected)
                any = true;
        state.Enable(any);
    });
    router.OnCommand(CmdProtect, [this] { OnItemProtected(); });
    router.OnUpdate(CmdProtect, [this, selected](CCmdUI& state) {
        state.Enable(selected());
        // The tick follows the first selected row, the same row whose state OnItemProtected
        // inverts for the whole selection. Without a selection the row is -1, the record null and
        // the tick off.
        const ITEM_DATA* first = GetItemRecord(GetNextItem(-1, LVNI_SELECTED));
        state.SetCheck(first && first->isProtected ? 1 : 0);
    });
    router.OnCommand(CmdRestore, [this] { OnItemRestore(); });
    router.OnUpdate(CmdRestore, [selected](CCmdUI& state) { state.Enable(selected()); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { OnItemEdit(); });
}

// The rows have to go here, while OnDeleteItem still resolves to this class. In the base class's
// destructor the override is out of reach, and the records would not be freed.
CListAutoBkp::~CListAutoBkp()
{
    SaveProfileParams();
    DeleteAllItems();
}

void CListAutoBkp::InitMenu()
{
    shelfwork::InstallListMenu(*this, BackupMenu);
}

// The image list holds the twelve kinds plain and then the same twelve protected: kind 3 is at 2,
// and at 3 - 1 + 12 = 14 when protected.
int CListAutoBkp::GetImageIdx(std::int32_t kind, bool isProtected) const
{
    return kind - 1 + (isProtected ? 12 : 0);
}

// Serves new rows and rows whose protection has just changed. It writes the same record pointer
// back with the image, because the item's mask covers both.
void CListAutoBkp::UpdateItemState(int row, ITEM_DATA* data)
{
    LVITEM item;
    item.mask = LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row;
    item.iImage = GetImageIdx(data->kind, data->isProtected);
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    SetItem(item);
    // These words and those of the protected column repeat the CASE texts of the GetSQL queries.
    // They must stay the same, or the cells would differ from the aliases that the columns name as
    // their fields.
    SetItemText(row, m_reasonColumn, data->backupReason == 1 ? "Изменен" : "Удален");
    SetItemText(row, m_protectedColumn, data->isProtected ? "Да" : "Нет");
}

// A row out of range gives null, so the -1 of GetNextItem can be passed straight in. The record
// stays the row's property and goes with it.
const CListAutoBkp::ITEM_DATA* CListAutoBkp::GetItemRecord(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<const ITEM_DATA*>(GetItemData(row));
}

// Selection order is top to bottom, so back() is the lowest selected row, the one the restores
// show at the end. The pointers are good until the rows are reloaded or deleted.
std::vector<const CListAutoBkp::ITEM_DATA*> CListAutoBkp::SelectedRecords() const
{
    std::vector<const ITEM_DATA*> records;
    for (const int row : SelectedRows())
        if (const ITEM_DATA* data = GetItemRecord(row))
            records.push_back(data);
    return records;
}

std::vector<int> CListAutoBkp::SelectedRows() const
{
    std::vector<int> rows;
    // Each search starts after the row found last. With rows 1 and 4 selected, the calls give 1, 4
    // and then -1, which ends the loop; starting from -1 takes in row 0.
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

// Takes over data in either case: a successful insert hands it to the row, a failed one deletes it
// here. The caller must not use or free it after the call.
bool CListAutoBkp::AddRow(LVITEM& item, ITEM_DATA* data, const std::vector<std::string>& columns)
{
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Points into the record's own string, which is why the record has to exist before the row
    // does.
    item.pszText = data->objectName.c_str();
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int row = InsertItem(item);
    if (row < 0) {
        delete data;
        return false;
    }
    // Column 0 is the object name, so entry 0 of columns goes to cell 1. Empty entries are skipped
    // but still hold their place, so the two {} that InsertRow passes keep the description and
    // what follows in the right cells; UpdateItemState fills those two.
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (!columns[column].empty())
            SetItemText(row, static_cast<int>(column) + 1, columns[column].c_str());
    UpdateItemState(row, data);
    return true;
}

// Ends the ownership AddRow gave to the row, and the type must match the new in InsertRow.
// Pointers obtained from SelectedRecords are dangling after this.
void CListAutoBkp::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<ITEM_DATA*>(data);
}

void CListAutoBkp::OnItemEdit()
{
    for (const int row : SelectedRows())
        if (const ITEM_DATA* data = GetItemRecord(row))
            ShowCopy(*data);
}

bool CListAutoBkp::OnItemDel()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return false;
    if (shelfwork::ShowLibraryString(DeleteQuestion, {}, MB_ICONWARNING | MB_YESNO, this)
        != IDYES)
        return false;
    // One operation covers the selection. The condition on [Protected] is part of the statement,
    // so the stored flag decides and not the row's: a copy protected elsewhere since the list was
    // loaded is kept. Table and key names cannot be parameters, so they are pasted in from the
    // constructor's literals.
    const int done = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        for (const int row : rows)
            if (const ITEM_DATA* data = GetItemRecord(row))
                operation.Execute(text::Format("DELETE FROM %s WHERE [Protected] = 0 And %s = %d",
                                               m_table, m_key, data->backupId),
                                  {});
        return 1;
    });
    if (done)
        CListBase::ResetData(true, GetItemCount());
    return done != 0;
}

bool CListAutoBkp::OnItemProtected()
{
    const std::vector<int> rows = SelectedRows();
    const ITEM_DATA* first = rows.empty() ? nullptr : GetItemRecord(rows.front());
    if (!first)
        return false;
    // The first row sets the direction for the rest. If it is protected and the second is not,
    // both end up unprotected; a mixed selection becomes uniform and is not inverted row by row.
    const bool protect = !first->isProtected;
    const int done = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        for (const int row : rows)
            if (const ITEM_DATA* data = GetItemRecord(row))
                operation.Execute(text::Format("UPDATE %s SET [Protected] = %d WHERE %s = %d",
                                               m_table, protect ? 1 : 0, m_key, data->backupId),
                                  {});
        return 1;
    });
    // A failed operation leaves the records and the images as they were, in step with the table.
    if (!done)
        return false;
    // The rows show the new state once it is stored.
    for (const int row : rows)
        if (auto* data = const_cast<ITEM_DATA*>(GetItemRecord(row))) {
            // The record was created non-const in InsertRow, so writing through the cast is valid.
            // The selection has not changed since the update, and the same rows are used for both.
            data->isProtected = protect;
            UpdateItemState(row, data);
        }
    return true;
}

// ---------------------------------------------------------------------------------------
// Base objects

CListAutoBkpBaseObjects::CListAutoBkpBaseObjects(QWidget* parent)
    : CListAutoBkp("[xObjAutobackup]", "[id_Autobackup]", 8, 9, parent), m_rows(m_pDB)
{
}

void CListAutoBkpBaseObjects::Init()
{
    CListBase::Init();
    // The order is a contract with two other places: InsertRow lists its values in the same order,
    // and the constructor gives 8 and 9 as the reason and protected columns. A column inserted
    // before them moves both numbers.
    static const Column Columns[] = {
        {"Имя объекта", 150, "[ObjectName]", ftText},
        {"Тип объекта", 80, "[strObjectType]", ftText},
        {"Создал", 100, "[Creator]", ftText},
        {"Дата создания", 100, "[CreateDate]", ftDate},
        {"Редактировал", 100, "[Editor]", ftText},
        {"Дата редактирования", 100, "[EditDate]", ftDate},
        {"Архивировал", 100, "[BackupInitiator]", ftText},
        {"Дата архивирования", 100, "[BackupDate]", ftDate},
        {"Причина архивирования", 100, "[strBackupReason]", ftText},
        {"Защищен от удаления", 100, "[strProtected]", ftText},
        {"Комментарий", 200, "[Description]", ftText},
        {"Страница помощи", 100, "[Link]", ftText},
        {"Файл помощи", 100, "[FileName]", ftText},
        {"CRC", 100, "[CRC]", ftText},
        {"Идентификатор разработчика", 100, "[DevId]", ftText},
    };
    InsertColumns(*this, Columns);
}

void CListAutoBkpBaseObjects::InitImageList()
{
    // Has to be in place before LoadIcon is called, since the icon numbers belong to the library's
    // resources.
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    // Images are added in array order, so the position in ObjectIcons is the index that
    // GetImageIdx returns.
    for (const int icon : ObjectIcons)
        m_Images.Add(ui::LoadIcon(icon).pixmap(16, 16));
}

void CListAutoBkpBaseObjects::GetSQL(std::string& sql)
{
    // The join to [xObjectTypes] is an inner one: a copy whose kind has no row there does not show
    // up in the list. The CASE aliases put the reason and the protection into words that a column
    // can name as its field.
    sql = "SELECT OA.[id_Autobackup], OA.[id_ObjectType], OT.[ObjectType] AS [strObjectType], "
          "\t\t\t\tOA.[ObjectName], OA.[Description], OA.[Creator], \t\t\t\tOA.[CreateDate], "
          "OA.[Editor], OA.[EditDate], OA.[BackupReason], \t\t\t\tCASE OA.[BackupReason] WHEN 1 "
          "THEN 'Изменен' ELSE 'Удален' END AS [strBackupReason], \t\t\t\tOA.[BackupInitiator], "
          "OA.[BackupDate], OA.[Protected], \t\t\t\tCASE OA.[Protected] WHEN 1 THEN 'Да' ELSE "
          "'Нет' END AS [strProtected], \t\t\t\tOA.[Link], OA.[FileName], OA.[CRC], OA.[DevId] "
          "\t\t\t\tFROM [xObjAutobackup] OA, [xObjectTypes] OT \t\t\t\tWHERE OA.[id_ObjectType] "
          "= OT.[id_ObjectType]";
}

bool CListAutoBkpBaseObjects::InsertRow(CRecordset* recordset, LVITEM& item)
{
    // static_cast checks nothing, so the recordset passed in must be the type that belongs to this
    // list's query.
    auto& rows = static_cast<CRecAutoBkpBaseObjects&>(*recordset);
    // Just 1 counts as protected, the same test as in the query's CASE; the record then carries
    // the flag as a bool.
    auto* data = new ITEM_DATA{rows.m_id, rows.m_backupReason, rows.m_protected == 1,
                               rows.m_objectType, rows.m_objectName};
    return AddRow(item, data,
                  {rows.m_strObjectType, rows.m_creator, BackupDateText(rows, rows.m_createDate),
                   rows.m_editor, BackupDateText(rows, rows.m_editDate), rows.m_backupInitiator,
                   BackupDateText(rows, rows.m_backupDate), {}, {}, rows.m_description,
                   rows.m_link, rows.m_fileName, text::Format("%d", rows.m_crc), rows.m_devId});
}

void CListAutoBkpBaseObjects::ShowCopy(const ITEM_DATA& data)
{
    // Without a designer window there is nowhere to show the copy, and the command does nothing.
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow())
        designer->ShowObjectBackup(TObjectBkp(data.kind, data.objectName, data.backupId));
}

bool CListAutoBkpBaseObjects::OnItemRestore()
{
    const std::vector<const ITEM_DATA*> selected = SelectedRecords();
    if (selected.empty())
        return false;
    RestoreSteps steps;
    // The object name goes in as a parameter because it is free text; the kind is an integer and
    // can be formatted into the statement.
    steps.exists = [](shelfwork::Operation& operation, const ITEM_DATA& data) {
        return operation.HasRow(text::Format("SELECT 1 FROM [xObjects] WHERE [id_ObjectType] = "
                                             "%d And [ObjectName] = ?",
                                             data.kind),
                                {data.objectName});
    };
    steps.ask = [this](const ITEM_DATA& data) {
        return shelfwork::ShowLibraryString(OverwriteQuestion,
                                            {stockroom::KindName(data.kind), data.objectName},
                                            MB_ICONWARNING | MB_YESNO, this);
    };
    steps.lock = [](shelfwork::Operation& operation, const ITEM_DATA& data) {
        // Base objects belong to no group and pass 0, where the substitution list passes the
        // target group.
        return operation.Lock(data.kind, data.objectName, 0);
    };
    steps.name = ObjectText;
    steps.write = [](shelfwork::Operation& operation, const ITEM_DATA& data) {
        // The compiled code of the replaced version goes with it: a Z procedure shows
        // as not compiled until it is compiled again.
        operation.Execute(
            text::Format("UPDATE [xObjects] SET [Description] = OAB.[Description], [Editor] = "
                         "OAB.[Editor], [EditDate] = OAB.[EditDate], [ObjectData] = "
                         "OAB.[ObjectData], [Link] = OAB.[Link], [FileName] = OAB.[FileName], "
                         "[DevId] = OAB.[DevId], [CompiledData] = NULL FROM [xObjAutobackup] OAB "
                         "WHERE OAB.[id_Autobackup] = %d And [xObjects].[ObjectName] = "
                         "OAB.[ObjectName] And [xObjects].[id_ObjectType] = OAB.[id_ObjectType]",
                         data.backupId),
            {});
        // Must follow the UPDATE. A new row takes the creator and creation date but neither editor
        // nor edit date; if the INSERT came first, the UPDATE would match the fresh row and stamp
        // those on it as well.
        operation.Execute(
            text::Format("INSERT INTO [xObjects] ([id_ObjectType], [ObjectName], [Description], "
                         "[Creator], [CreateDate], [Link], [FileName], [ObjectData], [DevId]) "
                         "SELECT OAB.[id_ObjectType], OAB.[ObjectName], OAB.[Description], "
                         "OAB.[Creator], OAB.[CreateDate], OAB.[Link], OAB.[FileName], "
                         "OAB.[ObjectData], OAB.[DevId] FROM [xObjAutobackup] OAB WHERE "
                         "OAB.[id_Autobackup] = %d And NOT EXISTS (SELECT 1 FROM [xObjects] O "
                         "WHERE O.[id_ObjectType] = OAB.[id_ObjectType] And O.[ObjectName] = "
                         "OAB.[ObjectName])",
                         data.backupId),
            {});
    };
    steps.checksum = [](CResourceManager& manager, const ITEM_DATA& data) {
        return manager.ReCalcBaseObjCRC(data.kind, data.objectName.c_str()) != 0;
    };
    std::vector<const ITEM_DATA*> written;
    const bool restored = RunRestore(selected, steps, written);
    bool zProcedure = false;
    for (const ITEM_DATA* data : selected)
        zProcedure = zProcedure || data->kind == BRTypeZScript;
    const TObject last(selected.back()->kind, selected.back()->objectName);
    // Runs over the copies actually written and after their transaction has ended. A view that
    // cannot be made does not undo the restore: the user is told, and the browser is opened so
    // that its View directive can be corrected.
    for (const ITEM_DATA* data : written)
        if (data->kind == BRTypeBrowser && !RemakeBrowserView(data->objectName)) {
            ui::AppMessageBox(text::Format("View '%s' отсутствует в БД.\nПроверьте код "
                                           "Директивы View!",
                                           data->objectName.c_str()),
                              MB_ICONERROR);
            shelfwork::DesignerOpenObject(TObject(BRTypeBrowser, data->objectName));
        }
    // Comes before the object is shown, so that a newly inserted object is in the navigators by
    // the time it is to be selected there.
    shelfwork::DesignerRefreshNavigators(true, true);
    shelfwork::TOpenObjectParams params;
    params.m_strModuleCode = "current module item";
    params.m_nObjectType = last.m_type;
    params.m_strObjectName = last.m_name;
    // A result of 0 means the object was not shown under the current module, and the wider module
    // code is tried with the same kind and name.
    if (shelfwork::DesignerShowObject(shelfwork::ShowSelectInNavigator, params) == 0) {
        params.m_strModuleCode = "@ALL_AND_FREE";
        shelfwork::DesignerShowObject(shelfwork::ShowSelectInNavigator, params);
    }
    if (zProcedure)
        ui::AppMessageBox(Recompile, MB_ICONINFORMATION);
    // The versions the restore wrote over are copies of their own now.
    if (restored)
        CListBase::ResetData(true, GetItemCount());
    return restored;
}

// ---------------------------------------------------------------------------------------
// Substitution objects

CListAutoBkpSubstObjects::CListAutoBkpSubstObjects(QWidget* parent)
    : CListAutoBkp("[xOSAutobackup]", "[id_OSAutobackup]", 9, 10, parent), m_rows(m_pDB)
{
}

void CListAutoBkpSubstObjects::Init()
{
    CListBase::Init();
    // The group column at 2 moves the reason and protected columns to 9 and 10, the numbers given
    // in the constructor. OnItemRestore reads the group's name from cell 2, so this place is fixed
    // too.
    static const Column Columns[] = {
        {"Имя объекта", 150, "[ObjectName]", ftText},
        {"Тип объекта", 80, "[strObjectType]", ftText},
        {"Группа", 80, "[GroupName]", ftText},
        {"Создал", 100, "[Creator]", ftText},
        {"Дата создания", 100, "[CreateDate]", ftDate},
        {"Редактировал", 100, "[Editor]", ftText},
        {"Дата редактирования", 100, "[EditDate]", ftDate},
        {"Архивировал", 100, "[BackupInitiator]", ftText},
        {"Дата архивирования", 100, "[BackupDate]", ftDate},
        {"Причина архивирования", 100, "[strBackupReason]", ftText},
        {"Защищен от удаления", 100, "[strProtected]", ftText},
        {"Комментарий", 400, "[Description]", ftText},
        {"Страница помощи", 100, "[Link]", ftText},
        {"Файл помощи", 100, "[FileName]", ftText},
        {"CRC", 100, "[CRC]", ftText},
        {"Идентификатор разработчика", 100, "[DevId]", ftText},
    };
    InsertColumns(*this, Columns);
}

void CListAutoBkpSubstObjects::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    // Counts along with the icons so that one place can be swapped. Place 22 is the protected
    // image of kind 11: 11 - 1 + 12 = 22.
    int index = 0;
    // Modules have no substitution objects: their protected place shows the plain image.
    for (const int icon : ObjectIcons)
        m_Images.Add(ui::LoadIcon(index++ == 22 ? 2082 : icon).pixmap(16, 16));
}

void CListAutoBkpSubstObjects::GetSQL(std::string& sql)
{
    // [Protected], [Link], [FileName], [CRC] and [DevId] stand without a table alias, which works
    // as long as [xObjectTypes] has no columns of the same names; otherwise the server rejects
    // them as ambiguous.
    sql = "SELECT OSA.[id_OSAutobackup], OSA.[id_ObjectType], OT.[ObjectType] AS "
          "[strObjectType], \t\t\t\tOSA.[ObjectName], OSA.[GroupName], OSA.[Description], "
          "OSA.[Creator], OSA.[CreateDate], OSA.[Editor], \t\t\t\tOSA.[EditDate], "
          "OSA.[BackupReason], \t\t\t\tCASE OSA.[BackupReason] WHEN 1 THEN 'Изменен' ELSE "
          "'Удален' END AS [strBackupReason], \t\t\t\tOSA.[BackupInitiator], OSA.[BackupDate], "
          "[Protected], \t\t\t\tCASE OSA.[Protected] WHEN 1 THEN 'Да' ELSE 'Нет' END AS "
          "[strProtected], \t\t\t\t[Link], [FileName], [CRC], [DevId] FROM [xOSAutobackup] OSA, "
          "[xObjectTypes] OT \t\t\t\tWHERE OSA.[id_ObjectType] = OT.[id_ObjectType]";
}

bool CListAutoBkpSubstObjects::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecAutoBkpSubstObjects&>(*recordset);
    auto* data = new ITEM_DATA{rows.m_id, rows.m_backupReason, rows.m_protected == 1,
                               rows.m_objectType, rows.m_objectName};
    // One value more than in the base objects' list, the group in second place, which keeps the
    // two {} over columns 9 and 10.
    return AddRow(item, data,
                  {stockroom::KindName(rows.m_objectType), rows.GroupName(), rows.m_creator,
                   BackupDateText(rows, rows.m_createDate), rows.m_editor,
                   BackupDateText(rows, rows.m_editDate), rows.m_backupInitiator,
                   BackupDateText(rows, rows.m_backupDate), {}, {}, rows.m_description,
                   rows.m_link, rows.m_fileName, text::Format("%d", rows.m_crc), rows.m_devId});
}

void CListAutoBkpSubstObjects::ShowCopy(const ITEM_DATA& data)
{
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow())
        designer->ShowSubstituteBackup(
            TESObjectBkp(data.kind, -1, data.objectName, 0, data.backupId));
}

bool CListAutoBkpSubstObjects::OnItemRestore()
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    if (first < 0)
        return false;
    // The group is asked for once and applies to the whole selection, with the first row's group
    // as the dialog's starting value. Cancelling gives -1, and the restore ends before the tables
    // are touched.
    const int group = RestoreGroup(this, GetItemText(first, 2));
    return group >= 0 && RestoreInto(group);
}

// groupId is the target, not the group the copy was taken from. It goes into the lookup, the lock,
// both statements and the checksum; if one of them used another group, the question or the lock
// would concern a different object.
bool CListAutoBkpSubstObjects::RestoreInto(int groupId)
{
    const std::vector<const ITEM_DATA*> selected = SelectedRecords();
    if (selected.empty())
        return false;
    RestoreSteps steps;
    // The group is captured by value, as in the other steps, so the stored functions do not depend
    // on the parameter's lifetime.
    steps.exists = [groupId](shelfwork::Operation& operation, const ITEM_DATA& data) {
        return operation.HasRow(text::Format("SELECT 1 FROM [xObjectsSubst] WHERE "
                                             "[id_ObjectType] = %d And [ObjectName] = ? And "
                                             "[id_Group] = %d",
                                             data.kind, groupId),
                                {data.objectName});
    };
    steps.ask = [this](const ITEM_DATA& data) {
        return shelfwork::ShowLibraryString(OverwriteQuestion,
                                            {stockroom::KindName(data.kind), data.objectName},
                                            MB_ICONWARNING | MB_YESNO, this);
    };
    steps.lock = [groupId](shelfwork::Operation& operation, const ITEM_DATA& data) {
        return operation.Lock(data.kind, data.objectName, groupId);
    };
    steps.name = ObjectText;
    steps.write = [groupId](shelfwork::Operation& operation, const ITEM_DATA& data) {
        operation.Execute(
            text::Format("UPDATE [xObjectsSubst] SET [Description] = OAB.[Description], "
                         "[Editor] = OAB.[Editor], [EditDate] = OAB.[EditDate], [ObjectData] = "
                         "OAB.[ObjectData], [Link] = OAB.[Link], [FileName] = OAB.[FileName], "
                         "[DevId] = OAB.[DevId], [CompiledData] = NULL FROM [xOSAutobackup] OAB "
                         "WHERE OAB.[id_OSAutobackup] = %d And [xObjectsSubst].[ObjectName] = "
                         "OAB.[ObjectName] And [xObjectsSubst].[id_ObjectType] = "
                         "OAB.[id_ObjectType] And [xObjectsSubst].[id_Group] = %d",
                         data.backupId, groupId),
            {});
        // The group appears twice, as the value inserted and in the NOT EXISTS test, with the
        // copy's id between them; the argument list follows that order. An object of the same name
        // in another group does not stop the insert.
        operation.Execute(
            text::Format("INSERT INTO [xObjectsSubst] ([id_ObjectType], [ObjectName], "
                         "[id_Group], [Description], [Creator], [CreateDate], [Link], "
                         "[FileName], [ObjectData], [DevId]) SELECT OAB.[id_ObjectType], "
                         "OAB.[ObjectName], %d, OAB.[Description], OAB.[Creator], "
                         "OAB.[CreateDate], OAB.[Link], OAB.[FileName], OAB.[ObjectData], "
                         "OAB.[DevId] FROM [xOSAutobackup] OAB WHERE OAB.[id_OSAutobackup] = %d "
                         "And NOT EXISTS (SELECT 1 FROM [xObjectsSubst] O WHERE "
                         "O.[id_ObjectType] = OAB.[id_ObjectType] And O.[ObjectName] = "
                         "OAB.[ObjectName] And O.[id_Group] = %d)",
                         groupId, data.backupId, groupId),
            {});
    };
    steps.checksum = [groupId](CResourceManager& manager, const ITEM_DATA& data) {
        return manager.ReCalcSubstObjCRC(data.kind, data.objectName.c_str(), groupId) != 0;
    };
    std::vector<const ITEM_DATA*> written;
    const bool restored = RunRestore(selected, steps, written);
    bool zProcedure = false;
    for (const ITEM_DATA* data : selected)
        zProcedure = zProcedure || data->kind == BRTypeZScript;
    shelfwork::TOpenObjectParams params;
    params.m_strModuleCode = "@FREE";
    params.m_nObjectType = selected.back()->kind;
    params.m_nGroupId = groupId;
    // The 0 stands in the replacement's place, since substitution objects are identified by kind,
    // name and group.
    ShowRestoredInGroup(params, selected.back()->objectName, 0);
    if (zProcedure)
        ui::AppMessageBox(Recompile, MB_ICONINFORMATION);
    // The versions the restore wrote over are copies of their own now.
    if (restored)
        CListBase::ResetData(true, GetItemCount());
    return restored;
}

// ---------------------------------------------------------------------------------------
// Extra segments

CListAutobackupExtSegments::CListAutobackupExtSegments(QWidget* parent)
    : CListAutoBkp("[xESAutoBackup]", "[id_AutoBackup]", 11, 12, parent), m_rows(m_pDB)
{
}

void CListAutobackupExtSegments::Init()
{
    CListBase::Init();
    // The base and extra segment types take cells 2 and 3 and the group cell 4, which puts the
    // reason and protected columns at 11 and 12, as the constructor states. InsertRow follows the
    // same order.
    static const Column Columns[] = {
        {"Имя объекта", 150, "ObjectName", ftText},
        {"Тип объекта", 80, "[strObjectType]", ftText},
        {"Тип баз. сегмента", 120, "[strBaseSegmentType]", ftText},
        {"Тип доп. сегмента", 120, "[strExtSegmentType]", ftText},
        {"Имя группы", 80, "GroupName", ftText},
        {"Создал", 140, "Creator", ftText},
        {"Дата создания", 130, "CreateDate", ftDate},
        {"Редактировал", 140, "Editor", ftText},
        {"Дата редактирования", 130, "EditDate", ftDate},
        {"Архивировал", 140, "BackupInitiator", ftText},
        {"Дата архивирования", 130, "BackupDate", ftDate},
        {"Причина архивирования", 160, "[strBackupReason]", ftText},
        {"Защищен от удаления", 150, "[strProtected]", ftText},
        {"Комментарий", 200, "[Description]", ftText},
        {"CRC", 100, "[CRC]", ftText},
    };
    InsertColumns(*this, Columns);
}

void CListAutobackupExtSegments::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    for (const int icon : SegmentIcons)
        m_Images.Add(ui::LoadIcon(icon).pixmap(16, 16));
}

// Works on the short SegmentIcons table instead of the twelve-kind layout. Kind 2 is at 1 and at 1
// + 5 = 6 when protected; a module is at 4 and at 4 + 5 + 1 = 10, the extra 1 taking it to the
// last image.
int CListAutobackupExtSegments::GetImageIdx(std::int32_t kind, bool isProtected) const
{
    const int plain = kind == BRTypeModule ? 4 : kind - 1;
    return isProtected ? plain + 5 + (kind == BRTypeModule ? 1 : 0) : plain;
}

void CListAutobackupExtSegments::GetSQL(std::string& sql)
{
    // A copy stores the id of its replacement; the kind and the two segment types are read from
    // [xReplacement]. The joins are inner, so a copy whose replacement row has gone is absent from
    // the list, though still in the table.
    sql = "SELECT AB.[GroupName], AB.[id_Replacement], AB.[ObjectName], AB.[Creator], "
          "AB.[CreateDate], AB.[Editor], AB.[EditDate], AB.[BackupInitiator], AB.[BackupDate], "
          "AB.[BackupReason], AB.[Protected], R.[id_BaseSegmentType], R.[id_ExtSegmentType], "
          "R.[id_ObjectType], AB.[id_AutoBackup], AB.[Description], AB.[CRC], OT.[ObjectType] "
          "AS [strObjectType], BST.[BaseSegmentType] AS [strBaseSegmentType], "
          "EST.[ExtSegmentType] AS [strExtSegmentType], CASE AB.[BackupReason] WHEN 1 THEN "
          "'Изменен' ELSE 'Удален' END AS [strBackupReason], CASE AB.[Protected] WHEN 1 THEN "
          "'Да' ELSE 'Нет' END AS [strProtected] FROM [xESAutoBackup] AB, [xReplacement] R, "
          "[xObjectTypes] OT, [xBaseSegmentTypes] BST, [xExtSegmentTypes] EST WHERE "
          "AB.[id_Replacement] = R.[id_Replacement] AND R.[id_ObjectType] = OT.[id_ObjectType] "
          "AND R.[id_BaseSegmentType] = BST.[id_BaseSegmentType] AND R.[id_ExtSegmentType] = "
          "EST.[id_ExtSegmentType]";
}

bool CListAutobackupExtSegments::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecAutoBkpExtSegments&>(*recordset);
    // Fills the three last members too, the segment types and the replacement id. The other lists
    // leave them out of the initializer, and their restore steps do not read them.
    auto* data = new ITEM_DATA{rows.m_autoBackupId,    rows.m_backupReason,
                               rows.m_protected == 1,  rows.m_objectType,
                               rows.m_objectName,      rows.m_baseSegmentType,
                               rows.m_extSegmentType,  rows.m_replacementId};
    return AddRow(item, data,
                  {rows.m_strObjectType, rows.m_strBaseSegmentType, rows.m_strExtSegmentType,
                   rows.m_groupName, rows.m_creator, BackupDateText(rows, rows.m_createDate),
                   rows.m_editor, BackupDateText(rows, rows.m_editDate), rows.m_backupInitiator,
                   BackupDateText(rows, rows.m_backupDate), {}, {}, rows.m_description,
                   text::Format("%d", rows.m_crc)});
}

void CListAutobackupExtSegments::ShowCopy(const ITEM_DATA& data)
{
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow()) {
        TESObjectBkp copy(data.kind, data.replacementId, data.objectName, 0, data.backupId);
        // The constructor call does not take the segment types, so they are set before the copy is
        // handed to the designer.
        copy.m_first = data.baseSegmentType;
        copy.m_second = data.extSegmentType;
        designer->ShowExtSegmentBackup(copy);
    }
}

bool CListAutobackupExtSegments::OnItemRestore()
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    if (first < 0)
        return false;
    // The group's name is in cell 4 here, where the substitution list has it in cell 2.
    const int group = RestoreGroup(this, GetItemText(first, 4));
    return group >= 0 && RestoreInto(group);
}

bool CListAutobackupExtSegments::RestoreInto(int groupId)
{
    const std::vector<const ITEM_DATA*> selected = SelectedRecords();
    if (selected.empty())
        return false;
    RestoreSteps steps;
    // A segment is identified by replacement, object name and group. The kind is not needed, as
    // the replacement row determines it.
    steps.exists = [groupId](shelfwork::Operation& operation, const ITEM_DATA& data) {
        return operation.HasRow(text::Format("SELECT 1 FROM [xExtraSegments] WHERE "
                                             "[id_Replacement] = %d And [ObjectName] = ? And "
                                             "[id_Group] = %d",
                                             data.replacementId, groupId),
                                {data.objectName});
    };
    steps.ask = [this](const ITEM_DATA& data) {
        return shelfwork::ShowLibraryString(
            SegmentOverwriteQuestion,
            {stockroom::KindName(data.kind), data.objectName,
             CExtraSegments::KindName(data.baseSegmentType),
             ExtSegmentTypeName(data.extSegmentType)},
            MB_ICONWARNING | MB_YESNO, this);
    };
    steps.lock = [groupId](shelfwork::Operation& operation, const ITEM_DATA& data) {
        // The replacement is passed as well, because object and group alone would not tell apart
        // two segments of one object.
        return operation.Lock(data.kind, data.objectName, groupId, data.replacementId);
    };
    steps.name = SegmentText;
    steps.write = [groupId](shelfwork::Operation& operation, const ITEM_DATA& data) {
        // The copy's editor and edit date go to columns with other names here, [Owner] and
        // [DateEdit]. An existing segment keeps its creator and creation date, which the statement
        // does not set.
        operation.Execute(
            text::Format("UPDATE [xExtraSegments] SET [Owner] = ESB.[Editor], [DateEdit] = "
                         "ESB.[EditDate], [SegmentCode] = ESB.[SegmentCode] FROM "
                         "[xESAutoBackup] ESB WHERE ESB.[id_AutoBackup] = %d And "
                         "[xExtraSegments].[ObjectName] = ESB.[ObjectName] And "
                         "[xExtraSegments].[id_Replacement] = ESB.[id_Replacement] And "
                         "[xExtraSegments].[id_Group] = %d",
                         data.backupId, groupId),
            {});
        // Adds the segment if the UPDATE found none in the target group. The arguments run group,
        // copy, group, matching the inserted value, the copy's id and the NOT EXISTS test.
        operation.Execute(
            text::Format("INSERT INTO [xExtraSegments] ([id_Replacement], [ObjectName], "
                         "[id_Group], [Description], [Creator], [CreateDate], [SegmentCode]) "
                         "SELECT ESB.[id_Replacement], ESB.[ObjectName], %d, ESB.[Description], "
                         "ESB.[Creator], ESB.[CreateDate], ESB.[SegmentCode] FROM "
                         "[xESAutoBackup] ESB WHERE ESB.[id_AutoBackup] = %d And NOT EXISTS "
                         "(SELECT 1 FROM [xExtraSegments] ES WHERE ES.[id_Replacement] = "
                         "ESB.[id_Replacement] And ES.[ObjectName] = ESB.[ObjectName] And "
                         "ES.[id_Group] = %d)",
                         groupId, data.backupId, groupId),
            {});
    };
    steps.checksum = [groupId](CResourceManager& manager, const ITEM_DATA& data) {
        // Uses the same three parts that identify the row, so the checksum is that of the segment
        // just written and not of its neighbours.
        return manager.ReCalcExtSegmentCRC(data.replacementId, data.objectName.c_str(),
                                           groupId)
               != 0;
    };
    std::vector<const ITEM_DATA*> written;
    const bool restored = RunRestore(selected, steps, written);
    shelfwork::TOpenObjectParams params;
    params.m_nObjectType = selected.back()->kind;
    params.m_nGroupId = groupId;
    // Passes the replacement on, so that the second show can point at the segment and not just at
    // its object.
    ShowRestoredInGroup(params, selected.back()->objectName, selected.back()->replacementId);
    // Stays after the use of selected above: its pointers belong to the rows that are about to be
    // loaded again. A restore that wrote nothing leaves the list and its selection alone.
    if (restored)
        CListBase::ResetData(true, GetItemCount());
    return restored;
}
