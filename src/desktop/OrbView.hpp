// OrbView: the collapsed window, a round button-like orb showing the product's mark and the
// number of today's open tasks. The window masks itself to the orb's circle, so it looks
// round without a compositor.
#pragma once

#include <QWidget>

namespace quiv::desktop {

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
