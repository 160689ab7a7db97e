#include "core/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace quiv {

using Json = nlohmann::json;

struct JSONValue::Context {
  Json root;
  ISO8601::Form dates;
};

namespace {

// JSON text never holds a raw NUL; refusing it up front also closes the parser's one
// leniency, a NUL right after a number.
bool containsNul(std::string_view bytes) { return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr; }

// The parser's message without its exception tag and without the echo of the bytes
// read, which may be long or not even UTF-8.
std::string parserMessage(const Json::exception& error) {
  std::string_view message = error.what();
  if (auto tagEnd = message.find("] "); tagEnd != std::string_view::npos) message.remove_prefix(tagEnd + 2);
  if (auto echo = message.find("; last read:"); echo != std::string_view::npos) message = message.substr(0, echo);
  return std::string(message);
}

// The parser's code for a number literal beyond the range of a double: JSON's grammar sets
// no bound on a number, yet the parser stops there as if the text were not JSON.
constexpr int numberOverflow = 406;

// A number literal beyond the range of a double, by its place among the document's
// number literals.
struct Overflow {
  std::size_t ordinal;
  bool negative;
};

// Whether `literal` is exactly one JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumberLiteral(std::string_view literal) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t first = i;
    while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9') ++i;
    return i > first;
  };
  if (i < literal.size() && literal[i] == '-') ++i;
  if (i < literal.size() && literal[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < literal.size() && literal[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    ++i;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == literal.size();
}

// A number literal the parser refuses, alone, is one beyond the range of a double.
bool overflowsADouble(std::string_view literal) {
  return isNumberLiteral(literal) && !Json::accept(literal);
}

// The document with every number literal beyond the range of a double written as 0, and
// where those were. The grammar is untouched, one number token standing for another:
// the copy is JSON exactly when the document is.
struct OverflowsWrittenAsZero {
  std::string bytes;
  std::vector<Overflow> overflows;
};

OverflowsWrittenAsZero overflowsWrittenAsZero(std::string_view bytes) {
  OverflowsWrittenAsZero result;
  result.bytes.reserve(bytes.size());
  std::size_t ordinal = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    char c = bytes[i];
    std::size_t end = i + 1;
    if (c == '-' || (c >= '0' && c <= '9')) {
      end = std::min(bytes.find_first_not_of("0123456789+-.eE", i), bytes.size());
      auto literal = bytes.substr(i, end - i);
      if (overflowsADouble(literal)) {
        result.overflows.push_back({ordinal, c == '-'});
        literal = "0";
      }
      result.bytes.append(literal);
      ++ordinal;
      i = end;
      continue;
    }
    if (c == '"') {  // a string, escapes and all: its digits are no number
      while (end < bytes.size() && bytes[end] != '"') end += bytes[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, bytes.size());
    }
    result.bytes.append(bytes.substr(i, end - i));
    i = end;
  }
  return result;
}

// Builds the parser's usual tree with two changes.
//
// An integer literal beyond 64 bits arrives as a double, which int64() refuses as out of
// range, except one just below -2^63 that rounds to -2^63 itself: it is moved to the next
// double down, so that it is refused too (number() then reads it one unit in the last
// place lower).
//
// Given where a document's literals beyond the range of a double were, read from its copy
// with those written as 0 (see overflowsWrittenAsZero), it puts the infinity of their sign
// in their place, which number() and int64() refuse as a bad value.
class DocumentBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit DocumentBuilder(Json& tree, std::span<const Overflow> overflows = {})
      : json_sax_dom_parser(tree), overflows_(overflows) {}

  bool number_integer(std::int64_t value) {
    (void)nextIsOverflow();
    return json_sax_dom_parser::number_integer(value);
  }

  bool number_unsigned(std::uint64_t value) {
    if (auto overflow = nextIsOverflow()) {
      constexpr double infinity = std::numeric_limits<double>::infinity();
      return json_sax_dom_parser::number_float(overflow->negative ? -infinity : infinity, "0");
    }
    return json_sax_dom_parser::number_unsigned(value);
  }

  bool number_float(double value, const std::string& text) {
    (void)nextIsOverflow();
    if (value == -0x1p63 && text.find_first_of(".eE") == std::string::npos) {
      value = std::nextafter(value, -std::numeric_limits<double>::infinity());
    }
    return json_sax_dom_parser::number_float(value, text);
  }

 private:
  // Counts the number read; the overflow it stands for, if any (only a 0 does).
  std::optional<Overflow> nextIsOverflow() {
    std::size_t ordinal = numbersRead_++;
    if (overflows_.empty() || overflows_.front().ordinal != ordinal) return std::nullopt;
    auto overflow = overflows_.front();
    overflows_ = overflows_.subspan(1);
    return overflow;
  }

  std::span<const Overflow> overflows_;
  std::size_t numbersRead_ = 0;
};

