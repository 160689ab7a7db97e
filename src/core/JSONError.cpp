/*
 * Builds the readable text of JSON failures from an error's kind, its coding path and a
 * description that begins with a verb, such as "is null, expected a value", so that it completes
 * the sentence started here.
 */
#include "quiv/JSONError.hpp"

#include <utility>

namespace quiv {

std::string codingPathDescription(const CodingPath& path) {
  std::string text;
  for (const auto& element : path) {
    if (const auto* key = std::get_if<std::string>(&element)) {
      if (!text.empty()) text += '.';
      text += *key;
      continue;
    }
    // An index takes no dot before it, but a key after it does: "tasks", 2, "title" gives
    // tasks[2].title.
    text += '[' + std::to_string(std::get<std::size_t>(element)) + ']';
  }
  return text;
}

DecodingError::DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription,
                             std::string missingKey)
    : kind_(kind),
      codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)),
      missingKey_(std::move(missingKey)) {}

std::string DecodingError::errorDescription() const {
  // The path here leads to the object that lacks the key, so the key is kept apart from it.
  if (kind_ == Kind::keyNotFound) {
    std::string text = "key \"" + missingKey_ + "\" not found";
    if (!codingPath_.empty()) text += " at " + codingPathDescription(codingPath_);
    return text;
  }
  if (codingPath_.empty()) return "the document " + debugDescription_;
  const auto* key = std::get_if<std::string>(&codingPath_.back());
  if (key == nullptr) return "value at " + codingPathDescription(codingPath_) + " " + debugDescription_;
  std::string text = "value of \"" + *key + "\"";
  // The last key is already quoted, so only its parents follow: value of "title" at tasks[2].
  CodingPath parent(codingPath_.begin(), codingPath_.end() - 1);
  if (!parent.empty()) text += " at " + codingPathDescription(parent);
  return text + " " + debugDescription_;
}

std::string EncodingError::errorDescription() const { return "cannot write JSON: " + debugDescription_; }

}  // namespace quiv
