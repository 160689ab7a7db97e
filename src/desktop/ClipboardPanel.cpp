/*
 * Shows the clipboard history as a searchable list with buttons to copy, pin, delete or make a
 * task, plus a foldable settings form. reload() is the centre: it queries the store with the
 * search text, refills the model, restores the selection and refreshes the buttons. It runs on
 * search edits, after the history's changed() signal and after the panel's own pin or delete.
 * Store failures go through the history's noteFailure() and come back as failed(), which the panel
 * shows in its status line. Settings edits are saved to the file and then handed to the history.
 */
#include "desktop/ClipboardPanel.hpp"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "agent/AgentTexts.hpp"
#include "desktop/ClipboardTexts.hpp"
#include "desktop/QtText.hpp"
#include "quiv/Error.hpp"

namespace quiv::desktop {
namespace {

constexpr int thumbnailSize = 48;
constexpr int firstLineLength = 120;
// Thumbnails kept, in pixmaps (QCache counts each as 1).
constexpr int thumbnailsKept = 200;

QString localTime(PointInTime time) {
  // Seconds become whole milliseconds, so 1.5 turns into 1500; QDateTime then gives the time in
  // the system's zone.
  auto local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.secondsSince1970() * 1000.0));
  return local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The first line with visible content, cut to firstLineLength characters.
QString firstLine(const std::string& text) {
  // Static, so the pattern is compiled once. A CR LF pair splits into an extra empty piece, which
  // the loop skips like any blank line.
  static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
  const QString whole = QString::fromStdString(text);
  for (const auto& line : whole.split(lineBreak)) {
    QString simplified = line.simplified();
    if (simplified.isEmpty()) continue;
    // The length is counted in UTF-16 units: a line of 121 units is cut to 120 and gets an
    // ellipsis, one of 120 stays whole.
    if (simplified.size() > firstLineLength) simplified = simplified.left(firstLineLength) + QChar(0x2026);
    return simplified;
  }
  return {};
}

QString secondLine(const agent::ClipboardEntry& entry) {
  QStringList parts;
  if (!entry.sourceName.empty()) parts << qtFormat(clipboardTexts::source, {entry.sourceName});
  parts << localTime(entry.createdAt);
  if (entry.isPinned) parts << qtText(clipboardTexts::pinned);
  return parts.join(QStringLiteral(" · "));
}

}  // namespace

ClipboardListModel::ClipboardListModel(ClipboardHistory& history, QObject* parent)
    : QAbstractListModel(parent), history_(history), thumbnails_(thumbnailsKept) {}

