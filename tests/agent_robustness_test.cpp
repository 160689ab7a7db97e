// The desktop agent under pressure: killed while busy, many quivctl runs at once, and
// things in the requests directory that quivctl never writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AgentTestSupport.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using testing::AgentSandbox;
using testing::ChildProcess;
using testing::ProcessResult;

// Starts one quivctl run per argument list at once and collects them all.
std::vector<ProcessResult> runTogether(const AgentSandbox& sandbox, const std::vector<std::vector<std::string>>& runs,
                                       const std::function<void()>& meanwhile = [] {}) {
  // All children are started before the first is waited for, so the runs really overlap. The
  // result at index i belongs to the argument list at index i, whatever order the children end in.
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (const auto& arguments : runs)
    children.push_back(std::make_unique<ChildProcess>(testing::quivctlProgram, arguments, sandbox.environment()));
  // Sized before the threads start: each collector writes its own element, so no lock is needed
  // and the vector never moves under them.
  std::vector<ProcessResult> results(children.size());
  std::vector<std::thread> collectors;
  // The index is captured by value because it changes while the threads run. The rest is captured
  // by reference, which holds because every collector is joined before this function returns.
  for (std::size_t i = 0; i < children.size(); ++i)
    collectors.emplace_back([&, i] { results[i] = children[i]->finish(); });
  // Runs on the calling thread while the children are being collected. It must not throw: the
  // joins would be skipped, and destroying a thread that is still joinable ends the process. A
  // failed ASSERT inside it only leaves the callback.
  meanwhile();
  for (auto& collector : collectors) collector.join();
  return results;
}

// Numbers the titles from 0, so they are all distinct: a count of 3 with "killed-" gives killed-0,
// killed-1 and killed-2.
std::vector<std::vector<std::string>> adds(const std::string& prefix, int count) {
  std::vector<std::vector<std::string>> runs;
  for (int i = 0; i < count; ++i) runs.push_back({"add", prefix + std::to_string(i)});
  return runs;
}

// How often each title occurs among all tasks.
std::map<std::string, int> titleCounts(const AgentSandbox& sandbox) {
  // Asks through quivctl rather than reading the store. With --all, completed tasks are counted
  // too.
  auto listed = sandbox.quivctl({"list", "--all"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  std::map<std::string, int> counts;
  auto response = QuivCommand::decodeResponse(listed.out);
  for (const auto& task : response.tasks()) ++counts[task.title()];
  return counts;
}

// A directory that cannot be opened counts as empty: with an error code passed in, the iterator
// becomes the end iterator instead of throwing. That suits polling. Entries of every kind are
// counted, not just regular files.
std::size_t fileCount(const fs::path& directory) {
  std::error_code error;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory, error), fs::directory_iterator()));
}

// Each of the 20 adds must end up as exactly one task, even if the agent died between storing it
// and answering. A lost request would show as a count of 0, one carried out twice as a count of 2.
TEST(AgentRobustnessTest, AnAgentKilledWhileBusyLosesAndRepeatsNothing) {
  AgentSandbox sandbox;
  ASSERT_EQ(sandbox.quivctl({"list"}).exitCode, 0);  // one agent runs, with one response written
  const int count = 20;

  auto results = runTogether(sandbox, adds("killed-", count), [&] {
    // Killed once it has answered at least one add, then started again by the next run.
    ASSERT_TRUE(testing::eventually([&] { return fileCount(sandbox.responses()) >= 2; }));
    // SIGKILL cannot be caught, so the agent gets no chance to finish or tidy up. What the next
    // one can resume from is what already lies on disk.
    sandbox.stopAgent(SIGKILL);
    EXPECT_EQ(sandbox.quivctl({"list"}).exitCode, 0);
  });

  auto counts = titleCounts(sandbox);
  for (int i = 0; i < count; ++i) {
    const std::string title = "killed-" + std::to_string(i);
    SCOPED_TRACE(title);
    EXPECT_EQ(results[i].exitCode, 0) << results[i].err;
    // Looking up a title that is not there inserts it with 0, so a lost add fails here as 0
    // against 1.
    EXPECT_EQ(counts[title], 1);
    auto response = QuivCommand::decodeResponse(results[i].out);
    // An ASSERT, because the next check indexes the first task.
    ASSERT_EQ(response.tasks().size(), 1u);
    EXPECT_EQ(response.tasks()[0].title(), title);
  }
  // The lookups in the loop have put every expected title in the map, so what this check can still
  // find is a title nobody asked for.
  EXPECT_EQ(counts.size(), static_cast<std::size_t>(count));
}

// Unlike in the kill test, no run comes first, so all fifty meet a sandbox that no quivctl run has
// used yet.
TEST(AgentRobustnessTest, FiftyRunsAtOnceAllSucceedWithOneAgent) {
  AgentSandbox sandbox;
  const int count = 50;

  auto results = runTogether(sandbox, adds("parallel-", count));

  for (int i = 0; i < count; ++i) EXPECT_EQ(results[i].exitCode, 0) << i << ": " << results[i].err;
  auto counts = titleCounts(sandbox);
  // Fifty distinct titles with one occurrence each leave no room for a lost or doubled add. Titles
  // are not looked up by name here, so a missing one really lowers the size.
  EXPECT_EQ(counts.size(), static_cast<std::size_t>(count));
  for (const auto& [title, occurrences] : counts) EXPECT_EQ(occurrences, 1) << title;
}

