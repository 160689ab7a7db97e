/*
 * Wires the focus parts together in member order: the service borrows the records and
 * notifications, and the wake watch and bus interface borrow the service, so destruction runs the
 * other way.
 */
#include "agent/AgentFocus.hpp"

namespace quiv::agent {

AgentFocus::AgentFocus(app::EventLoop& loop, AgentRuntime& agent, const AgentLog& log)
    : agent_(agent),
      records_([&agent] {
        // Looked up on each call, since the keeper's store can change or be absent.
        auto* store = agent.keeper().store();
        return store ? store->database() : nullptr;
      }),
      notifications_(agent.bus().connection()),
      service_(loop, records_,
               {.announcer = &notifications_, .log = [&log](const std::string& line) { log.write(line); }}),
      wake_(loop, [this] { service_.observe(); }),
      control_(agent.bus().connection(), service_,
               [&agent](const UUID& id) {
                 // A store that cannot be read knows no task to start: refused, as unknown.
                 auto* store = agent.keeper().store();
                 try {
                   return store && store->task(id).has_value();
                 } catch (const TaskStoreError&) {
                   return false;
                 }
               }) {
  agent_.commands().holdWhile([this] { return service_.engine().status() == FocusStatus::running; });
}

// The hold captures this, so it is removed before the members it reads are destroyed.
AgentFocus::~AgentFocus() { agent_.commands().holdWhile(nullptr); }

}  // namespace quiv::agent
