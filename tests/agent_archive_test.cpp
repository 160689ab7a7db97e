// `Quiv export FILE` and `Quiv import FILE`: the agent's store as an export archive and back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "AgentTestSupport.hpp"
#include "agent/AgentTexts.hpp"
#include "agent/ClipboardStore.hpp"
#include "core/QuivStringsInternal.hpp"
#include "quiv/CustomCategoryRules.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivExportArchive.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using testing::AgentSandbox;

// Reads through the command line client rather than the database, so a comparison also covers the
// response encoding. `--all` brings in completed tasks, which the count of three in the first test
// relies on. The exit code is checked with EXPECT because ASSERT needs a function returning void,
// so decoding goes ahead even after a failure.
std::vector<QuivTaskSnapshot> allTasks(const AgentSandbox& sandbox) {
  auto listed = sandbox.quivctl({"list", "--all"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  auto response = QuivCommand::decodeResponse(listed.out);
  return response.tasks();
}

// Compares position by position, so both lists must come in the same order. A size mismatch ends
// this helper before `b[i]` could run past the end, but ASSERT returns from the helper alone and
// the calling test goes on.
void expectSameTasks(const std::vector<QuivTaskSnapshot>& a, const std::vector<QuivTaskSnapshot>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].title());
    EXPECT_EQ(a[i].id(), b[i].id());
    EXPECT_EQ(a[i].title(), b[i].title());
    EXPECT_EQ(a[i].note(), b[i].note());
    EXPECT_EQ(a[i].category(), b[i].category());
    EXPECT_EQ(a[i].categoryRaw(), b[i].categoryRaw());
    EXPECT_EQ(a[i].customCategoryName(), b[i].customCategoryName());
    EXPECT_EQ(a[i].createdAt(), b[i].createdAt());
    EXPECT_EQ(a[i].dueAt(), b[i].dueAt());
    EXPECT_EQ(a[i].completedAt(), b[i].completedAt());
    EXPECT_EQ(a[i].isStarred(), b[i].isStarred());
  }
}

// An archive with one user-defined category and a starred task in it.
QuivExportArchive startingArchive(const UUID& category) {
  // The fractions .5 and .25 are exact in binary, so times can be compared for equality after a
  // round trip. The task's id is random on each call: two calls with the same `category` agree in
  // their custom categories but not in their tasks.
  return QuivExportArchive(PointInTime(1793527200.5),
                           {QuivExportArchive::Todo({.id = UUID::random(),
                                                     .title = "读完那本书",
                                                     .note = "第 3/4 章",
                                                     .categoryRaw = CustomCategoryRules::rawValue(category),
                                                     .createdAt = PointInTime(1793000000.25),
                                                     .dueAt = PointInTime(1793600000),
                                                     .completedAt = std::nullopt,
                                                     .isStarred = true})},
                           {}, {}, {QuivExportArchive::CustomCategory(category, "阅读", PointInTime(1792000000))});
}

// The import comes before the first client command in both sandboxes, because a client command
// leaves an agent running and import refuses while one runs.
TEST(AgentArchiveTest, AnExportImportedIntoAFreshStoreGivesTheSameTasks) {
  AgentSandbox first;
  const UUID reading = UUID::random();
  const auto start = first.outside() / "start.json";
  testing::writeFile(start, startingArchive(reading).encodedJSON());
  auto imported = first.agent({"import", start.string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out + imported.err, "");
  // 18:00 at +08:00 is 10:00 UTC, or 1793527200. The book is due at 1793600000, 72800 seconds
  // later, which puts it second in the list.
  ASSERT_EQ(first.quivctl({"add", "买菜", "--category", "life", "--due", "2026-11-01T18:00:00+08:00"}).exitCode, 0);
  // `auto` copies the id out before the temporary response is destroyed at the end of the
  // statement.
  auto done = QuivCommand::decodeResponse(first.quivctl({"add", "已经做完"}).out).tasks()[0].id();
  ASSERT_EQ(first.quivctl({"done", done.uuidString()}).exitCode, 0);
  const auto before = allTasks(first);
  // One imported task and two added ones, the completed one included. The ASSERT also guards the
  // index on the next line.
  ASSERT_EQ(before.size(), 3u);
  const auto& book = before[1];  // due after 买菜
  EXPECT_EQ(book.title(), "读完那本书");
  // A task in a user-defined category reads as inbox through `category()`. The raw value and the
  // custom name, checked next, carry the real one, so all three have to survive the trip.
  EXPECT_EQ(book.category(), TaskCategory::inbox);
  EXPECT_EQ(book.categoryRaw(), CustomCategoryRules::rawValue(reading));
  EXPECT_EQ(book.customCategoryName(), "阅读");
  EXPECT_TRUE(book.isStarred());

  // The export only reads, so it runs beside the agent.
  ASSERT_TRUE(first.runningAgent());
  const auto file = first.outside() / "export.json";
  auto exported = first.agent({"export", file.string()});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.out + exported.err, "");
  // Owner read and write, nothing for group or others. A missing file fails here too, since
  // `permissionBits` then answers all ones.
  EXPECT_EQ(testing::permissionBits(file), 0600u);
  auto archive = QuivExportArchive::decode(testing::readFile(file));
  EXPECT_EQ(archive.formatVersion(), 1);
  EXPECT_EQ(archive.todos().size(), 3u);
  EXPECT_TRUE(archive.clipboard().empty());
  EXPECT_TRUE(archive.focusEntries().empty());
  // The second archive is built just for its categories; they depend on `reading` alone and so
  // equal those first imported.
  EXPECT_EQ(archive.customCategories(), startingArchive(reading).customCategories());

  AgentSandbox second;
  auto restored = second.agent({"import", file.string()});
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  expectSameTasks(allTasks(second), before);
}

