// Charts on a repository clone through the real frame: chart resources and their queries,
// saved options, layouts, and the multi-chart window that XCHART opens.
#include "FrameApp.h"

#include <tools/CMultiChart.h>
#include <tools/CSpliterFrameResource.h>
#include <tools/CViewChartResource.h>
#include <tools/CX_ChartWizardDlg.h>
#include <tools/ChartRecordsets.h>
#include <tools/ChartSettingsPages.h>
#include <tools/SRGraph.h>

#include <frame/CFlatToolBar.h>
#include <frame/CMainFrame.h>
#include <frame/sHelpShow.h>
#include <interpreter/QuotedLiteral.h>
#include <interpreter/sSqlManager.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <testing/ModalDriver.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QBarSeries>
#include <QChart>
#include <QComboBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

// IsDebugMode answers from a public flag, so a test can switch debug mode while a chart window is
// open and ask the same view again. It starts as false.
class ChartApp : public FrameApp
{
public:
    bool IsDebugMode() override { return debug; }
    bool debug = false;
};

// GoogleTest builds a new fixture object, and so a new application, for every test. SetUp empties
// the three chart tables and builds the sales table again, so row counts and values in the tests
// can be exact numbers. The helpers write definitions straight into the tables, and Run sends
// script text through the application's first connection, as XCHART and LET need.
class Charts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(1000, 700);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::ChartTemplate, &GetChartDocTemplate());
        // The three rows carry one column per type that the tests chart: integer, numeric, real,
        // smallint, text and boolean. The NULL amount of 'west' shows what an empty value becomes,
        // and note holds digits as text, so a refusal of that column can only come from its type.
        FrameApp::Outside(
            "DELETE FROM dbo.x_chart_view; DELETE FROM dbo.x_chart_frame; "
            "DELETE FROM dbo.x_chart_view_options; DROP TABLE IF EXISTS dbo.chart_sales; "
            "CREATE TABLE dbo.chart_sales (id integer PRIMARY KEY, region varchar(40), "
            "amount integer, price numeric(10,2), weight real, qty smallint, note varchar(40), "
            "done boolean); "
            "INSERT INTO dbo.chart_sales VALUES (1, 'north', 10, 1.50, 2.5, 3, '7', true), "
            "(2, 'south', 20, 2.25, 0.5, 4, '8', false), (3, 'west', NULL, 3.00, 1.0, 5, '9', "
            "true)");
    }
    void TearDown() override
    {
        // Closing a window only posts its deletion, so the deferred deletes are sent by hand
        // before the chart template is taken away; otherwise frames could still exist with no
        // template registered. subWindowList returns a list by value, so closing windows does not
        // disturb the loop.
        for (QMdiSubWindow* window : Area().subWindowList())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::ChartTemplate, nullptr);
    }
    QMdiArea& Area() { return *ui::DocumentArea(); }
    CDatabase* Repository() { return app.GetResourceConnect(); }
    void Sql(const std::string& text) { app.GetFirstConnect()->ExecuteSQL(text.c_str()); }
    // sqlPrepare receives a writable buffer through data(), so the script is copied first and the
    // caller's string stays as it was. The tests take a result of 0 as success; a layout naming an
    // absent chart gives 8009.
    int Run(const std::string& script)
    {
        std::string text = script;
        return app.GetFirstConnect()->sqlPrepare(text.data(), true);
    }
    // The axis names and the help number 7 are the same for every chart added here, and later
    // checks rely on them: the point tip reads "Регион south", and the help context is 0x20000 +
    // 7. QuotedLiteral lets a query hold quotes of its own, as "SELECT 'all', sum(amount)" does.
    void AddChart(const std::string& name, const std::string& query, int type = 3,
                  const std::string& title = "Продажи", const std::string& format = "")
    {
        Sql("INSERT INTO X_CHART_VIEW (Name, Title, X_Name, Y_Name, Chart_Type, Query, "
            "Fmt_AxisY, ID_HELP) VALUES (" + interp::QuotedLiteral(name) + ", " + interp::QuotedLiteral(title)
            + ", 'Регион', 'Сумма', " + std::to_string(type) + ", " + interp::QuotedLiteral(query)
            + ", " + interp::QuotedLiteral(format) + ", 7)");
    }
    // A row of a layout: its cells as (type, name, seconds).
    struct Cell { int type; const char* name; int seconds; };
    // Writes one layout row, with cell i going to the columns numbered i + 1. In a cell, type 0
    // names a chart and type 1 names another layout. {{0, "S", 0}, {1, "Inner", 0}} thus fills
    // View_Col_1 with a chart and View_Col_2 with a nested frame. A null name is stored as SQL
    // NULL, which makes a gap, and columns past the last cell are left out of the INSERT.
    void AddRow(const std::string& frame, int number, const std::vector<Cell>& cells,
                const std::string& title = "Окно")
    {
        std::string columns = "Name, NumRow, Title, LeftPos, TopPos, Size_X, Size_Y, ShowOptions";
        std::string values = interp::QuotedLiteral(frame) + ", " + std::to_string(number) + ", "
                             + interp::QuotedLiteral(title) + ", -1, -1, -1, -1, 0";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            columns += ", View_Col_" + n + "_Type, View_Col_" + n + ", View_Col_" + n + "_Timer";
            values += ", " + std::to_string(cells[i].type) + ", "
                      + (cells[i].name ? interp::QuotedLiteral(cells[i].name) : std::string("NULL"))
                      + ", " + std::to_string(cells[i].seconds);
        }
        Sql("INSERT INTO X_CHART_FRAME (" + columns + ") VALUES (" + values + ")");
    }
    // Gives null when there is no window, when there are several, or when the one window is not a
    // chart frame. A test that opens a second layout must therefore close the first and send its
    // deferred delete before it asks again.
    CMultiGraphFrame* OnlyFrame()
    {
        const auto windows = Area().subWindowList();
        return windows.size() == 1 ? dynamic_cast<CMultiGraphFrame*>(windows[0]) : nullptr;
    }
    // Returns the stored record as hex text, or "(null)" when there is none. Type 0 is used for a
    // chart's options and type 1 for a layout's record. With no user given, the row looked for is
    // one that is not the shared 'DEFAULT_OPT' row.
    static std::string Options(const std::string& name, int type, const std::string& user = "")
    {
        return FrameApp::OutsideValue(
            "SELECT encode(options, 'hex') FROM dbo.x_chart_view_options WHERE namechartview = '"
            + name + "' AND typewnd = " + std::to_string(type) + " AND nameuser "
            + (user.empty() ? std::string("<> 'DEFAULT_OPT'") : "= '" + user + "'"));
    }

    ChartApp app;
};

// A group number past the end gives an empty list, so a chart with no data fails the comparison
// instead of reading outside the vector. The number must not be negative.
std::vector<double> Values(const SRGraph& graph, int group)
{
    std::vector<double> values;
    if (group >= graph.GetGroupCount())
        return values;
    for (const auto& item : graph.Groups()[static_cast<std::size_t>(group)].m_items)
        values.push_back(item.m_value);
    return values;
}

