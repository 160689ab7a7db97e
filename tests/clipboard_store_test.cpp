/*
 * Exercises the clipboard's store on a real SQLite file that it shares with the task store.
 * record() adds an entry or, when the fingerprint is known, moves the old one to the top;
 * entries() lists them newest first, applyRetention() thins them out and importAll() takes a whole
 * list or nothing. A ClipboardStore is built on a TaskStore, so the fixture opens and closes the
 * two in a fixed order. One test kills a writing process to see that recorded clips last, and the
 * final one reads pixel sizes from PNG headers.
 */
#include "agent/ClipboardStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "PlatformTestSupport.hpp"

namespace quiv::agent {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the entry's own
// namespace; inside the unnamed one below it would not be found.
void PrintTo(const ClipboardEntry& entry, std::ostream* out) {
  *out << entry.id.uuidString() << ' ' << rawValue(entry.kind) << " \"" << entry.text.value_or("(none)") << "\" "
       << entry.pixelWidth << "x" << entry.pixelHeight << " fingerprint " << entry.fingerprint << " created "
       << entry.createdAt.secondsSince1970() << (entry.isPinned ? " pinned" : "");
}

namespace {

namespace fs = std::filesystem;
using quiv::testing::TemporaryDirectory;

UUID id(int n) {
  UUID::Bytes bytes{};
  bytes[15] = static_cast<std::uint8_t>(n);
  return UUID(bytes);
}

// The fingerprint follows n and not the text, so entries of equal text count as different content
// unless a test sets the fingerprint itself. The three zeros are the pixel size and the image byte
// count.
ClipboardEntry textEntry(int n, std::string text, double createdAt, bool pinned = false) {
  return ClipboardEntry{id(n), ClipboardKind::text, std::move(text), 0, 0, 0, "fp-" + std::to_string(n), "xclip",
                        std::nullopt, PointInTime(createdAt), pinned};
}

std::vector<std::string> texts(const std::vector<ClipboardEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& entry : entries) result.push_back(entry.text.value_or("(image)"));
  return result;
}

// Opens a connection of its own, so it sees only what has been committed. -1 stands for no row and
// also for a statement that could not be prepared, because stepping a null statement is an error.
std::int64_t queryInteger(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

class ClipboardStoreTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path databasePath() const { return directory_.path() / "Tasks.sqlite"; }
  ClipboardStore& clips() { return *clips_; }
  TaskStore& tasks() { return *tasks_; }
  void reopen() {
    // The clipboard store was built on the task store and goes first. The new TaskStore is then
    // made before the assignment destroys the old one, so for a moment both are open on the file.
    clips_.reset();
    tasks_ = std::make_unique<TaskStore>(databasePath());
    clips_ = std::make_unique<ClipboardStore>(*tasks_);
  }

 private:
  // Members are destroyed in reverse order: the clipboard store, the task store, then the
  // directory with the file.
  TemporaryDirectory directory_;
  std::unique_ptr<TaskStore> tasks_ = std::make_unique<TaskStore>(databasePath());
  std::unique_ptr<ClipboardStore> clips_ = std::make_unique<ClipboardStore>(*tasks_);
};

TEST_F(ClipboardStoreTest, NewestFirstAndTheSameFingerprintMovesToTheTop) {
  EXPECT_TRUE(clips().isEmpty());
  EXPECT_TRUE(clips().record(textEntry(1, "first", 100), {}).isNew);
  EXPECT_TRUE(clips().record(textEntry(2, "second", 200), {}).isNew);
  EXPECT_EQ(texts(clips().entries()), (std::vector<std::string>{"second", "first"}));

  // The same content again (same fingerprint, a new id and time): the old entry moves up.
  auto again = textEntry(3, "first", 300);
  again.fingerprint = "fp-1";
  // The id offered here, id(3), is not used; the caller learns the surviving one from the result.
  auto recorded = clips().record(again, {});
  EXPECT_FALSE(recorded.isNew);
  EXPECT_EQ(recorded.id, id(1));
  auto shown = clips().entries();
  EXPECT_EQ(texts(shown), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(shown[0].id, id(1));
  EXPECT_EQ(shown[0].createdAt, PointInTime(300));
  EXPECT_EQ(clips().count(), 2);

  // Equal times fall back to the id.
  clips().record(textEntry(9, "nine", 400), {});
  clips().record(textEntry(8, "eight", 400), {});
  EXPECT_EQ(texts(clips().entries()), (std::vector<std::string>{"eight", "nine", "first", "second"}));
}

TEST_F(ClipboardStoreTest, SearchFindsTextsContainingTheWords) {
  clips().record(textEntry(1, "Call Anna about the trip", 1), {});
  clips().record(textEntry(2, "100% sure_thing", 2), {});
  clips().record(textEntry(3, "买菜 和 做饭", 3), {});
  clips().record(textEntry(4, "plain 100 percent", 4), {});
  auto image = textEntry(5, "", 5);
  image.kind = ClipboardKind::image;
  image.text = std::nullopt;
  const ByteBuffer bytes = {1, 2, 3};
  // This entry has no text, so only the empty search lists it.
  clips().record(image, bytes);
  struct Case {
    const char* search;
    std::vector<std::string> found;
  };
  // Read as patterns, 100% would also match "plain 100 percent" and e_t the "ent" in percent, so
  // both must be taken literally, as must the backslash. Case does not matter, and results come
  // newest first.
  const Case cases[] = {
      {"anna", {"Call Anna about the trip"}},
      {"ANNA ABOUT", {"Call Anna about the trip"}},
      {"做饭", {"买菜 和 做饭"}},
      {"100%", {"100% sure_thing"}},  // % is a character, not a pattern
      {"e_t", {"100% sure_thing"}},   // so is _
      {"100", {"plain 100 percent", "100% sure_thing"}},
      {"\\", {}},
      {"nothing like it", {}},
      {"", {"(image)", "plain 100 percent", "买菜 和 做饭", "100% sure_thing", "Call Anna about the trip"}},
  };
  for (const auto& [search, found] : cases) {
    SCOPED_TRACE(search);
    EXPECT_EQ(texts(clips().entries(search)), found);
  }
}

TEST_F(ClipboardStoreTest, ImagesKeepTheirBytesAndPixelSize) {
  ByteBuffer png(5000);
  // The pattern holds a zero byte at index 0 and at every 256th after it, so bytes stored as a
  // string ending at zero would come back cut short.
  for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * 7);
  ClipboardEntry image{id(1), ClipboardKind::image, "ignored", 640, 480, 5000, "fp", "gimp", "org.gimp.GIMP",
                       PointInTime(10), false};
  clips().record(image, png);
  auto stored = clips().entry(id(1));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text, std::nullopt);  // only the kind's payload is kept
  EXPECT_EQ(stored->pixelWidth, 640);
  EXPECT_EQ(stored->pixelHeight, 480);
  EXPECT_EQ(stored->imageByteCount, 5000);
  EXPECT_EQ(stored->sourceBundleID, "org.gimp.GIMP");
  EXPECT_EQ(clips().imageData(id(1)), png);
  EXPECT_EQ(clips().imageData(id(2)), std::nullopt);
  EXPECT_EQ(clips().entry(id(2)), std::nullopt);
}

