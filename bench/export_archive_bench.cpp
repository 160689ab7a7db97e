// Writing and reading a large export archive: 10,000 tasks, 2,000 text clips, 100 images
// of 1 MiB (random bytes, like compressed image data) and 5,000 focus entries. One run
// prints the throughput of encodedJSON(); of the same document written by nlohmann/json
// (indent 2, the same Base64 and date texts) and of a plain memcpy of as many bytes, with
// the ratios; the heap the encoder needs beyond its output; and the throughput of reading
// the archive back. Each figure is the best of 7 rounds, interleaved across operations.
// A fresh output buffer faults in page by page, which on some virtual machines costs
// more than writing it; the memcpy into fresh memory shows that part.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <sys/mman.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <random>

#include "core/Base64.hpp"
#include "core/ISO8601.hpp"
#include "quiv/QuivExportArchive.hpp"

// MARK: Heap accounting: every allocation through operator new counts, by its usable size.

namespace {

// Bytes held through operator new right now. Constant initialisation makes both counters valid for
// allocations that run before main, while other statics are still being constructed.
std::atomic<std::size_t> liveBytes{0};
// High-water mark of liveBytes. release() leaves it alone, so it falls only when main stores a new
// starting value.
std::atomic<std::size_t> peakBytes{0};

// Backs both replaced forms of operator new. A request for zero bytes becomes one byte, because
// malloc(0) may return null while operator new has to return a real pointer or throw.
void* allocate(std::size_t requested) {
  void* block = std::malloc(requested == 0 ? 1 : requested);
  if (block == nullptr) throw std::bad_alloc();
  // The usable size, not the requested one, since release() can recover only this from the
  // pointer; adding one and subtracting the other would make the count drift.
  std::size_t size = malloc_usable_size(block);
  // fetch_add returns the count before the addition, so the size is added once more to get the
  // total that includes this block.
  std::size_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = peakBytes.load(std::memory_order_relaxed);
  // Raises the peak without a lock. A failed exchange reloads `peak`, so the loop either tries
  // again or stops because another thread has already stored a value at least as high. With live
  // 300 and peak 200 it stores 300; if another thread gets 350 in first, it leaves that.
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return block;
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  // The size has to be read before free(), after which the block may no longer be inspected.
  liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

// These definitions replace the global operators for the whole program, so the encoder, the
// strings and nlohmann/json are all counted. Direct malloc and mmap calls are not. New and delete
// must stay replaced together, or release() would subtract blocks that were never added.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
// The sized forms ignore the size the compiler passes: it is the requested size, while the count
// holds usable sizes.
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }

namespace {

using quiv::ByteBuffer;
using quiv::PointInTime;
using quiv::UUID;
using Archive = quiv::QuivExportArchive;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 7;

// MARK: The archive

class Maker {
 public:
  UUID id() {
    UUID::Bytes bytes;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random_());
    return UUID(bytes);
  }
  // Whole nanoseconds during 2026.
  PointInTime time() {
    // 31,536,000 is 365 × 86,400, so the largest offset still falls on the last second of the
    // year.
    return PointInTime(1767225600.0 + static_cast<double>(random_() % 31'536'000) +
                       static_cast<double>(random_() % 1'000'000'000) / 1e9);
  }
  // Words, some Chinese, now and then a URL or a line break.
  std::string text(std::size_t words) {
    // The quotes, line break and slashes make the encoder escape, and the Chinese words give it
    // multi-byte UTF-8, so the strings are not one plain run to copy.
    static constexpr std::string_view pieces[] = {"buy",   "milk",  "report", "会议", "整理", "review",
                                                  "the",   "draft", "and",    "send", "任务", "notes",
                                                  "https://example.com/docs/a/b?x=1", "\n", "\"quoted\""};
    std::string result;
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0) result += ' ';
      result += pieces[random_() % std::size(pieces)];
    }
    return result;
  }
  ByteBuffer image(std::size_t size) {
    ByteBuffer bytes(size);
    // Fills eight bytes per draw and stops at the last whole word, so a size that is not a
    // multiple of 8 would leave up to 7 trailing bytes unfilled. The 1 MiB used here is exactly
    // 131,072 words.
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::uint64_t word = random_();
      std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
  }
  bool chance() { return random_() % 2 == 0; }

