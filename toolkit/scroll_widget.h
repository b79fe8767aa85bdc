#pragma once
// The horizontal scroll bar's surface. Private to the toolkit.
#include <QPoint>
#include <QScrollBar>
#include <QStyle>

namespace tk {

// Behaves as QScrollBar does, with the keys of the desktop the definition was made for (Left/Up
// lower by the small change, Right/Down raise, PageUp/PageDown by the large change, Home/End to
// the ends), and looks as that desktop draws one: raised arrow buttons at the ends, a checkered
// track, a raised thumb; a held arrow flat and its glyph pushed in, a held track part dark.
// Each part is drawn on the rectangle that the style gives QScrollBar to hit-test it.
class ScrollWidget : public QScrollBar {
 public:
  explicit ScrollWidget(QWidget* parent);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // QScrollBar repaints the part it presses or lets go within its own handlers, so what is
  // held is known here first.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void sliderChange(SliderChange change) override;

 private:
  QRect partRect(QStyle::SubControl part) const;
  // The part the mouse holds down, as it is drawn: none while the pointer is off it.
  QStyle::SubControl heldPart() const;

  QStyle::SubControl held_ = QStyle::SC_None;
  QPoint pointer_;
  QRect thumbShown_;  // where the last paint put the thumb, or a later value has asked for it
};

}  // namespace tk
