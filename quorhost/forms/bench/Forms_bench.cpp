// The dialog form over a row of 100 columns: a stored dialog of 100 input lines opened up to
// its first record shown, beside 100 QLabel/QLineEdit pairs filled from one read of the row;
// the save of one changed field (collect, UPDATE, commit) beside the same keyed UPDATE,
// bound, and a commit. A form of 10 linked lookups over ten 10,000-row tables and 5
// calculated fields: a row chosen in the lookup's browser up to every text shown again,
// beside 10 keyed SELECTs and one SELECT of the 5 expressions.
#include "FrameApp.h"

#include <forms/DialogTemplates.h>
#include <forms/FieldExchange.h>
#include <forms/sDialog.h>
#include <forms/sLookUp.h>
#include <interpreter/sTable.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <shell/sDialogDoc.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/RIDlgFieldForm.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The key is one of the hundred: the table has id and c1 to c99.
constexpr int Columns = 100;
constexpr char DialogName[] = "BENCH_WIDE";
constexpr int LookUps = 10;
constexpr int Calculated = 5;
constexpr int RefRows = 10000;
constexpr char LookUpDialogName[] = "BENCH_LOOKUPS";
// The calculated fields' expressions over the record's codes.
constexpr const char* Expressions[Calculated] = {"@k1 + 1", "@k2 * 2", "@k3 - 1",
                                                 "coalesce(@k4, 0) + @k5", "@k6 * 10"};

// The query the ten lookups share: a code and a name of each table, joined by the code.
std::string LookUpQuery()
{
    std::string columns;
    std::string joins = " FROM dbo.bench_ref1 r1";
    // Table i fills result columns 2(i - 1) for the code and 2(i - 1) + 1 for the name;
    // MakeLookUpForm relies on this order for its column numbers. The first table is already in
    // FROM, so the joins begin with the second.
    for (int i = 1; i <= LookUps; ++i) {
        const std::string r = "r" + std::to_string(i);
        columns += (i > 1 ? ", " : "") + r + ".code, " + r + ".name";
        if (i > 1)
            joins += " JOIN dbo.bench_ref" + std::to_string(i) + " " + r + " ON " + r
                     + ".code = r1.code";
    }
    return "SELECT " + columns + joins + " ORDER BY r1.code";
}

