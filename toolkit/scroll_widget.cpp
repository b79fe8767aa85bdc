#include "toolkit/scroll_widget.h"

#include <qdrawutil.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

namespace tk {

namespace {

// The black triangle of an arrow button, pointing left or right, pushed in by a pixel while
// the button is held.
void drawArrowGlyph(QPainter& p, const QRect& button, bool left, bool held, const QColor& color) {
  const int n = std::max(2, (std::min(button.width(), button.height()) + 2) / 4);
  const int x0 = button.x() + (button.width() - n) / 2 + (held ? 1 : 0);
  const int cy = button.y() + (button.height() - 1) / 2 + (held ? 1 : 0);
  for (int i = 0; i < n; ++i) {
    const int x = left ? x0 + i : x0 + n - 1 - i;
    p.fillRect(x, cy - i, 1, 2 * i + 1, color);
  }
}

void drawArrowButton(QPainter& p, const QRect& r, const QPalette& pal, bool left, bool held) {
  if (r.isEmpty()) return;
  const QBrush& face = pal.brush(QPalette::Button);
  if (held)
    qDrawPlainRect(&p, r, pal.color(QPalette::Dark), 1, &face);
  else
    qDrawWinButton(&p, r, pal, false, &face);
  drawArrowGlyph(p, r, left, held, pal.color(QPalette::ButtonText));
}

// A part of the track: a light checker, dark while the button holds it. The checker is an
// opaque tile, which fills as fast as a plain colour does; a pattern brush is blended pixel by
// pixel.
void drawTrack(QPainter& p, const QRect& r, const QPalette& pal, bool held) {
  if (r.isEmpty()) return;
  const QRgb a = pal.color(held ? QPalette::Dark : QPalette::Button).rgb();
  const QRgb b = pal.color(held ? QPalette::Shadow : QPalette::Light).rgb();
  QImage tile(64, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y) {
    auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
    for (int x = 0; x < 64; ++x) line[x] = (x + y) % 2 ? b : a;
  }
  p.fillRect(r, QBrush(tile));
}

}  // namespace

ScrollWidget::ScrollWidget(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  // Qt's default for a horizontal bar has Right lowering the value; the keys are ours below.
  setInvertedControls(false);
  setTracking(false);
  setFocusPolicy(Qt::StrongFocus);
}

QRect ScrollWidget::partRect(QStyle::SubControl part) const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  return style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, this);
}

QStyle::SubControl ScrollWidget::heldPart() const {
  if (held_ == QStyle::SC_None || held_ == QStyle::SC_ScrollBarSlider) return held_;
  // A held track part stays held as the thumb walks towards the pointer, and shows it only
  // while the pointer is still on it.
  return partRect(held_).contains(pointer_) ? held_ : QStyle::SC_None;
}

bool ScrollWidget::event(QEvent* e) {
  const bool done = QScrollBar::event(e);
  // The style, polishing the bar for its own drawing, asks for hover events to light the part
  // under the pointer, and has what lies beneath painted first for its rounded corners. Here
  // nothing lights up, and the parts cover the whole bar.
  if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange) {
    setAttribute(Qt::WA_Hover, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  return done;
}

void ScrollWidget::paintEvent(QPaintEvent*) {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  const QStyle* s = style();
  auto part = [&](QStyle::SubControl sc) {
    return s->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this);
  };
  const QRect subLine = part(QStyle::SC_ScrollBarSubLine);
  const QRect addLine = part(QStyle::SC_ScrollBarAddLine);
  const QRect subPage = part(QStyle::SC_ScrollBarSubPage);
  const QRect addPage = part(QStyle::SC_ScrollBarAddPage);
  const QRect thumb = part(QStyle::SC_ScrollBarSlider);
  const QStyle::SubControl held = heldPart();

  QPainter p(this);
  const QPalette& pal = palette();
  drawTrack(p, subPage, pal, held == QStyle::SC_ScrollBarSubPage);
  drawTrack(p, addPage, pal, held == QStyle::SC_ScrollBarAddPage);
  drawArrowButton(p, subLine, pal, true, held == QStyle::SC_ScrollBarSubLine);
  drawArrowButton(p, addLine, pal, false, held == QStyle::SC_ScrollBarAddLine);
  // The thumb stays raised while it is dragged.
  if (!thumb.isEmpty()) qDrawWinButton(&p, thumb, pal, false, &pal.brush(QPalette::Button));
  thumbShown_ = thumb;
}

void ScrollWidget::sliderChange(SliderChange change) {
  // A new value moves the thumb and nothing else, unless a held track part grows or shrinks
  // with it: where the thumb was and where it goes are all that need painting.
  const bool pageHeld =
      held_ == QStyle::SC_ScrollBarAddPage || held_ == QStyle::SC_ScrollBarSubPage;
  if (change != SliderValueChange || pageHeld) {
    QScrollBar::sliderChange(change);
    return;
  }
  update(thumbShown_);
  thumbShown_ = partRect(QStyle::SC_ScrollBarSlider);
  update(thumbShown_);
}

void ScrollWidget::mousePressEvent(QMouseEvent* e) {
  // The part QScrollBar will hold for this press, found as it finds it. (A middle-button press
  // holds the thumb, which looks no different.)
  if (repeatAction() != SliderNoAction) held_ = QStyle::SC_None;
  if (e->button() == Qt::LeftButton && !(e->buttons() & ~e->button()) && minimum() != maximum()) {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    held_ =
        style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, e->position().toPoint(), this);
    const bool page = held_ == QStyle::SC_ScrollBarAddPage || held_ == QStyle::SC_ScrollBarSubPage;
    if (page && style()->styleHint(QStyle::SH_ScrollBar_LeftClickAbsolutePosition, &opt, this))
      held_ = QStyle::SC_ScrollBarSlider;
    pointer_ = e->position().toPoint();
  }
  QScrollBar::mousePressEvent(e);
}

void ScrollWidget::mouseMoveEvent(QMouseEvent* e) {
  const QStyle::SubControl before = heldPart();
  pointer_ = e->position().toPoint();
  const QStyle::SubControl now = heldPart();
  // QScrollBar repaints a part the pointer leaves, but not one it comes back to.
  if (now != before) update(partRect(now == QStyle::SC_None ? before : now));
  QScrollBar::mouseMoveEvent(e);
}

void ScrollWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!(e->buttons() & ~e->button())) held_ = QStyle::SC_None;
  QScrollBar::mouseReleaseEvent(e);
}

void ScrollWidget::hideEvent(QHideEvent* e) {
  held_ = QStyle::SC_None;
  QScrollBar::hideEvent(e);
}

void ScrollWidget::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      triggerAction(SliderSingleStepSub);
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      triggerAction(SliderSingleStepAdd);
      break;
    case Qt::Key_PageUp:
      triggerAction(SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      triggerAction(SliderPageStepAdd);
      break;
    case Qt::Key_Home:
      triggerAction(SliderToMinimum);
      break;
    case Qt::Key_End:
      triggerAction(SliderToMaximum);
      break;
    default:
      QScrollBar::keyPressEvent(e);
      return;
  }
  e->accept();
}

}  // namespace tk
