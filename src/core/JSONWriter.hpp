// JSONWriter: a streaming writer of the system's JSON layout, appending into one string.
//
//   JSONWriter writer({.slashes = JSONSlashes::escaped, .dates = ISO8601::Form::nineDigitFraction});
//   writer.beginObject();
//   writer.key("id").uuid(id);
//   writer.key("tags").beginArray();
//   writer.string("a/b");
//   writer.endArray();
//   writer.endObject();
//   std::string bytes = writer.take();
//   // {
//   //   "id" : "3F2504E0-4F89-41D3-9A0C-0305E82C3301",
//   //   "tags" : [
//   //     "a\/b"
//   //   ]
//   // }
//
// Layout: each member and element on its own line, two spaces of indentation per level,
// "key" : value, "," at line end, an empty array or object as [] or {}, no final line
// feed. Text is written as UTF-8 with only quotation mark, backslash and control
// characters escaped (and "/" when asked); ill-formed UTF-8 becomes U+FFFD, so the
// output is always valid JSON. Misuse (a value without its key, unbalanced ends, keys
// out of order) and values JSON cannot hold fail with EncodingError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ISO8601.hpp"
#include "quiv/JSONError.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

enum class JSONSlashes {
  plain,    // "/" as is (request and response files)
  escaped,  // "/" as "\/" (export archive)
};

enum class JSONKeyOrder {
  ascending,  // the caller writes every object's keys in ascending byte order; checked
  asWritten,  // keys stay in the caller's order
};

struct JSONWriterOptions {
  JSONSlashes slashes = JSONSlashes::plain;
  ISO8601::Form dates = ISO8601::Form::wholeSeconds;
  JSONKeyOrder keyOrder = JSONKeyOrder::ascending;
};

class JSONWriter {
 public:
  explicit JSONWriter(JSONWriterOptions options = {});

  // Room for a document of about `bytes` bytes, so that writing does not reallocate.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  // The key of the next value inside an object.
  JSONWriter& key(std::string_view name);

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();

  void string(std::string_view text);
  void boolean(bool value);
  void integer(std::int64_t value);
  // The shortest text that reads back to the same double; not finite fails.
  void number(double value);
  void uuid(const UUID& value);
  // In the writer's date form; a time that is not finite or outside the years 0000 to 9999 fails.
  void date(PointInTime value);

  // A string value whose contents `appendContents(out)` appends to the output itself, for
  // long values made by a transformation (such as Base64 of an image) that would
  // otherwise be built in a buffer of their own and copied. Nothing is escaped or
  // checked: the contents must already be JSON string text in this writer's slash form.
  template <class AppendContents>
  void stringAppendedBy(AppendContents appendContents) {
    beforeValue();
    out_ += '"';
    appendContents(out_);
    out_ += '"';
    done_ = depth_ == 0;
  }

  // The finished document; fails unless exactly one complete top-level value was written.
  [[nodiscard]] std::string take();

 private:
  struct Level {
    bool isObject = false;
    bool hasMembers = false;
    std::string lastKey;  // for the order check; keeps its capacity across objects
  };

  void beforeValue();
  void beginContainer(bool isObject, char open);
  void endContainer(bool isObject, char close);
  void newLine(std::size_t depth);
  void appendQuoted(std::string_view text);

  JSONWriterOptions options_;
  std::string out_;
  std::vector<Level> levels_;  // never shrinks, so the key buffers are reused
  std::size_t depth_ = 0;
  bool keyPending_ = false;
  bool done_ = false;
};

}  // namespace quiv
