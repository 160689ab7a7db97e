/*
 * Builds commands, maps actions to and from their text names, and checks a command against the
 * current time and the needs of its action. Construction checks nothing, so a command may be
 * invalid until validate() has returned without throwing.
 */
#include "quiv/QuivCommand.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "quiv/QuivCommandError.hpp"
#include "quiv/TodoTextRules.hpp"

namespace quiv {
namespace {

// Indexed by the enumerator's numeric value, so the order here must match the declaration order of
// QuivCommandAction.
constexpr std::array<std::string_view, 4> kActionRawValues = {"list", "add", "complete", "update"};

}  // namespace

std::string_view rawValue(QuivCommandAction action) { return kActionRawValues[static_cast<std::size_t>(action)]; }

template <>
std::optional<QuivCommandAction> fromRawValue<QuivCommandAction>(std::string_view raw) {
  // Matches exactly, case included: "add" gives the action at index 1, while "Add" gives nullopt.
  for (std::size_t i = 0; i < kActionRawValues.size(); ++i) {
    if (kActionRawValues[i] == raw) return static_cast<QuivCommandAction>(i);
  }
  return std::nullopt;
}

QuivCommand::QuivCommand(UUID id, PointInTime issuedAt, QuivCommandAction action)
    : QuivCommand(id, issuedAt, action, Fields{}) {}

QuivCommand::QuivCommand(UUID id, PointInTime issuedAt, QuivCommandAction action, Fields fields)
    : taskID(fields.taskID),
      title(std::move(fields.title)),
      note(std::move(fields.note)),
      category(fields.category),
      dueAt(fields.dueAt),
      includeCompleted(fields.includeCompleted),
      id_(id),
      issuedAt_(issuedAt),
      action_(action) {}

void QuivCommand::validate(PointInTime now) const {
  // The first failing check decides the error: version, then age, then fields.
  if (version != protocolVersion) throw QuivCommandError::unsupportedVersion();
  // Written so that a time that is not a number fails too.
  if (!(std::abs(issuedAt_ - now) <= issueTimeWindow)) throw QuivCommandError::expired();
  switch (action_) {
    case QuivCommandAction::complete:
    case QuivCommandAction::update:
      if (!taskID) throw QuivCommandError::missingTaskID();
      break;
    // With both texts bad, an add reports its title first; the other actions reach the note check
    // below first.
    case QuivCommandAction::add:
      if (!title) throw QuivCommandError::missingTitle();
      (void)TodoTextRules::title(*title);
      break;
    case QuivCommandAction::list: break;
  }
  if (note) (void)TodoTextRules::note(*note);
  if (title) (void)TodoTextRules::title(*title);
}

}  // namespace quiv