// Two separate reasons for refusal, checked one after the other on the same store: first a running
// agent, then existing content.
TEST(AgentArchiveTest, ImportGoesOnlyIntoAnEmptyStoreWhileNoAgentRuns) {
  AgentSandbox sandbox;
  const auto file = sandbox.outside() / "archive.json";
  testing::writeFile(file, startingArchive(UUID::random()).encodedJSON());
  // This command does double duty: it puts a task in the store and leaves the agent running that
  // the next lines look for.
  ASSERT_EQ(sandbox.quivctl({"add", "已有的"}).exitCode, 0);
  const auto pid = sandbox.runningAgent();
  ASSERT_TRUE(pid);

  auto whileRunning = sandbox.agent({"import", file.string()});
  EXPECT_EQ(whileRunning.exitCode, 1);
  // The refusal names the process that holds the store, so the expected text is filled with the
  // pid read above.
  const std::vector<FormatArgument> owner = {std::to_string(*pid)};
  EXPECT_EQ(whileRunning.err, "Quiv: " + QuivStrings::fill(texts::agentRunning, owner) + "\n");

  // With the agent gone, the existing task is what remains to refuse the import, and the message
  // has to change accordingly.
  sandbox.stopAgent();
  auto notEmpty = sandbox.agent({"import", file.string()});
  EXPECT_EQ(notEmpty.exitCode, 1);
  EXPECT_EQ(notEmpty.err, "Quiv: " + std::string(texts::agentStoreNotEmpty) + "\n");
  // Finding just the earlier task shows that neither refused import added the archive's book.
  auto tasks = allTasks(sandbox);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].title(), "已有的");
}

