// End-to-end runs of the real quivctl program against bin/quiv_test_responder, each in its
// own temporary home: standard output byte for byte, the one line on standard error, the
// exit code, and the files left behind with their permission bits.
//
// quivctl runs from a copy in the sandbox's bin directory, because its launcher starts the
// Quiv.app that lies beside it: the build directory's own desktop agent must not answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlatformTestSupport.hpp"
#include "SignalListener.hpp"
#include "platform/DistributedNotification.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::permissionBits;
using testing::readFile;

const fs::path buildPrograms = QUIV_BINARY_DIR "/bin";
const fs::path responderProgram = buildPrograms / "quiv_test_responder";

// What a finished program left: its exit code, what it wrote, how long it ran.
struct Outcome {
  int exitCode = -1;
  std::string standardOutput;
  std::string standardError;
  std::chrono::duration<double> elapsed{};
};

// Where a captured child's standard output goes.
enum class Output {
  captured,        // a pipe that the test reads
  fullDevice,      // /dev/full: every write fails with ENOSPC
  closed,          // no descriptor 1 at all
  readerGone,      // a pipe whose reading end is closed, SIGPIPE at its default
  readerGoneSIGPIPEIgnored,  // the same, with SIGPIPE ignored, as some callers start programs
};

// A program started with an explicit argument list and environment and standard input on
// /dev/null; its standard output and error are captured through pipes or inherited.
// Killed when the object goes while it still runs.
class Child {
 public:
  Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, bool capture,
        Output where = Output::captured)
      : started_(std::chrono::steady_clock::now()) {
    std::array<int, 2> output{-1, -1};
    std::array<int, 2> error{-1, -1};
    if (capture && (pipe2(output.data(), O_CLOEXEC) != 0 || pipe2(error.data(), O_CLOEXEC) != 0))
      throw std::runtime_error("pipe2 failed");
    if (capture && where != Output::captured) {
      close(output[0]);  // no reader, before the child can write
      output[0] = -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (capture) {
      if (where == Output::fullDevice) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      } else if (where == Output::closed) {
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      } else {
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
      }
      posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    }
    // SIGPIPE starts at its default, unless the case asks for it ignored (an ignored
    // signal stays ignored across exec).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    if (where == Output::readerGoneSIGPIPEIgnored) {
      sigaction(SIGPIPE, &ignore, &previous);
    } else {
      sigaddset(&defaults, SIGPIPE);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    if (where == Output::readerGoneSIGPIPEIgnored) sigaction(SIGPIPE, &previous, nullptr);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (capture) {
      close(output[1]);
      close(error[1]);
      output_ = output[0];
      error_ = error[0];
    }
    if (spawned != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + arguments.front());
    }
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
    if (error_ >= 0) close(error_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads both pipes to their end, then waits for the exit.
  Outcome wait() {
    Outcome outcome;
    drain(outcome);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    outcome.elapsed = std::chrono::steady_clock::now() - started_;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
  }

 private:
  static std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (const auto& text : strings) result.push_back(const_cast<char*>(text.c_str()));
    result.push_back(nullptr);
    return result;
  }

  void drain(Outcome& outcome) {
    std::array<pollfd, 2> entries{pollfd{output_, POLLIN, 0}, pollfd{error_, POLLIN, 0}};
    std::array<std::string*, 2> targets{&outcome.standardOutput, &outcome.standardError};
    while (std::ranges::any_of(entries, [](const pollfd& entry) { return entry.fd >= 0; })) {
      if (poll(entries.data(), entries.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].fd < 0 || entries[i].revents == 0) continue;
        char buffer[4096];
        ssize_t count = read(entries[i].fd, buffer, sizeof buffer);
        if (count > 0) {
          targets[i]->append(buffer, static_cast<std::size_t>(count));
          continue;
        }
        if (count < 0 && errno == EINTR) continue;
        entries[i].fd = -1;  // end of file
      }
    }
  }

  pid_t pid_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::chrono::steady_clock::time_point started_;
};

