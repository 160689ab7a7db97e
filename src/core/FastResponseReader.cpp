#include "core/FastResponseReader.hpp"

#include <simdjson.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandWireFormat.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandError.hpp"

namespace quiv::FastResponseReader {
namespace {

using Issue = QuivCommandPayloadIssue;
using simdjson::dom::element;
using simdjson::dom::element_type;

static_assert(QuivCommand::responseReadPadding >= simdjson::SIMDJSON_PADDING);

[[noreturn]] void fail(std::optional<std::string_view> field, Issue issue) {
  throw QuivCommandError::invalidResponse(field ? std::optional<std::string>(*field) : std::nullopt, issue);
}

// The parse errors that mean the bytes are no JSON text, as the exact reader also finds.
// Any other (NUMBER_ERROR above all: an integer of 2^64 or more fails the whole parse)
// leaves the answer to the exact reader.
bool meansNotJSON(simdjson::error_code error) {
  switch (error) {
    case simdjson::TAPE_ERROR:
    case simdjson::STRING_ERROR:
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
    case simdjson::UTF8_ERROR:
    case simdjson::EMPTY:
    case simdjson::UNESCAPED_CHARS:
    case simdjson::UNCLOSED_STRING:
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
    case simdjson::TRAILING_CONTENT: return true;
    default: return false;
  }
}

// The values of an object's known keys, the last one winning where a key repeats (as in
// the exact reader's tree). Reads report what the exact reader's JSONObject reports: a
// missing key missingField, a null or another type invalidType, a bad value invalidValue,
// each under the key's name.
template <std::size_t Count>
class Members {
 public:
  Members(const std::array<std::string_view, Count>& keys, simdjson::dom::object object) : keys_(keys) {
    for (auto [key, value] : object) {
      for (std::size_t i = 0; i < Count; ++i) {
        if (keys_[i] == key) {
          values_[i] = value;
          present_[i] = true;
          break;
        }
      }
    }
  }

  // The value of key i: missing fails with missingField, null with invalidType.
  element required(std::size_t i) const {
    if (!present_[i]) fail(keys_[i], Issue::missingField);
    if (values_[i].is_null()) fail(keys_[i], Issue::invalidType);
    return values_[i];
  }
  // The value of key i, or none when it is missing or null.
  std::optional<element> optional(std::size_t i) const {
    if (!present_[i] || values_[i].is_null()) return std::nullopt;
    return values_[i];
  }

  std::string_view string(std::size_t i, element value) const {
    std::string_view text;
    if (value.get_string().get(text)) fail(keys_[i], Issue::invalidType);
    return text;
  }
  bool boolean(std::size_t i, element value) const {
    bool flag = false;
    if (value.get_bool().get(flag)) fail(keys_[i], Issue::invalidType);
    return flag;
  }
  UUID uuid(std::size_t i, element value) const {
    auto id = UUID::parse(string(i, value));
    if (!id) fail(keys_[i], Issue::invalidValue);
    return *id;
  }
  PointInTime date(std::size_t i, element value) const {
    auto time = ISO8601::parse(string(i, value), CommandWireFormat::dates);
    if (!time) fail(keys_[i], Issue::invalidValue);
    return *time;
  }
  TaskCategory category(std::size_t i, element value) const {
    auto category = fromRawValue<TaskCategory>(string(i, value));
    if (!category) fail(keys_[i], Issue::invalidValue);
    return *category;
  }

 private:
  const std::array<std::string_view, Count>& keys_;
  std::array<element, Count> values_{};
  std::array<bool, Count> present_{};
};

constexpr std::array<std::string_view, 4> responseKeys = {"id", "ok", "message", "tasks"};
struct ResponseField {
  enum : std::size_t { id, ok, message, tasks };
};

// In the order the exact reader reads them: the first wrong one is the one reported.
constexpr std::array<std::string_view, 10> taskKeys = {"id",         "title",       "note",
                                                       "category",   "categoryRaw", "customCategoryName",
                                                       "createdAt",  "dueAt",       "completedAt",
                                                       "isStarred"};
struct TaskField {
  enum : std::size_t { id, title, note, category, categoryRaw, customCategoryName, createdAt, dueAt, completedAt, isStarred };
};

std::optional<std::string> optionalString(const Members<10>& task, std::size_t i) {
  auto value = task.optional(i);
  if (!value) return std::nullopt;
  return std::string(task.string(i, *value));
}

std::optional<PointInTime> optionalDate(const Members<10>& task, std::size_t i) {
  auto value = task.optional(i);
  if (!value) return std::nullopt;
  return task.date(i, *value);
}

// Checks one task field by field in the exact reader's order; builds its snapshot only
// when asked.
std::optional<QuivTaskSnapshot> readTask(element value, Tasks wanted) {
  using Field = TaskField;
  simdjson::dom::object object;
  if (value.get_object().get(object)) fail("tasks", Issue::invalidType);
  Members<10> task(taskKeys, object);
  auto id = task.uuid(Field::id, task.required(Field::id));
  auto title = task.string(Field::title, task.required(Field::title));
  auto note = task.string(Field::note, task.required(Field::note));
  auto category = task.category(Field::category, task.required(Field::category));
  auto categoryRaw = optionalString(task, Field::categoryRaw);
  auto customCategoryName = optionalString(task, Field::customCategoryName);
  auto createdAt = task.date(Field::createdAt, task.required(Field::createdAt));
  auto dueAt = optionalDate(task, Field::dueAt);
  auto completedAt = optionalDate(task, Field::completedAt);
  auto isStarred = task.boolean(Field::isStarred, task.required(Field::isStarred));
  if (wanted == Tasks::checkOnly) return std::nullopt;
  return QuivTaskSnapshot(id, std::string(title), std::string(note), category, createdAt, dueAt, completedAt,
                          isStarred, std::move(categoryRaw), std::move(customCategoryName));
}

}  // namespace

std::optional<QuivCommandResponse> read(std::string_view bytes, std::size_t paddingAvailable, Tasks wanted) {
  using Field = ResponseField;
  // The exact reader refuses a NUL byte anywhere before it parses.
  if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) fail(std::nullopt, Issue::invalidJSON);
  // The exact reader skips a byte order mark at the start; simdjson would refuse it.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  simdjson::dom::parser parser;
  element root;
  auto error = parser.parse(bytes.data(), bytes.size(), paddingAvailable < simdjson::SIMDJSON_PADDING).get(root);
  if (error) {
    if (meansNotJSON(error)) fail(std::nullopt, Issue::invalidJSON);
    return std::nullopt;
  }
  simdjson::dom::object object;
  if (root.get_object().get(object)) fail(std::nullopt, Issue::invalidType);
  Members<4> response(responseKeys, object);
  auto id = response.uuid(Field::id, response.required(Field::id));
  auto ok = response.boolean(Field::ok, response.required(Field::ok));
  auto message = response.string(Field::message, response.required(Field::message));
  simdjson::dom::array taskValues;
  if (response.required(Field::tasks).get_array().get(taskValues)) fail("tasks", Issue::invalidType);
  std::vector<QuivTaskSnapshot> tasks;
  if (wanted == Tasks::build) tasks.reserve(taskValues.size());
  for (element value : taskValues) {
    if (auto task = readTask(value, wanted)) tasks.push_back(std::move(*task));
  }
  return QuivCommandResponse(id, ok, wanted == Tasks::build ? std::string(message) : std::string(), std::move(tasks));
}

}  // namespace quiv::FastResponseReader
