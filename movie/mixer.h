#pragma once
// The voices of the movie's event sounds, mixed into one 44,100 Hz 16-bit stereo stream.
// The timeline starts and stops voices on the UI thread; the audio thread pulls samples with
// mix(). One small lock guards the voice list: both sides hold it only briefly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "movie/reader.h"

namespace movie {

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr std::size_t kMaxVoices = 32;

  struct VoiceState {
    uint16_t soundId;
    std::size_t position;  // next sample frame to play
    std::size_t end;
    int playsLeft;         // including the current one
  };

  void start(uint16_t soundId, std::shared_ptr<const Sound> sound, const SoundInfo& info);
  void stop(uint16_t soundId);
  void stopAll();
  bool isPlaying(uint16_t soundId) const;
  std::vector<VoiceState> voices() const;

  // Writes frames sample frames (2 x frames values) of the mix, silence where nothing plays.
  void mix(int16_t* out, std::size_t frames);

  // Without an output nothing would ever consume the voices: drop them instead.
  void setDiscarding(bool discard);

 private:
  struct Voice {
    uint16_t soundId;
    std::shared_ptr<const Sound> sound;
    std::size_t begin, position, end;
    int playsLeft;
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  bool discarding_ = false;
};

}  // namespace movie