// Tables, stored dialogs and connections that the benchmarks share. Its constructor drops and
// makes the tables again, so each process starts from the same rows, and the main frame is made
// before the dialogs are saved.
struct FormsRuntime
{
    FormsRuntime()
    {
        std::string columns;
        std::string values;
        // Starts at 1 because column 0 is the key, which makes field number i the column c<i>.
        for (int i = 1; i < Columns; ++i) {
            columns += ", c" + std::to_string(i) + " varchar(20)";
            values += ", 'значение " + std::to_string(i) + "'";
        }
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.bench_wide");
        FrameApp::Outside("CREATE TABLE dbo.bench_wide (id int PRIMARY KEY" + columns + ")");
        FrameApp::Outside("INSERT INTO dbo.bench_wide VALUES (1" + values + ")");
        app.MakeFrame();
        app.GetMainFrame()->resize(1280, 1024);
        app.GetMainFrame()->show();
        // The dialog: a label and a line for every column, in four columns of 25.
        BRDialogForm dialog;
        dialog.m_objectType = BRTypeDialog;
        dialog.m_objectName = DialogName;
        dialog.m_title = "Строка @id";
        dialog.m_windowTexts[1] = "SELECT * FROM dbo.bench_wide ORDER BY id";
        dialog.m_windowRect = {0, 0, 1200, 700};
        for (int i = 0; i < Columns; ++i) {
            auto line = std::make_unique<RIDInputLineForm>();
            line->m_flags = RIDlgFieldForm::KindInputLine;
            line->m_fieldNumber = i;
            // Fields run down a column of 25 before the next column starts: field 30 is in the
            // second column, sixth row, at left 294 and top 124. BM_HandBuiltPairsFromOneRead
            // repeats this arithmetic, and the two must change together for the comparison to
            // hold.
            const int left = 4 + (i / 25) * 290;
            const int top = 4 + (i % 25) * 24;
            line->m_labelRect = {left, top, left + 80, top + 20};
            line->m_rect = {left + 84, top, left + 280, top + 20};
            line->m_properties[1] = "Поле " + std::to_string(i);
            dialog.m_fields.push_back(std::move(line));
        }
        app.Save(dialog);
        MakeLookUpForm();
        // A connection of the benchmarks' own, for the plain statements and for checking what the
        // dialog has written.
        direct.OpenEx(testsupport::TestConnectString().c_str());
    }
    // Builds the second dialog and its tables. Each reference table holds the codes 1 to 10000
    // with names such as "значение 3-17", which Name() rebuilds for the checks.
    void MakeLookUpForm()
    {
        for (int i = 1; i <= LookUps; ++i) {
            const std::string table = "dbo.bench_ref" + std::to_string(i);
            FrameApp::Outside("DROP TABLE IF EXISTS " + table);
            FrameApp::Outside("CREATE TABLE " + table
                              + " (code int PRIMARY KEY, name varchar(40) NOT NULL)");
            FrameApp::Outside("INSERT INTO " + table + " SELECT n, 'значение " + std::to_string(i)
                              + "-' || n FROM generate_series(1, " + std::to_string(RefRows)
                              + ") n");
        }
        // The order of the columns gives the field numbers used below: id is 0, k1 to k10 are 1 to
        // 10, c1 to c5 are 11 to 15.
        std::string columns = "id int PRIMARY KEY";
        for (int i = 1; i <= LookUps; ++i)
            columns += ", k" + std::to_string(i) + " int";
        for (int i = 1; i <= Calculated; ++i)
            columns += ", c" + std::to_string(i) + " int";
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.bench_form");
        FrameApp::Outside("CREATE TABLE dbo.bench_form (" + columns + ")");
        // Every code starts at 1, a row that each reference table has; the columns c1 to c5 are
        // left NULL.
        FrameApp::Outside("INSERT INTO dbo.bench_form (id, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10)"
                          " VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)");
        BRDialogForm form;
        form.m_objectType = BRTypeDialog;
        form.m_objectName = LookUpDialogName;
        form.m_title = "Выбор";
        form.m_windowTexts[1] = "SELECT * FROM dbo.bench_form ORDER BY id";
        form.m_windowRect = {0, 0, 700, 520};
        const std::string query = LookUpQuery();
        const auto line = [&](int field, int top, const std::string& label, const std::string& text,
                              int keyColumn, int textColumn) {
            auto item = std::make_unique<RIDInputLineForm>();
            item->m_flags = RIDlgFieldForm::KindInputLine;
            item->m_fieldNumber = field;
            item->m_inputOptions = RIDInputLineForm::InputLookup;
            item->m_labelRect = {12, top, 120, top + 20};
            item->m_rect = {124, top, 400, top + 20};
            item->m_properties[1] = label;
            item->m_properties[2] = text;
            // Both are zero-based columns of the lookup's query: the key that goes into the field
            // and the text that is shown.
            item->m_data = keyColumn;
            item->m_drawOrMemoOptions = textColumn;
            form.m_fields.push_back(std::move(item));
        };
        // All ten lookups get the same query text and differ in their columns alone: the tenth, i
        // = 9, takes 18 as its key and 19 as its text, at top 242.
        for (int i = 0; i < LookUps; ++i)
            line(i + 1, 8 + i * 26, "Выбор " + std::to_string(i + 1), query, 2 * i, 2 * i + 1);
        // The calculated fields go on below the lookups, at the same step of 26, the first at top
        // 268. Their text is an expression with "@" in place of a query.
        for (int i = 0; i < Calculated; ++i)
            line(LookUps + 1 + i, 8 + (LookUps + i) * 26, "Расчёт " + std::to_string(i + 1),
                 Expressions[i], 0, 1);
        app.Save(form);
    }

    // Members are built in this order, and the templates take the application, so it has to come
    // first.
    FrameApp app;
    forms::DialogTemplates templates{app};
    CDatabaseEx direct;
};

