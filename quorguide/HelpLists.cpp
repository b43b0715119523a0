// The lists and choice boxes of the help manager's dialogs.
#include <quorguide/HelpLists.h>

#include "HelpSql_p.h"
#include "HelpDialogs_p.h"
#include "QuorGuideResources_p.h"

#include <quorguide/CDlgBaseHelp.h>
#include <quorguide/CRookHelpAssistant.h>

#include <quorcore/CPanel.h>

#include <stockroom/TObject.h>

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QHelpEvent>
#include <QIcon>
#include <QToolTip>

namespace {

constexpr int ColumnWidth = 150;

// This query and ObjectsQuery give the same six columns in the same order. Both the UNION in
// CListObjects::Query and the one recordset that reads either of them depend on that, so a column
// added to one must be added to the other.
constexpr const char* ModuleQuery =
    "SELECT 11 as [id_ObjectType], \t\t[ModuleName]+' ( '+[ModuleCode]+' )' as [ObjectName], "
    "\t\t[Link],[FileName], [ModuleCode], [DevId] \t\tFROM [dbo].[xModules]";
constexpr const char* ObjectsQuery =
    "SELECT [id_ObjectType],[ObjectName],[Link],[FileName], '' as [ModuleCode], "
    "[DevId]\t\t\t\t\t\t\t\tFROM [dbo].[xObjects]";
// The inner join leaves out objects whose group has no row in xSegmentGroups.
constexpr const char* SubstQuery =
    "SELECT [id_ObjectType] ,[ObjectName],OS.[id_Group],[GroupName],[Link],[FileName],[DevId] "
    "\t\t\tFROM\t[dbo].[xObjectsSubst] as OS inner join [dbo].[xSegmentGroups] as G "
    "\t\t\tON\t\tOS.[id_Group] = G.[id_Group] ";
// Both columns must be filled here and both empty in WithoutLink, so an object with only one of
// them filled meets neither condition.
constexpr const char* WithLink =
    " ([Link] <> '' AND [Link] IS NOT NULL AND \t\t\t\t\t\t\t\t\t\t[FileName] <> '' AND "
    "[FileName] IS NOT NULL) ";
constexpr const char* WithoutLink =
    " ([Link] = '' OR [Link] IS NULL) AND \t\t\t\t\t\t\t\t\t([FileName] = '' OR [FileName] "
    "IS NULL) ";

// The boxes' entry of everything (id 0) comes first: the server's union keeps no order of
// its own, so the queries give one.
constexpr const char* TypesQuery =
    "SELECT 0, 'Все типы'\t\t\t\t\t\t\t\t \t\t\t\t\t\t\t\tUNION\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "\t\t \t\t\t\t\t\t\t\tSELECT [id_ObjectType], [ObjectType] FROM [xObjectTypes] "
    "\t\t\t\t\t\t\t\tWHERE [id_ObjectType] = 1 OR [id_ObjectType] = 2 OR [id_ObjectType] = 11 "
    " ORDER BY 1, 2";
// The files all get the id 1, so the order by id and then name puts the entry of all files first
// and the rest by name. The id also serves as the picture's index in CComboHelpFiles.
constexpr const char* FilesQuery =
    "SELECT 0, 'Все файлы'\t\t\t\t\t\t\t\t \t\t\t\t\t\t\t\tUNION\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "\t\t\t \t\t\t\t\t\t\t\tSELECT DISTINCT 1, [FileName] FROM [xHelpContents] "
    " ORDER BY 1, 2";

// The pictures of the object list: dialog, browser, module.
constexpr std::uint32_t DialogIcon = 7003;
constexpr std::uint32_t BrowserIcon = 7004;
constexpr std::uint32_t ModuleIcon = 7025;
// These indexes follow the order in which CListObjects::InitImageList adds the icons.
// GetSelectedObjects reads an object's type back from them, so a picture out of place would also
// give a wrong type.
constexpr int DialogImage = 0;
constexpr int BrowserImage = 1;
constexpr int ModuleImage = 2;

QPixmap LibraryIcon(std::uint32_t id)
{
    // The icon ids are those of this library, so its resources are made current for the length of
    // the call.
    CSetResourceHandle resources(&quorguide::Resources());
    return ui::LoadIcon(id).pixmap(16, 16);
}

// The existence test of an object of `table` linking to the contents' page.
std::string LinkedFrom(const char* table)
{
    // HC is the alias CListContents::Query gives the contents table; the test works only inside
    // that query.
    return text::Format(" exists(\tSELECT 1 \tFROM [%s] AS O \tWHERE O.[FileName] = "
                        "HC.[FileName] AND O.[Link] = HC.[Link]) ",
                        table);
}

// An entry of a fixed choice box; `image` is the position of its picture in the strip of 16-pixel
// pictures, counted from 0.
struct StaticItem
{
    const char* text;
    int image;
};

}

