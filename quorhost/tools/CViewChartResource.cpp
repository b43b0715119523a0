// The chart resource: definition, chart model, data load with bound names, options.
#include "tools/CViewChartResource.h"

#include "tools/ChartBuilder.h"
#include "tools/ChartRecordsets.h"
#include "tools/SRGraph.h"

#include <interpreter/QuotedLiteral.h>
#include <interpreter/aAlias.h>
#include <interpreter/sDelBindParam.h>
#include <interpreter/sRuntimeHost.h>
#include <quordata/FatalDBError.h>
#include <quordata/SqlTextTools.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <cstdio>
#include <cstdlib>

// Loads one chart definition, builds its chart model, fills the model from the definition's query
// and keeps the display settings. Load has to succeed first, because LoadData and SaveOptions
// refuse to work without a name. The model comes from a stored options record when one can be
// used, otherwise from built-in defaults. LoadData then adds the points, lays the saved series
// styles over them and redraws the registered views. ApplyOptions and SaveOptions write the
// settings in the same record format that loading reads. The callback set here is handed to the
// query parser.
CViewChartResource::ValueCallback CViewChartResource::s_valueCallback =
    &sRuntimeHost::ValueCallback;

namespace {

// These names are lookup keys as well as captions: ApplyTexts and GetValueFormat find components
// by them, so a component stored under another name would not be found.
constexpr const char* TitleName = "Заголовок";
constexpr const char* LegendName = "Легенда";
constexpr const char* DisplayName = "График";
constexpr const char* XLabelName = "Метка_X";
constexpr const char* YLabelName = "Метка_Y";
constexpr std::uint32_t Grey = ChartRgb(205, 205, 205);
constexpr std::uint32_t Blue = ChartRgb(0, 0, 255);

std::string Trimmed(const std::string& text)
{
    return std::string(text::TrimView(text));
}

// Gives the default components their common measurement and grey first color; callers then set
// what differs. The caller owns the result until AddComponent takes it.
std::unique_ptr<SRGraphComponent> MakeComponent(std::int32_t kind, const char* name, double left,
                                                double top, double right, double bottom)
{
    auto component = std::make_unique<SRGraphComponent>(kind, name);
    component->SetMeasurement(3);
    component->SetRect(left, top, right, bottom);
    component->m_style.m_firstColor = Grey;
    return component;
}

// A CException keeps its text behind GetErrorMessage, so it is asked for that first; other
// exceptions give what().
std::string Message(const std::exception& e)
{
    if (const auto* framework = dynamic_cast<const CException*>(&e))
        return framework->GetErrorMessage();
    return e.what();
}

// Numbers arrive as text in every SQL numeric type; others are not drawn.
bool IsNumericType(SQLSMALLINT type)
{
    switch (type) {
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: return true;
    default: return false;
    }
}

}

CViewChartResource::CViewChartResource() = default;
CViewChartResource::~CViewChartResource() = default;

void CViewChartResource::SetError(const char* message)
{
    m_strError = text::Format("X_CHART_VIEW : '%s'\n%s", m_strName.c_str(), message ? message : "");
}

