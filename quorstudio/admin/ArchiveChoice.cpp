// The archive choice: its boxes, lists, recordsets and dialog.
#include "admin/ArchiveChoice.h"

#include "ArchiveResources_p.h"

#include <odbc/CFieldExchange.h>
#include <quorcore/CPanel.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FieldExchangeEx.h>
#include <shelfwork/LibraryFrame.h>
#include <stockroom/BRType.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QIcon>
#include <QItemSelectionModel>

#include <chrono>

namespace admin {

namespace {

constexpr int TextLimit = 255, LongLimit = 0x40000;
constexpr const char* CategoryNames[] = {"Базовые объекты", "Объекты замещения", "Доп. сегменты",
                                      "Модули"};
constexpr int ListIds[] = {9054, 9059, 9060, 9061};
constexpr int TypeComboId = 9055, CategoryComboId = 9056, TypeLabelId = 9057,
              CategoryLabelId = 9058;

void Text(CFieldExchange* pFX, const char* name, std::string& value, int limit = TextLimit)
{
    RFX_Text_Ntv(pFX, name, value, limit, SQL_VARCHAR, 0);
}

// The columns every archive copy has.
struct CopyColumns
{
    std::int32_t id = 0;
    std::int32_t objectType = 0;
    std::string objectName;
    std::string description;
    std::string creator;
    TIMESTAMP_STRUCT createDate{};
    std::string editor;
    TIMESTAMP_STRUCT editDate{};
    std::int32_t backupReason = 0;
    std::string backupInitiator;
    TIMESTAMP_STRUCT backupDate{};
    std::int32_t isProtected = 0;
    std::string link;
    std::string fileName;
    std::string devId;
};

// Copies of base objects, substitution objects (group name and id after) or modules (the
// module's name after).
class CRecChoiceArchBaseObj : public CRecordset, public CopyColumns
{
public:
    enum Extra { None, Group, Module };
    CRecChoiceArchBaseObj(CDatabase* database, Extra extra)
        : CRecordset(database), m_extra(extra)
    {
        m_nFields = extra == Group ? 17 : extra == Module ? 16 : 15;
        m_nDefaultType = snapshot;
    }
    std::string GetDefaultConnect() override { return {}; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[id_Autobackup]", id);
        RFX_Long(pFX, "[id_ObjectType]", objectType);
        Text(pFX, "[ObjectName]", objectName);
        Text(pFX, "[Description]", description, LongLimit);
        Text(pFX, "[Creator]", creator);
        RFX_Date(pFX, "[CreateDate]", createDate);
        Text(pFX, "[Editor]", editor);
        RFX_Date(pFX, "[EditDate]", editDate);
        RFX_Long(pFX, "[BackupReason]", backupReason);
        Text(pFX, "[BackupInitiator]", backupInitiator);
        RFX_Date(pFX, "[BackupDate]", backupDate);
        RFX_Long(pFX, "[Protected]", isProtected);
        Text(pFX, "[Link]", link);
        Text(pFX, "[FileName]", fileName);
        Text(pFX, "[DevId]", devId);
        if (m_extra == Group) {
            Text(pFX, "[GroupName]", groupName);
            RFX_Long(pFX, "[id_Group]", groupId);
        } else if (m_extra == Module) {
            Text(pFX, "[ModuleName]", moduleName);
        }
    }

    std::string groupName;
    std::int32_t groupId = 0;
    std::string moduleName;

private:
    Extra m_extra;
};

class CRecChoiceArchES : public CRecordset, public CopyColumns
{
public:
    explicit CRecChoiceArchES(CDatabase* database) : CRecordset(database)
    {
        m_nFields = 17;
        m_nDefaultType = snapshot;
    }
    std::string GetDefaultConnect() override { return {}; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[id_Autobackup]", id);
        RFX_Long(pFX, "[id_ObjectType]", objectType);
        Text(pFX, "[GroupName]", groupName);
        Text(pFX, "[BaseSegmentType]", baseSegmentType);
        Text(pFX, "[ExtSegmentType]", extSegmentType);
        RFX_Long(pFX, "[id_Replacement]", replacementId);
        RFX_Long(pFX, "[id_BaseSegmentType]", baseSegmentTypeId);
        RFX_Long(pFX, "[id_ExtSegmentType]", extSegmentTypeId);
        Text(pFX, "[ObjectName]", objectName);
        Text(pFX, "[Creator]", creator);
        RFX_Date(pFX, "[CreateDate]", createDate);
        Text(pFX, "[Editor]", editor);
        RFX_Date(pFX, "[EditDate]", editDate);
        Text(pFX, "[BackupInitiator]", backupInitiator);
        RFX_Date(pFX, "[BackupDate]", backupDate);
        RFX_Long(pFX, "[BackupReason]", backupReason);
        RFX_Long(pFX, "[Protected]", isProtected);
    }

