/*
 * Draws the orb for both the window and the icons through one function, paintOrb(), which scales
 * its measures from the given area. The widget adds only the badge number and a repaint when it
 * changes. orbIcon() runs the same drawing on transparent pixmaps.
 */
#include "desktop/OrbView.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <algorithm>

namespace quiv::desktop {

OrbView::OrbView(QWidget* parent) : QWidget(parent) {
  // Qt then does not clear the background first, so paintEvent() has to cover the whole rectangle,
  // corners included.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
}

void OrbView::setBadge(int count) {
  if (count == badge_) return;
  badge_ = count;
  update();
}

void OrbView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x1f, 0x4e, 0x5f));  // outside the mask; seen only without one
  paintOrb(painter, rect(), badge_);
}

void paintOrb(QPainter& painter, const QRectF& area, int badge) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The gradient's centre lies a sixth of the size up and to the left, which puts the light there.
  QRadialGradient glow(area.center() - QPointF(area.width() / 6, area.height() / 6), area.width() / 1.4);
  glow.setColorAt(0, QColor(0x6f, 0xc3, 0xc9));
  glow.setColorAt(1, QColor(0x1f, 0x4e, 0x5f));
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(area.adjusted(1, 1, -1, -1));

  painter.setPen(Qt::white);
  QFont mark = painter.font();
  // Pixel sizes must be above zero, hence the lower limit of 1 for tiny areas.
  mark.setPixelSize(std::max(1, static_cast<int>(area.height() * 0.42)));
  mark.setBold(true);
  painter.setFont(mark);
  painter.drawText(area, Qt::AlignCenter, QStringLiteral("屿"));
  if (badge > 0) {
    // In a 56 pixel orb the dot spans about x 32.5 to 53.8, in the upper right and inside the
    // area.
    const QRectF dot(area.x() + area.width() * 0.58, area.y() + area.height() * 0.04, area.width() * 0.38,
                     area.height() * 0.38);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe0, 0x5a, 0x47));
    painter.drawEllipse(dot);
    QFont small = painter.font();
    small.setPixelSize(std::max(1, static_cast<int>(dot.height() * 0.62)));
    painter.setFont(small);
    painter.setPen(Qt::white);
    painter.drawText(dot, Qt::AlignCenter, badge > 99 ? QStringLiteral("99+") : QString::number(badge));
  }
  painter.restore();
}

QIcon orbIcon(int badge) {
  QIcon icon;
  // Each size is painted on its own, not scaled from one image.
  for (int side : {16, 22, 32, 48, 64}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintOrb(painter, QRectF(0, 0, side, side), badge);
    // Painting has to end before the pixmap is handed on.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace quiv::desktop
