// QuivExportArchive: the versioned JSON document that hands the user's data out (every
// task, the clipboard history, the focus history and the user-defined categories), its
// records, and the check that every clipboard item is complete before anything is written.
//
//   quiv::QuivExportArchive archive(quiv::PointInTime::now(), todos, clips, focusEntries, categories);
//   try {
//     std::string bytes = archive.encodedJSON();   // pretty-printed, sorted keys, "\/" for "/"
//     auto back = quiv::QuivExportArchive::decode(bytes);   // back == archive
//   } catch (const quiv::QuivExportError& error) {
//     error.errorDescription();   // a clipboard item lacks its content; nothing was written
//   }
//
// Points in time are written in UTC with exactly nine fractional digits, so an archive
// reads back equal to the one written when its times are whole nanoseconds.
#pragma once

#include "quiv/Config.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiv/ClipboardPayload.hpp"
#include "quiv/Error.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class QUIV_EXPORT QuivExportError : public QuivError {
 public:
  enum class Kind { incompleteClipboardItem };

  // A clipboard item whose kind is neither "text" nor "image", or that lacks the content of its kind.
  static QuivExportError incompleteClipboardItem() { return QuivExportError(Kind::incompleteClipboardItem); }

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "QuivExportError"; }

  friend bool operator==(const QuivExportError& a, const QuivExportError& b) { return a.kind_ == b.kind_; }

 private:
  explicit QuivExportError(Kind kind) : kind_(kind) {}

  Kind kind_;
};

class QUIV_EXPORT QuivExportArchive {
 public:
  // The format version of archives made by the constructor.
  static constexpr std::int64_t currentFormatVersion = 1;

  // One task. The category is its raw text: a built-in raw value or "custom:" and a UUID.
  class Todo {
   public:
    // Named fields: title, note and categoryRaw, or dueAt and completedAt, cannot trade
    // places. A constructor remains because the record is fixed once made.
    struct Fields {
      UUID id;
      std::string title;
      std::string note;
      std::string categoryRaw;
      PointInTime createdAt;
      std::optional<PointInTime> dueAt = std::nullopt;
      std::optional<PointInTime> completedAt = std::nullopt;
      bool isStarred;

      friend bool operator==(const Fields&, const Fields&) = default;
    };
    explicit Todo(Fields fields) : fields_(std::move(fields)) {}

    [[nodiscard]] const UUID& id() const { return fields_.id; }
    [[nodiscard]] const std::string& title() const { return fields_.title; }
    [[nodiscard]] const std::string& note() const { return fields_.note; }
    [[nodiscard]] const std::string& categoryRaw() const { return fields_.categoryRaw; }
    [[nodiscard]] PointInTime createdAt() const { return fields_.createdAt; }
    [[nodiscard]] std::optional<PointInTime> dueAt() const { return fields_.dueAt; }
    [[nodiscard]] std::optional<PointInTime> completedAt() const { return fields_.completedAt; }
    [[nodiscard]] bool isStarred() const { return fields_.isStarred; }

    // Reads one task from its JSON object; fails with DecodingError.
    static Todo decode(std::string_view bytes);

    friend bool operator==(const Todo&, const Todo&) = default;

   private:
    Fields fields_;
  };

  // One clipboard history item. The kind is its raw text, normally a ClipboardKind's raw
  // value ("text" or "image"); fingerprint and source fields pass through unchecked.
  class Clip {
   public:
    // Named fields: the four texts, or text and sourceBundleID, cannot trade places. A
    // constructor remains because the record is fixed once made.
    struct Fields {
      UUID id;
      std::string kindRaw;
      std::optional<std::string> text = std::nullopt;
      std::optional<ByteBuffer> imageData = std::nullopt;
      std::string fingerprint;
      std::string sourceName;
      std::optional<std::string> sourceBundleID = std::nullopt;
      PointInTime createdAt;
      bool isPinned;

      friend bool operator==(const Fields&, const Fields&) = default;
    };
    explicit Clip(Fields fields) : fields_(std::move(fields)) {}

    [[nodiscard]] const UUID& id() const { return fields_.id; }
    [[nodiscard]] const std::string& kindRaw() const { return fields_.kindRaw; }
    [[nodiscard]] const std::optional<std::string>& text() const { return fields_.text; }
    [[nodiscard]] const std::optional<ByteBuffer>& imageData() const { return fields_.imageData; }
    [[nodiscard]] const std::string& fingerprint() const { return fields_.fingerprint; }
    [[nodiscard]] const std::string& sourceName() const { return fields_.sourceName; }
    [[nodiscard]] const std::optional<std::string>& sourceBundleID() const { return fields_.sourceBundleID; }
    [[nodiscard]] PointInTime createdAt() const { return fields_.createdAt; }
    [[nodiscard]] bool isPinned() const { return fields_.isPinned; }

