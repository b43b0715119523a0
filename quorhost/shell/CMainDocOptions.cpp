// The saved view options of a window group and their archive.
#include "shell/CMainDocOptions.h"

#include "shell/CBRItem.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QFont>
#include <QSplitter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A stored date: its status word, then the day count.
void WriteDate(archive::Writer& archive, const COleDateTime& date)
{
    archive.WriteInt32(static_cast<std::int32_t>(date.m_status));
    archive.WriteDouble(date.m_dt);
}

COleDateTime ReadDate(archive::Reader& archive)
{
    const std::int32_t status = archive.ReadInt32();
    if (status < COleDateTime::valid || status > COleDateTime::null)
        throw CArchiveException(CArchiveException::Cause::BadFormat);
    COleDateTime date(archive.ReadDouble());
    date.SetStatus(static_cast<COleDateTime::DateTimeStatus>(status));
    return date;
}

void WriteInts(archive::Writer& archive, const std::vector<std::int32_t>& values)
{
    archive.WriteCount(values.size());
    for (std::int32_t value : values)
        archive.WriteInt32(value);
}

std::vector<std::int32_t> ReadInts(archive::Reader& archive)
{
    const std::uint32_t count = archive.ReadCount();
    archive.ExpectElements(count, 4);
    std::vector<std::int32_t> values(count);
    for (std::int32_t& value : values)
        value = archive.ReadInt32();
    return values;
}

// The least bytes each stored record takes, for the count check before an array is sized.
constexpr std::size_t IdentityBytes = 12 + 1 + 4 + 4;
constexpr std::size_t SplittersBytes = 2 + 2 + 4;
constexpr std::size_t ColumnBytes = 4 + 1 + 5 * 4;
constexpr std::size_t BrowserBytes = IdentityBytes + 3 + 8 + 8 + 60 + 2 + 2;

template <class Record>
void WriteRecords(archive::Writer& archive, const std::vector<Record>& records)
{
    archive.WriteCount(records.size());
    for (const Record& record : records)
        record.Serialize(archive);
}

template <class Record>
std::vector<Record> ReadRecords(archive::Reader& archive, std::size_t leastBytes)
{
    const std::uint32_t count = archive.ReadCount();
    archive.ExpectElements(count, leastBytes);
    std::vector<Record> records(count);
    for (Record& record : records)
        record.Serialize(archive);
    return records;
}

void WriteColumns(archive::Writer& archive, const std::vector<CColumnOptions>& columns)
{
    archive.WriteCount(columns.size());
    for (const CColumnOptions& column : columns) {
        archive.WriteInt32(column.width);
        archive.WriteText(column.text);
        archive.WriteInt32(column.flags);
        archive.WriteInt32(column.sorted);
        archive.WriteInt32(column.position);
        archive.WriteInt32(column.field);
        archive.WriteInt32(column.decimals);
    }
}

std::vector<CColumnOptions> ReadColumns(archive::Reader& archive)
{
    const std::uint32_t count = archive.ReadCount();
    archive.ExpectElements(count, ColumnBytes);
    std::vector<CColumnOptions> columns(count);
    for (CColumnOptions& column : columns) {
        column.width = archive.ReadInt32();
        column.text = archive.ReadText();
        column.flags = archive.ReadInt32();
        column.sorted = archive.ReadInt32();
        column.position = archive.ReadInt32();
        column.field = archive.ReadInt32();
        column.decimals = archive.ReadInt32();
    }
    return columns;
}

void WriteFont(archive::Writer& archive, const COptionsFont& font)
{
    archive.WriteInt32(font.height);
    archive.WriteInt32(font.width);
    archive.WriteInt32(font.escapement);
    archive.WriteInt32(font.orientation);
    archive.WriteInt32(font.weight);
    for (std::uint8_t byte : {font.italic, font.underline, font.strikeOut, font.charSet,
                              font.outPrecision, font.clipPrecision, font.quality,
                              font.pitchAndFamily})
        archive.WriteByte(byte);
    archive.WriteBytes({reinterpret_cast<const std::uint8_t*>(font.faceName.data()),
                        font.faceName.size()});
}

