/*
 * Paints each control's face by hand in paintEvent, with colours kept as raw uint32_t values and
 * resolved against the palette at every paint. Setters store the new value and ask for a repaint,
 * so nothing is drawn outside paintEvent. PictureWidget alone reports back: a left press and then
 * a release inside it raise Click on its form.
 */
#pragma once
// The Qt surfaces of the control kinds. Private to the toolkit.
#include <QImage>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "toolkit/scroll_widget.h"

namespace tk {

class Control;
class Form;

// The form's client area.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(uint32_t backColor);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  uint32_t backColor_;
};

class PictureWidget : public QWidget {
 public:
  PictureWidget(Form& form, Control& control, QWidget* parent, uint32_t backColor, int border,
                bool threeD);
  void setPicture(QImage picture);
  const QImage& picture() const { return picture_; }
  int border() const { return border_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // Held by reference, so the form and the control must outlive the widget.
  Form& form_;
  Control& control_;
  QImage picture_;
  uint32_t backColor_;
  int border_;
  bool threeD_;
  // Set by a left press and cleared by a left release, wherever that lands.
  bool pressed_ = false;
};

class FrameWidget : public QWidget {
 public:
  FrameWidget(QWidget* parent, uint32_t backColor);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  uint32_t backColor_;
};

// A command button; graphical style paints the face in BackColor, standard style in the
// system button face.
class ButtonWidget : public QPushButton {
 public:
  ButtonWidget(QWidget* parent, QString caption, uint32_t backColor, bool graphical);
  QString caption() const { return caption_; }
  void setCaption(QString caption);
  uint32_t backColor() const { return backColor_; }
  void setBackColor(uint32_t color);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  // Kept apart from QPushButton's own text, which this class leaves unset.
  QString caption_;
  uint32_t backColor_;
  bool graphical_;
};

class LabelWidget : public QWidget {
 public:
  LabelWidget(QWidget* parent, QString caption, uint32_t backColor, uint32_t foreColor,
              int alignment);
  QString caption() const { return caption_; }
  void setCaption(QString caption);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString caption_;
  uint32_t backColor_;
  uint32_t foreColor_;
  // 1 is right, 2 is centred, and other values fall back to left.
  int alignment_;
};

}  // namespace tk