// The time is kept beside the contents because a file rewritten with the same bytes would
// otherwise look untouched.
struct Snapshot {
  std::string contents;
  timespec changed;
};

// lstat does not follow links, so a link put in the file's place would report its own time. The
// status starts zeroed, so a failed call gives time 0 rather than garbage.
Snapshot snapshotOf(const fs::path& file) {
  struct stat status {};
  lstat(file.c_str(), &status);
  return {testing::readFile(file), status.st_mtim};
}

// Two outcomes are told apart: entries that are ignored stay in place and get no response, while
// the oversized file is refused, answered and removed.
TEST(AgentRobustnessTest, EntriesThatAreNotRequestsAreLeftAloneAndNothingOutsideIsTouched) {
  AgentSandbox sandbox;
  // Made by hand, because the entries must lie in the requests directory before the first quivctl
  // run below.
  sandbox.makeDirectories();
  // Builds a request that would succeed if it were carried out, so a decoy taken by mistake would
  // show up as a task in the final list.
  auto request = [](const std::string& title, UUID id) {
    QuivCommand command(id, PointInTime::now(), QuivCommandAction::add);
    command.title = title;
    return command.encoded();
  };
  auto name = [](const UUID& id) { return id.uuidString() + ".json"; };

  // A link named like a request, pointing at a valid request outside the data directory.
  const UUID linked = UUID::random();
  const fs::path outside = sandbox.outside() / "outside.json";
  testing::writeFile(outside, request("外面的", linked));
  const auto outsideBefore = snapshotOf(outside);
  fs::create_symlink(outside, sandbox.requests() / name(linked));
  // A FIFO (opening it for reading would wait for a writer), a directory, a file too large.
  const UUID fifo = UUID::random(), directory = UUID::random(), oversized = UUID::random();
  // An ASSERT, since without the FIFO the test would pass without trying the blocking case.
  ASSERT_EQ(mkfifo((sandbox.requests() / name(fifo)).c_str(), 0600), 0);
  fs::create_directory(sandbox.requests() / name(directory));
  testing::writeFile(sandbox.requests() / name(oversized), std::string(70000, ' '));
  // Names that are not requests, holding valid requests all the same.
  const std::vector<std::string> oddNames = {
      "not-a-uuid.json", UUID::random().uuidString() + ".JSON", UUID::random().uuidString() + ".json.bak",
      ".quiv-command-" + UUID::random().uuidString() + ".tmp", "{" + UUID::random().uuidString() + "}.json"};
  for (const auto& odd : oddNames) testing::writeFile(sandbox.requests() / odd, request("怪名字", UUID::random()));
  // A lower-case name is a request like any other.
  const UUID lower = UUID::random();
  // Only the file name changes case; the request itself is encoded from the same UUID value.
  std::string lowerName = name(lower);
  std::ranges::transform(lowerName, lowerName.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  PrivateAtomicFile::write(request("小写", lower), sandbox.requests() / lowerName);

  // This ordinary add is what shows that the agent gets past the odd entries. An agent stuck on
  // opening the FIFO could not answer it.
  auto added = sandbox.quivctl({"add", "正常"});
  ASSERT_EQ(added.exitCode, 0) << added.err;

  auto after = snapshotOf(outside);
  EXPECT_EQ(after.contents, outsideBefore.contents);
  EXPECT_EQ(after.changed.tv_sec, outsideBefore.changed.tv_sec);
  EXPECT_EQ(after.changed.tv_nsec, outsideBefore.changed.tv_nsec);
  // Looks at the link itself, so a link replaced by a regular file with the same contents would
  // fail.
  EXPECT_TRUE(fs::is_symlink(sandbox.requests() / name(linked)));
  EXPECT_TRUE(fs::is_fifo(sandbox.requests() / name(fifo)));
  EXPECT_TRUE(fs::is_directory(sandbox.requests() / name(directory)));
  for (const auto& odd : oddNames) EXPECT_TRUE(fs::exists(sandbox.requests() / odd)) << odd;
  for (const auto& left : {linked, fifo, directory})
    EXPECT_FALSE(fs::exists(sandbox.responses() / name(left))) << left.uuidString();

  auto refusal = QuivCommand::decodeResponse(testing::readFile(sandbox.responses() / name(oversized)));
  // The file held nothing but spaces, so the ID in the refusal can only come from its name.
  EXPECT_EQ(refusal.id(), oversized);
  EXPECT_FALSE(refusal.ok());
  EXPECT_EQ(refusal.message(), texts::oversized);
  EXPECT_FALSE(fs::exists(sandbox.requests() / name(oversized)));
  // The response keeps the lower-case spelling of the request's file name.
  EXPECT_TRUE(QuivCommand::decodeResponse(testing::readFile(sandbox.responses() / lowerName)).ok());

  EXPECT_TRUE(sandbox.runningAgent());
  auto counts = titleCounts(sandbox);
  // Compared as a whole map: a task titled 外面的 or 怪名字 would mean that the link or an odd name had
  // been carried out.
  EXPECT_EQ(counts, (std::map<std::string, int>{{"小写", 1}, {"正常", 1}}));
}

}  // namespace
}  // namespace quiv