COptionsFont ReadFont(archive::Reader& archive)
{
    COptionsFont font;
    font.height = archive.ReadInt32();
    font.width = archive.ReadInt32();
    font.escapement = archive.ReadInt32();
    font.orientation = archive.ReadInt32();
    font.weight = archive.ReadInt32();
    for (std::uint8_t* byte : {&font.italic, &font.underline, &font.strikeOut, &font.charSet,
                               &font.outPrecision, &font.clipPrecision, &font.quality,
                               &font.pitchAndFamily})
        *byte = archive.ReadByte();
    archive.ReadBytes({reinterpret_cast<std::uint8_t*>(font.faceName.data()),
                       font.faceName.size()});
    return font;
}

// The splitter panes of a splitter, in pane order.
std::vector<QSplitter*> SplitterPanes(const QSplitter& splitter)
{
    std::vector<QSplitter*> panes;
    for (int i = 0; i < splitter.count(); ++i)
        if (auto* pane = qobject_cast<QSplitter*>(splitter.widget(i)))
            panes.push_back(pane);
    return panes;
}

}

// ---- CObjectOptions

void CObjectOptions::Serialize(archive::Writer& archive) const
{
    WriteDate(archive, m_time);
    archive.WriteText(m_name);
    archive.WriteInt32(m_type);
    archive.WriteInt32(m_group);
}

void CObjectOptions::Serialize(archive::Reader& archive)
{
    m_time = ReadDate(archive);
    m_name = archive.ReadText();
    m_type = archive.ReadInt32();
    m_group = archive.ReadInt32();
}

void CObjectOptions::SetObject(const CBRItem& item)
{
    m_time = item.m_editDate;
    m_name = item.m_strName;
    m_type = item.GetType();
    m_group = item.m_groupId;
}

bool CObjectOptions::IsSameObject(const CBRItem& item, bool checkTime) const
{
    if (item.GetType() != m_type || item.m_groupId != m_group
        || !text::EqualNoCase(item.m_strName, m_name))
        return false;
    if (!checkTime)
        return true;
    // The difference in whole seconds, rounded half away from zero.
    const double days = m_time.m_dt - item.m_editDate.m_dt;
    const double half = 0.5 / 86400.0;
    const double seconds = std::trunc((days + (days > 0 ? half : days < 0 ? -half : 0)) * 86400.0);
    return seconds == 0;
}

bool CObjectOptions::operator==(const CObjectOptions& other) const
{
    return m_type == other.m_type && m_group == other.m_group
           && text::EqualNoCase(m_name, other.m_name) && m_time == other.m_time;
}

void CObjectOptions::CopyIdentity(const CObjectOptions& other)
{
    m_time = other.m_time;
    m_name = other.m_name;
    m_type = other.m_type;
    m_group = other.m_group;
}

// ---- CSplittersSize

CSplittersSize& CSplittersSize::operator=(const CSplittersSize& other)
{
    if (this == &other)
        return *this;
    rows = other.rows;
    cols = other.cols;
    if (!other.nested)
        DeleteChildren();
    else
        EnsureChildren() = *other.nested;
    return *this;
}

bool CSplittersSize::operator==(const CSplittersSize& other) const
{
    const bool noneHere = !nested || nested->empty();
    const bool noneThere = !other.nested || other.nested->empty();
    if (rows != other.rows || cols != other.cols || noneHere != noneThere)
        return false;
    return noneHere || *nested == *other.nested;
}

CArraySplitters& CSplittersSize::EnsureChildren()
{
    if (nested)
        nested->clear();
    else
        nested = std::make_unique<CArraySplitters>();
    return *nested;
}

void CSplittersSize::Serialize(archive::Writer& archive) const
{
    WriteInts(archive, cols);
    WriteInts(archive, rows);
    const std::size_t count = nested ? nested->size() : 0;
    archive.WriteInt32(static_cast<std::int32_t>(count));
    if (count > 0)
        WriteRecords(archive, *nested);
}

