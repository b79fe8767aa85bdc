#include "movie/audio_output.h"

#include <SDL.h>

#include "movie/mixer.h"

namespace movie {

AudioOutput::AudioOutput(Mixer& mixer) : mixer_(mixer) {
  // SDL's audio brings up its event subsystem, which would otherwise take SIGINT and SIGTERM
  // for itself and leave the program unable to be stopped.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  initialised_ = true;
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // 1024 frames (23 ms) keeps a tune within one movie frame (83 ms) of its StartSound.
  want.samples = 1024;
  want.callback = [](void* self, Uint8* stream, int len) { callback(self, stream, len); };
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::callback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
  out->mixer_.mix(reinterpret_cast<int16_t*>(stream), std::size_t(len) / 4);
}

}  // namespace movie
