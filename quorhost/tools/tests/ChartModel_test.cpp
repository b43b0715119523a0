// The chart model without a database: its stored form, the value formats, and the QChart
// drawn for each graph kind (with a picture of each).
#include <tools/ChartBuilder.h>
#include <tools/SRGraph.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPieSeries>
#include <QPolarChart>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

// Three groups over six months, with a title, a legend, a display and both captions.
void FillSample(SRGraph& graph, std::uint32_t graphType)
{
    auto title = std::make_unique<SRGraphComponent>(SRGKindTitle, "Заголовок");
    title->m_text = "Продажи по месяцам";
    title->m_fontFlags = SRGFontBold;
    title->m_fontSize = 12;
    graph.AddComponent(std::move(title));
    auto legend = std::make_unique<SRGraphComponent>(SRGKindLegend, "Легенда");
    legend->SetRect(-1, 90, -1, -1);
    graph.AddComponent(std::move(legend));
    auto display = std::make_unique<SRGraphComponent>(SRGKindDisplay, "График");
    // The graph kind sits in bits 16 to 23 of the data style, so kind 3 is stored as 0x030000.
    SRGraphStyle::SetBits(display->m_style.m_dataStyle, 0xFF0000, graphType << 16);
    display->m_formatY = "%.0f";
    graph.AddComponent(std::move(display));
    auto x = std::make_unique<SRGraphComponent>(SRGKindLabel, "Метка_X");
    x->m_text = "Месяц";
    graph.AddComponent(std::move(x));
    auto y = std::make_unique<SRGraphComponent>(SRGKindLabel, "Метка_Y");
    y->m_text = "Сумма";
    graph.AddComponent(std::move(y));
    const char* months[] = {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь"};
    const char* groups[] = {"Север", "Юг", "Запад"};
    for (int g = 0; g < 3; ++g) {
        graph.SetHeader(g, groups[g]);
        for (int i = 0; i < 6; ++i) {
            // The values run from 10 to 56 at most; item 5 of group 2 is 10 + 14 + (25 % 9) * 4 =
            // 52. They must stay above zero, because one of the graph kinds draws them on a
            // logarithmic axis.
            graph.SetValue(i, g, 10 + 7 * g + ((i * (g + 3)) % 9) * 4);
            graph.DataItem(i, g).m_text = months[i];
        }
    }
}

TEST(ChartModel, TheStoredFormReadsBackWholeAndADamagedOneChangesNothing)
{
    SRGraph graph;
    FillSample(graph, 3);
    // Gives one group a known colour and angle, so that the style comparison below has something
    // particular to carry across.
    graph.Groups()[1].m_style.m_firstColor = ChartRgb(1, 2, 3);
    graph.Groups()[1].m_style.m_fillAngle = 45.5;
    archive::Writer writer;
    graph.Serialize(writer, true);

    SRGraph copy;
    archive::Reader reader(writer.Bytes());
    copy.Serialize(reader);
    // Nothing may be left unread: a reader that stops early would upset whatever is stored after
    // the chart.
    EXPECT_EQ(reader.Remaining(), 0u);
    archive::Writer again;
    copy.Serialize(again, true);
    // Writing the copy again and comparing bytes covers the stored fields that the checks below do
    // not name.
    EXPECT_EQ(again.Bytes(), writer.Bytes());
    ASSERT_EQ(copy.Components().size(), 5u);
    // The components must point to the chart that now owns them, not to the one that was written.
    EXPECT_EQ(copy.Components()[0]->m_graph, &copy);
    EXPECT_EQ(copy.Groups()[1].m_style, graph.Groups()[1].m_style);
    EXPECT_EQ(copy.DataItem(5, 2).m_text, "Июнь");

    // Every cut of the record is refused, and the chart keeps what it had.
    for (std::size_t size = 0; size < writer.Bytes().size(); size += 7) {
        SCOPED_TRACE(size);
        SRGraph target;
        FillSample(target, 1);
        archive::Reader cut(std::span(writer.Bytes()).first(size));
        EXPECT_THROW(target.Serialize(cut), CArchiveException);
        EXPECT_EQ(target.Components().size(), 5u);
        EXPECT_EQ(target.GetGroupCount(), 3);
    }
    // Settings alone leave the data of the chart read into.
    archive::Writer settings;
    // With false the record leaves out the chart's data. After it is read, the five components
    // must be present and withData must still have its three groups.
    graph.Serialize(settings, false);
    SRGraph withData;
    FillSample(withData, 1);
    withData.ResetSettings();
    archive::Reader settingsReader(settings.Bytes());
    withData.Serialize(settingsReader);
    EXPECT_EQ(withData.Components().size(), 5u);
    EXPECT_EQ(withData.GetGroupCount(), 3);
}

TEST(ChartModel, ValueFormatsFillOneNumberOrNothing)
{
    // An empty text marks a format that must be refused, and the loop uses the same fact for
    // IsChartValueFormat. A format is accepted when it takes exactly one number: "%%" takes none,
    // "%*d" would want a second argument for its width, and "%s" and "%n" would treat the number
    // as a pointer.
    struct Case { const char* format; double value; const char* text; };
    const Case cases[] = {
        {"%g", 2.5, "2.5"},
        {"%.2f", 3.14159, "3.14"},
        {"%d", 41.9, "41"},
        {"%ld шт.", 7, "7 шт."},
        {"%08.1f", -2.25, "-00002.2"},
        {"100%% = %.0f", 12, "100% = 12"},
        {"%x", 255, "ff"},
        {"%s", 1, ""},
        {"%n", 1, ""},
        {"%d %d", 1, ""},
        {"%*d", 1, ""},
        {"no number", 1, ""},
        {"%", 1, ""},
    };
    // Integer formats cut the fraction, so 41.9 gives "41". For "%08.1f" the sign counts towards
    // the width of 8, and -2.25, an exact half in binary, is rounded to the even digit as
    // "-00002.2".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(tools::FormatChartValue(c.format, c.value), c.text);
        EXPECT_EQ(tools::IsChartValueFormat(c.format), *c.text != 0);
    }
}

