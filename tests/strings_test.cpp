/*
 * Checks how a text reaches the user: a language list is reduced to `en` or `zh-Hans`, the
 * matching table in the resource bundle is asked for the key, and placeholders in the result are
 * filled. The tests follow that path from the choice of language through the real bundle, then use
 * temporary bundles for missing or broken tables. The last ones cover the language taken from the
 * environment, lookups from several threads, and the help printed by the built `quivctl`.
 */
#include "quiv/QuivStrings.hpp"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <latch>
#include <thread>

#include "PlatformTestSupport.hpp"
#include "cli/CLITexts.hpp"
#include "core/QuivStringsInternal.hpp"
#include "platform/ExecutablePath.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using QuivStrings::text;

// Must equal the English table's help entry byte for byte. It has no final line feed; `quivctl`
// adds that when printing.
constexpr std::string_view englishHelp =
    "quivctl — local task entry for Quiv\n"
    "\n"
    "quivctl list [--all]\n"
    "quivctl add \"Task title\" [--category work] [--note \"Note\"] [--due ISO8601]\n"
    "quivctl done TASK_UUID\n"
    "quivctl update TASK_UUID [--title \"New title\"] [--category life] [--note \"Note\"]\n"
    "\n"
    "Categories: inbox / work / life / learning\n"
    "Output: JSON. Exit codes: 0 success, 1 communication/argument error, 2 refused by the app or not saved.\n"
    "Data reaches Quiv through the current user's local command directory; the database is never modified "
    "directly.\n"
    "Clipboard history is not available through this interface.";

// Must stay out of the bundled tables, or the fallback test would get an entry instead.
constexpr std::string_view keyWithoutEntry = "这条文字没有英文";

using quiv::testing::ScopedEnvironment;
using quiv::testing::TemporaryDirectory;

TEST(QuivStringsTest, ChoosesEnglishOrSimplifiedChineseFromTheLanguageList) {
  struct Case {
    std::vector<std::string> languages;
    std::string_view expected;
  };
  // The first entry whose leading subtag is `en` or `zh` decides, whatever its case and whether
  // `-` or `_` follows. Other languages are passed over, so ja-JP before en-US gives English, and
  // a list without a match gives zh-Hans. The subtag must match whole, which rules out "english",
  // while empty subtags are skipped, so "--_en" counts as English.
  const Case cases[] = {
      {{"en-GB"}, "en"},
      {{"EN_us"}, "en"},
      {{"en"}, "en"},
      {{"zh-Hant-TW"}, "zh-Hans"},
      {{"zh_TW"}, "zh-Hans"},
      {{"zh-Hans-CN"}, "zh-Hans"},
      {{"ja-JP", "en-US"}, "en"},
      {{"fr-FR"}, "zh-Hans"},
      {{"fr-FR", "de-DE"}, "zh-Hans"},
      {{"english"}, "zh-Hans"},
      {{}, "zh-Hans"},
      {{""}, "zh-Hans"},
      {{"", "--_en"}, "en"},
      {{"ZH", "en"}, "zh-Hans"},
  };
  for (const auto& [languages, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(languages));
    EXPECT_EQ(QuivStrings::localization(languages), expected);
  }
}

TEST(QuivStringsTest, FindsTheBundleBesideTheProgram) {
  auto executable = platform::executablePath();
  ASSERT_TRUE(executable);
  EXPECT_TRUE(executable->is_absolute());
  // Ties the test to the name of its own program; renaming the build target means changing this
  // too.
  EXPECT_EQ(executable->filename(), "strings_test");
  EXPECT_EQ(QuivStrings::resourceBundle(), executable->parent_path() / "Quiv_QuivCore.bundle");
}

TEST(QuivStringsTest, LooksTextsUpInTheBundledTables) {
  // The key is itself the Chinese text, so a lookup that ends in Chinese is expected to return the
  // key unchanged.
  EXPECT_EQ(text(texts::categoryWork, std::nullopt, {"en"}), "Work");
  EXPECT_EQ(text(texts::phaseShortBreak, std::nullopt, {"ja-JP", "en-US"}), "Short Break");
  EXPECT_EQ(text(texts::categoryWork, std::nullopt, {"fr-FR", "de-DE"}), texts::categoryWork);
  EXPECT_EQ(text(texts::categoryWork, std::nullopt, {"zh-Hans-CN"}), texts::categoryWork);
  // Here the key is not the text to show, so a fallback goes with it, and the Chinese result must
  // equal that fallback.
  EXPECT_EQ(text(texts::cliHelpKey, texts::cliHelpFallback, {"en_GB"}), englishHelp);
  EXPECT_EQ(text(texts::cliHelpKey, texts::cliHelpFallback, {"fr-FR"}), texts::cliHelpFallback);
}

