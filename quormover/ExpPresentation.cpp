// How the eight kinds show in the export's lists: the columns of the short and the full
// list, the image lists, the rows and the choice dialogs' captions.
#include "quormover/CListExp.h"
#include "quormover/ExpObject.h"

#include "MoverResources_p.h"


#include <QIcon>
#include <QWidget>

#include <algorithm>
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

// Writes `value` as "%0*ld" does (at least `width` characters, zeros after the sign) from
// `out` on; the end of what was written.
char* PutDigits(char* out, long value, int width)
{
    // Days, months, hours and minutes: two digits, no conversion needed.
    if (width == 2 && value >= 0 && value < 100) {
        *out++ = static_cast<char>('0' + value / 10);
        *out++ = static_cast<char>('0' + value % 10);
        return out;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const char* first = digits;
    if (value < 0)
        *out++ = *first++;
    for (auto length = static_cast<int>(end - digits); length < width; ++length)
        *out++ = '0';
    return std::copy(first, static_cast<const char*>(end), out);
}

// The cells of one row: the texts point into the object's members or into the row's own
// buffers (dates and numbers), so a list of thousands of rows copies each text only into
// the list.
class RowTexts
{
public:
    RowTexts() = default;
    RowTexts(const RowTexts&) = delete;
    RowTexts& operator=(const RowTexts&) = delete;

    void Add(const std::string& text) { m_texts[m_count++] = text.c_str(); }
    // "dd.mm.yyyy hh:mm"; empty for a date without value.
    void AddDate(const ExpDate& date)
    {
        char* out = NextBuffer();
        if (date.year != 0) {
            out = PutDigits(out, date.day, 2);
            *out++ = '.';
            out = PutDigits(out, date.month, 2);
            *out++ = '.';
            out = PutDigits(out, date.year, 4);
            *out++ = ' ';
            out = PutDigits(out, date.hour, 2);
            *out++ = ':';
            out = PutDigits(out, date.minute, 2);
        }
        *out = '\0';
    }
    // A number column of the object (its column number `column`): empty when read as NULL.
    void AddNumber(ExpObject& object, std::uint8_t column, std::int32_t value)
    {
        char* out = NextBuffer();
        if (!object.NullFlag(column))
            out = PutDigits(out, value, 0);
        *out = '\0';
    }
    void SetImage(int image) { m_image = image; }

    int Image() const { return m_image; }
    int Count() const { return m_count; }
    const char* Text(int index) const { return m_texts[index]; }

private:
    char* NextBuffer()
    {
        char* buffer = m_buffers[m_used++];
        m_texts[m_count++] = buffer;
        return buffer;
    }

    static constexpr int MaxTexts = 11;
    int m_image = 0;
    int m_count = 0;
    int m_used = 0;
    const char* m_texts[MaxTexts] = {};
    char m_buffers[3][24] = {};
};

void ShortRow(const ExpObject& object, RowTexts& row)
{
    switch (object.GetKind()) {
    case 0: {
        const auto& o = static_cast<const ExpBaseObject&>(object);
        row.SetImage(o.id_ObjectType);
        row.Add(o.ObjectType);
        row.Add(o.ObjectName);
        break;
    }
    case 1: {
        const auto& o = static_cast<const ExpModule&>(object);
        row.SetImage(11);
        row.Add(o.ModuleCode);
        row.Add(o.ModuleName);
        break;
    }
    case 2: {
        const auto& o = static_cast<const ExpReport&>(object);
        row.Add(o.name_report);
        row.Add(o.extention);
        break;
    }
    case 3: {
        const auto& o = static_cast<const ExpPics&>(object);
        row.SetImage(3);
        row.Add(o.Name);
        row.Add(o.Type);
        row.Add(o.DevId);
        break;
    }
    case 4: {
        const auto& o = static_cast<const ExpHelp&>(object);
        row.SetImage(4);
        row.Add(o.HelpFileName);
        row.Add(o.DevId);
        break;
    }
    case 5:
        row.SetImage(5);
        row.Add(static_cast<const ExpNetAssemb&>(object).AssemblyName);
        break;
    case 6: {
        const auto& o = static_cast<const ExpDeveloper&>(object);
        row.Add(o.CompanyName);
        row.Add(o.DevId);
        break;
    }
    default: {
        const auto& o = static_cast<const ExpApp&>(object);
        row.Add(o.AppName);
        row.Add(o.AppVer);
        break;
    }
    }
}

// The column number of a member of the object, for its null flag.
std::uint8_t ColumnOf(ExpObject& object, const void* member)
{
    std::uint8_t column = 0;
    for (const ExpColumn& entry : object.Columns()) {
        if (entry.member == member)
            break;
        ++column;
    }
    return column;
}

// The columns base objects and modules share, from their creator on.
template <class T>
void StoredRow(ExpObject& object, const T& o, RowTexts& row)
{
    row.Add(o.Creator);
    row.AddDate(o.CreateDate);
    row.Add(o.Editor);
    row.AddDate(o.EditDate);
    row.Add(o.Description);
    row.Add(o.Link);
    row.Add(o.FileName);
    // The same place among the kind's columns for every object of the kind: found once.
    static const std::uint8_t crc = ColumnOf(object, &o.CRC);
    row.AddNumber(object, crc, o.CRC);
    row.Add(o.DevID);
}

// The full row of kinds 0 to 5 (the others show their short row).
void FullRow(ExpObject& object, RowTexts& row)
{
    // A number column's place among the kind's columns is the same for every object of the
    // kind: each is found once.
    switch (object.GetKind()) {
    case 0: {
        const auto& o = static_cast<const ExpBaseObject&>(object);
        row.SetImage(o.id_ObjectType);
        row.Add(o.ObjectType);
        row.Add(o.ObjectName);
        StoredRow(object, o, row);
        break;
    }
    case 1: {
        const auto& o = static_cast<const ExpModule&>(object);
        row.SetImage(11);
        row.Add(o.ModuleCode);
        row.Add(o.ModuleName);
        StoredRow(object, o, row);
        break;
    }
    case 2: {
        const auto& o = static_cast<const ExpReport&>(object);
        row.Add(o.name_report);
        row.Add(o.extention);
        row.AddDate(o.date_edit);
        row.Add(o.owner);
        row.Add(o.description);
        break;
    }
    case 3: {
        const auto& o = static_cast<const ExpPics&>(object);
        row.SetImage(3);
        row.Add(o.Name);
        row.Add(o.Type);
        static const std::uint8_t width = ColumnOf(object, &o.Size_X);
        static const std::uint8_t height = ColumnOf(object, &o.Size_Y);
        row.AddNumber(object, width, o.Size_X);
        row.AddNumber(object, height, o.Size_Y);
        row.Add(o.DevId);
        break;
    }
    case 4: {
        const auto& o = static_cast<const ExpHelp&>(object);
        row.SetImage(4);
        row.Add(o.HelpFileName);
        row.AddDate(o.InstallDate);
        row.Add(o.DevId);
        break;
    }
    case 5: {
        const auto& o = static_cast<const ExpNetAssemb&>(object);
        row.SetImage(5);
        row.Add(o.AssemblyName);
        row.Add(o.Editor);
        row.AddDate(o.EditDate);
        row.Add(o.Description);
        static const std::uint8_t crc = ColumnOf(object, &o.CRC);
        row.AddNumber(object, crc, o.CRC);
        break;
    }
    default:
        ShortRow(object, row);
        break;
    }
}

bool InsertRow(const ExpObject& object, const RowTexts& row, CListExp& list, LVITEM& item,
               bool copy)
{
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iSubItem = 0;
    item.iImage = row.Image();
    item.pszText = row.Count() == 0 ? "" : row.Text(0);
    item.lParam = copy ? reinterpret_cast<std::intptr_t>(object.Clone().release()) : 0;
    const int index = list.InsertItem(item);
    for (int column = 1; column < row.Count(); ++column)
        list.SetItemText(index, column, row.Text(column));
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
    RowTexts row;
    ShortRow(*this, row);
    return InsertRow(*this, row, list, item, copy);
}

bool ExpObject::InsertChoiceRow(CListExp& list, LVITEM& item, bool copy)
{
    if (GetKind() >= 6)
        return InsertListRow(list, item, copy);
    RowTexts row;
    FullRow(*this, row);
    return InsertRow(*this, row, list, item, copy);
}

std::string ExpObject::GetChoiceCaption() const
{
    return quormover::LoadString(CaptionIds[GetKind()]);
}
