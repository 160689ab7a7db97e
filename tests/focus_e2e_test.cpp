// The focus timer in the real headless application: `Quiv focus` on a private session bus
// (starting the application itself, the bus having no service file for it), the D-Bus
// interface against its introspection file, a SIGKILL right after a phase ended, the
// notification of a phase that ends, and the idle timeout held while a phase runs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <systemd/sd-bus.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "AgentTestSupport.hpp"
#include "NotificationServer.hpp"
#include "PlatformTestSupport.hpp"
#include "SignalListener.hpp"
#include "quiv/PointInTime.hpp"

namespace quiv::testing {
namespace {

const std::string interfaceName = "app.quiv.desktop.Focus";
const std::string objectPath = "/app/quiv/desktop/Focus";

class FocusEndToEndTest : public ::testing::Test {
 protected:
  // Has to come before the first agent call, so that the command and the application meet on the
  // private bus.
  FocusEndToEndTest() { sandbox.useBus(bus.address()); }

  ProcessResult focus(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "focus");
    return sandbox.agent(arguments);
  }
  nlohmann::json status(std::vector<std::string> arguments) {
    auto result = focus(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Parsing runs with exceptions off: output that is not JSON gives a discarded value here
    // instead of a parse error.
    return nlohmann::json::parse(result.out, nullptr, false);
  }

  // The focus records in the agent's database, read beside it.
  std::vector<std::string> recordIDs() {
    // The list also stays empty when the database cannot be opened or has no such table yet, which
    // lets a test poll this while the application is still starting. The read-only open creates no
    // file.
    std::vector<std::string> ids;
    sqlite3* db = nullptr;
    const auto file = sandbox.support() / "Tasks.sqlite";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* select = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT id FROM focus_completions", -1, &select, nullptr) == SQLITE_OK) {
        // SQLite owns the text only until the next step, so the id is copied into a string at
        // once.
        while (sqlite3_step(select) == SQLITE_ROW)
          ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
      }
      // Also reached when the prepare failed; finalizing a null statement does nothing.
      sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return ids;
  }

  // A saved timer whose one-minute focus phase ends a second from now.
  void writeFocusEndingSoon(const std::string& sessionID) {
    sandbox.makeDirectories();
    // The numbers must agree with each other: started 59 seconds ago and ending in 1 makes 60,
    // which is totalSeconds and the one focus minute of the preferences. Write this before the
    // first agent call, which starts the application that is to pick the timer up.
    const double now = PointInTime::now().secondsSince1970();
    nlohmann::ordered_json state = {
        {"preferences",
         {{"focusMinutes", 1}, {"shortBreakMinutes", 5}, {"longBreakMinutes", 15}, {"longBreakInterval", 4}}},
        {"phase", "focus"}, {"status", "running"}, {"totalSeconds", 60}, {"completedCycles", 0},
        {"deadline", now + 1}, {"startedAt", now - 59}, {"sessionID", sessionID},
        {"remainingDuration", 1.0}, {"lastObservedAt", now}};
    writeFile(sandbox.support() / "Focus.json", state.dump());
    // The same preferences as inside the timer state, so the two files do not contradict each
    // other.
    writeFile(sandbox.support() / "FocusPreferences.json", state["preferences"].dump());
  }