namespace quorguide {

CListObjects::CListObjects(CDatabase* database, CErrorHandler* errors, QWidget* parent)
    : CListBase(database, errors, nullptr, nullptr, nullptr, parent), m_objects(database),
      m_subst(database)
{
}

CListObjects::~CListObjects() = default;

void CListObjects::InitImageList()
{
    m_Images.Create(16, 16);
    for (const std::uint32_t icon : {DialogIcon, BrowserIcon, ModuleIcon})
        m_Images.Add(LibraryIcon(icon));
}

// Category 0 lists the base objects and 1 the substitution objects; type 0 means all types; link 0
// means any object, 1 those with a help page and 2 those without. The columns are settled before
// the data is reset, because InsertRow fills them by number.
void CListObjects::SetView(int category, int type, int link)
{
    m_category = category;
    m_type = type;
    m_link = link;
    if (m_category != m_shownCategory || m_type == 11)
        MakeColumns();
    ResetData(true, GetItemCount());
}

// Only the substitution objects have the group column. It takes place 1 and moves link, file and
// developer from 1, 2, 3 to 2, 3, 4, the numbers the two halves of InsertRow use.
void CListObjects::MakeColumns()
{
    // Deleting from the last column keeps the numbers of the remaining ones valid.
    while (GetColumnCount() > 0)
        DeleteColumn(GetColumnCount() - 1);
    int column = 0;
    InsertColumn(column++, "Имя объекта", LVCFMT_LEFT, ColumnWidth, "[ObjectName]", ftText);
    if (m_category == 1)
        InsertColumn(column++, "Группа", LVCFMT_LEFT, ColumnWidth, "[GroupName]", ftText);
    InsertColumn(column++, "Страница помощи", LVCFMT_LEFT, ColumnWidth, "[Link]", ftText);
    InsertColumn(column++, "Файл помощи", LVCFMT_LEFT, ColumnWidth, "[FileName]", ftText);
    InsertColumn(column, "Идентификатор разработчика", LVCFMT_LEFT, ColumnWidth, "[DevID]",
                 ftText);
    m_shownCategory = m_category;
}

// Builds the SELECT from the view's three choices. For all base objects with a page it reads the
// objects of types 1 and 2 with a link, then a UNION with the modules with a link. Base modules
// get no type condition: the 11 in ModuleQuery is only a column alias, which a WHERE clause cannot
// use.
std::string CListObjects::Query()
{
    // Substitution objects are read with their group whatever the type, so that the
    // modules' type among them reads an empty result of the recordset's columns.
    std::string sql;
    if (m_category == 1)
        sql = SubstQuery;
    else
        sql = m_type == 11 ? ModuleQuery : ObjectsQuery;
    std::vector<std::string> conditions;
    if (m_type == 1 || m_type == 2)
        conditions.push_back(text::Format(" ([id_ObjectType] = %d)", m_type));
    else if (m_type == 0)
        conditions.push_back(" ([id_ObjectType] = 1 OR [id_ObjectType] = 2) ");
    else if (m_type == 11 && m_category == 1)
        // Modules have no substitution objects.
        conditions.push_back(" 1 = 0 ");
    const char* link = m_link == 1 ? WithLink : m_link == 2 ? WithoutLink : nullptr;
    if (link)
        conditions.push_back(link);
    // The conditions are joined by AND, so each of them must bracket its own ORs; a bare OR would
    // let rows past the other conditions.
    for (std::size_t i = 0; i < conditions.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    // All types among the base objects: the modules too.
    if (m_type == 0 && m_category == 0) {
        // The link condition is repeated for the modules, because a WHERE clause covers only its
        // own side of a UNION.
        sql += std::string(" UNION ") + ModuleQuery;
        if (link)
            sql += std::string(" WHERE ") + link;
    }
    return sql;
}

void CListObjects::GetSQL(std::string& sql)
{
    // The rows are gone by now: their module codes go too.
    m_moduleCodes.clear();
    sql = Query();
}

// The recordset has to fit the columns Query selects for the same category, and InsertRow casts
// back to it by the category alone.
CRecordset* CListObjects::GetRecordset()
{
    return m_category == 0 ? static_cast<CRecordset*>(&m_objects) : &m_subst;
}

bool CListObjects::InsertRow(CRecordset* recordset, LVITEM& item)
{
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    if (m_category == 0) {
        const auto& row = static_cast<const CRecSetObjects&>(*recordset);
        item.pszText = row.m_strObjectName.c_str();
        // The picture is also the row's record of its type, which GetSelectedObjects relies on; an
        // unknown type gets -1 and is read back as 0.
        item.iImage = row.m_id_ObjectType == 1    ? DialogImage
                      : row.m_id_ObjectType == 2  ? BrowserImage
                      : row.m_id_ObjectType == 11 ? ModuleImage
                                                  : -1;
        // In the view of all types a module is known by its code, since ObjectsQuery gives an
        // empty one. The row keeps a pointer to the text, so each code has its own allocation: the
        // vector may move its elements as it grows, but the texts stay where they are.
        if (m_type == 11 || (m_type == 0 && !row.m_strModuleCode.empty())) {
            m_moduleCodes.push_back(std::make_unique<std::string>(row.m_strModuleCode));
            item.lParam = reinterpret_cast<std::intptr_t>(m_moduleCodes.back().get());
        }
        const int index = InsertItem(item);
        if (index < 0)
            return false;
        SetItemText(index, 1, row.m_strLink.c_str());
        SetItemText(index, 2, row.m_strFileName.c_str());
        SetItemText(index, 3, row.m_strDevId.c_str());
        return true;
    }
    const auto& row = static_cast<const CRecSetSubst&>(*recordset);
    item.pszText = row.m_strObjectName.c_str();
    item.iImage = row.m_id_ObjectType == 1 ? DialogImage : BrowserImage;
    // For a substitution object the row's data is the group's id itself, not a pointer as for
    // modules; GetSelectedObjects tells the two apart by the picture.
    item.lParam = row.m_id_Group;
    const int index = InsertItem(item);
    if (index < 0)
        return false;
    SetItemText(index, 1, row.m_strGroupName.c_str());
    SetItemText(index, 2, row.m_strLink.c_str());
    SetItemText(index, 3, row.m_strFileName.c_str());
    SetItemText(index, 4, row.m_strDevId.c_str());
    return true;
}

// Rebuilds the objects from the selected rows alone, without asking the database: the type from
// the picture, the rest from the row's text and data. The vector is emptied first, and false means
// that nothing is selected.
bool CListObjects::GetSelectedObjects(std::vector<TESObject>& objects) const
{
    objects.clear();
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED)) {
        const int image = GetItemImage(row);
        const std::intptr_t data = GetItemData(row);
        const int type = image == DialogImage    ? 1
                         : image == BrowserImage ? 2
                         : image == ModuleImage  ? 11
                                                 : 0;
        // A module's row shows "name ( code )", which is no key, so the code comes from the row's
        // data. It becomes the object's name with group 0, the form in which SetLinks looks for a
        // module.
        if (type == 11) {
            const auto* code = reinterpret_cast<const std::string*>(data);
            objects.emplace_back(type, -1, code ? *code : std::string(), 0);
        } else {
            objects.emplace_back(type, -1, GetItemText(row, 0), static_cast<int>(data));
        }
    }
    return !objects.empty();
}

}

