/*
 * Checks a list of arguments and builds one command from it. The encoding of all arguments is
 * tested first, then the first word picks the branch: list and done return early, while add and
 * update share the option loop and end in validation. Each failure leaves as an exception, so the
 * caller never receives a half-filled command.
 */
#include "cli/ArgumentGrammar.hpp"

#include <algorithm>
#include <optional>

#include "cli/CLIError.hpp"
#include "core/ISO8601.hpp"
#include "core/Unicode.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::QuivCLI {
namespace {

QuivCommand newCommand(QuivCommandAction action) { return {UUID::random(), PointInTime::now(), action}; }

// An absent id and one that does not parse end in the same error. The size test must come first,
// since it guards the access to arguments[1].
UUID taskUUID(const std::vector<std::string>& arguments) {
  auto id = arguments.size() >= 2 ? UUID::parse(arguments[1]) : std::nullopt;
  if (!id) throw QuivCommandError::missingTaskID();
  return *id;
}

// A title or note is stored as typed or not at all: text that is not UTF-8 would reach
// the task as U+FFFD. The message shows the argument with its bad bytes escaped.
void requireUTF8(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    if (!unicode::isWellFormed(argument)) {
      throw CLIError(QuivStrings::format(texts::argumentNotUTF8, {unicode::withControlsEscaped(argument)}));
    }
  }
}

// Options apply in the order given and a later one overwrites an earlier one: after "add A --title
// B" the title is B.
void applyOption(QuivCommand& command, const std::string& name, const std::string& value) {
  if (name == "--title") {
    command.title = value;
    return;
  }
  if (name == "--note") {
    command.note = value;
    return;
  }
  if (name == "--category") {
    // The parsed optional is stored before it is tested; on failure the throw discards the whole
    // command, so the empty category is never seen.
    command.category = fromRawValue<TaskCategory>(value);
    if (!command.category) throw CLIError(QuivStrings::text(texts::categoryChoices));
    return;
  }
  if (name == "--due") {
    command.dueAt = ISO8601::parse(value, ISO8601::Form::wholeSeconds);
    if (!command.dueAt) throw CLIError(QuivStrings::text(texts::dueDateExample));
    return;
  }
  throw CLIError(QuivStrings::format(texts::unknownOption, {name}));
}

}  // namespace

QuivCommand parse(const std::vector<std::string>& arguments) {
  requireUTF8(arguments);
  // With no arguments the word stays empty, matches no command and ends as unknownCommand; front()
  // on an empty vector would be undefined.
  std::string_view word = arguments.empty() ? std::string_view() : std::string_view(arguments.front());
  if (word == "list") {
    auto isAll = [](const std::string& argument) { return argument == "--all"; };
    // Skipping one element is valid because the word matched, so there is at least one. A bare
    // "list" passes, as all_of holds for an empty range.
    if (!std::all_of(arguments.begin() + 1, arguments.end(), isAll)) {
      throw CLIError(QuivStrings::text(texts::listOnlyAll));
    }
    auto command = newCommand(QuivCommandAction::list);
    // Whatever follows the word is known to be --all by now, so the count alone decides; repeating
    // it changes nothing.
    command.includeCompleted = arguments.size() > 1;
    return command;
  }
  if (word == "done") {
    // Surplus arguments are refused with the same error as a missing id.
    if (arguments.size() != 2) throw QuivCommandError::missingTaskID();
    auto command = newCommand(QuivCommandAction::complete);
    command.taskID = taskUUID(arguments);
    return command;
  }
  if (word != "add" && word != "update") throw CLIError(QuivStrings::text(texts::unknownCommand));

  auto command = newCommand(word == "add" ? QuivCommandAction::add : QuivCommandAction::update);
  if (command.action() == QuivCommandAction::update) {
    command.taskID = taskUUID(arguments);
  } else {
    // A leading "--" counts as an option, so "add --note x" lacks a title. A title that starts
    // with dashes can still be given as the value of --title.
    if (arguments.size() < 2 || arguments[1].starts_with("--")) throw QuivCommandError::missingTitle();
    command.title = arguments[1];
  }
  // Index 0 is the word and 1 the title or id, so name and value pairs start at 2 for both
  // commands.
  for (std::size_t i = 2; i < arguments.size(); i += 2) {
    // A missing value is reported before the name is even looked at.
    if (i + 1 == arguments.size()) throw CLIError(QuivStrings::format(texts::missingOptionValue, {arguments[i]}));
    applyOption(command, arguments[i], arguments[i + 1]);
  }
  // Runs after the loop so that it judges the final values, overwritten ones included.
  command.validate(PointInTime::now());
  return command;
}

}  // namespace quiv::QuivCLI
