// 100 unit edits (dates, decimals, integers) given their values by the typed setters and
// grabbed, beside 100 plain line edits given the same texts and grabbed; and 10,000 digits
// typed by key events into a grouped number edit, beside a plain line edit.
#include <controls/CqrnUnitEdit.h>
#include <controls/CqrnUnitModel.h>
#include <interpreter/sString.h>
#include <shell/CLaunchpadApp.h>
#include <time/COleDateTime.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using controls::CqrnUnitModel;

// Times the runtime's masked edits against plain QLineEdit on the same work: setting values and
// rendering, then handling typed digits. Each benchmark calls Application first, because widgets
// need the QApplication, and builds its edits before the timing loop so that construction is not
// measured. TypeDigits is shared, so both typing benchmarks send identical key events.
constexpr int Edits = 100;
constexpr int Digits = 10000;

void Application()
{
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Runs before the QApplication is built, which is when Qt reads the variable. The final 0
    // leaves a platform already set in the environment alone.
    static const bool offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    // Left to the end of the process: the edits' statics outlive any benchmark.
    static QApplication* application = new QApplication(argc, argv);
    (void)offscreen;
    (void)application;
    // A Russian workstation's formats.
    sString::DecimalSep = ',';
    sString::ThousandSep = ' ';
    sString::DateSep = '.';
    sString::TimeSep = ':';
    sString::Grouping = 3;
    sString::NumDigits = 2;
    CLaunchpadApp::s_strShortDate = "dd.MM.yyyy";
    CLaunchpadApp::s_TypeParseDate = 0;
    CqrnUnitModel::BuildStandardMasks();
}

void UnitEditsSetAndGrabbed(benchmark::State& state)
{
    Application();
    std::vector<std::unique_ptr<CqrnUnitEdit>> edits;
    for (int i = 0; i < Edits; ++i) {
        auto edit = std::make_unique<CqrnUnitEdit>();
        edit->resize(160, 24);
        // The remainder fixes each edit's kind: 34 dates, 33 decimals and 33 masked texts. The
        // timing loop picks its setter by the same remainder, so the two switches must stay in
        // step.
        switch (i % 3) {
        case 0: edit->SetMaskByType(CqrnUnitModel::KindDate, 0); break;
        case 1:
            edit->SetDynamicMode();
            edit->SetMaskByType(CqrnUnitModel::KindDecimal, 2);
            break;
        default: edit->SetMaskAndType("999-99-99", CqrnUnitModel::KindText); break;
        }
        edits.push_back(std::move(edit));
    }
    int round = 0;
    for (auto _ : state) {
        // Shifts the dates and decimals on every pass, so those edits never receive the value they
        // already hold.
        ++round;
        for (int i = 0; i < Edits; ++i) {
            CqrnUnitEdit& edit = *edits[static_cast<std::size_t>(i)];
            switch (i % 3) {
            // The day stays within 1 to 28, so it is valid in every month. For i = 3 and round = 1
            // this is 4 May 2024.
            case 0: edit.SetDateTime(COleDateTime(2024, 1 + (i + round) % 12, 1 + i % 28, 0, 0, 0)); break;
            case 1: edit.SetDouble(1234567.25 + i + round); break;
            default: edit.SetMaskedText("1234567", 0, false, true, false); break;
            }
            // Grabbing renders the widget into a pixmap, so painting is part of the measured time.
            benchmark::DoNotOptimize(edit.grab());
        }
    }
}
BENCHMARK(UnitEditsSetAndGrabbed)->Unit(benchmark::kMillisecond);

void PlainEditsSetAndGrabbed(benchmark::State& state)
{
    Application();
    std::vector<std::unique_ptr<QLineEdit>> edits;
    for (int i = 0; i < Edits; ++i) {
        auto edit = std::make_unique<QLineEdit>();
        edit->resize(160, 24);
        edits.push_back(std::move(edit));
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < Edits; ++i) {
            QLineEdit& edit = *edits[static_cast<std::size_t>(i)];
            switch (i % 3) {
            case 0:
                // Day first, then month, each padded to two digits: i = 3 and round = 1 give
                // "04.05.2024", the date the unit edit gets for the same pair.
                edit.setText(QStringLiteral("%1.%2.2024").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                 .arg(1 + (i + round) % 12, 2, 10, QLatin1Char('0')));
                break;
            case 1: edit.setText(QStringLiteral("1 234 %1,25").arg(567 + i + round)); break;
            default: edit.setText(QStringLiteral("123-45-67")); break;
            }
            benchmark::DoNotOptimize(edit.grab());
        }
    }
}
BENCHMARK(PlainEditsSetAndGrabbed)->Unit(benchmark::kMillisecond);

// Types the digits in runs of ten, emptying the edit between runs so that the mask never
// fills.
template <class Edit>
void TypeDigits(Edit& edit, benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < Digits; ++i) {
            // One iteration covers all 10,000 digits, so its time also includes 1,000 clears.
            if (i % 10 == 0)
                edit.clear();
            const QChar digit(u'0' + i % 10);
            // The key code and the text must name the same digit: i = 17 gives Key_7 with "7".
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + i % 10, Qt::NoModifier, QString(digit));
            // sendEvent delivers before it returns and takes no ownership, so the event can live
            // on the stack.
            QApplication::sendEvent(&edit, &press);
        }
        benchmark::DoNotOptimize(edit.text());
    }
}

void DigitsIntoAGroupedNumberEdit(benchmark::State& state)
{
    Application();
    CqrnUnitEdit edit;
    edit.resize(200, 24);
    edit.SetDynamicMode();
    edit.SetMaskByType(CqrnUnitModel::KindInteger, 12);
    edit.show();
    edit.setFocus();
    TypeDigits(edit, state);
}
BENCHMARK(DigitsIntoAGroupedNumberEdit)->Unit(benchmark::kMillisecond);

void DigitsIntoAPlainEdit(benchmark::State& state)
{
    Application();
    // Size, showing and focus match the grouped edit's setup, leaving the edit itself as the
    // difference.
    QLineEdit edit;
    edit.resize(200, 24);
    edit.show();
    edit.setFocus();
    TypeDigits(edit, state);
}
BENCHMARK(DigitsIntoAPlainEdit)->Unit(benchmark::kMillisecond);

}