CListContents::CListContents(CDatabase* database, CErrorHandler* errors, QWidget* parent)
    : CListBase(database, errors, nullptr, nullptr, nullptr, parent), m_contents(database)
{
}

CListContents::~CListContents() = default;

void CListContents::Init()
{
    CListBase::Init();
    InsertColumn(0, "Заголовок", LVCFMT_LEFT, ColumnWidth, "[Title]", ftText);
    InsertColumn(1, "Страница помощи", LVCFMT_LEFT, ColumnWidth, "[Link]", ftText);
    InsertColumn(2, "Файл помощи", LVCFMT_LEFT, ColumnWidth, "[FileName]", ftText);
    InsertColumn(3, "Создал", LVCFMT_LEFT, ColumnWidth, "[Creator]", ftText);
    InsertColumn(4, "Дата создания", LVCFMT_LEFT, ColumnWidth, "[CreateDate]", ftDate);
}

void CListContents::InitImageList()
{
    m_Images.Create(16, 16);
    // All rows share this one picture, so its index is kept for InsertRow.
    m_image = m_Images.Add(LibraryIcon(7007));
}

// A null or empty name lists the pages of all files. Link 1 keeps the pages some object links to
// and 2 those without such a link; the category says whose links count: 0 those of base objects
// and modules, 1 those of substitution objects.
void CListContents::SetView(const char* fileName, int link, int category)
{
    m_fileName = fileName ? fileName : "";
    m_link = link;
    m_category = category;
    ResetData(true, GetItemCount());
}