FormsRuntime& Runtime()
{
    // Widgets offscreen, before the application exists.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to these, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "QuorHostForms_bench";
    static char* argv[] = {name, nullptr};
    static const bool environment = [] {
        testsupport::InitTestEnvironment();
        return true;
    }();
    // The application and its windows live until the process ends: their teardown order
    // at exit is the framework's, not this program's.
    static auto* application = new QApplication(argc, argv);
    static_cast<void>(offscreen);
    static_cast<void>(environment);
    static_cast<void>(application);
    // Made after QApplication, which widgets need, and on the first call alone. That call comes
    // before a benchmark's loop, so the tables' creation is not in the measured time.
    static auto* runtime = new FormsRuntime;
    return *runtime;
}

// Opens the named dialog for editing and shows it. Returns null when there is no document, when
// its frame is of another class or when the active view is no sDialog, so callers test the result.
sDialog* OpenDialog(FormsRuntime& runtime, const char* name = DialogName)
{
    CLaunchpadDoc* document = runtime.app.OpenNewDocument(
        CLaunchpadDoc::CmdDialogEdit, name, CLaunchpadDoc::ActionEdit, nullptr, nullptr, 0,
        false);
    auto* frame = document ? dynamic_cast<CChildFrame*>(document->GetChildFrame()) : nullptr;
    if (!frame)
        return nullptr;
    frame->show();
    // Lets the pending show and paint events run, so they count in the time where the caller is
    // measuring.
    QCoreApplication::processEvents();
    return dynamic_cast<sDialog*>(frame->GetActiveView());
}

void CloseAll(FormsRuntime& runtime)
{
    runtime.app.CloseAllLaunchpadDoc();
    // No event loop runs between iterations, so objects left to deleteLater are destroyed here;
    // otherwise they could pile up from one iteration to the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_StoredDialogUpToItsFirstRecord(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    for (auto _ : state) {
        sDialog* dialog = OpenDialog(runtime);
        // A dialog with fewer fields would give a time that looks better than it is, so the run
        // stops with an error instead.
        if (!dialog || dialog->Links().size() != static_cast<std::size_t>(Columns)) {
            state.SkipWithError("the dialog did not open with its fields");
            break;
        }
        benchmark::DoNotOptimize(dialog);
        // Closing is left out of the time; the measure covers opening up to the first events
        // handled.
        state.PauseTiming();
        CloseAll(runtime);
        state.ResumeTiming();
    }
}

void BM_HandBuiltPairsFromOneRead(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    for (auto _ : state) {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        // The read is inside the measured part, as the dialog reads its record while it opens.
        runtime.direct.GetOneRecord("SELECT * FROM dbo.bench_wide WHERE id = 1", row);
        auto form = std::make_unique<QWidget>();
        form->resize(1200, 700);
        // The row's size bounds the loop too, so a read that brought fewer columns is not indexed
        // past its end.
        for (int i = 0; i < Columns && i < static_cast<int>(row.GetSize()); ++i) {
            const int left = 4 + (i / 25) * 290;
            const int top = 4 + (i % 25) * 24;
            auto* label = new QLabel(QStringLiteral("Поле %1").arg(i), form.get());
            label->setGeometry(left, top, 80, 20);
            auto* line = new QLineEdit(form.get());
            line->setGeometry(left + 84, top, 196, 20);
            std::string text;
            row[i]->m_varValue.GetData(text, -1);
            line->setText(ui::ToQString(text));
        }
        form->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        // The widgets are destroyed while the clock stands, to match the closing of the dialog in
        // the other benchmark.
        form.reset();
        state.ResumeTiming();
    }
}

