// MainWindow: the desktop face's one window, presented as WindowPresentation says: a small
// round orb that expands into the full panel, pinned open in `fixed` mode, or hidden. Its
// panel holds one tab per panel (Tasks; Focus and Clipboard add theirs with addPanel).
//
//   desktop::MainWindow window(WindowPresentation(WindowPresentationMode::orb, false));
//   window.addPanel(new TasksPanel(store), QuivStrings::text(texts::tasksTab));
//   window.setAnchor({1200, 40});
//   window.present();            // shows the orb there
//   window.presentation();       // the state after the user's clicks and the window's events
//
// Every user action or window event goes through one WindowPresentation operation and
// then present(), which is the only place that shows, hides, resizes or masks the window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "quiv/WindowPresentation.hpp"

class QTabWidget;
class QStackedLayout;

namespace quiv::desktop {

class OrbView;
class PanelHeader;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int orbDiameter = 56;
  static constexpr QSize panelSize{380, 540};

  explicit MainWindow(WindowPresentation presentation, QWidget* parent = nullptr);

  // Adds a panel as a tab of the expanded window; the window owns it from then on.
  void addPanel(QWidget* panel, const QString& title);
  [[nodiscard]] QTabWidget* panels() const { return tabs_; }
  [[nodiscard]] OrbView* orb() const { return orb_; }
  [[nodiscard]] PanelHeader* header() const { return header_; }

  [[nodiscard]] const WindowPresentation& presentation() const { return presentation_; }

  // The operations of WindowPresentation, each followed by present().
  void expand();
  void togglePin();
  void collapseExplicitly();
  void collapseAutomatically();
  void hideWindow();
  void restoreWindow();
  bool toggleShortcut();

  // Shows, hides, resizes and masks the window after the state.
  void present();

  // Where the window's top-left corner rests, in either state; the expanded panel is moved
  // inside the screen when it would leave it, and the orb comes back to the anchor.
  [[nodiscard]] QPoint anchor() const { return anchor_; }
  void setAnchor(QPoint anchor);
  // The orb's badge: today's open tasks.
  void setBadge(int count);

 signals:
  // The state changed (mode, hidden or expanded): the tray's menu and the settings follow.
  void presentationChanged();
  // The window was moved by the user (dragging the orb or the panel's header).
  void movedByUser();
  // Quit was chosen in the panel's menu.
  void quitRequested();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void change(const std::function<void(WindowPresentation&)>& operation);

  WindowPresentation presentation_;
  QStackedLayout* layers_ = nullptr;
  OrbView* orb_ = nullptr;
  QWidget* panel_ = nullptr;
  PanelHeader* header_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QPoint anchor_;
};

}  // namespace quiv::desktop