// Returns true even when the stored options could not be read, because BuildChart then falls back
// to the defaults. After an unknown name m_strName stays empty, which blocks LoadData and
// SaveOptions.
bool CViewChartResource::Load(CDatabase* db, const char* name)
{
    m_strError.clear();
    m_strName.clear();
    if (!name || !*name) {
        SetError("Отсутствует имя ресурса");
        return false;
    }
    // An existing model is emptied rather than replaced, so a pointer to it stays valid across a
    // reload.
    if (m_chart)
        m_chart->Reset();
    else
        m_chart = std::make_unique<SRGraph>();
    try {
        CX_CHART_View_Rec definition(db);
        definition.SetNameFilter(name);
        definition.Open(CRecordset::snapshot, nullptr,
                        CRecordset::readOnly | CRecordset::executeDirect);
        if (definition.IsEOF()) {
            SetError(text::Format("Ошибочное имя : '%s'", name).c_str());
            return false;
        }
        m_strName = Trimmed(definition.m_Name);
        m_chartType = definition.m_Chart_Type;
        m_strTitle = Trimmed(definition.m_Title);
        m_strXName = Trimmed(definition.m_X_Name);
        m_strYName = Trimmed(definition.m_Y_Name);
        m_strQuery = Trimmed(definition.m_Query);
        m_helpId = definition.m_ID_HELP;
        m_strValueFormat = Trimmed(definition.m_Fmt_AxisY);
        // Finishes with the definition before BuildChart opens the options recordset on the same
        // connection.
        definition.Close();
        (void)BuildChart(db);
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        SetError(e.m_strError.c_str());
    } catch (const std::exception&) {
        SetError("Неопределенная ошибка загрузки ресурса");
    }
    return false;
}

// Clearing the flag means that a personal SaveOptions writes nothing until ApplyOptions reports a
// change again.
void CViewChartResource::Assign(const CViewChartResource& other)
{
    m_strError = other.m_strError;
    m_strName = other.m_strName;
    m_chartType = other.m_chartType;
    m_strTitle = other.m_strTitle;
    m_strXName = other.m_strXName;
    m_strYName = other.m_strYName;
    m_strQuery = other.m_strQuery;
    m_bChanged = false;
}

// False means there is no usable record and the caller may try the next source. A record with an
// unknown version throws from Serialize instead.
bool CViewChartResource::ApplyStoredRow(CDatabase* db, const char* user)
{
    CX_CHART_VIEW_OPTIONS_Rec options(db);
    options.SetViewFilter(m_strName.c_str(), 0, user);
    options.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
    // A missing row, a null column and an empty blob all count as no settings.
    if (options.IsEOF() || options.IsFieldNull(&options.m_Options) || options.m_Options.empty())
        return false;
    // This reader only looks at the version number, and the read moves it forward, so the real
    // reading below starts again with a second reader. The size test keeps the look from running
    // past a blob shorter than four bytes.
    archive::Reader reader(options.m_Options);
    // A record of the first version holds another kit's settings: as if there were none.
    if (options.m_Options.size() >= 4 && reader.ReadInt32() == 1)
        return false;
    archive::Reader record(options.m_Options);
    Serialize(record);
    // The texts come from the definition, not the record, so a title changed in the database shows
    // even with old settings.
    ApplyTexts();
    return true;
}

// Tries the personal record, then the shared DEFAULT_OPT record, then builds the default layout.
// If the personal record throws, the shared one is not tried and the defaults are built at once.
bool CViewChartResource::BuildChart(CDatabase* db)
{
    if (m_strName.empty())
        return false;
    try {
        if (ApplyStoredRow(db, nullptr) || ApplyStoredRow(db, "DEFAULT_OPT"))
            return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        m_strError = e.m_strError;
    } catch (const std::exception& e) {
        m_strError = Message(e);
    }
    // A record that failed halfway may have left components and series styles behind, so both are
    // dropped before the defaults go in.
    m_chart->Reset();
    m_seriesStyles.clear();
    CreateTitle();
    // The vertical bands meet without overlapping: title 0 to 10, display 10 to 90, legend from
    // 90.
    auto legend = MakeComponent(SRGKindLegend, LegendName, -1, 90, -1, -1);
    SRGraphStyle::SetBits(legend->m_style.m_legendStyle, 0xFF, 3);
    // SetBits takes a mask and a value already shifted into place: 12288 is 0x3000, which lies
    // inside 0xF000.
    SRGraphStyle::SetBits(legend->m_style.m_labelStyle, 0xF000, 12288);
    legend->m_alignment = 1;
    m_chart->AddComponent(std::move(legend));
    auto display = MakeComponent(SRGKindDisplay, DisplayName, -1, 10, -1, 90);
    // The chart type goes into the third byte of the style: type 5 becomes 0x050000. The mask with
    // 0xFF keeps a larger number from spilling into the top byte, which the next call sets.
    SRGraphStyle::SetBits(display->m_style.m_dataStyle, 0xFF0000,
                          (static_cast<std::uint32_t>(m_chartType) & 0xFF) << 16);
    SRGraphStyle::SetBits(display->m_style.m_dataStyle, 0xFF000000, 0x1000000);
    display->m_style.m_changed = true;
    if (!m_strValueFormat.empty()) {
        display->m_formatX = m_strValueFormat;
        display->m_formatY = m_strValueFormat;
    }
    m_chart->AddComponent(std::move(display));
    CreateXLabel();
    CreateYLabel();
    return true;
}

