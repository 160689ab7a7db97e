/*
 * Lays out a draggable title and three tool buttons in one row and turns their clicks into the
 * widget's own signals, so the owner decides what pinning, collapsing and quitting do. Control
 * runs outwards through these signals; the one way back in is showPinned, which sets the pin's
 * check mark from the owner's state.
 */
#include "desktop/PanelHeader.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include "desktop/DesktopTexts.hpp"
#include "desktop/DragToMove.hpp"
#include "desktop/QtText.hpp"

namespace quiv::desktop {

PanelHeader::PanelHeader(QWidget* parent)
    : QWidget(parent),
      title_(new QLabel(qtText(texts::productName), this)),
      pin_(new QToolButton(this)),
      collapse_(new QToolButton(this)),
      more_(new QToolButton(this)),
      drag_(new DragToMove(title_)) {
  setObjectName("panelHeader");
  title_->setObjectName("panelTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setCursor(Qt::SizeAllCursor);

  pin_->setObjectName("pinButton");
  pin_->setCheckable(true);
  pin_->setText(qtText(texts::pinShort));
  pin_->setToolTip(qtText(texts::pin));
  pin_->setAccessibleName(qtText(texts::pin));
  // clicked and not toggled: setChecked emits toggled but not clicked. Qt has already flipped the
  // check mark when this arrives.
  connect(pin_, &QToolButton::clicked, this, &PanelHeader::pinToggled);

  collapse_->setObjectName("collapseButton");
  collapse_->setText(QStringLiteral("—"));
  collapse_->setToolTip(qtText(texts::collapse));
  collapse_->setAccessibleName(qtText(texts::collapse));
  connect(collapse_, &QToolButton::clicked, this, &PanelHeader::collapseClicked);

  more_->setObjectName("moreButton");
  more_->setText(QStringLiteral("⋯"));
  more_->setToolTip(qtText(texts::more));
  more_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(more_);
  menu->addAction(qtText(texts::quit), this, &PanelHeader::quitChosen)->setObjectName("quitAction");
  more_->setMenu(menu);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 6, 6);
  // The stretch of 1 gives the title all the spare width, which also widens the area that can be
  // dragged.
  row->addWidget(title_, 1);
  row->addWidget(pin_);
  row->addWidget(collapse_);
  row->addWidget(more_);
}

void PanelHeader::showPinned(bool pinned) {
  const QSignalBlocker quiet(pin_);
  pin_->setChecked(pinned);
}

}  // namespace quiv::desktop
