#include "desktop/ClipboardService.hpp"

#include <unistd.h>

#include <QGuiApplication>
#include <QTabWidget>

#include "desktop/ClipboardTexts.hpp"
#include "desktop/MainWindow.hpp"
#include "desktop/QtText.hpp"
#include "desktop/TasksPanel.hpp"
#include "platform/ProcessApplication.hpp"

namespace quiv::desktop {

std::string ClipboardService::ownApplicationID() {
  auto own = platform::processApplication(::getpid());
  return own ? own->identifier() : std::string();
}

ClipboardService::ClipboardService(agent::StoreKeeper& keeper, app::EventLoop& loop, const agent::AgentLog& log,
                                   MainWindow& window, TasksPanel& tasks, const std::filesystem::path& settingsFile)
    : history_(keeper, app::ClipboardSettings::load(settingsFile), ownApplicationID()),
      watcher_(history_),
      panel_(new ClipboardPanel(history_, settingsFile)) {
  window.addPanel(panel_, qtText(clipboardTexts::tab));
  if (!ClipboardWatcher::captureAvailable()) {
    panel_->showUnavailable();
    log.write("clipboard capture unavailable on the " + QGuiApplication::platformName().toStdString() + " platform");
  }
  QObject::connect(&watcher_, &ClipboardWatcher::handled, panel_, &ClipboardPanel::showResult);
  QObject::connect(&history_, &ClipboardHistory::failed, &history_,
                   [&log](const QString& message) { log.write("clipboard history: " + message.toStdString()); });
  QObject::connect(panel_, &ClipboardPanel::taskDraftRequested, &tasks, [&window, &tasks](const ClipboardTaskDraft& draft) {
    window.panels()->setCurrentWidget(&tasks);
    tasks.editDraft(draft);
  });
  history_.applyRetention();
  retention_ = loop.repeat(retentionInterval, [this] { history_.applyRetention(); });
}

ClipboardService::~ClipboardService() {
  // The panel belongs to the window, which outlives the history it shows.
  delete panel_.data();
}

}  // namespace quiv::desktop
