#pragma once
// The mixer's stream played through SDL's audio subsystem, pulled on SDL's own thread.
// When no device opens the movie simply plays silently.
#include <cstdint>

namespace movie {

class Mixer;

class AudioOutput {
 public:
  explicit AudioOutput(Mixer& mixer);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool isOpen() const { return device_ != 0; }

  // A thread of the program's own that opened a device, and now ends, frees what SDL keeps
  // for it.
  static void leaveThread();

 private:
  static void callback(void* self, uint8_t* stream, int len);
  Mixer& mixer_;
  bool initialised_ = false;
  uint32_t device_ = 0;
};

}  // namespace movie