TEST(QuivStringsTest, KeyWithoutEntryGivesItsFallbackElseItself) {
  for (std::vector<std::string> languages : {std::vector<std::string>{"en"}, std::vector<std::string>{"zh-Hans"}}) {
    SCOPED_TRACE(languages.front());
    EXPECT_EQ(text(keyWithoutEntry, std::nullopt, languages), keyWithoutEntry);
    EXPECT_EQ(text(keyWithoutEntry, "备用文字", languages), "备用文字");
    // With a table at hand, an empty fallback counts as none and the key is returned.
    EXPECT_EQ(text(keyWithoutEntry, "", languages), keyWithoutEntry);
  }
  // The table's entry wins over a given fallback.
  EXPECT_EQ(text(texts::categoryWork, "备用文字", {"en"}), "Work");
}

// Gives a test its own temporary bundle. `bundle()` merely computes the path and creates nothing,
// so a test decides how much of the bundle exists before calling `lookUp`, which asks for one
// fixed key in English.
class BundleTest : public ::testing::Test {
 protected:
  void writeEnglishTable(std::string_view contents) {
    fs::create_directories(bundle() / "en.lproj");
    // The unnamed stream closes at the end of the statement, so a lookup that follows sees the
    // full contents.
    std::ofstream(bundle() / "en.lproj" / "Localizable.strings", std::ios::binary) << contents;
  }
  fs::path bundle() const { return directory_.path() / "Quiv_QuivCore.bundle"; }
  std::string lookUp(std::optional<fs::path> bundle, std::optional<std::string_view> fallback) const {
    return QuivStrings::textInBundle(bundle, texts::categoryWork, fallback, {"en"});
  }

 private:
  TemporaryDirectory directory_;
};

TEST_F(BundleTest, WithoutLocalizationDirectoryOrBundleGivesFallbackOrKey) {
  // Creates the bundle directory without `en.lproj`, so the bundle exists but has no English
  // localization.
  fs::create_directories(bundle());
  for (const auto& place : {std::optional<fs::path>(bundle()), std::optional<fs::path>()}) {
    SCOPED_TRACE(place ? "bundle without localizations" : "no bundle");
    EXPECT_EQ(lookUp(place, std::nullopt), texts::categoryWork);
    EXPECT_EQ(lookUp(place, "备用文字"), "备用文字");
    // No table to ask, so not even an empty fallback is replaced by the key.
    EXPECT_EQ(lookUp(place, ""), "");
  }
}

TEST_F(BundleTest, UsesTheTableOfTheGivenBundle) {
  writeEnglishTable("\"工作\" = \"Job\";");
  EXPECT_EQ(lookUp(bundle(), std::nullopt), "Job");
  // This bundle holds just `en.lproj`, so a Chinese request finds no table and gets the key, not
  // the English "Job".
  EXPECT_EQ(QuivStrings::textInBundle(bundle(), texts::categoryWork, std::nullopt, {"zh-Hans"}), texts::categoryWork);
}

TEST_F(BundleTest, MissingOrBrokenTableActsAsAnEmptyOne) {
  // The null pointer stands for writing no file at all. The broken text has a good pair for the
  // looked-up key, which must not be used because the table is refused whole.
  for (const auto* contents : {static_cast<const char*>(nullptr), "\"工作\" = \"Job\";\n\"生活\" ="}) {
    SCOPED_TRACE(contents ? "broken table" : "no table file");
    // Starts afresh, so the rounds don't depend on their order.
    fs::remove_all(bundle());
    if (contents) writeEnglishTable(contents);
    // Needed when no file was written: the localization directory must exist for the missing file
    // to count as an empty table. That shows in the last check, where an empty fallback gives the
    // key; without the directory it would stay empty.
    fs::create_directories(bundle() / "en.lproj");
    EXPECT_EQ(lookUp(bundle(), std::nullopt), texts::categoryWork);
    EXPECT_EQ(lookUp(bundle(), "备用文字"), "备用文字");
    EXPECT_EQ(lookUp(bundle(), ""), texts::categoryWork);
  }
}