  // Declared before the sandbox, so the bus is destroyed after it and is still there while the
  // sandbox is torn down.
  PrivateSessionBus bus;
  AgentSandbox sandbox;
};

TEST_F(FocusEndToEndTest, TheCommandLineDrivesTheTimer) {
  struct Step {
    std::vector<std::string> arguments;
    const char* status;
  };
  // Each step is a process of its own, so the state carried from one to the next lives in the
  // application that the first step started.
  const Step steps[] = {
      {{"status"}, "idle"}, {{"start"}, "running"}, {{"pause"}, "paused"}, {{"resume"}, "running"},
      {{"status"}, "running"}, {{"reset"}, "idle"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.arguments.front());
    auto report = status(step.arguments);
    EXPECT_EQ(report["status"], step.status);
    EXPECT_EQ(report["phase"], "focus");
    // 25 minutes, the focus length when no preferences were saved.
    EXPECT_EQ(report["totalSeconds"], 1500);
    EXPECT_EQ(report["todayCompletedSessions"], 0);
    // A deadline is reported exactly while the timer runs; a paused or idle one has none.
    EXPECT_EQ(report.contains("deadline"), std::string(step.status) == "running");
  }
  EXPECT_TRUE(sandbox.runningAgent()) << "the first call started the application";

  auto added = nlohmann::json::parse(sandbox.quivctl({"add", "写报告"}).out);
  const std::string task = added["tasks"][0]["id"];
  auto started = status({"start", "--task", task});
  EXPECT_EQ(started["taskID"], task);
  EXPECT_EQ(started["sessionTaskID"], task);
}

TEST_F(FocusEndToEndTest, RefusalsSayWhyAndChangeNothing) {
  struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The first four are errors of form: no command, an unknown one, an option without its value, a
  // word too many. The last two have the right form, but one ID is not a UUID and the other
  // belongs to no task.
  const Refusal refusals[] = {
      {{}, "Quiv: 用法：Quiv focus start [--task 任务ID] | pause | resume | reset | status\n"},
      {{"stop"}, "Quiv: 用法：Quiv focus start [--task 任务ID] | pause | resume | reset | status\n"},
      {{"start", "--task"}, "Quiv: 用法：Quiv focus start [--task 任务ID] | pause | resume | reset | status\n"},
      {{"pause", "now"}, "Quiv: 用法：Quiv focus start [--task 任务ID] | pause | resume | reset | status\n"},
      {{"start", "--task", "nonsense"}, "Quiv: 任务 ID 不是有效的 UUID。\n"},
      {{"start", "--task", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"}, "Quiv: 没有找到这条任务。\n"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(::testing::PrintToString(refusal.arguments));
    auto result = focus(refusal.arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, refusal.message);
  }
  // The refused starts must not have set the timer going.
  EXPECT_EQ(status({"status"})["status"], "idle");
}

TEST_F(FocusEndToEndTest, WithoutASessionBusItSaysSo) {
  // A sandbox of its own, because the fixture's is already tied to the private bus.
  AgentSandbox busless;
  auto result = busless.agent({"focus", "status"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.err.starts_with("Quiv: 无法连接会话总线：")) << result.err;
}

// Methods and signals with their arguments, as "Start(in s taskID, out a{sv} status)".
std::set<std::string> members(const std::string& xml, const std::string& interface) {
  auto start = xml.find("<interface name=\"" + interface + "\"");
  auto end = xml.find("</interface>", start);
  EXPECT_NE(start, std::string::npos) << "no interface " << interface;
  // A failed EXPECT does not leave the function, and substr would throw on a start of npos.
  if (start == std::string::npos) return {};
  const std::string body = xml.substr(start, end - start);
  // Group 1 is the kind, 2 the name and 4 what lies between the tags, empty for a self-closing
  // element. The closing tag must repeat group 1. Properties are not matched and so are not
  // compared.
  static const std::regex member(R"re(<(method|signal) name="(\w+)"\s*(/>|>([\s\S]*?)</\1>))re");
  static const std::regex argument(R"re(<arg\s+([^>]*?)/?>)re");
  static const std::regex attribute(R"re((\w+)="([^"]*)")re");
  std::set<std::string> found;
  for (auto m = std::sregex_iterator(body.begin(), body.end(), member); m != std::sregex_iterator(); ++m) {
    std::string text = (*m)[1].str() + " " + (*m)[2].str() + "(";
    const std::string inner = (*m)[4].str();
    for (auto a = std::sregex_iterator(inner.begin(), inner.end(), argument); a != std::sregex_iterator(); ++a) {
      std::map<std::string, std::string> attributes;
      const std::string list = (*a)[1].str();
      for (auto t = std::sregex_iterator(list.begin(), list.end(), attribute); t != std::sregex_iterator(); ++t)
        attributes[(*t)[1]] = (*t)[2];
      // D-Bus introspection lets the direction be left out: it is then in for a method and out for
      // a signal. Filling it in makes a description that omits it equal to one that spells it out.
      const std::string direction = attributes.contains("direction") ? attributes["direction"]
                                    : (*m)[1] == "signal"              ? "out"
                                                                       : "in";
      text += direction + " " + attributes["type"] + " " + attributes["name"] + ",";
    }
    // An entry reads like "method Start(in s taskID,out a{sv} status,)". The set makes the order
    // of the members irrelevant, while the order of the arguments still counts.
    found.insert(text + ")");
  }
  return found;
}

TEST_F(FocusEndToEndTest, TheInstalledDescriptionMatchesTheLiveInterfaceAndChangesAreSignalled) {
  // Starts the application; the calls below go straight to its bus name, and the bus has no
  // service file to start it with.
  status({"status"});
  sd_bus* client = nullptr;
  ASSERT_GE(sd_bus_new(&client), 0);
  // The address and the bus client mode must be set before the start. The mode makes the
  // connection say Hello to the bus, without which it could not call anyone.
  sd_bus_set_address(client, bus.address().c_str());
  sd_bus_set_bus_client(client, 1);
  ASSERT_GE(sd_bus_start(client), 0);
  sd_bus_message* reply = nullptr;
  ASSERT_GE(sd_bus_call_method(client, "app.quiv.desktop", objectPath.c_str(), "org.freedesktop.DBus.Introspectable",
                               "Introspect", nullptr, &reply, ""),
            0);
  const char* live = nullptr;
  ASSERT_GE(sd_bus_message_read(reply, "s", &live), 0);
  const auto described = readFile(QUIV_BINARY_DIR "/share/dbus-1/interfaces/" + interfaceName + ".xml");
  auto liveMembers = members(live, interfaceName);
  // The count keeps two empty sets from passing as a match.
  EXPECT_EQ(liveMembers.size(), 7U);
  EXPECT_EQ(members(described, interfaceName), liveMembers);
  // The text in live belongs to the reply, so the reply may be released only after its members
  // have been extracted.
  sd_bus_message_unref(reply);

  // SkipTo and Changed, straight on the bus.
  SignalListener listener(bus.address(), interfaceName);
  // Phase names are case-sensitive: "Focus" is refused as an invalid argument, while "longBreak"
  // is accepted below.
  sd_bus_error error{};
  EXPECT_LT(sd_bus_call_method(client, "app.quiv.desktop", objectPath.c_str(), interfaceName.c_str(), "SkipTo", &error,
                               nullptr, "s", "Focus"),
            0);
  EXPECT_TRUE(sd_bus_error_has_name(&error, SD_BUS_ERROR_INVALID_ARGS));
  sd_bus_error_free(&error);
  EXPECT_GE(sd_bus_call_method(client, "app.quiv.desktop", objectPath.c_str(), interfaceName.c_str(), "SkipTo", nullptr,
                               nullptr, "s", "longBreak"),
            0);
  // The listener had to exist before the call, since the bus does not keep signals for those who
  // subscribe later.
  auto changed = listener.next();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->member, "Changed");
  EXPECT_EQ(changed->path, objectPath);
  auto report = status({"status"});
  EXPECT_EQ(report["phase"], "longBreak");
  EXPECT_EQ(report["totalSeconds"], 900);
  sd_bus_flush_close_unref(client);
}

TEST_F(FocusEndToEndTest, ASigkillRightAfterAPhaseEndedLeavesExactlyOneRecord) {
  const std::string session = "6F9D1F66-ED63-425F-B6CC-344E1F3074C7";
  writeFocusEndingSoon(session);
  EXPECT_EQ(status({"status"})["status"], "running");
  // The record's appearance in the database marks the end of the phase, so the kill follows as
  // closely as polling allows. SIGKILL cannot be caught, so the application gets no chance to save
  // anything more.
  ASSERT_TRUE(eventually([&] { return !recordIDs().empty(); })) << "the phase did not end";
  sandbox.stopAgent(SIGKILL);

  auto report = status({"status"});  // starts the application again
  // One completed cycle is short of the interval of 4, so a short break comes next and not a long
  // one.
  EXPECT_EQ(report["phase"], "shortBreak");
  EXPECT_EQ(report["status"], "idle");
  EXPECT_EQ(report["completedCycles"], 1);
  EXPECT_EQ(report["todayCompletedSessions"], 1);
  EXPECT_EQ(report["todayFocusSeconds"], 60);
  // The record carries the session ID from the saved timer. A phase counted again after the
  // restart would show here or in the totals above.
  EXPECT_EQ(recordIDs(), std::vector<std::string>{session});
}

TEST_F(FocusEndToEndTest, AFinishedPhaseIsAnnouncedInTheUsersLanguage) {
  const auto notifications = sandbox.outside() / "notifications.jsonl";
  auto environment = sandbox.environment();
  environment.push_back("LANGUAGE=en");
  // Up before the application starts, so that the notification finds a receiver when the phase
  // ends a second later.
  NotificationServer server(notifications, environment);
  writeFocusEndingSoon("0E8A6F1C-65F4-4F47-9C57-1D1B1A0A3F11");
  // Run directly, because focus() has no way to pass the environment with LANGUAGE added.
  auto started = ChildProcess(agentProgram, {"focus", "status"}, environment).finish();
  ASSERT_EQ(started.exitCode, 0) << started.err;
  ASSERT_TRUE(eventually([&] { return !server.received().empty(); })) << "no notification";
  // Comparing the whole list also rules out a second announcement of the same phase.
  EXPECT_EQ(server.received(), std::vector<Notification>({{"Quiv", "Focus finished", "Next: Short Break"}}));
}

TEST_F(FocusEndToEndTest, ARunningPhaseKeepsTheHeadlessFaceUpPastItsIdleTimeout) {
  sandbox.makeDirectories();
  ChildProcess agent(agentProgram, {"--idle-timeout", "1"}, sandbox.environment());
  // Without this wait the next command could find no application on the bus and start another one,
  // without the short timeout.
  ASSERT_TRUE(eventually([&] { return sandbox.runningAgent().has_value(); }));
  EXPECT_EQ(status({"start"})["status"], "running");
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(sandbox.runningAgent()) << "left although a phase runs";
  // Pausing ends the running phase's hold, so the idle timeout can take effect again.
  EXPECT_EQ(status({"pause"})["status"], "paused");
  agent.finish();  // leaves by itself within the next idle timeouts
  // The log tells an exit for idleness from a crash, which would end the process as well.
  EXPECT_NE(readFile(sandbox.support() / "Agent.log").find("stopped: idle"), std::string::npos);
}

}  // namespace
}  // namespace quiv::testing
