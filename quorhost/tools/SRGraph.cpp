// The chart model and its stored form.
#include "tools/SRGraph.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <algorithm>

namespace {

// The stored form's schema of a chart; a record of another schema is refused.
constexpr std::uint32_t GraphSchema = 2;
// Far more than any chart has; a count above it is a damaged record.
constexpr std::uint32_t MostEntries = 100000;

// Holds a chart as a list of owned components plus groups of data items, and turns it into a
// binary record and back. Groups and items come into being on demand: asking for an index grows
// the list up to it, with a default style for each new entry. The write and read methods walk the
// same fields in the same order without field tags, so a change on one side needs the same change
// on the other. Copying a chart goes through that record too.
constexpr std::uint32_t Palette[] = {
    ChartRgb(32, 159, 223),  ChartRgb(153, 202, 83),  ChartRgb(246, 166, 37),
    ChartRgb(109, 95, 213),  ChartRgb(191, 89, 62),   ChartRgb(0, 128, 128),
    ChartRgb(200, 60, 140),  ChartRgb(120, 120, 120), ChartRgb(64, 64, 160),
    ChartRgb(180, 160, 40),
};

// A count of 100000 still passes and 100001 throws. The reader is told the count and a size per
// element before a caller loops on it, so a damaged count stops the read early.
std::uint32_t ReadCountChecked(archive::Reader& ar, std::size_t elementSize)
{
    const std::uint32_t count = ar.ReadUInt32();
    if (count > MostEntries)
        throw CArchiveException(CArchiveException::Cause::BadFormat);
    ar.ExpectElements(count, elementSize);
    return count;
}

}

// The order of these lines is the layout. A style sits inside every stored component, group and
// item, so a field added or moved here shifts all that follows it, and the schema number has to
// change as well.
void SRGraphStyle::Write(archive::Writer& ar) const
{
    ar.WriteUInt32(m_componentStyle);
    ar.WriteUInt32(m_dataStyle);
    ar.WriteUInt32(m_labelStyle);
    ar.WriteUInt32(m_legendStyle);
    ar.WriteUInt32(m_displayFlags);
    ar.WriteBool(m_changed);
    ar.WriteUInt32(m_lineColor);
    ar.WriteInt32(m_lineWidth);
    ar.WriteUInt32(m_firstColor);
    ar.WriteUInt32(m_secondColor);
    ar.WriteDouble(m_fillAngle);
    ar.WriteDouble(m_xAngle);
    ar.WriteDouble(m_yAngle);
}

void SRGraphStyle::Read(archive::Reader& ar)
{
    m_componentStyle = ar.ReadUInt32();
    m_dataStyle = ar.ReadUInt32();
    m_labelStyle = ar.ReadUInt32();
    m_legendStyle = ar.ReadUInt32();
    m_displayFlags = ar.ReadUInt32();
    m_changed = ar.ReadBool();
    m_lineColor = ar.ReadUInt32();
    m_lineWidth = ar.ReadInt32();
    m_firstColor = ar.ReadUInt32();
    m_secondColor = ar.ReadUInt32();
    m_fillAngle = ar.ReadDouble();
    m_xAngle = ar.ReadDouble();
    m_yAngle = ar.ReadDouble();
}

SRGraphComponent::SRGraphComponent(std::int32_t kind, std::string name)
    : m_kind(kind), m_name(std::move(name))
{
}