// An empty title adds no component, so the band above the display stays blank. The two label
// methods treat an empty text the same way.
void CViewChartResource::CreateTitle()
{
    if (m_strTitle.empty() || !m_chart)
        return;
    auto title = MakeComponent(SRGKindTitle, TitleName, -1, 0, -1, 10);
    title->m_text = m_strTitle;
    title->m_fontSize = 12;
    title->m_fontFlags = SRGFontBold;
    m_chart->AddComponent(std::move(title));
}

void CViewChartResource::CreateXLabel()
{
    if (m_strXName.empty() || !m_chart)
        return;
    auto label = MakeComponent(SRGKindLabel, XLabelName, -1, -1, -1, -1);
    label->m_style.m_secondColor = Blue;
    label->m_textColor = Blue;
    label->m_text = m_strXName;
    m_chart->AddComponent(std::move(label));
}

void CViewChartResource::CreateYLabel()
{
    if (m_strYName.empty() || !m_chart)
        return;
    auto label = MakeComponent(SRGKindLabel, YLabelName, -1, -1, -1, -1);
    label->m_style.m_secondColor = Blue;
    label->m_textColor = Blue;
    label->m_text = m_strYName;
    m_chart->AddComponent(std::move(label));
}

// Brings the components in line with the definition's texts. An empty text removes its component,
// an existing component gets only the new text and so keeps its styling, and a missing one is
// created with the defaults.
void CViewChartResource::ApplyTexts()
{
    if (!m_chart)
        return;
    // Ties a component name to its text and to the method that creates it. The text is a
    // reference, so an entry must not outlive this object.
    struct Text
    {
        const char* name;
        const std::string& text;
        void (CViewChartResource::*create)();
    };
    const Text texts[] = {{TitleName, m_strTitle, &CViewChartResource::CreateTitle},
                          {XLabelName, m_strXName, &CViewChartResource::CreateXLabel},
                          {YLabelName, m_strYName, &CViewChartResource::CreateYLabel}};
    for (const Text& entry : texts) {
        if (entry.text.empty())
            m_chart->RemoveComponent(entry.name);
        else if (SRGraphComponent* component = m_chart->FindComponent(entry.name))
            component->m_text = entry.text;
        else
            (this->*entry.create)();
    }
    // The definition's format wins over the one in the options record; with none defined, the
    // record's formats stay.
    if (!m_strValueFormat.empty())
        if (SRGraphComponent* display = m_chart->FindComponent(DisplayName)) {
            display->m_formatX = m_strValueFormat;
            display->m_formatY = m_strValueFormat;
            display->m_formatZ = m_strValueFormat;
        }
}

