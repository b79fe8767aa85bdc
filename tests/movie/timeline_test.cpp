// The timeline: frame pacing on a fake clock, the display list through gotos, actions and
// the sounds that frames start.
#include "movie/timeline.h"

#include <QtTest>
#include <random>

#include "movie/mixer.h"
#include "movie/player.h"
#include "test_movies.h"

using namespace testmovies;
using namespace std::chrono_literals;
using Act = w::ActionRecord;

namespace {

struct FakeClock {
  std::chrono::nanoseconds t{1'000'000'000};
  movie::Player::Clock fn() {
    return [this] { return t; };
  }
};

movie::Player::Options manual(FakeClock& c) {
  movie::Player::Options o;
  o.clock = c.fn();
  o.ownTimer = false;
  o.audio = movie::Player::Audio::Manual;
  return o;
}

std::shared_ptr<const movie::Movie> load(const QByteArray& swf) {
  auto r = movie::readMovie(swf);
  if (r.error) qFatal("test movie does not read: %s", r.error.message.c_str());
  return r.movie;
}

// Frames: 0 places A (depth 1) and B (depth 2); 1 moves B; 2 removes A and places C (3);
// 3 moves C and places D (4); 4 removes B. Enough traffic that a wrong rebuild shows.
QByteArray trafficMovie() {
  w::MovieWriter m;
  for (uint16_t id = 1; id <= 4; ++id)
    m.defineShape(id, w::solidRectShape({uint8_t(60 * id), 0, 0}, 0, 0, 200, 200));
  m.placeObject2(w::PlaceObject2::place(1, 1));
  m.placeObject2(w::PlaceObject2::place(2, 2, w::Matrix::translate(100, 0)));
  m.showFrame();
  m.placeObject2(w::PlaceObject2::moveTo(2, w::Matrix::translate(300, 40)));
  m.showFrame();
  m.removeObject2(1);
  m.placeObject2(w::PlaceObject2::place(3, 3, w::Matrix::translate(0, 500)));
  m.showFrame();
  m.placeObject2(w::PlaceObject2::moveTo(3, w::Matrix::translate(20, 520)));
  m.placeObject2(w::PlaceObject2::place(4, 4));
  m.showFrame();
  m.removeObject2(2);
  m.doAction({Act::stop()});
  m.showFrame();
  return m.finish();
}

std::vector<std::pair<uint16_t, QTransform>> contents(const movie::Timeline& t) {
  std::vector<std::pair<uint16_t, QTransform>> out;
  for (const auto& [depth, o] : t.displayList())
    out.push_back({uint16_t(depth * 100 + o.characterId), o.matrix});
  return out;
}

}  // namespace

class TimelineTest : public QObject {
  Q_OBJECT
 private slots:
  void startsAtFrameOneAndAdvancesOnDeadlines() {
    FakeClock clock;
    movie::Player p(stored(loopMovie(30)), manual(clock));
    QCOMPARE(p.currentFrame(), 1);
    QVERIFY(p.isPlaying());
    clock.t += 83ms;
    p.pump();
    QCOMPARE(p.currentFrame(), 1);
    clock.t += 1ms;
    p.pump();
    QCOMPARE(p.currentFrame(), 2);
    // Late by 30 ms: the next deadline stays where it was, so the sleep is shorter.
    clock.t += 83ms + 30ms;
    p.pump();
    QCOMPARE(p.currentFrame(), 3);
    const auto left = p.timeToNextFrame();
    QVERIFY2(left > 40ms && left < 54ms, std::to_string(left.count()).c_str());
  }

  void keepsTimeWithoutDrift() {
    // Woken late by a random amount on every tick, and now and then very late.
    FakeClock clock;
    movie::Player p(stored(loopMovie(361)), manual(clock));
    const auto end = clock.t + 60s;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> lateness(0, 20);
    while (clock.t < end) {
      auto wait = p.timeToNextFrame();
      clock.t += std::max(wait, 0ns) + std::chrono::milliseconds(lateness(rng));
      if (rng() % 50 == 0) clock.t += 200ms;
      clock.t = std::min(clock.t, end);
      p.pump();
    }
    QVERIFY2(std::abs(p.framesAdvanced() - 720) <= 1, std::to_string(p.framesAdvanced()).c_str());
  }