TEST_F(ClipboardStoreTest, PinAndDelete) {
  clips().record(textEntry(1, "one", 1), {});
  EXPECT_TRUE(clips().setPinned(id(1), true));
  EXPECT_TRUE(clips().entry(id(1))->isPinned);
  EXPECT_TRUE(clips().setPinned(id(1), false));
  EXPECT_FALSE(clips().entry(id(1))->isPinned);
  // An unknown id gives false, from setPinned as from remove, and is not an error.
  EXPECT_FALSE(clips().setPinned(id(2), true));
  EXPECT_FALSE(clips().remove(id(2)));
  EXPECT_TRUE(clips().remove(id(1)));
  EXPECT_TRUE(clips().isEmpty());
}

TEST_F(ClipboardStoreTest, RetentionKeepsPinnedEntriesAndTheNewestUnpinned) {
  const auto calendar = Calendar::utc();
  const double day = 86400;
  const double now = 1'800'000'000;
  clips().record(textEntry(1, "pinned and ancient", now - 400 * day, true), {});
  clips().record(textEntry(2, "too old", now - 31 * day), {});
  clips().record(textEntry(3, "exactly 30 days", now - 30 * day), {});
  for (int n = 4; n <= 7; ++n) clips().record(textEntry(n, "recent " + std::to_string(n), now - n), {});
  // Entry 2 goes by age. Entry 3 is exactly at the limit and passes it, but of the five unpinned
  // left only the newest, 4, 5 and 6, fit the count, so 3 and 7 go as well: three in all.
  EXPECT_EQ(clips().applyRetention(PointInTime(now), 30, 3, calendar), 3);
  EXPECT_EQ(texts(clips().entries()), (std::vector<std::string>{"recent 4", "recent 5", "recent 6", "pinned and ancient"}));

  EXPECT_EQ(clips().applyRetention(PointInTime(now), 30, 0, calendar), 3);
  EXPECT_EQ(texts(clips().entries()), (std::vector<std::string>{"pinned and ancient"}));
  EXPECT_EQ(clips().applyRetention(PointInTime(now), 0, 0, calendar), 0);
}