    std::string groupName;
    std::string baseSegmentType;
    std::string extSegmentType;
    std::int32_t replacementId = 0;
    std::int32_t baseSegmentTypeId = 0;
    std::int32_t extSegmentTypeId = 0;
};

std::string DateText(const TIMESTAMP_STRUCT& date, bool valid)
{
    if (!valid)
        return {};
    return text::Format("%02d.%02d.%04d %02d:%02d:%02d", date.day, date.month, date.year,
                        date.hour, date.minute, date.second);
}

// The date as a day number counted from 30 December 1899, the time as its fraction.
double DayNumber(const TIMESTAMP_STRUCT& date)
{
    using namespace std::chrono;
    const sys_days day = year_month_day(year(date.year), month(date.month), std::chrono::day(date.day));
    const sys_days origin = year_month_day(year(1899), December, std::chrono::day(30));
    const double days = static_cast<double>((day - origin).count());
    const double seconds = date.hour * 3600.0 + date.minute * 60.0 + date.second;
    return days + (days < 0 ? -seconds : seconds) / 86400.0;
}

// Fills the record's shared fields from the row.
template <class Rows>
void FillCommon(CListChoiceArchBase::ITEM_DATA& data, Rows& rows)
{
    data.backupId = rows.id;
    data.backupReason = rows.backupReason;
    data.isProtected = rows.isProtected == 1;
    data.kind = rows.objectType;
    data.createDate = rows.createDate;
    data.createDateValid = !rows.IsFieldNull(&rows.createDate);
    data.editDate = rows.editDate;
    data.editDateValid = !rows.IsFieldNull(&rows.editDate);
    data.backupDate = rows.backupDate;
    data.backupDateValid = !rows.IsFieldNull(&rows.backupDate);
}

// The texts of the shared columns after the leading ones.
std::vector<std::string> CommonTexts(const CListChoiceArchBase::ITEM_DATA& data,
                                     const CopyColumns& rows)
{
    return {rows.creator,
            DateText(data.createDate, data.createDateValid),
            rows.editor,
            DateText(data.editDate, data.editDateValid),
            rows.backupInitiator,
            DateText(data.backupDate, data.backupDateValid),
            data.backupReason == 1 ? "Изменен" : "Удален",
            data.isProtected ? "Да" : "Нет"};
}

struct Column
{
    const char* caption;
    int width;
    const char* field;
    CListBase::EFilterType filter;
};

void AddColumns(CListBase& list, std::initializer_list<Column> columns)
{
    int index = list.GetColumnCount();
    for (const Column& column : columns)
        list.InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width, column.field,
                          column.filter);
}

void AddCommonColumns(CListBase& list)
{
    AddColumns(list, {{"Создал", 100, "[Creator]", CListBase::ftText},
                      {"Дата создания", 100, "[CreateDate]", CListBase::ftDate},
                      {"Редактировал", 100, "[Editor]", CListBase::ftText},
                      {"Дата редактирования", 100, "[EditDate]", CListBase::ftDate},
                      {"Архивировал", 100, "[BackupInitiator]", CListBase::ftText},
                      {"Дата архивирования", 100, "[BackupDate]", CListBase::ftDate},
                      {"Причина архивирования", 100, "[BackupReason]", CListBase::ftText},
                      {"Защищен от удаления", 100, "[Protected]", CListBase::ftText}});
}

void AddTrailingColumns(CListBase& list)
{
    AddColumns(list, {{"Комментарий", 200, "[Description]", CListBase::ftText},
                      {"Страница помощи", 100, "[Link]", CListBase::ftText},
                      {"Файл помощи", 100, "[FileName]", CListBase::ftText},
                      {"Идентификатор разработчика", 100, "[DevId]", CListBase::ftText}});
}

constexpr char CopyColumnsSql[] =
    "[id_ObjectType], [ObjectName], [Description], [Creator], [CreateDate], [Editor], "
    "[EditDate], [BackupReason], [BackupInitiator], [BackupDate], [Protected], [Link], "
    "[FileName], [DevId]";

}

