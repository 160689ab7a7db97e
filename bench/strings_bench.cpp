// Cost of a text lookup: through the per-process table cache, and (for comparison) with
// the table read from its file at every call, as it would be without the cache.
#include <benchmark/benchmark.h>

#include "core/QuivStringsInternal.hpp"
#include "quiv/TextCatalog.hpp"

namespace {

const std::vector<std::string> english{"en-US"};

void BM_TextCached(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(quiv::QuivStrings::text(quiv::texts::noteTooLong, std::nullopt, english));
  }
}
BENCHMARK(BM_TextCached);

void BM_TextReadingTheTableEachTime(benchmark::State& state) {
  const auto& bundle = quiv::QuivStrings::resourceBundle();
  if (!bundle) {
    state.SkipWithError("no Quiv_QuivCore.bundle beside the benchmark");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(quiv::QuivStrings::textInBundle(bundle, quiv::texts::noteTooLong, std::nullopt, english));
  }
}
BENCHMARK(BM_TextReadingTheTableEachTime);

void BM_Format(benchmark::State& state) {
  const quiv::FormatArgument arguments[] = {std::int64_t{10000}};
  for (auto _ : state) benchmark::DoNotOptimize(quiv::QuivStrings::fill(quiv::texts::noteTooLong, arguments));
}
BENCHMARK(BM_Format);

}  // namespace

BENCHMARK_MAIN();
