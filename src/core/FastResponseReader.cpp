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

// simdjson's On Demand reader, not its DOM: the DOM keeps a tape and a copy of every string
// besides the bytes (three times a long list's size in all), where On Demand keeps only the
// positions of the structural characters. On Demand checks only what is read, so every
// value is read here, known or not: numbers parsed, atoms spelled out, strings with an
// escape unescaped (their other bytes, UTF-8 and no control character, are checked for the
// whole input before reading starts), and the end of the input reached. Any error simdjson
// reports leaves the document to the exact reader; a diagnosis is given only once the
// whole document has been read as JSON, as the exact reader parses before it checks.
namespace quiv::FastResponseReader {
namespace {

namespace ondemand = simdjson::ondemand;
using Issue = QuivCommandPayloadIssue;

static_assert(QuivCommand::responseReadPadding >= simdjson::SIMDJSON_PADDING);

// Thrown where simdjson cannot judge the bytes, or finds them wrong: the exact reader answers.
struct Undecided {};

// The exact reader's deepest known field and issue for the first check that fails.
struct Failure {
  std::optional<std::string_view> field;
  Issue issue;
};

// The nesting the exact reader takes and simdjson does not (its default limit).
constexpr int maximumDepth = 1024;

template <class Value>
Value take(simdjson::simdjson_result<Value>&& result) {
  Value value;
  if (std::move(result).get(value)) throw Undecided{};
  return value;
}

// A string's text: in place when it has no escape, else unescaped (which checks the
// escapes). Either way the value is consumed: On Demand steps over a value left unread by
// counting brackets only, which would let anything after it pass unchecked.
std::string_view stringText(ondemand::value& value) {
  std::string_view token = value.raw_json_token();  // the quotes, then any space up to the next token
  std::string_view text = token.substr(1, token.find_last_of('"') - 1);
  if (text.find('\\') != std::string_view::npos) return take(value.get_string());
  take(value.get_raw_json_string());
  return text;
}

std::string_view keyText(ondemand::field& field) {
  const char* start = field.key().raw();
  for (const char* c = start;; ++c) {  // the input holds the closing quote: checked before reading
    if (*c == '"') return {start, static_cast<std::size_t>(c - start)};
    if (*c == '\\') return take(field.unescaped_key());
  }
}

// Reads a value of no interest to the checks, so that it is checked as JSON.
void readAny(ondemand::value& value, int depth) {
  if (depth > maximumDepth) throw Undecided{};
  switch (take(value.type())) {
    case ondemand::json_type::object:
      for (auto member : take(value.get_object())) {
        auto field = take(std::move(member));
        keyText(field);
        readAny(field.value(), depth + 1);
      }
      return;
    case ondemand::json_type::array:
      for (auto element : take(value.get_array())) {
        auto item = take(std::move(element));
        readAny(item, depth + 1);
      }
      return;
    case ondemand::json_type::string: stringText(value); return;
    case ondemand::json_type::number: take(value.get_number()); return;
    case ondemand::json_type::boolean: take(value.get_bool()); return;
    case ondemand::json_type::null:
      if (!take(value.is_null())) throw Undecided{};
      return;
  }
}

// What the checks need of a member: whether it is there, null, a string (with its text), a
// boolean (with its value) or something else; the last one read wins, as in the exact
// reader's tree.
struct Member {
  enum class Kind { absent, null, string, boolean, other } kind = Kind::absent;
  std::string_view text;
  bool flag = false;
};

Member readMember(ondemand::value& value, int depth) {
  switch (take(value.type())) {
    case ondemand::json_type::string: return {Member::Kind::string, stringText(value), false};
    case ondemand::json_type::boolean: return {Member::Kind::boolean, {}, take(value.get_bool())};
    case ondemand::json_type::null:
      if (!take(value.is_null())) throw Undecided{};
      return {Member::Kind::null, {}, false};
    default: readAny(value, depth); return {Member::Kind::other, {}, false};
  }
}

// The exact reader's checks of one member, in its terms: a missing required key is
// missingField, a null or another type invalidType, a bad value invalidValue, each under
// the key's name. Optional members that are missing or null are none.
class Checks {
 public:
  explicit Checks(std::string_view key, const Member& member) : key_(key), member_(member) {}

