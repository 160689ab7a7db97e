// AgentFocus: the focus timer's parts put together on a running agent, the same in both
// faces: its records in the agent's database (the keeper's store of the moment; while it
// cannot be used, a finished phase's record waits and is tried again), the service on the
// face's loop, the wake and clock watch, notifications and the D-Bus interface on the
// agent's bus connection.
// A running focus phase keeps a headless agent from leaving for idleness (its end is to
// be noticed and announced on time); a paused or idle timer does not, being on disk.
//
//   auto agent = agent::AgentRuntime::start(loop, log, options);
//   std::string reason;
//   {
//     agent::AgentFocus focus(loop, *agent, log);   // after the runtime, before the loop
//     reason = loop.run();
//   }                                               // its last save made
//   agent->leave(reason);
#pragma once

#include "agent/AgentLog.hpp"
#include "agent/AgentRuntime.hpp"
#include "app/EventLoop.hpp"
#include "focus/DesktopNotifications.hpp"
#include "focus/FocusBusInterface.hpp"
#include "focus/FocusRecordStore.hpp"
#include "focus/FocusService.hpp"
#include "focus/WakeWatch.hpp"

namespace quiv::agent {

class AgentFocus {
 public:
  // Throws FocusStoreError when the records' table cannot be made.
  AgentFocus(app::EventLoop& loop, AgentRuntime& agent, const AgentLog& log);
  ~AgentFocus();

  [[nodiscard]] focus::FocusService& service() { return service_; }
  [[nodiscard]] focus::FocusRecordStore& records() { return records_; }

 private:
  AgentRuntime& agent_;
  focus::FocusRecordStore records_;
  focus::DesktopNotifications notifications_;
  focus::FocusService service_;
  focus::WakeWatch wake_;
  focus::FocusBusInterface control_;
};

}  // namespace quiv::agent