// ---------------------------------------------------------------------------------------
// Boxes

CComboChoiceTypes::CComboChoiceTypes(CDatabase* database, CErrorHandler* handler, QWidget* parent)
    : CComboBase(database, handler, parent)
{
}

void CComboChoiceTypes::SetMode(int mode)
{
    m_mode = mode;
    clear();
    ResetData(-1);
    setCurrentIndex(m_mode == 3 || count() < 2 ? 0 : 1);
}

void CComboChoiceTypes::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    for (const int icon : {2087, 2026, 2028, 2029, 2034, 2030, 2032, 2092})
        m_Images.Add(ui::LoadIcon(icon).pixmap(16, 16));
}

void CComboChoiceTypes::CreateSQL(std::string& sql)
{
    const char* types = m_menusAndZOnly ? "5,12"
                        : m_mode == 1   ? "1,2,3,4,5,12"
                        : m_mode == 2   ? "1,2,3,4,11"
                        : m_mode == 3   ? "11"
                                        : "1,2,3,4,5,11,12";
    const bool all = !m_menusAndZOnly && m_mode != 3;
    // The row of all types first: the union alone gives no order.
    sql = std::string(all ? "SELECT 0, 'Все типы' UNION " : "")
          + "SELECT [id_ObjectType], [ObjectType] FROM [xObjectTypes] WHERE [id_ObjectType] IN("
          + types + ") ORDER BY 1";
}

int CComboChoiceTypes::GetImageIdx(int id)
{
    return id == BRTypeModule ? 6 : id == BRTypeZScript ? 7 : id;
}

CComboChoiceCategoryArch::CComboChoiceCategoryArch(QWidget* parent) : QComboBox(parent) {}

void CComboChoiceCategoryArch::Fill()
{
    clear();
    for (const char* name : CategoryNames)
        addItem(ui::ToQString(name));
}

bool CComboChoiceCategoryArch::SelectCategory(int category)
{
    if (category < 0 || category >= count())
        return false;
    setCurrentIndex(category);
    return true;
}

// ---------------------------------------------------------------------------------------
// Lists

CListChoiceArchBase::CListChoiceArchBase(CDatabase* database, CErrorHandler* handler,
                                         QWidget* parent)
    : CListBase(database, handler, GetAppGlobalOptions(), GetAppConfigProfile(),
                GetAppSearchHistory(), parent)
{
}

CListChoiceArchBase::~CListChoiceArchBase()
{
    DeleteAllItems();
}

void CListChoiceArchBase::Init()
{
    CListBase::Init();
    m_rows = CreateRecordset();
    InsertColumns();
}

void CListChoiceArchBase::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    for (const int icon : {2026, 2028, 2029, 2034, 2030, 2032, 2077, 2078, 2079, 2082, 2080, 2081,
                           2092, 2094})
        m_Images.Add(ui::LoadIcon(icon).pixmap(16, 16));
}

int CListChoiceArchBase::ImageOf(const ITEM_DATA& data) const
{
    if (data.kind == BRTypeModule)
        return data.isProtected ? 11 : 5;
    if (data.kind == BRTypeZScript)
        return data.isProtected ? 13 : 12;
    if (data.kind >= 1 && data.kind <= 5)
        return data.isProtected ? data.kind + 5 : data.kind - 1;
    return -1;
}

void CListChoiceArchBase::SetKindFilter(std::int32_t kind)
{
    m_kind = kind;
    ResetData(false, GetItemCount());
}

