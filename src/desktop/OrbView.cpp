#include "desktop/OrbView.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quiv::desktop {

OrbView::OrbView(QWidget* parent) : QWidget(parent) {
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
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = rect();
  painter.fillRect(area, QColor(0x1f, 0x4e, 0x5f));  // outside the mask; seen only without one
  QRadialGradient glow(area.center() - QPointF(area.width() / 6, area.height() / 6), area.width() / 1.4);
  glow.setColorAt(0, QColor(0x6f, 0xc3, 0xc9));
  glow.setColorAt(1, QColor(0x1f, 0x4e, 0x5f));
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(area.adjusted(1, 1, -1, -1));

  painter.setPen(Qt::white);
  QFont mark = font();
  mark.setPixelSize(static_cast<int>(area.height() * 0.42));
  mark.setBold(true);
  painter.setFont(mark);
  painter.drawText(area, Qt::AlignCenter, QStringLiteral("屿"));
  if (badge_ <= 0) return;

  const QRectF dot(area.width() * 0.58, area.height() * 0.04, area.width() * 0.38, area.height() * 0.38);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xe0, 0x5a, 0x47));
  painter.drawEllipse(dot);
  QFont small = font();
  small.setPixelSize(static_cast<int>(dot.height() * 0.62));
  small.setBold(true);
  painter.setFont(small);
  painter.setPen(Qt::white);
  painter.drawText(dot, Qt::AlignCenter, badge_ > 99 ? QStringLiteral("99+") : QString::number(badge_));
}

}  // namespace quiv::desktop