// The generic check, which also tells whether the parser stopped at a number beyond the
// range of a double.
class Acceptor : public nlohmann::detail::json_sax_acceptor<Json> {
 public:
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    stoppedAtAnOverflow = error.id == numberOverflow;
    return false;
  }

  bool stoppedAtAnOverflow = false;
};

const char* typeDescription(const Json& node) {
  switch (node.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

// The keys and positions leading from `root` to `target`, found by a depth-first walk
// (without recursion, so a deeply nested document cannot exhaust the stack). Only a
// failing read pays for it.
CodingPath pathTo(const Json& root, const Json* target) {
  struct Level {
    const Json* container;
    Json::const_iterator child;
    std::size_t index;
  };
  std::vector<Level> levels;
  if (&root != target && root.is_structured()) levels.push_back({&root, root.cbegin(), 0});
  while (!levels.empty()) {
    auto& level = levels.back();
    if (level.child == level.container->cend()) {
      levels.pop_back();
      if (!levels.empty()) {
        ++levels.back().child;
        ++levels.back().index;
      }
      continue;
    }
    const Json* child = &*level.child;
    if (child == target) {
      CodingPath path;
      for (const auto& step : levels) {
        if (step.container->is_object()) path.emplace_back(step.child.key());
        else path.emplace_back(step.index);
      }
      return path;
    }
    if (child->is_structured()) {
      levels.push_back({child, child->cbegin(), 0});
      continue;
    }
    ++level.child;
    ++level.index;
  }
  return {};
}

}  // namespace

bool isValidJSON(std::string_view bytes) {
  if (containsNul(bytes)) return false;
  Acceptor acceptor;
  if (Json::sax_parse(bytes, &acceptor)) return true;
  return acceptor.stoppedAtAnOverflow && Json::accept(overflowsWrittenAsZero(bytes).bytes);
}

// MARK: JSONValue

DecodingError JSONValue::dataCorrupted(std::string debugDescription) const {
  return DecodingError(DecodingError::Kind::dataCorrupted, pathTo(context_->root, node_), std::move(debugDescription));
}

DecodingError JSONValue::typeMismatch(const char* expected) const {
  auto kind = node_->is_null() ? DecodingError::Kind::valueNotFound : DecodingError::Kind::typeMismatch;
  return DecodingError(kind, pathTo(context_->root, node_),
                       std::string("is ") + typeDescription(*node_) + ", expected " + expected);
}

JSONObject JSONValue::object() const {
  if (!node_->is_object()) throw typeMismatch("an object");
  return JSONObject(*this);
}

JSONArray JSONValue::array() const {
  if (!node_->is_array()) throw typeMismatch("an array");
  return JSONArray(*this);
}

const std::string& JSONValue::stringReference() const {
  if (!node_->is_string()) throw typeMismatch("a string");
  return node_->get_ref<const std::string&>();
}

std::string JSONValue::string() const { return stringReference(); }

bool JSONValue::boolean() const {
  if (!node_->is_boolean()) throw typeMismatch("a boolean");
  return node_->get<bool>();
}

std::int64_t JSONValue::int64() const {
  switch (node_->type()) {
    case Json::value_t::number_integer: return node_->get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      auto value = node_->get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw dataCorrupted("does not fit a signed 64-bit integer");
      }
      return static_cast<std::int64_t>(value);
    }
    case Json::value_t::number_float: {
      // Also an integer of more than 64 bits, which the parser holds as a double.
      auto value = node_->get<double>();
      if (std::trunc(value) != value) throw dataCorrupted("is not a whole number");
      // -2^63 is a double; 2^63 is the first double above the range.
      if (value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
        throw dataCorrupted("does not fit a signed 64-bit integer");
      }
      return static_cast<std::int64_t>(value);
    }
    default: throw typeMismatch("an integer");
  }
}