void SRGraphComponent::SetRect(double left, double top, double right, double bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void SRGraphComponent::SetFont(std::int32_t size, std::uint32_t flags, const std::string& face)
{
    m_fontFlags = flags;
    // With the automatic flag the caller's size is dropped: size 24 is stored as 10 with the flag
    // and as 24 without it.
    m_fontSize = (flags & SRGFontAutoSize) ? 10 : size;
    m_fontFace = face;
}

void SRGraphComponent::Write(archive::Writer& ar) const
{
    ar.WriteInt32(m_kind);
    ar.WriteText(m_name);
    ar.WriteDouble(m_left);
    ar.WriteDouble(m_top);
    ar.WriteDouble(m_right);
    ar.WriteDouble(m_bottom);
    ar.WriteInt32(m_units);
    m_style.Write(ar);
    ar.WriteText(m_text);
    ar.WriteUInt32(m_textColor);
    ar.WriteText(m_fontFace);
    ar.WriteInt32(m_fontSize);
    ar.WriteUInt32(m_fontFlags);
    ar.WriteInt32(m_alignment);
    ar.WriteText(m_formatX);
    ar.WriteText(m_formatY);
    ar.WriteText(m_formatZ);
}

// The result belongs to no chart yet; the chart's reader attaches it once the whole record is in.
// If a read throws midway, the unique_ptr frees the half-filled component.
std::unique_ptr<SRGraphComponent> SRGraphComponent::Read(archive::Reader& ar)
{
    // Read in a statement of its own, because C++ does not fix the order in which the arguments of
    // one call are evaluated, and the kind comes before the name in the record.
    const std::int32_t kind = ar.ReadInt32();
    auto component = std::make_unique<SRGraphComponent>(kind, ar.ReadText());
    component->m_left = ar.ReadDouble();
    component->m_top = ar.ReadDouble();
    component->m_right = ar.ReadDouble();
    component->m_bottom = ar.ReadDouble();
    component->m_units = ar.ReadInt32();
    component->m_style.Read(ar);
    component->m_text = ar.ReadText();
    component->m_textColor = ar.ReadUInt32();
    component->m_fontFace = ar.ReadText();
    component->m_fontSize = ar.ReadInt32();
    component->m_fontFlags = ar.ReadUInt32();
    component->m_alignment = ar.ReadInt32();
    component->m_formatX = ar.ReadText();
    component->m_formatY = ar.ReadText();
    component->m_formatZ = ar.ReadText();
    return component;
}

SRGraph::SRGraph() = default;
SRGraph::~SRGraph() = default;

void SRGraph::Reset()
{
    m_components.clear();
    m_groups.clear();
    m_graphTitle.clear();
    m_titleFlag = 0;
}

// Components and title stay, so the same chart can be filled again. References got earlier from
// Group or DataItem are dead after this.
void SRGraph::EmptyData()
{
    m_groups.clear();
}

SRGraphComponent& SRGraph::AddComponent(std::unique_ptr<SRGraphComponent> component)
{
    // Attached before the move, which leaves the argument null. The component lives on the heap,
    // so the returned reference survives later growth of the list and ends only when the component
    // is removed or replaced.
    component->Attach(this);
    m_components.push_back(std::move(component));
    return *m_components.back();
}

// Names are not kept unique. Of two equal ones the earlier added is found, and RemoveComponent
// takes the same one, after which the other comes to light.
SRGraphComponent* SRGraph::FindComponent(const std::string& name) const
{
    for (const auto& component : m_components)
        if (component->m_name == name)
            return component.get();
    return nullptr;
}

// For components of kinds 1, 2, 1 a search for kind 1 gives the first entry, or the third when
// last is set. Null means there is none of that kind.
SRGraphComponent* SRGraph::FindComponentOfKind(std::int32_t kind, bool last) const
{
    SRGraphComponent* found = nullptr;
    for (const auto& component : m_components) {
        if (component->m_kind != kind)
            continue;
        found = component.get();
        if (!last)
            break;
    }
    return found;
}

bool SRGraph::RemoveComponent(const std::string& name)
{
    const auto found = std::find_if(m_components.begin(), m_components.end(),
                                    [&](const auto& component) {
                                        return component->m_name == name;
                                    });
    if (found == m_components.end())
        return false;
    m_components.erase(found);
    return true;
}

SRGraphStyle SRGraph::DefaultGroupStyle(int group)
{
    SRGraphStyle style;
    // The palette has ten colours and starts over: group 10 gets the colour of group 0, group 13
    // that of group 3.
    const std::uint32_t colour = Palette[static_cast<std::size_t>(group) % std::size(Palette)];
    style.m_firstColor = colour;
    style.m_secondColor = ChartRgb(255, 255, 255);
    style.m_lineColor = colour;
    style.m_lineWidth = 2;
    // Each value lies inside its mask: 32 is 0x20 within 0xF0, and 1 is within 0xF.
    SRGraphStyle::SetBits(style.m_dataStyle, 0xF0, 32);
    SRGraphStyle::SetBits(style.m_dataStyle, 0xF, 1);
    return style;
}

// Asking for group 3 of an empty chart makes groups 0 to 3, each with the default style of its own
// number. The group number must be zero or more. A later call that adds groups may move the
// vector's storage, so the reference is not to be kept across it.
SRGraphDataGroup& SRGraph::Group(int group)
{
    while (static_cast<int>(m_groups.size()) <= group) {
        SRGraphDataGroup added;
        added.m_style = DefaultGroupStyle(static_cast<int>(m_groups.size()));
        m_groups.push_back(std::move(added));
    }
    return m_groups[static_cast<std::size_t>(group)];
}

SRGraphDataItem& SRGraph::DataItem(int index, int group)
{
    SRGraphDataGroup& data = Group(group);
    while (static_cast<int>(data.m_items.size()) <= index) {
        SRGraphDataItem item;
        // The group's style is copied at this moment; a later change to the group's style does not
        // reach items that exist already. Asking for index 4 when there are two items adds 2, 3
        // and 4, so even a mere look at a cell creates it.
        item.m_style = data.m_style;
        data.m_items.push_back(std::move(item));
    }
    return data.m_items[static_cast<std::size_t>(index)];
}

void SRGraph::SetValue(int index, int group, double value)
{
    DataItem(index, group).m_value = value;
}

void SRGraph::SetHeader(int group, const std::string& header)
{
    Group(group).m_header = header;
}

// The longest group decides: groups of 3, 5 and 0 items give 5, and a chart without groups gives
// 0.
int SRGraph::GetIndexCount() const
{
    std::size_t count = 0;
    for (const auto& group : m_groups)
        count = std::max(count, group.m_items.size());
    return static_cast<int>(count);
}

void SRGraph::Serialize(archive::Writer& ar, bool withData) const
{
    ar.WriteUInt32(GraphSchema);
    ar.WriteText(m_graphTitle);
    ar.WriteInt32(m_titleFlag);
    ar.WriteUInt32(static_cast<std::uint32_t>(m_components.size()));
    for (const auto& component : m_components)
        component->Write(ar);
    // The flag goes into the record, so the reader knows whether groups follow or the record ends
    // here.
    ar.WriteBool(withData);
    if (!withData)
        return;
    ar.WriteUInt32(static_cast<std::uint32_t>(m_groups.size()));
    for (const auto& group : m_groups) {
        ar.WriteText(group.m_header);
        group.m_style.Write(ar);
        ar.WriteUInt32(static_cast<std::uint32_t>(group.m_items.size()));
        for (const auto& item : group.m_items) {
            ar.WriteDouble(item.m_value);
            ar.WriteText(item.m_text);
            item.m_style.Write(ar);
        }
    }
}

void SRGraph::Serialize(archive::Reader& ar)
{
    if (ar.ReadUInt32() != GraphSchema)
        throw CArchiveException(CArchiveException::Cause::BadSchema);
    std::string title = ar.ReadText();
    const std::int32_t titleFlag = ar.ReadInt32();
    std::vector<std::unique_ptr<SRGraphComponent>> components;
    const std::uint32_t count = ReadCountChecked(ar, 8);
    for (std::uint32_t i = 0; i < count; ++i)
        components.push_back(SRGraphComponent::Read(ar));
    std::vector<SRGraphDataGroup> groups;
    const bool withData = ar.ReadBool();
    if (withData) {
        const std::uint32_t groupCount = ReadCountChecked(ar, 8);
        for (std::uint32_t g = 0; g < groupCount; ++g) {
            SRGraphDataGroup group;
            group.m_header = ar.ReadText();
            group.m_style.Read(ar);
            const std::uint32_t itemCount = ReadCountChecked(ar, 9);
            for (std::uint32_t i = 0; i < itemCount; ++i) {
                SRGraphDataItem item;
                item.m_value = ar.ReadDouble();
                item.m_text = ar.ReadText();
                item.m_style.Read(ar);
                group.m_items.push_back(std::move(item));
            }
            groups.push_back(std::move(group));
        }
    }
    // Read whole before anything changes: a damaged record leaves the chart as it was.
    m_graphTitle = std::move(title);
    m_titleFlag = titleFlag;
    m_components = std::move(components);
    // The components were read without a chart, so each is pointed at this one now.
    for (auto& component : m_components)
        component->Attach(this);
    // A record written without data changes only title and components; the groups already in the
    // chart stay.
    if (withData)
        m_groups = std::move(groups);
}

void SRGraph::CopyFrom(const SRGraph& source)
{
    // Copying a chart onto itself would replace each component by a new object and leave the
    // pointers callers hold dangling.
    if (&source == this)
        return;
    archive::Writer writer;
    source.Serialize(writer, true);
    archive::Reader reader(writer.Bytes());
    Reset();
    Serialize(reader);
}