  [[nodiscard]] bool present() const {
    return member_.kind != Member::Kind::absent && member_.kind != Member::Kind::null;
  }
  void require() const {
    if (member_.kind == Member::Kind::absent) throw Failure{key_, Issue::missingField};
    if (member_.kind == Member::Kind::null) throw Failure{key_, Issue::invalidType};
  }
  [[nodiscard]] std::string_view string() const {
    require();
    if (member_.kind != Member::Kind::string) throw Failure{key_, Issue::invalidType};
    return member_.text;
  }
  [[nodiscard]] bool boolean() const {
    require();
    if (member_.kind != Member::Kind::boolean) throw Failure{key_, Issue::invalidType};
    return member_.flag;
  }
  [[nodiscard]] UUID uuid() const {
    auto id = UUID::parse(string());
    if (!id) throw Failure{key_, Issue::invalidValue};
    return *id;
  }
  [[nodiscard]] PointInTime date() const {
    auto time = ISO8601::parse(string(), CommandWireFormat::dates);
    if (!time) throw Failure{key_, Issue::invalidValue};
    return *time;
  }
  [[nodiscard]] TaskCategory category() const {
    auto category = fromRawValue<TaskCategory>(string());
    if (!category) throw Failure{key_, Issue::invalidValue};
    return *category;
  }
  [[nodiscard]] std::optional<std::string> optionalString() const {
    if (!present()) return std::nullopt;
    return std::string(string());
  }
  [[nodiscard]] std::optional<PointInTime> optionalDate() const {
    if (!present()) return std::nullopt;
    return date();
  }

 private:
  std::string_view key_;
  const Member& member_;
};

// The members of an object that the checks name, in the order the exact reader reads them.
template <std::size_t Count>
class Members {
 public:
  explicit Members(const std::array<std::string_view, Count>& keys) : keys_(keys) {}

  // The index of `key` among the known keys, or Count.
  [[nodiscard]] std::size_t find(std::string_view key) const {
    for (std::size_t i = 0; i < Count; ++i) {
      if (keys_[i] == key) return i;
    }
    return Count;
  }
  Member& operator[](std::size_t i) { return values_[i]; }
  [[nodiscard]] Checks operator()(std::size_t i) const { return Checks(keys_[i], values_[i]); }

