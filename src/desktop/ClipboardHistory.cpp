/*
 * Turns clipboard content into stored history entries and back. An item passes the capture policy
 * first, then goes as text or as an image through the payload rules and ends in record(), which
 * fingerprints it, writes it and applies retention. Store access goes through store() or
 * storeForChange(), which follow the store the keeper has open. Store errors met while recording,
 * trimming or reading back are reported through noteFailure() and become a failed or empty result.
 */
#include "desktop/ClipboardHistory.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QTimeZone>
#include <span>

#include "agent/AgentTexts.hpp"
#include "desktop/ClipboardTexts.hpp"
#include "desktop/QtText.hpp"
#include "desktop/StoreAccess.hpp"
#include "quiv/ClipboardPayload.hpp"
#include "quiv/ClipboardPolicy.hpp"
#include "quiv/Error.hpp"

namespace quiv::desktop {
namespace {

// Falls back to UTC when no calendar can be made from the system's zone ID.
Calendar systemCalendar() {
  return Calendar::gregorian(QTimeZone::systemTimeZoneId().toStdString()).value_or(Calendar::utc());
}

// A view without a copy: the QByteArray must outlive the span and stay unmodified.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// The format among `formats` that equals `type` in any case.
std::optional<QString> offered(const QStringList& formats, std::string_view type) {
  // The item's own spelling is returned, not `type`, because callers hand it back to data() to
  // fetch the bytes.
  const QString wanted = QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
  for (const auto& format : formats)
    if (format.compare(wanted, Qt::CaseInsensitive) == 0) return format;
  return std::nullopt;
}

agent::ClipboardEntry newEntry(ClipboardKind kind, const std::optional<platform::ProcessApplication>& source) {
  agent::ClipboardEntry entry;
  entry.id = UUID::random();
  entry.kind = kind;
  entry.createdAt = PointInTime::now();
  if (source) {
    entry.sourceName = source->name;
    entry.sourceBundleID = source->desktopFileID;
  }
  return entry;
}

}  // namespace

// The default calendar is read once, here; retention keeps using that time zone for the life of
// the object.
ClipboardHistory::ClipboardHistory(agent::StoreKeeper& keeper, app::ClipboardSettings settings,
                                   std::string applicationID, std::optional<Calendar> calendar)
    : keeper_(keeper),
      settings_(settings),
      applicationID_(std::move(applicationID)),
      calendar_(calendar.value_or(systemCalendar())) {}

ClipboardHistory::~ClipboardHistory() = default;

agent::ClipboardStore& ClipboardHistory::store() {
  auto& tasks = readableStore(keeper_);
  // clips_ is tied to one task store, so it is compared by address and rebuilt when the keeper has
  // opened another. The old one is destroyed first; if building the new one throws, clips_ stays
  // empty and the next call tries again.
  if (!clips_ || &clips_->taskStore() != &tasks) {
    clips_.reset();
    clips_ = std::make_unique<agent::ClipboardStore>(tasks);
  }
  return *clips_;
}

agent::ClipboardStore& ClipboardHistory::storeForChange() {
  // Called only for its check: it throws while changes are refused, before store() hands anything
  // out.
  writableStore(keeper_);
  return store();
}

QString ClipboardHistory::noteFailure(const QuivError& error) {
  noteStoreFailure(keeper_, error);
  // A store that cannot serve says why itself; a failed operation is a failed save.
  const bool unavailable = dynamic_cast<const StoreUnavailable*>(&error) != nullptr;
  const QString message = unavailable ? QString::fromStdString(error.errorDescription())
                                      : qtFormat(quiv::texts::agentSaveFailed, {error.errorDescription()});
  emit failed(message);
  return message;
}

ClipboardHistory::Result ClipboardHistory::capture(const QMimeData& data,
                                                   const std::optional<platform::ProcessApplication>& source) {
  // Only type names are gathered at first, so the policy decides before any text or image is read
  // from the item.
  const QStringList formats = data.formats();
  std::vector<std::string> types;
  types.reserve(static_cast<std::size_t>(formats.size()));
  for (const auto& format : formats) types.push_back(format.toStdString());
  // The hint's value is read only when the item offers it.
  std::optional<std::string> hint;
  if (auto format = offered(formats, ClipboardPolicy::Linux::passwordManagerHintType))
    hint = data.data(*format).toStdString();
  std::optional<std::string_view> sourceID;
  if (source) sourceID = source->identifier();
  if (!ClipboardPolicy::Linux::shouldCapture(types, hint, sourceID, applicationID_)) return {Outcome::ignored, {}, {}};

  // Text without visible content comes back as `nothing` and lets the images have their turn. A
  // refused or failed text ends the capture, even if an image is offered too.
  if (data.hasText()) {
    auto result = recordText(data.text().toStdString(), source);
    if (result.outcome != Outcome::nothing) return result;
  }
  if (auto png = offered(formats, "image/png")) return recordImage(data.data(*png), source);
  // The first image type that yields a result wins. An empty optional means the bytes could not be
  // read or converted, so the next type is tried; a refusal over the pixel limit stops the loop.
  for (const auto& format : formats) {
    if (!format.startsWith(QStringLiteral("image/"), Qt::CaseInsensitive)) continue;
    if (auto result = recordConverted(data.data(format), source)) return *result;
  }
  return {Outcome::nothing, {}, {}};
}

std::optional<ClipboardHistory::Result> ClipboardHistory::recordConverted(
    const QByteArray& bytes, const std::optional<platform::ProcessApplication>& source) {
  QBuffer input;
  input.setData(bytes);
  input.open(QIODevice::ReadOnly);
  QImageReader reader(&input);
  // The size comes from the header; an image whose reader cannot tell it is skipped. The limit
  // check below passes a byte count of 1 because the PNG does not exist yet; recordImage() checks
  // its real length.
  const QSize size = reader.size();
  if (!size.isValid()) return std::nullopt;
  // The pixel limit is checked on the header, before anything is decoded.
  if (!ClipboardPolicy::permitsImage(1, size.width(), size.height())) return tooManyPixels();
  // The limit is 4 * 36 + 16 = 160 MB and must be set before read(). It is a static setting of
  // QImageReader, so it holds for the whole process. An image that needs more reads as null and
  // gives an empty optional.
  reader.setAllocationLimit(decodingLimitMegabytes);
  const QImage image = reader.read();
  QByteArray png;
  QBuffer output(&png);
  if (image.isNull() || !output.open(QIODevice::WriteOnly) || !image.save(&output, "PNG")) return std::nullopt;
  return recordImage(png, source);
}

ClipboardHistory::Result ClipboardHistory::tooManyPixels() {
  return {Outcome::refused, qtText(clipboardTexts::imageTooManyPixels), {}};
}

ClipboardHistory::Result ClipboardHistory::recordText(const std::string& text,
                                                      const std::optional<platform::ProcessApplication>& source) {
  // The payload rules do the validation by throwing. Only emptyText is mapped to `nothing`, which
  // capture() relies on to go on to the images; other kinds are refusals with their own message.
  ByteBuffer deduplication;
  try {
    deduplication = ClipboardPayloadRules::deduplicationData(ClipboardKind::text, text, std::nullopt);
  } catch (const ClipboardPayloadError& error) {
    if (error.kind() == ClipboardPayloadError::Kind::emptyText) return {Outcome::nothing, {}, {}};
    return {Outcome::refused, QString::fromStdString(error.errorDescription()), {}};
  }
  auto entry = newEntry(ClipboardKind::text, source);
  entry.text = text;
  return record(std::move(entry), deduplication, {});
}

ClipboardHistory::Result ClipboardHistory::recordImage(const QByteArray& png,
                                                       const std::optional<platform::ProcessApplication>& source) {
  const auto bytes = bytesOf(png);
  // Bytes without a readable PNG header count as no image, not as a refusal.
  auto size = agent::pngPixelSize(bytes);
  if (!size) return {Outcome::nothing, {}, {}};
  const auto byteCount = static_cast<std::int64_t>(bytes.size());
  if (!ClipboardPolicy::permitsImage(byteCount, size->width, size->height)) {
    // permitsImage() gives one answer for both limits, so the byte count is tested again to pick
    // the message. When both are exceeded, the byte limit is the one named.
    if (byteCount > ClipboardPolicy::maximumImageBytes)
      return {Outcome::refused, QString::fromStdString(ClipboardPayloadError::imageTooLarge().errorDescription()), {}};
    return tooManyPixels();
  }
  ByteBuffer deduplication;
  try {
    // The one copy of the image's bytes: header and payload in one buffer.
    deduplication = ClipboardPayloadRules::deduplicationData(ClipboardKind::image, std::nullopt, bytes);
  } catch (const ClipboardPayloadError& error) {
    return {Outcome::refused, QString::fromStdString(error.errorDescription()), {}};
  }
  auto entry = newEntry(ClipboardKind::image, source);
  entry.pixelWidth = size->width;
  entry.pixelHeight = size->height;
  entry.imageByteCount = byteCount;
  return record(std::move(entry), deduplication, bytes);
}

ClipboardHistory::Result ClipboardHistory::record(agent::ClipboardEntry entry, const ByteBuffer& deduplicationData,
                                                  std::span<const std::uint8_t> image) {
  // The fingerprint is the SHA-256 as 64 lower-case hex digits, taken over the deduplication data
  // and not over the entry, so source and creation time do not affect it.
  entry.fingerprint = QCryptographicHash::hash(QByteArrayView(deduplicationData.data(),
                                                              static_cast<qsizetype>(deduplicationData.size())),
                                               QCryptographicHash::Sha256)
                          .toHex()
                          .toStdString();
  agent::ClipboardStore::Recorded recorded{};
  try {
    recorded = storeForChange().record(entry, image);
  } catch (const QuivError& error) {
    return {Outcome::failed, noteFailure(error), {}};
  }
  // Runs only after a successful write. If retention fails, that is reported through failed(), but
  // the outcome stays added or movedToTop because the item is stored. When retention removes
  // entries, changed() is emitted twice.
  applyRetention();
  emit changed();
  return {recorded.isNew ? Outcome::added : Outcome::movedToTop, {}, recorded.id};
}

std::int64_t ClipboardHistory::applyRetention() {
  try {
    auto removed = storeForChange().applyRetention(PointInTime::now(), settings_.retentionDays,
                                                   settings_.maximumUnpinned, calendar_);
    if (removed > 0) emit changed();
    return removed;
  } catch (const QuivError& error) {
    noteFailure(error);
    return 0;
  }
}

void ClipboardHistory::setSettings(const app::ClipboardSettings& settings) {
  // Assigned before the retention run, so the new limits act at once on what is already stored.
  settings_ = settings;
  applyRetention();
}

std::unique_ptr<QMimeData> ClipboardHistory::copyBackData(const UUID& id) {
  std::optional<agent::ClipboardEntry> entry;
  std::optional<ByteBuffer> image;
  try {
    entry = store().entry(id);
    // The image bytes are a second read, made only for image entries; if they are gone, the result
    // is null.
    if (entry && entry->kind == ClipboardKind::image) image = store().imageData(id);
  } catch (const QuivError& error) {
    noteFailure(error);
    return nullptr;
  }
  if (!entry) return nullptr;
  auto data = std::make_unique<QMimeData>();
  if (entry->kind == ClipboardKind::text) {
    data->setText(QString::fromStdString(entry->text.value_or(std::string())));
  } else {
    if (!image) return nullptr;
    data->setData(QStringLiteral("image/png"),
                  QByteArray(reinterpret_cast<const char*>(image->data()), static_cast<qsizetype>(image->size())));
  }
  // capture() passes the policy the type names and not this value, so it is the presence of the
  // marker type that counts.
  const auto marker = ClipboardPolicy::Linux::historyMarkerMimeType;
  data->setData(QString::fromUtf8(marker.data(), static_cast<qsizetype>(marker.size())), QByteArray("1"));
  return data;
}

std::optional<ClipboardTaskDraft> ClipboardHistory::taskDraft(const UUID& id) {
  try {
    auto entry = store().entry(id);
    // An unknown entry, an image or an entry without text gives no draft and no message; only a
    // store error is reported.
    if (!entry || entry->kind != ClipboardKind::text || !entry->text) return std::nullopt;
    return ClipboardTaskDraft::fromText(*entry->text);
  } catch (const QuivError& error) {
    noteFailure(error);
    return std::nullopt;
  }
}

}  // namespace quiv::desktop
