// Binding a dialog of 300 fields of every kind on the designer's canvas, beside 300 plain
// Qt widgets made with the same rectangles in a form with the same font, and one undo swap
// on it, in the same run.
#include <quorwidgets/CRookFormEditorModel.h>

#include <stockroom/BRDialogForm.h>

#include <quillset/CFormWnd.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int FieldCount = 300;

QApplication& Application()
{
    static QApplication* application = [] {
        char pattern[] = "/tmp/quorwidgets-bench-XXXXXX";
        const std::string folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            ::setenv(variable, folder.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "QuorWidgets_bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

// What the event loop does after a bind in the running designer: the widgets' posted
// events (polishing and the like) are delivered. Left to pile up from one run to the next,
// every widget's deletion would search a list that only grows.
void DeliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
}

archive::Rect CellRect(int index)
{
    const int left = 10 + (index % 10) * 120;
    const int top = 10 + (index / 10) * 32;
    return archive::Rect{left, top, left + 110, top + 28};
}

// Every kind in turn; one tab record at the end.
std::unique_ptr<BRDialogForm> LargeDialog()
{
    auto dialog = std::make_unique<BRDialogForm>();
    dialog->m_windowRect = archive::Rect{0, 0, 1240, 1000};
    for (int index = 0; index < FieldCount - 1; ++index) {
        const archive::Rect rect = CellRect(index);
        std::unique_ptr<RIDlgFieldForm> record;
        const int kind = index % 11;
        if (kind < 6 || kind == 10) {
            auto input = std::make_unique<RIDInputLineForm>();
            input->m_flags = kind == 5 ? 0x22 : 0x20;
            static constexpr std::int32_t Options[] = {0, 0x4, 0x4000, 0x8000, 0x404, 0, 0};
            input->m_inputOptions = Options[kind < 6 ? kind : 6];
            input->m_properties[1] = "Поле";
            input->m_properties[2] = "Один\r\nДва";
            input->m_labelRect = archive::Rect{rect.left, rect.top, rect.left + 40, rect.bottom};
            input->m_fieldNumber = index;
            record = std::move(input);
        } else if (kind == 6) {
            auto text = std::make_unique<RIDStaticTextForm>();
            text->m_flags = 0x8;
            text->m_text = "Текст";
            record = std::move(text);
        } else if (kind == 7) {
            auto frame = std::make_unique<RIDRectForm>();
            frame->m_flags = 0x4;
            frame->m_options = 1;
            record = std::move(frame);
        } else {
            auto implant = std::make_unique<RIDImplantForm>();
            implant->m_flags = 0x800;
            implant->m_implantKind = kind == 8 ? 0 : (kind == 9 ? 2 : 3);
            implant->m_fieldName = "OBJECT";
            record = std::move(implant);
        }
        if (record->m_flags & 0x20) {
            auto* input = static_cast<RIDInputLineForm*>(record.get());
            record->m_rect = archive::Rect{input->m_labelRect.right + 2, rect.top, rect.right,
                                           rect.bottom};
        } else {
            record->m_rect = rect;
        }
        dialog->m_fields.push_back(std::move(record));
    }
    auto tab = std::make_unique<RIDTabForm>();
    tab->m_flags = 0x10000;
    tab->m_rect = CellRect(FieldCount - 1);
    dialog->m_fields.push_back(std::move(tab));
    return dialog;
}

void BindDialog(benchmark::State& state)
{
    Application();
    QWidget host;
    host.resize(1300, 1100);
    CRookFormEditorModel model;
    model.Init(&host);
    auto dialog = LargeDialog();
    for (auto _ : state) {
        model.SetResFormDlg(dialog.get(), 0);
        DeliverPostedEvents();
        benchmark::DoNotOptimize(model.GetItemCount());
    }
    state.counters["items"] = model.GetItemCount();
}
BENCHMARK(BindDialog)->Unit(benchmark::kMillisecond);

// The canvas's form window has the dialog font before any item is made, and every item
// takes it from there; so does the plain widgets' form.
QFont FormFont()
{
    return CRookFormEditorModel().GetFont();
}

void PlainWidgets(benchmark::State& state)
{
    Application();
    QWidget host;
    host.resize(1300, 1100);
    auto dialog = LargeDialog();
    const QFont font = FormFont();
    for (auto _ : state) {
        QWidget form(&host);
        form.setFont(font);
        form.setGeometry(4, 4, 1240, 1000);
        for (const auto& field : dialog->m_fields) {
            const archive::Rect& r = field->m_rect;
            auto* widget = new QWidget(&form);
            widget->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
            widget->show();
        }
        form.show();
        DeliverPostedEvents();
        benchmark::DoNotOptimize(form.children().size());
    }
}
BENCHMARK(PlainWidgets)->Unit(benchmark::kMillisecond);

// A plain widget for every rectangle the canvas shows: the fields' and their labels'.
void PlainWidgetsWithLabels(benchmark::State& state)
{
    Application();
    QWidget host;
    host.resize(1300, 1100);
    auto dialog = LargeDialog();
    int made = 0;
    const auto make = [&made](QWidget& form, const archive::Rect& r) {
        ++made;
        auto* widget = new QWidget(&form);
        widget->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        widget->show();
    };
    const QFont font = FormFont();
    for (auto _ : state) {
        QWidget form(&host);
        form.setFont(font);
        form.setGeometry(4, 4, 1240, 1000);
        for (const auto& field : dialog->m_fields) {
            make(form, field->m_rect);
            if (field->m_flags & RIDlgFieldForm::KindInputLine)
                make(form, static_cast<const RIDInputLineForm&>(*field).m_labelRect);
        }
        form.show();
        DeliverPostedEvents();
        benchmark::DoNotOptimize(form.children().size());
    }
    state.counters["widgets"] = made / static_cast<double>(state.iterations());
}
BENCHMARK(PlainWidgetsWithLabels)->Unit(benchmark::kMillisecond);

void UndoSwap(benchmark::State& state)
{
    Application();
    QWidget host;
    host.resize(1300, 1100);
    CRookFormEditorModel model;
    model.Init(&host);
    auto dialog = LargeDialog();
    model.SetResFormDlg(dialog.get(), 0);
    std::vector<std::uint8_t> snapshot;
    model.SaveModel(snapshot);
    CFormEditorModelCMD command(model, snapshot);
    for (auto _ : state) {
        benchmark::DoNotOptimize(command.Swap());
        DeliverPostedEvents();
    }
}
BENCHMARK(UndoSwap)->Unit(benchmark::kMillisecond);

}
