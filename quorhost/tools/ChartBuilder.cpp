// The QChart of a chart model: series by graph type, axes with the display's value formats,
// title, legend and axis captions from the text components, colours and fills from the
// styles of the groups and components.
#include "tools/ChartBuilder.h"

#include "tools/SRGraph.h"

#include <ui/QtText.h>

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QLogValueAxis>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPolarChart>
#include <QScatterSeries>
#include <QSet>
#include <QStackedBarSeries>
#include <QBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tools {

namespace {

constexpr const char* XLabelName = "Метка_X";
constexpr const char* YLabelName = "Метка_Y";

// Display flags that hide parts of the display.
constexpr std::uint32_t HideXGrid = 1u << 16;
constexpr std::uint32_t HideYGrid = 1u << 15;
constexpr std::uint32_t HideXMarkers = 1u << 12;
constexpr std::uint32_t HideYMarkers = 1u << 11;
constexpr std::uint32_t LogScale = 1u << 27;
constexpr int MostCategories = 200;

QColor ColorOf(std::uint32_t rgb)
{
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

// A fill from a fill code: none, solid, or a gradient from the first colour to the second
// (vertical, horizontal or at the style's angle).
QBrush BrushOf(const SRGraphStyle& style, std::uint32_t fill, bool componentCodes)
{
    const std::uint32_t solid = componentCodes ? 256 : 32;
    const std::uint32_t vertical = componentCodes ? 512 : 48;
    const std::uint32_t horizontal = componentCodes ? 768 : 64;
    const std::uint32_t angled = componentCodes ? 1024 : 80;
    const QColor first = ColorOf(style.m_firstColor);
    const QColor second = ColorOf(style.m_secondColor);
    if (fill == 0)
        return componentCodes ? QBrush(Qt::NoBrush) : QBrush(first);
    if (fill == solid || (!componentCodes && fill == 16))
        return QBrush(first);
    QLinearGradient gradient;
    gradient.setCoordinateMode(QGradient::ObjectMode);
    if (fill == vertical) {
        gradient.setStart(0, 0);
        gradient.setFinalStop(0, 1);
    } else if (fill == horizontal) {
        gradient.setStart(0, 0);
        gradient.setFinalStop(1, 0);
    } else if (fill == angled) {
        const double radians = style.m_fillAngle * M_PI / 180.0;
        gradient.setStart(0.5 - 0.5 * std::cos(radians), 0.5 + 0.5 * std::sin(radians));
        gradient.setFinalStop(0.5 + 0.5 * std::cos(radians), 0.5 - 0.5 * std::sin(radians));
    } else {
        return QBrush(first);
    }
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    return QBrush(gradient);
}

QPen PenOf(const SRGraphStyle& style)
{
    QPen pen(ColorOf(style.m_lineColor));
    pen.setWidth(std::max(0, style.m_lineWidth));
    switch (style.GetLineType()) {
    case 0: pen.setStyle(Qt::NoPen); break;
    case 5: pen.setStyle(Qt::DashLine); break;
    case 6: pen.setStyle(Qt::DotLine); break;
    case 7: pen.setStyle(Qt::DashDotLine); break;
    case 8: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

QFont FontOf(const SRGraphComponent& component)
{
    QFont font(ui::ToQString(component.m_fontFace));
    font.setPointSize(std::max(1, component.m_fontSize));
    font.setBold(component.m_fontFlags & SRGFontBold);
    font.setItalic(component.m_fontFlags & SRGFontItalic);
    font.setUnderline(component.m_fontFlags & SRGFontUnderline);
    font.setStrikeOut(component.m_fontFlags & SRGFontStrikeOut);
    return font;
}

QStringList Categories(const SRGraph& graph)
{
    QStringList labels;
    QSet<QString> taken;
    const int count = graph.GetIndexCount();
    labels.reserve(count);
    taken.reserve(count);
    for (int index = 0; index < count; ++index) {
        QString label;
        for (const auto& group : graph.Groups())
            if (index < static_cast<int>(group.m_items.size())) {
                label = ui::ToQString(group.m_items[static_cast<std::size_t>(index)].m_text);
                break;
            }
        // Equal category texts would merge into one category.
        while (taken.contains(label))
            label += QLatin1Char(' ');
        taken.insert(label);
        labels << label;
    }
    return labels;
}

bool ShowsValueLabels(std::uint32_t labelStyle)
{
    return labelStyle >= 32 && labelStyle <= 128;
}

QString BarLabelFormat(std::uint32_t labelStyle)
{
    switch (labelStyle) {
    case 48: return QStringLiteral("@value %");
    default: return QStringLiteral("@value");
    }
}

void StyleValueAxis(QAbstractAxis& axis, const std::string& format, bool grid, bool markers)
{
    // A format that is not one number's is not handed on: Qt would fill it with a number.
    const bool usable = !format.empty() && IsChartValueFormat(format);
    if (auto* values = qobject_cast<QValueAxis*>(&axis)) {
        if (usable)
            values->setLabelFormat(ui::ToQString(format));
    } else if (auto* logarithmic = qobject_cast<QLogValueAxis*>(&axis)) {
        if (usable)
            logarithmic->setLabelFormat(ui::ToQString(format));
    }
    axis.setGridLineVisible(grid);
    axis.setLabelsVisible(markers);
}

QAbstractAxis* MakeValueAxis(bool logarithmic)
{
    if (logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        return axis;
    }
    return new QValueAxis;
}

class Builder
{
public:
    Builder(const SRGraph& graph, const ChartPointHover& hover) : m_graph(graph), m_hover(hover)
    {
        m_display = graph.FindComponentOfKind(SRGKindDisplay, true);
        if (m_display)
            m_style = m_display->m_style;
        m_kind = SeriesKindOf(m_style.GetGraphType());
    }

    QChart* Build()
    {
        const bool polar = m_kind == ChartSeriesKind::Polar || m_kind == ChartSeriesKind::PolarArea;
        m_chart = polar ? new QPolarChart : new QChart;
        m_chart->setAnimationOptions(QChart::NoAnimation);
        m_chart->legend()->hide();
        ApplyComponents();
        switch (m_kind) {
        case ChartSeriesKind::Bars:
        case ChartSeriesKind::HorizontalBars:
        case ChartSeriesKind::StackedBars:
        case ChartSeriesKind::PercentBars:
        case ChartSeriesKind::HorizontalPercentBars: AddBars(); break;
        case ChartSeriesKind::Pie: AddPies(); break;
        case ChartSeriesKind::Polar:
        case ChartSeriesKind::PolarArea: AddPolar(); break;
        default: AddPointSeries(); break;
        }
        return m_chart;
    }

private:
    void ApplyComponents()
    {
        for (const auto& component : m_graph.Components()) {
            switch (component->m_kind) {
            case SRGKindTitle:
                m_chart->setTitle(ui::ToQString(component->m_text));
                m_chart->setTitleFont(FontOf(*component));
                m_chart->setTitleBrush(ColorOf(component->m_textColor));
                break;
            case SRGKindLegend: ApplyLegend(*component); break;
            case SRGKindDisplay: ApplyDisplay(*component); break;
            case SRGKindLabel:
                if (component->m_name == XLabelName)
                    m_xLabel = component.get();
                else if (component->m_name == YLabelName)
                    m_yLabel = component.get();
                break;
            default: break;
            }
        }
    }

    void ApplyLegend(const SRGraphComponent& legend)
    {
        QLegend* shown = m_chart->legend();
        shown->show();
        shown->setFont(FontOf(legend));
        shown->setLabelColor(ColorOf(legend.m_textColor));
        Qt::Alignment side = Qt::AlignBottom;
        if (legend.m_left >= 50)
            side = Qt::AlignRight;
        else if (legend.m_right >= 0 && legend.m_right <= 50)
            side = Qt::AlignLeft;
        else if (legend.m_bottom >= 0 && legend.m_bottom <= 50)
            side = Qt::AlignTop;
        shown->setAlignment(side);
        shown->setMarkerShape(legend.m_style.GetLegendKeyStyle() == 8192
                                          || legend.m_style.GetLegendKeyStyle() == 16384
                                      ? QLegend::MarkerShapeFromSeries
                                      : QLegend::MarkerShapeRectangle);
        const QBrush fill = BrushOf(legend.m_style, legend.m_style.GetComponentFill(), true);
        shown->setBrush(fill);
        shown->setBackgroundVisible(fill.style() != Qt::NoBrush);
    }

    void ApplyDisplay(const SRGraphComponent& display)
    {
        const QBrush fill = BrushOf(display.m_style, display.m_style.GetComponentFill(), true);
        if (fill.style() != Qt::NoBrush) {
            m_chart->setPlotAreaBackgroundBrush(fill);
            m_chart->setPlotAreaBackgroundVisible(true);
        }
        if (display.m_style.GetFrameType() != 0)
            m_chart->setBackgroundPen(QPen(ColorOf(display.m_style.m_lineColor),
                                           display.m_style.GetFrameType() >= 4 ? 3 : 1));
        m_chart->setDropShadowEnabled(display.m_style.GetShadow() != 0);
    }

    std::string FormatX() const { return m_display ? m_display->m_formatX : std::string(); }
    std::string FormatY() const { return m_display ? m_display->m_formatY : std::string(); }
    bool Flag(std::uint32_t bit) const { return m_style.m_displayFlags & bit; }
    bool Logarithmic() const
    {
        return Flag(LogScale) || m_kind == ChartSeriesKind::LogScatter;
    }

    void Caption(QAbstractAxis& axis, const SRGraphComponent* label)
    {
        if (!label || label->m_text.empty())
            return;
        axis.setTitleText(ui::ToQString(label->m_text));
        axis.setTitleFont(FontOf(*label));
        axis.setTitleBrush(ColorOf(label->m_textColor));
    }

    void AddBars()
    {
        QAbstractBarSeries* series = nullptr;
        switch (m_kind) {
        case ChartSeriesKind::HorizontalBars: series = new QHorizontalBarSeries; break;
        case ChartSeriesKind::StackedBars: series = new QStackedBarSeries; break;
        case ChartSeriesKind::PercentBars: series = new QPercentBarSeries; break;
        case ChartSeriesKind::HorizontalPercentBars:
            series = new QHorizontalPercentBarSeries;
            break;
        default: series = new QBarSeries; break;
        }
        const std::uint32_t labels = m_style.GetLabelStyle();
        for (int g = 0; g < m_graph.GetGroupCount(); ++g) {
            const SRGraphDataGroup& group = m_graph.Groups()[static_cast<std::size_t>(g)];
            auto* set = new QBarSet(ui::ToQString(group.m_header));
            for (const auto& item : group.m_items)
                *set << item.m_value;
            set->setBrush(BrushOf(group.m_style, group.m_style.GetDataFill(), false));
            set->setPen(PenOf(group.m_style));
            if (m_hover)
                QObject::connect(set, &QBarSet::hovered, m_chart,
                                 [hover = m_hover, g](bool status, int index) {
                                     if (status)
                                         hover(index, g);
                                 });
            series->append(set);
        }
        if (ShowsValueLabels(labels)) {
            series->setLabelsVisible(true);
            series->setLabelsFormat(BarLabelFormat(labels));
        }
        m_chart->addSeries(series);
        const bool horizontal = m_kind == ChartSeriesKind::HorizontalBars
                                || m_kind == ChartSeriesKind::HorizontalPercentBars;
        auto* categories = new QBarCategoryAxis;
        categories->append(Categories(m_graph));
        QAbstractAxis* values = MakeValueAxis(Flag(LogScale));
        m_chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        m_chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(categories);
        series->attachAxis(values);
        if (m_kind != ChartSeriesKind::PercentBars
            && m_kind != ChartSeriesKind::HorizontalPercentBars
            && m_kind != ChartSeriesKind::StackedBars)
            SetValueRange(*values, true);
        StyleValueAxis(*categories, {}, !Flag(HideXGrid), !Flag(HideXMarkers));
        StyleValueAxis(*values, FormatY(), !Flag(HideYGrid), !Flag(HideYMarkers));
        Caption(*categories, horizontal ? m_yLabel : m_xLabel);
        Caption(*values, horizontal ? m_xLabel : m_yLabel);
    }

    void AddPies()
    {
        const int count = m_graph.GetGroupCount();
        const std::uint32_t labels = m_style.GetLabelStyle();
        for (int g = 0; g < count; ++g) {
            const SRGraphDataGroup& group = m_graph.Groups()[static_cast<std::size_t>(g)];
            auto* series = new QPieSeries;
            series->setName(ui::ToQString(group.m_header));
            int index = 0;
            for (const auto& item : group.m_items) {
                QPieSlice* slice = series->append(ui::ToQString(item.m_text),
                                                  std::max(0.0, item.m_value));
                // A pie's slices are told apart by colour: slice i takes colour i.
                SRGraphStyle sliceStyle = SRGraph::DefaultGroupStyle(index);
                sliceStyle.m_dataStyle = item.m_style.m_dataStyle;
                slice->setBrush(BrushOf(sliceStyle, sliceStyle.GetDataFill(), false));
                slice->setLabelVisible(ShowsValueLabels(labels) || labels == 0 || labels == 16);
                if (labels == 48 || labels == 64)
                    slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label())
                                        .arg(100.0 * slice->percentage(), 0, 'f', 1));
                if (m_hover)
                    QObject::connect(slice, &QPieSlice::hovered, m_chart,
                                     [hover = m_hover, g, index](bool state) {
                                         if (state)
                                             hover(index, g);
                                     });
                ++index;
            }
            const double width = 1.0 / std::max(1, count);
            series->setHorizontalPosition(width * (g + 0.5));
            series->setPieSize(std::min(0.8, width * 0.9));
            m_chart->addSeries(series);
            // The slices of every pie are the same rows: the legend names them once.
            if (g > 0)
                for (QLegendMarker* marker : m_chart->legend()->markers(series))
                    marker->setVisible(false);
        }
        // Slices are named in the legend; a pie has no axes.
        if (m_chart->legend()->isVisible())
            m_chart->legend()->setShowToolTips(true);
    }

    QXYSeries* LineOf(int g, bool scatter)
    {
        const SRGraphDataGroup& group = m_graph.Groups()[static_cast<std::size_t>(g)];
        QXYSeries* line = nullptr;
        if (scatter) {
            auto* points = new QScatterSeries;
            points->setMarkerSize(8 + 2 * std::max(0, group.m_style.m_lineWidth - 1));
            points->setColor(ColorOf(group.m_style.m_firstColor));
            points->setBorderColor(ColorOf(group.m_style.m_lineColor));
            line = points;
        } else {
            auto* plain = new QLineSeries;
            plain->setPen(PenOf(group.m_style));
            line = plain;
            const std::uint32_t object = group.m_style.GetObjectType();
            line->setPointsVisible(object == 512 || object == 768 || object >= 3072);
        }
        line->setName(ui::ToQString(group.m_header));
        // The points go in at once: one change of the series instead of one a point.
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(group.m_items.size()));
        int index = 0;
        for (const auto& item : group.m_items) {
            const double value = item.m_value;
            // A logarithmic axis has no place for values of 0 and below.
            if (!(Logarithmic() && value <= 0))
                points.append(QPointF(index, value));
            ++index;
        }
        line->append(points);
        if (m_hover)
            QObject::connect(line, &QXYSeries::hovered, m_chart,
                             [hover = m_hover, g](const QPointF& point, bool state) {
                                 if (state)
                                     hover(static_cast<int>(std::lround(point.x())), g);
                             });
        return line;
    }

    void AddPointSeries()
    {
        const bool scatter = m_kind == ChartSeriesKind::Scatter
                             || m_kind == ChartSeriesKind::LogScatter;
        const bool area = m_kind == ChartSeriesKind::Area;
        QAbstractAxis* xAxis = nullptr;
        // Thousands of row texts cannot be read on an axis, and laying them out costs more
        // than the whole chart: past MostCategories rows the axis counts the rows.
        if (scatter || m_graph.GetIndexCount() > MostCategories) {
            auto* values = new QValueAxis;
            values->setRange(-0.5, std::max(0, m_graph.GetIndexCount() - 1) + 0.5);
            xAxis = values;
            StyleValueAxis(*xAxis, FormatX(), !Flag(HideXGrid), !Flag(HideXMarkers));
        } else {
            auto* categories = new QBarCategoryAxis;
            categories->append(Categories(m_graph));
            xAxis = categories;
            StyleValueAxis(*xAxis, {}, !Flag(HideXGrid), !Flag(HideXMarkers));
        }
        QAbstractAxis* yAxis = MakeValueAxis(Logarithmic());
        StyleValueAxis(*yAxis, FormatY(), !Flag(HideYGrid), !Flag(HideYMarkers));
        m_chart->addAxis(xAxis, Qt::AlignBottom);
        m_chart->addAxis(yAxis, Qt::AlignLeft);
        Caption(*xAxis, m_xLabel);
        Caption(*yAxis, m_yLabel);
        for (int g = 0; g < m_graph.GetGroupCount(); ++g) {
            QXYSeries* line = LineOf(g, scatter);
            QAbstractSeries* series = line;
            if (area) {
                const SRGraphDataGroup& group = m_graph.Groups()[static_cast<std::size_t>(g)];
                auto* filled = new QAreaSeries(static_cast<QLineSeries*>(line));
                line->setParent(filled);
                filled->setName(line->name());
                QBrush brush = BrushOf(group.m_style, group.m_style.GetDataFill(), false);
                // Areas lie over each other: each lets the ones behind it show.
                if (brush.style() == Qt::SolidPattern) {
                    QColor colour = brush.color();
                    colour.setAlpha(170);
                    brush.setColor(colour);
                }
                filled->setBrush(brush);
                filled->setPen(PenOf(group.m_style));
                series = filled;
            }
            m_chart->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
        SetValueRange(*yAxis, area);
    }

    void AddPolar()
    {
        auto* polar = static_cast<QPolarChart*>(m_chart);
        auto* angular = new QValueAxis;
        const int count = std::max(1, m_graph.GetIndexCount());
        angular->setRange(0, count);
        angular->setTickCount(count + 1);
        angular->setLabelFormat(QStringLiteral("%d"));
        QAbstractAxis* radial = MakeValueAxis(Flag(LogScale));
        StyleValueAxis(*angular, {}, !Flag(HideXGrid), !Flag(HideXMarkers));
        StyleValueAxis(*radial, FormatY(), !Flag(HideYGrid), !Flag(HideYMarkers));
        // The polar chart does not widen its radial axis to the data: the range is set here.
        if (auto* values = qobject_cast<QValueAxis*>(radial)) {
            double lowest = 0;
            double highest = 1;
            for (const auto& group : m_graph.Groups())
                for (const auto& item : group.m_items) {
                    lowest = std::min(lowest, item.m_value);
                    highest = std::max(highest, item.m_value);
                }
            values->setRange(lowest, highest);
            values->applyNiceNumbers();
        }
        polar->addAxis(angular, QPolarChart::PolarOrientationAngular);
        polar->addAxis(radial, QPolarChart::PolarOrientationRadial);
        for (int g = 0; g < m_graph.GetGroupCount(); ++g) {
            auto* line = static_cast<QLineSeries*>(LineOf(g, false));
            // The web closes on its first point.
            if (line->count() > 0)
                line->append(count, line->at(0).y());
            QAbstractSeries* series = line;
            if (m_kind == ChartSeriesKind::PolarArea) {
                const SRGraphDataGroup& group = m_graph.Groups()[static_cast<std::size_t>(g)];
                auto* filled = new QAreaSeries(line);
                line->setParent(filled);
                filled->setName(line->name());
                QColor colour = ColorOf(group.m_style.m_firstColor);
                colour.setAlpha(128);
                filled->setBrush(colour);
                filled->setPen(PenOf(group.m_style));
                series = filled;
            }
            polar->addSeries(series);
            series->attachAxis(angular);
            series->attachAxis(radial);
        }
    }

    // An axis shared by several series keeps the range of the first one attached: the range
    // of the whole data is set instead (from 0 for bars and areas).
    void SetValueRange(QAbstractAxis& axis, bool fromZero) const
    {
        bool any = false;
        double lowest = 0, highest = 0;
        for (const auto& group : m_graph.Groups())
            for (const auto& item : group.m_items) {
                if (qobject_cast<QLogValueAxis*>(&axis) && item.m_value <= 0)
                    continue;
                lowest = any ? std::min(lowest, item.m_value) : item.m_value;
                highest = any ? std::max(highest, item.m_value) : item.m_value;
                any = true;
            }
        if (!any)
            return;
        if (auto* values = qobject_cast<QValueAxis*>(&axis)) {
            if (fromZero) {
                lowest = std::min(lowest, 0.0);
                highest = std::max(highest, 0.0);
            }
            if (highest == lowest)
                highest = lowest + 1;
            values->setRange(lowest, highest);
            values->applyNiceNumbers();
        } else if (auto* logarithmic = qobject_cast<QLogValueAxis*>(&axis)) {
            logarithmic->setRange(lowest / 2, highest * 2);
        }
    }

    const SRGraph& m_graph;
    const ChartPointHover& m_hover;
    const SRGraphComponent* m_display = nullptr;
    const SRGraphComponent* m_xLabel = nullptr;
    const SRGraphComponent* m_yLabel = nullptr;
    SRGraphStyle m_style;
    ChartSeriesKind m_kind = ChartSeriesKind::Line;
    QChart* m_chart = nullptr;
};

}

ChartSeriesKind SeriesKindOf(std::uint32_t graphType)
{
    if (graphType > 0xFF)
        graphType >>= 16;
    switch (graphType & 0xFF) {
    case 0x02: case 0x0C: case 0x10: case 0x28: return ChartSeriesKind::HorizontalBars;
    case 0x03: case 0x09: case 0x0B: case 0x0F: case 0x27: return ChartSeriesKind::Bars;
    case 0x0E: return ChartSeriesKind::StackedBars;
    case 0x31: return ChartSeriesKind::PercentBars;
    case 0x32: return ChartSeriesKind::HorizontalPercentBars;
    case 0x04: case 0x0D: return ChartSeriesKind::Pie;
    case 0x06: case 0x0A: case 0x11: return ChartSeriesKind::Area;
    case 0x07: case 0x15: case 0x18: case 0x19: return ChartSeriesKind::Scatter;
    case 0x22: return ChartSeriesKind::LogScatter;
    case 0x12: case 0x1A: return ChartSeriesKind::Polar;
    case 0x17: case 0x1B: return ChartSeriesKind::PolarArea;
    default: return ChartSeriesKind::Line;
    }
}

QChart* BuildQChart(const SRGraph& graph, const ChartPointHover& hover)
{
    return Builder(graph, hover).Build();
}

}