 private:
  // The fixed seed gives a build the same archive on every run, which keeps its figures
  // comparable. All makers share this one sequence, so an extra draw anywhere changes everything
  // generated after it.
  std::mt19937_64 random_{42};
};

// The categories come first because the tasks refer to their identifiers.
Archive makeArchive() {
  Maker make;
  std::vector<Archive::CustomCategory> categories;
  for (int i = 0; i < 8; ++i) categories.emplace_back(make.id(), make.text(2), make.time());
  std::vector<Archive::Todo> todos;
  for (int i = 0; i < 10'000; ++i) {
    // The 8 must not exceed the number of categories made above, or the index runs past the
    // vector. Task 13, if not in the inbox, goes to category 5.
    std::string category = make.chance() ? "inbox" : "custom:" + categories[i % 8].id().uuidString();
    todos.emplace_back(Archive::Todo::Fields{.id = make.id(),
                                             .title = make.text(5),
                                             .note = make.text(i % 4 == 0 ? 30 : 3),
                                             .categoryRaw = std::move(category),
                                             .createdAt = make.time(),
                                             .dueAt = make.chance() ? std::optional(make.time()) : std::nullopt,
                                             .completedAt = make.chance() ? std::optional(make.time()) : std::nullopt,
                                             .isStarred = make.chance()});
  }
  std::vector<Archive::Clip> clips;
  for (int i = 0; i < 2'000; ++i) {
    clips.emplace_back(Archive::Clip::Fields{.id = make.id(),
                                             .kindRaw = "text",
                                             .text = make.text(40),
                                             .imageData = std::nullopt,
                                             .fingerprint = make.text(1),
                                             .sourceName = "Safari",
                                             .sourceBundleID = "com.apple.Safari",
                                             .createdAt = make.time(),
                                             .isPinned = make.chance()});
  }
  // These dominate the output: Base64 turns each 1,048,576 bytes into about 1.4 million
  // characters, some 140 MB for the hundred.
  for (int i = 0; i < 100; ++i) {
    clips.emplace_back(Archive::Clip::Fields{.id = make.id(),
                                             .kindRaw = "image",
                                             .text = std::nullopt,
                                             .imageData = make.image(1 << 20),
                                             .fingerprint = make.text(1),
                                             .sourceName = "Preview",
                                             .sourceBundleID = "com.apple.Preview",
                                             .createdAt = make.time(),
                                             .isPinned = false});
  }
  std::vector<Archive::Focus> focusEntries;
  for (int i = 0; i < 5'000; ++i) {
    focusEntries.emplace_back(
        Archive::Focus::Fields{.id = make.id(),
                               .taskID = make.chance() ? std::optional(make.id()) : std::nullopt,
                               .taskTitle = make.chance() ? std::optional(make.text(5)) : std::nullopt,
                               .startedAt = make.time(),
                               .endedAt = make.time(),
                               .seconds = 1500});
  }
  return Archive(make.time(), std::move(todos), std::move(clips), std::move(focusEntries), std::move(categories));
}

// MARK: The peer: the equivalent nlohmann/json document (its objects keep keys sorted).

std::string dateText(PointInTime time) { return *quiv::ISO8601::format(time, quiv::ISO8601::Form::nineDigitFraction); }

nlohmann::json peerDocument(const Archive& archive) {
  using Json = nlohmann::json;
  Json todos = Json::array();
  for (const auto& todo : archive.todos()) {
    Json object{{"categoryRaw", todo.categoryRaw()}, {"createdAt", dateText(todo.createdAt())},
                {"id", todo.id().uuidString()},      {"isStarred", todo.isStarred()},
                {"note", todo.note()},               {"title", todo.title()}};
    // An optional value that is absent leaves its key out, rather than writing null; the clips and
    // focus entries below do the same.
    if (todo.completedAt()) object["completedAt"] = dateText(*todo.completedAt());
    if (todo.dueAt()) object["dueAt"] = dateText(*todo.dueAt());
    todos.push_back(std::move(object));
  }
  Json clipboard = Json::array();
  for (const auto& clip : archive.clipboard()) {
    Json object{{"createdAt", dateText(clip.createdAt())}, {"fingerprint", clip.fingerprint()},
                {"id", clip.id().uuidString()},           {"isPinned", clip.isPinned()},
                {"kindRaw", clip.kindRaw()},              {"sourceName", clip.sourceName()}};
    if (clip.imageData()) {
      std::string text;
      quiv::Base64::append(text, *clip.imageData());
      // Moved, so that the 1.4 million characters are not copied a second time within the timed
      // build.
      object["imageData"] = std::move(text);
    }
    if (clip.sourceBundleID()) object["sourceBundleID"] = *clip.sourceBundleID();
    if (clip.text()) object["text"] = *clip.text();
    clipboard.push_back(std::move(object));
  }
  Json focusEntries = Json::array();
  for (const auto& focus : archive.focusEntries()) {
    Json object{{"endedAt", dateText(focus.endedAt())},
                {"id", focus.id().uuidString()},
                {"seconds", focus.seconds()},
                {"startedAt", dateText(focus.startedAt())}};
    if (focus.taskID()) object["taskID"] = focus.taskID()->uuidString();
    if (focus.taskTitle()) object["taskTitle"] = *focus.taskTitle();
    focusEntries.push_back(std::move(object));
  }
  Json categories = Json::array();
  // Dereferenced without a check, so the archive must have custom categories, as the one from
  // makeArchive() does.
  for (const auto& category : *archive.customCategories()) {
    categories.push_back({{"createdAt", dateText(category.createdAt())},
                          {"id", category.id().uuidString()},
                          {"name", category.name()}});
  }
  return Json{{"clipboard", std::move(clipboard)},       {"customCategories", std::move(categories)},
              {"exportedAt", dateText(archive.exportedAt())}, {"focusEntries", std::move(focusEntries)},
              {"formatVersion", archive.formatVersion()}, {"todos", std::move(todos)}};
}

// MARK: Measuring

long minorFaults() {
  // The count covers the whole process since its start, so only the difference between two calls
  // means anything.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// One operation and its best round. The rounds of all operations are interleaved, so that
// a busy machine slows them alike and the ratios hold.
struct Measurement {
  const char* name;
  std::size_t bytes;  // written or read
  std::function<void()> work;
  // Larger than any real round, so the first one always replaces it.
  double seconds = 1e300;
  // Belongs to the fastest round; it is not the lowest count seen.
  long pageFaults = 0;

  void run() {
    long faults = minorFaults();
    auto start = Clock::now();
    // Results are temporaries inside the work, so freeing them is timed too.
    work();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (elapsed < seconds) {
      seconds = elapsed;
      pageFaults = minorFaults() - faults;
    }
  }
  [[nodiscard]] double bytesPerSecond() const { return static_cast<double>(bytes) / seconds; }
};

// memcpy of `size` bytes into memory never touched before, as the encoder's output is: a
// block this large comes straight from the kernel, and each page faults in on first write.
void copyIntoFreshMemory(const char* source, std::size_t size) {
  void* target = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (target == MAP_FAILED) std::abort();
  std::memcpy(target, source, size);
  // Together these make the compiler assume the copy is read, so it cannot drop the memcpy.
  benchmark::DoNotOptimize(target);
  benchmark::ClobberMemory();
  munmap(target, size);
}

}  // namespace

int main() {
  const Archive archive = makeArchive();

  // The heap the encoder needs beyond the archive: its output and whatever else it takes.
  std::size_t before = liveBytes.load();
  // Starts the peak at the present level, so that memory used while building the archive does not
  // count towards the encoder.
  peakBytes.store(before);
  const std::string bytes = archive.encodedJSON();
  // Includes the output string itself, so the ratio printed at the end is about 1 at best; 1.05
  // would mean roughly 5 % of extra working memory.
  std::size_t encodePeak = peakBytes.load() - before;

  const nlohmann::json document = peerDocument(archive);
  // The peer's text differs in length, so its throughput is taken over its own bytes.
  const std::size_t peerSize = document.dump(2).size();
  // make_unique zeroes the array, which writes to every page before timing starts; the copy into
  // it then shows memcpy without the first-touch faults.
  auto touched = std::make_unique<char[]>(bytes.size());

  Measurement encode{"encodedJSON()", bytes.size(), [&] { benchmark::DoNotOptimize(archive.encodedJSON()); }};
  Measurement peerDump{"nlohmann/json dump(2) of the built document", peerSize,
                       [&] { benchmark::DoNotOptimize(document.dump(2)); }};
  // The fairer comparison with encodedJSON(), which also starts from the archive; the entry above
  // has its document ready.
  Measurement peerBuildAndDump{"nlohmann/json build + dump(2)", peerSize,
                               [&] { benchmark::DoNotOptimize(peerDocument(archive).dump(2)); }};
  Measurement freshCopy{"memcpy into fresh memory", bytes.size(),
                        [&] { copyIntoFreshMemory(bytes.data(), bytes.size()); }};
  Measurement touchedCopy{"memcpy into a touched buffer", bytes.size(), [&] {
                            std::memcpy(touched.get(), bytes.data(), bytes.size());
                            benchmark::DoNotOptimize(touched.get());
                            benchmark::ClobberMemory();
                          }};
  Measurement decode{"decode() of the output", bytes.size(), [&] { benchmark::DoNotOptimize(Archive::decode(bytes)); }};
  Measurement* measurements[] = {&encode, &peerDump, &peerBuildAndDump, &freshCopy, &touchedCopy, &decode};
  // Rounds on the outside, operations on the inside: that is what interleaves them.
  for (int round = 0; round < kRounds; ++round) {
    for (auto* measurement : measurements) measurement->run();
  }
  // Checked outside the timed rounds; it decides the exit status.
  bool roundTrips = Archive::decode(bytes) == archive;

  std::printf("archive: 10000 tasks, 2000 text clips, 100 images of 1 MiB, 5000 focus entries\n");
  std::printf("output: %zu bytes (nlohmann/json: %zu, which has no \"\\/\" escapes)\n", bytes.size(), peerSize);
  std::printf("best of %d interleaved rounds\n\n", kRounds);
  for (const auto* m : measurements) {
    std::printf("%-44s %8.1f MB/s  (%7.2f ms, %6ld page faults)\n", m->name, m->bytesPerSecond() / 1e6,
                m->seconds * 1e3, m->pageFaults);
  }
  std::printf("\nencodedJSON() throughput as a multiple of\n");
  // decode is left out because it reads. If encoding ran at 1,500 MB/s and a peer at 500, its line
  // would show 3.00.
  for (const auto* m : {&peerDump, &peerBuildAndDump, &freshCopy, &touchedCopy}) {
    std::printf("  %-42s %8.2f\n", m->name, encode.bytesPerSecond() / m->bytesPerSecond());
  }
  std::printf("\n%-44s %zu bytes = %.4f x the output\n", "heap for encoding beyond the archive", encodePeak,
              static_cast<double>(encodePeak) / static_cast<double>(bytes.size()));
  // Covers everything the process held, the peer's document and the copies included, so it says
  // little about the encoder alone. Linux gives ru_maxrss in KiB.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%-44s %ld KiB\n", "peak resident size of the whole run", usage.ru_maxrss);
  std::printf("%-44s %s\n", "read back equal", roundTrips ? "yes" : "NO");
  return roundTrips ? 0 : 1;
}
