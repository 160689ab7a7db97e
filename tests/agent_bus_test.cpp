// The desktop agent on a private session bus: started by its name from the generated
// service file, owning that name while it runs, and leaving when another process owns it.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <string>

#include "AgentTestSupport.hpp"
#include "quiv/DesktopApplication.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using testing::AgentSandbox;

// A connection of the test's own to the private bus.
class BusClient {
 public:
  explicit BusClient(const std::string& address) {
    EXPECT_GE(sd_bus_new(&bus_), 0);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    EXPECT_GE(sd_bus_start(bus_), 0);
  }
  ~BusClient() { sd_bus_flush_close_unref(bus_); }
  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  bool hasOwner(const std::string& name) {
    int owned = 0;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", nullptr, &reply, "s", name.c_str()) >= 0)
      sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    return owned != 0;
  }
  bool own(const std::string& name) { return sd_bus_request_name(bus_, name.c_str(), 0) >= 0; }

 private:
  sd_bus* bus_ = nullptr;
};

// The environment that the bus daemon hands to the services it starts: the sandbox's.
class AgentBusTest : public ::testing::Test {
 protected:
  AgentBusTest() {
    environment_.set("HOME", sandbox_.home().string());
    environment_.set("XDG_RUNTIME_DIR", sandbox_.runtime().string());
    environment_.set("LANG", "fr_FR.UTF-8");
    for (const char* name : {"XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
      environment_.set(name, std::nullopt);
    bus_.emplace();
    sandbox_.useBus(bus_->address());
  }

  std::string agentLog() const { return testing::readFile(sandbox_.support() / "Agent.log"); }

  AgentSandbox sandbox_;
  testing::ScopedEnvironment environment_;
  std::optional<testing::PrivateSessionBus> bus_;
};

TEST_F(AgentBusTest, TheBusStartsTheAgentByItsNameAndTheNameIsReleasedWhenItLeaves) {
  const auto serviceFile = DesktopBundleIdentifier + ".service";
  fs::copy_file(fs::path(QUIV_BINARY_DIR) / "share/dbus-1/services" / serviceFile,
                bus_->serviceDirectory() / serviceFile);
  // A quivctl with no Quiv.app beside it asks the bus for DesktopBundleIdentifier.
  const auto tools = sandbox_.outside() / "tools";
  fs::create_directory(tools);
  fs::copy_file(testing::quivctlProgram, tools / "quivctl");

  auto run = testing::ChildProcess(tools / "quivctl", {"add", "总线启动"}, sandbox_.environment()).finish();

  EXPECT_EQ(run.exitCode, 0) << run.err;
  BusClient client(bus_->address());
  EXPECT_TRUE(client.hasOwner(DesktopBundleIdentifier));
  EXPECT_NE(agentLog().find("on the session bus"), std::string::npos);
  // The running agent answers the next run too. (That run uses the same copy: the bundled
  // quivctl would also start its sibling Quiv.app, and a slow second start could take over
  // the name once the first agent is stopped.)
  EXPECT_EQ(testing::ChildProcess(tools / "quivctl", {"list"}, sandbox_.environment()).finish().exitCode, 0);
  sandbox_.stopAgent();
  EXPECT_TRUE(testing::eventually([&] { return !client.hasOwner(DesktopBundleIdentifier); }));
}

TEST_F(AgentBusTest, AnAgentLeavesWhenAnotherProcessOwnsTheName) {
  BusClient other(bus_->address());
  ASSERT_TRUE(other.own(DesktopBundleIdentifier));

  auto run = sandbox_.agent({});

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(testing::readFile(sandbox_.lockFile()), "");  // held a moment, and let go
  EXPECT_NE(agentLog().find("belongs to another process"), std::string::npos);
}

}  // namespace
}  // namespace quiv
