#pragma once
// Decodes a DefineSound's data once, at load, into the mixer's format (44,100 Hz, 16-bit
// stereo). Failures come back as a message; the reader wraps them in its error value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "movie/reader.h"

namespace movie {

struct DecodeResult {
  Sound sound;
  std::string error;  // empty on success
};

// data: the MPEG frames after the SeekSamples field. seekSamples frames are dropped from the
// start of the decoded audio and sampleCount frames kept, as the sound's header says.
DecodeResult decodeMp3(const uint8_t* data, std::size_t size, int seekSamples,
                       uint32_t sampleCount, std::size_t maxFrames);

// Uncompressed PCM, little-endian, at 5,512, 11,025, 22,050 or 44,100 Hz.
DecodeResult decodeRaw(const uint8_t* data, std::size_t size, int rateCode, bool sixteenBit,
                       bool stereo, uint32_t sampleCount, std::size_t maxFrames);

}  // namespace movie
