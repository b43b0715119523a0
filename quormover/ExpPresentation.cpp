// How the eight kinds show in the export's lists: the columns of the short and the full
// list, the image lists, the rows and the choice dialogs' captions.
#include "quormover/CListExp.h"
#include "quormover/ExpObject.h"

#include "MoverResources_p.h"


#include <QIcon>
#include <QWidget>

#include <charconv>
#include <vector>

namespace {

using Filter = CListBase::EFilterType;

struct Column
{
    std::uint32_t caption;
    const char* field;
    Filter filter = CListBase::ftText;
};

// By kind: base objects, modules, reports, pictures, help files, assemblies, developers,
// applications.
const std::vector<Column>& ShortColumns(int kind)
{
    static const std::vector<Column> columns[] = {
        {{27017, "[ObjectType]"}, {27018, "[ObjectName]"}},
        {{27019, "[ModuleCode]"}, {27020, "[ModuleName]"}},
        {{27027, "[name_report]"}, {27028, "[extention]"}},
        {{27021, "[Name]"}, {27022, "[Type]"}, {27029, "[DevId]"}},
        {{27025, "[HelpFileName]"}, {27026, "[DevID]"}},
        {{27023, "[AssemblyName]"}},
        {{27007, "[CompanyName]"}, {27008, "[DevId]"}},
        {{27009, "[AppName]"}, {27010, "[AppVer]"}},
    };
    return columns[kind];
}

const std::vector<Column>& FullColumns(int kind)
{
    constexpr Filter Text = CListBase::ftText;
    constexpr Filter Date = CListBase::ftDate;
    constexpr Filter Number = CListBase::ftNumber;
    static const std::vector<Column> columns[] = {
        {{18401, "[ObjectType]", Text}, {27032, "[ObjectName]", Text},
         {27033, "[Creator]", Text}, {27034, "[CreateDate]", Date},
         {27035, "[Editor]", Text}, {27036, "[EditDate]", Date},
         {27037, "[Description]", Text}, {27038, "[Link]", Text},
         {27039, "[FileName]", Text}, {27040, "[Crc]", Number}, {27041, "[DevId]", Text}},
        // The module's name is offered number conditions, as the kind has always had it.
        {{27042, "[ModuleCode]", Number}, {27043, "[ModuleName]", Number},
         {27044, "[Creator]", Text}, {27045, "[CreateDate]", Date},
         {27046, "[Editor]", Text}, {27047, "[EditDate]", Date},
         {27048, "[Description]", Text}, {27049, "[Link]", Text},
         {27050, "[FileName]", Text}, {27051, "[Crc]", Number}, {27052, "[DevId]", Text}},
        {{27053, "[name_report]", Text}, {27054, "[extention]", Text},
         {27055, "[date_edit]", Date}, {27056, "[owner]", Text},
         {27057, "[description]", Text}},
        {{27058, "[Name]", Text}, {27059, "[Type]", Text}, {27060, "[Size_X]", Text},
         {27061, "[Size_Y]", Text}, {27062, "[DevId]", Text}},
        {{27063, "[HelpFileName]", Text}, {27064, "[InstallDate]", Date},
         {27065, "[DevId]", Text}},
        {{27067, "[AssemblyName]", Text}, {27068, "[Editor]", Text},
         {27069, "[EditDate]", Date}, {27070, "[Description]", Text},
         {27071, "[Crc]", Number}},
    };
    return columns[kind];
}

constexpr std::uint32_t CaptionIds[] = {18405, 18406, 18407, 18408, 18409, 18410, 18403, 18404};
// The image of the list the choice dialog takes as its icon; -1 for none.
constexpr int IconImage[] = {0, 1, 0, 3, 4, 5, -1, -1};

void AddColumns(CListExp& list, const std::vector<Column>& columns)
{
    int index = list.GetColumnCount();
    for (const Column& column : columns)
        list.InsertColumn(index++, quormover::LoadString(column.caption).c_str(), LVCFMT_LEFT,
                          150, column.field, column.filter);
}

// Appends `value` as "%0*ld" writes it: at least `width` characters, zeros after the sign.
void AppendDigits(std::string& out, long value, int width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    char* first = digits;
    if (value < 0)
        out += *first++;
    const auto length = static_cast<int>(end - digits);
    if (length < width)
        out.append(static_cast<std::size_t>(width - length), '0');
    out.append(first, end);
}

// "dd.mm.yyyy hh:mm", written digit by digit: a list of thousands of rows formats two
// dates a row.
std::string DateText(const ExpDate& date)
{
    if (date.year == 0)
        return {};
    std::string out;
    out.reserve(16);
    AppendDigits(out, date.day, 2);
    out += '.';
    AppendDigits(out, date.month, 2);
    out += '.';
    AppendDigits(out, date.year, 4);
    out += ' ';
    AppendDigits(out, date.hour, 2);
    out += ':';
    AppendDigits(out, date.minute, 2);
    return out;
}

std::string Number(std::int32_t value)
{
    std::string out;
    AppendDigits(out, value, 0);
    return out;
}

// A number column of the object: empty when it was read as NULL.
std::string Number(const ExpObject& object, const std::int32_t& value)
{
    auto& row = const_cast<ExpObject&>(object);
    std::uint8_t column = 0;
    for (const ExpColumn& entry : row.Columns()) {
        if (entry.member == &value)
            return row.NullFlag(column) ? std::string() : Number(value);
        ++column;
    }
    return Number(value);
}

// The image and the texts of a row.
struct RowTexts
{
    int image = 0;
    std::vector<std::string> texts;
};

RowTexts ShortRow(const ExpObject& object)
{
    switch (object.GetKind()) {
    case 0: {
        const auto& o = static_cast<const ExpBaseObject&>(object);
        return {o.id_ObjectType, {o.ObjectType, o.ObjectName}};
    }
    case 1: {
        const auto& o = static_cast<const ExpModule&>(object);
        return {11, {o.ModuleCode, o.ModuleName}};
    }
    case 2: {
        const auto& o = static_cast<const ExpReport&>(object);
        return {0, {o.name_report, o.extention}};
    }
    case 3: {
        const auto& o = static_cast<const ExpPics&>(object);
        return {3, {o.Name, o.Type, o.DevId}};
    }
    case 4: {
        const auto& o = static_cast<const ExpHelp&>(object);
        return {4, {o.HelpFileName, o.DevId}};
    }
    case 5:
        return {5, {static_cast<const ExpNetAssemb&>(object).AssemblyName}};
    case 6: {
        const auto& o = static_cast<const ExpDeveloper&>(object);
        return {0, {o.CompanyName, o.DevId}};
    }
    default: {
        const auto& o = static_cast<const ExpApp&>(object);
        return {0, {o.AppName, o.AppVer}};
    }
    }
}

RowTexts FullRow(const ExpObject& object)
{
    RowTexts row = ShortRow(object);
    switch (object.GetKind()) {
    case 0: {
        const auto& o = static_cast<const ExpBaseObject&>(object);
        row.texts = {o.ObjectType,  o.ObjectName,        o.Creator,  DateText(o.CreateDate),
                     o.Editor,      DateText(o.EditDate), o.Description, o.Link,
                     o.FileName,    Number(o, o.CRC),     o.DevID};
        break;
    }
    case 1: {
        const auto& o = static_cast<const ExpModule&>(object);
        row.texts = {o.ModuleCode,  o.ModuleName,         o.Creator,     DateText(o.CreateDate),
                     o.Editor,      DateText(o.EditDate), o.Description, o.Link,
                     o.FileName,    Number(o, o.CRC),     o.DevID};
        break;
    }
    case 2: {
        const auto& o = static_cast<const ExpReport&>(object);
        row.texts = {o.name_report, o.extention, DateText(o.date_edit), o.owner, o.description};
        break;
    }
    case 3: {
        const auto& o = static_cast<const ExpPics&>(object);
        row.texts = {o.Name, o.Type, Number(o, o.Size_X), Number(o, o.Size_Y), o.DevId};
        break;
    }
    case 4: {
        const auto& o = static_cast<const ExpHelp&>(object);
        row.texts = {o.HelpFileName, DateText(o.InstallDate), o.DevId};
        break;
    }
    case 5: {
        const auto& o = static_cast<const ExpNetAssemb&>(object);
        row.texts = {o.AssemblyName, o.Editor, DateText(o.EditDate), o.Description,
                     Number(o, o.CRC)};
        break;
    }
    default:
        break;
    }
    return row;
}

bool InsertRow(const ExpObject& object, const RowTexts& row, CListExp& list, LVITEM& item,
               bool copy)
{
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iSubItem = 0;
    item.iImage = row.image;
    item.pszText = row.texts.empty() ? "" : row.texts[0].c_str();
    item.lParam = copy ? reinterpret_cast<std::intptr_t>(object.Clone().release()) : 0;
    const int index = list.InsertItem(item);
    for (std::size_t column = 1; column < row.texts.size(); ++column)
        list.SetItemText(index, static_cast<int>(column), row.texts[column].c_str());
    item.pszText = nullptr;
    return true;
}

}