// A temporary root holding bin/ (a copy of quivctl with the string bundle beside it),
// home/ and an empty runtime directory (so no session bus is found unless a test names
// one). Every program a test starts gets the same small environment.
class Sandbox {
 public:
  explicit Sandbox(const std::string& language = "fr_FR.UTF-8") {
    fs::create_directories(bin());
    fs::create_directories(home());
    fs::create_directories(root_.path() / "runtime");
    fs::copy_file(buildPrograms / "quivctl", bin() / "quivctl");
    fs::create_directory_symlink(buildPrograms / "Quiv_QuivCore.bundle", bin() / "Quiv_QuivCore.bundle");
    environment_ = {{"HOME", home().string()},
                    {"LANG", language},
                    {"PATH", "/usr/bin:/bin"},
                    {"XDG_RUNTIME_DIR", (root_.path() / "runtime").string()}};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) environment_[name] = value;
  }

  void setEnvironment(const std::string& name, const std::string& value) { environment_[name] = value; }

  [[nodiscard]] fs::path root() const { return root_.path(); }
  [[nodiscard]] fs::path bin() const { return root_.path() / "bin"; }
  [[nodiscard]] fs::path home() const { return root_.path() / "home"; }
  [[nodiscard]] fs::path supportDirectory() const {
    auto data = environment_.find("XDG_DATA_HOME");
    return (data != environment_.end() ? fs::path(data->second) : home() / ".local/share") / "Quiv";
  }
  [[nodiscard]] fs::path requests() const { return supportDirectory() / "Commands/Requests"; }
  [[nodiscard]] fs::path responses() const { return supportDirectory() / "Commands/Responses"; }

  [[nodiscard]] std::unique_ptr<Child> start(const std::vector<std::string>& arguments,
                                             Output output = Output::captured) const {
    std::vector<std::string> argv{(bin() / "quivctl").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<Child>(argv, environment(), true, output);
  }
  [[nodiscard]] Outcome run(const std::vector<std::string>& arguments, Output output = Output::captured) const {
    return start(arguments, output)->wait();
  }

  // The responder's own failures go to the test's standard error. Killed when the object goes.
  [[nodiscard]] std::unique_ptr<Child> startResponder(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{responderProgram.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<Child>(argv, environment(), false);
  }

 private:
  [[nodiscard]] std::vector<std::string> environment() const {
    std::vector<std::string> result;
    for (const auto& [name, value] : environment_) result.push_back(name + "=" + value);
    return result;
  }

  testing::TemporaryDirectory root_;
  std::map<std::string, std::string> environment_;
};

// The names in a directory, sorted; none when it does not exist.
std::vector<std::string> fileNames(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

// The name of the request that a running quivctl has written, once it stands under that
// name rather than the temporary ".quiv-command-…" it is written as; empty if it never does.
std::string writtenRequestName(const Sandbox& sandbox) {
  std::string name;
  (void)testing::eventually([&] {
    for (const auto& entry : fileNames(sandbox.requests()))
      if (!entry.starts_with(".")) name = entry;
    return !name.empty();
  });
  return name;
}

// Everything below a directory, as paths relative to it.
std::vector<std::string> everythingUnder(const fs::path& directory) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    paths.push_back(fs::relative(entry.path(), directory));
  std::ranges::sort(paths);
  return paths;
}

// The four data directories exist with exactly the owner's bits.
void expectPrivateDirectories(const Sandbox& sandbox) {
  const auto support = sandbox.supportDirectory();
  for (const auto& directory : {support, support / "Commands", sandbox.requests(), sandbox.responses()}) {
    SCOPED_TRACE(directory.string());
    EXPECT_EQ(permissionBits(directory), 0700);
  }
}

// The name of the only request file left, checked for its form: upper-case UUID plus
// ".json", mode 0600, holding the command of that id.
std::string onlyRequestName(const Sandbox& sandbox) {
  const auto names = fileNames(sandbox.requests());
  if (names.size() != 1) {
    ADD_FAILURE() << "expected one request file, found " << names.size();
    return "";
  }
  const fs::path name = names.front();
  const std::string id = name.stem();
  EXPECT_EQ(name.extension(), ".json");
  EXPECT_EQ(UUID::parse(id).value_or(UUID()).uuidString(), id);
  EXPECT_EQ(permissionBits(sandbox.requests() / name), 0600);
  EXPECT_EQ(QuivCommand::decodeRequest(readFile(sandbox.requests() / name)).id().uuidString(), id);
  return name;
}

const std::string helpText = std::string(texts::cliHelpFallback) + "\n";

TEST(QuivctlE2ETest, HelpPrintsTheTextAndTouchesNothing) {
  const std::vector<std::vector<std::string>> cases = {{}, {"help"}, {"--help"}, {"add", "x", "--note", "--help"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Sandbox sandbox;
    auto outcome = sandbox.run(arguments);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.standardOutput, helpText);
    EXPECT_EQ(outcome.standardError, "");
    EXPECT_EQ(everythingUnder(sandbox.home()), std::vector<std::string>{});
  }
}

TEST(QuivctlE2ETest, ArgumentErrorsFailBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> arguments;
    std::string standardError;
  };
  const Case cases[] = {
      {{"list", "help"}, "quivctl: list 仅支持 --all。\n"},
      {{"-h"}, "quivctl: 未知命令。使用 quivctl --help 查看帮助。\n"},
      {{"add", "--title", "买菜"}, "quivctl: 请提供任务标题。\n"},
      // The failure is one line of UTF-8 however the arguments look: echoed control
      // characters and invalid bytes are escaped, and an argument that is not UTF-8 is
      // refused, stored in no form.
      {{"add", "x", "--a\nb", "1"}, "quivctl: 未知选项：--a\\nb\n"},
      {{"add", "x", "--a\r\nb", "1"}, "quivctl: 未知选项：--a\\r\\nb\n"},
      {{"add", "x", "--\x1B[2J\x1B]0;title\x07", "1"}, "quivctl: 未知选项：--\\u001B[2J\\u001B]0;title\\u0007\n"},
      {{"add", "x", "--\xC2\x9B" "31m", "1"}, "quivctl: 未知选项：--\\u009B31m\n"},
      {{"add", "x", "--tab\there"}, "quivctl: --tab\\there 缺少参数。\n"},
      {{"add", "x", "--\\n", "1"}, "quivctl: 未知选项：--\\n\n"},
      {{"add", "\xFF\xFE"}, "quivctl: 参数不是有效的 UTF-8 文本：\\xFF\\xFE\n"},
      {{"add", "买\xE7\x89", "--note", "x"}, "quivctl: 参数不是有效的 UTF-8 文本：买\\xE7\\x89\n"},
      {{"add", "x", "--note", "a\xC0\xAF\nb"}, "quivctl: 参数不是有效的 UTF-8 文本：a\\xC0\\xAF\\nb\n"},
      {{"add", "x", "--\xFF", "1"}, "quivctl: 参数不是有效的 UTF-8 文本：--\\xFF\n"},
      {{"update", "3f2504e0-4f89-41d3-9a0c-0305e82c3301", "--title", "\xED\xA0\x80"},
       "quivctl: 参数不是有效的 UTF-8 文本：\\xED\\xA0\\x80\n"},
      {{"list", "\x80"}, "quivctl: 参数不是有效的 UTF-8 文本：\\x80\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Sandbox sandbox;
    auto outcome = sandbox.run(c.arguments);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError, c.standardError);
    EXPECT_EQ(everythingUnder(sandbox.home()), std::vector<std::string>{});
  }
}