TEST_F(Charts, EveryNumericColumnIsChartedAndOtherTypesGiveTheirError)
{
    struct Case { const char* query; std::vector<double> values; const char* error; };
    // The first case expects 0 for the NULL amount, whereas sum() gives 30 because SQL leaves NULL
    // out: 10 + 20. count(*), sum() and the cast bring in result types that are not those of the
    // table's own columns.
    const Case cases[] = {
        {"SELECT region, amount FROM dbo.chart_sales ORDER BY id", {10, 20, 0}, nullptr},
        {"SELECT region, count(*) FROM dbo.chart_sales GROUP BY region ORDER BY region",
         {1, 1, 1}, nullptr},
        {"SELECT 'all', sum(amount) FROM dbo.chart_sales", {30}, nullptr},
        {"SELECT region, price FROM dbo.chart_sales ORDER BY id", {1.5, 2.25, 3}, nullptr},
        {"SELECT region, weight FROM dbo.chart_sales ORDER BY id", {2.5, 0.5, 1}, nullptr},
        {"SELECT region, qty FROM dbo.chart_sales ORDER BY id", {3, 4, 5}, nullptr},
        {"SELECT region, CAST(price AS float) FROM dbo.chart_sales ORDER BY id", {1.5, 2.25, 3},
         nullptr},
        {"SELECT region, note FROM dbo.chart_sales ORDER BY id", {},
         "Неверный тип данных для построения графика"},
        {"SELECT region, done FROM dbo.chart_sales ORDER BY id", {},
         "Неверный тип данных для построения графика"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // All cases reuse the name "Sales", so the former definition has to go first or Load could
        // find the query of an earlier case.
        Sql("DELETE FROM X_CHART_VIEW");
        AddChart("Sales", c.query);
        CViewChartResource chart;
        // Loading the definition succeeds even for the text and boolean columns. The type is
        // judged only when LoadData runs the query, which is why the error is expected from the
        // second step.
        ASSERT_TRUE(chart.Load(Repository(), "Sales")) << chart.GetError();
        const bool loaded = chart.LoadData(app.GetFirstConnect(), nullptr);
        if (c.error) {
            EXPECT_FALSE(loaded);
            // The error text starts with the table and the resource's name, then the reason
            // follows on a new line.
            EXPECT_EQ(chart.GetError(), std::string("X_CHART_VIEW : 'Sales'\n") + c.error);
            continue;
        }
        ASSERT_TRUE(loaded) << chart.GetError();
        ASSERT_EQ(chart.GetGraph()->GetGroupCount(), 1);
        EXPECT_EQ(Values(*chart.GetGraph(), 0), c.values);
    }
}

TEST_F(Charts, NamesAreBoundAsValuesAndDollarNamesSubstituted)
{
    // ":wanted" is passed to the query as a value taken from the interpreter's variable. Below,
    // the same loaded resource is queried again after a second LET and sees the new text, so
    // variables are read at LoadData and not at Load.
    AddChart("Bound", "SELECT region, amount FROM dbo.chart_sales WHERE region = :wanted");
    // "$name" pastes the variable's text into the query: here a column's name.
    AddChart("Macro", "SELECT region, $chartcolumn FROM dbo.chart_sales ORDER BY id");
    AddChart("Unknown", "SELECT region, amount FROM dbo.chart_sales WHERE region = :nobody");
    // Both variables must be set before LoadData. "nobody" is left unset on purpose for the last
    // part of the test.
    Run("LET wanted := 'south'; LET chartcolumn := 'qty'");
    CViewChartResource bound;
    ASSERT_TRUE(bound.Load(Repository(), "Bound"));
    ASSERT_TRUE(bound.LoadData(app.GetFirstConnect(), nullptr)) << bound.GetError();
    EXPECT_EQ(Values(*bound.GetGraph(), 0), std::vector<double>{20});
    // The first column of a row gives the item's text, and the name of the numeric column gives
    // the group's header.
    EXPECT_EQ(bound.GetGraph()->Groups()[0].m_items[0].m_text, "south");
    EXPECT_EQ(bound.GetGraph()->Groups()[0].m_header, "amount");

    CViewChartResource macro;
    ASSERT_TRUE(macro.Load(Repository(), "Macro"));
    ASSERT_TRUE(macro.LoadData(app.GetFirstConnect(), nullptr)) << macro.GetError();
    EXPECT_EQ(Values(*macro.GetGraph(), 0), (std::vector<double>{3, 4, 5}));

    // A value that reads as SQL stays a value: nothing matches, the table stays.
    Run("LET wanted := '1; DROP TABLE dbo.chart_sales'");
    // The second LoadData replaces the earlier result: the group with the value 20 is gone. A
    // query without rows counts as success and gives no groups, so callers must not take group 0
    // for granted.
    ASSERT_TRUE(bound.LoadData(app.GetFirstConnect(), nullptr)) << bound.GetError();
    EXPECT_EQ(bound.GetGraph()->GetGroupCount(), 0);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.chart_sales"), "3");


    CViewChartResource unknown;
    ASSERT_TRUE(unknown.Load(Repository(), "Unknown"));
    // An unset variable does not hinder loading the definition. It makes LoadData fail, and the
    // message holds the name together with its colon.
    EXPECT_FALSE(unknown.LoadData(app.GetFirstConnect(), nullptr));
    EXPECT_NE(unknown.GetError().find(":nobody"), std::string::npos);
}

TEST_F(Charts, LoadingADefinitionBuildsDefaultsOrSaysWhatIsWrong)
{
    AddChart("Plain", "SELECT region, amount, qty FROM dbo.chart_sales ORDER BY id", 1, "",
             "%.1f");
    // One object goes through the failures and then a successful load, which shows that a failed
    // Load can be followed by another. Until a definition is loaded the messages show an empty
    // name, so the name asked for, such as 'Missing', appears only in the reason.
    CViewChartResource chart;
    EXPECT_FALSE(chart.Load(Repository(), ""));
    EXPECT_EQ(chart.GetError(), "X_CHART_VIEW : ''\nОтсутствует имя ресурса");
    EXPECT_FALSE(chart.Load(Repository(), "Missing"));
    EXPECT_EQ(chart.GetError(), "X_CHART_VIEW : ''\nОшибочное имя : 'Missing'");
    // After failed loads there is no query to run, so LoadData gives an error of its own.
    EXPECT_FALSE(chart.LoadData(app.GetFirstConnect(), nullptr));
    EXPECT_EQ(chart.GetError(), "X_CHART_VIEW : ''\nНе загружен ресурс");

    // Read ignoring case; an empty title gives no title component.
    ASSERT_TRUE(chart.Load(Repository(), "PLAIN"));
    // The name is taken from the stored row, not from the request: asked for as "PLAIN", the chart
    // answers "Plain".
    EXPECT_EQ(chart.GetName(), "Plain");
    EXPECT_EQ(chart.GetHelpId(), 7);
    std::vector<std::string> names;
    for (const auto& component : chart.GetGraph()->Components())
        names.push_back(component->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"Легенда", "График", "Метка_X", "Метка_Y"}));
    const SRGraphComponent* display = chart.GetGraph()->FindComponent("График");
    // The Chart_Type column holds 1, and the style holds it in its third byte: 1 shifted left by
    // 16 bits is 0x10000. GetGraphType returns it unshifted, so comparisons must use the wide
    // form.
    EXPECT_EQ(display->m_style.GetGraphType(), 0x10000u);
    EXPECT_EQ(display->m_formatY, "%.1f");
    ASSERT_TRUE(chart.LoadData(app.GetFirstConnect(), nullptr));
    EXPECT_EQ(chart.GetGraph()->GetGroupCount(), 2);
    // Both indexes count from 0: group 1 is the column qty and item 1 is the row 'south', whose
    // qty is 4. The chart's "%.1f" format turns that into "4.0".
    EXPECT_EQ(chart.GetPointTip(1, 1), "График qty\nРегион south\nСумма 4.0");
}