TEST(QuivStringsTest, FillsPlaceholders) {
  using Arguments = std::vector<FormatArgument>;
  struct Case {
    std::string_view templ;
    Arguments arguments;
    std::string_view expected;
  };
  // Unnumbered placeholders take the arguments in turn, and numbered ones, counted from 1, don't
  // move that turn: "%@, %1$@, %@" with a and b gives "a, a, b". A placeholder past the last
  // argument becomes empty. `%%` gives one percent sign and uses up no argument, so "%%@" comes
  // out as "%@". Anything else after a percent sign, `%0$@` included, is copied as it stands.
  const Case cases[] = {
      {texts::noteTooLong, {std::int64_t{10000}}, "备注最多支持 10000 个字符。"},
      {texts::missingOptionValue, {std::string("--note")}, "--note 缺少参数。"},
      {texts::invalidPayloadWithField, {std::string("字段类型无效"), std::string("title")},
       "命令格式不正确（字段类型无效：title）。"},
      {"%2$@ before %1$@", {std::string("one"), std::string("two")}, "two before one"},
      {"%2$ld of %1$@", {std::string("list"), std::int64_t{-7}}, "-7 of list"},
      {"%ld %ld", {std::int64_t{INT64_MIN}, std::int64_t{INT64_MAX}}, "-9223372036854775808 9223372036854775807"},
      {"%@, %1$@, %@", {std::string("a"), std::string("b")}, "a, a, b"},
      {"100%% sure, %%@ and %%ld", {std::string("unused")}, "100% sure, %@ and %ld"},
      {"missing: [%@] [%2$@] [%ld]", {std::string("x")}, "missing: [x] [] []"},
      {"no arguments: [%@]", {}, "no arguments: []"},
      {"not ours: %d %s %0$@ %l 50% end %", {std::string("x")}, "not ours: %d %s %0$@ %l 50% end %"},
      {"", {std::string("x")}, ""},
  };
  for (const auto& [templ, arguments, expected] : cases) {
    SCOPED_TRACE(templ);
    EXPECT_EQ(QuivStrings::fill(templ, arguments), expected);
  }
}

TEST(QuivStringsTest, FormatLooksTheTemplateUpForTheUsersLanguages) {
  {
    ScopedEnvironment environment;
    // LANGUAGE would take precedence over LC_ALL, so a value inherited from the shell has to go
    // before the French locale can lead to the Chinese default.
    environment.set("LANGUAGE", std::nullopt);
    environment.set("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(QuivStrings::format(texts::noteTooLong, {std::int64_t{10000}}), "备注最多支持 10000 个字符。");
    EXPECT_EQ(text(texts::categoryLearning), texts::categoryLearning);
  }
  // The same keys are looked up again in the same process, so the languages must be read afresh
  // and not kept from the first half.
  ScopedEnvironment environment;
  // A colon-separated list in order of preference: `ja` is passed over and `en_GB` chosen,
  // although LC_ALL still says French.
  environment.set("LANGUAGE", "ja:en_GB");
  environment.set("LC_ALL", "fr_FR.UTF-8");
  EXPECT_EQ(QuivStrings::format(texts::noteTooLong, {std::int64_t{10000}}), "A note can have at most 10000 characters.");
  EXPECT_EQ(QuivStrings::format(texts::unknownOption, {std::string("--x")}), "Unknown option: --x");
  EXPECT_EQ(text(texts::categoryLearning), "Learning");
}

TEST(QuivStringsTest, ConcurrentFirstLookupsAgree) {
  constexpr int threadCount = 8;
  // Holds the threads until all eight have arrived, so that their lookups overlap as much as
  // possible.
  std::latch start(threadCount);
  // Sized before the threads start; a thread writes to its own index alone, so no lock is needed.
  std::vector<std::string> english(threadCount), chinese(threadCount);
  std::vector<const std::optional<fs::path>*> bundles(threadCount);
  {
    // Leaving this block destroys the `jthread` objects, which joins them. The results may be read
    // only after that.
    std::vector<std::jthread> threads;
    for (int i = 0; i < threadCount; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        english[i] = text(texts::categoryInbox, std::nullopt, {"en"});
        chinese[i] = text(texts::cliHelpKey, texts::cliHelpFallback, {"zh"});
        bundles[i] = &QuivStrings::resourceBundle();
      });
    }
  }
  for (int i = 0; i < threadCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(english[i], "Inbox");
    EXPECT_EQ(chinese[i], texts::cliHelpFallback);
    // Compares addresses, not paths: all threads must be given the same single object.
    EXPECT_EQ(bundles[i], bundles[0]);
  }
}

TEST(QuivStringsTest, QuivctlPrintsItsHelpInTheUsersLanguage) {
  TemporaryDirectory home;
  struct Case {
    const char* name;
    std::vector<std::string> languageVariables;
    std::string_view expected;
  };
  const Case cases[] = {
      {"English locale", {"LANG=en_US.UTF-8"}, englishHelp},
      {"French locale", {"LANG=fr_FR.UTF-8"}, texts::cliHelpFallback},
      {"no language variables", {}, texts::cliHelpFallback},
  };
  for (const auto& [name, languageVariables, expected] : cases) {
    SCOPED_TRACE(name);
    // A copy, since the cases are const and the variables below are added to it.
    auto environment = languageVariables;
    // Points the home and data directories into a temporary one, to keep the run away from the
    // user's own data.
    environment.push_back("HOME=" + home.path().string());
    environment.push_back("XDG_DATA_HOME=" + (home.path() / "data").string());
    // Run without arguments, the program prints its help on standard output and counts that as
    // success, with exit code 0.
    auto run = testing::ChildProcess(QUIV_BINARY_DIR "/bin/quivctl", {}, environment).finish();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string(expected) + "\n");
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace quiv
