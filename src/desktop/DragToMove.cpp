/*
 * Filters one widget's mouse events and turns a left-button gesture into a click or a move of the
 * widget's window. The press stores the pointer and window positions, and later moves are measured
 * from them. The release clears the press and emits one signal, chosen by dragging_.
 */
#include "desktop/DragToMove.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace quiv::desktop {

DragToMove::DragToMove(QWidget* handle) : QObject(handle), handle_(handle) { handle->installEventFilter(this); }

bool DragToMove::eventFilter(QObject* watched, QEvent* event) {
  if (watched != handle_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      pressedAt_ = mouse->globalPosition().toPoint();
      windowAtPress_ = handle_->window()->pos();
      dragging_ = false;
      return true;
    }
    case QEvent::MouseMove: {
      if (!pressedAt_) return false;
      auto offset = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *pressedAt_;
      // Once dragging_ is set the distance is no longer tested, so the window also follows the
      // pointer back to its start.
      if (!dragging_ && offset.manhattanLength() < QApplication::startDragDistance()) return true;
      dragging_ = true;
      handle_->window()->move(windowAtPress_ + offset);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!pressedAt_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      pressedAt_.reset();
      if (dragging_) emit moved();
      else emit clicked();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quiv::desktop
