/*
 * Mixes voices kept in the order they were started, each a range of sample frames and a count of
 * plays left. start() admits non-empty ranges only, and mix() relies on that to make progress.
 * Voices advance and end as mix() pulls samples, so with nobody pulling, a voice stays until it is
 * stopped or pushed out by newer ones.
 */
#include "movie/mixer.h"

#include <algorithm>

namespace movie {

void Mixer::start(uint16_t soundId, std::shared_ptr<const Sound> sound, const SoundInfo& info) {
  std::lock_guard lock(mutex_);
  if (info.syncStop) {
    std::erase_if(voices_, [&](const Voice& v) { return v.soundId == soundId; });
    return;
  }
  if (discarding_ || !sound) return;
  if (info.syncNoMultiple &&
      std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.soundId == soundId; }))
    return;
  const std::size_t frames = sound->frames();
  // Both points are cut to the sound's length, and begin to end, so begin <= end <= frames. With
  // 1000 frames, an in point of 1200 gives begin = end = 1000 and nothing plays.
  const std::size_t end = std::min<std::size_t>(info.outPoint.value_or(frames), frames);
  const std::size_t begin = std::min<std::size_t>(info.inPoint.value_or(0), end);
  if (begin == end) return;
  // When the list is full, the voice started longest ago gives way. A loop count of 0 still plays
  // once.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({soundId, std::move(sound), begin, begin, end, std::max<int>(1, info.loopCount)});
}

void Mixer::stop(uint16_t soundId) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.soundId == soundId; });
}

void Mixer::stopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

bool Mixer::isPlaying(uint16_t soundId) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.soundId == soundId; });
}

std::vector<Mixer::VoiceState> Mixer::voices() const {
  std::lock_guard lock(mutex_);
  std::vector<VoiceState> out;
  for (const Voice& v : voices_) out.push_back({v.soundId, v.position, v.end, v.playsLeft});
  return out;
}

void Mixer::setDiscarding(bool discard) {
  std::lock_guard lock(mutex_);
  discarding_ = discard;
  if (discard) voices_.clear();
}

void Mixer::mix(int16_t* out, std::size_t frames) {
  constexpr std::size_t kChunk = 512;
  int32_t acc[kChunk * 2];
  std::lock_guard lock(mutex_);
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(kChunk, frames - done);
    std::fill(acc, acc + 2 * n, 0);
    for (Voice& v : voices_) {
      const int16_t* s = v.sound->samples.data();
      std::size_t i = 0;
      while (i < n && v.playsLeft > 0) {
        // Takes what fits in both the chunk and the rest of this play, so a short loop can wrap
        // several times within one chunk.
        const std::size_t take = std::min(n - i, v.end - v.position);
        const int16_t* src = s + 2 * v.position;
        int32_t* dst = acc + 2 * i;
        for (std::size_t k = 0; k < 2 * take; ++k) dst[k] += src[k];
        i += take;
        v.position += take;
        // The count drops at the end of a play; the position goes back to begin only if another
        // play follows.
        if (v.position == v.end && --v.playsLeft > 0) v.position = v.begin;
      }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.playsLeft <= 0; });
    // Clipped after all voices are summed in 32 bits: 30000 + 10000 becomes 32767 instead of
    // wrapping to a negative sample.
    for (std::size_t k = 0; k < 2 * n; ++k)
      out[2 * done + k] = int16_t(std::clamp<int32_t>(acc[k], -32768, 32767));
    done += n;
  }
}

}  // namespace movie