TEST(QuivctlE2ETest, AnEnglishUserGetsEnglishMessages) {
  Sandbox sandbox("en_US.UTF-8");
  auto outcome = sandbox.run({"-h"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.standardError, "quivctl: Unknown command. Run quivctl --help for help.\n");
  EXPECT_EQ(sandbox.run({"add", "\xFF"}).standardError, "quivctl: An argument is not valid UTF-8 text: \\xFF\n");
}

// Every answer that arrives: printed unchanged plus "\n" when it is a valid response to
// this command, else one failure line; both files stay in either case.
TEST(QuivctlE2ETest, AnswersThatArrive) {
  struct Case {
    std::vector<std::string> responder;
    int exitCode;
    std::string standardError;  // empty: the response file is printed
  };
  const Case cases[] = {
      {{"--answer", "accept"}, 0, ""},
      {{"--answer", "accept", "--delay-ms", "1500"}, 0, ""},
      {{"--answer", "accept", "--compact"}, 0, ""},
      {{"--answer", "refuse"}, 2, ""},
      {{"--answer", "refuse", "--compact"}, 2, ""},
      {{"--answer", "broken-json"}, 1, "quivctl: 命令结果格式不正确（JSON 结构无效）。\n"},
      {{"--answer", "other-id"}, 1, "quivctl: 收到不匹配的命令结果。\n"},
      {{"--answer", "missing-title"}, 1, "quivctl: 命令结果格式不正确（缺少必需字段：title）。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.responder));
    Sandbox sandbox;
    std::vector<std::string> responderArguments = c.responder;
    responderArguments.push_back("--once");
    auto responder = sandbox.startResponder(responderArguments);

    auto outcome = sandbox.run({"add", "买牛奶", "--note", "全脂/低温", "--category", "life"});

    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.standardError, c.standardError);
    // Read at once, however much of the deadline is left; a bad answer is not retried.
    EXPECT_LT(outcome.elapsed, 6s);
    expectPrivateDirectories(sandbox);
    const std::string name = onlyRequestName(sandbox);
    EXPECT_EQ(fileNames(sandbox.responses()), std::vector<std::string>{name});
    const std::string response = readFile(sandbox.responses() / name);
    EXPECT_EQ(outcome.standardOutput, c.standardError.empty() ? response + "\n" : "");
  }
}

// A result that cannot be written to standard output is a failure: the one line on
// standard error, exit 1, whatever the command and however the write fails.
TEST(QuivctlE2ETest, AResultThatCannotBeWrittenIsAFailure) {
  struct Case {
    Output output;
    int error;
  };
  const Case cases[] = {
      {Output::fullDevice, ENOSPC},
      {Output::closed, EBADF},
      {Output::readerGoneSIGPIPEIgnored, EPIPE},
  };
  const std::vector<std::vector<std::string>> commands = {{"--help"}, {"list"}, {"add", "买牛奶"}};
  for (const auto& c : cases) {
    for (const auto& arguments : commands) {
      SCOPED_TRACE(std::string(std::strerror(c.error)) + ": " + ::testing::PrintToString(arguments));
      Sandbox sandbox;
      std::unique_ptr<Child> responder;
      if (arguments.front() != "--help") responder = sandbox.startResponder({"--once"});
      auto outcome = sandbox.run(arguments, c.output);
      EXPECT_EQ(outcome.exitCode, 1);
      EXPECT_EQ(outcome.standardError, "quivctl: 无法写入标准输出：" + std::string(std::strerror(c.error)) + "\n");
    }
  }
}

// A reader that is gone ends quivctl by SIGPIPE, silently, as it ends cat or grep.
TEST(QuivctlE2ETest, AReaderThatIsGoneEndsItBySIGPIPE) {
  const std::vector<std::vector<std::string>> commands = {{"--help"}, {"list"}};
  for (const auto& arguments : commands) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Sandbox sandbox;
    std::unique_ptr<Child> responder;
    if (arguments.front() == "list") responder = sandbox.startResponder({"--once"});
    auto outcome = sandbox.run(arguments, Output::readerGone);
    EXPECT_EQ(outcome.exitCode, 128 + SIGPIPE);
    EXPECT_EQ(outcome.standardError, "");
  }
}