TEST_F(Charts, OptionsAreSavedPerLoginAndForEveryoneAndDeletedAsAsked)
{
    AddChart("Sales", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    {
        // The resource lives in a block of its own, so the values checked in the next block can
        // only have come from the database.
        CViewChartResource chart;
        ASSERT_TRUE(chart.Load(Repository(), "Sales"));
        ASSERT_TRUE(chart.LoadData(app.GetFirstConnect(), nullptr));
        // Nothing is written while the options are unchanged.
        EXPECT_TRUE(chart.SaveOptions(Repository(), false));
        EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.x_chart_view_options"), "0");
        SRGraphComponent* display = chart.GetGraph()->FindComponent("График");
        // The mask 0xFF0000 picks the byte with the graph type, and 0x40000 is the new value
        // inside it. The definition's type is 3, so a type of 0x40000 after loading proves that
        // the saved options win over it.
        SRGraphStyle::SetBits(display->m_style.m_dataStyle, 0xFF0000, 0x40000);
        chart.GetGraph()->FindComponent("Легенда")->m_style.m_firstColor = ChartRgb(9, 8, 7);
        chart.GetGraph()->Groups()[0].m_style.m_firstColor = ChartRgb(200, 10, 20);
        // The edits above go straight into the graph, and SaveOptions writes only when the options
        // are marked as changed. ApplyOptions(true) has to come between the two, or the save would
        // return true and store nothing.
        chart.ApplyOptions(true);
        EXPECT_TRUE(chart.SaveOptions(Repository(), false)) << chart.GetError();
    }
    EXPECT_NE(Options("Sales", 0), "(null)");
    {
        CViewChartResource chart;
        ASSERT_TRUE(chart.Load(Repository(), "Sales"));
        // Data groups exist only once the query has run, so their saved colours can be checked
        // only after LoadData. The legend and the graph component are there from Load on.
        ASSERT_TRUE(chart.LoadData(app.GetFirstConnect(), nullptr));
        EXPECT_EQ(chart.GetGraph()->FindComponent("График")->m_style.GetGraphType(), 0x40000u);
        EXPECT_EQ(chart.GetGraph()->FindComponent("Легенда")->m_style.m_firstColor,
                  ChartRgb(9, 8, 7));
        EXPECT_EQ(chart.GetGraph()->FindComponent("Заголовок")->m_text, "Продажи");
        EXPECT_EQ(chart.GetGraph()->Groups()[0].m_style.m_firstColor, ChartRgb(200, 10, 20));
        // The third item is asked as well as the group: a group's saved colour has to reach the
        // items built from the rows, including the one whose amount is NULL.
        EXPECT_EQ(chart.GetGraph()->Groups()[0].m_items[2].m_style.m_firstColor,
                  ChartRgb(200, 10, 20));
        // For every user, then both rows deleted in one go.
        EXPECT_TRUE(chart.SaveOptions(Repository(), true)) << chart.GetError();
        EXPECT_NE(Options("Sales", 0, "DEFAULT_OPT"), "(null)");
        // Setting the two flags touches no row; the next SaveOptions carries out the deletes. It
        // is called with false, yet the shared row goes too, because here the flags decide and not
        // the argument.
        chart.m_bDeleteOwn = true;
        chart.m_bDeleteDefault = true;
        EXPECT_TRUE(chart.SaveOptions(Repository(), false));
    }
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.x_chart_view_options"), "0");
}

TEST_F(Charts, FortyGroupsOfOptionsRoundTripBeyondTheOldLimit)
{
    // The query gets 40 numeric columns, g0 to g39, and each becomes a data group. Column g5, for
    // example, is amount + 5.
    std::string query = "SELECT region";
    for (int group = 0; group < 40; ++group)
        query += ", amount + " + std::to_string(group) + " AS g" + std::to_string(group);
    AddChart("Wide", query + " FROM dbo.chart_sales ORDER BY id");
    std::size_t written = 0;
    {
        CViewChartResource chart;
        ASSERT_TRUE(chart.Load(Repository(), "Wide"));
        ASSERT_TRUE(chart.LoadData(app.GetFirstConnect(), nullptr)) << chart.GetError();
        ASSERT_EQ(chart.GetGraph()->GetGroupCount(), 40);
        // Long texts make the record large, as many styled groups do.
        for (auto& component : chart.GetGraph()->Components())
            component->m_formatZ = std::string(8000, 'z');
        // Each group gets a width that no other group has, from 1 to 40. A group restored in the
        // wrong place would show, and group 39 must come back with 40.
        for (int group = 0; group < 40; ++group)
            chart.GetGraph()->Groups()[static_cast<std::size_t>(group)].m_style.m_lineWidth =
                group + 1;
        chart.ApplyOptions(true);
        // The resource is serialized a second time, into memory, only to learn the record's
        // length. It has to follow ApplyOptions, so that it describes the same options that
        // SaveOptions then stores.
        archive::Writer writer;
        chart.Serialize(writer);
        written = writer.Bytes().size();
        ASSERT_TRUE(chart.SaveOptions(Repository(), false)) << chart.GetError();
    }
    // This guards the test itself: the record must pass 32767, the largest signed 16-bit number. A
    // titled chart has at least five components, and five texts of 8000 characters already make
    // 40000.
    ASSERT_GT(written, 32767u);
    // The stored length must equal the length in memory, which shows that the record was neither
    // cut nor padded on its way to the table.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT octet_length(options) FROM dbo.x_chart_view_options "
                                     "WHERE namechartview = 'Wide'"),
              std::to_string(written));
    CViewChartResource chart;
    ASSERT_TRUE(chart.Load(Repository(), "Wide"));
    ASSERT_TRUE(chart.LoadData(app.GetFirstConnect(), nullptr));
    EXPECT_EQ(chart.GetGraph()->Groups()[39].m_style.m_lineWidth, 40);
    EXPECT_EQ(chart.GetGraph()->Components()[0]->m_formatZ.size(), 8000u);
}

TEST_F(Charts, AFirstVersionRowGivesDefaultsAndStaysUntilSaved)
{
    AddChart("Old", "SELECT region, amount FROM dbo.chart_sales ORDER BY id", 1);
    // The row begins with the bytes 01 00 00 00, and nameuser is left to the column's default. The
    // user is therefore not 'DEFAULT_OPT', and Options finds the row without a user name.
    FrameApp::Outside("INSERT INTO dbo.x_chart_view_options (namechartview, options) VALUES "
                      "('Old', '\\x01000000deadbeef')");
    CViewChartResource chart;
    ASSERT_TRUE(chart.Load(Repository(), "Old"));
    // An old record must not make Load fail or leave the graph without its components: the legend
    // is there as for a chart that has no saved options.
    EXPECT_NE(chart.GetGraph()->FindComponent("Легенда"), nullptr);
    ASSERT_TRUE(chart.LoadData(app.GetFirstConnect(), nullptr));
    EXPECT_TRUE(chart.SaveOptions(Repository(), false));
    // The save reports success but leaves the old bytes alone, since nothing was changed. Merely
    // opening and closing a chart therefore does not destroy a record that it could not use.
    EXPECT_EQ(Options("Old", 0), "01000000deadbeef");
    // No option is edited here; ApplyOptions(true) alone is enough to mark the options for saving.
    // The new record starts with 02 00 00 00, which are the first 8 hex digits compared below.
    chart.ApplyOptions(true);
    EXPECT_TRUE(chart.SaveOptions(Repository(), false));
    EXPECT_EQ(Options("Old", 0).substr(0, 8), "02000000");
}

