#pragma once
// The movie's pictures: the red radio in its poses, the radio switched off, the paint of the
// rising notes, and the faces of the four tiles. Drawn by a small supersampling rasteriser of
// our own, with strokes for the labels instead of a font, so that the pixels do not depend on
// the fonts or the drawing engine of the machine that builds them.
#include <array>
#include <vector>

#include "swf_writer.h"

namespace pictures {

inline constexpr int kFrameWidth = 110;
inline constexpr int kRadioHeight = 80;                              // the upper part of the frame
inline constexpr int kStripHeight = 23;                              // the tiles below it
inline constexpr std::array<int, 4> kTileWidths = {27, 27, 27, 31};  // "1", "2", "3", "Off"
inline constexpr int kPosesPerTune = 4;

struct Picture {
  int width = 0, height = 0;
  std::vector<swf::writer::Rgb> pixels;  // rows top to bottom
};

enum class TileFace { Current, Idle, Hot };  // red; blue; green (mouse over or pressed)

Picture radio(int tune, int pose);  // tune 0..2, pose 0..kPosesPerTune-1
Picture radioOff();
Picture noteTexture(int tune);
inline constexpr int kNoteTextureSize = 20;
Picture tile(int index, TileFace face);

// A 256-entry colour table (median cut when there are more colours) and the nearest entry
// for every pixel.
swf::writer::ColormappedBitmap colormapped(const Picture& picture);

}  // namespace pictures