  void asksForNoRepaintWhenNothingChanged() {
    FakeClock clock;
    movie::Player p(stored(loopMovie(8, 3)), manual(clock));
    const long long first = p.repaintRequests();
    QCOMPARE(first, 1LL);
    p.stepFrame();  // frame 2 moves the rectangle
    p.stepFrame();  // frame 3 too
    QCOMPARE(p.repaintRequests(), 3LL);
    for (int i = 0; i < 5; ++i) p.stepFrame();  // frames 4 to 8 change nothing
    QCOMPARE(p.currentFrame(), 8);
    QCOMPARE(p.repaintRequests(), 3LL);
    p.stepFrame();  // back to frame 1: the rectangle jumps back
    QCOMPARE(p.currentFrame(), 1);
    QCOMPARE(p.repaintRequests(), 4LL);
  }

  void stoppedMovieSleeps() {
    FakeClock clock;
    w::MovieWriter m;
    m.doAction({Act::stop()});
    m.showFrame();
    m.showFrame();
    movie::Player p(stored(m.finish()), manual(clock));
    QVERIFY(!p.isPlaying());
    QVERIFY(p.timeToNextFrame() < 0ns);
    clock.t += 10s;
    p.pump();
    QCOMPARE(p.framesAdvanced(), 0LL);
  }

  void gotoBuildsTheSameListAsPlaying() {
    const auto movie = load(trafficMovie());
    const int frames = int(movie->frames.size());
    std::vector<std::vector<std::pair<uint16_t, QTransform>>> played;
    {
      movie::Timeline t(movie, nullptr);
      for (int f = 0; f < frames; ++f) {
        if (f) t.tick();
        played.push_back(contents(t));
      }
    }
    for (int from = 0; from < frames; ++from) {
      for (int to = 0; to < frames; ++to) {
        movie::Timeline t(movie, nullptr);
        t.gotoAndRun(from);
        t.gotoAndRun(to);
        QCOMPARE(t.frame(), to);
        QVERIFY2(contents(t) == played[std::size_t(to)],
                 qPrintable(QString("goto %1 from %2").arg(to + 1).arg(from + 1)));
      }
    }
  }

  void frameActionsRunAfterTheFramesTags() {
    // Frame 2 asks to go back to frame 1 in a DoAction that stands before a place tag: the
    // place still happens first, and the goto then removes the object again.
    w::MovieWriter m;
    m.defineShape(1, w::solidRectShape({1, 1, 1}, 0, 0, 20, 20));
    m.showFrame();
    m.doAction({Act::gotoFrame(0)});
    m.placeObject2(w::PlaceObject2::place(9, 1));
    m.showFrame();
    m.showFrame();
    movie::Timeline t(load(m.finish()), nullptr);
    t.tick();
    QCOMPARE(t.frame(), 0);
    QVERIFY(!t.playing());
    QVERIFY(t.displayList().empty());
  }