TEST_F(Charts, LayoutsAreReadWithTheirLimitsAndChecks)
{
    struct Case { const char* name; const char* error; std::size_t rows; std::size_t columns; };
    // Twenty rows are stored and sixteen are expected back: the surplus is dropped without an
    // error.
    for (int row = 0; row < 20; ++row)
        AddRow("Tall", row, {{0, "a", 0}, {0, "b", 0}});
    // The first row sets the width of the grid. It has three named cells before the NULL, so the
    // layout gets 3 columns, and the five cells of the second row are cut to 3.
    AddRow("Narrow", 0, {{0, "a", 0}, {0, "b", 0}, {0, "c", 0}, {0, nullptr, 0}});
    AddRow("Narrow", 1, {{0, "a", 0}, {0, "b", 0}, {0, "c", 0}, {0, "d", 0}, {0, "e", 0}});
    // The first row asks for 3 columns, and the later row lacks its middle one. Unlike surplus
    // cells, a gap inside the width refuses the whole layout.
    AddRow("Hole", 0, {{0, "a", 0}, {0, "b", 0}, {0, "c", 0}});
    AddRow("Hole", 5, {{0, "a", 0}, {0, nullptr, 0}, {0, "c", 0}});
    AddRow("Empty", 0, {{0, nullptr, 0}});
    // A layout with a single cell must hold a chart. Here the cell has type 1 and names another
    // layout, so it is refused even though "Tall" exists.
    AddRow("Single", 0, {{1, "Tall", 0}});
    const Case cases[] = {
        {"Tall", nullptr, 16, 2},
        {"Narrow", nullptr, 2, 3},
        {"Hole", "X_CHART_FRAME : 'Hole'\nНе определены View для колонки 5", 0, 0},
        {"Empty", "X_CHART_FRAME : 'Empty'\nНе определены View", 0, 0},
        {"Single", "X_CHART_FRAME : 'Single'\nЕдинственный элемент должен быть X_CHART_VIEW", 0,
         0},
        {"Nothing", "X_CHART_FRAME : ''\nОшибочное имя ресурса : 'Nothing'", 0, 0},
        {"", "X_CHART_FRAME : ''\nОтсутствует имя ресурса", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own object, so an error text or rows from an earlier case cannot
        // satisfy the checks of the next.
        CSpliterFrameResource layout;
        const bool loaded = layout.Load(Repository(), c.name);
        EXPECT_EQ(loaded, c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(layout.GetError(), c.error);
            continue;
        }
        ASSERT_EQ(layout.m_rows.size(), c.rows);
        for (const auto& row : layout.m_rows)
            EXPECT_EQ(row.size(), c.columns);
    }
}

TEST_F(Charts, ActivationLoadsEachChartOnceAndStopsAtARepeatedFrame)
{
    AddChart("Продажи", "SELECT region, amount FROM dbo.chart_sales");
    // The chart's name is spelled in different cases on purpose, in Cyrillic, so comparing only
    // Latin letters without case would not be enough. Layouts A and B name each other, which would
    // never end if both were followed; C names one chart twice.
    AddRow("A", 0, {{0, "продажи", 0}, {1, "B", 0}});
    AddRow("B", 0, {{0, "ПРОДАЖИ", 0}, {1, "A", 0}});
    AddRow("C", 0, {{0, "Продажи", 0}, {0, "продажи", 0}});
    CFrameResourceMap frames;
    CViewResourceMap charts;
    // Both maps are filled by the call, and after a success the caller has to free what is in them
    // with the two Delete functions. Although C has two cells, the chart map holds one entry,
    // which is found under yet another spelling.
    ASSERT_TRUE(ActivateChartFrame(Repository(), "C", frames, charts));
    EXPECT_EQ(charts.size(), 1u);
    EXPECT_NE(charts.find("ПРОДАЖИ"), charts.end());
    DeleteFrameResources(frames);
    DeleteViewResources(charts);

    testsupport::ModalDriver driver;
    std::string shown;
    // The answer must be registered before the call: the message box is modal, and without an
    // answer waiting the test would hang in it.
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { shown = box.text; });
    EXPECT_FALSE(ActivateChartFrame(Repository(), "A", frames, charts));
    // Activation starts at A, but the error names B, the layout whose second cell leads back to A.
    EXPECT_EQ(shown, "X_CHART_VIEW : 'B'\nДублирование ресурсов, которое может привести к "
                     "зацикливанию алгоритма!");
    // On failure both maps come back empty, including what was loaded before the repeat was
    // noticed, so the caller has nothing to free.
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(charts.empty());
}

TEST_F(Charts, XchartOpensOneCellAGridAndANestedFrame)
{
    AddChart("Продажи", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    AddChart("Qty", "SELECT region, qty FROM dbo.chart_sales ORDER BY id", 1, "Количество");
    AddChart("Price", "SELECT region, price FROM dbo.chart_sales ORDER BY id", 4, "Цены");
    AddChart("Broken", "SELECT region, note FROM dbo.chart_sales", 3, "Сломан");
    AddRow("One", 0, {{0, "продажи", 0}});
    AddRow("Grid", 0, {{0, "ПРОДАЖИ", 0}, {0, "Qty", 0}}, "Сводка");
    AddRow("Grid", 1, {{0, "Price", 0}, {0, "Broken", 0}});
    AddRow("Inner", 0, {{0, "Qty", 0}, {0, "Price", 0}});
    AddRow("Outer", 0, {{0, "Продажи", 0}, {1, "Inner", 0}});

    ASSERT_EQ(Run("XCHART One"), 0);
    CMultiGraphFrame* frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    // A layout of one cell gets its view without any splitter, so code that works with a frame
    // must not expect Splitters() to hold an element.
    EXPECT_TRUE(frame->Splitters().empty());
    ASSERT_EQ(frame->Views().size(), 1u);
    CMultiGraphView* single = frame->Views()[0];
    EXPECT_FALSE(single->IsFailed()) << single->GetViewResource()->GetError();
    // A bar series holds one bar set per numeric column, not per row: the query has one such
    // column and three rows, and the count is 1.
    EXPECT_EQ(qobject_cast<QBarSeries*>(single->chart()->series().value(0))->count(), 1);
    frame->close();
    // The closed window is deleted only when its deferred delete is delivered. Without this step
    // OnlyFrame could still count it beside the next window and return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(Run("XCHART Grid"), 0);
    frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    // The window's title comes from row 0; row 1 was stored with the helper's usual "Окно".
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf16(u"Сводка"));
    ASSERT_EQ(frame->Splitters().size(), 1u);
    EXPECT_EQ(frame->Splitters()[0]->GetRowCount(), 2);
    EXPECT_EQ(frame->Splitters()[0]->GetColumnCount(), 2);
    const auto views = frame->Views();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_FALSE(views[0]->IsFailed()) << views[0]->GetChartName() << " " << (views[0]->GetViewResource() ? views[0]->GetViewResource()->GetError() : "none");
    // Views are listed row by row, so index 3 is the second cell of the second row, "Broken". A
    // chart whose data cannot be drawn keeps its pane and its error, and the command still returns
    // 0. That differs from an absent chart, which stops the whole window from opening.
    EXPECT_TRUE(views[3]->IsFailed());
    EXPECT_EQ(views[3]->GetViewResource()->GetError(),
              "X_CHART_VIEW : 'Broken'\nНеверный тип данных для построения графика");
    frame->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/multi-chart.png")));
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(Run("XCHART Outer"), 0);
    frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    // The nested layout brings a splitter of its own, placed in the outer grid's row 0, column 1.
    // The views are counted through both levels: one in the outer grid and two in the inner one.
    ASSERT_EQ(frame->Splitters().size(), 2u);
    EXPECT_TRUE(frame->IsSplitterPane(frame->Splitters()[0]->GetPane(0, 1)));
    EXPECT_EQ(frame->Views().size(), 3u);
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A missing chart is said once, and no window opens.
    AddRow("Lost", 0, {{0, "Nowhere", 0}});
    testsupport::ModalDriver driver;
    std::string shown;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { shown = box.text; });
    EXPECT_EQ(Run("XCHART Lost"), 8009);
    EXPECT_EQ(shown, "X_CHART_VIEW : ''\nОшибочное имя : 'Nowhere'");
    EXPECT_TRUE(Area().subWindowList().isEmpty());
}

