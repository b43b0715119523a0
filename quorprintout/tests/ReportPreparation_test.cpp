// Report preparation: the location rewrite, the parameter names and values, and a report
// with a subreport inside a subreport prepared through a report that records every call.
#include <quorprintout/ReportPreparation.h>

#include <quorprintout/CSchemaTables.h>

#include <quordata/CDatabaseEx.h>

#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The schema look-up is handed in as a function, so the rewrite is checked here without a report
// or a connection.
TEST(RewriteTableLocation, PointsTablesAtTheDatabase)
{
    const report::SchemaLookup schemaOf = [](const std::string& table) {
        return table == "Orders" ? std::string("dbo") : std::string("dbo");
    };
    struct Case
    {
        const char* location;
        const char* written;
        bool setName;
    };
    // The "Proc(" wrapper goes in either letter case and the text inside it is kept whole, so ";1"
    // survives there, while a bare "Orders_Get;1" loses its ";1". Both forms count as procedures
    // and also get their name set. A plain name is a table: "Orders" becomes "Sales" plus the
    // schema plus "Orders", and "Orders.x" is cut at its dot before the same prefix is put on.
    const Case cases[] = {
        {"Proc(dbo.Orders_Get;1)", "dbo.Orders_Get;1", true},
        {"PROC(dbo.x)", "dbo.x", true},
        {"Orders_Get;1", "Orders_Get", true},
        {"Orders", "Sales.dbo.Orders", false},
        {"Orders.x", "Sales.dbo.Orders", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const report::TableLocation target =
            report::RewriteTableLocation(c.location, "Sales", schemaOf);
        EXPECT_EQ(target.location, c.written);
        EXPECT_EQ(target.setName, c.setName);
    }
}

TEST(ParameterLookupName, DropsTheEnginesMarks)
{
    // The longer mark has to go as a whole: taking just "{?" off "{?Pm-?Year}" would leave
    // "Pm-?Year", a name the profile's look-up would not know. A name without marks comes back
    // unchanged.
    for (const char* name : {"{?Pm-?Year}", "{?Year}", "Year"})
        EXPECT_EQ(report::ParameterLookupName(name), "Year") << name;
}

// Comparing two variants also compares which alternative they hold, so the expected values are
// spelled with their exact types: 70000 held as a double would not equal std::int32_t{70000}.
TEST(ConvertParameterValue, ConvertsTheTextByValueType)
{
    struct Case
    {
        int type;
        const char* text;
        report::Value value;
    };
    // Number texts are read up to the first character that does not fit: " -12abc" gives -12,
    // "1.5e2 m" gives 150 and "x" gives 0. For type 9 the word "true" in any letter case or a
    // number other than zero is true, so "yes" is false. A date that does not parse still returns
    // true from the call, with the empty value; a false return is kept for types that take no
    // value.
    const Case cases[] = {
        {1, " -12abc", std::int16_t{-12}},
        {4, "x", std::int16_t{0}},
        {5, "+70000", std::int32_t{70000}},
        {7, "1.5e2 m", 150.0},
        {8, "$12.25", 12.25},
        {9, "TrUe", true},
        {9, "false", false},
        {9, "yes", false},
        {9, "2", true},
        {12, "текст", std::string("текст")},
        {10, "not a date", std::monostate{}},
        {11, "", std::monostate{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
        report::Value value;
        EXPECT_TRUE(report::ConvertParameterValue(c.type, c.text, value));
        EXPECT_EQ(value, c.value);
    }
    report::Value value;
    EXPECT_TRUE(report::ConvertParameterValue(16, "2024-05-09 13:04:05", value));
    // This refers into `value`, which the next conversion writes over, so its checks have to come
    // before that call. std::get throws, and so fails the test, if no date was stored.
    const auto& both = std::get<report::DateValue>(value);
    EXPECT_EQ(both.part, report::DateValue::DateAndTime);
    EXPECT_EQ(both.value.GetHour(), 13);
    // The same text under type 10 keeps its day and drops its time, so the hour that was 13 above
    // is 0 here.
    EXPECT_TRUE(report::ConvertParameterValue(10, "2024-05-09 13:04:05", value));
    const auto& date = std::get<report::DateValue>(value);
    EXPECT_EQ(date.value.GetDay(), 9);
    EXPECT_EQ(date.value.GetHour(), 0);
    EXPECT_TRUE(report::ConvertParameterValue(11, "13:04:05", value));
    EXPECT_EQ(std::get<report::DateValue>(value).value.GetMinute(), 4);
    EXPECT_FALSE(report::ConvertParameterValue(13, "1", value));
}

// A report that records what preparation does to it.
struct Log
{
    // All recorders of a test share one Log, so this holds the calls on a report and its
    // subreports in one sequence, and the tests can check order as well as content.
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
};

// Remembers the face name last set, so that the put that follows can log it.
class RecordingFont : public report::Font
{
public:
    explicit RecordingFont(std::string name) : name(std::move(name)) {}
    void SetFaceName(const std::string& faceName) override { name = faceName; }
    std::string name;
};

class RecordingReport;

// A section object with a fixed kind and element count. The getters leave no trace; a font change
// shows in the log once the font is put back.
class RecordingObject : public report::ReportObject
{
public:
    RecordingObject(Log& log, std::string id, int kind, int elements,
                    RecordingReport* subreport = nullptr)
        : m_log(log), m_id(std::move(id)), m_kind(kind), m_elements(elements),
          m_subreport(subreport)
    {
    }
    int Kind() override { return m_kind; }
    std::unique_ptr<report::Font> GetFont(int) override
    {
        // A new "Arial" font on each call, detached from the object: renaming it without a PutFont
        // changes nothing, and a logged "Arial" would mean it was put back without being renamed.
        return std::make_unique<RecordingFont>("Arial");
    }
    void PutFont(int slot, report::Font& font) override
    {
        // The cast holds because preparation puts back a font it got from this object, and those
        // are all RecordingFont.
        m_log.Add(m_id + " font " + std::to_string(slot) + " " +
                  static_cast<RecordingFont&>(font).name);
    }
    int TextElementCount() override { return m_elements; }
    std::unique_ptr<report::Font> GetTextElementFont(int) override
    {
        return std::make_unique<RecordingFont>("Arial");
    }
    void PutTextElementFont(int element, report::Font& font) override
    {
        m_log.Add(m_id + " element " + std::to_string(element) + " " +
                  static_cast<RecordingFont&>(font).name);
    }
    // Defined further down, since it needs SubreportView, which in turn needs the complete
    // RecordingReport.
    std::unique_ptr<report::Report> OpenSubreport() override;

private:
    Log& m_log;
    std::string m_id;
    int m_kind;
    int m_elements;
    // Not owned: it points to a report local to the test. It must be set for kind 5, because
    // OpenSubreport dereferences it.
    RecordingReport* m_subreport;
};

// SetLocation and SetName just log; GetLocation goes on returning the location the test gave.
class RecordingTable : public report::ReportTable
{
public:
    RecordingTable(Log& log, std::string location) : m_log(log), m_location(std::move(location))
    {
    }
    std::string GetLocation() override { return m_location; }
    void SetLocation(const std::string& first, const std::string& location,
                     const std::string& third) override
    {
        // The bars keep the empty first and third arguments visible, as in "[|Orders_Get|]".
        m_log.Add("location [" + first + "|" + location + "|" + third + "]");
    }
    void SetName(const std::string& name) override { m_log.Add("name " + name); }

private:
    Log& m_log;
    std::string m_location;
};

class RecordingParameter : public report::ReportParameter
{
public:
    RecordingParameter(Log& log, std::string name, int type)
        : m_log(log), m_name(std::move(name)), m_type(type)
    {
    }
    std::string GetName() override { return m_name; }
    // Logs the name with its marks, which is why the expected lines say "{?Year}" although the
    // look-up is asked for "Year".
    void ClearCurrentValues() override { m_log.Add("clear " + m_name); }
    int GetValueType() override { return m_type; }
    void AddCurrentValue(const report::Value& value) override
    {
        // Logs the index of the alternative held rather than the value: 1 is the 16-bit integer, 2
        // the 32-bit one and 4 the truth value.
        m_log.Add("value " + m_name + " " + std::to_string(value.index()));
    }

private:
    Log& m_log;
    std::string m_name;
    int m_type;
};

class RecordingReport : public report::Report
{
public:
    RecordingReport(Log& log, std::string id) : m_log(log), m_id(std::move(id)) {}
    void SetOption(int position, int value) override
    {
        m_log.Add(m_id + " option " + std::to_string(position) + "=" + std::to_string(value));
    }
    int SectionCount() override { return static_cast<int>(sections.size()); }
    int ObjectCount(int section) override
    {
        // Callers count from 1 and the vectors from 0. A section number of 0 would turn into a
        // huge index after the cast.
        return static_cast<int>(sections[static_cast<std::size_t>(section - 1)].size());
    }
    std::unique_ptr<report::ReportObject> Object(int section, int index) override
    {
        // The trailing call runs the stored maker, so the caller owns a new object each time.
        return sections[static_cast<std::size_t>(section - 1)]
                       [static_cast<std::size_t>(index - 1)]();
    }
    int TableCount() override { return static_cast<int>(tables.size()); }
    std::unique_ptr<report::ReportTable> Table(int index) override
    {
        return std::make_unique<RecordingTable>(m_log, tables[static_cast<std::size_t>(index - 1)]);
    }
    int ParameterCount() override { return static_cast<int>(parameters.size()); }
    std::unique_ptr<report::ReportParameter> Parameter(int index) override
    {
        const auto& [name, type] = parameters[static_cast<std::size_t>(index - 1)];
        return std::make_unique<RecordingParameter>(m_log, name, type);
    }

    using ObjectMaker = std::function<std::unique_ptr<report::ReportObject>()>;
    // Makers instead of finished objects, because Object gives its result away and the same
    // position may be asked for again.
    std::vector<std::vector<ObjectMaker>> sections;
    std::vector<std::string> tables;
    std::vector<std::pair<std::string, int>> parameters;

private:
    Log& m_log;
    std::string m_id;
};

// The subreport object opens a view of the same recorded report, which preparation owns.
class SubreportView : public report::Report
{
public:
    explicit SubreportView(RecordingReport& report) : m_report(report) {}
    void SetOption(int position, int value) override { m_report.SetOption(position, value); }
    int SectionCount() override { return m_report.SectionCount(); }
    int ObjectCount(int section) override { return m_report.ObjectCount(section); }
    std::unique_ptr<report::ReportObject> Object(int section, int index) override
    {
        return m_report.Object(section, index);
    }
    int TableCount() override { return m_report.TableCount(); }
    std::unique_ptr<report::ReportTable> Table(int index) override { return m_report.Table(index); }
    int ParameterCount() override { return m_report.ParameterCount(); }
    std::unique_ptr<report::ReportParameter> Parameter(int index) override
    {
        return m_report.Parameter(index);
    }

private:
    // Preparation destroys the view it was given, while the report behind it stays with the test.
    RecordingReport& m_report;
};

std::unique_ptr<report::Report> RecordingObject::OpenSubreport()
{
    return std::make_unique<SubreportView>(*m_subreport);
}

// False for an unknown name is the answer that makes preparation leave a parameter alone, without
// even clearing its current values.
bool LookUp(const char* name, std::string& value)
{
    static const std::map<std::string, std::string> values = {{"Year", "2024"}, {"Flag", "yes"}};
    const auto found = values.find(name);
    if (found == values.end())
        return false;
    value = found->second;
    return true;
}

TEST(PrepareReport, PreparesTheReportAndEverySubreportWithTheSameProfile)
{
    Log log;
    // Built from the inside out, because each outer report takes the address of the one it
    // contains.
    RecordingReport inner(log, "inner");
    inner.sections = {{[&] { return std::make_unique<RecordingObject>(log, "i1", 1, 0); }}};
    inner.parameters = {{"{?Pm-?Year}", 1}};
    RecordingReport middle(log, "middle");
    middle.sections = {{[&] { return std::make_unique<RecordingObject>(log, "s", 5, 0, &inner); }}};
    middle.tables = {"Orders_Get;1"};
    RecordingReport main(log, "main");
    // One object for each font rule: a text without elements, a text with two, a cross tab, a kind
    // that gets no font, and a subreport.
    main.sections = {
        {[&] { return std::make_unique<RecordingObject>(log, "t0", 2, 0); },
         [&] { return std::make_unique<RecordingObject>(log, "t2", 2, 2); }},
        {[&] { return std::make_unique<RecordingObject>(log, "x", 7, 0); },
         [&] { return std::make_unique<RecordingObject>(log, "line", 3, 0); },
         [&] { return std::make_unique<RecordingObject>(log, "sub", 5, 0, &middle); }},
    };
    main.tables = {"Proc(dbo.Orders_Get;1)"};
    // "Month" has no value in the look-up, so no line for it may appear in the log.
    main.parameters = {{"{?Year}", 5}, {"Month", 5}, {"Flag", 9}};

    CReportProfile profile;
    profile.pfnGetValue = &LookUp;
    profile.strFontName = "DejaVu Sans";
    PrepareReport(main, profile);

    // A text without elements gets its own font, while one with elements has just the elements
    // changed: there is no "t2 font 0" line.
    std::vector<std::string> expected = {
        "main option 110=0", "main option 20=1", "main option 58=1", "main option 60=1",
        "main option 44=1", "t0 font 0 DejaVu Sans", "t2 element 1 DejaVu Sans",
        "t2 element 2 DejaVu Sans"};
    for (int slot = 0; slot < 10; ++slot)
        expected.push_back("x font " + std::to_string(slot) + " DejaVu Sans");
    // The subreport is prepared after the tables and parameters of the report that holds it,
    // although its object sits among the sections. The same happens one level down, giving main,
    // middle, inner.
    const std::vector<std::string> rest = {
        "location [|dbo.Orders_Get;1|]", "name dbo.Orders_Get;1", "clear {?Year}",
        "value {?Year} 2", "clear Flag", "value Flag 4",
        "middle option 110=0", "middle option 20=1", "middle option 58=1",
        "middle option 60=1", "middle option 44=1", "location [|Orders_Get|]",
        "name Orders_Get", "inner option 110=0", "inner option 20=1", "inner option 58=1",
        "inner option 60=1", "inner option 44=1", "i1 font 0 DejaVu Sans",
        "clear {?Pm-?Year}", "value {?Pm-?Year} 1"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Comparing the whole log makes an extra or reordered call fail as surely as a missing one.
    EXPECT_EQ(log.lines, expected);
}

TEST(CSchemaTables, FindsTheDefaultSchemaOfATableOrView)
{
    CDatabaseEx db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    db.ExecuteSQL("CREATE TABLE dbo.report_orders (id int); CREATE SCHEMA other; "
                  "CREATE TABLE other.report_only (id int)",
                  odbc::TextDialect::Native);
    struct Case
    {
        const char* table;
        const char* schema;
    };
    // "report_only" exists, but in the schema "other" alone, so the look-up of the default schema
    // finds no row. The quote in the last name is taken as part of the name and matches nothing.
    const Case cases[] = {{"report_orders", "dbo"}, {"report_only", ""}, {"x'; --", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        CSchemaTables schemas(&db);
        schemas.m_strTableName = c.table;
        schemas.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        // At the end of the set there is no row to read a schema from, which counts as an empty
        // schema.
        EXPECT_EQ(schemas.IsEOF() ? std::string() : schemas.m_strTableSchema, c.schema);
    }

    // A table location without a schema is pointed at the database and that schema.
    Log log;
    RecordingReport main(log, "main");
    // The second name is first cut at its dot; its look-up then finds no schema, and "dbo" is used
    // instead.
    main.tables = {"report_orders", "report_only.x"};
    CReportProfile profile;
    profile.pConnection = &db;
    profile.pfnGetValue = &LookUp;
    PrepareReport(main, profile);
    const std::string database = db.GetDatabaseName();
    EXPECT_EQ(log.lines[5], "location [|" + database + ".dbo.report_orders|]");
    EXPECT_EQ(log.lines[6], "location [|" + database + ".dbo.report_only|]");
}

}