double JSONValue::number() const {
  double value = unboundedNumber();
  if (!std::isfinite(value)) throw dataCorrupted("is beyond the range of a double");
  return value;
}

double JSONValue::unboundedNumber() const {
  if (!node_->is_number()) throw typeMismatch("a number");
  return node_->get<double>();
}

UUID JSONValue::uuid() const {
  auto value = UUID::parse(stringReference());
  if (!value) throw dataCorrupted("is not a valid UUID");
  return *value;
}

PointInTime JSONValue::date() const {
  auto value = ISO8601::parse(stringReference(), context_->dates);
  if (!value) throw dataCorrupted("is not a valid date");
  return *value;
}

// MARK: JSONObject and JSONArray

JSONValue JSONObject::required(std::string_view key) const {
  auto found = value_.node_->find(key);
  if (found == value_.node_->end()) {
    throw DecodingError(DecodingError::Kind::keyNotFound, pathTo(value_.context_->root, value_.node_),
                        "key not found", std::string(key));
  }
  JSONValue member(value_.context_, &*found);
  if (found->is_null()) {
    throw DecodingError(DecodingError::Kind::valueNotFound, pathTo(value_.context_->root, member.node_),
                        "is null, expected a value");
  }
  return member;
}

std::optional<JSONValue> JSONObject::optional(std::string_view key) const {
  auto found = value_.node_->find(key);
  if (found == value_.node_->end() || found->is_null()) return std::nullopt;
  return JSONValue(value_.context_, &*found);
}

std::size_t JSONArray::size() const { return value_.node_->size(); }

JSONValue JSONArray::at(std::size_t index) const { return JSONValue(value_.context_, &(*value_.node_)[index]); }

// MARK: JSONDocument

JSONDocument::JSONDocument(std::unique_ptr<JSONValue::Context> context) : context_(std::move(context)) {}
JSONDocument::JSONDocument(JSONDocument&&) noexcept = default;
JSONDocument& JSONDocument::operator=(JSONDocument&&) noexcept = default;
JSONDocument::~JSONDocument() = default;

JSONDocument JSONDocument::parse(std::string_view bytes, ISO8601::Form dates) {
  if (containsNul(bytes)) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "is not valid JSON: it contains a NUL byte");
  }
  auto context = std::make_unique<JSONValue::Context>();
  context->dates = dates;
  try {
    try {
      DocumentBuilder builder(context->root);
      Json::sax_parse(bytes, &builder);
    } catch (const Json::out_of_range& error) {
      if (error.id != numberOverflow) throw;
      auto copy = overflowsWrittenAsZero(bytes);
      context->root = Json();
      DocumentBuilder builder(context->root, copy.overflows);
      Json::sax_parse(copy.bytes, &builder);
    }
  } catch (const Json::exception& error) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "is not valid JSON: " + parserMessage(error));
  }
  return JSONDocument(std::move(context));
}

JSONValue JSONDocument::root() const { return JSONValue(context_.get(), &context_->root); }

}  // namespace quiv