TEST_F(ClipboardStoreTest, EntriesSurviveReopeningAndTheProcessBeingKilled) {
  int recorded[2];
  ASSERT_EQ(pipe(recorded), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Records clips as fast as it can and reports each one once record() returned.
    close(recorded[0]);
    // The child opens stores of its own because an SQLite connection must not be carried across a
    // fork.
    TaskStore tasks(databasePath());
    ClipboardStore writer(tasks);
    for (int n = 0;; ++n) {
      auto entry = textEntry(0, "", n);
      // A random id makes each fingerprint new, so record() does not merge the clips.
      entry.id = UUID::random();
      entry.text = entry.id.uuidString();
      entry.fingerprint = *entry.text;
      writer.record(entry, {});
      // 36 is the length of a UUID's text. _exit leaves without running the test program's exit
      // handlers in the child.
      if (write(recorded[1], entry.text->data(), 36) != 36) _exit(1);
    }
  }
  // Otherwise the parent would itself hold the pipe open for writing, and read() would wait
  // forever if the child died early.
  close(recorded[1]);
  std::vector<std::string> reported;
  std::string buffer(36, '\0');
  while (reported.size() < 50 && read(recorded[0], buffer.data(), buffer.size()) == 36) reported.push_back(buffer);
  // SIGKILL cannot be handled, so the child gets no chance to close its database; waiting for it
  // ensures that it is gone before the file is reopened.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(recorded[0]);
  ASSERT_EQ(reported.size(), 50U);

  reopen();
  std::set<std::string> kept;
  for (const auto& entry : clips().entries()) kept.insert(entry.text.value_or(""));
  // The child may have recorded more than was read, so the reported texts need only be among those
  // kept.
  for (const auto& text : reported) EXPECT_TRUE(kept.contains(text)) << text;
}

TEST_F(ClipboardStoreTest, ItsTablesHaveAVersionOfTheirOwn) {
  // The task store's version is left alone; the clipboard's is kept beside it.
  EXPECT_EQ(queryInteger(databasePath(), "PRAGMA user_version"), TaskStore::schemaVersion);
  EXPECT_EQ(queryInteger(databasePath(), "SELECT version FROM schema_parts WHERE name = 'clipboard'"),
            ClipboardStore::schemaVersion);
  clips().record(textEntry(1, "kept", 1), {});
  reopen();  // opening again migrates nothing and loses nothing
  EXPECT_EQ(texts(clips().entries()), (std::vector<std::string>{"kept"}));

  sqlite3* db = tasks().database();
  ASSERT_EQ(sqlite3_exec(db, "UPDATE schema_parts SET version = 99 WHERE name = 'clipboard'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  try {
    ClipboardStore newer(tasks());
    FAIL() << "a newer clipboard schema was opened";
  } catch (const TaskStoreError& error) {
    EXPECT_NE(error.errorDescription().find("schema version 99 is newer"), std::string::npos) << error.errorDescription();
  }
}

TEST_F(ClipboardStoreTest, ImportIsAllOrNothing) {
  const std::vector<ClipboardEntryWithImage> twice = {{textEntry(1, "a", 1), std::nullopt},
                                                      {textEntry(1, "b", 2), std::nullopt}};
  // The second entry repeats the id, and its failure must take the first one back with it.
  EXPECT_THROW(clips().importAll(twice), TaskStoreError);
  EXPECT_TRUE(clips().isEmpty());

  // Imported entries are taken as they are: repeated fingerprints stay apart.
  auto sameContent = textEntry(2, "a", 2, true);
  sameContent.fingerprint = "fp-1";
  // record() would have merged these two by their fingerprint.
  clips().importAll({{textEntry(1, "a", 1), std::nullopt}, {sameContent, std::nullopt}});
  auto all = clips().allEntries();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].entry, textEntry(1, "a", 1));  // oldest first
  EXPECT_EQ(all[1].entry, sameContent);
}

TEST(PNGPixelSizeTest, ReadsTheHeader) {
  auto header = [](std::uint32_t width, std::uint32_t height) {
    // The 16 bytes before the sizes are the PNG signature, the chunk length 13 and the type IHDR.
    // Width and height follow with the highest byte first, so 300 becomes 0, 0, 1, 44.
    ByteBuffer bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (auto value : {width, height})
      for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    return bytes;
  };
  EXPECT_EQ(pngPixelSize(header(300, 200))->width, 300);
  EXPECT_EQ(pngPixelSize(header(300, 200))->height, 200);
  // Read into a signed 32-bit number, this width would be -1.
  EXPECT_EQ(pngPixelSize(header(0xFFFFFFFF, 1))->width, 0xFFFFFFFFLL);
  auto shortened = header(1, 1);
  // This leaves 23 bytes, one short of a complete height.
  shortened.pop_back();
  EXPECT_FALSE(pngPixelSize(shortened));
  auto notPNG = header(1, 1);
  notPNG[1] = 'J';
  EXPECT_FALSE(pngPixelSize(notPNG));
  EXPECT_FALSE(pngPixelSize({}));
}

}  // namespace
}  // namespace quiv::agent