void CSplittersSize::Serialize(archive::Reader& archive)
{
    thread_local int depth = 0;
    struct Level
    {
        Level()
        {
            if (++depth > MaxDepth) {
                --depth;
                throw CArchiveException(CArchiveException::Cause::BadFormat);
            }
        }
        ~Level() { --depth; }
    } level;
    cols = ReadInts(archive);
    rows = ReadInts(archive);
    if (archive.ReadInt32() < 1) {
        DeleteChildren();
        return;
    }
    EnsureChildren() = ReadRecords<CSplittersSize>(archive, SplittersBytes);
}

void CSplittersSize::GetFrom(const QSplitter& splitter)
{
    rows.clear();
    cols.clear();
    DeleteChildren();
    const QList<int> sizes = splitter.sizes();
    if (splitter.orientation() == Qt::Horizontal) {
        cols.assign(sizes.begin(), sizes.end());
        rows.push_back(splitter.height());
    } else {
        rows.assign(sizes.begin(), sizes.end());
        cols.push_back(splitter.width());
    }
    for (QSplitter* pane : SplitterPanes(splitter)) {
        if (!nested)
            nested = std::make_unique<CArraySplitters>();
        nested->emplace_back().GetFrom(*pane);
    }
}

void CSplittersSize::ApplyTo(QSplitter& splitter) const
{
    const std::vector<std::int32_t>& stored =
        splitter.orientation() == Qt::Horizontal ? cols : rows;
    QList<int> sizes = splitter.sizes();
    const std::size_t count = std::min<std::size_t>(stored.size(), sizes.size());
    for (std::size_t i = 0; i < count; ++i)
        sizes[static_cast<int>(i)] = std::max(10, stored[i]);
    if (count > 0)
        splitter.setSizes(sizes);
    if (!nested)
        return;
    const std::vector<QSplitter*> panes = SplitterPanes(splitter);
    for (std::size_t i = 0; i < panes.size() && i < nested->size(); ++i)
        (*nested)[i].ApplyTo(*panes[i]);
}

// ---- COptionsFont

COptionsFont COptionsFont::FromFont(const QFont& font)
{
    COptionsFont record;
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : static_cast<int>(std::lround(font.pointSizeF() * 96 / 72));
    record.height = -std::max(1, pixels);
    record.weight = font.bold() ? 700 : 400;
    record.italic = font.italic() ? 1 : 0;
    record.underline = font.underline() ? 1 : 0;
    record.strikeOut = font.strikeOut() ? 1 : 0;
    record.charSet = 204;   // the Cyrillic character set
    const std::string face = ui::FromQString(font.family());
    std::memcpy(record.faceName.data(), face.data(),
                std::min(face.size(), record.faceName.size() - 1));
    return record;
}

std::string COptionsFont::FaceName() const
{
    const auto end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string(faceName.begin(), end);
}

bool COptionsFont::ToFont(QFont& font) const
{
    if (IsEmpty())
        return false;
    const std::string face = FaceName();
    if (!face.empty())
        font.setFamily(ui::ToQString(face));
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setBold(weight >= 600);
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeOut != 0);
    return true;
}

// ---- The records

void CBrowserOptions::Serialize(archive::Writer& archive) const
{
    CObjectOptions::Serialize(archive);
    archive.WriteText(condition);
    archive.WriteText(word_template);
    archive.WriteText(excel_template);
    archive.WriteInt32(list_options);
    archive.WriteInt32(list_style);
    archive.WriteInt32(frame_width);
    archive.WriteInt32(frame_height);
    WriteFont(archive, font);
    WriteColumns(archive, columns);
    WriteColumns(archive, inner_columns);
}

void CBrowserOptions::Serialize(archive::Reader& archive)
{
    CObjectOptions::Serialize(archive);
    condition = archive.ReadText();
    word_template = archive.ReadText();
    excel_template = archive.ReadText();
    list_options = archive.ReadInt32();
    list_style = archive.ReadInt32();
    frame_width = archive.ReadInt32();
    frame_height = archive.ReadInt32();
    font = ReadFont(archive);
    columns = ReadColumns(archive);
    inner_columns = ReadColumns(archive);
}

