// The chart model of the runtime's charts: named components with their kind, rectangle and
// style record, and data groups of items with values, labels and styles. The settings pages
// edit it and the stored options hold it; a QChart is drawn from it (ChartBuilder.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace archive {
class Reader;
class Writer;
}

// Colours are 0x00BBGGRR, as stored.
constexpr std::uint32_t ChartRgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8)
           | (static_cast<std::uint32_t>(blue) << 16);
}

// The style record every component embeds and every data group and item has.
class SRGraphStyle
{
public:
    // Component style word: frame type bits 0-3, shadow 4-7, fill type 8-11.
    std::uint32_t m_componentStyle = 0;
    // Data style word: line type bits 0-3, fill type 4-7, object type 8-15, graph type
    // 16-23, axis style 24-31.
    std::uint32_t m_dataStyle = 0;
    // Label word: label style bits 4-7, legend key style 12-15.
    std::uint32_t m_labelStyle = 0;
    // Legend word: arrangement bits 0-7.
    std::uint32_t m_legendStyle = 0;
    // Display flags: bits 8, 11, 12, 13, 15, 16 hide parts of the display; 27 log scale.
    std::uint32_t m_displayFlags = 0;
    bool m_changed = false;
    std::uint32_t m_lineColor = 0;
    std::int32_t m_lineWidth = 1;
    std::uint32_t m_firstColor = 0;
    std::uint32_t m_secondColor = 0;
    double m_fillAngle = 0;
    double m_xAngle = 0;
    double m_yAngle = 0;

    std::uint32_t GetFrameType() const { return m_componentStyle & 0xF; }
    std::uint32_t GetShadow() const { return m_componentStyle & 0xF0; }
    std::uint32_t GetComponentFill() const { return m_componentStyle & 0xF00; }
    std::uint32_t GetLineType() const { return m_dataStyle & 0xF; }
    std::uint32_t GetDataFill() const { return m_dataStyle & 0xF0; }
    std::uint32_t GetObjectType() const { return m_dataStyle & 0xFF00; }
    std::uint32_t GetGraphType() const { return m_dataStyle & 0xFF0000; }
    std::uint32_t GetAxisStyle() const { return m_dataStyle & 0xFF000000; }
    std::uint32_t GetLabelStyle() const { return m_labelStyle & 0xF0; }
    std::uint32_t GetLegendKeyStyle() const { return m_labelStyle & 0xF000; }
    std::uint32_t GetLegendArrangement() const { return m_legendStyle & 0xFF; }
    // Writes `code` into the bits of `mask`, keeping the other bits of the word.
    static void SetBits(std::uint32_t& word, std::uint32_t mask, std::uint32_t code)
    {
        word = (word & ~mask) | (code & mask);
    }

    void Write(archive::Writer& ar) const;
    void Read(archive::Reader& ar);
    bool operator==(const SRGraphStyle&) const = default;
};

// Component kinds, by the chart's kind codes.
enum SRGraphKind : std::int32_t {
    SRGKindTitle = 53527,
    SRGKindDisplay = 53528,
    SRGKindLegend = 53530,
    SRGKindLabel = 53531,
    SRGKindDataList = 53555,
    SRGKindDataItem = 53556,
    SRGKindValue = 53557,
};

// Font style flags of a text component.
constexpr std::uint32_t SRGFontBold = 0x1;
constexpr std::uint32_t SRGFontItalic = 0x2;
constexpr std::uint32_t SRGFontUnderline = 0x4;
constexpr std::uint32_t SRGFontStrikeOut = 0x8;
constexpr std::uint32_t SRGFontAutoSize = 0x10;

class SRGraph;

// A component: title, display, legend or label. One class for every kind; the kind says
// which members count.
class SRGraphComponent
{
public:
    SRGraphComponent(std::int32_t kind, std::string name);