void ClipboardListModel::setEntries(std::vector<agent::ClipboardEntry> entries) {
  // The reset makes attached views drop their current row, which is why reload() remembers the
  // selection by ID. The thumbnails are kept across resets, since they are keyed by entry ID and
  // not by row.
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

int ClipboardListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows exist only under the invalid root index, and an entry has no children.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ClipboardListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto& entry = entries_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    QString first = entry.kind == ClipboardKind::text
                        ? firstLine(entry.text.value_or(std::string()))
                        : qtFormat(clipboardTexts::image, {std::to_string(entry.pixelWidth),
                                                           std::to_string(entry.pixelHeight)});
    return first + QLatin1Char('\n') + secondLine(entry);
  }
  // Thumbnails are made on demand, when the view asks for a row's decoration, so the full image is
  // read and decoded only on a cache miss.
  if (role == Qt::DecorationRole && entry.kind == ClipboardKind::image) {
    const QString key = QString::fromStdString(entry.id.uuidString());
    if (auto* cached = thumbnails_.object(key)) return *cached;
    std::optional<ByteBuffer> bytes;
    try {
      bytes = history_.store().imageData(entry.id);
    } catch (const QuivError&) {
      // A store failure here just leaves the row without a picture; it is not reported through
      // noteFailure(), because this runs whenever a view asks for the row.
      return {};
    }
    if (!bytes) return {};
    QImage image;
    if (!image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG")) return {};
    auto* thumbnail = new QPixmap(QPixmap::fromImage(
        image.scaled(thumbnailSize, thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The cache takes ownership of the pixmap. Reading it afterwards is valid because its cost of
    // 1 fits the capacity of 200 and insert() evicts older entries, not the new one.
    thumbnails_.insert(key, thumbnail);
    return *thumbnail;
  }
  // The tooltip holds at most 1000 UTF-16 units, so a very long text is cut.
  if (role == Qt::ToolTipRole && entry.kind == ClipboardKind::text)
    return QString::fromStdString(entry.text.value_or(std::string())).left(1000);
  return {};
}

ClipboardPanel::ClipboardPanel(ClipboardHistory& history, std::filesystem::path settingsFile, QWidget* parent)
    : QWidget(parent),
      history_(history),
      settingsFile_(std::move(settingsFile)),
      model_(new ClipboardListModel(history, this)),
      unavailable_(new QLabel(qtText(clipboardTexts::unavailable), this)),
      search_(new QLineEdit(this)),
      status_(new QLabel(this)),
      list_(new QListView(this)),
      empty_(new QLabel(this)),
      copy_(new QPushButton(qtText(clipboardTexts::copyBack), this)),
      task_(new QPushButton(qtText(clipboardTexts::makeTask), this)),
      pin_(new QPushButton(qtText(clipboardTexts::pin), this)),
      delete_(new QPushButton(qtText(clipboardTexts::remove), this)),
      selection_(new QCheckBox(qtText(clipboardTexts::captureSelection), this)),
      days_(new QSpinBox(this)),
      maximum_(new QSpinBox(this)) {
  setObjectName("clipboardPanel");
  unavailable_->setObjectName("clipboardUnavailable");
  unavailable_->setWordWrap(true);
  unavailable_->setStyleSheet(QStringLiteral("color: #c0392b;"));
  unavailable_->hide();

  search_->setObjectName("clipboardSearch");
  search_->setPlaceholderText(qtText(clipboardTexts::searchPlaceholder));
  search_->setClearButtonEnabled(true);
  connect(search_, &QLineEdit::textChanged, this, &ClipboardPanel::reload);

  status_->setObjectName("clipboardStatus");
  status_->setWordWrap(true);
  status_->hide();

  list_->setObjectName("clipboardList");
  list_->setModel(model_);
  list_->setUniformItemSizes(true);
  list_->setAlternatingRowColors(true);
  list_->setIconSize(QSize(thumbnailSize, thumbnailSize));
  list_->setWordWrap(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Must follow setModel(), which installs the selection model this connects to.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, &ClipboardPanel::updateButtons);
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { copyBack(index.row()); });

  empty_->setObjectName("clipboardEmpty");
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setStyleSheet(QStringLiteral("color: gray;"));

  copy_->setObjectName("copyBackButton");
  task_->setObjectName("makeTaskButton");
  pin_->setObjectName("pinButton");
  delete_->setObjectName("deleteButton");
  // The row is looked up at the click, so the buttons act on whatever is current then, or do
  // nothing when no row is.
  connect(copy_, &QPushButton::clicked, this, [this] { copyBack(currentRow()); });
  connect(task_, &QPushButton::clicked, this, [this] { makeTask(currentRow()); });
  connect(pin_, &QPushButton::clicked, this, [this] { togglePin(currentRow()); });
  connect(delete_, &QPushButton::clicked, this, [this] { remove(currentRow()); });
  auto* buttons = new QHBoxLayout;
  for (auto* button : {copy_, task_, pin_, delete_}) buttons->addWidget(button);

  // Settings, folded away until asked for.
  const auto& settings = history_.settings();
  selection_->setObjectName("captureSelectionToggle");
  selection_->setChecked(settings.captureSelection);
  // Applied when the number is entered, not at each digit: typing 150 must not first keep 1.
  days_->setKeyboardTracking(false);
  maximum_->setKeyboardTracking(false);
  days_->setObjectName("retentionDaysField");
  // The range has to come before the value: a QSpinBox starts with 0 to 99 and clamps, so a stored
  // 150 would otherwise become 99.
  days_->setRange(0, static_cast<int>(app::ClipboardSettings::maximumRetentionDays));
  days_->setValue(static_cast<int>(settings.retentionDays));
  maximum_->setObjectName("maximumUnpinnedField");
  maximum_->setRange(0, static_cast<int>(app::ClipboardSettings::maximumKept));
  maximum_->setValue(static_cast<int>(settings.maximumUnpinned));
  auto* settingsPage = new QWidget(this);
  auto* form = new QFormLayout(settingsPage);
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(selection_);
  form->addRow(qtText(clipboardTexts::retentionDays), days_);
  form->addRow(qtText(clipboardTexts::maximumUnpinned), maximum_);
  settingsPage->hide();
  auto* settingsToggle = new QToolButton(this);
  settingsToggle->setObjectName("clipboardSettingsToggle");
  settingsToggle->setText(qtText(clipboardTexts::settings));
  settingsToggle->setCheckable(true);
  connect(settingsToggle, &QToolButton::toggled, settingsPage, &QWidget::setVisible);
  // Connected after the fields are filled. Earlier, setting the first value would already call
  // saveSettings(), which reads all three fields and would store the ones not yet filled.
  connect(selection_, &QCheckBox::toggled, this, &ClipboardPanel::saveSettings);
  connect(days_, &QSpinBox::valueChanged, this, &ClipboardPanel::saveSettings);
  connect(maximum_, &QSpinBox::valueChanged, this, &ClipboardPanel::saveSettings);

  // Covers captures and retention that happen outside the panel, as well as entries removed by a
  // settings change made here.
  connect(&history_, &ClipboardHistory::changed, this, &ClipboardPanel::reload);
  connect(&history_, &ClipboardHistory::failed, this, [this](const QString& message) { showMessage(message, true); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->addWidget(unavailable_);
  column->addWidget(search_);
  column->addWidget(status_);
  // The list and the empty notice have the same stretch; reload() shows one and hides the other,
  // so the visible one takes the space.
  column->addWidget(list_, 1);
  column->addWidget(empty_, 1);
  column->addLayout(buttons);
  column->addWidget(settingsToggle, 0, Qt::AlignLeft);
  column->addWidget(settingsPage);
  // Last, because it uses the model and the widgets, and a store failure can only reach the status
  // line once failed() is connected.
  reload();
}

void ClipboardPanel::reload() {
  const std::string search = search_->text().trimmed().toStdString();
  // The ID is copied before setEntries(), since the entry pointer refers to the vector that is
  // about to be replaced.
  std::optional<UUID> selected;
  if (const auto* entry = entryAt(currentRow())) selected = entry->id;
  try {
    model_->setEntries(history_.store().entries(search));
  } catch (const QuivError& error) {
    history_.noteFailure(error);  // shown through failed()
    // On failure the model is untouched, so the previous list stays visible under the message.
    return;
  }
  const auto& shown = model_->entries();
  // Puts the selection back on the same entry even if it moved. If the entry is gone or filtered
  // out, no row is current.
  for (std::size_t row = 0; selected && row < shown.size(); ++row)
    if (shown[row].id == *selected) list_->setCurrentIndex(model_->index(static_cast<int>(row)));
  // The search text is trimmed, so blanks alone count as no search and show the text for an empty
  // history, not the one for no matches.
  empty_->setText(qtText(search.empty() ? clipboardTexts::empty : clipboardTexts::noMatches));
  empty_->setVisible(shown.empty());
  list_->setVisible(!shown.empty());
  // Called directly because a model reset clears the current row without currentChanged, and
  // because the same entry may have changed its pinned state.
  updateButtons();
}

void ClipboardPanel::showUnavailable() { unavailable_->show(); }

void ClipboardPanel::showResult(const ClipboardHistory::Result& result) {
  // Ignored items and items with nothing to store leave the status line as it is; a stored item
  // clears an earlier message.
  if (result.outcome == ClipboardHistory::Outcome::refused || result.outcome == ClipboardHistory::Outcome::failed)
    showMessage(result.message, true);
  else if (result.outcome == ClipboardHistory::Outcome::added || result.outcome == ClipboardHistory::Outcome::movedToTop)
    status_->hide();
}

void ClipboardPanel::showMessage(const QString& message, bool isError) {
  status_->setText(message);
  status_->setStyleSheet(isError ? QStringLiteral("color: #c0392b;") : QStringLiteral("color: gray;"));
  status_->show();
}

// Answers -1 without a current row, which entryAt() turns into a null entry.
int ClipboardPanel::currentRow() const { return list_->currentIndex().isValid() ? list_->currentIndex().row() : -1; }

// The pointer leads into the model's vector and is valid only until the next setEntries(), so it
// must not be used after reload().
const agent::ClipboardEntry* ClipboardPanel::entryAt(int row) const {
  const auto& shown = model_->entries();
  if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) return nullptr;
  return &shown[static_cast<std::size_t>(row)];
}

void ClipboardPanel::updateButtons() {
  const auto* entry = entryAt(currentRow());
  copy_->setEnabled(entry != nullptr);
  // Text only, matching taskDraft(), which gives no draft for an image.
  task_->setEnabled(entry != nullptr && entry->kind == ClipboardKind::text);
  pin_->setEnabled(entry != nullptr);
  delete_->setEnabled(entry != nullptr);
  pin_->setText(qtText(entry && entry->isPinned ? clipboardTexts::unpin : clipboardTexts::pin));
}

void ClipboardPanel::copyBack(int row) {
  const auto* entry = entryAt(row);
  if (!entry) return;
  auto offered = history_.copyBackData(entry->id);
  // Null means the entry or its image is gone, or the store failed; in the last case noteFailure()
  // has already put up the message.
  if (!offered) return;
  // The clipboard takes ownership of the data, hence release().
  QGuiApplication::clipboard()->setMimeData(offered.release(), QClipboard::Clipboard);
  showMessage(qtText(clipboardTexts::copied), false);
}

void ClipboardPanel::makeTask(int row) {
  const auto* entry = entryAt(row);
  if (!entry) return;
  if (auto draft = history_.taskDraft(entry->id)) emit taskDraftRequested(*draft);
}

void ClipboardPanel::togglePin(int row) {
  const auto* entry = entryAt(row);
  if (!entry) return;
  try {
    // The new state is the opposite of what the list shows, not of a fresh read from the store.
    history_.storeForChange().setPinned(entry->id, !entry->isPinned);
  } catch (const QuivError& error) {
    history_.noteFailure(error);
  }
  // Nothing in this method emits changed(), so the list is reloaded directly, after a failure too,
  // to show what the store really holds.
  reload();
}

void ClipboardPanel::remove(int row) {
  const auto* entry = entryAt(row);
  if (!entry) return;
  try {
    history_.storeForChange().remove(entry->id);
  } catch (const QuivError& error) {
    history_.noteFailure(error);
  }
  // Reloaded directly for the same reason as in togglePin(); the deleted entry was the selected
  // one, so the buttons are disabled unless a row is current again.
  reload();
}

void ClipboardPanel::saveSettings() {
  // Starts from a copy of the current settings, so anything the form does not cover keeps its
  // value.
  auto settings = history_.settings();
  settings.captureSelection = selection_->isChecked();
  settings.retentionDays = days_->value();
  settings.maximumUnpinned = maximum_->value();
  try {
    settings.save(settingsFile_);
  } catch (const QuivError& error) {
    showMessage(qtFormat(quiv::texts::agentSaveFailed, {error.errorDescription()}), true);
  }
  // Applied even when the file could not be written: the new values then hold for this run only.
  // Retention runs at once, so lowering a limit can remove entries immediately.
  history_.setSettings(settings);
}

}  // namespace quiv::desktop