// Runs the query and turns its rows into points: column 1 is the label, and each further column is
// a series. The old data goes before the query is parsed, so a failed load does not bring the
// earlier points back. Views are registered and redrawn only on success.
bool CViewChartResource::LoadData(CDatabase* db, QWidget* view)
{
    if (!m_chart || m_strName.empty() || m_strQuery.empty()) {
        SetError("Не загружен ресурс");
        return false;
    }
    m_strError.clear();
    m_chart->EmptyData();
    m_chart->m_dataSwitch = 1;
    CParserReplace parser(m_strQuery.c_str(), s_valueCallback);
    if (parser.IsError()) {
        SetError(parser.GetError().c_str());
        return false;
    }
    try {
        std::vector<std::string> names;
        parser.GetBindVariables(names);
        // The markers take the script variables' values as bound parameters, by their
        // types, never written into the text: a value is data, whatever it holds.
        sDelBindParam values;
        // Without a running host no variable can be found, so a query with bind variables fails,
        // while one without them still runs.
        sRuntimeHost* host = sRuntimeHost::Current();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Drops the leading marker character: ':Year' is looked up as 'Year'.
            const std::string name = names[i].substr(1);
            const aAlias* variable = host ? host->GetaAlias(name.c_str(), nullptr) : nullptr;
            if (!variable) {
                SetError(text::Format("Отсутствует переменная ':%s' для связывания.",
                                      name.c_str())
                             .c_str());
                return false;
            }
            // ODBC counts parameters from 1, so the first name gets number 1. The order of names
            // must match the order of the markers in the parsed text.
            values.Add(*variable, static_cast<int>(i + 1));
        }
        odbc::Statement statement(*db);
        statement.Prepare(parser.m_strResult);
        // ODBC reads bound buffers when the statement executes, so values has to live past
        // Execute; it is declared before the statement and is destroyed after it.
        if (values.GetSize() > 0)
            values.BindParam(statement.Handle());
        statement.Execute();
        const SQLSMALLINT columns = statement.ResultColumns();
        // One extra element lets the vector be indexed by the 1-based column number; entries 0 and
        // 1 stay unused. The max keeps a negative count from turning into a huge size.
        std::vector<SQLSMALLINT> types(static_cast<std::size_t>(std::max<SQLSMALLINT>(columns, 0)) + 1);
        for (SQLSMALLINT c = 2; c <= columns; ++c) {
            // Only the type is wanted from this call, so the name buffer is minimal; the series
            // header is read later through ColumnName.
            SQLCHAR name[2];
            SQLSMALLINT nameLength = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            statement.Check(SQLDescribeCol(statement.Handle(), static_cast<SQLUSMALLINT>(c), name,
                                           sizeof name, &nameLength, &types[c], &size, &digits,
                                           &nullable));
        }
        std::string label;
        std::string value;
        for (int row = 0; statement.Fetch(); ++row) {
            if (!statement.GetText(1, label))
                label.clear();
            for (SQLSMALLINT c = 2; c <= columns; ++c) {
                // Column 2 is series 0, column 3 is series 1, and so on. A result with a single
                // column therefore adds no points.
                const int group = c - 2;
                // Checked while rows arrive, so a query that returns no rows succeeds whatever its
                // column types are.
                if (!IsNumericType(types[c])) {
                    SetError("Неверный тип данных для построения графика");
                    return false;
                }
                // A value that GetText does not deliver is plotted as 0, which keeps the row
                // numbers of all series aligned.
                double number = 0;
                if (statement.GetText(static_cast<SQLUSMALLINT>(c), value))
                    number = std::strtod(value.c_str(), nullptr);
                m_chart->SetValue(row, group, number);
                SRGraphDataItem& item = m_chart->DataItem(row, group);
                item.m_text = label;
                // Sets only the object type byte (1024 is 0x0400). ApplySeriesStyles later saves
                // and restores this byte.
                SRGraphStyle::SetBits(item.m_style.m_dataStyle, 0xFF00, 1024);
                if (row == 0) {
                    std::string header = statement.ColumnName(static_cast<SQLUSMALLINT>(c));
                    // An unnamed column takes its series number counted from 1: column 2 becomes
                    // "1".
                    m_chart->SetHeader(group, header.empty() ? text::Format("%d", c - 1) : header);
                }
            }
        }
        // Has to follow the row loop, because the saved styles are copied onto groups and items
        // that exist only now.
        ApplySeriesStyles();
        m_chart->SetGraphTitle(m_strTitle, 1);
    } catch (const CDBException& e) {
        FatalDBError(e);
        SetError(e.m_strError.c_str());
        return false;
    } catch (const std::exception&) {
        SetError("Неопределенная ошибка загрузки данных");
        return false;
    }
    if (view) {
        bool known = false;
        // A view that loads again is not added twice, so it is redrawn once per change.
        for (const auto& registered : m_views)
            known = known || registered == view;
        if (!known)
            m_views.emplace_back(view);
    }
    InvalidateViews();
    return true;
}