bool CBrowserOptions::SameContents(const CBrowserOptions& other) const
{
    return static_cast<const CObjectOptions&>(*this) == other && condition == other.condition
           && word_template == other.word_template && excel_template == other.excel_template
           && list_options == other.list_options && list_style == other.list_style
           && frame_width == other.frame_width && frame_height == other.frame_height
           && font == other.font && columns == other.columns
           && inner_columns == other.inner_columns;
}

void CSplitterOptions::Serialize(archive::Writer& archive) const
{
    CObjectOptions::Serialize(archive);
    sizes.Serialize(archive);
}

void CSplitterOptions::Serialize(archive::Reader& archive)
{
    CObjectOptions::Serialize(archive);
    sizes.Serialize(archive);
}

void CDialogOptions::Serialize(archive::Writer& archive) const
{
    CObjectOptions::Serialize(archive);
    sizes.Serialize(archive);
    WriteRecords(archive, browsers);
}

void CDialogOptions::Serialize(archive::Reader& archive)
{
    CObjectOptions::Serialize(archive);
    sizes.Serialize(archive);
    browsers = ReadRecords<CBrowserOptions>(archive, BrowserBytes);
}

// ---- CMainDocOptions

void CMainDocOptions::Serialize(archive::Writer& archive) const
{
    for (std::int32_t value : {placement.length, placement.flags, placement.showCmd,
                               placement.minX, placement.minY, placement.maxX, placement.maxY,
                               placement.left, placement.top, placement.right, placement.bottom})
        archive.WriteInt32(value);
    WriteRecords(archive, splitter_options);
    WriteRecords(archive, browser_options);
    WriteRecords(archive, dialog_options);
}

void CMainDocOptions::Serialize(archive::Reader& archive)
{
    Clear();
    for (std::int32_t* value : {&placement.length, &placement.flags, &placement.showCmd,
                                &placement.minX, &placement.minY, &placement.maxX,
                                &placement.maxY, &placement.left, &placement.top,
                                &placement.right, &placement.bottom})
        *value = archive.ReadInt32();
    splitter_options = ReadRecords<CSplitterOptions>(archive, IdentityBytes + SplittersBytes);
    browser_options = ReadRecords<CBrowserOptions>(archive, BrowserBytes);
    dialog_options = ReadRecords<CDialogOptions>(archive, IdentityBytes + SplittersBytes + 2);
}

std::vector<std::uint8_t> CMainDocOptions::ToBytes() const
{
    archive::Writer writer;
    Serialize(writer);
    return writer.TakeBytes();
}

void CMainDocOptions::FromBytes(std::span<const std::uint8_t> bytes)
{
    archive::Reader reader(bytes);
    Serialize(reader);
}

void CMainDocOptions::Clear()
{
    placement = COptionsPlacement{};
    splitter_options.clear();
    browser_options.clear();
    dialog_options.clear();
}

CObjectOptions* CMainDocOptions::Find(const CBRItem& item, bool checkTime)
{
    int index = -1;
    switch (item.GetType()) {
    case 1:
        index = FindOptions(dialog_options, item, checkTime);
        return index < 0 ? nullptr : &dialog_options[static_cast<std::size_t>(index)];
    case 2:
        index = FindOptions(browser_options, item, checkTime);
        return index < 0 ? nullptr : &browser_options[static_cast<std::size_t>(index)];
    case 3:
        index = FindOptions(splitter_options, item, checkTime);
        return index < 0 ? nullptr : &splitter_options[static_cast<std::size_t>(index)];
    default:
        return nullptr;
    }
}

namespace {

template <class Options>
Options& EntryOf(std::vector<Options>& entries, const CBRItem& item)
{
    const int index = FindOptions(entries, item, true);
    if (index >= 0)
        return entries[static_cast<std::size_t>(index)];
    Options& entry = entries.emplace_back();
    entry.SetObject(item);
    return entry;
}

}

CBrowserOptions& CMainDocOptions::BrowserEntry(const CBRItem& item)
{
    return EntryOf(browser_options, item);
}

CDialogOptions& CMainDocOptions::DialogEntry(const CBRItem& item)
{
    return EntryOf(dialog_options, item);
}

CSplitterOptions& CMainDocOptions::SplitterEntry(const CBRItem& item)
{
    return EntryOf(splitter_options, item);
}
