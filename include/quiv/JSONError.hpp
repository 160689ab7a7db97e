// JSONError: the failures of reading and writing the system's JSON documents.
//
// DecodingError says what kind of value was wrong and where: the coding path is the
// list of keys and array positions from the top-level value to the failing one.
// EncodingError is the writer's own failure (for example a number that is not finite).
//
//   try { readTasks(bytes); }
//   catch (const quiv::DecodingError& error) {
//     error.kind();              // DecodingError::Kind::dataCorrupted
//     error.codingPath();        // {"tasks", 1, "dueAt"}
//     error.errorDescription();  // value of "dueAt" at tasks[1] is not a valid date
//   }
#pragma once

#include "quiv/Config.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "quiv/Error.hpp"

namespace quiv {

// One step of a coding path: an object's key or an array position.
using CodingKey = std::variant<std::string, std::size_t>;
using CodingPath = std::vector<CodingKey>;

// "tasks[1].dueAt"; empty for the top-level value.
QUIV_EXPORT std::string codingPathDescription(const CodingPath& path);

class QUIV_EXPORT DecodingError : public QuivError {
 public:
  enum class Kind {
    typeMismatch,   // a value of another JSON type than expected
    valueNotFound,  // null where a value is required
    keyNotFound,    // a required key is missing from its object
    dataCorrupted,  // not JSON at all, or a value of the right type that is not acceptable
  };

  // For keyNotFound the path leads to the object and missingKey names the key.
  DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription, std::string missingKey = {});

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] const CodingPath& codingPath() const { return codingPath_; }
  [[nodiscard]] const std::string& missingKey() const { return missingKey_; }
  // What was wrong, without the place: "is not a valid date".
  [[nodiscard]] const std::string& debugDescription() const { return debugDescription_; }

  // A technical one-line text with the place, e.g. `value of "dueAt" at tasks[1] is not a valid date`.
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "DecodingError"; }

 private:
  Kind kind_;
  CodingPath codingPath_;
  std::string debugDescription_;
  std::string missingKey_;
};

class QUIV_EXPORT EncodingError : public QuivError {
 public:
  explicit EncodingError(std::string debugDescription) : debugDescription_(std::move(debugDescription)) {}

  [[nodiscard]] const std::string& debugDescription() const { return debugDescription_; }
  // "cannot write JSON: " followed by the debug description.
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "EncodingError"; }

 private:
  std::string debugDescription_;
};

}  // namespace quiv