std::string CListChoiceArchBase::KindCondition(const char* prefix) const
{
    return m_kind != 0 ? text::Format(prefix, m_kind) : std::string();
}

void CListChoiceArchBase::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<ITEM_DATA*>(data);
}

bool CListChoiceArchBase::AddRow(LVITEM& item, ITEM_DATA* data,
                                 const std::vector<std::string>& texts)
{
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.pszText = texts.front().c_str();
    item.iImage = ImageOf(*data);
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int row = InsertItem(item);
    if (row < 0) {
        delete data;
        return false;
    }
    for (std::size_t column = 1; column < texts.size(); ++column)
        if (!texts[column].empty())
            SetItemText(row, static_cast<int>(column), texts[column].c_str());
    return true;
}

void CListChoiceArchBase::GetSelectedKey(int row, TObjectFullData& key) const
{
    if (row < 0 || row >= GetItemCount())
        return;
    const auto* data = reinterpret_cast<const ITEM_DATA*>(GetItemData(row));
    if (!data)
        return;
    key.m_name = GetItemText(row, 0);
    key.m_type = data->kind;
    key.m_autoBackupId = data->backupId;
    key.m_groupId = Category() == 1 ? data->groupId : 0;
    key.m_baseSegmentTypeId = -1;
    key.m_extSegmentTypeId = -1;
    key.m_replacementId = -1;
    if (const auto* segment = dynamic_cast<const ITEM_DATA_ES*>(data)) {
        key.m_baseSegmentTypeId = segment->baseSegmentTypeId;
        key.m_extSegmentTypeId = segment->extSegmentTypeId;
        key.m_replacementId = segment->replacementId;
    }
}

void CListChoiceArchBase::GetSelectedFullData(int row, TObjectFullData& data) const
{
    if (row < 0 || row >= GetItemCount() || !GetItemData(row))
        return;
    GetSelectedKey(row, data);
    const auto* item = reinterpret_cast<const ITEM_DATA*>(GetItemData(row));
    data.m_fromBackup = true;
    data.m_category = Category();
    data.m_kind = Category() == 1 || Category() == 2 ? 1 : 0;
    data.m_backupDateValid = item->backupDateValid;
    data.m_backupDate = item->backupDateValid ? DayNumber(item->backupDate) : 0;
    switch (Category()) {
    case 1:
        data.m_groupName = GetItemText(row, 1);
        break;
    case 2:
        data.m_baseSegmentName = GetItemText(row, 1);
        data.m_extSegmentName = GetItemText(row, 2);
        data.m_groupName = GetItemText(row, 3);
        break;
    case 3:
        data.m_moduleName = GetItemText(row, 1);
        break;
    default:
        break;
    }
}

CListChoiceArchBaseObj::CListChoiceArchBaseObj(CDatabase* database, CErrorHandler* handler,
                                               QWidget* parent)
    : CListChoiceArchBase(database, handler, parent)
{
}

std::unique_ptr<CRecordset> CListChoiceArchBaseObj::CreateRecordset()
{
    return std::make_unique<CRecChoiceArchBaseObj>(m_pDB, CRecChoiceArchBaseObj::None);
}

void CListChoiceArchBaseObj::InsertColumns()
{
    AddColumns(*this, {{"Имя объекта", 150, "[ObjectName]", ftText}});
    AddCommonColumns(*this);
    AddTrailingColumns(*this);
}

void CListChoiceArchBaseObj::GetSQL(std::string& sql)
{
    sql = std::string("SELECT [id_Autobackup], ") + CopyColumnsSql + " FROM [xObjAutobackup]"
          + KindCondition(" WHERE [id_ObjectType] = %d ");
}

bool CListChoiceArchBaseObj::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecChoiceArchBaseObj&>(*recordset);
    auto* data = new ITEM_DATA;
    FillCommon(*data, rows);
    std::vector<std::string> texts{rows.objectName};
    for (std::string& text : CommonTexts(*data, rows))
        texts.push_back(std::move(text));
    texts.insert(texts.end(), {rows.description, rows.link, rows.fileName, rows.devId});
    return AddRow(item, data, texts);
}

