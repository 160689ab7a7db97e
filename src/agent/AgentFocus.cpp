#include "agent/AgentFocus.hpp"

namespace quiv::agent {

AgentFocus::AgentFocus(app::EventLoop& loop, AgentRuntime& agent, const AgentLog& log)
    : agent_(agent),
      records_([&agent] { return agent.store().database(); }),
      notifications_(agent.bus().connection()),
      service_(loop, records_,
               {.announcer = &notifications_, .log = [&log](const std::string& line) { log.write(line); }}),
      wake_(loop, [this] { service_.observe(); }),
      control_(agent.bus().connection(), service_,
               [&agent](const UUID& id) { return agent.store().task(id).has_value(); }) {
  agent_.commands().holdWhile([this] { return service_.engine().status() == FocusStatus::running; });
}

AgentFocus::~AgentFocus() { agent_.commands().holdWhile(nullptr); }

}  // namespace quiv::agent
