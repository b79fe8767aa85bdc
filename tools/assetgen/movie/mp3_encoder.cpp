/*
 * Interleaved 16-bit samples go through one LAME encoder into a single buffer, first from the
 * encode call and then from the flush. The finished bytes are then walked frame by frame, which
 * counts the frames and proves that nothing but whole frames of the expected kind is there. LAME
 * errors and unexpected bytes are thrown as std::runtime_error.
 */
#include "mp3_encoder.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>

namespace mp3 {

namespace {

// Frames in a stream of MPEG-1 Layer III frames, by walking their headers.
int countFrames(const QByteArray& data) {
  static constexpr int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                        112, 128, 160, 192, 224, 256, 320, 0};
  int count = 0;
  qsizetype at = 0;
  while (at + 4 <= data.size()) {
    const auto b = [&](qsizetype i) { return uint8_t(data[at + i]); };
    if (b(0) != 0xFF || (b(1) & 0xFE) != 0xFA)
      throw std::runtime_error("not an MPEG-1 layer III frame");
    const int bitrate = kBitrates[b(2) >> 4];
    if ((b(2) >> 2 & 3) != 0 || bitrate == 0)
      throw std::runtime_error("unexpected MP3 frame header");
    // A frame is 144 * bit rate / 44100 bytes, rounded down, plus one when the padding bit is set:
    // 417 or 418 at 128 kbit/s.
    at += 144 * bitrate * 1000 / 44100 + (b(2) >> 1 & 1);
    ++count;
  }
  // A cut last frame leaves at beyond the end, and one to three stray bytes leave it short of the
  // end; both are refused.
  if (at != data.size()) throw std::runtime_error("MP3 stream ends inside a frame");
  return count;
}

}  // namespace

Encoded encode(const std::vector<int16_t>& pcm, int kbps) {
  std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
  if (!lame) throw std::runtime_error("lame_init failed");
  lame_set_in_samplerate(lame.get(), 44100);
  lame_set_out_samplerate(lame.get(), 44100);
  lame_set_num_channels(lame.get(), 2);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), kbps);
  lame_set_quality(lame.get(), 2);
  // A player drops the delay itself (the sound's SeekSamples), so no Info frame that a
  // decoder might act on as well, and no tag bytes among the frames.
  lame_set_bWriteVbrTag(lame.get(), 0);
  lame_set_write_id3tag_automatic(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("lame_init_params failed");

  const int frames = int(pcm.size() / 2);
  // LAME's worst case is 1.25 bytes per sample pair plus 7200 for the encode call, and 7200 more
  // for the flush.
  std::vector<unsigned char> out(size_t(1.25 * frames + 7200 + 7200));
  int n = lame_encode_buffer_interleaved(lame.get(), const_cast<short*>(pcm.data()), frames,
                                         out.data(), int(out.size()));
  if (n < 0) throw std::runtime_error("lame_encode_buffer_interleaved failed");
  int m = lame_encode_flush(lame.get(), out.data() + n, int(out.size()) - n);
  if (m < 0) throw std::runtime_error("lame_encode_flush failed");

  Encoded e;
  e.frames = QByteArray(reinterpret_cast<const char*>(out.data()), n + m);
  e.frameCount = countFrames(e.frames);
  e.encoderDelay = lame_get_encoder_delay(lame.get());
  return e;
}

}  // namespace mp3