// Saved styles are matched to series by position, not by header. When the counts differ only the
// common part is styled: with 2 saved styles and 3 series, the third keeps what the load gave it.
void CViewChartResource::ApplySeriesStyles()
{
    auto& groups = m_chart->Groups();
    for (std::size_t i = 0; i < m_seriesStyles.size() && i < groups.size(); ++i) {
        groups[i].m_style = *m_seriesStyles[i];
        for (auto& item : groups[i].m_items) {
            // The item keeps the object type the load gave it.
            const std::uint32_t object = item.m_style.GetObjectType();
            item.m_style = *m_seriesStyles[i];
            SRGraphStyle::SetBits(item.m_style.m_dataStyle, 0xFF00, object);
        }
    }
}

// An entry may have become null, and a widget need not implement IChartResourceView; both are
// skipped.
void CViewChartResource::InvalidateViews()
{
    for (const auto& view : m_views)
        if (view)
            if (auto* drawer = dynamic_cast<IChartResourceView*>(view.data()))
                drawer->RedrawChart();
}

// The order is version, chart, series count, then one style per series. The reading overload must
// follow the same order, and a changed layout needs a new OptionsVersion so that old records are
// recognized.
void CViewChartResource::Serialize(archive::Writer& ar)
{
    ar.WriteInt32(OptionsVersion);
    m_chart->Serialize(ar, false);
    const auto& groups = m_chart->Groups();
    ar.WriteInt32(static_cast<std::int32_t>(groups.size()));
    for (const auto& group : groups)
        group.m_style.Write(ar);
}

void CViewChartResource::Serialize(archive::Reader& ar)
{
    if (ar.ReadInt32() != OptionsVersion)
        throw CArchiveException(CArchiveException::Cause::BadSchema);
    m_chart->Serialize(ar);
    m_seriesStyles.clear();
    const std::int32_t count = ar.ReadInt32();
    // Tested before the cast below, where -1 would become an enormous unsigned count.
    if (count < 0)
        throw CArchiveException(CArchiveException::Cause::BadFormat);
    // Checks the count against the archive before the loop starts allocating styles.
    ar.ExpectElements(static_cast<std::uint64_t>(count), 40);
    for (std::int32_t i = 0; i < count; ++i) {
        auto style = std::make_unique<SRGraphStyle>();
        style->Read(ar);
        m_seriesStyles.push_back(std::move(style));
    }
}

// Writing the settings and reading them back refills m_seriesStyles from the current group styles.
// ApplySeriesStyles can then push each group's style down to its points, and a later LoadData uses
// the same styles again. A call with false only clears the changed flag. Exceptions from the round
// trip reach the caller.
void CViewChartResource::ApplyOptions(bool changed)
{
    m_bChanged = changed;
    if (!changed || !m_chart)
        return;
    archive::Writer writer;
    Serialize(writer);
    archive::Reader reader(writer.Bytes());
    Serialize(reader);
    ApplySeriesStyles();
    ApplyTexts();
    InvalidateViews();
}