TEST_F(Charts, TheLayoutRecordKeepsSizesPlacementAndTimers)
{
    AddChart("S", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    // Only the second cell has a timer, 5 seconds, and it becomes Views()[1]. The test switches
    // this timer off and expects the saved record to win over the layout when the window opens
    // again.
    AddRow("Grid", 0, {{0, "S", 0}, {0, "S", 5}});
    AddRow("Grid", 1, {{0, "S", 0}, {0, "S", 0}});
    ASSERT_EQ(Run("XCHART Grid"), 0);
    CMultiGraphFrame* frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    // The window is put into its normal state first, because the geometry set next has to be the
    // normal rectangle that the record stores.
    frame->showNormal();
    frame->setGeometry(20, 30, 600, 400);
    QCoreApplication::processEvents();
    CSplitterWnd& grid = *frame->Splitters()[0];
    grid.SetRowInfo(0, 120, 0);
    grid.SetRowInfo(1, 200, 0);
    grid.SetColumnInfo(0, 150, 0);
    grid.SetColumnInfo(1, 380, 0);
    grid.RecalcLayout();
    ASSERT_TRUE(frame->Views()[1]->IsTimerRunning());
    frame->Views()[1]->ToggleTimer();

    archive::Writer record;
    frame->SerializeLayout(record);
    int rows[2][2], columns[2][2];
    for (int i = 0; i < 2; ++i) {
        // The sizes are read back after RecalcLayout instead of reusing 120, 200 and the rest,
        // since laying out the grid may adjust them. The record must hold what the grid reports.
        grid.GetRowInfo(i, rows[i][0], rows[i][1]);
        grid.GetColumnInfo(i, columns[i][0], columns[i][1]);
    }
    const ui::WindowPlacement placement = ui::GetWindowPlacement(*frame);
    archive::Writer expected;
    // The rectangle is stored as left, top, right and bottom, not as a size: 20 + 600 = 620 and 30
    // + 400 = 430. Flags and show command are taken from the live window, because they are not
    // fixed by the test.
    for (std::int32_t value : {1, placement.flags, placement.showCmd, 0, 0, 0, 0, 20, 30, 620,
                               430})
        expected.WriteInt32(value);
    expected.WriteUInt16(1);
    // The number of rows comes first, then a pair of current and minimum size for every row; the
    // columns follow in the same form.
    expected.WriteUInt16(2);
    for (auto& row : rows)
        for (int value : row)
            expected.WriteInt32(value);
    expected.WriteUInt16(2);
    for (auto& column : columns)
        for (int value : column)
            expected.WriteInt32(value);
    // The four panes of the 2 by 2 grid follow, each with its view's class name. The byte 15 is
    // the length of the name, with no closing zero after it.
    for (int pane = 0; pane < 4; ++pane) {
        expected.WriteUInt16(0);
        const std::uint8_t name[] = {15, 'C', 'M', 'u', 'l', 't', 'i', 'G', 'r', 'a',
                                     'p', 'h', 'V', 'i', 'e', 'w'};
        expected.WriteBytes(name);
        expected.WriteUInt16(0);
    }
    EXPECT_EQ(record.Bytes(), expected.Bytes());
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No save was asked for: closing the window is what writes the layout record, under type 1.
    EXPECT_NE(Options("Grid", 1), "(null)");

    ASSERT_EQ(Run("XCHART Grid"), 0);
    frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), QRect(20, 30, 600, 400));
    EXPECT_FALSE(frame->Views()[1]->IsTimerRunning());
    int current = 0, minimum = 0;
    frame->Splitters()[0]->GetColumnInfo(0, current, minimum);
    // The reopened column is compared with the size the grid reported before closing, which is
    // also the value that went into the record.
    EXPECT_EQ(current, columns[0][0]);

    // A record of three stored rows on this two-row grid: the extra sizes are skipped, the
    // third row's panes are not there.
    archive::Writer extra;
    for (std::int32_t value : {1, 0, 1, 0, 0, 0, 0, 10, 10, 500, 300})
        extra.WriteInt32(value);
    extra.WriteUInt16(1);
    extra.WriteUInt16(3);
    // Three pairs of row sizes for a grid of two rows. The reader has to step over the third pair,
    // or it would take 70 for the start of the columns.
    for (int value : {90, 0, 110, 0, 70, 0})
        extra.WriteInt32(value);
    extra.WriteUInt16(2);
    for (int value : {200, 0, 250, 0})
        extra.WriteInt32(value);
    archive::Reader reader(extra.Bytes());
    // The record ends after the column sizes, so reading the panes runs out of bytes and throws.
    // The sizes were read before that point, and the column must still have a usable width
    // afterwards.
    EXPECT_THROW(frame->SerializeLayout(reader), CArchiveException);
    frame->Splitters()[0]->GetColumnInfo(1, current, minimum);
    EXPECT_GT(current, 0);
}

