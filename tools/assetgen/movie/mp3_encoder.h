#pragma once
// The tunes as MP3 for the movie's event sounds, encoded with libmp3lame.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace mp3 {

struct Encoded {
  QByteArray frames;  // MPEG-1 Layer III frames only: no Info frame, no ID3 tag
  int frameCount = 0;
  int encoderDelay = 0;  // samples LAME puts before the first input sample
};

// Constant bit rate, joint stereo, 44.1 kHz; pcm is interleaved stereo.
Encoded encode(const std::vector<int16_t>& pcm, int kbps);

// The decoder's own delay, which comes on top of the encoder's: every layer III decoder's
// output starts 529 samples late.
inline constexpr int kDecoderDelay = 529;

}  // namespace mp3
