#include "quiv/QuivExportArchive.hpp"

#include "core/Base64.hpp"
#include "core/JSONReader.hpp"
#include "core/JSONWriter.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {

std::string QuivExportError::errorDescription() const {
  switch (kind_) {
    case Kind::incompleteClipboardItem: return QuivStrings::text(texts::exportIncompleteClip);
  }
  return {};
}

namespace {

using Archive = QuivExportArchive;

constexpr JSONWriterOptions kWriterOptions{
    .slashes = JSONSlashes::escaped,
    .dates = ISO8601::Form::nineDigitFraction,
    .keyOrder = JSONKeyOrder::ascending,
};

// Only the field that belongs to the kind counts; a text that is not a kind's raw value
// makes the item incomplete.
bool isComplete(const Archive::Clip& clip) {
  auto kind = fromRawValue<ClipboardKind>(clip.kindRaw());
  if (!kind) return false;
  switch (*kind) {
    case ClipboardKind::image: return clip.imageData() && !clip.imageData()->empty();
    case ClipboardKind::text: return clip.text().has_value();
  }
  return false;
}

// MARK: Writing

// Goes through the same calls as the JSON writer and adds up a close upper bound of what
// it appends, so that the output is allocated once. Structure, UUIDs, dates, Booleans
// and integers are bounded exactly. Texts are counted as their length and one eighth
// more for escapes, Base64 as its length and one thirty-second more for escaped "/"
// (twice the share that random-looking bytes such as compressed images give), plus the
// room the Base64 encoder asks for beyond its text. Escapes beyond those shares (control
// characters, runs of slashes) still work: the output then grows once more.
class SizeEstimate {
 public:
  [[nodiscard]] std::size_t size() const { return size_ + Base64::roomBeyondText; }

  SizeEstimate& key(std::string_view name) {
    size_ += 1 + 2 * depth_ + name.size() + 2 + 3 + 1;  // line feed, indent, "name" : , comma
    return *this;
  }
  // As if every container were an array element, with its line feed, indent and comma.
  void beginObject() { begin(); }
  void beginArray() { begin(); }
  void endObject() { end(); }
  void endArray() { end(); }
  void string(std::string_view text) { size_ += 2 + text.size() + text.size() / 8; }
  void boolean(bool) { size_ += 5; }
  void integer(std::int64_t) { size_ += 20; }
  void uuid(const UUID&) { size_ += 38; }
  void date(PointInTime) { size_ += 32; }  // "YYYY-MM-DDTHH:MM:SS.nnnnnnnnnZ"
  void base64(const ByteBuffer& bytes) {
    std::size_t length = Base64::encodedLength(bytes.size());
    size_ += 2 + length + length / 32;
  }

 private:
  void begin() {
    size_ += 1 + 2 * depth_ + 1 + 1;
    ++depth_;
  }
  void end() {
    --depth_;
    size_ += 1 + 2 * depth_ + 1;
  }