std::string CListContents::Query()
{
    std::string sql = "SELECT [Link],[FileName],[Title],[Creator],[CreateDate]FROM "
                      "[dbo].[xHelpContents] AS HC ";
    std::string file;
    if (!m_fileName.empty())
        file = text::Format(" HC.[FileName] = '%s' ", quorguide::Quoted(m_fileName).c_str());
    std::string link;
    // A page counts as linked when an object or a module names it, hence OR; it counts as unlinked
    // only when neither does, hence AND between the two negated tests.
    if (m_link != 0) {
        const char* negation = m_link == 2 ? " NOT " : "";
        link = negation + LinkedFrom(m_category == 0 ? "xObjects" : "xObjectsSubst");
        if (m_category == 0)
            link += (m_link == 1 ? " OR " : " AND ") + std::string(negation) +
                    LinkedFrom("xModules");
    }
    if (!file.empty() || !link.empty()) {
        sql += " WHERE " + file;
        if (!file.empty() && !link.empty())
            sql += " AND ";
        // The brackets hold the OR together: AND binds more tightly, and without them a page
        // linked from a module would be listed whatever its file.
        if (!link.empty())
            sql += "(" + link + ")";
    }
    return sql;
}

void CListContents::GetSQL(std::string& sql)
{
    sql = Query();
}

bool CListContents::InsertRow(CRecordset* recordset, LVITEM& item)
{
    const auto& row = static_cast<const CRecSetContents&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = row.m_strTitle.c_str();
    item.iImage = m_image;
    const int index = InsertItem(item);
    if (index < 0)
        return false;
    SetItemText(index, 1, row.m_strLink.c_str());
    SetItemText(index, 2, row.m_strFileName.c_str());
    SetItemText(index, 3, row.m_strCreator.c_str());
    const TIMESTAMP_STRUCT& date = row.m_CreateDate;
    // Day and month come first, each with two digits: day 5 of month 3 at 9:07 begins 05.03. and
    // ends 09:07. Seconds are not shown.
    SetItemText(index, 4,
                text::Format("%02d.%02d.%04d %02d:%02d", date.day, date.month, date.year,
                             date.hour, date.minute)
                    .c_str());
    return true;
}

