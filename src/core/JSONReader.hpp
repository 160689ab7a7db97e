// JSONReader: reads a record from JSON bytes field by field, failing with a
// DecodingError that names the failing place (its coding path).
//
//   auto document = JSONDocument::parse(bytes, ISO8601::Form::wholeSeconds);
//   auto object = document.root().object();                 // typeMismatch unless an object
//   auto version = object.required("version").int64();     // keyNotFound, valueNotFound, ...
//   auto dueAt = object.optional("dueAt").transform(&JSONValue::date);  // missing or null: none
//   auto action = object.required("action").enumeration(actionFromRawValue);
//   auto tasks = object.required("tasks").array();
//   for (std::size_t i = 0; i < tasks.size(); ++i) readTask(tasks.at(i).object());
//
// Values, objects and arrays are small views into their document, which must outlive them.
// Reading fails at the first wrong value, so a record read in its field order reports
// the first wrong field. The coding path is worked out only when a read fails.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/ISO8601.hpp"
#include "quiv/JSONError.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class JSONObject;
class JSONArray;

// Whether `bytes` are one JSON text (any value at top level, UTF-8, no NUL byte).
bool isValidJSON(std::string_view bytes);

class JSONValue {
 public:
  // A value of another JSON type fails with typeMismatch, a null with valueNotFound.
  [[nodiscard]] JSONObject object() const;
  [[nodiscard]] JSONArray array() const;
  [[nodiscard]] std::string string() const;
  [[nodiscard]] bool boolean() const;
  // A whole number: an integer, or a number with no fractional part; one with a fraction
  // or beyond the signed 64-bit range fails with dataCorrupted.
  [[nodiscard]] std::int64_t int64() const;
  // Any number; one beyond the range of a double (1e400, valid JSON) fails with dataCorrupted.
  [[nodiscard]] double number() const;
  // Any number, one beyond the range of a double read as the infinity of its sign: for a
  // field that repairs such a value instead of refusing it.
  [[nodiscard]] double unboundedNumber() const;
  // A UUID string of either case; a malformed one fails with dataCorrupted.
  [[nodiscard]] UUID uuid() const;
  // A date string in the document's form; a malformed one fails with dataCorrupted.
  [[nodiscard]] PointInTime date() const;

  // The case that `fromRawValue(text)` finds for a string; text it does not know fails
  // with dataCorrupted.
  template <class FromRawValue>
  [[nodiscard]] auto enumeration(FromRawValue fromRawValue) const {
    auto value = fromRawValue(stringReference());
    if (!value) throw dataCorrupted("is not a known value");
    return *value;
  }

  // The error for a value of the right type that is not acceptable (for example bad Base64).
  [[nodiscard]] DecodingError dataCorrupted(std::string debugDescription) const;

 private:
  friend class JSONDocument;
  friend class JSONObject;
  friend class JSONArray;
  struct Context;
  JSONValue(const Context* context, const nlohmann::json* node) : context_(context), node_(node) {}
  [[nodiscard]] DecodingError typeMismatch(const char* expected) const;
  [[nodiscard]] const std::string& stringReference() const;

  const Context* context_;
  const nlohmann::json* node_;
};

class JSONObject {
 public:
  // The value of `key`: missing fails with keyNotFound, null with valueNotFound.
  [[nodiscard]] JSONValue required(std::string_view key) const;
  // The value of `key`, or none when it is missing or null.
  [[nodiscard]] std::optional<JSONValue> optional(std::string_view key) const;

 private:
  friend class JSONValue;
  explicit JSONObject(JSONValue value) : value_(value) {}
  JSONValue value_;
};

class JSONArray {
 public:
  [[nodiscard]] std::size_t size() const;
  // The element at `index` (below size()); its coding path ends in that position.
  [[nodiscard]] JSONValue at(std::size_t index) const;

 private:
  friend class JSONValue;
  explicit JSONArray(JSONValue value) : value_(value) {}
  JSONValue value_;
};

class JSONDocument {
 public:
  // Bytes that are not one JSON text (empty, a NUL byte, ill-formed UTF-8, anything
  // after the value) fail with dataCorrupted and an empty coding path. Dates are read
  // in `dates`.
  static JSONDocument parse(std::string_view bytes, ISO8601::Form dates);

  JSONDocument(JSONDocument&&) noexcept;
  JSONDocument& operator=(JSONDocument&&) noexcept;
  ~JSONDocument();

  [[nodiscard]] JSONValue root() const;

 private:
  explicit JSONDocument(std::unique_ptr<JSONValue::Context> context);
  std::unique_ptr<JSONValue::Context> context_;
};

}  // namespace quiv
