/*
 * Passes handlers' property reads and writes on to Qt widgets, while the array index and ProgID
 * come from the constant record. Form's constructor makes each control first, then its widget, and
 * joins them with setWidget(); until then widget_ is null and the accessors that use it must not
 * run. The unchecked casts rely on that constructor pairing each kind with its widget class.
 */
#include "toolkit/controls.h"

#include "toolkit/basic.h"
#include "toolkit/form.h"
#include "toolkit/widgets_p.h"

namespace tk {

Control::Control(Form& form, const ControlRecord& record, Control* container)
    : form_(form),
      record_(record),
      container_(container),
      visible_(record.visible.value_or(true)) {}

Control::~Control() = default;

int16_t Control::Index() const {
  if (!isArrayMember()) throw RuntimeError(343, "Object not an array");
  return record_.index;
}

int16_t Control::Visible() const { return visible_ ? True : False; }

// Any nonzero value shows the control, so writing 1 reads back as -1.
void Control::setVisible(int16_t value) {
  visible_ = value != 0;
  widget_->setVisible(visible_);
}

Handle Control::hWnd() const {
  if (kind() == Kind::Label)
    throw RuntimeError(438, "Object doesn't support this property or method");
  return Handle(widget_->winId());
}

bool Control::canTakeFocus() const {
  switch (kind()) {
    case Kind::Label:
    case Kind::Frame:
    case Kind::Form:
      return false;
    default:
      break;
  }
  QWidget* w = widget_;
  // The control's own widget is a holder set to Qt::NoFocus, so the test must look at the
  // component inside it.
  if (kind() == Kind::ActiveX) {
    auto* self = static_cast<const ActiveXControl*>(this);
    if (!self->component()) return false;
    w = self->component();
  }
  // isVisibleTo() follows the hidden flags up to the window, so the window itself need not be
  // shown yet.
  return w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(w->window());
}

const QImage& PictureBox::picture() const {
  return static_cast<PictureWidget*>(widget())->picture();
}

int PictureBox::borderWidth() const { return static_cast<PictureWidget*>(widget())->border(); }

QString CommandButton::Caption() const { return static_cast<ButtonWidget*>(widget())->caption(); }
void CommandButton::setCaption(const QString& caption) {
  static_cast<ButtonWidget*>(widget())->setCaption(caption);
}
uint32_t CommandButton::BackColor() const {
  return static_cast<ButtonWidget*>(widget())->backColor();
}
void CommandButton::setBackColor(uint32_t color) {
  static_cast<ButtonWidget*>(widget())->setBackColor(color);
}

QString Label::Caption() const { return static_cast<LabelWidget*>(widget())->caption(); }
void Label::setCaption(const QString& caption) {
  static_cast<LabelWidget*>(widget())->setCaption(caption);
}

int16_t HScrollBar::Min() const { return int16_t(static_cast<QScrollBar*>(widget())->minimum()); }
int16_t HScrollBar::Max() const { return int16_t(static_cast<QScrollBar*>(widget())->maximum()); }
int16_t HScrollBar::Value() const { return int16_t(static_cast<QScrollBar*>(widget())->value()); }
void HScrollBar::setValue(int16_t value) {
  auto* bar = static_cast<QScrollBar*>(widget());
  // QScrollBar would silently clamp: with Max 10, writing 11 raises 380 here and leaves the bar
  // unchanged. An accepted new value emits valueChanged, from which Form raises Change before this
  // returns.
  if (value < bar->minimum() || value > bar->maximum())
    throw RuntimeError(380, "Invalid property value");
  bar->setValue(value);
}
int16_t HScrollBar::SmallChange() const {
  return int16_t(static_cast<QScrollBar*>(widget())->singleStep());
}
int16_t HScrollBar::LargeChange() const {
  return int16_t(static_cast<QScrollBar*>(widget())->pageStep());
}

std::string_view ActiveXControl::progId() const { return record().progId.value_or(""); }

}  // namespace tk
