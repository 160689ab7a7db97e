#include "desktop/ClipboardWatcher.hpp"

#include <QGuiApplication>
#include <QMimeData>

#include "desktop/X11SelectionOwner.hpp"
#include "platform/ProcessApplication.hpp"

namespace quiv::desktop {

ClipboardWatcher::ClipboardWatcher(ClipboardHistory& history, QClipboard* clipboard)
    : history_(history), clipboard_(clipboard ? clipboard : QGuiApplication::clipboard()) {
  selectionSettled_.setSingleShot(true);
  selectionSettled_.setInterval(selectionSettleTime);
  connect(&selectionSettled_, &QTimer::timeout, this, [this] { capture(QClipboard::Selection); });
  if (!captureAvailable()) return;
  connect(clipboard_, &QClipboard::changed, this, &ClipboardWatcher::changed);
}

bool ClipboardWatcher::captureAvailable() {
  // "wayland", "wayland-egl" and the other variants of Qt's Wayland platform.
  return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void ClipboardWatcher::changed(QClipboard::Mode mode) {
  if (mode == QClipboard::Clipboard) return capture(mode);
  if (mode == QClipboard::Selection && history_.settings().captureSelection) selectionSettled_.start();
}

void ClipboardWatcher::capture(QClipboard::Mode mode) {
  // The owner is asked first: reading the data takes a while, and a new owner may come.
  std::optional<platform::ProcessApplication> source;
  if (auto pid = x11SelectionOwnerPID(mode)) source = platform::processApplication(*pid);
  const QMimeData* data = clipboard_->mimeData(mode);
  if (!data) return;
  emit handled(history_.capture(*data, source));
}

}  // namespace quiv::desktop