// Takes the first selected row and reads the columns in the order Init inserts them. The developer
// is not among them, so showing the page leaves it to ResolveHelpFile to find. Without a selection
// the reference is unchanged.
bool CListContents::GetSelectedTopic(THelpRef& reference) const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return false;
    reference.m_strTitle = GetItemText(row, 0);
    reference.m_strLink = GetItemText(row, 1);
    reference.m_strFileName = GetItemText(row, 2);
    return true;
}

CComboTypes::CComboTypes(CDatabase* database, CErrorHandler* errors, QWidget* parent)
    : CComboBase(database, errors, parent)
{
}

CComboTypes::~CComboTypes() = default;

void CComboTypes::InitImageList()
{
    m_Images.Create(16, 16);
    // The order fits GetImageIdx: 0 is the picture of all types, 1 and 2 equal the type's id, and
    // 3 is the module's, whose id 11 has to be mapped.
    for (const std::uint32_t icon : {7002u, DialogIcon, BrowserIcon, ModuleIcon})
        m_Images.Add(LibraryIcon(icon));
}

void CComboTypes::CreateSQL(std::string& sql)
{
    sql = TypesQuery;
}

int CComboTypes::GetImageIdx(int id)
{
    return id == 11 ? 3 : id;
}

bool CComboTypes::event(QEvent* event)
{
    return quorguide::ShowControlTip(*this, event) || CComboBase::event(event);
}

CComboHelpFiles::CComboHelpFiles(CDatabase* database, CErrorHandler* errors, QWidget* parent)
    : CComboBase(database, errors, parent)
{
}

CComboHelpFiles::~CComboHelpFiles() = default;

