// ClipboardHistory: what the desktop face does with a new clipboard item. Every item goes
// through the library: the capture policy (with its Linux table: MIME types, the KDE
// password hint, the source application), the payload limits, the deduplication data
// (whose SHA-256 is the stored fingerprint) and the retention rule, applied after every
// capture and by the caller's hourly timer. It also makes what the panel offers back: the
// item with the history's own marker type, and the task draft of a text.
//
//   desktop::ClipboardHistory history(agent->keeper(), settings, "QuivDesktop");
//   auto result = history.capture(*QGuiApplication::clipboard()->mimeData(), source);
//   if (result.outcome == ClipboardHistory::Outcome::refused) show(result.message);
//
// The history lives in the task store's file and goes through the agent's StoreKeeper like
// the tasks panel: while the store cannot be used (or the disk is full) a capture fails with
// the keeper's reason, and a store reopened after a restore is taken up again.
//
// Text is preferred when an item offers both (text/plain with visible content); an image
// is stored as PNG: image/png bytes are kept as read (the deduplication data is then the
// one copy made of them), other image types are converted.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "agent/ClipboardStore.hpp"
#include "agent/StoreKeeper.hpp"
#include "app/ClipboardSettings.hpp"
#include "platform/ProcessApplication.hpp"
#include "quiv/Calendar.hpp"
#include "quiv/ClipboardTaskDraft.hpp"
#include "quiv/UUID.hpp"

namespace quiv::desktop {

class ClipboardHistory : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    added,       // a new entry
    movedToTop,  // the same content was there already
    ignored,     // the policy refuses the item (marker types, password managers, ourselves)
    refused,     // over a payload limit; `message` says which
    nothing,     // no text with visible content and no image
    failed,      // the store failed; `message` says why
  };
  struct Result {
    Outcome outcome;
    QString message;
    std::optional<UUID> id;
  };

  // `applicationID`: this program's own identifier as the source lookup names it (its
  // executable's name or desktop-file ID), so that what it writes itself is never taken.
  // `calendar`: the days of the retention rule; by default the system's time zone.
  ClipboardHistory(agent::StoreKeeper& keeper, app::ClipboardSettings settings, std::string applicationID,
                   std::optional<Calendar> calendar = std::nullopt);
  ~ClipboardHistory() override;

  Result capture(const QMimeData& data, const std::optional<platform::ProcessApplication>& source);
  Result recordText(const std::string& text, const std::optional<platform::ProcessApplication>& source);
  // `png`: the bytes of a PNG as read; its pixel size comes from its header.
  Result recordImage(const QByteArray& png, const std::optional<platform::ProcessApplication>& source);

  // Applies the retention rule now; answers how many entries went (0 when the store fails,
  // which is logged by the caller through failed()).
  std::int64_t applyRetention();

  [[nodiscard]] const app::ClipboardSettings& settings() const { return settings_; }
  void setSettings(const app::ClipboardSettings& settings);

  // The entry as the clipboard gets it back: its text or PNG, plus the history's own MIME
  // type, so that capturing it again is refused. Nothing for an unknown entry.
  std::unique_ptr<QMimeData> copyBackData(const UUID& id);
  // The task draft of a text entry (ClipboardTaskDraft::fromText of its whole text).
  std::optional<ClipboardTaskDraft> taskDraft(const UUID& id);

  // The history on the keeper's open store; throws StoreUnavailable while it is closed
  // (and, for a change, while changes are refused), TaskStoreError when the tables fail.
  agent::ClipboardStore& store();
  agent::ClipboardStore& storeForChange();
  // Tells the keeper of a failed store operation and says it (failed()): the keeper's
  // reason when the store cannot serve, else "保存失败：…". Answers that message.
  QString noteFailure(const QuivError& error);

 signals:
  // The history changed (a capture, retention, a change from the panel).
  void changed();
  // The store failed or cannot be used; `message` says so to the user.
  void failed(const QString& message);

 private:
  // Qt's own limit (128 MB) is below what the largest permitted image takes decoded.
  static constexpr int decodingLimitMegabytes = 4 * 36 + 16;

  // Another image type, converted to PNG and recorded; refused on its header when over the
  // pixel limit (before anything is decoded); nothing when the bytes do not read as an image.
  std::optional<Result> recordConverted(const QByteArray& bytes,
                                        const std::optional<platform::ProcessApplication>& source);
  static Result tooManyPixels();
  Result record(agent::ClipboardEntry entry, const ByteBuffer& deduplicationData,
                std::span<const std::uint8_t> image);

  agent::StoreKeeper& keeper_;
  std::unique_ptr<agent::ClipboardStore> clips_;  // on the store the keeper had open last
  app::ClipboardSettings settings_;
  std::string applicationID_;
  Calendar calendar_;
};

}  // namespace quiv::desktop

// Signals carry results (ClipboardWatcher::handled), and tests spy on them.
Q_DECLARE_METATYPE(quiv::desktop::ClipboardHistory::Result)
