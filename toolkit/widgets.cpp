#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "toolkit/form.h"
#include "toolkit/units.h"
#include "toolkit/widgets_p.h"

namespace tk {

// Every surface here paints all of its rectangle, so Qt need not clear it first, and a
// parent's repaint may leave out what its children cover.
static void paintsItsWholeRect(QWidget* w) { w->setAttribute(Qt::WA_OpaquePaintEvent); }

FormWindow::FormWindow(uint32_t backColor) : backColor_(backColor) { paintsItsWholeRect(this); }

void FormWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), resolveColor(backColor_, palette()));
}

PictureWidget::PictureWidget(Form& form, Control& control, QWidget* parent, uint32_t backColor,
                             int border, bool threeD)
    : QWidget(parent),
      form_(form),
      control_(control),
      backColor_(backColor),
      border_(border),
      threeD_(threeD) {
  paintsItsWholeRect(this);
  setFocusPolicy(Qt::StrongFocus);
}

void PictureWidget::setPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect client = rect().adjusted(border_, border_, -border_, -border_);
  // The back colour shows only where the picture does not reach; AutoSize leaves no such place.
  const QRect shown =
      picture_.isNull() ? QRect() : QRect(client.topLeft(), picture_.size()) & client;
  if (shown != client) {
    const QColor back = resolveColor(backColor_, palette());
    for (const QRect& r : QRegion(client) - shown) p.fillRect(r, back);
  }
  if (!shown.isEmpty()) p.drawImage(shown.topLeft(), picture_, QRect(QPoint(0, 0), shown.size()));
  if (border_ > 0) {
    if (threeD_) {
      qDrawWinPanel(&p, rect(), palette(), true);
    } else {
      // The one-pixel line round the edge.
      const QColor line = resolveColor(syscolor::kWindowText, palette());
      const QRect r = rect();
      p.fillRect(r.x(), r.y(), r.width(), 1, line);
      p.fillRect(r.x(), r.bottom(), r.width(), 1, line);
      p.fillRect(r.x(), r.y() + 1, 1, r.height() - 2, line);
      p.fillRect(r.right(), r.y() + 1, 1, r.height() - 2, line);
    }
  }
}

void PictureWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = true;
  QWidget::mousePressEvent(e);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* e) {
  const bool click =
      e->button() == Qt::LeftButton && pressed_ && rect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton) pressed_ = false;
  QWidget::mouseReleaseEvent(e);
  if (click) form_.raiseEvent(control_, Event::Click);
}

FrameWidget::FrameWidget(QWidget* parent, uint32_t backColor)
    : QWidget(parent), backColor_(backColor) {
  paintsItsWholeRect(this);
  setFocusPolicy(Qt::NoFocus);
}

void FrameWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), resolveColor(backColor_, palette()));
}

ButtonWidget::ButtonWidget(QWidget* parent, QString caption, uint32_t backColor, bool graphical)
    : QPushButton(parent),
      caption_(std::move(caption)),
      backColor_(backColor),
      graphical_(graphical) {
  paintsItsWholeRect(this);
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
  // The first accessible name wakes the accessibility bridge, which waits for its bus
  // connection (and without a session bus, for a failed attempt to start one): not before
  // the window's first paint.
  QTimer::singleShot(0, this, [this] { setAccessibleName(caption_); });
}

void ButtonWidget::setCaption(QString caption) {
  caption_ = std::move(caption);
  setAccessibleName(caption_);
  update();
}

void ButtonWidget::setBackColor(uint32_t color) {
  backColor_ = color;
  update();
}

bool ButtonWidget::event(QEvent* e) {
  const bool done = QPushButton::event(e);
  // The style's polish has what lies beneath painted first, for its rounded corners, and
  // repaints the button as the pointer comes and goes: this face covers the whole button and
  // does not light up.
  if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange) {
    setAttribute(Qt::WA_Hover, false);
    paintsItsWholeRect(this);
  }
  return done;
}

void ButtonWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QBrush face(resolveColor(graphical_ ? backColor_ : syscolor::kButtonFace, pal));
  const bool down = isDown();
  qDrawWinButton(&p, rect(), pal, down, &face);
  QRect text = rect().adjusted(3, 3, -3, -3);
  if (down) text.translate(1, 1);
  p.setFont(font());
  p.setPen(resolveColor(syscolor::kButtonText, pal));
  p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, caption_);
  if (hasFocus()) {
    // The desktop the buttons were made for marks the focus with a dotted line inside the edge.
    QPen dots(resolveColor(syscolor::kButtonText, pal), 1);
    dots.setDashPattern({1, 1});
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(4, 4, -5, -5));
  }
}

LabelWidget::LabelWidget(QWidget* parent, QString caption, uint32_t backColor, uint32_t foreColor,
                         int alignment)
    : QWidget(parent),
      caption_(std::move(caption)),
      backColor_(backColor),
      foreColor_(foreColor),
      alignment_(alignment) {
  paintsItsWholeRect(this);
  setFocusPolicy(Qt::NoFocus);
}

void LabelWidget::setCaption(QString caption) {
  caption_ = std::move(caption);
  update();
}

void LabelWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), resolveColor(backColor_, palette()));
  Qt::Alignment h = Qt::AlignLeft;
  if (alignment_ == 1) h = Qt::AlignRight;
  if (alignment_ == 2) h = Qt::AlignHCenter;
  p.setFont(font());
  p.setPen(resolveColor(foreColor_, palette()));
  p.drawText(rect(), int(h | Qt::AlignTop) | Qt::TextWordWrap, caption_);
}

}  // namespace tk
