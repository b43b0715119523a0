// The dialog form over a row of 100 columns: a stored dialog of 100 input lines opened up to
// its first record shown, beside 100 QLabel/QLineEdit pairs filled from one read of the row;
// the save of one changed field (collect, UPDATE, commit) beside the same keyed UPDATE,
// bound, and a commit.
#include "FrameApp.h"

#include <forms/DialogTemplates.h>
#include <forms/FieldExchange.h>
#include <forms/sDialog.h>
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
#include <string>

namespace {

constexpr int Columns = 100;
constexpr char DialogName[] = "BENCH_WIDE";

struct FormsRuntime
{
    FormsRuntime()
    {
        std::string columns;
        std::string values;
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
            const int left = 4 + (i / 25) * 290;
            const int top = 4 + (i % 25) * 24;
            line->m_labelRect = {left, top, left + 80, top + 20};
            line->m_rect = {left + 84, top, left + 280, top + 20};
            line->m_properties[1] = "Поле " + std::to_string(i);
            dialog.m_fields.push_back(std::move(line));
        }
        app.Save(dialog);
        direct.OpenEx(testsupport::TestConnectString().c_str());
    }

    FrameApp app;
    forms::DialogTemplates templates{app};
    CDatabaseEx direct;
};

FormsRuntime& Runtime()
{
    // Widgets offscreen, before the application exists.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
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
    static auto* runtime = new FormsRuntime;
    return *runtime;
}

sDialog* OpenDialog(FormsRuntime& runtime)
{
    CLaunchpadDoc* document = runtime.app.OpenNewDocument(
        CLaunchpadDoc::CmdDialogEdit, DialogName, CLaunchpadDoc::ActionEdit, nullptr, nullptr, 0,
        false);
    auto* frame = document ? dynamic_cast<CChildFrame*>(document->GetChildFrame()) : nullptr;
    if (!frame)
        return nullptr;
    frame->show();
    QCoreApplication::processEvents();
    return dynamic_cast<sDialog*>(frame->GetActiveView());
}

void CloseAll(FormsRuntime& runtime)
{
    runtime.app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_StoredDialogUpToItsFirstRecord(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    for (auto _ : state) {
        sDialog* dialog = OpenDialog(runtime);
        if (!dialog || dialog->Links().size() != static_cast<std::size_t>(Columns)) {
            state.SkipWithError("the dialog did not open with its fields");
            break;
        }
        benchmark::DoNotOptimize(dialog);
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
        runtime.direct.GetOneRecord("SELECT * FROM dbo.bench_wide WHERE id = 1", row);
        auto form = std::make_unique<QWidget>();
        form->resize(1200, 700);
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
        form.reset();
        state.ResumeTiming();
    }
}

void BM_DialogSavesOneChangedField(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    sDialog* dialog = OpenDialog(runtime);
    auto* line = dialog ? qobject_cast<QLineEdit*>(dialog->FindWindowA(1)) : nullptr;
    if (!line) {
        state.SkipWithError("the dialog did not open with its fields");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        line->setText(QStringLiteral("правка %1").arg(++value));
        // As a user's edit marks it.
        if (auto* field = dynamic_cast<sFieldExchange*>(line))
            field->SetModify(true);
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
    if (!runtime.direct.GetOneRecord("SELECT c1 FROM dbo.bench_wide WHERE id = 1", row)
        || row[0]->m_varValue.GetData(written, -1) < 0
        || written != ui::FromQString(QStringLiteral("правка %1").arg(value)))
        state.SkipWithError("the last save did not reach the table");
    CloseAll(runtime);
}

void BM_BoundKeyedUpdateAndCommit(benchmark::State& state)
{
    FormsRuntime& runtime = Runtime();
    char text[21] = {};
    char* block = text;
    std::int32_t key = 1;
    CArrayPointParam params;
    params.AddParam("c1", &block, sizeof text, SQL_VARCHAR, SQL_PARAM_INPUT);
    params.AddParam("id", &key, SQL_INTEGER, SQL_PARAM_INPUT);
    int value = 0;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "bound %d", ++value);
        runtime.direct.BeginTrans();
        runtime.direct.ExecuteSQL_Ex("UPDATE dbo.bench_wide SET c1 = ? WHERE id = ?", &params);
        runtime.direct.CommitTrans();
    }
}

}

BENCHMARK(BM_StoredDialogUpToItsFirstRecord)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_HandBuiltPairsFromOneRead)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DialogSavesOneChangedField)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_BoundKeyedUpdateAndCommit)->Unit(benchmark::kMillisecond)->MinTime(0.5);
