#include "movie/sound_decode.h"

#include <dlfcn.h>
#include <mpg123.h>

#include <algorithm>
#include <memory>

#include "movie/library_symbols.h"

namespace movie {

namespace {

// libmpg123 is needed only while the sounds are decoded, at start: each decoding loads it and
// closes it again, and once the last one ends its pages go back (no link to it, its header
// alone at build time).
class Mpg123 {
 public:
  Mpg123() : lib_(dlopen("libmpg123.so.0", RTLD_NOW | RTLD_LOCAL)) {
    if (!lib_) return;
    ok_ = bind(init, "mpg123_init") && bind(newHandle, "mpg123_new") &&
          bind(deleteHandle, "mpg123_delete") && bind(param, "mpg123_param") &&
          bind(formatNone, "mpg123_format_none") && bind(format, "mpg123_format") &&
          bind(openFeed, "mpg123_open_feed") && bind(feed, "mpg123_feed") &&
          bind(read, "mpg123_read") && bind(strerror, "mpg123_strerror") &&
          init() == MPG123_OK;  // a library just loaded sets up its tables
  }
  ~Mpg123() {
    if (lib_) dlclose(lib_);
  }
  Mpg123(const Mpg123&) = delete;
  Mpg123& operator=(const Mpg123&) = delete;
  explicit operator bool() const { return ok_; }

  decltype(&mpg123_init) init = nullptr;
  decltype(&mpg123_new) newHandle = nullptr;
  decltype(&mpg123_delete) deleteHandle = nullptr;
  decltype(&mpg123_param) param = nullptr;
  decltype(&mpg123_format_none) formatNone = nullptr;
  decltype(&mpg123_format) format = nullptr;
  decltype(&mpg123_open_feed) openFeed = nullptr;
  decltype(&mpg123_feed) feed = nullptr;
  decltype(&mpg123_read) read = nullptr;
  decltype(&mpg123_strerror) strerror = nullptr;

 private:
  template <typename Fn>
  bool bind(Fn& fn, const char* name) {
    return bindSymbol(lib_, fn, name);
  }
  void* lib_;
  bool ok_ = false;
};

// Enough silence to stand in for the frames an encoder's delay pushes past the data's end.
constexpr std::size_t kPadAllowance = 2 * 1152;

}  // namespace

DecodeResult decodeMp3(const uint8_t* data, std::size_t size, int seekSamples, uint32_t sampleCount,
                       std::size_t maxFrames) {
  DecodeResult r;
  const Mpg123 mpg;  // closed after the handle is deleted
  if (!mpg) {
    r.error = "MP3 decoder did not start";
    return r;
  }
  int err = MPG123_OK;
  const auto deleteHandle = [&mpg](mpg123_handle* h) { mpg.deleteHandle(h); };
  std::unique_ptr<mpg123_handle, decltype(deleteHandle)> mh(mpg.newHandle(nullptr, &err),
                                                            deleteHandle);
  if (!mh) {
    r.error = "MP3 decoder did not start";
    return r;
  }
  // The sound's own header gives the delay and the length; an Info frame must not trim twice.
  mpg.param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  mpg.param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg.formatNone(mh.get());
  if (mpg.format(mh.get(), 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg.openFeed(mh.get()) != MPG123_OK) {
    r.error = "MP3 decoder refused the output format";
    return r;
  }
  if (size > 0 && mpg.feed(mh.get(), data, size) != MPG123_OK) {
    r.error = "MP3 data not accepted";
    return r;
  }
  const std::size_t skip = seekSamples > 0 ? std::size_t(seekSamples) : 0;
  // A count of 0 says nothing: keep whatever decodes.
  const std::size_t count = sampleCount ? std::min<std::size_t>(sampleCount, maxFrames) : maxFrames;
  const std::size_t limit = count + skip;
  std::vector<int16_t>& pcm = r.sound.samples;
  // One allocation of the size the header gives, which is all that is kept: the frames of
  // the encoder's delay are dropped as they come, and padding never goes past the count.
  if (sampleCount) pcm.reserve(count * 2);
  unsigned char buf[16384];
  bool failed = false;
  std::size_t decoded = 0;  // frames, the dropped ones included
  for (;;) {
    std::size_t done = 0;
    int ret = mpg.read(mh.get(), buf, sizeof buf, &done);
    if (done > 0) {
      const std::size_t frames = std::min(done / 4, limit - decoded);
      const std::size_t drop = decoded < skip ? std::min(frames, skip - decoded) : 0;
      const auto* s = reinterpret_cast<const int16_t*>(buf);
      pcm.insert(pcm.end(), s + drop * 2, s + frames * 2);
      decoded += frames;
      if (decoded >= limit) break;
    }
    if (ret == MPG123_NEW_FORMAT || (ret == MPG123_OK && done > 0)) continue;
    if (ret == MPG123_OK) continue;
    if (ret == MPG123_NEED_MORE || ret == MPG123_DONE) break;
    failed = true;
    break;
  }
  if (decoded == 0) {
    r.error = failed ? std::string("MP3 data does not decode: ") + mpg.strerror(mh.get())
                     : "MP3 data holds no audio";
    pcm.clear();
    return r;
  }
  std::size_t keep = std::min(count, pcm.size() / 2);
  if (sampleCount && keep < count) keep = std::min(count, pcm.size() / 2 + skip + kPadAllowance);
  pcm.resize(keep * 2, 0);
  if (!sampleCount) pcm.shrink_to_fit();  // grown by doubling
  return r;
}

DecodeResult decodeRaw(const uint8_t* data, std::size_t size, int rateCode, bool sixteenBit,
                       bool stereo, uint32_t sampleCount, std::size_t maxFrames) {
  DecodeResult r;
  const int repeat = 8 >> rateCode;  // to 44,100 Hz by repeating samples
  const std::size_t bytesPerFrame = std::size_t(sixteenBit ? 2 : 1) * (stereo ? 2 : 1);
  std::size_t frames = std::min<std::size_t>(size / bytesPerFrame, sampleCount);
  frames = std::min(frames, maxFrames / std::size_t(repeat));
  std::vector<int16_t>& pcm = r.sound.samples;
  pcm.reserve(frames * std::size_t(repeat) * 2);
  auto sample = [&](std::size_t i) -> int16_t {
    if (sixteenBit) return int16_t(data[2 * i] | (data[2 * i + 1] << 8));
    return int16_t((int(data[i]) - 128) * 256);
  };
  for (std::size_t f = 0; f < frames; ++f) {
    const int16_t left = sample(stereo ? 2 * f : f);
    const int16_t right = stereo ? sample(2 * f + 1) : left;
    for (int k = 0; k < repeat; ++k) {
      pcm.push_back(left);
      pcm.push_back(right);
    }
  }
  return r;
}

}  // namespace movie
