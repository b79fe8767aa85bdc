#pragma once
// A small window of every kind, arranged so that each rule of the layer shows somewhere:
// a picture over a button, a label stored before the scroll bar it lies under, a button
// running past its frame's edge, a hidden frame with a visible button, array members with
// gaps. 300 x 200 pixels.
#include "toolkit/definition.h"

namespace small_form {

using tk::ControlRecord;
using tk::FontDef;
using tk::Kind;

inline constexpr FontDef kArialBlack12{"Arial Black", 12, 700};
inline constexpr FontDef kArialBlack975{"Arial Black", 9.75, 700};
inline constexpr FontDef kSans975{"MS Sans Serif", 9.75, 400};
inline constexpr FontDef kSans975Bold{"MS Sans Serif", 9.75, 700};
inline constexpr FontDef kSans18Bold{"MS Sans Serif", 18, 700};

// Each record names only the settings it stores, as the definition does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
inline const ControlRecord* records() {
  static const ControlRecord r[] = {
      // Pixels times 15: Cover at 0,0 covers the top-left of Under.
      {.kind = Kind::PictureBox, .name = "Cover", .container = {"Test"}, .left = 0, .top = 0,
       .width = 300, .height = 150, .tabIndex = 5, .borderStyle = 0, .appearance = 0,
       .picture = "tk_green.bmp", .autoSize = true},
      // Stored a bit too small: AutoSize gives 30 x 24 plus the flat border.
      {.kind = Kind::PictureBox, .name = "Box", .container = {"Test"}, .left = 2250, .top = 0,
       .width = 15, .height = 15, .tabIndex = 3, .backColor = 0x80000005, .appearance = 0,
       .mousePointer = 99, .mouseIcon = "tk_hand.cur", .picture = "tk_blue.gif",
       .autoSize = true},
      {.kind = Kind::CommandButton, .name = "Under", .container = {"Test"}, .left = 150,
       .top = 75, .width = 1500, .height = 450, .tabIndex = 4, .caption = "UNDER",
       .backColor = 0x0000FFFF, .font = kArialBlack12, .style = 1, .mousePointer = 99,
       .mouseIcon = "tk_hand.cur"},
      {.kind = Kind::Frame, .name = "Page", .index = 0, .container = {"Test"}, .left = 0,
       .top = 600, .width = 1500, .height = 750, .tabIndex = 6, .backColor = 0x00E0E0E0,
       .borderStyle = 0},
      // Runs 20 pixels past the right edge of its page.
      {.kind = Kind::CommandButton, .name = "Btn", .container = {"Page", 0}, .left = 1200,
       .top = 150, .width = 600, .height = 300, .tabIndex = 7, .caption = "OK",
       .backColor = 0x00FFFF00, .font = kArialBlack975, .style = 1},
      {.kind = Kind::PictureBox, .name = "pic", .index = 2, .container = {"Page", 0},
       .left = 0, .top = 0, .width = 300, .height = 150, .tabIndex = 8, .borderStyle = 0,
       .picture = "tk_green.bmp", .autoSize = true},
      {.kind = Kind::Frame, .name = "Page", .index = 1, .container = {"Test"}, .left = 0,
       .top = 600, .width = 1500, .height = 750, .tabIndex = 9, .backColor = 0x00E0E0E0,
       .borderStyle = 0, .visible = false},
      {.kind = Kind::CommandButton, .name = "Hidden", .container = {"Page", 1}, .left = 0,
       .top = 0, .width = 600, .height = 300, .tabIndex = 10, .caption = "H",
       .backColor = 0x00FFFFFF, .font = kArialBlack975, .style = 1},
      {.kind = Kind::PictureBox, .name = "pic", .index = 5, .container = {"Page", 1},
       .left = 0, .top = 0, .width = 300, .height = 150, .tabIndex = 11, .borderStyle = 0,
       .visible = false, .picture = "tk_green.bmp", .autoSize = true},
      // Stored before the scroll bar it overlaps, and still beneath it.
      {.kind = Kind::Label, .name = "Cap", .container = {"Test"}, .left = 0, .top = 1500,
       .width = 3000, .height = 450, .tabIndex = 0, .caption = "Hello", .backColor = 0x80000005,
       .foreColor = 0x00000000, .font = kSans18Bold, .alignment = 2,
       .mouseIcon = "tk_hand.cur"},
      {.kind = Kind::HScrollBar, .name = "Bar", .container = {"Test"}, .left = 0, .top = 1800,
       .width = 3000, .height = 255, .tabIndex = 1, .max = 10},
      {.kind = Kind::Label, .name = "Small", .container = {"Test"}, .left = 3750, .top = 2250,
       .width = 600, .height = 300, .tabIndex = 2, .caption = "", .backColor = 0x8000000F,
       .foreColor = 0x00FFFFFF, .font = kSans975Bold},
      {.kind = Kind::ActiveX, .name = "Ax", .container = {"Test"}, .left = 3000, .top = 2250,
       .width = 600, .height = 450, .tabIndex = 12, .progId = "Test.Component"},
  };
  return r;
}
#pragma GCC diagnostic pop
inline constexpr int kCount = 13;

inline tk::Definition definition() {
  return {{.name = "Test",
           .caption = "Small form",
           .clientLeft = 60,
           .clientTop = 345,
           .clientWidth = 4500,
           .clientHeight = 3000,
           .backColor = 0x00C0B0FF,
           .borderStyle = 1,
           .maxButton = false,
           .font = kSans975,
           .icon = "",
           .mouseIcon = "tk_hand.cur"},
          {records(), kCount}};
}

}  // namespace small_form
