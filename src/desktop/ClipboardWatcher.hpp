// ClipboardWatcher: hears the clipboard change (Qt's notification; on X11 it rests on
// XFixes selection events, so another client's copy is heard while the window is not
// focused) and hands each new item with its source application to ClipboardHistory. The
// CLIPBOARD selection always, PRIMARY only when the settings ask for it, and only once it
// has stayed the same for selectionSettleTime: while the user drags a selection it changes
// with every move, and each step is not worth keeping.
//
//   desktop::ClipboardWatcher watcher(history);
//   if (!desktop::ClipboardWatcher::captureAvailable()) panel->showUnavailable();
//
// On the native Wayland platform a client hears of clipboard changes only while it has the
// keyboard focus, and capturing needs the data-control protocol, which this build does not
// speak: captureAvailable() is false there and nothing is captured. Under XWayland the
// compositor mirrors the clipboard into the X selection, which is heard like any other.
#pragma once

#include <QClipboard>
#include <QObject>
#include <QTimer>
#include <chrono>

#include "desktop/ClipboardHistory.hpp"

namespace quiv::desktop {

class ClipboardWatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds selectionSettleTime{500};

  explicit ClipboardWatcher(ClipboardHistory& history, QClipboard* clipboard = nullptr);

  // False on a platform where other clients' copies cannot be heard (native Wayland).
  static bool captureAvailable();

  // How long PRIMARY must stay the same before it is captured (selectionSettleTime unless
  // changed here).
  void setSelectionSettleTime(std::chrono::milliseconds time) { selectionSettled_.setInterval(time); }

 signals:
  // One clipboard change was handled: what became of it.
  void handled(const ClipboardHistory::Result& result);

 private:
  void changed(QClipboard::Mode mode);
  void capture(QClipboard::Mode mode);

  ClipboardHistory& history_;
  QClipboard* clipboard_;
  QTimer selectionSettled_;
};

}  // namespace quiv::desktop
