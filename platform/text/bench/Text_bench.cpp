// Speed of the code page conversions and the case-insensitive search.
#include <text/CaseRules.h>
#include <text/Cp1251.h>

#include <benchmark/benchmark.h>

namespace {

// Measures both code page conversions and the case-insensitive search on a sample of at least 4096
// bytes, made by repeating one query. The input is prepared before the timed loop, and speed is
// reported in bytes of input.
std::string SampleText()
{
    std::string s;
    while (s.size() < 4096)
        s += "SELECT [Наименование], [id_Object] FROM [dbo].[xObjects] WHERE [Имя] = 'Ёлка' ";
    return s;
}

void Cp1251ToUtf8(benchmark::State& state)
{
    const std::string s = SampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(text::Cp1251ToUtf8(s));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(Cp1251ToUtf8);

void Utf8ToCp1251(benchmark::State& state)
{
    // The input is the UTF-8 form, so s.size() counts more bytes than the 1251 sample has.
    const std::string s = text::Cp1251ToUtf8(SampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(text::Utf8ToCp1251(s));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(Utf8ToCp1251);

void FindNoCase(benchmark::State& state)
{
    // The match lies at the very end, so the search has to pass the whole sample first.
    const std::string s = SampleText() + "needle";
    for (auto _ : state)
        benchmark::DoNotOptimize(text::FindNoCase(s, "NEEDLE"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(FindNoCase);

}
