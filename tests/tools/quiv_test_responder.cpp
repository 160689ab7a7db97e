// quiv_test_responder: the desktop application's side of the command exchange, reduced to
// what end-to-end tests and benchmarks of quivctl need. It answers every request file
// "<UUID>.json" in the requests directory (found through HOME and XDG_DATA_HOME, like
// quivctl) with one response file of the same name, written atomically.
//
//   quiv_test_responder [--answer MODE] [--compact] [--delay-ms N] [--extra-tasks N] [--once]
//
//   --answer accept         ok true, the command's task and a completed one (the default)
//            refuse         ok false, "没有找到这条任务。", no tasks
//            broken-json    the accepting answer cut off in the middle
//            other-id       the accepting answer, for a fresh command id
//            missing-title  the accepting answer without the second task's "title"
//            none           no answer at all
//   --compact               write the answer on one line instead of in the request layout
//   --delay-ms N            wait N milliseconds before answering each request
//   --extra-tasks N         N more open tasks in the accepting answer (a long list)
//   --once                  exit after the first request
//
// A request that already has a response is left alone. The responder waits for quivctl
// to create the requests directory, never deletes a file, and exits when the directory
// disappears (the test's temporary home is gone).
#include <sys/inotify.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "quiv/Error.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string answer = "accept";
  std::chrono::milliseconds delay{0};
  long extraTasks = 0;
  bool compact = false;
  bool once = false;
};

const std::set<std::string, std::less<>> answerModes = {"accept", "refuse", "broken-json", "other-id",
                                                        "missing-title", "none"};

std::optional<Options> parseOptions(const std::vector<std::string_view>& arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (arguments[i] == "--once") {
      options.once = true;
    } else if (arguments[i] == "--compact") {
      options.compact = true;
    } else if (arguments[i] == "--answer" && hasValue && answerModes.contains(arguments[i + 1])) {
      options.answer = arguments[++i];
    } else if ((arguments[i] == "--delay-ms" || arguments[i] == "--extra-tasks") && hasValue) {
      const auto value = arguments[i + 1];
      long number = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error != std::errc() || end != value.data() + value.size() || number < 0) return std::nullopt;
      if (arguments[i] == "--delay-ms") options.delay = std::chrono::milliseconds(number);
      else options.extraTasks = number;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::string readFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

bool isRequestName(std::string_view name) {
  return name.ends_with(".json") && UUID::parse(name.substr(0, name.size() - 5)).has_value();
}

// The accepting answer: the command's own task, then a completed, starred one, then the
// extra tasks.
QuivCommandResponse acceptance(const QuivCommand& command, const UUID& id, long extraTasks) {
  QuivTaskSnapshot own(command.taskID.value_or(UUID::random()), command.title.value_or("买牛奶"),
                       command.note.value_or(""), command.category.value_or(TaskCategory::inbox), command.issuedAt(),
                       command.dueAt, std::nullopt, false);
  QuivTaskSnapshot done(UUID::random(), "整理书架", "", TaskCategory::work, command.issuedAt() - 86400.0,
                        std::nullopt, command.issuedAt() - 3600.0, true, "work");
  std::vector<QuivTaskSnapshot> tasks{own, done};
  for (long i = 0; i < extraTasks; ++i) {
    tasks.emplace_back(UUID::random(), "第 " + std::to_string(i) + " 项任务", "", TaskCategory::life,
                       command.issuedAt(), std::nullopt, std::nullopt, false);
  }
  return {id, true, std::string(texts::agentTaskAdded), std::move(tasks)};
}

// The answer in the layout of a request file.
std::string responseBytes(const QuivCommand& command, const Options& options) {
  std::string_view mode = options.answer;
  if (mode == "refuse") return QuivCommandResponse(command.id(), false, std::string(texts::taskNotFound), {}).encoded();
  if (mode == "other-id") return acceptance(command, UUID::random(), options.extraTasks).encoded();
  std::string accepted = acceptance(command, command.id(), options.extraTasks).encoded();
  if (mode == "broken-json") return accepted.substr(0, accepted.size() / 2);
  if (mode == "missing-title") {
    auto json = nlohmann::ordered_json::parse(accepted);
    json["tasks"][1].erase("title");
    return json.dump(2);
  }
  return accepted;
}

// Answers one request; false when there was nothing to do: not a request name, or a
// request answered before.
bool answer(const fs::path& requestFile, const Options& options) {
  if (!isRequestName(requestFile.filename().string())) return false;
  const fs::path responseFile = QuivPaths::responsesDirectory() / requestFile.filename();
  std::error_code error;
  if (fs::exists(responseFile, error)) return false;
  try {
    QuivCommand command = QuivCommand::decodeRequest(readFile(requestFile));
    if (options.answer == "none") return true;
    std::this_thread::sleep_for(options.delay);
    std::string bytes = responseBytes(command, options);
    if (options.compact && options.answer != "broken-json") bytes = nlohmann::ordered_json::parse(bytes).dump();
    PrivateAtomicFile::write(bytes, responseFile);
  } catch (const QuivError& failure) {
    std::fprintf(stderr, "quiv_test_responder: %s: %s\n", requestFile.c_str(), failure.errorDescription().c_str());
  }
  return true;
}

int run(const Options& options) {
  const fs::path requests = QuivPaths::requestsDirectory();
  std::error_code error;
  while (!fs::is_directory(requests, error)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Watching before the first look, so that a request moved in between is not missed.
  // Requests appear by rename (they are written atomically); the event names them, so an
  // answer costs the same however many old requests the directory holds.
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, requests.c_str(), IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR) < 0) {
    std::perror("quiv_test_responder: inotify");
    return 1;
  }
  for (const auto& entry : fs::directory_iterator(requests, error))
    if (answer(entry.path(), options) && options.once) return 0;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t length = read(watch, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return 1;
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & (IN_DELETE_SELF | IN_IGNORED)) return 0;
      if (answer(requests / event->name, options) && options.once) return 0;
    }
  }
}

}  // namespace
}  // namespace quiv

int main(int argc, char** argv) {
  auto options = quiv::parseOptions(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!options) {
    std::fputs("usage: quiv_test_responder [--answer accept|refuse|broken-json|other-id|missing-title|none]"
               " [--compact] [--delay-ms N] [--once]\n",
               stderr);
    return 64;
  }
  return quiv::run(*options);
}
