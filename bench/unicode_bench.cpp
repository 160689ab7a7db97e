// Cost of the text services on task-sized texts, and of making a character break
// iterator from scratch against cloning one (what each call pays).
#include "core/Unicode.hpp"

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>

#include <memory>
#include <string>

namespace {

// Times grapheme counting, white-space collapsing and folding on short and long texts, then
// compares creating an ICU character iterator with cloning a ready one. Longer inputs are one
// piece repeated before the timing loop, so building them is not measured.
std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

void BM_GraphemeCountTitle(benchmark::State& state) {
  // 15 bytes and 9 characters a piece, so 420 bytes and 252 characters.
  std::string title = repeated("买牛奶 milk ", 28);
  for (auto _ : state) benchmark::DoNotOptimize(quiv::unicode::graphemeCount(title));
}
BENCHMARK(BM_GraphemeCountTitle);

void BM_GraphemeCountNote(benchmark::State& state) {
  // The joiners make the three emoji one grapheme, so a piece has 31 bytes but 10 graphemes.
  std::string note = repeated("备注 note \U0001F468\u200D\U0001F469\u200D\U0001F467 ", 1000);
  for (auto _ : state) benchmark::DoNotOptimize(quiv::unicode::graphemeCount(note));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * note.size()));
}
BENCHMARK(BM_GraphemeCountNote);

void BM_CollapseWhiteSpaceTitle(benchmark::State& state) {
  // Where pieces meet, a space, a line feed and two spaces form one run.
  std::string title = repeated("  Buy\t milk \n", 20);
  for (auto _ : state) benchmark::DoNotOptimize(quiv::unicode::collapseWhiteSpace(title));
}
BENCHMARK(BM_CollapseWhiteSpaceTitle);

void BM_FoldCategoryName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quiv::unicode::foldedCaseAndDiacritics("Café Übung"));
}
BENCHMARK(BM_FoldCategoryName);

void BM_CreateCharacterInstance(benchmark::State& state) {
  for (auto _ : state) {
    // Set anew each time, because ICU calls do nothing when handed a failed status.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    benchmark::DoNotOptimize(it.get());
  }
}
BENCHMARK(BM_CreateCharacterInstance);

void BM_CloneCharacterInstance(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  // Created once outside the loop, which then times only the clone and its deletion.
  std::unique_ptr<icu::BreakIterator> prototype(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  for (auto _ : state) {
    std::unique_ptr<icu::BreakIterator> it(prototype->clone());
    benchmark::DoNotOptimize(it.get());
  }
}
BENCHMARK(BM_CloneCharacterInstance);

}  // namespace

BENCHMARK_MAIN();