namespace tools {

namespace {

// The conversion of a one-number format: 'f' for a floating one, 'd' for an integer one,
// 0 for a format that is not one; `normalised` is the format with an integer conversion's
// length modifiers replaced by "ll".
char ParseValueFormat(const std::string& format, std::string& normalised)
{
    normalised.clear();
    char kind = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        normalised += c;
        if (c != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            normalised += '%';
            ++i;
            continue;
        }
        if (kind)
            return 0;
        std::size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0'", format[j]))
            normalised += format[j++];
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            normalised += format[j++];
        if (j < format.size() && format[j] == '.') {
            normalised += format[j++];
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                normalised += format[j++];
        }
        while (j < format.size() && std::strchr("hlLqjzt", format[j]))
            ++j;
        if (j >= format.size())
            return 0;
        const char conversion = format[j];
        if (std::strchr("diouxX", conversion)) {
            normalised += "ll";
            kind = 'd';
        } else if (std::strchr("fFeEgGaA", conversion)) {
            kind = 'f';
        } else {
            return 0;
        }
        normalised += conversion;
        i = j;
    }
    return kind;
}

}

bool IsChartValueFormat(const std::string& format)
{
    std::string normalised;
    return ParseValueFormat(format, normalised) != 0;
}

std::string FormatChartValue(const std::string& format, double value)
{
    std::string normalised;
    const char kind = ParseValueFormat(format, normalised);
    char buffer[512];
    if (kind == 'd')
        std::snprintf(buffer, sizeof buffer, normalised.c_str(), static_cast<long long>(value));
    else if (kind == 'f')
        std::snprintf(buffer, sizeof buffer, normalised.c_str(), value);
    else
        return {};
    return buffer;
}

}
