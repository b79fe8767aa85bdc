#pragma once
// The constants of the SWF subset we read and write, in one place, so that the asset
// generator and the player's reader cannot drift apart.
#include <cstdint>

namespace swf {

inline constexpr int kTwipsPerPixel = 20;

enum class Tag : uint16_t {
  End = 0,
  ShowFrame = 1,
  DefineShape = 2,
  PlaceObject = 4,
  RemoveObject = 5,
  DefineButton = 7,
  SetBackgroundColor = 9,
  DoAction = 12,
  DefineSound = 14,
  StartSound = 15,
  DefineButtonSound = 17,
  SoundStreamHead = 18,
  SoundStreamBlock = 19,
  DefineBitsLossless = 20,
  DefineShape2 = 22,
  DefineButtonCxform = 23,
  PlaceObject2 = 26,
  RemoveObject2 = 28,
  DefineShape3 = 32,
  DefineButton2 = 34,
  DefineBitsLossless2 = 36,
  FrameLabel = 43,
  SoundStreamHead2 = 45,
};

enum class Action : uint8_t {
  End = 0x00,
  NextFrame = 0x04,
  PreviousFrame = 0x05,
  Play = 0x06,
  Stop = 0x07,
  ToggleQuality = 0x08,
  StopSounds = 0x09,
  GotoFrame = 0x81,  // payload: UI16 frame, 0-based
  GetURL = 0x83,
  WaitForFrame = 0x8A,
  SetTarget = 0x8B,
  GoToLabel = 0x8C,
};

// Button record state flags (DefineButton/DefineButton2 character records).
enum ButtonState : uint8_t {
  kStateUp = 0x01,
  kStateOver = 0x02,
  kStateDown = 0x04,
  kStateHitTest = 0x08,
};

// DefineButton2 condition flags (the 16-bit CondFlags word as read little-endian).
enum ButtonCondition : uint16_t {
  kCondIdleToOverUp = 0x0001,
  kCondOverUpToIdle = 0x0002,
  kCondOverUpToOverDown = 0x0004,
  kCondOverDownToOverUp = 0x0008,
  kCondOverDownToOutDown = 0x0010,
  kCondOutDownToOverDown = 0x0020,
  kCondOutDownToIdle = 0x0040,
  kCondIdleToOverDown = 0x0080,
  kCondOverDownToIdle = 0x0100,
};

// Fill style types.
enum FillType : uint8_t {
  kFillSolid = 0x00,
  kFillLinearGradient = 0x10,
  kFillRadialGradient = 0x12,
  kFillFocalGradient = 0x13,
  kFillRepeatingBitmap = 0x40,
  kFillClippedBitmap = 0x41,
  kFillRepeatingBitmapHard = 0x42,  // not smoothed
  kFillClippedBitmapHard = 0x43,    // not smoothed
};

// DefineBitsLossless formats.
enum BitmapFormat : uint8_t {
  kBitmapColormapped8 = 3,
  kBitmapRgb15 = 4,
  kBitmapRgb24 = 5,
};

// Sound formats (SoundFormat UB[4]).
enum SoundFormat : uint8_t {
  kSoundRawNative = 0,
  kSoundAdpcm = 1,
  kSoundMp3 = 2,
  kSoundRawLittle = 3,
};

}  // namespace swf
