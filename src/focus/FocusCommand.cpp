/*
 * Runs one focus command from the command line by calling the running application over the session
 * bus and printing its report as JSON. Arguments are parsed and checked first, so a usage error
 * never contacts the bus. If nobody owns the application's name, its bundle is opened and the call
 * repeated; if the name is there but the focus object is not, the call is repeated until it
 * answers or time runs out. The exit code is 0 only when the report was read and written out.
 */
#include "focus/FocusCommand.hpp"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <optional>
#include <string_view>
#include <thread>

#include "focus/FocusBusInterface.hpp"
#include "focus/FocusTexts.hpp"
#include "platform/ApplicationOpener.hpp"
#include "platform/ExecutablePath.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/UUID.hpp"

namespace quiv::focus {
namespace {

// Starting the application (by the bus or by hand) takes well under a second; this is the
// patience for a loaded machine.
constexpr std::uint64_t callTimeoutMicroseconds = 10'000'000;
constexpr auto startupPatience = std::chrono::seconds(10);

struct Call {
  std::string method;
  std::optional<std::string> argument;  // the one string argument of Start and SkipTo
};

// The call the arguments ask for; none when they fit no form.
std::optional<Call> parse(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  const auto& verb = arguments.front();
  if (arguments.size() == 1) {
    // The empty string is still sent as an argument, unlike nullopt, which makes a call without
    // one.
    if (verb == "start") return Call{"Start", std::string()};
    if (verb == "pause") return Call{"Pause", std::nullopt};
    if (verb == "resume") return Call{"Resume", std::nullopt};
    if (verb == "reset") return Call{"Reset", std::nullopt};
    if (verb == "status") return Call{"Status", std::nullopt};
  }
  if (verb == "start" && arguments.size() == 3 && arguments[1] == "--task") return Call{"Start", arguments[2]};
  return std::nullopt;
}

int fail(const std::string& message) {
  std::fputs(("Quiv: " + message + "\n").c_str(), stderr);
  return 1;
}

class Connection {
 public:
  // A failed open is kept as a negative errno for the caller to report; bus_ then stays null,
  // which the destructor accepts.
  Connection() { opened_ = sd_bus_open_user(&bus_); }
  ~Connection() { sd_bus_flush_close_unref(bus_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[nodiscard]] int opened() const { return opened_; }
  [[nodiscard]] sd_bus* get() const { return bus_; }

 private:
  sd_bus* bus_ = nullptr;
  int opened_ = 0;
};

// The bus's answer: the reply, or the error it gave.
struct Answer {
  sd_bus_message* reply = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, which is a C compound literal
  ~Answer() {
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }
};

// The return code is not used: a set `reply` means success, otherwise `error` says what went
// wrong. `answer` must be fresh, since a used one still owns its earlier reply or error.
void callOnce(sd_bus* bus, const Call& call, Answer& answer) {
  const char* destination = DesktopBundleIdentifier.c_str();
  const char* path = focusObjectPath().c_str();
  const char* interface = focusInterfaceName().c_str();
  if (call.argument)
    sd_bus_call_method(bus, destination, path, interface, call.method.c_str(), &answer.error, &answer.reply, "s",
                       call.argument->c_str());
  else
    sd_bus_call_method(bus, destination, path, interface, call.method.c_str(), &answer.error, &answer.reply, "");
}

// Nobody owns the name and the bus cannot start anything under it.
bool nobodyAnswers(const sd_bus_error& error) {
  return sd_bus_error_has_names(&error, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER);
}

// The application owns its name a moment before its focus timer is on the bus.
bool stillStarting(const sd_bus_error& error) {
  return sd_bus_error_has_names(&error, SD_BUS_ERROR_UNKNOWN_OBJECT, SD_BUS_ERROR_UNKNOWN_INTERFACE,
                                SD_BUS_ERROR_UNKNOWN_METHOD);
}

// This program's bundle, BUNDLE.app/Contents/MacOS/Quiv.
std::optional<std::filesystem::path> ownBundle() {
  auto executable = platform::executablePath();
  if (!executable) return std::nullopt;
  // Three steps up from the executable. A plain install such as /usr/bin/Quiv ends at "/", which
  // has no .app extension, so there is no bundle to open.
  auto bundle = executable->parent_path().parent_path().parent_path();
  if (bundle.extension() != ".app") return std::nullopt;
  return bundle;
}

bool waitForName(sd_bus* bus) {
  const auto deadline = std::chrono::steady_clock::now() + startupPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    // No credentials are requested; the call only tells whether the name has an owner. At 20 ms a
    // round, ten seconds allow at most about 500 tries.
    if (sd_bus_get_name_creds(bus, DesktopBundleIdentifier.c_str(), 0, nullptr) >= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

int focusCommand(const std::vector<std::string>& arguments) {
  auto call = parse(arguments);
  if (!call) return fail(QuivStrings::text(texts::commandUsage));
  if (call->method == "Start" && !call->argument->empty()) {
    auto task = UUID::parse(*call->argument);
    if (!task) return fail(QuivStrings::text(texts::invalidTaskID));
    // Sends the ID in the form UUID prints, however it was typed.
    call->argument = task->uuidString();
  }

  Connection bus;
  // sd-bus returns errno values negated, while strerror() wants them positive.
  if (bus.opened() < 0) return fail(QuivStrings::format(texts::noSessionBus, {std::string(strerror(-bus.opened()))}));
  sd_bus_set_method_call_timeout(bus.get(), callTimeoutMicroseconds);

  auto answer = std::make_unique<Answer>();
  callOnce(bus.get(), *call, *answer);
  if (!answer->reply && nobodyAnswers(answer->error)) {
    if (auto bundle = ownBundle()) {
      platform::openApplicationBundle(*bundle);
      if (waitForName(bus.get())) {
        answer = std::make_unique<Answer>();
        callOnce(bus.get(), *call, *answer);
      }
    }
  }
  // Also covers an application that was already starting before this command. The deadline is
  // separate from waitForName()'s, so the two waits can add up. A reply or any other kind of error
  // ends the loop at once.
  for (const auto deadline = std::chrono::steady_clock::now() + startupPatience;
       !answer->reply && stillStarting(answer->error) && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    answer = std::make_unique<Answer>();
    callOnce(bus.get(), *call, *answer);
  }
  if (!answer->reply) {
    const auto unknownTask = focusInterfaceName() + ".UnknownTask";
    // The application's own message already explains an unknown task, so it is shown as it is;
    // other errors are wrapped in the general text.
    if (sd_bus_error_has_name(&answer->error, unknownTask.c_str())) return fail(answer->error.message);
    const char* why = answer->error.message ? answer->error.message : "no reply";
    return fail(QuivStrings::format(texts::noAnswer, {std::string(why)}));
  }
  FocusReport report;
  if (readReport(answer->reply, report) < 0)
    return fail(QuivStrings::format(texts::noAnswer, {std::string("a reply that does not read")}));
  std::fputs((report.encodedJSON() + "\n").c_str(), stdout);
  // Output is buffered, so a write failure such as a full disk may show only at the flush; it then
  // gives exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace quiv::focus