void ExpObject::InitListColumns(CListExp& list)
{
    const int kind = GetKind();
    if (kind >= 6)
        list.SetCheckBoxes(true);
    AddColumns(list, ShortColumns(kind));
}

void ExpObject::InitChoiceColumns(CListExp& list)
{
    const int kind = GetKind();
    if (kind >= 6) {
        InitListColumns(list);
        return;
    }
    AddColumns(list, FullColumns(kind));
    const QPixmap icon = list.Images().GetImage(IconImage[kind]);
    if (QWidget* parent = list.parentWidget(); parent && !icon.isNull())
        parent->window()->setWindowIcon(QIcon(icon));
}

void ExpObject::InitImageList(CListExp& list)
{
    CImages& images = list.Images();
    images.Create(16, 16);
    switch (GetKind()) {
    case 0:
    case 1:
        quormover::AddStripImages(images, 19012);
        break;
    case 2:
        quormover::AddIconImage(images, 27006);
        break;
    case 6:
        quormover::AddIconImage(images, 27002);
        break;
    case 7:
        quormover::AddIconImage(images, 27003);
        break;
    default:
        quormover::AddStripImages(images, 27007);
        break;
    }
}

bool ExpObject::InsertListRow(CListExp& list, LVITEM& item, bool copy)
{
    return InsertRow(*this, ShortRow(*this), list, item, copy);
}

bool ExpObject::InsertChoiceRow(CListExp& list, LVITEM& item, bool copy)
{
    if (GetKind() >= 6)
        return InsertListRow(list, item, copy);
    return InsertRow(*this, FullRow(*this), list, item, copy);
}

std::string ExpObject::GetChoiceCaption() const
{
    return quormover::LoadString(CaptionIds[GetKind()]);
}
