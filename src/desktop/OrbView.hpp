// OrbView: the collapsed window, a round button-like orb showing the product's mark and the
// number of today's open tasks. The window masks itself to the orb's circle, so it looks
// round without a compositor.
#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;

namespace quiv::desktop {

// Paints the orb into `area` (a square): the mark, and the badge unless it is 0.
void paintOrb(QPainter& painter, const QRectF& area, int badge);
// The orb as an icon (the tray's and the window's), with the badge.
QIcon orbIcon(int badge = 0);

class OrbView : public QWidget {
  Q_OBJECT

 public:
  explicit OrbView(QWidget* parent = nullptr);

  // The small number on the orb; 0 shows none.
  void setBadge(int count);
  [[nodiscard]] int badge() const { return badge_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int badge_ = 0;
};

}  // namespace quiv::desktop
