// DragToMove: lets the user move a frameless window by dragging one of its widgets (the
// orb, the panel's header). A press and release that moved less than the platform's drag
// distance is a click instead.
//
//   auto* drag = new DragToMove(orb);      // owned by the widget
//   connect(drag, &DragToMove::clicked, ...);
//   connect(drag, &DragToMove::moved, ...);   // once per drag, at the release
#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

namespace quiv::desktop {

class DragToMove : public QObject {
  Q_OBJECT

 public:
  explicit DragToMove(QWidget* handle);

 signals:
  void clicked();
  void moved();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* handle_;
  std::optional<QPoint> pressedAt_;  // global position of the press
  QPoint windowAtPress_;
  bool dragging_ = false;
};

}  // namespace quiv::desktop
