// PanelHeader: the top strip of the expanded window: the product's name (drag it to move
// the window), the pin toggle, the collapse button and a menu with quit.
#pragma once

#include <QWidget>

class QToolButton;
class QLabel;

namespace quiv::desktop {

class DragToMove;

class PanelHeader : public QWidget {
  Q_OBJECT

 public:
  explicit PanelHeader(QWidget* parent = nullptr);

  // Shows the pin as on or off, without emitting pinToggled.
  void showPinned(bool pinned);
  [[nodiscard]] QToolButton* pinButton() const { return pin_; }
  [[nodiscard]] QToolButton* collapseButton() const { return collapse_; }
  [[nodiscard]] DragToMove* drag() const { return drag_; }

 signals:
  void pinToggled();
  void collapseClicked();
  void quitChosen();

 private:
  QLabel* title_;
  QToolButton* pin_;
  QToolButton* collapse_;
  QToolButton* more_;
  DragToMove* drag_;
};

}  // namespace quiv::desktop
