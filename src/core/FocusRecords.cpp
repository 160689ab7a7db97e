/*
 * Writes finished focus periods and phase-end events as JSON and reads them back. The completion
 * writer and reader work on a value inside a larger document, so a completion has the same form
 * alone and nested in an event. Optional parts are left out when absent, and a failed read throws
 * instead of giving a partial record.
 */
#include "quiv/FocusRecords.hpp"

#include "core/FocusJSON.hpp"

namespace quiv {
namespace {

void write(JSONWriter& writer, const FocusCompletion& completion) {
  writer.beginObject();
  writer.key("id").uuid(completion.id());
  if (completion.taskID()) writer.key("taskID").uuid(*completion.taskID());
  writeInstant(writer.key("startedAt"), completion.startedAt());
  writeInstant(writer.key("endedAt"), completion.endedAt());
  writer.key("seconds").integer(completion.seconds());
  writer.endObject();
}

FocusCompletion readFocusCompletion(const JSONValue& value) {
  auto object = value.object();
  // Fields are read in the order they are written, so with several bad ones the first in that
  // order is reported.
  auto id = object.required("id").uuid();
  auto taskID = object.optional("taskID").transform(&JSONValue::uuid);
  auto startedAt = readInstant(object.required("startedAt"));
  auto endedAt = readInstant(object.required("endedAt"));
  return FocusCompletion({.id = id,
                          .taskID = taskID,
                          .startedAt = startedAt,
                          .endedAt = endedAt,
                          .seconds = object.required("seconds").int64()});
}

}  // namespace

std::string FocusCompletion::encodedJSON() const {
  JSONWriter writer(focusJSONOptions);
  write(writer, *this);
  return writer.take();
}

FocusCompletion FocusCompletion::decode(std::string_view bytes) {
  return readFocusCompletion(JSONDocument::parse(bytes, focusJSONDates).root());
}

std::string FocusPhaseFinished::encodedJSON() const {
  JSONWriter writer(focusJSONOptions);
  writer.beginObject();
  writer.key("id").uuid(id_);
  writer.key("phase").string(rawValue(phase_));
  // The key call hands back the writer, so the completion's object becomes this key's value.
  if (completion_) write(writer.key("completion"), *completion_);
  writer.endObject();
  return writer.take();
}

FocusPhaseFinished FocusPhaseFinished::decode(std::string_view bytes) {
  // Held in a local because the object below is a view into it and is read over several
  // statements.
  auto document = JSONDocument::parse(bytes, focusJSONDates);
  auto object = document.root().object();
  auto id = object.required("id").uuid();
  auto phase = object.required("phase").enumeration(fromRawValue<FocusPhase>);
  // Missing or null gives an event without a completion; a malformed one throws.
  return FocusPhaseFinished(id, phase, object.optional("completion").transform(readFocusCompletion));
}

}  // namespace quiv
