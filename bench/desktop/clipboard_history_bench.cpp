// The clipboard history's costs, on the offscreen platform with a real store in a
// temporary directory:
//
// - CaptureImage10MB: recording a PNG of 10,000,000 bytes as the clipboard read gave it
//   (a QByteArray) through the whole capture path: policy, limits, deduplication data and
//   its SHA-256, the store's write synced to disk, retention. Every buffer of 1 MiB or more
//   that is allocated meanwhile is counted (a copy of the image needs one): the counter
//   `image_copies` is their bytes over the image's, and must stay at most 1.
// - OpenHistory/10000, SearchHistory/10000: the panel made on a history of 10,000 entries
//   and shown once; a search typed into it (the list read again and shown).
//
//   build/gcc/bin/clipboard_history_bench
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "agent/AgentLog.hpp"
#include "agent/ClipboardStore.hpp"
#include "agent/DiskReserve.hpp"
#include "agent/StoreKeeper.hpp"
#include "desktop/ClipboardHistory.hpp"
#include "desktop/ClipboardPanel.hpp"

// Every allocation goes through these (operator new, Qt and SQLite call malloc): the large
// ones are counted while `counting` is set.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
constexpr std::size_t large = 1 << 20;
std::atomic<bool> counting{false};
std::atomic<std::size_t> largeBytes{0};
void note(std::size_t size) {
  if (size >= large && counting.load(std::memory_order_relaxed)) largeBytes += size;
}
}  // namespace

extern "C" void* malloc(size_t size) {
  note(size);
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
  note(count * size);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, size_t size) {
  note(size);
  return __libc_realloc(pointer, size);
}
extern "C" void free(void* pointer) { __libc_free(pointer); }

namespace {

namespace fs = std::filesystem;
using quiv::PointInTime;
using quiv::UUID;
using quiv::agent::ClipboardEntry;
using quiv::desktop::ClipboardHistory;
using quiv::desktop::ClipboardPanel;

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "clipboard_history_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TemporaryDirectory() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The agent's hold on a store in a directory, as the desktop face has it.
struct Keeper {
  explicit Keeper(const fs::path& directory)
      : log(directory / "Agent.log"),
        keeper(directory / "Tasks.sqlite", quiv::agent::DiskReserve(directory / "Agent.reserve", 1 << 18), log) {
    keeper.refresh();
    if (!keeper.store()) std::abort();
  }
  quiv::agent::AgentLog log;
  quiv::agent::StoreKeeper keeper;
};

// A PNG header for 3000 × 2000 pixels followed by noise up to `size` bytes: the capture
// reads only the header, as it does for a real image.
QByteArray imageBytes(qsizetype size) {
  QByteArray bytes(size, '\0');
  const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x0B, 0xB8, 0, 0, 0x07, 0xD0, 8, 2, 0, 0, 0};
  std::memcpy(bytes.data(), header, sizeof header);
  std::mt19937 random(19);
  for (qsizetype i = sizeof header; i < size; ++i) bytes[i] = static_cast<char>(random());
  return bytes;
}

void CaptureImage10MB(benchmark::State& state) {
  TemporaryDirectory directory;
  Keeper held(directory.path());
  ClipboardHistory history(held.keeper, quiv::app::ClipboardSettings{false, 30, 2}, "clipboard_history_bench");
  QByteArray read = imageBytes(10'000'000);
  std::size_t copies = 0;
  std::size_t captures = 0;
  for (auto _ : state) {
    // A different image each time (no deduplication), changed in place: the read's bytes.
    read.data()[100] = static_cast<char>(captures);
    read.data()[101] = static_cast<char>(captures >> 8);
    largeBytes = 0;
    counting = true;
    auto result = history.recordImage(read, std::nullopt);
    counting = false;
    if (result.outcome != ClipboardHistory::Outcome::added) state.SkipWithError("not recorded");
    copies += largeBytes;
    ++captures;
  }
  state.counters["image_copies"] =
      static_cast<double>(copies) / static_cast<double>(captures) / static_cast<double>(read.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(captures) * read.size());
}
BENCHMARK(CaptureImage10MB)->Unit(benchmark::kMillisecond);

// A history of `count` entries: texts of 40 to 400 characters, every twentieth an image,
// one text in a hundred holding the word searched for.
struct FilledHistory {
  explicit FilledHistory(int count) {
    std::mt19937 random(7);
    const std::string words[] = {"买菜", "meeting", "报告", "https://example.org/a/b", "invoice", "电话", "draft"};
    const QByteArray image = imageBytes(20'000);
    const auto span = std::span(reinterpret_cast<const std::uint8_t*>(image.constData()), image.size());
    std::vector<quiv::agent::ClipboardEntryWithImage> entries;
    for (int n = 0; n < count; ++n) {
      ClipboardEntry entry;
      entry.id = UUID::random();
      entry.fingerprint = entry.id.uuidString();
      entry.sourceName = "xclip";
      entry.createdAt = PointInTime(1'800'000'000.0 + n);
      if (n % 20 == 0) {
        entry.kind = quiv::ClipboardKind::image;
        entry.pixelWidth = 3000;
        entry.pixelHeight = 2000;
        entries.push_back({entry, quiv::ByteBuffer(span.begin(), span.end())});
        continue;
      }
      std::string text;
      const auto length = 40 + random() % 360;
      while (text.size() < length) text += words[random() % std::size(words)] + " ";
      if (n % 100 == 1) text += "needle";
      entry.text = text;
      entries.push_back({entry, std::nullopt});
    }
    history.store().importAll(entries);
  }

  TemporaryDirectory directory;
  Keeper held{directory.path()};
  ClipboardHistory history{held.keeper, quiv::app::ClipboardSettings{false, 3650, 100000}, "clipboard_history_bench"};
};

void OpenHistory(benchmark::State& state) {
  FilledHistory filled(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ClipboardPanel panel(filled.history, filled.directory.path() / "Clipboard.json");
    panel.resize(380, 540);
    panel.show();
    QApplication::processEvents();  // laid out and painted once
    benchmark::DoNotOptimize(panel.shownEntries().size());
  }
}
BENCHMARK(OpenHistory)->Arg(10000)->Unit(benchmark::kMillisecond);

void ReadHistory(benchmark::State& state) {
  FilledHistory filled(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(filled.history.store().entries().size());
}
BENCHMARK(ReadHistory)->Arg(10000)->Unit(benchmark::kMillisecond);

void SearchHistory(benchmark::State& state) {
  FilledHistory filled(static_cast<int>(state.range(0)));
  ClipboardPanel panel(filled.history, filled.directory.path() / "Clipboard.json");
  panel.resize(380, 540);
  panel.show();
  QApplication::processEvents();
  bool toggle = false;
  for (auto _ : state) {
    // "needle" and "needl" in turn: each a new search over the whole history.
    panel.searchLine()->setText(toggle ? QStringLiteral("needle") : QStringLiteral("needl"));
    QApplication::processEvents();
    toggle = !toggle;
    if (panel.shownEntries().size() != static_cast<std::size_t>(state.range(0)) / 100) state.SkipWithError("found");
  }
}
BENCHMARK(SearchHistory)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
