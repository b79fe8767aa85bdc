#pragma once
// The intro movie: the radio that plays three tunes, and its stored block.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "swf_writer.h"

namespace intro {

inline constexpr int kFramesPerSection = 120;
inline constexpr int kFrameCount = 3 * kFramesPerSection + 1;
inline constexpr uint32_t kWantedLength = 516834;  // the movie's length in the window definition

struct Clip {
  QByteArray mp3Frames;
  int seekSamples = 0;  // encoder delay plus decoder delay
};

// What stands on the stage after a frame: depth -> character and matrix. The generator keeps
// it only to draw its frames for a person to look at.
struct Placed {
  uint16_t id;
  swf::writer::Matrix matrix;
};
using Stage = std::map<uint16_t, Placed>;

struct Movie {
  QByteArray swf;
  std::vector<Stage> frames;                      // after each frame's tags
  std::map<uint16_t, swf::writer::Shape> shapes;  // by character id
  std::map<uint16_t, swf::writer::ColormappedBitmap> bitmaps;
  std::map<uint16_t, swf::writer::Button2> buttons;
  uint32_t paddingBytes = 0;  // the ignored tag filling up to length
};

// padTo: the whole file's length, reached with an ignored Metadata tag; no padding when the
// movie is already that long or longer.
Movie build(const std::array<Clip, 3>& clips, std::optional<uint32_t> padTo);

// The animation control's block: the movie and the control's fifteen settings.
QByteArray storedState(const QByteArray& swf);

inline constexpr const char* kMovieFileName = "intro.swf";

}  // namespace intro
