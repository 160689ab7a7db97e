// Cost of the agent's task store on the temporary directory's file system: one command
// that adds a task (applied once, so the commit syncs the write-ahead log to disk), and
// listing stores of 1,000 and 10,000 tasks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "agent/TaskStore.hpp"

namespace {

namespace fs = std::filesystem;
using quiv::PointInTime;
using quiv::UUID;
using quiv::agent::StoredTask;
using quiv::agent::TaskStore;

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "task_store_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TemporaryDirectory() { fs::remove_all(path_); }
  fs::path database() const { return path_ / "Tasks.sqlite"; }

 private:
  fs::path path_;
};

void BM_AddTaskOnce(benchmark::State& state) {
  TemporaryDirectory directory;
  TaskStore store(directory.database());
  double now = 1.8e9;
  for (auto _ : state) {
    now += 1;
    benchmark::DoNotOptimize(store.applyOnce(UUID::random(), PointInTime(now), [&] {
      return store.addTask(UUID::random(), "Buy milk", "", "inbox", PointInTime(now), std::nullopt).title;
    }));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddTaskOnce)->Unit(benchmark::kMicrosecond);

// A store of `count` tasks: a third completed, half of the open ones with a due time.
void BM_ListTasks(benchmark::State& state) {
  TemporaryDirectory directory;
  TaskStore store(directory.database());
  auto count = state.range(0);
  bool includeCompleted = state.range(1) != 0;
  std::vector<StoredTask> tasks;
  for (std::int64_t i = 0; i < count; ++i) {
    auto at = PointInTime(1.8e9 + static_cast<double>(i));
    tasks.push_back({UUID::random(), "Task number " + std::to_string(i), "A note", "work", std::nullopt, at,
                     i % 2 == 0 ? std::optional(at + 86400.0 * static_cast<double>(i % 7)) : std::nullopt,
                     i % 3 == 0 ? std::optional(at + 3600.0) : std::nullopt, false});
  }
  store.importAll(tasks, {});
  for (auto _ : state) benchmark::DoNotOptimize(store.listTasks(includeCompleted));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListTasks)
    ->ArgNames({"tasks", "includeCompleted"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
