#pragma once
// The built controls as handlers see them: the properties they read and write, with the
// toolkit's value types (16-bit integers, -1/0 truth values, 0x00BBGGRR colours, QString texts).
// Each control owns nothing; its surface is a Qt widget inside the form's window.
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <string_view>

#include "toolkit/definition.h"
#include "toolkit/errors.h"

class QWidget;

namespace tk {

class Form;

// A native window handle (an X11 window id on this desktop).
using Handle = uintptr_t;

// Any window of the toolkit: the form or a control with its own surface.
class Window {
 public:
  virtual ~Window() = default;
  virtual Handle hWnd() const = 0;
};

class Control : public Window {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() override;

  Kind kind() const { return record_.kind; }
  std::string_view name() const { return record_.name; }
  bool isArrayMember() const { return record_.index >= 0; }
  const ControlRecord& record() const { return record_; }
  // The container, or nullptr for a direct child of the form.
  Control* container() const { return container_; }
  int16_t tabIndex() const { return record_.tabIndex; }

  // The member's array index; raises 343 "Object not an array" on a single control.
  int16_t Index() const;

  // The control's own flag: -1 or 0. A control is seen only when it and every container
  // above it are visible; each keeps its own flag.
  int16_t Visible() const;
  void setVisible(int16_t value);

  // Raises 438 on a label, which has no surface of its own.
  Handle hWnd() const override;

  // Whether Tab or a click could put the keyboard focus here now: a kind that takes it,
  // visible together with all its containers. Covered controls still qualify.
  bool canTakeFocus() const;

  // The surface (a label's too: labels are drawn by a widget lying beneath every sibling).
  // For the start-up code and tests; handlers never touch it.
  QWidget* widget() const { return widget_; }

 protected:
  Control(Form& form, const ControlRecord& record, Control* container);
  void setWidget(QWidget* widget) { widget_ = widget; }
  Form& form() const { return form_; }

 private:
  friend class Form;
  Form& form_;
  const ControlRecord& record_;
  Control* container_;
  QWidget* widget_ = nullptr;
  bool visible_ = true;
};

class PictureBox : public Control {
 public:
  static constexpr Kind kKind = Kind::PictureBox;
  // The decoded picture (null when the file could not be read).
  const QImage& picture() const;
  int borderWidth() const;  // pixels: 1 for the flat border, 0 without
 private:
  friend class Form;
  using Control::Control;
};

class Frame : public Control {
 public:
  static constexpr Kind kKind = Kind::Frame;

 private:
  friend class Form;
  using Control::Control;
};

class CommandButton : public Control {
 public:
  static constexpr Kind kKind = Kind::CommandButton;
  QString Caption() const;
  void setCaption(const QString& caption);
  uint32_t BackColor() const;
  void setBackColor(uint32_t color);

 private:
  friend class Form;
  using Control::Control;
};

class Label : public Control {
 public:
  static constexpr Kind kKind = Kind::Label;
  QString Caption() const;
  void setCaption(const QString& caption);

 private:
  friend class Form;
  using Control::Control;
};

class HScrollBar : public Control {
 public:
  static constexpr Kind kKind = Kind::HScrollBar;
  int16_t Min() const;
  int16_t Max() const;
  int16_t Value() const;
  // Raises Change when the value differs, as any change does.
  void setValue(int16_t value);
  int16_t SmallChange() const;
  int16_t LargeChange() const;

 private:
  friend class Form;
  using Control::Control;
};

// An outside component chosen by its ProgID; the toolkit hands it its stored block and
// reads nothing in it.
class ActiveXControl : public Control {
 public:
  static constexpr Kind kKind = Kind::ActiveX;
  std::string_view progId() const;
  // The component's widget, or nullptr where no component is registered for the ProgID
  // (the control's place then holds an empty child window of its size).
  QWidget* component() const { return component_; }

 private:
  friend class Form;
  using Control::Control;
  QWidget* component_ = nullptr;
};

// The members of one control array, reached by a 16-bit index.
template <class T>
class ControlArray {
 public:
  ControlArray() = default;
  // Raises 9 "Subscript out of range" for an index that names no member.
  T& operator()(int16_t index) const {
    auto it = members_.find(index);
    if (it == members_.end()) throw RuntimeError::subscriptOutOfRange();
    return *it->second;
  }
  std::size_t count() const { return members_.size(); }
  const std::map<int16_t, T*>& members() const { return members_; }

 private:
  friend class Form;
  std::map<int16_t, T*> members_;
};

}  // namespace tk
