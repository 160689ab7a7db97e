#include "core/CommandWireFormat.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/FastResponseReader.hpp"
#include "quiv/QuivCommand.hpp"

namespace quiv {
namespace CommandWireFormat {

JSONWriter encoder() {
  return JSONWriter({.slashes = JSONSlashes::plain, .dates = dates, .keyOrder = JSONKeyOrder::ascending});
}

JSONDocument decoder(std::string_view bytes) { return JSONDocument::parse(bytes, dates); }

namespace {

QuivCommandPayloadIssue issueOf(const DecodingError& failure, std::string_view bytes) {
  switch (failure.kind()) {
    case DecodingError::Kind::typeMismatch:
    case DecodingError::Kind::valueNotFound: return QuivCommandPayloadIssue::invalidType;
    case DecodingError::Kind::keyNotFound: return QuivCommandPayloadIssue::missingField;
    case DecodingError::Kind::dataCorrupted: break;
  }
  // The same kind covers bytes that are no JSON at all and a JSON value that is not
  // acceptable; only a second, generic parse tells them apart.
  return isValidJSON(bytes) ? QuivCommandPayloadIssue::invalidValue : QuivCommandPayloadIssue::invalidJSON;
}

}  // namespace

PayloadDiagnostic payloadDiagnostic(const DecodingError& failure, std::string_view bytes,
                                    std::span<const std::string_view> knownFields) {
  auto issue = issueOf(failure, bytes);
  auto isKnown = [&](std::string_view key) { return std::ranges::find(knownFields, key) != knownFields.end(); };
  // A missing key is the deepest step of its place.
  if (failure.kind() == DecodingError::Kind::keyNotFound && isKnown(failure.missingKey())) {
    return {failure.missingKey(), issue};
  }
  const auto& path = failure.codingPath();
  for (auto step = path.rbegin(); step != path.rend(); ++step) {
    const auto* key = std::get_if<std::string>(&*step);
    if (key && isKnown(*key)) return {*key, issue};
  }
  return {std::nullopt, issue};
}

}  // namespace CommandWireFormat

namespace {

using CommandWireFormat::decoder;
using CommandWireFormat::encoder;

// Keys in ascending order; absent fields left out.
void writeTask(JSONWriter& writer, const QuivTaskSnapshot& task) {
  writer.beginObject();
  writer.key("category").string(rawValue(task.category()));
  if (task.categoryRaw()) writer.key("categoryRaw").string(*task.categoryRaw());
  if (task.completedAt()) writer.key("completedAt").date(*task.completedAt());
  writer.key("createdAt").date(task.createdAt());
  if (task.customCategoryName()) writer.key("customCategoryName").string(*task.customCategoryName());
  if (task.dueAt()) writer.key("dueAt").date(*task.dueAt());
  writer.key("id").uuid(task.id());
  writer.key("isStarred").boolean(task.isStarred());
  writer.key("note").string(task.note());
  writer.key("title").string(task.title());
  writer.endObject();
}

// Fields are read one statement at a time, in the record's order, so that the first
// wrong one is the one reported.
QuivTaskSnapshot readTask(const JSONObject& task) {
  auto id = task.required("id").uuid();
  auto title = task.required("title").string();
  auto note = task.required("note").string();
  auto category = task.required("category").enumeration(fromRawValue<TaskCategory>);
  auto categoryRaw = task.optional("categoryRaw").transform(&JSONValue::string);
  auto customCategoryName = task.optional("customCategoryName").transform(&JSONValue::string);
  auto createdAt = task.required("createdAt").date();
  auto dueAt = task.optional("dueAt").transform(&JSONValue::date);
  auto completedAt = task.optional("completedAt").transform(&JSONValue::date);
  auto isStarred = task.required("isStarred").boolean();
  return {id,    std::move(title), std::move(note),        category, createdAt, dueAt, completedAt, isStarred,
          std::move(categoryRaw), std::move(customCategoryName)};
}

}  // namespace

std::string QuivCommand::encoded() const {
  auto writer = encoder();
  writer.beginObject();
  writer.key("action").string(rawValue(action_));
  if (category) writer.key("category").string(rawValue(*category));
  if (dueAt) writer.key("dueAt").date(*dueAt);
  writer.key("id").uuid(id_);
  writer.key("includeCompleted").boolean(includeCompleted);
  writer.key("issuedAt").date(issuedAt_);
  if (note) writer.key("note").string(*note);
  if (taskID) writer.key("taskID").uuid(*taskID);
  if (title) writer.key("title").string(*title);
  writer.key("version").integer(version);
  writer.endObject();
  return writer.take();
}

namespace {

std::size_t sizeOf(const std::optional<std::string>& text) { return text ? text->size() : 0; }

// Room for a response's bytes, so that a long list is written without growing its
// buffer: a task's keys, dates, UUID and indentation take up to about 320 bytes besides its texts.
std::size_t expectedSize(const QuivCommandResponse& response) {
  std::size_t size = 256 + response.message().size();
  for (const auto& task : response.tasks()) {
    size += 320 + task.title().size() + task.note().size() + sizeOf(task.categoryRaw()) +
            sizeOf(task.customCategoryName());
  }
  return size;
}

}  // namespace

std::string QuivCommandResponse::encoded() const {
  auto writer = encoder();
  writer.reserve(expectedSize(*this));
  writer.beginObject();
  writer.key("id").uuid(id_);
  writer.key("message").string(message_);
  writer.key("ok").boolean(ok_);
  writer.key("tasks").beginArray();
  for (const auto& task : tasks_) writeTask(writer, task);
  writer.endArray();
  writer.endObject();
  return writer.take();
}

QuivCommand QuivCommand::decodeRequest(std::string_view bytes) {
  try {
    auto document = decoder(bytes);
    auto object = document.root().object();
    auto version = object.required("version").int64();
    auto id = object.required("id").uuid();
    auto issuedAt = object.required("issuedAt").date();
    auto action = object.required("action").enumeration(fromRawValue<QuivCommandAction>);
    auto taskID = object.optional("taskID").transform(&JSONValue::uuid);
    auto title = object.optional("title").transform(&JSONValue::string);
    auto note = object.optional("note").transform(&JSONValue::string);
    auto category = object.optional("category").transform(
        [](const JSONValue& value) { return value.enumeration(fromRawValue<TaskCategory>); });
    auto dueAt = object.optional("dueAt").transform(&JSONValue::date);
    auto includeCompleted = object.required("includeCompleted").boolean();
    QuivCommand command(id, issuedAt, action, taskID, std::move(title), std::move(note), category, dueAt,
                        includeCompleted);
    command.version = version;
    return command;
  } catch (const DecodingError& failure) {
    auto [field, issue] = CommandWireFormat::payloadDiagnostic(failure, bytes, CommandWireFormat::requestFields);
    throw QuivCommandError::invalidPayload(std::move(field), issue);
  }
}

QuivCommandResponse CommandWireFormat::decodeResponseExactly(std::string_view bytes) {
  try {
    auto document = decoder(bytes);
    auto object = document.root().object();
    auto id = object.required("id").uuid();
    auto ok = object.required("ok").boolean();
    auto message = object.required("message").string();
    auto taskValues = object.required("tasks").array();
    std::vector<QuivTaskSnapshot> tasks;
    tasks.reserve(taskValues.size());
    for (std::size_t i = 0; i < taskValues.size(); ++i) tasks.push_back(readTask(taskValues.at(i).object()));
    return {id, ok, std::move(message), std::move(tasks)};
  } catch (const DecodingError& failure) {
    auto [field, issue] = CommandWireFormat::payloadDiagnostic(failure, bytes, CommandWireFormat::responseFields);
    throw QuivCommandError::invalidResponse(std::move(field), issue);
  }
}

QuivCommandResponse QuivCommand::decodeResponse(std::string_view bytes) {
  auto response = FastResponseReader::read(bytes, 0, FastResponseReader::Tasks::build);
  return response ? std::move(*response) : CommandWireFormat::decodeResponseExactly(bytes);
}

QuivResponseStatus QuivCommand::checkResponse(const std::string& bytes) {
  auto response = FastResponseReader::read(bytes, bytes.capacity() - bytes.size(), FastResponseReader::Tasks::checkOnly);
  if (!response) response = CommandWireFormat::decodeResponseExactly(bytes);
  return {response->id(), response->ok()};
}

}  // namespace quiv
