// Speed of the code page 1251 <-> QString conversions.
#include <ui/QtText.h>

#include <benchmark/benchmark.h>

namespace {

// Times both directions of the conversion over the same text, mixed Latin and Cyrillic SQL
// repeated until it holds at least 4096 bytes. The input is built before each timed loop, and
// DoNotOptimize keeps the unused results from being dropped.
std::string SampleText()
{
    std::string s;
    while (s.size() < 4096)
        s += "SELECT [Наименование], [id_Object] FROM [dbo].[xObjects] WHERE [Имя] = 'Ёлка' ";
    return s;
}

void ToQString(benchmark::State& state)
{
    const std::string s = SampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::ToQString(s));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(ToQString);

void FromQString(benchmark::State& state)
{
    const QString s = ui::ToQString(SampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::FromQString(s));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(FromQString);

}
