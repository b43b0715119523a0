// Draws the chart model with QtCharts: a QChart (a QPolarChart for the web and polar kinds)
// made anew from the model at every load and change.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class QChart;
class QPointF;
class SRGraph;

namespace tools {

// The series kinds the graph types are drawn as.
enum class ChartSeriesKind { Line, Bars, HorizontalBars, StackedBars, PercentBars,
                             HorizontalPercentBars, Area, Pie, Scatter, LogScatter, Polar,
                             PolarArea };

// The kind of a graph type code (bits 16-23 of the data style word, shifted down or not).
ChartSeriesKind SeriesKindOf(std::uint32_t graphType);

// Called with the data index and group of a point the mouse is over.
using ChartPointHover = std::function<void(int index, int group)>;

// A printf format of one number that is safe to fill with a value: one conversion of
// d i o u x X f F e E g G a A (with flags, width and precision), "%%" anywhere, nothing
// else. The value as text, or an empty text for any other format.
std::string FormatChartValue(const std::string& format, double value);
// The format is one FormatChartValue accepts.
bool IsChartValueFormat(const std::string& format);

// A new chart from the model, owned by the caller (a QChartView takes it).
QChart* BuildQChart(const SRGraph& graph, const ChartPointHover& hover = {});

}
