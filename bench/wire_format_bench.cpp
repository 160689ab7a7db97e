// Reading and writing a response file of 10,000 tasks (decodeResponse, its nlohmann-only
// exact reader, and quivctl's check), and the bare nlohmann/json parse of the same bytes
// for comparison; the last lines give the reader's speed as a share
// of the bare parse. On a busy machine run it as
//   wire_format_bench --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true
// so that the two readers share the same moments and the ratio uses their medians.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/CommandWireFormat.hpp"
#include "quiv/QuivCommand.hpp"

namespace {

using quiv::PointInTime;
using quiv::QuivTaskSnapshot;
using quiv::TaskCategory;

constexpr std::size_t kTaskCount = 10000;

// Task texts as people write them: short titles, notes from empty to a few hundred
// bytes, a third of them in Chinese, some with emoji, quotation marks or line breaks.
quiv::QuivCommandResponse largeResponse() {
  const char* titles[] = {"Buy milk and bread", "买牛奶和面包", "Prepare the quarterly report for the Zürich office",
                          "给妈妈打电话 📞", "Renew passport", "复习第三章：线性代数", "Fix \"login\" bug on iOS",
                          "Book flights to Lisbon / Porto"};
  const char* notes[] = {"", "Two cartons, whole milk. Check the date.",
                         "会议纪要：\n1. 预算\n2. 人员安排\n3. 下季度目标，记得带上笔记本电脑和充电器。",
                         "See https://example.com/tickets/4821 for the details; ask Anna before Friday.",
                         "🙂 remember the gift 🎁 and the card"};
  std::vector<QuivTaskSnapshot> tasks;
  tasks.reserve(kTaskCount);
  const PointInTime start(1793527200);
  for (std::size_t i = 0; i < kTaskCount; ++i) {
    std::string title = std::string(titles[i % std::size(titles)]) + " #" + std::to_string(i);
    std::string note = notes[i % std::size(notes)];
    if (i % 11 == 0) note += std::string(300, 'x');
    auto createdAt = start + static_cast<double>(i) * 61.5;
    std::optional<PointInTime> dueAt = i % 3 == 0 ? std::optional(createdAt + 86400) : std::nullopt;
    std::optional<PointInTime> completedAt = i % 4 == 0 ? std::optional(createdAt + 3600) : std::nullopt;
    std::optional<std::string> categoryRaw, customName;
    if (i % 10 == 0) {
      categoryRaw = "custom:" + quiv::UUID::random().uuidString();
      customName = "客户项目";
    }
    tasks.emplace_back(quiv::UUID::random(), std::move(title), std::move(note), quiv::allTaskCategories[i % 4],
                       createdAt, dueAt, completedAt, i % 7 == 0, std::move(categoryRaw), std::move(customName));
  }
  return {quiv::UUID::random(), true, "已列出任务。", std::move(tasks)};
}

const quiv::QuivCommandResponse& response() {
  static const auto value = largeResponse();
  return value;
}

const std::string& responseBytes() {
  static const std::string bytes = response().encoded();
  return bytes;
}

void BM_DecodeResponse(benchmark::State& state) {
  const auto& bytes = responseBytes();
  for (auto _ : state) benchmark::DoNotOptimize(quiv::QuivCommand::decodeResponse(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeResponse)->Unit(benchmark::kMillisecond);

// The nlohmann reader alone, which decodeResponse asks only where simdjson cannot judge.
void BM_DecodeResponseExactly(benchmark::State& state) {
  const auto& bytes = responseBytes();
  for (auto _ : state) benchmark::DoNotOptimize(quiv::CommandWireFormat::decodeResponseExactly(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeResponseExactly)->Unit(benchmark::kMillisecond);

// What quivctl does with a response: every check, nothing built, the bytes read in place.
void BM_CheckResponse(benchmark::State& state) {
  std::string bytes;
  bytes.reserve(responseBytes().size() + quiv::QuivCommand::responseReadPadding);
  bytes = responseBytes();
  for (auto _ : state) benchmark::DoNotOptimize(quiv::QuivCommand::checkResponse(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CheckResponse)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  const auto& bytes = responseBytes();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_EncodeResponse(benchmark::State& state) {
  const auto& value = response();
  for (auto _ : state) benchmark::DoNotOptimize(value.encoded());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * responseBytes().size()));
}
BENCHMARK(BM_EncodeResponse)->Unit(benchmark::kMillisecond);

// The console report plus each benchmark's bytes per second, kept for the summary: the
// median when it runs repeatedly (--benchmark_repetitions), else its one run.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      auto found = run.counters.find("bytes_per_second");
      if (found != run.counters.end()) bytesPerSecond[run.run_name.function_name] = found->second.value;
    }
  }
  std::map<std::string, double> bytesPerSecond;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto& speeds = reporter.bytesPerSecond;
  std::printf("\nresponse of %zu tasks: %.2f MB\n", kTaskCount, static_cast<double>(responseBytes().size()) / 1e6);
  for (const auto& [name, speed] : speeds) std::printf("%-22s %8.1f MB/s\n", name.c_str(), speed / 1e6);
  if (speeds.contains("BM_DecodeResponse") && speeds.contains("BM_NlohmannParse")) {
    std::printf("decodeResponse / bare nlohmann parse: %.2f\n",
                speeds["BM_DecodeResponse"] / speeds["BM_NlohmannParse"]);
  }
  return 0;
}