// Saves either the personal record or, with forEveryone, the shared one. True also covers having
// nothing to save.
bool CViewChartResource::SaveOptions(CDatabase* db, bool forEveryone)
{
    if (!m_chart || m_strName.empty()) {
        SetError("Не загружены ресурсы");
        return false;
    }
    // A requested deletion comes first and ends a personal save, since writing now would bring the
    // deleted record back. A shared save goes on and writes its record anew.
    if (m_bDeleteOwn || m_bDeleteDefault) {
        DeleteOptions(db);
        if (!forEveryone)
            return m_strError.empty();
    }
    // A personal save needs both a change and the save-on-exit setting; a shared save is an
    // explicit request and skips the test.
    if (!forEveryone && !(m_bChanged && m_bSaveOnExit))
        return true;
    try {
        archive::Writer writer;
        Serialize(writer);
        CX_CHART_VIEW_OPTIONS_Rec options(db);
        // The same filter values as in ApplyStoredRow, so the next load finds the row written
        // here.
        options.SetViewFilter(m_strName.c_str(), 0, forEveryone ? "DEFAULT_OPT" : nullptr);
        options.Open(CRecordset::dynaset);
        if (options.IsEOF()) {
            options.AddNew();
            options.m_NameChartView = m_strName;
            if (forEveryone)
                options.m_NameUser = "DEFAULT_OPT";
        } else {
            options.Edit();
        }
        options.m_Options = writer.Bytes();
        // Marks the blob explicitly, so that Update writes it without relying on change detection.
        options.SetFieldDirty(&options.m_Options);
        options.Update();
        options.Close();
        // Cleared only after the update, so a failed save leaves the change pending for another
        // try.
        m_bChanged = false;
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        SetError(e.m_strError.c_str());
    } catch (const std::exception& e) {
        SetError(Message(e).substr(0, 255).c_str());
    }
    return false;
}

void CViewChartResource::DeleteOptions(CDatabase* db)
{
    if (!m_bDeleteOwn && !m_bDeleteDefault)
        return;
    if (m_strName.empty()) {
        SetError("Не загружены ресурсы");
        return;
    }
    // Builds the list for the IN clause. With both flags set it is SUSER_SNAME(),'DEFAULT_OPT'.
    // The first entry stays unquoted because the server evaluates it to the current login.
    std::string users;
    if (m_bDeleteOwn)
        users = "SUSER_SNAME()";
    if (m_bDeleteDefault)
        users += std::string(users.empty() ? "" : ",") + "'DEFAULT_OPT'";
    try {
        // The name goes into the statement text, so it has to pass through QuotedLiteral. TypeWnd
        // 0 matches the rows that ApplyStoredRow and SaveOptions use.
        db->ExecuteSQL(("DELETE FROM [X_CHART_VIEW_OPTIONS] WHERE [NameChartView] = "
                        + interp::QuotedLiteral(m_strName) + " AND [TypeWnd] = 0 AND [NameUser] IN ("
                        + users + ")")
                           .c_str());
    } catch (const CDBException& e) {
        FatalDBError(e);
        SetError(e.m_strError.c_str());
    }
}

// The definition's format comes first, then the display component's Y format, then %g, so the
// result is never empty.
std::string CViewChartResource::GetValueFormat() const
{
    if (!m_strValueFormat.empty())
        return m_strValueFormat;
    if (m_chart)
        if (const SRGraphComponent* display = m_chart->FindComponent(DisplayName))
            if (!display->m_formatY.empty())
                return display->m_formatY;
    return "%g";
}

// Gives an empty string for a group or index out of range. Otherwise there are three lines: series
// header, X name with the point's label, Y name with the value, such as "Month May" and "Sales
// 12.5" for the last two.
std::string CViewChartResource::GetPointTip(int index, int group) const
{
    if (!m_chart || group < 0 || group >= m_chart->GetGroupCount())
        return {};
    const SRGraphDataGroup& data = m_chart->Groups()[static_cast<std::size_t>(group)];
    if (index < 0 || index >= static_cast<int>(data.m_items.size()))
        return {};
    const SRGraphDataItem& item = data.m_items[static_cast<std::size_t>(index)];
    // The value's format is the definition's text: used only when it formats one number.
    std::string value = tools::FormatChartValue(GetValueFormat(), item.m_value);
    if (value.empty())
        value = tools::FormatChartValue("%g", item.m_value);
    return "График " + data.m_header + "\n" + m_strXName + " " + item.m_text + "\n" + m_strYName
           + " " + value;
}