CListChoiceArchSubstObj::CListChoiceArchSubstObj(CDatabase* database, CErrorHandler* handler,
                                                 QWidget* parent)
    : CListChoiceArchBase(database, handler, parent)
{
}

std::unique_ptr<CRecordset> CListChoiceArchSubstObj::CreateRecordset()
{
    return std::make_unique<CRecChoiceArchBaseObj>(m_pDB, CRecChoiceArchBaseObj::Group);
}

void CListChoiceArchSubstObj::InsertColumns()
{
    AddColumns(*this, {{"Имя объекта", 150, "[ObjectName]", ftText},
                       {"Группа", 80, "[GroupName]", ftText}});
    AddCommonColumns(*this);
    AddTrailingColumns(*this);
}

void CListChoiceArchSubstObj::GetSQL(std::string& sql)
{
    // A group name may be had by several groups: the copy's group is the first of them.
    sql = std::string("SELECT OA.[id_OSAutobackup] AS [id_Autobackup], ") + CopyColumnsSql
          + ", OA.[GroupName], (SELECT MIN(G.[id_Group]) FROM [xSegmentGroups] G WHERE "
            "G.[GroupName] = OA.[GroupName]) AS [id_Group] FROM [xOSAutobackup] OA"
          + KindCondition(" WHERE [id_ObjectType] = %d ");
}

bool CListChoiceArchSubstObj::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecChoiceArchBaseObj&>(*recordset);
    auto* data = new ITEM_DATA;
    FillCommon(*data, rows);
    data->groupId = rows.groupId;
    std::vector<std::string> texts{rows.objectName, rows.groupName};
    for (std::string& text : CommonTexts(*data, rows))
        texts.push_back(std::move(text));
    texts.insert(texts.end(), {rows.description, rows.link, rows.fileName, rows.devId});
    return AddRow(item, data, texts);
}

CListChoiceArchES::CListChoiceArchES(CDatabase* database, CErrorHandler* handler, QWidget* parent)
    : CListChoiceArchBase(database, handler, parent)
{
}

std::unique_ptr<CRecordset> CListChoiceArchES::CreateRecordset()
{
    return std::make_unique<CRecChoiceArchES>(m_pDB);
}

void CListChoiceArchES::InsertColumns()
{
    AddColumns(*this, {{"Имя объекта", 150, "[ObjectName]", ftText},
                       {"Тип баз. сегмента", 100, "[BaseSegmentType]", ftText},
                       {"Тип доп. сегмента", 100, "[ExtSegmentType]", ftText},
                       {"Имя группы", 100, "[GroupName]", ftText}});
    AddCommonColumns(*this);
}

void CListChoiceArchES::GetSQL(std::string& sql)
{
    sql = "SELECT AB.[id_AutoBackup] AS [id_Autobackup], R.[id_ObjectType], AB.[GroupName], "
          "(SELECT B.[BaseSegmentType] FROM [xBaseSegmentTypes] B WHERE B.[id_BaseSegmentType] "
          "= R.[id_BaseSegmentType]) AS [BaseSegmentType], (SELECT E.[ExtSegmentType] FROM "
          "[xExtSegmentTypes] E WHERE E.[id_ExtSegmentType] = R.[id_ExtSegmentType]) AS "
          "[ExtSegmentType], AB.[id_Replacement], R.[id_BaseSegmentType], "
          "R.[id_ExtSegmentType], AB.[ObjectName], AB.[Creator], AB.[CreateDate], AB.[Editor], "
          "AB.[EditDate], AB.[BackupInitiator], AB.[BackupDate], AB.[BackupReason], "
          "AB.[Protected] FROM [xESAutoBackup] AB, [xReplacement] R WHERE AB.[id_Replacement] = "
          "R.[id_Replacement]"
          + KindCondition(" AND R.[id_ObjectType] = %d ");
}