// A list of several megabytes, in a file larger than any one read or pipe buffer, is
// checked and printed whole.
TEST(QuivctlE2ETest, ALongListIsPrintedWhole) {
  Sandbox sandbox;
  auto responder = sandbox.startResponder({"--extra-tasks", "20000", "--once"});
  auto outcome = sandbox.run({"list"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "");
  const std::string response = readFile(sandbox.responses() / onlyRequestName(sandbox));
  EXPECT_GT(response.size(), 4'000'000u);
  EXPECT_EQ(outcome.standardOutput, response + "\n");
}

// libsystemd, with the libraries it links, is loaded only when there is a session bus to
// reach: a run without one does not pay for it.
TEST(QuivctlE2ETest, TheBusLibraryIsLoadedOnlyWithASessionBus) {
  testing::PrivateSessionBus bus;
  for (bool withBus : {false, true}) {
    SCOPED_TRACE(withBus ? "with a session bus" : "without a session bus");
    Sandbox sandbox;
    auto responder = sandbox.startResponder({"--once"});
    if (withBus) sandbox.setEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.address());
    sandbox.setEnvironment("LD_DEBUG", "files");  // the dynamic loader names each library it loads
    auto outcome = sandbox.run({"list"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.standardError.find("libicuuc.so"), std::string::npos);
    EXPECT_EQ(outcome.standardError.find("libsystemd.so.0") != std::string::npos, withBus);
    EXPECT_EQ(outcome.standardError.find("libgcrypt.so") != std::string::npos, withBus);
  }
}

// An application that reads the request but never answers; the run takes the full 12 s.
TEST(QuivctlE2ETest, WithoutAnAnswerTheRequestIsWithdrawnAfterTwelveSeconds) {
  Sandbox sandbox;
  auto responder = sandbox.startResponder({"--answer", "none", "--once"});
  auto quivctl = sandbox.start({"list", "--all"});
  const std::string name = writtenRequestName(sandbox);
  EXPECT_NE(name, "");
  auto outcome = quivctl->wait();

  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.standardOutput, "");
  const std::string id = fs::path(name).stem();
  EXPECT_EQ(UUID::parse(id).value_or(UUID()).uuidString(), id);
  EXPECT_EQ(outcome.standardError, "quivctl: 朴屿没有响应。请先打开 Quiv.app，再重试。请求 ID：" + id + "\n");
  EXPECT_GE(outcome.elapsed, 12s);
  EXPECT_EQ(fileNames(sandbox.requests()), std::vector<std::string>{});
  EXPECT_EQ(fileNames(sandbox.responses()), std::vector<std::string>{});
}