void BM_DialogSavesOneChangedField(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    sDialog* dialog = OpenDialog(runtime);
    // The line must be the one of column c1, since the check after the loop reads that column.
    auto* line = dialog ? qobject_cast<QLineEdit*>(dialog->FindWindowA(1)) : nullptr;
    if (!line) {
        state.SkipWithError("the dialog did not open with its fields");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter makes every text differ from the one before, so each iteration has a real
        // change to save.
        line->setText(QStringLiteral("правка %1").arg(++value));
        // As a user's edit marks it.
        if (auto* field = dynamic_cast<sFieldExchange*>(line))
            field->SetModify(true);
        // The field and the document are both marked, because a text set by code does not count as
        // a user's edit. This is done with the clock stopped, so the save alone is timed.
        dialog->GetDocument()->SetModifiedFlag(true);
        state.ResumeTiming();
        if (!dialog->UpdateLinkDialog(true, dialog->GetDialogDoc())) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    // Each save reached the table.
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    std::string written;
    // The row must be read before row[0] is used, which the order of the tests ensures. The last
    // text saved is compared, through the separate connection, so a save that reported success
    // without a commit is noticed.
    if (!runtime.direct.GetOneRecord("SELECT c1 FROM dbo.bench_wide WHERE id = 1", row)
        || row[0]->m_varValue.GetData(written, -1) < 0
        || written != ui::FromQString(QStringLiteral("правка %1").arg(value)))
        state.SkipWithError("the last save did not reach the table");
    CloseAll(runtime);
}

void BM_BoundKeyedUpdateAndCommit(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    // Twenty characters, the width of the column, and the closing zero. The longest text, "bound "
    // with a ten-digit number, takes 16 characters.
    char text[21] = {};
    char* block = text;
    std::int32_t key = 1;
    CArrayPointParam params;
    // The parameters are bound once, to this buffer and this key. The loop rewrites the buffer's
    // contents, so text, block and key must outlive the loop.
    params.AddParam("c1", &block, sizeof text, SQL_VARCHAR, SQL_PARAM_INPUT);
    params.AddParam("id", &key, SQL_INTEGER, SQL_PARAM_INPUT);
    int value = 0;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "bound %d", ++value);
        // Each update has its own transaction, so the commit is part of every iteration, as it is
        // in the dialog's save.
        runtime.direct.BeginTrans();
        runtime.direct.ExecuteSQL_Ex("UPDATE dbo.bench_wide SET c1 = ? WHERE id = ?", &params);
        runtime.direct.CommitTrans();
    }
}

// The code chosen in the i-th run: a row of the browser's first screen, never the one before.
int ChosenCode(int run)
{
    // Codes lie between 1 and 100. Runs 1, 2 and 3 give 38, 75 and 12; as 37 and 100 have no
    // common factor, a hundred runs in a row visit each code once.
    return 1 + (run * 37) % 100;
}

// Must give the same text as the INSERT in MakeLookUpForm: table 10 and code 38 make "значение
// 10-38".
std::string Name(int table, int code)
{
    return ui::FromQString(QStringLiteral("значение %1-%2").arg(table).arg(code));
}

void BM_LookUpRowChosenUpToEveryTextShown(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    sDialog* dialog = OpenDialog(runtime, LookUpDialogName);
    // The calculated fields are counted among the lookups: indexes 0 to 9 are the lookups, 10 to
    // 14 the calculated fields. The checks after the loop depend on this order.
    if (!dialog || dialog->LookUps().size() != static_cast<std::size_t>(LookUps + Calculated)) {
        state.SkipWithError("the form did not open with its lookups");
        return;
    }
    sLookUp* first = dialog->LookUps()[0];
    int run = 0;
    int chosen = 0;
    // The browser's list is there before the user chooses, and the browser leaves its
    // record set on the row chosen: the timing starts at the choice.
    const sLookUp::Browser previous = sLookUp::SetBrowser([&](sLookUp&, sTable& table, bool) {
        // The query is ordered by code and codes start at 1 without gaps, so code 38 is reached by
        // 37 moves from the first row.
        table.MoveFirstEx();
        for (int row = 1; row < chosen; ++row)
            table.MoveNextEx();
        // Ends the pause that the loop began before ShowBrowser, so moving to the row is not
        // timed, but everything the lookup does with the returned code is.
        state.ResumeTiming();
        return std::optional<std::string>(std::to_string(chosen));
    });
    for (auto _ : state) {
        state.PauseTiming();
        // Set before ShowBrowser, because the browser function reads it by reference.
        chosen = ChosenCode(++run);
        if (!first->ShowBrowser(false)) {
            state.SkipWithError("the choice was not taken");
            break;
        }
        // The new texts painted.
        QCoreApplication::processEvents();
    }
    // The function put in above refers to local variables of this benchmark, so the former one has
    // to be back before they go away.
    sLookUp::SetBrowser(previous);
    // Every lookup shows its table's name of the code, every calculated field its value.
    const QString shown = dialog->LookUps()[LookUps - 1]->text();
    // The last expression is "@k6 * 10", and the query joins all tables by the same code, so
    // choosing 38 in the first lookup must show 380 here. The last lookup and the last calculated
    // field stand for the rest.
    const QString calculated = dialog->LookUps()[LookUps + Calculated - 1]->text();
    if (ui::FromQString(shown) != Name(LookUps, chosen)
        || calculated != QString::number(chosen * 10))
        state.SkipWithError("the texts shown are not the chosen row's");
    // The choices have changed the form; the flag is cleared so that the document does not count
    // as modified when it is closed.
    dialog->GetDocument()->SetModifiedFlag(false);
    CloseAll(runtime);
}