TEST(AgentArchiveTest, AMalformedArchiveChangesNothing) {
  const UUID twice = UUID::random();
  // Valid on its own; it becomes malformed input when one archive lists it twice under the same
  // id.
  const QuivExportArchive::Todo todo({.id = twice,
                                      .title = "重复",
                                      .note = "",
                                      .categoryRaw = "inbox",
                                      .createdAt = PointInTime(1793000000),
                                      .dueAt = std::nullopt,
                                      .completedAt = std::nullopt,
                                      .isStarred = false});
  const std::string good = startingArchive(UUID::random()).encodedJSON();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cases fail at different depths: syntax, a missing key, a bad value, and a clash between
  // two valid records. In the third, `"id" : "` is 8 characters long, so adding 8 lands on the
  // first digit of the first id in the text, and four digits become XXXX, which is not
  // hexadecimal. The edit works on a copy, so `good` stays intact.
  const Case cases[] = {
      {"not JSON", "{ \"todos\" : ["},
      {"no todos", R"({"clipboard":[],"exportedAt":"2026-11-01T10:00:00.000000000Z","focusEntries":[],"formatVersion":1})"},
      {"a malformed id", std::string(good).replace(good.find("\"id\" : \"") + 8, 4, "XXXX")},
      {"an id twice", QuivExportArchive(PointInTime(1793527200), {todo, todo}, {}, {}, {}).encodedJSON()},
  };
  // All cases share one store, so the check at the end catches anything that any of them left
  // behind.
  AgentSandbox sandbox;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = sandbox.outside() / "bad.json";
    testing::writeFile(file, c.bytes);
    auto run = sandbox.agent({"import", file.string()});
    EXPECT_EQ(run.exitCode, 1);
    // The wording differs with the kind of damage, so just the program's prefix is compared.
    EXPECT_TRUE(run.err.starts_with("Quiv: ")) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // A path with no file behind it has to fail with the same exit code as bad contents.
  auto missing = sandbox.agent({"import", (sandbox.outside() / "none.json").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(allTasks(sandbox).empty());
}

// An archive with a task, and focus entries for it, for a task it lacks, and for none.
QuivExportArchive archiveWithFocus(const UUID& task, const UUID& firstEntry) {
  using Focus = QuivExportArchive::Focus;
  // In each entry `seconds` equals the end minus the start, for example 1793501500.25 -
  // 1793500000.25 = 1500. The second entry's random `taskID` matches no task in the archive, and
  // the third leaves task and title unset. Starts ascend, so the entries are in time order.
  return QuivExportArchive(
      PointInTime(1793527200),
      {QuivExportArchive::Todo({.id = task,
                                .title = "写报告",
                                .note = "",
                                .categoryRaw = "work",
                                .createdAt = PointInTime(1793000000),
                                .isStarred = false})},
      {},
      {Focus({.id = firstEntry,
              .taskID = task,
              .taskTitle = "写报告",
              .startedAt = PointInTime(1793500000.25),
              .endedAt = PointInTime(1793501500.25),
              .seconds = 1500}),
       Focus({.id = UUID::random(),
              .taskID = UUID::random(),
              .taskTitle = "早已删掉的任务",
              .startedAt = PointInTime(1793510000),
              .endedAt = PointInTime(1793511500),
              .seconds = 1500}),
       Focus({.id = UUID::random(),
              .startedAt = PointInTime(1793520000),
              .endedAt = PointInTime(1793520600),
              .seconds = 600})},
      {});
}

TEST(AgentArchiveTest, FocusEntriesGoOutAndComeBackWithTheirTasksTitles) {
  AgentSandbox sandbox;
  const UUID task = UUID::random();
  const auto start = sandbox.outside() / "start.json";
  // Kept in a variable because two of the entries get random ids; a second call would give an
  // archive that no longer matches.
  const auto original = archiveWithFocus(task, UUID::random());
  testing::writeFile(start, original.encodedJSON());
  auto imported = sandbox.agent({"import", start.string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;

  const auto file = sandbox.outside() / "export.json";
  ASSERT_EQ(sandbox.agent({"export", file.string()}).exitCode, 0);
  auto entries = QuivExportArchive::decode(testing::readFile(file)).focusEntries();
  ASSERT_EQ(entries.size(), 3u);
  // Titles are left out of this loop since one of them does not survive. The task id does, even
  // where it refers to no task in the store.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& given = original.focusEntries()[i];
    EXPECT_EQ(entries[i].id(), given.id());
    EXPECT_EQ(entries[i].taskID(), given.taskID());
    EXPECT_EQ(entries[i].startedAt(), given.startedAt());
    EXPECT_EQ(entries[i].endedAt(), given.endedAt());
    EXPECT_EQ(entries[i].seconds(), given.seconds());
  }
  EXPECT_EQ(entries[0].taskTitle(), "写报告");
  EXPECT_EQ(entries[1].taskTitle(), std::nullopt) << "the title comes from the store's task, which is not there";
  EXPECT_EQ(entries[2].taskTitle(), std::nullopt);

  // Focus entries count: a store holding them is not empty.
  AgentSandbox second;
  // The archive has no tasks at all, so the refusal that follows can come from the focus entries
  // alone.
  const auto onlyFocus = second.outside() / "focus.json";
  testing::writeFile(onlyFocus, QuivExportArchive(PointInTime(1793527200), {}, {}, original.focusEntries(), {}).encodedJSON());
  ASSERT_EQ(second.agent({"import", onlyFocus.string()}).exitCode, 0);
  auto again = second.agent({"import", start.string()});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "Quiv: " + std::string(texts::agentStoreNotEmpty) + "\n");
}

// Clips as an archive holds them: a text with a slash, an image whose Base64 has slashes
// (bytes 0xFF), a pinned one from a named application.
std::vector<QuivExportArchive::Clip> someClips() {
  // The width bytes 0, 0, 1, 0x2C are big-endian: 1 * 256 + 44 = 300; the height is 200. The data
  // stops being an image after that, so it suffices for reading the size but not for drawing. Of
  // the 28 bytes, the last four are 0xFF: three fill a Base64 group as `////` and the last gives
  // `/w==`.
  ByteBuffer png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                    0, 0, 1, 0x2C, 0, 0, 0, 200, 0xFF, 0xFF, 0xFF, 0xFF};
  // The image is both pinned and half a second newer than the text, and a test below expects it to
  // be listed first. Ids are random on each call, so a caller that compares later has to keep the
  // result.
  return {
      QuivExportArchive::Clip({.id = UUID::random(),
                               .kindRaw = "text",
                               .text = "a/b 路径",
                               .fingerprint = "fp-text",
                               .sourceName = "xclip",
                               .createdAt = PointInTime(1793000000.5),
                               .isPinned = false}),
      QuivExportArchive::Clip({.id = UUID::random(),
                               .kindRaw = "image",
                               .imageData = png,
                               .fingerprint = "fp-image",
                               .sourceName = "gimp",
                               .sourceBundleID = "org.gimp.GIMP",
                               .createdAt = PointInTime(1793000001),
                               .isPinned = true}),
  };
}

TEST(AgentArchiveTest, ClipsGoOutAndComeBack) {
  AgentSandbox first;
  const auto start = first.outside() / "start.json";
  auto archive = startingArchive(UUID::random());
  // The categories are optional in an archive; dereferencing is valid here because
  // `startingArchive` passes a list.
  QuivExportArchive withClips(archive.exportedAt(), archive.todos(), someClips(), {}, *archive.customCategories());
  testing::writeFile(start, withClips.encodedJSON());
  ASSERT_EQ(first.agent({"import", start.string()}).exitCode, 0);

  const auto file = first.outside() / "export.json";
  auto exported = first.agent({"export", file.string()});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  auto written = QuivExportArchive::decode(testing::readFile(file));
  // Whole records are compared, in archive order, so ids, image bytes, sources and pins are all
  // covered.
  EXPECT_EQ(written.clipboard(), withClips.clipboard());
  EXPECT_EQ(written.todos(), withClips.todos());

  AgentSandbox second;
  ASSERT_EQ(second.agent({"import", file.string()}).exitCode, 0);
  // Opens the imported database directly, since the details checked below come from the store's
  // own classes. No client command has run in this sandbox.
  agent::TaskStore store(second.support() / "Tasks.sqlite");
  agent::ClipboardStore clips(store);
  auto shown = clips.entries();
  // The store lists the image first although the archive has it second, so `shown[0]` is compared
  // with `clipboard()[1]` below.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, ClipboardKind::image);
  EXPECT_EQ(shown[0].pixelWidth, 300);  // from the PNG header
  EXPECT_EQ(shown[0].pixelHeight, 200);
  EXPECT_TRUE(shown[0].isPinned);
  // The bytes are fetched separately by the clip's id; the listed entry supplies the size and the
  // flags.
  EXPECT_EQ(clips.imageData(shown[0].id), withClips.clipboard()[1].imageData());
  EXPECT_EQ(shown[1].text, "a/b 路径");
  EXPECT_EQ(shown[1].fingerprint, "fp-text");
  EXPECT_EQ(store.allTasks().size(), 1u);
}

TEST(AgentArchiveTest, ClipsThatAreNotCompleteAreRefused) {
  // The library refuses to write such archives, so they are made from a good one by hand.
  const std::string good =
      QuivExportArchive(PointInTime(1), startingArchive(UUID::random()).todos(), someClips(), {}, {}).encodedJSON();
  // Changes the first match in a copy of `good`. A pattern that is not found is reported here, so
  // a change in the encoder's spacing or escaping shows up as such and not just as an import that
  // unexpectedly succeeds.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const auto imageStart = good.find("\"imageData\" : \"");
  // The searched prefix, with its opening quote, is 15 characters long, so the search for the
  // closing quote starts at the first Base64 character. Base64 contains no quotes, and the + 1
  // takes the closing one in, which makes the field replaceable as a whole.
  const std::string imageField = good.substr(imageStart, good.find('"', imageStart + 15) + 1 - imageStart);
  struct Case {
    const char* what;
    std::string archive;
  };
  // Kinds are matched with regard to case, and an empty image counts as no image. The text pattern
  // contains `\/` because the encoder escapes slashes. Each case spoils one clip and leaves the
  // other good.
  const Case cases[] = {
      {"unknown kind", replaced("\"kindRaw\" : \"text\"", "\"kindRaw\" : \"file\"")},
      {"kind in capitals", replaced("\"kindRaw\" : \"image\"", "\"kindRaw\" : \"Image\"")},
      {"text without text", replaced("\"text\" : \"a\\/b 路径\"", "\"text\" : null")},
      {"image without bytes", replaced(imageField, "\"imageData\" : \"\"")},
  };
  AgentSandbox sandbox;
  for (const auto& [what, archive] : cases) {
    SCOPED_TRACE(what);
    const auto file = sandbox.outside() / "broken.json";
    testing::writeFile(file, archive);
    auto run = sandbox.agent({"import", file.string()});
    EXPECT_EQ(run.exitCode, 1);
    // One message covers all four defects, so it is compared in full.
    EXPECT_EQ(run.err, "Quiv: " + std::string(texts::agentImportIncompleteClip) + "\n");
  }
  // Nothing at all came in: neither the good clip nor the tasks.
  agent::TaskStore store(sandbox.support() / "Tasks.sqlite");
  // Clips and tasks are checked separately because each store class answers for its own records.
  EXPECT_TRUE(agent::ClipboardStore(store).isEmpty());
  EXPECT_TRUE(store.isEmpty());
}

// Clips alone make a store non-empty. The archive has no tasks or focus entries, so nothing else
// can cause the second import's refusal.
TEST(AgentArchiveTest, ImportRefusesAStoreWithAHistory) {
  AgentSandbox sandbox;
  const auto file = sandbox.outside() / "clips.json";
  testing::writeFile(file, QuivExportArchive(PointInTime(1), {}, someClips(), {}, {}).encodedJSON());
  ASSERT_EQ(sandbox.agent({"import", file.string()}).exitCode, 0);
  auto again = sandbox.agent({"import", file.string()});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "Quiv: " + std::string(texts::agentStoreNotEmpty) + "\n");
}