// Whatever else lies at the response's name is refused at once, well within the deadline:
// nothing is followed, nothing blocks, nothing is read beyond the cap.
TEST(QuivctlE2ETest, OnlyARegularFileOfAtMost256MiBIsReadAsTheResponse) {
  struct Case {
    const char* name;
    void (*arrange)(const fs::path&);
    std::string standardError;
  };
  const std::string notRegular = "quivctl: 命令结果不是普通文件。\n";
  const Case cases[] = {
      {"a FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, notRegular},
      {"a link to the zero device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, notRegular},
      {"a link to a regular file",
       [](const fs::path& path) {
         testing::writeFile(path.string() + ".target", "{}");
         fs::create_symlink(path.string() + ".target", path);
       },
       notRegular},
      {"a directory", [](const fs::path& path) { fs::create_directory(path); }, notRegular},
      {"a sparse file one byte over 256 MiB",
       [](const fs::path& path) {
         testing::writeFile(path, "");
         fs::resize_file(path, (std::uintmax_t{256} << 20) + 1);
       },
       "quivctl: 命令结果超过 256 MiB 限制。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    auto quivctl = sandbox.start({"list"});
    const std::string name = writtenRequestName(sandbox);
    ASSERT_NE(name, "");
    // Made aside and moved into place, as the application moves its responses.
    const fs::path aside = sandbox.responses().parent_path() / ("aside-" + name);
    c.arrange(aside);
    fs::rename(aside, sandbox.responses() / name);
    auto outcome = quivctl->wait();

    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError, c.standardError);
    EXPECT_LT(outcome.elapsed, 6s);
  }
}

// A note for "add x --note NOTE" whose request encodes to exactly `size` bytes within the
// 10000-character note limit: flags (two regional indicators, 8 bytes, one character) for
// the bulk, then ASCII letters, one byte each, for the exact length.
std::string noteForRequestOfSize(std::size_t size) {
  auto encodedSize = [](const std::string& note) {
    QuivCommand command(UUID::random(), PointInTime::now(), QuivCommandAction::add);
    command.title = "x";
    command.note = note;
    return command.encoded().size();
  };
  std::string note;
  for (int flag = 0; flag < 8000; ++flag) note += "🇨🇳";
  note.append(size - encodedSize(note), 'a');
  return note;
}

TEST(QuivctlE2ETest, ARequestOfExactly64KiBIsSentAndOneByteMoreIsRefused) {
  const std::string note = noteForRequestOfSize(65536);
  {
    SCOPED_TRACE("65536 bytes");
    Sandbox sandbox;
    auto responder = sandbox.startResponder({"--once"});
    auto outcome = sandbox.run({"add", "x", "--note", note});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.standardError, "");
    const std::string name = onlyRequestName(sandbox);
    EXPECT_EQ(fs::file_size(sandbox.requests() / name), 65536u);
    EXPECT_EQ(outcome.standardOutput, readFile(sandbox.responses() / name) + "\n");
  }
  {
    SCOPED_TRACE("65537 bytes");
    Sandbox sandbox;
    auto outcome = sandbox.run({"add", "x", "--note", note + "a"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError, "quivctl: 命令超过 64 KiB 限制。\n");
    // The directories are prepared before the size is known; nothing is written into them.
    expectPrivateDirectories(sandbox);
    EXPECT_EQ(fileNames(sandbox.requests()), std::vector<std::string>{});
  }
}

TEST(QuivctlE2ETest, ALinkOrAFileInPlaceOfADataDirectoryIsRefused) {
  struct Case {
    const char* name;
    void (*arrange)(const Sandbox&);
  };
  const Case cases[] = {
      {"support directory is a link to a directory",
       [](const Sandbox& sandbox) {
         fs::create_directories(sandbox.root() / "elsewhere");
         fs::create_directories(sandbox.supportDirectory().parent_path());
         fs::create_directory_symlink(sandbox.root() / "elsewhere", sandbox.supportDirectory());
       }},
      {"Commands is a regular file",
       [](const Sandbox& sandbox) {
         fs::create_directories(sandbox.supportDirectory());
         testing::writeFile(sandbox.supportDirectory() / "Commands", "");
       }},
      {"Requests is a link to a directory",
       [](const Sandbox& sandbox) {
         fs::create_directories(sandbox.root() / "elsewhere");
         fs::create_directories(sandbox.supportDirectory() / "Commands");
         fs::create_directory_symlink(sandbox.root() / "elsewhere", sandbox.requests());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    c.arrange(sandbox);
    const auto before = everythingUnder(sandbox.root());
    auto outcome = sandbox.run({"add", "买牛奶"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError, "quivctl: 朴屿数据目录不是普通目录。请检查目录位置。\n");
    EXPECT_EQ(everythingUnder(sandbox.root()), before);  // nothing created, also not through a link
  }
}

// A private bus without the desktop service: the activation request fails quietly and
// the wake-up signal still reaches every listener.
TEST(QuivctlE2ETest, TheWakeUpSignalReachesAListenerWhileQuivctlWaits) {
  testing::PrivateSessionBus bus;
  Sandbox sandbox;
  sandbox.setEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.address());
  const auto expected = platform::notificationSignal(CommandsChangedNotification);
  testing::SignalListener listener(bus.address(), expected.interface);
  auto responder = sandbox.startResponder({"--delay-ms", "500", "--once"});

  auto quivctl = sandbox.start({"list"});
  auto received = listener.next();
  auto outcome = quivctl->wait();

  ASSERT_TRUE(received);
  EXPECT_EQ(received->path, expected.path);
  EXPECT_EQ(received->interface, expected.interface);
  EXPECT_EQ(received->member, expected.member);
  EXPECT_EQ(received->argument, CommandsChangedNotification);
  EXPECT_FALSE(received->hasDestination);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "");
}

// The Quiv.app beside quivctl is what the launcher starts: here a script that runs the
// responder, so only a started bundle can answer. XDG_DATA_HOME, which moves the data
// directories, reaches the bundle too.
TEST(QuivctlE2ETest, TheLauncherStartsTheQuivAppBesideIt) {
  Sandbox sandbox;
  sandbox.setEnvironment("XDG_DATA_HOME", (sandbox.root() / "data").string());
  const auto executable = sandbox.bin() / "Quiv.app/Contents/MacOS/Quiv";
  fs::create_directories(executable.parent_path());
  testing::writeFile(executable, "#!/bin/sh\nexec '" + responderProgram.string() + "' --once\n");
  fs::permissions(executable, fs::perms::owner_all);

  auto outcome = sandbox.run({"list"});

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "");
  const std::string name = onlyRequestName(sandbox);
  EXPECT_EQ(outcome.standardOutput, readFile(sandbox.responses() / name) + "\n");
  EXPECT_FALSE(fs::exists(sandbox.home() / ".local"));
}

}  // namespace
}  // namespace quiv