bool CListChoiceArchES::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecChoiceArchES&>(*recordset);
    auto* data = new ITEM_DATA_ES;
    FillCommon(*data, rows);
    data->replacementId = rows.replacementId;
    data->baseSegmentTypeId = rows.baseSegmentTypeId;
    data->extSegmentTypeId = rows.extSegmentTypeId;
    std::vector<std::string> texts{rows.objectName, rows.baseSegmentType, rows.extSegmentType,
                                   rows.groupName};
    for (std::string& text : CommonTexts(*data, rows))
        texts.push_back(std::move(text));
    return AddRow(item, data, texts);
}

CListChoiceArchMod::CListChoiceArchMod(CDatabase* database, CErrorHandler* handler,
                                       QWidget* parent)
    : CListChoiceArchBase(database, handler, parent)
{
}

std::unique_ptr<CRecordset> CListChoiceArchMod::CreateRecordset()
{
    return std::make_unique<CRecChoiceArchBaseObj>(m_pDB, CRecChoiceArchBaseObj::Module);
}

void CListChoiceArchMod::InsertColumns()
{
    AddColumns(*this, {{"Код модуля", 80, "[ObjectName]", ftText},
                       {"Имя модуля", 150, "[ModuleName]", ftText}});
    AddCommonColumns(*this);
    AddTrailingColumns(*this);
}

void CListChoiceArchMod::GetSQL(std::string& sql)
{
    // Every module copy is of one kind: the kind filter does not apply.
    sql = "SELECT [id_Autobackup], 11 AS [id_ObjectType], [ModuleCode] AS [ObjectName], "
          "[Description], [Creator], [CreateDate], [Editor], [EditDate], [BackupReason], "
          "[BackupInitiator], [BackupDate], [Protected], [Link], [FileName], [DevId], "
          "[ModuleName] FROM [xModuleAutobackup]";
}

bool CListChoiceArchMod::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecChoiceArchBaseObj&>(*recordset);
    auto* data = new ITEM_DATA;
    FillCommon(*data, rows);
    std::vector<std::string> texts{rows.objectName, rows.moduleName};
    for (std::string& text : CommonTexts(*data, rows))
        texts.push_back(std::move(text));
    texts.insert(texts.end(), {rows.description, rows.link, rows.fileName, rows.devId});
    return AddRow(item, data, texts);
}

// ---------------------------------------------------------------------------------------
// Dialog

CDlgChoiceArch::CDlgChoiceArch(TObjectFullDataList* request, CDatabaseEx* database,
                               CErrorHandler* handler, QWidget* parent)
    : CDlgChoiceBase(1176, parent), m_request(request), m_database(database), m_handler(handler),
      m_types(new CComboChoiceTypes(database, handler, this)),
      m_categories(new CComboChoiceCategoryArch(this)),
      m_baseObjects(new CListChoiceArchBaseObj(database, handler, this)),
      m_substObjects(new CListChoiceArchSubstObj(database, handler, this)),
      m_extSegments(new CListChoiceArchES(database, handler, this)),
      m_modules(new CListChoiceArchMod(database, handler, this))
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_types, m_categories, m_baseObjects,
                                                             m_substObjects, m_extSegments,
                                                             m_modules})
        control->hide();
    for (int category = 0; category < 4; ++category) {
        CListChoiceArchBase& list = ListOf(category);
        connect(&list, &QAbstractItemView::doubleClicked, this, [this] {
            if (CListBase* current = GetCurrentList(); current && current->GetSelectedCount() > 0)
                SendCommand(IDOK);
        });
    }
}

CDlgChoiceArch::~CDlgChoiceArch() = default;

int CDlgChoiceArch::DoModal()
{
    CSetResourceHandle resources(&ArchiveResources());
    return CDlgChoiceBase::DoModal();
}

CListChoiceArchBase& CDlgChoiceArch::ListOf(int category)
{
    switch (category) {
    case 1:
        return *m_substObjects;
    case 2:
        return *m_extSegments;
    case 3:
        return *m_modules;
    default:
        return *m_baseObjects;
    }
}

CListBase* CDlgChoiceArch::GetCurrentList()
{
    if (!m_categories->isVisible() && m_categories->count() == 0)
        return m_baseObjects;
    return &ListOf(m_categories->CurrentCategory());
}