    std::int32_t m_kind;
    std::string m_name;
    // Rectangle edges in m_units (3: percent of the chart); -1 leaves an edge to the chart.
    double m_left = -1, m_top = -1, m_right = -1, m_bottom = -1;
    std::int32_t m_units = 3;
    SRGraphStyle m_style;
    // Text components.
    std::string m_text;
    std::uint32_t m_textColor = 0;
    std::string m_fontFace = "DejaVu Sans";
    std::int32_t m_fontSize = 10;
    std::uint32_t m_fontFlags = 0;
    // 0 left, 1 right, 2 centre.
    std::int32_t m_alignment = 2;
    // Display: value formats of the axes (printf-style).
    std::string m_formatX, m_formatY, m_formatZ;
    // The chart the component belongs to; set by SRGraph::AddComponent and Attach.
    SRGraph* m_graph = nullptr;
    bool m_updated = false;

    void SetMeasurement(std::int32_t units) { m_units = units; }
    void SetRect(double left, double top, double right, double bottom);
    // Sets size, flags and face in one call; with the automatic size flag the size is 10.
    void SetFont(std::int32_t size, std::uint32_t flags, const std::string& face);
    void Attach(SRGraph* graph) { m_graph = graph; }
    void Update(bool changed) { m_updated = changed; }

    void Write(archive::Writer& ar) const;
    static std::unique_ptr<SRGraphComponent> Read(archive::Reader& ar);
};

class SRGraphDataItem
{
public:
    double m_value = 0;
    std::string m_text;
    SRGraphStyle m_style;
};

class SRGraphDataGroup
{
public:
    std::string m_header;
    SRGraphStyle m_style;
    std::vector<SRGraphDataItem> m_items;
};

class SRGraph
{
public:
    SRGraph();
    ~SRGraph();
    SRGraph(const SRGraph&) = delete;
    SRGraph& operator=(const SRGraph&) = delete;

    // The full reset: no components, no data, no title.
    void Reset();
    // The reset before stored settings are read: components go, data stays.
    void ResetSettings() { m_components.clear(); }
    // Empties the data (groups and items); components stay.
    void EmptyData();

    SRGraphComponent& AddComponent(std::unique_ptr<SRGraphComponent> component);
    SRGraphComponent* FindComponent(const std::string& name) const;
    // The first component of the kind, or null; `last` gives the last one instead.
    SRGraphComponent* FindComponentOfKind(std::int32_t kind, bool last = false) const;
    bool RemoveComponent(const std::string& name);
    const std::vector<std::unique_ptr<SRGraphComponent>>& Components() const
    {
        return m_components;
    }

    // Groups and items are made as they are first named; a new group takes the next colour
    // of the chart's palette.
    void SetValue(int index, int group, double value);
    void SetHeader(int group, const std::string& header);
    SRGraphDataGroup& Group(int group);
    SRGraphDataItem& DataItem(int index, int group);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // Rows: the largest item count of the groups.
    int GetIndexCount() const;
    const std::vector<SRGraphDataGroup>& Groups() const { return m_groups; }
    std::vector<SRGraphDataGroup>& Groups() { return m_groups; }
    // The default style of group `group` (its palette colour, solid fill).
    static SRGraphStyle DefaultGroupStyle(int group);

    // The title text passed with each data load, and its flag.
    void SetGraphTitle(const std::string& title, int flag)
    {
        m_graphTitle = title;
        m_titleFlag = flag;
    }
    const std::string& GraphTitle() const { return m_graphTitle; }

    // The chart's own settings: components, their styles and texts. With data, the data
    // groups and items too (a copy of the chart).
    void Serialize(archive::Writer& ar, bool withData) const;
    // Reads what Serialize wrote into this chart, replacing components (and data when the
    // record holds it).
    void Serialize(archive::Reader& ar);
    // A whole copy of `source` (components and data) through the stored form.
    void CopyFrom(const SRGraph& source);
    // The data switch the data load sets.
    int m_dataSwitch = 0;

private:
    std::vector<std::unique_ptr<SRGraphComponent>> m_components;
    std::vector<SRGraphDataGroup> m_groups;
    std::string m_graphTitle;
    int m_titleFlag = 0;
};
