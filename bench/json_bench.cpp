// Throughput of the JSON writer and reader on the shapes the export archive has: many
// small objects, and one large string (an image's Base64 text). nlohmann/json's dump
// runs alongside as a peer for the writer; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/JSONReader.hpp"
#include "core/JSONWriter.hpp"

namespace quiv {
namespace {

// Builds two inputs, times the JSON writer, parser and validator on them, and reports rates in
// bytes per second. The inputs and the documents written from them sit in function-local statics,
// so the first benchmark to ask for one pays for building it, ahead of its timing loop. The parse
// and validate benchmarks consume what the writer produced, so a change in the writer's output
// changes their input too. main runs everything through a reporter that collects the rates by
// benchmark name and divides writer by peer after the last run.
constexpr std::size_t kTasks = 100'000;
// 32 << 20 is 33,554,432 bytes, or 32 MiB.
constexpr std::size_t kLargeStringBytes = 32 << 20;
// The same date form is passed to JSONDocument::parse and to the peer's ISO8601::format; change
// them together, so that all sides handle the same date text.
constexpr JSONWriterOptions kExportOptions{.slashes = JSONSlashes::escaped, .dates = ISO8601::Form::nineDigitFraction};

struct Task {
  UUID id;
  std::string title;
  std::string note;
  double createdAt;
  bool isStarred;
  std::int64_t seconds;
};

const std::vector<Task>& tasks() {
  static const std::vector<Task> list = [] {
    // The fixed seed repeats the same dates and seconds in every run; the ids come from
    // UUID::random() instead.
    std::mt19937 random(1);
    std::vector<Task> result;
    for (std::size_t i = 0; i < kTasks; ++i) {
      // A braced list is evaluated left to right, so each task draws its date before its seconds,
      // and swapping these fields would change the data. Dividing by 7 gives most dates a fraction
      // to write; the offset stays below 1,428,572 seconds, about 16.5 days. Task 0 gets the note
      // with quotes, slashes and a line break, tasks 1 and 2 an empty one.
      result.push_back({UUID::random(), "整理 quarterly report " + std::to_string(i),
                        i % 3 == 0 ? "see https://example.com/a/b and \"notes\"\nline two" : "",
                        1793527200.0 + static_cast<double>(random() % 10'000'000) / 7.0, i % 2 == 0,
                        static_cast<std::int64_t>(random() % 3600)});
    }
    return result;
  }();
  return list;
}

// Base64-like text: mostly plain bytes, a slash in every 32.
const std::string& largeString() {
  static const std::string text = [] {
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 random(2);
    std::string result(kLargeStringBytes, 'A');
    // The array holds 65 characters with its terminating zero; % 64 keeps the index in 0 to 63, so
    // the zero is not picked.
    for (auto& c : result) c = alphabet[random() % 64];
    return result;
  }();
  return text;
}

// Callers pass 0 when the length is still unknown, and the finished document's length when timing,
// so that buffer growth stays out of the measurement. Keys are written in ascending order, which
// is also the order of nlohmann's default sorted objects.
std::string writeTasks(std::size_t reserve) {
  JSONWriter writer(kExportOptions);
  writer.reserve(reserve);
  writer.beginObject();
  writer.key("todos").beginArray();
  for (const auto& task : tasks()) {
    writer.beginObject();
    writer.key("createdAt").date(PointInTime(task.createdAt));
    writer.key("id").uuid(task.id);
    writer.key("isStarred").boolean(task.isStarred);
    writer.key("note").string(task.note);
    writer.key("seconds").integer(task.seconds);
    writer.key("title").string(task.title);
    writer.endObject();
  }
  writer.endArray();
  writer.endObject();
  return writer.take();
}

std::string writeLargeString(std::size_t reserve) {
  JSONWriter writer(kExportOptions);
  writer.reserve(reserve);
  writer.beginObject();
  writer.key("imageData").string(largeString());
  writer.endObject();
  return writer.take();
}

// Built without a reservation on the first call; later calls return the same string, whose length
// serves as the reservation and as the byte count.
const std::string& tasksDocument() {
  static const std::string bytes = writeTasks(0);
  return bytes;
}

const std::string& largeStringDocument() {
  static const std::string bytes = writeLargeString(0);
  return bytes;
}

// Each iteration makes a new writer and drops its string, so allocating and freeing the output are
// part of the time.
void BM_WriteManySmallObjects(benchmark::State& state) {
  auto size = tasksDocument().size();
  for (auto _ : state) benchmark::DoNotOptimize(writeTasks(size));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_WriteOneLargeString(benchmark::State& state) {
  auto size = largeStringDocument().size();
  for (auto _ : state) benchmark::DoNotOptimize(writeLargeString(size));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The same documents built as nlohmann/json trees (outside the timing) and dumped.
void dumpRepeatedly(benchmark::State& state, const nlohmann::json& document) {
  // Holds the length of the peer's own output, which is the same on each pass. The final ratio
  // therefore compares bytes per second, not time per document.
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = document.dump(2);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_PeerDumpManySmallObjects(benchmark::State& state) {
  nlohmann::json todos = nlohmann::json::array();
  for (const auto& task : tasks()) {
    // Dates and ids become strings here, before the timing, while writeTasks formats them inside
    // its timed loop. A list made up of pairs that start with a string becomes a JSON object, here
    // appended as one array element.
    todos.push_back({{"createdAt", *ISO8601::format(PointInTime(task.createdAt), ISO8601::Form::nineDigitFraction)},
                     {"id", task.id.uuidString()},
                     {"isStarred", task.isStarred},
                     {"note", task.note},
                     {"seconds", task.seconds},
                     {"title", task.title}});
  }
  nlohmann::json document = {{"todos", std::move(todos)}};
  dumpRepeatedly(state, document);
}

void BM_PeerDumpOneLargeString(benchmark::State& state) {
  nlohmann::json document = {{"imageData", largeString()}};
  dumpRepeatedly(state, document);
}

// The parsed document is dropped within the iteration, so its destruction is timed as well.
void BM_ParseManySmallObjects(benchmark::State& state) {
  const auto& bytes = tasksDocument();
  for (auto _ : state) benchmark::DoNotOptimize(JSONDocument::parse(bytes, ISO8601::Form::nineDigitFraction));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ParseOneLargeString(benchmark::State& state) {
  const auto& bytes = largeStringDocument();
  for (auto _ : state) benchmark::DoNotOptimize(JSONDocument::parse(bytes, ISO8601::Form::nineDigitFraction));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Parsing plus reading every field, as a record reader does.
void BM_ParseAndReadManySmallObjects(benchmark::State& state) {
  const auto& bytes = tasksDocument();
  for (auto _ : state) {
    // Parsing is timed again here; the cost of reading the fields is the difference from
    // BM_ParseManySmallObjects.
    auto document = JSONDocument::parse(bytes, ISO8601::Form::nineDigitFraction);
    auto todos = document.root().object().required("todos").array();
    // Collects the numeric fields, so that one DoNotOptimize after the loop keeps all those reads
    // alive.
    double sum = 0;
    for (std::size_t i = 0; i < todos.size(); ++i) {
      auto task = todos.at(i).object();
      sum += task.required("createdAt").date().secondsSince1970();
      benchmark::DoNotOptimize(task.required("id").uuid());
      benchmark::DoNotOptimize(task.required("isStarred").boolean());
      benchmark::DoNotOptimize(task.required("note").string());
      sum += static_cast<double>(task.required("seconds").int64());
      benchmark::DoNotOptimize(task.required("title").string());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ValidateManySmallObjects(benchmark::State& state) {
  const auto& bytes = tasksDocument();
  for (auto _ : state) benchmark::DoNotOptimize(isValidJSON(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// RatioReporter looks results up by these function names, so renaming a write or peer benchmark
// makes its ratio line disappear.
BENCHMARK(BM_WriteManySmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDumpManySmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOneLargeString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDumpOneLargeString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseManySmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReadManySmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateManySmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOneLargeString)->Unit(benchmark::kMillisecond);

// Prints the usual table, then how many times faster the writer is than the peer.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // Skips aggregates such as mean and median. With repetitions, each run overwrites the one
      // before, so the last one counts.
      if (run.run_type != Run::RT_Iteration) continue;
      // The library derives this counter from SetBytesProcessed; a benchmark that sets no byte
      // count has no entry.
      auto found = run.counters.find("bytes_per_second");
      if (found != run.counters.end()) bytesPerSecond_[run.benchmark_name()] = found->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* shape : {"ManySmallObjects", "OneLargeString"}) {
      auto ours = bytesPerSecond_.find(std::string("BM_Write") + shape);
      auto peer = bytesPerSecond_.find(std::string("BM_PeerDump") + shape);
      // A --benchmark_filter may have left out one side; the ratio is then skipped.
      if (ours == bytesPerSecond_.end() || peer == bytesPerSecond_.end()) continue;
      // For example, 900 MB/s against 300 MB/s prints 3.00x; above 1 the writer is faster.
      std::printf("writer / nlohmann dump, %s: %.2fx\n", shape, ours->second / peer->second);
    }
  }

 private:
  std::map<std::string, double> bytesPerSecond_;
};

}  // namespace
}  // namespace quiv

int main(int argc, char** argv) {
  // Removes the flags the library knows from argv, so whatever remains afterwards is reported as
  // unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quiv::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
