// Deduplication data of a 10 MB image against a plain copy of the same bytes into a
// fresh buffer (the least any function returning the data can cost), the retention rule
// on a million entries, and what one calendar call costs.
#include "quiv/Calendar.hpp"
#include "quiv/ClipboardPayload.hpp"
#include "quiv/ClipboardRetention.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t imageBytes = 10 * 1024 * 1024;

void BM_DeduplicationData10MB(benchmark::State& state) {
  quiv::CapturedClip clip({.kind = quiv::ClipboardKind::image,
                           .text = std::nullopt,
                           .imageData = quiv::ByteBuffer(imageBytes, 0x5A),
                           .sourceName = "Preview",
                           .sourceBundleID = std::nullopt,
                           .capturedAt = quiv::PointInTime(0)});
  for (auto _ : state) {
    auto data = quiv::ClipboardPayloadRules::deduplicationData(clip);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageBytes));
}
BENCHMARK(BM_DeduplicationData10MB);

void BM_PlainCopy10MB(benchmark::State& state) {
  quiv::ByteBuffer image(imageBytes, 0x5A);
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[image.size()]);
    std::memcpy(copy.get(), image.data(), image.size());
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageBytes));
}
BENCHMARK(BM_PlainCopy10MB);

// A million entries over 60 days, one in ten pinned, some sharing a creation time.
void BM_IdentifiersToDelete1M(benchmark::State& state) {
  std::mt19937_64 random(1);
  const quiv::PointInTime now(1'715'342'400);
  std::vector<quiv::ClipboardRetentionEntry> entries;
  entries.reserve(1'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    double age = static_cast<double>(random() % (60 * 86400));
    entries.push_back({quiv::UUID::random(), now - age, random() % 10 == 0});
  }
  auto calendar = quiv::Calendar::gregorian("Europe/Berlin").value();
  std::size_t deleted = 0;
  for (auto _ : state) {
    auto doomed = quiv::ClipboardRetention::identifiersToDelete(entries, now, 30, state.range(0), calendar);
    deleted = doomed.size();
    benchmark::DoNotOptimize(doomed);
  }
  state.counters["deleted"] = static_cast<double>(deleted);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
}
BENCHMARK(BM_IdentifiersToDelete1M)->Arg(500)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_CalendarSameDay(benchmark::State& state) {
  auto calendar = quiv::Calendar::gregorian("Europe/Berlin").value();
  quiv::PointInTime a(1'715'342'400), b(1'715'342'400 + 3600);
  for (auto _ : state) benchmark::DoNotOptimize(calendar.sameDay(a, b));
}
BENCHMARK(BM_CalendarSameDay);

void BM_CalendarStartOfTomorrow(benchmark::State& state) {
  auto calendar = quiv::Calendar::gregorian("Europe/Berlin").value();
  quiv::PointInTime now(1'715'342'400);
  for (auto _ : state) benchmark::DoNotOptimize(calendar.addingDays(1, *calendar.startOfDay(now)));
}
BENCHMARK(BM_CalendarStartOfTomorrow);

// Prints the usual table, then how the deduplication data compares with the plain copy
// (medians when run with --benchmark_repetitions; the machine's memory bandwidth varies,
// so --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true is steadier).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      nanoseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto dedup = nanoseconds_.find("BM_DeduplicationData10MB");
    auto copy = nanoseconds_.find("BM_PlainCopy10MB");
    if (dedup == nanoseconds_.end() || copy == nanoseconds_.end()) return;
    std::printf("deduplicationData / plain copy of 10 MB: %.3f (%.3f vs %.3f ms)\n", dedup->second / copy->second,
                dedup->second / 1e6, copy->second / 1e6);
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