void CComboHelpFiles::ResetData(int id)
{
    clear();
    CComboBase::ResetData(id);
    // After the fill the first entry is chosen, which FilesQuery makes the one of all files; -1
    // leaves an empty box without a choice.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void CComboHelpFiles::InitImageList()
{
    m_Images.Create(16, 16);
    for (const std::uint32_t icon : {7042u, 7014u})
        m_Images.Add(LibraryIcon(icon));
}

void CComboHelpFiles::CreateSQL(std::string& sql)
{
    sql = FilesQuery;
}

int CComboHelpFiles::GetImageIdx(int id)
{
    return id;
}

bool CComboHelpFiles::event(QEvent* event)
{
    return quorguide::ShowControlTip(*this, event) || CComboBase::event(event);
}

CComboStatic::CComboStatic(int kind, QWidget* parent) : QComboBox(parent), m_kind(kind)
{
}

CComboStatic::~CComboStatic() = default;

void CComboStatic::Fill()
{
    // The box's kind is the index of its set. The positions inside a set agree with the numbers
    // the lists' SetView takes: "Объекты замещения" is 1 as the category is, and the entries with
    // and without a link are 1 and 2. Reordering them would change what a choice means.
    static const std::vector<StaticItem> Items[] = {
        {{"Базовые объекты", 0}, {"Объекты замещения", 1}},
        {{"Не важно", 2}, {"Объекты с помощью", 3}, {"Объекты без помощи", 4}},
        {{"Не важно", 2}, {"Есть ссылки объектов", 3}, {"Нет ссылок объектов", 4}},
    };
    clear();
    // Tested after the clearing, so a box of an unknown kind ends up empty.
    if (m_kind < 0 || m_kind > 2)
        return;
    // The pictures: one bitmap of 16 by 16 pictures, white their background.
    CSetResourceHandle resources(&quorguide::Resources());
    QPixmap strip = ui::LoadBitmap(7024);
    // The mask makes the white pixels transparent. Without the bitmap the entries are still added,
    // only with no picture.
    if (!strip.isNull())
        strip.setMask(strip.createMaskFromColor(QColor(255, 255, 255)));
    setIconSize(QSize(16, 16));
    for (const StaticItem& entry : Items[m_kind]) {
        // Picture 3 is cut from the columns 48 to 63 of the strip.
        const QPixmap picture =
            strip.isNull() ? QPixmap() : strip.copy(entry.image * 16, 0, 16, 16);
        addItem(QIcon(picture), ui::ToQString(entry.text));
    }
    setCurrentIndex(0);
}

bool CComboStatic::event(QEvent* event)
{
    return quorguide::ShowControlTip(*this, event) || QComboBox::event(event);
}

namespace quorguide {

bool ShowControlTip(QWidget& control, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const int id = ui::DialogItemId(control);
    std::string text;
    // A control without an id or without a string of its own gives false, and the callers then
    // pass the event on to their base class.
    if (id < 0 || !Resources().FindString(static_cast<std::uint32_t>(id), text))
        return false;
    // From "Choose a file\nFiles", with \n for the line feed, the tip is "Files", cut to 79 bytes
    // at most; a string without a line feed has no tip.
    const std::size_t lineFeed = text.find('\n');
    const std::string tip = lineFeed == std::string::npos ? std::string()
                                                          : text.substr(lineFeed + 1, 79);
    // The prompt goes to the dialog before the tip is tested, so a control whose string has only a
    // prompt still shows it, though the result is false.
    if (auto* dialog = dynamic_cast<CDlgBaseHelp*>(control.window()))
        dialog->OnSetMessageString(static_cast<std::uint32_t>(id));
    if (tip.empty())
        return false;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ui::ToQString(tip),
                       &control);
    return true;
}

}

namespace quorguide {

void AnchorControls(CPanel& panel, QWidget& dialog, QWidget* list)
{
    // Only the dialog's direct children are linked to the panel; controls nested deeper belong to
    // their parents.
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow() || control->isHidden())
            continue;
        if (control == list)
            panel.AddControl(control, LinkNear, LinkNear, LinkFar, LinkFar);
        else
            panel.AddControl(control, LinkNear, LinkNear, LinkNear, LinkNear);
    }
}

void PromptOverList(CDlgBaseHelp& dialog, QWidget* list, int id, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !list)
        return;
    // The event's position is read in the dialog's coordinates, so the event must be one sent to
    // the dialog. childAt gives the innermost widget, which over a list may be a part of it; hence
    // the test for an ancestor.
    const QWidget* over = dialog.childAt(static_cast<QHelpEvent*>(event)->pos());
    if (over && (over == list || list->isAncestorOf(over)))
        dialog.OnSetMessageString(static_cast<std::uint32_t>(id));
}

int FindPageRow(CListBase& list, int linkColumn, const THelpRef& page)
{
    // A link alone does not name a page, as two files may both have an index.htm. Each row found
    // is therefore checked for its file name, and the search goes on from that row when the name
    // differs.
    for (int row = list.Find(page.m_strLink.c_str(), linkColumn, -1, true, 1); row >= 0;
         row = list.Find(page.m_strLink.c_str(), linkColumn, row, true, 1))
        if (text::EqualNoCase(list.GetItemText(row, linkColumn + 1), page.m_strFileName))
            return row;
    return -1;
}

// The page is taken by value because ShowHelpPage trims and completes its reference; the caller's
// own copy stays as it was.
void ShowPage(CRookHelpAssistant& assistant, THelpRef page)
{
    const int result = assistant.ShowHelpPage(page, DisplayContents, nullptr, true);
    if (result != 1)
        ShowHelpError(result, page.m_strFileName.c_str());
}

}
