#pragma once
// Layout of the block the window definition keeps for the animation control: the movie and
// the control's settings, as the control stores its own state. Shared by the asset generator
// (which writes it) and the player (which reads it).
#include <cstdint>

namespace swf::stored {

inline constexpr uint32_t kSignature = 0x55665566;
inline constexpr uint32_t kUnnamedValue = 0x00000300;
inline constexpr uint32_t kExtentHigh = 0x0040;  // high 16 bits of both extents
inline constexpr uint16_t kExtentWidth = 2910;   // HIMETRIC, 110 px at 96 dpi
inline constexpr uint16_t kExtentHeight = 2725;  // HIMETRIC, 103 px at 96 dpi
inline constexpr int kSettingCount = 15;

// OLE variant type codes of the settings.
inline constexpr uint16_t kTypeText = 8;
inline constexpr uint16_t kTypeBool = 11;

// Order: signature u32, movie length u32, movie bytes, unnamed u32, extent width u32,
// extent height u32, then kSettingCount settings, each u16 type code and its value:
// text: u32 byte count including the closing UTF-16 zero, UTF-16LE text, u16 0;
// bool: i16, -1 true / 0 false.

}  // namespace swf::stored