  void actions_data() {
    QTest::addColumn<QByteArray>("frame2Actions");  // DoAction body run on frame 2 of 5
    QTest::addColumn<int>("frame");                 // 1-based, after the tick
    QTest::addColumn<bool>("playing");
    auto body = [](std::vector<Act> a) { return w::doActionBody(a); };
    QTest::newRow("stop") << body({Act::stop()}) << 2 << false;
    QTest::newRow("goto stops") << body({Act::gotoFrame(3)}) << 4 << false;
    QTest::newRow("goto and play") << body({Act::gotoFrame(3), Act::play()}) << 4 << true;
    QTest::newRow("goto past the end") << body({Act::gotoFrame(900), Act::play()}) << 5 << true;
    QTest::newRow("next frame") << body({Act::nextFrame()}) << 3 << false;
    QTest::newRow("previous frame") << body({Act::previousFrame()}) << 1 << false;
    QTest::newRow("goto label") << body({Act::goToLabel("four")}) << 4 << false;
    QTest::newRow("unknown label") << body({Act::goToLabel("none"), Act::stop()}) << 2 << false;
    // Unknown actions are stepped over by their length, and what follows still runs.
    QTest::newRow("unknown actions skipped") << body({{0x96, QByteArray("\x00"
                                                                        "abc\x00",
                                                                        5)},
                                                      {0x0A, {}},
                                                      {0x99, QByteArray("\x07\x00", 2)},
                                                      Act::getUrl("http://example.org/", "_blank"),
                                                      Act::stop()})
                                             << 2 << false;
    QTest::newRow("function body skipped")
        << (QByteArray("\x9B\x07\x00"
                       "f\0\x00\x00\x02\x00",
                       10) +
            QByteArray("\x07\x07", 2) + w::actionListBytes({Act::nextFrame()}))
        << 3 << false;
  }
  void actions() {
    QFETCH(QByteArray, frame2Actions);
    QFETCH(int, frame);
    QFETCH(bool, playing);
    w::MovieWriter m;
    for (int f = 0; f < 5; ++f) {
      if (f == 1) m.add(swf::Tag::DoAction, frame2Actions);
      if (f == 3) m.add(swf::Tag::FrameLabel, w::ByteWriter().string("four").data());
      if (f == 4) m.doAction({Act::stop(), Act::gotoFrame(0)});  // must not run when clamped to
      m.showFrame();
    }
    movie::Timeline t(load(m.finish()), nullptr);
    t.tick();
    QCOMPARE(t.frame() + 1, frame);
    QCOMPARE(t.playing(), playing);
  }

  void endlessGotosDoNotHang() {
    w::MovieWriter m;
    m.showFrame();
    m.doAction({Act::gotoFrame(2)});
    m.showFrame();
    m.doAction({Act::gotoFrame(1)});
    m.showFrame();
    movie::Timeline t(load(m.finish()), nullptr);
    t.tick();  // returns: the action budget runs out
    QVERIFY(t.frame() == 1 || t.frame() == 2);
  }

  void soundsStartWithTheirFrame_data() {
    QTest::addColumn<QByteArray>("actions");  // run on frame 3
    QTest::addColumn<int>("voices");          // of sound 1, started by frame 2
    auto body = [](std::vector<Act> a) { return w::doActionBody(a); };
    // The target frame's sound starts during the goto, so a StopSounds after it silences it.
    QTest::newRow("goto, play, stop sounds")
        << body({Act::gotoFrame(1), Act::play(), Act::stopSounds()}) << 0;
    QTest::newRow("stop sounds, goto, play")
        << body({Act::stopSounds(), Act::gotoFrame(1), Act::play()}) << 1;
    QTest::newRow("goto only") << body({Act::gotoFrame(1)}) << 2;
  }
  void soundsStartWithTheirFrame() {
    QFETCH(QByteArray, actions);
    QFETCH(int, voices);
    w::MovieWriter m;
    m.defineSound(1, rampSound(0, 50000));
    m.showFrame();
    m.startSound(1);
    m.showFrame();
    m.add(swf::Tag::DoAction, actions);
    m.showFrame();
    movie::Mixer mixer;
    movie::Timeline t(load(m.finish()), &mixer);
    t.tick();
    QCOMPARE(mixer.voices().size(), std::size_t(1));
    t.tick();
    QCOMPARE(int(mixer.voices().size()), voices);
    QCOMPARE(t.frame(), 1);
  }

  void lastFrameLoopsAndStartsFrameOneAgain() {
    w::MovieWriter m;
    m.defineSound(1, rampSound(0, 50000));
    w::SoundInfo once;
    once.syncNoMultiple = true;  // the loop must not stack voices
    m.startSound(1, once);
    m.showFrame();
    m.showFrame();
    movie::Mixer mixer;
    movie::Timeline t(load(m.finish()), &mixer);
    QCOMPARE(mixer.voices().size(), std::size_t(1));
    t.tick();
    t.tick();
    QCOMPARE(t.frame(), 0);
    QVERIFY(t.playing());
    QCOMPARE(mixer.voices().size(), std::size_t(1));
    mixer.stopAll();
    t.tick();
    t.tick();
    QCOMPARE(mixer.voices().size(), std::size_t(1));
  }
};

QTEST_MAIN(TimelineTest)
#include "timeline_test.moc"