TEST_F(Charts, TheRefreshTimerShowsARowInsertedElsewhere)
{
    AddChart("Live", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    AddRow("Live", 0, {{0, "Live", 1}});
    ASSERT_EQ(Run("XCHART Live"), 0);
    CMultiGraphFrame* frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    CMultiGraphView& view = *frame->Views()[0];
    EXPECT_EQ(view.TimerInterval(), 1000);
    EXPECT_EQ(view.GetGraph()->GetIndexCount(), 3);
    FrameApp::Outside("INSERT INTO dbo.chart_sales (id, region, amount) VALUES (4, 'east', 40)");
    // Waits at most 40 times 100 ms, about 4 seconds, for a timer of 1 second, and stops as soon
    // as the row appears. qWait runs the event loop; a plain sleep would keep the timer from
    // firing.
    for (int wait = 0; wait < 40 && view.GetGraph()->GetIndexCount() < 4; ++wait)
        QTest::qWait(100);
    EXPECT_EQ(view.GetGraph()->GetIndexCount(), 4);

    view.SetRefreshInterval(3000000, true);
    // 3000000 seconds would be 3000000000 ms, more than an int can hold (2147483647). The interval
    // is capped at the largest whole number of seconds that fits: 2147483 * 1000.
    EXPECT_EQ(view.TimerInterval(), 2147483000);
    view.SetRefreshInterval(0, true);
    // An interval of 0 stops the timer even though the second argument is true, and the automatic
    // refresh command is switched off with it.
    EXPECT_FALSE(view.IsTimerRunning());
    EXPECT_FALSE(view.IsCommandEnabled(ChartAutoRefreshCommand));
}

TEST_F(Charts, EveryoneCommandsNeedTheDebuggingRightBesidesDebugMode)
{
    AddChart("S", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    AddRow("W", 0, {{0, "S", 0}});
    ASSERT_EQ(Run("XCHART W"), 0);
    CMultiGraphView& view = *OnlyFrame()->Views()[0];
    struct Case { bool debug; std::uint32_t command; bool enabled; };
    // The login used here lacks the debugging right, so both commands that act for everyone stay
    // off even in debug mode. The commands for the user's own options need no such right, and the
    // settings are open without debug mode too.
    const Case cases[] = {
        {false, ChartSaveDefaultCommand, false}, {false, ChartDeleteDefaultCommand, false},
        {true, ChartSaveDefaultCommand, false},  {true, ChartDeleteDefaultCommand, false},
        {true, ChartSaveOnExitCommand, true},    {true, ChartDeleteOwnCommand, true},
        {false, ChartSettingsCommand, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The flag is changed while the window is open, which works because the view asks for
        // debug mode again at every check.
        app.debug = c.debug;
        EXPECT_EQ(view.IsCommandEnabled(c.command), c.enabled);
    }
    // Run anyway, the commands change and write nothing.
    view.OnCommand(ChartSaveDefaultCommand);
    view.OnCommand(ChartDeleteDefaultCommand);
    // The commands are called past their disabled state, so the handlers themselves have to check
    // the right. Switching off the menu item is not the only guard.
    EXPECT_FALSE(view.GetViewResource()->m_bDeleteDefault);
    EXPECT_EQ(Options("S", 0, "DEFAULT_OPT"), "(null)");
}

TEST_F(Charts, SavedFilesOpenAndAreNotEmpty)
{
    AddChart("S", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    AddRow("W", 0, {{0, "S", 0}});
    ASSERT_EQ(Run("XCHART W"), 0);
    CMultiGraphView& view = *OnlyFrame()->Views()[0];
    QTemporaryDir folder;
    // The three savers share one signature, so a member pointer lets a single loop run them all on
    // the same open view.
    struct Case { const char* name; bool (CMultiGraphView::*save)(const QString&); };
    const Case cases[] = {{"c.bmp", &CMultiGraphView::SaveToFileAsDib},
                          {"c.jpg", &CMultiGraphView::SaveToFileAsJpeg},
                          {"c.pdf", &CMultiGraphView::PrintToFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QLatin1String(c.name));
        ASSERT_TRUE((view.*c.save)(path));
        EXPECT_GT(QFileInfo(path).size(), 100);
        // QImage can read the two picture formats back, which proves more than the file's size
        // does. The PDF is not a picture for QImage, so it is judged by its size alone.
        if (!path.endsWith(QStringLiteral(".pdf"))) {
            EXPECT_FALSE(QImage(path).isNull());
        }
    }
}

TEST_F(Charts, TheSettingsDialogEditsACopyAndCancelLeavesTheChart)
{
    AddChart("S", "SELECT region, amount, qty FROM dbo.chart_sales ORDER BY id");
    AddRow("W", 0, {{0, "S", 0}});
    ASSERT_EQ(Run("XCHART W"), 0);
    CMultiGraphView& view = *OnlyFrame()->Views()[0];
    SRGraph& chart = *view.GetGraph();
    SRGraphComponent* display = chart.FindComponent("График");
    // The frame's number 3 goes into the lowest four bits before the dialog opens. The shadow is
    // then expected in the next four bits, so the result 0x23 shows that it did not overwrite the
    // frame.
    SRGraphStyle::SetBits(display->m_style.m_componentStyle, 0xF, 3);
    // The bytes taken here are compared after Cancel. Serializing the whole chart catches any
    // change, not only in the fields this test edits.
    archive::Writer before;
    chart.Serialize(before, true);

    CX_ChartWizardDlg dialog(&chart, "S", &view);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"Настройки графика <S>"));
    EXPECT_EQ(dialog.Elements().currentText(), QString::fromUtf16(u"График"));
    QStringList tabs;
    for (int tab = 0; tab < dialog.Tabs().count(); ++tab)
        tabs << dialog.Tabs().tabText(tab);
    // The order matters below: the frame page is reached as tab 3 and the size page as tab 4.
    EXPECT_EQ(tabs, (QStringList{QString::fromUtf16(u"График"), QString::fromUtf16(u"Шрифт"),
                                QString::fromUtf16(u"Заполнение"), QString::fromUtf16(u"Рамка"),
                                QString::fromUtf16(u"Размер")}));
    EXPECT_EQ(dialog.Elements().itemText(dialog.Elements().count() - 1), QStringLiteral("<qty>"));
    // OK stays disabled until something is changed, and the shadow chosen next switches it on.
    EXPECT_FALSE(dialog.OkButton().isEnabled());

    // Shadow "Средняя" on frame 3: the low byte becomes 0x23.
    auto* shadow = qobject_cast<QComboBox*>(ui::DialogItem(*dialog.Tabs().widget(3), 1003));
    ASSERT_NE(shadow, nullptr);
    shadow->setCurrentIndex(shadow->findText(QString::fromUtf16(u"Средняя")));
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex. The signal
    // is emitted by hand, or the page would not notice the new entry. The same holds for
    // textEdited after setText.
    emit shadow->activated(shadow->currentIndex());
    SRGraph& working = dialog.WorkingChart();
    EXPECT_EQ(working.FindComponent("График")->m_style.m_componentStyle & 0xFF, 0x23u);
    EXPECT_TRUE(dialog.OkButton().isEnabled());

    // A typed angle waits for Apply; one above 360 is refused and nothing is written.
    auto* angle = qobject_cast<QLineEdit*>(ui::DialogItem(*dialog.Tabs().widget(4), 1034));
    angle->setText(QStringLiteral("30"));
    emit angle->textEdited(angle->text());
    EXPECT_TRUE(dialog.ApplyButton().isEnabled());
    EXPECT_EQ(working.FindComponent("График")->m_style.m_xAngle, 0);
    dialog.OnApply();
    EXPECT_EQ(working.FindComponent("График")->m_style.m_xAngle, 30);
    angle->setText(QStringLiteral("400"));
    emit angle->textEdited(angle->text());
    {
        // The refusal of 400 opens a modal box, so its answer is registered before OnApply. The
        // driver's block ends here, because another driver serves the dialog later on.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        dialog.OnApply();
    }
    EXPECT_EQ(working.FindComponent("График")->m_style.m_xAngle, 30);

    // A data group's fill reaches every item of the group.
    dialog.Elements().setCurrentIndex(dialog.Elements().count() - 1);
    dialog.OnSelectElement();
    // The pages are fetched again after the element changes: for a data group the fill list is
    // found on tab 1, where the graph element had its font page. Widgets looked up for the former
    // element should not be used any more.
    auto* fill = qobject_cast<QComboBox*>(ui::DialogItem(*dialog.Tabs().widget(1), 1004));
    ASSERT_NE(fill, nullptr);
    EXPECT_NE(fill->findData(16u), -1);
    fill->setCurrentIndex(fill->findData(64u));
    emit fill->activated(fill->currentIndex());
    // Group 1 is qty, the last entry of the list. The fill has to be written into the items as
    // well, because each item carries a style of its own.
    for (const auto& item : working.Groups()[1].m_items)
        EXPECT_EQ(item.m_style.GetDataFill(), 64u);

    dialog.resize(900, 360);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/chart-settings.png")));
    // By now the working copy holds a new shadow, angle and fill. Rejecting the dialog drops them
    // all, and the chart's bytes must equal those taken before it opened.
    dialog.reject();
    archive::Writer after;
    chart.Serialize(after, true);
    EXPECT_EQ(after.Bytes(), before.Bytes());

    // Through the view's command, OK gives the change to the chart as unsaved options.
    testsupport::ModalDriver driver;
    // OnCommand does not return until the dialog closes, so the choice and the accept are handed
    // over beforehand as a function that runs once the dialog is shown.
    driver.HandleDialog<CX_ChartWizardDlg>([](CX_ChartWizardDlg& shown) {
        auto* frameType = qobject_cast<QComboBox*>(ui::DialogItem(*shown.Tabs().widget(3), 1002));
        frameType->setCurrentIndex(frameType->findData(7u));
        emit frameType->activated(frameType->currentIndex());
        shown.accept();
    });
    view.OnCommand(ChartSettingsCommand);
    EXPECT_EQ(view.GetGraph()->FindComponent("График")->m_style.GetFrameType(), 7u);
    EXPECT_TRUE(view.GetViewResource()->m_bChanged);
}


// The titles of a menu's or menu bar's items.
std::vector<std::string> Titles(const QList<QAction*>& actions)
{
    std::vector<std::string> texts;
    for (QAction* action : actions)
        texts.push_back(ui::FromQString(action->text()));
    return texts;
}

TEST_F(Charts, TheWindowShowsTheModuleMenuWithItsOwnAndItsCommandsActOnTheActiveView)
{
    CMainFrame& main = *app.GetMainFrame();
    QMenu* module = main.GetMenu();
    ASSERT_NE(module, nullptr);
    // The expected list below inserts at the second position, which needs at least one title. An
    // empty module menu is therefore given two items, each with a dummy action inside.
    if (module->actions().isEmpty()) {
        module->addMenu(ui::ToQString("Файл"))->addAction(QStringLiteral("-"));
        module->addMenu(ui::ToQString("Окно"))->addAction(QStringLiteral("-"));
    }
    std::vector<std::string> merged = Titles(module->actions());
    // The chart window's own menu belongs directly after the module's first item: "Файл", "Окно"
    // becomes "Файл", "График", "Окно".
    merged.insert(merged.begin() + 1, "График");
    AddChart("Продажи", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    AddChart("Qty", "SELECT region, qty FROM dbo.chart_sales ORDER BY id", 1, "Количество");
    AddChart("Broken", "SELECT region, note FROM dbo.chart_sales", 3, "Сломан");
    AddRow("Grid", 0, {{0, "Продажи", 0}, {0, "Qty", 0}, {0, "Broken", 0}});

    ASSERT_EQ(Run("XCHART Grid"), 0);
    QCoreApplication::processEvents();
    CMultiGraphFrame* frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Titles(main.menuBar()->actions()), merged);
    auto* document = frame->Document();
    ASSERT_NE(document, nullptr);
    QMenu* built = document->GetDefaultMenu();
    ASSERT_NE(built, nullptr);
    // Built once a document: a later change of the module's menu does not reach it.
    module->addMenu(ui::ToQString("Справка"));
    // The same pointer must come back on the second call, and its titles still lack the item added
    // to the module menu just before.
    EXPECT_EQ(document->GetDefaultMenu(), built);
    EXPECT_EQ(Titles(built->actions()), merged);
    EXPECT_EQ(frame->Router().Action(ChartRefreshCommand).shortcut(), QKeySequence(Qt::Key_F5));

    // Searches the bar that is shown now and matches the command number kept in the action's data.
    // It gives null when the "График" menu or the command is absent, so the asserts below must
    // come before any use of the result.
    const auto item = [&main](std::uint32_t id) -> QAction* {
        for (QAction* top : main.menuBar()->actions())
            if (top->menu() && top->text() == ui::ToQString("График"))
                for (QAction* action : top->menu()->actions())
                    if (action->data().toUInt() == id)
                        return action;
        return nullptr;
    };
    ASSERT_NE(item(ChartRefreshCommand), nullptr);
    ASSERT_NE(item(ChartSettingsCommand), nullptr);
    const auto views = frame->Views();
    ASSERT_EQ(views.size(), 3u);

    // The menu's refresh reloads the view last clicked, and only that one.
    FrameApp::Outside("INSERT INTO dbo.chart_sales (id, region, amount, qty) VALUES "
                      "(4, 'east', 40, 6)");
    struct Case
    {
        int clicked;
        std::vector<int> rowsAfter;  // of the first two views
        bool settingsEnabled;
    };
    // The cases build on one another and must keep this order. The charts start with 3 rows, and a
    // fourth was inserted above: refreshing view 0 gives {4, 3}, and view 1 catches up only after
    // its own click.
    const Case cases[] = {
        {0, {4, 3}, true},
        {1, {4, 4}, true},
        // A failed view: its settings are off, a refresh is still asked for.
        {2, {4, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        // The click goes to the viewport, because a graphics view receives its mouse events there
        // and not on the outer widget.
        QTest::mouseClick(views[static_cast<std::size_t>(c.clicked)]->viewport(),
                          Qt::LeftButton);
        EXPECT_EQ(frame->ActiveChartView(), views[static_cast<std::size_t>(c.clicked)]);
        // The states of the menu's actions are brought up to date in the idle update. Without this
        // call they could still show those of the view clicked before.
        ui::RunIdleUpdate();
        EXPECT_EQ(item(ChartSettingsCommand)->isEnabled(), c.settingsEnabled);
        ASSERT_TRUE(item(ChartRefreshCommand)->isEnabled());
        item(ChartRefreshCommand)->trigger();
        EXPECT_EQ(views[0]->GetGraph()->GetIndexCount(), c.rowsAfter[0]);
        EXPECT_EQ(views[1]->GetGraph()->GetIndexCount(), c.rowsAfter[1]);
        // A refresh runs the failed chart's query again, but its column is still text, so the view
        // stays failed.
        EXPECT_EQ(views[2]->IsFailed(), true);
    }

    // The context menu is the window's own pop-up on the clicked view's states.
    const auto contextMenu = [](CMultiGraphView& view) {
        std::map<std::uint32_t, bool> enabled;
        QTimer poll;
        // The pop-up keeps control until it closes, so its entries are read from a timer that
        // fires meanwhile. Ticks before the menu appears do nothing; the first one that finds it
        // notes the states and closes it, which lets sendEvent return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return;
            for (QAction* action : popup->actions())
                if (!action->isSeparator())
                    enabled[action->data().toUInt()] = action->isEnabled();
            poll.stop();
            popup->close();
        });
        poll.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                view.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(view.viewport(), &event);
        return enabled;
    };
    const auto good = contextMenu(*views[0]);
    ASSERT_EQ(good.size(), 12u);
    EXPECT_TRUE(good.at(ChartSettingsCommand));
    EXPECT_TRUE(good.at(ChartSaveDibCommand));
    // The layout gives this cell 0 seconds, so there is no interval for an automatic refresh to
    // switch on, even though the chart itself is in order.
    EXPECT_FALSE(good.at(ChartAutoRefreshCommand));
    const auto failed = contextMenu(*views[2]);
    ASSERT_EQ(failed.size(), 12u);
    EXPECT_FALSE(failed.at(ChartSettingsCommand));
    EXPECT_FALSE(failed.at(ChartSaveDibCommand));
    EXPECT_TRUE(failed.at(ChartRefreshCommand));

    // Closed, the window takes its menu with it: the module's menu is shown again.
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The module menu's titles are read anew here, because it gained "Справка" while the chart
    // window was open.
    EXPECT_EQ(Titles(main.menuBar()->actions()), Titles(module->actions()));
}

TEST_F(Charts, HelpAsksForTheActiveViewsChartPage)
{
    FrameApp::Outside("DELETE FROM dbo.x_help; INSERT INTO dbo.x_help (id_help, id_language, "
                      "name_help, memo) VALUES (7, 1, 'Sales', convert_to('Продажи по "
                      "регионам', 'WIN1251'))");
    AddChart("Продажи", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    // Inserted directly, because AddChart would give the chart help number 7, and this one must
    // have 0.
    Sql("INSERT INTO X_CHART_VIEW (Name, Title, Chart_Type, Query, ID_HELP) VALUES ('NoHelp', "
        "'Без справки', 3, 'SELECT region, amount FROM dbo.chart_sales', 0)");
    AddRow("Help", 0, {{0, "Продажи", 0}, {0, "NoHelp", 0}});
    CMainFrame& main = *app.GetMainFrame();
    // Without a chart window the main window's own answer stands.
    EXPECT_EQ(main.ActiveHelpContext(), CMainFrame::HelpContextBase);

    ASSERT_EQ(Run("XCHART Help"), 0);
    QCoreApplication::processEvents();
    CMultiGraphFrame* frame = OnlyFrame();
    ASSERT_NE(frame, nullptr);
    const auto views = frame->Views();
    ASSERT_EQ(views.size(), 2u);
    struct Case
    {
        int clicked;
        std::uint32_t context;
        short page;  // the help window's page, 0: the help tree is asked for
    };
    // The context is 0x20000 plus the chart's help number: 7 gives 0x20007 and opens that page. 0
    // leaves the bare base, for which a message appears instead of a page.
    const Case cases[] = {{0, 0x20007, 7}, {1, 0x20000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        QTest::mouseClick(views[static_cast<std::size_t>(c.clicked)]->viewport(),
                          Qt::LeftButton);
        EXPECT_EQ(main.ActiveHelpContext(), c.context);
        testsupport::ModalDriver driver;
        // -1 is no page number used here, so a help window that never opened cannot pass for page
        // 7.
        short shown = -1;
        std::string box;
        if (c.page)
            driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
                shown = window.HelpId();
                window.reject();
            });
        else
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
                box = request.text;
            });
        main.Router().Route(CLaunchpadFrameApp::ID_HELP_USING);
        // Checks that the expected window or box really appeared; a command that did nothing at
        // all would leave the answer unused.
        EXPECT_TRUE(driver.AllHandled());
        if (c.page)
            EXPECT_EQ(shown, c.page);
        else
            EXPECT_EQ(box, "Простите, но пока  данная (BROWSER) возможность не реализована!");
    }
    // SetUp does not empty the help table, so the test removes its page itself.
    FrameApp::Outside("DELETE FROM dbo.x_help");
}

