// ClipboardPanel: the clipboard history in the expanded window: newest first, a search
// line (text entries containing the words, ASCII letters in either case), and for the
// selected entry: copy back (offered with the history's own marker type, so it is not
// captured again), make a task (the draft opens in the task editor), pin or unpin, delete.
// What became of the last copy shows under the search line when it was refused (a payload
// limit's message); where the session lets no clipboard change be heard, the panel says
// so instead. A settings row holds PRIMARY capture, the days kept and the most unpinned
// entries kept, saved to the settings file when changed.
//
//   auto* panel = new desktop::ClipboardPanel(history, app::ClipboardSettings::file());
//   window.addPanel(panel, qtText(clipboardTexts::tab));
//   connect(panel, &ClipboardPanel::taskDraftRequested, tasks, &TasksPanel::editDraft);
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <vector>

#include "agent/ClipboardStore.hpp"
#include "desktop/ClipboardHistory.hpp"
#include "quiv/ClipboardTaskDraft.hpp"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;
class QWidget;

namespace quiv::desktop {

// The entries shown, as a list model: two lines of text per entry (its first line or
// "image · W × H", then source, time and pin), and a thumbnail for images, made when a row
// is first shown.
class ClipboardListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit ClipboardListModel(ClipboardHistory& history, QObject* parent = nullptr);

  void setEntries(std::vector<agent::ClipboardEntry> entries);
  [[nodiscard]] const std::vector<agent::ClipboardEntry>& entries() const { return entries_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  ClipboardHistory& history_;
  std::vector<agent::ClipboardEntry> entries_;
  mutable QCache<QString, QPixmap> thumbnails_;
};

class ClipboardPanel : public QWidget {
  Q_OBJECT

 public:
  ClipboardPanel(ClipboardHistory& history, std::filesystem::path settingsFile, QWidget* parent = nullptr);

  // Reads the history again (with the current search).
  void reload();
  // Says that the session lets no clipboard change be heard.
  void showUnavailable();
  // Shows what became of a copy: a refusal's message, nothing otherwise.
  void showResult(const ClipboardHistory::Result& result);

  // The actions on the entry in `row` of the list.
  void copyBack(int row);
  void makeTask(int row);
  void togglePin(int row);
  void remove(int row);

  [[nodiscard]] const std::vector<agent::ClipboardEntry>& shownEntries() const { return model_->entries(); }
  [[nodiscard]] QLineEdit* searchLine() const { return search_; }
  [[nodiscard]] QListView* list() const { return list_; }
  [[nodiscard]] QLabel* status() const { return status_; }
  [[nodiscard]] QLabel* unavailableNote() const { return unavailable_; }
  [[nodiscard]] QPushButton* copyButton() const { return copy_; }
  [[nodiscard]] QPushButton* taskButton() const { return task_; }
  [[nodiscard]] QPushButton* pinButton() const { return pin_; }
  [[nodiscard]] QPushButton* deleteButton() const { return delete_; }
  [[nodiscard]] QCheckBox* selectionToggle() const { return selection_; }
  [[nodiscard]] QSpinBox* daysField() const { return days_; }
  [[nodiscard]] QSpinBox* maximumField() const { return maximum_; }

 signals:
  // "Make a task" on a text entry: the tasks panel opens its editor with the draft.
  void taskDraftRequested(const ClipboardTaskDraft& draft);

 private:
  [[nodiscard]] int currentRow() const;
  [[nodiscard]] const agent::ClipboardEntry* entryAt(int row) const;
  void updateButtons();
  void saveSettings();
  void showMessage(const QString& message, bool isError);

  ClipboardHistory& history_;
  std::filesystem::path settingsFile_;
  ClipboardListModel* model_;
  QLabel* unavailable_;
  QLineEdit* search_;
  QLabel* status_;
  QListView* list_;
  QLabel* empty_;
  QPushButton* copy_;
  QPushButton* task_;
  QPushButton* pin_;
  QPushButton* delete_;
  QCheckBox* selection_;
  QSpinBox* days_;
  QSpinBox* maximum_;
};

}  // namespace quiv::desktop