 private:
  const std::array<std::string_view, Count>& keys_;
  std::array<Member, Count> values_{};
};

constexpr std::array<std::string_view, 4> responseKeys = {"id", "ok", "message", "tasks"};
struct ResponseField {
  enum : std::size_t { id, ok, message, tasks };
};
constexpr std::array<std::string_view, 10> taskKeys = {"id",         "title",       "note",
                                                       "category",   "categoryRaw", "customCategoryName",
                                                       "createdAt",  "dueAt",       "completedAt",
                                                       "isStarred"};
struct TaskField {
  enum : std::size_t { id, title, note, category, categoryRaw, customCategoryName, createdAt, dueAt, completedAt, isStarred };
};

// One value of the tasks array: read whole, then checked field by field in the exact
// reader's order; its snapshot built only when asked.
std::optional<QuivTaskSnapshot> readTask(ondemand::value& value, Tasks wanted) {
  if (take(value.type()) != ondemand::json_type::object) {
    readAny(value, 2);
    throw Failure{"tasks", Issue::invalidType};
  }
  Members<taskKeys.size()> task(taskKeys);
  for (auto member : take(value.get_object())) {
    auto field = take(std::move(member));
    auto index = task.find(keyText(field));
    if (index == taskKeys.size()) readAny(field.value(), 3);
    else task[index] = readMember(field.value(), 3);
  }
  using Field = TaskField;
  auto id = task(Field::id).uuid();
  auto title = task(Field::title).string();
  auto note = task(Field::note).string();
  auto category = task(Field::category).category();
  auto categoryRaw = task(Field::categoryRaw).optionalString();
  auto customCategoryName = task(Field::customCategoryName).optionalString();
  auto createdAt = task(Field::createdAt).date();
  auto dueAt = task(Field::dueAt).optionalDate();
  auto completedAt = task(Field::completedAt).optionalDate();
  auto isStarred = task(Field::isStarred).boolean();
  if (wanted == Tasks::checkOnly) return std::nullopt;
  return QuivTaskSnapshot(id, std::string(title), std::string(note), category, createdAt, dueAt, completedAt,
                          isStarred, std::move(categoryRaw), std::move(customCategoryName));
}

// The tasks array: every value read, the first failing check kept for later.
struct TaskList {
  std::vector<QuivTaskSnapshot> tasks;
  std::optional<Failure> failure;
};

TaskList readTasks(ondemand::value& value, Tasks wanted) {
  TaskList list;
  for (auto element : take(value.get_array())) {
    auto item = take(std::move(element));
    if (list.failure) {
      readAny(item, 2);
      continue;
    }
    try {
      if (auto task = readTask(item, wanted)) list.tasks.push_back(std::move(*task));
    } catch (const Failure& failure) {
      list.failure = failure;
    }
  }
  return list;
}

QuivCommandResponse readResponse(ondemand::document& document, Tasks wanted) {
  if (take(document.type()) != ondemand::json_type::object) throw Undecided{};  // the exact reader says which
  using Field = ResponseField;
  Members<responseKeys.size()> response(responseKeys);
  TaskList list;
  bool tasksAreArray = false;
  for (auto member : take(document.get_object())) {
    auto field = take(std::move(member));
    auto index = response.find(keyText(field));
    auto& value = field.value();
    if (index == responseKeys.size()) {
      readAny(value, 1);
      continue;
    }
    if (index == Field::tasks) {
      tasksAreArray = take(value.type()) == ondemand::json_type::array;
      list = {};
      if (tasksAreArray) {
        list = readTasks(value, wanted);
        response[index] = {Member::Kind::other, {}, false};
        continue;
      }
    }
    response[index] = readMember(value, 1);
  }
  // Nothing after the object: simdjson has no position left to show.
  if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) throw Undecided{};

  auto id = response(Field::id).uuid();
  auto ok = response(Field::ok).boolean();
  auto message = response(Field::message).string();
  response(Field::tasks).require();
  if (!tasksAreArray) throw Failure{"tasks", Issue::invalidType};
  if (list.failure) throw *list.failure;
  return {id, ok, wanted == Tasks::build ? std::string(message) : std::string(), std::move(list.tasks)};
}

}  // namespace

std::optional<QuivCommandResponse> read(std::string_view bytes, std::size_t paddingAvailable, Tasks wanted) {
  auto fail = [](std::optional<std::string_view> field, Issue issue) {
    throw QuivCommandError::invalidResponse(field ? std::optional<std::string>(*field) : std::nullopt, issue);
  };
  // The exact reader refuses a NUL byte anywhere before it parses.
  if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) fail(std::nullopt, Issue::invalidJSON);
  // It skips a byte order mark at the start; simdjson would refuse it.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::optional<simdjson::padded_string> copy;
  if (paddingAvailable < simdjson::SIMDJSON_PADDING) copy.emplace(bytes);
  simdjson::padded_string_view input =
      copy ? simdjson::padded_string_view(*copy) : simdjson::padded_string_view(bytes, bytes.size() + paddingAvailable);
  ondemand::parser parser;
  try {
    auto document = take(parser.iterate(input));
    return readResponse(document, wanted);
  } catch (const Undecided&) {
    return std::nullopt;
  } catch (const Failure& failure) {
    fail(failure.field, failure.issue);
  }
  return std::nullopt;
}

}  // namespace quiv::FastResponseReader