    // Reads one clipboard item from its JSON object; fails with DecodingError.
    static Clip decode(std::string_view bytes);

    friend bool operator==(const Clip&, const Clip&) = default;

   private:
    Fields fields_;
  };

  // One entry of the focus history.
  class Focus {
   public:
    // Named fields: startedAt and endedAt cannot trade places. A constructor remains
    // because the record is fixed once made.
    struct Fields {
      UUID id;
      std::optional<UUID> taskID = std::nullopt;
      std::optional<std::string> taskTitle = std::nullopt;
      PointInTime startedAt;
      PointInTime endedAt;
      std::int64_t seconds;

      friend bool operator==(const Fields&, const Fields&) = default;
    };
    explicit Focus(Fields fields) : fields_(std::move(fields)) {}

    [[nodiscard]] const UUID& id() const { return fields_.id; }
    [[nodiscard]] const std::optional<UUID>& taskID() const { return fields_.taskID; }
    [[nodiscard]] const std::optional<std::string>& taskTitle() const { return fields_.taskTitle; }
    [[nodiscard]] PointInTime startedAt() const { return fields_.startedAt; }
    [[nodiscard]] PointInTime endedAt() const { return fields_.endedAt; }
    [[nodiscard]] std::int64_t seconds() const { return fields_.seconds; }

    // Reads one focus entry from its JSON object; fails with DecodingError.
    static Focus decode(std::string_view bytes);

    friend bool operator==(const Focus&, const Focus&) = default;

   private:
    Fields fields_;
  };

  // One user-defined task category.
  class CustomCategory {
   public:
    CustomCategory(UUID id, std::string name, PointInTime createdAt)
        : id_(id), name_(std::move(name)), createdAt_(createdAt) {}

    [[nodiscard]] const UUID& id() const { return id_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] PointInTime createdAt() const { return createdAt_; }

    // Reads one category from its JSON object; fails with DecodingError.
    static CustomCategory decode(std::string_view bytes);

    friend bool operator==(const CustomCategory&, const CustomCategory&) = default;

   private:
    UUID id_;
    std::string name_;
    PointInTime createdAt_;
  };

  // An archive of format version 1, always with a list of categories (possibly empty).
  QuivExportArchive(PointInTime exportedAt, std::vector<Todo> todos, std::vector<Clip> clipboard,
                    std::vector<Focus> focusEntries, std::vector<CustomCategory> customCategories)
      : QuivExportArchive(currentFormatVersion, exportedAt, std::move(todos), std::move(clipboard),
                          std::move(focusEntries), std::move(customCategories)) {}

  [[nodiscard]] std::int64_t formatVersion() const { return formatVersion_; }
  [[nodiscard]] PointInTime exportedAt() const { return exportedAt_; }
  [[nodiscard]] const std::vector<Todo>& todos() const { return todos_; }
  [[nodiscard]] const std::vector<Clip>& clipboard() const { return clipboard_; }
  [[nodiscard]] const std::vector<Focus>& focusEntries() const { return focusEntries_; }
  // Absent only in an archive read from a document without the key (or with null).
  [[nodiscard]] const std::optional<std::vector<CustomCategory>>& customCategories() const {
    return customCategories_;
  }

  // The archive's JSON document (UTF-8). Fails with QuivExportError at the first
  // incomplete clipboard item, before anything is written, or with EncodingError for a
  // point in time outside the years 0000 to 9999.
  [[nodiscard]] std::string encodedJSON() const;

  // Reads an archive as it is, of any format version and with any kinds and categories;
  // fails with DecodingError for a missing required key, a wrong type, a malformed UUID,
  // date or Base64 text.
  static QuivExportArchive decode(std::string_view bytes);

  friend bool operator==(const QuivExportArchive&, const QuivExportArchive&) = default;

 private:
  QuivExportArchive(std::int64_t formatVersion, PointInTime exportedAt, std::vector<Todo> todos,
                    std::vector<Clip> clipboard, std::vector<Focus> focusEntries,
                    std::optional<std::vector<CustomCategory>> customCategories)
      : formatVersion_(formatVersion),
        exportedAt_(exportedAt),
        todos_(std::move(todos)),
        clipboard_(std::move(clipboard)),
        focusEntries_(std::move(focusEntries)),
        customCategories_(std::move(customCategories)) {}

  std::int64_t formatVersion_;
  PointInTime exportedAt_;
  std::vector<Todo> todos_;
  std::vector<Clip> clipboard_;
  std::vector<Focus> focusEntries_;
  std::optional<std::vector<CustomCategory>> customCategories_;
};

}  // namespace quiv
