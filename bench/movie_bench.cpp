// What the intro movie costs: a frame advanced and drawn, a frame's worth of sound mixed,
// reading the stored block, and the share of one CPU the player takes while it plays.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTimer>

#include <ctime>

#include "movie/mixer.h"
#include "movie/player.h"

namespace {

QByteArray storedBlock() {
  static const QByteArray block = [] {
    QFile f(BRENNOW_SOURCE_DIR "/assets/shockwaveflash1.state");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  return block;
}

movie::Player::Options manual() {
  movie::Player::Options o;
  o.ownTimer = false;
  o.audio = movie::Player::Audio::Manual;
  return o;
}

void BM_ReadStoredBlock(benchmark::State& state) {
  const QByteArray block = storedBlock();
  for (auto _ : state) benchmark::DoNotOptimize(movie::readStoredState(block));
}
BENCHMARK(BM_ReadStoredBlock)->Unit(benchmark::kMillisecond);

void BM_AdvanceAndDrawFrame(benchmark::State& state) {
  movie::Player p(storedBlock(), manual());
  p.resize(110, 103);
  if (!p.hasMovie()) return state.SkipWithError("no intro movie");
  QImage target(110, 103, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    p.stepFrame();
    p.mixer().stopAll();  // voices would pile up without an output to drain them
    QPainter painter(&target);
    p.render(painter);
  }
}
BENCHMARK(BM_AdvanceAndDrawFrame)->Unit(benchmark::kMicrosecond);

void BM_AdvanceFrame(benchmark::State& state) {
  movie::Player p(storedBlock(), manual());
  if (!p.hasMovie()) return state.SkipWithError("no intro movie");
  for (auto _ : state) {
    p.stepFrame();
    p.mixer().stopAll();
  }
}
BENCHMARK(BM_AdvanceFrame)->Unit(benchmark::kMicrosecond);

// One frame at 12 fps is 3675 stereo sample frames at 44.1 kHz.
void BM_MixOneFrameOfAudio(benchmark::State& state) {
  movie::Player p(storedBlock(), manual());
  if (!p.hasMovie()) return state.SkipWithError("no intro movie");
  const auto sound = p.movie()->sounds.begin()->second;
  std::vector<int16_t> out(2 * 3675);
  movie::SoundInfo repeating;
  repeating.loopCount = 65535;
  p.mixer().stopAll();
  for (int v = 0; v < state.range(0); ++v) p.mixer().start(uint16_t(100 + v), sound, repeating);
  for (auto _ : state) {
    p.mixer().mix(out.data(), 3675);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOneFrameOfAudio)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The player as the window runs it: its own timer, drawing on screen, sound through SDL
// (the dummy driver unless told otherwise), for a few seconds of wall time.
void BM_PlayingCpuShare(benchmark::State& state) {
  for (auto _ : state) {
    movie::Player p(storedBlock());
    p.resize(110, 103);
    p.show();
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(4000, &loop, &QEventLoop::quit);
    loop.exec();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    const double cpu = (c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) / 1e9;
    const double seconds = wall.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    state.counters["cpu_share_percent"] = 100.0 * cpu / seconds;
    state.counters["frames_per_second"] = double(p.framesAdvanced()) / seconds;
    state.counters["audio_device"] = p.audioDeviceOpen() ? 1 : 0;
  }
}
BENCHMARK(BM_PlayingCpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
