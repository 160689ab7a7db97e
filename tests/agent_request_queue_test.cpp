/*
 * Exercises the queue of request files and the responses written beside it, on real directories. A
 * file counts as a request by its name alone; pending lists those names, read classifies what lies
 * under one, and answer writes the response before the request goes. Clean-up works by age, which
 * the fixture sets through file times instead of waiting.
 */
#include "agent/RequestQueue.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformTestSupport.hpp"
#include "quiv/FileSystemError.hpp"

namespace quiv::agent {
namespace {

namespace fs = std::filesystem;
using Kind = RequestContents::Kind;

const std::string id = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

// The name must match from end to end: braces, a leading space or a further suffix rule it out.
// Letter case is free in the UUID but not in the extension.
TEST(RequestIDTest, OnlyACanonicalUUIDFollowedByDotJSONNamesARequest) {
  struct Case {
    std::string name;
    bool request;
  };
  const Case cases[] = {
      {id + ".json", true},
      {"3f2504e0-4f89-41d3-9a0c-0305e82c3301.json", true},
      {id + ".JSON", false},
      {id, false},
      {id + ".json.bak", false},
      {"{" + id + "}.json", false},
      {" " + id + ".json", false},
      {".quiv-command-" + id + ".tmp", false},
      {"3F2504E04F8941D39A0C0305E82C3301.json", false},
      {".json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(requestID(c.name).has_value(), c.request);
  }
  EXPECT_EQ(requestID(id + ".json"), UUID::parse(id));
}

class RequestQueueTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the queue is given its two paths before the
  // directories exist.
  RequestQueueTest() {
    fs::create_directory(requests());
    fs::create_directory(responses());
  }
  [[nodiscard]] fs::path requests() const { return directory_.path() / "Requests"; }
  [[nodiscard]] fs::path responses() const { return directory_.path() / "Responses"; }

  // A request file whose last change lies `age` seconds back.
  fs::path place(const std::string& name, const std::string& contents, double age = 0) {
    auto path = requests() / name;
    testing::writeFile(path, contents);
    setAge(path, age);
    return path;
  }
  static void setAge(const fs::path& path, double age) {
    double at = PointInTime::now().secondsSince1970() - age;
    timespec times[2];
    // Dropping the fraction makes a file up to a second older than asked: 59 becomes 59 to 60, and
    // 61 becomes 61 to 62.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(at);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // Sets the time of a link itself. Followed, the call would age the target and leave the link
    // looking new.
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  // The name must be a valid request name, since the optional is dereferenced unchecked.
  static PendingRequest request(const std::string& name) { return {name, *requestID(name)}; }

  // Declared before the queue, whose initializer takes its paths from this directory.
  testing::TemporaryDirectory directory_;
  RequestQueue queue_{requests(), responses()};
};

TEST_F(RequestQueueTest, PendingListsRequestNamesOldestFirst) {
  const std::string a = "00000000-0000-4000-8000-00000000000A.json", b = "00000000-0000-4000-8000-00000000000B.json",
                    c = "00000000-0000-4000-8000-00000000000C.json";
  // Ages of 30, 10 and 20 seconds give b, a, c, which is neither the order of the names nor that
  // of creation. The two other files are older still and would come first if they were listed.
  place(b, "{}", 30);
  place(c, "{}", 10);
  place(a, "{}", 20);
  place(".quiv-command-" + id + ".tmp", "{}", 40);
  place("notes.json", "{}", 50);

  std::vector<std::string> names;
  for (const auto& pending : queue_.pending()) names.push_back(pending.fileName);

  EXPECT_EQ(names, (std::vector<std::string>{b, a, c}));
}

TEST_F(RequestQueueTest, ReadGivesTheBytesOfRegularFilesOnly) {
  const std::string limit(RequestQueue::maximumBytes, 'x');
  const fs::path outside = directory_.path() / "outside.json";
  testing::writeFile(outside, "{}");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    Kind kind;
  };
  const Case cases[] = {
      {"regular file at the limit", [&](const fs::path& p) { testing::writeFile(p, limit); }, Kind::bytes},
      {"one byte over", [&](const fs::path& p) { testing::writeFile(p, limit + "x"); }, Kind::oversized},
      {"link to a file", [&](const fs::path& p) { fs::create_symlink(outside, p); }, Kind::notRegular},
      {"FIFO", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }, Kind::notRegular},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, Kind::notRegular},
      {"nothing", [](const fs::path&) {}, Kind::gone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto name = UUID::random().uuidString() + ".json";
    c.make(requests() / name);
    // The FIFO has no writer, so a plain blocking open for reading would hang here.
    auto contents = queue_.read(request(name));
    EXPECT_EQ(contents.kind, c.kind);
    // Only a regular file within the limit yields bytes; one byte over gives none, not a shortened
    // request.
    EXPECT_EQ(contents.bytes, c.kind == Kind::bytes ? limit : "");
  }
}

TEST_F(RequestQueueTest, AnswerWritesAPrivateResponseThenRemovesTheRequest) {
  const auto name = id + ".json";
  place(name, "{}");

  queue_.answer(request(name), "answer");

  EXPECT_EQ(testing::readFile(responses() / name), "answer");
  EXPECT_EQ(testing::permissionBits(responses() / name), 0600u);
  EXPECT_FALSE(fs::exists(requests() / name));
  queue_.answer(request(name), "again");  // the request already gone is no failure
  EXPECT_EQ(testing::readFile(responses() / name), "again");
}

TEST_F(RequestQueueTest, ARequestStaysWhenItsResponseCannotBeWritten) {
  const auto name = id + ".json";
  place(name, "{}");
  // Works because the directory is still empty. Without it the response has nowhere to go, and the
  // request must outlive the failure so that it can be answered later.
  fs::remove(responses());

  EXPECT_THROW(queue_.answer(request(name), "answer"), FileSystemError);
  EXPECT_TRUE(fs::exists(requests() / name));
}

// Age alone is not enough: the name must also be one the queue uses. In the responses directory,
// old responses and temporary files go; in the requests directory only the temporary files do, so
// a request of 6010 seconds stays.
TEST_F(RequestQueueTest, ResponsesNobodyCollectedAndLeftTemporaryFilesGoAfterAMinute) {
  const fs::path target = directory_.path() / "target";
  testing::writeFile(target, "kept");
  auto temporary = [] { return ".quiv-command-" + UUID::random().uuidString() + ".tmp"; };
  struct Case {
    fs::path directory;
    std::string name;
    double age;
    bool kept;
    bool link = false;
  };
  const Case cases[] = {
      {responses(), UUID::random().uuidString() + ".json", 61, false},
      {responses(), UUID::random().uuidString() + ".json", 59, true},
      {responses(), temporary(), 61, false},
      {responses(), temporary(), 59, true},
      {responses(), "notes.txt", 601 * 10, true},
      {responses(), UUID::random().uuidString() + ".json", 61, false, true},
      // A writer killed inside its atomic write left these; a request waits for its answer.
      {requests(), temporary(), 61, false},
      {requests(), temporary(), 59, true},
      {requests(), UUID::random().uuidString() + ".json", 601 * 10, true},
      {requests(), "notes.txt", 601 * 10, true},
  };
  // All the files are in place before the single clean-up, so each must be judged on its own.
  for (const auto& c : cases) {
    auto path = c.directory / c.name;
    if (c.link) fs::create_symlink(target, path);
    else testing::writeFile(path, "{}");
    setAge(path, c.age);
  }

  queue_.removeStaleFiles(PointInTime::now());

  // Looks at the entry itself. Following the link would report a dangling one as gone even if it
  // were still there.
  for (const auto& c : cases)
    EXPECT_EQ(fs::exists(fs::symlink_status(c.directory / c.name)), c.kept) << c.directory << " " << c.name;
  // Removing the stale link must not touch what it points to.
  EXPECT_EQ(testing::readFile(target), "kept");
}

}  // namespace
}  // namespace quiv::agent
