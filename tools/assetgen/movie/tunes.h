#pragma once
// The three radio tunes, synthesised from their scores. Plain arithmetic only (no libm
// transcendental functions, whose last bits differ between CPUs), so the samples, and the
// movie built from them, are the same on every machine.
#include <cstdint>
#include <string>
#include <vector>

namespace tunes {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;
// 380 MPEG frames of 1152: 9.93 s, so a tune restarting every 10 s leaves a short gap.
inline constexpr int kSamplesPerClip = 437760;
inline constexpr int kTuneCount = 3;

struct TuneInfo {
  std::string name;
  int beats;  // in the clip
  int beatsPerBar;
  int samplesPerBeat;  // beats * samplesPerBeat == kSamplesPerClip
};

TuneInfo info(int tune);  // tune 0, 1 or 2

// Interleaved stereo, kSamplesPerClip frames.
std::vector<int16_t> render(int tune);

// sin(2 pi x), from a polynomial.
double sineCycles(double x);

}  // namespace tunes