  std::size_t size_ = 0;
  std::size_t depth_ = 0;
};

void base64(SizeEstimate& estimate, const ByteBuffer& bytes) { estimate.base64(bytes); }

// Base64 is made straight in the output, its "/" escaped as it is made.
void base64(JSONWriter& writer, const ByteBuffer& bytes) {
  writer.stringAppendedBy([&](std::string& out) { Base64::append(out, bytes, Base64::Slash::escaped); });
}

// Every record's keys in ascending byte order; absent optional fields are left out.
template <class Out>
void write(Out& out, const Archive::Todo& todo) {
  out.beginObject();
  out.key("categoryRaw").string(todo.categoryRaw());
  if (todo.completedAt()) out.key("completedAt").date(*todo.completedAt());
  out.key("createdAt").date(todo.createdAt());
  if (todo.dueAt()) out.key("dueAt").date(*todo.dueAt());
  out.key("id").uuid(todo.id());
  out.key("isStarred").boolean(todo.isStarred());
  out.key("note").string(todo.note());
  out.key("title").string(todo.title());
  out.endObject();
}

template <class Out>
void write(Out& out, const Archive::Clip& clip) {
  out.beginObject();
  out.key("createdAt").date(clip.createdAt());
  out.key("fingerprint").string(clip.fingerprint());
  out.key("id").uuid(clip.id());
  if (clip.imageData()) base64(out.key("imageData"), *clip.imageData());
  out.key("isPinned").boolean(clip.isPinned());
  out.key("kindRaw").string(clip.kindRaw());
  if (clip.sourceBundleID()) out.key("sourceBundleID").string(*clip.sourceBundleID());
  out.key("sourceName").string(clip.sourceName());
  if (clip.text()) out.key("text").string(*clip.text());
  out.endObject();
}

template <class Out>
void write(Out& out, const Archive::Focus& focus) {
  out.beginObject();
  out.key("endedAt").date(focus.endedAt());
  out.key("id").uuid(focus.id());
  out.key("seconds").integer(focus.seconds());
  out.key("startedAt").date(focus.startedAt());
  if (focus.taskID()) out.key("taskID").uuid(*focus.taskID());
  if (focus.taskTitle()) out.key("taskTitle").string(*focus.taskTitle());
  out.endObject();
}

template <class Out>
void write(Out& out, const Archive::CustomCategory& category) {
  out.beginObject();
  out.key("createdAt").date(category.createdAt());
  out.key("id").uuid(category.id());
  out.key("name").string(category.name());
  out.endObject();
}

template <class Out, class Record>
void writeList(Out& out, std::string_view key, const std::vector<Record>& records) {
  out.key(key).beginArray();
  for (const auto& record : records) write(out, record);
  out.endArray();
}

template <class Out>
void write(Out& out, const Archive& archive) {
  out.beginObject();
  writeList(out, "clipboard", archive.clipboard());
  if (archive.customCategories()) writeList(out, "customCategories", *archive.customCategories());
  out.key("exportedAt").date(archive.exportedAt());
  writeList(out, "focusEntries", archive.focusEntries());
  out.key("formatVersion").integer(archive.formatVersion());
  writeList(out, "todos", archive.todos());
  out.endObject();
}

// MARK: Reading
// Fields are read in the order of the records' constructors (braced initialization
// evaluates in order), so a bad document reports its first bad field.

ByteBuffer readBytes(const JSONValue& value) {
  auto bytes = Base64::decode(value.string());
  if (!bytes) throw value.dataCorrupted("is not valid Base64");
  return std::move(*bytes);
}

std::optional<std::string> optionalString(const JSONObject& object, std::string_view key) {
  return object.optional(key).transform(&JSONValue::string);
}

std::optional<PointInTime> optionalDate(const JSONObject& object, std::string_view key) {
  return object.optional(key).transform(&JSONValue::date);
}

Archive::Todo readTodo(const JSONObject& object) {
  return Archive::Todo({.id = object.required("id").uuid(),
                        .title = object.required("title").string(),
                        .note = object.required("note").string(),
                        .categoryRaw = object.required("categoryRaw").string(),
                        .createdAt = object.required("createdAt").date(),
                        .dueAt = optionalDate(object, "dueAt"),
                        .completedAt = optionalDate(object, "completedAt"),
                        .isStarred = object.required("isStarred").boolean()});
}

Archive::Clip readClip(const JSONObject& object) {
  return Archive::Clip({.id = object.required("id").uuid(),
                        .kindRaw = object.required("kindRaw").string(),
                        .text = optionalString(object, "text"),
                        .imageData = object.optional("imageData").transform(readBytes),
                        .fingerprint = object.required("fingerprint").string(),
                        .sourceName = object.required("sourceName").string(),
                        .sourceBundleID = optionalString(object, "sourceBundleID"),
                        .createdAt = object.required("createdAt").date(),
                        .isPinned = object.required("isPinned").boolean()});
}

Archive::Focus readFocus(const JSONObject& object) {
  return Archive::Focus({.id = object.required("id").uuid(),
                         .taskID = object.optional("taskID").transform(&JSONValue::uuid),
                         .taskTitle = optionalString(object, "taskTitle"),
                         .startedAt = object.required("startedAt").date(),
                         .endedAt = object.required("endedAt").date(),
                         .seconds = object.required("seconds").int64()});
}

Archive::CustomCategory readCustomCategory(const JSONObject& object) {
  return Archive::CustomCategory{
      object.required("id").uuid(),
      object.required("name").string(),
      object.required("createdAt").date(),
  };
}

template <class Record>
std::vector<Record> readList(const JSONValue& value, Record (*read)(const JSONObject&)) {
  auto array = value.array();
  std::vector<Record> records;
  records.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) records.push_back(read(array.at(i).object()));
  return records;
}

JSONDocument parse(std::string_view bytes) { return JSONDocument::parse(bytes, ISO8601::Form::nineDigitFraction); }

}  // namespace

std::string QuivExportArchive::encodedJSON() const {
  for (const auto& clip : clipboard_) {
    if (!isComplete(clip)) throw QuivExportError::incompleteClipboardItem();
  }
  SizeEstimate estimate;
  write(estimate, *this);
  JSONWriter writer(kWriterOptions);
  writer.reserve(estimate.size());
  write(writer, *this);
  return writer.take();
}

QuivExportArchive QuivExportArchive::decode(std::string_view bytes) {
  auto document = parse(bytes);
  auto object = document.root().object();
  return QuivExportArchive{
      object.required("formatVersion").int64(),
      object.required("exportedAt").date(),
      readList(object.required("todos"), readTodo),
      readList(object.required("clipboard"), readClip),
      readList(object.required("focusEntries"), readFocus),
      object.optional("customCategories").transform([](const JSONValue& value) {
        return readList(value, readCustomCategory);
      }),
  };
}

QuivExportArchive::Todo QuivExportArchive::Todo::decode(std::string_view bytes) {
  return readTodo(parse(bytes).root().object());
}

QuivExportArchive::Clip QuivExportArchive::Clip::decode(std::string_view bytes) {
  return readClip(parse(bytes).root().object());
}

QuivExportArchive::Focus QuivExportArchive::Focus::decode(std::string_view bytes) {
  return readFocus(parse(bytes).root().object());
}

QuivExportArchive::CustomCategory QuivExportArchive::CustomCategory::decode(std::string_view bytes) {
  return readCustomCategory(parse(bytes).root().object());
}

}  // namespace quiv