// Counts by Qt's run-time type, which also accepts subclasses. The plain, horizontal and stacked
// bar series are siblings under one base class, so none of them is counted as another.
template <class Series>
int CountSeries(const QChart& chart)
{
    int count = 0;
    for (QAbstractSeries* series : chart.series())
        count += qobject_cast<Series*>(series) != nullptr;
    return count;
}

TEST(ChartModel, EachGraphKindIsDrawnByItsSeriesAndPictured)
{
    // Each row pairs a graph kind with the series it must become. Several kinds may share one, as
    // 0x06 and 0x0A both give areas. A null picture means the chart is checked but not saved.
    struct Case { std::uint32_t graphType; const char* picture; tools::ChartSeriesKind kind; };
    const Case cases[] = {
        {0x01, "line", tools::ChartSeriesKind::Line},
        {0x03, "vertical-blocks", tools::ChartSeriesKind::Bars},
        {0x02, "horizontal-blocks", tools::ChartSeriesKind::HorizontalBars},
        {0x0E, "stacked", tools::ChartSeriesKind::StackedBars},
        {0x06, "area", tools::ChartSeriesKind::Area},
        {0x04, "pie", tools::ChartSeriesKind::Pie},
        {0x15, "scatter", tools::ChartSeriesKind::Scatter},
        {0x12, "polar", tools::ChartSeriesKind::Polar},
        {0x22, nullptr, tools::ChartSeriesKind::LogScatter},
        {0x0A, nullptr, tools::ChartSeriesKind::Area},
        {0x00, nullptr, tools::ChartSeriesKind::Line},
    };
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graphType);
        EXPECT_EQ(tools::SeriesKindOf(c.graphType << 16), c.kind);
        SRGraph graph;
        FillSample(graph, c.graphType);
        QChartView view;
        view.resize(640, 420);
        view.setChart(tools::BuildQChart(graph));
        QChart& chart = *view.chart();
        EXPECT_EQ(chart.title(), QString::fromUtf16(u"Продажи по месяцам"));
        switch (c.kind) {
        case tools::ChartSeriesKind::Line: EXPECT_EQ(CountSeries<QLineSeries>(chart), 3); break;
        // Bars put all groups into one series with a bar set for each, whereas lines, areas and
        // scatters make a series per group. The ASSERT comes before series()[0] so that an empty
        // list ends the test instead of being indexed.
        case tools::ChartSeriesKind::Bars: {
            ASSERT_EQ(CountSeries<QBarSeries>(chart), 1);
            auto* bars = qobject_cast<QBarSeries*>(chart.series()[0]);
            EXPECT_EQ(bars->count(), 3);
            EXPECT_EQ(bars->barSets()[1]->label(), QString::fromUtf16(u"Юг"));
            const auto* axis = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical)[0]);
            ASSERT_NE(axis, nullptr);
            // Shows that the format and the caption set in FillSample reach the vertical axis.
            EXPECT_EQ(axis->labelFormat(), QStringLiteral("%.0f"));
            EXPECT_EQ(axis->titleText(), QString::fromUtf16(u"Сумма"));
            break;
        }
        case tools::ChartSeriesKind::HorizontalBars:
            EXPECT_EQ(CountSeries<QHorizontalBarSeries>(chart), 1);
            break;
        case tools::ChartSeriesKind::StackedBars:
            EXPECT_EQ(CountSeries<QStackedBarSeries>(chart), 1);
            break;
        case tools::ChartSeriesKind::Area: EXPECT_EQ(CountSeries<QAreaSeries>(chart), 3); break;
        case tools::ChartSeriesKind::Pie: {
            // One pie per group, each with a slice for each of the six months.
            ASSERT_EQ(CountSeries<QPieSeries>(chart), 3);
            EXPECT_EQ(qobject_cast<QPieSeries*>(chart.series()[0])->count(), 6);
            break;
        }
        case tools::ChartSeriesKind::Scatter:
            EXPECT_EQ(CountSeries<QScatterSeries>(chart), 3);
            break;
        case tools::ChartSeriesKind::LogScatter:
            EXPECT_EQ(CountSeries<QScatterSeries>(chart), 3);
            EXPECT_NE(qobject_cast<QLogValueAxis*>(chart.axes(Qt::Vertical)[0]), nullptr);
            break;
        case tools::ChartSeriesKind::Polar:
            // The polar form differs in the class of the chart itself; its series are the same
            // line series as in the plain line chart.
            EXPECT_NE(dynamic_cast<QPolarChart*>(&chart), nullptr);
            EXPECT_EQ(CountSeries<QLineSeries>(chart), 3);
            break;
        default: break;
        }
        if (!c.picture)
            continue;
        // The view is shown and its events are processed first, so that the chart is laid out
        // before the picture is taken.
        view.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(view.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/chart-")
                                     + QLatin1String(c.picture) + QStringLiteral(".png")));
    }
}

TEST(ChartModel, DisplayFlagsHideGridsAndMarkersAndAHostileFormatIsNotUsed)
{
    SRGraph graph;
    FillSample(graph, 0x01);
    SRGraphComponent* display = graph.FindComponentOfKind(SRGKindDisplay);
    // With these two bits set, exactly two of the four checks below expect something hidden: the
    // labels of the horizontal axis and the grid lines of the vertical one.
    display->m_style.m_displayFlags = (1u << 15) | (1u << 12);
    display->m_formatY = "%s%s%s";
    // No view takes this chart over, so the test owns it and frees it.
    std::unique_ptr<QChart> chart(tools::BuildQChart(graph));
    QAbstractAxis* x = chart->axes(Qt::Horizontal)[0];
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0]);
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(x->isGridLineVisible());
    EXPECT_FALSE(x->labelsVisible());
    EXPECT_FALSE(y->isGridLineVisible());
    EXPECT_TRUE(y->labelsVisible());
    // Only requires that the refused format does not reach the axis; which one takes its place is
    // left open.
    EXPECT_NE(y->labelFormat(), QStringLiteral("%s%s%s"));
}

}
