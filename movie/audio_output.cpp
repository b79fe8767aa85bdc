#include "movie/audio_output.h"

#include <SDL.h>
#include <dlfcn.h>


#include "movie/library_symbols.h"
#include "movie/mixer.h"

namespace movie {

namespace {

// SDL brings some thirty libraries of its own (sound servers, codecs, Wayland); linked to the
// program, they would all be loaded before main() runs. The device is opened on a thread of
// its own, so SDL is loaded there, when it is first needed, and kept to the end.
struct Sdl {
  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
  decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;
  bool loaded = false;
};

const Sdl& sdl() {
  static const Sdl functions = [] {
    Sdl s;
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return s;
    auto bind = [lib](auto& fn, const char* name) { return bindSymbol(lib, fn, name); };
    s.loaded = bind(s.setHint, "SDL_SetHint") && bind(s.initSubSystem, "SDL_InitSubSystem") &&
               bind(s.quitSubSystem, "SDL_QuitSubSystem") &&
               bind(s.openAudioDevice, "SDL_OpenAudioDevice") &&
               bind(s.pauseAudioDevice, "SDL_PauseAudioDevice") &&
               bind(s.closeAudioDevice, "SDL_CloseAudioDevice") &&
               bind(s.tlsCleanup, "SDL_TLSCleanup");
    return s;
  }();
  return functions;
}

}  // namespace

AudioOutput::AudioOutput(Mixer& mixer) : mixer_(mixer) {
  const Sdl& s = sdl();
  if (!s.loaded) return;
  // SDL's audio brings up its event subsystem, which would otherwise take SIGINT and SIGTERM
  // for itself and leave the program unable to be stopped.
  s.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (s.initSubSystem(SDL_INIT_AUDIO) != 0) return;
  initialised_ = true;
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // 3072 frames (70 ms) keeps a tune within one movie frame (83 ms) of its StartSound, and
  // wakes SDL's thread 14 times a second (each wake-up costs more than the mixing).
  want.samples = 3072;
  want.callback = [](void* self, Uint8* stream, int len) { callback(self, stream, len); };
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = s.openAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ != 0) s.pauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  const Sdl& s = sdl();
  if (device_ != 0) s.closeAudioDevice(device_);
  if (initialised_) s.quitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::leaveThread() {
  if (const Sdl& s = sdl(); s.loaded) s.tlsCleanup();
}

void AudioOutput::callback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
  out->mixer_.mix(reinterpret_cast<int16_t*>(stream), std::size_t(len) / 4);
}

}  // namespace movie