TEST_F(Charts, InTerminalModeTheWindowFillsTheAreaWithItsToolBarAndNoMenu)
{
    AddChart("Продажи", "SELECT region, amount FROM dbo.chart_sales ORDER BY id");
    AddRow("One", 0, {{0, "Продажи", 0}}, "Продажи за месяц");
    CMainFrame& main = *app.GetMainFrame();
    // Terminal mode is set before the window opens, since it shapes how the frame is built: no
    // frame border, a tool bar of its own and no menu.
    app.m_bTerminalMode = true;
    const std::vector<std::string> bar = Titles(main.menuBar()->actions());
    struct Case
    {
        const char* keyboard;
        bool helpButton;
        std::vector<std::uint32_t> buttons;
    };
    // The order of the buttons is checked too. 104 comes first and only when a screen keyboard is
    // set, 123 comes last and only with the help button, and 101 and the close button are there in
    // all four cases.
    const Case cases[] = {
        {"", false, {101, ChartCloseWindowCommand}},
        {"/usr/bin/onboard", false, {104, 101, ChartCloseWindowCommand}},
        {"", true, {101, ChartCloseWindowCommand, 123}},
        {"/usr/bin/onboard", true, {104, 101, ChartCloseWindowCommand, 123}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.size());
        // The settings can change from case to case because every pass opens a new window and
        // closes it at the end.
        app.m_strScreenKeyboard = c.keyboard;
        app.m_bHelpButton = c.helpButton;
        ASSERT_EQ(Run("XCHART One"), 0);
        QCoreApplication::processEvents();
        CMultiGraphFrame* frame = OnlyFrame();
        ASSERT_NE(frame, nullptr);
        // Maximised as a frame of the kit is: zoomed over the whole area.
        EXPECT_EQ(frame->geometry(), Area().viewport()->rect());
        EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
        CFlatToolBar* tools = frame->TerminalToolBar();
        ASSERT_NE(tools, nullptr);
        std::vector<std::uint32_t> buttons;
        // Entries without a command number are skipped, so only real buttons are compared.
        for (int index = 0; index < tools->GetButtonCount(); ++index)
            if (const std::uint32_t command = tools->GetButtonCommand(index))
                buttons.push_back(command);
        EXPECT_EQ(buttons, c.buttons);
        // Every picture is the frame's own (other modules use some of the same numbers).
        for (const QPixmap& picture : tools->NormalImages())
            EXPECT_EQ(picture.size(), QSize(88, 48));
        // The window has no handlers of its own for the keyboard, menu and help buttons.
        ui::RunIdleUpdate();
        for (const std::uint32_t command : c.buttons)
            EXPECT_EQ(frame->Router().Action(command).isEnabled(),
                      command == ChartCloseWindowCommand)
                << command;
        // The bar must still show the titles noted before the first window: in this mode the chart
        // menu is not merged in.
        EXPECT_EQ(Titles(main.menuBar()->actions()), bar);
        EXPECT_FALSE(frame->Views()[0]->IsFailed());
        if (c.keyboard[0] && c.helpButton) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(main.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/chart-terminal.png")));
        }
        // The close button closes the window once its command is over.
        frame->Router().Action(ChartCloseWindowCommand).trigger();
        // The frame must outlive its own command: trigger only asks for the close. processEvents
        // then closes the window, and the deferred delete frees it, which leaves the area empty
        // for the next case.
        EXPECT_EQ(OnlyFrame(), frame);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Area().subWindowList().isEmpty());
    }
}

}
