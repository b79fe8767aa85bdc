// What the user waits for in the gallery: building Form1, a page change and a toggle, each
// with the repaint it causes. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise; on X11 every figure includes the server's drawing (the timing ends with a round
// trip that the server answers only once it has done everything asked before).
#include <QtGui/qguiapplication_platform.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "gallery/definition.h"
#include "gallery/form1.h"
#include "movie/player.h"
#include "toolkit/form.h"

// Returns once the X server has done every request sent before (x11_sync.cpp).
void waitForXServer(void* display);

namespace {

constexpr char kFlashProgId[] = "ShockwaveFlashObjectsCtl.ShockwaveFlash";

tk::ComponentRegistry components() {
  tk::ComponentRegistry registry;
  registry.add(kFlashProgId, [](QWidget* parent, const QByteArray& storedState) -> QWidget* {
    return new movie::Player(storedState, parent);
  });
  return registry;
}

// Everything asked of the window system so far has been done.
void settle() {
  QCoreApplication::processEvents();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    waitForXServer(x11->display());
}

// One shown window in the gallery view, shared by the benchmarks that need one; it goes
// before the application object does.
std::unique_ptr<gallery::Form1> shown;

gallery::Form1& shownForm() {
  static const tk::ComponentRegistry registry = components();
  std::unique_ptr<gallery::Form1>& form = shown;
  if (!form) {
    form = std::make_unique<gallery::Form1>(gallery::form1Definition(), registry);
    form->show();
    if (!QTest::qWaitForWindowExposed(form->widget())) std::abort();
    form->raiseEvent(form->get<tk::CommandButton>("Command1"), tk::Event::Click);
    settle();
  }
  return *form;
}

void BM_BuildForm1(benchmark::State& state) {
  const tk::ComponentRegistry registry = components();
  for (auto _ : state) {
    auto form = std::make_unique<gallery::Form1>(gallery::form1Definition(), registry);
    // The player reads its movie while the window is built and has it before it shows: the
    // figure waits for that too.
    auto* player =
        static_cast<movie::Player*>(form->get<tk::ActiveXControl>("ShockwaveFlash1").component());
    benchmark::DoNotOptimize(player->hasMovie());
    state.PauseTiming();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildForm1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A new page by the scroll bar, and the repaint of what changed.
void BM_HScroll1_Change(benchmark::State& state) {
  gallery::Form1& form = shownForm();
  auto& scroll = form.get<tk::HScrollBar>("HScroll1");
  int16_t value = scroll.Value();
  for (auto _ : state) {
    value = static_cast<int16_t>((value + 1) % 50);
    scroll.setValue(value);
    settle();
  }
}
BENCHMARK(BM_HScroll1_Change)->Unit(benchmark::kMicrosecond);

// The same, with the whole window repainted rather than what Qt found changed.
void BM_HScroll1_Change_FullRepaint(benchmark::State& state) {
  gallery::Form1& form = shownForm();
  auto& scroll = form.get<tk::HScrollBar>("HScroll1");
  int16_t value = scroll.Value();
  for (auto _ : state) {
    value = static_cast<int16_t>((value + 1) % 50);
    scroll.setValue(value);
    form.widget()->repaint();
    settle();
  }
}
BENCHMARK(BM_HScroll1_Change_FullRepaint)->Unit(benchmark::kMicrosecond);

// TAVRIN on page 1 turns its record over, and the repaint of what changed.
void BM_ToggleClick(benchmark::State& state) {
  gallery::Form1& form = shownForm();
  form.get<tk::HScrollBar>("HScroll1").setValue(0);
  settle();
  auto& toggle = form.get<tk::CommandButton>("TAVRIN");
  for (auto _ : state) {
    form.raiseEvent(toggle, tk::Event::Click);
    settle();
  }
}
BENCHMARK(BM_ToggleClick)->Unit(benchmark::kMicrosecond);

// The same click as the mouse gives it: press, release, the button's own repaints.
void BM_ToggleMouseClick(benchmark::State& state) {
  gallery::Form1& form = shownForm();
  form.get<tk::HScrollBar>("HScroll1").setValue(0);
  settle();
  QWidget* button = form.get<tk::CommandButton>("TAVRIN").widget();
  for (auto _ : state) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
}
BENCHMARK(BM_ToggleMouseClick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // No sound device in a benchmark; the player still decodes and mixes.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  shown.reset();
  benchmark::Shutdown();
  return 0;
}