// The plain counterpart of the lookup benchmark: the same codes, ten reads by key, one SELECT for
// the expressions, and the texts put into ordinary lines.
void BM_TenKeyedSelectsAndOneOfTheExpressions(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    QWidget form;
    std::vector<QLineEdit*> lines;
    // The lines stand where the stored form has its own: left 124, width 400 - 124 = 276, a step
    // of 26.
    for (int i = 0; i < LookUps + Calculated; ++i) {
        auto* line = new QLineEdit(&form);
        line->setGeometry(124, 8 + i * 26, 276, 20);
        lines.push_back(line);
    }
    form.show();
    int run = 0;
    int chosen = 0;
    for (auto _ : state) {
        chosen = ChosenCode(++run);
        const std::string code = std::to_string(chosen);
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        for (int i = 1; i <= LookUps; ++i) {
            if (!runtime.direct.GetOneRecord(("SELECT code, name FROM dbo.bench_ref"
                                              + std::to_string(i) + " WHERE code = " + code)
                                                 .c_str(),
                                             row)) {
                state.SkipWithError("a keyed SELECT failed");
                return;
            }
            std::string text;
            row[1]->m_varValue.GetData(text, -1);
            lines[static_cast<std::size_t>(i - 1)]->setText(ui::ToQString(text));
        }
        // The code is written in place of each "@k" name, since all ten are equal after a choice.
        // For 38 the fourth expression is "coalesce(38, 0) + 38", which gives 76. A change to
        // Expressions has to be repeated here.
        const std::string expressions = "SELECT " + code + " + 1, " + code + " * 2, " + code
                                        + " - 1, coalesce(" + code + ", 0) + " + code + ", "
                                        + code + " * 10";
        if (!runtime.direct.GetOneRecord(expressions.c_str(), row)) {
            state.SkipWithError("the SELECT of the expressions failed");
            return;
        }
        for (int i = 0; i < Calculated && i < static_cast<int>(row.GetSize()); ++i) {
            std::string text;
            row[i]->m_varValue.GetData(text, -1);
            lines[static_cast<std::size_t>(LookUps + i)]->setText(ui::ToQString(text));
        }
        QCoreApplication::processEvents();
    }
    if (ui::FromQString(lines[LookUps - 1]->text()) != Name(LookUps, chosen))
        state.SkipWithError("the texts shown are not the chosen row's");
}

}

// Each pair stands together, the forms' way first and the plain way after it. The library may call
// a function several times with more iterations to reach the minimum time, so each one opens and
// closes what it needs.
BENCHMARK(BM_LookUpRowChosenUpToEveryTextShown)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TenKeyedSelectsAndOneOfTheExpressions)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StoredDialogUpToItsFirstRecord)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_HandBuiltPairsFromOneRead)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DialogSavesOneChangedField)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_BoundKeyedUpdateAndCommit)->Unit(benchmark::kMillisecond)->MinTime(0.5);