TEST(AgentArchiveTest, AFocusEntryTwiceImportsNeitherTasksNorEntries) {
  AgentSandbox sandbox;
  const UUID entry = UUID::random();
  auto archive = archiveWithFocus(UUID::random(), entry);
  auto entries = archive.focusEntries();
  // Appending an element of the same vector is allowed: `push_back` has to cope with it even when
  // it reallocates.
  entries.push_back(entries.front());
  const auto file = sandbox.outside() / "twice.json";
  testing::writeFile(file, QuivExportArchive(archive.exportedAt(), archive.todos(), {}, entries, {}).encodedJSON());
  auto run = sandbox.agent({"import", file.string()});
  EXPECT_EQ(run.exitCode, 1);
  // The quoted part is SQLite's own message, so the database's uniqueness rule is what stops the
  // import. What follows it is left out of the comparison.
  EXPECT_TRUE(run.err.starts_with("Quiv: cannot import focus records: UNIQUE constraint failed")) << run.err;
  // The tasks in this archive are valid, so an empty list shows that they are not kept when the
  // focus entries fail.
  EXPECT_TRUE(allTasks(sandbox).empty());
  // The task list does not show focus entries, so an export is used to look for them.
  const auto exported = sandbox.outside() / "export.json";
  ASSERT_EQ(sandbox.agent({"export", exported.string()}).exitCode, 0);
  EXPECT_TRUE(QuivExportArchive::decode(testing::readFile(exported)).focusEntries().empty());
}

TEST(AgentArchiveTest, AnIncompleteStoredClipStopsTheExport) {
  AgentSandbox sandbox;
  const auto file = sandbox.outside() / "clips.json";
  testing::writeFile(file, QuivExportArchive(PointInTime(1), {}, someClips(), {}, {}).encodedJSON());
  ASSERT_EQ(sandbox.agent({"import", file.string()}).exitCode, 0);
  {
    // Import refuses an incomplete clip, so the damage is done with SQL after a good import. The
    // image row stays complete, and the block ends the store object's life before the export
    // starts.
    agent::TaskStore store(sandbox.support() / "Tasks.sqlite");
    ASSERT_EQ(sqlite3_exec(store.database(), "UPDATE clipboard_items SET text = NULL WHERE kind = 'text'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  const auto out = sandbox.outside() / "export.json";
  auto exported = sandbox.agent({"export", out.string()});
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_EQ(exported.err, "Quiv: " + std::string(texts::exportIncompleteClip) + "\n");
  // The path did not exist before, so this also rules out a partial archive left behind by the
  // failed export.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace quiv