bool CDlgChoiceArch::OnInitDialog()
{
    ui::SubclassDlgItem(*m_types, *this, TypeComboId);
    ui::SubclassDlgItem(*m_categories, *this, CategoryComboId);
    for (int category = 0; category < 4; ++category)
        ListOf(category).SubclassDlgItem(ListIds[category], this);
    if (!m_request || !CDlgChoiceBase::OnInitDialog())
        return false;
    m_categories->Fill();
    m_categories->SelectCategory(m_request->m_category);
    m_categories->setEnabled(m_request->m_categoryChangeable);
    m_types->Init();
    m_types->SetMode(m_categories->CurrentCategory());
    if (const int item = m_types->FindItem(m_request->m_objectType); item >= 0)
        m_types->setCurrentIndex(item);
    else
        m_types->setCurrentIndex(0);
    m_types->setEnabled(m_request->m_typeChangeable);
    for (int category = 0; category < 4; ++category) {
        CListChoiceArchBase& list = ListOf(category);
        list.Init();
        list.SetSingleSelection(m_request->m_singleSelection);
        list.setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    connect(m_categories, &QComboBox::currentIndexChanged, this, [this] { OnCategoryChanged(); });
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    ShowCategoryList();
    OnTypeChanged();
    UpdateTitle();
    return true;
}

void CDlgChoiceArch::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    const QRect place = m_baseObjects->geometry();
    for (int category = 1; category < 4; ++category)
        ListOf(category).setGeometry(place);
    for (int category = 0; category < 4; ++category)
        panel->AddControl(&ListOf(category), LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {CategoryComboId, CategoryLabelId, IDOK, IDCANCEL})
        if (QWidget* control = GetDlgItem(id))
            panel->AddControl(control, LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgChoiceArch::ShowCategoryList()
{
    const int shown = m_categories->CurrentCategory();
    for (int category = 0; category < 4; ++category) {
        CListChoiceArchBase& list = ListOf(category);
        const bool on = category == (shown >= 0 && shown < 4 ? shown : 0);
        list.setVisible(on);
        list.setEnabled(on);
    }
}

void CDlgChoiceArch::OnCategoryChanged()
{
    const QSignalBlocker quiet(m_types);
    m_types->SetMode(m_categories->CurrentCategory());
    ShowCategoryList();
    OnTypeChanged();
    UpdateTitle();
}

void CDlgChoiceArch::OnTypeChanged()
{
    const int type = m_types->GetCurData();
    if (auto* list = dynamic_cast<CListChoiceArchBase*>(GetCurrentList()))
        list->SetKindFilter(type < 0 ? 0 : type);
}

void CDlgChoiceArch::UpdateTitle()
{
    const int category = m_categories->CurrentCategory();
    std::string title = "Выбор архивных копий объектов : ";
    if (category >= 0 && category < 4)
        title += CategoryNames[category];
    setWindowTitle(ui::ToQString(title));
}

void CDlgChoiceArch::OnOK()
{
    CListChoiceArchBase* list = dynamic_cast<CListChoiceArchBase*>(GetCurrentList());
    if (!list || !m_request)
        return;
    m_request->m_result.clear();
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list->GetNextItem(row, LVNI_SELECTED)) {
        TObjectFullData copy;
        list->GetSelectedFullData(row, copy);
        m_request->m_result.push_back(copy);
    }
    EndDialog(IDOK);
}

void CDlgChoiceArch::GetToolTipText(std::uint32_t id, std::string& text)
{
    const int category = m_categories->CurrentCategory();
    switch (id) {
    case IDOK:
        text = "Выбрать выделенные объекты";
        break;
    case IDCANCEL:
        text = "Закрыть окно";
        break;
    case TypeComboId:
        text = "Выбор типа объектов";
        break;
    case CategoryComboId:
        text = "Выбор категории архива";
        break;
    case 9054:
    case 9059:
    case 9060:
    case 9061:
        text = std::string("Список ")
               + (category >= 0 && category < 4 ? CategoryNames[category] : " объекты");
        break;
    default:
        break;
    }
}

}
