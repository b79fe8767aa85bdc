#pragma once
// The window definition as constant data: one record for the window and one per control, in
// stored order (depth-first, a container before its children, the first stored child on top).
// A setting a record leaves empty takes its kind's default.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tk {

enum class Kind { Form, PictureBox, Frame, CommandButton, Label, HScrollBar, ActiveX };

struct FontDef {
  std::string_view face;
  double points;    // precision of a ten-thousandth of a point
  int weight;       // 400 regular, 700 bold
  int charset = 0;  // 0 ANSI
};

// The window's own record.
struct FormRecord {
  std::string_view name;
  std::string_view caption;
  int32_t clientLeft, clientTop, clientWidth, clientHeight;  // twips
  uint32_t backColor;
  int borderStyle;   // 1 fixed single, 2 sizable
  bool maxButton;
  FontDef font;
  std::string_view icon;       // asset file (ICO)
  std::string_view mouseIcon;  // asset file (CUR); not in effect without MousePointer 99
};

// A reference to a control's container: a single control by name, or an array member.
struct ContainerRef {
  std::string_view name;
  int16_t index = -1;  // -1: not an array member
};

struct ControlRecord {
  Kind kind;
  std::string_view name;
  int16_t index = -1;          // array index, -1 for a single control
  ContainerRef container;      // the form's name for its direct children
  int16_t left = 0, top = 0;   // twips, relative to the container's client area
  int16_t width = 0, height = 0;
  int16_t tabIndex = 0;

  // Settings; empty means "not stored".
  std::optional<std::string_view> caption;
  std::optional<uint32_t> backColor;
  std::optional<uint32_t> foreColor;
  std::optional<FontDef> font;
  std::optional<int> borderStyle;   // 0 none, 1 fixed single
  std::optional<int> appearance;    // 0 flat, 1 three-dimensional
  std::optional<int> alignment;     // labels: 0 left, 1 right, 2 centred
  std::optional<int> style;         // buttons: 0 standard, 1 graphical
  std::optional<bool> visible;
  std::optional<int> mousePointer;  // 0 default, 99 custom
  std::optional<std::string_view> mouseIcon;  // asset file (CUR)
  std::optional<std::string_view> picture;    // asset file
  std::optional<bool> autoSize;
  std::optional<bool> autoRedraw;
  std::optional<int16_t> max;       // scroll bar
  std::optional<std::string_view> progId;       // ActiveX
  std::optional<std::string_view> storedState;  // ActiveX: asset file of its stored block
  std::optional<uint32_t> extra;    // ActiveX: the further 32-bit setting
};

struct Definition {
  FormRecord form;
  std::span<const ControlRecord> controls;  // stored order
};

}  // namespace tk
